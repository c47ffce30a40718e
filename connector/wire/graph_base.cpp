// The plain undirected graph under every wire graph.
#include "connector/wire/graph_base.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/debug/debug_log.h"

namespace qn {

namespace {
template <class TList, class T>
void EraseOne(TList& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}
}  // namespace

bool TGraphPoint::Normalize() {
  const double len = std::sqrt(X * X + Y * Y);
  if (len == 0) return false;
  X /= len;
  Y /= len;
  return true;
}

double SqrDist(const TGraphPoint& a, const TGraphPoint& b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

double DistToSegment(const TGraphPoint& a, const TGraphPoint& b, const TGraphPoint& p) {
  const TGraphPoint ab = b - a, bp = p - b, ba = a - b, ap = p - a;
  if (ab.X * bp.X + ab.Y * bp.Y > 0) return std::sqrt(SqrDist(p, b));
  const double len = std::sqrt(SqrDist(a, b));
  if (!(ba.X * ap.X + ba.Y * ap.Y > 0) && len != 0) return std::fabs(ab.X * ap.Y - ab.Y * ap.X) / len;
  return std::sqrt(SqrDist(p, a));
}

bool IntersectRay(const TGraphPoint& a, const TGraphPoint& b, const TGraphPoint& p, const TGraphPoint& q, double& t,
                  double& u, TGraphPoint& pt) {
  const double d = (b.Y - a.Y) * (q.X - p.X) - (q.Y - p.Y) * (b.X - a.X);
  if (d == 0) return false;
  t = ((q.Y - p.Y) * (a.X - p.X) - (a.Y - p.Y) * (q.X - p.X)) / d;
  if (t < 0 || t > 1) return false;
  if (q.Y != p.Y)
    u = (a.Y - p.Y + t * (b.Y - a.Y)) / (q.Y - p.Y);
  else if (q.X != p.X)
    u = (a.X - p.X + t * (b.X - a.X)) / (q.X - p.X);
  else
    u = 0;
  pt = a + (b - a) * t;
  return true;
}

TGraphNode* OtherNode(const TGraphNode* node, const TGraphEdge* edge) {
  return edge->Node(0) == node ? edge->Node(1) : edge->Node(0);
}

// --- edges ---------------------------------------------------------------------------------

TGraphEdge::TGraphEdge(TGraph* owner) : FOwner(owner) {
  if (!owner) return;
  owner->FEdges.push_back(this);
}

TGraphEdge::~TGraphEdge() {
  SetNode(0, nullptr);
  SetNode(1, nullptr);
}

void TGraphEdge::SetNode(int index, TGraphNode* value) {
  TGraphNode*& slot = FNodes[index];
  if (slot == value) return;
  if (slot) EraseOne(slot->FEdges, this);
  slot = value;
  if (value) value->FEdges.push_back(this);
  UpdateLength();
}

void TGraphEdge::SetLength(double value) {
  FLength = value;
  FAutoLength = false;
}

void TGraphEdge::UpdateLength() {
  if (!FAutoLength) return;
  if (!IsConnected()) {
    FLength = 0;
    return;
  }
  const TGraphNode *a = FNodes[0], *b = FNodes[1];
  FLength = std::sqrt(SqrDist(a->Pos, b->Pos)) + std::fabs(a->Elev - b->Elev);
}

bool TGraphEdge::ConnectSameNodes(const TGraphEdge* edge) const {
  return (FNodes[0] == edge->FNodes[0] && FNodes[1] == edge->FNodes[1]) ||
         (FNodes[0] == edge->FNodes[1] && FNodes[1] == edge->FNodes[0]);
}

void TGraphEdge::InheritFrom(const TGraphEdge* edge) {
  if (!edge) return;
  FMask = edge->FMask;
  Enabled = edge->Enabled;
}

QString TGraphEdge::GetText() const { return QString::asprintf("%f", FLength); }

void TGraphEdge::Assign(const TGraphEdge* edge) {
  FAutoLength = edge->FAutoLength;
  FLength = edge->FLength;
  Enabled = edge->Enabled;
  Tag = edge->Tag;
  FMask = edge->FMask;
  FAutoCreate = edge->FAutoCreate;
}

// --- nodes ---------------------------------------------------------------------------------

TGraphNode::TGraphNode(TGraph* owner) : FOwner(owner) {
  if (owner) {
    FIndex = owner->NodeCount();
    owner->FNodes.push_back(this);
  }
}

TGraphNode::~TGraphNode() {
  // The edges stay in the graph without this end; each edge appears once per end it has here.
  const QVarLengthArray<TGraphEdge*, 4> edges = FEdges;
  for (TGraphEdge* edge : edges)
    for (int i = 0; i < 2; ++i)
      if (edge->FNodes[i] == this) {
        edge->FNodes[i] = nullptr;
        edge->UpdateLength();
      }
}

QStringList& TGraphNode::Lines() {
  if (!FLines) FLines = std::make_unique<QStringList>();
  return *FLines;
}

// Never destroyed: a module's unload step may free a graph during static destruction.
const QString& TGraphNode::NoLayer() {
  alignas(QString) static unsigned char storage[sizeof(QString)];
  static const QString* const none = new (storage) QString;
  return *none;
}

void TGraphNode::SetLayer(const QString& value) {
  if (FLayer) *FLayer = value;
  else if (!value.isNull()) FLayer = std::make_unique<QString>(value);
}

void TGraphNode::CopyLayer(const TGraphNode* node) {
  if (node->FLayer || FLayer) SetLayer(node->Layer());
}

void TGraphNode::Assign(const TGraphNode* node) {
  FIndex = node->FIndex;
  CopyLayer(node);
  FLevel = node->FLevel;
  BreakPath = node->BreakPath;
  Data = node->Data;
  Checked = node->Checked;
  InList = node->InList;
}

TGraphNode* TGraphNode::Adj(int index, TGraphEdge** edge) const {
  TGraphEdge* e = FEdges[size_t(index)];
  if (edge) *edge = e;
  return OtherNode(this, e);
}

TGraphEdge* TGraphNode::GetLinkEdge(const TGraphNode* node) const {
  for (TGraphEdge* e : FEdges)
    if (e->IsLinkedTo(node)) return e;
  return nullptr;
}

int TGraphNode::IsLinkedTo(const TGraphNode* node, int startFromEdge) const {
  if (startFromEdge < 0 || !node) return -1;
  for (int i = startFromEdge; i < EdgeCount(); ++i)
    if (FEdges[size_t(i)]->IsLinkedTo(node)) return i;
  return -1;
}

TGraphEdge* TGraphNode::LinkTo(TGraphNode* node, const TGraphEdge* inheritedEdge) {
  if (!FOwner || IsLinkedTo(node)) return nullptr;
  TGraphEdge* edge = FOwner->CreateEdge(this, node);
  edge->InheritFrom(inheritedEdge);
  return edge;
}

bool TGraphNode::ConnectToGraph(const TGraphPoint& direction, double maxDist, bool markAsAutoEdge) {
  return FOwner && FOwner->Connect(this, direction, maxDist, markAsAutoEdge, false);
}

void TGraphNode::UnionWith(TGraphNode* node) {
  if (!node || node == this) return;
  TGraph* graph = FOwner;
  for (int i = EdgeCount() - 1; i >= 0; --i) {
    if (i >= EdgeCount()) continue;
    TGraphEdge* e = FEdges[size_t(i)];
    if (e->IsLinkedTo(node)) graph->DeleteEdge(e);
  }
  for (int i = node->EdgeCount() - 1; i >= 0; --i) {
    if (i >= node->EdgeCount()) continue;
    TGraphEdge* e = node->FEdges[size_t(i)];
    TGraphNode* other = OtherNode(node, e);
    bool refused = false;
    for (TGraphEdge* mine : FEdges)
      if (other && mine->IsLinkedTo(other) && !mine->AcceptsParallel(e)) {
        refused = true;
        break;
      }
    if (refused) {
      graph->DeleteEdge(e);
      continue;
    }
    e->SetNode(e->Node(0) == node ? 0 : 1, this);
  }
  graph->DeleteNode(node);
}

// --- graph ---------------------------------------------------------------------------------

TGraph::~TGraph() { TGraph::Clear(); }

void TGraph::Clear() {
  const TEdgeList edges = std::move(FEdges);
  FEdges.clear();
  for (TGraphEdge* e : edges) delete e;
  const TNodeList nodes = std::move(FNodes);
  FNodes.clear();
  for (TGraphNode* n : nodes) delete n;
}

void TGraph::SetCapacity(int nodeCapacity, int edgeCapacity) {
  FNodes.reserve(std::max(nodeCapacity, 0));
  FEdges.reserve(std::max(edgeCapacity, 0));
}

TGraphNode* TGraph::CreateNode(const TGraphPoint& pt) {
  TGraphNode* node = NewNode();
  node->Pos = pt;
  return node;
}

TGraphEdge* TGraph::CreateEdge(TGraphNode* node1, TGraphNode* node2) {
  TGraphEdge* edge = NewEdge();
  edge->SetNode(0, node1);
  edge->SetNode(1, node2);
  return edge;
}

void TGraph::DeleteEdge(TGraphEdge* edge) {
  if (!edge) return;
  EraseOne(FEdges, edge);
  delete edge;
}

void TGraph::DeleteNode(TGraphNode* node) {
  if (!node) return;
  EraseOne(FNodes, node);
  delete node;
}

TGraphNode* TGraph::FindNode(const TGraphPoint& pos, double maxDist, const QString& layer) const {
  TGraphNode* best = nullptr;
  double bestDist = 0;
  const double limit = maxDist * maxDist;
  for (TGraphNode* n : FNodes) {
    if (n->Layer() != layer) continue;
    const double d = SqrDist(n->Pos, pos);
    if (maxDist >= 0 && d > limit) continue;
    if (!best || d < bestDist) {
      best = n;
      bestDist = d;
    }
  }
  return best;
}

bool TGraph::Connect(TGraphNode* node, const TGraphPoint& direction, double maxDist, bool markAsAutoEdge,
                     bool onlyOne) {
  const TGraphPoint q = node->Pos + direction;
  bool result = false;
  // Edges made here are appended behind the ones walked.
  for (int i = EdgeCount() - 1; i >= 0; --i) {
    if (i >= EdgeCount()) continue;
    TGraphEdge* edge = FEdges[size_t(i)];
    if (edge->FAutoCreate || !edge->IsConnected()) continue;
    TGraphNode *end0 = edge->Node(0), *end1 = edge->Node(1);
    if (end0->Layer() != node->Layer() || end1->Layer() != node->Layer()) continue;
    double t = 0, u = 0;
    TGraphPoint cross;
    if (!IntersectRay(end0->Pos, end1->Pos, node->Pos, q, t, u, cross)) continue;
    if (maxDist >= 0 && SqrDist(node->Pos, cross) > maxDist * maxDist) continue;
    if (!(u > 0)) continue;
    TGraphEdge* made = nullptr;
    if (t < 0.01) {
      made = node->LinkTo(end0);
    } else if (t > 0.99) {
      made = node->LinkTo(end1);
    } else if (edge->AutoLength()) {
      TGraphNode* middle = CreateNode(cross);
      middle->CopyLayer(node);
      middle->Elev = end0->Elev + t * (end1->Elev - end0->Elev);
      made = middle->LinkTo(node);
      CreateEdge(middle, end1)->InheritFrom(edge);
      edge->SetNode(1, middle);
    }
    if (markAsAutoEdge && made) made->FAutoCreate = true;
    result = true;
    if (onlyOne) break;
  }
  return result;
}

void TGraph::Append(const TGraph& graph) {
  for (TGraphNode* source : graph.FNodes) {
    TGraphNode* clone = CreateNode(source->Pos);
    source->FClone = clone;
    clone->Assign(source);
  }
  for (TGraphEdge* source : graph.FEdges) {
    TGraphNode* n0 = source->Node(0) ? source->Node(0)->FClone : nullptr;
    TGraphNode* n1 = source->Node(1) ? source->Node(1)->FClone : nullptr;
    CreateEdge(n0, n1)->Assign(source);
  }
}

void TGraph::Assign(const TGraph& graph) {
  Clear();
  Append(graph);
}

void TGraph::Merge(TGraph& graph) {
  for (TGraphNode* n : graph.FNodes) {
    n->FOwner = this;
    n->FClone = nullptr;
    n->FIndex = NodeCount();
    FNodes.push_back(n);
  }
  for (TGraphEdge* e : graph.FEdges) {
    e->FOwner = this;
    FEdges.push_back(e);
  }
  graph.FNodes.clear();
  graph.FEdges.clear();
}

void TGraph::ResetNodesCheck() {
  for (TGraphNode* n : FNodes) n->Checked = false;
}

void TGraph::ResetEdgesCheck() {
  for (TGraphEdge* e : FEdges) e->Checked = false;
}

void TGraph::RenumberNodes() {
  for (int i = 0; i < NodeCount(); ++i) FNodes[size_t(i)]->FIndex = i;
}

QStringList TGraph::DebugLines() const {
  QStringList lines{QStringLiteral("** Graph **")};
  const QString nil = QStringLiteral("nil");
  for (TGraphEdge* e : FEdges)
    lines << QStringLiteral("%1 - (%2) - %3")
                 .arg(e->Node(0) ? e->Node(0)->GetText() : nil, e->GetText(), e->Node(1) ? e->Node(1)->GetText() : nil);
  return lines;
}

void TGraph::Debug() const { Debug(DebugLogFileName()); }

void TGraph::Debug(const QString& fileName) const {
  for (const QString& line : DebugLines()) WriteLogLine(line, fileName);
}

}  // namespace qn
