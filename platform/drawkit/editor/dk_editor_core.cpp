// The editor core.
#include "platform/drawkit/editor/dk_editor_core.h"

#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_operations.h"

#include <cmath>

namespace dk {

const QString DkExEditorObject::kWorkingSelectionSet = QStringLiteral("OdaMfcApp Working Selection Set");

DkExEditorObject::~DkExEditorObject() { uninitialize(); }

bool DkExEditorObject::initialize(DkGsDevice* device, DkDbCommandContext* context) {
  uninitialize();
  device_ = device;
  context_ = context;
  if (DkDatabase* db = database()) {
    db->addReactor(this);
    watched_ = db;
  }
  return activeView() != nullptr;
}

void DkExEditorObject::uninitialize() {
  if (tracker_) setTracker(nullptr, nullptr);
  if (watched_) watched_->removeReactor(this);
  watched_ = nullptr;
  device_ = nullptr;
  context_ = nullptr;
  windowCorner_.reset();
  snapCache_.clear();
  snapCacheValid_ = false;
}

std::optional<DkPoint3> DkExEditorObject::toWorld(int x, int y) const {
  DkGsView* view = activeView();
  if (!view) return std::nullopt;
  const auto toEye = (view->screenMatrix() * view->projectionMatrix()).inverse();
  if (!toEye) return std::nullopt;
  DkPoint3 eye = toEye->apply({double(x), double(y), 0});
  eye.z = 0;
  DkPoint3 p = view->eyeToWorldMatrix().apply(eye);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  return p;
}

double DkExEditorObject::unitsPerPixel() const {
  const auto a = toWorld(0, 0), b = toWorld(1, 0);
  if (!a || !b) return 0;
  return std::hypot(b->x - a->x, b->y - a->y);
}

DkSelectionSetPtr DkExEditorObject::workingSSet() const {
  if (!context_) return std::make_shared<DkSelectionSet>();
  const std::any stored = context_->arbitraryData(kWorkingSelectionSet);
  if (stored.has_value()) {
    if (const auto* set = std::any_cast<DkSelectionSetPtr>(&stored); set && *set) return *set;
    throw DkError(DkStatus::kWrongObjectType, QStringLiteral("Tipo di oggetto errato"));
  }
  auto set = std::make_shared<DkSelectionSet>(database());
  context_->setArbitraryData(kWorkingSelectionSet, set);
  return set;
}

void DkExEditorObject::setWorkingSSet(DkSelectionSetPtr set) {
  if (context_) context_->setArbitraryData(kWorkingSelectionSet, std::move(set));
}

void DkExEditorObject::highlight(const DkObjectId& id, bool on) {
  if (DkGsView* view = activeView()) view->highlight(id.handle, on);
}

bool DkExEditorObject::unselect() {
  const DkSelectionSetPtr set = workingSSet();
  if (set->isEmpty()) return false;
  for (const DkObjectId& id : set->ids()) highlight(id, false);
  setWorkingSSet(std::make_shared<DkSelectionSet>(database()));
  return true;
}

std::vector<DkObjectId> DkExEditorObject::pickAt(const DkPoint3& p) const {
  DkDatabase* db = database();
  if (!db) return {};
  return selectAtPoint(*db, p, aperturePixels * unitsPerPixel());
}

std::vector<DkObjectId> DkExEditorObject::selectRectangle(const DkPoint3& a, const DkPoint3& b) const {
  DkDatabase* db = database();
  if (!db) return {};
  std::vector<DkObjectId> found = selectCrossing(*db, a, b, {});
  if (b.x < a.x) return found;  // right to left: crossing
  const DkPoint3 lo{std::min(a.x, b.x), std::min(a.y, b.y), 0}, hi{std::max(a.x, b.x), std::max(a.y, b.y), 0};
  std::erase_if(found, [&](const DkObjectId& id) {
    const auto* e = dynamic_cast<const DkEntity*>(db->peek(id.handle));
    if (!e) return true;
    const DkExtents x = e->extents(db->textMetrics());
    return !x.isValid() || x.min.x < lo.x || x.min.y < lo.y || x.max.x > hi.x || x.max.y > hi.y;
  });
  return found;
}

void DkExEditorObject::onMouseLeftButtonClick(int x, int y) {
  const auto p = toWorld(x, y);
  if (!p) return;
  std::vector<DkObjectId> found;
  if (windowCorner_) {
    found = selectRectangle(*windowCorner_, *p);
    windowCorner_.reset();
  } else {
    found = pickAt(*p);
    if (found.empty()) {
      windowCorner_ = *p;
      return;
    }
    found.resize(1);
  }
  const DkSelectionSetPtr set = workingSSet();
  for (const DkObjectId& id : found)
    if (set->append(id)) highlight(id, true);
  selectionChanged();
}

void DkExEditorObject::setTracker(DkEdInputTracker* tracker, const DkPoint3* basePoint) {
  DkGsView* view = activeView();
  if (tracker_ && view) tracker_->removeDrawables(*view);
  tracker_ = tracker;
  flags &= ~kTrackerHasDrawables;
  if (tracker_ && view && tracker_->addDrawables(*view) > 0) flags |= kTrackerHasDrawables;
  trackerBase_ = basePoint ? *basePoint : DkPoint3{};
}

void DkExEditorObject::trackPoint(const DkPoint3& p) {
  if (auto* point = dynamic_cast<DkEdPointTracker*>(tracker_)) point->setValue(p);
}

void DkExEditorObject::recomputeSnapCache() {
  snapCache_.clear();
  snapCacheValid_ = true;
  DkDatabase* db = database();
  if (!db) return;
  const auto* space = dynamic_cast<const DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
  if (!space) return;
  auto mid = [](const DkPoint3& a, const DkPoint3& b) { return DkPoint3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; };
  for (const DkObjectId& id : space->entityIds()) {
    const DkObject* o = db->peek(id.handle);
    if (const auto* l = dynamic_cast<const DkLine*>(o)) {
      snapCache_.push_back({l->start, kOsEnd});
      snapCache_.push_back({l->end, kOsEnd});
      snapCache_.push_back({mid(l->start, l->end), kOsMid});
    } else if (const auto* a = dynamic_cast<const DkArc*>(o)) {
      snapCache_.push_back({a->center, kOsCentre});
      const DkPoint3 s{a->center.x + a->radius * std::cos(a->startAngle), a->center.y + a->radius * std::sin(a->startAngle), 0};
      const DkPoint3 e{a->center.x + a->radius * std::cos(a->endAngle), a->center.y + a->radius * std::sin(a->endAngle), 0};
      snapCache_.push_back({s, kOsEnd});
      snapCache_.push_back({e, kOsEnd});
    } else if (const auto* c = dynamic_cast<const DkCircle*>(o)) {
      snapCache_.push_back({c->center, kOsCentre});
    } else if (const auto* pl = dynamic_cast<const DkPolyline*>(o)) {
      for (size_t i = 0; i < pl->vertices.size(); ++i) {
        snapCache_.push_back({pl->vertices[i].point, kOsEnd});
        const size_t j = i + 1 < pl->vertices.size() ? i + 1 : (pl->closed ? 0 : i);
        if (j != i && pl->vertices[i].bulge == 0) snapCache_.push_back({mid(pl->vertices[i].point, pl->vertices[j].point), kOsMid});
      }
    }
  }
}

bool DkExEditorObject::snap(DkPoint3& point, int osmode) const {
  if (!snapCacheValid_) const_cast<DkExEditorObject*>(this)->recomputeSnapCache();
  const double reach = aperturePixels * unitsPerPixel();
  if (!(reach > 0)) return false;
  const SnapPoint* best = nullptr;
  double bestDistance = reach;
  for (const SnapPoint& s : snapCache_) {
    if (!(s.mode & osmode)) continue;
    const double d = std::hypot(s.point.x - point.x, s.point.y - point.y);
    if (d <= bestDistance) {
      bestDistance = d;
      best = &s;
    }
  }
  if (!best) return false;
  point = best->point;
  return true;
}

}  // namespace dk
