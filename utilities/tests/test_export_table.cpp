// The whole export table bound by name from a host written in C, as the other deliverables
// bind it.
#include <gtest/gtest.h>

#include <QProcess>

#include "qn_test_env.h"

TEST(ExportTable, EveryNameBindsAndThePendingOnesAnswerTheirFailureValue) {
  QProcess caller;
  caller.start(qntest::binDir() + QStringLiteral("/utilities_export_table_caller"),
               {qntest::binDir() + QStringLiteral("/Toolbench122.so"), QStringLiteral("--call-pending")});
  ASSERT_TRUE(caller.waitForFinished(60000));
  EXPECT_EQ(caller.exitCode(), 0) << caller.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(caller.readAllStandardOutput()), QStringLiteral("bound 69\n"));
}
