// The growable array under the runtime's collections: elements in one block that grows by
// half again its size, with insertion, deletion, moves of runs and binary search.
#pragma once

#include <QTypeInfo>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace qn {

// Elements whose bytes may move to another address with memmove (Qt's relocatable types:
// numbers, pointers, QString and the other implicitly shared classes). Insertion and
// deletion then shift the tail as one block instead of moving element by element.
template <class T>
struct TQnRelocatable : std::bool_constant<QTypeInfo<T>::isRelocatable> {};

// Elements are constructed and destroyed as the count changes (the managed case of the
// original array is simply every non-trivial T here). Indexes are 32-bit, as everywhere in
// the collections. Pointers and references to elements stay valid only until the next call
// that changes the count or the capacity.
template <class T>
class TDynArray {
  static_assert(std::is_nothrow_move_constructible_v<T>,
                "TDynArray shifts its elements by moving them; the move must not throw");

 public:
  TDynArray() noexcept = default;
  TDynArray(const TDynArray& other) {
    if (other.FCount == 0) return;
    Reallocate(std::max(other.FCount, kMinCapacity));
    std::uninitialized_copy_n(other.FItems, other.FCount, FItems);
    FCount = other.FCount;
  }
  TDynArray(TDynArray&& other) noexcept { Swap(other); }
  TDynArray& operator=(const TDynArray& other) {
    if (this != &other) {
      TDynArray copy(other);
      Swap(copy);
    }
    return *this;
  }
  TDynArray& operator=(TDynArray&& other) noexcept {
    if (this != &other) {
      TDynArray gone(std::move(other));
      Swap(gone);
    }
    return *this;
  }
  ~TDynArray() {
    Clear();
    Release(FItems, FCapacity);
  }

  void Swap(TDynArray& other) noexcept {
    std::swap(FItems, other.FItems);
    std::swap(FCapacity, other.FCapacity);
    std::swap(FCount, other.FCount);
  }

  int Count() const noexcept { return FCount; }
  int Capacity() const noexcept { return FCapacity; }

  // At least the count and at least 16; never drops elements.
  void SetCapacity(int Value) {
    const int wanted = std::max({Value, FCount, kMinCapacity});
    if (wanted != FCapacity) Reallocate(wanted);
  }

  T& operator[](int Index) noexcept {
    Q_ASSERT(Index >= 0 && Index < FCount);
    return FItems[Index];
  }
  const T& operator[](int Index) const noexcept {
    Q_ASSERT(Index >= 0 && Index < FCount);
    return FItems[Index];
  }
  T* begin() noexcept { return FItems; }
  T* end() noexcept { return FItems + FCount; }
  const T* begin() const noexcept { return FItems; }
  const T* end() const noexcept { return FItems + FCount; }

  // One more default element at the end; its index.
  int Add() { return Add(T()); }
  int Add(T Value) {
    if (FCount == FCapacity) Grow();
    ::new (static_cast<void*>(FItems + FCount)) T(std::move(Value));
    return FCount++;
  }

  // REQUIRES: 0 <= Index <= Count. The elements from Index on move up by one.
  void Insert(int Index) { Insert(Index, T()); }
  void Insert(int Index, T Value) {
    if (Index < 0 || Index > FCount) throw std::out_of_range("TDynArray.Insert: index out of range");
    if (FCount == FCapacity) Grow();
    OpenGap(Index);
    ::new (static_cast<void*>(FItems + Index)) T(std::move(Value));
    ++FCount;
  }

  // Moves the run of ACount elements at Index by Offset places; the elements it passes over
  // close up behind it, so nothing is lost. REQUIRES: the run before and after lies inside
  // the array.
  void Move(int Index, int Offset, int ACount) {
    if (ACount < 0 || Index < 0 || Index + ACount > FCount || Index + Offset < 0 ||
        Index + Offset + ACount > FCount)
      throw std::out_of_range("TDynArray.Move: range out of bounds");
    if (ACount == 0 || Offset == 0) return;
    if (Offset > 0)
      std::rotate(FItems + Index, FItems + Index + ACount, FItems + Index + ACount + Offset);
    else
      std::rotate(FItems + Index + Offset, FItems + Index, FItems + Index + ACount);
  }

  // REQUIRES: the run [Index, Index + ACount) lies inside the array. The rest moves down.
  void Delete(int Index, int ACount = 1) {
    if (ACount < 0 || Index < 0 || Index + ACount > FCount)
      throw std::out_of_range("TDynArray.Delete: range out of bounds");
    if (ACount == 0) return;
    if constexpr (TQnRelocatable<T>::value) {
      std::destroy_n(FItems + Index, ACount);
      std::memmove(static_cast<void*>(FItems + Index), static_cast<const void*>(FItems + Index + ACount),
                   sizeof(T) * static_cast<size_t>(FCount - Index - ACount));
    } else {
      std::move(FItems + Index + ACount, FItems + FCount, FItems + Index);
      std::destroy_n(FItems + FCount - ACount, ACount);
    }
    FCount -= ACount;
  }

  // Destroys every element; the storage stays for reuse.
  void Clear() noexcept {
    std::destroy_n(FItems, FCount);
    FCount = 0;
  }

  // Binary search of a sorted array. Comparer(a, b) returns <0, 0 or >0. True with the index
  // of the first equal element; false with the position where Value would be inserted.
  template <class C>
  bool QuickFind(const T& Value, int& Index, C&& Comparer) const {
    int lo = 0;
    int hi = FCount;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (Comparer(FItems[mid], Value) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    Index = lo;
    return lo < FCount && Comparer(FItems[lo], Value) == 0;
  }

  friend TDynArray operator+(const TDynArray& Left, const TDynArray& Right) {
    TDynArray sum;
    sum.SetCapacity(Left.FCount + Right.FCount);
    for (const T& item : Left) sum.Add(item);
    for (const T& item : Right) sum.Add(item);
    return sum;
  }

 private:
  static constexpr int kMinCapacity = 16;

  // Half again the capacity; an empty array starts at 16.
  void Grow() {
    if (FCapacity == 0) {
      Reallocate(kMinCapacity);
      return;
    }
    const long long next = static_cast<long long>(FCapacity) * 3 / 2;
    if (next > std::numeric_limits<int>::max()) throw std::length_error("TDynArray: too many elements");
    Reallocate(static_cast<int>(next));
  }

  void Reallocate(int NewCapacity) {
    T* fresh = std::allocator<T>().allocate(static_cast<size_t>(NewCapacity));
    if (FCount > 0) {
      if constexpr (TQnRelocatable<T>::value) {
        std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(FItems), sizeof(T) * static_cast<size_t>(FCount));
      } else {
        std::uninitialized_move_n(FItems, FCount, fresh);
        std::destroy_n(FItems, FCount);
      }
    }
    Release(FItems, FCapacity);
    FItems = fresh;
    FCapacity = NewCapacity;
  }

  // Leaves the slot at Index raw (no live element), the elements behind it one place up.
  // REQUIRES: Count < Capacity.
  void OpenGap(int Index) noexcept {
    if (Index == FCount) return;
    if constexpr (TQnRelocatable<T>::value) {
      std::memmove(static_cast<void*>(FItems + Index + 1), static_cast<const void*>(FItems + Index),
                   sizeof(T) * static_cast<size_t>(FCount - Index));
    } else {
      ::new (static_cast<void*>(FItems + FCount)) T(std::move(FItems[FCount - 1]));
      std::move_backward(FItems + Index, FItems + FCount - 1, FItems + FCount);
      std::destroy_at(FItems + Index);
    }
  }

  static void Release(T* Items, int Capacity) noexcept {
    if (Items) std::allocator<T>().deallocate(Items, static_cast<size_t>(Capacity));
  }

  T* FItems = nullptr;  // storage for FCapacity elements, the first FCount alive
  int FCapacity = 0;
  int FCount = 0;
};

}  // namespace qn
