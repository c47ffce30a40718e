// The key that orders the items of a macro's lists, and the tags of a drawing's macro
// variables beside them.
#pragma once

#include <QString>

namespace qn::macros {

// "A" (Index < 0) or "B" (Index > 0) and |Index| right-aligned in 4 (a longer number is not
// cut), or "C" and four blanks for 0; then the natural sort key of the name. Compared
// ordinally.
QString MacroSortKey(const QString& Name, int Index);

}  // namespace qn::macros
