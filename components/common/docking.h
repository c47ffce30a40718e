// Forms shown inside a docking pane of the CAD host: the registry of docked forms and the
// base class of the forms that the host's panes talk to with their own messages.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "platform/win/window_parenting.h"

#include <QPointer>

#include <functional>

namespace qn::partkit {

// The host panes' messages (WM_USER + n).
constexpr win::UINT DOCK_MSG_BOUNDS = win::WM_USER + 1;       // LParam: the pane's new win::RECT
constexpr win::UINT DOCK_MSG_CLOSE = win::WM_USER + 3;        // close the docked form
constexpr win::UINT DOCK_MSG_SIZE_LIMITS = win::WM_USER + 5;  // WParam: four int32 to fill
constexpr win::UINT DOCK_MSG_TAKE_FOCUS = win::WM_USER + 7;   // answer 1 to take the focus
constexpr win::UINT DOCK_MSG_HOST = win::WM_USER + 8;         // the host's own, for the form

// Run just before a docked form is destroyed, so that its creator drops its references.
using TBeforeDestroyFormProcedure = std::function<void()>;

// One docked form.
struct TDockForm {
  win::HWND ParentHandle = 0;          // the host pane
  win::WindowProc OldWndProc;          // the form's procedure before docking
  QPointer<QWidget> Form;              // the docked form (nullptr once it went)
  win::HWND FormHandle = 0;            // the form's window
  TBeforeDestroyFormProcedure BeforeDestroyProc;

  // Runs BeforeDestroyProc, puts the procedure back, hides the form, takes it out of the
  // pane and frees it.
  void CloseForm();
};

// Docks the form into the pane: no border, the pane its parent, its procedure wrapped so
// that the pane's moves, closing and destruction reach the registry. A form already docked
// only gives its window. When anything fails, "Errore interno" ("DockForm"), no entry, and
// the handle obtained so far (0 when none).
win::HWND DockFormIntoHost(win::HWND pane, QWidget* form, TBeforeDestroyFormProcedure beforeDestroy = {});
// Closes and frees a docked form and drops its entry; false when it is not docked.
bool UndockForm(QWidget* form);
bool IsDocked(const QWidget* form);
int DockedFormCount();

// The base of forms docked into the host: its window answers the panes' messages.
class TDockedForm : public TQnDlgStdForm {
 public:
  // FormIsFocused: the form took the focus with the last query.
  using TDockedFormFocusChangedEvent = std::function<void(TDockedForm* sender, bool formIsFocused)>;

  explicit TDockedForm(QWidget* owner = nullptr);
  ~TDockedForm() override;

  // 1 docked at the top or bottom (the initial side), 2 at the left, 3 at the right.
  int DockedFormState() const { return FDockedFormState; }
  TDockedFormFocusChangedEvent OnFocusChanged;

  // The limits the form answers to DOCK_MSG_SIZE_LIMITS: smallest width and height,
  // largest width and height.
  static constexpr qint32 kSizeLimits[4] = {60, 30, 1280, 1280};
  // How far above the client area the cursor still counts as inside.
  static constexpr int kFocusBand = 32;

 protected:
  void WndProc(TMessage& message) override;
  // A focus query: may set Refuse.
  virtual void DoTakeFocusQuery(bool& refuse) {}
  // DOCK_MSG_HOST, before the inherited handling.
  virtual void DoDockMessage(TMessage& message) {}

 private:
  int FPrevTakeFocus = -1;   // the answer to the previous focus query; -1 before the first
  int FDockedFormState = 1;  // the side of the pane
};

}  // namespace qn::partkit
