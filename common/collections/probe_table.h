// The mechanics of the flat hash tables on hot paths: one power-of-two array of slots probed
// linearly from a hash, where a node-based map would allocate per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace qn {

// Slots probed linearly from a hash and kept at most half taken, so that a probe soon ends at
// a free slot. Adding allocates nothing unless the array grows. The table never compares
// keys: each look-up brings its own `match`, so several entries may share a key.
//
// TTraits says what a slot is:
//   static size_t Hash(const TSlot&)   the hash of a held slot; growth moves slots by it.
//   static constexpr size_t kMinSlots  the array's first size, a power of two.
//   static constexpr size_t kGrowth    slots per entry a growing array takes room for.
//   static constexpr bool kRemoval     entries can be removed: a state byte per slot tells
//                                      free, held and removed apart, and a removed slot goes
//                                      on carrying probes (and counts as taken) until the
//                                      next growth or until an entry is added into it.
//   static bool Free(const TSlot&)     without removal only: the slot holds nothing. A
//                                      default TSlot is free; the caller fills a slot that
//                                      Add gives so that it no longer is.
// A free slot holds a default TSlot, so a new entry starts from default values.
// A slot pointer stays valid until the next Add, FindOrAdd that adds, Reserve, Clear or
// Release.
template <class TSlot, class TTraits>
class TProbeTable {
  static constexpr bool kRemoval = TTraits::kRemoval;
  static_assert(TTraits::kMinSlots >= 2 && (TTraits::kMinSlots & (TTraits::kMinSlots - 1)) == 0);
  static_assert(TTraits::kGrowth >= 2);

 public:
  size_t Count() const { return FCount; }
  bool Empty() const { return FCount == 0; }

  // The first held slot along the probe of `hash` for which match(slot) holds; nil when none.
  template <class M>
  const TSlot* Find(size_t hash, M&& match) const {
    return FindSlot(hash, match);
  }
  template <class M>
  TSlot* Find(size_t hash, M&& match) {
    return const_cast<TSlot*>(FindSlot(hash, match));
  }

  // Asks for the cache line where the probe of `hash` starts, for a look-up a little later.
  void Prefetch(size_t hash) const {
    if (!FSlots.empty()) __builtin_prefetch(&FSlots[hash & (FSlots.size() - 1)]);
  }

  // A new entry's slot for `hash`, room made first: the first slot along the probe that is
  // not held. The caller fills it.
  TSlot& Add(size_t hash) {
    if (2 * (Taken() + 1) > FSlots.size()) return AddGrown(hash);
    const size_t at = OpenAt(hash);
    Hold(at);
    return FSlots[at];
  }

  // The held slot for which match holds, or else a new one as Add gives, which fill(slot)
  // fills. The array grows only when an entry is added.
  template <class M, class F>
  TSlot& FindOrAdd(size_t hash, M&& match, F&& fill) {
    if (FSlots.empty()) return Filled(AddGrown(hash), fill);
    const size_t mask = FSlots.size() - 1;
    size_t open = kNone;  // the first slot along the probe that is not held
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      TSlot& s = FSlots[i];
      if constexpr (kRemoval) {
        if (FRemoval.States[i] == kHeld) {
          if (match(s)) return s;
          continue;
        }
        if (open == kNone) open = i;
        if (FRemoval.States[i] == kFree) break;
      } else {
        if (TTraits::Free(s)) {
          open = i;
          break;
        }
        if (match(s)) return s;
      }
    }
    if (2 * (Taken() + 1) > FSlots.size()) return Filled(AddGrown(hash), fill);
    Hold(open);
    return Filled(FSlots[open], fill);
  }

  // Removes the first held entry along the probe of `hash` for which match holds; false when
  // there is none. Its slot gets a default TSlot at once.
  template <class M>
  bool Erase(size_t hash, M&& match) {
    static_assert(kRemoval, "a table without removal keeps its entries");
    TSlot* s = Find(hash, match);
    if (!s) return false;
    const size_t at = size_t(s - FSlots.data());
    FRemoval.States[at] = kGone;
    *s = TSlot();
    --FCount;
    ++FRemoval.Gone;
    return true;
  }

  // Removes every held entry for which pred(slot) holds, in array order; pred may move what
  // it keeps out of the slot, which then gets a default TSlot. The others stay where they are.
  template <class P>
  void EraseIf(P&& pred) {
    static_assert(kRemoval, "a table without removal keeps its entries");
    for (size_t i = 0; i < FSlots.size() && FCount > 0; ++i) {
      if (FRemoval.States[i] != kHeld || !pred(FSlots[i])) continue;
      FRemoval.States[i] = kGone;
      FSlots[i] = TSlot();
      --FCount;
      ++FRemoval.Gone;
    }
  }

  // Every held slot, in array order.
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < FSlots.size(); ++i)
      if (IsHeld(i)) f(FSlots[i]);
  }
  // The same, f free to move what it needs out of each slot before a Clear.
  template <class F>
  void ForEach(F&& f) {
    for (size_t i = 0; i < FSlots.size(); ++i)
      if (IsHeld(i)) f(FSlots[i]);
  }

  // Room for `count` entries in all without growing, made at once.
  void Reserve(size_t count) {
    if (count < FCount) count = FCount;
    if (2 * (count + Gone()) > FSlots.size()) Rehash(2 * count);
  }

  // No entries; the array keeps its room.
  void Clear() {
    // Nothing held nor removed: every slot is free already (and holds a default TSlot).
    if (Taken() == 0) return;
    for (size_t i = 0; i < FSlots.size(); ++i) {
      if (IsFree(i)) continue;
      FSlots[i] = TSlot();
      if constexpr (kRemoval) FRemoval.States[i] = kFree;
    }
    FCount = 0;
    if constexpr (kRemoval) FRemoval.Gone = 0;
  }
  // No entries and no array.
  void Release() {
    std::vector<TSlot>().swap(FSlots);
    if constexpr (kRemoval) std::vector<uint8_t>().swap(FRemoval.States);
    FCount = 0;
    if constexpr (kRemoval) FRemoval.Gone = 0;
  }

 private:
  enum : uint8_t { kFree, kHeld, kGone };
  static constexpr size_t kNone = size_t(-1);
  struct TRemoval {
    std::vector<uint8_t> States;  // one per slot
    size_t Gone = 0;              // removed entries' slots, still carrying probes
  };
  struct TNoRemoval {};

  bool IsFree(size_t i) const {
    if constexpr (kRemoval)
      return FRemoval.States[i] == kFree;
    else
      return TTraits::Free(FSlots[i]);
  }
  bool IsHeld(size_t i) const {
    if constexpr (kRemoval)
      return FRemoval.States[i] == kHeld;
    else
      return !TTraits::Free(FSlots[i]);
  }
  template <class F>
  static TSlot& Filled(TSlot& s, F& fill) {
    fill(s);
    return s;
  }
  size_t Gone() const {
    if constexpr (kRemoval)
      return FRemoval.Gone;
    else
      return 0;
  }
  size_t Taken() const { return FCount + Gone(); }

  template <class M>
  const TSlot* FindSlot(size_t hash, M& match) const {
    if (FCount == 0) return nullptr;
    const size_t mask = FSlots.size() - 1;
    for (size_t i = hash & mask; !IsFree(i); i = (i + 1) & mask) {
      if constexpr (kRemoval)
        if (FRemoval.States[i] != kHeld) continue;
      if (match(FSlots[i])) return &FSlots[i];
    }
    return nullptr;
  }
  size_t OpenAt(size_t hash) const {
    const size_t mask = FSlots.size() - 1;
    size_t i = hash & mask;
    while (IsHeld(i)) i = (i + 1) & mask;
    return i;
  }
  void Hold(size_t at) {
    if constexpr (kRemoval) {
      if (FRemoval.States[at] == kGone) --FRemoval.Gone;
      FRemoval.States[at] = kHeld;
    }
    ++FCount;
  }
  // Kept out of the callers' loops: it runs once per doubling.
  __attribute__((noinline)) TSlot& AddGrown(size_t hash) {
    Rehash(TTraits::kGrowth * (FCount + 1));
    const size_t at = OpenAt(hash);
    Hold(at);
    return FSlots[at];
  }
  // An array of at least `least` slots holding the held entries; removed ones are dropped.
  void Rehash(size_t least) {
    size_t size = TTraits::kMinSlots;
    while (size < least) size *= 2;
    std::vector<TSlot> old(size);  // not `slots`: Qt defines that word away
    old.swap(FSlots);
    [[maybe_unused]] std::vector<uint8_t> oldStates;
    if constexpr (kRemoval) {
      oldStates.assign(size, kFree);
      oldStates.swap(FRemoval.States);
    }
    const size_t mask = size - 1;
    for (size_t j = 0; j < old.size(); ++j) {
      if constexpr (kRemoval) {
        if (oldStates[j] != kHeld) continue;
      } else {
        if (TTraits::Free(old[j])) continue;
      }
      size_t i = TTraits::Hash(old[j]) & mask;
      while (!IsFree(i)) i = (i + 1) & mask;
      FSlots[i] = std::move(old[j]);
      if constexpr (kRemoval) FRemoval.States[i] = kHeld;
    }
    if constexpr (kRemoval) FRemoval.Gone = 0;
  }

  std::vector<TSlot> FSlots;  // a power of two of them, at most half taken (held or removed)
  size_t FCount = 0;  // held entries
  // Nothing without removal: a table keeps the size of its slot array and count.
  [[no_unique_address]] std::conditional_t<kRemoval, TRemoval, TNoRemoval> FRemoval;
};

}  // namespace qn
