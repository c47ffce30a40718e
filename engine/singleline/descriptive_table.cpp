// The descriptive table of a single-line column.
#include "engine/singleline/descriptive_table.h"

#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/singleline/load_end_texts.h"
#include "engine/singleline/protection_symbols.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/symbol_tags.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "engine/util/text_format.h"
#include "platform/drawkit/dk_entities.h"

#include <cmath>

namespace engine {
namespace {

// Writes one item's data into the attributes of a single block, each value under its own tag.
// FillDescriptiveTable stores the block's handle and link, makes sure the device catalogue is
// open, lets WriteRows fill the rows and finally adjusts the fitted texts, which must come last
// because it measures what was written. WriteRows hands the device rows to WriteBreakerRows, and
// flags passed between them say which tags were accepted, so that a value isn't printed twice. The
// coupler variant builds a nearly empty item and takes the same path. The cable and auxiliary
// tables are function-level statics shared by all callers, so each successful Acquire needs its
// Release.
constexpr int kOffText = 732;

QString F(double value, const QString& unit = {}) { return FormatValueWithUnit(value, unit); }
bool Is(const QString& text, const char* value) { return text == QLatin1String(value); }

// A catalogue table held open by name while a use count is above 0.
class TCountedTable {
 public:
  explicit TCountedTable(const char* name) : name_(QLatin1String(name)) {}
  // A failed open leaves the count at 0, so a null result owes no Release. Nested users share one
  // table pointer: after two Acquires and one Release the count is 1 and the table stays open. As
  // the pointer is shared, select the tag and seek again before reading rather than rely on an
  // earlier position.
  void* Acquire() {
    if (count_ == 0 && !OpenProjectTable(name_, table_)) return nullptr;
    ++count_;
    return table_;
  }
  void Release() {
    if (count_ > 0 && --count_ == 0) CloseProjectTable(table_);
  }

 private:
  QString name_;
  void* table_ = nullptr;
  int count_ = 0;
};
TCountedTable& CableCatalogue() {
  static TCountedTable table("DB030.DBF");
  return table;
}
TCountedTable& AuxiliaryCatalogue() {
  static TCountedTable table("D_070.DBF");
  return table;
}
TCountedTable& AuxiliaryNotes() {
  static TCountedTable table("D_071.DBF");
  return table;
}

// The device catalogue for the table: the run's when open, else one opened for the call.
class TDeviceCatalogueUse {
 public:
  TDeviceCatalogueUse() {
    // Ownership is taken only when this object did the opening. In the coupler path the outer
    // object opens the catalogue, and the one inside FillDescriptiveTable finds it open and leaves
    // it alone, so the inner destructor can't close a table still in use.
    if (!SingleLineDeviceCatalogue()) owned_ = OpenProjectTable(QStringLiteral("DEF008.DBF"), SingleLineDeviceCatalogue());
  }
  ~TDeviceCatalogueUse() {
    if (owned_) CloseProjectTable(SingleLineDeviceCatalogue());
  }
  bool Open() const { return SingleLineDeviceCatalogue() != nullptr; }
  // A copy would carry the same owned_ flag and close the catalogue a second time.
  TDeviceCatalogueUse(const TDeviceCatalogueUse&) = delete;
  TDeviceCatalogueUse& operator=(const TDeviceCatalogueUse&) = delete;

 private:
  bool owned_ = false;
};

// The length test ends the loop as soon as the list passes kCodeListChars, so a huge count costs
// no more than a full list; the caller cuts the result to size with BoundCodeList.
QString Repeated(const QString& code, long long times) {
  QString list;
  for (long long i = 0; i < times && list.size() <= kCodeListChars; ++i) AppendCodeItem(list, code);
  return list;
}

// The cable code list and the cable description text.
void CableTexts(const TSingleLineItem& item, QString& codes, QString& description) {
  int k = 1;
  // Multiplier for the phase code alone, for a UNI_MUL starting with U: 3 when CON_ATT is 3, else
  // 2 when DIS_NEU is 1, else 1. With NUM_FAS 1, NUM_CAR 2 and CON_ATT 3 the phase code is listed
  // 1 x 2 x 3 = 6 times, while neutral and earth get just their own count times NUM_CAR.
  if (item.UNI_MUL.startsWith(QLatin1Char('U'))) k = item.CON_ATT == 3 ? 3 : item.DIS_NEU == 1 ? 2 : 1;
  QString phaseText, neutralText, earthText;
  const QString phase = LookupCableCode(item.COD_CA1, phaseText);
  const QString neutral = LookupCableCode(item.COD_CA2, neutralText);
  const QString earth = LookupCableCode(item.COD_CA3, earthText);
  // Negative counts become 0 and damaged large ones are capped. Being long long, this factor also
  // makes the products below 64-bit, so they can't overflow an int.
  const long long copies = std::clamp(item.NUM_CAR, 0, kCodeListChars);
  codes.clear();
  AppendCodeItem(codes, Repeated(phase, std::clamp(item.NUM_FAS, 0, kCodeListChars) * copies * k));
  AppendCodeItem(codes, Repeated(neutral, std::clamp(item.NUM_NEU, 0, kCodeListChars) * copies));
  AppendCodeItem(codes, Repeated(earth, std::clamp(item.NUM_PEX, 0, kCodeListChars) * copies));
  codes = BoundCodeList(codes);
  // The marker replaces the codes when there are none or CAV_INQ is set. The description is still
  // built after this, so the two outputs are independent.
  if (codes.isEmpty() || item.CAV_INQ != 0) codes = NoExtractMarker();
  description.clear();
  // Without a phase text the description stays empty, even if neutral or earth have one. The later
  // parts are added only where they differ from the phase text, so a cable of one type is named
  // once.
  if (phaseText.isEmpty()) return;
  description = phaseText;
  if (item.UNI_MUL.startsWith(QLatin1Char('U')) && !neutralText.isEmpty() && neutralText != phaseText)
    description += QStringLiteral(" N:") + neutralText;
  if (!earthText.isEmpty() && earthText != phaseText) description += QStringLiteral(" PE:") + earthText;
}

// Plantdesk's laying text: "<description up to ' ('> <code up to its first blank>".
QString LayingText(const TSingleLineItem& item) {
  using TGetPosaInfo = void (*)(int32_t, int32_t, char16_t*, char16_t*, const char16_t*, char16_t*);
  // The function is looked up at run time; when the library or the export is missing the result is
  // empty and WriteRows leaves TIPPOS as it was.
  auto info = GetLibraryProc<TGetPosaInfo>(QStringLiteral("Plantdesk122.dll"), QStringLiteral("GetPosaInfo"));
  if (!info) return {};
  char16_t code[128] = {}, description[128] = {}, extra[128] = {};
  // Cut to 127 characters so that it fits a 128-character buffer with its terminator. The named
  // string must outlive the call, since c_str() points into it.
  const std::u16string coreKind = item.UNI_MUL.left(127).toStdU16String();
  info(item.TIP_POS, item.TIP_DIS, code, description, coreKind.c_str(), extra);
  // Forces a terminator into both buffers, because fromUtf16 without a length reads up to the
  // first zero.
  code[127] = description[127] = 0;
  const QString first = QString::fromUtf16(code);
  if (first.isEmpty()) return {};
  QString text = QString::fromUtf16(description);
  // For example "In tray (perforated)" with code "13 C" becomes "In tray 13": the description is
  // cut at " (" and the code at its first blank.
  if (const qsizetype cut = text.indexOf(QStringLiteral(" (")); cut >= 0) text.truncate(cut);
  return QStringLiteral("%1 %2").arg(text, first.section(QLatin1Char(' '), 0, 0));
}

// Any code not listed, an empty one included, falls through to the last text.
QString BreakingCapacityNorm(const QString& code) {
  if (Is(code, "ICU_C47") || Is(code, "ICU_F47")) return QStringLiteral("Icu-EN60947");
  if (Is(code, "ICS_C47") || Is(code, "ICS_F47")) return QStringLiteral("Ics-EN60947");
  if (Is(code, "ICN_C98") || Is(code, "ICN_F98")) return QStringLiteral("Icn-EN60898");
  return QStringLiteral("Ics-EN60898");
}

// The first of slots [0, last] whose kind is exactly one of the two; -1 when none.
int FirstSlotOfKind(const TSingleLineItem& item, int last, const char* kind, const char* other = nullptr) {
  for (int n = 0; n <= last; ++n)
    if (Is(item.Slot[n].Kind, kind) || (other && Is(item.Slot[n].Kind, other))) return n;
  return -1;
}

// Empty parts are skipped so no stray separator appears: "A", "" and "B" give "A + B".
void AppendJoined(QString& text, const QString& part) {
  if (part.isEmpty()) return;
  if (!text.isEmpty()) text += QStringLiteral(" + ");
  text += part;
}

// Expects WriteRows to have written SIGSG1 already: s1 says whether the block accepted it, and
// then the release model isn't repeated in INTTIP. s3 is set here when SZ_TIP was accepted, which
// likewise keeps the switch's model out of INTTIP.
void WriteBreakerRows(const dk::DkObjectId& block, TSingleLineContext& context, TSingleLineItem& item, bool s1, bool& s3) {
  auto set = [&](const char* tag, const QString& text) { return SetBlockAttribute(block, QLatin1String(tag), text) != 0; };
  const TDeviceSlot* slot = item.Slot;
  const QString off = LoadResString(kOffText);
  set("INTNPO", item.NUM_POL);
  set("INTIN", F(slot[0].Rating));
  // Looks through slots 0 to 4, wider than the three slots searched for releases and contactors,
  // and the first match wins.
  if (const int n = FirstSlotOfKind(item, 4, "S", "IMS"); n >= 0) {
    set("SZ_COS", GetCodeDescription(slot[n].MakerCode));
    s3 = set("SZ_TIP", slot[n].Model);
    set("SZ_IN", F(slot[n].Rating));
  }
  // A plain "F" has no breaker data; WriteRows has already filled its FUSTAR and FUSTIP. Combined
  // kinds such as "PF" go on.
  if (Is(slot[0].Kind, "F")) return;
  set("INTPOL", QStringLiteral("%1x%2").arg(item.NUM_POL, F(item.COR_NOM)));
  set("INTCOS", item.MakerName1);
  QString model = slot[0].Model;
  QString fuse;
  // Called for its text, not its rating. A non-empty text means slot 0's release model is really
  // the fuse, already shown in FUSTIP, so it must not be joined to the model as a release.
  GetProtectionRating(item, &fuse);
  if (fuse.isEmpty() && !s1) AppendJoined(model, slot[0].ReleaseModel);
  // A "D" in slot 1 belongs to the device in slot 0 and is printed with it: model "A", release "B"
  // and slot 1 model "C" give "A + B + C".
  if (!slot[0].Model.isEmpty() && Is(slot[1].Kind, "D")) {
    AppendJoined(model, slot[1].Model);
    AppendJoined(model, slot[1].ReleaseModel);
  }
  if ((Is(slot[1].Kind, "S") || Is(slot[1].Kind, "IMS")) && !s3) AppendJoined(model, slot[1].Model);
  set("INTTIP", model);
  bool thermal = Is(slot[0].Kind, "MS");
  // A kind holding a T in any of the first three slots counts as thermal. INTITH then shows the
  // setting or the "off" text, and stays blank when no slot qualifies, which keeps "switched off"
  // apart from "not fitted".
  for (int n = 0; n < 3; ++n) thermal = thermal || slot[n].Kind.contains(QLatin1Char('T'));
  set("INTITH", thermal ? (item.FLG_LON ? F(item.COR_TER) : off) : QString());
  if (slot[0].Kind.contains(QLatin1Char('M'))) {
    double v = item.FLG_ION ? item.COR_MAG : 0;
    set("INTIST", item.FLG_ION ? F(item.COR_MAG) : QString());
    // INTIM is the lower of the active thresholds. With FLG_ION and FLG_SON set, COR_MAG 500 and
    // COR_COR 300, INTIST shows 500 and INTIM 300; with FLG_ION clear v starts at 0 and COR_COR is
    // taken.
    if (item.COR_COR > 0 && item.FLG_SON && (v == 0 || v > item.COR_COR)) v = item.COR_COR;
    set("INTIM", F(v));
  } else {
    set("INTIST", {});
    set("INTIM", {});
  }
  set("CAR", item.CUR_SGA);
  set("CORCOR", item.FLG_SON ? F(item.COR_COR) : off);
  set("INTIDN", item.HasDifferential ? (item.FLG_GON ? F(item.DIF_MIN) : off) : QString());
  set("TEMTER", F(item.TEM_TER));
  set("RITCOR", F(item.RIT_COR));
  set("RITMAG", F(item.RIT_MAG));
  set("RITDIF", F(item.RIT_DIF));
  set("TIPDIF", Is(item.TIP_DIF, "G") ? LoadResString(766) : Is(item.TIP_DIF, "S") ? LoadResString(767) : QString());
  // Matters only with ClaImpDiff set: CLAIMP is then blank for a device that is not differential.
  // Without that setting the class is printed for each device.
  const bool differential = Is(item.TIP_PRO, "MTD") || Is(item.TIP_PRO, "MD") || Is(item.TIP_PRO, "TD") ||
                            Is(slot[0].Kind, "MTD") || item.HasDifferential;
  set("CLAIMP", !context.ClaImpDiff || differential ? item.CLA_IMP : QString());
}

void WriteRows(const dk::DkObjectId& block, TSingleLineContext& context, TSingleLineItem& item) {
  auto set = [&](const char* tag, const QString& text) { return SetBlockAttribute(block, QLatin1String(tag), text) != 0; };
  // Decides what happens to fuse, release and contactor rows with no matching slot: emptied when
  // set, otherwise left with the text the block already holds.
  const bool reset = context.ResetAttributes != 0;
  const bool inq = item.CAV_INQ != 0;
  const TDeviceSlot* slot = item.Slot;
  const QString off = LoadResString(kOffText);

  set("SIGUTE", item.NUM_CAR > 1 ? QStringLiteral("%1 (x%2)").arg(item.SIG_UTE, QString::number(item.NUM_CAR)) : item.SIG_UTE);
  set("DENOM", item.DES_UNO);
  set("DENOM2", item.DES_DUE);
  set("DENOM3", item.DES_TRE);
  set("DENOM4", item.DES_QUA);
  set("TIPUTE", !item.PhaseConnection.isEmpty() && item.FRQ_MON > 0 ? item.SIS_UTE + QLatin1Char('/') + item.PhaseConnection
                                                                     : item.SIS_UTE);
  set("VNOM", item.TEN_NOM < 1000 ? F(item.TEN_NOM) : F(item.TEN_NOM / 1000, QStringLiteral("kV")));
  set("NOR_EME", LoadResString(item.NOR_EME == 0 ? 245 : 246));

  // Working copies: the rated branch scales both by COE_UTI after POTNOM is written, so POTDIM and
  // POTAPP show the scaled figures. POT_ASS 10, POT_REA 7.5 and COE_UTI 0.8 give POTNOM 10, POTDIM
  // 8 and POTAPP 10, the root of 8² + 6².
  double p = item.POT_ASS, q = item.POT_REA;
  // With UTE_MAG set only TIP_UTE 2 counts as rated; otherwise any positive power does. An unrated
  // item gets POTNOM by dividing by COE_CON, and with COE_CON at 0 the row is not written at all.
  const bool rated = item.UTE_MAG != 0 ? item.TIP_UTE == 2 : p > 0;
  if (rated) {
    const QString text = item.TIP_UTE == 2 && item.TIP_TIP == 1 ? F(q, QStringLiteral("kVAR")) : F(p);
    if (item.TIP_UTE == 2 && item.TIP_TIP == 3) {
      set("POTNOM", F(item.POT_TRF));
    } else {
      set("POTNOM", text);
      p *= item.COE_UTI;
      q *= item.COE_UTI;
    }
  } else if (item.COE_CON != 0) {
    set("POTNOM", F(p / item.COE_CON));
  }
  set("POTDIM", F(p));
  set("POTAPP", F(std::sqrt(p * p + q * q)));

  // Starts again from POT_ASS, not from the p scaled above. For TIP_UTE 2 with TIP_TIP 2 it is
  // multiplied by REN_MOT: 10 at 0.9 shows 9.
  QString absorbed = F(item.POT_ASS);
  if (item.TIP_UTE == 2 && item.TIP_TIP == 2) absorbed = F(item.REN_MOT * item.POT_ASS);
  if (item.TIP_UTE == 2 && item.TIP_TIP == 1) absorbed = F(item.POT_REA, QStringLiteral("kVAR"));
  set("POTASS", absorbed);
  if (item.PRE_TRF == 1 || (item.TIP_UTE == 2 && item.TIP_TIP == 3) || item.PRE_UPS == 1) {
    set("POTTOT", F(item.POT_TRF, QStringLiteral("kVA")));
  } else {
    // Apparent power in kVA from voltage and COR_SOV: 400 x 100 / 1000 is 40, and with CON_ATT 3
    // the factor 1.732 makes it 69.3. A zero result prints as blank.
    const double s = (item.CON_ATT == 3 ? std::sqrt(3.0) : 1.0) * item.TEN_NOM * item.COR_SOV / 1000;
    set("POTTOT", s == 0 || (item.TIP_UTE == 2 && item.TIP_TIP == 4) ? QString() : F(s));
  }
  set("CORASS", F(item.COR_ASS));
  set("COS_FI", F(item.COS_FII));
  set("FATCON", F(item.COE_CON * item.COE_UTI));
  set("COETRA", F(item.COE_TRA));

  QString codes, cable;
  CableTexts(item, codes, cable);
  set("CODICE", codes);
  // The catalogue description comes first, then TIP_CAV, then TIP_ISO; TIP_CON 1 overrides all
  // three with a fixed text.
  QString line = cable.isEmpty() ? item.TIP_CAV : cable;
  if (line.isEmpty()) line = item.TIP_ISO;
  if (item.TIP_CON == 1) line = LoadResString(793);
  set("TIPLIN", inq ? QString() : line);
  QString section = item.FOR_CAV;
  // Just one suffix fits the row, so the function load tag wins when both tags are present.
  if (!item.FunctionLoadTag.isEmpty()) section = QStringLiteral("%1 %2:%3").arg(item.FOR_CAV, LoadResString(496), item.FunctionLoadTag);
  else if (!item.PELoadTag.isEmpty()) section = QStringLiteral("%1 PE:%2").arg(item.FOR_CAV, item.PELoadTag);
  set("SEZLIN", inq ? QString() : section);
  set("LUNLIN", inq ? QString() : F(item.LUN_CAV));
  set("CORAMM", inq ? QString() : F(item.COR_AMM));
  // Unlike the other cable rows, NUMPOS keeps its old text when CAV_INQ is set, as it is not
  // written at all.
  if (!inq) set("NUMPOS", F(item.TIP_POS));
  if (inq) {
    set("TIPPOS", {});
  } else if (const QString laying = LayingText(item); !laying.isEmpty()) {
    set("TIPPOS", laying);
  }
  set("NUMCIR", inq ? QString() : F(item.NUM_CIR));
  set("CADTEN", F(item.CAD_TIN));
  set("CADTEB", F(item.CAD_TEB));
  // For CON_ATT 2 with DIS_NEU 3 the impedance and current rows both switch to the neutral values;
  // keep the pair on one condition so that they describe the same fault.
  const bool neutralFault = item.CON_ATT == 2 && item.DIS_NEU == 3;
  set("IMPCC", F(neutralFault ? item.ZCC_NMI : item.IMP_CTO));
  set("ICCTRI", F(neutralFault ? item.ICC_NMA : item.COR_CTO));
  const bool guard = item.UTE_TER == 1 && item.ISF_NTT == 1;
  set("IMPGUA", guard ? F(item.IMP_GUA) : QString());
  set("CORGUM", guard ? F(item.COR_GUM) : QString());
  set("ICCF-T", guard ? F(item.COR_GUA) : QString());
  set("CORGUA", guard ? F(item.COR_GUA) : QString());
  set("CADTOT", F(item.CAD_TET));
  set("QUANT", QStringLiteral("1"));
  set("REGMAG", {});
  set("REGDIF", {});
  set("REGTER", {});
  // Must follow the emptying of the REG rows, or that would wipe whatever the slots write there.
  for (int n = 0; n < 3; ++n) WriteProtectionSettingTags(block, item, n);

  QString releaseModel = slot[0].ReleaseModel;
  // The release maker is named only when it is known and differs from the device's own maker.
  if (!slot[0].ReleaseMaker.isEmpty() && slot[0].ReleaseMaker != slot[0].MakerCode)
    releaseModel = QStringLiteral("%1-%2").arg(GetCodeDescription(slot[0].ReleaseMaker), slot[0].ReleaseModel);
  const bool s1 = set("SIGSG1", releaseModel);
  if (slot[0].Kind.contains(QLatin1Char('F'))) {
    QString text;
    set("FUSTAR", F(GetProtectionRating(item, &text)));
    set("FUSTIP", text.isEmpty() ? slot[0].Model : text);
  } else if (reset) {
    set("FUSTAR", {});
    set("FUSTIP", {});
  }
  // The kind must be exactly "T"; a release built into a combined kind is not found here and shows
  // up in the breaker rows.
  if (const int n = FirstSlotOfKind(item, 2, "T"); n >= 0) {
    set("RELTIP", slot[n].Model);
    set("RELTAR", item.FLG_LON ? F(item.COR_TER) : off);
  } else if (reset) {
    set("RELTIP", {});
    set("RELTAR", {});
  }
  WriteContactorTags(context, block, item, FirstSlotOfKind(item, 2, "C"));
  // When the block accepts PDIPRO, PDI would repeat the same figure and is blanked. A backup value
  // takes PDI over in either case, marked "(Bk)".
  const bool s2 = set("PDIPRO", F(item.POT_CA1));
  if (item.BKP_MON != 0 && item.PDI_BKP > 0) set("PDI", F(item.PDI_BKP, QStringLiteral(" (Bk)")));
  else set("PDI", s2 ? QString() : F(item.POT_CA1));
  set("NORPDI", BreakingCapacityNorm(item.NOR_PD1));
  set("IND50V", F(item.IND_50V));
  set("INTJOU", F(item.INT_JOU));
  bool s3 = false;
  // Slot 0 decides: empty, a lone contactor "C" or a lone release "T" gets no breaker rows.
  if (!slot[0].Kind.isEmpty() && !Is(slot[0].Kind, "C") && !Is(slot[0].Kind, "T")) WriteBreakerRows(block, context, item, s1, s3);
  if (item.TIP_UTE == 2 && item.TIP_TIP == 4)
    WriteSurgeArresterData(block, item.COD_SPD, &item, 1, item.COS_SPD, item.POL_SPD, item.CLA_SPD);
  set("FRQMON", F(item.FRQ_MON));
  set("FRQVAL", F(item.FRQ_VAL));
  set("ZONUTE", item.ZON_UTE);
  set("QUAUTE", item.QUA_UTE);
  QString materials;
  // Device codes of all four slots come first and release codes after them, so codes A and B with
  // a release R on the first slot give "A + B + R".
  for (int n = 0; n < 4; ++n) AppendJoined(materials, slot[n].Code);
  for (int n = 0; n < 4; ++n) AppendJoined(materials, slot[n].ReleaseCode);
  set("CODMAT", materials);
  set("POTREA", F(item.POT_REA));
  set("CRCUIT", item.DIS_UNO);
  set("ICCMTE", F(item.ICC_MTE));
  set("NUMCAR", F(item.NUM_CAR));
  set("LUNLAM", F(item.LUN_LAM));
  set("LUNINI", F(item.LUN_INI));
  set("LUNDEL", F(item.LUN_DEL));
  set("LUNFIN", F(item.LUN_FIN));
  set("THDTHD", F(item.THD_THD));
  set("THDIBH", F(item.THD_IBH));
  set("THDINH", F(item.THD_INH));
  set("LAYIMP", item.LAY_IMP);
  set("ICCNMI", F(item.ICC_NMI));
  set("ICCNMA", F(item.ICC_NMA));
  set("ICCVLE", F(item.ICC_VLE));
  // The slash appears only between two filled entries; with one empty, the concatenation is just
  // the other.
  auto pair = [](const QString& a, const QString& b) { return !a.isEmpty() && !b.isEmpty() ? a + QLatin1Char('/') + b : a + b; };
  set("DAT_TA", pair(FormatTatvEntry(item.Tatv[0]), FormatTatvEntry(item.Tatv[1])));
  set("DAT_TV", pair(FormatTatvEntry(item.Tatv[2]), FormatTatvEntry(item.Tatv[3])));
  set("DAT_TO", FormatTatvEntry(item.Tatv[4]));
  set("DATTRF", item.PRE_TRF == 1 ? QStringLiteral("%1 %2/%3 %4%").arg(F(item.POT_TRF, QStringLiteral("kVA")), F(item.TEN_NOM),
                                                                        F(item.TEV_STR), F(item.VCC_TRF))
                                  : QString());
  // One key, from the first auxiliary entry, serves both tables below. Each Release stays inside
  // its if, because a failed Acquire took no count.
  const QString key = item.Auxiliary[0].Drawing;
  if (void* table = AuxiliaryCatalogue().Acquire()) {
    if (!key.isEmpty() && SelectTableTag(table, QStringLiteral("TAG02")) && SeekPaddedKey(table, key, 32)) {
      set("COSACC", GetCodeDescription(GetFieldString(table, QStringLiteral("COD_COS"))));
      set("SERACC", GetFieldString(table, QStringLiteral("NOT_TC1")));
    }
    AuxiliaryCatalogue().Release();
  }
  if (void* table = AuxiliaryNotes().Acquire()) {
    if (!key.isEmpty() && SelectTableTag(table, QStringLiteral("TAG01")) && SeekPaddedKey(table, key, 32))
      set("NOTACC", GetFieldString(table, QStringLiteral("NOT_MAT")));
    AuxiliaryNotes().Release();
  }
}

}  // namespace

dk::DkObjectId& SingleLineDescriptionBlock() {
  static dk::DkObjectId block;
  return block;
}

void FillDescriptiveTable(const dk::DkObjectId& block, QString& handleOut, TSingleLineContext& context,
                          TSingleLineItem& item) {
  if (GetBlockNameById(block, false).isEmpty()) return;
  // Handle and link are set before the catalogue is tried, so they hold even when it doesn't open
  // and the rows stay unfilled. For an id without a block name, handleOut is left untouched.
  handleOut = EntityHandleText(block);
  SetUpeLink(block, item.RAG_UTE, 0, context.UpeFile, false);
  TDeviceCatalogueUse catalogue;
  if (!catalogue.Open()) return;
  WriteRows(block, context, item);
  NormalizeFitAttributes(block);
}

void FillCouplerDescriptiveTable(const dk::DkObjectId& block, const QString& deviceCode, TSingleLineContext& context) {
  TDeviceCatalogueUse catalogue;
  // Read after catalogue is constructed, since that constructor may be what opens the table.
  void* table = SingleLineDeviceCatalogue();
  if (!catalogue.Open() || !SelectTableTag(table, QStringLiteral("TAG03")) || !SeekPaddedKey(table, deviceCode.left(32), 32))
    return;
  // The coupler's only data is its switch: the table is filled from an empty item, whose
  // handle text is not kept (the repeated line keeps the identifiers its record holds).
  TSingleLineItem coupler;
  // Kind "S" in slot 0 steers the item through WriteBreakerRows: the SZ_ rows take maker and
  // model, and INTPOL combines NUM_POL and COR_NOM, so four poles print as "4x" and the current.
  coupler.Slot[0].Kind = QStringLiteral("S");
  coupler.Slot[0].MakerCode = GetFieldString(table, QStringLiteral("COD_COS"));
  coupler.MakerName1 = GetCodeDescription(coupler.Slot[0].MakerCode);
  coupler.Slot[0].Model = GetFieldString(table, QStringLiteral("SIG_COS"));
  coupler.NUM_POL = GetFieldString(table, QStringLiteral("NUM_POL"));
  coupler.COR_NOM = GetFieldDouble(table, QStringLiteral("COR_NOM"));
  coupler.POT_CA1 = GetFieldDouble(table, QStringLiteral("ICN_F98"));
  FillDescriptiveTable(block, coupler.IDE_UTE, context, coupler);
}

QString LookupCableCode(const QString& cableCode, QString& descriptionOut) {
  descriptionOut.clear();
  if (cableCode.isEmpty()) return {};
  void* table = CableCatalogue().Acquire();
  if (!table) return {};
  QString code;
  // The key is cut to the 32 characters the seek pads to. Both results are copied into strings
  // before Release, which may close the table.
  if (SelectTableTag(table, QStringLiteral("TAG01")) && SeekPaddedKey(table, cableCode.left(255).left(32), 32)) {
    code = GetFieldString(table, QStringLiteral("CODICE2"));
    descriptionOut = GetFieldString(table, QStringLiteral("SIG_DES"));
  }
  CableCatalogue().Release();
  return code;
}

double GetProtectionRating(TSingleLineItem& item, QString* textOut) {
  if (textOut) textOut->clear();
  const TDeviceSlot& first = item.Slot[0];
  // Written as !(x > 0) so that zero, negative and NaN values all fall back to the slot's rating.
  // textOut stays empty then, and callers read that as "no separate fuse".
  if (!(Is(first.Kind, "PF") || Is(first.Kind, "SF") || Is(first.Kind, "MSF")) || !(item.COR_IS1 > 0)) return first.Rating;
  if (textOut) *textOut = first.ReleaseModel;
  const QString& poles = item.NUM_POL;
  // This write is why the item isn't const. "3N" counts 3, leaving the neutral out, and any
  // unlisted poles text counts 1.
  item.PoleMultiplicity[3] = Is(poles, "2") ? 2 : Is(poles, "3") || Is(poles, "3N") ? 3 : Is(poles, "4") ? 4 : 1;
  return item.COR_IS1;
}

void WriteContactorTags(const TSingleLineContext& context, const dk::DkObjectId& block, const TSingleLineItem& item,
                        int slot) {
  if (slot >= 0 && slot < 5) {
    SetBlockAttribute(block, QStringLiteral("CONTIP"), item.Slot[slot].Model);
    SetBlockAttribute(block, QStringLiteral("CONTAR"), F(item.Slot[slot].Rating));
  } else if (context.ResetAttributes != 0) {
    SetBlockAttribute(block, QStringLiteral("CONTIP"), {});
    SetBlockAttribute(block, QStringLiteral("CONTAR"), {});
  }
}

// For example Number 3, Label "TA", Ratio "100/5", TextB "10" and TextA "0.5" give "3xTA 100/5
// 10VA 0.5". A count of 1 or less prints no "3x" part.
QString FormatTatvEntry(const TTatvEntry& entry) {
  if (entry.Enabled == 0) return {};
  QString prefix;
  if (entry.Number > 1) prefix = QStringLiteral("%1x").arg(entry.Number);
  if (!entry.Label.isEmpty()) prefix += entry.Label + QLatin1Char(' ');
  QString text = QStringLiteral("%1%2 %3VA %4").arg(prefix, entry.Ratio, entry.TextB, entry.TextA);
  // Replaces the square root sign with a plain V, so a ratio of 100/√3 prints as "100/V3".
  return text.replace(QChar(0x221A), QLatin1Char('V'));
}

void NormalizeFitAttributes(const dk::DkObjectId& block) {
  const auto* reference = block.db ? dynamic_cast<const dk::DkBlockReference*>(block.db->peek(block.handle)) : nullptr;
  if (!reference) return;
  for (dk::DkHandle h : reference->attributes()) {
    const auto* seen = dynamic_cast<const dk::DkAttribute*>(block.db->peek(h));
    if (!seen || seen->isErased() || seen->hAlign != 5) continue;
    // Distance between the two points a fitted text is stretched across, that is the width of its
    // field.
    const double d = std::hypot(seen->alignPoint.x - seen->position.x, seen->alignPoint.y - seen->position.y);
    const qsizetype n = seen->text.size();
    // Up to 2 units per character the fit stays. A field of 60 with 20 characters has 3 and is
    // centred; with 40 characters it has 1.5 and is kept. Empty text skips the division and is
    // centred too.
    if (n > 0 && d / double(n) <= 2) continue;
    auto* attribute = OpenOrNull<dk::DkAttribute>(block.db->idOf(h), dk::DkOpenMode::kForWrite);
    if (!attribute) continue;
    attribute->hAlign = 1;
    // The midpoint of the old field. It needs the old alignPoint and position, so nothing may move
    // either of them earlier.
    attribute->alignPoint = {(attribute->position.x + attribute->alignPoint.x) / 2,
                             (attribute->position.y + attribute->alignPoint.y) / 2,
                             (attribute->position.z + attribute->alignPoint.z) / 2};
    attribute->widthFactor = 0.81;
    attribute->close();
  }
}

}  // namespace engine
