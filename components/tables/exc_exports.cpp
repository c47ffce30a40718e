// The flat exports of the extraction options and the extraction-file comparison. Nothing
// crosses them as an exception.
#include "common/modules/debug_module.h"
#include "components/tables/exc_compare.h"
#include "components/tables/exc_options.h"
#include "components/tables/variant_dialogs.h"
#include "partkit.h"

extern "C" {

// A failure returns 0, the value a cancelled dialog also gives, so the result alone does not tell
// the two apart.
QN_EXPORT int32_t DlgExcOptions(partkit_hwnd owner) {
  try {
    return qn::partkit::RunExcOptions(owner);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t DlgVariant(partkit_hwnd owner, int32_t op, const qn_attr_char* text) {
  try {
    // A null text is accepted and becomes an empty string.
    return qn::partkit::RunVariant(owner, op, text ? QString::fromUtf16(text) : QString());
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t ExcCompare(const qn_attr_char* older, const qn_attr_char* newer, const qn_attr_char* output) {
  // All three names are required: one null pointer ends the call with 0 before any string is
  // converted or file opened.
  if (!older || !newer || !output) return 0;
  try {
    return qn::partkit::ExcCompare(QString::fromUtf16(older), QString::fromUtf16(newer), QString::fromUtf16(output));
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

}  // extern "C"
