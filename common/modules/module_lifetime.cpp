// The module's load and unload steps.
#include "common/modules/module_lifetime.h"

#include "common/forms/hint_window.h"
#include "common/modules/debug_module.h"
#include "common/modules/module_loader.h"
#include "common/modules/common_dialogs.h"
#include "common/notify/notify_window.h"
#include "common/text/string_lists.h"

namespace qn {

void ModuleLoaded() {
  InstallDebugLibrary();
  InstallHintWindow();  // when the host has its application already; else at the first window
  // Report titles are translated by the utilities library, bound by name at first use.
  SetQnTranslateBinder([] { return GetLibProc<QnTranslateProc>(QLatin1String(TOOLBENCH_MODULE), "QnTranslate"); });
}

void ModuleUnloading() {
  FreeInitDirObj();
  FreeLoadedModules();
  UninstallDebugLibrary();
  UninstallHintWindow();
}

}  // namespace qn
