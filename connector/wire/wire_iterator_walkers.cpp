// The walkers of the wire iterator: the stretch of wire through a picked point (a branch) as
// an ordered path, or as the edges to cut with the straight joins that replace a diagonal
// branch line; the pieces of one line entity; and every entity of a wire by scope. Each
// drawn entity is described by one wire entity record.
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "connector/designations.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/wire/wire_iterator.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_search_data.h"
#include "connector/wire/wire_sheet.h"
#include "connector/wire/wire_zones.h"
#include "controls/color_manager.h"

namespace qn {

namespace {

// The single colour of a line without a known colour: grey.
constexpr quint32 kDefaultWireColor = 8421504;

TWSubZoneEdge* EdgeAt(const TGraphNode* node, int index) { return static_cast<TWSubZoneEdge*>(node->Edges(index)); }
TWSubZoneNode* FarNode(const TGraphNode* node, const TGraphEdge* edge) {
  return static_cast<TWSubZoneNode*>(OtherNode(node, edge));
}

double Direction(const TGraphPoint& from, const TGraphPoint& to) {
  double angle = std::atan2(to.Y - from.Y, to.X - from.X);
  if (angle < 0) angle += 2 * M_PI;
  return angle >= 2 * M_PI ? 0 : angle;
}

// Horizontal or vertical within 22.5 degrees, from the first node to the second.
bool OnAxis(const TWSubZoneEdge* edge) {
  if (!edge->Node(0) || !edge->Node(1)) return false;
  const double angle = Direction(edge->Node(0)->Pos, edge->Node(1)->Pos);
  for (double axis : {0.0, M_PI / 2, M_PI, 3 * M_PI / 2, 2 * M_PI})
    if (std::abs(angle - axis) <= M_PI / 8) return true;
  return false;
}

bool ShareEntity(const TWSubZoneEdge* a, const TWSubZoneEdge* b) {
  for (const auto& [id, ent] : a->Entities)
    if (b->Entities.count(id)) return true;
  return false;
}

// The walk of a branch from a picked edge: into each end, node after node, while the stop
// test lets it go on. Nodes that go on have two edges, so each walk is one path.
class TWireWalkerBase {
 public:
  explicit TWireWalkerBase(TWManager& manager) : FMng(manager) {}
  virtual ~TWireWalkerBase() = default;

  bool WalkFromPoint(const TGraphPoint& pt, const QString& sheet, const QString& dwg, TWLinkType linkType) {
    Clear();
    TWSearchDataPt search;
    if (!FMng.SearchDataFromPoint(search, pt, sheet, dwg, linkType) || !search.SubEdge()) return false;
    TWSubZoneEdge* edge = search.SubEdge();
    Walk(edge, static_cast<TWSubZoneNode*>(edge->Node(0)), true);
    Walk(edge, static_cast<TWSubZoneNode*>(edge->Node(1)), false);
    return true;
  }

 protected:
  virtual void Clear() = 0;
  virtual void Visit(TWSubZoneEdge* edge, TWSubZoneNode* node, bool firstSide) = 0;
  virtual bool Stop(const TWSubZoneEdge* arrived, const TWSubZoneEdge* next, const TWSubZoneNode* node) const {
    return node->EdgeCount() != 2 || node->IsAParallelNode;
  }
  TWManager& FMng;

 private:
  // A loop of the walk rather than recursion: a wire of thousands of pieces is one path.
  void Walk(TWSubZoneEdge* edge, TWSubZoneNode* node, bool firstSide) {
    std::set<const TWSubZoneNode*> visited;
    while (node && visited.insert(node).second) {
      Visit(edge, node, firstSide);
      TWSubZoneEdge* next = nullptr;
      for (int i = 0; i < node->EdgeCount() && !next; ++i) {
        TWSubZoneEdge* other = EdgeAt(node, i);
        if (other != edge && !Stop(edge, other, node)) next = other;
      }
      if (!next) return;
      node = FarNode(node, next);
      edge = next;
    }
  }
};

// The branch as a path: from the far end of the first side, through the picked edge, to
// the far end of the second side; a change of colour or second description ends it.
class TWireWalker : public TWireWalkerBase {
 public:
  using TWireWalkerBase::TWireWalkerBase;
  std::vector<TWSubZoneEdge*> Edges;

 protected:
  void Clear() override {
    Edges.clear();
    FCheckList.clear();
  }
  void Visit(TWSubZoneEdge* edge, TWSubZoneNode*, bool firstSide) override {
    if (!FCheckList.insert(edge).second) return;
    if (firstSide) Edges.insert(Edges.begin(), edge);
    else Edges.push_back(edge);
  }
  bool Stop(const TWSubZoneEdge* arrived, const TWSubZoneEdge* next, const TWSubZoneNode* node) const override {
    if (TWireWalkerBase::Stop(arrived, next, node)) return true;
    const TQnEnt* first = arrived->MainEntity();
    if (!first || next->Entities.empty()) return true;
    const int color = first->FData.ColorIndex;
    const QString de2 = GetDe2Rif(first->FData);
    for (const TWSubZoneEdge* e : {arrived, next})
      for (const auto& [id, ent] : e->Entities)
        if (ent->FData.ColorIndex != color || GetDe2Rif(ent->FData) != de2) return true;
    return false;
  }

 private:
  std::set<const TWSubZoneEdge*> FCheckList;
};

struct TEdgeOrder {
  bool operator()(const TWSubZoneEdge* a, const TWSubZoneEdge* b) const { return TWEdge::Compare(a, b) < 0; }
};

// The piece of an edge drawn from P1 to P2 in place of a diagonal.
struct TJoinEdgeData {
  TWSubZoneEdge* Edge;
  TGraphPoint P1, P2;
};

// The branch's edges to cut (an edge keeps the flag it got first) and, at a junction drawn
// with a diagonal branch line, the straight joins that replace the diagonal.
class TWireWalkerForCut : public TWireWalkerBase {
 public:
  using TWireWalkerBase::TWireWalkerBase;
  std::map<TWSubZoneEdge*, bool, TEdgeOrder> BranchEdges;
  std::vector<TJoinEdgeData> JoinEdges;

 protected:
  void Clear() override {
    BranchEdges.clear();
    JoinEdges.clear();
  }
  void Visit(TWSubZoneEdge* edge, TWSubZoneNode* node, bool) override {
    BranchEdges.emplace(edge, true);
    if (!node->IsAParallelNode || !OnAxis(edge) || node->EdgeCount() != 3) return;
    struct TSide {
      TWSubZoneEdge* Edge = nullptr;
      TWSubZoneNode* Far = nullptr;
      TWSubZoneEdge* Next = nullptr;
      TGraphPoint End;
    } straight, diagonal;
    for (int i = 0; i < 3; ++i) {
      TWSubZoneEdge* e = EdgeAt(node, i);
      if (e == edge) continue;
      TSide side{e, FarNode(node, e), nullptr, {}};
      if (side.Far && side.Far->EdgeCount() == 2) {
        side.Next = EdgeAt(side.Far, 0) == e ? EdgeAt(side.Far, 1) : EdgeAt(side.Far, 0);
        side.End = RunEnd(side.Next, side.Far);
      }
      (OnAxis(e) ? straight : diagonal) = side;
    }
    if (!diagonal.Edge || !diagonal.Next || !straight.Edge || !straight.Far || !diagonal.Far) return;
    BranchEdges.emplace(diagonal.Edge, true);
    const TGraphPoint corner = std::abs(node->Pos.X - straight.Far->Pos.X) <= 0.01
                                   ? TGraphPoint{node->Pos.X, diagonal.Far->Pos.Y}
                                   : TGraphPoint{diagonal.Far->Pos.X, node->Pos.Y};
    JoinEdges.push_back({straight.Edge, node->Pos, corner});
    if (straight.Next && OnLineOf(straight.Next, diagonal.Next) && OneColor(straight.Next, diagonal.Next)) {
      BranchEdges.emplace(diagonal.Next, false);
      JoinEdges.push_back({straight.Next, straight.Far->Pos, diagonal.End});
    } else {
      JoinEdges.push_back({diagonal.Next, diagonal.Far->Pos, corner});
    }
  }

 private:
  // Along the pieces that share an entity with `run`, from its far node; where they end.
  static TGraphPoint RunEnd(TWSubZoneEdge* run, TWSubZoneNode* from) {
    TWSubZoneNode* node = FarNode(from, run);
    if (!node) return from->Pos;
    std::set<const TWSubZoneEdge*> taken{run};
    TWSubZoneEdge* followed = run;
    for (;;) {
      TWSubZoneEdge* next = nullptr;
      for (int i = 0; i < node->EdgeCount() && !next; ++i) {
        TWSubZoneEdge* e = EdgeAt(node, i);
        if (e != followed && !taken.count(e) && ShareEntity(e, run)) next = e;
      }
      TWSubZoneNode* far = next ? FarNode(node, next) : nullptr;
      if (!far) return node->Pos;
      taken.insert(next);
      followed = next;
      node = far;
    }
  }
  static bool OnLineOf(const TWSubZoneEdge* edge, const TWSubZoneEdge* line) {
    if (!edge->IsConnected() || !line->IsConnected()) return false;
    const TGraphPoint a = line->Node(0)->Pos, b = line->Node(1)->Pos;
    for (int k = 0; k < 2; ++k) {
      const TGraphPoint p = edge->Node(k)->Pos;
      if (std::abs((b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X)) > 0.001) return false;
    }
    return true;
  }
  static bool OneColor(const TWSubZoneEdge* a, const TWSubZoneEdge* b) {
    const TQnEnt* first = a->MainEntity() ? a->MainEntity() : b->MainEntity();
    if (!first) return true;
    for (const TWSubZoneEdge* e : {a, b})
      for (const auto& [id, ent] : e->Entities)
        if (ent->FData.ColorIndex != first->FData.ColorIndex) return false;
    return true;
  }
};

// The smaller distance from a point to the two ends of an edge.
double DistanceToEdge(const TGraphPoint& p, const TWSubZoneEdge* edge) {
  double best = 1e300;
  for (int k = 0; k < 2; ++k)
    if (edge->Node(k)) best = std::min(best, std::sqrt(SqrDist(p, edge->Node(k)->Pos)));
  return best;
}

// Which end of `edge` lies nearer to `other`: 0 or 1 (ties to the first).
int NearerEnd(const TWSubZoneEdge* edge, const TWSubZoneEdge* other) {
  return DistanceToEdge(edge->Node(0)->Pos, other) <= DistanceToEdge(edge->Node(1)->Pos, other) ? 0 : 1;
}

}  // namespace

void TWIterator::WriteWireEntity(const TQnEnt* entity, const TGraphPoint& p1, const TGraphPoint& p2, bool join,
                                 const TWSubZoneEdge* edge, bool cable, double radius) {
  const REntData& d = entity->FData;
  FBufferOUT.Write(FieldText(d.IDE_RIF));
  FBufferOUT.Write(int32_t(join ? 1 : 0));
  FBufferOUT.Write(p1.X);
  FBufferOUT.Write(p1.Y);
  FBufferOUT.Write(p2.X);
  FBufferOUT.Write(p2.Y);
  QStringList refs;
  if (edge) {
    for (qsizetype i = 0; i < edge->Constraints.Count(); ++i)
      if (const TQnEnt* c = edge->Constraints.GetKey(i)->Entity()) refs << FieldText(c->FData.IDE_RIF);
    for (int k = 0; k < 2; ++k) {
      const auto* node = static_cast<const TWSubZoneNode*>(edge->Node(k));
      if (!node || node->EdgeCount() != 1) continue;
      for (const TQnEnt* ret : node->ReturnList) refs << FieldText(ret->FData.IDE_RIF);
    }
  }
  FBufferOUT.Write(int32_t(refs.size()));
  for (const QString& ref : refs) FBufferOUT.Write(ref);
  TWLineData data;
  FWManager->GetLineConnectionData(entity, data);
  FBufferOUT.Write(data.Colore);
  FBufferOUT.Write(data.Designazione);
  FBufferOUT.Write(FormatSectionMm2(data.Sezione));
  FBufferOUT.Write(WireSectionMm2(data.Sezione));
  FBufferOUT.Write(int32_t(data.Tipologia));
  FBufferOUT.Write(int32_t(data.IsBusBar ? 1 : 0));
  FBufferOUT.Write(int32_t(cable ? 1 : 0));
  FBufferOUT.Write(radius);
  if (!FColorMng) FColorMng = std::make_unique<TColorManager>();
  TColorArray colors = FColorMng->GetColors(data.Colore);
  const bool defaulted = colors.empty();
  if (defaulted) colors.push_back(kDefaultWireColor);
  FBufferOUT.Write(int32_t(defaulted ? 1 : 0));
  FBufferOUT.Write(int32_t(colors.size()));
  for (quint32 color : colors) FBufferOUT.Write(int32_t(color));
}

int32_t TWIterator::GetWireBranch() {
  const TPointQuery q(FBufferIN);
  TWireWalker walker(*FWManager);
  if (!walker.WalkFromPoint(q.Pt, q.Sheet, q.Dwg, ltWire)) return 0;
  const std::vector<TWSubZoneEdge*>& edges = walker.Edges;
  bool cable = false;
  if (!edges.empty()) {
    const auto isCable = [&q](const TQnEnt* e) { return EntIsCableConstraintOf(e->FData, q.Dwg); };
    cable = !CollectBranchConstraints(*FWManager, edges.front(), isCable).empty();
  }
  for (size_t i = 0; i < edges.size(); ++i) {
    const TWSubZoneEdge* edge = edges[i];
    if (!edge->IsConnected()) continue;
    // Each piece runs the way the path runs.
    int start = 0;
    if (i == 0 && edges.size() > 1) start = 1 - NearerEnd(edge, edges[1]);
    else if (i > 0) start = NearerEnd(edge, edges[i - 1]);
    const TGraphPoint p1 = edge->Node(start)->Pos, p2 = edge->Node(1 - start)->Pos;
    for (const auto& [id, ent] : edge->Entities) WriteWireEntity(ent, p1, p2, false, nullptr, cable, edge->Radius);
  }
  return 1;
}

int32_t TWIterator::GetWireBranchForCut() {
  const TPointQuery q(FBufferIN);
  TWireWalkerForCut walker(*FWManager);
  if (!walker.WalkFromPoint(q.Pt, q.Sheet, q.Dwg, ltNone)) return 0;
  for (const auto& [edge, withEdge] : walker.BranchEdges) {
    if (!edge->IsConnected()) continue;
    for (const auto& [id, ent] : edge->Entities)
      WriteWireEntity(ent, edge->Node(0)->Pos, edge->Node(1)->Pos, false, withEdge ? edge : nullptr, false, 0.0);
  }
  for (const TJoinEdgeData& join : walker.JoinEdges)
    for (const auto& [id, ent] : join.Edge->Entities) WriteWireEntity(ent, join.P1, join.P2, true, nullptr, false, 0.0);
  return 1;
}

int32_t TWIterator::GetSubEdgesOfLine() {
  const QString id = FBufferIN.ReadStr();
  const TWSheet* sheet = FWManager->GetSheetOfEntity(id);
  if (!sheet) return 0;
  // The pieces of the line, or the edges at the nodes of a return; in edge order.
  std::set<TWSubZoneEdge*, TEdgeOrder> edges;
  if (const TWSubZoneGraph* sub = sheet->GetSubZoneOfLine(id)) {
    for (int i = 0; i < sub->EdgeCount(); ++i)
      if (sub->Edge(i)->Entities.count(id)) edges.insert(sub->Edge(i));
  } else if (const TWSubZoneGraph* sub = sheet->GetSubZoneOfReturn(id)) {
    for (int n = 0; n < sub->NodeCount(); ++n) {
      const TWSubZoneNode* node = sub->Node(n);
      const bool holds = std::any_of(node->ReturnList.begin(), node->ReturnList.end(),
                                     [&id](const TQnEnt* r) { return FieldText(r->FData.CID_RIF) == id; });
      if (holds)
        for (int e = 0; e < node->EdgeCount(); ++e) edges.insert(EdgeAt(node, e));
    }
  }
  bool written = false;
  for (TWSubZoneEdge* edge : edges) {
    if (!edge->IsConnected()) continue;
    for (const auto& [entID, ent] : edge->Entities) {
      WriteWireEntity(ent, edge->Node(0)->Pos, edge->Node(1)->Pos, false, nullptr, false, 0.0);
      written = true;
    }
  }
  return written ? 1 : 0;
}

int32_t TWIterator::GetWireEntities() {
  const QString id = FBufferIN.ReadStr();
  const QString dwg = FBufferIN.ReadStr();
  const int scope = FBufferIN.ReadInt();
  const TWSheet* sheet = FWManager->GetSheetOfEntity(id);
  TWSubZoneGraph* own = sheet ? sheet->GetSubZoneOfLine(id) : nullptr;
  TWZone* zone = own ? FWManager->GetZoneOfSubZone(own->ID()) : nullptr;
  const TWWire* wire = zone ? FWManager->GetWireOfZone(zone->ID()) : nullptr;
  if (!wire) return 0;
  std::vector<TWSubZoneGraph*> subZones;
  if (scope == 0 || scope == 1) {
    subZones.push_back(own);
    if (scope == 1) {
      QStringList near;
      sheet->GetProximityList(own->ID(), near, true);
      for (const QString& subID : near)
        if (TWSubZoneGraph* sub = sheet->Find(subID); sub && sub != own) subZones.push_back(sub);
    }
  } else {
    const std::vector<TWZone*> zones = scope == 2 ? std::vector<TWZone*>{zone} : wire->Zones;
    for (const TWZone* z : zones)
      for (TWSubZoneGraph* sub : z->SubZones.InAnalysisOrder()) subZones.push_back(sub);
  }
  struct TLineObj {
    const TQnEnt* Entity;
    int SegmentIndex;
    std::map<QString, const TQnEnt*> Objects;  // by entity key
  };
  std::map<QString, TLineObj> lines;  // "key|segment"
  std::vector<const TWSubZoneNode*> nodes;
  std::set<const TWSubZoneNode*> seenNodes;
  for (const TWSubZoneGraph* sub : subZones) {
    for (int i = 0; i < sub->EdgeCount(); ++i) {
      const TWSubZoneEdge* edge = sub->Edge(i);
      bool first = true;
      for (const auto& [entID, ent] : edge->Entities) {
        if (FieldText(ent->FData.DWG_NOM).compare(dwg, Qt::CaseInsensitive) != 0) continue;
        const QString key = entID + u'|' + QString::number(edge->SegmentIndex);
        TLineObj& obj = lines.try_emplace(key, TLineObj{ent, edge->SegmentIndex, {}}).first->second;
        if (!first) continue;
        first = false;
        for (qsizetype c = 0; c < edge->Constraints.Count(); ++c)
          if (const TQnEnt* e = edge->Constraints.GetKey(c)->Entity()) obj.Objects.emplace(FieldText(e->FData.CID_RIF), e);
        for (int k = 0; k < 2; ++k) {
          const auto* node = static_cast<const TWSubZoneNode*>(edge->Node(k));
          if (!node) continue;
          for (const TQnEnt* ret : node->ReturnList) obj.Objects.emplace(FieldText(ret->FData.CID_RIF), ret);
          if ((node->HasPins() || !node->ReturnList.empty()) && seenNodes.insert(node).second) nodes.push_back(node);
        }
      }
    }
  }
  const TWWireMarkData& md = wire->MarkData;
  FBufferOUT.Write(md.SiglaVincolata.isEmpty() ? md.Vincolo : md.SiglaVincolata);
  FBufferOUT.Write(md.Riferimento);
  FBufferOUT.Write(int32_t(lines.size()));
  for (const auto& [key, obj] : lines) {
    FBufferOUT.Write(FieldText(obj.Entity->FData.IDE_RIF));
    FBufferOUT.Write(int32_t(obj.SegmentIndex));
    FBufferOUT.Write(int32_t(obj.Objects.size()));
    for (const auto& [objID, ent] : obj.Objects) {
      FBufferOUT.Write(FieldText(ent->FData.IDE_RIF));
      FBufferOUT.Write(int32_t(GetEntRefKind(ent->FData)));
    }
  }
  FBufferOUT.Write(int32_t(nodes.size()));
  for (const TWSubZoneNode* node : nodes) {
    FBufferOUT.Write(node->Pos.X);
    FBufferOUT.Write(node->Pos.Y);
    const auto pins = node->PinDict.find(ptPin);
    FBufferOUT.Write(int32_t(pins == node->PinDict.end() ? 0 : pins->second.size()));
    FBufferOUT.Write(int32_t(node->ReturnList.size()));
  }
  return 1;
}

}  // namespace qn
