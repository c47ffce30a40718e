// The resolution of a zone into the two graphs wires are cut from. The head graph has one
// head per electrical node of the zone (sub-zone nodes that conduct to each other without
// passing a branch node) with its pins, constraints and level reference; head edges join
// heads that meet at branch nodes. The link graph has, per signal, one link node per pin in
// wiring order: link edges in series between the pins of one head and in parallel between
// heads along head edges. An open link edge (one end -1) marks a wire ending at a free line
// end or at a connector.
#pragma once

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <map>
#include <memory>
#include <vector>

#include "common/collections/address_table.h"
#include "connector/wire/wire_graph.h"

namespace qn {

class TQnEnt;
class TWConstraint;
class TWPin;

struct TWHeadNode {
  int Index = -1;
  std::map<QString, TWPin*> Pins;  // by pin key
  std::vector<TWConstraint*> Constraints;  // by ID, one of each
  std::vector<std::pair<int, TWSubZoneNode*>> ParallelNodes;  // (edge index at the branch, branch node)
  std::vector<TWSubZoneNode*> WireBusEndPointParallelNodes;  // end points joined through a parallel link edge
  std::vector<int> HeadEdges;                                 // indexes into TWZoneResolution::HeadEdges
  bool HasLines = false;
  bool HasADisconnectedLine = false;
  bool NotConnectedBusHead = false;
  std::unique_ptr<TWLevelRef> LevelRef;
  std::map<QString, int> FirstLinkNodeBySignal;  // link node index
  // Its pins, plus its edges, plus 1 for a disconnected line.
  int CalculateEndPoint() const { return int(Pins.size() + HeadEdges.size()) + (HasADisconnectedLine ? 1 : 0); }
  int GetFirstLinkNode(const QString& signal) const {
    const auto at = FirstLinkNodeBySignal.find(signal);
    return at == FirstLinkNodeBySignal.end() ? -1 : at->second;
  }
};

struct TWHeadEdge {
  int Head1 = -1, Head2 = -1;
  std::vector<TWConstraint*> Constraints;  // by ID, one of each
  std::vector<TWSubZoneEdge*> SubZoneEdges;
};

struct TWLinkNode {
  int Head = -1;
  TWPin* Pin = nullptr;  // nil for a head without pins
  QString Signal;
  std::unique_ptr<TWLevelRef> LevelRef;
};

struct TWLinkEdge {
  int Node1 = -1, Node2 = -1;  // -1: an open end
  bool IsParallelEdge = false;
  std::vector<TWConstraint*> Constraints;  // by ID, one of each
  std::unique_ptr<TWLevelRef> LevelRef;
};

struct TWZoneResolution {
  std::vector<std::unique_ptr<TWHeadNode>> Heads;
  std::vector<TWHeadEdge> HeadEdges;
  std::vector<TWLinkNode> LinkNodes;
  std::vector<TWLinkEdge> LinkEdges;
  std::multimap<QString, int> PinKeyToHeads;   // pin key -> heads
  // Entity -> heads: by entity, in the order associated, sorted once the heads are flooded.
  std::vector<std::pair<const TQnEnt*, int>> EntityToHeads;
  // Sub-zone node -> heads flooded over it, in flooding order.
  TAddressTable<TWSubZoneNode, QVarLengthArray<int, 2>> SubZoneNodeToHeads;
  // Sub-zone edge -> head: by edge, in the order associated, sorted once the heads are flooded.
  std::vector<std::pair<const TWSubZoneEdge*, int>> SubZoneEdgeToHeads;
  std::multimap<const TWSubZoneEdge*, int> SubZoneEdgeToHeadEdges;  // head edge indexes
  std::multimap<QString, int> WireBusEndPoint2Node;  // end point entity ID -> its link nodes

  std::vector<TWHeadNode*> FindPinNodes(const QString& pinKey) const;
  // The same for the pin of that entity ID and tag.
  std::vector<TWHeadNode*> FindPinNodes(const QString& cidRif, const QString& tag) const;
  std::vector<TWHeadNode*> FindEntityNodes(const TQnEnt* entity) const;
  // The first head the edge was flooded into; nil when none.
  TWHeadNode* FindHeadNodeOfSubZoneEdge(const TWSubZoneEdge* edge) const;
  // The head edges whose path runs over the edge.
  std::vector<TWHeadEdge*> FindHeadEdgesOfSubZoneEdge(const TWSubZoneEdge* edge);
  // "entity.tag->entity.tag" per link edge in creation order, "-" for an open end and "*"
  // for a link node without pin; parallel edges end with " p". For tests and debug logs.
  QStringList LinkEdgeTexts() const;
  // "i->j" per head edge, by head index.
  QStringList HeadEdgeTexts() const;
};

}  // namespace qn
