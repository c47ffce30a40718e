// The module-wide path table and the rules that derive its entries from one another.
#include "common/paths/path_table.h"

#include "common/files/path_routines.h"

namespace qn {
namespace {
TPathTable g_paths;  // the module's copy; written only by the start-up
}

void TPathTable::DeriveInstallFolders() {
  InstallDir = ParentPath(ModulesDir);
  SharedDir = InstallDir + QStringLiteral("/Shared");
  HelpDir = InstallDir + QStringLiteral("/Help");
}

void TPathTable::DeriveLibraryRoot(bool newLibrary) {
  LibraryDir = newLibrary ? CommonDir + QStringLiteral("/Library") : CommonDir;
  SetupIniName = newLibrary ? QStringLiteral("Setup.ini") : QStringLiteral("Config.ini");
}

void TPathTable::DeriveLibraryFolders(bool newLibrary, bool databaseLibFolder) {
  DatabaseDir = AddSlash(DatabaseRoot) + QStringLiteral("Database");
  DefDir = AddSlash(CommonDir) + QStringLiteral("Def");
  const QString library = CommonDir + QStringLiteral("/Library");
  Lib0Dir = library + QStringLiteral("/Lib0");
  Lib6Dir = library + QStringLiteral("/Lib6");
  Lib7Dir = library + QStringLiteral("/Lib7");
  LibShtDir = library + QStringLiteral("/LibSht");
  LibMacroDir = library + QStringLiteral("/LibMacro");
  LibMainDir = LibraryDir + QStringLiteral("/Lib");
  Lib1Dir = LibraryDir + QStringLiteral("/Lib1");
  Lib2Dir = LibraryDir + QStringLiteral("/Lib2");
  Lib3Dir = LibraryDir + QStringLiteral("/Lib3");
  Lib4Dir = LibraryDir + QStringLiteral("/Lib4");
  Lib5Dir = LibraryDir + QStringLiteral("/Lib5");
  LibDir = newLibrary && databaseLibFolder ? DatabaseDir : LibraryDir + QStringLiteral("/Lib");
}

void TPathTable::DeriveIniFiles(bool localSettings) {
  const QString settings = localSettings ? LocalCommonDir : CommonDir;
  MainIniFile = settings + QStringLiteral("/Dalvoro.ini");
  static const char* const reports[7] = {"Report01.ini", "Report02.ini", "Report03.ini",
                                         "Report04.ini", "Report05.ini", "Report06.ini",
                                         "RUZUdidav.ini"};
  for (int i = 0; i < 7; ++i) ReportIniFiles[i] = settings + QLatin1Char('/') + QLatin1String(reports[i]);
  CadIniFile = LocalCommonDir + QStringLiteral("/cad.ini");
}

const TPathTable& Paths() { return g_paths; }

void SetPaths(const TPathTable& table) { g_paths = table; }

}  // namespace qn
