// Toolbench122.so in a host program without a Qt application: each window export, with and
// without a display, in a process of its own, never aborts and answers cancelled; file and
// project names that name nothing are refused without writing anywhere.
#include "qn_bare_host.h"
#include "qn_bare_host_test.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using qntest::TDisplay;

namespace {

class ToolbenchBareHost : public qntest::TBareHostTest {
 protected:
  static qntest::TBareRun Run(const char* id, const QString& name, TDisplay display, bool traced = false,
                              const QString& workDir = QString()) {
    return qntest::runBareHost(QStringLiteral("toolbench_bare_host"), QStringLiteral("Toolbench122.so"),
                               QLatin1String(id), name, display, traced, workDir);
  }
};

TEST_F(ToolbenchBareHost, WindowExportsAnswerCancelledInAnyHost) {
  qntest::expectAnswersWithEveryDisplay(
      QStringLiteral("toolbench_bare_host"), QStringLiteral("Toolbench122.so"),
      {
          {"select_code", "", "0"},                // (0, NULL, code) and (0, NULL, NULL): cancelled, code left empty
          {"network_paths", "", "0"},              // all three cancelled
          {"progress", "Attendere", "0"},          // shown offscreen, or nothing without a display
          {"work_set_save", "Impianto.sch", "0"},  // the archive's name would be asked
      });
}

TEST_F(ToolbenchBareHost, NamesThatNameNothingAreRefusedWithoutWriting) {
  // Each export answers its failure value: 0, the conversion's outputs untouched.
  const char* const exports[] = {"db_conversion", "correlated_silent", "correlated_dialog", "correlated_connector",
                                 "work_set_save", "work_set_restore"};
  for (const char* id : exports)
    for (const QString& name : qntest::badFileNames(QStringLiteral(".upex"))) {
      const qntest::TBareRun run = Run(id, name, TDisplay::Offscreen, true);
      SCOPED_TRACE(std::string(id) + " '" + name.left(60).toStdString() + "': " + qntest::describe(run).toStdString());
      EXPECT_TRUE(run.ended);
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.answer, QStringLiteral("0"));
      EXPECT_TRUE(run.strayWrites.isEmpty());
      EXPECT_TRUE(QDir(run.workDir).isEmpty());  // a relative name made nothing there either
    }
}

TEST_F(ToolbenchBareHost, TheCorrelatedDialogOfARealProjectIsCancelledWithoutADisplay) {
  // A project that exists, whose dialog nobody can answer: cancelled, only the scratch file
  // beside it goes, and the working folder is left as it was.
  const QString work = qntest::freshDir(QStringLiteral("correlated_work"));
  const QString project = qntest::freshDir(QStringLiteral("correlated_project")) + QStringLiteral("/Impianto.upex");
  qntest::writeFile(project, QByteArray());
  qntest::writeFile(QFileInfo(project).absolutePath() + QStringLiteral("/Tmp.exc"), "codes");
  for (TDisplay display : {TDisplay::Offscreen, TDisplay::None}) {
    const qntest::TBareRun run = Run("correlated_dialog", project, display, true, work);
    SCOPED_TRACE(qntest::describe(run).toStdString());
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.answer, QStringLiteral("0"));
    EXPECT_TRUE(run.strayWrites.isEmpty());
  }
  EXPECT_FALSE(QFile::exists(QFileInfo(project).absolutePath() + QStringLiteral("/Tmp.exc")));
  EXPECT_FALSE(QFile::exists(QFileInfo(project).absolutePath() + QStringLiteral("/LocalDatabases_2026")));
  EXPECT_TRUE(QDir(work).isEmpty());
}

}  // namespace
