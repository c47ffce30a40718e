// Formations and numbering groups of the mark database. A formation (TQnMarkEntity) holds
// every entity that bears one mark: its main symbols and the dependent symbols repeating the
// mark. A numbering group (TQnMarkGroup) orders one representative main entity per formation
// of one mark pattern by drawing position; a member's position gives its number. The groups
// also know which marks are taken: current marks of entities that keep theirs and marks
// handed out in the running pass.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

#include "common/collections/address_table.h"
#include "common/collections/probe_table.h"
#include "connector/ent_list.h"
#include "connector/marks/mark_params.h"

namespace qn {

class TQnEnt;
class TQnMarkDatabase;
class TQnMarkEntities;
class TQnMarkGroups;

// Values kept per entity by a list of the mark database: in the entity's own mark
// information when it was made for this very entity (a small record that the marking reads
// anyway, where a hashed look-up by entity fetches scattered memory), else in a map. Clear
// forgets them all at once by taking a new epoch.
quint64 NewSlotEpoch();
template <class V>
class TEntSlots {
 public:
  using TSlot = TEntSlot<V> TQnEntMarkInfo::*;
  TEntSlots(TQnMarkParams* params, TSlot slot) : FParams(params), FSlot(slot), FEpoch(NewSlotEpoch()) {}

  const V* Find(const TQnEnt* ent) const {
    if (const TQnEntMarkInfo* i = Own(ent)) {
      const TEntSlot<V>& s = i->*FSlot;
      return s.Epoch == FEpoch ? &s.Value : nullptr;
    }
    const auto it = FOthers.find(ent);
    return it == FOthers.end() ? nullptr : &it->second;
  }
  bool Contains(const TQnEnt* ent) const { return Find(ent) != nullptr; }
  void Set(const TQnEnt* ent, V value) {
    if (TQnEntMarkInfo* i = Own(ent)) {
      TEntSlot<V>& s = i->*FSlot;
      s.Value = std::move(value);
      s.Epoch = FEpoch;
    } else {
      FOthers[ent] = std::move(value);
    }
  }
  bool Erase(const TQnEnt* ent) {
    if (TQnEntMarkInfo* i = Own(ent)) {
      TEntSlot<V>& s = i->*FSlot;
      if (s.Epoch != FEpoch) return false;
      s = TEntSlot<V>();
      return true;
    }
    return FOthers.erase(ent) != 0;
  }
  void Clear() {
    FOthers.clear();
    FEpoch = NewSlotEpoch();
  }

 private:
  TQnEntMarkInfo* Own(const TQnEnt* ent) const {
    TQnEntMarkInfo* i = ent ? FParams->Info(const_cast<TQnEnt*>(ent)) : nullptr;
    return i && i->Ent == ent ? i : nullptr;
  }

  TQnMarkParams* FParams;
  TSlot FSlot;
  quint64 FEpoch;
  std::unordered_map<const TQnEnt*, V> FOthers;
};

// Emptied formations or groups kept for use again, with the room their lists had, rather
// than freed: those a regeneration no longer asks for under their keys serve new keys.
template <class T>
class TSpareList {
 public:
  template <class Owner>
  std::unique_ptr<T> Take(Owner* owner, const QString& key) {
    if (FItems.empty()) return std::make_unique<T>(owner, key);
    std::unique_ptr<T> item = std::move(FItems.back());
    FItems.pop_back();
    item->Reset(key);
    return item;
  }
  void Give(std::unique_ptr<T> item) {
    item->Reset(QString());
    FItems.push_back(std::move(item));
  }

 private:
  std::vector<std::unique_ptr<T>> FItems;
};

// Items of the mark database held under a key without regard to case that each item keeps
// itself (KeyOf): one open-addressed table of the items and their key hashes, so that a
// look-up hashes the key once rather than comparing it down a tree of texts. A regeneration
// forgets every item and mostly makes the same keys again: forgotten items stay in the table
// under their keys for one more round, and an item asked for again under its key is used
// again in place, with the room its lists had. The order of the keys is made only where a
// walk needs it, for the items it visits.
template <class T, const QString& (T::*KeyOf)() const>
class TKeyedTable {
 public:
  // The item of the key in use; nil when none.
  T* Find(QStringView key) const {
    size_t hash = 0;
    return Find(key, hash);
  }
  // The same, `hash` receiving the key's hash for an Add that follows.
  T* Find(QStringView key, size_t& hash) const {
    hash = TCaseInsensitiveHash()(key);
    if (FLive == 0) return nullptr;
    const TSlot* slot = SlotOf(key, hash);
    return slot && slot->Round == FRound ? slot->Item.get() : nullptr;
  }
  // The item of the key put in use (hash is that of the key): one forgotten under an equal
  // key when the table still holds it, handed to reuse(item) to be emptied, else one that
  // make() gives.
  template <class Reuse, class Make>
  T* Add(QStringView key, size_t hash, Reuse&& reuse, Make&& make) {
    if (TSlot* slot = SlotOf(key, hash)) {
      if (slot->Round != FRound) {
        reuse(slot->Item.get());
        slot->Round = FRound;
        ++FLive;
      }
      return slot->Item.get();
    }
    std::unique_ptr<T> item = make();
    TSlot& slot = FTable.Add(hash);
    slot = TSlot{std::move(item), hash, FRound};
    ++FLive;
    return slot.Item.get();
  }
  // The item no longer found; kept under its key until the next Forget.
  void Remove(const T* item) {
    if (FLive == 0) return;
    TSlot* slot = SlotOf((item->*KeyOf)(), TCaseInsensitiveHash()((item->*KeyOf)()));
    if (!slot || slot->Item.get() != item || slot->Round != FRound) return;
    slot->Round = 0;
    --FLive;
  }
  // Every item forgotten at once; those forgotten before and not used again since are
  // handed to drop.
  template <class D>
  void Forget(D&& drop) {
    if (FLive != FTable.Count())
      FTable.EraseIf([&](TSlot& slot) {
        if (slot.Round == FRound) return false;
        drop(std::move(slot.Item));
        return true;
      });
    ++FRound;
    FLive = 0;
  }
  // f for each item in use, in no order.
  template <class F>
  void ForEachUnordered(F&& f) const {
    FTable.ForEach([&](const TSlot& slot) {
      if (slot.Round == FRound) f(slot.Item.get());
    });
  }
  // f for each item in use that `where` accepts, in key order.
  template <class P, class F>
  void ForEachWhere(P&& where, F&& f) const {
    std::vector<T*> items;
    ForEachUnordered([&](T* item) {
      if (where(item)) items.push_back(item);
    });
    // The keys mostly share a long beginning (location and function, fixed texts): it is
    // passed over, and the four folded characters after it, packed in a number, compared
    // first. The keys differ without regard to case, so the order is that of a plain sort.
    const auto keyOf = [](const T* item) { return QStringView((item->*KeyOf)()); };
    qsizetype common = 0;
    if (!items.empty()) {
      const QStringView first = keyOf(items.front());
      common = first.size();
      for (const T* item : items) {
        const QStringView key = keyOf(item);
        const qsizetype n = std::min(common, key.size());
        qsizetype i = 0;
        while (i < n && TCaseInsensitiveLess::Fold(key[i].unicode()) == TCaseInsensitiveLess::Fold(first[i].unicode()))
          ++i;
        common = i;
      }
    }
    StableSortByKeyHeads(items, keyOf, common, TCaseInsensitiveLess::Fold, TCaseInsensitiveLess());
    for (T* item : items) f(item);
  }
  // Items in use.
  size_t size() const { return FLive; }
  bool empty() const { return FLive == 0; }

 private:
  struct TSlot {
    std::unique_ptr<T> Item;
    size_t Hash = 0;
    quint64 Round = 0;  // in use while it is FRound
  };
  struct TTraits {
    static constexpr size_t kMinSlots = 16;
    static constexpr size_t kGrowth = 2;
    static constexpr bool kRemoval = true;
    static size_t Hash(const TSlot& slot) { return slot.Hash; }
  };
  // The slot of the item of the key, in use or not; nil when none.
  TSlot* SlotOf(QStringView key, size_t hash) const {
    return const_cast<TSlot*>(FTable.Find(hash, [&](const TSlot& slot) {
      return slot.Hash == hash && TCaseInsensitiveEqual()((slot.Item.get()->*KeyOf)(), key);
    }));
  }

  TProbeTable<TSlot, TTraits> FTable;  // every item held, in use or not
  size_t FLive = 0;                    // items in use
  quint64 FRound = 1;
};

// Entities' CID_RIF keys, without regard to case, each to one value: one probing table with
// no node per entry, where a look-up's hash serves the addition that follows it. Emptied, it
// keeps its room for the next regeneration.
template <class T>
class TCidTable {
 public:
  // The value of the key; nil when none. hash receives the key's hash.
  T* Find(QStringView key, size_t& hash) const {
    hash = TCaseInsensitiveHash()(key);
    if (FTable.Empty()) return nullptr;
    TSlot* slot = const_cast<TSlot*>(FTable.Find(hash, Match(key, hash)));
    return slot ? &slot->Value : nullptr;
  }
  T* Find(QStringView key) const {
    size_t hash = 0;
    return Find(key, hash);
  }
  bool Contains(QStringView key) const { return Find(key) != nullptr; }
  // The key's value set (hash is that of the key).
  void Set(const QString& key, size_t hash, T value) {
    FTable.FindOrAdd(hash, Match(key, hash), [&](TSlot& slot) { slot = TSlot{key, hash, T()}; }).Value =
        std::move(value);
  }
  void Set(const QString& key, T value) { Set(key, TCaseInsensitiveHash()(key), std::move(value)); }
  bool Erase(QStringView key) {
    if (FTable.Empty()) return false;
    const size_t hash = TCaseInsensitiveHash()(key);
    return FTable.Erase(hash, Match(key, hash));
  }
  void Clear() { FTable.Clear(); }
  bool Empty() const { return FTable.Empty(); }
  // Room for `more` entries beyond those held, made at once.
  void ReserveMore(size_t more) { FTable.Reserve(FTable.Count() + more); }

 private:
  struct TSlot {
    QString Key;
    size_t Hash = 0;
    T Value{};
  };
  struct TTraits {
    static constexpr size_t kMinSlots = 16;
    static constexpr size_t kGrowth = 2;
    static constexpr bool kRemoval = true;
    static size_t Hash(const TSlot& slot) { return slot.Hash; }
  };
  static auto Match(QStringView key, size_t hash) {
    return [key, hash](const TSlot& slot) { return slot.Hash == hash && TCaseInsensitiveEqual()(slot.Key, key); };
  }
  TProbeTable<TSlot, TTraits> FTable;
};

using TRepeatedMarkEvent = std::function<void(TQnMarkEntities* sender, TQnEnt* ent, bool& replace)>;

// Keys built from record fields.
QString EntCurMarkKey(TQnEnt* ent, bool useUbiFun, const QString* mark = nullptr);
// The same written into `key` (emptied first, keeping its room); ent is not nil.
void BuildCurMarkKey(TKeyText& key, TQnEnt* ent, bool useUbiFun, QStringView mark);
QString UbiFunKey(const REntData& e);
void AppendUbiFunKey(QString& key, const REntData& e);
void AppendUbiFunKey(TKeyText& key, const REntData& e);

class TQnMarkEntity {
 public:
  TQnMarkEntity(TQnMarkEntities* owner, const QString& mark);
  TQnMarkEntity(const TQnMarkEntity&) = delete;
  TQnMarkEntity& operator=(const TQnMarkEntity&) = delete;

  bool Add(TQnEnt* ent);
  bool Remove(TQnEnt* ent);
  bool IsIECEntity(TQnEnt* ent, QChar& charIEC) const;
  bool IsIECEntity(TQnEnt* ent) const;
  // The main mark, the sub-marks of the lower IEC levels and the entity's own sub-mark.
  QString GetAlias(TQnEnt* ent, const QString& mainMark);

  // Members in order of entity key.
  TQnEnt* Items(int index) const { return FItems[size_t(index)].second; }
  int Count() const { return int(FItems.size()); }
  TQnMarkEntities* Owner() const { return FOwner; }
  const QString& Mark() const { return FMark; }
  const TQnEntList<int>& MainEnts() const { return FMainEnts; }
  const TQnEntList<int>& Contatti() const { return FContatti; }
  TQnMarkParams* Params() const { return FParams; }
  bool Dummy() const { return FDummy; }
  void SetDummy(bool value) { FDummy = value; }
  // Emptied to be used again under another mark: its lists keep their room.
  void Reset(QStringView mark);

 private:
  QString IecLevelMark(QChar letter, TQnEnt* ent);

  // The sub-marks of one IEC level, worked out once per extraction: the first entity of the
  // level and the mark of each.
  struct TIecLevel {
    char16_t Letter = 0;
    TQnEnt* First = nullptr;
    std::vector<std::pair<TQnEnt*, QString>> Marks;  // a few, each entity once
  };
  // The levels worked out in the extraction, the first FIecLevelCount of them: the others are
  // kept, with their room, for the next extractions.
  std::vector<TIecLevel> FIecLevels;
  size_t FIecLevelCount = 0;
  quint64 FIecCycle = 0;  // the owner's extraction the levels belong to; 0 none

  // (CID_RIF, member) by key without regard to case, one member per key: a formation holds
  // a few entities, and they mostly come in key order.
  std::vector<std::pair<QString, TQnEnt*>> FItems;
  TQnMarkEntities* FOwner;
  QString FMark;                // the formation key
  TQnEntList<int> FMainEnts;    // main entities under SortKeyIEC
  TQnEntList<int> FContatti;    // members flagged Contatto under SortKey
  TQnMarkParams* FParams;
  bool FDummy = false;          // made under a temporary mark
};

class TQnMarkEntities {
 public:
  explicit TQnMarkEntities(TQnMarkDatabase* owner);
  ~TQnMarkEntities();
  TQnMarkEntities(const TQnMarkEntities&) = delete;
  TQnMarkEntities& operator=(const TQnMarkEntities&) = delete;

  // The formation key; "" for nil or an entity without mark information.
  QString GetEntityMark(TQnEnt* ent, bool withDummyMark);
  TQnMarkEntity* FindMark(QStringView mark) const;
  TQnMarkEntity* FindMark(TQnEnt* ent);
  TQnMarkEntity* Find(const QString& cid) const;
  TQnMarkEntity* Find(TQnEnt* ent) const;
  // knownNew: the caller knows that no formation holds the entity or its key (a batch on
  // an emptied database adds each key once), so it is not looked for.
  TQnMarkEntity* Add(TQnEnt* ent, bool forMarkReaction, bool withDummyMark, bool knownNew = false);
  void Remove(TQnEnt* ent);
  // Room for `count` more entities, made once rather than by growing.
  void Reserve(size_t count) { FCids.ReserveMore(count); }
  void CheckRepeatedMarks(bool forMarkReaction);
  void Clear();
  void AddToPostEnts(TQnEnt* ent);
  void ClearPostEnts() { FPostEnts.clear(); }
  std::vector<TQnEnt*> PostEnts() const;

  // Formations in key order.
  template <class F>
  void ForEach(F&& f) const {
    FItems.ForEachWhere([](const TQnMarkEntity*) { return true; }, f);
  }
  // The same for the formations that `where` accepts, the others passed over unordered.
  template <class P, class F>
  void ForEachWhere(P&& where, F&& f) const {
    FItems.ForEachWhere(where, f);
  }
  int Count() const { return int(FItems.size()); }
  int PostEntsCount() const { return int(FPostEnts.size()); }
  TQnMarkDatabase* Owner() const { return FOwner; }
  TQnMarkParams* Params() const { return FParams; }
  bool CheckIEC() const { return FCheckIEC; }
  void SetCheckIEC(bool value) { FCheckIEC = value; }
  bool ForceReplaceRepeatedMark() const { return FForceReplaceRepeatedMark; }
  void SetForceReplaceRepeatedMark(bool value) { FForceReplaceRepeatedMark = value; }
  TRepeatedMarkEvent OnRepeatedMark;

 private:
  // GetEntityMark written into `key` (emptied first).
  void BuildEntityMark(TQnEnt* ent, bool withDummyMark, TKeyText& key);

  TQnMarkDatabase* FOwner;
  TKeyedTable<TQnMarkEntity, &TQnMarkEntity::Mark> FItems;  // by formation key
  TSpareList<TQnMarkEntity> FSpare;
  TKeyText FKeyBuffer;  // Add's formation keys are built here
  TCidTable<TQnMarkEntity*> FCids;                                                 // CID_RIF -> formation
  TEntSlots<TQnMarkEntity*> FEntForms;                                             // the same by entity
  std::map<QString, TQnEnt*, TCaseInsensitiveLess> FPostEnts;                      // CID_RIF -> entity
  int FDummyIndex = 0;
  bool FCheckIEC = false;
  TQnMarkParams* FParams;
  bool FForceReplaceRepeatedMark = false;
};

class TQnMarkGroup {
 public:
  TQnMarkGroup(TQnMarkGroups* owner, const QString& key);
  TQnMarkGroup(const TQnMarkGroup&) = delete;
  TQnMarkGroup& operator=(const TQnMarkGroup&) = delete;

  // The member's position; -1 for nil or an entity whose position entity has no information.
  int Add(TQnEnt* ent);
  bool Remove(TQnEnt* ent);
  bool Find(TQnEnt* ent, int& index) const { return FItems.Find(ent, index); }
  // The first free candidate from the member's position (or fastIndex when 0 or more).
  // key, when given, receives the current mark key of the mark when it was worked out on
  // the way (else it is left empty), in a buffer of the groups: valid until they build
  // another key.
  bool GetExactEntityMark(TQnEnt* ent, QString& mark, int fastIndex, QStringView* key = nullptr);
  // The part of the entity's mark between the group's fixed texts.
  bool ExtractMarkIndex(TQnEnt* ent, QString& index);
  void SetModifiedFrom(int index);
  void ResetModifiedFrom() { FModifiedFrom = -1; }

  TQnEnt* Items(int index) const { return FItems.Items(index); }
  const QString& SortKeys(int index) const { return FItems.Keys(index); }
  int Count() const { return FItems.Count(); }
  TQnMarkGroups* Owner() const { return FOwner; }
  const QString& Key() const { return FKey; }
  TQnMarkParams* Params() const { return FParams; }
  int ModifiedFrom() const { return FModifiedFrom; }
  // Emptied to be used again under another key: its list keeps its room.
  void Reset(QStringView key);

 private:
  TQnMarkGroups* FOwner;
  QString FKey;
  TQnEntList<int> FItems;  // members under the SortKey of their position entity
  TQnMarkParams* FParams;
  int FModifiedFrom = -1;  // lowest changed position; -1 none
};

// The modified list: entities under their group sort keys, ordered by key with equal keys in
// order of addition. It is sorted when first read after additions, so that filling it with a
// whole drawing set costs n log n rather than n squared.
class TQnModifiedList {
 public:
  // False when the entity is listed already.
  bool Add(TQnEnt* ent, const QString& key);
  bool Remove(TQnEnt* ent);
  bool Contains(TQnEnt* ent) const {
    const bool* listed = FEnts.Find(ent);
    return listed && *listed;
  }
  // The entity's position; -1 when it is not listed.
  int IndexOf(TQnEnt* ent) const;
  TQnEnt* Items(int index) const;
  int Count() const { return int(FItems.size()); }
  void Clear();
  void Reserve(size_t count) {
    FItems.reserve(count);
    FEnts.Reserve(count);
  }

 private:
  struct TItem {
    QString Key;
    quint64 Seq;  // order of addition among equal keys
    TQnEnt* Ent;
  };
  void Sort() const;

  mutable std::vector<TItem> FItems;
  mutable bool FSorted = true;
  // Whether each entity is listed: kept by address, an entity taken out left in the table as
  // not listed.
  TAddressTable<TQnEnt, bool> FEnts;
  quint64 FSeq = 0;
};

// Taken current marks: entries (key, counter, entity) in one open-addressed table, several
// under one key, with no allocation per entry. The entries of one key share its slot (the
// first in place, the others chained beside the table), so that many holders of one key
// (unmarked entities) do not make a run of slots that every probe near it walks. Emptied, it
// keeps its room for the next regeneration.
class TCurMarkTable {
 public:
  struct TEntry {
    QString Key;
    quint64 Counter = 0;
    TQnEnt* Ent = nullptr;
  };
  void Insert(const QString& key, quint64 counter, TQnEnt* ent);
  // The entry of the key and counter; false when there is none.
  bool Erase(QStringView key, quint64 counter);
  // The hash of a key, cut to the bits a slot keeps (a probe takes no more of them).
  static size_t HashOf(QStringView key) { return quint32(TTextHash()(key)); }
  // True when f answers true for one of the entries under the key.
  template <class F>
  bool AnyOf(QStringView key, F&& f) const {
    return AnyOf(key, HashOf(key), f);
  }
  // The same, hash being HashOf(key).
  template <class F>
  bool AnyOf(QStringView key, size_t hash, F&& f) const {
    const TSlot* slot = SlotOf(key, hash);
    if (!slot) return false;
    if (f(slot->First)) return true;
    for (quint32 i = slot->More; i != kNone; i = FMore[i].Next)
      if (f(FMore[i].Entry)) return true;
    return false;
  }
  // f for each entry, in no order.
  template <class F>
  void ForEach(F&& f) const {
    FTable.ForEach([&](const TSlot& slot) {
      f(slot.First);
      for (quint32 i = slot.More; i != kNone; i = FMore[i].Next) f(FMore[i].Entry);
    });
  }
  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  void clear() {
    FTable.Clear();
    FMore.clear();
    FFreeMore = kNone;
    FCount = 0;
  }
  // Room for `more` keys beyond those held, made at once.
  void ReserveMore(size_t more) { FTable.Reserve(FTable.Count() + more); }

 private:
  static constexpr quint32 kNone = quint32(-1);
  // As small as an entry with a full hash was: the slots of the table are many, and each
  // byte of theirs takes room in the cache from the records that a regeneration reads.
  struct TSlot {
    TEntry First;
    quint32 Hash = 0;      // the key's hash, cut to the bits a probe ever takes of it
    quint32 More = kNone;  // the key's other entries in FMore; mostly none
  };
  struct TMore {
    TEntry Entry;
    quint32 Next = kNone;  // in the key's chain, or in the free chain
  };
  struct TTraits {
    static constexpr size_t kMinSlots = 16;
    // Erased keys' slots count as taken until the array is rebuilt: four slots per key leave
    // room for as many erasures as keys between rebuilds, where two would rebuild a table
    // whose marks come and go at almost every addition.
    static constexpr size_t kGrowth = 4;
    static constexpr bool kRemoval = true;
    static size_t Hash(const TSlot& slot) { return slot.Hash; }
  };
  const TSlot* SlotOf(QStringView key, size_t hash) const {
    if (FCount == 0) return nullptr;
    return FTable.Find(hash, [&](const TSlot& s) { return s.Hash == quint32(hash) && s.First.Key == key; });
  }
  // The chained entry given back to the free chain.
  void FreeMore(quint32 i) {
    FMore[i].Entry = TEntry();
    FMore[i].Next = FFreeMore;
    FFreeMore = i;
  }
  TProbeTable<TSlot, TTraits> FTable;  // one slot per key
  std::vector<TMore> FMore;            // the entries after a key's first, kept with their room
  quint32 FFreeMore = kNone;           // the first free entry of FMore
  size_t FCount = 0;                   // entries
};

class TQnMarkGroups {
 public:
  explicit TQnMarkGroups(TQnMarkDatabase* owner);
  ~TQnMarkGroups();
  TQnMarkGroups(const TQnMarkGroups&) = delete;
  TQnMarkGroups& operator=(const TQnMarkGroups&) = delete;

  bool GetGroupKey(TQnEnt* ent, QString& key);
  bool GetGroupKey(TQnEnt* ent, TKeyText& key);
  TQnMarkGroup* Add(TQnEnt* ent, bool forMarkReaction);
  void Remove(TQnEnt* ent);
  // Room for `count` more entities, made once rather than by growing.
  void Reserve(size_t count) {
    FCids.ReserveMore(count);
    FCurMarks.ReserveMore(count);
  }
  TQnMarkGroup* Find(TQnEnt* ent) const;
  // key, when given, receives the mark's current mark key.
  bool MarkExists(TQnEnt* ent, const QString& mark, QString* key = nullptr) const;
  bool GetExactEntityMark(TQnEnt* ent, QString& mark);
  TQnEnt* GetPositionEntity(TQnEnt* ent) const;
  // key: the mark's current mark key when known already.
  void AddNewLockMark(TQnEnt* ent, const QString& mark, QStringView key = QStringView());
  // The entity's position in the modified list; -1 when it is there already.
  int AddToModified(TQnEnt* ent, const QString& sortKey) {
    return FModified.Add(ent, sortKey) ? FModified.IndexOf(ent) : -1;
  }
  void RemoveFromModified(TQnEnt* ent) { FModified.Remove(ent); }
  bool FindModified(TQnEnt* ent, int& index) const {
    index = FModified.IndexOf(ent);
    return index >= 0;
  }
  bool IsModified(TQnEnt* ent) const { return FModified.Contains(ent); }
  void CheckRepeatedMarksForLockedSymbols(bool forMarkReaction);
  void TopModified();
  void Clear();
  void ClearModified();

  template <class F>
  void ForEach(F&& f) const {
    FItems.ForEachWhere([](const TQnMarkGroup*) { return true; }, f);
  }
  int Count() const { return int(FItems.size()); }
  TQnEnt* Modified(int index) const { return FModified.Items(index); }
  int ModifiedCount() const { return FModified.Count(); }
  int CurMarksCount() const { return int(FCurMarks.size()); }
  // Nothing listed: no group member and no taken current mark (Find then answers nil for
  // every entity, and Remove changes nothing while there is no formation either).
  bool Empty() const { return FCids.Empty() && FCurMarks.empty() && FItems.empty(); }
  // The mark handed to the entity in this pass; false when none.
  bool NewMark(TQnEnt* ent, QString* mark = nullptr) const;
  TQnMarkParams* Params() const { return FParams; }
  TQnMarkDatabase* Owner() const { return FOwner; }
  bool EnableModified() const { return FEnableModified; }
  void SetEnableModified(bool value) { FEnableModified = value; }

 private:
  friend class TQnMarkGroup;
  // The current mark key of the mark for the entity, built in a buffer of the groups: valid
  // until the next call.
  QStringView CandidateKey(TQnEnt* ent, QStringView mark) const;
  // The current mark key is held by another entity kept out of renumbering, or was handed
  // out in this pass.
  bool Taken(TQnEnt* ent, QStringView key) const;
  void SetCurMark(TQnEnt* ent);
  // EntCurMarkKey of the entity, kept in its own information from one regeneration to the
  // next so that an unchanged key is not made again.
  QString CurMarkKey(TQnEnt* ent);
  void RemoveCurMark(TQnEnt* ent);
  // cidHash: the hash of the entity's CID_RIF key.
  void SetGroupOf(TQnEnt* ent, TQnMarkGroup* group, size_t cidHash);
  void UnsetGroupOf(TQnEnt* ent);
  void UpdateDependentMarks(TQnEnt* ent, bool removing);
  void MarkNextGroupChanged(TQnEnt* ent);

  TQnMarkDatabase* FOwner;
  TKeyedTable<TQnMarkGroup, &TQnMarkGroup::Key> FItems;  // by group key
  TQnMarkGroup* FLastGroup = nullptr;  // the group Add found last, while in use
  TSpareList<TQnMarkGroup> FSpare;
  TCidTable<TQnMarkGroup*> FCids;  // CID_RIF -> group
  TQnModifiedList FModified;  // entities to renumber under their group sort key
  // Taken current marks: entities under their current mark key, a key held by several in
  // order of addition (the place is the key and a counter).
  using TCurPlace = std::pair<QString, quint64>;
  // The order of the pairs: by key as QString::compare orders them (by UTF-16 code unit,
  // then length), compared in place (the keys are short and mostly differ early), then by
  // counter.
  struct TCurPlaceLess {
    bool operator()(const TCurPlace& a, const TCurPlace& b) const {
      const qsizetype n = std::min(a.first.size(), b.first.size());
      const char16_t* pa = QStringView(a.first).utf16();
      const char16_t* pb = QStringView(b.first).utf16();
      // Keys of one sheet share long beginnings.
      for (qsizetype i = EqualBlocks(pa, pb, n); i < n; ++i)
        if (pa[i] != pb[i]) return pa[i] < pb[i];
      if (a.first.size() != b.first.size()) return a.first.size() < b.first.size();
      return a.second < b.second;
    }
  };
  // The holders of each current mark key, each with its counter: only asked whether a key is
  // held, so hashed; ordered by place where an order is needed.
  TCurMarkTable FCurMarks;
  TEntSlots<TCurPlace> FCurPlaces;                         // every current mark's place
  std::map<TCurPlace, TQnEnt*, TCurPlaceLess> FCurMembers;  // the places of group members
  // FCurMembers is read only to mark changes (MarkNextGroupChanged): while changes are not
  // recorded (a regeneration for reactions) it is left as it is, noted stale, and made again
  // from the groups' members when next read.
  bool FCurMembersStale = false;
  // Whether FCurMembers is kept now (it goes stale while changes are not recorded).
  bool CurMembersKept();
  void RebuildCurMembers();
  // The place of a group member listed in FCurMembers, and taken out.
  void AddCurMember(const TCurPlace& place, TQnEnt* ent);
  void EraseCurMember(const TCurPlace& place);
  TEntSlots<TQnMarkGroup*> FGroupEnts;  // the entities listed in FCids
  quint64 FCurCounter = 0;
  // Marks handed out in this pass: each entity's, listed in order of hand-out, the entity's
  // information keeping where (FNewMarkOthers for an entity without information of its own),
  // and the holders of each current mark key, each under its place in the list. The texts of
  // the entries lie side by side in FNewMarkText, which keeps its room from pass to pass: a
  // load hands out a mark to most entities, and a text of their own would cost each two
  // allocations.
  struct TNewMark {
    quint32 MarkAt = 0, MarkSize = 0, KeyAt = 0, KeySize = 0;  // in FNewMarkText
    const TQnEnt* Ent = nullptr;
  };
  std::vector<TNewMark> FNewMarkList;  // the entries past FNewMarkCount are not in the list
  quint32 FNewMarkCount = 0;
  TAddressTable<TQnEnt, quint32> FNewMarkOthers;
  // An entry that is given another mark takes new room: the old stays unused until the list
  // is emptied.
  std::vector<char16_t> FNewMarkText;
  quint32 KeepNewMarkText(QStringView text);  // where the copy starts
  QStringView NewMarkText(quint32 at, quint32 size) const { return QStringView(FNewMarkText.data() + at, size); }
  QStringView NewMarkKey(quint32 place) const {
    return NewMarkText(FNewMarkList[place].KeyAt, FNewMarkList[place].KeySize);
  }
  // The places in FNewMarkList under the hash of their key, one slot each.
  struct TNewKeySlot {
    quint32 Hash = 0;
    quint32 Place = 0;
  };
  struct TNewKeyTraits {
    static constexpr size_t kMinSlots = 16;
    static constexpr size_t kGrowth = 4;  // as for TCurMarkTable: keys come and go
    static constexpr bool kRemoval = true;
    static size_t Hash(const TNewKeySlot& slot) { return slot.Hash; }
  };
  // The same hash as the current marks' table takes (TCurMarkTable::HashOf), so that a key is
  // hashed once for both.
  static quint32 NewKeyHash(QStringView key) { return quint32(TCurMarkTable::HashOf(key)); }
  bool NewKeyHeld(QStringView key, quint32 hash) const;
  TProbeTable<TNewKeySlot, TNewKeyTraits> FNewMarkKeys;
  // The place of the entity's mark in FNewMarkList; nil when none was handed to it.
  const quint32* NewMarkPlace(const TQnEnt* ent) const;
  void ClearNewMarks();
  TQnMarkParams* FParams;
  bool FEnableModified = true;
  TKeyText FKeyBuffer;  // CurMarkKey builds keys here
  // Group keys and a group's GetExactEntityMark build their texts here; never shared.
  QString FSuffixBuffer;
  TKeyText FGroupKeyBuffer;
  mutable TKeyText FCandidateKeyBuffer;
};

}  // namespace qn
