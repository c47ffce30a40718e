// The mark database and its numbering cycle.
#include "connector/marks/mark_database.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "connector/ent_record.h"
#include "connector/linkbase_core.h"

namespace qn {

namespace {

// The loops of the cycle go over entities scattered in memory, each read at a few fields of
// its record: the records a few places ahead are asked for early, so that their reads
// overlap instead of waiting one after another.
constexpr size_t kAhead = 6;
// The information of an entity is found through the entity: asked for when the entity's own
// fields, asked for kAhead places before, have mostly arrived.
constexpr size_t kInfoAhead = 3;
void PrefetchEnt(const TQnEnt* e) {
  const char* base = reinterpret_cast<const char*>(e);
  const char* d = reinterpret_cast<const char*>(&e->FData);
  __builtin_prefetch(base);  // the entity's own fields and the start of the record
  for (const size_t at : {offsetof(REntData, CID_RIF) + 64, offsetof(REntData, DWG_NOM), offsetof(REntData, FOG_RIF),
                          offsetof(REntData, SIG_RIF), offsetof(REntData, UBI_RIF), offsetof(REntData, VIN_RIF),
                          offsetof(REntData, ARE_SIM), offsetof(REntData, COL_RIF), offsetof(REntData, TIP_SIM),
                          offsetof(REntData, Erased)})
    __builtin_prefetch(d + at);
}

constexpr int kMarkWidth = int(sizeof(REntData::SIG_RIF) / sizeof(lb_char)) - 1;
constexpr int kAliasWidth = int(sizeof(REntData::ALI_RIF) / sizeof(lb_char)) - 1;

}  // namespace

TQnMarkDatabase::TQnMarkDatabase(TLinkbase* dbc)
    : FDbc(dbc),
      FParams(std::make_unique<TQnMarkParams>(this)),
      FEntities(std::make_unique<TQnMarkEntities>(this)),
      FGroups(std::make_unique<TQnMarkGroups>(this)) {
  FParams->Read(QString());
}

TQnMarkDatabase::TQnMarkDatabase(TLinkbase* dbc, const TQnMarkParams& settings)
    : FDbc(dbc),
      FParams(std::make_unique<TQnMarkParams>(this)),
      FEntities(std::make_unique<TQnMarkEntities>(this)),
      FGroups(std::make_unique<TQnMarkGroups>(this)) {
  FParams->Assign(settings);
  FParams->Init();
}

TQnMarkDatabase::~TQnMarkDatabase() {
  FFixed.Clear();
  FUpdateList.clear();
  FGroups.reset();
  FEntities.reset();
  FParams.reset();
}

bool TQnMarkDatabase::ForceMarkNeed(const REntData& prevEnt, const REntData& postEnt, bool criticalChange) {
  PQnEntMarkInfo info = nullptr;
  if (!FParams->GetInfo(FieldText(postEnt.CID_RIF), info) || !info->Main) return false;
  if (criticalChange) return true;
  if (!FParams->UseUbiFun()) return false;
  return !SameFieldText(prevEnt.FUN_RIF, postEnt.FUN_RIF) || !SameFieldText(prevEnt.UBI_RIF, postEnt.UBI_RIF);
}

void TQnMarkDatabase::AddUpdate(TQnEnt* ent, bool forceMarkChange) {
  if (!ent) return;
  const QString& key = ent->CidKey();
  const bool forced = forceMarkChange || FieldView(ent->FData.SIG_RIF).isEmpty();
  if (FUpdateSorted && !FUpdateList.empty() && !TCaseInsensitiveLess()(FUpdateList.back().Key, key))
    FUpdateSorted = false;
  FUpdateList.push_back({key, ent, forced});
}

void TQnMarkDatabase::SortUpdateList() {
  if (FUpdateSorted) return;
  // Sorted once per batch rather than kept in a tree: a batch schedules every entity. The
  // keys are put in order by their first four folded characters packed in a number first
  // (a shorter key filled with zeros, as it goes before the longer ones it begins), and
  // compared whole only where those agree: the same order, with few text comparisons.
  const TCaseInsensitiveLess less;
  StableSortByKeyHeads(
      FUpdateList, [](const TScheduled& item) { return QStringView(item.Key); }, 0, TCaseInsensitiveLess::Fold, less);
  // The first of equal keys is kept, forced when any of them was.
  size_t kept = 0;
  for (size_t i = 0; i < FUpdateList.size(); ++i) {
    if (kept > 0 && !less(FUpdateList[kept - 1].Key, FUpdateList[i].Key)) {
      FUpdateList[kept - 1].Forced = FUpdateList[kept - 1].Forced || FUpdateList[i].Forced;
      continue;
    }
    if (kept != i) FUpdateList[kept] = std::move(FUpdateList[i]);
    ++kept;
  }
  FUpdateList.resize(kept);
  FUpdateSorted = true;
}

bool TQnMarkDatabase::Scheduled(QStringView cid) const {
  const TCaseInsensitiveLess less;
  const auto at = std::lower_bound(FUpdateList.begin(), FUpdateList.end(), cid,
                                   [&](const TScheduled& item, QStringView key) { return less(item.Key, key); });
  return at != FUpdateList.end() && !less(cid, at->Key);
}

void TQnMarkDatabase::Update(bool forMarkReaction, bool enableModified, bool checkRepeated) {
  const bool takeRegenOrder = std::exchange(FTakeRegenOrder, false);
  if (FUpdateList.empty()) return;
  SortUpdateList();
  FGroups->SetEnableModified(enableModified);

  // Companions: the first other main entity of each scheduled entity's formation, so that
  // the formation's representative is chosen again.
  std::vector<TQnEnt*> companions;
  // A database emptied (a regeneration, a first load) has nothing to look up or take out:
  // the look-ups below would all miss.
  const bool fresh = FGroups->Empty() && FEntities->Count() == 0;
  for (const auto& [key, e, forced] : FUpdateList) {
    if (fresh) break;
    if (!FGroups->Find(e)) continue;
    TQnMarkEntity* f = FEntities->Find(e);
    if (!f) continue;
    for (int i = 0; i < f->MainEnts().Count(); ++i) {
      TQnEnt* m = f->MainEnts().Items(i);
      if (m != e && !Scheduled(FieldView(m->FData.CID_RIF))) {
        companions.push_back(m);
        break;
      }
    }
  }
  for (TQnEnt* m : companions) {
    FUpdateList.push_back({m->CidKey(), m, false});
    FUpdateSorted = false;
  }
  SortUpdateList();

  // Each entity with what the three passes below need of it, taken once: they then read
  // this list rather than the records and the information scattered in memory. The list
  // keeps its room from batch to batch.
  std::vector<TWork> work = std::move(FWork);
  work.clear();
  work.reserve(FUpdateList.size());
  FParams->ReserveInfo(FUpdateList.size());
  for (size_t i = 0; i < FUpdateList.size(); ++i) {
    if (i + kAhead < FUpdateList.size()) PrefetchEnt(FUpdateList[i + kAhead].Ent);
    if (i + kInfoAhead < FUpdateList.size()) FParams->PrefetchInfo(FUpdateList[i + kInfoAhead].Ent);
    if (i + 1 < FUpdateList.size()) FParams->PrefetchSortKey(FUpdateList[i + 1].Ent);
    const auto& [key, e, forced] = FUpdateList[i];
    if (!fresh) {
      FGroups->Remove(e);
      FEntities->Remove(e);
    }
    int index = -1;
    const bool frozen = FFixed.Count() > 0 && !FFixed.Find(e, index);
    if (!FParams->CheckInfo(e, frozen)) continue;
    const PQnEntMarkInfo info = FParams->Info(e);
    // The pass that adds it: main entities without IEC letter, main entities with one,
    // the others.
    const int pass = !info ? -1 : !info->Main ? 2 : info->IEC_Char == u' ' ? 0 : 1;
    work.push_back({e, info, pass, forced});
  }
  if (takeRegenOrder) {
    FRegenOrder.reserve(work.size());
    for (const TWork& w : work) FRegenOrder.emplace_back(w.Ent, w.Forced);
  }
  // The lists of formations and groups get room for the entities that can go into them,
  // rather than for every one scheduled (a load schedules the sheets too): their tables are
  // rebuilt at the size, and every slot of them is written.
  size_t formed = 0, mains = 0;
  for (const TWork& w : work) {
    formed += !FParams->IsLocked(w.Info, forMarkReaction);
    mains += w.Pass == 0 || w.Pass == 1;
  }
  FEntities->Reserve(formed);
  FGroups->Reserve(mains);

  for (int pass = 0; pass < 3; ++pass)
    for (size_t i = 0; i < work.size(); ++i) {
      if (i + kAhead < work.size() && work[i + kAhead].Pass == pass) PrefetchEnt(work[i + kAhead].Ent);
      if (i + kInfoAhead < work.size() && work[i + kInfoAhead].Pass == pass)
        TQnMarkParams::PrefetchInfo(work[i + kInfoAhead].Info);
      // Each key comes once in the list: on an emptied database, none is held yet.
      if (work[i].Pass == pass) FEntities->Add(work[i].Ent, forMarkReaction, work[i].Forced, fresh);
    }

  if (checkRepeated) FEntities->CheckRepeatedMarks(forMarkReaction);
  for (size_t i = 0; i < work.size(); ++i) {
    if (i + kAhead < work.size()) PrefetchEnt(work[i + kAhead].Ent);
    if (i + kInfoAhead < work.size()) TQnMarkParams::PrefetchInfo(work[i + kInfoAhead].Info);
    FGroups->Add(work[i].Ent, forMarkReaction);
  }
  if (checkRepeated) FGroups->CheckRepeatedMarksForLockedSymbols(forMarkReaction);
  FWork = std::move(work);

  FUpdateList.clear();
  FUpdateSorted = true;
  if (FPostOperation) RunPostOperation(forMarkReaction, enableModified, checkRepeated);
  FFixed.Clear();
}

void TQnMarkDatabase::RunPostOperation(bool forMarkReaction, bool enableModified, bool checkRepeated) {
  for (TQnEnt* p : FEntities->PostEnts()) {
    TQnMarkEntity* f = FEntities->FindMark(FEntities->GetEntityMark(p, false));
    if (f && f->MainEnts().Count() > 0) AddUpdate(f->MainEnts().Items(0), false);
  }
  FEntities->ClearPostEnts();
  FPostOperation = false;
  Update(forMarkReaction, enableModified, checkRepeated);
  FPostOperation = true;
}

void TQnMarkDatabase::Regen(bool forMarkReaction, bool enableModified) {
  FEntities->Clear();
  FGroups->Clear();
  NextCycle();
  if (!FDbc) return;
  FParams->ClearInfo();
  const int count = FDbc->Count();
  // Within a span of frozen records, a regeneration on an emptied database schedules the
  // same entities as the one before it in the span: their sorted list is taken again,
  // without reading their keys and marks (the keys serve only look-ups of a database
  // holding entities already).
  const quint64 span = FParams->FrozenRecords();
  const bool plain = span != 0 && FUpdateList.empty() && FGroups->Empty() && FEntities->Count() == 0;
  if (plain && FRegenOrderSpan == span && FRegenOrderForPlant == FParams->EnableMarkForPlant()) {
    FUpdateList.reserve(FRegenOrder.size());
    for (const auto& [e, forced] : FRegenOrder) FUpdateList.push_back({QString(), e, forced});
    FUpdateSorted = true;
  } else {
    FUpdateList.reserve(size_t(count));
    // Each entity asked of the connector once, kAhead places before it is scheduled.
    TQnEnt* ahead[kAhead] = {};
    for (int i = 0; i < count + int(kAhead); ++i) {
      TQnEnt*& slot = ahead[size_t(i) % kAhead];
      if (i >= int(kAhead)) AddUpdate(slot, false);
      slot = i < count ? FDbc->Items(i) : nullptr;
      if (slot) PrefetchEnt(slot);
    }
    // Update lists the entities it checks, in its order, for the next regeneration.
    FRegenOrderSpan = 0;
    FRegenOrder.clear();
    FTakeRegenOrder = plain;
  }
  Update(forMarkReaction, enableModified, enableModified);
  if (plain && FRegenOrderSpan != span) {
    FRegenOrderSpan = span;
    FRegenOrderForPlant = FParams->EnableMarkForPlant();
  }
  if (enableModified) {
    RecEmptyMarks();
  } else {
    ClearModified();
    FParams->ClearMsgList();
  }
}

void TQnMarkDatabase::AddToModified(TQnEnt* ent) {
  TQnMarkGroup* g = FGroups->Find(ent);
  int index = -1;
  if (!g || !g->Find(ent, index)) return;
  FGroups->SetEnableModified(true);
  FGroups->AddToModified(ent, g->SortKeys(index));
}

void TQnMarkDatabase::ClearModified() {
  FGroups->ClearModified();
  NextCycle();
}

void TQnMarkDatabase::TopModified() {
  FGroups->TopModified();
  FModifiedIndex = 0;
  FEntityIndex = 0;
  NextCycle();
}

void TQnMarkDatabase::NextCycle() {
  FStoredSettings.reset();
  ++FCycle;
}

TQnMarkDatabase& TQnMarkDatabase::IecScratch() {
  if (!FIecScratch) {
    FIecScratch = std::make_unique<TQnMarkDatabase>(nullptr, StoredSettings());
    FIecScratch->Entities()->SetCheckIEC(true);
  } else {
    // Each level of an extraction is a batch of its own: the information of the entities of
    // the other levels, met again at the next extraction, is kept until then.
    FIecScratch->Empty(FIecScratchCycle != FCycle);
    if (FIecScratchCycle == FCycle) return *FIecScratch;
    // A new extraction: the settings read again; the database, emptied, keeps its room.
    FIecScratch->CopyParams(StoredSettings());
  }
  // The stored settings with the marking of IEC levels.
  TQnMarkParams* p = FIecScratch->Params();
  p->SetStandard(0);
  p->SetMarkPrefix(QStringLiteral("-"));
  p->SetMarkKey(QStringLiteral("%p%fam%i"));
  p->Init();
  FIecScratchCycle = FCycle;
  return *FIecScratch;
}

void TQnMarkDatabase::Empty(bool dropUnused) {
  FFixed.Clear();
  FUpdateList.clear();
  FUpdateSorted = true;
  FEntities->Clear();
  FGroups->Clear();
  FParams->ClearInfo(dropUnused);
}

const TQnMarkParams& TQnMarkDatabase::StoredSettings() {
  if (!FStoredSettings) {
    FStoredSettings = std::make_unique<TQnMarkParams>(nullptr);
    FStoredSettings->Read(QString());
  }
  return *FStoredSettings;
}

bool TQnMarkDatabase::ExtractModified(TQnEnt*& modifiedEnt, QString& newMark, QString& newAlias, bool) {
  while (FModifiedIndex < FGroups->ModifiedCount()) {
    if (FEntityIndex == 0 && FModifiedIndex + int(kAhead) < FGroups->ModifiedCount())
      PrefetchEnt(FGroups->Modified(FModifiedIndex + int(kAhead)));
    TQnEnt* a = FGroups->Modified(FModifiedIndex);
    TQnMarkEntity* f = FEntities->Find(a);
    if (f && FEntityIndex == 0 && !FGroups->GetExactEntityMark(a, newMark)) f = nullptr;
    if (f) {
      while (FEntityIndex < f->Count()) {
        TQnEnt* m = f->Items(FEntityIndex++);
        modifiedEnt = m;
        newAlias = f->GetAlias(m, newMark);
        // Compared as the record will hold them: a longer mark is cut when written, and must
        // not be handed out again at every batch.
        if (f->Dummy() || FieldView(m->FData.SIG_RIF) != QStringView(newMark).left(kMarkWidth) ||
            FieldView(m->FData.ALI_RIF) != QStringView(newAlias).left(kAliasWidth))
          return true;
      }
    }
    ++FModifiedIndex;
    FEntityIndex = 0;
  }
  return false;
}

bool TQnMarkDatabase::IsInitialized(int& initMsg) {
  initMsg = 0;
  return FParams->IsInitialized(initMsg);
}

bool TQnMarkDatabase::GetFastMark(TQnEnt* ent, QString& newMark) {
  TQnMarkGroup* g = FGroups->Find(ent);
  if (!ent || !g) return false;
  TQnEnt copy(nullptr);
  EntAssign(copy.FData, ent->FData);
  int start = 0;
  for (int i = 0; i < g->Count(); ++i) {
    TQnEnt* m = g->Items(i);
    if (m == ent || FGroups->IsModified(m)) continue;
    if (TQnMarkEntity* f = FEntities->Find(m)) start += f->MainEnts().Count();
  }
  TQnMarkEntity* own = FEntities->Find(ent);
  bool taken = false;
  QString candidate;
  for (int index = start; g->GetExactEntityMark(ent, candidate, index); ++index) {
    newMark = candidate;
    SetField(copy.FData.SIG_RIF, candidate);
    TQnMarkEntity* holder = FEntities->FindMark(FEntities->GetEntityMark(&copy, false));
    if (!holder || holder == own) {
      taken = true;
      break;
    }
  }
  // Only a mark actually chosen counts as handed out.
  if (taken) FGroups->AddNewLockMark(ent, newMark);
  FGroups->RemoveFromModified(ent);
  return taken;
}

bool TQnMarkDatabase::RecEmptyMarks() {
  if (!FRecMsgEnabled) return false;
  bool any = false;
  // The formations whose first member is unmarked, in key order.
  const auto unmarked = [](const TQnMarkEntity* f) {
    return f->Count() > 0 && FieldView(f->Items(0)->FData.SIG_RIF).isEmpty();
  };
  FEntities->ForEachWhere(unmarked, [&](TQnMarkEntity* f) {
    for (int i = 0; i < f->Count(); ++i) {
      TQnEnt* m = f->Items(i);
      const PQnEntMarkInfo info = FParams->Info(m);
      if (!info) continue;
      const QString text = info->Main ? QStringLiteral("Elemento non siglato in posizione %1")
                                      : QStringLiteral("Elemento comandato non siglato in posizione %1");
      FParams->AddMsg(m, text.arg(FieldText(m->FData.POS_RIF)));
      any = true;
    }
  });
  return any;
}

}  // namespace qn
