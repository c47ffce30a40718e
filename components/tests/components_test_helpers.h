// What the library's tests share: screenshots kept with the test output, pending events run.
#pragma once

#include <QString>

class QWidget;

namespace parttest {

// Saves the window as PNG under the build's test-output/components folder; its path.
QString Screenshot(QWidget* window, const QString& name);
// Lets timers and posted events run for at least `milliseconds`.
void RunEvents(int milliseconds);

}  // namespace parttest
