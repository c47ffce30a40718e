// Device contexts and bitmaps over QImage and QPainter, as the drawing engine and its hosts
// use them: a window's device context draws into an image of the window's client size that
// the window's widget shows in its paint events; a memory device context draws into the
// bitmap selected into it. Windows' repaint request (WM_PAINT) goes to the window's
// procedure from the event loop. This is state of the process: a device context made
// in one module is known in every other (it lives in libqnwinshell.so).
//
// A device context's handle is the address of the QPaintDevice it draws on, so a graphics
// device that is handed the handle paints on it with a QPainter. It stays valid until
// ReleaseDC or DeleteDC; a window's image is the same for every device context of it.
#pragma once

#include "platform/win/window.h"

#include <QImage>
#include <QtGlobal>

namespace win {

using HDC = quintptr;
using HGDIOBJ = quintptr;
using HBITMAP = HGDIOBJ;

constexpr UINT WM_PAINT = 0x000F;

struct RECT {
  qint32 left = 0, top = 0, right = 0, bottom = 0;
};

// What GetObject tells of a bitmap (Windows' BITMAP, 32 bits a pixel).
struct BITMAP {
  qint32 bmType = 0;
  qint32 bmWidth = 0;
  qint32 bmHeight = 0;
  qint32 bmWidthBytes = 0;
  quint16 bmPlanes = 1;
  quint16 bmBitsPixel = 32;
  void* bmBits = nullptr;
};

// The device context of a window's client area (its widget is made when needed, on the GUI
// thread); 0 for no window. Its image is resized to the client area when no device context of
// the window is in use; what was drawn stays where the sizes overlap.
QN_WINSHELL_API HDC GetDC(HWND window);
// Gives the device context back and has the window show what was drawn: 1, or 0 when it is
// not a device context of that window.
QN_WINSHELL_API int ReleaseDC(HWND window, HDC dc);
// A memory device context (`dc` is only a reference, 0 for the screen). Until a bitmap is
// selected it draws on a 1 x 1 bitmap of its own, as on Windows.
QN_WINSHELL_API HDC CreateCompatibleDC(HDC dc);
// Selects a bitmap into a memory device context; the bitmap selected before (0 for the
// context's own). 0 for another object, a window's device context or a bitmap already
// selected into another context.
QN_WINSHELL_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a memory device context; the bitmap selected in it keeps what was drawn.
QN_WINSHELL_API bool DeleteDC(HDC dc);
// The window of a window's device context, 0 for a memory one or no device context.
QN_WINSHELL_API HWND WindowFromDC(HDC dc);

// A bitmap of 32 bits a pixel, filled white; 0 for a size out of 1 .. 32768.
QN_WINSHELL_API HBITMAP CreateBitmap(int width, int height);
// Deletes a bitmap: false while it is selected into a device context, or for no bitmap.
QN_WINSHELL_API bool DeleteObject(HGDIOBJ object);
// Fills `out` for a bitmap; the bytes written (sizeof(BITMAP)), 0 for no bitmap or a
// buffer that is too small.
QN_WINSHELL_API int GetObject(HGDIOBJ object, int size, void* out);
// A copy of a bitmap's picture (null for no bitmap).
QN_WINSHELL_API QImage BitmapImage(HBITMAP bitmap);

// The client rectangle {0, 0, width, height} of a window's widget; false for no window.
QN_WINSHELL_API bool GetClientRect(HWND window, RECT* rect);
// Adds the rectangle (the whole client area for none) to the window's update region. One
// WM_PAINT (0, 0) for the region gathered comes to its procedure from the event loop, which
// draws through a device context of the window; what it drew is then shown by the widget.
// A hidden window is painted once shown, a window without a widget never. False for no window.
QN_WINSHELL_API bool InvalidateRect(HWND window, const RECT* rect, bool erase);

}  // namespace win
