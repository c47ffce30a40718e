// Selection of entities of the current drawing by mode, with an optional filter; one
// entity picked at a point; formatted output to the command line.
#pragma once

#include "engine/objects/res_buf.h"
#include "platform/drawkit/dk_object.h"

#include <QString>

#include <vector>

namespace engine {

enum TResultCode : int {
  rcDone = 5100,
  rcNothing = 5000,  // nothing done, or no current drawing
  rcCancelled = -5002,
};

// Modes (a leading "_" dropped, any case): "C" crossing the corners (3 doubles each), "F"
// a fence through the 5002 points of the TResBuf list `corner1`, "I" the pick-first set,
// ":S" one pick by the user, "" the user's selection. The filter applies by the kit's own
// selection in "C" and "F" and by cloning in the others. Cancel raises the kit's exception.
int SelectEntities(const QString& mode, const void* corner1, const void* corner2, const TResBuf* filter,
                   std::vector<dk::DkObjectId>& ids);
// The same where a cancel counts as nothing selected; the filter is freed here, so that a
// filter built for the call can be handed in directly.
std::vector<dk::DkObjectId> SelectEntitiesOrNone(const QString& mode, const void* corner1, const void* corner2,
                                                 TResBuf* filter);
// The first entity at a point the user gives, with that point. A point that hits nothing
// answers -5002 like a cancel; `nothingFound` (when given) tells the two apart.
int SelectEntityAtPoint(const QString& prompt, dk::DkObjectId* entity, dk::DkPoint3* point, bool* nothingFound = nullptr);
// Writes the formatted text (wide printf rules), cut to 1023 characters, to the current
// drawing's command line; 5000 without one.
int CmdPrintf(const wchar_t* format, ...);

}  // namespace engine
