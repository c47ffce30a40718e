// Device contexts and bitmaps over QImage: a window's picture shown by its widget, memory
// device contexts drawing into the bitmap selected in them, and the repaint request.
#include "platform/win/device_context.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

void Fill(win::HDC dc, QColor colour) {
  QPainter painter(reinterpret_cast<QPaintDevice*>(dc));
  painter.fillRect(QRect(0, 0, 10000, 10000), colour);
}

TEST(DeviceContext, WindowPictureShownByItsWidget) {
  QWidget widget;
  widget.resize(30, 20);
  const win::HWND window = win::WindowForWidget(&widget);
  win::RECT client;
  ASSERT_TRUE(win::GetClientRect(window, &client));
  EXPECT_EQ(client.right, 30);
  EXPECT_EQ(client.bottom, 20);
  const win::HDC dc = win::GetDC(window);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(win::WindowFromDC(dc), window);
  Fill(dc, Qt::red);
  EXPECT_EQ(win::ReleaseDC(window, dc), 1);
  EXPECT_EQ(win::ReleaseDC(window, dc), 0) << "released once";
  EXPECT_EQ(widget.grab().toImage().pixel(5, 5), qRgb(255, 0, 0));

  // A larger window: the picture grows at the next device context, what was drawn stays.
  widget.resize(60, 40);
  const win::HDC second = win::GetDC(window);
  EXPECT_EQ(reinterpret_cast<QImage*>(second)->size(), QSize(60, 40));
  EXPECT_EQ(reinterpret_cast<QImage*>(second)->pixel(5, 5), qRgb(255, 0, 0));
  win::ReleaseDC(window, second);
  EXPECT_EQ(win::GetDC(0), 0u);
}

TEST(DeviceContext, MemoryContextsDrawIntoTheSelectedBitmap) {
  const win::HBITMAP bitmap = win::CreateBitmap(8, 6);
  ASSERT_NE(bitmap, 0u);
  win::BITMAP info;
  EXPECT_EQ(win::GetObject(bitmap, int(sizeof info), &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 6);
  EXPECT_EQ(win::GetObject(bitmap, 4, &info), 0);
  EXPECT_EQ(win::CreateBitmap(0, 5), 0u);

  const win::HDC dc = win::CreateCompatibleDC(0);
  EXPECT_EQ(win::WindowFromDC(dc), 0u);
  EXPECT_EQ(win::SelectObject(dc, bitmap), 0u) << "the context's own bitmap was selected";
  const win::HDC other = win::CreateCompatibleDC(0);
  EXPECT_EQ(win::SelectObject(other, bitmap), 0u) << "a bitmap lives in one context at a time";
  Fill(dc, Qt::blue);
  EXPECT_FALSE(win::DeleteObject(bitmap)) << "still selected";
  EXPECT_TRUE(win::DeleteDC(dc));
  EXPECT_FALSE(win::DeleteDC(dc));
  EXPECT_EQ(win::BitmapImage(bitmap).pixel(7, 5), qRgb(0, 0, 255));
  EXPECT_TRUE(win::DeleteObject(bitmap));
  EXPECT_TRUE(win::BitmapImage(bitmap).isNull());
  EXPECT_TRUE(win::DeleteDC(other));
}

// A window painted as the viewer's panel is: its procedure draws through a device context it
// holds, a new colour at each WM_PAINT.
struct PaintedWindow {
  explicit PaintedWindow(bool shown) {
    win::WindowCreateParams params;
    params.proc = [this](win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
      if (m != win::WM_PAINT) return win::DefWindowProc(w, m, wp, lp);
      ++paints;
      Fill(dc, Colour(paints));
      if (onPaint) std::exchange(onPaint, nullptr)();
      return 0;
    };
    window = win::CreateWindow(params);
    widget = win::WidgetForWindow(window, true);
    widget->resize(40, 30);
    dc = win::GetDC(window);
    if (shown) widget->show();
    Settle();
  }
  ~PaintedWindow() {
    win::ReleaseDC(window, dc);
    win::DestroyWindow(window);
  }
  PaintedWindow(const PaintedWindow&) = delete;
  PaintedWindow& operator=(const PaintedWindow&) = delete;
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // What the screen shows of the window, not a fresh paint of it.
  QRgb OnScreen() const { return widget->screen()->grabWindow(widget->winId()).toImage().pixel(5, 5); }
  static QRgb Colour(int paint) { return QColor::fromHsv((paint * 40) % 360, 255, 255).rgb(); }

  win::HWND window = 0;
  QWidget* widget = nullptr;  // the window's own, made for it
  win::HDC dc = 0;
  int paints = 0;
  std::function<void()> onPaint;  // run once inside the next WM_PAINT
};

TEST(DeviceContext, InvalidatedWindowIsPaintedOnceAndShownInThatPaint) {
  PaintedWindow shown(true);
  const int before = shown.paints;
  EXPECT_TRUE(win::InvalidateRect(shown.window, nullptr, false));
  const win::RECT part{2, 2, 10, 10};
  EXPECT_TRUE(win::InvalidateRect(shown.window, &part, false));
  EXPECT_TRUE(win::InvalidateRect(shown.window, nullptr, false));
  EXPECT_EQ(shown.paints, before) << "WM_PAINT comes from the event loop";
  shown.Settle();
  EXPECT_EQ(shown.paints, before + 1) << "requests before the paint make one paint";
  EXPECT_EQ(shown.OnScreen(), PaintedWindow::Colour(shown.paints)) << "what WM_PAINT drew is on screen without another event";
  shown.Settle();
  EXPECT_EQ(shown.paints, before + 1) << "a paint asks for no other";

  // A request made while the window paints is kept for the next paint.
  shown.onPaint = [&shown] { win::InvalidateRect(shown.window, nullptr, false); };
  win::InvalidateRect(shown.window, nullptr, false);
  shown.Settle();
  EXPECT_EQ(shown.paints, before + 3);
  EXPECT_EQ(shown.OnScreen(), PaintedWindow::Colour(shown.paints));

  const win::RECT empty{5, 5, 5, 9};
  EXPECT_TRUE(win::InvalidateRect(shown.window, &empty, false));
  shown.Settle();
  EXPECT_EQ(shown.paints, before + 3) << "an empty rectangle invalidates nothing";
}

TEST(DeviceContext, HiddenWindowIsPaintedWhenShown) {
  PaintedWindow hidden(false);
  EXPECT_TRUE(win::InvalidateRect(hidden.window, nullptr, false));
  hidden.Settle();
  EXPECT_EQ(hidden.paints, 0) << "nothing on screen to repaint";
  hidden.widget->show();
  hidden.Settle();
  EXPECT_EQ(hidden.paints, 1) << "shown, the window is painted once";
  EXPECT_EQ(hidden.OnScreen(), PaintedWindow::Colour(1));

  // A window without a widget is never shown; a destroyed one is no window.
  int paints = 0;
  win::WindowCreateParams params;
  params.proc = [&paints](win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
    if (m == win::WM_PAINT) ++paints;
    return win::DefWindowProc(w, m, wp, lp);
  };
  const win::HWND bare = win::CreateWindow(params);
  EXPECT_TRUE(win::InvalidateRect(bare, nullptr, false));
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0);
  win::DestroyWindow(bare);
  EXPECT_FALSE(win::InvalidateRect(bare, nullptr, false));
}

}  // namespace
