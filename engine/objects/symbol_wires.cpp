// Symbols on wires.
#include "engine/objects/symbol_wires.h"

#include "engine/editor/command_input.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/res_buf.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/string_table.h"
#include "engine/vars/drawing_variables.h"

#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace engine {
namespace {

// Added to each side of a box computed from a symbol's dimensions.
constexpr double kBoxMargin = 0.01;
// The kit's default tolerance of geometric comparisons.
constexpr double kTolerance = 1e-10;

double Distance(const dk::DkPoint3& a, const dk::DkPoint3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The crossing of two segments in the plane (z of the first at the crossing); none for
// parallel segments.
std::optional<dk::DkPoint3> SegmentCrossing(const dk::DkPoint3& a, const dk::DkPoint3& b, const dk::DkPoint3& c,
                                            const dk::DkPoint3& d) {
  const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
  const double denominator = rx * sy - ry * sx;
  const double lengths = std::hypot(rx, ry) * std::hypot(sx, sy);
  if (lengths <= 0 || std::fabs(denominator) <= kTolerance * lengths) return std::nullopt;
  const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
  const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
  const double tt = kTolerance / std::hypot(rx, ry), tu = kTolerance / std::hypot(sx, sy);
  if (t < -tt || t > 1 + tt || u < -tu || u > 1 + tu) return std::nullopt;
  return dk::DkPoint3{a.x + t * rx, a.y + t * ry, a.z + t * (b.z - a.z)};
}

struct TBox {
  double x0, y0, x1, y1;
  // Strictly outside on x or on y; the boundary counts as inside.
  bool IsOutside(const dk::DkPoint3& p) const { return p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1; }
};

TBox BoundingBox(std::initializer_list<dk::DkPoint3> points) {
  TBox box{points.begin()->x, points.begin()->y, points.begin()->x, points.begin()->y};
  for (const dk::DkPoint3& p : points) {
    box.x0 = std::min(box.x0, p.x);
    box.y0 = std::min(box.y0, p.y);
    box.x1 = std::max(box.x1, p.x);
    box.y1 = std::max(box.y1, p.y);
  }
  return box;
}

void BreakLine(const dk::DkObjectId& id, const dk::DkPoint3& p1, const dk::DkPoint3& p2, const dk::DkPoint3& p3,
               const dk::DkPoint3& p4, const TBox& box) {
  auto* line = OpenOrNull<dk::DkLine>(id, dk::DkOpenMode::kForRead);
  if (!line) return;
  const dk::DkPoint3 start = line->start, end = line->end;
  const auto r = SegmentCrossing(start, end, p1, p2);
  const auto a = SegmentCrossing(start, end, p3, p4);
  if (!r && !a) {
    line->close();
    return;
  }
  line->upgradeOpen();
  if (r && a) {
    // The line keeps its start, the copy its end: what lies between the edges goes.
    const bool rFirst = Distance(*r, start) < Distance(*a, start);
    auto copy = std::unique_ptr<dk::DkLine>(static_cast<dk::DkLine*>(line->cloneDetached().release()));
    line->end = rFirst ? *r : *a;
    line->close();
    copy->start = rFirst ? *a : *r;
    copy->end = end;
    AppendToModelSpace(std::move(copy), id.db);
    return;
  }
  const dk::DkPoint3 crossing = r ? *r : *a;
  if (box.IsOutside(end)) line->start = crossing;
  else line->end = crossing;
  line->close();
}

// Layer states the earth conductor changed, given back when the guard goes.
class TLayerStateGuard {
 public:
  TLayerStateGuard(dk::DkDatabase& db, const QString& name) : db_(db), name_(name) {
    auto* layer = OpenLayer();
    if (!layer) return;
    off_ = layer->isOff();
    frozen_ = layer->isFrozen();
    locked_ = layer->isLocked();
    layer->setIsOff(false);
    layer->setIsFrozen(false);
    layer->setIsLocked(false);
    layer->close();
    changed_ = true;
  }
  ~TLayerStateGuard() {
    if (!changed_) return;
    // Found again by name: the drawing may have changed while the user picked points.
    if (auto* layer = OpenLayer()) {
      layer->setIsOff(off_);
      layer->setIsFrozen(frozen_);
      layer->setIsLocked(locked_);
      layer->close();
    }
  }
  TLayerStateGuard(const TLayerStateGuard&) = delete;
  TLayerStateGuard& operator=(const TLayerStateGuard&) = delete;
  bool Found() const { return changed_; }

 private:
  dk::DkLayerTableRecord* OpenLayer() {
    return OpenOrNull<dk::DkLayerTableRecord>(GetLayerId(name_, &db_), dk::DkOpenMode::kForWrite);
  }
  dk::DkDatabase& db_;
  QString name_;
  bool changed_ = false, off_ = false, frozen_ = false, locked_ = false;
};


// The filter of the wire pick: lines and polylines.
struct TLineFilter {
  TLineFilter()
      : list(BuildResBuf(-4, u"<or", 5020, u"LINE", 5020, u"LWPOLYLINE", -4, u"or>", 0)) {}
  ~TLineFilter() { FreeResBufList(list); }
  TLineFilter(const TLineFilter&) = delete;
  TLineFilter& operator=(const TLineFilter&) = delete;
  TResBuf* list;
};

void AddFenceCrossings(const std::vector<dk::DkObjectId>& ids, const dk::DkPoint3& from, const dk::DkPoint3& to,
                       std::vector<dk::DkPoint3>& points) {
  for (const dk::DkObjectId& id : ids) {
    const dk::DkObject* object = id.db->peek(id.handle);
    if (const auto* line = dynamic_cast<const dk::DkLine*>(object)) {
      if (auto c = SegmentCrossing(line->start, line->end, from, to)) points.push_back(*c);
    } else if (const auto* polyline = dynamic_cast<const dk::DkPolyline*>(object)) {
      const auto& v = polyline->vertices;
      const size_t segments = v.size() < 2 ? 0 : polyline->closed ? v.size() : v.size() - 1;
      for (size_t i = 0; i < segments; ++i) {
        const dk::DkPolyVertex& p = v[i];
        const dk::DkPolyVertex& q = v[(i + 1) % v.size()];
        if (p.bulge != 0) continue;  // only the straight segments
        if (auto c = SegmentCrossing(p.point, q.point, from, to)) points.push_back(*c);
      }
    }
  }
}

}  // namespace

void BreakLinesAtBox(const std::vector<dk::DkObjectId>& ids, const dk::DkPoint3& p1, const dk::DkPoint3& p2,
                     const dk::DkPoint3& p3, const dk::DkPoint3& p4) {
  const TBox box = BoundingBox({p1, p2, p3, p4});
  for (const dk::DkObjectId& id : ids) BreakLine(id, p1, p2, p3, p4, box);
}

namespace {

// The edges p1-p2 and p3-p4 a symbol cuts the wires at.
using TCut = std::array<dk::DkPoint3, 4>;

// Cuts the model-space wires at each pair of edges in turn. The wires are gathered once,
// before the first cut, from those meeting the box around every edge: a wire that meets
// none of the edges is left as it is by every cut, so walking the whole space would find no
// more to cut.
void BreakLinesAtCuts(const std::vector<TCut>& cuts, dk::DkDatabase* db) {
  if (cuts.empty()) return;
  // The edges' own crossing test allows a tolerance; the box is widened well past it.
  constexpr double kReach = 1e-6;
  TBox hull = BoundingBox({cuts[0][0], cuts[0][1], cuts[0][2], cuts[0][3]});
  for (const TCut& cut : cuts) {
    const TBox box = BoundingBox({cut[0], cut[1], cut[2], cut[3]});
    hull = {std::min(hull.x0, box.x0), std::min(hull.y0, box.y0), std::max(hull.x1, box.x1), std::max(hull.y1, box.y1)};
  }
  std::vector<dk::DkObjectId> lines;
  CollectModelSpaceLinesInBox(lines, false, {hull.x0 - kReach, hull.y0 - kReach, 0}, {hull.x1 + kReach, hull.y1 + kReach, 0},
                              db);
  if (lines.empty()) return;
  for (const TCut& cut : cuts) BreakLinesAtBox(lines, cut[0], cut[1], cut[2], cut[3]);
}

}  // namespace

void BreakLinesAtEntity(const dk::DkObjectId& entity) {
  const auto* opened = OpenOrNull<dk::DkEntity>(entity, dk::DkOpenMode::kForRead);
  if (!opened) return;
  dk::DkPoint3 lo, hi;
  const bool hasExtents = GetEntityExtents(opened, lo, hi);
  const_cast<dk::DkEntity*>(opened)->close();
  if (!hasExtents) return;
  BreakLinesAtCuts({{{{lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {lo.x, lo.y, 0}, {hi.x, lo.y, 0}}},
                    {{{lo.x, hi.y, 0}, {lo.x, lo.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}}}},
                   entity.db);
}

void BreakLinesAtEntityAndPoint(const dk::DkObjectId& reference, const dk::DkPoint3& point, double scale) {
  const TQnSymbolRecord& symbol = SymbolRecord();
  if (symbol.TAG_AUT == 1) {
    BreakLinesAtEntity(reference);
    return;
  }
  if (symbol.TAGLI == 0 || symbol.LUNGHEZZA == 0) return;
  const double L = scale * symbol.LUNGHEZZA, P = scale * symbol.PASSO, h = L / 2, m = kBoxMargin;
  const double span = (symbol.TAGLI - 1) * P;
  const double x = point.x, y = point.y;
  const bool symmetric = symbol.SIMMETRICO.trimmed().toInt() != 0;
  const int direction = symbol.DIREZIONE.trimmed().toInt();
  std::vector<TCut> cuts;
  if (direction == 0 || direction == 2) {
    if (symmetric)
      cuts.push_back({{{x - h - m, y + h + m, 0}, {x + h + m, y + h + m, 0}, {x - h - m, y - h - m, 0}, {x + h + m, y - h - m, 0}}});
    else
      cuts.push_back({{{x - m, y, 0}, {x + span + m, y, 0}, {x - m, y - L, 0}, {x + span + m, y - L, 0}}});
  }
  if (direction == 1 || direction == 2) {
    if (symmetric)
      cuts.push_back({{{x - h - m, y + h + m, 0}, {x - h - m, y - h - m, 0}, {x + h + m, y + h + m, 0}, {x + h + m, y - h - m, 0}}});
    else
      cuts.push_back({{{x, y + m, 0}, {x, y - span - m, 0}, {x + L, y + m, 0}, {x + L, y - span - m, 0}}});
  }
  BreakLinesAtCuts(cuts, reference.db);
}

bool InsertSymbolBlock(const dk::DkPoint3& point, dk::DkObjectId& reference) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return false;
  QString sheet, layer;
  if (GetCurrentSheetNumber(sheet, db)) layer = MakeSheetLayerName(sheet, slkDrawing);
  const TQnSymbolRecord& symbol = SymbolRecord();
  // The record keeps the library's own folder form ("LIB\"); the library lives on this system.
  QString file = QStringLiteral("%1%2%3").arg(SuitePaths().LibraryDir, symbol.PERCORSO, symbol.FUNZIONE);
  file.replace(QLatin1Char('\\'), QLatin1Char('/'));
  dk::DkObjectId block;
  if (!GetLibraryBlock(file, block, db)) return false;
  const double scale = GetSymbolScale(db) * symbol.SCALA;
  if (!InsertBlockReference(block, point, reference, db, symbol.ROTAZIONE * dk::kPi / 180, scale, layer)) return false;
  BreakLinesAtEntityAndPoint(reference, point, scale);
  if (symbol.ESP_SIM != 0) reference = {};
  return true;
}

dk::DkObjectId DrawEarthConductor(dk::DkObjectId& polyline, dk::DkPoint3& first, dk::DkPoint3& last, int colour,
                                  bool useElevation, double elevation, double width, const QString& layer) {
  polyline = {};
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return {};
  InputState().keywordList.clear();
  dk::DkPoint3 current;
  if (GetPointInput(nullptr, LoadResString(1155), &current, false) != irReceived) return {};
  polyline = AppendToModelSpace(std::make_unique<dk::DkPolyline>(), db);
  if (polyline.isNull()) return {};
  std::optional<TLayerStateGuard> layerStates;
  if (!layer.isEmpty()) layerStates.emplace(*db, layer);

  auto* made = db->open<dk::DkPolyline>(polyline, dk::DkOpenMode::kForWrite);
  if (layerStates && layerStates->Found()) made->setLayer(layer);
  made->elevation = elevation;
  if (width > 0) made->constantWidth = width;
  made->setColorIndex(colour);
  made->close();

  const dk::DkPoint3 start = current;
  for (;;) {
    last = current;
    made = db->open<dk::DkPolyline>(polyline, dk::DkOpenMode::kForWrite);
    if (made->vertices.empty()) {
      first = current;
      if (useElevation) made->elevation = current.z;
    }
    made->vertices.push_back({{current.x, current.y, 0}});
    const size_t count = made->vertices.size();
    made->close();
    if (CDwg* view = CurrentDwg()) view->Redraw();
    dk::DkPoint3 next;
    const int result = GetPointInput(&current, LoadResString(511), &next, false);
    if (result == irReceived && next == start) {
      if (count >= 3) {
        made = db->open<dk::DkPolyline>(polyline, dk::DkOpenMode::kForWrite);
        made->closed = true;
        made->close();
      }
      break;
    }
    if (result != irReceived) break;
    current = next;
  }
  return polyline;
}

int SelectLinesFromPoint(std::vector<dk::DkObjectId>& ids, std::vector<dk::DkPoint3>& points, dk::DkPoint3& first,
                         dk::DkPoint3& second) {
  const TLineFilter filter;
  for (;;) {
    first = second = {};
    points.clear();
    int result = GetPointInput(nullptr, LoadResString(353), &first, false);
    if (result != irReceived) return result;
    const double c1[3] = {first.x - 1, first.y - 1, first.z}, c2[3] = {first.x + 1, first.y + 1, first.z};
    std::vector<dk::DkObjectId> picked;
    SelectEntities(QStringLiteral("_c"), c1, c2, filter.list, picked);
    if (!picked.empty()) {
      ids.push_back(picked.front());
      points.push_back(first);
      return irReceived;
    }
    CmdPrintf(L"\n");
    const QString keywords = InputState().keywordList;
    InputState().keywordList = QStringLiteral("Singolo");
    result = GetPointInput(&first, LoadResString(1170), &second, false);
    InputState().keywordList = keywords;
    if (result == irKeyword) {
      ids.push_back({});
      points.push_back(first);
      return irReceived;
    }
    if (result != irReceived) return result;
    const double from[3] = {first.x, first.y, first.z}, to[3] = {second.x, second.y, second.z};
    TResBuf* fence = BuildResBuf(5002, from, 5002, to, 0);
    std::vector<dk::DkObjectId> crossed;
    SelectEntities(QStringLiteral("_f"), fence, nullptr, filter.list, crossed);
    FreeResBufList(fence);
    ids.insert(ids.end(), crossed.begin(), crossed.end());
    AddFenceCrossings(crossed, first, second, points);
    if (!points.empty()) return irReceived;
  }
}

}  // namespace engine
