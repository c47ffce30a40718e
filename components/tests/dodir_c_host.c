/* A host written in C, without any Qt application: includes only the public header, loads
 * Partkit122.so with dlopen and calls the dodir-macro exports as the CAD's add-in would.
 * Exits 0 when every check holds, else with the failing check's line. */
#include "c_host_check.h"
#include "partkit.h"

#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>


static int g_calls = 0;

static int64_t host_callback(int32_t operation, TAttr** attr, int32_t subOperation) {
  (void)operation;
  (void)attr;
  (void)subOperation;
  ++g_calls;
  return 0;
}

int main(int argc, char** argv) {
  void* partkit;
  partkit_hwnd (*prop)(partkit_hwnd, partkit_hwnd, partkit_prop_callback);
  void (*show)(int32_t, partkit_prop_callback);
  if (argc < 2) return 2;
  /* The layout the callback's node crosses with. */
  CHECK(sizeof(TAttr) == 1700 && offsetof(TAttr, Tag) == 36 && offsetof(TAttr, Prompt) == 548);
  CHECK(sizeof(partkit_hwnd) == sizeof(void*));
  partkit = dlopen(argv[1], RTLD_NOW);
  CHECK(partkit != NULL);
  *(void**)&prop = dlsym(partkit, "PropDodirMacro");
  *(void**)&show = dlsym(partkit, "DodirMacroShow");
  CHECK(prop && show);
  /* Without a pane or a callback nothing is made and the host is not asked. */
  CHECK(prop(0, 0, NULL) == 0);
  CHECK(prop(0, 7, host_callback) == 0);
  CHECK(prop(5, 7, NULL) == 0);
  show(1, NULL);
  CHECK(g_calls == 0);
  puts("ok");
  return 0;
}
