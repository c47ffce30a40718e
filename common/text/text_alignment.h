// The horizontal alignment of a text in its column or cell, as list columns, spreadsheet
// cells and report bands store it (one byte, these values).
#pragma once

#include <cstdint>

namespace qn {

enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

}  // namespace qn
