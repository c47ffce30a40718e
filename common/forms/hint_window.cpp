// The suite's hint window: tooltips shown without the drop shadow.
#include "common/forms/hint_window.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace qn {
namespace {

// The application is what every module shares; each module has its own copy of this unit.
const char kHintWindowInstalled[] = "qnHintWindow";

class THintWindowFilter;
// The filter this module installed, if any. A plain pointer, so that no exit-time destructor
// runs before the module's own unload step; the filter clears it when the application
// deletes it first.
THintWindowFilter* gFilter = nullptr;

class THintWindowFilter : public QObject {
 public:
  using QObject::QObject;
  ~THintWindowFilter() override {
    if (gFilter == this) gFilter = nullptr;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Before the first show the window is not made yet, so the hint reaches the platform.
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->windowType() == Qt::ToolTip && !w->windowFlags().testFlag(Qt::NoDropShadowWindowHint))
        w->setWindowFlag(Qt::NoDropShadowWindowHint, true);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void InstallHintWindow() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || app->property(kHintWindowInstalled).toBool()) return;
  app->setProperty(kHintWindowInstalled, true);
  gFilter = new THintWindowFilter(app);
  app->installEventFilter(gFilter);
}

void UninstallHintWindow() {
  if (!gFilter) return;
  // Its code goes with the module: the next module that shows windows installs its own.
  if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(kHintWindowInstalled, false);
  delete gFilter;
}

}  // namespace qn
