// Report-title translation as the other deliverables reach it: this test program is a
// second module whose runtime binds QnTranslate of Toolbench122.so by name (TranslateText).
// The rows are read back by python3-dbf.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "common/modules/module_lifetime.h"
#include "common/paths/install_root.h"
#include "common/text/text_routines.h"
#include "common/text/string_lists.h"
#include "platform/win/atom_table.h"
#include "reports/translation/translate_manager.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/language_tables.h"
#include "common/forms/modal_script.h"
#include "toolbench.h"
#include "toolbench_helpers.h"
#include "translation_helpers.h"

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

  // A row written by this program's own table access (Toolbench's tables closed).
  void Put051(const QString& key, const QString& flag, const QString& italian, const QString& english) const {
    trtest::Put051(key, flag, italian, english, database);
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

namespace {

QAction* ActionNamed(QWidget* window, const QString& text) {
  for (QAction* action : window->findChildren<QAction*>())
    if (action->text() == text) return action;
  return nullptr;
}

TEST_F(TranslationTest, TheWindowCopiesItsRowsAndOkWritesTheEdits) {
  Put051("Elenco", "1", "Elenco", "List");
  Put051("Codice", "0", "Codice", "Code");
  Put051("Descrizione", "0", "Descrizione", "");
  auto setup = TB_BIND(tb, QnTranslateSetup);
  ASSERT_TRUE(setup);
  QString copied, screenshot;
  qn::OnNextModal([&](QWidget* window) {
    auto* grid = static_cast<QTableWidget*>(window->findChild<QTabWidget*>()->currentWidget());
    ActionNamed(window, "&Copia")->trigger();
    copied = QApplication::clipboard()->text();
    grid->item(0, 2)->setText("Listing");
    screenshot = tbtest::Screenshot(window, "translation_window");
    for (QPushButton* button : window->findChildren<QPushButton*>())
      if (button->text() == "OK") button->click();
  });
  setup(0);
  EXPECT_EQ(copied,
            "<#Predefinito>\t<#Italiano>\t<#Inglese>\t<#Francese>\t<#Tedesco>\t<#Spagnolo>\t<#Generico>\t"
            "<#Brasiliano>\r\nElenco\tElenco\tList\t\t\t\t\t\r\n");
  EXPECT_FALSE(screenshot.isEmpty());
  closeDll();
  EXPECT_EQ(qn::TranslateText("Title", "Elenco", 2), "Listing");
}

TEST_F(TranslationTest, TheDetailFilterShowsOnlyTheGivenTexts) {
  Put051("Codice", "0", "Codice", "Code");
  Put051("Descrizione", "0", "Descrizione", "");
  Put051("Prezzo", "0", "Prezzo", "");
  auto filter = TB_BIND(tb, QnFilterDetails);
  ASSERT_TRUE(filter);
  QStringList shown;
  QStringList emptyInEnglish;
  qn::OnNextModal([&](QWidget* window) {
    auto* tabs = window->findChild<QTabWidget*>();
    auto* grid = static_cast<QTableWidget*>(tabs->currentWidget());
    for (int r = 0; r < grid->rowCount(); ++r) shown << grid->item(r, 0)->text();
    // "Desc. mancanti in:" English filters every text afresh, the detail filter included.
    window->findChild<QComboBox*>()->setCurrentText("Inglese");
    for (int r = 0; r < grid->rowCount(); ++r) emptyInEnglish << grid->item(r, 0)->text();
    tbtest::Screenshot(window, "translation_details");
    static_cast<QDialog*>(window)->reject();
  });
  filter(0, U16(QString::fromUtf8("codice¦Prezzo¦")));
  EXPECT_EQ(shown, QStringList({"Codice", "Prezzo"}));
  EXPECT_EQ(emptyInEnglish, QStringList({"Descrizione", "Prezzo"}));
}

}  // namespace
