// The library's entry exports: what the host calls around the others.
#include "common/settings/user_values.h"
#include "toolbench.h"

#include <QString>

QN_EXPORT void QnCadCounterInc(const tb_char16* name) {
  try {
    if (name && *name) qn::IncUsageCounter(QString::fromUtf16(name));
  } catch (...) {
  }
}
