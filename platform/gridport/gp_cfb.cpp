// Compound file reader. The layout, all integers little-endian:
//
// Header (the first 512 bytes; in version 4 the rest of its 4096-byte sector is zeros):
//   0   8  signature D0 CF 11 E0 A1 B1 1A E1
//   8  16  class id (zeros)
//  24   2  minor version            26   2  major version: 3 (512-byte sectors) or 4 (4096)
//  28   2  byte order mark FFFE     30   2  sector shift: 9 (version 3) or 12 (version 4)
//  32   2  mini sector shift: 6 (64-byte mini sectors)
//  34   6  reserved                 40   4  directory sectors (0 in version 3)
//  44   4  FAT sectors              48   4  first directory sector
//  52   4  transaction signature    56   4  mini stream cutoff: 4096
//  60   4  first mini FAT sector    64   4  mini FAT sectors
//  68   4  first DIFAT sector       72   4  DIFAT sectors
//  76 436  the first 109 FAT sector numbers (the DIFAT's head)
// Sector n starts at byte (n + 1) * sector size. Sector numbers above 0xFFFFFFFA are marks:
// FFFFFFFC a DIFAT sector, FFFFFFFD a FAT sector, FFFFFFFE end of chain, FFFFFFFF free.
//
// A DIFAT sector holds sector size / 4 - 1 further FAT sector numbers, then the number of
// the next DIFAT sector. The FAT, read from the sectors it names, gives for each sector the
// next of its chain; the mini FAT (a chain of its own) does the same for the 64-byte mini
// sectors of the mini stream, which is the root entry's stream. A stream smaller than the
// cutoff lives in mini sectors, any other (and the mini stream itself) in sectors.
//
// The directory (a chain of sectors) is an array of 128-byte entries:
//   0  64  name, UTF-16, zero-terminated     64   2  name length in bytes, terminator included
//  66   1  type: 0 unused, 1 storage, 2 stream, 5 root
//  67   1  colour (red-black tree)           68   4  left sibling   72   4  right sibling
//  76   4  child (the root of a storage's own tree)
//  80  16  class id   96   4  state bits   100   8  created   108   8  modified
// 116   4  first sector                     120   8  size (version 3: only the low 4 bytes count)
// Entry 0 is the root; the entries directly in a storage form a binary tree from its child,
// linked by the siblings; FFFFFFFF links to none.
#include "gp_cfb.h"

#include <QtEndian>

namespace gridport {

namespace {

constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr uint32_t kMiniSectorSize = 64;

uint16_t U16(const char* p) { return qFromLittleEndian<quint16>(p); }
uint32_t U32(const char* p) { return qFromLittleEndian<quint32>(p); }
uint64_t U64(const char* p) { return qFromLittleEndian<quint64>(p); }

}  // namespace

bool CompoundFile::chain(const std::vector<uint32_t>& table, uint32_t start, size_t limit,
                         std::vector<uint32_t>& sectors) {
  sectors.clear();
  // A chain visits each sector at most once, so one longer than the table loops.
  for (uint32_t at = start; at != kEndOfChain; at = table[at]) {
    if (limit && sectors.size() == limit) return true;
    if (at >= table.size() || sectors.size() >= table.size()) return false;
    sectors.push_back(at);
  }
  return limit == 0 || sectors.size() == limit;
}

bool CompoundFile::readChain(uint32_t start, uint64_t size, bool mini, QByteArray& out) const {
  const uint32_t unit = mini ? kMiniSectorSize : sectorSize_;
  const uint64_t available = mini ? static_cast<uint64_t>(miniStream_.size()) : uint64_t(sectorCount_) * sectorSize_;
  if (size > available) return false;
  out.clear();
  if (size == 0) return true;
  std::vector<uint32_t> sectors;
  if (!chain(mini ? miniFat_ : fat_, start, static_cast<size_t>((size + unit - 1) / unit), sectors)) return false;
  out.resize(static_cast<qsizetype>(size));
  uint64_t done = 0;
  for (uint32_t s : sectors) {
    const uint64_t offset = mini ? uint64_t(s) * unit : uint64_t(s + 1) * unit;
    const QByteArray& from = mini ? miniStream_ : bytes_;
    const uint64_t n = std::min<uint64_t>(unit, size - done);
    if (offset + n > static_cast<uint64_t>(from.size())) return false;
    std::memcpy(out.data() + done, from.constData() + offset, n);
    done += n;
  }
  return true;
}

bool CompoundFile::open(QByteArray bytes) {
  bytes_ = std::move(bytes);
  fat_.clear();
  miniFat_.clear();
  entries_.clear();
  miniStream_.clear();
  if (bytes_.size() < 512 || !bytes_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return false;
  const char* h = bytes_.constData();
  const uint16_t major = U16(h + 26), shift = U16(h + 30);
  if (U16(h + 28) != 0xFFFE || U16(h + 32) != 6) return false;
  if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) return false;
  sectorSize_ = 1u << shift;
  if (bytes_.size() < static_cast<qsizetype>(sectorSize_)) return false;
  // A last sector cut short reads as if padded with zeros.
  const qsizetype whole = (bytes_.size() + sectorSize_ - 1) / sectorSize_ * sectorSize_;
  if (whole > bytes_.size()) bytes_.append(QByteArray(whole - bytes_.size(), '\0'));
  h = bytes_.constData();
  sectorCount_ = static_cast<uint32_t>(bytes_.size() / sectorSize_ - 1);
  miniCutoff_ = U32(h + 56);
  const uint32_t fatSectors = U32(h + 44), difatSectors = U32(h + 72);
  if (fatSectors == 0 || fatSectors > sectorCount_ || difatSectors > sectorCount_) return false;

  // The FAT's own sectors: 109 in the header, the rest along the DIFAT chain.
  std::vector<uint32_t> fatList;
  for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(h + 76 + 4 * i));
  const uint32_t perDifat = sectorSize_ / 4 - 1;
  uint32_t difat = U32(h + 68);
  for (uint32_t n = 0; fatList.size() < fatSectors; ++n) {
    if (n >= difatSectors || difat >= sectorCount_) return false;
    const char* d = h + uint64_t(difat + 1) * sectorSize_;
    for (uint32_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i) fatList.push_back(U32(d + 4 * i));
    difat = U32(d + 4 * perDifat);
  }
  fat_.reserve(size_t(fatSectors) * (sectorSize_ / 4));
  for (uint32_t s : fatList) {
    if (s >= sectorCount_) return false;
    const char* f = h + uint64_t(s + 1) * sectorSize_;
    for (uint32_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(U32(f + 4 * i));
  }
  // Entries past the file's sectors are never followed.
  if (fat_.size() > sectorCount_) fat_.resize(sectorCount_);

  std::vector<uint32_t> sectors;
  if (!chain(fat_, U32(h + 48), 0, sectors) || sectors.empty()) return false;
  for (uint32_t s : sectors) {
    const char* d = h + uint64_t(s + 1) * sectorSize_;
    for (uint32_t i = 0; i < sectorSize_ / 128; ++i) {
      const char* e = d + 128 * i;
      Entry entry;
      entry.type = static_cast<uint8_t>(e[66]);
      const uint16_t nameBytes = U16(e + 64);
      if (entry.type != 0 && nameBytes >= 2 && nameBytes <= 64)
        entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), nameBytes / 2 - 1);
      entry.left = U32(e + 68);
      entry.right = U32(e + 72);
      entry.child = U32(e + 76);
      entry.start = U32(e + 116);
      entry.size = major == 3 ? U32(e + 120) : U64(e + 120);
      entries_.push_back(std::move(entry));
    }
  }
  if (entries_[0].type != 5) return false;

  // The mini FAT and the mini stream, when there are small streams.
  const uint32_t miniFatStart = U32(h + 60);
  if (miniFatStart != kEndOfChain && miniFatStart != kFreeSector) {
    if (!chain(fat_, miniFatStart, 0, sectors)) return false;
    miniFat_.reserve(sectors.size() * (sectorSize_ / 4));
    for (uint32_t s : sectors) {
      const char* f = h + uint64_t(s + 1) * sectorSize_;
      for (uint32_t i = 0; i < sectorSize_ / 4; ++i) miniFat_.push_back(U32(f + 4 * i));
    }
    if (!readChain(entries_[0].start, entries_[0].size, false, miniStream_)) return false;
    if (miniFat_.size() > static_cast<size_t>(miniStream_.size()) / kMiniSectorSize)
      miniFat_.resize(static_cast<size_t>(miniStream_.size()) / kMiniSectorSize);
  }
  return true;
}

bool CompoundFile::readStream(const QString& name, QByteArray& content) const {
  if (entries_.empty()) return false;
  // The root's tree, walked without recursion; an entry seen twice means the links loop.
  std::vector<bool> seen(entries_.size(), false);
  std::vector<uint32_t> pending{entries_[0].child};
  while (!pending.empty()) {
    const uint32_t id = pending.back();
    pending.pop_back();
    if (id == kNoEntry) continue;
    if (id >= entries_.size() || seen[id]) return false;
    seen[id] = true;
    const Entry& e = entries_[id];
    if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0) {
      if (e.start > kMaxRegularSector && e.size) return false;
      return readChain(e.start, e.size, e.size < miniCutoff_, content);
    }
    pending.push_back(e.left);
    pending.push_back(e.right);
  }
  return false;
}

}  // namespace gridport
