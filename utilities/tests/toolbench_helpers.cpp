#include "common/forms/modal_script.h"
#include "toolbench_helpers.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "common/modules/module_lifetime.h"
#include "common/paths/install_root.h"
#include "common/settings/registry_routines.h"
#include "platform/win/atom_table.h"

namespace tbtest {

QString UseFreshCommonFolder(const QString& name) {
  const QString folder = qntest::freshDir(name);
  qn::RegWriteMachineStr("Software\\Norvane\\R12.2", "LocalCommonDir", folder, false);
  qn::RegWriteMachineStr("Software\\Norvane\\R12.2\\All Products", "MachineDataDir", qntest::freshDir("machine"),
                         false);
  return folder;
}

void UseBuildAsInstallation() {
  ASSERT_NE(win::AddAtom(qn::ROOT_MARKER_ATOM), 0);
  ASSERT_NE(win::AddAtom(qn::ROOT_ATOM_PREFIX + qntest::binDir()), 0);
  qn::ModuleLoaded();
}

QString RunPython(const QString& script, const QStringList& args) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
  if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput());
}

void WhenShown(const QString& title, const std::function<void(QWidget*)>& act) {
  qn::OnNextModal(act, [title](QWidget* modal) { return modal->windowTitle() == title; });
}

QPushButton* Button(QWidget* window, const QString& text) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text().remove(QLatin1Char('&')) == QString(text).remove(QLatin1Char('&'))) return b;
  return nullptr;
}

QString Screenshot(QWidget* window, const QString& name) {
  const QString dir = qntest::binDir() + QStringLiteral("/../test-output/utilities");
  QDir().mkpath(dir);
  const QString path = dir + "/" + name + ".png";
  window->grab().save(path, "PNG");
  return path;
}

}  // namespace tbtest
