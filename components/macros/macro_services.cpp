// The seam to the macro machinery: what is installed.
#include "components/macros/macro_services.h"

namespace qn::macros {

namespace {
TMacroServices* g_installed = nullptr;
}

TMacroServices& MacroServices() {
  static TMacroServices nothing;
  return g_installed ? *g_installed : nothing;
}

void SetMacroServices(TMacroServices* services) { g_installed = services; }

}  // namespace qn::macros
