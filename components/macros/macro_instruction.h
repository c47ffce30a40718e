// The macro instruction: every macro job for the CAD goes to drag01.ini with the action
// "MacroLibrary" ([General] with the operation code and the macro's header, [Variables],
// [Variants]) and, when asked, "_DRAGAPP" or "_DRAGCMD" to the CAD window.
#pragma once

#include "components/macros/macro.h"

#include <QString>

#include <map>

namespace qn::macrolib {

// Rewrites the hand-off file for the operation; without a macro only the head and
// [General] Action, Operation and FileName. `AValues` (may be nullptr) overrides the values of
// the macro's variables. With `DoSendCommandToAcad` the command follows (to the module's CAD
// window): "_DRAGAPP" for operations 0, 1, 2, 13 and 14 (2 and 13 keep the selection, the
// others cancel first), nothing for 16, 17 and 21, which the drawing engine reads back
// itself, and "_DRAGCMD" after cancelling for every other. Raises the ini file's
// EIniFileError when a key cannot be written: nothing further is written or sent.
void WriteMacroInstruction(int AOperation, const QString& AFileName, const TMacro* AMacro, bool DoSendCommandToAcad,
                           const std::map<QString, QString>* AValues);

}  // namespace qn::macrolib
