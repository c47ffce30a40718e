// The bookmark list window as QnEditBookmarkList opens it: sorting, the filter tree, the
// selection a load keeps, following the connector, and the commands as the CAD host
// stand-in receives them, with the hand-off file read by Python's configparser.
#include "connector/bookmarks/form_bookmark_list.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "bookmark_fixture.h"
#include "common/forms/modal_script.h"
#include "connector/bookmarks/check_tree_view.h"
#include "connector/bookmarks/form_bookmark_edit.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "connector/linkbase_core.h"
#include "platform/win/message_presenter.h"

using namespace qn;
using qntest_bm::TBookmark;

namespace {

const QString kEsc = QStringLiteral("\x1b\x1b");

TBookmark Mark(const char* key, const char* title, const char* state, const char* responsible, const char* date,
               const char* sheet = "1") {
  TBookmark b(QString::fromUtf8(key), QString::fromUtf8(title));
  b.state = QString::fromUtf8(state);
  b.responsible = QString::fromUtf8(responsible);
  b.date = QString::fromUtf8(date);
  b.sheet = QString::fromUtf8(sheet);
  return b;
}

class BookmarkList : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::PrivateBlock();
    qntest_bm::PrivateHandOffFolder();
    dbc = DbcCreate(u"Impianto", nullptr);
  }
  void TearDown() override {
    delete BookmarkListForm();
    DbcDestroy(dbc);
    uitest::UnlinkBlock();
  }
  void Add(const TBookmark& b, int flags = 0) { qntest_bm::Feed(DbcUpdate, dbc, qntest_bm::BookmarkRecord(b), flags); }
  void AddFive() {
    Add(Mark("B1", "Cavi", "4", "", "2024-05-17T09:30:00.000Z"));
    Add(Mark("B2", "Alimentazione", "0", "Rossi", ""));
    Add(Mark("B3", "Motore", "3", "Bianchi", "2024-01-01T00:00:00.000Z"));
    Add(Mark("B4", "Barriera", "1", "", "2025-02-02T08:00:00.000Z"));
    Add(Mark("B5", "Dima", "2", "Rossi", "data?"));
    DbcUpdate(dbc, nullptr, DBC_END_UPDATE, 0);
  }
  TFormBookmarkList* Open(void* cad = nullptr, const char16_t* dwg = nullptr, const char16_t* sheet = nullptr) {
    EXPECT_EQ(QnEditBookmarkList(cad, dbc, dwg, sheet), 0);
    return BookmarkListForm();
  }
  static QStringList Column(TFormBookmarkList* form, int column) {
    QStringList out;
    for (int i = 0; i < form->ListView->topLevelItemCount(); ++i) out << form->ListView->topLevelItem(i)->text(column);
    return out;
  }
  static int HeaderImage(TFormBookmarkList* form, int column) {
    return form->ListView->headerItem()->data(column, Qt::UserRole + 1).toInt();
  }
  static TCheckTreeNode* Group(TFormBookmarkList* form, const QString& caption) {
    for (int i = 0; i < form->TreeView->topLevelItemCount(); ++i)
      if (form->TreeView->topLevelItem(i)->text(0) == caption)
        return static_cast<TCheckTreeNode*>(form->TreeView->topLevelItem(i));
    return nullptr;
  }
  static QStringList Values(TCheckTreeNode* group) {
    QStringList out;
    for (int i = 0; group && i < group->childCount(); ++i) out << group->child(i)->text(0);
    return out;
  }
  static TCheckTreeNode* Value(TCheckTreeNode* group, const QString& text) {
    for (int i = 0; group && i < group->childCount(); ++i)
      if (group->child(i)->text(0) == text) return group->ChildNode(i);
    return nullptr;
  }
  // A click on the node's check box, as the user gives it.
  static void ClickBox(TFormBookmarkList* form, QTreeWidgetItem* node) {
    ASSERT_NE(node, nullptr);
    form->TreeView->scrollToItem(node);
    const QRect rect = form->TreeView->visualItemRect(node);
    QTest::mouseClick(form->TreeView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 6, rect.center().y()));
  }
  static void Select(TFormBookmarkList* form, std::initializer_list<int> rows) {
    form->ListView->clearSelection();
    for (int r : rows) form->ListView->topLevelItem(r)->setSelected(true);
  }
  void* dbc = nullptr;
};

}  // namespace

TEST_F(BookmarkList, ColumnsSortUpThenDownAndUndatedGoLast) {
  AddFive();
  TFormBookmarkList* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Segnalibri"));
  EXPECT_EQ(Column(form, 2), (QStringList{"Cavi", "Alimentazione", "Motore", "Barriera", "Dima"}));
  EXPECT_EQ(Column(form, 1), (QStringList{"Eseguito", "Da verificare", "Verificato", "Da eseguire", "Nota"}));
  form->ColumnClick(3);
  EXPECT_EQ(Column(form, 2), (QStringList{"Alimentazione", "Barriera", "Cavi", "Dima", "Motore"}));
  EXPECT_EQ(HeaderImage(form, 2), 8);
  form->ListView->header()->sectionClicked(2);  // the user's second click on the header
  EXPECT_EQ(Column(form, 2), (QStringList{"Motore", "Dima", "Cavi", "Barriera", "Alimentazione"}));
  EXPECT_EQ(HeaderImage(form, 2), 7);
  form->ColumnClick(8);
  EXPECT_EQ(form->SortOrder(), -8);
  EXPECT_EQ(HeaderImage(form, 2), -1);
  EXPECT_EQ(HeaderImage(form, 7), 7);
  const QStringList titles = Column(form, 2);
  EXPECT_EQ(titles.mid(0, 3), (QStringList{"Barriera", "Cavi", "Motore"}));
  EXPECT_EQ(QSet<QString>(titles.begin() + 3, titles.end()), (QSet<QString>{"Alimentazione", "Dima"}));
  EXPECT_TRUE(Column(form, 7)[4].isEmpty());
  EXPECT_FALSE(Column(form, 7)[0].isEmpty());
  // The order is kept for the next window.
  delete form;
  form = Open();
  EXPECT_EQ(form->SortOrder(), -8);
  EXPECT_EQ(HeaderImage(form, 7), 7);
  // Stored column widths by position: an entry that is no number, an empty one too, gives 100.
  delete form;
  RegWriteStr(SuiteRegKey() + QStringLiteral("\\Linkbase\\Bookmark\\Settings"), QStringLiteral("Columns"),
              QStringLiteral("120;;x;90"));
  form = Open();
  EXPECT_EQ((QList<int>{form->ListView->columnWidth(0), form->ListView->columnWidth(1), form->ListView->columnWidth(2),
                        form->ListView->columnWidth(3)}),
            (QList<int>{120, 100, 100, 90}));
}

TEST_F(BookmarkList, TheTreeFiltersByOneValueOfAGroup) {
  AddFive();
  TFormBookmarkList* form = Open();
  ASSERT_NE(form, nullptr);
  form->show();
  TCheckTreeNode* states = Group(form, QStringLiteral("Stato"));
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(Values(states), (QStringList{"Da verificare", "Verificato", "Da eseguire", "Eseguito", "Nota"}));
  EXPECT_EQ(Values(Group(form, QStringLiteral("Responsabile"))), (QStringList{"<non definito>", "Bianchi", "Rossi"}));
  EXPECT_EQ(states->StateIndex(), -1);

  ClickBox(form, Value(states, QStringLiteral("Verificato")));
  ClickBox(form, Value(states, QStringLiteral("Eseguito")));
  EXPECT_EQ(form->FilterStato, QStringLiteral("Eseguito"));
  EXPECT_FALSE(Value(states, QStringLiteral("Verificato"))->Checked());
  EXPECT_EQ(Column(form, 2), (QStringList{"Cavi"}));
  ClickBox(form, Value(states, QStringLiteral("Eseguito")));
  EXPECT_TRUE(form->FilterStato.isEmpty());
  EXPECT_EQ(Column(form, 2).size(), 5);

  ClickBox(form, Value(Group(form, QStringLiteral("Responsabile")), QStringLiteral("<non definito>")));
  EXPECT_EQ(Column(form, 2), (QStringList{"Cavi", "Barriera"}));
  // A click on a group changes nothing.
  ClickBox(form, states);
  EXPECT_EQ(Column(form, 2), (QStringList{"Cavi", "Barriera"}));
  uitest::SaveScreenshot(form, QStringLiteral("bookmark_list"));

  // An update of a hidden bookmark keeps it hidden and brings its value into the tree.
  TBookmark b2 = Mark("B2", "Alimentazione", "0", "Verdi", "");
  Add(b2, DBC_NOTIFY);
  EXPECT_EQ(Column(form, 2), (QStringList{"Cavi", "Barriera"}));
  EXPECT_EQ(Values(Group(form, QStringLiteral("Responsabile"))), (QStringList{"<non definito>", "Bianchi", "Rossi", "Verdi"}));
  EXPECT_TRUE(Value(Group(form, QStringLiteral("Responsabile")), QStringLiteral("<non definito>"))->Checked());
  // An erased bookmark leaves the list.
  TBookmark gone = Mark("B4", "Barriera", "1", "", "");
  REntData e = qntest_bm::BookmarkRecord(gone);
  e.Erased = 1;
  qntest_bm::Feed(DbcUpdate, dbc, e, DBC_NOTIFY);
  EXPECT_EQ(Column(form, 2), (QStringList{"Cavi"}));
}

TEST_F(BookmarkList, EveryValueTheTreeListsFindsItsBookmarks) {
  TBookmark odd = Mark("B1", "Fuori elenco", "7", "", "");
  odd.level = QStringLiteral("03");
  Add(odd);
  TBookmark plain = Mark("B2", "Normale", "0", "", "");
  plain.level = QStringLiteral("12");
  Add(plain);
  TFormBookmarkList* form = Open();
  ASSERT_NE(form, nullptr);
  form->show();
  TCheckTreeNode* states = Group(form, QStringLiteral("Stato"));
  TCheckTreeNode* levels = Group(form, QStringLiteral("Livello di annotazione"));
  EXPECT_EQ(Values(states), (QStringList{"Da verificare", "7"}));  // 7 ranks with 0
  EXPECT_EQ(Values(levels), (QStringList{"12", "3"}));
  EXPECT_EQ(Column(form, 1), (QStringList{QString(), "Da verificare"}));
  // Filters compare the value as the tree shows it: the state's name (empty for 7) or the
  // level as stored ("03") would match no node the tree lists.
  ClickBox(form, Value(states, QStringLiteral("7")));
  EXPECT_EQ(Column(form, 2), (QStringList{"Fuori elenco"}));
  ClickBox(form, Value(Group(form, QStringLiteral("Stato")), QStringLiteral("7")));
  ClickBox(form, Value(Group(form, QStringLiteral("Livello di annotazione")), QStringLiteral("3")));
  EXPECT_EQ(Column(form, 2), (QStringList{"Fuori elenco"}));
}

TEST_F(BookmarkList, LoadingSelectsTheFirstBookmarkOfTheSheet) {
  Add(Mark("B1", "Uno", "0", "", "", "1"));
  Add(Mark("B2", "Due", "0", "", "", "2"));
  Add(Mark("B3", "Tre", "0", "", "", "2"));
  Add(Mark("B4", "Quattro", "0", "", "", "2"));
  TBookmark other = Mark("B5", "Altro", "0", "", "", "2");
  other.dwg = QStringLiteral("B.dwg");
  other.desc = QStringLiteral("Nota lunga");
  Add(other);
  // Fields that fill their arrays without a terminator, and numbers and dates that are none.
  REntData raw = qntest_bm::BookmarkRecord(Mark("B6", "", "x", "", "2024-02-30T00:00:00Z", "3"));
  std::fill(std::begin(raw._DES_RIF), std::end(raw._DES_RIF), u'Z');
  std::fill(std::begin(raw.FUN_RIF), std::end(raw.FUN_RIF), u'C');
  SetField(raw.SIG_APP, QStringLiteral("99999999999"));
  SetField(raw.NOT_MOR, QStringLiteral("NOTE"));
  qntest_bm::Feed(DbcUpdate, dbc, raw, 0);
  TFormBookmarkList* form = Open(nullptr, u"A.dwg", u"2");
  ASSERT_NE(form, nullptr);
  QTreeWidgetItem* last = form->ListView->topLevelItem(5);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text(2), QString(68, u'Z'));
  EXPECT_EQ(last->text(5), QString(24, u'C'));
  EXPECT_EQ(last->text(1), QStringLiteral("Da verificare"));
  EXPECT_EQ(last->text(3), QStringLiteral("0"));
  EXPECT_EQ(last->text(7), QString());
  EXPECT_EQ(last->text(8), QStringLiteral("NOTE"));
  const QList<QTreeWidgetItem*> selected = form->ListView->selectedItems();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front()->text(2), QStringLiteral("Due"));
  EXPECT_TRUE(form->ActionFindInDwg->isEnabled());
  Select(form, {4});
  EXPECT_EQ(form->MemoDesc->toPlainText(), QStringLiteral("Nota lunga"));
  // The description is that of the row just selected; a row only deselected leaves none.
  Select(form, {0});
  form->ListView->topLevelItem(4)->setSelected(true);
  EXPECT_EQ(form->MemoDesc->toPlainText(), QStringLiteral("Nota lunga"));
  form->ListView->topLevelItem(0)->setSelected(false);
  EXPECT_EQ(form->MemoDesc->toPlainText(), QString());
  // Stored in a sort order, the list still keeps the first of them in connector order.
  delete form;
  RegWriteInt(SuiteRegKey() + QStringLiteral("\\Linkbase\\Bookmark\\Settings"), QStringLiteral("ListOrder"), -3);
  form = Open(nullptr, u"A.dwg", u"2");
  ASSERT_NE(form, nullptr);
  EXPECT_LT(Column(form, 2).indexOf("Tre"), Column(form, 2).indexOf("Due"));
  ASSERT_EQ(form->ListView->selectedItems().size(), 1);
  EXPECT_EQ(form->ListView->selectedItems().front()->text(2), QStringLiteral("Due"));
  delete form;
  RegWriteInt(SuiteRegKey() + QStringLiteral("\\Linkbase\\Bookmark\\Settings"), QStringLiteral("ListOrder"), 0);
  form = Open(nullptr, u"A.dwg", u"2");
  // An update from another connector brings the window over to it.
  void* second = DbcCreate(u"Altro", nullptr);
  qntest_bm::Feed(DbcUpdate, second, qntest_bm::BookmarkRecord(Mark("X1", "Altrove", "0", "", "")), DBC_NOTIFY);
  EXPECT_EQ(Column(form, 2), (QStringList{"Altrove"}));
  DbcDestroy(second);
  form = Open(nullptr, u"A.dwg", u"2");
  Select(form, {});
  EXPECT_FALSE(form->ActionModify->isEnabled());
  EXPECT_TRUE(form->ActionCopy->isEnabled());
  // The window follows the connector, and goes with it.
  QPointer<TFormBookmarkList> watch(form);
  DbcDestroy(dbc);
  dbc = DbcCreate(u"Impianto", nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
}

TEST_F(BookmarkList, CommandsReachTheCadAsHandOffsAndCommands) {
  Add(Mark("B1", "Quadro", "1", "Rossi", "2024-05-17T09:30:00.000Z"));
  TBookmark b2 = Mark("B2", "Quadro", "1", "Rossi", "2024-05-17T09:30:00.000Z", "2");
  b2.category = QStringLiteral("Elettrico");
  REntData r2 = qntest_bm::BookmarkRecord(b2);
  r2.SIG_MOR[5] = u'x';  // what a host leaves after the terminator is no difference
  qntest_bm::Feed(DbcUpdate, dbc, r2, 0);
  Add(Mark("B3", "Altro", "2", "", ""));
  uitest::CadHost host;
  ASSERT_NE(host.Window(), 0u);
  REntData* merged = nullptr;
  EXPECT_EQ(QnCopyBookmark(nullptr, &merged), 0);
  TFormBookmarkList* form = Open(reinterpret_cast<void*>(host.Window()));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(QnCopyBookmark(nullptr, &merged), 0);
  QStringList expected;

  Select(form, {0});
  form->ActionModify->trigger();
  EXPECT_EQ(uitest::DragIni(), (QStringList{"ENTITY_0/DWG=A.dwg", "ENTITY_0/HANDLE=HB1", "General/Operation=EditBookmark"}));
  expected << kEsc + "_NCV14\r";
  EXPECT_EQ(host.Commands(1), expected);

  Select(form, {0, 1});
  OnNextModal([](QWidget* w) {
    auto* editor = dynamic_cast<TFormBookmarkEdit*>(w);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ComboBoxCategoria->currentText(), QStringLiteral("<vari>"));
    EXPECT_EQ(editor->ComboBoxResponsabile->currentText(), QStringLiteral("Rossi"));
    editor->ButtonOk->click();
  });
  form->ActionModify->trigger();
  EXPECT_EQ(uitest::DragIni(), (QStringList{"ENTITY_0/DWG=A.dwg", "ENTITY_0/HANDLE=HB1", "ENTITY_1/DWG=A.dwg",
                                            "ENTITY_1/HANDLE=HB2", "General/Operation=EditBookmark"}));
  expected << kEsc + "_NCV14\r";
  EXPECT_EQ(host.Commands(2), expected);
  ASSERT_EQ(QnCopyBookmark(nullptr, &merged), 1);
  ASSERT_EQ(merged, form->MergedRecord());
  EXPECT_EQ(FieldText(merged->FUN_RIF), QStringLiteral("<vari>"));
  EXPECT_EQ(FieldText(merged->_DES_RIF), QStringLiteral("Quadro"));
  EXPECT_EQ(FieldText(merged->SIG_MOR), QStringLiteral("1"));
  EXPECT_EQ(FieldText(merged->CID_RIF), QStringLiteral("B1"));
  // A single Modify keeps the merged record.
  Select(form, {2});
  form->ActionModify->trigger();
  expected << kEsc + "_NCV14\r";
  REntData* again = nullptr;
  EXPECT_EQ(QnCopyBookmark(nullptr, &again), 1);
  EXPECT_EQ(again, merged);

  {
    win::ScriptedMessagePresenter presenter;
    presenter.queueAnswer(win::IDNO);
    presenter.queueAnswer(win::IDYES);
    Select(form, {1});
    form->ActionDelete->trigger();  // No: nothing
    form->ActionDelete->trigger();
    ASSERT_EQ(presenter.shown().size(), 2u);
    EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("Eliminare i segnalibri selezionati?"));
    EXPECT_EQ(presenter.shown()[0].flags & 0xFFF, 292u);
  }
  EXPECT_EQ(uitest::DragIni(), (QStringList{"ENTITY_0/DWG=A.dwg", "ENTITY_0/HANDLE=HB2", "General/Operation=DeleteBookmark"}));
  expected << kEsc + "_NCV14\r";

  form->ActionRollUp->setChecked(false);
  form->ActionFindInDwg->trigger();
  EXPECT_EQ(uitest::DragIni(), (QStringList{"Localize/FileName=A.dwg", "Localize/Handle=", "Localize/Sheet=2"}));
  expected << kEsc + "_FINDHANDLE\r";

  Select(form, {0, 1});
  form->ActionPdf->trigger();
  EXPECT_EQ(uitest::DragIni(), (QStringList{"General/Action=PdfPrintSheets", "General/D0=A.dwg", "General/D1=A.dwg",
                                            "General/S0=1", "General/S1=2"}));
  expected << kEsc + "_DRAGAPP\r";
  form->ActionNew->trigger();
  expected << kEsc + "_CREABOOKM\r";
  EXPECT_EQ(host.Commands(expected.size()), expected);

  form->ActionCopy->trigger();
  const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], QStringLiteral("Segnalibri"));
  EXPECT_EQ(lines[1], QStringLiteral("Foglio\tStato\tSegnalibro\tPriorità\tResponsabile\tCategoria\tDisegno\tData\tLivello\t"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("1\tDa eseguire\tQuadro\t0\tRossi\t\tA.dwg\t"))) << lines[2].toStdString();
  EXPECT_EQ(lines[5], QString());
}
