// The link manager of a connector: one link per live return symbol ("R" block), departures
// paired with arrivals of the same mark by sheet position and direction, and the constraints
// that impose a wire mark on the wire of a reference. After a batch it tells which links
// were regenerated, so that the connector queues one link reaction for each.
#pragma once

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

#include "connector/ent_list.h"
#include "connector/managers.h"

namespace qn {

class TLinkbase;
class TQnEnt;
class TQnLinkManager;

class TQnLink {
 public:
  explicit TQnLink(TQnLinkManager* owner);
  TQnLink(const TQnLink&) = delete;
  TQnLink& operator=(const TQnLink&) = delete;

  void Clear();
  // Entity, role and direction from its block name, sort string from its position.
  void Assign(TQnEnt* ent);
  void Connect(TQnLink* link);
  // Leaves every partner (their own isolation flags stay) and becomes isolated.
  void Disconnect();
  QString Mnemonic() const;
  // False without a partner (Sigla and Foglio may still be set).
  bool GetLinkInfo(QString& sigla, QString& posizione, QString& foglio, QString& referenceInfo);
  void SetCapo(const QString& value);

  // First field: the connector reads a changed link's entity through it.
  TQnEnt* FEnt = nullptr;
  TQnLinkManager* FOwner;
  QString FSortString;
  bool FStart = true;             // departure
  bool FForward = true;           // direction
  std::vector<TQnLink*> FLinks;   // partners in order of connection, not owned
  bool FIsolato = true;
  bool FLoaded = false;
  QString FSiglaFilo;             // cached wire mark, kept only when not empty
  QString FCapo;
};

class TQnLinkManager : public TQnLinkManagerBase {
 public:
  TQnLinkManager() = default;
  ~TQnLinkManager() override;
  TQnLinkManager(const TQnLinkManager&) = delete;
  TQnLinkManager& operator=(const TQnLinkManager&) = delete;

  void* GetChanged(int index) override;
  int GetChangedCount() override { return int(FChangedLinks.size()); }
  // Connector, schema options (".inf" [Global] UseSheetUbiFun, ORDERBYDWG) and the legacy
  // search ([Wires] WireLinkLegacy of the main settings file).
  void Init(TLinkbase* dbc) override;
  void Add(TQnEnt* ent, bool withVincoli, bool registerChanged) override;
  void LoadFromDbc(TLinkbase* dbc, bool withVincoli) override;
  void CreateLinks() override;
  void RegenLinksForChanged() override;
  void ClearChanged() override { FChangedLinks.clear(); }
  bool GetLinkInfo(const QString& qnName, QString& sigla, QString& posizione, QString& referenceInfo) override;
  bool GetBookmark(const QString& qnName, QString& linkTo) override;
  // The return's role, direction and partners, for the wire zones that join across sheets.
  bool GetReturnLink(const QString& returnID, TQnReturnLink& link) override;
  bool GetReturnLinkOf(TQnEnt* ret, TQnReturnLink& link) override;

  // Empties the lists and frees every link (the changed list goes with them).
  void Clear();
  TQnLink* Find(TQnEnt* ent) const;
  TQnLink* Find(const QString& qnName) const;
  int Count() const { return FItems.Count(); }
  TQnLink* Items(int index) const { return FItems.Data(index); }
  // Rebuilds the order after callers changed sort strings.
  void Sort();
  QString GetSortString(TQnEnt* ent) const;
  static void GetProperties(const QString& blockName, bool& start, bool& dirForward);
  bool LeggiVincolo(TQnEnt* ent, QString& riferimento, QString& siglaFilo) const;
  QString FindRiferimento(const QString& riferimento, QString& foglio) const;
  void SettaRiferimento(const QString& riferimento, const QString& siglaFilo);
  bool SiglaExists(const QString& filo) const;
  void GetLevels(const QString& riferimento, QStringList& list) const;
  void AddErrorString(TQnEnt* ent, const QString& msg, int iconType);

  TLinkbase* Dbc() const { return FDbc; }
  bool UseSheetUbiFun() const { return FUseSheetUbiFun; }
  bool OrderByDwg() const { return FOrderByDwg; }
  bool LegacyMode() const { return FLegacyMode; }
  void SetLegacyMode(bool value) { FLegacyMode = value; }
  const std::set<QString>& ChangedRif() const { return FChangedRif; }
  const QString& ErrorStrings() const { return FErrorStrings; }

 private:
  void RemoveLink(TQnEnt* ent);
  // The entries Add makes for an entity; collected here during a full load and added to
  // the lists at once.
  struct TStaged {
    std::vector<TQnEntList<TQnLink*>::TKeyData> Items, Riferimenti;
    std::vector<TQnEntList<int>::TKeyData> Sigle;
  };
  void Register(TQnEnt* ent, bool withVincoli, bool registerChanged, TStaged* staged);
  // Pairs the links of `list` (ordered by sort string).
  void ConnectList(const std::vector<TQnLink*>& list);

  TLinkbase* FDbc = nullptr;
  QString FFileSchema;                  // with ".SCH"
  bool FUseSheetUbiFun = false, FOrderByDwg = false, FLegacyMode = false;
  TQnEntList<TQnLink*> FItems;          // every link by sort string; owns the links
  TQnEntList<TQnLink*> FRiferimenti;    // reference key -> entity; its link, nil for a constraint carrier
  TQnEntList<int> FSigle;               // wire mark of a constraint -> its carrier
  std::set<QString> FChangedRif;        // reference keys touched since the last regeneration
  std::vector<TQnLink*> FChangedLinks;  // links of the last regeneration, not owned
  int FErrorCounter = 0;
  QString FErrorStrings;
};

// The trimmed text part of a return mark.
QString MarkReferenceKey(const QString& mark);
// Reference, wire mark and ">" part of a wire-return or constraint entity; False when it is
// neither. Rest is left alone when the entity is not a wire return.
bool GetReturnLinkKeys(TQnEnt* ent, QString& riferimento, QString& sigla, QString& rest);

}  // namespace qn
