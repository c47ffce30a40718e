// Load ends of multi-wire columns and line ends of single-line columns.
#include "engine/singleline/line_ends.h"

#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/symbol_wires.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/column_body.h"
#include "engine/singleline/conductors.h"
#include "engine/singleline/descriptive_table.h"
#include "engine/singleline/load_end_texts.h"
#include "engine/singleline/multiwire_column.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_run.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/text_format.h"
#include "engine/vars/drawing_variables.h"

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Draws what stands at the end of a load's column: a symbol, a row of terminals, a reference to
// another sheet position or the wiring of a motor starter. DrawLoadEnd serves multi-wire columns
// and picks the symbol form from the conductor count. DrawLineEnd serves single-line columns: a
// chain of cases in which the first match draws, followed by additions common to them. Both move a
// working point as they go, so later steps depend on earlier ones. The shared symbol record is
// overwritten by each library lookup, and the ring flag lasts from one line end to the next until
// ResetLineEnds clears it.
constexpr int kLoadLinkKind = 10;

// The load-end forms: the code, then its form for 2, 2 with earth, 3, 3 with earth and 4
// conductors.
const char* const kLoadEndForms[][6] = {
    {"CARGEN1", "CARGEN2", "CARGEN3", "CARGEN3", "CARGEN4", "CARGEN4"},
    {"060800", "060802A", "060802A", "060801", "060801A", "-"},
    {"CARCAP1", "-", "-", "CARCAP1", "-", "-"},
    {"060701U", "-", "-", "060401G", "060401G", "060401G"},
    {"072203", "NVSPD2P", "NVSPD2PT", "NVSPD3P", "NVSPD3PT", "NVSPD4P"},
    {"NVBATT1", "NVBAT2P", "NVBAT2P", "-", "-", "-"},
    {"CARFV", "CARFV2P", "CARFV2P", "-", "-", "-"},
};

// The ring ends alternate between the outgoing and the arriving form.
bool g_ringArriving = false;

// The symbol record of the code; an empty one when the code is not in the symbol table.
TQnSymbolRecord ReadSymbolOrEmpty(const QString& code) {
  // A failed lookup gives a fresh record, so that whatever the shared one holds is not taken for
  // this code. The result is a copy and survives later lookups.
  if (ReadLibrarySymbol(code) != 0) return {};
  return SymbolRecord();
}

// A symbol record without a scale (an empty SCALA reads 0) is drawn at the symbol scale, not
// shrunk to nothing.
double SymbolScaleOf(const TQnSymbolRecord& symbol, double symbolScale) {
  // At a symbol scale of 2, a SCALA of 1.5 gives 3 and a SCALA of 0 gives 2.
  return (symbol.SCALA > 0 ? symbol.SCALA : 1) * symbolScale;
}

// The block named by the code at the point with its symbol's rotation and scale, on the
// sheet's drawing layer, linked to the load; null when the block is missing.
dk::DkObjectId InsertLoadBlock(const TSingleLineContext& context, const TSingleLineItem& item, const QString& code,
                               const TQnSymbolRecord& symbol, const dk::DkPoint3& point) {
  dk::DkObjectId block, reference;
  if (!GetLibraryBlock(code, block)) return {};
  // The record holds the rotation in degrees and the insertion takes radians, so 90 becomes about
  // 1.571.
  if (!InsertBlockReference(block, point, reference, nullptr, symbol.ROTAZIONE * M_PI / 180,
                            SymbolScaleOf(symbol, context.SymbolScale), CurrentDrawingLayer()))
    return {};
  SetUpeLink(reference, item.RAG_UTE, kLoadLinkKind, context.UpeFile, false);
  return reference;
}

// Moves the reference vertically so that its top lies on `top`; the point follows it.
void HangFromTop(const dk::DkObjectId& reference, double top, dk::DkPoint3& point) {
  dk::DkPoint3 low, high;
  const auto* placed = dynamic_cast<const dk::DkEntity*>(reference.db->peek(reference.handle));
  if (!GetEntityExtents(placed, low, high)) return;
  // With the wanted top at 100 and the block reaching up to 104, dy is -4 and the block moves by
  // that much.
  const double dy = top - high.y;
  if (dy == 0) return;
  auto* entity = OpenOrNull<dk::DkEntity>(reference, dk::DkOpenMode::kForWrite);
  if (!entity) return;
  entity->transformBy(dk::DkMatrix::translation(0, dy));
  entity->close();
  // The point changes only once the block has really moved, so the caller's next steps still find
  // it at the block's insertion point.
  point.y += dy;
}

// A row of terminals for the base conductors and the earth, linked to the load.
void DrawLoadTerminals(TSingleLineContext& context, const TSingleLineItem& item, dk::DkPoint3 point,
                       const int conductors[4]) {
  const TQnSymbolRecord symbol = ReadSymbolOrEmpty(QStringLiteral("030202"));
  // The counter steps on for the first index alone; other columns go on with the present number.
  if (context.TerminalsIndex == 1) ++SingleLineTerminalCounter();
  const QString strip = Bounded(GetTerminalStripTag(context, item.ZON_UTE, item.QUA_UTE), 255);
  bool first = true;
  for (int i = 0; i <= kConductorPE; ++i) {
    // Indices below kConductorPE are taken from the array, and the last one asks the item for its
    // earth. A conductor that is absent takes no room: with the first and third present plus
    // earth, the terminals stand at 0, 1 and 2 modules.
    if (i < kConductorPE ? !conductors[i] : !item.HasEarthConductor()) continue;
    const dk::DkObjectId terminal = InsertLoadBlock(context, item, QStringLiteral("030202"), symbol, point);
    if (!terminal.isNull()) {
      SetBlockAttribute(terminal, QStringLiteral("SIGLA"), strip);
      SetBlockAttribute(terminal, QStringLiteral("C1"), Bounded(TerminalLabel(context, i), 255));
      SetAttributeRotation(terminal, QStringLiteral("C1"), 0);
      BreakLinesAtEntityAndPoint(terminal, point, SymbolScaleOf(symbol, context.SymbolScale));
      // The strip tag is written on each terminal but stays visible on the first one inserted, so
      // the row shows it once.
      if (!first) SetAttributeInvisible(terminal, QStringLiteral("SIGLA"), true);
      first = false;
    }
    // The place is used up even when the terminal could not be inserted, which keeps the following
    // ones under their wires.
    point.x += context.Module;
  }
}

void WriteBatteryTexts(const dk::DkObjectId& block, const TSingleLineItem& item) {
  // For a battery the POT_TRF value is shown as a capacity in Ah, not as a power.
  SetBlockAttribute(block, QStringLiteral("NOTE"), FormatValueWithUnit(item.POT_TRF, QStringLiteral("Ah")));
  SetBlockAttribute(block, QStringLiteral("FUNZIONE"), FormatValueWithUnit(item.TEN_NOM, QStringLiteral("V")));
  SetBlockAttribute(block, QStringLiteral("CODICE2"), item.COD_PAN);
}

bool IsBattery(const TSingleLineItem& item) {
  // A battery also has TIP_TIP 3, so callers have to test for it before their general case for
  // that value.
  return item.TIP_UTE == 2 && item.TIP_TIP == 3 && (item.TIP_MOT == 3 || item.TIP_MOT == 4);
}

// The library symbol of the code at the point, linked to the load; null when missing.
dk::DkObjectId InsertEquipment(const TSingleLineItem& item, const QString& code, const dk::DkPoint3& point,
                               const TSingleLineContext& context) {
  dk::DkObjectId reference;
  // The lookup is needed for its side effect: InsertSymbolBlock takes no code and works from the
  // record just read. A record with an empty FUNZIONE counts as missing.
  if (ReadLibrarySymbol(code) != 0 || SymbolRecord().FUNZIONE.isEmpty()) return {};
  if (!InsertSymbolBlock(point, reference) || reference.isNull()) return {};
  SetUpeLink(reference, item.RAG_UTE, kLoadLinkKind, context.UpeFile, false);
  return reference;
}

// The insertion point of the first of slots 1-3 of the kind (or the second kind), else slot 1's.
dk::DkPoint3 SlotPointOfKind(const TSingleLineItem& item, const QString& kind, const QString& other = {}) {
  // The first kind is sought in all three slots before the second is tried. With SS in slot 1 and
  // C in slot 2, asking for C and then SS gives slot 2.
  for (const QString& wanted : {kind, other}) {
    if (wanted.isEmpty()) continue;
    for (int slot = 0; slot < 3; ++slot)
      if (item.Slot[slot].Kind == wanted) return item.Slot[slot].InsertPoint;
  }
  return item.Slot[0].InsertPoint;
}

int FirstSlotOfKind(const TSingleLineItem& item, const QString& kind) {
  for (int slot = 0; slot < 3; ++slot)
    if (item.Slot[slot].Kind == kind) return slot;
  // No match gives the first slot, the same fallback as in SlotPointOfKind, so point and tags
  // refer to the same slot.
  return 0;
}

// "060802U" below a starter, a symbol length down from the point.
void InsertStarterContactor(const TSingleLineContext& context, const TSingleLineItem& item, const dk::DkPoint3& point) {
  // The symbol is looked up here for its length, which is needed to compute the point. A length of
  // 20 at scale 2 adds 40 to y.
  if (ReadLibrarySymbol(QStringLiteral("060802U")) != 0) return;
  InsertEquipment(item, QStringLiteral("060802U"),
                  {point.x, point.y + SymbolRecord().LUNGHEZZA * context.SymbolScale, point.z}, context);
}

}  // namespace

void ResetLineEnds() { g_ringArriving = false; }

QString CountryConductorSymbol(const QString& symbol, int country) {
  // For country 4 the first four characters are replaced and the rest is kept: "ABCD02" becomes
  // "111B02". A code of four characters or fewer has no rest and stays as it is.
  if (country == 4 && symbol.size() > 4) return QStringLiteral("111B") + symbol.mid(4);
  return symbol;
}

// Chooses the single-line code from the load's type, then swaps it for the form that fits the
// number of conductors. The generic flag is set only when no type matched.
QString LoadEndCode(const TSingleLineItem& item, int baseCount, bool* generic) {
  QString code;
  bool plain = false;
  // Batteries and TIP_MOT 5 come first, because the switch on TIP_TIP alone would give them
  // another load's code.
  if (IsBattery(item)) {
    code = QStringLiteral("NVBATT1");
  } else if (item.TIP_UTE == 2 && item.TIP_MOT == 5) {
    code = QStringLiteral("CARFV");
  } else {
    switch (item.TIP_TIP) {
      case 1: code = QStringLiteral("CARCAP1"); break;
      case 2: code = QStringLiteral("060800"); break;
      case 3: code = item.TIP_MOT == 2 ? QStringLiteral("060701") : QStringLiteral("060701U"); break;
      case 4: code = QStringLiteral("072203"); break;
      default:
        code = QStringLiteral("CARGEN1");
        plain = true;
        break;
    }
  }
  if (generic) *generic = plain;
  // Column 0 of a row is the code itself, so 2, 3 and 4 conductors lead to columns 1, 3 and 5. Any
  // other count keeps the single-line code.
  int column = baseCount == 2 ? 1 : baseCount == 3 ? 3 : baseCount == 4 ? 5 : 0;
  if (column == 0) return code;
  // Earth moves one column on, except for 4 conductors, which have a single form. "060800" with 3
  // conductors gives "060801", and with earth "060801A".
  if (item.UTE_TER != 0 && column < 5) ++column;
  for (const auto& row : kLoadEndForms)
    if (code.compare(QLatin1String(row[0]), Qt::CaseInsensitive) == 0) return QString::fromLatin1(row[column]);
  // A code without a row, such as "060701", is used unchanged for any number of conductors.
  return code;
}

void DrawLoadEnd(TSingleLineContext& context, TSingleLineItem& item, dk::DkPoint3 point, const int conductors[4]) {
  int base[4], drawn[4], drawnCount = 0;
  const int baseCount = item.GetConductorSet(base, drawnCount, drawn);
  bool generic = false;
  const QString code = LoadEndCode(item, baseCount, &generic);
  // A form of "-" has no symbol and leads to terminals whatever the settings say. The terminals
  // setting itself replaces only the generic load's symbol.
  const bool terminals = code == QLatin1String("-") || (context.Terminals && generic);
  const double bottomY = point.y;
  // Kept because the symbol may shift the point; the earth wire's x and the terminal row are
  // measured from the original position.
  const dk::DkPoint3 start = point;
  if (!terminals) {
    const bool found = ReadLibrarySymbol(code) == 0;
    // Copied before the block is inserted and linked, so the scale used further down still belongs
    // to this symbol.
    const TQnSymbolRecord symbol = found ? SymbolRecord() : TQnSymbolRecord{};
    const dk::DkObjectId block = InsertLoadBlock(context, item, code, symbol, point);
    if (!block.isNull()) {
      // The block is first moved so that its top meets the wires' ends, and the lines are broken
      // afterwards, at its final place. In the other order the gap would be where the block no
      // longer stands.
      HangFromTop(block, bottomY, point);
      if (found)
        BreakLinesAtEntityAndPoint(block, point, SymbolScaleOf(symbol, context.SymbolScale));
      else
        BreakLinesAtEntity(block);
      SetBlockAttribute(block, QStringLiteral("NOTE"), item.SIG_UTE);
      if (item.TIP_UTE == 2 && item.TIP_TIP == 4)
        WriteSurgeArresterData(block, item.COD_SPD, &item, 0, QString(), QString(), 0);
      else if (IsBattery(item))
        WriteBatteryTexts(block, item);
      else if (item.TIP_UTE == 2 && item.TIP_MOT == 5)
        WritePhotovoltaicData(block, item);
    }
  }
  if (item.HasEarthConductor()) {
    SetCurrentSheetLayer(slkWires);
    // The earth wire runs one place after the last base conductor: with start.x at 100, a module
    // of 10 and 3 conductors, x is 130. It starts at the point's y as moved with the symbol.
    const double x = baseCount * context.Module + start.x;
    DrawConductorSegment(context, {x, point.y, 0}, {x, MultiWirePEHeight(context), 0},
                         GetConductorColour(context, item, kConductorPE), 0, QString(), true);
    // The wires layer was needed for the earth segment only; the terminals that may follow belong
    // on the drawing layer.
    SetCurrentSheetLayer(slkDrawing);
  }
  if (terminals) DrawLoadTerminals(context, item, start, conductors);
}

void DrawStarterTwoBranches(TSingleLineContext& context, TSingleLineItem& item, const dk::DkPoint3& point) {
  const TSingleLineGeometry& geometry = context.CurrentGeometry();
  const double w = geometry.ColumnWidth, s = context.SymbolScale;
  const dk::DkPoint3 contactor = SlotPointOfKind(item, QStringLiteral("C"));
  const double x = point.x, y = point.y, yc = contactor.y;
  // The branch line leaves 5 symbol units from the point. With y = 100 and a scale of 1, f is 95
  // here and 135 after the step of 40 for the second branch.
  double f = y - 5 * s;
  SetCurrentSheetLayer(slkWires);
  // These four segments tie the column to the first branch, one column width to the right: a stub,
  // a crossing at f, a crossing at the contactor's height and the upright that joins them.
  for (const auto& [from, to] : std::initializer_list<std::pair<dk::DkPoint3, dk::DkPoint3>>{
           {{x, y, 0}, {x, f, 0}}, {{x, f, 0}, {x + w, f, 0}}, {{x, yc, 0}, {x + w, yc, 0}}, {{x + w, f, 0}, {x + w, yc, 0}}})
    CreateLineOnLayer(from, to, -1, {}, QString());
  f += 40 * s;
  // The second branch starts on the first one's upright at the new f and comes to the contactor's
  // height two column widths to the right.
  CreateLineOnLayer({x + w, f, 0}, {x + 2 * w, f, 0}, -1, {}, QString());
  CreateLineOnLayer({x + 2 * w, f, 0}, {x + 2 * w, yc, 0}, -1, {}, QString());
  SetCurrentSheetLayer(slkDrawing);
  InsertStarterContactor(context, item, point);
  // Branch 1 takes its tags from the first of slots 1 to 3 that holds a contactor, branch 2 from
  // the slot at index 4.
  const int contactorSlots[2] = {FirstSlotOfKind(item, QStringLiteral("C")), 4};
  for (int branch = 1; branch <= 2; ++branch) {
    InsertEquipment(item, QStringLiteral("071302A1"), {contactor.x + branch * w, yc, 0}, context);
    dk::DkObjectId block, description;
    // Without a description block the branch still keeps its contactor, which is already in place;
    // only the texts are left out.
    if (geometry.DescriptionBlock.isEmpty() || !GetLibraryBlock(geometry.DescriptionBlock, block)) continue;
    if (!InsertBlockReference(block, {contactor.x + branch * w, geometry.DescriptionY, 0}, description)) continue;
    SetBlockAttribute(description, QStringLiteral("DENOM"), QString());
    WriteContactorTags(context, description, item, contactorSlots[branch - 1]);
  }
}

void DrawStarterBypass(TSingleLineContext& context, TSingleLineItem& item, const dk::DkPoint3& point) {
  const double w = context.CurrentGeometry().ColumnWidth;
  // The bypass returns at the height of the contactor or, when there is none, of the SS slot.
  const double yc = SlotPointOfKind(item, QStringLiteral("C"), QStringLiteral("SS")).y;
  const double x = point.x, y = point.y, f = y - 5 * context.SymbolScale;
  SetCurrentSheetLayer(slkWires);
  // The four segments form a loop one column wide that leaves the line at f and comes back to it
  // at yc, around the device in between.
  for (const auto& [from, to] : std::initializer_list<std::pair<dk::DkPoint3, dk::DkPoint3>>{
           {{x, y, 0}, {x, f, 0}}, {{x, f, 0}, {x + w, f, 0}}, {{x + w, f, 0}, {x + w, yc, 0}}, {{x + w, yc, 0}, {x, yc, 0}}})
    CreateLineOnLayer(from, to, -1, {}, QString());
  SetCurrentSheetLayer(slkDrawing);
  InsertStarterContactor(context, item, point);
}

void DrawLineEnd(TSingleLineContext& context, TSingleLineItem& item, const dk::DkObjectId& mainBlock) {
  const TSingleLineLayout& layout = SingleLineLayout();
  const TSingleLineCalcSettings& settings = SingleLineCalcSettings();
  dk::DkPoint3 e = layout.E;
  // When the layout did not place the cell itself, the line end follows the x of the main block; y
  // and z still come from the layout.
  if (!layout.CellPlaced && !mainBlock.isNull()) {
    if (const auto* main = dynamic_cast<const dk::DkBlockReference*>(mainBlock.db->peek(mainBlock.handle)))
      e.x = main->position.x;
  }
  const double s = GetSymbolScale();
  SetCurrentSheetLayer(slkDrawing);
  bool starter = false;
  // The point is captured by reference, so the terminals go where e stands at the call, after any
  // shift made by the case.
  const auto terminalsAtEnd = [&] { DrawIncomingTerminals(context, item, e, 0); };

  // The order of the cases matters: references and rings come before the load types, and special
  // types before the general ones that would match them too.
  if (item.Line.LineReferenceRecord != 0 && !item.IsKind2_3Minus2()) {
    QString text = item.SIG_UTE;
    if (item.Line.LineReferenceRecord < 0) {
      // The table is moved to read another load's label and put back afterwards, so callers find
      // it on their own record. A reference of -7 reads record 7; if that cannot be reached, the
      // item's own label stays.
      const int current = CurrentSingleLineRecord(context.LoadsTable);
      if (GoSingleLineRecord(context.LoadsTable, std::abs(item.Line.LineReferenceRecord)))
        text = GetFieldString(context.LoadsTable, QStringLiteral("SIG_UTE"));
      GoSingleLineRecord(context.LoadsTable, current);
    }
    // The outgoing reference is drawn only if the vertical one was not. With Jump other than 1
    // neither is drawn, and the case still counts as handled.
    if (settings.Jump == 1 && !DrawVerticalReference(context, item)) DrawOutgoingReference(context, e, text, false);
  } else if (!item.UTE_ANE.isEmpty()) {
    const QString own = QStringLiteral("(%1)").arg(item.SIG_UTE);
    if (item.ANE_CRG) {
      DrawIncomingReference(context, e, own, true);
    } else {
      const bool arriving = g_ringArriving;
      // The flag flips at each ring end, so after a reset the first is drawn as outgoing with its
      // own label, the second as arriving with the other load's.
      g_ringArriving = !g_ringArriving;
      if (!arriving) {
        DrawOutgoingReference(context, e, own, false);
      } else {
        const int current = CurrentSingleLineRecord(context.LoadsTable);
        // The key in UTE_ANE is replaced by that load's label, and the item keeps the change. The
        // field has to be read before the next line moves the table back.
        item.UTE_ANE = SeekTableKey(context.LoadsTable, item.UTE_ANE)
                           ? GetFieldString(context.LoadsTable, QStringLiteral("SIG_UTE")).left(kItemTextChars)
                           : QString();
        GoSingleLineRecord(context.LoadsTable, current);
        DrawIncomingReference(context, e, QStringLiteral("(%1)").arg(item.UTE_ANE), false);
      }
    }
  } else if (item.TIP_UTE == 2 && item.TIP_TIP == 4) {
    // The earth side goes in first, at the line end or on the PE line when one is drawn. The
    // arrester follows after e has been shifted.
    if (context.LineaPE)
      InsertEquipment(item, QStringLiteral("C"), {e.x, CalcBottomY(context.AltezzaPE), e.z}, context);
    else
      InsertEquipment(item, QStringLiteral("021501"), e, context);
    e.y += s * settings.DeltaTopConductor;
    const dk::DkObjectId block = InsertEquipment(item, QStringLiteral("072203"), e, context);
    if (!block.isNull()) WriteSurgeArresterData(block, item.COD_SPD, &item, 0, QString(), QString(), 0);
  } else if (IsBattery(item)) {
    const dk::DkObjectId block = InsertEquipment(item, QStringLiteral("NVBATT1"), e, context);
    if (!block.isNull()) WriteBatteryTexts(block, item);
    terminalsAtEnd();
  } else if (item.TIP_UTE == 2 && item.TIP_MOT == 5) {
    e.y += s * settings.DeltaTopConductor;
    const dk::DkObjectId block = InsertEquipment(item, QStringLiteral("CARFV"), e, context);
    if (!block.isNull()) WritePhotovoltaicData(block, item);
  } else if (item.TIP_UTE == 2 && item.TIP_TIP == 1) {
    InsertEquipment(item, QStringLiteral("CARCAP"), e, context);
    terminalsAtEnd();
  } else if (item.TIP_UTE == 2 && item.TIP_TIP == 3 && item.TIP_MOT == 7) {
    const QString code = item.FRQ_MON > 0 ? QStringLiteral("STORAGEAC") : QStringLiteral("STORAGEDC");
    // Only the length beyond 10 units shifts the symbol: a length of 30 at scale 2 moves it by 40.
    // A missing symbol leaves the point alone.
    if (ReadLibrarySymbol(code) == 0) e.y += (SymbolRecord().LUNGHEZZA - 10) * s;
    const dk::DkObjectId block = InsertEquipment(item, code, e, context);
    if (!block.isNull()) WriteStorageData(block, item);
    terminalsAtEnd();
  } else if (item.TIP_UTE == 2 && item.TIP_TIP == 3) {
    // Reached by the TIP_TIP 3 loads left over once batteries, TIP_MOT 5 and storage have been
    // dealt with.
    InsertEquipment(item, QStringLiteral("CARGNT"), e, context);
    terminalsAtEnd();
  } else if (!item.IsConsumer()) {
  } else if (item.TIP_UTE == 2 && item.TIP_TIP == 2 && item.TIP_AVV == 1) {
    DrawStarterTwoBranches(context, item, e);
    // The wiring was drawn from the unshifted point; the shift applies to what is added after the
    // chain. The starter flag asks there for a second conductor symbol.
    e.y += 5 * s;
    starter = true;
  } else if (item.TIP_UTE == 2 && item.TIP_TIP == 2 && item.TIP_AVV == 4 && item.ISO_TRF != 0) {
    const double y = e.y;
    dk::DkPoint3 at{e.x, y + 15 * s, e.z};
    // The converter's length is read before the insertions, since each does a lookup of its own.
    // If the symbol is missing the length is 0 and the contactor takes the converter's place.
    const double length = ReadLibrarySymbol(QStringLiteral("CONVACAC")) == 0 ? SymbolRecord().LUNGHEZZA * context.SymbolScale : 0;
    InsertEquipment(item, QStringLiteral("CONVACAC"), at, context);
    at.y += length;
    InsertEquipment(item, QStringLiteral("060802U"), at, context);
    // The point ends 20 symbol units from where it began, whatever the converter's length: y = 100
    // at scale 1 gives 120.
    e.y = y + 15 * s + 5 * s;
  } else if (item.TIP_UTE == 2 && item.TIP_TIP == 2 && item.TIP_AVV == 3) {
    DrawStarterBypass(context, item, e);
    e.y += 8 * s;
    starter = true;
  } else if (item.TIP_UTE == 2 && item.TIP_TIP == 2) {
    const QString code = item.CON_ATT == 3 ? QStringLiteral("060802U") : QStringLiteral("060800");
    // The lookup supplies the length for the half-symbol shift, so without the symbol nothing is
    // inserted, though the terminals still are.
    if (ReadLibrarySymbol(code) == 0)
      InsertEquipment(item, code, {e.x, e.y + SymbolRecord().LUNGHEZZA * context.SymbolScale * 0.5, e.z}, context);
    terminalsAtEnd();
  } else {
    InsertEquipment(item, QStringLiteral("021505"), e, context);
    terminalsAtEnd();
  }

  // From here on the steps run after whichever case matched, including a load that is no consumer
  // and had nothing drawn. They start from e as that case left it.
  if (item.MPR_LNK > 0) {
    DrawOutgoingReference(context, e, item.SIG_UTE, false);
    if (context.WithUbic) DrawIncomingTerminals(context, item, e, 1);
  }
  if (context.WithUbic && item.Line.LineBusbar && !(item.TIP_UTE == 2 && item.TIP_TIP == 3)) {
    const dk::DkPoint3 b{e.x, CalcBottomY(0), e.z};
    if (context.NoTriangle) {
      InsertEquipment(item, QStringLiteral("021505A"), e, context);
    } else {
      // A wire is drawn only if the line end is not already at the bottom height, which avoids one
      // of zero length.
      if (b.y != e.y) DrawWire(e, b);
      InsertEquipment(item, QStringLiteral("021505"), b, context);
    }
    DrawIncomingTerminals(context, item, b, 1);
  }
  if (settings.Conductor == 1) {
    // This shift comes on top of those made above, so the conductor symbol keeps its distance from
    // the point the case ended on.
    e.y += s * settings.DeltaTopConductor;
    if (!item.ConductorSymbol.isEmpty()) {
      const QString code = CountryConductorSymbol(item.ConductorSymbol, context.Supply.Country);
      dk::DkObjectId symbol;
      InsertLibrarySymbol(code, e, 270, s, symbol, true);
      // A starter with a parallel branch has a second line one column width to the right, and it
      // gets the same conductor symbol at the same height.
      if (starter)
        InsertLibrarySymbol(code, {e.x + context.CurrentGeometry().ColumnWidth, e.y, e.z}, 270, s, symbol, true);
    }
  }
}

}  // namespace engine
