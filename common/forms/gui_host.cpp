// Whether an export may show windows or load fonts, and the application it needs when the
// host program has none (made once for the process, in libqnwinshell.so).
#include "common/forms/gui_host.h"

#include "common/forms/hint_window.h"
#include "common/forms/modal_script.h"
#include "platform/win/host_application.h"

#include <QApplication>
#include <QByteArray>
#include <QThread>

#include <sys/syscall.h>
#include <unistd.h>

namespace qn {
namespace {

// Set on an application made here without a display, or whose display could not be
// reached: it serves fonts, never windows. A property, since each module has its own copy
// of this unit and the application object is what they share.
const char kNoWindows[] = "qnGuiHostNoWindows";

bool DisplayNamed() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void MakeApplication(bool withDisplay) {
  // The platforms are tried in order: the named one, then offscreen, so that a display that
  // cannot be reached gives an application without windows rather than ending the host.
  QByteArray platforms = QByteArrayLiteral("offscreen");
  if (withDisplay) {
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    platforms = (named.isEmpty() ? QByteArrayLiteral("xcb") : named) + ';' + platforms;
  }
  QApplication* app = win::MakeHostApplication(platforms);
  const bool offscreenAsked = withDisplay && platforms.startsWith("offscreen");
  if (!withDisplay || (QGuiApplication::platformName() == QLatin1String("offscreen") && !offscreenAsked))
    app->setProperty(kNoWindows, true);
}

bool OnGuiThread(const QCoreApplication* app) { return QThread::currentThread() == app->thread(); }

// Before any application exists Qt cannot say which thread is the main one; the kernel can.
bool OnMainThread() { return syscall(SYS_gettid) == getpid(); }

}  // namespace

bool EnsureGuiHost(TGuiNeed need) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    if (!OnMainThread()) return false;
    const bool withDisplay = DisplayNamed();
    if (need != TGuiNeed::Fonts && !withDisplay) return false;
    MakeApplication(withDisplay);
    app = QCoreApplication::instance();
  }
  if (need == TGuiNeed::Fonts) return qobject_cast<QGuiApplication*>(app) != nullptr;
  const bool windows = qobject_cast<QApplication*>(app) && OnGuiThread(app) && !app->property(kNoWindows).toBool();
  if (windows) InstallHintWindow();
  // A modal loop of an application made here has nobody to close it but a user at a display
  // or a test's script; a host's own application runs its own loop.
  return windows && (need == TGuiNeed::Windows || !win::HostApplication() || ModalDialogAnswerable());
}

}  // namespace qn
