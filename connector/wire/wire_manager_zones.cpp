// The wire manager's phases after the sheet graphs: zones (1), wires (2) and wire marks (4),
// and the queries that read them.
#include <algorithm>

#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "connector/designations.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_sheet.h"

namespace qn {

// --- queries -------------------------------------------------------------------------------

TWZone* TWManager::FindZone(const QString& zoneID) const {
  // An unknown ID gives null; the pointer returned is still owned by the map, so it dies when the
  // zone is dropped.
  const auto at = FZones.find(zoneID);
  return at == FZones.end() ? nullptr : at->second.get();
}

TWWire* TWManager::FindWire(const QString& wireID) const {
  const auto at = FWires.find(wireID);
  return at == FWires.end() ? nullptr : at->second.get();
}

// Side A of the relation is the zone, side B the sub-zone. A pending sub-zone that phase 1 has not
// placed yet has no entry there, so the answer is null.
TWZone* TWManager::GetZoneOfSubZone(const QString& subZoneID) const {
  QString zone;
  return FZoneToSubZoneList.FindB(subZoneID, 0, zone) ? FindZone(zone) : nullptr;
}

// The pin's sheet lists the sub-zones that hold the pin, and each is turned into its zone. Repeats
// are not removed: two sub-zones of one zone give that zone twice.
std::vector<TWZone*> TWManager::GetZonesOfPin(const QString& entityID, const QString& tag) const {
  std::vector<TWZone*> zones;
  TWSheet* sheet = GetSheetOfEntity(entityID);
  if (!sheet) return zones;
  QStringList subZones;
  sheet->GetSubZonesOfPin(entityID, tag, subZones);
  for (const QString& id : subZones)
    if (TWZone* z = GetZoneOfSubZone(id)) zones.push_back(z);
  return zones;
}

TWWire* TWManager::GetWireOfPin(const QString& entityID, const QString& tag) const {
  std::vector<TWZone*> zones = GetZonesOfPin(entityID, tag);
  if (zones.empty()) return nullptr;
  // With several zones on one pin the lowest zone ID decides, so the answer does not depend on the
  // order in which the sheet lists the sub-zones.
  const TWZone* first =
      *std::min_element(zones.begin(), zones.end(), [](const TWZone* a, const TWZone* b) { return a->ID() < b->ID(); });
  return GetWireOfZone(first->ID());
}

// Goes from the return to its sheet, sub-zone, zone and wire; the first step that finds nothing
// makes the rest null.
TWWire* TWManager::GetWireOfReturn(const QString& returnID, const TShPage*& page) {
  TWSheet* sheet = GetSheetOfEntity(returnID);
  const TQnSheet* connectorSheet = sheet ? sheet->QnSheet() : nullptr;
  const TWSubZoneGraph* subZone = connectorSheet ? sheet->GetSubZoneOfReturn(returnID) : nullptr;
  const TWZone* zone = subZone ? GetZoneOfSubZone(subZone->ID()) : nullptr;
  TWWire* wire = zone ? GetWireOfZone(zone->ID()) : nullptr;
  // The page is set only together with a wire, so callers must not read it after a null result. It
  // points into the sheet's own data, not to a copy.
  if (wire) page = &connectorSheet->PageData;
  return wire;
}

int TWManager::WireLinkType(const TWWire* wire) { return wire ? int(wire->LinkType) : 0; }

QString TWManager::GetWireMarkOfPin(const QString& entityID, const QString& tag, const QString& ubic,
                                    const QString& funz) const {
  const TWWire* wire = GetWireOfPin(entityID, tag);
  return wire ? ComposeWireMark(wire, ubic, funz, QString()) : QString();
}

QString TWManager::ComposeWireMark(const TWWire* wire, const QString& curUbic, const QString& curFunz,
                                   const QString& replaceMultiWireCharWith) const {
  // A mark that was not resolved by numbering is given as it stands; the current location and
  // function shape only a resolved one.
  if (!wire->MarkData.Resolved) return wire->MarkData.Mark;
  return FParser.GetMark(wire->MarkData, curUbic, curFunz, replaceMultiWireCharWith);
}

// Collects the zones near this one or joined to it by linked pins. The zone itself comes first,
// even when its ID is unknown, so the list is not empty on return.
void TWManager::GetZoneNeighbours(const QString& zoneID, QStringList& zoneIDs) const {
  zoneIDs.clear();
  zoneIDs << zoneID;
  const TWZone* zone = FindZone(zoneID);
  if (!zone) return;
  QStringList near, linked;
  // Asked once for the whole zone: without linked pins the list stays empty and no sub-zone has to
  // walk its pins.
  const bool linkedPins = zone->AnyLinkedPins();
  for (const TWSubZoneGraph* z : zone->SubZones.InAnalysisOrder()) {
    if (!z->Sheet) continue;
    // Those near it, then those its pins link to; the lists keep their room from one
    // sub-zone to the next. The sub-zone itself is the zone's, which is listed first.
    near.clear();
    const TDoubleKeys& proximity = z->Sheet->SubZoneProximity();
    if (proximity.CountA() > 0) proximity.FindA(z->ID(), &near, true);
    if (linkedPins) z->GetSubZoneLinkedByPin(linked);
    for (const QStringList* list : {&near, &linked})
      for (const QString& other : *list) {
        QString otherZone;
        // Sub-zones not placed in a zone are passed over, and the contains test keeps each zone
        // once, this one included.
        if (FZoneToSubZoneList.FindB(other, 0, otherZone) && !zoneIDs.contains(otherZone)) zoneIDs << otherZone;
      }
  }
}

// Null for a zone that has no wire yet, as the new ones between phases 1 and 2.
TWWire* TWManager::GetWireOfZone(const QString& zoneID) const {
  QString wire;
  return FZoneToWireList.FindA(zoneID, 0, wire) ? FindWire(wire) : nullptr;
}

// The result tells an unknown wire from a known one; the list is emptied in both cases.
bool TWManager::GetZonesOfWire(const QString& wireID, QStringList& zoneIDs) const {
  zoneIDs.clear();
  const TWWire* wire = FindWire(wireID);
  if (!wire) return false;
  for (const TWZone* zone : wire->Zones) zoneIDs << zone->ID();
  return true;
}

namespace {

using TSubZoneIDs = bool (TWSheet::*)(const QString&, QStringList&) const;

// Shared walk behind GetLinesOfZone and GetReturnsOfZone: the member pointer selects which
// entities each sub-zone's sheet reads out. The lists are appended in sub-zone order, and the
// count returned is the length of the result.
int EntityIDsOfZone(const TWZone* zone, const QString& dwgName, QStringList& entityIDs, TSubZoneIDs read) {
  entityIDs.clear();
  if (!zone) return 0;
  for (const auto& [id, sub] : zone->SubZones) {
    const TWSheet* sheet = sub->Sheet;
    if (!sheet) continue;
    // An empty drawing name takes every sheet. With a name given, a sheet without its connector
    // sheet cannot be matched and is left out.
    if (!dwgName.isEmpty() && (!sheet->QnSheet() || FieldText(sheet->QnSheet()->PageData.Dwg) != dwgName)) continue;
    // Made anew for each sub-zone, so entities of the one before cannot be appended twice.
    QStringList ids;
    (sheet->*read)(sub->ID(), ids);
    entityIDs << ids;
  }
  return int(entityIDs.size());
}

}  // namespace

int TWManager::GetLinesOfZone(const QString& zoneID, const QString& dwgName, QStringList& entityIDs) const {
  return EntityIDsOfZone(FindZone(zoneID), dwgName, entityIDs, &TWSheet::GetSubZoneLines);
}

int TWManager::GetReturnsOfZone(const QString& zoneID, const QString& dwgName, QStringList& entityIDs) const {
  return EntityIDsOfZone(FindZone(zoneID), dwgName, entityIDs, &TWSheet::GetSubZoneReturns);
}

// The index is the place in the sheet list, reached by stepping from its start, so a loop over all
// indexes costs the square of the sheet count. Out of range gives an empty key.
QString TWManager::GetShID(int index) const {
  return index < 0 || index >= ShCount() ? QString() : std::next(FSheetList.begin(), index)->first;
}

bool TWManager::SheetAnalyzed(int index) const {
  return index >= 0 && index < ShCount() && SheetAnalyzed(GetShID(index));
}

bool TWManager::SheetEnabledForAnalysis(int index) const {
  return index >= 0 && index < ShCount() && SheetEnabledForAnalysis(GetShID(index));
}

// By key, without the sheet's place in the list: callers walk every sheet, and finding the
// place is itself a walk of the list.
bool TWManager::SheetEnabledForAnalysis(const QString& shKey) const {
  if (!FSheetList.count(shKey) || !SheetAnalyzed(shKey)) return false;
  const TQnSheet* sheet = FOwner->SheetsList() ? FOwner->SheetsList()->Find(shKey) : nullptr;
  // A sheet the connector's list does not know has no category to exclude and counts as enabled.
  return !sheet || !IsSheetCategoryExcluded(FParams.ExcludeCategoryMask, sheet->PageData.Category);
}

// --- connection data and the search at a point -----------------------------------------------

bool TWManager::GetSectionData(int colorIndex, QString& section, bool& isBusBar) const {
  // The outputs are filled even for a colour without a section entry; only the result tells
  // whether the entry exists.
  section = GetSection(colorIndex);
  isBusBar = SectionIsBusBar(colorIndex);
  return FSections.count(colorIndex) != 0;
}

void TWManager::GetLineConnectionData(const TQnEnt* line, TWLineData& data) const {
  data.Clear();
  if (!line) return;
  const REntData& d = line->FData;
  data.Colore = GetDe2Rif(d);
  data.Designazione = GetDesRif(d);
  data.Tipologia = d.IsComando;
  GetSectionData(d.ColorIndex, data.Sezione, data.IsBusBar);
}

// Takes the data of the first drawn line on the pin's nodes that lie in this zone. False means no
// such line, and the data are then left cleared.
bool TWManager::GetPinConnectionData(const TWZone* zone, const QString& entityID, const QString& tag,
                                     TWLineData& data) const {
  data.Clear();
  const TWSheet* sheet = zone ? GetSheetOfEntity(entityID) : nullptr;
  if (!sheet) return false;
  std::vector<TWSubZoneNode*> nodes;
  sheet->FindPinNodes(entityID, tag, nodes);
  for (const TWSubZoneNode* node : nodes) {
    const TWSubZoneGraph* sub = node->SubZone();
    // One pin may have nodes in sub-zones of other zones; their lines must not answer for this
    // one.
    if (!sub || !zone->SubZones.count(sub->ID())) continue;
    for (const TWSubZoneEdge* edge : PinLineEdges(node))
      if (const TQnEnt* line = edge->MainEntity()) {
        GetLineConnectionData(line, data);
        return true;
      }
  }
  return false;
}

bool TWManager::GetPinConnectionData(const TWPin* pin, TWLineData& data) const {
  if (!pin || !pin->Entity) return false;
  // The entity is looked up by its ID text, and its zones are tried in the order the sheet lists
  // them until one has a line.
  const QString id = FieldText(pin->Entity->FData.CID_RIF);
  for (const TWZone* zone : GetZonesOfPin(id, pin->Tag))
    if (GetPinConnectionData(zone, id, pin->Tag, data)) return true;
  return false;
}

// Chooses between the line data at the two ends of a link. If only one end has data, that end is
// taken; if neither has, the result is the empty data of the first.
void TWManager::GetLinkConnectionData(const TWZone* zone, const TWPin* pin1, const TWPin* pin2,
                                      TWLineData& data) const {
  TWLineData d1, d2;
  auto read = [&](const TWPin* pin, TWLineData& d) {
    return pin && pin->Entity && GetPinConnectionData(zone, FieldText(pin->Entity->FData.CID_RIF), pin->Tag, d);
  };
  const bool has1 = read(pin1, d1), has2 = read(pin2, d2);
  bool second = has2 && !has1;
  if (has1 && has2) {
    // A bus bar gives way to the end that is not one; if both are bus bars the first stays.
    // Otherwise the smaller section wins: ends of 2.5 and 1.5 mm2 give the 1.5 one, and equal
    // sections keep the first.
    if (d1.IsBusBar || d2.IsBusBar) second = !d2.IsBusBar;
    else second = WireSectionMm2(d2.Sezione) < WireSectionMm2(d1.Sezione);
  }
  data = second ? d2 : d1;
}

void TWManager::GetLinkConnectionData(const TWPin* pin1, const TWPin* pin2, TWLineData& data) const {
  data.Clear();
  if (!pin1 || !pin2 || !pin1->Entity || !pin2->Entity) return;
  const std::vector<TWZone*> zones1 = GetZonesOfPin(FieldText(pin1->Entity->FData.CID_RIF), pin1->Tag);
  const std::vector<TWZone*> zones2 = GetZonesOfPin(FieldText(pin2->Entity->FData.CID_RIF), pin2->Tag);
  // Walks the first pin's zones from the last back and stops at the first one the second pin
  // shares. Pins without a common zone leave the data cleared.
  for (auto z = zones1.rbegin(); z != zones1.rend(); ++z)
    if (std::find(zones2.begin(), zones2.end(), *z) != zones2.end()) {
      GetLinkConnectionData(*z, pin1, pin2, data);
      return;
    }
}

// Goes from a point to sheet, sub-zone edge, zone, head graph and wire. On false the data keep
// what was found up to the failing step, so callers must test the result.
bool TWManager::SearchDataFromPoint(TWSearchDataPt& data, const TGraphPoint& pt, const QString& sheet,
                                    const QString& dwgName, TWLinkType linkType) {
  data.Clear();
  data.Pt = pt;
  data.Sheet = FindSheet(dwgName, sheet);
  if (!data.Sheet) return false;
  for (const auto& [id, owned] : data.Sheet->SubZones()) {
    // The first sub-zone with an edge at the point ends the search. The test stands at the top of
    // the loop, one round after the edge was set.
    if (data.SubEdge()) break;
    const TWSubZoneGraph* z = owned.get();
    // ltNone means no filter; any other type skips the sub-zones of different link types.
    if (linkType != ltNone && z->LinkType != linkType) continue;
    data.SetSubEdge(z->FindEdgeByPoint(pt, QString()));
  }
  TWSubZoneEdge* edge = data.SubEdge();
  if (!edge) return false;
  data.SubGraph = static_cast<TWSubZoneGraph*>(edge->Owner());
  data.Zone = GetZoneOfSubZone(data.SubGraph->ID());
  if (!data.Zone) return false;
  // Must come before the two lookups below, which read the Resolution it prepares.
  data.Zone->Resolve(true);
  data.HeadNode = data.Zone->Resolution->FindHeadNodeOfSubZoneEdge(edge);
  data.HeadEdges = data.Zone->Resolution->FindHeadEdgesOfSubZoneEdge(edge);
  data.Wire = GetWireOfZone(data.Zone->ID());
  if (!data.Wire) return false;
  data.DoSearchEnd();
  return true;
}

// Gives null where the other overload gives false, so a partly filled result does not reach the
// caller.
std::unique_ptr<TWSearchDataPt> TWManager::SearchDataFromPoint(const TGraphPoint& pt, const QString& sheet,
                                                               const QString& dwgName, TWLinkType linkType) {
  auto data = std::make_unique<TWSearchDataPt>();
  if (!SearchDataFromPoint(*data, pt, sheet, dwgName, linkType)) data.reset();
  return data;
}

bool TWManager::IsSheetCategoryExcluded(int mask, int category) {
  // The bit of a category is looked up, not shifted, as the order is not regular: category 3 has
  // bit 1 and category 0 bit 2. A mask of 5 (4 + 1) therefore excludes categories 1 and 3.
  // Categories outside 0 to 8 are not excluded by any mask.
  static const int kBits[] = {2, 4, 8, 1, 16, 32, 64, 128, 256};
  if (category < 0 || category > 8) return false;
  return (mask & kBits[category]) != 0;
}

// --- phase 1: zones ------------------------------------------------------------------------

void TWManager::DropStaleZonesAndWires() {
  // Phase 0 unrelates the zones and wires of rebuilt sheets: free them here.
  auto erase = [&](std::map<QString, std::unique_ptr<TWZone>>::iterator z) {
    // The bus relation names the zone by its ID, so its entry goes together with the zone; the key
    // is read before the map node is freed.
    FBusZoneToWireZoneList.RemoveKeyB(z->first);
    return FZones.erase(z);
  };
  for (auto z = FZones.begin(); z != FZones.end();) z = FZoneToSubZoneList.FindA(z->first) ? std::next(z) : erase(z);
  // A zone that lost its wire there (another zone of the wire, or a bus zone it was joined
  // through, was rebuilt) is made again from its sub-zones: phase 2 wires only new zones, and
  // its joins through the bus may have changed.
  for (auto z = FZones.begin(); z != FZones.end();) {
    // A zone that still has its wire is kept as it is.
    if (FZoneToWireList.FindA(z->first)) {
      ++z;
      continue;
    }
    QStringList parts;
    // The sub-zones must be read before the relation is cut, as this is where the zone's parts are
    // taken from. Back among the pending ones, they are placed again by AnalyzePendingSubZones.
    FZoneToSubZoneList.FindA(z->first, &parts, false);
    FPendingSubZones.insert(parts.begin(), parts.end());
    FZoneToSubZoneList.RemoveKeyA(z->first);
    z = erase(z);
  }
  // Phase 0 took the wires of every zone it dropped out of the relation.
  for (auto w = FWires.begin(); w != FWires.end();) w = FZoneToWireList.FindB(w->first) ? std::next(w) : FWires.erase(w);
}

void TWManager::AnalyzePendingSubZones() {
  // Runs first because it can add sub-zones to the pending set, which everything below reads.
  DropStaleZonesAndWires();
  FNewZones.clear();
  // The pending sub-zones outside any zone, in ID order, looked up once for both passes: the
  // sheet relation holds each sub-zone with its ID.
  std::vector<TWSubZoneGraph*> free;
  free.reserve(FPendingSubZones.size());
  const bool anyPlaced = FZoneToSubZoneList.CountB() > 0;  // none after a clear
  // Sub-zones put back by DropStaleZonesAndWires are pending but not fresh. The sizes then differ
  // and the slower way by ID is taken.
  if (FFreshSubZones.size() == FPendingSubZones.size()) {
    // The sheet analysis before made every pending sub-zone and listed it in the same order:
    // none is looked up by its ID.
    for (const auto& [id, sub] : FFreshSubZones)
      if (!anyPlaced || !FZoneToSubZoneList.FindB(id)) free.push_back(sub);
  } else {
    for (const QString& id : FPendingSubZones)
      if (!anyPlaced || !FZoneToSubZoneList.FindB(id))
        if (auto* sub = static_cast<TWSubZoneGraph*>(FSheetToSubZone.FindDataB(id))) free.push_back(sub);
  }
  FFreshSubZones.clear();
  // Zones take in more sub-zones than the one they start from; this table lets the later rounds
  // pass over those already taken.
  TAddressTable<TWSubZoneGraph, bool> placed;
  placed.Reserve(free.size());
  TWSheetKeyMemo sheetKeys;
  TWZoneWalk walk;
  // Cables and wire buses start their zones first. In the second pass a sub-zone of another type
  // starts a zone only if no walk has reached it yet.
  for (int pass = 0; pass < 2; ++pass) {
    for (TWSubZoneGraph* sub : free) {
      if (const bool* done = placed.Find(sub); done && *done) continue;
      const bool first = sub->LinkType == ltCable || sub->LinkType == ltWireBus;
      if (first != (pass == 0)) continue;
      auto zone = std::make_unique<TWZone>(this);
      zone->Analyze(sub, &walk);
      zone->SetZoneData(&sheetKeys);
      // Every sub-zone the walk reached is related to the zone, which is what FindB and
      // GetZoneOfSubZone rely on.
      for (const auto& [subID, z] : zone->SubZones) {
        placed[z] = true;
        FZoneToSubZoneList.AddKeys(zone->ID(), subID);
      }
      // The ID is noted before the zone is moved into the map, which owns it from the next line
      // on.
      FNewZones.push_back(zone->ID());
      FZones[zone->ID()] = std::move(zone);
    }
  }
  // The two passes leave the IDs out of order; sorted, phase 2 starts its wires in an order that
  // depends only on the zone IDs.
  std::sort(FNewZones.begin(), FNewZones.end());
}

// --- phase 2: wires ------------------------------------------------------------------------

void TWManager::AggregateNewZones() {
  for (const QString& zoneID : FNewZones) {
    TWZone* zone = FindZone(zoneID);
    // An earlier wire of this loop may already have taken the zone. With new zones A, B and C
    // where A joins C, the wire started from A covers C, so C is skipped and B gets a wire of its
    // own.
    if (!zone || FZoneToWireList.FindA(zoneID)) continue;
    auto wire = std::make_unique<TWWire>(this);
    // The wire gathers its zones from this starting one. They must be related right away, or the
    // next zones of the same wire would start a second one.
    wire->LoadGraph(zone);
    for (const TWZone* z : wire->Zones) FZoneToWireList.AddKeys(z->ID(), wire->ID());
    FWires[wire->ID()] = std::move(wire);
  }
  FNewZones.clear();
}

// --- phase 4: marks ------------------------------------------------------------------------

namespace {

// Wires and constraints in drawing order: by sheet, then by point.
struct TOrdered {
  // Empty when the sheet is not found; such items sort before all others.
  QString SortKey;
  TGraphPoint Pt;
  // Says in which direction points are read on the sheet. Items with the same sort key should
  // carry the same mode, as only the left one's mode is used in a comparison.
  TGraphPointListSortMode Mode;
};
// Points are compared only within one sort key, since coordinates of different sheets have no
// order between them.
bool Before(const TOrdered& a, const TOrdered& b) {
  if (a.SortKey != b.SortKey) return a.SortKey < b.SortKey;
  return ComparePoints(a.Pt, b.Pt, a.Mode, 0) < 0;
}

}  // namespace

namespace {

// The constraints a wire of that link type takes.
bool ConstraintFits(const TWConstraint* c, const QString& blockType, TWLinkType linkType) {
  // Pin constraints fit wires whatever their block type; on the other link types only the block
  // type counts. "VB" fits both a wire and a wire bus.
  switch (linkType) {
    case ltWire:
      return dynamic_cast<const TWPinConstraint*>(c) || blockType == u"V" || blockType == u"M" || blockType == u"J" ||
             blockType == u"VB" || blockType == u"VM" || blockType == u"VC";
    case ltCable: return blockType == u"VW";
    case ltCableBundle: return blockType == u"VF";
    case ltWireBus: return blockType == u"VB";
    default: return false;
  }
}

// The name a compared value goes by in notification 4.
QString ValueName(const char* text) { return ResourceText(text).toLower(); }

}  // namespace

// Collects the constraints of all the wire's zones, puts them in drawing order and applies them
// one by one. The first one accepted gives the wire its data; the later ones are compared with it.
void TWManager::ApplyWireConstraints(TWWire* wire) {
  std::vector<std::pair<TOrdered, TWConstraint*>> sorted;
  std::set<QString> met;
  for (const TWZone* zone : wire->Zones) {
    std::vector<TWConstraint*> list;
    zone->ExtractConstraints(list);
    for (TWConstraint* c : list) {
      // Several zones of the wire may yield the same constraint; it is handled, and reported,
      // once.
      if (!met.insert(c->ID()).second) continue;
      TQnEnt* ent = c->Entity();
      if (!ent) continue;
      const QString blockType = FieldText(ent->FData.TIP_BLO);
      // Stands before the fit test so that cable constraints switched off by the setting are
      // dropped without notification 5.
      if (!FParams.VincoloCavo && (blockType == u"VC" || dynamic_cast<TWCableConductorConstraint*>(c))) continue;
      if (!ConstraintFits(c, blockType, wire->LinkType)) {
        FNotify.NotifyMessage(5, {FieldText(ent->FData.SIG_RIF), FieldText(ent->FData.POS_RIF)}, ent);
        continue;
      }
      // Marker-only constraints are checked for fit but hold nothing to apply. As they are not
      // added to the list, a cable that has only these still gets notification 13.
      if (c->IsMarkerOnly()) continue;
      const TQnSheet* sheet = FOwner->SheetsList()->Find(ent);
      TOrdered at{sheet ? sheet->GetSortKey(FUseSheetUbiFun, FOrderByDwg) : QString(),
                  {ent->FData.x, ent->FData.y}, FSortPointMode};
      sorted.emplace_back(at, c);
    }
  }
  // Stable, so constraints at the same point keep the order in which the zones gave them.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return Before(a.first, b.first); });
  if (sorted.empty()) {
    // Only cables and bundles are reported for having no constraint; an ordinary wire or a bus
    // simply goes on without one.
    TQnEnt* first = wire->FirstLine->Entity;
    if (wire->LinkType == ltCable) FNotify.NotifyMessage(13, first);
    else if (wire->LinkType == ltCableBundle) FNotify.NotifyMessage(14, first);
    return;
  }
  for (const auto& [at, c] : sorted) ApplyConstraint(wire, c);
}

// True only when this constraint became the wire's own. A constraint that merely agrees with the
// one already set also gives false.
bool TWManager::ApplyConstraint(TWWire* wire, TWConstraint* c) {
  TWWireMarkData& md = wire->MarkData;
  TWConstraintData data = c->GetData(wire->LinkType);
  TQnEnt* ent = c->Entity();
  const QString pos = FieldText(ent->FData.POS_RIF), sig = FieldText(ent->FData.SIG_RIF);
  // A constraint without a mark is of use only to a wire bus, which goes on with the empty mark.
  // Notification 7 is left out when a bus level is given instead.
  if (data.Mark.isEmpty()) {
    if (data.BusLevel.isEmpty()) FNotify.NotifyMessage(7, {pos}, ent);
    if (wire->LinkType != ltWireBus) return false;
  }
  if (FUseSheetUbiFun && data.Ubic.isEmpty() && data.Funz.isEmpty()) {
    // A designation written whole ("=F+L-12") gives the location and function itself.
    QString& text = data.MarkLocked.isEmpty() ? data.Mark : data.MarkLocked;
    QString mark, location, function;
    if (SplitDesignation(text, mark, location, function)) {
      text = mark;
      data.Ubic = location;
      data.Funz = function;
    }
  }
  // Compared after the split, on the text as rewritten. A locked mark equal to the mark says
  // nothing more, and emptied it lets the mark itself be used below.
  if (data.MarkLocked == data.Mark) data.MarkLocked.clear();
  // A constraint ID already present means an earlier constraint in drawing order has set the wire.
  if (!md.ConstraintID.isEmpty()) {
    // Reports one differing value and puts the wire in error, for which AssignMarkWires later sets
    // the error mark. The calls are chained with ||, so one constraint reports its first
    // difference only.
    auto differs = [&](const char* name, const QString& mine, const QString& theirs) {
      if (mine == theirs) return false;
      FNotify.NotifyMessage(4, {sig, pos, ValueName(name), mine, theirs}, ent);
      wire->Error = true;
      return true;
    };
    if (differs("Riferimento", md.Vincolo, data.Mark) || differs("Sigla", md.SiglaVincolata, data.MarkLocked)) return false;
    if (FUseSheetUbiFun && (differs("Ubicazione", md.UbicVin, data.Ubic) || differs("Funzione", md.FunzVin, data.Funz) ||
                            differs("Foglio", md.SiglaFoglioVin, data.SiglaFoglio)))
      return false;
    // A second constraint with the same values is no conflict, but it is reported with 18 unless
    // the text is a global signal. Pin constraints and those with a bus level are exempt.
    if (!dynamic_cast<const TWPinConstraint*>(c) && c->ID() != md.ConstraintID && data.BusLevel.isEmpty()) {
      const QString text = data.MarkLocked.isEmpty() ? md.Vincolo : data.MarkLocked;
      if (!FGlobalSignals.Exists(text)) FNotify.NotifyMessage(18, {text, pos}, ent);
    }
    return false;
  }
  // The ID also serves as the sign that the wire is constrained: FindParentWire and AssignWireMark
  // test it for being empty.
  md.ConstraintID = c->ID();
  md.Vincolo = data.Mark;
  md.SiglaVincolata = data.MarkLocked;
  md.UbicVin = data.Ubic;
  md.FunzVin = data.Funz;
  md.SiglaFoglioVin = data.SiglaFoglio;
  wire->LockedByWireBusEndPoint = c->IsAWireBusEndPoint(wire->LinkType);
  return true;
}

// Sets the reference text of the wire, from its constraint or else from the first return that has
// a mark, and reports returns that differ from it. Must run after ApplyWireConstraints, which
// fills Vincolo.
void TWManager::CheckReturnReferences(TWWire* wire) {
  TWWireMarkData& md = wire->MarkData;
  auto markPart = [this](QString text) {
    // Leaves the device part alone when location and function are in use, so that marks written
    // whole and short ones can be compared.
    QString device, location, function;
    if (FUseSheetUbiFun && SplitDesignation(text, device, location, function)) text = device;
    return text;
  };
  md.Riferimento = markPart(md.Vincolo);
  const bool callback = NotifyEnabled();
  if (!md.Riferimento.isEmpty()) {
    // The reference is known and nobody listens for differences, so the walk over the returns can
    // be spared.
    if (!callback) return;
    // Only a plain mark, without index or other parts, is compared with the returns.
    const TWParseItem* item = FParser.GetParseItem(md);
    if (!item || item->Atoms.size() != 1 || item->Atoms[0]->AtomType != paText) return;
  }
  for (const TWZone* zone : wire->Zones)
    for (const TWSubZoneGraph* sub : zone->SubZones.InAnalysisOrder())
      for (const auto& [key, at] : sub->ReturnToNodeList) {
        // An entity that cannot be found is passed over, as is a return with an empty mark just
        // below.
        TQnEnt* ret = FOwner->Find(key, true);
        if (!ret) continue;
        QString mark, hashPart, levelPart;
        SplitReturnMark(FieldText(ret->FData.SIG_RIF), mark, hashPart, levelPart);
        mark = markPart(mark);
        if (mark.isEmpty()) continue;
        if (md.Riferimento.isEmpty()) {
          // Without a constraint the first marked return, in zone and analysis order, sets the
          // reference. If the returns read 12, 12 and 13, only the third is reported with 15.
          md.Riferimento = mark;
          if (!callback) return;  // nothing left to compare it with
        } else if (mark != md.Riferimento) {
          FNotify.NotifyMessage(15, {FieldText(ret->FData.POS_RIF), mark, md.Riferimento}, ret);
        }
      }
}

// Null for a sheet that the last run of AssignMarkWires did not enter.
const TWSheetInfo* TWManager::SheetInfo(const QString& shKey) const {
  const auto at = FSheetInfo.find(shKey);
  return at == FSheetInfo.end() ? nullptr : &at->second;
}

// Sets the first index of a sheet and of the prior sheets it depends on. With 10 reserved and
// index 5 last used on sheet 1, sheet 2 starts at 10 + 5 + 1 = 16; if sheet 2 numbers no wire,
// sheet 3 starts at 10 + 16 = 26.
void TWManager::AssignFirstIndex(const QString& shKey, int defaultIndex, int reservedCount) {
  // Back along the prior sheets to one that can answer (assigned, first, or after a sheet
  // with a numbered wire), then forward: a loop, as the chain may hold thousands of sheets.
  std::vector<TWSheetInfo*> chain;
  // The chain keeps pointers to entries while operator[] may add others, so the container must
  // keep its elements in place, as std::map does.
  for (QString key = shKey;;) {
    TWSheetInfo& info = FSheetInfo[key];
    // If the requested sheet itself is assigned, the chain stays empty and nothing changes.
    if (info.FirstIndexAssigned) break;
    chain.push_back(&info);
    if (info.PriorSheet.isEmpty() || FSheetInfo[info.PriorSheet].Last) break;
    key = info.PriorSheet;
  }
  // Last pushed, first done: each sheet reads the first index of its prior one, which must be set
  // by then.
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
    TWSheetInfo& info = **at;
    if (info.PriorSheet.isEmpty()) {
      info.FirstIndex = defaultIndex;
    } else {
      const TWSheetInfo& prior = FSheetInfo[info.PriorSheet];
      info.FirstIndex = reservedCount + (prior.Last ? prior.Last->MarkData.Index + 1 : prior.FirstIndex);
    }
    info.FirstIndexAssigned = true;
  }
}

// Keeps for a wire a mark already drawn on its lines. True means that such marks exist; the data
// are loaded only if the chosen one has an entity.
bool TWManager::AcquireExistingWireMark(TWWire* wire) {
  if (wire->LinkType != ltWire || wire->ExsistingMarksOnWire.empty()) return false;
  auto chosen = wire->ExsistingMarksOnWire.begin();
  int looked = 0;
  for (auto at = wire->ExsistingMarksOnWire.begin(); at != wire->ExsistingMarksOnWire.end() && looked < 5;
       ++at, ++looked) {
    // Among the first five marks, another replaces the chosen one if it lies on at least as many
    // sheets and on more lines. From 2 sheets and 3 lines, a mark on 2 sheets and 5 lines takes
    // over, but one on 1 sheet and 9 lines does not.
    if (at->second->SheetIDs.Count() >= chosen->second->SheetIDs.Count() &&
        at->second->LineCount > chosen->second->LineCount)
      chosen = at;
  }
  if (TQnEnt* ent = chosen->second->Entity) {
    wire->MarkData.LoadFromEntity(ent->FData);
    FLockedWireMark.emplace(wire->MarkData.Mark, wire);
  }
  // One notification is enough to say that the wire carries different marks, so the loop ends at
  // the first other one.
  for (auto at = wire->ExsistingMarksOnWire.begin(); at != wire->ExsistingMarksOnWire.end(); ++at) {
    if (at == chosen) continue;
    FNotify.NotifyMessage(8, {chosen->first, at->first}, at->second->Entity);
    break;
  }
  return true;
}

void TWManager::AssignWireMark(TWWire* wire, bool withIndex) {
  TWWireMarkData& md = wire->MarkData;
  // Already resolved wires keep their mark, and a wire without a start sheet or a drawn first line
  // has no place to take its data from.
  if (md.Resolved || wire->StartSheetKey.isEmpty() || !wire->FirstLine->Entity) return;
  TWSheet* start = FindSheet(wire->StartSheetKey);
  if (!start || !start->QnSheet()) return;
  bool numbered = false;
  // One sheet whose category is not excluded is enough for the wire to be numbered.
  for (const QString& key : wire->SheetKeys) {
    const TWSheet* sheet = FindSheet(key);
    if (sheet && sheet->QnSheet() &&
        !IsSheetCategoryExcluded(FParams.ExcludeCategoryMask, sheet->QnSheet()->PageData.Category)) {
      numbered = true;
      break;
    }
  }
  if (!numbered) return;
  const TShPage& page = start->QnSheet()->PageData;
  // The sheet and position data must be in place before the parser is used below, as it composes
  // the mark and the counter key from this record.
  md.Foglio = FieldText(page.Foglio);
  md.SiglaFoglio = FieldText(page.Sigla);
  md.UbicFoglio = FieldText(page.Ubicazione);
  md.FunzFoglio = FieldText(page.Funzione);
  if (const TWLine* longest = start->GetLongestLine(FieldText(wire->FirstLine->Entity->FData.CID_RIF))) {
    md.Colonna = longest->Column;
    md.Riga = longest->Row;
  }
  // A wire fed through a device takes its parent's mark with a phase group, later.
  if (wire->LinkType == ltWire && !wire->PinOutputs.empty() && FindParentWire(wire)) return;
  if (withIndex) {
    const TWParseItem* own = FParser.GetParseItem(md);
    const TWParseItem* deflt = FParser.GetParseItem(FParamText, false);
    // A wire is in the default format without a constraint, or with one that parses to the same
    // parts as the default text. Only such wires move the per-sheet index data.
    const bool defaultFormat = md.ConstraintID.isEmpty() || (own && deflt && own->IsEqual(*deflt));
    // Each counter key counts on its own; a key not used yet starts at the configured first
    // number.
    const QString counter = FParser.GetIndexCounterKey(md);
    int index = FParser.GetNextIndex(counter, FSettings.IniziaCon);
    TWSheetInfo& info = FSheetInfo[wire->StartSheetKey];
    // Only the first default-format wire of a sheet may jump to the sheet's own start; the
    // following ones carry on from the counter.
    if (defaultFormat && FSimpleIncremental && !info.First) {
      if (FSettings.ResetRiserve) {
        AssignFirstIndex(wire->StartSheetKey, index, FSettings.Riserve);
        index = info.FirstIndex;
      } else if (page.PrimoIndice != 0 || !FieldText(page.PrimoFilo).isEmpty()) {
        // A first index written on the page replaces the counter's next value, even when that is
        // lower. Marks already taken are then skipped by the loop below.
        index = page.PrimoIndice;
      }
    }
    // Also ends when the next index gives the same mark again, which would loop for ever.
    QString before;
    // Takes the next index until the mark is free: with 7 and 8 locked and 7 next, the wire gets
    // 9. The mark must be composed again in each round, as the lock is on the text and not on the
    // number.
    do {
      md.Index = index++;
      FParser.SetMarkData(md);
    } while (WireMarkLocked(md.Mark) && md.Mark != std::exchange(before, md.Mark));
    // Stores the index really used, so that the next wire of this counter starts after the skipped
    // ones.
    FParser.SetLastIndex(counter, md.Index);
    if (defaultFormat) {
      // First ends the start-of-sheet rule above; Last is what AssignFirstIndex continues from on
      // the following sheet.
      if (!info.First) info.First = wire;
      info.Last = wire;
    }
  } else {
    FParser.SetMarkData(md);
    // Without an index there is no next value to try, so a mark already taken is kept and
    // reported. Ends of a wire bus and global signals may share a mark.
    if (!md.Mark.isEmpty() && !wire->LockedByWireBusEndPoint && WireMarkLocked(md.Mark)) {
      // The notification is put on the constraint that fixed the mark, or on the wire's first line
      // if there is none.
      TQnEnt* ent = md.ConstraintID.isEmpty() ? nullptr : FOwner->Find(md.ConstraintID, false);
      if (!ent) ent = wire->FirstLine->Entity;
      const QString plain = FParser.GetMark(md, QString(), QString(), QStringLiteral(","));
      if (ent && !FGlobalSignals.Exists(plain))
        FNotify.NotifyMessage(16, {md.Mark, FieldText(ent->FData.POS_RIF)}, ent);
    }
  }
  // Comes after the test for a taken mark, which would otherwise find the wire's own entry.
  FLockedWireMark.emplace(md.Mark, wire);
  if (!NotifyEnabled() || IsGlobalsAnalysis()) return;
  // An old mark still standing on a sheet outside the analysis.
  for (const auto& [old, ref] : wire->ExsistingMarksOnWire) {
    if (old == md.Mark) continue;
    for (qsizetype i = 0; i < ref->SheetIDs.Count(); ++i) {
      // Sheets within the analysis are passed over. The first sheet outside it reports the old
      // mark, once for each mark.
      if (SheetAnalyzed(ref->SheetIDs.Strings(i))) continue;
      FNotify.NotifyMessage(8, {md.Mark, old}, ref->Entity);
      break;
    }
  }
}

// Gives every wire its mark anew: orders sheets and wires as drawn, applies constraints, then
// numbers fixed marks, indexed marks and phase groups in that order.
void TWManager::AssignMarkWires() {
  std::vector<std::pair<QString, QString>> sheets;  // (sort key, sheet key)
  for (const auto& [key, sheet] : FSheetList)
    if (sheet->QnSheet()) sheets.emplace_back(sheet->QnSheet()->GetSortKey(FUseSheetUbiFun, FOrderByDwg), key);
  std::stable_sort(sheets.begin(), sheets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // All that a former run left must go, as locked marks or counters from before would push the new
  // numbers on.
  FSheetInfo.clear();
  FPhasesWires.clear();
  FSymbolsPhasesGroup.clear();
  FLockedWireMark.clear();
  FParser.ClearCounters();
  QString lastAnalyzed;
  for (const auto& [sortKey, key] : sheets) {
    // Makes the entry even for sheets that the next line leaves out of the chain.
    TWSheetInfo& info = FSheetInfo[key];
    if (FUpdateMode || !FSimpleIncremental || !SheetAnalyzed(key)) continue;
    // The chain links analyzed sheets only: if sheet 2 of 1, 2 and 3 is not analyzed, the prior
    // sheet of 3 is 1.
    info.PriorSheet = lastAnalyzed;
    lastAnalyzed = key;
  }
  std::vector<std::pair<TOrdered, TWWire*>> ordered;
  for (auto& [id, wire] : FWires) {
    wire->ClearMarkData();
    TQnEnt* first = wire->FirstLine->Entity;
    // A wire without a drawn first line has no place in the order; its mark stays cleared.
    if (!first) continue;
    const TQnSheet* sheet = FOwner->SheetsList()->Find(wire->StartSheetKey);
    const TWSheet* graph = FindSheet(wire->StartSheetKey);
    ordered.push_back({{sheet ? sheet->GetSortKey(FUseSheetUbiFun, FOrderByDwg) : QString(), wire->FirstLine->PtPos,
                        graph ? graph->SortPointMode() : FSortPointMode},
                       wire.get()});
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return Before(a.first, b.first); });
  const bool numbering = !FUpdateMode && WireNumberingEnabled();
  std::vector<TWWire*> plain, indexed;
  int position = 0;
  // Position is the rank among the wires that could be ordered, counted from 0 and given also to
  // wires that end up in error or without a mark.
  for (auto& [at, wire] : ordered) {
    wire->Position = position++;
    ApplyWireConstraints(wire);
    CheckReturnReferences(wire);
    // Set by a contradiction between constraints. The wire gets the error mark and takes no
    // number.
    if (wire->Error) {
      wire->MarkData.SetErrorMark();
      continue;
    }
    // Cables and bundles have taken their constraints above but are not numbered here.
    if (wire->LinkType != ltWire && wire->LinkType != ltWireBus) continue;
    bool inAnalysis = IsGlobalsAnalysis();
    // One sheet in the analysis is enough for the wire to be numbered; a globals analysis counts
    // every wire.
    for (auto key = wire->SheetKeys.begin(); !inAnalysis && key != wire->SheetKeys.end(); ++key)
      inAnalysis = FAnalysisSheetList.count(*key) != 0;
    if (numbering && inAnalysis) {
      const TWParseItem* item = FParser.GetParseItem(wire->MarkData);
      (item && item->HasType(paIndex) ? indexed : plain).push_back(wire);
    } else {
      // Wires that are not renumbered lock their drawn marks in this loop, before any new mark is
      // given out, so the numbering below avoids them.
      AcquireExistingWireMark(wire);
    }
  }
  if (!numbering) return;
  // Fixed marks go first because they cannot give way. If one of them is 12, the indexed wires
  // then find 12 locked and take the next number.
  for (TWWire* wire : plain) AssignWireMark(wire, false);
  for (TWWire* wire : indexed) AssignWireMark(wire, true);
  // Phase wires wait until now, as their marks are built on those of their parents.
  for (size_t i = 0; i < FPhasesWires.size(); ++i) AssignPhaseMark(FPhasesWires[i]);
  // Gives a first index also to the sheets after the last one with a default-format wire, which no
  // wire has asked for.
  if (FSimpleIncremental && !lastAnalyzed.isEmpty()) AssignFirstIndex(lastAnalyzed, FSettings.IniziaCon, FSettings.Riserve);
}

// --- phase groups --------------------------------------------------------------------------

bool TWManager::FindParentWire(TWWire* wire) {
  // Looks for a wire that feeds this one through a device. On success the wire, and each wire
  // passed on the way to the root, gets its parent and joins FPhasesWires; AssignWireMark then
  // leaves the marking to the phase step.
  if (FParams.NumeraFasiFormato == 0) return false;
  if (wire->ParentWire) return true;
  // A constrained wire is not fed; it can serve as a root.
  if (!wire->MarkData.ConstraintID.isEmpty()) return false;
  // Depth first over the output pins of the wires met, as a loop: one frame per wire.
  struct TFrame {
    TWWire* Wire;
    std::vector<TWPin*> Outputs;
    // Place of the next output to try, so that the search goes on from there when a deeper frame
    // finds nothing.
    size_t At = 0;
    // The wire being tried as parent, and below it the pin that leads there; both are kept for the
    // moment a deeper frame reports success.
    TWWire* Candidate = nullptr;
    TWPin* Input = nullptr;
  };
  std::set<const TWWire*> visited;
  std::vector<TFrame> stack;
  auto enter = [&](TWWire* w) {
    visited.insert(w);
    TFrame f{w, {}};
    for (const auto& [key, pin] : w->PinOutputs) f.Outputs.push_back(pin);
    // The pins are tried by their position in the drawing, so that of several possible parents the
    // first drawn one wins, whatever the order of the keys.
    std::stable_sort(f.Outputs.begin(), f.Outputs.end(), [this](const TWPin* a, const TWPin* b) {
      return CompareEntityPos(a, b, FUseSheetUbiFun, FOrderByDwg, FSortPointMode, 0) < 0;
    });
    stack.push_back(std::move(f));
  };
  enter(wire);
  int result = -1;  // the answer of the frame just left: 1 found, 0 not found, -1 none
  while (!stack.empty()) {
    // Holds only until enter() pushes a frame, which may move the stack's storage; f must not be
    // used after that call.
    TFrame& f = stack.back();
    // Success unwinds the whole stack. If W1 is fed by W2 and W2 by a constrained W3, W2 gets W3
    // as its parent first and W1 then gets W2.
    if (result == 1) {
      f.Wire->ParentWire = f.Candidate;
      f.Wire->ParentPin = f.Input;
      FPhasesWires.push_back(f.Wire);
      stack.pop_back();
      continue;
    }
    // A failed deeper frame only means that this candidate is no use; the next output is tried.
    result = -1;
    if (f.At >= f.Outputs.size()) {
      stack.pop_back();
      result = 0;
      continue;
    }
    TWPin* input = f.Outputs[f.At++]->IOLinkWith;
    if (!input || !input->Entity) continue;
    TWWire* candidate = GetWireOfPin(FieldText(input->Entity->FData.CID_RIF), input->Tag);
    if (!candidate) continue;
    f.Candidate = candidate;
    f.Input = input;
    // A wire that has a parent or a constraint ends the search. The visited set keeps wires that
    // feed each other in a ring from being entered again.
    if (candidate->ParentWire || !candidate->MarkData.ConstraintID.isEmpty()) result = 1;
    else if (!visited.count(candidate)) enter(candidate);  // its answer comes back in `result`
  }
  return result == 1;
}

bool TWManager::AssignPhaseMark(TWWire* wire) {
  if (FParams.NumeraFasiFormato == 0) return false;
  if (wire->MarkData.Resolved) return true;
  if (!wire->ParentWire || !wire->ParentPin) return false;
  // The chain of parents up to a resolved one, as a loop; a loop of devices ends here.
  std::vector<TWWire*> chain;
  std::set<const TWWire*> visited;
  // Climbs from the wire to the first resolved ancestor, noting the wires on the way.
  for (TWWire* w = wire; !w->MarkData.Resolved; w = w->ParentWire) {
    // The insert fails when a wire is met a second time, which ends a ring of parents; nothing has
    // been changed by then.
    if (!w->ParentWire || !w->ParentPin || !visited.insert(w).second) return false;
    if (w->ParentWire->MarkData.LoadedByEntity) {
      // The parent's mark came from the drawing: this wire keeps the one on its lines.
      AcquireExistingWireMark(w);
      return false;
    }
    chain.push_back(w);
  }
  // From the ancestor down, as each wire copies its mark data from a parent that must be resolved
  // already.
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
    if (!(*at)->ParentWire->MarkData.Resolved) return false;
    ResolvePhaseMark(*at);
  }
  return true;
}

void TWManager::ResolvePhaseMark(TWWire* wire) {
  const TWWire* parent = wire->ParentWire;
  TWWireMarkData& md = wire->MarkData;
  // Errors and bus locks pass from parent to child; a child in error copies the parent's data and
  // gets no group of its own.
  wire->Error = parent->Error;
  wire->LockedByWireBusEndPoint = parent->LockedByWireBusEndPoint;
  // The parent's data are the base; the device, sheet and group fields written below then make the
  // mark this wire's own.
  md.Assign(parent->MarkData);
  md.Resolved = parent->MarkData.Resolved;
  if (wire->Error) return;
  TQnEnt* device = wire->ParentPin->Entity;
  if (!device) return;
  const REntData& d = device->FData;
  md.SiglaApp = FieldText(d.SIG_RIF);
  md.UbicApp = FieldText(d.UBI_RIF);
  md.FunzApp = FieldText(d.FUN_RIF);
  md.ColApp = FieldText(d.COL_RIF);
  if (FParams.NumeraFasiFormato == 5) SetConnectedDevice(wire);
  // The sheet of the device replaces the one copied from the parent. If it is not found, the
  // parent's sheet data remain.
  if (const TQnSheet* sheet = FOwner->SheetsList()->Find(device)) {
    md.Foglio = FieldText(sheet->PageData.Foglio);
    md.SiglaFoglio = FieldText(sheet->PageData.Sigla);
    md.UbicFoglio = FieldText(sheet->PageData.Ubicazione);
    md.FunzFoglio = FieldText(sheet->PageData.Funzione);
  }
  const QString deviceID = FieldText(d.CID_RIF);
  const auto known = FSymbolsPhasesGroup.find(deviceID);
  if (known != FSymbolsPhasesGroup.end()) {
    // All wires fed by one device share the group that the first of them was given, so no number
    // is searched for here.
    md.PhasesGroup = known->second;
    FParser.SetMarkData(md);
  } else {
    const int format = FParams.NumeraFasiFormato;
    // Levels put the parent's group in front of the number. They work with formats 1 and 2 only.
    const bool levels = FParams.NumeraFasiConLivelli && (format == 1 || format == 2);
    const QString sheetName =
        ComposeDesignationEx(md.Foglio, md.SiglaFoglio, md.UbicFoglio, md.FunzFoglio, FUseSheetUbiFun, false, {}, {});
    const QString deviceName = FUseUbiFun ? ComposeDesignation(md.SiglaApp, md.UbicApp, md.FunzApp, false) : md.SiglaApp;
    // The key decides which devices count together: all of them in format 1, those of a sheet in
    // 2, each device apart in 3 and 5, those of a sheet column in 4. With levels each parent group
    // also has its own count.
    QString key = QStringLiteral("~");
    if (format == 2) key += sheetName;
    else if (format == 3 || format == 5) key += deviceName;
    else if (format == 4) key += sheetName + u'~' + md.ColApp;
    const QString parentGroup = parent->MarkData.PhasesGroup;
    if (levels) key += u'~' + parentGroup;
    const QString separator = FieldText(FParams.Separatore);
    // Format 4 counts from 0, the others from 1.
    int number = FParser.GetNextIndex(key, format == 4 ? 0 : 1), last = number;
    QString before;
    for (bool first = true;; first = false) {
      // With "." as separator, number 1 under a parent without a group gives ".1"; with levels,
      // number 1 under that wire gives ".1.1", and without them just ".1".
      md.PhasesGroup = (levels ? parentGroup : QString()) + separator + QString::number(number);
      FParser.SetMarkData(md);
      last = number++;
      // The number does not show in the mark when it comes out the same twice, so going on would
      // not end.
      if (!first && md.Mark == before) break;
      before = md.Mark;
      if (!WireMarkLocked(md.Mark)) break;
    }
    // Stores the number last tried, so the next device with this key starts one higher.
    FParser.SetLastIndex(key, last);
    FSymbolsPhasesGroup[deviceID] = md.PhasesGroup;
  }
  // Still taken here means that a shared group or a mark without the number left no free choice.
  // It is tested before the wire locks the mark itself.
  if (!md.Mark.isEmpty() && WireMarkLocked(md.Mark) &&
      !FGlobalSignals.Exists(FParser.GetMark(md, QString(), QString(), QStringLiteral(","))))
    FNotify.NotifyMessage(16, {md.Mark, FieldText(d.POS_RIF)}, device);
  FLockedWireMark.emplace(md.Mark, wire);
}

void TWManager::SetConnectedDevice(TWWire* wire) {
  // The one device whose input pins the wire reaches, terminals aside; a second one means none.
  TQnEnt* candidate = nullptr;
  bool cancelled = false;
  for (const TWZone* zone : wire->Zones) {
    // A zone that was not resolved has no heads to read and is passed over.
    if (!zone->Resolution) continue;
    for (const auto& head : zone->Resolution->Heads)
      for (const auto& [key, pin] : head->Pins) {
        // Outputs, pins without an entity and terminals do not count as connected devices.
        if (pin->Direction == pdOutput || !pin->Entity || EntIsTerminal(pin->Entity->FData)) continue;
        if (!candidate) candidate = pin->Entity;
        else if (pin->Entity != candidate) cancelled = true;
      }
    // Leaves before any field is written, so two devices give the same result as none.
    if (cancelled) return;
  }
  if (!candidate) return;
  const REntData& d = candidate->FData;
  TWWireMarkData& md = wire->MarkData;
  md.SiglaAppCon = FieldText(d.SIG_RIF);
  md.UbicAppCon = FieldText(d.UBI_RIF);
  md.FunzAppCon = FieldText(d.FUN_RIF);
  md.ColAppCon = FieldText(d.COL_RIF);
}

}  // namespace qn
