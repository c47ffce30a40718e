// Where each column of a single-line diagram goes, when a new sheet or board starts, how the
// columns are joined (feeder and connection lines, junctions shared by sibling lines,
// references between sheets) and what a drawn load writes back into the supply/load table.
#pragma once

#include "engine/singleline/single_line_run.h"

namespace engine {

// Lays out the line of the item (its line record and PE-line offset set by the run).
TLayOutResult LayOutSingleLine(TSingleLineContext& context, TSingleLineItem& item);
// The reference, triangle and hidden lines of a ring switch between E' and the body point B.
void DrawNetSwitchReference(TSingleLineContext& context, const TSingleLineItem& item, const dk::DkPoint3& previousEnd,
                            const dk::DkPoint3& body);
// Empties the layout state for a new run.
void ResetSingleLineLayout();

}  // namespace engine
