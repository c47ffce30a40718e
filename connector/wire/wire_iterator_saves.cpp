// The save and write iterations of the wire iterator: the entities of one drawing on which the
// host writes the analysis back (wire marks, levels, bus signals, constraints to insert,
// return targets, marker data) and the lines that carry mark and level texts; the marks of a
// sheet for its title block.
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>

#include "common/text/text_routines.h"
#include "connector/designations.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/managers.h"
#include "connector/sheets.h"
#include "connector/wire/wire_iterator.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_search_data.h"
#include "connector/wire/wire_sheet.h"
#include "connector/wire/wire_zones.h"

namespace qn {

namespace {

const QChar kBar(0x00A6);

bool SameDwg(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString EntKey(const TQnEnt* e) { return e ? FieldText(e->FData.CID_RIF) : QString(); }

// The head nodes around a return: those of the edges at its node with their neighbours, and
// the ends of the head edges over them; empty without sheet, node or zone.
std::set<int> ReturnHeadSet(const TWManager& manager, const TQnEnt* ret, const TWZone** zoneOut = nullptr) {
  std::set<int> heads;
  const TWSheet* sheet = manager.GetSheetOfEntity(EntKey(ret));
  const TWSubZoneNode* node = sheet ? sheet->FindReturnNode(EntKey(ret)) : nullptr;
  const TWZone* zone = node && node->SubZone() ? manager.GetZoneOfSubZone(node->SubZone()->ID()) : nullptr;
  if (zoneOut) *zoneOut = zone;
  if (!zone || !zone->Resolution) return heads;
  const TWZoneResolution& r = *zone->Resolution;
  for (int i = 0; i < node->EdgeCount(); ++i) {
    const auto* edge = static_cast<const TWSubZoneEdge*>(node->Edges(i));
    if (const TWHeadNode* head = r.FindHeadNodeOfSubZoneEdge(edge)) {
      heads.insert(head->Index);
      for (int he : head->HeadEdges)
        if (he >= 0 && size_t(he) < r.HeadEdges.size())
          heads.insert(r.HeadEdges[size_t(he)].Head1 == head->Index ? r.HeadEdges[size_t(he)].Head2 : r.HeadEdges[size_t(he)].Head1);
    }
    for (auto [it, end] = r.SubZoneEdgeToHeadEdges.equal_range(edge); it != end; ++it) {
      heads.insert(r.HeadEdges[size_t(it->second)].Head1);
      heads.insert(r.HeadEdges[size_t(it->second)].Head2);
    }
  }
  heads.erase(-1);
  return heads;
}

// The pins reached from a return across its pairs: from each return joined to it, the pins
// of that return's sub-zone on the heads it shares with this return, going on while heads
// are shared; each return visited once.
std::vector<TWPin*> PinsReachedThroughReturn(const TWManager& manager, const TQnEnt* ret) {
  std::vector<TWPin*> reached;
  const TWZone* zone = nullptr;
  const std::set<int> own = ReturnHeadSet(manager, ret, &zone);
  if (!zone || !zone->Resolution) return reached;
  const TWZoneResolution& r = *zone->Resolution;
  std::set<const TQnEnt*> visited;
  struct TStep {
    const TQnEnt* Return;
    const TWReturnEdge* Via;
  };
  std::vector<TStep> stack;
  for (const TWReturnEdge& e : zone->ReturnEdges)
    if (e.Return1 == ret || e.Return2 == ret) stack.push_back({e.Return1 == ret ? e.Return2 : e.Return1, &e});
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    const TStep step = stack.back();
    stack.pop_back();
    if (!step.Return || !step.Via || !visited.insert(step.Return).second) continue;
    // Head indexes compare within one zone's resolution only.
    const TWZone* itsZone = nullptr;
    const std::set<int> heads = ReturnHeadSet(manager, step.Return, &itsZone);
    if (itsZone != zone) continue;
    if (std::none_of(heads.begin(), heads.end(), [&own](int h) { return own.count(h) != 0; })) continue;
    const TWSubZoneNode* held = step.Return == step.Via->Return1 ? step.Via->Node1 : step.Via->Node2;
    TWSubZoneGraph* sub = held ? held->SubZone() : nullptr;
    if (!sub) continue;
    for (int n = 0; n < sub->NodeCount(); ++n)
      for (TWPin* pin : sub->Node(n)->PinList()) {
        const std::vector<TWHeadNode*> pinHeads = r.FindPinNodes(pin->Key);
        const bool onOwn = std::any_of(pinHeads.begin(), pinHeads.end(), [&own](const TWHeadNode* h) { return own.count(h->Index) != 0; });
        if (onOwn && std::find(reached.begin(), reached.end(), pin) == reached.end()) reached.push_back(pin);
      }
    // On along the other joins of this return's sub-zone.
    std::vector<TStep> further;
    for (const TWReturnEdge& e : zone->ReturnEdges) {
      if (&e == step.Via) continue;
      if (e.Node1 && e.Node1->SubZone() == sub) further.push_back({e.Return2, &e});
      else if (e.Node2 && e.Node2->SubZone() == sub) further.push_back({e.Return1, &e});
    }
    stack.insert(stack.end(), further.rbegin(), further.rend());
  }
  return reached;
}

}  // namespace

// Signals grouped by the natural key of their prefix; each group's numbers as runs:
// L1, L2, L3 and N give "L1..L3,N"; L1 and L2 "L1,L2"; L1 and L3 "L1,L3".
QString CompressBusSignals(const QStringList& signalNames) {
  struct TGroup {
    QString Prefix;
    std::set<int> Numbers;
  };
  std::map<QString, TGroup> groups;
  for (const QString& name : signalNames) {
    qsizetype cut = name.size();
    while (cut > 0 && name[cut - 1].isDigit() && name[cut - 1].unicode() < 128) --cut;
    const QString prefix = name.left(cut);
    TGroup& g = groups.try_emplace(NaturalSortKey(prefix), TGroup{prefix, {}}).first->second;
    bool ok = false;
    const int number = name.mid(cut).toInt(&ok);
    if (ok) g.Numbers.insert(number);
  }
  QStringList parts;
  for (const auto& [key, g] : groups) {
    if (g.Numbers.empty()) {
      if (!g.Prefix.isEmpty()) parts << g.Prefix;
      continue;
    }
    for (auto at = g.Numbers.begin(); at != g.Numbers.end();) {
      const int first = *at;
      int last = first;
      for (++at; at != g.Numbers.end() && *at == last + 1; ++at) last = *at;
      QString part = g.Prefix + QString::number(first);
      if (last > first) part += (last == first + 1 ? QStringLiteral(",") : QStringLiteral("..")) + g.Prefix + QString::number(last);
      parts << part;
    }
  }
  return parts.join(u',');
}

void TWIterator::AddSaveItem(TQnEnt* entity, TWSubZoneGraph* subZone, TSaveEntData::TEntType type, bool allowNoGraph) {
  if (!entity) return;
  auto item = std::make_unique<TSaveEntData>();
  item->Entity = entity;
  item->EntType = type;
  if (subZone) {
    if (subZone->LinkType != ltNone && subZone->LinkType != ltWire && subZone->LinkType != ltWireBus) return;
    TWZone* zone = FWManager->GetZoneOfSubZone(subZone->ID());
    TWWire* wire = zone ? FWManager->GetWireOfZone(zone->ID()) : nullptr;
    if (!wire) return;
    item->SubZone = subZone;
    item->Zone = zone;
    item->Wire = wire;
  } else if (!allowNoGraph) {
    return;
  }
  FSaveEntDataList.Add(item.release());
}

int32_t TWIterator::SaveFirst() {
  const QString dwg = FBufferIN.ReadStr();
  FSaveEntDataList.Clear();
  FMarkerLinks.clear();
  FSavesBuiltUnder = FWManager->UpdateCount();
  std::set<const TQnEnt*> markers;
  for (const QString& key : FWManager->SheetKeys()) {
    TWSheet* sheet = FWManager->FindSheet(key);
    if (!sheet || !sheet->QnSheet() || !SameDwg(FieldText(sheet->QnSheet()->PageData.Dwg), dwg)) continue;
    if (!FWManager->SheetEnabledForAnalysis(key)) continue;
    for (int i = 0; i < sheet->LinesCount(); ++i) {
      TQnEnt* line = sheet->GetLines(i);
      AddSaveItem(line, sheet->GetSubZoneOfLine(EntKey(line)), TSaveEntData::etLine, false);
    }
    for (int i = 0; i < sheet->ReturnsCount(); ++i) {
      TQnEnt* ret = sheet->GetReturns(i);
      AddSaveItem(ret, sheet->GetSubZoneOfReturn(EntKey(ret)), TSaveEntData::etReturn, false);
    }
    for (const auto& [id, owned] : sheet->SubZones()) {
      TWSubZoneGraph* sub = owned.get();
      if (sub->LinkType == ltWire) {
        for (qsizetype c = 0; c < sub->Constraints.Count(); ++c) {
          const auto* marker = dynamic_cast<const TWMarkerConstraint*>(sub->Constraints.GetKey(c));
          if (!marker || !marker->Entity()) continue;
          AddSaveItem(marker->Entity(), sub, TSaveEntData::etMarker, false);
          markers.insert(marker->Entity());
        }
      } else if (sub->LinkType == ltWireBus) {
        for (int n = 0; n < sub->NodeCount(); ++n)
          for (TWPin* pin : sub->Node(n)->PinList())
            if (pin->PinType == ptWireBusEndPoint) AddSaveItem(pin->Entity, sub, TSaveEntData::etWBEndPoint, false);
      }
    }
    const TQnKeyList<TQnEnt*>& loose = sheet->NotAssignedConstraints();
    for (qsizetype i = 0; i < loose.Count(); ++i) {
      TQnEnt* ent = loose.GetKey(i);
      if (ent && EntIsSymbol(ent->FData) && FieldView(ent->FData.TIP_BLO) == u"VM" && !markers.count(ent))
        AddSaveItem(ent, nullptr, TSaveEntData::etMarker, true);
    }
  }
  for (const auto& [id, zone] : FWManager->Zones()) {
    if (zone->LinkType != ltWire) continue;
    zone->Resolve(false);
    if (!zone->Resolution) continue;
    for (const TWLinkEdge& edge : zone->Resolution->LinkEdges)
      for (const TWConstraint* c : edge.Constraints)
        if (dynamic_cast<const TWMarkerConstraint*>(c) && c->Entity()) FMarkerLinks.emplace(c->Entity(), &edge);
  }
  return FSaveEntDataList.Enum().Start();
}

int32_t TWIterator::SaveNext() { return NextOf(FSaveEntDataList, FSavesBuiltUnder); }

QString TWIterator::SaveLevelsText(const TSaveEntData& item) const {
  if (item.EntType == TSaveEntData::etWBEndPoint) {
    QString mark, hashPart, levelPart;
    SplitReturnMark(FieldText(item.Entity->FData.SIG_RIF), mark, hashPart, levelPart);
    return levelPart.isEmpty() ? QStringLiteral("?") : levelPart;
  }
  if (!item.Zone->Resolution) return QString();
  std::map<QString, QString> levels;  // natural key -> the first level of that key
  for (const TWHeadNode* head : item.Zone->Resolution->FindEntityNodes(item.Entity))
    if (head->LevelRef && !head->LevelRef->Level.isEmpty())
      levels.try_emplace(NaturalSortKey(head->LevelRef->Level), head->LevelRef->Level);
  QStringList out;
  for (const auto& [key, level] : levels) out << level;
  return out.join(kBar);
}

void TWIterator::WriteConstraintToInsert(const TSaveEntData& item) {
  const TWWire* wire = item.Wire;
  const TWWireMarkData& md = wire->MarkData;
  bool insert = !FWManager->UpdateMode() && FWManager->Settings().VincolaTutto != 0;
  insert = insert && (md.ConstraintID.isEmpty() ||
                      (FWManager->Params().NumeraFasiVincoliAuto != 0 && !md.PhasesGroup.isEmpty()));
  insert = insert && !wire->Error && wire->LinkType == ltWire && wire->FirstLine->Entity &&
           EntKey(wire->FirstLine->Entity) == EntKey(item.Entity);
  if (insert) {
    const REntData& d = item.Entity->FData;
    const TQnSheet* sheet = FDbc->SheetsList() ? FDbc->SheetsList()->Find(TQnSheetsList::GetKey(FieldText(d.FOG_RIF), FieldText(d.DWG_NOM))) : nullptr;
    insert = !sheet || !TWManager::IsSheetCategoryExcluded(FWManager->Params().ExcludeCategoryMask, sheet->PageData.Category);
  }
  QString markForConstraint;
  if (insert && FWManager->UseSheetUbiFun()) {
    const TWParseItem* format = FWManager->Parser().GetParseItem(md);
    if (format && format->HasType(paSheet)) markForConstraint = FWManager->Parser().GetMarkForConstraint(md);
  }
  FBufferOUT.Write(int32_t(insert ? 1 : 0));
  FBufferOUT.Write(insert ? wire->FirstLine->PtPos.X : 0.0);
  FBufferOUT.Write(insert ? wire->FirstLine->PtPos.Y : 0.0);
  FBufferOUT.Write(markForConstraint);
}

void TWIterator::WriteReturnTarget(const TSaveEntData& item) {
  QString target, component;
  TQnReturnLink link;
  const RFiliSettings& settings = FWManager->Settings();
  if (item.EntType == TSaveEntData::etReturn && settings.TracciaRinvii && FDbc->LinkManager() &&
      FDbc->LinkManager()->GetReturnLinkOf(item.Entity, link) && !link.Linked.empty() && link.Linked[0]) {
    target = link.Linked[0]->EncodePosition();
    // The component reached through the return is named only when it is the one pin there.
    if (settings.RiportaComp) {
      const std::vector<TWPin*> reached = PinsReachedThroughReturn(*FWManager, item.Entity);
      const TWSheet* sheet = FWManager->GetSheetOfEntity(EntKey(item.Entity));
      if (reached.size() == 1 && reached[0]->Entity && !FieldText(reached[0]->Entity->FData.SIG_RIF).isEmpty() &&
          sheet && sheet->QnSheet()) {
        const TShPage& page = sheet->QnSheet()->PageData;
        const REntData& d = reached[0]->Entity->FData;
        component = ComposePinDesignation(FieldText(d.SIG_RIF), reached[0]->Text, FieldText(d.UBI_RIF),
                                          FieldText(d.FUN_RIF), EntGroupOfTerminal(d), reached[0]->Connector,
                                          FWManager->UseUbiFun(), FieldText(page.Ubicazione), FieldText(page.Funzione));
      }
    }
  }
  FBufferOUT.Write(target);
  FBufferOUT.Write(component);
}

QString TWIterator::PinDesignation(const TWPin* pin, const TWSubZoneGraph* subZone) const {
  if (!pin || !pin->Entity) return QString();
  const REntData& d = pin->Entity->FData;
  QString ubic, funz;
  if (subZone && subZone->Sheet && subZone->Sheet->QnSheet()) {
    ubic = FieldText(subZone->Sheet->QnSheet()->PageData.Ubicazione);
    funz = FieldText(subZone->Sheet->QnSheet()->PageData.Funzione);
  }
  return ComposePinDesignation(FieldText(d.SIG_RIF), pin->Text, FieldText(d.UBI_RIF), FieldText(d.FUN_RIF),
                               EntGroupOfTerminal(d), pin->Connector, FWManager->UseUbiFun(), ubic, funz);
}

void TWIterator::WriteMarkerBlock(const TSaveEntData& item) {
  const TQnEnt* line = nullptr;
  for (int i = 0; i < item.SubZone->EdgeCount() && !line; ++i) {
    const TWSubZoneEdge* edge = item.SubZone->Edge(i);
    for (qsizetype c = 0; c < edge->Constraints.Count(); ++c)
      if (edge->Constraints.GetKey(c)->Entity() == item.Entity) {
        line = edge->MainEntity();
        break;
      }
  }
  TWLineData data;
  FWManager->GetLineConnectionData(line, data);
  FBufferOUT.Write(data.Colore);
  FBufferOUT.Write(data.Designazione);
  FBufferOUT.Write(FormatSectionMm2(data.Sezione));
  FBufferOUT.Write(int32_t(data.Tipologia));
  QStringList connected;
  static const std::vector<TWLinkNode> noNodes;
  const auto& nodes = item.Zone->Resolution ? item.Zone->Resolution->LinkNodes : noNodes;
  for (auto [it, end] = FMarkerLinks.equal_range(item.Entity); it != end; ++it) {
    const TWLinkEdge* edge = it->second;
    if (edge->Node1 < 0 || edge->Node2 < 0 || size_t(edge->Node1) >= nodes.size() || size_t(edge->Node2) >= nodes.size())
      continue;
    const TWPin* a = nodes[size_t(edge->Node1)].Pin;
    const TWPin* b = nodes[size_t(edge->Node2)].Pin;
    if (!a || !b) continue;
    const QString da = PinDesignation(a, item.SubZone), db = PinDesignation(b, item.SubZone);
    if (!da.isEmpty() && !db.isEmpty()) connected << da + QStringLiteral(" - ") + db;
  }
  FBufferOUT.Write(int32_t(connected.size()));
  for (const QString& text : connected) FBufferOUT.Write(text);
}

int32_t TWIterator::ExtractSaveData() {
  const TSaveEntData& item = CurrentOf(FSaveEntDataList, FSavesBuiltUnder);
  FBufferOUT.Write(int32_t(item.EntType));
  FBufferOUT.Write(FieldText(item.Entity->FData.IDE_RIF));
  if (!item.SubZone) return 1;
  const TWWireMarkData& md = item.Wire->MarkData;
  FBufferOUT.Write(md.Mark);
  FBufferOUT.Write(md.GetFixSerialized());
  FBufferOUT.Write(md.GetVarSerialized());
  for (const QString* text : {&md.Foglio, &md.SiglaFoglio, &md.UbicFoglio, &md.FunzFoglio, &md.Riferimento})
    FBufferOUT.Write(*text);
  FBufferOUT.Write(SaveLevelsText(item));
  FBufferOUT.Write(int32_t(0));
  FBufferOUT.Write(item.Zone->LinkType == ltWireBus ? CompressBusSignals(item.Zone->WireBusSignals) : QString());
  WriteConstraintToInsert(item);
  WriteReturnTarget(item);
  if (item.EntType == TSaveEntData::etMarker) WriteMarkerBlock(item);
  return 1;
}

// --- writes ----------------------------------------------------------------------------------

int32_t TWIterator::WriteFirst() {
  const QString dwg = FBufferIN.ReadStr();
  FWriteEntDataList.Clear();
  FWritesBuiltUnder = FWManager->UpdateCount();
  std::vector<std::pair<QString, TWSheet*>> sheets;  // (sort key, sheet)
  for (const QString& key : FWManager->SheetKeys()) {
    TWSheet* sheet = FWManager->FindSheet(key);
    if (!sheet || !sheet->QnSheet() || !SameDwg(FieldText(sheet->QnSheet()->PageData.Dwg), dwg)) continue;
    if (!FWManager->SheetEnabledForAnalysis(key)) continue;
    sheets.emplace_back(sheet->QnSheet()->GetSortKey(FWManager->UseSheetUbiFun(), FWManager->OrderByDwg()), sheet);
  }
  std::stable_sort(sheets.begin(), sheets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::map<QString, TWriteEntData*> byKey;
  auto add = [&](const QString& fogRif, TQnEnt* entity, int segmentIndex, bool forWire) {
    if (!entity) return;
    TWriteEntData*& item = byKey[EntKey(entity)];
    if (!item) {
      item = new TWriteEntData{fogRif, entity, segmentIndex, false, false};
      FWriteEntDataList.Add(item);
    }
    (forWire ? item->ForWriteWire : item->ForWriteLevel) = true;
  };
  for (const auto& [sortKey, sheet] : sheets) {
    const QString fogRif = FieldText(sheet->QnSheet()->PageData.Foglio);
    for (int i = 0; i < sheet->LineGroupsCount(); ++i) {
      const TWLineGroup* group = sheet->GetLineGroups(i);
      if (!group->MarkDistanceLines.empty()) {
        for (const auto& line : group->MarkDistanceLines) add(fogRif, line->Entity, line->SegmentIndex, true);
      } else if (group->LongestLine) {
        add(fogRif, group->LongestLine->Entity, group->LongestLine->SegmentIndex, true);
      }
    }
    for (const auto& [id, owned] : sheet->SubZones()) {
      TWSubZoneGraph* sub = owned.get();
      if (sub->LinkType != ltWire) continue;
      for (int n = 0; n < sub->NodeCount(); ++n) {
        const TWSubZoneNode* node = sub->Node(n);
        if (!node->IsAConnectionPoint(true)) continue;
        for (int e = 0; e < node->EdgeCount(); ++e)
          for (const auto& [id, ent] : static_cast<const TWSubZoneEdge*>(node->Edges(e))->Entities) add(fogRif, ent, 0, false);
      }
    }
  }
  return FWriteEntDataList.Enum().Start();
}

int32_t TWIterator::WriteNext() { return NextOf(FWriteEntDataList, FWritesBuiltUnder); }

int32_t TWIterator::ExtractWriteData() {
  const TWriteEntData& item = CurrentOf(FWriteEntDataList, FWritesBuiltUnder);
  FBufferOUT.Write(item.Entity ? FieldText(item.Entity->FData.IDE_RIF) : QString());
  FBufferOUT.Write(item.Entity ? FieldText(item.Entity->FData.FOG_RIF) : item.FogRif);
  FBufferOUT.Write(int32_t(item.SegmentIndex));
  FBufferOUT.Write(int32_t(item.ForWriteWire ? 1 : 0));
  FBufferOUT.Write(int32_t(item.ForWriteLevel ? 1 : 0));
  return 1;
}

int32_t TWIterator::GetSheetInfo() {
  const QString sheetName = FBufferIN.ReadStr();
  const QString dwg = FBufferIN.ReadStr();
  const QString key = JoinKey(sheetName, dwg);
  const TWSheet* sheet = FWManager->FindSheet(key);
  if (!sheet) return 0;
  const TWSheetInfo* info = FWManager->SheetInfo(key);
  const TWSheetInfo none;
  if (!info) info = &none;
  QString ubic, funz;
  const TQnSheet* qnSheet = sheet->QnSheet();
  if (qnSheet) {
    ubic = FieldText(qnSheet->PageData.Ubicazione);
    funz = FieldText(qnSheet->PageData.Funzione);
  }
  TWParseDictionary& parser = FWManager->Parser();
  auto compose = [&](const TWWireMarkData& md) {
    return md.Resolved ? parser.GetMark(md, ubic, funz, QStringLiteral(" ")) : md.Mark;
  };
  QString first = info->First ? compose(info->First->MarkData) : QString();
  QString last = info->Last ? compose(info->Last->MarkData) : QString();
  QString third;
  int index = 0;
  const RFiliSettings& settings = FWManager->Settings();
  if (FWManager->SimpleIncremental()) {
    if (settings.ResetRiserve) {
      int from = info->Last ? info->Last->MarkData.Index : info->FirstIndex - 1;
      for (int i = 0; i < settings.Riserve; ++i) {
        const QString mark = QString::number(++from);
        third += (FWManager->WireMarkLocked(mark) ? QString() : mark) + kBar;
      }
    } else if (qnSheet) {
      const lb_char* riserve = qnSheet->PageData.Riserve;
      const QString stored = riserve ? QString::fromUtf16(riserve) : QString();
      if (!stored.isEmpty()) {
        QStringList parts = stored.split(kBar);
        if (stored.endsWith(kBar)) parts.removeLast();
        for (const QString& part : parts) third += (FWManager->WireMarkLocked(part) ? QString() : part) + kBar;
      }
    }
    index = info->First ? info->First->MarkData.Index : info->FirstIndex;
  } else {
    // A scratch mark stands in for the wires that the sheet would number next.
    auto sheetMark = [&](TWWireMarkData& md, const TWWire* from) {
      if (from) {
        md.Assign(from->MarkData);
        return;
      }
      md.Clear(false);
      if (qnSheet) {
        md.Foglio = FieldText(qnSheet->PageData.Foglio);
        md.SiglaFoglio = FieldText(qnSheet->PageData.Sigla);
        md.UbicFoglio = ubic;
        md.FunzFoglio = funz;
      }
      md.Colonna = QStringLiteral("1");
      md.Riga = QStringLiteral("A");
    };
    TWWireMarkData md;
    sheetMark(md, info->First);
    const TWParseItem* format = parser.GetParseItem(md);
    if (format && (format->HasType(paSheet) || format->HasType(paSheetPage)) && format->HasType(paIndex)) {
      const int upTo = info->First ? info->First->MarkData.Index : settings.IniziaCon;
      for (int i = settings.IniziaCon; i <= upTo; ++i) {
        md.Index = i;
        parser.SetMarkData(md);
        if (FWManager->WireMarkLocked(md.Mark)) {
          first = compose(md);
          break;
        }
      }
      sheetMark(md, info->Last);
      int next = info->Last ? info->Last->MarkData.Index : settings.IniziaCon;
      // Bounded: every locked mark belongs to a wire.
      for (int guard = 0; guard <= FWManager->WireCount() + 1; ++guard) {
        md.Index = next;
        parser.SetMarkData(md);
        third = compose(md);
        if (!FWManager->WireMarkLocked(md.Mark)) break;
        last = third;
        ++next;
      }
    }
    index = settings.IniziaCon;
  }
  FBufferOUT.Write(first);
  FBufferOUT.Write(last);
  FBufferOUT.Write(third);
  FBufferOUT.Write(int32_t(index));
  return 1;
}

}  // namespace qn

