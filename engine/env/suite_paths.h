// The suite's folders and settings files as the engine uses them, computed anew from the
// current user's registry values with fall-backs to the local common folder.
#pragma once

#include <QString>

namespace engine {

// Native paths; folders end with one separator. Empty until the first LoadSuitePaths.
struct TSuitePaths {
  QString CommonDir;     // the common data folder
  QString DataBaseDir;   // the database folder (no separator added)
  QString LibraryDir;    // the symbol-library folder
  QString LibMacroDir;   // LibraryDir + "LibMacro/"
  QString MainIniFile;   // the main settings file (DALVORO.INI, found ignoring case)
  QString SetupIniFile;  // the drawing-variable sections: Def/Setup.ini or Def/Config.ini
};

const TSuitePaths& SuitePaths();

// Recomputes every path and reads the engine settings again.
void LoadSuitePaths();

// "Software\Norvane\R12.2\CAD Products\Exc".
QString CompareSettingsKey();
// `folder` + "/Tmp.exc".
QString ComparisonTempFile(const QString& folder);

}  // namespace engine
