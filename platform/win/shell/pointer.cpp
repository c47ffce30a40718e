// The window under the pointer and the mouse capture, over Qt's widgets.
#include "platform/win/pointer.h"

#include <QApplication>
#include <QWidget>

namespace win {

HWND WindowFromPoint(const QPoint& screenPoint) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  QWidget* widget = QApplication::widgetAt(screenPoint);
  if (!widget) widget = QApplication::topLevelAt(screenPoint);
  return widget ? WindowForWidget(widget->window()) : 0;
}

HWND GetCapture() {
  QWidget* grabber = QWidget::mouseGrabber();
  return grabber ? WindowForWidget(grabber) : 0;
}

HWND SetCapture(HWND window) {
  const HWND previous = GetCapture();
  if (QWidget* widget = WidgetForWindow(window)) widget->grabMouse();
  return previous;
}

bool ReleaseCapture() {
  QWidget* grabber = QWidget::mouseGrabber();
  if (!grabber) return false;
  grabber->releaseMouse();
  return true;
}

}  // namespace win
