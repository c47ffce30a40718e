/* A host written in C that fills the lines-and-users table record byte by byte at the
 * offsets the CAD host uses and calls the editor's export without a window: the fields read
 * back as written, and the operations that need no editor answer 2 and leave the record as
 * it was. Exits 0 when every check holds, else the line. */
#include "c_host_check.h"
#include "c_host_record.h"
#include "partkit.h"
#include "qn_c_host_sanitizer.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static unsigned char record[2112];
static unsigned char copy[2112];

static void put_double(size_t offset, double value) { memcpy(record + offset, &value, 8); }

int main(int argc, char** argv) {
  void* lib;
  int32_t (*dialog)(partkit_hwnd, RTabLu*);
  RTabLu* params = (RTabLu*)record;
  uint64_t window = 0x1122334455667788ull;
  void* chain = (void*)0;
  int op;

  if (argc < 2) return 2;
  CHECK(sizeof(RTabLu) == 2112);
  put_int(record, 0, 3);
  put_text(record, 4, "TABLU");
  put_text(record, 516, "DESLU");
  put_double(1032, 1.5);
  put_double(1040, 2.5);
  put_double(1048, 3.5);
  put_double(1056, 4.5);
  put_double(1064, 18);
  put_text(record, 1072, "SIGUTE");
  put_text(record, 1584, "Sigla");
  memcpy(record + 2096, &window, 8);
  memcpy(record + 2104, &chain, 8);
  CHECK(params->Operation == 3 && params->TabLu[0] == 'T' && params->TabLu[4] == 'U' && params->TabLu[5] == 0);
  CHECK(params->DesLu[0] == 'D' && params->TabLuX == 1.5 && params->TabLuY == 2.5 && params->DesLuX == 3.5);
  CHECK(params->DesLuY == 4.5 && params->ColWidth == 18 && params->Tag[5] == 'E' && params->Prompt[4] == 'a');
  CHECK(params->CommWnd_x64 == window && params->AttrList == NULL);

  lib = dlopen(argv[1], RTLD_NOW);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  dialog = (int32_t(*)(partkit_hwnd, RTabLu*))dlsym(lib, "QnTabLuDialog");
  CHECK(dialog != NULL);
  memcpy(copy, record, sizeof record);
  /* No editor yet: showing it, freeing it and unknown operations do nothing. */
  for (op = 0; op < 4; ++op) {
    const int32_t ops[] = {3, 6, 0, 42};
    put_int(record, 0, ops[op]);
    memcpy(copy, record, 4);
    CHECK(dialog(0, params) == 2);
    CHECK(memcmp(copy, record, sizeof record) == 0);
  }
  CHECK(dialog(0, NULL) == 2);
  printf("done\n");
  return 0;
}
