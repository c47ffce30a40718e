// The entities of one space by their layer, and the layer records by the sheet they tell,
// kept current through the database's appends, opens for write and erases like the spatial
// index, so that "what lies on this sheet" costs what the sheet holds, not a walk of the
// whole drawing where every sheet lies over the same area.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dk_geometry.h"
#include "dk_object.h"
#include "dk_spatial_index.h"

namespace dk {

class DkDatabase;
class DkLayerTableRecord;

// A sheet is told by its layers: names of eight characters whose second is '_', the sheet's
// key being the six after it (D_000012, F_000012 and T_000012 are the layers of sheet 12).
bool isSheetLayerName(const QString& name);

class DkLayerIndex {
 public:
  // REQUIRES: `space` is a layout block record of `db` (model or a paper space).
  DkLayerIndex(const DkDatabase& db, DkHandle space);
  DkLayerIndex(const DkLayerIndex&) = delete;
  DkLayerIndex& operator=(const DkLayerIndex&) = delete;
  ~DkLayerIndex();

  DkHandle space() const { return space_; }

  // The space's entities, not erased, on the layer of that name (without case), in the
  // space's order.
  std::vector<DkHandle> onLayer(const QString& layer);
  // The space's entities, not erased, whose extents meet the box [lo, hi] (x and y; always
  // those without extents), on a layer that is thawed, on and unlocked or that names no
  // layer record: those a drawing command may work on. In handle order.
  std::vector<DkHandle> inBoxOnWorkableLayers(const DkPoint3& lo, const DkPoint3& hi);

  // The entity `h` of the space was appended, opened for write or erased. A new one takes its
  // place in the space's order here, as it is told, since an append is told as it is made.
  void touch(DkHandle h) {
    dirty_.insert(h);
    order_.try_emplace(h, nextOrder_++);
  }
  // The layer record `h` was added, opened for write or erased: the state of the layers it
  // was and is named after is looked at again.
  void layerTouched(DkHandle h) { dirtyLayers_.insert(h); }

 private:
  struct Group {
    std::unordered_set<DkHandle> members;
    std::unique_ptr<DkSpatialIndex> grid;  // made on the first box query that needs it
    bool workable = true;
  };
  void settle();
  void refile(DkHandle h);
  std::pair<const QString, Group>& group(const QString& folded);  // made on first use
  bool isWorkable(const QString& folded) const;
  void setWorkable(const QString& folded);

  const DkDatabase& db_;
  DkHandle space_;
  std::unordered_map<QString, Group> groups_;           // folded layer name -> its entities
  std::unordered_set<QString> workable_;                // groups on layers open to work
  std::unordered_map<DkHandle, QString> layerOf_;       // entity -> the group it is in
  std::unordered_map<DkHandle, uint64_t> order_;        // entity -> its place in the space
  uint64_t nextOrder_ = 0;
  std::unordered_map<DkHandle, QString> layerNames_;    // layer record -> its folded name, as last seen
  std::unordered_set<DkHandle> dirty_, dirtyLayers_;
};

// The layer records of the layer table by the sheet they tell.
class DkSheetLayers {
 public:
  explicit DkSheetLayers(const DkDatabase& db);
  DkSheetLayers(const DkSheetLayers&) = delete;
  DkSheetLayers& operator=(const DkSheetLayers&) = delete;

  // The records, not erased, named after the sheet `key` (the name's last six characters,
  // with case), in handle order.
  std::vector<DkHandle> ofSheet(const QString& key);
  // The sheet layers, not erased, that are thawed, off or locked, in handle order: those a
  // switch to another sheet changes, since every other sheet is kept frozen, on and unlocked.
  std::vector<DkHandle> notAtRest();

  void touch(DkHandle layer) { dirty_.insert(layer); }

 private:
  void settle();
  void file(DkHandle h);
  void unfile(DkHandle h);

  const DkDatabase& db_;
  std::unordered_map<QString, std::vector<DkHandle>> byKey_;
  std::unordered_map<DkHandle, QString> keyOf_;  // every filed record -> its key
  std::unordered_set<DkHandle> notAtRest_;
  std::unordered_set<DkHandle> dirty_;
};

}  // namespace dk
