// Trackers: what follows the cursor while a point is asked for. A tracker adds its
// drawables (a preview) to the views it is shown in and moves them with every point.
#pragma once

#include "platform/drawkit/render/dk_gs.h"

namespace dk {

class DkEdInputTracker {
 public:
  virtual ~DkEdInputTracker() = default;
  // Adds the tracker's drawables to the view; the number added.
  virtual int addDrawables(DkGsView&) { return 0; }
  virtual void removeDrawables(DkGsView&) {}
};

class DkEdPointTracker : public DkEdInputTracker {
 public:
  // The cursor's point (drawing coordinates), filtered as the request filters it.
  virtual void setValue(const DkPoint3& point) = 0;
};

}  // namespace dk
