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

}  // namespace engine
