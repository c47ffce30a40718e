// The multi-wire form of the single-line diagram: each line a column of its own with one
// vertical line per conductor, the devices on them and the load's symbol or terminals below.
#pragma once

#include "engine/singleline/single_line_item.h"

namespace engine {

class TSingleLineContext;

// One column for the item; false only when a sheet or board it needed was not made.
bool DrawLoadColumn(TSingleLineContext& context, TSingleLineItem& item);
// With WithUbic, whether the item's zone or board differs from the current one; the current
// zone and board take the item's in every case.
bool CheckBoardChange(TSingleLineContext& context, const TSingleLineItem& item);
// Y of the horizontal PE line of a multi-wire sheet.
double MultiWirePEHeight(const TSingleLineContext& context);

}  // namespace engine
