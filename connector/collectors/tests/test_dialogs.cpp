// The simple list editor and the sort objects dialog on objects of their own, offscreen.
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "common/forms/qn_dlg_form.h"
#include "connector/collectors/ui/form_simple_list.h"
#include "connector/collectors/ui/form_sort_objects.h"

using namespace qn;

namespace {

struct TNamed : TClonableObject {
  explicit TNamed(QString name) : Name(std::move(name)) {}
  std::unique_ptr<TClonableObject> Clone() const override { return std::make_unique<TNamed>(Name); }
  QString Name;
};

QStringList Rows(const TFormSimpleList& form) {
  QStringList out;
  for (int i = 0; i < form.ListView->topLevelItemCount(); ++i) out << form.ListView->topLevelItem(i)->text(0);
  return out;
}

}  // namespace

TEST(SimpleList, DefaultCommandsDeletionAndDoubleClick) {
  TNamed a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
  std::unique_ptr<TFormSimpleList> form(NewForm<TFormSimpleList>());
  form->AssignObjects({&a, nullptr, &b, &c});  // copies; a missing object is left out
  ASSERT_EQ(form->Objects.size(), 3u);
  EXPECT_NE(form->Objects[0], static_cast<void*>(&a));
  form->OnSetItem = [](QTreeWidgetItem* row, void* data) { row->setText(0, static_cast<TNamed*>(data)->Name); };
  form->show();
  EXPECT_EQ(Rows(*form), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(form->ActionNew->isVisible());
  EXPECT_TRUE(form->ActionCopy->isVisible());
  EXPECT_TRUE(form->ActionDelete->isVisible());
  EXPECT_FALSE(form->ActionEdit->isVisible());
  EXPECT_FALSE(form->ActionUp->isVisible());
  EXPECT_FALSE(form->ButtonHelp->isVisible());

  // Deleting the selected rows selects the one after the last of them.
  form->ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  form->ListView->topLevelItem(0)->setSelected(true);
  form->ListView->topLevelItem(1)->setSelected(true);
  EXPECT_TRUE(form->ActionDelete->isEnabled());
  EXPECT_FALSE(form->ActionEdit->isEnabled());
  form->Delete();
  EXPECT_EQ(Rows(*form), QStringList{"C"});
  EXPECT_EQ(form->Objects.size(), 1u);
  EXPECT_TRUE(form->ListView->topLevelItem(0)->isSelected());

  // Duplicate through the caller's handler; without selection mode and with edit hidden a
  // double click does nothing.
  form->OnAddElement = [](TFormSimpleList*, void* from) -> void* {
    return from ? new TNamed(static_cast<TNamed*>(from)->Name + QStringLiteral("2")) : nullptr;
  };
  form->Copy();
  EXPECT_EQ(Rows(*form), (QStringList{"C", "C2"}));
  // The list's last row deleted: no row follows it, none is selected.
  form->ListView->clearSelection();
  form->ListView->topLevelItem(1)->setSelected(true);
  form->Delete();
  EXPECT_EQ(Rows(*form), QStringList{"C"});
  EXPECT_TRUE(form->ListView->selectedItems().isEmpty());
  form->ListView->topLevelItem(0)->setSelected(true);
  form->Copy();
  bool edited = false;
  form->OnEditElement = [&](TFormSimpleList*, void*) { return edited = true; };
  form->SelectionMode = false;
  form->DoubleClick();
  EXPECT_FALSE(edited);
  EXPECT_TRUE(form->isVisible());
  form->SelectionMode = true;
  form->DoubleClick();  // confirms
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST(SimpleList, MoveCommandsShowWhenAskedForAndDoNothing) {
  TNamed a(QStringLiteral("A")), b(QStringLiteral("B"));
  std::unique_ptr<TFormSimpleList> form(NewForm<TFormSimpleList>());
  form->AssignObjects({&a, &b});
  form->OnSetItem = [](QTreeWidgetItem* row, void* data) { row->setText(0, static_cast<TNamed*>(data)->Name); };
  form->ActiveActions = slEdit | slUpDown;
  bool help = false;
  form->SetOnHelp([&] { help = true; });
  form->show();
  EXPECT_TRUE(form->ActionEdit->isVisible());
  EXPECT_FALSE(form->ActionNew->isVisible());
  EXPECT_TRUE(form->ActionUp->isVisible());
  EXPECT_TRUE(form->ActionDown->isVisible());
  // The rows keep the order they were given: the move commands never become usable.
  form->ListView->topLevelItem(1)->setSelected(true);
  EXPECT_TRUE(form->ActionEdit->isEnabled());
  EXPECT_FALSE(form->ActionUp->isEnabled());
  EXPECT_FALSE(form->ActionDown->isEnabled());
  form->ActionUp->trigger();
  EXPECT_EQ(Rows(*form), (QStringList{"A", "B"}));
  EXPECT_TRUE(form->ButtonHelp->isVisible());
  form->ButtonHelp->click();
  EXPECT_TRUE(help);
}

TEST(SortObjects, FixedItemsHoldTheirPlaceAndTheResultIsNumberedByGroup) {
  struct TObj {
    QString Title;
    int Position;
    bool Fixed, Active;
  };
  std::map<int, TObj> objects = {{0, {"F", 5, true, true}},   {1, {"A", 0, false, true}},
                                 {2, {"B", 1, false, false}}, {3, {"C", 2, false, true}}};
  std::map<int, std::pair<int, bool>> written;
  TFormSortObjects form(
      QStringLiteral("Ordina"),
      [&](void* obj, QString& title, int& position, bool& fixed, bool& active, bool isDefault) {
        const TObj& o = objects.at(int(reinterpret_cast<quintptr>(obj)));
        title = o.Title;
        position = isDefault ? 0 : o.Position;
        fixed = o.Fixed;
        active = isDefault || o.Active;
      },
      [&](void* obj, int position, bool active) { written[int(reinterpret_cast<quintptr>(obj))] = {position, active}; });
  for (int i = 0; i < 4; ++i) form.Add(reinterpret_cast<void*>(quintptr(i)));
  form.show();
  auto titles = [&] {
    QStringList out;
    for (int i = 0; i < form.List()->topLevelItemCount(); ++i) out << form.List()->topLevelItem(i)->text(0);
    return out;
  };
  // One column "Elemento", as wide as the list less 4 pixels.
  EXPECT_EQ(form.List()->headerItem()->text(0), "Elemento");
  EXPECT_EQ(form.List()->columnWidth(0), form.List()->viewport()->width() - form.ScaleValue(4));
  // Fixed first, then the active ones by position, then the inactive.
  EXPECT_EQ(titles(), (QStringList{"F", "A", "C", "B"}));
  EXPECT_EQ(form.AllBox()->checkState(), Qt::PartiallyChecked);
  form.List()->setCurrentItem(form.List()->topLevelItem(3));
  form.Move(TFormSortObjects::mvTop);
  EXPECT_EQ(titles(), (QStringList{"F", "B", "A", "C"}));
  form.Move(TFormSortObjects::mvDown);
  EXPECT_EQ(titles(), (QStringList{"F", "A", "B", "C"}));
  // The list's pop-up menu moves the same way.
  const QList<QAction*> popup = form.List()->actions();
  ASSERT_EQ(popup.size(), 2);
  EXPECT_EQ(form.List()->contextMenuPolicy(), Qt::ActionsContextMenu);
  popup[1]->trigger();
  EXPECT_EQ(titles(), (QStringList{"F", "A", "C", "B"}));
  popup[0]->trigger();
  EXPECT_EQ(titles(), (QStringList{"F", "A", "B", "C"}));
  // A click on the dialog's background is the top command.
  form.List()->setCurrentItem(form.List()->topLevelItem(3));
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  EXPECT_EQ(titles(), (QStringList{"F", "C", "A", "B"}));
  form.Move(TFormSortObjects::mvBottom);
  EXPECT_EQ(titles(), (QStringList{"F", "A", "B", "C"}));
  form.AllBox()->setCheckState(Qt::Checked);
  EXPECT_EQ(form.List()->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);  // the fixed one untouched
  EXPECT_EQ(form.List()->topLevelItem(1)->checkState(0), Qt::Checked);
  form.List()->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(form.AllBox()->checkState(), Qt::PartiallyChecked);
  form.Apply();
  EXPECT_EQ(written[0], std::make_pair(0, true));
  EXPECT_EQ(written[1], std::make_pair(1, true));
  EXPECT_EQ(written[2], std::make_pair(2, true));
  EXPECT_EQ(written[3], std::make_pair(3, false));
  // The defaults: every object active at position 0, in list order.
  form.findChild<QPushButton*>(QStringLiteral("ButtonDefault"))->click();
  EXPECT_EQ(titles(), (QStringList{"F", "A", "B", "C"}));
  EXPECT_EQ(form.AllBox()->checkState(), Qt::Checked);
}

TEST(SortObjects, WithEveryItemFixedTheAllBoxKeepsItsStateAndChangesNothing) {
  std::map<void*, std::pair<int, bool>> written;
  TFormSortObjects form(
      QStringLiteral("Ordina"),
      [](void* obj, QString& title, int& position, bool& fixed, bool& active, bool) {
        title = QString::number(quintptr(obj));
        position = int(quintptr(obj));
        fixed = true;
        active = true;
      },
      [&](void* obj, int position, bool active) { written[obj] = {position, active}; });
  for (quintptr i = 1; i <= 2; ++i) form.Add(reinterpret_cast<void*>(i));
  form.AllBox()->setCheckState(Qt::Unchecked);
  form.show();
  EXPECT_EQ(form.AllBox()->checkState(), Qt::Unchecked);
  form.AllBox()->click();
  EXPECT_EQ(form.List()->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(form.List()->topLevelItem(1)->checkState(0), Qt::PartiallyChecked);
  form.Apply();
  EXPECT_EQ(written[reinterpret_cast<void*>(quintptr(2))], std::make_pair(1, true));
}
