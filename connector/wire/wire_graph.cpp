// Wire graphs and the sub-zone graph.
#include "connector/wire/wire_graph.h"

#include <algorithm>
#include <cmath>

#include "connector/designations.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_sheet.h"

namespace qn {

// Keeps the graphs of drawn line and answers questions about them: which edge lies near a point,
// where a wire ends, which line is longest or first. Pins and returns hang on the nodes, entities
// and constraints on the edges, and the sub-zone graph holds lists of its own beside them, which
// Merge brings over after the nodes and edges. Once the lists are final, NoteSummary condenses
// them into flags; Holds and HasPins then answer from these, so something added directly
// afterwards may go unseen.
TGraphEdge* TWGraph::NewEdge() { return new TWEdge(this); }

namespace {
QString GraphID(const TGraph* graph) {
  // A null graph or one that is no TWGraph gives an empty ID, which sorts before every other ID.
  const auto* w = dynamic_cast<const TWGraph*>(graph);
  return w ? w->ID() : QString();
}
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
}  // namespace

int TWNode::Compare(const TWNode* a, const TWNode* b) {
  if (const int byGraph = QString::compare(GraphID(a->Owner()), GraphID(b->Owner()), Qt::CaseSensitive))
    return Sign(byGraph);
  return Sign(a->Index() - b->Index());
}

int TWEdge::Compare(const TWEdge* a, const TWEdge* b) {
  if (const int byGraph = QString::compare(GraphID(a->Owner()), GraphID(b->Owner()), Qt::CaseSensitive))
    return Sign(byGraph);
  // The -1 places an edge with a missing end before one that starts at node 0. With equal first
  // nodes the second decides: 2~5 against 2~3 gives 1.
  auto index = [](const TGraphEdge* e, int end) { return e->Node(end) ? e->Node(end)->Index() : -1; };
  if (const int first = index(a, 0) - index(b, 0)) return Sign(first);
  return Sign(index(a, 1) - index(b, 1));
}

QString EdgeLabel(const TWEdge* edge) {
  auto index = [&](int end) { return edge->Node(end) ? QString::number(edge->Node(end)->Index()) : QString(); };
  return GraphID(edge->Owner()) + u'~' + index(0) + u'~' + index(1);
}

// --- level reference -------------------------------------------------------------------------

void TWLevelRef::Clear() {
  Name.clear();
  Level.clear();
  Ubic.clear();
  Funz.clear();
  Entity = nullptr;
}

// FOwner is not taken over: the target goes on comparing and building keys by its own manager's
// setting.
void TWLevelRef::Assign(const TWLevelRef& source) {
  Name = source.Name;
  Level = source.Level;
  Ubic = source.Ubic;
  Funz = source.Funz;
  Entity = source.Entity;
}

bool TWLevelRef::IsEqual(const TWLevelRef& other) const {
  if (Name != other.Name || Level != other.Level) return false;
  // Ubic and Funz count only when the manager works with them; without a manager, name and level
  // decide alone.
  if (!FOwner || !FOwner->UseSheetUbiFun()) return true;
  return StripLeadingChar(Ubic, u'+') == StripLeadingChar(other.Ubic, u'+') &&
         StripLeadingChar(Funz, u'=') == StripLeadingChar(other.Funz, u'=');
}

QString TWLevelRef::GetUniqueKey() const {
  QString key = Name;
  // Name "L1" with level "2" gives "L1>2"; an empty level leaves just "L1", without the separator.
  if (!Level.isEmpty()) key += u'>' + Level;
  if (FOwner && FOwner->UseSheetUbiFun()) key += kKeySep + Ubic + kKeySep + Funz;
  return key;
}

// --- sub-zone nodes and edges --------------------------------------------------------------

bool TWSubZoneNode::HasPins() const {
  // Answers from the note without a look at the lists, so the note must be renewed by NoteSummary
  // when pins change.
  if (PinsNoted != pnUnknown) return PinsNoted == pnSome;
  // A list that exists proves nothing, since GetPinDictList makes an empty one on request; only
  // its content counts.
  for (const auto& [type, pins] : PinDict)
    if (!pins.empty()) return true;
  return false;
}

void TWSubZoneNode::AddDisconnected(int index1, int index2) {
  if (AreDisconnected(index1, index2)) return;
  DisconnectedList.emplace_back(std::min(index1, index2), std::max(index1, index2));
}

bool TWSubZoneNode::AreDisconnected(int index1, int index2) const {
  // Ordered as AddDisconnected stores them, so asking for 5 and 2 finds the pair kept as (2, 5).
  const std::pair<int, int> pair(std::min(index1, index2), std::max(index1, index2));
  return std::find(DisconnectedList.begin(), DisconnectedList.end(), pair) != DisconnectedList.end();
}

TWSubZoneGraph* TWSubZoneNode::SubZone() const { return static_cast<TWSubZoneGraph*>(Owner()); }

// The tests run from strongest to weakest: a parallel node is never a connection point, a node
// with a ptPin pin otherwise is one, and just a node without such a pin is judged by its edge and
// returns.
bool TWSubZoneNode::IsAConnectionPoint(bool checkReturns) const {
  if (IsAParallelNode) return false;
  const auto pins = PinDict.find(ptPin);
  if (pins != PinDict.end() && !pins->second.empty()) return true;
  // Without a pin, only a free line end qualifies; an isolated node and a junction of two or more
  // edges do not.
  if (EdgeCount() != 1) return false;
  const auto* edge = static_cast<const TWSubZoneEdge*>(Edges(0));
  if (edge->IsAWireBusLine() && SubZone()->LinkType != ltWireBus) return false;
  if (checkReturns)
    for (TQnEnt* ret : ReturnList) {
      // A return without a connector or link manager cannot show a partner and so does not rule
      // the node out.
      TQnLinkManagerBase* links = ret->Dbc() ? ret->Dbc()->LinkManager() : nullptr;
      QString sigla, position, info;
      // A return whose link has a partner is not where the wire ends.
      if (links && links->GetLinkInfo(FieldText(ret->FData.CID_RIF), sigla, position, info) && !info.isEmpty())
        return false;
    }
  return true;
}

// Writes both sides: the node's list and the graph's lookup by ID. A repeated ID is added to the
// list again, while the lookup keeps the latest node and entity.
void TWSubZoneNode::AppendReturn(TQnEnt* ret, const QString& id) {
  ReturnList.push_back(ret);
  SubZone()->ReturnToNodeList[id] = {this, ret};
}

bool TWSubZoneNode::HasTerminalLineElem() const { return HasPins() || !ReturnList.empty(); }

bool TWSubZoneEdge::IsAWireBusLine() const {
  // Only the main entity is asked, the one with the lowest ID; an edge without entities is no bus
  // line.
  const TQnEnt* main = MainEntity();
  return main && main->FData.HasSigla == 4;
}

void TWSubZoneEdge::Assign(const TGraphEdge* source) {
  TWEdge::Assign(source);
  const auto* edge = dynamic_cast<const TWSubZoneEdge*>(source);
  if (!edge) return;
  SegmentIndex = edge->SegmentIndex;
  Radius = edge->Radius;
  Entities = edge->Entities;
  // Cleared first so that the source's constraints replace the edge's own rather than join them.
  Constraints.Clear();
  for (int i = 0; i < edge->Constraints.Count(); ++i) Constraints.Add(edge->Constraints.GetKey(i));
}

void TWSubZoneEdge::AppendConstraint(TWConstraint* constraint) {
  Constraints.Add(constraint);
  // The graph's set gathers the constraints of its edges, which lets Holds test them without a
  // walk. An edge owned by another kind of graph records the constraint on itself alone.
  if (auto* graph = dynamic_cast<TWSubZoneGraph*>(Owner())) graph->Constraints.Add(constraint);
}

// --- sub-zone graph ------------------------------------------------------------------------

TWSubZoneGraph::TWSubZoneGraph(TWManager* owner, TWSheet* sheet, const QString& id)
    : TWGraph(owner, id), Sheet(sheet) {}

// Done here, while this class's lists still exist: once the base destructor runs, a virtual call
// no longer reaches this override.
TWSubZoneGraph::~TWSubZoneGraph() { TWSubZoneGraph::Clear(); }

void TWSubZoneGraph::Clear() {
  // Only content goes, here and below; Sheet, LinkType and Pool stay, so the emptied graph can be
  // filled again.
  TWGraph::Clear();
  Summary = 0;
  ReturnToNodeList.clear();
  Constraints.Clear();
  PinNodes.clear();
  PinIOList.clear();
  PinLinkToList.clear();
  LongestLine.reset();
  FirstLine.reset();
  MarkDistanceLines.clear();
  ExsistingMarks.clear();
  Phases.reset();
}

std::unique_ptr<TWLine> TWSubZoneGraph::CopyLine(const TWLine* line) const {
  std::unique_ptr<TWLine> copy(new (Pool) TWLine);
  copy->AssignLine(*line);
  return copy;
}

void TWSubZoneGraph::Merge(TGraph& graph) {
  TWGraph::Merge(graph);
  // An earlier summary does not cover what comes in. At 0, Holds reads the lists until NoteSummary
  // runs again.
  Summary = 0;
  auto* other = dynamic_cast<TWSubZoneGraph*>(&graph);
  if (!other) return;
  if (other->LongestLine && other->LongestLine->Entity) {
    // Two candidates compete by the usual test; with none here, the other's line object changes
    // owner without a copy.
    if (LongestLine) TestLineEntityLenght(other->LongestLine.get());
    else LongestLine = std::move(other->LongestLine);
  }
  if (other->FirstLine && other->FirstLine->Entity) {
    if (FirstLine) TestLineEntityFirst(other->FirstLine.get());
    else FirstLine = std::move(other->FirstLine);
  }
  if (LinkType == ltNone) LinkType = other->LinkType;
  for (auto& [mark, ref] : other->ExsistingMarks) {
    const auto at = ExsistingMarks.find(mark);
    if (at != ExsistingMarks.end()) {
      // A mark known to both sides adds up, 2 lines and 3 giving 5, and keeps the entity already
      // recorded here.
      at->second->LineCount += ref->LineCount;
    } else {
      auto copy = std::make_unique<TWMarkRef>();
      copy->Entity = ref->Entity;
      copy->LineCount = ref->LineCount;
      ExsistingMarks.emplace(mark, std::move(copy));
    }
  }
  // emplace leaves an existing key alone, so for a key on both sides this sub-zone's pin stays.
  for (const auto& [key, pin] : other->PinIOList) PinIOList.emplace(key, pin);
  for (const auto& [key, pin] : other->PinLinkToList) PinLinkToList.emplace(key, pin);
  // Taking the whole list leaves the other's pointer null, and the loop below then has nothing to
  // do.
  if (!Phases) Phases = std::move(other->Phases);
  for (int i = 0; other->Phases && i < other->Phases->Count(); ++i) AddPhase(other->Phases->GetKey(i));
  for (auto& line : other->MarkDistanceLines) MarkDistanceLines.push_back(std::move(line));
  // After the moves it holds only null pointers.
  other->MarkDistanceLines.clear();
  // Nodes and edges moved here: their node lists (returns, constraints) follow them.
  for (const auto& [id, at] : other->ReturnToNodeList) ReturnToNodeList[id] = at;
  for (int i = 0; i < other->Constraints.Count(); ++i) Constraints.Add(other->Constraints.GetKey(i));
  // The other must not keep entries for nodes that now belong here.
  other->ReturnToNodeList.clear();
  other->Constraints.Clear();
}

bool TWSubZoneGraph::Holds(uint8_t what) const {
  // Several kinds may be asked at once, and one match is enough: constraints and marks noted give
  // 1 + 2 + 16 = 19, so asking for szPinIO or szMarks (20) yields 16, true.
  if (Summary & szNoted) return (Summary & what) != 0;
  auto any = [this](TWPinType type) {
    const auto* at = PinNodes.find(type);
    return at != PinNodes.end() && !at->second.isEmpty();
  };
  return ((what & szConstraints) && Constraints.Count() > 0) || ((what & szPinIO) && !PinIOList.empty()) ||
         ((what & szPinLinkTo) && !PinLinkToList.empty()) || ((what & szMarks) && !ExsistingMarks.empty()) ||
         ((what & szJoinPins) && (any(ptWireBusEndPoint) || any(ptCableConductor)));
}

void TWSubZoneGraph::NoteSummary() {
  // Zero makes Holds read the lists below. The bits gather in a local for the same reason: with
  // szNoted already set, the kinds still to be tested would be answered from an unfinished
  // summary.
  Summary = 0;
  uint8_t noted = szNoted;
  for (uint8_t what : {szConstraints, szPinIO, szPinLinkTo, szMarks, szJoinPins})
    if (Holds(what)) noted |= what;
  Summary = noted;
  for (int i = 0; i < NodeCount(); ++i) {
    TWSubZoneNode* n = Node(i);
    // Forgotten first, as HasPins would otherwise repeat the old note instead of looking at the
    // lists.
    n->PinsNoted = TWSubZoneNode::pnUnknown;
    n->PinsNoted = n->HasPins() ? TWSubZoneNode::pnSome : TWSubZoneNode::pnNone;
  }
}

bool TWSubZoneGraph::TakesAsLongest(const TWLine* line) const {
  // A line without an entity, of another link type or in a disabled section never becomes the
  // longest, even when no line is kept yet.
  if (!line || !line->Entity) return false;
  if (line->LinkType != ltWire && line->LinkType != ltWireBus) return false;
  // The line's record is read only when some section is off.
  if (!Owner()->AllSectionsEnabled() && !Owner()->SectionEnabled(line->Entity->FData.ColorIndex)) return false;
  return !LongestLine || Owner()->KeepLongestLine(LongestLine.get(), line);
}

bool TWSubZoneGraph::TakesAsFirst(const TWLine* line) const {
  if (!line) return false;
  const TGraphPointListSortMode mode = Sheet ? Sheet->SortPointMode() : Owner()->SortPointMode();
  // Strictly before: a line starting at the same point as the kept one does not replace it.
  return !FirstLine || ComparePoints(line->PtPos, FirstLine->PtPos, mode, 0) < 0;
}

// A kept line is replaced in place: a longer or earlier line comes often while a sheet is
// built, and nothing keeps the address of the one it replaces.
void TWSubZoneGraph::SetLongestLine(const TWLine* line) {
  if (LongestLine) LongestLine->AssignLine(*line);
  else LongestLine = CopyLine(line);
}

void TWSubZoneGraph::SetFirstLine(const TWLine* line) {
  if (FirstLine) FirstLine->AssignLine(*line);
  else FirstLine = CopyLine(line);
}

void TWSubZoneGraph::TestLineEntityLenght(const TWLine* line) {
  if (TakesAsLongest(line)) SetLongestLine(line);
}

void TWSubZoneGraph::TestLineEntityFirst(const TWLine* line) {
  if (TakesAsFirst(line)) SetFirstLine(line);
}

void TWSubZoneGraph::AcquireExsistingMark(TQnEnt* lineEntity) {
  if (!lineEntity) return;
  const QString mark = FieldText(lineEntity->FData.POS_RIF);
  // The first entity to bring a mark stays its reference, and its count stays at 1 here; only
  // Merge adds counts together.
  if (mark.isEmpty() || ExsistingMarks.count(mark)) return;
  auto ref = std::make_unique<TWMarkRef>();
  ref->Entity = lineEntity;
  ref->LineCount = 1;
  ExsistingMarks.emplace(mark, std::move(ref));
}

void TWSubZoneGraph::AddPhase(const QString& phase) {
  if (!Phases) Phases = std::make_unique<TStringPaddedList>();
  Phases->Add(phase);
}

TWSubZoneEdge* TWSubZoneGraph::FindEdgeByPoint(const TGraphPoint& pt, const QString& lineEntityID) const {
  TWSubZoneEdge* best = nullptr;
  double bestDist = 0;
  for (int i = 0; i < EdgeCount(); ++i) {
    TWSubZoneEdge* edge = Edge(i);
    if (edge->Entities.empty() || !edge->IsConnected()) continue;
    // An empty ID accepts any edge that carries lines; otherwise the edge must carry that very
    // line.
    if (!lineEntityID.isEmpty() && !edge->Entities.count(lineEntityID)) continue;
    const double d = DistToSegment(edge->Node(0)->Pos, edge->Node(1)->Pos, pt);
    if (CompareValue(d, Owner()->NearDistance(), 1e-9) > 0) continue;
    // The nearest wins, and on a tie the lower edge index. With a near distance of 0.5, edges at
    // 0.4 and 0.2 give the second, one at 0.6 is passed over above.
    if (!best || d < bestDist) {
      best = edge;
      bestDist = d;
    }
  }
  return best;
}

std::vector<TWSubZoneEdge*> PinLineEdges(const TWSubZoneNode* pinNode) {
  std::vector<TWSubZoneEdge*> out;
  auto add = [&](TGraphEdge* e) {
    auto* edge = static_cast<TWSubZoneEdge*>(e);
    // The same edge can come up twice, directly at the pin's node and again through the junction;
    // it is listed once.
    if (!edge->Entities.empty() && std::find(out.begin(), out.end(), edge) == out.end()) out.push_back(edge);
  };
  for (int i = 0; pinNode && i < pinNode->EdgeCount(); ++i) {
    TGraphEdge* edge = pinNode->Edges(i);
    if (!static_cast<TWSubZoneEdge*>(edge)->Entities.empty()) {
      add(edge);
      continue;
    }
    const TGraphNode* junction = OtherNode(pinNode, edge);
    // Goes one step only: a junction edge without lines is dropped by add, not followed further.
    for (int k = 0; junction && k < junction->EdgeCount(); ++k)
      if (junction->Edges(k) != edge) add(junction->Edges(k));
  }
  return out;
}

void TWSubZoneGraph::GetInputOutputPins(std::map<QString, TWPin*>& inputs, std::map<QString, TWPin*>& outputs) const {
  inputs.clear();
  outputs.clear();
  for (const auto& [key, pin] : PinIOList) {
    // Pins without an entity, or with a direction other than input or output, land in neither map.
    if (!pin->Entity) continue;
    if (pin->Direction == pdInput) inputs.emplace(key, pin);
    else if (pin->Direction == pdOutput) outputs.emplace(key, pin);
  }
}

}  // namespace qn
