// Modal dialogs: run only where someone can answer them, and scripted answers for runs
// without a user (the offscreen demo, tests): the next modal dialog that shows is handed to a
// function that clicks its way through it.
#pragma once

#include <functional>

class QColor;
class QDialog;
class QFont;
class QWidget;

namespace qn {

// Runs `act` on the active modal widget as soon as one is visible, once, from the event loop;
// with `wanted`, on the first such widget it accepts (another dialog stacked below is passed).
void OnNextModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> wanted = {});

// A modal dialog can be answered here: there is a display, or a script of any module of the
// process waits for the next modal dialog. Without either, a dialog that nobody can close
// would hold its caller for ever.
bool ModalDialogAnswerable();

// The one way a modal dialog runs: where it can be answered, `dialog.exec()`; elsewhere the
// dialog is not shown and answers `cancelled`, as if its user had closed it.
int ExecModal(QDialog& dialog, int cancelled = 0);

// Qt's colour and font dialogs run that way: true with the choice in `colour` or `font`.
bool ChooseColor(QColor& colour, QWidget* owner);
bool ChooseFont(QFont& font, QWidget* owner);

}  // namespace qn
