// The steps a macro group expands to, shared by the library browser's group drawing and the
// step-list editor.
#pragma once

#include <QString>

namespace qn::macrolib {

class TMacroStepList;

// Loads the group `AGroupID` from the list's database and inserts, before position `AtIndex`
// (appended when outside the list), one step per repetition of each member (`NUM_SUB`, at
// least one) with the member's profile, ordered by the member's sort key then repetition. The
// first step of a member marked master is the master: every other inserted step takes its
// MacroID as MasterID. Whether a step was inserted (false, list untouched, for an unknown
// group).
bool InsertMacroGroupSteps(TMacroStepList& AList, const QString& AGroupID, int AtIndex);

}  // namespace qn::macrolib
