// The connector manager's bindings.
#include "engine/env/connector_manager.h"

#include "engine/util/engine_messages.h"

namespace engine {

namespace {
void* Bind(const char* name) { return GetLibraryProc(kLinkbaseLibrary, QString::fromLatin1(name)); }
}  // namespace

TLinkbaseQuery::TLinkbaseQuery() {
  DbcCount = Bind("DbcCount");
  DbcGetEntity = Bind("DbcGetEntity");
  DbcGetEntityIndex = Bind("DbcGetEntityIndex");
  DbcUtils = Bind("DbcUtils");
  DbcStorage = Bind("DbcStorage");
}

TQnManagerBase::TQnManagerBase() {
  const auto bind = Bind;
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
