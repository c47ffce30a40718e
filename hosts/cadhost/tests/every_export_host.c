/* A host program in C, with no Qt application and no C++ runtime of its own, that binds every
 * flat export of one deliverable by name and calls each in a child process of its own: once
 * with every argument zero ("zero"), or, for the exports that take a handle, with handles the
 * libraries issued and then freed ("freed"). Each call must return within its bound: a child
 * that ends by a signal, exits inside the call (an abort, an exit, a sanitizer's report) or
 * is still in the call after the bound is listed.
 *
 * Usage: every_export_host <library> zero|freed <drawing>
 *   <library>  the deliverable's file in the program folder (its siblings are found there)
 *   <drawing>  a drawing the freed views are opened on
 * Prints one line per export that failed ("crashed|exited|hung <library> <export> <detail>")
 * and then "<failed> of <called>"; exit code 0 when none failed, 1 otherwise, 2 to 4 when
 * the calls could not be made. Each child runs in a folder of its own named after the
 * export, below the working folder, and writes its output to "output" there.
 * QN_EXPORT_ONLY=<name> calls that export alone. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <uchar.h>
#include <unistd.h>

#include "qn_c_host_sanitizer.h"

/* The kinds of handle an integer argument slot takes (see list_exports.py). */
enum {
  QN_HANDLE_NONE = 0,
  QN_HANDLE_TABLE,     /* DBDATA */
  QN_HANDLE_TABLE_VAR, /* DBDATA*: the variable holds the freed table */
  QN_HANDLE_FIELD,     /* DBFIELD */
  QN_HANDLE_RELATION,  /* DBRELATE */
  QN_HANDLE_VIEW,      /* DcView* */
  QN_HANDLE_QUICK_VIEW, /* DcQuickView* */
  QN_HANDLE_CONNECTOR, /* a connector (void* Dbc) */
  QN_HANDLE_KINDS
};
enum { QN_INTEGER_SLOTS = 12, QN_VECTOR_SLOTS = 8 };

typedef struct {
  const char* library;
  const char* name;
  unsigned char slots[QN_INTEGER_SLOTS];
} qn_export_entry;

#include "every_export_list.h"

/* Every export is called through this one type. Under the x86-64 System V convention the
 * first six integer and pointer arguments travel in rdi, rsi, rdx, rcx, r8 and r9, the next
 * ones on the stack, and double or float arguments in xmm0..xmm7, counted apart from the
 * integers. Passing twelve zeroed integers and eight zeroed doubles therefore fills every
 * register and stack slot an export with up to twelve integer and eight floating arguments
 * reads, whatever their order: each reads zero (a float reads the low half of a zeroed xmm
 * register, 0.0f), and the ones it does not take are ignored, as the caller cleans the stack.
 * No export of the headers takes a structure by value or returns one larger than two
 * registers (which would need a hidden pointer argument), and none is variadic. The result,
 * in rax or xmm0, is not looked at: only that the call returns. */
typedef intptr_t (*qn_any_export)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t, intptr_t, intptr_t, intptr_t, double, double, double, double, double,
                                  double, double, double);

enum { QN_CALL_BOUND_SECONDS = 20, QN_PARALLEL_CHILDREN = 6 };

static char programFolder[4096];

static void* open_sibling(const char* file) {
  char path[4200];
  void* library;
  snprintf(path, sizeof path, "%s/%s", programFolder, file);
  library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s\n", dlerror());
    _exit(3);
  }
  return library;
}

static void* sym(void* library, const char* name) {
  void* p = dlsym(library, name);
  if (!p) {
    fprintf(stderr, "missing export %s\n", name);
    _exit(4);
  }
  return p;
}

/* The freed handles, issued by the libraries as a host gets them and then freed. */
typedef struct {
  intptr_t value[QN_HANDLE_KINDS];
  void* tableVar; /* a variable that still holds the freed table */
} qn_freed;

typedef struct {
  const char* name;
  int16_t type;
  uint16_t len, dec, nulls;
} qn_field_info;

static void issue_table_handles(qn_freed* freed) {
  static intptr_t tableVar;
  void* tablekit = open_sibling("Tablekit122.so");
  int32_t (*openFile)(void**, const char16_t*, const qn_field_info*, const char16_t*, const void*, int32_t) =
      (int32_t(*)(void**, const char16_t*, const qn_field_info*, const char16_t*, const void*, int32_t))sym(
          tablekit, "DbOpenFile");
  int32_t (*closeTable)(void**) = (int32_t(*)(void**))sym(tablekit, "d4close");
  void* (*field)(void*, const char16_t*) = (void* (*)(void*, const char16_t*))sym(tablekit, "d4field");
  void* (*relateInit)(void*) = (void* (*)(void*))sym(tablekit, "relate4init");
  int32_t (*relateFree)(void*) = (int32_t(*)(void*))sym(tablekit, "relate4free");
  static const qn_field_info fields[] = {{"NOME", 'C', 10, 0, 0}, {NULL, 0, 0, 0, 0}};
  void* table = NULL;
  void* relation;
  if (openFile(&table, u"freed.dbf", fields, NULL, NULL, 0x04 /* create */) != 0 || !table) {
    fprintf(stderr, "no table to free\n");
    _exit(2);
  }
  freed->value[QN_HANDLE_TABLE] = (intptr_t)table;
  freed->value[QN_HANDLE_FIELD] = (intptr_t)field(table, u"NOME");
  relation = relateInit(table);
  freed->value[QN_HANDLE_RELATION] = (intptr_t)relation;
  if (!freed->value[QN_HANDLE_FIELD] || !relation) {
    fprintf(stderr, "no field or relation to free\n");
    _exit(2);
  }
  relateFree(relation);
  closeTable(&table); /* frees its fields too */
  tableVar = freed->value[QN_HANDLE_TABLE];
  freed->value[QN_HANDLE_TABLE_VAR] = (intptr_t)&tableVar;
}

static void issue_view_handles(qn_freed* freed, const char* drawing) {
  void* drawcore = open_sibling("Drawcore122.so");
  void* (*openDwg)(const char16_t*, void*, int32_t, int32_t, void*, void*) =
      (void* (*)(const char16_t*, void*, int32_t, int32_t, void*, void*))sym(drawcore, "OpenDwg");
  void (*freeDwg)(void*) = (void (*)(void*))sym(drawcore, "FreeDwg");
  void* (*testDwg)(const char16_t*) = (void* (*)(const char16_t*))sym(drawcore, "TestDwg");
  int32_t (*testDwgResize)(void*, void*, const void*) = (int32_t(*)(void*, void*, const void*))sym(drawcore, "TestDwgResize");
  char16_t path[4096];
  size_t i, n = strlen(drawing);
  void* view;
  void* quickView;
  if (n >= sizeof path / sizeof path[0]) _exit(2);
  for (i = 0; i <= n; ++i) path[i] = (char16_t)(unsigned char)drawing[i];
  view = openDwg(path, NULL, 2410 /* a device context */, 0, NULL, NULL);
  quickView = testDwg(path);
  if (!view || !quickView) {
    fprintf(stderr, "no view to free\n");
    _exit(2);
  }
  freeDwg(view);
  testDwgResize(quickView, NULL, NULL); /* frees it */
  freed->value[QN_HANDLE_VIEW] = (intptr_t)view;
  freed->value[QN_HANDLE_QUICK_VIEW] = (intptr_t)quickView;
}

static void issue_connector_handle(qn_freed* freed) {
  void* linkbase = open_sibling("Linkbase122.so");
  void* (*create)(const char16_t*, void*) = (void* (*)(const char16_t*, void*))sym(linkbase, "DbcCreate");
  void (*destroy)(void*) = (void (*)(void*))sym(linkbase, "DbcDestroy");
  void* connector = create(u"freed.dwg", NULL);
  if (!connector) {
    fprintf(stderr, "no connector to free\n");
    _exit(2);
  }
  destroy(connector);
  freed->value[QN_HANDLE_CONNECTOR] = (intptr_t)connector;
}

static int takes_handle(const qn_export_entry* e) {
  int i;
  for (i = 0; i < QN_INTEGER_SLOTS; ++i)
    if (e->slots[i] != QN_HANDLE_NONE) return 1;
  return 0;
}

/* The child: loads the library, tells the parent (byte 'l') so that its bound starts, makes
 * the call, and tells it again (byte 'r') once the call returned. */
static void child(const qn_export_entry* e, const char* libraryPath, int freedPass, const char* drawing, int report) {
  intptr_t a[QN_INTEGER_SLOTS] = {0};
  qn_freed freed;
  qn_any_export call;
  void* library;
  int fd, i, needTables = 0, needView = 0, needConnector = 0;
  signal(SIGPIPE, SIG_DFL);
  /* A folder of its own: the children run side by side and make files of the same names. */
  if ((mkdir(e->name, 0700) != 0 && errno != EEXIST) || chdir(e->name) != 0) _exit(2);
  fd = open("output", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
  }
  library = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s\n", dlerror());
    _exit(3);
  }
  call = (qn_any_export)sym(library, e->name);
  memset(&freed, 0, sizeof freed);
  if (freedPass) {
    for (i = 0; i < QN_INTEGER_SLOTS; ++i) {
      needTables = needTables || (e->slots[i] >= QN_HANDLE_TABLE && e->slots[i] <= QN_HANDLE_RELATION);
      needView = needView || e->slots[i] == QN_HANDLE_VIEW || e->slots[i] == QN_HANDLE_QUICK_VIEW;
      needConnector = needConnector || e->slots[i] == QN_HANDLE_CONNECTOR;
    }
    if (needTables) issue_table_handles(&freed);
    if (needView) issue_view_handles(&freed, drawing);
    if (needConnector) issue_connector_handle(&freed);
    for (i = 0; i < QN_INTEGER_SLOTS; ++i) a[i] = freed.value[e->slots[i]];
  }
  if (write(report, "l", 1) != 1) _exit(2);
  call(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
       0.0);
  if (write(report, "r", 1) != 1) _exit(2);
  /* Only the call is under test: the process ends here without unloading. */
  _exit(0);
}

typedef struct {
  const qn_export_entry* entry;
  pid_t pid;
  int report;          /* the read end of the child's pipe; -1 once it closed */
  int loaded, returned;
  struct timespec start; /* when the call began ('l'); the load has its own, longer bound */
} qn_running;

static double seconds_since(const struct timespec* t) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)(now.tv_sec - t->tv_sec) + (double)(now.tv_nsec - t->tv_nsec) / 1e9;
}

static void start(qn_running* r, const qn_export_entry* e, const char* libraryPath, int freedPass,
                  const char* drawing) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0 || fcntl(p[0], F_SETFL, O_NONBLOCK) != 0) exit(2);
  fflush(stdout);
  r->entry = e;
  r->loaded = r->returned = 0;
  r->pid = fork();
  if (r->pid < 0) exit(2);
  if (r->pid == 0) {
    close(p[0]);
    child(e, libraryPath, freedPass, drawing, p[1]);
  }
  close(p[1]);
  r->report = p[0];
  clock_gettime(CLOCK_MONOTONIC, &r->start);
}

/* Reads what the child reported; true once its pipe closed (it ended). */
static int drain(qn_running* r) {
  char c[8];
  ssize_t n;
  while ((n = read(r->report, c, sizeof c)) > 0) {
    ssize_t i;
    for (i = 0; i < n; ++i) {
      if (c[i] == 'l') {
        r->loaded = 1;
        clock_gettime(CLOCK_MONOTONIC, &r->start);
      }
      if (c[i] == 'r') r->returned = 1;
    }
  }
  if (n == 0) {
    close(r->report);
    r->report = -1;
    return 1;
  }
  return 0;
}

/* Ends the run of one child: 1 when it failed (and says how), 0 when its call returned. */
static int finish(qn_running* r, int hung) {
  int status = 0;
  const qn_export_entry* e = r->entry;
  if (hung) kill(r->pid, SIGKILL);
  while (waitpid(r->pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (r->report >= 0) close(r->report);
  if (hung) {
    printf("hung %s %s %s\n", e->library, e->name, r->loaded ? "in the call" : "loading");
    return 1;
  }
  if (WIFSIGNALED(status)) {
    printf("crashed %s %s signal %d (%s)\n", e->library, e->name, WTERMSIG(status), strsignal(WTERMSIG(status)));
    return 1;
  }
  if (!r->returned) {
    printf("exited %s %s code %d%s\n", e->library, e->name, WEXITSTATUS(status),
           r->loaded ? " in the call" : " before the call");
    return 1;
  }
  if (WEXITSTATUS(status) != 0) {
    printf("exited %s %s code %d after the call\n", e->library, e->name, WEXITSTATUS(status));
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  const char* libraryPath;
  const char* slash;
  const char* only = getenv("QN_EXPORT_ONLY");
  const char* file;
  qn_running running[QN_PARALLEL_CHILDREN];
  size_t next = 0, count = sizeof kExports / sizeof kExports[0];
  int active = 0, called = 0, failed = 0, freedPass, i;
  if (argc < 4) return 2;
  libraryPath = argv[1];
  freedPass = strcmp(argv[2], "freed") == 0;
  slash = strrchr(libraryPath, '/');
  file = slash ? slash + 1 : libraryPath;
  snprintf(programFolder, sizeof programFolder, "%.*s", slash ? (int)(slash - libraryPath) : 1,
           slash ? libraryPath : ".");
  signal(SIGPIPE, SIG_IGN);
  for (;;) {
    while (active < QN_PARALLEL_CHILDREN && next < count) {
      const qn_export_entry* e = &kExports[next++];
      if (strcmp(e->library, file) != 0 || (only && strcmp(only, e->name) != 0)) continue;
      if (freedPass && !takes_handle(e)) continue;
      start(&running[active++], e, libraryPath, freedPass, argv[3]);
      ++called;
    }
    if (active == 0) break;
    {
      struct pollfd fds[QN_PARALLEL_CHILDREN];
      for (i = 0; i < active; ++i) {
        fds[i].fd = running[i].report;
        fds[i].events = POLLIN;
      }
      poll(fds, (nfds_t)active, 250);
    }
    for (i = 0; i < active;) {
      qn_running* r = &running[i];
      const int ended = drain(r);
      /* Loading the library under the sanitizers and a tracer can take long on a busy
       * machine: it gets a bound of its own, the call the one of the test. */
      const int hung = !ended && seconds_since(&r->start) > (r->loaded ? QN_CALL_BOUND_SECONDS : 120);
      if (ended || hung) {
        failed += finish(r, hung);
        running[i] = running[--active];
      } else {
        ++i;
      }
    }
  }
  printf("%d of %d\n", failed, called);
  return failed ? 1 : 0;
}
