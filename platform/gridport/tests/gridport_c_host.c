/* Gridport as a C module sees it: loaded by name with dlopen, every entry looked up by its
 * name, the records' layouts checked in C. */
#include "gridport.h"

#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

_Static_assert(offsetof(TXlsFont, Color) == 512, "font colour at 512");
_Static_assert(offsetof(TXlsFont, Size) == 520, "font size at 520");
_Static_assert(offsetof(TXlsFont, Style) == 528, "font style at 528");
_Static_assert(offsetof(TXlsBorders, BorderStyleLeft) == 16, "border styles at 16");
_Static_assert(sizeof(uintptr_t) == sizeof(void*), "image handles are pointer-sized");

static const char* const kNames[] = {
#define GP_NAME(name, result, args) #name,
    GRIDPORT_ENTRIES(GP_NAME)
#undef GP_NAME
};

int GridportEntryCountFromC(void) { return (int)(sizeof kNames / sizeof kNames[0]); }

/* How many of the entries the library at `path` exports; -1 when it does not load. */
int GridportResolvedFromC(const char* path) {
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return -1;
  int found = 0;
  for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
    if (dlsym(lib, kNames[i])) ++found;
  dlclose(lib);
  return found;
}

/* Writes A1 = "Titolo" in 11 pt bold green with a thin border, B2 = 2.5, and a list A, "", B
 * into C3 through the entries looked up by name; saves as `file` and answers XlsLastError
 * (or -1 when the library does not load). */
int GridportWriteFromC(const char* path, const char16_t* file) {
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return -1;
  Proc_XlsCreate create = (Proc_XlsCreate)dlsym(lib, "XlsCreate");
  Proc_XlsDestroy destroy = (Proc_XlsDestroy)dlsym(lib, "XlsDestroy");
  Proc_XlsSetCellValue setValue = (Proc_XlsSetCellValue)dlsym(lib, "XlsSetCellValue");
  Proc_XlsSetCellValueDouble setDouble = (Proc_XlsSetCellValueDouble)dlsym(lib, "XlsSetCellValueDouble");
  Proc_XlsFormatTextRange formatText = (Proc_XlsFormatTextRange)dlsym(lib, "XlsFormatTextRange");
  Proc_XlsFormatBorderRange formatBorder = (Proc_XlsFormatBorderRange)dlsym(lib, "XlsFormatBorderRange");
  Proc_XlsSetDropDownList dropDown = (Proc_XlsSetDropDownList)dlsym(lib, "XlsSetDropDownList");
  Proc_XlsSave save = (Proc_XlsSave)dlsym(lib, "XlsSave");
  Proc_XlsLastError lastError = (Proc_XlsLastError)dlsym(lib, "XlsLastError");
  XlsHandle book = create(1);
  static const char16_t title[] = u"Titolo";
  static const char16_t list[] = {u'A', 0, u'B'};
  setValue(book, 1, 1, title);
  setDouble(book, 2, 2, 2.5);
  formatText(book, 1, 1, 1, 1, 11, 0x008000, NULL, 1);
  formatBorder(book, 1, 1, 1, 1, 0);
  dropDown(book, 3, 3, list, 3);
  save(book, file);
  const int result = lastError(book);
  destroy(book);
  dlclose(lib);
  return result;
}
