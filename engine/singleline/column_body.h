// The body of a single-line column (its main symbol, the lead-in from the connection point
// down to the column end and its description block), the supply head drawn the same way, and
// what joins columns: connection and feeder lines and the reference blocks NPRIF1 (a line
// goes on), NARIF2 (it arrives), NPRIF2 (the arriving end of a ring) and NPRIF1D_V (a cell).
#pragma once

#include "engine/singleline/single_line_item.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_geometry.h"

#include <QString>

namespace engine {

class TSingleLineContext;

// 1 when the description block was inserted, else 0. The main symbol's record must be read.
// No item for the supply head; `baseOffset` is the column's PE-line offset.
int DrawColumnBody(TSingleLineContext& context, int leadIn, dk::DkObjectId& symbolBlock, dk::DkObjectId& descriptionBlock,
                   dk::DkPoint3& pointBelow, TSingleLineItem* item, double baseOffset);
// The supply as the first column: the result of its body, 0 when its symbol is missing.
int DrawSupplyHead(TSingleLineContext& context, dk::DkPoint3& c, dk::DkPoint3& e, double baseOffset);
void DrawOutgoingReference(const TSingleLineContext& context, const dk::DkPoint3& point, const QString& text, bool swap);
void DrawIncomingReference(const TSingleLineContext& context, const dk::DkPoint3& point, const QString& text, bool ring);
void DrawSupplyReference(const TSingleLineContext& context);
void DrawShortCircuitText(const TSingleLineContext& context, bool useGivenPoint, const dk::DkPoint3& point = {});
// True when the cell's vertical reference was drawn at the column end.
bool DrawVerticalReference(TSingleLineContext& context, const TSingleLineItem& item);
void DrawConnectionLine(const TSingleLineContext& context, dk::DkPoint3 from, dk::DkPoint3 to);
void DrawFeederLine(const TSingleLineContext& context, dk::DkPoint3 from, dk::DkPoint3 to);

}  // namespace engine
