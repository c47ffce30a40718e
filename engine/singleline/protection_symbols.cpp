// Device symbols of the single-line diagram generator.
#include "engine/singleline/protection_symbols.h"
#include "engine/singleline/symbol_tags.h"

#include "engine/env/suite_paths.h"
#include "engine/singleline/cable_formation.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"

#include <initializer_list>

namespace engine {
namespace {

// Points into the string's own buffer, so the string must outlive the call and stay unchanged
// during it.
const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// A symbol of either set: set N (ErrataCorrige on) or set O, the first when `first`.
struct TSetSymbols {
  const char* n1;
  const char* n2;
  const char* o1;
  const char* o2;
  QString Pick(bool setN, bool first) const { return QString::fromLatin1(setN ? (first ? n1 : n2) : (first ? o1 : o2)); }
};

// A protected kind of slot 1: its symbols by release, and by directional earth with relays.
struct TKindSymbols {
  TSetSymbols plain;
  TSetSymbols relay;
};

// The plain symbol is chosen by integrated release, then replaced when relay functions are on,
// where only directional earth counts. Kind M in set O with relays and directional earth ends as
// ANSII6, whatever the release.
void PickKind(QString& out, const TKindSymbols& kind, const TSingleLineItem& item) {
  const bool setN = SingleLineErrataCorrige();
  out = kind.plain.Pick(setN, item.IntegratedRelease);
  if (item.RelayFunctions) out = kind.relay.Pick(setN, item.DirectionalEarth);
}

bool Is(const QString& text, const char* value) { return text == QLatin1String(value); }
bool IsOneOf(int value, std::initializer_list<int> values) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

bool IsHighVoltage(const QString& system) {
  return system.compare(QLatin1String("Media"), Qt::CaseInsensitive) == 0 ||
         system.compare(QLatin1String("Alta"), Qt::CaseInsensitive) == 0;
}

// [Calculation] Protezioni50_51_51N of the main settings file; on when missing.
bool RelaySetting() {
  QString value;
  if (!ReadIniString(SuitePaths().MainIniFile, QStringLiteral("Calculation"), QStringLiteral("Protezioni50_51_51N"), &value))
    return true;
  return LeadingInteger(value) != 0;
}


void SetDescription(TSingleLineItem& item, int id) { item.Description = LoadResString(id).left(kItemTextChars); }

void AppendKind(TSingleLineItem& item, const char* suffix) { item.TIP_PRO = (item.TIP_PRO + QLatin1String(suffix)).left(kItemTextChars); }

// Slot 1's kind, its symbol and description; whether the following devices apply.
bool ApplyFirstDevice(TSingleLineItem& item) {
  QString& symbol = item.SymbolCode[0];
  // Held as a copy because the MT branch rewrites TIP_PRO while the kind is still being compared.
  const QString kind = item.TIP_PRO;
  const bool cell = item.TIP_CEL != 0;
  const bool setN = SingleLineErrataCorrige();
  if (Is(kind, "C")) {
    SetDescription(item, 782);
    symbol = QStringLiteral("071302A1");
    return true;
  }
  if (Is(kind, "S")) {
    SetDescription(item, 783);
    symbol = cell ? QStringLiteral("071306B") : QStringLiteral("071306");
    return false;
  }
  if (Is(kind, "M")) {
    SetDescription(item, 784);
    PickKind(symbol, {{"L408004", "L408014", "0713113", "0713SI"}, {"L412011", "L412004", "ANSII6", "ANSII"}}, item);
    return true;
  }
  if (Is(kind, "T")) {
    SetDescription(item, 785);
    symbol = TSetSymbols{"071521", "L408015", "071521", "0713L"}.Pick(setN, item.IntegratedRelease);
    if (item.RelayFunctions) symbol = item.DirectionalEarth ? QStringLiteral("ANSIL6") : QStringLiteral("ANSIL");
    return false;
  }
  if (Is(kind, "F")) {
    SetDescription(item, 786);
    symbol = QStringLiteral("072101");
    // Drawn once per CON_ATT whatever the slot's pole count, unlike other kinds, which need a
    // one-pole device for that.
    item.PoleMultiplicity[0] = item.CON_ATT;
    return true;
  }
  if (Is(kind, "D")) {
    SetDescription(item, 787);
    ChooseDifferentialSymbol(symbol, item.IntegratedRelease, item.RelayFunctions, item.DirectionalEarth);
    return false;
  }
  if (Is(kind, "MT")) {
    SetDescription(item, 788);
    if (cell) symbol = QStringLiteral("071305");
    else PickKind(symbol, {{"L408005", "L408013", "0713104", "0713LSI"}, {"L412008", "L412001", "ANSILI6", "ANSILI"}}, item);
    // A D in the second slot is merged into the first symbol, which replaces the one just picked,
    // cell symbol included. Returning false then keeps ApplyFollowingDevice from adding "+D" and
    // its text a second time; a C in the third slot is therefore handled here as well.
    if (!Is(item.Slot[1].Kind, "D")) return true;
    item.TIP_PRO = QStringLiteral("MT+D");
    symbol = TSetSymbols{"L408008", "L408010", "0713106", "0713LSID"}.Pick(setN, item.IntegratedRelease);
    SetDescription(item, 789);
    if (Is(item.Slot[2].Kind, "C")) {
      item.TIP_PRO = QStringLiteral("MT+D+C");
      item.SymbolCode[2] = QStringLiteral("071302A1");
      SetDescription(item, 608);
    }
    return false;
  }
  if (Is(kind, "MTD")) {
    SetDescription(item, 789);
    if (cell) symbol = QStringLiteral("071305");
    else PickKind(symbol, {{"L408008", "L408009", "0713106", "0713LSIG"}, {"L412009", "L412002", "ANSILIG6", "ANSILIG"}}, item);
    return true;
  }
  if (Is(kind, "TD")) {
    SetDescription(item, 790);
    ChooseThermalDifferentialSymbol(symbol, item.IntegratedRelease, item.RelayFunctions, item.DirectionalEarth);
    return false;
  }
  if (Is(kind, "MD")) {
    SetDescription(item, 791);
    PickKind(symbol, {{"L408007", "L408012", "0713114", "0713SIG"}, {"L412013", "L412006", "ANSILG6", "ANSILG"}}, item);
    return true;
  }
  if (Is(kind, "IMS")) {
    SetDescription(item, 456);
    if (Is(item.Slot[1].Kind, "D")) {
      symbol = QStringLiteral("L407009");
      return false;
    }
    symbol = cell ? QStringLiteral("071308B") : QStringLiteral("071308");
    return true;
  }
  if (Is(kind, "IMD")) {
    SetDescription(item, 456);
    symbol = QStringLiteral("L407009");
    return false;
  }
  const struct {
    const char* kind;
    int description;
    const char* symbol;
    bool following;
  } simple[] = {{"PF", 457, "072107", true},   {"SF", 458, "072108", true}, {"MSF", 459, "072109", true},
                {"MS", 460, "071310M1", true}, {"CRG", 931, "L49030", false}, {"", 792, "010101", false}};
  // The empty entry matches an item with no kind at all. A kind found nowhere falls through to
  // 071308 and keeps the description it came with.
  for (const auto& entry : simple) {
    if (!Is(kind, entry.kind)) continue;
    SetDescription(item, entry.description);
    symbol = QString::fromLatin1(entry.symbol);
    return entry.following;
  }
  symbol = QStringLiteral("071308");
  return false;
}

// A separate residual-current relay: the relay symbol in slot 2, the devices' codes moved.
void ApplySeparateRelay(TSingleLineItem& item) {
  // Runs after the device symbols are chosen, since it moves and replaces them. Slot indexes here
  // start at 0, so the relay symbol goes to SymbolCode[1].
  TDeviceSlot* slot = item.Slot;
  const QString relay = slot[0].ExecutionType == 1 ? QStringLiteral("MT_D_RDE") : QStringLiteral("MT_D_RD");
  // This pair only changes the relay symbol: no device moves and no codes are joined.
  if (Is(slot[0].Kind, "MS") && Is(slot[1].Kind, "D")) {
    item.SymbolCode[1] = slot[0].ExecutionType == 1 ? QStringLiteral("MT_D_RDE") : QStringLiteral("MS_D_RD");
    return;
  }
  // Frees the second slot for the relay by moving its device to the third, provided that one has
  // no symbol yet. A D stays where it is, since it is the device the relay symbol stands for.
  if (item.SymbolCode[2].isEmpty() && !Is(slot[1].Kind, "D")) {
    slot[2] = slot[1];
    item.SymbolCode[2] = item.SymbolCode[1];
    slot[1].Kind.clear();
    slot[1].Code.clear();
    slot[1].Rating = 0;
    slot[1].CatalogueSuffix = 0;
    slot[1].ExecutionType = 0;
  }
  // Either form of the combination counts, one MTD device or an MT followed by a D; others get the
  // plain relay symbol.
  const bool withRelay = Is(slot[0].Kind, "MTD") || (Is(slot[0].Kind, "MT") && Is(slot[1].Kind, "D"));
  item.SymbolCode[1] = withRelay ? relay : QStringLiteral("0213102A");
  QString& code = slot[0].Code;
  // Slot 2 as it now is: a device moved down leaves only its release code here.
  for (const QString& part : {slot[1].Code, slot[1].ReleaseCode}) {
    // Each part is appended NUM_CAR times. With NUM_CAR 2, code A, second slot code B and release
    // code R, the result is A;B;B;R;R.
    if (part.isEmpty()) continue;
    // The count comes from the table: at most as many copies as the code has room for.
    for (int n = 0; n < item.NUM_CAR && code.size() < kItemTextChars; ++n) {
      if (!code.isEmpty()) code += u';';
      code += part;
    }
  }
  code.truncate(kItemTextChars);
  // Set only after the slot's own code has been joined to the first one, otherwise the marker
  // would be joined in its place.
  slot[1].Code = NoExtractMarker();
  // The relay now has a symbol of its own, so the first device goes back from the symbol with
  // differential to the matching one without.
  const struct {
    const char* from;
    const char* to;
  } undifferential[] = {{"0713106", "0713104"}, {"L408008", "L408005"}, {"0713LSID", "0713LSI"}, {"L408010", "L408013"}};
  for (const auto& entry : undifferential)
    if (Is(item.SymbolCode[0], entry.from)) item.SymbolCode[0] = QString::fromLatin1(entry.to);
}

// Three sources in order of priority: an explicit "b=" in TCR_SGU, the cable formation, then the
// neutral and earth codes of the load.
void SetConductorSymbol(TSingleLineItem& item) {
  const qsizetype b = item.TCR_SGU.indexOf(QLatin1String("b="));
  if (b >= 0) {
    // The text after "b=" is appended to 1111, so "b=5" gives 11115.
    item.ConductorSymbol = (QStringLiteral("1111") + item.TCR_SGU.mid(b + 2)).left(kItemTextChars);
    return;
  }
  bool neutral, pe;
  if (item.FOR_CAV.isEmpty()) {
    neutral = item.DIS_NEU == 3;
    pe = item.UTE_TER == 1;
  } else {
    // A formation, when present, overrides DIS_NEU and UTE_TER: any nonzero count of neutral or PE
    // conductors counts as present.
    const TCableFormation formation = SplitCableFormation(item.FOR_CAV, item.CON_ATT, item.SIS_UTE);
    neutral = LeadingInteger(formation.NeutralCount) != 0;
    pe = LeadingInteger(formation.PECount) != 0;
  }
  const bool tnc = Is(item.SIS_UTE, "TN-C");
  const bool column79 = IsOneOf(item.COL_UTE, {7, 8, 9});
  const bool column13 = IsOneOf(item.COL_UTE, {1, 2, 3});
  const char* symbol;
  // The first match wins, so the narrow cases come before the general PE one. With a neutral,
  // CON_ATT 2 and COL_UTE 7, TN-C gives 111101-8 with or without PE, while another system with PE
  // gives 111101-7.
  if (neutral) {
    if (item.CON_ATT == 2 && pe && column79 && !tnc) symbol = "111101-7";
    else if (item.CON_ATT == 2 && column79 && tnc) symbol = "111101-8";
    else if (column13 && tnc) symbol = "111101-5";
    else if (pe) symbol = "111101-2";
    else symbol = "111109";
  } else {
    // Without a neutral the system alone decides; `pe` is not consulted.
    symbol = Is(item.SIS_UTE, "TN-S") ? "111101-2" : "111109";
  }
  item.ConductorSymbol = QString::fromLatin1(symbol);
}

// A soft starter or drive in the first slot with neither symbol nor kind.
void AddInFreeSlot(TSingleLineItem& item, const QString& symbol, const char* kind) {
  // A slot is free only when both its symbol and its kind are empty. With all five taken, nothing
  // is added.
  for (int s = 0; s < 5; ++s) {
    if (!item.SymbolCode[s].isEmpty() || !item.Slot[s].Kind.isEmpty()) continue;
    item.SymbolCode[s] = symbol;
    item.Slot[s].Kind = QString::fromLatin1(kind);
    return;
  }
}

void ApplyStarter(TSingleLineItem& item) {
  if (item.TIP_UTE != 2 || item.TIP_TIP != 2) return;
  if (item.TIP_AVV == 2 || item.TIP_AVV == 3)
    AddInFreeSlot(item, Is(item.CUR_SG4, "1") ? QStringLiteral("SOFTSTRTB") : QStringLiteral("SOFTSTRT"), "SS");
  else if (item.TIP_AVV == 4 && item.ISO_TRF == 0)
    AddInFreeSlot(item, QStringLiteral("CONVACAC"), "VFD");
  // Added to the value already in the item, so a second pass over the same item would add it
  // again.
  if (item.TIP_AVV == 1) item.DWG_COL += 2;
  if (item.TIP_AVV == 3) item.DWG_COL += 1;
}

// The table library's catalogue walk, bound once per lookup.
struct TCatalogueAccess {
  // The pointers may be called only after Bind has returned true: binding stops at the first
  // function not found and leaves the later ones null.
  int32_t (*tagSelect)(void*, const char16_t*) = nullptr;
  int32_t (*seek)(void*, const char16_t*, int32_t) = nullptr;
  int32_t (*skip)(void*, int32_t) = nullptr;
  int32_t (*eof)(void*) = nullptr;
  int32_t (*str)(void*, const char16_t*, char16_t*) = nullptr;
  double (*real)(void*, const char16_t*) = nullptr;
  int32_t (*integer)(void*, const char16_t*) = nullptr;
  bool Bind() {
    const auto bind = [](auto& proc, const char* name) { return BindLibraryProc(proc, kTablekitLibrary, name); };
    return bind(tagSelect, "d4tagSelect") && bind(seek, "d4seekN") && bind(skip, "d4skip") && bind(eof, "d4eof") &&
           bind(str, "DbStr") && bind(real, "DbDouble") && bind(integer, "DbInt");
  }
  // Cut and padded exactly as KeyPart does, so that record fields joined together can be compared
  // with a search key.
  QString Padded(void* table, const char16_t* field, int width) const {
    char16_t buffer[kItemLongTextChars + 1] = {};
    str(table, field, buffer);
    // Guarantees a terminator inside the buffer before the text is read.
    buffer[kItemLongTextChars] = 0;
    return QString::fromUtf16(buffer).left(width).leftJustified(width, u' ');
  }
};

// Fixed widths keep each field at the same offset in the key, however short or long its text is.
QString KeyPart(const QString& text, int width) { return text.left(width).leftJustified(width, u' '); }

// A number right-aligned in `width` with `decimals`, the format made at run time.
QString FormatNumber(double value, int width, int decimals) {
  char format[32];
  std::snprintf(format, sizeof format, "%%%d.%df", width, decimals);
  // Room for the largest double written out in full, over 300 digits; snprintf would cut anything
  // longer.
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  return QString::fromLatin1(text);
}

}  // namespace

// Returned by reference so that whoever opens the catalogue stores it, or clears it, through this
// function. There is one table for the whole program, and each lookup moves its current record.
void*& SingleLineDeviceCatalogue() {
  static void* table = nullptr;
  return table;
}

// Shared by a D in the first slot and one that follows, so both draw alike. As in PickKind, relay
// functions override the choice made by integrated release.
void ChooseDifferentialSymbol(QString& out, bool integrated, bool relay, bool directional) {
  const bool setN = SingleLineErrataCorrige();
  out = TSetSymbols{"L408002", "L408003", "0713103", "0713G"}.Pick(setN, integrated);
  if (relay) out = TSetSymbols{"L412012", "L412005", "ANSIG6", "ANSIG"}.Pick(setN, directional);
}

void ChooseThermalDifferentialSymbol(QString& out, bool integrated, bool relay, bool directional) {
  const bool setN = SingleLineErrataCorrige();
  out = TSetSymbols{"L408006", "L408011", "0713115", "0713LG"}.Pick(setN, integrated);
  if (relay) out = TSetSymbols{"L412014", "L412007", "ANSIIG6", "ANSIIG"}.Pick(setN, directional);
}

void AppendResourceText(QString& text, int id) { text = (text + QLatin1String(" + ") + LoadResString(id)).left(kItemTextChars); }

// Description and TIP_PRO grow with each call, so slots must be applied in order: M followed by a
// C becomes M+C. An empty kind, or one not listed here, changes nothing. The "+D" added here is
// also what lets ResolveDeviceSymbols notice a separate relay.
void ApplyFollowingDevice(TSingleLineItem& item, int slot) {
  const QString& kind = item.Slot[slot].Kind;
  QString& symbol = item.SymbolCode[slot];
  if (Is(kind, "C")) {
    AppendResourceText(item.Description, 1038);
    AppendKind(item, "+C");
    symbol = QStringLiteral("071302A1");
  } else if (Is(kind, "T")) {
    AppendResourceText(item.Description, 1040);
    AppendKind(item, "+T");
    symbol = QStringLiteral("071521");
  } else if (Is(kind, "IMS")) {
    AppendResourceText(item.Description, 1039);
    AppendKind(item, "+IMS");
    symbol = item.TIP_CEL ? QStringLiteral("071308B") : QStringLiteral("071308");
  } else if (Is(kind, "D")) {
    AppendResourceText(item.Description, 1074);
    AppendKind(item, "+D");
    ChooseDifferentialSymbol(symbol, item.IntegratedRelease, item.RelayFunctions, item.DirectionalEarth);
  } else if (Is(kind, "TD")) {
    AppendResourceText(item.Description, 1075);
    AppendKind(item, "+TD");
    ChooseThermalDifferentialSymbol(symbol, item.IntegratedRelease, item.RelayFunctions, item.DirectionalEarth);
  }
}

bool ApplyConverterKind(TSingleLineItem& item) {
  if (item.PRE_UPS == 3) {
    item.SymbolCode[0] = QStringLiteral("BYPASS");
    item.Description = QStringLiteral("UPS separato");
    return true;
  }
  if (item.PRE_UPS != 1) return false;
  const char* symbol = nullptr;
  const char* caption = nullptr;
  // TIP_TRF and COL_TRF choose the family; only when both are 0 does VCC_TRF, from 0 to 5, choose
  // within it.
  if (item.TIP_TRF == 0 && item.COL_TRF == 0) {
    static const char* const kinds[][2] = {{"UPSOL", "UPS"},           {"CONVACAC", "Conv AC/AC"}, {"CONVACDC", "Conv AC/DC"},
                                           {"CONVDCDC", "Conv DC/DC"}, {"CONVDCAC", "Conv DC/AC"},
                                           {"CONVACDC", "Inverter grid-connected"}};
    for (int v = 0; v < 6; ++v)
      if (item.VCC_TRF == v) {
        symbol = kinds[v][0];
        caption = kinds[v][1];
      }
  } else if (item.TIP_TRF == 0 && item.COL_TRF == 1) {
    symbol = "UPSOLBP";
    caption = "UPS con bypass";
  } else if (item.TIP_TRF == 0 && item.COL_TRF == 2) {
    symbol = "UPSOL";
    caption = "UPS separato";
  } else if (item.TIP_TRF == 1 && item.COL_TRF == 0) {
    symbol = "UPSLINT";
    caption = "UPS line interactive";
  }
  // An unlisted combination leaves the symbol empty and the description as read, yet the result is
  // still true, so the item is not treated as a protected load.
  if (symbol) {
    item.SymbolCode[0] = QString::fromLatin1(symbol);
    item.Description = QString::fromLatin1(caption);
  }
  return true;
}

bool ApplyTransformerKind(TSingleLineItem& item) {
  if (item.PRE_TRF != 1) return false;
  QString& symbol = item.SymbolCode[0];
  symbol = QStringLiteral("060901");
  SetDescription(item, 308);
  // COL_TRF is the winding code here, though ApplyConverterKind reads the same field as a variant
  // of the UPS.
  const int winding = item.COL_TRF;
  // The winding code picks the symbol only when TWT_TRF is 0; other values have a fixed symbol.
  if (item.TWT_TRF == 1) {
    symbol = QStringLiteral("060904");
  } else if (item.TWT_TRF != 0) {
    symbol = QStringLiteral("010101");
  } else {
    const struct {
      std::initializer_list<int> codes;
      const char* symbol;
    } windings[] = {{{1, 2, 3}, "060901YY"},
                    {{4, 5, 24, 25, 26, 27}, "060901DY"},
                    {{6, 21}, "060901DD"},
                    {{7, 22, 28, 29, 30, 31, 32}, "060901YD"},
                    {{10, 11, 12}, "060906YY"},
                    {{14, 16, 34}, "060906"},
                    {{35}, "061015"},
                    {{36}, "061019"},
                    {{37}, "061011TM2"},
                    {{38}, "061011TM3"}};
    // No code stands in two lists, so their order is free. A code in none keeps the 060901 set at
    // the start.
    for (const auto& entry : windings)
      if (IsOneOf(winding, entry.codes)) symbol = QString::fromLatin1(entry.symbol);
  }
  // Depends on the winding code alone, even when TWT_TRF has fixed the symbol.
  item.SecondaryNeutral = IsOneOf(winding, {2, 3, 5, 11, 12, 13, 21, 23, 25, 27});
  if (item.PRE_RIF == 1) item.SymbolCode[1] = QStringLiteral("CARCAPTR");
  return true;
}

// Two searches: a first device with a separate release is looked up by release and current, any
// other by its own data and rating. Callers read further fields from the record this leaves
// selected, so nothing may move the catalogue between the two.
bool LookupDeviceExecution(TSingleLineItem& item, int s) {
  TDeviceSlot& slot = item.Slot[s];
  // Cleared first, so a failed lookup never leaves the type of an earlier one.
  slot.ExecutionType = 0;
  void* table = SingleLineDeviceCatalogue();
  TCatalogueAccess db;
  if (!table || !db.Bind()) return false;
  db.tagSelect(table, u"TAG09");
  if (s == 0 && !slot.ReleaseModel.isEmpty() && item.REL_SG1 == 0) {
    // These 78 characters do not include the current, so several records can share them; the loop
    // below walks through them to find the one that fits.
    const QString key = KeyPart(slot.ReleaseMaker, 3) + KeyPart(item.SER_SG1, 30) + KeyPart(slot.ReleaseModel, 40) +
                        KeyPart(item.NUM_POL, 2) + KeyPart(QStringLiteral("REL"), 3);
    if (db.seek(table, U(key), int32_t(key.size())) != 0) return false;
    for (; !db.eof(table); db.skip(table, 1)) {
      const QString recordKey = db.Padded(table, u"COD_COS", 3) + db.Padded(table, u"SER_COS", 30) +
                                db.Padded(table, u"SIG_COS", 40) + db.Padded(table, u"NUM_POL", 2) +
                                db.Padded(table, u"TIP_PRO", 3);
      // The first record with a different key ends the group, and with it the search.
      if (recordKey != key) return false;
      const double current = item.COR_IS1;
      // Fits when COR_IS1 equals COR_TA or COR_NOM exactly, or lies between COR_TA1 and COR_TA2,
      // both included: with limits 100 and 250, a current of 250 is accepted.
      if (db.real(table, u"COR_TA") == current || db.real(table, u"COR_NOM") == current ||
          (db.real(table, u"COR_TA1") <= current && current <= db.real(table, u"COR_TA2"))) {
        slot.ExecutionType = db.integer(table, u"TIP_ESE");
        return true;
      }
    }
    return false;
  }
  if (slot.Kind.isEmpty()) return false;
  QString key = KeyPart(slot.MakerCode, 3) + KeyPart(slot.Series, 30) + KeyPart(slot.Model, 40) + KeyPart(slot.Poles, 2) +
                KeyPart(slot.Kind, 3) + FormatNumber(slot.Rating, 20, 4);
  // The suffix, 4 characters wide, is part of the key only when positive; without it the key ends
  // at the rating, after 98 characters.
  if (slot.CatalogueSuffix > 0) key += FormatNumber(slot.CatalogueSuffix, 4, 0);
  if (db.seek(table, U(key), int32_t(key.size())) != 0) return false;
  slot.ExecutionType = db.integer(table, u"TIP_ESE");
  return true;
}

// Expects a freshly read item: TIP_PRO is both the kind read here and the text that the devices
// extend, so a composite such as MT+D would not be recognised on a second pass.
void ResolveDeviceSymbols(TSingleLineItem& item) {
  const TDeviceSlot& first = item.Slot[0];
  // These three flags come first because the symbol choices below depend on them. The release is
  // integrated when the first device names no release model, unless CUR_PA1 and REL_SG1 are both
  // 1.
  item.IntegratedRelease = first.ReleaseModel.isEmpty() && !(item.CUR_PA1 == 1 && item.REL_SG1 == 1);
  item.RelayFunctions = IsHighVoltage(item.SIS_UTE) && RelaySetting();
  item.DirectionalEarth = item.PRO_67N.contains(QLatin1String("67N"));

  // Emptied before any choice, since the later steps take an empty symbol as a sign that the slot
  // is free.
  for (int s = 0; s < 3; ++s) item.SymbolCode[s].clear();
  for (int32_t& multiplicity : item.PoleMultiplicity) multiplicity = 1;
  // The transformer test runs only when the converter test fails, so an item marked as both is
  // drawn as a converter.
  item.ProtectedLoad = !ApplyConverterKind(item) && !ApplyTransformerKind(item);
  if (item.ProtectedLoad) {
    if (ApplyFirstDevice(item))
      for (int s = 1; s < 4; ++s) ApplyFollowingDevice(item, s);
    // Has to follow the loop above: it looks for the D that following devices add to TIP_PRO, and
    // needs to know which slots already have symbols.
    if (item.TIP_PRO.contains(u'D') && Is(item.BOB_DIF, "RD")) ApplySeparateRelay(item);
    if (IsOneOf(item.COL_UTE, {0, 7, 8, 9}))
      for (int s = 0; s < 3; ++s)
        if (Is(item.Slot[s].Poles, "1")) item.PoleMultiplicity[s] = item.CON_ATT;
  }
  static const char* const phases[] = {"", "L1-N", "L2-N", "L3-N", "L1-L2", "L2-L3", "L3-L1"};
  // COL_UTE 1 to 6 indexes the table, 4 giving L1-L2; any other value gives an empty text and
  // never reaches the array.
  item.PhaseConnection = QString::fromLatin1(item.COL_UTE >= 1 && item.COL_UTE <= 6 ? phases[item.COL_UTE] : "");
  SetConductorSymbol(item);
  if (!item.ProtectedLoad || item.TIP_CEL != 0) item.ConductorSymbol.clear();
  // Computed before ApplyStarter on purpose: the kind VFD that it can put in a slot contains a D
  // and would be taken for a differential.
  item.HasDifferential = false;
  for (int s = 0; s < 4; ++s)
    if (item.Slot[s].Kind.contains(u'D')) item.HasDifferential = true;
  // Left to the end because it fills the first slot still free once all devices, transformers and
  // converters have theirs.
  ApplyStarter(item);
}

}  // namespace engine
