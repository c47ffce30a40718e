// The control-panel grid: its outline and table, its cells, and its report at the export.
#include "engine/layout/control_panel_grid.h"

#include "engine/editor/entity_trackers.h"
#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/layout/layout_record.h"
#include "engine/layout/record_fields.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/text_primitives.h"
#include "engine/objects/unique_ids.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_entities.h"

#include <cmath>

namespace engine {
namespace {

// Turns the layout module's grid requests into drawing entities and cell positions, and later
// reads the drawn grids back for the module. A cell request first draws a new grid if the record
// asks for one, then computes the cell from the drawn grid's table or, without one, from running
// counters. Entities of a grid are tied together by the table id in their extended data, written
// while drawing and tagging. The export relies on that id: every sheet entity must go through
// Collect before Report is called.
constexpr int32_t kReportGridTable = 31;
constexpr int32_t kReportGridCell = 32;

// NaN, infinity, zero and negative sizes all fail, so a zero divisor, which yields infinity or
// NaN, is caught here too.
bool Usable(double size) { return std::isfinite(size) && size > 0; }

// The buffer must hold 256 units, the limit handed on to SetField.
void SetTableText(char16_t* field, const QString& text) { SetField(reinterpret_cast<uint16_t*>(field), 256, text); }

// The anchor of the grid table `id`: its place is handed back and it is erased; false when the
// drawing has none.
bool TakeOldAnchor(dk::DkDatabase& db, const QString& id, dk::DkPoint3& origin) {
  if (id.isEmpty()) return false;
  for (const dk::DkObjectId& entityId : ModelSpaceEntityIds(db)) {
    const auto* entity = dynamic_cast<const dk::DkEntity*>(db.peek(entityId.handle));
    QString key;
    // The reference-table test has to come before the cast to a block reference below.
    if (!entity || entity->isErased() || !IsReferenceTable(*entity) || !GetTableIdXData(*entity, key) || key != id) continue;
    origin = static_cast<const dk::DkBlockReference*>(entity)->position;
    EraseEntity(entityId);
    return true;
  }
  return false;
}

// The grid's closed outline drawn from its upper left corner at the origin.
std::unique_ptr<dk::DkEntity> Outline(double width, double height, dk::DkDatabase& db) {
  auto outline = std::make_unique<dk::DkPolyline>();
  // The vertices run clockwise with y going down: 3 columns of 50 and 2 rows of 40 give (0,0),
  // (150,0), (150,-80), (0,-80). The closed flag supplies the last side.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {width, 0.0}, {width, -height}, {0.0, -height}})
    outline->vertices.push_back(dk::DkPolyVertex{{x, y, 0}});
  outline->closed = true;
  SetEntityLinetype(*outline, true, &db);
  return outline;
}

}  // namespace

bool CControlPanelGrid::DrawGrid(TLayoutRequest& request, double cellWidth, double cellHeight) {
  const bool keepOutline = request.NewGrid == 2;
  // Cleared before anything can fail, so one request draws at most once; the value 2 is kept above
  // because it also asks for the outline to stay.
  request.NewGrid = 0;
  dk::DkDatabase* db = CurrentDatabase();
  const int32_t columns = request.GridColumns, rows = request.GridRows;
  if (!db || columns <= 0 || rows <= 0) return false;
  // Dropped up front and set again only on the last step, so after a failure HasTable() is false.
  table_.reset();
  dk::DkPoint3 origin{};
  const bool atOldPlace = TakeOldAnchor(*db, FieldText(request.GridTableId), origin);
  request.GridTableId[0] = 0;

  TDragSet drag;
  drag.entities.push_back(Outline(columns * cellWidth, rows * cellHeight, *db));
  drag.originRelative = true;
  drag.basePoint = origin;
  if (!atOldPlace) CmdPrintf(L"%ls", LoadResString(1132).toStdWString().c_str());
  std::vector<dk::DkObjectId> placed;
  if (!DragEntities(drag, placed, !atOldPlace, false, false) || placed.empty()) return false;
  const dk::DkObjectId outline = placed.front();
  // The outline was built with its corner at (0,0,0), so the place where the drag's transform puts
  // that point is the grid's upper left corner.
  origin = drag.transform.apply({0, 0, 0});
  request.GridX = origin.x;
  request.GridY = origin.y;
  // Read while the outline still exists: it may be erased below, yet the anchor and the text need
  // its layer.
  const QString layer = GetEntityLayer(outline);

  auto table = std::make_unique<CQnTableBase>();
  table->TableId = kControlPanelTableKind;
  const QString location = FieldText(request.Location);
  const QString name = QStringLiteral("%1 %2").arg(TranslateDrawingText(LoadResString(1131)), location);
  const QString title = FieldText(request.GridTitle);
  SetTableText(table->UserString, name);
  SetTableText(table->TableTitle, title.isEmpty() ? name : title);
  table->InsertPoint = origin;
  if (!table->InsertAnchorBlock(layer)) {
    if (!keepOutline) EraseEntity(outline);
    return false;
  }
  SetField(request.GridTableId, 256, table->TableIdText);
  if (keepOutline) {
    // Outline and location text carry the table's id, so the export collects them with the grid's
    // other entities.
    SetTableIdXData(outline, table->TableIdText);
    const double height = request.TitleTextHeight;
    if (!location.isEmpty()) {
      const dk::DkObjectId text =
          CreateText(location, origin, QStringLiteral("ALT0"), Usable(height) ? height : table->lf_altez, 0, -100, layer);
      SetTableIdXData(text, table->TableIdText);
    }
  } else {
    EraseEntity(outline);
  }
  table_ = std::move(table);
  return true;
}

bool CControlPanelGrid::ChooseCell(TLayoutRequest& request, double divisor, dk::DkPoint3& start, dk::DkPoint3& end) {
  cellReady_ = LayOutCell(request, divisor, start, end);
  return cellReady_;
}

bool CControlPanelGrid::LayOutCell(TLayoutRequest& request, double divisor, dk::DkPoint3& start, dk::DkPoint3& end) {
  // The divisor applies to a drawn grid's cells only; the counter branch below uses the undivided
  // sizes.
  const double c = request.CellWidth / divisor, d = request.CellHeight / divisor;
  if (!Usable(c) || !Usable(d)) return false;
  if (request.NewGrid && !DrawGrid(request, c, d)) return false;
  // Read after DrawGrid, which stores the new corner in these fields.
  const double x = request.GridX, y = request.GridY;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  if (table_) {
    // The start lies on the cell's left edge at half its height. With the corner at (100,200),
    // cells of 50 by 50, column 2 and row 1, it is (200,125); a span of 2 columns and 1 row ends
    // at (300,75).
    start = {x + request.CellColumn * c, y - (request.CellRow + 0.5) * d, 0};
    end = {start.x + request.SpanColumns * c, start.y - request.SpanRows * d, 0};
    return true;
  }
  const int32_t columns = request.GridColumns;
  if (columns <= 0) return false;
  // The cells follow each other in rows of the grid's columns. Their sizes are taken as the
  // record holds them, not over D: without a drawn grid they are the cell the user picked in
  // the drawing (operation 5), already in drawing units.
  const double width = request.CellWidth, height = request.CellHeight;
  start = {x + column_ * width, y - (row_ + 0.5) * height, 0};
  end = {start.x + width, start.y, 0};
  // Moves on only after a cell was laid out. With 3 columns the order is (0,0), (1,0), (2,0),
  // (0,1), and it continues across calls until ResetCounters.
  if (++column_ >= columns) {
    column_ = 0;
    ++row_;
  }
  return true;
}

void CControlPanelGrid::Tag(const dk::DkObjectId& entity) const {
  if (table_) SetTableIdXData(entity, table_->TableIdText);
}

void CSheetGridTables::Collect(const dk::DkObjectId& id, const dk::DkEntity& entity) {
  QString key;
  if (!GetTableIdXData(entity, key)) return;
  // The entry is created by whichever entity comes first, so the anchor may follow its templates;
  // until it is met, Grid stays false and Report skips the table.
  TTable& table = tables_[key];
  // The anchor itself is listed as well, since this comes before the reference-table test.
  table.Entities.push_back(id);
  if (!IsReferenceTable(entity)) return;
  CQnTableBase loaded;
  loaded.LoadFromEntity(entity);
  table.Grid = loaded.TableId == kControlPanelTableKind;
  table.Title = QString::fromUtf16(loaded.TableTitle);
  table.Base = static_cast<const dk::DkBlockReference&>(entity).position;
}

void CSheetGridTables::Report(TLayoutRequest& request, const std::function<void(TLayoutRequest&)>& call) const {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  for (const auto& [id, table] : tables_) {
    if (!table.Grid) continue;
    request.Operation = kReportGridTable;
    SetField(request.GridTableId, 256, id);
    request.Point[0] = table.Base.x;
    request.Point[1] = table.Base.y;
    request.Point[2] = table.Base.z;
    SetField(request.GridTitle, 256, table.Title);
    call(request);
    for (const dk::DkObjectId& entityId : table.Entities) {
      const auto* entity = dynamic_cast<const dk::DkEntity*>(db->peek(entityId.handle));
      if (!entity) continue;
      QString uniqueId;
      GetEntityUniqueId(entityId, uniqueId, nullptr, false);
      dk::DkPoint3 minimum{}, maximum{};
      // Entities without a unique id or extents are left out, as the module gets both in each cell
      // report.
      if (uniqueId.isEmpty() || !GetEntityExtents(entity, minimum, maximum)) continue;
      const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity);
      CDbLayout record;
      request.Operation = kReportGridCell;
      SetField(request.EntityId, 256, uniqueId);
      SetField(request.Block, 256, reference ? reference->blockName() : QString());
      // The module reads the cell in real units, downwards from the anchor.
      const double scale = request.EffectiveScale;
      request.Minimum[0] = (minimum.x - table.Base.x) * scale;
      // Flipping y swaps the bounds: the drawing's maximum gives the reported minimum. With the
      // anchor at y 200, extents from 150 to 180 and scale 10, the cell runs from 200 to 500.
      request.Minimum[1] = (table.Base.y - maximum.y) * scale;
      request.Minimum[2] = 0;
      request.Maximum[0] = (maximum.x - table.Base.x) * scale;
      request.Maximum[1] = (table.Base.y - minimum.y) * scale;
      request.Maximum[2] = 0;
      request.TemplateType = record.ReadRecord(entityId) ? record.TemplateType : ltNone;
      call(request);
    }
  }
}

}  // namespace engine
