#include "connector/wire/wire_iterator.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "connector/designations.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_sheet.h"
#include "connector/wire/wire_zones.h"
#include "controls/color_manager.h"

namespace qn {

namespace {

// The module-wide table: one iterator per wire manager, freed with the library.
struct TIteratorTable {
  std::mutex Lock;
  std::map<const TWManager*, std::unique_ptr<TWIterator>> Items;
};

TIteratorTable& Table() {
  static TIteratorTable table;
  return table;
}

}  // namespace

TWIterator::TWIterator(TLinkbase* dbc, TWManager* manager) : FDbc(dbc), FWManager(manager) {}

TWIterator::~TWIterator() = default;

bool TWIterator::Fresh(uint64_t builtUnder) const { return builtUnder == FWManager->UpdateCount(); }

int TWIterator::ZoneNumber(const QString& zoneID) const {
  if (!Fresh(FZonesBuiltUnder)) return 0;
  const auto at = FZoneID2Index.find(zoneID);
  return at == FZoneID2Index.end() ? 0 : at->second;
}

void TWIterator::StartOperations() {
  BuildUbicSchema();
  BuildZoneNumbers();
}

void TWIterator::BuildZoneNumbers() {
  FZoneIndexes.clear();
  FZoneID2Index.clear();
  FZonesBuiltUnder = FWManager->UpdateCount();
  // A zone is placed by its first line, else by the first pin of the first node of a sub-zone
  // it joins; zones without a place follow in manager order.
  std::vector<std::unique_ptr<TEntityPos>> places;
  TEntityPosList sorted(true);
  sorted.UseSheetUbiFun = FWManager->UseSheetUbiFun();
  sorted.OrderByDwg = FWManager->OrderByDwg();
  sorted.SortMode = FWManager->SortPointMode();
  std::vector<TWZone*> unplaced;
  for (const auto& [id, zone] : FWManager->Zones()) {
    const TEntityPos* place = nullptr;
    if (zone->FirstLine && zone->FirstLine->Entity) place = zone->FirstLine.get();
    if (!place) {
      for (const TWSubZoneGraph* sub : zone->SubZones.InAnalysisOrder()) {
        if (!sub || sub->NodeCount() == 0) continue;
        const auto& pins = sub->Node(0)->PinDict;
        const auto at = pins.find(ptPin);
        if (at != pins.end() && !at->second.empty()) {
          place = at->second.front();
          break;
        }
      }
    }
    if (!place) {
      unplaced.push_back(zone.get());
      continue;
    }
    auto entry = std::make_unique<TEntityPos>();
    entry->Assign(place);
    sorted.Add(entry.get(), zone.get());
    places.push_back(std::move(entry));
  }
  int number = 0;
  auto give = [&](TWZone* zone) {
    ++number;
    FZoneIndexes[number] = zone;
    FZoneID2Index[zone->ID()] = number;
  };
  for (int i = 0; i < sorted.Count(); ++i) give(static_cast<TWZone*>(sorted.GetXData(i)));
  for (TWZone* zone : unplaced) give(zone);
}

int TWIterator::UbicDirection(const QString& a, const QString& b) const {
  if (a == b) return 0;
  if (FUbicSchema.count({a, b})) return 1;
  if (FUbicSchema.count({b, a})) return -1;
  return 0;
}

int32_t TWIterator::LinkNext() { return NextOf(FLinkDataList, FLinkDataBuiltUnder); }

TLinkData& TWIterator::CurrentLink() { return CurrentOf(FLinkDataList, FLinkDataBuiltUnder); }

int32_t TWIterator::ExtractZoneListOfPin() {
  const QString id = FBufferIN.ReadStr();
  const QString tag = FBufferIN.ReadStr();
  // The result counts the pin's sub-zones, repeats included; the list written names each
  // numbered zone once. A host takes the written count as the length of the list.
  const std::vector<TWZone*> zones = FWManager->GetZonesOfPin(id, tag);
  std::map<int, TWZone*> numbered;
  for (TWZone* zone : zones)
    if (const int n = ZoneNumber(zone->ID()); n > 0) numbered.emplace(n, zone);
  FBufferOUT.Write(int32_t(numbered.size()));
  for (const auto& [n, zone] : numbered) {
    const TWWire* wire = FWManager->GetWireOfZone(zone->ID());
    FBufferOUT.Write(int32_t(n));
    FBufferOUT.Write(wire ? wire->ID() : QString());
    FBufferOUT.Write(wire ? wire->MarkData.Mark : QString());
  }
  return int32_t(zones.size());
}

int32_t TWIterator::TerminalFirst() {
  FTerminalList.Clear();
  FTerminalsBuiltUnder = FWManager->UpdateCount();
  if (!FWManager->Settings().MorsettoFilo) {
    FTerminalList.Enum().Start();
    return -1;
  }
  const QString dwg = FBufferIN.ReadStr();
  for (TWPin* pin : FWManager->AllPins()) {
    if (pin->PinType != ptPin || !pin->Entity) continue;
    const REntData& d = pin->Entity->FData;
    if (!EntIsTerminal(d) || FieldText(d.DWG_NOM).compare(dwg, Qt::CaseInsensitive) != 0) continue;
    const QString shKey = TQnSheetsList::GetKey(FieldText(d.FOG_RIF), FieldText(d.DWG_NOM));
    if (!FWManager->SheetEnabledForAnalysis(shKey)) continue;
    if (FieldView(d.VIN_RIF).contains(u'X')) continue;
    if (!pin->Text.isEmpty() && !(FieldView(d.MOR_EXT) == u"P" && FWManager->Settings().MorsettoFiloReset)) continue;
    FTerminalList.Add(pin);
  }
  return FTerminalList.Enum().Start();
}

int32_t TWIterator::TerminalNext() { return NextOf(FTerminalList, FTerminalsBuiltUnder); }

int32_t TWIterator::ExtractTerminalData() {
  const TWPin* pin = &CurrentOf(FTerminalList, FTerminalsBuiltUnder);
  const REntData& d = pin->Entity->FData;
  // The zone whose first line comes first in position order gives the wire.
  std::vector<std::unique_ptr<TEntityPos>> places;
  TEntityPosList sorted(true);
  sorted.SortMode = FWManager->SortPointMode();
  sorted.Delta = FWManager->NearDistance();
  for (TWZone* zone : FWManager->GetZonesOfPin(FieldText(d.CID_RIF), pin->Tag)) {
    // A zone's first line is always there; without an entity the zone has no line.
    if (!zone->FirstLine || !zone->FirstLine->Entity) continue;
    auto entry = std::make_unique<TEntityPos>();
    entry->Assign(zone->FirstLine.get());
    sorted.Add(entry.get(), zone);
    places.push_back(std::move(entry));
  }
  QString mark;
  if (sorted.Count() > 0)
    if (const TWWire* wire = FWManager->GetWireOfZone(static_cast<TWZone*>(sorted.GetXData(0))->ID()))
      mark = FWManager->ComposeWireMark(wire, FieldText(d.UBI_RIF), FieldText(d.FUN_RIF), QStringLiteral(":"));
  FBufferOUT.Write(FieldText(d.IDE_RIF));
  FBufferOUT.Write(pin->Tag);
  FBufferOUT.Write(mark);
  return 1;
}

int32_t TWIterator::GetWireOfPin() {
  const QString id = FBufferIN.ReadStr();
  const QString tag = FBufferIN.ReadStr();
  const QString ubic = FBufferIN.ReadStr();
  const QString funz = FBufferIN.ReadStr();
  const TWWire* wire = FWManager->GetWireOfPin(id, tag);
  if (!wire) return 0;
  FBufferOUT.Write(FWManager->ComposeWireMark(wire, ubic, funz, QStringLiteral(" ")));
  return 1;
}

int32_t TWIterator::GetSymbolPinSections() {
  const QString id = FBufferIN.ReadStr();
  const TWSheet* sheet = FWManager->GetSheetOfEntity(id);
  if (!sheet) return 0;
  const QString bar(QChar(0x00A6));
  // "tag¦section" texts, unique, in natural order.
  TStringPaddedList found;
  std::vector<TWPin*> pins;
  FWManager->GetEntityPinList(id, pins);
  for (const TWPin* pin : pins) {
    std::vector<TWSubZoneNode*> nodes;
    sheet->FindPinNodes(pin->Key, nodes);
    for (const TWSubZoneNode* node : nodes)
      for (const TWSubZoneEdge* edge : PinLineEdges(node))
        for (const auto& [entID, ent] : edge->Entities) {
          const QString text = pin->Tag + bar + FWManager->GetSection(ent->FData.ColorIndex);
          if (!found.Exists(text)) found.Add(text);
        }
  }
  if (found.Count() == 0) return 0;
  FBufferOUT.Write(int32_t(found.Count()));
  for (int i = 0; i < found.Count(); ++i) {
    const QString& text = found.GetKey(i);
    FBufferOUT.Write(text.section(bar, 0, 0));
    FBufferOUT.Write(text.section(bar, 1, 1));
  }
  return 1;
}

int32_t TWIterator::SortPinList() {
  const int n = FBufferIN.ReadInt();
  // Every pair is read before anything is written: a forged count fails on the input, not
  // on an allocation of its size.
  std::vector<std::pair<QString, QString>> pairs;
  for (int i = 0; i < n; ++i) {
    if (!FBufferIN.HasOtherData()) throw TDataBufferException(QStringLiteral("TDataBuffer no buffer error Char"));
    QString id = FBufferIN.ReadStr();
    QString tag = FBufferIN.ReadStr();
    pairs.emplace_back(std::move(id), std::move(tag));
  }
  std::vector<int> ranks(pairs.size(), -1);
  std::vector<std::unique_ptr<TEntityPos>> entries;
  TEntityPosList sorted(true);
  sorted.UseSheetUbiFun = FWManager->UseSheetUbiFun();
  sorted.OrderByDwg = FWManager->OrderByDwg();
  sorted.SortMode = FWManager->Params().OrdSxDxAltBasMors ? smLeftRightTopBottom : smTopBottomLeftRight;
  sorted.Delta = FWManager->NearDistance();
  for (size_t i = 0; i < pairs.size(); ++i) {
    TWPin* pin = FWManager->FindPin(pairs[i].first, pairs[i].second);
    if (!pin) continue;
    auto entry = std::make_unique<TEntityPos>();
    entry->Entity = pin->Entity;
    entry->PtPos = pin->PtPos;
    if (pin->Entity) entry->PtPos = {pin->Entity->FData.x, pin->Entity->FData.y};
    sorted.Add(entry.get(), reinterpret_cast<void*>(i));
    entries.push_back(std::move(entry));
  }
  for (int j = 0; j < sorted.Count(); ++j) ranks[reinterpret_cast<size_t>(sorted.GetXData(j))] = j;
  FBufferOUT.Write(int32_t(ranks.size()));
  for (int r : ranks) FBufferOUT.Write(int32_t(r));
  return 1;
}

int32_t TWIterator::IsDwgToUpdate() {
  if (!FWManager->UpdateMode() && FWManager->Settings().Selection == 1) return 1;
  const QString dwg = FBufferIN.ReadStr();
  const TQnSheetsList* sheets = FDbc->SheetsList();
  if (!sheets) return 0;
  for (const QString& key : FWManager->AnalysisSheetList()) {
    const TQnSheet* sheet = sheets->Find(key);
    if (sheet && FieldText(sheet->PageData.Dwg).compare(dwg, Qt::CaseInsensitive) == 0) return 1;
  }
  return 0;
}

int32_t TWIterator::Execute(int32_t op) {
  switch (op) {
    case wioBuildAll:
      FWManager->BuildAll();
      return 1;
    case wioUpdate:
      return FWManager->Update(true) ? 1 : 0;
    case wioLinkFirst:
      return LinkFirst();
    case wioLinkNext:
      return LinkNext();
    case wioExtractLinkType:
      return ExtractLinkType();
    case wioExtractSideDataA:
    case wioExtractSideDataB:
      return ExtractSideData(op == wioExtractSideDataA);
    case wioExtractLinkData:
      return ExtractLinkData();
    case wioExtractLinkCableData:
      return ExtractLinkCableData();
    case wioUbicDirection: {
      const QString a = FBufferIN.ReadStr();
      const QString b = FBufferIN.ReadStr();
      return UbicDirection(a, b);
    }
    case wioExtractZoneListOfPin:
      return ExtractZoneListOfPin();
    case wioExtractConnectedPins:
      return ExtractConnectedPins();
    case wioExtractPinHeadData:
      return ExtractPinHeadData();
    case wioGetCableConnectionPoint:
      return GetCableConnectionPoint();
    case wioCheckForCableConstraints:
      return CheckForCableConstraints();
    case wioCheckForConnectedPins:
      return CheckForConnectedPins();
    case wioCheckForJunctionTerminal:
      return CheckForJunctionTerminal();
    case wioGetSymbolPinSections:
      return GetSymbolPinSections();
    case wioGetWireOfPin:
      return GetWireOfPin();
    case wioGetSectionValue:
      FBufferOUT.Write(WireSectionMm2(FBufferIN.ReadStr()));
      return 1;
    case wioSortPinList:
      return SortPinList();
    case wioIsDwgToUpdate:
      return IsDwgToUpdate();
    case wioTerminalFirst:
      return TerminalFirst();
    case wioTerminalNext:
      return TerminalNext();
    case wioExtractTerminalData:
      return ExtractTerminalData();
    case wioSaveFirst:
      return SaveFirst();
    case wioSaveNext:
      return SaveNext();
    case wioExtractSaveData:
      return ExtractSaveData();
    case wioWriteFirst:
      return WriteFirst();
    case wioWriteNext:
      return WriteNext();
    case wioExtractWriteData:
      return ExtractWriteData();
    case wioGetSheetInfo:
      return GetSheetInfo();
    case wioLinkMarkFirst:
      return LinkMarkFirst();
    case wioLinkMarkNext:
      return LinkMarkNext();
    case wioExtractLinkMarkData:
      return ExtractLinkMarkData();
    case wioSerializeLinkMarkParams:
      return SerializeLinkMarkParams();
    case wioGetWireBranchForCut:
      return GetWireBranchForCut();
    case wioGetSubEdgesOfLine:
      return GetSubEdgesOfLine();
    case wioGetWireEntities:
      return GetWireEntities();
    case wioGetWireBranch:
      return GetWireBranch();
    case wioIsDataChanged:
      return FWManager->IsDataChanged() ? 1 : 0;
    case wioResetDataChanged:
      FWManager->ResetDataChanged();
      return 1;
    case wioEnabled:
      return FWManager->Enabled() ? 1 : 0;
    case wioStartOperations:
      StartOperations();
      return 1;
    case wioJumperBySection:
      return FWManager->JumperBySection() ? 1 : 0;
    default:
      return 0;
  }
}

int32_t WireIOUtilities(void* dbc, int32_t op, const void* buffer, int32_t size, const void** outBuffer,
                        int32_t* outSize) {
  if (!TLinkbase::IsLive(dbc)) return 0;
  auto* linkbase = static_cast<TLinkbase*>(dbc);
  auto* manager = dynamic_cast<TWManager*>(linkbase->WireManager());
  if (!manager) return 0;
  TWIterator* it;
  {
    TIteratorTable& table = Table();
    std::lock_guard guard(table.Lock);
    auto& slot = table.Items[manager];
    if (!slot) slot = std::make_unique<TWIterator>(linkbase, manager);
    it = slot.get();
  }
  TDbcLocker locker(*linkbase);
  int32_t result = 0;
  it->DataBufferOUT().Reset();
  try {
    it->DataBufferIN().Load(buffer, size);
    result = it->Execute(op);
  } catch (...) {
    // Nothing crosses the export: a bad input or a missing current item is a failed call.
    it->DataBufferOUT().Reset();
    result = 0;
  }
  const TDataBuffer& out = it->DataBufferOUT();
  if (outBuffer) *outBuffer = out.Size() > 0 ? out.Ptr() : nullptr;
  if (outSize) *outSize = int32_t(out.Size());
  return result;
}

void WireIteratorForget(const TWManager* manager) {
  std::unique_ptr<TWIterator> gone;
  TIteratorTable& table = Table();
  std::lock_guard guard(table.Lock);
  const auto at = table.Items.find(manager);
  if (at == table.Items.end()) return;
  gone = std::move(at->second);
  table.Items.erase(at);
}

int WireIteratorCount() {
  TIteratorTable& table = Table();
  std::lock_guard guard(table.Lock);
  return int(table.Items.size());
}

TWIterator* WireIteratorOf(const TWManager* manager) {
  TIteratorTable& table = Table();
  std::lock_guard guard(table.Lock);
  const auto at = table.Items.find(manager);
  return at == table.Items.end() ? nullptr : at->second.get();
}

}  // namespace qn
