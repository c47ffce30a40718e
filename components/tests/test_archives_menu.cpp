// The archives pop-up menu and the archive launchers, with stand-ins of the archive modules
// that record what they were given.
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "components/common/archive_launchers.h"
#include "components/common/archives_menu.h"
#include "components/common/select_color_form.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "tables/project/dictionary.h"
#include "tables/project/dictionary_list.h"

#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace qn;
using namespace qn::partkit;

namespace {

constexpr win::WindowId kOwner = 0x4242;

class ArchivesMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = qntest::freshDir("archives") + "/stubs.log";
    ::setenv("PARTKIT_STUB_LOG", qPrintable(log_), 1);
    UseModulesDir(PARTKIT_STUBS_DIR);
    // The owner 0x4242 is 16962 in decimal, the number seen in the expected log lines.
    qn::SetHandleDll(kOwner);
  }
  void TearDown() override {
    ::unsetenv("PARTKIT_STUB_LOG");
    ::unsetenv("PARTKIT_STUB_ANSWER");
    TextListFree(sections_);
  }
  // Changes only the modules folder and keeps the other paths as they are.
  static void UseModulesDir(const QString& folder) {
    qn::TPathTable paths = qn::Paths();
    paths.ModulesDir = folder;
    qn::SetPaths(paths);
  }
  QStringList Calls() const {
    QFile file(log_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // A menu over one cell whose value starts as `value`.
  std::unique_ptr<TPopupMenuArchivi> Menu(TAttr* sectionList) {
    return std::make_unique<TPopupMenuArchivi>(
        nullptr, [this](const QString& code, const QString& description) { cell_ = {code, description}; },
        [this] { return cell_.first; }, sectionList);
  }
  // The caption must match exactly; the tests use the result unchecked, so a wrong caption would
  // dereference null.
  QAction* Item(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  QString log_;
  std::pair<QString, QString> cell_{"X1", ""};
  TAttr* sections_ = nullptr;
};

}  // namespace

TEST_F(ArchivesMenu, EightItemsWithoutSectionsAndTheWireEntriesWithThem) {
  auto plain = Menu(nullptr);
  QStringList texts;
  for (QAction* action : plain->actions()) texts << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(texts, (QStringList{"Dizionario", "-", "Materiali", "Listino", "Cavi", "Portacavi e guide",
                                "Morsetti e connettori", "Protezioni"}));

  TextListAdd(sections_, "0", "", "1.5");
  TextListAdd(sections_, "1", "", "JUMPER");
  TextListAdd(sections_, "x", "", "NEUTRAL");  // only from a whole-number tag
  TextListReverse(sections_);
  auto wired = Menu(sections_);
  const QList<QAction*> actions = wired->actions();
  // The eight plain entries, with their separator counted, plus a second separator and the two
  // wire items.
  ASSERT_EQ(actions.size(), 11);
  EXPECT_TRUE(actions[8]->isSeparator());
  EXPECT_EQ(actions[9]->text(), "Sezione dei fili");
  EXPECT_EQ(actions[10]->text(), "Colore dei fili");
  ASSERT_NE(actions[9]->menu(), nullptr);
  const QList<QAction*> subItems = actions[9]->menu()->actions();
  // Of the three sections the one tagged "x" is left out.
  ASSERT_EQ(subItems.size(), 2);
  // Each entry has a hot key of its own, the first free letter or digit of its text.
  EXPECT_EQ(subItems[0]->text(), QStringLiteral("&1.5 mm\u00B2"));
  EXPECT_EQ(subItems[1]->text(), "[&PONTICELLO]");
  subItems[1]->trigger();
  // The cell receives the text without the '&' that marks the hot key in the menu.
  EXPECT_EQ(cell_, (std::pair<QString, QString>{"[PONTICELLO]", ""}));
  EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(ArchivesMenu, EachArchiveGetsItsRecordAndHandsBackItsChoice) {
  auto menu = Menu(nullptr);
  const struct {
    const char* item;
    QString call;
    std::pair<QString, QString> cell;
  } cases[] = {
      {"Materiali", "Db070ShowModalOld 16962 X1 zeroed", {"MAT-1", "Materiale uno"}},
      {"Listino", "QnPriceListModal 16962 X1 5", {"LIST-9", ""}},
      {"Cavi", "Archivi04Init|Db230ShowModalEx 16962 X1 0 0 zeroed", {"FG7OR 3G1.5", "Cavo tripolare"}},
      {"Portacavi e guide", "Db250ShowModal 16962 X1 -1 zeroed", {"CANALA-60", "Canala 60x60"}},
      {"Morsetti e connettori", "Db260ShowModalEx X1 [] -1", {"M4", "Morsetto 4 mm2"}},
      {"Protezioni", "Db008ShowModalHwnd 16962 X1 zeroed", {"MT-C16", "Magnetotermico C16"}},
  };
  for (const auto& c : cases) {
    // Clearing the log and the cell each time ties the expected values to one item. "Cavi" logs
    // two calls, which the join with '|' puts into one string.
    QFile::remove(log_);
    cell_ = {"X1", ""};
    Item(*menu, c.item)->trigger();
    EXPECT_EQ(Calls().join('|'), c.call) << c.item;
    EXPECT_EQ(cell_, c.cell) << c.item;
  }
}

// "Dizionario" puts the chosen entry's text into the cell, in the language the archive
// answers, read from the dictionary tables; an entry the tables lack gives an empty text.
TEST_F(ArchivesMenu, TheDictionaryGivesTheChosenEntrysText) {
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = qntest::freshDir("dictionaries");
  qn::SetPaths(paths);
  TDbDictionary dictionary;
  // The entry has a different text in languages 1 and 2, so the result shows that the language
  // answered by the archive was used.
  dictionary.AddText(1, "sezionatore", "S1")->SetText(2, "disconnector");
  QString dataPath, indexPath;
  DictionaryFilePaths(3, QString(), dataPath, indexPath);  // the stand-in answers dictionary 3, "EN"
  ASSERT_TRUE(dictionary.Save(dataPath));
  auto menu = Menu(nullptr);
  ::setenv("PARTKIT_STUB_ENTRY", "S1", 1);
  Item(*menu, "Dizionario")->trigger();
  ::unsetenv("PARTKIT_STUB_ENTRY");
  EXPECT_EQ(Calls().last(), "QnArchiviDizionariModal 16962  -1 ");
  EXPECT_EQ(cell_, (std::pair<QString, QString>{"disconnector", ""}));
}

TEST_F(ArchivesMenu, OtherResultsLeaveTheCellUnchanged) {
  auto menu = Menu(nullptr);
  for (const char* answer : {"0", "2", "-1"}) {
    ::setenv("PARTKIT_STUB_ANSWER", answer, 1);
    for (const char* item : {"Materiali", "Cavi", "Portacavi e guide", "Morsetti e connettori", "Protezioni"}) {
      cell_ = {"X1", ""};
      Item(*menu, item)->trigger();
      EXPECT_EQ(cell_, (std::pair<QString, QString>{"X1", ""})) << item << " " << answer;
    }
  }
  ::setenv("PARTKIT_STUB_ANSWER", "0", 1);
  Item(*menu, "Listino")->trigger();
  EXPECT_EQ(cell_.first, "X1");
}

TEST_F(ArchivesMenu, TheCableLauncherWritesItsRecordAtTheStatedPlaces) {
  TDb230Record record;
  // Filling with a non-zero pattern gives the "zeroed" in the log its meaning: it can appear only
  // if the launcher cleared the record first.
  std::memset(&record, 0x5A, sizeof record);  // zeroed by the launcher
  EXPECT_EQ(ShowCableArchive(&record, "CAVO", 3, 7), 1);
  // The argument 3 arrives as 4, while 7 is passed on unchanged.
  EXPECT_EQ(Calls().last(), "Db230ShowModalEx 16962 CAVO 4 7 zeroed");
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  int32_t mode, flag;
  // Reading at raw byte offsets checks the layout itself, which member access would not.
  std::memcpy(&mode, bytes + 1380, 4);
  std::memcpy(&flag, bytes + 1392, 4);
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(flag, 7);
  EXPECT_EQ(FieldText(record.Code, 128), "FG7OR 3G1.5");
  EXPECT_EQ(FieldText(reinterpret_cast<const char16_t*>(bytes + 768), 128), "Cavo tripolare");

  QString code = "M";
  EXPECT_TRUE(PickCatalogCode(kOwner, code));
  EXPECT_EQ(code, "MAT-2");
  EXPECT_EQ(Calls().last(), "Db070CodeShowModal 16962 M");
  ::setenv("PARTKIT_STUB_ANSWER", "2", 1);
  code = "M";
  // An answer of 2 makes the function return false and leaves the caller's code alone.
  EXPECT_FALSE(PickCatalogCode(kOwner, code));
  EXPECT_EQ(code, "M");
}

TEST_F(ArchivesMenu, WithoutTheModuleCablesShowOneMessageAndChangeNothing) {
  // An empty folder makes the module impossible to find.
  UseModulesDir(qntest::freshDir("empty"));
  // Must exist before the item is triggered, so that the message is captured for the checks below.
  win::ScriptedMessagePresenter messages;
  auto menu = Menu(nullptr);
  Item(*menu, "Cavi")->trigger();
  // One message is expected, although "Cavi" makes two calls when the module is present.
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, "Archivedesk122.dll: file non trovato.");
  EXPECT_EQ(cell_, (std::pair<QString, QString>{"X1", ""}));
  // Called directly, the launcher reports the absent module as 2, here even with a null record.
  EXPECT_EQ(ShowCableArchive(nullptr, "X", -1, 0), 2);
}

TEST_F(ArchivesMenu, TheWireColourComesBackAsItsCode) {
  TextListAdd(sections_, "0", "", "2.5");
  auto menu = Menu(sections_);
  qn::RegWriteBool("Software\\Norvane\\R12.2\\Database\\Db230", "Sigla", true);
  // The handler is registered before the trigger because the modal dialog runs inside it and needs
  // someone to close it.
  qn::OnNextModal([](QWidget* dialog) {
    auto* form = dynamic_cast<TFormSelectColor*>(dialog);
    // Index 4 is the fifth top-level colour; the test only requires that the cell gets some new,
    // non-empty value.
    form->ListColors()->setCurrentItem(form->ListColors()->topLevelItem(4));
    form->ButtonOk()->click();
  });
  Item(*menu, "Colore dei fili")->trigger();
  EXPECT_FALSE(cell_.first.isEmpty());
  EXPECT_NE(cell_.first, "X1");
  // The second round cancels the dialog, and the reset cell must keep "X1".
  qn::OnNextModal([](QWidget* dialog) { dynamic_cast<TFormSelectColor*>(dialog)->ButtonAnnulla()->click(); });
  cell_ = {"X1", ""};
  Item(*menu, "Colore dei fili")->trigger();
  EXPECT_EQ(cell_.first, "X1");
}
