// The minimum-equipment check: rooms built from the symbols the host reports inside them,
// equipment kinds recognised by block type, rules that decide whether they apply to a room
// and count what is there, and the messages the check window lists. A standard derives from
// TStd and registers its kinds and rules (std_cei648.h, std_nbr5410.h).
#pragma once

#include "components/rooms/ut_interface.h"
#include "linkbase.h"
#include "partkit.h"
#include "platform/win/text_buffer.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qn::partkit {

class TStd;

// Watts and amps of a device's rating note ("2X58W", "1.5KW", "16A", "100W/10A").
struct TPowerText {
  double Watts = 0;
  double Amps = 0;
};
TPowerText ParsePowerText(const QString& text);

// Block types (TIP_BLO) the rules and the lamp groups look at.
constexpr int kBlockSocket = 1;
constexpr int kBlockControlledSocket = 2;
constexpr int kBlockCeilingLight = 8;
constexpr int kBlockSwitch = 10;
constexpr int kBlockWallLight = 17;

// Message types (TStdMessage::MsgType).
enum TStdMessageType : int32_t {
  kMsgEquipment = 0,
  kMsgLampWithoutSwitch = 1,
  kMsgResidualDevices = 2,
  kMsgCircuits = 3,
  kMsgSpd = 4,
  kMsgRiserSection = 5,
  kMsgPower = 6,
  kMsgDedicatedSocket = 7,
  kMsgWetRoomCircuit = 8,
  kMsgSocketsOnMixedCircuit = 9,
  kMsgLightsOnMixedCircuit = 10,
  kMsgSymbolsWithoutCircuit = 11,
  kMsgSymbolsOutsideRooms = 12,
  kMsgNoAnomaly = 13,
  kMsgNoSpd = 14,
};

// Icons of the messages.
constexpr int32_t kIconMissing = 7;
constexpr int32_t kIconInfo = 8;
constexpr int32_t kIconMet = 9;
constexpr int32_t kIconUnit = 11;

// A text field of a connector record, up to its terminator or its size.
template <size_t N>
QString EntText(const lb_char (&field)[N]) {
  return win::TextFromBuffer(field, int(N));
}
// The block type as a number; -1 when it is none.
int EntBlockType(const REntData& entity);
// The note, fetched through the record's lookup when the record holds none.
QString EntNoteText(const REntData& entity);

struct TStdEquipment {
  QString Desc;  // the kind's name and key
  QString Info;  // shown beside its messages
  std::set<int> TIP_BLO_List;
};

// A symbol of a room: its record and the circuits and commands the room manager gives it.
struct TStdRoomEntity {
  const REntData* Data = nullptr;  // the connector's
  QStringList Utenze;
  QStringList Comandi;
};

class TStdRoom {
 public:
  // Builds the room from the record's symbols (the record stays the caller's).
  TStdRoom(void* dbc, PQnLocationData roomData);
  TStdRoom(const TStdRoom&) = delete;
  TStdRoom& operator=(const TStdRoom&) = delete;

  void Init(void* dbc, PQnLocationData roomData);
  int32_t RoomType() const { return Data ? Data->RoomType : -1; }
  // Length for halls and corridors, else the floor area.
  double GetDimensionValue() const;
  QString GetDimensionStr(bool withDesc) const;

  void* FDbc = nullptr;
  PQnLocationData Data = nullptr;
  int32_t LVGrID = -1;
  std::map<QString, std::unique_ptr<TStdRoomEntity>> EntDataList;  // by CID_RIF
};

struct TStdMessage {
  // Text, note, counts and icon; false when the type has no text.
  bool GetData(QString& text, QString& info, double& numNeed, double& numCount, int32_t& iconIndex) const;

  int32_t MsgType = -1;
  const TStdRoom* Room = nullptr;
  const REntData* Ent = nullptr;
  const TStdEquipment* Equipment = nullptr;
  double RequiredCount = 0;
  double ExistingCount = 0;
  int32_t IconIndex = 8;
  bool AlertOnly = false;
};

class TStdCondition {
 public:
  TStdCondition(TStd* owner, int32_t id, bool useUbiFun) : FOwner(owner), FID(id), FUseUbiFun(useUbiFun) {}
  virtual ~TStdCondition() = default;
  TStdCondition(const TStdCondition&) = delete;
  TStdCondition& operator=(const TStdCondition&) = delete;

  // Whether the rule applies to the room by type and dimension band.
  virtual bool Check(TStdRoom& room);

  void SetDimMin(double value);
  void SetDimMax(double value);
  bool IsForARoom() const { return !RoomTypes.empty() && RoomTypes.count(0) == 0; }

  TStd* FOwner;
  int32_t FID;
  bool FUseUbiFun;
  std::set<int32_t> RoomTypes;
  double DimMin = 0, DimMax = 0;
  bool DimMinEn = false, DimMaxEn = false;
};

class TStdConditionForRoomBase : public TStdCondition {
 public:
  struct TEquipmentData {
    TStdEquipment* Item = nullptr;
    int32_t RequiredCount = 0;
    int32_t ExistingCount = 0;
  };
  struct TLampData {
    const REntData* LampEnt = nullptr;
    int32_t LampCount = 0;
    int32_t SwitchCount = 0;
  };

  using TStdCondition::TStdCondition;
  virtual int32_t GetNumRequired(const TStdRoom& room, const TEquipmentData& data) const;
  virtual void CountEquipments(const TStdRoom& room);
  // Nothing when the standard has no kind of that name.
  void AddEquipment(const QString& desc, int32_t count);

  std::vector<TEquipmentData> FEquipments;
  std::map<QString, TLampData> FLamps;  // by lamp key
  double FPower = 0;                    // watts counted in the room
  bool AlertOnly = false;
  bool CalculatePower = false;
};

class TStdConditionForRoom : public TStdConditionForRoomBase {
 public:
  using TStdConditionForRoomBase::TStdConditionForRoomBase;
  // Counts and lists every required kind, then the lamps without switch.
  bool Check(TStdRoom& room) override;
};

class TStd {
 public:
  using TStdGetConditionParam = std::function<QVariant(const QString& paramTag)>;

  virtual ~TStd();
  TStd(const TStd&) = delete;
  TStd& operator=(const TStd&) = delete;

  // A standard with its kinds and rules registered.
  template <typename T>
  static std::unique_ptr<T> Create() {
    std::unique_ptr<T> standard(new T());
    standard->InitEquipments();
    standard->InitConditions();
    return standard;
  }

  // nullptr for an empty name; the kind already registered keeps its note.
  TStdEquipment* AddEquipment(const QString& desc, const QString& info = QString());
  TStdEquipment* FindEquipment(const QString& desc) const;
  // Runs every rule on the room in creation order.
  void Check(TStdRoom& room);
  // The standard's checks across rooms, once after every room was checked.
  virtual bool CustomCheck(const std::vector<TStdRoom*>& roomList);
  // An entity gets at most one message in a whole check.
  void AppendMessage(int32_t msgType, const TStdRoom* room, const REntData* ent, const TStdEquipment* equipment,
                     double numRequired, double numExisting, int32_t iconIndex, bool alertOnly);
  void ClearMessages();
  int GetMessageCount() const { return int(FMessages.size()); }
  // Throws std::out_of_range outside the list.
  const TStdMessage& GetMessage(int index) const { return *FMessages.at(size_t(index)); }
  // Null without OnGetParam.
  QVariant DoGetParam(const QString& paramTag) const;
  // The number of dwelling units the unit rules multiply by (1 below 2).
  int32_t NumUnits() const;
  int ConditionCount() const { return int(FConditions.size()); }
  // Opens the network project of UpeFileName (kept until CloseUpe); true at once when open.
  // False for an empty name, when neither "<name>.upex" nor "<name>.upe" exists, or when
  // the module does not load it.
  bool LoadUpe();
  void CloseUpe() { UtInterface.reset(); }

  bool UseUbiFun() const { return FUseUbiFun; }
  // Also for the rules already registered, which group lamps by it.
  void SetUseUbiFun(bool value);
  TStdGetConditionParam OnGetParam;
  QString FileName;
  QString UpeFileName;
  std::unique_ptr<TUtInterface> UtInterface;  // the open network project, or none

 protected:
  TStd() = default;
  virtual void InitEquipments() = 0;
  virtual void InitConditions() = 0;
  // Registers the rule under its FID.
  template <typename C>
  C* AddCondition(int32_t roomType) {
    auto condition = std::make_unique<C>(this, int32_t(FConditions.size()), FUseUbiFun);
    if (roomType != 0) condition->RoomTypes.insert(roomType);
    C* added = condition.get();
    FConditions.emplace(added->FID, std::move(condition));
    return added;
  }

  bool FUseUbiFun = false;
  std::map<QString, std::unique_ptr<TStdEquipment>> FEquipments;
  std::map<int32_t, std::unique_ptr<TStdCondition>> FConditions;
  std::vector<std::unique_ptr<TStdMessage>> FMessages;
  std::set<QString> FEntIDs;  // entities that already have a message
};

}  // namespace qn::partkit
