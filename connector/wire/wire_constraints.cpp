// Wire constraints and what they tell mark assignment.
#include "connector/wire/wire_constraints.h"

#include <algorithm>

#include "connector/designations.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/wire/wire_basic.h"
#include "connector/wire/wire_elements.h"
#include "connector/wire/wire_manager.h"

namespace qn {

namespace {
QString BlockType(const TQnEnt* e) { return e ? FieldText(e->FData.TIP_BLO) : QString(); }
}  // namespace

TWConstraintData TWConstraint::GetData(TWLinkType) const {
  TWConstraintData data;
  if (const TQnEnt* e = Entity()) {
    data.Ubic = FieldText(e->FData.UBI_RIF);
    data.Funz = FieldText(e->FData.FUN_RIF);
    data.SiglaFoglio = FieldText(e->FData.MAC_MAS);
  }
  return data;
}

TWEntityConstraint::TWEntityConstraint(TWManager* manager, TQnEnt* entity)
    : TWConstraint(manager), FEntity(entity), FID(entity ? FieldText(entity->FData.CID_RIF) : QString()) {}

bool TWEntityConstraint::IsAWireBusEndPoint(TWLinkType linkType) const {
  return linkType == ltWire && EntIsSymbol(FEntity->FData) && BlockType(FEntity) == u"VB";
}

TWConstraintData TWEntityConstraint::GetData(TWLinkType linkType) const {
  TWConstraintData data = TWConstraint::GetData(linkType);
  if (!FEntity) return data;
  const REntData& e = FEntity->FData;
  if (BlockType(FEntity) != u"VC") {
    QString hashPart;
    SplitReturnMark(FieldText(e.SIG_RIF), data.Mark, hashPart, data.BusLevel);
    if (linkType == ltWire || linkType == ltWireBus) {
      data.MarkLocked = GetNotRif(e);
      if (IsAWireBusEndPoint(linkType)) {
        if (FManager && FManager->Params().WireBusGlobalSignals) {
          data.Mark.clear();
          data.MarkLocked.clear();
        }
        if (data.BusLevel.isEmpty()) data.BusLevel = QStringLiteral("?");
        data.Mark = data.Mark.isEmpty() ? data.BusLevel : data.Mark + u'.' + data.BusLevel;
        if (!data.MarkLocked.isEmpty()) data.MarkLocked += u'.' + data.BusLevel;
      }
    }
  } else if (FManager && FManager->UseSheetUbiFun()) {
    data.Mark = JoinWithSeparator(FieldText(e.SIG_RIF), FieldText(e.PIN_RIF), QStringLiteral(":"));
  } else {
    data.Mark = ComposeDesignation(JoinWithSeparator(FieldText(e.SIG_RIF), FieldText(e.PIN_RIF), QStringLiteral(":")),
                                   QString(), FieldText(e.FUN_RIF), false);
  }
  return data;
}

bool TWMarkerConstraint::IsMarkerOnly() const {
  const TWConstraintData data = GetData(ltWire);
  return data.Mark.isEmpty() && data.MarkLocked.isEmpty();
}

QString TWPinConstraint::ID() const { return FPin ? FPin->Key : QString(); }
TQnEnt* TWPinConstraint::Entity() const { return FPin ? FPin->Entity : nullptr; }

TWConstraintData TWPinConstraint::GetData(TWLinkType linkType) const {
  TWConstraintData data = TWConstraint::GetData(linkType);
  if (FPin) data.Mark = FPin->Text;
  return data;
}

std::vector<TWConstraint*> TWCableConductorConstraint::GetMainConstraint() const {
  // The "VW" constraints of the cable zones that touch the conductor's entity.
  std::vector<TWConstraint*> main;
  const TWPin* pin = Pin();
  if (!pin || !pin->Entity || !FManager) return main;
  for (const TWZone* zone : FManager->GetZonesOfPin(FieldText(pin->Entity->FData.CID_RIF), QString())) {
    if (zone->LinkType != ltCable) continue;
    std::vector<TWConstraint*> constraints;
    zone->ExtractConstraints(constraints);
    for (TWConstraint* c : constraints)
      if (c->Entity() && FieldText(c->Entity()->FData.TIP_BLO) == u"VW") main.push_back(c);
  }
  return main;
}

TWConstraintData TWCableConductorConstraint::GetData(TWLinkType linkType) const {
  TWConstraintData data = TWPinConstraint::GetData(linkType);
  const std::vector<TWConstraint*> main = GetMainConstraint();
  QString cable;
  if (main.size() == 1) {
    const TWConstraintData cableData = main.front()->GetData(ltCable);
    cable = cableData.Mark;
    if (!cable.isEmpty()) data.Funz = cableData.Funz;
  } else if (FManager) {
    FManager->Notify().NotifyMessage(39, {data.Mark}, Entity());
  }
  if (cable.isEmpty()) cable = QStringLiteral("??");
  data.Mark = data.Mark.isEmpty() ? cable : cable + u':' + data.Mark;
  return data;
}

int TWConstraintList::CompareKeys(TWConstraint* const& a, TWConstraint* const& b) const {
  const int c = QString::compare(a->ID(), b->ID(), Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int TWConstraintRefs::Add(TWConstraint* constraint) {
  const QString id = constraint->ID();
  // Constraints mostly come in ID order: appending takes the short way.
  if (FItems.isEmpty() || FItems.back()->ID() < id) {
    FItems.append(constraint);
    return int(FItems.size()) - 1;
  }
  auto* at = std::lower_bound(FItems.begin(), FItems.end(), id,
                              [](const TWConstraint* item, const QString& key) { return item->ID() < key; });
  if (at == FItems.end() || (*at)->ID() != id) at = FItems.insert(at, constraint);
  return int(at - FItems.begin());
}

}  // namespace qn
