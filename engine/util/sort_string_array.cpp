// The sorted string array's binary search and insertion.
#include "engine/util/sort_string_array.h"

namespace engine {

bool CSortStringArray::Search(const QString& key, int low, int high, int& position) const {
  if (texts_.empty()) {
    position = 0;
    return false;
  }
  while (true) {
    if (high - low <= 0) {
      position = low;
      const int order = key.compare(GetAt(low));
      if (order > 0) position = low + 1;
      return order == 0;
    }
    const int mid = (low + high) / 2;
    const int order = key.compare(GetAt(mid));
    if (order < 0) {
      high = mid - 1;
    } else if (order > 0) {
      low = mid + 1;
    } else if (!duplicates_) {
      position = mid;
      return true;
    } else {
      high = mid;
    }
  }
}

int CSortStringArray::Add(const QString& key, void* pointer) {
  // Texts often come in order: one after the last goes at the end without a search.
  int position = GetSize();
  if (!texts_.empty() && key.compare(texts_.back()) > 0) {
    texts_.push_back(key);
    pointers_.push_back(pointer);
    return position;
  }
  if (Search(key, 0, GetSize() - 1, position) && !duplicates_) return position;
  texts_.insert(texts_.begin() + position, key);
  pointers_.insert(pointers_.begin() + position, pointer);
  return position;
}

void CSortStringArray::RemoveAt(int index) {
  texts_.erase(texts_.begin() + index);
  pointers_.erase(pointers_.begin() + index);
}

}  // namespace engine
