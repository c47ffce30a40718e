// The mouse pointer's services: the window under a point of the screen and the capture of
// the mouse for a window, so that a drag keeps its moves outside the window it started in.
#pragma once

#include "platform/win/window.h"

#include <QPoint>

namespace win {

// The window of this process under the screen point: the top-level window of the widget
// there (made for it when it had none); 0 over no window of this process.
QN_WINSHELL_API HWND WindowFromPoint(const QPoint& screenPoint);
// Every mouse event goes to the window's widget until ReleaseCapture; the window that had
// the capture before, 0 when none.
QN_WINSHELL_API HWND SetCapture(HWND window);
QN_WINSHELL_API bool ReleaseCapture();
// The window whose widget holds the mouse, 0 when none.
QN_WINSHELL_API HWND GetCapture();

}  // namespace win
