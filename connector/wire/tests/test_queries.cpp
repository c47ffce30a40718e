// The wire manager's queries on drawings fed as the host feeds a connector: sheets by key and
// by category, the zones of a wire, pins that pass a wire on, the connection data of pins and
// links, and the search at a point.
#include <gtest/gtest.h>

#include "common/text/string_padded_list.h"
#include "common/trees/text_list.h"
#include "connector/wire/data_buffer.h"
#include "connector/wire/wire_iterator.h"
#include "linkbase.h"
#include "wire_zone_host.h"

using namespace qn;
using namespace qntest_wire;

namespace {

class WireQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedNewGuidHex(35);
    TMessages::Instance().Clear();
  }
  void TearDown() override { SeedNewGuidHex(0); }
  // A record kept for the test's length.
  const TRec* K(const TRec& r) {
    FKept.push_back(std::make_unique<TRec>(r));
    return FKept.back().get();
  }
  std::vector<std::unique_ptr<TRec>> FKept;
};

// Sections by colour index: 1 is 1.5, 2 is 2.5, 3 a bus bar of 10, 4 AWG 18 (0.82 mm²).
void SetSections(TZoneHost& host) {
  UseSections(host, {{"1", "0", "1.5"}, {"2", "0", "2.5"}, {"3", "2", "10"}, {"4", "0", "AWG 18"}});
}

TEST_F(WireQueries, ASheetIsKeyedBySheetThenDrawing) {
  TZoneHost host;
  host.Build({K(SheetRec(QStringLiteral("3"), QStringLiteral("D1"))),
              K(Line(QStringLiteral("L1"), {{0, 0, 10, 0}}, QStringLiteral("3"), 0, QStringLiteral("D1")))});
  TWManager& wm = host.Wm();
  ASSERT_NE(wm.FindSheet(QStringLiteral("D1"), QStringLiteral("3")), nullptr);
  EXPECT_EQ(wm.FindSheet(QStringLiteral("D1"), QStringLiteral("3")), wm.FindSheet(JoinKey(QStringLiteral("3"), QStringLiteral("D1"))));
  EXPECT_EQ(wm.FindSheet(QStringLiteral("3"), QStringLiteral("D1")), nullptr);
}

// Only analysed sheets whose category the mask does not exclude; sheets the manager does not
// hold never.
TEST_F(WireQueries, SheetsEnabledForAnalysisFollowTheListAndTheCategoryMask) {
  TZoneHost host;
  host.AnalysedSheets = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
  host.Params.ExcludeCategoryMask = 1;  // category 3
  host.Reinit();
  std::vector<TRec> records;
  for (const char* s : {"1", "2", "3", "4"}) {
    records.push_back(SheetRec(QString::fromLatin1(s)));
    records.push_back(Line(QStringLiteral("L") + QString::fromLatin1(s), {{0, 0, 10, 0}}, QString::fromLatin1(s)));
  }
  for (const TRec* r : Ptrs(records)) host.Feed(*r);
  const std::map<QString, int> categories{{"1", 0}, {"2", 3}, {"3", 0}, {"4", 9}};
  for (const auto& [sheet, category] : categories)
    host.Dbc.SheetsList()->Find(Key(sheet))->PageData.Category = category;
  host.Wm().BuildAll();
  TWManager& wm = host.Wm();
  ASSERT_EQ(wm.ShCount(), 4);
  const std::map<QString, bool> expected{{"1", true}, {"2", false}, {"3", false}, {"4", true}};
  for (const auto& [sheet, enabled] : expected) {
    SCOPED_TRACE(sheet.toStdString());
    EXPECT_EQ(wm.SheetEnabledForAnalysis(Key(sheet)), enabled);
    const int index = int(wm.SheetKeys().indexOf(Key(sheet)));
    EXPECT_EQ(wm.SheetEnabledForAnalysis(index), enabled);
  }
  EXPECT_FALSE(wm.SheetEnabledForAnalysis(Key(QStringLiteral("9"))));
  EXPECT_FALSE(wm.SheetEnabledForAnalysis(-1));
  EXPECT_FALSE(wm.SheetEnabledForAnalysis(4));
}

// Pins that share a LINK index pass the wire on: two lines apart are one wire of two zones.
TEST_F(WireQueries, LinkedPinsJoinTheirZonesIntoOneWire) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "linked" : "apart");
    TZoneHost host;
    const QStringList attrs = linked ? QStringList{QStringLiteral("LINK=1")} : QStringList{};
    host.Build({K(SheetRec(QStringLiteral("1"))), K(Line(QStringLiteral("L1"), {{0, 0, 10, 0}})),
                K(Line(QStringLiteral("L2"), {{0, 20, 10, 20}})),
                K(Component(QStringLiteral("K"), 0, 10,
                                   {{QStringLiteral("C1"), 0, 0, attrs}, {QStringLiteral("C2"), 0, 20, attrs}}))});
    TWManager& wm = host.Wm();
    TWSubZoneGraph* first = host.Sheet()->GetSubZoneOfLine(QStringLiteral("L1"));
    TWSubZoneGraph* second = host.Sheet()->GetSubZoneOfLine(QStringLiteral("L2"));
    ASSERT_TRUE(first && second);
    QStringList byPin;
    first->GetSubZoneLinkedByPin(byPin);
    EXPECT_EQ(byPin, linked ? QStringList({first->ID(), second->ID()}) : QStringList());
    ASSERT_EQ(wm.ZoneCount(), 2);
    EXPECT_EQ(wm.WireCount(), linked ? 1 : 2);
    const TWWire* wire = wm.GetWireOfPin(QStringLiteral("K"), QStringLiteral("C1"));
    ASSERT_NE(wire, nullptr);
    QStringList zones;
    EXPECT_TRUE(wm.GetZonesOfWire(wire->ID(), zones));
    QStringList expected{wm.GetZoneOfSubZone(first->ID())->ID()};
    if (linked) expected << wm.GetZoneOfSubZone(second->ID())->ID();
    expected.sort();  // gathered from the first new zone in ID order
    EXPECT_EQ(zones, expected);
    EXPECT_FALSE(wm.GetZonesOfWire(QStringLiteral("nowire"), zones));
    EXPECT_TRUE(zones.isEmpty());
  }
}

// A return's link information (utility command 7) takes the mark of the wire the return
// lies on, found by the manager through the return's sheet and sub-zone; the partner's
// position and direction follow.
TEST_F(WireQueries, AReturnsLinkInformationCarriesTheMarkOfItsWire) {
  TWireHost host;
  host.Settings.Selection = 1;
  host.Settings.AnalisiFili = 1;
  host.Settings.NumeraFili = 1;
  host.Settings.IniziaCon = 1;
  TAttr* sheets = nullptr;
  for (const char* s : {"1", "2"}) TextListAdd(sheets, QString::fromLatin1(s), QStringLiteral("A.dwg"), QString::fromLatin1(s));
  host.Wm().Init(true, false, 1.0, &host.Params, &host.Settings, sheets, reinterpret_cast<void*>(&TMessages::Callback));
  TextListFree(sheets);
  auto ret = [this](const char* key, const char* block, double x, const char* sheet) {
    TRec r = Symbol(QString::fromLatin1(key), QStringLiteral("R"), x, 0, QStringLiteral("X1"), QString::fromLatin1(sheet));
    SetField(r.Data.NOM_BLK, QString::fromLatin1(block));
    return K(r);
  };
  for (const TRec* r : {K(SheetRec(QStringLiteral("1"))), K(SheetRec(QStringLiteral("2"))),
                        K(Line(QStringLiteral("L1"), {{0, 0, 30, 0}})), ret("R1", "NPRIF1", 30, "1"),
                        K(Line(QStringLiteral("L2"), {{0, 0, 30, 0}}, QStringLiteral("2"))), ret("R2", "NARIF2", 0, "2")})
    host.Feed(*r);
  host.EndBatch();  // the links are made when the batch ends
  host.Wm().BuildAll();
  TWManagerBase& base = *host.Dbc.WireManager();
  EXPECT_TRUE(base.IsEnabled());
  const TShPage* page = nullptr;
  const TWWire* wire = base.GetWireOfReturn(QStringLiteral("R1"), page);
  ASSERT_NE(wire, nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FieldText(page->Foglio), QStringLiteral("1"));
  EXPECT_EQ(base.WireLinkType(wire), int(ltWire));
  EXPECT_EQ(base.GetWireOfReturn(QStringLiteral("L1"), page), nullptr);
  const QString mark = base.ComposeWireMark(wire, QString(), QString(), QString());
  ASSERT_FALSE(mark.isEmpty());

  const QString sep(QChar(0x00A6));
  std::vector<lb_char> buffer(256, 0);
  std::memcpy(buffer.data(), u"R1", 4);
  DbcUtils(&host.Dbc, 7, buffer.data(), int32_t(buffer.size()));
  EXPECT_EQ(QString::fromUtf16(buffer.data()).section(sep, 0, 0), mark);
}

// The phases of a wire gathered from the pins of all its zones: natural order, each once;
// a wire without phased pins has none.
TEST_F(WireQueries, AWiresAssignedPhasesComeFromTheZonesItJoins) {
  TZoneHost host;
  const QStringList linked{QStringLiteral("LINK=1")};
  host.Build({K(SheetRec(QStringLiteral("1"))), K(Line(QStringLiteral("L1"), {{0, 0, 10, 0}})),
              K(Line(QStringLiteral("L2"), {{0, 20, 10, 20}})), K(Line(QStringLiteral("L3"), {{0, 40, 10, 40}})),
              K(Component(QStringLiteral("K"), 0, 10,
                          {{QStringLiteral("C1"), 0, 0, linked}, {QStringLiteral("C2"), 0, 20, linked}})),
              K(Component(QStringLiteral("A"), 10, 0, {{QStringLiteral("C1"), 10, 0, {QStringLiteral("PHASE=L10")}}})),
              K(Component(QStringLiteral("B"), 10, 20, {{QStringLiteral("C1"), 10, 20, {QStringLiteral("PHASE=L2")}}})),
              K(Component(QStringLiteral("C"), 5, 20, {{QStringLiteral("C1"), 5, 20, {QStringLiteral("PHASE=L2")}}})),
              K(Component(QStringLiteral("D"), 0, 40, {{QStringLiteral("C1"), 0, 40, {}}}))});
  TWManager& wm = host.Wm();
  const TWWire* joined = wm.GetWireOfPin(QStringLiteral("A"), QStringLiteral("C1"));
  const TWWire* plain = wm.GetWireOfPin(QStringLiteral("D"), QStringLiteral("C1"));
  ASSERT_TRUE(joined && plain);
  ASSERT_EQ(joined->Zones.size(), 2u);
  TStringPaddedList phases;
  phases.Add(QStringLiteral("old"));
  EXPECT_EQ(joined->GetAssignedPhases(phases), 2);
  EXPECT_EQ(phases.AsStrings().ToStringList(), QStringList({"L2", "L10"}));
  EXPECT_EQ(plain->GetAssignedPhases(phases), 0);
}

// A pin within reach of the ends of two separate lines touches two zones of two wires: its
// wire is that of the zone whose ID sorts first, whatever the order of its sub-zones.
TEST_F(WireQueries, TheWireOfAPinOnTwoZonesIsThatOfTheSmallestZoneID) {
  bool sawOtherOrder = false;
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    SeedNewGuidHex(seed);
    TZoneHost host;
    host.Params.DistanzaPin = 2;
    host.Init();
    host.Build({K(SheetRec(QStringLiteral("1"))), K(Line(QStringLiteral("L1"), {{0, 0, 10, 0}})),
                K(Line(QStringLiteral("L2"), {{11, 0, 20, 0}})),
                K(Component(QStringLiteral("K"), 10.5, 0, {{QStringLiteral("C1"), 10.5, 0, {}}}))});
    TWManager& wm = host.Wm();
    const std::vector<TWZone*> zones = wm.GetZonesOfPin(QStringLiteral("K"), QStringLiteral("C1"));
    ASSERT_EQ(zones.size(), 2u);
    ASSERT_EQ(wm.WireCount(), 2);
    const TWZone* smallest = zones[0]->ID() < zones[1]->ID() ? zones[0] : zones[1];
    sawOtherOrder = sawOtherOrder || smallest != zones[0];
    EXPECT_EQ(wm.GetWireOfPin(QStringLiteral("K"), QStringLiteral("C1")), wm.GetWireOfZone(smallest->ID()));
  }
  EXPECT_TRUE(sawOtherOrder);
}

// A link's data: the plain line over a bus bar, the smaller section, pin 1's on a tie.
TEST_F(WireQueries, LinkConnectionDataPrefersPlainLinesAndSmallerSections) {
  struct TCase {
    const char* Name;
    int Color1, Color2;
    const char* Expected;  // the colour text of the line whose data is taken
  } cases[] = {
      {"1.5 and 2.5", 1, 2, "first"},   {"2.5 and 1.5", 2, 1, "second"}, {"equal", 2, 2, "first"},
      {"bus bar first", 3, 2, "second"}, {"bus bar second", 1, 3, "first"}, {"AWG 18 and 1.5", 1, 4, "second"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZoneHost host;
    SetSections(host);
    // A at the left end of the first line, B at the right end of the second; the lines meet.
    host.Build({K(SheetRec(QStringLiteral("1"))),
                K(Colored(Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), c.Color1, "first")),
                K(Colored(Line(QStringLiteral("L2"), {{10, 0, 20, 0}}), c.Color2, "second")),
                K(Component(QStringLiteral("A"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}})),
                K(Component(QStringLiteral("B"), 20, 0, {{QStringLiteral("C1"), 20, 0, {}}}))});
    TWManager& wm = host.Wm();
    const TWPin* a = wm.FindPin(QStringLiteral("A"), QStringLiteral("C1"));
    const TWPin* b = wm.FindPin(QStringLiteral("B"), QStringLiteral("C1"));
    ASSERT_TRUE(a && b);
    TWLineData data;
    wm.GetLinkConnectionData(a, b, data);
    EXPECT_EQ(data.Colore, QString::fromLatin1(c.Expected));
    EXPECT_EQ(data.Sezione, wm.GetSection(QString::fromLatin1(c.Expected) == u"first" ? c.Color1 : c.Color2));
  }
}

// Pins in no common zone, or without entity, give cleared data.
TEST_F(WireQueries, LinkConnectionDataOfPinsApartIsCleared) {
  TZoneHost host;
  SetSections(host);
  host.Build({K(SheetRec(QStringLiteral("1"))),
              K(Colored(Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), 1, "first")),
              K(Colored(Line(QStringLiteral("L2"), {{0, 20, 10, 20}}), 2, "second")),
              K(Component(QStringLiteral("A"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}})),
              K(Component(QStringLiteral("B"), 0, 20, {{QStringLiteral("C1"), 0, 20, {}}}))});
  TWManager& wm = host.Wm();
  const TWPin* a = wm.FindPin(QStringLiteral("A"), QStringLiteral("C1"));
  const TWPin* b = wm.FindPin(QStringLiteral("B"), QStringLiteral("C1"));
  TWLineData data;
  data.Colore = QStringLiteral("stale");
  wm.GetLinkConnectionData(a, b, data);
  EXPECT_TRUE(data.Colore.isEmpty());
  TWPin loose;
  data.Colore = QStringLiteral("stale");
  wm.GetLinkConnectionData(a, &loose, data);
  EXPECT_TRUE(data.Colore.isEmpty());
  EXPECT_TRUE(wm.GetPinConnectionData(a, data));
  EXPECT_EQ(data.Sezione, QStringLiteral("1.5"));
  EXPECT_FALSE(wm.GetPinConnectionData(&loose, data));
}

// A pin where two lines meet sits on a node of its own, joined to the junction by an edge
// without lines: its connection data and sections are still those of the lines there.
TEST_F(WireQueries, APinWhereLinesMeetReadsTheirLines) {
  TZoneHost host;
  SetSections(host);
  host.Build({K(SheetRec(QStringLiteral("1"))),
              K(Colored(Line(QStringLiteral("L1"), {{0, 0, 10, 0}}), 2, "left")),
              K(Colored(Line(QStringLiteral("L2"), {{10, 0, 10, 10}}), 2, "up")),
              K(Component(QStringLiteral("K"), 10, 0, {{QStringLiteral("C1"), 10, 0, {}}}))});
  TWManager& wm = host.Wm();
  std::vector<TWSubZoneNode*> nodes;
  ASSERT_TRUE(host.Sheet()->FindPinNodes(QStringLiteral("K"), QStringLiteral("C1"), nodes));
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(PinLineEdges(nodes[0]).size(), 2u);
  TWLineData data;
  EXPECT_TRUE(wm.GetPinConnectionData(wm.FindPin(QStringLiteral("K"), QStringLiteral("C1")), data));
  EXPECT_EQ(data.Sezione, QStringLiteral("2.5"));
  EXPECT_EQ(data.Colore, QStringLiteral("left"));
  // The host's question for the sections at a symbol's pins.
  TDataBuffer in;
  in.Write(QStringLiteral("K"));
  const void* out = nullptr;
  int32_t size = 0;
  ASSERT_EQ(WireIOUtilities(&host.Dbc, 34, in.Ptr(), int32_t(in.Size()), &out, &size), 1);
  TDataBuffer back;
  back.Load(out, size);
  EXPECT_EQ(back.ReadInt(), 1);
  EXPECT_EQ(back.ReadStr(), QStringLiteral("C1"));
  EXPECT_EQ(back.ReadStr(), QStringLiteral("2.5"));
}

// The first sub-zone of the link type with an edge within 0.1 of the point; its zone is
// resolved on the way.
TEST_F(WireQueries, SearchFromAPointFindsTheEdgeWithinTheNearDistance) {
  TZoneHost host;
  // A cable line nearer to the points than the wire line.
  host.Build({K(SheetRec(QStringLiteral("1"))), K(Line(QStringLiteral("L1"), {{0, 0, 10, 0}})),
              K(Line(QStringLiteral("K1"), {{0, 0.06, 10, 0.06}}, QStringLiteral("1"), 3)),
              K(Component(QStringLiteral("A"), 0, 0, {{QStringLiteral("C1"), 0, 0, {}}}))});
  TWManager& wm = host.Wm();
  struct TCase {
    const char* Name;
    double X, Y;
    TWLinkType Type;
    const char* Line;  // empty: nothing found
  } cases[] = {
      {"wire under the cable", 5, 0.06, ltWire, "L1"},
      {"the cable", 5, 0.05, ltCable, "K1"},
      {"at 0.1", 5, -0.1, ltWire, "L1"},
      {"at 0.11", 5, -0.11, ltWire, ""},
      {"past the end", 10.11, 0, ltWire, ""},
      {"no bus there", 5, 0, ltWireBus, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWSearchDataPt data;
    const bool found = wm.SearchDataFromPoint(data, {c.X, c.Y}, QStringLiteral("1"), QStringLiteral("A.dwg"), c.Type);
    ASSERT_EQ(found, *c.Line != 0);
    EXPECT_EQ(data.Pt.X, c.X);
    EXPECT_EQ(data.Sheet, host.Sheet());
    if (!found) continue;
    ASSERT_NE(data.SubEdge(), nullptr);
    EXPECT_EQ(data.SubEdge()->Entities.begin()->first, QString::fromLatin1(c.Line));
    EXPECT_EQ(data.SubGraph, host.Sheet()->GetSubZoneOfLine(QString::fromLatin1(c.Line)));
    ASSERT_NE(data.Zone, nullptr);
    EXPECT_TRUE(data.Zone->ZoneResolved);
    EXPECT_EQ(data.Wire, wm.GetWireOfZone(data.Zone->ID()));
    ASSERT_NE(data.HeadNode, nullptr);
  }
  TWSearchDataPt data;
  EXPECT_FALSE(wm.SearchDataFromPoint(data, {5, 0}, QStringLiteral("9"), QStringLiteral("A.dwg"), ltWire));
  EXPECT_EQ(data.Sheet, nullptr);
  EXPECT_EQ(wm.SearchDataFromPoint({5, 0.5}, QStringLiteral("1"), QStringLiteral("A.dwg"), ltWire), nullptr);
  auto hit = wm.SearchDataFromPoint({5, 0}, QStringLiteral("1"), QStringLiteral("A.dwg"), ltWire);
  ASSERT_NE(hit, nullptr);
  // The pin's head holds the line.
  EXPECT_EQ(hit->HeadNode->Pins.count(JoinKey(QStringLiteral("A"), QStringLiteral("C1"))), 1u);
}

// The search data's completion hook runs only after a successful search.
TEST_F(WireQueries, SearchEndRunsOnSuccessOnly) {
  struct TCounting : TWSearchDataPt {
    int Ends = 0;
    void DoSearchEnd() override { ++Ends; }
  };
  TZoneHost host;
  host.Build({K(SheetRec(QStringLiteral("1"))), K(Line(QStringLiteral("L1"), {{0, 0, 10, 0}}))});
  TCounting data;
  EXPECT_FALSE(host.Wm().SearchDataFromPoint(data, {5, 3}, QStringLiteral("1"), QStringLiteral("A.dwg"), ltNone));
  EXPECT_EQ(data.Ends, 0);
  EXPECT_TRUE(host.Wm().SearchDataFromPoint(data, {5, 0}, QStringLiteral("1"), QStringLiteral("A.dwg"), ltNone));
  EXPECT_EQ(data.Ends, 1);
}

// The constraint search answers with the nearest constraint: one on the picked stretch of
// line, else the one that fixed the wire's mark.
TEST_F(WireQueries, ConstraintSearchFallsBackFromTheStretchToTheWire) {
  TZoneHost host;
  // L1 and L2 meet L3 at (10, 0): the stretch of L2 holds no constraint symbol.
  host.Build({K(SheetRec(QStringLiteral("1"))), K(Line(QStringLiteral("L1"), {{0, 0, 10, 0}})),
              K(Line(QStringLiteral("L2"), {{10, 0, 20, 0}})), K(Line(QStringLiteral("L3"), {{10, 0, 10, 10}})),
              K(Symbol(QStringLiteral("V1"), QStringLiteral("V"), 3, 0, QStringLiteral("W7")))});
  TWManager& wm = host.Wm();
  TWSearchDataConstraint onStretch(&wm);
  ASSERT_TRUE(wm.SearchDataFromPoint(onStretch, {5, 0}, QStringLiteral("1"), QStringLiteral("A.dwg"), ltWire));
  ASSERT_EQ(onStretch.LocalConstraints.size(), 1u);
  EXPECT_EQ(FieldText(onStretch.GetEntity()->FData.CID_RIF), QStringLiteral("V1"));
  ASSERT_NE(onStretch.WireConstraint, nullptr);
  EXPECT_EQ(FieldText(onStretch.WireConstraint->FData.CID_RIF), QStringLiteral("V1"));

  TWSearchDataConstraint beyond(&wm);
  ASSERT_TRUE(wm.SearchDataFromPoint(beyond, {15, 0}, QStringLiteral("1"), QStringLiteral("A.dwg"), ltWire));
  EXPECT_TRUE(beyond.LocalConstraints.empty());
  EXPECT_EQ(beyond.LevelConstraint, nullptr);
  ASSERT_NE(beyond.GetEntity(), nullptr);
  EXPECT_EQ(FieldText(beyond.GetEntity()->FData.CID_RIF), QStringLiteral("V1"));
}

// The return search: the end nearer the picked point when both are free, kept for later
// picks with the same object, and the numbering direction of the link of the return there.
TEST_F(WireQueries, ReturnSearchKeepsItsSideAndReadsTheLinksDirection) {
  TZoneHost host;
  host.Links->Join(QStringLiteral("R1"), QStringLiteral("R2"), false, false);
  host.Build({K(SheetRec(QStringLiteral("1"))), K(SheetRec(QStringLiteral("2"))),
              K(Line(QStringLiteral("L1"), {{0, 0, 10, 0}})),
              K(Line(QStringLiteral("L2"), {{0, 0, 10, 0}}, QStringLiteral("2"))),
              K(Line(QStringLiteral("L3"), {{0, 20, 10, 20}})),
              K(Symbol(QStringLiteral("R1"), QStringLiteral("R"), 10, 0, QStringLiteral("X1"))),
              K(Symbol(QStringLiteral("R2"), QStringLiteral("R"), 0, 0, QStringLiteral("X1"), QStringLiteral("2")))});
  TWManager& wm = host.Wm();
  TWSearchDataReturn ret(&wm);
  ASSERT_TRUE(wm.SearchDataFromPoint(ret, {8, 0}, QStringLiteral("1"), QStringLiteral("A.dwg"), ltNone));
  EXPECT_TRUE(ret.OutputNode);
  ASSERT_NE(ret.GetEntity(), nullptr);
  EXPECT_EQ(FieldText(ret.GetEntity()->FData.CID_RIF), QStringLiteral("R1"));
  EXPECT_FALSE(ret.DirForward);  // the link of R1 numbers backwards
  EXPECT_EQ(ret.SideCount, 1);

  // A pick near the other end of another line keeps the side of the first pick.
  ASSERT_TRUE(wm.SearchDataFromPoint(ret, {1, 20}, QStringLiteral("1"), QStringLiteral("A.dwg"), ltNone));
  EXPECT_TRUE(ret.OutputNode);
  EXPECT_EQ(ret.Node->Pos.X, 10);
  EXPECT_EQ(ret.GetEntity(), nullptr);
  EXPECT_TRUE(ret.DirForward);  // no link at that end or near it

  // A fresh object chooses the nearer end.
  TWSearchDataReturn fresh(&wm);
  ASSERT_TRUE(wm.SearchDataFromPoint(fresh, {1, 20}, QStringLiteral("1"), QStringLiteral("A.dwg"), ltNone));
  EXPECT_FALSE(fresh.OutputNode);
  EXPECT_EQ(fresh.Node->Pos.X, 0);
}

// The connector asks its wire manager through the manager's base: the summary of a
// symbol's wires (utility command 11) carries the marks the numbering gave, each wire
// written for the symbol's own location and function.
TEST_F(WireQueries, TheConnectorsWireSummaryReadsTheMarksOfTheModel) {
  TZoneHost host({QStringLiteral("1")});
  const TRec s1 = SheetRec(QStringLiteral("1"));
  const TRec l1 = Line(QStringLiteral("L1"), {{0, 0, 20, 0}});
  const TRec l2 = Line(QStringLiteral("L2"), {{0, 10, 20, 10}});
  const TRec k1 = Component(QStringLiteral("K1"), 0, 5, {{QStringLiteral("C1"), 0, 0, {}}, {QStringLiteral("C2"), 0, 10, {}}});
  host.Build({&s1, &l1, &l2, &k1});
  TWManagerBase& base = *host.Dbc.WireManager();
  const TWWire* wire = base.GetWireOfPin(QStringLiteral("K1"), QStringLiteral("C2"));
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire, host.Wm().GetWireOfPin(QStringLiteral("K1"), QStringLiteral("C2")));
  EXPECT_EQ(base.GetWireOfPin(QStringLiteral("K1"), QStringLiteral("C9")), nullptr);
  const QString c1 = host.MarkAt(QStringLiteral("K1"), QStringLiteral("C1"));
  const QString c2 = host.MarkAt(QStringLiteral("K1"), QStringLiteral("C2"));
  ASSERT_FALSE(c1.isEmpty());
  ASSERT_FALSE(c2.isEmpty());
  EXPECT_EQ(base.ComposeWireMark(wire, QString(), QString(), QString()), c2);

  const QString sep(QChar(0x00A6));
  std::vector<lb_char> buffer(256, 0);
  const QString input = QStringLiteral("HK1") + sep + QStringLiteral("A.dwg");
  std::memcpy(buffer.data(), input.utf16(), size_t(input.size()) * 2);
  DbcUtils(&host.Dbc, 11, buffer.data(), int32_t(buffer.size()));
  EXPECT_EQ(QString::fromUtf16(buffer.data()), QStringList({"K1", "C2", "PK1", c1 + u'/' + c2}).join(sep));
}

}  // namespace
