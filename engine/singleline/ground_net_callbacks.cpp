// The editor callbacks through which the supply/load library reads the earth network: 93
// hands out the model space's network objects one per call, 95 lets the user pick one.
#include "engine/singleline/ground_net.h"

#include "common/trees/text_list.h"
#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/util/file_paths.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/sort_string_array.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/editor/dk_ed_errors.h"

#include <memory>

namespace engine {
namespace {

// The walk in progress, from its first call to the one that finds it done. Walks do not
// overlap: a new one with index 0 ends an unfinished one.
std::unique_ptr<TGroundNetArray>& WalkArray() {
  // Lives across callback calls, since each call hands out a single entry. Null means that no walk
  // is in progress.
  static std::unique_ptr<TGroundNetArray> array;
  return array;
}

// Upper-case hexadecimal without prefix: handle 255 gives "FF".
QString HandleText(const dk::DkObjectId& id) { return QString::number(qulonglong(id.handle), 16).toUpper(); }

// Sets the value of the list's first node of that name (letter case ignored), if any.
void SetListValue(TAttr* head, const char* name, const QString& value) {
  // Nodes are never added: the caller's list decides which values it receives, and a name it lacks
  // is dropped silently.
  for (TAttr* node = head; node; node = node->Next)
    if (qn::AttrTag(*node).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      qn::AttrSetValue(*node, value);
      return;
    }
}

// Reads up to the first zero, so it relies on the terminator that SetGroundNetText writes and on
// the zeroed blank record.
QString Field(const char16_t* text) { return QString::fromUtf16(text); }
// Written with six decimals: 1.5 becomes "1.500000".
QString Number(double value) { return QString::asprintf("%f", value); }

void HandOut(TAttr* head, const TGroundNetObj& o) {
  SetListValue(head, "IdeRif", Field(o.IdeRif));
  SetListValue(head, "ID", Field(o.ID));
  SetListValue(head, "CloneID", Field(o.CloneID));
  SetListValue(head, "Type", QString::number(o.Type));
  SetListValue(head, "RagUte", Field(o.RagUte));
  SetListValue(head, "BlkName", Field(o.BlkName));
  SetListValue(head, "RefMark", Field(o.RefMark));
  SetListValue(head, "Code", Field(o.Code));
  SetListValue(head, "LinkLen", Field(o.LinkLen));
  SetListValue(head, "X0", Number(o.X0));
  SetListValue(head, "Y0", Number(o.Y0));
  SetListValue(head, "Z0", Number(o.Z0));
  SetListValue(head, "H0", QString::number(o.H0 ? 1 : 0));
  SetListValue(head, "X1", Number(o.X1));
  SetListValue(head, "Y1", Number(o.Y1));
  SetListValue(head, "Z1", Number(o.Z1));
  SetListValue(head, "H1", QString::number(o.H1 ? 1 : 0));
  SetListValue(head, "R0", Number(o.R0));
  SetListValue(head, "Circle", QString::number(o.Circle ? 1 : 0));
}

void SetStart(TGroundNetObj& o, const dk::DkPoint3& p) { o.X0 = p.x, o.Y0 = p.y, o.Z0 = p.z; }
void SetEnd(TGroundNetObj& o, const dk::DkPoint3& p) { o.X1 = p.x, o.Y1 = p.y, o.Z1 = p.z; }

// The entries of one entity, by its class.
void AddEntries(const dk::DkEntity& entity, const TGroundNetObj& base, std::vector<TGroundNetObj>& out) {
  // Each entry is a copy of base, which carries the identity and texts, with the geometry added.
  // One entity can give several entries with the same IdeRif, and a class not handled here gives
  // none.
  if (auto* line = dynamic_cast<const dk::DkLine*>(&entity)) {
    TGroundNetObj o = base;
    SetStart(o, line->start);
    SetEnd(o, line->end);
    o.H0 = o.H1 = 1;
    out.push_back(o);
  } else if (auto* p = dynamic_cast<const dk::DkPolyline*>(&entity)) {
    const size_t n = p->vertices.size(), first = out.size();
    // Four vertices give 3 segments when open and 4 when closed, the last running from vertex 3
    // back to vertex 0 through the modulo. The test for fewer than two also keeps n - 1 from
    // wrapping round at n = 0, as the count is unsigned.
    const size_t segments = n < 2 ? 0 : (p->closed ? n : n - 1);
    for (size_t i = 0; i < segments; ++i) {
      // Arc segments are left out; only straight ones become entries.
      if (p->vertices[i].bulge != 0) continue;
      TGroundNetObj o = base;
      const dk::DkPoint3 a = p->vertices[i].point, b = p->vertices[(i + 1) % n].point;
      // The height comes from the polyline's elevation, not from the z of its vertices.
      SetStart(o, {a.x, a.y, p->elevation});
      SetEnd(o, {b.x, b.y, p->elevation});
      out.push_back(o);
    }
    // H0 and H1 mark the first and last entries this polyline added; a single entry gets both. A
    // closed one has no free ends, so its flags stay 0. The size check matters because out also
    // holds earlier entities' entries and this polyline may have added none.
    if (!p->closed && out.size() > first) {
      out[first].H0 = 1;
      out.back().H1 = 1;
    }
  } else if (auto* circle = dynamic_cast<const dk::DkCircle*>(&entity)) {
    TGroundNetObj o = base;
    // A circle uses only the start point, for its centre, and R0; the end point stays at the
    // origin.
    SetStart(o, circle->center);
    o.R0 = circle->radius;
    o.Circle = 1;
    out.push_back(o);
  } else if (auto* reference = dynamic_cast<const dk::DkBlockReference*>(&entity)) {
    TGroundNetObj o = base;
    dk::DkPoint3 low, high;
    // A block is described by the corners of its extents; when these can't be had, both points
    // stay at the origin.
    if (GetEntityExtents(reference, low, high)) {
      SetStart(o, low);
      SetEnd(o, high);
    }
    const dk::DkObjectId id{entity.database(), entity.handle()};
    SetGroundNetText(o.RefMark, GetAttributeText(id, QStringLiteral("SIGLAC")).left(255));
    SetGroundNetText(o.Code, GetAttributeText(id, QStringLiteral("CODICE2C")).left(255));
    SetGroundNetText(o.LinkLen, GetAttributeText(id, QStringLiteral("LUN_CAV")).left(255));
    out.push_back(o);
  }
}

std::unique_ptr<TGroundNetArray> BuildWalk() {
  auto array = std::make_unique<TGroundNetArray>();
  dk::DkDatabase* db = CurrentDatabase();
  // Without a drawing the walk is empty, and the first call already reports the end.
  if (!db) return array;
  // Holds the IDs of the type 0 objects met so far in this walk.
  CSortStringArray seen(false);
  for (const dk::DkObjectId& id : ModelSpaceEntityIds(*db)) {
    TGroundNetObj o = BlankGroundNetObj();
    const QString handle = HandleText(id);
    if (handle.isEmpty()) continue;
    SetGroundNetText(o.IdeRif, handle);
    QString name;
    if (auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForRead)) {
      name = GetBlockName(*reference, true);
      reference->close();
    }
    SetGroundNetText(o.BlkName, name);
    // Link blocks are known by their name alone. They need no record, so their ID and RagUte are
    // handed out empty.
    if (name.startsWith(QLatin1String("GN_LINK_"))) {
      o.Type = gnLinkBlock;
    } else {
      QString elementId;
      int32_t type = 0;
      TGroundNetLoad scratch;
      if (!ReadGroundNetData(id, elementId, type, &scratch)) continue;
      o.Type = type;
      SetGroundNetText(o.RagUte, scratch.RAG_UTE);
      // Only type 0 must have unique IDs; objects of other types may share one. If two conductors
      // carry "A", the first met keeps it and the second gets a new ID, with "A" as its CloneID.
      // The new ID is stored in the drawing, so the walk can change it, and the next walk finds
      // two different IDs and reports no clone.
      if (type == 0) {
        int at = 0;
        if (seen.Search(elementId, 0, seen.GetSize() - 1, at)) {
          // A copy of another conductor: it takes an identifier of its own.
          SetGroundNetText(o.CloneID, elementId);
          elementId = NewUuidString();
          // Passing scratch keeps the RAG_UTE just read in the rewritten record.
          WriteGroundNetData(id, elementId, 0, &scratch);
        } else {
          seen.Add(elementId, nullptr);
        }
      }
      SetGroundNetText(o.ID, elementId);
      // Releases what the defaults applied by ReadGroundNetData may hold; each object has its own
      // scratch.
      ReleaseGroundNetLoad(scratch);
    }
    if (auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForRead)) {
      AddEntries(*entity, o, array->entries);
      entity->close();
    }
  }
  return array;
}

}  // namespace

intptr_t EnumerateGroundNetCallback(int32_t, void* value, int32_t index) {
  // value points to the caller's pointer to the list head; the nodes are filled in place.
  TAttr* head = value ? *static_cast<TAttr**>(value) : nullptr;
  if (!head) return 0;
  std::unique_ptr<TGroundNetArray>& array = WalkArray();
  // Only index 0 has a meaning; any other value just continues the walk. With three entries the
  // calls return 1, 1, 1 and then 0. The entries are gathered on the first call, so later changes
  // to the drawing appear only in a new walk.
  if (index == 0) array.reset();
  if (!array) array = BuildWalk();
  if (array->cursor < array->entries.size()) {
    HandOut(head, array->entries[array->cursor++]);
    return 1;
  }
  // Dropping the finished walk makes the next call, whatever its index, gather the objects afresh.
  array.reset();
  return 0;
}

intptr_t PickGroundNetObjectCallback(int32_t, void* value, int32_t) {
  TAttr* head = value ? *static_cast<TAttr**>(value) : nullptr;
  if (!head) return 0;
  dk::DkObjectId picked;
  int result = 0;
  try {
    // A cancelled or failed pick returns 0 and leaves the caller's list as it was.
    result = SelectEntityAtPoint(LoadResString(1166), &picked, nullptr);
  } catch (const dk::DkEdException&) {
    return 0;
  }
  if (result != rcDone) return 0;
  QString elementId;
  int32_t type = 0;
  // No load is passed, as only the ID and type are needed, so there is nothing to release. An
  // object without the record is refused with a message, and the user is not asked again.
  if (!ReadGroundNetData(picked, elementId, type, nullptr)) {
    CmdPrintf(L"%ls", LoadResString(1167).toStdWString().c_str());
    return 0;
  }
  SetListValue(head, "IdeRif", HandleText(picked));
  SetListValue(head, "ID", elementId);
  SetListValue(head, "Type", QString::number(type));
  return 1;
}

}  // namespace engine
