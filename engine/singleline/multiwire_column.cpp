// Multi-wire columns of the single-line diagram.
#include "engine/singleline/multiwire_column.h"

#include "engine/env/project_tables.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/board_sheet.h"
#include "engine/singleline/column_body.h"
#include "engine/singleline/conductors.h"
#include "engine/singleline/descriptive_table.h"
#include "engine/singleline/device_slots.h"
#include "engine/singleline/line_ends.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/singleline/single_line_run.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/singleline/supply_data.h"
#include "engine/vars/drawing_variables.h"

#include <algorithm>

namespace engine {
namespace {

// The loads read aside (the upstream or linked load) are module-wide: one is too large for the
// stack of a deep call.
TSingleLineItem& UpstreamScratch() {
  // One object is handed out on every call, so a second use before the first has finished would
  // overwrite the load being read.
  static TSingleLineItem item;
  return item;
}
TSingleLineItem& LinkedScratch() {
  static TSingleLineItem item;
  return item;
}

// The new sheet of a multi-wire column; false when its number or the sheet was not made.
bool MakeColumnSheet(TSingleLineContext& context) {
  // Either failure returns before the context is touched, so Column and SheetStarted still
  // describe the sheet that was current.
  QString current;
  if (!GetCurrentSheetNumber(current)) return false;
  if (!CreateNewSheet(context.VoltageKind == 1 ? 10 : 6, NextSheetText(current), 2, QString(), QString())) return false;
  // DrawLoadColumn acts on both values: SheetStarted has the location written on the sheet, and
  // Column 0 makes it call StartColumnSheet.
  context.SheetStarted = true;
  context.Column = 0;
  return true;
}

// The PE line across a fresh sheet; the bus of the previous sheet is forgotten.
void StartColumnSheet(TSingleLineContext& context, const TSingleLineItem& item) {
  const TSingleLineGeometry& geometry = context.CurrentGeometry();
  // With no group conductors the next line of role 1 draws its bus anew. With PreviousLoadCode
  // empty, the first column cannot take itself for the continuation of a column left on the sheet
  // before, so its conductors get start references.
  context.GroupConductorCount = 0;
  context.GroupParentCode.clear();
  context.PreviousLoadCode.clear();
  const double y = MultiWirePEHeight(context);
  DrawConductorSegment(context, {GetDrawingVariable(QStringLiteral("XSCHFUNZ"), 0), y, 0},
                       {geometry.ColumnCount * geometry.ColumnWidth + geometry.FirstColumnX, y, 0},
                       GetConductorColour(context, item, kConductorPE), kRefAtEnd | kRefAtStart, QStringLiteral("PE"), true);
}

// The upstream load's conductors run across the sheet for the loads it feeds.
void DrawGroupBus(TSingleLineContext& context, const TSingleLineItem& item, const TSingleLineItem& upstream) {
  const TSingleLineGeometry& geometry = context.CurrentGeometry();
  int base[4], drawn[4];
  // GetConductorSet fills the count of drawn conductors straight into the context; a count above 0
  // is what marks the bus as present for the later columns.
  upstream.GetConductorSet(base, context.GroupConductorCount, drawn);
  std::copy(drawn, drawn + 4, context.GroupConductors);
  // The parent's code is kept so that DrawLoadColumn can tell when an item hangs on another parent
  // and needs a new sheet.
  context.GroupParentCode = item.PAD_UTE;
  // When the column just drawn is the upstream load itself, the bus joins its lines and needs no
  // reference at the left; otherwise both ends carry one.
  const int flags = context.PreviousLoadCode == upstream.RAG_UTE ? kRefAtEnd : kRefAtEnd | kRefAtStart;
  const double right = geometry.ColumnCount * geometry.ColumnWidth + geometry.FirstColumnX;
  const double left = context.Column * geometry.ColumnWidth + geometry.FirstColumnX;
  // The level k advances only for drawn conductors, so the bus has no gaps: with conductors 0 and
  // 3 drawn, they lie at TopLineY and one Module below it. BusRank counts in the same way to find
  // these levels again.
  for (int i = 0, k = 0; i < 4; ++i) {
    if (!drawn[i]) continue;
    const double y = geometry.TopLineY - k++ * context.Module;
    DrawConductorSegment(context, {left, y, 0}, {right, y, 0}, GetConductorColour(context, item, i), flags,
                         ConductorName(i, upstream.SIG_UTE), false);
  }
}

// The rank of the conductor among the bus's conductors; their count when it is not one.
int BusRank(const TSingleLineContext& context, int conductor) {
  // With flags 1, 0, 1, 1 conductor 3 has rank 2, while conductor 1, which the bus lacks, gets 3,
  // the level just under the last bus line.
  if (!context.GroupConductors[conductor]) return context.GroupConductorCount;
  int rank = 0;
  for (int i = 0; i < conductor; ++i) rank += context.GroupConductors[i] ? 1 : 0;
  return rank;
}

}  // namespace

double MultiWirePEHeight(const TSingleLineContext& context) {
  // A PEHeight of 0 means that none was set. The height is then 3.5 modules above the bottom: with
  // Module 5 and BottomY 40 it is 57.5.
  return context.PEHeight != 0 ? context.PEHeight : 3.5 * context.Module + context.CurrentGeometry().BottomY;
}

bool CheckBoardChange(TSingleLineContext& context, const TSingleLineItem& item) {
  // The comparison has to come before the two assignments, which overwrite what it compares with.
  // A second call for the same item therefore answers false.
  const bool changed = context.WithUbic && (item.ZON_UTE != context.CurrentZone || item.QUA_UTE != context.CurrentBoard);
  context.CurrentZone = item.ZON_UTE;
  context.CurrentBoard = item.QUA_UTE;
  return changed;
}

bool DrawLoadColumn(TSingleLineContext& context, TSingleLineItem& item) {
  int base[4], drawn[4], drawnCount = 0;
  const int baseCount = item.GetConductorSet(base, drawnCount, drawn);
  const int record = item.Line.LineRecord;
  // A generator supply has no column: it counts as done, and neither the board, the column nor the
  // previous load code changes.
  if (record == 0 && context.Supply.Supply.Generator) return true;
  const bool consumer = item.IsConsumer();
  const bool special = item.IsKind2_3Minus2();

  TScratchItem upstreamScratch(UpstreamScratch());
  TSingleLineItem& upstream = upstreamScratch.Item;
  if (record != 0) {
    if (SeekTableKey(context.LoadsTable, item.PAD_UTE)) {
      ReadSingleLineItem(context.LoadsTable, upstream, false);
    } else {
      ReadSupplyData(context.Supply, FindSupplyIndex(context.Supply, item.NUM_FOR));
      const TSupplyData& supply = context.Supply.Supply;
      upstream.SIG_UTE = supply.Present ? supply.Title : QStringLiteral("Fornitura");
      upstream.RAG_UTE = QStringLiteral("-2");
      upstream.DIS_NEU = 3;
      if (supply.Type == 3) upstream.COL_UTE = 1;
    }
    // References at the upstream end of such a line then carry the line's own name instead of the
    // parent's.
    if (special) upstream.SIG_UTE = item.SIG_UTE;
  }

  // The answer is kept because the call already moves the context to the new board. The auxiliary
  // macros come next, before any new sheet is made, so that they land on the sheet of the board
  // being left.
  const bool changed = CheckBoardChange(context, item);
  if (changed && context.LoadsDrawn > 0) SingleLineSeams().DrawAuxiliaryMacros(context);

  const TSingleLineGeometry& geometry = context.CurrentGeometry();
  bool newSheet = false, boardStart = false;
  // Three cases are tried in order. A full sheet or a bus of another parent forces a new sheet.
  // After an ordinary load, a change of board or the item's NEW_SHT does. At the start of the
  // drawing or straight after the supply "-2", only a further supply with something already drawn
  // does.
  if (context.Column >= geometry.ColumnCount ||
      (!context.GroupParentCode.isEmpty() && context.GroupParentCode != item.PAD_UTE)) {
    newSheet = true;
  } else if (context.LoadsDrawn > 0 && context.PreviousLoadCode != QLatin1String("-2")) {
    boardStart = changed;
    newSheet = changed || item.NEW_SHT != 0;
  } else {
    newSheet = record == 0 && context.LoadsDrawn > 0;
  }
  // Whenever boardStart is set newSheet is too, so a change of board first runs StartBoardSheet
  // and then makes the column sheet. A failure of either ends the call before any conductor is
  // drawn.
  if (boardStart && !SingleLineSeams().StartBoardSheet(context, false)) return false;
  if (newSheet && !MakeColumnSheet(context)) return false;
  if (context.SheetStarted && context.WithUbic) {
    context.SheetStarted = false;
    WriteSheetLocation(item);
  }

  SetCurrentSheetLayer(slkWires);
  // This must precede the bus, since StartColumnSheet zeroes the group count that the next test
  // reads. The bus is drawn by the first line of role 1 that finds none; the following ones hang
  // on it.
  if (context.Column == 0) StartColumnSheet(context, item);
  if (record != 0 && context.GroupConductorCount == 0 && item.Line.LineRole == 1) DrawGroupBus(context, item, upstream);

  // The linked load whose references end the conductors of a repeated or linked line.
  TScratchItem linkedScratch(LinkedScratch());
  TSingleLineItem& linked = linkedScratch.Item;
  // The search moves the loads table off the item's record, as the one for the upstream load may
  // have done; the record is sought again before the write at the end.
  const bool linkedEnd = item.Line.LineRepeated != 0 || !item.PAR_UDX.isEmpty();
  const bool linkedFound = linkedEnd && SeekTableKey(context.LoadsTable, item.PAR_UDX);
  if (linkedFound) ReadSingleLineItem(context.LoadsTable, linked, false);

  const double w = geometry.ColumnWidth, m = context.Module;
  // The column runs from v to u. The verticals start at p, which centres them: with a width of 60,
  // a module of 5 and 4 conductors the first is 22.5 from the left edge and the last 37.5. Level o
  // lies one module below the lowest horizontal line, bus or own, so the devices start clear of
  // them.
  const double v = context.Column * w + geometry.FirstColumnX, u = v + w;
  const double o = geometry.TopLineY - std::max(baseCount, context.GroupConductorCount) * m;
  const double p = (w - (baseCount - 1) * m) * 0.5 + v;
  // Such a feeder takes two columns, the second to bring its conductors back up to the top lines,
  // so it needs a free column to its right and no bus in the way.
  const bool subFeeder = context.GroupConductorCount == 0 && item.Line.LineRole == 2 &&
                         context.Column + 1 < geometry.ColumnCount && !consumer;
  const bool bus = context.GroupConductorCount > 0;
  const auto segment = [&](double x1, double y1, double x2, double y2, int colour, int flags, const QString& text) {
    DrawConductorSegment(context, {x1, y1, 0}, {x2, y2, 0}, colour, flags, text, false);
  };
  // Position l counts the verticals and n the horizontal levels. Conductors in neither set use up
  // no place; on a bus n is taken from the bus, so that each vertical meets its own line.
  for (int i = 0, l = 0, n = 0; i < 4; ++i) {
    if (!base[i] && !drawn[i]) continue;
    if (base[i] && bus) n = BusRank(context, i);
    const double x = geometry.TopLineY - n * m;
    const double c = p + l * m;
    // A consumer's conductors all stop just above its symbol. The others end at staggered heights:
    // with 4 drawn, the first leaves 3 modules above BottomY and the last at BottomY itself.
    const double z = consumer ? geometry.BottomY + 0.1 : (drawnCount - l - 1) * m + geometry.BottomY;
    const int colour = GetConductorColour(context, item, i);
    const QString upstreamName = ConductorName(i, upstream.SIG_UTE);
    const QString ownName = ConductorName(i, item.SIG_UTE);
    if (base[i]) {
      // Without a bus each conductor brings its own horizontal. It starts at a terminal for the
      // supply, joins on plainly when the previous column is the parent, and otherwise starts from
      // a reference to the upstream load.
      if (!bus) {
        if (record == 0)
          segment(v, x, c, x, -1, kTerminalAtStart, QString());
        else if (context.PreviousLoadCode == item.PAD_UTE)
          segment(v, x, c, x, colour, 0, QString());
        else if (!special)
          segment(v, x, c, x, colour, kRefAtStart, upstreamName);
        if ((context.LoadsDrawn > 0 && item.Line.LineContinue == 0) || (special && item.Line.LineRole != 2))
          segment(c, x, u, x, colour, kRefAtEnd, upstreamName);
        else if (special)
          segment(c, x, u, x, colour, 0, QString());
      }
      // A conductor that is in the base set but not drawn further stops at o, where the devices
      // begin. The opposite case below starts at o, having no line above it.
      segment(c, x, c, drawn[i] ? z : o, colour, 0, QString());
    } else {
      segment(c, o, c, z, colour, 0, QString());
    }
    if (subFeeder && drawn[i])
      segment(c, z, u, z, colour, 0, QString());
    else if (linkedEnd) {
      // The inner test stays inside this branch on purpose: a linked line whose load was not found
      // gets no exit line, rather than falling through to a reference with its own name.
      if (linkedFound) segment(c, z, u, z, colour, kRefAtEnd, ConductorName(i, linked.SIG_UTE));
    } else if (!consumer && drawn[i])
      segment(c, z, u, z, colour, kRefAtEnd, ownName);
    if (item.Line.LineIncomingLeft != 0) segment(v, z, c, z, colour, kRefAtStart, ownName);
    if (subFeeder && drawn[i]) {
      // The conductor crosses into the second column, climbs at the same offset and runs on at its
      // top level. If a third column follows, it ends plainly at the edge, where a load fed by
      // this one joins on without a reference; otherwise it ends with one.
      const double next = c + w;
      segment(u, z, next, z, colour, 0, QString());
      segment(next, z, next, x, colour, 0, QString());
      if (context.Column + 2 < geometry.ColumnCount)
        segment(next, x, u + w, x, colour, 0, QString());
      else
        segment(next, x, u + w, x, colour, kRefAtEnd, ownName);
    }
    ++l;
    ++n;
  }

  SetCurrentSheetLayer(slkDrawing);
  if (record == 0) DrawShortCircuitText(context, true, {(drawnCount - 1) * m + p, o, 0});
  // A pole text of "1" is replaced by the number of base conductors, so a line with two shows "2";
  // texts already present are left as they are.
  for (TDeviceSlot* slot : {&item.Slot[1], &item.Slot[2]})
    if (slot->Poles.isEmpty()) slot->Poles = item.NUM_POL == QLatin1String("1") ? QString::number(baseCount) : item.NUM_POL;
  dk::DkPoint3 devices{p, o, 0};
  double drop = 0;
  dk::DkObjectId entity;
  for (int slot = 0; slot < 4; ++slot) DrawDeviceSlot(context, item, slot, baseCount, drawnCount, devices, drop, entity);
  if (consumer) DrawLoadEnd(context, item, {p, geometry.BottomY, 0}, base);

  dk::DkObjectId block, description;
  // The description is optional: without a block name, or when the block cannot be found or
  // inserted, the column still counts as drawn.
  if (!geometry.DescriptionBlock.isEmpty() && GetLibraryBlock(geometry.DescriptionBlock, block) &&
      InsertBlockReference(block, {(context.Column + 0.5) * w + geometry.FirstColumnX, geometry.DescriptionY, 0},
                           description)) {
    if (record == 0)
      WriteSupplyBlockAttributes(context.Supply, description);
    else if (item.Line.LineRepeated == 0)
      FillDescriptiveTable(description, item.IDE_UTE, context, item);
    else if (!item.COD_CNJ.isEmpty())
      FillCouplerDescriptiveTable(description, item.COD_CNJ, context);
  }
  // Reading the upstream and linked loads moved the table, so the item's own record is sought by
  // its code; writing without this could change another load.
  if (SeekTableKey(context.LoadsTable, item.RAG_UTE)) {
    AssignSingleLineField(context.LoadsTable, QStringLiteral("IDE_UTE"), item.IDE_UTE);
    AssignSingleLineField(context.LoadsTable, QStringLiteral("IDE_INT"), item.IDE_INT);
  }
  // These values steer the next call and are set only once the column is complete. A sub-feeder
  // has used two columns.
  context.PreviousLoadCode = item.RAG_UTE;
  context.Column += subFeeder ? 2 : 1;
  ++context.LoadsDrawn;
  return true;
}

}  // namespace engine
