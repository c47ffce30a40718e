// Partkit122.so's load and unload: the debug module, the loader's libraries and the
// notification window, as in every module of the suite, and the library's macro machinery
// behind the dispatcher.
#include "common/modules/module_lifetime.h"
#include "components/macros/macro_library_services.h"

namespace {
const qn::TModuleLifetime g_lifetime;
const struct TMacroServicesInstalled {
  TMacroServicesInstalled() { qn::macros::SetMacroServices(&qn::macrolib::LibraryMacroServices()); }
  ~TMacroServicesInstalled() { qn::macros::SetMacroServices(nullptr); }
} g_macroServices;
}  // namespace
