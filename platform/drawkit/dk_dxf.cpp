/*
 * Turns the text of single DXF groups into typed values and typed values back into group text,
 * then saves finished bytes to disk. On the way in, a DkDxfGroup parses its own value, and
 * readPointGroup and appendGroup gather groups into points and chains. On the way out, the
 * DkDxfOut methods append a code line and a value line to one buffer, so call order is file order.
 * Bad input and failed saves both surface as DkError.
 */
#include "dk_dxf.h"

#include <QSaveFile>
#include <charconv>
#include <cstring>
#include <utility>

#include "dk_database.h"

namespace dk {

namespace {

[[noreturn]] void badValue(const DkDxfGroup& g) {
  throw DkError(DkStatus::kDxfError, QStringLiteral("Valore non valido alla riga %1 (codice di gruppo %2)").arg(g.line).arg(g.code));
}

}  // namespace

QString DkDxfGroup::text() const {
  // Decoding comes first because a \U+XXXX escape may itself yield a control character, which the
  // loop below then blanks.
  QString s = codePage.decode(value.data(), qsizetype(value.size()));
  // Control characters cannot be written back (a line end would split the group).
  for (QChar& c : s)
    if (c.unicode() < 0x20) c = QLatin1Char(' ');
  return s;
}

double DkDxfGroup::real() const {
  double v = 0;
  const char* b = value.data();
  const char* e = b + value.size();
  // std::from_chars takes a minus but no leading plus, so "+2.5" is parsed from the 2.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e) badValue(*this);
  return v;
}

int64_t DkDxfGroup::integer() const {
  int64_t v = 0;
  const char* b = value.data();
  const char* e = b + value.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc()) badValue(*this);
  // For "1.0" the integer parse stops at the point, so the whole value is read again as a real and
  // gives 1; "1.5" is refused because it has a fraction.
  if (p != e) {  // some writers put reals in integer groups ("1.0")
    double d = 0;
    auto [p2, ec2] = std::from_chars(b, e, d);
    if (ec2 != std::errc() || p2 != e || d != double(int64_t(d))) badValue(*this);
    v = int64_t(d);
  }
  return v;
}

DkHandle DkDxfGroup::handle() const {
  DkHandle h = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), h, 16);
  if (ec != std::errc() || p != value.data() + value.size()) {
    if (!unreadHandles) badValue(*this);
    // Only the first bad handle finds the count at 0, so later ones raise the count without moving
    // the recorded place.
    if (unreadHandles->count++ == 0) {
      unreadHandles->firstLine = line;
      unreadHandles->firstCode = code;
    }
    return 0;
  }
  return h;
}

// With code 10 this takes groups 10, 20 and 30 in whatever order they come. On false, `p` is
// untouched and the caller can try the group elsewhere.
bool readPointGroup(const DkDxfGroup& g, int code, DkPoint3& p) {
  if (g.code == code) p.x = g.real();
  else if (g.code == code + 10) p.y = g.real();
  else if (g.code == code + 20) p.z = g.real();
  else return false;
  return true;
}

void appendGroup(DkResBufChain& chain, const DkDxfGroup& g) {
  // Joining adds no element, so after 10 and 20 the point is still last when 30 arrives. A 20 with
  // no such point before it becomes an entry of its own.
  const DkValueType t = dxfValueType(g.code);
  // The y or z of the point just read.
  if (!chain.empty() && t == DkValueType::kDouble && chain.back().type() == DkValueType::kPoint &&
      (g.code == chain.back().code + 10 || g.code == chain.back().code + 20)) {
    (g.code == chain.back().code + 10 ? chain.back().point.y : chain.back().point.z) = g.real();
    return;
  }
  DkResBuf r;
  r.code = g.code;
  switch (t) {
    case DkValueType::kDouble: r.real = g.real(); break;
    case DkValueType::kPoint: r.point.x = g.real(); break;
    case DkValueType::kBool: case DkValueType::kInt8: case DkValueType::kInt16:
    case DkValueType::kInt32: case DkValueType::kInt64: r.integer = g.integer(); break;
    case DkValueType::kInvalid: badValue(g);
    // Other types stay as text; the reader later takes the hexadecimal digits of $HANDSEED from
    // here.
    default: r.text = g.text(); break;
  }
  chain.push_back(std::move(r));
}

void writeChain(DkDxfOut& out, const DkResBufChain& chain) {
  for (const DkResBuf& r : chain) {
    switch (r.type()) {
      case DkValueType::kDouble: out.real(r.code, r.real); break;
      case DkValueType::kPoint: out.point(r.code, r.point); break;
      case DkValueType::kBool: case DkValueType::kInt8: case DkValueType::kInt16:
      case DkValueType::kInt32: case DkValueType::kInt64: out.integer(r.code, r.integer); break;
      default: out.text(r.code, r.text); break;
    }
  }
}

// ---- writer primitives ----

void DkDxfOut::codeLine(int code) {
  char buf[16];
  // Group codes stand right-aligned in three columns, as CAD programs write them.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, code);
  // Code 5 gets two blanks and 70 gets one; 1001 is already wider than three columns and gets
  // none.
  for (int pad = 3 - int(p - buf); pad > 0; --pad) buf_.append(' ');
  buf_.append(buf, p - buf);
  buf_.append('\n');
}

void DkDxfOut::text(int code, const QString& value) {
  codeLine(code);
  // Marks where the value begins, so the loop leaves the code line's own line end alone.
  const qsizetype start = buf_.size();
  buf_.append((isR2000() ? DkTextCodePage::ansi1252() : DkTextCodePage::utf8()).encode(value));
  for (qsizetype i = start; i < buf_.size(); ++i)
    if (uchar(buf_[i]) < 0x20) buf_[i] = ' ';  // a line end would split the group
  buf_.append('\n');
}

void DkDxfOut::ascii(int code, std::string_view value) {
  codeLine(code);
  buf_.append(value.data(), qsizetype(value.size()));
  buf_.append('\n');
}

void DkDxfOut::real(int code, double value) {
  codeLine(code);
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  buf_.append(buf, p - buf);
  // The shortest text that reads back to the same double has no point for whole numbers: 1 comes
  // out as "1" and is written "1.0". Exponent forms such as "1e+30" stay as they are, and the 'n'
  // test does the same for "inf" and "nan".
  if (!std::memchr(buf, '.', size_t(p - buf)) && !std::memchr(buf, 'e', size_t(p - buf)) &&
      !std::memchr(buf, 'n', size_t(p - buf)))
    buf_.append(".0");
  buf_.append('\n');
}

void DkDxfOut::point(int code, const DkPoint3& p) {
  real(code, p.x);
  real(code + 10, p.y);
  real(code + 20, p.z);
}

void DkDxfOut::point2d(int code, const DkPoint3& p) {
  real(code, p.x);
  real(code + 10, p.y);
}

void DkDxfOut::integer(int code, int64_t value) {
  codeLine(code);
  char buf[24];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  buf_.append(buf, p - buf);
  buf_.append('\n');
}

void DkDxfOut::handle(int code, DkHandle h) {
  if (h) handleAlways(code, h);
}

// Zero is written as "0" here, whereas handle() leaves out the whole group.
void DkDxfOut::handleAlways(int code, DkHandle h) {
  codeLine(code);
  char buf[24];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, h, 16);
  for (char* c = buf; c != p; ++c)
    if (*c >= 'a' && *c <= 'f') *c = char(*c - 'a' + 'A');
  buf_.append(buf, p - buf);
  buf_.append('\n');
}

// ---- files ----

namespace {
qint64 gFailAfter = -1;  // bytes the next save writes before failing; -1 when not armed
}  // namespace

void DkDxfSaveFaults::failAfter(qint64 bytes) { gFailAfter = bytes; }
void DkDxfSaveFaults::clear() { gFailAfter = -1; }

DkWriteReport writeDxfFile(const DkDatabase& db, const QString& path, DkDxfVersion version) {
  // The full text is built in memory before the file is opened, so an error while composing it
  // never touches the disk.
  saveDrawingBytes(path, writeDxf(db, version));
  return {};
}

void saveDrawingBytes(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes a new file in the same folder and renames it over the old one only
  // once everything is written: a failed save leaves the old drawing whole.
  QSaveFile file(path);
  // Disarmed before the open, so the fault is spent even when the open itself fails, and the next
  // save runs normally.
  const qint64 fault = std::exchange(gFailAfter, -1);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok && fault >= 0) {
    file.write(bytes.left(fault));
    file.cancelWriting();
    ok = false;
  }
  // The tests run in order: commit() is reached only after every byte was accepted. Without a
  // commit, QSaveFile discards its temporary file on destruction.
  if (!ok || file.write(bytes) != bytes.size() || !file.commit())
    throw DkError(DkStatus::kFileError, QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, file.errorString()));
}

}  // namespace dk
