// Long work started from a dialog: inside the suite's host program it runs on a worker
// thread while the dialog keeps painting, and its finish step runs on the user-interface
// thread afterwards; anywhere else both run at once on the caller's thread.
#pragma once

#include <QThread>

#include <functional>
#include <semaphore>

class QWidget;

namespace qn::partkit {

using TSyncThreadEvent = std::function<void()>;

// REQUIRES the form outlives the work and its finish step.
void RunSynchronized(QWidget* form, TSyncThreadEvent work, TSyncThreadEvent finish);

// Synchronisation threads running now.
int RunningSyncThreads();

// One synchronisation thread: started at once, freed when it ends. While any runs, the
// form's window procedure is the synchronisation handler, which runs a finish step on the
// registered message "QnSyncThread" and hands every other message to the procedure the form
// had before the first of them.
class TSyncThread : public QThread {
 public:
  TSyncThread(QWidget* form, TSyncThreadEvent work, TSyncThreadEvent finish);

 protected:
  void run() override;

 private:
  friend struct TSyncHandler;
  unsigned long long FWindow;        // the form's window, which receives the completion message
  TSyncThreadEvent FThreadEvent;     // the work, on this thread
  TSyncThreadEvent FFinishEvent;     // the finish step, on the user-interface thread
  unsigned FMsgId;                   // "QnSyncThread"
  std::binary_semaphore FEvent{0};   // signalled once the finish step ran
};

}  // namespace qn::partkit
