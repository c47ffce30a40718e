// A stand-in of the utilities library in front of the real one, for the correlated export's
// test: the test looks at what the export is handed during the call, then every call goes on
// to the real library, which does the work.
#include "qn_export.h"

#include <cstdint>

#include <dlfcn.h>

namespace {

using TObserver = void (*)(uintptr_t owner, const char16_t* schema, void* connector, void* terminals, int32_t fileOnly,
                           int32_t noDialog);
TObserver g_observer = nullptr;

void* RealProc(const char* name) {
  static void* library = dlopen(QN_REAL_TOOLBENCH, RTLD_NOW | RTLD_LOCAL);
  return library ? dlsym(library, name) : nullptr;
}

}  // namespace

QN_EXPORT void SetCorrelatedExportObserver(TObserver observer) { g_observer = observer; }

QN_EXPORT int32_t QnExportCorrelatedDb(uintptr_t owner, const char16_t* schema, void* connector, void* terminals,
                                       int32_t fileOnly, int32_t noDialog) {
  if (g_observer) g_observer(owner, schema, connector, terminals, fileOnly, noDialog);
  using TExport = int32_t (*)(uintptr_t, const char16_t*, void*, void*, int32_t, int32_t);
  auto real = reinterpret_cast<TExport>(RealProc("QnExportCorrelatedDb"));
  return real ? real(owner, schema, connector, terminals, fileOnly, noDialog) : 0;
}

QN_EXPORT int32_t QnDbOpen(const char16_t* name, void** table, const char16_t* text, int32_t flags) {
  using TOpen = int32_t (*)(const char16_t*, void**, const char16_t*, int32_t);
  auto real = reinterpret_cast<TOpen>(RealProc("QnDbOpen"));
  return real ? real(name, table, text, flags) : -1;
}
