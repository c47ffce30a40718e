// How the lines of a single-line diagram end: the load symbol or terminals at the bottom of
// a multi-wire column, and the reference or equipment at the end of a single-line column.
#pragma once

#include "engine/singleline/single_line_item.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_geometry.h"

#include <QString>

namespace engine {

class TSingleLineContext;

// The load-end code of the item for the base conductor count ("-" when the kind has no form
// for it); `generic` tells whether the code came from the generic load.
QString LoadEndCode(const TSingleLineItem& item, int baseCount, bool* generic = nullptr);
// The symbol (its top on the point's Y) or the terminals of a consumer at the bottom of a
// multi-wire column; `point` is the first conductor's X at the column bottom.
void DrawLoadEnd(TSingleLineContext& context, TSingleLineItem& item, dk::DkPoint3 point, const int conductors[4]);
// The end of a single-line column below its devices; mainBlock is the column's main symbol.
// The reference it draws carries the item's own tag (SIG_UTE), which is what every caller has
// to give, so the tag is not passed separately.
void DrawLineEnd(TSingleLineContext& context, TSingleLineItem& item, const dk::DkObjectId& mainBlock);
void DrawStarterTwoBranches(TSingleLineContext& context, TSingleLineItem& item, const dk::DkPoint3& point);
void DrawStarterBypass(TSingleLineContext& context, TSingleLineItem& item, const dk::DkPoint3& point);
// The conductor symbol's code in the country's form.
QString CountryConductorSymbol(const QString& symbol, int country);
// A run starts with the ring ends alternating from the outgoing form.
void ResetLineEnds();

}  // namespace engine
