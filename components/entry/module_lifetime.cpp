// Partkit122.so's load and unload: the debug module, the loader's libraries and the
// notification window, as in every module of the suite.
#include "common/modules/module_lifetime.h"

namespace {

struct ModuleLifetime {
  ModuleLifetime() { qn::ModuleLoaded(); }
  ~ModuleLifetime() { qn::ModuleUnloading(); }
  ModuleLifetime(const ModuleLifetime&) = delete;
  ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

const ModuleLifetime g_lifetime;

}  // namespace
