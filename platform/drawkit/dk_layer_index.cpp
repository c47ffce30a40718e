#include "dk_layer_index.h"

#include <algorithm>

#include "dk_database.h"
#include "dk_entities.h"
#include "dk_tables.h"

namespace dk {

bool isSheetLayerName(const QString& name) { return name.size() == 8 && name[1] == QLatin1Char('_'); }

DkLayerIndex::DkLayerIndex(const DkDatabase& db, DkHandle space) : db_(db), space_(space) {
  if (const DkSymbolTable* layers = db_.table(db_.layerTableId().handle))
    for (DkHandle h : layers->records())
      if (const auto* layer = dynamic_cast<const DkLayerTableRecord*>(db_.peek(h)); layer && !layer->isErased())
        layerNames_[h] = layer->name().toCaseFolded();
  const auto* record = dynamic_cast<const DkBlockTableRecord*>(db_.peek(space_));
  if (!record) return;
  for (DkHandle h : record->entities()) {
    order_[h] = nextOrder_++;
    const auto* entity = dynamic_cast<const DkEntity*>(db_.peek(h));
    if (!entity || entity->isErased()) continue;
    auto& [name, g] = group(entity->layer().toCaseFolded());
    g.members.insert(h);
    layerOf_[h] = name;  // the group's own name, shared, not a copy for each entity
    if (entity->openMode() == DkOpenMode::kForWrite) dirty_.insert(h);
  }
}

DkLayerIndex::~DkLayerIndex() = default;

std::pair<const QString, DkLayerIndex::Group>& DkLayerIndex::group(const QString& folded) {
  auto [it, fresh] = groups_.try_emplace(folded);
  if (fresh) setWorkable(folded);
  return *it;
}

bool DkLayerIndex::isWorkable(const QString& folded) const {
  const DkSymbolTable* layers = db_.table(db_.layerTableId().handle);
  const DkObjectId id = layers ? layers->getAt(folded) : DkObjectId{};
  const auto* layer = id.isNull() ? nullptr : dynamic_cast<const DkLayerTableRecord*>(db_.peek(id.handle));
  return !(layer && (layer->isFrozen() || layer->isLocked() || layer->isOff()));
}

void DkLayerIndex::setWorkable(const QString& folded) {
  auto it = groups_.find(folded);
  if (it == groups_.end()) return;
  it->second.workable = isWorkable(folded);
  if (it->second.workable) workable_.insert(folded);
  else workable_.erase(folded);
}

// Takes in what changed since the last query.
void DkLayerIndex::settle() {
  settleTouched(dirtyLayers_, db_, [this](DkHandle h) {
    // A rename changes two layers: the one it leaves (perhaps now no record's) and the one it takes.
    if (auto was = layerNames_.find(h); was != layerNames_.end()) {
      const QString old = was->second;
      layerNames_.erase(was);
      setWorkable(old);
    }
    const auto* layer = dynamic_cast<const DkLayerTableRecord*>(db_.peek(h));
    if (!layer || layer->isErased()) return;
    const QString folded = layer->name().toCaseFolded();
    layerNames_[h] = folded;
    setWorkable(folded);
  });
  settleTouched(dirty_, db_, [this](DkHandle h) { refile(h); });
}

void DkLayerIndex::refile(DkHandle h) {
  const auto* entity = dynamic_cast<const DkEntity*>(db_.peek(h));
  const bool here = entity && entity->ownerHandle() == space_;
  const QString now = here && !entity->isErased() ? entity->layer().toCaseFolded() : QString();
  auto was = layerOf_.find(h);
  if (was != layerOf_.end() && (now.isNull() || was->second != now)) {
    Group& left = groups_.at(was->second);
    left.members.erase(h);
    if (left.grid) left.grid->touch(h);
    layerOf_.erase(was);
    was = layerOf_.end();
  }
  if (!here) {
    order_.erase(h);  // one handed to another space comes back, if ever, at the end
    return;
  }
  if (now.isNull()) return;  // an erased entity keeps its place in the space's order, for its unerase
  auto& [name, in] = group(now);
  if (was == layerOf_.end()) {
    in.members.insert(h);
    layerOf_[h] = name;
  }
  if (in.grid) in.grid->touch(h);
}

std::vector<DkHandle> DkLayerIndex::onLayer(const QString& layer) {
  settle();
  auto it = groups_.find(layer.toCaseFolded());
  if (it == groups_.end()) return {};
  std::vector<DkHandle> found(it->second.members.begin(), it->second.members.end());
  std::sort(found.begin(), found.end(), [&](DkHandle a, DkHandle b) { return order_.at(a) < order_.at(b); });
  return found;
}

std::vector<DkHandle> DkLayerIndex::inBoxOnWorkableLayers(const DkPoint3& lo, const DkPoint3& hi) {
  settle();
  std::vector<DkHandle> found;
  for (const QString& folded : workable_) {
    Group& g = groups_.at(folded);
    if (g.members.empty()) continue;
    if (!g.grid) {
      auto members = [this, folded] {
        const Group& now = groups_.at(folded);
        return std::vector<DkHandle>(now.members.begin(), now.members.end());
      };
      g.grid = std::make_unique<DkSpatialIndex>(db_, space_, members, folded);
    }
    const std::vector<DkHandle> here = g.grid->query(lo, hi);
    found.insert(found.end(), here.begin(), here.end());
  }
  std::sort(found.begin(), found.end());
  return found;
}

DkSheetLayers::DkSheetLayers(const DkDatabase& db) : db_(db) {
  if (const DkSymbolTable* layers = db_.table(db_.layerTableId().handle))
    for (DkHandle h : layers->records()) file(h);
}

void DkSheetLayers::file(DkHandle h) {
  const auto* layer = dynamic_cast<const DkLayerTableRecord*>(db_.peek(h));
  if (!layer || layer->isErased() || layer->ownerHandle() != db_.layerTableId().handle) return;
  const QString name = layer->name();
  if (!isSheetLayerName(name)) return;
  const QString key = name.mid(2);
  byKey_[key].push_back(h);
  keyOf_[h] = key;
  if (!layer->isFrozen() || layer->isOff() || layer->isLocked()) notAtRest_.insert(h);
}

void DkSheetLayers::unfile(DkHandle h) {
  auto it = keyOf_.find(h);
  if (it == keyOf_.end()) return;
  auto& same = byKey_[it->second];
  same.erase(std::remove(same.begin(), same.end(), h), same.end());
  if (same.empty()) byKey_.erase(it->second);
  keyOf_.erase(it);
  notAtRest_.erase(h);
}

void DkSheetLayers::settle() {
  settleTouched(dirty_, db_, [this](DkHandle h) {
    unfile(h);
    file(h);
  });
}

std::vector<DkHandle> DkSheetLayers::ofSheet(const QString& key) {
  settle();
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return {};
  std::vector<DkHandle> found = it->second;
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<DkHandle> DkSheetLayers::notAtRest() {
  settle();
  std::vector<DkHandle> found(notAtRest_.begin(), notAtRest_.end());
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace dk
