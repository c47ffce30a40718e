/* A C host of the information library: it calls the exports as another module would, with
 * the layout of include/aboutbox.h, in a process without a Qt application. */
#include "aboutbox.h"

#include "bare_host.h"

typedef void (*about_box_fn)(uint64_t, void*, void*, const char16_t*);
typedef int32_t (*files_info_fn)(uint64_t);

static long long run_about_box(void* library, const char16_t* title) {
  about_box_fn about = (about_box_fn)bare_sym(library, "QnAboutBox");
  about(0, NULL, NULL, title);
  return 0;
}

static long long run_files_info(void* library, const char16_t* name) {
  files_info_fn info = (files_info_fn)bare_sym(library, "GetFilesInfo");
  (void)name;
  return info(0);
}

typedef void (*hidden_form_fn)(uint64_t);

/* The hidden form whose export is named by `name` (ASCII), with no owner. */
static long long run_hidden_form(void* library, const char16_t* name) {
  char symbol[32];
  size_t i;
  hidden_form_fn form;
  for (i = 0; name && name[i] && i + 1 < sizeof symbol; ++i) symbol[i] = (char)name[i];
  symbol[i] = 0;
  form = (hidden_form_fn)bare_sym(library, symbol);
  form(0);
  return 0;
}

int main(int argc, char** argv) {
  static const bare_case cases[] = {{"about", run_about_box}, {"files", run_files_info}, {"egg", run_hidden_form}};
  return bare_host_main(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
