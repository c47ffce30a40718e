// The hooks of the cell list: event filters on the controls of a cell and of a popup
// container, turning their events into cell-list behaviour.
#include "controls/qn_cell_list.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>

namespace qn {

TWndProcBaseHook::TWndProcBaseHook(QObject* owner, TCellForm* cell, QWidget* control)
    : QObject(owner), cell_(cell), control_(control) {}

void TWndProcBaseHook::Install() {
  if (!control_ || installed_) return;
  control_->installEventFilter(this);
  installed_ = true;
}

void TWndProcBaseHook::Restore() {
  if (control_ && installed_) control_->removeEventFilter(this);
  installed_ = false;
}

bool TWndProcBaseHook::eventFilter(QObject* watched, QEvent* event) {
  if (!cell_ || !control_ || watched != control_ || cell_->CellList()->Destroying()) return false;
  return ControlWndProc(event);
}

bool TWndProcBaseHook::ConfirmWithReturn(QWidget* control) {
  bool confirm = true;
  TQnCellList* list = cell_->CellList();
  if (list->OnConfirmWithReturn) list->OnConfirmWithReturn(cell_, control, confirm);
  return confirm;
}

// ---- the hook of a cell's controls --------------------------------------------------------

namespace {

// The form a control lies on: its cell, else its window.
QWidget* FormOf(QWidget* control) {
  for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<TCellForm*>(w)) return w;
  return control->window();
}

}  // namespace

bool TWndProcHook::ControlWndProc(QEvent* event) {
  TCellForm* cell = cell_;
  QWidget* control = control_;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || cell->Selected()) return false;
      cell->MouseSelect(mouse->modifiers());
      return true;
    }
    case QEvent::FocusIn: {
      // A click gives the focus before its press arrives: on an unselected cell the click
      // only selects the cell (on the press, with its modifiers), so the control keeps
      // neither the focus nor the press.
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && !cell->Selected()) {
        cell->CellList()->FocusList();
        return true;
      }
      if (cell->FocusEnter(control)) return false;
      cell->CellList()->FocusList();
      return true;
    }
    case QEvent::KeyPress:
      return FilterKey(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonDblClick: {
      QWidget* form = FormOf(control);
      if (!form) return false;
      QCoreApplication::postEvent(form, new QMouseEvent(QEvent::MouseButtonDblClick, QPointF(0, 0), QPointF(0, 0),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      return true;
    }
    case QEvent::Hide:
      // Only the control's own hiding: a hidden parent hides it without making it so.
      if (control->isHidden() && cell->CurrentControl() == control) cell->SetCurrentControl(nullptr);
      return false;
    default:
      return false;
  }
}

bool TWndProcHook::FilterKey(QKeyEvent* key) {
  TCellForm* cell = cell_;
  QWidget* control = control_;
  TQnCellList* list = cell->CellList();
  const int k = key->key();
  const bool editable = cell->CurrentControlIsEditable();
  const bool ctrlAlt = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && !list->WantTabs() && !ctrlAlt) {
    // The control does not get the Tab: the focus moves on, in index order while in the
    // list, then as in a dialog.
    const bool next = k == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    if (!cell->FocusNextControl(control, next)) {
      QKeyEvent tab(QEvent::KeyPress, k, key->modifiers());
      QCoreApplication::sendEvent(cell, &tab);
    }
    return true;
  }
  switch (k) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (!cell->ControlWantsKey(control, k)) cell->Navigate(k);
      return !control_;
    case Qt::Key_Delete:
      if (editable) cell->SetModified(true);
      return false;
    case Qt::Key_Escape:
      if (TCLConfirmPopup* confirm = cell->ConfirmPopup())
        confirm->DoConfirm(2);
      else
        cell->PopupClose(true);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (ConfirmWithReturn(control))
        if (TCLConfirmPopup* confirm = cell->ConfirmPopup()) confirm->DoConfirm(1);
      return true;
    default:
      break;
  }
  if (key->matches(QKeySequence::Paste)) {
    if (editable) cell->SetModified(true);
    return false;
  }
  if (!key->text().isEmpty() && !(key->modifiers() & Qt::ControlModifier) && editable) cell->SetModified(true);
  return false;
}

// ---- the hook of a popup container's controls ---------------------------------------------

bool TWndProcPopupHook::ControlWndProc(QEvent* event) {
  TCellForm* cell = cell_;
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress) return false;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    // Enter and Esc end the edit as if typed in the control: handled later, once this
    // container's own event is over, since ending may free the container.
    if ((k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter) && cell->CurrentControl())
      QCoreApplication::postEvent(cell->CurrentControl(),
                                  new QKeyEvent(QEvent::KeyPress, k, key->modifiers(), key->text()));
  }
  if (TCLPopup* popup = cell->PopupForm(); popup && popup->ModifyOnChange()) cell->SetModified(true);
  return false;
}

// ---- the hook list ------------------------------------------------------------------------

TWndProcHookList::TWndProcHookList(THookClass hookClass, QObject* owner) : hookClass_(hookClass), owner_(owner) {}

TWndProcHookList::~TWndProcHookList() {
  RestoreProcs(nullptr);
  for (TWndProcBaseHook* hook : hooks_) Drop(hook);
}

void TWndProcHookList::Drop(TWndProcBaseHook* hook) {
  hook->Detach();
  hook->deleteLater();  // a child of the owner: freed with it at the latest
}

TWndProcBaseHook* TWndProcHookList::AddControl(QWidget* control, TCellForm* cell) {
  if (!control || qobject_cast<TShape*>(control) || control->isWindow()) return nullptr;
  TWndProcBaseHook* hook = hookClass_ == HookCell ? static_cast<TWndProcBaseHook*>(new TWndProcHook(owner_, cell, control))
                                                  : new TWndProcPopupHook(owner_, cell, control);
  hooks_.push_back(hook);
  hook->Install();
  // A dropped hook is detached and may outlive this list: only an attached one is forgotten.
  QObject::connect(control, &QObject::destroyed, hook, [this, hook] {
    if (hook->Cell()) Forget(hook);
  });
  return hook;
}

void TWndProcHookList::AddControls(QWidget* control, TCellForm* cell) {
  if (!control || qobject_cast<TShape*>(control)) return;
  const QObjectList children = control->children();  // hooks may join the owner's children
  for (QObject* child : children) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isWindow()) continue;
    AddControl(widget, cell);
    AddControls(widget, cell);
  }
}

void TWndProcHookList::Remove(QWidget* control) {
  for (size_t i = hooks_.size(); i-- > 0;)
    if (hooks_[i]->Control() == control) {
      TWndProcBaseHook* hook = hooks_[i];
      hooks_.erase(hooks_.begin() + static_cast<std::ptrdiff_t>(i));
      Drop(hook);
    }
}

void TWndProcHookList::RestoreProcs(QWidget* control) {
  for (TWndProcBaseHook* hook : hooks_)
    if (!control || hook->Control() == control) hook->Restore();
}

void TWndProcHookList::Forget(TWndProcBaseHook* hook) {
  auto it = std::find(hooks_.begin(), hooks_.end(), hook);
  if (it == hooks_.end()) return;
  hooks_.erase(it);
  Drop(hook);
}

}  // namespace qn
