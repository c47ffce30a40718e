// The wire manager: configuration, pins, the phased update and its worker thread.
#include "connector/wire/wire_manager.h"

#include <QStringBuilder>

#include <algorithm>
#include <stdexcept>

#include "common/debug/debug_log.h"
#include "common/settings/ini_routines.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_params.h"
#include "connector/sheets.h"
#include "connector/symbol_cache.h"
#include "connector/wire/wire_iterator.h"
#include "connector/wire/wire_sheet.h"

namespace qn {

namespace {

int IntOrZero(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

TWManager::TWManager(TLinkbase* owner) : FOwner(owner) {
  FDebugEnabled = DebugEnabled() == 2;
  FGlobalSignals.SetCommaSeparator(kKeySep);
  ReadSchemaSwitches();
}

TWManager::~TWManager() {
  {
    std::lock_guard guard(FWorkerLock);
    FStopping = true;
  }
  FWorkerWake.notify_all();
  if (FWorker.joinable()) FWorker.join();
  Clear();
  FreeSections();
  WireIteratorForget(this);
  TWGraphPool::Release(FPinPool);
}

void TWManager::ReadSchemaSwitches() {
  const QString sch = FOwner ? FOwner->FileSchemaSch() : QString();
  FUseUbiFun = !sch.isEmpty() && UsesLocationFunctions(sch);
  FUseSheetUbiFun = !sch.isEmpty() && UsesSheetLocationFunctions(sch);
  FOrderByDwg = !sch.isEmpty() && ProjectInfBool(sch, QStringLiteral("ORDERBYDWG"));
}

void TWManager::FreeSections() {
  FSections.clear();
  TextListFree(FOwnSezList);
  FParams.SezList = nullptr;
}

void TWManager::Clear() {
  ++FUpdateCount;
  FChangedEntities.clear();
  FBuildQueue.clear();
  FLockedWireMark.clear();
  FSheetInfo.clear();
  FPhasesWires.clear();
  FSymbolsPhasesGroup.clear();
  FWires.clear();
  FZones.clear();
  FNewZones.clear();
  FSheetList.clear();
  FEntities = {};
  FStateBlocks.clear();
  FStateCount = 0;
  FPinCount = 0;
  FPinToComponentList.Clear();
  FSheetToSubZone.Clear();
  FZoneToWireList.Clear();
  FZoneToSubZoneList.Clear();
  FBusZoneToWireZoneList.Clear();
  FPendingSubZones.clear();
}

// --- configuration -------------------------------------------------------------------------

void TWManager::Init(bool enabled, bool, double symbolScale, void* params, void* settings, TAttr* shList,
                     void* callback) {
  FNotify.SetCallback(reinterpret_cast<TInsertMsgCallBack>(callback));
  FSymbolScale = symbolScale > 0 ? symbolScale : 1.0;
  FEnabled = enabled;
  const TWireParams before = FParams;

  if (params) {
    FreeSections();
    std::memcpy(&FParams, params, sizeof FParams);
    FOwnSezList = FParams.SezList ? CopyAttrList(FParams.SezList) : nullptr;
    FParams.SezList = FOwnSezList;
    FAllSectionsEnabled = true;
    FJumperBySection = false;
    for (TAttr* node = FOwnSezList; node; node = node->Next) {
      bool ok = false;
      int key = FieldText(node->Tag).trimmed().toInt(&ok);
      if (!ok) key = -1;
      if (FSections.count(key)) continue;
      const bool jumper = AttrValue(*node) == u"JUMPER";
      if (jumper) {
        // Only a real colour index names the jumper section.
        FJumperBySection = key >= 0;
        if (!FJumperBySection) continue;
      }
      FSections.emplace(key, node);
      if (FAllSectionsEnabled && SectionNodeEnabled(node)) FAllSectionsEnabled = false;
    }
    FSortPointMode = FParams.OrdSxDxAltBas ? smLeftRightTopBottom : smTopBottomLeftRight;
    FNotify.Notifications().Load(FieldText(FParams.NotifyLevels));
    // Entries are separated by "¦" only: an entry may hold commas.
    FGlobalSignals.SetCommaText(FieldText(FParams.GlobalSignals));
  }
  if (settings) std::memcpy(&FSettings, settings, sizeof FSettings);

  FAnalysisSheetList.clear();
  // A list whose values are all empty leaves the mode as it was.
  if (!shList) FUpdateMode = true;
  for (TAttr* node = shList; node; node = node->Next) {
    const QString sheet = AttrValue(*node);
    if (sheet.isEmpty()) continue;
    FAnalysisSheetList.insert(JoinKey(sheet, FieldText(node->Prompt)));
    FUpdateMode = false;
  }

  ReadSchemaSwitches();
  const QString paramText = WireMarkParamText(FParams);
  if (paramText != FParamText || WireMarkParamsChanged(before, FParams)) {
    FParser.Clear();
    FParamText = paramText;
  }
  const TWParseItem* item = FParser.GetParseItem(FParamText, false);
  FSimpleIncremental = item && item->IsSimpleIncremental();
}

std::vector<TWPin*> TWManager::AllPins() const {
  std::vector<std::pair<QStringView, const TEntityState*>> entities;
  for (size_t i = 0; i < FStateCount; ++i) {
    const TEntityState& state = FStateBlocks[i / kStateBlock][i % kStateBlock];
    if (!state.Pins.empty()) entities.emplace_back(FieldView(state.Ent->FData.CID_RIF), &state);
  }
  std::sort(entities.begin(), entities.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TWPin*> list;
  list.reserve(size_t(FPinCount));
  for (const auto& [id, state] : entities)
    for (const auto& pin : state->Pins) list.push_back(pin.get());
  return list;
}

int TWManager::ChangedCount() const {
  std::set<const TQnEnt*> changed(FChangedEntities.begin(), FChangedEntities.end());
  for (const TQueuedEntity& q : FBuildQueue)
    if (q.Registered > 0 || (q.Registered < 0 && Registrable(q.Ent->FData))) changed.insert(q.Ent);
  return int(changed.size());
}

bool TWManager::TakeQueued(TQueuedEntity& q) {
  if (q.Registered < 0) {
    q.Registered = Registrable(q.Ent->FData) ? 1 : 0;
    if (q.Registered) NoteDataChange(q.Ent->FData);
  }
  return q.Registered > 0;
}

bool TWManager::SheetAnalyzed(const QString& shKey) const {
  return IsGlobalsAnalysis() || FAnalysisSheetList.count(shKey) != 0;
}

QString TWManager::GetSection(int colorIndex) const {
  const auto at = FSections.find(colorIndex);
  return at == FSections.end() ? QString() : AttrValue(*at->second);
}

bool TWManager::SectionEnabled(int colorIndex) const {
  if (FAllSectionsEnabled) return true;
  const auto at = FSections.find(colorIndex);
  return at == FSections.end() || SectionNodeEnabled(at->second);
}

bool TWManager::SectionIsBusBar(int colorIndex) const {
  const auto at = FSections.find(colorIndex);
  return at != FSections.end() && SectionNodeIsBusBar(at->second);
}

bool TWManager::KeepLongestLine(const TWLine* current, const TWLine* line) const {
  if (!line || !line->Entity) return false;
  if (!current || !current->Entity) return true;
  if (line->IsBusLine() != current->IsBusLine()) return line->IsBusLine();
  if (line->HasMarkDistance != current->HasMarkDistance) return line->HasMarkDistance;
  const int byLength = CompareValue(line->LineLength, current->LineLength, FNearDistance);
  if (byLength) return byLength > 0;
  return ComparePoints(line->FirstPoint(), current->FirstPoint(), FSortPointMode, 0) < 0;
}

// --- registration and update ---------------------------------------------------------------

bool TWManager::Registrable(const REntData& d) {
  return EntIsSymbol(d) || EntIsKindW(d) || EntIsAreaUF(d) || EntIsLinkNode(d);
}

void TWManager::NoteDataChange(const REntData& d) {
  if (FDataChanged) return;
  if (EntIsKindW(d)) FDataChanged = true;
  else if (EntIsSymbol(d)) FDataChanged = d.TIP_BLO[0] != 0 || d.HasSigla != 0;
}

void TWManager::RegisterChanged(TQnEnt* ent) {
  if (!FEnabled || !ent || !Registrable(ent->FData)) return;
  if (FChangedEntities.empty() || FChangedEntities.back() != ent) FChangedEntities.push_back(ent);
  // Entities sent again and again between updates do not grow the queue without end.
  if (FChangedEntities.size() > 2 * size_t(FOwner->Count()) + 64) FChangedEntities = TakeChangedEntities();
  NoteDataChange(ent->FData);
}

std::vector<TQnEnt*> TWManager::TakeChangedEntities() {
  std::vector<std::pair<QStringView, TQnEnt*>> keyed;
  keyed.reserve(FChangedEntities.size());
  for (TQnEnt* ent : FChangedEntities) keyed.emplace_back(FieldView(ent->FData.CID_RIF), ent);
  FChangedEntities.clear();
  // Hosts mostly send their records in key order already.
  const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(keyed.begin(), keyed.end(), byKey)) std::stable_sort(keyed.begin(), keyed.end(), byKey);
  std::vector<TQnEnt*> list;
  list.reserve(keyed.size());
  // One entity per key: repeats lie side by side.
  for (const auto& [key, ent] : keyed)
    if (list.empty() || list.back() != ent) list.push_back(ent);
  return list;
}

bool TWManager::Update(bool doResolveZones) {
  if (!FEnabled) return false;
  const bool queued = !FChangedEntities.empty() || !FBuildQueue.empty();
  if (FUpdateMode && !doResolveZones && !queued) return false;
  ++FUpdateCount;
  LogStart(QStringLiteral("Update analysis start"));
  if (queued) {
    AnalyzeChangedSheets();
    LogStep(QStringLiteral("0: AnalyzeChangedSheets"), false);
    if (FTestHooks.Phase0Only) {
      FChangedEntities.clear();
      FBuildQueue.clear();
      return true;
    }
    AnalyzePendingSubZones();
    LogStep(QStringLiteral("1: AnalyzePendingSubZones"), false);
    AggregateNewZones();
    LogStep(QStringLiteral("2: AggregateNewZones"), false);
  }
  bool resolved = false;
  if (doResolveZones) {
    resolved = ResolveZones();
    LogStep(QStringLiteral("3: ResolveZones"), false);
  }
  if (!FUpdateMode || queued || resolved) {
    AssignMarkWires();
    LogStep(QStringLiteral("4: AssignMarkWires"), false);
  }
  FChangedEntities.clear();
  FBuildQueue.clear();
  LogStep(QStringLiteral("Update analysis end"), true);
  return true;
}

void TWManager::BuildAll() {
  // Every entity is registered again, in key order: the connector's order, listed as it is
  // walked. What was queued already is among them.
  Clear();
  if (!FEnabled) return;
  if (FDebugEnabled) {
    DebugMsg(QStringLiteral("---"));
    DebugMsg(QStringLiteral("update all!"));
  }
  // Listed without reading the records: phase 0 reads each one once, and tells then which
  // the model takes. The others stay listed: they tell which sheets the queue covers whole.
  FBuildQueue.reserve(size_t(FOwner->Count()));
  for (int i = 0; i < FOwner->Count(); ++i) FBuildQueue.push_back({FOwner->Items(i), -1});
  Update(true);
}

// --- phase 0 -------------------------------------------------------------------------------

void TWManager::AnalyzeChangedSheets() {
  FPendingSubZones.clear();
  TSheetsToAnalyze work;
  // Sized once: a whole build would otherwise grow the table step by step.
  FEntities.Reserve(FEntities.Count() + FChangedEntities.size() + FBuildQueue.size());
  // Neighbours in key order often share a sheet. Otherwise the sheet key is written into a
  // scratch text and the step keeps one copy per sheet, which every entity of it shares.
  QStringView lastFog, lastDwg;
  QString key, scratch;
  const TQnSheet* keySheet = nullptr;  // the connector sheet of the entity `key` was made for
  // The queue is listed first, so that the records can be asked for well ahead; BuildAll has
  // listed it already. Changes registered beside a build's queue (one whose update failed)
  // join it in key order. The list stays until the update ends, for the next one should this
  // one fail.
  if (!FBuildQueue.empty() && !FChangedEntities.empty()) {
    for (TQueuedEntity& q : FBuildQueue)
      if (TakeQueued(q)) FChangedEntities.push_back(q.Ent);
    FBuildQueue.clear();
  }
  if (!FChangedEntities.empty())
    for (TQnEnt* ent : TakeChangedEntities()) FBuildQueue.push_back({ent, 1});
  std::vector<TQueuedEntity>& queue = FBuildQueue;
  // The queued entities of each sheet of the connector, in key order with their pins: a sheet
  // whose entities are all here is built from this list, without looking each one up again.
  std::unordered_map<const TQnSheet*, std::vector<TWSheetMember>> members;
  const TQnSheet* lastMemberSheet = nullptr;
  std::vector<TWSheetMember>* lastMembers = nullptr;
  constexpr size_t kAhead = 8;
  size_t returns = 0;  // of the listed members, for the table of their nodes
  for (size_t i = 0; i < queue.size(); ++i) {
    if (i + 2 * kAhead < queue.size()) PrefetchEntityHead(queue[i + 2 * kAhead].Ent);
    if (i + kAhead < queue.size()) {
      PrefetchEntityOfKind(queue[i + kAhead].Ent, queue[i + kAhead - 1].Ent->Sheet);
      FEntities.Prefetch(queue[i + kAhead].Ent);
    }
    // Halfway, the record's lines are in: the texts and values they point at are asked for.
    if (i + kAhead / 2 < queue.size()) PrefetchEntityLists(queue[i + kAhead / 2].Ent);
    TQnEnt* ent = queue[i].Ent;
    TWSheetMember* member = nullptr;
    if (ent->Sheet) {
      if (ent->Sheet != lastMemberSheet) {
        lastMemberSheet = ent->Sheet;
        lastMembers = &members[lastMemberSheet];
        // Sized for the whole sheet: it mostly comes whole.
        if (lastMembers->empty()) lastMembers->reserve(size_t(std::max(ent->Sheet->EntCount(), 0)));
      }
      member = &lastMembers->emplace_back(TWSheetMember{ent, nullptr, ReadEntityFacts(ent->FData)});
      returns += member->Facts.Kind == TWEntityFacts::ekReturn;
    }
    if (!TakeQueued(queue[i])) continue;
    const QStringView id = FieldView(ent->FData.CID_RIF);
    TEntityState& state = EntityState(ent);
    if (ent->Sheet && ent->Sheet == keySheet) {
      // The connector puts an entity in the sheet of its FOG_RIF¦DWG_NOM whenever its record
      // changes: an entity of the sheet `key` was made for has that key, and its two fields,
      // a wait on memory for each record of a large project, need not be read.
      EntityStep(ent, id, key, state, work);
    } else {
      const QStringView fog = FieldView(ent->FData.FOG_RIF), dwg = FieldView(ent->FData.DWG_NOM);
      if (key.isNull() || fog != lastFog || dwg != lastDwg) {
        scratch.resize(0);
        scratch.append(fog).append(kKeySep).append(dwg);
        EntityStep(ent, id, scratch, state, work);
        key = work.LastKey;
        lastFog = fog;
        lastDwg = dwg;
      } else {
        EntityStep(ent, id, key, state, work);
      }
      keySheet = ent->Sheet;
    }
    if (!state.Sheet.isEmpty() && state.Sheet != key) EntityStep(ent, id, state.Sheet, state, work);
    state.Sheet = key;
    // An entity without pins gives the sheet build nothing to read.
    if (member && !state.Pins.empty()) member->Pins = &state.Pins;
  }
  // Sorted first: the pending set then takes each ID at its end.
  // The sheets note each return's node: the table is sized once rather than grown through
  // every size on the way, each growth a copy of it.
  FReturnNodes.Reserve(FReturnNodes.Count() + returns);
  std::vector<std::pair<QString, TWSubZoneGraph*>>& pending = FFreshSubZones;
  pending.clear();
  for (const auto& [key, qnSheet] : work.ToAnalyze) {
    auto sheet = std::make_unique<TWSheet>(this);
    const auto listed = members.find(qnSheet);
    const bool whole = listed != members.end() && listed->second.size() == size_t(qnSheet->EntCount());
    sheet->Analyze(qnSheet, whole ? &listed->second : nullptr);
    if (sheet->Count() == 0) continue;
    TWSheet* kept = sheet.get();
    kept->SetKey(key);
    FSheetList[key] = std::move(sheet);
    for (const auto& [id, z] : kept->SubZones()) {
      FSheetToSubZone.AddKeys(key, id, kept, z.get());
      pending.emplace_back(id, z.get());
    }
  }
  // Fresh IDs mostly differ in their first units: those are compared before the texts.
  StableSortByKeyHeads(pending, [](const auto& made) { return QStringView(made.first); }, 0, nullptr, std::less<>());
  // Each ID is compared with the last one taken: the texts, apart in memory, are asked for a
  // few ahead.
  constexpr size_t kIdsAhead = 8;
  for (size_t i = 0; i < pending.size(); ++i) {
    if (i + kIdsAhead < pending.size()) __builtin_prefetch(pending[i + kIdsAhead].first.constData());
    FPendingSubZones.insert(FPendingSubZones.end(), pending[i].first);
  }
}

void TWManager::EntityStep(TQnEnt* ent, QStringView id, const QString& shKey, TEntityState& state,
                           TSheetsToAnalyze& work) {
  // A sheet's analysis is dropped, and the sheet looked up, the first time its key comes in
  // an update; dropping it again would change nothing.
  const bool sameAsLast = work.LastKey.isSharedWith(shKey) || (!work.LastKey.isNull() && work.LastKey == shKey);
  if (!sameAsLast) {
    auto known = work.Sheets.constFind(shKey);
    if (known == work.Sheets.cend()) {
      DropSheetAnalysis(shKey);
      TQnSheet* found = FOwner->SheetsList()->Find(shKey);
      known = work.Sheets.insert(shKey, found);
      if (found && found->PageData.Layer[0] != 0) work.ToAnalyze.emplace(shKey, found);
    }
    work.LastKey = known.key();
    work.LastSheet = known.value();
  }
  RemoveEntityPins(state);
  TQnSheet* sheet = work.LastSheet;
  if (!sheet || sheet->PageData.Layer[0] == 0) return;
  const REntData& d = ent->FData;
  if (d.Erased != 0) return;
  const bool pinsOfOwn = EntIsMarkable(d, false) || EntIsAreaUF(d) || EntIsLinkNode(d);
  if (pinsOfOwn && !FieldView(d.VIN_RIF).contains(u"NO_ANALISI")) {
    LoadEntityPins(ent, id, state.Pins);
  } else if (EntIsSymbol(d) && FieldView(d.TIP_BLO) == u"VB") {
    AddPin(ent, id, state.Pins, QString(), QString(), ptWireBusEndPoint, d.x, d.y);
  } else if (EntIsXW(d)) {
    LoadEntityPins(ent, id, state.Pins);
    AddPin(ent, id, state.Pins, QString(), QString(), ptCableConnector, d.x, d.y);
  }
}

void TWManager::DropSheetAnalysis(const QString& shKey) {
  FSheetToSubZone.RemoveKeyA(shKey);
  const auto at = FSheetList.find(shKey);
  if (at == FSheetList.end()) return;
  TWSheet* sheet = at->second.get();
  std::set<QString> zones;
  for (const auto& [id, sub] : sheet->SubZones()) {
    const QString subZone = sub->ID();
    QStringList related;
    FZoneToSubZoneList.FindB(subZone, &related, false);
    zones.insert(related.begin(), related.end());
    FZoneToSubZoneList.RemoveKeyB(subZone);
    FPendingSubZones.erase(subZone);
  }
  std::set<QString> wires;
  for (const QString& zone : zones) {
    QStringList related;
    FZoneToWireList.FindA(zone, &related, false);
    wires.insert(related.begin(), related.end());
    QStringList busZones;
    if (FBusZoneToWireZoneList.FindA(zone, &busZones, false)) {
      for (const QString& connected : busZones) {
        FZoneToWireList.FindA(connected, &related, false);
        wires.insert(related.begin(), related.end());
      }
      FBusZoneToWireZoneList.RemoveKeyA(zone);
    }
  }
  for (const QString& wire : wires) FZoneToWireList.RemoveKeyB(wire);
  for (const QString& zone : zones) {
    // The zone's parts on other sheets are joined again.
    QStringList parts;
    FZoneToSubZoneList.FindA(zone, &parts, false);
    FPendingSubZones.insert(parts.begin(), parts.end());
    FZoneToWireList.RemoveKeyA(zone);
    FZoneToSubZoneList.RemoveKeyA(zone);
  }
  FSheetList.erase(at);
}

void TWManager::RemoveEntityPins(TEntityState& state) {
  for (auto pin = state.Pins.rbegin(); pin != state.Pins.rend(); ++pin) FPinToComponentList.RemoveKeyA((*pin)->Key);
  FPinCount -= int(state.Pins.size());
  state.Pins.clear();
}

// --- pins ----------------------------------------------------------------------------------

void TWManager::PrefetchEntity(const TQnEnt* ent) {
  if (!ent) return;
  const REntData& d = ent->FData;
  for (const void* field : {static_cast<const void*>(&ent->Sheet), static_cast<const void*>(d.CID_RIF),
                            static_cast<const void*>(d.NOM_BLK), static_cast<const void*>(d.SIG_RIF),
                            static_cast<const void*>(d.DWG_NOM), static_cast<const void*>(d.FOG_RIF),
                            static_cast<const void*>(d.VIN_RIF), static_cast<const void*>(d.ARE_SIM),
                            static_cast<const void*>(d.TIP_BLO), static_cast<const void*>(&d.IND_RIF),
                            static_cast<const void*>(d.POS_RIF), static_cast<const void*>(d._NOT_RIF),
                            static_cast<const void*>(&d.Pins),
                            static_cast<const void*>(&d.ValueCount), static_cast<const void*>(&d.LNK_UTE)})
    __builtin_prefetch(field);
}

void TWManager::PrefetchEntityHead(const TQnEnt* ent) {
  if (!ent) return;
  const REntData& d = ent->FData;
  // From the pointed-to texts to the segment values, no two of these lie a line apart: every
  // line between them comes too (the flags, the position).
  for (const void* field : {static_cast<const void*>(&ent->Sheet), static_cast<const void*>(d.CID_RIF),
                            static_cast<const void*>(d.ARE_SIM), static_cast<const void*>(d.TIP_BLO),
                            static_cast<const void*>(&d.IND_RIF), static_cast<const void*>(&d.Pins),
                            static_cast<const void*>(&d.ValueCount)})
    __builtin_prefetch(field);
}

void TWManager::PrefetchEntityOfKind(const TQnEnt* ent, const TQnSheet* lastSheet) {
  if (!ent) return;
  const REntData& d = ent->FData;
  if (ent->Sheet != lastSheet) {
    __builtin_prefetch(d.FOG_RIF);
    __builtin_prefetch(d.DWG_NOM);
  }
  if (d.Erased != 0) return;
  if (EntIsKindW(d)) {
    // The mark and the note, of which the sheet build notes whether there are any.
    __builtin_prefetch(d.POS_RIF);
    __builtin_prefetch(d._NOT_RIF);
    return;
  }
  // A symbol is a link node by this field.
  __builtin_prefetch(&d.LNK_UTE);
  // What a return needs is in; components, constraints and other entities read their pins'
  // and their own texts.
  if (EntIsSymbol(d) && FieldIs(d.TIP_BLO, u"R")) return;
  for (const void* field : {static_cast<const void*>(d.NOM_BLK), static_cast<const void*>(d.SIG_RIF),
                            static_cast<const void*>(d.VIN_RIF), static_cast<const void*>(d.POS_RIF),
                            static_cast<const void*>(d._NOT_RIF)})
    __builtin_prefetch(field);
}

void TWManager::PrefetchEntityLists(const TQnEnt* ent) {
  if (!ent) return;
  const REntData& d = ent->FData;
  for (const void* list : {static_cast<const void*>(EntValues(d)), static_cast<const void*>(d.TAG_RIF)})
    if (list) __builtin_prefetch(list);
}

QString TWManager::ComponentKey(const REntData& e) const {
  const QString tag = FieldText(e.SIG_RIF);
  if (!FUseUbiFun) return tag;
  return tag + kKeySep + FieldText(e.UBI_RIF) + kKeySep + FieldText(e.FUN_RIF);
}

TWPin* TWManager::AddPin(TQnEnt* ent, QStringView id, TPinList& pins, const QString& tag, const QString& text,
                         TWPinType type, double x, double y) {
  const REntData& d = ent->FData;
  std::unique_ptr<TWPin> pin(new (FPinPool) TWPin);
  pin->Entity = ent;
  pin->Tag = tag;
  pin->Text = text;
  pin->PinType = type;
  pin->PtPos = {x, y};
  pin->Key = id % kKeySep % tag;  // sized once, written once
  pin->TerminalWithFConstraint = IsTerminalWithFConstraint(d);
  // Without location and function the component key is the tag field itself, copied only
  // for the first pin of its component.
  if (FUseUbiFun) FPinToComponentList.AddKeysIfNewA(pin->Key, ComponentKey(d));
  else FPinToComponentList.AddKeysIfNewA(pin->Key, FieldView(d.SIG_RIF));
  if (type == ptWireBusEndPoint) {
    const QStringView block = FieldView(d.NOM_BLK);
    const QChar sixth = block.size() > 5 ? block[5] : QChar();
    pin->Direction = sixth == u'1' ? pdInput : (sixth == u'2' ? pdOutput : pdNone);
    const QChar fifth = block.size() > 4 ? block[4] : QChar();
    if (pin->Direction != pdNone && (fifth == u'L' || fifth == u'R'))
      pin->Direction = pin->Direction == pdInput ? pdOutput : pdInput;
  }
  TWPin* made = pin.get();
  pins.push_back(std::move(pin));
  ++FPinCount;
  return made;
}

TWPin* TWManager::AddTagPin(TQnEnt* ent, QStringView id, TPinList& pins, const QString& tag, const QString& text,
                            double x, double y, bool terminal, std::map<int, TWPinPair>* pairs) {
  const REntData& d = ent->FData;
  TWPinType type = ptNone;
  const QChar first = tag.isEmpty() ? QChar() : tag[0];
  if (first == u'C') type = EntIsXW(d) ? ptCableConductor : ptPin;
  else if (first == u'J') type = ptConnector;
  else if (first == u'D') type = ptAddress;
  if (type == ptNone) return nullptr;
  if (terminal && d.ValueCount / 2 == 1) {
    x = d.x;
    y = d.y;
  }
  TWPin* pin = AddPin(ent, id, pins, tag, text, type, x, y);
  int pairIndex = 0;
  bool second = false;
  if (pairs && type == ptPin && SplitPairedPinNumber(tag, pairIndex, second)) {
    TWPinPair& pair = (*pairs)[pairIndex];
    (second ? pair.Pin2 : pair.Pin1) = pin;
  }
  return pin;
}

void TWManager::LoadEntityPins(TQnEnt* ent, QStringView id, TPinList& pins) {
  const REntData& d = ent->FData;
  const bool terminal = EntIsTerminal(d);
  std::unique_ptr<std::map<int, TWPinPair>> pairs;
  const TQnSymbol* symbol = FOwner->LocalCache() ? FOwner->LocalCache()->Find(FieldView(d.NOM_BLK)) : nullptr;
  if (symbol && symbol->FData.NUM_FAS != 0) pairs = std::make_unique<std::map<int, TWPinPair>>();

  // An entity has a handful of pins: its link groups and the tags made from its pin records
  // are flat tables, put in order once.
  std::vector<std::pair<int, TWPin*>> linked;
  std::vector<QStringView> made;  // views of the tags of pins made here
  int madeCount = 0;
  for (TQnPin* record = d.Pins; record; record = record->Next) {
    double x = record->X, y = record->Y;
    double dx = 0, dy = 0;
    const bool correct = PinCorrectXY(*record, dx, dy);
    if (correct) {
      x = d.x + dx * FSymbolScale;
      y = d.y + dy * FSymbolScale;
    }
    const QString tag = FieldText(record->Tag);
    TWPin* pin = AddTagPin(ent, id, pins, tag, FieldText(record->Value), x, y, terminal, pairs.get());
    if (!pin) continue;
    ++madeCount;
    TAttr* attrs = PinData(*record);
    pin->ExtraData = record;
    pin->CorrectPos = correct;
    pin->LinkIndex = IntOrZero(TextListValue(attrs, QStringLiteral("LINK")));
    pin->WireLocked = IntOrZero(TextListValue(attrs, QStringLiteral("VIN"))) != 0;
    pin->Phase = TextListValue(attrs, QStringLiteral("PHASE"));
    pin->Connector = TextListValue(attrs, QStringLiteral("CONNECTOR"));
    if (pin->Connector.isEmpty()) pin->Connector = FieldText(d.RIF_OPE);
    if (pin->LinkIndex != 0) linked.emplace_back(pin->LinkIndex, pin);
    made.push_back(pin->Tag);
  }
  // By link index, each group in the order its pins were made.
  std::stable_sort(linked.begin(), linked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto from = linked.begin(); from != linked.end();) {
    const auto to = std::find_if(from, linked.end(), [&](const auto& item) { return item.first != from->first; });
    for (auto pin = from; pin != to; ++pin)
      for (auto other = from; other != to; ++other)
        if (other->second != pin->second) pin->second->LinkToTags.Add(other->second->Tag);
    from = to;
  }

  std::sort(made.begin(), made.end());
  for (const REntPinBaseInfo& info : PinInfosInOrder(d, QChar()))
    if (!std::binary_search(made.begin(), made.end(), QStringView(info.Tag)) &&
        AddTagPin(ent, id, pins, info.Tag, info.Val, info.PX, info.PY, terminal, pairs.get()))
      ++madeCount;

  if (madeCount == 0 && EntIsLinkNode(d)) AddPin(ent, id, pins, QString(), QString(), ptPin, d.x, d.y);

  if (!pairs) return;
  for (auto& [index, pair] : *pairs) {
    if (!pair.Pin1 || !pair.Pin2 || pair.Pin2->WireLocked || pair.Pin2->LinkToTags.Count() > 0) continue;
    pair.Pin1->IOLinkWith = pair.Pin2;
    pair.Pin1->Direction = pdInput;
    pair.Pin2->IOLinkWith = pair.Pin1;
    pair.Pin2->Direction = pdOutput;
  }
}


void TWManager::NoteReturnNode(const TQnEnt* ret, TWSubZoneNode* node) {
  FReturnNodes[ret] = {node, node ? node->SubZone() : nullptr};
}

TWManager::TEntityState& TWManager::EntityState(const TQnEnt* ent) {
  TEntityState*& state = FEntities[ent];
  if (state) return *state;
  if (FStateCount % kStateBlock == 0) FStateBlocks.push_back(std::make_unique<TEntityState[]>(kStateBlock));
  state = &FStateBlocks.back()[FStateCount++ % kStateBlock];
  state->Ent = ent;
  return *state;
}

const TWManager::TEntityState* TWManager::FindEntityState(const TQnEnt* ent) const {
  TEntityState* const* state = FEntities.Find(ent);
  return state ? *state : nullptr;
}

const std::vector<std::unique_ptr<TWPin>>* TWManager::EntityPins(const TQnEnt* ent) const {
  const TEntityState* state = FindEntityState(ent);
  return state ? &state->Pins : nullptr;
}

void TWManager::GetEntityPinList(QStringView cidRif, std::vector<TWPin*>& list) const {
  list.clear();
  if (const auto* pins = EntityPins(FOwner->Find(cidRif, true)))
    for (const auto& pin : *pins) list.push_back(pin.get());
}

TWPin* TWManager::FindPin(const QString& entityID, const QString& tag) const {
  const TEntityState* state = FindEntityState(FOwner->Find(entityID, true));
  if (!state) return nullptr;
  for (const auto& pin : state->Pins)
    if (pin->Tag == tag) return pin.get();
  return nullptr;
}

// --- sheets --------------------------------------------------------------------------------

TWSheet* TWManager::FindSheet(const QString& shKey) const {
  const auto at = FSheetList.find(shKey);
  return at == FSheetList.end() ? nullptr : at->second.get();
}

TWSheet* TWManager::FindSheet(const QString& dwgName, const QString& sheetName) const {
  return FindSheet(JoinKey(sheetName, dwgName));
}

TWSheet* TWManager::GetSheetOfEntity(const QString& entityID) const {
  const TQnEnt* ent = FOwner->Find(entityID, true);
  return ent ? FindSheet(TQnSheetsList::GetKey(FieldText(ent->FData.FOG_RIF), FieldText(ent->FData.DWG_NOM)))
             : nullptr;
}

TWSheet* TWManager::GetSheetOfSubZone(const QString& subZoneID) const {
  QString key;
  return FSheetToSubZone.FindB(subZoneID, 0, key) ? FindSheet(key) : nullptr;
}

QStringList TWManager::SheetKeys() const {
  QStringList keys;
  for (const auto& [key, sheet] : FSheetList) keys << key;
  return keys;
}

// --- debug timing --------------------------------------------------------------------------

void TWManager::LogStart(const QString& text) {
  if (!FDebugEnabled) return;
  FSWTotal.start();
  FSWPartial.start();
  DebugMsg(QStringLiteral("---"));
  if (!text.isEmpty()) DebugMsg(text);
}

void TWManager::LogStep(const QString& text, bool total) {
  if (!FDebugEnabled) return;
  const qint64 elapsed = total ? FSWTotal.elapsed() : FSWPartial.elapsed();
  DebugMsg(QStringLiteral("%1: %2").arg(text).arg(elapsed));
  FSWPartial.restart();
}

// --- worker --------------------------------------------------------------------------------

void TWManager::UpdateASync() {
  std::lock_guard guard(FWorkerLock);
  if (FStopping) return;
  ++FRequested;
  if (!FWorker.joinable()) FWorker = std::thread([this] { WorkerBody(); });
  FWorkerWake.notify_all();
}

void TWManager::WorkerBody() {
  for (;;) {
    uint64_t request = 0;
    {
      std::unique_lock lock(FWorkerLock);
      FWorkerWake.wait(lock, [&] { return FStopping || FRequested > FStarted; });
      if (FStopping) break;
      request = FStarted = FRequested;
    }
    // The lock of the connector is taken here, after the export that asked has released it.
    FTestHooks.WaitingForLock = true;
    FOwner->Lock();
    FTestHooks.WaitingForLock = false;
    if (!FStopping) {
      const int running = ++FTestHooks.Running;
      int seen = FTestHooks.MaxRunning;
      while (running > seen && !FTestHooks.MaxRunning.compare_exchange_weak(seen, running)) {
      }
      try {
        if (FDebugEnabled) {
          DebugMsg(QStringLiteral("---"));
          DebugMsg(QStringLiteral("update thread!"));
        }
        if (FTestHooks.ThrowInUpdate) throw std::runtime_error("update failed");
        Update(false);
      } catch (...) {
        // The analysis of this batch is lost; the lock is released all the same.
      }
      --FTestHooks.Running;
      ++FTestHooks.Runs;
    }
    FOwner->Unlock();
    {
      std::lock_guard guard(FWorkerLock);
      FFinished = request;
    }
    FWorkerDone.notify_all();
  }
  {
    std::lock_guard guard(FWorkerLock);
    FFinished = FRequested;
  }
  FWorkerDone.notify_all();
}

void TWManager::WaitForUpdateThread() {
  std::unique_lock lock(FWorkerLock);
  FWorkerDone.wait(lock, [&] { return FFinished >= FRequested; });
}

}  // namespace qn
