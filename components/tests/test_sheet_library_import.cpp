// The sheet library's take-over into the macro library: a Def037 fixture of groups and
// sheets imported twice, the variant drawings copied under numbered names, the rows read
// back by python3-dbfread, and the import that cannot open its tables.
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "components/macros/sheet_library_import.h"
#include "components_test_helpers.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_info.h"
#include "tables/project/db_open.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qn::macrolib;

namespace {

struct TFolders {
  QString Database, Sheets, Macros;
};

// Makes the three folders and puts them into the program's path table, leaving its other paths as
// they were. It has to run before WriteDef037 and ImportSheetLibrary, which are given no folder
// and find theirs through that table.
TFolders FreshLibrary(const char* name) {
  const QString dir = qntest::freshDir(name);
  TFolders folders{dir + "/db", dir + "/LibSht", dir + "/LibMacro"};
  for (const QString& folder : {folders.Database, folders.Sheets, folders.Macros}) QDir().mkpath(folder);
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = folders.Database;
  paths.LibShtDir = folders.Sheets;
  paths.LibMacroDir = folders.Macros;
  qn::SetPaths(paths);
  return folders;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// One Def037 record. Type 1 is a group and 0 a sheet, whose Parent is the ID of its group. For a
// group the first three titles serve as name, category and subcategory; for a sheet all four are
// plain titles.
struct TSheetRow {
  const char* ID;
  const char* Parent;
  int Type;
  const char* Titles[4];
};

void WriteDef037(const std::vector<TSheetRow>& rows) {
  DBDATA table = nullptr;
  void* companion = nullptr;
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(OpenDef037(table, companion, 0));
  for (const TSheetRow& row : rows) {
    qn::DbfAppendBlank(table);
    qn::DbfSetInt(table, "UTF8", 1);
    qn::DbfSetStr(table, "CID_RIF", row.ID);
    qn::DbfSetStr(table, "CID_PAR", row.Parent);
    qn::DbfSetInt(table, "TIP_REC", row.Type);
    int i = 0;
    // Field names and Titles advance together, so the order of this list decides which title goes
    // where.
    for (const char* field : {"TIT_FOG", "TIT_FO1", "TIT_FO2", "TIT_FO3"})
      qn::DbfSetStr(table, field, QString::fromUtf8(row.Titles[i++]));
    // The record is appended only after its fields are filled.
    d4append(table);
  }
  // Closed here so that the import opens the table itself, with the rows already in it.
  qn::DbfClose(table, companion);
}

// Every live row of a table, one line each, its chosen fields joined by '|'.
QString LiveRows(const QString& file, const QString& fields) {
  // A numeric field left blank comes out as "None", a blank text as nothing. The expected lines
  // below depend on that difference.
  return parttest::Python(
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding='utf-8')\n"
      "for r in t:\n"
      "  print('|'.join(str(r[f]).strip() for f in sys.argv[2].split(',')))\n",
      {file, fields});
}

}  // namespace

TEST(SheetLibraryImport, GroupsBecomeMacroGroupsOnceWithNumberedVariants) {
  const TFolders folders = FreshLibrary("sheet_import");
  // "A/B.C" has characters that are replaced by "-" in file names but kept in the tables. S2 has
  // no drawing, and S6 names a group G9 that does not exist, so its drawing must not be taken
  // over.
  WriteDef037({{"G1", "", 1, {"A/B.C", "Quadri", "Potenza", ""}},
               {"S1", "G1", 0, {"Fronte", "Uno", "Due", "Tre"}},
               {"S2", "G1", 0, {"Manca", "", "", ""}},
               {"S3", "G1", 0, {"Retro", "", "", "Nota"}},
               {"S4", "G1", 0, {"Rotto", "", "", ""}},
               {"S5", "G1", 0, {"Ultimo", "", "", ""}},
               {"G2", "", 1, {"Vuoto", "Varie", "", ""}},
               {"S6", "G9", 0, {"Orfano", "", "", ""}}});
  // Each drawing holds its own ID as content, which later tells which sheet a numbered copy came
  // from.
  for (const char* sheet : {"S1", "S3", "S5", "S6"}) WriteFile(folders.Sheets + "/" + sheet + ".dwg", sheet);
  // A drawing that cannot be copied (a folder of that name) uses a number all the same.
  QDir().mkpath(folders.Sheets + "/S4.dwg");
  // A variant file already in the macro library keeps its number from being used.
  WriteFile(folders.Macros + "/A-B-C-2.dwg", "kept");

  TSheetImportResult first = ImportSheetLibrary();
  EXPECT_TRUE(first.Ran);
  EXPECT_EQ(SheetLibraryImportMessage(first), "Importazione della Libreria Fogli completata.");
  // The second run has to succeed and add nothing. The files and row counts below are read after
  // both runs, so a group taken over twice would show there.
  TSheetImportResult second = ImportSheetLibrary();
  EXPECT_TRUE(second.Ran);

  // S1 takes 1, the missing S2 none, S3 skips the existing 2, S4's failed copy uses 4.
  QStringList files = QDir(folders.Macros).entryList({"*.dwg"}, QDir::Files, QDir::Name);
  EXPECT_EQ(files, QStringList({"A-B-C-1.dwg", "A-B-C-2.dwg", "A-B-C-3.dwg", "A-B-C-5.dwg"}));
  QFile copy(folders.Macros + "/A-B-C-3.dwg");
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "S3");

  const QString headers =
      LiveRows(folders.Database + "/Def039.dbf",
               "NOM_MAC,CID_MAC,TIP_MAC,NOM_CAT,SUB_CAT,POS_HOR,POS_VER,POS_ABS,NEW_PAG,TIT_FOG,TIT_FO1,TIT_FO2,TIT_FO3");
  QStringList lines = headers.split('\n');
  // Two group rows and three variant rows. The group G2 has no sheets and is stored all the same.
  ASSERT_EQ(lines.size(), 5) << headers.toStdString();
  EXPECT_EQ(lines[0], "A/B.C|G1|1|Quadri|Potenza|None|None|None|None||||");
  EXPECT_TRUE(lines[1].startsWith("A-B-C-1|")) << lines[1].toStdString();
  // A variant takes category and subcategory from its group and the four titles from its sheet.
  EXPECT_TRUE(lines[1].endsWith("|0|Quadri|Potenza|0.0|0.0|1|1|Fronte|Uno|Due|Tre")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].endsWith("|0|Quadri|Potenza|0.0|0.0|1|1|Retro|||Nota")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].startsWith("A-B-C-5|")) << lines[3].toStdString();
  EXPECT_EQ(lines[4], "Vuoto|G2|1|Varie||None|None|None|None||||");
  // Groups keep their Def037 ID, while a variant gets a new one of 32 characters. It is read here
  // because the Def040 rows must refer to it.
  const QString firstId = lines[1].section('|', 1, 1);
  EXPECT_EQ(firstId.size(), 32);

  const QString items = LiveRows(folders.Database + "/Def040.dbf", "NOM_MAC,CID_MAC,TIP_REC,NOM_VAR,IND_VAR,CID_SUB,NOM_SUB,NUM_SUB");
  lines = items.split('\n');
  // Two rows for each of the three variants: its own with TIP_REC 0, then the group's with TIP_REC
  // 2, which points to it through CID_SUB. The group's rows are therefore at 1, 3 and 5, and their
  // IND_VAR is the number in the file name, with the gaps: 1, 3, 5.
  ASSERT_EQ(lines.size(), 6) << items.toStdString();
  EXPECT_EQ(lines[0], QString("A-B-C-1|%1|0|A-B-C-1|1|||None").arg(firstId));
  EXPECT_EQ(lines[1], QString("A/B.C|G1|2|A-B-C-1|1|%1|A-B-C-1|1").arg(firstId));
  EXPECT_TRUE(lines[3].startsWith("A/B.C|G1|2|A-B-C-3|3|")) << lines[3].toStdString();
  EXPECT_TRUE(lines[5].startsWith("A/B.C|G1|2|A-B-C-5|5|")) << lines[5].toStdString();
}

TEST(SheetLibraryImport, ATableThatDoesNotOpenIsNamedAndNothingIsWritten) {
  const TFolders folders = FreshLibrary("sheet_import_fail");
  WriteDef037({{"G1", "", 1, {"Gruppo", "", "", ""}}});
  // A Def040 cut short does not open.
  WriteFile(folders.Database + "/Def040.dbf", "not a table");
  win::ScriptedMessagePresenter boxes;  // the table layer's own report, if any, stays offscreen
  const TSheetImportResult result = ImportSheetLibrary();
  EXPECT_FALSE(result.Ran);
  EXPECT_EQ(result.FailedTable, "Def040.dbf");
  EXPECT_EQ(SheetLibraryImportMessage(result),
            "Importazione della Libreria Fogli non eseguita: impossibile aprire la tabella \"Def040.dbf\".");
  // G1 was ready to be taken over, but no row of it may stand in Def039 when Def040 cannot be
  // opened.
  EXPECT_EQ(LiveRows(folders.Database + "/Def039.dbf", "NOM_MAC"), "");
}

TEST(SheetLibraryImport, AGroupNameIsTakenAsItStandsInItsVariantFiles) {
  const TFolders folders = FreshLibrary("sheet_import_percent");
  // "%1" is also the place marker of QString::arg. The name must pass through untouched, so that
  // number 1 gives "Q%1-1" and is not put inside the name.
  WriteDef037({{"G1", "", 1, {"Q%1", "", "", ""}}, {"S1", "G1", 0, {"Fronte", "", "", ""}}});
  WriteFile(folders.Sheets + "/S1.dwg", "S1");
  EXPECT_TRUE(ImportSheetLibrary().Ran);
  EXPECT_EQ(QDir(folders.Macros).entryList({"*.dwg"}, QDir::Files), QStringList({"Q%1-1.dwg"}));
}

TEST(SheetLibraryImport, Def037IsRegisteredWithItsStoredPath) {
  qn::TDbInfo* info = qn::FindDbInfo("Def037.dbf");
  ASSERT_NE(info, nullptr);
  // The registered path keeps its folder marker and backslash; it is not the expanded path of the
  // current database folder.
  EXPECT_EQ(info->DataFileName, "*DATABASEDIR\\Def037.dbf");
  EXPECT_EQ(info->FieldInfo, Def037FieldInfo);
}
