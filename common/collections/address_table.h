// A table of values by object address, for look-ups on hot paths that a node-based hash map
// would make allocate per key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/collections/probe_table.h"

namespace qn {

// Values by object address in one open-addressing array: a look-up reads one slot, and
// adding a key allocates nothing unless the array grows. Keys are never removed; what a
// look-up returns stays valid until the next key is added.
template <class K, class V>
class TAddressTable {
 public:
  // Room for `count` keys without growing.
  void Reserve(size_t count) { FTable.Reserve(count); }
  const V* Find(const K* key) const {
    if (!key) return nullptr;
    const TSlot* s = FTable.Find(Hash(key), [key](const TSlot& slot) { return slot.Key == key; });
    return s ? &s->Value : nullptr;
  }
  // The key's value; a new key (never nil) gets a default one.
  V& operator[](const K* key) {
    return FTable
        .FindOrAdd(Hash(key), [key](const TSlot& slot) { return slot.Key == key; }, [key](TSlot& slot) { slot.Key = key; })
        .Value;
  }
  // Asks for the key's slot ahead of a look-up of it.
  void Prefetch(const K* key) const { FTable.Prefetch(Hash(key)); }
  size_t Count() const { return FTable.Count(); }
  // No keys; the array keeps its room.
  void Clear() { FTable.Clear(); }

 private:
  struct TSlot {
    const K* Key = nullptr;  // nil: free
    V Value{};
  };
  static size_t Hash(const K* key) {
    uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    return size_t(h ^ (h >> 33));
  }
  struct TTraits {
    static constexpr size_t kMinSlots = 16;
    static constexpr size_t kGrowth = 2;
    static constexpr bool kRemoval = false;
    static bool Free(const TSlot& s) { return !s.Key; }
    static size_t Hash(const TSlot& s) { return TAddressTable::Hash(s.Key); }
  };
  TProbeTable<TSlot, TTraits> FTable;
};

}  // namespace qn
