// The collectors navigator offscreen over a real wire model, its dialogs answered by script
// and the CAD host stand-in receiving its commands.
#include <QHeaderView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>

#include "answer_file_dialog.h"
#include "collector_network.h"
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "connector/collectors/navigator_cells.h"
#include "connector/collectors/ui/form_collectors_navigator.h"
#include "connector/collectors/ui/form_simple_list.h"
#include "connector/collectors/ui/form_sort_objects.h"
#include "connector/ui/shared_locate.h"
#include "connector/ui/tests/ui_test_host.h"
#include "controls/lv_cols.h"
#include "gridport_helpers.h"
#include "platform/win/message_presenter.h"
#include "qn_recording_open.h"
#include "wire_zone_host.h"

using namespace qn;
using namespace qntest_collectors;

namespace {

// The window builds the same path into its FRegKey, so what a test writes here is what the next
// window reads. The two must stay equal, or the settings tests check nothing.
QString RegKey() { return SuiteRegKey() + QStringLiteral("\\Linkbase\\Collectors"); }

// Cells are read by logical column, not by place on screen: dragging a heading does not change
// this list, while applying a new column order does.
QStringList RowTexts(const QTreeWidgetItem* item) {
  QStringList out;
  for (int i = 0; i < item->columnCount(); ++i) out << item->text(i);
  return out;
}

// Order matters in each test: the registry is written first, because the window reads its settings
// in the constructor; then Build, because Open hands the finished wire manager to Init; then Open.
class Navigator : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each article gives code, kW, power factor and volts. MOT10 thus takes 10 / 0.8 = 12.5 kVA,
    // and LAMP23 takes 2300 / 230 = 10 A. The figures expected below follow from these.
    UseArticles(QStringLiteral("navigator"), {{"MOT10", 10, 0.8, 400}, {"LAMP23", 2.3, 1, 230}, {"A", 1, 1, 400},
                                              {"B", 1, 1, 400}, {"L110", 1, 1, 110}});
    TPathTable paths = Paths();
    paths.ModulesDir = QStringLiteral(QN_COLLECTOR_STUBS);
    SetPaths(paths);
    stubLog = qntest::freshDir(QStringLiteral("stubs")) + QStringLiteral("/calls.txt");
    ::setenv("QN_COLLECTOR_STUB_LOG", qPrintable(stubLog), 1);
    // A window saves its columns when it is deleted, so the layout left by an earlier test has to
    // be emptied here or the expected column order would depend on the order of the tests.
    RegWriteStr(RegKey(), QStringLiteral("LVMain"), QString());
    RegWriteBool(RegKey(), QStringLiteral("FunzNode"), false);
    RegWriteBool(RegKey(), QStringLiteral("UbicNode"), true);
  }
  // Deleting the window also saves its settings. A test that deletes it early must set the pointer
  // to null, since only a null pointer makes this second delete harmless.
  void TearDown() override { delete form; }
  // The board B (location U1, function F1) with the motor and the lamp on L1, and the board
  // C (location U1, function F2) with a device of two articles.
  void Build() {
    // The numbers join terminals to the board's wires: M1 on 0, 1, 2 and 3 meets three phases and
    // the neutral, so it reads 3F+N; M2 on 0 and 3 meets L1 and N, so it reads F+N.
    TRec& b = net.Board("B", "", {{0, "L1"}, {1, "L2"}, {2, "L3"}, {3, "N"}});
    SetField(b.Data.UBI_RIF, QStringLiteral("U1"));
    SetField(b.Data.FUN_RIF, QStringLiteral("F1"));
    net.Device("M1", "MOT10", {{"C1", 0, {}}, {"C3", 1, {}}, {"C5", 2, {}}, {"C7", 3, {}}});
    net.Device("M2", "LAMP23", {{"C1", 0, {}}, {"C3", 3, {}}});
    // Wires 5 to 7 share no number with the first board, so the loads of C never reach the figures
    // of B.
    TRec& c = net.Board("C", "", {{5, "L1"}, {6, "L2"}, {7, "L3"}});
    SetField(c.Data.UBI_RIF, QStringLiteral("U1"));
    SetField(c.Data.FUN_RIF, QStringLiteral("F2"));
    // The semicolon separates two article codes of one device, which is what later makes the list
    // editor open instead of the article editor.
    net.Device("M3", "A;B", {{"C1", 5, {}}, {"C3", 6, {}}, {"C5", 7, {}}});
    net.Device("M4", "L110", {{"C1", 5, {}}});  // 110 V on a phase of 400 V: wrong voltage
    host.Build(net.Finish());
  }
  void Open() {
    form = NewForm<TFormCollectorsNavigator>(nullptr);
    // Init runs the first Refresh, so the lists are already filled when the window is shown. The
    // show is needed as well: the panels take their sizes in the first show event.
    form->Init(&host.Wm());
    form->show();
  }
  QTreeWidgetItem* BoardRow(const QString& key) {
    // Goes from the key to the collector, to its node in the graph and to the row holding that
    // node. Each refill makes new rows, so ask again after one instead of keeping the pointer.
    return form->BoardRow(form->Collectors().FindNode(form->Collectors().Find(key)));
  }
  // The calls of the stand-in libraries whose line starts with `kind`.
  QStringList Calls(const QString& kind) {
    QStringList out;
    // The log is read afresh at each call and holds everything since SetUp. A later expectation
    // therefore repeats the calls of the earlier steps.
    for (const QString& line : QString::fromUtf8(qntest::readFile(stubLog)).split(u'\n', Qt::SkipEmptyParts))
      if (line.startsWith(kind)) out << line;
    return out;
  }

  qntest_wire::TZoneHost host;
  TNetwork net;
  TFormCollectorsNavigator* form = nullptr;
  QString stubLog;
};

}  // namespace

TEST_F(Navigator, TheBoardRowShowsItsFigures) {
  Build();
  Open();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisi dei flussi di potenza"));
  // Grouped by location alone at first: U1 over both boards.
  ASSERT_EQ(form->LVMain->topLevelItemCount(), 1);
  EXPECT_EQ(form->LVMain->topLevelItem(0)->text(0), QStringLiteral("U1"));
  EXPECT_EQ(form->LVMain->topLevelItem(0)->childCount(), 2);
  QTreeWidgetItem* board = BoardRow(QStringLiteral("B#2"));
  ASSERT_NE(board, nullptr);
  // The powers add as vectors: 10 + 2.3 = 12.3 kW with the motor's 7.5 kvar gives 14.406 kVA. L1
  // carries motor and lamp, 26.7 A, less than 18 + 10 because the two currents are not in phase.
  // L2 and L3 carry the motor's 18 A alone, and the neutral carries the lamp's 10 A.
  EXPECT_EQ(RowTexts(board), (QStringList{"KB", "3F+N", "L1,L2,L3,N", "400", "12.3", "14.406", "26.7", "18", "18", "10"}));
  // Selecting the board is what fills the detail list, through the selection signal of the main
  // list.
  form->LVMain->setCurrentItem(board);
  ASSERT_EQ(form->LVDetail->topLevelItemCount(), 2);
  // A load between phase and neutral sees 400 / √3, shown as 231. The phases it does not touch
  // show a dash, not a zero.
  EXPECT_EQ(RowTexts(form->LVDetail->topLevelItem(1)),
            (QStringList{"KM2", "F+N", "L1,N", "231", "2.3", "2.3", "10", "-", "-", "10"}));
  uitest::SaveScreenshot(form, QStringLiteral("collectors_navigator"));
}

TEST_F(Navigator, GroupsByFunctionAndLocationAndTheSearch) {
  Build();
  Open();
  // Triggering the checkable action turns it on and refills the list. With both groupings on the
  // function is the outer level, so U1 appears twice, once under F1 and once under F2.
  form->ActionFunzNode->trigger();
  ASSERT_EQ(form->LVMain->topLevelItemCount(), 2);
  for (int i = 0; i < 2; ++i) {
    QTreeWidgetItem* function = form->LVMain->topLevelItem(i);
    EXPECT_EQ(function->text(0), i == 0 ? QStringLiteral("F1") : QStringLiteral("F2"));
    ASSERT_EQ(function->childCount(), 1);
    EXPECT_EQ(function->child(0)->text(0), QStringLiteral("U1"));
    EXPECT_EQ(function->child(0)->childCount(), 1);
  }
  form->ActionUbicNode->trigger();
  form->ActionFunzNode->trigger();
  EXPECT_EQ(form->LVMain->topLevelItemCount(), 2);  // the boards at root

  // A typed letter opens the search; the list is refilled 400 ms after the last key.
  const QImage findPicture = form->ActionFind->icon().pixmap(16).toImage();
  // The comparisons of pictures below mean something only if there is a picture to begin with.
  EXPECT_FALSE(findPicture.isNull());
  // The key goes to the list, not to the edit: the window's event filter catches it, shows the
  // search and puts the letter into it.
  QTest::keyClick(form->LVMain, Qt::Key_K);
  EXPECT_TRUE(form->ActionFind->isChecked());
  EXPECT_NE(form->ActionFind->icon().pixmap(16).toImage(), findPicture);  // the picture of hiding it
  EXPECT_EQ(form->FindEdit->text(), QStringLiteral("k"));
  // The text is trimmed and put in upper case before matching, so "kc " finds KC.
  form->FindEdit->setText(QStringLiteral("kc "));
  EXPECT_EQ(form->FindTimer()->interval(), 400);
  EXPECT_TRUE(form->FindTimer()->isActive());
  // Changing the text only starts the timer. The two boards must still be there now and after 200
  // ms; the next wait brings the total to 600 ms, past the 400.
  EXPECT_EQ(form->LVMain->topLevelItemCount(), 2);
  QTest::qWait(200);
  EXPECT_EQ(form->LVMain->topLevelItemCount(), 2);
  QTest::qWait(400);
  ASSERT_EQ(form->LVMain->topLevelItemCount(), 1);
  EXPECT_EQ(form->LVMain->topLevelItem(0)->text(0), QStringLiteral("KC"));
  form->FindEdit->setText(QStringLiteral("nothing"));
  QTest::qWait(600);
  EXPECT_EQ(form->LVMain->topLevelItemCount(), 0);
  // Escape clears the text, and this counts as a change too: the full list comes back by the same
  // timer, hence the wait before the last check.
  QTest::keyClick(form->FindEdit, Qt::Key_Escape);
  EXPECT_FALSE(form->ActionFind->isChecked());
  EXPECT_EQ(form->ActionFind->icon().pixmap(16).toImage(), findPicture);
  QTest::qWait(600);
  EXPECT_EQ(form->LVMain->topLevelItemCount(), 2);
}

TEST_F(Navigator, AMessageOnALoadSelectsItsBoardAndThenItsRow) {
  Build();
  Open();
  // M4 is an article for 110 V on one phase of a 400 V network, where it gets about 231 V. This is
  // the load that draws the message.
  QTreeWidgetItem* message = nullptr;
  for (int i = 0; i < form->LVNotify->topLevelItemCount(); ++i)
    if (form->LVNotify->topLevelItem(i)->text(0).startsWith(QStringLiteral("Tensione errata per KM4")))
      message = form->LVNotify->topLevelItem(i);
  ASSERT_NE(message, nullptr);
  form->LVNotify->setCurrentItem(message);
  // The load has no row until its board is selected and the detail list filled, so both selections
  // have to follow from the one message.
  EXPECT_EQ(form->LVMain->currentItem(), BoardRow(QStringLiteral("C#2")));
  ASSERT_NE(form->LVDetail->currentItem(), nullptr);
  EXPECT_EQ(form->LVDetail->currentItem()->text(0), QStringLiteral("KM4"));
  EXPECT_EQ(form->SelectedLoad()->Collector->Key, QStringLiteral("M4@0"));
}

TEST_F(Navigator, PanelSharesAreReadWithinTheirBounds) {
  RegWriteInt(RegKey(), QStringLiteral("SP1"), 50);
  RegWriteInt(RegKey(), QStringLiteral("SP2"), 900);
  Build();
  Open();
  // 50 lies below the least share and is raised to 100; 900 lies above the greatest share of the
  // messages panel and is cut to 500.
  EXPECT_EQ(form->DetailPerMille(), 100);
  EXPECT_EQ(form->MessagesPerMille(), 500);
  delete form;  // writes the shares the panels have
  form = nullptr;
  // Written after the delete on purpose: the closing window stores its own shares and would
  // overwrite a value written earlier.
  RegWriteInt(RegKey(), QStringLiteral("SP1"), 400);
  Open();
  EXPECT_EQ(form->DetailPerMille(), 400);
}

TEST_F(Navigator, FiguresStayEmptyForUndecodedAndProxiedEntries) {
  Build();
  Open();
  TWLoadData* entry = form->Collectors().FindNode(form->Collectors().Find(QStringLiteral("B#2")))->LoadNodes[0].Data;
  // 10 kW at a power factor of 0.8 give 12.5 kVA. The cell has a figure at first, so the empty
  // ones below are the effect of each change.
  EXPECT_EQ(CellText(*entry, kColumnKva), QStringLiteral("12.5"));
  TWCollectorNode* proxy = form->Collectors().FindNode(form->Collectors().Find(QStringLiteral("C#2")));
  // The link is set by hand: an entry that stands behind a proxy gives up the columns from kVA to
  // the neutral current, while column 13, outside that range, keeps its value.
  entry->ProxyNode = proxy;
  for (int c = kColumnKva; c <= kColumnIneu; ++c) EXPECT_EQ(CellText(*entry, c), QString()) << c;
  EXPECT_EQ(CellText(*entry, 13), QStringLiteral("10"));
  // The link is taken off before the phases are cleared, so that the second group of empty cells
  // can come only from the undecoded phases.
  entry->ProxyNode = nullptr;
  entry->Collector->Phases.Clear();  // "[N.D.]"
  EXPECT_EQ(CellText(*entry, 7), QStringLiteral("[N.D.]"));
  for (int c = kColumnKva; c <= kColumnIneu; ++c) EXPECT_EQ(CellText(*entry, c), QString()) << c;
}

TEST_F(Navigator, ArticlesOpenTheListEditorOrTheArticleEditor) {
  Build();
  Open();
  // One article: the archive's editor at once, then a refresh.
  form->LVMain->setCurrentItem(BoardRow(QStringLiteral("B#2")));
  form->LVDetail->setCurrentItem(form->LVDetail->topLevelItem(0));
  ASSERT_TRUE(form->ActionEditItemDetail->isEnabled());
  form->ActionEditItemDetail->trigger();
  // The line holds the article code and the 3 that the window passes to the article editor. A
  // single article skips the list dialog altogether.
  EXPECT_EQ(Calls(QStringLiteral("edit")), QStringList{"edit MOT10 3"});
  EXPECT_FALSE(form->ActionEditItemMain->isEnabled());  // a board without articles

  // Two articles: the list editor with only the edit command.
  form->LVMain->setCurrentItem(BoardRow(QStringLiteral("C#2")));
  QTreeWidgetItem* device = nullptr;
  for (int i = 0; i < form->LVDetail->topLevelItemCount(); ++i)
    if (form->LVDetail->topLevelItem(i)->text(0) == QStringLiteral("KM3")) device = form->LVDetail->topLevelItem(i);
  ASSERT_NE(device, nullptr);
  form->LVDetail->setCurrentItem(device);
  // The checks inside the script run only if a dialog opens. Without this flag a command that
  // opened nothing would pass unnoticed.
  bool shown = false;
  // The script has to be in place before the trigger, because the command does not return until
  // the dialog is closed.
  OnNextModal([&](QWidget* dialog) {
    shown = true;
    auto* list = dynamic_cast<TFormSimpleList*>(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Modifica dati articoli"));
    EXPECT_FALSE(list->ButtonOk->isVisible());
    EXPECT_EQ(list->ButtonCancel->text(), QStringLiteral("Chiudi"));
    EXPECT_FALSE(list->ActionNew->isVisible());
    EXPECT_FALSE(list->ActionUp->isVisible());
    ASSERT_EQ(list->ListView->topLevelItemCount(), 2);
    // The rows are in the natural order of the code, so B is the second of the two.
    EXPECT_EQ(RowTexts(list->ListView->topLevelItem(1)), (QStringList{"B", "Articolo B"}));
    list->ListView->setCurrentItem(list->ListView->topLevelItem(1));
    list->ActionEdit->trigger();
    list->ButtonCancel->click();
  });
  form->ActionEditItemDetail->trigger();
  EXPECT_TRUE(shown);
  // The first edit is still in the log; only "edit B 3" is new.
  EXPECT_EQ(Calls(QStringLiteral("edit")), (QStringList{"edit MOT10 3", "edit B 3"}));
}

TEST_F(Navigator, ThreeQuickRefreshesOpenThePictureOnce) {
  Build();
  Open();
  // Opening the window has already refreshed once and that refresh is counted too. The pause keeps
  // it out of the quick series that follows.
  QTest::qWait(600);
  for (int i = 0; i < 4; ++i) form->ActionUpdate->trigger();
  EXPECT_EQ(Calls(QStringLiteral("picture")), QStringList{"picture"});
  QTest::qWait(600);
  // A single refresh after a pause must not open the picture again, so the log still holds one
  // line.
  form->ActionUpdate->trigger();
  EXPECT_EQ(Calls(QStringLiteral("picture")), QStringList{"picture"});
}

TEST_F(Navigator, EditCommandsGoToTheCadHost) {
  uitest::PrivateBlock();
  uitest::PrivateCommonDir();
  uitest::CadHost cad;
  ASSERT_NE(cad.Window(), 0u);
  // The commands go to the window registered here, so it has to be set before the first of them is
  // triggered.
  SetLinkbaseCadWindow(cad.Window());
  Build();
  Open();
  // With this option on each CAD command would first roll the navigator up.
  form->ActionHideOnCmd->setChecked(false);
  form->LVMain->setCurrentItem(BoardRow(QStringLiteral("B#2")));
  form->ActionEPinMain->trigger();
  QStringList ini = uitest::DragIni();
  EXPECT_TRUE(ini.contains(QStringLiteral("General/Action=EPin"))) << ini.join(u' ').toStdString();
  EXPECT_TRUE(ini.contains(QStringLiteral("General/IdeRif=HB")));
  // Editing the component sends two commands, since it locates the symbol first. That is why two
  // are asked for and _DRAGCMD is looked for among them.
  const QStringList first = cad.Commands(2);
  EXPECT_TRUE(first.contains(QStringLiteral("\x1b\x1b_DRAGCMD\r"))) << first.join(u' ').toStdString();
  form->ActionDDAMain->trigger();
  ini = uitest::DragIni();
  EXPECT_TRUE(ini.contains(QStringLiteral("ENTITY_0/InsAttCOE_UTI=1"))) << ini.join(u' ').toStdString();
  // Editing the attributes does not locate anything and adds one command, so one more than those
  // already seen is asked for.
  EXPECT_TRUE(cad.Commands(first.size() + 1).contains(QStringLiteral("\x1b\x1b_NCV14\r")));
  // The setting is global: left in place, later tests would address the window of a host that ends
  // with this test.
  SetLinkbaseCadWindow(0);
  uitest::UnlinkBlock();
}

TEST_F(Navigator, AColumnMovedToTheTopStopsUnderTheFixedOne) {
  Build();
  Open();
  bool shown = false;
  OnNextModal([&](QWidget* dialog) {
    shown = true;
    auto* sort = dynamic_cast<TFormSortObjects*>(dialog);
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->windowTitle(), QStringLiteral("Gestione colonne"));
    QTreeWidget* list = sort->List();
    // The dialog lists the hidden columns as well, otherwise there would be no way to switch one
    // on.
    ASSERT_EQ(list->topLevelItemCount(), kNavigatorColumnCount);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Elemento"));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);  // fixed
    // "Ineu[A]" (shown, last of the shown ones) to the top; "Ubicazione" switched on.
    QTreeWidgetItem* ineu = list->findItems(QStringLiteral("Ineu[A]"), Qt::MatchExactly).front();
    list->setCurrentItem(ineu);
    sort->Move(TFormSortObjects::mvTop);
    // The top for a movable column is place 1, because the fixed "Componente" keeps place 0.
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Ineu[A]"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Componente"));
    list->setCurrentItem(list->topLevelItem(0));
    sort->Move(TFormSortObjects::mvDown);  // a fixed item does not move
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Componente"));
    // Some columns are shown and some are not, so the box for all of them is in its middle state.
    EXPECT_EQ(sort->AllBox()->checkState(), Qt::PartiallyChecked);
    list->findItems(QStringLiteral("Ubicazione"), Qt::MatchExactly).front()->setCheckState(0, Qt::Checked);
    sort->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
  });
  form->ActionColsMain->trigger();
  ASSERT_TRUE(shown);
  QStringList titles;
  // Read by logical index: accepting the dialog rebuilds the columns in their new order, so
  // logical and visible order agree here.
  for (int i = 0; i < form->LVMain->columnCount(); ++i) titles << form->LVMain->headerItem()->text(i);
  // Shown columns follow in list order: the one switched on comes after the others.
  EXPECT_EQ(titles.mid(0, 3), (QStringList{"Componente", "Ineu[A]", "Collegamento"}));
  EXPECT_EQ(titles.last(), QStringLiteral("Ubicazione"));
  // Looked up again, because applying the columns refilled the list with new rows. Cells and
  // headings must have moved together.
  const QStringList texts = RowTexts(BoardRow(QStringLiteral("B#2")));
  EXPECT_EQ(texts.mid(0, 3), (QStringList{"KB", "10", "3F+N"}));
  EXPECT_EQ(texts.last(), QStringLiteral("U1"));
  // Kept for the next window.
  delete form;
  form = nullptr;
  Open();
  EXPECT_EQ(form->LVMain->headerItem()->text(1), QStringLiteral("Ineu[A]"));
  // A heading dragged to another place: the order the list shows is the one kept.
  form->LVMain->header()->moveSection(2, 1);
  delete form;
  form = nullptr;
  Open();
  EXPECT_EQ(form->LVMain->headerItem()->text(1), QStringLiteral("Collegamento"));
  EXPECT_EQ(form->LVMain->headerItem()->text(2), QStringLiteral("Ineu[A]"));
  // The new window builds its columns in the saved order, so no moved heading remains: logical
  // column 1 also stands at place 1.
  EXPECT_EQ(form->LVMain->header()->visualIndex(1), 1);
}

// The export without groupings: the data from column 1, only the shown columns; an empty
// list gives the header alone. Excel, absent here, exports nothing.
TEST_F(Navigator, ExportWithoutGroupsAndWithoutExcel) {
  TPathTable paths = Paths();
  paths.ModulesDir = qntest::binDir();  // the spreadsheet files' module
  SetPaths(paths);
  RegWriteInt(RegKey(), QStringLiteral("XlsMode"), 2);
  // Both groupings are off, so the sheet has no leading group columns and its data starts at A.
  RegWriteBool(RegKey(), QStringLiteral("FunzNode"), false);
  RegWriteBool(RegKey(), QStringLiteral("UbicNode"), false);
  Build();
  Open();
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
  const QString dir = qntest::freshDir(QStringLiteral("sheets"));
  // The answer is queued before the trigger, since the file dialog is asked for within the
  // command.
  sptest::AnswerNextFileDialog(dir + QStringLiteral("/boards.xlsx"));
  form->ActionExport->trigger();
  sptest::AnswerNextFileDialog(dir + QStringLiteral("/empty.xlsx"));
  form->FindEdit->setText(QStringLiteral("nothing"));
  // The text change has already stored the search; filling directly avoids the 400 ms wait and
  // also stops the pending timer.
  form->FillMainList();
  form->ActionExport->trigger();
  EXPECT_EQ(opened.Opened(2), (QStringList{dir + QStringLiteral("/boards.xlsx"), dir + QStringLiteral("/empty.xlsx")}));
  // The size is printed before A2 is read, because openpyxl creates a cell when it is asked for
  // one, which would make the empty sheet look two rows high.
  const QString script = QStringLiteral(
      "import sys, openpyxl\n"
      "for name in sys.argv[1:]:\n"
      "    ws = openpyxl.load_workbook(name).active\n"
      "    print(ws.max_row, ws.max_column, ws['A1'].value, ws['J1'].value, ws['A2'].value, ws['A2'].fill.fill_type)\n");
  // Three rows are the header and the two boards, and ten are the columns shown. The empty list
  // leaves one row, and its A2 has no value.
  EXPECT_EQ(gptest::RunPython(script, {dir + QStringLiteral("/boards.xlsx"), dir + QStringLiteral("/empty.xlsx")}).trimmed(),
            QStringLiteral("3 10 Componente Ineu[A] KB None\n1 10 Componente Ineu[A] None None"));
  EXPECT_TRUE(boxes.shown().empty());

  // Excel: the connection fails and nothing is written or opened.
  delete form;
  form = nullptr;
  // This too must come after the delete, for the closing window stores the mode it had, 2.
  RegWriteInt(RegKey(), QStringLiteral("XlsMode"), 1);
  Open();
  EXPECT_EQ(form->XlsMode(), 1);
  form->ActionExport->trigger();
  EXPECT_FALSE(form->IOManager().Connected());
  // The two files of the first part are still the only ones in the folder.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
}
