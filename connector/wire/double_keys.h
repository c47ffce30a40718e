// The wire model's cross index: a many-to-many relation between two sets of text keys (pins
// and components, sheets and sub-zones, zones and wires...), read from either side. Each key
// carries one data pointer, fixed by the first pair that brought it in. Both sides and every
// set of related keys are in key order (ordinal, case-sensitive).
//
// A sheet build adds thousands of pairs and reads most keys back by value, while positions
// are asked for rarely: each side is a hash table, and the key order behind positions is
// sorted again only when a position is asked for after a change. Most keys have one related
// key, kept without an allocation of its own.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <unordered_map>
#include <utility>
#include <vector>

#include "common/text/text_hash.h"

namespace qn {

class TDoubleKeys {
 public:
  TDoubleKeys() = default;
  TDoubleKeys(const TDoubleKeys&) = delete;
  TDoubleKeys& operator=(const TDoubleKeys&) = delete;

  void Clear();
  void AddKeys(const QString& ka, const QString& kb, void* dataA = nullptr, void* dataB = nullptr);
  // AddKeys when `ka` is not an A key yet; false, and nothing changed, when it is.
  bool AddKeysIfNewA(const QString& ka, const QString& kb, void* dataA = nullptr, void* dataB = nullptr);
  // The key and its relations; a key of the other side left without relations goes too.
  void RemoveKeyA(const QString& key) { RemoveKey(FA, FB, key); }
  void RemoveKeyB(const QString& key) { RemoveKey(FB, FA, key); }

  // True when the key exists. `related` (may be null) receives its related keys; it is
  // emptied first unless `append`, also when the key is missing.
  bool FindA(const QString& key, QStringList* related, bool append) const;
  bool FindB(const QString& key, QStringList* related, bool append) const;
  bool FindA(const QString& key) const { return FA.Find(key) != nullptr; }
  bool FindB(const QString& key) const { return FB.Find(key) != nullptr; }
  // The related key at `index`; false and an empty `related` when there is none.
  bool FindA(const QString& key, int index, QString& related) const;
  bool FindB(const QString& key, int index, QString& related) const;

  void* FindDataA(const QString& key) const;
  void* FindDataB(const QString& key) const;
  // kb related to the A key ka; failing that, with `alsoApplyTheReverse`, ka related to the
  // A key kb.
  bool PairOfKeysExists(const QString& ka, const QString& kb, bool alsoApplyTheReverse) const;

  int CountA() const { return int(FA.Map.size()); }
  int CountB() const { return int(FB.Map.size()); }
  // REQUIRES: 0 <= index < CountA() (CountB()).
  const QString& GetKeyA(int index) const { return FA.At(index).first; }
  const QString& GetKeyB(int index) const { return FB.At(index).first; }
  void* GetDataA(int index) const { return FA.At(index).second.Data; }
  void* GetDataB(int index) const { return FB.At(index).second.Data; }

 private:
  // Keys hashed once and kept with their nodes: the hasher is not noexcept, so the table
  // stores each hash instead of hashing keys again while it walks a bucket.
  struct TKeyHash {
    size_t operator()(const QString& key) const { return TTextHash()(key); }
  };
  struct TEntry {
    void* Data = nullptr;
    QVarLengthArray<QString, 1> Related;  // in key order, no repeats
  };
  using TItem = std::pair<const QString, TEntry>;
  struct TSide {
    std::unordered_map<QString, TEntry, TKeyHash> Map;
    mutable std::vector<const TItem*> Order;  // the items in key order while Ordered
    mutable bool Ordered = true;
    // The item the last Add found or made: callers relate many keys to one in a row.
    TItem* Last = nullptr;

    const TEntry* Find(const QString& key) const {
      const auto at = Map.find(key);
      return at == Map.end() ? nullptr : &at->second;
    }
    // The key's entry; a new key takes `data`.
    TEntry& Add(const QString& key, void* data);
    // Drops the relation; a key left without related keys goes.
    void RemovePair(const QString& key, const QString& related);
    const TItem& At(int index) const;
  };
  // Puts `key` among the related keys, in order, once.
  static void Relate(QVarLengthArray<QString, 1>& list, const QString& key);
  static void RemoveKey(TSide& side, TSide& opposite, const QString& key);
  static bool Related(const TSide& side, const QString& key, QStringList* related, bool append);
  static bool RelatedAt(const TSide& side, const QString& key, int index, QString& related);

  TSide FA, FB;
};

}  // namespace qn
