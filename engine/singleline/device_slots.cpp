// Device slots of the single-line columns and their multi-pole forms.
#include "engine/singleline/device_slots.h"

#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/box_block.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/symbol_wires.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/symbol_tags.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"
#include "engine/util/text_format.h"
#include "engine/vars/drawing_variables.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns the symbol codes of an item's slots into library blocks on the sheet, stacked downwards.
// DrawDeviceSlot serves multi-pole drawings: SubstituteSlotCode picks the form for the pole count,
// a box stands in where there is none, and `drop` carries the height used so that the next slot
// starts below it. DrawColumnSlot draws the plain code and moves the point itself. Both add extra
// terminals above and below for ExecutionType 1 and write the tags of the inserted block.
// ReadLibrarySymbol fills the one shared SymbolRecord(), so scale and length must be used before
// another symbol is read.
constexpr int kOffText = 732;

// Converter and UPS forms by column 17 - 3 x base - drawn (1 to 9).
const char* const kConverterForms[][10] = {
    {"CONVACAC", "ACAC44", "ACAC43", "ACAC42", "ACAC34", "ACAC33", "ACAC32", "-", "-", "-"},
    {"CONVACDC", "-", "-", "ACDC42", "-", "-", "ACDC32", "-", "-", "ACDC22"},
    {"CONVDCAC", "-", "-", "-", "-", "-", "-", "DCAC24", "DCAC23", "DCAC22"},
    {"CONVDCDC", "-", "-", "-", "-", "-", "-", "-", "-", "DCDC22"},
    {"UPSLINT", "-", "-", "-", "-", "-", "UPSL22", "-", "-", "-"},
    {"UPSOL", "UPSD44", "UPSD43", "UPSD42", "UPSD34", "UPSD33", "UPSD32", "UPSD24", "UPSD23", "UPSD22"},
    {"UPSOLBP", "UPSD44BP", "UPSD34BP", "UPSD24BP", "-", "UPSD33BP", "-", "-", "-", "UPSD22BP"},
    {"BYPASS", "BYPASS44", "BYPASS32", "BYPASS42", "-", "BYPASS33", "-", "-", "-", "BYPASS22"},
};

// Transformer forms: without and with a secondary neutral; empty = no form.
const char* const kTransformerForms[][3] = {
    {"060901", "060902", ""},           {"060901DY", "06091DYM", "6091DYN"}, {"060901YY", "06091YYM", "06091YYN"},
    {"060901YD", "06091YDM", ""},       {"060901DD", "06091DDM", ""},        {"060906YY", "06096YYM", "06096YYN"},
    {"060906", "06096M", ""},           {"061011TM2", "061011TM2M", "061011TM2M"},
    {"061011TM3", "061011TM3M", "061011TM3M"},
};

// Forms by poles "1N", "2", "3", "3N", "4"; empty = nothing drawn.
const char* const kPoleForms[][6] = {
    {"010101", "", "", "", "", ""},
    {"0713104", "0713108", "07131042", "07131043", "07131044", "07131049"},
    {"0713106", "0713106N", "07131062", "07131063", "07131064", "07131069"},
    {"072101", "072101-2", "072101-2", "072101-3", "072101-4", "072101-4"},
    {"0713113", "07131132", "07131132", "07131133", "07131134", "07131134"},
    {"071521", "071521-2", "071521-2", "071521-3", "071521-4", "071521-4"},
    {"071302A1", "071302A2", "071302A2", "071302A3", "071302A4", "071302A4"},
    {"071306", "071306-2", "071306-2", "071306-3", "071306-4", "071306-4"},
    {"0713103", "0713103N", "07131032", "07131033", "07131034", "07131039"},
    {"0713114", "07131142", "07131142", "07131143", "07131144", "07131144"},
    {"072107", "072107-N", "072107-2", "072107-3", "072107-4", "072107-4"},
    {"072108", "072108-N", "072108-2", "072108-3", "072108-4", "072108-4"},
    {"072109", "072109-N", "072109-2", "072109-3", "072109-4", "072109-4"},
    {"071310M1", "071310MN", "071310MS", "071310M3", "071310MM", "071310M4"},
    {"0713LSI", "0713LSIN", "0713LSI2", "0713LSI3", "0713LSIM", "0713LSI4"},
    {"0713LSIG", "0713LSGN", "0713LSG2", "0713LSG3", "0713LSGM", "0713LSG4"},
    {"0713LSID", "0713LSDN", "0713LSD2", "0713LSD3", "0713LSDM", "0713LSD4"},
    {"0713SI", "0713SIN", "0713SI2", "0713SI3", "0713SIM", "0713SI4"},
    {"0213102A", "0213102B", "0213102B", "0213102C", "0213102D", "0213102D"},
    {"071308", "071308-2", "071308-2", "071308-3", "071308-4", "071308-4"},
    {"L408004", "L415026", "L415026", "L415005", "L415010", "L415010"},
    {"L408014", "L416004", "L416008", "L416012", "L416016", "L416020"},
    {"L408005", "L415006", "L415012", "L415018", "L415023", "L415029"},
    {"L408013", "L416001", "L416005", "L416009", "L416013", "L416017"},
    {"L408008", "L415008", "L415014", "L415020", "L415025", "L415031"},
    {"L408009", "L416002", "L416006", "L416010", "L416014", "L416018"},
    {"L408010", "L416003", "L416007", "L416011", "L416015", "L416019"},
    {"L408007", "L415015", "L415015", "L415021", "L415032", "L415032"},
    {"L408002", "L415007", "L415013", "L415019", "L415024", "L415030"},
    {"L408003", "", "", "", "", ""}, {"L408006", "", "", "", "", ""}, {"L408011", "", "", "", "", ""},
    {"L408012", "", "", "", "", ""}, {"L412011", "", "", "", "", ""}, {"L412004", "", "", "", "", ""},
    {"L412012", "", "", "", "", ""}, {"L412005", "", "", "", "", ""}, {"L412008", "", "", "", "", ""},
    {"L412001", "", "", "", "", ""}, {"L412009", "", "", "", "", ""}, {"L412002", "", "", "", "", ""},
    {"L412014", "", "", "", "", ""}, {"L412007", "", "", "", "", ""}, {"L412013", "", "", "", "", ""},
    {"L412006", "", "", "", "", ""}, {"L408015", "", "", "", "", ""},
    {"MS_D_RD", "MS_D_RD_2", "MS_D_RD_2", "MS_D_RD_3", "MS_D_RD_4", "MS_D_RD_4"},
    {"MT_D_RD", "MT_D_RD_2", "MT_D_RD_2", "MT_D_RD_3", "MT_D_RD_4", "MT_D_RD_4"},
    {"MS_D_RDE", "MS_D_RDE2", "MS_D_RDE2", "MS_D_RDE3", "MS_D_RDE4", "MS_D_RDE4"},
    {"MT_D_RDE", "MT_D_RDE2", "MT_D_RDE2", "MT_D_RDE3", "MT_D_RDE4", "MT_D_RDE4"},
};

// Matches the code against each row's first cell, ignoring case. The result points into the static
// table and stays valid; null means the code has no row, which callers turn into a box.
template <size_t N, size_t M>
const char* const* FindRow(const char* const (&table)[N][M], const QString& code) {
  for (const auto& row : table)
    if (code.compare(QLatin1String(row[0]), Qt::CaseInsensitive) == 0) return row;
  return nullptr;
}

// Column 0 is the code itself, so "1", an empty text or any unlisted poles keep the base symbol.
// "3N" gives 4, which turns 0713104 into 07131044.
int PolesColumn(const QString& poles) {
  if (poles == QLatin1String("1N")) return 1;
  if (poles == QLatin1String("2")) return 2;
  if (poles == QLatin1String("3")) return 3;
  if (poles == QLatin1String("3N")) return 4;
  if (poles == QLatin1String("4")) return 5;
  return 0;
}

// The block of the code at the point, turned and scaled as its symbol record says.
bool InsertCodeBlock(const QString& code, const dk::DkPoint3& at, double symbolScale, dk::DkObjectId& reference) {
  // "-" marks a form that doesn't exist and is no library code.
  if (code.isEmpty() || code == QLatin1String("-")) return false;
  if (ReadLibrarySymbol(code) != 0 || SymbolRecord().FUNZIONE.isEmpty()) return false;
  const TQnSymbolRecord& symbol = SymbolRecord();
  dk::DkObjectId block;
  if (!GetLibraryBlock(code, block)) return false;
  // A scale that is missing or not positive counts as 1. DrawDeviceSlot repeats this formula to
  // measure the symbol, so change both together.
  const double scale = (symbol.SCALA > 0 ? symbol.SCALA : 1) * symbolScale;
  return InsertBlockReference(block, at, reference, nullptr, symbol.ROTAZIONE * M_PI / 180, scale);
}

}  // namespace

TSlotForm SubstituteSlotCode(const TSingleLineItem& item, const QString& code, int baseCount, int drawnCount) {
  TSlotForm form{code};
  const char* const* row = nullptr;
  if (item.PRE_UPS == 1 || item.PRE_UPS == 3) {
    // Maps base and drawn counts to a table column: 4 and 4 give 17 - 12 - 4 = 1, 3 and 3 give 5,
    // 2 and 2 give 9. A result outside 1 to 9 clears the row and ends in a box.
    const int column = 17 - 3 * baseCount - drawnCount;
    row = FindRow(kConverterForms, code);
    if (row && column >= 1 && column <= 9) form.Code = QLatin1String(row[column]);
    else row = nullptr;
  } else if (item.PRE_TRF == 1) {
    row = FindRow(kTransformerForms, code);
    if (row) form.Code = QLatin1String(row[item.SecondaryNeutral ? 2 : 1]);
  } else {
    // This one code goes by the conductor count passed in instead of slot 0's poles, so a
    // baseCount of 3 gives "072101-3".
    const QString poles = code == QLatin1String("072101") ? QString::number(baseCount) : item.Slot[0].Poles;
    row = FindRow(kPoleForms, code);
    if (row) {
      const QString cell = QLatin1String(row[PolesColumn(poles)]);
      if (cell == QLatin1String("-")) {
        form.Box = true;
      } else if (cell.isEmpty()) {
        // An empty cell in the pole table means the symbol is left out for these poles, for
        // example 010101 with "3". An empty cell in the transformer table means a box instead, as
        // the test below shows.
        form.Nothing = true;
        form.Code.clear();
      } else {
        form.Code = cell;
      }
    }
  }
  // A box is used for an unknown code, for a "-" cell such as CONVACAC at column 7, and for a
  // transformer without a form. The converter case is excluded from the last test because it takes
  // precedence over PRE_TRF above.
  if (!row || form.Code == QLatin1String("-") || (item.PRE_TRF == 1 && item.PRE_UPS != 1 && item.PRE_UPS != 3 && form.Code.isEmpty()))
    form.Box = true;
  return form;
}

void DrawDeviceSlot(TSingleLineContext& context, TSingleLineItem& item, int slot, int baseCount, int drawnCount,
                    dk::DkPoint3& point, double& drop, dk::DkObjectId& entity) {
  // Cleared first, so each early return hands back a null entity.
  entity = {};
  if (slot < 0 || slot > 3) return;
  const QString code = item.SymbolCode[slot];
  if (code.isEmpty()) return;
  const double module = context.Module;
  const double symbolScale = context.SymbolScale;
  if (slot > 0) {
    // Slots must be drawn in order, since each one uses up the drop the previous one left: with a
    // drop of 20 and a module of 10 the point moves down 25. Slot 0 keeps the caller's point and
    // drop.
    point.y -= drop + 0.5 * module;
    drop = 0;
  }
  const QString& poles = item.Slot[0].Poles;
  // One terminal per conductor: a damaged poles text draws no more than the five of "4N".
  const int count = std::clamp(LeadingInteger(poles), 0, 4) + (poles.contains(QLatin1Char('N')) ? 1 : 0);
  // Comes before `device` is computed, because the upper terminals enlarge the drop and push the
  // symbol down.
  DrawSlotExtraTerminals(context, item, slot, point, true, count, drop);
  const dk::DkPoint3 device{point.x, point.y - drop, point.z};

  const TSlotForm form = SubstituteSlotCode(item, code, baseCount, drawnCount);
  if (form.Nothing) return;
  TDeviceSlot& target = item.Slot[slot];
  if (!form.Box) {
    if (InsertCodeBlock(form.Code, device, symbolScale, entity)) {
      const TQnSymbolRecord& symbol = SymbolRecord();
      // SymbolRecord() still holds the symbol InsertCodeBlock has just read. Its scale sets both
      // the gap cut in the lines and the length added to the drop, so no other symbol may be read
      // in between.
      const double scale = (symbol.SCALA > 0 ? symbol.SCALA : 1) * symbolScale;
      BreakLinesAtEntityAndPoint(entity, device, scale);
      drop += symbol.LUNGHEZZA * scale;
    }
  } else {
    drop += 4.5 * module;
    const double x0 = device.x - 0.5 * module;
    // Wide enough for the larger of the two counts, with half a module spare at each side: counts
    // 4 and 2 with module 10 run from -5 to 35 around the first conductor.
    const double right = std::max(baseCount, drawnCount) * module + x0;
    MakeBoxBlock({x0, device.y, device.z}, {right, device.y - drop, device.z}, &entity);
    // Kept in its own id, so `entity` remains the box and receives the tags. If the code is "-" or
    // can't be inserted, the box is drawn alone.
    dk::DkObjectId inner;
    InsertCodeBlock(form.Code, {(x0 + right) / 2, device.y - 0.5 * module, device.z}, symbolScale, inner);
  }
  target.DrawnBlock = entity;
  target.InsertPoint = device;
  if (!entity.isNull()) {
    // SlotCodeList numbers the slots from 1, hence slot + 1.
    SetBlockAttribute(entity, QStringLiteral("CODICE2"), SlotCodeList(item, slot + 1));
    if (slot > 0) {
      WriteLoadSymbolTags(entity, item, false);
      WriteReleaseSettings(entity, item);
    } else {
      // Only the first slot's block carries the load's tags, and not for a repeated line. Record 0
      // also gets the supply tags, whether the line is repeated or not.
      if (item.Line.LineRepeated == 0) WriteLoadBlockTags(entity, item, item.IDE_INT, context.UpeFile);
      if (item.Record == 0) WriteSupplyTags(context, entity);
    }
  }
  // Needs the final drop, since the lower terminals hang below the symbol.
  DrawSlotExtraTerminals(context, item, slot, point, false, count, drop);
}

bool DrawSlotExtraTerminals(TSingleLineContext& context, TSingleLineItem& item, int slot, const dk::DkPoint3& point,
                            bool upper, int count, double& drop) {
  if (slot < 0 || slot > 4 || item.Slot[slot].ExecutionType != 1) return false;
  // Every terminal of the row stands on the level of the first; the first sets the new drop.
  const double y = point.y - drop;
  for (int i = 0; i < count; ++i) {
    dk::DkPoint3 at{point.x + i * context.Module, y, point.z};
    DrawSlotExtraTerminal(item, slot, at, upper, context.SymbolScale);
    // DrawSlotExtraTerminal moves `at`, and the first one's movement becomes the new drop. Point
    // 100 with drop 10 starts at 90; an upper terminal at scale 1 ends at 82.5, so the drop
    // becomes 17.5. With a count of 0 it doesn't change.
    if (i == 0) drop = point.y - at.y;
  }
  return true;
}

// Returns whether the slot calls for terminals, not whether one was drawn: a symbol that can't be
// read still gives true and leaves the point where it was.
bool DrawSlotExtraTerminal(TSingleLineItem& item, int slot, dk::DkPoint3& point, bool upper, double scale) {
  if (slot < 0 || slot > 4 || item.Slot[slot].ExecutionType != 1) return false;
  if (scale <= 0) scale = 1;
  dk::DkPoint3 at = point;
  // The lower symbol is inserted at its far end and the point then comes back up 2.5. From 100 at
  // scale 1 it is inserted at 92.5 and the point ends at 95, whereas an upper one is inserted at
  // 100 and ends at 92.5.
  if (!upper) at.y -= 7.5 * scale;
  if (ReadLibrarySymbol(upper ? QStringLiteral("L41722") : QStringLiteral("L41721")) != 0 || SymbolRecord().FUNZIONE.isEmpty())
    return true;
  // InsertSymbolBlock takes no scale, so the drawing's scale is multiplied into the shared record
  // first. This holds until the next ReadLibrarySymbol.
  SymbolRecord().SCALA = (SymbolRecord().SCALA > 0 ? SymbolRecord().SCALA : 1) * scale;
  dk::DkObjectId reference;
  if (InsertSymbolBlock(at, reference)) {
    if (upper) point.y -= 7.5 * scale;
    else point.y = at.y + 2.5 * scale;
  }
  return true;
}

// Lists the slot's codes once per NUM_CAR, then the release code as many times: NUM_CAR 2 with
// code A and release B gives A, A, B, B. A text starting with the no-extract marker gets no
// release codes, as they would bring the item back into the extraction. Both loops stop once the
// text exceeds kCodeListChars.
QString ColumnSlotCodeText(const TSingleLineItem& item, int slot) {
  const QString codes = SlotCodeList(item, slot + 1);
  const int copies = std::clamp(item.NUM_CAR, 0, kCodeListChars);
  QString text;
  for (int i = 0; i < copies && text.size() <= kCodeListChars; ++i) AppendCodeItem(text, codes);
  const QString marker = NoExtractMarker();
  const QString& release = item.Slot[slot].ReleaseCode;
  if (text.left(marker.size()).trimmed() != marker && !release.isEmpty())
    for (int i = 0; i < copies && text.size() <= kCodeListChars; ++i) AppendCodeItem(text, release);
  return BoundCodeList(text);
}

void DrawColumnSlot(dk::DkPoint3& point, TSingleLineItem& item, int slot) {
  if (slot < 0 || slot > 3) return;
  const QString code = item.SymbolCode[slot];
  if (code.isEmpty()) return;
  int k = 0;
  while (k < 5 && !item.SymbolCode[k].isEmpty()) ++k;
  const double s = GetSymbolScale();
  // k counts the filled symbol codes from slot 0 up to the first gap. Up to three leave room for a
  // spacing of 5 before each symbol; with four or five the spacing shrinks to 1.
  point.y -= s * (k <= 3 ? 5 : 1);
  TDeviceSlot& target = item.Slot[slot];
  dk::DkObjectId reference;
  if (target.ExecutionType == 1 && ReadLibrarySymbol(QStringLiteral("L41722")) == 0 && !SymbolRecord().FUNZIONE.isEmpty() &&
      InsertSymbolBlock(point, reference))
    point.y -= 7.5;
  // Read again here because the upper terminal's symbol may have replaced the shared record.
  if (ReadLibrarySymbol(code) == 0 && !SymbolRecord().FUNZIONE.isEmpty()) {
    // Taken before the insertion and the tag writers run, so the step below doesn't depend on what
    // they do to the shared record.
    const double length = SymbolRecord().LUNGHEZZA;
    if (InsertSymbolBlock(point, reference) && !reference.isNull()) {
      target.DrawnBlock = reference;
      // Stored before the point moves on, so it is the symbol's own insertion point and not its
      // lower end. If the insertion fails, neither the target nor the point changes.
      target.InsertPoint = point;
      WriteLoadSymbolTags(reference, item, false);
      WriteReleaseSettings(reference, item);
      SetBlockAttribute(reference, QStringLiteral("CODICE2"), ColumnSlotCodeText(item, slot));
      MarkComponentTag(reference, item);
      point.y -= s * length;
    }
  }
  if (target.ExecutionType == 1) {
    // The terminal goes in 7.5 lower and the point returns to 2.5 above it, a net step of 5. If it
    // can't be inserted the point stays put.
    const dk::DkPoint3 at{point.x, point.y - 7.5, point.z};
    if (ReadLibrarySymbol(QStringLiteral("L41721")) == 0 && !SymbolRecord().FUNZIONE.isEmpty() &&
        InsertSymbolBlock(at, reference))
      point.y = at.y + 2.5;
  }
}

void WriteReleaseSettings(const dk::DkObjectId& block, const TSingleLineItem& item) {
  const QString off = LoadResString(kOffText);
  // A setting that is on but zero or negative gives a blank instead of "0 A". One switched off
  // shows its letter and the "off" text, so the two cases stay distinct on the drawing.
  auto value = [](double v) { return v > 0 ? FormatValueWithUnit(v, QStringLiteral("A")) : QString(); };
  SetBlockAttribute(block, QStringLiteral("STER"), item.FLG_LON ? value(item.COR_TER) : QStringLiteral("L:") + off);
  SetBlockAttribute(block, QStringLiteral("SMAG"),
                    item.FLG_SON || item.FLG_ION ? value(item.COR_MAG) : QStringLiteral("SI:") + off);
  SetBlockAttribute(block, QStringLiteral("SDIF"), item.FLG_GON ? value(item.DIF_MIN) : QStringLiteral("G:") + off);
  SetBlockAttribute(block, QStringLiteral("CAR"), item.CUR_SGA);
}

void MarkComponentTag(const dk::DkObjectId& block, const TSingleLineItem& item) {
  // With LockLabel at 0 the block keeps the label it has; otherwise it gets SIG_UTE, cut to
  // kCodeListChars, and the '#' constraint mark.
  if (SingleLineCalcSettings().LockLabel == 0) return;
  SetBlockAttribute(block, QStringLiteral("SIGLA"), item.SIG_UTE.left(kCodeListChars));
  AddConstraintMark(block, QLatin1Char('#'));
}

}  // namespace engine
