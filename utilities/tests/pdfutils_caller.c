/* A host program written in C: loads the Toolbench122.so named in argv[3] with dlopen, as
   another module does, and calls PdfUtils with every code: 7, 0, 1 with argv[1] as the
   output file, 2 with argv[2] as the proposed name, 3 and 4. Prints the answers on one line
   and the name code 2 left in its buffer on the next. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "qn_c_host_sanitizer.h"
#include "toolbench.h"

enum { NAME_CHARS = 261 };

static void widen(const char* text, char16_t* buffer) {
  size_t i = 0;
  for (; text[i] && i + 1 < NAME_CHARS; ++i) buffer[i] = (char16_t)(unsigned char)text[i];
  buffer[i] = 0;
}

static void notified(int32_t code, intptr_t param, void* data) {
  (void)code;
  (void)param;
  (void)data;
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  void* library = dlopen(argv[3], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  int32_t (*pdfUtils)(uintptr_t, int32_t, tb_char16*) =
      (int32_t (*)(uintptr_t, int32_t, tb_char16*))dlsym(library, "PdfUtils");
  if (!pdfUtils) return 4;
  char16_t output[NAME_CHARS], proposed[NAME_CHARS];
  widen(argv[1], output);
  widen(argv[2], proposed);
  static int userData = 42;
  const int32_t other = pdfUtils(0, 7, output);
  const int32_t init = pdfUtils(0, 0, NULL);
  const int32_t named = pdfUtils(0, 1, output);
  const int32_t asked = pdfUtils(0, 2, proposed);
  const int32_t notify = pdfUtils(0, 3, (tb_char16*)(void*)notified);
  const int32_t user = pdfUtils(0, 4, (tb_char16*)(void*)&userData);
  printf("7:%d 0:%d 1:%d 2:%d 3:%d 4:%d\n", other, init, named, asked, notify, user);
  for (int i = 0; i < NAME_CHARS && proposed[i]; ++i) putchar(proposed[i] < 128 ? (int)proposed[i] : '?');
  putchar('\n');
  dlclose(library);
  return 0;
}
