// The graphs of the wire model on top of the generic graph: a graph that knows its wire
// manager and ID, and the sub-zone graph, one electrically continuous piece of drawn line of
// one link type on one sheet, whose edges carry line entities and constraints and whose
// nodes carry pins and returns. Also the level reference of a level constraint.
#pragma once

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "common/text/string_padded_list.h"
#include "connector/wire/graph_base.h"
#include "connector/wire/wire_constraints.h"
#include "connector/wire/wire_elements.h"

namespace qn {

class TQnEnt;
class TWManager;
class TWSheet;

// Lists by pin type, in type order, each made empty on first request. A node or sub-zone
// mostly holds lists of one type: kept in the owner, they cost no tree node of their own.
// A list reference stays valid until a list of another type is made.
template <class T, class TList = std::vector<T*>>
class TPinTypeLists {
 public:
  using value_type = std::pair<TWPinType, TList>;
  TList& operator[](TWPinType type) {
    value_type* at = std::lower_bound(begin(), end(), type, [](const value_type& v, TWPinType t) { return v.first < t; });
    if (at == end() || at->first != type) at = FLists.insert(at, value_type(type, {}));
    return at->second;
  }
  value_type* find(TWPinType type) { return const_cast<value_type*>(std::as_const(*this).find(type)); }
  const value_type* find(TWPinType type) const {
    const value_type* at = begin();
    while (at != end() && at->first != type) ++at;
    return at;
  }
  value_type* begin() { return FLists.begin(); }
  value_type* end() { return FLists.end(); }
  const value_type* begin() const { return FLists.begin(); }
  const value_type* end() const { return FLists.end(); }
  void clear() { FLists.clear(); }

 private:
  QVarLengthArray<value_type, 1> FLists;
};

class TWGraph : public TGraph {
 public:
  TWGraph(TWManager* owner, const QString& id) : FOwner(owner), FID(id) {}
  TWManager* Owner() const { return FOwner; }
  const QString& ID() const { return FID; }

 protected:
  TGraphEdge* NewEdge() override;

 private:
  TWManager* FOwner;  // not owned
  QString FID;        // a GUID text made by the creator
};

class TWNode : public TGraphNode {
 public:
  using TGraphNode::TGraphNode;
  // By owner graph ID, then by Index.
  static int Compare(const TWNode* a, const TWNode* b);
};

class TWEdge : public TGraphEdge {
 public:
  // Length is not computed from the ends.
  explicit TWEdge(TGraph* owner) : TGraphEdge(owner) { SetLength(0); }
  // By owner graph ID, then the index of the first node, then of the second (-1 for none).
  static int Compare(const TWEdge* a, const TWEdge* b);
};

// "graphID~index1~index2", an empty text for a missing node.
QString EdgeLabel(const TWEdge* edge);

// The identity of a level constraint.
class TWLevelRef {
 public:
  explicit TWLevelRef(TWManager* owner) : FOwner(owner) {}
  void Clear();
  void Assign(const TWLevelRef& source);
  bool IsEqual(const TWLevelRef& other) const;
  QString GetUniqueKey() const;

  QString Name, Level, Ubic, Funz;
  TQnEnt* Entity = nullptr;  // the constraint symbol, not owned

 private:
  TWManager* FOwner;
};

class TWSubZoneGraph;

// Values by ID, in ID order without repeats, in a small array: an edge nearly always carries
// one line and a sub-zone a return or two, kept in place without an allocation of their own,
// and a walk reads them with their owner rather than one tree node each.
template <class T, qsizetype Inline>
class TWIdOrderedList {
 public:
  using value_type = std::pair<QString, T>;
  using const_iterator = const value_type*;

  // The slot of that ID, value-initialised when new.
  T& operator[](const QString& id) {
    // IDs mostly come in order: appending takes the short way.
    if (FItems.isEmpty() || FItems.back().first < id) {
      FItems.append({id, T{}});
      return FItems.back().second;
    }
    value_type* at = std::lower_bound(FItems.begin(), FItems.end(), id, Less);
    if (at->first != id) at = FItems.insert(at, {id, T{}});
    return at->second;
  }
  size_t count(const QString& id) const {
    const value_type* at = std::lower_bound(begin(), end(), id, Less);
    return at != end() && at->first == id ? 1 : 0;
  }
  bool empty() const { return FItems.isEmpty(); }
  size_t size() const { return size_t(FItems.size()); }
  const_iterator begin() const { return FItems.cbegin(); }
  const_iterator end() const { return FItems.cend(); }
  void clear() { FItems.clear(); }

 private:
  static bool Less(const value_type& item, const QString& key) { return item.first < key; }
  QVarLengthArray<value_type, Inline> FItems;
};

// The line entities of an edge by ID.
using TWEdgeEntities = TWIdOrderedList<TQnEnt*, 1>;

// A map or vector made when something is first put in it: most sub-zones hold no paired
// pins, marks or mark-distance lines and most nodes no disconnected edges, and an empty
// container in each costs room that every build writes and every walk passes. Read while
// empty, it is an empty one shared by all.
template <class C>
class TWMadeOnUse {
 public:
  // The container, made now when it is not yet.
  C& Made() {
    if (!FItems) FItems = std::make_unique<C>();
    return *FItems;
  }
  const C& Get() const { return FItems ? *FItems : Empty(); }
  operator const C&() const { return Get(); }
  bool empty() const { return !FItems || FItems->empty(); }
  size_t size() const { return FItems ? FItems->size() : 0; }
  auto begin() const { return Get().begin(); }
  auto end() const { return Get().end(); }
  // The shared empty one is only walked, never changed.
  auto begin() { return FItems ? FItems->begin() : Empty().begin(); }
  auto end() { return FItems ? FItems->end() : Empty().end(); }
  template <class K>
  auto find(const K& key) const { return Get().find(key); }
  template <class K>
  size_t count(const K& key) const { return FItems ? FItems->count(key) : 0; }
  template <class K>
  auto& operator[](const K& key) { return Made()[key]; }
  template <class... A>
  auto emplace(A&&... args) { return Made().emplace(std::forward<A>(args)...); }
  template <class V>
  void push_back(V&& value) { Made().push_back(std::forward<V>(value)); }
  template <class... A>
  auto& emplace_back(A&&... args) { return Made().emplace_back(std::forward<A>(args)...); }
  // Empty again, the room let go.
  void clear() { FItems.reset(); }

 private:
  // Never destroyed: a module's unload step may free a model during static destruction,
  // possibly after this header's statics are gone.
  static C& Empty() {
    alignas(C) static unsigned char storage[sizeof(C)];
    static C* const empty = new (storage) C;
    return *empty;
  }
  std::unique_ptr<C> FItems;
};

class TWSubZoneNode;

class TWSubZoneNode : public TWNode {
 public:
  using TWNode::TWNode;
  QN_WIRE_POOLED_OBJECT
  // A node mostly holds one pin of a type: kept without an allocation.
  using TPinList = QVarLengthArray<TWPin*, 1>;
  // The node's pin list of that type, made empty on first request.
  TPinList& GetPinDictList(TWPinType type) { return PinDict[type]; }
  TPinList& PinList() { return GetPinDictList(ptPin); }
  bool HasPins() const;
  void AddDisconnected(int index1, int index2);
  bool AreDisconnected(int index1, int index2) const;
  // A place where a wire ends on something (a pin, or a free line end).
  bool IsAConnectionPoint(bool checkReturns) const;
  // `id` is the return's CID_RIF.
  void AppendReturn(TQnEnt* ret, const QString& id);
  bool HasTerminalLineElem() const;
  TWSubZoneGraph* SubZone() const;

  // Beside the base's edges, in the order the zone resolution's flood reads them. A node
  // mostly holds one return at most: kept in the node, the list costs no line of its own.
  bool IsAParallelNode = false;
  // Whether a pin list holds a pin, noted with the sub-zone's summary: a walk then passes a
  // node without pins by without reading its lists.
  enum TPinsNoted : uint8_t { pnUnknown, pnNone, pnSome };
  uint8_t PinsNoted = pnUnknown;
  QVarLengthArray<TQnEnt*, 1> ReturnList;
  TPinTypeLists<TWPin, TPinList> PinDict;  // pins are the manager's
  // Edge index pairs, the lower index first: a few per junction at most, so a search of a
  // plain array beats a tree of one allocation per pair. Most nodes are no junction.
  TWMadeOnUse<std::vector<std::pair<int, int>>> DisconnectedList;
};

class TWSubZoneEdge : public TWEdge {
 public:
  using TWEdge::TWEdge;
  QN_WIRE_POOLED_OBJECT
  TQnEnt* MainEntity() const { return Entities.empty() ? nullptr : Entities.begin()->second; }
  bool IsAWireBusLine() const;
  void Assign(const TGraphEdge* source) override;
  void AppendConstraint(TWConstraint* constraint);

  // Beside the base's ends, in the order the zone resolution's flood reads them.
  std::unique_ptr<TWLevelRef> SubEdgeLevelRef;
  TWEdgeEntities Entities;  // line entities by ID, not owned
  TWConstraintRefs Constraints;
  int SegmentIndex = 0;
  double Radius = 0;
};

// The edges with line entities at a node that carries a pin. A pin where lines meet sits on a
// node of its own, joined to the junction by an edge without lines: its lines are the
// junction's other edges.
std::vector<TWSubZoneEdge*> PinLineEdges(const TWSubZoneNode* pinNode);

// A return of a sub-zone: its node, and its entity, the one the connector lists under the
// return's ID (a record keeps its key). The zone walk takes the entity from here rather than
// from the connector's index, whose slot and key text would each cost a wait on memory in a
// large project.
struct TWReturnAt {
  TWSubZoneNode* Node = nullptr;
  TQnEnt* Ent = nullptr;
  bool operator==(const TWReturnAt&) const = default;
};

class TWSubZoneGraph : public TWGraph {
 public:
  QN_WIRE_POOLED_OBJECT
  TWSubZoneGraph(TWManager* owner, TWSheet* sheet, const QString& id);
  ~TWSubZoneGraph() override;
  void Clear() override;
  // Takes the other sub-zone's nodes and edges, lines, marks, pins and phases.
  void Merge(TGraph& graph) override;

  void TestLineEntityLenght(const TWLine* line);
  void TestLineEntityFirst(const TWLine* line);
  // Whether TestLineEntityLenght (TestLineEntityFirst) would keep the line, and the keeping.
  bool TakesAsLongest(const TWLine* line) const;
  bool TakesAsFirst(const TWLine* line) const;
  void SetLongestLine(const TWLine* line);
  void SetFirstLine(const TWLine* line);
  // A copy made in Pool.
  std::unique_ptr<TWLine> CopyLine(const TWLine* line) const;
  void AcquireExsistingMark(TQnEnt* lineEntity);
  void AddPhase(const QString& phase);
  TWSubZoneEdge* FindEdgeByPoint(const TGraphPoint& pt, const QString& lineEntityID) const;
  void GetInputOutputPins(std::map<QString, TWPin*>& inputs, std::map<QString, TWPin*>& outputs) const;
  // The sub-zones of the sheet that carry the linked pins of this one's, and those pins'.
  void GetSubZoneLinkedByPin(QStringList& subZoneIDs) const;
  // A sub-zone mostly has one or two nodes with pins of a type: kept without an allocation.
  using TPinNodeList = QVarLengthArray<TWSubZoneNode*, 2>;
  TPinNodeList& GetPinNodeList(TWPinType type) { return PinNodes[type]; }
  TWSubZoneNode* Node(int index) const { return static_cast<TWSubZoneNode*>(Items(index)); }
  TWSubZoneEdge* Edge(int index) const { return static_cast<TWSubZoneEdge*>(Edges()[size_t(index)]); }

  // Whether the sub-zone holds any of `what` (the kinds of TSummary): from the summary once
  // noted, else from its lists.
  enum TSummary : uint8_t { szNoted = 1, szConstraints = 2, szPinIO = 4, szPinLinkTo = 8, szMarks = 16, szJoinPins = 32 };
  bool Holds(uint8_t what) const;
  // Notes the summary, and its nodes' pins: for a finished sub-zone, whose lists do not
  // change any more.
  void NoteSummary();

  // The zone analysis reads these of every sub-zone, beside its ID: together, they cost one
  // wait on memory rather than one per field in a large project.
  TWSheet* Sheet;
  TWLinkType LinkType = ltNone;
  bool SubZoneHasLevelRef = false;
  uint8_t Summary = 0;  // TSummary bits; none until noted
  std::unique_ptr<TWLine> LongestLine, FirstLine;  // from Pool
  // Return ID -> its node and entity: a sub-zone mostly has a return at each end at most.
  using TReturnAt = TWReturnAt;
  using TReturnList = TWIdOrderedList<TWReturnAt, 2>;
  TReturnList ReturnToNodeList;
  TWConstraintRefs Constraints;
  TPinTypeLists<TWSubZoneNode, TPinNodeList> PinNodes;
  TWMadeOnUse<std::map<QString, TWPin*>> PinIOList, PinLinkToList;
  TWMadeOnUse<std::vector<std::unique_ptr<TWLine>>> MarkDistanceLines;
  TWMadeOnUse<std::map<QString, std::unique_ptr<TWMarkRef>>> ExsistingMarks;
  // The phases of its pins and line notes; made by the first AddPhase.
  std::unique_ptr<TStringPaddedList> Phases;
  TWGraphPool* Pool = nullptr;  // where its nodes, edges and lines are made (its sheet's); null: the heap
  TWLineGroup* LineGroup = nullptr;  // the sheet's group it belongs to (not owned); null: none

 protected:
  TGraphNode* NewNode() override { return new (Pool) TWSubZoneNode(this); }
  TGraphEdge* NewEdge() override { return new (Pool) TWSubZoneEdge(this); }
};

}  // namespace qn
