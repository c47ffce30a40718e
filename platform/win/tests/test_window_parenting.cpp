// Windows standing for widgets made children of another, their procedures replaced and put
// back, and the borderless style.
#include "platform/win/window_parenting.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace win;

TEST(WindowParenting, AWidgetWindowBecomesAChildAndATopLevelWindowAgain) {
  QWidget pane;
  auto form = std::make_unique<QWidget>();
  form->setWindowTitle("Generatore");
  const HWND paneWindow = WindowForWidget(&pane);
  const HWND formWindow = WindowForWidget(form.get());
  form->show();
  EXPECT_EQ(SetParent(formWindow, paneWindow), 0u);
  EXPECT_EQ(GetParent(formWindow), paneWindow);
  EXPECT_EQ(form->parentWidget(), &pane);
  EXPECT_FALSE(form->isWindow());
  EXPECT_TRUE(form->isVisible() || !pane.isVisible());
  EXPECT_EQ(FindWindowEx(paneWindow, 0, "", "Generatore"), formWindow);
  // A chain that comes back to the window is refused.
  EXPECT_EQ(SetParent(paneWindow, formWindow), 0u);
  EXPECT_EQ(GetParent(paneWindow), 0u);

  EXPECT_EQ(SetParent(formWindow, 0), paneWindow);
  EXPECT_EQ(GetParent(formWindow), 0u);
  EXPECT_EQ(form->parentWidget(), nullptr);
  EXPECT_TRUE(form->isWindow());
  EXPECT_EQ(SetParent(0x7777, paneWindow), 0u);
}

TEST(WindowParenting, TheChildGoesWithItsParentsDestruction) {
  auto pane = std::make_unique<QWidget>();
  QWidget form;
  const HWND paneWindow = WindowForWidget(pane.get());
  const HWND formWindow = WindowForWidget(&form);
  int destroyed = 0;
  SetWindowProc(formWindow, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DESTROY) ++destroyed;
    return DefWindowProc(w, m, wp, lp);
  });
  // Only the window relation: the form stays a widget of its own.
  ASSERT_EQ(SetParent(formWindow, paneWindow), 0u);
  form.setParent(nullptr);
  DestroyWindow(paneWindow);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(IsWindow(formWindow));
}

TEST(WindowParenting, AProcedureIsReplacedChainedAndPutBack) {
  WindowCreateParams params;
  params.proc = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_USER + 1 ? 10 : 0; };
  const HWND window = CreateWindow(params);
  WindowProc previous = GetWindowProc(window);
  WindowProc replaced = SetWindowProc(window, [&previous](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER + 2) return 20;
    return CallWindowProc(previous, w, m, wp, lp);
  });
  EXPECT_TRUE(static_cast<bool>(replaced));
  EXPECT_EQ(SendMessage(window, WM_USER + 1, 0, 0), 10);
  EXPECT_EQ(SendMessage(window, WM_USER + 2, 0, 0), 20);
  SetWindowProc(window, replaced);
  EXPECT_EQ(SendMessage(window, WM_USER + 2, 0, 0), 0);
  EXPECT_EQ(SendMessage(window, WM_USER + 1, 0, 0), 10);
  // An empty procedure is the default one.
  SetWindowProc(window, {});
  EXPECT_EQ(CallWindowProc({}, window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Titolo")), 1);
  EXPECT_EQ(GetWindowText(window), "Titolo");
  DestroyWindow(window);
  EXPECT_FALSE(static_cast<bool>(SetWindowProc(window, {})));
}

TEST(WindowParenting, BorderlessAndMovedWidgets) {
  QWidget form;
  const HWND window = WindowForWidget(&form);
  form.show();
  EXPECT_TRUE(SetBorderless(window, true));
  EXPECT_TRUE(IsBorderless(window));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(MoveWindow(window, RECT{10, 20, 310, 220}));
  EXPECT_EQ(form.geometry(), QRect(10, 20, 300, 200));
  EXPECT_TRUE(SetBorderless(window, false));
  EXPECT_FALSE(IsBorderless(window));
  const HWND plain = CreateWindow({});
  EXPECT_FALSE(SetBorderless(plain, true));
  EXPECT_FALSE(MoveWindow(plain, RECT{}));
  DestroyWindow(plain);
}
