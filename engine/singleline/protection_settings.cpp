// The set values of a protection slot's releases and, through the archive library, the ranges
// within which each can be moved.
#include "engine/singleline/descriptive_table.h"

#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/singleline/protection_symbols.h"
#include "engine/util/engine_messages.h"
#include "engine/util/text_format.h"

#include <cstdint>

namespace engine {
namespace {

const QString kRecorddeskLibrary = QStringLiteral("Recorddesk122.dll");

// One release limit pair: the key of its steps in the item's Device_Steps section, the value
// passed to the range call, and the block tags that receive the two limits.
struct TStepRow {
  const char* Key;
  int32_t Mask;
  const char* MinimumTag;
  const char* MaximumTag;
  bool WithUnit;
};
// Row order matters: the flags in `asked` below are matched to these rows by index, so a row added
// or moved here needs the same change there.
const TStepRow kStepRows[] = {
    {"LR", 1, "REGTE1", "REGTE2", true},      {"CR", 8, "REGCO1", "REGCO2", true},
    {"IST", 32, "REGMA1", "REGMA2", true},    {"GCR", 1024, "DIFMIN", "DIFMAX", true},
    {"TLR", 4, "RITTE1", "RITTE2", false},    {"TCR", 16, "RITCO1", "RITCO2", false},
    {"TIST", 64, "RITMA1", "RITMA2", false},  {"GTCR", 2048, "RITDI1", "RITDI2", false},
};

// A logical catalogue field counts as on when its text begins with T; an empty field is off.
bool On(void* table, const char* field) { return GetFieldString(table, QLatin1String(field)).startsWith(QLatin1Char('T')); }
double Number(void* table, const char* field) { return GetFieldDouble(table, QLatin1String(field)); }

}  // namespace

// Works on the catalogue record that LookupDeviceExecution leaves selected, so the lookup has to
// succeed before any field is read. Set values are written first and need only the catalogue; the
// ranges come last because they also need the library.
void WriteProtectionSettingTags(const dk::DkObjectId& block, TSingleLineItem& item, int slot) {
  if (slot < 0 || slot > 2) return;
  void* table = SingleLineDeviceCatalogue();
  if (!table || !LookupDeviceExecution(item, slot)) return;
  auto set = [&](const char* tag, const QString& text) { SetBlockAttribute(block, QLatin1String(tag), text); };
  const QString kind = item.Slot[slot].Kind;
  // Divisor for settings expressed as multiples: COR_IS1 when positive, otherwise the slot's
  // rating.
  const double base = item.COR_IS1 > 0 ? item.COR_IS1 : item.Slot[slot].Rating;
  const bool relative = On(table, "REL_SGA");
  const QString unit = relative ? QString() : QStringLiteral("A");
  const bool longTime = Number(table, "FLG_LLL") != 0;
  const bool shortTime = Number(table, "FLG_SSS") != 0;
  const bool instantaneous = Number(table, "FLG_III") != 0;

  // With REL_SGA on, the value is a fraction of the base: COR_TER 200 on a base of 250 gives 0.8.
  // With it off, 200 is written as it is.
  if (kind.contains(QLatin1Char('T')) && (!relative || longTime) && item.COR_TER > 0 && item.FLG_LON)
    set("REGTER", FormatValueWithUnit(relative && base != 0 ? item.COR_TER / base : item.COR_TER, {}));
  // FLG_IRN refers the value to the base, otherwise it is a multiple of COR_TER: COR_COR 1000
  // gives 4 on a base of 250, or 5 on a COR_TER of 200.
  if (shortTime && relative) {
    double value = 0;
    if (On(table, "FLG_IRN") && base != 0) value = item.COR_COR / base;
    else if (item.COR_TER != 0 && item.FLG_LON) value = item.COR_COR / item.COR_TER;
    set("REGCOR", FormatValueWithUnit(value, {}));
  }
  if (kind.contains(QLatin1Char('M')) && (relative || instantaneous) && item.COR_MAG > 0 && item.FLG_ION) {
    double value = item.COR_MAG;
    if (relative) {
      if (base != 0) value = item.COR_MAG / base;
      // FLG_IIR wins over the division by the base just made: 2000 becomes 10 on a COR_TER of 200,
      // not 8 on a base of 250.
      if (On(table, "FLG_IIR") && item.COR_TER > 0) value = item.COR_MAG / item.COR_TER;
    }
    set("REGMAG", FormatValueWithUnit(value, {}));
  }
  if (kind.contains(QLatin1Char('D')) && (relative || On(table, "FLG_GGG")) && item.DIF_MIN > 0 && item.FLG_GON) {
    double value = item.DIF_MIN;
    const double isolation = Number(table, "CON_ISO");
    // A positive CON_ISO is preferred to the base as divisor: DIF_MIN 100 with CON_ISO 400 gives
    // 0.25. With neither divisor the value stays undivided.
    if (relative) value = isolation > 0 ? item.DIF_MIN / isolation : base != 0 ? item.DIF_MIN / base : item.DIF_MIN;
    set("REGDIF", FormatValueWithUnit(value, {}));
  }
  if (GetFieldString(table, QStringLiteral("TIP_PRO")) == QLatin1String("REL")) {
    if (item.COR_IS1 > 0) set("CORSTA", FormatValueWithUnit(item.COR_IS1, {}));
    if (On(table, "FLG_TA")) {
      set("CONTE1", FormatValueWithUnit(Number(table, "COR_TA1"), {}));
      set("CONTE2", FormatValueWithUnit(Number(table, "COR_TA2"), {}));
    }
  }
  set("ESEINT", GetFieldString(table, QStringLiteral("ESE_INT")));

  using TInit = int32_t (*)(void*);
  using TRange = int32_t (*)(int32_t, const char16_t*, void*, double*, double*);
  auto init = GetLibraryProc<TInit>(kRecorddeskLibrary, QStringLiteral("QnRec008CadInit"));
  // The set values are already on the block here, so a missing library or a refused record costs
  // only the range tags.
  if (!init || init(table) == 0) return;
  auto range = GetLibraryProc<TRange>(kRecorddeskLibrary, QStringLiteral("QnRec008CadReg"));
  // One flag per row of kStepRows: the first four are always asked for, the last four only when
  // the record declares them.
  const bool asked[] = {true,
                        true,
                        true,
                        true,
                        longTime && On(table, "FLG_TLL"),
                        shortTime && On(table, "FLG_TCO"),
                        instantaneous && On(table, "FLG_TMA"),
                        On(table, "FLG_TGG")};
  for (size_t n = 0; n < std::size(kStepRows) && range; ++n) {
    if (!asked[n]) continue;
    const TStepRow& row = kStepRows[n];
    // Held in a local string so that the pointer given to the range call stays valid during it.
    const std::u16string steps =
        MemIniText(item.MemIni, QStringLiteral("Device_Steps"), QLatin1String(row.Key)).toStdU16String();
    unsigned char reserved[8] = {};
    double minimum = 0, maximum = 0;
    // A zero result leaves both tags of the row untouched.
    if (range(row.Mask, steps.c_str(), reserved, &minimum, &maximum) == 0) continue;
    const QString rowUnit = row.WithUnit ? unit : QString();
    set(row.MinimumTag, FormatValueWithUnit(minimum, rowUnit));
    set(row.MaximumTag, FormatValueWithUnit(maximum, rowUnit));
  }
  // Reached after every successful first call, even when the range function is missing and the
  // loop did not run.
  init(nullptr);
}

}  // namespace engine
