// The order list and its dialog: the starting order, the moves, the sorts, drops, OK and
// Cancel, and the dialog's kept size.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "components/tables/form_sort_dialog.h"
#include "components/tables/order_items.h"
#include "qn_unanswered_modal.h"

using namespace qn::partkit;

namespace {

// The size test reads this key directly, so it has to match the one the dialog writes to. A
// mismatch would show there as the fallback 0.
const QString kSizeKey = QStringLiteral("Software\\Norvane\\R12.2\\Pralix\\OrderDlg");

// Every item gets Seq 0, so Seq gives no order among them, and the description is the code in
// lower case, which lets a test tell which of the two is shown.
void AddCodes(TOrderItems& items, const QStringList& codes) {
  for (const QString& code : codes) items.Add(-1, 0, code, code.toLower(), nullptr, false, false);
}

// Reads the order of the rows in the view, which can differ from that of the list the view was
// filled from.
QStringList Codes(const TOrderView& view) {
  QStringList codes;
  for (const auto& row : view.Rows()) codes << row.Item->Codice();
  return codes;
}

QStringList Codes(const TOrderItems& items) {
  QStringList codes;
  for (int i = 0; i < items.Count(); ++i) codes << items.Item(i)->Codice();
  return codes;
}

// Runs `act` on the dialog as soon as ShowDialog shows it.
void WhenShown(std::function<void(TFormSortDialog*)> act) {
  // Has to be called before ShowDialog, which returns only once the dialog is closed. The second
  // function lets only a TFormSortDialog through, so the cast in the first one does not hand `act`
  // a null pointer.
  qn::OnNextModal([act](QWidget* modal) { act(dynamic_cast<TFormSortDialog*>(modal)); },
                  [](QWidget* modal) { return dynamic_cast<TFormSortDialog*>(modal) != nullptr; });
}

}  // namespace

// Seq decides first: B10 has 2 and comes last, while B9 and A1 share 1 and are ordered by their
// code.
TEST(OrderItems, StartsBySeqThenByTheNaturalKeyOfTheCode) {
  TOrderItems items;
  items.Add(-1, 2, "B10", "", nullptr, false, false);
  items.Add(-1, 1, "B9", "", nullptr, false, false);
  items.Add(-1, 1, "A1", "", nullptr, false, false);
  items.Sort();
  EXPECT_EQ(Codes(items), (QStringList{"A1", "B9", "B10"}));
  EXPECT_TRUE(items.Exists("B9"));
  EXPECT_FALSE(items.Exists("B8"));
  EXPECT_EQ(items.Find("A1")->Codice(), "A1");
  EXPECT_EQ(items.Find("C1"), nullptr);
  // A second item with the same key stays in the list but is not found in its stead.
  TOrderItem* twin = items.Add(-1, 0, "A1", "doppio", nullptr, false, false);
  EXPECT_EQ(items.Count(), 4);
  EXPECT_NE(items.Find("A1"), twin);
  // Clear has to empty the lookup by code along with the list, or Exists would still find A1.
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
  EXPECT_FALSE(items.Exists("A1"));
}

// Selected rows keep their relative order. Moving {0, 1, 3} up leaves A and B where they are,
// since nothing above them can give way, and D passes C. Moving {2, 4} first gives C, E and then
// the rest in their old order.
TEST(OrderView, MovesOfTheSelectedRows) {
  const struct {
    std::initializer_list<int> selected;
    void (TOrderView::*move)();
    QStringList expected;
  } cases[] = {
      {{1, 3}, &TOrderView::MoveUp, {"B", "A", "D", "C", "E"}},
      {{0}, &TOrderView::MoveUp, {"A", "B", "C", "D", "E"}},
      {{0, 1, 3}, &TOrderView::MoveUp, {"A", "B", "D", "C", "E"}},
      {{1, 3}, &TOrderView::MoveDown, {"A", "C", "B", "E", "D"}},
      {{4}, &TOrderView::MoveDown, {"A", "B", "C", "D", "E"}},
      {{2, 4}, &TOrderView::MoveFirst, {"C", "E", "A", "B", "D"}},
      {{0, 2}, &TOrderView::MoveLast, {"B", "D", "E", "A", "C"}},
      {{}, &TOrderView::MoveFirst, {"A", "B", "C", "D", "E"}},
  };
  for (const auto& c : cases) {
    TOrderItems items;
    AddCodes(items, {"A", "B", "C", "D", "E"});
    TOrderView view;
    view.Fill(items);
    // The selection is given as row numbers, so the view must be filled first.
    view.Select(c.selected);
    (view.*c.move)();
    EXPECT_EQ(Codes(view), c.expected);
    // Seq ends up as the row number plus one, even where the move changed nothing, although each
    // item was added with 0.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view.Rows()[size_t(i)].Item->Seq, i + 1);
  }
}

TEST(OrderView, SortingPutsEqualKeysInTheReverseOfTheirOrder) {
  TOrderItems items;
  items.Add(-1, 0, "1", "b", nullptr, false, false);
  items.Add(-1, 0, "2", "A", nullptr, false, false);
  items.Add(-1, 0, "3", "a", nullptr, false, false);
  TOrderView view;
  view.Fill(items);
  // True sorts by description, ignoring case: "A" and "a" are equal, so item 3 comes before item
  // 2, and "b" follows.
  view.SortByKey(true);
  EXPECT_EQ(Codes(view), (QStringList{"3", "2", "1"}));

  TOrderItems codes;
  AddCodes(codes, {"K10", "k2", "K1"});
  view.Fill(codes);
  view.SortByKey(false);
  // Digits compare as numbers and case is ignored, so k2 stands between K1 and K10.
  EXPECT_EQ(Codes(view), (QStringList{"K1", "k2", "K10"}));
}

TEST(OrderView, DropsAnywhereFromTheTopToBelowTheLastRow) {
  TOrderItems items;
  for (int i = 0; i < 300; ++i) items.Add(-1, 0, QString::number(i), "", nullptr, false, false);
  TOrderView view;
  view.Fill(items);
  view.Select({3, 10});
  // The target counts rows as they stand before the move. Taking out rows 3 and 10 shifts row 280
  // up to 278, so the two land at 278 and 279, right before the item "280".
  view.DropAt(280);
  EXPECT_EQ(view.Rows()[277].Item->Codice(), "279");
  EXPECT_EQ(view.Rows()[278].Item->Codice(), "3");
  EXPECT_EQ(view.Rows()[279].Item->Codice(), "10");
  EXPECT_EQ(view.Rows()[280].Item->Codice(), "280");
  // The dropped rows are still selected, so they move again without a new Select. 300, the row
  // count, is the last valid target and means below the last row.
  view.DropAt(300);
  EXPECT_EQ(view.Rows()[298].Item->Codice(), "3");
  EXPECT_EQ(view.Rows()[299].Item->Codice(), "10");
  view.DropAt(301);  // no such place
  EXPECT_EQ(view.Rows()[299].Item->Codice(), "10");
}

TEST(FormSortDialog, ColumnsAndActionsFollowTheOwnersSettings) {
  TOrderItems items;
  AddCodes(items, {"B", "A"});
  TFormSortDialog withoutDescriptions;
  withoutDescriptions.FillList(&items);
  EXPECT_EQ(withoutDescriptions.ListView()->columnCount(), 1);
  EXPECT_EQ(withoutDescriptions.ListView()->headerItem()->text(0), "Descrizione");
  EXPECT_EQ(withoutDescriptions.ActionSortCode->text(), "Ordina per &descrizione");
  EXPECT_EQ(withoutDescriptions.ActionSortCode->toolTip(), "Ordina per descrizione");
  // Visibility here is a property of the action itself, so it can be checked without showing the
  // dialog.
  EXPECT_FALSE(withoutDescriptions.ActionSortDesc->isVisible());
  EXPECT_FALSE(withoutDescriptions.ActionSelAll->isVisible());
  EXPECT_EQ(withoutDescriptions.ActionUp->text(), "Sposta su");
  EXPECT_EQ(withoutDescriptions.ActionUp->toolTip(), "Muovi in alto");
  withoutDescriptions.ActionSortCode->trigger();
  // The single column shows the code although its header says Descrizione: the description of this
  // item would be "a".
  EXPECT_EQ(withoutDescriptions.ListView()->topLevelItem(0)->text(0), "A");

  // FillList takes these settings from the list, so they are set before the second dialog is
  // filled.
  items.UseDesc = true;
  items.Checks = true;
  items.Title = "Ordinamento configurazioni";
  TFormSortDialog withDescriptions;
  withDescriptions.FillList(&items);
  EXPECT_EQ(withDescriptions.windowTitle(), "Ordinamento configurazioni");
  EXPECT_EQ(withDescriptions.ListView()->columnCount(), 2);
  EXPECT_EQ(withDescriptions.ListView()->headerItem()->text(0), "Codice");
  EXPECT_EQ(withDescriptions.ActionSortCode->text(), "Ordina per &codice");
  EXPECT_TRUE(withDescriptions.ActionSelAll->isVisible());
  EXPECT_EQ(withDescriptions.ListView()->topLevelItem(0)->checkState(0), Qt::Unchecked);
}

TEST(FormSortDialog, CancelLeavesTheListAndItsChecksButSeqTellsTheViewOrder) {
  TOrderItems items;
  AddCodes(items, {"A", "B", "C"});
  items.Checks = true;
  items.SortListOnExit = true;
  WhenShown([](TFormSortDialog* dialog) {
    dialog->ListView()->topLevelItem(0)->setSelected(true);
    dialog->ListView()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // The view becomes B, C, A and Seq is written to the items at once, so Cancel does not undo
    // it. The list order and the Checked flags change only with OK.
    dialog->ActionLast->trigger();
    dialog->ButtonAnnulla->click();
  });
  EXPECT_FALSE(items.ShowDialog());
  EXPECT_EQ(Codes(items), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(items.Find("A")->Seq, 3);
  EXPECT_EQ(items.Find("B")->Seq, 1);
  EXPECT_FALSE(items.Find("A")->Checked);

  WhenShown([](TFormSortDialog* dialog) {
    // This round relies on the Seq values left by the cancelled one: row 1 is C and row 2 is A.
    dialog->ListView()->topLevelItem(2)->setSelected(true);
    dialog->ListView()->topLevelItem(1)->setSelected(true);
    dialog->ListView()->topLevelItem(1)->setCheckState(0, Qt::Checked);  // both selected rows
    dialog->ActionFirst->trigger();
    dialog->ButtonOk->click();
  });
  // Shown in Seq order B, C, A: C and A go to the top.
  EXPECT_TRUE(items.ShowDialog());
  // OK carries the view's order over to the list itself, which Cancel had left as A, B, C.
  EXPECT_EQ(Codes(items), (QStringList{"C", "A", "B"}));
  EXPECT_TRUE(items.Find("C")->Checked);
  EXPECT_TRUE(items.Find("A")->Checked);
  EXPECT_FALSE(items.Find("B")->Checked);
}

// The other selected rows take the check where they stand: the item being changed, and every
// other, is the one it was.
TEST(FormSortDialog, ACheckSpreadsToTheSelectedRowsInPlace) {
  TOrderItems items;
  AddCodes(items, {"A", "B", "C"});
  items.Checks = true;
  TFormSortDialog dialog;
  dialog.FillList(&items);
  QTreeWidget* list = dialog.ListView();
  // Marks each row with its index under a role of the test's own. A row that was rebuilt or
  // swapped while the check spreads would lose its mark or show another's.
  for (int i = 0; i < 3; ++i) list->topLevelItem(i)->setData(0, Qt::UserRole + 7, i);
  list->topLevelItem(0)->setSelected(true);
  list->topLevelItem(2)->setSelected(true);
  list->topLevelItem(2)->setCheckState(0, Qt::Checked);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->topLevelItem(i)->data(0, Qt::UserRole + 7), QVariant(i)) << i;
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
  // Row 1 lies between the two selected rows but is not selected itself, so the check passes it
  // by.
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());
}

TEST(FormSortDialog, NobodyToAnswerIsACancel) {
  TOrderItems items;
  AddCodes(items, {"A", "B"});
  TFormSortDialog dialog;
  // No answer is scripted here, so the call must come back by itself: the inner check wants the
  // result of a Cancel, the outer one that nothing was left waiting.
  EXPECT_FALSE(qntest::WaitedForAnAnswer([&] { EXPECT_FALSE(dialog.ShowOrderList(&items)); }));
}

TEST(FormSortDialog, KeepsItsSizeUnderLeftAndTop) {
  {
    // The block ends the dialog's life before the registry is read again, so the new size must be
    // stored by the time it is destroyed.
    TFormSortDialog dialog;
    EXPECT_EQ(dialog.size(), QSize(500, 400));
    // Left holds the width and Top the height. The fallback is 0, so reading 500 proves that the
    // starting size was already written.
    EXPECT_EQ(qn::RegReadInt(kSizeKey, "Left", 0, false), 500);
    EXPECT_EQ(qn::RegReadInt(kSizeKey, "Top", 0, false), 400);
    dialog.resize(640, 480);
  }
  EXPECT_EQ(qn::RegReadInt(kSizeKey, "Left", 0, false), 640);
  EXPECT_EQ(qn::RegReadInt(kSizeKey, "Top", 0, false), 480);
  TFormSortDialog again;
  EXPECT_EQ(again.size(), QSize(640, 480));
  TFormSortDialog noOwner;
  // Without a list there is nothing to order: the call returns false, and no answer has to be
  // scripted.
  EXPECT_FALSE(noOwner.ShowOrderList(nullptr));
}
