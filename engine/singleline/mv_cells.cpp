// Medium-voltage cells of the single-line diagram.
#include "engine/singleline/mv_cells.h"

#include "engine/env/project_tables.h"
#include "engine/macros/macro_block.h"
#include "engine/macros/macro_generator.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/ansi_table.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/vars/drawing_variables.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const QChar kCellSeparator(0x00A6);  // "¦"

// The handles stay open from one lookup to the next, so a run opens each table once;
// ResetMediumVoltageCells closes them.
struct TCellTables {
  void* Def039 = nullptr;
  void* Def048 = nullptr;
};
TCellTables& CellTables() {
  static TCellTables tables;
  return tables;
}

// A count of a memo or ini: its leading number, 0 when none, at most the bound.
int BoundedCount(const QString& text) {
  // The clamp comes before the conversion because turning an out-of-range double into an int is
  // undefined. A reading of -3 gives 0, 12.9 gives 12 and 50000 gives 10000; infinity and NaN give
  // 0.
  const double count = SettingNumber(text);
  return std::isfinite(count) ? int(std::clamp(count, 0.0, double(kMaxCellVariables))) : 0;
}

// The in-memory ini of a table record, released on every way out.
struct TRecordIni {
  // The instance owns the handle and frees it when its scope ends, so it must not be copied: both
  // copies would free the same ini.
  explicit TRecordIni(void* table) : Handle(MemIniOfRecord(table)) {}
  ~TRecordIni() { MemIniFree(Handle); }
  QString Text(const char* section, const QString& key) const {
    return MemIniText(Handle, QString::fromLatin1(section), key);
  }
  void* Handle;
};

// The first match wins, whatever the case of the letters. The pointer leads into the cell's own
// vector and is good only until that is changed or the cell is looked up again.
const TCellVariable* CellVariable(const TMediumVoltageCell& cell, const QString& name) {
  for (const TCellVariable& variable : cell.Variables)
    if (variable.Name.compare(name, Qt::CaseInsensitive) == 0) return &variable;
  return nullptr;
}

}  // namespace

TMediumVoltageCell& MediumVoltageCell() {
  static TMediumVoltageCell cell;
  return cell;
}

QStringList& OutlineList() {
  static QStringList outlines;
  return outlines;
}

void ResetMediumVoltageCells() {
  CloseSingleLineTable(CellTables().Def039);
  CloseSingleLineTable(CellTables().Def048);
  MediumVoltageCell() = {};
  OutlineList().clear();
}

bool LookupMediumVoltageCell(TMediumVoltageCell& cell, const TSingleLineItem& item) {
  // Nothing of an earlier cell carries over to one the tables lack.
  cell = {};
  // Since the cell was emptied first, an item without a cell leaves MVA_NSI at 0, and
  // DrawCellAnsiTable then draws nothing.
  if (item.TIP_CEL == 0) return false;
  cell.CellId = MemIniText(item.MemIni, QStringLiteral("Cell"), QStringLiteral("CELL_ID"));
  if (cell.CellId.isEmpty()) return false;
  TCellTables& tables = CellTables();
  // Each table is opened at the first item that needs it. One that failed to open stays null and
  // is tried again at the next item.
  if (!tables.Def039) tables.Def039 = OpenSingleLineTable(QStringLiteral("DEF039.DBF"));
  if (!tables.Def048) tables.Def048 = OpenSingleLineTable(QStringLiteral("DEF048.DBF"));
  if (!tables.Def039 || !tables.Def048) return false;

  // The tag is chosen before each search because the tables are kept open and the key only has
  // meaning in the order of that tag.
  SelectSingleLineTag(tables.Def048, QStringLiteral("TAG01"));
  if (SeekPaddedKey(tables.Def048, cell.CellId, 32)) {
    cell.Variables.clear();
    cell.MacroId = GetFieldString(tables.Def048, QStringLiteral("CID_MAC")).trimmed();
    if (!cell.MacroId.isEmpty()) {
      const TRecordIni ini(tables.Def048);
      cell.Variant = ini.Text("MAC", QStringLiteral("VARIANT"));
      const int count = BoundedCount(ini.Text("MAC_VAR", QStringLiteral("Count")));
      for (int i = 0; i < count; ++i) {
        // A row holds name, enabled, fixed and value in that order, while the structure takes the
        // value second. "A¦1¦0¦x" gives Name A, Value x, Enabled 1, Fixed 0; parts that are absent
        // read as empty.
        const QStringList parts = ini.Text("MAC_VAR", QStringLiteral("R%1").arg(i)).split(kCellSeparator);
        cell.Variables.push_back({parts.value(0), parts.value(3), int(SettingNumber(parts.value(1))),
                                  int(SettingNumber(parts.value(2)))});
      }
      cell.CODICE2 = GetFieldString(tables.Def048, QStringLiteral("CODICE2")).trimmed();
    }
  }
  // This catches both a CELL_ID that DEF048 lacks and a record with a blank macro code. From here
  // on a false return leaves the cell partly filled, so callers must go by the result or by Found.
  if (cell.MacroId.isEmpty()) return false;
  SelectSingleLineTag(tables.Def039, QStringLiteral("TAG03"));
  if (!SeekPaddedKey(tables.Def039, cell.MacroId, 32)) return false;
  const TRecordIni ini(tables.Def039);
  const auto real = [&](const char* key) { return SettingNumber(ini.Text("MV_CELLS", QString::fromLatin1(key))); };
  cell.InX = real("MVP_IN__X");
  cell.InY = real("MVP_IN__Y");
  cell.OutX = real("MVP_OUT_X");
  cell.OutY = real("MVP_OUT_Y");
  cell.MVA_NSI = int(real("MVA_NSI"));
  cell.PosX = real("MVA_POS_X");
  cell.PosY = real("MVA_POS_Y");
  cell.Scale = real("MVA_SCL");
  // Set last, once both tables have given their data.
  cell.Found = true;
  return true;
}

// It works on the module-wide cell, so a successful lookup for this same item has to come first,
// as in PlaceMediumVoltageCell.
void InsertMediumVoltageCell(TSingleLineContext& context, TSingleLineItem& item) {
  const TMediumVoltageCell& cell = MediumVoltageCell();
  TSingleLineLayout& layout = SingleLineLayout();
  CDictionary<QString> variables;
  const int count = BoundedCount(MemIniText(item.MemIni, QStringLiteral("Cell"), QStringLiteral("VAR_CNT")));
  for (int i = 0; i < count; ++i) {
    const QString row = MemIniText(item.MemIni, QStringLiteral("Cell"), QStringLiteral("R%1").arg(i));
    // Only the first separator divides the row: "A¦x¦y" gives the name A and the value "x¦y". A
    // row without one is a name with an empty value.
    const qsizetype at = row.indexOf(kCellSeparator);
    const QString name = row.left(at < 0 ? row.size() : at);
    QString value = at < 0 ? QString() : row.mid(at + 1);
    // Of several rows with the same name the first one added counts.
    if (name.isEmpty() || variables.Lookup(name)) continue;
    // The cell's own table has the last word on the names it knows: a variable not enabled is left
    // out, and a fixed one takes the table's value over the item's. Names it does not know pass
    // through with the item's value.
    if (const TCellVariable* own = CellVariable(cell, name)) {
      if (own->Enabled == 0) continue;
      if (own->Fixed == 1) value = own->Value;
    }
    variables.Add(name, value);
  }
  const dk::DkPoint3 point = layout.CellPoint;
  InsertLibraryMacro(cell.MacroId, cell.Variant, std::make_pair(point.x, point.y), &variables);
  // The offsets are relative to the cell point: with the point at (100, 50) and InX 5, InY 0, the
  // first of the two is (105, 50).
  layout.C = {point.x + cell.InX, point.y + cell.InY, point.z};
  layout.E = {point.x + cell.OutX, point.y + cell.OutY, point.z};
  // A code is added for each cell inserted, without a check for repeats, so two equal cells give
  // two outlines side by side.
  if (!cell.CODICE2.isEmpty()) OutlineList() << cell.CODICE2;
}

void DrawCellAnsiTable(const TSingleLineItem& item) {
  const TMediumVoltageCell& cell = MediumVoltageCell();
  // MVA_NSI: 0 no table, 1 the table, 2 the reduced one; placed and scaled as the cell says.
  if (cell.MVA_NSI == 0) return;
  const dk::DkPoint3& point = SingleLineLayout().CellPoint;
  dk::DkPoint3 at{point.x + cell.PosX, point.y + cell.PosY, point.z};
  // A scale of nought or below, as when the ini states none, is taken as 1.
  DrawAnsiTable(item, at, cell.Scale > 0 ? cell.Scale : 1, cell.MVA_NSI == 2);
}

bool PlaceMediumVoltageCell(TSingleLineContext& context, TSingleLineItem& item) {
  // The lookup replaces the module-wide cell even when it fails, so the earlier item's cell is
  // gone either way.
  if (!LookupMediumVoltageCell(MediumVoltageCell(), item)) return false;
  InsertMediumVoltageCell(context, item);
  return true;
}

void DrawOutlineSheet(TSingleLineContext& context) {
  QStringList codes;
  // The list is taken over before anything can fail, so the next board starts with an empty one on
  // every way out.
  codes.swap(OutlineList());
  if (codes.isEmpty()) return;
  void* table = OpenSingleLineTable(QStringLiteral("D_070.DBF"));
  if (!table) return;
  SelectSingleLineTag(table, QStringLiteral("TAG02"));
  struct TOutline {
    QString Block;
    double Scale = 100;
  };
  std::vector<TOutline> outlines;
  for (const QString& code : codes) {
    if (!SeekPaddedKey(table, code, 32)) continue;
    const QString block = GetFieldString(table, QStringLiteral("DWG_SAG")).trimmed();
    if (block.isEmpty()) continue;
    // The scale is held in whole hundredths: 0.5 becomes 50, and an empty field, which reads as
    // less than 1, becomes 100.
    const double scale = std::round(SettingNumber(GetFieldString(table, QStringLiteral("SCL_SAG"))) * 100);
    outlines.push_back({block, scale < 1 ? 100 : scale});
  }
  CloseSingleLineTable(table);
  // The check comes before the sheet is made, so codes without a usable block do not produce an
  // empty one.
  if (outlines.empty()) return;
  QString current;
  if (!GetCurrentSheetNumber(current) || !CreateNewSheet(1, NextSheetText(current), 2, QString(), QString())) return;
  double layoutScale = GetLayoutScale();
  // A layout scale of nought, below or unreadable counts as unscaled.
  if (!(layoutScale > 0) || !std::isfinite(layoutScale)) layoutScale = 1;

  struct TPlaced {
    dk::DkObjectId Reference;
    dk::DkPoint3 Low, High;
  };
  std::vector<TPlaced> placed;
  double width = 0, height = 0;
  // The outlines are inserted at the origin first and moved later, because centring the row needs
  // the total width, known only when all have been measured.
  for (const TOutline& outline : outlines) {
    dk::DkObjectId block, reference;
    if (!GetLibraryBlock(outline.Block, block)) continue;
    // The stored scale is divided by that of the layout: 50 on a layout scale of 2 inserts at
    // 0.25.
    if (!InsertBlockReference(block, {0, 0, 0}, reference, nullptr, 0, outline.Scale / 100 / layoutScale,
                              CurrentDrawingLayer()))
      continue;
    TPlaced entry{reference, {}, {}};
    const auto* entity = dynamic_cast<const dk::DkEntity*>(reference.db->peek(reference.handle));
    // Without extents an outline could not be placed in the row, so its insertion is taken back.
    if (!GetEntityExtents(entity, entry.Low, entry.High)) {
      EraseEntity(reference);
      continue;
    }
    width += entry.High.x - entry.Low.x;
    height = std::max(height, entry.High.y - entry.Low.y);
    placed.push_back(entry);
  }
  double x1 = 0, y1 = 0, xmax = 0, ymax = 0;
  GetSheetOrigin(x1, y1);
  GetSheetSize(xmax, ymax);
  const double left = GetDrawingVariable(QStringLiteral("BORDER_LEFT"), 0), right = GetDrawingVariable(QStringLiteral("BORDER_RIGHT"), 0);
  const double top = GetDrawingVariable(QStringLiteral("BORDER_TOP"), 0), bottom = GetDrawingVariable(QStringLiteral("BORDER_BOTTOM"), 0);
  // The row is centred between the borders, not on the whole sheet. With the origin at 0, a size
  // of 420, borders of 20 left and 10 right and a width of 100, the middle is 215 and the row
  // starts at 165.
  double x = (xmax - right + left + x1) / 2 - width / 2;
  const double y = (ymax - top + bottom + y1) / 2 - height / 2;
  for (const TPlaced& entry : placed) {
    if (auto* entity = OpenOrNull<dk::DkEntity>(entry.Reference, dk::DkOpenMode::kForWrite)) {
      // The shift brings the lower left corner of the extents, not the insertion point, to the
      // place, so the outlines stand on a common base line and touch each other.
      entity->transformBy(dk::DkMatrix::translation(x - entry.Low.x, y - entry.Low.y));
      entity->close();
    }
    x += entry.High.x - entry.Low.x;
  }
}

}  // namespace engine
