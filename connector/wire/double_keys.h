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

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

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
    size_t operator()(const QString& key) const { return qHash(key); }
  };
  struct TEntry {
    void* Data = nullptr;
    QVarLengthArray<QString, 1> Related;  // in key order, no repeats
  };
  using TItem = std::pair<const QString, TEntry>;
  // The nodes of one side, all of one size, carved from blocks the side owns and handed back
  // to a free list: a sheet build adds keys by the thousand, and a block serves many.
  class TNodePool {
   public:
    TNodePool() = default;
    TNodePool(const TNodePool&) = delete;
    TNodePool& operator=(const TNodePool&) = delete;
    ~TNodePool();
    // Null for a size other than the pool's (the first one asked).
    void* Take(size_t size);
    bool Give(void* node, size_t size);

   private:
    struct TFree {
      TFree* Next;
    };
    size_t FSize = 0;
    TFree* FFree = nullptr;
    char* FNext = nullptr;  // room left in the newest block
    char* FEnd = nullptr;
    size_t FBlockCount = 8;  // nodes in the next block; doubles up to a limit
    TFree* FBlocks = nullptr;  // each block begins with a link to the one before
  };
  template <typename T>
  struct TNodeAllocator {
    using value_type = T;
    TNodePool* Pool;
    explicit TNodeAllocator(TNodePool* pool) : Pool(pool) {}
    template <typename U>
    TNodeAllocator(const TNodeAllocator<U>& other) : Pool(other.Pool) {}
    T* allocate(size_t n) {
      void* node = n == 1 && alignof(T) <= alignof(std::max_align_t) ? Pool->Take(sizeof(T)) : nullptr;
      return node ? static_cast<T*>(node) : std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
      if (n != 1 || !Pool->Give(p, sizeof(T))) std::allocator<T>().deallocate(p, n);
    }
    friend bool operator==(const TNodeAllocator& a, const TNodeAllocator& b) { return a.Pool == b.Pool; }
  };
  struct TSide {
    TNodePool Pool;  // before the map, which gives its nodes back on the way out
    std::unordered_map<QString, TEntry, TKeyHash, std::equal_to<QString>, TNodeAllocator<TItem>> Map{
        0, TKeyHash(), std::equal_to<QString>(), TNodeAllocator<TItem>(&Pool)};
    mutable std::vector<const TItem*> Order;  // the items in key order while Ordered
    mutable bool Ordered = true;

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
