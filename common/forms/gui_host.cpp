// The application made for a host that has none. It is never destroyed: every module of the
// process shares it and any of them may be unloaded first.
#include "common/forms/gui_host.h"

#include <QApplication>
#include <QByteArray>
#include <QThread>

namespace qn {
namespace {

// Set on an application made here without a display (or whose display could not be
// reached): it serves fonts, never windows. A property, since each module has its own copy
// of this unit and the application object is the one thing they share.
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
  // The application keeps references to its arguments for its whole life, which may be
  // longer than this module's: they live on the heap, as the application does.
  auto* argc = new int(3);
  auto** argv = new char*[4]{qstrdup("norvane"), qstrdup("-platform"), qstrdup(platforms.constData()), nullptr};
  auto* app = new QApplication(*argc, argv);
  const QString platform = QGuiApplication::platformName();
  const bool offscreenAsked = withDisplay && platforms.startsWith("offscreen");
  if (!withDisplay || (platform == QLatin1String("offscreen") && !offscreenAsked)) app->setProperty(kNoWindows, true);
}

bool OnGuiThread(const QCoreApplication* app) { return QThread::currentThread() == app->thread(); }

}  // namespace

bool EnsureGuiHost(TGuiNeed need) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    const bool withDisplay = DisplayNamed();
    if (need == TGuiNeed::Windows && !withDisplay) return false;
    MakeApplication(withDisplay);
    app = QCoreApplication::instance();
  }
  if (need == TGuiNeed::Fonts) return qobject_cast<QGuiApplication*>(app) != nullptr;
  return qobject_cast<QApplication*>(app) && OnGuiThread(app) && !app->property(kNoWindows).toBool();
}

}  // namespace qn
