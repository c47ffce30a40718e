// The exports of the dodir-macro panel.
#include "common/forms/gui_host.h"
#include "components/macros/dodir_macro_form.h"
#include "partkit.h"

extern "C" {

QN_EXPORT partkit_hwnd PropDodirMacro(partkit_hwnd parentWnd, partkit_hwnd ddatteWnd, partkit_prop_callback callback) {
  try {
    // Freeing the panel needs no window system; making one does.
    if (parentWnd && callback && !qn::EnsureGuiHost(qn::TGuiNeed::Windows)) return 0;
    return qn::macrolib::PropDodirMacroBody(parentWnd, ddatteWnd, callback);
  } catch (...) {
    return 0;
  }
}

QN_EXPORT void DodirMacroShow(int32_t varType, partkit_prop_callback callback) {
  try {
    if (callback && !qn::EnsureGuiHost(qn::TGuiNeed::Windows)) return;
    qn::macrolib::DodirMacroShowBody(varType, callback);
  } catch (...) {
  }
}

}  // extern "C"
