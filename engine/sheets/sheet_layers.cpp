// Sheet layers and the sheet scale record.
#include "engine/sheets/sheet_layers.h"

#include "engine/env/drawing_setup.h"

namespace engine {
namespace {

const QString kSheetInfo = QStringLiteral("QNINFO");

dk::DkObjectId DrawingLayerOf(dk::DkDatabase& db, const QString& sheetLayer) {
  const auto* table = dynamic_cast<const dk::DkSymbolTable*>(db.peek(db.layerTableId().handle));
  return table ? table->getAt(QStringLiteral("D_") + sheetLayer.mid(2)) : dk::DkObjectId{};
}

}  // namespace

bool IsSheetLayerName(const QString& name) { return name.size() == 8 && name[1] == QLatin1Char('_'); }

dk::DkObjectId CurrentSheetLayer(dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db) return {};
  const QString current = db->headerText(QStringLiteral("$CLAYER"));
  if (IsSheetLayerName(current)) return DrawingLayerOf(*db, current);
  const auto* table = dynamic_cast<const dk::DkSymbolTable*>(db->peek(db->layerTableId().handle));
  if (!table) return {};
  for (const dk::DkObjectId& id : table->recordIds()) {
    const auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(db->peek(id.handle));
    if (layer && !layer->isFrozen() && IsSheetLayerName(layer->name())) return DrawingLayerOf(*db, layer->name());
  }
  return {};
}

bool ReadSheetInfo(double& scale, dk::DkDatabase* database) {
  const dk::DkObjectId layer = CurrentSheetLayer(database);
  if (layer.isNull()) return false;
  const dk::DkObject* object = layer.db->peek(layer.handle);
  const dk::DkObjectId extension = object ? object->extensionDictionary() : dk::DkObjectId{};
  const auto* dictionary = extension.isNull() ? nullptr : dynamic_cast<const dk::DkDictionary*>(layer.db->peek(extension.handle));
  const dk::DkObjectId info = dictionary ? dictionary->getAt(kSheetInfo) : dk::DkObjectId{};
  const auto* record = info.isNull() ? nullptr : dynamic_cast<const dk::DkXrecord*>(layer.db->peek(info.handle));
  if (!record) return false;
  scale = !record->data().empty() && record->data().front().code == 40 ? record->data().front().real : 0;
  return true;
}

bool WriteSheetInfo(double scale, dk::DkDatabase* database) {
  const dk::DkObjectId layer = CurrentSheetLayer(database);
  if (layer.isNull()) return false;
  try {
    dk::DkObject* object = layer.db->openObject(layer, dk::DkOpenMode::kForWrite);
    const dk::DkObjectId extension = object->createExtensionDictionary();
    object->close();
    auto* dictionary = layer.db->open<dk::DkDictionary>(extension, dk::DkOpenMode::kForWrite);
    const dk::DkObjectId existing = dictionary->getAt(kSheetInfo);
    if (existing.isNull()) {
      auto record = std::make_unique<dk::DkXrecord>();
      record->setData({dk::DkResBuf::ofReal(40, scale)});
      dictionary->setAt(kSheetInfo, std::move(record));
    } else {
      layer.db->open<dk::DkXrecord>(existing, dk::DkOpenMode::kForWrite)->setData({dk::DkResBuf::ofReal(40, scale)});
    }
    dictionary->close();
    return true;
  } catch (const dk::DkError&) {
    return false;
  }
}

}  // namespace engine
