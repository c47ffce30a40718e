// The connector manager's bindings.
#include "engine/env/connector_manager.h"

#include "engine/util/engine_messages.h"

namespace engine {

TQnManagerBase::TQnManagerBase() {
  auto bind = [](const char* name) { return GetLibraryProc(kLinkbaseLibrary, QString::fromLatin1(name)); };
  DbcCreate = bind("DbcCreate");
  DbcDestroy = bind("DbcDestroy");
  DbcUpdate = bind("DbcUpdate");
  DbcExtractReaction = bind("DbcExtractReaction");
  DbcInspector = bind("DbcInspector");
  DbcRemoveDwgName = bind("DbcRemoveDwgName");
  DbcUtils = bind("DbcUtils");
  DbcGetEntity = bind("DbcGetEntity");
}

void TQnManagerFake::DestroyConnector() {
  if (!connector) return;
  using TDbcDestroy = void (*)(void*);
  if (DbcDestroy) reinterpret_cast<TDbcDestroy>(DbcDestroy)(connector);
  connector = nullptr;
}

}  // namespace engine
