// Wire constraints: what ties a mark (with location, function and sheet tag) to the wire that
// passes through a point. Made from constraint symbols on a line, from terminal, locked and
// cable-conductor pins and from wire-bus end points; read by mark assignment through GetData.
#pragma once

#include <QString>
#include <QVarLengthArray>

#include <vector>

#include "common/collections/qn_key_list.h"
#include "connector/wire/graph_pool.h"
#include "connector/wire/wire_params.h"

namespace qn {

class TQnEnt;
class TWManager;
class TWPin;

struct TWConstraintData {
  QString Mark, MarkLocked, BusLevel, Ubic, Funz, SiglaFoglio;
};

class TWConstraint {
 public:
  explicit TWConstraint(TWManager* manager) : FManager(manager) {}
  virtual ~TWConstraint() = default;
  // A sheet build makes one per constraint symbol and constraining pin, in its pool.
  QN_WIRE_POOLED_OBJECT
  TWConstraint(const TWConstraint&) = delete;
  TWConstraint& operator=(const TWConstraint&) = delete;

  virtual QString ID() const = 0;
  virtual TQnEnt* Entity() const = 0;
  virtual bool IsMarkerOnly() const { return false; }
  // A marker constraint (TWMarkerConstraint).
  virtual bool IsMarker() const { return false; }
  // Base: location, function and sheet tag of the entity, the rest empty.
  virtual TWConstraintData GetData(TWLinkType linkType) const;
  virtual bool IsAWireBusEndPoint(TWLinkType linkType) const { return false; }
  TWManager* Manager() const { return FManager; }

 protected:
  TWManager* FManager;  // not owned
};

class TWEntityConstraint : public TWConstraint {
 public:
  TWEntityConstraint(TWManager* manager, TQnEnt* entity);
  // The entity's key, read once: constraint lists compare IDs at every insertion.
  QString ID() const override { return FID; }
  TQnEnt* Entity() const override { return FEntity; }
  TWConstraintData GetData(TWLinkType linkType) const override;
  bool IsAWireBusEndPoint(TWLinkType linkType) const override;

 private:
  TQnEnt* FEntity;  // the constraint symbol, the connector's
  QString FID;
};

class TWMarkerConstraint : public TWEntityConstraint {
 public:
  using TWEntityConstraint::TWEntityConstraint;
  bool IsMarkerOnly() const override;
  bool IsMarker() const override { return true; }
};

class TWPinConstraint : public TWConstraint {
 public:
  TWPinConstraint(TWManager* manager, TWPin* pin) : TWConstraint(manager), FPin(pin) {}
  QString ID() const override;
  TQnEnt* Entity() const override;
  TWConstraintData GetData(TWLinkType linkType) const override;
  TWPin* Pin() const { return FPin; }

 private:
  TWPin* FPin;  // the manager's
};

class TWCableConductorConstraint : public TWPinConstraint {
 public:
  using TWPinConstraint::TWPinConstraint;
  TWConstraintData GetData(TWLinkType linkType) const override;
  // The "VW" constraints of the cable zones that touch the pin's entity.
  std::vector<TWConstraint*> GetMainConstraint() const;
};

// Constraints sorted by ID: two objects for the same entity or pin are one key.
class TWConstraintList : public TQnKeyList<TWConstraint*> {
 public:
  explicit TWConstraintList(bool ownsObjects = false) {
    SetOwnsKeyObjects(ownsObjects);
  }
  ~TWConstraintList() override { Clear(); }
  int CompareKeys(TWConstraint* const& a, TWConstraint* const& b) const override;
};

// The constraints an edge or a sub-zone carries (not owned), in TWConstraintList's order
// (by ID, one per ID). Most carry none or one: that one is kept in the object itself.
class TWConstraintRefs {
 public:
  using const_iterator = TWConstraint* const*;
  int Count() const { return int(FItems.size()); }
  size_t size() const { return size_t(FItems.size()); }
  bool empty() const { return FItems.isEmpty(); }
  // REQUIRES: 0 <= index < Count().
  TWConstraint* GetKey(int index) const { return FItems[index]; }
  // Nothing is added when one of that ID is there. Returns the position of the one kept.
  int Add(TWConstraint* constraint);
  void Clear() { FItems.clear(); }
  const_iterator begin() const { return FItems.cbegin(); }
  const_iterator end() const { return FItems.cend(); }

 private:
  QVarLengthArray<TWConstraint*, 1> FItems;
};

}  // namespace qn
