// The engine's suite folders.
#include "engine/env/suite_paths.h"

#include "common/files/path_routines.h"
#include "engine/env/engine_settings.h"
#include "engine/util/settings_access.h"
#include "platform/win/file_names.h"

namespace engine {
namespace {

// Works out the suite's folders and settings-file paths and keeps them in one process-wide record
// that SuitePaths hands out by reference. LoadSuitePaths takes three folders from the registry,
// fills the gaps from the engine settings' local common folder and builds the other paths on them.
// Its order matters: the main settings file is published first, then the engine settings are read
// again, and only then is the set-up file chosen, because that choice depends on a setting.
TSuitePaths g_paths;
constexpr qsizetype kMaxPathValue = 258;  // a value in 260 characters, as the registry gives it

// A folder with one trailing separator; an empty one stays empty (it names no folder yet).
QString WithSlash(const QString& folder) { return folder.isEmpty() ? folder : qn::AddSlash(folder); }

// A stored folder as a native path, found ignoring case; empty when over-long.
QString FolderValue(const win::TRegistry* key, const QString& name) {
  const QString value = ReadRegString(key, name, QString());
  // An over-long value counts as missing instead of being cut, so the caller's fall-back applies:
  // 258 characters pass, 259 give an empty text.
  if (value.isEmpty() || value.size() > kMaxPathValue) return QString();
  return qn::DelSlash(win::resolveExistingPath(value));
}

}  // namespace

const TSuitePaths& SuitePaths() { return g_paths; }

void LoadSuitePaths() {
  TSuitePaths p;
  if (auto key = OpenSettingsKey(QStringLiteral("\\All Products"), false)) {
    p.CommonDir = FolderValue(key.get(), QStringLiteral("CommonDir"));
    p.DataBaseDir = FolderValue(key.get(), QStringLiteral("DataBaseDir"));
    p.LibraryDir = FolderValue(key.get(), QStringLiteral("LibraryDir"));
  }
  const TQnEngineSettings& settings = EngineSettings();
  const QString localCommon = qn::DelSlash(settings.LocalCommonDir);
  if (p.CommonDir.isEmpty()) p.CommonDir = localCommon;
  if (p.DataBaseDir.isEmpty()) p.DataBaseDir = localCommon;
  // Without the second test an empty common folder would turn into "/Library", a folder at the
  // root.
  if (p.LibraryDir.isEmpty() && !localCommon.isEmpty())
    p.LibraryDir = win::resolveExistingPath(localCommon + QStringLiteral("/Library"));
  p.CommonDir = WithSlash(p.CommonDir);
  p.LibraryDir = WithSlash(p.LibraryDir);
  if (!p.LibraryDir.isEmpty()) p.LibMacroDir = win::resolveExistingPath(p.LibraryDir + QStringLiteral("LibMacro")) + QLatin1Char('/');
  const QString iniFolder = settings.LocalSettings ? WithSlash(localCommon) : p.CommonDir;
  if (!iniFolder.isEmpty()) p.MainIniFile = win::resolveExistingPath(iniFolder + QStringLiteral("DALVORO.INI"));
  // Only this member changes before the settings are read, so whoever asks SuitePaths() during
  // that reading gets the new settings file but the earlier folders.
  g_paths.MainIniFile = p.MainIniFile;
  ReadEngineSettings(EngineSettings());
  if (!p.CommonDir.isEmpty())
    p.SetupIniFile = win::resolveExistingPath(p.CommonDir + (EngineSettings().NewLibrary ? QStringLiteral("Def/Setup.ini")
                                                                                         : QStringLiteral("Def/Config.ini")));
  g_paths = p;
}

QString CompareSettingsKey() { return SettingsRoot() + QStringLiteral("\\CAD Products\\Exc"); }

QString ComparisonTempFile(const QString& folder) { return qn::DelSlash(folder) + QStringLiteral("/Tmp.exc"); }

}  // namespace engine
