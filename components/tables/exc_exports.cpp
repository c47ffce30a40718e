// The flat export of the extraction-file comparison. Nothing crosses it as an exception.
#include "components/tables/exc_compare.h"
#include "partkit.h"

extern "C" {

QN_EXPORT int32_t ExcCompare(const qn_attr_char* older, const qn_attr_char* newer, const qn_attr_char* output) {
  if (!older || !newer || !output) return 0;
  try {
    return qn::partkit::ExcCompare(QString::fromUtf16(older), QString::fromUtf16(newer), QString::fromUtf16(output));
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
