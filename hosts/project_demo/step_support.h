// What every step of the project shares: the libraries by the names a CAD host loads them
// under, their exports bound by name, and a failed step's reason.
#pragma once

#include "common/modules/module_loader.h"

#include <QString>

namespace project_demo {

constexpr char kDrawcore[] = "Drawcore122.dll";
constexpr char kLinkbase[] = "Linkbase122.dll";
constexpr char kPartkit[] = "Partkit122.dll";
constexpr char kPagepress[] = "Pagepress122.dll";
constexpr char kToolbench[] = "Toolbench122.dll";
constexpr char16_t kSeparator = u'\u00A6';  // the field separator of the suite's host texts

// The headless drawing operations of the engine that the steps use.
enum {
  drxSetUp = 0,
  drxSave = 1,
  drxRelease = 3,
  drxUpdateSheetRefs = 6,
  drxSyncSheets = 8,
  drxInsertMacro = 11,
  drxSetMacroVariable = 12
};

// A failed step: what, through which library, and why.
struct TStepError {
  QString Why;
};

[[noreturn]] inline void FailStep(const QString& why) { throw TStepError{why}; }

template <typename Proc>
Proc Bind(const char* library, const char* entry) {
  auto proc = qn::GetLibProc<Proc>(QString::fromLatin1(library), entry);
  if (!proc) FailStep(QStringLiteral("%1 has no export %2").arg(QString::fromLatin1(library), QString::fromLatin1(entry)));
  return proc;
}

inline void Require(bool condition, const QString& why) {
  if (!condition) FailStep(why);
}

}  // namespace project_demo
