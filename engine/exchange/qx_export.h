// The shape export: an outside diagram editor writes its drawings as DWG files through
// QxCallback, one event per call with a record of its own (TQxRecord, include/drawcore.h).
#pragma once

#include "drawcore.h"

#include <vector>

namespace engine {

// Handles one event of the record. Every call reads its data from the record it passes;
// the group stack and the drawing live in the export run, never in host memory. An error of
// the kit ends at this call (logged; the result stays 0).
void QxCallback(TQxRecord* record);

// The clamped uniform knot vector of a spline of `count` control points and `degree`:
// degree + 1 zeros, the inner knots evenly spaced, degree + 1 ones.
std::vector<double> ClampedUniformKnots(int count, int degree);

}  // namespace engine
