// Child windows made of windows that stand for widgets, window procedures replaced and put
// back, and the borderless style: what a library needs to show one of its forms inside a
// pane of the host. Process state like every window: it lives in libqnwinshell.so.
#pragma once

#include "platform/win/window.h"

#include <QtGlobal>

namespace win {

// A rectangle as the Windows messages pass it (four 32-bit integers, right and bottom
// exclusive).
struct RECT {
  qint32 left = 0;
  qint32 top = 0;
  qint32 right = 0;
  qint32 bottom = 0;
};
static_assert(sizeof(RECT) == 16, "RECT is four 32-bit integers");

// Makes `window` a child of `newParent` (0: a top-level window again). When both stand for
// widgets, the widget becomes a child widget of the parent's widget (and a window again
// with 0). Returns the previous parent (0 for none); 0 and nothing changed when `window` is
// not a window of this process, `newParent` is not one, or the parent chain would come back
// to the window. Check IsWindow/GetParent when 0 is ambiguous.
QN_WINSHELL_API HWND SetParent(HWND window, HWND newParent);

// The window's procedure (empty: DefWindowProc).
QN_WINSHELL_API WindowProc GetWindowProc(HWND window);
// Installs `proc` as the window's procedure and returns the one it replaces, so that the
// caller can hand other messages on to it and put it back later. An empty result for a
// handle that is not a window (nothing installed).
QN_WINSHELL_API WindowProc SetWindowProc(HWND window, WindowProc proc);
// Calls `proc`, or DefWindowProc when it is empty.
QN_WINSHELL_API LRESULT CallWindowProc(const WindowProc& proc, HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam);

// Shows the window without frame or caption (a widget's frameless hint), or with them again.
// False when it does not stand for a widget.
QN_WINSHELL_API bool SetBorderless(HWND window, bool borderless);
QN_WINSHELL_API bool IsBorderless(HWND window);

// Sets the bounds of a widget's window: screen coordinates for a top-level window, its
// parent's client coordinates for a child. False for a window without widget.
QN_WINSHELL_API bool MoveWindow(HWND window, const RECT& bounds);

}  // namespace win
