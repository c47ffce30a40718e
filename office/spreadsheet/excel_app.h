// The Excel back end: Excel driven by automation of "Excel.Application" (its application,
// workbook, worksheet and range members by name). Attaches to an Excel the user may be
// working in and never closes it.
#pragma once

#include "office/spreadsheet/automation.h"
#include "office/spreadsheet/xls_app.h"

namespace qn {

inline constexpr char EXCEL_PROG_ID[] = "Excel.Application";

class TExcelApp : public TXlsApp {
 public:
  TExcelApp() = default;
  ~TExcelApp() override { Disconnect(); }

  // Attaches to the running Excel, or with `enableNewConnection` starts one; shows it and
  // attaches its active workbook as asked. False when Excel is not registered, not running
  // (and may not be started) or busy editing a cell (after a message).
  bool ConnectEx(bool enableNewConnection, bool showExcel, bool withNewWorkBook);
  // True when a running Excel is found.
  bool CheckConnection();
  void Show();
  void Hide();
  void ClearAll();
  TAutoRef OpenFile(const QString& fileName);
  void SaveAs(const TAutoRef& document, const QString& fileName);
  bool OpenFileSidetools(const QString& fileName);
  bool CreateFileSidetools(const QString& fileName);

  bool Interactive();
  void SetInteractive(bool value);
  bool DisplayAlerts();
  void SetDisplayAlerts(bool value);

  QString GetCell(int row, int col) override;
  void SetCell(int row, int col, const QString& value) override;
  void SetCellDouble(int row, int col, double value) override;
  void SetCellInteger(int row, int col, int value) override;
  TColor GetCellColor(int row, int col) override;
  void SetCellColor(int row, int col, TColor value) override;
  int GetCellRotation(int row, int col) override;
  void SetCellRotation(int row, int col, int value) override;
  TAlignment GetCellHAlignment(int row, int col) override;
  void SetCellHAlignment(int row, int col, TAlignment value) override;
  int GetColWidth(int colIndex) override;
  void SetColWidth(int colIndex, int value) override;
  int GetRowHeight(int) override { return 0; }
  void SetRowHeight(int rowIndex, int value) override;
  void SetActiveSheetName(const QString& value) override;
  QString GetActiveSheetName() override;
  int GetRowCount() override;
  int GetColCount() override;
  bool Connect() override { return ConnectEx(true, true, true); }
  void Disconnect() override;
  bool GetSelection(QPoint& pt, bool showExcel) override;
  bool GetSheets(QStringList& list) override;
  void FormatBorderRange(int row1, int col1, int row2, int col2, TColor color) override;
  void FormatTextRange(int row1, int col1, int row2, int col2, int size, TColor color,
                       const QString& fontName, bool bold) override;
  void SetCellAlignment(int row, int col, TAlignment hAlign, TVerticalAlignment vAlign) override;
  QString GetCellFormat(int, int) override { return QString(); }
  void SetCellFormat(int row, int col, const QString& format) override;
  void AutoFit(int row1, int col1, int row2, int col2) override;
  void SetCellDropDownList(int row, int col, const QStringList& strings) override;
  void MergeCells(int row1, int col1, int row2, int col2) override;

 private:
  void AttachActiveWorkbook();
  TAutoRef Cell(int row, int col);
  TAutoRef RangeOf(int row1, int col1, int row2, int col2);
  static int PixelsPerInch();

  TAutoRef Server;    // the application
  TAutoRef Workbook;  // the attached workbook
  TAutoRef ActSheet;  // the active sheet
};

}  // namespace qn
