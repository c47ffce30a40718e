// Device contexts and bitmaps over QImage: a window's picture shown by its widget, memory
// device contexts drawing into the bitmap selected in them, and the repaint request.
#include "platform/win/device_context.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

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

TEST(DeviceContext, InvalidateRectPostsOnePaint) {
  int paints = 0;
  win::WindowCreateParams params;
  params.proc = [&paints](win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
    if (m == win::WM_PAINT) ++paints;
    return win::DefWindowProc(w, m, wp, lp);
  };
  const win::HWND window = win::CreateWindow(params);
  EXPECT_TRUE(win::InvalidateRect(window, nullptr, false));
  EXPECT_EQ(paints, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 1);
  win::DestroyWindow(window);
  EXPECT_FALSE(win::InvalidateRect(window, nullptr, false));
}

}  // namespace
