// The wire graph's object pool.
#include "connector/wire/graph_pool.h"

#include <algorithm>
#include <new>

#include "common/debug/sanitizer_poison.h"

namespace qn {

namespace {
constexpr size_t kPoolBlockSize = 32 * 1024;
}  // namespace

// The path for what TakeKnown could not serve, and for the heap. A heap object gets a header too,
// with a null pool, which is how Free tells the two apart.
void* TWGraphPool::AllocateNew(TWGraphPool* pool, size_t size) {
  void* raw = pool ? pool->Take(size) : ::operator new(sizeof(THeader) + size);
  auto* header = static_cast<THeader*>(raw);
  if (!pool) *header = {nullptr, 0};
  return header + 1;
}

void* TWGraphPool::Take(size_t size) {
  // Header and object are rounded up to 16-byte units: a size of 40 gives (16 + 40 + 15) / 16 = 4
  // units, a 64-byte slot.
  const size_t units = (sizeof(THeader) + size + 15) / 16, slot = units * 16;
  // FClassOf keeps the index plus one in a byte, so from 255 classes on the list is searched here
  // instead.
  const bool direct = units < kDirectSlots && FClasses.size() < 255;
  size_t index = 0;
  if (direct && FClassOf[units]) {
    index = FClassOf[units] - 1u;
  } else {
    while (index < FClasses.size() && FClasses[index].Size != slot) ++index;
    if (index == FClasses.size()) FClasses.push_back({slot, nullptr});
    if (direct) FClassOf[units] = uint8_t(index + 1);
  }
  if (void* raw = TakeSlot(index, slot)) return raw;
  const size_t blockSize = std::max(kPoolBlockSize, slot);
  // Room for the entry comes first, so that push_back cannot throw and leak the new block.
  FBlocks.reserve(FBlocks.size() + 1);
  FNext = static_cast<char*>(::operator new(blockSize));
  FBlocks.push_back(FNext);
  FLeft = blockSize;
  return TakeSlot(index, slot);
}

void TWGraphPool::Free(void* p) {
  if (!p) return;
  auto* header = static_cast<THeader*>(p) - 1;
  TWGraphPool* pool = header->Pool;
  if (!pool) {
    ::operator delete(header);
    return;
  }
  // The link written next overwrites the header's Pool, so the pool had to be read before.
  TSizeClass& sizeClass = pool->FClasses[header->SizeClass];
  *reinterpret_cast<void**>(header) = sizeClass.FreeList;
  sizeClass.FreeList = header;
  PoisonFreeSlot(header, sizeClass.Size);
  if (--pool->FLive == 0 && pool->FReleased) delete pool;
}

void TWGraphPool::Release(TWGraphPool* pool) {
  if (!pool) return;
  pool->FReleased = true;
  if (pool->FLive == 0) delete pool;
}

TWGraphPool::~TWGraphPool() {
  for (void* block : FBlocks) ::operator delete(block);
}

}  // namespace qn
