// The dictionary archive window offscreen over two archive dictionaries: its tabs, the
// order of the listed entries, the search behind its timer, the entry and dictionary
// commands, and the modal picker's answers.
#include <gtest/gtest.h>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QPalette>
#include <QProcess>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

#include "archive_fixture_helpers.h"
#include "ui_test_host.h"
#include "project_helpers.h"
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "platform/win/message_presenter.h"
#include "qn_recording_open.h"
#include "qn_test_print.h"
#include "qn_test_env.h"
#include "tables/project/db_open.h"
#include "tables/project/db_fields.h"
#include "tables/project/dictionary_list.h"
#include "utilities/dictionaries/ui/dictionary_windows.h"
#include "utilities/dictionaries/ui/form_dizionari.h"
#include "utilities/dictionaries/ui/form_trad.h"
#include "utilities/online/ui/form_translator.h"

namespace {

using namespace qn;
using dicttest::kEnglish;
using dicttest::kItalian;

struct ArchiveWindowTest : ::testing::Test {
  void SetUp() override {
    database = qntest::freshDir("database");
    dicttest::WriteArchiveDictionary(database);
    // A second dictionary with a name of its own.
    dicttest::WriteSecondDictionary([](TDbDictionary& second) { second.AddText(kEnglish, "only english"); });
  }
  void TearDown() override { GlobalDictionaries().Clear(); }

  // The primary-language texts of the listed rows.
  static QStringList Rows(TFormDizionari& form, qint32 language = kItalian) {
    QStringList rows;
    const int column = form.Archive().LanguageColumn(language);
    for (int row = 0; row < form.Archive().RowCount(); ++row) rows << form.Archive().CellText(row, column);
    return rows;
  }

  QString database;
};

TEST_F(ArchiveWindowTest, ATabPerDictionaryWithTheHighlightedLanguagesEntriesFirst) {
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(1);
  ASSERT_EQ(form.Tabs()->count(), 2);
  EXPECT_EQ(form.Tabs()->tabText(0), "Dizionario 1");
  EXPECT_EQ(form.Tabs()->tabText(1), "Secondo");
  EXPECT_EQ(form.Tabs()->currentIndex(), 1);
  EXPECT_EQ(Rows(form), (QStringList{"lampada", ""}));  // the entry without Italian follows
  form.HighlightLanguage(kEnglish);
  EXPECT_EQ(Rows(form, kEnglish), (QStringList{"lamp", "only english"}));
  // Column 0 marks wildcard entries; a language column's heading is its name.
  form.Tabs()->setCurrentIndex(0);
  form.HighlightLanguage(kItalian);
  EXPECT_EQ(Rows(form), (QStringList{"*y", "A ?-?", "L*", "a\"*\"b", "interruttore", "motore*kW", "pompa",
                                     "valvola * vie", "valvola*", "x*"}));  // the text index's order
  EXPECT_EQ(form.Grid()->model()->headerData(form.Archive().LanguageColumn(kItalian), Qt::Horizontal), "Italiano");
  const QModelIndex wildcard = form.Grid()->model()->index(0, 0);
  EXPECT_EQ(wildcard.data().toString(), "*");
  EXPECT_EQ(form.Grid()->model()->index(0, form.Archive().LanguageColumn(kItalian)).data(Qt::BackgroundRole).value<QColor>(),
            QColor(255, 255, 208));
  EXPECT_EQ(win::GetClassName(win::WindowForWidget(form.Grid())), "TtsGrid");
}

TEST_F(ArchiveWindowTest, TheSearchRunsWhenItsTimerFires) {
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  const int all = form.Archive().RowCount();
  ASSERT_EQ(all, 10);
  // An option or a check box changed with an empty search box starts nothing.
  form.CaseBox()->setChecked(true);
  EXPECT_FALSE(form.SearchTimer().isActive());
  form.CaseBox()->setChecked(false);
  form.SearchBox()->setText("valvola");
  EXPECT_TRUE(form.SearchTimer().isActive());
  EXPECT_EQ(form.SearchTimer().interval(), 250);
  EXPECT_EQ(form.Archive().RowCount(), all);  // nothing yet
  EXPECT_TRUE(form.RunPendingSearch());
  EXPECT_EQ(Rows(form), (QStringList{"valvola * vie", "valvola*"}));
  // Whole words: the text itself, or framed by blanks.
  form.FilterBox()->setCurrentIndex(3);
  form.SearchBox()->setText("vie");
  EXPECT_TRUE(form.RunPendingSearch());
  EXPECT_EQ(Rows(form), (QStringList{"valvola * vie"}));
  form.SearchBox()->setText("pomp");
  EXPECT_TRUE(form.RunPendingSearch());
  EXPECT_EQ(Rows(form), QStringList{});
  // Only the highlighted language: "pump" is English.
  form.FilterBox()->setCurrentIndex(1);
  form.SearchBox()->setText("pump");
  form.OnlyCurrentBox()->setChecked(true);
  EXPECT_TRUE(form.RunPendingSearch());
  EXPECT_EQ(Rows(form), QStringList{});
  form.OnlyCurrentBox()->setChecked(false);
  EXPECT_TRUE(form.RunPendingSearch());
  EXPECT_EQ(Rows(form), QStringList{"pompa"});
  // The wildcard filter.
  form.SearchBox()->clear();
  EXPECT_TRUE(form.RunPendingSearch());
  form.Action("Caratteri jolly")->trigger();
  EXPECT_EQ(form.Archive().RowCount(), 8);
}

TEST_F(ArchiveWindowTest, NewEntriesAreNumberedAndPrimaryTextsStayUnique) {
  win::ScriptedMessagePresenter script;
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  form.Action("Nuova voce")->trigger();
  form.Action("Nuova voce")->trigger();
  const int column = form.Archive().LanguageColumn(kItalian);
  EXPECT_EQ(form.Archive().CellText(form.CurrentRow(), column), "(nuovo testo) (1)");
  TDbDictionary* dictionary = form.Archive().GetSelectedDictionary();
  ASSERT_TRUE(dictionary->FindText(kItalian, "(nuovo testo)"));

  // Editing a primary text to another entry's is refused with the message, nothing saved.
  QAbstractItemModel* grid = form.Grid()->model();
  EXPECT_FALSE(grid->setData(grid->index(form.CurrentRow(), column), "pompa  ", Qt::EditRole));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text,
            QString::fromUtf8("Il testo \"pompa\" è già presente nella lingua principale del prodotto."));
  EXPECT_EQ(script.shown()[0].icon(), win::MB_ICONWARNING);
  // Another language may repeat a text; the text is trimmed at the right and saved.
  EXPECT_TRUE(grid->setData(grid->index(form.CurrentRow(), form.Archive().LanguageColumn(kEnglish)), "pump  ",
                            Qt::EditRole));
  TDbDictionary reread;
  reread.Load(0);
  ASSERT_TRUE(reread.FindText(kItalian, "(nuovo testo) (1)"));
  EXPECT_EQ(reread.FindText(kItalian, "(nuovo testo) (1)")->GetText(kEnglish), "pump");
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kEnglish), "pump");
  // An outside reader sees both texts of the new entry under one class id.
  const QString records = ptest::Python(
      "import sys, dbf\n"
      "t = dbf.Table(sys.argv[1], codepage='utf8')\n"
      "t.open(dbf.READ_ONLY)\n"
      "ids = set(r.cls_uid for r in t if not dbf.is_deleted(r) and r.val_txt.rstrip() == '(nuovo testo) (1)')\n"
      "for r in t:\n"
      "    if not dbf.is_deleted(r) and r.cls_uid in ids:\n"
      "        print(len(r.cls_uid.rstrip()), int(r.cod_lng), r.val_txt.rstrip(), bool(r.voc_spe))\n"
      "t.close()\n",
      {database + "/D_054_00.dbf"});
  EXPECT_EQ(records, "32 1 (nuovo testo) (1) False\n32 2 pump False\n");

  // Duplicating numbers the copy; deleting asks first, No preselected.
  form.Action("Duplica voce")->trigger();
  EXPECT_EQ(form.Archive().CellText(form.CurrentRow(), column), "(nuovo testo) (1) (1)");
  script.clear();
  script.queueAnswer(win::IDYES);
  form.Grid()->clearSelection();
  form.Action("Elimina voce")->trigger();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Eliminare la voce '(nuovo testo) (1) (1)' ?");
  EXPECT_EQ(script.shown()[0].defaultResult(), win::IDNO);
  reread.Load(0);
  EXPECT_FALSE(reread.FindText(kItalian, "(nuovo testo) (1) (1)"));
}

TEST_F(ArchiveWindowTest, CopiedRowsPastedIntoAnEmptyDictionaryRecreateTheirEntries) {
  win::ScriptedMessagePresenter script;
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  const TDictionaryArchive& archive = form.Archive();
  const int motor = archive.RowOf(archive.GetSelectedDictionary()->FindText(kItalian, "motore*kW"));
  const int pump = archive.RowOf(archive.GetSelectedDictionary()->FindText(kItalian, "pompa"));
  QItemSelectionModel* selection = form.Grid()->selectionModel();
  selection->select(form.Grid()->model()->index(motor, 1), QItemSelectionModel::Select);
  selection->select(form.Grid()->model()->index(pump, 2), QItemSelectionModel::Select);
  form.Action("&Copia")->trigger();
  // Every field, the last included, ends with a tab; one column per active language (the
  // four first ones hold texts here).
  const QString tabs = QString(static_cast<int>(archive.Languages().Count()) - 4, u'\t');
  EXPECT_EQ(QApplication::clipboard()->text(),
            "1\tmotore*kW\tmotor*kW\t\tMotor*kW\t" + tabs + "\r\n0\tpompa\tpump\t\tPumpe\t" + tabs + "\r\n");

  // Into the empty second dictionary; No leaves it alone.
  form.Tabs()->setCurrentIndex(1);
  TDbDictionary* second = form.Archive().GetSelectedDictionary();
  script.queueAnswer(win::IDNO);
  form.Action("&Incolla")->trigger();
  EXPECT_FALSE(second->FindText(kItalian, "pompa"));
  script.queueAnswer(win::IDYES);
  form.Action("&Incolla")->trigger();
  TDbDictionary reread;
  reread.Load(1);
  ASSERT_TRUE(reread.FindText(kItalian, "motore*kW"));
  EXPECT_TRUE(reread.FindText(kItalian, "motore*kW")->VocSpe());
  EXPECT_EQ(reread.FindText(kItalian, "motore*kW")->GetText(dicttest::kGerman), "Motor*kW");
  ASSERT_TRUE(reread.FindText(kItalian, "pompa"));
  EXPECT_FALSE(reread.FindText(kItalian, "pompa")->VocSpe());
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kEnglish), "pump");
  // A line without a primary field is skipped; an empty primary field makes an entry without it.
  form.Archive().PasteRows("1\r\n0\t\tlonely\t\r\n");
  reread.Load(1);
  ASSERT_TRUE(reread.FindText(kEnglish, "lonely"));
  EXPECT_EQ(reread.FindText(kEnglish, "lonely")->GetText(kItalian), "");
  // Lines as other programs copy them, ended by LF or CR alone, are rows all the same.
  form.Archive().PasteRows("0\tvalvola\tvalve\t\n1\tfiltro\tfilter\t\rfusibile\n");
  reread.Load(1);
  ASSERT_TRUE(reread.FindText(kItalian, "valvola"));
  EXPECT_EQ(reread.FindText(kItalian, "valvola")->GetText(kEnglish), "valve");
  EXPECT_EQ(reread.FindText(kItalian, "valvola")->GetText(dicttest::kGerman), "");
  ASSERT_TRUE(reread.FindText(kItalian, "filtro"));
  EXPECT_TRUE(reread.FindText(kItalian, "filtro")->VocSpe());
  EXPECT_EQ(reread.FindText(kItalian, "filtro")->GetText(kEnglish), "filter");
}

TEST_F(ArchiveWindowTest, SpreadsheetsCarryLanguageTitledColumnsAndTheWildcardOption) {
  win::ScriptedMessagePresenter script;
  qntest::RecordingOpen opened;
  const QString dir = qntest::freshDir("sheets");
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  form.SearchBox()->setText("o");  // the listed rows only
  ASSERT_TRUE(form.RunPendingSearch());
  ASSERT_TRUE(form.Archive().ExportToSpreadsheet(0, 2, dir + "/dizionario.xlsx"));
  EXPECT_EQ(opened.Opened(1), QStringList{dir + "/dizionario.xlsx"});
  EXPECT_EQ(ptest::Python("import sys, openpyxl\n"
                          "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                          "for row in ws.iter_rows(max_col=8):\n"
                          "    print('|'.join('' if c.value is None else str(c.value) for c in row))\n",
                          {dir + "/dizionario.xlsx"}),
            "Italiano|Inglese|Francese|Tedesco|Spagnolo|Generico|Brasiliano|Jolly\n"
            "*y|second*||||||X\n"
            "interruttore|switch||||||\n"
            "motore*kW|motor*kW||Motor*kW||||X\n"
            "pompa|pump||Pumpe||||\n"
            "valvola * vie|* way valve||||||X\n"
            "valvola*|valve*||||||X\n");

  // Titles in another order, "JOLLY" in capitals and a column nobody knows.
  const QString import = dir + "/import.xlsx";
  ptest::Python("import sys, openpyxl\n"
                "wb = openpyxl.Workbook()\nws = wb.active\n"
                "ws.append(['Inglese', 'JOLLY', 'Klingon', 'italiano'])\n"
                "ws.append(['gear*', 'x', 'qagh', 'ingranaggio*'])\n"
                "ws.append(['nothing', '', '', '  '])\n"
                "ws.append(['  new pump ', '', '', 'pompa'])\n"
                "wb.save(sys.argv[1])\n",
                {import});
  form.Tabs()->setCurrentIndex(1);
  ASSERT_TRUE(form.Archive().ImportFromSpreadsheet(0, 2, import));
  TDbDictionary reread;
  reread.Load(1);
  ASSERT_TRUE(reread.FindText(kItalian, "ingranaggio*"));
  EXPECT_EQ(reread.FindText(kItalian, "ingranaggio*")->GetText(kEnglish), "gear*");
  EXPECT_TRUE(reread.FindText(kItalian, "ingranaggio*")->VocSpe());
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kEnglish), "new pump");
  EXPECT_FALSE(reread.FindText(kEnglish, "nothing"));  // no primary text: skipped
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Lingue non riconosciute: \rKlingon\r\n");

  // Without the primary language's column nothing is read.
  ptest::Python("import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
                "ws.append(['Inglese'])\nws.append(['orphan'])\nwb.save(sys.argv[1])\n",
                {dir + "/no-primary.xlsx"});
  script.clear();
  EXPECT_FALSE(form.Archive().ImportFromSpreadsheet(0, 2, dir + "/no-primary.xlsx"));
  EXPECT_EQ(script.shown().at(0).text, "Lingua Italiano non trovata.");
  reread.Load(1);
  EXPECT_FALSE(reread.FindText(kEnglish, "orphan"));
}

TEST_F(ArchiveWindowTest, TranslatedRowsTakeTheTranslationsUnlessAPrimaryTextRepeats) {
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(1);  // "lampada"/"lamp" and the English-only entry
  form.HighlightLanguage(kEnglish);
  form.FocusRow(0);
  // English (position 1) into Italian (position 0): "lamp" is sent, "only english" too.
  OnNextModal([](QWidget* window) {
    auto* pair = dynamic_cast<TFormTrad*>(window);
    ASSERT_TRUE(pair);
    pair->FromBox()->setCurrentIndex(1);
    pair->ToBox()->setCurrentIndex(0);
    OnNextModal([](QWidget* translator) {
      auto* dialog = dynamic_cast<TFormTranslator*>(translator);
      ASSERT_TRUE(dialog);
      ASSERT_EQ(dialog->Grid()->rowCount(), 2);
      dialog->Grid()->item(0, 1)->setText(" lampadina ");
      dialog->Grid()->item(1, 1)->setText("lampadina");  // a primary text now taken: dropped
      dialog->Import();
    });
    pair->Confirm();
  });
  form.Grid()->selectAll();
  form.Action("Traduzione...")->trigger();
  TDbDictionary reread;
  reread.Load(1);
  EXPECT_EQ(reread.FindText(kEnglish, "lamp")->GetText(kItalian), "lampadina");
  EXPECT_EQ(reread.FindText(kEnglish, "only english")->GetText(kItalian), "");
}

TEST_F(ArchiveWindowTest, RowsDroppedOnTheCadGoThroughTheHandOffFile) {
  uitest::PrivateCommonDir();
  uitest::CadHost cad;
  ASSERT_NE(cad.Window(), 0u);
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  const TDictionaryArchive& archive = form.Archive();
  EXPECT_EQ(form.DropTargetKind(cad.Window()), 5);
  // A dictionary grid is known by its class and by the user value it gets once shown.
  const win::HWND grid = win::WindowForWidget(form.Grid());
  EXPECT_EQ(form.DropTargetKind(grid), 0);
  form.show();
  EXPECT_EQ(win::GetWindowLongPtr(grid, win::GWLP_USERDATA), 1054);
  EXPECT_EQ(form.DropTargetKind(grid), 1);
  win::WindowCreateParams other;
  other.className = QStringLiteral("TtsGrid");
  const win::HWND otherGrid = win::CreateWindow(other);
  EXPECT_EQ(form.DropTargetKind(otherGrid), 0);
  win::DestroyWindow(otherGrid);
  EXPECT_EQ(form.DropTargetKind(0), 0);

  // One row, its current cell in English: that language is inserted.
  const int pump = archive.RowOf(archive.GetSelectedDictionary()->FindText(kItalian, "pompa"));
  form.Grid()->setCurrentIndex(form.Grid()->model()->index(pump, archive.LanguageColumn(kEnglish)));
  form.DropRows(win::WindowForWidget(form.Grid()));  // over a dictionary grid: nothing
  form.DropRows(cad.Window());
  const QStringList ini = uitest::DragIni();
  EXPECT_TRUE(ini.contains("Drag/Selected=1")) << ini.join(u' ').toStdString();
  EXPECT_TRUE(ini.contains("Drag/FieldSelected=2"));  // "drag" is the same section
  EXPECT_TRUE(ini.contains("db054-0/1=pompa"));
  EXPECT_TRUE(ini.contains("db054-0/2=pump"));
  EXPECT_TRUE(ini.contains("db054-0/4=Pumpe"));
  EXPECT_TRUE(ini.contains("db054-0/VOC_SPE=0"));
  EXPECT_FALSE(ini.contains("db054-1/1=pompa"));
  const QStringList commands = cad.Commands(1);
  ASSERT_EQ(commands.size(), 1);
  EXPECT_EQ(commands[0], "\x1b\x1b_ncv2\r");
}

TEST_F(ArchiveWindowTest, AnOlderEntriesFileIsShownAloneFromANewDctName) {
  win::ScriptedMessagePresenter boxes;
  const QString dir = qntest::freshDir("untranslated");
  const QString old = dir + "/vecchio.voc";
  const FIELD4INFO fields[] = {{"ITA", 'C', 60, 0, 0}, {"ING", 'C', 60, 0, 0}, {"FRA", 'C', 60, 0, 0},
                               {"TED", 'C', 60, 0, 0}, {"SPA", 'C', 60, 0, 0}, {"RUS", 'C', 60, 0, 0},
                               {"VOC_SPE", 'N', 1, 0, 0}, {nullptr, 0, 0, 0, 0}};
  DBDATA table = nullptr;
  ASSERT_TRUE(OpenTableChecked(table, fields, nullptr, old, QString(), 0));
  d4appendStart(table, 0);
  d4blank(table);
  DbfSetStr(table, "ITA", "motore");
  DbfSetStr(table, "ING", "motor");
  d4append(table);
  DbfClose(table);
  qntest::writeFile(dir + "/vecchio.dct", "taken");  // the first new name is taken

  ASSERT_NE(OpenUntranslatedEntries(old, "en", false), 0u);
  const QString dct = dir + "/vecchio (1).dct";
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QString::fromUtf8("Il file in versione precedente %1 è stato importato e salvato nel file %2.").arg(old, dct));
  TDbDictionary saved;
  saved.Load(dct);
  ASSERT_TRUE(saved.FindText(kItalian, "motore"));
  EXPECT_EQ(saved.FindText(kItalian, "motore")->GetText(kEnglish), "motor");

  // Save-as: the same name in another case does nothing; a new one copies the table and its index.
  EXPECT_FALSE(SaveUntranslatedEntriesAs(dir + "/VECCHIO (1).DCT"));
  EXPECT_TRUE(SaveUntranslatedEntriesAs(dir + "/copia.dct"));
  EXPECT_TRUE(QFileInfo::exists(dir + "/copia.dct"));
  EXPECT_TRUE(QFileInfo::exists(dir + "/copia.cdx"));
  saved.Load(dir + "/copia.dct");
  EXPECT_TRUE(saved.FindText(kItalian, "motore"));
  FreeUntranslatedEntriesWindow();
  EXPECT_FALSE(SaveUntranslatedEntriesAs(dir + "/altra.dct"));  // no window
}

TEST_F(ArchiveWindowTest, TheLanguagesOfAnEntriesFileAreActivated) {
  win::ScriptedMessagePresenter boxes;
  const QString file = qntest::freshDir("entries") + "/voci.dct";
  TDbDictionary entries;
  entries.AddText(kItalian, "valvola")->SetText(101, "klep");  // Dutch, not active
  ASSERT_TRUE(entries.Save(file));
  TFormDizionari form(nullptr, false, false, false);
  ASSERT_EQ(form.Archive().LanguageColumn(101), -1);
  form.LoadFileDizionario(file);
  EXPECT_EQ(form.windowTitle(), file);
  ASSERT_EQ(form.Tabs()->count(), 1);
  EXPECT_EQ(form.Tabs()->tabText(0), "Voci non tradotte");
  EXPECT_FALSE(form.Action("Nuovo dizionario")->isVisible());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Rilevate ed attivate le lingue: \rOlandese\r\n");
  const int dutch = form.Archive().LanguageColumn(101);
  ASSERT_GT(dutch, 0);
  EXPECT_EQ(form.Archive().CellText(0, dutch), "klep");
}

TEST_F(ArchiveWindowTest, LanguagesAreDeletedOrMovedAndDictionariesRenamed) {
  win::ScriptedMessagePresenter script;
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(0);
  TDictionaryArchive& archive = form.Archive();
  // The window starts on the language highlighted when the last one closed.
  form.HighlightLanguage(kItalian);
  EXPECT_FALSE(form.Action("Elimina lingua")->isEnabled());  // the primary language
  EXPECT_FALSE(archive.DeleteLanguage());

  // Moving English onto German twice gives the texts back.
  archive.MoveLanguage(kEnglish, dicttest::kGerman);
  TDbDictionary reread;
  reread.Load(0);
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kEnglish), "Pumpe");
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(dicttest::kGerman), "pump");
  archive.MoveLanguage(kEnglish, dicttest::kGerman);
  reread.Load(0);
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kEnglish), "pump");

  form.HighlightLanguage(kEnglish);
  ASSERT_TRUE(form.Action("Elimina lingua")->isEnabled());
  script.queueAnswer(win::IDYES);
  form.Action("Elimina lingua")->trigger();
  EXPECT_EQ(script.shown().at(0).text, "Eliminare tutte le traduzioni della lingua Inglese?");
  reread.Load(0);
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(kEnglish), "");
  EXPECT_EQ(reread.FindText(kItalian, "pompa")->GetText(dicttest::kGerman), "Pumpe");

  // "Elimina tutte" with a search deletes the listed entries only.
  form.HighlightLanguage(kItalian);
  form.SearchBox()->setText("valvola");
  ASSERT_TRUE(form.RunPendingSearch());
  script.clear();
  script.queueAnswer(win::IDYES);
  form.Action("Elimina tutte")->trigger();
  EXPECT_EQ(script.shown().at(0).text, "Eliminare tutte le voci del dizionario?");
  reread.Load(0);
  EXPECT_FALSE(reread.FindText(kItalian, "valvola*"));
  EXPECT_TRUE(reread.FindText(kItalian, "pompa"));

  // A name another dictionary has is refused; a new one is stored and shown.
  EXPECT_FALSE(archive.RenameDictionary("Secondo"));
  EXPECT_TRUE(archive.RenameDictionary("Primo"));
  TDbDictionary info;
  info.LoadInfo(0);
  EXPECT_EQ(info.DictInfo().DictName, "Primo");
}

TEST_F(ArchiveWindowTest, TheLastDictionaryCannotBeDeleted) {
  win::ScriptedMessagePresenter script;
  TFormDizionari form(nullptr, false, false);
  form.LoadDizionari(1);
  EXPECT_TRUE(form.Action("Elimina dizionario")->isEnabled());
  EXPECT_EQ(form.Action("Elimina dizionario")->toolTip(), "Elimina il dizionario Secondo");
  script.queueAnswer(win::IDYES);
  form.Action("Elimina dizionario")->trigger();
  EXPECT_EQ(script.shown().at(0).text, "Eliminare il dizionario Secondo?");
  ASSERT_EQ(form.Tabs()->count(), 1);
  EXPECT_EQ(form.Tabs()->currentIndex(), 0);
  EXPECT_FALSE(form.Action("Elimina dizionario")->isEnabled());
  // A new dictionary takes the next index and its default name.
  form.Action("Nuovo dizionario")->trigger();
  ASSERT_EQ(form.Tabs()->count(), 2);
  EXPECT_EQ(form.Tabs()->tabText(1), "Dizionario 3");
  EXPECT_EQ(form.Tabs()->currentIndex(), 1);
  EXPECT_EQ(GetDictionaryCount(), 3);
}

TEST_F(ArchiveWindowTest, ThePickerStartsOnAValidDictionaryAndAnswersTheChosenEntry) {
  {
    TDbDictionary first;
    first.Load(0);
    first.AddText(kItalian, "zz scelta")->SetText(kEnglish, "zz chosen");
    ASSERT_TRUE(first.Save());
    GlobalDictionaries().Clear();
  }
  for (const qint32 start : {-1, 2}) {  // nothing stored; the count of dictionaries
    TDictionaryPick pick;
    pick.DictIndex = start;
    pick.LanguageCode = "en";
    pick.SearchText = "zz";
    int shownTab = -1;
    QString searchShown;
    OnNextModal([&](QWidget* window) {
      auto* form = dynamic_cast<TFormDizionari*>(window);
      ASSERT_TRUE(form);
      shownTab = form->Tabs()->currentIndex();
      searchShown = form->SearchBox()->text();
      form->FocusRow(form->Archive().RowOf(form->Archive().GetSelectedDictionary()->FindText(kItalian, "zz scelta")));
      form->done(1);
    });
    EXPECT_EQ(ShowDictionaryArchiveModal(pick), 1);
    EXPECT_EQ(shownTab, 0);
    EXPECT_EQ(searchShown, "zz");
    EXPECT_EQ(pick.DictIndex, 0);
    EXPECT_EQ(pick.LanguageCode, "en");
    EXPECT_EQ(pick.ClassId.size(), 32);
    EXPECT_EQ(GlobalDictionaries().GetDictionary(0)->ItemByClsId(pick.ClassId)->GetText(kEnglish), "zz chosen");
  }
  // Annulla, Esc and closing the window hand nothing back and answer 2.
  const std::function<void(QWidget*)> cancels[] = {
      [](QWidget* window) {
        for (QPushButton* button : window->findChildren<QPushButton*>())
          if (button->text() == "Annulla") button->click();
      },
      [](QWidget* window) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &esc);
      },
      [](QWidget* window) { window->close(); }};
  for (const auto& cancel : cancels) {
    TDictionaryPick pick;
    OnNextModal(cancel);
    EXPECT_EQ(ShowDictionaryArchiveModal(pick), 2);
    EXPECT_TRUE(pick.ClassId.isEmpty());
  }
}

TEST_F(ArchiveWindowTest, ScreenshotsInTheNormalAndTheDarkStyle) {
  const QString dir = qntest::binDir() + "/../test-output/dictionaries";
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    SetAppStyleSheet(dark ? "QDialog, QTableView { background: #2b2b2b; color: #e0e0e0; }" : QString());
    TFormDizionari form(nullptr, false, true);
    if (dark) form.setPalette(QPalette(QColor(0x30, 0x30, 0x30)));
    form.resize(900, 420);
    form.LoadDizionari(0);
    form.show();
    EXPECT_EQ(form.HighlightColour(), dark ? QColor(75, 75, 75) : QColor(255, 255, 208));
    EXPECT_TRUE(form.grab().save(dir + (dark ? "/archive_dark.png" : "/archive.png")));
    form.hide();
  }
  SetAppStyleSheet(QString());
}

}  // namespace
