// The generic graph, the cheapest-way search (checked against python3-networkx), the level
// arrangement and the parameter object tree.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <random>
#include <set>

#include "connector/wire/graph_base.h"
#include "connector/wire/wire_graph.h"
#include "connector/wire/param_objects.h"
#include "connector/wire/shortest_path.h"
#include "connector/wire/tests/wire_test_helpers.h"
#include "testsupport/qn_test_env.h"

using namespace qn;

namespace {

TEST(WireGraph, EdgeLengthsAndMasks) {
  TGraph g;
  TGraphNode* a = g.CreateNode({0, 0});
  TGraphNode* b = g.CreateNode({3, 4});
  b->Elev = 2;
  TGraphEdge* e = g.CreateEdge(a, b);
  EXPECT_DOUBLE_EQ(e->Length(), 7);
  EXPECT_EQ(e->Mask(), 0xFFFFFFFFu);
  e->SetMask(4);
  EXPECT_EQ(e->Mask(), 4u);
  e->SetMask(0);
  EXPECT_EQ(e->Mask(), 0xFFFFFFFFu);
  e->SetLength(1);
  e->SetNode(1, g.CreateNode({30, 40}));
  EXPECT_DOUBLE_EQ(e->Length(), 1);
  EXPECT_EQ(b->EdgeCount(), 0);

  EXPECT_EQ(a->LinkTo(e->Node(1)), nullptr);  // already linked
  EXPECT_EQ(g.EdgeCount(), 1);
  EXPECT_EQ(a->IsLinkedTo(e->Node(1), 0), 0);
  EXPECT_EQ(a->IsLinkedTo(e->Node(1), 1), -1);
  EXPECT_EQ(a->IsLinkedTo(nullptr, 0), -1);
}

TEST(WireGraph, FindNodeNearestOfTheLayer) {
  TGraph g;
  TGraphNode* first = g.CreateNode({1, 0});
  TGraphNode* second = g.CreateNode({-1, 0});
  TGraphNode* other = g.CreateNode({0, 0});
  other->SetLayer("L2");
  EXPECT_EQ(g.FindNode({0, 0}, -1, ""), first);  // equally near: the earlier
  EXPECT_EQ(g.FindNode({0, 0}, 0.5, ""), nullptr);
  EXPECT_EQ(g.FindNode({0, 0}, 1, ""), first);
  EXPECT_EQ(g.FindNode({-5, 0}, -1, ""), second);
  EXPECT_EQ(g.FindNode({9, 9}, -1, "L2"), other);
}

TEST(WireGraph, ConnectSplitsInTheMiddleAndLinksNearTheEnds) {
  TGraph g;
  TGraphNode* end0 = g.CreateNode({0, 0});
  TGraphNode* end1 = g.CreateNode({10, 0});
  g.CreateEdge(end0, end1);
  TGraphNode* node = g.CreateNode({5, 5});
  ASSERT_TRUE(g.Connect(node, {0, -1}, -1, true, false));
  ASSERT_EQ(g.NodeCount(), 4);
  TGraphNode* middle = g[3];
  EXPECT_DOUBLE_EQ(middle->Pos.X, 5);
  EXPECT_TRUE(middle->IsLinkedTo(node));
  EXPECT_TRUE(middle->IsLinkedTo(end1));
  EXPECT_TRUE(middle->IsLinkedTo(end0));
  EXPECT_FALSE(end0->IsLinkedTo(end1));
  EXPECT_EQ(g.EdgeCount(), 3);
  EXPECT_TRUE(middle->GetLinkEdge(node)->AutoCreate());

  // A ray that meets only the edge made above: that edge is never used again.
  TGraphNode* late = g.CreateNode({8, 2.5});
  EXPECT_FALSE(g.Connect(late, {-1, 0}, -1, false, false));
  EXPECT_EQ(g.NodeCount(), 5);

  TGraph h;
  TGraphNode* h0 = h.CreateNode({0, 0});
  h.CreateEdge(h0, h.CreateNode({10, 0}));
  TGraphNode* near = h.CreateNode({0.05, 5});
  ASSERT_TRUE(near->ConnectToGraph({0, -1}, -1, false));
  EXPECT_EQ(h.NodeCount(), 3);
  EXPECT_TRUE(near->IsLinkedTo(h0));
  // Behind the node, or beyond the distance, nothing is met.
  TGraphNode* behind = h.CreateNode({5, 5});
  EXPECT_FALSE(h.Connect(behind, {0, 1}, -1, false, false));
  EXPECT_FALSE(h.Connect(behind, {0, -1}, 4.9, false, false));
  // An edge of fixed length is not split.
  h.Edges()[0]->SetLength(10);
  EXPECT_TRUE(h.Connect(behind, {0, -1}, -1, false, false));
  EXPECT_EQ(behind->EdgeCount(), 0);
}

class TRefusingEdge : public TGraphEdge {
 public:
  using TGraphEdge::TGraphEdge;
  bool AcceptsParallel(const TGraphEdge*) override { return false; }
};
class TRefusingGraph : public TGraph {
 protected:
  TGraphEdge* NewEdge() override { return new TRefusingEdge(this); }
};

TEST(WireGraph, UnionWithMergesNodes) {
  for (bool refusing : {false, true}) {
    std::unique_ptr<TGraph> g = refusing ? std::make_unique<TRefusingGraph>() : std::make_unique<TGraph>();
    TGraphNode* a = g->CreateNode({0, 0});
    TGraphNode* b = g->CreateNode({1, 0});
    TGraphNode* c = g->CreateNode({0, 1});
    g->CreateEdge(a, b);
    g->CreateEdge(c, a);
    g->CreateEdge(c, b);
    a->UnionWith(b);
    a->UnionWith(a);
    a->UnionWith(nullptr);
    EXPECT_EQ(g->NodeCount(), 2);
    EXPECT_EQ(c->Index(), 2);  // indexes are kept
    EXPECT_EQ(a->EdgeCount(), refusing ? 1 : 2);
    EXPECT_EQ(c->EdgeCount(), refusing ? 1 : 2);
    EXPECT_EQ(g->EdgeCount(), refusing ? 1 : 2);
    for (TGraphEdge* e : g->Edges()) EXPECT_TRUE(e->IsLinkedTo(a) && e->IsLinkedTo(c));
  }
}

TEST(WireGraph, DebugLinesNameMissingEnds) {
  TGraph g;
  TGraphNode* first = g.CreateNode({0, 0});
  TGraphNode* second = g.CreateNode({2, 0});
  g.CreateEdge(first, second);
  g.CreateEdge(nullptr, nullptr);
  const QStringList lines = g.DebugLines();
  EXPECT_EQ(lines, (QStringList{"** Graph **", "0 - (2.000000) - 1", "nil - (0.000000) - nil"}));
  QTemporaryDir dir;
  const QString file = dir.filePath("log/graph.txt");
  g.Debug(file);
  const QString written = QString::fromUtf8(qntest::readFile(file));
  EXPECT_TRUE(written.contains(QStringLiteral(" - nil - (0.000000) - nil\n"))) << written.toStdString();
}

TEST(WireGraph, AppendCopiesAndMergeMoves) {
  TGraph source;
  TGraphNode* s0 = source.CreateNode({1, 2});
  s0->SetLayer("L");
  source.CreateEdge(s0, source.CreateNode({4, 6}))->Tag = 9;
  TGraph copy;
  copy.CreateNode();
  copy.Append(source);
  ASSERT_EQ(copy.NodeCount(), 3);
  EXPECT_EQ(s0->Clone(), copy[1]);
  EXPECT_EQ(copy[1]->Layer(), QStringLiteral("L"));
  EXPECT_EQ(copy.Edges()[0]->Tag, 9);
  EXPECT_DOUBLE_EQ(copy.Edges()[0]->Length(), 5);
  copy.Merge(source);
  EXPECT_EQ(source.NodeCount(), 0);
  EXPECT_EQ(copy.NodeCount(), 5);
  EXPECT_EQ(s0->Index(), 3);
  EXPECT_EQ(s0->Owner(), &copy);
}

// Sub-zone nodes and edges from a sheet's pool: freed right by whichever graph holds them at
// the end, also after the pool's owner has let it go (the sanitizers check the memory).
TEST(WireGraph, PooledNodesAndEdgesAreFreedWhereverTheyEndUp) {
  auto* pool = new TWGraphPool;
  TGraph plain;
  {
    TWSubZoneGraph pooled(nullptr, nullptr, QStringLiteral("Z1"));
    pooled.Pool = pool;
    TWSubZoneGraph onHeap(nullptr, nullptr, QStringLiteral("Z2"));
    constexpr int kPairs = 3000;  // more than one block of the pool
    for (int i = 0; i < kPairs; ++i) {
      TGraphNode* low = pooled.CreateNode({double(i), 0});
      pooled.CreateEdge(low, pooled.CreateNode({double(i), 1}));
    }
    pooled.DeleteEdge(pooled.Edges().front());  // its slot goes to the next edge
    pooled.CreateEdge(pooled[0], pooled[1]);
    pooled.DeleteNode(pooled[2 * kPairs - 1]);
    TGraphNode* low = onHeap.CreateNode({-1, 0});
    onHeap.CreateEdge(low, onHeap.CreateNode({-1, 1}));
    plain.Merge(pooled);
    plain.Merge(onHeap);
    TWGraphPool::Release(pool);
  }
  ASSERT_EQ(plain.NodeCount(), 2 * 3000 + 1);
  ASSERT_EQ(plain.EdgeCount(), 3001);
  int open = 0;
  for (const TGraphEdge* edge : plain.Edges()) {
    if (!edge->IsConnected()) {
      ++open;
      continue;
    }
    EXPECT_EQ(edge->Node(0)->Pos.X, edge->Node(1)->Pos.X);
    EXPECT_EQ(edge->Node(0)->Pos.Y, 0);
    EXPECT_EQ(edge->Node(1)->Pos.Y, 1);
  }
  EXPECT_EQ(open, 1);  // the edge of the deleted node
  plain.Clear();  // the last pooled object takes the pool with it
}

// A sub-zone's returns by ID whatever order they are attached in, each with its node; more
// than the few held in place, and a merge that brings the other's along.
TEST(WireGraph, SubZoneReturnsInIDOrderThroughAMerge) {
  const auto r1 = qntest_wire::Entity(QStringLiteral("R1")), r2 = qntest_wire::Entity(QStringLiteral("R2"));
  const auto r3 = qntest_wire::Entity(QStringLiteral("R3")), r4 = qntest_wire::Entity(QStringLiteral("R4"));
  TWSubZoneGraph z(nullptr, nullptr, QStringLiteral("Z1")), other(nullptr, nullptr, QStringLiteral("Z2"));
  auto* a = static_cast<TWSubZoneNode*>(z.CreateNode({0, 0}));
  auto* b = static_cast<TWSubZoneNode*>(z.CreateNode({1, 0}));
  auto* c = static_cast<TWSubZoneNode*>(other.CreateNode({2, 0}));
  b->AppendReturn(r3.get(), QStringLiteral("R3"));
  a->AppendReturn(r1.get(), QStringLiteral("R1"));
  c->AppendReturn(r2.get(), QStringLiteral("R2"));
  c->AppendReturn(r4.get(), QStringLiteral("R4"));
  z.Merge(other);
  EXPECT_TRUE(other.ReturnToNodeList.empty());
  using TAt = TWSubZoneGraph::TReturnAt;
  std::vector<std::pair<QString, TAt>> held(z.ReturnToNodeList.begin(), z.ReturnToNodeList.end());
  EXPECT_EQ(held, (std::vector<std::pair<QString, TAt>>{{QStringLiteral("R1"), {a, r1.get()}},
                                                         {QStringLiteral("R2"), {c, r2.get()}},
                                                         {QStringLiteral("R3"), {b, r3.get()}},
                                                         {QStringLiteral("R4"), {c, r4.get()}}}));
  EXPECT_EQ(z.ReturnToNodeList.count(QStringLiteral("R2")), 1u);
  EXPECT_EQ(z.ReturnToNodeList.count(QStringLiteral("R5")), 0u);
  a->AppendReturn(r2.get(), QStringLiteral("R2"));  // noted again: the node changes, no repeat
  EXPECT_EQ(z.ReturnToNodeList.size(), 4u);
  EXPECT_EQ(std::next(z.ReturnToNodeList.begin())->second.Node, a);
}

// The marks found on a sub-zone's lines: one per text, kept as first found; a merge adds the
// other's line counts to marks already there and brings its new ones. Edges are labelled by
// graph and node indexes, and crossings are noted both ways.
TEST(WireGraph, SubZoneMarksMergeByTheirLineCountsAndEdgesByLabel) {
  auto line = [](const QString& key, const QString& mark) {
    auto ent = qntest_wire::Entity(key, QStringLiteral("W"));
    SetField(ent->FData.POS_RIF, mark);
    return ent;
  };
  const auto a = line(QStringLiteral("LA"), QStringLiteral("12")), b = line(QStringLiteral("LB"), QStringLiteral("12"));
  const auto c = line(QStringLiteral("LC"), QStringLiteral("13")), blank = line(QStringLiteral("LD"), QString());
  TWSubZoneGraph z(nullptr, nullptr, QStringLiteral("G")), other(nullptr, nullptr, QStringLiteral("H"));
  z.AcquireExsistingMark(a.get());
  z.AcquireExsistingMark(b.get());  // the same text again: left as it was
  z.AcquireExsistingMark(blank.get());
  ASSERT_EQ(z.ExsistingMarks.size(), 1u);
  EXPECT_EQ(z.ExsistingMarks.find(QStringLiteral("12"))->second->Entity, a.get());
  z.ExsistingMarks.find(QStringLiteral("12"))->second->LineCount = 2;
  other.AcquireExsistingMark(b.get());
  other.AcquireExsistingMark(c.get());
  other.ExsistingMarks.find(QStringLiteral("12"))->second->LineCount = 3;
  z.Merge(other);
  ASSERT_EQ(z.ExsistingMarks.size(), 2u);
  EXPECT_EQ(z.ExsistingMarks.find(QStringLiteral("12"))->second->LineCount, 5);
  EXPECT_EQ(z.ExsistingMarks.find(QStringLiteral("12"))->second->Entity, a.get());
  EXPECT_EQ(z.ExsistingMarks.find(QStringLiteral("13"))->second->LineCount, 1);
  EXPECT_EQ(z.ExsistingMarks.find(QStringLiteral("13"))->second->Entity, c.get());

  TWSubZoneGraph g(nullptr, nullptr, QStringLiteral("G"));
  std::vector<TGraphNode*> nodes;
  for (int i = 0; i < 8; ++i) nodes.push_back(g.CreateNode({double(i), 0}));
  const auto* edge = static_cast<TWEdge*>(g.CreateEdge(nodes[3], nodes[7]));
  EXPECT_EQ(EdgeLabel(edge), QStringLiteral("G~3~7"));
  auto* open = static_cast<TWEdge*>(g.CreateEdge(nodes[3], nodes[4]));
  open->SetNode(1, nullptr);
  EXPECT_EQ(EdgeLabel(open), QStringLiteral("G~3~"));
  auto* node = static_cast<TWSubZoneNode*>(nodes[0]);
  node->AddDisconnected(2, 5);
  EXPECT_TRUE(node->AreDisconnected(2, 5));
  EXPECT_TRUE(node->AreDisconnected(5, 2));
  EXPECT_FALSE(node->AreDisconnected(2, 4));
}

// What a sub-zone and its nodes hold, told alike from their lists and from the summary noted
// once it is finished; after a merge, which brings lists the summary never saw, from the lists.
TEST(WireGraph, SubZoneSummaryTellsWhatItsListsHold) {
  TWPin io, linked;
  TWSubZoneGraph z(nullptr, nullptr, QStringLiteral("Z1")), other(nullptr, nullptr, QStringLiteral("Z2"));
  z.PinIOList[QStringLiteral("E1.1")] = &io;
  z.GetPinNodeList(ptWireBusEndPoint);  // an empty list holds nothing
  auto* pinned = static_cast<TWSubZoneNode*>(z.CreateNode({0, 0}));
  auto* bare = static_cast<TWSubZoneNode*>(z.CreateNode({1, 0}));
  pinned->PinList().push_back(&io);
  bare->GetPinDictList(ptCableConductor);
  other.PinLinkToList[QStringLiteral("E2.1")] = &linked;
  other.GetPinNodeList(ptCableConductor).push_back(static_cast<TWSubZoneNode*>(other.CreateNode({0, 0})));
  using S = TWSubZoneGraph;
  auto held = [](const S& g) {
    std::vector<bool> out;
    for (uint8_t what : {S::szConstraints, S::szPinIO, S::szPinLinkTo, S::szMarks, S::szJoinPins}) out.push_back(g.Holds(what));
    return out;
  };
  const std::vector<bool> zHolds{false, true, false, false, false}, otherHolds{false, false, true, false, true};
  EXPECT_EQ(held(z), zHolds);
  EXPECT_EQ(held(other), otherHolds);
  z.NoteSummary();
  other.NoteSummary();
  EXPECT_EQ(held(z), zHolds);
  EXPECT_TRUE(pinned->HasPins());
  EXPECT_FALSE(bare->HasPins());
  EXPECT_EQ(held(other), otherHolds);
  z.Merge(other);
  EXPECT_EQ(held(z), (std::vector<bool>{false, true, true, false, false}));
}

// --- cheapest ways ---------------------------------------------------------------------------

// Costs from node Tag 0 as python3-networkx's Dijkstra finds them over "u v weight" lines.
std::map<int, double> NetworkxCosts(const QStringList& edges) {
  const QString script = QStringLiteral(
      "import sys, networkx as nx\n"
      "g = nx.Graph()\n"
      "g.add_node(0)\n"
      "for line in sys.stdin:\n"
      "    u, v, w = line.split()\n"
      "    u, v, w = int(u), int(v), float(w)\n"
      "    if not g.has_edge(u, v) or g[u][v]['weight'] > w:\n"
      "        g.add_edge(u, v, weight=w)\n"
      "for n, c in sorted(nx.single_source_dijkstra_path_length(g, 0).items()):\n"
      "    print(n, repr(c))\n");
  QString error;
  const QString out = qntest_wire::Run("/usr/bin/python3", {"-c", script}, error, edges.join('\n').toUtf8());
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  std::map<int, double> costs;
  for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
    const QStringList f = line.split(' ');
    costs[f[0].toInt()] = f[1].toDouble();
  }
  return costs;
}

// Lists asked for in any order come out in type order; a look-up adds nothing.
TEST(WireGraph, PinListsByTypeInTypeOrder) {
  TWPin a, b, c;
  TPinTypeLists<TWPin> lists;
  EXPECT_EQ(lists.find(ptPin), lists.end());
  lists[ptCableConductor].push_back(&a);
  lists[ptPin].push_back(&b);
  lists[ptWireBusEndPoint];
  lists[ptPin].push_back(&c);
  std::vector<TWPinType> types;
  for (const auto& [type, pins] : lists) types.push_back(type);
  EXPECT_EQ(types, (std::vector<TWPinType>{ptPin, ptWireBusEndPoint, ptCableConductor}));
  ASSERT_NE(lists.find(ptPin), lists.end());
  EXPECT_EQ(lists.find(ptPin)->second, (std::vector<TWPin*>{&b, &c}));
  EXPECT_EQ(lists.find(ptCableConductor)->second, std::vector<TWPin*>{&a});
  EXPECT_TRUE(lists.find(ptWireBusEndPoint)->second.empty());
  EXPECT_EQ(lists.find(ptConnector), lists.end());
  lists.clear();
  EXPECT_EQ(lists.begin(), lists.end());
}

TEST(WireShortestPath, CostsEqualNetworkxAlsoAfterRemovals) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::mt19937 random(seed);
    TGraph g;
    const int n = 40;
    for (int i = 0; i < n; ++i) g.CreateNode()->Tag = i;
    std::set<std::pair<int, int>> used;
    for (int k = 0; k < 90; ++k) {
      int u = int(random() % n), v = int(random() % n);
      if (u == v || !used.insert({std::min(u, v), std::max(u, v)}).second) continue;
      g.CreateEdge(u, v)->SetLength(0.5 * double(1 + random() % 12));
    }
    // Merge some nodes and drop others: positions no longer match the creation indexes.
    if (seed % 2) {
      g[1]->UnionWith(g[2]);
      g[5]->UnionWith(g[9]);
      g.DeleteNode(g[20]);
    }
    QStringList lines;
    for (TGraphEdge* e : g.Edges())
      if (e->IsConnected())
        lines << QStringLiteral("%1 %2 %3").arg(e->Node(0)->Tag).arg(e->Node(1)->Tag).arg(e->Length());
    const std::map<int, double> expected = NetworkxCosts(lines);

    TShortestPath path(&g);
    ASSERT_TRUE(path.Execute(g[0], 0, nullptr));
    ASSERT_EQ(int(path.GraphPath().size()), g.NodeCount());
    std::map<int, double> costs;
    for (TGraphNode* node : g.Nodes()) {
      const TGraphStep& step = path.GraphPath()[size_t(node->Index())];
      if (node == g[0] || step.FromNode) costs[int(node->Tag)] = step.Length;
      // The way back is made of real edges.
      if (step.FromNode) {
        EXPECT_TRUE(step.FromEdge->IsLinkedTo(node) && step.FromEdge->IsLinkedTo(step.FromNode));
      }
    }
    EXPECT_EQ(costs, expected) << "seed " << seed;
  }
}

TEST(WireShortestPath, TiesMasksAndBreaks) {
  TGraph g;
  TGraphNode *s = g.CreateNode(), *a = g.CreateNode(), *b = g.CreateNode(), *t = g.CreateNode();
  for (auto [x, y] : {std::pair{s, a}, std::pair{s, b}, std::pair{a, t}, std::pair{b, t}}) g.CreateEdge(x, y)->SetLength(1);
  TShortestPath path(&g);
  path.Execute(s, 0, nullptr);
  // B entered the queue last, in front of A at the same cost: it reaches T first and keeps it.
  EXPECT_EQ(path.GraphPath()[3].FromNode, b);
  EXPECT_DOUBLE_EQ(path.GraphPath()[3].Length, 2);

  // Masks and disabled edges.
  g.Edges()[1]->SetMask(1);  // s-b
  g.Edges()[2]->Enabled = false;  // a-t
  path.Execute(s, 2, nullptr);
  EXPECT_EQ(path.GraphPath()[2].FromNode, nullptr);
  EXPECT_EQ(path.GraphPath()[3].FromNode, nullptr);
  path.Execute(s, 1, nullptr);
  EXPECT_EQ(path.GraphPath()[3].FromNode, b);

  // A break is reached but not passed, unless it is the start.
  g.Edges()[1]->SetMask(0);
  g.Edges()[2]->Enabled = true;
  a->BreakPath = b->BreakPath = true;
  path.Execute(s, 0, nullptr);
  EXPECT_EQ(path.GraphPath()[1].FromNode, s);
  EXPECT_EQ(path.GraphPath()[3].FromNode, nullptr);
  path.Execute(a, 0, nullptr);
  EXPECT_EQ(path.GraphPath()[3].FromNode, a);

  // A start without edges: only itself.
  TGraphNode* lone = g.CreateNode();
  path.Execute(lone, 0, nullptr);
  EXPECT_TRUE(lone->Checked);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(path.GraphPath()[size_t(i)].FromNode, nullptr);
}

// --- levels ----------------------------------------------------------------------------------

TEST(WireArrange, ChainChildrenAndWideLevels) {
  TGraph chain;
  TGraphNode *a = chain.CreateNode({7, 7}), *b = chain.CreateNode(), *c = chain.CreateNode();
  chain.CreateEdge(a, b);
  chain.CreateEdge(b, c);
  chain.ArrangeFrom(a);
  EXPECT_EQ(a->Pos.X, 0);
  EXPECT_EQ(a->Pos.Y, 0);
  EXPECT_EQ(b->Pos.X, 0);
  EXPECT_EQ(b->Pos.Y, 1);
  EXPECT_EQ(c->Pos.Y, 2);
  EXPECT_EQ(c->Level(), 2);

  TGraph two;
  TGraphNode* root = two.CreateNode();
  TGraphNode *left = two.CreateNode(), *right = two.CreateNode();
  two.CreateEdge(root, left);
  two.CreateEdge(root, right);
  TGraphNode* away = two.CreateNode();
  two.ArrangeFrom(root);
  EXPECT_EQ(left->Pos.X, -0.5);
  EXPECT_EQ(right->Pos.X, 0.5);
  EXPECT_EQ(left->Pos.Y, 1);
  EXPECT_EQ(away->Level(), -1);

  // Four children, the first linked to the last: an order puts them side by side.
  TGraph four;
  TGraphNode* top = four.CreateNode();
  std::vector<TGraphNode*> kids;
  for (int i = 0; i < 4; ++i) {
    kids.push_back(four.CreateNode());
    four.CreateEdge(top, kids.back());
  }
  four.CreateEdge(kids[0], kids[3]);
  four.ArrangeFrom(top);
  EXPECT_EQ(kids[0]->Pos.X, -1.5);
  EXPECT_EQ(kids[3]->Pos.X, -0.5);
  EXPECT_EQ(kids[1]->Pos.X, 0.5);
  EXPECT_EQ(kids[2]->Pos.X, 1.5);
  EXPECT_EQ(kids[0]->Pos.Y, 1);

  // Eight children keep their collected order; the linked far ends are raised by half a level.
  TGraph eight;
  TGraphNode* hub = eight.CreateNode();
  kids.clear();
  for (int i = 0; i < 8; ++i) {
    kids.push_back(eight.CreateNode());
    eight.CreateEdge(hub, kids.back());
  }
  eight.CreateEdge(kids[0], kids[7]);
  eight.ArrangeFrom(hub);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(kids[size_t(i)]->Pos.X, i - 3.5) << i;
  EXPECT_EQ(kids[0]->Pos.Y, 1.5);
  EXPECT_EQ(kids[7]->Pos.Y, 1.5);
  EXPECT_EQ(kids[3]->Pos.Y, 1);
}

// --- parameter tree --------------------------------------------------------------------------

TEST(ParamObjects, KinshipFollowsCreationOrder) {
  TParamObjects tree;
  std::vector<TParamObject*> o;
  for (int i = 0; i < 4; ++i) o.push_back(tree.AddObject(std::make_unique<TParamObject>(&tree)));
  EXPECT_EQ(tree.GetFirstChild(nullptr), o[0]);
  EXPECT_EQ(o[0]->NextSibling(), o[1]);

  tree.SetParent(o[0], o[3]);
  tree.SetParent(o[0], o[1]);
  EXPECT_EQ(o[0]->FirstChild(), o[1]);  // created first, made a child later
  EXPECT_EQ(o[1]->NextSibling(), o[3]);
  EXPECT_EQ(o[3]->NextSibling(), nullptr);
  EXPECT_EQ(o[3]->Parent(), o[0]);
  EXPECT_EQ(tree.GetNextSibling(o[0]), o[2]);

  // No cycles: an ancestor cannot become a child.
  o[3]->SetParent(o[1]);
  tree.SetParent(o[3], o[0]);
  tree.SetParent(o[0], o[0]);
  EXPECT_EQ(o[0]->Parent(), nullptr);
  EXPECT_EQ(o[3]->Parent(), o[1]);

  // Moving a child leaves the old parent's children.
  tree.SetParent(o[2], o[3]);
  EXPECT_EQ(o[1]->FirstChild(), nullptr);
  EXPECT_EQ(o[2]->FirstChild(), o[3]);
  tree.SetParent(nullptr, o[1]);
  EXPECT_EQ(tree.GetFirstChild(nullptr), o[0]);
  EXPECT_EQ(o[0]->NextSibling(), o[1]);
  TParamObject stranger;
  tree.SetParent(o[0], &stranger);
  EXPECT_EQ(tree.GetParent(&stranger), nullptr);
}

class TCountingObject : public TParamObject {
 public:
  using TParamObject::TParamObject;
  bool CanSetValue(const QString& tag, const QString& value) override { return value != "no"; }
  void LoadParam(TParam* param) override { Loaded << param->Tag(); }
  QStringList Loaded;
};

TEST(ParamObjects, ValuesDefinitionsAndClear) {
  TParamObjects tree;
  tree.Params().Add("A", "first");
  tree.Params().Add("A", "second");
  tree.Params().Add("B");
  EXPECT_EQ(tree.Params().Find("A")->Description(), QStringLiteral("first"));
  EXPECT_EQ(tree.Params().Find("B")->Description(), QStringLiteral("B"));
  EXPECT_EQ(tree.Params().Count(), 2);

  auto* obj = static_cast<TCountingObject*>(tree.AddObject(std::make_unique<TCountingObject>(&tree)));
  EXPECT_EQ(obj->GetValue("never"), QString());
  obj->SetValue("A", "1");
  obj->SetValue("A", "no");
  EXPECT_EQ(obj->GetValue("A"), QStringLiteral("1"));
  obj->SetReadOnly("A", true);
  obj->SetValue("A", "2");
  EXPECT_EQ(obj->GetValue("A"), QStringLiteral("1"));
  obj->GetParamList("B") << "x";
  EXPECT_EQ(obj->GetParamList("B"), QStringList{"x"});
  tree.LoadParams();
  EXPECT_EQ(obj->Loaded, (QStringList{"A", "B"}));

  tree.Clear();
  EXPECT_TRUE(tree.Objects().empty());
  EXPECT_EQ(tree.GetFirstChild(nullptr), nullptr);
  auto* again = static_cast<TCountingObject*>(tree.AddObject(std::make_unique<TCountingObject>(&tree)));
  again->LoadParams();
  EXPECT_EQ(again->Loaded, (QStringList{"A", "B"}));
  EXPECT_EQ(tree.GetFirstChild(nullptr), again);
}

}  // namespace
