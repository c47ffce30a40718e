// The script of the layout module's stand-in: what it answers at each call, what it writes
// into the record first, and a copy of every record it got.
#pragma once

#include "panel_records.h"

#include <cstdint>

struct TLayoutStubStep {
  int32_t Answer = 0;      // returned by the call
  int32_t Operation = 0;   // left in the record for the engine
  double LayoutScale = 0;  // written into the record when not 0 (with SheetScale)
  double SheetScale = 0;
  // Change exchange: written at 92 (more changes follow) and at the handle when given.
  int32_t More = 0;
  char Handle[16] = {};
  // Fills the handle field to its end without a terminator.
  bool UnterminatedHandle = false;
  // Locations request: the values of chain A in the answer.
  char Related[4][64] = {};
  // Template placement: with Place set these go into the record.
  bool Place = false;
  int32_t Mode = 0, RowEnd = 0, CentreRow = 0;
  double Divisor = 0, Gap = 0;
  char Block[32] = {};
  char Name[32] = {};
};

struct TLayoutStubScript {
  int32_t StepCount = 0;
  TLayoutStubStep Steps[16];
  // Calls past the script answer 2.
  int32_t Calls = 0;
  alignas(8) TLayoutRequest Seen[16]{};
  uintptr_t Owners[16]{};
  // Nodes of the location and function chains at each call.
  int32_t LocationCount[16]{};
  int32_t FunctionCount[16]{};
  // The first tags of chain B (ASCII) and its length, at each call.
  char ChainTags[16][4][16]{};
  int32_t ChainCount[16]{};
  // The calls without a record that release chain A.
  int32_t Releases = 0;
  // The values of chain B at each call (ASCII).
  char ChainValues[16][4][64]{};
};
