// Writing .xlsx: the parts every reader needs (content types, relationships, workbook,
// styles, shared strings, one part per sheet) and the drawing parts of pictures.
#include "gp_xlsx.h"

#include "gridport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cmath>
#include <memory>

namespace gridport {

namespace {

constexpr char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char kPkgRel[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char kDocRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

const char* BorderStyleName(int code) {
  static const char* names[] = {nullptr, "thin", "medium", "dashed", "dotted", "thick", "double",
                                "hair", "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot",
                                "mediumDashDotDot", "slantDashDot"};
  return code > 0 && code < 14 ? names[code] : nullptr;
}

const char* HAlignName(int code) {
  static const char* names[] = {nullptr, "left", "center", "right", "fill", "justify",
                                "centerContinuous", "distributed"};
  return code > 0 && code < 8 ? names[code] : nullptr;
}

const char* VAlignName(int code) {
  static const char* names[] = {"top", "center", nullptr, "justify", "distributed"};
  return code >= 0 && code < 5 ? names[code] : nullptr;
}

QString ColumnName(int col) {
  QString name;
  for (int c = col; c > 0; c = (c - 1) / 26) name.prepend(QChar('A' + (c - 1) % 26));
  return name;
}

// The parts of a package, kept until the zip is closed (libzip reads them then).
class Package {
 public:
  void add(const char* name, QByteArray bytes) { parts_.push_back({name, std::move(bytes)}); }
  bool write(const QString& fileName) const;
  // The zip's bytes; empty when it cannot be made.
  QByteArray bytes() const;

 private:
  bool addTo(zip_t* zip) const;  // false (the zip discarded) when a part cannot be added

  struct Part { QByteArray name, bytes; };
  std::vector<Part> parts_;
};

bool Package::write(const QString& fileName) const {
  // libzip itself writes into a temporary file beside the target and renames it over the
  // target at zip_close, so a failure leaves the old file whole.
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip || !addTo(zip)) return false;
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    return false;
  }
  return true;
}

QByteArray Package::bytes() const {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  zip_error_fini(&error);
  if (!zip) {
    if (buffer) zip_source_free(buffer);
    return {};
  }
  zip_source_keep(buffer);  // the written archive outlives the zip that writes it
  QByteArray result;
  if (addTo(zip)) {
    if (zip_close(zip) == 0) {
      zip_stat_t stat;
      if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0) {
        result.resize(static_cast<qsizetype>(stat.size));
        if (zip_source_read(buffer, result.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) result.clear();
        zip_source_close(buffer);
      }
    } else {
      zip_discard(zip);
    }
  }
  zip_source_free(buffer);
  return result;
}

bool Package::addTo(zip_t* zip) const {
  for (const Part& part : parts_) {
    zip_source_t* source = zip_source_buffer(zip, part.bytes.constData(), part.bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(zip, part.name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      zip_discard(zip);
      return false;
    }
    // zlib's usual level, as other writers of these files use: libzip's own default packs
    // harder at several times the cost, for a few per cent of size.
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  return true;
}

class XmlPart {
 public:
  XmlPart() : xml_(&bytes_) { xml_.writeStartDocument(QStringLiteral("1.0"), true); }
  QXmlStreamWriter& operator*() { return xml_; }
  QXmlStreamWriter* operator->() { return &xml_; }
  QByteArray take() { xml_.writeEndDocument(); return std::move(bytes_); }

 private:
  QByteArray bytes_;
  QXmlStreamWriter xml_;
};

struct StyleTables {
  std::vector<int> fontOf, fillOf, borderOf, formatOf;  // per workbook style
  QByteArray xml;
};

QString Number(double value) { return QString::number(value, 'g', 17); }

StyleTables WriteStyles(const Workbook& book) {
  StyleTables t;
  QHash<QString, int> fonts, fills, borders, formats;
  QStringList fontXml, fillXml, borderXml;
  std::vector<std::pair<int, QString>> customFormats;
  fillXml << QStringLiteral("<fill><patternFill patternType=\"none\"/></fill>")
          << QStringLiteral("<fill><patternFill patternType=\"gray125\"/></fill>");
  auto intern = [](QHash<QString, int>& table, QStringList& list, const QString& xml) {
    auto it = table.constFind(xml);
    if (it != table.constEnd()) return it.value();
    const int id = static_cast<int>(list.size());
    table.insert(xml, id);
    list << xml;
    return id;
  };
  for (const CellStyle& s : book.styles) {
    QString font = QStringLiteral("<font>");
    if (s.bold) font += QStringLiteral("<b/>");
    if (s.italic) font += QStringLiteral("<i/>");
    if (s.strikeOut) font += QStringLiteral("<strike/>");
    if (s.underline) font += QStringLiteral("<u/>");
    font += QStringLiteral("<sz val=\"%1\"/><color rgb=\"%2\"/><name val=\"%3\"/></font>")
                .arg(Number(s.fontSize), ColorToArgb(s.fontColor), s.fontName.toHtmlEscaped());
    t.fontOf.push_back(intern(fonts, fontXml, font));

    if (s.fillColor < 0) {
      t.fillOf.push_back(0);
    } else {
      const QString fill = QStringLiteral("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"%1\"/><bgColor indexed=\"64\"/></patternFill></fill>")
                               .arg(ColorToArgb(s.fillColor));
      t.fillOf.push_back(intern(fills, fillXml, fill));
    }

    QString border = QStringLiteral("<border>");
    static const char* sides[] = {"left", "right", "top", "bottom"};
    static const int sideIndex[] = {0, 2, 1, 3};  // the file's order of the sides
    for (int k = 0; k < 4; ++k) {
      const int i = sideIndex[k];
      if (const char* style = BorderStyleName(s.borderStyle[i]))
        border += QStringLiteral("<%1 style=\"%2\"><color rgb=\"%3\"/></%1>")
                      .arg(QLatin1String(sides[k]), QLatin1String(style), ColorToArgb(s.borderColor[i]));
      else
        border += QStringLiteral("<%1/>").arg(QLatin1String(sides[k]));
    }
    border += QStringLiteral("<diagonal/></border>");
    t.borderOf.push_back(intern(borders, borderXml, border));

    if (s.numberFormat.isEmpty() || s.numberFormat == QLatin1String("General")) {
      t.formatOf.push_back(0);
    } else if (s.numberFormat == QLatin1String("@")) {
      t.formatOf.push_back(49);
    } else {
      auto it = formats.constFind(s.numberFormat);
      if (it == formats.constEnd()) {
        it = formats.insert(s.numberFormat, 164 + static_cast<int>(customFormats.size()));
        customFormats.push_back({it.value(), s.numberFormat});
      }
      t.formatOf.push_back(it.value());
    }
  }

  QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                     "<styleSheet xmlns=\"" + QByteArray(kMain) + "\">";
  if (!customFormats.empty()) {
    bytes += "<numFmts count=\"" + QByteArray::number(static_cast<qsizetype>(customFormats.size())) + "\">";
    for (const auto& [id, code] : customFormats)
      bytes += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(id).arg(code.toHtmlEscaped()).toUtf8();
    bytes += "</numFmts>";
  }
  // The fragments are complete elements: they go in as they are.
  auto list = [](const char* name, const QStringList& items) {
    return QStringLiteral("<%1 count=\"%2\">%3</%1>")
        .arg(QLatin1String(name)).arg(items.size()).arg(items.join(QString())).toUtf8();
  };
  QByteArray tail = list("fonts", fontXml) + list("fills", fillXml) + list("borders", borderXml) +
                    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
  tail += "<cellXfs count=\"" + QByteArray::number(static_cast<qsizetype>(book.styles.size())) + "\">";
  for (size_t i = 0; i < book.styles.size(); ++i) {
    const CellStyle& s = book.styles[i];
    QString xf = QStringLiteral("<xf numFmtId=\"%1\" fontId=\"%2\" fillId=\"%3\" borderId=\"%4\" xfId=\"0\"")
                     .arg(t.formatOf[i]).arg(t.fontOf[i]).arg(t.fillOf[i]).arg(t.borderOf[i]);
    if (i > 0) xf += QStringLiteral(" applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\"");
    const char* h = HAlignName(s.hAlign);
    const char* v = VAlignName(s.vAlign);
    const bool vDefault = s.vAlign == 2;
    if (h || !vDefault || s.wrap || s.rotation != 0) {
      xf += QStringLiteral("><alignment");
      if (h) xf += QStringLiteral(" horizontal=\"%1\"").arg(QLatin1String(h));
      if (!vDefault && v) xf += QStringLiteral(" vertical=\"%1\"").arg(QLatin1String(v));
      if (s.wrap) xf += QStringLiteral(" wrapText=\"1\"");
      if (s.rotation > 0) xf += QStringLiteral(" textRotation=\"%1\"").arg(std::min(s.rotation, 90));
      if (s.rotation < 0) xf += QStringLiteral(" textRotation=\"%1\"").arg(90 - std::max(s.rotation, -90));
      xf += QStringLiteral("/></xf>");
    } else {
      xf += QStringLiteral("/>");
    }
    tail += xf.toUtf8();
  }
  tail += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
  t.xml = bytes + tail;
  return t;
}

// Text for XML content and attribute values.
void AppendEscaped(QByteArray& out, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  for (const char ch : utf8) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      default:
        // Characters XML 1.0 cannot hold are left out.
        if (static_cast<unsigned char>(ch) >= 0x20 || ch < 0) out += ch;
    }
  }
}

void AppendCellName(QByteArray& out, int row, int col) {
  char letters[4];
  int n = 0;
  for (int c = col; c > 0 && n < 4; c = (c - 1) / 26) letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  while (n > 0) out += letters[--n];
  out += QByteArray::number(row);
}

// The sheet part is built by hand: it holds nearly all of a large workbook, and a stream
// writer's per-call cost is several times that of the compression behind it.
QByteArray WriteSheet(const Workbook& book, const Sheet& sheet, bool selected,
                      QHash<QString, int>& strings, QStringList& stringList, int drawingId) {
  QByteArray out;
  out.reserve(64 * 1024);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
  out += kMain;
  out += "\" xmlns:r=\"";
  out += kRel;
  out += "\"><sheetViews><sheetView";
  if (selected) out += " tabSelected=\"1\"";
  out += " workbookViewId=\"0\"";
  if (sheet.freezeRow > 1 || sheet.freezeCol > 1) {
    out += "><pane";
    if (sheet.freezeCol > 1) out += " xSplit=\"" + QByteArray::number(sheet.freezeCol - 1) + '"';
    if (sheet.freezeRow > 1) out += " ySplit=\"" + QByteArray::number(sheet.freezeRow - 1) + '"';
    out += " topLeftCell=\"";
    AppendCellName(out, std::max(1, sheet.freezeRow), std::max(1, sheet.freezeCol));
    out += "\" activePane=\"";
    out += sheet.freezeRow > 1 && sheet.freezeCol > 1 ? "bottomRight" : sheet.freezeRow > 1 ? "bottomLeft" : "topRight";
    out += "\" state=\"frozen\"/></sheetView>";
  } else {
    out += "/>";
  }
  out += "</sheetViews><sheetFormatPr baseColWidth=\"8\" defaultColWidth=\"" +
         Number(WidthPixelsToChars(book.defaultColWidth)).toUtf8() + "\" defaultRowHeight=\"15\"/>";

  if (!sheet.colWidths.empty()) {
    out += "<cols>";
    for (const auto& [col, pixels] : sheet.colWidths) {
      out += "<col min=\"" + QByteArray::number(col) + "\" max=\"" + QByteArray::number(col) + "\" width=\"" +
             Number(WidthPixelsToChars(pixels)).toUtf8() + '"';
      if (pixels == 0) out += " hidden=\"1\"";
      out += " customWidth=\"1\"/>";
    }
    out += "</cols>";
  }

  out += "<sheetData>";
  const int rowTotal = std::max<int>(static_cast<int>(sheet.rows.size()),
                                     sheet.rowHeights.empty() ? 0 : sheet.rowHeights.rbegin()->first);
  for (int r = 1; r <= rowTotal; ++r) {
    const auto height = sheet.rowHeights.find(r);
    const bool hasCells = r <= static_cast<int>(sheet.rows.size()) && !sheet.rows[r - 1].empty();
    if (!hasCells && height == sheet.rowHeights.end()) continue;
    out += "<row r=\"" + QByteArray::number(r) + '"';
    if (height != sheet.rowHeights.end()) {
      out += " ht=\"" + Number(height->second).toUtf8() + '"';
      if (height->second == 0) out += " hidden=\"1\"";
      out += " customHeight=\"1\"";
    }
    out += '>';
    if (hasCells) {
      const auto& cells = sheet.rows[r - 1];
      for (int c = 1; c <= static_cast<int>(cells.size()); ++c) {
        const Cell& cell = cells[c - 1];
        if (cell.kind == Cell::Empty && cell.style == 0) continue;
        out += "<c r=\"";
        AppendCellName(out, r, c);
        out += '"';
        if (cell.style != 0) out += " s=\"" + QByteArray::number(cell.style) + '"';
        if (cell.kind == Cell::Text) {
          auto it = strings.constFind(cell.text);
          if (it == strings.constEnd()) {
            it = strings.insert(cell.text, static_cast<int>(stringList.size()));
            stringList << cell.text;
          }
          out += " t=\"s\"><v>" + QByteArray::number(it.value()) + "</v></c>";
        } else if (cell.kind == Cell::Number) {
          out += "><v>" + Number(cell.number).toUtf8() + "</v></c>";
        } else if (cell.kind == Cell::Boolean) {
          out += cell.number != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
        } else if (cell.kind == Cell::Error) {
          out += " t=\"e\"><v>" + cell.text.toHtmlEscaped().toUtf8() + "</v></c>";
        } else {
          out += "/>";
        }
      }
    }
    out += "</row>";
  }
  out += "</sheetData>";

  if (!sheet.merges.empty()) {
    out += "<mergeCells count=\"" + QByteArray::number(static_cast<qsizetype>(sheet.merges.size())) + "\">";
    for (const auto& m : sheet.merges) {
      out += "<mergeCell ref=\"";
      AppendCellName(out, m.row1, m.col1);
      out += ':';
      AppendCellName(out, m.row2, m.col2);
      out += "\"/>";
    }
    out += "</mergeCells>";
  }
  if (!sheet.validations.empty()) {
    out += "<dataValidations count=\"" + QByteArray::number(static_cast<qsizetype>(sheet.validations.size())) + "\">";
    for (const ListValidation& v : sheet.validations) {
      out += "<dataValidation type=\"list\" allowBlank=\"1\" showInputMessage=\"0\" showErrorMessage=\"0\" sqref=\"";
      AppendCellName(out, v.row, v.col);
      out += "\"><formula1>";
      QStringList quoted;
      for (QString item : v.items) quoted << item.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      AppendEscaped(out, '"' + quoted.join(QLatin1Char(',')) + '"');
      out += "</formula1></dataValidation>";
    }
    out += "</dataValidations>";
  }
  if (drawingId > 0) out += "<drawing r:id=\"rId1\"/>";
  out += "</worksheet>";
  return out;
}

QByteArray Relationships(const std::vector<std::pair<QString, QString>>& typeAndTarget) {
  XmlPart xml;
  xml->writeStartElement(QStringLiteral("Relationships"));
  xml->writeDefaultNamespace(QLatin1String(kPkgRel));
  int id = 1;
  for (const auto& [type, target] : typeAndTarget) {
    xml->writeEmptyElement(QStringLiteral("Relationship"));
    xml->writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id++));
    xml->writeAttribute(QStringLiteral("Type"), type.startsWith(QLatin1String("http")) ? type : QLatin1String(kDocRel) + type);
    xml->writeAttribute(QStringLiteral("Target"), target);
  }
  xml->writeEndElement();
  return xml.take();
}

const char* PictureExtension(int type) {
  switch (type) {
    case XLS_IMG_EMF: return "emf";
    case XLS_IMG_WMF: return "wmf";
    case XLS_IMG_JPEG: return "jpeg";
    case XLS_IMG_BMP: return "bmp";
    case XLS_IMG_TIFF: return "tiff";
    case XLS_IMG_GIF: return "gif";
    case XLS_IMG_SVG: return "svg";
    default: return "png";
  }
}

// One drawing part per sheet with pictures, each anchored at its top-left cell.
QByteArray WriteDrawing(const Sheet& sheet, int firstImage) {
  XmlPart xml;
  const QString xdr = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing");
  const QString a = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
  xml->writeNamespace(xdr, QStringLiteral("xdr"));
  xml->writeNamespace(a, QStringLiteral("a"));
  xml->writeNamespace(QLatin1String(kRel), QStringLiteral("r"));
  xml->writeStartElement(xdr, QStringLiteral("wsDr"));
  constexpr long long emuPerPixel = 9525;
  for (size_t i = 0; i < sheet.pictures.size(); ++i) {
    const Picture& p = sheet.pictures[i];
    xml->writeStartElement(xdr, QStringLiteral("oneCellAnchor"));
    xml->writeStartElement(xdr, QStringLiteral("from"));
    xml->writeTextElement(xdr, QStringLiteral("col"), QString::number(p.col - 1));
    xml->writeTextElement(xdr, QStringLiteral("colOff"), QStringLiteral("0"));
    xml->writeTextElement(xdr, QStringLiteral("row"), QString::number(p.row - 1));
    xml->writeTextElement(xdr, QStringLiteral("rowOff"), QStringLiteral("0"));
    xml->writeEndElement();
    xml->writeEmptyElement(xdr, QStringLiteral("ext"));
    xml->writeAttribute(QStringLiteral("cx"), QString::number(p.width * emuPerPixel));
    xml->writeAttribute(QStringLiteral("cy"), QString::number(p.height * emuPerPixel));
    xml->writeStartElement(xdr, QStringLiteral("pic"));
    xml->writeStartElement(xdr, QStringLiteral("nvPicPr"));
    xml->writeEmptyElement(xdr, QStringLiteral("cNvPr"));
    xml->writeAttribute(QStringLiteral("id"), QString::number(i + 2));
    xml->writeAttribute(QStringLiteral("name"), p.name.isEmpty() ? QStringLiteral("Picture %1").arg(i + 1) : p.name);
    xml->writeEmptyElement(xdr, QStringLiteral("cNvPicPr"));
    xml->writeEndElement();
    xml->writeStartElement(xdr, QStringLiteral("blipFill"));
    xml->writeEmptyElement(a, QStringLiteral("blip"));
    xml->writeAttribute(QLatin1String(kRel), QStringLiteral("embed"), QStringLiteral("rId%1").arg(i + 1));
    xml->writeStartElement(a, QStringLiteral("stretch"));
    xml->writeEmptyElement(a, QStringLiteral("fillRect"));
    xml->writeEndElement();
    xml->writeEndElement();
    xml->writeStartElement(xdr, QStringLiteral("spPr"));
    xml->writeStartElement(a, QStringLiteral("prstGeom"));
    xml->writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    xml->writeEndElement();
    xml->writeEndElement();
    xml->writeEndElement();  // pic
    xml->writeEmptyElement(xdr, QStringLiteral("clientData"));
    xml->writeEndElement();  // anchor
  }
  xml->writeEndElement();
  Q_UNUSED(firstImage);
  return xml.take();
}

}  // namespace

QString CellName(int row, int col) { return ColumnName(col) + QString::number(row); }

QString ColorToArgb(int32_t color) {
  const auto c = static_cast<uint32_t>(color);
  return QStringLiteral("FF%1%2%3")
      .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

namespace {

Package PackageOf(const Workbook& book) {
  Package package;
  QHash<QString, int> strings;
  size_t cellCount = 0;
  for (const Sheet& sheet : book.sheets)
    for (const auto& cells : sheet.rows) cellCount += cells.size();
  strings.reserve(static_cast<qsizetype>(std::min<size_t>(cellCount, 1u << 22)));
  QStringList stringList;
  QByteArray types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"png\" ContentType=\"image/png\"/>"
      "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
      "<Default Extension=\"gif\" ContentType=\"image/gif\"/>"
      "<Default Extension=\"bmp\" ContentType=\"image/bmp\"/>"
      "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"
      "<Default Extension=\"wmf\" ContentType=\"image/x-wmf\"/>"
      "<Default Extension=\"tiff\" ContentType=\"image/tiff\"/>"
      "<Default Extension=\"svg\" ContentType=\"image/svg+xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";

  std::vector<std::pair<QString, QString>> bookRels;
  int drawings = 0, images = 0;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const Sheet& sheet = book.sheets[i];
    const QString name = QStringLiteral("sheet%1.xml").arg(i + 1);
    int drawingId = 0;
    if (!sheet.pictures.empty()) {
      drawingId = ++drawings;
      std::vector<std::pair<QString, QString>> imageRels;
      for (const Picture& p : sheet.pictures) {
        const QString media = QStringLiteral("image%1.%2").arg(++images).arg(QLatin1String(PictureExtension(p.type)));
        package.add(("xl/media/" + media).toUtf8().constData(), p.bytes);
        imageRels.push_back({QStringLiteral("image"), QStringLiteral("../media/") + media});
      }
      const QString drawing = QStringLiteral("drawing%1.xml").arg(drawingId);
      package.add(("xl/drawings/" + drawing).toUtf8().constData(), WriteDrawing(sheet, images));
      package.add(("xl/drawings/_rels/" + drawing + ".rels").toUtf8().constData(), Relationships(imageRels));
      package.add(("xl/worksheets/_rels/" + name + ".rels").toUtf8().constData(),
                  Relationships({{QStringLiteral("drawing"), QStringLiteral("../drawings/") + drawing}}));
      types += "<Override PartName=\"/xl/drawings/" + drawing.toUtf8() +
               "\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
    }
    package.add(("xl/worksheets/" + name).toUtf8().constData(),
                WriteSheet(book, sheet, static_cast<int>(i) == book.active, strings, stringList, drawingId));
    types += "<Override PartName=\"/xl/worksheets/" + name.toUtf8() +
             "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    bookRels.push_back({QStringLiteral("worksheet"), QStringLiteral("worksheets/") + name});
  }
  types += "</Types>";
  bookRels.push_back({QStringLiteral("styles"), QStringLiteral("styles.xml")});
  bookRels.push_back({QStringLiteral("sharedStrings"), QStringLiteral("sharedStrings.xml")});

  package.add("[Content_Types].xml", types);
  package.add("_rels/.rels", Relationships({{QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml")}}));
  package.add("xl/_rels/workbook.xml.rels", Relationships(bookRels));

  XmlPart wb;
  wb->writeStartElement(QStringLiteral("workbook"));
  wb->writeDefaultNamespace(QLatin1String(kMain));
  wb->writeNamespace(QLatin1String(kRel), QStringLiteral("r"));
  wb->writeStartElement(QStringLiteral("bookViews"));
  wb->writeEmptyElement(QStringLiteral("workbookView"));
  wb->writeAttribute(QStringLiteral("activeTab"), QString::number(book.active));
  wb->writeEndElement();
  wb->writeStartElement(QStringLiteral("sheets"));
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    wb->writeEmptyElement(QStringLiteral("sheet"));
    wb->writeAttribute(QStringLiteral("name"), book.sheets[i].name);
    wb->writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
    wb->writeAttribute(QLatin1String(kRel), QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 1));
  }
  wb->writeEndElement();
  wb->writeEndElement();
  package.add("xl/workbook.xml", wb.take());

  package.add("xl/styles.xml", WriteStyles(book).xml);

  QByteArray ss = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + QByteArray(kMain) +
                  "\" uniqueCount=\"" + QByteArray::number(stringList.size()) + "\">";
  for (const QString& text : stringList) {
    const bool keepSpaces = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    ss += keepSpaces ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    AppendEscaped(ss, text);
    ss += "</t></si>";
  }
  ss += "</sst>";
  package.add("xl/sharedStrings.xml", ss);
  return package;
}

}  // namespace

bool WriteXlsx(const Workbook& book, const QString& fileName) { return PackageOf(book).write(fileName); }

QByteArray XlsxBytes(const Workbook& book) { return PackageOf(book).bytes(); }

}  // namespace gridport
