// Reordering a list by dragging its selected rows.
#include "controls/list_drag_manager.h"

#include "controls/capture_proc.h"

#include <QApplication>
#include <QListWidget>
#include <QRubberBand>
#include <QTreeWidget>

namespace qn {

TListViewDragManager::TListViewDragManager(QListWidget* list) : TListViewDragManager(list, list, nullptr) {}

TListViewDragManager::TListViewDragManager(QTreeWidget* list) : TListViewDragManager(list, nullptr, list) {}

TListViewDragManager::TListViewDragManager(QAbstractItemView* view, QListWidget* list, QTreeWidget* tree)
    : QObject(view), FView(view), FList(list), FTree(tree), FBar(new QRubberBand(QRubberBand::Line, view->viewport())) {
  FLineDragControl = std::make_unique<TCaptureProc>(
      view, [this](TCaptureProc*, int kind, QWidget* widget, int x, int y) { DragDrop(kind, widget, x, y); });
}

TListViewDragManager::~TListViewDragManager() = default;

int TListViewDragManager::Count() const { return FList ? FList->count() : FTree->topLevelItemCount(); }

int TListViewDragManager::RowAt(int x, int y) const {
  const QModelIndex index = FView->indexAt(QPoint(x, y));
  return index.isValid() ? index.row() : -1;
}

QRect TListViewDragManager::RowRect(int row) const { return FView->visualRect(FView->model()->index(row, 0)); }

bool TListViewDragManager::RowSelected(int row) const {
  return FList ? FList->item(row)->isSelected() : FTree->topLevelItem(row)->isSelected();
}

void TListViewDragManager::ShowBar(int y) {
  FBar->setGeometry(0, y, FView->viewport()->width(), 3);
  FBar->show();
  FDragLineOn = true;
}

void TListViewDragManager::HideBar() {
  FBar->hide();
  FDragLineOn = false;
}

void TListViewDragManager::DragDrop(int kind, QWidget* widgetAtXY, int x, int y) {
  if (!FEnabled) return;
  const bool overList = widgetAtXY && (widgetAtXY == FView || FView->isAncestorOf(widgetAtXY));
  if (kind == 0) {
    FCursor.Show(overList);
    const int row = RowAt(x, y);
    if (row < 0) return;
    const QRect rect = RowRect(row);
    const bool belowLast = row == Count() - 1 && rect.top() + rect.height() - y < y - rect.top();
    const int target = belowLast ? Count() : row;
    // Only a bar already shown over the target is kept: FDragIndex alone would also hide it over
    // row 0 on the first drag and over the last target of an earlier one.
    if (target == FDragIndex && FDragLineOn) return;
    if (FDragLineOn) HideBar();
    FView->scrollTo(FView->model()->index(row, 0));
    const QRect shown = RowRect(row);
    FDragY = belowLast ? shown.top() + shown.height() : shown.top();  // just below the last row
    FDragIndex = target;
    ShowBar(FDragY);
    return;
  }
  FCursor.Reset();
  if (FDragLineOn) HideBar();
  // Released outside the list: the user gave the drag up.
  if (!overList) return;
  const int row = RowAt(x, FDragY);
  if (row >= 0 && RowSelected(row)) return;
  const int target = row >= 0 ? row : Count();
  if (OnCustomSwapTo) {
    OnCustomSwapTo(target);
  } else {
    MoveSelectionTo(target);
  }
  if (OnChangeOrder) OnChangeOrder();
}

void TListViewDragManager::MoveSelectionTo(int target) {
  std::vector<int> selected;
  for (int row = 0; row < Count(); ++row)
    if (RowSelected(row)) selected.push_back(row);
  // The selected rows land together before the target row, in their order.
  int insertAt = target;
  for (int row : selected)
    if (row < target) --insertAt;
  if (FList) {
    std::vector<QListWidgetItem*> items;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) items.insert(items.begin(), FList->takeItem(*it));
    for (size_t i = 0; i < items.size(); ++i) {
      FList->insertItem(insertAt + int(i), items[i]);
      items[i]->setSelected(true);
    }
    return;
  }
  std::vector<QTreeWidgetItem*> items;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) items.insert(items.begin(), FTree->takeTopLevelItem(*it));
  for (size_t i = 0; i < items.size(); ++i) {
    FTree->insertTopLevelItem(insertAt + int(i), items[i]);
    items[i]->setSelected(true);
  }
}

}  // namespace qn
