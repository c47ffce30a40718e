// The wire network model of one connector: every wire pin of the drawing set and one sheet
// graph per analysed sheet, kept current incrementally. The connector hands each changed
// entity to RegisterChanged while it holds its lock and asks for an update at the end of a
// batch: UpdateASync runs it on the manager's worker thread under the same lock, BuildAll on
// the caller's thread. Phase 0 rebuilds the pins and sheet graphs of changed sheets; the
// later phases (zones, wires, resolution, marks) are steps of their own.
//
// Threads: the manager has no lock of its own; everything but UpdateASync runs on its
// caller's thread under the connector's lock. The manager owns its worker: destruction sets a
// stop flag and joins it, and an update that finds the flag leaves the model alone, so the
// worker never runs on a freed manager.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/collections/address_table.h"
#include "common/text/string_padded_list.h"
#include "common/text/text_hash.h"
#include "connector/managers.h"
#include "connector/wire/double_keys.h"
#include "connector/wire/wire_basic.h"
#include "connector/wire/wire_elements.h"
#include "connector/wire/wire_mark_parser.h"
#include "connector/wire/wire_notify.h"
#include "connector/wire/wire_params.h"
#include "connector/wire/wire_search_data.h"
#include "connector/wire/wire_zones.h"

namespace qn {

class TLinkbase;
class TQnEnt;
class TQnSheet;
class TWSheet;
class TWLine;

class TWManager : public TWManagerBase, public TWMarkOwner {
 public:
  explicit TWManager(TLinkbase* owner);
  ~TWManager() override;
  TWManager(const TWManager&) = delete;
  TWManager& operator=(const TWManager&) = delete;

  // The slots the connector calls. `isImpianti` is taken and ignored.
  void Init(bool enabled, bool isImpianti, double symbolScale, void* params, void* settings, TAttr* shList,
            void* callback) override;
  void RegisterChanged(TQnEnt* ent) override;
  bool Update(bool doResolveZones) override;
  void UpdateASync() override;
  void BuildAll() override;
  void ResetDataChanged() override { FDataChanged = false; }
  bool IsDbcUpdateEnable() override { return FEnabled && FUpdateMode; }

  void Clear();
  bool IsDataChanged() const { return FEnabled && FDataChanged; }
  int ChangedCount() const;
  bool IsGlobalsAnalysis() const { return !FUpdateMode && FSettings.Selection == 1; }
  bool SheetAnalyzed(const QString& shKey) const;
  bool SheetAnalyzed(int index) const;
  // Analysed, and its category not excluded by ExcludeCategoryMask; false for a sheet the
  // manager does not hold.
  bool SheetEnabledForAnalysis(int index) const;
  bool SheetEnabledForAnalysis(const QString& shKey) const;

  // Starts loading the fields of an entity's record that the analysis reads. Records lie
  // thousands of bytes apart, so a walk that reads them one after the other would otherwise
  // wait for memory at every field; walks ask for the records a few steps ahead.
  static void PrefetchEntity(const TQnEnt* ent);
  // The same for the values and pin tags the record points at, once its own lines are in.
  static void PrefetchEntityLists(const TQnEnt* ent);
  // PrefetchEntity in two steps, for a walk that reads every record once: first the lines
  // that every kind of entity reads (its key, kind and flags), then, once they are in, those
  // its kind reads; a record's other lines are never asked for, which in a large project
  // would cost memory traffic and push the model's own lines out of the caches. The sheet
  // texts are asked for when the entity's sheet is not `lastSheet`'s.
  static void PrefetchEntityHead(const TQnEnt* ent);
  static void PrefetchEntityOfKind(const TQnEnt* ent, const TQnSheet* lastSheet);

  // Pins.
  void GetEntityPinList(QStringView cidRif, std::vector<TWPin*>& list) const;
  // The pins of a registered entity, in their order; nil for an entity the model never took.
  const std::vector<std::unique_ptr<TWPin>>* EntityPins(const TQnEnt* ent) const;
  int PinCount() const { return FPinCount; }
  // Every pin: by entity key, each entity's pins in their order.
  std::vector<TWPin*> AllPins() const;
  TWPin* FindPin(const QString& entityID, const QString& tag) const;
  const TDoubleKeys& PinToComponentList() const { return FPinToComponentList; }

  // Sheets.
  int ShCount() const { return int(FSheetList.size()); }
  // The sheet key at a position of the sheet list (key order); empty out of range.
  QString GetShID(int index) const;
  TWSheet* FindSheet(const QString& shKey) const;
  TWSheet* FindSheet(const QString& dwgName, const QString& sheetName) const;
  TWSheet* GetSheetOfEntity(const QString& entityID) const;
  TWSheet* GetSheetOfSubZone(const QString& subZoneID) const;
  QStringList SheetKeys() const;
  const TDoubleKeys& SheetToSubZone() const { return FSheetToSubZone; }
  const std::set<QString>& PendingSubZones() const { return FPendingSubZones; }
  // The node a held sheet graph attached the return entity to, kept by the sheets as they
  // attach and clear, and the node's sub-zone; nils when none holds it. A node keeps its
  // sub-zone once returns are attached to it (sub-zones merge only while their lines are
  // added), so that the zone walk need not read the node.
  struct TReturnNoted {
    TWSubZoneNode* Node = nullptr;
    TWSubZoneGraph* SubZone = nullptr;
  };
  TReturnNoted ReturnNodeOf(const TQnEnt* ret) const {
    const auto* at = FReturnNodes.Find(ret);
    return at ? *at : TReturnNoted{};
  }
  void PrefetchReturnNode(const TQnEnt* ret) const { FReturnNodes.Prefetch(ret); }
  void NoteReturnNode(const TQnEnt* ret, TWSubZoneNode* node);
  // Only while `node` is the one noted: a later sheet may hold the return by now.
  void ForgetReturnNode(const TQnEnt* ret, const TWSubZoneNode* node) {
    if (const auto* at = FReturnNodes.Find(ret); at && at->Node == node) FReturnNodes[ret] = {};
  }

  // Sections by colour index.
  QString GetSection(int colorIndex) const;
  bool SectionEnabled(int colorIndex) const;
  bool SectionIsBusBar(int colorIndex) const;
  // The section text and bus-bar flag of a colour index; empty and false without a node.
  bool GetSectionData(int colorIndex, QString& section, bool& isBusBar) const;
  // Colour, designation, kind and section of a line; cleared data without one.
  void GetLineConnectionData(const TQnEnt* line, TWLineData& data) const;
  // The data of the first line at the pin within the zone.
  bool GetPinConnectionData(const TWZone* zone, const QString& entityID, const QString& tag, TWLineData& data) const;
  bool GetPinConnectionData(const TWPin* pin, TWLineData& data) const;
  // The data of a link between two pins: the plain line over a bus bar, else the smaller
  // section; pin 1's on a tie.
  void GetLinkConnectionData(const TWZone* zone, const TWPin* pin1, const TWPin* pin2, TWLineData& data) const;
  void GetLinkConnectionData(const TWPin* pin1, const TWPin* pin2, TWLineData& data) const;
  // The edge within the near distance of `pt` on the sheet, in the first sub-zone (ID order)
  // of the link type that has one (any type for ltNone), with its zone (resolved now), head
  // node, head edges and wire; the search data's DoSearchEnd runs on success.
  bool SearchDataFromPoint(TWSearchDataPt& data, const TGraphPoint& pt, const QString& sheet, const QString& dwgName,
                           TWLinkType linkType);
  std::unique_ptr<TWSearchDataPt> SearchDataFromPoint(const TGraphPoint& pt, const QString& sheet,
                                                      const QString& dwgName, TWLinkType linkType);
  // Offers `line` against `current`: true when it should take its place.
  bool KeepLongestLine(const TWLine* current, const TWLine* line) const;

  TLinkbase* Owner() const { return FOwner; }
  bool Enabled() const { return FEnabled; }
  bool UpdateMode() const { return FUpdateMode; }
  double SymbolScale() const { return FSymbolScale; }
  double NearDistance() const { return FNearDistance; }
  double ConstraintDistance() const { return FConstraintDistance; }
  TGraphPointListSortMode SortPointMode() const { return FSortPointMode; }
  bool UseUbiFun() const { return FUseUbiFun; }
  bool UseSheetUbiFun() const override { return FUseSheetUbiFun; }
  bool OrderByDwg() const { return FOrderByDwg; }
  bool DebugMessageEnabled() const { return FDebugEnabled; }
  const TWireParams& Params() const override { return FParams; }
  const RFiliSettings& Settings() const override { return FSettings; }
  const QString& ParamText() const { return FParamText; }
  bool SimpleIncremental() const { return FSimpleIncremental; }
  bool JumperBySection() const { return FJumperBySection; }
  bool AllSectionsEnabled() const { return FAllSectionsEnabled; }
  const TStringPaddedList& GlobalSignals() const { return FGlobalSignals; }
  const std::set<QString>& AnalysisSheetList() const { return FAnalysisSheetList; }
  TWParseDictionary& Parser() { return FParser; }
  const TWNotifySender& Notify() const { return FNotify; }
  bool NotifyEnabled() const { return FNotify.Callback() != nullptr; }
  // The debug timing log (only with the debug flag): started, then a step with its time.
  void LogStart(const QString& text);
  void LogStep(const QString& text, bool total);
  // Numbering needs the wire analysis on as well as the numbering itself.
  bool WireNumberingEnabled() const { return FSettings.AnalisiFili != 0 && FSettings.NumeraFili != 0; }

  // Zones and wires.
  int ZoneCount() const { return int(FZones.size()); }
  const std::map<QString, std::unique_ptr<TWZone>>& Zones() const { return FZones; }
  const std::map<QString, std::unique_ptr<TWWire>>& Wires() const { return FWires; }
  // Grows whenever the model may have been rebuilt: what a caller keeps from an older count
  // may point at freed zones, wires or pins.
  uint64_t UpdateCount() const { return FUpdateCount.load(); }
  int WireCount() const { return int(FWires.size()); }
  TWZone* FindZone(const QString& zoneID) const;
  TWWire* FindWire(const QString& wireID) const;
  TWZone* GetZoneOfSubZone(const QString& subZoneID) const;
  TWWire* GetWireOfZone(const QString& zoneID) const;
  // False for an unknown wire; `zoneIDs` gets its zones in the order they were related.
  bool GetZonesOfWire(const QString& wireID, QStringList& zoneIDs) const;
  // The line (return) entity IDs of the zone's sub-zones in sub-zone ID order, of sheets of
  // that drawing only when one is named (exact); answers their count.
  int GetLinesOfZone(const QString& zoneID, const QString& dwgName, QStringList& entityIDs) const;
  int GetReturnsOfZone(const QString& zoneID, const QString& dwgName, QStringList& entityIDs) const;
  // The zones of the pin's sub-zones, in the order of the sub-zones (repeats kept).
  std::vector<TWZone*> GetZonesOfPin(const QString& entityID, const QString& tag) const;
  // The wire of the pin's zone with the smallest zone ID; nil when the pin touches no zone.
  bool IsEnabled() override { return FEnabled; }
  TWWire* GetWireOfPin(const QString& entityID, const QString& tag) const override;
  // Through the return's sheet, its sub-zone there and that sub-zone's zone; `page` is the
  // connector sheet's page data.
  TWWire* GetWireOfReturn(const QString& returnID, const TShPage*& page) override;
  int WireLinkType(const TWWire* wire) override;
  // The wire's mark as it stands until resolved, then written for the location and function,
  // multi-wire marks with their separator replaced.
  QString ComposeWireMark(const TWWire* wire, const QString& curUbic, const QString& curFunz,
                          const QString& replaceMultiWireCharWith) const override;
  // The mark of the wire at the pin composed for a location and function; empty without one.
  QString GetWireMarkOfPin(const QString& entityID, const QString& tag, const QString& ubic,
                           const QString& funz) const;
  // The zone itself and the zones of the sub-zones near its own or linked to it by pins.
  void GetZoneNeighbours(const QString& zoneID, QStringList& zoneIDs) const;
  // A wire zone joined through the bus zone: its wire goes when the bus zone is rebuilt.
  void RelateBusZone(const QString& busZoneID, const QString& zoneID) { FBusZoneToWireZoneList.AddKeys(busZoneID, zoneID); }
  bool WireMarkLocked(const QString& mark) const { return FLockedWireMark.count(mark) != 0; }
  static bool IsSheetCategoryExcluded(int mask, int category);
  // The numbering state of a sheet after the last phase 4; nil for a sheet without one.
  const TWSheetInfo* SheetInfo(const QString& shKey) const;

  // For tests of the worker: waits until every update asked for has run (call without
  // holding the connector's lock); an update that throws; counts of updates; an
  // update that stops after phase 0 (benchmarks time that phase alone).
  void WaitForUpdateThread();
  struct TTestHooks {
    std::atomic<bool> ThrowInUpdate{false};
    std::atomic<bool> WaitingForLock{false};  // the worker is about to take the connector's lock
    std::atomic<bool> Phase0Only{false};
    std::atomic<int> Runs{0}, Running{0}, MaxRunning{0};
  };
  TTestHooks& TestHooks() { return FTestHooks; }

 private:
  void ReadSchemaSwitches();
  // Entities the model takes: symbols, wire lines, areas and link nodes.
  static bool Registrable(const REntData& d);
  void NoteDataChange(const REntData& d);
  void FreeSections();
  // Phase 0 and its steps.
  void AnalyzeChangedSheets();
  struct TSheetsToAnalyze {
    std::map<QString, TQnSheet*> ToAnalyze;  // sheet key order
    // Every key met, its analysis dropped already, with the connector's sheet (nil: none).
    QHash<QString, TQnSheet*> Sheets;
    QString LastKey;                         // the key of the last step and its sheet
    TQnSheet* LastSheet = nullptr;
  };
  // What the model keeps of an entity: the sheet key it was last registered under and its
  // pins, in one entry so that a step finds both with one look-up.
  using TPinList = std::vector<std::unique_ptr<TWPin>>;
  struct TEntityState {
    const TQnEnt* Ent = nullptr;
    QString Sheet;
    TPinList Pins;
  };
  // The entity's state, made empty the first time; it stays where it is until Clear.
  TEntityState& EntityState(const TQnEnt* ent);
  const TEntityState* FindEntityState(const TQnEnt* ent) const;
  // The queued entities in key order, once each; the queue is left empty.
  std::vector<TQnEnt*> TakeChangedEntities();
  void EntityStep(TQnEnt* ent, QStringView id, const QString& shKey, TEntityState& state, TSheetsToAnalyze& work);
  void DropSheetAnalysis(const QString& shKey);
  void RemoveEntityPins(TEntityState& state);
  // Phases 1 to 4 and their steps.
  void AnalyzePendingSubZones();
  void AggregateNewZones();
  // True when a zone was resolved.
  bool ResolveZones();
  void AssignMarkWires();
  void DropStaleZonesAndWires();
  void ApplyWireConstraints(TWWire* wire);
  // True when the constraint fixed the wire's mark.
  bool ApplyConstraint(TWWire* wire, TWConstraint* constraint);
  void CheckReturnReferences(TWWire* wire);
  void AssignWireMark(TWWire* wire, bool withIndex);
  bool AcquireExistingWireMark(TWWire* wire);
  bool FindParentWire(TWWire* wire);
  bool AssignPhaseMark(TWWire* wire);
  void ResolvePhaseMark(TWWire* wire);
  void SetConnectedDevice(TWWire* wire);
  void AssignFirstIndex(const QString& shKey, int defaultIndex, int reservedCount);
  // Pins of an entity.
  TWPin* AddPin(TQnEnt* ent, QStringView id, TPinList& pins, const QString& tag, const QString& text,
                TWPinType type, double x, double y);
  TWPin* AddTagPin(TQnEnt* ent, QStringView id, TPinList& pins, const QString& tag, const QString& text, double x,
                   double y, bool terminal, std::map<int, TWPinPair>* pairs);
  void LoadEntityPins(TQnEnt* ent, QStringView id, TPinList& pins);
  QString ComponentKey(const REntData& e) const;
  void WorkerBody();

  TLinkbase* FOwner;             // the connector that owns the manager
  bool FDebugEnabled = false;    // QnDebug was 2 at creation
  bool FEnabled = true;
  double FSymbolScale = 1.0;
  bool FUpdateMode = true;       // no sheet list given: follow the drawing
  alignas(8) TWireParams FParams{};  // SezList points to FOwnSezList
  alignas(8) RFiliSettings FSettings{};
  TAttr* FOwnSezList = nullptr;  // the manager's copy of the section list
  std::map<int, TAttr*> FSections;  // colour index -> section node of FOwnSezList
  bool FAllSectionsEnabled = true;
  std::set<QString> FAnalysisSheetList;
  TWNotifySender FNotify;
  // Queued for the next update, in the order registered (repeats possible); put in key order,
  // once each, by TakeChangedEntities. No key is copied: the connector keeps its entities.
  std::vector<TQnEnt*> FChangedEntities;
  // BuildAll's queue: every entity of the connector in key order, without a map of its own.
  // Registered: 1 the model takes the entity, 0 it does not, -1 not read yet.
  struct TQueuedEntity {
    TQnEnt* Ent;
    int8_t Registered;
  };
  std::vector<TQueuedEntity> FBuildQueue;
  // True when the model takes the queued entity; the first time, reads its record and notes
  // the change.
  bool TakeQueued(TQueuedEntity& q);
  // By entity: the connector keeps each entity, and so its key, for its whole life, and the
  // steps that have the entity at hand find its state without hashing a text. The states
  // lie in blocks in the order first met, found through the table by address: a build
  // makes one per entity of the project, which should not each be an allocation.
  static constexpr size_t kStateBlock = 1024;
  std::vector<std::unique_ptr<TEntityState[]>> FStateBlocks;
  size_t FStateCount = 0;
  TAddressTable<TQnEnt, TEntityState*> FEntities;
  int FPinCount = 0;
  // Where the pins are made: a build makes one or more per component; released.
  TWGraphPool* FPinPool = new TWGraphPool;
  // Before the sheets, which forget their returns' nodes as they go.
  TAddressTable<TQnEnt, TReturnNoted> FReturnNodes;
  std::map<QString, std::unique_ptr<TWSheet>> FSheetList;  // sheet key -> sheet graph
  TDoubleKeys FPinToComponentList;
  TDoubleKeys FSheetToSubZone;
  TDoubleKeys FZoneToWireList;
  TDoubleKeys FZoneToSubZoneList;
  TDoubleKeys FBusZoneToWireZoneList;
  std::set<QString> FPendingSubZones;  // sub-zones for the zone analysis
  // The sub-zones the last sheet analysis made, in ID order: the pending ones, until the zone
  // analysis that follows it adds others.
  std::vector<std::pair<QString, TWSubZoneGraph*>> FFreshSubZones;
  std::map<QString, std::unique_ptr<TWZone>> FZones;  // by ID
  std::map<QString, std::unique_ptr<TWWire>> FWires;  // by ID
  std::vector<QString> FNewZones;                     // made by the last phase 1
  std::multimap<QString, TWWire*> FLockedWireMark;    // marks taken by the numbering
  std::map<QString, TWSheetInfo> FSheetInfo;          // by sheet key
  std::vector<TWWire*> FPhasesWires;                  // wires fed through a device, in order found
  std::map<QString, QString> FSymbolsPhasesGroup;     // device entity ID -> its phase group
  TWParseDictionary FParser{this};
  double FNearDistance = 0.1;
  double FConstraintDistance = 1.0;
  TGraphPointListSortMode FSortPointMode = smTopBottomLeftRight;
  bool FUseUbiFun = false, FUseSheetUbiFun = false, FOrderByDwg = false;
  bool FDataChanged = false;
  QString FParamText;
  bool FSimpleIncremental = false;
  QElapsedTimer FSWTotal, FSWPartial;
  TStringPaddedList FGlobalSignals;
  bool FJumperBySection = false;

  // The worker: one thread, made at the first UpdateASync, that runs one update for all the
  // requests made since its last one. FWorkerLock guards the counters and is never held
  // while waiting for the connector's lock.
  std::thread FWorker;
  std::mutex FWorkerLock;
  std::condition_variable FWorkerWake, FWorkerDone;
  uint64_t FRequested = 0, FStarted = 0, FFinished = 0;
  std::atomic<bool> FStopping{false};  // set by the destructor
  TTestHooks FTestHooks;
  std::atomic<uint64_t> FUpdateCount{1};
};

}  // namespace qn
