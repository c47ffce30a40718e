// Entity and layer primitives.
#include "engine/objects/entity_primitives.h"

#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_utils.h"
#include "engine/util/engine_messages.h"
#include "platform/drawkit/dk_operations.h"

#include <unordered_map>

namespace engine {
namespace {

dk::DkDatabase* Resolve(dk::DkDatabase* database) { return database ? database : CurrentDatabase(); }

QString CurrentLayer(const dk::DkDatabase& db) { return db.headerText(QStringLiteral("$CLAYER"), QStringLiteral("0")); }

const dk::DkLayerTableRecord* LayerRecord(dk::DkDatabase& db, const QString& name) {
  return dynamic_cast<const dk::DkLayerTableRecord*>(db.recordNamed(db.layerTableId().handle, name));
}

std::vector<dk::DkObjectId> ModelSpaceIds(dk::DkDatabase& db) {
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db.peek(db.modelSpaceId().handle));
  return space ? space->entityIds() : std::vector<dk::DkObjectId>{};
}

}  // namespace

dk::DkBlockTableRecord* OpenBlockDefinition(const QString& name, dk::DkDatabase* database) {
  return OpenOrNull<dk::DkBlockTableRecord>(FindBlockDefinition(name, database), dk::DkOpenMode::kForRead);
}

QString GetEntityLayer(const dk::DkObjectId& entity) {
  auto* opened = OpenOrNull<dk::DkEntity>(entity, dk::DkOpenMode::kForRead);
  if (!opened) return {};
  const QString layer = opened->layer();
  opened->close();
  return layer;
}

void GetEntityLayerAndColor(const dk::DkEntity& entity, QString* layer, QString* colour) {
  if (layer) *layer = entity.layer().left(255);
  if (colour) *colour = entity.colorName().left(255);
}

dk::DkBlockReference* FindBlockReferenceOnLayer(const QString& block, dk::DkDatabase* database, const QString& layer) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return nullptr;
  for (const dk::DkObjectId& id : ModelSpaceIds(*db)) {
    auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForRead);
    if (!reference) continue;
    if (reference->isVisible() && reference->blockName().compare(block, Qt::CaseInsensitive) == 0 &&
        (layer.isEmpty() || reference->layer().compare(layer, Qt::CaseInsensitive) == 0))
      return reference;
    reference->close();
  }
  return nullptr;
}

namespace {

// A line (or, with `withReferences`, a block reference) that is shown and whose layer may be
// worked on: what the wire and window routines take from model space. Each layer's state is
// looked up once: the sheets lie over one another, so many entities near a point share a few
// layers.
class TWorkableLines {
 public:
  TWorkableLines(dk::DkDatabase& db, bool withReferences) : db_(db), withReferences_(withReferences) {}
  bool operator()(const dk::DkEntity* entity) {
    if (!entity || entity->isErased() || !entity->isVisible()) return false;
    const bool kind =
        typeid(*entity) == typeid(dk::DkLine) || (withReferences_ && typeid(*entity) == typeid(dk::DkBlockReference));
    if (!kind) return false;
    auto [it, fresh] = layers_.try_emplace(entity->layer(), true);
    if (fresh) {
      const dk::DkLayerTableRecord* layer = LayerRecord(db_, it->first);
      it->second = !(layer && (layer->isFrozen() || layer->isLocked() || layer->isOff()));
    }
    return it->second;
  }

 private:
  dk::DkDatabase& db_;
  bool withReferences_;
  std::unordered_map<QString, bool> layers_;
};

}  // namespace

void CollectModelSpaceLines(std::vector<dk::DkObjectId>& ids, bool withReferences, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return;
  TWorkableLines workable(*db, withReferences);
  for (const dk::DkObjectId& id : ModelSpaceIds(*db))
    if (workable(dynamic_cast<const dk::DkEntity*>(db->peek(id.handle)))) ids.push_back(id);
}

void CollectModelSpaceLinesInBox(std::vector<dk::DkObjectId>& ids, bool withReferences, const dk::DkPoint3& lo,
                                 const dk::DkPoint3& hi, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return;
  TWorkableLines workable(*db, withReferences);
  // Only the layers it may take: the sheets lie over one another, the others frozen.
  for (dk::DkHandle h : db->workableEntitiesInBox(db->modelSpaceId().handle, lo, hi))
    if (workable(dynamic_cast<const dk::DkEntity*>(db->peek(h)))) ids.push_back({db, h});
}

namespace {

// Erases the entities whose extents meet the window without enclosing it: lines (unless
// `referencesOnly`) and the references of blocks NARIF* and NPRIF*. Only what lies near the
// window is looked at, so drawing a feeder costs the same on the last sheet as on the first.
bool EraseInWindow(const dk::DkPoint3& corner1, const dk::DkPoint3& corner2, bool referencesOnly, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return false;
  const double x1 = std::min(corner1.x, corner2.x), x2 = std::max(corner1.x, corner2.x);
  const double y1 = std::min(corner1.y, corner2.y), y2 = std::max(corner1.y, corner2.y);
  std::vector<dk::DkObjectId> ids;
  CollectModelSpaceLinesInBox(ids, true, {x1, y1, 0}, {x2, y2, 0}, db);
  bool erased = false;
  for (const dk::DkObjectId& id : ids) {
    const auto* entity = dynamic_cast<const dk::DkEntity*>(db->peek(id.handle));
    if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity)) {
      const QString name = reference->blockName().toUpper();
      if (!name.startsWith(QLatin1String("NARIF")) && !name.startsWith(QLatin1String("NPRIF"))) continue;
    } else if (referencesOnly) {
      continue;
    }
    dk::DkPoint3 minimum, maximum;
    if (!GetEntityExtents(entity, minimum, maximum)) continue;
    const bool encloses = minimum.x < x1 && maximum.x > x2 && minimum.y < y1 && maximum.y > y2;
    const bool apart = maximum.x < x1 || minimum.x > x2 || maximum.y < y1 || minimum.y > y2;
    if (encloses || apart) continue;
    if (EraseEntity(id)) erased = true;
  }
  return erased;
}

}  // namespace

bool EraseEntitiesInWindow(const dk::DkPoint3& corner1, const dk::DkPoint3& corner2, dk::DkDatabase* database) {
  return EraseInWindow(corner1, corner2, false, database);
}

bool EraseReferencesInBox(const dk::DkPoint3& from, const dk::DkPoint3& to, dk::DkDatabase* database) {
  return EraseInWindow(from, to, true, database);
}

dk::DkObjectId CreateLine(const dk::DkPoint3& start, const dk::DkPoint3& end, dk::DkDatabase* database) {
  return CreateLineOnLayer(start, end, -1, {}, {}, database);
}

dk::DkObjectId CreateLineOnLayer(const dk::DkPoint3& start, const dk::DkPoint3& end, int colour, const QString& layer,
                                 const QString& linetype, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return {};
  auto line = std::make_unique<dk::DkLine>();
  line->start = start;
  line->end = end;
  if (colour >= 0) line->setColorIndex(colour);
  if (!linetype.isEmpty()) SetEntityLinetypeByName(*line, linetype);
  line->setLayer(layer.isEmpty() ? CurrentLayer(*db) : layer);
  return AppendToModelSpace(std::move(line), db);
}

void SetEntityLinetypeByName(dk::DkEntity& entity, const QString& name) {
  dk::DkDatabase* db = entity.database() ? entity.database() : CurrentDatabase();
  const dk::DkSymbolTable* linetypes = db ? db->table(db->linetypeTableId().handle) : nullptr;
  if (linetypes && !linetypes->has(name)) {
    ShowError(QStringLiteral("Tipo di linea %1 non caricato").arg(name));
    return;
  }
  entity.setLinetype(name);
}

dk::DkObjectId AddLineToBlock(dk::DkBlockTableRecord& block, const dk::DkPoint3& start, const dk::DkPoint3& end) {
  auto line = std::make_unique<dk::DkLine>();
  line->start = start;
  line->end = end;
  line->setLayer(QStringLiteral("0"));
  line->setColorIndex(dk::kColorByLayer);
  return block.appendEntity(std::move(line));
}

bool PurgeLayers(dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  const dk::DkSymbolTable* layers = db ? db->table(db->layerTableId().handle) : nullptr;
  if (!layers) return false;
  for (const dk::DkObjectId& id : dk::purgeable(*db, layers->recordIds())) EraseEntity(id);
  return true;
}

dk::DkObjectId CreateGroup(const std::vector<dk::DkObjectId>& ids, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return {};
  const dk::DkHandle groups = db->namedObject(QStringLiteral("ACAD_GROUP"));
  auto* dictionary = groups ? OpenOrNull<dk::DkDictionary>(db->idOf(groups), dk::DkOpenMode::kForWrite) : nullptr;
  if (!dictionary) return {};
  auto group = std::make_unique<dk::DkGroup>();
  group->description = QStringLiteral("QnMacroblock");
  group->anonymous = true;
  for (const dk::DkObjectId& id : ids) group->members.push_back(id.handle);
  const dk::DkObjectId made = dictionary->setAt(dictionary->uniqueAnonymousKey(), std::move(group));
  dictionary->close();
  return made;
}

void ShowModelSpaceLayers(dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return;
  QString text;
  for (const dk::DkObjectId& id : ModelSpaceIds(*db))
    if (const auto* entity = dynamic_cast<const dk::DkEntity*>(db->peek(id.handle)))
      text += QStringLiteral("%1 - %2\n").arg(entity->layer(), entity->dxfName());
  ShowError(text);
}

void ShowLayerList(dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  const dk::DkSymbolTable* layers = db ? db->table(db->layerTableId().handle) : nullptr;
  if (!layers) return;
  QString text;
  for (const dk::DkObjectId& id : layers->recordIds())
    if (const auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(db->peek(id.handle))) text += layer->name() + QStringLiteral("  ");
  ShowError(text);
}

}  // namespace engine
