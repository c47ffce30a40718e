#include "common/paths/path_macros.h"
#include "common/paths/path_table.h"
#include "platform/win/file_names.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qn;

namespace {

// The table the start-up would build for a common folder and a database root.
TPathTable tableFor(const QString& common, const QString& databaseRoot, bool newLibrary,
                    bool databaseLib) {
  TPathTable t;
  t.ModulesDir = "/opt/norvane/R12/Bin";
  t.LocalCommonDir = "/var/lib/norvane/Common";
  t.CommonDir = common;
  t.DatabaseRoot = databaseRoot;
  t.WorkingDir = "/home/progettista/Lavori";
  t.DeriveInstallFolders();
  t.DeriveLibraryRoot(newLibrary);
  t.DeriveLibraryFolders(newLibrary, databaseLib);
  t.DeriveIniFiles(false);
  return t;
}

// Installs a table for one test and empties it again after.
class PathsScope {
 public:
  explicit PathsScope(const TPathTable& t) { SetPaths(t); }
  ~PathsScope() { SetPaths(TPathTable()); }
};

}  // namespace

TEST(PathTable, EmptyUntilTheStartUpFillsIt) {
  EXPECT_TRUE(Paths().CommonDir.isEmpty());
  EXPECT_TRUE(Paths().DatabaseDir.isEmpty());
  EXPECT_FALSE(Paths().DatabaseOnServer);
}

TEST(PathTable, FoldersFollowFromTheCommonFolder) {
  const TPathTable t = tableFor("/srv/Common", "/srv/Common", true, false);
  EXPECT_EQ(t.InstallDir, "/opt/norvane/R12");
  EXPECT_EQ(t.SharedDir, "/opt/norvane/R12/Shared");
  EXPECT_EQ(t.HelpDir, "/opt/norvane/R12/Help");
  EXPECT_EQ(t.LibraryDir, "/srv/Common/Library");
  EXPECT_EQ(t.DatabaseDir, "/srv/Common/Database");
  EXPECT_EQ(t.DefDir, "/srv/Common/Def");
  EXPECT_EQ(t.Lib0Dir, "/srv/Common/Library/Lib0");
  EXPECT_EQ(t.LibShtDir, "/srv/Common/Library/LibSht");
  EXPECT_EQ(t.LibMainDir, "/srv/Common/Library/Lib");
  EXPECT_EQ(t.Lib5Dir, "/srv/Common/Library/Lib5");
  EXPECT_EQ(t.LibDir, "/srv/Common/Library/Lib");
  EXPECT_EQ(t.SetupIniName, "Setup.ini");
  EXPECT_EQ(t.MainIniFile, "/srv/Common/Dalvoro.ini");
  EXPECT_EQ(t.ReportIniFiles[0], "/srv/Common/Report01.ini");
  EXPECT_EQ(t.ReportIniFiles[6], "/srv/Common/RUZUdidav.ini");
  EXPECT_EQ(t.CadIniFile, "/var/lib/norvane/Common/cad.ini");

  TPathTable local = t;
  local.DeriveIniFiles(true);
  EXPECT_EQ(local.MainIniFile, "/var/lib/norvane/Common/Dalvoro.ini");
}

TEST(PathTable, LibraryLayoutDecidesLibDir) {
  // New layout and a common folder whose library tables live in its database.
  const TPathTable dbLib = tableFor("/srv/Common", "/srv/Data", true, true);
  EXPECT_EQ(dbLib.LibDir, dbLib.DatabaseDir);
  EXPECT_EQ(dbLib.LibDir, "/srv/Data/Database");
  // Old layout: the library folder is the common folder itself.
  const TPathTable old = tableFor("/srv/Common", "/srv/Common", false, true);
  EXPECT_EQ(old.LibraryDir, old.CommonDir);
  EXPECT_EQ(old.LibDir, "/srv/Common/Lib");
  EXPECT_EQ(old.SetupIniName, "Config.ini");
  // Lib0, Lib6, Lib7 stay below CommonDir/Library in both layouts.
  EXPECT_EQ(old.Lib6Dir, "/srv/Common/Library/Lib6");
}

TEST(PathTable, ServerDatabaseGetsDatabaseAfterItsPrefix) {
  TPathTable t = tableFor("/srv/Common", "<FD|*SQLITE*|/srv/Common/QNR2026.sqlite>", true, false);
  t.DatabaseOnServer = true;
  EXPECT_EQ(t.DatabaseDir, "<FD|*SQLITE*|/srv/Common/QNR2026.sqlite>/Database");
  PathsScope scope(t);
  EXPECT_EQ(ExpandDbPathMacros("*DATABASEDIR\\d_070.dbf"),
            "<FD|*SQLITE*|/srv/Common/QNR2026.sqlite>/Database\\d_070.dbf");
}

TEST(PathMacros, ReplacedIgnoringCaseAtTheFirstOccurrenceOnly) {
  PathsScope scope(tableFor("/srv/Common", "/srv/Common", true, false));
  const struct { const char* text; const char* expanded; } settings[] = {
      {"$COMMONDIR$\\Listini", "/srv/Common\\Listini"},
      {"$commondir$\\a;$commondir$\\b", "/srv/Common\\a;$commondir$\\b"},
      {"$InstallDir$/x", "/var/lib/norvane/Common/x"},
      {"$WORKINGDIR$\\p.dwg", "/home/progettista/Lavori\\p.dwg"},
      {"$INSTALLDIR$|$COMMONDIR$|$WORKINGDIR$",
       "/var/lib/norvane/Common|/srv/Common|/home/progettista/Lavori"},
      {"no macro", "no macro"},
      {"", ""},
  };
  for (const auto& c : settings) EXPECT_EQ(ExpandPathMacros(c.text), QString(c.expanded)) << c.text;

  const struct { const char* path; const char* expanded; } tables[] = {
      {"*DATABASEDIR\\d_070.dbf", "/srv/Common/Database\\d_070.dbf"},
      {"*databasedir\\d_070.dbf", "/srv/Common/Database\\d_070.dbf"},
      {"*LibDir\\Lib001.ita", "/srv/Common/Library/Lib\\Lib001.ita"},
      {"*DEFDIR\\def.dbf", "/srv/Common/Def\\def.dbf"},
      {"*COMMONDIR\\x;*COMMONDIR\\y", "/srv/Common\\x;*COMMONDIR\\y"},
      {"", ""},
  };
  for (const auto& c : tables) EXPECT_EQ(ExpandDbPathMacros(c.path), QString(c.expanded)) << c.path;
}

TEST(PathMacros, ExpansionFollowsTheCurrentTable) {
  PathsScope scope(tableFor("/a", "/a", true, false));
  EXPECT_EQ(ExpandDbPathMacros("*DATABASEDIR\\d_052.dbf"), "/a/Database\\d_052.dbf");
  SetPaths(tableFor("/b", "/b", true, false));  // paths derived again
  EXPECT_EQ(ExpandDbPathMacros("*DATABASEDIR\\d_052.dbf"), "/b/Database\\d_052.dbf");
}

TEST(PathMacros, StoredWindowsPathIsFoundIgnoringCase) {
  const QString common = qntest::freshDir("Common");
  PathsScope scope(tableFor(common, common, true, false));
  QDir().mkpath(common + "/Database");
  QFile table(common + "/Database/D_020.DBF");
  ASSERT_TRUE(table.open(QIODevice::WriteOnly));
  table.close();

  // A stored path with "\" after the macro, and one written on Windows with both separators.
  EXPECT_EQ(win::resolveExistingPath(ExpandDbPathMacros("*DATABASEDIR\\d_020.dbf")), table.fileName());
  EXPECT_EQ(win::resolveExistingPath(ExpandDbPathMacros("*databasedir/d_020.DBF")), table.fileName());
  EXPECT_EQ(win::nativePath("C:\\Dati\\Progetto\\d_020.dbf"), "/Dati/Progetto/d_020.dbf");
  EXPECT_EQ(win::nativePath("C:/Dati\\Progetto/d_020.dbf"), "/Dati/Progetto/d_020.dbf");
}
