// One hash map of live objects behind a mutex, and in front of it the few handles found
// live lately: a walk over a table asks for the same one or two handles on every record, and
// those answers need neither the lock nor the map. A remembered handle is forgotten by every
// retirement, under the same lock that remembers one, so a remembered handle is always live.
#include "common/collections/handle_registry.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace qn {
namespace {

struct TRegistry {
  std::mutex lock;
  std::unordered_map<const void*, THandleKind> live;
};

// Never destroyed: holders of other modules close their tables from their own static
// destructors at exit, after this module's statics would be gone, and a handle refused
// then would leave its table unclosed.
TRegistry& Registry() {
  static TRegistry* registry = new TRegistry;
  return *registry;
}

// Handles found live lately, each with its kind in the low bits, which no object's address
// has set (each holds pointers); 0 for none. Written only under the registry's lock.
constexpr std::uintptr_t kKindBits = alignof(void*) - 1;
static_assert(std::uintptr_t(THandleKind::FileIni) <= kKindBits, "a kind fits in an address's low bits");
// Two ways in each of 32 sets, so that the handles a loop alternates between do not push
// each other out.
constexpr std::uint64_t kSetBits = 5;
std::atomic<std::uintptr_t> remembered[std::size_t(1) << kSetBits][2];

std::uintptr_t Tagged(const void* handle, THandleKind kind) {
  return reinterpret_cast<std::uintptr_t>(handle) | std::uintptr_t(kind);
}
// Objects made one after the other lie a few dozen bytes apart: a multiplicative hash
// spreads them over the sets.
std::atomic<std::uintptr_t>* Set(const void* handle) {
  return remembered[(std::uint64_t(reinterpret_cast<std::uintptr_t>(handle)) * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits)];
}

}  // namespace

void IssueHandle(const void* object, THandleKind kind) {
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.lock);
  r.live[object] = kind;
}

void RetireHandle(const void* object) {
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.lock);
  r.live.erase(object);
  for (auto& set : remembered)
    for (auto& way : set) way.store(0, std::memory_order_release);
}

namespace {

// The map's answer, remembered when the handle is live. Kept apart so that the remembered
// answers cost no more than the loads that find them.
[[gnu::noinline]] bool LookUp(const void* handle, THandleKind kind, std::uintptr_t tagged,
                              std::atomic<std::uintptr_t>* set) {
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.lock);
  const auto it = r.live.find(handle);
  if (it == r.live.end() || it->second != kind) return false;
  // The newest in the first way, the one before it in the second.
  set[1].store(set[0].load(std::memory_order_relaxed), std::memory_order_release);
  set[0].store(tagged, std::memory_order_release);
  return true;
}

}  // namespace

bool IsIssuedHandle(const void* handle, THandleKind kind) {
  // An address no object can have is refused before it could pass for a remembered one.
  if (!handle || (reinterpret_cast<std::uintptr_t>(handle) & kKindBits) != 0) return false;
  const std::uintptr_t tagged = Tagged(handle, kind);
  std::atomic<std::uintptr_t>* set = Set(handle);
  if (set[0].load(std::memory_order_acquire) == tagged || set[1].load(std::memory_order_acquire) == tagged)
    return true;
  return LookUp(handle, kind, tagged, set);
}

}  // namespace qn
