// Formations, numbering groups, taken marks and IEC aliases.
#include "connector/marks/mark_entities.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>

#include "common/text/text_routines.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_database.h"

namespace qn {

namespace {

const QString kDummy = QStringLiteral("~DUMMY~");

}  // namespace

quint64 NewSlotEpoch() {
  static std::atomic<quint64> epoch{0};
  return ++epoch;
}

void AppendUbiFunKey(TKeyText& key, const REntData& e) {
  // Each text cut or filled to its width.
  qsizetype from = key.size();
  key.Append(FieldView(e.FUN_RIF).left(23));
  key.Resize(from + 23);
  from = key.size();
  key.Append(FieldView(e.UBI_RIF).left(43));
  key.Resize(from + 43);
}

void AppendUbiFunKey(QString& key, const REntData& e) {
  TKeyText built;
  AppendUbiFunKey(built, e);
  key += built.View();
}

QString UbiFunKey(const REntData& e) {
  QString key;
  AppendUbiFunKey(key, e);
  return key;
}

void BuildCurMarkKey(TKeyText& key, TQnEnt* ent, bool useUbiFun, QStringView mark) {
  key.Clear();
  if (useUbiFun) AppendUbiFunKey(key, ent->FData);
  AppendNaturalSortKey(key, mark);
}

QString EntCurMarkKey(TQnEnt* ent, bool useUbiFun, const QString* mark) {
  if (!ent) return QString();
  TKeyText key;
  BuildCurMarkKey(key, ent, useUbiFun, mark ? QStringView(*mark) : FieldView(ent->FData.SIG_RIF));
  return key.View().toString();
}

// ---- formation ----

TQnMarkEntity::TQnMarkEntity(TQnMarkEntities* owner, const QString& mark)
    : FOwner(owner), FMark(mark), FParams(owner->Params()) {}

namespace {

// The place of the key in a formation's members (their keys in order, no two equal).
std::vector<std::pair<QString, TQnEnt*>>::iterator MemberPlace(std::vector<std::pair<QString, TQnEnt*>>& items,
                                                               QStringView key) {
  const TCaseInsensitiveLess less;
  if (items.empty() || less(items.back().first, key)) return items.end();
  return std::lower_bound(items.begin(), items.end(), key,
                          [&](const std::pair<QString, TQnEnt*>& item, QStringView k) { return less(item.first, k); });
}

}  // namespace

bool TQnMarkEntity::Add(TQnEnt* ent) {
  if (!ent) return false;
  const QString& key = FParams->CidKeyOf(ent);
  const auto at = MemberPlace(FItems, key);
  if (at != FItems.end() && !TCaseInsensitiveLess()(key, at->first)) return false;
  FItems.emplace(at, key, ent);
  FIecCycle = 0;
  if (const PQnEntMarkInfo info = FParams->Info(ent)) {
    if (info->Main) {
      FMainEnts.Add(ent, info->SortKeyIEC, 0);
    } else if (info->Contatto) {
      FContatti.Add(ent, info->SortKey, 0);
      FOwner->AddToPostEnts(ent);
    }
  }
  return true;
}

void TQnMarkEntity::Reset(QStringView mark) {
  CopyIfChanged(FMark, mark);
  FItems.clear();
  FMainEnts.Clear();
  FContatti.Clear();
  FIecLevelCount = 0;
  FIecCycle = 0;
  FDummy = false;
}

bool TQnMarkEntity::Remove(TQnEnt* ent) {
  if (!ent) return false;
  const QStringView key = FieldView(ent->FData.CID_RIF);
  const auto it = MemberPlace(FItems, key);
  if (it == FItems.end() || TCaseInsensitiveLess()(key, it->first) || it->second != ent) return false;
  FItems.erase(it);
  FIecCycle = 0;
  FMainEnts.Remove(ent);
  if (FContatti.Remove(ent)) FOwner->AddToPostEnts(ent);
  return true;
}

bool TQnMarkEntity::IsIECEntity(TQnEnt* ent, QChar& charIEC) const {
  const PQnEntMarkInfo info = FParams->Info(ent);
  if (!info || info->IEC_Char == u' ') return false;
  charIEC = info->IEC_Char;
  return true;
}

bool TQnMarkEntity::IsIECEntity(TQnEnt* ent) const {
  QChar c;
  return IsIECEntity(ent, c);
}

QString TQnMarkEntity::GetAlias(TQnEnt* ent, const QString& mainMark) {
  QChar letter;
  if (!IsIECEntity(ent, letter)) return QString();
  const QString own = IecLevelMark(letter, ent);
  QString middle;
  QChar previous = u' ';
  for (int i = 0; i < FMainEnts.Count(); ++i) {
    QChar b;
    if (!IsIECEntity(FMainEnts.Items(i), b)) continue;
    if (b != previous) {
      if (b.unicode() >= letter.unicode()) break;
      middle += IecLevelMark(b, nullptr);
    }
    previous = b;
  }
  return mainMark + middle + own;
}

namespace {

enum class TLoneMark { None, Made, Batch };

// The mark the emptied scratch database gives the only main entity of an IEC level: what its
// batch of that one entity comes to, without building its formation and group. Alone, the
// entity is the first of its formation and group (position 0), and as an IEC entity it
// takes the first candidate of that position. None when the batch gives it no mark (not
// markable, not a main symbol, locked, or without group key); Batch when it is no IEC entity
// there, and the batch itself must weigh the candidates against the marks taken.
TLoneMark LoneIecLevelMark(TQnMarkDatabase& scratch, TQnEnt* ent, QString& mark) {
  TQnMarkParams* p = scratch.Params();
  if (!p->CheckInfo(ent, false)) return TLoneMark::None;
  const PQnEntMarkInfo info = p->Info(ent);
  if (!info || !info->Main || p->IsLockedEntity(ent, false)) return TLoneMark::None;
  if (!p->IsIECEntity(ent)) return TLoneMark::Batch;
  TQnMarkGroups* groups = scratch.Groups();
  QString key;
  if (!groups->GetGroupKey(ent, key)) return TLoneMark::None;
  TQnMarkGroup alone(groups, key);
  return alone.GetExactEntityMark(ent, mark, 0) ? TLoneMark::Made : TLoneMark::None;
}

}  // namespace

QString TQnMarkEntity::IecLevelMark(QChar letter, TQnEnt* ent) {
  TQnMarkDatabase* owner = FOwner->Owner();
  if (!owner) return QString();
  if (FIecCycle != owner->Cycle()) {
    FIecLevelCount = 0;
    FIecCycle = owner->Cycle();
  }
  TIecLevel* level = nullptr;
  for (size_t i = 0; i < FIecLevelCount && !level; ++i)
    if (FIecLevels[i].Letter == letter.unicode()) level = &FIecLevels[i];
  if (!level) {
    if (FIecLevelCount == FIecLevels.size()) FIecLevels.emplace_back();
    level = &FIecLevels[FIecLevelCount++];
    level->Letter = letter.unicode();
    level->First = nullptr;
    level->Marks.clear();
    const auto keep = [&](TQnEnt* m, const QString& mark) {
      if (std::none_of(level->Marks.begin(), level->Marks.end(), [&](const auto& held) { return held.first == m; }))
        level->Marks.emplace_back(m, mark);
    };
    // A scratch database numbers the level's main entities on the stored settings, with
    // the marking of IEC levels.
    TQnMarkDatabase& scratch = owner->IecScratch();
    QVarLengthArray<TQnEnt*, 8> scheduled;
    for (int i = 0; i < FMainEnts.Count(); ++i)
      if (FMainEnts.Keys(i).startsWith(letter)) scheduled.push_back(FMainEnts.Items(i));
    // Where the scratch finds no family codes (symbols not set up, as without a symbol
    // library) it makes no group key, so no mark, for any of them: the level is left as its
    // batch would leave it, with its first entity and no marks.
    if (!scheduled.empty() && std::all_of(scheduled.begin(), scheduled.end(),
                                          [&](TQnEnt* m) { return scratch.Params()->FindsNoFamily(m->FData); })) {
      level->First = scheduled.front();
      scheduled.clear();
    }
    if (scheduled.size() == 1) {
      QString mark;
      const TLoneMark lone = LoneIecLevelMark(scratch, scheduled.front(), mark);
      if (lone != TLoneMark::Batch) {
        level->First = scheduled.front();
        if (lone == TLoneMark::Made) keep(scheduled.front(), mark);
        scheduled.clear();
      }
    }
    for (TQnEnt* m : scheduled) scratch.AddUpdate(m, true);
    if (!scheduled.empty()) {
      level->First = scheduled.front();
      scratch.Update(false, true, true);
      // Entities of a level count as IEC entities there: each takes the first candidate of
      // its position, whatever the others took, so one pass gives every entity's mark. Read
      // from its group without recording it as handed out: nobody asks the scratch which
      // marks are taken before it is emptied.
      for (TQnEnt* m : scheduled) {
        QString mark;
        TQnMarkGroup* g = scratch.Groups()->Find(m);
        if (g && g->GetExactEntityMark(m, mark, -1)) keep(m, mark);
      }
    }
  }
  if (!level->First) return QString();
  const TQnEnt* wanted = ent ? ent : level->First;
  for (const auto& [m, mark] : level->Marks)
    if (m == wanted) return mark;
  return QString();
}

// ---- formations ----

TQnMarkEntities::TQnMarkEntities(TQnMarkDatabase* owner)
    : FOwner(owner), FEntForms(owner->Params(), &TQnEntMarkInfo::Formation), FParams(owner->Params()) {}

TQnMarkEntities::~TQnMarkEntities() { Clear(); }

QString TQnMarkEntities::GetEntityMark(TQnEnt* ent, bool withDummyMark) {
  TKeyText key;
  BuildEntityMark(ent, withDummyMark, key);
  return key.View().toString();
}

void TQnMarkEntities::BuildEntityMark(TQnEnt* ent, bool withDummyMark, TKeyText& key) {
  key.Clear();
  const PQnEntMarkInfo info = FParams->Info(ent);
  if (!info) return;
  const REntData& d = ent->FData;
  const QStringView mark = FieldView(d.SIG_RIF);
  const bool dummy = withDummyMark && (info->Main || !mark.isEmpty());
  key.Append(QChar(info->Terminal ? u'1' : u'0'));
  if (FParams->UseUbiFun()) AppendUbiFunKey(key, d);
  // The mark cut or filled to 42 characters, then the PLC group to 11.
  qsizetype from = key.size();
  if (dummy) key.Append(kDummy);
  key.Append(mark);
  key.Resize(from + 42);
  if (FParams->MarkPLC()) {
    from = key.size();
    if (info->PLC) key.Append(FieldView(d.GRP_COM));
    key.Resize(from + 11);
  }
  if (info->Terminal || !dummy) return;
  TQnMarkEntity* f = FindMark(key.View());
  if (info->Main) {
    if (f && f->MainEnts().Count() > 0 && (FCheckIEC || info->IEC_Char == u' ')) key.Append(QString::number(FDummyIndex++));
    return;
  }
  if (!f || f->MainEnts().Count() == 0) BuildEntityMark(ent, false, key);
}

TQnMarkEntity* TQnMarkEntities::FindMark(QStringView mark) const { return FItems.Find(mark); }

TQnMarkEntity* TQnMarkEntities::FindMark(TQnEnt* ent) { return FindMark(GetEntityMark(ent, false)); }

TQnMarkEntity* TQnMarkEntities::Find(const QString& cid) const {
  TQnMarkEntity* const* f = FCids.Find(cid);
  return f ? *f : nullptr;
}

TQnMarkEntity* TQnMarkEntities::Find(TQnEnt* ent) const {
  if (!ent) return nullptr;
  if (TQnMarkEntity* const* f = FEntForms.Find(ent)) return *f;
  TQnMarkEntity* const* f = FCids.Find(FieldView(ent->FData.CID_RIF));
  return f ? *f : nullptr;
}

TQnMarkEntity* TQnMarkEntities::Add(TQnEnt* ent, bool forMarkReaction, bool withDummyMark, bool knownNew) {
  if (!ent) return nullptr;
  if (!knownNew)
    if (TQnMarkEntity* held = Find(ent)) return held;
  if (FParams->IsLockedEntity(ent, forMarkReaction)) return nullptr;
  BuildEntityMark(ent, withDummyMark, FKeyBuffer);
  const QStringView key = FKeyBuffer.View();
  if (key.isEmpty()) return nullptr;
  // The key is copied out of the buffer only for a new formation.
  size_t hash = 0;
  TQnMarkEntity* f = FItems.Find(key, hash);
  if (!f)
    f = FItems.Add(
        key, hash, [&](TQnMarkEntity* forgotten) { forgotten->Reset(key); },
        [&] { return FSpare.Take(this, QString(key.data(), key.size())); });
  if (f->Add(ent)) {
    FCids.Set(FParams->CidKeyOf(ent), f);
    FEntForms.Set(ent, f);
  }
  f->SetDummy(withDummyMark);
  return f;
}

void TQnMarkEntities::Remove(TQnEnt* ent) {
  if (!ent) return;
  TQnMarkEntity* const* listed = FCids.Find(FieldView(ent->FData.CID_RIF));
  if (!listed) return;
  TQnMarkEntity* f = *listed;
  f->Remove(ent);
  FCids.Erase(FieldView(ent->FData.CID_RIF));
  FEntForms.Erase(ent);
  if (f->Count() == 0) FItems.Remove(f);
}

void TQnMarkEntities::CheckRepeatedMarks(bool forMarkReaction) {
  std::vector<TQnEnt*> replaced;
  // Only formations of more than one main entity can repeat a mark.
  FItems.ForEachWhere([](const TQnMarkEntity* f) { return f->MainEnts().Count() > 1; }, [&](TQnMarkEntity* f) {
    const TQnEntList<int>& mains = f->MainEnts();
    for (int i = mains.Count() - 1; i >= 1; --i) {
      TQnEnt* e = mains.Items(i);
      const REntData& d = e->FData;
      const QString type = FieldText(d.TIP_BLO);
      const bool examined = type.isEmpty() || type == u"AP" || type.startsWith(u'#') || type == u"PN" ||
                            (!FParams->MarkRepeatedForPlantSymbols() && FieldText(d.TIP_SIM) == u"5");
      if (!examined) continue;
      const PQnEntMarkInfo info = FParams->Info(e);
      bool replace = false;
      if (FieldText(d.SIG_RIF).isEmpty()) {
        replace = true;
      } else if (info && info->IEC_Char != u' ') {
        replace = FCheckIEC;
      } else {
        replace = FForceReplaceRepeatedMark;
        if (!replace && OnRepeatedMark) OnRepeatedMark(this, e, replace);
        if (!replace)
          FParams->AddMsg(e, QStringLiteral("Simbolo %1 con sigla ripetuta in posizione %2.")
                                 .arg(FieldText(d.SIG_RIF), FieldText(d.POS_RIF)));
      }
      if (replace) replaced.push_back(e);
    }
  });
  for (TQnEnt* e : replaced) Remove(e);
  for (TQnEnt* e : replaced) Add(e, forMarkReaction, true);
}

void TQnMarkEntities::Clear() {
  FPostEnts.clear();
  FCids.Clear();
  FEntForms.Clear();
  FItems.Forget([&](std::unique_ptr<TQnMarkEntity> f) { FSpare.Give(std::move(f)); });
  FDummyIndex = 0;
}

void TQnMarkEntities::AddToPostEnts(TQnEnt* ent) {
  if (ent) FPostEnts.emplace(ent->CidKey(), ent);
}

std::vector<TQnEnt*> TQnMarkEntities::PostEnts() const {
  std::vector<TQnEnt*> out;
  out.reserve(FPostEnts.size());
  for (const auto& [key, ent] : FPostEnts) out.push_back(ent);
  return out;
}

// ---- group ----

TQnMarkGroup::TQnMarkGroup(TQnMarkGroups* owner, const QString& key)
    : FOwner(owner), FKey(key), FParams(owner->Params()) {}

int TQnMarkGroup::Add(TQnEnt* ent) {
  if (!ent) return -1;
  int index = -1;
  if (FItems.Find(ent, index)) return index;
  const PQnEntMarkInfo info = FParams->Info(FOwner->GetPositionEntity(ent));
  if (!info) return -1;
  index = FItems.Add(ent, info->SortKey, 0);
  SetModifiedFrom(index);
  return index;
}

bool TQnMarkGroup::Remove(TQnEnt* ent) {
  int index = -1;
  if (!FItems.Find(ent, index)) return false;
  FItems.Remove(ent);
  SetModifiedFrom(index);
  return true;
}

void TQnMarkGroup::Reset(QStringView key) {
  CopyIfChanged(FKey, key);
  FItems.Clear();
  FModifiedFrom = -1;
}

void TQnMarkGroup::SetModifiedFrom(int index) {
  if (!FOwner->EnableModified()) {
    FModifiedFrom = -1;
    return;
  }
  if (FModifiedFrom < 0 || FModifiedFrom > index) FModifiedFrom = index;
}

bool TQnMarkGroup::GetExactEntityMark(TQnEnt* ent, QString& mark, int fastIndex, QStringView* key) {
  if (key) *key = QStringView();
  if (!ent) return false;
  // The prefix is written into the mark once, each candidate after it; the suffix is built
  // in the owner's buffer, kept from call to call.
  QString& suffix = FOwner->FSuffixBuffer;
  EmptyKeepingRoom(mark);
  if (!FParams->AppendPrefix(ent, mark, true) || !FParams->GetSuffix(ent, suffix, true)) return false;
  const qsizetype prefixSize = mark.size();
  if (!FParams->Info(ent)) return false;
  int n = fastIndex;
  if (n < 0 && !FItems.Find(ent, n)) return false;
  if (FParams->Indexed()) n += FParams->StartIndex();
  const int pad = FParams->PadIndex();
  const bool iec = FParams->IsIECEntity(ent);
  const QStringView separator = FieldView(FParams->Record().MarkSeparator);
  for (;;) {
    // A candidate without number may have cut the separator off the prefix's end.
    if (mark.size() < prefixSize) mark += separator;
    else mark.truncate(prefixSize);
    if (n != 0 || (FParams->Indexed() && !FParams->ColumnRow())) {
      // The number as QString::number writes it, filled with zeros on the left to pad.
      char16_t digits[16];
      int count = 0;
      qint64 rest = n < 0 ? -qint64(n) : qint64(n);
      do {
        digits[count++] = char16_t(u'0' + rest % 10);
        rest /= 10;
      } while (rest != 0);
      if (n < 0) digits[count++] = u'-';
      std::reverse(digits, digits + count);
      if (pad > count) mark.resize(mark.size() + (pad - count), QLatin1Char('0'));
      mark += QStringView(digits, count);
      mark += suffix;
    } else {
      mark += suffix;
      if (suffix.isEmpty() && !separator.isEmpty() && separator.size() < mark.size() && mark.endsWith(separator))
        mark.chop(separator.size());
    }
    ++n;
    if (iec) return true;
    const QStringView candidateKey = FOwner->CandidateKey(ent, mark);
    if (!FOwner->Taken(ent, candidateKey)) {
      if (key) *key = candidateKey;
      return true;
    }
  }
}

bool TQnMarkGroup::ExtractMarkIndex(TQnEnt* ent, QString& index) {
  if (!ent || FItems.Count() == 0) return false;
  index = FieldText(ent->FData.SIG_RIF);
  if (index.isEmpty()) return false;
  QString prefix, suffix;
  TQnEnt* first = FItems.Items(0);
  if (!FParams->GetPrefix(first, prefix, true) || !FParams->GetSuffix(first, suffix, true)) return false;
  if (!prefix.isEmpty()) {
    if (!index.startsWith(prefix)) return false;
    index.remove(0, prefix.size());
  }
  if (suffix.isEmpty()) return true;
  const qsizetype at = index.indexOf(suffix);
  if (at < 0 || at + suffix.size() != index.size()) return false;
  index.truncate(at);
  return true;
}

// ---- modified list ----

bool TQnModifiedList::Add(TQnEnt* ent, const QString& key) {
  if (!ent) return false;
  bool& listed = FEnts[ent];
  if (listed) return false;
  listed = true;
  if (FSorted && !FItems.empty() && key < FItems.back().Key) FSorted = false;
  FItems.push_back({key, FSeq++, ent});
  return true;
}

bool TQnModifiedList::Remove(TQnEnt* ent) {
  if (!Contains(ent)) return false;
  FEnts[ent] = false;
  FItems.erase(std::find_if(FItems.begin(), FItems.end(), [&](const TItem& i) { return i.Ent == ent; }));
  return true;
}

void TQnModifiedList::Sort() const {
  if (FSorted) return;
  // Items of equal keys always stand in order of addition (they are appended, and sorting
  // keeps them so): a stable sort by key gives the order of (key, addition), with fewer
  // comparisons of the long keys than a sort on both. The keys of one list mostly begin
  // alike (a sort key starts with its padded sheet): the part they all share is passed
  // over, the four units after it packed in a number are compared first, and the rest of
  // the texts only where those agree.
  FSorted = true;
  if (FItems.empty()) return;
  const QStringView first = FItems.front().Key;
  qsizetype common = first.size();
  for (const TItem& item : FItems) {
    const QStringView key = item.Key;
    qsizetype i = 0;
    const qsizetype n = std::min(common, key.size());
    while (i < n && key[i] == first[i]) ++i;
    common = i;
  }
  StableSortByKeyHeads(
      FItems, [](const TItem& item) { return QStringView(item.Key); }, common, nullptr,
      [common](QStringView a, QStringView b) { return a.mid(common).compare(b.mid(common)) < 0; });
}

int TQnModifiedList::IndexOf(TQnEnt* ent) const {
  if (!Contains(ent)) return -1;
  Sort();
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Ent == ent) return int(i);
  return -1;
}

TQnEnt* TQnModifiedList::Items(int index) const {
  Sort();
  return FItems[size_t(index)].Ent;
}

void TQnModifiedList::Clear() {
  FItems.clear();
  FEnts.Clear();
  FSorted = true;
  FSeq = 0;
}

// ---- taken current marks ----

void TCurMarkTable::Insert(const QString& key, quint64 counter, TQnEnt* ent) {
  const size_t hash = HashOf(key);
  bool made = false;
  TSlot& slot = FTable.FindOrAdd(
      hash, [&](const TSlot& s) { return s.Hash == hash && s.First.Key == key; },
      [&](TSlot& s) {
        // Built straight into its slot.
        s = TSlot{TEntry{key, counter, ent}, quint32(hash), kNone};
        made = true;
      });
  ++FCount;
  if (made) return;
  quint32 at = FFreeMore;
  if (at != kNone) {
    FFreeMore = FMore[at].Next;
  } else {
    at = quint32(FMore.size());
    FMore.emplace_back();
  }
  FMore[at] = TMore{TEntry{slot.First.Key, counter, ent}, slot.More};
  slot.More = at;
}

bool TCurMarkTable::Erase(QStringView key, quint64 counter) {
  const size_t hash = HashOf(key);
  TSlot* slot = const_cast<TSlot*>(SlotOf(key, hash));
  if (!slot) return false;
  if (slot->First.Counter == counter) {
    const quint32 next = slot->More;
    if (next == kNone) {
      FTable.Erase(hash, [&](const TSlot& s) { return &s == slot; });
    } else {
      slot->First = std::move(FMore[next].Entry);
      slot->More = FMore[next].Next;
      FreeMore(next);
    }
  } else {
    quint32* link = &slot->More;
    while (*link != kNone && FMore[*link].Entry.Counter != counter) link = &FMore[*link].Next;
    if (*link == kNone) return false;
    const quint32 found = *link;
    *link = FMore[found].Next;
    FreeMore(found);
  }
  --FCount;
  return true;
}

// ---- groups ----

TQnMarkGroups::TQnMarkGroups(TQnMarkDatabase* owner)
    : FOwner(owner),
      FCurPlaces(owner->Params(), &TQnEntMarkInfo::CurPlace),
      FGroupEnts(owner->Params(), &TQnEntMarkInfo::Group),
      FParams(owner->Params()) {}

TQnMarkGroups::~TQnMarkGroups() { Clear(); }

bool TQnMarkGroups::GetGroupKey(TQnEnt* ent, TKeyText& key) {
  // Written straight into the key, without copies of the fixed texts.
  const bool sheet = FParams->MarkSheetIndex();
  key.Clear();
  if (FParams->UseUbiFun()) AppendUbiFunKey(key, ent->FData);
  if (!FParams->AppendPrefix(ent, key, sheet)) return false;
  if (FParams->Indexed()) key.Append(QChar(u'@'));
  return FParams->AppendSuffix(ent, key, sheet);
}

bool TQnMarkGroups::GetGroupKey(TQnEnt* ent, QString& key) {
  TKeyText built;
  const bool made = GetGroupKey(ent, built);
  CopyIfChanged(key, built.View());
  return made;
}

void TQnMarkGroups::SetCurMark(TQnEnt* ent) {
  RemoveCurMark(ent);
  const TCurPlace place{CurMarkKey(ent), ++FCurCounter};
  FCurMarks.Insert(place.first, place.second, ent);
  if (FGroupEnts.Contains(ent)) AddCurMember(place, ent);
  FCurPlaces.Set(ent, place);
}

QString TQnMarkGroups::CurMarkKey(TQnEnt* ent) {
  const PQnEntMarkInfo info = FParams->Info(ent);
  if (!info || info->Ent != ent) return EntCurMarkKey(ent, FParams->UseUbiFun());
  const bool useUbiFun = FParams->UseUbiFun();
  // Made for the record earlier in a span of frozen records: the record is as it was then
  // (a marking call regenerates twice on the same records).
  const quint64 span = FParams->FrozenRecords();
  if (span != 0 && info->CurKeySpan == span && info->CurKeyUbiFun == useUbiFun) return info->CurKey;
  const QStringView mark = FieldView(ent->FData.SIG_RIF);
  // Without location and function the key is the mark's alone: a regeneration mostly finds
  // the mark the key was made of.
  if (useUbiFun || !info->CurKeyOfMark || FieldView(info->CurKeyMark) != mark) {
    BuildCurMarkKey(FKeyBuffer, ent, useUbiFun, mark);
    CopyIfChanged(info->CurKey, FKeyBuffer.View());
    info->CurKeyOfMark = !useUbiFun;
    if (!useUbiFun) std::memcpy(info->CurKeyMark, ent->FData.SIG_RIF, sizeof info->CurKeyMark);
  }
  // Stamped once the key is right, so that a key left half made is never taken.
  if (span != 0) {
    info->CurKeySpan = span;
    info->CurKeyUbiFun = useUbiFun;
  }
  return info->CurKey;
}

void TQnMarkGroups::RemoveCurMark(TQnEnt* ent) {
  const TCurPlace* place = FCurPlaces.Find(ent);
  if (!place) return;
  // Only group members' places are listed there.
  if (FGroupEnts.Contains(ent)) EraseCurMember(*place);
  FCurMarks.Erase(place->first, place->second);
  FCurPlaces.Erase(ent);
}

void TQnMarkGroups::SetGroupOf(TQnEnt* ent, TQnMarkGroup* group, size_t cidHash) {
  FCids.Set(FParams->CidKeyOf(ent), cidHash, group);
  FGroupEnts.Set(ent, group);
  if (const TCurPlace* place = FCurPlaces.Find(ent)) AddCurMember(*place, ent);
}

bool TQnMarkGroups::CurMembersKept() {
  if (!FEnableModified) FCurMembersStale = true;
  return !FCurMembersStale;
}

void TQnMarkGroups::EraseCurMember(const TCurPlace& place) {
  if (CurMembersKept()) FCurMembers.erase(place);
}

void TQnMarkGroups::AddCurMember(const TCurPlace& place, TQnEnt* ent) {
  if (!CurMembersKept()) return;
  // Places mostly come in key order: one comparison with the last tells whether the place
  // goes at the end, before a walk down the tree.
  if (!FCurMembers.empty() && TCurPlaceLess()(std::prev(FCurMembers.end())->first, place))
    FCurMembers.emplace_hint(FCurMembers.end(), place, ent);
  else
    FCurMembers.emplace(place, ent);
}

void TQnMarkGroups::UnsetGroupOf(TQnEnt* ent) {
  FCids.Erase(FieldView(ent->FData.CID_RIF));
  FGroupEnts.Erase(ent);
  if (const TCurPlace* place = FCurPlaces.Find(ent)) EraseCurMember(*place);
}

void TQnMarkGroups::RebuildCurMembers() {
  // The members of the groups are the entities listed in FGroupEnts.
  std::vector<std::pair<TCurPlace, TQnEnt*>> members;
  FItems.ForEachUnordered([&](const TQnMarkGroup* g) {
    for (int i = 0; i < g->Count(); ++i)
      if (const TCurPlace* place = FCurPlaces.Find(g->Items(i))) members.emplace_back(*place, g->Items(i));
  });
  std::sort(members.begin(), members.end(),
            [](const auto& a, const auto& b) { return TCurPlaceLess()(a.first, b.first); });
  FCurMembers.clear();
  for (auto& [place, ent] : members) FCurMembers.emplace_hint(FCurMembers.end(), std::move(place), ent);
  FCurMembersStale = false;
}

TQnMarkGroup* TQnMarkGroups::Add(TQnEnt* ent, bool forMarkReaction) {
  if (!ent) return nullptr;
  TQnEnt* r = ent;
  bool found = false;
  const PQnEntMarkInfo info = FParams->Info(ent);
  TQnMarkEntities* entities = FOwner->Entities();
  if (info && info->Main) {
    if (TQnMarkEntity* f = entities->Find(ent); f && f->MainEnts().Count() > 0) {
      std::vector<TQnEnt*> others;
      for (int i = 1; i < f->MainEnts().Count(); ++i)
        if (FCids.Contains(FieldView(f->MainEnts().Items(i)->FData.CID_RIF))) others.push_back(f->MainEnts().Items(i));
      for (TQnEnt* m : others) Remove(m);
      r = f->MainEnts().Items(0);
      found = true;
    }
  }
  const bool locked = FParams->IsLockedEntity(r, forMarkReaction);
  if (found || locked) {
    SetCurMark(r);
    if (r != ent) RemoveCurMark(ent);
    if (locked) MarkNextGroupChanged(r);
  }
  UpdateDependentMarks(r, false);
  if (locked || !found) return nullptr;
  // The key's hash serves the listing of the entity below.
  size_t cidHash = 0;
  if (TQnMarkGroup* const* listed = FCids.Find(FieldView(r->FData.CID_RIF), cidHash)) return *listed;
  if (!GetGroupKey(r, FGroupKeyBuffer)) return nullptr;
  const QStringView key = FGroupKeyBuffer.View();
  // Neighbours in the batch often share a group (a sheet's symbols): the group of the one
  // before is asked first.
  if (FLastGroup && TCaseInsensitiveEqual()(FLastGroup->Key(), key)) {
    if (FLastGroup->Add(r) >= 0) SetGroupOf(r, FLastGroup, cidHash);
    return FLastGroup;
  }
  size_t hash = 0;
  TQnMarkGroup* g = FItems.Find(key, hash);
  const bool made = !g;
  if (made)
    g = FItems.Add(
        key, hash, [&](TQnMarkGroup* forgotten) { forgotten->Reset(key); },
        // Copied out of the buffer, which keeps its own room.
        [&] { return FSpare.Take(this, key.toString()); });
  if (g->Add(r) >= 0) {
    SetGroupOf(r, g, cidHash);
  } else if (made) {
    FItems.Remove(g);
    return nullptr;
  }
  FLastGroup = g;
  return g;
}

void TQnMarkGroups::Remove(TQnEnt* ent) {
  if (!ent) return;
  if (TQnMarkGroup* const* listed = FCids.Find(FieldView(ent->FData.CID_RIF))) {
    TQnMarkGroup* g = *listed;
    g->Remove(ent);
    UnsetGroupOf(ent);
    if (g->Count() == 0) {
      if (g == FLastGroup) FLastGroup = nullptr;
      FItems.Remove(g);
    }
  } else {
    MarkNextGroupChanged(ent);
  }
  UpdateDependentMarks(ent, true);
  RemoveCurMark(ent);
}

void TQnMarkGroups::UpdateDependentMarks(TQnEnt* ent, bool removing) {
  const PQnEntMarkInfo info = FParams->Info(ent);
  TQnMarkEntity* f = FOwner->Entities()->Find(ent);
  if (!info || !f) return;
  if (info->Main) {
    const bool reserve = removing && f->MainEnts().Count() < 2;
    for (int i = 0; i < f->Count(); ++i) {
      TQnEnt* m = f->Items(i);
      const PQnEntMarkInfo mi = FParams->Info(m);
      if (!mi || mi->Main || mi->Locked) continue;
      if (reserve) SetCurMark(m);
      else RemoveCurMark(m);
    }
  } else if (removing) {
    RemoveCurMark(ent);
  } else if (f->MainEnts().Count() == 0) {
    SetCurMark(ent);
  }
}

void TQnMarkGroups::MarkNextGroupChanged(TQnEnt* ent) {
  if (!FEnableModified) return;
  if (FCurMembersStale) RebuildCurMembers();
  const TCurPlace* place = FCurPlaces.Find(ent);
  // Mostly the place is past the last member's (places come in key order): no walk then.
  if (!place || FCurMembers.empty() || !TCurPlaceLess()(*place, std::prev(FCurMembers.end())->first)) return;
  const auto next = FCurMembers.upper_bound(*place);
  if (next == FCurMembers.end()) return;
  TQnMarkGroup* g = Find(next->second);
  QString markIndex;
  int position = -1;
  if (g && g->ExtractMarkIndex(ent, markIndex) && g->Find(next->second, position)) g->SetModifiedFrom(position);
}

TQnMarkGroup* TQnMarkGroups::Find(TQnEnt* ent) const {
  if (!ent) return nullptr;
  if (TQnMarkGroup* const* g = FGroupEnts.Find(ent)) return *g;
  TQnMarkGroup* const* listed = FCids.Find(FieldView(ent->FData.CID_RIF));
  return listed ? *listed : nullptr;
}

bool TQnMarkGroups::MarkExists(TQnEnt* ent, const QString& mark, QString* keyOut) const {
  const QString key = EntCurMarkKey(ent, FParams->UseUbiFun(), &mark);
  if (keyOut) *keyOut = key;
  return Taken(ent, key);
}

QStringView TQnMarkGroups::CandidateKey(TQnEnt* ent, QStringView mark) const {
  BuildCurMarkKey(FCandidateKeyBuffer, ent, FParams->UseUbiFun(), mark);
  return FCandidateKeyBuffer.View();
}

bool TQnMarkGroups::Taken(TQnEnt* ent, QStringView key) const {
  const quint32 hash = NewKeyHash(key);
  if (NewKeyHeld(key, hash)) return true;
  return FCurMarks.AnyOf(key, hash, [&](const TCurMarkTable::TEntry& e) {
    return e.Ent != ent && !FModified.Contains(e.Ent);
  });
}

bool TQnMarkGroups::GetExactEntityMark(TQnEnt* ent, QString& mark) {
  TQnMarkGroup* g = Find(ent);
  QStringView key;
  if (!g || !g->GetExactEntityMark(ent, mark, -1, &key)) return false;
  AddNewLockMark(ent, mark, key);
  return true;
}

TQnEnt* TQnMarkGroups::GetPositionEntity(TQnEnt* ent) const {
  TQnMarkEntity* f = FOwner->Entities()->Find(ent);
  return f && f->Contatti().Count() > 0 ? f->Contatti().Items(0) : ent;
}

const quint32* TQnMarkGroups::NewMarkPlace(const TQnEnt* ent) const {
  const auto names = [&](const quint32* at) { return *at < FNewMarkCount && FNewMarkList[*at].Ent == ent; };
  const TQnEntMarkInfo* info = FParams->Info(const_cast<TQnEnt*>(ent));
  if (info && info->Ent == ent && names(&info->NewMark)) return &info->NewMark;
  // Also for an entity whose information came after its mark was handed out.
  if (FNewMarkOthers.Count() == 0) return nullptr;
  const quint32* other = FNewMarkOthers.Find(ent);
  return other && names(other) ? other : nullptr;
}

quint32 TQnMarkGroups::KeepNewMarkText(QStringView text) {
  const quint32 at = quint32(FNewMarkText.size());
  FNewMarkText.insert(FNewMarkText.end(), text.utf16(), text.utf16() + text.size());
  return at;
}

bool TQnMarkGroups::NewKeyHeld(QStringView key, quint32 hash) const {
  if (FNewMarkKeys.Empty()) return false;
  return FNewMarkKeys.Find(hash, [&](const TNewKeySlot& s) { return s.Hash == hash && NewMarkKey(s.Place) == key; });
}

void TQnMarkGroups::AddNewLockMark(TQnEnt* ent, const QString& mark, QStringView givenKey) {
  if (!ent) return;
  // The latest mark handed to an entity is the one it holds.
  TKeyText built;
  if (givenKey.isEmpty()) BuildCurMarkKey(built, ent, FParams->UseUbiFun(), mark);
  const QStringView key = givenKey.isEmpty() ? built.View() : givenKey;
  const quint32* held = NewMarkPlace(ent);
  quint32 at = 0;
  if (held) {
    at = *held;
    const QStringView old = NewMarkKey(at);
    FNewMarkKeys.Erase(NewKeyHash(old), [&](const TNewKeySlot& s) { return s.Place == at; });
  } else {
    at = FNewMarkCount++;
    if (at == FNewMarkList.size()) FNewMarkList.emplace_back();
  }
  TNewMark& m = FNewMarkList[at];
  m.MarkAt = KeepNewMarkText(mark);
  m.MarkSize = quint32(mark.size());
  m.KeyAt = KeepNewMarkText(key);
  m.KeySize = quint32(key.size());
  const quint32 hash = NewKeyHash(key);
  FNewMarkKeys.Add(hash) = TNewKeySlot{hash, at};
  if (held) return;
  m.Ent = ent;
  TQnEntMarkInfo* info = FParams->Info(ent);
  if (info && info->Ent == ent) info->NewMark = at;
  else FNewMarkOthers[ent] = at;
}

bool TQnMarkGroups::NewMark(TQnEnt* ent, QString* mark) const {
  const quint32* held = NewMarkPlace(ent);
  if (!held) return false;
  if (mark) *mark = NewMarkText(FNewMarkList[*held].MarkAt, FNewMarkList[*held].MarkSize).toString();
  return true;
}

void TQnMarkGroups::ClearNewMarks() {
  FNewMarkCount = 0;
  FNewMarkOthers.Clear();
  FNewMarkKeys.Clear();
  FNewMarkText.clear();
}

void TQnMarkGroups::CheckRepeatedMarksForLockedSymbols(bool forMarkReaction) {
  // Its only outcome is messages: nothing to look for while none are recorded.
  if (!FOwner->RecMsgEnabled()) return;
  // The locked main symbols in order of place: key, then order of addition.
  std::vector<std::pair<const QString*, std::pair<quint64, TQnEnt*>>> locked;
  FCurMarks.ForEach([&](const TCurMarkTable::TEntry& held) {
    TQnEnt* e = held.Ent;
    const PQnEntMarkInfo info = FParams->Info(e);
    if (!info || !FParams->IsLockedEntity(e, forMarkReaction) || !info->Main || info->Terminal || info->PLC) return;
    locked.emplace_back(&held.Key, std::make_pair(held.Counter, e));
  });
  // By order of addition first, then stably by key: the keys of one set share a long
  // beginning, passed over, and the four units after it are compared packed in a number.
  std::sort(locked.begin(), locked.end(), [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
  qsizetype common = locked.empty() ? 0 : locked.front().first->size();
  for (const auto& item : locked) {
    const QStringView key = *item.first, first = *locked.front().first;
    const qsizetype n = std::min(common, key.size());
    qsizetype i = 0;
    while (i < n && key[i] == first[i]) ++i;
    common = i;
  }
  StableSortByKeyHeads(
      locked, [](const auto& item) { return QStringView(*item.first); }, common, nullptr,
      [common](QStringView a, QStringView b) { return a.mid(common).compare(b.mid(common)) < 0; });
  const QString* previous = nullptr;  // equal keys are next to each other
  for (const auto& [key, holder] : locked) {
    TQnEnt* e = holder.second;
    const bool repeated = previous && *previous == *key;
    previous = key;
    if (repeated)
      FParams->AddMsg(e, QStringLiteral("Simbolo %1 con sigla vincolata ripetuta in posizione %2.")
                             .arg(FieldText(e->FData.SIG_RIF), FieldText(e->FData.POS_RIF)));
  }
}

void TQnMarkGroups::TopModified() {
  FModified.Clear();
  size_t count = 0;
  FItems.ForEachUnordered([&](const TQnMarkGroup* g) {
    if (g->ModifiedFrom() >= 0) count += size_t(g->Count() - g->ModifiedFrom());
  });
  FModified.Reserve(count);
  // In group order: the list keeps equal keys in order of addition.
  FItems.ForEachWhere([](const TQnMarkGroup* g) { return g->ModifiedFrom() >= 0; }, [&](const TQnMarkGroup* g) {
    for (int i = g->ModifiedFrom(); i < g->Count(); ++i) FModified.Add(g->Items(i), g->SortKeys(i));
  });
  ClearNewMarks();
}

void TQnMarkGroups::Clear() {
  ClearNewMarks();
  FCurMarks.clear();
  FCurPlaces.Clear();
  FCurMembers.clear();
  FCurMembersStale = false;
  FGroupEnts.Clear();
  FModified.Clear();
  FCids.Clear();
  FItems.Forget([&](std::unique_ptr<TQnMarkGroup> g) { FSpare.Give(std::move(g)); });
  FLastGroup = nullptr;
}

void TQnMarkGroups::ClearModified() {
  FItems.ForEachUnordered([](TQnMarkGroup* g) { g->ResetModifiedFrom(); });
  ClearNewMarks();
  FModified.Clear();
}

}  // namespace qn
