// The protection functions of a line's relay listed by their ANSI numbers, one small block per
// function stacked downwards: 50, 51 and 51N of a medium-voltage cell from the item, then the
// functions the supply/load library decodes from the item's encoded text.
#pragma once

#include "engine/singleline/single_line_item.h"

#include <QString>

namespace engine {

// The "code=value|" entries of the item.
QString AnsiEntryList(const TSingleLineItem& item);
// Draws one block per entry with "=" from the point down; the point moves past each block.
void DrawAnsiTable(const TSingleLineItem& item, dk::DkPoint3& point, double scale, bool compact);

}  // namespace engine
