// The two-way key relation, positions and their order, the point store, segment tests,
// symbol marks, wire segments, iterator lists and the wire value classes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/collections/qn_dictionary.h"
#include "connector/wire/double_keys.h"
#include "connector/wire/tests/wire_test_helpers.h"
#include "connector/wire/wire_basic.h"
#include "connector/wire/wire_elements.h"

using namespace qn;

namespace {

int gA = 1, gB = 2, gC = 3;

TEST(DoubleKeys, FirstDataStaysAndRelatedKeysAreSorted) {
  TDoubleKeys keys;
  keys.AddKeys("a", "y", &gA, &gB);
  keys.AddKeys("a", "x", &gC, &gC);
  EXPECT_EQ(keys.FindDataA("a"), &gA);
  EXPECT_EQ(keys.FindDataB("x"), &gC);
  QStringList related;
  ASSERT_TRUE(keys.FindA("a", &related, false));
  EXPECT_EQ(related, (QStringList{"x", "y"}));
  EXPECT_EQ(keys.CountA(), 1);
  EXPECT_EQ(keys.CountB(), 2);
  EXPECT_EQ(keys.GetKeyB(0), QStringLiteral("x"));
  EXPECT_EQ(keys.GetDataB(1), &gB);
  EXPECT_EQ(keys.FindDataA("missing"), nullptr);
}

TEST(DoubleKeys, AddingForANewAKeyOnlyAndPositionsAfterChanges) {
  TDoubleKeys keys;
  EXPECT_TRUE(keys.AddKeysIfNewA("p", "c1", &gA, &gB));
  EXPECT_FALSE(keys.AddKeysIfNewA("p", "c2", &gC, &gC));
  QStringList related;
  ASSERT_TRUE(keys.FindA("p", &related, false));
  EXPECT_EQ(related, QStringList{"c1"});
  EXPECT_FALSE(keys.FindB("c2"));
  EXPECT_EQ(keys.FindDataA("p"), &gA);
  EXPECT_TRUE(keys.AddKeysIfNewA("q", "c1"));
  ASSERT_TRUE(keys.FindB("c1", &related, false));
  EXPECT_EQ(related, (QStringList{"p", "q"}));
  // Positions follow the key order of the moment.
  keys.AddKeys("a", "c0");
  EXPECT_EQ(keys.GetKeyA(0), QStringLiteral("a"));
  EXPECT_EQ(keys.GetKeyA(2), QStringLiteral("q"));
  keys.RemoveKeyA("a");
  EXPECT_EQ(keys.CountA(), 2);
  EXPECT_EQ(keys.GetKeyA(0), QStringLiteral("p"));
  EXPECT_EQ(keys.GetKeyB(0), QStringLiteral("c1"));
  EXPECT_EQ(keys.CountB(), 1);
}

TEST(DoubleKeys, FindingEmptiesTheListAndIndexesStopAtTheEnd) {
  TDoubleKeys keys;
  keys.AddKeys("a", "x");
  keys.AddKeys("a", "y");
  QStringList related{"old"};
  EXPECT_FALSE(keys.FindA("missing", &related, false));
  EXPECT_TRUE(related.isEmpty());
  related = QStringList{"old"};
  EXPECT_TRUE(keys.FindB("x", &related, true));
  EXPECT_EQ(related, (QStringList{"old", "a"}));

  QString key = "stale";
  EXPECT_TRUE(keys.FindA("a", 1, key));
  EXPECT_EQ(key, QStringLiteral("y"));
  EXPECT_FALSE(keys.FindA("a", 2, key));
  EXPECT_TRUE(key.isEmpty());
  EXPECT_FALSE(keys.FindA("a", -1, key));
  EXPECT_FALSE(keys.FindB("nope", 0, key));
}

TEST(DoubleKeys, PairsInTheOtherOrderOnlyWhenAsked) {
  TDoubleKeys keys;
  keys.AddKeys("p", "q");
  EXPECT_TRUE(keys.PairOfKeysExists("p", "q", false));
  EXPECT_FALSE(keys.PairOfKeysExists("q", "p", false));
  keys.AddKeys("q", "z");  // q is now also an A key, without p
  EXPECT_FALSE(keys.PairOfKeysExists("q", "p", false));
  EXPECT_TRUE(keys.PairOfKeysExists("q", "p", true));
}

TEST(DoubleKeys, RemovingAKeyDropsOrphansOfTheOtherSide) {
  TDoubleKeys keys;
  keys.AddKeys("a", "x");
  keys.AddKeys("z", "x");
  keys.AddKeys("a", "only");
  keys.RemoveKeyA("a");
  QStringList related;
  EXPECT_TRUE(keys.FindB("x", &related, false));
  EXPECT_EQ(related, QStringList{"z"});
  EXPECT_FALSE(keys.FindB("only"));
  keys.RemoveKeyB("x");
  EXPECT_FALSE(keys.FindA("z"));
  EXPECT_EQ(keys.CountA(), 0);
}

// One key object related to many in a row, as a sheet build does, and the same object again
// after its key went (removed, orphaned or cleared): each time a key of its own with the data
// it came with.
TEST(DoubleKeys, OneKeyObjectAddedInARowAndAgainAfterItWent) {
  TDoubleKeys keys;
  const QString sheet = QStringLiteral("sheet"), zone = QStringLiteral("zone");
  for (const char* sub : {"s2", "s1", "s3"}) keys.AddKeys(sheet, QString::fromLatin1(sub), &gA, &gB);
  QStringList related;
  ASSERT_TRUE(keys.FindA(sheet, &related, false));
  EXPECT_EQ(related, (QStringList{"s1", "s2", "s3"}));
  EXPECT_EQ(keys.CountA(), 1);
  keys.RemoveKeyA(sheet);
  keys.AddKeys(sheet, "s4", &gC);
  EXPECT_EQ(keys.FindDataA(sheet), &gC);
  ASSERT_TRUE(keys.FindA(sheet, &related, false));
  EXPECT_EQ(related, QStringList{"s4"});
  // A B key orphaned by the removal of its only A key goes, and comes back new.
  keys.AddKeys("line", zone, nullptr, &gA);
  keys.RemoveKeyA("line");
  EXPECT_FALSE(keys.FindB(zone));
  keys.AddKeys("other", zone, nullptr, &gB);
  EXPECT_EQ(keys.FindDataB(zone), &gB);
  keys.Clear();
  keys.AddKeys(sheet, zone, &gB, &gC);
  EXPECT_EQ(keys.CountA(), 1);
  EXPECT_EQ(keys.CountB(), 1);
  EXPECT_EQ(keys.FindDataA(sheet), &gB);
  EXPECT_EQ(keys.FindDataB(zone), &gC);
}

// Hundreds of keys, half of them removed and others added in their place: every key keeps
// its data and relations, and positions follow the key order.
TEST(DoubleKeys, ManyKeysRemovedAndAddedAgain) {
  TDoubleKeys keys;
  const auto name = [](const char* prefix, int i) { return QStringLiteral("%1%2").arg(prefix).arg(i, 4, 10, QChar('0')); };
  for (int i = 0; i < 600; ++i) keys.AddKeys(name("a", i), name("b", i % 7), &gA, &gB);
  for (int i = 0; i < 600; i += 2) keys.RemoveKeyA(name("a", i));
  for (int i = 0; i < 300; ++i) keys.AddKeys(name("c", i), name("b", 9), &gC, &gC);
  EXPECT_EQ(keys.CountA(), 600);
  EXPECT_EQ(keys.CountB(), 8);
  EXPECT_EQ(keys.GetKeyA(0), name("a", 1));
  EXPECT_EQ(keys.GetKeyA(299), name("a", 599));
  EXPECT_EQ(keys.GetKeyA(300), name("c", 0));
  EXPECT_EQ(keys.GetDataA(300), &gC);
  EXPECT_FALSE(keys.FindA(name("a", 2)));
  EXPECT_EQ(keys.FindDataA(name("a", 3)), &gA);
  QStringList related;
  ASSERT_TRUE(keys.FindB(name("b", 1), &related, false));
  EXPECT_EQ(related.size(), 43);  // the odd ones of 1, 8, 15...
  EXPECT_EQ(related.front(), name("a", 1));
  ASSERT_TRUE(keys.FindB(name("b", 9), &related, false));
  EXPECT_EQ(related.size(), 300);
}

// Room reserved beside keys already there and places of removed ones, then more keys than
// reserved: nothing held is lost or moved.
TEST(DoubleKeys, ReservedRoomAndMoreKeysThanReserved) {
  TDoubleKeys keys;
  const auto name = [](int i) { return QStringLiteral("k%1").arg(i); };
  for (int i = 0; i < 5; ++i) keys.AddKeys(name(i), "z", &gA, &gB);
  keys.RemoveKeyA(name(1));
  const QString& kept = keys.GetKeyA(0);
  keys.Reserve(12, 3);
  for (int i = 5; i < 40; ++i) keys.AddKeys(name(i), i % 2 ? "y" : "z", &gC, &gC);
  EXPECT_EQ(kept, name(0));
  EXPECT_EQ(keys.CountA(), 39);
  EXPECT_EQ(keys.FindDataA(name(0)), &gA);
  EXPECT_EQ(keys.FindDataA(name(39)), &gC);
  EXPECT_FALSE(keys.FindA(name(1)));
  QStringList related;
  ASSERT_TRUE(keys.FindB("y", &related, false));
  EXPECT_EQ(related.size(), 18);
  EXPECT_EQ(keys.GetKeyB(1), QStringLiteral("z"));
}

// A B key given as a view is a copy: the text it was read from may change afterwards.
TEST(DoubleKeys, AViewOfTheBKeyIsCopied) {
  TDoubleKeys keys;
  char16_t field[] = u"K1";
  EXPECT_TRUE(keys.AddKeysIfNewA("p", QStringView(field), &gA, &gB));
  EXPECT_TRUE(keys.AddKeysIfNewA("q", QStringView(field)));
  field[1] = u'2';
  EXPECT_TRUE(keys.AddKeysIfNewA("r", QStringView(field)));
  QStringList related;
  ASSERT_TRUE(keys.FindB("K1", &related, false));
  EXPECT_EQ(related, (QStringList{"p", "q"}));
  EXPECT_EQ(keys.FindDataB("K1"), &gB);
  ASSERT_TRUE(keys.FindA("r", &related, false));
  EXPECT_EQ(related, QStringList{"K2"});
}

TEST(WireGeometry, PointOrder) {
  // Same column within the tolerance: the higher point comes first.
  EXPECT_EQ(ComparePoints({0, 0}, {0.0005, 5}, smTopBottomLeftRight, 0.001), 1);
  EXPECT_EQ(ComparePoints({0, 5}, {0.0005, 0}, smTopBottomLeftRight, 0.001), -1);
  EXPECT_EQ(ComparePoints({0, 0}, {1, 5}, smTopBottomLeftRight, 0.001), -1);
  // Rows: higher first, then left to right.
  EXPECT_EQ(ComparePoints({5, 10}, {0, 0}, smLeftRightTopBottom, 0.001), -1);
  EXPECT_EQ(ComparePoints({5, 10}, {0, 10.0005}, smLeftRightTopBottom, 0.001), 1);
  EXPECT_EQ(ComparePoints({1, 1}, {1.001, 1}, smLeftRightTopBottom, 0.001), 0);
}

TEST(WireGeometry, EntityPositionsBySheetThenPlace) {
  auto a = qntest_wire::Entity("A"), b = qntest_wire::Entity("B");
  SetField(b->FData.FOG_RIF, QStringLiteral("2"));
  TEntityPos pa, pb;
  pa.Entity = a.get();
  pb.Entity = b.get();
  pa.PtPos = {100, 0};  // lower and further right, but on sheet 1
  pb.PtPos = {0, 100};
  EXPECT_EQ(CompareEntityPos(&pa, &pb, false, false, smLeftRightTopBottom, 0), -1);
  EXPECT_EQ(CompareEntityPos(&pb, &pa, false, false, smTopBottomLeftRight, 0), 1);

  // Same sheet, column-wise list: (0, 0) comes before (10, 10); forced row order turns it.
  pb.Entity = a.get();
  pa.PtPos = {0, 0};
  pb.PtPos = {10, 10};
  EXPECT_EQ(CompareEntityPos(&pa, &pb, false, false, smTopBottomLeftRight, 0), -1);
  pa.ForceOrderLRTB = true;
  EXPECT_EQ(CompareEntityPos(&pa, &pb, false, false, smTopBottomLeftRight, 0), -1);
  pb.ForceOrderLRTB = true;
  EXPECT_EQ(CompareEntityPos(&pa, &pb, false, false, smTopBottomLeftRight, 0), 1);

  TEntityPosList list;
  list.SortMode = smTopBottomLeftRight;
  TEntityPos p1, p2, p3;
  p1.Entity = p2.Entity = p3.Entity = a.get();
  p1.PtPos = {5, 0};
  p2.PtPos = {0, 0};
  p3.PtPos = {0, 9};
  list.Add(&p1);
  list.Add(&p2);
  list.Add(&p3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetKey(0), &p3);
  EXPECT_EQ(list.GetKey(1), &p2);
  EXPECT_EQ(list.GetKey(2), &p1);
}

TEST(WireGeometry, SegmentIntersections) {
  bool parallel = true, intersect = false;
  TGraphPoint cross{9, 9};
  SegmentsIntersect({0, 0}, {10, 10}, {0, 10}, {10, 0}, parallel, intersect, &cross);
  EXPECT_FALSE(parallel);
  EXPECT_TRUE(intersect);
  EXPECT_DOUBLE_EQ(cross.X, 5);
  EXPECT_DOUBLE_EQ(cross.Y, 5);

  SegmentsIntersect({0, 0}, {1, 1}, {0, 10}, {10, 0}, parallel, intersect, &cross);
  EXPECT_FALSE(intersect);
  EXPECT_EQ(cross.X, 0);

  // Collinear, B starting inside A: an end of B lies on A, no point.
  cross = {9, 9};
  SegmentsIntersect({0, 0}, {10, 0}, {5, 0}, {20, 0}, parallel, intersect, &cross);
  EXPECT_TRUE(parallel);
  EXPECT_TRUE(intersect);
  EXPECT_EQ(cross.X, 0);
  // A inside a longer B: no end of B lies on A.
  SegmentsIntersect({2, 0}, {4, 0}, {0, 0}, {10, 0}, parallel, intersect);
  EXPECT_TRUE(parallel);
  EXPECT_FALSE(intersect);
  // Vertical collinear ones, and parallel ones apart.
  SegmentsIntersect({0, 0}, {0, 10}, {0, 10}, {0, 20}, parallel, intersect);
  EXPECT_TRUE(parallel && intersect);
  SegmentsIntersect({0, 0}, {10, 0}, {0, 1}, {10, 1}, parallel, intersect);
  EXPECT_TRUE(parallel);
  EXPECT_FALSE(intersect);

  double m = 0, q = 0;
  EXPECT_FALSE(LineCoefficients({1, 1}, {1, 1}, m, q));
  EXPECT_TRUE(LineCoefficients({0, 1}, {2, 5}, m, q));
  EXPECT_DOUBLE_EQ(m, 2);
  EXPECT_DOUBLE_EQ(q, 1);
}

TEST(WireGeometry, VerticalAngles) {
  const double pi = std::numbers::pi;
  EXPECT_TRUE(IsVerticalAngle(3 * pi / 2));
  EXPECT_FALSE(IsVerticalAngle(pi));
  EXPECT_FALSE(IsVerticalAngle(3 * pi / 2 + 2 * pi));
  EXPECT_TRUE(IsVerticalAngle(0.7853981633974483));
  EXPECT_TRUE(IsVerticalAngle(5.497787143782138));
  EXPECT_FALSE(IsVerticalAngle(0));
}

TEST(WireGeometry, ReturnMarks) {
  const struct {
    QString text, mark, hash, level;
  } cases[] = {{"X1 # 2 > L", "X1", "2", "L"}, {"X1>L#2", "X1", "2", "L"}, {"X1", "X1", "", ""},
               {" X1 #", "X1", "", ""},       {">L", "", "", "L"},        {"A#B#C", "A", "B#C", ""}};
  for (const auto& c : cases) {
    QString mark, hash, level;
    SplitReturnMark(c.text, mark, hash, level);
    EXPECT_EQ(mark, c.mark) << c.text.toStdString();
    EXPECT_EQ(hash, c.hash) << c.text.toStdString();
    EXPECT_EQ(level, c.level) << c.text.toStdString();
  }
  EXPECT_EQ(JoinReturnMark("X1", "", "L"), QStringLiteral("X1>L"));
  EXPECT_EQ(JoinReturnMark("X1", "2", "L"), QStringLiteral("X1#2>L"));
  EXPECT_EQ(ReturnMarkText("X1>L"), QStringLiteral("X1"));
  EXPECT_EQ(ReturnRecordLevel(QStringLiteral("X1#2>L3¦a¦b")), QStringLiteral("L3"));
  QString mark, hash, level, f2, f3;
  SplitReturnRecord(QStringLiteral("W5¦two¦three"), mark, hash, level, f2, f3);
  EXPECT_EQ(mark + f2 + f3, QStringLiteral("W5twothree"));
  EXPECT_EQ(JoinTagAndPin("K1", "13", true), QStringLiteral("K1.13"));
  EXPECT_EQ(JoinTagAndPin("K1", "13", false), QStringLiteral("K1(13)"));
  EXPECT_EQ(JoinTagAndPin("K1", "", true), QStringLiteral("K1"));
  EXPECT_EQ(JoinTagAndPin("", "13", true), QStringLiteral("13"));
}

TEST(WireGeometry, WireSegmentsInWholeGroupsOnly) {
  auto wire = qntest_wire::Entity("W", "W");
  std::vector<double> values(13);
  for (int i = 0; i < 13; ++i) values[size_t(i)] = i;
  values[5] = 2.6;  // a segment index is rounded
  SetEntValues(wire->FData, values.data());
  StoreField<int32_t>(wire->FData, offsetof(REntData, ValueCount), 13);
  int counter = 0, segment = 0;
  TGraphPoint p1, p2;
  double radius = 0;
  ASSERT_TRUE(GetWirePointPair(wire->FData, counter, p1, p2, radius, segment));
  EXPECT_EQ(p2.X, 2);
  EXPECT_EQ(segment, 3);
  ASSERT_TRUE(GetWirePointPair(wire->FData, counter, p1, p2, radius, segment));
  EXPECT_EQ(p1.X, 6);
  EXPECT_EQ(radius, 10);
  EXPECT_EQ(counter, 2);
  EXPECT_FALSE(GetWirePointPair(wire->FData, counter, p1, p2, radius, segment));
  EXPECT_EQ(p1.X, 0);
  EXPECT_EQ(counter, 2);
  SetEntValues(wire->FData, nullptr);  // the vector is ours, not the record's

  EXPECT_FALSE(WireHasIndRif(wire->FData));
  const QString ind = "x";
  ReplaceAllocStr(wire->FData.IND_RIF, ind);
  EXPECT_TRUE(WireHasIndRif(wire->FData));
}

TEST(WireGeometry, ConstraintEntities) {
  auto e = qntest_wire::Entity("V");
  const struct {
    QString kind, sig;
    bool bus, result;
  } cases[] = {{"V", "", false, true},   {"VB", "", false, false}, {"VB", "", true, true},
               {"VM", "", true, false},  {"VM", "S", false, true}, {"R", "S", true, false}};
  for (const auto& c : cases) {
    SetField(e->FData.TIP_BLO, c.kind);
    SetField(e->FData.SIG_RIF, c.sig);
    EXPECT_EQ(EntIsWireConstraint(e->FData, c.bus), c.result) << c.kind.toStdString();
  }
}

TEST(WireGeometry, PointWindowIsInclusiveAtTheTolerance) {
  int a = 0, b = 0, c = 0;
  TGraphPointMatrix matrix;
  matrix.Add({10, 10}, &a);
  matrix.Add({10.5, 10}, &b);
  matrix.Add({10, 11}, &c);
  std::vector<void*> found;
  EXPECT_TRUE(matrix.FindData({10, 10.5}, 0.5, found));
  EXPECT_EQ(found.size(), 3u);
  EXPECT_TRUE(matrix.FindData({10.25, 10}, 0.25, found));
  EXPECT_EQ(found.size(), 2u);
  EXPECT_FALSE(matrix.Find({10.25, 10.5}, 0.2));
  // Delta 0: only equal coordinates (within the rounding of doubles).
  EXPECT_TRUE(matrix.Find({0.1 + 0.2 + 9.7, 10}, 0));
  EXPECT_FALSE(matrix.Find({10.000001, 10}, 0));
  EXPECT_FALSE(matrix.FindData({50, 50}, 1, found));
  EXPECT_TRUE(found.empty());

  // Ascending X, then Y, in column mode.
  ASSERT_TRUE(matrix.First());
  EXPECT_EQ(matrix.GetData(), &a);
  ASSERT_TRUE(matrix.Next());
  EXPECT_EQ(matrix.GetData(), &c);
  EXPECT_EQ(matrix.Get().Y, 11);
  ASSERT_TRUE(matrix.Next());
  EXPECT_EQ(matrix.GetData(), &b);
  EXPECT_FALSE(matrix.Next());

  TGraphPointMatrix rows;
  rows.SetSortMode(smLeftRightTopBottom);
  rows.Add({3, 1}, &a);
  rows.Add({1, 2}, &b);
  ASSERT_TRUE(rows.First());
  EXPECT_EQ(rows.Get().X, 3);
  EXPECT_EQ(rows.Get().Y, 1);
}

TEST(WireGeometry, IteratorListEmptiesItselfPastTheEnd) {
  TIteratorList<TWLine> list(true, true);
  list.Add(new TWLine);
  list.Add(new TWLine);
  auto& it = list.Enum();
  EXPECT_EQ(it.Start(), 2);
  EXPECT_EQ(it.Index(), 0);
  EXPECT_EQ(it.Next(), 1);
  EXPECT_EQ(it.Next(), -1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(it.Start(), 0);

  TIteratorList<TWLine> kept(true, false);
  kept.Add(new TWLine);
  auto own = kept.GetEnumerator();
  EXPECT_EQ(own.Start(), 1);
  EXPECT_EQ(own.Next(), -1);
  EXPECT_EQ(kept.Count(), 1);
}

TEST(WireElements, PinCopiesLeaveLinksBehind) {
  TWPin source, partner, copy;
  source.Tag = "1";
  source.Key = "K1¦1";
  source.PinType = ptConnector;
  source.CblWayEndPoint = 2;
  source.Phase = "L1";
  source.IOLinkWith = &partner;
  source.LinkToTags.Add("X2");
  source.PtPos = {4, 5};
  copy.LinkToTags.Add("OLD");
  copy.Assign(&source);
  EXPECT_EQ(copy.Key, source.Key);
  EXPECT_EQ(copy.PinType, ptConnector);
  EXPECT_EQ(copy.CblWayEndPoint, 2);
  EXPECT_EQ(copy.Phase, QStringLiteral("L1"));
  EXPECT_EQ(copy.PtPos.Y, 5);
  EXPECT_EQ(copy.IOLinkWith, nullptr);
  EXPECT_EQ(copy.LinkToTags.Count(), 0);

  TWLine line, lineCopy;
  line.LinkType = ltWireBus;
  line.Column = "3";
  line.HasMarkDistance = true;
  lineCopy.Assign(&line);
  EXPECT_TRUE(lineCopy.IsBusLine());
  EXPECT_EQ(lineCopy.Column, QStringLiteral("3"));
  EXPECT_TRUE(lineCopy.HasMarkDistance);
}

TEST(WireElements, PinsOrderByKeyWithCase) {
  TWPin lower, upper;
  lower.Key = "k1";
  upper.Key = "K1";
  TQnDictionary<TWPin*, int> pins;
  pins.SetCustomComparer(TWPin::GetCustomComparer());
  pins.Add(&lower, 1);
  pins.Add(&upper, 2);
  ASSERT_EQ(pins.Count(), 2);
  EXPECT_EQ(pins.GetKey(0), &upper);

  TWMarkRef ref;
  ref.SheetIDs.Add("b");
  ref.SheetIDs.Add("B");
  ref.SheetIDs.Add("b");
  EXPECT_EQ(ref.SheetIDs.Count(), 2);
}

}  // namespace
