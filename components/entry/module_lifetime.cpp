// Partkit122.so's load and unload: the debug module, the loader's libraries and the
// notification window, as in every module of the suite.
#include "common/modules/module_lifetime.h"

namespace {
const qn::TModuleLifetime g_lifetime;
}
