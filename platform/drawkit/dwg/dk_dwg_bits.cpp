#include "dk_dwg_bits.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace dk::dwg {

uint64_t DwgHandleRef::absolute(uint64_t self) const {
  switch (code) {
    case 6: return self + 1;
    case 8: return self - 1;
    case 0xA: return self + value;
    case 0xC: return self - value;
    default: return value;
  }
}

void dwgFail(const QString& section, size_t offset, const QString& what) {
  throw DkError(DkStatus::kDwgError,
                QStringLiteral("File DWG non valido: %1 (%2, offset %3)").arg(what, section).arg(offset));
}

// ---- reading

void DwgBitReader::setBitPos(size_t bit) {
  if (bit > size_ * 8) fail(QStringLiteral("posizione fuori dai dati"));
  bit_ = bit;
}

void DwgBitReader::limitBits(size_t bits) {
  if (bits > size_ * 8) fail(QStringLiteral("dimensione fuori dai dati"));
  size_ = (bits + 7) / 8;
}

void DwgBitReader::checkCount(uint64_t count, size_t minBits, const char* what) const {
  if (minBits == 0) minBits = 1;
  if (count > bitsLeft() / minBits) fail(QStringLiteral("numero di %1 eccessivo (%2)").arg(QLatin1String(what)).arg(count));
}

uint64_t DwgBitReader::bits(int n) {
  if (static_cast<size_t>(n) > bitsLeft()) fail(QStringLiteral("dati troncati"));
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) {
    v = (v << 1) | ((data_[bit_ >> 3] >> (7 - (bit_ & 7))) & 1);
    ++bit_;
  }
  return v;
}

bool DwgBitReader::B() { return bits(1) != 0; }
int DwgBitReader::BB() { return static_cast<int>(bits(2)); }

int DwgBitReader::B3() {
  int v = 0;
  for (int i = 0; i < 3; ++i) {
    if (!B()) break;
    v = (v << 1) | 1;
  }
  return v;
}

uint8_t DwgBitReader::RC() { return static_cast<uint8_t>(bits(8)); }
uint16_t DwgBitReader::RS() { uint16_t lo = RC(); return static_cast<uint16_t>(lo | (RC() << 8)); }
uint32_t DwgBitReader::RL() { uint32_t lo = RS(); return lo | (static_cast<uint32_t>(RS()) << 16); }

double DwgBitReader::RD() {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(RC()) << (8 * i);
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

uint16_t DwgBitReader::BS() {
  switch (BB()) {
    case 0: return RS();
    case 1: return RC();
    case 2: return 0;
    default: return 256;
  }
}

uint32_t DwgBitReader::BL() {
  switch (BB()) {
    case 0: return RL();
    case 1: return RC();
    case 2: return 0;
    default: fail(QStringLiteral("codice BL non valido"));
  }
}

uint64_t DwgBitReader::BLL() {
  int n = static_cast<int>(bits(3));
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(RC()) << (8 * i);
  return v;
}

double DwgBitReader::BD() {
  switch (BB()) {
    case 0: return RD();
    case 1: return 1.0;
    case 2: return 0.0;
    default: fail(QStringLiteral("codice BD non valido"));
  }
}

double DwgBitReader::DD(double def) {
  uint8_t b[8];
  std::memcpy(b, &def, 8);
  switch (BB()) {
    case 0: return def;
    case 1:
      for (int i = 0; i < 4; ++i) b[i] = RC();
      break;
    case 2:
      b[4] = RC();
      b[5] = RC();
      for (int i = 0; i < 4; ++i) b[i] = RC();
      break;
    default: return RD();
  }
  double d;
  std::memcpy(&d, b, 8);
  return d;
}

DkPoint3 DwgBitReader::RD2() { DkPoint3 p; p.x = RD(); p.y = RD(); return p; }
DkPoint3 DwgBitReader::RD3() { DkPoint3 p; p.x = RD(); p.y = RD(); p.z = RD(); return p; }
DkPoint3 DwgBitReader::BD2() { DkPoint3 p; p.x = BD(); p.y = BD(); return p; }
DkPoint3 DwgBitReader::BD3() { DkPoint3 p; p.x = BD(); p.y = BD(); p.z = BD(); return p; }

int64_t DwgBitReader::MC() {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t b = RC();
    if (!(b & 0x80)) {
      v |= static_cast<uint64_t>(b & 0x3F) << shift;
      return (b & 0x40) ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    }
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
  }
  fail(QStringLiteral("intero modulare troppo lungo"));
}

uint64_t DwgBitReader::UMC() {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t b = RC();
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  fail(QStringLiteral("intero modulare troppo lungo"));
}

uint32_t DwgBitReader::MS() {
  uint64_t v = 0;
  for (int shift = 0; shift < 32; shift += 15) {
    uint16_t w = RS();
    v |= static_cast<uint64_t>(w & 0x7FFF) << shift;
    if (!(w & 0x8000)) return static_cast<uint32_t>(v);
  }
  fail(QStringLiteral("dimensione modulare troppo lunga"));
}

DwgHandleRef DwgBitReader::H() {
  DwgHandleRef h;
  uint8_t b = RC();
  h.code = b >> 4;
  int n = b & 0xF;
  if (n > 8) fail(QStringLiteral("riferimento non valido"));
  for (int i = 0; i < n; ++i) h.value = (h.value << 8) | RC();
  return h;
}

QByteArray DwgBitReader::bytes(size_t n) {
  checkCount(n, 8, "byte");
  QByteArray out(static_cast<qsizetype>(n), Qt::Uninitialized);
  if (bit_ % 8 == 0) {
    std::memcpy(out.data(), data_ + bit_ / 8, n);
    bit_ += n * 8;
  } else {
    for (size_t i = 0; i < n; ++i) out[static_cast<qsizetype>(i)] = static_cast<char>(RC());
  }
  return out;
}

QByteArray DwgBitReader::TV() {
  uint16_t n = BS();
  QByteArray b = bytes(n);
  int end = b.indexOf('\0');  // some writers count the terminating zero
  if (end >= 0) b.truncate(end);
  return b;
}

std::u16string DwgBitReader::TU() {
  uint16_t n = BS();
  checkCount(n, 16, "caratteri");
  std::u16string s;
  s.reserve(n);
  for (uint16_t i = 0; i < n; ++i) {
    char16_t c = static_cast<char16_t>(RS());
    if (c == 0) {  // the terminator some writers count
      for (++i; i < n; ++i) RS();
      break;
    }
    s.push_back(c);
  }
  return s;
}

DwgColor DwgBitReader::CMC(bool r2004) {
  DwgColor c;
  c.index = BS();
  if (!r2004) return c;
  uint32_t rgb = BL();
  uint8_t flags = RC();
  if (rgb >> 24 == 0xC2) c.rgb = static_cast<int>(rgb & 0xFFFFFF);
  else if (rgb >> 24 == 0xC1) c.index = 256;
  else if (rgb >> 24 == 0xC0) c.index = 0;
  else if (rgb >> 24 == 0xC3) c.index = static_cast<int>(rgb & 0xFF);
  if (flags & 1) TV();
  if (flags & 2) TV();
  return c;
}

int DwgBitReader::OT(bool r2010) {
  if (!r2010) return BS();
  switch (BB()) {
    case 0: return RC();
    case 1: return RC() + 0x1F0;
    default: return RS();
  }
}

double DwgBitReader::BT(bool r2000) {
  if (r2000 && B()) return 0.0;
  return BD();
}

DkPoint3 DwgBitReader::BE(bool r2000) {
  if (r2000 && B()) return {0, 0, 1};
  return BD3();
}

// ---- writing

void DwgBitWriter::bits(uint64_t v, int n) {
  // As many bits at a time as the last byte has room for, most significant first.
  while (n > 0) {
    const int used = static_cast<int>(bit_ % 8);
    if (used == 0) buf_.append('\0');
    const int take = std::min(n, 8 - used);
    const unsigned chunk = static_cast<unsigned>(v >> (n - take)) & ((1u << take) - 1);
    char& last = buf_.data()[buf_.size() - 1];
    last = static_cast<char>(static_cast<uint8_t>(last) | (chunk << (8 - used - take)));
    bit_ += static_cast<size_t>(take);
    n -= take;
  }
}

void DwgBitWriter::append(const DwgBitWriter& other) {
  const size_t whole = other.bit_ / 8;
  if (bit_ % 8 == 0) {
    buf_.append(other.buf_.constData(), static_cast<qsizetype>(whole));
    bit_ += whole * 8;
  } else {
    for (size_t i = 0; i < whole; ++i) bits(static_cast<uint8_t>(other.buf_[static_cast<qsizetype>(i)]), 8);
  }
  if (const int rest = static_cast<int>(other.bit_ % 8))
    bits(static_cast<uint8_t>(other.buf_[static_cast<qsizetype>(whole)]) >> (8 - rest), rest);
}

void DwgBitWriter::patchBits(size_t pos, uint64_t value, int n) {
  for (int i = n - 1; i >= 0; --i, ++pos) {
    char& c = buf_[static_cast<qsizetype>(pos / 8)];
    uint8_t mask = static_cast<uint8_t>(0x80 >> (pos % 8));
    c = static_cast<char>(((value >> i) & 1) ? (c | mask) : (c & ~mask));
  }
}

void DwgBitWriter::patchRL(size_t pos, uint32_t v) {
  for (int i = 0; i < 4; ++i) patchBits(pos + 8 * i, (v >> (8 * i)) & 0xFF, 8);
}

void DwgBitWriter::RS(uint16_t v) { RC(v & 0xFF); RC(static_cast<uint8_t>(v >> 8)); }
void DwgBitWriter::RL(uint32_t v) { RS(v & 0xFFFF); RS(static_cast<uint16_t>(v >> 16)); }

void DwgBitWriter::RD(double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  for (int i = 0; i < 8; ++i) RC(static_cast<uint8_t>(v >> (8 * i)));
}

void DwgBitWriter::BS(uint16_t v) {
  if (v == 0) BB(2);
  else if (v == 256) BB(3);
  else if (v < 256) { BB(1); RC(static_cast<uint8_t>(v)); }
  else { BB(0); RS(v); }
}

void DwgBitWriter::BL(uint32_t v) {
  if (v == 0) BB(2);
  else if (v < 256) { BB(1); RC(static_cast<uint8_t>(v)); }
  else { BB(0); RL(v); }
}

void DwgBitWriter::BLL(uint64_t v) {
  int n = 0;
  for (uint64_t t = v; t; t >>= 8) ++n;
  // Three bits count the bytes: seven at most.
  if (n > 7) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Valore troppo grande per il formato DWG"));
  bits(static_cast<uint64_t>(n), 3);
  for (int i = 0; i < n; ++i) RC(static_cast<uint8_t>(v >> (8 * i)));
}

void DwgBitWriter::BD(double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  if (b == 0) BB(2);  // +0.0 only: -0.0 keeps its sign in full
  else if (v == 1.0) BB(1);
  else { BB(0); RD(v); }
}

void DwgBitWriter::DD(double v, double def) {
  uint8_t a[8], d[8];
  std::memcpy(a, &v, 8);
  std::memcpy(d, &def, 8);
  if (std::memcmp(a, d, 8) == 0) { BB(0); return; }
  if (std::memcmp(a + 4, d + 4, 4) == 0) {
    BB(1);
    for (int i = 0; i < 4; ++i) RC(a[i]);
  } else if (a[6] == d[6] && a[7] == d[7]) {
    BB(2);
    RC(a[4]);
    RC(a[5]);
    for (int i = 0; i < 4; ++i) RC(a[i]);
  } else {
    BB(3);
    RD(v);
  }
}

void DwgBitWriter::MC(int64_t v) {
  bool neg = v < 0;
  uint64_t m = neg ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
  while (m >= 0x40) {
    RC(static_cast<uint8_t>(0x80 | (m & 0x7F)));
    m >>= 7;
  }
  RC(static_cast<uint8_t>(m | (neg ? 0x40 : 0)));
}

void DwgBitWriter::UMC(uint64_t v) {
  while (v >= 0x80) {
    RC(static_cast<uint8_t>(0x80 | (v & 0x7F)));
    v >>= 7;
  }
  RC(static_cast<uint8_t>(v));
}

void DwgBitWriter::MS(uint32_t v) {
  while (v >= 0x8000) {
    RS(static_cast<uint16_t>(0x8000 | (v & 0x7FFF)));
    v >>= 15;
  }
  RS(static_cast<uint16_t>(v));
}

void DwgBitWriter::H(uint8_t code, uint64_t value) {
  int n = 0;
  for (uint64_t t = value; t; t >>= 8) ++n;
  RC(static_cast<uint8_t>((code << 4) | n));
  for (int i = n - 1; i >= 0; --i) RC(static_cast<uint8_t>(value >> (8 * i)));
}

void DwgBitWriter::TV(const QByteArray& text) {
  // Without a terminating zero: readers that keep the counted bytes would show it.
  BS(static_cast<uint16_t>(text.size()));
  raw(text);
}

void DwgBitWriter::TU(const std::u16string& text) {
  BS(static_cast<uint16_t>(text.size()));
  for (char16_t c : text) RS(c);
}

void DwgBitWriter::raw(const QByteArray& b) {
  if (bit_ % 8 == 0) {
    buf_.append(b);
    bit_ += static_cast<size_t>(b.size()) * 8;
    return;
  }
  for (char c : b) RC(static_cast<uint8_t>(c));
}

void DwgBitWriter::CMC(const DwgColor& c, bool r2004) {
  BS(static_cast<uint16_t>(c.index));
  if (!r2004) return;
  // The colour method in the high byte: 0xC0 by block, 0xC1 by layer, 0xC2 true colour,
  // 0xC3 an index.
  if (c.rgb >= 0) BL(0xC2000000u | static_cast<uint32_t>(c.rgb & 0xFFFFFF));
  else if (c.index == 256) BL(0xC1000000u);
  else if (c.index == 0) BL(0xC0000000u);
  else BL(0xC3000000u | static_cast<uint32_t>(c.index & 0xFF));
  RC(0);
}

void DwgBitWriter::OT(int type, bool r2010) {
  if (!r2010) { BS(static_cast<uint16_t>(type)); return; }
  if (type < 256) { BB(0); RC(static_cast<uint8_t>(type)); }
  else if (type >= 0x1F0 && type < 0x1F0 + 256) { BB(1); RC(static_cast<uint8_t>(type - 0x1F0)); }
  else { BB(2); RS(static_cast<uint16_t>(type)); }
}

void DwgBitWriter::BT(double t, bool r2000) {
  if (r2000) {
    B(t == 0.0);
    if (t == 0.0) return;
  }
  BD(t);
}

void DwgBitWriter::BE(const DkPoint3& e, bool r2000) {
  bool def = e.x == 0.0 && e.y == 0.0 && e.z == 1.0;
  if (r2000) {
    B(def);
    if (def) return;
  }
  BD3(e);
}

// ---- checksums

namespace {
constexpr std::array<uint16_t, 256> makeCrc16Table() {
  std::array<uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
    t[i] = static_cast<uint16_t>(c);
  }
  return t;
}
constexpr std::array<uint32_t, 256> makeCrc32Table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr auto kCrc16 = makeCrc16Table();
constexpr auto kCrc32 = makeCrc32Table();
static_assert(kCrc16[1] == 0xC0C1 && kCrc16[2] == 0xC181 && kCrc16[255] == 0x4040);
}  // namespace

uint16_t dwgCrc16(uint16_t seed, const uint8_t* data, size_t size) {
  uint16_t crc = seed;
  for (size_t i = 0; i < size; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16[(crc ^ data[i]) & 0xFF]);
  return crc;
}

uint32_t dwgCrc32(uint32_t seed, const uint8_t* data, size_t size) {
  uint32_t crc = ~seed;
  for (size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ kCrc32[(crc ^ data[i]) & 0xFF];
  return ~crc;
}

uint32_t dwgPageChecksum(uint32_t seed, const uint8_t* data, size_t size) {
  uint32_t sum1 = seed & 0xFFFF, sum2 = seed >> 16;
  while (size) {
    size_t chunk = size < 0x15B0 ? size : 0x15B0;
    size -= chunk;
    for (size_t i = 0; i < chunk; ++i) {
      sum1 += *data++;
      sum2 += sum1;
    }
    sum1 %= 0xFFF1;
    sum2 %= 0xFFF1;
  }
  return (sum2 << 16) | (sum1 & 0xFFFF);
}

// A flag bit just before `end` says whether there is a stream; its size in bits comes before
// the flag (15 bits, with 15 more when the top one is set).
void dwgLocateStrings(const DwgBitReader& d, DwgBitReader& t, size_t end) {
  if (end == 0) return;
  DwgBitReader probe = d;
  probe.setBitPos(end - 1);
  if (!probe.B()) return;
  if (end < 1 + 16) d.fail(QStringLiteral("testi oltre i dati"));
  size_t pos = end - 1 - 16;
  probe.setBitPos(pos);
  uint32_t len = probe.RS();
  if (len & 0x8000) {
    if (pos < 16) d.fail(QStringLiteral("testi oltre i dati"));
    pos -= 16;
    probe.setBitPos(pos);
    const uint32_t hi = probe.RS();
    len = (len & 0x7FFF) | (hi << 15);
  }
  if (len > pos) d.fail(QStringLiteral("testi oltre i dati"));
  t.setBitPos(pos - len);
  t.limitBits(pos);
}

}  // namespace dk::dwg
