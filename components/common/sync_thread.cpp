// The synchronisation threads of dialog work.
#include "components/common/sync_thread.h"

#include "common/forms/owner_window.h"
#include "common/paths/install_root.h"
#include "platform/win/window_parenting.h"

#include <atomic>
#include <mutex>

namespace qn::partkit {

namespace {

// Shared by every synchronisation thread of the module.
std::mutex g_mutex;
int g_running = 0;            // threads between their start and their last step
win::WindowProc g_savedProc;  // the form's procedure before the first of them

}  // namespace

struct TSyncHandler {
  static win::LRESULT Handle(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    static const win::UINT msgId = win::RegisterWindowMessage(QStringLiteral("QnSyncThread"));
    if (message == msgId && wParam) {
      auto* thread = reinterpret_cast<TSyncThread*>(wParam);
      if (thread->FFinishEvent) thread->FFinishEvent();
      thread->FEvent.release();
      return 0;
    }
    win::WindowProc saved;
    {
      std::lock_guard lock(g_mutex);
      saved = g_savedProc;
    }
    return win::CallWindowProc(saved, window, message, wParam, lParam);
  }
};

TSyncThread::TSyncThread(QWidget* form, TSyncThreadEvent work, TSyncThreadEvent finish)
    : FWindow(HandleOfWidget(form)),
      FThreadEvent(std::move(work)),
      FFinishEvent(std::move(finish)),
      FMsgId(win::RegisterWindowMessage(QStringLiteral("QnSyncThread"))) {
  {
    std::lock_guard lock(g_mutex);
    if (g_running == 0) g_savedProc = win::GetWindowProc(FWindow);
    ++g_running;
  }
  win::SetWindowProc(FWindow, &TSyncHandler::Handle);
  connect(this, &QThread::finished, this, &QObject::deleteLater);
  start();
}

void TSyncThread::run() {
  if (FThreadEvent) FThreadEvent();
  // Armed before the message goes, so that a finish step that runs at once is not missed.
  win::PostMessage(FWindow, FMsgId, reinterpret_cast<win::WPARAM>(this), 0);
  FEvent.acquire();
  std::lock_guard lock(g_mutex);
  if (--g_running <= 0) {
    g_running = 0;
    win::SetWindowProc(FWindow, std::exchange(g_savedProc, {}));
  }
}

void RunSynchronized(QWidget* form, TSyncThreadEvent work, TSyncThreadEvent finish) {
  if (!IsCommModule() || !form) {
    if (work) work();
    if (finish) finish();
    return;
  }
  new TSyncThread(form, std::move(work), std::move(finish));
}

int RunningSyncThreads() {
  std::lock_guard lock(g_mutex);
  return g_running;
}

}  // namespace qn::partkit
