// The translation job in this module: the archive dictionary read again after another
// writer's token, matches that belong to their own text, and the entries recorded in the
// local dictionary.
#include <gtest/gtest.h>

#include <QWidget>

#include "archive_fixture_helpers.h"
#include "qn_test_env.h"
#include "tables/project/db_tokens.h"
#include "tables/project/dictionary_list.h"
#include "utilities/dictionaries/dictionary_changed_hook.h"
#include "utilities/dictionaries/trad_ex.h"

namespace {

using namespace qn;
using dicttest::kEnglish;
using dicttest::kGerman;
using dicttest::kItalian;

struct TradExTest : ::testing::Test {
  void SetUp() override {
    database = qntest::freshDir("database");
    dicttest::WriteArchiveDictionary(database);
  }
  void TearDown() override {
    DictionaryChangedHook = nullptr;
    GlobalDictionaries().Clear();
  }
  QString database;
};

QString g_seenAtHook;  // what the archive translated when the hook ran
bool g_windowAtHook = false;

void RecordAndFree() {
  g_seenAtHook = GlobalDictionaries().GetDictionary(0)->Translate(kItalian, kEnglish, "nuovo");
  g_windowAtHook = !ModelessDictionaryWindow().isNull();
  FreeModelessDictionaryWindow();
}

TEST_F(TradExTest, AnotherWritersTokenFreesTheWindowBeforeTheArchiveIsReadAgain) {
  TTradEx job;
  ASSERT_TRUE(job.Init(QString()));
  job.Find(kItalian);
  EXPECT_EQ(job.GetText(kEnglish, "nuovo"), "");

  // Another writer adds an entry and stamps the shared dictionaries.
  TDbDictionary other;
  other.Load(0);
  other.AddText(kItalian, "nuovo")->SetText(kEnglish, "new");
  ASSERT_TRUE(other.Save());
  DbTokens().Change(kDictionaryTokenKey, false);

  DictionaryChangedHook = RecordAndFree;
  ModelessDictionaryWindow() = new QWidget;
  ASSERT_TRUE(job.Init(QString()));
  EXPECT_TRUE(g_windowAtHook);
  EXPECT_EQ(g_seenAtHook, "");  // the hook ran before the reload
  EXPECT_TRUE(ModelessDictionaryWindow().isNull());
  job.Find(kItalian);
  EXPECT_EQ(job.GetText(kEnglish, "nuovo"), "new");

  // Without a new token nothing is read again and the hook stays quiet.
  g_windowAtHook = true;
  ModelessDictionaryWindow() = new QWidget;
  ASSERT_TRUE(job.Init(QString()));
  EXPECT_FALSE(ModelessDictionaryWindow().isNull());
  FreeModelessDictionaryWindow();
}

// Each source text is found first: its wildcard match then serves every target language,
// and the next text is matched after the next find only.
TEST_F(TradExTest, EachFindMatchesItsTextOnceForEveryLanguage) {
  TTradEx job;
  ASSERT_TRUE(job.Init(QString()));
  struct Case {
    const char* text;
    qint32 language;
    const char* translated;
  };
  const Case cases[] = {
      {"motore 15 kW", kEnglish, "motor 15 kW"},
      {"A 1-2", kEnglish, "1/2 B"},
      {"", kEnglish, ""},
      {"valvola 3 vie", kEnglish, "3 way valve"},  // wider literal coverage
      {"xzy", kEnglish, "firstzy"},                // equal coverage: the earlier entry
      {"A 1-2", kGerman, ""},                      // no German pattern
      {"motore 15 kW", 999, ""},                   // a language without a slot
  };
  for (const Case& c : cases) {
    job.Find(kItalian);
    EXPECT_EQ(job.GetText(c.language, c.text), c.translated) << c.text;
  }
  job.Find(kItalian);
  EXPECT_EQ(job.GetText(kEnglish, "motore 15 kW"), "motor 15 kW");
  EXPECT_EQ(job.GetText(kGerman, "motore 15 kW"), "Motor 15 kW");
  // Without a new find the match of the text found before stands.
  EXPECT_EQ(job.GetText(kEnglish, "motore 2 kW"), "motor 15 kW");
  job.Find(999);
  EXPECT_EQ(job.GetText(kEnglish, "motore 15 kW"), "");
}

TEST_F(TradExTest, TheEntriesUsedAreRecordedInTheLocalDictionary) {
  const QString file = qntest::freshDir("local") + "/Impianto.dct";
  TTradEx job;
  ASSERT_TRUE(job.Init(file));
  for (const char* text : {"Pompa", "motore 15 kW", "sconosciuto"}) {
    job.Find(kItalian);
    job.GetText(kEnglish, text);
    job.AddText(kItalian, text);
  }
  ASSERT_TRUE(job.Close(QString()));

  TDbDictionary local;
  local.Load(file);
  TDbDictionaryItem* exact = local.FindText(kItalian, "Pompa");
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->GetText(kEnglish), "pump");
  EXPECT_EQ(exact->GetText(kGerman), "Pumpe");
  EXPECT_FALSE(exact->VocSpe());
  TDbDictionaryItem* wildcard = local.FindText(kItalian, "motore*kW");
  ASSERT_TRUE(wildcard);
  EXPECT_EQ(wildcard->GetText(kEnglish), "motor*kW");
  EXPECT_TRUE(wildcard->VocSpe());
  EXPECT_FALSE(local.FindText(kItalian, "motore 15 kW"));
  TDbDictionaryItem* unknown = local.FindText(kItalian, "sconosciuto");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->GetText(kEnglish), "");

  // A second job finds its own recorded entries first.
  TTradEx again;
  ASSERT_TRUE(again.Init(file));
  again.LocalDictionary().FindText(kItalian, "Pompa")->SetText(kEnglish, "local pump");
  again.Find(kItalian);
  EXPECT_EQ(again.GetText(kEnglish, "Pompa"), "local pump");
}

}  // namespace
