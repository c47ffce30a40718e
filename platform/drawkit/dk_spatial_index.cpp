#include "dk_spatial_index.h"

#include <algorithm>
#include <cmath>

#include "dk_database.h"
#include "dk_entities.h"
#include "dk_tables.h"

namespace dk {
namespace {

// An entity that would fill more cells than this is kept aside and looked at by every
// query: a sheet frame or a long bus line costs one check, not hundreds of cell entries.
constexpr double kMaxCellsPerEntry = 64;

bool finite(const DkPoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool meets(const DkExtents& box, const DkPoint3& lo, const DkPoint3& hi) {
  return !(box.max.x < lo.x || box.min.x > hi.x || box.max.y < lo.y || box.min.y > hi.y);
}

}  // namespace

void settleTouched(std::unordered_set<DkHandle>& touched, const DkDatabase& db, const std::function<void(DkHandle)>& refile) {
  std::unordered_set<DkHandle> work, open;
  work.swap(touched);
  for (DkHandle h : work) {
    refile(h);
    if (const DkObject* o = db.peek(h); o && o->openMode() == DkOpenMode::kForWrite) open.insert(h);
  }
  touched.insert(open.begin(), open.end());
}

DkSpatialIndex::DkSpatialIndex(const DkDatabase& db, DkHandle space) : db_(db), space_(space) { build(); }

DkSpatialIndex::DkSpatialIndex(const DkDatabase& db, DkHandle space, std::function<std::vector<DkHandle>()> members,
                               QString layer)
    : db_(db), space_(space), members_(std::move(members)), layer_(std::move(layer)) {
  build();
}

bool DkSpatialIndex::belongs(const DkEntity& entity) const {
  return !entity.isErased() && entity.ownerHandle() == space_ && (!members_ || entity.layer().toCaseFolded() == layer_);
}

int64_t DkSpatialIndex::cellOf(double v) const {
  const double c = std::floor(v / cell_);
  return int64_t(std::clamp(c, double(INT32_MIN), double(INT32_MAX)));
}

// Lays the grid again for the entities the space has now: a cell about twice the side of
// the area each entity would have if they were spread evenly, so that a cell holds a few.
void DkSpatialIndex::build() {
  cells_.clear();
  wide_.clear();
  entries_.clear();
  dirty_.clear();
  const auto* space = dynamic_cast<const DkBlockTableRecord*>(db_.peek(space_));
  if (!space) return;
  std::vector<const DkEntity*> entities;
  DkExtents all;
  for (DkHandle h : members_ ? members_() : space->entities()) {
    const auto* entity = dynamic_cast<const DkEntity*>(db_.peek(h));
    if (!entity || !belongs(*entity)) continue;
    entities.push_back(entity);
  }
  std::vector<DkExtents> boxes(entities.size());
  for (size_t i = 0; i < entities.size(); ++i) {
    try {
      boxes[i] = entities[i]->extents(db_.textMetrics());
    } catch (const DkError&) {
    }
    if (boxes[i].isValid() && finite(boxes[i].min) && finite(boxes[i].max)) all.merge(boxes[i]);
  }
  const size_t n = std::max<size_t>(entities.size(), 1);
  if (all.isValid()) {
    const double w = all.max.x - all.min.x, h = all.max.y - all.min.y;
    cell_ = std::max({2 * std::sqrt(w * h / double(n)), 2 * std::max(w, h) / double(n), 1e-6});
  } else {
    cell_ = 1;
  }
  builtFor_ = entities.size();
  for (size_t i = 0; i < entities.size(); ++i) {
    fileBox(entities[i]->handle(), boxes[i]);
    if (entities[i]->openMode() == DkOpenMode::kForWrite) dirty_.insert(entities[i]->handle());
  }
}

void DkSpatialIndex::file(DkHandle h, const DkEntity& entity) {
  DkExtents box;
  try {
    box = entity.extents(db_.textMetrics());
  } catch (const DkError&) {
  }
  fileBox(h, box);
}

void DkSpatialIndex::fileBox(DkHandle h, const DkExtents& box) {
  Entry entry;
  entry.box = box;
  const bool bounded = box.isValid() && finite(box.min) && finite(box.max);
  if (bounded) {
    entry.cx0 = cellOf(box.min.x), entry.cy0 = cellOf(box.min.y);
    entry.cx1 = cellOf(box.max.x), entry.cy1 = cellOf(box.max.y);
  }
  entry.wide = !bounded || double(entry.cx1 - entry.cx0 + 1) * double(entry.cy1 - entry.cy0 + 1) > kMaxCellsPerEntry;
  if (entry.wide) {
    wide_.insert(h);
  } else {
    for (int64_t cx = entry.cx0; cx <= entry.cx1; ++cx)
      for (int64_t cy = entry.cy0; cy <= entry.cy1; ++cy) cells_[key(cx, cy)].push_back(h);
  }
  entries_.emplace(h, entry);
}

void DkSpatialIndex::unfile(DkHandle h) {
  auto it = entries_.find(h);
  if (it == entries_.end()) return;
  const Entry& entry = it->second;
  if (entry.wide) {
    wide_.erase(h);
  } else {
    for (int64_t cx = entry.cx0; cx <= entry.cx1; ++cx)
      for (int64_t cy = entry.cy0; cy <= entry.cy1; ++cy) {
        auto cell = cells_.find(key(cx, cy));
        if (cell == cells_.end()) continue;
        auto& v = cell->second;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
        if (v.empty()) cells_.erase(cell);
      }
  }
  entries_.erase(it);
}

// Files again what changed since the last query. One still open for write stays to be
// filed again, since its caller may change it after this query.
void DkSpatialIndex::settle() {
  if (dirty_.empty()) return;
  settleTouched(dirty_, db_, [this](DkHandle h) {
    unfile(h);
    const auto* entity = dynamic_cast<const DkEntity*>(db_.peek(h));
    if (entity && belongs(*entity)) file(h, *entity);
  });
  // A space that has grown well past the grid it was laid for gets a grid of its size.
  if (entries_.size() > 2 * builtFor_ + 64) build();
}

std::vector<DkHandle> DkSpatialIndex::query(const DkPoint3& lo, const DkPoint3& hi) {
  settle();
  std::vector<DkHandle> found;
  auto take = [&](DkHandle h) {
    const Entry& entry = entries_.at(h);
    if (!entry.box.isValid() || meets(entry.box, lo, hi)) found.push_back(h);
  };
  const bool bounded = finite(lo) && finite(hi);
  const int64_t cx0 = bounded ? cellOf(lo.x) : 0, cy0 = bounded ? cellOf(lo.y) : 0;
  const int64_t cx1 = bounded ? cellOf(hi.x) : 0, cy1 = bounded ? cellOf(hi.y) : 0;
  const double span = double(cx1 - cx0 + 1) * double(cy1 - cy0 + 1);
  if (!bounded || span > double(cells_.size())) {
    // A box larger than the filled part of the grid: the cells themselves are fewer.
    for (const auto& [k, handles] : cells_)
      for (DkHandle h : handles) take(h);
  } else {
    for (int64_t cx = cx0; cx <= cx1; ++cx)
      for (int64_t cy = cy0; cy <= cy1; ++cy) {
        auto cell = cells_.find(key(cx, cy));
        if (cell == cells_.end()) continue;
        for (DkHandle h : cell->second) take(h);
      }
  }
  for (DkHandle h : wide_) take(h);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // Filed entries are never erased ones, but an erase since the last settle shows here.
  found.erase(std::remove_if(found.begin(), found.end(),
                             [&](DkHandle h) {
                               const DkObject* o = db_.peek(h);
                               return !o || o->isErased();
                             }),
              found.end());
  return found;
}

}  // namespace dk
