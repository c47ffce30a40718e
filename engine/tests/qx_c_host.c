/* A diagram-editing host written in C: includes only the public header, loads the library with
 * dlopen and writes one drawing through QxCallback with a single record of its own, changed
 * between events as a host changes it. Arguments: output drawing, template (missing), image.
 * Prints "event=result" per call, then "groups=untouched" when the record's groups field was
 * left as the host set it. */
#include "drawcore.h"

#include "qn_c_host_sanitizer.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static dc_char16 g_texts[4][4096];

static const dc_char16* utf16(int slot, const char* text) {
  size_t i = 0;
  for (; text[i] && i + 1 < sizeof g_texts[slot] / sizeof g_texts[slot][0]; ++i) g_texts[slot][i] = (dc_char16)(unsigned char)text[i];
  g_texts[slot][i] = 0;
  return g_texts[slot];
}

static void (*qx)(TQxRecord*);
static TQxRecord g_record;

/* One event: the record cleared but for its groups field, the event's fields set by the caller. */
static void clear(int32_t event) {
  void* groups = g_record.groups;
  memset(&g_record, 0, sizeof g_record);
  g_record.groups = groups;
  g_record.event = event;
  g_record.result = -1;
}

static void send(void) {
  qx(&g_record);
  printf("%d=%d\n", g_record.event, g_record.result);
}

static void shape(int32_t event, const double* values, int32_t count, int32_t colour) {
  clear(event);
  g_record.values = values;
  g_record.count = count;
  g_record.colour = colour;
  send();
}

int main(int argc, char** argv) {
  if (argc < 4) return 1;
  void* module = dlopen(QN_DRAWCORE_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  qx = (void (*)(TQxRecord*))dlsym(module, "QxCallback");
  if (!qx) return 3;
  g_record.groups = (void*)&g_record; /* the host's own value: the library must leave it */

  clear(9);
  g_record.text = utf16(0, argv[2]);
  g_record.tag = utf16(1, argv[1]);
  send();

  static const double line[] = {0, 0, 10, 0};
  shape(2, line, 0, 255);
  static const double polyline[] = {0, 5, 10, 5, 10, 10};
  shape(3, polyline, 3, 0);
  static const double ellipse[] = {20, 5, 3, 1};
  shape(4, ellipse, 0, 0xFFFFFF);
  static const double arc[] = {30, 5, 2, 1, 0.5, 0.5, 0};
  shape(7, arc, 0, 0x00FF00);
  static const double spline[] = {0, 20, 5, 25, 10, 15, 15, 20};
  shape(14, spline, 4, 0xFF0000);

  static const double text[] = {5, 30, 2.5};
  clear(5);
  g_record.values = text;
  g_record.text = utf16(0, "Testo centrato");
  g_record.alignment = 3;
  send();
  clear(5);
  g_record.values = text;
  g_record.text = utf16(0, "");
  g_record.isAttribute = 1;
  g_record.tag = utf16(1, "SIGLA");
  g_record.prompt = utf16(2, "Sigla");
  send();

  static const double box[] = {40, 0, 20, 10};
  for (int i = 0; i < 2; ++i) {
    clear(6);
    g_record.values = box;
    g_record.text = utf16(0, argv[3]);
    send();
  }

  /* Nested groups: the inner group's reference becomes a member of the outer block. */
  static const double inner1[] = {0, 40, 5, 40}, inner2[] = {0, 42, 5, 42}, outer[] = {0, 45, 5, 50};
  clear(11);
  send();
  shape(2, outer, 0, 0);
  clear(11);
  send();
  shape(2, inner1, 0, 0);
  shape(2, inner2, 0, 0);
  clear(12);
  g_record.basePoint[0] = 0;
  g_record.basePoint[1] = 40;
  send();
  clear(12);
  g_record.basePoint[0] = 0;
  g_record.basePoint[1] = 45;
  g_record.colour = 255;
  send();

  clear(13);
  send();
  clear(10);
  send();
  if (g_record.groups == (void*)&g_record) printf("groups=untouched\n");
  return 0;
}
