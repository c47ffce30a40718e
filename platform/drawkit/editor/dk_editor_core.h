// The editor core of a view: the active device and view, picking within a pixel aperture,
// window selection by two clicks, the working selection set with its highlighting, the
// current tracker and object snap to end points, mid points and centres. No grips.
#pragma once

#include "platform/drawkit/editor/dk_command_context.h"
#include "platform/drawkit/editor/dk_tracker.h"

#include <optional>

namespace dk {

class DkExEditorObject : public DkDatabaseReactor {
 public:
  static constexpr uint32_t kSnapOn = 0x04;               // grid snap follows the snap setting
  static constexpr uint32_t kTrackerHasDrawables = 0x20;  // the tracker shows drawables
  // Object snap modes (OSMODE bits) the core knows.
  static constexpr int kOsEnd = 1, kOsMid = 2, kOsCentre = 4;
  // The name of the working selection set among the command context's named values.
  static const QString kWorkingSelectionSet;

  DkExEditorObject() = default;
  ~DkExEditorObject() override;
  DkExEditorObject(const DkExEditorObject&) = delete;
  DkExEditorObject& operator=(const DkExEditorObject&) = delete;

  // True when the device has a view to work in.
  bool initialize(DkGsDevice* device, DkDbCommandContext* context);
  void uninitialize();

  DkGsDevice* device() const { return device_; }
  DkGsView* activeView() const { return device_ ? device_->viewAt(0) : nullptr; }
  DkDbCommandContext* commandContext() const { return context_; }
  DkDatabase* database() const { return context_ ? context_->database() : nullptr; }
  uint32_t flags = kSnapOn;

  // The point under a device pixel, on the view's target plane.
  std::optional<DkPoint3> toWorld(int x, int y) const;
  // Drawing units per device pixel of the active view.
  double unitsPerPixel() const;

  // The working selection set (made empty when there is none). Throws kWrongObjectType when
  // the named value is something else.
  DkSelectionSetPtr workingSSet() const;
  void setWorkingSSet(DkSelectionSetPtr set);
  // Unhighlights the working set and replaces it by an empty one; true when it held entities.
  bool unselect();
  // The selection changed (grips would follow it; there are none).
  void selectionChanged() {}
  void highlight(const DkObjectId& id, bool on);

  // An idle click: an entity within the aperture is added to the working set; on empty
  // space the click is a window's first corner, the next click its second (left to right
  // inside, right to left crossing).
  void onMouseLeftButtonClick(int x, int y);
  std::vector<DkObjectId> pickAt(const DkPoint3& p) const;
  std::vector<DkObjectId> selectRectangle(const DkPoint3& a, const DkPoint3& b) const;
  bool windowPending() const { return windowCorner_.has_value(); }

  // The tracker of the pending point request; the previous one's drawables leave the view.
  void setTracker(DkEdInputTracker* tracker, const DkPoint3* basePoint);
  DkEdInputTracker* tracker() const { return tracker_; }
  void trackPoint(const DkPoint3& p);

  // Replaces the point by the nearest snap point of the modes within the aperture; false
  // when none is near.
  bool snap(DkPoint3& point, int osmode) const;
  // The snap points are taken again from the database.
  void recomputeSnapCache();

  int aperturePixels = 5;

 private:
  void objectAppended(const DkObject&) override { invalidateDevice(); }
  void objectOpenedForModify(const DkObject&) override { invalidateDevice(); }
  void objectErased(const DkObject&, bool) override { invalidateDevice(); }
  void invalidateDevice() { if (device_) device_->invalidate(); }

  struct SnapPoint {
    DkPoint3 point;
    int mode;
  };
  DkGsDevice* device_ = nullptr;           // not owned
  DkDbCommandContext* context_ = nullptr;  // not owned
  DkDatabase* watched_ = nullptr;          // the database this core is a reactor of
  DkEdInputTracker* tracker_ = nullptr;    // not owned; the pending request's
  DkPoint3 trackerBase_;
  std::optional<DkPoint3> windowCorner_;   // first corner of a window selection
  std::vector<SnapPoint> snapCache_;
  bool snapCacheValid_ = false;
};

}  // namespace dk
