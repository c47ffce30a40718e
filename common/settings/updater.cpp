// Updater start, data-version check, registry backup and the update schedule.
#include "common/settings/updater.h"

#include "common/files/path_routines.h"
#include "common/files/program_routines.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "platform/win/code_page.h"
#include "platform/win/library_loader.h"
#include "platform/win/registry.h"
#include "platform/win/window.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace qn {
namespace {

const char kVersionMarker[] = "DatabaseId=R12.2";
bool g_updateChecked = false;        // the schedule ran in this process
std::function<TDateTime()> g_clock;  // tests' clock; empty: the system's

TDateTime Now() { return g_clock ? g_clock() : NowTDateTime(); }

// Owned by the user or root, and not writable by anyone else.
bool OwnedSafely(const struct stat& st) {
  if (st.st_uid != 0 && st.st_uid != ::geteuid()) return false;
  return (st.st_mode & S_IWOTH) == 0;
}

// The program of the installation under `folder`, or empty when it is missing or untrusted.
QString InstalledProgram(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return QString();
  const QString program = AddSlash(folder) + win::ProgramFileName(name);
  return IsTrustedInstallFile(program) ? program : QString();
}

void StartInstalled(const QString& program, const char* parameter, bool withParameter) {
  if (program.isEmpty()) return;
  // Quoted as the suite writes its command lines, so that blanks in the path stay in it.
  QString commandLine = QLatin1Char('"') + program + QLatin1Char('"');
  if (withParameter) commandLine += QLatin1Char(' ') + QLatin1String(parameter);
  StartProgram(commandLine, QFileInfo(program).absolutePath());
}

QString UpdateKey() { return SuiteRegKey() + QStringLiteral("\\QnUpdate"); }

}  // namespace

bool IsTrustedInstallFile(const QString& path) {
  if (!Paths().InstallRootFound || path.isEmpty()) return false;
  struct stat file {};
  struct stat folder {};
  const QByteArray name = QFile::encodeName(path);
  const QByteArray parent = QFile::encodeName(QFileInfo(path).absolutePath());
  if (::lstat(name.constData(), &file) != 0 || !S_ISREG(file.st_mode)) return false;
  if (::stat(parent.constData(), &folder) != 0) return false;
  return OwnedSafely(file) && OwnedSafely(folder);
}

void RunUpdater(bool notify) {
  QString program = InstalledProgram(Paths().SharedDir, QStringLiteral("Patchrun.exe"));
  if (program.isEmpty()) program = InstalledProgram(Paths().ModulesDir, QStringLiteral("Patchrun.exe"));
  StartInstalled(program, "/notify", notify);
}

void RunDuzidura(bool check) {
  StartInstalled(InstalledProgram(Paths().SharedDir, QStringLiteral("Duzidura.exe")), "/check", check);
}

bool CheckDataVersion(const QString& folder, bool write) {
  const QString file = AddSlash(folder) + QStringLiteral("Version.inf");
  const QString marker = QLatin1String(kVersionMarker);
  if (write) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return out.write(QByteArray(kVersionMarker) + "\r\n") > 0;
  }
  const QString missing =
      ResourceText(QStringLiteral("Il percorso \"%1\" non contiene archivi Norvane utilizzabili da questa versione.\r"))
          .arg(folder);
  QFile in(file);
  if (in.exists()) {
    if (in.open(QIODevice::ReadOnly) && win::ansiToString(in.readAll()).contains(marker)) return true;
    AppMessageBox(missing + ResourceText(QStringLiteral("La versione del file \"%1\" non contiene l'identificativo di "
                                                        "versione (\"%2\")"))
                                .arg(file, marker),
                  win::MB_OK | win::MB_ICONERROR);
    return false;
  }
  AppMessageBox(missing + ResourceText(QStringLiteral("File mancante: \"%1\"")).arg(file), win::MB_OK | win::MB_ICONERROR);
  return false;
}

void CheckDuziduraOnce() {
  const QString mainIni = Paths().MainIniFile;
  if (mainIni.isEmpty() || !QFileInfo::exists(mainIni)) return;
  auto ini = CreateIni(mainIni);
  if (ini->ReadInteger(QStringLiteral("Reserved"), QStringLiteral("CheckDuzidura"), 0) != 0) return;
  CheckDataVersion(Paths().CommonDir, false);
  try {
    ini->WriteInteger(QStringLiteral("Reserved"), QStringLiteral("CheckDuzidura"), 1);
  } catch (...) {
    return;  // not marked: the check runs again next time, the updater is not started
  }
  RunDuzidura(true);
}

QString RegBackupFileName() { return AddSlash(Paths().SharedDir) + QStringLiteral("RegBackup.reg"); }

bool ImportRegBackup() {
  const QString file = RegBackupFileName();
  if (!IsTrustedInstallFile(file)) return false;
  return win::importRegFile(file);
}

void CheckMakerKey() {
  if (!RegKeyExists(QStringLiteral("Software\\Norvane"), win::HKEY_LOCAL_MACHINE)) ImportRegBackup();
}

void ScheduledUpdateCheck() {
  if (g_updateChecked) return;
  g_updateChecked = true;
  if (win::FindWindow(QStringLiteral("TFormQnUp"), QString()) != 0) return;
  CheckMakerKey();
  CheckDuziduraOnce();

  const QString key = UpdateKey();
  const qint32 checkTime = RegReadInt(key, QStringLiteral("CheckTime"), 2, true);
  const bool notify = RegReadBool(key, QStringLiteral("Notify"), true);
  const TDateTime lastExecute = RegReadFloat(key, QStringLiteral("LastExecute"), 0);
  const TDateTime lastNotify = RegReadFloat(key, QStringLiteral("LastExecuteNotify"), 0);
  const TDateTime now = Now();
  if (lastExecute == 0 || lastNotify == 0) {
    RegWriteFloat(key, QStringLiteral("LastExecute"), now);
    RegWriteFloat(key, QStringLiteral("LastExecuteNotify"), now);
    return;
  }
  const int period = checkTime == 1 ? 1 : checkTime == 2 ? 7 : checkTime == 3 ? 30 : 0;
  if (period > 0 && lastExecute + period < now) {
    RegWriteFloat(key, QStringLiteral("LastExecute"), now);
    RunUpdater(false);
    return;
  }
  if (notify && lastNotify + 1 < now) {
    RegWriteFloat(key, QStringLiteral("LastExecuteNotify"), now);
    RunUpdater(true);
  }
}

void SetUpdateClockForTests(const std::function<TDateTime()>& now) {
  g_clock = now;
  g_updateChecked = false;
}

}  // namespace qn
