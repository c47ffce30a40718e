// The panel parts table: the layout module's parts of the current sheet drawn as a table of
// kind 59, each part's item number written into its symbol's NUMBER.
#pragma once

#include "engine/tables/drawn_table.h"

namespace engine {

inline constexpr int kLayoutPartsTableKind = 59;

// The caller constructs the table of kind 59 and destroys it afterwards. Without the layout
// module a table of titles only is drawn.
void DrawLayoutPartsTable(CQnTableBase& table);

}  // namespace engine
