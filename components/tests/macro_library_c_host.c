/* A host written in C that fills the macro filter record byte by byte at its offsets and
 * calls the library browser's exports as the CAD host does: the modal pickers answer 0 with
 * nobody to close them and leave the record and the buffers as they were; the docked
 * library gives one window handle until it is freed; the modeless one opens by MacroUtils.
 * Exits 0 when every check holds, else the line. */
#include "c_host_check.h"
#include "c_host_record.h"
#include "partkit.h"
#include "qn_c_host_sanitizer.h"

#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

static unsigned char record[1552];
static unsigned char copy[1552];


int main(int argc, char** argv) {
  void* lib;
  int32_t (*select_macro)(partkit_hwnd, TMacroLibraryFilterRec*, qn_attr_char*, qn_attr_char*);
  int32_t (*insert_group)(partkit_hwnd, const qn_attr_char*, const qn_attr_char*, const qn_attr_char*);
  partkit_hwnd (*library_window)(partkit_hwnd, partkit_hwnd, partkit_hwnd, const TAttr*);
  void (*library_update)(partkit_hwnd);
  int32_t (*macro_utils)(partkit_hwnd, partkit_hwnd, void*, int32_t, qn_attr_char*, TAttr**);
  void (*close_dll)(void);
  qn_attr_char id[PARTKIT_MACRO_PICK_CHARS], variant[PARTKIT_MACRO_PICK_CHARS];
  static const qn_attr_char sigla[] = {'K', '1', 0};
  partkit_hwnd host = 0x5a5a, docked;
  TAttr section;

  if (argc < 2) return 2;
  CHECK(sizeof(TMacroLibraryFilterRec) == 1552);
  CHECK(offsetof(TMacroLibraryFilterRec, SUB_IMP) == 8);
  CHECK(offsetof(TMacroLibraryFilterRec, NUM_REF_min) == 12);
  CHECK(offsetof(TMacroLibraryFilterRec, DIS_COM) == 16);
  CHECK(offsetof(TMacroLibraryFilterRec, CID_MAC_selected) == 528);
  CHECK(offsetof(TMacroLibraryFilterRec, NOM_VAR_selected) == 1040);
  put_int(record, 0, 0);
  put_int(record, 4, 1);
  put_int(record, 8, -1);
  put_int(record, 12, 2);
  put_text(record, 16, "KM|QF");
  memset(record + 528, 'A', 512); /* unterminated: read up to 255 units */
  put_text(record, 1040, "V1");
  memcpy(copy, record, sizeof record);

  lib = dlopen(argv[1], RTLD_NOW);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  *(void**)&select_macro = dlsym(lib, "QnSelectMacro");
  *(void**)&insert_group = dlsym(lib, "QnInsertMacroGroup");
  *(void**)&library_window = dlsym(lib, "QnGetMacroLibraryHWND");
  *(void**)&library_update = dlsym(lib, "QnMacroLibUpdate");
  *(void**)&macro_utils = dlsym(lib, "MacroUtils");
  *(void**)&close_dll = dlsym(lib, "CloseDll");
  CHECK(select_macro && insert_group && library_window && library_update && macro_utils && close_dll);

  memset(id, 0x11, sizeof id);
  memset(variant, 0x22, sizeof variant);
  CHECK(select_macro(host, (TMacroLibraryFilterRec*)record, id, variant) == 0);
  CHECK(memcmp(record, copy, sizeof record) == 0);
  CHECK(id[0] == 0x1111 && variant[PARTKIT_MACRO_PICK_CHARS - 1] == 0x2222);
  CHECK(insert_group(host, sigla, NULL, NULL) == 0);

  library_update(0x77);
  memset(&section, 0, sizeof section);
  docked = library_window(host, 0x77, host, &section);
  CHECK(docked != 0);
  CHECK(library_window(host, 0, host, NULL) == docked);
  library_update(0x78);
  CHECK(library_window(0, 0, 0, NULL) == 0);
  CHECK(macro_utils(host, 0x77, NULL, 1, NULL, NULL) == 1);
  CHECK(macro_utils(host, 0x79, NULL, 1, NULL, NULL) == 1);
  close_dll();
  close_dll();
  printf("done\n");
  return 0;
}
