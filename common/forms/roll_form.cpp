// Roll-up forms.
#include "common/forms/roll_form.h"

#include <QEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace qn {

TRollForm::~TRollForm() { ClearMiniButton(); }

bool TRollForm::ShownModally() const { return isModal() || testAttribute(Qt::WA_ShowModal); }

void TRollForm::RollUp() { miniButton_ = CreateMiniButton(this, MiniButtonKind(), this, {}); }

void TRollForm::ClearMiniButton() {
  FreeMiniButton(this, true);
  miniButton_ = nullptr;
}

void TRollForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_NCLBUTTONDBLCLK:
      // Only a sender of the message rolls the form up: the caption belongs to the window
      // manager here, which keeps a user's double-click on it to itself.
      if (rollEnabled_ && !ShownModally()) {
        if (message.WParam == HTCAPTION) RollUp();
        message.Result = 0;
        return;
      }
      break;
    case WM_SYSCOMMAND:
      if ((message.WParam & 0xFFF0) == SC_MINIMIZE) {
        if (!ShownModally() && MiniButtonKind() != kMinimisingKind) RollUp();
        else showMinimized();
        message.Result = 0;
        return;
      }
      break;
    case WM_SHOWWINDOW:
      if (message.WParam != 0) {
        ClearMiniButton();
        show();
      }
      message.Result = 0;
      return;
    default: break;
  }
  TQnDlgForm::WndProc(message);
}

// A minimise from the window manager is the same command as WM_SYSCOMMAND's.
void TRollForm::changeEvent(QEvent* event) {
  TQnDlgForm::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized)) return;
  if (ShownModally() || MiniButtonKind() == kMinimisingKind) return;
  setWindowState(windowState() & ~Qt::WindowMinimized);
  RollUp();
}

void TRollForm::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  ClearMiniButton();
}

}  // namespace qn
