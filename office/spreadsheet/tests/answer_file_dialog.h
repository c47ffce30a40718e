// Answers the next modal file dialog of the common-dialogs module with a chosen name, or
// cancels it.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "common/forms/modal_script.h"

namespace sptest {

// `chosen` is selected and accepted as soon as a file dialog is modal; `asked` (when given)
// becomes true then.
inline void AnswerNextFileDialog(const QString& chosen, bool* asked = nullptr) {
  qn::OnNextModal(
      [chosen, asked](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (asked) *asked = true;
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept would ask about the name
      },
      [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; });
}

// The next modal file dialog is cancelled as soon as it shows.
inline void CancelNextFileDialog() {
  qn::OnNextModal(
      [](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        dialog->reject();
      },
      [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; });
}

}  // namespace sptest
