// The current sheet of a drawing: the layer triple "D_", "F_" and "T_" plus six characters,
// and the sheet's own layout scale kept in the record QNINFO of its D_ layer.
#pragma once

#include "platform/drawkit/dk_database.h"

namespace engine {

// Eight characters with "_" second.
bool IsSheetLayerName(const QString& name);
// The current sheet's D_ layer: from the current layer when it is a sheet layer, else the
// first sheet layer not frozen; null when the drawing has none.
dk::DkObjectId CurrentSheetLayer(dk::DkDatabase* database = nullptr);
// The real of the current sheet's QNINFO (0 when it holds another kind); false without a
// current sheet or record.
bool ReadSheetInfo(double& scale, dk::DkDatabase* database = nullptr);
// Writes the current sheet's QNINFO as one real; false without a current sheet.
bool WriteSheetInfo(double scale, dk::DkDatabase* database = nullptr);

}  // namespace engine
