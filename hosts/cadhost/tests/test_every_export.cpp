// Every flat export of the seven deliverables, called from a host in C without a Qt
// application (every_export_host.c), offscreen with no answer scripted, in a private
// installation: each returns within its bound with every argument zero, and again with
// handles that were issued and freed; nothing is written outside the installation's
// folders and no stored secret reaches the output.
#include "common/settings/protected_values.h"
#include "qn_bare_host.h"
#include "qn_bare_host_test.h"
#include "qn_test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Secrets the installation keeps, each protected as the suite stores them.
const QString kSecret = QStringLiteral("SegretoDiProva7731");

class EveryExport : public qntest::TBareHostTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    TBareHostTest::SetUp();
    qn::RegWriteProtectedStr(QStringLiteral("Software\\Norvane\\R12.2\\Toolbench\\Storage"),
                             QStringLiteral("ClientSecret"), kSecret);
    qn::RegWriteProtectedStr(QStringLiteral("Software\\Norvane\\CBServers"), QStringLiteral("FirebirdPassword"),
                             kSecret);
  }
};

// What the children of a run wrote (each in the folder named after its export).
QString ChildOutput(const QString& workDir, const QString& exportName) {
  return QString::fromUtf8(qntest::readFile(workDir + QLatin1Char('/') + exportName + QStringLiteral("/output")));
}

// Runs one pass over one library; returns its failure lines, each with the end of what the
// failed child wrote.
QStringList RunPass(const char* library, const char* pass) {
  const QString drawing = qntest::sourceDir() + QStringLiteral("/testdata/dwg/sheets.dwg");
  const qntest::TBareRun run = qntest::runBareHost(QStringLiteral("every_export_host"), QLatin1String(library),
                                                   QLatin1String(pass), drawing, qntest::TDisplay::Offscreen,
                                                   /*traced=*/true, QString(), 540000);
  QStringList failures;
  if (!run.ended || run.exitCode > 1 || !run.answer.contains(QRegularExpression(QStringLiteral("\\d+ of \\d+$"))))
    failures << QStringLiteral("the host did not run: ") + qntest::describe(run);
  for (const QString& line : run.answer.split(QLatin1Char('\n'))) {
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.size() < 3 || !QStringList{"crashed", "exited", "hung"}.contains(words[0])) continue;
    failures << line + QStringLiteral("\n    ") + ChildOutput(run.workDir, words[2]).right(800).trimmed();
  }
  for (const QString& write : run.strayWrites) failures << QStringLiteral("wrote outside: ") + write;
  // The output of the host and of every child, and every file they made.
  QString seen = run.answer + run.errors;
  for (QDirIterator it(run.workDir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    seen += QString::fromUtf8(qntest::readFile(it.next()));
  if (seen.contains(kSecret)) failures << QStringLiteral("a stored secret was printed or written");
  return failures;
}

TEST_P(EveryExport, ReturnsWithZeroArguments) {
  const QStringList failures = RunPass(GetParam(), "zero");
  EXPECT_TRUE(failures.isEmpty()) << GetParam() << ":\n" << failures.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryExport, ReturnsWithFreedHandles) {
  const QStringList failures = RunPass(GetParam(), "freed");
  EXPECT_TRUE(failures.isEmpty()) << GetParam() << ":\n" << failures.join(QLatin1Char('\n')).toStdString();
}

// One test per library, each with the time of its own.
INSTANTIATE_TEST_SUITE_P(Deliverables, EveryExport,
                         ::testing::Values("Tablekit122.so", "Toolbench122.so", "Linkbase122.so", "Partkit122.so",
                                           "Drawcore122.so", "Pagepress122.so", "Aboutbox122.so"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

}  // namespace
