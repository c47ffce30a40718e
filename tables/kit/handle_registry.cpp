// One hash map of live objects behind a mutex: every export asks it once per handle, so a
// lookup costs a lock and a hash probe, nothing more.
#include "tables/kit/handle_registry.h"

#include <mutex>
#include <unordered_map>

namespace tables {
namespace {

// Set when the registry is destroyed (the library unloads): an object freed later, by a
// static holder destroyed after it, has nothing to leave. Constant-initialized, so it
// outlives every destructor.
bool registryGone = false;

struct TRegistry {
  std::mutex lock;
  std::unordered_map<const void*, THandleKind> live;
  ~TRegistry() { registryGone = true; }
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

void IssueHandle(const void* object, THandleKind kind) {
  if (registryGone) return;
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.lock);
  r.live[object] = kind;
}

void RetireHandle(const void* object) {
  if (registryGone) return;
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.lock);
  r.live.erase(object);
}

bool IsIssuedHandle(const void* handle, THandleKind kind) {
  if (!handle || registryGone) return false;
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.lock);
  const auto it = r.live.find(handle);
  return it != r.live.end() && it->second == kind;
}

}  // namespace tables
