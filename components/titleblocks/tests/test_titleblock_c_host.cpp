// Partkit122.so's title-block and sheet-frame exports from a host written in C that has no
// Qt application and no display.
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

TEST(TitleBlockExports, AHostInCWithoutDisplayGetsTheirCancelledAnswers) {
  QProcess host;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
  host.setProcessEnvironment(environment);
  host.start(qntest::binDir() + "/titleblocks_c_host", {qntest::binDir() + "/Partkit122.so"});
  ASSERT_TRUE(host.waitForFinished(60000));
  const QString errors = QString::fromUtf8(host.readAllStandardError());
  EXPECT_EQ(host.exitCode(), 0) << errors.toStdString();
  EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()), QStringLiteral("done\n")) << errors.toStdString();
}
