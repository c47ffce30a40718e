// Reordering a list by dragging its selected rows.
#include "controls/list_drag_manager.h"

#include "controls/capture_proc.h"

#include <QApplication>
#include <QListWidget>
#include <QRubberBand>

namespace qn {

TListViewDragManager::TListViewDragManager(QListWidget* list)
    : QObject(list), FListView(list), FBar(new QRubberBand(QRubberBand::Line, list->viewport())) {
  FLineDragControl = std::make_unique<TCaptureProc>(
      list, [this](TCaptureProc*, int kind, QWidget* widget, int x, int y) { DragDrop(kind, widget, x, y); });
}

TListViewDragManager::~TListViewDragManager() = default;

void TListViewDragManager::ShowBar(int y) {
  FBar->setGeometry(0, y, FListView->viewport()->width(), 3);
  FBar->show();
  FDragLineOn = true;
}

void TListViewDragManager::HideBar() {
  FBar->hide();
  FDragLineOn = false;
}

void TListViewDragManager::DragDrop(int kind, QWidget* widgetAtXY, int x, int y) {
  if (!FEnabled) return;
  const bool overList = widgetAtXY && (widgetAtXY == FListView || FListView->isAncestorOf(widgetAtXY));
  if (kind == 0) {
    FCursor.Show(overList);
    QListWidgetItem* item = FListView->itemAt(x, y);
    if (!item) return;
    const QRect rect = FListView->visualItemRect(item);
    const int row = FListView->row(item);
    const bool belowLast = row == FListView->count() - 1 && rect.top() + rect.height() - y < y - rect.top();
    const int target = belowLast ? FListView->count() : row;
    // Only a bar already shown over the target is kept: FDragIndex alone would also hide it over
    // row 0 on the first drag and over the last target of an earlier one.
    if (target == FDragIndex && FDragLineOn) return;
    if (FDragLineOn) HideBar();
    FListView->scrollToItem(item);
    const QRect shown = FListView->visualItemRect(item);
    FDragY = belowLast ? shown.top() + shown.height() : shown.top();  // just below the last row
    FDragIndex = target;
    ShowBar(FDragY);
    return;
  }
  FCursor.Reset();
  if (FDragLineOn) HideBar();
  // Released outside the list: the user gave the drag up.
  if (!overList) return;
  QListWidgetItem* item = FListView->itemAt(x, FDragY);
  if (item && item->isSelected()) return;
  const int target = item ? FListView->row(item) : FListView->count();
  if (OnCustomSwapTo) {
    OnCustomSwapTo(target);
  } else {
    MoveSelectionTo(target);
  }
  if (OnChangeOrder) OnChangeOrder();
}

void TListViewDragManager::MoveSelectionTo(int target) {
  std::vector<QListWidgetItem*> selected;
  for (int row = 0; row < FListView->count(); ++row)
    if (FListView->item(row)->isSelected()) selected.push_back(FListView->item(row));
  // The selected rows land together before the target row, in their order.
  int insertAt = target;
  for (QListWidgetItem* item : selected)
    if (FListView->row(item) < target) --insertAt;
  for (QListWidgetItem* item : selected) FListView->takeItem(FListView->row(item));
  for (size_t i = 0; i < selected.size(); ++i) {
    FListView->insertItem(insertAt + int(i), selected[i]);
    selected[i]->setSelected(true);
  }
}

}  // namespace qn
