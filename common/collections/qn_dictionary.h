// The runtime's sorted dictionary: items kept in key order in one array and found by binary
// search, equal keys optional (kept together in insertion order), owned key and value objects.
#pragma once

#include "common/collections/dyn_array.h"
#include "common/collections/qn_comparer.h"

#include <QList>

#include <concepts>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace qn {

// One item. The first item of a group of equal keys has DIndex 0 and DCount = the group's
// size; every later item of the group has DIndex = its place in the group and DCount 1.
template <class K, class V>
struct TQnDictionaryItem {
  K Key;
  V Value;
  int DCount;
  int DIndex;
};

template <class K, class V>
struct TQnRelocatable<TQnDictionaryItem<K, V>>
    : std::bool_constant<TQnRelocatable<K>::value && TQnRelocatable<V>::value> {};

// Ownership: when K or V is a pointer to a class, the dictionary deletes the key or value
// object of an item it removes, clears or replaces while OwnsKeyObjects/OwnsValueObjects is
// set (unless the caller asks it not to). Add takes ownership only of what it stores: when a
// key is already there and duplicates are not allowed, the key and value given stay the
// caller's. Copying a dictionary is Assign; an owning dictionary must not share its objects
// with another owning one (a subclass that assigns owned objects overrides AppendItem to
// add copies).
//
// Subclasses: C++ does not reach an override from the base constructor or destructor, so a
// subclass that overrides Init calls it from its own constructor, and one that overrides
// BeforeClear calls Clear from its own destructor.
template <class K, class V>
class TQnDictionary {
 public:
  using TItem = TQnDictionaryItem<K, V>;
  using TCompareLiteFunc = int (*)(const K& Left, const K& Right);
  using TCompareFunc = std::function<int(const K& Left, const K& Right)>;
  // The third argument is false on entry; set to true with a result of 0 it hands the
  // decision to the comparer.
  using TCompareExFunc = std::function<int(const K& Left, const K& Right, bool& UseComparer)>;

  static constexpr bool KeyIsObject = kQnIsObject<K>;
  static constexpr bool ValueIsObject = kQnIsObject<V>;

  // Walks the keys (or the values) in order by position, so it survives changes of the
  // storage; an item added or removed before the position shifts what it visits next.
  class TQnDictionaryEnumeratorBase {
   public:
    explicit TQnDictionaryEnumeratorBase(const TQnDictionary* ADictionary) : FDictionary(ADictionary) {}
    bool MoveNext() {
      if (FIndex >= FDictionary->Count() - 1) return false;
      ++FIndex;
      return true;
    }

   protected:
    const TQnDictionary* FDictionary;  // the dictionary walked
    int FIndex = -1;                   // position of Current
  };
  class TQnDictionaryEnumerator : public TQnDictionaryEnumeratorBase {
   public:
    using TQnDictionaryEnumeratorBase::TQnDictionaryEnumeratorBase;
    const K& Current() const { return this->FDictionary->GetKey(this->FIndex); }
  };
  class TQnDictionaryValueEnumerator : public TQnDictionaryEnumeratorBase {
   public:
    using TQnDictionaryEnumeratorBase::TQnDictionaryEnumeratorBase;
    const V& Current() const { return this->FDictionary->GetValue(this->FIndex); }
  };

  // The range-for form of the two enumerators.
  template <bool OfValues>
  class TQnDictionaryIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::conditional_t<OfValues, V, K>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    TQnDictionaryIterator() = default;
    TQnDictionaryIterator(const TQnDictionary* ADictionary, int AIndex) : FDictionary(ADictionary), FIndex(AIndex) {}
    reference operator*() const {
      if constexpr (OfValues)
        return FDictionary->GetValue(FIndex);
      else
        return FDictionary->GetKey(FIndex);
    }
    pointer operator->() const { return &**this; }
    TQnDictionaryIterator& operator++() {
      ++FIndex;
      return *this;
    }
    TQnDictionaryIterator operator++(int) {
      TQnDictionaryIterator old = *this;
      ++FIndex;
      return old;
    }
    // The end is wherever the count is at the time of the comparison.
    bool operator==(const TQnDictionaryIterator& other) const { return Position() == other.Position(); }

   private:
    int Position() const { return FIndex < 0 ? FDictionary->Count() : FIndex; }
    const TQnDictionary* FDictionary = nullptr;  // the dictionary walked
    int FIndex = -1;                             // position; -1 for the end
  };
  using TKeyIterator = TQnDictionaryIterator<false>;
  using TValueIterator = TQnDictionaryIterator<true>;

  // What Values and AsValue give: a for-each over it walks the values in key order.
  class TQnDictionaryValueEnumeratorProxy {
   public:
    explicit TQnDictionaryValueEnumeratorProxy(const TQnDictionary* AOwner) : FOwner(AOwner) {}
    TQnDictionaryValueEnumerator GetEnumerator() const { return TQnDictionaryValueEnumerator(FOwner); }
    TValueIterator begin() const { return TValueIterator(FOwner, 0); }
    TValueIterator end() const { return TValueIterator(FOwner, -1); }

   private:
    const TQnDictionary* FOwner;  // the dictionary whose values are walked
  };

  // SearchClassCustomComparer: for object keys, order them by the comparer their class
  // registers (GetCustomComparer), else by the platform's default comparison of K.
  explicit TQnDictionary(bool AllowDuplicatedValues = false, bool SearchClassCustomComparer = false)
      : FDuplicateAllowed(AllowDuplicatedValues) {
    if (SearchClassCustomComparer) FDefaultComparer = ClassCustomComparer<K>();
    FComparer = FDefaultComparer.get();
  }
  TQnDictionary(TCompareLiteFunc ACompareLiteFunc, bool AllowDuplicatedValues = false)
      : TQnDictionary(AllowDuplicatedValues, false) {
    FCompareLiteFunc = ACompareLiteFunc;
  }
  template <class F>
    requires(std::invocable<F&, const K&, const K&> && !std::is_convertible_v<F, TCompareLiteFunc>)
  TQnDictionary(F ACompareFunc, bool AllowDuplicatedValues = false) : TQnDictionary(AllowDuplicatedValues, false) {
    FCompareFunc = std::move(ACompareFunc);
  }
  template <class F>
    requires std::invocable<F&, const K&, const K&, bool&>
  TQnDictionary(F ACompareExFunc, bool AllowDuplicatedValues = false) : TQnDictionary(AllowDuplicatedValues, false) {
    FCompareExFunc = std::move(ACompareExFunc);
  }

  TQnDictionary(const TQnDictionary&) = delete;
  TQnDictionary& operator=(const TQnDictionary&) = delete;
  virtual ~TQnDictionary() { Clear(); }

  // --- size ---
  int Count() const noexcept { return FItems.Count(); }
  int Capacity() const noexcept { return FItems.Capacity(); }
  void SetCapacity(int Value) { FItems.SetCapacity(Value); }

  // --- options ---
  bool DuplicateAllowed() const noexcept { return FDuplicateAllowed; }
  // Switching duplicates off empties the dictionary first (its groups could not stay).
  void SetDuplicateAllowed(bool Value) {
    if (Value == FDuplicateAllowed) return;
    if (FDuplicateAllowed) Clear();
    FDuplicateAllowed = Value;
  }
  bool OwnsKeyObjects() const noexcept { return FOwnsKeyObjects; }
  void SetOwnsKeyObjects(bool Value) noexcept { FOwnsKeyObjects = Value; }
  bool OwnsValueObjects() const noexcept { return FOwnsValueObjects; }
  void SetOwnsValueObjects(bool Value) noexcept { FOwnsValueObjects = Value; }

  const TQnComparerRef<K>& CustomComparer() const noexcept { return FCustomComparer; }
  // REQUIRES: the dictionary is empty, or the new comparer orders its keys the same way.
  void SetCustomComparer(TQnComparerRef<K> Value) {
    if (Value == FCustomComparer) return;
    FCustomComparer = std::move(Value);
    FComparer = FCustomComparer ? FCustomComparer.get() : FDefaultComparer.get();
  }

  // --- access by position (REQUIRES: 0 <= Index < Count) ---
  const TItem& Items(int Index) const { return FItems[Index]; }
  const K& GetKey(int Index) const { return FItems[Index].Key; }
  const V& GetValue(int Index) const { return FItems[Index].Value; }
  // A value object the new value replaces is not freed, owned or not: whoever put it there
  // may still hold it.
  void SetValue(int Index, V AValue) { FItems[Index].Value = std::move(AValue); }

  // --- search ---
  // Found: Index is the first item of the key's group; not found: the insert position.
  bool Find(const K& AKey, int& Index) const { return BinaryFind(AKey, 0, Count() - 1, Index); }
  bool Find(const K& AKey, int& Index, int& DuplicatedCount) const {
    const bool found = Find(AKey, Index);
    DuplicatedCount = found ? FItems[Index].DCount : 0;
    return found;
  }
  bool Exists(const K& AKey) const {
    int index;
    return Find(AKey, index);
  }
  // The value of the first item of the key's group.
  bool FindValue(const K& AKey, V& AValue) const {
    int index;
    if (!Find(AKey, index)) return false;
    AValue = FItems[index].Value;
    return true;
  }
  V Get(const K& AKey, V Default) const {
    int index;
    return Find(AKey, index) ? FItems[index].Value : Default;
  }
  // The values of the key's group in insertion order; Values is emptied first.
  bool FindValues(const K& AKey, QList<V>& Values) const {
    Values.clear();
    int index, count;
    if (!Find(AKey, index, count)) return false;
    Values.reserve(count);
    for (int i = index; i < index + count; ++i) Values.append(FItems[i].Value);
    return true;
  }
  QList<V> FindValues(const K& AKey) const {
    QList<V> values;
    FindValues(AKey, values);
    return values;
  }

  // --- changes ---
  // Adds in key order; an equal key goes behind its group when duplicates are allowed, else
  // nothing is added. Returns the item's position (the existing one when nothing was added).
  virtual int Add(K AKey, V AValue) {
    int index;
    if (!Find(AKey, index)) {
      InsertItem(index, 0, std::move(AKey), std::move(AValue));
      return index;
    }
    if (!FDuplicateAllowed) return index;
    const int n = FItems[index].DCount;
    InsertItem(index + n, n, std::move(AKey), std::move(AValue));
    FItems[index].DCount = n + 1;
    return index + n;
  }

  // Found: the value of the group's first item is replaced (a value object it held is not
  // freed); else Add.
  void AddOrSetValue(K AKey, V AValue) {
    int index;
    if (Find(AKey, index))
      SetValue(index, std::move(AValue));
    else
      Add(std::move(AKey), std::move(AValue));
  }

  // Removes the item at Index (nothing outside 0..Count-1). Unless NoDiposeObjects, its owned
  // key and value objects are freed, after the item has left the dictionary.
  void Remove(int Index, bool NoDiposeObjects = false) {
    BeforeRemove(Index, NoDiposeObjects);
    if (Index < 0 || Index >= Count()) return;
    if (FDuplicateAllowed) {
      const int d = FItems[Index].DIndex;
      const int first = Index - d;
      const int n = FItems[first].DCount;
      for (int i = Index + 1; i < first + n; ++i) --FItems[i].DIndex;
      if (n > 1) {
        if (d == 0)
          FItems[Index + 1].DCount = n - 1;
        else
          FItems[first].DCount = n - 1;
      }
    }
    if constexpr (KeyIsObject || ValueIsObject) {
      K key = FItems[Index].Key;
      V value = FItems[Index].Value;
      FItems.Delete(Index);
      if (!NoDiposeObjects) FreeOwned(key, value);
    } else {
      FItems.Delete(Index);
    }
  }

  // Removes every item of the key's group, last first. False when the key is absent.
  bool Delete(const K& AKey, bool NoDiposeObjects = false) {
    int index, count;
    if (!Find(AKey, index, count)) return false;
    for (int i = index + count - 1; i >= index; --i) Remove(i, NoDiposeObjects);
    return true;
  }

  // Empties the dictionary, freeing owned key and value objects once the items are gone.
  void Clear() {
    BeforeClear();
    FUniqueIterator = 0;
    if constexpr (KeyIsObject || ValueIsObject) {
      if ((KeyIsObject && FOwnsKeyObjects) || (ValueIsObject && FOwnsValueObjects)) {
        TDynArray<TItem> gone;
        gone.Swap(FItems);
        for (TItem& item : gone) FreeOwned(item.Key, item.Value);
        return;
      }
    }
    FItems.Clear();
  }

  // AppendItem for every item of ASource, in its order.
  void Append(const TQnDictionary& ASource) {
    if (&ASource == this) {
      std::vector<std::pair<K, V>> own;
      own.reserve(static_cast<size_t>(Count()));
      for (const TItem& item : FItems) own.emplace_back(item.Key, item.Value);
      for (auto& [key, value] : own) AppendItem(key, value);
      return;
    }
    for (const TItem& item : ASource.FItems) AppendItem(item.Key, item.Value);
  }

  // Clear, then the source's options and items.
  void Assign(const TQnDictionary& ASource) {
    if (&ASource == this) return;
    Clear();
    FDuplicateAllowed = ASource.FDuplicateAllowed;
    FOwnsKeyObjects = ASource.FOwnsKeyObjects;
    FOwnsValueObjects = ASource.FOwnsValueObjects;
    if (Capacity() < ASource.Count()) SetCapacity(ASource.Count());
    Append(ASource);
  }

  // --- walking ---
  // One pass from StartIteratorUnique visits every distinct key once: DIndex the position of
  // its group's first item, DCount the group's size.
  void StartIteratorUnique() noexcept { FUniqueIterator = 0; }
  bool StepIteratorUnique(int& DIndex, int& DCount) {
    if (FUniqueIterator >= Count()) return false;
    DIndex = FUniqueIterator;
    DCount = FItems[DIndex].DCount;
    if (DCount <= 0) return false;
    FUniqueIterator += DCount;
    return true;
  }

  TQnDictionaryEnumerator GetEnumerator() const { return TQnDictionaryEnumerator(this); }
  TKeyIterator begin() const { return TKeyIterator(this, 0); }
  TKeyIterator end() const { return TKeyIterator(this, -1); }
  TQnDictionaryValueEnumeratorProxy Values() const { return TQnDictionaryValueEnumeratorProxy(this); }
  TQnDictionaryValueEnumeratorProxy AsValue() const { return Values(); }

  // The order of the dictionary: the compare function given to the constructor, else the
  // comparer in use (custom, class or default).
  virtual int CompareKeys(const K& Left, const K& Right) const {
    if (FCompareLiteFunc) return FCompareLiteFunc(Left, Right);
    if (FCompareFunc) return FCompareFunc(Left, Right);
    if (FCompareExFunc) {
      bool useComparer = false;
      const int result = FCompareExFunc(Left, Right, useComparer);
      if (result != 0 || !useComparer) return result;
    }
    return FComparer ? FComparer->Compare(Left, Right) : QnDefaultCompare(Left, Right);
  }

 protected:
  // Hook for a subclass's options; see the class comment.
  virtual void Init() {}
  // Append's way to add one item of the source.
  virtual void AppendItem(const K& Key, const V& Value) { Add(Key, Value); }
  virtual void BeforeRemove(int Index, bool NoDiposeObjects) {}
  virtual void BeforeClear() {}

  // REQUIRES: Index is where Key belongs and DIndex its place in its group.
  void InsertItem(int Index, int DIndex, K Key, V Value) {
    FItems.Insert(Index, TItem{std::move(Key), std::move(Value), 1, DIndex});
  }

 private:
  bool BinaryFind(const K& Key, int Lo, int Hi, int& Index) const {
    if (Count() == 0) {
      Index = 0;
      return false;
    }
    while (Lo < Hi) {
      const int mid = Lo + (Hi - Lo) / 2;
      const int order = CompareKeys(Key, FItems[mid].Key);
      if (order == 0) {
        Index = FDuplicateAllowed ? mid - FItems[mid].DIndex : mid;
        return true;
      }
      if (order < 0)
        Hi = mid - 1;
      else
        Lo = mid + 1;
    }
    const int order = CompareKeys(Key, FItems[Lo].Key);
    Index = order > 0 ? Lo + 1 : Lo;
    if (order == 0 && FDuplicateAllowed) Index -= FItems[Lo].DIndex;
    return order == 0;
  }

  void FreeOwned(K& Key, V& Value) const noexcept {
    if (FOwnsKeyObjects) QnFreeObject(Key);
    if (FOwnsValueObjects) QnFreeObject(Value);
  }

  TDynArray<TItem> FItems;                     // the items, sorted by key
  bool FDuplicateAllowed;                      // equal keys may be added
  bool FOwnsKeyObjects = false;                // key objects are freed with their item
  bool FOwnsValueObjects = false;              // value objects are freed with their item
  int FUniqueIterator = 0;                     // position of the group iteration
  const IQnComparer<K>* FComparer = nullptr;   // the comparer in use; nullptr: default of K
  TQnComparerRef<K> FDefaultComparer;          // the class's registered comparer, if any
  TQnComparerRef<K> FCustomComparer;           // set through SetCustomComparer
  TCompareLiteFunc FCompareLiteFunc = nullptr;  // compare functions given to a constructor
  TCompareFunc FCompareFunc;
  TCompareExFunc FCompareExFunc;
};

}  // namespace qn
