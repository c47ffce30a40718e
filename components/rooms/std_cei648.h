// The CEI 64-8 standard: the minimum equipment of dwelling rooms at three levels, the
// devices of the dwelling unit and the completeness of its supply.
#pragma once

#include "components/rooms/std_engine.h"

namespace qn::partkit {

// A room or dwelling-unit rule of one level (0 = every level).
class TStdCEI648ConditionForRoom : public TStdConditionForRoom {
 public:
  using TStdConditionForRoom::TStdConditionForRoom;
  bool Check(TStdRoom& room) override;
  int32_t Level = 0;
};

// The supply of the dwelling unit: residual-current devices, circuits, SPDs and the riser's
// cross-section, against the network project's figures.
class TStdCEI648ConditionForUPE : public TStdCondition {
 public:
  using TStdCondition::TStdCondition;
  bool Check(TStdRoom& room) override;
  void AddData(int32_t numDiff, int32_t numCir, int32_t numSPD, double sezCavo);

  int32_t FNumDiff = 0, FNumCir = 0, FNumSPD = 0;
  double FSezCavo = 0;  // mm²
  int32_t Level = 0;
};

class TStdCEI648 : public TStd {
 public:
  TStdCEI648ConditionForRoom* AddRoomCondition(int32_t roomType) {
    return AddCondition<TStdCEI648ConditionForRoom>(roomType);
  }
  TStdCEI648ConditionForUPE* AddUnitCondition(int32_t roomType) {
    return AddCondition<TStdCEI648ConditionForUPE>(roomType);
  }

 protected:
  friend class TStd;
  TStdCEI648() = default;
  void InitEquipments() override;
  void InitConditions() override;
};

// Whether a rule of `level` runs at the check's level.
bool LevelPasses(const TStd& standard, int32_t level);

}  // namespace qn::partkit
