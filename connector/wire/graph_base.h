// The plain undirected graph under every wire graph: nodes with a position, an elevation and
// a layer; edges whose length follows their end points; attaching a node to the nearest edge
// that a ray from it meets; merging nodes. Derived graphs create their own node and edge
// classes through NewNode and NewEdge.
//
// Invariant: an edge is in the edge list of each of its non-null end nodes exactly once per
// end. The graph owns its nodes and edges; a node's edge list does not own them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

struct TGraphPoint {
  double X = 0, Y = 0;
  static TGraphPoint Create(double x, double y) { return {x, y}; }
  TGraphPoint operator+(const TGraphPoint& o) const { return {X + o.X, Y + o.Y}; }
  TGraphPoint operator-(const TGraphPoint& o) const { return {X - o.X, Y - o.Y}; }
  TGraphPoint operator*(double f) const { return {X * f, Y * f}; }
  TGraphPoint operator/(double f) const { return {X / f, Y / f}; }
  void SwapXY() { std::swap(X, Y); }
  // False, and the point unchanged, for the zero vector.
  bool Normalize();
};

inline TGraphPoint GraphPoint(double x, double y) { return {x, y}; }
double SqrDist(const TGraphPoint& a, const TGraphPoint& b);
// Distance from P to the segment A-B.
double DistToSegment(const TGraphPoint& a, const TGraphPoint& b, const TGraphPoint& p);
// The segment A-B against the line through P and Q: T along A-B (0 to 1), U along P-Q and
// the crossing point; false when parallel or when the crossing lies outside A-B.
bool IntersectRay(const TGraphPoint& a, const TGraphPoint& b, const TGraphPoint& p, const TGraphPoint& q, double& t,
                  double& u, TGraphPoint& pt);

class TGraph;
class TGraphNode;

class TGraphEdge {
 public:
  // All mask bits set, enabled, auto length; appended to the owner's edge list.
  explicit TGraphEdge(TGraph* owner);
  virtual ~TGraphEdge();
  TGraphEdge(const TGraphEdge&) = delete;
  TGraphEdge& operator=(const TGraphEdge&) = delete;

  TGraphNode* Node(int index) const { return FNodes[index]; }
  // Leaves the old node's edge list, enters the new one's; the length is recomputed.
  void SetNode(int index, TGraphNode* value);
  double Length() const { return FLength; }
  // Fixes the length: auto length goes off.
  void SetLength(double value);
  bool AutoLength() const { return FAutoLength; }
  // Recomputes the length from the ends when auto length is on.
  void UpdateLength();
  // Beside each other and the tag: a graph holds many edges, so small ones matter.
  bool Enabled = true;
  bool Checked = false;
  uint32_t Mask() const { return FMask; }
  // 0 stands for every bit.
  void SetMask(uint32_t value) { FMask = value ? value : 0xFFFFFFFFu; }
  int64_t Tag = 0;
  TGraph* Owner() const { return FOwner; }
  bool AutoCreate() const { return FAutoCreate; }
  void SetAutoCreate(bool value) { FAutoCreate = value; }

  bool IsConnected() const { return FNodes[0] && FNodes[1]; }
  bool IsLinkedTo(const TGraphNode* node) const { return node && (FNodes[0] == node || FNodes[1] == node); }
  bool ConnectSameNodes(const TGraphEdge* edge) const;

  // Copies mask and enabled; nothing for null.
  virtual void InheritFrom(const TGraphEdge* edge);
  // May `edge` become parallel to this one when nodes are merged.
  virtual bool AcceptsParallel(const TGraphEdge* edge) { return true; }
  virtual QString GetText() const;
  virtual bool IsPassable(const TGraphNode* node, void* customData) { return true; }
  // Exchanges the two ends; the nodes' edge lists stay as they are.
  virtual void SwapNodes() { std::swap(FNodes[0], FNodes[1]); }
  // Auto length, length, enabled, tag, mask and auto-created; not the ends or the owner.
  virtual void Assign(const TGraphEdge* edge);

 private:
  friend class TGraph;
  friend class TGraphNode;
  TGraphNode* FNodes[2] = {nullptr, nullptr};
  double FLength = 0;
  TGraph* FOwner;              // the graph whose edge list holds the edge
  uint32_t FMask = 0xFFFFFFFFu;  // category bits
  bool FAutoCreate = false;    // made by Connect: later Connect calls skip it
  bool FAutoLength = true;     // the length follows the ends
};

class TGraphNode {
 public:
  // With an owner: appended to its node list, Index its position; else Index -1.
  explicit TGraphNode(TGraph* owner);
  // Clears the node from the ends of its edges (the edges stay).
  virtual ~TGraphNode();
  TGraphNode(const TGraphNode&) = delete;
  TGraphNode& operator=(const TGraphNode&) = delete;

  int Index() const { return FIndex; }
  const QString& Layer() const { return FLayer ? *FLayer : NoLayer(); }
  void SetLayer(const QString& value);
  int EdgeCount() const { return int(FEdges.size()); }
  int AdjCount() const { return EdgeCount(); }
  TGraphEdge* Edges(int index) const { return FEdges[size_t(index)]; }
  int Level() const { return FLevel; }
  TGraph* Owner() const { return FOwner; }
  TGraphNode* Clone() const { return FClone; }
  // Created on first use.
  QStringList& Lines();

  TGraphPoint Pos;
  double Elev = 0;
  void* Data = nullptr;
  int64_t Tag = 0;
  bool BreakPath = false;
  bool Checked = false;
  bool InList = false;

  virtual QString GetText() const { return QString::number(FIndex); }
  // Index, layer, level, BreakPath, Data, Checked and InList; not the position, elevation or tag.
  virtual void Assign(const TGraphNode* node);

  // The node at the other end of the edge at `index`.
  TGraphNode* Adj(int index, TGraphEdge** edge = nullptr) const;
  TGraphEdge* GetLinkEdge(const TGraphNode* node) const;
  bool IsLinkedTo(const TGraphNode* node) const { return GetLinkEdge(node) != nullptr; }
  // Position of the first edge to `node` at or after `startFromEdge`; -1 when none.
  int IsLinkedTo(const TGraphNode* node, int startFromEdge) const;
  // A new edge from this node (end 0) to `node` (end 1) inheriting from `inheritedEdge`; null
  // when they are linked already or this node has no owner.
  TGraphEdge* LinkTo(TGraphNode* node, const TGraphEdge* inheritedEdge = nullptr);
  void ExchangeEdges(int i, int j) { std::swap(FEdges[size_t(i)], FEdges[size_t(j)]); }
  bool ConnectToGraph(const TGraphPoint& direction, double maxDist, bool markAsAutoEdge);
  // Merges `node` into this one: their shared edges go, its other edges move here unless an
  // edge here to the same node refuses the parallel; `node` is freed.
  void UnionWith(TGraphNode* node);

 private:
  friend class TGraph;
  friend class TGraphEdge;
  int FIndex = -1;                  // position in the owner's list when created (see RenumberNodes)
  int FLevel = -1;                  // level of ArrangeFrom
  // Connect and FindNode pair equal layers only. Made when set: the wire graphs set none,
  // and a text in every node would cost it room that every build writes.
  std::unique_ptr<QString> FLayer;
  static const QString& NoLayer();
  void CopyLayer(const TGraphNode* node);
  TGraphNode* FClone = nullptr;     // the copy made by Append
  std::unique_ptr<QStringList> FLines;
  // The owner and the edges last, beside a derived node's own fields: a walk over a large
  // graph reads these together, and each further cache line of a node is a wait on memory.
  TGraph* FOwner;
  // The edges that touch the node, once per end. Most nodes end one to four edges: those
  // are kept in the node, without an allocation of their own.
  QVarLengthArray<TGraphEdge*, 4> FEdges;
};

class TGraph {
 public:
  TGraph() = default;
  virtual ~TGraph();
  TGraph(const TGraph&) = delete;
  TGraph& operator=(const TGraph&) = delete;

  // Most wire graphs hold a node or two and an edge or two: those are kept in the graph,
  // without an allocation (and a cache line) of their own.
  using TNodeList = QVarLengthArray<TGraphNode*, 2>;
  using TEdgeList = QVarLengthArray<TGraphEdge*, 2>;
  const TNodeList& Nodes() const { return FNodes; }
  const TEdgeList& Edges() const { return FEdges; }
  int NodeCount() const { return int(FNodes.size()); }
  int EdgeCount() const { return int(FEdges.size()); }
  TGraphNode* operator[](int index) const { return FNodes[size_t(index)]; }
  TGraphNode* Items(int index) const { return FNodes[size_t(index)]; }

  // Frees every edge, then every node.
  virtual void Clear();
  void SetCapacity(int nodeCapacity, int edgeCapacity);
  TGraphNode* CreateNode(const TGraphPoint& pt = {});
  TGraphEdge* CreateEdge(TGraphNode* node1, TGraphNode* node2);
  TGraphEdge* CreateEdge(int index1, int index2) { return CreateEdge(Items(index1), Items(index2)); }
  void DeleteEdge(TGraphEdge* edge);
  // Takes the node out of the graph and frees it (its edges stay, without that end).
  void DeleteNode(TGraphNode* node);
  // The nearest node of that exact layer (within maxDist when it is 0 or more); the first of
  // equally near ones; null when none.
  TGraphNode* FindNode(const TGraphPoint& pos, double maxDist, const QString& layer) const;
  // Attaches the node to the edges that the ray from it along `direction` meets ahead.
  bool Connect(TGraphNode* node, const TGraphPoint& direction, double maxDist, bool markAsAutoEdge, bool onlyOne);
  // Copies the other graph: nodes at their positions (each the source's Clone), edges
  // between the clones.
  virtual void Append(const TGraph& graph);
  virtual void Assign(const TGraph& graph);
  // Moves every node and edge of the other graph here; it is left empty.
  virtual void Merge(TGraph& graph);
  void ResetNodesCheck();
  void ResetEdgesCheck();
  // Sets every node's Index to its position (positions shift when nodes are removed).
  void RenumberNodes();
  // "** Graph **" and one "end0 - (edge) - end1" line per edge ("nil" for a missing end).
  QStringList DebugLines() const;
  // The lines of DebugLines to the debug log (or the file given).
  void Debug() const;
  void Debug(const QString& fileName) const;
  // Sets Level and Pos of every node reached from `node`, level by level, each level ordered
  // so that its links cross little.
  void ArrangeFrom(TGraphNode* node);

 protected:
  // The node and edge classes of the graph: a derived graph returns its own.
  virtual TGraphNode* NewNode() { return new TGraphNode(this); }
  virtual TGraphEdge* NewEdge() { return new TGraphEdge(this); }

 private:
  friend class TGraphNode;
  friend class TGraphEdge;
  void ArrangeLevel(const std::vector<TGraphNode*>& level, int k);

  TNodeList FNodes;  // owned
  TEdgeList FEdges;  // owned
};

// The end of the edge that is not `node` (end 0 when `node` is not end 0).
TGraphNode* OtherNode(const TGraphNode* node, const TGraphEdge* edge);

}  // namespace qn
