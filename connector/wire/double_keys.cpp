// The wire model's two-way key relation.
#include "connector/wire/double_keys.h"

#include <algorithm>

namespace qn {

TDoubleKeys::TEntry& TDoubleKeys::TSide::Add(const QString& key, void* data) {
  // A key that is the very text of the last one (same characters in memory, same length) is
  // that key, without hashing it again. Items keep their place when the table grows.
  if (Last && Last->first.constData() == key.constData() && Last->first.size() == key.size()) return Last->second;
  const auto [at, added] = Map.try_emplace(key);
  if (added) {
    at->second.Data = data;
    Ordered = false;
  }
  Last = &*at;
  return at->second;
}

void TDoubleKeys::TSide::RemovePair(const QString& key, const QString& related) {
  const auto at = Map.find(key);
  if (at == Map.end()) return;
  auto& list = at->second.Related;
  const auto pos = std::lower_bound(list.begin(), list.end(), related);
  if (pos == list.end() || *pos != related) return;
  list.erase(pos);
  if (!list.isEmpty()) return;
  if (Last == &*at) Last = nullptr;
  Map.erase(at);
  Ordered = false;
}

const TDoubleKeys::TItem& TDoubleKeys::TSide::At(int index) const {
  if (!Ordered) {
    Order.clear();
    Order.reserve(Map.size());
    for (const TItem& item : Map) Order.push_back(&item);
    std::sort(Order.begin(), Order.end(), [](const TItem* a, const TItem* b) { return a->first < b->first; });
    Ordered = true;
  }
  return *Order[size_t(index)];
}

void TDoubleKeys::Clear() {
  FA.Map.clear();
  FB.Map.clear();
  FA.Last = FB.Last = nullptr;
  FA.Ordered = FB.Ordered = false;
}

void TDoubleKeys::Relate(QVarLengthArray<QString, 1>& list, const QString& key) {
  // Appending takes the short way; keys mostly come one per entry or in order.
  if (list.isEmpty() || list.back() < key) {
    list.append(key);
    return;
  }
  const auto pos = std::lower_bound(list.begin(), list.end(), key);
  if (*pos != key) list.insert(pos, key);
}

void TDoubleKeys::AddKeys(const QString& ka, const QString& kb, void* dataA, void* dataB) {
  Relate(FA.Add(ka, dataA).Related, kb);
  Relate(FB.Add(kb, dataB).Related, ka);
}

bool TDoubleKeys::AddKeysIfNewA(const QString& ka, const QString& kb, void* dataA, void* dataB) {
  const auto [at, added] = FA.Map.try_emplace(ka);
  if (!added) return false;
  at->second.Data = dataA;
  at->second.Related.append(kb);
  FA.Ordered = false;
  Relate(FB.Add(kb, dataB).Related, ka);
  return true;
}

void TDoubleKeys::RemoveKey(TSide& side, TSide& opposite, const QString& key) {
  const auto at = side.Map.find(key);
  if (at == side.Map.end()) return;
  // Moved out first: the key may be one of the strings the removals free.
  const QVarLengthArray<QString, 1> related = std::move(at->second.Related);
  const QString own = at->first;
  if (side.Last == &*at) side.Last = nullptr;
  side.Map.erase(at);
  side.Ordered = false;
  for (const QString& other : related) opposite.RemovePair(other, own);
}

bool TDoubleKeys::Related(const TSide& side, const QString& key, QStringList* related, bool append) {
  const TEntry* entry = side.Find(key);
  if (!related) return entry != nullptr;
  if (!append) related->clear();
  if (!entry) return false;
  related->reserve(related->size() + entry->Related.size());
  for (const QString& other : entry->Related) related->append(other);
  return true;
}

bool TDoubleKeys::RelatedAt(const TSide& side, const QString& key, int index, QString& related) {
  related.clear();
  const TEntry* entry = side.Find(key);
  if (!entry || index < 0 || index >= entry->Related.size()) return false;
  related = entry->Related[index];
  return true;
}

bool TDoubleKeys::FindA(const QString& key, QStringList* related, bool append) const {
  return Related(FA, key, related, append);
}

bool TDoubleKeys::FindB(const QString& key, QStringList* related, bool append) const {
  return Related(FB, key, related, append);
}

bool TDoubleKeys::FindA(const QString& key, int index, QString& related) const {
  return RelatedAt(FA, key, index, related);
}

bool TDoubleKeys::FindB(const QString& key, int index, QString& related) const {
  return RelatedAt(FB, key, index, related);
}

void* TDoubleKeys::FindDataA(const QString& key) const {
  const TEntry* entry = FA.Find(key);
  return entry ? entry->Data : nullptr;
}

void* TDoubleKeys::FindDataB(const QString& key) const {
  const TEntry* entry = FB.Find(key);
  return entry ? entry->Data : nullptr;
}

bool TDoubleKeys::PairOfKeysExists(const QString& ka, const QString& kb, bool alsoApplyTheReverse) const {
  auto related = [this](const QString& a, const QString& b) {
    const TEntry* entry = FA.Find(a);
    return entry && std::binary_search(entry->Related.begin(), entry->Related.end(), b);
  };
  return related(ka, kb) || (alsoApplyTheReverse && related(kb, ka));
}

}  // namespace qn
