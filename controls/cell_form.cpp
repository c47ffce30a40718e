// The base of the cell list's cells: loading, selection, current control, navigation,
// the cell and control frames and the caret line.
#include "common/forms/qn_dlg_form.h"
#include "common/qn_error.h"
#include "controls/qn_cell_list.h"
#include "controls/qn_list_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qn {

namespace {

// Works for a shape that is already gone: a bar dies with its parent widget, the QPointer then
// reads null, and deleting null does nothing.
template <class T>
void DeleteShape(QPointer<T>& shape) {
  delete shape.data();
  shape = nullptr;
}

// Pen and brush get the same colour, which makes a solid bar. It stays hidden until one of the
// Place methods has given it a geometry and shown it.
TShape* NewBar(QWidget* parent, const QColor& color) {
  auto* bar = new TShape(parent);
  bar->SetPenColor(color);
  bar->SetBrushColor(color);
  return bar;
}

}  // namespace

TShape::TShape(QWidget* parent) : QWidget(parent) {
  // The bars lie on top of cells and controls; clicks must reach what is below them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void TShape::SetPenColor(const QColor& color) {
  pen_ = color;
  update();
}
void TShape::SetBrushColor(const QColor& color) {
  brush_ = color;
  update();
}
void TShape::SetPenVisible(bool visible) {
  penVisible_ = visible;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), brush_);
  if (!penVisible_) return;
  painter.setPen(pen_);
  // A one-pixel pen draws the right and bottom lines just outside the rectangle's size, so it is
  // made one pixel smaller to keep them inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------------------

TCellForm::TCellForm(TQnCellList* owner)
    : QWidget(owner->ClientPanel()), cellList_(owner), wndProcFormList_(TWndProcHookList::HookCell, this) {
  // The controls are hooked by the list once the cell class's constructor has built them.
  hide();
}

TCellForm::~TCellForm() {
  FreeConfirmPopup();
  delete formPopupCntnr_;  // clears formPopupCntnr_
  ClearShapes();
  // These bars are children of the current control's parent, which need not be the cell.
  for (auto& bar : shape_) DeleteShape(bar);
  for (auto& bar : formShape_) DeleteShape(bar);
  DeleteShape(caret_);
  wndProcFormList_.RestoreProcs(nullptr);
}

void TCellForm::ClearShapes() {
  for (auto& shape : FShapes) delete shape.data();
  FShapes.clear();
}

bool TCellForm::IsCurrentCell() const { return cellList_->CurrentCell() == this; }

TCLPopup* TCellForm::PopupForm() const { return formPopupCntnr_ ? formPopupCntnr_->Popup() : nullptr; }

// caretAlign_ keeps its last value after the caret is gone, so the caret's existence decides.
TAlign TCellForm::CaretPos() const { return caret_ ? caretAlign_ : alNone; }

// Gives the chosen section what the others leave of the cell's width: 300 wide with others of 80
// and 100 makes it 120. A bad index throws before anything is changed.
void TCellForm::SetAutoSizeCol(int value) {
  if (value < 0 || value >= cellList_->SectionCount())
    throw EArgumentOutOfRange(QStringLiteral("Indice di lista fuori dai limiti (%1)").arg(value));
  autoSizeCol_ = value;
  int others = 0;
  for (int i = 0; i < cellList_->SectionCount(); ++i)
    if (i != value) others += cellList_->SectionWidth(i);
  cellList_->SetSectionWidthQuiet(value, width() - others);
}

void TCellForm::AddWndProcFormList(QWidget* control) {
  wndProcFormList_.AddControl(control, this);
  wndProcFormList_.AddControls(control, this);
}

void TCellForm::DeleteWndProcFormList(QWidget* control) {
  wndProcFormList_.RestoreProcs(control);
  wndProcFormList_.Remove(control);
}

// ---- load and unload ----------------------------------------------------------------------

void TCellForm::DoLoad() {
  // Shapes of the previous load go first, so repeated loads do not pile them up.
  ClearShapes();
  if (cellList_->OnCellLoad) cellList_->OnCellLoad(this);
  // Comes after the handler, because filling the controls may have marked the cell as modified.
  SetModified(false);
}

void TCellForm::LoadCell(QObject* data) {
  // A loaded cell is left alone until UnloadCell; ReloadCell calls DoLoad directly for that
  // reason.
  if (loaded_) return;
  // Set before DoLoad, since OnCellLoad is handed only the cell.
  data_ = data;
  DoLoad();
  loaded_ = true;
  // The list keeps the selection by index, and the form takes over the state of the index it now
  // shows.
  SetSelected(cellList_->IsIndexSelected(index_));
  if (index_ == cellList_->CurrentIndex()) cellList_->SetCurrentCell(this);
  resize(cellList_->ClientPanel()->width(), height());
  AdjustCell();
}

void TCellForm::UnloadCell() {
  // The popup and the role of current cell are given up while the cell still counts as loaded, and
  // OnCellUnload runs before it is hidden. selected_ is left as it is; the next LoadCell sets it
  // from the list.
  PopupClose(false);
  if (IsCurrentCell()) cellList_->ChangeCurrentCell(nullptr, false);
  if (cellList_->OnCellUnload) cellList_->OnCellUnload(this);
  hide();
  loaded_ = false;
  FreeControlFrame();
}

void TCellForm::RefreshCell() {
  AdjustCell();
  cellList_->UpdateAll(false);
  if (loaded_) MakeVisible();
}

void TCellForm::ReloadCell() {
  // Marks the list as updating only while the handler fills the cell; RefreshCell runs after the
  // mark is cleared.
  cellList_->updating_ = true;
  DoLoad();
  cellList_->updating_ = false;
  RefreshCell();
}

void TCellForm::MakeVisible() { cellList_->MakeVisible(this); }

// ---- selection, mouse and focus -----------------------------------------------------------

void TCellForm::SetSelected(bool value) {
  if (selected_ == value) return;
  // Stored before the list is told, so a call that comes back with the same value ends at the
  // first test.
  selected_ = value;
  if (!value) FEditable = false;
  cellList_->SetIndexSelected(index_, value);
  StateChanged();
}

void TCellForm::SelectCell(bool addKey, bool rangeKey) {
  // The only selected cell stays selected, with whatever keys. A range request wins over an add
  // request, and adding a cell that is already selected does not deselect it.
  if (selected_ && cellList_->SelCount() == 1) return;
  if (rangeKey) {
    cellList_->SelectRange(index_);
    return;
  }
  if (!addKey) cellList_->ClearSelection();
  SetSelected(true);
}

bool TCellForm::MouseSelect(Qt::KeyboardModifiers modifiers) {
  // A second call while the first is still running is refused. The guard clears the flag on each
  // way out, including the refusal by CanChangeCell.
  if (maybeUserRequest_) return false;
  maybeUserRequest_ = true;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{maybeUserRequest_};
  // Asked before selection and current cell are touched, so a refusal leaves both as they were.
  if (!cellList_->CanChangeCell(this)) return false;
  SelectCell(modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
  cellList_->ChangeCurrentCell(this, false);
  // A click on the cell itself leaves no control current; the list takes the focus.
  SetCurrentControl(nullptr);
  cellList_->FocusList();
  return true;
}

bool TCellForm::FocusEnter(QWidget* control) {
  // The old state is restored instead of false, so a nested call does not clear the flag for the
  // outer one.
  const bool was = cellList_->focusChanging_;
  cellList_->focusChanging_ = true;
  struct Guard {
    bool& flag;
    bool value;
    ~Guard() { flag = value; }
  } guard{cellList_->focusChanging_, was};
  if (!cellList_->CanChangeCell(this)) return false;
  SelectCell(false, false);
  MakeVisible();
  cellList_->ChangeCurrentCell(this, false);
  // Last, because the cell must be selected and current before one of its controls gets the frame.
  SetCurrentControl(control);
  return true;
}

void TCellForm::SetCurrentControl(QWidget* value) {
  if (value == currentControl_) return;
  QWidget* previous = currentControl_;
  if (previous) PopupClose(false);
  // Starts as true for each new control and is read again after CurrentControlChanging to choose
  // between the two frames.
  currCtrlIsEditable_ = true;
  CurrentControlChanging(value, currCtrlIsEditable_);
  // Stored before setFocus: if the focus change leads back here with the same control, the first
  // test ends that call.
  currentControl_ = value;
  // Only when passing from one control to another; a first control is not focused from here.
  if (previous && value) value->setFocus(Qt::OtherFocusReason);
  if (currentControl_ && currCtrlIsEditable_) {
    // The two frames exclude each other: an editable control gets its own, otherwise a selected
    // cell gets the cell frame.
    FreeCellFrame();
    CreateControlFrame();
    PlaceControlFrame();
    PlaceConfirmPopup(0);
  } else {
    FreeControlFrame();
    if (selected_) {
      CreateCellFrame();
      PlaceCellFrame();
    }
  }
}

void TCellForm::SetModified(bool value) {
  if (modified_ == value) return;
  modified_ = value;
  StateChanged();
  // Other cells change their state without the list being notified.
  if (IsCurrentCell()) cellList_->DoCellModified(this);
}

std::vector<QWidget*> TCellForm::TabControls() const {
  std::vector<QWidget*> controls;
  // The order is that of the child tree, not one given by setTabOrder. Testing the TabFocus bit
  // also admits StrongFocus and WheelFocus, which contain it, but not ClickFocus.
  for (QWidget* child : findChildren<QWidget*>())
    if ((child->focusPolicy() & Qt::TabFocus) && child->isVisible() && child->isEnabled() && !child->isWindow())
      controls.push_back(child);
  return controls;
}

void TCellForm::TakeFocus() {
  // Falls back in steps: the current control, the first tab control, then the form itself.
  if (currentControl_) {
    currentControl_->setFocus(Qt::OtherFocusReason);
    return;
  }
  const std::vector<QWidget*> controls = TabControls();
  if (!controls.empty())
    controls.front()->setFocus(Qt::TabFocusReason);
  else
    setFocus(Qt::OtherFocusReason);
}

bool TCellForm::FocusNextControl(QWidget* from, bool next) {
  // Pooled forms lie in the window's focus chain in the order they were made, not by
  // index: the next control is taken in this cell, then in the cells that follow by index.
  const std::vector<QWidget*> own = TabControls();
  auto it = std::find(own.begin(), own.end(), from);
  // A control that is not in this cell's tab list goes straight on to the neighbouring cells.
  if (it != own.end()) {
    if (next && it + 1 != own.end()) {
      (*(it + 1))->setFocus(Qt::TabFocusReason);
      return true;
    }
    if (!next && it != own.begin()) {
      (*(it - 1))->setFocus(Qt::BacktabFocusReason);
      return true;
    }
  }
  // Stays between StartItem and EndItem and passes over indexes without a form or without tab
  // controls. Going forward from the end of cell 4, with none in cell 5, the focus lands on the
  // first control of cell 6; going back it lands on a cell's last.
  for (int i = index_ + (next ? 1 : -1); i >= cellList_->StartItem() && i <= cellList_->EndItem(); i += next ? 1 : -1) {
    TCellForm* cell = cellList_->GetCellForm(i);
    if (!cell) continue;
    const std::vector<QWidget*> controls = cell->TabControls();
    if (controls.empty()) continue;
    (next ? controls.front() : controls.back())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return false;
}

bool TCellForm::event(QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A refused selection swallows the press, so it goes no further.
    if ((mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) && !MouseSelect(mouse->modifiers()))
      return true;
  }
  if (event->type() == QEvent::KeyPress) {
    // A key the cell's control left goes no further up: the list's own navigation would
    // act on it a second time.
    QWidget::event(event);
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void TCellForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Both are laid along the cell's edges and do nothing when there is no frame or caret.
  PlaceCellFrame();
  PlaceCaret();
}

// ---- navigation ---------------------------------------------------------------------------

void TCellForm::PageUp() {
  // The first press goes to the top of the page. If the cell is there already, its item is made
  // the page's end, and StartItem() is then read again for the new page.
  if (index_ == cellList_->StartItem()) cellList_->SetEndItem(cellList_->StartItem());
  cellList_->Select(cellList_->StartItem());
}

void TCellForm::PageDown() {
  if (index_ == cellList_->EndItem()) cellList_->SetStartItem(cellList_->EndItem());
  cellList_->Select(cellList_->EndItem());
}

void TCellForm::Navigate(int key) {
  switch (key) {
    case Qt::Key_Up: MoveUp(); break;
    case Qt::Key_Down: MoveDown(); break;
    case Qt::Key_PageUp: PageUp(); break;
    case Qt::Key_PageDown: PageDown(); break;
    default: break;
  }
}

void TCellForm::MoveUp() {
  const int from = index_;  // the layout may give this form another index
  // Has no bound of its own: it ends when Select returns no cell. From 5, with 4 read-only and 3
  // not, it selects 4 and then 3.
  for (int i = from - 1;; --i) {
    TCellForm* cell = cellList_->Select(i);
    if (!cell || !cell->IsReadOnly()) break;
  }
}

void TCellForm::MoveDown() {
  const int from = index_;
  for (int i = from + 1;; ++i) {
    TCellForm* cell = cellList_->Select(i);
    if (!cell || !cell->IsReadOnly()) break;
  }
}

// ---- frames and caret ---------------------------------------------------------------------

void TCellForm::UpdateAppearance() {
  // While the list is hidden or locked the frames stay as they are.
  if (cellList_->isHidden() || cellList_->Locked()) return;
  if (IsCurrentCell() || selected_) {
    CreateCellFrame();
    PlaceCellFrame();
  } else {
    FreeCellFrame();
  }
}

void TCellForm::CreateCellFrame() {
  // Adds only missing bars, so repeated calls are harmless; existing bars keep their colour.
  for (auto& bar : formShape_)
    if (!bar) bar = NewBar(this, cellList_->SelectionColor());
}

void TCellForm::FreeCellFrame() {
  for (auto& bar : formShape_) DeleteShape(bar);
}

void TCellForm::PlaceCellFrame() {
  // The first bar stands for all four, which are created and deleted together. An open popup
  // leaves the frame where it is.
  if (PopupForm() || !formShape_[0]) return;
  const int sw = cellList_->SelectionWidth();
  const int w = width(), h = height(), top = topOffset_;
  // Left, top, right, bottom. For 200 by 40 with a width of 2 and no offset, the right bar starts
  // at x 198 and the bottom one at y 38.
  formShape_[0]->setGeometry(0, top, sw, h);
  formShape_[1]->setGeometry(0, top, w, sw);
  formShape_[2]->setGeometry(w - sw, top, sw, h);
  formShape_[3]->setGeometry(0, h - sw, w, sw);
  for (auto& bar : formShape_) {
    bar->show();
    bar->raise();
  }
}

void TCellForm::CreateControlFrame() {
  // The bars need the control's parent: they lie outside the control, and its geometry is in the
  // parent's coordinates.
  if (!currentControl_ || !currentControl_->parentWidget()) return;
  for (auto& bar : shape_)
    if (!bar) bar = NewBar(currentControl_->parentWidget(), cellList_->SelectionColor());
}

void TCellForm::FreeControlFrame() {
  for (auto& bar : shape_) DeleteShape(bar);
}

void TCellForm::PlaceControlFrame() {
  if (!currCtrlIsEditable_ || !currentControl_ || !shape_[0]) return;
  const int sw = cellList_->SelectionWidth();
  const QRect c = currentControl_->geometry();
  // For a control at 10,5 of 80 by 20 and a width of 2, the side bars start at x 8 and 90, the
  // others at y 3 and 25, each 84 long to close the corners. left() + width() is used since
  // QRect::right() is one pixel less.
  shape_[0]->setGeometry(c.left() - sw, c.top(), sw, c.height());
  shape_[1]->setGeometry(c.left() - sw, c.top() - sw, c.width() + 2 * sw, sw);
  shape_[2]->setGeometry(c.left() + c.width(), c.top(), sw, c.height());
  shape_[3]->setGeometry(c.left() - sw, c.top() + c.height(), c.width() + 2 * sw, sw);
  for (auto& bar : shape_) {
    bar->show();
    bar->raise();
  }
}

namespace {
// Whether the form the cell sits on takes the custom style.
bool OnStyledForm(const QWidget* cell) {
  // The nearest such form among the ancestors decides; without one the answer is no.
  for (QWidget* p = cell->parentWidget(); p; p = p->parentWidget())
    if (const auto* form = dynamic_cast<const TQnDlgStdForm*>(p)) return form->IsStyled();
  return false;
}
}  // namespace

void TCellForm::ShowCaret(TAlign align) {
  // An existing caret is moved, not replaced, and keeps the colour chosen when it was made.
  if (!caret_) {
    caret_ = new TShape(this);
    caret_->SetPenColor(OnStyledForm(this) ? QColor(Qt::red) : QColor(Qt::black));
  }
  // PlaceCaret reads the alignment, so it is stored first.
  caretAlign_ = align;
  PlaceCaret();
  caret_->show();
  caret_->raise();
}

void TCellForm::HideCaret() { DeleteShape(caret_); }

void TCellForm::PlaceCaret() {
  if (!caret_) return;
  const int t = ScaleToScreenDpi(2);
  switch (caretAlign_) {
    case alTop: caret_->setGeometry(0, 0, width(), t); break;
    case alBottom: caret_->setGeometry(0, height() - t, width(), t); break;
    case alLeft: caret_->setGeometry(0, 0, t, height()); break;
    case alRight: caret_->setGeometry(width() - t, 0, t, height()); break;
    case alClient: caret_->setGeometry(rect()); break;
    // Keeps position and length and sets only the thickness.
    case alNone: caret_->setGeometry(caret_->x(), caret_->y(), caret_->width(), t); break;
  }
}

}  // namespace qn
