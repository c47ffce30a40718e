// Zones, wires and wire marks of the wire manager on multi-sheet drawings fed as the host
// feeds a connector; the link manager that pairs returns is a small stand-in.
#include <gtest/gtest.h>

#include "platform/win/ini_file.h"
#include "testsupport/qn_test_env.h"
#include "wire_zone_host.h"

using namespace qn;
using namespace qntest_wire;

namespace {

// Shared fixture for the tests below. Messages go to one process-wide TMessages instance, so SetUp
// empties it; otherwise notifications raised by an earlier test would be counted in the next one.
// Tests that loop over a table of cases and count messages must clear it again for each case,
// because SetUp runs once per test and not once per row.
class WireZones : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedNewGuidHex(34);
    TMessages::Instance().Clear();
  }
  void TearDown() override { SeedNewGuidHex(0); }
  // Takes the messages out instead of peeking at them: a second call gives only what was raised
  // since the first. A test that needs two checks on the same messages therefore keeps the
  // returned list in a local variable, and AReturnErasedWithoutABatchIsPassedBy uses the emptying
  // to separate its two batches.
  static std::vector<TMsg> Messages() { return TMessages::Instance().Take(); }
  // Compares by prefix, so whatever a message carries after the given text is not checked. The
  // result is an int to match the int expectations of the case tables.
  static int CountStarting(const std::vector<TMsg>& list, const QString& start) {
    return int(std::count_if(list.begin(), list.end(), [&](const TMsg& m) { return m.Text.startsWith(start); }));
  }
};

// L1 ends at x 10 on sheet 1, where R1 sits, and L2 starts at x 0 on sheet 2, where R2 sits. Each
// return names the other, so the walk meets the pair from both sides and must still produce one
// zone of two sub-zones with a single edge, starting from R1 on sheet 1.
TEST_F(WireZones, ReturnsThatNameEachOtherJoinOnceAcrossSheets) {
  TZoneHost host;
  const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2"));
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), l2 = Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, QStringLiteral("2"));
  const TRec r1 = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"));
  const TRec r2 = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("2"));
  // The pairing is entered before Build, because the zones checked right after Build depend on it.
  host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
  host.Build({&s1, &s2, &l1, &l2, &r1, &r2});
  TWManager& wm = host.Wm();
  ASSERT_EQ(wm.ZoneCount(), 1);
  ASSERT_EQ(wm.WireCount(), 1);
  TWZone* zone = wm.GetZoneOfSubZone(host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"))->ID());
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->SubZones.size(), 2u);
  EXPECT_EQ(zone->ReturnEdges.size(), 1u);  // not a second edge from R2's side
  EXPECT_EQ(zone->ReturnEdges[0].Return1->FData.CID_RIF[0], u'R');
  EXPECT_EQ(FieldText(zone->ReturnEdges[0].Return1->FData.CID_RIF), QStringLiteral("R1"));
  EXPECT_EQ(zone->StartSheetKey, Key(QStringLiteral("1")));
  EXPECT_EQ(zone->ReturnDir, 1);
  EXPECT_EQ(zone->LinkType, ltWire);  // sub-zones of no link type end as a wire
  EXPECT_EQ(FieldText(zone->FirstLine->Entity->FData.CID_RIF), QStringLiteral("L1"));
  EXPECT_TRUE(Messages().empty());
  // The zone's lines and returns over both sheets, of the drawing named exactly.
  for (const char* dwg : {"", "A.dwg", "a.dwg"}) {
    SCOPED_TRACE(dwg);
    // The empty name puts no limit on the drawing and "A.dwg" matches, so both give two lines and
    // two returns. "a.dwg" differs only in case and must give a count of 0 and empty lists.
    const bool listed = QByteArray(dwg) != "a.dwg";
    QStringList lines, returns;
    EXPECT_EQ(wm.GetLinesOfZone(zone->ID(), QString::fromLatin1(dwg), lines), listed ? 2 : 0);
    EXPECT_EQ(wm.GetReturnsOfZone(zone->ID(), QString::fromLatin1(dwg), returns), listed ? 2 : 0);
    // The lists are sorted before they are compared, so the test fixes which keys are returned but
    // not their order.
    lines.sort();
    returns.sort();
    EXPECT_EQ(lines, listed ? QStringList({"L1", "L2"}) : QStringList());
    EXPECT_EQ(returns, listed ? QStringList({"R1", "R2"}) : QStringList());
  }
}

// Every case uses the same drawing and changes only the pairing of R1. On sheet 2 both R2 and R3
// touch L2, at x 0 and x 10, so a join to either makes one zone of L1 and L2. Where R1 reaches no
// usable partner, the two lines stay apart and two zones are expected.
TEST_F(WireZones, ReturnFaultsAreReportedAndTheWalkEnds) {
  struct TCase {
    const char* Name;
    // Pairings are written directly instead of through Join, since these cases need states that a
    // plain pair does not have: no partner, two partners, a partner with opposite flags, or a key
    // that has no record (R404).
    std::map<QString, TPairingLinks::TPair> Links;
    int Zones;
    // An empty text means that the case must raise no message at all, which is stricter than not
    // raising a certain one. R9 lies on sheet 9, for which no sheet record is fed, and is passed
    // over silently in this way.
    QString Message;
  } cases[] = {
      {"isolated", {{"R1", {true, true, {}}}}, 2, QStringLiteral("Rinvio filo X1 isolato in posizione PR1.")},
      {"several",
       {{"R1", {true, true, {"R2", "R3"}}}, {"R2", {false, true, {"R1"}}}},
       1,
       QStringLiteral("Rinvio filo X1 in posizione PR1 connesso a più elementi.")},
      {"opposite",
       {{"R1", {true, true, {"R2"}}}, {"R2", {false, false, {"R1"}}}},
       1,
       QStringLiteral("Rinvio filo X1 in posizione PR2 entrante con direzione opposta al rinvio di partenza.")},
      // A partner on a sheet the manager does not hold, and one erased from the connector.
      {"unknown sheet", {{"R1", {true, true, {"R9"}}}}, 2, QString()},
      {"no partner", {{"R1", {true, true, {"R404"}}}}, 2, QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The host is new for each case but the message list is not, so it is emptied here; a text
    // left from the previous row would break the check that a silent case has no messages.
    TMessages::Instance().Clear();
    TZoneHost host;
    host.Links->Links = c.Links;
    const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2"));
    const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), l2 = Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, QStringLiteral("2"));
    const TRec r1 = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"));
    const TRec r2 = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("2"));
    const TRec r3 = Symbol(QStringLiteral("R3"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"), QStringLiteral("2"));
    const TRec r9 = Symbol(QStringLiteral("R9"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("9"));
    host.Build({&s1, &s2, &l1, &l2, &r1, &r2, &r3, &r9});
    EXPECT_EQ(host.Wm().ZoneCount(), c.Zones);
    const auto messages = Messages();
    if (c.Message.isEmpty()) EXPECT_TRUE(messages.empty());
    else EXPECT_EQ(CountStarting(messages, c.Message), 1);
  }
}

// Three wires on sheet 1, two on sheet 2, each a separate line with a pin of one component.
struct TNumberingFixture {
  std::vector<TRec> Records;
  // Keys are built from the sheet and a running index: L10, L11 and L12 with components C10, C11
  // and C12 on sheet 1, then L20 and L21 with C20 and C21 on sheet 2. Each component has one pin,
  // tagged C1, on the left end of its line, so the mark of a wire can be read through that pin.
  TNumberingFixture() {
    Records.push_back(SheetRec(QStringLiteral("1")));
    Records.push_back(SheetRec(QStringLiteral("2")));
    for (int sheet = 1; sheet <= 2; ++sheet)
      for (int i = 0; i < (sheet == 1 ? 3 : 2); ++i) {
        const QString s = QString::number(sheet), n = QString::number(i);
        // The rows lie at y 0, -20 and -40. The expected numbers rise with the index, so they hold
        // only while a higher y is numbered first; the spacing also keeps the lines from touching
        // and becoming one wire.
        const double y = -20.0 * i;  // top to bottom
        Records.push_back(Line(QStringLiteral("L") + s + n, {{0, y, 10, y}}, s));
        TRec c = Component(QStringLiteral("C") + s + n, 0, y, {{QStringLiteral("C1"), 0, y, {}}}, s);
        Records.push_back(c);
      }
  }
  // The pointers refer to the elements of Records. They stay valid only while the fixture lives
  // and nothing more is added to Records, so a caller that extends the list has to do so before
  // calling this.
  std::vector<const TRec*> All() const {
    std::vector<const TRec*> out;
    for (const TRec& r : Records) out.push_back(&r);
    return out;
  }
};

// Numbers run on from sheet 1 to sheet 2. With Riserve 10 and ResetRiserve 1, sheet 1 ends at 3
// and sheet 2 starts at 3 + 10 + 1 = 14. A PrimoIndice of 7 makes sheet 1 start at 7, and sheet 2
// goes on with 10. With the text "x" in PrimoFilo the count starts at 0 instead of 1.
TEST_F(WireZones, WiresAreNumberedInDrawingOrderWithReservesPerSheet) {
  struct TCase {
    const char* Name;
    // Riserve and ResetRiserve are settings of the whole host, whereas PrimoIndice and PrimoFilo
    // belong to the page data of sheet 1 alone. That is why the loop applies them at two different
    // moments.
    int Riserve, ResetRiserve, PrimoIndice;
    const char* PrimoFilo;
    QStringList Sheet1, Sheet2;
    // Placed last with a default value, so that only the row that turns the analysis off has to
    // spell it out.
    int AnalisiFili = 1;
  } cases[] = {
      {"running", 0, 0, 0, "", {"1", "2", "3"}, {"4", "5"}},
      {"reserve", 10, 1, 0, "", {"1", "2", "3"}, {"14", "15"}},
      {"first wire text", 0, 0, 0, "x", {"0", "1", "2"}, {"3", "4"}},
      {"first index", 0, 0, 7, "", {"7", "8", "9"}, {"10", "11"}},
      // Numbering on but the wire analysis off: the wires keep what their lines carry.
      {"analysis off", 0, 0, 0, "", {"", "", ""}, {"", ""}, 0},
  };
  const TNumberingFixture f;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZoneHost host({QStringLiteral("1"), QStringLiteral("2")});
    host.Settings.AnalisiFili = c.AnalisiFili;
    host.Settings.Riserve = c.Riserve;
    host.Settings.ResetRiserve = c.ResetRiserve;
    // Settings are filled in first, then Reinit is called, and only then are records fed. The
    // other tests that change Settings or Params keep the same order.
    host.Reinit();
    for (const TRec* r : f.All()) host.Feed(*r);
    host.EndBatch();
    // The sheet is in the list only once its record has been fed, so the page data can be changed
    // no earlier than here. The marks made up to this point do not know these values, which is why
    // BuildAll has to follow.
    TQnSheet* sheet1 = host.Dbc.SheetsList()->Find(Key(QStringLiteral("1")));
    ASSERT_NE(sheet1, nullptr);
    sheet1->PageData.PrimoIndice = c.PrimoIndice;
    SetField(sheet1->PageData.PrimoFilo, QString::fromLatin1(c.PrimoFilo));
    host.Wm().BuildAll();
    QStringList got1, got2;
    // The first argument is the component, "C1" followed by the index, so C10 to C12; the second
    // is the pin tag, which happens to be C1 as well.
    for (int i = 0; i < 3; ++i) got1 << host.MarkAt(QStringLiteral("C1") + QString::number(i), QStringLiteral("C1"));
    for (int i = 0; i < 2; ++i) got2 << host.MarkAt(QStringLiteral("C2") + QString::number(i), QStringLiteral("C1"));
    EXPECT_EQ(got1, c.Sheet1);
    EXPECT_EQ(got2, c.Sheet2);
  }
}

// The mask bit is not simply the category used as a shift. The rows pair category 3 with value 1,
// category 0 with 2, category 2 with 8 and category 8 with 256. Categories outside the known
// range, here 9 and -1, are not excluded even with all nine low bits set, and a mask of 0 excludes
// nothing.
TEST_F(WireZones, SheetCategoriesExcludedByTheMask) {
  struct TCase {
    int Mask, Category;
    bool Excluded;
  } cases[] = {{1, 3, true}, {1, 0, false}, {2, 0, true}, {8, 2, true}, {256, 8, true},
               {0x1ff, 9, false}, {0x1ff, -1, false}, {0, 3, false}};
  for (const TCase& c : cases)
    EXPECT_EQ(TWManager::IsSheetCategoryExcluded(c.Mask, c.Category), c.Excluded) << c.Mask << " " << c.Category;

  // A wire only on a category 3 sheet keeps no number; the others go on counting.
  const TNumberingFixture f;
  TZoneHost host({QStringLiteral("1"), QStringLiteral("2")});
  host.Params.ExcludeCategoryMask = 1;
  host.Reinit();
  for (const TRec* r : f.All()) host.Feed(*r);
  host.EndBatch();
  // The category is changed on the page data after the batch has ended, so it takes effect only
  // through the BuildAll below. With mask 1, category 3 takes sheet 1 out of the numbering, and
  // the first wire of sheet 2 gets number 1 instead of 4.
  host.Dbc.SheetsList()->Find(Key(QStringLiteral("1")))->PageData.Category = 3;
  host.Wm().BuildAll();
  EXPECT_EQ(host.MarkAt(QStringLiteral("C10"), QStringLiteral("C1")), QString());
  EXPECT_EQ(host.MarkAt(QStringLiteral("C20"), QStringLiteral("C1")), QStringLiteral("1"));
  EXPECT_EQ(host.MarkAt(QStringLiteral("C21"), QStringLiteral("C1")), QStringLiteral("2"));

  // The first wire of sheet 1 continued on sheet 2 (category 0) is numbered after all.
  const TRec r1 = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QStringLiteral("X"));
  // R1 sits on the right end of L10 and R2 on the right end of L21, the second line of sheet 2.
  // C10 and C21 therefore become pins of one wire. Having a line on sheet 2 is enough for it to be
  // numbered, and its place on sheet 1 puts it first: it takes 1, and C20 moves from 1 to 2.
  const TRec r2 = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 10, -20, QStringLiteral("X"), QStringLiteral("2"));
  host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
  host.Feed({&r1, &r2});
  host.Wm().BuildAll();
  EXPECT_EQ(host.MarkAt(QStringLiteral("C10"), QStringLiteral("C1")), QStringLiteral("1"));
  EXPECT_EQ(host.MarkAt(QStringLiteral("C21"), QStringLiteral("C1")), QStringLiteral("1"));
  EXPECT_EQ(host.MarkAt(QStringLiteral("C20"), QStringLiteral("C1")), QStringLiteral("2"));
}

// L1 carries two V constraints, 12 and 13, that contradict each other, so its wire shows "?"
// instead of either text. L2 carries a VW constraint, which does not fit a wire: it is reported
// and ignored, and the wire gets the ordinary number 1. L2 lies above L1, at y 20, and so comes
// first in drawing order.
TEST_F(WireZones, ConstraintsFixTheMarkAndDisagreementsAreErrors) {
  TZoneHost host({QStringLiteral("1")});
  const TRec s1 = SheetRec(QStringLiteral("1"));
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 30, 0}}), l2 = Line(QStringLiteral("L2"), {{0, 20, 30, 20}});
  const TRec c1 = Component(QStringLiteral("C1"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}});
  const TRec c2 = Component(QStringLiteral("C2"), 0, 20, {{QStringLiteral("C1"), 0, 20, {}}});
  const TRec v12 = Symbol(QStringLiteral("V1"), QStringLiteral("V"), 5, 0, QStringLiteral("12"));
  const TRec v13 = Symbol(QStringLiteral("V2"), QStringLiteral("V"), 25, 0, QStringLiteral("13"));
  const TRec vw = Symbol(QStringLiteral("V3"), QStringLiteral("VW"), 5, 20, QStringLiteral("40"));
  host.Build({&s1, &l1, &l2, &c1, &c2, &v12, &v13, &vw});
  EXPECT_EQ(host.MarkAt(QStringLiteral("C1"), QStringLiteral("C1")), QStringLiteral("?"));
  EXPECT_EQ(host.MarkAt(QStringLiteral("C2"), QStringLiteral("C1")), QStringLiteral("1"));
  const auto messages = Messages();
  int disagreements = 0, misfits = 0;
  for (const TMsg& m : messages) {
    // The report has to name both texts and be attached to the second constraint: the identifier
    // HV2 belongs to symbol V2. The boolean result is added as 0 or 1, so a disagreement reported
    // twice would give 2 and fail the test.
    disagreements += m.Text.contains(QStringLiteral("riferimento")) && m.Text.contains(QStringLiteral("12")) &&
                     m.Text.contains(QStringLiteral("13")) && m.IdeRif == u"HV2";
    misfits += m.IdeRif == u"HV3";
  }
  EXPECT_EQ(disagreements, 1);
  EXPECT_EQ(misfits, 1);
}

// A constraint is taken only by the link types it fits; any other gives notification 5 and is
// left out.
TEST_F(WireZones, ConstraintsThatDoNotFitTheLinkTypeAreReported) {
  // Of the combinations listed, V fits only the wire, VW only the cable and VF only the cable
  // bundle. Each block type also appears with a link code it does not fit, so accepting
  // constraints too widely fails here just as refusing them all would.
  struct TCase {
    int LinkCode;  // 0 wire, 2 cable bundle, 3 cable (bus lines take no constraint symbols)
    const char* BlockType;
    bool Fits;
  } cases[] = {{0, "V", true},  {0, "VW", false}, {0, "VF", false}, {3, "VW", true},
               {3, "V", false}, {3, "VF", false}, {2, "VF", true},  {2, "VW", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.LinkCode) + " " + c.BlockType);
    TMessages::Instance().Clear();
    TZoneHost host({QStringLiteral("1")});
    const TRec s1 = SheetRec(QStringLiteral("1"));
    const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 30, 0}}, QStringLiteral("1"), c.LinkCode);
    const TRec v = Symbol(QStringLiteral("V1"), QString::fromLatin1(c.BlockType), 5, 0, QStringLiteral("40"));
    host.Build({&s1, &l1, &v});
    const auto messages = Messages();
    // Both the identifier and the whole text must match, so other messages that the same drawing
    // may raise do not disturb the count. In the text, PV1 is the position of symbol V1.
    const int misfits = int(std::count_if(messages.begin(), messages.end(), [](const TMsg& m) {
      return m.IdeRif == u"HV1" && m.Text == QStringLiteral("Vincolo 40 in posizione errata PV1.");
    }));
    EXPECT_EQ(misfits, c.Fits ? 0 : 1);
  }
}

// Two constraints of one mark on one wire: the second is reported once as a repeated locked
// tag, unless the mark is a global signal; the wire keeps the mark.
TEST_F(WireZones, TheSameMarkConstrainedTwiceOnAWireIsReported) {
  for (const bool global : {false, true}) {
    SCOPED_TRACE(global ? "global signal" : "plain");
    TMessages::Instance().Clear();
    TZoneHost host({QStringLiteral("1")});
    // The global signals are one text with entries separated by a broken bar. Putting 12 second
    // shows that the list is split and searched, not compared as a whole or only by its first
    // entry.
    if (global) SetField(host.Params.GlobalSignals, QStringLiteral("PE¦12"));
    host.Reinit();
    const TRec s1 = SheetRec(QStringLiteral("1"));
    const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 30, 0}});
    const TRec c1 = Component(QStringLiteral("C1"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}});
    const TRec v1 = Symbol(QStringLiteral("V1"), QStringLiteral("V"), 5, 0, QStringLiteral("12"));
    const TRec v2 = Symbol(QStringLiteral("V2"), QStringLiteral("V"), 25, 0, QStringLiteral("12"));
    // The constraints sit at x 5 and x 25 of one line, so they agree and the wire keeps 12 in both
    // runs. Only the report differs, and it is attached to V2, the later of the two.
    host.Build({&s1, &l1, &c1, &v1, &v2});
    EXPECT_EQ(host.MarkAt(QStringLiteral("C1"), QStringLiteral("C1")), QStringLiteral("12"));
    const auto messages = Messages();
    const int repeated = int(std::count_if(messages.begin(), messages.end(), [](const TMsg& m) {
      return m.IdeRif == u"HV2" && m.Text == QStringLiteral("Sigla vincolata 12 ripetuta sullo stesso filo in posizione PV2.");
    }));
    EXPECT_EQ(repeated, global ? 0 : 1);
  }
}

// With sheet locations and functions, a mark written as a whole designation gives the
// constraint its location and function, and a second constraint is compared on them too.
TEST_F(WireZones, WrittenDesignationsGiveTheLocationAndFunctionOfAConstraint) {
  // The option is read from an .inf file that has the same path and base name as the schema. The
  // file must be written before the host is constructed with that schema; the assertion after it
  // stops the test if the option did not arrive.
  const QString schema = qntest::freshDir(QStringLiteral("sheet-ubifun")) + QStringLiteral("/plan");
  win::WritePrivateProfileString(QStringLiteral("Global"), QStringLiteral("UseSheetUbiFun"), QStringLiteral("1"),
                                 schema + QStringLiteral(".inf"));
  TZoneHost host({QStringLiteral("1")}, schema);
  ASSERT_TRUE(host.Wm().UseSheetUbiFun());
  const TRec s1 = SheetRec(QStringLiteral("1"));
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 30, 0}}), l2 = Line(QStringLiteral("L2"), {{0, 20, 30, 20}});
  const TRec c1 = Component(QStringLiteral("C1"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}});
  const TRec c2 = Component(QStringLiteral("C2"), 0, 20, {{QStringLiteral("C1"), 0, 20, {}}});
  // On L1 one designation twice; on L2 the same mark in two locations.
  const TRec v1 = Symbol(QStringLiteral("V1"), QStringLiteral("V"), 5, 0, QStringLiteral("=F1+L1-12"));
  const TRec v2 = Symbol(QStringLiteral("V2"), QStringLiteral("V"), 25, 0, QStringLiteral("=F1+L1-12"));
  const TRec v3 = Symbol(QStringLiteral("V3"), QStringLiteral("V"), 5, 20, QStringLiteral("=F1+L1-13"));
  // V3 and V4 agree in function and mark and differ only in location, L1 against L2. If only the
  // marks were compared, this would pass as a repeated 13; with locations in use it has to set the
  // wire's error and name both locations.
  const TRec v4 = Symbol(QStringLiteral("V4"), QStringLiteral("V"), 25, 20, QStringLiteral("=F1+L2-13"));
  host.Build({&s1, &l1, &l2, &c1, &c2, &v1, &v2, &v3, &v4});
  const TWWire* first = host.Wm().GetWireOfPin(QStringLiteral("C1"), QStringLiteral("C1"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MarkData.Vincolo, QStringLiteral("12"));
  EXPECT_EQ(first->MarkData.UbicVin, QStringLiteral("L1"));
  EXPECT_EQ(first->MarkData.FunzVin, QStringLiteral("F1"));
  EXPECT_FALSE(first->Error);
  const TWWire* second = host.Wm().GetWireOfPin(QStringLiteral("C2"), QStringLiteral("C1"));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->Error);
  const auto messages = Messages();
  int repeated = 0, locations = 0;
  for (const TMsg& m : messages) {
    repeated += m.IdeRif == u"HV2" && m.Text.startsWith(QStringLiteral("Sigla vincolata 12 ripetuta"));
    locations += m.IdeRif == u"HV4" && m.Text.contains(QStringLiteral("ubicazione")) && m.Text.contains(QStringLiteral("L1")) &&
                 m.Text.contains(QStringLiteral("L2"));
  }
  EXPECT_EQ(repeated, 1);
  EXPECT_EQ(locations, 1);
}

// A level reference names its constraint by name and level; with sheet locations and
// functions also by those, a leading "+" or "=" not counting for equality but kept in the key.
TEST_F(WireZones, LevelReferencesByNameLevelLocationAndFunction) {
  // Each pair of references is checked against two managers: one without the option, which looks
  // at name and level alone, and one that also looks at location and function. The same input can
  // thus be equal for one and different for the other, as with locations L1 and L2 in the second
  // row.
  const QString schema = qntest::freshDir(QStringLiteral("level-refs")) + QStringLiteral("/plan");
  win::WritePrivateProfileString(QStringLiteral("Global"), QStringLiteral("UseSheetUbiFun"), QStringLiteral("1"),
                                 schema + QStringLiteral(".inf"));
  TZoneHost plain, located({QStringLiteral("1")}, schema);
  ASSERT_TRUE(located.Wm().UseSheetUbiFun());
  struct TRef {
    const char *Name, *Level, *Ubic, *Funz;
  };
  // Only one leading sign is ignored, so "++L1" and "L1" differ. Names are compared with case. In
  // the key, ">" appears only when there is a level, while the located form always writes both
  // separators: W1 at level 3 without location or function ends in two bars. Since the key keeps
  // the signs, references that are equal can have different keys.
  struct TCase {
    TRef A, B;
    bool EqualPlain, EqualLocated;
    const char *KeyPlain, *KeyLocated;  // of A
  } cases[] = {
      {{"W1", "3", "+L1", "=F1"}, {"W1", "3", "L1", "F1"}, true, true, "W1>3", "W1>3\u00A6+L1\u00A6=F1"},
      {{"W1", "", "L1", ""}, {"W1", "", "L2", ""}, true, false, "W1", "W1\u00A6L1\u00A6"},
      {{"W1", "3", "++L1", ""}, {"W1", "3", "L1", ""}, true, false, "W1>3", "W1>3\u00A6++L1\u00A6"},
      {{"W1", "3", "", ""}, {"W1", "4", "", ""}, false, false, "W1>3", "W1>3\u00A6\u00A6"},
      {{"w1", "3", "", ""}, {"W1", "3", "", ""}, false, false, "w1>3", "w1>3\u00A6\u00A6"},
  };
  for (const TCase& c : cases) {
    for (TZoneHost* host : {&plain, &located}) {
      const bool isLocated = host == &located;
      auto make = [&](const TRef& r) {
        // The reference is bound to a manager, and that manager's option decides how it compares
        // and what its key holds. For this reason both references of a pair are made again for
        // each host.
        TWLevelRef ref(&host->Wm());
        ref.Name = QString::fromUtf8(r.Name);
        ref.Level = QString::fromUtf8(r.Level);
        ref.Ubic = QString::fromUtf8(r.Ubic);
        ref.Funz = QString::fromUtf8(r.Funz);
        return ref;
      };
      const TWLevelRef a = make(c.A), b = make(c.B);
      EXPECT_EQ(a.IsEqual(b), isLocated ? c.EqualLocated : c.EqualPlain) << c.A.Name << c.A.Ubic << isLocated;
      // Equality has to hold in both directions, so a sign ignored on the left side must be
      // ignored on the right side too.
      EXPECT_EQ(b.IsEqual(a), a.IsEqual(b));
      EXPECT_EQ(a.GetUniqueKey(), QString::fromUtf8(isLocated ? c.KeyLocated : c.KeyPlain)) << c.A.Ubic;
    }
  }
}

// Every sheet has one line with return B at its left end and return A at its right end. A of one
// sheet is paired with B of the next: A1 with B2, A2 with B3 and so on up to B5000. B1 and A5000
// have no pairing, so the chain is open at both ends.
TEST_F(WireZones, AChainOfManySheetsJoinedByReturnsIsOneZone) {
  // Deep enough to exhaust a stack walked by recursion.
  const int sheets = 5000;
  TZoneHost host;
  std::vector<TRec> records;
  // Four records are made per sheet: the sheet, its line and two returns, 20000 in all. Reserving
  // them spares the vector from moving its records again and again while it grows.
  records.reserve(size_t(sheets) * 4);
  for (int i = 1; i <= sheets; ++i) {
    const QString s = QString::number(i);
    records.push_back(SheetRec(s));
    records.push_back(Line(QStringLiteral("L") + s, {{0, 0, 10, 0}}, s));
    records.push_back(Symbol(QStringLiteral("A") + s, QStringLiteral("R"), 10, 0, QStringLiteral("X"), s));
    records.push_back(Symbol(QStringLiteral("B") + s, QStringLiteral("R"), 0, 0, QStringLiteral("X"), s));
    if (i > 1) host.Links->Join(QStringLiteral("A") + QString::number(i - 1), QStringLiteral("B") + s);
  }
  for (const TRec& r : records) host.Feed(r);
  host.EndBatch();
  EXPECT_EQ(host.Wm().ZoneCount(), 1);
  EXPECT_EQ(host.Wm().WireCount(), 1);
  // Resolved, it is one electrical node over every sheet: one head, flooded without recursion.
  host.Wm().Update(true);
  TWZone* zone = host.Wm().GetZoneOfSubZone(
      host.Wm().FindSheet(Key(QStringLiteral("1")))->GetSubZoneOfLine(QStringLiteral("L1"))->ID());
  ASSERT_NE(zone, nullptr);
  ASSERT_TRUE(zone->Resolution);
  EXPECT_EQ(zone->Resolution->Heads.size(), 1u);
}

}  // namespace

namespace {

// Lines joined in a chain by returns, each line carrying a written mark: (sheet, mark).
struct TMarkedChain {
  std::vector<TRec> Records;
  // Builds one line per entry and enters the pairings in the links as it goes, so it has to be
  // constructed before the records are walked. The written mark goes into POS_RIF of the line. The
  // first B and the last A remain unpaired, which leaves a simple open chain.
  explicit TMarkedChain(TPairingLinks& links, const std::vector<std::pair<QString, QString>>& lines) {
    std::set<QString> sheets;
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto& [sheet, mark] = lines[i];
      // The same sheet may occur in several entries, as sheet 3 does in the second case below; the
      // set makes sure that its record is added only once.
      if (sheets.insert(sheet).second) Records.push_back(SheetRec(sheet));
      const QString n = QString::number(i);
      // The height depends on the position in the whole chain and not on the sheet, so lines
      // sharing a sheet never touch. They are connected only through their returns, which is what
      // makes each of them a separate piece of the wire.
      const double y = -20.0 * double(i);
      TRec line = Line(QStringLiteral("L") + n, {{0, y, 10, y}}, sheet);
      SetField(line.Data.POS_RIF, mark);
      Records.push_back(line);
      Records.push_back(Symbol(QStringLiteral("A") + n, QStringLiteral("R"), 10, y, QStringLiteral("X"), sheet));
      Records.push_back(Symbol(QStringLiteral("B") + n, QStringLiteral("R"), 0, y, QStringLiteral("X"), sheet));
      if (i > 0) links.Join(QStringLiteral("A") + QString::number(i - 1), QStringLiteral("B") + n);
    }
  }
};

// The number of sheets counts before the number of lines. In the first case B stands on two sheets
// and A on one. In the second, A has only two lines but on two sheets, while B has three lines on
// a single sheet, so A is kept although B is written more often.
TEST_F(WireZones, AWireKeepsTheMarkWrittenOnMoreSheetsAndLines) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<QString, QString>> Lines;
    QString Kept, Other;
  } cases[] = {
      {"more lines on as many sheets", {{"1", "A"}, {"2", "B"}, {"3", "B"}}, "B", "A"},
      {"more lines on fewer sheets", {{"1", "A"}, {"2", "A"}, {"3", "B"}, {"3", "B"}, {"3", "B"}}, "A", "B"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMessages::Instance().Clear();
    TZoneHost host;
    const TMarkedChain chain(*host.Links, c.Lines);
    for (const TRec& r : chain.Records) host.Feed(r);
    host.Wm().BuildAll();
    ASSERT_EQ(host.Wm().WireCount(), 1);
    int eights = 0;
    // The kept mark is read from the message, which lists it first and the rejected one after it.
    // Swapping the two would change the prefix and bring the count to 0.
    for (const TMsg& m : Messages())
      eights += m.Text.startsWith(QStringLiteral("Connessione errata fra fili con diversi riferimenti (") + c.Kept +
                                  QStringLiteral(", ") + c.Other);
    EXPECT_EQ(eights, 1);
  }
}

}  // namespace

namespace {

// The cable on sheet 1 has a return at each end. R1 leads to sheet 2, where there is only a pin,
// and R1B leads to sheet 3, where there is a wire. The first join is made and the zone stays a
// cable; the second must not be made, because a cable and a wire cannot share a zone even though
// their returns are paired.
TEST_F(WireZones, ACableReturnJoinsASubZoneOfNoLinkTypeButNotAWire) {
  TZoneHost host;
  const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2")), s3 = SheetRec(QStringLiteral("3"));
  const TRec cable = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}, QStringLiteral("1"), 3);
  const TRec r1 = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"));
  const TRec r1b = Symbol(QStringLiteral("R1B"), QStringLiteral("R"), 0, 0, QStringLiteral("X2"));
  // The pin and R2 share the point 0, 0 with no line between them. This gives a sub-zone that has
  // a return but no link type of its own, which the assertion on ltNone confirms before the join
  // is judged.
  const TRec pinOnly = Component(QStringLiteral("C2"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}}, QStringLiteral("2"));
  const TRec r2 = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("2"));
  const TRec wire = Line(QStringLiteral("L3"), {{0, 0, 10, 0}}, QStringLiteral("3"));
  const TRec r3 = Symbol(QStringLiteral("R3"), QStringLiteral("R"), 0, 0, QStringLiteral("X2"), QStringLiteral("3"));
  host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
  host.Links->Join(QStringLiteral("R1B"), QStringLiteral("R3"));
  host.Build({&s1, &s2, &s3, &cable, &r1, &r1b, &pinOnly, &r2, &wire, &r3});
  TWManager& wm = host.Wm();
  TWSubZoneGraph* pinZone = host.Sheet(QStringLiteral("2"))->GetSubZoneOfReturn(QStringLiteral("R2"));
  ASSERT_NE(pinZone, nullptr);
  ASSERT_EQ(pinZone->LinkType, ltNone);
  TWZone* cableZone = wm.GetZoneOfSubZone(host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"))->ID());
  ASSERT_NE(cableZone, nullptr);
  EXPECT_EQ(cableZone, wm.GetZoneOfSubZone(pinZone->ID()));
  EXPECT_NE(cableZone, wm.GetZoneOfSubZone(host.Sheet(QStringLiteral("3"))->GetSubZoneOfLine(QStringLiteral("L3"))->ID()));
  EXPECT_EQ(cableZone->LinkType, ltCable);
  // The cable has no constraint.
  EXPECT_EQ(CountStarting(Messages(), QStringLiteral("Cavo")), 1);
}

// The start sheet is the starting side of a join that has lines, with the direction of the join.
TEST_F(WireZones, AZoneStartsOnTheStartingSideOfItsJoin) {
  struct TCase {
    const char* Name;
    bool Forward;
    QString Start;
    int Dir;
  } cases[] = {{"forward", true, "1", 1}, {"backward", false, "1", -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZoneHost host;
    const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2"));
    const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), l2 = Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, QStringLiteral("2"));
    const TRec r1 = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"));
    const TRec r2 = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("2"));
    host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"), c.Forward, c.Forward);
    host.Build({&s1, &s2, &l1, &l2, &r1, &r2});
    TWZone* zone = host.Wm().GetZoneOfSubZone(host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"))->ID());
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->StartSheetKey, Key(c.Start));
    EXPECT_EQ(zone->ReturnDir, c.Dir);
    EXPECT_EQ(host.Wm().WireCount(), 1);
  }
}

}  // namespace

namespace {

// The walk reaches a partner return through the node its sheet graph attached it to: a return
// moved to another sheet is reached on the new one, and the old sheet keeps nothing of it.
TEST_F(WireZones, AReturnMovedToAnotherSheetJoinsFromTheNewOne) {
  TZoneHost host;
  const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2")), s3 = SheetRec(QStringLiteral("3"));
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 10, 0}});
  const TRec l2 = Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, QStringLiteral("2"));
  const TRec l3 = Line(QStringLiteral("L3"), {{0, 0, 10, 0}}, QStringLiteral("3"));
  const TRec r1 = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"));
  const TRec r2 = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("2"));
  // The same key R2 is used with another sheet, so feeding this record changes the existing return
  // instead of adding a second one. The pairing of R1 with R2 goes by key and needs no change.
  const TRec moved = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("3"));
  host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
  host.Feed({&s1, &s2, &s3, &l1, &l2, &l3, &r1, &r2});
  host.EndBatch();
  TWManager& wm = host.Wm();
  // Looks the zone up from its line on every call. Zones are made again when a batch ends, so a
  // pointer taken before a batch should not be used after it; this is why zone is assigned afresh
  // after each change below.
  auto zoneOf = [&](const QString& line, const QString& sheet) {
    return wm.GetZoneOfSubZone(host.Sheet(sheet)->GetSubZoneOfLine(line)->ID());
  };
  ASSERT_NE(zoneOf(QStringLiteral("L1"), QStringLiteral("1")), nullptr);
  EXPECT_EQ(zoneOf(QStringLiteral("L1"), QStringLiteral("1")), zoneOf(QStringLiteral("L2"), QStringLiteral("2")));
  EXPECT_NE(zoneOf(QStringLiteral("L1"), QStringLiteral("1")), zoneOf(QStringLiteral("L3"), QStringLiteral("3")));
  // Sheet 2 holds the return before the move. Together with the later check for 0 this shows that
  // the move takes it out of the old graph, and that it was not simply absent from the start.
  EXPECT_EQ(host.Sheet(QStringLiteral("2"))->ReturnsCount(), 1);

  host.Feed(moved);
  host.EndBatch();
  TWZone* zone = zoneOf(QStringLiteral("L1"), QStringLiteral("1"));
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone, zoneOf(QStringLiteral("L3"), QStringLiteral("3")));
  EXPECT_NE(zone, zoneOf(QStringLiteral("L2"), QStringLiteral("2")));
  EXPECT_EQ(zone->SubZones.size(), 2u);
  EXPECT_EQ(host.Sheet(QStringLiteral("2"))->ReturnsCount(), 0);
  EXPECT_EQ(host.Sheet(QStringLiteral("2"))->GetSubZoneOfReturn(QStringLiteral("R2")), nullptr);
  TWSheet* third = host.Sheet(QStringLiteral("3"));
  ASSERT_EQ(third->ReturnsCount(), 1);
  EXPECT_EQ(FieldText(third->GetReturns(0)->FData.CID_RIF), QStringLiteral("R2"));
  // R2 has to land in the same sub-zone as L3, whose left end it touches. Being counted on sheet 3
  // would not be enough, since the walk from R1 goes on through the node that the return is
  // attached to.
  EXPECT_EQ(third->GetSubZoneOfReturn(QStringLiteral("R2")), third->GetSubZoneOfLine(QStringLiteral("L3")));
  QStringList returns;
  EXPECT_TRUE(third->GetSubZoneReturns(third->GetSubZoneOfLine(QStringLiteral("L3"))->ID(), returns));
  EXPECT_EQ(returns, QStringList{QStringLiteral("R2")});

  // On a sheet the manager does not analyse, the return is held by no graph: the walk from R1
  // ends there.
  const TRec away = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("4"));
  host.Feed(away);
  host.EndBatch();
  EXPECT_EQ(host.Sheet(QStringLiteral("3"))->ReturnsCount(), 0);
  zone = zoneOf(QStringLiteral("L1"), QStringLiteral("1"));
  ASSERT_NE(zone, nullptr);
  // The pairing still names R2, but no sheet graph holds it any more, so the zone of L1 shrinks to
  // its own sub-zone and has no edge left. A leftover from sheet 3 would show up here as a second
  // sub-zone.
  EXPECT_EQ(zone->SubZones.size(), 1u);
  EXPECT_TRUE(zone->ReturnEdges.empty());
}

// L3 lies at y -50, apart from everything else, so there are two zones: one crossing the sheets
// through R1 and R2, and one for L3 alone. Feeding L3 again unchanged touches only sheet 2, yet
// the crossing zone also has a part on sheet 1 and must come back whole, without being doubled.
TEST_F(WireZones, ABatchOnOneSheetRebuildsTheZonesAndWiresThatCrossIt) {
  TZoneHost host;
  const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2"));
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), l2 = Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, QStringLiteral("2"));
  const TRec l3 = Line(QStringLiteral("L3"), {{0, -50, 10, -50}}, QStringLiteral("2"));
  const TRec r1 = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"));
  const TRec r2 = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("2"));
  host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
  host.Feed({&s1, &s2, &l1, &l2, &l3, &r1, &r2});
  host.EndBatch();
  EXPECT_EQ(host.Wm().ZoneCount(), 2);
  EXPECT_EQ(host.Wm().WireCount(), 2);
  // Sheet 2 changes: its zones and wires are made again, joined to sheet 1 as before.
  host.Feed(l3);
  host.EndBatch();
  EXPECT_EQ(host.Wm().ZoneCount(), 2);
  EXPECT_EQ(host.Wm().WireCount(), 2);
  TWZone* zone = host.Wm().GetZoneOfSubZone(host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"))->ID());
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->SubZones.size(), 2u);
  EXPECT_EQ(zone, host.Wm().GetZoneOfSubZone(host.Sheet(QStringLiteral("2"))->GetSubZoneOfLine(QStringLiteral("L2"))->ID()));
}

// A return whose record was erased behind the manager's back (as dropping its drawing does),
// on a sheet not built again, is passed by as the connector no longer finding it, when a later
// analysis walks its sub-zone again.
TEST_F(WireZones, AReturnErasedWithoutABatchIsPassedBy) {
  TZoneHost host;
  const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2"));
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), l2 = Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, QStringLiteral("2"));
  const TRec a1 = Symbol(QStringLiteral("A1"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"));
  const TRec b2 = Symbol(QStringLiteral("B2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("2"));
  const TRec c2 = Symbol(QStringLiteral("C2"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"), QStringLiteral("2"));
  host.Links->Join(QStringLiteral("A1"), QStringLiteral("B2"));
  host.Links->Links[QStringLiteral("C2")] = {true, true, {}};  // isolated: reported when walked
  const QString isolated = QStringLiteral("Rinvio filo X1 isolato in posizione PC2.");
  host.Feed({&s1, &s2, &l1, &l2, &a1, &b2, &c2});
  host.EndBatch();
  // Shows that C2 really is reached and reported the first time. It also empties the message list,
  // so the same count after the second batch covers only the new walk.
  EXPECT_EQ(CountStarting(Messages(), isolated), 1);
  // The flag is set directly on the stored record and no batch is told of it. The graph of sheet 2
  // is not built again and still contains the return, so the walk itself has to notice that the
  // record is erased.
  host.Dbc.Find(QStringLiteral("C2"), false)->FData.Erased = 1;
  host.Feed(l1);  // sheet 1 is built again, sheet 2 is not
  host.EndBatch();
  EXPECT_EQ(CountStarting(Messages(), isolated), 0);
  TWZone* zone = host.Wm().GetZoneOfSubZone(host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"))->ID());
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->SubZones.size(), 2u);
  // Only the erased return is passed over: the join from A1 to B2 in the same sub-zone must still
  // be there.
  EXPECT_EQ(zone->ReturnEdges.size(), 1u);
}

}  // namespace

namespace {

// A wire whose mark is a wire bus's, fixed by a bus end point, shares it with the bus's
// other wires: that is no repeat.
TEST_F(WireZones, ARepeatedPlainMarkIsReportedUnlessAGlobalSignalOrABusMark) {
  struct TCase {
    const char* BlockType;
    const char* Sig;
    const char* Global;
    const char* Mark;
    int Reported;
  } cases[] = {{"V", "50", "", "50", 1}, {"V", "50", "50", "50", 0}, {"VB", "50>1", "", "50.1", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.BlockType) + " " + c.Global);
    TMessages::Instance().Clear();
    TZoneHost host({QStringLiteral("1")});
    SetField(host.Params.GlobalSignals, QString::fromLatin1(c.Global));
    host.Reinit();
    const TRec s1 = SheetRec(QStringLiteral("1"));
    const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 30, 0}}), l2 = Line(QStringLiteral("L2"), {{0, -20, 30, -20}});
    const TRec c1 = Component(QStringLiteral("C1"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}});
    const TRec c2 = Component(QStringLiteral("C2"), 0, -20, {{QStringLiteral("C1"), 0, -20, {}}});
    const QString type = QString::fromLatin1(c.BlockType), sig = QString::fromLatin1(c.Sig);
    const TRec v1 = Symbol(QStringLiteral("V1"), type, 5, 0, sig);
    const TRec v2 = Symbol(QStringLiteral("V2"), type, 5, -20, sig);
    host.Build({&s1, &l1, &l2, &c1, &c2, &v1, &v2});
    EXPECT_EQ(host.MarkAt(QStringLiteral("C1"), QStringLiteral("C1")), QString::fromLatin1(c.Mark));
    EXPECT_EQ(host.MarkAt(QStringLiteral("C2"), QStringLiteral("C1")), QString::fromLatin1(c.Mark));
    const TWWire* wire = host.Wm().GetWireOfPin(QStringLiteral("C2"), QStringLiteral("C1"));
    ASSERT_NE(wire, nullptr);
    // Only an end point symbol sets this flag. It tells a mark that comes from a bus apart from an
    // equal text fixed by an ordinary V constraint, which would have to be reported.
    EXPECT_EQ(wire->LockedByWireBusEndPoint, type == u"VB");
    // The report is expected at V2. The second line lies lower, at y -20, so it comes later in
    // drawing order and is the one that repeats the mark.
    EXPECT_EQ(CountStarting(Messages(), QStringLiteral("Sigla filo ") + QString::fromLatin1(c.Mark) +
                                            QStringLiteral(" ripetuta in posizione PV2")),
              c.Reported);
  }
}

}  // namespace

namespace {

// Breakers of three poles (pins C1..C6, inputs odd) side by side; line `n` of row r joins
// output r of breaker n-1 (or a constraint) to input r of breaker n.
struct TBreakers {
  std::vector<TRec> Records;
  // Registers the block BREAKER with three phases in the host's own symbol cache, so the records
  // have to be fed to that same host. With loop set, the constraints on the first lines are left
  // out; the breakers and lines stay as they are.
  TBreakers(TWireHost& host, int breakers, bool loop = false) {
    TQnSymbol symbol;
    symbol.FData.NUM_FAS = 3;
    symbol.Status = 1;
    host.Dbc.LocalCache()->UpdateSymbol(QStringLiteral("BREAKER"), &symbol);
    Records.push_back(SheetRec(QStringLiteral("1")));
    for (int b = 0; b < breakers; ++b) {
      const double x = 100.0 * (b + 1);
      // Each pole is one row: C1 and C2 at y 0, C3 and C4 at -20, C5 and C6 at -40. Inputs lie at
      // x and outputs at x + 10, so a pole leaves a gap of 10 that no line bridges; the wires on
      // its two sides are separate and related only through the breaker.
      TRec comp = Component(QStringLiteral("Q%1").arg(b), x, 0,
                            {{QStringLiteral("C1"), x, 0, {}}, {QStringLiteral("C2"), x + 10, 0, {}},
                             {QStringLiteral("C3"), x, -20, {}}, {QStringLiteral("C4"), x + 10, -20, {}},
                             {QStringLiteral("C5"), x, -40, {}}, {QStringLiteral("C6"), x + 10, -40, {}}});
      SetField(comp.Data.NOM_BLK, QStringLiteral("BREAKER"));
      SetField(comp.Data.SIG_RIF, QStringLiteral("Q%1").arg(b));
      Records.push_back(comp);
    }
    for (int b = 0; b <= breakers; ++b) {
      // With two breakers, at x 100 and 200, the lines run from 0 to 100, from 110 to 200 and from
      // 210 to 260. The first set has no device on its left, and the last ends 50 further on
      // without reaching any device.
      const double x1 = b == 0 ? 0 : 100.0 * b + 10, x2 = b == breakers ? x1 + 50 : 100.0 * (b + 1);
      for (int r = 0; r < 3; ++r) {
        const double y = -20.0 * r;
        Records.push_back(Line(QStringLiteral("L%1_%2").arg(b).arg(r), {{x1, y, x2, y}}));
        if (b == 0 && !loop)
          Records.push_back(Symbol(QStringLiteral("V%1").arg(r), QStringLiteral("V"), 50, y, QStringLiteral("L%1").arg(r + 1)));
      }
    }
  }
  std::vector<const TRec*> All() const {
    std::vector<const TRec*> out;
    for (const TRec& r : Records) out.push_back(&r);
    return out;
  }
};

// The constraints L1 to L3 stand on the lines before Q0. The wires after Q0 take them over from
// there, and those after Q1 from the wires after Q0. Format 1 counts the group up at each breaker
// from 1, and format 4 does so from 0. Format 5 keeps the group at 1 and records Q1 as the device
// reached.
TEST_F(WireZones, WiresFedThroughABreakerCopyTheirPhasesAndShareAGroup) {
  struct TCase {
    int Format;
    QString FirstGroup, SecondGroup;
    QString FirstConnected;  // the one device the first breaker's wires reach
  } cases[] = {{1, ".1", ".2", ""}, {4, ".0", ".1", ""}, {5, ".1", ".1", "Q1"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    TZoneHost host({QStringLiteral("1")});
    host.Params.NumeraFasiFormato = c.Format;
    SetField(host.Params.Separatore, QStringLiteral("."));
    host.Reinit();
    const TBreakers breakers(host, 2);
    host.Build(breakers.All());
    for (int r = 0; r < 3; ++r) {
      SCOPED_TRACE(r);
      // Outputs have even tags: rows 0, 1 and 2 give C2, C4 and C6. The same tag is used on both
      // breakers, so first and second are wires of the same phase.
      const QString out = QStringLiteral("C%1").arg(2 * r + 2);
      TWWire* first = host.Wm().GetWireOfPin(QStringLiteral("Q0"), out);
      TWWire* second = host.Wm().GetWireOfPin(QStringLiteral("Q1"), out);
      ASSERT_NE(first, nullptr);
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(first->MarkData.Vincolo, QStringLiteral("L%1").arg(r + 1));
      EXPECT_EQ(first->MarkData.SiglaApp, QStringLiteral("Q0"));
      EXPECT_EQ(first->MarkData.PhasesGroup, c.FirstGroup);
      EXPECT_EQ(second->MarkData.PhasesGroup, c.SecondGroup);
      EXPECT_EQ(first->MarkData.SiglaAppCon, c.FirstConnected);
      // Without a device of its own the fed wire keeps what it copied from its parent.
      EXPECT_EQ(second->MarkData.SiglaAppCon, c.FirstConnected);
      // The parent is the wire directly before the breaker and not the constrained wire at the
      // start of the row; the chain is followed one breaker at a time.
      EXPECT_EQ(second->ParentWire, first);
    }
  }
}

TEST_F(WireZones, AFedWireWithoutAConstrainedRootIsNumberedAsUsual) {
  // Two breakers feeding each other through their lines and no constraint: the search for a
  // parent ends through its visited list.
  TZoneHost host({QStringLiteral("1")});
  host.Params.NumeraFasiFormato = 1;
  host.Reinit();
  // With loop set no line has a constraint, so there is no root from which a mark could be copied.
  // The wire must end without a parent but still receive a mark of its own.
  const TBreakers breakers(host, 2, true);
  host.Build(breakers.All());
  TWWire* wire = host.Wm().GetWireOfPin(QStringLiteral("Q0"), QStringLiteral("C2"));
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire->ParentWire, nullptr);
  EXPECT_FALSE(wire->MarkData.Mark.isEmpty());
}

}  // namespace

namespace {

// V1 fixes the wire's mark at 12. R2 always carries 12, so only R1 can disagree: the tag 13 is
// reported, 12 agrees, and an empty tag counts as no statement and is accepted.
TEST_F(WireZones, AReturnWhoseTagDiffersFromTheWiresPlainMarkIsReported) {
  struct TCase {
    const char* ReturnTag;
    int Reported;
  } cases[] = {{"13", 1}, {"12", 0}, {"", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ReturnTag);
    TMessages::Instance().Clear();
    TZoneHost host;
    const TRec s1 = SheetRec(QStringLiteral("1")), s2 = SheetRec(QStringLiteral("2"));
    const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), l2 = Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, QStringLiteral("2"));
    const TRec v = Symbol(QStringLiteral("V1"), QStringLiteral("V"), 5, 0, QStringLiteral("12"));
    const TRec r1 = Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QString::fromLatin1(c.ReturnTag));
    const TRec r2 = Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("12"), QStringLiteral("2"));
    host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
    host.Build({&s1, &s2, &l1, &l2, &v, &r1, &r2});
    EXPECT_EQ(CountStarting(Messages(), QStringLiteral("Rinvio filo in posizione PR1 con riferimento 13 non compatibile "
                                                       "con il riferimento del filo 12.")),
              c.Reported);
  }
}

}  // namespace

namespace {

// The value text of a pin record of the symbol.
void SetPinValue(TRec& r, const QString& tag, const QString& value) {
  // Pins form a linked list that is walked to its end. If no pin has the tag, the record stays as
  // it was and nothing signals it.
  for (TQnPin* pin = r.Data.Pins; pin; pin = pin->Next)
    if (FieldText(pin->Tag) == tag) SetField(pin->Value, value);
}

// A wire-bus end point symbol: its signal after ">".
TRec EndPoint(const QString& key, double x, double y, const QString& sig, const QString& sheet) {
  // Sets a block name of its own after Symbol has made the record.
  // WiresAtEndPointsJoinedInParallelAreHeadsOfTheirOwn changes it once more for one end point, to
  // get one that feeds the bus one way.
  TRec r = Symbol(key, QStringLiteral("VB"), x, y, sig, sheet);
  SetField(r.Data.NOM_BLK, QStringLiteral("VBUS_0"));
  return r;
}

// A wire from A to end point E1 on sheet 1, a bus from E1 to a return, the bus going on from
// the return on sheet 2 to end point E2, a wire from E2 to B.
struct TBusFixture {
  std::vector<TRec> Records;
  // The order of the records matters: ABatchOnABusSheetOfItsOwnRebuildsTheWireThroughIt addresses
  // them by index. Index 1 is the record of sheet 2, index 7 is return R2, and everything from 7
  // to the end lies on sheet 2. A record inserted earlier would shift these positions.
  TBusFixture(const QString& signal1, const QString& signal2) {
    const QString s1 = QStringLiteral("1"), s2 = QStringLiteral("2");
    Records.push_back(SheetRec(s1));
    Records.push_back(SheetRec(s2));
    Records.push_back(Line(QStringLiteral("W1"), {{0, 0, 10, 0}}, s1));
    Records.push_back(Component(QStringLiteral("A"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}}, s1));
    Records.push_back(EndPoint(QStringLiteral("E1"), 10, 0, signal1, s1));
    Records.push_back(Line(QStringLiteral("B1"), {{10, 0, 10, -50}}, s1, 4));
    Records.push_back(Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, -50, QStringLiteral("X1"), s1));
    Records.push_back(Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), s2));
    Records.push_back(Line(QStringLiteral("B2"), {{0, 0, 10, 0}}, s2, 4));
    Records.push_back(EndPoint(QStringLiteral("E2"), 10, 0, signal2, s2));
    Records.push_back(Line(QStringLiteral("W2"), {{10, 0, 20, 0}}, s2));
    Records.push_back(Component(QStringLiteral("B"), 20, 0, {{QStringLiteral("C1"), 20, 0, {}}}, s2));
  }
  std::vector<const TRec*> All() const {
    std::vector<const TRec*> out;
    for (const TRec& r : Records) out.push_back(&r);
    return out;
  }
};

// Gives null when the sheet has no sub-zone for the line, so callers assert the result before
// using it. The sheet itself must exist, since its pointer is used unchecked.
TWZone* ZoneOfLine(TZoneHost& host, const QString& line, const QString& sheet) {
  TWSubZoneGraph* sub = host.Sheet(sheet)->GetSubZoneOfLine(line);
  return sub ? host.Wm().GetZoneOfSubZone(sub->ID()) : nullptr;
}

// Wires that end on end points of one signal of a bus are one zone, joined once; end points
// of other signals, or none, join nothing.
TEST_F(WireZones, WiresJoinThroughTheEndPointsOfABusAcrossSheets) {
  struct TCase {
    const char* Name;
    QString Signal1, Signal2;
    bool Joined;
    // The expected list holds each signal once and in sorted order, with the empty text of an end
    // point without a signal in front. Two end points of S1 therefore give one entry.
    QStringList Signals;
    int NoSignal;  // notifications 33
  } cases[] = {
      {"one signal", "BUS>S1", "BUS>S1", true, {"S1"}, 0},
      {"two signals", "BUS>S1", "BUS>S2", false, {"S1", "S2"}, 0},
      {"no signal on one", "BUS>S1", "BUS", false, {"", "S1"}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMessages::Instance().Clear();
    TZoneHost host({QStringLiteral("1"), QStringLiteral("2")});
    host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
    const TBusFixture f(c.Signal1, c.Signal2);
    host.Build(f.All());
    TWManager& wm = host.Wm();
    TWZone* bus = ZoneOfLine(host, QStringLiteral("B1"), QStringLiteral("1"));
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->LinkType, ltWireBus);
    EXPECT_EQ(bus, ZoneOfLine(host, QStringLiteral("B2"), QStringLiteral("2")));
    EXPECT_EQ(bus->WireBusSignals, c.Signals);
    TWZone* first = ZoneOfLine(host, QStringLiteral("W1"), QStringLiteral("1"));
    TWZone* second = ZoneOfLine(host, QStringLiteral("W2"), QStringLiteral("2"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first == second, c.Joined);
    EXPECT_EQ(wm.ZoneCount(), c.Joined ? 2 : 3);
    const TWWire* a = wm.GetWireOfPin(QStringLiteral("A"), QStringLiteral("C1"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a == wm.GetWireOfPin(QStringLiteral("B"), QStringLiteral("C1")), c.Joined);
    const QString markA = host.MarkAt(QStringLiteral("A"), QStringLiteral("C1"));
    EXPECT_FALSE(markA.isEmpty());
    EXPECT_EQ(markA == host.MarkAt(QStringLiteral("B"), QStringLiteral("C1")), c.Joined);
    EXPECT_EQ(CountStarting(Messages(), QStringLiteral("Vincolo di connessione a fascio di fili privo di segnale")),
              c.NoSignal);
    // What follows looks inside the joined zone and holds only when the wires have met.
    if (!c.Joined) continue;
    // One join, both ways, and the pins meet in one head of the wire's zone.
    EXPECT_EQ(first->ReturnEdges.size(), 1u);
    // The pair is stored in both directions, E1 with E2 and E2 with E1, which gives two entries,
    // while the zone has only one edge. Counting the pairs as joins would double them.
    EXPECT_EQ(first->WBEndPointPairs.size(), 2u);
    EXPECT_EQ(first->WBEndPointPairs.count({QStringLiteral("E1"), QStringLiteral("E2")}), 1u);
    EXPECT_EQ(first->ReturnDir, 1);  // a join through a bus runs forward
    ASSERT_TRUE(first->ZoneResolved);
    EXPECT_EQ(first->Resolution->LinkEdgeTexts(), QStringList{QStringLiteral("A.C1->B.C1")});
  }
}

// The bus crosses a sheet of its own between the wires' sheets: a batch there rebuilds the
// bus, and the wire joined through it is made again instead of being left without a wire.
TEST_F(WireZones, ABatchOnABusSheetOfItsOwnRebuildsTheWireThroughIt) {
  TZoneHost host;
  host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
  host.Links->Join(QStringLiteral("R3"), QStringLiteral("R4"));
  TBusFixture f(QStringLiteral("BUS>S1"), QStringLiteral("BUS>S1"));
  // Sheet 2 of the fixture becomes sheet 3; the bus runs through sheet 2 from R3 to R4.
  const QString s3 = QStringLiteral("3");
  for (size_t i = 7; i < f.Records.size(); ++i) SetField(f.Records[i].Data.FOG_RIF, s3);
  // The old sheet record gets the number 3 and a key of its own, because a new record for sheet 2
  // is added further down and the two must not be taken for one.
  SetField(f.Records[1].Data.FOG_RIF, s3);
  SetField(f.Records[1].Data.CID_RIF, QStringLiteral("Y_3A.dwg"));
  f.Records[7].Data.x = 0;
  SetField(f.Records[7].Data.CID_RIF, QStringLiteral("R4"));
  const QString s2 = QStringLiteral("2");
  f.Records.push_back(SheetRec(s2));
  f.Records.push_back(Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), s2));
  f.Records.push_back(Line(QStringLiteral("BM"), {{0, 0, 30, 0}}, s2, 4));
  f.Records.push_back(Symbol(QStringLiteral("R3"), QStringLiteral("R"), 30, 0, QStringLiteral("X2"), s2));
  host.Build(f.All());
  TWManager& wm = host.Wm();
  const TWWire* before = wm.GetWireOfPin(QStringLiteral("A"), QStringLiteral("C1"));
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before, wm.GetWireOfPin(QStringLiteral("B"), QStringLiteral("C1")));
  ASSERT_EQ(ZoneOfLine(host, QStringLiteral("BM"), s2), ZoneOfLine(host, QStringLiteral("B1"), QStringLiteral("1")));
  // The last record is R3 on sheet 2, fed again unchanged. This is enough to have sheet 2 built
  // again, while sheets 1 and 3 with the wire's own lines receive nothing.
  host.Feed(f.Records.back());
  host.EndBatch();
  // The wire is looked up again instead of being compared with the earlier pointer, because it may
  // have been made anew. What counts is that both pins have a wire and that it is the same one.
  const TWWire* after = wm.GetWireOfPin(QStringLiteral("A"), QStringLiteral("C1"));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after, wm.GetWireOfPin(QStringLiteral("B"), QStringLiteral("C1")));
  EXPECT_EQ(wm.ZoneCount(), 2);
  EXPECT_EQ(wm.WireCount(), 2);
}

// End point E2 sits where two pieces of a bus meet and feeds it one way: the heads of the bus
// meet there in parallel, and so do the wires at its end points, each its own head.
TEST_F(WireZones, WiresAtEndPointsJoinedInParallelAreHeadsOfTheirOwn) {
  TZoneHost host;
  const QString s1 = QStringLiteral("1");
  TRec e2 = EndPoint(QStringLiteral("E2"), 10, 0, QStringLiteral("BUS>S1"), s1);
  SetField(e2.Data.NOM_BLK, QStringLiteral("VBUS_1"));
  const std::vector<TRec> records{
      SheetRec(s1), Line(QStringLiteral("B1"), {{0, 0, 10, 0}}, s1, 4), Line(QStringLiteral("B2"), {{10, 0, 20, 0}}, s1, 4),
      EndPoint(QStringLiteral("E1"), 0, 0, QStringLiteral("BUS>S1"), s1), e2,
      EndPoint(QStringLiteral("E3"), 20, 0, QStringLiteral("BUS>S1"), s1),
      Line(QStringLiteral("W1"), {{0, 0, 0, -10}}, s1), Line(QStringLiteral("W2"), {{10, 0, 10, -10}}, s1),
      Line(QStringLiteral("W3"), {{20, 0, 20, -10}}, s1),
      Component(QStringLiteral("A"), 0, -10, {{QStringLiteral("C1"), 0, -10, {}}}, s1),
      Component(QStringLiteral("B"), 10, -10, {{QStringLiteral("C1"), 10, -10, {}}}, s1),
      Component(QStringLiteral("C"), 20, -10, {{QStringLiteral("C1"), 20, -10, {}}}, s1)};
  // The pointers refer into records, which is constant and complete by now, so they stay valid
  // through Build.
  std::vector<const TRec*> all;
  for (const TRec& r : records) all.push_back(&r);
  host.Build(all);
  TWZone* zone = ZoneOfLine(host, QStringLiteral("W1"), s1);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone, ZoneOfLine(host, QStringLiteral("W2"), s1));
  EXPECT_EQ(zone, ZoneOfLine(host, QStringLiteral("W3"), s1));
  EXPECT_TRUE(zone->WBEndPointPairs.empty());
  // The joins must all be recorded as parallel; the ordinary pair list checked just above stays
  // empty. Three heads need two edges to hang together, and in the edge texts both start from A.C1
  // and end in "p" for parallel.
  EXPECT_EQ(zone->WBEndPointPairsParallel.size(), 4u);
  ASSERT_TRUE(zone->ZoneResolved);
  EXPECT_EQ(zone->Resolution->Heads.size(), 3u);
  EXPECT_EQ(zone->Resolution->HeadEdges.size(), 2u);
  EXPECT_EQ(zone->Resolution->LinkEdgeTexts(), (QStringList{QStringLiteral("A.C1->B.C1 p"), QStringLiteral("A.C1->C.C1 p")}));
}

// A cable symbol with conductors 1 and 2 at each end of a cable that crosses to sheet 2: the
// wires at the conductors of one text are one zone.
TEST_F(WireZones, WiresJoinThroughTheConductorsOfACableAcrossSheets) {
  TZoneHost host;
  host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
  const QString s1 = QStringLiteral("1"), s2 = QStringLiteral("2");
  // Makes a cable symbol with conductor pins 10 to the left of it, at y 0 and -10. The tags C1 and
  // C2 identify the pins, while the values 1 and 2 are the conductor texts that decide which ones
  // belong together. For X1 at x 50 the pins lie at 40, where W1 and W2 end.
  auto cable = [](const QString& key, double x, const QString& sheet) {
    TRec r = Symbol(key, QStringLiteral("XW"), x, 0, QStringLiteral("W") + key, sheet);
    AddPins(r, {{QStringLiteral("C1"), x - 10, 0, {}}, {QStringLiteral("C2"), x - 10, -10, {}}});
    SetPinValue(r, QStringLiteral("C1"), QStringLiteral("1"));
    SetPinValue(r, QStringLiteral("C2"), QStringLiteral("2"));
    return r;
  };
  TRec x2 = cable(QStringLiteral("X2"), 70, s2);
  // The far end's conductors lie right of its symbol.
  for (TQnPin* pin = x2.Data.Pins; pin; pin = pin->Next) pin->X = 80;
  const std::vector<TRec> records{
      SheetRec(s1), SheetRec(s2), cable(QStringLiteral("X1"), 50, s1),
      Line(QStringLiteral("W1"), {{0, 0, 40, 0}}, s1), Line(QStringLiteral("W2"), {{0, -10, 40, -10}}, s1),
      Component(QStringLiteral("A"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}, {QStringLiteral("C2"), 0, -10, {}}}, s1),
      Line(QStringLiteral("K1"), {{50, 0, 60, 0}}, s1, 3), Symbol(QStringLiteral("R1"), QStringLiteral("R"), 60, 0, QStringLiteral("X1"), s1),
      Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), s2), Line(QStringLiteral("K2"), {{0, 0, 70, 0}}, s2, 3),
      x2, Line(QStringLiteral("W3"), {{80, 0, 100, 0}}, s2), Line(QStringLiteral("W4"), {{80, -10, 100, -10}}, s2),
      Component(QStringLiteral("B"), 100, 0, {{QStringLiteral("C1"), 100, 0, {}}, {QStringLiteral("C2"), 100, -10, {}}}, s2)};
  std::vector<const TRec*> all;
  for (const TRec& r : records) all.push_back(&r);
  host.Build(all);
  TWManager& wm = host.Wm();
  TWZone* cableZone = ZoneOfLine(host, QStringLiteral("K1"), s1);
  ASSERT_NE(cableZone, nullptr);
  EXPECT_EQ(cableZone->LinkType, ltCable);
  EXPECT_EQ(cableZone, ZoneOfLine(host, QStringLiteral("K2"), s2));
  TWZone* one = ZoneOfLine(host, QStringLiteral("W1"), s1);
  TWZone* two = ZoneOfLine(host, QStringLiteral("W2"), s1);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one, ZoneOfLine(host, QStringLiteral("W3"), s2));
  EXPECT_EQ(two, ZoneOfLine(host, QStringLiteral("W4"), s2));
  EXPECT_NE(one, two);
  // The pairs are stored under symbol key and pin tag, not under the conductor text, because the
  // text 1 appears at both ends and would not tell the two pins apart.
  EXPECT_EQ(one->CableConductorPairs.count({JoinKey(QStringLiteral("X1"), QStringLiteral("C1")),
                                            JoinKey(QStringLiteral("X2"), QStringLiteral("C1"))}),
            1u);
  // One edge stands for the join in the wire's zone. Its first side is the cable symbol X1 itself
  // and not the return R1: the returns belong to the cable's zone, and the wires meet through the
  // conductors.
  EXPECT_EQ(one->ReturnEdges.size(), 1u);
  // The join runs from the conductor that comes first: sheet 1's.
  EXPECT_EQ(FieldText(one->ReturnEdges[0].Return1->FData.CID_RIF), QStringLiteral("X1"));
  EXPECT_TRUE(one->ReturnEdges[0].DirForward);
  EXPECT_EQ(wm.GetWireOfPin(QStringLiteral("A"), QStringLiteral("C1")), wm.GetWireOfPin(QStringLiteral("B"), QStringLiteral("C1")));
  EXPECT_EQ(wm.GetWireOfPin(QStringLiteral("A"), QStringLiteral("C2")), wm.GetWireOfPin(QStringLiteral("B"), QStringLiteral("C2")));
  // Both wires lead from A to B through the same cable, so this guards against joining everything
  // that touches the cable into a single wire.
  EXPECT_NE(wm.GetWireOfPin(QStringLiteral("A"), QStringLiteral("C1")), wm.GetWireOfPin(QStringLiteral("A"), QStringLiteral("C2")));
  ASSERT_TRUE(one->ZoneResolved);
  EXPECT_EQ(one->Resolution->LinkEdgeTexts(), QStringList{QStringLiteral("A.C1->B.C1")});
}

}  // namespace

// A zone's sub-zones come back in ID order however they were added, also after more are
// added between walks.
TEST(WireZoneParts, SubZonesWalkInIdOrder) {
  // The order is by character code with upper case first, so the last entry, "B", belongs before
  // "a". It is held back at first, to be added after the list has already been walked.
  const QStringList ids = {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("aa"),
                           QStringLiteral("B")};
  // The sub-zones are owned here and the list gets plain pointers. As subs is declared before
  // list, it is destroyed after it, so the list never outlives what it points to.
  std::vector<std::unique_ptr<TWSubZoneGraph>> subs;
  for (const QString& id : ids) subs.push_back(std::make_unique<TWSubZoneGraph>(nullptr, nullptr, id));
  auto walk = [](const TWSubZoneList& list) {
    QStringList out;
    for (const auto& [id, sub] : list) out << id + u'=' + sub->ID();
    return out.join(u' ');
  };
  TWSubZoneList list;
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(list.Add(subs[i].get()));
  // Adding a sub-zone whose ID is already there is refused and returns false, and the list stays
  // as it was; with "B" added later the size is 5 and not 6.
  EXPECT_FALSE(list.Add(subs[1].get()));
  EXPECT_EQ(walk(list), QStringLiteral("a=a aa=aa b=b c=c"));
  // This comes after a walk on purpose. If the list were put in order only once, at its first
  // walk, the new entry would stay at the end instead of moving to the front.
  EXPECT_TRUE(list.Add(subs[4].get()));
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(walk(list), QStringLiteral("B=B a=a aa=aa b=b c=c"));
  EXPECT_EQ(list.count(QStringLiteral("aa")), 1u);
  EXPECT_EQ(list.count(QStringLiteral("A")), 0u);
}
