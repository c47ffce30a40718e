// The set-up the engine runs for every drawing it opens: its environment and folders, the
// utilities library's information texts, the drawing name kept as the last known one and
// the drawing's own variables.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>

namespace engine {

// (drawing name) the environment (InitEngineEnvironment), the suite folders
// (LoadSuitePaths), QnGetInfo of the utilities library for codes 1, 2 and 3 (each answer
// kept); a non-empty
// name becomes the last known drawing name. The database (none: the current one), when not
// prepared before (DICT_CONFIG 0), gets its drawing variables from the job's settings
// section, LTSCALE 15 and INSUNITS 4; the suite's extended-data applications are registered
// in it, with the point block PUNTO when the symbol library holds it; its text styles follow
// its variables.
void PrepareDrawingDatabase(const QString& drawingName, dk::DkDatabase* database = nullptr);
// The project structure version of kind 1, 2 or 3 the utilities library last gave a set-up
// (empty before any answer).
QString ProjectStructureVersion(int kind);
QString LastDrawingName();
// A non-empty name becomes the last known drawing name.
void PrepareLastDrawingName(const QString& name);
// The configuration a drawing never set up takes instead of the registry's "Config" (empty:
// the registry's).
void SetSetupConfigName(const QString& name);

// The current headless database: the one opened last, used when no view is current.
dk::DkDatabase* CurrentDrxDb();
void SetCurrentDrxDb(dk::DkDatabase* database);
// The database engine routines use when given none: the current drawing's, else the
// current headless one.
dk::DkDatabase* CurrentDatabase();

}  // namespace engine
