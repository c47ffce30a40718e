// Answers the next modal file dialog of the common-dialogs module with a chosen name, or
// cancels it.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

namespace sptest {

// `chosen` is selected and accepted as soon as a file dialog is modal; `asked` (when given)
// becomes true then.
inline void AnswerNextFileDialog(const QString& chosen, bool* asked = nullptr) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, chosen, asked] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    if (asked) *asked = true;
    dialog->selectFile(chosen);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept would ask about the name
  });
  poll->start(10);
}

// The next modal file dialog is cancelled as soon as it shows.
inline void CancelNextFileDialog() {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    dialog->reject();
  });
  poll->start(10);
}

}  // namespace sptest
