// The CEI 64-8 rules, as data tables.
#include "components/rooms/std_cei648.h"

#include <array>
#include <limits>

namespace qn::partkit {

namespace {

constexpr double kNone = -1;  // a band without this bound

const char16_t* const kSockets = u"Punti prese";
const char16_t* const kLights = u"Punti luce";
const char16_t* const kRadioTv = u"Prese radio/TV";

struct TEquipmentDef {
  const char16_t* desc;
  std::initializer_list<int> blockTypes;
  const char16_t* info;
};

struct TRoomRuleDef {
  int32_t roomType;
  int32_t level;  // 0 every level
  double dimMin, dimMax;
  int32_t sockets, lights, radioTv;  // 0: the kind is not in the rule
};

struct TUnitRuleDef {
  const char16_t* kind;
  int32_t level;
  double dimMin, dimMax;
  int32_t count;
};

struct TSupplyRuleDef {
  int32_t level;
  double dimMin, dimMax;
  int32_t numDiff, numCir, numSPD;
  double sezCavo;
};

constexpr std::array<TRoomRuleDef, 39> kRoomRules{{
    {1, 1, 8, 12, 4, 1, 1},      {1, 1, 12, 20, 5, 1, 1},     {1, 1, 20, kNone, 6, 2, 1},
    {1, 2, 8, 12, 5, 2, 1},      {1, 2, 12, 20, 7, 2, 1},     {1, 2, 20, kNone, 8, 3, 1},
    {1, 3, 8, 12, 5, 2, 1},      {1, 3, 12, 20, 8, 3, 1},     {1, 3, 20, kNone, 10, 4, 1},
    {14, 1, 8, 12, 3, 1, 1},     {14, 1, 12, 20, 4, 1, 1},    {14, 1, 20, kNone, 5, 2, 1},
    {14, 2, 8, 12, 4, 2, 1},     {14, 2, 12, 20, 6, 2, 1},    {14, 2, 20, kNone, 7, 3, 1},
    {14, 3, 8, 12, 4, 2, 1},     {14, 3, 12, 20, 7, 3, 1},    {14, 3, 20, kNone, 9, 4, 1},
    {2, 0, kNone, 5, 1, 1, 0},   {2, 0, 5, kNone, 2, 2, 0},   {3, 1, kNone, kNone, 2, 0, 0},
    {3, 2, kNone, kNone, 2, 1, 0}, {3, 3, kNone, kNone, 3, 1, 0}, {4, 1, kNone, kNone, 5, 1, 1},
    {4, 2, kNone, kNone, 6, 2, 1}, {4, 3, kNone, kNone, 7, 2, 1}, {5, 1, kNone, kNone, 3, 1, 0},
    {5, 2, kNone, kNone, 4, 1, 0}, {5, 3, kNone, kNone, 4, 1, 0}, {6, 0, kNone, kNone, 2, 2, 0},
    {15, 0, kNone, kNone, 1, 2, 0}, {7, 0, kNone, kNone, 1, 1, 0}, {8, 0, kNone, 5, 1, 1, 0},
    {8, 0, 5, kNone, 2, 2, 0},   {9, 0, 10, kNone, 1, 1, 0},  {10, 0, kNone, kNone, 0, 1, 0},
    {11, 0, kNone, kNone, 1, 1, 0}, {12, 0, kNone, kNone, 1, 1, 0}, {13, 0, 10, kNone, 1, 1, 0},
}};

const char16_t* const kData = u"Prese telefono/dati";
const char16_t* const kEmergency = u"Dispositivi per l'illuminazione di emergenza";
const char16_t* const kFunctions = u"Funzioni sicurezza, comfort ed efficienza energetica";
const char16_t* const kStoa = u"Scatola di Terminazione Ottica di Appartamento (STOA)";
const char16_t* const kQdsa = u"Quadro di Distribuzione Segnali di Appartamento (QDSA)";

const std::array<TUnitRuleDef, 22> kUnitRules{{
    {kData, 0, kNone, 50, 1},
    {kData, 1, 50, 100, 2},
    {kData, 1, 100, kNone, 3},
    {kData, 2, 50, 100, 2},
    {kData, 2, 100, kNone, 3},
    {kData, 3, 50, 100, 3},
    {kData, 3, 100, kNone, 4},
    {kEmergency, 1, kNone, 100, 1},
    {kEmergency, 1, 100, kNone, 2},
    {kEmergency, 2, kNone, 100, 2},
    {kEmergency, 2, 100, kNone, 3},
    {kEmergency, 3, kNone, 100, 2},
    {kEmergency, 3, 100, kNone, 3},
    {u"Campanello", 0, kNone, kNone, 1},
    {u"Citofono/videocitofono", 1, kNone, kNone, 1},
    {u"Videocitofono", 2, kNone, kNone, 1},
    {u"Videocitofono", 3, kNone, kNone, 1},
    {kFunctions, 2, kNone, kNone, 2},
    {kFunctions, 3, kNone, kNone, 4},
    {kStoa, 1, kNone, kNone, 1},
    {kQdsa, 2, kNone, kNone, 1},
    {kQdsa, 3, kNone, kNone, 1},
}};

// SPDs are asked at every level, as the rule set has always done.
constexpr std::array<TSupplyRuleDef, 12> kSupplyRules{{
    {1, kNone, 50, 2, 2, 1, 6}, {1, 50, 75, 2, 3, 1, 6}, {1, 75, 125, 2, 4, 1, 6}, {1, 125, kNone, 2, 5, 1, 6},
    {2, kNone, 50, 2, 3, 1, 6}, {2, 50, 75, 2, 3, 1, 6}, {2, 75, 125, 2, 5, 1, 6}, {2, 125, kNone, 2, 6, 1, 6},
    {3, kNone, 50, 2, 3, 2, 6}, {3, 50, 75, 2, 4, 2, 6}, {3, 75, 125, 2, 5, 2, 6}, {3, 125, kNone, 2, 7, 2, 6},
}};

void SetBand(TStdCondition& condition, double dimMin, double dimMax) {
  if (dimMin != kNone) condition.SetDimMin(dimMin);
  if (dimMax != kNone) condition.SetDimMax(dimMax);
}

}  // namespace

bool LevelPasses(const TStd& standard, int32_t level) {
  return level == 0 || standard.DoGetParam(QStringLiteral("Level")).toInt() == level;
}

bool TStdCEI648ConditionForRoom::Check(TStdRoom& room) {
  return LevelPasses(*FOwner, Level) && TStdConditionForRoom::Check(room);
}

void TStdCEI648ConditionForUPE::AddData(int32_t numDiff, int32_t numCir, int32_t numSPD, double sezCavo) {
  FNumDiff = numDiff;
  FNumCir = numCir;
  FNumSPD = numSPD;
  FSezCavo = sezCavo;
}

bool TStdCEI648ConditionForUPE::Check(TStdRoom& room) {
  if (!LevelPasses(*FOwner, Level) || !TStdCondition::Check(room) || room.RoomType() != 0) return false;
  const int32_t units = FOwner->NumUnits();
  const struct {
    int32_t msgType;
    const char* param;
    int32_t perUnit;
  } counts[] = {{kMsgResidualDevices, "NumDiff", FNumDiff}, {kMsgCircuits, "NumCir", FNumCir}, {kMsgSpd, "NumSPD", FNumSPD}};
  for (const auto& count : counts) {
    const int32_t found = FOwner->DoGetParam(QLatin1String(count.param)).toInt();
    const int32_t required = count.perUnit * units;
    if (found < required) FOwner->AppendMessage(count.msgType, &room, nullptr, nullptr, required, found, kIconUnit, false);
  }
  const double section = FOwner->DoGetParam(QStringLiteral("SezCavo")).toDouble();
  if (std::fabs(section - FSezCavo) >= 0.01 && section < FSezCavo)
    FOwner->AppendMessage(kMsgRiserSection, &room, nullptr, nullptr, 0, 0, kIconUnit, false);
  return true;
}

void TStdCEI648::InitEquipments() {
  const TEquipmentDef kinds[] = {
      {kSockets, {1}, nullptr},
      {kLights, {8, 17, 2, 7}, nullptr},
      {u"Interruttore", {10}, nullptr},
      {kRadioTv, {6, 5}, nullptr},
      {kData, {3, 4}, nullptr},
      {kEmergency, {9}, nullptr},
      {u"Campanello", {11}, nullptr},
      {u"Citofono/videocitofono", {12, 13}, nullptr},
      {u"Videocitofono", {13}, nullptr},
      {kFunctions, {14, 15, 16}, u"Funzioni previste in CEI 64-8/3:2021, Tabella A, nota 4"},
      {kStoa, {18}, nullptr},
      {kQdsa, {19}, nullptr},
  };
  for (const TEquipmentDef& kind : kinds) {
    TStdEquipment* added = AddEquipment(QString::fromUtf16(kind.desc),
                                        kind.info ? QString::fromUtf16(kind.info) : QString());
    added->TIP_BLO_List.insert(kind.blockTypes.begin(), kind.blockTypes.end());
  }
}

void TStdCEI648::InitConditions() {
  for (const TRoomRuleDef& rule : kRoomRules) {
    TStdCEI648ConditionForRoom* condition = AddRoomCondition(rule.roomType);
    condition->Level = rule.level;
    SetBand(*condition, rule.dimMin, rule.dimMax);
    if (rule.sockets) condition->AddEquipment(QString::fromUtf16(kSockets), rule.sockets);
    if (rule.lights) condition->AddEquipment(QString::fromUtf16(kLights), rule.lights);
    if (rule.radioTv) condition->AddEquipment(QString::fromUtf16(kRadioTv), rule.radioTv);
  }
  for (const TUnitRuleDef& rule : kUnitRules) {
    TStdCEI648ConditionForRoom* condition = AddRoomCondition(0);
    condition->Level = rule.level;
    SetBand(*condition, rule.dimMin, rule.dimMax);
    condition->AddEquipment(QString::fromUtf16(rule.kind), rule.count);
  }
  for (const TSupplyRuleDef& rule : kSupplyRules) {
    TStdCEI648ConditionForUPE* condition = AddUnitCondition(0);
    condition->Level = rule.level;
    SetBand(*condition, rule.dimMin, rule.dimMax);
    condition->AddData(rule.numDiff, rule.numCir, rule.numSPD, rule.sezCavo);
  }
}

}  // namespace qn::partkit
