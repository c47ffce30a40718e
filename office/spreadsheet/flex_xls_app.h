// The native back end: spreadsheet files (.xlsx, .xls) through Gridport, without any office
// application. An export's workbook is written once, when the back end disconnects or goes.
#pragma once

#include "office/spreadsheet/xls_app.h"
#include "office/spreadsheet/xls_file.h"

#include <memory>

namespace qn {

inline constexpr char XLS_FILE_FILTER[] = "Foglio di calcolo (*.xls, *.xlsx)|*.xls;*.xlsx";

class TFlexXlsApp : public TXlsApp {
 public:
  // Raises EXlsError "Xls Proxy Error" when Gridport is missing.
  TFlexXlsApp();
  ~TFlexXlsApp() override;

  QString GetCell(int row, int col) override { return FFlexImp->GetCellValue(row, col); }
  void SetCell(int row, int col, const QString& value) override { FFlexImp->SetCellValue(row, col, value); }
  void SetCellDouble(int row, int col, double value) override { FFlexImp->SetCellValueDouble(row, col, value); }
  void SetCellInteger(int row, int col, int value) override { FFlexImp->SetCellValueDouble(row, col, value); }
  TColor GetCellColor(int row, int col) override { return FFlexImp->GetCellColor(row, col); }
  void SetCellColor(int row, int col, TColor value) override { FFlexImp->SetCellColor(row, col, value); }
  int GetCellRotation(int row, int col) override { return FFlexImp->GetCellRotation(row, col); }
  void SetCellRotation(int row, int col, int value) override { FFlexImp->SetCellRotation(row, col, value); }
  TAlignment GetCellHAlignment(int row, int col) override;
  void SetCellHAlignment(int row, int col, TAlignment value) override { FFlexImp->SetCellHAlignment(row, col, value); }
  int GetColWidth(int colIndex) override { return FFlexImp->GetColWidth(colIndex); }
  void SetColWidth(int colIndex, int value) override { FFlexImp->SetColWidth(colIndex, value); }
  int GetRowHeight(int rowIndex) override { return FFlexImp->GetRowHeight(rowIndex); }
  void SetRowHeight(int rowIndex, int value) override { FFlexImp->SetRowHeight(rowIndex, value); }
  void SetActiveSheetName(const QString& value) override { FFlexImp->SetActiveSheetName(value); }
  QString GetActiveSheetName() override { return FFlexImp->GetActiveSheetName(); }
  int GetRowCount() override { return FFlexImp->GetRowCount(); }
  int GetColCount() override { return FFlexImp->GetColCount(); }
  // The start of an export: the file is WorkFileName, else chosen in the save dialog; a new
  // one-sheet workbook, unsaved.
  bool Connect() override;
  void Disconnect() override { SaveWorkbook(); }
  bool GetSelection(QPoint&, bool) override { return false; }
  bool GetSheets(QStringList& list) override;
  void FormatBorderRange(int row1, int col1, int row2, int col2, TColor color) override {
    FFlexImp->FormatBorderRange(row1, col1, row2, col2, color);
  }
  void FormatTextRange(int row1, int col1, int row2, int col2, int size, TColor color,
                       const QString& fontName, bool bold) override {
    FFlexImp->FormatTextRange(row1, col1, row2, col2, size, color, fontName, bold);
  }
  void SetCellAlignment(int row, int col, TAlignment hAlign, TVerticalAlignment vAlign) override {
    FFlexImp->SetCellAlignment(row, col, hAlign, vAlign);
  }
  QString GetCellFormat(int row, int col) override { return FFlexImp->GetCellFormatString(row, col); }
  void SetCellFormat(int row, int col, const QString& format) override { FFlexImp->SetCellFormatString(row, col, format); }
  // Whole columns: the rows do not limit the fit.
  void AutoFit(int, int col1, int, int col2) override { FFlexImp->AutoFit(col1, col2); }
  void SetCellDropDownList(int row, int col, const QStringList& strings) override {
    FFlexImp->SetCellDropDownList(row, col, strings);
  }
  void MergeCells(int row1, int col1, int row2, int col2) override { FFlexImp->MergeCells(row1, col1, row2, col2); }

  // An export that starts from a copy of `modelFileName` under a name chosen in the save
  // dialog. False when the model is missing, the dialog is cancelled, or the copy cannot be
  // made or read ("Il file "%s" è in un formato non riconosciuto." for the last).
  bool ConnectFileModel(const QString& modelFileName);
  // An import: reads the file; false when it cannot. Nothing is ever written back.
  bool OpenFile(const QString& fileName);
  // A new one-sheet workbook in memory, never written.
  void NewFile() { FFlexImp->NewFile(1); }
  // Renames the active sheet; a name another sheet has gets "_" and the active index added.
  void SheetName(const QString& value);
  void InsertAndCopyRows(int firstRow, int lastRow, int destRow, int count) { FFlexImp->InsertAndCopyRows(firstRow, lastRow, destRow, count); }
  void InsertAndCopySheets(int copyFrom, int insertBefore, int sheetCount) { FFlexImp->InsertAndCopySheets(copyFrom, insertBefore, sheetCount); }
  void DeleteRows(int row, int count) { FFlexImp->DeleteRows(row, count); }
  void CopyToClipboard();
  void AddToClipboard();
  void PasteFromClipboard() { FFlexImp->PasteFromClipboard(); }

  int ActiveSheet() { return FFlexImp->ActiveSheet(); }
  void SetActiveSheet(int value) { FFlexImp->SetActiveSheet(value); }
  const QString& FileName() const { return FFileName; }
  const QString& WorkFileName() const { return FWorkFileName; }
  void SetWorkFileName(const QString& value) { FWorkFileName = value; }
  bool Saved() const { return FSaved; }
  // The workbook is written when the back end disconnects, also after an import.
  void MarkUnsaved() { FSaved = false; }
  TFlexCelImport& Workbook() { return *FFlexImp; }

 private:
  // Writes an unsaved workbook to FileName once. A file that cannot be written (locked by
  // another user, say) asks to retry; the workbook goes beside the file and replaces it only
  // when complete, so a cancelled retry leaves the old file as it was. A cancelled write is
  // not asked for again.
  void SaveWorkbook();

  std::unique_ptr<TXLSAdapter> FXlsAdapter;   // handed to the workbook
  QString FFileName;                          // the workbook's file
  QString FWorkFileName;                      // given in advance for Connect
  bool FSaved = true;                         // nothing needs writing
  bool FGaveUp = false;                       // the user cancelled the write
  std::unique_ptr<TFlexCelImport> FFlexImp;   // the workbook
};

}  // namespace qn
