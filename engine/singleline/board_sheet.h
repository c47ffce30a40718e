// The start of a board in the single-line diagram: a look ahead at the board's first load,
// the sheets' title from the board's description, the geometry by voltage kind, the title
// page with the board's totals, and the board's location in every sheet made for it.
#pragma once

#include "engine/singleline/single_line_item.h"

#include <QString>

namespace engine {

class TSingleLineContext;

// The first load from the run's current line on (that line included) read into the item with
// its upstream load; false when none is left or its record cannot be reached.
bool PeekNextItem(TSingleLineContext& context, TSingleLineItem& item);
// DES_QUA of the item's board in PROJECT.UQU; false when the board is not there.
bool GetBoardDescription(const TSingleLineContext& context, const TSingleLineItem& item, QString& text);
// The item's location into the current sheet's title block and sheet record.
void WriteSheetLocation(const TSingleLineItem& item);
// False only when the title sheet cannot be made.
bool StartBoardSheet(TSingleLineContext& context, bool useFromSheet);
// With WithUbic, whether the board of the next load differs from the current one (which then
// takes its values); the next load's location. With `finishBoard` a change first draws the
// board's pending auxiliary macros.
void PeekBoardChange(TSingleLineContext& context, bool finishBoard, bool& changed, QString& location);

}  // namespace engine
