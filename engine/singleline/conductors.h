// The wires of a single-line diagram: segments on the sheet's wires layer with reference
// blocks naming the conductor at their ends, terminal groups (symbol "030202") and the PE
// line with its earth taps.
#pragma once

#include "engine/singleline/single_line_item.h"
#include "platform/drawkit/dk_geometry.h"

#include <QString>

namespace engine {

class TSingleLineContext;

// The conductors: 0 L1, 1 L2, 2 L3, 3 N, 4 PE.
enum : int { kConductorPE = 4 };

// The segment flags: a reference at the end, one at the start, a terminal at the start.
enum : int { kRefAtEnd = 1, kRefAtStart = 2, kTerminalAtStart = 4 };

// Colour -1 leaves the line by layer; `dashed` gives it linetype "HIDDEN".
void DrawConductorSegment(const TSingleLineContext& context, dk::DkPoint3 start, dk::DkPoint3 end, int colour, int flags,
                          const QString& text, bool dashed);
int GetConductorColour(const TSingleLineContext& context, const TSingleLineItem& item, int conductor);
QString ConductorName(int conductor, const QString& tag = QString());
// The terminal's label by TerminalsIndex; 2 advances the terminal counter.
QString TerminalLabel(const TSingleLineContext& context, int conductor);
// SIG_MOR of the board in PROJECT.UQU; empty when not found.
QString GetTerminalStripTag(const TSingleLineContext& context, const QString& zone, const QString& board);
void DrawTerminalGroup(const TSingleLineContext& context, const TSingleLineItem& item, const dk::DkPoint3& point);
// Kind 0 after an equipment symbol, 1 at a busbar or linked line end, 2 at the top of a
// column fed from another board or the supply.
void DrawIncomingTerminals(TSingleLineContext& context, const TSingleLineItem& item, dk::DkPoint3 point, int kind);
// The PE line under a column and the earth tap of the item; no item for the supply head.
void DrawEarthConnection(const TSingleLineContext& context, TSingleLineItem* item, const dk::DkPoint3& point, int pass);

}  // namespace engine
