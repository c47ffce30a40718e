/* A host program written in C driving the wildcard translation job of Toolbench122.so
   (argv[1]) over the local dictionary argv[2]: for each further argument, a source text in
   Italian, find, get the English text and add the entry; an argument starting with "+" skips
   the find. Prints one line per step. Texts are ASCII. */
#define _DEFAULT_SOURCE /* MAP_ANONYMOUS */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "toolbench.h"

typedef int32_t (*TradExProc)(int32_t, int32_t, tb_char16*, const tb_char16*);

static void to_u16(tb_char16* out, size_t size, const char* in) {
  size_t i = 0;
  for (; i + 1 < size && in[i]; ++i) out[i] = (tb_char16)(unsigned char)in[i];
  out[i] = 0;
}

static void print_u16(const tb_char16* text) {
  size_t n = 0;
  for (; text[n]; ++n) putchar((char)text[n]);
  printf(" (%u)", (unsigned)n);
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  TradExProc tradEx = (TradExProc)dlsym(library, "QnTradExUtils");
  void (*translate)(tb_char16*, int32_t, int32_t) = (void (*)(tb_char16*, int32_t, int32_t))dlsym(library, "QnTranslate");
  if (!tradEx || !translate) return 4;
  static tb_char16 text[TB_TEXT_BUFFER_CHARS];
  static tb_char16 file[1024];
  to_u16(file, sizeof file / sizeof file[0], argv[2]);

  /* Before any job: close answers 1, the others 0 and leave the text alone. */
  to_u16(text, TB_TEXT_BUFFER_CHARS, "pompa");
  printf("close without job %d\n", (int)tradEx(1, 0, NULL, NULL));
  printf("find without job %d\n", (int)tradEx(2, 1, text, NULL));
  printf("get without job %d ", (int)tradEx(3, 2, text, NULL));
  print_u16(text);
  printf("\n");

  /* Before the library's set-up there is no database folder: no job, nothing written. */
  printf("open before set-up %d\n", (int)tradEx(0, 0, NULL, file));

  /* The host's own start-up has run by the time it opens a job. */
  to_u16(text, TB_TEXT_BUFFER_CHARS, "");
  translate(text, 0, 0);
  printf("open %d\n", (int)tradEx(0, 0, NULL, file));
  for (int i = 3; i < argc; ++i) {
    const char* source = argv[i];
    const int find = source[0] != '+';
    if (!find) ++source;
    if (find) tradEx(2, 1, NULL, NULL);
    to_u16(text, TB_TEXT_BUFFER_CHARS, source);
    printf("%s => %d ", source, (int)tradEx(3, 2, text, NULL));
    print_u16(text);
    printf("\n");
    to_u16(text, TB_TEXT_BUFFER_CHARS, source);
    tradEx(4, 1, text, NULL);
  }
  {
    /* A full buffer without a terminator, right before memory that cannot be read. */
    const long page = sysconf(_SC_PAGESIZE);
    char* pages = mmap(NULL, 2 * (size_t)page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED || mprotect(pages + page, (size_t)page, PROT_NONE) != 0) return 5;
    tb_char16* full = (tb_char16*)(pages + page) - TB_TEXT_BUFFER_CHARS;
    for (int i = 0; i < TB_TEXT_BUFFER_CHARS; ++i) full[i] = 'q';
    tradEx(2, 1, NULL, NULL);
    printf("unterminated => %d ", (int)tradEx(3, 2, full, NULL));
    print_u16(full);
    printf("\n");
    munmap(pages, 2 * (size_t)page);
  }
  printf("get into no buffer %d\n", (int)tradEx(3, 2, NULL, NULL));
  printf("unknown %d %d\n", (int)tradEx(5, 0, text, NULL), (int)tradEx(-1, 0, text, NULL));
  printf("close %d\n", (int)tradEx(1, 0, NULL, NULL));
  printf("close again %d\n", (int)tradEx(1, 0, NULL, NULL));
  return 0;
}
