// What the library's tests share: screenshots kept with the test output, pending events run.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "common/forms/modal_script.h"
#include "platform/win/window.h"
#include "qn_cad_host_process.h"

class QWidget;

namespace parttest {

// Saves the window as PNG under the build's test-output/components folder; its path.
QString Screenshot(QWidget* window, const QString& name);
// The macro library's tables, hand-off file, drawings and settings file all in `dir`.
void UseMacroLibraryFolders(const QString& dir);
// Lets timers and posted events run for at least `milliseconds`.
void RunEvents(int milliseconds);

// What a program run under a locale gave: its exit code (-1 when it did not end in time)
// and its standard output and error.
struct TProgramRun {
  int exitCode = -1;
  QString output, errors;
};
// Runs the program with LC_ALL and LANG set to `locale` and the further variables
// ("NAME=value"), and waits for its end.
TProgramRun RunInLocale(const QString& program, const QStringList& arguments, const QString& locale,
                        const QStringList& variables = {});

// Runs `act` on the modal dialog of type T once it is shown (a scripted answer: the dialog
// is shown offscreen).
template <typename T>
void WhenShown(std::function<void(T*)> act) {
  qn::OnNextModal([act](QWidget* modal) { act(dynamic_cast<T*>(modal)); },
                  [](QWidget* modal) { return dynamic_cast<T*>(modal) != nullptr; });
}

// Runs a python3 script with its arguments; its standard output, trimmed (a failing run
// fails the test).
QString Python(const QString& script, const QStringList& arguments);

// The CAD host stand-in as a separate program, recording what its window receives.
using qntest::TCadHostProcess;

}  // namespace parttest
