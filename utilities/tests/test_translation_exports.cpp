// Report-title translation as the other deliverables reach it: this test program is a
// second module whose runtime binds QnTranslate of Toolbench122.so by name (TranslateText).
// The rows are read back by python3-dbf.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/modules/module_lifetime.h"
#include "common/paths/install_root.h"
#include "common/text/text_routines.h"
#include "common/text/string_lists.h"
#include "platform/win/atom_table.h"
#include "reports/translation/translate_manager.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/language_tables.h"
#include "toolbench.h"
#include "toolbench_helpers.h"

namespace {

using tbtest::Toolbench;
using tbtest::U16;

const QString kLong = QString(30, u'a') + QString(30, u'b');  // 60 characters

struct TranslationTest : ::testing::Test {
  void SetUp() override {
    common = tbtest::UseFreshCommonFolder();
    database = common + "/Database";
    // The installation root holds the libraries: this program's runtime loads Toolbench
    // from there by its name.
    ASSERT_NE(win::AddAtom(qn::ROOT_MARKER_ATOM), 0);
    ASSERT_NE(win::AddAtom(qn::ROOT_ATOM_PREFIX + qntest::binDir()), 0);
    qn::ModuleLoaded();
    ASSERT_TRUE(tb.handle) << dlerror();
    closeDll = TB_BIND(tb, CloseDll);
    translate = TB_BIND(tb, QnTranslate);
    ASSERT_TRUE(closeDll && translate);
  }
  void TearDown() override { qn::ModuleUnloading(); }

  // Rows of d_051: key, flag, LNG_001, LNG_002 of every row not deleted, in file order.
  QString Rows051() const {
    return tbtest::RunPython(
        "import sys, dbf\n"
        "t = dbf.Table(sys.argv[1], codepage='utf8')\n"
        "t.open(dbf.READ_ONLY)\n"
        "for r in t:\n"
        "    if not dbf.is_deleted(r):\n"
        "        line = '|'.join(x.rstrip() for x in (r.key_ita, r.flg_des, r.lng_001, r.lng_002))\n"
        "        sys.stdout.buffer.write((line + '\\n').encode('utf-8'))\n"
        "t.close()\n",
        {database + "/d_051.dbf"});
  }

  // Writes a row into d_051 from this program's own table access (Toolbench's tables closed).
  void Put051(const QString& key, const QString& flag, const QString& lng001, const QString& lng002) const {
    DBDATA table = nullptr;
    void* companion = nullptr;
    QDir().mkpath(database);
    ASSERT_TRUE(qn::OpenD051(table, companion, 0, database));
    qn::DbfSelectTag(table, "TAG_ITA");
    if (qn::DbfSeek(table, qn::PadRight(key, 50) + flag) != 0) {
      qn::DbfAppendBlank(table);
      qn::DbfSetStr(table, "KEY_ITA", key);
      qn::DbfSetStr(table, "FLG_DES", flag);
      qn::DbfSetStr(table, "LNG_001", lng001);
      qn::DbfSetStr(table, "LNG_002", lng002);
      d4append(table);
    } else {
      qn::DbfSetStr(table, "LNG_002", lng002);
    }
    qn::DbfClose(table);
  }

  Toolbench tb;
  decltype(&CloseDll) closeDll = nullptr;
  decltype(&QnTranslate) translate = nullptr;
  QString common, database;
};

TEST_F(TranslationTest, UnchangedAndUnwrittenForLanguageZeroOrABlankText) {
  EXPECT_EQ(qn::TranslateText("Title", "Elenco documenti", 0), "Elenco documenti");
  EXPECT_EQ(qn::TranslateText("Title", "   ", 2), "   ");
  char16_t blank[TB_TEXT_BUFFER_CHARS] = u"  ";
  translate(blank, 2, 0);
  EXPECT_EQ(QString::fromUtf16(blank), "  ");
  translate(nullptr, 2, 0);
  EXPECT_FALSE(QFile::exists(database + "/d_051.dbf"));
}

TEST_F(TranslationTest, FirstSeenTextsAreCollectedPerKindAndTranslatedOnceStored) {
  EXPECT_EQ(qn::TranslateText("Title", "Elenco documenti", 2), "Elenco documenti");
  EXPECT_EQ(qn::TranslateText("Detail", "Elenco documenti", 2), "Elenco documenti");
  EXPECT_EQ(qn::TranslateText("Title", QString::fromUtf8("Quantità"), 2), QString::fromUtf8("Quantità"));
  EXPECT_EQ(Rows051(), QString::fromUtf8("Elenco documenti|1|Elenco documenti|\n"
                                         "Elenco documenti|0|Elenco documenti|\n"
                                         "Quantità|1|Quantità|\n"));
  // Once translated in the table, a new manager (after CloseDll) reads it; "<NULL>" is empty.
  closeDll();
  Put051("Elenco documenti", "1", "Elenco documenti", "Document list");
  Put051(QString::fromUtf8("Quantità"), "1", QString::fromUtf8("Quantità"), "<NULL>");
  EXPECT_EQ(qn::TranslateText("Title", "Elenco documenti", 2), "Document list");
  EXPECT_EQ(qn::TranslateText("Detail", "Elenco documenti", 2), "Elenco documenti");
  EXPECT_EQ(qn::TranslateText("Title", QString::fromUtf8("Quantità"), 2), "");
  EXPECT_EQ(qn::TranslateText("Title", "Elenco documenti", 1), "Elenco documenti");
  closeDll();
  closeDll();
}

TEST_F(TranslationTest, LongTextsAreKeyedByHashAndTheirOldCutRowGoesOnlyWhenItIsTheirs) {
  const QString other = QString(30, u'a') + QString(30, u'c');  // a second long text
  const QString shortText = kLong.left(50);                     // a text of its own, 50 characters
  // Rows under the cut key: one a short text's own, one left by the long text itself.
  Put051(shortText, "1", shortText, "Short translated");
  Put051(other.left(50), "0", other, "");
  EXPECT_EQ(qn::TranslateText("Title", kLong, 2), kLong);
  EXPECT_EQ(qn::TranslateText("Detail", other, 2), other);
  const QString hashed = qn::HashLongText(kLong).left(50);
  ASSERT_EQ(hashed.size(), 50);
  EXPECT_EQ(hashed.mid(8), kLong.left(42));
  EXPECT_EQ(Rows051(), shortText + "|1|" + shortText + "|Short translated\n" + hashed + "|1|" + kLong + "|\n" +
                           qn::HashLongText(other).left(50) + "|0|" + other + "|\n");
  EXPECT_EQ(qn::TranslateText("Title", shortText, 2), "Short translated");
}

TEST_F(TranslationTest, FurtherLanguagesWithoutTheirTableGiveTheCallersText) {
  QDir().mkpath(database);
  qntest::writeFile(database + "/d_053.dbf", "not a table");
  EXPECT_EQ(qn::TranslateText("Title", "Elenco", 100), "Elenco");
  EXPECT_EQ(qn::TranslateText("Title", "Elenco", 2), "Elenco");
  EXPECT_EQ(Rows051(), "Elenco|1|Elenco|\n");
}

TEST_F(TranslationTest, AFullBufferIsTranslatedWithinItsRoom) {
  std::vector<char16_t> buffer(TB_TEXT_BUFFER_CHARS + 8, u'\xAAAA');
  const QString text = QString(255, u'x');
  std::copy(text.utf16(), text.utf16() + 255, buffer.data());
  buffer[255] = 0;
  translate(buffer.data(), 2, 1);
  EXPECT_EQ(QString::fromUtf16(buffer.data()), text);
  for (size_t i = TB_TEXT_BUFFER_CHARS; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], u'\xAAAA');
}

}  // namespace
