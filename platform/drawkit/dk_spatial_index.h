// Where the entities of one space lie: a grid of their extents, kept current through the
// database's appends, opens for write and erases, so that "what lies in this box" costs what
// lies near the box, not a walk of the whole space.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dk_geometry.h"
#include "dk_object.h"

namespace dk {

class DkDatabase;
class DkEntity;

// Calls `refile` on each handle of `touched` and empties it, but for those still open for write
// afterwards: their callers may change them after this query, so they are looked at again at
// the next. Whatever `refile` makes touched meanwhile (measuring a reference tells of its
// attributes) waits for the next query too.
void settleTouched(std::unordered_set<DkHandle>& touched, const DkDatabase& db, const std::function<void(DkHandle)>& refile);

class DkSpatialIndex {
 public:
  // REQUIRES: `space` is a layout block record of `db` (model or a paper space).
  DkSpatialIndex(const DkDatabase& db, DkHandle space);
  // The same for the space's entities on one layer (`layer` case-folded): `members` gives
  // them whenever the grid is laid, the filing itself checks the layer.
  DkSpatialIndex(const DkDatabase& db, DkHandle space, std::function<std::vector<DkHandle>()> members, QString layer);
  DkSpatialIndex(const DkSpatialIndex&) = delete;
  DkSpatialIndex& operator=(const DkSpatialIndex&) = delete;

  DkHandle space() const { return space_; }

  // The space's entities, not erased, whose extents meet the closed box [lo, hi] (x and y
  // only), in handle order. An entity without extents is always among them, so a caller that
  // checks each answer itself gets what a walk of the whole space would have given it.
  std::vector<DkHandle> query(const DkPoint3& lo, const DkPoint3& hi);

  // The entity `h` of the space was appended, opened for write or erased: its place is
  // taken again before the next query (and at every query while it stays open for write,
  // since it may still change).
  void touch(DkHandle h) { dirty_.insert(h); }

 private:
  struct Entry {
    DkExtents box;
    int64_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // the cells it is filed in
    bool wide = false;                          // filed in wide_ instead of cells
  };
  void build();
  bool belongs(const DkEntity& entity) const;
  void settle();
  void file(DkHandle h, const DkEntity& entity);
  void fileBox(DkHandle h, const DkExtents& box);
  void unfile(DkHandle h);
  int64_t cellOf(double v) const;
  static uint64_t key(int64_t cx, int64_t cy) { return (uint64_t(cx) << 32) ^ uint64_t(uint32_t(cy)); }

  const DkDatabase& db_;
  DkHandle space_;
  std::function<std::vector<DkHandle>()> members_;        // empty: the whole space
  QString layer_;                                         // folded; empty: every layer
  double cell_ = 1;                                       // the side of a grid cell
  size_t builtFor_ = 0;                                   // entries when the grid was laid
  std::unordered_map<uint64_t, std::vector<DkHandle>> cells_;  // cell -> entities meeting it
  std::unordered_set<DkHandle> wide_;                     // too large for cells, or no extents
  std::unordered_map<DkHandle, Entry> entries_;           // every filed entity
  std::unordered_set<DkHandle> dirty_;                    // to be filed again
};

}  // namespace dk
