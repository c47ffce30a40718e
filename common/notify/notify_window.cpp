// The module's notification window and the module broadcast.
#include "common/notify/notify_window.h"

#include <unistd.h>

#include <memory>
#include <new>

namespace qn {

TNotifyWindow::TNotifyWindow() {
  win::WindowCreateParams params;
  params.className = QString::fromUtf16(win::UTILITY_WINDOW_CLASS);
  params.proc = [this](win::HWND, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
    return message.Result;
  };
  FWnd = win::CreateWindow(params);
}

TNotifyWindow::~TNotifyWindow() {
  // The window goes first so that no message reaches a half-destroyed object.
  if (FWnd) win::DestroyWindow(FWnd);
}

void TNotifyWindow::WndProc(TMessage& message) {
  message.Result = win::DefWindowProc(FWnd, message.Msg, message.WParam, message.LParam);
}

void TNotifyWindow::DispatchMsg(win::UINT msg, win::WPARAM paramW, win::LPARAM paramL) {
  const win::DWORD self = static_cast<win::DWORD>(::getpid());
  const QString className = win::GetClassName(FWnd).left(255);
  if (className.isEmpty()) return;
  win::HWND window = 0;
  // Each search starts after the window found last, so a window destroyed by an earlier
  // answer is simply not found again.
  while ((window = win::FindWindowEx(0, window, className, QString())) != 0) {
    win::DWORD process = 0;
    win::GetWindowThreadProcessId(window, &process);
    if (process == self) win::SendMessage(window, msg, paramW, paramL);
  }
}

void TInitDirObj::WndProc(TMessage& message) {
  if (message.Msg != QN_PATHS_MESSAGE) {
    TNotifyWindow::WndProc(message);
    return;
  }
  if (forms_) {
    const std::vector<win::HWND> forms = forms_();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
      if (win::IsWindow(*it)) win::SendMessage(*it, message.Msg, message.WParam, message.LParam);
  }
  if (message.WParam == PATHS_CHANGED && reloadPaths_) reloadPaths_();
  message.Result = 0;
}

namespace {
// Never destroyed with the statics: the module's unload step frees the object after the
// statics made since the module's load are gone, this one among them otherwise.
std::unique_ptr<TInitDirObj>& InitDirSlot() {
  alignas(std::unique_ptr<TInitDirObj>) static unsigned char storage[sizeof(std::unique_ptr<TInitDirObj>)];
  static auto* const object = new (storage) std::unique_ptr<TInitDirObj>;
  return *object;
}
}  // namespace

TInitDirObj* InitDirObj() { return InitDirSlot().get(); }

TInitDirObj* CreateInitDirObj() {
  if (!InitDirSlot()) InitDirSlot() = std::make_unique<TInitDirObj>();
  return InitDirSlot().get();
}

void FreeInitDirObj() { InitDirSlot().reset(); }

void BroadcastPathsMessage(win::WPARAM code) {
  if (TInitDirObj* object = InitDirObj()) object->DispatchMsg(QN_PATHS_MESSAGE, code, 0);
}

}  // namespace qn
