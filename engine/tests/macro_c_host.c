/* A host written in C that runs one macro operation on a drawing without a view, as the CAD
 * add-in does: DrxCreateDb, the operation with the text (each "|" of the argument becomes the
 * separator U+00A6), a save under a new name and the release. It lives beside the suite's
 * libraries, so the engine finds the components library by name.
 * Arguments: the drawing, the operation code, the text, the new file. Prints each step's
 * answer. */
#include "drawcore.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static void to_utf16(const char* text, dc_char16* out, size_t size) {
  size_t i = 0;
  for (; text[i] && i + 1 < size; ++i) out[i] = text[i] == '|' ? (dc_char16)0xA6 : (dc_char16)(unsigned char)text[i];
  out[i] = 0;
}

int main(int argc, char** argv) {
  void* module;
  void* db;
  dc_char16 path[4096], text[512], target[4096];
  if (argc < 5) return 1;
  module = dlopen(QN_DRAWCORE_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  {
    __typeof__(&DrxCreateDb) create = (__typeof__(&DrxCreateDb))dlsym(module, "DrxCreateDb");
    __typeof__(&DrxOperation) operation = (__typeof__(&DrxOperation))dlsym(module, "DrxOperation");
    if (!create || !operation) return 2;
    to_utf16(argv[1], path, 4096);
    to_utf16(argv[3], text, 512);
    to_utf16(argv[4], target, 4096);
    db = create(NULL, path);
    if (!db) return 3;
    printf("operation %d\n", operation(db, atoi(argv[2]), text));
    printf("save %d\n", operation(db, 1, target));
    printf("release %d\n", operation(db, 3, NULL));
  }
  return 0;
}
