// Stand-ins of the dialogs the editing commands call in the components library and the sheet
// library: each answers as the test scripted and records what it was handed. Both libraries
// are built from the same source; the test reaches each one's script through DialogScript.
#pragma once

#include "partkit.h"
#include "qn_attr.h"

#include <string>
#include <utility>
#include <vector>

struct TDialogScript {
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  // QnEditAcadText: the answer; values written by tag (a node matched without regard to
  // case takes the tag as written here); the chain as it came, head first.
  int textAnswer = 1;
  Pairs textEdits;
  Pairs textSeen;
  int textIsNew = -1, textCalls = 0;
  // QnEditAcadColor.
  int colourAnswer = 1, colourSeen = -1, colourReply = 0, colourCalls = 0;
  // QnInsertAcadBlock: the record written back (raw bytes, so that a test can break it).
  int insertAnswer = 1, insertCalls = 0;
  TInsertBlock insertReply{};
  // QnDdatteEx: the answer; values written by tag; the block name, the chain and the context
  // as they came.
  int attrAnswer = 1, attrCalls = 0;
  Pairs attrEdits;
  Pairs attrSeen;
  std::u16string attrBlockName;
  bool attrBlockNameNull = false;
  std::vector<unsigned char> attrContext;
  std::vector<std::u16string> attrPrompts;
  // The location and function code chains of the context (offsets 520 and 528).
  Pairs attrLocations, attrFunctions;
};

extern "C" TDialogScript* DialogScript();
