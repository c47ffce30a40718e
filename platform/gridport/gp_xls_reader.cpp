// The legacy binary workbook (BIFF8, the "Workbook" stream of a compound file) read into
// Gridport's model: sheets, every cell value (formulas by their last results), cell formats
// (number format, font, fill, borders, alignment), merged ranges, column widths, row heights
// and frozen panes.
//
// The stream is a sequence of records, integers little-endian:
//   0  2  type     2  2  size of the data (at most 8224)     4  data
// Data longer than one record goes on in the CONTINUE records (003C) that follow it. The
// stream holds substreams, each from a BOF record to its EOF (000A):
//   BOF 0809:  0 2 version (0600 for BIFF8)   2 2 kind: 0005 globals, 0010 worksheet,
//              0020 chart, 0040 macro sheet. A chart inside a sheet is a substream nested in it.
// The globals come first; each sheet's substream starts where its BOUNDSHEET8 record says.
//
// Records of the globals read here:
//   FILEPASS 002F      the workbook is encrypted
//   DATEMODE 0022      0 2 1 when dates count from 1904
//   FORMAT 041E        0 2 format number   2 XLUnicodeString the format's code
//   FONT 0031          0 2 height (twips)   2 2 flags: bit 1 italic, bit 3 strike-out
//                      4 2 colour index   6 2 weight (700 bold)   10 1 underline (0 none)
//                      14 ShortXLUnicodeString the name. Font number 4 is never written:
//                      font numbers from 5 on are the records' positions plus one.
//   PALETTE 0092       0 2 count   then 4 bytes (red, green, blue, 0) per colour from index 8
//   XF 00E0 (20 bytes) 0 2 font   2 2 format number   4 2 flags
//                      6 1 bits 0-2 horizontal alignment (the model's codes), bit 3 wrap,
//                          bits 4-6 vertical alignment (the model's codes)
//                      7 1 rotation: 0-90 degrees up, 91-180 down (less 90), 255 stacked
//                      10 4 bits 0-3 left border, 4-7 right, 8-11 top, 12-15 bottom (the
//                          model's border-style codes), 16-22 left colour, 23-29 right colour
//                      14 4 bits 0-6 top colour, 7-13 bottom colour, 26-31 fill pattern (0 none)
//                      18 2 bits 0-6 the fill's colour
//                      Colours are palette indexes; 64 and up mean the system's colours.
//   BOUNDSHEET8 0085   0 4 offset of the sheet's BOF in the stream   4 1 visibility
//                      5 1 kind: 0 worksheet, 1 macro sheet, 2 chart, 6 module
//                      6 ShortXLUnicodeString the name
//   SST 00FC           0 4 strings used   4 4 distinct strings   8 XLUnicodeRichExtendedString
//                      each, on across CONTINUE records
// Records of a worksheet read here (row and column from 0; xf indexes the XF records):
//   NUMBER 0203        0 2 row   2 2 column   4 2 xf   6 8 IEEE double
//   RK 027E            0 2 row   2 2 column   4 2 xf   6 4 RK number
//   MULRK 00BD         0 2 row   2 2 first column   then (2 xf, 4 RK) per column
//                      last 2 last column
//   LABELSST 00FD      0 2 row   2 2 column   4 2 xf   6 4 index into the SST
//   LABEL 0204, RSTRING 00D6  0 2 row   2 2 column   4 2 xf   6 XLUnicodeString
//   BOOLERR 0205       0 2 row   2 2 column   4 2 xf   6 1 value   7 1 1 for an error code
//   FORMULA 0006       0 2 row   2 2 column   4 2 xf   6 8 last result   14 2 flags
//                      16 4 cache   20 2 size of the parsed formula   22 the formula
//                      The result is a double unless its bytes 6-7 are FFFF; then byte 0:
//                      0 a text in the STRING record (0207, an XLUnicodeString) that
//                      follows, 1 a boolean in byte 2, 2 an error code in byte 2, 3 empty text
//   BLANK 0201         0 2 row   2 2 column   4 2 xf
//   MULBLANK 00BE      0 2 row   2 2 first column   then 2 xf per column   last 2 last column
//   MERGECELLS 00E5    0 2 count   then per range 2 first row, 2 last row, 2 first column,
//                      2 last column
//   COLINFO 007D       0 2 first column   2 2 last column   4 2 width (1/256 character)
//                      6 2 xf   8 2 flags: bit 0 hidden
//   ROW 0208           0 2 row   6 2 height (twips, bits 0-14)   12 4 flags: bit 5 hidden,
//                      bit 6 height set by the user
//   WINDOW2 023E       0 2 flags: bit 3 panes frozen     PANE 0041  0 2 columns  2 2 rows
//                      left of and above the split
// Texts:
//   ShortXLUnicodeString  1 count of characters, 1 flags, characters
//   XLUnicodeString       2 count of characters, 1 flags, characters
//   XLUnicodeRichExtendedString  2 count, 1 flags, [2 formatting runs when flag bit 3],
//                      [4 size of the phonetic block when flag bit 2], characters, runs of
//                      4 bytes each, phonetic block
// Flag bit 0 says the characters are UTF-16; otherwise each is one byte (the low half of
// its UTF-16 unit). Where a text's characters go on in a CONTINUE record, that record
// starts with a byte of new flags whose bit 0 holds for the rest.
// RK number: bit 0 the value is divided by 100; bit 1 bits 2-31 are a signed integer,
// otherwise they are the upper 30 bits of a double whose other bits are zero.
#include "gp_cfb.h"
#include "gp_xls.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace gridport {

namespace {

// A BIFF8 sheet has 65536 rows (all a 16-bit row number gives) and 256 columns.
constexpr int kMaxCols = 256;

// One record's data with its CONTINUE records, read as one run of bytes by a cursor that
// fails (and stays failed) instead of reading past the end.
class Cursor {
 public:
  explicit Cursor(const std::vector<std::string_view>& parts) : parts_(parts) {}

  bool ok() const { return ok_; }
  bool atEnd() {
    while (part_ < parts_.size() && at_ == parts_[part_].size()) next();
    return part_ >= parts_.size();
  }
  uint8_t u8() { uint8_t v = 0; take(&v, 1); return v; }
  uint16_t u16() { char b[2] = {}; take(b, 2); return qFromLittleEndian<quint16>(b); }
  uint32_t u32() { char b[4] = {}; take(b, 4); return qFromLittleEndian<quint32>(b); }
  double f64() {
    char b[8] = {};
    take(b, 8);
    const quint64 bits = qFromLittleEndian<quint64>(b);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  void skip(uint64_t n) {
    while (n && ok_) {
      if (atEnd()) { ok_ = false; return; }
      const uint64_t step = std::min<uint64_t>(n, parts_[part_].size() - at_);
      at_ += step;
      n -= step;
    }
  }
  // `count` characters; `continued` when a CONTINUE record may split them (and then starts
  // with new flags).
  QString chars(uint32_t count, bool wide, bool continued) {
    QString text;
    text.reserve(static_cast<qsizetype>(std::min<uint32_t>(count, 8224)));
    for (uint32_t i = 0; i < count && ok_; ++i) {
      if (continued && at_ == parts_[part_].size() && part_ + 1 < parts_.size()) {
        next();
        wide = (u8() & 1) != 0;
      }
      text += QChar(wide ? u16() : u8());
    }
    return text;
  }

 private:
  void next() { ++part_; at_ = 0; }
  void take(void* to, size_t n) {
    auto* out = static_cast<char*>(to);
    while (n && ok_) {
      if (atEnd()) { ok_ = false; return; }
      const size_t step = std::min(n, parts_[part_].size() - at_);
      std::memcpy(out, parts_[part_].data() + at_, step);
      out += step;
      at_ += step;
      n -= step;
    }
  }

  const std::vector<std::string_view>& parts_;
  size_t part_ = 0;  // the record being read
  size_t at_ = 0;    // offset in it
  bool ok_ = true;
};

// The stream's records in order, each with its CONTINUE records.
class Records {
 public:
  Records(const QByteArray& stream, uint64_t from) : stream_(stream), at_(from) {}

  // The next record; false at the end of the stream or where a record runs past it.
  bool next() {
    parts_.clear();
    if (at_ + 4 > static_cast<uint64_t>(stream_.size())) return false;
    type_ = header(at_, 0);
    if (!append()) return false;
    while (at_ + 4 <= static_cast<uint64_t>(stream_.size()) && header(at_, 0) == 0x003C)
      if (!append()) return false;
    return true;
  }
  uint16_t type() const { return type_; }
  const std::vector<std::string_view>& parts() const { return parts_; }
  Cursor cursor() const { return Cursor(parts_); }

 private:
  uint16_t header(uint64_t at, int field) const {
    return qFromLittleEndian<quint16>(stream_.constData() + at + 2 * field);
  }
  bool append() {
    const uint16_t size = header(at_, 1);
    if (at_ + 4 + size > static_cast<uint64_t>(stream_.size())) return false;
    parts_.emplace_back(stream_.constData() + at_ + 4, size);
    at_ += 4 + size;
    return true;
  }

  const QByteArray& stream_;
  uint64_t at_;
  uint16_t type_ = 0;
  std::vector<std::string_view> parts_;
};

QString UnicodeString(Cursor& c, bool shortCount) {
  const uint32_t count = shortCount ? c.u8() : c.u16();
  const uint8_t flags = c.u8();
  return c.chars(count, flags & 1, true);
}

double RkValue(uint32_t rk) {
  double value;
  if (rk & 2) {
    value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, 8);
  }
  return (rk & 1) ? value / 100 : value;
}

QString ErrorText(uint8_t code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
  }
}

struct BoundSheet {
  uint32_t offset;
  uint8_t kind;  // 0 worksheet, 1 macro sheet, 2 chart
  QString name;
};

struct Font {
  QString name;
  double size;
  bool bold, italic, underline, strikeOut;
  uint16_t color;  // palette index
};

// What the globals give the sheets.
struct Globals {
  bool dates1904 = false;
  std::vector<CellStyle> xfStyles;  // each XF as the model's style
  std::vector<QString> strings;
  std::vector<BoundSheet> sheets;
};

// The collected FONT, FORMAT, PALETTE and XF records, which refer to each other in any order.
struct StyleRecords {
  std::vector<Font> fonts;
  QHash<int, QString> formats;         // format number -> code, as the file gives them
  std::vector<int32_t> palette;        // from index 8, when the file has its own
  std::vector<std::array<char, 20>> xfs;

  int32_t color(uint32_t index, int32_t system) const {
    if (index >= 8 && index - 8 < palette.size()) return palette[index - 8];
    return IndexedColor(static_cast<int>(index), system);
  }

  CellStyle style(const std::array<char, 20>& xf) const {
    const char* p = xf.data();
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(p + at); };
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(p + at); };
    CellStyle style;
    uint16_t font = u16(0);
    if (font > 4) --font;
    if (font < fonts.size()) {
      const Font& f = fonts[font];
      style.fontName = f.name;
      style.fontSize = f.size;
      style.bold = f.bold;
      style.italic = f.italic;
      style.underline = f.underline;
      style.strikeOut = f.strikeOut;
      style.fontColor = color(f.color, 0);
    }
    const uint16_t format = u16(2);
    style.numberFormat = formats.contains(format) ? formats.value(format) : BuiltInNumberFormat(format);
    if (style.numberFormat == QLatin1String("General")) style.numberFormat.clear();
    const uint8_t align = static_cast<uint8_t>(p[6]), rotation = static_cast<uint8_t>(p[7]);
    style.hAlign = align & 7;
    style.wrap = (align & 8) != 0;
    style.vAlign = std::min((align >> 4) & 7, 4);
    style.rotation = rotation <= 90 ? rotation : rotation <= 180 ? 90 - rotation : 0;
    const uint32_t borders = u32(10), more = u32(14);
    const int sides[4] = {static_cast<int>(borders & 15), static_cast<int>((borders >> 8) & 15),
                          static_cast<int>((borders >> 4) & 15), static_cast<int>((borders >> 12) & 15)};
    const uint32_t colors[4] = {(borders >> 16) & 0x7F, more & 0x7F, (borders >> 23) & 0x7F, (more >> 7) & 0x7F};
    for (int i = 0; i < 4; ++i) {  // left, top, right, bottom; codes past the last are none
      style.borderStyle[i] = sides[i] <= 13 ? sides[i] : 0;
      style.borderColor[i] = style.borderStyle[i] ? color(colors[i], 0) : 0;
    }
    if ((more >> 26) != 0) style.fillColor = color(u16(18) & 0x7F, 0xFFFFFF);
    return style;
  }
};

bool ReadGlobals(const QByteArray& stream, Globals& g) {
  StyleRecords styles;
  Records records(stream, 0);
  if (!records.next() || records.type() != 0x0809) return false;
  {
    Cursor c = records.cursor();
    if (c.u16() != 0x0600 || c.u16() != 0x0005 || !c.ok()) return false;
  }
  while (records.next()) {
    Cursor c = records.cursor();
    switch (records.type()) {
      case 0x000A:
        g.xfStyles.reserve(styles.xfs.size());
        for (const auto& xf : styles.xfs) g.xfStyles.push_back(styles.style(xf));
        return !g.sheets.empty();
      case 0x002F: return false;  // encrypted: its records cannot be read without the password
      case 0x0022: g.dates1904 = c.u16() == 1; break;
      case 0x041E: {
        const uint16_t id = c.u16();
        const QString code = UnicodeString(c, false);
        if (c.ok()) styles.formats.insert(id, code);
        break;
      }
      case 0x0031: {
        Font font;
        font.size = c.u16() / 20.0;
        const uint16_t flags = c.u16();
        font.italic = flags & 2;
        font.strikeOut = flags & 8;
        font.color = c.u16();
        font.bold = c.u16() >= 600;
        c.u16();
        font.underline = c.u8() != 0;
        c.skip(3);
        font.name = UnicodeString(c, true);
        styles.fonts.push_back(std::move(font));
        break;
      }
      case 0x0092: {
        const uint16_t count = c.u16();
        styles.palette.clear();
        for (uint16_t i = 0; i < count && c.ok(); ++i) {
          const uint32_t r = c.u8(), gr = c.u8(), b = c.u8();
          c.u8();
          styles.palette.push_back(static_cast<int32_t>(b << 16 | gr << 8 | r));
        }
        break;
      }
      case 0x00E0: {
        std::array<char, 20> xf{};
        for (char& byte : xf) byte = static_cast<char>(c.u8());
        styles.xfs.push_back(xf);
        break;
      }
      case 0x0085: {
        BoundSheet sheet;
        sheet.offset = c.u32();
        c.u8();
        sheet.kind = c.u8();
        sheet.name = UnicodeString(c, true);
        // Modules are no sheets a user sees; a chart sheet stays in its place, without cells.
        if (c.ok() && sheet.kind <= 2) g.sheets.push_back(std::move(sheet));
        break;
      }
      case 0x00FC: {
        c.u32();
        const uint32_t unique = c.u32();
        // Each text takes three bytes at least: a count beyond that is damage.
        uint64_t size = 0;
        for (const auto& part : records.parts()) size += part.size();
        if (!c.ok() || uint64_t(unique) * 3 > size) return false;
        g.strings.reserve(unique);
        for (uint32_t i = 0; i < unique && c.ok(); ++i) {
          const uint16_t count = c.u16();
          const uint8_t flags = c.u8();
          const uint16_t runs = (flags & 8) ? c.u16() : 0;
          const uint32_t phonetic = (flags & 4) ? c.u32() : 0;
          g.strings.push_back(c.chars(count, flags & 1, true));
          c.skip(uint64_t(runs) * 4 + phonetic);
        }
        break;
      }
      default: break;
    }
    if (!c.ok()) return false;
  }
  return false;  // no EOF: the stream was cut short
}

// Reads one worksheet's substream into `sheet`.
class SheetReader {
 public:
  SheetReader(const Globals& g, Workbook& book, Sheet& sheet) : g_(g), book_(book), sheet_(sheet) {}

  bool read(const QByteArray& stream, const BoundSheet& bound) {
    if (bound.kind == 2) return true;
    Records records(stream, bound.offset);
    if (!records.next() || records.type() != 0x0809) return false;
    {
      Cursor c = records.cursor();
      if (c.u16() != 0x0600 || c.u16() != (bound.kind == 1 ? 0x0040 : 0x0010) || !c.ok()) return false;
    }
    int nested = 0;  // depth of a chart's substream inside the sheet
    bool frozen = false;
    int paneRows = 0, paneCols = 0;
    while (records.next()) {
      Cursor c = records.cursor();
      const uint16_t type = records.type();
      if (type == 0x0809) { ++nested; continue; }
      if (type == 0x000A) {
        if (nested-- > 0) continue;
        if (frozen && (paneRows || paneCols)) { sheet_.freezeRow = paneRows + 1; sheet_.freezeCol = paneCols + 1; }
        return true;
      }
      if (nested) continue;
      // A formula's text result follows it, after the records that share its formula.
      if (type != 0x0207 && type != 0x04BC && type != 0x0221 && type != 0x0236) pendingString_ = false;
      switch (type) {
        case 0x0203: { Place p = place(c); const double v = c.f64(); number(p, v); break; }
        case 0x027E: { Place p = place(c); number(p, RkValue(c.u32())); break; }
        case 0x00BD: {
          const uint16_t row = c.u16(), first = c.u16();
          uint64_t size = 0;
          for (const auto& part : records.parts()) size += part.size();
          if (size < 6 || (size - 6) % 6 != 0) return false;
          for (uint64_t i = 0; i < (size - 6) / 6; ++i) {
            const Place p{row, static_cast<uint16_t>(first + i), c.u16()};
            number(p, RkValue(c.u32()));
          }
          break;
        }
        case 0x00FD: {
          const Place p = place(c);
          const uint32_t index = c.u32();
          if (c.ok() && index >= g_.strings.size()) return false;
          if (c.ok()) text(p, g_.strings[index]);
          break;
        }
        case 0x0204:
        case 0x00D6: { const Place p = place(c); const QString s = UnicodeString(c, false); text(p, s); break; }
        case 0x0205: {
          const Place p = place(c);
          const uint8_t value = c.u8(), isError = c.u8();
          if (isError) error(p, value); else boolean(p, value);
          break;
        }
        case 0x0006: {
          const Place p = place(c);
          char result[8] = {};
          for (char& b : result) b = static_cast<char>(c.u8());
          if (!c.ok()) return false;
          if (static_cast<uint8_t>(result[6]) != 0xFF || static_cast<uint8_t>(result[7]) != 0xFF) {
            double v;
            quint64 bits = qFromLittleEndian<quint64>(result);
            std::memcpy(&v, &bits, 8);
            number(p, v);
          } else if (result[0] == 0) {
            pendingString_ = true;  // the text comes in the STRING record next
            pending_ = p;
          } else if (result[0] == 1) {
            boolean(p, static_cast<uint8_t>(result[2]));
          } else if (result[0] == 2) {
            error(p, static_cast<uint8_t>(result[2]));
          } else {
            text(p, QString());
          }
          break;
        }
        case 0x0207:
          if (pendingString_) {
            const QString s = UnicodeString(c, false);
            if (c.ok()) text(pending_, s);
            pendingString_ = false;
          }
          break;
        case 0x0201: { const Place p = place(c); blank(p); break; }
        case 0x00BE: {
          const uint16_t row = c.u16(), first = c.u16();
          uint64_t size = 0;
          for (const auto& part : records.parts()) size += part.size();
          if (size < 6 || (size - 6) % 2 != 0) return false;
          for (uint64_t i = 0; i < (size - 6) / 2; ++i) blank(Place{row, static_cast<uint16_t>(first + i), c.u16()});
          break;
        }
        case 0x00E5: {
          const uint16_t count = c.u16();
          for (uint16_t i = 0; i < count && c.ok(); ++i) {
            const uint16_t r1 = c.u16(), r2 = c.u16(), c1 = c.u16(), c2 = c.u16();
            if (c.ok() && r1 <= r2 && c1 <= c2 && c2 < kMaxCols)
              sheet_.merges.push_back({r1 + 1, c1 + 1, r2 + 1, c2 + 1});
          }
          break;
        }
        case 0x007D: {
          const uint16_t first = c.u16(), last = c.u16(), width = c.u16();
          c.u16();
          const uint16_t flags = c.u16();
          if (!c.ok()) break;
          for (int col = first; col <= std::min<int>(last, kMaxCols - 1); ++col)
            sheet_.colWidths[col + 1] = (flags & 1) ? 0 : WidthCharsToPixels(width / 256.0);
          break;
        }
        case 0x0208: {
          const uint16_t row = c.u16();
          c.skip(4);
          const uint16_t height = c.u16() & 0x7FFF;
          c.skip(4);
          const uint32_t flags = c.u32();
          if (!c.ok()) break;
          if (flags & 0x20) sheet_.rowHeights[row + 1] = 0;
          else if (flags & 0x40) sheet_.rowHeights[row + 1] = height / 20.0;
          break;
        }
        case 0x023E: frozen = (c.u16() & 8) != 0; break;
        case 0x0041: paneCols = c.u16(); paneRows = c.u16(); break;
        default: break;
      }
      if (!c.ok() || bad_) return false;
    }
    return false;  // no EOF
  }

 private:
  struct Place {
    uint16_t row, col, xf;
  };

  Place place(Cursor& c) {
    Place p{c.u16(), c.u16(), c.u16()};
    return p;
  }

  // The model's style of an XF; the default style for an XF the file lacks.
  int styleOf(uint16_t xf) {
    if (xf >= g_.xfStyles.size()) return 0;
    if (auto it = styles_.constFind(xf); it != styles_.constEnd()) return it.value();
    const int index = book_.styleIndex(g_.xfStyles[xf]);
    styles_.insert(xf, index);
    return index;
  }

  Cell* cellAt(const Place& p) {
    if (p.col >= kMaxCols) { bad_ = true; return nullptr; }
    Cell& cell = sheet_.cellRef(p.row + 1, p.col + 1);
    cell = Cell{};
    cell.style = styleOf(p.xf);
    return &cell;
  }
  void number(const Place& p, double value) {
    if (Cell* cell = cellAt(p)) {
      cell->kind = Cell::Number;
      // The model counts dates from 1900 whatever the file does; times and durations stay.
      if (g_.dates1904 && FormatShowsDate(book_.styles[cell->style].numberFormat)) value += kDays1904;
      cell->number = value;
    }
  }
  void text(const Place& p, const QString& value) {
    if (Cell* cell = cellAt(p)) {
      cell->kind = value.isEmpty() ? Cell::Empty : Cell::Text;
      cell->text = value;
    }
  }
  void boolean(const Place& p, uint8_t value) {
    if (Cell* cell = cellAt(p)) {
      cell->kind = Cell::Boolean;
      cell->number = value ? 1 : 0;
    }
  }
  void error(const Place& p, uint8_t code) {
    if (Cell* cell = cellAt(p)) {
      cell->kind = Cell::Error;
      cell->text = ErrorText(code);
    }
  }
  // A cell without a value keeps only its format, and only when it has one.
  void blank(const Place& p) {
    if (p.col >= kMaxCols) { bad_ = true; return; }
    if (styleOf(p.xf) != 0) cellAt(p);
  }

  const Globals& g_;
  Workbook& book_;
  Sheet& sheet_;
  QHash<uint16_t, int> styles_;  // XF index -> the model's style
  bool pendingString_ = false;   // a formula's text result is expected in the next record
  Place pending_{};
  bool bad_ = false;             // a cell outside the format's sheet
};

}  // namespace

bool ReadXlsBytes(const QByteArray& bytes, Workbook& book) {
  CompoundFile file;
  QByteArray stream;
  if (!file.open(bytes) || !file.readStream(QStringLiteral("Workbook"), stream)) return false;
  Globals globals;
  if (!ReadGlobals(stream, globals)) return false;
  Workbook read;
  read.sheets.clear();
  for (const BoundSheet& bound : globals.sheets) {
    Sheet sheet;
    sheet.name = bound.name;
    SheetReader reader(globals, read, sheet);
    if (!reader.read(stream, bound)) return false;
    read.sheets.push_back(std::move(sheet));
  }
  book = std::move(read);
  return true;
}

bool ReadXls(const QString& fileName, Workbook& book) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return ReadXlsBytes(file.readAll(), book);
}

}  // namespace gridport
