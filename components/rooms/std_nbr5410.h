// The ABNT NBR 5410 standard: the minimum light and socket points of dwelling rooms with
// the loads to foresee, and the checks of how the dwelling's symbols hang on circuits.
#pragma once

#include "components/rooms/std_engine.h"

namespace qn::partkit {

class TStdNBR5410ConditionForRoom : public TStdConditionForRoom {
 public:
  TStdNBR5410ConditionForRoom(TStd* owner, int32_t id, bool useUbiFun) : TStdConditionForRoom(owner, id, useUbiFun) {
    CalculatePower = true;
  }
  // One more point per started perimeter step.
  int32_t GetNumRequired(const TStdRoom& room, const TEquipmentData& data) const override;
  // The points, then the load to foresee (message 6).
  bool Check(TStdRoom& room) override;

  int32_t ForHotel = 0;       // 0 every dwelling, 1 not in a hotel, 2 only in a hotel
  double PerimeterStep = 0;   // m; 0 no perimeter rule
  int32_t PowerType = 0;      // 0 none, 1 lighting load, 2 socket load
};

class TStdNBR5410 : public TStd {
 public:
  static const QString& SocketKind();  // "Punti prese"
  static const QString& LightKind();   // "Punti luce"

  TStdNBR5410ConditionForRoom* AddRoomCondition(int32_t roomType) {
    return AddCondition<TStdNBR5410ConditionForRoom>(roomType);
  }
  bool CustomCheck(const std::vector<TStdRoom*>& roomList) override;

 protected:
  friend class TStd;
  TStdNBR5410() = default;
  void InitEquipments() override;
  void InitConditions() override;
};

}  // namespace qn::partkit
