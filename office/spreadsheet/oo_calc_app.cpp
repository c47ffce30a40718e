#include "office/spreadsheet/oo_calc_app.h"

#include "common/text/string_lists.h"
#include "office/spreadsheet/office_suite.h"

namespace qn {

namespace {

int HoriCode(TAlignment a) { return a == taRightJustify ? 3 : a == taCenter ? 2 : 1; }
int VertCode(TVerticalAlignment a) { return a == taAlignBottom ? 3 : a == taVerticalCenter ? 2 : 1; }

// A struct of the suite's type system: an automation object whose members are set by Put.
TAutoRef Struct(const TAutoRef& serviceManager, const QString& type) {
  return AutoObjectOf(serviceManager->Call(QStringLiteral("Bridge_GetStruct"), {type}));
}

}  // namespace

TOOCalcApp::~TOOCalcApp() {
  Disconnect();
  FDesktop.reset();
  FServiceManager.reset();
}

int32_t TOOCalcApp::SwapColor(int32_t color) {
  const auto c = static_cast<uint32_t>(color);
  return static_cast<int32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

bool TOOCalcApp::OpenDocument(const QString& fileName, const QString& sheetName, bool currentApp, bool showApp) {
  if (!FServiceManager) {
    const TAutomationServer* server = FindOfficeSuite();
    if (!server) throw EAutomationError("Stringa di classe non valida");
    FServiceManager = server->running ? server->running() : nullptr;
    if (!FServiceManager && server->create) {
      try {
        FServiceManager = server->create();
      } catch (const EAutomationError&) {
        FServiceManager.reset();
      }
    }
    if (FServiceManager) {
      try {
        FDesktop = AutoObjectOf(FServiceManager->Call(QStringLiteral("createInstance"), {QStringLiteral("com.sun.star.frame.Desktop")}));
      } catch (const EAutomationError&) {
        FDesktop.reset();
      }
    }
  }
  if (!FDesktop) return false;
  const QString frame = sheetName.isEmpty() ? QStringLiteral("_blank") : sheetName;
  if (currentApp) {
    FDocument = AutoObjectOf(FDesktop->Call(QStringLiteral("getCurrentComponent")));
  } else {
    QVariantList arguments;
    if (!showApp) {
      TAutoRef hidden = Struct(FServiceManager, QStringLiteral("com.sun.star.beans.PropertyValue"));
      hidden->Put(QStringLiteral("Name"), QStringLiteral("Hidden"));
      hidden->Put(QStringLiteral("Value"), true);
      arguments << AutoValue(hidden);
    }
    FDocument = AutoObjectOf(FDesktop->Call(QStringLiteral("loadComponentFromURL"),
                                            {fileName.isEmpty() ? QStringLiteral("private:factory/scalc") : fileName, frame, 0,
                                             QVariant(arguments)}));
  }
  if (!FDocument) return false;
  if (currentApp) {
    FCurrentSheet = AutoObjectOf(FDocument->Object(QStringLiteral("CurrentController"))->Call(QStringLiteral("getActiveSheet")));
  } else {
    TAutoRef sheets = FDocument->Object(QStringLiteral("Sheets"));
    if (sheets->Call(QStringLiteral("getCount")).toInt() > 0)
      OpenSheet(AutoObjectOf(sheets->Call(QStringLiteral("getByIndex"), {0}))->Call(QStringLiteral("getName")).toString(), -1);
  }
  return true;
}

bool TOOCalcApp::OpenSheet(const QString& sheetName, int position) {
  if (!FDocument) return false;
  TAutoRef sheets = FDocument->Object(QStringLiteral("Sheets"));
  if (sheets->Call(QStringLiteral("hasByName"), {sheetName}).toBool()) {
    FCurrentSheet = AutoObjectOf(sheets->Call(QStringLiteral("getByName"), {sheetName}));
  } else if (position < 0) {
    FCurrentSheet = AutoObjectOf(FDocument->Call(QStringLiteral("createInstance"), {QStringLiteral("com.sun.star.sheet.Spreadsheet")}));
    sheets->Call(QStringLiteral("insertByName"), {sheetName, AutoValue(FCurrentSheet)});
  } else {
    sheets->Call(QStringLiteral("insertNewByName"), {sheetName, position});
    FCurrentSheet = AutoObjectOf(sheets->Call(QStringLiteral("getByName"), {sheetName}));
  }
  // The sheet worked on is the one the user sees.
  FDocument->Object(QStringLiteral("CurrentController"))->Call(QStringLiteral("setActiveSheet"), {AutoValue(FCurrentSheet)});
  return true;
}

TAutoRef TOOCalcApp::Sheet() {
  if (!FCurrentSheet) throw EAutomationError("Nessun foglio attivo");
  return FCurrentSheet;
}

TAutoRef TOOCalcApp::CellAt(int row, int col) {
  return AutoObjectOf(Sheet()->Call(QStringLiteral("getCellByPosition"), {col - 1, row - 1}));
}

TAutoRef TOOCalcApp::RangeAt(int row1, int col1, int row2, int col2) {
  return AutoObjectOf(Sheet()->Call(QStringLiteral("getCellRangeByPosition"), {col1 - 1, row1 - 1, col2 - 1, row2 - 1}));
}

QString TOOCalcApp::GetCell(int row, int col) {
  if (row <= 0 || col <= 0) return QString();
  return CellAt(row, col)->Call(QStringLiteral("getString")).toString();
}
void TOOCalcApp::SetCell(int row, int col, const QString& value) {
  if (row > 0 && col > 0) CellAt(row, col)->Call(QStringLiteral("setString"), {value});
}
void TOOCalcApp::SetCellDouble(int row, int col, double value) {
  if (row <= 0 || col <= 0) return;
  if (FNumbersAsStrings) SetCell(row, col, FormatFloatAuto(value));
  else CellAt(row, col)->Call(QStringLiteral("setValue"), {value});
}
void TOOCalcApp::SetCellInteger(int row, int col, int value) {
  if (row <= 0 || col <= 0) return;
  if (FNumbersAsStrings) SetCell(row, col, QString::number(value));
  else CellAt(row, col)->Call(QStringLiteral("setValue"), {value});
}
TColor TOOCalcApp::GetCellColor(int row, int col) { return SwapColor(CellAt(row, col)->Get(QStringLiteral("CellBackColor")).toInt()); }
void TOOCalcApp::SetCellColor(int row, int col, TColor value) { CellAt(row, col)->Put(QStringLiteral("CellBackColor"), SwapColor(value)); }
int TOOCalcApp::GetCellRotation(int row, int col) { return CellAt(row, col)->Get(QStringLiteral("RotateAngle")).toInt() / 100; }
void TOOCalcApp::SetCellRotation(int row, int col, int value) { CellAt(row, col)->Put(QStringLiteral("RotateAngle"), value * 100); }
TAlignment TOOCalcApp::GetCellHAlignment(int row, int col) {
  const int code = CellAt(row, col)->Get(QStringLiteral("HoriJustify")).toInt();
  return code == 2 ? taCenter : code == 3 ? taRightJustify : taLeftJustify;
}
void TOOCalcApp::SetCellHAlignment(int row, int col, TAlignment value) { CellAt(row, col)->Put(QStringLiteral("HoriJustify"), HoriCode(value)); }

int TOOCalcApp::GetColWidth(int colIndex) {
  TAutoRef column = AutoObjectOf(AutoObjectOf(CellAt(1, colIndex)->Call(QStringLiteral("getColumns")))->Call(QStringLiteral("getByIndex"), {0}));
  return column->Get(QStringLiteral("Width")).toInt() / 25;
}
void TOOCalcApp::SetColWidth(int colIndex, int value) {
  TAutoRef column = AutoObjectOf(AutoObjectOf(CellAt(1, colIndex)->Call(QStringLiteral("getColumns")))->Call(QStringLiteral("getByIndex"), {0}));
  column->Put(QStringLiteral("IsVisible"), value != 0);
  if (value != 0) column->Put(QStringLiteral("Width"), value * 25);
}
int TOOCalcApp::GetRowHeight(int rowIndex) {
  TAutoRef row = AutoObjectOf(AutoObjectOf(CellAt(rowIndex, 1)->Call(QStringLiteral("getRows")))->Call(QStringLiteral("getByIndex"), {0}));
  return row->Get(QStringLiteral("Height")).toInt() / 25;
}
void TOOCalcApp::SetRowHeight(int rowIndex, int value) {
  TAutoRef row = AutoObjectOf(AutoObjectOf(CellAt(rowIndex, 1)->Call(QStringLiteral("getRows")))->Call(QStringLiteral("getByIndex"), {0}));
  row->Put(QStringLiteral("IsVisible"), value != 0);
  if (value != 0) row->Put(QStringLiteral("Height"), value * 25);
}
QString TOOCalcApp::GetActiveSheetName() { return FCurrentSheet ? FCurrentSheet->Call(QStringLiteral("getName")).toString() : QString(); }

int TOOCalcApp::GetRowCount() {
  if (!FCurrentSheet) return 0;
  TAutoRef cursor = AutoObjectOf(FCurrentSheet->Call(QStringLiteral("createCursor")));
  cursor->Call(QStringLiteral("gotoEndOfUsedArea"), {false});
  return cursor->Object(QStringLiteral("RangeAddress"))->Get(QStringLiteral("EndRow")).toInt() + 1;
}
int TOOCalcApp::GetColCount() {
  if (!FCurrentSheet) return 0;
  TAutoRef cursor = AutoObjectOf(FCurrentSheet->Call(QStringLiteral("createCursor")));
  cursor->Call(QStringLiteral("gotoEndOfUsedArea"), {false});
  return cursor->Object(QStringLiteral("RangeAddress"))->Get(QStringLiteral("EndColumn")).toInt() + 1;
}

bool TOOCalcApp::GetSheets(QStringList& list) {
  list.clear();
  if (!FDocument) return false;
  TAutoRef sheets = FDocument->Object(QStringLiteral("Sheets"));
  const int count = sheets->Call(QStringLiteral("getCount")).toInt();
  for (int i = 0; i < count; ++i) list << AutoObjectOf(sheets->Call(QStringLiteral("getByIndex"), {i}))->Call(QStringLiteral("getName")).toString();
  return !list.isEmpty();
}

void TOOCalcApp::FormatBorderRange(int row1, int col1, int row2, int col2, TColor color) {
  TAutoRef line = Struct(FServiceManager, QStringLiteral("com.sun.star.table.BorderLine"));
  line->Put(QStringLiteral("Color"), SwapColor(color));
  line->Put(QStringLiteral("OuterLineWidth"), 35);
  TAutoRef border = Struct(FServiceManager, QStringLiteral("com.sun.star.table.TableBorder"));
  for (const char* side : {"TopLine", "BottomLine", "LeftLine", "RightLine"}) border->Put(QString::fromLatin1(side), AutoValue(line));
  for (const char* valid : {"IsTopLineValid", "IsBottomLineValid", "IsLeftLineValid", "IsRightLineValid"})
    border->Put(QString::fromLatin1(valid), true);
  RangeAt(row1, col1, row2, col2)->Put(QStringLiteral("TableBorder"), AutoValue(border));
}

void TOOCalcApp::FormatTextRange(int row1, int col1, int row2, int col2, int size, TColor color,
                                 const QString& fontName, bool bold) {
  TAutoRef range = RangeAt(row1, col1, row2, col2);
  if (size >= 0) range->Put(QStringLiteral("CharHeight"), size);
  if (color >= 0) range->Put(QStringLiteral("CharColor"), SwapColor(color));
  if (!fontName.isEmpty()) range->Put(QStringLiteral("CharFontName"), fontName);
  range->Put(QStringLiteral("CharWeight"), bold ? 150 : 0);
}

void TOOCalcApp::SetCellAlignment(int row, int col, TAlignment hAlign, TVerticalAlignment vAlign) {
  TAutoRef cell = CellAt(row, col);
  cell->Put(QStringLiteral("HoriJustify"), HoriCode(hAlign));
  cell->Put(QStringLiteral("VertJustify"), VertCode(vAlign));
}

QString TOOCalcApp::GetCellFormat(int row, int col) { return CellAt(row, col)->Get(QStringLiteral("NumberFormat")).toString(); }
// Only the text format is applied (the suite's key 256 is "@").
void TOOCalcApp::SetCellFormat(int row, int col, const QString& format) {
  if (format == QLatin1String("@")) CellAt(row, col)->Put(QStringLiteral("NumberFormat"), 256);
}

void TOOCalcApp::AutoFit(int row1, int col1, int row2, int col2) {
  TAutoRef range;
  if (col1 < 0 || col2 < 0) {
    int limit = 9;
    const int count = Sheet()->Object(QStringLiteral("Columns"))->Get(QStringLiteral("Count")).toInt();
    for (int i = 0; i < count; ++i)
      if (!AutoObjectOf(Sheet()->Call(QStringLiteral("getCellByPosition"), {i, 0}))->Get(QStringLiteral("String")).toString().isEmpty() && i > limit)
        limit = i;
    range = RangeAt(1, 1, 1, limit + 1);
  } else {
    range = RangeAt(row1, col1, row2, col2);
  }
  // Fitted once, not kept automatic: later texts do not widen the columns again.
  TAutoRef columns = range->Object(QStringLiteral("Columns"));
  columns->Put(QStringLiteral("OptimalWidth"), true);
  columns->Put(QStringLiteral("OptimalWidth"), false);
}

void TOOCalcApp::SetCellDropDownList(int row, int col, const QStringList& strings) {
  TAutoRef cell = CellAt(row, col);
  if (!cell) return;
  TAutoRef validation = cell->Object(QStringLiteral("Validation"));
  validation->Put(QStringLiteral("Type"), 6);
  validation->Put(QStringLiteral("ShowList"), 1);
  validation->Put(QStringLiteral("ShowErrorMessage"), false);
  validation->Put(QStringLiteral("ShowInputMessage"), false);
  validation->Put(QStringLiteral("IgnoreBlankCells"), true);
  QStringList quoted;
  for (const QString& s : strings)
    if (!s.isEmpty()) quoted << '"' + s + '"';
  const QString formula = quoted.join(QLatin1Char(';'));
  if (formula.isEmpty()) return;
  validation->Put(QStringLiteral("Formula1"), formula);
  cell->Put(QStringLiteral("Validation"), AutoValue(validation));
}

void TOOCalcApp::MergeCells(int row1, int col1, int row2, int col2) {
  TAutoRef range = RangeAt(row1, col1, row2, col2);
  // The suite's ranges offer merge() and getIsMerged(), nothing that asks first.
  if (!range->Call(QStringLiteral("getIsMerged")).toBool()) range->Call(QStringLiteral("merge"), {true});
}

}  // namespace qn
