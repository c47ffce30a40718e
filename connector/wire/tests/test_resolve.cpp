// Zones resolved into head and link graphs: wiring order of pins, heads joined across branch
// nodes, open ends, level constraints, on drawings fed as the host feeds a connector.
#include <gtest/gtest.h>

#include "common/settings/registry_routines.h"
#include "wire_zone_host.h"

using namespace qn;
using namespace qntest_wire;

namespace {

class WireResolve : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedNewGuidHex(34);
    TMessages::Instance().Clear();
  }
  void TearDown() override { SeedNewGuidHex(0); }
  static std::vector<TMsg> Messages() { return TMessages::Instance().Take(); }
  static int CountText(const std::vector<TMsg>& list, const QString& text) {
    return int(std::count_if(list.begin(), list.end(), [&](const TMsg& m) { return m.Text == text; }));
  }
};

TRec Terminal(const QString& key, double x, double y, const QString& colMor = QString()) {
  TRec r = Component(key, x, y, {{QStringLiteral("C1"), x, y, {}}});
  SetField(r.Data.COL_MOR, colMor);
  return r;
}

TWZone* ZoneOfLine(TZoneHost& host, const QString& line) {
  TWSubZoneGraph* sub = host.Sheet()->GetSubZoneOfLine(line);
  return sub ? host.Wm().GetZoneOfSubZone(sub->ID()) : nullptr;
}

QStringList LinkEdges(TZoneHost& host, const QString& line) {
  TWZone* zone = ZoneOfLine(host, line);
  if (!zone || !zone->Resolution) return {QStringLiteral("unresolved")};
  return zone->Resolution->LinkEdgeTexts();
}

TEST_F(WireResolve, PinsOfAHeadAreLinkedInWiringOrder) {
  struct TCase {
    const char* Name;
    std::vector<TRec> Records;
    QStringList Edges;
  } cases[] = {
      // Two pins of A and one of B on one head: A's pins in series, B from A's first.
      {"two components",
       {SheetRec(QStringLiteral("1")), Line(QStringLiteral("L1"), {{0, 0, 20, 0}}),
        Component(QStringLiteral("A"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}, {QStringLiteral("C2"), 20, 0, {}}}),
        Terminal(QStringLiteral("B"), 0, 0)},
       {"A.C1->A.C2", "A.C1->B.C1"}},
      // Terminals of class INT come first, EXT and J last, whatever their place.
      {"classes",
       {SheetRec(QStringLiteral("1")), Line(QStringLiteral("L1"), {{0, 0, 20, 0}}),
        Terminal(QStringLiteral("E"), 0, 0, QStringLiteral("EXT")), Terminal(QStringLiteral("N"), 0, 0),
        Terminal(QStringLiteral("I"), 20, 0, QStringLiteral("INT")),
        Terminal(QStringLiteral("J"), 20, 0, QStringLiteral("J"))},
       {"I.C1->N.C1", "N.C1->E.C1", "E.C1->J.C1"}},
      // A line that ends free leaves its wire open there.
      {"free end",
       {SheetRec(QStringLiteral("1")), Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), Terminal(QStringLiteral("A"), 0, 0)},
       {"A.C1->-"}},
      // B sits where two lines meet: heads A, B and C joined at the branch, in drawing order.
      {"daisy chain",
       {SheetRec(QStringLiteral("1")), Line(QStringLiteral("L1"), {{0, 0, 10, 0}}),
        Line(QStringLiteral("L2"), {{10, 0, 20, 0}}), Terminal(QStringLiteral("A"), 0, 0),
        Terminal(QStringLiteral("B"), 10, 0), Terminal(QStringLiteral("C"), 20, 0)},
       {"A.C1->B.C1 p", "B.C1->C.C1 p"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZoneHost host;
    host.Build(Ptrs(c.Records));
    EXPECT_EQ(LinkEdges(host, QStringLiteral("L1")), c.Edges);
  }
}

// Three heads meeting where every pair of lines conducts (an L corner with a slanted line
// going outward): the first head is joined to each of the others, and they are not joined to
// each other, so one link fewer than a ring.
TEST_F(WireResolve, HeadsMeetingAtOneBranchFormAStar) {
  const std::vector<TRec> records{SheetRec(QStringLiteral("1")),
                                  Line(QStringLiteral("L1"), {{0, 0, 10, 0}}),
                                  Line(QStringLiteral("L2"), {{0, 0, 0, 10}}),
                                  Line(QStringLiteral("L3"), {{0, 0, -10, -10}}),
                                  Terminal(QStringLiteral("A"), 10, 0),
                                  Terminal(QStringLiteral("B"), 0, 10),
                                  Terminal(QStringLiteral("C"), -10, -10)};
  TZoneHost host;
  host.Build(Ptrs(records));
  TWZone* zone = ZoneOfLine(host, QStringLiteral("L1"));
  ASSERT_NE(zone, nullptr);
  ASSERT_NE(zone->Resolution, nullptr);
  ASSERT_EQ(zone->Resolution->Heads.size(), 3u);
  const QStringList heads = zone->Resolution->HeadEdgeTexts();
  ASSERT_EQ(heads.size(), 2) << heads.join(u' ').toStdString();
  EXPECT_EQ(heads[0].section(QStringLiteral("->"), 0, 0), heads[1].section(QStringLiteral("->"), 0, 0));
  EXPECT_EQ(LinkEdges(host, QStringLiteral("L1")).size(), 2);
  // The two outer heads end at their pin and one edge.
  int twoEnds = 0;
  for (const auto& head : zone->Resolution->Heads) twoEnds += head->CalculateEndPoint() == 2;
  EXPECT_EQ(twoEnds, 2);
}

TRec Level(const QString& key, double x, double y, const QString& mark) {
  return Symbol(key, QStringLiteral("V"), x, y, mark);
}

// Faults of the drawing met while resolving: each reported once, and the resolution goes on.
TEST_F(WireResolve, DrawingFaultsAreReportedOnce) {
  const TRec sheet = SheetRec(QStringLiteral("1"));
  // A T of three lines meeting at (10,0), a terminal at the foot.
  const TRec left = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), right = Line(QStringLiteral("L2"), {{10, 0, 20, 0}});
  const TRec foot = Line(QStringLiteral("L3"), {{10, 0, 10, -10}});
  struct TCase {
    const char* Name;
    std::vector<TRec> Records;
    QString Text;
    int Count;
  } cases[] = {
      {"two levels from one start",
       {sheet, left, right, foot, Terminal(QStringLiteral("A"), 10, -10), Level(QStringLiteral("V1"), 5, 0, "W1>1"),
        Level(QStringLiteral("V2"), 15, 0, "W1>2")},
       QStringLiteral("Connessione a riferimenti multipli (1,2). Correggere la posizione dei vincoli."),
       1},
      {"one level twice",
       {sheet, left, right, foot, Terminal(QStringLiteral("A"), 10, -10), Level(QStringLiteral("V1"), 5, 0, "W1>1"),
        Level(QStringLiteral("V2"), 15, 0, "W1>1")},
       QStringLiteral("Vincolo W1>1 a livelli duplicato o posto in posizione PV2 ambigua."),
       1},
      // The terminal between the lines is a branch the level does not cross: its own head and
      // the free end past it reach no level.
      {"no level reached",
       {sheet, left, right, Terminal(QStringLiteral("B"), 10, 0), Level(QStringLiteral("V1"), 5, 0, "W1>1")},
       QStringLiteral("Connessione a livelli priva di vincolo con riferimento."),
       2},
      // The head of A reaches the branch at (10,0); past it the search meets the branch at
      // (20,0) over a segment with a level of its own, which no head takes.
      {"level between branches",
       {sheet, Line(QStringLiteral("L1"), {{0, 0, 30, 0}}), Line(QStringLiteral("L2"), {{10, 0, 15, 5}}),
        Line(QStringLiteral("L3"), {{20, 0, 25, 5}}), Terminal(QStringLiteral("A"), 0, 0),
        Level(QStringLiteral("V1"), 5, 0, "W1>1"), Level(QStringLiteral("V2"), 15, 0, "W1>2")},
       QStringLiteral("Vincolo W1>2 a livelli in posizione PV2 ambigua, il vincolo verrà ignorato."),
       1},
      {"wire bus without signals",
       {sheet, Line(QStringLiteral("L1"), {{0, 0, 10, 0}}, QStringLiteral("1"), 4)},
       QStringLiteral("Fascio di fili privo di segnali connessi."),
       1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMessages::Instance().Clear();
    TZoneHost host;
    host.Build(Ptrs(c.Records));
    const auto messages = Messages();
    EXPECT_EQ(CountText(messages, c.Text), c.Count) << LinkEdges(host, QStringLiteral("L1")).join(u' ').toStdString();
    TWZone* zone = ZoneOfLine(host, QStringLiteral("L1"));
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->ZoneResolved);
  }
}

}  // namespace

namespace {

// The debug switch only adds messages: the same drawing gives the same graphs and marks.
TEST_F(WireResolve, TheDebugSwitchChangesNoResult) {
  const QString key = QStringLiteral("Software\\Norvane\\R12.2\\All Products");
  struct TResult {
    QStringList Links, Heads, Marks;
  };
  auto run = [&](int debug) {
    RegWriteInt(key, QStringLiteral("QnDebug"), debug);
    TZoneHost host({QStringLiteral("1")});
    RegWriteInt(key, QStringLiteral("QnDebug"), 0);
    // Terminals in series where lines meet, and a second path between the first and last.
    std::vector<TRec> records{SheetRec(QStringLiteral("1")),
                              Line(QStringLiteral("L1"), {{0, 0, 10, 0}}),
                              Line(QStringLiteral("L2"), {{10, 0, 20, 0}}),
                              Line(QStringLiteral("L3"), {{20, 0, 30, 0}}),
                              Line(QStringLiteral("L4"), {{0, 0, 0, -10}, {0, -10, 30, -10}, {30, -10, 30, 0}})};
    for (const auto& [name, x] : {std::pair{"A", 0.0}, {"B", 10.0}, {"C", 20.0}, {"D", 30.0}})
      records.push_back(Terminal(QString::fromLatin1(name), x, 0));
    host.Build(Ptrs(records));
    TResult r;
    TWZone* zone = ZoneOfLine(host, QStringLiteral("L1"));
    if (zone && zone->Resolution) {
      r.Links = zone->Resolution->LinkEdgeTexts();
      r.Heads = zone->Resolution->HeadEdgeTexts();
    }
    for (const char* c : {"A", "B", "C", "D"}) r.Marks << host.MarkAt(QString::fromLatin1(c), QStringLiteral("C1"));
    return r;
  };
  const TResult off = run(0), on = run(2);
  EXPECT_FALSE(off.Links.isEmpty());
  EXPECT_FALSE(off.Heads.isEmpty()) << off.Links.join(u' ').toStdString();
  EXPECT_EQ(on.Links, off.Links);
  EXPECT_EQ(on.Heads, off.Heads);
  EXPECT_EQ(on.Marks, off.Marks);
  EXPECT_FALSE(off.Marks.contains(QString()));
}

}  // namespace
