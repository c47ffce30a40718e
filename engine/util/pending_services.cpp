// The services the commands call before the parts that give them are built.
#include "engine/util/pending_services.h"

namespace engine {

QStringList& PendingServiceCalls() {
  static QStringList calls;
  return calls;
}

void DrawLayoutPartsTable(CQnTableBase& table) {
  PendingServiceCalls() << QStringLiteral("DrawLayoutPartsTable %1").arg(table.TableId);
}
bool ExportPanelLayoutPdf3D(const QString& fileName, bool open) {
  PendingServiceCalls() << QStringLiteral("ExportPanelLayoutPdf3D %1 %2").arg(fileName).arg(open ? 1 : 0);
  return false;
}

}  // namespace engine
