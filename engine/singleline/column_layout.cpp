// The single-line column layout.
#include "engine/singleline/column_layout.h"

#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/box_block.h"
#include "engine/objects/entity_primitives.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/board_sheet.h"
#include "engine/singleline/column_body.h"
#include "engine/singleline/conductors.h"
#include "engine/singleline/device_slots.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/singleline/mv_cells.h"
#include "engine/singleline/origin_table.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/vars/drawing_variables.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Lays out one line of the run per call: line record 0 is handled as the supply, a negative one is
// passed over, and a positive one becomes the columns of a load. What one call leaves for the next
// is in SingleLineLayout(): P is where the next column goes, Q and PrevE are the points that links
// start from, and Junctions holds lines still waiting for siblings. Lines must therefore come in
// diagram order, after ResetSingleLineLayout. For a load the sheet is settled first, then
// junctions, body, write-back and links.
double Distance(const dk::DkPoint3& a, const dk::DkPoint3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

int SheetKind(const TSingleLineContext& context) { return context.VoltageKind == 1 ? 10 : 6; }

// The text the references of a line carry: the one the run set, else the parent's tag.
QString ReferenceTextOf(const TSingleLineItem& item) {
  return item.ReferenceText.isEmpty() ? item.ParentTag : item.ReferenceText;
}

// SIG_UTE of the record of that code; the table stays on its record.
QString RecordTag(const TSingleLineContext& context, const QString& code) {
  // The seek moves the table's current record, so the old one is put back whether or not the code
  // is found.
  if (code.isEmpty()) return {};
  const int saved = CurrentSingleLineRecord(context.LoadsTable);
  QString tag;
  if (SeekTableKey(context.LoadsTable, code)) tag = GetFieldString(context.LoadsTable, QStringLiteral("SIG_UTE")).trimmed();
  GoSingleLineRecord(context.LoadsTable, saved);
  return tag;
}

// A NARIF1 of the library folder with R1 and S1 exchanged.
void InsertSwappedReference(const QString& block, const dk::DkPoint3& point, const QString& text) {
  const dk::DkObjectId reference = InsertReferenceBlock(block, point, text);
  if (!reference.isNull()) SwapRefAttributes(reference);
}

bool TwoWindingTransformer(const TSingleLineItem& item) { return item.PRE_TRF == 1 && item.TWT_TRF == 1; }
bool SecondaryTransformer(const TSingleLineItem& item) { return item.PRE_TRF == 1 && item.TWT_TRF == 2; }

// P, C and Q are left to the caller. With PrevRecord at kNoColumn, the next column is linked as
// the first on its sheet.
void ResetColumns(TSingleLineLayout& layout) {
  layout.Junctions.clear();
  layout.Level = 0;
  layout.PrevRecord = kNoColumn;
}

// The next sheet after the current one; false without a current sheet or when it is not made.
bool MakeNextSheet(const TSingleLineContext& context) {
  QString current;
  if (!GetCurrentSheetNumber(current)) return false;
  return CreateNewSheet(SheetKind(context), NextSheetText(current), 0, QString(), QString());
}

TLayOutResult LayOutSupplyLine(TSingleLineContext& context, TSingleLineItem& item) {
  TSingleLineLayout& layout = SingleLineLayout();
  if (layout.PrevRecord != kNoColumn) {
    bool changed = false;
    QString location;
    PeekBoardChange(context, false, changed, location);
    const bool started = !changed || StartBoardSheet(context, false);
    if (started && MakeNextSheet(context)) layout.SheetNew = true;
    const TSingleLineGeometry& now = context.CurrentGeometry();
    layout.P = {now.ColumnStartX, now.TopY, 0};
    layout.C = layout.Q = layout.P;
    ResetColumns(layout);
  }
  const TSupplyData& supply = context.Supply.Supply;
  if (supply.Generator) {
    layout.PrevRecord = kNoColumn;
    return TLayOutResult::kDone;
  }
  if (context.TableFornitura && context.LoadsTable) DrawOriginTable(context, QStringLiteral("-2"), item.Line.LineIndex);
  layout.OriginTableDue = false;
  if (supply.Type == 1) {
    layout.PrevRecord = kNoColumn;
    return TLayOutResult::kDone;
  }
  // The head's two points go straight into Q and PrevE, as if a column had just been closed, so
  // the next load's feeder line starts at PrevE.
  if (DrawSupplyHead(context, layout.Q, layout.PrevE, item.PEOffset) != 1) return TLayOutResult::kSupplyHeadFailed;
  DrawEarthConnection(context, nullptr, layout.C, 0);
  layout.PrevRecord = kSupplyHeadColumn;
  return TLayOutResult::kDone;
}

// Carries a junction on to the column at P.
void ExtendJunction(const TSingleLineContext& context, CRacc& entry) {
  const TSingleLineLayout& layout = SingleLineLayout();
  const double g = GetSymbolScale();
  // With scale 1, a junction at x 100 and P.x 140, references from x 105 to 135 at that height are
  // erased, the wire runs from 100 to 140, and the next extension starts at 140.
  EraseReferencesInBox({entry.Point.x + 5 * g, entry.Point.y, 0}, {layout.P.x - 5 * g, entry.Point.y, 0});
  const dk::DkPoint3 to{layout.P.x, entry.Point.y, entry.Point.z};
  DrawWire(entry.Point, to);
  entry.Point = to;
  // At the end of the carried line, on the junction's height: the column's own top (P.y) may
  // lie elsewhere, and the reference would then stand apart from its line.
  DrawOutgoingReference(context, entry.Point, entry.Text, false);
}

// The wires and the NARIF1 of a ring-switch load's column.
void DrawRingLead(const TSingleLineContext& context, const TSingleLineItem& item) {
  const dk::DkPoint3& p = SingleLineLayout().P;
  const double m = GetGridModule(), top = p.y + SingleLineCalcSettings().DeltaTopLine;
  CreateWireLine({p.x, p.y - 35, 0}, {p.x + m, p.y - 35, 0});
  CreateWireLine({p.x + m, p.y - 35, 0}, {p.x + m, top, 0});
  DrawWire({p.x + m, top, 0}, {p.x + 1.5 * m, top, 0});
  InsertSwappedReference(QStringLiteral("NARIF1"), {p.x + 1.5 * m, top, 0},
                         QStringLiteral("(") + RecordTag(context, item.UTE_ANE) + QStringLiteral(")"));
}

// The wires of a transformer with two windings and the NPRIF1 of its second winding.
void DrawTwoWindingLeads(const TSingleLineItem& item) {
  const TSingleLineLayout& layout = SingleLineLayout();
  const dk::DkPoint3& p = layout.P;
  // E must already be this column's, so this runs after DrawColumnBody. With P at (100, 200) and E
  // at (100, 80), the left winding goes from (95, 165) to (95, 80) and across to E; the right one
  // stops at (105, 110) and ends in the reference at (110, 110).
  const double yb = layout.E.y;
  CreateWireLine({p.x, p.y + SingleLineCalcSettings().DeltaTopLine, 0}, p);
  CreateWireLine({p.x - 5, p.y - 35, 0}, {p.x - 5, yb, 0});
  CreateWireLine({p.x - 5, yb, 0}, layout.E);
  CreateWireLine({p.x + 5, p.y - 35, 0}, {p.x + 5, yb + 30, 0});
  DrawWire({p.x + 5, yb + 30, 0}, {p.x + 10, yb + 30, 0});
  InsertSwappedReference(QStringLiteral("NPRIF1"), {p.x + 10, yb + 30, 0}, item.SIG_UTE);
}

// The link into the column just drawn.
void DrawColumnLink(TSingleLineContext& context, const TSingleLineItem& item, const dk::DkPoint3& body) {
  // Runs while PrevRecord, PrevGroup, Q and PrevE still describe the previous column; the caller
  // overwrites them afterwards.
  TSingleLineLayout& layout = SingleLineLayout();
  const QString reference = ReferenceTextOf(item);
  if (item.RingSwitchLine) {
    DrawNetSwitchReference(context, item, layout.PrevE, body);
  } else if (layout.PrevRecord != kNoColumn) {
    // Directly after its parent or the supply head, the column is fed from that column's end.
    // After a sibling, or once a junction has set Q and PrevGroup, it is joined at Q. Otherwise
    // the line arrives by reference.
    if (layout.PrevRecord == kSupplyHeadColumn || layout.PrevRecord == item.Line.LineParentRecord)
      DrawFeederLine(context, layout.PrevE, layout.C);
    else if (layout.PrevGroup == item.Line.LineParentRecord)
      DrawConnectionLine(context, layout.Q, layout.C);
    else
      DrawIncomingReference(context, layout.C, reference, false);
  } else if (item.IsKind2_3Minus2()) {
  } else if (layout.CellPlaced) {
    // Measured against the bottom of the cell's own column: P has already moved on to the
    // next column, and its X would weigh the distance sideways.
    if (Distance(layout.C, layout.CellTop) < Distance(layout.C, {layout.CellPoint.x, layout.BottomY, 0})) {
      // With the cell top at y 240 and the bottom at 40 in the same column, C at 200 is nearer the
      // top and gets the ordinary reference, while C at 80 gets the vertical one below. A tie also
      // goes to the vertical one.
      DrawIncomingReference(context, layout.C, reference, false);
    } else {
      const dk::DkObjectId cell = InsertReferenceBlock(QStringLiteral("NARIF1D_V"), layout.C, reference);
      if (!cell.isNull()) {
        SetBlockAttribute(cell, QStringLiteral("DESC1"), Bounded(reference, 255));
        SetAttributeInvisible(cell, QStringLiteral("R1"), true);
        SetAttributeInvisible(cell, QStringLiteral("DESC1"), false);
      }
    }
  } else {
    DrawIncomingReference(context, layout.C, reference, false);
  }
}

// The identifiers, descriptive table and line end of a drawn load.
void WriteBackLoad(TSingleLineContext& context, TSingleLineItem& item, const dk::DkObjectId& mainBlock) {
  TSingleLineSeams& seams = SingleLineSeams();
  if (item.Line.LineRepeated == 0) {
    const QString block = seams.WriteLoadBlockTags(context, item, mainBlock);
    const QString table = seams.FillDescriptiveTable(context, item);
    if (GoSingleLineRecord(context.LoadsTable, item.Line.LineRecord)) {
      AssignSingleLineField(context.LoadsTable, QStringLiteral("IDE_INT"), block);
      AssignSingleLineField(context.LoadsTable, QStringLiteral("IDE_UTE"), table);
    }
    item.IDE_INT = block.left(kItemTextChars);
    item.IDE_UTE = table.left(kItemTextChars);
    seams.DrawLineEnd(context, item, mainBlock);
    return;
  }
  if (!item.COD_CNJ.isEmpty()) seams.FillCouplerDescriptiveTable(context, item);
  if (!item.PAR_UDX.isEmpty() && SeekTableKey(context.LoadsTable, item.PAR_UDX)) {
    TSingleLineItem linked;
    ReadSingleLineItem(context.LoadsTable, linked, false);
    // The linked record supplies the data, but the line end belongs to this column, so it takes
    // over this item's line fields.
    linked.Line = item.Line;
    seams.DrawLineEnd(context, linked, mainBlock);
    linked.Clear();
    GoSingleLineRecord(context.LoadsTable, item.Line.LineRecord);
  }
  // LayOutLoadLine tests DWG_COL after each pass, so 0 stops it after the first: a repeated line
  // takes one column, whatever its DWG_COL was.
  item.DWG_COL = 0;
}

TLayOutResult LayOutLoadLine(TSingleLineContext& context, TSingleLineItem& item) {
  TSingleLineLayout& layout = SingleLineLayout();
  TSingleLineSeams& seams = SingleLineSeams();
  const TSingleLineCalcSettings& settings = SingleLineCalcSettings();
  for (QString& name : item.SymbolCode) name = ApplyUnifBlock(name);
  if (item.DWG_COL < 0) return TLayOutResult::kDone;
  const bool special = item.IsKind2_3Minus2();
  // Here the IMS of slot 1 is drawn as the main symbol, and slot 1 is given index 0 in exchange
  // further down.
  const bool switchMain = item.TIP_CEL != 0 && item.Slot[1].Kind == QLatin1String("IMS");
  // Pass 0 draws the body; later passes add the item's further widths and carry junctions and the
  // PE line across them. DWG_COL 2 gives three passes, so with a width of 40 P.x goes from 100 to
  // 220.
  for (int n = 0; n <= item.DWG_COL; ++n) {
    ReadLibrarySymbol(switchMain ? item.SymbolCode[1] : item.SymbolCode[0]);
    // SymbolRecord() is shared, and the steps before the body may read other symbols into it; this
    // copy is put back just before DrawColumnBody needs it.
    const TQnSymbolRecord mainSymbol = SymbolRecord();

    bool changed = false;
    if (context.WithUbic) changed = item.ZON_UTE != context.CurrentZone || item.QUA_UTE != context.CurrentBoard;
    context.CurrentZone = item.ZON_UTE;
    context.CurrentBoard = item.QUA_UTE;
    // The auxiliary macros of the finished board have to be drawn before the sheet can change
    // below.
    if (changed && layout.PrevRecord != kNoColumn) seams.DrawAuxiliaryMacros(context);

    double width = context.CurrentGeometry().ColumnWidth;
    bool full = false;
    if (n == 0) {
      const int k = context.NetSwitchMode && item.Line.LineRole == 3 ? 2 : item.DWG_COL;
      // Tested once for the whole item, so its columns are not split over two sheets. With DWG_COL
      // 2, width 40, P.x 100 and a sheet width of 180, 80 + 100 + 10 = 190 is too wide.
      full = k * width + layout.P.x + width / 4 > context.SheetWidth;
    }
    bool newSheet = false;
    if (layout.PrevRecord == kNoColumn) {
      // An empty sheet is used as it is unless too narrow, even when the board changed or NEW_SHT
      // is set.
      newSheet = full;
    } else if (context.WithUbic && item.NewBoard && n == 0 && layout.PrevRecord != kSupplyHeadColumn) {
      layout.OriginTableDue = true;
      newSheet = true;
    } else if (full) {
      newSheet = true;
    } else if (n == 0) {
      newSheet = changed || item.NEW_SHT != 0;
    }
    if (newSheet) {
      if (changed && !StartBoardSheet(context, false)) return TLayOutResult::kSheetFailed;
      if (!MakeNextSheet(context)) return TLayOutResult::kSheetFailed;
      layout.SheetNew = true;
      // P.y is not set here, as pass 0 works it out from TopY and the level. Emptying the
      // junctions keeps lines of the old sheet from being carried into this one.
      layout.P.x = context.CurrentGeometry().ColumnStartX;
      layout.C = {layout.P.x, layout.P.y + settings.DeltaTopLine, 0};
      layout.Q = layout.C;
      ResetColumns(layout);
    }
    const TSingleLineGeometry& geometry = context.CurrentGeometry();
    width = geometry.ColumnWidth;

    if (context.WithUbic && (changed || layout.OriginTableDue)) {
      const bool supplyFed = item.PAD_UTE == QLatin1String("-2");
      if (context.LoadsTable && !special && (supplyFed ? context.TableFornitura : context.TableQuadroMonte))
        DrawOriginTable(context, item.PAD_UTE, FindSupplyIndex(context.Supply, item.NUM_FOR));
      layout.OriginTableDue = false;
    }
    if (layout.SheetNew && context.WithUbic) {
      WriteSheetLocation(item);
      layout.SheetNew = false;
    }

    // Junctions are stored by level, outermost first. Those before the match are carried on to
    // this column; the match becomes the starting point of the link, and it and the deeper ones
    // are dropped. With three entries and a match at index 1, entry 0 is extended, Level becomes 1
    // and one entry stays. Without a match all are extended.
    for (size_t k = 0; k < layout.Junctions.size(); ++k) {
      CRacc& entry = layout.Junctions[k];
      if (n == 0 && (entry.Code == item.PAD_UTE || entry.Group == item.Line.LineParentRecord)) {
        layout.PrevGroup = entry.Group;
        layout.Q = entry.Point;
        layout.Level = int(k);
        layout.Junctions.resize(k);
        break;
      }
      ExtendJunction(context, entry);
    }

    dk::DkPoint3 body = layout.P;
    dk::DkObjectId mainBlock;
    if (n == 0) {
      // Level is settled by the junction search above. TopY 250, level 2 and a DeltaLevel of 10
      // put the column at 230.
      layout.P.y = geometry.TopY - layout.Level * settings.DeltaLevel;
      layout.CellPoint = layout.P;
      layout.CellTop = {layout.P.x, layout.P.y + settings.DeltaTopLine, 0};
      layout.BottomY = CalcBottomY(0);
      if (!item.IsConsumer() && item.TIP_MOT == 6) DrawRingLead(context, item);
      layout.CellPlaced = seams.PlaceMediumVoltageCell(context, item);
      SymbolRecord() = mainSymbol;
      dk::DkObjectId description;
      dk::DkPoint3 slotPoint;
      const int leadIn = TwoWindingTransformer(item) ? 0 : settings.LeadIn;
      if (DrawColumnBody(context, leadIn, mainBlock, description, slotPoint, &item, item.PEOffset) != 1)
        return TLayOutResult::kDone;
      body = layout.P;
      const double s = GetSymbolScale();
      if (layout.CellPlaced) {
        DrawCellAnsiTable(item);
      } else {
        MarkComponentTag(mainBlock, item);
        if (TwoWindingTransformer(item)) DrawTwoWindingLeads(item);
        if (item.NewBoard) DrawIncomingTerminals(context, item, layout.P, 2);
        for (int slot = 1; slot <= 3; ++slot)
          seams.DrawColumnSlot(context, item, slot, slot == 1 && switchMain ? 0 : slot, slotPoint);
        slotPoint.y -= 5 * s;
        if (item.Line.LineRepeated == 0) {
          dk::DkPoint3 at = slotPoint;
          if (item.TIP_CEL) at.y += 5 * s;
          // Keeps the lower of the two heights as the start for the auxiliary macros. From 95, a
          // table result of 80 gives 80, and one of 97 leaves 95.
          slotPoint.y = std::min(slotPoint.y, seams.DrawAnsiTable(context, item, at));
        }
        seams.CollectAuxiliaryMacroRequests(context, item, slotPoint);
      }
    }
    // Comes before the write-back because pass 0 may exchange item.ConductorSymbol, and the seams
    // are then given that item.
    DrawEarthConnection(context, &item, layout.P, n);
    layout.P.x += width;

    if (n == 0) WriteBackLoad(context, item, mainBlock);
    DrawColumnLink(context, item, body);
    if (item.Line.LineIncomingLeft) {
      if (layout.PrevRepeatedOrLinked)
        DrawConnectionLine(context, layout.PrevE, layout.E);
      else
        DrawIncomingReference(context, layout.E, item.SIG_UTE, false);
    }

    layout.PrevGroup = SecondaryTransformer(item) ? 0 : item.Line.LineParentRecord;
    layout.PrevRecord = item.Line.LineRecord;
    if (special) {
      // With its own record as the group and a marker as PrevRecord, a child that follows is
      // joined at C by a connection line, not fed from E.
      layout.PrevGroup = item.Line.LineRecord;
      layout.PrevRecord = kSpecialSupplyColumn;
    }
    layout.Q = layout.C;
    layout.PrevE = layout.E;
    layout.PrevRepeatedOrLinked = item.Line.LineRepeated != 0 || !item.PAR_UDX.isEmpty();

    if (n == 0 && item.Line.LineCount > 0) {
      // While siblings are still to come, the line is registered at its level and its children go
      // one level lower. From Level 1 the list is set to two entries, the new one at index 1, and
      // Level becomes 2. The last sibling registers nothing, so its children stay at its height.
      if (item.Line.LineIndex < item.Line.LineCount && !SecondaryTransformer(item)) {
        const QString reference = ReferenceTextOf(item);
        DrawOutgoingReference(context, layout.C, reference, false);
        layout.Junctions.resize(size_t(layout.Level) + 1);
        layout.Junctions.back() = {item.Line.LineParentRecord, item.PAD_UTE.left(255), reference.left(257), layout.C};
        ++layout.Level;
      }
      if (special) DrawOutgoingReference(context, layout.C, item.SIG_UTE, false);
    }
  }
  return TLayOutResult::kDone;
}

}  // namespace

void ResetSingleLineLayout() { SingleLineLayout() = TSingleLineLayout(); }

TLayOutResult LayOutSingleLine(TSingleLineContext& context, TSingleLineItem& item) {
  if (item.Line.LineRecord == 0) return LayOutSupplyLine(context, item);
  if (item.Line.LineRecord < 0) return TLayOutResult::kDone;
  return LayOutLoadLine(context, item);
}

void DrawNetSwitchReference(TSingleLineContext& context, const TSingleLineItem& item, const dk::DkPoint3& previousEnd,
                            const dk::DkPoint3& body) {
  const TSingleLineLayout& layout = SingleLineLayout();
  DrawFeederLine(context, previousEnd, layout.E);
  const dk::DkPoint3 at{layout.C.x + GetGridModule() / 2, layout.C.y, 0};
  DrawWire(layout.C, at);
  InsertSwappedReference(QStringLiteral("NARIF1"), at, RecordTag(context, item.PAD_UTE));
  const double g = GetSymbolScale(), w = context.CurrentGeometry().ColumnWidth;
  const double x = body.x, y = body.y, xc = x - w * g / 2;
  // With scale 1, width 40 and the body at (200, 100), the corners are (178, 94.5), (182, 94.5)
  // and (180, 90.5). At y 92.5 the triangle is 2 wide, so the hidden lines stop at 179 and resume
  // at 181, touching its sides.
  const dk::DkPoint3 a{xc - 2 * g, y - 5.5 * g, 0}, b{xc + 2 * g, y - 5.5 * g, 0}, c{xc, y - 9.5 * g, 0};
  CreateLine(a, b);
  CreateLine(b, c);
  CreateLine(c, a);
  CreateHiddenLine({x - w - g, y - 7.5 * g, 0}, {xc - g, y - 7.5 * g, 0});
  CreateHiddenLine({xc + g, y - 7.5 * g, 0}, {x - 1.5 * g, y - 7.5 * g, 0});
}

}  // namespace engine
