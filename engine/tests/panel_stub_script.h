// What the stand-ins of the symbol library and the panel-frame module saw, and what the
// symbol library's guide dialog writes back into the record it shows.
#pragma once

#include "panel_records.h"

#include <cstdint>

struct TPanelStubScript {
  // Guide dialog: the calls with a record and with null, the record as first shown, and the
  // record it holds (the test writes into it between placements, as the user would).
  int32_t DialogShown = 0;
  int32_t DialogClosed = 0;
  alignas(8) TGuideData FirstSeen{};
  TGuideData* Record = nullptr;
  // Written into the record when the dialog shows: bad values a dialog might leave.
  bool WriteBadValues = false;
  // Structure hand-off: the calls, and the items of the last chain.
  int32_t StructureCalls = 0;
  int32_t ItemCount = 0;
  alignas(8) TPanelStructureItem Items[8]{};
};
