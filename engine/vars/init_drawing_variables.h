// The first filling of a drawing's variables from a section of the suite's settings file.
#pragma once

#include "platform/drawkit/dk_objects.h"

#include <QString>

namespace engine {

// Writes every drawing variable into `variables` (QNVARS open for writing) from `section`
// of the drawing-variable settings file, each missing key by its default; `terminalSpacing`
// is the default of DIST_MORS. Ends with DICT_CONFIG "1". Refused writes are skipped.
void InitDrawingVariables(dk::DkDictionary* variables, const QString& section, const QString& terminalSpacing);

}  // namespace engine
