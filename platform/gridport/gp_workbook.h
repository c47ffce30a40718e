// Gridport's workbook model: sheets of cells with shared styles, column widths in pixels at
// 96 DPI, row heights in points, merges, list validations, frozen panes and pictures. The
// file formats read and write this model (gp_xlsx_*, gp_xls_reader). Dates are serials in
// the 1900 date system, whatever the file counts in.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace gridport {

// A cell's look. Styles live once in the workbook's table; cells refer to them by index.
struct CellStyle {
  QString fontName = QStringLiteral("Calibri");
  double fontSize = 11;
  int32_t fontColor = 0;  // Windows colour value
  bool bold = false, italic = false, underline = false, strikeOut = false;
  int32_t fillColor = -1;  // -1: no fill
  int32_t borderStyle[4] = {0, 0, 0, 0};  // left, top, right, bottom (border-style codes)
  int32_t borderColor[4] = {0, 0, 0, 0};
  int hAlign = 0;  // row/column code: 0 general, 1 left, 2 center, 3 right, ... 5 justify
  int vAlign = 2;  // row/column code: 0 top, 1 center, 2 bottom, ...
  bool wrap = false;
  int32_t rotation = 0;  // degrees, -90..90
  QString numberFormat;   // empty: general

  bool operator==(const CellStyle& other) const;
};
size_t qHash(const CellStyle& style, size_t seed = 0);

struct Cell {
  // Boolean: `number` 1 or 0; Error: `text` the error's code as shown ("#DIV/0!").
  enum Kind : uint8_t { Empty, Text, Number, Boolean, Error };
  Kind kind = Empty;
  int style = 0;  // index into Workbook::styles
  double number = 0;
  QString text;
};

struct ListValidation {
  int row, col;
  QStringList items;
};

struct Picture {
  int row, col;           // top-left cell
  int width, height;      // pixels
  QByteArray bytes;       // the image file's content
  int type;               // image type code
  QString name;
};

struct Sheet {
  QString name;
  std::vector<std::vector<Cell>> rows;  // rows[r - 1][c - 1]
  std::map<int, int> colWidths;          // column -> pixels; 0 hides it
  std::map<int, double> rowHeights;      // row -> points; 0 hides it
  std::map<int, int> colStyles;          // column -> style for new cells
  std::map<int, int> rowStyles;          // row -> style for new cells
  struct Range { int row1, col1, row2, col2; };
  std::vector<Range> merges;
  std::vector<ListValidation> validations;
  int freezeRow = 0, freezeCol = 0;      // panes frozen above and left of this cell (0: none)
  std::vector<Picture> pictures;

  const Cell* cellAt(int row, int col) const;
  Cell& cellRef(int row, int col);  // grows the sheet
  int rowCount() const;             // last row with a cell that is not empty
  int colCount() const;
};

class Workbook {
 public:
  Workbook();

  void reset(int sheetCount);
  std::vector<Sheet> sheets;
  int active = 0;  // 0-based
  int defaultColWidth = 64;  // pixels

  Sheet& sheet() { return sheets[active]; }
  const Sheet& sheet() const { return sheets[active]; }
  // 1-based; nullptr outside.
  Sheet* sheetAt(int index);

  std::vector<CellStyle> styles;  // styles[0] is the default
  int styleIndex(const CellStyle& style);
  // Applies `change` to the style of the cell (creating it) and stores the result.
  template <typename Change>
  void changeStyle(int row, int col, Change change) {
    if (row < 1 || col < 1) return;
    Cell& cell = sheet().cellRef(row, col);
    CellStyle style = styles[cell.style];
    change(style);
    cell.style = styleIndex(style);
  }
  QString uniqueSheetName(const QString& base) const;

 private:
  QHash<CellStyle, int> styleIds_;  // style -> its index
};

// Pixels at 96 DPI of a width in characters of the default font, and back.
int WidthCharsToPixels(double chars);
double WidthPixelsToChars(int pixels);

// The image type code (XLS_IMG_*) of a picture file's content; XLS_IMG_UNKNOWN for others.
int PictureTypeOf(const QByteArray& bytes);

// The code of a built-in number format (0 to 49, the same in .xls and .xlsx); empty for a
// number that names none.
QString BuiltinNumberFormat(int id);
// True when a number format shows a day, a month or a year (a time of day or a duration
// alone is no date).
bool FormatShowsDate(const QString& format);
// Colour `index` of the default palette that .xls files and the "indexed" colours of .xlsx
// refer to (0 to 63; 64 and up, the system's text and window colours, give `fallback`).
int32_t IndexedColor(int index, int32_t fallback);
// Days from the 1900 date system's day 0 to the 1904 system's.
constexpr int kDays1904 = 1462;

// The number as a cell shows it without a format: up to 15 significant digits.
QString NumberText(double value);
// The value as the cell shows it without a format: its text, its number, "TRUE" or
// "FALSE", its error code; empty for an empty cell.
QString CellText(const Cell& cell);

}  // namespace gridport
