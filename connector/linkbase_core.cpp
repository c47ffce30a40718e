// The connector object, its entities and the batch update.
#include "connector/linkbase_core.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <new>
#include <set>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "common/startup/runtime_init.h"
#include "common/text/text_routines.h"
#include "connector/dbc_events.h"
#include "connector/ent_record.h"
#include "connector/link_manager.h"
#include "connector/marks/mark_database.h"
#include "connector/sheets.h"
#include "connector/wire/wire_manager.h"

namespace qn {

namespace {

std::mutex& LiveLock() {
  static std::mutex lock;
  return lock;
}
std::set<const void*>& LiveSet() {
  static std::set<const void*> live;
  return live;
}

std::unique_ptr<TQnCacheLib>& GlobalCacheSlot() {
  static std::unique_ptr<TQnCacheLib> cache;
  return cache;
}
bool g_globalsReady = false;

std::unique_ptr<TQnMarkDatabase>& LookupMarkDbSlot() {
  static std::unique_ptr<TQnMarkDatabase> db;
  return db;
}

// Any non-zero word erases, as the entity's IsErased says: a record applied with 2 would
// otherwise be stored whole and then count as erased everywhere else.
bool Erased(const REntData& e) { return e.Erased != 0; }

// The record names its own key as a parent: it becomes a child of itself.
bool NamesItself(const REntData& e, QStringView key) {
  for (const auto& parent : e.CID_PRN)
    if (FieldView(parent) == key) return true;
  return false;
}

#if defined(__SANITIZE_ADDRESS__)
// Free slots are marked unusable, so that the sanitizer still reports a freed entity's use.
#define QN_SLOT_FREED(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QN_SLOT_TAKEN(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QN_SLOT_FREED(p, n) ((void)(p), (void)(n))
#define QN_SLOT_TAKEN(p, n) ((void)(p), (void)(n))
#endif

// Entities are many and large (the record is near 4 KB), and each large request makes the
// allocator sweep every small block freed since the last one: entities are carved from
// large blocks mapped apart from the heap. The pool lives while entities do: with the last
// one it goes, keeping its blocks for the next schema until the library is closed (a kept
// block is ready, where a fresh one costs the system's clearing of its memory). Kept blocks
// are not offered back to the system: a page offered back, when taken again, is marked
// unused and clean, and the first write to each page of a load (storing its records writes
// them all) then waits for the processor to mark it again, which made the copies of the
// records take twice as long.
class TEntPool {
 public:
  TEntPool(const TEntPool&) = delete;
  TEntPool& operator=(const TEntPool&) = delete;

  static void* Take() {
    std::lock_guard guard(Lock());
    if (!Pool()) Pool() = new TEntPool;
    TEntPool& pool = *Pool();
    if (pool.FFree.empty()) pool.Grow();
    void* slot = pool.FFree.back();
    pool.FFree.pop_back();
    ++pool.FLive;
    QN_SLOT_TAKEN(slot, sizeof(TQnEnt));
    return slot;
  }
  static void Give(void* slot) {
    std::lock_guard guard(Lock());
    TEntPool& pool = *Pool();
    QN_SLOT_FREED(slot, sizeof(TQnEnt));
    pool.FFree.push_back(slot);
    if (--pool.FLive == 0) {
      delete Pool();
      Pool() = nullptr;
    }
  }

 private:
  // Blocks of 2 MB (some 500 entities), each a mapping of its own apart from the heap.
  static constexpr size_t kBlockBytes = size_t(2) << 20;
  static constexpr size_t kPerBlock = kBlockBytes / sizeof(TQnEnt);
  TEntPool() = default;

 public:
  // Frees the blocks kept for the next pool.
  static void ReleaseKept() {
    std::lock_guard guard(Lock());
    if (!g_keptGone) Kept().Release();
  }

 private:
  // The kept blocks, freed at the latest when the library is unloaded or the program ends.
  struct TKept {
    std::vector<char*> Blocks;
    void Release() {
      for (char* block : Blocks) FreeBlock(block);
      Blocks.clear();
      Blocks.shrink_to_fit();
    }
    ~TKept() {
      Release();
      g_keptGone = true;  // a pool going after this frees its blocks
    }
  };
  ~TEntPool() {
    for (char* block : FBlocks) {
      if (g_keptGone) {
        FreeBlock(block);
        continue;
      }
      try {
        Kept().Blocks.push_back(block);  // its slots stay marked free
      } catch (...) {
        FreeBlock(block);
      }
    }
  }
  static void FreeBlock(char* block) {
    QN_SLOT_TAKEN(block, kPerBlock * sizeof(TQnEnt));
    munmap(block, kBlockBytes);
  }
  // Large pages are not asked for: on a busy system the first load then waits for the
  // system to make them, and that costs more than the address translations they save. The
  // pages are made with the mapping: a block is filled whole, and one call costs less than
  // a fault for each page.
  static char* MapBlock() {
    void* block = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(block);
  }
  static TKept& Kept() {
    static TKept kept;
    return kept;
  }
  static inline bool g_keptGone = false;
  static std::mutex& Lock() {
    static std::mutex lock;  // nothing to undo at exit
    return lock;
  }
  static TEntPool*& Pool() {
    static TEntPool* pool = nullptr;
    return pool;
  }
  void Grow() {
    char* block = nullptr;
    if (!g_keptGone && !Kept().Blocks.empty()) {
      block = Kept().Blocks.back();
      Kept().Blocks.pop_back();
    } else {
      block = MapBlock();
    }
    FBlocks.push_back(block);
    FFree.reserve(FBlocks.size() * kPerBlock);  // so that a slot given back never allocates
    QN_SLOT_FREED(block, kPerBlock * sizeof(TQnEnt));
    for (size_t i = kPerBlock; i-- > 0;) FFree.push_back(block + i * sizeof(TQnEnt));
  }

  std::vector<char*> FBlocks;
  std::vector<void*> FFree;  // free slots, the next one taken last
  size_t FLive = 0;
};

}  // namespace

void* TQnEnt::operator new(size_t size) {
  if (size != sizeof(TQnEnt)) return ::operator new(size);
  return TEntPool::Take();
}

void TQnEnt::operator delete(void* p, size_t size) {
  if (!p) return;
  if (size != sizeof(TQnEnt)) return ::operator delete(p);
  TEntPool::Give(p);
}

TQnCacheLib* GlobalCache() { return GlobalCacheSlot().get(); }

void InitLinkbaseGlobals() {
  if (!g_globalsReady) {
    InitRuntime(0);
    g_globalsReady = true;
  }
  // Made again after CloseDll when the host goes on without unloading the library.
  if (!GlobalCacheSlot()) {
    GlobalCacheSlot() = std::make_unique<TQnCacheLib>(nullptr);
    GlobalCacheSlot()->OpenDb();
  }
}

void FreeLinkbaseGlobals() {
  GlobalCacheSlot().reset();
  TEntPool::ReleaseKept();
}

// ---- entity ----

TQnEnt::TQnEnt(TLinkbase* dbc) : FDbc(dbc) {
  std::memset(&FData, 0, sizeof FData);
  FData._pDbc = dbc;
  FData._pCustomGet = DescriptorTextLookup;
}

TQnEnt::~TQnEnt() { EntClear(FData); }

// The key is shared before the record is copied: sharing it waits for the writes before it.
TQnEnt::TQnEnt(TLinkbase* dbc, const REntData& source, const QString& cidKey) : FCidKey(cidKey), FDbc(dbc) {
  EntCopyNew(FData, source, dbc);
}

void TQnEnt::Assign(const REntData& data, bool updateLocalCacheLib) {
  EntAssign(FData, data);
  Settle(updateLocalCacheLib);
}

void TQnEnt::Settle(bool updateLocalCacheLib) {
  FData._pCustomGet = DescriptorTextLookup;
  // Without a branch, so that the whole name is done a vector at a time.
  for (lb_char& c : FData.NOM_BLK) c = lb_char(c - (lb_char(c - u'a') < 26 ? 32 : 0));
  if (TQnCacheLib* global = GlobalCache())
    global->SetEnt(FData, updateLocalCacheLib && FDbc ? FDbc->LocalCache() : nullptr);
}

TQnEnt* TQnEnt::Clone() {
  // Made from the record at once: a clone is taken for every mark handed out, and clearing
  // its record before the copy would write it twice.
  auto* clone = new TQnEnt(FDbc, FData);
  clone->Settle(false);
  FDbc->RegisterClone(clone);
  return clone;
}

void TQnEnt::AddChild(int linkType, TQnEnt* ent) { FChildList.push_back({linkType, ent}); }

void TQnEnt::DelChild(int linkType, TQnEnt* ent) {
  const auto at = std::find_if(FChildList.begin(), FChildList.end(),
                               [&](const TChild& c) { return c.LinkType == linkType && c.Entity == ent; });
  if (at != FChildList.end()) FChildList.erase(at);
}

int TQnEnt::HasChildrenOf(int linkType, bool withErased) const {
  int n = 0;
  for (const TChild& c : FChildList)
    if (c.LinkType == linkType && c.Entity && (withErased || !c.Entity->IsErased())) ++n;
  return n;
}

void TQnEnt::SetParents(int index, const QString& value) {
  const QString current = FieldText(FData.CID_PRN[index]);
  if (value == current) return;
  if (!current.isEmpty()) {
    if (TQnEnt* parent = FDbc->Find(current, true)) parent->DelChild(index, this);
    else DelChild(index, nullptr);
  }
  LinkToParent(index, value);
}

void TQnEnt::LinkToParent(int index, QStringView key) {
  if (key.isEmpty()) return;
  if (TQnEnt* parent = FDbc->Find(key, true)) parent->AddChild(index, this);
  else AddChild(index, nullptr);
}

void TQnEnt::LinkToParents() {
  if (FChildrenOk) return;
  for (int slot = 0; slot < 5; ++slot) LinkToParent(slot, FieldView(FData.CID_PRN[slot]));
  FChildrenOk = true;
}

TQnSymbol* TQnEnt::GetSymbol(bool searchInLocalCache) {
  const QStringView block = FieldView(FData.NOM_BLK);
  if (searchInLocalCache) return FDbc ? FDbc->LocalCache()->Find(block) : nullptr;
  return GlobalCache() ? GlobalCache()->Find(block) : nullptr;
}

QString TQnEnt::EncodePosition() const {
  return FieldText(FData.FOG_RIF) + kKeySep + FieldText(FData.PAG_RIF) + kKeySep + FieldText(FData.CEL_RIF);
}

bool TQnEnt::IsSchematic() const { return FieldIs(FData.ARE_SIM, u"S"); }
bool TQnEnt::IsBookmark() const { return FieldIs(FData.ARE_SIM, u"K"); }
bool TQnEnt::IsTerminal() const { return IsSchematic() && FieldIs(FData.TIP_BLO, u"M"); }
bool TQnEnt::IsCxrEnt() const {
  if (!IsSchematic()) return false;
  const QStringView type = FieldView(FData.TIP_BLO);
  return FData.IsComando != 0 || (!type.isEmpty() && QStringView(u"#ACSIOX").contains(type)) || type == u"#E" ||
         type == u"PE";
}

int32_t DescriptorTextLookup(void* dbc, const REntData* data, int32_t kind, lb_char* buffer) {
  if (!buffer) return 0;
  buffer[0] = 0;
  if (!data || !TLinkbase::IsLive(dbc) || !EntIsSymbol(*data)) return 0;
  const lb_char first = data->TIP_BLO[0];
  if (first == u'D' || first == u'R' || first == u'V') return 0;
  const auto* connector = static_cast<TLinkbase*>(dbc);
  TQnSheet* sheet = connector->SheetsList()->Find(FieldText(data->FOG_RIF), FieldText(data->DWG_NOM));
  if (!sheet) return 0;
  TQnEnt* descriptor = sheet->GetDescriptor(FieldText(data->COL_RIF), FieldText(data->RIG_RIF));
  if (!descriptor) return 0;
  QString text;
  if (kind == 0) text = FieldText(descriptor->FData._DES_RIF);
  else if (kind == 1) text = FieldText(descriptor->FData._DE2_RIF);
  else if (kind == 2) text = FieldText(descriptor->FData._NOT_RIF);
  const qsizetype n = std::min<qsizetype>(text.size(), 255);
  std::memcpy(buffer, text.utf16(), size_t(n) * sizeof(lb_char));
  buffer[n] = 0;
  return 1;
}

// ---- connector ----

TLinkbase::TLinkbase(const QString& fileSchema, TLocalCacheLibCallBack callBack)
    : FFileSchema(fileSchema),
      FMarkDb(std::make_unique<TQnMarkDatabase>(this)),
      FLocalCache(std::make_unique<TQnCacheLib>(callBack)),
      FSheetsList(std::make_unique<TQnSheetsList>(this)),
      FLinkManager(std::make_unique<TQnLinkManager>()),
      FWireManager(std::make_unique<TWManager>(this)) {
  FLinkManager->Init(this);
  std::lock_guard guard(LiveLock());
  LiveSet().insert(this);
}

TLinkbase::~TLinkbase() {
  {
    std::lock_guard guard(LiveLock());
    LiveSet().erase(this);
  }
  if (LookupMarkDbSlot() && LookupMarkDbSlot()->Dbc() == this) FreeLookupMarkDb();
  FWireManager.reset();
  FLinkManager.reset();
  FSheetsList.reset();
  FLocalCache.reset();
  FMarkDb.reset();
  ClearClones();
  FReactList.clear();
  FCxrReactList.clear();
  FKeyReactList.clear();
  Clear();
}

bool TLinkbase::IsLive(const void* dbc) {
  if (!dbc) return false;
  std::lock_guard guard(LiveLock());
  return LiveSet().count(dbc) != 0;
}

void TLinkbase::Clear() {
  if (FSheetsList) FSheetsList->Clear();
  FEntIndex.Clear();
  FEntList.clear();
  FKeyHeads.clear();
  FOrderedAt.clear();
  FOrdered.clear();
  FHandles.clear();
}

TQnMarkDatabase* TLinkbase::EnsureLookupMarkDb() {
  auto& slot = LookupMarkDbSlot();
  if (slot && slot->Dbc() != this) slot.reset();
  if (!slot) slot = NewLookupMarkDb();
  return slot.get();
}

std::unique_ptr<TQnMarkDatabase> TLinkbase::NewLookupMarkDb() {
  auto db = std::make_unique<TQnMarkDatabase>(this);
  if (auto* own = dynamic_cast<TQnMarkDatabase*>(FMarkDb.get())) db->CopyParams(*own->Params());
  db->Params()->SetMarkPLC(true);
  db->Params()->SetIgnoreLockedFrozen(true);
  db->Regen(false, true);
  return db;
}

void TLinkbase::FreeLookupMarkDb() { LookupMarkDbSlot().reset(); }

void TLinkbase::SetLinkManager(std::unique_ptr<TQnLinkManagerBase> linkManager) {
  FLinkManager = std::move(linkManager);
  if (FLinkManager) FLinkManager->Init(this);
}

QString TLinkbase::StorageRead(const QString& section, const QString& key) const {
  const auto it = FStorage.find({section, key});
  return it == FStorage.end() ? QString() : it->second;
}

void TLinkbase::StorageWrite(const QString& section, const QString& key, const QString& value) {
  FStorage[{section, key}] = value;
}

const lb_char* TLinkbase::ExDataRead(const QString& key) const {
  const auto it = FExData.find(key);
  return it == FExData.end() ? nullptr : it->second->c_str();
}

void TLinkbase::ExDataWrite(const QString& key, const QString& text) {
  FExData[key] = std::make_unique<std::u16string>(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

TQnEnt* TLinkbase::Find(QStringView cidRif, bool findErased) const {
  TQnEnt* ent = FEntIndex.Find(cidRif);
  return ent && (findErased || !ent->IsErased()) ? ent : nullptr;
}

namespace {

// A key as the sort of the connector's entities reads it: its first eight units packed into
// two numbers, so that most comparisons neither leave the array being sorted nor read the
// text. Units past the end count as 0: a key that ends there is a prefix of the other one or
// ties with it, and a tie compares the texts.
struct TKeyRecord {
  uint64_t Head, Next;  // units 0-3 and 4-7, the first in the top bits
  uint32_t At;          // the entity's position in arrival order
};

// Sorts the records by `before`, which orders them by Head, then Next, then their texts: a
// radix sort by the packed units a byte at a time, the lowest first, a byte that every
// record shares (the high bytes of plain ASCII keys, the units past a short key's end)
// costing no pass; the records whose units agree are then sorted by `before`. A large load's
// keys are so put in order without a comparison whose outcome the processor cannot foresee.
template <class Before>
void SortKeyRecords(std::vector<TKeyRecord>& records, Before before) {
  const size_t n = records.size();
  if (n < 256) {
    std::sort(records.begin(), records.end(), before);
    return;
  }
  constexpr int kPasses = 16;  // the bytes of Next, then of Head
  const auto digit = [](const TKeyRecord& r, int pass) {
    return size_t(((pass < 8 ? r.Next : r.Head) >> (8 * (pass % 8))) & 0xFF);
  };
  std::vector<uint32_t> counts(kPasses * 256);
  for (const TKeyRecord& r : records)
    for (int pass = 0; pass < kPasses; ++pass) ++counts[size_t(pass) * 256 + digit(r, pass)];
  std::vector<TKeyRecord> buffer(n);
  TKeyRecord* from = records.data();
  TKeyRecord* to = buffer.data();
  for (int pass = 0; pass < kPasses; ++pass) {
    uint32_t* count = &counts[size_t(pass) * 256];
    if (count[digit(records[0], pass)] == n) continue;
    uint32_t start = 0;
    for (size_t d = 0; d < 256; ++d) start += std::exchange(count[d], start);
    for (size_t i = 0; i < n; ++i) to[count[digit(from[i], pass)]++] = from[i];
    std::swap(from, to);
  }
  if (from != records.data()) std::copy(from, from + n, records.data());
  for (auto run = records.begin(); run != records.end();) {
    const auto end = std::find_if(run + 1, records.end(),
                                  [&](const TKeyRecord& r) { return r.Head != run->Head || r.Next != run->Next; });
    if (end - run > 1) std::sort(run, end, before);
    run = end;
  }
}

}  // namespace

const std::vector<TQnEnt*>& TLinkbase::Ordered() const {
  const size_t sorted = FOrderedAt.size();
  if (sorted < FEntList.size()) {
    // The keys are distinct: the order is the text order of the keys, as a tree of them gives.
    std::vector<TKeyRecord> fresh;
    fresh.reserve(FEntList.size() - sorted);
    for (size_t i = sorted; i < FEntList.size(); ++i) fresh.push_back({FKeyHeads[i].Head, FKeyHeads[i].Next, uint32_t(i)});
    // QString's operator< on the keys of two positions whose packed heads agree.
    const auto textBefore = [this](uint32_t a, uint32_t b) {
      const QString &ka = FEntList[a].Key, &kb = FEntList[b].Key;
      if (ka.size() >= 8 && kb.size() >= 8) return QStringView(ka).mid(8) < QStringView(kb).mid(8);
      return ka < kb;
    };
    const auto keyBefore = [&](const TKeyRecord& a, const TKeyRecord& b) {
      if (a.Head != b.Head) return a.Head < b.Head;
      if (a.Next != b.Next) return a.Next < b.Next;
      return textBefore(a.At, b.At);
    };
    const auto atBefore = [&](uint32_t a, uint32_t b) {
      return keyBefore({FKeyHeads[a].Head, FKeyHeads[a].Next, a}, {FKeyHeads[b].Head, FKeyHeads[b].Next, b});
    };
    // Keys that came in order (a load of a sorted set) need no sort, nor a merge when they all
    // follow the ones sorted before.
    if (!std::is_sorted(fresh.begin(), fresh.end(), keyBefore)) SortKeyRecords(fresh, keyBefore);
    const bool follows = sorted == 0 || atBefore(FOrderedAt.back(), fresh.front().At);
    FOrderedAt.reserve(FEntList.size());
    for (const TKeyRecord& r : fresh) FOrderedAt.push_back(r.At);
    if (!follows)
      std::inplace_merge(FOrderedAt.begin(), FOrderedAt.begin() + std::ptrdiff_t(sorted), FOrderedAt.end(), atBefore);
    const size_t from = follows ? sorted : 0;
    FOrdered.resize(FOrderedAt.size());
    for (size_t i = from; i < FOrderedAt.size(); ++i) FOrdered[i] = FKeyHeads[FOrderedAt[i]].Ent;
  }
  return FOrdered;
}

TQnEnt* TLinkbase::Items(int index) const {
  const auto& ordered = Ordered();
  return index >= 0 && size_t(index) < ordered.size() ? ordered[size_t(index)] : nullptr;
}

bool TLinkbase::GetHandleDWG(const QString& cidRif, QString& dwg, QString& handle) const {
  TQnEnt* ent = Find(cidRif, false);
  if (!ent) return false;
  dwg = FieldText(ent->FData.DWG_NOM);
  handle = FieldText(ent->FData.IDE_RIF);
  return true;
}

TQnEnt* TLinkbase::FindByHandle(const QString& handle, const QString& dwg) {
  if (FHandles.empty()) {
    Ordered();
    // In key order, the last entity of a handle taking it.
    for (const uint32_t at : FOrderedAt) {
      const TEntEntry& e = FEntList[at];
      if (!e.Ent->IsErased()) FHandles[JoinKey(FieldText(e.Ent->FData.IDE_RIF), FieldText(e.Ent->FData.DWG_NOM))] = e.Key;
    }
  }
  const auto it = FHandles.find(JoinKey(handle, dwg));
  return it == FHandles.end() ? nullptr : Find(it->second, false);
}

void TLinkbase::AddReaction(std::vector<TReaction>& list, int linkType, TQnEnt* oldEnt, TQnEnt* newEnt,
                            TQnEnt* child) {
  list.push_back(TReaction{linkType, oldEnt, newEnt, child});
}

void TLinkbase::AddKeyReaction(QStringView key, int linkType, TQnEnt* oldEnt, TQnEnt* newEnt, TQnEnt* child) {
  FKeyReactList.push_back({key.toString(), TReaction{linkType, oldEnt, newEnt, child}});
}

bool TLinkbase::ExtractReaction(int& linkType, REntData*& parentBefore, REntData*& parent, REntData*& child) {
  if (FReactList.empty()) {
    ClearClones();
    return false;
  }
  const TReaction r = FReactList.back();
  FReactList.pop_back();
  linkType = r.LinkType;
  parentBefore = r.OldParent ? &r.OldParent->FData : nullptr;
  parent = r.Parent ? &r.Parent->FData : nullptr;
  child = r.Child ? &r.Child->FData : nullptr;
  return true;
}

void TLinkbase::BuildAllLinks() {
  if (FAllLinkOk) return;
  // In key order: the children of an entity are listed in the order they were linked.
  for (TQnEnt* ent : Ordered())
    if (!ent->FChildrenOk) ent->LinkToParents();
  FAllLinkOk = true;
}

void TLinkbase::ReapplySymbol(QString& blockName) {
  // a-z only, as every record's NOM_BLK is kept: another letter stays as it is.
  for (QChar& c : blockName)
    if (c >= u'a' && c <= u'z') c = QChar(char16_t(c.unicode() - 32));
  if (!GlobalCache()) return;
  for (TQnEnt* ent : Ordered())
    if (FieldView(ent->FData.NOM_BLK) == blockName) GlobalCache()->SetEnt(ent->FData, FLocalCache.get());
}

int TLinkbase::Update(const REntData* entData, int flags, int counter) {
  std::lock_guard guard(FLocker);
  if (flags & DBC_END_UPDATE) {
    EndOfBatch(flags);
    return 0;
  }
  if (!entData) return 0;
  // The key's text is made only for a new entity, which keeps it.
  const QStringView key = FieldView(entData->CID_RIF);
  const size_t hash = TEntIndex::Hash(key);
  TQnEnt* known = FEntIndex.Find(key, hash);
  if ((flags & DBC_QUERY) && known) return 1;
  if (known && entData == &known->FData) {
    // The host handed back the entity's own record: it is read from a copy, since applying
    // it rewrites (and first releases) the very record it is read from.
    REntData copy;
    EntCopyNew(copy, *entData, entData->_pDbc);
    ApplyRecord(copy, flags, counter, known, FieldView(copy.CID_RIF), hash);
    EntClear(copy);
    return 0;
  }
  ApplyRecord(*entData, flags, counter, known, key, hash);
  return 0;
}

void TLinkbase::ApplyRecord(const REntData& data, int flags, int counter, TQnEnt* ent, QStringView keyView,
                            size_t keyHash) {
  const bool notify = flags & DBC_NOTIFY;
  bool forceMark = false;
  // A new entity that is stored whole at once: made from the record, so that its room is
  // written once (it is most of what a load writes), and linked to its parents below.
  bool madeFromRecord = false;
  if (ent) {
    if (notify && !(flags & DBC_KEEP_PARENTS)) forceMark = FMarkDb->ForceMarkNeed(ent->FData, data, flags & DBC_CRITICAL);
  } else {
    // Blank first when it could be seen blank: an erased record keeps its key alone, and the
    // links still to build could give it children, which a reaction shows as they were.
    madeFromRecord = !Erased(data) && (!notify || FAllLinkOk);
    QString key = keyView.toString();
    std::unique_ptr<TQnEnt> created(madeFromRecord ? new TQnEnt(this, data, key) : new TQnEnt(this));
    ent = created.get();
    if (!madeFromRecord) {
      SetField(ent->FData.CID_RIF, key);
      ent->FCidKey = key;
    }
    FEntList.push_back({std::move(key), std::move(created)});
    FKeyHeads.push_back({PackedUnits(FEntList.back().Key, 0), PackedUnits(FEntList.back().Key, 4), ent});
    FEntIndex.Insert(FEntList.back().Key, keyHash, ent);
    forceMark = (flags & DBC_FORCE_MARK) || ((flags & DBC_CRITICAL) && FieldView(data.SIG_RIF).isEmpty());
  }

  TQnEnt* before = nullptr;
  if (madeFromRecord) {
    // As a blank entity would be: no children, no snapshot, the record's parents new to it.
    if (notify) {
      for (int slot = 0; slot < 5; ++slot) ent->LinkToParent(slot, FieldView(data.CID_PRN[slot]));
    } else {
      ent->FChildrenOk = false;
      FAllLinkOk = false;
    }
    ent->Settle(true);
  } else {
    if (notify) {
      BuildAllLinks();
      // The snapshot only where a reaction may show it: past the 51st cross-reference of a
      // batch no more are kept, and a child reaction needs children (itself, when it becomes
      // its own parent).
      if (ent->ChildCount() > 0 || (ent->IsCxrEnt() && (FCxrReactList.size() <= 50 || NamesItself(data, keyView))))
        before = ent->Clone();
      const bool takeParents = !Erased(data) || (flags & DBC_KEEP_PARENTS);
      for (int slot = 0; slot < 5; ++slot) {
        const QStringView parent = takeParents ? FieldView(data.CID_PRN[slot]) : QStringView();
        // Mostly the same parent, or none: compared in place.
        const bool same = takeParents ? SameFieldText(data.CID_PRN[slot], ent->FData.CID_PRN[slot])
                                      : ent->FData.CID_PRN[slot][0] == 0;
        if (!same) ent->SetParents(slot, parent.toString());
        // Kept in the entity at once: an erased record is not copied below, and the keys must
        // name the parents the entity is now linked to (with 0x04 an erased one keeps them).
        SetField(ent->FData.CID_PRN[slot], parent);
      }
    } else {
      // Links are registered again by the next notifying update: leave the current parents
      // now, so that they are not registered twice.
      if (ent->FChildrenOk)
        for (int slot = 0; slot < 5; ++slot) ent->SetParents(slot, QString());
      ent->FChildrenOk = false;
      FAllLinkOk = false;
    }

    ent->FData.Erased = data.Erased;
    if (!Erased(data)) ent->Assign(data, true);
  }

  FSheetsList->EventsEnabled = !(flags & DBC_NO_SHEET_EVENTS);
  FSheetsList->UpdateEntity(ent, counter);
  FMarkDb->AddUpdate(ent, forceMark);
  if (!(flags & (DBC_QUERY | DBC_NO_SHEET_EVENTS))) FLinkManager->Add(ent, true, true);
  FWireManager->RegisterChanged(ent);

  if (!notify) return;
  ReactOnChange(ent, before);
  if (ent->IsSchematic() && ent->FData.TIP_BLO[0] == u'D') {
    const QString type = FieldText(ent->FData.TIP_BLO);
    const QString col = FieldText(ent->FData.COL_RIF), row = FieldText(ent->FData.RIG_RIF);
    if (TQnSheet* sheet = FSheetsList->Find(ent)) {
      const std::vector<TQnEnt*> members(sheet->Entities().begin(), sheet->Entities().end());
      for (TQnEnt* e : members) {
        if (e->IsErased()) continue;
        if ((type == u"DC" && FieldText(e->FData.COL_RIF) == col) || (type == u"DR" && FieldText(e->FData.RIG_RIF) == row))
          ReactOnChange(e, e);
      }
    }
  }
  DbcEvents().DbcUpdateEnt(this, ent, counter);
  UpdateEvents().CallEvents(this, &ent->FData);
}

void TLinkbase::ReactOnChange(TQnEnt* ent, TQnEnt* before) {
  for (int i = 0; i < ent->ChildCount(); ++i) {
    const TChild child = ent->Childs(i);
    AddReaction(child.LinkType, before, ent, child.Entity);
  }
  // More than 50 end the batch with one general reaction: the 51st is the last one kept.
  if (FCxrReactList.size() <= 50 && ent->IsCxrEnt()) AddReaction(FCxrReactList, DBC_REACT_CXR, before, ent, nullptr);
  if (ent->IsTerminal()) {
    const REntData& d = ent->FData;
    TKeyText key;
    key.Append(FieldView(d.SIG_RIF));
    key.Append(kKeySep);
    key.Append(FieldView(d.UBI_RIF));
    key.Append(kKeySep);
    key.Append(FieldView(d.FUN_RIF));
    AddKeyReaction(key.View(), DBC_REACT_TERMINAL, before, ent, nullptr);
  }
}

void TLinkbase::EndOfBatch(int flags) {
  const bool notify = flags & DBC_NOTIFY;
  const bool enableModified = !(flags & (DBC_QUERY | DBC_KEEP_PARENTS | DBC_NO_SHEET_EVENTS));
  // From the marking's update to the last mark handed out nothing writes a record the
  // database holds or a symbol's setup (the host is called only once the reactions are
  // pulled), unless a question is asked: the records are frozen meanwhile, so that an
  // entity's group key and its marks share the prefix made once.
  TFrozenRecords frozen;
  if (auto* db = dynamic_cast<TQnMarkDatabase*>(FMarkDb.get()); db && !db->AsksQuestions()) frozen.Freeze(db->Params());
  FMarkDb->Update(true, enableModified, false);
  if (notify) {
    if (enableModified) {
      FMarkDb->TopModified();
      int initMsg = 0;
      if (FMarkDb->IsInitialized(initMsg)) {
        TQnEnt* modified = nullptr;
        QString mark, alias;
        while (FMarkDb->ExtractModified(modified, mark, alias, true)) {
          if (!modified) continue;
          TQnEnt* clone = modified->Clone();
          SetField(clone->FData.SIG_RIF, mark);
          SetField(clone->FData.ALI_RIF, alias);
          AddReaction(DBC_REACT_MARK, modified, clone, nullptr);
        }
      } else {
        auto* blank = new TQnEnt(this);
        blank->FData.Erased = uint16_t(initMsg);
        RegisterClone(blank);
        AddReaction(DBC_REACT_MARK, nullptr, nullptr, blank);
      }
    }
    FMarkDb->ClearModified();
  }
  frozen.Thaw();

  if (notify && FCxrReactList.size() <= 50) {
    FReactList.insert(FReactList.end(), FCxrReactList.begin(), FCxrReactList.end());
  } else {
    if (notify) AddReaction(DBC_REACT_CXR, nullptr, nullptr, nullptr);
  }
  FCxrReactList.clear();
  // In key order, the first of each key.
  StableSortByKeyHeads(
      FKeyReactList, [](const TKeyReaction& r) { return QStringView(r.Key); }, 0, nullptr,
      [](QStringView a, QStringView b) { return a < b; });
  for (size_t i = 0; i < FKeyReactList.size(); ++i)
    if (i == 0 || FKeyReactList[i].Key != FKeyReactList[i - 1].Key) FReactList.push_back(FKeyReactList[i].Reaction);
  FKeyReactList.clear();

  if (flags & (DBC_QUERY | DBC_NO_SHEET_EVENTS)) FLinkManager->LoadFromDbc(this, true);
  else FLinkManager->RegenLinksForChanged();
  if (notify && !(flags & (DBC_QUERY | DBC_KEEP_PARENTS)))
    for (int i = 0; i < FLinkManager->GetChangedCount(); ++i)
      if (auto* link = static_cast<TQnEnt**>(FLinkManager->GetChanged(i)))
        AddReaction(DBC_REACT_LINK, nullptr, *link, nullptr);
  FLinkManager->ClearChanged();

  if (FWireManager->IsDbcUpdateEnable()) {
    if (flags & (DBC_QUERY | DBC_NO_SHEET_EVENTS)) {
      FWireManager->BuildAll();
      if (flags & DBC_QUERY) FWireManager->ResetDataChanged();
    } else {
      FWireManager->UpdateASync();
    }
  }
  FSheetsList->EndUpdate();
}

}  // namespace qn
