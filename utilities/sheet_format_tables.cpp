// The two tables this library registers by name for the drawing engine, which opens them
// through QnDbOpen: the sheet formats (Def031.dbf) and def048.dbf.
#include "office/vcl_styles.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_info.h"

namespace {

using namespace qn;

const FIELD4INFO Def031FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},       {"POSIZIONE"_def, 'N', 5, 0, 0}, {"MESSAGGIO"_def, 'C', 80, 0, 0},
    {"LARGHEZZA"_def, 'N', 5, 0, 0},  {"ALTEZZA"_def, 'N', 5, 0, 0},   {"SINOMARG"_def, 'N', 1, 0, 0},
    {"MARGINE"_def, 'N', 5, 0, 0},    {"BORDO"_def, 'N', 5, 0, 0},     {"PIEGATURA"_def, 'N', 1, 0, 0},
    {"SETUP"_def, 'N', 1, 0, 0},      {"COLSQUAD"_def, 'N', 5, 0, 0},  {"COLBORDO"_def, 'N', 5, 0, 0},
    {"DISPOSIZ"_def, 'N', 1, 0, 0},   {"FORMATO"_def, 'N', 5, 0, 0},   {"SQUADR"_def, 'N', 5, 0, 0},
    {"SCALADIS"_def, 'N', 10, 4, 0},  {"SCALASIM"_def, 'N', 10, 4, 0}, {"UM"_def, 'N', 5, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const TAG4INFO Def031TagInfo[] = {{"TAG01"_def, "STR(POSIZIONE,5,0)"_def, ".NOT.DELETED()"_def, 0, 0},
                                  {nullptr, nullptr, nullptr, 0, 0}};

const FIELD4INFO Def048FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},     {"CLS_UID"_def, 'C', 32, 0, 0}, {"COD_COS"_def, 'C', 3, 0, 0},
    {"SER_COS"_def, 'C', 30, 0, 0}, {"SIG_COS"_def, 'C', 40, 0, 0}, {"DES_BRV"_def, 'C', 64, 0, 0},
    {"TIP_CEL"_def, 'N', 3, 0, 0},  {"CID_MAC"_def, 'C', 32, 0, 0}, {"CODICE2"_def, 'C', 32, 0, 0},
    {"SET_PRF"_def, 'L', 1, 0, 0},  {"DAT_MOD"_def, 'D', 8, 0, 0},  {"MEM_EXT"_def, 'M', 10, 0, 0},
    {nullptr, 0, 0, 0, 0}};
// TAG04 unique: a duplicate key is skipped (25).
const TAG4INFO Def048TagInfo[] = {{"TAG01"_def, "CLS_UID"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {"TAG02"_def, "COD_COS+SER_COS"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {"TAG03"_def, "COD_COS+SIG_COS"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {"TAG04"_def, "COD_COS"_def, nullptr, 25, 0},
                                  {"Q01"_def, "CODICE2"_def, nullptr, 0, 0},
                                  {"Q02"_def, "TIP_CEL"_def, nullptr, 0, 0},
                                  {nullptr, nullptr, nullptr, 0, 0}};

// The library's load steps that must keep their order: the user's visual style is applied
// (and its message window made) between the two table registrations. No TLS library is
// looked for: HTTPS goes through the system's, which Qt Network finds itself.
const struct SheetFormatRegistrations {
  SheetFormatRegistrations() {
    RegisterDbInfo(QStringLiteral("Def031.dbf"), QStringLiteral("*DATABASEDIR\\Def031.dbf"), Def031FieldInfo,
                   Def031TagInfo);
    StartStyleUnit();
    RegisterDbInfo(QStringLiteral("def048.dbf"), QStringLiteral("*DATABASEDIR\\def048.dbf"), Def048FieldInfo,
                   Def048TagInfo);
  }
  ~SheetFormatRegistrations() { StopStyleUnit(); }
  SheetFormatRegistrations(const SheetFormatRegistrations&) = delete;
  SheetFormatRegistrations& operator=(const SheetFormatRegistrations&) = delete;
} g_registrations;

}  // namespace
