// The exports of the dodir-macro panel. The panel and the tool window are kept forms, so
// that CloseDll frees them with the module's other windows.
#include "common/forms/gui_host.h"
#include "common/modules/debug_module.h"
#include "components/entry/kept_forms.h"
#include "components/macros/dodir_macro_form.h"
#include "partkit.h"

namespace {

using qn::partkit::TKeptFormSlot;

// The slot takes the form the body left current; the body itself frees what it replaces.
void KeepCurrent(TKeptFormSlot slot, void* form, void (*freeAll)()) {
  if (!form) qn::partkit::ForgetKeptForm(slot, qn::partkit::KeptForm(slot));
  else if (qn::partkit::KeptForm(slot) != form) {
    qn::partkit::ForgetKeptForm(slot, qn::partkit::KeptForm(slot));
    qn::partkit::KeepForm(slot, form, [freeAll](void*) { freeAll(); });
  }
}

void FreePanel() { qn::macrolib::PropDodirMacroBody(0, 0, nullptr); }
void FreeTool() { qn::macrolib::DodirMacroShowBody(0, nullptr); }

}  // namespace

extern "C" {

QN_EXPORT partkit_hwnd PropDodirMacro(partkit_hwnd parentWnd, partkit_hwnd ddatteWnd, partkit_prop_callback callback) {
  try {
    // Freeing the panel needs no window system; making one does.
    if (parentWnd && callback && !qn::EnsureGuiHost(qn::TGuiNeed::Windows)) return 0;
    const partkit_hwnd window = qn::macrolib::PropDodirMacroBody(parentWnd, ddatteWnd, callback);
    KeepCurrent(TKeptFormSlot::DodirPanel, qn::macrolib::CurrentDodirPanel(), FreePanel);
    return window;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT void DodirMacroShow(int32_t varType, partkit_prop_callback callback) {
  try {
    if (callback && !qn::EnsureGuiHost(qn::TGuiNeed::Windows)) return;
    qn::macrolib::DodirMacroShowBody(varType, callback);
    KeepCurrent(TKeptFormSlot::DodirTool, qn::macrolib::CurrentDodirTool(), FreeTool);
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

}  // extern "C"
