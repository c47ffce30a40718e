// Linkbase122's exports of the marking dialogs: the marking dialog, single marking and the
// renaming of a formation. Nothing crosses an export as an exception.
#include "common/forms/gui_host.h"
#include "common/forms/qn_dlg_form.h"
#include "common/modules/debug_module.h"
#include "common/startup/runtime_init.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_database.h"
#include "connector/marks/ui/mark_dialog.h"
#include "connector/marks/ui/mark_single.h"
#include "connector/marks/ui/remark.h"
#include "linkbase.h"

using namespace qn;

namespace {

TLinkbase* LiveDbc(void* handle) { return TLinkbase::IsLive(handle) ? static_cast<TLinkbase*>(handle) : nullptr; }

void SetUp(void* hostWnd) {
  InitRuntime(win::HWND(reinterpret_cast<quintptr>(hostWnd)));
  InitLinkbaseGlobals();
}

}  // namespace

QN_EXPORT int32_t DbcShowMarkDialog(void* HostWnd, void* Dbc, int32_t SetupOnly) {
  try {
    SetUp(HostWnd);
    TLinkbase* dbc = LiveDbc(Dbc);
    TQnMarkDatabase* database =
        dbc && SetupOnly == 0 ? dynamic_cast<TQnMarkDatabase*>(dbc->MarkDb()) : nullptr;
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
    return ShowMarkDialog(database, SetupOnly != 0);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t DbcMarkSingle(void* Dbc, int32_t Operation, const lb_char* CidRif, lb_char* Buffer) {
  try {
    TLinkbase* dbc = LiveDbc(Dbc);
    if (!dbc) return 0;
    return MarkSingleOperation(dbc, Operation, OwnedText(CidRif), Buffer);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t DbcRemark(void* Owner, void* Dbc, const lb_char* CidRif, lb_char* NewMark, TAttr** Cids) {
  try {
    if (!Cids || !*Cids) SetUp(Owner);
    return RemarkOperation(LiveDbc(Dbc), OwnedText(CidRif), NewMark, Cids);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
