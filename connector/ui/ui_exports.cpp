// Linkbase122's exports of its windows: the inspector and the radial menu. The shared
// block is mapped when the library loads and closed when it unloads.
#include "common/forms/gui_host.h"
#include "common/forms/owner_window.h"
#include "common/modules/debug_module.h"
#include "common/startup/runtime_init.h"
#include "connector/linkbase_core.h"
#include "connector/ui/inspector.h"
#include "connector/ui/radial_menu.h"
#include "connector/ui/shared_locate.h"
#include "linkbase.h"

using namespace qn;

namespace {

struct TBlockAtLoad {
  TBlockAtLoad() { MapModuleBlock(); }
  ~TBlockAtLoad() { CloseModuleBlock(); }
} blockAtLoad;

}  // namespace

QN_EXPORT void DbcInspector(void* OwnerWindow, void* Dbc) {
  try {
    if (!TLinkbase::IsLive(Dbc) || !EnsureGuiHost(TGuiNeed::Windows)) return;
    ShowInspector(win::HWND(reinterpret_cast<quintptr>(OwnerWindow)), static_cast<TLinkbase*>(Dbc));
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

QN_EXPORT int32_t QnRadialMenu(void* HostWnd, void** Handle, int32_t Op, TAttr* Attr) {
  try {
    InitRuntime(win::HWND(reinterpret_cast<quintptr>(HostWnd)));
    return RadialMenuOperation(Handle, Op, Attr);
  } catch (...) {
    qn::ReportUnhandledError();
    return -1;
  }
}
