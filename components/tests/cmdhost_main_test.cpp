// Run as the suite's own host program (this test program is named Cmdhost) with stand-ins of
// the utilities library and of the HTML Help control beside it: dialog work on a worker
// thread, the parent-window stack, and the calls to the outside modules.
#include "common/forms/owner_window.h"
#include "common/paths/install_root.h"
#include "components/common/general_routines.h"
#include "components/common/sync_thread.h"
#include "components_test_helpers.h"
#include "platform/win/window_parenting.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>

using namespace qn::partkit;

namespace {

QStringList StubCalls(const QString& log) {
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString FreshLog() {
  const QString log = qntest::freshDir("stubs") + "/calls.txt";
  qputenv("PARTKIT_STUB_LOG", log.toLocal8Bit());
  return log;
}

}  // namespace

TEST(HostProgram, WorkRunsOnAWorkerAndFinishesOnTheInterfaceThread) {
  ASSERT_TRUE(qn::IsCommModule());
  QWidget form;
  const win::HWND window = qn::HandleOfWidget(&form);
  // The form's own procedure, which must see every other message and be back at the end.
  win::SetWindowProc(window, [](win::HWND, win::UINT message, win::WPARAM, win::LPARAM) -> win::LRESULT {
    return message == win::WM_USER + 9 ? 77 : 0;
  });
  QThread* const interfaceThread = QThread::currentThread();
  std::atomic<int> workOnWorker{0};
  int finishedOnInterface = 0;
  std::atomic<bool> release{false};
  for (int i = 0; i < 2; ++i)
    RunSynchronized(
        &form,
        [&] {
          if (QThread::currentThread() != interfaceThread) ++workOnWorker;
          while (!release) QThread::msleep(5);
        },
        [&] {
          if (QThread::currentThread() == interfaceThread) ++finishedOnInterface;
        });
  EXPECT_EQ(RunningSyncThreads(), 2);
  // While they run, the form keeps answering its own messages.
  EXPECT_EQ(win::SendMessage(window, win::WM_USER + 9, 0, 0), 77);
  release = true;
  const QDeadlineTimer deadline(20000);
  while ((RunningSyncThreads() > 0 || finishedOnInterface < 2) && !deadline.hasExpired()) parttest::RunEvents(5);
  EXPECT_EQ(workOnWorker, 2);
  EXPECT_EQ(finishedOnInterface, 2);
  EXPECT_EQ(RunningSyncThreads(), 0);
  // The synchronisation handler is gone: a stray completion message reaches the form's own
  // procedure again.
  EXPECT_EQ(win::SendMessage(window, win::RegisterWindowMessage("QnSyncThread"), 0, 0), 0);
  EXPECT_EQ(win::SendMessage(window, win::WM_USER + 9, 0, 0), 77);
  parttest::RunEvents(20);  // the threads are freed
}

TEST(HostProgram, DialogsOpenedFromDialogsAreOwnedByTheLastOne) {
  qn::SetHandleDll(0x5151);
  QWidget first, second;
  const win::HWND firstWindow = qn::HandleOfWidget(&first);
  const win::HWND secondWindow = qn::HandleOfWidget(&second);
  PushParentWindow(&first);
  PushParentWindow(&second);
  PushParentWindow(&first);  // once only
  EXPECT_EQ(qn::HandleDll(), firstWindow);
  PopParentWindow(&first);
  EXPECT_EQ(qn::HandleDll(), secondWindow);
  PopParentWindow(&second);
  EXPECT_EQ(qn::HandleDll(), 0x5151u);
  PushParentWindow(&second);
  PopParentWindow(&second);
  EXPECT_EQ(qn::HandleDll(), 0x5151u);
  qn::SetHandleDll(0);
}

TEST(HostProgram, TheUtilitiesLibrarysArchiveAndRemoteSupport) {
  const QString log = FreshLog();
  StartRemoteSupport(0x55);
  int32_t index = 1;
  QString language = "IT", entry;
  EXPECT_EQ(ShowDictionaryArchive(0x56, "Motore", &index, language, entry), 1);
  EXPECT_EQ(language, "EN");
  EXPECT_EQ(entry, QString(259, u'K'));  // read within the buffer
  EXPECT_EQ(index, 3);
  EXPECT_EQ(StubCalls(log), (QStringList{"QnStartTeamViewer 85", "QnArchiviDizionariModal 86 Motore 1 IT"}));
}

TEST(HostProgram, HelpTopicsThroughTheHtmlHelpControl) {
  const QString log = FreshLog();
  ShowHtmlHelpTopic("/opt/Norvane/Help/Voltrane.chm", "Motore");
  ShowHtmlHelpTopic("/opt/Norvane/Help/Plc.chm", "");
  const QString size = QString::number(sizeof(HH_AKLINK));
  EXPECT_EQ(StubCalls(log), (QStringList{"HtmlHelpA /opt/Norvane/Help/Voltrane.chm 0 0",
                                         "HtmlHelpA /opt/Norvane/Help/Voltrane.chm 19 " + size + " Motore 1",
                                         "HtmlHelpA /opt/Norvane/Help/Voltrane.chm 13 " + size + " Motore 1",
                                         "HtmlHelpA /opt/Norvane/Help/Plc.chm 0 0"}));
}
