/* A host written in C: includes only the public header, loads the library with dlopen and
 * calls its exports without any Qt application in the process. Prints "ok". */
#include "drawcore.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static void to_utf16(const char* text, dc_char16* out, size_t size) {
  size_t i = 0;
  for (; text[i] && i + 1 < size; ++i) out[i] = (dc_char16)(unsigned char)text[i];
  out[i] = 0;
}

int main(int argc, char** argv) {
  void* module = dlopen(QN_DRAWCORE_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  DcView* (*openDwg)(const dc_char16*, void*, int32_t, int32_t, void*, DcNotifyFunction) =
      (DcView * (*)(const dc_char16*, void*, int32_t, int32_t, void*, DcNotifyFunction)) dlsym(module, "OpenDwg");
  DcView* (*loadDwg)(void*, void*, int32_t, int32_t, void*, DcNotifyFunction) =
      (DcView * (*)(void*, void*, int32_t, int32_t, void*, DcNotifyFunction)) dlsym(module, "LoadDwg");
  void (*freeDwg)(DcView*) = (void (*)(DcView*))dlsym(module, "FreeDwg");
  int32_t (*getViewSize)(DcView*, double*, double*) = (int32_t(*)(DcView*, double*, double*))dlsym(module, "GetViewSize");
  intptr_t (*editorCallback)(int32_t, void*, int32_t) = (intptr_t(*)(int32_t, void*, int32_t))dlsym(module, "QnEditorCallback");
  if (!openDwg || !loadDwg || !freeDwg || !getViewSize || !editorCallback) {
    fprintf(stderr, "missing export\n");
    return 2;
  }
  dc_char16 path[4096];
  to_utf16("/nonexistent/drawing.dwg", path, sizeof path / sizeof path[0]);
  if (openDwg(path, NULL, DC_CANVAS_WINDOW, 0, NULL, NULL) != NULL) return 3;
  if (loadDwg(NULL, NULL, DC_CANVAS_WINDOW, 0, NULL, NULL) != NULL) return 4;
  freeDwg(NULL);
  if (editorCallback(12345, NULL, 0) != 0) return 5;
  if (argc > 1) {
    /* A drawing opened without a canvas measures all the same. */
    DcView* view;
    double width = 0, height = 0;
    to_utf16(argv[1], path, sizeof path / sizeof path[0]);
    view = openDwg(path, NULL, 0, 0, NULL, NULL);
    if (!view) return 6;
    if (getViewSize(view, &width, &height) != 1 || !(width > 0) || !(height > 0)) return 7;
    {
      /* Without any event loop a command's request for input ends as cancelled at once. */
      static const dc_char16 erase[] = {'e', 'r', 'a', 's', 'e', 0};
      int32_t (*interact)(DcView*, int32_t, int32_t, int32_t, int32_t, const dc_char16*) =
          (int32_t(*)(DcView*, int32_t, int32_t, int32_t, int32_t, const dc_char16*))dlsym(module, "DwgInteract");
      void (*execute)(const dc_char16*) = (void (*)(const dc_char16*))dlsym(module, "DwgCommandExecute");
      if (!interact || !execute) return 9;
      if (interact(NULL, DC_OP_KEYDOWN, 13, 0, 0, erase) != 0) return 10;
      if (interact(view, DC_OP_KEYDOWN, 13, 0, 0, erase) != 1) return 11;
      if (interact(view, DC_OP_MOUSEMOVE, 5, 5, 0, NULL) != 1) return 12;
      execute(erase);
      execute(NULL);
    }
    {
      /* Without a GUI application nothing is painted, and nothing fails. */
      int32_t (*drawDwg)(DcView*) = (int32_t(*)(DcView*))dlsym(module, "DrawDwg");
      if (!drawDwg || drawDwg(view) != 0) return 8;
    }
    freeDwg(view);
  }
  dlclose(module);
  printf("ok\n");
  return 0;
}
