// The link iteration and the pin and point questions of the wire iterator, asked as the host
// asks them (operation, input buffer, output buffer) on drawings fed as the host feeds them.
#include <gtest/gtest.h>

#include <QProcess>


#include "common/settings/registry_routines.h"
#include "connector/wire/wire_iterator.h"
#include "wire_io_call.h"
#include "wire_test_helpers.h"
#include "wire_zone_host.h"

using namespace qn;
using namespace qntest_wire;

namespace {

// One call: its result and its output items as texts (integers in decimal, doubles as
// QString::number gives them, strings as they are).
struct TIo {
  int32_t Result = 0;
  QStringList Items;
};

class TInput {
 public:
  TInput& S(const QString& text) {
    FBuffer.Write(text);
    return *this;
  }
  TInput& I(int64_t value) {
    FBuffer.Write(value);
    return *this;
  }
  TInput& D(double value) {
    FBuffer.Write(value);
    return *this;
  }
  TIo Call(TLinkbase& dbc, int32_t op) const {
    const TIoAnswer a = IoCall(dbc, op, &FBuffer);
    return {a.Result, a.Texts()};
  }

 private:
  TDataBuffer FBuffer;
};

TIo Op(TLinkbase& dbc, int32_t op) { return TInput().Call(dbc, op); }

TRec Pin1(const QString& key, double x, double y) { return Component(key, x, y, {{QStringLiteral("C1"), x, y, {}}}); }

class WireIteratorLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedNewGuidHex(35);
    TMessages::Instance().Clear();
  }
  void TearDown() override { SeedNewGuidHex(0); }
};

// Every link of the drawing: per item its type, both sides (first items), and the record.
QList<QStringList> Walk(TLinkbase& dbc) {
  QList<QStringList> out;
  const int count = Op(dbc, 3).Result;
  for (int i = 0; i < count; ++i) {
    QStringList item;
    item << QString::number(Op(dbc, 5).Result);
    const TIo a = Op(dbc, 6), b = Op(dbc, 7), link = Op(dbc, 8), cables = Op(dbc, 9);
    item << QStringLiteral("A%1:").arg(a.Result) + a.Items.join(u'|');
    item << QStringLiteral("B%1:").arg(b.Result) + b.Items.join(u'|');
    item << QStringLiteral("L%1:").arg(link.Result) + link.Items.join(u'|');
    item << QStringLiteral("C%1:").arg(cables.Result) + cables.Items.join(u'|');
    out << item;
    if (Op(dbc, 4).Result != (i + 1 < count ? i + 1 : -1)) out << QStringList{QStringLiteral("bad next")};
  }
  return out;
}

// Sections by colour index: 1 is 1.5, 2 is 2.5, 3 is a 1.5 bus bar.
void UseSections(TZoneHost& host) { UseSections(host, {{"1", "1", "1.5"}, {"2", "1", "2.5"}, {"3", "3", "1.5"}}); }

// One wire of two zones (two lines near each other): the first zone's link edge, then the
// second zone's pin that no edge joins; Index runs across the wire. The sides carry position,
// node key, the line's connection data, the decoded "D" twin and the non-empty attributes.
TEST_F(WireIteratorLinks, ItemsOfAWireZoneByZoneWithTheirSides) {
  TZoneHost host({QStringLiteral("1")});
  host.Params.Ricerca = 1;
  host.Params.DecodAttribCD = 1;
  UseSections(host);
  TRec a = Component(QStringLiteral("A"), 0, 0,
                     {{QStringLiteral("C1"), 0, 0, {QStringLiteral("FUNC=run"), QStringLiteral("NOTE=")}},
                      {QStringLiteral("D1"), 50, 50, {}}});
  SetField(a.Data.Pins->Next->Value, QStringLiteral("X9"));
  ReplaceAllocStr(a.Data.IND_RIF, QStringLiteral("1"));
  std::vector<TRec> records{SheetRec(QStringLiteral("1")),
                            Colored(Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), 2, "BK", "H07", 1),
                            Colored(Line(QStringLiteral("L2"), {{10.5, 0, 20, 0}}), 1, "RD", "N07"),
                            a,
                            Pin1(QStringLiteral("B"), 10, 0),
                            Pin1(QStringLiteral("C"), 20, 0),
                            Symbol(QStringLiteral("V1"), QStringLiteral("V"), 5, 0.5, QStringLiteral("W1"))};
  host.Build(Ptrs(records));
  ASSERT_EQ(host.Wm().WireCount(), 1);
  EXPECT_EQ(Op(host.Dbc, 32).Result, 1);
  const QList<QStringList> want{
      {"1", "A1:A|C1||0|0|10000|BK|H07|2.5|1|X9|0|1|FUNC|run", "B1:B|C1||10|0|10000|BK|H07|2.5|1||0|0",
       "L1:W1|||BK|H07|2.5|1|0|1|1|0|0", "C1:0"},
      {"1", "A1:C|C1||20|0|20000|RD|N07|1.5|0||0|0", "B0:", "L1:W1|||RD|N07|1.5|0|0|2|2|0|0", "C1:0"}};
  EXPECT_EQ(Walk(host.Dbc), want);
  // Past the end the list is gone: every Extract fails with an empty output.
  for (int op = 5; op <= 9; ++op) EXPECT_EQ(Op(host.Dbc, op).Result, 0);
  // Without StartOperations after an update, zone numbers are 0 and keys the head index.
  host.Wm().BuildAll();
  const QList<QStringList> stale = Walk(host.Dbc);
  ASSERT_EQ(stale.size(), 2);
  EXPECT_TRUE(stale[0][1].contains(QStringLiteral("|0|0|0|BK|"))) << stale[0][1].toStdString();
  EXPECT_TRUE(stale[0][3].endsWith(QStringLiteral("|0|0|1|0|0"))) << stale[0][3].toStdString();
}

// A cable whose edges carry one "VC" symbol twice: the link record lists both, the cable
// list the key once; a plain wire's link record lists no constraint at all.
TEST_F(WireIteratorLinks, CableConstraintsOfALink) {
  TZoneHost host({QStringLiteral("1")});
  std::vector<TRec> records{SheetRec(QStringLiteral("1")),
                            Line(QStringLiteral("L3"), {{0, 20, 10, 20}}, QStringLiteral("1"), 3),
                            Component(QStringLiteral("D"), 0, 20, {{QStringLiteral("J1"), 0, 20, {}}}),
                            Component(QStringLiteral("E"), 10, 20, {{QStringLiteral("J1"), 10, 20, {}}}),
                            Component(QStringLiteral("G"), 5, 20, {{QStringLiteral("J1"), 5, 20, {}}}),
                            Symbol(QStringLiteral("V1"), QStringLiteral("VC"), 5, 20.5, QStringLiteral("K1"))};
  host.Build(Ptrs(records));
  EXPECT_EQ(Op(host.Dbc, 32).Result, 1);
  const QList<QStringList> want{
      {"2", "A1:D|J1||0|20|10000||||0||0|0", "B0:", "L1:||||||0|0|1|1|0|1|V1", "C1:1|V1"},
      {"2", "A1:E|J1||10|20|10000||||0||0|0", "B0:", "L1:||||||0|0|1|2|0|1|V1", "C1:1|V1"}};
  EXPECT_EQ(Walk(host.Dbc), want);
  // The symbol met twice on the first link: listed twice in the record, once as a cable.
  TWZone* zone = host.Wm().GetZoneOfSubZone(host.Sheet()->GetSubZoneOfLine(QStringLiteral("L3"))->ID());
  ASSERT_TRUE(zone && zone->Resolution);
  auto& constraints = zone->Resolution->LinkEdges.at(0).Constraints;
  ASSERT_EQ(constraints.size(), 1u);
  constraints.push_back(constraints.front());
  const QList<QStringList> twice = Walk(host.Dbc);
  ASSERT_FALSE(twice.isEmpty());
  EXPECT_TRUE(twice[0][3].endsWith(QStringLiteral("|2|V1|V1"))) << twice[0][3].toStdString();
  EXPECT_EQ(twice[0][4], QStringLiteral("C1:1|V1"));
}

// With ScriviLivelloVincoli the level of the link follows the mark in brackets; an empty
// level adds nothing.
TEST_F(WireIteratorLinks, LevelsAfterTheMark) {
  struct TCase {
    const char* Name;
    int Scrivi;
    const char* Constraint;
    const char* Mark;
  } cases[] = {{"off", 0, "W1>2", "W1"}, {"on", 1, "W1>2", "W1(2)"}, {"on without level", 1, "W1", "W1"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZoneHost host({QStringLiteral("1")});
    host.Params.ScriviLivelloVincoli = c.Scrivi;
    host.Reinit();
    std::vector<TRec> records{SheetRec(QStringLiteral("1")), Line(QStringLiteral("L1"), {{0, 0, 10, 0}}),
                              Pin1(QStringLiteral("A"), 0, 0), Pin1(QStringLiteral("B"), 10, 0),
                              Symbol(QStringLiteral("V1"), QStringLiteral("V"), 5, 0.5, QString::fromLatin1(c.Constraint))};
    host.Build(Ptrs(records));
    const QList<QStringList> items = Walk(host.Dbc);
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items[0][3].startsWith(QStringLiteral("L1:") + QString::fromLatin1(c.Mark) + u'|')) << items[0][3].toStdString();
  }
}

// The link takes the thinner side's connection data, a plain line before a bus bar, pin A's
// when both are alike.
TEST_F(WireIteratorLinks, ConnectionDataOfALinkComesFromTheThinnerSide) {
  struct TCase {
    const char* Name;
    int ColorA, ColorB;
    const char* Taken;
  } cases[] = {{"thinner B", 2, 1, "NB"}, {"thinner A", 1, 2, "NA"}, {"bus bar A", 3, 2, "NB"},
               {"bus bar B", 2, 3, "NA"}, {"alike", 1, 1, "NA"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZoneHost host({QStringLiteral("1")});
    UseSections(host);
    // A corner: A at the end of the first line, B at the end of the second.
    std::vector<TRec> records{SheetRec(QStringLiteral("1")),
                              Colored(Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), c.ColorA, "", "NA"),
                              Colored(Line(QStringLiteral("L2"), {{10, 0, 10, -10}}), c.ColorB, "", "NB"),
                              Pin1(QStringLiteral("A"), 0, 0), Pin1(QStringLiteral("B"), 10, -10)};
    host.Build(Ptrs(records));
    const QList<QStringList> items = Walk(host.Dbc);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0][3].split(u'|').value(4), QString::fromLatin1(c.Taken)) << items[0][3].toStdString();
  }
}

}  // namespace

namespace {

// The location schema comes from the bundles' closed link edges; a bundle that ends open (a
// constraint on it leaves its connectors open) adds nothing and keeps the others' pairs.
TEST_F(WireIteratorLinks, LocationSchemaOfTheBundles) {
  TZoneHost host({QStringLiteral("1")});
  auto at = [](const char* key, double x, double y, const char* ubic) {
    TRec r = Component(QString::fromLatin1(key), x, y, {{QStringLiteral("J1"), x, y, {}}});
    SetField(r.Data.UBI_RIF, QString::fromLatin1(ubic));
    return r;
  };
  std::vector<TRec> records{SheetRec(QStringLiteral("1")),
                            Line(QStringLiteral("L1"), {{0, 0, 10, 0}}, QStringLiteral("1"), 2),
                            at("A", 0, 0, "+A"), at("B", 10, 0, "+B"),
                            Line(QStringLiteral("L2"), {{0, 20, 10, 20}}, QStringLiteral("1"), 2),
                            at("C", 0, 20, "+C"), at("D", 10, 20, "+D"),
                            Symbol(QStringLiteral("V1"), QStringLiteral("VW"), 5, 20.5, QStringLiteral("K1"))};
  host.Build(Ptrs(records));
  ASSERT_EQ(host.Wm().WireCount(), 2);
  // The open bundle is met first.
  TWSubZoneGraph* open = host.Sheet()->GetSubZoneOfLine(QStringLiteral("L2"));
  EXPECT_EQ(host.Wm().Wires().begin()->second->Zones.front(), host.Wm().GetZoneOfSubZone(open->ID()));
  EXPECT_EQ(Op(host.Dbc, 32).Result, 1);
  struct TCase {
    const char *A, *B;
    int Direction;
  } cases[] = {{"+A", "+B", 1}, {"+B", "+A", -1}, {"+C", "+D", 0}, {"+A", "+A", 0}, {"+A", "+X", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.A) + c.B);
    EXPECT_EQ(TInput().S(QString::fromLatin1(c.A)).S(QString::fromLatin1(c.B)).Call(host.Dbc, 10).Result, c.Direction);
  }
}

}  // namespace

namespace {

// Terminals A, B, C in a row, B where the two lines meet: three heads, B's joined to both.
std::vector<TRec> DaisyChain() {
  std::vector<TRec> records{SheetRec(QStringLiteral("1")), Line(QStringLiteral("L1"), {{0, 0, 10, 0}}),
                            Line(QStringLiteral("L2"), {{10, 0, 20, 0}})};
  for (const auto& [name, x] : {std::pair{"A", 0.0}, {"B", 10.0}, {"C", 20.0}}) {
    TRec t = Pin1(QString::fromLatin1(name), x, 0);
    SetField(t.Data.Pins->Value, QStringLiteral("T") + QString::fromLatin1(name));
    SetField(t.Data.UBI_RIF, QStringLiteral("+U") + QString::fromLatin1(name));
    records.push_back(t);
  }
  return records;
}

TEST_F(WireIteratorLinks, PinsConnectedToAPin) {
  TZoneHost host({QStringLiteral("1")});
  const std::vector<TRec> records = DaisyChain();
  host.Build(Ptrs(records));
  // Zone numbers need StartOperations; all zones of the pin do not.
  EXPECT_EQ(TInput().S(QStringLiteral("A")).S(QStringLiteral("C1")).I(0).Call(host.Dbc, 12).Items, QStringList());
  EXPECT_EQ(TInput().S(QStringLiteral("B")).S(QStringLiteral("C1")).I(1).Call(host.Dbc, 12).Result, 0);
  ASSERT_EQ(Op(host.Dbc, 32).Result, 1);
  TWZone* zone = host.Wm().GetZoneOfSubZone(host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"))->ID());
  ASSERT_TRUE(zone && zone->Resolution);
  const auto key = [&](const char* pin) {
    return QString::number(10000 + zone->Resolution->FindPinNodes(QString::fromLatin1(pin), QStringLiteral("C1")).at(0)->Index);
  };
  struct TCase {
    const char* Name;
    const char* Pin;
    int Zone;
    QStringList Items;
  } cases[] = {
      // B's own node holds only B: an empty node after the pins in position order.
      {"middle, all zones", "B", -1, {"3", "A", "C1", "TA", "", key("A"), "C", "C1", "TC", "", key("C"), "", "", "", "", key("B")}},
      {"end, zone 1", "A", 1, {"2", "B", "C1", "TB", "", key("B"), "", "", "", "", key("A")}},
      {"no such zone", "A", 2, {}},
      {"no such pin", "X", -1, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TIo r = TInput().S(QString::fromLatin1(c.Pin)).S(QStringLiteral("C1")).I(c.Zone).Call(host.Dbc, 12);
    EXPECT_EQ(r.Items, c.Items);
    EXPECT_EQ(r.Result, c.Items.isEmpty() ? 0 : c.Items[0].toInt());
  }
}

TEST_F(WireIteratorLinks, MarkAndDataAtAHeadNode) {
  TZoneHost host({QStringLiteral("1")});
  UseSections(host);
  std::vector<TRec> records = DaisyChain();
  SetColor(records[1], 2, "BK", "H07");
  host.Build(Ptrs(records));
  ASSERT_EQ(Op(host.Dbc, 32).Result, 1);
  TWZone* zone = host.Wm().GetZoneOfSubZone(host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"))->ID());
  ASSERT_TRUE(zone && zone->Resolution);
  const int heads = int(zone->Resolution->Heads.size());
  const int keyA = 10000 + zone->Resolution->FindPinNodes(JoinKey(QStringLiteral("A"), QStringLiteral("C1"))).at(0)->Index;
  const QString mark = host.Wm().GetWireMarkOfPin(QStringLiteral("A"), QStringLiteral("C1"), QStringLiteral("+UA"), QString());
  ASSERT_FALSE(mark.isEmpty());
  struct TCase {
    const char* Name;
    int64_t Key;
    int Result;
  } cases[] = {{"A's node", keyA, 1}, {"key -1", -1, 0},         {"past the last node", 10000 + heads, 0},
               {"zone 0", keyA - 10000, 0}, {"no zone 5", 50000, 0}, {"forged", int64_t(1) << 40, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TIo r = TInput().S(QStringLiteral("A")).S(QStringLiteral("C1")).I(c.Key).Call(host.Dbc, 13);
    EXPECT_EQ(r.Result, c.Result);
    if (c.Result) EXPECT_EQ(r.Items, (QStringList{mark, "", "", "BK", "H07", "2.5"}));
    else EXPECT_TRUE(r.Items.isEmpty());
  }
}

// B sits where the two lines meet, on a node of its own joined to the junction by an edge
// without lines: its side record and head data still carry the lines' connection data.
TEST_F(WireIteratorLinks, APinWhereLinesMeetCarriesTheirConnectionData) {
  TZoneHost host({QStringLiteral("1")});
  UseSections(host);
  std::vector<TRec> records = DaisyChain();
  SetColor(records[1], 2, "BK", "H07");
  SetColor(records[2], 2, "BK", "H07");
  host.Build(Ptrs(records));
  ASSERT_EQ(Op(host.Dbc, 32).Result, 1);
  TWZone* zone = host.Wm().GetZoneOfSubZone(host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"))->ID());
  ASSERT_TRUE(zone && zone->Resolution);
  const int keyB = 10000 + zone->Resolution->FindPinNodes(JoinKey(QStringLiteral("B"), QStringLiteral("C1"))).at(0)->Index;
  const TIo head = TInput().S(QStringLiteral("B")).S(QStringLiteral("C1")).I(keyB).Call(host.Dbc, 13);
  ASSERT_EQ(head.Result, 1);
  EXPECT_EQ(head.Items.mid(3), (QStringList{"BK", "H07", "2.5"}));
  // Every side record of B in the link walk: colour, designation, section, kind.
  int sidesOfB = 0;
  for (const QStringList& item : Walk(host.Dbc))
    for (int side : {1, 2}) {
      const QStringList fields = item.value(side).section(u':', 1).split(u'|');
      if (fields.value(0) != u"B") continue;
      ++sidesOfB;
      EXPECT_EQ(fields.mid(6, 4), (QStringList{"BK", "H07", "2.5", "0"})) << item.join(u' ').toStdString();
    }
  EXPECT_GT(sidesOfB, 0);
}

// Where a cable is connected: the free end of the picked segment nearer the point (or the
// only free one), its place, the wire's constraint and function, and whether the segment is
// vertical, π/4 included.
TEST_F(WireIteratorLinks, CableConnectionPoint) {
  struct TCase {
    const char* Name;
    TSeg Seg;
    int LinkCode;
    bool PinAtEnd, PinAtStart;
    double X, Y;
    QStringList Items;
    bool Branch = false;  // a second cable meets the first in its middle
  } cases[] = {
      {"at π/4", {0, 0, 10, 10}, 3, false, false, 7, 7, {"10", "10", "W5", "=F1", "1"}},
      // The ends of the drawn segment count, not the junction that splits it.
      {"split at a junction", {0, 0, 20, 0}, 3, false, true, 7, 0, {"20", "0", "W5", "=F1", "0"}, true},
      {"flat, nearer the start", {0, 0, 10, 0}, 3, false, false, 2, 0, {"0", "0", "W5", "=F1", "0"}},
      {"the far end taken", {0, 0, 10, 10}, 3, true, false, 7, 7, {"0", "0", "W5", "=F1", "1"}},
      {"no free end", {0, 0, 10, 10}, 3, true, true, 7, 7, {}},
      {"nothing there", {0, 0, 10, 10}, 3, false, false, 50, 50, {}},
      {"a wire, not a cable", {0, 0, 10, 10}, 0, false, false, 7, 7, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZoneHost host({QStringLiteral("1")});
    TRec constraint = Symbol(QStringLiteral("V1"), QStringLiteral("VW"), (c.Seg.X1 + c.Seg.X2) / 2,
                             (c.Seg.Y1 + c.Seg.Y2) / 2, QStringLiteral("W5"));
    SetField(constraint.Data.FUN_RIF, QStringLiteral("=F1"));
    std::vector<TRec> records{SheetRec(QStringLiteral("1")), Line(QStringLiteral("L1"), {c.Seg}, QStringLiteral("1"), c.LinkCode),
                              constraint};
    if (c.Branch) records.push_back(Line(QStringLiteral("L2"), {{10, 0, 10, 10}}, QStringLiteral("1"), 3));
    if (c.PinAtEnd) records.push_back(Component(QStringLiteral("K1"), c.Seg.X2, c.Seg.Y2, {{QStringLiteral("J1"), c.Seg.X2, c.Seg.Y2, {}}}));
    if (c.PinAtStart) records.push_back(Component(QStringLiteral("K2"), c.Seg.X1, c.Seg.Y1, {{QStringLiteral("J1"), c.Seg.X1, c.Seg.Y1, {}}}));
    host.Build(Ptrs(records));
    const TIo r = TInput().D(c.X).D(c.Y).S(QStringLiteral("1")).S(QStringLiteral("A.dwg")).Call(host.Dbc, 43);
    EXPECT_EQ(r.Items, c.Items);
    EXPECT_EQ(r.Result, c.Items.isEmpty() ? 0 : 1);
  }
}

}  // namespace

namespace {

TRec Texted(const char* key, double x, double y) {
  TRec r = Pin1(QString::fromLatin1(key), x, y);
  SetField(r.Data.Pins->Value, QStringLiteral("T") + QString::fromLatin1(key));
  return r;
}

TIo AtPoint(TLinkbase& dbc, int32_t op, double x, double y) {
  return TInput().D(x).D(y).S(QStringLiteral("1")).S(QStringLiteral("A.dwg")).Call(dbc, op);
}

// What meets at a picked wire point: the end flag (more than two ends), the "VC" symbols at
// the point's node, those along the picked stretch, the pin texts in natural order; and the
// two pins the point joins.
TEST_F(WireIteratorLinks, CableConstraintsAndPinsAtAPoint) {
  const TRec sheet = SheetRec(QStringLiteral("1"));
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), l2 = Line(QStringLiteral("L2"), {{10, 0, 20, 0}});
  const TRec l3 = Line(QStringLiteral("L3"), {{10, 0, 10, -10}}), l4 = Line(QStringLiteral("L4"), {{0, 0, 10, 0}});
  const TRec a = Texted("A", 0, 0), b = Texted("B", 10, 0), c = Texted("C", 20, 0), d = Texted("D10", 10, -10);
  const TRec d2 = Texted("D2", 20, 0);
  const TRec v1 = Symbol(QStringLiteral("V1"), QStringLiteral("VC"), 3, 0.5, QStringLiteral("K1"));
  const TRec v3 = Symbol(QStringLiteral("V3"), QStringLiteral("VC"), 10.5, -5, QStringLiteral("K3"));
  const TRec plain = Symbol(QStringLiteral("V4"), QStringLiteral("V"), 6, 0.5, QStringLiteral("W4"));
  // A terminal where two lines meet parts them into heads.
  TRec t = Texted("T", 10, 0);
  SetField(t.Data.TIP_BLO, QStringLiteral("M"));
  struct TCase {
    const char* Name;
    std::vector<const TRec*> Records;
    double X, Y;
    QStringList Constraints, Pins;
  } cases[] = {
      {"between two pins", {&sheet, &l1, &a, &b, &v1, &plain}, 5, 0,
       {"0", "1", "HV1", "1", "HV1", "2", "TA", "TB"}, {"A", "C1", "B", "C1"}},
      // The symbol on the foot counts at the node, not along the picked stretch.
      {"three ends", {&sheet, &l1, &l2, &l3, &a, &c, &d, &v1, &v3}, 5, 0,
       {"1", "2", "HV1", "HV3", "1", "HV1", "3", "TA", "TC", "TD10"}, {}},
      {"one pin and a free end", {&sheet, &l1, &a}, 5, 0, {"0", "0", "0", "1", "TA"}, {"A", "C1", "", ""}},
      {"across a terminal", {&sheet, &l4, &l2, &a, &t, &d2}, 5, 0, {"0", "0", "0", "1", "TA"}, {"A", "C1", "T", "C1"}},
      {"nothing there", {&sheet, &l1, &a, &b}, 50, 50, {}, {}},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TZoneHost host({QStringLiteral("1")});
    host.Build(tc.Records);
    const TIo constraints = AtPoint(host.Dbc, 29, tc.X, tc.Y), pins = AtPoint(host.Dbc, 30, tc.X, tc.Y);
    EXPECT_EQ(constraints.Items, tc.Constraints);
    EXPECT_EQ(constraints.Result, tc.Constraints.isEmpty() ? 0 : 1);
    EXPECT_EQ(pins.Items, tc.Pins);
    EXPECT_EQ(pins.Result, tc.Pins.isEmpty() ? 0 : 1);
  }
}

// From component K through terminal T1 (called at its first pin: the wire of its second is
// followed) and terminal T2 of another component, to the pins past them.
TEST_F(WireIteratorLinks, PinsReachedThroughJunctionTerminals) {
  auto terminal = [](const char* key, double x, const char* sig) {
    TRec r = Component(QString::fromLatin1(key), x, 0, {{QStringLiteral("C1"), x, 0, {}}, {QStringLiteral("C2"), x + 2, 0, {}}});
    SetField(r.Data.TIP_BLO, QStringLiteral("M"));
    SetField(r.Data.COL_MOR, QStringLiteral("EXT"));
    SetField(r.Data.SIG_RIF, QString::fromLatin1(sig));
    return r;
  };
  const TRec sheet = SheetRec(QStringLiteral("1")), k = Texted("K", 0, 0), p = Texted("P", 34, 0), q = Texted("Q", 34, 0);
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), l2 = Line(QStringLiteral("L2"), {{12, 0, 22, 0}});
  const TRec l3 = Line(QStringLiteral("L3"), {{24, 0, 34, 0}});
  // Back from T2 to K's wire: a loop through both terminals.
  const TRec back = Line(QStringLiteral("L3"), {{24, 0, 24, 5}, {24, 5, 0, 5}, {0, 5, 0, 0}});
  const TRec t1 = terminal("T1", 10, "X1"), t2 = terminal("T2", 22, "X2"), t2same = terminal("T2", 22, "X1");
  struct TCase {
    const char* Name;
    std::vector<const TRec*> Records;
    const char *Terminal, *Tag;
    QStringList Items;
  } cases[] = {
      {"a chain of two", {&sheet, &k, &p, &q, &l1, &l2, &l3, &t1, &t2}, "T1", "C1", {"2", "P", "C1", "TP", "Q", "C1", "TQ"}},
      {"a terminal of the same component closes", {&sheet, &k, &p, &l1, &l2, &l3, &t1, &t2same}, "T1", "C1", {}},
      {"a loop ends", {&sheet, &k, &p, &l1, &l2, &back, &t1, &t2}, "T1", "C1", {}},
      {"one pin, another tag", {&sheet, &k, &p, &l1, &l3}, "P", "C9", {}},
      {"one pin, its tag", {&sheet, &k, &p, &q, &l3}, "P", "C1", {"1", "Q", "C1", "TQ"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZoneHost host({QStringLiteral("1")});
    host.Build(c.Records);
    const TIo r = TInput().S(QStringLiteral("K")).S(QString::fromLatin1(c.Terminal)).S(QString::fromLatin1(c.Tag)).Call(host.Dbc, 31);
    EXPECT_EQ(r.Items, c.Items);
    EXPECT_EQ(r.Result, c.Items.isEmpty() ? 0 : 1);
  }
}

}  // namespace

namespace {

// The C host asks every question of this file through dlopen; Python decodes its log.
TEST(WireIteratorLinksHost, AHostInCAsksAndPythonDecodes) {
  EXPECT_EQ(RunHostAndDecoder(QStringLiteral("connector_wire_c_iterator_links"), QStringLiteral("wire_iterator_links_decode.py")).toStdString(), "");
}

}  // namespace
