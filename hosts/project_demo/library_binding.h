// An export of one of the suite's libraries, bound by name from the program folder's copy as
// a CAD host binds it; a library or export that is missing ends the step with its name.
#pragma once

#include "common/modules/module_loader.h"

#include <QString>

#include <stdexcept>

namespace project_demo {

[[noreturn]] inline void FailStep(const QString& why) { throw std::runtime_error(why.toStdString()); }

template <typename Proc>
Proc BindExport(const char* library, const char* entry) {
  auto proc = qn::GetLibProc<Proc>(QString::fromLatin1(library), entry);
  if (!proc) FailStep(QStringLiteral("%1 has no export %2").arg(QString::fromLatin1(library), QString::fromLatin1(entry)));
  return proc;
}

}  // namespace project_demo
