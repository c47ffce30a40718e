// The engine's process-wide connector manager: the connector library's functions bound by
// name when the engine loads, and the connector of the current drawing.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>

namespace engine {

// The connector library's functions the manager calls (each null when it cannot be bound).
class TQnManagerBase {
 public:
  // Binds DbcCreate, DbcDestroy, DbcUpdate, DbcExtractReaction, DbcInspector,
  // DbcRemoveDwgName, DbcUtils and DbcGetEntity of "Linkbase122.dll", in this order.
  TQnManagerBase();
  virtual ~TQnManagerBase() = default;
  TQnManagerBase(const TQnManagerBase&) = delete;
  TQnManagerBase& operator=(const TQnManagerBase&) = delete;

  virtual bool IsMarkForced(const QString& uniqueId, bool flag) { return false; }
  // A connector for the schema file fed with the drawing's model space (query flag; none:
  // the current drawing); null without a drawing or when the library makes none. The caller
  // destroys it with DbcDestroy.
  void* OpenDrawing(const QString& schemaPath, dk::DkDatabase* database);

  // Texts passed to and from DbcUtils.
  char16_t ExchangeText[1024] = {};

  void* DbcCreate = nullptr;
  void* DbcDestroy = nullptr;
  void* DbcUpdate = nullptr;
  void* DbcExtractReaction = nullptr;
  void* DbcInspector = nullptr;
  void* DbcRemoveDwgName = nullptr;
  void* DbcUtils = nullptr;
  void* DbcGetEntity = nullptr;
};

// The connector's query functions that the schema catalogue and the macro library begin
// with, each null when it cannot be bound.
struct TLinkbaseQuery {
  // Binds DbcCount, DbcGetEntity, DbcGetEntityIndex, DbcUtils and DbcStorage of
  // "Linkbase122.dll", in this order.
  TLinkbaseQuery();

  void* DbcCount = nullptr;
  void* DbcGetEntity = nullptr;
  void* DbcGetEntityIndex = nullptr;
  void* DbcUtils = nullptr;
  void* DbcStorage = nullptr;
};

// The one manager of the process: the connector of the current drawing.
class TQnManagerFake : public TQnManagerBase {
 public:
  // Destroys the connector held (DbcDestroy) and forgets it.
  void DestroyConnector();

  void* connector = nullptr;  // of the current drawing, null at load
  QString drawingName;        // the file the connector belongs to
  bool flag = false;
};

TQnManagerFake& TheConnectorManager();

}  // namespace engine
