// Gridport's flat procedures over the workbook model. Every entry takes NULL handles, NULL
// texts and positions outside the sheet without harm: nothing is done and 0 is answered.
#include "gridport.h"

#include "gp_clipboard.h"
#include "gp_workbook.h"
#include "gp_xls.h"
#include "gp_xlsx.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

using namespace gridport;

namespace {

struct GpBook {
  Workbook book;
  int lastError = XLS_OK;
  bool allowOverwriting = true;
};

GpBook* Book(XlsHandle h) { return static_cast<GpBook*>(h); }
QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// A text result the caller hands back with XlsFreeString.
const char16_t* Result(const QString& text) {
  auto* copy = new char16_t[text.size() + 1];
  std::memcpy(copy, text.utf16(), text.size() * sizeof(char16_t));
  copy[text.size()] = 0;
  return copy;
}

bool IsCell(int32_t row, int32_t col) { return row >= 1 && col >= 1 && row <= 1048576 && col <= 16384; }

const CellStyle& StyleOf(GpBook* b, int32_t row, int32_t col) {
  const Cell* cell = b->book.sheet().cellAt(row, col);
  return b->book.styles[cell ? cell->style : 0];
}

template <typename Change>
void ChangeRange(GpBook* b, int32_t row1, int32_t col1, int32_t row2, int32_t col2, Change change) {
  if (!IsCell(row1, col1) || !IsCell(row2, col2)) return;
  for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r)
    for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) b->book.changeStyle(r, c, change);
}

bool EndsWithXls(const QString& fileName) { return fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive); }

// The cell takes a new value: its formula and what was kept of it go.
Cell& ValueCell(GpBook* b, int32_t row, int32_t col) {
  Sheet& sheet = b->book.sheet();
  if (sheet.dropFormula(row, col)) b->book.formulasDropped = true;
  sheet.cellAttributes.erase({row, col});
  Cell& cell = sheet.cellRef(row, col);
  cell.sharedString = -1;
  return cell;
}

// Rows and columns are about to move: formulas stop being shared (a group's cells would no
// longer sit in its range) and the calculation chain no longer holds.
void BeforeMove(GpBook* b, Sheet& sheet) {
  sheet.unshareFormulas();
  b->book.formulasDropped = true;
}

}  // namespace

#define BOOK(result) \
  GpBook* b = Book(h); \
  if (!b) return result

XlsHandle XlsCreate(XlsBool AllowOverwritingFiles) {
  auto* b = new GpBook;
  b->allowOverwriting = AllowOverwritingFiles != 0;
  return b;
}
void XlsDestroy(XlsHandle h) { delete Book(h); }
void XlsFreeString(const char16_t* Msg) { delete[] Msg; }
void XlsNewFile(XlsHandle h, int32_t SheetCount) { BOOK(); b->book.reset(std::clamp(SheetCount, 1, 255)); }

void XlsOpen(XlsHandle h, const char16_t* FileName) {
  BOOK();
  const QString name = Text(FileName);
  if (name.isEmpty() || !QFileInfo(name).isFile()) { b->lastError = XLS_ERR_OPEN; return; }
  QFile probe(name);
  if (!probe.open(QIODevice::ReadOnly)) { b->lastError = XLS_ERR_OPEN; return; }
  const QByteArray head = probe.read(8);
  probe.close();
  // By content, not by name: a workbook saved with the other extension still opens.
  const bool compound = head.startsWith("\xD0\xCF\x11\xE0");
  // A password-protected workbook is a compound file too: the .xls reader refuses it.
  const bool ok = head.startsWith("PK") ? ReadXlsx(name, b->book) : compound && ReadXls(name, b->book);
  b->lastError = ok ? XLS_OK : XLS_ERR_FORMAT;
}

void XlsSave(XlsHandle h, const char16_t* FileName) {
  BOOK();
  const QString name = Text(FileName);
  if (name.isEmpty() || (!b->allowOverwriting && QFileInfo::exists(name))) { b->lastError = XLS_ERR_WRITE; return; }
  b->lastError = EndsWithXls(name) ? WriteXls(b->book, name) : (WriteXlsx(b->book, name) ? XLS_OK : XLS_ERR_WRITE);
}

int32_t XlsLastError(XlsHandle h) { BOOK(XLS_ERR_OPEN); return b->lastError; }
void XlsClose(XlsHandle h) { BOOK(); b->book.reset(1); }

const char16_t* XlsGetSheetNameIndex(XlsHandle h, int32_t AIndex) {
  BOOK(nullptr);
  const Sheet* s = b->book.sheetAt(AIndex);
  return Result(s ? s->name : QString());
}
const char16_t* XlsGetSheetName(XlsHandle h) { BOOK(nullptr); return Result(b->book.sheet().name); }
void XlsSetSheetName(XlsHandle h, const char16_t* Value) {
  BOOK();
  const QString name = Text(Value).left(31);
  if (!name.isEmpty()) b->book.sheet().name = name;
}
int32_t XlsGetActiveSheet(XlsHandle h) { BOOK(0); return b->book.active + 1; }
void XlsSetActiveSheet(XlsHandle h, int32_t Value) {
  BOOK();
  if (b->book.sheetAt(Value)) b->book.active = Value - 1;
}
const char16_t* XlsGetActiveSheetName(XlsHandle h) { return XlsGetSheetName(h); }
// Selects the sheet of that name; a workbook without one gets it as a new sheet.
void XlsSetActiveSheetName(XlsHandle h, const char16_t* Value) {
  BOOK();
  const QString name = Text(Value).left(31);
  if (name.isEmpty()) return;
  for (size_t i = 0; i < b->book.sheets.size(); ++i)
    if (b->book.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0) { b->book.active = static_cast<int>(i); return; }
  Sheet sheet;
  sheet.name = name;
  b->book.sheets.push_back(std::move(sheet));
  b->book.active = static_cast<int>(b->book.sheets.size()) - 1;
}

const char16_t* XlsGetCellValue(XlsHandle h, int32_t Row, int32_t Col) {
  BOOK(nullptr);
  const Cell* cell = b->book.sheet().cellAt(Row, Col);
  return Result(cell ? CellText(*cell) : QString());
}
double XlsGetCellValueDouble(XlsHandle h, int32_t Row, int32_t Col) {
  BOOK(0);
  const Cell* cell = b->book.sheet().cellAt(Row, Col);
  if (!cell) return 0;
  switch (cell->kind) {
    case Cell::Number:
    case Cell::Boolean: return cell->number;
    case Cell::Text: return cell->text.toDouble();
    default: return 0;
  }
}
void XlsSetCellValue(XlsHandle h, int32_t Row, int32_t Col, const char16_t* Value) {
  BOOK();
  if (!IsCell(Row, Col)) return;
  Cell& cell = ValueCell(b, Row, Col);
  cell.text = Text(Value);
  cell.kind = cell.text.isEmpty() ? Cell::Empty : Cell::Text;
}
void XlsSetCellValueDouble(XlsHandle h, int32_t Row, int32_t Col, double Value) {
  BOOK();
  if (!IsCell(Row, Col) || !std::isfinite(Value)) return;
  Cell& cell = ValueCell(b, Row, Col);
  cell.kind = Cell::Number;
  cell.number = Value;
  cell.text.clear();
}
XlsColor XlsGetCellColor(XlsHandle h, int32_t Row, int32_t Col) { BOOK(0); return StyleOf(b, Row, Col).fillColor; }
void XlsSetCellColor(XlsHandle h, int32_t Row, int32_t Col, XlsColor Value) {
  BOOK();
  b->book.changeStyle(Row, Col, [&](CellStyle& s) { s.fillColor = Value; });
}
void XlsGetCellBorder(XlsHandle h, int32_t Row, int32_t Col, TXlsBorders* Border) {
  BOOK();
  if (!Border) return;
  const CellStyle& s = StyleOf(b, Row, Col);
  *Border = TXlsBorders{s.borderColor[0], s.borderColor[1], s.borderColor[2], s.borderColor[3],
                        s.borderStyle[0], s.borderStyle[1], s.borderStyle[2], s.borderStyle[3]};
}
void XlsSetCellBorder(XlsHandle h, int32_t Row, int32_t Col, const TXlsBorders* Value) {
  BOOK();
  if (!Value) return;
  b->book.changeStyle(Row, Col, [&](CellStyle& s) {
    const int32_t colors[4] = {Value->BorderColorLeft, Value->BorderColorTop, Value->BorderColorRight, Value->BorderColorBottom};
    const int32_t styles[4] = {Value->BorderStyleLeft, Value->BorderStyleTop, Value->BorderStyleRight, Value->BorderStyleBottom};
    for (int i = 0; i < 4; ++i) {
      s.borderColor[i] = colors[i];
      s.borderStyle[i] = styles[i] >= 0 && styles[i] <= 13 ? styles[i] : 0;
    }
  });
}

namespace {
// A cell's alignment codes (0 left, 1 right, 2 centre; 0 top, 1 bottom, 2 centre) as the
// file's codes of rows and columns.
int HCode(XlsHAlign a) { return a == 1 ? XLS_HA_RIGHT : a == 2 ? XLS_HA_CENTER : XLS_HA_LEFT; }
int VCode(XlsVAlign a) { return a == 1 ? XLS_VA_BOTTOM : a == 2 ? XLS_VA_CENTER : XLS_VA_TOP; }
}  // namespace

void XlsSetCellAlignment(XlsHandle h, int32_t Row, int32_t Col, XlsHAlign HAlign, XlsVAlign VAlign) {
  BOOK();
  b->book.changeStyle(Row, Col, [&](CellStyle& s) { s.hAlign = HCode(HAlign); s.vAlign = VCode(VAlign); });
}
// Value holds the items with a zero character between them, Len characters in all.
void XlsSetDropDownList(XlsHandle h, int32_t Row, int32_t Col, const char16_t* Value, int32_t Len) {
  BOOK();
  if (!IsCell(Row, Col) || !Value || Len <= 0) return;
  const QStringList items = QString::fromUtf16(Value, Len).split(QChar(0), Qt::SkipEmptyParts);
  auto& list = b->book.sheet().validations;
  std::erase_if(list, [&](const ListValidation& v) { return v.row == Row && v.col == Col; });
  if (!items.isEmpty()) list.push_back({Row, Col, items});
}
void XlsAddSheet(XlsHandle h) {
  BOOK();
  Sheet sheet;
  sheet.name = b->book.uniqueSheetName(QStringLiteral("Sheet%1").arg(b->book.sheets.size() + 1));
  b->book.sheets.push_back(std::move(sheet));
}
void XlsAddToClipboard(XlsHandle h) {
  BOOK();
  b->lastError = AddWorkbookToClipboard(b->book) ? XLS_OK : XLS_ERR_WRITE;
}
int32_t XlsSheetCount(XlsHandle h) { BOOK(0); return static_cast<int32_t>(b->book.sheets.size()); }

// Widths that fit the longest text of each column in the default font (7 pixels a
// character, 5 of padding, 10 for bold titles' extra weight at most).
void XlsAutofit(XlsHandle h, int32_t Col1, int32_t Col2) {
  BOOK();
  Sheet& sheet = b->book.sheet();
  if (Col1 < 1 || Col2 < Col1 || Col2 > 16384) return;
  for (int c = Col1; c <= Col2; ++c) {
    auto width = sheet.colWidths.find(c);
    if (width != sheet.colWidths.end() && width->second == 0) continue;  // hidden stays hidden
    int longest = 0;
    for (const auto& cells : sheet.rows) {
      if (c > static_cast<int>(cells.size())) continue;
      const Cell& cell = cells[c - 1];
      const int length = static_cast<int>(CellText(cell).size());
      const CellStyle& style = b->book.styles[cell.style];
      longest = std::max(longest, static_cast<int>(std::ceil(length * 7 * style.fontSize / 11.0 * (style.bold ? 1.1 : 1.0))));
    }
    if (longest > 0) sheet.colWidths[c] = std::min(longest + 5, 255 * 7 + 5);
  }
}

XlsHAlign XlsGetCellHAlignment(XlsHandle h, int32_t Row, int32_t Col) {
  BOOK(0);
  const int code = StyleOf(b, Row, Col).hAlign;
  return code == XLS_HA_RIGHT ? 1 : code == XLS_HA_CENTER ? 2 : 0;
}
void XlsSetCellHAlignment(XlsHandle h, int32_t Row, int32_t Col, XlsHAlign Value) {
  BOOK();
  b->book.changeStyle(Row, Col, [&](CellStyle& s) { s.hAlign = HCode(Value); });
}
XlsBool XlsGetCellHAlignmentJustify(XlsHandle h, int32_t Row, int32_t Col) { BOOK(0); return StyleOf(b, Row, Col).hAlign == XLS_HA_JUSTIFY; }
void XlsSetCellHAlignmentJustify(XlsHandle h, int32_t Row, int32_t Col, XlsBool Value) {
  BOOK();
  b->book.changeStyle(Row, Col, [&](CellStyle& s) { if (Value) s.hAlign = XLS_HA_JUSTIFY; else if (s.hAlign == XLS_HA_JUSTIFY) s.hAlign = XLS_HA_GENERAL; });
}
XlsVAlign XlsGetCellVAlignment(XlsHandle h, int32_t Row, int32_t Col) {
  BOOK(0);
  const int code = StyleOf(b, Row, Col).vAlign;
  return code == XLS_VA_BOTTOM ? 1 : code == XLS_VA_CENTER ? 2 : 0;
}
void XlsSetCellVAlignment(XlsHandle h, int32_t Row, int32_t Col, XlsVAlign Value) {
  BOOK();
  b->book.changeStyle(Row, Col, [&](CellStyle& s) { s.vAlign = VCode(Value); });
}
int32_t XlsGetCellRotation(XlsHandle h, int32_t Row, int32_t Col) { BOOK(0); return StyleOf(b, Row, Col).rotation; }
void XlsSetCellRotation(XlsHandle h, int32_t Row, int32_t Col, int32_t Value) {
  BOOK();
  b->book.changeStyle(Row, Col, [&](CellStyle& s) { s.rotation = std::clamp(Value, -90, 90); });
}
int32_t XlsGetColWidth(XlsHandle h, int32_t Col) {
  BOOK(0);
  const auto& widths = b->book.sheet().colWidths;
  auto it = widths.find(Col);
  return it != widths.end() ? it->second : b->book.defaultColWidth;
}
void XlsSetColWidth(XlsHandle h, int32_t Col, int32_t Value) {
  BOOK();
  if (Col >= 1 && Col <= 16384) b->book.sheet().colWidths[Col] = std::clamp(Value, 0, 255 * 7 + 5);
}
// Millimetres at 96 DPI.
void XlsSetColWidthMM(XlsHandle h, int32_t Col, int32_t Value) {
  XlsSetColWidth(h, Col, static_cast<int32_t>(std::lround(Value * 96 / 25.4)));
}
int32_t XlsGetRowHeight(XlsHandle h, int32_t Row) {
  BOOK(0);
  const auto& heights = b->book.sheet().rowHeights;
  auto it = heights.find(Row);
  return static_cast<int32_t>(std::lround(it != heights.end() ? it->second : 15));
}
void XlsSetRowHeight(XlsHandle h, int32_t Row, int32_t Value) {
  BOOK();
  if (Row >= 1 && Row <= 1048576) b->book.sheet().rowHeights[Row] = std::clamp(Value, 0, 409);
}

namespace {
// The entries of a map by row (or column) moved for `count` rows inserted before `at`
// (count > 0) or deleted from `at` on (count < 0); `key` gives an entry's row.
template <typename Map, typename Key>
void MoveKeys(Map& map, int at, int count, Key key) {
  Map moved;
  for (auto& [k, value] : map) {
    auto place = k;
    int& n = key(place);
    if (n >= at) {
      if (count < 0 && n < at - count) continue;
      n += count;
    }
    moved.emplace(place, std::move(value));
  }
  map = std::move(moved);
}
int& Itself(int& n) { return n; }
int& RowOf(std::pair<int, int>& cell) { return cell.first; }
int& ColOf(std::pair<int, int>& cell) { return cell.second; }

void MoveRows(Sheet& sheet, int at, int count) {
  MoveKeys(sheet.rowHeights, at, count, Itself);
  MoveKeys(sheet.rowAttributes, at, count, Itself);
  MoveKeys(sheet.cellAttributes, at, count, RowOf);
}

// A copy of a cell of the sheet `rows` and `cols` away: its formula moved with it.
Cell CopiedCell(Sheet& sheet, const Cell& cell, int rows, int cols) {
  Cell copy = cell;
  copy.formula = -1;
  if (cell.formula >= 0) sheet.setFormula(copy, MovedFormula(sheet.formulaOf(cell), rows, cols));
  return copy;
}

// Rows [first, last] copied `count` times from `dest` on, the rows from `dest` moved down.
void InsertRows(GpBook* b, Sheet& sheet, int first, int last, int dest, int count) {
  if (first < 1 || last < first || dest < 1 || count < 1 || last > 1048576) return;
  const int span = last - first + 1;
  if (static_cast<long long>(span) * count > 100000) return;
  BeforeMove(b, sheet);
  std::vector<std::vector<Cell>> copies;
  for (int r = first; r <= last; ++r)
    copies.push_back(r <= static_cast<int>(sheet.rows.size()) ? sheet.rows[r - 1] : std::vector<Cell>());
  if (dest - 1 > static_cast<int>(sheet.rows.size())) sheet.rows.resize(dest - 1);
  std::vector<std::vector<Cell>> inserted;
  for (int n = 0; n < count; ++n)
    for (const auto& cells : copies) {
      std::vector<Cell> row;
      for (const Cell& cell : cells) row.push_back(CopiedCell(sheet, cell, dest - first + n * span, 0));
      inserted.push_back(std::move(row));
    }
  sheet.rows.insert(sheet.rows.begin() + (dest - 1), inserted.begin(), inserted.end());
  MoveRows(sheet, dest, span * count);
}
}  // namespace

void XlsInsertAndCopyRange(XlsHandle h, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol,
                           int32_t DestRow, int32_t DestCol, int32_t DestCount, int32_t FlxInsertMode) {
  BOOK();
  if (!IsCell(FirstRow, FirstCol) || !IsCell(LastRow, LastCol) || !IsCell(DestRow, DestCol) || DestCount < 1) return;
  Sheet& sheet = b->book.sheet();
  if (FlxInsertMode == XLS_IM_SHIFT_ROWS_DOWN) {
    InsertRows(b, sheet, FirstRow, LastRow, DestRow, DestCount);
    return;
  }
  // The other modes copy the range over the destination without moving anything.
  const int rows = LastRow - FirstRow + 1, cols = LastCol - FirstCol + 1;
  if (static_cast<long long>(rows) * cols * DestCount > 1000000) return;
  BeforeMove(b, sheet);
  std::vector<Cell> source;
  for (int r = FirstRow; r <= LastRow; ++r)
    for (int c = FirstCol; c <= LastCol; ++c) {
      const Cell* cell = sheet.cellAt(r, c);
      source.push_back(cell ? *cell : Cell());
    }
  for (int n = 0; n < DestCount; ++n)
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const int tr = DestRow + n * rows + r, tc = DestCol + c;
        if (!IsCell(tr, tc)) continue;
        sheet.cellAttributes.erase({tr, tc});
        const Cell copy = CopiedCell(sheet, source[r * cols + c], tr - (FirstRow + r), tc - (FirstCol + c));
        sheet.cellRef(tr, tc) = copy;
      }
}
void XlsInsertAndCopyRows(XlsHandle h, int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aCount) {
  BOOK();
  InsertRows(b, b->book.sheet(), FirstRow, LastRow, DestRow, aCount);
}
void XlsInsertAndCopySheets(XlsHandle h, int32_t CopyFrom, int32_t InsertBefore, int32_t aSheetCount) {
  BOOK();
  const Sheet* from = b->book.sheetAt(CopyFrom);
  if (!from || aSheetCount < 1 || aSheetCount > 255) return;
  const int at = std::clamp(InsertBefore, 1, static_cast<int>(b->book.sheets.size()) + 1) - 1;
  Sheet copy = *from;
  // A copy is a sheet of its own: a new part, and none of the original's related parts
  // (drawing, comments, tables), whose elements go with them; its pictures are written anew.
  copy.part.clear();
  copy.bookEntry.clear();
  copy.relationshipId.clear();
  copy.relationships.clear();
  copy.drawingPart.clear();
  copy.picturesRead = 0;
  copy.readSelected = false;
  std::erase_if(copy.kept, [](const KeptElement& e) { return e.xml.contains(":id=\""); });
  for (int n = 0; n < aSheetCount; ++n) {
    Sheet sheet = copy;
    sheet.name = b->book.uniqueSheetName(copy.name.left(28));
    b->book.sheets.insert(b->book.sheets.begin() + at + n, std::move(sheet));
  }
  if (b->book.active >= at) b->book.active += aSheetCount;
}
// The style index of a cell stands for its format.
int32_t XlsGetCellFormat(XlsHandle h, int32_t Row, int32_t Col) {
  BOOK(0);
  const Cell* cell = b->book.sheet().cellAt(Row, Col);
  return cell ? cell->style : 0;
}
void XlsSetCellFormat(XlsHandle h, int32_t Row, int32_t Col, int32_t Value) {
  BOOK();
  if (IsCell(Row, Col) && Value >= 0 && Value < static_cast<int32_t>(b->book.styles.size()))
    b->book.sheet().cellRef(Row, Col).style = Value;
}
const char16_t* XlsGetCellFormatString(XlsHandle h, int32_t Row, int32_t Col) { BOOK(nullptr); return Result(StyleOf(b, Row, Col).numberFormat); }
void XlsSetCellFormatString(XlsHandle h, int32_t Row, int32_t Col, const char16_t* Value) {
  BOOK();
  const QString format = Text(Value);
  b->book.changeStyle(Row, Col, [&](CellStyle& s) { s.numberFormat = format; });
}
void XlsMergeCells(XlsHandle h, int32_t Row1, int32_t Col1, int32_t Row2, int32_t Col2) {
  BOOK();
  if (!IsCell(Row1, Col1) || !IsCell(Row2, Col2)) return;
  Sheet::Range range{std::min(Row1, Row2), std::min(Col1, Col2), std::max(Row1, Row2), std::max(Col1, Col2)};
  if (range.row1 == range.row2 && range.col1 == range.col2) return;
  auto& merges = b->book.sheet().merges;
  // A new merge replaces those it overlaps, as no cell may belong to two.
  std::erase_if(merges, [&](const Sheet::Range& m) {
    return m.row1 <= range.row2 && range.row1 <= m.row2 && m.col1 <= range.col2 && range.col1 <= m.col2;
  });
  merges.push_back(range);
}
void XlsPasteFromClipboard(XlsHandle h) {
  BOOK();
  switch (PasteWorkbookFromClipboard(b->book)) {
    case PasteResult::Pasted: b->lastError = XLS_OK; break;
    case PasteResult::NoClipboard: b->lastError = XLS_ERR_OPEN; break;
    case PasteResult::NothingToPaste: b->lastError = XLS_ERR_FORMAT; break;
  }
}
void XlsDeleteCols(XlsHandle h, int32_t Col, int32_t Count) {
  BOOK();
  if (Col < 1 || Count < 1) return;
  Sheet& sheet = b->book.sheet();
  BeforeMove(b, sheet);
  MoveKeys(sheet.cellAttributes, Col, -Count, ColOf);
  std::vector<ColumnRun> runs;
  for (ColumnRun run : sheet.columns) {
    const int last = Col + Count - 1;
    if (run.last < Col) { runs.push_back(run); continue; }
    if (run.first > last) { run.first -= Count; run.last -= Count; runs.push_back(run); continue; }
    const int kept = (run.last - run.first + 1) - (std::min(run.last, last) - std::max(run.first, Col) + 1);
    if (kept <= 0) continue;
    run.first = std::min(run.first, Col);
    run.last = run.first + kept - 1;
    runs.push_back(run);
  }
  sheet.columns = std::move(runs);
  for (auto& cells : sheet.rows)
    if (Col <= static_cast<int>(cells.size()))
      cells.erase(cells.begin() + (Col - 1), cells.begin() + std::min<int>(Col - 1 + Count, cells.size()));
  std::map<int, int> widths;
  for (const auto& [col, width] : sheet.colWidths)
    if (col < Col) widths[col] = width;
    else if (col >= Col + Count) widths[col - Count] = width;
  sheet.colWidths = std::move(widths);
}
void XlsDeleteRows(XlsHandle h, int32_t Row, int32_t Count) {
  BOOK();
  if (Row < 1 || Count < 1) return;
  Sheet& sheet = b->book.sheet();
  BeforeMove(b, sheet);
  if (Row <= static_cast<int>(sheet.rows.size()))
    sheet.rows.erase(sheet.rows.begin() + (Row - 1), sheet.rows.begin() + std::min<int>(Row - 1 + Count, sheet.rows.size()));
  MoveRows(sheet, Row, -Count);
}
int32_t XlsGetImageCount(XlsHandle h) { BOOK(0); return static_cast<int32_t>(b->book.sheet().pictures.size()); }
// The picture in a block from malloc: its size as 8 bytes (little-endian), then its bytes.
// A block the caller passed in is freed first; the caller frees the new one with free().
void XlsGetImage(XlsHandle h, int32_t ImageIndex, int32_t* imageType, uintptr_t* Handle) {
  BOOK();
  const auto& pictures = b->book.sheet().pictures;
  if (ImageIndex < 1 || ImageIndex > static_cast<int>(pictures.size()) || !Handle) return;
  const Picture& p = pictures[ImageIndex - 1];
  const uint64_t size = static_cast<uint64_t>(p.bytes.size());
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof size + size));
  if (!block) return;
  for (int i = 0; i < 8; ++i) block[i] = static_cast<unsigned char>(size >> (8 * i));
  std::memcpy(block + sizeof size, p.bytes.constData(), size);
  std::free(reinterpret_cast<void*>(*Handle));
  *Handle = reinterpret_cast<uintptr_t>(block);
  if (imageType) *imageType = p.type;
}
void XlsGetImageProperties(XlsHandle h, int32_t ImageIndex, int32_t* Row, int32_t* Col) {
  BOOK();
  const auto& pictures = b->book.sheet().pictures;
  if (ImageIndex < 1 || ImageIndex > static_cast<int>(pictures.size())) return;
  if (Row) *Row = pictures[ImageIndex - 1].row;
  if (Col) *Col = pictures[ImageIndex - 1].col;
}
XlsColor XlsExcelColorToColor(XlsHandle h, const TXlsExcelColor* ExcelColor) {
  if (!ExcelColor) return 0;
  XlsColor color;
  std::memcpy(&color, ExcelColor->Data, sizeof color);
  return color;
}

namespace {
template <typename Change>
void ChangeColumn(GpBook* b, int32_t col, Change change) {
  if (col < 1 || col > 16384) return;
  Sheet& sheet = b->book.sheet();
  auto it = sheet.colStyles.find(col);
  CellStyle style = b->book.styles[it != sheet.colStyles.end() ? it->second : 0];
  change(style);
  sheet.colStyles[col] = b->book.styleIndex(style);
  for (int r = 1; r <= static_cast<int>(sheet.rows.size()); ++r)
    if (col <= static_cast<int>(sheet.rows[r - 1].size())) b->book.changeStyle(r, col, change);
}
template <typename Change>
void ChangeRow(GpBook* b, int32_t row, Change change) {
  if (row < 1 || row > 1048576) return;
  Sheet& sheet = b->book.sheet();
  auto it = sheet.rowStyles.find(row);
  CellStyle style = b->book.styles[it != sheet.rowStyles.end() ? it->second : 0];
  change(style);
  sheet.rowStyles[row] = b->book.styleIndex(style);
  if (row <= static_cast<int>(sheet.rows.size()))
    for (int c = 1; c <= static_cast<int>(sheet.rows[row - 1].size()); ++c) b->book.changeStyle(row, c, change);
}
const CellStyle& ColumnStyle(GpBook* b, int32_t col) {
  auto it = b->book.sheet().colStyles.find(col);
  return b->book.styles[it != b->book.sheet().colStyles.end() ? it->second : 0];
}
const CellStyle& RowStyle(GpBook* b, int32_t row) {
  auto it = b->book.sheet().rowStyles.find(row);
  return b->book.styles[it != b->book.sheet().rowStyles.end() ? it->second : 0];
}
}  // namespace

void XlsSetColFormatString(XlsHandle h, int32_t Col, const char16_t* Value) {
  BOOK();
  const QString format = Text(Value);
  ChangeColumn(b, Col, [&](CellStyle& s) { s.numberFormat = format; });
}
int32_t XlsGetColHAlignment(XlsHandle h, int32_t Col) { BOOK(0); return ColumnStyle(b, Col).hAlign; }
void XlsSetColHAlignment(XlsHandle h, int32_t Col, int32_t Value) {
  BOOK();
  ChangeColumn(b, Col, [&](CellStyle& s) { s.hAlign = std::clamp(Value, 0, 7); });
}
void XlsDefaultColWidth(XlsHandle h, int32_t Width) {
  BOOK();
  if (Width <= 0) return;
  b->book.defaultColWidth = std::min(Width, 255 * 7 + 5);
  b->book.defaultColWidthSet = true;
}
uint16_t XlsGetRowFontStyle(XlsHandle h, int32_t Row) {
  BOOK(0);
  const CellStyle& s = RowStyle(b, Row);
  return static_cast<uint16_t>((s.bold ? 1u << XLS_FS_BOLD : 0) | (s.italic ? 1u << XLS_FS_ITALIC : 0) |
                               (s.strikeOut ? 1u << XLS_FS_STRIKEOUT : 0));
}
void XlsSetRowFontStyle(XlsHandle h, int32_t Row, uint16_t AFontStyle) {
  BOOK();
  ChangeRow(b, Row, [&](CellStyle& s) {
    s.bold = AFontStyle & (1u << XLS_FS_BOLD);
    s.italic = AFontStyle & (1u << XLS_FS_ITALIC);
    s.strikeOut = AFontStyle & (1u << XLS_FS_STRIKEOUT);
  });
}
void XlsSetRowFormatString(XlsHandle h, int32_t Row, const char16_t* Value) {
  BOOK();
  const QString format = Text(Value);
  ChangeRow(b, Row, [&](CellStyle& s) { s.numberFormat = format; });
}
int32_t XlsGetRowHAlignment(XlsHandle h, int32_t Row) { BOOK(0); return RowStyle(b, Row).hAlign; }
void XlsSetRowHAlignment(XlsHandle h, int32_t Row, int32_t Value) {
  BOOK();
  ChangeRow(b, Row, [&](CellStyle& s) { s.hAlign = std::clamp(Value, 0, 7); });
}
int32_t XlsGetRowVAlignment(XlsHandle h, int32_t Row) { BOOK(0); return RowStyle(b, Row).vAlign; }
void XlsSetRowVAlignment(XlsHandle h, int32_t Row, int32_t Value) {
  BOOK();
  ChangeRow(b, Row, [&](CellStyle& s) { s.vAlign = std::clamp(Value, 0, 4); });
}
void XlsSetRowWrapText(XlsHandle h, int32_t Row, XlsBool Value) {
  BOOK();
  ChangeRow(b, Row, [&](CellStyle& s) { s.wrap = Value != 0; });
}
// Row and Col name the first cell that scrolls: the rows above and the columns left of it stay.
void XlsFreezePanes(XlsHandle h, int32_t Row, int32_t Col) {
  BOOK();
  if (Row < 1 || Col < 1) return;
  b->book.sheet().freezeRow = Row;
  b->book.sheet().freezeCol = Col;
}
int32_t XlsGetColVAlignment(XlsHandle h, int32_t Col) { BOOK(0); return ColumnStyle(b, Col).vAlign; }
void XlsSetColVAlignment(XlsHandle h, int32_t Col, int32_t Value) {
  BOOK();
  ChangeColumn(b, Col, [&](CellStyle& s) { s.vAlign = std::clamp(Value, 0, 4); });
}
// A thin border of that colour on the outline of the range.
void XlsFormatBorderRange(XlsHandle h, int32_t Row1, int32_t Col1, int32_t Row2, int32_t Col2, XlsColor Color) {
  BOOK();
  const int top = std::min(Row1, Row2), bottom = std::max(Row1, Row2);
  const int left = std::min(Col1, Col2), right = std::max(Col1, Col2);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      ChangeRange(b, r, c, r, c, [&](CellStyle& s) {
        const bool sides[4] = {c == left, r == top, c == right, r == bottom};
        for (int i = 0; i < 4; ++i)
          if (sides[i]) { s.borderStyle[i] = XLS_BS_THIN; s.borderColor[i] = Color; }
      });
}
// A negative Size or Color and an empty FontName leave that attribute; Bold is always set.
void XlsFormatTextRange(XlsHandle h, int32_t Row1, int32_t Col1, int32_t Row2, int32_t Col2, int32_t Size,
                        XlsColor Color, const char16_t* FontName, XlsBool Bold) {
  BOOK();
  const QString font = Text(FontName);
  ChangeRange(b, Row1, Col1, Row2, Col2, [&](CellStyle& s) {
    if (Size >= 0) s.fontSize = std::clamp(Size, 1, 409);
    if (Color >= 0) s.fontColor = Color;
    if (!font.isEmpty()) s.fontName = font.left(31);
    s.bold = Bold != 0;
  });
}
// The style applies to the whole cell: this model keeps no runs of characters.
void XlsSetCellFontStyle(XlsHandle h, int32_t Row, int32_t Col, int32_t Chars, int32_t FlxFontStyle) {
  BOOK();
  b->book.changeStyle(Row, Col, [&](CellStyle& s) {
    if (FlxFontStyle == XLS_FS_BOLD) s.bold = true;
    if (FlxFontStyle == XLS_FS_ITALIC) s.italic = true;
    if (FlxFontStyle == XLS_FS_STRIKEOUT) s.strikeOut = true;
  });
}
void XlsCellDrawImage(XlsHandle h, int32_t Row, int32_t Col, int32_t ImgHeight, int32_t ImgWidth,
                      const char16_t* ImgFileName, const char16_t* ShapeName) {
  BOOK();
  if (!IsCell(Row, Col) || ImgHeight <= 0 || ImgWidth <= 0) return;
  QFile file(Text(ImgFileName));
  if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  const int type = PictureTypeOf(bytes);
  if (type != XLS_IMG_PNG && type != XLS_IMG_JPEG && type != XLS_IMG_GIF && type != XLS_IMG_BMP) return;
  b->book.sheet().pictures.push_back({Row, Col, ImgWidth, ImgHeight, bytes, type, Text(ShapeName)});
}
void XlsClearSheet(XlsHandle h) {
  BOOK();
  Sheet& sheet = b->book.sheet();
  // The sheet keeps its place in the package: its part, its entry and their names.
  Sheet cleared;
  cleared.name = sheet.name;
  cleared.part = sheet.part;
  cleared.rootTag = sheet.rootTag;
  cleared.bookEntry = sheet.bookEntry;
  cleared.relationshipId = sheet.relationshipId;
  sheet = std::move(cleared);
  b->book.formulasDropped = true;
}
XlsBool XlsCellMerged(XlsHandle h, int32_t Row, int32_t Col) {
  int32_t rows = 0, cols = 0;
  return XlsCellMergedTopLeft(h, Row, Col, &rows, &cols);
}
// Row and Col become the merge's top-left cell, MergedRows and MergedCols its size.
XlsBool XlsCellMergedTopLeft(XlsHandle h, int32_t Row, int32_t Col, int32_t* MergedRows, int32_t* MergedCols) {
  BOOK(0);
  for (const auto& m : b->book.sheet().merges)
    if (Row >= m.row1 && Row <= m.row2 && Col >= m.col1 && Col <= m.col2) {
      if (MergedRows) *MergedRows = m.row2 - m.row1 + 1;
      if (MergedCols) *MergedCols = m.col2 - m.col1 + 1;
      return 1;
    }
  return 0;
}
int32_t XlsGetColCount(XlsHandle h) { BOOK(0); return b->book.sheet().colCount(); }
int32_t XlsGetRowCount(XlsHandle h) { BOOK(0); return b->book.sheet().rowCount(); }
void XlsGetCellFont(XlsHandle h, int32_t Row, int32_t Col, TXlsFont* Font) {
  BOOK();
  if (!Font) return;
  const CellStyle& s = StyleOf(b, Row, Col);
  std::memset(Font, 0, sizeof *Font);
  const QString name = s.fontName.left(255);
  std::memcpy(Font->Name, name.utf16(), name.size() * sizeof(char16_t));
  Font->Color = s.fontColor;
  Font->Size = s.fontSize;
  Font->Style = static_cast<uint8_t>((s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0) | (s.strikeOut ? 8 : 0));
}
void XlsSetCellFont(XlsHandle h, int32_t Row, int32_t Col, const TXlsFont* Font) {
  BOOK();
  if (!Font) return;
  const QString name = QString::fromUtf16(Font->Name, std::find(Font->Name, Font->Name + 256, u'\0') - Font->Name);
  b->book.changeStyle(Row, Col, [&](CellStyle& s) {
    if (!name.isEmpty()) s.fontName = name.left(31);
    s.fontColor = Font->Color;
    if (Font->Size > 0 && Font->Size < 410) s.fontSize = Font->Size;
    s.bold = Font->Style & 1;
    s.italic = Font->Style & 2;
    s.underline = Font->Style & 4;
    s.strikeOut = Font->Style & 8;
  });
}
void XlsSetDefaultFormatString(XlsHandle h, const char16_t* Value) {
  BOOK();
  const QString format = Text(Value);
  CellStyle style = b->book.styles[0];
  style.numberFormat = format;
  // Style 0 stays the file's default; the new format goes to every cell without a style.
  const int id = b->book.styleIndex(style);
  for (Sheet& sheet : b->book.sheets)
    for (auto& cells : sheet.rows)
      for (Cell& cell : cells)
        if (cell.style == 0) cell.style = id;
}
