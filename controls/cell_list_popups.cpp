// The cell list's popups: the container placed beside a cell's control with its editor
// popup, the confirmation popup above the current control, and the cell operations that
// open, place and close them.
#include "controls/qn_cell_list.h"

#include <QHeaderView>

#include <algorithm>

namespace qn {

namespace {

// A widget's bounds in the coordinates of `to` (any widget of the same screen).
QRect BoundsIn(const QWidget* widget, const QWidget* to) {
  return QRect(to->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
}

}  // namespace

TCLPopup::TCLPopup(QWidget* parent, TCellForm* cell, QWidget* control)
    : QWidget(parent), cell_(cell), linkedControl_(control) {
  setAutoFillBackground(true);
}

// ---- container ----------------------------------------------------------------------------

TCLCustomPopupCntnr::TCLCustomPopupCntnr(QWidget* parent)
    : QWidget(parent), ctrlsHookList_(TWndProcHookList::HookPopup, this) {
  setAutoFillBackground(true);
  hide();
}

TCLCustomPopupCntnr::~TCLCustomPopupCntnr() {
  if (cell_ && cell_->formPopupCntnr_ == this) cell_->formPopupCntnr_ = nullptr;
  ctrlsHookList_.RestoreProcs(nullptr);
  delete popup_.data();
}

void TCLCustomPopupCntnr::Attach(TCellForm* cell, QWidget* linkedControl, bool lockPos) {
  cell_ = cell;
  linkedControl_ = linkedControl;
  lockPos_ = lockPos;
}

int TCLCustomPopupCntnr::SelectionWidth() const { return cell_ ? cell_->CellList()->SelectionWidth() : 0; }

bool TCLCustomPopupCntnr::SetPos(TAlign align, bool savePos) {
  if (!parentWidget() || !linkedControl_ || !cell_) return false;
  const TAlign side = align == alNone ? align_ : align;
  // Without a side there is no place, unless a locked one is kept.
  if (side == alNone && !(lockPos_ && hasLockedPos_)) return false;
  if (align != alNone && savePos) align_ = align;
  TQnCellList* list = cell_->CellList();
  // Sized to its popup first, so that a side above or left of the control reckons with
  // the container's real size, not its designed one.
  ArrangePopup();
  const int t = cell_->y() + list->Header()->height();
  const QRect l = BoundsIn(linkedControl_, cell_);
  int x = l.left(), y = t + l.top();
  switch (side) {
    case alTop: y = t + l.top() - height(); break;
    case alBottom: y = t + l.top() + l.height(); break;
    case alLeft: x = l.left() - width(); break;
    case alRight: x = l.left() + l.width(); break;
    default: break;
  }
  if (lockPos_) {
    if (align_ != alNone) {
      lockedX_ = x;
      lockedY_ = y;
      hasLockedPos_ = true;
      align_ = alNone;
    } else {
      x = lockedX_;
      y = lockedY_;
    }
  }
  AdjustPosition(x, y);
  QWidget* form = parentWidget()->window();
  if (parentWidget() != form) setParent(form);
  const QPoint p = form->mapFromGlobal(list->mapToGlobal(QPoint(x, y)));
  move(p);
  show();
  raise();
  ArrangePopup();
  if (this->x() <= 0 && popup_) {
    popup_->resize(std::max(0, popup_->width() + this->x()), popup_->height());
    resize(2 * SelectionWidth() + popup_->width() + 1, height());
    move(0, this->y());
  }
  return true;
}

void TCLCustomPopupCntnr::AdjustPosition(int& x, int& y) {
  if (align_ == alTop || align_ == alBottom)
    x -= SelectionWidth();
  else if (align_ == alLeft || align_ == alRight)
    y -= SelectionWidth();
}

void TCLCustomPopupCntnr::ArrangePopup() {
  if (!popup_) return;
  const int sw = SelectionWidth();
  popup_->move(sw, sw);
  resize(2 * sw + popup_->width() + 1, 2 * sw + popup_->height() + 1);
}

// ---- confirmation popup -------------------------------------------------------------------

TCLConfirmPopup::TCLConfirmPopup(TQnCellList* cellList, TCellForm* cell) : QWidget(cellList), cell_(cell) {
  setAutoFillBackground(true);
  hide();
}

void TCLConfirmPopup::DoConfirm(int command) {
  TCellForm* cell = cell_;
  TQnCellList* list = cell->CellList();
  cell->SetCurrentControl(nullptr);
  list->FocusList();
  if (list->OnCellCommand) list->OnCellCommand(cell, command, nullptr);
}

// ---- cell operations ----------------------------------------------------------------------

TCLCustomPopupCntnr* TCellForm::BeginPopup(QWidget* control, bool lockPos) {
  PopupClose(false);
  TCLCustomPopupCntnr* cntnr = CreatePopupContainer(cellList_->PopupContainerClassOf(), cellList_->window());
  if (!cntnr) return nullptr;
  cntnr->Attach(this, control, lockPos);
  formPopupCntnr_ = cntnr;
  return cntnr;
}

void TCellForm::EndPopup(TCLCustomPopupCntnr* cntnr, TCLPopup* popup, TAlign side) {
  cntnr->SetPopup(popup);
  popup->show();
  cntnr->CtrlsHookList().AddControls(cntnr, this);
  cntnr->ApplyColors();
  popup->PreparePopup();
  cntnr->SetPos(side, true);
}

void TCellForm::PopupClose(bool forced) {
  TCLCustomPopupCntnr* cntnr = formPopupCntnr_;
  if (!cntnr) return;
  if (!forced && cntnr->Popup()) cntnr->Popup()->ApplyPopup();
  if (formPopupCntnr_ == cntnr) delete cntnr;  // clears formPopupCntnr_
}

void TCellForm::RepositionPopup() {
  if (formPopupCntnr_) formPopupCntnr_->SetPos(alNone, true);
}

void TCellForm::PlaceConfirmPopup(int offset) {
  TCLConfirmPopup* confirm = confirmForm_;
  if (!confirm || confirm->isHidden()) return;
  const int x = currentControl_ ? BoundsIn(currentControl_, this).left() + offset : 0;
  QPoint p = mapTo(cellList_, QPoint(x, topOffset_ - 1));
  p.ry() -= confirm->height();
  if (formPopupCntnr_ && !formPopupCntnr_->isHidden()) {
    const QRect cntnr = BoundsIn(formPopupCntnr_, cellList_);
    if (QRect(p, confirm->size()).intersects(cntnr)) {
      p.rx() = cntnr.left() - confirm->width() - 1;
      if (p.x() < 0) p.rx() = cntnr.left() + cntnr.width() + 1;
    }
  }
  confirm->move(p);
}

void TCellForm::FreeConfirmPopup() {
  delete confirmForm_.data();
  confirmForm_ = nullptr;
}

}  // namespace qn
