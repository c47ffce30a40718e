// The exports of the correlated-database export and of the work sets.
#include "linkbase.h"
#include "common/modules/debug_module.h"
#include "tables/project/schema/correlated_extract.h"
#include "toolbench.h"
#include "utilities/correlated/correlated_export.h"
#include "utilities/correlated/work_sets.h"

namespace {

// The extraction reads the connector's entities through this library's static imports.
const bool g_connectorAccess = [] {
  // Runs while the library loads, so the access functions are in place before an export can be
  // called. The constant exists to trigger this.
  qn::SetConnectorEntityAccess(&DbcCount, &DbcGetEntityIndex);
  return true;
}();

}  // namespace

// A null project name is passed on as an empty string. Exceptions are reported and turned into 0,
// so none crosses the library's boundary.
QN_EXPORT int32_t QnExportCorrelatedDb(uintptr_t ownerWindow, const tb_char16* projectFileName, void* selection1,
                                       void* selection2, int32_t fileOnly, int32_t noDialog) {
  try {
    return qn::QnExportCorrelatedDbImpl(ownerWindow, projectFileName ? QString::fromUtf16(projectFileName) : QString(),
                                        selection1, static_cast<const TAttr*>(selection2), fileOnly != 0, noDialog != 0);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

// The buffer size is not a parameter: a caller must provide TB_PATH_BUFFER_CHARS characters in
// each buffer it passes, since names are written back up to that size.
QN_EXPORT int32_t WorkSetOperation(uintptr_t ownerWindow, int32_t op, tb_char16* workSetFile, tb_char16* archiveFile,
                                   int32_t flag) {
  try {
    return qn::WorkSetOperationImpl(ownerWindow, op, workSetFile, archiveFile, flag, TB_PATH_BUFFER_CHARS);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
