// The control-panel grid of the layout run: the grid the module asks to draw (its outline and
// the drawn table that names it), the cell each template goes to, and the tables of a sheet's
// grids with their templates reported back to the module at the export.
#pragma once

#include "engine/tables/drawn_table.h"
#include "panel_records.h"
#include "platform/drawkit/dk_geometry.h"
#include "platform/drawkit/dk_object.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {

// The kind of the drawn table that stands for a control-panel grid.
inline constexpr int kControlPanelTableKind = 'H';

class CControlPanelGrid {
 public:
  // The row of the next template: its cell in the drawn grid, else the cell after the last
  // one. A new grid is drawn first when the record asks for it. False when the grid cannot be
  // drawn or its counts and sizes are no usable numbers.
  bool ChooseCell(TLayoutRequest& request, double divisor, dk::DkPoint3& start, dk::DkPoint3& end);
  bool HasTable() const { return table_ != nullptr; }
  // The last cell asked for could be laid out: a grid that could not takes no templates.
  bool CellReady() const { return cellReady_; }
  // Marks a template placed in the grid as one of its table's entities.
  void Tag(const dk::DkObjectId& entity) const;
  void ResetCounters() { column_ = row_ = 0; }

 private:
  bool LayOutCell(TLayoutRequest& request, double divisor, dk::DkPoint3& start, dk::DkPoint3& end);
  bool DrawGrid(TLayoutRequest& request, double cellWidth, double cellHeight);

  std::unique_ptr<CQnTableBase> table_;
  int column_ = 0, row_ = 0;  // next cell without a drawn grid
  bool cellReady_ = false;
};

// The drawn tables met on the exported sheet; the control-panel ones are reported with their
// templates once the sheet has been walked.
class CSheetGridTables {
 public:
  // An entity of the sheet: kept under its table id when it has one.
  void Collect(const dk::DkObjectId& id, const dk::DkEntity& entity);
  // Report 31 for each control-panel table in id order, then 32 for each of its entities with
  // a unique id and extents, the cell relative to the table's anchor in real units.
  void Report(TLayoutRequest& request, const std::function<void(TLayoutRequest&)>& call) const;

 private:
  struct TTable {
    bool Grid = false;  // its anchor was met and names a control-panel table
    QString Title;
    dk::DkPoint3 Base{};
    std::vector<dk::DkObjectId> Entities;
  };
  std::map<QString, TTable> tables_;
};

}  // namespace engine
