// Lets the user drag the selected rows of a list to another place: a 3-pixel bar shows where
// they will land; the moved rows keep their texts, icons and data. Dropping on a selected
// row, or outside the list, does nothing.
#pragma once

#include "controls/capture_proc.h"

#include <QObject>

#include <functional>
#include <memory>

class QListWidget;
class QRubberBand;
class QWidget;

namespace qn {

class TListViewDragManager : public QObject {
 public:
  // Owned by the list.
  explicit TListViewDragManager(QListWidget* list);
  ~TListViewDragManager() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled) { FEnabled = enabled; }
  // After every drop that reordered, or was handed to OnCustomSwapTo.
  std::function<void()> OnChangeOrder;
  // When set, the manager moves nothing and hands over the insertion index instead.
  std::function<void(int toPosition)> OnCustomSwapTo;

 private:
  void DragDrop(int kind, QWidget* widgetAtXY, int x, int y);
  void ShowBar(int y);
  void HideBar();
  void MoveSelectionTo(int target);

  QListWidget* FListView;
  std::unique_ptr<TCaptureProc> FLineDragControl;
  TDragCursor FCursor;
  QRubberBand* FBar;         // the drop bar, a child of the viewport
  bool FDragLineOn = false;
  int FDragY = 0;            // the bar's viewport y, kept after a drop
  int FDragIndex = 0;        // the insertion index the bar stands for, kept after a drop
  bool FEnabled = true;
};

}  // namespace qn
