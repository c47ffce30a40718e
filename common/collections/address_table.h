// A table of values by object address, for look-ups on hot paths that a node-based hash map
// would make allocate per key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qn {

// Values by object address in one open-addressing array: a look-up reads one slot, and
// adding a key allocates nothing unless the array grows. Keys are never removed; what a
// look-up returns stays valid until the next key is added.
template <class K, class V>
class TAddressTable {
 public:
  // Room for `count` keys without growing.
  void Reserve(size_t count) {
    if (2 * count > FSlots.size()) Rehash(2 * count);
  }
  const V* Find(const K* key) const {
    if (FSlots.empty() || !key) return nullptr;
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      if (FSlots[i].Key == key) return &FSlots[i].Value;
      if (!FSlots[i].Key) return nullptr;
    }
  }
  // The key's value; a new key (never nil) gets a default one.
  V& operator[](const K* key) {
    if (2 * (FCount + 1) > FSlots.size()) Rehash(2 * (FCount + 1));
    const size_t mask = FSlots.size() - 1;
    size_t i = Hash(key) & mask;
    while (FSlots[i].Key && FSlots[i].Key != key) i = (i + 1) & mask;
    if (!FSlots[i].Key) {
      FSlots[i].Key = key;
      ++FCount;
    }
    return FSlots[i].Value;
  }
  size_t Count() const { return FCount; }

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
  void Rehash(size_t least) {
    size_t size = 16;
    while (size < least) size *= 2;
    std::vector<TSlot> old(size);
    old.swap(FSlots);
    const size_t mask = FSlots.size() - 1;
    for (TSlot& s : old) {
      if (!s.Key) continue;
      size_t i = Hash(s.Key) & mask;
      while (FSlots[i].Key) i = (i + 1) & mask;
      FSlots[i] = std::move(s);
    }
  }
  std::vector<TSlot> FSlots;  // a power of two of them, at most half taken
  size_t FCount = 0;
};

}  // namespace qn
