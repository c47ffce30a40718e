// The drawing save.
#include "engine/env/drawing_save.h"

#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/util/engine_messages.h"

#include "platform/drawkit/dk_geometry.h"
#include "platform/drawkit/dwg/dk_dwg.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kExtentsMargin = 1.02;

void SetGroup(dk::DkRawTableRecord& record, int code, double value) {
  const QString text = QString::number(value, 'g', 17);
  for (auto& g : record.groups)
    if (g.first == code) {
      g.second = text;
      return;
    }
  record.groups.append({code, text});
}

double GroupValue(const dk::DkRawTableRecord& record, int code, double fallback) {
  for (const auto& g : record.groups)
    if (g.first == code) return g.second.toDouble();
  return fallback;
}

}  // namespace

QString CurrentDrawingFileName() {
  if (CDwg* view = CurrentDwg(); view && view->Database() && !view->Database()->fileName().isEmpty())
    return view->Database()->fileName();
  return LastDrawingName();
}

bool ZoomDbExtents(dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db) return false;
  const dk::DkSymbolTable* table = db->tableNamed(QStringLiteral("VPORT"));
  const dk::DkObjectId active = table ? table->getAt(QStringLiteral("*Active")) : dk::DkObjectId{};
  if (active.isNull()) return false;
  auto* record = dynamic_cast<dk::DkRawTableRecord*>(db->openObject(active, dk::DkOpenMode::kForWrite));
  if (!record) return false;
  dk::DkExtents extents;
  if (const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle)))
    for (const dk::DkObjectId& id : space->entityIds())
      if (const auto* entity = dynamic_cast<const dk::DkEntity*>(db->peek(id.handle))) extents.merge(entity->extents(db->textMetrics()));
  if (extents.isValid()) {
    // The box as the viewport shows it: about its target, along its direction's own axes
    // turned by its twist (the picture counterclockwise, so the axes clockwise).
    dk::DkPoint3 direction{GroupValue(*record, 16, 0), GroupValue(*record, 26, 0), GroupValue(*record, 36, 1)};
    dk::DkPoint3 ax, ay;
    dk::arbitraryAxes(direction, ax, ay);
    const double twist = GroupValue(*record, 51, 0) * dk::kPi / 180, c = std::cos(twist), s = std::sin(twist);
    const dk::DkPoint3 x{ax.x * c - ay.x * s, ax.y * c - ay.y * s, ax.z * c - ay.z * s};
    const dk::DkPoint3 y{ax.x * s + ay.x * c, ax.y * s + ay.y * c, ax.z * s + ay.z * c};
    const dk::DkPoint3 target{GroupValue(*record, 17, 0), GroupValue(*record, 27, 0), GroupValue(*record, 37, 0)};
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    for (int corner = 0; corner < 8; ++corner) {
      const dk::DkPoint3 p{(corner & 1 ? extents.max.x : extents.min.x) - target.x,
                           (corner & 2 ? extents.max.y : extents.min.y) - target.y,
                           (corner & 4 ? extents.max.z : extents.min.z) - target.z};
      const double along[2] = {x.x * p.x + x.y * p.y + x.z * p.z, y.x * p.x + y.y * p.y + y.z * p.z};
      for (int i = 0; i < 2; ++i) {
        low[i] = std::min(low[i], along[i]);
        high[i] = std::max(high[i], along[i]);
      }
    }
    const double aspect = std::max(GroupValue(*record, 41, 1), 1e-9);
    SetGroup(*record, 12, (low[0] + high[0]) / 2);
    SetGroup(*record, 22, (low[1] + high[1]) / 2);
    SetGroup(*record, 40, std::max({high[1] - low[1], (high[0] - low[0]) / aspect, 1e-9}) * kExtentsMargin);
  }
  record->close();
  return true;
}

bool SaveDatabase(dk::DkDatabase& database, const QString& path) {
  const QString target = path.isEmpty() ? CurrentDrawingFileName() : path;
  try {
    ZoomDbExtents(&database);
  } catch (const dk::DkError&) {
  }
  while (true) {
    try {
      if (target.isEmpty()) throw dk::DkError(dk::DkStatus::kFileError, QStringLiteral("Nessun file"));
      dk::writeDwgFile(database, target, dk::DkDwgVersion::kAC1018);
      if (CDwg* view = CurrentDwg()) view->Notify(ncDrawingSaved, 0);
      return true;
    } catch (const std::exception&) {
      if (AskResMessage(795, win::MB_RETRYCANCEL | win::MB_ICONWARNING) != win::IDRETRY) return false;
    }
  }
}

}  // namespace engine
