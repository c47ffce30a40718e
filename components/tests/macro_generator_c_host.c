/* A host written in C that docks the schematic generator as the CAD host does: the data
 * chain built node by node at the record's offsets, one window handle for every call, the
 * debug lines of MacroUtils reaching the docked window, nothing once the library closed.
 * Exits 0 when every check holds, else the line. */
#include "c_host_check.h"
#include "partkit.h"
#include "qn_c_host_sanitizer.h"

#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

static TAttr nodes[5];

static void put_value(TAttr* node, const char* ascii) {
  size_t i;
  for (i = 0; ascii[i]; ++i) node->_Value_[i] = (qn_attr_char)ascii[i];
}

int main(int argc, char** argv) {
  void* lib;
  partkit_hwnd (*generator_docked)(partkit_hwnd, TAttr*);
  int32_t (*macro_utils)(partkit_hwnd, partkit_hwnd, void*, int32_t, qn_attr_char*, TAttr**);
  void (*close_dll)(void);
  static const char* values[5] = {"1", "0", "0", "841", "594"};
  qn_attr_char line[PARTKIT_MACROUTILS_TEXT_CHARS] = {'R', 'i', 'g', 'a', 0};
  partkit_hwnd pane = 0x5a5a, docked;
  int i;
  if (argc < 2) return 2;
  CHECK(sizeof(TAttr) == 1700);
  CHECK(offsetof(TAttr, _Value_) == 1188);
  memset(nodes, 0, sizeof nodes);
  for (i = 0; i < 5; ++i) {
    put_value(&nodes[i], values[i]);
    nodes[i].Next = i < 4 ? &nodes[i + 1] : NULL;
  }
  lib = dlopen(argv[1], RTLD_NOW);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  *(void**)&generator_docked = dlsym(lib, "QnMacroGeneratorDocked");
  *(void**)&macro_utils = dlsym(lib, "MacroUtils");
  *(void**)&close_dll = dlsym(lib, "CloseDll");
  CHECK(generator_docked && macro_utils && close_dll);
  CHECK(generator_docked(0, nodes) == 0);
  CHECK(macro_utils(pane, 0, NULL, 9, line, NULL) == 0);
  docked = generator_docked(pane, nodes);
  CHECK(docked != 0);
  CHECK(generator_docked(pane, nodes) == docked);
  CHECK(macro_utils(pane, 0, NULL, 9, line, NULL) == 1);
  CHECK(nodes[4].Next == NULL && nodes[0]._Value_[0] == '1');
  close_dll();
  CHECK(macro_utils(pane, 0, NULL, 9, line, NULL) == 0);
  printf("done\n");
  return 0;
}
