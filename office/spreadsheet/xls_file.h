// The native back end's hold on Gridport: the module loaded by name, its entries bound by
// name into a table, and the workbook handle with one method per entry.
#pragma once

#include "gridport.h"
#include "platform/win/library_loader.h"

#include <QBuffer>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qn {

inline constexpr char GRIDPORT_MODULE[] = "Gridport122.dll";

// The methods of the two records, which stay plain C records where they cross to Gridport.
// Init: all zero (black, no border). SetThin: all four sides thin. SetTopThin and the others:
// that side thin (medium for SetRightMedium) and, unless `add`, the three others none.
void Init(TXlsBorders& borders);
void SetThin(TXlsBorders& borders);
void SetTopThin(TXlsBorders& borders, bool add);
void SetBottomThin(TXlsBorders& borders, bool add);
void SetLeftThin(TXlsBorders& borders, bool add);
void SetRightThin(TXlsBorders& borders, bool add);
void SetRightMedium(TXlsBorders& borders, bool add);
// All 536 bytes zero.
void Reset(TXlsFont& font);

// The entries of Gridport, in its table's order; an entry the module lacks holds nullptr.
struct TXlsProcs {
  win::HMODULE HLib = nullptr;
#define QN_GRIDPORT_FIELD(name, result, args) Proc_##name name = nullptr;
  GRIDPORT_ENTRIES(QN_GRIDPORT_FIELD)
#undef QN_GRIDPORT_FIELD
  Proc_XlsLastError XlsLastError = nullptr;

  // Loads the module ("%s: file non trovato." when missing: false) and binds every entry,
  // showing "Missing: " and the name of each one it lacks.
  bool Load();
};

// Raised by a file operation that Gridport reports as failed, and by a call of an entry the
// module lacks.
class EXlsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TXlsFile {
 public:
  // Raises EXlsError "Xls Proxy Error" when Gridport cannot be loaded.
  explicit TXlsFile(bool allowOverwritingFiles);
  virtual ~TXlsFile();
  TXlsFile(const TXlsFile&) = delete;
  TXlsFile& operator=(const TXlsFile&) = delete;

  void NewFile(int sheetCount);
  void OpenFile(const QString& fileName);  // raises EXlsError when it cannot be read
  void Save(const QString& fileName);      // raises EXlsError when it cannot be written
  void CloseFile();

  int GetSheetCount();
  QString GetSheetName(int index);
  QString SheetName();
  void SetSheetName(const QString& value);
  int ActiveSheet();
  void SetActiveSheet(int value);
  QString GetActiveSheetName();
  void SetActiveSheetName(const QString& value);
  void AddSheet();

  QString GetCellValue(int row, int col);
  double GetCellValueDouble(int row, int col);
  void SetCellValue(int row, int col, const QString& value);
  void SetCellValueDouble(int row, int col, double value);
  int32_t GetCellColor(int row, int col);
  void SetCellColor(int row, int col, int32_t value);
  TXlsBorders GetCellBorder(int row, int col);
  void SetCellBorder(int row, int col, const TXlsBorders& value);
  TXlsFont GetCellFont(int row, int col);
  void SetCellFont(int row, int col, const TXlsFont& value);
  void SetCellAlignment(int row, int col, uint8_t hAlign, uint8_t vAlign);
  uint8_t GetCellHAlignment(int row, int col);
  void SetCellHAlignment(int row, int col, uint8_t value);
  int GetCellRotation(int row, int col);
  void SetCellRotation(int row, int col, int value);
  QString GetCellFormatString(int row, int col);
  void SetCellFormatString(int row, int col, const QString& value);
  bool GetCellMerged(int row, int col);
  void MergeCells(int row1, int col1, int row2, int col2);

  int GetColWidth(int col);
  void SetColWidth(int col, int value);
  int GetRowHeight(int row);
  void SetRowHeight(int row, int value);
  void SetDefaultColWidth(int width);
  void AutoFit(int col1, int col2);
  void FreezePanes(int row, int col);
  int GetColCount();
  int GetRowCount();

  void InsertAndCopyRows(int firstRow, int lastRow, int destRow, int count);
  void InsertAndCopySheets(int copyFrom, int insertBefore, int sheetCount);
  void DeleteRows(int row, int count);
  void FormatBorderRange(int row1, int col1, int row2, int col2, int32_t color);
  void FormatTextRange(int row1, int col1, int row2, int col2, int size, int32_t color,
                       const QString& fontName, bool bold);
  // The workbook added to the clipboard's content, and replaced by the clipboard's
  // workbook (or text); both raise EXlsError when that cannot be done.
  void AddToClipboard();
  void PasteFromClipboard();

  bool GetCellHAlignmentJustify(int row, int col);
  void SetCellHAlignmentJustify(int row, int col, bool value);
  uint8_t GetCellVAlignment(int row, int col);
  void SetCellVAlignment(int row, int col, uint8_t value);
  void SetColWidthMM(int col, int value);
  void InsertAndCopyRange(int firstRow, int firstCol, int lastRow, int lastCol, int destRow, int destCol,
                          int destCount, int insertMode);
  int GetCellFormat(int row, int col);
  void SetCellFormat(int row, int col, int value);
  void DeleteCols(int col, int count);
  void GetImageProperties(int imageIndex, int& row, int& col);
  int32_t ExcelColorToColor(const TXlsExcelColor& color);
  void SetColFormatString(int col, const QString& value);
  int GetColHAlignment(int col);
  void SetColHAlignment(int col, int value);
  int GetColVAlignment(int col);
  void SetColVAlignment(int col, int value);
  uint16_t GetRowFontStyle(int row);
  void SetRowFontStyle(int row, uint16_t styles);
  void SetRowFormatString(int row, const QString& value);
  int GetRowHAlignment(int row);
  void SetRowHAlignment(int row, int value);
  int GetRowVAlignment(int row);
  void SetRowVAlignment(int row, int value);
  void SetRowWrapText(int row, bool value);
  void SetCellFontStyle(int row, int col, int chars, int fontStyle);
  void CellDrawImage(int row, int col, int imgHeight, int imgWidth, const QString& imgFileName,
                     const QString& shapeName);
  void ClearSheet();
  // The merged range holding the cell: true with its size in rows and columns.
  bool CellMergedTopLeft(int row, int col, int& mergedRows, int& mergedCols);
  void SetDefaultFormatString(const QString& value);

  // The non-empty strings joined with the character 0; nothing is sent when none is left.
  void SetCellDropDownList(int row, int col, const QStringList& strings);
  int GetImageCount();
  // The picture's bytes replace the stream's content (rewound); its type in imageType.
  void GetImage(int imageIndex, int& imageType, QBuffer& imageStream);

 private:
  template <typename Proc>
  Proc Need(Proc proc, const char* name);
  QString TakeText(const char16_t* text);

  XlsHandle FXls = nullptr;  // Gridport's workbook, owned
  TXlsProcs FProcs;          // the bound entries
};

// An empty companion of the workbook, kept for its owner.
class TXLSAdapter {};

class TFlexCelImport : public TXlsFile {
 public:
  using TXlsFile::TXlsFile;
  TXLSAdapter* Adapter = nullptr;  // set by the owner, not used otherwise
};

}  // namespace qn
