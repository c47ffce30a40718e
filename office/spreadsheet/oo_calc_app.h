// The Calc back end: the office suite's spreadsheet driven by automation of
// "com.sun.star.ServiceManager" (desktop, document, sheets, cells by their members). The
// suite counts rows and columns from 0; this back end converts. Its documents stay open.
#pragma once

#include "office/spreadsheet/automation.h"
#include "office/spreadsheet/xls_app.h"

namespace qn {

inline constexpr char OFFICE_PROG_ID[] = "com.sun.star.ServiceManager";

class TOOCalcApp : public TXlsApp {
 public:
  TOOCalcApp() = default;
  ~TOOCalcApp() override;

  // The current document (`currentApp`) or a loaded one (a new spreadsheet for an empty
  // name), hidden unless `showApp`. Raises EAutomationError when the suite is not registered.
  bool OpenDocument(const QString& fileName, const QString& sheetName, bool currentApp, bool showApp);
  // The named sheet; a missing one is appended (position < 0) or inserted at position.
  bool OpenSheet(const QString& sheetName, int position);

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
  int GetRowHeight(int rowIndex) override;
  void SetRowHeight(int rowIndex, int value) override;
  void SetActiveSheetName(const QString& value) override { OpenSheet(value, -1); }
  QString GetActiveSheetName() override;
  int GetRowCount() override;
  int GetColCount() override;
  bool Connect() override { return OpenDocument(QString(), QString(), false, true); }
  void Disconnect() override { FDocument.reset(); }
  bool GetSelection(QPoint&, bool) override { return false; }
  bool GetSheets(QStringList& list) override;
  void FormatBorderRange(int row1, int col1, int row2, int col2, TColor color) override;
  void FormatTextRange(int row1, int col1, int row2, int col2, int size, TColor color,
                       const QString& fontName, bool bold) override;
  void SetCellAlignment(int row, int col, TAlignment hAlign, TVerticalAlignment vAlign) override;
  QString GetCellFormat(int row, int col) override;
  void SetCellFormat(int row, int col, const QString& format) override;
  void AutoFit(int row1, int col1, int row2, int col2) override;
  void SetCellDropDownList(int row, int col, const QStringList& strings) override;
  void MergeCells(int row1, int col1, int row2, int col2) override;

  // The suite's RGB value of a colour (red in the low byte) and back: bytes 0 and 2 swapped.
  static int32_t SwapColor(int32_t color);

 private:
  TAutoRef CellAt(int row, int col);
  TAutoRef RangeAt(int row1, int col1, int row2, int col2);
  TAutoRef Sheet();

  TAutoRef FServiceManager;  // the suite's service manager
  TAutoRef FDesktop;         // its desktop
  TAutoRef FDocument;        // the spreadsheet document in use
  TAutoRef FCurrentSheet;    // the sheet every cell operation works on
};

}  // namespace qn
