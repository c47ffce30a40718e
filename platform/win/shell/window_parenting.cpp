// Parents, procedures and frames of the process's windows (see window_parenting.h).
#include "platform/win/window_parenting.h"

#include "platform/win/shell/window_table.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QWidget>

namespace win {

using shell::Find;
using shell::RecordPtr;
using shell::Table;

namespace {

// Widgets are touched on their own thread only; a caller elsewhere waits for it.
template <typename Work>
void OnWidgetThread(QWidget* widget, Work&& work) {
  QThread* thread = widget->thread();
  if (thread == QThread::currentThread() || !thread || thread->isFinished() ||
      !QAbstractEventDispatcher::instance(thread)) {
    work();
    return;
  }
  QMetaObject::invokeMethod(widget, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

QWidget* WidgetOf(const RecordPtr& record) {
  std::lock_guard lock(Table().mutex);
  return record->widget.data();
}

}  // namespace

HWND SetParent(HWND window, HWND newParent) {
  const RecordPtr record = Find(window);
  if (!record) return 0;
  RecordPtr parentRecord;
  if (newParent) {
    parentRecord = Find(newParent);
    if (!parentRecord || newParent == window) return 0;
  }
  HWND previous = 0;
  {
    std::lock_guard lock(Table().mutex);
    // A parent chain must not come back to the window.
    for (HWND step = newParent; step;) {
      if (step == window) return 0;
      const auto it = Table().windows.find(step);
      step = it == Table().windows.end() ? 0 : it->second->parent;
    }
    previous = record->parent;
    record->parent = newParent;
    if (newParent) record->owner = 0;
  }
  QPointer<QWidget> widget = WidgetOf(record);
  QPointer<QWidget> parentWidget = parentRecord ? WidgetOf(parentRecord) : nullptr;
  if (widget) OnWidgetThread(widget, [&] {
    if (!widget) return;
    const bool visible = widget->isVisible();
    if (parentWidget) widget->setParent(parentWidget, widget->windowFlags() & ~Qt::WindowType_Mask);
    else if (!newParent) widget->setParent(nullptr, (widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    if (visible) widget->show();
  });
  return previous;
}

WindowProc GetWindowProc(HWND window) {
  const RecordPtr record = Find(window);
  if (!record) return {};
  std::lock_guard lock(Table().mutex);
  return record->proc;
}

WindowProc SetWindowProc(HWND window, WindowProc proc) {
  const RecordPtr record = Find(window);
  if (!record) return {};
  std::lock_guard lock(Table().mutex);
  WindowProc previous = std::move(record->proc);
  record->proc = std::move(proc);
  return previous;
}

LRESULT CallWindowProc(const WindowProc& proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
}

bool SetBorderless(HWND window, bool borderless) {
  const RecordPtr record = Find(window);
  QPointer<QWidget> widget = record ? WidgetOf(record) : nullptr;
  if (!widget) return false;
  OnWidgetThread(widget, [&] {
    if (!widget) return;
    const bool visible = widget->isVisible();
    widget->setWindowFlag(Qt::FramelessWindowHint, borderless);
    if (visible) widget->show();  // changing the flags hides a window
  });
  return true;
}

bool IsBorderless(HWND window) {
  const RecordPtr record = Find(window);
  QWidget* widget = record ? WidgetOf(record) : nullptr;
  return widget && widget->windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool MoveWindow(HWND window, const RECT& bounds) {
  const RecordPtr record = Find(window);
  QPointer<QWidget> widget = record ? WidgetOf(record) : nullptr;
  if (!widget) return false;
  OnWidgetThread(widget, [&] {
    if (widget) widget->setGeometry(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  });
  return true;
}

}  // namespace win
