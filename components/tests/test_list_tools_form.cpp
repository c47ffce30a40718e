// The list tools together on one form, as the macro editor has them: a list reordered by
// dragging, an ordering button with its dialog and the archives menu on a grid cell.
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "components/common/archives_menu.h"
#include "components/common/select_color_form.h"
#include "components/tables/form_sort_dialog.h"
#include "components/tables/order_items.h"
#include "controls/extended_grid.h"
#include "controls/list_drag_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qn;
using namespace qn::partkit;

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// A press at `from`, a move past the drag threshold, the move to `to` and the release there.
void DragAcross(QWidget* viewport, QPoint from, QPoint to) {
  Mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  Mouse(viewport, QEvent::MouseMove, from + QPoint(0, 9), Qt::NoButton, Qt::LeftButton);
  Mouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Mouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The configurations list of a macro with its tools.
class TMacroListForm : public QWidget {
 public:
  TMacroListForm() {
    List = new QListWidget(this);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const char* name : {"Base", "Estesa", "Ridotta", "Speciale"}) List->addItem(name);
    new TListViewDragManager(List);
    Order = new QPushButton("Ordina", this);
    connect(Order, &QPushButton::clicked, this, [this] { OrderConfigurations(); });
    Grid = new TExtGridView(this);
    Grid->SetColCount(2);
    Grid->SetRows(1);
    Grid->SetCellText(1, 1, "#WCOLOR");
    Grid->SetCellText(2, 1, "BK");
    TextListAdd(sections_, "0", "", "1.5");
    Archivi = new TPopupMenuArchivi(
        this, [this](const QString& code, const QString&) { Grid->SetCellText(2, 1, code); },
        [this] { return Grid->CellText(2, 1); }, sections_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List);
    layout->addWidget(Order);
    layout->addWidget(Grid);
    resize(300, 400);
  }
  ~TMacroListForm() override { TextListFree(sections_); }

  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < List->count(); ++i) rows << List->item(i)->text();
    return rows;
  }

  QListWidget* List;
  QPushButton* Order;
  TExtGridView* Grid;
  TPopupMenuArchivi* Archivi;

 private:
  void OrderConfigurations() {
    TOrderItems items;
    items.Title = "Ordinamento configurazioni";
    for (int i = 0; i < List->count(); ++i) items.Add(-1, i, List->item(i)->text(), "", nullptr, false, false);
    if (!items.ShowDialog()) return;
    std::vector<QString> ordered(size_t(items.Count()));
    for (int i = 0; i < items.Count(); ++i) ordered[size_t(items.Item(i)->Seq - 1)] = items.Item(i)->Codice();
    List->clear();
    for (const QString& name : ordered) List->addItem(name);
  }
  TAttr* sections_ = nullptr;
};

}  // namespace

TEST(ListToolsForm, ADragAnOrderingAndAWireColourChangeTheRows) {
  TMacroListForm form;
  form.show();
  QApplication::processEvents();

  // The first configuration dragged below the last one.
  form.List->item(0)->setSelected(true);
  const QRect first = form.List->visualItemRect(form.List->item(0));
  const QRect last = form.List->visualItemRect(form.List->item(3));
  DragAcross(form.List->viewport(), first.center(), QPoint(last.center().x(), last.bottom() - 1));
  EXPECT_EQ(form.Rows(), (QStringList{"Estesa", "Ridotta", "Speciale", "Base"}));

  // The ordering dialog: "Base" dragged to the top there, then OK.
  OnNextModal([](QWidget* dialog) {
    auto* sort = dynamic_cast<TFormSortDialog*>(dialog);
    QTreeWidget* list = sort->ListView();
    EXPECT_EQ(sort->windowTitle(), "Ordinamento configurazioni");
    list->topLevelItem(3)->setSelected(true);
    const QRect from = list->visualItemRect(list->topLevelItem(3));
    const QRect to = list->visualItemRect(list->topLevelItem(0));
    DragAcross(list->viewport(), from.center(), to.center());
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Base");
    sort->ButtonOk->click();
  });
  form.Order->click();
  EXPECT_EQ(form.Rows(), (QStringList{"Base", "Estesa", "Ridotta", "Speciale"}));

  // The wire colour from the archives menu of the value cell, as its code.
  RegWriteBool("Software\\Norvane\\R12.2\\Database\\Db230", "Sigla", true);
  OnNextModal([](QWidget* dialog) {
    auto* colours = dynamic_cast<TFormSelectColor*>(dialog);
    colours->ComboStandard()->setCurrentIndex(0);
    colours->ListColors()->setCurrentItem(colours->ListColors()->topLevelItem(4));
    colours->ButtonOk()->click();
  });
  form.Archivi->actions().last()->trigger();
  EXPECT_EQ(form.Grid->CellText(2, 1), "GNYE");
}
