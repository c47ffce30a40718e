// The check engine shared by the standards.
#include "components/rooms/std_engine.h"

#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/table_routines.h"
#include "components/rooms/room_types.h"

#include <QFileInfo>

#include <cmath>

namespace qn::partkit {

namespace {

const QChar kFieldSep(0x00A6);

// A dimension less than a hundredth from a band's bound counts as the bound: 12.005 m² is
// 12. A difference of one hundredth as written (2.26 against 2.25) is not less, though in
// binary it comes out a hair below 0.01: the margin absorbs that rounding.
bool SameAtHundredth(double a, double b) { return std::fabs(a - b) < 0.01 - 1e-9; }

double NumberOrZero(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : 0;
}

// The value before the unit's first occurrence: a number, or a product "a X b".
double ValueBeforeUnit(const QString& token, const QString& unit) {
  const qsizetype at = token.indexOf(unit);
  if (at < 0) return 0;
  const QString before = token.left(at);
  const qsizetype x = before.indexOf(u'X');
  if (x < 0) return NumberOrZero(before);
  auto factor = [](double value) { return std::fabs(value) < 0.001 ? 1.0 : value; };
  return factor(NumberOrZero(before.left(x))) * factor(NumberOrZero(before.mid(x + 1)));
}

QStringList SplitItems(const QString& field) {
  QStringList items;
  for (const QString& item : field.split(u'~')) {
    const QString trimmed = item.trimmed();
    if (!trimmed.isEmpty()) items << trimmed;
  }
  return items;
}

}  // namespace

TPowerText ParsePowerText(const QString& text) {
  TPowerText power;
  QString rest = text.toUpper();
  while (!rest.isEmpty()) {
    qsizetype end = rest.indexOf(u'-');
    if (end < 0) end = rest.indexOf(u'/');
    const QString token = (end < 0 ? rest : rest.left(end)).trimmed();
    rest = end < 0 ? QString() : rest.mid(end + 1);
    if (token.isEmpty()) continue;
    power.Watts += ValueBeforeUnit(token, QStringLiteral("KW")) * 1000;
    power.Watts += ValueBeforeUnit(token, QStringLiteral("W"));
    power.Amps += ValueBeforeUnit(token, QStringLiteral("A"));
  }
  return power;
}

int EntBlockType(const REntData& entity) {
  bool ok = false;
  const int type = EntText(entity.TIP_BLO).trimmed().toInt(&ok);
  return ok ? type : -1;
}

QString EntNoteText(const REntData& entity) {
  const QString stored = EntText(entity._NOT_RIF);
  if (!stored.isEmpty() || !entity._pCustomGet) return stored;
  lb_char buffer[256] = {};
  if (entity._pCustomGet(entity._pDbc, &entity, 2, buffer) == 0) return QString();
  return win::TextFromBuffer(buffer, 256);
}

// ---- Rooms ------------------------------------------------------------------------------

TStdRoom::TStdRoom(void* dbc, PQnLocationData roomData) { Init(dbc, roomData); }

void TStdRoom::Init(void* dbc, PQnLocationData roomData) {
  FDbc = dbc;
  Data = roomData;
  EntDataList.clear();
  if (!roomData) return;
  for (const TAttr* node = roomData->pExData; node; node = node->Next) {
    const REntData* entity = CallDbcGetEntity(dbc, AttrTag(*node), false);
    if (!entity) continue;
    const QString key = EntText(entity->CID_RIF);
    if (EntDataList.count(key) || entity->Erased != 0 || EntText(entity->ARE_SIM) != QLatin1String("I")) continue;
    auto symbol = std::make_unique<TStdRoomEntity>();
    symbol->Data = entity;
    const QStringList fields = AttrValue(*node).split(kFieldSep);
    symbol->Utenze = SplitItems(fields.value(0));
    symbol->Comandi = SplitItems(fields.value(1));
    EntDataList.emplace(key, std::move(symbol));
  }
}

double TStdRoom::GetDimensionValue() const {
  if (!Data) return 0;
  if (Data->RoomType == 2 || Data->RoomType == 8) return Data->Perimeter / 2 - Data->Width;
  return Data->Area;
}

QString TStdRoom::GetDimensionStr(bool withDesc) const {
  const bool isLength = Data && (Data->RoomType == 2 || Data->RoomType == 8);
  QString value = QString::number(GetDimensionValue(), 'f', 1);
  if (value.endsWith(QLatin1String(".0"))) value.chop(2);
  QString text;
  if (withDesc)
    text = ResourceText(isLength ? QStringLiteral("Lunghezza") : QStringLiteral("superficie")).toLower() +
           QStringLiteral(": ");
  return text + value + u' ' + (isLength ? QStringLiteral("m") : QStringLiteral("m²"));
}

// ---- Messages ---------------------------------------------------------------------------

bool TStdMessage::GetData(QString& text, QString& info, double& numNeed, double& numCount, int32_t& iconIndex) const {
  info = Equipment ? Equipment->Info : QString();
  numNeed = RequiredCount;
  numCount = ExistingCount;
  iconIndex = IconIndex;
  switch (MsgType) {
    case kMsgEquipment:
      text = Equipment ? Equipment->Desc : QString();
      break;
    case kMsgLampWithoutSwitch: {
      const int block = Ent ? EntBlockType(*Ent) : -1;
      const QString kind = ResourceText(block == kBlockControlledSocket ? QStringLiteral("Presa comandata")
                                        : block == kBlockWallLight      ? QStringLiteral("Lampada da parete")
                                                                        : QStringLiteral("Lampada"));
      const QString mark = Ent ? EntText(Ent->SIG_RIF) : QString();
      text = mark.trimmed().isEmpty() ? ResourceText(QStringLiteral("%1 priva di interruttore")).arg(kind)
                                      : ResourceText(QStringLiteral("%1 %2 priva di interruttore")).arg(kind, mark);
      break;
    }
    case kMsgResidualDevices: text = ResourceText(QStringLiteral("Interruttori differenziali")); break;
    case kMsgCircuits: text = ResourceText(QStringLiteral("Circuiti elettrici")); break;
    case kMsgSpd: text = ResourceText(QStringLiteral("SPD")); break;
    case kMsgRiserSection: text = ResourceText(QStringLiteral("Sezione del cavo montante inferiore a 6 mm²")); break;
    case kMsgPower:
      text = ResourceText(QStringLiteral("Potenza %1 [W]")).arg(Equipment ? Equipment->Desc.toLower() : QString());
      break;
    case kMsgDedicatedSocket:
      text = ResourceText(QStringLiteral("Presa 10A o superiore, richiesto circuito dedicato."));
      break;
    case kMsgWetRoomCircuit:
      text = ResourceText(QStringLiteral("Il locale %1 richiede un circuito prese dedicato."))
                 .arg(RoomTypeDescription(Room ? Room->RoomType() : -1));
      break;
    case kMsgSocketsOnMixedCircuit:
      text = ResourceText(
          QStringLiteral("I punti presa non possono essere connessi ad un solo circuto comune a prese e luci."));
      break;
    case kMsgLightsOnMixedCircuit:
      text = ResourceText(
          QStringLiteral("I punti luce non possono essere connessi ad un solo circuto comune a prese e luci."));
      break;
    case kMsgSymbolsWithoutCircuit:
      text = ResourceText(QStringLiteral("Presenza di simboli non associati a circuiti."));
      break;
    case kMsgSymbolsOutsideRooms:
      text = ResourceText(QStringLiteral("Presenza di simboli non inseriti all'interno di un locale."));
      break;
    case kMsgNoAnomaly: text = ResourceText(QStringLiteral("Nessuna anomalia rilevata")); break;
    case kMsgNoSpd: text = ResourceText(QStringLiteral("Nessun SPD rilevato nel progetto rete (Tesrin).")); break;
    default: text.clear();
  }
  if (AlertOnly && !text.isEmpty()) text += QStringLiteral(" (%1)").arg(ResourceText(QStringLiteral("non richiesto")));
  return !text.isEmpty();
}

// ---- Conditions -------------------------------------------------------------------------

bool TStdCondition::Check(TStdRoom& room) {
  const int32_t type = room.RoomType();
  if (IsForARoom() ? (type == 0 || RoomTypes.count(type) == 0) : type != 0) return false;
  const double dimension = room.GetDimensionValue();
  if (DimMinEn && (dimension <= DimMin || SameAtHundredth(dimension, DimMin))) return false;
  if (DimMaxEn && !SameAtHundredth(dimension, DimMax) && dimension > DimMax) return false;
  return true;
}

void TStdCondition::SetDimMin(double value) {
  DimMin = std::max(value, 0.0);
  DimMinEn = true;
}

void TStdCondition::SetDimMax(double value) {
  DimMax = std::max(value, 0.0);
  DimMaxEn = true;
}

int32_t TStdConditionForRoomBase::GetNumRequired(const TStdRoom&, const TEquipmentData& data) const {
  return data.RequiredCount;
}

void TStdConditionForRoomBase::CountEquipments(const TStdRoom& room) {
  for (TEquipmentData& data : FEquipments) data.ExistingCount = 0;
  FLamps.clear();
  FPower = 0;
  for (const auto& [key, symbol] : room.EntDataList) {
    const REntData& entity = *symbol->Data;
    const int block = EntBlockType(entity);
    for (TEquipmentData& data : FEquipments) {
      if (data.Item->TIP_BLO_List.count(block) == 0) continue;
      ++data.ExistingCount;
      if (!CalculatePower) continue;
      const QString note = EntNoteText(entity);
      if (!note.isEmpty()) FPower += RoundDecimals(ParsePowerText(note).Watts, 1);
    }
    const bool isLamp = block == kBlockControlledSocket || block == kBlockCeilingLight || block == kBlockWallLight;
    if (!IsForARoom() || !(isLamp || block == kBlockSwitch)) continue;
    QString lampKey = EntText(entity.SIG_RIF);
    if (FUseUbiFun) lampKey += kFieldSep + EntText(entity.UBI_RIF) + kFieldSep + EntText(entity.FUN_RIF);
    TLampData& group = FLamps[lampKey];
    if (block == kBlockSwitch) {
      ++group.SwitchCount;
    } else {
      ++group.LampCount;
      if (!group.LampEnt) group.LampEnt = &entity;
    }
  }
}

void TStdConditionForRoomBase::AddEquipment(const QString& desc, int32_t count) {
  TStdEquipment* item = FOwner->FindEquipment(desc);
  if (item) FEquipments.push_back({item, count, 0});
}

bool TStdConditionForRoom::Check(TStdRoom& room) {
  if (!TStdCondition::Check(room)) return false;
  CountEquipments(room);
  const int32_t multiplier = IsForARoom() ? 1 : FOwner->NumUnits();
  for (const TEquipmentData& data : FEquipments) {
    if (data.Item->TIP_BLO_List.empty()) continue;
    const int32_t required = GetNumRequired(room, data) * multiplier;
    FOwner->AppendMessage(kMsgEquipment, &room, nullptr, data.Item, required, data.ExistingCount,
                          data.ExistingCount < required ? kIconMissing : kIconMet, AlertOnly);
  }
  const TStdEquipment* switchKind = FOwner->FindEquipment(QStringLiteral("Interruttore"));
  for (const auto& [key, group] : FLamps)
    if (group.LampEnt && group.SwitchCount == 0)
      FOwner->AppendMessage(kMsgLampWithoutSwitch, &room, group.LampEnt, switchKind, 0, 0, kIconInfo, false);
  return true;
}

// ---- The standard -----------------------------------------------------------------------

TStd::~TStd() = default;

TStdEquipment* TStd::AddEquipment(const QString& desc, const QString& info) {
  if (desc.isEmpty()) return nullptr;
  auto& slot = FEquipments[desc];
  if (!slot) slot.reset(new TStdEquipment{desc, info, {}});
  return slot.get();
}

TStdEquipment* TStd::FindEquipment(const QString& desc) const {
  const auto found = FEquipments.find(desc);
  return found == FEquipments.end() ? nullptr : found->second.get();
}

void TStd::SetUseUbiFun(bool value) {
  FUseUbiFun = value;
  for (auto& [id, condition] : FConditions) condition->FUseUbiFun = value;
}

void TStd::Check(TStdRoom& room) {
  for (auto& [id, condition] : FConditions) condition->Check(room);
}

bool TStd::CustomCheck(const std::vector<TStdRoom*>&) { return false; }

void TStd::AppendMessage(int32_t msgType, const TStdRoom* room, const REntData* ent, const TStdEquipment* equipment,
                         double numRequired, double numExisting, int32_t iconIndex, bool alertOnly) {
  if (ent && !FEntIDs.insert(EntText(ent->CID_RIF)).second) return;
  auto message = std::make_unique<TStdMessage>();
  message->MsgType = msgType;
  message->Room = room;
  message->Ent = ent;
  message->Equipment = equipment;
  message->RequiredCount = numRequired;
  message->ExistingCount = numExisting;
  message->IconIndex = iconIndex;
  message->AlertOnly = alertOnly;
  FMessages.push_back(std::move(message));
}

void TStd::ClearMessages() {
  FMessages.clear();
  FEntIDs.clear();
}

QVariant TStd::DoGetParam(const QString& paramTag) const {
  return OnGetParam ? OnGetParam(paramTag) : QVariant();
}

bool TStd::LoadUpe() {
  if (UtInterface) return true;
  if (UpeFileName.isEmpty()) return false;
  const QFileInfo name(UpeFileName);
  const QString stem = name.path() + u'/' + name.completeBaseName();
  if (!QFileInfo::exists(stem + QStringLiteral(".upex")) && !QFileInfo::exists(stem + QStringLiteral(".upe")))
    return false;
  UtInterface = std::make_unique<TUtInterface>();
  if (UtInterface->LoadFromFile(UpeFileName)) return true;
  UtInterface.reset();
  return false;
}

int32_t TStd::NumUnits() const {
  // A full 32-bit count: a large building's units must not wrap around.
  const int32_t units = DoGetParam(QStringLiteral("NumUnits")).toInt();
  return units < 2 ? 1 : units;
}

}  // namespace qn::partkit
