// The sheet library import: Def037's groups and sheets written as macro groups and macros.
#include "components/macros/sheet_library_import.h"

#include "common/files/path_routines.h"
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/macro_database.h"
#include "tables/project/archive_tables.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_info.h"
#include "tables/project/db_open.h"
#include "tables/project/db_tokens.h"

#include <QFile>

namespace qn::macrolib {

// CID_RIF identifies a record, CID_PAR names the group it belongs to, and TIP_REC tells groups (1)
// from sheets (0). The entry with a null name closes the list.
const FIELD4INFO Def037FieldInfo[] = {
    {"UTF8"_def, 'N', 1, 0, 0},     {"CID_RIF"_def, 'C', 40, 0, 0}, {"CID_PAR"_def, 'C', 40, 0, 0},
    {"TIP_REC"_def, 'N', 2, 0, 0},  {"TIT_FOG"_def, 'C', 64, 0, 0}, {"TIT_FO1"_def, 'C', 64, 0, 0},
    {"TIT_FO2"_def, 'C', 64, 0, 0}, {"TIT_FO3"_def, 'C', 64, 0, 0}, {"TIP_FOG"_def, 'C', 1, 0, 0},
    {"FLG_FOG"_def, 'N', 3, 0, 0},  {"DAT_MOD"_def, 'D', 8, 0, 0},  {nullptr, 0, 0, 0, 0}};

// The import walks the groups along TAG01 and finds the sheets of a group through TAG02. The
// filter keeps deleted records out of the tags, so the import does not meet them.
const TAG4INFO Def037TagInfo[] = {{"TAG01"_def, "CID_RIF"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {"TAG02"_def, "CID_PAR"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {"TAG03"_def, "TIT_FOG"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {"TAG04"_def, "TIT_FO1+TIT_FO2"_def, ".NOT. DELETED()"_def, 0, 0},
                                  {nullptr, nullptr, nullptr, 0, 0}};

namespace {

// Registers the table during static initialisation. The object must stay below the two arrays:
// within a file, objects are initialised in the order of their definition.
const struct Def037Registration {
  Def037Registration() {
    RegisterDbInfo(QStringLiteral("Def037.dbf"), QStringLiteral("*DATABASEDIR\\Def037.dbf"), Def037FieldInfo,
                   Def037TagInfo);
  }
} g_registration;

// Seek keys are padded with blanks to these widths; 40 is the width of CID_RIF and CID_PAR above.
constexpr int kSheetIdWidth = 40;
constexpr int kMacroIdWidth = 32;
constexpr int kGroupRecord = 1;
constexpr int kSheetRecord = 0;

bool OpenDef037File(DBDATA& handle, void*& companion, const QString& folderWithSlash, int flags) {
  return OpenTableChecked(handle, companion, Def037FieldInfo, Def037TagInfo, folderWithSlash + "Def037.dbf",
                          folderWithSlash + "Def037.cdx", flags);
}

// The group a sheet is imported into, and the count of member numbers it has used.
struct TImportGroup {
  QString ID;
  QString Name;
  QString Category;
  QString SubCategory;
  int Counter = 0;
};

// One sheet row of Def037 (current on `sheets`) as a single macro and a member of `group`.
void ImportSheetAsMacro(DBDATA sheets, DBDATA db039, DBDATA db040, TImportGroup& group) {
  const QString drawing =
      AddSlash(Paths().LibShtDir) + DbfGetStr(sheets, QStringLiteral("CID_RIF")).trimmed() + QStringLiteral(".dwg");
  // Tested before a number is drawn, so a sheet without a drawing leaves no gap in the member
  // numbers.
  if (!QFile::exists(drawing)) return;
  QString base = group.Name;
  // The name becomes part of a file name, where these characters would read as folders or an
  // extension: group "A/B.1" gives "A-B-1", and its first sheet "A-B-1-1".
  for (QChar c : {QChar('\\'), QChar('/'), QChar('.')}) base.replace(c, QChar('-'));
  QString name;
  // The counter runs on through the whole group and passes over numbers whose file exists. After
  // member 2, with a file for 3 already there, the sheet becomes member 4, and IND_VAR below gets
  // the same 4.
  do name = QStringLiteral("%1-%2").arg(base, QString::number(++group.Counter));
  while (QFile::exists(partkit::MacroVariantPath(name)));
  // QFile::copy never overwrites: a target that appeared meanwhile makes the copy fail.
  if (!QFile::copy(drawing, partkit::MacroVariantPath(name))) return;

  // This identifier ties the rows together: it is CID_MAC of the macro and of its variant, and
  // CID_SUB of the member row under the group.
  const QString id = NewGuidHex();
  DbfAppendBlank(db039);
  DbfSetStr(db039, QStringLiteral("NOM_MAC"), name);
  DbfSetStr(db039, QStringLiteral("CID_MAC"), id);
  DbfSetInt(db039, QStringLiteral("TIP_MAC"), 0);
  DbfSetStr(db039, QStringLiteral("NOM_CAT"), group.Category);
  DbfSetStr(db039, QStringLiteral("SUB_CAT"), group.SubCategory);
  DbfSetDouble(db039, QStringLiteral("POS_HOR"), 0);
  DbfSetDouble(db039, QStringLiteral("POS_VER"), 0);
  DbfSetInt(db039, QStringLiteral("POS_ABS"), 1);
  DbfSetInt(db039, QStringLiteral("NEW_PAG"), 1);
  for (const char* title : {"TIT_FOG", "TIT_FO1", "TIT_FO2", "TIT_FO3"})
    DbfSetStr(db039, QLatin1String(title), DbfGetStr(sheets, QLatin1String(title)));
  d4append(db039);

  DbfAppendBlank(db040);
  DbfSetStr(db040, QStringLiteral("NOM_MAC"), name);
  DbfSetStr(db040, QStringLiteral("CID_MAC"), id);
  DbfSetInt(db040, QStringLiteral("TIP_REC"), mdtVariant);
  DbfSetStr(db040, QStringLiteral("NOM_VAR"), name);
  DbfSetInt(db040, QStringLiteral("IND_VAR"), 1);
  d4append(db040);

  // The member row belongs to the group, so NOM_MAC and CID_MAC are the group's here, and the new
  // macro appears as the sub-macro.
  DbfAppendBlank(db040);
  DbfSetStr(db040, QStringLiteral("NOM_MAC"), group.Name);
  DbfSetStr(db040, QStringLiteral("CID_MAC"), group.ID);
  DbfSetInt(db040, QStringLiteral("TIP_REC"), mdtGroupMember);
  DbfSetStr(db040, QStringLiteral("NOM_VAR"), name);
  DbfSetInt(db040, QStringLiteral("IND_VAR"), group.Counter);
  DbfSetStr(db040, QStringLiteral("CID_SUB"), id);
  DbfSetStr(db040, QStringLiteral("NOM_SUB"), name);
  DbfSetInt(db040, QStringLiteral("NUM_SUB"), 1);
  d4append(db040);
}

// The group row current on `sheets` with its sheets, unless Def039 already holds it.
void ImportGroup(DBDATA sheets, DBDATA byParent, DBDATA db039, DBDATA db040) {
  TImportGroup group;
  group.ID = DbfGetStr(sheets, QStringLiteral("CID_RIF")).trimmed();
  DbfSelectTag(db039, QStringLiteral("TAG03"));
  // A group found here is skipped with all its sheets, including those added to Def037 since the
  // earlier import.
  if (DbfSeek(db039, PadRight(group.ID, kMacroIdWidth)) == 0) return;
  group.Name = partkit::MakeUniqueMacroName(db039, DbfGetStr(sheets, QStringLiteral("TIT_FOG")).trimmed());
  group.Category = DbfGetStr(sheets, QStringLiteral("TIT_FO1")).trimmed();
  group.SubCategory = DbfGetStr(sheets, QStringLiteral("TIT_FO2")).trimmed();
  // The group row is written before its sheets are looked at, so a group whose drawings are all
  // missing still becomes a group, without members.
  DbfAppendBlank(db039);
  DbfSetStr(db039, QStringLiteral("NOM_MAC"), group.Name);
  DbfSetStr(db039, QStringLiteral("CID_MAC"), group.ID);
  DbfSetInt(db039, QStringLiteral("TIP_MAC"), 1);
  DbfSetStr(db039, QStringLiteral("NOM_CAT"), group.Category);
  DbfSetStr(db039, QStringLiteral("SUB_CAT"), group.SubCategory);
  d4append(db039);

  const QString parentKey = PadRight(DbfGetStr(sheets, QStringLiteral("CID_RIF")), kSheetIdWidth);
  // Moves only `byParent`; the walk over the groups in ImportSheetLibrary depends on `sheets`
  // staying where it is. A group record filed under this group is passed over here, and that walk
  // reaches it by itself.
  for (int rc = DbfSeek(byParent, parentKey); rc == 0; rc = DbfSeekNext(byParent, parentKey))
    if (DbfGetInt(byParent, QStringLiteral("TIP_REC")) == kSheetRecord) ImportSheetAsMacro(byParent, db039, db040, group);
}

}  // namespace

bool OpenDef037In(DBDATA& Handle, void*& Companion, const QString& Folder, int Flags) {
  return OpenDef037File(Handle, Companion, AddSlash(Folder), Flags);
}
bool OpenDef037(DBDATA& Handle, void*& Companion, int Flags) {
  return OpenDef037File(Handle, Companion, DbFolderFile(Paths().DatabaseDir, QString()), Flags);
}

TSheetImportResult ImportSheetLibrary() {
  TSheetImportResult result;
  DBDATA sheets = nullptr, db039 = nullptr, db040 = nullptr, byParent = nullptr;
  void *ix037 = nullptr, *ix039 = nullptr, *ix040 = nullptr;
  // The chain stops at the first table that does not open, and FailedTable names that one. A
  // failed clone counts as a failure of Def037.
  if (!OpenDef037(sheets, ix037, 0)) result.FailedTable = QStringLiteral("Def037.dbf");
  else if (!OpenDef039(db039, ix039)) result.FailedTable = QStringLiteral("Def039.dbf");
  else if (!OpenDef040(db040, ix040, 0)) result.FailedTable = QStringLiteral("Def040.dbf");
  else if (!(byParent = d4openClone(sheets))) result.FailedTable = QStringLiteral("Def037.dbf");
  if (result.FailedTable.isEmpty()) {
    try {
      // Two handles on the same table, since the walk over the groups and the search for their
      // sheets each need their own tag and current record.
      DbfSelectTag(sheets, QStringLiteral("TAG01"));
      DbfSelectTag(byParent, QStringLiteral("TAG02"));
      for (int rc = d4top(sheets); rc == 0 && !d4eof(sheets); rc = d4skip(sheets, 1))
        if (DbfGetInt(sheets, QStringLiteral("TIP_REC")) == kGroupRecord) ImportGroup(sheets, byParent, db039, db040);
      DbfFlushUnlock(db039);
      DbfFlushUnlock(db040);
      // Set only after both tables are flushed. An error before that leaves Ran false with
      // FailedTable empty, which SheetLibraryImportMessage reports as an interrupted import.
      result.Ran = true;
    } catch (...) {
      // An error of the table layer ends the run; what was appended stays, and the tables
      // are closed below either way.
    }
  }
  // Reached on every path, also after a failed open, when the handles of the tables not yet tried
  // are still null. The clone goes before the table it was made from.
  if (byParent) d4close(&byParent);
  DbfClose(db040, ix040);
  DbfClose(db039, ix039);
  DbfClose(sheets, ix037);
  return result;
}

QString SheetLibraryImportMessage(const TSheetImportResult& AResult) {
  if (AResult.Ran) return QStringLiteral("Importazione della Libreria Fogli completata.");
  if (AResult.FailedTable.isEmpty()) return QStringLiteral("Importazione della Libreria Fogli interrotta.");
  return QStringLiteral("Importazione della Libreria Fogli non eseguita: impossibile aprire la tabella \"%1\".")
      .arg(AResult.FailedTable);
}

}  // namespace qn::macrolib
