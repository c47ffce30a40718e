// Two-way pair collections: a many-to-many relation between two sets of keys, answered from
// either side, each key with a value of its own.
#pragma once

#include "common/collections/qn_key_list.h"

#include <QList>

#include <memory>
#include <utility>

namespace qn {

// One side of a relation: every key with its value and the set of keys related to it. Owns
// the pair data (and with it the related-key lists), never the values.
template <class K, class V, class KR>
class TQnPairs : public TQnDictionary<K, TQnPairData<V, KR>*> {
  using TBase = TQnDictionary<K, TQnPairData<V, KR>*>;

 public:
  using TData = TQnPairData<V, KR>;

  explicit TQnPairs(bool SearchClassCustomComparer = false)
      : TBase(false, SearchClassCustomComparer), FSearchClassCustomComparer(SearchClassCustomComparer) {
    this->SetOwnsValueObjects(true);
  }

  // The key's data; a new key gets AValue, an existing one keeps the value it has.
  TData* AddKey(K AKey, V AValue) {
    int index;
    if (this->Find(AKey, index)) return this->GetValue(index);
    auto data = std::make_unique<TData>(FSearchClassCustomComparer);
    data->Value = std::move(AValue);
    this->InsertItem(index, 0, std::move(AKey), data.get());
    return data.release();
  }
  void AddPair(K AKey, V AValue, KR AKeyRelated) {
    AddKey(std::move(AKey), std::move(AValue))->Pairs.Add(std::move(AKeyRelated));
  }
  // Drops the relation; a key left without related keys goes with its data.
  void RemovePair(const K& AKey, const KR& AKeyRelated) {
    int index, related;
    if (!this->Find(AKey, index)) return;
    TData* data = this->GetValue(index);
    if (!data->Pairs.Find(AKeyRelated, related)) return;
    data->Pairs.Remove(related);
    if (data->Pairs.Count() == 0) this->Remove(index);
  }
  bool PairExists(const K& AKey, const KR& AKeyRelated) const {
    int index;
    return this->Find(AKey, index) && this->GetValue(index)->Pairs.Exists(AKeyRelated);
  }
  // REQUIRES: both positions exist.
  const KR& GetRelatedAtIndex(int Index, int RelatedIndex) const {
    return this->GetValue(Index)->GetRelatedAtIndex(RelatedIndex);
  }

 private:
  bool FSearchClassCustomComparer;  // passed on to the key lists of new pair data
};

// Both sides of a relation kept in step: after Add(a, b) and until that pair is removed, b is
// among a's related keys on side A and a among b's on side B. Positions (IndexA, IndexB) are
// places in key order, from 0.
template <class KA, class VA, class KB, class VB>
class TQnPairsDictionary {
 public:
  using TSideA = TQnPairs<KA, VA, KB>;
  using TSideB = TQnPairs<KB, VB, KA>;

  explicit TQnPairsDictionary(bool SearchClassCustomComparer = false)
      : FKeysA(SearchClassCustomComparer), FKeysB(SearchClassCustomComparer) {}
  TQnPairsDictionary(const TQnPairsDictionary&) = delete;
  TQnPairsDictionary& operator=(const TQnPairsDictionary&) = delete;
  virtual ~TQnPairsDictionary() = default;

  const TSideA& KeysA() const noexcept { return FKeysA; }
  const TSideB& KeysB() const noexcept { return FKeysB; }

  virtual void Clear() {
    FKeysA.Clear();
    FKeysB.Clear();
  }

  // A key new on its side takes its value; an existing key keeps the one it has.
  void Add(KA KeyA, KB KeyB, VA ValueA, VB ValueB) {
    FKeysA.AddPair(KeyA, std::move(ValueA), KeyB);
    FKeysB.AddPair(std::move(KeyB), std::move(ValueB), std::move(KeyA));
  }
  // The key on its side only, without a pair.
  void AddA(KA KeyA, VA ValueA) { FKeysA.AddKey(std::move(KeyA), std::move(ValueA)); }
  void AddB(KB KeyB, VB ValueB) { FKeysB.AddKey(std::move(KeyB), std::move(ValueB)); }

  // The keys are copies: a caller may pass a key that lives in the collection itself.
  void Remove(KA KeyA, KB KeyB) {
    FKeysA.RemovePair(KeyA, KeyB);
    FKeysB.RemovePair(KeyB, KeyA);
  }
  void RemoveA(KA KeyA) { RemoveKey(FKeysA, FKeysB, KeyA); }
  void RemoveB(KB KeyB) { RemoveKey(FKeysB, FKeysA, KeyB); }

  bool Exists(const KA& KeyA, const KB& KeyB) const { return FKeysA.PairExists(KeyA, KeyB); }

  // The related keys of the key at IndexA, in order, after the present elements of KeysB
  // with Append, else in place of them. REQUIRES: 0 <= IndexA < KeysA().Count().
  void GetRelatedToA(int IndexA, QList<KB>& KeysB, bool Append) const { Related(FKeysA, IndexA, KeysB, Append); }
  void GetRelatedToB(int IndexB, QList<KA>& KeysA, bool Append) const { Related(FKeysB, IndexB, KeysA, Append); }
  // The related key at IndexB of the key at IndexA; false (KeyB unchanged) when either
  // position does not exist.
  bool GetRelatedToA(int IndexA, int IndexB, KB& KeyB) const { return RelatedAt(FKeysA, IndexA, IndexB, KeyB); }
  bool GetRelatedToB(int IndexB, int IndexA, KA& KeyA) const { return RelatedAt(FKeysB, IndexB, IndexA, KeyA); }

  // As GetRelatedToA for the key found by value; false and KeysB untouched when absent.
  bool FindRelatedToA(const KA& KeyA, QList<KB>& KeysB, bool Append = false) const {
    return FindRelated(FKeysA, KeyA, KeysB, Append);
  }
  bool FindRelatedToB(const KB& KeyB, QList<KA>& KeysA, bool Append = false) const {
    return FindRelated(FKeysB, KeyB, KeysA, Append);
  }
  bool FindRelatedToA(const KA& KeyA, int Index, KB& KeyB) const { return FindRelatedAt(FKeysA, KeyA, Index, KeyB); }
  bool FindRelatedToB(const KB& KeyB, int Index, KA& KeyA) const { return FindRelatedAt(FKeysB, KeyB, Index, KeyA); }
  // 0 when the key does not exist.
  int FindRelatedToACount(const KA& KeyA) const { return RelatedCount(FKeysA, KeyA); }
  int FindRelatedToBCount(const KB& KeyB) const { return RelatedCount(FKeysB, KeyB); }

  // REQUIRES: the position exists.
  const VA& GetValueA(int IndexA) const { return FKeysA.GetValue(IndexA)->Value; }
  const VB& GetValueB(int IndexB) const { return FKeysB.GetValue(IndexB)->Value; }
  bool FindValueA(const KA& KeyA, VA& ValueA) const { return FindValue(FKeysA, KeyA, ValueA); }
  bool FindValueB(const KB& KeyB, VB& ValueB) const { return FindValue(FKeysB, KeyB, ValueB); }

  // One element per related key, in order: that key's value on the other side. False and
  // the list untouched when the key does not exist.
  bool FindValuesRelatedToA(const KA& KeyA, QList<VB>& ValuesB) const {
    return ValuesRelated(FKeysA, FKeysB, KeyA, ValuesB);
  }
  bool FindValuesRelatedToB(const KB& KeyB, QList<VA>& ValuesA) const {
    return ValuesRelated(FKeysB, FKeysA, KeyB, ValuesA);
  }
  // The other side's value of the related key at Index; false when the key, the position or
  // the related key's entry does not exist.
  bool FindValueRelatedToA(const KA& KeyA, int Index, VB& ValueB) const {
    return ValueRelatedAt(FKeysA, FKeysB, KeyA, Index, ValueB);
  }
  bool FindValueRelatedToB(const KB& KeyB, int Index, VA& ValueA) const {
    return ValueRelatedAt(FKeysB, FKeysA, KeyB, Index, ValueA);
  }

 private:
  // Each operation is written once for a side and its opposite.
  template <class Mine, class Other, class K>
  static void RemoveKey(Mine& Side, Other& Opposite, const K& Key) {
    int index;
    if (!Side.Find(Key, index)) return;
    for (const auto& related : Side.GetValue(index)->Pairs) Opposite.RemovePair(related, Key);
    Side.Remove(index);
  }
  template <class Mine, class KR>
  static void Related(const Mine& Side, int Index, QList<KR>& Keys, bool Append) {
    const auto& pairs = Side.GetValue(Index)->Pairs;
    if (!Append) Keys.clear();
    Keys.reserve(Keys.size() + pairs.Count());
    for (const KR& key : pairs) Keys.append(key);
  }
  template <class Mine, class KR>
  static bool RelatedAt(const Mine& Side, int Index, int RelatedIndex, KR& Key) {
    if (Index < 0 || Index >= Side.Count()) return false;
    const auto& pairs = Side.GetValue(Index)->Pairs;
    if (RelatedIndex < 0 || RelatedIndex >= pairs.Count()) return false;
    Key = pairs.GetKey(RelatedIndex);
    return true;
  }
  template <class Mine, class K, class KR>
  static bool FindRelated(const Mine& Side, const K& Key, QList<KR>& Keys, bool Append) {
    int index;
    if (!Side.Find(Key, index)) return false;
    Related(Side, index, Keys, Append);
    return true;
  }
  template <class Mine, class K, class KR>
  static bool FindRelatedAt(const Mine& Side, const K& Key, int RelatedIndex, KR& Related) {
    int index;
    return Side.Find(Key, index) && RelatedAt(Side, index, RelatedIndex, Related);
  }
  template <class Mine, class K>
  static int RelatedCount(const Mine& Side, const K& Key) {
    int index;
    return Side.Find(Key, index) ? Side.GetValue(index)->Pairs.Count() : 0;
  }
  template <class Mine, class K, class V>
  static bool FindValue(const Mine& Side, const K& Key, V& Value) {
    int index;
    if (!Side.Find(Key, index)) return false;
    Value = Side.GetValue(index)->Value;
    return true;
  }
  template <class Mine, class Other, class K, class VR>
  static bool ValuesRelated(const Mine& Side, const Other& Opposite, const K& Key, QList<VR>& Values) {
    int index;
    if (!Side.Find(Key, index)) return false;
    const auto& pairs = Side.GetValue(index)->Pairs;
    QList<VR> values;
    values.reserve(pairs.Count());
    // Both sides are kept in step, so every related key has its entry; a default value
    // stands in should one ever be missing.
    for (const auto& related : pairs) {
      VR value{};
      FindValue(Opposite, related, value);
      values.append(std::move(value));
    }
    Values = std::move(values);
    return true;
  }
  template <class Mine, class Other, class K, class VR>
  static bool ValueRelatedAt(const Mine& Side, const Other& Opposite, const K& Key, int RelatedIndex, VR& Value) {
    int index;
    if (!Side.Find(Key, index)) return false;
    const auto& pairs = Side.GetValue(index)->Pairs;
    if (RelatedIndex < 0 || RelatedIndex >= pairs.Count()) return false;
    return FindValue(Opposite, pairs.GetKey(RelatedIndex), Value);
  }

  TSideA FKeysA;  // side A: every A key, its value and its related B keys
  TSideB FKeysB;  // side B: every B key, its value and its related A keys
};

// Pairs whose keys carry untyped data.
template <class KA, class KB>
class TQnSimplePairs : public TQnPairsDictionary<KA, void*, KB, void*> {
 public:
  using TQnPairsDictionary<KA, void*, KB, void*>::TQnPairsDictionary;

  void Add(KA KeyA, KB KeyB, void* DataA = nullptr, void* DataB = nullptr) {
    TQnPairsDictionary<KA, void*, KB, void*>::Add(std::move(KeyA), std::move(KeyB), DataA, DataB);
  }
};

}  // namespace qn
