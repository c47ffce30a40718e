// Toolbench122.so's conversion of SQLite project files for the other deliverables, and the
// .upex registrations this library holds (made when it loads).
#include "toolbench.h"

#include "common/modules/debug_module.h"

#include <QFileInfo>
#include <QString>

#include <exception>

#include "common/forms/owner_window.h"
#include "tables/project/db_conversion.h"
#include "tables/project/upe_upgrade.h"

namespace {

// The library's project-profile units register their .upex conversions at load.
const bool kUpexRegistered = [] {
  qn::RegisterUpexConversions();
  return true;
}();

// The caller's owner window for the call, the library's own again after it.
struct TOwnerForCall {
  explicit TOwnerForCall(uintptr_t owner) { qn::PushOwnerWindow(owner); }
  ~TOwnerForCall() { qn::PopOwnerWindow(); }
};

}  // namespace

QN_EXPORT int32_t QnDbConversion(uintptr_t ownerWindow, const tb_char16* fileName, const tb_char16* extension,
                                 int32_t silentMode, int32_t* majorVersion, int32_t* minorVersion) {
  try {
    qn::TDbConversionDictionary* dictionary = qn::TDbConversionDictionary::Instance();
    if (!dictionary || !fileName) return 0;
    // Opening a database that is not there would make it: a missing file is refused as it is.
    const QString file = QString::fromUtf16(fileName);
    if (!QFileInfo(file).isFile()) return 0;
    TOwnerForCall owner(ownerWindow);
    qn::TDbVersion previous;
    if (!dictionary->Convert(file, previous,
                             extension ? QString::fromUtf16(extension) : QString(), silentMode != 0))
      return 0;
    if (majorVersion) *majorVersion = previous.MajorVersion;
    if (minorVersion) *minorVersion = previous.MinorVersion;
    return 1;
  } catch (const std::exception&) {
    qn::ReportUnhandledError();
    return 0;
  }
}
