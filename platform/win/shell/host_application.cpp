// The application made for a host without one. It is never destroyed: any module may need
// it until the process ends, and Qt cannot end an application from an exit handler (its own
// globals may be gone by then).
#include "platform/win/host_application.h"

#include <QApplication>

namespace win {
namespace {

// What the application is made with: it keeps references to its arguments all its life,
// so they stay on the heap even after this library is unloaded.
struct THostApplication {
  int argc = 3;
  QByteArray texts[3];
  char* argv[4] = {};
  QApplication* app = nullptr;
};

THostApplication& Made() {
  static THostApplication* made = new THostApplication;
  return *made;
}

}  // namespace

QApplication* MakeHostApplication(const QByteArray& platforms) {
  THostApplication& made = Made();
  made.texts[0] = QByteArrayLiteral("norvane");
  made.texts[1] = QByteArrayLiteral("-platform");
  made.texts[2] = platforms;
  for (int i = 0; i < 3; ++i) made.argv[i] = made.texts[i].data();
  made.argc = 3;
  made.app = new QApplication(made.argc, made.argv);
  return made.app;
}

QApplication* HostApplication() {
  const THostApplication& made = Made();
  return made.app && QCoreApplication::instance() == made.app ? made.app : nullptr;
}

}  // namespace win
