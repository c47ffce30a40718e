// The module's index-rebuild progress: the table library reports (file name, count) while it
// rebuilds an index; small counts are not worth a window, a count of -1 names the file, larger
// counts show how many records, and (nil, 0) ends it. The logic is here; the form is a thin
// view (ui/reindex_form.h).
#pragma once

#include <QString>

#include <cstdint>

namespace qn {

class TReindexProgress {
 public:
  enum class TAction { Ignore, Show, Free };
  struct TStep {
    TAction Action = TAction::Ignore;
    QString Text;  // what the form shows (Show only)
  };
  // What one report asks for: no file name or a count of 0 frees the form; counts 1 to 999
  // are ignored; -1 shows the file name, any other count "<name>\n(<count> elementi)"; a name
  // longer than 40 characters is shown as "..." and its last 40.
  static TStep Step(const char16_t* fileName, int32_t count);
};

// The reindex event of the module (installed when the module loads): shows, updates or frees
// the module's reindex form. Without a widget application only nothing is shown.
void ReindexProgress(const char16_t* fileName, int32_t count);

class TFormReindex;
// The module's form while a rebuild is shown; nil otherwise.
TFormReindex* ReindexForm();

}  // namespace qn
