// Drag detection on a control.
#include "controls/capture_proc.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <cstdlib>

namespace qn {

TCaptureProc::TCaptureProc(QWidget* control, TDragDrop onDragDrop) : OnDragDrop(std::move(onDragDrop)) {
  SetControl(control);
}

TCaptureProc::~TCaptureProc() { SetControl(nullptr); }

void TCaptureProc::SetControl(QWidget* control) {
  if (control == FControl) return;
  if (FWatched) {
    if (FDragState == kDragging) FWatched->releaseMouse();
    FWatched->removeEventFilter(this);
  }
  FControlName.clear();
  FDragState = kIdle;
  FControl = control;
  FWatched = control;
  if (!control) return;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) FWatched = area->viewport();
  FWatched->installEventFilter(this);
  FControlName = control->objectName();
}

bool TCaptureProc::IsItemControl() const { return qobject_cast<QAbstractItemView*>(FControl.data()) != nullptr; }

bool TCaptureProc::PressStartsTracking(const QPoint& point) const {
  // A grid's title row is its header, which has mouse events of its own; a tree's empty
  // space is not an item.
  if (auto* tree = qobject_cast<QTreeView*>(FControl.data())) return tree->indexAt(point).isValid();
  return true;
}

bool TCaptureProc::DragMayStart() const {
  // A list box decides its selection on the press, after it was seen here.
  if (auto* list = qobject_cast<QListView*>(FControl.data()))
    return list->selectionModel() && list->selectionModel()->hasSelection();
  return true;
}

void TCaptureProc::Report(int kind, const QPoint& point) {
  if (OnDragDrop) OnDragDrop(this, kind, QApplication::widgetAt(FWatched->mapToGlobal(point)), point.x(), point.y());
}

bool TCaptureProc::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FWatched) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton && PressStartsTracking(e->position().toPoint())) {
        FStartDragPoint = e->position().toPoint();
        FDragState = kPressed;
      }
      return false;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint p = e->position().toPoint();
      if (FDragState == kPressed) {
        if (!(e->buttons() & Qt::LeftButton) || !DragMayStart()) {
          FDragState = kIdle;
        } else if (std::abs(p.x() - FStartDragPoint.x()) > 7 || std::abs(p.y() - FStartDragPoint.y()) > 7) {
          FDragState = kDragging;
          if (IsItemControl()) FWatched->grabMouse();
        }
      }
      if (FDragState != kDragging) return false;
      Report(0, p);
      if (OnSimpleDragDrop) {
        if (IsItemControl()) FWatched->releaseMouse();
        FDragState = kIdle;
        OnSimpleDragDrop(this);
      }
      return true;  // the control does not extend its selection while a drag runs
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      bool swallow = false;
      if (FDragState == kDragging) {
        FDragState = kDropped;
        if (IsItemControl()) {
          FWatched->releaseMouse();
          swallow = true;
        }
        Report(1, e->position().toPoint());
        if (OnSimpleDragDrop) OnSimpleDragDrop(this);
      }
      FDragState = kIdle;
      return swallow;
    }
    default:
      return false;
  }
}

void TDragCursor::Show(bool overTarget) {
  if (overTarget == handShown_) return;
  if (overTarget) {
    QApplication::setOverrideCursor(Qt::PointingHandCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  handShown_ = overTarget;
}

void TDragCursor::Reset() { Show(false); }

}  // namespace qn
