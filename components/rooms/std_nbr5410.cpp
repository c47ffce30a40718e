// The ABNT NBR 5410 rules and the checks across the dwelling's rooms.
#include "components/rooms/std_nbr5410.h"

#include <cmath>

namespace qn::partkit {

namespace {

constexpr double kNone = -1;

// Kitchens, laundries, bathrooms, pantries and service areas: the rooms that want their own
// socket circuit and whose socket load counts 600 VA for the first points.
bool IsWetRoom(int32_t type) { return type == 4 || type == 5 || type == 6 || type == 16 || type == 18; }

struct TRuleDef {
  std::initializer_list<int32_t> roomTypes;
  int32_t forHotel;
  double dimMin, dimMax;
  double perimeterStep;
  int32_t powerType;
  bool alertOnly;
  const char16_t* kind;
};

}  // namespace

const QString& TStdNBR5410::SocketKind() {
  static const QString kind = QStringLiteral("Punti prese");
  return kind;
}

const QString& TStdNBR5410::LightKind() {
  static const QString kind = QStringLiteral("Punti luce");
  return kind;
}

int32_t TStdNBR5410ConditionForRoom::GetNumRequired(const TStdRoom& room, const TEquipmentData& data) const {
  const double perimeter = room.Data ? room.Data->Perimeter : 0;
  if (std::fabs(perimeter) < 0.01 || std::fabs(PerimeterStep) < 0.01) return data.RequiredCount;
  // Trunc + 1 adds a point at an exact multiple of the step as well, as the rule set has it.
  return data.RequiredCount * (int32_t(std::trunc(perimeter / PerimeterStep)) + 1);
}

bool TStdNBR5410ConditionForRoom::Check(TStdRoom& room) {
  if (ForHotel != 0) {
    const bool isHotel = FOwner->DoGetParam(QStringLiteral("IsHotel")).toInt() != 0;
    if (isHotel != (ForHotel == 2)) return false;
  }
  if (!TStdConditionForRoom::Check(room)) return false;
  if (IsForARoom() && PowerType != 0 && !FEquipments.empty()) {
    double load = 0;
    if (PowerType == 1) {
      const double area = room.Data ? room.Data->Area : 0;
      load = 100 + 60 * std::trunc(std::max(area - 6, 0.0) / 4);
    } else {
      const int32_t b = GetNumRequired(room, FEquipments.front());
      if (IsWetRoom(room.RoomType()))
        load = b <= 6 ? std::min(b, 3) * 600 + std::max(b - 3, 0) * 100 : 2 * 600 + (b - 2) * 100;
      else
        load = b * 100;
    }
    FOwner->AppendMessage(kMsgPower, &room, nullptr, FEquipments.front().Item, load, FPower,
                          FPower < load - 0.01 ? kIconMissing : kIconMet, AlertOnly);
  }
  return true;
}

void TStdNBR5410::InitEquipments() {
  const struct {
    const char16_t* desc;
    std::initializer_list<int> blockTypes;
  } kinds[] = {
      {u"Punto luce a soffitto", {8, 7}},
      {u"Punto luce a soffitto o a parete", {8, 7, 17}},
      {u"Punto luce a soffitto o presa comandata", {8, 7, 2}},
      {u"Punti luce", {8, 7, 17, 2}},
      {u"Punti prese", {1}},
  };
  for (const auto& kind : kinds)
    AddEquipment(QString::fromUtf16(kind.desc))->TIP_BLO_List.insert(kind.blockTypes.begin(), kind.blockTypes.end());
}

void TStdNBR5410::InitConditions() {
  // No light rule names the pantry (16), as the rule set has always had it.
  const TRuleDef rules[] = {
      {{1, 14, 4, 5, 18, 6}, 1, kNone, kNone, 0, 1, false, u"Punto luce a soffitto"},
      {{1, 14, 4, 5, 18, 6}, 2, kNone, kNone, 0, 1, false, u"Punto luce a soffitto o presa comandata"},
      {{7, 9, 10, 17}, 0, kNone, kNone, 0, 1, false, u"Punto luce a soffitto o a parete"},
      {{6, 7}, 0, kNone, kNone, 0, 2, false, u"Punti prese"},
      {{9}, 0, kNone, 2, 0, 2, true, u"Punti prese"},
      {{9}, 0, 2, kNone, 0, 2, false, u"Punti prese"},
      {{4, 16, 5, 18}, 0, kNone, kNone, 3.5, 2, false, u"Punti prese"},
      {{14}, 0, kNone, kNone, 5, 2, false, u"Punti prese"},
      {{1, 10, 17}, 0, kNone, 2.25, 0, 2, true, u"Punti prese"},
      {{1, 10, 17}, 0, 2.25, 6, 0, 2, false, u"Punti prese"},
      {{1, 10, 17}, 0, 6, kNone, 5, 2, false, u"Punti prese"},
  };
  for (const TRuleDef& rule : rules) {
    TStdNBR5410ConditionForRoom* condition = AddRoomCondition(*rule.roomTypes.begin());
    condition->RoomTypes.insert(rule.roomTypes.begin(), rule.roomTypes.end());
    condition->ForHotel = rule.forHotel;
    if (rule.dimMin != kNone) condition->SetDimMin(rule.dimMin);
    if (rule.dimMax != kNone) condition->SetDimMax(rule.dimMax);
    condition->PerimeterStep = rule.perimeterStep;
    condition->PowerType = rule.powerType;
    condition->AlertOnly = rule.alertOnly;
    condition->AddEquipment(QString::fromUtf16(rule.kind), 1);
  }
}

bool TStdNBR5410::CustomCheck(const std::vector<TStdRoom*>& roomList) {
  const TStdEquipment* sockets = FindEquipment(SocketKind());
  const TStdEquipment* lights = FindEquipment(LightKind());
  TStdRoom* unit = nullptr;
  for (TStdRoom* room : roomList)
    if (room && room->RoomType() == 0) {
      unit = room;
      break;
    }
  if (!sockets || !lights || !unit) return false;
  const int messagesBefore = GetMessageCount();
  auto blockOf = [](const TStdRoomEntity& symbol) { return EntBlockType(*symbol.Data); };
  auto isSocket = [&](const TStdRoomEntity& symbol) { return sockets->TIP_BLO_List.count(blockOf(symbol)) > 0; };
  auto isLight = [&](const TStdRoomEntity& symbol) { return lights->TIP_BLO_List.count(blockOf(symbol)) > 0; };

  // Circuit -> the dwelling's symbols it feeds.
  std::map<QString, std::vector<const TStdRoomEntity*>> symbolsOfCircuit;
  bool someWithoutCircuit = false;
  for (const auto& [key, symbol] : unit->EntDataList) {
    if (symbol->Utenze.isEmpty()) someWithoutCircuit = true;
    for (const QString& circuit : symbol->Utenze) symbolsOfCircuit[circuit].push_back(symbol.get());
  }
  if (someWithoutCircuit) AppendMessage(kMsgSymbolsWithoutCircuit, unit, nullptr, nullptr, 0, 0, kIconInfo, false);

  // Rooms and their circuits, in room order.
  std::vector<std::pair<TStdRoom*, QStringList>> roomCircuits;
  size_t symbolsInRooms = 0;
  for (TStdRoom* room : roomList) {
    if (!room || room == unit) continue;
    QStringList circuits;
    for (const auto& [key, symbol] : room->EntDataList) {
      ++symbolsInRooms;
      for (const QString& circuit : symbol->Utenze)
        if (!circuits.contains(circuit)) circuits << circuit;
    }
    roomCircuits.emplace_back(room, circuits);
  }
  if (symbolsInRooms < unit->EntDataList.size())
    AppendMessage(kMsgSymbolsOutsideRooms, unit, nullptr, nullptr, 0, 0, kIconInfo, false);

  auto firstRoomOf = [&](const QString& circuit) -> TStdRoom* {
    for (const auto& [room, circuits] : roomCircuits)
      if (circuits.contains(circuit)) return room;
    return unit;
  };
  for (const auto& [key, symbol] : unit->EntDataList) {
    if (symbol->Utenze.isEmpty() || !isSocket(*symbol)) continue;
    if (ParsePowerText(EntNoteText(*symbol->Data)).Amps < 10) continue;
    for (const QString& circuit : symbol->Utenze) {
      if (symbolsOfCircuit[circuit].size() <= 1) continue;
      AppendMessage(kMsgDedicatedSocket, firstRoomOf(circuit), symbol->Data, sockets, 0, 0, kIconMissing, false);
      break;
    }
  }

  std::set<QString> wetCircuits;
  for (const auto& [room, circuits] : roomCircuits) {
    if (!IsWetRoom(room->RoomType()) && room->RoomType() != 7) continue;
    for (const QString& circuit : circuits) {
      wetCircuits.insert(circuit);
      bool feedsSockets = false, feedsOthers = false;
      for (const TStdRoomEntity* symbol : symbolsOfCircuit[circuit]) (isSocket(*symbol) ? feedsSockets : feedsOthers) = true;
      if (feedsSockets && feedsOthers)
        AppendMessage(kMsgWetRoomCircuit, room, nullptr, sockets, 0, 0, kIconMissing, false);
    }
  }

  std::set<QString> socketCircuits, lightCircuits;
  for (const auto& [key, symbol] : unit->EntDataList)
    for (const QString& circuit : symbol->Utenze) {
      if (isSocket(*symbol) && wetCircuits.count(circuit) == 0) socketCircuits.insert(circuit);
      if (isLight(*symbol)) lightCircuits.insert(circuit);
    }
  bool shared = false;
  for (const QString& circuit : socketCircuits) shared = shared || lightCircuits.count(circuit) > 0;
  if (shared) {
    if (socketCircuits.size() == 1) AppendMessage(kMsgSocketsOnMixedCircuit, unit, nullptr, sockets, 0, 0, kIconMissing, false);
    if (lightCircuits.size() == 1) AppendMessage(kMsgLightsOnMixedCircuit, unit, nullptr, lights, 0, 0, kIconMissing, false);
  }

  const QVariant spd = DoGetParam(QStringLiteral("NumSPD"));
  if (spd.isValid() && spd.toInt() == 0) AppendMessage(kMsgNoSpd, unit, nullptr, nullptr, 0, 0, kIconUnit, false);
  if (GetMessageCount() == messagesBefore)
    AppendMessage(kMsgNoAnomaly, unit, nullptr, nullptr, 0, 0, kIconInfo, false);
  return true;
}

}  // namespace qn::partkit
