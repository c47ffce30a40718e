// The exports of report books and placed tables: the update list, the spreadsheet export,
// the report book dialog and the lines-and-users table editor. Nothing crosses them as an
// exception.
#include "common/modules/debug_module.h"
#include "components/tables/report_generation.h"
#include "components/tables/tab_lu_dialogs.h"
#include "components/tables/table_update_list.h"
#include "components/tables/table_xls_export.h"
#include "partkit.h"

using namespace qn::partkit;

QN_EXPORT int32_t DlgEditTableList(partkit_hwnd owner, TAttr* list) {
  try {
    return EditTableList(owner, list);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnEsportaTabellaInXls(partkit_hwnd owner, RTableOptions* options) {
  try {
    return EsportaTabellaInXls(owner, options);
  } catch (...) {
    qn::ReportUnhandledError();
    return 1;
  }
}

QN_EXPORT int32_t QnTabLuDialog(partkit_hwnd owner, RTabLu* params) {
  try {
    return TabLuDialog(owner, params);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t QnCadTables(partkit_hwnd owner, int32_t op, RRuzUdidav** book) {
  try {
    return CadTables(owner, op, book);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
