// Linkbase122's bookmark exports: the editor of one bookmark, the merged record of the list
// window, the list window and the annotation layer dialog, called by the CAD host on its
// user-interface thread with its window and the connector.
#include "common/forms/gui_host.h"
#include "common/forms/owner_window.h"
#include "common/modules/debug_module.h"
#include "common/startup/runtime_init.h"
#include "connector/bookmarks/form_bookmark_edit.h"
#include "connector/bookmarks/form_bookmark_list.h"
#include "connector/bookmarks/form_pdf_annots.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/ui/shared_locate.h"
#include "linkbase.h"

using namespace qn;

namespace {

win::HWND WindowOf(void* window) { return win::HWND(reinterpret_cast<quintptr>(window)); }

// The CAD window (also nil) becomes the owner of the windows and the target of the commands;
// the paths are derived anew from the installation, without the database-server check.
void SetUpForCadWindow(void* cadWindow) {
  SetLinkbaseCadWindow(WindowOf(cadWindow));
  SetHandleDll(WindowOf(cadWindow));
  MarkRuntimeStarted();
  LoadRuntimePaths(false);
}

TLinkbase* LiveDbc(void* dbc) { return TLinkbase::IsLive(dbc) ? static_cast<TLinkbase*>(dbc) : nullptr; }

}  // namespace

QN_EXPORT int32_t QnEditBookmark(void* CadWindow, void* Dbc, const lb_char* Key, REntData** Record) {
  try {
    TLinkbase* dbc = LiveDbc(Dbc);
    if (!dbc) return 0;
    SetUpForCadWindow(CadWindow);
    if (!dbc->Find(OwnedText(Key), false)) return 2;
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 0;
    REntData* record = nullptr;
    const int result = EditBookmarkByHandle(dbc, OwnedText(Key), record);
    if (Record && record) *Record = record;
    return result;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnCopyBookmark(void* Reserved, REntData** Record) {
  (void)Reserved;
  try {
    TFormBookmarkList* form = BookmarkListForm();
    if (!form || !form->MergedRecord() || !Record) return 0;
    *Record = form->MergedRecord();
    return 1;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnEditBookmarkList(void* CadWindow, void* Dbc, const lb_char* Drawing, const lb_char* Sheet) {
  try {
    SetUpForCadWindow(CadWindow);
    TLinkbase* dbc = LiveDbc(Dbc);
    if (!EnsureGuiHost(TGuiNeed::Windows)) return 0;
    ShowBookmarkList(dbc, OwnedText(Drawing), OwnedText(Sheet));
  } catch (...) {
    qn::ReportUnhandledError();
  }
  return 0;
}

QN_EXPORT int32_t QnManageBookmarkPdfAnnotLayers(void* CadWindow, void* Dbc) {
  try {
    InitRuntime(WindowOf(CadWindow));
    if (CadWindow) SetLinkbaseCadWindow(WindowOf(CadWindow));
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 0;
    return ManageAnnotLayers(LiveDbc(Dbc)) ? 1 : 0;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
