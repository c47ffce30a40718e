// The wire initialisation export of Linkbase122 (include/linkbase.h).
#include "common/modules/debug_module.h"
#include "connector/linkbase_core.h"
#include "linkbase.h"

using namespace qn;

QN_EXPORT int32_t DbcWireInit(void* Dbc, int32_t Enabled, int32_t IsImpianti, double SymbolScale, void* Params,
                              void* Settings, TAttr* ShList, TInsertMsgCallBack CallBack) {
  if (!TLinkbase::IsLive(Dbc)) return 0;
  auto* dbc = static_cast<TLinkbase*>(Dbc);
  // Under the connector's lock: no update reads the settings while they change.
  dbc->Lock();
  try {
    dbc->WireManager()->Init(Enabled != 0, IsImpianti != 0, SymbolScale, Params, Settings, ShList,
                             reinterpret_cast<void*>(CallBack));
  } catch (...) {
    // Nothing crosses the export; the manager keeps what it had taken.
    qn::ReportUnhandledError();
  }
  dbc->Unlock();
  return 1;
}
