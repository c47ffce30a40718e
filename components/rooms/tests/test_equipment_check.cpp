// The minimum-equipment check on symbols fed to a real connector: bands, lamp groups, power
// texts, the CEI 64-8 and ABNT NBR 5410 rule sets and the checks across rooms.
#include "components/rooms/location_chain.h"
#include "components/rooms/std_cei648.h"
#include "components/rooms/std_nbr5410.h"
#include "rooms_test_helpers.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

using namespace qn::partkit;
using roomtest::AddSymbol;
using roomtest::NewRoom;

namespace {

// "type text required/existing icon" per message.
QStringList Messages(const TStd& standard) {
  QStringList lines;
  for (int i = 0; i < standard.GetMessageCount(); ++i) {
    QString text, info;
    double need = 0, count = 0;
    int32_t icon = 0;
    standard.GetMessage(i).GetData(text, info, need, count, icon);
    lines << QStringLiteral("%1 %2 %3/%4 %5").arg(standard.GetMessage(i).MsgType).arg(text).arg(need).arg(count).arg(icon);
  }
  return lines;
}

template <typename T>
std::unique_ptr<T> Standard(const QMap<QString, QVariant>& params) {
  auto standard = TStd::Create<T>();
  standard->OnGetParam = [params](const QString& tag) { return params.value(tag); };
  return standard;
}

// Checks one room (the record is freed afterwards).
QStringList CheckRoom(TStd& standard, void* dbc, PQnLocationData record) {
  standard.ClearMessages();
  {
    TStdRoom room(dbc, record);
    standard.Check(room);
  }
  const QStringList lines = Messages(standard);
  FreeLocationChain(record);
  return lines;
}

class EquipmentCheck : public ::testing::Test {
 protected:
  roomtest::TConnector connector;
};

}  // namespace

TEST(PowerText, WattsAndAmpsOfRatingNotes) {
  const struct {
    QString note;
    double watts, amps;
  } cases[] = {
      {"2X58W", 116, 0},   {"1.5KW", 1500, 0}, {"16A", 0, 16},       {"100W/10A", 100, 10},
      {"3x18w-10a", 54, 10}, {"1KW", 1000, 0},   {"--//", 0, 0},       {"", 0, 0},
      {"X40W", 40, 0},     {"abcW", 0, 0},
  };
  for (const auto& c : cases) {
    const TPowerText power = ParsePowerText(c.note);
    EXPECT_DOUBLE_EQ(power.Watts, c.watts) << c.note.toStdString();
    EXPECT_DOUBLE_EQ(power.Amps, c.amps) << c.note.toStdString();
  }
}

TEST_F(EquipmentCheck, BandsTakeTheirUpperBound) {
  auto cei = Standard<TStdCEI648>({{"Level", 1}});
  const struct {
    int type;
    double area, perimeter, width;
    QString sockets;
  } cases[] = {
      {1, 12.00, 0, 0, "0 Punti prese 4/0 7"},   // (8, 12]
      {1, 12.005, 0, 0, "0 Punti prese 4/0 7"},  // within 0.01 of 12
      {1, 12.02, 0, 0, "0 Punti prese 5/0 7"},   // (12, 20]
      {1, 20, 0, 0, "0 Punti prese 5/0 7"},
      {1, 20.02, 0, 0, "0 Punti prese 6/0 7"},
      {2, 0, 14, 1.5, "0 Punti prese 2/0 7"},    // a hall 5.5 m long: above 5
      {2, 0, 13, 1.5, "0 Punti prese 1/0 7"},    // 5 m
  };
  for (const auto& c : cases) {
    const QStringList lines = CheckRoom(*cei, connector.Handle(), NewRoom("R", c.type, c.area, c.perimeter, c.width));
    ASSERT_FALSE(lines.isEmpty()) << c.area;
    EXPECT_EQ(lines.first(), c.sockets) << c.type << " " << c.area;
  }
  TStdRoom hall(nullptr, nullptr);
  PQnLocationData hallRecord = NewRoom("H", 2, 0, 14, 1.5);
  hall.Init(nullptr, hallRecord);
  EXPECT_EQ(hall.GetDimensionStr(true), "lunghezza: 5.5 m");
  hallRecord->RoomType = 1;
  hallRecord->Area = 14.5;
  EXPECT_EQ(hall.GetDimensionStr(true), u"superficie: 14.5 m²");
  FreeLocationChain(hallRecord);
}

TEST_F(EquipmentCheck, LampsWithoutSwitchAreReportedOnce) {
  connector.Feed({"E1", 8, "L1", ""});
  connector.Feed({"E2", 8, "L1", ""});
  connector.Feed({"E3", 10, "L1", ""});
  connector.Feed({"E4", 8, "L2", ""});
  connector.Feed({"E5", 17, "L3", ""});
  connector.Feed({"E6", 8, " ", ""});
  connector.Feed({"E7", 8, "L4", "", "S"});         // not an installation symbol
  connector.Feed({"E8", 8, "L5", "", "I", true});   // erased
  auto cei = Standard<TStdCEI648>({{"Level", 2}});
  PQnLocationData room = NewRoom("R1", 1, 15);
  for (const char* handle : {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9"}) AddSymbol(room, handle);
  const QStringList lines = CheckRoom(*cei, connector.Handle(), room);
  EXPECT_EQ(lines, QStringList({"0 Punti prese 7/0 7", "0 Punti luce 2/5 9", "0 Prese radio/TV 1/0 7",
                                "1 Lampada priva di interruttore 0/0 8", "1 Lampada L2 priva di interruttore 0/0 8",
                                "1 Lampada da parete L3 priva di interruttore 0/0 8"}));

  // With location and function in use a switch of the same mark elsewhere is another group;
  // a block type that is no number counts as nothing.
  connector.Feed({"F1", 8, "L7", "", "I", false, "+A", "F1"});
  connector.Feed({"F2", 10, "L7", "", "I", false, "+B", "F1"});
  connector.Feed({"F3", 0, "L7", "", "I", false, "+A", "F1", "X1"});
  for (bool useUbiFun : {false, true}) {
    auto grouped = Standard<TStdCEI648>({{"Level", 1}});
    grouped->SetUseUbiFun(useUbiFun);
    PQnLocationData hall = NewRoom("H", 10, 3);
    for (const char* handle : {"F1", "F2", "F3"}) AddSymbol(hall, handle);
    const QStringList hallLines = CheckRoom(*grouped, connector.Handle(), hall);
    EXPECT_EQ(hallLines.filter("priva di interruttore").size(), useUbiFun ? 1 : 0) << hallLines.join('|').toStdString();
    EXPECT_EQ(hallLines.first(), "0 Punti luce 1/1 9");
  }

  // Two rules of the same room see the lamp: one message.
  auto nbr = Standard<TStdNBR5410>({});
  PQnLocationData kitchen = NewRoom("K", 4, 10, 12);
  AddSymbol(kitchen, "E4");
  const QStringList kitchenLines = CheckRoom(*nbr, connector.Handle(), kitchen);
  EXPECT_EQ(kitchenLines.filter("priva di interruttore"), QStringList({"1 Lampada L2 priva di interruttore 0/0 8"}));
}

TEST_F(EquipmentCheck, Cei648RoomsAndDwellingUnit) {
  const struct {
    int level, type;
    double area;
    QStringList expected;
  } cases[] = {
      {2, 14, 15, {"0 Punti prese 6/0 7", "0 Punti luce 2/0 7", "0 Prese radio/TV 1/0 7"}},
      {1, 14, 15, {"0 Punti prese 4/0 7", "0 Punti luce 1/0 7", "0 Prese radio/TV 1/0 7"}},
      {1, 14, 8, {}},    // up to 8 m²: no rule
      // Balconies from 10 m² in the tables of the standard; the rule set starts above 10.
      {1, 9, 10, {}},
      {1, 9, 10.5, {"0 Punti prese 1/0 7", "0 Punti luce 1/0 7"}},
      // The storeroom has no band here, though the tables start at 1 m².
      {3, 10, 0.5, {"0 Punti luce 1/0 7"}},
  };
  for (const auto& c : cases) {
    auto cei = Standard<TStdCEI648>({{"Level", c.level}});
    EXPECT_EQ(CheckRoom(*cei, connector.Handle(), NewRoom("R", c.type, c.area)), c.expected) << c.type << " " << c.area;
  }

  auto unitAt = [&](double area, const QMap<QString, QVariant>& params) {
    auto cei = Standard<TStdCEI648>(params);
    return CheckRoom(*cei, connector.Handle(), NewRoom("U", 0, area));
  };
  const QMap<QString, QVariant> level3{{"Level", 3}, {"NumDiff", 2}, {"NumCir", 9}, {"NumSPD", 9}, {"SezCavo", 10.0}};
  EXPECT_TRUE(unitAt(50, level3).contains("0 Prese telefono/dati 1/0 7"));
  EXPECT_TRUE(unitAt(50.5, level3).contains("0 Prese telefono/dati 3/0 7"));

  const QStringList supply = unitAt(80, {{"Level", 3}, {"NumDiff", 2}, {"NumCir", 4}, {"NumSPD", 1}, {"SezCavo", 10.0}});
  EXPECT_EQ(supply.filter(QRegularExpression("^[2-5] ")),
            QStringList({"3 Circuiti elettrici 5/4 11", "4 SPD 2/1 11"}));
  // SPDs are asked at level 1 as well, where the public guides make them conditional.
  const QStringList thin = unitAt(40, {{"Level", 1}, {"NumDiff", 0}, {"NumCir", 2}, {"NumSPD", 0}, {"SezCavo", 4.0}});
  EXPECT_EQ(thin.filter(QRegularExpression("^[2-5] ")),
            QStringList({"2 Interruttori differenziali 2/0 11", "4 SPD 1/0 11",
                         "5 Sezione del cavo montante inferiore a 6 mm² 0/0 11"}));

  EXPECT_TRUE(unitAt(60, {{"Level", 1}, {"NumUnits", 3}}).contains("0 Campanello 3/0 7"));
  EXPECT_TRUE(unitAt(60, {{"Level", 1}, {"NumUnits", 1}}).contains("0 Campanello 1/0 7"));
  // 200 units do not wrap around into a negative count.
  EXPECT_TRUE(unitAt(60, {{"Level", 1}, {"NumUnits", 200}}).contains("0 Campanello 200/0 7"));
}

TEST(Cei648Tables, RowsOfTheRuleSet) {
  auto cei = TStd::Create<TStdCEI648>();
  EXPECT_EQ(cei->ConditionCount(), 39 + 22 + 12);
  ASSERT_NE(cei->FindEquipment("Interruttore"), nullptr);
  EXPECT_EQ(cei->FindEquipment("Funzioni sicurezza, comfort ed efficienza energetica")->Info,
            "Funzioni previste in CEI 64-8/3:2021, Tabella A, nota 4");
  EXPECT_EQ(cei->FindEquipment("Punti luce")->TIP_BLO_List, (std::set<int>{2, 7, 8, 17}));
  EXPECT_EQ(cei->AddEquipment(""), nullptr);
}

TEST_F(EquipmentCheck, Nbr5410PointsAndLoads) {
  const struct {
    int type;
    double area, perimeter;
    int hotel;
    QStringList expected;
  } cases[] = {
      {14, 9, 0, 0, {"0 Punto luce a soffitto 1/0 7", "6 Potenza punto luce a soffitto [W] 100/0 7",
                    "0 Punti prese 1/0 7", "6 Potenza punti prese [W] 100/0 7"}},
      {1, 14, 0, 0, {"0 Punto luce a soffitto 1/0 7", "6 Potenza punto luce a soffitto [W] 220/0 7",
                     "0 Punti prese 1/0 7", "6 Potenza punti prese [W] 100/0 7"}},
      {14, 9, 0, 1, {"0 Punto luce a soffitto o presa comandata 1/0 7",
                     "6 Potenza punto luce a soffitto o presa comandata [W] 100/0 7", "0 Punti prese 1/0 7",
                     "6 Potenza punti prese [W] 100/0 7"}},
      // Trunc(P / step) + 1: an exact multiple gets one more point than "one per 5 m or fraction".
      {14, 9, 15, 0, {"0 Punto luce a soffitto 1/0 7", "6 Potenza punto luce a soffitto [W] 100/0 7",
                      "0 Punti prese 4/0 7", "6 Potenza punti prese [W] 400/0 7"}},
      {14, 9, 12, 0, {"0 Punto luce a soffitto 1/0 7", "6 Potenza punto luce a soffitto [W] 100/0 7",
                      "0 Punti prese 3/0 7", "6 Potenza punti prese [W] 300/0 7"}},
      {4, 6, 12, 0, {"0 Punto luce a soffitto 1/0 7", "6 Potenza punto luce a soffitto [W] 100/0 7",
                     "0 Punti prese 4/0 7", "6 Potenza punti prese [W] 1900/0 7"}},
      // More than six sockets counted per room, not over the set of such rooms.
      {4, 6, 25, 0, {"0 Punto luce a soffitto 1/0 7", "6 Potenza punto luce a soffitto [W] 100/0 7",
                     "0 Punti prese 8/0 7", "6 Potenza punti prese [W] 1800/0 7"}},
      {1, 2.25, 0, 0, {"0 Punto luce a soffitto 1/0 7", "6 Potenza punto luce a soffitto [W] 100/0 7",
                       "0 Punti prese (non richiesto) 1/0 7", "6 Potenza punti prese [W] (non richiesto) 100/0 7"}},
      {1, 2.26, 0, 0, {"0 Punto luce a soffitto 1/0 7", "6 Potenza punto luce a soffitto [W] 100/0 7",
                       "0 Punti prese 1/0 7", "6 Potenza punti prese [W] 100/0 7"}},
      // No light rule names the pantry.
      {16, 4, 7, 0, {"0 Punti prese 3/0 7", "6 Potenza punti prese [W] 1800/0 7"}},
  };
  for (const auto& c : cases) {
    auto nbr = Standard<TStdNBR5410>({{"IsHotel", c.hotel}});
    const QStringList lines = CheckRoom(*nbr, connector.Handle(), NewRoom("R", c.type, c.area, c.perimeter));
    EXPECT_EQ(lines, c.expected) << c.type << " " << c.area << " " << c.perimeter;
  }
}

namespace {

// The dwelling U with every symbol, and its rooms with their own.
struct TDwelling {
  std::vector<PQnLocationData> records;
  PQnLocationData Room(const QString& id, int type, double area) {
    records.push_back(NewRoom(id, type, area));
    return records.back();
  }
  ~TDwelling() {
    for (PQnLocationData& record : records) FreeLocationChain(record);
  }
};

QStringList CrossRoomMessages(TStd& standard, void* dbc, TDwelling& dwelling) {
  standard.ClearMessages();
  std::vector<std::unique_ptr<TStdRoom>> rooms;
  std::vector<TStdRoom*> list;
  for (PQnLocationData record : dwelling.records) {
    rooms.push_back(std::make_unique<TStdRoom>(dbc, record));
    list.push_back(rooms.back().get());
  }
  EXPECT_TRUE(standard.CustomCheck(list));
  return Messages(standard);
}

}  // namespace

TEST_F(EquipmentCheck, Nbr5410CircuitsAcrossRooms) {
  connector.Feed({"P16", 1, "", "16A"});
  connector.Feed({"P10", 1, "", "10A"});
  connector.Feed({"P9", 1, "", "9A"});
  connector.Feed({"LA", 8, "L1", "100W"});
  connector.Feed({"LB", 8, "L2", "100W"});
  auto nbr = Standard<TStdNBR5410>({{"NumSPD", 1}});
  const QString dedicated = "7 Presa 10A o superiore, richiesto circuito dedicato. 0/0 7";
  {
    // A 16 A socket alone on its circuit.
    TDwelling d;
    AddSymbol(d.Room("U", 0, 80), "P16", "C1");
    AddSymbol(d.records.back(), "LA", "C2");
    AddSymbol(d.Room("K", 4, 10), "P16", "C1");
    AddSymbol(d.Room("S", 1, 15), "LA", "C2");
    EXPECT_EQ(CrossRoomMessages(*nbr, connector.Handle(), d), QStringList({"13 Nessuna anomalia rilevata 0/0 8"}));
  }
  {
    // Sharing it with a lamp, in a kitchen: also the kitchen's own socket circuit.
    TDwelling d;
    AddSymbol(d.Room("U", 0, 80), "P16", "C1");
    AddSymbol(d.records.back(), "LA", "C1");
    AddSymbol(d.Room("K", 4, 10), "P16", "C1");
    AddSymbol(d.records.back(), "LA", "C1");
    EXPECT_EQ(CrossRoomMessages(*nbr, connector.Handle(), d),
              QStringList({dedicated, "8 Il locale Locale cucina richiede un circuito prese dedicato. 0/0 7"}));
  }
  {
    // Outside wet rooms, 10 A counts (the rule says 10 A or more), 9 A does not; the only
    // socket circuit also feeds lights.
    TDwelling d;
    AddSymbol(d.Room("U", 0, 80), "P10", "C1");
    AddSymbol(d.records.back(), "P9", "C1");
    AddSymbol(d.records.back(), "LA", "C1");
    AddSymbol(d.records.back(), "LB", "C2");
    AddSymbol(d.Room("S", 1, 15), "P10", "C1");
    AddSymbol(d.records.back(), "P9", "C1");
    AddSymbol(d.records.back(), "LA", "C1");
    AddSymbol(d.records.back(), "LB", "C2");
    EXPECT_EQ(CrossRoomMessages(*nbr, connector.Handle(), d),
              QStringList({dedicated,
                           "9 I punti presa non possono essere connessi ad un solo circuto comune a prese e luci. 0/0 7"}));
  }
  {
    // Symbols without circuit and outside every room; no SPD in the project.
    auto noSpd = Standard<TStdNBR5410>({{"NumSPD", 0}});
    TDwelling d;
    AddSymbol(d.Room("U", 0, 80), "LA");
    AddSymbol(d.records.back(), "LB", "C2");
    AddSymbol(d.Room("S", 1, 15), "LB", "C2");
    EXPECT_EQ(CrossRoomMessages(*noSpd, connector.Handle(), d),
              QStringList({"11 Presenza di simboli non associati a circuiti. 0/0 8",
                           "12 Presenza di simboli non inseriti all'interno di un locale. 0/0 8",
                           "14 Nessun SPD rilevato nel progetto rete (Tesrin). 0/0 11"}));
  }
  TDwelling noUnit;
  noUnit.Room("S", 1, 15);
  std::vector<std::unique_ptr<TStdRoom>> rooms;
  rooms.push_back(std::make_unique<TStdRoom>(connector.Handle(), noUnit.records[0]));
  EXPECT_FALSE(nbr->CustomCheck({rooms[0].get()}));
}
