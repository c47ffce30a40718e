// Toolbench122.so's load and unload: the debug module, the loader's libraries and the
// notification window, as in every module of the suite, and the interface-text list.
#include "common/modules/module_lifetime.h"
#include "reports/translation/interface_texts.h"

namespace {

struct ModuleLifetime {
  ModuleLifetime() { qn::ModuleLoaded(); }
  ~ModuleLifetime() {
    qn::SaveInterfaceTexts();
    qn::ModuleUnloading();
  }
  ModuleLifetime(const ModuleLifetime&) = delete;
  ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

const ModuleLifetime g_lifetime;

}  // namespace
