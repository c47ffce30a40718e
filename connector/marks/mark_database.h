// The mark database: numbers the marks of the entities a connector (or a caller) hands it.
// Each batch schedules the changed entities; Update rebuilds their mark information,
// formations and groups; TopModified and ExtractModified then deliver, in position order,
// every entity whose mark or alias changes, with its new mark and alias. The database never
// writes a record: the caller does, and sends the records back in a later batch.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <set>

#include "connector/ent_list.h"
#include "connector/managers.h"
#include "connector/marks/mark_entities.h"
#include "connector/marks/mark_params.h"

namespace qn {

class TLinkbase;

class TQnMarkDatabase : public TQnMarkDbBase {
 public:
  // With the stored settings of the plain section.
  explicit TQnMarkDatabase(TLinkbase* dbc);
  // With a copy of the given settings instead (nothing is read).
  TQnMarkDatabase(TLinkbase* dbc, const TQnMarkParams& settings);
  ~TQnMarkDatabase() override;
  TQnMarkDatabase(const TQnMarkDatabase&) = delete;
  TQnMarkDatabase& operator=(const TQnMarkDatabase&) = delete;

  bool GetUseUbiFun() override { return FParams->UseUbiFun(); }
  bool ForceMarkNeed(const REntData& prevEnt, const REntData& postEnt, bool criticalChange) override;
  void AddUpdate(TQnEnt* ent, bool forceMarkChange) override;
  void Update(bool forMarkReaction, bool enableModified, bool checkRepeated) override;
  void ClearModified() override;
  void TopModified() override;
  // newMark is kept by the caller across one extraction: members of a formation after the
  // first are delivered with the mark the previous call left in it.
  bool ExtractModified(TQnEnt*& modifiedEnt, QString& newMark, QString& newAlias, bool isReaction) override;
  bool IsInitialized(int& initMsg) override;

  void CopyParams(const TQnMarkParams& source) { FParams->Assign(source); }
  void Regen(bool forMarkReaction, bool enableModified);
  void AddToModified(TQnEnt* ent);
  void AddNewLockMark(TQnEnt* ent, const QString& mark) { FGroups->AddNewLockMark(ent, mark); }
  // The mark the entity would get as the next member of its group, nobody renumbered.
  bool GetFastMark(TQnEnt* ent, QString& newMark);
  bool RecEmptyMarks();
  // The stored settings of the plain section, read once per extraction (the IEC sub-marks
  // of every entity are computed on the same settings).
  const TQnMarkParams& StoredSettings();
  // A database numbering IEC levels on the stored settings: given them once per extraction,
  // and handed out empty at every call.
  TQnMarkDatabase& IecScratch();
  // Changes at every TopModified, ClearModified and Regen: what is worked out once per
  // extraction is kept under it.
  quint64 Cycle() const { return FCycle; }

  TLinkbase* Dbc() const { return FDbc; }
  TQnMarkParams* Params() const { return FParams.get(); }
  TQnMarkEntities* Entities() const { return FEntities.get(); }
  TQnMarkGroups* Groups() const { return FGroups.get(); }
  TQnEntList<int>& Fixed() { return FFixed; }
  bool RecMsgEnabled() const { return FRecMsgEnabled; }
  void SetRecMsgEnabled(bool value) { FRecMsgEnabled = value; }
  const std::vector<std::pair<QString, TQnEnt*>>& MsgList() const { return FParams->MsgList(); }
  void SetOnRepeatedMark(TRepeatedMarkEvent handler) { FEntities->OnRepeatedMark = std::move(handler); }
  void SetOnNoSetupSymbol(TNoSetupSymbolEvent handler) { FParams->OnNoSetupSymbol = std::move(handler); }
  // Whether a run may ask a question, whose dialog may let the host send records or set a
  // symbol up.
  bool AsksQuestions() const { return FEntities->OnRepeatedMark || FParams->OnNoSetupSymbol; }

 private:
  void RunPostOperation(bool forMarkReaction, bool enableModified, bool checkRepeated);
  void NextCycle();
  void SortUpdateList();
  bool Scheduled(QStringView cid) const;  // on the sorted list
  // Forgets every entity, formation, group and mark information (see ClearInfo for dropUnused).
  void Empty(bool dropUnused);

  TLinkbase* FDbc;
  std::unique_ptr<TQnMarkParams> FParams;
  std::unique_ptr<TQnMarkEntities> FEntities;
  std::unique_ptr<TQnMarkGroups> FGroups;
  int FModifiedIndex = 0;
  int FEntityIndex = 0;
  // The waiting entities under their CID_RIF: in order of scheduling until SortUpdateList
  // orders them by key without regard to case, the first of equal keys kept.
  struct TScheduled {
    QString Key;
    TQnEnt* Ent;
    bool Forced;  // the key must get a new mark (so it must when scheduled again)
  };
  std::vector<TScheduled> FUpdateList;
  bool FUpdateSorted = true;
  struct TWork {
    TQnEnt* Ent;
    TQnEntMarkInfo* Info;  // as CheckInfo left it: read here rather than through the entity
    int Pass;              // the formation pass that adds it; -1 none
    bool Forced;           // its key was scheduled forced
  };
  std::vector<TWork> FWork;  // Update's list, kept for its room
  // The sorted list of the last regeneration in a span of frozen records (see
  // TQnMarkParams::FreezeRecords), taken again by the next in the same span: the same
  // entities with the same keys and marks. Those that got no mark information are left out
  // (the same records get none again, on the same settings of plant symbols).
  std::vector<std::pair<TQnEnt*, bool>> FRegenOrder;
  quint64 FRegenOrderSpan = 0;
  bool FRegenOrderForPlant = false;
  bool FTakeRegenOrder = false;  // the next Update writes FRegenOrder from its work list
  bool FRecMsgEnabled = false;
  bool FPostOperation = true;
  TQnEntList<int> FFixed;                          // when not empty, all others are frozen
  std::unique_ptr<TQnMarkParams> FStoredSettings;  // read once per extraction
  std::unique_ptr<TQnMarkDatabase> FIecScratch;    // kept, with its room, from extraction to extraction
  quint64 FIecScratchCycle = 0;                    // the extraction whose settings it has
  quint64 FCycle = 1;
};

}  // namespace qn
