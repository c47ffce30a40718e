// QnTradExUtils as a host written in C drives it, over the archive dictionary of a fresh
// installation and a local ".dct" that collects the entries used.
#include <gtest/gtest.h>

#include <QProcess>

#include "archive_fixture_helpers.h"
#include "tables/project/dictionary.h"
#include "toolbench_helpers.h"

namespace {

TEST(TradExExports, ACHostTranslatesThroughTheArchiveAndTheLocalDictionary) {
  const QString common = tbtest::UseFreshCommonFolder();
  dicttest::WriteArchiveDictionary(common + "/Database");
  const QString dct = qntest::freshDir("local") + "/Impianto.dct";
  const QString longText = "x" + QString(253, u'z');  // translated into 258 characters

  QProcess caller;
  caller.start(qntest::binDir() + "/utilities_tradex_caller",
               {qntest::binDir() + "/Toolbench122.so", dct, "motore 15 kW", "MOTORE DC 1,5 kW", "motore 15 kW extra",
                "A 1-2", "+motore 2 kW", "+A 3-4", "valvola 3 vie", "A*B", "aXb", "", "pompa", longText});
  ASSERT_TRUE(caller.waitForFinished(60000));
  ASSERT_EQ(caller.exitCode(), 0) << caller.readAllStandardError().toStdString();
  const QStringList lines = QString::fromUtf8(caller.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  const QStringList expected = {
      "close without job 1",
      "find without job 0",
      "get without job 0 pompa (5)",
      "open before set-up 0",
      "open 1",
      "motore 15 kW => 1 motor 15 kW (11)",
      "MOTORE DC 1,5 kW => 1 motor DC 1,5 kW (15)",
      "motore 15 kW extra => 1  (0)",  // anchored at its end: untranslated
      "A 1-2 => 1 1/2 B (5)",
      "motore 2 kW => 1 1/2 B (5)",  // no find in between: the match of the text found before
      "A 3-4 => 1 1/2 B (5)",
      "valvola 3 vie => 1 3 way valve (11)",
      "A*B => 1 c*d (3)",  // a quoted wildcard is written as itself
      "aXb => 1  (0)",
      " => 1  (0)",  // an empty text matches no pattern
      "pompa => 1 pump (4)",
      longText + " => 1 " + ("first" + QString(253, u'z')).left(255) + " (255)",
      "unterminated => 1  (0)",  // read no further than its buffer
      "get into no buffer 1",
      "unknown 0 0",
      "close 1",
      "close again 1",
  };
  EXPECT_EQ(lines, expected);

  // The local dictionary kept the entries used: patterns for the wildcard ones.
  qn::TDbDictionary local;
  local.Load(dct);
  qn::TDbDictionaryItem* motor = local.FindText(dicttest::kItalian, "motore*kW");
  ASSERT_TRUE(motor);
  EXPECT_TRUE(motor->VocSpe());
  EXPECT_EQ(motor->GetText(dicttest::kGerman), "Motor*kW");
  ASSERT_TRUE(local.FindText(dicttest::kItalian, "pompa"));
  EXPECT_EQ(local.FindText(dicttest::kItalian, "pompa")->GetText(dicttest::kEnglish), "pump");
}

}  // namespace
