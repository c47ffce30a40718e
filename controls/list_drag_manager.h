// Lets the user drag the selected rows of a list to another place: a 3-pixel bar shows where
// they will land; the moved rows keep their texts, icons and data. Dropping on a selected
// row, or outside the list, does nothing.
#pragma once

#include "controls/capture_proc.h"

#include <QObject>

#include <functional>
#include <memory>

class QAbstractItemView;
class QListWidget;
class QRect;
class QRubberBand;
class QTreeWidget;
class QWidget;

namespace qn {

class TListViewDragManager : public QObject {
 public:
  // Owned by the list; a tree widget's top-level items are its rows.
  explicit TListViewDragManager(QListWidget* list);
  explicit TListViewDragManager(QTreeWidget* list);
  ~TListViewDragManager() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled) { FEnabled = enabled; }
  // After every drop that reordered, or was handed to OnCustomSwapTo.
  std::function<void()> OnChangeOrder;
  // When set, the manager moves nothing and hands over the insertion index instead.
  std::function<void(int toPosition)> OnCustomSwapTo;

 private:
  TListViewDragManager(QAbstractItemView* view, QListWidget* list, QTreeWidget* tree);
  int Count() const;
  int RowAt(int x, int y) const;  // -1 where no row is
  QRect RowRect(int row) const;
  bool RowSelected(int row) const;
  void DragDrop(int kind, QWidget* widgetAtXY, int x, int y);
  void ShowBar(int y);
  void HideBar();
  void MoveSelectionTo(int target);

  QAbstractItemView* FView;
  QListWidget* FList;  // one of the two is the view
  QTreeWidget* FTree;
  std::unique_ptr<TCaptureProc> FLineDragControl;
  TDragCursor FCursor;
  QRubberBand* FBar;         // the drop bar, a child of the viewport
  bool FDragLineOn = false;
  int FDragY = 0;            // the bar's viewport y, kept after a drop
  int FDragIndex = 0;        // the insertion index the bar stands for, kept after a drop
  bool FEnabled = true;
};

}  // namespace qn
