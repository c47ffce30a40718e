// Key lists (a sorted dictionary with one extra pointer per key) and the pair record that
// the pair collections keep for each key.
#pragma once

#include "common/collections/qn_dictionary.h"

namespace qn {

// Sorted keys, each with an untyped pointer (XData) that the list never owns.
template <class T>
class TQnKeyList : public TQnDictionary<T, void*> {
 public:
  using TQnDictionary<T, void*>::TQnDictionary;

  int Add(T Key, void* XData = nullptr) override { return TQnDictionary<T, void*>::Add(std::move(Key), XData); }
  void* GetXData(int Index) const { return this->GetValue(Index); }
  void SetXData(int Index, void* Value) { this->SetValue(Index, Value); }
};

// The value kept for one key of a pair collection: the value given with the key and the
// keys of the other side related to it (a set: no duplicates).
template <class V, class KR>
class TQnPairData {
 public:
  explicit TQnPairData(bool SearchClassCustomComparer = false) : Pairs(false, SearchClassCustomComparer) {}
  virtual ~TQnPairData() = default;
  TQnPairData(const TQnPairData&) = delete;
  TQnPairData& operator=(const TQnPairData&) = delete;

  // REQUIRES: 0 <= RelatedIndex < Pairs.Count().
  const KR& GetRelatedAtIndex(int RelatedIndex) const { return Pairs.GetKey(RelatedIndex); }

  V Value{};             // given when the key was first added; not owned
  TQnKeyList<KR> Pairs;  // the related keys, in key order
};

}  // namespace qn
