// The wire graph of one sheet: build, junctions, line groups and lookups.
#include "connector/wire/wire_sheet.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>
#include <tuple>

#include "common/collections/probe_table.h"
#include "common/text/text_routines.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "connector/wire/wire_manager.h"

namespace qn {

namespace {

constexpr double kPi = std::numbers::pi;

bool AboutZero(double value, double tolerance) { return std::fabs(value) <= (tolerance > 0 ? tolerance : 1e-12); }

// At most `limit`, allowing the rounding of the distance computation.
bool Within(double distance, double limit) { return distance <= limit + 1e-9; }

// The box of segment A-B grown by `limit`: a cheap test that every point Within `limit` of
// the segment passes. Made once where many points are tried against one segment.
struct TGrownBox {
  TGrownBox(const TGraphPoint& a, const TGraphPoint& b, double limit) {
    const double grow = limit + 1e-6;
    X1 = std::min(a.X, b.X) - grow;
    X2 = std::max(a.X, b.X) + grow;
    Y1 = std::min(a.Y, b.Y) - grow;
    Y2 = std::max(a.Y, b.Y) + grow;
  }
  // The four tests taken together: a scan over many boxes then branches once per box, on
  // an answer that is mostly no.
  bool Holds(const TGraphPoint& p) const { return (p.X >= X1) & (p.X <= X2) & (p.Y >= Y1) & (p.Y <= Y2); }
  double X1, X2, Y1, Y2;
};

bool NearBox(const TGraphPoint& a, const TGraphPoint& b, const TGraphPoint& p, double limit) {
  return TGrownBox(a, b, limit).Holds(p);
}

QString EntID(const TQnEnt* e) { return FieldText(e->FData.CID_RIF); }

// Direction of an edge seen from `node`, in [0, 2π).
double EdgeAngle(const TGraphNode* node, int index) {
  const TGraphNode* other = node->Adj(index);
  if (!other) return 0;
  double a = std::atan2(other->Pos.Y - node->Pos.Y, other->Pos.X - node->Pos.X);
  if (a < 0) a += 2 * kPi;
  return a;
}

bool IsOrthogonal(double angle) {
  for (int k = 0; k <= 4; ++k)
    if (std::fabs(angle - k * kPi / 2) <= kPi / 8 + 1e-12) return true;
  return false;
}

}  // namespace

TWLinkType LineLinkType(const REntData& e) {
  switch (e.HasSigla) {
    case 2: return ltCableBundle;
    case 3: return ltCable;
    case 4: return ltWireBus;
    default: return ltWire;
  }
}

TWEntityFacts ReadEntityFacts(const REntData& d) {
  TWEntityFacts facts;
  facts.Erased = d.Erased != 0;
  if (EntIsKindW(d)) {
    facts.Kind = TWEntityFacts::ekLine;
    facts.LinkType = LineLinkType(d);
    facts.ColorIndex = d.ColorIndex;
    facts.Values = EntValues(d);
    facts.ValueCount = LoadField<int32_t>(d, offsetof(REntData, ValueCount));
    facts.HasIndRif = WireHasIndRif(d);
    facts.HasMark = d.POS_RIF[0] != 0;
    // The connector's own lookup gives texts of symbols only.
    facts.HasNote = d._NOT_RIF[0] != 0 || (d._pDbc && d._pCustomGet && d._pCustomGet != DescriptorTextLookup);
  } else if (EntIsSymbol(d)) {
    const QStringView type = FieldView(d.TIP_BLO);
    if (type == u"R") facts.Kind = TWEntityFacts::ekReturn;
    else if (type.startsWith(u'V'))
      facts.Kind = FieldView(d.NOM_BLK) == u"EXTDIR" ? TWEntityFacts::ekExtDir : TWEntityFacts::ekConstraint;
    facts.Pos = {d.x, d.y};
  }
  return facts;
}

bool PinFitsLinkType(TWLinkType linkType, TWPinType pinType) {
  switch (pinType) {
    case ptPin:
    case ptCableConductor: return linkType == ltWire;
    case ptConnector: return linkType == ltCable || linkType == ltCableBundle;
    case ptWireBusEndPoint: return linkType == ltWire || linkType == ltWireBus;
    case ptCableConnector: return linkType == ltCable;
    default: return false;
  }
}

// The working sets of one build.
struct TWSheet::TBuild {
  std::map<TWLinkType, TGraphPointMatrix> Nodes;  // line-end nodes per link type (TWSubZoneNode*)
  TGraphPointMatrix Pins;                         // pin positions (TWPin*)
  TGraphPointMatrix ExtDir;                       // external-direction markers
  // The pins listed for the build, once per key, each with whether a node took it: a flat
  // table, since each is listed once and looked up once or twice.
  struct TListedPin {
    size_t Hash = 0;
    TWPin* Pin = nullptr;  // nil: free slot
    bool Taken = false;
  };
  struct TListedPinTraits {
    static constexpr size_t kMinSlots = 16;
    static constexpr size_t kGrowth = 4;
    static constexpr bool kRemoval = false;
    static bool Free(const TListedPin& s) { return !s.Pin; }
    static size_t Hash(const TListedPin& s) { return s.Hash; }
  };
  TProbeTable<TListedPin, TListedPinTraits> PinDict;
  // False, and nothing listed, when a pin of that key is listed already.
  bool ListPin(TWPin* pin) {
    const size_t hash = TTextHash()(pin->Key);
    bool added = false;
    PinDict.FindOrAdd(
        hash, [&](const TListedPin& s) { return s.Hash == hash && s.Pin->Key == pin->Key; },
        [&](TListedPin& s) {
          s = {hash, pin, false};
          added = true;
        });
    return added;
  }
  // REQUIRES: the pin was listed.
  void TakePin(const TWPin* pin) {
    if (TListedPin* s = PinDict.Find(TTextHash()(pin->Key), [&](const TListedPin& s) { return s.Pin == pin; }))
      s->Taken = true;
  }
  struct TPlaced {
    TQnEnt* Ent;
    TGraphPoint Pos;
  };
  std::vector<TPlaced> Returns, Constraints;
  std::vector<void*> Found;  // the answer of the last point look-up
  // Working lists of AttachPinsAndSplitLines, kept from one link type to the next.
  std::vector<TWSubZoneNode*> LineEnds;
  size_t PinsAttached = 0;  // bounds the sheet's pin-node list

  TGraphPointMatrix& Matrix(TWLinkType type, TGraphPointListSortMode mode) {
    auto [at, added] = Nodes.try_emplace(type);
    if (added) at->second.SetSortMode(mode);
    return at->second;
  }
};

TWSheet::TWSheet(TWManager* owner) : FOwner(owner), FSortPointMode(owner ? owner->SortPointMode() : smTopBottomLeftRight) {}

TWSheet::~TWSheet() {
  Clear();
  TWGraphPool::Release(FGraphPool);
}

void TWSheet::Clear() {
  OrderReturnNodes();
  if (FOwner)
    for (const auto& [id, node] : FReturnNodeList)
      for (const TQnEnt* ret : node->ReturnList) FOwner->ForgetReturnNode(ret, node);
  FLastLineEntity = nullptr;
  FLastLineID.clear();
  FSubZoneProximity.Clear();
  FNotAssignedConstraints.Clear();
  FReturnNodeList.clear();
  FReturnNodesOrdered = true;
  FPinNodeList.clear();
  FReturns.clear();
  FReturnsOrdered = true;
  FLineToSubZone.Clear();
  FSubZones.clear();
  FLineGroups.clear();  // after the sub-zones that point at them
  FConstraintList.Clear();
}

double TWSheet::GetReturnRadius() const {
  const double radius = FOwner->Params().DistanzaPin + FOwner->NearDistance();
  return radius > 0 ? radius : 0;
}

void TWSheet::Analyze(TQnSheet* sheet, const std::vector<TWSheetMember>* members) {
  Clear();
  FSh = sheet;
  if (!FOwner || !sheet) return;
  if (sheet->HasOrdFili() && FOwner->SortPointMode() == smTopBottomLeftRight) {
    FForceOrderLRTB = true;
    FSortPointMode = smLeftRightTopBottom;
  } else {
    FForceOrderLRTB = false;
    FSortPointMode = FOwner->SortPointMode();
  }
  BuildSubZones(members);
  AnalyzeJunctions();
  BuildLineGroups();
  for (auto& [id, z] : FSubZones) z->NoteSummary();  // while the sheet's graphs are at hand
}

// --- build ---------------------------------------------------------------------------------

TWSubZoneGraph* TWSheet::NewSubZone(TWLinkType linkType) {
  // The slot is taken with the look-up that tells the ID is new.
  auto at = FSubZones.end();
  for (bool added = false; !added;) std::tie(at, added) = FSubZones.try_emplace(NewFastGuidHex());
  try {
    at->second.reset(new (FGraphPool) TWSubZoneGraph(FOwner, this, at->first));
  } catch (...) {
    FSubZones.erase(at);  // no empty slot left behind
    throw;
  }
  TWSubZoneGraph* graph = at->second.get();
  graph->LinkType = linkType;
  graph->Pool = FGraphPool;
  return graph;
}

TWSubZoneEdge* TWSheet::AddLineEdge(TWSubZoneGraph* graph, TWSubZoneNode* n1, TWSubZoneNode* n2, TQnEnt* entity,
                                    int segmentIndex, double radius) {
  auto* edge = static_cast<TWSubZoneEdge*>(graph->CreateEdge(n1, n2));
  edge->SegmentIndex = segmentIndex;
  edge->Radius = radius;
  AttachLineEntity(edge, entity);
  return edge;
}

void TWSheet::AttachLineEntity(TWSubZoneEdge* edge, TQnEnt* entity) {
  if (!entity) return;
  // The segments of a line come one after another: its ID is read once for them all (an
  // entity's key never changes).
  if (entity != FLastLineEntity) {
    FLastLineEntity = entity;
    FLastLineID = EntID(entity);
  }
  edge->Entities[FLastLineID] = entity;
}

void TWSheet::RelateLines() {
  // Each sub-zone's lines, the segments of a line lying side by side; counted first, so that
  // the relation is sized once.
  auto forEachLine = [this](auto&& f) {
    for (const auto& [id, z] : FSubZones) {
      const TQnEnt* last = nullptr;
      for (int i = 0; i < z->EdgeCount(); ++i)
        for (const auto& [lineID, entity] : z->Edge(i)->Entities) {
          if (entity == last) continue;
          last = entity;
          f(lineID, id, entity, z.get());
        }
    }
  };
  size_t lines = 0;
  forEachLine([&](const QString&, const QString&, TQnEnt*, TWSubZoneGraph*) { ++lines; });
  FLineToSubZone.Reserve(lines, FSubZones.size());
  forEachLine([this](const QString& lineID, const QString& id, TQnEnt* entity, TWSubZoneGraph* z) {
    FLineToSubZone.AddKeys(lineID, id, entity, z);
  });
}

TWSubZoneGraph* TWSheet::MergeSubZones(TWSubZoneNode* n1, TWSubZoneNode* n2, bool& merged) {
  TWSubZoneGraph* z1 = n1->SubZone();
  TWSubZoneGraph* z2 = n2->SubZone();
  merged = z1 != z2;
  if (!merged) return z1;
  z1->Merge(*z2);  // with its nodes, and so its returns
  FSubZones.erase(z2->ID());
  return z1;
}

void TWSheet::AttachPin(TWPin* pin, TWSubZoneNode* node) {
  TWSubZoneGraph* z = node->SubZone();
  if (pin->PinType == ptWireBusEndPoint && z->LinkType != ltWireBus) {
    node->GetPinDictList(ptWireBusEndPoint).push_back(pin);
  } else if (pin->PinType == ptCableConductor && z->LinkType != ltCable) {
    node->GetPinDictList(ptCableConductor).push_back(pin);
  } else {
    node->PinList().push_back(pin);
    if (pin->IOLinkWith) z->PinIOList[pin->Key] = pin;
    if (pin->LinkToTags.Count() > 0) z->PinLinkToList[pin->Key] = pin;
    if (!pin->Phase.isEmpty()) z->AddPhase(pin->Phase);
  }
}

void TWSheet::AttachReturn(TQnEnt* ret, TWSubZoneNode* node) {
  const QString id = EntID(ret);
  node->AppendReturn(ret, id);
  FReturnNodesOrdered = FReturnNodesOrdered && (FReturnNodeList.empty() || FReturnNodeList.back().first < id);
  FReturnNodeList.emplace_back(id, node);
  if (FOwner) FOwner->NoteReturnNode(ret, node);
  FReturnsOrdered = FReturnsOrdered && (FReturns.empty() || FReturns.back().first < id);
  FReturns.emplace_back(id, ret);
}

void TWSheet::AddConstraint(TWConstraint* constraint, TWSubZoneEdge* edge) {
  // One search: Add keeps the one of that ID already listed, and tells where it is.
  TWConstraint* kept = FConstraintList.GetKey(FConstraintList.Add(constraint));
  if (kept != constraint) delete constraint;
  edge->AppendConstraint(kept);
}

void TWSheet::AddEntityConstraint(TQnEnt* entity, TWSubZoneEdge* edge) {
  if (!entity) return;
  if (FieldView(entity->FData.TIP_BLO) == u"VM")
    AddConstraint(new (FGraphPool) TWMarkerConstraint(FOwner, entity), edge);
  else
    AddConstraint(new (FGraphPool) TWEntityConstraint(FOwner, entity), edge);
}

void TWSheet::AddPinConstraint(TWPin* pin, TWSubZoneEdge* edge) {
  if (pin->Entity && EntIsXW(pin->Entity->FData))
    AddConstraint(new (FGraphPool) TWCableConductorConstraint(FOwner, pin), edge);
  else
    AddConstraint(new (FGraphPool) TWPinConstraint(FOwner, pin), edge);
}

void TWSheet::BuildSubZones(const std::vector<TWSheetMember>* members) {
  TBuild build;
  build.Pins.SetSortMode(FSortPointMode);
  build.ExtDir.SetSortMode(FSortPointMode);
  const double nearDistance = FOwner->NearDistance();
  // Entity ID order. Without the list from the manager, the connector sheet's own set is
  // sorted: each ID is read from its record once.
  std::vector<TWSheetMember> sorted;
  if (!members) {
    std::vector<std::pair<QStringView, TQnEnt*>> entities;
    entities.reserve(FSh->Entities().size());
    constexpr size_t kAhead = 4;
    auto ahead = FSh->Entities().begin();
    for (size_t i = 0; i < kAhead && ahead != FSh->Entities().end(); ++i) TWManager::PrefetchEntity(*ahead++);
    for (TQnEnt* ent : FSh->Entities()) {
      if (ahead != FSh->Entities().end()) TWManager::PrefetchEntity(*ahead++);
      entities.emplace_back(FieldView(ent->FData.CID_RIF), ent);
    }
    std::sort(entities.begin(), entities.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted.reserve(entities.size());
    for (const auto& [id, ent] : entities)
      sorted.push_back({ent, FOwner->EntityPins(ent), ReadEntityFacts(ent->FData)});
    members = &sorted;
  }
  // The placed lists are sized at once: counting over the compact member list is cheaper
  // than their regrowths.
  size_t returns = 0, constraints = 0;
  for (const TWSheetMember& m : *members) {
    returns += m.Facts.Kind == TWEntityFacts::ekReturn;
    constraints += m.Facts.Kind == TWEntityFacts::ekConstraint;
  }
  build.Returns.reserve(returns);
  build.Constraints.reserve(constraints);
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < members->size(); ++i) {
    // Of a line's or a return's record the build reads the key besides the facts at hand;
    // the records of pins' owners and of constraint symbols are read again as they are placed.
    if (i + kAhead < members->size()) {
      const TWSheetMember& ahead = (*members)[i + kAhead];
      if (ahead.Pins || ahead.Facts.Kind == TWEntityFacts::ekConstraint) TWManager::PrefetchEntity(ahead.Ent);
      else __builtin_prefetch(ahead.Ent->FData.CID_RIF);
      // A line's segment values, and its position texts, which a kept line copies.
      if (ahead.Facts.Kind == TWEntityFacts::ekLine) {
        if (ahead.Facts.Values) __builtin_prefetch(ahead.Facts.Values);
        __builtin_prefetch(&ahead.Ent->FData.FOR_MAZ);
      }
    }
    const TWSheetMember& member = (*members)[i];
    TQnEnt* ent = member.Ent;
    const TWEntityFacts& facts = member.Facts;
    if (facts.Erased) continue;
    const bool isLine = facts.Kind == TWEntityFacts::ekLine;
    if (!isLine && member.Pins) {
      for (const auto& owned : *member.Pins) {
        TWPin* pin = owned.get();
        if (pin->PinType == ptNone || pin->PinType == ptAddress || !build.ListPin(pin)) continue;
        build.Pins.Add(pin->PtPos, pin);
        if (pin->PinType != ptWireBusEndPoint) continue;
        TGraphPointMatrix& bus = build.Matrix(ltWireBus, FOwner->SortPointMode());
        if (bus.Find(pin->PtPos, nearDistance)) continue;
        TWSubZoneGraph* z = NewSubZone(ltWireBus);
        bus.Add(pin->PtPos, z->CreateNode(pin->PtPos));
      }
    }
    switch (facts.Kind) {
      case TWEntityFacts::ekReturn: build.Returns.push_back({ent, facts.Pos}); break;
      case TWEntityFacts::ekExtDir: build.ExtDir.Add(facts.Pos, ent); break;
      case TWEntityFacts::ekConstraint: build.Constraints.push_back({ent, facts.Pos}); break;
      case TWEntityFacts::ekLine: {
        const TWLinkType linkType = facts.LinkType;
        if ((linkType == ltWire || linkType == ltWireBus) && FOwner->Params().NumeraSezMode == 0 &&
            !FOwner->SectionEnabled(facts.ColorIndex))
          break;
        int counter = 0;
        TGraphPoint p1, p2;
        double radius = 0;
        int segmentIndex = 0;
        // A last incomplete group of six values is not read.
        while (GetWirePointPair(facts.Values, facts.ValueCount, counter, p1, p2, radius, segmentIndex))
          AddSegment(build, ent, facts, p1, p2, radius, segmentIndex);
        break;
      }
      case TWEntityFacts::ekOther: break;
    }
  }

  for (TWLinkType type : {ltNone, ltWire, ltCable, ltCableBundle, ltWireBus})
    if (build.Nodes.count(type)) AttachPinsAndSplitLines(build, type);

  // The pins no node took, each on a node of its own, in key order.
  std::vector<TWPin*> untaken;
  build.PinDict.ForEach([&](const TBuild::TListedPin& s) {
    if (!s.Taken && s.Pin->PinType == ptPin && !s.Pin->Tag.isEmpty()) untaken.push_back(s.Pin);
  });
  std::sort(untaken.begin(), untaken.end(), [](const TWPin* a, const TWPin* b) { return a->Key < b->Key; });
  for (TWPin* pin : untaken) {
    TWSubZoneGraph* z = NewSubZone(ltNone);
    AttachPin(pin, static_cast<TWSubZoneNode*>(z->CreateNode(pin->PtPos)));
  }
  AttachReturns(build);
  AttachConstraints(build);
  RelateLines();
  // The junction pass lists each pin of a node once (a split node's pins move to the new one).
  FPinNodeList.reserve(build.PinsAttached + untaken.size());
}

void TWSheet::AddSegment(TBuild& build, TQnEnt* entity, const TWEntityFacts& facts, const TGraphPoint& p1,
                         const TGraphPoint& p2, double radius, int segmentIndex) {
  const TWLinkType linkType = facts.LinkType;
  const double nearDistance = FOwner->NearDistance();
  if (std::sqrt(SqrDist(p1, p2)) < nearDistance) return;
  TGraphPointMatrix& matrix = build.Matrix(linkType, FOwner->SortPointMode());
  auto lookUp = [&](const TGraphPoint& p) -> TWSubZoneNode* {
    return matrix.FindData(p, nearDistance, build.Found) ? static_cast<TWSubZoneNode*>(build.Found.front()) : nullptr;
  };
  TWSubZoneNode* n1 = lookUp(p1);
  TWSubZoneNode* n2 = lookUp(p2);
  // Both ends within reach of one node: nothing to draw between them.
  if (n1 && n1 == n2) return;
  TWSubZoneGraph* z = nullptr;
  TWSubZoneEdge* existing = nullptr;
  auto newNode = [&](TWSubZoneGraph* graph, const TGraphPoint& p) {
    auto* node = static_cast<TWSubZoneNode*>(graph->CreateNode(p));
    matrix.Add(p, node);
    return node;
  };
  if (n1 && n2) {
    bool merged = false;
    z = MergeSubZones(n1, n2, merged);
    if (!merged) existing = static_cast<TWSubZoneEdge*>(n1->GetLinkEdge(n2));
  } else if (n1 || n2) {
    z = (n1 ? n1 : n2)->SubZone();
    if (!n1) n1 = newNode(z, p1);
    else n2 = newNode(z, p2);
  } else {
    z = NewSubZone(linkType);
    n1 = newNode(z, p1);
    n2 = newNode(z, p2);
  }

  if (existing) {
    AttachLineEntity(existing, entity);
    FOwner->Notify().NotifyMessage(
        37, {n1->Pos.X, n1->Pos.Y, n2->Pos.X, n2->Pos.Y, FieldText(entity->FData.FOG_RIF)}, entity);
  } else {
    AddLineEdge(z, n1, n2, entity, segmentIndex, radius);
    // On the stack: the sub-zone copies the line only where it keeps it.
    TWLine line;
    line.Entity = entity;
    line.PtPos = ComparePoints(p2, p1, FSortPointMode, 0) < 0 ? p2 : p1;
    line.ForceOrderLRTB = FForceOrderLRTB;
    line.LinkType = linkType;
    line.LineLength = std::sqrt(SqrDist(p1, p2));
    line.SegmentIndex = segmentIndex;
    line.HasMarkDistance = facts.HasIndRif;
    const bool longest = z->TakesAsLongest(&line), first = z->TakesAsFirst(&line);
    // The column and row texts matter only in a kept copy.
    if (longest || first || line.HasMarkDistance) {
      QString position = OwnedText(entity->FData.FOR_MAZ);
      line.Column = CutToken(position, kKeySep);
      line.Row = CutToken(position, kKeySep);
    }
    if (longest) z->SetLongestLine(&line);
    if (first) z->SetFirstLine(&line);
    if (line.HasMarkDistance) z->MarkDistanceLines.push_back(z->CopyLine(&line));
  }
  // Without a mark or a note text (and no host to ask for one) there is nothing to take.
  if (facts.HasMark) z->AcquireExsistingMark(entity);
  const QString note = facts.HasNote ? GetNotRif(entity->FData) : QString();
  if (!note.isEmpty()) z->AddPhase(note);
}

void TWSheet::AttachPinsAndSplitLines(TBuild& build, TWLinkType linkType) {
  TGraphPointMatrix& matrix = build.Nodes[linkType];
  const double nearDistance = FOwner->NearDistance();
  const double radius = GetReturnRadius();
  std::vector<TWSubZoneNode*>& nodes = build.LineEnds;
  nodes.clear();
  for (bool more = matrix.First(); more; more = matrix.Next())
    nodes.push_back(static_cast<TWSubZoneNode*>(matrix.GetData()));

  struct TPinConstraint {
    TWPin* Pin;
    TWSubZoneNode* Node;
    bool AddAsPin;
  };
  std::vector<TPinConstraint> queued;
  // The boxes of the straight edges, grown by the reach, with their ends: a line end that
  // lies in no box of an edge it does not end is on no edge, and skips the walk over the
  // edges of every sub-zone. Edges that a split deletes keep their boxes.
  struct TEdgeBox {
    TGrownBox Box;
    const TGraphNode *End1, *End2;
  };
  std::vector<TEdgeBox> boxes;
  boxes.reserve(EdgeCount());
  auto addBox = [&](const TWSubZoneEdge* edge) {
    if (!edge->IsConnected() || !AboutZero(edge->Radius, nearDistance)) return;
    boxes.push_back({TGrownBox(edge->Node(0)->Pos, edge->Node(1)->Pos, nearDistance), edge->Node(0), edge->Node(1)});
  };
  for (const auto& [id, graph] : FSubZones)
    for (int i = 0; i < graph->EdgeCount(); ++i) addBox(graph->Edge(i));
  auto mayLieOnAnEdge = [&](const TWSubZoneNode* n) {
    const TGraphPoint p = n->Pos;
    // One branch a box, taken about never: the boxes of the node's own edges hold it too.
    for (const TEdgeBox& box : boxes)
      if (box.Box.Holds(p) & (box.End1 != n) & (box.End2 != n)) return true;
    return false;
  };

  for (TWSubZoneNode* n : nodes) {
    // T-junctions: a straight edge of the same link type under this line end is split there.
    struct TSplit {
      std::vector<TQnEnt*> Entities;
      TWSubZoneNode *Node1, *Node2;
      int SegmentIndex;
    };
    std::vector<TSplit> splits;
    const TWLinkType zoneType = n->SubZone()->LinkType;
    const bool mayBeOnAnEdge = mayLieOnAnEdge(n);
    for (auto& [id, graph] : FSubZones) {
      if (!mayBeOnAnEdge) break;
      if (graph->LinkType != zoneType) continue;
      for (int i = graph->EdgeCount() - 1; i >= 0; --i) {
        TWSubZoneEdge* edge = graph->Edge(i);
        if (!edge->IsConnected() || edge->IsLinkedTo(n) || !AboutZero(edge->Radius, nearDistance)) continue;
        if (!NearBox(edge->Node(0)->Pos, edge->Node(1)->Pos, n->Pos, nearDistance) ||
            !Within(DistToSegment(edge->Node(0)->Pos, edge->Node(1)->Pos, n->Pos), nearDistance))
          continue;
        TSplit split{{}, static_cast<TWSubZoneNode*>(edge->Node(0)), static_cast<TWSubZoneNode*>(edge->Node(1)),
                     edge->SegmentIndex};
        for (const auto& [key, ent] : edge->Entities) split.Entities.push_back(ent);
        splits.push_back(std::move(split));
        graph->DeleteEdge(edge);
      }
    }
    for (const TSplit& s : splits) {
      auto joinWith = [&](TWSubZoneNode* a, TWSubZoneNode* b) {
        bool merged = false;
        TWSubZoneGraph* z = MergeSubZones(a, b, merged);
        TWSubZoneEdge* edge =
            AddLineEdge(z, a, b, s.Entities.empty() ? nullptr : s.Entities.front(), s.SegmentIndex, 0);
        for (size_t k = 1; k < s.Entities.size(); ++k) AttachLineEntity(edge, s.Entities[k]);
        addBox(edge);
      };
      joinWith(s.Node1, n);
      joinWith(n, s.Node2);
    }

    // Pins within reach of the node.
    if (!build.Pins.FindData(n->Pos, radius, build.Found)) continue;
    TWSubZoneGraph* z = n->SubZone();
    for (void* data : build.Found) {
      auto* pin = static_cast<TWPin*>(data);
      if (!PinFitsLinkType(z->LinkType, pin->PinType)) continue;
      if (!(z->LinkType == ltWireBus || pin->PinType != ptWireBusEndPoint || n->EdgeCount() == 1)) continue;
      AttachPin(pin, n);
      ++build.PinsAttached;
      if (pin->TerminalWithFConstraint || (pin->PinType == ptPin && pin->WireLocked) ||
          pin->PinType == ptCableConductor)
        queued.push_back({pin, n, true});
      if (z->LinkType == ltWireBus && pin->PinType == ptWireBusEndPoint) queued.push_back({pin, n, false});
      if (pin->PinType == ptConnector) pin->CblWayEndPoint = build.ExtDir.Find(n->Pos, radius) ? 1 : 0;
      build.TakePin(pin);
    }
  }
  for (const TPinConstraint& q : queued)
    for (int i = 0; i < q.Node->EdgeCount(); ++i) {
      auto* edge = static_cast<TWSubZoneEdge*>(q.Node->Edges(i));
      if (q.AddAsPin) AddPinConstraint(q.Pin, edge);
      else AddEntityConstraint(q.Pin->Entity, edge);
    }
}

void TWSheet::AttachReturns(TBuild& build) {
  const double radius = GetReturnRadius();
  // Each return is attached once here: its lists are sized for them all.
  FReturns.reserve(FReturns.size() + build.Returns.size());
  FReturnNodeList.reserve(FReturnNodeList.size() + build.Returns.size());
  for (const auto& [ret, pos] : build.Returns) {
    TWSubZoneNode* first = nullptr;
    bool twoFound = false;
    for (TWLinkType type : {ltNone, ltWire, ltCable, ltCableBundle, ltWireBus}) {
      auto at = build.Nodes.find(type);
      if (at == build.Nodes.end()) continue;
      at->second.FindData(pos, radius, build.Found);
      for (void* data : build.Found) {
        auto* node = static_cast<TWSubZoneNode*>(data);
        if (!first) {
          first = node;
          AttachReturn(ret, node);
        } else if (node != first) {
          twoFound = true;
          break;
        }
      }
      if (twoFound) break;
    }
    if (twoFound && FOwner->DebugMessageEnabled())
      FOwner->Notify().NotifyMessage(
          QStringLiteral("Rinvio filo %s compreso nello spazio di ricerca di due nodi diversi in posizione %s."),
          {FieldText(ret->FData.SIG_RIF), FieldText(ret->FData.POS_RIF)}, 48, ret);
    if (first) continue;
    FOwner->Notify().NotifyMessage(17, {FieldText(ret->FData.SIG_RIF), FieldText(ret->FData.POS_RIF)}, ret);
    TWSubZoneGraph* z = NewSubZone(ltNone);
    AttachReturn(ret, static_cast<TWSubZoneNode*>(z->CreateNode(pos)));
  }
  OrderReturnNodes();
}

void TWSheet::OrderReturnNodes() {
  if (FReturnNodesOrdered) return;
  auto& list = FReturnNodeList;
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Of the nodes given for one ID the last counts.
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (kept > 0 && list[kept - 1].first == list[i].first) {
      list[kept - 1].second = list[i].second;
      continue;
    }
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.erase(list.begin() + std::ptrdiff_t(kept), list.end());
  FReturnNodesOrdered = true;
}

void TWSheet::AttachConstraints(TBuild& build) {
  const double nearDistance = FOwner->NearDistance();
  const double reach = FOwner->ConstraintDistance();
  if (build.Constraints.empty()) return;
  // The edges a symbol can sit on, with their ends, in the order of the walk (sub-zone ID,
  // then edge): one flat table that each symbol scans, instead of the graphs' nodes.
  struct TCandidate {
    TGraphPoint A, B;
    TWSubZoneEdge* Edge;
    TGrownBox Box;  // of A-B, by the reach
  };
  std::vector<TCandidate> candidates;
  candidates.reserve(EdgeCount());
  for (auto& [id, graph] : FSubZones)
    for (int i = 0; i < graph->EdgeCount(); ++i) {
      TWSubZoneEdge* edge = graph->Edge(i);
      // A sub-zone's lines are all of its link type: a bus sub-zone's edges are the bus lines,
      // told without reading each line's record.
      const bool busLine = graph->LinkType == ltWireBus && !edge->Entities.empty();
      if (!edge->IsConnected() || !AboutZero(edge->Radius, nearDistance) || busLine) continue;
      const TGraphPoint a = edge->Node(0)->Pos, b = edge->Node(1)->Pos;
      candidates.push_back({a, b, edge, TGrownBox(a, b, reach)});
    }
  for (const auto& [symbol, pos] : build.Constraints) {
    const REntData& d = symbol->FData;
    TWSubZoneEdge* best = nullptr;
    double bestDist = 0;
    for (const TCandidate& c : candidates) {
      if (!c.Box.Holds(pos)) continue;
      const double dist = DistToSegment(c.A, c.B, pos);
      if (!Within(dist, reach)) continue;
      if (!best || dist < bestDist) {
        best = c.Edge;
        bestDist = dist;
      }
      if (AboutZero(dist, nearDistance)) break;
    }
    if (!best) {
      FOwner->Notify().NotifyMessage(25, {FieldText(d.SIG_RIF), FieldText(d.POS_RIF)}, symbol);
      FNotAssignedConstraints.Add(symbol);
      continue;
    }
    AddEntityConstraint(symbol, best);
    // A level follows a '>' in the mark: without one there is no text to copy and split.
    if (FieldView(d.TIP_BLO) != u"V" || !FieldView(d.SIG_RIF).contains(u'>')) continue;
    QString name, hashPart, level;
    SplitReturnMark(FieldText(d.SIG_RIF), name, hashPart, level);
    if (level.isEmpty()) continue;
    if (best->SubEdgeLevelRef) {
      FOwner->Notify().NotifyMessage(19, {FieldText(d.SIG_RIF), FieldText(d.POS_RIF)}, symbol);
      continue;
    }
    auto ref = std::make_unique<TWLevelRef>(FOwner);
    ref->Name = name;
    ref->Level = level;
    ref->Ubic = FieldText(d.UBI_RIF);
    ref->Funz = FieldText(d.FUN_RIF);
    ref->Entity = symbol;
    best->SubEdgeLevelRef = std::move(ref);
    static_cast<TWSubZoneGraph*>(best->Owner())->SubZoneHasLevelRef = true;
  }
}

// --- junctions -----------------------------------------------------------------------------

bool TWSheet::ClassifyNode(TWSubZoneNode* node) {
  node->IsAParallelNode = false;
  node->DisconnectedList.clear();
  const int edges = node->EdgeCount();
  const bool carries = node->HasTerminalLineElem();
  if (edges <= 1 || (edges == 2 && !carries)) return false;
  if (carries) {
    for (int i = 0; i < edges; ++i)
      for (int j = i + 1; j < edges; ++j) node->AddDisconnected(i, j);
    node->IsAParallelNode = true;
    return true;
  }
  int orthogonalPairs = 0;
  for (int i = 0; i < edges && orthogonalPairs <= 1; ++i)
    for (int j = i + 1; j < edges; ++j) {
      const double ai = EdgeAngle(node, i), aj = EdgeAngle(node, j);
      const bool oi = IsOrthogonal(ai), oj = IsOrthogonal(aj);
      if (oi && oj) {
        if (++orthogonalPairs > 1) break;
      } else if (oi != oj) {
        node->IsAParallelNode = true;
        double between = std::fmod(std::fabs(ai - aj), 2 * kPi);
        if (between > kPi) between = 2 * kPi - between;
        if (between < kPi / 2) node->AddDisconnected(i, j);
      } else {
        node->AddDisconnected(i, j);
      }
    }
  if (!node->IsAParallelNode || orthogonalPairs >= 2) {
    node->IsAParallelNode = false;
    node->DisconnectedList.clear();
  }
  return false;
}

void TWSheet::RegisterPinNodes(TWSubZoneGraph* subZone, TWSubZoneNode* node) {
  for (const auto& [type, pins] : node->PinDict) {
    if (pins.empty()) continue;
    subZone->GetPinNodeList(type).push_back(node);
    for (TWPin* pin : pins) FPinNodeList.emplace_back(pin->Key, node);
  }
}

void TWSheet::AnalyzeJunctions() {
  for (auto& [id, zone] : FSubZones) {
    TWSubZoneGraph* z = zone.get();
    std::vector<TWSubZoneNode*> toSplit;
    const int nodeCount = z->NodeCount();
    for (int i = 0; i < nodeCount; ++i) {
      TWSubZoneNode* n = z->Node(i);
      if (ClassifyNode(n)) toSplit.push_back(n);
      else RegisterPinNodes(z, n);
    }
    for (TWSubZoneNode* n : toSplit) {
      auto* m = static_cast<TWSubZoneNode*>(z->CreateNode(n->Pos));
      for (auto& [type, pins] : n->PinDict) {
        TWSubZoneNode::TPinList& target = m->GetPinDictList(type);
        for (TWPin* pin : pins)
          if (std::find(target.begin(), target.end(), pin) == target.end()) target.push_back(pin);
        pins.clear();
      }
      const auto returns = std::move(n->ReturnList);
      n->ReturnList.clear();
      for (TQnEnt* ret : returns)
        if (std::find(m->ReturnList.begin(), m->ReturnList.end(), ret) == m->ReturnList.end()) {
          const QString retID = EntID(ret);
          m->AppendReturn(ret, retID);
          OrderReturnNodes();
          const auto at = std::lower_bound(FReturnNodeList.begin(), FReturnNodeList.end(), retID,
                                           [](const auto& item, const QString& key) { return item.first < key; });
          if (at != FReturnNodeList.end() && at->first == retID) at->second = m;
          else FReturnNodeList.insert(at, {retID, m});
          if (FOwner) FOwner->NoteReturnNode(ret, m);
        }
      z->CreateEdge(n, m);
      RegisterPinNodes(z, m);
      if (z->LinkType != ltWireBus || !m->HasPins()) continue;
      TWPin* first = nullptr;
      for (const auto& [type, pins] : m->PinDict)
        if (!pins.empty()) {
          first = pins.front();
          break;
        }
      n->DisconnectedList.clear();
      n->IsAParallelNode = false;
      if (first->Direction != pdNone && n->EdgeCount() == 3) {
        n->IsAParallelNode = true;
        const bool after = ComparePoints(n->Adj(0)->Pos, n->Adj(1)->Pos, FOwner->SortPointMode(), 0) > 0;
        if (after != (first->Direction == pdOutput)) n->AddDisconnected(0, 2);
        else n->AddDisconnected(1, 2);
      }
    }
    if (z->LinkType == ltWireBus && z->EdgeCount() == 0 && z->NodeCount() == 1) {
      TWSubZoneNode* only = z->Node(0);
      for (const auto& [type, pins] : only->PinDict) {
        if (pins.empty()) continue;
        const TWPin* pin = pins.front();
        if (pin->PinType == ptWireBusEndPoint && pin->Entity)
          FOwner->Notify().NotifyMessage(
              36, {FieldText(pin->Entity->FData.SIG_RIF), FieldText(pin->Entity->FData.POS_RIF)}, pin->Entity);
        break;
      }
    }
  }
  StableSortByKeyHeads(FPinNodeList, [](const auto& item) { return QStringView(item.first); }, 0, nullptr,
                       std::less<>());
}

// --- line groups ---------------------------------------------------------------------------

void TWSheet::TestProximity(TWSubZoneGraph* z1, TWSubZoneGraph* z2) {
  if (z1->LinkType != ltWire || z2->LinkType != ltWire) return;
  const double reach = FOwner->Params().Ricerca;
  for (int i = 0; i < z1->EdgeCount(); ++i) {
    const TGraphEdge* a = z1->Edge(i);
    if (!a->IsConnected()) continue;
    const TGraphPoint a1 = a->Node(0)->Pos, a2 = a->Node(1)->Pos;
    for (int j = 0; j < z2->EdgeCount(); ++j) {
      const TGraphEdge* b = z2->Edge(j);
      if (!b->IsConnected()) continue;
      const TGraphPoint b1 = b->Node(0)->Pos, b2 = b->Node(1)->Pos;
      bool parallel = false, intersect = false;
      SegmentsIntersect(a1, a2, b1, b2, parallel, intersect);
      if (intersect) continue;
      for (const auto& [p, q] : {std::pair{a1, b1}, std::pair{a1, b2}, std::pair{a2, b1}, std::pair{a2, b2}})
        if (Within(std::sqrt(SqrDist(p, q)), reach)) {
          FSubZoneProximity.AddKeys(z1->ID(), z2->ID());
          FSubZoneProximity.AddKeys(z2->ID(), z1->ID());
          return;
        }
    }
  }
}

void TWSheet::GetProximityList(const QString& subZoneID, QStringList& proximityList, bool extended) const {
  proximityList.clear();
  proximityList << subZoneID;
  std::set<QString> visited;
  // Depth first, in the order the pairs are stored.
  std::function<void(const QString&)> visit = [&](const QString& id) {
    if (!visited.insert(id).second) return;
    QStringList related;
    FSubZoneProximity.FindA(id, &related, false);
    proximityList << related;
    if (extended)
      for (const QString& next : related) visit(next);
  };
  visit(subZoneID);
}

void TWSheet::BuildLineGroups() {
  std::vector<TWSubZoneGraph*> zones;
  for (auto& [id, z] : FSubZones) zones.push_back(z.get());
  // The box of each sub-zone's connected edge ends: two sub-zones whose boxes lie farther
  // apart than the reach have no ends near each other, and need no test edge by edge.
  struct TBox {
    double X1 = std::numeric_limits<double>::max(), X2 = std::numeric_limits<double>::lowest();
    double Y1 = std::numeric_limits<double>::max(), Y2 = std::numeric_limits<double>::lowest();
  };
  std::vector<TBox> boxes(zones.size());
  for (size_t i = 0; i < zones.size(); ++i)
    for (int k = 0; k < zones[i]->EdgeCount(); ++k) {
      const TGraphEdge* edge = zones[i]->Edge(k);
      if (!edge->IsConnected()) continue;
      for (int end = 0; end < 2; ++end) {
        const TGraphPoint p = edge->Node(end)->Pos;
        TBox& box = boxes[i];
        box.X1 = std::min(box.X1, p.X);
        box.X2 = std::max(box.X2, p.X);
        box.Y1 = std::min(box.Y1, p.Y);
        box.Y2 = std::max(box.Y2, p.Y);
      }
    }
  const double reach = FOwner->Params().Ricerca + 1e-6;
  auto apart = [&](const TBox& a, const TBox& b) {
    return a.X1 > a.X2 || b.X1 > b.X2 || a.X1 > b.X2 + reach || b.X1 > a.X2 + reach || a.Y1 > b.Y2 + reach ||
           b.Y1 > a.Y2 + reach;
  };
  for (size_t i = 0; i < zones.size(); ++i)
    for (size_t j = i + 1; j < zones.size(); ++j)
      if (!apart(boxes[i], boxes[j])) TestProximity(zones[i], zones[j]);
  // A sub-zone joins the group of its closure, made with its first member that has a line.
  auto join = [&](TWSubZoneGraph* z, TWLineGroup*& group) {
    if (!z || !z->LongestLine || !z->LongestLine->Entity) return;
    if (!group) {
      // In the sheet's pool, with its longest line: a build makes one per sub-zone.
      FLineGroups.push_back(std::unique_ptr<TWLineGroup>(new (FGraphPool) TWLineGroup(FGraphPool)));
      group = FLineGroups.back().get();
    }
    for (int k = 0; !group->HasMarkerConstraints && k < z->Constraints.Count(); ++k)
      if (z->Constraints.GetKey(k)->IsMarker()) group->HasMarkerConstraints = true;
    if (FOwner->KeepLongestLine(group->LongestLine.get(), z->LongestLine.get()))
      group->LongestLine->AssignLine(*z->LongestLine);
    for (const auto& line : z->MarkDistanceLines) {
      std::unique_ptr<TWLine> copy(new (FGraphPool) TWLine);
      copy->AssignLine(*line);
      group->MarkDistanceLines.push_back(std::move(copy));
    }
    z->LineGroup = group;
  };
  std::set<QString> processed;
  for (TWSubZoneGraph* start : zones) {
    // Near no other sub-zone (nearness goes both ways): its closure is itself, and no other
    // closure holds it.
    if (!FSubZoneProximity.FindA(start->ID())) {
      TWLineGroup* group = nullptr;
      join(start, group);
      continue;
    }
    if (processed.count(start->ID())) continue;
    QStringList closure;
    GetProximityList(start->ID(), closure, true);
    TWLineGroup* group = nullptr;
    std::set<QString> walked;
    for (const QString& id : closure) {
      processed.insert(id);
      if (!walked.insert(id).second) continue;
      join(Find(id), group);
    }
  }
}

// --- lookups -------------------------------------------------------------------------------

TWSubZoneGraph* TWSheet::GetItems(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return std::next(FSubZones.begin(), index)->second.get();
}

size_t TWSheet::EdgeCount() const {
  size_t count = 0;
  for (const auto& [id, graph] : FSubZones) count += size_t(graph->EdgeCount());
  return count;
}

TWSubZoneGraph* TWSheet::Find(const QString& subZoneID) const {
  const auto at = FSubZones.find(subZoneID);
  return at == FSubZones.end() ? nullptr : at->second.get();
}

TWSubZoneNode* TWSheet::FindReturnNode(const QString& cidRif) const {
  // Put in order when the build attached the returns; nothing adds one later.
  const auto at = std::lower_bound(FReturnNodeList.cbegin(), FReturnNodeList.cend(), cidRif,
                                   [](const auto& item, const QString& key) { return item.first < key; });
  return at != FReturnNodeList.cend() && at->first == cidRif ? at->second : nullptr;
}

bool TWSheet::FindPinNodes(const QString& pinKey, std::vector<TWSubZoneNode*>& nodes) const {
  nodes.clear();
  auto at = std::lower_bound(FPinNodeList.begin(), FPinNodeList.end(), pinKey,
                             [](const auto& item, const QString& key) { return item.first < key; });
  for (; at != FPinNodeList.end() && at->first == pinKey; ++at) nodes.push_back(at->second);
  return !nodes.empty();
}

bool TWSheet::FindPinNodes(const QString& cidRif, const QString& tag, std::vector<TWSubZoneNode*>& nodes) const {
  return FindPinNodes(JoinKey(cidRif, tag), nodes);
}

int TWSheet::GetSubZonesOfPin(const QString& pinKey, QStringList& subZoneIDs) const {
  subZoneIDs.clear();
  std::vector<TWSubZoneNode*> nodes;
  FindPinNodes(pinKey, nodes);
  for (TWSubZoneNode* n : nodes) subZoneIDs << n->SubZone()->ID();
  return int(subZoneIDs.size());
}

int TWSheet::GetSubZonesOfPin(const QString& entityID, const QString& tag, QStringList& subZoneIDs) const {
  return GetSubZonesOfPin(JoinKey(entityID, tag), subZoneIDs);
}

TWSubZoneGraph* TWSheet::GetSubZoneOfLine(const QString& cidRif) const {
  QString id;
  return FLineToSubZone.FindA(cidRif, 0, id) ? Find(id) : nullptr;
}

TWSubZoneGraph* TWSheet::GetSubZoneOfReturn(const QString& cidRif) const {
  const TWSubZoneNode* node = FindReturnNode(cidRif);
  return node ? node->SubZone() : nullptr;
}

const std::vector<std::pair<QString, TQnEnt*>>& TWSheet::OrderedReturns() const {
  if (!FReturnsOrdered) {
    // One entity per ID, the first attached.
    const auto byID = [](const auto& a, const auto& b) { return a.first < b.first; };
    const auto sameID = [](const auto& a, const auto& b) { return a.first == b.first; };
    std::stable_sort(FReturns.begin(), FReturns.end(), byID);
    FReturns.erase(std::unique(FReturns.begin(), FReturns.end(), sameID), FReturns.end());
    FReturnsOrdered = true;
  }
  return FReturns;
}

bool TWSheet::GetSubZoneLines(const QString& subZoneID, QStringList& lineIDs) const {
  return FLineToSubZone.FindB(subZoneID, &lineIDs, false) && !lineIDs.isEmpty();
}

bool TWSheet::GetSubZoneReturns(const QString& subZoneID, QStringList& returnIDs) const {
  returnIDs.clear();
  if (const TWSubZoneGraph* z = Find(subZoneID))
    for (const auto& [id, at] : z->ReturnToNodeList) returnIDs << id;
  return !returnIDs.isEmpty();
}

const TWLine* TWSheet::GetLongestLine(const QString& lineEntityID) const {
  const TWSubZoneGraph* z = GetSubZoneOfLine(lineEntityID);
  if (!z) return nullptr;
  return z->LineGroup ? z->LineGroup->LongestLine.get() : nullptr;
}

}  // namespace qn
