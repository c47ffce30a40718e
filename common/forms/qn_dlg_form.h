// The base forms of every dialog of the suite. A form is owned by the module's owner
// window (TQnDlgForm) or free-standing (TQnDlgStdForm); after construction it replaces the
// old dialog font and widens its layout to match, follows the system text size, converts
// its image lists, keeps its toolbars usable when narrow, centres on the monitor under the
// pointer and answers the module broadcast through two hooks.
//
// How the design maps to Qt:
// - Sizes are Qt's device-independent pixels; the per-control scale factor is the logical
//   DPI of the control's screen over 96 (Qt's own high-DPI scaling keeps it at 1.0; with
//   that scaling off it follows the monitor).
// - The form-type marker is the virtual class query QnFormType(); 1 and 3 follow the
//   application's custom style.
// - The custom style is one style sheet (SetAppStyleSheet); styled forms carry it, the
//   others keep the platform style.
// - A form's window of our window layer is Handle(); its messages arrive at WndProc through
//   a hidden message window of the same lifetime (MessageWindow()).
#pragma once

#include "common/notify/notify_window.h"  // TMessage
#include "platform/win/window.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace qn {

class TToolBarResize;
class TVirtualImagesStore;

// Messages the forms handle, with the Windows values.
constexpr win::UINT WM_SETTINGCHANGE = 0x001A;
constexpr win::UINT WM_SHOWWINDOW = 0x0018;
constexpr win::UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr win::UINT WM_SYSCOMMAND = 0x0112;
constexpr win::WPARAM SC_MINIMIZE = 0xF020;
constexpr win::WPARAM HTCAPTION = 2;

// The application's custom visual style (empty: none); styled forms take it.
void SetAppStyleSheet(const QString& styleSheet);
QString AppStyleSheet();

// Forms can be made here: EnsureGuiHost(TGuiNeed::Windows), which makes the application
// when the host has none and a display is named.
bool FormsAvailable();

// Registers the dialog fonts with the application once: the Tahoma face of the old
// designs, and "Segoe UI" drawn with DejaVu Sans where it is not installed.
void EnsureDialogFonts();

class TQnDlgStdForm : public QDialog {
 public:
  enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
  enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poOwnerFormCenter };

  // `owner` keeps the form alive (it is deleted with it); with `withParentWnd` the form's
  // window is owned by HandleDll. Derived classes build their design in their constructor;
  // AfterConstruction then runs before the first show (or when NewForm calls it).
  TQnDlgStdForm(QWidget* owner, bool withParentWnd);
  explicit TQnDlgStdForm(QWidget* owner = nullptr) : TQnDlgStdForm(owner, false) {}
  ~TQnDlgStdForm() override;

  // The steps after construction: fonts, text size, images, style, AfterCreateForm,
  // centring. Runs once.
  void AfterConstruction();
  bool Constructed() const { return constructed_; }

  // Design.
  void SetBorderStyle(TBorderStyle style);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetPosition(TPosition position) { position_ = position; }
  TPosition Position() const { return position_; }
  bool WithParentWnd() const { return withParentWnd_; }

  // Hooks of the module broadcast (before and after a change of data paths) and of the
  // end of construction; empty here.
  virtual void AfterPathsChange() {}
  virtual void BeforePathsChange() {}
  virtual void AfterCreateForm() {}
  // The form-type marker of the class: 1 or 3 follow the custom style.
  virtual int QnFormType() const { return 0; }

  bool IsStyled() const;
  bool IsVclStyleDark() const;
  void ForceMonitorCenter();

  // Design pixels to the form's current pixels and back.
  int ScaleValue(int v) const;
  int UnscaleValue(int v) const;
  double ScaleFactor() const;

  void ScaleByFactor(int m, int d);
  void ScaleHorizontally(int m, int d, bool scaleAnchored);
  void ApplyTextSizeFactor(int percent);
  int TextSizeFactor() const { return textSizeFactor_; }

  TVirtualImagesStore* VirtualImagesStore() const { return imagesStore_; }
  TToolBarResize* ToolBarResize() const { return toolBarResize_; }
  // While a scaling operation runs, resize handlers are not called.
  bool ResizeSuspended() const { return resizeSuspended_ > 0; }

  // The form's window of our layer (made on first call) and its message window.
  win::HWND Handle();
  win::HWND MessageWindow();
  // Destroys and makes again the form's window (as a style or DPI change does); a form
  // that was the owner window stays it under its new handle.
  void RecreateWnd();

  // Handles one message as its window procedure would; the result.
  win::LRESULT Perform(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

  // Resize and show handlers, as the design sets them (called after Qt's own handling).
  std::function<void()> OnResize;
  std::function<void()> OnShow;

  void setVisible(bool visible) override;

 protected:
  virtual void WndProc(TMessage& message);
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ModerniseFonts();
  void CentreOnCursorMonitor();
  void ApplyOwner();
  void CreateWnd();
  void DestroyHandle();

  int textSizeFactor_ = 100;                 // the text-size percentage the form is scaled for
  win::HWND oldHandleDll_ = 0;               // set while the owner form's window is recreated
  bool withParentWnd_ = false;               // owned by HandleDll
  TVirtualImagesStore* imagesStore_ = nullptr;  // child of the form
  TToolBarResize* toolBarResize_ = nullptr;  // child of the form; sizeable forms only
  TBorderStyle borderStyle_ = bsSizeable;
  TPosition position_ = poDesigned;
  bool constructed_ = false;                 // AfterConstruction ran
  int resizeSuspended_ = 0;                  // open scaling operations
  win::HWND handle_ = 0;                     // the form's window of our layer
  win::HWND messageWindow_ = 0;              // receives the form's messages
};

class TQnDlgForm : public TQnDlgStdForm {
 public:
  explicit TQnDlgForm(QWidget* owner = nullptr) : TQnDlgStdForm(owner, true) {}
};

// Constructs a form and runs its after-construction steps.
template <typename T, typename... Args>
T* NewForm(Args&&... args) {
  T* form = new T(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}

// The module's forms that still have a window, first to last (their message windows).
std::vector<win::HWND> ModuleFormWindows();
// Makes the module's start-up object pass the path-change broadcast to the module's forms
// (done by every form's construction once the object exists).
void ConnectFormsToModuleBroadcast();

// v × the control's scale factor, rounded; v × screen DPI ÷ 96.
int ScaleByControl(int v, const QWidget* control);
int ScaleByScreenPpi(int v);
// The system text size in percent from the icon-title font (100 at the default).
int SystemTextScale();

}  // namespace qn
