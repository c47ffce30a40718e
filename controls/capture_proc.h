// Drag detection on a control: with the left button held and the mouse moved more than 7
// pixels from the press point the drag starts; every further move is reported (kind 0) and
// so is the release (kind 1), in the control's client coordinates, with the widget under the
// cursor. Item views and grids capture the mouse while dragging and do not see the release.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace qn {

class TCaptureProc : public QObject {
 public:
  using TDragDrop = std::function<void(TCaptureProc* sender, int kind, QWidget* widgetAtXY, int x, int y)>;
  using TSimpleDragDrop = std::function<void(TCaptureProc* sender)>;

  // The drag states.
  static constexpr int kIdle = 0, kPressed = 1, kDragging = 2, kDropped = 3;

  // Watches `control` (a scroll area's viewport when it has one; may be nullptr) until
  // destroyed or given another control; the control may go first.
  TCaptureProc(QWidget* control, TDragDrop onDragDrop);
  ~TCaptureProc() override;
  TCaptureProc(const TCaptureProc&) = delete;
  TCaptureProc& operator=(const TCaptureProc&) = delete;

  // The control as given (not its viewport); setting another unhooks the previous one.
  QWidget* Control() const { return FControl; }
  void SetControl(QWidget* control);
  // The hooked control's object name while hooked, else empty.
  const QString& ControlName() const { return FControlName; }
  int DragState() const { return FDragState; }
  bool Capturing() const { return FDragState == kDragging; }

  TDragDrop OnDragDrop;
  // Called once when a drag starts, which then ends at once and reports no drop.
  TSimpleDragDrop OnSimpleDragDrop;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PressStartsTracking(const QPoint& point) const;
  bool DragMayStart() const;
  bool IsItemControl() const;
  void Report(int kind, const QPoint& point);

  QPointer<QWidget> FControl;       // as given, not owned
  QPointer<QWidget> FWatched;       // the widget whose mouse events arrive (viewport or control)
  QString FControlName;
  int FDragState = kIdle;
  QPoint FStartDragPoint;           // client position of the press
};

// The pointer of a drag: the hand over the drop target, the default elsewhere and after the
// drop. Only its own override of the application cursor is ever removed.
class TDragCursor {
 public:
  ~TDragCursor() { Reset(); }
  void Show(bool overTarget);
  void Reset();

 private:
  bool handShown_ = false;  // our override is on the application's cursor stack
};

}  // namespace qn
