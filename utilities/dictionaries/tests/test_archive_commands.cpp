// The archive window's entry dialog, its copy and save commands and its language columns,
// offscreen over two archive dictionaries; the dialogs answered through the modal script.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

#include "archive_fixture_helpers.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "controls/dodir_data.h"
#include "controls/dodir_dialog.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "qn_test_print.h"
#include "tables/project/db_tokens.h"
#include "tables/project/dictionary_list.h"
#include "utilities/dictionaries/ui/dictionary_dialogs.h"
#include "utilities/dictionaries/ui/dictionary_windows.h"
#include "utilities/dictionaries/ui/form_dizionari.h"

namespace {

using namespace qn;
using dicttest::kEnglish;
using dicttest::kGerman;
using dicttest::kItalian;

struct ArchiveCommandsTest : ::testing::Test {
  void SetUp() override {
    database = qntest::freshDir("database");
    dicttest::WriteArchiveDictionary(database);
    dicttest::WriteSecondDictionary(
        [](TDbDictionary& second) { second.AddText(kItalian, "pompa")->SetText(kGerman, "Kreiselpumpe"); });
  }
  void TearDown() override {
    GlobalDictionaries().Clear();
    // The modal script's timers go once an event loop has run after the last dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static int RowOf(TFormDizionari& form, const QString& italian) {
    TDictionaryArchive& archive = form.Archive();
    return archive.RowOf(archive.GetSelectedDictionary()->FindText(kItalian, italian));
  }
  static void Focus(TFormDizionari& form, int row) {
    form.Grid()->setCurrentIndex(form.Grid()->model()->index(row, 1));
  }
  static TFormCopyDict* CopyDialog(QWidget* window) {
    auto* dialog = dynamic_cast<TFormCopyDict*>(window);
    EXPECT_TRUE(dialog);
    return dialog;
  }
  static QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  QString database;
};

TEST_F(ArchiveCommandsTest, TheEntryDialogSetsTextsAndOptionAndRefusesARepeatedPrimaryText) {
  win::ScriptedMessagePresenter boxes;
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  EXPECT_FALSE(form.EditEntry());  // no current row
  Focus(form, RowOf(form, "pompa"));
  OnNextModal([](QWidget* window) {
    auto* dialog = dynamic_cast<TFormSMDialog*>(window);
    ASSERT_TRUE(dialog);
    TDodirData& data = *dialog->SmData();
    EXPECT_EQ(data.Caption, "Editazione voce dizionario");
    EXPECT_EQ(data.Title, "Inserire le diverse traduzioni del testo.");
    EXPECT_EQ(data.RegKey, kArchiveSettingsKey + "\\Edit");
    EXPECT_EQ(data.GetField("1")->Desc, "Italiano");
    EXPECT_EQ(data.GetStr("1"), "pompa");
    EXPECT_EQ(data.GetStr("2"), "pump");
    EXPECT_FALSE(data.GetBool("JOLLY"));
    EXPECT_TRUE(data.GetField("JOLLY")->Hint.startsWith(
        QString::fromUtf8("Una voce con caratteri jolly consente di tradurre testi diversi aventi uno o più parti in comune. "
                          "Il traduttore riconosce come jolly")));
    // Another entry's primary text is refused and the dialog stays.
    data.SetValue("1", "interruttore ");
    dialog->ButtonOK()->click();
    EXPECT_TRUE(dialog->isVisible());
    data.SetValue("1", "pompa centrifuga ");
    data.SetValue("2", "");
    data.SetValue(QString::number(kGerman), "Kreiselpumpe");
    data.SetValue("JOLLY", true);
    dialog->ButtonOK()->click();
  });
  EXPECT_TRUE(form.EditEntry());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QString::fromUtf8("Il testo \"interruttore\" è già presente nella lingua principale del prodotto."));
  TDbDictionary reread;
  reread.Load(0);
  TDbDictionaryItem* entry = reread.FindText(kItalian, "pompa centrifuga");
  ASSERT_TRUE(entry);  // trimmed at the right
  EXPECT_EQ(entry->GetText(kEnglish), "");
  EXPECT_EQ(entry->GetText(kGerman), "Kreiselpumpe");
  EXPECT_TRUE(entry->VocSpe());
  EXPECT_FALSE(reread.FindText(kItalian, "pompa"));

  // Annulla changes nothing.
  Focus(form, RowOf(form, "interruttore"));
  OnNextModal([](QWidget* window) {
    auto* dialog = dynamic_cast<TFormSMDialog*>(window);
    dialog->SmData()->SetValue("2", "breaker");
    dialog->ButtonCancel()->click();
  });
  EXPECT_FALSE(form.EditEntry());
  reread.Load(0);
  EXPECT_EQ(reread.FindText(kItalian, "interruttore")->GetText(kEnglish), "switch");
}

// A copy's primary text is the source's text and a number; "%1" and "%2" in it stay.
TEST_F(ArchiveCommandsTest, ACopiedEntryKeepsItsTextWhateverItHolds) {
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  TDictionaryArchive& archive = form.Archive();
  archive.GetSelectedDictionary()->AddText(kItalian, "Q%2 %1");
  archive.FillGrid();
  const int copy = archive.DuplicateEntry(RowOf(form, "Q%2 %1"));
  ASSERT_GE(copy, 0);
  EXPECT_EQ(archive.Item(copy)->GetText(kItalian), "Q%2 %1 (1)");
}

TEST_F(ArchiveCommandsTest, AnotherDictionarysEntriesAreImportedInTheChosenLanguage) {
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  form.SetSearchTextQuietly("pompa");
  OnNextModal([](QWidget* window) {
    TFormCopyDict* dialog = CopyDialog(window);
    EXPECT_EQ(dialog->windowTitle(), "Traduttore");
    EXPECT_EQ(dialog->Title()->text(), "Importa da altro dizionario");
    EXPECT_EQ(dialog->SourceLabel()->text().remove(u'&'), "Da dizionario");
    EXPECT_EQ(Items(dialog->Dictionaries()), QStringList{"Secondo"});  // the selected one left out
    EXPECT_FALSE(dialog->FileEdit()->isVisibleTo(dialog));
    // "(tutte)" first, then the active languages but the primary one.
    EXPECT_EQ(dialog->Languages()->itemText(0), "(tutte)");
    EXPECT_EQ(dialog->Languages()->findData(kItalian), -1);
    dialog->Languages()->setCurrentIndex(dialog->Languages()->findData(kGerman));
    dialog->ButtonOk()->click();
  });
  form.ImportFromDictionary();
  EXPECT_EQ(form.SearchBox()->text(), "");
  TDbDictionary reread;
  reread.Load(0);
  ASSERT_TRUE(reread.FindText(kItalian, "lampada"));
  EXPECT_EQ(reread.FindText(kItalian, "lampada")->GetText(kEnglish), "");  // German only
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kGerman), "Kreiselpumpe");
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kEnglish), "pump");
}

TEST_F(ArchiveCommandsTest, WithOneDictionaryTheComboIsEmptyAndTheIndexStays) {
  OnNextModal([](QWidget* window) {
    TFormCopyDict* dialog = CopyDialog(window);
    EXPECT_EQ(dialog->Dictionaries()->count(), 1);  // only "Dizionario 1" beside the left-out "Secondo"
    dialog->ButtonOk()->click();
  });
  qint32 index = 1, language = -1;
  QString file;
  EXPECT_TRUE(ShowCopyDictDialog(true, index, language, file));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(language, 0);

  // Left out the only dictionary there is: nothing to choose, the index as it was.
  TDbDictionary second;
  second.LoadInfo(1);
  second.DictInfo().Deleted = true;
  second.SaveInfo();
  OnNextModal([](QWidget* window) {
    TFormCopyDict* dialog = CopyDialog(window);
    EXPECT_EQ(dialog->Dictionaries()->count(), 0);
    dialog->ButtonOk()->click();
  });
  index = 0;
  EXPECT_TRUE(ShowCopyDictDialog(true, index, language, file));
  EXPECT_EQ(index, 0);
  OnNextModal([](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
  EXPECT_FALSE(ShowCopyDictDialog(true, index, language, file));
}

TEST_F(ArchiveCommandsTest, UntranslatedEntriesAreImportedFromAFileAndSavedIntoTheArchive) {
  win::ScriptedMessagePresenter boxes;
  const QString file = qntest::freshDir("entries") + "/voci.dct";
  TDbDictionary entries;
  entries.AddText(kItalian, "quadro")->SetText(kEnglish, "panel");
  entries.AddText(kItalian, "pompa")->SetText(kEnglish, "pump unit");
  ASSERT_TRUE(entries.Save(file));

  {
    TFormDizionari form(nullptr, false, false);
    form.LoadDizionari(1);
    OnNextModal([&file](QWidget* window) {
      TFormCopyDict* dialog = CopyDialog(window);
      EXPECT_EQ(dialog->SourceLabel()->text().remove(u'&'), "Da file");
      EXPECT_FALSE(dialog->Dictionaries()->isVisibleTo(dialog));
      dialog->FileEdit()->setText(file);
      dialog->ButtonOk()->click();
    });
    form.ImportFromUntranslatedEntries();
    TDbDictionary reread;
    reread.Load(1);
    EXPECT_EQ(reread.FindText(kItalian, "quadro")->GetText(kEnglish), "panel");
    EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kEnglish), "pump unit");
  }

  // The untranslated-entries window saves its file into an archive dictionary.
  GlobalDictionaries().Clear();
  SetSelectedDictionaryIndex(1);
  TFormDizionari untranslated(nullptr, false, false, false);
  untranslated.LoadFileDizionario(file);
  EXPECT_FALSE(untranslated.Action("Importa da altro dizionario")->isVisible());
  EXPECT_TRUE(untranslated.Action("Salva in dizionario")->isVisible());
  DbTokens().Changed(kDictionaryTokenKey);  // the token this module has seen
  OnNextModal([](QWidget* window) {
    TFormCopyDict* dialog = CopyDialog(window);
    EXPECT_EQ(dialog->Title()->text(), "Salva in dizionario");
    EXPECT_EQ(dialog->SourceLabel()->text().remove(u'&'), "Nome dizionario:");
    EXPECT_EQ(Items(dialog->Dictionaries()), (QStringList{"Dizionario 1", "Secondo"}));
    EXPECT_EQ(dialog->Dictionaries()->currentText(), "Secondo");  // the suite's selected one
    dialog->Dictionaries()->setCurrentIndex(0);
    dialog->ButtonOk()->click();
  });
  untranslated.SaveToDictionary();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Dizionario salvato in archivio.");
  // Every module, this one too, reads the dictionaries again.
  EXPECT_TRUE(DbTokens().Changed(kDictionaryTokenKey));
  TDbDictionary reread;
  reread.Load(0);
  EXPECT_EQ(reread.FindText(kItalian, "quadro")->GetText(kEnglish), "panel");
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kEnglish), "pump unit");
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kGerman), "Pumpe");  // kept
}

TEST_F(ArchiveCommandsTest, ColumnsAreOrderedAndTheirWidthsAndTheHighlightedLanguageKept) {
  std::vector<qint32> order;
  {
    TFormDizionari form(nullptr, false, false);
    form.LoadDizionari(0);
    TDictionaryArchive& archive = form.Archive();
    const TLanguageCodes& languages = archive.Languages();
    ASSERT_GE(languages.Count(), 3);
    const QString first = languages.Items(0)->LanguageName, second = languages.Items(1)->LanguageName;
    const QString last = languages.Items(languages.Count() - 1)->LanguageName;
    OnNextModal([&](QWidget* window) {
      auto* dialog = dynamic_cast<TFormSortCols*>(window);
      ASSERT_TRUE(dialog);
      QListWidget* list = dialog->List();
      ASSERT_EQ(list->count(), languages.Count());
      list->item(0)->setSelected(true);
      dialog->MoveUp();  // the first line stays
      EXPECT_EQ(list->item(0)->text(), first);
      dialog->MoveDown();
      EXPECT_EQ(list->item(1)->text(), first);
      EXPECT_TRUE(list->item(1)->isSelected());
      list->clearSelection();
      list->item(list->count() - 1)->setSelected(true);
      dialog->MoveDown();  // the last line stays
      EXPECT_EQ(list->item(list->count() - 1)->text(), last);
      static_cast<QDialog*>(window)->accept();
    });
    form.Action("Ordinamento colonne")->trigger();
    EXPECT_EQ(languages.Items(0)->LanguageName, second);
    EXPECT_EQ(languages.Items(1)->LanguageName, first);
    EXPECT_EQ(form.Grid()->model()->headerData(1, Qt::Horizontal).toString(), second);
    for (qsizetype k = 0; k < languages.Count(); ++k) order.push_back(languages.Items(k)->LanguageId);

    // A resized language column keeps its width through a new search; the heading's
    // language is highlighted and stored.
    const int english = archive.LanguageColumn(kEnglish);
    form.Grid()->horizontalHeader()->resizeSection(english, form.ScaleValue(321));
    form.SearchBox()->setText("p");
    EXPECT_TRUE(form.RunPendingSearch());
    EXPECT_EQ(form.Grid()->columnWidth(english), form.ScaleValue(321));
    form.Grid()->horizontalHeader()->sectionClicked(english);
    EXPECT_EQ(archive.SelectedLanguageID(), kEnglish);
    EXPECT_EQ(LoadPropDict().DBIndex, kEnglish);
  }
  // The next window opens as the last one was left.
  {
    TFormDizionari next(nullptr, false, false);
    next.LoadDizionari(0);
    TDictionaryArchive& archive = next.Archive();
    EXPECT_EQ(archive.SelectedLanguageID(), kEnglish);
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(archive.Languages().Items(static_cast<qsizetype>(k))->LanguageId, order[k]);
    EXPECT_EQ(archive.Languages().FindById(kEnglish)->Width, 321);
    EXPECT_EQ(next.Grid()->columnWidth(archive.LanguageColumn(kEnglish)), next.ScaleValue(321));

    // Reset: the primary language highlighted and stored, every width the default, no search.
    next.SearchBox()->setText("pompa");
    next.Action("Caratteri jolly")->trigger();
    next.Action("Reset impostazioni griglia")->trigger();
    EXPECT_EQ(archive.SelectedLanguageID(), kItalian);
    EXPECT_EQ(LoadPropDict().DBIndex, kItalian);
    EXPECT_EQ(next.SearchBox()->text(), "");
    EXPECT_FALSE(next.Action("Caratteri jolly")->isChecked());
    EXPECT_EQ(archive.RowCount(), 10);
    for (qsizetype k = 0; k < archive.Languages().Count(); ++k) EXPECT_EQ(archive.Languages().Items(k)->Width, 250);
    EXPECT_EQ(next.Grid()->columnWidth(1), next.ScaleValue(250));
  }

  // Without DBGridColumns neither the width nor the language is stored.
  SavePropDict({false, kItalian});
  TFormDizionari plain(nullptr, false, false);
  plain.LoadDizionari(0);
  plain.Grid()->horizontalHeader()->resizeSection(1, plain.ScaleValue(111));
  plain.HighlightLanguage(kGerman);
  EXPECT_EQ(LoadPropDict().DBIndex, kItalian);
  EXPECT_EQ(plain.Archive().Languages().Items(0)->Width, 250);
}

TEST_F(ArchiveCommandsTest, TheMenusHoldTheCommandsInTheirOrderAndTheWindowRollsUp) {
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  QStringList utilities;
  for (QAction* action : form.Action("Utilità")->menu()->actions()) utilities << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(utilities, (QStringList{"Ordinamento colonne", "Sposta contenuto su altra lingua", "-",
                                    "Importa da altro dizionario", "Importa da voci non tradotte", "Salva in dizionario", "-",
                                    "Importa da Excel/Foglio di calcolo", "Esporta su Excel/Foglio di calcolo", "-",
                                    QString::fromUtf8("Proprietà"), "Reset impostazioni griglia"}));
  EXPECT_FALSE(form.Action("Salva in dizionario")->isVisible());
  QStringList grid;
  for (QAction* action : form.Grid()->actions()) grid << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(grid, (QStringList{"&Seleziona tutto", "-", "&Copia", "&Incolla", "-", "Voce con caratteri jolly", "-",
                               QString::fromUtf8("Proprietà"), "Reset impostazioni griglia"}));
  EXPECT_EQ(form.MiniButtonKind(), 15);
  form.show();
  form.RollUp();
  ASSERT_TRUE(form.MiniButton());
  EXPECT_EQ(form.MiniButton()->Kind(), 15);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(ArchiveCommandsTest, ScreenshotsOfTheDialogs) {
  const QString dir = qntest::binDir() + "/../test-output/dictionaries";
  QDir().mkpath(dir);
  auto grab = [&dir](const QString& name) {
    return [dir, name](QWidget* window) {
      EXPECT_TRUE(window->grab().save(dir + "/" + name + ".png"));
      static_cast<QDialog*>(window)->reject();
    };
  };
  qint32 index = 0, language = 0;
  QString file;
  OnNextModal(grab("copy_dictionary"));
  ShowCopyDictDialog(true, index, language, file);
  OnNextModal(grab("copy_file"));
  ShowCopyDictDialog(false, index, language, file);
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  OnNextModal(grab("sort_columns"));
  form.Action("Ordinamento colonne")->trigger();
  Focus(form, RowOf(form, "motore*kW"));
  OnNextModal(grab("entry"));
  form.EditEntry();
}

}  // namespace
