// The exports of the tables the CAD host places in drawings: the setup dialog, kept between
// calls, and the data filter. Nothing crosses them as an exception.
#include "common/modules/debug_module.h"
#include "components/tables/setup_tabella.h"
#include "components/tables/table_dialog_calls.h"
#include "partkit.h"

using namespace qn::partkit;

QN_EXPORT int32_t QnSetupTabella(partkit_hwnd owner, RTableOptions* options) {
  try {
    return SetupTabella(owner, options);
  } catch (...) {
    qn::ReportUnhandledError();
    return srCancel;
  }
}

QN_EXPORT int32_t QnFiltraTabella(partkit_hwnd owner, RTableOptions* options) {
  try {
    return FiltraTabella(owner, options);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
