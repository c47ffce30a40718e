// The minimum-equipment check of a project and its equipment table file.
#include "components/rooms/equipment_check.h"

#include "common/files/file_routines.h"
#include "common/messages/resource_text.h"
#include "common/settings/ini_routines.h"
#include "common/text/format_settings.h"
#include "common/text/number_text.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/rooms/location_chain.h"
#include "components/rooms/room_types.h"
#include "components/rooms/std_cei648.h"
#include "components/rooms/std_nbr5410.h"
#include "components/rooms/ut_interface.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>

namespace qn::partkit {

namespace {

// Ends each field in the table file; as a sort key it also places the dwelling unit in LayOutList.
const QChar kSep(0x00A6);

// Areas this small count as not given.
bool NearZero(double value) { return std::fabs(value) < 0.01; }

// A count as the list and the table write it: shortest form in the module's number format.
QString NumberText(double value) { return FormatGeneral(value, FormatSettings().DecimalSeparator); }

// Looks for the dot in the name alone, so one in a folder does no harm: with ".upex",
// "C:/a.b/plan.dwg" and "C:/a.b/plan" both give "C:/a.b/plan.upex".
QString WithExtension(const QString& fileName, const QString& extension) {
  const QFileInfo info(fileName);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  return fileName.left(fileName.size() - name.size()) + (dot < 0 ? name : name.left(dot)) + extension;
}

}  // namespace

TPlantStandard ReadPlantStandard(const QString& projectFile) {
  TPlantStandard settings;
  if (projectFile.isEmpty()) return settings;
  const QString inf = ProjectInfFileName(projectFile);
  // Without the file the defaults of TPlantStandard go back, with Found still false.
  if (!QFileInfo(inf).isFile()) return settings;
  TIniFile ini(inf);
  const QString section = QStringLiteral("PlantStandard");
  settings.Found = true;
  settings.Standard = ini.ReadInteger(section, QStringLiteral("DOT_STD"), 0);
  settings.LevelCEI648 = ini.ReadInteger(section, QStringLiteral("CEI_648"), 1);
  settings.NumUnits = ini.ReadInteger(section, QStringLiteral("NUM_648"), 1);
  bool isNumber = false;
  const double area = ini.ReadString(section, QStringLiteral("SUP_648"), QString()).trimmed().toDouble(&isNumber);
  settings.BuildingArea = isNumber && std::isfinite(area) ? area : 0;
  settings.IsHotel = ini.ReadInteger(section, QStringLiteral("NBR_HOTEL"), 0);
  return settings;
}

TEquipmentCheck::~TEquipmentCheck() { FreeRooms(); }

// Takes things down from the users to the used: list items point to messages, messages to rooms,
// and rooms are built on the records of the chain. Freeing the chain earlier would leave the rooms
// with dangling records.
void TEquipmentCheck::FreeRooms() {
  FItems.clear();
  FGroupHeaders.clear();
  FGroupView = false;
  if (FStdManager) FStdManager->ClearMessages();
  FRooms.clear();
  FreeLocationChain(FLocDataList);
}

void TEquipmentCheck::Init(const QString& fileName, const QString& upeFileName, void* manager, void* dbc,
                           TLocationCallBack callback) {
  FFileName = fileName;
  // An empty name for the calculation file falls back to the project's name with the extension
  // .upex.
  FUpeFileName = upeFileName.isEmpty() && !fileName.isEmpty() ? WithExtension(fileName, QStringLiteral(".upex"))
                                                              : upeFileName;
  FLocManager = manager;
  FDbc = dbc;
  FCallback = callback;
  // Level 0 stands for the level set in the project.
  LoadRooms(0);
}

// Answers the standard's questions while it checks. The counts are those of the last
// ReadSupplyCounts, and an unknown tag gives an invalid QVariant.
QVariant TEquipmentCheck::GetParam(const QString& tag) const {
  if (tag == QLatin1String("Level")) return FCurLevel;
  if (tag == QLatin1String("NumDiff")) return FDifferentialCount;
  if (tag == QLatin1String("NumCir")) return FCircuitCount;
  if (tag == QLatin1String("NumSPD")) return FSPDCount;
  if (tag == QLatin1String("SezCavo")) return FCableSection;
  if (tag == QLatin1String("NumUnits")) return FNumUnits;
  if (tag == QLatin1String("IsHotel")) return FIsHotelNBR5410;
  if (tag == QLatin1String("BuildingArea")) return FBuildingArea;
  return {};
}

// Rebuilds everything from the project file: settings, the manager of the standard, the rooms, the
// total area, the dwelling unit, and last the check. The area needs the rooms, and the unit needs
// the area.
void TEquipmentCheck::LoadRooms(int32_t level) {
  const TPlantStandard settings = ReadPlantStandard(FFileName);
  FStandard = settings.Standard;
  // A stored level or number of units below 1 is raised to 1.
  FLevelCEI648 = std::max(settings.LevelCEI648, 1);
  FNumUnits = std::max(settings.NumUnits, 1);
  FBuildingArea = settings.BuildingArea;
  FIsHotelNBR5410 = settings.IsHotel;

  FreeRooms();
  FStdManager.reset();
  if (FStandard == kStdNbr5410)
    FStdManager = TStd::Create<TStdNBR5410>();
  else
    FStdManager = TStd::Create<TStdCEI648>();
  FStdManager->FileName = FFileName;
  FStdManager->UpeFileName = FUpeFileName;
  FStdManager->SetUseUbiFun(!FFileName.isEmpty() && UsesLocationFunctions(FFileName));
  FStdManager->OnGetParam = [this](const QString& tag) { return GetParam(tag); };

  if (FCallback) {
    PQnLocationData chain = nullptr;
    FCallback(kLocCmdRefresh, FLocManager, nullptr, &chain);
    // Whatever the refresh call left here is dropped, so that the loop sees only the answer to the
    // second call. The records are copied by AddRoom and the chain itself is left alone.
    chain = nullptr;
    if (FCallback(kLocCmdRooms, FLocManager, nullptr, &chain) != 0)
      for (const TQnLocationData* record = chain; record; record = record->Next) AddRoom(record);
  }
  // For standard 0 a stored area is replaced by the sum in any case, for the others only when it
  // is missing. Rooms of 20 and 12 with a balcony (type 9) of 6 make 32 under CEI 64-8 and 38
  // under NBR 5410.
  if (FStandard == 0 || NearZero(FBuildingArea)) {
    FBuildingArea = 0;
    for (const auto& room : FRooms) {
      const int32_t type = room->RoomType();
      if (FStandard == kStdCei648 && (type == 9 || type == 13)) continue;  // balconies and gardens
      FBuildingArea += room->Data->Area;
    }
  }
  // Added after the sum, so the unit's own area is not counted in it. Without an area there is no
  // unit to check.
  if (!NearZero(FBuildingArea)) AddHousingUnit(FBuildingArea);
  Check(level >= 1 ? level : FLevelCEI648);
}

// Appends a copy of the record to the kept copies and builds the room on it.
void TEquipmentCheck::AddRoom(const TQnLocationData* record) {
  PQnLocationData copy = CopyLocationRecord(record);
  if (!copy) return;
  // Follows the links by their address, so an empty chain needs no case of its own. The chain owns
  // the copy, and the room built on it must go first, as in FreeRooms.
  PQnLocationData* tail = &FLocDataList;
  while (*tail) tail = &(*tail)->Next;
  *tail = copy;
  FRooms.push_back(std::make_unique<TStdRoom>(FDbc, copy));
}

// Builds a temporary record for the whole dwelling; AddRoom keeps its own copy, so the record is
// freed here. The extra data is copied from the callback's chain, so that freeing the record does
// not touch that chain.
void TEquipmentCheck::AddHousingUnit(double area) {
  PQnLocationData unit = NewLocationRecord();
  if (!unit) return;
  unit->RoomType = kRoomDwellingUnit;
  unit->Area = area;
  PQnLocationData chain = nullptr;
  if (FCallback && FCallback(kLocCmdDwelling, FLocManager, nullptr, &chain) != 0 && chain)
    unit->pExData = TextListCopy(chain->pExData);
  AddRoom(unit);
  FreeLocationChain(unit);
}

void TEquipmentCheck::ReadSupplyCounts() {
  // Reset before the file is tried, so a calculation file that does not load leaves zeros and not
  // the counts of an earlier check.
  FDifferentialCount = FCircuitCount = FSPDCount = 0;
  FCableSection = 0;
  if (!FStdManager->LoadUpe()) return;
  TUtItem item(FStdManager->UtInterface.get());
  for (bool more = item.First(); more; more = item.Next()) {
    // The first of the three properties with a text decides, and an item counts once at most:
    // empty, "MTD", "D" adds one, while "X", "D" adds none.
    for (int32_t tag : {470, 471, 472}) {
      const QString kind = item.GetPropStr(tag);
      if (kind.isEmpty()) continue;
      if (kind == QLatin1String("D") || kind == QLatin1String("MTD")) ++FDifferentialCount;
      break;
    }
    switch (item.GetPropInt(498)) {
      case 7:
      case 8:
      case 10: ++FCircuitCount; break;
      case 9: ++FSPDCount; break;
      default: break;
    }
    // A factor below 1, such as 0 for a missing one, counts as 1: 2.5 with factor 3 gives 7.5, and
    // with factor 0 it stays 2.5. The product is rounded to one decimal, and the largest over all
    // items is kept.
    const double section = std::round(item.GetPropDbl(44) * std::max(item.GetPropDbl(302), 1.0) * 10) / 10;
    FCableSection = std::max(FCableSection, section);
  }
}

// Runs the whole check for one level and lays out the list anew. The supply counts come first
// because the standard can ask for them through GetParam, and the calculation file is closed only
// after CustomCheck. Pointers to messages of an earlier check are no longer valid afterwards,
// those in the old list items included.
void TEquipmentCheck::Check(int32_t level) {
  FCurLevel = level;
  FStdManager->ClearMessages();
  ReadSupplyCounts();
  std::vector<TStdRoom*> all;
  for (const auto& room : FRooms) {
    FStdManager->Check(*room);
    all.push_back(room.get());
  }
  FStdManager->CustomCheck(all);
  FStdManager->CloseUpe();
  LayOutList();
}

QString TEquipmentCheck::StandardName() const {
  return FStandard == kStdNbr5410 ? QStringLiteral("ABNT NBR 5410") : QStringLiteral("CEI 64-8");
}

void TEquipmentCheck::LayOutList() {
  FItems.clear();
  FGroupHeaders.clear();
  FGroupView = FStdManager->GetMessageCount() > 0;
  if (!FGroupView) {
    TCheckItem none;
    none.Caption = ResourceText("Nessuna anomalia rilevata");
    FItems.push_back(none);
    return;
  }
  // Rooms in the natural order of their positions, the dwelling unit last.
  std::vector<std::pair<QString, TStdRoom*>> order;
  // The unit's key is the single character U+00A6, which sorts after digits and unaccented
  // letters. The stable sort below leaves rooms with equal keys in the order they were loaded.
  for (const auto& room : FRooms)
    order.emplace_back(room->RoomType() == kRoomDwellingUnit ? QString(kSep) : NaturalSortKey(LocationText(room->Data->Id)),
                       room.get());
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, room] : order) {
    // Taken before the header is appended, so the number is the index that header is about to get,
    // 0 for the first room.
    room->LVGrID = int32_t(FGroupHeaders.size());
    const QString dimension = room->GetDimensionStr(true);
    if (room->RoomType() == kRoomDwellingUnit) {
      FGroupHeaders << ResourceText("Unità immobiliare, %1, numero unità: %2").arg(dimension, QString::number(FNumUnits));
    } else {
      const QString id = LocationText(room->Data->Id), name = LocationText(room->Data->Name);
      const QString description = LocationText(room->Data->Description);
      FGroupHeaders << (description.isEmpty() ? QStringLiteral("[%1] %2, %3").arg(id, name, dimension)
                                              : QStringLiteral("[%1] %2 - %3, %4").arg(id, name, description, dimension));
    }
  }
  std::vector<bool> filled(size_t(FGroupHeaders.size()), false);
  for (int i = 0; i < FStdManager->GetMessageCount(); ++i) {
    const TStdMessage& message = FStdManager->GetMessage(i);
    TCheckItem item;
    QString info;
    double need = 0, count = 0;
    // A message that yields no data gets no row and does not mark its room as filled.
    if (!message.GetData(item.Caption, info, need, count, item.ImageIndex)) continue;
    // Without a required number the two count columns stay empty, so the row still has its three
    // sub-items.
    item.SubItems = need > 0 ? QStringList{NumberText(need), NumberText(count)} : QStringList{QString(), QString()};
    item.SubItems << info;
    item.Message = &message;
    // A message without a room gets group -1, which ListText does not write out, as it goes
    // through the groups from 0.
    item.Group = message.Room ? message.Room->LVGrID : -1;
    if (item.Group >= 0 && item.Group < int(filled.size())) filled[size_t(item.Group)] = true;
    FItems.push_back(item);
  }
  // A room left without a row gets one that says so, and thus no group is empty.
  for (size_t group = 0; group < filled.size(); ++group) {
    if (filled[group]) continue;
    TCheckItem none;
    none.Group = int(group);
    none.Caption =
        ResourceText("Il locale non rientra in nessuna delle combinazioni di verifica previste dalla norma %1").arg(StandardName());
    FItems.push_back(none);
  }
}

QString TEquipmentCheck::Caption() const {
  QString caption = ResourceText("Verifica dotazioni minime secondo %1").arg(StandardName());
  if (FStandard != kStdNbr5410) caption += QStringLiteral(", %1: %2").arg(ResourceText("Livello").toLower()).arg(FCurLevel);
  return caption;
}

QStringList TEquipmentCheck::ColumnCaptions() {
  return {ResourceText("Dotazione"), ResourceText("Richiesti"), ResourceText("Presenti"), ResourceText("Note")};
}

// Gives the list as tab-separated lines under one heading per room; without any message only the
// column captions come back.
QString TEquipmentCheck::ListText() const {
  const QString crlf = QStringLiteral("\r\n");
  QString text = ColumnCaptions().join(u'\t') + crlf;
  if (!FGroupView) return text;
  for (int group = 0; group < FGroupHeaders.size(); ++group) {
    text += crlf + FGroupHeaders[group] + crlf;
    for (const TCheckItem& item : FItems)
      if (item.Group == group) text += (QStringList{item.Caption} + item.SubItems).join(u'\t') + crlf;
  }
  return text;
}

QString TEquipmentCheck::StatusText(const TStdMessage& message) const {
  // An equipment row asks for a symbol only while fewer are present than required; with 2 required
  // and 2 present the status stays empty.
  if (message.MsgType == kMsgEquipment)
    return message.RequiredCount > message.ExistingCount
               ? ResourceText("Dotazione mancante. Selezionare il simbolo da inserire dalla palette libreria simboli.")
               : QString();
  if (message.MsgType == kMsgLampWithoutSwitch)
    return ResourceText("Interruttore mancante. Inserire il simbolo interruttore dalla palette libreria simboli.");
  return FStandard == kStdNbr5410 ? QString()
                                  : ResourceText("Dotazione mancante. Controllare il file di calcolo con Tesrin.");
}

bool TEquipmentCheck::GetTableFile(const QString& locId, int32_t level, QString& fileName) {
  // Runs the check again, so the current level and the list change along with the export. Unlike
  // in LoadRooms, a level below 1 is not replaced here by the project's.
  Check(level);
  if (FStdManager->GetMessageCount() == 0) return false;
  const bool allRooms = locId == QLatin1String("~");
  std::vector<const TStdRoom*> rooms;
  if (allRooms) {
    // One room per natural key; the dwelling unit, without position, first.
    std::map<QString, const TStdRoom*> byKey;
    // emplace keeps the first room of a key, so a second room at the same position does not get
    // into the table.
    for (const auto& room : FRooms) byKey.emplace(NaturalSortKey(LocationText(room->Data->Id)), room.get());
    for (const auto& [key, room] : byKey) rooms.push_back(room);
  } else {
    for (const auto& room : FRooms)
      if (LocationText(room->Data->Id) == locId) {
        rooms.push_back(room.get());
        break;
      }
    if (rooms.empty()) return false;
  }
  QString text;
  for (const TStdRoom* room : rooms) {
    QString roomFields;
    if (allRooms)
      roomFields = LocationText(room->Data->Name) + kSep + LocationText(room->Data->Description) + kSep +
                   RoomTypeDescription(room->RoomType()) + kSep;
    for (int i = 0; i < FStdManager->GetMessageCount(); ++i) {
      const TStdMessage& message = FStdManager->GetMessage(i);
      // Only equipment with a required number goes into the table; other messages stay in the
      // list.
      if (message.Room != room || !message.Equipment || message.Ent || message.RequiredCount == 0) continue;
      QString caption, info;
      double need = 0, count = 0;
      int32_t icon = 0;
      if (!message.GetData(caption, info, need, count, icon)) continue;
      // With 2 required and 1 present a row reads "caption¦2¦1¦"; for all rooms, name, description
      // and room type stand before it. Every field, the last one too, ends with the separator.
      text += roomFields + caption + kSep + NumberText(need) + kSep + NumberText(count) + kSep + QStringLiteral("\r\n");
    }
  }
  const QString name = NewTempFileName();
  if (name.isEmpty()) return false;
  QFile file(name);
  // The mark announces little-endian UTF-16, and the text follows as it lies in memory, two bytes
  // per unit, which agrees with it on little-endian machines. When no message qualifies, the file
  // holds the mark alone and the answer is still true.
  QByteArray bytes("\xFF\xFE", 2);
  bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  // A file written in part is removed, and `fileName` is set only on success. Nothing here deletes
  // the finished file, so that is left to the caller.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
    file.close();
    QFile::remove(name);
    return false;
  }
  file.close();
  fileName = name;
  return true;
}

}  // namespace qn::partkit
