// The relations graph and its tree: walks in creation order, cycles, Skip and Stop, the
// one-way and denied directions, and the tree's queries and deletions.
#include "utilities/cloud/storage/relations_graph.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace qn::cloud;

namespace {

struct TValue {
  explicit TValue(int* ALive) : Live(ALive) { ++*Live; }
  ~TValue() { --*Live; }
  int* Live;
};

using TGraph = TRGraph<QString, TValue, TRRelation<QString>>;
using TTree = TRTree<QString, TValue>;

// A tree that owns its values, as the cloud tree does.
class TOwningTree : public TTree {
 public:
  TOwningTree() { DataDict().SetOwnsValueObjects(true); }
};

QStringList Walk(TGraph& graph, const QString& start, bool backward,
                 const std::function<void(const QString&, bool&, bool&)>& decide = {}) {
  QStringList steps;
  graph.Browse(
      start,
      TGraph::TRBrowseProcEx([&](const QString& a, const QString& b, TRRelation<QString>*, int level, bool& skip,
                                 bool& stop) {
        steps << QStringLiteral("%1>%2@%3").arg(a, b).arg(level);
        if (decide) decide(b, skip, stop);
      }),
      backward);
  return steps;
}

}  // namespace

TEST(RelationsGraph, RelateKeepsOneRelationPerPair) {
  TGraph graph;
  TRRelation<QString>* first = graph.Relate("B", "A");
  EXPECT_EQ(graph.Relate("A", "B"), first);
  EXPECT_EQ(first->D0(), "B");
  EXPECT_EQ(first->D1(), "A");
  EXPECT_EQ(graph.Relations().size(), 1);
  // A relation of an item with itself: the other end is the item, listed twice under it.
  TRRelation<QString>* self = graph.Relate("C", "C");
  EXPECT_EQ(self->GetOther("C"), "C");
  EXPECT_EQ(graph.GetRelations("C").size(), 2);
  EXPECT_THROW(first->GetOther("Z"), qn::EQnError);
  graph.Divide("A", "B");
  EXPECT_TRUE(graph.GetRelations("A").isEmpty());
  EXPECT_TRUE(graph.IsAdded("A"));
  graph.Divide("A", "B");  // nothing to divide: no change
  EXPECT_EQ(graph.Relations().size(), 1);
}

TEST(RelationsGraph, WalksCyclesOncePerEdgeWithSkipAndStop) {
  TGraph graph;
  graph.Relate("A", "B");
  graph.Relate("B", "C");
  graph.Relate("C", "A");
  EXPECT_EQ(Walk(graph, "A", false), (QStringList{"A>B@0", "B>C@1", "C>A@2"}));

  // Skip keeps the walk out of B's branch but goes on with A's next relation.
  EXPECT_EQ(Walk(graph, "A", false, [](const QString& other, bool& skip, bool&) { skip = other == "B"; }),
            (QStringList{"A>B@0", "A>C@0", "C>B@1"}));
  // Stop: no further call at any level.
  EXPECT_EQ(Walk(graph, "A", false, [](const QString& other, bool&, bool& stop) { stop = other == "C"; }),
            (QStringList{"A>B@0", "B>C@1"}));
}

TEST(RelationsGraph, DirectionsDecideWhatIsWalked) {
  struct Case {
    TRBrowsingDirection direction;
    bool backward;
    QStringList fromA, fromB;
  };
  const Case cases[] = {
      {bdBoth, false, {"A>B@0"}, {"B>A@0"}},
      {bdDirect, false, {"A>B@0"}, {}},
      {bdDirect, true, {}, {"B>A@0"}},
      {bdInverse, false, {}, {"B>A@0"}},
      {bdInverse, true, {"A>B@0"}, {}},
      {bdDenied, false, {}, {}},
      {bdDenied, true, {}, {}},
  };
  for (const Case& c : cases) {
    TGraph graph;
    graph.Relate("A", "B")->SetDirection(c.direction);
    EXPECT_EQ(Walk(graph, "A", c.backward), c.fromA) << c.direction << " " << c.backward;
    EXPECT_EQ(Walk(graph, "B", c.backward), c.fromB) << c.direction << " " << c.backward;
  }
}

TEST(RelationsGraph, ReplaceAndIsolate) {
  int live = 0;
  TGraph graph;
  graph.Relate("P", "X");
  graph.Relate("X", "C");
  graph.Replace("X", "Y");
  EXPECT_FALSE(graph.IsAdded("X"));
  EXPECT_EQ(graph.GetRelated("Y"), (QStringList{"P", "C"}));
  graph.Replace("missing", "Z");  // an old item that does not exist: nothing
  EXPECT_FALSE(graph.IsAdded("Z"));
  // An item related to itself is listed twice under itself: isolating it frees that relation once.
  graph.Relate("S", "S");
  graph.Relate("S", "P");
  graph.Isolate("S", true);
  EXPECT_FALSE(graph.IsAdded("S"));
  EXPECT_TRUE(graph.GetRelations("S").isEmpty());
  EXPECT_EQ(graph.GetRelated("P"), (QStringList{"Y"}));
  graph.Isolate("Y", false);
  EXPECT_TRUE(graph.GetRelations("P").isEmpty());
  EXPECT_TRUE(graph.IsAdded("Y"));
  graph.Add("V", new TValue(&live), false);
  graph.Add("V", nullptr, false);  // kept
  EXPECT_NE(graph.Data().Get("V", nullptr), nullptr);
  delete graph.Data().Get("V", nullptr);
  EXPECT_EQ(live, 0);
}

TEST(RelationsTree, QueriesAndDeleteEdge) {
  int live = 0;
  TOwningTree tree;
  for (const char* id : {"A", "B", "C", "D"}) tree.Add(id, new TValue(&live), false);
  tree.Relate("A", "B");
  tree.Relate("B", "C");
  tree.Relate("A", "D");
  EXPECT_EQ(tree.Root("C"), "A");
  EXPECT_EQ(tree.Root("A"), "A");
  QString parent = "unchanged";
  EXPECT_TRUE(tree.Parent("C", parent));
  EXPECT_EQ(parent, "B");
  parent = "unchanged";
  EXPECT_FALSE(tree.Parent("A", parent));
  EXPECT_EQ(parent, "unchanged");
  EXPECT_EQ(tree.Children("A"), (QStringList{"B", "D"}));
  EXPECT_EQ(tree.Roots(), (QStringList{"A"}));
  TValue* node = nullptr;
  EXPECT_TRUE(tree.FindNode("C", node));
  EXPECT_FALSE(tree.FindNode("Z", node));

  tree.DeleteEdge("B", true);  // B and C go with their values
  EXPECT_FALSE(tree.IsAdded("B"));
  EXPECT_FALSE(tree.IsAdded("C"));
  EXPECT_EQ(live, 2);
  EXPECT_EQ(tree.Children("A"), (QStringList{"D"}));
  tree.DeleteEdge("A", false);  // A stays, alone
  EXPECT_TRUE(tree.IsAdded("A"));
  EXPECT_TRUE(tree.GetRelations("A").isEmpty());
  EXPECT_EQ(live, 1);
  tree.Clear();
  EXPECT_EQ(live, 0);
}
