#include "connector/wire/wire_search_data.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>

#include "connector/linkbase_core.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_resolve.h"
#include "connector/wire/wire_sheet.h"
#include "connector/wire/wire_zones.h"

namespace qn {

void TWSearchData::Clear() {
  SubEdges.clear();
  HeadEdges.clear();
  SubGraph = nullptr;
  Sheet = nullptr;
  Zone = nullptr;
  Wire = nullptr;
  HeadNode = nullptr;
}

void TWSearchDataPt::Clear() {
  TWSearchData::Clear();
  Pt = {};
}

void TWSearchDataPt::SetSubEdge(TWSubZoneEdge* edge) {
  SubEdges.clear();
  if (edge) SubEdges.push_back(edge);
}

void TWSearchDataReturn::Clear() {
  TWSearchDataPt::Clear();
  Node = nullptr;
  OutputNode = true;
  DirForward = true;
  NoFreeNode = false;
  Angle = 0;
}

TQnEnt* TWSearchDataReturn::GetEntity() const {
  return Node && !Node->ReturnList.empty() ? Node->ReturnList.front() : nullptr;
}

bool TWSearchDataReturn::IsFree(const TWSubZoneNode* node) const {
  return node->EdgeCount() <= 1 && !node->HasPins() && !(StrictlyFree && !node->ReturnList.empty());
}

namespace {

bool ShareEntity(const TWSubZoneEdge* a, const TWSubZoneEdge* b) {
  for (const auto& [id, ent] : a->Entities)
    if (b->Entities.count(id)) return true;
  return false;
}

// From `node`, reached by `edge`, along the pieces of the same drawn segment split at
// junctions; the node where no further piece goes on.
TWSubZoneNode* FindSegmentEnd(TWSubZoneNode* node, TWSubZoneEdge* edge) {
  std::set<const TGraphEdge*> walked{edge};
  for (;;) {
    TWSubZoneEdge* next = nullptr;
    for (int i = 0; i < node->EdgeCount() && !next; ++i) {
      auto* f = static_cast<TWSubZoneEdge*>(node->Edges(i));
      if (walked.count(f) || f->SegmentIndex != edge->SegmentIndex || !ShareEntity(f, edge)) continue;
      next = f;
    }
    auto* far = next ? static_cast<TWSubZoneNode*>(OtherNode(node, next)) : nullptr;
    if (!far) return node;
    walked.insert(next);
    node = far;
    edge = next;
  }
}

}  // namespace

void TWSearchDataReturn::DoSearchEnd() {
  TWSubZoneEdge* edge = SubEdge();
  auto* n1 = edge ? static_cast<TWSubZoneNode*>(edge->Node(0)) : nullptr;
  auto* n2 = edge ? static_cast<TWSubZoneNode*>(edge->Node(1)) : nullptr;
  if (!n1 || !n2) return;
  TWSubZoneNode* a = FindSegmentEnd(n1, edge);
  TWSubZoneNode* b = FindSegmentEnd(n2, edge);
  if (ComparePoints(a->Pos, b->Pos, smTopBottomLeftRight, FManager->NearDistance()) > 0) std::swap(a, b);
  bool outputB;
  if (SideCount <= 0) {
    const bool freeA = IsFree(a), freeB = IsFree(b);
    outputB = freeA == freeB ? SqrDist(b->Pos, Pt) < SqrDist(a->Pos, Pt) : freeB;
    SideOutput = outputB;
  } else {
    outputB = SideOutput;
  }
  OutputNode = outputB;
  Node = outputB ? b : a;
  NoFreeNode = !IsFree(Node);
  double angle = std::atan2(b->Pos.Y - a->Pos.Y, b->Pos.X - a->Pos.X);
  if (angle < 0) angle += 2 * std::numbers::pi;
  Angle = angle;
  FindDirection();
  ++SideCount;
}

// The numbering direction of the links at the chosen end; without any there, that of the
// links of the picked sub-zone and the sub-zones near it. A forward link ends the search.
void TWSearchDataReturn::FindDirection() {
  TQnLinkManagerBase* links = FManager->Owner() ? FManager->Owner()->LinkManager() : nullptr;
  if (!links) return;
  bool linked = false;
  // False once a forward link is met.
  const auto follow = [&](TQnEnt* ret) {
    TQnReturnLink link;
    if (!links->GetReturnLinkOf(ret, link)) return true;
    linked = true;
    DirForward = link.Forward;
    return !link.Forward;
  };
  for (TQnEnt* ret : Node->ReturnList)
    if (!follow(ret)) return;
  if (linked || !SubGraph || !SubGraph->Sheet) return;
  QStringList near;
  SubGraph->Sheet->GetProximityList(SubGraph->ID(), near, false);
  for (const QString& id : near) {
    const TWSubZoneGraph* subZone = SubGraph->Sheet->Find(id);
    if (!subZone) continue;
    for (const auto& [cidRif, at] : subZone->ReturnToNodeList)
      if (!follow(FManager->Owner()->Find(cidRif, false))) return;
  }
}

void TWSearchDataConstraint::Clear() {
  TWSearchDataEntity::Clear();
  WireConstraint = nullptr;
  LevelConstraint = nullptr;
  LocalConstraints.clear();
}

TQnEnt* TWSearchDataConstraint::GetEntity() const {
  if (!LocalConstraints.empty()) return LocalConstraints.front();
  return LevelConstraint ? LevelConstraint : WireConstraint;
}

void TWSearchDataConstraint::DoSearchEnd() {
  TLinkbase* dbc = FManager->Owner();
  if (Wire && dbc && !Wire->MarkData.ConstraintID.isEmpty()) WireConstraint = dbc->Find(Wire->MarkData.ConstraintID, false);
  TWSubZoneEdge* edge = SubEdge();
  if (edge && edge->SubEdgeLevelRef && edge->SubEdgeLevelRef->Entity)
    LevelConstraint = edge->SubEdgeLevelRef->Entity;
  else if (HeadNode && HeadNode->LevelRef && HeadNode->LevelRef->Entity)
    LevelConstraint = HeadNode->LevelRef->Entity;
  const bool wireBus = SubGraph && SubGraph->LinkType == ltWireBus;
  LocalConstraints = CollectBranchConstraints(*FManager, edge, [wireBus](const TQnEnt* ent) {
    return EntIsWireConstraint(ent->FData, wireBus);
  });
}

std::vector<TQnEnt*> CollectBranchConstraints(TWManager& manager, TWSubZoneEdge* edge,
                                              const std::function<bool(const TQnEnt*)>& keep) {
  std::vector<TQnEnt*> found;
  if (!edge) return found;
  std::set<const TWSubZoneEdge*> visited;
  std::vector<TWSubZoneEdge*> stack{edge};
  while (!stack.empty()) {
    TWSubZoneEdge* e = stack.back();
    stack.pop_back();
    if (!visited.insert(e).second) continue;
    for (qsizetype i = 0; i < e->Constraints.Count(); ++i)
      if (TQnEnt* ent = e->Constraints.GetKey(i)->Entity(); ent && (!keep || keep(ent))) found.push_back(ent);
    // Along the line while it neither ends nor branches.
    for (int k = 0; k < 2; ++k) {
      const TGraphNode* node = e->Node(k);
      if (!node || node->EdgeCount() != 2) continue;
      auto* other = static_cast<TWSubZoneEdge*>(node->Edges(0) == e ? node->Edges(1) : node->Edges(0));
      if (!visited.count(other)) stack.push_back(other);
    }
  }
  return SortEntitiesByPosition(manager, found);
}

std::vector<TQnEnt*> SortEntitiesByPosition(const TWManager& manager, const std::vector<TQnEnt*>& entities) {
  std::vector<std::unique_ptr<TEntityPos>> places;
  TEntityPosList sorted(true);
  sorted.UseSheetUbiFun = manager.UseSheetUbiFun();
  sorted.OrderByDwg = manager.OrderByDwg();
  sorted.SortMode = manager.SortPointMode();
  for (TQnEnt* ent : entities) {
    auto place = std::make_unique<TEntityPos>();
    place->Entity = ent;
    place->PtPos = {ent->FData.x, ent->FData.y};
    sorted.Add(place.get(), ent);
    places.push_back(std::move(place));
  }
  std::vector<TQnEnt*> out;
  for (int i = 0; i < sorted.Count(); ++i) out.push_back(static_cast<TQnEnt*>(sorted.GetXData(i)));
  return out;
}

}  // namespace qn
