// The ordering dialog: the items of a TOrderItems as a list, moved to the top, up, down, to
// the bottom, by dragging or by sorting on code or description, optionally with check boxes.
// A thin view over TOrderView.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/tables/order_items.h"
#include "controls/capture_proc.h"

#include <memory>

class QAction;
class QFrame;
class QPushButton;
class QToolBar;
class QTreeWidget;

namespace qn::partkit {

class TFormSortDialog : public TQnDlgForm {
 public:
  explicit TFormSortDialog(QWidget* owner = nullptr);
  ~TFormSortDialog() override;

  // Shows the owner's items modally; true on OK. False at once without an owner.
  bool ShowOrderList(TOrderItems* owner);
  // Fills the view from the owner without showing it.
  void FillList(TOrderItems* owner);

  TOrderView& View() { return view_; }
  QTreeWidget* ListView() const { return ListView_; }
  QAction* ActionFirst = nullptr;
  QAction* ActionUp = nullptr;
  QAction* ActionDown = nullptr;
  QAction* ActionLast = nullptr;
  QAction* ActionSelAll = nullptr;
  QAction* ActionSortCode = nullptr;
  QAction* ActionSortDesc = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonAnnulla = nullptr;

 private:
  // Runs a move of the view on the list's current selection and shows the result.
  void Apply(void (TOrderView::*move)());
  void ReadSelection();
  void ShowRows();
  void ShowChecks();  // the rows' check states into the items that show them
  void DragDrop(int kind, QWidget* widgetAtXY, int x, int y);
  void DrawMark(int y);
  void EraseMark();

  TOrderItems* FOwner = nullptr;
  TOrderView view_;
  QTreeWidget* ListView_;
  QToolBar* ToolBar;
  std::unique_ptr<TCaptureProc> FDragControl;
  TDragCursor FCursor;
  QFrame* mark_;            // the drop line over the list
  QString FSettings;        // registry key of the dialog size
  struct {
    bool drawn = false;
    int y = 0;
    int index = -1;         // target position, -1 when none
  } FDrag;
};

}  // namespace qn::partkit
