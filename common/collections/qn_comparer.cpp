// The module's registry of class comparers: one entry per key type, filled on first use.
#include "common/collections/qn_comparer.h"

#include "common/collections/qn_dictionary.h"

#include <mutex>

namespace qn::detail {
namespace {

struct TComparerRegistry {
  std::mutex Lock;  // dictionaries may be created on several threads
  TQnDictionary<std::string, std::shared_ptr<const void>> Comparers{false, false};
};

TComparerRegistry& Registry() {
  static TComparerRegistry registry;
  return registry;
}

}  // namespace

std::shared_ptr<const void> LookupClassComparer(const char* TypeName, std::shared_ptr<const void> (*Search)()) {
  TComparerRegistry& registry = Registry();
  const std::string name(TypeName);
  {
    std::lock_guard<std::mutex> guard(registry.Lock);
    int index;
    if (registry.Comparers.Find(name, index)) return registry.Comparers.GetValue(index);
  }
  // The class's own function runs unlocked: it may itself build dictionaries of its type.
  std::shared_ptr<const void> found = Search();
  std::lock_guard<std::mutex> guard(registry.Lock);
  // A thread that got there first wins; Add keeps the existing entry.
  return registry.Comparers.GetValue(registry.Comparers.Add(name, std::move(found)));
}

}  // namespace qn::detail
