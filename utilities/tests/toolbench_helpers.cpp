#include "toolbench_helpers.h"

#include <QProcess>

#include "common/settings/registry_routines.h"

namespace tbtest {

QString UseFreshCommonFolder(const QString& name) {
  const QString folder = qntest::freshDir(name);
  qn::RegWriteMachineStr("Software\\Norvane\\R12.2", "LocalCommonDir", folder, false);
  qn::RegWriteMachineStr("Software\\Norvane\\R12.2\\All Products", "MachineDataDir", qntest::freshDir("machine"),
                         false);
  return folder;
}

QString RunPython(const QString& script, const QStringList& args) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
  if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput());
}

}  // namespace tbtest
