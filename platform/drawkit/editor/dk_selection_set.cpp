// Selection sets.
#include "platform/drawkit/editor/dk_selection_set.h"

#include <algorithm>

namespace dk {

bool DkSelectionSet::contains(const DkObjectId& id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

bool DkSelectionSet::append(const DkObjectId& id) {
  if (id.isNull() || contains(id)) return false;
  ids_.push_back(id);
  return true;
}

bool DkSelectionSet::remove(const DkObjectId& id) {
  const auto it = std::find(ids_.begin(), ids_.end(), id);
  if (it == ids_.end()) return false;
  ids_.erase(it);
  return true;
}

}  // namespace dk
