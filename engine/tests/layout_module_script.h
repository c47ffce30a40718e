// The script of the layout module's stand-in: what it answers at each call, what it writes
// into the record first, and a copy of every record it got.
#pragma once

#include "panel_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Bytes the module writes into the record at an offset before it answers: any field, named by
// its offset, so that a test sets what it needs without a field of its own here.
struct TLayoutStubPatch {
  int32_t Offset = -1;  // none when negative
  int32_t Size = 0;
  uint8_t Bytes[512] = {};
};

struct TLayoutStubStep {
  TLayoutStubStep(int32_t answer = 0, int32_t operation = 0, double layoutScale = 0, double sheetScale = 0)
      : Answer(answer), Operation(operation), LayoutScale(layoutScale), SheetScale(sheetScale) {}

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
  TLayoutStubPatch Patches[8];
  int32_t PatchCount = 0;

  // The value written at the offset (a number, or a text with its terminator).
  template <typename T>
  TLayoutStubStep& Set(size_t offset, const T& value) {
    TLayoutStubPatch& patch = Patches[PatchCount++];
    patch.Offset = int32_t(offset);
    patch.Size = int32_t(sizeof value);
    std::memcpy(patch.Bytes, &value, sizeof value);
    return *this;
  }
  // A UTF-16 text written at the offset with its terminator (at most 255 characters).
  TLayoutStubStep& SetText(size_t offset, const char16_t* text) {
    TLayoutStubPatch& patch = Patches[PatchCount++];
    patch.Offset = int32_t(offset);
    size_t n = 0;
    while (text[n] && n < 255) ++n;
    patch.Size = int32_t((n + 1) * 2);
    std::memcpy(patch.Bytes, text, n * 2);
    return *this;
  }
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

// The parts list of a sheet that the stand-in's DbcLayoutExtractData hands back, in this
// order, and the calls it got.
struct TLayoutPartsStubRow {
  char Tags[8][16] = {};    // ASCII; an empty tag ends the record's fields
  char Values[8][64] = {};
  // The last field's value fills the whole of its buffer with "W", no terminator.
  bool Unterminated = false;
};

struct TLayoutPartsStubScript {
  int32_t RowCount = 0;
  TLayoutPartsStubRow Rows[8];
  // A row of tag and value pairs.
  template <size_t N>
  void AddRow(const char* const (&pairs)[N][2]) {
    TLayoutPartsStubRow& row = Rows[RowCount++];
    row = TLayoutPartsStubRow();
    for (size_t i = 0; i < N && i < 8; ++i) {
      std::strncpy(row.Tags[i], pairs[i][0], sizeof row.Tags[i] - 1);
      std::strncpy(row.Values[i], pairs[i][1], sizeof row.Values[i] - 1);
    }
  }

  int32_t Calls = 0;
  int32_t Modes[4]{};
  int32_t Sheets[4]{};
  void* Connectors[4]{};
  intptr_t HostValues[4]{};
  uintptr_t Owners[4]{};
  // The chain the caller held at each call, and the one handed out in mode 0.
  const void* ChainsIn[4]{};
  const void* HandedOut = nullptr;
  // Mode 1 calls that gave back the chain handed out.
  int32_t Releases = 0;
};
