// Memory for the objects of one sheet's wire graph (nodes, edges, sub-zones, kept lines),
// taken in blocks: a sheet build makes thousands of them, each its own heap allocation
// otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/debug/sanitizer_poison.h"

namespace qn {

// A freed object's slot is taken again by the next of its size. Every object carries a
// header naming its pool (none: the heap), so it is freed right whoever frees it. The pool
// goes once its owner has let it go and its last object is freed. Used under the same lock
// as the graphs.
class TWGraphPool {
 public:
  TWGraphPool() = default;
  TWGraphPool(const TWGraphPool&) = delete;
  TWGraphPool& operator=(const TWGraphPool&) = delete;
  // Null `pool`: from the heap. A size met before is taken here, without a call.
  static void* Allocate(TWGraphPool* pool, size_t size) {
    void* p = pool ? pool->TakeKnown(size) : nullptr;
    return p ? p : AllocateNew(pool, size);
  }
  static void Free(void* p);
  // The owner lets go: the pool goes now, or with its last object.
  static void Release(TWGraphPool* pool);

 private:
  struct TSizeClass {
    size_t Size = 0;            // slot size, header included
    void* FreeList = nullptr;   // freed slots, linked through their first word
  };
  // Before each object: its pool (null for the heap) and its size class. Sixteen bytes keep
  // the object aligned as the heap would.
  struct alignas(16) THeader {
    TWGraphPool* Pool;
    size_t SizeClass;
  };
  static_assert(sizeof(THeader) == 16);
  ~TWGraphPool();
  static void* AllocateNew(TWGraphPool* pool, size_t size);
  // A slot of class `index`, its header written: from the class's free list or the rest of
  // the block, null when neither has one.
  void* TakeSlot(size_t index, size_t slot) {
    TSizeClass& sizeClass = FClasses[index];
    void* raw = sizeClass.FreeList;
    if (raw) {
      UnpoisonFreeSlot(raw, slot);  // a free slot stays poisoned until taken again
      sizeClass.FreeList = *static_cast<void**>(raw);
    } else if (FLeft >= slot) {
      raw = FNext;
      FNext += slot;
      FLeft -= slot;
    } else {
      return nullptr;
    }
    ++FLive;
    *static_cast<THeader*>(raw) = {this, index};
    return raw;
  }
  // The object's room, for a size class met before with a slot at hand (null otherwise).
  void* TakeKnown(size_t size) {
    const size_t units = (sizeof(THeader) + size + 15) / 16;
    if (units >= kDirectSlots || !FClassOf[units]) return nullptr;
    void* raw = TakeSlot(FClassOf[units] - 1u, units * 16);
    return raw ? static_cast<THeader*>(raw) + 1 : nullptr;
  }
  // A slot for any size, its header written, a new block taken when the last is full.
  void* Take(size_t size);

  std::vector<TSizeClass> FClasses;  // one per object size met: a handful
  // The class of each slot size up to kDirectSlots 16-byte units, plus one (0: none yet):
  // found without a search.
  static constexpr size_t kDirectSlots = 64;
  uint8_t FClassOf[kDirectSlots] = {};
  std::vector<void*> FBlocks;
  char* FNext = nullptr;   // the unused rest of the last block
  size_t FLeft = 0;
  size_t FLive = 0;        // objects not freed yet
  bool FReleased = false;
};

// Class-level allocation of the pooled objects: `new (pool) T(...)` takes from the pool (the
// heap for null), a plain `new` from the heap; `delete` knows which.
#define QN_WIRE_POOLED_OBJECT                                                                  \
  static void* operator new(size_t size) { return TWGraphPool::Allocate(nullptr, size); }     \
  static void* operator new(size_t size, TWGraphPool* pool) {                                  \
    return TWGraphPool::Allocate(pool, size);                                                  \
  }                                                                                            \
  static void operator delete(void* p) { TWGraphPool::Free(p); }                               \
  static void operator delete(void* p, TWGraphPool*) { TWGraphPool::Free(p); }

}  // namespace qn
