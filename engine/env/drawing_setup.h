// The set-up the engine runs for every drawing it opens: its environment and folders, the
// utilities library's information texts, and the drawing name kept as the last known one.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>

namespace engine {

// (drawing name) the environment (InitEngineEnvironment), the suite folders
// (LoadSuitePaths), QnGetInfo of the utilities library for codes 1, 2 and 3; a non-empty
// name becomes the last known drawing name.
void PrepareDrawingDatabase(const QString& drawingName);
QString LastDrawingName();

// The current headless database: the one opened last, used when no view is current.
dk::DkDatabase* CurrentDrxDb();
void SetCurrentDrxDb(dk::DkDatabase* database);

}  // namespace engine
