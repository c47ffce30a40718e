// The archive tables' definitions, openers and registrations.
#include "tables/project/archive_tables.h"

#include <QDir>
#include <QHash>

#include "common/files/path_routines.h"
#include "common/messages/app_message_box.h"
#include "common/paths/path_table.h"
#include "platform/win/file_names.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_info.h"
#include "tables/project/db_open.h"
#include "tables/project/db_tokens.h"

namespace qn {

// ---- Definitions ----

const FIELD4INFO Def008FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"SER_COS"_def, 'C', 30, 0, 0},
    {"SIG_COS"_def, 'C', 40, 0, 0},
    {"VER_COS"_def, 'C', 30, 0, 0},
    {"NUM_POL"_def, 'C', 2, 0, 0},
    {"COR_NOM"_def, 'N', 20, 4, 0},
    {"TIP_PRO"_def, 'C', 3, 0, 0},
    {"CUR_SGA"_def, 'C', 5, 0, 0},
    {"TEN_IMP"_def, 'N', 6, 0, 0},
    {"ICS_F47"_def, 'N', 6, 2, 0},
    {"ICU_F47"_def, 'N', 6, 2, 0},
    {"ICS_C47"_def, 'N', 6, 2, 0},
    {"ICU_C47"_def, 'N', 6, 2, 0},
    {"ICS_P47"_def, 'C', 50, 0, 0},
    {"ICU_P47"_def, 'C', 50, 0, 0},
    {"ICS_F98"_def, 'N', 6, 2, 0},
    {"ICN_F98"_def, 'N', 6, 2, 0},
    {"ICS_C98"_def, 'N', 6, 2, 0},
    {"ICN_C98"_def, 'N', 6, 2, 0},
    {"ICS_P98"_def, 'C', 50, 0, 0},
    {"ICN_P98"_def, 'C', 50, 0, 0},
    {"ICW_TEM"_def, 'N', 6, 2, 0},
    {"REL_SGA"_def, 'L', 1, 0, 0},
    {"SIG_SGA"_def, 'C', 30, 0, 0},
    {"CUR_PAR"_def, 'N', 2, 0, 0},
    {"FLG_LLL"_def, 'N', 1, 0, 0},
    {"COR_TER"_def, 'N', 10, 4, 0},
    {"FLG_TER"_def, 'L', 1, 0, 0},
    {"FLG_TER_F"_def, 'L', 1, 0, 0},
    {"COR_IRF"_def, 'N', 5, 3, 0},
    {"FLG_IRF"_def, 'L', 1, 0, 0},
    {"TIP_LLL"_def, 'N', 2, 0, 0},
    {"RIT_TER"_def, 'N', 10, 4, 0},
    {"ITL_TAR"_def, 'N', 10, 4, 0},
    {"FLG_TLL"_def, 'L', 1, 0, 0},
    {"STR_LLL"_def, 'C', 10, 0, 0},
    {"ALF_LLL"_def, 'N', 6, 3, 0},
    {"KSS_LLL"_def, 'N', 10, 4, 0},
    {"RPI_COR"_def, 'N', 4, 2, 0},
    {"KLB_LLL"_def, 'N', 10, 4, 0},
    {"KOA_LLL"_def, 'N', 10, 4, 0},
    {"TMI_LLL"_def, 'N', 10, 4, 0},
    {"FLG_SSS"_def, 'N', 1, 0, 0},
    {"COR_COR"_def, 'N', 10, 4, 0},
    {"FLG_COR"_def, 'L', 1, 0, 0},
    {"RIT_COR"_def, 'N', 10, 4, 0},
    {"FLG_TCO"_def, 'L', 1, 0, 0},
    {"I2T_ICO"_def, 'L', 1, 0, 0},
    {"FLG_III"_def, 'N', 1, 0, 0},
    {"COR_MAG"_def, 'N', 10, 4, 0},
    {"FLG_IXR"_def, 'L', 1, 0, 0},
    {"FLG_MAG"_def, 'L', 1, 0, 0},
    {"RIT_MAG"_def, 'N', 10, 4, 0},
    {"FLG_TMA"_def, 'L', 1, 0, 0},
    {"FLG_GG0"_def, 'N', 1, 0, 0},
    {"COR_GL0"_def, 'N', 10, 4, 0},
    {"FLG_GL0"_def, 'L', 1, 0, 0},
    {"FLG_GL0_F"_def, 'L', 1, 0, 0},
    {"RIT_GL0"_def, 'N', 10, 4, 0},
    {"FLG_TG0"_def, 'L', 1, 0, 0},
    {"STR_GL0"_def, 'C', 10, 0, 0},
    {"TIP_GL0"_def, 'N', 2, 0, 0},
    {"ALF_GL0"_def, 'N', 6, 3, 0},
    {"KSS_GL0"_def, 'N', 10, 4, 0},
    {"KOA_GL0"_def, 'N', 10, 4, 0},
    {"KLB_GL0"_def, 'N', 10, 4, 0},
    {"RPI_GL0"_def, 'N', 4, 2, 0},
    {"TMI_GL0"_def, 'N', 10, 4, 0},
    {"ITL_GL0"_def, 'N', 10, 4, 0},
    {"FLG_GGG"_def, 'N', 1, 0, 0},
    {"FLG_DDD"_def, 'N', 1, 0, 0},
    {"COR_DIF"_def, 'N', 10, 4, 0},
    {"DIF_IDM"_def, 'N', 8, 2, 0},
    {"FLG_DIF"_def, 'L', 1, 0, 0},
    {"RIT_DIF"_def, 'N', 10, 4, 0},
    {"FLG_TGG"_def, 'L', 1, 0, 0},
    {"I2T_IGG"_def, 'L', 1, 0, 0},
    {"TIP_DIF"_def, 'C', 2, 0, 0},
    {"BOB_DIF"_def, 'C', 2, 0, 0},
    {"CON_ISO"_def, 'N', 10, 4, 0},
    {"FLG_SG2"_def, 'L', 1, 0, 0},
    {"DIF_CO2"_def, 'N', 10, 4, 0},
    {"FLG_DI2"_def, 'L', 1, 0, 0},
    {"DIF_TE2"_def, 'N', 10, 4, 0},
    {"FLG_TG2"_def, 'L', 1, 0, 0},
    {"FLG_610"_def, 'L', 1, 0, 0},
    {"RES_POL"_def, 'N', 10, 4, 0},
    {"REA_POL"_def, 'N', 10, 4, 0},
    {"FLG_NNN"_def, 'N', 1, 0, 0},
    {"CON_TER"_def, 'N', 10, 4, 0},
    {"FLN_TER"_def, 'L', 1, 0, 0},
    {"RPN_TER"_def, 'N', 6, 4, 0},
    {"COR_TA"_def, 'N', 10, 4, 0},
    {"FLG_TA"_def, 'L', 1, 0, 0},
    {"COR_TA1"_def, 'N', 10, 4, 0},
    {"COR_TA2"_def, 'N', 10, 4, 0},
    {"CON_MAG"_def, 'N', 10, 4, 0},
    {"FLN_MAG"_def, 'L', 1, 0, 0},
    {"RPN_MAG"_def, 'N', 6, 4, 0},
    {"TIP_FUS"_def, 'C', 2, 0, 0},
    {"CLA_IMP"_def, 'C', 5, 0, 0},
    {"AFD_ARC"_def, 'N', 1, 0, 0},
    {"GRA_PRO"_def, 'C', 6, 0, 0},
    {"ATT_INT"_def, 'C', 20, 0, 0},
    {"ESE_INT"_def, 'C', 20, 0, 0},
    {"TIP_ESE"_def, 'N', 2, 0, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"CUR_INT"_def, 'N', 6, 0, 0},
    {"CUR_I2T"_def, 'N', 6, 0, 0},
    {"ANN_PRO"_def, 'N', 4, 0, 0},
    {"FUO_PRO"_def, 'L', 1, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {"TIP_ACC"_def, 'C', 3, 0, 0},
    {"ACC_AP1"_def, 'C', 30, 0, 0},
    {"PRE_LIS"_def, 'N', 13, 4, 0},
    {"PRE_VEN"_def, 'N', 13, 4, 0},
    {"DIS_UNO"_def, 'C', 20, 0, 0},
    {"DIS_QUA"_def, 'N', 20, 4, 0},
    {"ITS_I2T"_def, 'N', 10, 4, 0},
    {"ITG_I2T"_def, 'N', 10, 4, 0},
    {"FLG_IRN"_def, 'L', 1, 0, 0},
    {"FLG_IIR"_def, 'L', 1, 0, 0},
    {"FLG_IGR"_def, 'L', 1, 0, 0},
    {"FLG_FAC"_def, 'L', 1, 0, 0},
    {"FLG_FDC"_def, 'L', 1, 0, 0},
    {"TEN_IDC"_def, 'N', 6, 0, 0},
    {"FLG_67N"_def, 'L', 1, 0, 0},
    {"FLG_DK5"_def, 'L', 1, 0, 0},
    {"CLS_UID"_def, 'C', 32, 0, 0},
    {"CAT_UTL"_def, 'C', 8, 0, 0},
    {"REL_EX1"_def, 'C', 20, 0, 0},
    {"MEM_EXT"_def, 'M', 10, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def008TagInfo[] = {
    {"TAG01"_def, "SIG_COS+STR(COR_NOM,20,4)+NUM_POL"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "STR(COR_NOM,20,4)+NUM_POL+COD_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "CODICE2+COD_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "COD_COS+SIG_COS+STR(COR_NOM,20,4)+NUM_POL+STR(TEN_IMP,6,0)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG05"_def, "SER_COS+COD_COS+STR(COR_NOM,20,4)+NUM_POL+STR(TEN_IMP,6,0)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG06"_def, "COD_COS"_def, nullptr, 25, 0},
    {"TAG07"_def, "SIG_COS"_def, nullptr, 25, 0},
    {"TAG08"_def, "COD_COS+SER_COS"_def, nullptr, 25, 0},
    {"TAG09"_def, "COD_COS+SER_COS+SIG_COS+NUM_POL+TIP_PRO+STR(COR_NOM,20,4)+STR(ANN_PRO,4,0)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG10"_def, "STR(PRE_LIS,20,4)+STR(PRE_VEN,20,4)+COD_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"ICU_F47"_def, "ICU_F47"_def, ".NOT. DELETED()"_def, 0, 0},
    {"ICN_F98"_def, "ICN_F98"_def, ".NOT. DELETED()"_def, 0, 0},
    {"ICU_C47"_def, "ICU_C47"_def, ".NOT. DELETED()"_def, 0, 0},
    {"ICN_C98"_def, "ICN_C98"_def, ".NOT. DELETED()"_def, 0, 0},
    {"CLS_UID"_def, "CLS_UID"_def, ".NOT. DELETED()"_def, 0, 0},
    {"Q01"_def, "COD_COS"_def, nullptr, 0, 0},
    {"Q02"_def, "TIP_PRO"_def, nullptr, 0, 0},
    {"Q03"_def, "SER_COS"_def, nullptr, 0, 0},
    {"Q04"_def, "NUM_POL"_def, nullptr, 0, 0},
    {"Q05"_def, "COR_NOM"_def, nullptr, 0, 0},
    {"Q06"_def, "FLG_FAC"_def, nullptr, 0, 0},
    {"Q07"_def, "FLG_DK5"_def, nullptr, 0, 0},
    {"Q08"_def, "UPPER(CODICE2)"_def, nullptr, 0, 0},
    {"Q09"_def, "UPPER(SIG_COS)"_def, nullptr, 0, 0},
    {"Q10"_def, "DIS_QUA"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def00799FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"SIG_COS"_def, 'C', 40, 0, 0},
    {"COD_DUE"_def, 'C', 30, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"CUR_SGA"_def, 'C', 5, 0, 0},
    {"TIP_PRO"_def, 'C', 5, 0, 0},
    {"ANN_INF"_def, 'N', 4, 0, 0},
    {"ANN_SUP"_def, 'N', 4, 0, 0},
    {"TEM_T1S"_def, 'N', 10, 4, 0},
    {"COR_T1S"_def, 'N', 8, 2, 0},
    {"TEM_T2S"_def, 'N', 10, 4, 0},
    {"COR_T2S"_def, 'N', 8, 2, 0},
    {"TEM_T3S"_def, 'N', 10, 4, 0},
    {"COR_T3S"_def, 'N', 8, 2, 0},
    {"TEM_T4S"_def, 'N', 10, 4, 0},
    {"COR_T4S"_def, 'N', 8, 2, 0},
    {"TEM_T5S"_def, 'N', 10, 4, 0},
    {"COR_T5S"_def, 'N', 8, 2, 0},
    {"TEM_T6S"_def, 'N', 10, 4, 0},
    {"COR_T6S"_def, 'N', 8, 2, 0},
    {"TEM_T7S"_def, 'N', 10, 4, 0},
    {"COR_T7S"_def, 'N', 8, 2, 0},
    {"TEM_T8S"_def, 'N', 10, 4, 0},
    {"COR_T8S"_def, 'N', 8, 2, 0},
    {"TEM_T9S"_def, 'N', 10, 4, 0},
    {"COR_T9S"_def, 'N', 8, 2, 0},
    {"TEM_T0S"_def, 'N', 10, 4, 0},
    {"COR_T0S"_def, 'N', 8, 2, 0},
    {"TEM_T1I"_def, 'N', 10, 4, 0},
    {"COR_T1I"_def, 'N', 8, 2, 0},
    {"TEM_T2I"_def, 'N', 10, 4, 0},
    {"COR_T2I"_def, 'N', 8, 2, 0},
    {"TEM_T3I"_def, 'N', 10, 4, 0},
    {"COR_T3I"_def, 'N', 8, 2, 0},
    {"TEM_T4I"_def, 'N', 10, 4, 0},
    {"COR_T4I"_def, 'N', 8, 2, 0},
    {"TEM_T5I"_def, 'N', 10, 4, 0},
    {"COR_T5I"_def, 'N', 8, 2, 0},
    {"TEM_T6I"_def, 'N', 10, 4, 0},
    {"COR_T6I"_def, 'N', 8, 2, 0},
    {"TEM_T7I"_def, 'N', 10, 4, 0},
    {"COR_T7I"_def, 'N', 8, 2, 0},
    {"TEM_T8I"_def, 'N', 10, 4, 0},
    {"COR_T8I"_def, 'N', 8, 2, 0},
    {"TEM_T9I"_def, 'N', 10, 4, 0},
    {"COR_T9I"_def, 'N', 8, 2, 0},
    {"TEM_T0I"_def, 'N', 10, 4, 0},
    {"COR_T0I"_def, 'N', 8, 2, 0},
    {"TEM_M1S"_def, 'N', 10, 4, 0},
    {"COR_M1S"_def, 'N', 8, 2, 0},
    {"TEM_M2S"_def, 'N', 10, 4, 0},
    {"COR_M2S"_def, 'N', 8, 2, 0},
    {"TEM_M3S"_def, 'N', 10, 4, 0},
    {"COR_M3S"_def, 'N', 8, 2, 0},
    {"TEM_M4S"_def, 'N', 10, 4, 0},
    {"COR_M4S"_def, 'N', 8, 2, 0},
    {"TEM_M5S"_def, 'N', 10, 4, 0},
    {"COR_M5S"_def, 'N', 8, 2, 0},
    {"TEM_M1I"_def, 'N', 10, 4, 0},
    {"COR_M1I"_def, 'N', 8, 2, 0},
    {"TEM_M2I"_def, 'N', 10, 4, 0},
    {"COR_M2I"_def, 'N', 8, 2, 0},
    {"TEM_M3I"_def, 'N', 10, 4, 0},
    {"COR_M3I"_def, 'N', 8, 2, 0},
    {"TEM_M4I"_def, 'N', 10, 4, 0},
    {"COR_M4I"_def, 'N', 8, 2, 0},
    {"TEM_M5I"_def, 'N', 10, 4, 0},
    {"COR_M5I"_def, 'N', 8, 2, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def00799TagInfo[] = {
    {"TAG01"_def, "SIG_COS+CUR_SGA+STR(ANN_INF,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "CUR_SGA"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "COD_COS+SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "TIP_PRO"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG05"_def, "COD_COS"_def, nullptr, 25, 0},
    {"TAG06"_def, "COD_DUE"_def, ".NOT. DELETED()"_def, 0, 0},
    {"Q01"_def, "CUR_SGA"_def, nullptr, 0, 0},
    {"Q02"_def, "COD_COS"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def01099FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"SIG_COS"_def, 'C', 40, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"COR_NOM"_def, 'N', 20, 4, 0},
    {"NUM_POL"_def, 'C', 2, 0, 0},
    {"CUR_SGA"_def, 'C', 5, 0, 0},
    {"TIP_PRO"_def, 'C', 3, 0, 0},
    {"TEN_NOM"_def, 'N', 11, 0, 0},
    {"ANN_INF"_def, 'N', 4, 0, 0},
    {"ANN_SUP"_def, 'N', 4, 0, 0},
    {"I2T_T01"_def, 'N', 20, 4, 0},
    {"COR_T01"_def, 'N', 9, 2, 0},
    {"I2T_T02"_def, 'N', 20, 4, 0},
    {"COR_T02"_def, 'N', 9, 2, 0},
    {"I2T_T03"_def, 'N', 20, 4, 0},
    {"COR_T03"_def, 'N', 9, 2, 0},
    {"I2T_T04"_def, 'N', 20, 4, 0},
    {"COR_T04"_def, 'N', 9, 2, 0},
    {"I2T_T05"_def, 'N', 20, 4, 0},
    {"COR_T05"_def, 'N', 9, 2, 0},
    {"I2T_T06"_def, 'N', 20, 4, 0},
    {"COR_T06"_def, 'N', 9, 2, 0},
    {"I2T_T07"_def, 'N', 20, 4, 0},
    {"COR_T07"_def, 'N', 9, 2, 0},
    {"I2T_T08"_def, 'N', 20, 4, 0},
    {"COR_T08"_def, 'N', 9, 2, 0},
    {"I2T_T09"_def, 'N', 20, 4, 0},
    {"COR_T09"_def, 'N', 9, 2, 0},
    {"I2T_T10"_def, 'N', 20, 4, 0},
    {"COR_T10"_def, 'N', 9, 2, 0},
    {"I2T_T11"_def, 'N', 20, 4, 0},
    {"COR_T11"_def, 'N', 9, 2, 0},
    {"I2T_T12"_def, 'N', 20, 4, 0},
    {"COR_T12"_def, 'N', 9, 2, 0},
    {"I2T_M01"_def, 'N', 20, 4, 0},
    {"COR_M01"_def, 'N', 9, 2, 0},
    {"I2T_M02"_def, 'N', 20, 4, 0},
    {"COR_M02"_def, 'N', 9, 2, 0},
    {"I2T_M03"_def, 'N', 20, 4, 0},
    {"COR_M03"_def, 'N', 9, 2, 0},
    {"I2T_M04"_def, 'N', 20, 4, 0},
    {"COR_M04"_def, 'N', 9, 2, 0},
    {"I2T_M05"_def, 'N', 20, 4, 0},
    {"COR_M05"_def, 'N', 9, 2, 0},
    {"I2T_M06"_def, 'N', 20, 4, 0},
    {"COR_M06"_def, 'N', 9, 2, 0},
    {"I2T_M07"_def, 'N', 20, 4, 0},
    {"COR_M07"_def, 'N', 9, 2, 0},
    {"I2T_M08"_def, 'N', 20, 4, 0},
    {"COR_M08"_def, 'N', 9, 2, 0},
    {"I2T_M09"_def, 'N', 20, 4, 0},
    {"COR_M09"_def, 'N', 9, 2, 0},
    {"I2T_M10"_def, 'N', 20, 4, 0},
    {"COR_M10"_def, 'N', 9, 2, 0},
    {"I2T_M11"_def, 'N', 20, 4, 0},
    {"COR_M11"_def, 'N', 9, 2, 0},
    {"I2T_M12"_def, 'N', 20, 4, 0},
    {"COR_M12"_def, 'N', 9, 2, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def01099TagInfo[] = {
    {"TAG01"_def, "SIG_COS + STR(COR_NOM,20,4) + NUM_POL + CUR_SGA + STR(TEN_NOM,11,0) + STR(ANN_INF,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "STR(COR_NOM,20,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "TIP_PRO"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "COD_COS"_def, nullptr, 25, 0},
    {"TAG05"_def, "COD_COS + SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG06"_def, "COD_COS + SIG_COS"_def, nullptr, 25, 0},
    {"Q01"_def, "COR_NOM"_def, nullptr, 0, 0},
    {"Q02"_def, "COD_COS"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def026FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"SER_COS"_def, 'C', 30, 0, 0},
    {"SIG_COS"_def, 'C', 40, 0, 0},
    {"COR_NOM"_def, 'N', 8, 2, 0},
    {"CUR_SGA"_def, 'C', 5, 0, 0},
    {"ANN_INF"_def, 'N', 4, 0, 0},
    {"ANN_SUP"_def, 'N', 4, 0, 0},
    {"TEM_DEC"_def, 'C', 36, 0, 0},
    {"COR_DEC"_def, 'C', 72, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def026TagInfo[] = {
    {"TAG01"_def, "COD_COS+SER_COS+SIG_COS+STR(COR_NOM,8,2)+CUR_SGA"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_COS"_def, nullptr, 25, 0},
    {"TAG03"_def, "COD_COS+SER_COS"_def, nullptr, 25, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def009FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"SER_COS"_def, 'C', 30, 0, 0},
    {"COR_INF"_def, 'N', 8, 2, 0},
    {"COR_SUP"_def, 'N', 8, 2, 0},
    {"TEN_INF"_def, 'N', 11, 0, 0},
    {"TEN_SUP"_def, 'N', 11, 0, 0},
    {"CUR_SGA"_def, 'C', 5, 0, 0},
    {"SIG_COS"_def, 'C', 40, 0, 0},
    {"VER_COS"_def, 'C', 30, 0, 0},
    {"POL_1PX"_def, 'N', 2, 0, 0},
    {"POL_1PN"_def, 'N', 2, 0, 0},
    {"POL_2PX"_def, 'N', 2, 0, 0},
    {"POL_3PX"_def, 'N', 2, 0, 0},
    {"POL_3PN"_def, 'N', 2, 0, 0},
    {"POL_4PX"_def, 'N', 2, 0, 0},
    {"ANN_INF"_def, 'N', 4, 0, 0},
    {"ANN_SUP"_def, 'N', 4, 0, 0},
    {"DES_CUR"_def, 'C', 40, 0, 0},
    {"IPL_001"_def, 'N', 10, 3, 0},
    {"IKM_001"_def, 'N', 10, 3, 0},
    {"IPL_002"_def, 'N', 10, 3, 0},
    {"IKM_002"_def, 'N', 10, 3, 0},
    {"IPL_003"_def, 'N', 10, 3, 0},
    {"IKM_003"_def, 'N', 10, 3, 0},
    {"IPL_004"_def, 'N', 10, 3, 0},
    {"IKM_004"_def, 'N', 10, 3, 0},
    {"IPL_005"_def, 'N', 10, 3, 0},
    {"IKM_005"_def, 'N', 10, 3, 0},
    {"IPL_006"_def, 'N', 10, 3, 0},
    {"IKM_006"_def, 'N', 10, 3, 0},
    {"IPL_007"_def, 'N', 10, 3, 0},
    {"IKM_007"_def, 'N', 10, 3, 0},
    {"IPL_008"_def, 'N', 10, 3, 0},
    {"IKM_008"_def, 'N', 10, 3, 0},
    {"IPL_009"_def, 'N', 10, 3, 0},
    {"IKM_009"_def, 'N', 10, 3, 0},
    {"IPL_010"_def, 'N', 10, 3, 0},
    {"IKM_010"_def, 'N', 10, 3, 0},
    {"IPL_011"_def, 'N', 10, 3, 0},
    {"IKM_011"_def, 'N', 10, 3, 0},
    {"IPL_012"_def, 'N', 10, 3, 0},
    {"IKM_012"_def, 'N', 10, 3, 0},
    {"IPL_013"_def, 'N', 10, 3, 0},
    {"IKM_013"_def, 'N', 10, 3, 0},
    {"IPL_014"_def, 'N', 10, 3, 0},
    {"IKM_014"_def, 'N', 10, 3, 0},
    {"IPL_015"_def, 'N', 10, 3, 0},
    {"IKM_015"_def, 'N', 10, 3, 0},
    {"IPL_016"_def, 'N', 10, 3, 0},
    {"IKM_016"_def, 'N', 10, 3, 0},
    {"CLS_UID"_def, 'C', 32, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def009TagInfo[] = {
    {"Q01"_def, "COD_COS"_def, nullptr, 0, 0},
    {"Q02"_def, "SER_COS"_def, nullptr, 0, 0},
    {"TAG01"_def, "COD_COS + SER_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_COS + SER_COS"_def, nullptr, 25, 0},
    {"TAG03"_def, "CLS_UID"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "COD_COS"_def, nullptr, 25, 0},
    {"TAG05"_def, "DES_CUR"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG06"_def, "COD_COS+SER_COS+SIG_COS+VER_COS+CUR_SGA+STR(COR_INF,8,2)"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def025FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"TIP_TAB"_def, 'N', 2, 0, 0},
    {"COD_COV"_def, 'C', 3, 0, 0},
    {"SER_COV"_def, 'C', 30, 0, 0},
    {"SIG_COV"_def, 'C', 40, 0, 0},
    {"VER_COV"_def, 'C', 30, 0, 0},
    {"COR_INV"_def, 'N', 8, 2, 0},
    {"COR_SUV"_def, 'N', 8, 2, 0},
    {"TIP_PRV"_def, 'C', 5, 0, 0},
    {"CUR_SGV"_def, 'C', 5, 0, 0},
    {"SER_SGV"_def, 'C', 30, 0, 0},
    {"SIG_SGV"_def, 'C', 40, 0, 0},
    {"POL_1PX"_def, 'N', 2, 0, 0},
    {"POL_1PN"_def, 'N', 2, 0, 0},
    {"POL_2PX"_def, 'N', 2, 0, 0},
    {"POL_3PX"_def, 'N', 2, 0, 0},
    {"POL_3PN"_def, 'N', 2, 0, 0},
    {"POL_4PX"_def, 'N', 2, 0, 0},
    {"ANN_INV"_def, 'N', 4, 0, 0},
    {"ANN_SUV"_def, 'N', 4, 0, 0},
    {"COD_COM"_def, 'C', 3, 0, 0},
    {"SER_COM"_def, 'C', 30, 0, 0},
    {"SIG_COM"_def, 'C', 40, 0, 0},
    {"VER_COM"_def, 'C', 30, 0, 0},
    {"COR_INM"_def, 'N', 8, 2, 0},
    {"COR_SUM"_def, 'N', 8, 2, 0},
    {"TIP_PRM"_def, 'C', 5, 0, 0},
    {"CUR_SGM"_def, 'C', 5, 0, 0},
    {"SER_SGM"_def, 'C', 30, 0, 0},
    {"SIG_SGM"_def, 'C', 40, 0, 0},
    {"ANN_INM"_def, 'N', 4, 0, 0},
    {"ANN_SUM"_def, 'N', 4, 0, 0},
    {"TEN_INF"_def, 'N', 6, 0, 0},
    {"TEN_SUP"_def, 'N', 6, 0, 0},
    {"NOR_RIF"_def, 'C', 30, 0, 0},
    {"POT_INT"_def, 'C', 6, 0, 0},
    {"POT_IN2"_def, 'C', 6, 0, 0},
    {"POT_IN3"_def, 'C', 6, 0, 0},
    {"POT_ICW"_def, 'C', 6, 0, 0},
    {"POT_IDM"_def, 'C', 6, 0, 0},
    {"DES_TAB"_def, 'C', 40, 0, 0},
    {"FUO_PRO"_def, 'L', 1, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def025TagInfo[] = {
    {"TAG01"_def, "STR(TIP_TAB,2,0)+COD_COV+SER_COV+COD_COM+SER_COM"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_COV+STR(TIP_TAB,2,0)"_def, nullptr, 25, 0},
    {"TAG03"_def, "COD_COV+SER_COV+STR(TIP_TAB,2,0)"_def, nullptr, 25, 0},
    {"TAG04"_def, "SER_COM+SIG_COM"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG05"_def, "DES_TAB"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG06"_def, "STR(TIP_TAB,2,0)+COD_COM+COD_COV"_def, nullptr, 25, 0},
    {"Q01"_def, "TIP_TAB"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def033FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"SIG_COS"_def, 'C', 40, 0, 0},
    {"SER_COS"_def, 'C', 30, 0, 0},
    {"DES_SPD"_def, 'C', 64, 0, 0},
    {"NUM_POL"_def, 'C', 2, 0, 0},
    {"TIP_SPD"_def, 'N', 1, 0, 0},
    {"CLA_PRO"_def, 'N', 1, 0, 0},
    {"COR_IMP"_def, 'N', 8, 1, 0},
    {"COR_MAX"_def, 'N', 8, 1, 0},
    {"COR_NOM"_def, 'N', 8, 1, 0},
    {"COR_SUS"_def, 'N', 8, 1, 0},
    {"TEN_PR1"_def, 'N', 8, 1, 0},
    {"TEN_PR2"_def, 'N', 8, 1, 0},
    {"TEN_ESE"_def, 'N', 8, 1, 0},
    {"FRQ_SPD"_def, 'N', 8, 1, 0},
    {"TEN_NOM"_def, 'N', 8, 1, 0},
    {"DIS_PRO"_def, 'N', 5, 1, 0},
    {"ANN_PRO"_def, 'N', 4, 0, 0},
    {"FUO_PRO"_def, 'L', 1, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def033TagInfo[] = {
    {"TAG01"_def, "COD_COS+SER_COS+SIG_COS+NUM_POL+STR(CLA_PRO,1,0)+STR(TIP_SPD,1,0)+STR(COR_IMP,8,1)"_def, nullptr, 0, 0},
    {"TAG02"_def, "SER_COS+COD_COS+SIG_COS+NUM_POL+STR(CLA_PRO,1,0)+STR(TIP_SPD,1,0)+STR(COR_IMP,8,1)"_def, nullptr, 0, 0},
    {"TAG03"_def, "SIG_COS+COD_COS+SER_COS+NUM_POL+STR(CLA_PRO,1,0)+STR(TIP_SPD,1,0)+STR(COR_IMP,8,1)"_def, nullptr, 0, 0},
    {"TAG04"_def, "NUM_POL+COD_COS+SER_COS+SIG_COS+STR(CLA_PRO,1,0)+STR(TIP_SPD,1,0)+STR(COR_IMP,8,1)"_def, nullptr, 0, 0},
    {"TAG05"_def, "STR(CLA_PRO,1,0)+COD_COS+SER_COS+SIG_COS+NUM_POL+STR(TIP_SPD,1,0)+STR(COR_IMP,8,1)"_def, nullptr, 0, 0},
    {"TAG06"_def, "STR(TIP_SPD,1,0)+COD_COS+SER_COS+SIG_COS+NUM_POL+STR(CLA_PRO,1,0)+STR(COR_IMP,8,1)"_def, nullptr, 0, 0},
    {"TAG07"_def, "STR(COR_IMP,8,1)+COD_COS+SER_COS+SIG_COS+NUM_POL+STR(CLA_PRO,1,0)+STR(TIP_SPD,1,0)"_def, nullptr, 0, 0},
    {"TAG08"_def, "CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG09"_def, "COD_COS"_def, nullptr, 25, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def014FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"SIG_COS"_def, 'C', 30, 0, 0},
    {"SER_COS"_def, 'C', 30, 0, 0},
    {"DES_COS"_def, 'C', 64, 0, 0},
    {"COR_NOM"_def, 'N', 20, 4, 0},
    {"NUM_CAT"_def, 'N', 10, 0, 0},
    {"ING_CAR"_def, 'C', 10, 0, 0},
    {"LUN_ELE"_def, 'N', 11, 0, 0},
    {"DIM_BAR"_def, 'C', 10, 0, 0},
    {"MAT_BAR"_def, 'C', 10, 0, 0},
    {"FOR_CON"_def, 'C', 20, 0, 0},
    {"SEZ_FAS"_def, 'N', 20, 4, 0},
    {"SEZ_NEU"_def, 'N', 20, 4, 0},
    {"SEZ_PEL"_def, 'N', 20, 4, 0},
    {"SEZ_PER"_def, 'N', 20, 4, 0},
    {"TEN_IMP"_def, 'N', 11, 0, 0},
    {"TEN_ISO"_def, 'N', 11, 0, 0},
    {"FRE_NOM"_def, 'N', 11, 0, 0},
    {"TIM_ABF"_def, 'N', 20, 4, 0},
    {"COR_ABF"_def, 'N', 20, 4, 0},
    {"COR_ACF"_def, 'N', 20, 4, 0},
    {"TIM_ABN"_def, 'N', 20, 4, 0},
    {"COR_ABN"_def, 'N', 20, 4, 0},
    {"COR_ACN"_def, 'N', 20, 4, 0},
    {"TIM_ABP"_def, 'N', 20, 4, 0},
    {"COR_ABP"_def, 'N', 20, 4, 0},
    {"COR_ACP"_def, 'N', 20, 4, 0},
    {"INT_JOU"_def, 'N', 20, 4, 0},
    {"RES_FAS"_def, 'N', 20, 4, 0},
    {"REA_FAS"_def, 'N', 20, 4, 0},
    {"IMP_FAS"_def, 'N', 20, 4, 0},
    {"RES_EQ "_def, 'N', 20, 4, 0},
    {"RES_PE "_def, 'N', 20, 4, 0},
    {"REA_PE "_def, 'N', 20, 4, 0},
    {"RES_NEU"_def, 'N', 20, 4, 0},
    {"REA_NEU"_def, 'N', 20, 4, 0},
    {"RES_AGU"_def, 'N', 20, 4, 0},
    {"REA_AGU"_def, 'N', 20, 4, 0},
    {"IMP_AGU"_def, 'N', 20, 4, 0},
    {"TEM_MAX"_def, 'N', 11, 0, 0},
    {"TEM_DEC"_def, 'C', 40, 0, 0},
    {"COE_DEC"_def, 'C', 50, 0, 0},
    {"PES_CON"_def, 'N', 20, 4, 0},
    {"GRA_PRO"_def, 'C', 6, 0, 0},
    {"NOR_CON"_def, 'C', 20, 0, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"ANN_PRO"_def, 'N', 4, 0, 0},
    {"FUO_PRO"_def, 'L', 1, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {"PRE_LIS"_def, 'N', 20, 4, 0},
    {"PRE_VEN"_def, 'N', 20, 4, 0},
    {"DIS_UNO"_def, 'N', 20, 4, 0},
    {"DIS_DUE"_def, 'C', 20, 0, 0},
    {"DIS_TRE"_def, 'C', 10, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def014TagInfo[] = {
    {"TAG01"_def, "COD_COS+SIG_COS+FOR_CON+STR(COR_NOM,20,4)+STR(COR_ABF,20,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "STR(COR_NOM,20,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "SER_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "STR(COR_NOM,20,4)"_def, nullptr, 25, 0},
    {"TAG05"_def, "COD_COS"_def, nullptr, 25, 0},
    {"TAG06"_def, "SIG_COS+STR(COR_NOM,20,4)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG07"_def, "COD_COS+SER_COS"_def, nullptr, 25, 0},
    {"TAG08"_def, "CODICE2+COD_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG09"_def, "STR(PRE_LIS,20,4)+STR(PRE_VEN,20,4)+COD_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG10"_def, "COD_COS+SER_COS"_def, nullptr, 25, 0},
    {"Q01"_def, "COD_COS"_def, nullptr, 0, 0},
    {"Q02"_def, "SER_COS"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def027FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"MOD_SAG"_def, 'C', 30, 0, 0},
    {"TIP_SAG"_def, 'N', 3, 0, 0},
    {"DES_SAG"_def, 'C', 64, 0, 0},
    {"DWG_SAG"_def, 'C', 32, 0, 0},
    {"DIM_LAR"_def, 'N', 11, 4, 0},
    {"DIM_ALT"_def, 'N', 11, 4, 0},
    {"DIM_PRO"_def, 'N', 11, 4, 0},
    {"COR_SCL"_def, 'N', 6, 2, 0},
    {"ELE_SIM"_def, 'N', 11, 4, 0},
    {"ELE_PAN"_def, 'N', 11, 4, 0},
    {"GRA_PRO"_def, 'C', 8, 0, 0},
    {"POT_TBL"_def, 'C', 200, 0, 0},
    {"COR_NOM"_def, 'N', 11, 4, 0},
    {"COR_ICC"_def, 'N', 11, 4, 0},
    {"COR_IPK"_def, 'N', 11, 4, 0},
    {"POT_ASS"_def, 'N', 11, 4, 0},
    {"TEN_IMP"_def, 'N', 11, 0, 0},
    {"POR_LIB"_def, 'N', 11, 4, 0},
    {"POR_EFF"_def, 'N', 11, 4, 0},
    {"RUM_DBM"_def, 'N', 3, 0, 0},
    {"POT_RAF"_def, 'N', 11, 4, 0},
    {"POT_L35"_def, 'N', 11, 4, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def027TagInfo[] = {
    {"TAG01"_def, "CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_COS+MOD_SAG"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "DES_SAG"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def029FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"TIP_REC"_def, 'N', 3, 0, 0},
    {"COD_GRP"_def, 'C', 32, 0, 0},
    {"DES_GRP"_def, 'C', 64, 0, 0},
    {"COD_COM"_def, 'C', 32, 0, 0},
    {"INS_AUT"_def, 'N', 1, 0, 0},
    {"DELTA_X"_def, 'N', 11, 4, 0},
    {"DELTA_Y"_def, 'N', 11, 4, 0},
    {"DELTA_Z"_def, 'N', 11, 4, 0},
    {"ANG_ROT"_def, 'N', 11, 4, 0},
    {"GUI_LEN"_def, 'N', 11, 4, 0},
    {"INS_COD"_def, 'N', 1, 0, 0},
    {"ORD_COM"_def, 'N', 6, 0, 0},
    {"GRA_PRO"_def, 'C', 8, 0, 0},
    {"POT_TBL"_def, 'C', 200, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def029TagInfo[] = {
    {"TAG01"_def, "COD_GRP"_def, ".NOT. DELETED() .AND. (TIP_REC = 0)"_def, 0, 0},
    {"TAG02"_def, "COD_GRP"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "COD_GRP+COD_COM"_def, ".NOT. DELETED() .AND. (TIP_REC = 1)"_def, 0, 0},
    {"TAG04"_def, "COD_COM"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG05"_def, "COD_GRP+STR(ORD_COM,6,0)"_def, ".NOT. DELETED() .AND. (TIP_REC = 1)"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def038FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"TIP_ACC"_def, 'N', 8, 1, 0},
    {"POT_ATT"_def, 'N', 8, 1, 0},
    {"POT_INP"_def, 'N', 8, 1, 0},
    {"POT_APP"_def, 'N', 8, 1, 0},
    {"TEN_SIS"_def, 'N', 8, 1, 0},
    {"CAP_C01"_def, 'N', 8, 1, 0},
    {"CAP_C03"_def, 'N', 8, 1, 0},
    {"CAP_C05"_def, 'N', 8, 1, 0},
    {"CAP_C10"_def, 'N', 8, 1, 0},
    {"CAP_C20"_def, 'N', 9, 2, 0},
    {"CAP_100"_def, 'N', 8, 1, 0},
    {"TEN_CAR"_def, 'N', 8, 1, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"SIG_COS"_def, 'C', 40, 0, 0},
    {"SER_COS"_def, 'C', 30, 0, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"ANN_PRO"_def, 'N', 4, 0, 0},
    {"FUO_PRO"_def, 'L', 1, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {"SET_PRF"_def, 'L', 1, 0, 0},
    {"EFF_BAT"_def, 'N', 6, 2, 0},
    {"DEG_BAT"_def, 'N', 6, 2, 0},
    {"DUR_BAT"_def, 'N', 2, 0, 0},
    {"TIP_BAT"_def, 'N', 2, 0, 0},
    {"COR_SCC"_def, 'N', 8, 2, 0},
    {"TIP_CAP"_def, 'N', 2, 0, 0},
    {"COS_FIA"_def, 'N', 6, 4, 0},
    {"COS_FIR"_def, 'N', 6, 4, 0},
    {"CAP_UID"_def, 'C', 32, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def038TagInfo[] = {
    {"TAG01"_def, "CODICE2+COD_COS+SIG_COS+STR(TEN_SIS,8,1)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_COS+SER_COS+SIG_COS+STR(TEN_SIS,8,1)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "SER_COS+COD_COS+SIG_COS+STR(TEN_SIS,8,1)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "SIG_COS+COD_COS+SER_COS+STR(TEN_SIS,8,1)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG05"_def, "STR(TEN_SIS,8,1)+COD_COS+SER_COS+SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG06"_def, "COD_COS+SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"Q01"_def, "COD_COS"_def, nullptr, 0, 0},
    {"Q02"_def, "SIG_COS"_def, nullptr, 0, 0},
    {"Q03"_def, "SER_COS"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def005FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_PLC"_def, 'C', 32, 0, 0},
    {"DES_PLC"_def, 'C', 50, 0, 0},
    {"FUN_PLC"_def, 'C', 50, 0, 0},
    {"NUM_PIN"_def, 'N', 4, 0, 0},
    {"DIN_OPE"_def, 'N', 4, 0, 0},
    {"DOU_OPE"_def, 'N', 4, 0, 0},
    {"AIN_OPE"_def, 'N', 4, 0, 0},
    {"AOU_OPE"_def, 'N', 4, 0, 0},
    {"PIY_OPE"_def, 'N', 6, 2, 0},
    {"PROFILO"_def, 'C', 64, 0, 0},
    {"DWG_PLC"_def, 'C', 8, 0, 0},
    {"PIN_001"_def, 'C', 5, 0, 0},
    {"PIN_002"_def, 'C', 5, 0, 0},
    {"PIN_003"_def, 'C', 5, 0, 0},
    {"PIN_004"_def, 'C', 5, 0, 0},
    {"PIN_005"_def, 'C', 5, 0, 0},
    {"PIN_006"_def, 'C', 5, 0, 0},
    {"PIN_007"_def, 'C', 5, 0, 0},
    {"PIN_008"_def, 'C', 5, 0, 0},
    {"PAS_TRA"_def, 'N', 6, 2, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"COD_COS"_def, 'C', 3, 0, 0},
    {"SER_PLC"_def, 'C', 30, 0, 0},
    {"FLG_PRF"_def, 'N', 5, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def005TagInfo[] = {
    {"TAG01"_def, "COD_PLC"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "DES_PLC"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "COD_COS"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def006FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_PLC"_def, 'C', 32, 0, 0},
    {"NUM_PIN"_def, 'N', 4, 0, 0},
    {"SIG_PIN"_def, 'C', 16, 0, 0},
    {"TIP_PIN"_def, 'C', 20, 0, 0},
    {"OCC_OPE"_def, 'N', 4, 0, 0},
    {"DES_PIN"_def, 'C', 64, 0, 0},
    {"GRP_PIN"_def, 'N', 4, 0, 0},
    {"PIN_LNK"_def, 'C', 16, 0, 0},
    {"TIP_OPE"_def, 'C', 10, 0, 0},
    {"NUM_OPE"_def, 'C', 12, 0, 0},
    {"RIF_PIN"_def, 'C', 32, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def006TagInfo[] = {
    {"TAG01"_def, "COD_PLC+STR(NUM_PIN, 4, 0)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_PLC+SIG_PIN"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db191FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_TIP"_def, 'C', 10, 0, 0},
    {"DES_TIP"_def, 'C', 128, 0, 0},
    {"COD_CAT"_def, 'C', 3, 0, 0},
    {"OPT_TIP"_def, 'C', 10, 0, 0},
    {"PER_SCO"_def, 'N', 20, 4, 0},
    {"DES_EXT"_def, 'M', 10, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db191TagInfo[] = {
    {"COD_TIP"_def, "COD_TIP"_def, ".NOT. DELETED()"_def, 0, 0},
    {"DES_TIP"_def, "DES_TIP"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db193FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_AGG"_def, 'C', 32, 0, 0},
    {"DES_AGG"_def, 'C', 128, 0, 0},
    {"OPT_AGG"_def, 'C', 10, 0, 0},
    {"COD_TIP"_def, 'C', 10, 0, 0},
    {"DES_EXT"_def, 'M', 10, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db193TagInfo[] = {
    {"COD_AGG"_def, "COD_AGG"_def, ".NOT. DELETED()"_def, 0, 0},
    {"DES_AGG"_def, "DES_AGG"_def, ".NOT. DELETED()"_def, 0, 0},
    {"COD_TIP"_def, "COD_TIP"_def, ".NOT. DELETED()"_def, 0, 0},
    {"Q01"_def, "COD_TIP"_def, nullptr, 0, 0},
    {"Q02"_def, "COD_AGG"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db194FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_AGG"_def, 'C', 32, 0, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"COD_SER"_def, 'C', 128, 0, 0},
    {"OPT_AGG"_def, 'C', 10, 0, 0},
    {"FLG_VNC"_def, 'C', 1, 0, 0},
    {"FLG_DFL"_def, 'C', 1, 0, 0},
    {"PRE_PRC"_def, 'N', 20, 4, 0},
    {"TOT_ORE"_def, 'N', 20, 4, 0},
    {"AMT_RBS"_def, 'N', 20, 4, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db194TagInfo[] = {
    {"CODICE"_def, "COD_AGG+CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"CODICE2"_def, "CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db195FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_MAN"_def, 'C', 32, 0, 0},
    {"DES_MAN"_def, 'C', 65, 0, 0},
    {"OPT_MAN"_def, 'C', 10, 0, 0},
    {"DES_EXT"_def, 'M', 10, 0, 0},
    {"AMT_RBS"_def, 'N', 20, 4, 0},
    {"UNI_MIS"_def, 'C', 10, 0, 0},
    {"PRE_001"_def, 'N', 20, 4, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {"FLG_SIC"_def, 'N', 5, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db195TagInfo[] = {
    {"COD_MAN"_def, "COD_MAN"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO D060FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_FOR"_def, 'C', 16, 0, 0},
    {"COD_CLI"_def, 'C', 20, 0, 0},
    {"RAG_SOC"_def, 'C', 40, 0, 0},
    {"TIP_DIT"_def, 'C', 40, 0, 0},
    {"PER_INT"_def, 'C', 40, 0, 0},
    {"IND_UFF"_def, 'C', 40, 0, 0},
    {"CAP_UFF"_def, 'C', 5, 0, 0},
    {"CIT_UFF"_def, 'C', 40, 0, 0},
    {"PRO_UFF"_def, 'C', 2, 0, 0},
    {"IND_LEG"_def, 'C', 40, 0, 0},
    {"CAP_LEG"_def, 'C', 5, 0, 0},
    {"CIT_LEG"_def, 'C', 40, 0, 0},
    {"PRO_LEG"_def, 'C', 2, 0, 0},
    {"NUM_PRE"_def, 'C', 4, 0, 0},
    {"NUM_TEL"_def, 'C', 30, 0, 0},
    {"NUM_FAX"_def, 'C', 30, 0, 0},
    {"NUM_TLX"_def, 'C', 30, 0, 0},
    {"COD_IVA"_def, 'C', 11, 0, 0},
    {"COD_FSC"_def, 'C', 16, 0, 0},
    {"CON_PAG"_def, 'C', 40, 0, 0},
    {"COD_SCO"_def, 'N', 3, 0, 0},
    {"BAN_APP"_def, 'C', 40, 0, 0},
    {"NOT_UNO"_def, 'C', 40, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO D060TagInfo[] = {
    {"TAG01"_def, "COD_FOR+RAG_SOC"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "RAG_SOC+COD_FOR"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Lib001FFieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_FAM"_def, 'C', 4, 0, 0},
    {"COD_CAT"_def, 'C', 3, 0, 0},
    {"SET_FAM"_def, 'C', 1, 0, 0},
    {"DES_FAM"_def, 'C', 80, 0, 0},
    {"COL_FAM"_def, 'N', 4, 0, 0},
    {"ROW_FAM"_def, 'N', 4, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Lib001FTagInfo[] = {
    {"TAG01"_def, "COD_FAM"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "DES_FAM"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "COD_CAT"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def015FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"FOR_MAZ"_def, 'C', 20, 0, 0},
    {"DES_FOR"_def, 'C', 64, 0, 0},
    {"TIP_MOD"_def, 'C', 1, 0, 0},
    {"COD_CAT"_def, 'C', 3, 0, 0},
    {"NOM_BLK"_def, 'C', 8, 0, 0},
    {"N1"_def, 'C', 8, 0, 0},
    {"N2"_def, 'C', 8, 0, 0},
    {"N3"_def, 'C', 8, 0, 0},
    {"N4"_def, 'C', 8, 0, 0},
    {"N5"_def, 'C', 8, 0, 0},
    {"N6"_def, 'C', 8, 0, 0},
    {"N7"_def, 'C', 8, 0, 0},
    {"N8"_def, 'C', 8, 0, 0},
    {"LIB_PIN"_def, 'C', 1, 0, 0},
    {"TIP_SIM"_def, 'N', 2, 0, 0},
    {"TIP_BLO"_def, 'C', 2, 0, 0},
    {"MOD_BLO"_def, 'C', 1, 0, 0},
    {"MOD_FRM"_def, 'N', 1, 0, 0},
    {"FUN_BLK"_def, 'C', 40, 0, 0},
    {"NOT_BLK"_def, 'C', 40, 0, 0},
    {"NUM_PRT"_def, 'N', 5, 0, 0},
    {"NUM_CHS"_def, 'N', 5, 0, 0},
    {"NUM_SCM"_def, 'N', 5, 0, 0},
    {"NUM_INP"_def, 'N', 5, 0, 0},
    {"NUM_OUT"_def, 'N', 5, 0, 0},
    {"DIS_MAT"_def, 'N', 1, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def015TagInfo[] = {
    {"TAG02"_def, "FOR_MAZ+TIP_MOD+NOM_BLK+TIP_BLO"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "DES_FOR+FOR_MAZ+TIP_MOD"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "FOR_MAZ+TIP_MOD+TIP_BLO+N1+N2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG05"_def, "COD_CAT"_def, nullptr, 25, 0},
    {"Q1"_def, "FOR_MAZ"_def, nullptr, 0, 0},
    {"Q2"_def, "COD_CAT"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db260FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_MOR"_def, 'C', 32, 0, 0},
    {"DES_MOR"_def, 'C', 64, 0, 0},
    {"TIP_MOR"_def, 'C', 32, 0, 0},
    {"MOD_MOR"_def, 'N', 2, 0, 0},
    {"NUM_PIN"_def, 'N', 4, 0, 0},
    {"SEZ_MOR"_def, 'N', 6, 2, 0},
    {"SEZ_MAX"_def, 'N', 6, 2, 0},
    {"SEZ_MIN"_def, 'N', 6, 2, 0},
    {"COD_CAT"_def, 'C', 3, 0, 0},
    {"CODICE2"_def, 'C', 32, 0, 0},
    {"BLK_MOR"_def, 'C', 32, 0, 0},
    {"BLK_MO1"_def, 'C', 32, 0, 0},
    {"BLK_MO2"_def, 'C', 32, 0, 0},
    {"BLK_MO3"_def, 'C', 32, 0, 0},
    {"DWG_SAG"_def, 'C', 32, 0, 0},
    {"DWG_FEM"_def, 'C', 32, 0, 0},
    {"ALT_MOR"_def, 'C', 8, 0, 0},
    {"CODICE1"_def, 'C', 32, 0, 0},
    {"NOT_MOR"_def, 'C', 4, 0, 0},
    {"COD_UTE"_def, 'C', 4, 0, 0},
    {"COD_ACC"_def, 'C', 100, 0, 0},
    {"TIP_MUL"_def, 'N', 2, 0, 0},
    {"DBF_VER"_def, 'C', 3, 0, 0},
    {"FLG_PRF"_def, 'N', 5, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db260TagInfo[] = {
    {"TAG01"_def, "COD_MOR"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "DES_MOR"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "MOD_MOR"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "NOT_MOR"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG05"_def, "COD_CAT"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG06"_def, "CODICE2"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG07"_def, "TIP_MOR"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG08"_def, "SEZ_MOR"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG09"_def, "STR(MOD_MOR,2,0)+COD_CAT"_def, ".NOT. DELETED()"_def, 25, 0},
    {"TAG10"_def, "NUM_PIN"_def, ".NOT. DELETED()"_def, 0, 0},
    {"Q01"_def, "MOD_MOR"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db261FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_MOR"_def, 'C', 32, 0, 0},
    {"SEQ_ORD"_def, 'N', 4, 0, 0},
    {"DES_PIN"_def, 'C', 64, 0, 0},
    {"BLK_MOR"_def, 'C', 32, 0, 0},
    {"NOT_MOR"_def, 'C', 4, 0, 0},
    {"COD_UTE"_def, 'C', 4, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db261TagInfo[] = {
    {"TAG01"_def, "COD_MOR+STR(SEQ_ORD,4,0)"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db111FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_VOC"_def, 'C', 50, 0, 0},
    {"NOM_BLK"_def, 'C', 8, 0, 0},
    {"NOT_RIF"_def, 'C', 64, 0, 0},
    {"NOT_RI2"_def, 'C', 64, 0, 0},
    {"NOT_RI3"_def, 'C', 64, 0, 0},
    {"NOT_RI4"_def, 'C', 64, 0, 0},
    {"NOM_LAY"_def, 'C', 255, 0, 0},
    {"QTA_RIF"_def, 'N', 4, 0, 0},
    {"SEQ_ORD"_def, 'N', 4, 0, 0},
    {"INS_GRD"_def, 'N', 1, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db111TagInfo[] = {
    {"TAG01"_def, "COD_VOC+NOM_BLK"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db170FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_VOC"_def, 'C', 50, 0, 0},
    {"DES_BRV"_def, 'C', 255, 0, 0},
    {"UNI_MIS"_def, 'C', 10, 0, 0},
    {"DES_EST"_def, 'M', 10, 0, 0},
    {"DES_RTF"_def, 'M', 10, 0, 0},
    {"CEI_648"_def, 'N', 1, 0, 0},
    {"LOC_648"_def, 'N', 3, 0, 0},
    {"MIN_648"_def, 'N', 8, 2, 0},
    {"MAX_648"_def, 'N', 8, 2, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db170TagInfo[] = {
    {"TAG01"_def, "COD_VOC"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "UPPER(LEFT(DES_BRV,200))"_def, ".NOT. DELETED()"_def, 0, 0},
    {"Q01"_def, "COD_VOC"_def, nullptr, 0, 0},
    {"Q02"_def, "LEFT(DES_BRV,200)"_def, nullptr, 0, 0},
    {"Q03"_def, "CEI_648"_def, nullptr, 0, 0},
    {"Q04"_def, "LOC_648"_def, nullptr, 0, 0},
    {"Q05"_def, "MIN_648"_def, nullptr, 0, 0},
    {"Q06"_def, "MAX_648"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db180FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_VOC"_def, 'C', 50, 0, 0},
    {"COD_DBS"_def, 'C', 50, 0, 0},
    {"QTA_DBS"_def, 'N', 20, 4, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db180TagInfo[] = {
    {"TAG01"_def, "COD_VOC+COD_DBS"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "COD_DBS+COD_VOC"_def, ".NOT. DELETED()"_def, 0, 0},
    {"Q01"_def, "COD_VOC"_def, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Db140FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"COD_VOC"_def, 'C', 50, 0, 0},
    {"COD_DOC"_def, 'N', 6, 0, 0},
    {"DES_DOC"_def, 'C', 128, 0, 0},
    {"NUM_ORD"_def, 'N', 6, 0, 0},
    {"NOM_DOC"_def, 'M', 10, 0, 0},
    {"FLG_DOC"_def, 'N', 6, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Db140TagInfo[] = {
    {"TAG01"_def, "COD_VOC+STR(COD_DOC,6)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "STR(NUM_ORD,6)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "STR(COD_DOC,6)"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def039FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},
    {"NOM_MAC"_def, 'C', 64, 0, 0},
    {"CID_MAC"_def, 'C', 32, 0, 0},
    {"TIP_MAC"_def, 'N', 2, 0, 0},
    {"DES_MAC"_def, 'C', 64, 0, 0},
    {"NOM_CAT"_def, 'C', 64, 0, 0},
    {"SUB_CAT"_def, 'C', 64, 0, 0},
    {"REV_MAC"_def, 'N', 4, 0, 0},
    {"POS_HOR"_def, 'N', 16, 4, 0},
    {"POS_VER"_def, 'N', 16, 4, 0},
    {"DIM_HOR"_def, 'N', 16, 4, 0},
    {"DIM_VER"_def, 'N', 16, 4, 0},
    {"DI1_HOR"_def, 'N', 16, 4, 0},
    {"DI1_VER"_def, 'N', 16, 4, 0},
    {"SET_HOR"_def, 'N', 1, 0, 0},
    {"OFF_HOR"_def, 'N', 16, 4, 0},
    {"SET_VER"_def, 'N', 1, 0, 0},
    {"OFF_VER"_def, 'N', 16, 4, 0},
    {"POS_ABS"_def, 'N', 1, 0, 0},
    {"NEW_PAG"_def, 'N', 1, 0, 0},
    {"END_PAG"_def, 'N', 1, 0, 0},
    {"TIT_FOG"_def, 'C', 64, 0, 0},
    {"TIT_FO1"_def, 'C', 64, 0, 0},
    {"TIT_FO2"_def, 'C', 64, 0, 0},
    {"TIT_FO3"_def, 'C', 64, 0, 0},
    {"MAC_PRE"_def, 'C', 32, 0, 0},
    {"TIP_IMP"_def, 'N', 2, 0, 0},
    {"DIS_COM"_def, 'C', 100, 0, 0},
    {"NUM_REF"_def, 'N', 2, 0, 0},
    {"NOM_BLK"_def, 'C', 32, 0, 0},
    {"COD_ACC"_def, 'C', 32, 0, 0},
    {"SEZ_PRO"_def, 'N', 1, 0, 0},
    {"SUB_IMP"_def, 'N', 2, 0, 0},
    {"MEM_EXT"_def, 'M', 10, 0, 0},
    {"DAT_MOD"_def, 'D', 8, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def039TagInfo[] = {
    {"TAG01"_def, "STR(TIP_MAC,2,0)+NOM_MAC"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "NOM_CAT+SUB_CAT+NOM_MAC"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "CID_MAC"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG04"_def, "STR(TIP_MAC,2,0)+STR(TIP_IMP,2,0)+STR(SUB_IMP,2,0)"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def040FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},     {"NOM_MAC"_def, 'C', 64, 0, 0}, {"CID_MAC"_def, 'C', 32, 0, 0},
    {"TIP_REC"_def, 'N', 2, 0, 0},  {"TIP_VAR"_def, 'N', 4, 0, 0},  {"NOM_VAR"_def, 'C', 64, 0, 0},
    {"DES_VAR"_def, 'C', 64, 0, 0}, {"VAL_VAR"_def, 'C', 128, 0, 0}, {"IND_VAR"_def, 'N', 4, 0, 0},
    {"CID_SUB"_def, 'C', 32, 0, 0}, {"NOM_SUB"_def, 'C', 64, 0, 0}, {"NUM_SUB"_def, 'N', 8, 0, 0},
    {"PRF_SUB"_def, 'C', 32, 0, 0}, {"MAS_TER"_def, 'N', 2, 0, 0},  {"VAR_PRO"_def, 'N', 8, 0, 0},
    {nullptr, 0, 0, 0, 0}};

// TAG03 lists each name of each data type once across the library, deleted rows included.
const TAG4INFO Def040TagInfo[] = {
    {"TAG01"_def, "CID_MAC+STR(TIP_REC,2,0)+NOM_VAR"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG02"_def, "STR(TIP_REC,2,0)+UPPER(NOM_VAR)"_def, ".NOT. DELETED()"_def, 0, 0},
    {"TAG03"_def, "STR(TIP_REC,2,0)+NOM_VAR"_def, nullptr, 25, 0},
    {"TAG04"_def, "STR(TIP_REC,2,0)+CID_SUB"_def, ".NOT. DELETED()"_def, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def044FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},     {"NOM_MAC"_def, 'C', 64, 0, 0}, {"CID_MAC"_def, 'C', 32, 0, 0},
    {"NOM_PRF"_def, 'C', 64, 0, 0}, {"CID_PRF"_def, 'C', 32, 0, 0}, {"REC_IDX"_def, 'N', 4, 0, 0},
    {"NOM_VAR"_def, 'C', 64, 0, 0}, {"VAL_VAR"_def, 'C', 128, 0, 0}, {nullptr, 0, 0, 0, 0}};

const TAG4INFO Def044TagInfo[] = {{"TAG01"_def, "CID_MAC+STR(REC_IDX,4,0)"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {nullptr, nullptr, nullptr, 0, 0}};

namespace {

const TTableDefinition kArchives[] = {
    {"def008.dbf", "def008.cdx", Def008FieldInfo, Def008TagInfo},
    {"def00799.dbf", "def00799.cdx", Def00799FieldInfo, Def00799TagInfo},
    {"def01099.dbf", "def01099.cdx", Def01099FieldInfo, Def01099TagInfo},
    {"def026.dbf", "def026.cdx", Def026FieldInfo, Def026TagInfo},
    {"def009.dbf", "def009.cdx", Def009FieldInfo, Def009TagInfo},
    {"def025.dbf", "def025.cdx", Def025FieldInfo, Def025TagInfo},
    {"def033.dbf", "def033.cdx", Def033FieldInfo, Def033TagInfo},
    {"def014.dbf", "def014.cdx", Def014FieldInfo, Def014TagInfo},
    {"def027.dbf", "def027.cdx", Def027FieldInfo, Def027TagInfo},
    {"def029.dbf", "def029.cdx", Def029FieldInfo, Def029TagInfo},
    {"Def038.dbf", "Def038.cdx", Def038FieldInfo, Def038TagInfo},
    {"def005.dbf", "def005.cdx", Def005FieldInfo, Def005TagInfo},
    {"def006.dbf", "def006.cdx", Def006FieldInfo, Def006TagInfo},
    {"db191.dbf", "db191.cdx", Db191FieldInfo, Db191TagInfo},
    {"db193.dbf", "db193.cdx", Db193FieldInfo, Db193TagInfo},
    {"db194.dbf", "db194.cdx", Db194FieldInfo, Db194TagInfo},
    {"db195.dbf", "db195.cdx", Db195FieldInfo, Db195TagInfo},
    {"d_060.dbf", "d_060.cdx", D060FieldInfo, D060TagInfo},
    {"Lib001F.ita", "Lib001F.itx", Lib001FFieldInfo, Lib001FTagInfo},
    {"def015.dbf", "def015.cdx", Def015FieldInfo, Def015TagInfo},
    {"db260.dbf", "db260.cdx", Db260FieldInfo, Db260TagInfo},
    {"db261.dbf", "db261.cdx", Db261FieldInfo, Db261TagInfo},
    {"db111.dbf", "db111.cdx", Db111FieldInfo, Db111TagInfo},
    {"db170.dbf", "db170.cdx", Db170FieldInfo, Db170TagInfo},
    {"db180.dbf", "db180.cdx", Db180FieldInfo, Db180TagInfo},
    {"DB140.dbf", "DB140.cdx", Db140FieldInfo, Db140TagInfo},
    {"Def039.dbf", "Def039.cdx", Def039FieldInfo, Def039TagInfo},
};

const TTableDefinition& Definition(const char* dataFile) {
  for (const TTableDefinition& d : kArchives)
    if (qstrcmp(d.DataFile, dataFile) == 0) return d;
  Q_UNREACHABLE();
}

// The names of the last open of the tables that keep them, by data file.
QHash<QString, QStringList>& Kept() {
  static QHash<QString, QStringList> kept;
  return kept;
}

bool OpenIn(DBDATA& table, void*& companion, const char* dataFile, const QString& folderWithSlash, int flags,
            bool keep) {
  const TTableDefinition& d = Definition(dataFile);
  const QString data = folderWithSlash + QLatin1String(d.DataFile);
  const QString index = folderWithSlash + QLatin1String(d.IndexFile);
  if (keep) Kept()[QLatin1String(dataFile)] = {data, index};
  return OpenTableChecked(table, companion, d.Fields, d.Tags, data, index, flags);
}

QString InFolder(const QString& folder) { return AddSlash(folder); }

bool OpenMacroTable(DBDATA& table, void*& companion, const FIELD4INFO* fields, const TAG4INFO* tags,
                    const QString& folderWithSlash, const QString& name, int flags) {
  return OpenTableChecked(table, companion, fields, tags, folderWithSlash + name + QStringLiteral(".dbf"),
                          folderWithSlash + name + QStringLiteral(".cdx"), flags);
}
// The database folder may be a server prefix ("<...>"), which takes the names as they are.
QString DatabaseFolder() { return DbFolderFile(Paths().DatabaseDir, QString()); }

// The folder of a price list, created with every missing level.
QString PriceListFolder(const QString& listName, const QString& root) {
  const QString folder = DelSlash(root) + QStringLiteral("/Listini/") + listName;
  QDir().mkpath(win::nativePath(folder));
  return AddSlash(folder);
}

bool OpenKeptChecked(DBDATA& table, void*& companion, const char* dataFile, const QString& folderWithSlash,
                     int flags) {
  table = nullptr;
  companion = nullptr;
  const TTableDefinition& d = Definition(dataFile);
  if (!CheckKeptPathLength(folderWithSlash + QLatin1String(d.DataFile), folderWithSlash + QLatin1String(d.IndexFile)))
    return false;
  return OpenIn(table, companion, dataFile, folderWithSlash, flags, true);
}

const struct ArchiveRegistrations {
  ArchiveRegistrations() {
    for (const char* name : {"def008.dbf", "def00799.dbf", "def01099.dbf", "def009.dbf", "def033.dbf", "def014.dbf",
                             "def027.dbf", "def029.dbf", "Def038.dbf", "def005.dbf", "def006.dbf", "def015.dbf",
                             "db260.dbf", "DB140.dbf", "Def039.dbf"}) {
      const TTableDefinition& d = Definition(name);
      RegisterDbInfo(QLatin1String(name), QStringLiteral("*DATABASEDIR\\") + QLatin1String(name), d.Fields, d.Tags);
    }
  }
} g_registrations;

}  // namespace

std::span<const TTableDefinition> ArchiveTableDefinitions() { return kArchives; }

QStringList KeptTableFiles(const char* dataFile) { return Kept().value(QLatin1String(dataFile)); }

bool CheckKeptPathLength(const QString& dataFile, const QString& indexFile) {
  for (const QString& name : {dataFile, indexFile}) {
    if (name.size() <= kKeptPathMax) continue;
    AppMessageBox(QStringLiteral("Error accessing file: \"%1\": \"%2\".")
                      .arg(name, QStringLiteral("Percorso troppo lungo (oltre %1 caratteri).").arg(kKeptPathMax)),
                  win::MB_OK | win::MB_ICONWARNING);
    return false;
  }
  return true;
}

// ---- Openers ----

namespace {
bool OpenDef008From(DBDATA& t, void*& c, const QString& folderWithSlash, int flags) {
  if (!OpenIn(t, c, "def008.dbf", folderWithSlash, flags, true)) return false;
  d4unlock(t);
  return true;
}
}  // namespace
bool OpenDef008(DBDATA& t, void*& c, int flags) { return OpenDef008From(t, c, DatabaseFolder(), flags); }
bool OpenDef008In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenDef008From(t, c, InFolder(folder), flags);
}
bool OpenDef00799(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "def00799.dbf", DatabaseFolder(), flags, true); }
bool OpenDef00799In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "def00799.dbf", InFolder(folder), flags, true);
}
bool OpenDef01099(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "def01099.dbf", DatabaseFolder(), flags, false); }
bool OpenDef01099In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "def01099.dbf", InFolder(folder), flags, false);
}
bool OpenDef039(DBDATA& t, void*& c) { return OpenIn(t, c, "Def039.dbf", DatabaseFolder(), 0, false); }
bool OpenDef040In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenMacroTable(t, c, Def040FieldInfo, Def040TagInfo, InFolder(folder), QStringLiteral("Def040"), flags);
}
bool OpenDef040(DBDATA& t, void*& c, int flags) {
  return OpenMacroTable(t, c, Def040FieldInfo, Def040TagInfo, DatabaseFolder(), QStringLiteral("Def040"), flags);
}
bool OpenDef044In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenMacroTable(t, c, Def044FieldInfo, Def044TagInfo, InFolder(folder), QStringLiteral("Def044"), flags);
}
bool OpenDef044(DBDATA& t, void*& c, int flags) {
  return OpenMacroTable(t, c, Def044FieldInfo, Def044TagInfo, DatabaseFolder(), QStringLiteral("Def044"), flags);
}
bool OpenDef026(DBDATA& t, void*& c) { return OpenIn(t, c, "def026.dbf", DatabaseFolder(), 0, true); }
bool OpenDef026In(DBDATA& t, void*& c, const QString& folder) { return OpenIn(t, c, "def026.dbf", InFolder(folder), 0, true); }
bool OpenDef009(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "def009.dbf", DatabaseFolder(), flags, true); }
bool OpenDef009In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "def009.dbf", InFolder(folder), flags, true);
}
bool OpenDef025(DBDATA& t, void*& c) { return OpenIn(t, c, "def025.dbf", DatabaseFolder(), 0, true); }
bool OpenDef025In(DBDATA& t, void*& c, const QString& folder) { return OpenIn(t, c, "def025.dbf", InFolder(folder), 0, true); }
bool OpenDef014(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "def014.dbf", DatabaseFolder(), flags, false); }
bool OpenDef014In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "def014.dbf", InFolder(folder), flags, true);
}
bool OpenDef027(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "def027.dbf", DatabaseFolder(), flags, false); }
bool OpenDef027In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "def027.dbf", InFolder(folder), flags, false);
}
bool OpenDef005(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "def005.dbf", DatabaseFolder(), flags, false); }
bool OpenDef005In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "def005.dbf", InFolder(folder), flags, true);
}
bool OpenDef006(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "def006.dbf", DatabaseFolder(), flags, false); }
bool OpenDef006In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "def006.dbf", InFolder(folder), flags, false);
}
bool OpenDb191(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "db191.dbf", DatabaseFolder(), flags, false); }
bool OpenDb191In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "db191.dbf", InFolder(folder), flags, true);
}
bool OpenDb193(DBDATA& t, void*& c) { return OpenIn(t, c, "db193.dbf", DatabaseFolder(), 0, false); }
bool OpenDb193In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "db193.dbf", InFolder(folder), flags, true);
}
bool OpenDb194(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "db194.dbf", DatabaseFolder(), flags, false); }
bool OpenDb194In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "db194.dbf", InFolder(folder), flags, true);
}
bool OpenDb195(DBDATA& t, void*& c) { return OpenIn(t, c, "db195.dbf", DatabaseFolder(), 0, false); }
bool OpenDb195In(DBDATA& t, void*& c, const QString& folder) { return OpenIn(t, c, "db195.dbf", InFolder(folder), 0, false); }
bool OpenD060(DBDATA& t, void*& c, int flags) { return OpenIn(t, c, "d_060.dbf", DatabaseFolder(), flags, false); }
bool OpenD060In(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "d_060.dbf", InFolder(folder), flags, true);
}
bool OpenLib001F(DBDATA& t, void*& c) {
  return OpenIn(t, c, "Lib001F.ita", DbFolderFile(Paths().LibDir, QString()), 0, true);
}
bool OpenLib001FIn(DBDATA& t, void*& c, const QString& folder, int flags) {
  return OpenIn(t, c, "Lib001F.ita", folder + u'\\', flags, true);
}
bool OpenDef015(DBDATA& t, void*& c) { return OpenIn(t, c, "def015.dbf", DatabaseFolder(), 0, true); }
bool OpenDef015In(DBDATA& t, void*& c, const QString& folder) { return OpenIn(t, c, "def015.dbf", InFolder(folder), 0, true); }

bool OpenDb260(DBDATA& t, void*& i, const QString& folder, int flags) {
  return OpenKeptChecked(t, i, "db260.dbf", InFolder(folder), flags);
}
bool OpenDb260Default(DBDATA& t, void*& i, int flags) { return OpenKeptChecked(t, i, "db260.dbf", DatabaseFolder(), flags); }
bool OpenDb261(DBDATA& t, void*& i, const QString& folder, int flags) {
  return OpenKeptChecked(t, i, "db261.dbf", InFolder(folder), flags);
}
bool OpenDb261Default(DBDATA& t, void*& i) { return OpenKeptChecked(t, i, "db261.dbf", DatabaseFolder(), 0); }
bool OpenDb111(DBDATA& t, void*& i, const QString& listName, const QString& root, int flags) {
  return OpenIn(t, i, "db111.dbf", PriceListFolder(listName, root), flags, false);
}
bool OpenDb170(DBDATA& t, void*& i, const QString& listName, const QString& root, int flags) {
  return OpenIn(t, i, "db170.dbf", PriceListFolder(listName, root), flags, false);
}
bool OpenDb180(DBDATA& t, void*& i, const QString& listName, const QString& root, int flags) {
  return OpenIn(t, i, "db180.dbf", PriceListFolder(listName, root), flags, false);
}
bool OpenDb140(DBDATA& t, void*& i, const QString& listName, const QString& root, int flags) {
  return OpenIn(t, i, "DB140.dbf", PriceListFolder(listName, root), flags, false);
}

const QStringList& BatteryKindNames() {
  static const QStringList names = {QStringLiteral("Al piombo"), QStringLiteral("Agli ioni di litio"),
                                    QStringLiteral("Al gel"), QStringLiteral("Altro")};
  return names;
}

}  // namespace qn
