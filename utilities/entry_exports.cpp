// The library's entry exports: what the host calls around the others.
#include "common/modules/common_dialogs.h"
#include "common/modules/debug_module.h"
#include "common/settings/user_values.h"
#include "toolbench.h"
#include "utilities/library_entry.h"

#include <QString>

namespace {

// The current version texts of the project file kinds, by QnGetInfo's kind.
constexpr const char16_t* kProjectFileVersions[] = {u"024", u"016", u"014", u"006", u"009"};

}  // namespace

QN_EXPORT void CloseDll(void) {
  try {
    qn::ReleaseCachedObjects();
  } catch (...) {
  }
}

// noinline: the return address must be that of the export's caller.
QN_EXPORT __attribute__((noinline)) int32_t QnGetInfo(int32_t kind, tb_char16* buffer) {
  try {
    qn::CheckInfoCaller(__builtin_return_address(0));
  } catch (...) {
    qn::ReportUnhandledError();
  }
  const bool known = kind >= 1 && kind <= 5;
  if (buffer) qn::CopyToBuffer(buffer, TB_TEXT_BUFFER_CHARS, known ? QString::fromUtf16(kProjectFileVersions[kind - 1]) : QString());
  return known && buffer ? 1 : 0;
}

QN_EXPORT void QnCadCounterInc(const tb_char16* name) {
  try {
    if (name && *name) qn::IncUsageCounter(QString::fromUtf16(name));
  } catch (...) {
    qn::ReportUnhandledError();
  }
}
