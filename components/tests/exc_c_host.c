/* A host written in C: includes only the public header, loads Partkit122.so with dlopen and
 * compares two extraction files: argv = library, older, newer, output. Prints the answers. */
#include "partkit.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static void to_utf16(qn_attr_char* target, size_t capacity, const char* path) {
  size_t i = 0;
  for (; path[i] && i + 1 < capacity; ++i) target[i] = (qn_attr_char)(unsigned char)path[i];
  target[i] = 0;
}

int main(int argc, char** argv) {
  void* lib;
  int32_t (*compare)(const qn_attr_char*, const qn_attr_char*, const qn_attr_char*);
  qn_attr_char older[1024], newer[1024], output[1024], missing[1024];
  char missing_path[1000];

  if (argc < 5) return 2;
  lib = dlopen(argv[1], RTLD_NOW);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  *(void**)&compare = dlsym(lib, "ExcCompare");
  if (!compare) return 4;
  to_utf16(older, 1024, argv[2]);
  to_utf16(newer, 1024, argv[3]);
  to_utf16(output, 1024, argv[4]);
  snprintf(missing_path, sizeof missing_path, "%s.missing", argv[2]);
  to_utf16(missing, 1024, missing_path);
  printf("result=%d\n", (int)compare(older, newer, output));
  printf("missing=%d\n", (int)compare(missing, newer, output));
  if (compare(NULL, newer, output) != 0) return 5;
  dlclose(lib);
  return 0;
}
