// Shared helpers of the library's tests.
#include "components_test_helpers.h"

#include "common/paths/path_table.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

namespace parttest {

QString Screenshot(QWidget* window, const QString& name) {
  const QString dir = qntest::binDir() + QStringLiteral("/../test-output/components");
  QDir().mkpath(dir);
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  const QString path = QDir(dir).absoluteFilePath(
      QStringLiteral("%1_%2.png").arg(info ? QString::fromUtf8(info->name()) : QStringLiteral("test"), name));
  EXPECT_TRUE(window->grab().save(path, "PNG")) << path.toStdString();
  return path;
}

void RunEvents(int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (!deadline.hasExpired());
}

TProgramRun RunInLocale(const QString& program, const QStringList& arguments, const QString& locale,
                        const QStringList& variables) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), locale);
  env.insert(QStringLiteral("LANG"), locale);
  for (const QString& variable : variables) env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  TProgramRun run;
  if (!process.waitForFinished(60000)) return run;
  run.exitCode = process.exitCode();
  run.output = QString::fromUtf8(process.readAllStandardOutput());
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

void UseMacroLibraryFolders(const QString& dir) {
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = dir;
  paths.LocalCommonDir = dir;
  paths.LibMacroDir = dir + "/LibMacro";
  paths.MainIniFile = dir + "/Dalvoro.ini";
  qn::SetPaths(paths);
}

}  // namespace parttest
