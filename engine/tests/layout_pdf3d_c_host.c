/* The 3D exchange record as a layout module written in C sees it: the stand-in loaded with
   dlopen and called with a record laid out here by its byte offsets. Prints the record's size
   and what the module logged of the element it was handed; 0 when all went through. */
#include "panel_records.h"

#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* module = dlopen(argv[1], RTLD_NOW);
  if (!module) return 3;
  TDbcLayoutInfoForPdf3D call = (TDbcLayoutInfoForPdf3D)dlsym(module, "DbcLayoutInfoForPdf3D");
  if (!call) return 4;
  unsigned char bytes[1586];
  memset(bytes, 0, sizeof bytes);
  int32_t code = 3, kind = 2;
  memcpy(bytes + 24, &code, 4);
  bytes[28] = 'A';     /* handle "A" */
  bytes[540] = 'K';    /* name "K" */
  memcpy(bytes + 1574, &kind, 4);
  call((TLayoutPdf3DRecord*)bytes);
  const char* (*log)(void) = (const char* (*)(void))dlsym(module, "LayoutPdf3DStubLog");
  if (!log) return 5;
  printf("%zu %s", sizeof(TLayoutPdf3DRecord), log());
  return 0;
}
