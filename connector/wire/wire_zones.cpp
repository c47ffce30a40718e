// Zones joined through return pairs, their start sheet and first line; wires gathered from
// neighbouring zones.
#include "connector/wire/wire_zones.h"

#include <algorithm>

#include "common/text/string_padded_list.h"
#include "common/text/text_routines.h"
#include "connector/linkbase_core.h"
#include "connector/managers.h"
#include "connector/sheets.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_sheet.h"

namespace qn {

namespace {

QString SortKeyOf(const TWManager* m, const QString& shKey) {
  const TQnSheet* sheet = m->Owner()->SheetsList()->Find(shKey);
  return sheet ? sheet->GetSortKey(m->UseSheetUbiFun(), m->OrderByDwg()) : QString();
}

bool LinkTypesFit(TWLinkType a, TWLinkType b) { return a == ltNone || b == ltNone || a == b; }

// The sub-zone's nodes that carry pins of the type, without adding an empty list.
const TWSubZoneGraph::TPinNodeList& PinNodesOf(const TWSubZoneGraph* z, TWPinType type) {
  static const TWSubZoneGraph::TPinNodeList none;
  const auto at = z->PinNodes.find(type);
  return at == z->PinNodes.end() ? none : at->second;
}

// Wire buses and cables join only sub-zones of a plain wire, or of no link type yet.
bool PlainWire(const TWSubZoneGraph* z) { return z->LinkType == ltNone || z->LinkType == ltWire; }

// Sheet keys in key order, each once: sorted by their heads, thousands of them cost no tree
// of texts with a descent per key.
void OrderSheetKeys(std::vector<QString>& keys) {
  if (!std::is_sorted(keys.begin(), keys.end()))
    StableSortByKeyHeads(keys, [](const QString& k) { return QStringView(k); }, 0, nullptr, std::less<>());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

}  // namespace

void MergeMarkRefs(std::map<QString, std::unique_ptr<TWMarkRef>>& into,
                   const std::map<QString, std::unique_ptr<TWMarkRef>>& from, const QString& sheetKey) {
  for (const auto& [mark, ref] : from) {
    auto& kept = into[mark];
    if (!kept) {
      kept = std::make_unique<TWMarkRef>();
      kept->Entity = ref->Entity;
    }
    kept->LineCount += ref->LineCount;
    if (!sheetKey.isEmpty()) kept->SheetIDs.Add(sheetKey);
    for (qsizetype i = 0; i < ref->SheetIDs.Count(); ++i) kept->SheetIDs.Add(ref->SheetIDs.Strings(i));
  }
}

void TWSubZoneGraph::GetSubZoneLinkedByPin(QStringList& subZoneIDs) const {
  subZoneIDs.clear();
  if (!Sheet) return;
  QStringList found;
  for (const auto& [key, pin] : PinLinkToList) {
    Sheet->GetSubZonesOfPin(key, found);
    subZoneIDs << found;
    const QString entityID = pin->Entity ? FieldText(pin->Entity->FData.CID_RIF) : QString();
    for (const QString& tag : pin->LinkToTags.Items()) {
      Sheet->GetSubZonesOfPin(entityID, tag, found);
      subZoneIDs << found;
    }
  }
}

// --- zones ---------------------------------------------------------------------------------

bool TWSubZoneList::Add(TWSubZoneGraph* z) {
  bool& held = FHeld[z];
  if (held) return false;
  held = true;
  if (FSorted && !FItems.empty() && !(FItems.back().first < z->ID())) FSorted = false;
  FItems.emplace_back(z->ID(), z);
  FInOrder.push_back(z);
  return true;
}

void TWSubZoneList::Sort() const {
  if (FSorted) return;
  // Fresh IDs mostly differ in their first units: those are compared before the texts.
  StableSortByKeyHeads(FItems, [](const value_type& v) { return QStringView(v.first); }, 0, nullptr, std::less<>());
  FSorted = true;
}

size_t TWSubZoneList::count(const QString& id) const {
  Sort();
  const auto at = std::lower_bound(FItems.cbegin(), FItems.cend(), id,
                                   [](const value_type& a, const QString& b) { return a.first < b; });
  return at != FItems.cend() && at->first == id ? 1 : 0;
}

TWZone::TWZone(TWManager* owner) : FirstLine(std::make_unique<TWLine>()), FOwner(owner), FID(NewFastGuidHex()) {}

// A join through a wire bus or a cable, found when its sub-zone's returns are walked and made
// when its turn comes: the joins made meanwhile decide whether its pair is still new.
struct TWZone::TJoin {
  bool Cable = false;
  TWSubZoneNode* Node = nullptr;  // this side's node
  TWPin* P = nullptr;             // this side's end point or conductor
  // Wire bus: the end point at the other end of a link edge of the bus zone.
  TWZone* Bus = nullptr;
  TQnEnt* Q = nullptr;
  bool Parallel = false;
  // Cable: the conductor of the same text at the cable's other end, on its sheet, and a node
  // carrying it there; the first node of a conductor decides for all of its nodes.
  TWPin* QPin = nullptr;
  TWSubZoneNode* M = nullptr;
  const TWZone* CableZone = nullptr;
  bool GroupStart = false;
};

std::vector<TWSubZoneNode*> TWZone::PartnerNodes(const TJoinPairs& pairs, const QString& key) {
  std::vector<TWSubZoneNode*> out;
  for (auto at = pairs.lower_bound({key, QString()}); at != pairs.end() && at->first.first == key; ++at) {
    const auto back = pairs.find({at->first.second, key});
    if (back != pairs.end() && back->second) out.push_back(back->second);
  }
  return out;
}

void TWZone::CollectJoins(TWSubZoneGraph* z, std::vector<TJoin>& joins) {
  if (!PlainWire(z) || !z->Holds(TWSubZoneGraph::szJoinPins)) return;
  // End points on a plain wire: the end points that the bus zones they touch link them to.
  for (TWSubZoneNode* n : PinNodesOf(z, ptWireBusEndPoint))
    for (TWPin* p : n->GetPinDictList(ptWireBusEndPoint)) {
      if (!p->Entity) continue;
      const QString id = FieldText(p->Entity->FData.CID_RIF);
      for (TWZone* bus : FOwner->GetZonesOfPin(id, p->Tag)) {
        if (bus == this || bus->LinkType != ltWireBus) continue;
        bus->Resolve(false);
        const TWZoneResolution& r = *bus->Resolution;
        for (auto [l, end] = r.WireBusEndPoint2Node.equal_range(id); l != end; ++l)
          for (const TWLinkEdge& e : r.LinkEdges) {
            if (e.Node1 != l->second && e.Node2 != l->second) continue;
            const int other = e.Node1 == l->second ? e.Node2 : e.Node1;
            if (other < 0) continue;
            const TWPin* q = r.LinkNodes[size_t(other)].Pin;
            if (!q || !q->Entity) continue;
            TJoin join;
            join.Node = n;
            join.P = p;
            join.Bus = bus;
            join.Q = q->Entity;
            join.Parallel = e.IsParallelEdge;
            joins.push_back(join);
          }
      }
    }
  // Conductors of a cable: the conductor of the same text at the other end of each cable
  // line that the cable's connector touches.
  for (TWSubZoneNode* n : PinNodesOf(z, ptCableConductor))
    for (TWPin* p : n->GetPinDictList(ptCableConductor)) {
      if (!p->Entity) continue;
      std::vector<TWPin*> cablePins;
      FOwner->GetEntityPinList(FieldText(p->Entity->FData.CID_RIF), cablePins);
      for (const TWPin* c : cablePins) {
        if (c->PinType != ptCableConnector || !c->Entity) continue;
        for (const TWZone* k : FOwner->GetZonesOfPin(FieldText(c->Entity->FData.CID_RIF), c->Tag)) {
          if (k->LinkType != ltCable) continue;
          for (const auto& [subID, sub] : k->SubZones) {
            if (sub->LinkType != ltCable) continue;
            for (TWSubZoneNode* x : PinNodesOf(sub, ptPin))
              for (const TWPin* c2 : x->PinList()) {
                if (c2 == c || !c2->Entity || c2->PinType != ptCableConnector) continue;
                const QString otherCable = FieldText(c2->Entity->FData.CID_RIF);
                const TWSheet* sheet = FOwner->GetSheetOfEntity(otherCable);
                if (!sheet) continue;
                std::vector<TWPin*> otherPins;
                FOwner->GetEntityPinList(otherCable, otherPins);
                for (TWPin* q : otherPins) {
                  if (q->PinType != ptCableConductor || q->Text != p->Text) continue;
                  std::vector<TWSubZoneNode*> nodes;
                  sheet->FindPinNodes(otherCable, q->Tag, nodes);
                  bool first = true;
                  for (TWSubZoneNode* m : nodes) {
                    if (!PlainWire(m->SubZone())) continue;
                    TJoin join;
                    join.Cable = true;
                    join.Node = n;
                    join.P = p;
                    join.QPin = q;
                    join.M = m;
                    join.CableZone = k;
                    join.GroupStart = first;
                    first = false;
                    joins.push_back(join);
                  }
                }
              }
          }
        }
      }
    }
}

std::vector<TWSubZoneGraph*> TWZone::Join(const TJoin& join, bool& groupOpen) {
  std::vector<TWSubZoneGraph*> reached;
  if (!join.Cable) {
    const QString pID = FieldText(join.P->Entity->FData.CID_RIF), qID = FieldText(join.Q->FData.CID_RIF);
    TJoinPairs& pairs = join.Parallel ? WBEndPointPairsParallel : WBEndPointPairs;
    if (pairs.count({pID, qID})) return reached;
    const TWSheet* sheet = FOwner->GetSheetOfEntity(qID);
    if (!sheet) return reached;
    std::vector<TWSubZoneNode*> nodes;
    sheet->FindPinNodes(qID, QString(), nodes);
    for (TWSubZoneNode* m : nodes) {
      if (!PlainWire(m->SubZone())) continue;
      pairs[{pID, qID}] = join.Node;
      pairs[{qID, pID}] = m;
      ReturnEdges.push_back({join.P->Entity, join.Q, join.Node, m, true, join.Node->SubZone(), m->SubZone()});
      FOwner->RelateBusZone(join.Bus->ID(), FID);
      reached.push_back(m->SubZone());
      break;
    }
    return reached;
  }
  const TWPin* p = join.P;
  const TWPin* q = join.QPin;
  if (join.GroupStart) groupOpen = !CableConductorPairs.count({p->Key, q->Key});
  if (!groupOpen) return reached;
  CableConductorPairs[{p->Key, q->Key}] = join.Node;
  CableConductorPairs[{q->Key, p->Key}] = join.M;
  const bool backward = join.CableZone->ReturnDir < 0;
  const bool pFirst = CompareEntityPos(p, q, FOwner->UseUbiFun(), FOwner->OrderByDwg(), FOwner->SortPointMode(), 0) <= 0;
  const bool forward = join.CableZone->ReturnDir >= 0;
  TWSubZoneGraph* zp = join.Node->SubZone();
  TWSubZoneGraph* zq = join.M->SubZone();
  if (backward == pFirst) ReturnEdges.push_back({q->Entity, p->Entity, join.M, join.Node, forward, zq, zp});
  else ReturnEdges.push_back({p->Entity, q->Entity, join.Node, join.M, forward, zp, zq});
  reached.push_back(zq);
  return reached;
}

// One frame per sub-zone being walked: where its walk of returns and links stands, then its
// joins through wire buses and cables.
struct TWZoneWalk::TFrame {
  TWSubZoneGraph* Z;
  TWSubZoneGraph::TReturnList::const_iterator ReturnAt, ReturnEnd;  // the list is not changed meanwhile
  TQnReturnLink Link;
  TQnEnt* Ret = nullptr;
  TWSubZoneNode* RetNode = nullptr;
  // The link of the return the walk came in by, asked of the link manager when the join was
  // made: the walk of this sub-zone's returns takes it rather than asking again.
  TQnEnt* EntryRet = nullptr;
  TQnReturnLink EntryLink;
  bool EntryPending = false, EntryFound = false;
  size_t LinkedAt = 0;
  bool HasLink = false;
  bool JoinsCollected = false;
  std::vector<TWZone::TJoin> Joins;
  size_t JoinAt = 0;
  bool GroupOpen = false;
};

TWZoneWalk::TWZoneWalk() = default;
TWZoneWalk::~TWZoneWalk() = default;

namespace {

// A link as a fresh one reads, its list keeping its room.
void ResetLink(TQnReturnLink& link) {
  link.Start = false;
  link.Forward = true;
  link.Linked.clear();
}

}  // namespace

void TWZone::Analyze(TWSubZoneGraph* start, TWZoneWalk* walk) {
  using TFrame = TWZoneWalk::TFrame;
  TWZoneWalk own;
  TWZoneWalk& w = walk ? *walk : own;
  w.FDepth = 0;
  w.FPairs.Reset();
  TWZoneWalk::TReturnPairs& pairs = w.FPairs;
  std::vector<TFrame>& frames = w.FFrames;
  TLinkbase* dbc = FOwner->Owner();
  TQnLinkManagerBase* links = dbc->LinkManager();
  const TWNotifySender& notify = FOwner->Notify();
  // A frame left by an earlier walk is set as a fresh one would be, keeping its lists' room.
  auto push = [&](TWSubZoneGraph* z) -> TFrame* {
    if (!SubZones.Add(z)) return nullptr;
    if (w.FDepth == frames.size()) frames.emplace_back();
    TFrame& f = frames[w.FDepth++];
    f.Z = z;
    f.ReturnAt = z->ReturnToNodeList.begin();
    f.ReturnEnd = z->ReturnToNodeList.end();
    // Each return's record is read for its erased flag: asked for together, the records of
    // a sub-zone's returns (one on each of its ends, mostly) are waited for once.
    for (auto at = f.ReturnAt; at != f.ReturnEnd; ++at)
      if (at->second.Ent) __builtin_prefetch(&at->second.Ent->FData.Erased);
    ResetLink(f.Link);
    f.Ret = nullptr;
    f.RetNode = nullptr;
    f.EntryRet = nullptr;
    ResetLink(f.EntryLink);
    f.EntryPending = f.EntryFound = false;
    f.LinkedAt = 0;
    f.HasLink = false;
    f.JoinsCollected = false;
    f.Joins.clear();
    f.JoinAt = 0;
    f.GroupOpen = false;
    return &f;
  };
  // The partner's link, handed to its frame by exchange: the lists go round the frames.
  TQnReturnLink link2;
  QString sheetKey;
  push(start);
  while (w.FDepth > 0) {
    TFrame& f = frames[w.FDepth - 1];
    if (f.JoinsCollected) {
      if (f.JoinAt >= f.Joins.size()) {
        --w.FDepth;
        continue;
      }
      const TJoin join = f.Joins[f.JoinAt++];
      for (TWSubZoneGraph* next : Join(join, f.GroupOpen)) push(next);  // invalidates f
      continue;
    }
    if (!f.HasLink) {
      if (f.ReturnAt == f.ReturnEnd) {
        f.JoinsCollected = true;
        CollectJoins(f.Z, f.Joins);
        continue;
      }
      const TWReturnAt& at = (f.ReturnAt++)->second;
      // What the connector finds under the key, short of erased records.
      f.Ret = at.Ent && !at.Ent->IsErased() ? at.Ent : nullptr;
      f.RetNode = at.Node;
      ResetLink(f.Link);
      if (!f.Ret || !links) continue;
      // The connector holds one entity under a return's ID: the entity tells the return.
      if (f.EntryPending && f.Ret == f.EntryRet) {
        f.EntryPending = false;
        if (!f.EntryFound) continue;
        std::swap(f.Link, f.EntryLink);
      } else if (!links->GetReturnLinkOf(f.Ret, f.Link)) {
        continue;
      }
      // Of each partner the walk reads its sheet and the node its sheet graph noted: both
      // asked for at once rather than one after the other.
      for (const TQnEnt* r2 : f.Link.Linked)
        if (r2) {
          __builtin_prefetch(&r2->Sheet);
          FOwner->PrefetchReturnNode(r2);
        }
      const REntData& d = f.Ret->FData;
      if (f.Link.Linked.empty())
        notify.NotifyMessage(9, {FieldText(d.SIG_RIF), FieldText(d.POS_RIF)}, f.Ret);
      else if (f.Link.Linked.size() > 1)
        notify.NotifyMessage(10, {FieldText(d.SIG_RIF), FieldText(d.POS_RIF)}, f.Ret);
      f.HasLink = true;
      f.LinkedAt = 0;
      continue;
    }
    if (f.LinkedAt >= f.Link.Linked.size()) {
      f.HasLink = false;
      continue;
    }
    TQnEnt* r2 = f.Link.Linked[f.LinkedAt++];
    if (!r2) continue;
    // A pair joined already (the return the walk came in by) has its sheets held: nothing to
    // look up again.
    if (pairs.Contains(f.Ret, r2)) continue;
    // The partner's node as its sheet graph noted it, when that graph is of the connector
    // sheet that holds the partner: the one its sheet key names. Else the key is looked up.
    const TWManager::TReturnNoted noted = FOwner->ReturnNodeOf(r2);
    TWSubZoneNode* n2 = noted.Node;
    TWSubZoneGraph* z2 = noted.SubZone;
    if (!z2 || !z2->Sheet || !r2->Sheet || z2->Sheet->QnSheet() != r2->Sheet) {
      // The partner's sheet key, written into one text kept for the whole walk.
      sheetKey.resize(0);
      sheetKey.append(FieldView(r2->FData.FOG_RIF)).append(kKeySep).append(FieldView(r2->FData.DWG_NOM));
      TWSheet* sheet2 = FOwner->FindSheet(sheetKey);
      if (!sheet2) {
        // A partner on a sheet the manager does not hold ends this sub-zone's walk of returns.
        f.ReturnAt = f.ReturnEnd;
        f.HasLink = false;
        continue;
      }
      n2 = sheet2->FindReturnNode(FieldText(r2->FData.CID_RIF));
      if (!n2) continue;
      z2 = n2->SubZone();
    }
    if (!z2 || !LinkTypesFit(f.Z->LinkType, z2->LinkType)) continue;
    if (!pairs.Add(f.Ret, r2)) continue;
    pairs.Add(r2, f.Ret);
    TWSubZoneNode* n1 = f.RetNode;
    ResetLink(link2);
    const bool r2Known = links->GetReturnLinkOf(r2, link2);
    TWReturnEdge e;
    if (f.Link.Start) e = {f.Ret, r2, n1, n2, f.Link.Forward, f.Z, z2};
    else e = {r2, f.Ret, n2, n1, r2Known ? link2.Forward : true, z2, f.Z};
    ReturnEdges.push_back(e);
    if (r2Known && link2.Forward != f.Link.Forward)
      notify.NotifyMessage(38, {FieldText(e.Return2->FData.SIG_RIF), FieldText(e.Return2->FData.POS_RIF)}, e.Return2);
    if (TFrame* next = push(z2)) {  // invalidates f
      next->EntryRet = r2;
      std::swap(next->EntryLink, link2);
      next->EntryPending = true;
      next->EntryFound = r2Known;
    }
  }
}

QString TWZone::RelatedSheetKey(const TWSubZoneGraph* subZone) const {
  QString key;
  FOwner->SheetToSubZone().FindB(subZone->ID(), 0, key);
  return key;
}

namespace {
constexpr size_t kZoneDataAhead = 4;
}  // namespace

void TWZone::SetZoneData(TWSheetKeyMemo* memo) {
  StartSheetKey.clear();
  ReturnDir = 0;
  FirstLine->SetNull();
  SheetKeys.clear();
  // Each sub-zone's sheet key: every sub-zone of a held sheet graph is related to the key the
  // sheet is held under, which the sheet tells; the others are asked of the manager once,
  // since a join names two of them.
  TAddressTable<TWSubZoneGraph, std::optional<QString>> keys;
  auto keyOf = [&](const TWSubZoneGraph* z) -> QString {
    if (z->Sheet && !z->Sheet->Key().isNull()) return z->Sheet->Key();
    std::optional<QString>& key = keys[z];
    if (!key) key = RelatedSheetKey(z);
    return *key;
  };
  if (SubZones.size() == 1) {
    StartSheetKey = keyOf(SubZones.begin()->second);
  } else {
    // The start sheet: of the forward joins the smallest sheet, else of the backward ones
    // the greatest, taking the side of the join that has lines.
    QString forward, backward, forwardSort, backwardSort;
    bool hasForward = false, hasBackward = false;
    for (size_t i = 0; i < ReturnEdges.size(); ++i) {
      const TWReturnEdge& e = ReturnEdges[i];
      // The joined sub-zones lie apart in their sheets' pools: the lines read of them (its
      // edge count and its sheet) are asked for a few joins ahead.
      if (i + kZoneDataAhead < ReturnEdges.size()) {
        const TWSubZoneGraph* ahead = ReturnEdges[i + kZoneDataAhead].Sub1;
        __builtin_prefetch(&ahead->Edges());
        __builtin_prefetch(&ahead->Sheet);
      }
      TWSubZoneGraph* z1 = e.Sub1;
      TWSubZoneGraph* z2 = e.Sub2;
      QString candidate;
      if (z1->EdgeCount() > 0) candidate = keyOf(z1);
      else if (z2->EdgeCount() > 0) candidate = keyOf(z2);
      if (candidate.isEmpty()) continue;
      QString sortKey;
      if (memo) {
        const auto [at, fresh] = memo->SortKeys.try_emplace(candidate);
        if (fresh) at->second = SortKeyOf(FOwner, candidate);
        sortKey = at->second;
      } else {
        sortKey = SortKeyOf(FOwner, candidate);
      }
      if (e.DirForward) {
        if (!hasForward || sortKey < forwardSort) forward = candidate, forwardSort = sortKey, hasForward = true;
      } else if (!hasBackward || sortKey > backwardSort) {
        backward = candidate, backwardSort = sortKey, hasBackward = true;
      }
    }
    if (hasForward) StartSheetKey = forward, ReturnDir = 1;
    else if (hasBackward) StartSheetKey = backward, ReturnDir = -1;
  }
  // Moved in: the default constructor's member initialisers are not usable inside the
  // class that declares the optional, which some compilers hold against emplace().
  FGathered.emplace(TGathered{});
  SheetKeys.reserve(SubZones.size());
  const auto last = SubZones.end();
  for (auto at = SubZones.begin(); at != last; ++at) {
    // In ID order the sub-zones lie apart: their fields are asked for a few ahead.
    if (last - at > std::ptrdiff_t(kZoneDataAhead)) __builtin_prefetch(&(at + kZoneDataAhead)->second->Sheet);
    const auto& [id, z] = *at;
    if (LinkType == ltNone) LinkType = z->LinkType;
    if (z->SubZoneHasLevelRef) ZoneHasLevelRef = true;
    if (z->Holds(TWSubZoneGraph::szConstraints))
      FGathered->Constraints.insert(FGathered->Constraints.end(), z->Constraints.begin(), z->Constraints.end());
    if (z->Holds(TWSubZoneGraph::szPinIO)) FGathered->PairedPinSubZones.push_back(z);
    if (z->Holds(TWSubZoneGraph::szPinLinkTo)) FGathered->AnyLinkedPins = true;
    const QString key = keyOf(z);
    if (key.isEmpty()) continue;
    SheetKeys.push_back(key);
    if (key == StartSheetKey && z->FirstLine && z->FirstLine->Entity) {
      TWSheet* sheet = FOwner->FindSheet(key);
      const auto mode = sheet ? sheet->SortPointMode() : FOwner->SortPointMode();
      if (!FirstLine->Entity || ComparePoints(FirstLine->PtPos, z->FirstLine->PtPos, mode, 0) > 0)
        FirstLine->Assign(z->FirstLine.get());
    }
    if (z->Holds(TWSubZoneGraph::szMarks)) MergeMarkRefs(ExsistingMarksOnSheet, z->ExsistingMarks, key);
  }
  OrderSheetKeys(SheetKeys);
  WireBusSignals.clear();
  if (LinkType == ltWireBus)
    for (const auto& [id, z] : SubZones)
      for (int i = 0; i < z->NodeCount(); ++i)
        for (const auto& [type, pins] : z->Node(i)->PinDict)
          for (const TWPin* pin : pins) {
            if (pin->PinType != ptWireBusEndPoint || !pin->Entity) continue;
            const QString signal = ReturnMarkLevel(FieldText(pin->Entity->FData.SIG_RIF));
            if (signal.isEmpty()) FOwner->Notify().NotifyMessage(33, pin->Entity);
            const auto at = std::lower_bound(WireBusSignals.begin(), WireBusSignals.end(), signal);
            if (at == WireBusSignals.end() || *at != signal) WireBusSignals.insert(at, signal);
          }
  if (LinkType == ltNone) LinkType = ltWire;
}

void TWZone::ExtractConstraints(std::vector<TWConstraint*>& list) const {
  list.clear();
  if (FGathered) {
    list = FGathered->Constraints;
    return;
  }
  for (const auto& [id, z] : SubZones)
    for (int i = 0; i < z->Constraints.Count(); ++i) list.push_back(z->Constraints.GetKey(i));
}

int TWZone::AddAssignedPhases(TStringPaddedList& phaseList) const {
  for (const auto& [id, z] : SubZones)
    for (int i = 0; z->Phases && i < z->Phases->Count(); ++i) phaseList.Add(z->Phases->GetKey(i));
  return phaseList.Count();
}

int TWZone::GetAssignedPhases(TStringPaddedList& phaseList) const {
  phaseList.Clear();
  return AddAssignedPhases(phaseList);
}

std::vector<TWSubZoneGraph*> TWZone::PairedPinSubZones() const {
  if (FGathered) return FGathered->PairedPinSubZones;
  std::vector<TWSubZoneGraph*> list;
  for (const auto& [id, z] : SubZones)
    if (!z->PinIOList.empty()) list.push_back(z);
  return list;
}

bool TWZone::AnyLinkedPins() const {
  if (FGathered) return FGathered->AnyLinkedPins;
  for (const auto& [id, z] : SubZones)
    if (!z->PinLinkToList.empty()) return true;
  return false;
}

// --- wires ---------------------------------------------------------------------------------

TWWire::TWWire(TWManager* owner) : FirstLine(std::make_unique<TWLine>()), FOwner(owner), FID(NewFastGuidHex()) {
  ClearMarkData();
}

int TWWire::GetAssignedPhases(TStringPaddedList& phaseList) const {
  phaseList.Clear();
  for (const TWZone* zone : Zones) zone->AddAssignedPhases(phaseList);
  return phaseList.Count();
}

void TWWire::ClearMarkData() {
  Position = -1;
  Error = false;
  LockedByWireBusEndPoint = false;
  ParentWire = nullptr;
  ParentPin = nullptr;
  MarkData.Clear(false);
  MarkData.IsAWireBus = LinkType == ltWireBus;
}

bool TWWire::HasWireReturns() const {
  for (const TWZone* zone : Zones)
    for (const auto& entry : zone->SubZones)
      if (!entry.second->ReturnToNodeList.empty()) return true;
  return false;
}

QString TWWire::GetUbic() const { return MarkData.ConstraintID.isEmpty() ? MarkData.UbicFoglio : MarkData.UbicVin; }

QString TWWire::GetFunz() const { return MarkData.ConstraintID.isEmpty() ? MarkData.FunzFoglio : MarkData.FunzVin; }

void TWWire::LoadGraph(TWZone* zone) {
  Zones.clear();
  PinInputs.clear();
  PinOutputs.clear();
  FirstLine->SetNull();
  StartSheetKey.clear();
  int dir = 0;
  std::set<QString> held;
  std::vector<TWZone*> stack{zone};
  while (!stack.empty()) {
    TWZone* z = stack.back();
    stack.pop_back();
    if (!held.insert(z->ID()).second) continue;
    Zones.push_back(z);
    if (LinkType == ltNone) LinkType = z->LinkType;
    SheetKeys.insert(SheetKeys.end(), z->SheetKeys.begin(), z->SheetKeys.end());
    MergeMarkRefs(ExsistingMarksOnWire, z->ExsistingMarksOnSheet, QString());
    if (!z->StartSheetKey.isEmpty()) {
      if (StartSheetKey.isEmpty()) {
        StartSheetKey = z->StartSheetKey;
        dir = z->ReturnDir;
      } else if (dir == z->ReturnDir) {
        const QString mine = SortKeyOf(FOwner, StartSheetKey), theirs = SortKeyOf(FOwner, z->StartSheetKey);
        if (dir >= 0 ? theirs <= mine : theirs > mine) StartSheetKey = z->StartSheetKey;
      } else if (dir == 0 || (dir < 0 && z->ReturnDir > 0)) {
        StartSheetKey = z->StartSheetKey;
        dir = z->ReturnDir;
      }
    }
    for (const TWSubZoneGraph* sub : z->PairedPinSubZones()) {
      std::map<QString, TWPin*> inputs, outputs;
      sub->GetInputOutputPins(inputs, outputs);
      PinInputs.insert(inputs.begin(), inputs.end());
      PinOutputs.insert(outputs.begin(), outputs.end());
    }
    QStringList neighbours;
    FOwner->GetZoneNeighbours(z->ID(), neighbours);
    // Reverse: the first neighbour is walked first.
    for (auto n = neighbours.rbegin(); n != neighbours.rend(); ++n)
      if (!held.count(*n))
        if (TWZone* other = FOwner->FindZone(*n)) stack.push_back(other);
  }
  OrderSheetKeys(SheetKeys);
  TWSheet* sheet = FOwner->FindSheet(StartSheetKey);
  FirstZone = nullptr;
  if (!sheet) return;
  std::set<const TWZone*> mine(Zones.begin(), Zones.end());
  for (int i = 0; i < sheet->Count(); ++i) {
    TWSubZoneGraph* z = sheet->GetItems(i);
    if (!z->FirstLine || !z->FirstLine->Entity) continue;
    TWZone* zoneOf = FOwner->GetZoneOfSubZone(z->ID());
    if (!zoneOf || !mine.count(zoneOf)) continue;
    if (!FirstLine->Entity || ComparePoints(FirstLine->PtPos, z->FirstLine->PtPos, sheet->SortPointMode(), 0) > 0) {
      FirstLine->Assign(z->FirstLine.get());
      FirstZone = zoneOf;
    }
  }
}

}  // namespace qn
