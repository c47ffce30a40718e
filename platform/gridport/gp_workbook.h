// Gridport's workbook model: sheets of cells with shared styles, column widths in pixels at
// 96 DPI, row heights in points, merges, list validations, frozen panes and pictures. The
// file formats read and write this model (gp_xlsx_*, gp_xls_reader). Dates are serials in
// the 1900 date system, whatever the file counts in. Of a workbook read from a package, what
// the model does not interpret is kept as it came (the other parts, the sheet elements, the
// attributes of rows, columns and cells, the styles part) and written back.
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
  // The file's style this one was read as or derived from (its index in the styles part's
  // cell formats), -1 for one made here: what the model does not hold of it is kept.
  int source = -1;

  bool operator==(const CellStyle& other) const;
};
size_t qHash(const CellStyle& style, size_t seed = 0);

struct Cell {
  enum Kind : uint8_t { Empty, Text, Number, Boolean, Error };
  Kind kind = Empty;
  int style = 0;        // index into Workbook::styles
  double number = 0;    // a Number's value (dates as serials of the 1900 system), a Boolean's 1 or 0
  QString text;         // a Text's characters, an Error's code ("#DIV/0!")
  int sharedString = -1;  // the read text's entry in Workbook::sharedStrings, -1 once changed
  // Its <f> element (as read, written back with the value it computed) among the sheet's
  // formulas; -1 for a constant. An index keeps the cells of a large sheet small.
  int formula = -1;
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

// A <col> element as read: its columns, the width the model took from it (pixels, -1 when
// it gave none) and its other attributes as they came.
struct ColumnRun {
  int first, last;
  int pixels;
  QByteArray attributes;
};

// A <row> element's attributes beside its number, and the height the model took from it.
struct RowAttributes {
  QByteArray attributes;
  double height = -1;  // -1: none taken
};

// A worksheet element the model does not interpret, at its place in the schema's order.
struct KeptElement {
  int slot;
  QByteArray xml;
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
  std::vector<ListValidation> validations;  // lists set here (those read stay in keptValidations)
  int freezeRow = 0, freezeCol = 0;      // panes frozen above and left of this cell (0: none)
  std::vector<Picture> pictures;

  // What was read of a package's worksheet (all empty for a sheet made here).
  QString part;                     // its part name, "xl/worksheets/sheet1.xml"
  QByteArray rootTag;               // the <worksheet ...> start tag, namespaces included
  QByteArray relationships;         // its relationships part as read
  std::vector<KeptElement> kept;
  QByteArray views;                 // <sheetViews> as read, kept while the panes stay
  int readFreezeRow = 0, readFreezeCol = 0;
  bool readSelected = false;
  QByteArray formatProperties;      // <sheetFormatPr> as read
  std::vector<ColumnRun> columns;
  std::map<int, RowAttributes> rowAttributes;
  std::map<std::pair<int, int>, QByteArray> cellAttributes;  // (row, col) -> attributes beside r, s, t
  std::vector<QByteArray> keptValidations;  // <dataValidation> elements as read
  QByteArray bookEntry;             // its <sheet> element in the workbook part
  QString relationshipId;           // the workbook's relationship naming its part
  QByteArray rawPart;               // a chart sheet's part, written back as it came
  QString drawingPart;              // the drawing part its <drawing> names, empty: none
  int picturesRead = 0;             // pictures[0, picturesRead) came with the drawing part
  // The cells' formula elements one after another, and where each lies in them.
  QByteArray formulaText;
  std::vector<std::pair<uint32_t, uint32_t>> formulaSpans;

  QByteArrayView formulaOf(const Cell& cell) const;          // empty for a constant
  void setFormula(Cell& cell, const QByteArray& element);   // empty: a constant

  const Cell* cellAt(int row, int col) const;
  Cell& cellRef(int row, int col);  // grows the sheet
  int rowCount() const;             // last row with a cell that is not empty
  int colCount() const;
  // The cell becomes a constant: its formula goes, and the cells that shared it get it
  // written out in full. False when it had none.
  bool dropFormula(int row, int col);
  // Every formula shared between cells written out in full in each of them, so that cells
  // can move without breaking the groups.
  void unshareFormulas();
};

// A package part kept as it came.
struct PackagePart {
  QString name;
  QByteArray bytes;
};

// What the styles part held: kept whole, the styles made here appended to it.
struct FileStyles {
  QByteArray xml;  // empty: a workbook made here
  struct Format { int font, fill, border, numberFormat; QByteArray xml; };
  std::vector<Format> formats;  // cellXfs entry i, as read
  QHash<int, QString> numberFormats;  // custom format codes by id
};

class Workbook {
 public:
  Workbook();

  void reset(int sheetCount);
  std::vector<Sheet> sheets;
  int active = 0;  // 0-based
  int defaultColWidth = 64;  // pixels
  bool defaultColWidthSet = false;  // by the caller: the sheets' own defaults give way
  bool date1904 = false;     // the file counts dates from 1904

  // What was read of a package (all empty for a workbook made here).
  std::vector<PackagePart> parts;   // every part not rebuilt at a save, in the package's order
  QByteArray workbookXml, contentTypes, workbookRelationships;
  QString workbookPart, stylesPart, sharedStringsPart;
  int readActive = 0;
  FileStyles fileStyles;
  QStringList sharedStrings;                // the shared strings as read
  QHash<int, QByteArray> richStrings;       // entry -> its <si> content, for those with runs
  bool formulasDropped = false;             // the calculation chain no longer holds

  Sheet& sheet() { return sheets[active]; }
  const Sheet& sheet() const { return sheets[active]; }
  // 1-based; nullptr outside.
  Sheet* sheetAt(int index);

  std::vector<CellStyle> styles;  // styles[0] is the default
  int styleIndex(const CellStyle& style);
  // The styles of a file, style i being its cell format i (none: the default stays).
  void setFileStyles(std::vector<CellStyle> fileStyles);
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

// The code of a built-in number format (0 to 49, the same in .xls and .xlsx: "0.00" for 2);
// empty for a number that names none.
QString BuiltInNumberFormat(int id);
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

// A column's letters ("AB" for 28).
QString ColumnLetters(int col);

// A formula's text with its relative references moved by rows and columns (as a copy of the
// formula from one cell to another has them).
QString ShiftFormula(const QString& formula, int rows, int cols);
// A cell's formula element as a copy of it moved by rows and columns has it: a formula of
// its own (a shared or array formula's text written out).
QByteArray MovedFormula(QByteArrayView element, int rows, int cols);

// Texts in the file's escape form: "_x000D_" for a character XML cannot hold, "_x005F_"
// before a literal "_xHHHH_".
QString DecodeEscapes(const QString& text);
QString EncodeEscapes(const QString& text);

}  // namespace gridport
