// The host's side of the window tests: the canvas widget a view paints on, and the host's own
// window whose procedure hands posted inputs to DwgInteract (as the host's message loop does
// while a command waits in the engine's nested loop) and runs posted calls there.
#pragma once

#include "drawcore.h"
#include "platform/win/window.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace dctest {

class HostWindow {
 public:
  // Shows the canvas at the size and makes the input window.
  void OpenHostWindow(int width, int height, const QString& className) {
    closing = false;
    widget.resize(width, height);
    widget.show();
    canvas = win::WindowForWidget(&widget);
    win::WindowCreateParams params;
    params.className = className;
    params.proc = [this](win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM) -> win::LRESULT {
      if (message == kHostInput) {
        std::unique_ptr<Input> in(reinterpret_cast<Input*>(wParam));
        if (!closing) DwgInteract(view, in->op, in->x, in->y, in->flags, in->text.c_str());
      } else if (message == kHostCall) {
        std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(wParam));
        if (!closing) (*call)();
      }
      return 0;
    };
    input = win::CreateWindow(params);
  }
  // Drops what is still posted, frees the view and the input window; a second call does
  // nothing, so a test may close and open again before its own tear-down.
  void CloseHostWindow() {
    closing = true;
    while (win::DispatchNextMessage()) {
    }
    if (view) FreeDwg(view);
    view = nullptr;
    if (input) win::DestroyWindow(input);
    input = 0;
  }
  void Post(int op, int x = 0, int y = 0, int flags = 0, const QString& text = {}) {
    const std::u16string u(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    win::PostMessage(input, kHostInput, win::WPARAM(new Input{op, x, y, flags, u}), 0);
  }
  void PostCall(std::function<void()> call) {
    win::PostMessage(input, kHostCall, win::WPARAM(new std::function<void()>(std::move(call))), 0);
  }

  QWidget widget;
  win::HWND canvas = 0, input = 0;
  DcView* view = nullptr;
  bool closing = false;

 private:
  static constexpr win::UINT kHostInput = win::WM_USER + 1;
  static constexpr win::UINT kHostCall = win::WM_USER + 2;
  struct Input {
    int op, x, y, flags;
    std::u16string text;
  };
};

}  // namespace dctest
