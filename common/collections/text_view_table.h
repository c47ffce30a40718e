#pragma once
// Objects found by an exact text key that the table only views: each key's text belongs to
// what the table indexes and stays put while held. Where a tree of texts compares at every
// step and a table of copied texts allocates per entry, this is one flat array probed from a
// hash; growing moves it once in a while.
#include <QStringView>

#include <cstddef>

#include "common/collections/probe_table.h"
#include "common/text/text_hash.h"

namespace qn {

template <class V>
class TTextViewTable {
 public:
  static size_t Hash(QStringView key) { return TTextHash()(key); }

  V* Find(QStringView key) const { return Find(key, Hash(key)); }
  // With the key's Hash worked out by the caller, who often adds the key next.
  V* Find(QStringView key, size_t hash) const {
    const TSlot* s = FTable.Find(hash, [&](const TSlot& slot) { return slot.Hash == hash && slot.Key == key; });
    return s ? s->Value : nullptr;
  }
  // A key not yet present, whose text stays put until Clear.
  void Insert(QStringView key, size_t hash, V* value) { FTable.Add(hash) = TSlot{hash, key, value}; }
  // No entries and no array.
  void Clear() { FTable.Release(); }

 private:
  struct TSlot {
    size_t Hash = 0;
    QStringView Key;
    V* Value = nullptr;  // nil: free
  };
  struct TTraits {
    static constexpr size_t kMinSlots = 16;
    static constexpr size_t kGrowth = 2;
    static constexpr bool kRemoval = false;
    static bool Free(const TSlot& s) { return !s.Value; }
    static size_t Hash(const TSlot& s) { return s.Hash; }
  };
  TProbeTable<TSlot, TTraits> FTable;
};

}  // namespace qn
