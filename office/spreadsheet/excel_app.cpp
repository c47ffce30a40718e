#include "office/spreadsheet/excel_app.h"

#include "common/messages/app_message_box.h"
#include "common/text/format_settings.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace qn {

namespace {

// Excel's constants.
constexpr int xlLeft = -4131, xlRight = -4152, xlCenter = -4108;
constexpr int xlTop = -4160, xlBottom = -4107;
constexpr int xlMinimized = -4140, xlNormal = -4143;

int HAlignCode(TAlignment a) { return a == taRightJustify ? xlRight : a == taCenter ? xlCenter : xlLeft; }

// This platform keeps no list separator of the user's; it follows the decimal separator as
// the system's own regional settings pair them.
QChar ListSeparator() { return FormatSettings().DecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(','); }

}  // namespace

int TExcelApp::PixelsPerInch() {
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

bool TExcelApp::ConnectEx(bool enableNewConnection, bool showExcel, bool withNewWorkBook) {
  const TAutomationServer* server = FindAutomationServer(QString::fromLatin1(EXCEL_PROG_ID));
  if (!server) return false;
  TAutoRef instance = server->running ? server->running() : nullptr;
  if (!instance) {
    if (!enableNewConnection || !server->create) return false;
    instance = server->create();  // its failure reaches the caller
  }
  Server = instance;
  if (!Server) return false;
  try {
    Server->Put(QStringLiteral("Interactive"), false);
  } catch (const EAutomationError&) {
    AppMessageBox(QStringLiteral("Finestra di Excel in editazione. Completare operazione e riprovare."), win::MB_OK);
    Server.reset();
    return false;
  }
  try {
    if (showExcel) Server->Put(QStringLiteral("Visible"), true);
    if (withNewWorkBook) {
      if (enableNewConnection) Server->Object(QStringLiteral("Workbooks"))->Call(QStringLiteral("Add"), {AutoOmitted()});
      AttachActiveWorkbook();
    }
  } catch (...) {
    Server->Put(QStringLiteral("Interactive"), true);
    throw;
  }
  Server->Put(QStringLiteral("Interactive"), true);
  if (showExcel && Server->Get(QStringLiteral("WindowState")).toInt() == xlMinimized)
    Server->Put(QStringLiteral("WindowState"), xlNormal);
  return true;
}

void TExcelApp::AttachActiveWorkbook() {
  Server->Put(QStringLiteral("Interactive"), false);
  TAutoRef workbooks = Server->Object(QStringLiteral("Workbooks"));
  if (workbooks->Get(QStringLiteral("Count")).toInt() <= 0) workbooks->Call(QStringLiteral("Add"), {AutoOmitted()});
  Workbook = Server->Object(QStringLiteral("ActiveWorkbook"));
  if (Workbook) {
    TAutoRef sheets = Workbook->Object(QStringLiteral("Sheets"));
    if (sheets && sheets->Get(QStringLiteral("Count")).toInt() <= 0)
      sheets->Call(QStringLiteral("Add"), {AutoOmitted(), AutoOmitted(), AutoOmitted(), AutoOmitted()});
    ActSheet = Workbook->Object(QStringLiteral("ActiveSheet"));
    Server->Put(QStringLiteral("Interactive"), true);
  }
}

bool TExcelApp::CheckConnection() {
  const TAutomationServer* server = FindAutomationServer(QString::fromLatin1(EXCEL_PROG_ID));
  if (!server) throw EAutomationError("Stringa di classe non valida");
  return server->running && server->running() != nullptr;
}

void TExcelApp::Disconnect() {
  ActSheet.reset();
  Workbook.reset();
  Server.reset();
}

bool TExcelApp::Interactive() { return Server && Server->Get(QStringLiteral("Interactive")).toBool(); }
void TExcelApp::SetInteractive(bool value) { if (Server) Server->Put(QStringLiteral("Interactive"), value); }
bool TExcelApp::DisplayAlerts() { return Server && Server->Get(QStringLiteral("DisplayAlerts")).toBool(); }
void TExcelApp::SetDisplayAlerts(bool value) { if (Server) Server->Put(QStringLiteral("DisplayAlerts"), value); }
void TExcelApp::Show() { if (Server) Server->Put(QStringLiteral("Visible"), true); }
void TExcelApp::Hide() { if (Server) Server->Put(QStringLiteral("Visible"), false); }

TAutoRef TExcelApp::Cell(int row, int col) {
  if (!ActSheet) throw EAutomationError("Nessun foglio attivo");
  return ActSheet->Object(QStringLiteral("Cells"))->Object(QStringLiteral("Item"), {row, col});
}

TAutoRef TExcelApp::RangeOf(int row1, int col1, int row2, int col2) {
  return ActSheet->Object(QStringLiteral("Range"), {AutoValue(Cell(row1, col1)), AutoValue(Cell(row2, col2))});
}

void TExcelApp::ClearAll() {
  if (!Server || !ActSheet) return;
  TAutoRef cells = ActSheet->Object(QStringLiteral("Cells"));
  cells->Call(QStringLiteral("Clear"));
  if (FNumbersAsStrings) cells->Put(QStringLiteral("NumberFormat"), QStringLiteral("@"));
}

QString TExcelApp::GetCell(int row, int col) {
  if (!Server || row <= 0 || col <= 0) return QString();
  try {
    return Cell(row, col)->Get(QStringLiteral("Value")).toString();
  } catch (const std::exception&) {
    return QString();
  }
}

void TExcelApp::SetCell(int row, int col, const QString& value) {
  if (!Server || row <= 0 || col <= 0) return;
  try {
    TAutoRef cell = Cell(row, col);
    cell->Put(QStringLiteral("NumberFormat"), QStringLiteral("@"));
    cell->Put(QStringLiteral("Value"), value);
  } catch (const std::exception&) {
  }
}

void TExcelApp::SetCellDouble(int row, int col, double value) {
  if (!Server) return;
  if (FNumbersAsStrings) return SetCell(row, col, FormatFloatAuto(value));
  if (row <= 0 || col <= 0) return;
  try {
    Cell(row, col)->Put(QStringLiteral("Value"), value);
  } catch (const std::exception&) {
  }
}

void TExcelApp::SetCellInteger(int row, int col, int value) {
  if (!Server) return;
  if (FNumbersAsStrings) return SetCell(row, col, QString::number(value));
  if (row <= 0 || col <= 0) return;
  try {
    Cell(row, col)->Put(QStringLiteral("Value"), value);
  } catch (const std::exception&) {
  }
}

TColor TExcelApp::GetCellColor(int row, int col) {
  if (!Server) return 0;
  return Cell(row, col)->Object(QStringLiteral("Interior"))->Get(QStringLiteral("Color")).toInt();
}
void TExcelApp::SetCellColor(int row, int col, TColor value) {
  if (Server) Cell(row, col)->Object(QStringLiteral("Interior"))->Put(QStringLiteral("Color"), value);
}
int TExcelApp::GetCellRotation(int row, int col) { return Server ? Cell(row, col)->Get(QStringLiteral("Orientation")).toInt() : 0; }
void TExcelApp::SetCellRotation(int row, int col, int value) { if (Server) Cell(row, col)->Put(QStringLiteral("Orientation"), value); }

// Excel's right and centre values map back; everything else reads as left.
TAlignment TExcelApp::GetCellHAlignment(int row, int col) {
  if (!Server) return taLeftJustify;
  const int code = Cell(row, col)->Get(QStringLiteral("HorizontalAlignment")).toInt();
  return code == xlRight ? taRightJustify : code == xlCenter ? taCenter : taLeftJustify;
}
void TExcelApp::SetCellHAlignment(int row, int col, TAlignment value) {
  if (Server) Cell(row, col)->Put(QStringLiteral("HorizontalAlignment"), HAlignCode(value));
}

int TExcelApp::GetColWidth(int colIndex) {
  if (!Server) return 0;
  const int points = Cell(1, colIndex)->Object(QStringLiteral("EntireColumn"))->Get(QStringLiteral("Width")).toInt();
  return static_cast<int>(std::lround(points / 72.0 * PixelsPerInch()));
}

void TExcelApp::SetColWidth(int colIndex, int value) {
  if (!Server) return;
  TAutoRef range = Cell(1, colIndex);
  if (value != 0) {
    TAutoRef column = range->Object(QStringLiteral("EntireColumn"));
    if (column->Get(QStringLiteral("ColumnWidth")).toDouble() == 0) column->Put(QStringLiteral("ColumnWidth"), 1);
    const int pixels = std::max<int>(1, static_cast<int>(std::lround(column->Get(QStringLiteral("Width")).toDouble() / 72 * PixelsPerInch())));
    column->Put(QStringLiteral("ColumnWidth"), RoundDecimals(value * column->Get(QStringLiteral("ColumnWidth")).toDouble() / pixels, 2));
    range->Object(QStringLiteral("Columns"))->Put(QStringLiteral("Hidden"), false);
  } else {
    TAutoRef columns = range->Object(QStringLiteral("Columns"));
    columns->Put(QStringLiteral("ColumnWidth"), 0);
    columns->Put(QStringLiteral("Hidden"), true);
  }
}

// Only hiding a row is used; other heights leave it as it is.
void TExcelApp::SetRowHeight(int rowIndex, int value) {
  if (!Server || value != 0) return;
  TAutoRef row = Cell(rowIndex, 1)->Object(QStringLiteral("EntireRow"));
  row->Put(QStringLiteral("RowHeight"), 0);
  row->Put(QStringLiteral("Hidden"), true);
}

void TExcelApp::SetActiveSheetName(const QString& value) {
  if (!Server || !Workbook) return;
  TAutoRef sheets = Workbook->Object(QStringLiteral("Worksheets"));
  const int count = sheets->Get(QStringLiteral("Count")).toInt();
  for (int i = 1; i <= count; ++i) {
    TAutoRef sheet = sheets->Object(QStringLiteral("Item"), {i});
    if (sheet && sheet->Get(QStringLiteral("Name")).toString() == value) {
      ActSheet = sheet;
      sheet->Call(QStringLiteral("Activate"));
    }
  }
}

QString TExcelApp::GetActiveSheetName() {
  if (!Server || !Workbook) return QString();
  TAutoRef sheet = Workbook->Object(QStringLiteral("ActiveSheet"));
  return sheet ? sheet->Get(QStringLiteral("Name")).toString() : QString();
}

int TExcelApp::GetRowCount() {
  if (!ActSheet) return 0;
  TAutoRef used = ActSheet->Object(QStringLiteral("UsedRange"));
  return used->Get(QStringLiteral("Row")).toInt() + used->Object(QStringLiteral("Rows"))->Get(QStringLiteral("Count")).toInt() - 1;
}

int TExcelApp::GetColCount() {
  if (!ActSheet) return 0;
  TAutoRef used = ActSheet->Object(QStringLiteral("UsedRange"));
  return used->Get(QStringLiteral("Column")).toInt() + used->Object(QStringLiteral("Columns"))->Get(QStringLiteral("Count")).toInt() - 1;
}

bool TExcelApp::GetSelection(QPoint& pt, bool showExcel) {
  if (!ConnectEx(false, showExcel, true)) return false;
  TAutoRef selection = Server->Object(QStringLiteral("Selection"));
  if (selection) {
    pt.setY(selection->Get(QStringLiteral("Row")).toInt());
    pt.setX(selection->Get(QStringLiteral("Column")).toInt());
  }
  Disconnect();
  return selection != nullptr;
}

bool TExcelApp::GetSheets(QStringList& list) {
  list.clear();
  if (!Server) return false;
  if (Workbook) {
    TAutoRef sheets = Workbook->Object(QStringLiteral("Worksheets"));
    const int count = sheets->Get(QStringLiteral("Count")).toInt();
    for (int i = 1; i <= count; ++i) list << sheets->Object(QStringLiteral("Item"), {i})->Get(QStringLiteral("Name")).toString();
  }
  return true;
}

void TExcelApp::FormatBorderRange(int row1, int col1, int row2, int col2, TColor color) {
  if (Server) RangeOf(row1, col1, row2, col2)->Call(QStringLiteral("BorderAround"), {1, 2, AutoNull(), color});
}

void TExcelApp::FormatTextRange(int row1, int col1, int row2, int col2, int size, TColor color,
                                const QString& fontName, bool bold) {
  if (!Server) return;
  TAutoRef font = RangeOf(row1, col1, row2, col2)->Object(QStringLiteral("Font"));
  if (!fontName.isEmpty()) font->Put(QStringLiteral("Name"), fontName);
  if (color >= 0) font->Put(QStringLiteral("Color"), color);
  if (size >= 0) font->Put(QStringLiteral("Size"), size);
  font->Put(QStringLiteral("Bold"), bold);
}

void TExcelApp::SetCellAlignment(int row, int col, TAlignment hAlign, TVerticalAlignment vAlign) {
  if (!Server) return;
  TAutoRef cell = Cell(row, col);
  cell->Put(QStringLiteral("HorizontalAlignment"), HAlignCode(hAlign));
  cell->Put(QStringLiteral("VerticalAlignment"), vAlign == taAlignTop ? xlTop : vAlign == taAlignBottom ? xlBottom : xlCenter);
}

void TExcelApp::SetCellFormat(int row, int col, const QString& format) {
  if (!Server) return;
  QString local;
  for (const QChar ch : format)
    local += ch == QLatin1Char('.') ? FormatSettings().DecimalSeparator
             : ch == QLatin1Char(',') ? FormatSettings().ThousandSeparator : ch;
  TAutoRef cell = Cell(row, col);
  cell->Put(QStringLiteral("NumberFormat"), local);
  // Excel applies a new format to a number only when the number is written again.
  const QVariant value = cell->Get(QStringLiteral("Value"));
  if (value.typeId() == QMetaType::Double) {
    cell->Put(QStringLiteral("Value"), 0);
    cell->Put(QStringLiteral("Value"), value);
  }
}

void TExcelApp::AutoFit(int row1, int col1, int row2, int col2) {
  if (!Server) return;
  if (!ActSheet) throw EAutomationError("Nessun foglio attivo");
  if (col1 < 0 || col2 < 0) ActSheet->Object(QStringLiteral("Columns"))->Object(QStringLiteral("EntireColumn"))->Call(QStringLiteral("AutoFit"));
  else RangeOf(row1, col1, row2, col2)->Object(QStringLiteral("EntireColumn"))->Call(QStringLiteral("AutoFit"));
}

void TExcelApp::SetCellDropDownList(int row, int col, const QStringList& strings) {
  if (!Server) return;
  TAutoRef validation = Cell(row, col)->Object(QStringLiteral("Validation"));
  if (!validation) return;
  validation->Call(QStringLiteral("Delete"));
  QStringList offered;
  for (const QString& s : strings)
    if (!s.isEmpty()) offered << s;
  const QString list = offered.join(ListSeparator());
  if (list.isEmpty()) return;
  validation->Call(QStringLiteral("Add"), {3, 3, 1, list, QString()});
  validation->Put(QStringLiteral("InCellDropdown"), true);
  validation->Put(QStringLiteral("IgnoreBlank"), true);
  validation->Put(QStringLiteral("ShowInput"), false);
  validation->Put(QStringLiteral("ShowError"), false);
}

void TExcelApp::MergeCells(int row1, int col1, int row2, int col2) {
  if (Server) RangeOf(row1, col1, row2, col2)->Call(QStringLiteral("Merge"), {AutoOmitted()});
}

TAutoRef TExcelApp::OpenFile(const QString& fileName) {
  if (!ConnectEx(true, true, true)) return nullptr;
  Server->Put(QStringLiteral("Visible"), true);
  return AutoObjectOf(Server->Object(QStringLiteral("Workbooks"))->Call(QStringLiteral("Open"), {fileName}));
}

void TExcelApp::SaveAs(const TAutoRef& document, const QString& fileName) {
  if (document) document->Call(QStringLiteral("SaveAs"), {fileName});
}

bool TExcelApp::OpenFileSidetools(const QString& fileName) {
  if (!ConnectEx(true, false, false)) return false;
  Workbook = AutoObjectOf(Server->Object(QStringLiteral("Workbooks"))->Call(QStringLiteral("Open"), {fileName}));
  Server->Put(QStringLiteral("Visible"), true);
  if (Workbook) Workbook->Call(QStringLiteral("Activate"));
  return true;
}

bool TExcelApp::CreateFileSidetools(const QString& fileName) {
  if (!ConnectEx(true, false, true)) return false;
  if (Workbook) Workbook->Call(QStringLiteral("Activate"));
  if (ActSheet) {
    ActSheet->Call(QStringLiteral("Activate"));
    ActSheet->Put(QStringLiteral("Visible"), true);
    try {
      ActSheet->Call(QStringLiteral("SaveAs"), {fileName});
    } catch (const std::exception&) {
    }
  }
  return true;
}

}  // namespace qn
