// Test program named Cmdhost: sends command lines "CMD1", "CMD2", ... to a CAD window with
// the common runtime's channel, as a library inside the suite's host program does.
//   Cmdhost <window> <count> [timeout-ms] [owner-window]
// With an owner window, that window is the module's owner when a form pushes itself, so it
// becomes the saved host window that the commands go to; <window> is then ignored by the
// channel; afterwards the owner window must come back as the forms pop. Prints "QUEUED <ms>": how long the calls took (the caller does not wait for the
// CAD). Exit status 0 when every command left within the time-out.
#include "common/cad/cad_command.h"
#include "common/modules/module_owner.h"
#include "platform/win/window_bridge.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: Cmdhost <window> <count> [timeout-ms] [owner-window]\n");
    return 2;
  }
  const win::HWND target = std::strtoull(argv[1], nullptr, 10);
  const int count = std::atoi(argv[2]);
  const int timeoutMs = argc > 3 ? std::atoi(argv[3]) : 10000;
  win::SetWindowBridgeTimeout(timeoutMs);
  win::HWND form = 0;
  if (argc > 4) {
    qn::SetModuleOwnerWindow(std::strtoull(argv[4], nullptr, 10));
    win::WindowCreateParams params;
    params.className = QStringLiteral("QnFormWindow");
    form = win::CreateWindow(params);
    qn::PushParentWindow(form);
  }
  QElapsedTimer calls;
  calls.start();
  for (int i = 1; i <= count; ++i)
    if (!qn::SendCadCommand(QStringLiteral("CMD%1").arg(i), form ? form : target, false)) return 3;
  std::printf("QUEUED %lld\n", static_cast<long long>(calls.elapsed()));
  std::fflush(stdout);
  // The caller does not wait for the sender thread; the program does before it ends.
  const bool sent = qn::WaitCadCommandsSent(timeoutMs * (count + 1));
  if (form) {
    // A second dialog on top, then both gone: the owner goes back step by step.
    const win::HWND owner = qn::SavedHostWindow();
    win::WindowCreateParams params;
    params.className = QStringLiteral("QnFormWindow");
    const win::HWND second = win::CreateWindow(params);
    qn::PushParentWindow(second);
    if (qn::SavedHostWindow() != owner || qn::ModuleOwnerWindow() != second) return 4;
    qn::PopParentWindow(second);
    if (qn::ModuleOwnerWindow() != form) return 5;
    qn::PopParentWindow(form);
    if (qn::ModuleOwnerWindow() != owner) return 6;
    win::DestroyWindow(second);
    win::DestroyWindow(form);
  }
  return sent ? 0 : 1;
}
