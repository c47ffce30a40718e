// Drawing a table of a kind on a sheet again: the old table of that kind is found, and on
// the user's yes erased, its place handed back for the new one.
#pragma once

#include "platform/drawkit/dk_geometry.h"

#include <QString>

namespace engine {

// Looks for tables of `tableKind` on the sheet (`sheet` null: the whole model space; empty:
// the current sheet, filled in) and asks string 979 with yes, no and cancel when one is found.
// 6: yes, every table of the kind erased and `point` the insertion point of the TABRIF met
// last; 7: no table of the kind, the user said no, or no drawing; 2: cancelled. Only on 6 is
// anything erased.
int UpdateSheetTable(dk::DkPoint3& point, int tableKind, QString* sheet);
// The place of a new table of the kind: the old table's on yes (looked for as UpdateSheetTable
// does with `sheet`), else the point asked with string 978; Z is 0. False when the user cancels
// either question.
bool AskTablePlace(dk::DkPoint3& point, int tableKind, QString* sheet = nullptr);

}  // namespace engine
