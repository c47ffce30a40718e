// The drawing of earth-network elements: conductors picked point by point with vertical
// joins to the network objects they start or end on, shaped elements placed by dragging
// (corner, spokes, ring, rectangle and mesh with electrodes), symbols, and the marking of
// what the user selects.
#include "engine/singleline/ground_net.h"

#include "engine/editor/entity_trackers.h"
#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/block_insertion.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/res_buf.h"
#include "engine/objects/symbol_wires.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/editor/dk_ed_errors.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

// Turns the description of an earth-network element into drawing objects and marks them with the
// element's id. The conductor and shape path first completes the load from the project table, then
// marks lines the user selects, drags a shape built around the origin, or has a conductor picked.
// The symbol path inserts library blocks or marks selected ones. Both paths collect object ids in
// one vector and end by writing the network data on them, and their result says whether at least
// one object took the mark. Sizes and elevations come in metres and are converted before use.
const QString kRecordName = QStringLiteral("GROUNDNET");

// A result-buffer filter freed with the scope.
struct TFilter {
  // Takes ownership of the list. Copying is deleted because two holders would free the same list
  // twice.
  explicit TFilter(TResBuf* l) : list(l) {}
  ~TFilter() { FreeResBufList(list); }
  TFilter(const TFilter&) = delete;
  TFilter& operator=(const TFilter&) = delete;
  TResBuf* list;
};

// The user's selection under the filter; empty when it did not end with a selection.
std::vector<dk::DkObjectId> SelectFiltered(TResBuf* filter) {
  std::vector<dk::DkObjectId> ids;
  try {
    // Any end other than rcDone drops what was gathered so far, so callers need to test only for
    // an empty vector.
    if (SelectEntities(QString(), nullptr, nullptr, filter, ids) != rcDone) ids.clear();
  } catch (const dk::DkEdException&) {
    ids.clear();
  } catch (const dk::DkError&) {
    ids.clear();
  }
  return ids;
}

// The vertices give the plan shape; DrawEarthShape sets the height later through the elevation. A
// closed polyline draws its last side itself, so the first point is not repeated.
std::unique_ptr<dk::DkPolyline> Polyline(std::initializer_list<dk::DkPoint3> points, bool closed = false) {
  auto p = std::make_unique<dk::DkPolyline>();
  for (const dk::DkPoint3& point : points) p->vertices.push_back({point});
  p->closed = closed;
  return p;
}

// RefreshBlockTexts writes the same three tags from the same fields, so a change of tags has to be
// made in both places.
void SetSymbolTexts(const dk::DkObjectId& reference, const TGNDrawing& e) {
  SetBlockAttributes(reference, {{QStringLiteral("SIGLAC"), e.Name}, {QStringLiteral("CODICE2C"), e.Code},
                                 {QStringLiteral("NOTEC"), e.Desc}});
}

// The symbol scale times the library scale of the symbol, when the library has it.
double SymbolScaleOf(const QString& symbol, bool* found = nullptr) {
  double scale = GetSymbolScale();
  // The lookup returns 0 on success and leaves its result in the shared SymbolRecord(), which is
  // therefore read straight afterwards. A symbol scale of 2 with SCALA 1.5 gives 3; a SCALA of 0
  // leaves 2.
  const bool inLibrary = ReadLibrarySymbol(symbol) == 0;
  if (inLibrary && SymbolRecord().SCALA > 0) scale *= SymbolRecord().SCALA;
  if (found) *found = inLibrary;
  return scale;
}

// Electrodes of a mesh at the vertices of the placed polylines, in order, up to the count.
void AddElectrodes(const TGNDrawing& e, const std::vector<dk::DkObjectId>& placed, std::vector<dk::DkObjectId>& ids) {
  bool found = false;
  const double scale = SymbolScaleOf(e.Symbol, &found);
  if (!found) return;
  double done = 0;
  for (const dk::DkObjectId& id : placed) {
    std::vector<dk::DkPoint3> vertices;
    // The vertices are copied out and the polyline closed before any block goes in, so it is not
    // held open during the insertions. Their height is the polyline's elevation.
    if (auto* p = OpenOrNull<dk::DkPolyline>(id, dk::DkOpenMode::kForRead)) {
      for (const dk::DkPolyVertex& v : p->vertices) vertices.push_back({v.point.x, v.point.y, p->elevation});
      p->close();
    } else {
      return;
    }
    for (const dk::DkPoint3& vertex : vertices) {
      // The count rises before the insertion, so a vertex whose block fails still uses up one
      // electrode. With a count of 6, an outline uses four and the two ends of the next line use
      // the rest.
      if (done >= e.ElectrodeCount) return;
      ++done;
      dk::DkObjectId block, reference;
      if (!GetLibraryBlock(e.Symbol, block) ||
          !InsertBlockReference(block, vertex, reference, nullptr, 0, scale, e.LayerName))
        continue;
      SetSymbolTexts(reference, e);
      ids.push_back(reference);
    }
  }
}

// The vertical join from the conductor's vertex down or up to the height picked there.
void AddVerticalJoin(const TGNDrawing& e, const dk::DkPoint3& vertex, double height, std::vector<dk::DkObjectId>& ids) {
  // A join needs a height difference and a network object near the picked height. The exact
  // comparison comes first and spares a selection in the drawing when the conductor already lies
  // at that height.
  if (vertex.z == height || !FindGroundNetObjectAt({vertex.x, vertex.y, height})) return;
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  // Without a layer of the element's own the join goes on the drawing's current layer.
  const dk::DkObjectId id = CreateLineOnLayer(vertex, {vertex.x, vertex.y, height}, e.ColorIndex, e.LayerName, {}, db);
  if (!id.isNull()) ids.push_back(id);
}

// Every id marked as the element; true when one was.
bool MarkAll(const std::vector<dk::DkObjectId>& ids, const TGNDrawing& e, const TGroundNetLoad* load, bool blocksAsMarked) {
  bool marked = false;
  for (const dk::DkObjectId& id : ids) {
    int32_t type = e.Type;
    if (blocksAsMarked) {
      // The open serves only to learn whether the object is a block. It is closed at once, before
      // the network data is written to the same object.
      if (auto* r = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForRead)) {
        r->close();
        type = gnMarkedBlock;
      }
    }
    // The |= form calls the writer for each id even after one has succeeded; a short-circuiting ||
    // would leave the later objects unmarked.
    marked |= WriteGroundNetData(id, e.ID, type, load);
  }
  return marked;
}

}  // namespace

std::vector<std::unique_ptr<dk::DkEntity>> DrawSpokes(const TGNDrawing& e, int count) {
  std::vector<std::unique_ptr<dk::DkEntity>> out;
  const double length = MetresToDrawingUnits(e.Length);
  // No length, or a negative one from a bad request, gives no spokes.
  if (!(length > 0) || count <= 0) return out;
  const double step = 2 * dk::kPi / count;
  // Counts divisible by three start straight up: 3 gives 90, 210 and 330 degrees. Others start
  // half a step off the x axis: 4 gives 45, 135, 225 and 315, and 8 starts at 22.5.
  const double first = count % 3 == 0 ? dk::kPi / 2 : step / 2;
  for (int k = 0; k < count; ++k) {
    const double a = first + k * step;
    out.push_back(Polyline({{0, 0, 0}, {length * std::cos(a), length * std::sin(a), 0}}));
  }
  return out;
}

std::vector<std::unique_ptr<dk::DkEntity>> DrawRectangleMesh(const TGNDrawing& e) {
  std::vector<std::unique_ptr<dk::DkEntity>> out;
  const double w = MetresToDrawingUnits(e.Width), h = MetresToDrawingUnits(e.Height);
  // A rectangle needs both sizes; a bad request's negative one gives no shape.
  if (!(w > 0) || !(h > 0)) return out;
  // The outline is centred on the origin, as the other shapes are built around it, and is closed
  // by the flag. It comes first in the result, so its corners come before the inner lines.
  out.push_back(Polyline({{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}}, true));
  if (e.DisplayKind == 14) return out;
  // LinesX counts the two sides of the outline, so LinesX - 2 lines remain inside. For w = 10 and
  // LinesX = 5 they stand at -2.5, 0 and 2.5. With 2 or fewer the loop does not run, so the
  // division by LinesX - 1 never meets zero.
  for (int i = 1; i <= e.LinesX - 2; ++i) {
    const double x = w / (e.LinesX - 1) * i - w / 2;
    out.push_back(Polyline({{x, -h / 2, 0}, {x, h / 2, 0}}));
  }
  for (int j = 1; j <= e.LinesY - 2; ++j) {
    const double y = h / (e.LinesY - 1) * j - h / 2;
    out.push_back(Polyline({{-w / 2, y, 0}, {w / 2, y, 0}}));
  }
  return out;
}

bool FindGroundNetObjectAt(const dk::DkPoint3& p) {
  // The search box reaches one symbol scale to either side of the point, so the tolerance grows
  // with the drawing's symbols. A scale of 0 would shrink the box to a point, hence the 1.
  double a = GetSymbolScale();
  if (a == 0) a = 1;
  const double c1[3] = {p.x - a, p.y - a, p.z - a}, c2[3] = {p.x + a, p.y + a, p.z + a};
  std::vector<dk::DkObjectId> ids;
  try {
    // A crossing selection also takes objects that merely touch the box, so a long conductor
    // passing through is found.
    SelectEntities(QStringLiteral("_C"), c1, c2, nullptr, ids);
  } catch (const dk::DkEdException&) {
    return false;
  }
  for (const dk::DkObjectId& id : ids) {
    auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForRead);
    if (!entity) continue;
    const dk::DkObjectId dictionary = entity->extensionDictionary();
    entity->close();
    if (dictionary.isNull()) continue;
    if (auto* d = OpenOrNull<dk::DkDictionary>(dictionary, dk::DkOpenMode::kForRead)) {
      // The presence of the record is enough to make the object part of the network; its contents
      // are not read here.
      const bool has = !d->getAt(kRecordName).isNull();
      d->close();
      if (has) return true;
    }
  }
  return false;
}

// Builds the shape at the origin and lets the user drag it into place. False means nothing was
// placed, and DrawEarthElement then goes on to draw a conductor.
bool DrawEarthShape(const TGNDrawing& e, std::vector<dk::DkObjectId>& ids, int colour, double elevation, double width,
                    const QString& layer) {
  if (e.EntityCount >= 1) return false;
  std::vector<std::unique_ptr<dk::DkEntity>> entities;
  switch (e.DisplayKind) {
    case 5: {
      const double l = MetresToDrawingUnits(e.Length);
      if (l <= 0) return false;
      // A corner with two equal legs, along +y and +x, that meet at the origin.
      entities.push_back(Polyline({{0, l, 0}, {0, 0, 0}, {l, 0, 0}}));
      break;
    }
    case 6: case 7: case 8: case 9:
      // Kinds 6, 7, 8 and 9 index the array at 0 to 3 and give 3, 4, 6 and 8 spokes.
      entities = DrawSpokes(e, std::array<int, 4>{3, 4, 6, 8}[size_t(e.DisplayKind - 6)]);
      break;
    case 10: {
      const double r = MetresToDrawingUnits(e.Radius);
      if (r <= 0) return false;
      auto circle = std::make_unique<dk::DkCircle>();
      // The circle takes its height through the centre, because the loop below sets an elevation
      // on polylines only.
      circle->center = {0, 0, elevation};
      circle->radius = r;
      entities.push_back(std::move(circle));
      break;
    }
    case 14: case 15: case 16:
      entities = DrawRectangleMesh(e);
      break;
    default:
      return false;
  }
  if (entities.empty()) return false;
  for (auto& entity : entities) {
    entity->setColorIndex(colour);
    if (auto* p = dynamic_cast<dk::DkPolyline*>(entity.get())) {
      p->elevation = elevation;
      p->constantWidth = width > 0 ? width : 0;
    }
  }
  TDragSet set;
  set.entities = std::move(entities);
  // Matches the way the shapes are built: their coordinates are offsets from 0,0.
  set.originRelative = true;
  std::vector<dk::DkObjectId> placed;
  if (!DragEntities(set, placed, true, false, false)) return false;
  if (!layer.isEmpty())
    for (const dk::DkObjectId& id : placed)
      if (auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite)) {
        entity->setLayer(layer);
        entity->close();
      }
  ids.insert(ids.end(), placed.begin(), placed.end());
  // The electrodes follow the vertices of this shape's own objects, which is why the placed ids
  // are passed and not the collected list. The new blocks join ids and are marked with the rest.
  if (e.DisplayKind == 16 && !e.Symbol.isEmpty()) AddElectrodes(e, placed, ids);
  return true;
}

bool DrawEarthElement(const TGNDrawing& e, TGroundNetLoad& load, bool draw) {
  void* table = nullptr;
  // Reading the record refills the load, so the code used as the key is kept aside and put back
  // afterwards.
  const QString code = load.RAG_UTE;
  if (!OpenProjectUpeTable(table, load.UpeFile, true)) return false;
  if (!SeekTableKey(table, code)) {
    CloseProjectTable(table);
    return false;
  }
  ReadEarthNetLoadRecord(table, load);
  load.RAG_UTE = code;
  CloseProjectTable(table);

  std::vector<dk::DkObjectId> ids;
  if (!draw) {
    // The filter accepts a line or either polyline type; the final 0 ends the argument list.
    TFilter filter(BuildResBuf(-4, u"<or", 5020, u"LINE", 5020, u"POLYLINE", 5020, u"LWPOLYLINE", -4, u"or>", 0));
    ids = SelectFiltered(filter.list);
    if (ids.empty()) return false;
    return MarkAll(ids, e, &load, true);
  }
  const int colour = e.ColorIndex;
  const double elevation = MetresToDrawingUnits(e.Elevation);
  bool asConductor = true;
  if (e.Type == gnShape && DrawEarthShape(e, ids, colour, elevation, e.LineWidth, e.LayerName)) {
    // The drag can succeed and still yield no object; then there is nothing to mark.
    if (ids.empty()) return false;
    asConductor = false;
  }
  if (asConductor) {
    dk::DkObjectId polyline;
    dk::DkPoint3 first, last;
    // The conductor closes when the user comes back to its first point; the flag this call
    // takes is the one that would lift the polyline to the first point picked, so it stays off
    // for a closed conductor too and the element keeps its own elevation.
    const dk::DkObjectId id = DrawEarthConductor(polyline, first, last, colour, false, elevation,
                                                 e.LineWidth > 0 ? e.LineWidth : 0, e.LayerName);
    if (id.isNull()) return false;
    ids.push_back(id);
    if (!e.DrawAtZero) {
      std::vector<dk::DkPoint3> vertices;
      bool closed = false;
      if (auto* p = OpenOrNull<dk::DkPolyline>(id, dk::DkOpenMode::kForRead)) {
        // The vertices carry the elevation the conductor was drawn at, while first.z and last.z
        // are the picked heights. A conductor at -50 that starts from an object picked at 0 gets a
        // join from -50 to 0.
        for (const dk::DkPolyVertex& v : p->vertices) vertices.push_back({v.point.x, v.point.y, p->elevation});
        closed = p->closed;
        p->close();
      }
      if (!vertices.empty()) {
        AddVerticalJoin(e, vertices.front(), first.z, ids);
        // A closed conductor has no separate end, and with a single vertex the end would repeat
        // the join just made at the start.
        if (!closed && vertices.size() > 1) AddVerticalJoin(e, vertices.back(), last.z, ids);
      }
    }
  }
  return MarkAll(ids, e, &load, true);
}

bool PlaceEarthSymbols(const TGNDrawing& e, bool markExisting) {
  std::vector<dk::DkObjectId> ids;
  if (markExisting) {
    TFilter filter(BuildResBuf(5020, u"INSERT", 0));
    ids = SelectFiltered(filter.list);
    if (ids.empty()) return false;
  } else {
    // For gnSymbols the loop goes on until a placement fails or is ended by the user; other types
    // place one. Leaving by break keeps the earlier symbols, which are still marked below.
    do {
      const double scale = SymbolScaleOf(e.Symbol);
      dk::DkObjectId block, reference;
      if (!GetLibraryBlock(e.Symbol, block)) break;
      dk::DkPoint3 point;
      bool placed = false;
      try {
        placed = InsertBlockInteractive(block, reference, 26, scale, scale, scale, scale, 0, &point, e.LayerName);
      } catch (const dk::DkEdException&) {
        placed = false;
      }
      if (!placed || reference.isNull()) break;
      ids.push_back(reference);
      double lift = 0;
      std::vector<dk::DkHandle> attributes;
      if (auto* r = OpenOrNull<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite)) {
        if (!e.LayerName.isEmpty()) r->setLayer(e.LayerName);
        if (!e.DrawAtZero) {
          // The lift is the difference from where the block landed, so block and attributes move
          // by the same amount. An elevation of 3 and a block at height 1 give a lift of 2.
          lift = MetresToDrawingUnits(e.Elevation) - r->position.z;
          r->position.z += lift;
          // The handles are taken while the block is open and used once it is closed, when the
          // attributes are opened one at a time.
          attributes = r->attributes();
        }
        r->close();
      }
      // The block's texts go up or down with it.
      for (dk::DkHandle h : attributes)
        if (auto* a = OpenOrNull<dk::DkAttribute>(dk::DkObjectId{reference.db, h}, dk::DkOpenMode::kForWrite)) {
          a->position.z += lift;
          a->alignPoint.z += lift;
          a->close();
        }
      SetSymbolTexts(reference, e);
    } while (e.Type == gnSymbols);
  }
  bool marked = false;
  // Symbols are written with the element's own type and without load data, unlike the conductors
  // marked through MarkAll.
  for (const dk::DkObjectId& id : ids) marked |= WriteGroundNetData(id, e.ID, e.Type, nullptr);
  return marked;
}

}  // namespace engine
