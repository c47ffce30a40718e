// Linkbase122's export of the collectors navigator.
#include "common/forms/gui_host.h"
#include "common/modules/debug_module.h"
#include "connector/collectors/ui/form_collectors_navigator.h"
#include "connector/linkbase_core.h"
#include "linkbase.h"

using namespace qn;

QN_EXPORT int32_t ShowCollectorsNavigator(void* HostWindow, void* Dbc) {
  try {
    if (!TLinkbase::IsLive(Dbc) || !EnsureGuiHost(TGuiNeed::Windows)) return 0;
    return ShowCollectorsNavigatorFor(win::HWND(reinterpret_cast<quintptr>(HostWindow)), static_cast<TLinkbase*>(Dbc))
               ? 1
               : 0;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
