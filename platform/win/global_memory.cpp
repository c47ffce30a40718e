// Global memory blocks kept in a table of live handles, so a stale handle is refused.
#include "platform/win/global_memory.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace win {
namespace {

struct Block {
  std::vector<unsigned char> bytes;
  int locks = 0;
};

std::mutex g_mutex;
std::map<HGLOBAL, std::unique_ptr<Block>> g_blocks;  // live blocks by handle
HGLOBAL g_next = 0x10;                                // next handle number to give

Block* find(HGLOBAL handle) {
  auto it = g_blocks.find(handle);
  return it == g_blocks.end() ? nullptr : it->second.get();
}

}  // namespace

HGLOBAL GlobalAlloc(unsigned, size_t size) {
  try {
    auto block = std::make_unique<Block>();
    block->bytes.resize(size);
    std::lock_guard<std::mutex> lock(g_mutex);
    const HGLOBAL handle = g_next;
    g_next += 0x10;
    g_blocks.emplace(handle, std::move(block));
    return handle;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t size, unsigned) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Block* block = find(handle);
  if (!block || block->locks > 0) return 0;
  try {
    block->bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return handle;
}

void* GlobalLock(HGLOBAL handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Block* block = find(handle);
  if (!block) return nullptr;
  ++block->locks;
  // An empty block still gives a usable, distinct pointer.
  return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

bool GlobalUnlock(HGLOBAL handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Block* block = find(handle);
  if (!block || block->locks == 0) return false;
  return --block->locks > 0;
}

size_t GlobalSize(HGLOBAL handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Block* block = find(handle);
  return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_blocks.erase(handle) ? 0 : handle;
}

}  // namespace win
