// The spreadsheet back end behind the import and export manager: one connected workbook
// with an active sheet, rows and columns counted from 1. Implemented on spreadsheet files
// (TFlexXlsApp) and on automated applications (TExcelApp, TOOCalcApp).
#pragma once

#include "common/text/text_alignment.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qn {

enum TVerticalAlignment : uint8_t { taAlignTop = 0, taAlignBottom = 1, taVerticalCenter = 2 };
using TColor = int32_t;  // 0x00BBGGRR

class TXlsApp {
 public:
  TXlsApp() = default;
  virtual ~TXlsApp() = default;
  TXlsApp(const TXlsApp&) = delete;
  TXlsApp& operator=(const TXlsApp&) = delete;

  virtual QString GetCell(int row, int col) = 0;
  virtual void SetCell(int row, int col, const QString& value) = 0;
  virtual void SetCellDouble(int row, int col, double value) = 0;
  virtual void SetCellInteger(int row, int col, int value) = 0;
  virtual TColor GetCellColor(int row, int col) = 0;
  virtual void SetCellColor(int row, int col, TColor value) = 0;
  virtual int GetCellRotation(int row, int col) = 0;
  virtual void SetCellRotation(int row, int col, int value) = 0;
  virtual TAlignment GetCellHAlignment(int row, int col) = 0;
  virtual void SetCellHAlignment(int row, int col, TAlignment value) = 0;
  virtual int GetColWidth(int colIndex) = 0;
  virtual void SetColWidth(int colIndex, int value) = 0;  // 0 hides the column
  virtual int GetRowHeight(int rowIndex) = 0;
  virtual void SetRowHeight(int rowIndex, int value) = 0;  // 0 hides the row
  virtual void SetActiveSheetName(const QString& value) = 0;
  virtual QString GetActiveSheetName() = 0;
  virtual int GetRowCount() = 0;  // last used row
  virtual int GetColCount() = 0;  // last used column
  // Starts the back end on a new workbook (the export side).
  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  // The top-left cell of the user's selection: x the column, y the row.
  virtual bool GetSelection(QPoint& pt, bool showExcel) = 0;
  // Replaces `list` with the sheets' names; true when there is any.
  virtual bool GetSheets(QStringList& list) { list.clear(); return false; }
  virtual void FormatBorderRange(int row1, int col1, int row2, int col2, TColor color) = 0;
  // A negative size or colour and an empty font name leave that attribute.
  virtual void FormatTextRange(int row1, int col1, int row2, int col2, int size, TColor color,
                               const QString& fontName, bool bold) = 0;
  virtual void SetCellAlignment(int row, int col, TAlignment hAlign, TVerticalAlignment vAlign) = 0;
  virtual QString GetCellFormat(int row, int col) = 0;
  virtual void SetCellFormat(int row, int col, const QString& format) = 0;
  virtual void AutoFit(int row1, int col1, int row2, int col2) = 0;
  virtual void SetCellDropDownList(int row, int col, const QStringList& strings) = 0;
  virtual void MergeCells(int row1, int col1, int row2, int col2) = 0;

  bool NumbersAsStrings() const { return FNumbersAsStrings; }
  void SetNumbersAsStrings(bool value) { FNumbersAsStrings = value; }

 protected:
  bool HasSheets() {
    QStringList names;
    return GetSheets(names);
  }

  bool FNumbersAsStrings = false;  // numbers of SetCellDouble/Integer written as text
};

}  // namespace qn
