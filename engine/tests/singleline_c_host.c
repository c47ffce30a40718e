/* A host written in C that asks a new drawing without a view for the single-line run
 * (operation 4), as the CAD add-in does, and prints the answer. */
#include "drawcore.h"

#include <dlfcn.h>
#include <stdio.h>

int main(void) {
  void* module = dlopen(QN_DRAWCORE_MODULE, RTLD_NOW | RTLD_LOCAL);
  void* db;
  dc_char16 text[] = {'Q', 'U', 'A', 'D', 'R', 'I', 0};
  if (!module) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  {
    __typeof__(&DrxCreateDb) create = (__typeof__(&DrxCreateDb))dlsym(module, "DrxCreateDb");
    __typeof__(&DrxOperation) operation = (__typeof__(&DrxOperation))dlsym(module, "DrxOperation");
    if (!create || !operation) return 2;
    db = create(NULL, NULL);
    if (!db) return 3;
    printf("answer %d\n", operation(db, 4, text));
    printf("release %d\n", operation(db, 3, NULL));
  }
  return 0;
}
