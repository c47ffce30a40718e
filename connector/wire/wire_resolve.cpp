// Zone resolution: heads flooded from the connection points of the zone, head edges found
// by a search across branch nodes, link nodes and edges in wiring order.
#include "connector/wire/wire_resolve.h"

#include <algorithm>
#include <functional>
#include <set>

#include "common/text/text_routines.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_sheet.h"
#include "connector/wire/wire_zones.h"

namespace qn {

namespace {

QString PinText(const TWPin* pin) {
  if (!pin) return QStringLiteral("*");
  return (pin->Entity ? FieldText(pin->Entity->FData.CID_RIF) : QString()) + u'.' + pin->Tag;
}

int EdgeIndexAt(const TWSubZoneNode* node, const TGraphEdge* edge) {
  for (int i = 0; i < node->EdgeCount(); ++i)
    if (node->Edges(i) == edge) return i;
  return -1;
}

bool LevelRefsEqual(const TWLevelRef* a, const TWLevelRef* b) {
  if (!a || !b) return !a && !b;
  return a->IsEqual(*b);
}

std::unique_ptr<TWLevelRef> CopyOf(const TWLevelRef* ref) {
  if (!ref) return nullptr;
  auto copy = std::make_unique<TWLevelRef>(*ref);
  return copy;
}

// Constraint lists of heads, paths and links are kept as the constraint lists of the
// sheets are: by ID, one of each.
void AddConstraint(std::vector<TWConstraint*>& list, TWConstraint* constraint) {
  const QString id = constraint->ID();
  const auto at = std::lower_bound(list.begin(), list.end(), id, [](const TWConstraint* c, const QString& key) {
    return QString::compare(c->ID(), key, Qt::CaseSensitive) < 0;
  });
  if (at == list.end() || (*at)->ID() != id) list.insert(at, constraint);
}

void AddConstraints(std::vector<TWConstraint*>& list, const std::vector<TWConstraint*>& from) {
  for (TWConstraint* c : from) AddConstraint(list, c);
}

// The heads reached by a search across branch nodes, each with the sub-zone edges and
// constraints met on the way; ordered by head index.
struct TPathHead {
  std::vector<TWSubZoneEdge*> Edges;
  std::vector<TWConstraint*> Constraints;
  void AddEdge(TWSubZoneEdge* edge) {
    if (!edge || std::find(Edges.begin(), Edges.end(), edge) != Edges.end()) return;
    Edges.push_back(edge);
    for (qsizetype i = 0; i < edge->Constraints.Count(); ++i) AddConstraint(Constraints, edge->Constraints.GetKey(i));
  }
  void Append(const TPathHead& other) {
    for (TWSubZoneEdge* e : other.Edges)
      if (std::find(Edges.begin(), Edges.end(), e) == Edges.end()) Edges.push_back(e);
    AddConstraints(Constraints, other.Constraints);
  }
};
using TSearchPath = std::map<int, TPathHead>;

void AppendPath(TSearchPath& into, const TSearchPath& from) {
  for (const auto& [head, data] : from) into[head].Append(data);
}

class TZoneResolver {
 public:
  TZoneResolver(TWManager* m, TWZone* zone, TWZoneResolution& r) : M(m), Z(zone), R(r) {
    Partners.Reserve(2 * Z->ReturnEdges.size());
    for (const TWReturnEdge& e : Z->ReturnEdges) {
      if (!e.Return1 || !e.Return2) continue;
      Partners[e.Return1].push_back(e.Node2);
      Partners[e.Return2].push_back(e.Node1);
    }
  }

  void BuildHeadGraph() {
    size_t nodes = 0;
    for (const auto& [id, sub] : Z->SubZones) nodes += size_t(sub->NodeCount());
    R.SubZoneNodeToHeads.Reserve(nodes);
    // Without level references a node flooded already starts nothing, and every node a head
    // floods is one of the zone's: once the heads cover them all, the walk ends rather than
    // looking each of the rest up.
    for (TWSubZoneGraph* sub : Z->SubZones.InAnalysisOrder()) {
      if (!Z->ZoneHasLevelRef && R.SubZoneNodeToHeads.Count() == nodes) break;
      for (int i = 0; i < sub->NodeCount(); ++i) StartHeadNodes(sub->Node(i));
    }
    std::stable_sort(R.EntityToHeads.begin(), R.EntityToHeads.end(),
                     [](const auto& a, const auto& b) { return std::less<const TQnEnt*>()(a.first, b.first); });
    std::stable_sort(R.SubZoneEdgeToHeads.begin(), R.SubZoneEdgeToHeads.end(),
                     [](const auto& a, const auto& b) { return std::less<const TWSubZoneEdge*>()(a.first, b.first); });
    for (size_t h = 0; h < R.Heads.size(); ++h) ConnectHeadNode(R.Heads[h].get());
    SearchPaths.clear();
    EdgePairs.clear();
  }

  void BuildLinkGraphs() {
    if (Z->LinkType == ltWireBus) {
      if (Z->WireBusSignals.isEmpty() && Z->FirstLine && Z->FirstLine->Entity)
        M->Notify().NotifyMessage(34, Z->FirstLine->Entity);
      for (const QString& signal : Z->WireBusSignals) BuildLinkGraph(signal);
    } else {
      BuildLinkGraph(QString());
    }
  }

 private:
  // --- heads -------------------------------------------------------------------------------

  // Appends the nodes joined to the node's returns.
  template <class List>
  void AppendPartners(const TWSubZoneNode* node, List& out) const {
    for (const TQnEnt* ret : node->ReturnList)
      if (const auto* nodes = Partners.Find(ret))
        for (TWSubZoneNode* p : *nodes) out.push_back(p);
  }

  // The node's pins of that type, without adding an empty list to the node.
  static const TWSubZoneNode::TPinList& PinsOf(const TWSubZoneNode* n, TWPinType type) {
    static const TWSubZoneNode::TPinList none;
    if (n->PinsNoted == TWSubZoneNode::pnNone) return none;
    const auto at = n->PinDict.find(type);
    return at == n->PinDict.end() ? none : at->second;
  }

  // Whether a head of that level key was flooded over the node already.
  bool Flooded(const TWSubZoneNode* n, const QString& levelKey) const {
    const auto* heads = R.SubZoneNodeToHeads.Find(n);
    if (!heads) return false;
    for (int h : *heads) {
      const TWLevelRef* ref = R.Heads[size_t(h)]->LevelRef.get();
      if ((ref ? ref->GetUniqueKey() : QString()) == levelKey) return true;
    }
    return false;
  }

  static TQnEnt* FirstEntityOfFirstEdge(const TWSubZoneNode* n) {
    if (n->EdgeCount() == 0) return nullptr;
    return static_cast<const TWSubZoneEdge*>(n->Edges(0))->MainEntity();
  }

  void StartHeadNodes(TWSubZoneNode* n) {
    // Without level references a node has one start: one flooded over already is passed by
    // before its connection is looked at.
    if (!Z->ZoneHasLevelRef && Flooded(n, QString())) return;
    if (!n->IsAConnectionPoint(true)) return;
    std::vector<const TWLevelRef*> refs;
    bool notConnected = false;
    if (Z->ZoneHasLevelRef) {
      refs = CollectLevelRefs(n);
      if (refs.empty()) {
        M->Notify().NotifyMessage(24, FirstEntityOfFirstEdge(n));
        notConnected = true;
      } else if (refs.size() > 1) {
        QStringList levels;
        for (const TWLevelRef* r : refs) levels << ReturnRecordLevel(r->GetUniqueKey());
        M->Notify().NotifyMessage(26, {levels.join(u',')}, FirstEntityOfFirstEdge(n));
      }
    }
    if (refs.empty()) refs.push_back(nullptr);
    for (const TWLevelRef* ref : refs) {
      if (Flooded(n, ref ? ref->GetUniqueKey() : QString())) continue;
      TWHeadNode* head = FloodHeadNode(n, ref);
      head->NotConnectedBusHead = notConnected;
    }
  }

  std::vector<const TWLevelRef*> CollectLevelRefs(TWSubZoneNode* start) {
    std::vector<const TWLevelRef*> refs;
    std::map<QString, const TWSubZoneEdge*> byKey;
    std::set<const TWSubZoneNode*> visited;
    std::vector<TWSubZoneNode*> stack{start};
    while (!stack.empty()) {
      TWSubZoneNode* n = stack.back();
      stack.pop_back();
      if (!visited.insert(n).second) continue;
      if (n->IsAParallelNode && n != start) continue;  // entered, not crossed
      std::vector<TWSubZoneNode*> next;
      for (int i = 0; i < n->EdgeCount(); ++i) {
        auto* e = static_cast<TWSubZoneEdge*>(n->Edges(i));
        if (const TWLevelRef* ref = e->SubEdgeLevelRef.get()) {
          const auto [at, fresh] = byKey.emplace(ref->GetUniqueKey(), e);
          if (fresh) {
            refs.push_back(ref);
          } else if (at->second != e && ref->Entity) {
            const REntData& d = ref->Entity->FData;
            M->Notify().NotifyMessage(27, {FieldText(d.SIG_RIF), FieldText(d.POS_RIF)}, ref->Entity);
          }
          continue;
        }
        next.push_back(static_cast<TWSubZoneNode*>(OtherNode(n, e)));
      }
      AppendPartners(n, next);
      // Depth first in edge order.
      for (auto it = next.rbegin(); it != next.rend(); ++it)
        if (*it) stack.push_back(*it);
    }
    return refs;
  }

  // One head flooded from `start`, depth first with an explicit stack: a zone over thousands
  // of sheets must not exhaust the thread's stack.
  TWHeadNode* FloodHeadNode(TWSubZoneNode* start, const TWLevelRef* ref) {
    auto owned = std::make_unique<TWHeadNode>();
    TWHeadNode* head = owned.get();
    head->Index = int(R.Heads.size());
    head->LevelRef = CopyOf(ref);
    R.Heads.push_back(std::move(owned));
    // A node is visited when it lists this head, the newest one.
    auto visited = [&](const TWSubZoneNode* n) {
      const auto* heads = R.SubZoneNodeToHeads.Find(n);
      return heads && !heads->isEmpty() && heads->back() == head->Index;
    };
    // The frames' queues lie one after the other in one list, the top frame's last: a frame
    // leaving gives its part back.
    struct TFrame {
      size_t Begin, At, End;
    };
    std::vector<TWSubZoneNode*>& queue = FloodQueue;
    std::vector<TFrame> stack;
    auto enter = [&](TWSubZoneNode* n) {
      auto& heads = R.SubZoneNodeToHeads[n];
      if (!heads.isEmpty() && heads.back() == head->Index) return;
      heads.push_back(head->Index);
      const size_t begin = queue.size();
      const bool hasReturns = !n->ReturnList.empty();
      if (Z->LinkType != ltWireBus && !head->HasADisconnectedLine && !n->HasPins() && !hasReturns &&
          n->EdgeCount() == 1 && !static_cast<TWSubZoneEdge*>(n->Edges(0))->IsAWireBusLine())
        head->HasADisconnectedLine = true;
      for (TWPin* pin : PinsOf(n, ptPin)) AssociatePin(head, pin);
      for (int i = 0; i < n->EdgeCount(); ++i) {
        auto* e = static_cast<TWSubZoneEdge*>(n->Edges(i));
        if (e->SubEdgeLevelRef && !(ref && e->SubEdgeLevelRef->IsEqual(*ref))) continue;
        auto* other = static_cast<TWSubZoneNode*>(OtherNode(n, e));
        if (!other || visited(other)) continue;
        if (!e->Entities.empty()) head->HasLines = true;
        for (const auto& [id, ent] : e->Entities) R.EntityToHeads.emplace_back(ent, head->Index);
        R.SubZoneEdgeToHeads.emplace_back(e, head->Index);
        for (qsizetype c = 0; c < e->Constraints.Count(); ++c) {
          TWConstraint* constraint = e->Constraints.GetKey(c);
          AddConstraint(head->Constraints, constraint);
          if (TQnEnt* ent = constraint->Entity()) R.EntityToHeads.emplace_back(ent, head->Index);
        }
        if (other->IsAParallelNode) head->ParallelNodes.emplace_back(EdgeIndexAt(other, e), other);
        else queue.push_back(other);
      }
      for (TQnEnt* ret : n->ReturnList) R.EntityToHeads.emplace_back(ret, head->Index);
      AppendPartners(n, queue);
      // End points joined in series through a wire bus, and conductors joined through a
      // cable, belong to this head; end points joined in parallel are its neighbours.
      for (TWPin* pin : PinsOf(n, ptWireBusEndPoint)) {
        if (!pin->Entity) continue;
        AssociatePinNode(head, pin);
        const QString id = FieldText(pin->Entity->FData.CID_RIF);
        const std::vector<TWSubZoneNode*> series = TWZone::PartnerNodes(Z->WBEndPointPairs, id);
        if (!series.empty()) queue.insert(queue.end(), series.begin(), series.end());
        else
          for (TWSubZoneNode* m : TWZone::PartnerNodes(Z->WBEndPointPairsParallel, id))
            head->WireBusEndPointParallelNodes.push_back(m);
      }
      for (TWPin* pin : PinsOf(n, ptCableConductor)) {
        if (!pin->Entity) continue;
        AssociatePinNode(head, pin);
        for (TWSubZoneNode* m : TWZone::PartnerNodes(Z->CableConductorPairs, pin->Key)) queue.push_back(m);
      }
      stack.push_back({begin, begin, queue.size()});
    };
    queue.clear();
    enter(start);
    while (!stack.empty()) {
      TFrame& f = stack.back();
      if (f.At >= f.End) {
        queue.resize(f.Begin);
        stack.pop_back();
        continue;
      }
      enter(queue[f.At++]);  // may invalidate f
    }
    return head;
  }

  void AssociatePin(TWHeadNode* head, TWPin* pin) {
    if (head->Pins.emplace(pin->Key, pin).second) AssociatePinNode(head, pin);
  }
  void AssociatePinNode(TWHeadNode* head, TWPin* pin) {
    for (auto [it, end] = R.PinKeyToHeads.equal_range(pin->Key); it != end; ++it)
      if (it->second == head->Index) return;
    R.PinKeyToHeads.emplace(pin->Key, head->Index);
  }

  // --- head edges --------------------------------------------------------------------------

  // The head's first pin with an entity, by pin key.
  static TWPin* FirstEntityPin(const TWHeadNode* head) {
    for (const auto& [key, pin] : head->Pins)
      if (pin->Entity) return pin;
    return nullptr;
  }

  int ComparePos(const TEntityPos* a, const TEntityPos* b) const {
    return CompareEntityPos(a, b, M->UseSheetUbiFun(), M->OrderByDwg(), M->SortPointMode(), 0);
  }

  // Heads with a pin first, by that pin's place (two heads on one pin count once), then the
  // others in index order.
  template <class List>
  std::vector<int> OrderHeads(const List& heads) const {
    std::vector<std::pair<TWPin*, int>> pinned;
    std::vector<int> others;
    for (int h : heads) {
      if (TWPin* pin = FirstEntityPin(R.Heads[size_t(h)].get())) pinned.emplace_back(pin, h);
      else others.push_back(h);
    }
    std::stable_sort(pinned.begin(), pinned.end(),
                     [&](const auto& a, const auto& b) { return ComparePos(a.first, b.first) < 0; });
    std::vector<int> out;
    for (size_t i = 0; i < pinned.size(); ++i)
      if (i == 0 || ComparePos(pinned[i - 1].first, pinned[i].first) != 0) out.push_back(pinned[i].second);
    out.insert(out.end(), others.begin(), others.end());
    return out;
  }

  void ConnectHeadNode(TWHeadNode* h) {
    if (h->NotConnectedBusHead) return;
    const auto parallels = h->ParallelNodes;
    for (const auto& [edgeIndex, branch] : parallels) {
      TSearchPath path, prefix;
      prefix[h->Index];
      SearchSerialParallel(branch, edgeIndex, path, &prefix);
      std::vector<int> reached;
      for (const auto& [head, data] : path) reached.push_back(head);
      const std::vector<int> ordered = OrderHeads(reached);
      if (ordered.size() != reached.size())
        M->Notify().NotifyMessage(QStringLiteral("QN: error to connect parallel nodes %d!=%d!"),
                                  {int(ordered.size()), int(reached.size())}, 16, nullptr);
      for (int x : ordered) {
        TWHeadNode* other = R.Heads[size_t(x)].get();
        if (x == h->Index || other->NotConnectedBusHead) continue;
        if (!LevelRefsEqual(h->LevelRef.get(), other->LevelRef.get())) continue;
        if (!EdgePairs.insert({h->Index, x}).second) continue;
        EdgePairs.insert({x, h->Index});
        TWHeadEdge e;
        e.Head1 = h->Index;
        e.Head2 = x;
        e.Constraints = path[x].Constraints;
        e.SubZoneEdges = path[x].Edges;
        NewHeadEdge(std::move(e));
      }
    }
    for (TWSubZoneNode* node : h->WireBusEndPointParallelNodes) {
      const auto* heads = R.SubZoneNodeToHeads.Find(node);
      if (!heads) continue;
      for (int x : OrderHeads(*heads)) {
        if (x == h->Index || !EdgePairs.insert({h->Index, x}).second) continue;
        EdgePairs.insert({x, h->Index});
        TWHeadEdge e;
        e.Head1 = h->Index;
        e.Head2 = x;
        NewHeadEdge(std::move(e));
      }
    }
  }

  void NewHeadEdge(TWHeadEdge e) {
    const int index = int(R.HeadEdges.size());
    for (const TWSubZoneEdge* sub : e.SubZoneEdges) R.SubZoneEdgeToHeadEdges.emplace(sub, index);
    R.Heads[size_t(e.Head1)]->HeadEdges.push_back(index);
    R.Heads[size_t(e.Head2)]->HeadEdges.push_back(index);
    R.HeadEdges.push_back(std::move(e));
  }

  // The sheet's name for the search's debug texts.
  static QString SheetNameOf(const TWSubZoneNode* n) {
    const TWSubZoneGraph* sub = n->SubZone();
    return sub && sub->Sheet && sub->Sheet->QnSheet() ? sub->Sheet->QnSheet()->GetFullName(false, false, QString(), QString())
                                                      : QString();
  }

  // The heads reached from branch node `n` entered by its edge `s` (-1: by a return). While
  // a search crosses a node it seeds the node's other entries with the path it came along
  // (`prefix`): a later search entering there finds that head and goes no further, so heads
  // meeting at one branch are joined as a star from the first, not each to each. An entry
  // seeded already passes nothing on, with or without the debug flag: the flag only adds
  // its texts.
  void SearchSerialParallel(TWSubZoneNode* n, int s, TSearchPath& result, const TSearchPath* prefix) {
    const auto entry = std::make_pair(static_cast<const TWSubZoneNode*>(n), s);
    if (const auto at = SearchPaths.find(entry); at != SearchPaths.end()) {
      AppendPath(result, at->second);
      return;
    }
    // Filled in place (a std::map entry stays put): a loop back here reads what is found so far.
    TSearchPath& path = SearchPaths[entry];
    if (!n->IsAParallelNode && n->EdgeCount() > 2) {
      if (M->DebugMessageEnabled())
        M->Notify().NotifyMessage(QStringLiteral("QN: error search T node in serial/parallel path! Page: %s (x:%f,y:%f)"),
                                  {SheetNameOf(n), n->Pos.X, n->Pos.Y}, 16, nullptr);
      prefix = nullptr;
    }
    std::vector<int> follow;
    for (int j = 0; j < n->EdgeCount(); ++j) {
      if (j == s) continue;
      if (s >= 0 && n->AreDisconnected(s, j)) {
        prefix = nullptr;
        continue;
      }
      follow.push_back(j);
    }
    auto* entered = s >= 0 ? static_cast<TWSubZoneEdge*>(n->Edges(s)) : nullptr;
    const auto* from = entered ? static_cast<const TWSubZoneNode*>(OtherNode(n, entered)) : nullptr;
    const bool crossing = prefix && from && from->IsAParallelNode;
    for (int j : follow) {
      const TSearchPath* passOn = nullptr;
      if (prefix) {
        const auto key = std::make_pair(entry.first, j);
        const auto stored = SearchPaths.find(key);
        if (stored == SearchPaths.end()) {
          TSearchPath& seed = SearchPaths[key] = *prefix;
          if (crossing && !seed.empty()) seed.begin()->second.AddEdge(entered);
          passOn = &seed;
        } else if (M->DebugMessageEnabled() &&
                   (stored->second.size() != prefix->size() ||
                    (!prefix->empty() && stored->second.begin()->first != prefix->begin()->first))) {
          M->Notify().NotifyMessage(QStringLiteral("QN: error search serial/parallel node! Page: %s (x:%f,y:%f)"),
                                    {SheetNameOf(n), n->Pos.X, n->Pos.Y}, 16, nullptr);
        }
      }
      auto* e = static_cast<TWSubZoneEdge*>(n->Edges(j));
      ReachHeads(static_cast<TWSubZoneNode*>(OtherNode(n, e)), e, path, passOn);
    }
    if (s >= 0) {
      QVarLengthArray<TWSubZoneNode*, 4> partners;
      AppendPartners(n, partners);
      for (TWSubZoneNode* p : partners) ReachHeads(p, nullptr, path, prefix);
    }
    AppendPath(result, path);
  }

  void ReachHeads(TWSubZoneNode* m, TWSubZoneEdge* edge, TSearchPath& path, const TSearchPath* prefix) {
    if (!m) return;
    if (const auto* heads = R.SubZoneNodeToHeads.Find(m)) {
      for (int h : *heads) path[h];
      return;
    }
    if (edge && edge->SubEdgeLevelRef && edge->SubEdgeLevelRef->Entity) {
      const REntData& d = edge->SubEdgeLevelRef->Entity->FData;
      M->Notify().NotifyMessage(20, {FieldText(d.SIG_RIF), FieldText(d.POS_RIF)}, edge->SubEdgeLevelRef->Entity);
    }
    TSearchPath inner;
    SearchSerialParallel(m, edge ? EdgeIndexAt(m, edge) : -1, inner, prefix);
    for (auto& [h, data] : inner) data.AddEdge(edge);
    AppendPath(path, inner);
  }

  // --- link graph --------------------------------------------------------------------------

  QString ComponentOf(const TWPin* pin) const {
    QString component;
    M->PinToComponentList().FindA(pin->Key, 0, component);
    return component;
  }

  // "0" for INT terminals, "2" for EXT or J, "1" for the rest; the location index padded to
  // 8 and the natural key of the location.
  static QString ClassKey(const TWPin* pin) {
    const REntData& d = pin->Entity->FData;
    const QString col = FieldText(d.COL_MOR);
    QString key = col == u"INT" ? QStringLiteral("0") : (col == u"EXT" || col == u"J") ? QStringLiteral("2")
                                                                                          : QStringLiteral("1");
    const int ubiIdx = d.UBI_IDX;
    key += (ubiIdx < 0 ? QString() : QString::number(ubiIdx)).rightJustified(8, u' ');
    key += NaturalSortKey(FieldText(d.UBI_RIF));
    return key;
  }

  // Pins in wiring order, grouped by component; pins without entity or component go.
  std::vector<std::vector<TWPin*>> SortPinsForWiring(const std::vector<TWPin*>& pins) const {
    std::map<QString, std::vector<TWPin*>> byComponent;
    for (TWPin* pin : pins) {
      if (!pin || !pin->Entity) continue;
      const QString component = ComponentOf(pin);
      if (component.isEmpty() && !M->PinToComponentList().FindA(pin->Key)) continue;
      byComponent[component].push_back(pin);
    }
    std::vector<std::vector<TWPin*>> groups;
    for (auto& [component, list] : byComponent) {
      std::stable_sort(list.begin(), list.end(), [&](TWPin* a, TWPin* b) { return ComparePos(a, b) < 0; });
      groups.push_back(std::move(list));
    }
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
      const QString ka = ClassKey(a.front()), kb = ClassKey(b.front());
      if (ka != kb) return ka < kb;
      return ComparePos(a.front(), b.front()) < 0;
    });
    return groups;
  }

  // True when `b` comes before `a` in wiring order.
  bool PinComesFirst(TWPin* a, TWPin* b) const {
    if (!a || !b) return b != nullptr;
    const auto groups = SortPinsForWiring({a, b});
    return !groups.empty() && groups.front().front() == b;
  }

  int NewLinkNode(TWHeadNode* h, TWPin* pin, const QString& signal) {
    const int index = int(R.LinkNodes.size());
    TWLinkNode node;
    node.Head = h->Index;
    node.Pin = pin;
    node.Signal = signal;
    node.LevelRef = CopyOf(h->LevelRef.get());
    R.LinkNodes.push_back(std::move(node));
    h->FirstLinkNodeBySignal.emplace(signal, index);
    if (pin && pin->PinType == ptWireBusEndPoint && pin->Entity)
      R.WireBusEndPoint2Node.emplace(FieldText(pin->Entity->FData.CID_RIF), index);
    return index;
  }

  void NewLinkEdge(TWHeadNode* h, int a, int b) {
    if (a < 0 && b < 0) return;
    TWLinkEdge e;
    e.Node1 = a;
    e.Node2 = b;
    e.Constraints = h->Constraints;
    e.LevelRef = CopyOf(h->LevelRef.get());
    CountLinkEdge(e);
    R.LinkEdges.push_back(std::move(e));
  }

  bool HasLinkEdge(int node) const { return node >= 0 && size_t(node) < LinkEdgeCount.size() && LinkEdgeCount[size_t(node)] > 0; }
  void CountLinkEdge(const TWLinkEdge& e) {
    for (int node : {e.Node1, e.Node2})
      if (node >= 0) {
        if (LinkEdgeCount.size() <= size_t(node)) LinkEdgeCount.resize(size_t(node) + 1, 0);
        ++LinkEdgeCount[size_t(node)];
      }
  }

  void BuildLinkNodes(TWHeadNode* h, const QString& signal) {
    std::vector<TWPin*> pins;
    for (const auto& [key, pin] : h->Pins) {
      if (Z->LinkType == ltWireBus &&
          (pin->PinType != ptWireBusEndPoint || !pin->Entity ||
           ReturnMarkLevel(FieldText(pin->Entity->FData.SIG_RIF)) != signal))
        continue;
      pins.push_back(pin);
    }
    const auto groups = SortPinsForWiring(pins);
    std::vector<TWPin*> ordered;
    for (const auto& g : groups) ordered.insert(ordered.end(), g.begin(), g.end());
    std::vector<TWPin*> plain, wayEnds;
    int cableConnectors = 0;
    for (TWPin* pin : ordered) {
      if (pin->PinType == ptConnector) (pin->CblWayEndPoint == 1 ? wayEnds : plain).push_back(pin);
      else if (pin->PinType == ptCableConnector) ++cableConnectors;
    }
    if (!plain.empty() || !wayEnds.empty()) {
      if (plain.size() + wayEnds.size() + size_t(cableConnectors) != ordered.size()) {
        M->Notify().NotifyMessage(6, ordered.front()->Entity);
        return;
      }
      if (!plain.empty() && !wayEnds.empty()) {
        std::vector<int> p, w;
        for (TWPin* pin : plain) p.push_back(NewLinkNode(h, pin, signal));
        for (TWPin* pin : wayEnds) w.push_back(NewLinkNode(h, pin, signal));
        for (int a : p)
          for (int b : w) NewLinkEdge(h, a, b);
        return;
      }
      if (!h->Constraints.empty()) {
        for (TWPin* pin : plain) NewLinkEdge(h, NewLinkNode(h, pin, signal), -1);
        for (TWPin* pin : wayEnds) NewLinkEdge(h, -1, NewLinkNode(h, pin, signal));
        return;
      }
    }
    int lastFirst = -1, previousFirst = -1;
    for (const auto& g : groups) {
      int previous = -1;
      for (TWPin* pin : g) {
        const int node = NewLinkNode(h, pin, signal);
        if (previous < 0) {
          if (previousFirst >= 0) NewLinkEdge(h, previousFirst, node);
          previousFirst = lastFirst = node;
        } else {
          NewLinkEdge(h, previous, node);
        }
        previous = node;
      }
    }
    if (groups.empty()) lastFirst = NewLinkNode(h, nullptr, signal);
    if (Z->LinkType == ltWire &&
        (h->HasADisconnectedLine || (h->HasLines && !HasLinkEdge(lastFirst) && h->HeadEdges.empty())))
      NewLinkEdge(h, lastFirst, -1);
  }

  void BuildLinkGraph(const QString& signal) {
    std::vector<std::pair<TWPin*, int>> pinned;
    std::vector<int> unpinned;
    for (const auto& head : R.Heads) {
      BuildLinkNodes(head.get(), signal);
      const int first = head->GetFirstLinkNode(signal);
      if (first >= 0 && R.LinkNodes[size_t(first)].Pin) pinned.emplace_back(R.LinkNodes[size_t(first)].Pin, head->Index);
      else unpinned.push_back(head->Index);
    }
    std::stable_sort(pinned.begin(), pinned.end(),
                     [&](const auto& a, const auto& b) { return PinComesFirst(b.first, a.first); });
    std::map<int, int> position;
    std::vector<int> order;
    for (const auto& [pin, h] : pinned) order.push_back(h);
    order.insert(order.end(), unpinned.begin(), unpinned.end());
    for (size_t i = 0; i < order.size(); ++i) position[order[i]] = int(i);
    std::set<int> visited;
    for (int start : order) LinkHeadNodes(start, signal, position, visited);
  }

  // Depth first over head edges with an explicit stack, candidates of a head in rank order.
  void LinkHeadNodes(int start, const QString& signal, const std::map<int, int>& position, std::set<int>& visited) {
    std::vector<int> stack{start};
    while (!stack.empty()) {
      const int hi = stack.back();
      stack.pop_back();
      if (!visited.insert(hi).second) continue;
      TWHeadNode* h = R.Heads[size_t(hi)].get();
      const int f = h->GetFirstLinkNode(signal);
      if (f < 0) continue;
      struct TCandidate {
        int Head, Edge, Rank;
      };
      std::vector<TCandidate> candidates;
      for (int ei : h->HeadEdges) {
        const TWHeadEdge& e = R.HeadEdges[size_t(ei)];
        const int x = e.Head1 == hi ? e.Head2 : e.Head1;
        if (visited.count(x) || R.Heads[size_t(x)]->GetFirstLinkNode(signal) < 0) continue;
        const auto at = position.find(x);
        candidates.push_back({x, ei, at == position.end() ? 10000 : at->second});
      }
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const TCandidate& a, const TCandidate& b) { return a.Rank < b.Rank; });
      for (const TCandidate& c : candidates) {
        TWHeadNode* x = R.Heads[size_t(c.Head)].get();
        const int g = x->GetFirstLinkNode(signal);
        TWLinkEdge e;
        if (PinComesFirst(R.LinkNodes[size_t(f)].Pin, R.LinkNodes[size_t(g)].Pin)) {
          e.Node1 = g;
          e.Node2 = f;
        } else {
          e.Node1 = f;
          e.Node2 = g;
        }
        e.IsParallelEdge = true;
        e.Constraints = h->Constraints;
        AddConstraints(e.Constraints, x->Constraints);
        AddConstraints(e.Constraints, R.HeadEdges[size_t(c.Edge)].Constraints);
        e.LevelRef = CopyOf(h->LevelRef ? h->LevelRef.get() : x->LevelRef.get());
        CountLinkEdge(e);
        R.LinkEdges.push_back(std::move(e));
      }
      for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) stack.push_back(it->Head);
    }
  }

  TWManager* M;
  TWZone* Z;
  TWZoneResolution& R;
  // Return -> the partners' nodes. By entity: a return's ID names one entity of the linkbase.
  TAddressTable<TQnEnt, QVarLengthArray<TWSubZoneNode*, 1>> Partners;
  std::vector<TWSubZoneNode*> FloodQueue;  // FloodHeadNode's, kept for the next head
  std::map<std::pair<const TWSubZoneNode*, int>, TSearchPath> SearchPaths;
  std::set<std::pair<int, int>> EdgePairs;
  std::vector<int> LinkEdgeCount;  // link node -> edges at it
};

}  // namespace

std::vector<TWHeadNode*> TWZoneResolution::FindPinNodes(const QString& pinKey) const {
  std::vector<TWHeadNode*> out;
  for (auto [it, end] = PinKeyToHeads.equal_range(pinKey); it != end; ++it) out.push_back(Heads[size_t(it->second)].get());
  return out;
}

std::vector<TWHeadNode*> TWZoneResolution::FindPinNodes(const QString& cidRif, const QString& tag) const {
  return FindPinNodes(JoinKey(cidRif, tag));
}

std::vector<TWHeadNode*> TWZoneResolution::FindEntityNodes(const TQnEnt* entity) const {
  std::vector<TWHeadNode*> out;
  const auto [from, to] = std::equal_range(
      EntityToHeads.begin(), EntityToHeads.end(), std::make_pair(entity, 0),
      [](const auto& a, const auto& b) { return std::less<const TQnEnt*>()(a.first, b.first); });
  for (auto it = from; it != to; ++it) out.push_back(Heads[size_t(it->second)].get());
  return out;
}

TWHeadNode* TWZoneResolution::FindHeadNodeOfSubZoneEdge(const TWSubZoneEdge* edge) const {
  const auto at = std::lower_bound(
      SubZoneEdgeToHeads.begin(), SubZoneEdgeToHeads.end(), edge,
      [](const auto& a, const TWSubZoneEdge* b) { return std::less<const TWSubZoneEdge*>()(a.first, b); });
  return at == SubZoneEdgeToHeads.end() || at->first != edge ? nullptr : Heads[size_t(at->second)].get();
}

std::vector<TWHeadEdge*> TWZoneResolution::FindHeadEdgesOfSubZoneEdge(const TWSubZoneEdge* edge) {
  std::vector<TWHeadEdge*> out;
  for (auto [it, end] = SubZoneEdgeToHeadEdges.equal_range(edge); it != end; ++it)
    out.push_back(&HeadEdges[size_t(it->second)]);
  return out;
}

QStringList TWZoneResolution::LinkEdgeTexts() const {
  QStringList out;
  auto end = [&](int node) { return node < 0 ? QStringLiteral("-") : PinText(LinkNodes[size_t(node)].Pin); };
  for (const TWLinkEdge& e : LinkEdges)
    out << end(e.Node1) + QStringLiteral("->") + end(e.Node2) + (e.IsParallelEdge ? QStringLiteral(" p") : QString());
  return out;
}

QStringList TWZoneResolution::HeadEdgeTexts() const {
  QStringList out;
  for (const TWHeadEdge& e : HeadEdges) out << QStringLiteral("%1->%2").arg(e.Head1).arg(e.Head2);
  return out;
}

void TWZone::Resolve(bool logDebug) {
  if (ZoneResolved) return;
  if (logDebug) FOwner->LogStart(QString());
  Resolution = std::make_unique<TWZoneResolution>();
  TZoneResolver resolver(FOwner, this, *Resolution);
  resolver.BuildHeadGraph();
  resolver.BuildLinkGraphs();
  ZoneResolved = true;
  if (logDebug) FOwner->LogStep(QStringLiteral("Resolve zone single"), false);
}

bool TWManager::ResolveZones() {
  bool any = false;
  for (auto& [id, zone] : FZones) {
    if (zone->ZoneResolved) continue;
    // The phase's own timing line covers every zone.
    zone->Resolve(false);
    any = true;
  }
  return any;
}

}  // namespace qn
