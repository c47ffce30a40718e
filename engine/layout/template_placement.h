// Component templates the layout module asks for, lined up in rows: the area a row runs in
// (free, along an axis, across a guide's area, a cell of a control-panel grid, the free end of
// a guide) and each template put after the previous one, a new area asked for when the row is
// full.
#pragma once

#include "engine/layout/control_panel_grid.h"
#include "panel_records.h"
#include "platform/drawkit/dk_geometry.h"
#include "platform/drawkit/dk_object.h"

#include <QString>

#include <vector>

namespace engine {

// Real units per drawing unit: the record's, 10 when it is not a positive number.
double ScaleDivisor(const TLayoutRequest& request);

// Kept beside the request for the whole layout run.
class CTemplatePlacement {
 public:
  // Asks for the area of the next row by the record's placement mode (mode 5 starts at the
  // entity given); true when it is ready.
  bool ChooseArea(TLayoutRequest& request, const dk::DkObjectId& entity = {});
  // Places one template after the previous one, in a new area when it does not fit; one that
  // does not fit a new area either stays there rather than asking again and again.
  bool PlaceNextTemplate(TLayoutRequest& request, bool inNewArea = false);
  // One template at the area's start (plus the offset) with its texts, the row left as it is:
  // the replacement of a template the module changed. Aligned at the start, its geometry
  // begins there as a new group's does.
  bool PlaceWithTexts(TLayoutRequest& request, bool alignAtStart = false);
  bool AreaValid() const { return areaValid_; }
  void ClearGroupKey() { groupKey_.clear(); }

  double RowLength = 0;
  double Angle = 0;
  dk::DkPoint3 Start{}, End{};
  double Offset = 0;
  std::vector<dk::DkObjectId> RowMembers;

 private:
  bool LoadTemplate(TLayoutRequest& request, dk::DkObjectId& block);
  bool PlaceTemplate(TLayoutRequest& request, dk::DkObjectId& reference);
  bool ChooseFreePoint(TLayoutRequest& request);
  bool ChooseAxis();
  bool ChooseGuideArea();
  bool ChooseOnGuide();
  bool ChooseEntity(const dk::DkObjectId& entity);
  void CentreMember(const dk::DkObjectId& reference) const;
  // Grid mode with a drawn grid: its templates are centred in their cells as they come.
  bool CentresInCell(const TLayoutRequest& request) const { return request.PlacementMode == 3 && grid_.HasTable(); }
  void AlignNewGroup(const dk::DkObjectId& reference) const;
  bool IsVertical() const;

  double divisor_ = 10;
  bool areaValid_ = false;
  bool newGroup_ = false;
  QString groupKey_;
  CControlPanelGrid grid_;
};

}  // namespace engine
