// The archives def024.dbf (UPS units, inverters, regulators) and def034.dbf (photovoltaic
// modules).
#include "tables/project/ups_tables.h"

#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "platform/win/text_buffer.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_info.h"
#include "tables/project/db_open.h"
#include "tables/project/db_tokens.h"

namespace qn {

const FIELD4INFO Def024FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"SIG_COS"_def, 'C', 40, 0, 0},
    {"SER_COS"_def, 'C', 30, 0, 0},
    {"DES_UPS"_def, 'C', 64, 0, 0},
    {"TIP_UPS"_def, 'N', 2, 0, 0},
    {"TIP_CON"_def, 'N', 2, 0, 0},
    {"COL_UPS"_def, 'N', 3, 0, 0},
    {"CIR_MON"_def, 'N', 2, 0, 0},
    {"CIR_VAL"_def, 'N', 2, 0, 0},
    {"POT_APP"_def, 'N', 10, 4, 0},
    {"POT_ATT"_def, 'N', 10, 4, 0},
    {"REN_UPS"_def, 'N', 6, 3, 0},
    {"COS_FII"_def, 'N', 6, 4, 0},
    {"TEN_NOM"_def, 'N', 8, 1, 0},
    {"TEN_VSE"_def, 'N', 8, 1, 0},
    {"FRQ_MON"_def, 'N', 6, 1, 0},
    {"FRQ_VAL"_def, 'N', 6, 1, 0},
    {"STB_TEN"_def, 'N', 6, 2, 0},
    {"ILR_UPS"_def, 'N', 4, 1, 0},
    {"TOL_TEN"_def, 'N', 6, 2, 0},
    {"REN_BYP"_def, 'N', 6, 3, 0},
    {"PRO_ING"_def, 'C', 5, 0, 0},
    {"TER_ING"_def, 'N', 8, 2, 0},
    {"MAG_ING"_def, 'N', 8, 2, 0},
    {"PRO_BYP"_def, 'C', 5, 0, 0},
    {"TER_BYP"_def, 'N', 8, 2, 0},
    {"MAG_BYP"_def, 'N', 8, 2, 0},
    {"TIM_ABF"_def, 'N', 5, 1, 0},
    {"COR_ABF"_def, 'N', 10, 3, 0},
    {"TEM_AUT"_def, 'N', 5, 1, 0},
    {"COR_DIF"_def, 'N', 8, 3, 0},
    {"SIS_VAL"_def, 'C', 10, 0, 0},
    {"ANN_PRO"_def, 'N', 4, 0, 0},
    {"FUO_PRO"_def, 'L', 1, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {"FLG_PRF"_def, 'N', 5, 1, 0},
    {"POT_PCC"_def, 'N', 10, 4, 0},
    {"POT_SBY"_def, 'N', 10, 4, 0},
    {"MPP_020"_def, 'N', 6, 4, 0},
    {"MPP_100"_def, 'N', 6, 4, 0},
    {"VMP_MIN"_def, 'N', 8, 1, 0},
    {"VMP_MAX"_def, 'N', 8, 1, 0},
    {"COR_MAX"_def, 'N', 8, 2, 0},
    {"COR_NOM"_def, 'N', 8, 2, 0},
    {"PPV_MAX"_def, 'N', 10, 4, 0},
    {"TEN_SNE"_def, 'N', 8, 1, 0},
    {"REN_005"_def, 'N', 8, 3, 0},
    {"REN_010"_def, 'N', 8, 3, 0},
    {"REN_020"_def, 'N', 8, 3, 0},
    {"REN_033"_def, 'N', 8, 3, 0},
    {"REN_050"_def, 'N', 8, 3, 0},
    {"REN_100"_def, 'N', 8, 3, 0},
    {"NUM_MPP"_def, 'N', 3, 0, 0},
    {"NUM_ING"_def, 'N', 3, 0, 0},
    {"COR_STR"_def, 'N', 8, 2, 0},
    {"POT_STR"_def, 'N', 10, 4, 0},
    {"CCM_STR"_def, 'N', 8, 2, 0},
    {"COR_ST2"_def, 'N', 8, 2, 0},
    {"POT_ST2"_def, 'N', 10, 4, 0},
    {"CCM_ST2"_def, 'N', 8, 2, 0},
    {"COR_ST3"_def, 'N', 8, 2, 0},
    {"POT_ST3"_def, 'N', 10, 4, 0},
    {"CCM_ST3"_def, 'N', 8, 2, 0},
    {"COR_ST4"_def, 'N', 8, 2, 0},
    {"POT_ST4"_def, 'N', 10, 4, 0},
    {"CCM_ST4"_def, 'N', 8, 2, 0},
    {"POT_MAX"_def, 'N', 10, 4, 0},
    {"CRT_DK_"_def, 'N', 1, 0, 0},
    {"CRT_PRT"_def, 'N', 1, 0, 0},
    {"CRT_DSP"_def, 'N', 1, 0, 0},
    {"CRT_MSG"_def, 'C', 32, 0, 0},
    {"TRA_ISO"_def, 'N', 1, 0, 0},
    {"ING_PAR"_def, 'N', 1, 0, 0},
    {"OPT_UNO"_def, 'N', 2, 0, 0},
    {"CPT_KEY"_def, 'N', 8, 0, 0},
    {"MPP_SIM"_def, 'N', 1, 0, 0},
    {"FLG_MPP"_def, 'N', 1, 0, 0},
    {"NUM_PRL"_def, 'N', 6, 0, 0},
    {"AUT_SET"_def, 'N', 1, 0, 0},
    {"FAT_MIN"_def, 'N', 3, 0, 0},
    {"FAT_MAX"_def, 'N', 3, 0, 0},
    {"COR_CCM"_def, 'N', 8, 2, 0},
    {"TIP_CAP"_def, 'N', 2, 0, 0},
    {"COS_FIA"_def, 'N', 6, 4, 0},
    {"COS_FIR"_def, 'N', 6, 4, 0},
    {"CAP_UID"_def, 'C', 32, 0, 0},
    {"TEN_50V"_def, 'N', 1, 0, 0},
    {"NOT_MPP"_def, 'N', 1, 0, 0},
    {"COR_OMX"_def, 'N', 6, 1, 0},
    {"TEN_ISO"_def, 'N', 6, 1, 0},
    {"LUN_MNM"_def, 'N', 2, 0, 0},
    {"LUN_MXM"_def, 'N', 2, 0, 0},
    {"POT_MXM"_def, 'N', 6, 0, 0},
    {"LUN_MNT"_def, 'N', 2, 0, 0},
    {"LUN_MXT"_def, 'N', 2, 0, 0},
    {"POT_MXT"_def, 'N', 6, 0, 0},
    {"PAC_MAX"_def, 'N', 10, 4, 0},
    {"INV_IBR"_def, 'N', 2, 0, 0},
    {"EFF_CAR"_def, 'N', 6, 3, 0},
    {"VBT_NOM"_def, 'N', 8, 1, 0},
    {"VBT_MIN"_def, 'N', 8, 1, 0},
    {"VBT_MAX"_def, 'N', 8, 1, 0},
    {"POT_SCA"_def, 'N', 10, 4, 0},
    {"POT_CAR"_def, 'N', 10, 4, 0},
    {"POT_CRR"_def, 'N', 10, 4, 0},
    {"MEM_EXT"_def, 'M', 10, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def024TagInfo[] = {
    {"TAG01"_def, "STR(POT_APP,10,4)+STR(TIP_UPS,2,0)+STR(TIP_CON,2,0)+STR(COL_UPS,3,0)+STR(CIR_MON,2,0)+STR(CIR_VAL,2,0)+COD_COS+SER_COS+SIG_COS+STR(TEN_NOM,8,1)+STR(FRQ_MON,6,1)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_COS+SER_COS+SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "STR(TIP_UPS,2,0)+STR(POT_APP,10,4)+STR(TEN_NOM,8,1)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "SIG_COS+COD_COS+SER_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG05"_def, "COD_COS+STR(TIP_CON,2,0)"_def, nullptr, 25, 0},
    {"TAG06"_def, "COD_COS+SER_COS+STR(TIP_CON,2,0)"_def, nullptr, 25, 0},
    {"TAG09"_def, "CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG11"_def, "STR(POT_APP,10,4)+STR(TIP_UPS,2,0)+STR(TIP_CON,2,0)+STR(COL_UPS,3,0)+STR(CIR_MON,2,0)+STR(CIR_VAL,2,0)+COD_COS+SER_COS+SIG_COS+STR(TEN_NOM,8,1)+STR(FRQ_MON,6,1)"_def, ".NOT. DELETED() .AND. FLG_PRF > 0"_def, 0, 0},
    {"TAG12"_def, "STR(TIP_CON,2,0)+STR(POT_APP,10,4)+STR(TEN_NOM,8,1)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG13"_def, "STR(POT_MAX,10,4)+STR(TIP_UPS,2,0)+SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"Q01"_def, "COD_COS"_def, nullptr, 0, 0},
    {"Q02"_def, "SER_COS"_def, nullptr, 0, 0},
    {"Q03"_def, "TIP_CON"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def034FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"SER_COS"_def, 'C', 30, 0, 0},
    {"SIG_COS"_def, 'C', 40, 0, 0},
    {"DES_PAN"_def, 'C', 64, 0, 0},
    {"TIP_PAN"_def, 'N', 1, 0, 0},
    {"POT_ATT"_def, 'N', 10, 4, 0},
    {"REN_PAN"_def, 'N', 6, 3, 0},
    {"TEN_NOM"_def, 'N', 8, 2, 0},
    {"TEN_VSE"_def, 'N', 8, 2, 0},
    {"COR_NOM"_def, 'N', 8, 3, 0},
    {"COR_SCC"_def, 'N', 8, 3, 0},
    {"COE_TEN"_def, 'N', 8, 2, 0},
    {"COE_COR"_def, 'N', 8, 2, 0},
    {"COE_POT"_def, 'N', 8, 2, 0},
    {"TEM_NOM"_def, 'N', 6, 2, 0},
    {"TEN_MAX"_def, 'N', 8, 1, 0},
    {"TOL_POT"_def, 'N', 8, 2, 0},
    {"DIM_ARE"_def, 'N', 10, 4, 0},
    {"DIM_ALT"_def, 'N', 6, 0, 0},
    {"DIM_LAR"_def, 'N', 6, 0, 0},
    {"DIM_PRO"_def, 'N', 6, 0, 0},
    {"DIM_PES"_def, 'N', 6, 1, 0},
    {"POT_SPC"_def, 'N', 10, 4, 0},
    {"ANN_PRO"_def, 'N', 4, 0, 0},
    {"FUO_PRO"_def, 'L', 1, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {"SET_PRF"_def, 'L', 1, 0, 0},
    {"CRT_IEC"_def, 'N', 1, 0, 0},
    {"CRT_CII"_def, 'N', 1, 0, 0},
    {"CRT_MSG"_def, 'C', 32, 0, 0},
    {"BYP_DIO"_def, 'N', 2, 0, 0},
    {"POL_TER"_def, 'N', 1, 0, 0},
    {"OPT_UNO"_def, 'N', 2, 0, 0},
    {"COS_OPT"_def, 'C', 3, 0, 0},
    {"SIG_OPT"_def, 'C', 40, 0, 0},
    {"MOD_BIF"_def, 'N', 1, 0, 0},
    {"REN_BIF"_def, 'N', 6, 2, 0},
    {"DIS_BIF"_def, 'N', 6, 0, 0},
    {"COR_INV"_def, 'N', 8, 3, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def034TagInfo[] = {
    {"TAG01"_def, "CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_COS+SER_COS+SIG_COS+STR(TIP_PAN,1,0)+STR(POT_SPC,10,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "SER_COS+COD_COS+SIG_COS+STR(TIP_PAN,1,0)+STR(POT_SPC,10,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "SIG_COS+COD_COS+SER_COS+STR(TIP_PAN,1,0)+STR(POT_SPC,10,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG05"_def, "STR(TIP_PAN,1,0)+COD_COS+SER_COS+SIG_COS+STR(POT_SPC,10,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG06"_def, "STR(POT_SPC,10,4)+STR(TIP_PAN,1,0)+COD_COS+SER_COS+SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG07"_def, "COD_COS+SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG08"_def, "STR(POT_ATT,10,4)+STR(TIP_PAN,1,0)+COD_COS+SER_COS+SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"Q01"_def, "CODICE2"_def, nullptr, 0, 0},
    {"Q02"_def, "COD_COS"_def, nullptr, 0, 0},
    {"Q03"_def, "SER_COS"_def, nullptr, 0, 0},
    {"Q04"_def, "SIG_COS"_def, nullptr, 0, 0},
    {"Q05"_def, "TIP_PAN"_def, nullptr, 0, 0},
    {"Q06"_def, "POT_SPC"_def, nullptr, 0, 0},
    {"Q07"_def, "SET_PRF"_def, nullptr, 0, 0},
    {"Q08"_def, "OPT_UNO"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

namespace {

const struct UpsRegistration {
  UpsRegistration() {
    RegisterDbInfo(QStringLiteral("def024.dbf"), QStringLiteral("*DATABASEDIR\\def024.dbf"), Def024FieldInfo,
                   Def024TagInfo);
    RegisterDbInfo(QStringLiteral("def034.dbf"), QStringLiteral("*DATABASEDIR\\def034.dbf"), Def034FieldInfo,
                   Def034TagInfo);
  }
} g_registration;

bool OpenIn(DBDATA& handle, void*& indexHandle, const QString& folder, const char* stem, const FIELD4INFO* fields,
            const TAG4INFO* tags, int flags) {
  const QString name = QString::fromLatin1(stem);
  return OpenTableChecked(handle, indexHandle, fields, tags, DbFolderFile(folder, name + QStringLiteral(".dbf")),
                          DbFolderFile(folder, name + QStringLiteral(".cdx")), flags);
}

// A modification date as the user reads it; empty for no date.
void LoadDate(DBDATA t, TRecordText& text) {
  win::CopyTextToBuffer(text, kRecordTextSize, DateToStrOrEmpty(DbfGetDateOrZero(t, QStringLiteral("DAT_MOD"))));
}

}  // namespace

bool d4open_def024(DBDATA& handle, void*& indexHandle, int openFlags) {
  return d4open_def024_in(handle, indexHandle, Paths().DatabaseDir, openFlags);
}
bool d4open_def024_in(DBDATA& handle, void*& indexHandle, const QString& folder, int openFlags) {
  return OpenIn(handle, indexHandle, folder, "def024", Def024FieldInfo, Def024TagInfo, openFlags);
}
bool d4open_def034(DBDATA& handle, void*& indexHandle) {
  return d4open_def034_in(handle, indexHandle, Paths().DatabaseDir);
}
bool d4open_def034_in(DBDATA& handle, void*& indexHandle, const QString& folder) {
  return OpenIn(handle, indexHandle, folder, "def034", Def034FieldInfo, Def034TagInfo, 0);
}

QString NumberedFieldName(const QString& name, int index) {
  if (index <= 1) return name;
  return name.left(name.size() - 1) + QString::number(index);
}

#define QN_TEXT(f) DbfGetStrToBuffer(t, QStringLiteral(#f), r.f)
#define QN_DOUBLE(f) DbfGetDoubleTo(t, QStringLiteral(#f), r.f)
#define QN_INT(f) r.f = DbfGetInt(t, QStringLiteral(#f))
#define QN_BOOL(f) r.f = DbfGetBool(t, QStringLiteral(#f)) ? 1 : 0

void LoadUpsRecord(DBDATA t, TUpsRecord& r) {
  QN_TEXT(CODICE2); QN_TEXT(COD_COS); QN_TEXT(SIG_COS); QN_TEXT(SER_COS); QN_TEXT(DES_UPS); QN_TEXT(CAP_UID);
  QN_INT(TIP_UPS); QN_INT(TIP_CON); QN_INT(COL_UPS); QN_INT(CIR_MON); QN_INT(CIR_VAL);
  QN_DOUBLE(POT_APP); QN_DOUBLE(POT_ATT); QN_DOUBLE(REN_UPS); QN_DOUBLE(COS_FII); QN_DOUBLE(TEN_NOM);
  QN_DOUBLE(TEN_VSE); QN_DOUBLE(FRQ_MON); QN_DOUBLE(FRQ_VAL); QN_DOUBLE(STB_TEN); QN_DOUBLE(ILR_UPS);
  QN_DOUBLE(TOL_TEN); QN_DOUBLE(REN_BYP);
  QN_TEXT(PRO_ING); QN_DOUBLE(TER_ING); QN_DOUBLE(MAG_ING); QN_TEXT(PRO_BYP); QN_DOUBLE(TER_BYP);
  QN_DOUBLE(MAG_BYP); QN_DOUBLE(TEM_AUT); QN_DOUBLE(COR_DIF); QN_TEXT(SIS_VAL);
  QN_INT(ANN_PRO); QN_BOOL(FUO_PRO); LoadDate(t, r.DAT_MOD);
  QN_DOUBLE(POT_PCC); QN_DOUBLE(POT_SBY); QN_DOUBLE(MPP_020); QN_DOUBLE(MPP_100); QN_DOUBLE(VMP_MIN);
  QN_DOUBLE(VMP_MAX); QN_DOUBLE(COR_MAX); QN_DOUBLE(COR_NOM); QN_DOUBLE(PAC_MAX); QN_DOUBLE(PPV_MAX);
  QN_DOUBLE(TEN_SNE); QN_DOUBLE(REN_005); QN_DOUBLE(REN_010); QN_DOUBLE(REN_020); QN_DOUBLE(REN_033);
  QN_DOUBLE(REN_050); QN_DOUBLE(REN_100);
  QN_INT(NUM_MPP); QN_INT(NUM_ING);
  for (int i = 1; i <= 4; ++i) {
    r.COR_STR[i - 1] = DbfGetDouble(t, NumberedFieldName(QStringLiteral("COR_STR"), i));
    r.POT_STR[i - 1] = DbfGetDouble(t, NumberedFieldName(QStringLiteral("POT_STR"), i));
    r.CCM_STR[i - 1] = DbfGetDouble(t, NumberedFieldName(QStringLiteral("CCM_STR"), i));
  }
  QN_DOUBLE(POT_MAX); QN_INT(CRT_DK_); QN_INT(CRT_PRT); QN_INT(CRT_DSP); QN_TEXT(CRT_MSG);
  QN_INT(TRA_ISO); QN_INT(MPP_SIM); QN_INT(FLG_MPP); QN_INT(NUM_PRL); QN_INT(TIP_CAP);
  QN_DOUBLE(COS_FIA); QN_DOUBLE(COS_FIR); QN_DOUBLE(COR_OMX); QN_DOUBLE(TEN_ISO);
  QN_INT(LUN_MNM); QN_INT(LUN_MXM); QN_INT(POT_MXM); QN_INT(LUN_MNT); QN_INT(LUN_MXT); QN_INT(POT_MXT);
  QN_INT(NOT_MPP); QN_INT(FAT_MIN); QN_INT(FAT_MAX); QN_INT(ING_PAR);
  QN_DOUBLE(COR_CCM); QN_INT(INV_IBR); QN_DOUBLE(EFF_CAR); QN_DOUBLE(VBT_NOM); QN_DOUBLE(VBT_MIN);
  QN_DOUBLE(VBT_MAX); QN_DOUBLE(POT_SCA); QN_DOUBLE(POT_CAR); QN_DOUBLE(POT_CRR); QN_INT(TEN_50V);
}

void LoadPanelRecord(DBDATA t, TPanelRecord& r) {
  QN_TEXT(CODICE2); QN_TEXT(COD_COS); QN_TEXT(SER_COS); QN_TEXT(SIG_COS); QN_TEXT(DES_PAN);
  // No date stays empty, as in def024: today would be a modification that never happened.
  LoadDate(t, r.DAT_MOD);
  QN_INT(TIP_PAN); QN_INT(ANN_PRO); QN_BOOL(FUO_PRO); QN_BOOL(SET_PRF);
  QN_DOUBLE(POT_ATT); QN_DOUBLE(REN_PAN); QN_DOUBLE(TEN_NOM); QN_DOUBLE(TEN_VSE); QN_DOUBLE(COR_NOM);
  QN_DOUBLE(COR_SCC); QN_DOUBLE(COR_INV); QN_DOUBLE(COE_TEN); QN_DOUBLE(COE_COR); QN_DOUBLE(COE_POT);
  QN_DOUBLE(TEM_NOM); QN_DOUBLE(TEN_MAX); QN_DOUBLE(TOL_POT); QN_DOUBLE(DIM_ARE); QN_DOUBLE(DIM_ALT);
  QN_DOUBLE(DIM_LAR); QN_DOUBLE(DIM_PRO); QN_DOUBLE(DIM_PES); QN_DOUBLE(POT_SPC);
  QN_INT(BYP_DIO);
}

#undef QN_TEXT
#undef QN_DOUBLE
#undef QN_INT
#undef QN_BOOL

bool FindUpsRecord(const QString& key, TUpsRecord& record, const QString& tagName, bool load) {
  if (load) record = TUpsRecord{};
  DBDATA table = nullptr;
  void* index = nullptr;
  if (!d4open_def024(table, index, 0)) return false;
  const bool found = DbfSelectTag(table, tagName) && DbfSeek(table, key) == 0;
  if (found && load) LoadUpsRecord(table, record);
  DbfClose(table, index);
  return found;
}

bool FindPanelRecord(TPanelRecord& record, bool load) {
  DBDATA table = nullptr;
  void* index = nullptr;
  if (!d4open_def034(table, index)) return false;
  const QString key = PadRight(win::TextFromBuffer(record.COD_COS, kRecordTextSize), 3) +
                      PadRight(win::TextFromBuffer(record.SIG_COS, kRecordTextSize), 40);
  const bool found = DbfSelectTag(table, QStringLiteral("TAG07")) && DbfSeek(table, key) == 0;
  if (found && load) LoadPanelRecord(table, record);
  DbfClose(table, index);
  return found;
}

}  // namespace qn
