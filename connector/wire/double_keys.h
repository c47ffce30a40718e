// The wire model's cross index: a many-to-many relation between two sets of text keys (pins
// and components, sheets and sub-zones, zones and wires...), read from either side. Each key
// carries one data pointer, fixed by the first pair that brought it in. Both sides and every
// set of related keys are in key order (ordinal, case-sensitive).
//
// A sheet build adds thousands of pairs and reads most keys back by value, while positions
// are asked for rarely: each side is a flat hash index over its keys, and the key order behind
// positions is sorted again only when a position is asked for after a change. Most keys have
// one related key, kept without an allocation of its own.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <cstddef>
#include <vector>

#include "common/collections/probe_table.h"
#include "common/text/text_hash.h"

namespace qn {

class TDoubleKeys {
 public:
  TDoubleKeys() = default;
  TDoubleKeys(const TDoubleKeys&) = delete;
  TDoubleKeys& operator=(const TDoubleKeys&) = delete;

  void Clear();
  // Room for that many keys on each side in all, made at once: a relation filled in one go
  // then grows neither its index nor its blocks step by step.
  void Reserve(size_t countA, size_t countB) {
    FA.Reserve(countA);
    FB.Reserve(countB);
  }
  void AddKeys(const QString& ka, const QString& kb, void* dataA = nullptr, void* dataB = nullptr);
  // AddKeys when `ka` is not an A key yet; false, and nothing changed, when it is. A `kb`
  // given as a view is copied only when it is a new B key.
  bool AddKeysIfNewA(const QString& ka, const QString& kb, void* dataA = nullptr, void* dataB = nullptr);
  bool AddKeysIfNewA(const QString& ka, QStringView kb, void* dataA = nullptr, void* dataB = nullptr);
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

  int CountA() const { return int(FA.Index.Count()); }
  int CountB() const { return int(FB.Index.Count()); }
  // REQUIRES: 0 <= index < CountA() (CountB()).
  const QString& GetKeyA(int index) const { return FA.At(index).Key; }
  const QString& GetKeyB(int index) const { return FB.At(index).Key; }
  void* GetDataA(int index) const { return FA.At(index).Entry.Data; }
  void* GetDataB(int index) const { return FB.At(index).Entry.Data; }

 private:
  struct TEntry {
    void* Data = nullptr;
    QVarLengthArray<QString, 1> Related;  // in key order, no repeats
  };
  struct TItem {
    QString Key;
    TEntry Entry;
  };
  // The index holds each key's hash beside its item, so that growth moves small slots and
  // never hashes or moves a key.
  struct TSlot {
    size_t Hash = 0;
    TItem* Item = nullptr;
  };
  struct TSlotTraits {
    static constexpr size_t kMinSlots = 16;
    static constexpr size_t kGrowth = 4;
    static constexpr bool kRemoval = true;
    static size_t Hash(const TSlot& s) { return s.Hash; }
  };
  // One side's keys. Items lie in blocks and never move: the index, the last item and the
  // key order point at them. A removed key's place is taken again by the next new key.
  struct TSide {
    TSide() = default;
    ~TSide() { Clear(); }
    TSide(const TSide&) = delete;
    TSide& operator=(const TSide&) = delete;

    TProbeTable<TSlot, TSlotTraits> Index;
    std::vector<void*> Blocks;     // raw room for items, each block twice the last up to a cap
    char* BlockNext = nullptr;     // the unused rest of the last block
    size_t BlockLeft = 0;          // items that still fit there
    size_t LastBlockItems = 0;
    std::vector<TItem*> Spare;     // places of removed items
    mutable std::vector<const TItem*> Order;  // the items in key order while Ordered
    mutable bool Ordered = true;
    // The item the last Add found or made: callers relate many keys to one in a row.
    TItem* Last = nullptr;

    const TSlot* FindSlot(QStringView key, size_t hash) const {
      return Index.Find(hash, [&](const TSlot& s) { return s.Hash == hash && s.Item->Key == key; });
    }
    const TEntry* Find(QStringView key) const {
      if (Index.Count() == 0) return nullptr;  // an empty side answers without hashing the key
      const TSlot* s = FindSlot(key, TTextHash()(key));
      return s ? &s->Item->Entry : nullptr;
    }
    // The key's item; a new key takes `data`, and `added` tells. The caller's text is kept
    // (shared), and the last key is known again without hashing it.
    TItem& Add(const QString& key, void* data, bool& added);
    // The same for a key of `hash`, copied when new unless `shared` holds its text.
    TItem& Insert(QStringView key, size_t hash, const QString* shared, void* data, bool& added);
    void Reserve(size_t count);
    // Takes the item out of the index and frees its place.
    void Remove(TItem* item, size_t hash);
    // Drops the relation; a key left without related keys goes.
    void RemovePair(const QString& key, const QString& related);
    const TItem& At(int index) const;
    void Clear();
  };
  bool AddIfNewA(const QString& ka, QStringView kb, const QString* kbText, void* dataA, void* dataB);
  // Puts `key` among the related keys, in order, once.
  static void Relate(QVarLengthArray<QString, 1>& list, const QString& key);
  static void RemoveKey(TSide& side, TSide& opposite, const QString& key);
  static bool Related(const TSide& side, const QString& key, QStringList* related, bool append);
  static bool RelatedAt(const TSide& side, const QString& key, int index, QString& related);

  TSide FA, FB;
};

}  // namespace qn
