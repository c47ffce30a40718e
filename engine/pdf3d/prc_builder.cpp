#include "engine/pdf3d/prc_builder.h"

#include "platform/drawkit/dk_error.h"

#include <algorithm>

namespace engine {
namespace {

// The points of a closed chain as a fan of triangles from its first point; the chain's
// closing repeat of the first point is left out.
void AddFan(const std::vector<dk::DkPoint3>& loop, std::vector<std::array<dk::DkPoint3, 3>>& triangles) {
  size_t count = loop.size();
  if (count > 1 && loop.front() == loop.back()) --count;
  for (size_t i = 1; i + 1 < count; ++i) triangles.push_back({loop[0], loop[i], loop[i + 1]});
}

// The corners of a face the kit keeps as it came (SOLID, TRACE, 3DFACE: groups 10..13,
// 20..23, 30..33), as triangles. A SOLID's corners run 1, 2, 4, 3 round it; a 3DFACE whose
// last corner repeats the third is a triangle.
bool FaceTriangles(const dk::DkRawEntity& face, std::vector<std::array<dk::DkPoint3, 3>>& triangles) {
  const QString kind = face.dxfName().toUpper();
  const bool solid = kind == QLatin1String("SOLID") || kind == QLatin1String("TRACE");
  if (!solid && kind != QLatin1String("3DFACE")) return false;
  std::array<dk::DkPoint3, 4> p{};
  for (const auto& [code, value] : face.groups) {
    const int corner = code % 10, axis = code / 10;
    if (corner > 3 || axis < 1 || axis > 3) continue;
    double& v = axis == 1 ? p[size_t(corner)].x : axis == 2 ? p[size_t(corner)].y : p[size_t(corner)].z;
    v = value.trimmed().toDouble();
  }
  if (solid) {
    triangles.push_back({p[0], p[1], p[2]});
    if (!(p[3] == p[2])) triangles.push_back({p[1], p[3], p[2]});
  } else {
    triangles.push_back({p[0], p[1], p[2]});
    if (!(p[3] == p[2])) triangles.push_back({p[0], p[2], p[3]});
  }
  return true;
}

// The wires or faces of the entity kinds the model carries; false for any other kind.
// Beyond it nested block references are taken for a cycle, not a drawing that deep.
constexpr int kMaxBlockDepth = 16;

bool EntityGeometry(const dk::DkEntity& entity, const dk::DkTextMetrics& metrics, TPrcPartDefinition& part, int depth = 0) {
  if (dynamic_cast<const dk::DkBlockReference*>(&entity)) {
    // A block reference (a panel template) is drawn by the entities of its block, placed.
    if (depth >= kMaxBlockDepth) return false;
    std::vector<std::unique_ptr<dk::DkEntity>> pieces;
    try {
      pieces = entity.explode();
    } catch (const dk::DkError&) {
      return false;
    }
    bool any = false;
    for (const auto& piece : pieces)
      if (piece && EntityGeometry(*piece, metrics, part, depth + 1)) any = true;
    return any;
  }
  if (dynamic_cast<const dk::DkLine*>(&entity) || dynamic_cast<const dk::DkArc*>(&entity) ||
      dynamic_cast<const dk::DkCircle*>(&entity) || dynamic_cast<const dk::DkPolyline*>(&entity) ||
      dynamic_cast<const dk::DkEllipse*>(&entity) || dynamic_cast<const dk::DkSpline*>(&entity)) {
    for (auto& chain : entity.outline(metrics))
      if (chain.size() >= 2) part.wires.push_back(std::move(chain));
    return !part.wires.empty();
  }
  if (const auto* face = dynamic_cast<const dk::DkRawEntity*>(&entity)) return FaceTriangles(*face, part.triangles);
  if (const auto* hatch = dynamic_cast<const dk::DkHatch*>(&entity); hatch && hatch->isSolid()) {
    for (const auto& loop : entity.outline(metrics)) AddFan(loop, part.triangles);
    return !part.triangles.empty();
  }
  return false;
}

}  // namespace

bool TPrcBox::Valid() const {
  for (int i = 0; i < 3; ++i)
    if (max[i] < min[i]) return false;
  return true;
}

void TPrcBox::Merge(const TPrcBox& other) {
  if (!other.Valid()) return;
  if (!Valid()) {
    *this = other;
    return;
  }
  for (int i = 0; i < 3; ++i) {
    min[i] = std::min(min[i], other.min[i]);
    max[i] = std::max(max[i], other.max[i]);
  }
}

void TPrcBox::Add(const dk::DkPoint3& point) {
  TPrcBox box;
  box.min = box.max = {point.x, point.y, point.z};
  Merge(box);
}

CPrcBuilder::CPrcBuilder(dk::DkDatabase& database, const QString& rootName, double scale)
    : database_(database), unitScale_(scale > 0 ? scale : 1) {
  root_ = NewOccurrence(rootName.isEmpty() ? QStringLiteral("Root") : rootName, nullptr);
}

TPrcProductOccurrence* CPrcBuilder::NewOccurrence(const QString& name, TPrcProductOccurrence* parent) {
  TPrcProductOccurrence& occurrence = occurrences_.emplace_back();
  occurrence.name = name;
  occurrence.part = &parts_.emplace_back();
  withParts_.push_back(&occurrence);
  if (parent) {
    occurrence.parent = parent;
    parent->children.push_back(&occurrence);
  }
  return &occurrence;
}

TPrcProductOccurrence* CPrcBuilder::AddRepresentation(const dk::DkEntity& entity, const QString& name,
                                                      TPrcProductOccurrence* parent) {
  TPrcPartDefinition geometry;
  if (!EntityGeometry(entity, database_.textMetrics(), geometry)) {
    ++skipped_[entity.dxfName()];
    return nullptr;
  }
  for (const auto& wire : geometry.wires)
    for (const dk::DkPoint3& point : wire) geometry.box.Add(point);
  for (const auto& triangle : geometry.triangles)
    for (const dk::DkPoint3& point : triangle) geometry.box.Add(point);
  TPrcProductOccurrence* occurrence = NewOccurrence(name, parent ? parent : root_);
  *occurrence->part = std::move(geometry);
  represented_.push_back(entity.handle());
  return occurrence;
}

TPrcProductOccurrence* CPrcBuilder::AddPart(const QString& name, TPrcProductOccurrence* parent) {
  return NewOccurrence(name, parent ? parent : root_);
}

bool CPrcBuilder::AddItemData(TPrcProductOccurrence& occurrence, const QString& value, const QString& title) {
  if (title.isEmpty()) return false;
  occurrence.attributes.push_back({title, value});
  return true;
}

void CPrcBuilder::Finish() {
  for (auto it = withParts_.rbegin(); it != withParts_.rend(); ++it) {
    const TPrcBox box = ComputeExtents((*it)->children);
    if (box.Valid()) (*it)->part->box = box;
  }
}

TPrcBox CPrcBuilder::ComputeExtents(const std::vector<TPrcProductOccurrence*>& occurrences) {
  TPrcBox box;
  for (const TPrcProductOccurrence* occurrence : occurrences)
    if (occurrence && occurrence->part) box.Merge(occurrence->part->box);
  return box;
}

}  // namespace engine
