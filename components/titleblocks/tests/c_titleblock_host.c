/* A host written in C without a Qt application or display: includes only the public
 * header, loads Partkit122.so with dlopen and calls the title-block and sheet-frame exports.
 * Without a window ops 2-4 do nothing, the choosers cannot run and leave the buffers as
 * they were. Exits 0 when every check holds, else with the failing check's line. */
#include "partkit.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#define CHECK(cond)                                           \
  do {                                                        \
    if (!(cond)) {                                            \
      fprintf(stderr, "check failed at line %d\n", __LINE__); \
      return __LINE__;                                        \
    }                                                         \
  } while (0)

int main(int argc, char** argv) {
  void* lib;
  int32_t (*dlg_mod_cart)(partkit_hwnd, const qn_attr_char*, int32_t);
  int32_t (*update_attributes)(partkit_hwnd, TAttr*);
  int32_t (*cartigli)(partkit_hwnd, qn_attr_char*);
  int32_t (*squadratura)(partkit_hwnd, TAttr*, int32_t, qn_attr_char*);
  void (*close_dll)(void);
  qn_attr_char cart_name[PARTKIT_CARTNAME_CHARS];
  qn_attr_char block_name[PARTKIT_BLOCKNAME_CHARS];
  static const qn_attr_char cart1[] = {'C', 'A', 'R', 'T', '1', 0};
  TAttr node;
  int op;

  if (argc < 2) return 2;
  lib = dlopen(argv[1], RTLD_NOW);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  *(void**)&dlg_mod_cart = dlsym(lib, "QnDlgModCart");
  *(void**)&update_attributes = dlsym(lib, "QnUpdateAttributesList");
  *(void**)&cartigli = dlsym(lib, "QnCartigli");
  *(void**)&squadratura = dlsym(lib, "QnSquadratura");
  *(void**)&close_dll = dlsym(lib, "CloseDll");
  CHECK(dlg_mod_cart && update_attributes && cartigli && squadratura && close_dll);

  for (op = 0; op <= 5; ++op) {
    CHECK(dlg_mod_cart(0, cart1, op) == 1);
    CHECK(dlg_mod_cart(0, NULL, op) == 1);
  }
  memset(&node, 0, sizeof node);
  CHECK(update_attributes(0, &node) == 1);
  CHECK(update_attributes(0, NULL) == 1);

  for (op = 0; op < PARTKIT_CARTNAME_CHARS; ++op) cart_name[op] = 'X'; /* no terminator: read no further */
  CHECK(cartigli(0, cart_name) == 2);
  CHECK(cart_name[0] == 'X' && cart_name[PARTKIT_CARTNAME_CHARS - 1] == 'X');
  CHECK(cartigli(0, NULL) == 1);

  memset(block_name, 0, sizeof block_name);
  CHECK(squadratura(0, &node, 0, block_name) == 2);
  CHECK(block_name[0] == 0);
  CHECK(squadratura(0, NULL, 0, NULL) == 1);
  CHECK(squadratura(0, NULL, 1, NULL) == 2);
  close_dll();
  puts("done");
  return 0;
}
