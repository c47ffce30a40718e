// The parameter tree of the wire add-on dialogs: one object per picked point, loaded from
// the wire network found there by the dialog's broker, and the output records the broker
// emits when the dialog ends with OK (one TAttr node each, nine fields each ended by "¦").
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "connector/wire/graph_base.h"
#include "connector/wire/param_objects.h"
#include "connector/wire/wire_search_data.h"
#include "connector/wire/wire_zones.h"
#include "qn_attr.h"

namespace qn {

class TLinkbase;
class TWManager;
class TWPointObject;

// The sixteen tags of every object, in load and save order.
inline const QString kTagVIN = QStringLiteral("VIN"), kTagLIV = QStringLiteral("LIV"), kTagUBI = QStringLiteral("UBI"),
                     kTagFUN = QStringLiteral("FUN"), kTagDES = QStringLiteral("DES"), kTagRIF = QStringLiteral("RIF"),
                     kTagWWID = QStringLiteral("WWID"), kTagWIDE = QStringLiteral("WIDE"),
                     kTagWDWG = QStringLiteral("WDWG"), kTagWRIF = QStringLiteral("WRIF"),
                     kTagWVIN = QStringLiteral("WVIN"), kTagWSIG = QStringLiteral("WSIG"),
                     kTagWLOC = QStringLiteral("WLOC"), kTagWOUT = QStringLiteral("WOUT"),
                     kTagWFRW = QStringLiteral("WFRW"), kTagWANG = QStringLiteral("WANG");

// The loading and saving of the point objects of a wire add-on, and its output list. The
// output list belongs to whoever takes it (OutDataList); the broker never frees it.
class TWParamBroker : public TParamBroker {
 public:
  TWParamBroker() = default;
  TWParamBroker(const TWParamBroker&) = delete;
  TWParamBroker& operator=(const TWParamBroker&) = delete;

  // Keeps the connector (nil: none) and its wire manager; Ubics and Funzs: the Tag of each
  // node, natural order, each once. The output list starts empty.
  virtual void Init(TLinkbase* dbc, const QString& dwg, const QString& sheet, const TAttr* ubics, const TAttr* funzs,
                    TWLinkType linkType);

  virtual QString LoadParam(TWPointObject& obj, const QString& tag);
  virtual void LoadingStart(TWPointObject& obj) {}
  virtual void LoadingEnd(TWPointObject& obj) {}
  virtual void SaveParam(TWPointObject& obj, const QString& tag, const QString& value) {}
  virtual void SavingStart(TWPointObject& obj) {}
  virtual void SavingEnd(TWPointObject& obj) {}
  // Tags beginning with "W" are the network's, never edited.
  virtual bool IsReadOnly(TWPointObject& obj, const QString& tag);
  // The offered locations for UBI and functions for FUN; nothing else.
  virtual void GetParamList(TWPointObject& obj, const QString& tag, QStringList& list);

  TLinkbase* Dbc() const { return FDbc; }
  TWManager* WireManager() const { return FWManager; }
  bool UseSheetUbiFun() const;
  const QString& Dwg() const { return FDwg; }
  const QString& Sheet() const { return FSheet; }
  TWLinkType LinkType() const { return FLinkType; }
  // Hands the list over: the broker forgets it.
  TAttr* TakeOutDataList();
  TAttr* OutDataList() const { return FOutDataList; }
  QString SheetSortKey() const;

  // Appends one record; X and Y with up to 15 significant digits and ".".
  void AddOutData(const QString& reference, const QString& mark, const QString& location, const QString& function,
                  const QString& description, const QString& handle, const QString& block, double x, double y);

 protected:
  // What the search of the point being loaded found (the member's kind of search).
  virtual TWSearchDataEntity& SearchData() = 0;

 private:
  TLinkbase* FDbc = nullptr;
  TWManager* FWManager = nullptr;  // the connector's
  QString FDwg, FSheet;
  QStringList FUbics, FFunzs;
  TWLinkType FLinkType = ltNone;
  TAttr* FOutDataList = nullptr;  // head, not owned once handed over
  TAttr* FOutData = nullptr;      // last node
};

// The broker of the constraints and bus dialogs.
class TWParamBrokerConstraint : public TWParamBroker {
 public:
  void Init(TLinkbase* dbc, const QString& dwg, const QString& sheet, const TAttr* ubics, const TAttr* funzs,
            TWLinkType linkType) override;
  void LoadingStart(TWPointObject& obj) override;
  QString LoadParam(TWPointObject& obj, const QString& tag) override;
  bool IsReadOnly(TWPointObject& obj, const QString& tag) override;
  void GetParamList(TWPointObject& obj, const QString& tag, QStringList& list) override;
  void SavingEnd(TWPointObject& obj) override;

  bool UpdateLocalConstraint = true;
  bool UpdateConstraintsOnWire = true;

 protected:
  TWSearchDataEntity& SearchData() override { return *FSearchData; }

 private:
  std::unique_ptr<TWSearchDataConstraint> FSearchData;  // of the point being loaded
};

// The broker of the returns dialog: each point snaps to the free wire end found near it and
// gives one return block there.
class TWParamBrokerReturn : public TWParamBroker {
 public:
  void Init(TLinkbase* dbc, const QString& dwg, const QString& sheet, const TAttr* ubics, const TAttr* funzs,
            TWLinkType linkType) override;
  void LoadingStart(TWPointObject& obj) override;
  QString LoadParam(TWPointObject& obj, const QString& tag) override;
  void SavingEnd(TWPointObject& obj) override;
  // The direction of the object's end: the line horizontal, the end on its output node, the
  // returns there numbered forward.
  static void GetObjData(TWPointObject& obj, bool& horizontal, bool& outputNode, bool& dirForward);

  QString BlockSuffix;
  bool BlockOuput = false;  // outgoing returns

 protected:
  TWSearchDataEntity& SearchData() override { return *FSearchData; }

 private:
  // Kept from one point to the next: the side chosen at the first end holds for the others.
  std::unique_ptr<TWSearchDataReturn> FSearchData;
};

// "NPRIF" (outgoing) or "NARIF", "1" on the output node of the line or "2", the suffix, "_V"
// on a vertical line.
QString ReturnBlockName(bool outgoing, bool outputNode, const QString& suffix, bool horizontal);
// The block suffixes of the return drawings NPRIF1*.DWG in the folder (any letter case):
// the default (empty) first, then each suffix once, in natural order.
QStringList ReturnBlockSuffixes(const QString& folder);

// A picked point and its parameters.
class TWPointObject : public TParamObject {
 public:
  TWPointObject(TParamObjects* owner, const TGraphPoint& pt) : TParamObject(owner), Data(pt) {}
  TWParamBroker* Broker() const;
  void LoadParam(TParam* param) override;
  void LoadParams() override;
  void SaveParam(TParam* param) override;
  void SaveParams() override;

  TGraphPoint Data;
};

class TWParamObjects : public TParamObjects {
 public:
  // The tree's broker, made on first use (the tree owns it).
  TWParamBrokerConstraint* GetConstraintBroker();
  TWParamBrokerReturn* GetReturnBroker();
  TWParamBroker* Broker() const;
  // Replaces the objects by one per point (16-byte records: X then Y), each loaded
  // through the broker, which must be initialised first.
  void Init(const double* ptList, int ptCount);
  TWPointObject* Point(int index) const { return static_cast<TWPointObject*>(Objects()[size_t(index)].get()); }
  int PointCount() const { return int(Objects().size()); }

 private:
  // The tree's broker when it is of that kind, else a new one in its place.
  template <class T>
  T* BrokerOfKind();
};

}  // namespace qn
