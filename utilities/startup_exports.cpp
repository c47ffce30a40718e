// The start-up exports: the connection test of the path table and the network-paths dialog.
#include "common/startup/runtime_init.h"
#include "common/modules/debug_module.h"
#include "tables/project/paths/network_paths.h"
#include "tables/project/db_info.h"
#include "toolbench.h"

namespace {

// The library's lazy set-up, for QnDbOpen when its folders are still empty.
void LoadPathsForTables() {
  if (!qn::RuntimeStarted()) qn::InitRuntime(0);
  else qn::LoadRuntimePaths(false);
}

// Only a function pointer is set here: nothing is read or written while the library loads.
const bool g_pathsLoaderInstalled = [] {
  qn::SetRuntimePathsLoader(&LoadPathsForTables);
  return true;
}();

}  // namespace

QN_EXPORT void TestInitDir(void) {
  try {
    // The library's lazy set-up: the installation root first, then the paths with the check.
    if (!qn::RuntimeStarted()) qn::MarkRuntimeStarted();
    qn::LoadRuntimePaths(true);
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

QN_EXPORT int32_t QnPercorsiDiRete(void) {
  try {
    return qn::ShowNetworkPathsDialog(0, false, false) ? 1 : 0;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnPercorsiDiReteHwnd(uintptr_t ownerWindow, int32_t flag) {
  try {
    return qn::ShowNetworkPathsDialog(static_cast<win::HWND>(ownerWindow), flag != 0, false) ? 1 : 0;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnPercorsiMaterialiHwnd(uintptr_t ownerWindow) {
  try {
    return qn::ShowNetworkPathsDialog(static_cast<win::HWND>(ownerWindow), false, true) ? 1 : 0;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
