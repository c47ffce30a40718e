// Reading .xlsx into the model: the workbook's sheet list and relationships, shared strings,
// styles and each sheet's columns, rows, cells (formulas kept as written), merges, frozen
// panes and the pictures of its drawing. Every other part, and every sheet element the model
// does not interpret, is kept as it came for the save. Anything malformed fails the read.
#include "gp_xlsx.h"
#include "gp_xml.h"

#include <QDateTime>
#include <QFile>
#include <QSet>

#include <zip.h>

#include <cmath>
#include <optional>

namespace gridport {

namespace {

// Owns the open zip handle for the length of one read. Copying is deleted because two owners would
// both discard the same handle. A null handle is accepted by the constructor, so valid() has to be
// asked before any other method is called.
class Archive {
 public:
  explicit Archive(zip_t* zip) : zip_(zip) {}
  // Discarding closes the archive without writing anything back, which is what a read needs.
  ~Archive() { if (zip_) zip_discard(zip_); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  bool valid() const { return zip_ != nullptr; }

  // The part's bytes; nothing when it is missing or cannot be inflated.
  std::optional<QByteArray> part(const QString& name) const {
    const QByteArray path = name.toUtf8();
    zip_stat_t stat;
    // A missing part is an ordinary answer here, since some parts are optional; callers that
    // cannot do without one go through required(), which turns the same answer into a ReadError.
    if (zip_stat(zip_, path.constData(), 0, &stat) != 0) return std::nullopt;
    return read(stat.index);
  }
  QByteArray required(const QString& name) const {
    auto bytes = part(name);
    if (!bytes) throw ReadError();
    return *bytes;
  }
  // A part read piece by piece (pieces of at most `size` bytes appended to `into`); false
  // once it has all come, raising ReadError when it cannot be inflated or grows past 1 GiB.
  class Reader {
   public:
    Reader(zip_t* zip, const QString& name) : file_(zip_fopen(zip, name.toUtf8().constData(), 0)) {
      // Raising from the constructor means the destructor does not run, so zip_fclose is not
      // handed a null file. The reader uses the archive's zip handle and must not outlive the
      // Archive.
      if (!file_) throw ReadError();
    }
    ~Reader() { zip_fclose(file_); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    bool more(QByteArray& into, qsizetype size = 256 * 1024) {
      const qsizetype old = into.size();
      // The buffer is grown by the full piece size first and trimmed to what arrived below, so
      // bytes already in `into` stay in place. At the end of the part it returns to its old size
      // and the result is false.
      into.resize(old + size);
      const zip_int64_t got = zip_fread(file_, into.data() + old, static_cast<zip_uint64_t>(size));
      if (got < 0) throw ReadError();
      into.resize(old + static_cast<qsizetype>(got));
      // Counts inflated bytes over the whole part, not what `into` holds now: the caller removes
      // rows it has finished with, so the buffer's size would not show how far a part has
      // expanded.
      total_ += got;
      if (total_ > (1 << 30)) throw ReadError();
      return got > 0;
    }

   private:
    zip_file_t* file_;
    qint64 total_ = 0;
  };
  // Reader can be neither copied nor moved; this works because the object is built directly in the
  // caller's variable. Returning a named local instead would not compile.
  Reader reader(const QString& name) const { return Reader(zip_, name); }

  // Every entry's name in the archive's order (folders left out).
  QStringList names() const {
    QStringList list;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
      if (!name) throw ReadError();
      const QString text = QString::fromUtf8(name);
      if (!text.endsWith('/')) list << text;
    }
    return list;
  }

 private:
  std::optional<QByteArray> read(zip_uint64_t index) const {
    zip_stat_t stat;
    // The size must be known before anything is inflated, as it decides the allocation and the 1
    // GiB limit below (1 << 30 = 1073741824 bytes).
    if (zip_stat_index(zip_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return std::nullopt;
    if (stat.size > (1u << 30)) return std::nullopt;
    zip_file_t* file = zip_fopen_index(zip_, index, 0);
    if (!file) return std::nullopt;
    // Left uninitialised because the bytes are handed out only when the count read equals the full
    // size; a short or failed read drops them.
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (got != static_cast<zip_int64_t>(stat.size)) return std::nullopt;
    return bytes;
  }

  zip_t* zip_;  // owned
};

// Text that is empty, malformed or out of int's range gives `fallback`, so a missing attribute and
// a bad one look the same. Callers that must tell them apart pass a fallback they then reject,
// such as -1 for a row number.
int ToInt(QByteArrayView text, int fallback = 0) {
  bool ok = false;
  const int value = text.toByteArray().toInt(&ok);
  return ok ? value : fallback;
}

double ToDouble(QByteArrayView text, double fallback = 0) {
  bool ok = false;
  const double value = text.toByteArray().toDouble(&ok);
  return ok ? value : fallback;
}

// The file's booleans come as digits or words; everything else, a missing attribute included,
// counts as false.
bool ToBool(QByteArrayView text) { return text == "1" || text == "true"; }

struct Relationship {
  QString type, target;  // the type's last word ("worksheet"), the part it names
};

// A part's relationships by id, targets resolved against the part's folder.
QHash<QString, Relationship> ReadRelationships(const QByteArray& bytes, const QString& folder) {
  QHash<QString, Relationship> relationships;
  XmlCursor xml(bytes);
  while (xml.next() != XmlCursor::End) {
    if (!xml.isStart("Relationship")) continue;
    // A linked file outside the package is not part of the workbook.
    if (xml.attribute("TargetMode") == "External") continue;
    // Keeping the text after the last slash turns a type ending in "/relationships/worksheet" into
    // "worksheet", so callers need not compare whole namespace addresses. If an id occurs twice,
    // the later entry replaces the earlier.
    relationships.insert(xml.attributeText("Id"),
                         {xml.attributeText("Type").section('/', -1), ResolveTarget(folder, xml.attributeText("Target"))});
  }
  return relationships;
}

// The text of an <si> or an inline <is>: its <t>, or its runs' <t> joined (phonetic runs
// left out); `rich` tells whether it has runs.
QString ReadStringItem(XmlCursor& xml, bool& rich) {
  QString text;
  rich = false;
  int depth = 1;
  while (depth > 0) {
    switch (xml.next()) {
      case XmlCursor::StartTag:
        // elementText() consumes the end tag of <t> as well, so `depth` is not raised for it;
        // raising it would make the loop run past the end of the item.
        if (xml.is("t")) { text += xml.elementText(); break; }
        // Phonetic text is left out of the plain string but still marks the item rich, so that its
        // XML is kept and the reading aid is not lost.
        if (xml.is("rPh")) { rich = true; xml.skipElement(); break; }
        if (xml.is("r")) rich = true;
        ++depth;
        break;
      case XmlCursor::EndTag: --depth; break;
      case XmlCursor::End: throw ReadError();
      case XmlCursor::Text: break;
    }
  }
  return DecodeEscapes(text);
}

void ReadSharedStrings(const QByteArray& bytes, Workbook& book) {
  XmlCursor xml(bytes);
  while (xml.next() != XmlCursor::End) {
    if (!xml.isStart("si")) continue;
    const qsizetype contentStart = xml.tokenEnd();
    bool rich = false;
    // An empty item still has to be stepped over and appended. Cells refer to strings by position,
    // so leaving one out would shift every later index.
    const QString text = xml.emptyElement() ? (xml.next(), QString()) : ReadStringItem(xml, rich);
    // Keyed by the index the string is about to get, so this has to run before the append below.
    // The bytes kept are the item's content without its own tags.
    if (rich) book.richStrings.insert(static_cast<int>(book.sharedStrings.size()), bytes.sliced(contentStart, xml.tokenBegin() - contentStart));
    book.sharedStrings << text;
  }
}

// The code is the name's position in the table, so the order of the names is part of the model's
// meaning. "thin" gives 1, "double" gives 6; a missing or unknown style gives 0, no border.
int BorderCode(QByteArrayView name) {
  static const char* names[] = {"none", "thin", "medium", "dashed", "dotted", "thick", "double",
                                "hair", "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot",
                                "mediumDashDotDot", "slantDashDot"};
  for (int i = 0; i < 14; ++i)
    if (name == names[i]) return i;
  return 0;
}

int HAlignCode(QByteArrayView name) {
  static const char* names[] = {"general", "left", "center", "right", "fill", "justify",
                                "centerContinuous", "distributed"};
  for (int i = 0; i < 8; ++i)
    if (name == names[i]) return i;
  return 0;
}

// Unlike the horizontal lookup, an unknown name falls back to 2, "bottom", not to the first entry.
int VAlignCode(QByteArrayView name) {
  static const char* names[] = {"top", "center", "bottom", "justify", "distributed"};
  for (int i = 0; i < 5; ++i)
    if (name == names[i]) return i;
  return 2;
}

// Just an explicit rgb value is read. A theme or indexed colour has no such attribute, so it gives
// `fallback`: 0 for text and borders, -1 for a fill.
int32_t ReadColor(const XmlCursor& xml, int32_t fallback) {
  return ArgbToColor(QString::fromLatin1(xml.attribute("rgb")), fallback);
}

// The cell formats of the styles part as the model's styles (format i is style i); what the
// part holds is kept in `file`.
std::vector<CellStyle> ReadStyles(const QByteArray& bytes, FileStyles& file) {
  std::vector<CellStyle> fonts, fills, borders, result;
  file.xml = bytes;
  XmlCursor xml(bytes);
  // Tells which list the elements belong to, since names such as "color" occur in several.
  // `current` is reused by all sections and reset at the start tag of each font, fill, border or
  // format.
  enum Section { None, Fonts, Fills, Borders, CellXfs } section = None;
  CellStyle current;
  int side = -1;
  qsizetype xfStart = 0;
  while (xml.next() != XmlCursor::End) {
    if (xml.token() == XmlCursor::EndTag) {
      // An entry is stored at its end tag, when its children have been read into `current`.
      if (xml.is("fonts") || xml.is("fills") || xml.is("borders") || xml.is("cellXfs")) section = None;
      else if (section == Fonts && xml.is("font")) fonts.push_back(current);
      else if (section == Fills && xml.is("fill")) fills.push_back(current);
      else if (section == Borders && xml.is("border")) borders.push_back(current);
      else if (section == CellXfs && xml.is("xf") && !file.formats.empty()) {
        result.push_back(current);
        // The format's own XML, children included, is filled in now because its end is not known
        // at the start tag, where the entry was added.
        file.formats.back().xml = bytes.sliced(xfStart, xml.tokenEnd() - xfStart);
      }
      continue;
    }
    if (xml.token() != XmlCursor::StartTag) continue;
    if (xml.is("numFmt")) {
      file.numberFormats.insert(ToInt(xml.attribute("numFmtId")), xml.attributeText("formatCode"));
    } else if (xml.is("fonts")) { section = Fonts;
    } else if (xml.is("fills")) { section = Fills;
    } else if (xml.is("borders")) { section = Borders;
    } else if (xml.is("cellXfs")) { section = CellXfs;
    } else if (xml.is("dxfs") || xml.is("cellStyleXfs") || xml.is("extLst")) { xml.skipElement();
    } else if (section == Fonts) {
      if (xml.is("font")) current = CellStyle();
      else if (xml.is("b")) current.bold = !xml.hasAttribute("val") || ToBool(xml.attribute("val"));
      else if (xml.is("i")) current.italic = !xml.hasAttribute("val") || ToBool(xml.attribute("val"));
      else if (xml.is("strike")) current.strikeOut = !xml.hasAttribute("val") || ToBool(xml.attribute("val"));
      else if (xml.is("u")) current.underline = xml.attribute("val") != "none";
      else if (xml.is("sz")) current.fontSize = ToDouble(xml.attribute("val"), 11);
      else if (xml.is("color")) current.fontColor = ReadColor(xml, 0);
      else if (xml.is("name")) current.fontName = xml.attributeText("val");
    } else if (section == Fills) {
      if (xml.is("fill")) current = CellStyle();
      else if (xml.is("fgColor")) current.fillColor = ReadColor(xml, -1);
    } else if (section == Borders) {
      if (xml.is("border")) { current = CellStyle(); side = -1; }
      else if (xml.is("left") || xml.is("start")) side = 0;
      else if (xml.is("top")) side = 1;
      else if (xml.is("right") || xml.is("end")) side = 2;
      else if (xml.is("bottom")) side = 3;
      else if (xml.is("diagonal") || xml.is("vertical") || xml.is("horizontal")) side = -1;
      if (xml.is("color") && side >= 0) current.borderColor[side] = ReadColor(xml, 0);
      else if (side >= 0 && !xml.is("color")) current.borderStyle[side] = BorderCode(xml.attribute("style"));
    } else if (section == CellXfs) {
      if (xml.is("xf")) {
        xfStart = xml.tokenBegin();
        current = CellStyle();
        // The format's own index, which ties the style to the entry of the same position in
        // file.formats.
        current.source = static_cast<int>(result.size());
        const int font = ToInt(xml.attribute("fontId"));
        const int fill = ToInt(xml.attribute("fillId"));
        const int border = ToInt(xml.attribute("borderId"));
        const int format = ToInt(xml.attribute("numFmtId"));
        file.formats.push_back({font, fill, border, format, {}});
        if (font >= 0 && font < static_cast<int>(fonts.size())) {
          const CellStyle& f = fonts[font];
          current.fontName = f.fontName; current.fontSize = f.fontSize; current.fontColor = f.fontColor;
          current.bold = f.bold; current.italic = f.italic; current.underline = f.underline; current.strikeOut = f.strikeOut;
        }
        if (fill >= 0 && fill < static_cast<int>(fills.size())) current.fillColor = fills[fill].fillColor;
        if (border >= 0 && border < static_cast<int>(borders.size())) {
          std::copy(borders[border].borderStyle, borders[border].borderStyle + 4, current.borderStyle);
          std::copy(borders[border].borderColor, borders[border].borderColor + 4, current.borderColor);
        }
        // Format 0 leaves the style's default in place. A format defined by the file wins over a
        // built-in one with the same id.
        if (format != 0) current.numberFormat = file.numberFormats.contains(format) ? file.numberFormats.value(format) : BuiltInNumberFormat(format);
      } else if (xml.is("alignment")) {
        current.hAlign = HAlignCode(xml.attribute("horizontal"));
        // An absent attribute keeps the model's default vertical alignment, while an absent
        // horizontal one reads as "general".
        if (xml.hasAttribute("vertical")) current.vAlign = VAlignCode(xml.attribute("vertical"));
        current.wrap = ToBool(xml.attribute("wrapText"));
        const int rotation = ToInt(xml.attribute("textRotation"));
        // The file counts downward angles on from 90: 135 becomes 90 - 135 = -45, while 45 stays
        // 45. Values above 180, such as 255 for stacked letters, become 0.
        current.rotation = rotation > 90 && rotation <= 180 ? 90 - rotation : (rotation <= 90 ? rotation : 0);
      }
    }
  }
  return result;
}

// ISO 8601 date and time ("2024-03-05T10:30:00") as a serial of the 1900 system.
double IsoToSerial(const QString& text) {
  QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!when.isValid()) when = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
  if (!when.isValid()) {
    const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) throw ReadError();
    return time.msecsSinceStartOfDay() / 86400000.0;
  }
  return QDate(1899, 12, 30).daysTo(when.date()) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

// The sheet's limits in the file format, with rows and columns counted from 1.
constexpr int kMaxRow = 1048576, kMaxCol = 16384;

void ReadCell(XmlCursor& xml, Workbook& book, Sheet& sheet, const std::vector<bool>& dateStyle, int row, int& nextCol,
              QSet<QString>& inlineTexts) {
  int r = row, c = nextCol;
  const QByteArrayView ref = xml.attribute("r");
  if (!ref.isNull() && !ParseCellName(QString::fromLatin1(ref), r, c)) throw ReadError();
  // A reference must name the row the cell stands in: "B7" inside row 6 fails the read. The column
  // test covers cells without a reference, which may have counted past the last column.
  if (r != row || c < 1 || c > kMaxCol) throw ReadError();
  nextCol = c + 1;
  // Copied, because it is compared after the cursor has moved on to the cell's children. The style
  // and the extra attributes are taken here for the same reason.
  const QByteArray type = xml.attribute("t").toByteArray();
  const int style = ToInt(xml.attribute("s"), 0);
  if (style < 0 || style >= static_cast<int>(book.styles.size())) throw ReadError();
  const QByteArray extra = AttributesExcept(xml, {"r", "s", "t"});
  QByteArray value, formula;
  bool hasValue = false, hasInline = false, richInline = false;
  QString inlineText;
  qsizetype inlineStart = 0, inlineEnd = 0;
  if (!xml.emptyElement()) {
    while (xml.next() != XmlCursor::End) {
      if (xml.isEnd("c")) break;
      if (xml.token() != XmlCursor::StartTag) continue;
      if (xml.is("v")) { value = xml.elementText().toUtf8(); hasValue = true; }
      else if (xml.is("f")) formula = xml.elementBytes();
      else if (xml.is("is")) {
        inlineStart = xml.tokenEnd();
        hasInline = true;
        if (xml.emptyElement()) xml.next();
        else inlineText = ReadStringItem(xml, richInline);
        // The cursor is now on the end tag of <is>, so the range from inlineStart holds its
        // content without the enclosing tags, the same form that the shared strings keep.
        inlineEnd = xml.tokenBegin();
      } else xml.skipElement();
    }
  } else {
    xml.next();
  }
  // The text ended inside the cell. Checking before cellRef() keeps a half-read cell out of the
  // sheet.
  if (xml.token() == XmlCursor::End) throw ReadError();
  Cell& cell = sheet.cellRef(r, c);
  cell.style = style;
  // Set before the value is looked at, so a formula without a cached result is kept even when the
  // branches below return early.
  sheet.setFormula(cell, formula);
  if (!extra.isEmpty()) sheet.cellAttributes[{r, c}] = extra;
  if (type == "s") {
    // No value leaves a cell with its style and formula but no content, which is not an error.
    if (!hasValue) return;
    bool ok = false;
    const int index = value.toInt(&ok);
    if (!ok || index < 0 || index >= book.sharedStrings.size()) throw ReadError();
    cell.kind = Cell::Text;
    // The string's characters are shared with the table, not duplicated; the index is recorded so
    // that the cell stays linked to its entry and any runs it has.
    cell.text = book.sharedStrings[index];
    cell.sharedString = index;
  } else if (type == "inlineStr") {
    if (!hasInline) return;
    cell.kind = Cell::Text;
    cell.text = inlineText;
    // Equal texts share their characters, as shared strings do.
    if (auto same = inlineTexts.constFind(inlineText); same != inlineTexts.constEnd()) cell.text = *same;
    else inlineTexts.insert(cell.text);
    // Kept as a shared string of its own, runs and all.
    if (richInline) {
      cell.sharedString = static_cast<int>(book.sharedStrings.size());
      book.richStrings.insert(cell.sharedString, xml.bytes().sliced(inlineStart, inlineEnd - inlineStart).toByteArray());
      book.sharedStrings << inlineText;
    }
  } else if (type == "str") {
    if (hasValue) { cell.kind = Cell::Text; cell.text = DecodeEscapes(QString::fromUtf8(value)); }
  } else if (type == "e") {
    if (hasValue) { cell.kind = Cell::Error; cell.text = QString::fromUtf8(value); }
  } else if (type == "b") {
    if (hasValue) { cell.kind = Cell::Boolean; cell.number = ToBool(value) ? 1 : 0; }
  } else if (type == "d") {
    // Not shifted for the 1904 system: IsoToSerial already counts from 1900.
    if (hasValue && !value.isEmpty()) { cell.kind = Cell::Number; cell.number = IsoToSerial(QString::fromUtf8(value)); }
  } else if (hasValue && !value.trimmed().isEmpty()) {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok) throw ReadError();
    cell.kind = Cell::Number;
    // The model counts dates from 1900, as every caller does.
    cell.number = book.date1904 && dateStyle[style] ? number + kDays1904 : number;
  }
}

// Rows of a <sheetData> (whole, or the rows of one piece of it); `row` is the last one read.
void ReadSheetData(XmlCursor& xml, Workbook& book, Sheet& sheet, const std::vector<bool>& dateStyle, int& row,
                   QSet<QString>& inlineTexts) {
  if (xml.emptyElement()) { xml.next(); return; }
  while (xml.next() != XmlCursor::End) {
    if (xml.isEnd("sheetData")) return;
    if (!xml.isStart("row")) {
      if (xml.token() == XmlCursor::StartTag) xml.skipElement();
      continue;
    }
    // A row without a number follows the last one read: after rows 1 and 3 it is row 4. A number
    // that cannot be read becomes -1 and is refused below.
    const int next = xml.hasAttribute("r") ? ToInt(xml.attribute("r"), -1) : row + 1;
    // Rows must strictly increase, so a repeated or backward row fails the read and no row is
    // filled twice.
    if (next <= row || next > kMaxRow) throw ReadError();
    row = next;
    // A height of -1 means the row has none of its own. Hidden wins over a custom height and is
    // stored as 0; a height without customHeight stays out of the model but remains among the kept
    // attributes.
    RowAttributes attributes{AttributesExcept(xml, {"r", "spans"}), -1};
    if (ToBool(xml.attribute("hidden"))) attributes.height = 0;
    else if (ToBool(xml.attribute("customHeight"))) attributes.height = ToDouble(xml.attribute("ht"), 15);
    if (attributes.height >= 0) sheet.rowHeights[row] = attributes.height;
    if (!attributes.attributes.isEmpty()) sheet.rowAttributes[row] = attributes;
    int nextCol = 1;
    if (xml.emptyElement()) { xml.next(); continue; }
    while (xml.next() != XmlCursor::End) {
      if (xml.isEnd("row")) break;
      if (xml.isStart("c")) ReadCell(xml, book, sheet, dateStyle, row, nextCol, inlineTexts);
      else if (xml.token() == XmlCursor::StartTag) xml.skipElement();
    }
    // The row grew a cell at a time: its spare room would double the model's size.
    if (row <= static_cast<int>(sheet.rows.size())) sheet.rows[row - 1].shrink_to_fit();
  }
  // Reached when the text ends before </sheetData>.
  throw ReadError();
}

void ReadColumns(XmlCursor& xml, Sheet& sheet) {
  if (xml.emptyElement()) { xml.next(); return; }
  while (xml.next() != XmlCursor::End) {
    if (xml.isEnd("cols")) return;
    if (!xml.isStart("col")) {
      if (xml.token() == XmlCursor::StartTag) xml.skipElement();
      continue;
    }
    const int first = ToInt(xml.attribute("min"), 0);
    // A missing max makes a run of one column, and one beyond the sheet is cut to its last column.
    // A missing min reads as 0 and is refused.
    const int last = std::min(ToInt(xml.attribute("max"), first), kMaxCol);
    if (first < 1 || last < first) throw ReadError();
    const bool hidden = ToBool(xml.attribute("hidden"));
    ColumnRun run{first, last, -1, AttributesExcept(xml, {"min", "max"})};
    // A style run over the whole sheet gives no widths of interest.
    if (last - first <= 1024 && (hidden || xml.hasAttribute("width"))) {
      run.pixels = hidden ? 0 : WidthCharsToPixels(ToDouble(xml.attribute("width"), 0));
      for (int c = first; c <= last; ++c) sheet.colWidths[c] = run.pixels;
    }
    sheet.columns.push_back(run);
    xml.skipElement();
  }
  throw ReadError();
}

void ReadViews(const QByteArray& views, Sheet& sheet) {
  XmlCursor xml(views);
  bool first = true;
  while (xml.next() != XmlCursor::End) {
    if (xml.isStart("sheetView")) {
      // A sheet may have several views; the model takes the first, so a later one cannot change
      // its panes.
      if (!first) break;
      first = false;
      sheet.readSelected = ToBool(xml.attribute("tabSelected"));
    } else if (xml.isStart("pane")) {
      const QByteArrayView state = xml.attribute("state");
      if (state == "frozen" || state == "frozenSplit") {
        // The split is the number of frozen columns, and the model holds the first column after
        // them: xSplit 2 gives 3, a missing xSplit gives 1. Rows work alike.
        sheet.freezeCol = static_cast<int>(ToDouble(xml.attribute("xSplit"))) + 1;
        sheet.freezeRow = static_cast<int>(ToDouble(xml.attribute("ySplit"))) + 1;
      }
    }
  }
  // The panes as read are remembered beside the current ones, so that a later change can be told
  // from the file's own state.
  sheet.readFreezeRow = sheet.freezeRow;
  sheet.readFreezeCol = sheet.freezeCol;
}

// The pictures of a drawing part: each anchor holding a picture whose image is inside the
// package, at the anchor's top-left cell, sized by its extent (96 pixels to the inch).
void ReadPictures(const Archive& zip, const QString& drawingPart, Sheet& sheet) {
  // A drawing of shapes only may have no relationships at all.
  const auto imageRels = zip.part(RelationshipsPartOf(drawingPart));
  const auto images = imageRels ? ReadRelationships(*imageRels, FolderOf(drawingPart)) : QHash<QString, Relationship>();
  constexpr double emuPerPixel = 9525;
  const QByteArray bytes = zip.required(drawingPart);
  XmlCursor xml(bytes);
  Picture picture{};
  QString image;
  bool inAnchor = false, inFrom = false, sized = false;
  // An anchor's start tag resets the picture, its children fill it in any order, and its end tag
  // stores it if an image was named. Anchors holding just shapes or charts therefore leave nothing
  // in the model.
  while (xml.next() != XmlCursor::End) {
    const bool anchor = xml.is("oneCellAnchor") || xml.is("twoCellAnchor") || xml.is("absoluteAnchor");
    if (xml.token() == XmlCursor::EndTag) {
      if (xml.is("from")) inFrom = false;
      if (anchor && inAnchor && !image.isEmpty()) {
        // An image id that leads nowhere fails the read; so does one marked external, as
        // ReadRelationships leaves those out.
        if (!images.contains(image)) throw ReadError();
        picture.bytes = zip.required(images.value(image).target);
        picture.type = PictureTypeOf(picture.bytes);
        sheet.pictures.push_back(picture);
      }
      if (anchor) inAnchor = false;
      continue;
    }
    if (xml.token() != XmlCursor::StartTag) continue;
    if (anchor) {
      // Starts at row 1, column 1, where a picture in an absolute anchor stays because that has no
      // <from>.
      picture = Picture{1, 1, 0, 0, {}, 0, {}};
      image.clear();
      inAnchor = true;
      inFrom = sized = false;
    } else if (!inAnchor) {
      continue;
    } else if (xml.is("from")) {
      inFrom = true;
    } else if (inFrom && (xml.is("row") || xml.is("col"))) {
      const bool isRow = xml.is("row");
      bool ok = false;
      const int value = xml.elementText().trimmed().toInt(&ok);
      if (!ok || value < 0 || value >= (isRow ? kMaxRow : kMaxCol)) throw ReadError();
      (isRow ? picture.row : picture.col) = value + 1;
    } else if (xml.is("ext") && !sized && xml.hasAttribute("cx") && xml.hasAttribute("cy")) {
      // The anchor's extent, or the picture's own frame in a two-cell anchor.
      const double cx = ToDouble(xml.attribute("cx")), cy = ToDouble(xml.attribute("cy"));
      // The bound keeps the pixel count within int: 1e12 / 9525 is about 105 million. An ordinary
      // extent of 1905000 gives 200 pixels.
      if (cx < 0 || cy < 0 || cx > 1e12 || cy > 1e12) throw ReadError();
      picture.width = static_cast<int>(std::lround(cx / emuPerPixel));
      picture.height = static_cast<int>(std::lround(cy / emuPerPixel));
      // The first extent wins. Later ones in the same anchor belong to parts inside it and must
      // not resize the picture.
      sized = true;
    } else if (xml.is("cNvPr")) {
      picture.name = xml.attributeText("name");
    } else if (xml.is("blip")) {
      image = xml.attributeText("embed");
    }
  }
}

// Walks the children of <worksheet> until its end tag. `slot` is the place in the schema's order
// to start from, so that the elements after the rows can be read by a separate call. `drawingId`
// is set if a drawing is met and is otherwise left alone.
void ReadSheetElements(XmlCursor& xml, Workbook& book, Sheet& sheet, const std::vector<bool>& dateStyle,
                       QString& drawingId, int slot) {
  while (xml.next() != XmlCursor::End) {
    if (xml.isEnd("worksheet")) return;
    if (xml.token() != XmlCursor::StartTag) continue;
    const int known = WorksheetSlot(xml.name());
    // An element the schema does not name takes the slot of the one before it, which keeps it
    // beside that neighbour. One directly after the rows gets 5, the slot of sheetData.
    if (known >= 0) slot = known;
    if (xml.is("sheetData")) {
      int row = 0;
      QSet<QString> inlineTexts;
      ReadSheetData(xml, book, sheet, dateStyle, row, inlineTexts);
    } else if (xml.is("cols")) {
      ReadColumns(xml, sheet);
    } else if (xml.is("sheetViews")) {
      sheet.views = xml.elementBytes();
      ReadViews(sheet.views, sheet);
    } else if (xml.is("sheetFormatPr")) {
      sheet.formatProperties = xml.elementBytes();
    } else if (xml.is("dimension")) {
      xml.skipElement();  // written anew from the cells
    } else if (xml.is("mergeCells")) {
      while (xml.next() != XmlCursor::End && !xml.isEnd("mergeCells")) {
        if (!xml.isStart("mergeCell")) continue;
        const QStringList ends = xml.attributeText("ref").split(':');
        Sheet::Range range{};
        // Both corners are needed: "A1:B2" is accepted, while "A1" alone fails the read.
        if (ends.size() != 2 || !ParseCellName(ends[0], range.row1, range.col1) || !ParseCellName(ends[1], range.row2, range.col2))
          throw ReadError();
        sheet.merges.push_back(range);
      }
    } else if (xml.is("dataValidations")) {
      while (xml.next() != XmlCursor::End && !xml.isEnd("dataValidations"))
        if (xml.isStart("dataValidation")) sheet.keptValidations.push_back(xml.elementBytes());
    } else {
      // The drawing element is kept like the others; just its id is taken out, to find the
      // pictures afterwards.
      if (xml.is("drawing")) drawingId = xml.attributeText("id");
      sheet.kept.push_back({slot, xml.elementBytes()});
    }
    // Catches text that ran out inside one of the inner loops above, which stop at the end without
    // raising an error.
    if (xml.token() == XmlCursor::End) break;
  }
  throw ReadError();
}

// Reads a whole sheet part: the model's elements into the model, the others kept.
void ReadSheet(const QByteArray& bytes, Workbook& book, Sheet& sheet, const std::vector<bool>& dateStyle, QString& drawingId) {
  XmlCursor xml(bytes);
  while (xml.next() == XmlCursor::Text) {
  }
  if (xml.token() != XmlCursor::StartTag) throw ReadError();
  if (!xml.is("worksheet")) {
    // A chart sheet or a dialog sheet: nothing of it is the model's.
    sheet.rawPart = bytes;
    return;
  }
  // The whole opening tag is kept, as it declares the namespace prefixes that the kept elements
  // use.
  sheet.rootTag = bytes.sliced(xml.tokenBegin(), xml.tokenEnd() - xml.tokenBegin());
  // The root tag is stored in its open form: "<worksheet/>" loses its last two characters and
  // becomes "<worksheet>", so content and a closing tag can follow it.
  if (xml.emptyElement()) { sheet.rootTag.chop(2); sheet.rootTag += '>'; return; }
  ReadSheetElements(xml, book, sheet, dateStyle, drawingId, 0);
}

// Tells a whole tag name from the start of a longer one: in "<rowBreaks" the character after "row"
// is "B", so it is not taken for a row.
bool IsNameEnd(char c) { return c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\r' || c == '\n'; }

// Where a tag of that local name starts ("<row", "<x:row"; "</row" with `end`) at or after
// `from` (at or before it, searching back); -1 when there is none.
qsizetype FindTag(const QByteArray& bytes, const char* localName, qsizetype from, bool end, bool back) {
  const QByteArray name(localName);
  for (qsizetype at = back ? bytes.lastIndexOf(name, from) : bytes.indexOf(name, from); at > 0;
       at = back ? bytes.lastIndexOf(name, at - 1) : bytes.indexOf(name, at + 1)) {
    // A name touching the end of the buffer is passed over, since the next piece may lengthen it.
    if (at + name.size() >= bytes.size() || !IsNameEnd(bytes[at + name.size()])) continue;
    qsizetype lt = at - 1;
    if (bytes[lt] == ':') {  // a prefix
      while (lt > 0 && bytes[lt] != '<' && bytes[lt] != '/' && !IsNameEnd(bytes[lt])) --lt;
    }
    if (end) {
      // For a closing tag the result is the place of its "<", one before the slash, so the bytes
      // up to it are pure content.
      if (lt >= 1 && bytes[lt] == '/' && bytes[lt - 1] == '<') return lt - 1;
    } else if (bytes[lt] == '<') {
      return lt;
    }
    if (back && at == 0) break;
  }
  return -1;
}

// Reads a sheet part as it is inflated, so that a large sheet's XML is never whole in memory:
// the elements before its data, the rows a piece at a time, then the elements after it.
void ReadSheetPart(const Archive& zip, const QString& part, Workbook& book, Sheet& sheet,
                   const std::vector<bool>& dateStyle, QString& drawingId) {
  auto reader = zip.reader(part);
  QByteArray buffer;
  bool more = true;
  qsizetype dataTag = -1, dataTagEnd = -1;
  while (more) {
    // The search runs again over the whole buffer after each piece, so a tag split between two
    // pieces is still found.
    more = reader.more(buffer);
    dataTag = FindTag(buffer, "sheetData", 0, false, false);
    dataTagEnd = dataTag >= 0 ? buffer.indexOf('>', dataTag) : -1;
    if (dataTagEnd >= 0) break;
  }
  // Covers a sheet without rows, "<sheetData/>", and a part with no sheetData at all, such as a
  // chart sheet.
  if (dataTagEnd < 0 || buffer[dataTagEnd - 1] == '/') {
    // No rows to take in pieces: the part whole.
    while (more) more = reader.more(buffer);
    ReadSheet(buffer, book, sheet, dateStyle, drawingId);
    return;
  }
  ++dataTagEnd;
  qsizetype nameEnd = dataTag + 1;
  while (nameEnd < buffer.size() && !IsNameEnd(buffer[nameEnd])) ++nameEnd;
  // Taken with its prefix, as in "x:sheetData", so the tags built around each piece match the
  // file's own.
  const QByteArray dataName = buffer.mid(dataTag + 1, nameEnd - dataTag - 1);
  // The elements before the data, read as a sheet whose data is empty.
  {
    QByteArray head = buffer.left(dataTagEnd);
    const QByteArray close = "</" + dataName + ">";
    XmlCursor probe(head);
    while (probe.next() == XmlCursor::Text) {
    }
    if (probe.token() != XmlCursor::StartTag || !probe.is("worksheet") || probe.emptyElement()) throw ReadError();
    // The head stops right after the opening data tag; closing the data and the root makes a
    // complete document. With "<worksheet><sheetData>" read so far, "</sheetData></worksheet>" is
    // added.
    head += close + "</" + probe.qualifiedName().toByteArray() + ">";
    // Also sets sheet.rootTag, which the tail further down depends on, so this has to come first.
    ReadSheet(head, book, sheet, dateStyle, drawingId);
  }
  // The rows, a piece ending where a row starts at a time.
  int row = 0;
  QSet<QString> inlineTexts;
  auto readRows = [&](qsizetype from, qsizetype to) {
    // Each piece is wrapped in its own data element because ReadSheetData runs until that end tag.
    // It may hold whole rows only, as a cut row would be malformed.
    const QByteArray piece = "<" + dataName + ">" + buffer.mid(from, to - from) + "</" + dataName + ">";
    XmlCursor xml(piece);
    xml.next();
    ReadSheetData(xml, book, sheet, dateStyle, row, inlineTexts);
  };
  qsizetype at = dataTagEnd;
  for (;;) {
    // The end of the data is looked for first: once it is in the buffer, all remaining rows are
    // complete and go in one piece.
    const qsizetype end = FindTag(buffer, "sheetData", at, true, false);
    if (end >= 0) {
      readRows(at, end);
      at = buffer.indexOf('>', end);
      if (at < 0) throw ReadError();
      ++at;
      break;
    }
    // The last row start in the buffer marks where completed rows end. With row 1 whole and row 2
    // partly there, row 1 is read and the bytes from "<row" of row 2 stay for the next round. A
    // row longer than a piece just lets the buffer grow until the next one starts.
    const qsizetype cut = FindTag(buffer, "row", buffer.size() - 1, false, true);
    if (cut > at) {
      readRows(at, cut);
      buffer.remove(0, cut);
      at = 0;
    }
    // The part is used up and the data was not closed.
    if (!more) throw ReadError();
    more = reader.more(buffer);
  }
  // The elements after it, read on from the schema's place of the data.
  while (more) more = reader.more(buffer);
  // The file's own root tag goes in front so that the rest, which ends with the root's closing
  // tag, is a complete document with its prefixes declared.
  const QByteArray tail = sheet.rootTag + buffer.mid(at);
  buffer.clear();
  XmlCursor xml(tail);
  xml.next();
  ReadSheetElements(xml, book, sheet, dateStyle, drawingId, WorksheetSlot("sheetData"));
}

// Order matters here: shared strings and styles are read before any sheet, because cells are
// checked against both while they are read. Whatever is not listed in `rebuilt` by the end is kept
// as bytes.
void ReadPackage(const Archive& zip, Workbook& book) {
  book.contentTypes = zip.required(QStringLiteral("[Content_Types].xml"));
  // Parts that the save edits must be well-formed now, not found broken then.
  for (XmlCursor types(book.contentTypes); types.next() != XmlCursor::End;) {
  }
  const auto rootRels = ReadRelationships(zip.required(QStringLiteral("_rels/.rels")), QString());
  // The usual place, used when the root relationships name no office document.
  book.workbookPart = QStringLiteral("xl/workbook.xml");
  for (const Relationship& r : rootRels)
    if (r.type == QLatin1String("officeDocument")) book.workbookPart = r.target;
  const QString folder = FolderOf(book.workbookPart);
  const QString relsPart = RelationshipsPartOf(book.workbookPart);
  book.workbookRelationships = zip.required(relsPart);
  const auto rels = ReadRelationships(book.workbookRelationships, folder);
  // Parts the model holds in some other form. Leaving a handled part out of this set would keep it
  // a second time in book.parts.
  QSet<QString> rebuilt{QStringLiteral("[Content_Types].xml"), book.workbookPart, relsPart};
  for (const Relationship& r : rels) {
    if (r.type == QLatin1String("sharedStrings")) {
      book.sharedStringsPart = r.target;
      ReadSharedStrings(zip.required(r.target), book);
      rebuilt << r.target;
    } else if (r.type == QLatin1String("styles")) {
      book.stylesPart = r.target;
      book.setFileStyles(ReadStyles(zip.required(r.target), book.fileStyles));
      rebuilt << r.target;
    }
  }
  // Worked out once per style, so that reading a cell needs a lookup instead of parsing its number
  // format again.
  std::vector<bool> dateStyle;
  for (const CellStyle& style : book.styles) dateStyle.push_back(FormatShowsDate(style.numberFormat));

  book.workbookXml = zip.required(book.workbookPart);
  XmlCursor xml(book.workbookXml);
  bool firstView = true;
  book.sheets.clear();
  while (xml.next() != XmlCursor::End) {
    if (xml.token() != XmlCursor::StartTag) continue;
    // Extensions hold elements of the same local names (Excel's x14:workbookPr, without a
    // date system), which are not the workbook's own.
    if (xml.is("extLst")) {
      xml.skipElement();
      continue;
    }
    // Has to be known before the first sheet is read, since date cells are shifted as they come.
    // In the schema's order workbookPr stands before the sheets.
    if (xml.is("workbookPr")) book.date1904 = ToBool(xml.attribute("date1904"));
    if (xml.is("workbookView") && firstView) {
      book.readActive = ToInt(xml.attribute("activeTab"));
      firstView = false;
    }
    if (!xml.is("sheet")) continue;
    Sheet sheet;
    // Id and name are taken before elementBytes(), which moves the cursor past the element.
    sheet.relationshipId = xml.attributeText("id");
    sheet.name = xml.attributeText("name");
    sheet.bookEntry = xml.elementBytes();
    if (!rels.contains(sheet.relationshipId)) throw ReadError();
    sheet.part = rels.value(sheet.relationshipId).target;
    rebuilt << sheet.part;
    QString drawingId;
    ReadSheetPart(zip, sheet.part, book, sheet, dateStyle, drawingId);
    sheet.formulaText.squeeze();
    const QString sheetRels = RelationshipsPartOf(sheet.part);
    if (const auto relationships = zip.part(sheetRels)) {
      sheet.relationships = *relationships;
      // Parsed just for the check it makes; the result is dropped.
      ReadRelationships(sheet.relationships, FolderOf(sheet.part));
      rebuilt << sheetRels;
    }
    if (!drawingId.isEmpty()) {
      const auto targets = ReadRelationships(sheet.relationships, FolderOf(sheet.part));
      if (!targets.contains(drawingId)) throw ReadError();
      sheet.drawingPart = targets.value(drawingId).target;
      // The drawing and its images are not added to `rebuilt`, so their bytes are also kept among
      // the other parts.
      ReadPictures(zip, sheet.drawingPart, sheet);
      sheet.picturesRead = static_cast<int>(sheet.pictures.size());
    }
    book.sheets.push_back(std::move(sheet));
  }
  if (book.sheets.empty()) throw ReadError();
  // With three sheets an activeTab of 7 becomes 2 and a negative one 0. An empty book was refused
  // above, so the upper bound is at least 0.
  book.readActive = std::clamp(book.readActive, 0, static_cast<int>(book.sheets.size()) - 1);
  book.active = book.readActive;
  // The selected mark stays on the active sheet alone; other sheets that were selected along with
  // it lose theirs.
  for (Sheet& sheet : book.sheets) sheet.readSelected = sheet.readSelected && &sheet == &book.sheets[book.active];
  for (const QString& name : zip.names()) {
    if (rebuilt.contains(name)) continue;
    book.parts.push_back({name, zip.required(name)});
  }
}

// Takes over `zip`, null included, and closes it on every path. The package is read into a fresh
// workbook that replaces `book` at the end, so a failure halfway leaves the caller's workbook as
// it was.
bool ReadFrom(zip_t* zip, Workbook& book) {
  Archive archive(zip);
  if (!archive.valid()) return false;
  Workbook read;
  try {
    ReadPackage(archive, read);
  } catch (const ReadError&) {
    return false;
  }
  book = std::move(read);
  return true;
}

}  // namespace

int WorksheetSlot(QByteArrayView name) {
  // The worksheet's elements in the schema's order.
  static const char* const order[] = {
      "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
      "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
      "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
      "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
      "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
      "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls", "webPublishItems",
      "tableParts", "extLst"};
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
    if (name == order[i]) return i;
  return -1;
}

// From "xl/worksheets/", the target "../drawings/drawing1.xml" gives "xl/drawings/drawing1.xml";
// "/xl/styles.xml" is taken from the package's root. Steps above the root are ignored, and the
// result has no leading slash, as the zip's entry names require.
QString ResolveTarget(const QString& folder, const QString& target) {
  QString path = target.startsWith('/') ? target.mid(1) : folder + target;
  // "../" steps out of the folder.
  QStringList parts;
  for (const QString& piece : path.split('/')) {
    if (piece == QLatin1String("..")) { if (!parts.isEmpty()) parts.removeLast(); }
    else if (piece != QLatin1String(".") && !piece.isEmpty()) parts << piece;
  }
  return parts.join('/');
}

// A part at the root has no slash: -1 + 1 = 0 characters are taken, which gives an empty folder.
QString FolderOf(const QString& part) { return part.left(part.lastIndexOf('/') + 1); }

QString RelationshipsPartOf(const QString& part) {
  const QString folder = FolderOf(part);
  return folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
}

// Letters count in base 26 with A as 1, so "AB3" is column 1 * 26 + 2 = 28, row 3. `row` and `col`
// are written only on success.
bool ParseCellName(QStringView name, int& row, int& col) {
  qsizetype i = 0;
  if (i < name.size() && name[i] == '$') ++i;
  long long c = 0;
  const qsizetype letters = i;
  while (i < name.size() && name[i].isLetter() && name[i].unicode() < 128) {
    c = c * 26 + (name[i].toUpper().unicode() - 'A' + 1);
    // Tested at each letter, so a long run of letters stops here before the number can overflow.
    // The last column allowed is XFD.
    if (c > 16384) return false;
    ++i;
  }
  if (i == letters) return false;
  if (i < name.size() && name[i] == '$') ++i;
  bool ok = false;
  const int r = name.mid(i).toInt(&ok);
  if (!ok || r < 1 || r > 1048576) return false;
  row = r;
  col = static_cast<int>(c);
  return true;
}

// Swaps red and blue and drops the alpha: "FF112233" gives 0x112233 and then 0x00332211. Six
// digits without alpha are accepted too; other lengths, empty text included, give `fallback`.
int32_t ArgbToColor(QStringView argb, int32_t fallback) {
  if (argb.size() != 8 && argb.size() != 6) return fallback;
  bool ok = false;
  const uint32_t value = argb.right(6).toUInt(&ok, 16);
  if (!ok) return fallback;
  return static_cast<int32_t>(((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF));
}

bool ReadXlsx(const QString& fileName, Workbook& book) {
  int error = 0;
  // A file that cannot be opened gives a null handle, which ReadFrom answers with false.
  return ReadFrom(zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error), book);
}

bool ReadXlsxBytes(const QByteArray& bytes, Workbook& book) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves ownership of the buffer with the caller. Nothing is copied, so `bytes` has to
  // last until reading is done, which it does as ReadFrom finishes before this returns.
  zip_source_t* source = zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error);
  if (!source) return false;
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  // An opened archive owns its source and frees it when closed; after a failed open it is still
  // ours to free.
  if (!zip) zip_source_free(source);
  zip_error_fini(&error);
  return ReadFrom(zip, book);
}

}  // namespace gridport
