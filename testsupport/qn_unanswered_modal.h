// Where nobody can answer a modal window (offscreen, no scripted answer) it must not wait.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qntest {

// Runs `call` and tells whether a modal window waited for an answer meanwhile. Such a window
// is closed, so that the test goes on and fails instead of hanging.
inline bool WaitedForAnAnswer(const std::function<void()>& call) {
  bool waited = false;
  QTimer guard;
  guard.setInterval(100);
  QObject::connect(&guard, &QTimer::timeout, [&waited] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      waited = true;
      modal->close();
    }
  });
  guard.start();
  call();
  return waited;
}

}  // namespace qntest
