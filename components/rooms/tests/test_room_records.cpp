// Room types and their combo boxes, deep copies of room-record chains, and the
// LocationEditor request as the CAD add-in reads it from drag01.ini.
#include "common/cad/drag_ini.h"
#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "components/rooms/location_chain.h"
#include "components/rooms/room_types.h"
#include "qn_test_env.h"
#include "rooms_test_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>

using namespace qn::partkit;

TEST(RoomTypes, DescriptionsAndCombos) {
  EXPECT_EQ(RoomTypeDescription(0), u"Unità immobiliare");
  EXPECT_EQ(RoomTypeDescription(15), "Locale da bagno, lavatrice non prevista");
  EXPECT_EQ(RoomTypeDescription(19), "");
  EXPECT_EQ(RoomTypeDescription(-1), "");

  QComboBox combo;
  const struct {
    int mask;
    bool withUnit, withAll;
    int count;
    QString selected;
  } cases[] = {
      {kStdCei648, false, false, 15, "Locale generico"},
      {kStdNbr5410, false, false, 11, "Locale generico"},
      {kStdBoth, false, false, 8, "Locale generico"},
      {kStdCei648, true, false, 16, QString::fromUtf8("Unità immobiliare")},
      {kStdNbr5410, false, true, 12, "Tutti i locali"},
  };
  for (const auto& c : cases) {
    FillRoomTypeCombo(&combo, c.mask, c.withUnit, c.withAll);
    EXPECT_EQ(combo.count(), c.count) << c.mask;
    EXPECT_EQ(combo.currentText(), c.selected) << c.mask;
  }
  EXPECT_EQ(GetRoomType(&combo), -1);  // "Tutti i locali" has no type

  FillRoomTypeCombo(&combo, kStdCei648, false, false);
  EXPECT_EQ(combo.findText("Dispensa"), -1);
  SelectRoomType(&combo, 16);
  EXPECT_EQ(combo.currentText(), "Locale generico");
  SelectRoomType(&combo, 13);
  EXPECT_EQ(GetRoomType(&combo), 13);
  combo.clear();
  SelectRoomType(&combo, 1);
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(GetRoomType(&combo), -1);
}

TEST(LocationChains, CopiesAreDeepAndFreesLeaveNothing) {
  PQnLocationData first = roomtest::NewRoom("P1", 14, 12.5, 14, 3);
  roomtest::AddSymbol(first, "E1", "C1~C2", "L1");
  roomtest::AddSymbol(first, "E2", "", "");
  qn::AttrSetValue(*first->pExData, QString(400, u'v'));  // a long value, copied too
  first->Next = roomtest::NewRoom("P2", 4, 9);
  first->Owner = reinterpret_cast<void*>(0x1234);

  PQnLocationData copy = CopyLocationChain(first);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->Next, nullptr);
  EXPECT_EQ(copy->Next->Next, nullptr);
  EXPECT_NE(copy->pExData, first->pExData);
  EXPECT_EQ(copy->Owner, first->Owner);
  EXPECT_EQ(LocationText(copy->Id), "P1");
  EXPECT_EQ(copy->RoomType, 14);
  EXPECT_DOUBLE_EQ(copy->Perimeter, 14);
  EXPECT_EQ(qn::TextListCount(copy->pExData), 2);
  EXPECT_EQ(qn::AttrValue(*copy->pExData), QString(400, u'v'));
  EXPECT_EQ(qn::AttrTag(*copy->pExData->Next), "E2");
  EXPECT_EQ(LocationText(copy->Next->Id), "P2");
  FreeLocationChain(first);  // the copy does not share anything with it
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(LocationText(copy->Next->Id), "P2");
  FreeLocationChain(copy);
  EXPECT_EQ(CopyLocationChain(nullptr), nullptr);
  FreeLocationChain(copy);  // nothing for nil

  PQnLocationData record = NewLocationRecord();
  SetLocationText(record->Name, QString(300, u'n'));
  EXPECT_EQ(LocationText(record->Name).size(), 255);
  FreeLocationChain(record);
}

class LocationHandOff : public ::testing::Test {
 protected:
  void SetUp() override {
    qn::TPathTable paths = qn::Paths();
    paths.LocalCommonDir = qntest::freshDir("common");
    qn::SetPaths(paths);
  }
  // The request without its time stamp.
  static QStringList Request() {
    QStringList lines = qntest::iniReadByPython(qn::DragIniFileName()).split('\n');
    lines.removeIf([](const QString& line) { return line.startsWith("Drag/Time="); });
    return lines;
  }
};

TEST_F(LocationHandOff, ARecordThenTheFlaggedRooms) {
  PQnLocationData record = roomtest::NewRoom("P1", 14, 12);
  SetLocationText(record->Description, QStringLiteral("Camera è grande"));
  record->Selected = 2;
  PQnLocationData chain = roomtest::NewRoom("A", 1, 10);
  chain->Next = roomtest::NewRoom("B", 4, 10);
  chain->Next->Next = roomtest::NewRoom("C", 6, 4);
  chain->Selected = 1;
  chain->Next->Next->Selected = 1;
  void* manager = reinterpret_cast<void*>(intptr_t(-5000000000LL));
  SendLocationAction(kLocActionEquipmentTable, manager, record, chain);
  EXPECT_EQ(Request(), QStringList({"General/0=P1¦P1¦Camera è grande¦14¦2", "General/1=A¦A¦¦1¦1",
                                    "General/2=C¦C¦¦6¦1", "General/Action=LocationEditor",
                                    "General/LocAction=18", "General/LocManager=-5000000000"}));

  for (PQnLocationData room = chain; room; room = room->Next) room->Selected = 0;
  SendLocationAction(kLocActionInsertMarkers, reinterpret_cast<void*>(7), nullptr, chain);
  EXPECT_EQ(Request(), QStringList({"General/Action=LocationEditor", "General/LocAction=9", "General/LocManager=7"}));
  FreeLocationChain(record);
  FreeLocationChain(chain);
}
