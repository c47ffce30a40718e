// The wire manager fed as the host feeds a connector: sheet graphs of changed sheets, pins,
// constraints, junctions, the incremental update and the manager's settings.
#include <gtest/gtest.h>

#include "common/text/text_routines.h"
#include "connector/sheets.h"
#include "wire_host_helpers.h"

using namespace qn;
using namespace qntest_wire;

namespace {

// Feeds entity records to the wire manager and checks the graphs, pins, constraints and messages
// it derives from them. Feed stores a record and queues its entity as changed; EndBatch analyses
// the queue, after which the tests read the result through host.Sheet() and host.Wm(). Settings go
// into host.Params and need an Init before the records are fed. Much of the behaviour depends on
// distances, so many tests are tables with values on both sides of a limit, each case with a host
// of its own. The ID seed and the message list are shared by the whole process, so the fixture
// resets them around each test.
class WireManager : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes the generated IDs repeatable; the test of the pin key order replays this
    // same sequence with the same number.
    SeedNewGuidHex(33);
    TMessages::Instance().Clear();
  }
  // Sets another seed so that the sequence of 33 does not run on into tests outside this fixture.
  void TearDown() override { SeedNewGuidHex(0); }

  // Table tests call this once per case and rely on Take emptying the list; otherwise a notice
  // from one case would be counted again in the next.
  static std::vector<TMsg> Messages() { return TMessages::Instance().Take(); }
  static int CountStarting(const std::vector<TMsg>& list, const QString& start) {
    return int(std::count_if(list.begin(), list.end(), [&](const TMsg& m) { return m.Text.startsWith(start); }));
  }
};

int EdgesOf(TWSheet* sheet) {
  int n = 0;
  // The sheet is tested in the loop condition because a batch that leaves nothing to keep gives no
  // sheet graph; such a sheet counts as 0 edges.
  for (int i = 0; sheet && i < sheet->Count(); ++i) n += sheet->GetItems(i)->EdgeCount();
  return n;
}

// --- sheet graphs ----------------------------------------------------------------------------

TEST_F(WireManager, TwoLinesOverTheSameEndsGiveOneEdgeWithBothAndOneOverlapNotice) {
  TWireHost host;
  const TRec sheet = SheetRec(QStringLiteral("1"));
  // L2 runs from (10, 0) back to (0, 0). The direction must not matter for finding the shared
  // edge, while the notice gives the ends in L2's own order, which shows that the second line is
  // the one reported.
  const TRec a = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), b = Line(QStringLiteral("L2"), {{10, 0, 0, 0}});
  host.Feed({&sheet, &a, &b});
  host.EndBatch();
  TWSheet* s = host.Sheet();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Count(), 1);
  ASSERT_EQ(s->GetItems(0)->EdgeCount(), 1);
  EXPECT_EQ(s->GetItems(0)->Edge(0)->Entities.size(), 2u);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, QStringLiteral("Linea sovrapposta alle coordinate (10, 0),(0, 0) del foglio 1."));
  EXPECT_EQ(messages[0].Tipo, 16);
  EXPECT_EQ(messages[0].Dwg, QStringLiteral("A.dwg"));
  EXPECT_EQ(messages[0].IdeRif, QStringLiteral("HL2"));
}

TEST_F(WireManager, RecordsSentOutOfKeyOrderOrAgainAreAnalysedOnceInKeyOrder) {
  TWireHost host;
  const TRec sheet = SheetRec(QStringLiteral("1"));
  const TRec a = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), b = Line(QStringLiteral("L2"), {{10, 0, 0, 0}});
  // Five records are sent but two entities are queued: L1 and L2 count once each however often
  // they come, and the sheet record does not count. L2 comes first here, yet it must still be the
  // line reported as overlapping.
  host.Feed({&b, &sheet, &a, &b, &a});
  EXPECT_EQ(host.Wm().ChangedCount(), 2);
  host.EndBatch();
  EXPECT_EQ(host.Wm().ChangedCount(), 0);
  ASSERT_NE(host.Sheet(), nullptr);
  ASSERT_EQ(host.Sheet()->Count(), 1);
  EXPECT_EQ(host.Sheet()->GetItems(0)->Edge(0)->Entities.size(), 2u);
  // The overlap is told of the later key, as when the records come in order.
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].IdeRif, QStringLiteral("HL2"));
}

struct TBuildCase {
  const char* Name;
  std::vector<TRec> Records;
  // Expected totals over the whole sheet: connected groups of lines, and the edges left after
  // splitting.
  int SubZones, Edges;
};

TEST_F(WireManager, LineEndsSplitStraightLinesOnlyAndShortSegmentsAddNothing) {
  std::vector<TBuildCase> cases;
  // The end of T2 cuts T1 at (10, 0) into two edges, and T2 itself is the third, all in one
  // sub-zone.
  cases.push_back({"end on a straight line", {Line("T1", {{0, 0, 20, 0}}), Line("T2", {{10, 0, 10, 10}})}, 1, 3});
  cases.push_back({"end within 0.1 of it", {Line("T1", {{0, 0, 20, 0}}), Line("T2", {{10, 0.1, 10, 10}})}, 1, 3});
  // At 0.15 the end no longer reaches T1, so each line stays whole in a sub-zone of its own: 2 and
  // 2.
  cases.push_back({"end beyond 0.1", {Line("T1", {{0, 0, 20, 0}}), Line("T2", {{10, 0.15, 10, 10}})}, 2, 2});
  // The fifth value makes T1 an arc. Its chord passes through (10, 0) but the drawn curve does
  // not, so a line end there must not split it.
  cases.push_back({"end on an arc's chord", {Line("T1", {{0, 0, 20, 0, 10}}), Line("T2", {{10, 0, 10, 10}})}, 2, 2});
  // The segment is 0.09 long and gives no edge, so nothing is built and host.Sheet() is null; the
  // checks below count that as 0.
  cases.push_back({"a segment under 0.1", {Line("T1", {{0, 0, 0.09, 0}})}, 0, 0});
  // The geometry is that of the first case; only the link code 3 of T2 differs. A cable ending on
  // a wire neither splits it nor joins its sub-zone.
  cases.push_back({"a cable end on a wire", {Line("T1", {{0, 0, 20, 0}}), Line("T2", {{10, 0, 10, 10}}, "1", 3)}, 2, 2});
  for (const TBuildCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWireHost host;
    host.Feed(SheetRec(QStringLiteral("1")));
    for (const TRec& r : c.Records) host.Feed(r);
    host.EndBatch();
    TWSheet* s = host.Sheet();
    EXPECT_EQ(s ? s->Count() : 0, c.SubZones);
    EXPECT_EQ(EdgesOf(s), c.Edges);
  }
}

TEST_F(WireManager, ALastIncompleteSegmentGroupIsNotRead) {
  TWireHost host;
  TRec line = Line(QStringLiteral("L1"), {{0, 0, 10, 0}, {10, 0, 10, 10}});
  // Ten values are one full group of six and four of the next, so the segment from (0, 0) to (10,
  // 0) gives the one edge.
  line.Data.ValueCount = 10;  // the second group lacks two values
  host.Feed({&line});
  // The sheet comes after its line here. That works because records are analysed at EndBatch and
  // not as they arrive.
  host.Feed(SheetRec(QStringLiteral("1")));
  host.EndBatch();
  ASSERT_NE(host.Sheet(), nullptr);
  EXPECT_EQ(EdgesOf(host.Sheet()), 1);
}

// The line ends at X 10, and the cases fit a reach of DistanzaPin plus 0.1: with 1, a return at
// 11.05 is 1.05 away and attaches; with 0, one at 10.15 does not. A negative setting of -0.2 still
// attaches a return lying exactly on the end, but not one 0.05 off.
TEST_F(WireManager, ReturnRadiusFollowsDistanzaPin) {
  struct TCase {
    double DistanzaPin, ReturnX;
    bool Attached;
  } cases[] = {{0, 10.1, true}, {0, 10.15, false}, {1, 11.05, true}, {-0.2, 10, true}, {-0.2, 10.05, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.DistanzaPin);
    SCOPED_TRACE(c.ReturnX);
    TWireHost host;
    host.Params.DistanzaPin = c.DistanzaPin;
    // Init hands the changed Params to the manager, so it has to come after the assignment and
    // before any record is fed.
    host.Init();
    const TRec sheet = SheetRec(QStringLiteral("1")), line = Line(QStringLiteral("L1"), {{0, 0, 10, 0}});
    const TRec ret = Symbol(QStringLiteral("R1"), QStringLiteral("R"), c.ReturnX, 0, QStringLiteral("X1"));
    host.Feed({&sheet, &line, &ret});
    host.EndBatch();
    TWSheet* s = host.Sheet();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSubZoneOfReturn(QStringLiteral("R1")) == s->GetSubZoneOfLine(QStringLiteral("L1")), c.Attached);
    // The notice must come exactly once for a return left alone and not at all for an attached
    // one, so the count is compared and not just its presence.
    EXPECT_EQ(CountStarting(Messages(), QStringLiteral("Rinvio filo X1 non connesso a linee in posizione PR1.")),
              c.Attached ? 0 : 1);
  }
}

TEST_F(WireManager, AReturnOnAJunctionIsFoundOnTheNodeItMovesTo) {
  // Three lines meet where R1 lies: the junction pass moves R1 to a node of its own, and the
  // sheet finds each return on the node that carries it.
  TWireHost host;
  const TRec sheet = SheetRec(QStringLiteral("1"));
  const TRec a = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), b = Line(QStringLiteral("L2"), {{10, 0, 20, 0}}),
             c = Line(QStringLiteral("L3"), {{10, 0, 10, 10}});
  const TRec r1 = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"));
  // R0 lies on the free end of L2, where no junction is made. It is the plain case beside R1, and
  // both must be found in the same way.
  const TRec r0 = Symbol(QStringLiteral("R0"), QStringLiteral("R"), 20, 0, QStringLiteral("X0"));
  host.Feed({&sheet, &a, &b, &c, &r1, &r0});
  host.EndBatch();
  TWSheet* s = host.Sheet();
  ASSERT_NE(s, nullptr);
  for (const QString& id : {QStringLiteral("R0"), QStringLiteral("R1")}) {
    SCOPED_TRACE(id.toStdString());
    const TWSubZoneNode* node = s->FindReturnNode(id);
    ASSERT_NE(node, nullptr);
    // Asserted before the first element is read, and it also shows that the node carries no other
    // return.
    ASSERT_EQ(node->ReturnList.size(), 1);
    EXPECT_EQ(FieldText(node->ReturnList[0]->FData.CID_RIF), id);
    EXPECT_EQ(s->GetSubZoneOfReturn(id), s->GetSubZoneOfLine(QStringLiteral("L1")));
  }
  // The node made for R1 hangs on the junction by a single edge. An unknown ID gives null, as the
  // next line checks.
  EXPECT_EQ(s->FindReturnNode(QStringLiteral("R1"))->EdgeCount(), 1);
  EXPECT_EQ(s->FindReturnNode(QStringLiteral("R2")), nullptr);
}

TEST_F(WireManager, AReturnWithinReachOfTwoSubZonesJoinsOneOfThem) {
  TWireHost host;
  host.Params.DistanzaPin = 1;
  host.Init();
  const TRec sheet = SheetRec(QStringLiteral("1"));
  const TRec a = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), b = Line(QStringLiteral("L2"), {{10.5, 0, 20, 0}});
  // The return is 0.25 from the end of L1 and 0.25 from the start of L2, well within a reach of 1
  // for both. It may join either one, so the test does not say which, but it must neither join
  // both nor merge the two sub-zones.
  const TRec ret = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10.25, 0, QStringLiteral("X1"));
  host.Feed({&sheet, &a, &b, &ret});
  host.EndBatch();
  TWSheet* s = host.Sheet();
  ASSERT_EQ(s->Count(), 2);
  TWSubZoneGraph* joined = s->GetSubZoneOfReturn(QStringLiteral("R1"));
  ASSERT_NE(joined, nullptr);
  int carrying = 0;
  // Each sub-zone adds 1 if it carries R1, so a total of 1 means that exactly one does.
  for (int i = 0; i < s->Count(); ++i) carrying += int(s->GetItems(i)->ReturnToNodeList.count(QStringLiteral("R1")));
  EXPECT_EQ(carrying, 1);
  EXPECT_EQ(s->ReturnsCount(), 1);
}

// The limit itself is included: 1.0 binds and 1.0001 does not. A line with link code 3 takes the
// symbol like a wire, while one with code 4 refuses it even at distance 0.
TEST_F(WireManager, AConstraintBindsUpToExactlyOneUnitFromTheLine) {
  struct TCase {
    double Y;
    int LinkCode;  // of the line: a bus line takes no constraint symbol
    bool Bound;
  } cases[] = {{1.0, 0, true}, {1.0001, 0, false}, {0.5, 0, true}, {0.5, 3, true}, {0, 4, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Y << " link " << c.LinkCode);
    TWireHost host;
    const TRec sheet = SheetRec(QStringLiteral("1")),
               line = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}, QStringLiteral("1"), c.LinkCode);
    const TRec v = Symbol(QStringLiteral("V1"), QStringLiteral("V"), 5, c.Y, QStringLiteral("W7"));
    host.Feed({&sheet, &line, &v});
    host.EndBatch();
    TWSheet* s = host.Sheet();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSubZoneOfLine(QStringLiteral("L1"))->Constraints.Count(), c.Bound ? 1 : 0);
    // A constraint is never lost: if no line takes it, the sheet keeps it among the unassigned
    // ones and a notice names it.
    EXPECT_EQ(s->NotAssignedConstraints().Count(), c.Bound ? 0 : 1);
    const auto messages = Messages();
    // The messages are matched by their beginning, so text that follows the position does not
    // matter.
    EXPECT_EQ(CountStarting(messages, QStringLiteral("Vincolo W7 isolato non associato a linee in posizione PV1")),
              c.Bound ? 0 : 1);
  }
}

TEST_F(WireManager, PinsWithoutTagOnNoLineGetNoSubZoneTaggedOnesDo) {
  TWireHost host;
  TRec node = Symbol(QStringLiteral("N1"), QStringLiteral("A"), 50, 50);
  node.Data.LNK_UTE = 10;  // a link node: one pin without tag
  const TRec comp = Component(QStringLiteral("C1"), 80, 80, {{QStringLiteral("C1"), 80, 80, {}}});
  const TRec sheet = SheetRec(QStringLiteral("1"));
  host.Feed({&sheet, &node});
  host.EndBatch();
  // The pin exists and is found by an empty tag; its key is the component ID followed by the
  // separator. So the null sheet below comes from the sub-zone rule and not from a pin that was
  // never registered.
  EXPECT_EQ(host.Wm().FindPin(QStringLiteral("N1"), QString())->Key, QStringLiteral("N1") + QChar(0x00A6));
  EXPECT_EQ(host.Sheet(), nullptr);  // nothing to keep
  // This second batch sends only the component, as the sheet is already known. The count of 1 is
  // the sub-zone of its tagged pin; N1 still gets none.
  host.Feed(comp);
  host.EndBatch();
  ASSERT_NE(host.Sheet(), nullptr);
  EXPECT_EQ(host.Sheet()->Count(), 1);
}

// The sub-zones are expected to be made in sorted key order, which makes their generated IDs
// repeatable whatever order the host sends the pins in.
TEST_F(WireManager, PinsOnNoLineEachGetASubZoneMadeInPinKeyOrder) {
  TWireHost host;
  const TRec sheet = SheetRec(QStringLiteral("1"));
  const TRec line = Line(QStringLiteral("W1"), {{0, 0, 10, 0}});
  const TRec onLine = Component(QStringLiteral("Q"), 10, 0, {{QStringLiteral("C1"), 10, 0, {}}});
  host.Feed({&sheet, &line, &onLine});
  // More pins than the build's pin table first has room for, sent out of key order.
  std::vector<TRec> loose;
  for (int i = 0; i < 20; ++i) {
    // The pins lie 10 apart, from X 100 to 290, and far from the line, so none touches another.
    // With the line's own sub-zone, which holds the pin of Q, that makes 20 + 1 = 21.
    const double x = 100.0 + 10 * i;
    loose.push_back(Component(QStringLiteral("P%1").arg(i), x, 50, {{QStringLiteral("C1"), x, 50, {}}}));
  }
  for (const TRec& r : loose) host.Feed(r);
  host.EndBatch();
  TWSheet* built = host.Sheet();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->Count(), 21);
  QStringList ids;
  EXPECT_EQ(built->GetSubZonesOfPin(QStringLiteral("Q"), QStringLiteral("C1"), ids), 1);
  EXPECT_EQ(built->Find(ids.front())->LinkType, ltWire);
  // The seeded source gives the sub-zone IDs in the order the sub-zones are made.
  SeedNewGuidHex(33);
  std::vector<QString> made;
  for (int i = 0; i < 64; ++i) made.push_back(NewFastGuidHex());
  QStringList keys;
  for (const TRec& r : loose) keys << JoinKey(FieldText(r.Data.CID_RIF), QStringLiteral("C1"));
  // Sorted as text, P10 comes before P2 although it was fed later, so this order really differs
  // from the order of feeding.
  keys.sort();
  // Starting at -1 lets the first sub-zone have the very first ID of the sequence. After that the
  // places must rise but may leave gaps, since other objects may draw IDs in between.
  std::ptrdiff_t last = -1;
  for (const QString& key : keys) {
    // The call has to refill ids from scratch, because the first element is read for a different
    // pin on every turn.
    ASSERT_EQ(built->GetSubZonesOfPin(key, ids), 1) << key.toStdString();
    EXPECT_EQ(built->Find(ids.front())->LinkType, ltNone);
    const auto at = std::find(made.begin(), made.end(), ids.front());
    ASSERT_NE(at, made.end());
    EXPECT_GT(at - made.begin(), last) << key.toStdString();
    last = at - made.begin();
  }
}

TEST_F(WireManager, LinesOfADisabledSectionDropOnlyWithNumeraSezMode0) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    TWireHost host;
    TAttr* sections = nullptr;
    TextListAdd(sections, QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("1.5"));  // not enabled
    TextListAdd(sections, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2.5"));  // enabled
    host.Params.SezList = sections;
    host.Params.NumeraSezMode = mode;
    host.Init();
    TextListFree(sections);  // the manager keeps its own copy
    TRec line = Line(QStringLiteral("L1"), {{0, 0, 10, 0}});
    // Colour 5 is the section that is not enabled. With mode 0 the line is dropped and, being the
    // only one, leaves no sheet graph; with mode 1 it is built all the same.
    line.Data.ColorIndex = 5;
    const TRec sheet = SheetRec(QStringLiteral("1"));
    host.Feed({&sheet, &line});
    host.EndBatch();
    EXPECT_EQ(host.Sheet() != nullptr, mode == 1);
    // Section 1 is still answered after the list was freed, in both modes.
    EXPECT_EQ(host.Wm().GetSection(1), QStringLiteral("2.5"));
  }
}

TEST_F(WireManager, AnEmptyLayerOrAnUnknownSheetBuildsNothing) {
  TWireHost host;
  const TRec line = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}, QStringLiteral("9"));
  host.Feed(line);
  host.EndBatch();
  EXPECT_EQ(host.Wm().ShCount(), 0);
  TRec sheet = SheetRec(QStringLiteral("9"));
  // Sheet 9 is now known but has no layer, which has to stop the build just as the unknown sheet
  // did.
  qn::SetField(sheet.Data.POS_RIF, QString());  // the sheet entity sets no layer
  host.Feed(sheet);
  // The line is sent again because the first batch already used up its queue entry; without this
  // the second batch would have no line to place.
  host.Feed(line);
  host.EndBatch();
  EXPECT_EQ(host.Wm().ShCount(), 0);
}

// --- junctions -----------------------------------------------------------------------------

TEST_F(WireManager, APinAtABendMovesToANodeOfItsOwn) {
  TWireHost host;
  const TRec sheet = SheetRec(QStringLiteral("1"));
  const TRec a = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), b = Line(QStringLiteral("L2"), {{10, 0, 10, 10}});
  const TRec comp = Component(QStringLiteral("K"), 10, 0, {{QStringLiteral("C1"), 10, 0, {}}});
  host.Feed({&sheet, &a, &b, &comp});
  host.EndBatch();
  TWSheet* s = host.Sheet();
  ASSERT_EQ(s->Count(), 1);
  TWSubZoneNode* bend = NodeAt(s, 10, 0);
  ASSERT_NE(bend, nullptr);
  // The three edges are the two lines and the new one that leads to the pin's node.
  EXPECT_EQ(bend->EdgeCount(), 3);
  EXPECT_TRUE(bend->IsAParallelNode);
  EXPECT_FALSE(bend->HasPins());
  // EdgeTo picks an edge by the point at its far end, so the check does not depend on the order in
  // which the edges were added.
  EXPECT_TRUE(bend->AreDisconnected(EdgeTo(bend, 0, 0), EdgeTo(bend, 10, 10)));
  std::vector<TWSubZoneNode*> pinNodes;
  ASSERT_TRUE(s->FindPinNodes(QStringLiteral("K"), QStringLiteral("C1"), pinNodes));
  ASSERT_EQ(pinNodes.size(), 1u);
  EXPECT_NE(pinNodes[0], bend);
  EXPECT_EQ(pinNodes[0]->EdgeCount(), 1);
  EXPECT_EQ(pinNodes[0]->PinList().size(), 1u);
}

// The main line runs from left to right through (10, 0). A branch to (15, 5) leaves at 45 degrees
// from the right arm and 135 from the left one, and conducts with the left arm alone; a branch to
// (5, 5) is its mirror image. At right angles every pair conducts and the node is not a parallel
// one.
TEST_F(WireManager, JunctionsConductByTheAnglesOfTheirLines) {
  struct TCase {
    const char* Name;
    TSeg Branch;
    bool Parallel;
    bool RightToBranch, LeftToBranch;  // conducting pairs
  } cases[] = {{"orthogonal T", {10, 0, 10, 10}, false, true, true},
               {"45 degrees up-right", {10, 0, 15, 5}, true, false, true},
               {"45 degrees up-left", {10, 0, 5, 5}, true, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWireHost host;
    const TRec sheet = SheetRec(QStringLiteral("1")), main = Line(QStringLiteral("L1"), {{0, 0, 20, 0}});
    const TRec branch = Line(QStringLiteral("L2"), {c.Branch});
    host.Feed({&sheet, &main, &branch});
    host.EndBatch();
    TWSubZoneNode* n = NodeAt(host.Sheet(), 10, 0);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->EdgeCount(), 3);
    const int left = EdgeTo(n, 0, 0), right = EdgeTo(n, 20, 0), br = EdgeTo(n, c.Branch.X2, c.Branch.Y2);
    EXPECT_EQ(n->IsAParallelNode, c.Parallel);
    // The two halves of the straight main line conduct in every case, whatever the branch does.
    EXPECT_FALSE(n->AreDisconnected(left, right));
    EXPECT_EQ(!n->AreDisconnected(right, br), c.RightToBranch);
    EXPECT_EQ(!n->AreDisconnected(left, br), c.LeftToBranch);
  }
}

// A line group knows whether a marker symbol ("VM") sits on one of its lines; another
// constraint symbol does not count.
TEST_F(WireManager, LineGroupTellsAMarkerConstraint) {
  struct TCase {
    const char* Type;
    bool Marker;
  } cases[] = {{"VM", true}, {"V", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    TWireHost host;
    const TRec sheet = SheetRec(QStringLiteral("1")), line = Line(QStringLiteral("L1"), {{0, 0, 20, 0}});
    const TRec symbol = Symbol(QStringLiteral("V1"), QString::fromLatin1(c.Type), 5, 0, QStringLiteral("W7"));
    host.Feed({&sheet, &line, &symbol});
    host.EndBatch();
    TWSheet* s = host.Sheet();
    ASSERT_EQ(s->LineGroupsCount(), 1);
    EXPECT_EQ(s->GetLineGroups(0)->HasMarkerConstraints, c.Marker);
    // Entities are compared as pointers: the line must refer to the very entity that the database
    // holds, not to a copy.
    EXPECT_EQ(s->GetLongestLines(0)->Entity, host.Dbc.Find(QStringLiteral("L1"), true));
  }
}

// Two sub-zones can be near without sharing a node, and they then count as one line group and one
// wire while staying separate sub-zones.
TEST_F(WireManager, SubZonesNearWithinRicercaAreProximateCrossingOnesAreNot) {
  struct TCase {
    const char* Name;
    // In the crossing case the lines meet at (0.5, 0), and the ends of L2 are about 1.12 from the
    // start of L1, inside a Ricerca of 2. Distance alone would make them near, so the crossing
    // itself must rule that out.
    TSeg Second;
    double Ricerca;
    bool Near;
  } cases[] = {{"ends 0.5 apart, Ricerca 1", {10.5, 0, 20, 0}, 1, true},
               {"ends 0.5 apart, Ricerca 0.2", {10.5, 0, 20, 0}, 0.2, false},
               {"crossing, ends within Ricerca", {0.5, -1, 0.5, 1}, 2, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWireHost host;
    host.Params.Ricerca = c.Ricerca;
    host.Init();
    const TRec sheet = SheetRec(QStringLiteral("1")), a = Line(QStringLiteral("L1"), {{0, 0, 10, 0}});
    const TRec b = Line(QStringLiteral("L2"), {c.Second});
    host.Feed({&sheet, &a, &b});
    host.EndBatch();
    TWSheet* s = host.Sheet();
    // Still two sub-zones in every case: nearness joins groups and wires but does not merge the
    // graphs.
    ASSERT_EQ(s->Count(), 2);
    QStringList near;
    s->GetProximityList(s->GetSubZoneOfLine(QStringLiteral("L1"))->ID(), near, true);
    EXPECT_EQ(near.contains(s->GetSubZoneOfLine(QStringLiteral("L2"))->ID()), c.Near);
    EXPECT_EQ(s->LineGroupsCount(), c.Near ? 1 : 2);
    EXPECT_EQ(host.Wm().WireCount(), c.Near ? 1 : 2);  // near sub-zones' zones make one wire
    // The group's longest line is the longer of the two.
    if (c.Near) {
      // L1 is 10 long and L2 is 9.5, so asking for the group of L2 has to give L1.
      EXPECT_EQ(s->GetLongestLine(QStringLiteral("L2"))->Entity, host.Dbc.Find(QStringLiteral("L1"), true));
    }
  }
}

// Which of two lines of a sub-zone carries its mark: a bus line, then one with a mark
// distance, then the longer beyond the near distance, then the first by its first point.
TEST_F(WireManager, TheLineThatCarriesTheMark) {
  TWireHost host;
  const TRec a = Line(QStringLiteral("LA"), {{0, 0, 10, 0}});
  host.Feed(a);
  // The entity is already in the database after Feed; this test needs no EndBatch, as it compares
  // lines made by hand.
  TQnEnt* ent = host.Dbc.Find(QStringLiteral("LA"), true);
  ASSERT_NE(ent, nullptr);
  // The lengths are built from the manager's own near distance, so the cases stay on the right
  // side of it: 10 + 2 * near is clearly longer, while 10 + near / 2 counts as equally long.
  const double near = host.Wm().NearDistance();
  struct TSide {
    TWLinkType Type;
    bool MarkDistance;
    double Length, X;
  };
  struct TCase {
    const char* Name;
    TSide Current, Line;
    // True when the second line takes the mark from the current one, false when the current line
    // keeps it.
    bool Keeps;
  } cases[] = {
      {"bus beats a longer wire", {ltWire, false, 50, 0}, {ltWireBus, false, 10, 5}, true},
      {"a wire does not beat a bus", {ltWireBus, false, 10, 0}, {ltWire, true, 50, 0}, false},
      {"mark distance beats a longer line", {ltWire, false, 50, 0}, {ltWire, true, 10, 5}, true},
      {"a longer line without it loses", {ltWire, true, 10, 5}, {ltWire, false, 50, 0}, false},
      {"longer beyond the near distance", {ltWire, false, 10, 0}, {ltWire, false, 10 + 2 * near, 5}, true},
      {"within it the first point decides", {ltWire, false, 10, 5}, {ltWire, false, 10 + near / 2, 0}, true},
      {"and a later point loses", {ltWire, false, 10, 0}, {ltWire, false, 10 + near / 2, 5}, false},
  };
  for (const TCase& c : cases) {
    auto make = [&](const TSide& side) {
      auto line = std::make_unique<TWLine>();
      // All the lines share one entity, so a result can only come from the type, mark distance,
      // length and first point set here.
      line->Entity = ent;
      line->LinkType = side.Type;
      line->HasMarkDistance = side.MarkDistance;
      line->LineLength = side.Length;
      line->PtPos = {side.X, 0};
      return line;
    };
    const auto current = make(c.Current), line = make(c.Line);
    EXPECT_EQ(host.Wm().KeepLongestLine(current.get(), line.get()), c.Keeps) << c.Name;
  }
}

// --- pins ----------------------------------------------------------------------------------

TEST_F(WireManager, PinsPairOnlyWhenTheBlockHasPhases) {
  // The same four pins are built twice and only the number of phases of the block differs, so the
  // pairing must come from the block and not from the pins' positions or tags.
  for (int phases : {3, 0}) {
    SCOPED_TRACE(phases);
    TWireHost host;
    TQnSymbol symbol;
    symbol.FData.NUM_FAS = phases;
    symbol.Status = 1;
    // The block has to be in the cache under the name the component carries before the component
    // is fed, because the pairing looks up its phases there.
    host.Dbc.LocalCache()->UpdateSymbol(QStringLiteral("MOTORE"), &symbol);
    TRec comp = Component(QStringLiteral("M1"), 0, 0,
                          {{QStringLiteral("C1"), 0, 0, {}},
                           {QStringLiteral("C2"), 0, 10, {}},
                           {QStringLiteral("C3"), 5, 0, {}},
                           {QStringLiteral("C4"), 5, 10, {}}});
    SetField(comp.Data.NOM_BLK, QStringLiteral("MOTORE"));
    const TRec sheet = SheetRec(QStringLiteral("1"));
    host.Feed({&comp, &sheet});
    host.EndBatch();
    TWManager& wm = host.Wm();
    ASSERT_EQ(wm.PinCount(), 4);
    TWPin *c1 = wm.FindPin(QStringLiteral("M1"), QStringLiteral("C1")), *c2 = wm.FindPin(QStringLiteral("M1"), QStringLiteral("C2"));
    TWPin *c3 = wm.FindPin(QStringLiteral("M1"), QStringLiteral("C3")), *c4 = wm.FindPin(QStringLiteral("M1"), QStringLiteral("C4"));
    if (phases) {
      EXPECT_EQ(c1->Direction, pdInput);
      // Pins pair along the same X: C1 with C2 at X 0, C3 with C4 at X 5. The first of a pair is
      // the input and the second the output, and the link is set on both sides.
      EXPECT_EQ(c1->IOLinkWith, c2);
      EXPECT_EQ(c2->Direction, pdOutput);
      EXPECT_EQ(c3->IOLinkWith, c4);
      EXPECT_EQ(c4->IOLinkWith, c3);
    } else {
      for (TWPin* p : {c1, c2, c3, c4}) EXPECT_EQ(p->Direction, pdNone);
    }
    EXPECT_EQ(wm.FindPin(QStringLiteral("M1"), QStringLiteral("c1")), nullptr);  // tags are case-sensitive
  }
}

// The pin attributes decide the result: XY moves a pin from its component, PHASE sets its phase,
// LINK ties together pins with the same number, and VIN locks its wire.
TEST_F(WireManager, PinPositionsTypesAndLinks) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    TWireHost host;
    host.Init(scale);
    const TRec comp = Component(QStringLiteral("K1"), 100, 50,
                                {{QStringLiteral("C1"), 0, 0, {QStringLiteral("XY=2;-3"), QStringLiteral("PHASE=L1")}},
                                 {QStringLiteral("C2"), 7, 8, {QStringLiteral("LINK=4")}},
                                 {QStringLiteral("C3"), 7, 9, {QStringLiteral("LINK=4"), QStringLiteral("VIN=1")}},
                                 {QStringLiteral("X1"), 0, 0, {}},
                                 {QStringLiteral("D1"), 1, 1, {}}});
    const TRec sheet = SheetRec(QStringLiteral("1"));
    host.Feed({&comp, &sheet});
    host.EndBatch();
    TWManager& wm = host.Wm();
    const TWPin* c1 = wm.FindPin(QStringLiteral("K1"), QStringLiteral("C1"));
    ASSERT_NE(c1, nullptr);
    // XY=2;-3 is an offset from the component at (100, 50), multiplied by the symbol scale: (102,
    // 47) at scale 1 and (104, 44) at scale 2.
    EXPECT_DOUBLE_EQ(c1->PtPos.X, 100 + 2 * scale);
    EXPECT_DOUBLE_EQ(c1->PtPos.Y, 50 - 3 * scale);
    EXPECT_TRUE(c1->CorrectPos);
    EXPECT_EQ(c1->Phase, QStringLiteral("L1"));
    // The X1 tag makes no pin at all, which is why the component ends with 4 pins and not 5.
    EXPECT_EQ(wm.FindPin(QStringLiteral("K1"), QStringLiteral("X1")), nullptr);
    EXPECT_EQ(wm.FindPin(QStringLiteral("K1"), QStringLiteral("D1"))->PinType, ptAddress);
    // C2 and C3 share LINK=4. Each lists the other and not itself, hence 1 on both.
    EXPECT_EQ(wm.FindPin(QStringLiteral("K1"), QStringLiteral("C2"))->LinkToTags.Count(), 1);
    EXPECT_EQ(wm.FindPin(QStringLiteral("K1"), QStringLiteral("C3"))->LinkToTags.Count(), 1);
    EXPECT_TRUE(wm.FindPin(QStringLiteral("K1"), QStringLiteral("C3"))->WireLocked);
    EXPECT_EQ(wm.PinToComponentList().CountA(), 4);
  }
}

// The digit alone does not decide: VBUS_1 is an input but VBUSL1 an output, and VBUSR2 is an input
// while VBUS_2 is an output. A name without any ending gives no direction.
TEST_F(WireManager, WireBusEndPointsTakeTheirDirectionFromTheBlockName) {
  struct TCase {
    const char* Block;
    TWPinDirection Direction;
  } cases[] = {{"VBUS_1", pdInput}, {"VBUS_2", pdOutput}, {"VBUSR2", pdInput}, {"VBUSL1", pdOutput}, {"VBUS", pdNone}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Block);
    TWireHost host;
    TRec vb = Symbol(QStringLiteral("B1"), QStringLiteral("VB"), 0, 0, QStringLiteral("BUS"));
    SetField(vb.Data.NOM_BLK, QString::fromLatin1(c.Block));
    host.Feed(vb);
    host.Feed(SheetRec(QStringLiteral("1")));
    host.EndBatch();
    // The end point is a pin without a tag, so it is looked up by the symbol's ID and an empty
    // tag.
    const TWPin* pin = host.Wm().FindPin(QStringLiteral("B1"), QString());
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->PinType, ptWireBusEndPoint);
    EXPECT_EQ(pin->Direction, c.Direction);
  }
}

// --- constraint data -----------------------------------------------------------------------

TEST_F(WireManager, ConstraintDataFromTheSymbolsText) {
  TWireHost host;
  struct TCase {
    const char* Type;
    const char* Sig;
    const char* Note;
    TWLinkType Link;
    // The text splits at ">" into mark and level: W12>3 gives W12 and 3. A VB symbol joins them
    // again as W12.3 and, when no level is given, puts "?" in its place, both in the mark and
    // after the locked note N. For a cable the part from "#" on is left out of the mark.
    const char *Mark, *Level, *Locked;
    // A VM symbol is a mere marker as long as it carries no note. With the note N it locks a mark
    // and counts as a real constraint.
    bool MarkerOnly;
  } cases[] = {{"V", "W12>3", "", ltWire, "W12", "3", "", false},
               {"VB", "W12>3", "", ltWire, "W12.3", "3", "", false},
               {"VB", "W12", "N", ltWire, "W12.?", "?", "N.?", false},
               {"V", "W12#A>3", "N", ltCable, "W12", "3", "", false},
               {"VM", "", "", ltWire, "", "", "", true},
               {"VM", "", "N", ltWire, "", "", "N", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + " " + c.Sig);
    TRec r = Symbol(QStringLiteral("V1"), QString::fromLatin1(c.Type), 0, 0, QString::fromLatin1(c.Sig));
    SetField(r.Data._NOT_RIF, QString::fromLatin1(c.Note));
    TQnEnt ent(nullptr);
    ent.Assign(r.Data, false);
    std::unique_ptr<TWEntityConstraint> constraint;
    // The type decides the class made here, since the marker rules belong to TWMarkerConstraint.
    if (QString::fromLatin1(c.Type) == u"VM") constraint = std::make_unique<TWMarkerConstraint>(&host.Wm(), &ent);
    else constraint = std::make_unique<TWEntityConstraint>(&host.Wm(), &ent);
    const TWConstraintData data = constraint->GetData(c.Link);
    EXPECT_EQ(data.Mark, QString::fromLatin1(c.Mark));
    EXPECT_EQ(data.BusLevel, QString::fromLatin1(c.Level));
    EXPECT_EQ(data.MarkLocked, QString::fromLatin1(c.Locked));
    EXPECT_EQ(constraint->IsMarkerOnly(), c.MarkerOnly);
  }
  // Two objects for one entity are one key of a constraint list.
  TRec r = Symbol(QStringLiteral("V9"), QStringLiteral("V"), 0, 0);
  TQnEnt ent(nullptr);
  ent.Assign(r.Data, false);
  TWConstraintList list(true);
  list.Add(new TWEntityConstraint(&host.Wm(), &ent));
  // A different object for the same entity: Find has to compare the entities' keys and not the
  // addresses. The twin is looked up but never added, so the test deletes it itself.
  auto* twin = new TWEntityConstraint(&host.Wm(), &ent);
  int index = -1;
  EXPECT_TRUE(list.Find(twin, index));
  delete twin;
}

TEST_F(WireManager, AnEdgesConstraintsStayInIDOrderOnePerID) {
  TWireHost host;
  std::vector<TRec> recs;
  std::vector<std::unique_ptr<TQnEnt>> ents;
  std::vector<std::unique_ptr<TWEntityConstraint>> made;
  // Makes a fresh constraint on every call, also for an ID used before. The entities and
  // constraints are held by unique_ptr, so the addresses that refs keep stay valid when the
  // vectors grow.
  auto constraint = [&](const char* id) {
    recs.push_back(Symbol(QString::fromLatin1(id), QStringLiteral("V"), 0, 0));
    ents.push_back(std::make_unique<TQnEnt>(nullptr));
    ents.back()->Assign(recs.back().Data, false);
    made.push_back(std::make_unique<TWEntityConstraint>(&host.Wm(), ents.back().get()));
    return made.back().get();
  };
  struct TCase {
    std::vector<const char*> Added;
    QStringList Kept;
    // Add returns the place of the entry held for the ID, which may be an older object. Adding V2,
    // V1, V2 gives 1: V1 moved in front of the first V2, and the second V2 finds it there.
    int LastAt;  // where the last one added is kept
  } cases[] = {
      {{"V1", "V2", "V3"}, {"V1", "V2", "V3"}, 2},
      {{"V3", "V1", "V2"}, {"V1", "V2", "V3"}, 1},
      {{"V2", "V1", "V2"}, {"V1", "V2"}, 1},
      {{"V1", "V1"}, {"V1"}, 0},
  };
  for (const TCase& c : cases) {
    TWConstraintRefs refs;
    std::vector<TWConstraint*> first;
    int at = -1;
    for (const char* id : c.Added) {
      TWConstraint* added = constraint(id);
      at = refs.Add(added);
      // Counts an object only if it is the one stored at the returned place; a twin gets the place
      // of the first and is left out.
      if (refs.GetKey(at) == added) first.push_back(added);
    }
    QStringList kept;
    for (const TWConstraint* k : refs) kept << k->ID();
    EXPECT_EQ(kept, c.Kept);
    EXPECT_EQ(at, c.LastAt);
    EXPECT_EQ(refs.size(), first.size());  // a twin is not listed in place of the first
  }
}

TEST_F(WireManager, ASecondLevelConstraintOnOneSegmentIsReportedAndTheFirstKept) {
  TWireHost host;
  const TRec sheet = SheetRec(QStringLiteral("1")), line = Line(QStringLiteral("L1"), {{0, 0, 10, 0}});
  // Both symbols lie on L1, which is a single edge, and an edge can hold one level reference. V1
  // keeps the place, with the name A taken from before the ">", and V2 is reported by its full
  // text.
  const TRec v1 = Symbol(QStringLiteral("V1"), QStringLiteral("V"), 3, 0, QStringLiteral("A>1"));
  const TRec v2 = Symbol(QStringLiteral("V2"), QStringLiteral("V"), 6, 0, QStringLiteral("B>2"));
  host.Feed({&sheet, &line, &v1, &v2});
  host.EndBatch();
  TWSubZoneGraph* z = host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"));
  ASSERT_TRUE(z->Edge(0)->SubEdgeLevelRef);
  EXPECT_EQ(z->Edge(0)->SubEdgeLevelRef->Name, QStringLiteral("A"));
  EXPECT_TRUE(z->SubZoneHasLevelRef);
  EXPECT_EQ(CountStarting(Messages(), QStringLiteral("Vincolo B>2 a livelli duplicato in posizione PV2.")), 1);
}

// --- the incremental update ----------------------------------------------------------------

TEST_F(WireManager, ABatchRebuildsOnlyTheSheetsItTouches) {
  TWireHost host;
  const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2"));
  const TRec a = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), b = Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, "2");
  host.Feed({&s1, &s2, &a, &b});
  host.EndBatch();
  // The addresses are kept to tell whether a graph was left alone. This is sound only for a sheet
  // that was not rebuilt, since a new graph may be given the old address.
  TWSheet* first = host.Sheet(QStringLiteral("1"));
  TWSheet* second = host.Sheet(QStringLiteral("2"));
  ASSERT_TRUE(first && second);

  // One sheet changed: the other sheet graph is the same object.
  host.Feed(Line(QStringLiteral("L3"), {{0, 5, 10, 5}}));
  host.EndBatch();
  EXPECT_EQ(host.Sheet(QStringLiteral("2")), second);
  EXPECT_EQ(host.Sheet(QStringLiteral("1"))->Count(), 2);

  // A component moved from sheet 1 to sheet 2 rebuilds both.
  const TRec comp1 = Component(QStringLiteral("K"), 10, 0, {{QStringLiteral("C1"), 10, 0, {}}});
  host.Feed(comp1);
  host.EndBatch();
  // Built again, a sheet graph has sub-zones of new IDs (the graph may take the room of the
  // one it replaces).
  const QString before1 = host.Sheet(QStringLiteral("1"))->GetItems(0)->ID();
  const QString before2 = host.Sheet(QStringLiteral("2"))->GetItems(0)->ID();
  QStringList zones;
  ASSERT_EQ(host.Sheet(QStringLiteral("1"))->GetSubZonesOfPin(QStringLiteral("K"), QStringLiteral("C1"), zones), 1);
  // The same component ID with another sheet is a move, not a second component, so the old sheet
  // must lose the pin as well as the new one gain it.
  const TRec comp2 = Component(QStringLiteral("K"), 10, 0, {{QStringLiteral("C1"), 10, 0, {}}}, QStringLiteral("2"));
  host.Feed(comp2);
  host.EndBatch();
  ASSERT_NE(host.Sheet(QStringLiteral("2")), nullptr);
  EXPECT_NE(host.Sheet(QStringLiteral("2"))->GetItems(0)->ID(), before2);
  EXPECT_EQ(host.Sheet(QStringLiteral("2"))->GetSubZonesOfPin(QStringLiteral("K"), QStringLiteral("C1"), zones), 1);
  ASSERT_NE(host.Sheet(QStringLiteral("1")), nullptr);
  EXPECT_NE(host.Sheet(QStringLiteral("1"))->GetItems(0)->ID(), before1);
  EXPECT_EQ(host.Sheet(QStringLiteral("1"))->GetSubZonesOfPin(QStringLiteral("K"), QStringLiteral("C1"), zones), 0);

  // Erasing the last line and the component of sheet 2 frees its sheet graph and the pins.
  TRec gone = Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, "2");
  // Erasing is sent as an ordinary record with the flag set, and takes the same way through the
  // queue as a change.
  gone.Data.Erased = 1;
  host.Feed(gone);
  TRec goneComp = comp2;
  // The component has to go as well: a tagged pin gets a sub-zone even on no line, and that would
  // keep the sheet graph alive.
  goneComp.Data.Erased = 1;
  host.Feed(goneComp);
  host.EndBatch();
  EXPECT_EQ(host.Sheet(QStringLiteral("2")), nullptr);
  // The index by sheet and drawing must lose its entry together with the graph, or it would still
  // lead to a sheet that has been freed.
  EXPECT_FALSE(host.Wm().SheetToSubZone().FindA(JoinKey(QStringLiteral("2"), QStringLiteral("A.dwg"))));
  EXPECT_EQ(host.Wm().FindPin(QStringLiteral("K"), QStringLiteral("C1")), nullptr);
}

// Entities come in key order whatever their sheets: each goes to the sheet its record names,
// also when its neighbours share another sheet or it moves in the batch.
TEST_F(WireManager, EntitiesOfInterleavedSheetsEachGoToTheirOwn) {
  TWireHost host;
  const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2"));
  const TRec a = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), b = Line(QStringLiteral("L2"), {{0, 5, 10, 5}}, "2"),
             c = Line(QStringLiteral("L3"), {{0, 10, 10, 10}}), d = Line(QStringLiteral("L4"), {{0, 15, 10, 15}});
  host.Feed({&s1, &s2, &a, &b, &c, &d});
  host.EndBatch();
  // All four lines are sent again while L3 changes sheet. In key order the sheets now run 1, 2, 2,
  // 1, where before they ran 1, 2, 1, 1.
  const TRec moved = Line(QStringLiteral("L3"), {{0, 10, 10, 10}}, "2");
  host.Feed({&a, &b, &moved, &d});
  host.EndBatch();
  TWSheet* first = host.Sheet(QStringLiteral("1"));
  TWSheet* second = host.Sheet(QStringLiteral("2"));
  ASSERT_TRUE(first && second);
  for (const char* id : {"L1", "L4"}) {
    EXPECT_NE(first->GetSubZoneOfLine(QString::fromLatin1(id)), nullptr) << id;
    // Each line is looked for on both sheets, so one left behind on its old sheet or built twice
    // would show.
    EXPECT_EQ(second->GetSubZoneOfLine(QString::fromLatin1(id)), nullptr) << id;
  }
  for (const char* id : {"L2", "L3"}) {
    EXPECT_EQ(first->GetSubZoneOfLine(QString::fromLatin1(id)), nullptr) << id;
    EXPECT_NE(second->GetSubZoneOfLine(QString::fromLatin1(id)), nullptr) << id;
  }
}

TEST_F(WireManager, TheManagersEdgeCases) {
  // The connector's updates run the analysis from the start, before any initialisation.
  {
    // The link base is made directly, without the host helper, so that nothing has called Init on
    // its manager yet.
    TLinkbase dbc(QStringLiteral("S"), nullptr);
    EXPECT_TRUE(dbc.WireManager()->IsDbcUpdateEnable());
  }
  // Update with nothing queued: false in update mode, true (phase 4) in analysis mode. A sheet
  // list of empty values changes no mode.
  {
    TWireHost host;
    EXPECT_FALSE(host.Wm().Update(false));
    TAttr* sheets = nullptr;
    // The third value says whether the sheet is to be analysed. Empty here, it adds nothing to the
    // analysis list and the manager stays in update mode.
    TextListAdd(sheets, QStringLiteral("1"), QStringLiteral("A.dwg"), QString());
    host.Wm().Init(true, false, 1, nullptr, nullptr, sheets, nullptr);
    TextListFree(sheets);
    EXPECT_TRUE(host.Wm().UpdateMode());
    EXPECT_TRUE(host.Wm().AnalysisSheetList().empty());
    // The same variable starts a new list, which relies on TextListFree having set it to null.
    // With a value of 1 the manager now goes into analysis mode.
    TextListAdd(sheets, QStringLiteral("1"), QStringLiteral("A.dwg"), QStringLiteral("1"));
    host.Wm().Init(true, false, 1, nullptr, nullptr, sheets, nullptr);
    TextListFree(sheets);
    EXPECT_FALSE(host.Wm().UpdateMode());
    EXPECT_FALSE(host.Wm().IsDbcUpdateEnable());
    EXPECT_TRUE(host.Wm().SheetAnalyzed(JoinKey(QStringLiteral("1"), QStringLiteral("A.dwg"))));
    EXPECT_TRUE(host.Wm().Update(false));
  }
  // One queue entry per entity; a text entity queues nothing and changes no data flag.
  {
    TWireHost host;
    // A text entity takes no part in the wiring, so it must cause no analysis and no sign of
    // changed data.
    const TRec text = Base(QStringLiteral("T1"), QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("A.dwg"));
    host.Feed(text);
    EXPECT_EQ(host.Wm().ChangedCount(), 0);
    EXPECT_FALSE(host.Wm().IsDataChanged());
    const TRec line = Line(QStringLiteral("L1"), {{0, 0, 10, 0}});
    host.Feed(line);
    host.Feed(line);
    EXPECT_EQ(host.Wm().ChangedCount(), 1);
    EXPECT_TRUE(host.Wm().IsDataChanged());
  }
  // Symbol scale 0 or below is 1; null Params keep the sections, levels and signals.
  {
    TWireHost host;
    // The comma belongs to the first signal's name, so the two entries are "L1,L2" and "N".
    SetField(host.Params.GlobalSignals, QStringLiteral("L1,L2") + QChar(0x00A6) + QStringLiteral("N"));
    TAttr* sections = nullptr;
    TextListAdd(sections, QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("FIRST"));
    TextListAdd(sections, QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("SECOND"));
    // A section named JUMPER counts only with a usable colour index: neither -1 nor the text X
    // turns jumpers by section on, whereas 7 does in the block further down.
    TextListAdd(sections, QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("JUMPER"));
    TextListAdd(sections, QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("JUMPER"));
    TextListReverse(sections);
    host.Params.SezList = sections;
    host.Init(-2);
    TextListFree(sections);
    EXPECT_EQ(host.Wm().SymbolScale(), 1.0);
    EXPECT_EQ(host.Wm().GetSection(3), QStringLiteral("FIRST"));
    EXPECT_FALSE(host.Wm().JumperBySection());
    ASSERT_EQ(host.Wm().GlobalSignals().Count(), 2);  // split at "¦" only
    EXPECT_TRUE(host.Wm().GlobalSignals().Exists(QStringLiteral("L1,L2")));
    // A second Init with null lists must not be read as a wish to clear them: the section and both
    // signals set before have to be there still.
    host.Wm().Init(true, false, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(host.Wm().GetSection(3), QStringLiteral("FIRST"));
    EXPECT_EQ(host.Wm().GlobalSignals().Count(), 2);
  }
  // A jumper section with a real colour index.
  {
    TWireHost host;
    TAttr* sections = nullptr;
    TextListAdd(sections, QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("JUMPER"));
    host.Params.SezList = sections;
    host.Init();
    TextListFree(sections);
    EXPECT_TRUE(host.Wm().JumperBySection());
  }
  // A disabled manager: BuildAll leaves an empty model; registrations are ignored.
  {
    // A model is built first and its sheet count checked, so that the 0 after BuildAll shows that
    // a disabled manager empties what was there.
    TWireHost host;
    const TRec sheet = SheetRec(QStringLiteral("1")), line = Line(QStringLiteral("L1"), {{0, 0, 10, 0}});
    host.Feed({&sheet, &line});
    host.EndBatch();
    ASSERT_EQ(host.Wm().ShCount(), 1);
    host.Wm().Init(false, false, 1, nullptr, nullptr, nullptr, nullptr);
    host.Wm().BuildAll();
    EXPECT_EQ(host.Wm().ShCount(), 0);
    EXPECT_FALSE(host.Wm().Update(true));
    // After disabling, a fed line must no longer be queued, even though the manager knew the same
    // line before.
    host.Feed(line);
    EXPECT_EQ(host.Wm().ChangedCount(), 0);
  }
}

}  // namespace
