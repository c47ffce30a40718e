// The wire model's two-way key relation.
#include "connector/wire/double_keys.h"

#include <algorithm>
#include <new>

#include "common/debug/sanitizer_poison.h"

namespace qn {

namespace {
// Items per block: the first block is small, since most relations hold a handful of keys;
// later ones double up to a cap, so that a large relation wastes little room.
constexpr size_t kFirstBlockItems = 4;
constexpr size_t kMaxBlockItems = 256;
}  // namespace

TDoubleKeys::TItem& TDoubleKeys::TSide::Add(const QString& key, void* data, bool& added) {
  // A key that is the very text of the last one (same characters in memory, same length) is
  // that key, without hashing it again: the item holds its text, which so stays as it is.
  if (Last && Last->Key.constData() == key.constData() && Last->Key.size() == key.size()) {
    added = false;
    return *Last;
  }
  return Insert(key, TTextHash()(key), &key, data, added);
}

TDoubleKeys::TItem& TDoubleKeys::TSide::Insert(QStringView key, size_t hash, const QString* shared, void* data,
                                               bool& added) {
  if (const TSlot* s = FindSlot(key, hash)) {
    added = false;
    Last = s->Item;
    return *s->Item;
  }
  QString text = shared ? *shared : key.toString();
  void* place;
  if (!Spare.empty()) {
    place = Spare.back();
    Spare.pop_back();
    UnpoisonFreeSlot(place, sizeof(TItem));
  } else {
    if (BlockLeft == 0) {
      const size_t items = LastBlockItems ? std::min(2 * LastBlockItems, kMaxBlockItems) : kFirstBlockItems;
      Blocks.reserve(Blocks.size() + 1);
      BlockNext = static_cast<char*>(::operator new(items * sizeof(TItem)));
      Blocks.push_back(BlockNext);
      BlockLeft = LastBlockItems = items;
    }
    place = BlockNext;
    BlockNext += sizeof(TItem);
    --BlockLeft;
  }
  TItem* item = new (place) TItem{std::move(text), {data, {}}};
  try {
    Index.Add(hash) = {hash, item};
  } catch (...) {
    item->~TItem();
    Spare.push_back(item);
    PoisonFreeSlot(item, sizeof(TItem));
    throw;
  }
  Ordered = false;
  added = true;
  Last = item;
  return *item;
}

void TDoubleKeys::TSide::Reserve(size_t count) {
  Index.Reserve(count);
  if (count <= Index.Count() + Spare.size() + BlockLeft) return;
  // One block for all the rest, however large; what was left of the last one stays unused.
  const size_t items = count - Index.Count() - Spare.size();
  Blocks.reserve(Blocks.size() + 1);
  BlockNext = static_cast<char*>(::operator new(items * sizeof(TItem)));
  Blocks.push_back(BlockNext);
  BlockLeft = items;
  LastBlockItems = std::min(std::max(items, LastBlockItems), kMaxBlockItems);
}

void TDoubleKeys::TSide::Remove(TItem* item, size_t hash) {
  Index.Erase(hash, [item](const TSlot& s) { return s.Item == item; });
  if (Last == item) Last = nullptr;
  Ordered = false;
  item->~TItem();
  Spare.push_back(item);
  PoisonFreeSlot(item, sizeof(TItem));  // a use of the removed item is still caught
}

void TDoubleKeys::TSide::RemovePair(const QString& key, const QString& related) {
  const size_t hash = TTextHash()(key);
  const TSlot* s = FindSlot(key, hash);
  if (!s) return;
  TItem* item = s->Item;
  auto& list = item->Entry.Related;
  const auto pos = std::lower_bound(list.begin(), list.end(), related);
  if (pos == list.end() || *pos != related) return;
  list.erase(pos);
  if (list.isEmpty()) Remove(item, hash);
}

const TDoubleKeys::TItem& TDoubleKeys::TSide::At(int index) const {
  if (!Ordered) {
    Order.clear();
    Order.reserve(Index.Count());
    Index.ForEach([this](const TSlot& s) { Order.push_back(s.Item); });
    std::sort(Order.begin(), Order.end(), [](const TItem* a, const TItem* b) { return a->Key < b->Key; });
    Ordered = true;
  }
  return *Order[size_t(index)];
}

void TDoubleKeys::TSide::Clear() {
  Index.ForEach([](const TSlot& s) { s.Item->~TItem(); });
  Index.Clear();
  for (void* block : Blocks) ::operator delete(block);
  Blocks.clear();
  BlockNext = nullptr;
  BlockLeft = LastBlockItems = 0;
  Spare.clear();
  Order.clear();
  Ordered = true;
  Last = nullptr;
}

void TDoubleKeys::Clear() {
  FA.Clear();
  FB.Clear();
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
  bool added = false;
  Relate(FA.Add(ka, dataA, added).Entry.Related, kb);
  Relate(FB.Add(kb, dataB, added).Entry.Related, ka);
}

bool TDoubleKeys::AddKeysIfNewA(const QString& ka, const QString& kb, void* dataA, void* dataB) {
  return AddIfNewA(ka, kb, &kb, dataA, dataB);
}

bool TDoubleKeys::AddKeysIfNewA(const QString& ka, QStringView kb, void* dataA, void* dataB) {
  return AddIfNewA(ka, kb, nullptr, dataA, dataB);
}

bool TDoubleKeys::AddIfNewA(const QString& ka, QStringView kb, const QString* kbText, void* dataA, void* dataB) {
  bool added = false;
  TItem& a = FA.Insert(ka, TTextHash()(ka), &ka, dataA, added);
  if (!added) return false;
  TItem& b = FB.Insert(kb, TTextHash()(kb), kbText, dataB, added);
  // Both sides hold the B key's own text.
  a.Entry.Related.append(b.Key);
  Relate(b.Entry.Related, a.Key);
  return true;
}

void TDoubleKeys::RemoveKey(TSide& side, TSide& opposite, const QString& key) {
  const size_t hash = TTextHash()(key);
  const TSlot* s = side.FindSlot(key, hash);
  if (!s) return;
  TItem* item = s->Item;
  // Moved out first: the key may be one of the strings the removals free.
  const QVarLengthArray<QString, 1> related = std::move(item->Entry.Related);
  const QString own = item->Key;
  side.Remove(item, hash);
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
