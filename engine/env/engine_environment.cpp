// The engine's environment set-up.
#include "engine/env/engine_environment.h"

#include "common/cad/drag_ini.h"
#include "common/files/path_routines.h"
#include "common/paths/install_root.h"
#include "common/startup/language_module.h"
#include "engine/env/engine_settings.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "platform/win/file_names.h"
#include "platform/win/library_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace engine {
namespace {

bool g_languageTried = false;

using TQnCadCounterInc = void (*)(const char16_t* name);

// The folder holding `folder` (with its trailing separator), empty for a root.
QString ParentFolder(const QString& folder) {
  const QString parent = qn::ParentPath(qn::DelSlash(folder));
  return parent.isEmpty() ? parent : qn::AddSlash(parent);
}

QString ReadLocalCommonDir() {
  const QString key = SettingsRoot();
  QString value;
  if (auto machine = OpenSettingsKey(key, true)) value = ReadRegString(machine.get(), QStringLiteral("LocalCommonDir"), QString());
  if (value.isEmpty())
    if (auto machine32 = OpenSettingsKey(key, true, true))
      value = ReadRegString(machine32.get(), QStringLiteral("LocalCommonDir"), QString());
  return value.isEmpty() ? value : qn::DelSlash(win::resolveExistingPath(value));
}

}  // namespace

void InitEngineEnvironment() {
  TQnEngineSettings& s = EngineSettings();
  // The folders keep their case: file names are case-sensitive here, so an upper-cased
  // folder would name another one.
  s.HostDir = qn::AddSlash(win::ProgramFolder());
  s.SuiteDir = ParentFolder(s.HostDir);
  s.KitCode = QStringLiteral("ODA");

  const QString appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (appData.isEmpty()) {
    s.UserDataDir = QDir::homePath();
  } else {
    const int language = GetResourceLanguage();
    const QString tag = language == 1 ? QStringLiteral("en") : language == 3 ? QStringLiteral("br") : QStringLiteral("it");
    s.UserDataDir = QStringLiteral("%1/Norvane/2026.%2/Voltrane/%3").arg(appData, tag, s.KitCode);
    const QString identity = QStringLiteral("%1 %2 [%3]").arg(QStringLiteral("Voltrane"), QStringLiteral("2026"), s.KitCode);
    if (auto counterInc = GetLibraryProc<TQnCadCounterInc>(kToolbenchLibrary, QStringLiteral("QnCadCounterInc")))
      counterInc(reinterpret_cast<const char16_t*>(identity.utf16()));
  }
  ForceDirectories(s.UserDataDir);
  s.UserDataDir = qn::AddSlash(s.UserDataDir);

  QString localCommon = ReadLocalCommonDir();
  if (localCommon.isEmpty() || !QFileInfo(localCommon).isDir()) {
    const QString machineData = qn::SharedProgramDataDir();
    const QString base = !machineData.isEmpty() && QFileInfo(machineData).isDir() ? machineData + QStringLiteral("/R2026/") : s.SuiteDir;
    localCommon = base + QStringLiteral("Common");
    QDir().mkpath(localCommon);  // a failure leaves the folder as computed
  }
  s.LocalCommonDir = qn::AddSlash(localCommon);
  s.DragIniFile = win::resolveExistingPath(s.LocalCommonDir + QStringLiteral("DRAG01.INI"));

  LoadLanguageModule();
  ReadEngineSettings(s);
}

QString DragIniFilePath() {
  const QString& named = EngineSettings().DragIniFile;
  return named.isEmpty() ? qn::DragIniFileName() : named;
}

QString ReadLocalization() { return qn::LocalizationFolder(); }

void LoadLanguageModule() {
  if (g_languageTried) return;
  g_languageTried = true;
  const QString language = ReadLocalization();
  if (language.isEmpty()) return;
  const QString file = QFileInfo(win::ProgramFilePath()).completeBaseName() + QStringLiteral(".lng");
  const QString path = win::resolveExistingPath(EngineSettings().SuiteDir + QStringLiteral("Shared/") + language + QLatin1Char('/') + file);
  if (QFileInfo(path).isFile()) qn::LoadLanguageFile(path);
}

bool ForceDirectories(const QString& path) {
  if (path.isEmpty()) return false;
  return QFileInfo(path).isDir() || QDir().mkpath(path);
}

}  // namespace engine
