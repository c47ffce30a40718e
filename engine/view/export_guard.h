// What every view export wraps its body in: while the drawing kit is not started the export
// refuses; an error of the kit (or any other) stops at the export, goes to the log with the
// export's name (and, while the debug module is loaded, is shown there with its stack), and
// the host gets the export's failure value.
#pragma once

#include "common/modules/debug_module.h"

#include <QString>

#include <exception>

namespace engine {

// Writes "Drawcore <exportName>: <what>" to Qt's log and, when it is on, the debug log.
void LogExportError(const char* exportName, const QString& what);
// False when the kit refused to start.
bool KitStarted() noexcept;

// The body's result, or `failure` when the kit is not started or after the error is logged.
template <typename Result, typename Body>
Result GuardExport(const char* exportName, Result failure, Body&& body) noexcept {
  if (!KitStarted()) return failure;
  try {
    return body();
  } catch (const std::exception& e) {
    LogExportError(exportName, QString::fromLocal8Bit(e.what()));
    qn::CheckException(e);
  } catch (...) {
    LogExportError(exportName, QStringLiteral("errore sconosciuto"));
  }
  return failure;
}

// The same for a body without a result.
template <typename Body>
void GuardExport(const char* exportName, Body&& body) noexcept {
  GuardExport(exportName, 0, [&] {
    body();
    return 0;
  });
}

}  // namespace engine
