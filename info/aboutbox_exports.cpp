// The flat exports of the information library.
#include "aboutbox.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/modules/debug_module.h"
#include "common/paths/install_root.h"
#include "common/text/format_settings.h"
#include "info/eggs/egg_forms.h"
#include "info/eggs/game.h"
#include "info/eggs/video_form.h"
#include "info/form_about_box.h"
#include "info/form_info.h"
#include "info/qn_hint.h"
#include "platform/win/icon_handle.h"

#include <QPushButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <functional>
#include <memory>

namespace {

// The one hint of the library, over the application's tooltips while the library is loaded.
QPointer<qn::info::TQnHint>& LibraryHint() {
  static QPointer<qn::info::TQnHint> hint;
  return hint;
}

// While the debug module is loaded, an error that stops at an export shows its stack.
const qn::TDebugLibraryLifetime g_debugLibrary;

void EnsureHint() {
  if (LibraryHint() || !qApp) return;
  LibraryHint() = new qn::info::TQnHint;
  qApp->installEventFilter(LibraryHint());
}

// The caller's window owns the dialog: it stays above it and is centred on it.
void OwnBy(QWidget& dialog, uint64_t owner) {
  dialog.winId();
  if (QWindow* window = qn::QWindowOfHandle(win::WindowId(owner)))
    if (dialog.windowHandle()) dialog.windowHandle()->setTransientParent(window);
}

// The dialog stays above the window the user was working in (the one with the keyboard
// focus), which need not be the caller's; the caller's window when none has the focus.
void OwnByFocusWindow(QWidget& dialog, uint64_t owner) {
  dialog.winId();
  QWindow* window = QGuiApplication::focusWindow();
  if (!window) window = qn::QWindowOfHandle(win::WindowId(owner));
  if (window && dialog.windowHandle() && window != dialog.windowHandle()) dialog.windowHandle()->setTransientParent(window);
}

QString TextOf(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// The caller's window owns the form for the call (nil: none); the form shows modally and goes.
void ShowHiddenForm(uint64_t owner, const std::function<std::unique_ptr<QDialog>()>& make) {
  if (!qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog) || !qn::ModalDialogAnswerable()) return;
  qn::PushOwnerWindow(win::WindowId(owner));
  try {
    std::unique_ptr<QDialog> form = make();
    OwnBy(*form, owner);
    qn::ExecModal(*form);
  } catch (const std::exception&) {
    qn::ReportUnhandledError();
  }
  qn::PopOwnerWindow();
}

void ShowPictureForm(uint64_t owner, int year) {
  ShowHiddenForm(owner, [year] { return std::make_unique<qn::info::TFormEggPictures>(*qn::info::EggPictureForm(year)); });
}

__attribute__((destructor)) void ReleaseHint() {
  if (LibraryHint()) delete LibraryHint().data();
}

}  // namespace

QN_EXPORT void QnAboutBox(uint64_t parent, void* module, void* icon, const char16_t* title) {
  // Offscreen with nobody to answer it, a modal box would hold its caller for ever.
  if (!qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog) || !qn::ModalDialogAnswerable()) return;
  try {
    EnsureHint();
    qn::info::TFormAboutBox box(nullptr, module, win::IconOfHandle(icon), TextOf(title));
    OwnBy(box, parent);
    qn::PushOwnerWindow(win::WindowId(parent));
    QObject::connect(box.ButtonInfo, &QAbstractButton::clicked, &box, [] { GetFilesInfo(qn::HandleDll()); });
    qn::ExecModal(box);
    qn::PopOwnerWindow();
  } catch (const std::exception&) {
    qn::ReportUnhandledError();
  }
}

QN_EXPORT int32_t GetFilesInfo(uint64_t owner) {
  if (!qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog) || !qn::ModalDialogAnswerable()) return 1;
  try {
    EnsureHint();
    qn::TFormatSettings& settings = qn::FormatSettings();
    settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.DateSeparator = QLatin1Char('/');
    settings.LongTimeFormat = QStringLiteral("hh:mm");
    qn::PushOwnerWindow(win::WindowId(owner));
    {
      qn::info::TFormInfo form(nullptr);
      OwnByFocusWindow(form, owner);
      qn::ExecModal(form);
    }
    qn::PopOwnerWindow();
  } catch (const std::exception&) {
    qn::ReportUnhandledError();
  }
  return 1;
}

QN_EXPORT void EasterEgg2009(uint64_t owner) {
  ShowHiddenForm(owner, [] { return std::make_unique<qn::info::TFormGame>(); });
}

QN_EXPORT void EasterEgg2014(uint64_t owner) {
  ShowHiddenForm(owner, [] { return std::make_unique<qn::info::TFormEgg2014>(); });
}

QN_EXPORT void EasterEgg2015(uint64_t owner) { ShowPictureForm(owner, 2015); }
QN_EXPORT void EasterEgg2017(uint64_t owner) { ShowPictureForm(owner, 2017); }
QN_EXPORT void EasterEgg2018(uint64_t owner) { ShowPictureForm(owner, 2018); }
QN_EXPORT void EasterEgg2020(uint64_t owner) { ShowPictureForm(owner, 2020); }
QN_EXPORT void EasterEgg2021(uint64_t owner) { ShowPictureForm(owner, 2021); }
QN_EXPORT void EasterEgg2023(uint64_t owner) { ShowPictureForm(owner, 2023); }
QN_EXPORT void EasterEgg2024(uint64_t owner) { ShowPictureForm(owner, 2024); }

QN_EXPORT void EasterEgg2026(uint64_t owner) {
  ShowHiddenForm(owner, [] { return std::make_unique<qn::info::TFormEdgeVideo>(); });
}
