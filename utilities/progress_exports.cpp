// The progress form for callers without forms of their own (the drawing engine).
#include "toolbench.h"
#include "common/modules/debug_module.h"

#include "common/forms/progress_form.h"

#include <QString>

namespace {
QString FromUtf16(const tb_char16* text) {
  return text ? QString::fromUtf16(text) : QString();
}
}  // namespace

QN_EXPORT void QnProgBar(int32_t Mode, const tb_char16* Caption, const tb_char16* Message, int32_t Max) {
  try {
    switch (Mode) {
      case 0: qn::ProgressStart(FromUtf16(Caption), FromUtf16(Message), Max, false, 0, 0); break;
      case 1:
        if (qn::TFormProgBar* form = qn::ProgressForm()) form->Inc();
        break;
      case 2: qn::ProgressFree(); break;
      default: break;
    }
  } catch (...) {
    qn::ReportUnhandledError();
    // Nothing crosses the export; a failed step leaves the form as it was.
  }
}
