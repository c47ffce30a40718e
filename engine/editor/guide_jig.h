// Placing the DIN guides and cable ducts of a panel layout: block references of a unit block
// stretched to the wanted length and cross size. QnGuideJig holds what is being placed;
// TGuideTracker shows the guide stretching and turning with the cursor.
#pragma once

#include "engine/editor/entity_trackers.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct TGuideRecord {
  int32_t alignment = 1;   // 1 centred on the picked line, 0 to one side, others to the other
  uint8_t flags = 0;       // bit 0 reverses the normal; bits 0 and 1 are cleared by each update
  double sizeZ = 2.0;
  double sizeY = 15.0;
  double fixedLength = 0;  // 0 or less: the length follows the cursor
  double elevation = 0;
  int32_t colour = 1;
  double unitScale = 1;    // every size of the record is divided by it
  // Where the record mirrors one that a dialog edits while the guide is placed: called with
  // false before each geometry update (take the dialog's values) and with true after it
  // (hand the cleared flags back).
  std::function<void(TGuideRecord&, bool after)> sync;
};

class TGuideTracker : public TEntitiesTrackerBase {
 public:
  TGuideTracker(TGuideRecord& record, dk::DkPoint3& normal, bool interactive, bool existing)
      : record_(record), normal_(normal), interactive_(interactive), existing_(existing) {}
  double Length() const { return length_; }
  double Angle() const { return angle_; }
  void SetExtent(double length, double angle) { length_ = length; angle_ = angle; }
  // Stretches, lifts and turns the reference for the tracker's length and angle about the
  // base point.
  void ApplyGuideGeometry(dk::DkBlockReference& reference);

 protected:
  void ApplyToClone(dk::DkEntity& clone, const dk::DkPoint3& point) override;

 private:
  TGuideRecord& record_;   // the jig's
  dk::DkPoint3& normal_;   // the jig's
  double length_ = 0;
  double angle_ = 0;       // radians
  bool interactive_;
  bool existing_;
};

class QnGuideJig {
 public:
  virtual ~QnGuideJig() = default;
  // A new reference of the block at the start point, placed (interactively: point and
  // extent asked for); its id joins `placedIds` when placed.
  virtual bool Insert(const dk::DkObjectId& block, bool interactive);
  // Places a new reference (appended to model space on the current sheet's drawing layer),
  // or rebuilds an existing one; false when cancelled or without a current drawing.
  bool RunEntityJig(std::unique_ptr<dk::DkBlockReference> reference, bool interactive, dk::DkObjectId* placed = nullptr);
  bool RunEntityJig(const dk::DkObjectId& existing, bool interactive);

  TGuideRecord record;
  dk::DkPoint3 normal{0, 0, 1};
  dk::DkPoint3 basePoint;
  dk::DkPoint3 startPoint;
  double storedAngle = 0;               // radians, for placing without interaction
  std::vector<dk::DkObjectId> placedIds;  // every reference placed, in order

 private:
  bool Run(dk::DkBlockReference& reference, bool interactive, bool existing, std::unique_ptr<dk::DkBlockReference>* fresh,
           dk::DkObjectId* placed);
};

}  // namespace engine
