// The script of the layout module's stand-in for the 3D export: its answers, the tree it
// returns for each page, and a log of every call it got.
#pragma once

#include <cstdint>

struct TPdf3DStubNode {
  char Handle[16] = {};  // empty: a node without entity
  char Name[32] = {};
  int32_t Kind = 0;
  char Tag[16] = {};  // one property when not empty
  char Value[32] = {};
  bool Unterminated = false;  // fills the name field to its end without a terminator
};

struct TPdf3DStubScript {
  int32_t BeginAnswer = 1;
  int32_t SheetAnswers[8] = {1, 1, 1, 1, 1, 1, 1, 1};  // code 4, sheet by sheet
  int32_t OfferAnswer = 0;                             // code 2
  int32_t NodeCount = 0;
  TPdf3DStubNode Nodes[8];
  // Filled by the stand-in.
  int32_t Sheets = 0;
  int32_t Next = 0;
  char Log[16384] = {};  // one line per call: "code handle|name|kind|Tag=Value;..."
  char LoadsFile[64] = {};
  intptr_t HostValue = 0;
};
