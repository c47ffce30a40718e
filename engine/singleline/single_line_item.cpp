// The generator's item record.
#include "engine/singleline/single_line_item.h"

#include "engine/singleline/attr_chain.h"

namespace engine {

void TSingleLineItem::Clear() {
  MemIniFree(MemIni);
  // Copied from an empty item kept aside: a fresh one is not made on the stack.
  static const TSingleLineItem empty;
  *this = empty;
}

}  // namespace engine

namespace engine {

int TSingleLineItem::GetConductorSet(int baseFlags[4], int& drawnCount, int drawnFlags[4]) const {
  // L1 L2 L3 N by COL_UTE; 7 to 9 flag three conductors yet count two.
  static const int kSets[10][4] = {{1, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 0},
                                   {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
  int baseCount = 2;
  for (int i = 0; i < 4; ++i) baseFlags[i] = 0;
  if (COL_UTE >= 0 && COL_UTE <= 9) {
    for (int i = 0; i < 4; ++i) baseFlags[i] = kSets[COL_UTE][i];
    if (COL_UTE == 0) {
      baseFlags[3] = DIS_NEU == 3 ? 1 : 0;
      baseCount = baseFlags[3] ? 4 : 3;
    }
  }
  for (int i = 0; i < 4; ++i) drawnFlags[i] = baseFlags[i];
  drawnCount = baseCount;
  if (SecondaryNeutral) {
    drawnCount = 4;
    drawnFlags[3] = 1;
  }
  if (PRE_UPS == 1 || PRE_UPS == 3) {
    drawnCount = ISO_TRF == 1 ? 4 : ISO_TRF == 2 ? 3 : 2;
    if (drawnCount != baseCount)
      for (int i = 0; i < 4; ++i) drawnFlags[i] = i == 0 || drawnCount > i ? 1 : 0;
  }
  if (PRE_TRF == 1 && (COL_TRF == '%' || COL_TRF == '&')) {
    drawnCount = 2;
    drawnFlags[0] = drawnFlags[1] = 1;
    drawnFlags[2] = drawnFlags[3] = 0;
  }
  return baseCount;
}

}  // namespace engine
