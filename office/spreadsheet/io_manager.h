// Moving a table of records to and from a spreadsheet: the caller declares the columns it
// knows, connects to a back end by mode, writes or reads a title row, then values row by
// row by field name. Rows and columns count from 1.
#pragma once

#include "office/spreadsheet/xls_app.h"
#include "platform/win/message_presenter.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace qn {

class TIOCol {
 public:
  QString Field;           // the caller's field name: the key of Write, Read, GetId
  QString Title;           // the title row's text; on import the column is found by it
  QString SubTitle;        // the row under the title
  bool IsPrimary = false;  // must be present on import
  bool Enabled = true;     // a disabled column is not written and has no place
  int ColId = -1;          // the 1-based spreadsheet column; -1 until placed
  bool Calculated = false; // kept for the caller
  bool Hidden = false;     // written with width 0
  int Width = -1;          // set after the titles; -1 keeps the back end's width
};

// Kept for the caller and never called here: (sender, field, value the handler may replace).
using TExportCalcFieldEvent = std::function<void(void* sender, const QString& field, QString& value)>;

// The back ends' modes: 0 asks the user, 1 Excel, 2 a file, 3 a workbook in memory, 4 Calc;
// any other is a file always chosen in the dialog and not opened afterwards.
class TIOManager {
 public:
  TIOManager() = default;
  ~TIOManager();
  TIOManager(const TIOManager&) = delete;
  TIOManager& operator=(const TIOManager&) = delete;

  TIOCol* AddCol(const QString& field, const QString& title, bool isPrimary, bool hidden, int width);
  // Forgets the declared columns.
  void Clear() { FCols.clear(); }
  // Forgets one declared column.
  void Delete(int index) { FCols.erase(FCols.begin() + index); }
  bool Connect(win::WindowId wnd, int mode, const QString& xlsSheet, const QString& xlsFileName);
  void Disconnect();
  void WriteTitles(bool hideSubTitles, int startRow);
  // Binds the declared columns to the titles of row `startRow` from `startCol` rightwards
  // (letter case of A to Z ignored); false, after a message, when a primary one is missing.
  bool ReadTitles(int startRow, int startCol, QStringList* titlesList);
  void Write(int row, const QString& field, const QString& value, TAlignment align = taLeftJustify);
  bool Read(int row, const QString& field, QString& value);
  int GetId(const QString& field) const;
  bool FindTableMarker(int& row, int& col);
  void AutoFit(int row1, int row2);
  void SetCellDropDownList(int row, const QString& field, const QStringList& strings);

  int ColCount() const { return static_cast<int>(FCols.size()); }
  TIOCol* Col(int index) const { return FCols[index].get(); }
  int ColWidth(int index);
  void SetColWidth(int index, int value);
  QVariant CellsVariant(int row, int col);
  void SetCellsVariant(int row, int col, const QVariant& value);

  int Mode() const { return FMode; }
  void SetMode(int value) { FMode = value; }
  bool Import() const { return FImport; }
  void SetImport(bool value) { FImport = value; }
  TXlsApp* IO() const { return FIO.get(); }
  bool Connected() const { return FConnected; }
  const QString& XlsFileName() const { return FXlsFileName; }
  QString TableMarker() const { return FTableMarker + FOrientation; }
  const QString& Orientation() const { return FOrientation; }
  void SetOrientation(const QString& value) { FOrientation = value; }
  bool NumbersAsStrings() const { return FNumbersAsStrings; }
  void SetNumbersAsStrings(bool value) { FNumbersAsStrings = value; }
  TExportCalcFieldEvent OnExportCalcField, OnImportCalcField;

 private:
  bool OpenWorkbook(const QString& xlsFileName);

  std::vector<std::unique_ptr<TIOCol>> FCols;  // in the order of AddCol
  int FMode = 0;                    // the back end's mode
  bool FImport = false;             // the direction: false export, true import
  std::unique_ptr<TXlsApp> FIO;     // the back end
  win::WindowId FWnd = 0;           // owner of this exchange's dialogs and messages
  bool FConnected = false;
  QString FXlsFileName;             // the native back end's file
  QString FTableMarker = QStringLiteral("#MODE.");
  QString FOrientation = QStringLiteral("H");
  bool FNumbersAsStrings = true;    // handed to the back end when it is made
};

}  // namespace qn
