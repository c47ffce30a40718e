/*
 * Binds a spreadsheet module's C entries by name and wraps them as methods on one workbook handle,
 * with small helpers for the border and font records. The constructor fills the entry table
 * through Load and then asks for the handle; methods reach the module through CALL, which tests
 * both entry and handle first, and the destructor gives the handle back. Text goes in as borrowed
 * UTF-16 pointers and comes back through TakeText, which copies it and releases the module's
 * string. Opening, saving and the clipboard calls ask XlsLastError for the outcome and raise
 * EXlsError; the other methods do not ask.
 */
#include "office/spreadsheet/xls_file.h"

#include "common/modules/module_loader.h"
#include "platform/win/message_presenter.h"

#include <cstdlib>
#include <cstring>

namespace qn {

namespace {
// kNoBorder has to stay 0: Init zeroes the whole record and relies on that meaning no border.
constexpr int32_t kNoBorder = 0, kThin = 1, kMedium = 2;

// One side gets `style`; unless `add`, the other three none.
void SetSide(TXlsBorders& b, int32_t TXlsBorders::*side, int32_t style, bool add) {
  // The clearing comes before the assignment below, or it would wipe the chosen side too. On a
  // record with all sides at 1, SetTopThin with add false leaves top 1 and the others 0; with add
  // true the other three keep their 1.
  if (!add) b.BorderStyleLeft = b.BorderStyleTop = b.BorderStyleRight = b.BorderStyleBottom = kNoBorder;
  b.*side = style;
}
}  // namespace

void Init(TXlsBorders& borders) { std::memset(&borders, 0, sizeof borders); }
void SetThin(TXlsBorders& b) { b.BorderStyleLeft = b.BorderStyleTop = b.BorderStyleRight = b.BorderStyleBottom = kThin; }
void SetTopThin(TXlsBorders& b, bool add) { SetSide(b, &TXlsBorders::BorderStyleTop, kThin, add); }
void SetBottomThin(TXlsBorders& b, bool add) { SetSide(b, &TXlsBorders::BorderStyleBottom, kThin, add); }
void SetLeftThin(TXlsBorders& b, bool add) { SetSide(b, &TXlsBorders::BorderStyleLeft, kThin, add); }
void SetRightThin(TXlsBorders& b, bool add) { SetSide(b, &TXlsBorders::BorderStyleRight, kThin, add); }
void SetRightMedium(TXlsBorders& b, bool add) { SetSide(b, &TXlsBorders::BorderStyleRight, kMedium, add); }
void Reset(TXlsFont& font) { std::memset(&font, 0, sizeof font); }

namespace {
// The pointer borrows the QString's own zero-terminated buffer, so it is good only while that
// string lives unchanged. Passing it within a single call is fine; keeping it in a variable past a
// temporary string is not.
const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }
}  // namespace

// False means only that the module did not load. Entries that could not be found stay nullptr and
// the result is still true, so callers must test an entry before using it.
bool TXlsProcs::Load() {
  HLib = LoadModule(QString::fromLatin1(GRIDPORT_MODULE));
  if (!HLib) return false;
  // Shows one message box per entry not found and returns null for it, so binding carries on with
  // the next name.
  auto bind = [this](const char* name) -> void* {
    void* address = reinterpret_cast<void*>(win::GetProcAddress(HLib, name));
    if (!address) win::MessageBox(0, QStringLiteral("Missing: ") + QString::fromLatin1(name), QString(), win::MB_OK);
    return address;
  };
// Each entry's name serves three times: as the field to fill, as the suffix of its Proc_ type and,
// turned into a string, as the export to look up. A changed name in the list therefore changes all
// three together.
#define QN_GRIDPORT_BIND(name, result, args) name = reinterpret_cast<Proc_##name>(bind(#name));
  GRIDPORT_ENTRIES(QN_GRIDPORT_BIND)
#undef QN_GRIDPORT_BIND
  XlsLastError = reinterpret_cast<Proc_XlsLastError>(bind("XlsLastError"));
  return true;
}

// A missing entry fails the call that needs it, not the binding.
template <typename Proc>
Proc TXlsFile::Need(Proc proc, const char* name) {
  // The handle is tested along with the entry: when XlsCreate was absent or gave null, the first
  // call throws here, with the name of the entry being called.
  if (!proc || !FXls) throw EXlsError(std::string("Missing: ") + name);
  return proc;
}

// Puts the handle first and the caller's arguments after it; the ## drops the comma when there are
// none, as in CALL(XlsClose). It uses FProcs and FXls, so it works only inside TXlsFile's methods.
#define CALL(entry, ...) Need(FProcs.entry, #entry)(FXls, ##__VA_ARGS__)

// Only a module that fails to load throws here. Without XlsCreate the object is still built, with
// a null handle, and the error comes at its first CALL.
TXlsFile::TXlsFile(bool allowOverwritingFiles) {
  if (!FProcs.Load()) throw EXlsError("Xls Proxy Error");
  if (FProcs.XlsCreate) FXls = FProcs.XlsCreate(allowOverwritingFiles ? 1 : 0);
}

// Tests the pointers itself instead of using CALL, because CALL throws and an exception leaving a
// destructor ends the program.
TXlsFile::~TXlsFile() {
  if (FProcs.XlsDestroy && FXls) FProcs.XlsDestroy(FXls);
}

// The copy must be taken before XlsFreeString, which ends the life of the module's text. A null
// pointer gives a null QString and frees nothing. Entries that return text must pass through here.
QString TXlsFile::TakeText(const char16_t* text) {
  const QString copy = text ? QString::fromUtf16(text) : QString();
  if (text && FProcs.XlsFreeString) FProcs.XlsFreeString(text);
  return copy;
}

void TXlsFile::NewFile(int sheetCount) { CALL(XlsNewFile, sheetCount); }

// The outcome is read from XlsLastError straight after the open; keep other entries from coming
// between the two calls, as they could change what it reports.
void TXlsFile::OpenFile(const QString& fileName) {
  CALL(XlsOpen, U(fileName));
  if (CALL(XlsLastError) != XLS_OK) throw EXlsError(("Il file \"" + fileName + "\" è in un formato non riconosciuto.").toStdString());
}

void TXlsFile::Save(const QString& fileName) {
  CALL(XlsSave, U(fileName));
  if (CALL(XlsLastError) != XLS_OK) throw EXlsError(("Impossibile generare il file \"" + fileName + "\".").toStdString());
}

// Like the other one-line wrappers, this throws only for an absent entry or handle; a caller who
// needs to know whether the module succeeded gets no sign of it here.
void TXlsFile::CloseFile() { CALL(XlsClose); }
int TXlsFile::GetSheetCount() { return CALL(XlsSheetCount); }
QString TXlsFile::GetSheetName(int index) { return TakeText(CALL(XlsGetSheetNameIndex, index)); }
QString TXlsFile::SheetName() { return TakeText(CALL(XlsGetSheetName)); }
void TXlsFile::SetSheetName(const QString& value) { CALL(XlsSetSheetName, U(value)); }
int TXlsFile::ActiveSheet() { return CALL(XlsGetActiveSheet); }
void TXlsFile::SetActiveSheet(int value) { CALL(XlsSetActiveSheet, value); }
QString TXlsFile::GetActiveSheetName() { return TakeText(CALL(XlsGetActiveSheetName)); }
void TXlsFile::SetActiveSheetName(const QString& value) { CALL(XlsSetActiveSheetName, U(value)); }
void TXlsFile::AddSheet() { CALL(XlsAddSheet); }
QString TXlsFile::GetCellValue(int row, int col) { return TakeText(CALL(XlsGetCellValue, row, col)); }
double TXlsFile::GetCellValueDouble(int row, int col) { return CALL(XlsGetCellValueDouble, row, col); }
void TXlsFile::SetCellValue(int row, int col, const QString& value) { CALL(XlsSetCellValue, row, col, U(value)); }
void TXlsFile::SetCellValueDouble(int row, int col, double value) { CALL(XlsSetCellValueDouble, row, col, value); }
int32_t TXlsFile::GetCellColor(int row, int col) { return CALL(XlsGetCellColor, row, col); }
void TXlsFile::SetCellColor(int row, int col, int32_t value) { CALL(XlsSetCellColor, row, col, value); }
// The record is zeroed before the call, so anything the entry leaves unfilled reads as no border
// and not as stack garbage. GetCellFont does the same with Reset.
TXlsBorders TXlsFile::GetCellBorder(int row, int col) {
  TXlsBorders borders;
  Init(borders);
  CALL(XlsGetCellBorder, row, col, &borders);
  return borders;
}
void TXlsFile::SetCellBorder(int row, int col, const TXlsBorders& value) { CALL(XlsSetCellBorder, row, col, &value); }
TXlsFont TXlsFile::GetCellFont(int row, int col) {
  TXlsFont font;
  Reset(font);
  CALL(XlsGetCellFont, row, col, &font);
  return font;
}
void TXlsFile::SetCellFont(int row, int col, const TXlsFont& value) { CALL(XlsSetCellFont, row, col, &value); }
void TXlsFile::SetCellAlignment(int row, int col, uint8_t hAlign, uint8_t vAlign) { CALL(XlsSetCellAlignment, row, col, hAlign, vAlign); }
uint8_t TXlsFile::GetCellHAlignment(int row, int col) { return CALL(XlsGetCellHAlignment, row, col); }
void TXlsFile::SetCellHAlignment(int row, int col, uint8_t value) { CALL(XlsSetCellHAlignment, row, col, value); }
int TXlsFile::GetCellRotation(int row, int col) { return CALL(XlsGetCellRotation, row, col); }
void TXlsFile::SetCellRotation(int row, int col, int value) { CALL(XlsSetCellRotation, row, col, value); }
QString TXlsFile::GetCellFormatString(int row, int col) { return TakeText(CALL(XlsGetCellFormatString, row, col)); }
void TXlsFile::SetCellFormatString(int row, int col, const QString& value) { CALL(XlsSetCellFormatString, row, col, U(value)); }
// Flags cross the C boundary as integers: any non-zero result counts as true, and a bool going in
// is sent as exactly 1 or 0.
bool TXlsFile::GetCellMerged(int row, int col) { return CALL(XlsCellMerged, row, col) != 0; }
void TXlsFile::MergeCells(int row1, int col1, int row2, int col2) { CALL(XlsMergeCells, row1, col1, row2, col2); }
int TXlsFile::GetColWidth(int col) { return CALL(XlsGetColWidth, col); }
void TXlsFile::SetColWidth(int col, int value) { CALL(XlsSetColWidth, col, value); }
int TXlsFile::GetRowHeight(int row) { return CALL(XlsGetRowHeight, row); }
void TXlsFile::SetRowHeight(int row, int value) { CALL(XlsSetRowHeight, row, value); }
void TXlsFile::SetDefaultColWidth(int width) { CALL(XlsDefaultColWidth, width); }
void TXlsFile::AutoFit(int col1, int col2) { CALL(XlsAutofit, col1, col2); }
void TXlsFile::FreezePanes(int row, int col) { CALL(XlsFreezePanes, row, col); }
int TXlsFile::GetColCount() { return CALL(XlsGetColCount); }
int TXlsFile::GetRowCount() { return CALL(XlsGetRowCount); }
void TXlsFile::InsertAndCopyRows(int firstRow, int lastRow, int destRow, int count) { CALL(XlsInsertAndCopyRows, firstRow, lastRow, destRow, count); }
void TXlsFile::InsertAndCopySheets(int copyFrom, int insertBefore, int sheetCount) { CALL(XlsInsertAndCopySheets, copyFrom, insertBefore, sheetCount); }
void TXlsFile::DeleteRows(int row, int count) { CALL(XlsDeleteRows, row, count); }
void TXlsFile::FormatBorderRange(int row1, int col1, int row2, int col2, int32_t color) { CALL(XlsFormatBorderRange, row1, col1, row2, col2, color); }
void TXlsFile::FormatTextRange(int row1, int col1, int row2, int col2, int size, int32_t color,
                               const QString& fontName, bool bold) {
  // An empty or null fontName still arrives as a valid pointer to an empty text, never as a null
  // pointer.
  CALL(XlsFormatTextRange, row1, col1, row2, col2, size, color, U(fontName), bold ? 1 : 0);
}
void TXlsFile::AddToClipboard() {
  CALL(XlsAddToClipboard);
  if (CALL(XlsLastError) != XLS_OK) throw EXlsError("Impossibile copiare il foglio di calcolo negli appunti.");
}
void TXlsFile::PasteFromClipboard() {
  CALL(XlsPasteFromClipboard);
  if (CALL(XlsLastError) != XLS_OK) throw EXlsError("Gli appunti non contengono un foglio di calcolo.");
}

bool TXlsFile::GetCellHAlignmentJustify(int row, int col) { return CALL(XlsGetCellHAlignmentJustify, row, col) != 0; }
void TXlsFile::SetCellHAlignmentJustify(int row, int col, bool value) { CALL(XlsSetCellHAlignmentJustify, row, col, value ? 1 : 0); }
uint8_t TXlsFile::GetCellVAlignment(int row, int col) { return CALL(XlsGetCellVAlignment, row, col); }
void TXlsFile::SetCellVAlignment(int row, int col, uint8_t value) { CALL(XlsSetCellVAlignment, row, col, value); }
void TXlsFile::SetColWidthMM(int col, int value) { CALL(XlsSetColWidthMM, col, value); }
void TXlsFile::InsertAndCopyRange(int firstRow, int firstCol, int lastRow, int lastCol, int destRow, int destCol,
                                  int destCount, int insertMode) {
  CALL(XlsInsertAndCopyRange, firstRow, firstCol, lastRow, lastCol, destRow, destCol, destCount, insertMode);
}
int TXlsFile::GetCellFormat(int row, int col) { return CALL(XlsGetCellFormat, row, col); }
void TXlsFile::SetCellFormat(int row, int col, int value) { CALL(XlsSetCellFormat, row, col, value); }
void TXlsFile::DeleteCols(int col, int count) { CALL(XlsDeleteCols, col, count); }
// The locals give the entry int32_t addresses to write to and start from the caller's values. If
// the entry writes nothing, or CALL throws, row and col keep what they held.
void TXlsFile::GetImageProperties(int imageIndex, int& row, int& col) {
  int32_t r = row, c = col;
  CALL(XlsGetImageProperties, imageIndex, &r, &c);
  row = r;
  col = c;
}
int32_t TXlsFile::ExcelColorToColor(const TXlsExcelColor& color) { return CALL(XlsExcelColorToColor, &color); }
void TXlsFile::SetColFormatString(int col, const QString& value) { CALL(XlsSetColFormatString, col, U(value)); }
int TXlsFile::GetColHAlignment(int col) { return CALL(XlsGetColHAlignment, col); }
void TXlsFile::SetColHAlignment(int col, int value) { CALL(XlsSetColHAlignment, col, value); }
int TXlsFile::GetColVAlignment(int col) { return CALL(XlsGetColVAlignment, col); }
void TXlsFile::SetColVAlignment(int col, int value) { CALL(XlsSetColVAlignment, col, value); }
uint16_t TXlsFile::GetRowFontStyle(int row) { return CALL(XlsGetRowFontStyle, row); }
void TXlsFile::SetRowFontStyle(int row, uint16_t styles) { CALL(XlsSetRowFontStyle, row, styles); }
void TXlsFile::SetRowFormatString(int row, const QString& value) { CALL(XlsSetRowFormatString, row, U(value)); }
int TXlsFile::GetRowHAlignment(int row) { return CALL(XlsGetRowHAlignment, row); }
void TXlsFile::SetRowHAlignment(int row, int value) { CALL(XlsSetRowHAlignment, row, value); }
int TXlsFile::GetRowVAlignment(int row) { return CALL(XlsGetRowVAlignment, row); }
void TXlsFile::SetRowVAlignment(int row, int value) { CALL(XlsSetRowVAlignment, row, value); }
void TXlsFile::SetRowWrapText(int row, bool value) { CALL(XlsSetRowWrapText, row, value ? 1 : 0); }
void TXlsFile::SetCellFontStyle(int row, int col, int chars, int fontStyle) { CALL(XlsSetCellFontStyle, row, col, chars, fontStyle); }
void TXlsFile::CellDrawImage(int row, int col, int imgHeight, int imgWidth, const QString& imgFileName,
                             const QString& shapeName) {
  CALL(XlsCellDrawImage, row, col, imgHeight, imgWidth, U(imgFileName), U(shapeName));
}
void TXlsFile::ClearSheet() { CALL(XlsClearSheet); }
// Both sizes are overwritten even when the result is false; they are 0 if the entry leaves them
// alone, so read them only after true.
bool TXlsFile::CellMergedTopLeft(int row, int col, int& mergedRows, int& mergedCols) {
  int32_t rows = 0, cols = 0;
  const bool merged = CALL(XlsCellMergedTopLeft, row, col, &rows, &cols) != 0;
  mergedRows = rows;
  mergedCols = cols;
  return merged;
}
void TXlsFile::SetDefaultFormatString(const QString& value) { CALL(XlsSetDefaultFormatString, U(value)); }

// Empty strings are dropped so that no two separators meet. {"12,50", "", "15,00"} becomes 12,50
// and 15,00 with one zero character between them, 11 units in all; commas inside a choice need no
// escaping.
void TXlsFile::SetCellDropDownList(int row, int col, const QStringList& strings) {
  QStringList offered;
  for (const QString& s : strings)
    if (!s.isEmpty()) offered << s;
  const QString text = offered.join(QChar(0));
  // The length travels with the text because a reader stopping at the first zero would see only
  // the first choice. With nothing left to offer the call is skipped, so this method cannot be
  // used to clear a list.
  if (!text.isEmpty()) CALL(XlsSetDropDownList, row, col, U(text), static_cast<int32_t>(text.size()));
}

int TXlsFile::GetImageCount() { return CALL(XlsGetImageCount); }

// The entry hands back the address of a block: eight bytes of size, lowest byte first, then the
// picture. Without a block, imageType and the stream's content stay as they were, and the stream
// is only opened if needed and rewound.
void TXlsFile::GetImage(int imageIndex, int& imageType, QBuffer& imageStream) {
  uintptr_t block = 0;
  int32_t type = imageType;
  CALL(XlsGetImage, imageIndex, &type, &block);
  if (block) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(block);
    uint64_t size = 0;
    // Size bytes 2C 01 followed by six zeros give 44 + 256 = 300. The cast comes before the shift
    // because shifts of 32 and more would overflow an int.
    for (int i = 0; i < 8; ++i) size |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    // QBuffer ignores setData while it is open, so it is closed first and reopened below.
    imageStream.close();
    imageStream.setData(reinterpret_cast<const char*>(bytes + 8), static_cast<qsizetype>(size));
    // setData has copied the bytes by now, so the block, which belongs to this method, can be
    // released; freeing it earlier would leave the copy reading dead memory.
    std::free(reinterpret_cast<void*>(block));
    imageType = type;
  }
  // A stream the caller had open keeps its mode when no block came; after new data it is closed at
  // this point and opens for reading and writing.
  if (!imageStream.isOpen()) imageStream.open(QIODevice::ReadWrite);
  imageStream.seek(0);
}

#undef CALL

}  // namespace qn
