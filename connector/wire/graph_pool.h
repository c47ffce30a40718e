// Memory for the objects of one sheet's wire graph (nodes, edges, sub-zones, kept lines),
// taken in blocks: a sheet build makes thousands of them, each its own heap allocation
// otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
  // Null `pool`: from the heap.
  static void* Allocate(TWGraphPool* pool, size_t size);
  static void Free(void* p);
  // The owner lets go: the pool goes now, or with its last object.
  static void Release(TWGraphPool* pool);

 private:
  struct TSizeClass {
    size_t Size = 0;            // slot size, header included
    void* FreeList = nullptr;   // freed slots, linked through their first word
  };
  ~TWGraphPool();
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
