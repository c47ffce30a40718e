// A sorted list of elements kept by binary insertion, optionally owning object elements.
#pragma once

#include "common/collections/dyn_array.h"
#include "common/collections/qn_comparer.h"

#include <functional>
#include <utility>

namespace qn {

// Equal elements keep no particular order among themselves: a new one goes before them.
// With OwnObjects set and T a pointer to a class, Delete and Clear free the elements.
template <class T>
class TQnSortList {
 public:
  using TCompareProc = std::function<int(const T& Left, const T& Right)>;
  static constexpr bool ElementIsObject = kQnIsObject<T>;

  // Without a compare function the elements are ordered by the default comparison of T.
  explicit TQnSortList(TCompareProc ACompareProc = nullptr, bool AOwnObjects = false)
      : FOwnObjects(AOwnObjects), FCompareProc(std::move(ACompareProc)) {}
  TQnSortList(const TQnSortList&) = delete;
  TQnSortList& operator=(const TQnSortList&) = delete;
  virtual ~TQnSortList() { FreeAll(); }

  bool OwnObjects() const noexcept { return FOwnObjects; }
  void SetOwnObjects(bool Value) noexcept { FOwnObjects = Value; }

  int Count() const noexcept { return FItems.Count(); }
  // REQUIRES: 0 <= Index < Count.
  const T& operator[](int Index) const { return FItems[Index]; }
  const T* begin() const noexcept { return FItems.begin(); }
  const T* end() const noexcept { return FItems.end(); }

  // Inserts before any equal elements; the position.
  int Add(T Value) {
    int index;
    BinaryFind(Value, index);
    FItems.Insert(index, std::move(Value));
    return index;
  }
  // Nothing outside 0..Count-1.
  void Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    T gone = std::move(FItems[Index]);
    FItems.Delete(Index);
    if (FOwnObjects) QnFreeObject(gone);
  }
  virtual void Clear() { FreeAll(); }
  // The position of the first equal element, or -1.
  int Find(const T& Value) const {
    int index;
    return BinaryFind(Value, index) ? index : -1;
  }

 protected:
  int Compare(const T& Left, const T& Right) const {
    return FCompareProc ? FCompareProc(Left, Right) : QnDefaultCompare(Left, Right);
  }

 private:
  // Narrows to the left on equality: the first equal element, else the insert position.
  bool BinaryFind(const T& Value, int& Index) const {
    return FItems.QuickFind(Value, Index, [this](const T& Item, const T& Wanted) { return Compare(Item, Wanted); });
  }
  void FreeAll() noexcept {
    if (ElementIsObject && FOwnObjects) {
      TDynArray<T> gone;
      gone.Swap(FItems);
      for (T& item : gone) QnFreeObject(item);
    } else {
      FItems.Clear();
    }
  }

  TDynArray<T> FItems;         // the elements in order
  bool FOwnObjects;            // Delete and Clear free object elements
  TCompareProc FCompareProc;   // the order; empty: default comparison of T
};

}  // namespace qn
