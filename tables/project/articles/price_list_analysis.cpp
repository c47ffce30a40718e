// Analysis rows of a price list: the db196 definition and opener and the row record.
#include "tables/project/articles/price_list_analysis.h"

#include <QDir>

#include "common/text/text_routines.h"
#include "tables/project/articles/price_list_items.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

namespace qn {

const FIELD4INFO Db196FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},     {"COD_VOC"_def, 'C', 50, 0, 0},  {"CODICE2"_def, 'C', 50, 0, 0},
    {"DES_BRV"_def, 'C', 255, 0, 0}, {"UNI_MIS"_def, 'C', 10, 0, 0},  {"QTA_IMP"_def, 'N', 20, 5, 0},
    {"PRE_001"_def, 'N', 20, 5, 0}, {"DAT_001"_def, 'D', 8, 0, 0},   {"PRE_002"_def, 'N', 20, 5, 0},
    {"DAT_002"_def, 'D', 8, 0, 0},  {"PRE_003"_def, 'N', 20, 5, 0},  {"DAT_003"_def, 'D', 8, 0, 0},
    {"PRE_004"_def, 'N', 20, 5, 0}, {"DAT_004"_def, 'D', 8, 0, 0},   {"PRE_005"_def, 'N', 20, 5, 0},
    {"DAT_005"_def, 'D', 8, 0, 0},  {"SPE_GE1"_def, 'N', 20, 4, 0},  {"UTI_IM1"_def, 'N', 20, 4, 0},
    {"SPE_GE2"_def, 'N', 20, 4, 0}, {"UTI_IM2"_def, 'N', 20, 4, 0},  {"SPE_GE3"_def, 'N', 20, 4, 0},
    {"UTI_IM3"_def, 'N', 20, 4, 0}, {"SPE_GE4"_def, 'N', 20, 4, 0},  {"UTI_IM4"_def, 'N', 20, 4, 0},
    {"SPE_GE5"_def, 'N', 20, 4, 0}, {"UTI_IM5"_def, 'N', 20, 4, 0},  {"FLG_DST"_def, 'N', 5, 0, 0},
    {"FLG_TIP"_def, 'N', 5, 0, 0},  {"COD_DSB"_def, 'N', 5, 0, 0},   {"FLG_SIC"_def, 'N', 5, 0, 0},
    {"FLG_PRC"_def, 'N', 5, 0, 0},  {"FLG_BPC"_def, 'N', 5, 0, 0},   {"SEQ_ORD"_def, 'N', 11, 0, 0},
    {"PRC_001"_def, 'N', 8, 4, 0},  {"PRC_002"_def, 'N', 8, 4, 0},   {"PRC_003"_def, 'N', 8, 4, 0},
    {"PRC_004"_def, 'N', 8, 4, 0},  {"PRC_005"_def, 'N', 8, 4, 0},   {"PER_SCO"_def, 'N', 8, 4, 0},
    {nullptr, 0, 0, 0, 0}};

const TAG4INFO Db196TagInfo[] = {
    {"TAG01"_def, "COD_VOC+CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_VOC+STR(SEQ_ORD,11,0)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "COD_VOC+CODICE2"_def, "(COD_DSB=4).AND..NOT.DELETED()"_def, 0, 0},
    {"Q01"_def, "COD_VOC"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

namespace {

QString Text(const char16_t* buffer) { return QString::fromUtf16(buffer); }

}  // namespace

bool d4open_db196(DBDATA& handle, void*& companion, const QString& priceListName, const QString& root,
                  int openFlags) {
  handle = nullptr;
  QString folder;
  if (!PriceListFolder(root, priceListName, folder)) return false;
  QDir().mkpath(folder);
  return OpenTableChecked(handle, companion, Db196FieldInfo, Db196TagInfo, folder + QStringLiteral("/db196.dbf"),
                          folder + QStringLiteral("/db196.cdx"), openFlags);
}

void TRecord196::Clear() {
  TValuta* valuta = FValuta;
  *this = TRecord196();
  FValuta = valuta;
  FLG_TIP = 0;
  FLG_SIC = 0;
  FLG_BPC = 0;
  COD_DSB = 1;
}

double* TRecord196::PriceSlot(int n) {
  switch (n) {
    case 1: return &FPRE_001;
    case 2: return &PRE_002;
    case 3: return &PRE_003;
    case 4: return &PRE_004;
    default: return &PRE_005;
  }
}

double TRecord196::SpeGe(int n) const {
  const double v[] = {SPE_GE1, SPE_GE2, SPE_GE3, SPE_GE4, SPE_GE5};
  return v[n >= 1 && n <= 5 ? n - 1 : 4];
}

double TRecord196::UtiIm(int n) const {
  const double v[] = {UTI_IM1, UTI_IM2, UTI_IM3, UTI_IM4, UTI_IM5};
  return v[n >= 1 && n <= 5 ? n - 1 : 4];
}

double TRecord196::GetPRE_001() const {
  if (!IsArticolo()) return FPRE_001;
  const int dec = FValuta ? FValuta->Decimali : 5;
  const double a = RoundDecimals(FPRE_001 / (UTI_IM1 / 100 + 1), dec);
  return RoundDecimals(a / (SPE_GE1 / 100 + 1), dec);
}

void TRecord196::SetPRE_001(double value) {
  const int dec = FValuta ? FValuta->Decimali : 5;
  if (IsArticolo()) {
    FPRE_001 = RoundDecimals(RoundDecimals(value / (UTI_IM1 / 100 + 1), dec) / (SPE_GE1 / 100 + 1), dec);
    SPE_GE1 = 0;
    UTI_IM1 = 0;
  } else {
    FPRE_001 = RoundDecimals(value, dec);
  }
}

void TRecord196::SetPRE(int n, double value, int parentFlgAss) {
  if (IsVoceAnalisi() && parentFlgAss == 0) {
    const int decAn = FValuta ? FValuta->DecimaliImportiAnalisi : 5;
    value = RoundDecimals(RoundDecimals(value / (UtiIm(n) / 100 + 1), decAn) / (SpeGe(n) / 100 + 1), decAn);
  }
  if (n == 1)
    SetPRE_001(value);
  else
    *PriceSlot(n) = value;
}

void TRecord196::Load(DBDATA t) {
  Clear();
  if (!t) return;
  DbfGetStrToBuffer(t, QStringLiteral("COD_VOC"), COD_VOC);
  DbfGetStrToBuffer(t, QStringLiteral("CODICE2"), CODICE2);
  DbfGetStrToBuffer(t, QStringLiteral("DES_BRV"), DES_BRV);
  DbfGetStrToBuffer(t, QStringLiteral("UNI_MIS"), UNI_MIS);
  QTA_IMP = DbfGetDouble(t, QStringLiteral("QTA_IMP"));
  DAT_001 = DbfGetDateOrZero(t, QStringLiteral("DAT_001"));
  PRE_002 = DbfGetDouble(t, QStringLiteral("PRE_002"));
  DAT_002 = DbfGetDateOrZero(t, QStringLiteral("DAT_002"));
  PRE_003 = DbfGetDouble(t, QStringLiteral("PRE_003"));
  DAT_003 = DbfGetDateOrZero(t, QStringLiteral("DAT_003"));
  PRE_004 = DbfGetDouble(t, QStringLiteral("PRE_004"));
  DAT_004 = DbfGetDateOrZero(t, QStringLiteral("DAT_004"));
  PRE_005 = DbfGetDouble(t, QStringLiteral("PRE_005"));
  DAT_005 = DbfGetDateOrZero(t, QStringLiteral("DAT_005"));
  FLG_DST = DbfGetInt(t, QStringLiteral("FLG_DST"));
  FLG_TIP = DbfGetInt(t, QStringLiteral("FLG_TIP"));
  COD_DSB = DbfGetInt(t, QStringLiteral("COD_DSB"));
  FLG_SIC = DbfGetInt(t, QStringLiteral("FLG_SIC"));
  FLG_PRC = DbfGetInt(t, QStringLiteral("FLG_PRC"));
  FLG_BPC = DbfGetInt(t, QStringLiteral("FLG_BPC"));
  SEQ_ORD = DbfGetInt(t, QStringLiteral("SEQ_ORD"));
  PRC_001 = DbfGetDouble(t, QStringLiteral("PRC_001"));
  PRC_002 = DbfGetDouble(t, QStringLiteral("PRC_002"));
  PRC_003 = DbfGetDouble(t, QStringLiteral("PRC_003"));
  PRC_004 = DbfGetDouble(t, QStringLiteral("PRC_004"));
  PRC_005 = DbfGetDouble(t, QStringLiteral("PRC_005"));
  PER_SCO = DbfGetDouble(t, QStringLiteral("PER_SCO"));
  SPE_GE1 = DbfGetDouble(t, QStringLiteral("SPE_GE1"));
  UTI_IM1 = DbfGetDouble(t, QStringLiteral("UTI_IM1"));
  SPE_GE2 = DbfGetDouble(t, QStringLiteral("SPE_GE2"));
  UTI_IM2 = DbfGetDouble(t, QStringLiteral("UTI_IM2"));
  SPE_GE3 = DbfGetDouble(t, QStringLiteral("SPE_GE3"));
  UTI_IM3 = DbfGetDouble(t, QStringLiteral("UTI_IM3"));
  SPE_GE4 = DbfGetDouble(t, QStringLiteral("SPE_GE4"));
  UTI_IM4 = DbfGetDouble(t, QStringLiteral("UTI_IM4"));
  SPE_GE5 = DbfGetDouble(t, QStringLiteral("SPE_GE5"));
  UTI_IM5 = DbfGetDouble(t, QStringLiteral("UTI_IM5"));
  SetPRE_001(DbfGetDouble(t, QStringLiteral("PRE_001")));
}

void TRecord196::Save(DBDATA t) const {
  if (!t) return;
  DbfSetStr(t, QStringLiteral("COD_VOC"), Text(COD_VOC));
  DbfSetStr(t, QStringLiteral("CODICE2"), Text(CODICE2));
  DbfSetStr(t, QStringLiteral("DES_BRV"), Text(DES_BRV));
  DbfSetStr(t, QStringLiteral("UNI_MIS"), Text(UNI_MIS));
  DbfSetDouble(t, QStringLiteral("QTA_IMP"), QTA_IMP);
  DbfSetDate(t, QStringLiteral("DAT_001"), DAT_001);
  DbfSetDouble(t, QStringLiteral("PRE_002"), PRE_002);
  DbfSetDate(t, QStringLiteral("DAT_002"), DAT_002);
  DbfSetDouble(t, QStringLiteral("PRE_003"), PRE_003);
  DbfSetDate(t, QStringLiteral("DAT_003"), DAT_003);
  DbfSetDouble(t, QStringLiteral("PRE_004"), PRE_004);
  DbfSetDate(t, QStringLiteral("DAT_004"), DAT_004);
  DbfSetDouble(t, QStringLiteral("PRE_005"), PRE_005);
  DbfSetDate(t, QStringLiteral("DAT_005"), DAT_005);
  // An article's price 1 is stored net of its class-1 percentages, so they are stored as 0:
  // stored beside the net price they would take it off a second time when the row loads.
  DbfSetDouble(t, QStringLiteral("SPE_GE1"), IsArticolo() ? 0.0 : SPE_GE1);
  DbfSetDouble(t, QStringLiteral("UTI_IM1"), IsArticolo() ? 0.0 : UTI_IM1);
  DbfSetDouble(t, QStringLiteral("SPE_GE2"), SPE_GE2);
  DbfSetDouble(t, QStringLiteral("UTI_IM2"), UTI_IM2);
  DbfSetDouble(t, QStringLiteral("SPE_GE3"), SPE_GE3);
  DbfSetDouble(t, QStringLiteral("UTI_IM3"), UTI_IM3);
  DbfSetDouble(t, QStringLiteral("SPE_GE4"), SPE_GE4);
  DbfSetDouble(t, QStringLiteral("UTI_IM4"), UTI_IM4);
  DbfSetDouble(t, QStringLiteral("SPE_GE5"), SPE_GE5);
  DbfSetDouble(t, QStringLiteral("UTI_IM5"), UTI_IM5);
  DbfSetInt(t, QStringLiteral("FLG_DST"), FLG_DST);
  DbfSetInt(t, QStringLiteral("FLG_TIP"), FLG_TIP);
  DbfSetInt(t, QStringLiteral("COD_DSB"), COD_DSB);
  DbfSetInt(t, QStringLiteral("FLG_SIC"), FLG_SIC);
  DbfSetInt(t, QStringLiteral("FLG_PRC"), FLG_PRC);
  DbfSetInt(t, QStringLiteral("FLG_BPC"), FLG_BPC);
  DbfSetInt(t, QStringLiteral("SEQ_ORD"), SEQ_ORD);
  DbfSetDouble(t, QStringLiteral("PRC_001"), PRC_001);
  DbfSetDouble(t, QStringLiteral("PRC_002"), PRC_002);
  DbfSetDouble(t, QStringLiteral("PRC_003"), PRC_003);
  DbfSetDouble(t, QStringLiteral("PRC_004"), PRC_004);
  DbfSetDouble(t, QStringLiteral("PRC_005"), PRC_005);
  DbfSetDouble(t, QStringLiteral("PER_SCO"), PER_SCO);
  DbfSetDouble(t, QStringLiteral("PRE_001"), GetPRE_001());
}

bool TRecord196::Add(DBDATA t) const {
  if (!t || DbfAppendBlank(t, 0) != 0) return false;
  Save(t);
  return d4append(t) == 0;
}

bool TRecord196::Seek(DBDATA t) const {
  if (!t || !DbfSelectTag(t, QStringLiteral("TAG01"))) return false;
  QString key = PadRight(Text(COD_VOC), kCodVocWidth);
  const QString codice2 = Text(CODICE2);
  if (!codice2.isEmpty()) key += PadRight(codice2, kCodVocWidth);
  return DbfSeek(t, key) == 0;
}

}  // namespace qn
