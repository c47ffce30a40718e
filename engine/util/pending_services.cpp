// The services the commands call before the parts that give them are built.
#include "engine/util/pending_services.h"

namespace engine {

QStringList& PendingServiceCalls() {
  static QStringList calls;
  return calls;
}

}  // namespace engine
