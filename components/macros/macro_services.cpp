// The seam to the macro machinery: what is installed, and the variables' sort texts.
#include "components/macros/macro_services.h"

namespace qn::macros {

namespace {
TMacroServices* g_installed = nullptr;
}

TMacroServices& MacroServices() {
  static TMacroServices nothing;
  return g_installed ? *g_installed : nothing;
}

void SetMacroServices(TMacroServices* services) { g_installed = services; }

QString MacroSortKey(const QString& name, int index) {
  if (index == 0) return QStringLiteral("C    ") + name;
  const QString number = QString::number(index < 0 ? -qint64(index) : qint64(index)).rightJustified(4, u' ');
  return (index < 0 ? QStringLiteral("A") : QStringLiteral("B")) + number + name;
}

}  // namespace qn::macros
