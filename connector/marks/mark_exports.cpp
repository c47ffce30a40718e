// Linkbase122's marking exports (include/linkbase.h): settings exchange, marking a schema or
// a list of entities into result lists, the next mark of one entity, the settings check and
// the check of repeated and missing marks.
#include <QString>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "common/forms/owner_window.h"
#include "common/forms/progress_form.h"
#include "common/modules/debug_module.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_database.h"
#include "connector/marks/ui/mark_questions.h"
#include "linkbase.h"

using namespace qn;

namespace {

TQnMarkDatabase* MarkDbOf(void* handle) {
  if (!TLinkbase::IsLive(handle)) return nullptr;
  return dynamic_cast<TQnMarkDatabase*>(static_cast<TLinkbase*>(handle)->MarkDb());
}

void SetsUp(void* hostWnd) {
  InitLinkbaseGlobals();
  SetHandleDll(win::WindowId(reinterpret_cast<quintptr>(hostWnd)));
}

template <size_t N>
void PutText(lb_char (&field)[N], const QString& text) {
  const size_t n = std::min(size_t(text.size()), N - 1);
  std::memcpy(field, text.utf16(), n * sizeof(lb_char));
  field[n] = 0;
}

TMarkInfoRec* NextOf(const TMarkInfoRec* r) { return LoadField<TMarkInfoRec*>(*r, offsetof(TMarkInfoRec, Next)); }
void SetNext(TMarkInfoRec* r, TMarkInfoRec* next) { StoreField(*r, offsetof(TMarkInfoRec, Next), next); }

// The lists handed out and not yet given back: head -> the blocks of records the list was
// made in, the first beginning with the head. The records are freed from this
// note, not by following the caller's links.
std::mutex& HandedOutLock() {
  static std::mutex lock;
  return lock;
}
std::map<TMarkInfoRec*, std::vector<TMarkInfoRec*>>& HandedOut() {
  static std::map<TMarkInfoRec*, std::vector<TMarkInfoRec*>> lists;
  return lists;
}

// Appends records to a new list and hands it out. The records are made in blocks, each
// twice the one before up to kMaxBlock records, rather than one allocation each: a marking
// call hands out a record for every mark it changes. Each record is zeroed as it is taken.
class TListBuilder {
 public:
  TMarkInfoRec* Append(REntData* data) {
    if (FFree == 0) {
      const size_t n = FBlocks.empty() ? 1 : std::min(kMaxBlock, 2 * FBlockSize);
      auto* block = static_cast<TMarkInfoRec*>(std::malloc(n * sizeof(TMarkInfoRec)));
      if (!block) throw std::bad_alloc();
      FBlocks.push_back(block);
      FBlockSize = FFree = n;
    }
    TMarkInfoRec* r = FBlocks.back() + (FBlockSize - FFree--);
    std::memset(static_cast<void*>(r), 0, sizeof(TMarkInfoRec));
    StoreField(*r, offsetof(TMarkInfoRec, Data), data);
    if (FLast) SetNext(FLast, r);
    FLast = r;
    return r;
  }
  TMarkInfoRec* HandOut() {
    if (FBlocks.empty()) return nullptr;
    TMarkInfoRec* head = FBlocks.front();
    std::lock_guard guard(HandedOutLock());
    HandedOut()[head] = std::move(FBlocks);
    FBlocks.clear();
    return head;
  }
  ~TListBuilder() {
    for (TMarkInfoRec* block : FBlocks) std::free(block);
  }

 private:
  static constexpr size_t kMaxBlock = 64;
  std::vector<TMarkInfoRec*> FBlocks;
  size_t FBlockSize = 0;  // records of the last block
  size_t FFree = 0;       // records of the last block not taken yet
  TMarkInfoRec* FLast = nullptr;
};

// A head this library handed out is freed and cleared; any other is refused and left as it
// is (the caller's own memory, or a list already given back).
void Release(TMarkInfoRec** head) {
  if (!head || !*head) return;
  std::vector<TMarkInfoRec*> blocks;
  {
    std::lock_guard guard(HandedOutLock());
    const auto it = HandedOut().find(*head);
    if (it == HandedOut().end()) return;
    blocks = std::move(it->second);
    HandedOut().erase(it);
  }
  for (TMarkInfoRec* block : blocks) std::free(block);
  *head = nullptr;
}

// The entities a request list names (not erased), each once; the walk stops at a record
// seen before, so a looped list ends.
std::vector<TQnEnt*> Requested(TLinkbase* dbc, const TMarkInfoRec* request) {
  std::vector<TQnEnt*> found;
  std::set<const TMarkInfoRec*> seen;
  for (const TMarkInfoRec* r = request; r && seen.insert(r).second; r = NextOf(r))
    if (TQnEnt* ent = dbc->Find(FieldText(r->Text), false)) found.push_back(ent);
  return found;
}

}  // namespace

QN_EXPORT int32_t DbcShareMarkParams(void* HostWnd, void* Dbc, TMarkParams* Params, int32_t Action, int32_t Regen,
                                     const lb_char* ProfileId) {
  try {
    SetsUp(HostWnd);
    TQnMarkDatabase* db = MarkDbOf(Dbc);
    if (!db || !db->Params()->Share(Params, Action, OwnedText(ProfileId))) return 0;
    if (Regen) db->Regen(true, false);
    return 1;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t DbcGetMarkInfo(void* HostWnd, void* Dbc, TMarkInfoRec** Marks, TMarkInfoRec* Request,
                                 TMarkInfoRec** Messages, int32_t* Count, int32_t ForceReplace) {
  if (!Dbc) {
    Release(Marks);
    Release(Messages);
    return 0;
  }
  TQnMarkDatabase* db = MarkDbOf(Dbc);
  if (!db) return 0;
  try {
    auto* dbc = static_cast<TLinkbase*>(Dbc);
    const std::vector<TQnEnt*> requested = Requested(dbc, Request);
    if (Request && requested.empty()) return 0;
    SetsUp(HostWnd);
    TQnMarkEntities* entities = db->Entities();
    const bool savedForce = entities->ForceReplaceRepeatedMark();
    // The hourglass from here to the very end, after the dialogs are gone.
    struct THourGlass {
      bool On = false;
      void Set() {
        ScreenCursor().SetHourGlass();
        On = true;
      }
      ~THourGlass() {
        if (On) ScreenCursor().SetDefault();
      }
    } hourGlass;
    // With a host window the run asks its questions (repeated marks, blocks without family
    // letters); unhooked once the marking regeneration is done, the dialogs freed after the
    // closing one, whichever way the call ends.
    const auto questions = HookMarkQuestions(HostWnd, db);
    hourGlass.Set();
    // Without questions nothing runs during the call that could write a record or a symbol's
    // setup: both regenerations below read the same ones. A question's dialog runs an event
    // loop, in which the host may send records, so with questions every regeneration reads
    // them afresh.
    TFrozenRecords frozen;
    if (!db->AsksQuestions()) frozen.Freeze(db->Params());
    // Whatever happens below, the database is left regenerated for reactions.
    struct TRestore {
      TQnMarkDatabase* Db;
      ~TRestore() {
        try {
          Db->SetRecMsgEnabled(false);
          Db->Regen(true, false);
        } catch (...) {
          qn::ReportUnhandledError();
        }
      }
    } restore{db};
    entities->SetForceReplaceRepeatedMark(ForceReplace != 0);
    db->SetRecMsgEnabled(true);
    for (TQnEnt* ent : requested) db->Fixed().Add(ent, FieldText(ent->FData.CID_RIF), 0);
    try {
      db->Regen(false, true);
    } catch (...) {
      entities->SetForceReplaceRepeatedMark(savedForce);
      throw;
    }
    db->SetRecMsgEnabled(false);
    if (questions) questions->Unhook();
    entities->SetForceReplaceRepeatedMark(savedForce);

    TListBuilder marks;
    int32_t count = 0;
    db->TopModified();
    TQnEnt* ent = nullptr;
    QString mark, alias;
    while (db->ExtractModified(ent, mark, alias, false)) {
      if (!ent) continue;
      TMarkInfoRec* r = marks.Append(&ent->FData);
      PutText(r->Mark, mark);
      PutText(r->Alias, alias);
      ++count;
    }
    TListBuilder messages;
    for (const auto& [text, msgEnt] : db->MsgList()) {
      TMarkInfoRec* r = messages.Append(msgEnt ? &msgEnt->FData : nullptr);
      PutText(r->Text, text);
      r->Kind = 48;
    }
    if (Marks) *Marks = marks.HandOut();
    if (Messages) *Messages = messages.HandOut();
    if (Count) *Count = count;
    return 1;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t DbcGetFastMark(void* Dbc, const lb_char* Key, lb_char* Buffer, int32_t UsePlc) {
  TQnMarkDatabase* own = MarkDbOf(Dbc);
  if (!own || !Key) return 0;
  try {
    auto* dbc = static_cast<TLinkbase*>(Dbc);
    TQnEnt* ent = dbc->Find(OwnedText(Key), true);
    if (!ent) return 0;
    std::unique_ptr<TQnMarkDatabase> priv;
    if (UsePlc || FieldText(ent->FData.TIP_SIM).trimmed().toInt() == 3) {
      priv = std::make_unique<TQnMarkDatabase>(dbc, *own->Params());
      priv->Params()->SetMarkPLC(true);
      priv->Regen(false, true);
    }
    TQnMarkDatabase* db = priv ? priv.get() : own;
    QString mark;
    const bool ok = db->GetFastMark(ent, mark);
    if (!priv) own->ClearModified();
    if (!ok) return 0;
    if (Buffer) {
      const qsizetype n = std::min<qsizetype>(mark.size(), 255);
      std::memcpy(Buffer, mark.utf16(), size_t(n) * sizeof(lb_char));
      Buffer[n] = 0;
    }
    return 1;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t DbcParamsInitialized(void* Dbc, const lb_char* WorkingDwg) {
  TQnMarkDatabase* db = MarkDbOf(Dbc);
  try {
    return db && db->Params()->IsValidatedForNewJob(OwnedText(WorkingDwg)) ? 1 : 0;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t DbcMarkTest(void* Reserved, void* Dbc, TMarkTestCallback Callback) {
  TQnMarkDatabase* db = MarkDbOf(Dbc);
  if (!db) return 0;
  try {
    db->Regen(true, false);
    std::multimap<QString, TQnEnt*> found;  // position order, equal keys as added
    TQnMarkParams* params = db->Params();
    db->Entities()->ForEach([&](TQnMarkEntity* formation) {
      const TQnEntList<int>& mains = formation->MainEnts();
      bool first = true;
      for (int i = 0; i < mains.Count(); ++i) {
        TQnEnt* e = mains.Items(i);
        PQnEntMarkInfo info = params->Info(e);
        if (!info) continue;
        if (first) {
          first = false;
          if (info->Terminal || (!FieldText(e->FData.SIG_RIF).isEmpty() && mains.Count() < 2)) return;
        }
        found.emplace(info->SortKey, e);
      }
    });
    int32_t result = 0;
    for (const auto& [key, e] : found) {
      REntData& d = e->FData;
      const QString mark = FieldText(d.SIG_RIF);
      const bool repeated = !mark.isEmpty();
      const QString msg = repeated
                              ? QStringLiteral("Simbolo con sigla ripetura %1 in posizione %2.").arg(mark, FieldText(d.POS_RIF))
                              : QStringLiteral("Simbolo privo di sigla in posizione %1.").arg(FieldText(d.POS_RIF));
      lb_char buffer[256];
      PutText(buffer, msg);
      if (Callback) Callback(d.DWG_NOM, d.IDE_RIF, buffer, repeated ? 48 : 64);
      result = -1;
    }
    return result;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
