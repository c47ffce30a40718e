/* Toolbench122.so in a host without a Qt application: every export that can show a window,
 * and the file and project names of the conversion, the correlated export and the work sets,
 * called as a CAD add-in would (testsupport/bare_host.h). */
#include "toolbench.h"

#include "bare_host.h"

typedef void* (*CreateProc)(const char16_t*, void*);
typedef void (*DestroyProc)(void*);

/* Cancelled: 0. */
static long long select_code(void* lib, const char16_t* name) {
  tb_char16 code[TB_ARTICLE_CODE_CHARS + 1] = {0};
  int32_t (*select)(uintptr_t, void*, tb_char16*) = (int32_t (*)(uintptr_t, void*, tb_char16*))bare_sym(lib, "SelectCodeFromSchema");
  (void)name;
  return select(0, NULL, code) * 10 + select(0, NULL, NULL) + code[0];
}

static long long network_paths(void* lib, const char16_t* name) {
  (void)name;
  return ((int32_t (*)(void))bare_sym(lib, "QnPercorsiDiRete"))() * 100 +
         ((int32_t (*)(uintptr_t, int32_t))bare_sym(lib, "QnPercorsiDiReteHwnd"))(0, 1) * 10 +
         ((int32_t (*)(uintptr_t))bare_sym(lib, "QnPercorsiMaterialiHwnd"))(0);
}

static long long progress(void* lib, const char16_t* name) {
  void (*bar)(int32_t, const tb_char16*, const tb_char16*, int32_t) =
      (void (*)(int32_t, const tb_char16*, const tb_char16*, int32_t))bare_sym(lib, "QnProgBar");
  bar(0, name, name, 3);
  bar(1, NULL, NULL, 0);
  bar(2, NULL, NULL, 0);
  return 0;
}

/* The answer, or 99 when it answered 0 and still wrote the versions. */
static long long db_conversion(void* lib, const char16_t* name) {
  int32_t major = -9, minor = -9;
  int32_t answer = ((int32_t (*)(uintptr_t, const tb_char16*, const tb_char16*, int32_t, int32_t*, int32_t*))bare_sym(
      lib, "QnDbConversion"))(0, name, u".upex", 1, &major, &minor);
  return answer == 0 && (major != -9 || minor != -9) ? 99 : answer;
}

/* Asking before it converts: nobody can answer a dialog here, so the question takes its default. */
static long long db_conversion_asking(void* lib, const char16_t* name) {
  int32_t major = -9, minor = -9;
  int32_t answer = ((int32_t (*)(uintptr_t, const tb_char16*, const tb_char16*, int32_t, int32_t*, int32_t*))bare_sym(
      lib, "QnDbConversion"))(0, name, NULL, 0, &major, &minor);
  return answer * 10000 + major * 100 + minor;
}

static int32_t export_db(void* lib, const char16_t* name, void* connector, int32_t noDialog) {
  return ((int32_t (*)(uintptr_t, const tb_char16*, void*, void*, int32_t, int32_t))bare_sym(lib, "QnExportCorrelatedDb"))(
      0, name, connector, NULL, 0, noDialog);
}

static long long correlated_silent(void* lib, const char16_t* name) { return export_db(lib, name, NULL, 1); }

/* With the dialog, which nobody can answer here. */
static long long correlated_dialog(void* lib, const char16_t* name) { return export_db(lib, name, NULL, 0); }

/* A live connector of the library's own Linkbase122.so. */
static long long correlated_connector(void* lib, const char16_t* name) {
  void* dbc = ((CreateProc)bare_sym(lib, "DbcCreate"))(u"SCHEMA", NULL);
  int32_t answer = export_db(lib, name, dbc, 1);
  ((DestroyProc)bare_sym(lib, "DbcDestroy"))(dbc);
  return answer;
}

static long long work_set(void* lib, int32_t op, const char16_t* name) {
  tb_char16 package[TB_PATH_BUFFER_CHARS] = {0}, archive[TB_PATH_BUFFER_CHARS] = {0};
  int i;
  for (i = 0; name && name[i] && i < TB_PATH_BUFFER_CHARS - 1; ++i) (op == 1 ? package : archive)[i] = name[i];
  return ((int32_t (*)(uintptr_t, int32_t, tb_char16*, tb_char16*, int32_t))bare_sym(lib, "WorkSetOperation"))(
      0, op, package, archive, 0);
}

static long long work_set_save(void* lib, const char16_t* name) { return work_set(lib, 1, name); }
static long long work_set_restore(void* lib, const char16_t* name) { return work_set(lib, 2, name); }

static const bare_case kCases[] = {
    {"select_code", select_code},
    {"network_paths", network_paths},
    {"progress", progress},
    {"db_conversion", db_conversion},
    {"db_conversion_asking", db_conversion_asking},
    {"correlated_silent", correlated_silent},
    {"correlated_dialog", correlated_dialog},
    {"correlated_connector", correlated_connector},
    {"work_set_save", work_set_save},
    {"work_set_restore", work_set_restore},
};

int main(int argc, char** argv) { return bare_host_main(argc, argv, kCases, sizeof kCases / sizeof kCases[0]); }
