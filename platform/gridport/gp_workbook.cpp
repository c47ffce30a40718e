#include "gp_workbook.h"

#include "gridport.h"

#include <cmath>

namespace gridport {

bool CellStyle::operator==(const CellStyle& o) const {
  return fontName == o.fontName && fontSize == o.fontSize && fontColor == o.fontColor &&
         bold == o.bold && italic == o.italic && underline == o.underline &&
         strikeOut == o.strikeOut && fillColor == o.fillColor &&
         std::equal(borderStyle, borderStyle + 4, o.borderStyle) &&
         std::equal(borderColor, borderColor + 4, o.borderColor) && hAlign == o.hAlign &&
         vAlign == o.vAlign && wrap == o.wrap && rotation == o.rotation &&
         numberFormat == o.numberFormat;
}

size_t qHash(const CellStyle& s, size_t seed) {
  return ::qHashMulti(seed, s.fontName, s.fontSize, s.fontColor, s.bold, s.italic, s.fillColor,
                      s.borderStyle[0], s.borderStyle[1], s.borderStyle[2], s.borderStyle[3],
                      s.hAlign, s.vAlign, s.rotation, s.numberFormat);
}

const Cell* Sheet::cellAt(int row, int col) const {
  if (row < 1 || col < 1 || row > static_cast<int>(rows.size())) return nullptr;
  const auto& cells = rows[row - 1];
  if (col > static_cast<int>(cells.size())) return nullptr;
  return &cells[col - 1];
}

Cell& Sheet::cellRef(int row, int col) {
  if (row > static_cast<int>(rows.size())) rows.resize(row);
  auto& cells = rows[row - 1];
  if (col > static_cast<int>(cells.size())) {
    const bool styledColumnOrRow = !colStyles.empty() || !rowStyles.empty();
    const int first = static_cast<int>(cells.size());
    cells.resize(col);
    if (styledColumnOrRow) {
      for (int c = first; c < col; ++c) {
        if (auto it = rowStyles.find(row); it != rowStyles.end()) cells[c].style = it->second;
        else if (auto ct = colStyles.find(c + 1); ct != colStyles.end()) cells[c].style = ct->second;
      }
    }
  }
  return cells[col - 1];
}

int Sheet::rowCount() const {
  for (int r = static_cast<int>(rows.size()); r >= 1; --r)
    for (const Cell& cell : rows[r - 1])
      if (cell.kind != Cell::Empty) return r;
  return 0;
}

int Sheet::colCount() const {
  int last = 0;
  for (const auto& cells : rows)
    for (int c = static_cast<int>(cells.size()); c > last; --c)
      if (cells[c - 1].kind != Cell::Empty) { last = c; break; }
  return last;
}

Workbook::Workbook() { reset(1); }

void Workbook::reset(int sheetCount) {
  sheets.clear();
  styles.clear();
  styleIds_.clear();
  styleIndex(CellStyle());
  for (int i = 1; i <= std::max(1, sheetCount); ++i) {
    Sheet sheet;
    sheet.name = QStringLiteral("Sheet%1").arg(i);
    sheets.push_back(std::move(sheet));
  }
  active = 0;
  defaultColWidth = 64;
}

Sheet* Workbook::sheetAt(int index) {
  if (index < 1 || index > static_cast<int>(sheets.size())) return nullptr;
  return &sheets[index - 1];
}

int Workbook::styleIndex(const CellStyle& style) {
  auto it = styleIds_.constFind(style);
  if (it != styleIds_.constEnd()) return it.value();
  const int id = static_cast<int>(styles.size());
  styles.push_back(style);
  styleIds_.insert(style, id);
  return id;
}

QString Workbook::uniqueSheetName(const QString& base) const {
  auto taken = [this](const QString& name) {
    for (const Sheet& s : sheets)
      if (s.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  QString name = base;
  for (int n = 2; taken(name); ++n) name = base + QString::number(n);
  return name;
}

// Excel's rule for widths in characters of the default font's digit (7 pixels, 5 of
// padding included in the stored width), which it keeps in 1/256 of a character.
int WidthCharsToPixels(double chars) {
  if (chars <= 0) return 0;
  return static_cast<int>(std::trunc((256 * chars + std::trunc(128.0 / 7)) / 256 * 7));
}

double WidthPixelsToChars(int pixels) {
  if (pixels <= 0) return 0;
  return std::trunc(pixels / 7.0 * 256) / 256;
}

QString NumberText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<long long>(value));
  return QString::number(value, 'g', 15);
}

QString CellText(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Text:
    case Cell::Error: return cell.text;
    case Cell::Number: return NumberText(cell.number);
    case Cell::Boolean: return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Cell::Empty: break;
  }
  return {};
}

int32_t IndexedColor(int index, int32_t fallback) {
  // As 0xRRGGBB; indexes 0 to 7 repeat the first eight.
  static const uint32_t palette[56] = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
      0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
      0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
      0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
      0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  if (index < 0 || index >= 64) return fallback;
  const uint32_t rgb = palette[index < 8 ? index : index - 8];
  return static_cast<int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
}

QString BuiltinNumberFormat(int id) {
  static const QHash<int, QString> formats = {
      {0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
      {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}, {9, QStringLiteral("0%")},
      {10, QStringLiteral("0.00%")}, {11, QStringLiteral("0.00E+00")}, {12, QStringLiteral("# ?/?")},
      {13, QStringLiteral("# ?\?/?\?")}, {14, QStringLiteral("mm-dd-yy")}, {15, QStringLiteral("d-mmm-yy")},
      {16, QStringLiteral("d-mmm")}, {17, QStringLiteral("mmm-yy")}, {18, QStringLiteral("h:mm AM/PM")},
      {19, QStringLiteral("h:mm:ss AM/PM")}, {20, QStringLiteral("h:mm")}, {21, QStringLiteral("h:mm:ss")},
      {22, QStringLiteral("m/d/yy h:mm")}, {37, QStringLiteral("#,##0 ;(#,##0)")},
      {38, QStringLiteral("#,##0 ;[Red](#,##0)")}, {39, QStringLiteral("#,##0.00;(#,##0.00)")},
      {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")}, {45, QStringLiteral("mm:ss")},
      {46, QStringLiteral("[h]:mm:ss")}, {47, QStringLiteral("mmss.0")}, {48, QStringLiteral("##0.0E+0")},
      {49, QStringLiteral("@")}};
  return formats.value(id);
}

bool FormatShowsDate(const QString& format) {
  // Codes outside quoted texts, escaped characters and brackets (colours, conditions, and
  // [h], [m], [s] of durations, which count as times). "m" is the minute beside an hour or
  // a second, else the month.
  bool day = false, month = false, time = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar ch = format[i].toLower();
    if (ch == u'"') {
      i = format.indexOf(u'"', i + 1);
      if (i < 0) break;
    } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
      ++i;
    } else if (ch == u'[') {
      const qsizetype end = format.indexOf(u']', i + 1);
      if (end < 0) break;
      const QChar first = end > i + 1 ? format[i + 1].toLower() : QChar();
      time = time || first == u'h' || first == u'm' || first == u's';
      i = end;
    } else if (ch == u'd' || ch == u'y') {
      day = true;
    } else if (ch == u'm') {
      month = true;
    } else if (ch == u'h' || ch == u's') {
      time = true;
    }
  }
  return day || (month && !time);
}

int PictureTypeOf(const QByteArray& bytes) {
  if (bytes.startsWith("\x89PNG")) return XLS_IMG_PNG;
  if (bytes.startsWith("\xFF\xD8")) return XLS_IMG_JPEG;
  if (bytes.startsWith("GIF8")) return XLS_IMG_GIF;
  if (bytes.startsWith("BM")) return XLS_IMG_BMP;
  if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4))) return XLS_IMG_TIFF;
  if (bytes.startsWith("\xD7\xCD\xC6\x9A")) return XLS_IMG_WMF;
  if (bytes.size() >= 44 && bytes.mid(40, 4) == " EMF") return XLS_IMG_EMF;
  if (bytes.left(256).contains("<svg")) return XLS_IMG_SVG;
  return XLS_IMG_UNKNOWN;
}

}  // namespace gridport
