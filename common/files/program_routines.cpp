// Programs, documents and file types.
#include "common/files/program_routines.h"

#include "platform/win/file_names.h"
#include "platform/win/registry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QUrl>

namespace qn {
namespace {

// A program named with a folder is looked up as a stored path; a bare name goes to PATH.
QString programPath(const QString& program) {
  if (!program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\'))) return program;
  return win::resolveExistingPath(program);
}

QString runningProgram() {
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                      : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

}  // namespace

bool StartProgramEx(const QString& program, const QStringList& arguments,
                    const QString& workingFolder, win::Process& process) {
  const QString folder = workingFolder.isEmpty() ? QString() : win::resolveExistingPath(workingFolder);
  return win::StartProcess(programPath(program), arguments, folder, &process);
}

bool StartProgramEx(const QString& commandLine, const QString& workingFolder, win::Process& process) {
  QStringList words = win::SplitCommandLine(commandLine);
  if (words.isEmpty()) return false;
  const QString program = words.takeFirst();
  return StartProgramEx(program, words, workingFolder, process);
}

bool StartProgram(const QString& commandLine, const QString& workingFolder) {
  win::Process process;
  return StartProgramEx(commandLine, workingFolder, process);
}

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  win::Process process;
  return StartProgramEx(program, arguments, workingFolder, process);
}

void WaitShellExecute(const QString& verb, const QString& file) {
  if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0) return;
  win::Process process;
  if (!win::OpenDocument(win::resolveExistingPath(file), &process)) return;
  while (!process.wait(20) && !QCoreApplication::closingDown())
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  process.close();
}

void RunDocument(const QString& fileName, int) {
  if (fileName.isEmpty()) return;
  // "C:\..." has a one-letter scheme: that is a drive, not an address.
  const QUrl url(fileName);
  if (url.scheme().size() > 1 && !url.scheme().contains(QLatin1Char('\\'))) {
    win::Process process;
    win::OpenDocument(fileName, &process);
    return;
  }
  const QString path = win::resolveExistingPath(fileName);
  const QFileInfo info(path);
  win::Process process;
  // A file system without permissions marks every file executable: what does not run as a
  // program is opened as a document.
  if (info.isFile() && info.isExecutable() && win::StartProcess(info.absoluteFilePath(), {}, QString(), &process))
    return;
  win::OpenDocument(path, &process);
}

bool RunElevated(win::WindowId, const QString& program, const QString& parameters, bool wait, bool,
                 bool) {
  win::Process process;
  if (!StartProgramEx(program, win::SplitCommandLine(parameters), QString(), process)) return false;
  for (bool ended = !wait; !ended;) {
    ended = process.wait(100);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  }
  process.close();
  return true;
}

void ShowInExplorer(win::WindowId, const QString& file) {
  const QString path = win::resolveExistingPath(file);
  if (!QFileInfo::exists(path)) return;
  if (win::ShowItemInFolder(QFileInfo(path).absoluteFilePath())) return;
  // No file manager answers for selecting: its folder at least.
  win::Process process;
  win::OpenDocument(QFileInfo(path).absolutePath(), &process);
}

void RegisterFileType(const QString& ext, const QString& typeName, const QString& program,
                      bool machineWide) {
  const QString target = program.isEmpty() ? runningProgram() : program;
  try {
    win::TRegistry registry;
    registry.SetRootKey(machineWide ? win::HKEY_LOCAL_MACHINE : win::HKEY_CURRENT_USER);
    if (registry.OpenKey(QStringLiteral("\\Software\\Classes\\") + ext, true)) {
      registry.WriteString(QString(), typeName);
      registry.CloseKey();
    }
    if (registry.OpenKey(QStringLiteral("\\Software\\Classes\\") + typeName + QStringLiteral("\\shell\\open\\command"), true))
      registry.WriteString(QString(), QStringLiteral("\"%1\" \"%2\"").arg(target, QStringLiteral("%1")));
  } catch (const win::ERegistryException& error) {
    qWarning().noquote() << "cannot register the file type" << ext << ":" << error.message();
  }
}

}  // namespace qn
