// The collector graph of a wire model and the load flow of every board output.
#include "connector/collectors/collectors.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/settings/ini_routines.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "connector/designations.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_database.h"
#include "connector/marks/mark_params.h"
#include "connector/wire/shortest_path.h"
#include "connector/wire/wire_manager.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

namespace qn {

namespace {

// DESC of the article in d_070; empty when unknown or without the table.
QString ArticleDescription(DBDATA d070, const QString& code) {
  if (!d070 || !DbfSelectTag(d070, QStringLiteral("TAG02")) || DbfSeek(d070, PadRight(code, kCodiceWidth)) != 0)
    return QString();
  return DbfGetStr(d070, QStringLiteral("DESC"));
}

// The integer of a pin attribute; 0 without the pin record, the attribute or a number.
int PinAttrInt(const TWPin* pin, const QString& tag) {
  if (!pin->ExtraData) return 0;
  bool ok = false;
  const int value = TextListValue(PinData(*pin->ExtraData), tag).trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString PinAttrText(const TWPin* pin, const QString& tag) {
  return pin->ExtraData ? TextListValue(PinData(*pin->ExtraData), tag) : QString();
}

QString MakeCollectorKey(const TQnEnt* entity, bool indexed, int n) {
  return entity->CidKey() + (indexed ? u'#' : u'@') + QString::number(n);
}

// Pins with CLC_INDEX group by index, the direction from CLC_SOURCE; the others by their
// own direction.
QString CollectorKeyOfPin(const TWPin* pin) {
  const int n = PinAttrInt(pin, QStringLiteral("CLC_INDEX"));
  return n > 0 ? MakeCollectorKey(pin->Entity, true, n) : MakeCollectorKey(pin->Entity, false, int(pin->Direction));
}

TWPinDirection CollectorDirectionOfPin(const TWPin* pin) {
  if (PinAttrInt(pin, QStringLiteral("CLC_INDEX")) <= 0) return pin->Direction;
  return CollectorSourceKind(PinAttrText(pin, QStringLiteral("CLC_SOURCE"))) == 1 ? pdOutput : pdInput;
}

void AddPhasesTo(TStringPaddedList& target, const TStringPaddedList& source) {
  for (int i = 0; i < source.Count(); ++i) target.Add(source.GetKey(i));
}

QString PhaseListText(const TStringPaddedList& phases) {
  QStringList list;
  for (int i = 0; i < phases.Count(); ++i) list << phases.GetKey(i);
  return list.join(u',');
}

}  // namespace

// ---- TWLoadItem, TWCollector -------------------------------------------------------------------

void TWLoadItem::LoadFrom071(DBDATA d071) {
  if (!d071) return;
  CODICE2 = DbfGetStr(d071, QStringLiteral("CODICE2"));
  COR_NOM = DbfGetDouble(d071, QStringLiteral("COR_NOM"));
  TEN_IMP = DbfGetDouble(d071, QStringLiteral("TEN_IMP"));
  TEN_IDC = DbfGetInt(d071, QStringLiteral("TEN_IDC"));
  POT_ASS = DbfGetDouble(d071, QStringLiteral("POT_ASS"));
  COS_PHI = DbfGetDouble(d071, QStringLiteral("COS_PHI"));
  CAR_CAP = DbfGetInt(d071, QStringLiteral("CAR_CAP"));
  TE2_IMP = DbfGetDouble(d071, QStringLiteral("TE2_IMP"));
  TE2_IDC = DbfGetInt(d071, QStringLiteral("TE2_IDC"));
}

QString TWCollector::PhasesText() const { return PhaseListText(Phases); }

std::vector<int> TWCollector::GetPhaseIndexes() const {
  std::vector<int> out;
  for (int i = 0; i < Phases.Count(); ++i) {
    const QString& p = Phases.GetKey(i);
    if (p == u"L1") out.push_back(0);
    else if (p == u"L2") out.push_back(1);
    else if (p == u"L3") out.push_back(2);
  }
  if (out.empty()) out.push_back(0);
  return out;
}

const QString& TWCollector::SortKey() const {
  if (FSortKey.isEmpty() && Entity) {
    const REntData& e = Entity->FData;
    FSortKey = LocationFunctionSortKey(FieldText(e.FUN_RIF), int(e.FUN_IDX), FieldText(e.UBI_RIF), int(e.UBI_IDX)) +
               PadRight(NaturalSortKey(FieldText(e.SIG_RIF)), 72) + kKeySep + Entity->CidKey() + kKeySep + Key;
  }
  return FSortKey;
}

// ---- graph ------------------------------------------------------------------------------------

TWLoadData* TWCollectorNode::AddLoadNode(TWCollectorNode* node, bool isMainCollector) {
  if (TWLoadData* known = LoadNodes.Find(node)) return known;
  auto* data = new TWLoadData;
  data->Load(node->Collector, isMainCollector);
  data->CollectorOwner = Collector;
  LoadNodes.Add(node, data);
  return data;
}

bool TWCollectorEdge::IsPassable(const TGraphNode* node, void*) {
  const auto* to = static_cast<const TWCollectorNode*>(node);
  const auto* from = static_cast<const TWCollectorNode*>(OtherNode(node, this));
  if (from && from->Collector && to->Collector && from->Collector->Entity == to->Collector->Entity &&
      to->Collector->Direction == pdInput)
    return false;
  return !(ExternalCollector >= 0 && Node(ExternalCollector) == node);
}

// ---- TWCollectors -----------------------------------------------------------------------------

TWCollectors::TWCollectors() = default;
TWCollectors::~TWCollectors() { Clear(); }

std::function<void(TWCollectorNode*)>& TWCollectors::OnAnalyzeNodeForTest() {
  static std::function<void(TWCollectorNode*)> hook;
  return hook;
}

void TWCollectors::Clear() {
  FGraph.Clear();
  FCollectorNodes.clear();
  FMainCollectors.clear();
  FWirePhases.clear();
  FPowerItems.clear();
  FNotifications.clear();
  FExternalCollectors.clear();
  FCollectors.clear();
  FMarkDb.reset();
  FManager = nullptr;
}

TWCollector* TWCollectors::Find(const QString& key) const {
  const auto at = FCollectors.find(key);
  return at == FCollectors.end() ? nullptr : at->second.get();
}

TWCollectorNode* TWCollectors::FindNode(const TWCollector* collector) const {
  const auto at = FCollectorNodes.find(collector);
  return at == FCollectorNodes.end() ? nullptr : at->second;
}

bool TWCollectors::IsMainCollector(const TWCollector* collector) const {
  if (!collector) return false;
  const auto at = FMainCollectors.find(collector->Entity);
  return at != FMainCollectors.end() && at->second == collector;
}

QString TWCollectors::EntityDescription(const TQnEnt* entity, const QString& pinText, const QString& connector,
                                        const TQnEnt* refEntity) const {
  if (!entity) return QString();
  const REntData& e = entity->FData;
  return ComposePinDesignation(FieldText(e.SIG_RIF), pinText, FieldText(e.UBI_RIF), FieldText(e.FUN_RIF),
                               EntGroupOfTerminal(e), connector, FManager && FManager->UseUbiFun(),
                               refEntity ? FieldText(refEntity->FData.UBI_RIF) : QString(),
                               refEntity ? FieldText(refEntity->FData.FUN_RIF) : QString());
}

void TWCollectors::AddNotification(TWCollector* collector, TWLoadData* entry, const QString& text, int level) {
  FNotifications.push_back({collector, entry, text, level});
}

void TWCollectors::Init(TWManager* manager) {
  Clear();
  FManager = manager;
  if (!manager) return;
  // The tables are opened before the connector's lock is taken and closed after it is let go.
  struct TTables {
    TWCollectors& Owner;
    ~TTables() {
      if (Owner.FDbData070) DbfClose(Owner.FDbData070, Owner.FCompanion070);
      if (Owner.FDbData071) DbfClose(Owner.FDbData071, Owner.FCompanion071);
      Owner.FDbData070 = Owner.FDbData071 = nullptr;
    }
  } tables{*this};
  if (OpenD070(FDbData070, FCompanion070, 0)) DbfSelectTag(FDbData070, QStringLiteral("TAG02"));
  else FDbData070 = nullptr;
  if (OpenD071Default(FDbData071, FCompanion071, 0)) DbfSelectTag(FDbData071, QStringLiteral("TAG01"));
  else FDbData071 = nullptr;
  FNoExtractCodes = NoExtractCodes();
  TDbcLocker lock(*manager->Owner());
  Analyze();
}

void TWCollectors::Analyze() {
  for (const auto& [id, zone] : FManager->Zones()) {
    if (zone->LinkType != ltWire && zone->LinkType != ltWireBus) continue;
    const TWWire* wire = FManager->GetWireOfZone(id);
    if (!wire) continue;
    // A protective conductor carries no power.
    if (CollectWirePhases(wire).Exists(QStringLiteral("PE"))) continue;
    zone->Resolve(false);
    if (!zone->Resolution) continue;
    const TWZoneResolution& r = *zone->Resolution;
    for (const TWLinkEdge& edge : r.LinkEdges) {
      if (edge.Node1 < 0 || edge.Node2 < 0) continue;
      const TWPin* pin1 = r.LinkNodes[size_t(edge.Node1)].Pin;
      const TWPin* pin2 = r.LinkNodes[size_t(edge.Node2)].Pin;
      if (!pin1 || !pin2 || !pin1->Entity || !pin2->Entity) continue;
      TWCollectorNode* a = GetNode(CollectorOfPin(pin1, true), true);
      TWCollectorNode* b = GetNode(CollectorOfPin(pin2, true), true);
      if (a != b) a->LinkTo(b);
    }
  }
  // Feeds from a twin: its main collector to the output, walked only from the twin's side.
  for (const auto& [collector, twin] : FExternalCollectors) {
    const auto main = FMainCollectors.find(twin);
    if (main == FMainCollectors.end()) continue;
    TWCollectorNode* from = GetNode(main->second, true);
    TWCollectorNode* to = GetNode(collector, true);
    if (from == to) continue;
    if (auto* edge = static_cast<TWCollectorEdge*>(from->LinkTo(to))) {
      edge->Broken = true;
      edge->ExternalCollector = 0;
    }
  }
  for (int i = 0; i < FGraph.NodeCount(); ++i) AnalyzeNode(static_cast<TWCollectorNode*>(FGraph[i]));
}

TWCollectorNode* TWCollectors::GetNode(TWCollector* collector, bool create) {
  if (TWCollectorNode* known = FindNode(collector)) return known;
  if (!create) return nullptr;
  auto* node = static_cast<TWCollectorNode*>(FGraph.CreateNode());
  node->Collector = collector;
  FCollectorNodes[collector] = node;
  return node;
}

TWCollector* TWCollectors::CollectorOfPin(const TWPin* pin, bool follow) {
  TWCollector* collector = FindOrAddCollector(pin->Entity, CollectorKeyOfPin(pin), CollectorDirectionOfPin(pin));
  collector->Pins.emplace(pin->Tag, pin->Text);
  if (const TWWire* wire = FManager->GetWireOfPin(pin->Entity->CidKey(), pin->Tag)) {
    const TStringPaddedList& phases = CollectWirePhases(wire);
    AddPhasesTo(collector->Phases, phases);
    if (collector->Direction == pdOutput && phases.Count() > 1)
      AddNotification(collector, nullptr,
                      QStringLiteral("Connessione fasi multipla al pin %1: %2")
                          .arg(EntityDescription(pin->Entity, pin->Text, pin->Connector, nullptr), PhaseListText(phases)),
                      2);
  }
  if (!follow) return collector;
  TWCollector* source = FindSourceCollector(collector, pin);
  bool broken = true;
  if (!source && pin->IOLinkWith && pin->IOLinkWith->Entity) {
    source = CollectorOfPin(pin->IOLinkWith, false);
    broken = false;
  }
  if (source && source != collector)
    if (auto* edge = static_cast<TWCollectorEdge*>(GetNode(collector, true)->LinkTo(GetNode(source, true))))
      edge->Broken = broken;
  return collector;
}

TWCollector* TWCollectors::FindSourceCollector(TWCollector* collector, const TWPin* pin) {
  const int n = PinAttrInt(pin, QStringLiteral("CLC_INDEX"));
  int kind = 0, index = 0;
  bool external = false;
  SplitCollectorSource(PinAttrText(pin, QStringLiteral("CLC_SOURCE")), kind, index, external);
  if (n <= 0 || kind != 1) return nullptr;
  if (external) {
    // Fed from the device's twin of the same mark: linked once every pin is known. A main
    // symbol is the twin others are fed from, never fed from one itself.
    if (EntIsMainSymbol(pin->Entity->FData)) return nullptr;
    if (!FMarkDb) FMarkDb = FManager->Owner()->NewLookupMarkDb();
    const bool known = std::any_of(FExternalCollectors.begin(), FExternalCollectors.end(),
                                   [&](const auto& e) { return e.first == collector; });
    if (TQnMarkEntity* formation = FMarkDb->Entities()->Find(pin->Entity); formation && !known)
      if (formation->MainEnts().Count() > 0) FExternalCollectors.emplace_back(collector, formation->MainEnts().Items(0));
    return nullptr;
  }
  if (index < 1) return nullptr;
  return FindOrAddCollector(collector->Entity, MakeCollectorKey(collector->Entity, true, index), pdInput);
}

TWCollector* TWCollectors::FindOrAddCollector(TQnEnt* entity, const QString& key, TWPinDirection direction) {
  if (TWCollector* known = Find(key)) return known;
  auto made = std::make_unique<TWCollector>();
  TWCollector* collector = made.get();
  collector->Key = key;
  collector->Entity = entity;
  collector->Direction = direction;
  FCollectors.emplace(key, std::move(made));
  if (direction != pdOutput) {
    TWCollector*& main = FMainCollectors[entity];
    if (!main || key < main->Key) main = collector;
  }
  LoadItemsOf(collector);
  return collector;
}

void TWCollectors::LoadItemsOf(TWCollector* collector) {
  const QString codes = FieldText(collector->Entity->FData.CODICE2);
  if (!FDbData071 || codes.isEmpty()) return;
  TStringList list;
  SplitCountedList(codes, list, true, true, true);
  for (qsizetype i = 0; i < list.Count(); ++i) {
    QString code = list.Strings(i).trimmed();
    if (!FNoExtractCodes.isEmpty() && code.startsWith(FNoExtractCodes)) code = code.mid(FNoExtractCodes.size());
    if (code.isEmpty()) continue;
    std::unique_ptr<TWLoadItem>& item = FPowerItems[code];
    if (!item) {
      item = std::make_unique<TWLoadItem>();
      if (DbfSeek(FDbData071, PadRight(code, kCodiceWidth)) == 0) {
        item->LoadFrom071(FDbData071);
        item->Found = true;
        item->DESC = ArticleDescription(FDbData070, code);
      } else {
        item->CODICE2 = code;
        item->DESC = QStringLiteral("<articolo non codificato>");
        if (!EntIsTerminalOf(collector->Entity->FData))
          AddNotification(collector, nullptr, QStringLiteral("Articolo non presente in archivio: %1").arg(code), 1);
      }
    }
    collector->LoadItems.push_back(item.get());
  }
}

const TStringPaddedList& TWCollectors::CollectWirePhases(const TWWire* wire) {
  std::vector<const TWWire*> visited;
  CollectWirePhases(wire, visited);
  return *FWirePhases[wire];
}

void TWCollectors::CollectWirePhases(const TWWire* wire, std::vector<const TWWire*>& visited) {
  if (FWirePhases.count(wire) || std::find(visited.begin(), visited.end(), wire) != visited.end()) return;
  visited.push_back(wire);
  auto phases = std::make_unique<TStringPaddedList>();
  if (wire->GetAssignedPhases(*phases) == 0) {
    // Phases pass through devices from the wire that feeds them.
    for (const auto& [key, pin] : wire->PinOutputs) {
      const TWPin* input = pin->IOLinkWith;
      if (!input || !input->Entity) continue;
      const TWWire* feeder = FManager->GetWireOfPin(input->Entity->CidKey(), input->Tag);
      if (!feeder) continue;
      CollectWirePhases(feeder, visited);
      if (const auto at = FWirePhases.find(feeder); at != FWirePhases.end()) AddPhasesTo(*phases, *at->second);
    }
  }
  FWirePhases[wire] = std::move(phases);
}

void TWCollectors::AnalyzeNode(TWCollectorNode* n) {
  if (!n->Collector || n->Collector->Direction != pdOutput || n->Analyzed) return;
  n->Analyzed = true;
  if (auto& hook = OnAnalyzeNodeForTest()) hook(n);
  TShortestPath search(&FGraph);
  search.Execute(n, 0, nullptr);
  const TGraphPath& path = search.GraphPath();

  TWLoadData& board = n->LoadData;
  board.Clear();
  board.Load(n->Collector, false);

  for (int i = 0; i < FGraph.NodeCount(); ++i) {
    auto* x = static_cast<TWCollectorNode*>(FGraph[i]);
    if (x == n || !path[size_t(i)].FromNode || x->Collector->Direction == pdOutput || x->Collector->LoadItems.empty())
      continue;
    TWLoadData* load = n->AddLoadNode(x, IsMainCollector(x->Collector));
    // Back towards the board: the use factors of the outputs up to the first sub-board
    // input above the load; the sub-board input nearest to the board stands for it.
    std::set<const TQnEnt*> visited;
    TWCollectorNode* proxy = nullptr;
    const TWCollectorEdge* brokenEdge = nullptr;
    auto* c = static_cast<TWCollectorNode*>(path[size_t(i)].FromNode);
    while (c) {
      if (!proxy && c->Collector->Direction == pdOutput && visited.insert(c->Collector->Entity).second)
        load->K *= EntityUseFactor(c->Collector->Entity);
      if (c == n) break;
      if (brokenEdge && c->Collector->Direction == pdInput) proxy = c;
      if (c->Index() < 0 || size_t(c->Index()) >= path.size()) break;
      const TGraphStep& step = path[size_t(c->Index())];
      const auto* edge = static_cast<const TWCollectorEdge*>(step.FromEdge);
      brokenEdge = edge && edge->Broken ? edge : nullptr;
      c = static_cast<TWCollectorNode*>(step.FromNode);
    }
    if (proxy) {
      load->ProxyNode = proxy;
      n->AddLoadNode(proxy, IsMainCollector(proxy->Collector));
    }
  }

  if (IsNearZero(board.V))
    for (const auto& e : n->LoadNodes)
      if (!e.Data->ProxyNode && e.Data->V > 0.1) {
        board.GetVoltage(*e.Data);
        if (n->Collector->LoadItems.empty()) board.IsDC = e.Data->IsDC;
        break;
      }
  board.Calculate();
  if (board.DecodePhaseSystem() == psAnomalous)
    AddNotification(n->Collector, nullptr,
                    QStringLiteral("Collegamento anomalo per %1: %2")
                        .arg(EntityDescription(n->Collector->Entity, nullptr), n->Collector->PhasesText()),
                    2);

  for (const auto& [y, load] : n->LoadNodes) {
    if (!load->ProxyNode) {
      const double x = load->TransformVoltage(board);
      if (load->V > 0.1 && x > 0.1 && load->IsDC != board.IsDC)
        AddNotification(nullptr, load,
                        QStringLiteral("Tensione non compatibile con il collettore a monte per %1")
                            .arg(EntityDescription(load->Collector->Entity, nullptr)),
                        2);
      if (load->V > 0.1 && (x == 0 || std::fabs((load->V - x) / x) > 0.1)) {
        AddNotification(nullptr, load,
                        QStringLiteral("Tensione errata per %1: %2/%3 V")
                            .arg(EntityDescription(load->Collector->Entity, n->Collector->Entity),
                                 FormatValueOrDash(QStringLiteral("0"), load->V),
                                 FormatValueOrDash(QStringLiteral("0"), board.V)),
                        3);
        continue;
      }
      if (load->V <= 0.1 && x > 0.1) load->IsDC = board.IsDC;
      load->V = x;
    }
    load->Calculate();
    if (load->ProxyNode)
      if (TWLoadData* proxy = n->LoadNodes.Find(load->ProxyNode)) proxy->ProxyList.Add(y, load);
  }

  for (const auto& [y, load] : n->LoadNodes) {
    if (load->ProxyNode) continue;
    if (load->ProxyList.Count() > 0) load->Calculate();
    for (int p = 0; p < 3; ++p) {
      board.Pv[p] += load->Pv[p];
      board.PvK[p] += load->PvK[p];
      board.Iv[p] += load->Iv[p];
    }
    board.Ine += load->Ine;
  }

  if (board.IsDC) {
    for (TVector& iv : board.Iv) iv = TVector();
    board.Ine = TVector();
    if (board.V > 0.1) board.Iv[0] = board.PvK[0] / board.V;
  }
}

}  // namespace qn
