// The parameter tree of the wire add-ons and the constraints broker.
#include "connector/wiredialogs/wire_param_objects.h"

#include <QDir>

#include <cstring>

#include "common/messages/resource_text.h"
#include "common/text/string_padded_list.h"
#include "common/trees/text_list.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "connector/wire/wire_basic.h"
#include "connector/wire/wire_constraints.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_resolve.h"
#include "connector/wire/wire_sheet.h"
#include "tablekit.h"

namespace qn {
namespace {

// The texts in natural order, each once.
QStringList NaturalUnique(const QStringList& texts) {
  TStringPaddedList sorted;
  for (const QString& t : texts) sorted.Add(t);
  QStringList out;
  for (int i = 0; i < sorted.Count(); ++i) out << sorted.GetKey(i);
  return out;
}

// Walks the chain by its Next pointers, so a nil list simply gives an empty result. Init runs both
// offered lists through here once, and the broker keeps no pointer into the caller's nodes.
QStringList AttrTagsToList(const TAttr* list) {
  QStringList tags;
  for (const TAttr* a = list; a; a = a->Next) tags << AttrTag(*a);
  return NaturalUnique(tags);
}

// The order matters: Init of the tree adds the parameters in this order and sends the descriptions
// of the first six through ResourceText, while the others stay as written here. A new entry placed
// among the first six would push one of them out of the translated group.
const struct {
  const QString& Tag;
  const char* Description;
} kDefinitions[] = {
    {kTagVIN, "Sigla"},
    {kTagLIV, "Livello"},
    {kTagUBI, "Ubicazione"},
    {kTagFUN, "Funzione"},
    {kTagDES, "Descrizione"},
    {kTagRIF, "Riferimento"},
    {kTagWWID, "ID univoco del filo"},
    {kTagWIDE, "AcDbHandle vincolo"},
    {kTagWDWG, "Dwg vincolo"},
    {kTagWRIF, "Riferimento filo"},
    {kTagWVIN, "Vincolo sul filo (riferimento)"},
    {kTagWSIG, "Sigla vincolata sul filo"},
    {kTagWLOC, "Vincolo sul ramo di filo selezionato 0/1"},
    {kTagWOUT, "Rinvio su nodo linea di uscita 0/1"},
    {kTagWFRW, "Direzione di rinvio avanti 0/1"},
    {kTagWANG, "Anglo fra linea e asse x"},
};

// The order of the arguments is the order of preference; when all are empty the result is empty
// too.
QString FirstNonEmpty(std::initializer_list<QString> texts) {
  for (const QString& t : texts)
    if (!t.isEmpty()) return t;
  return {};
}

}  // namespace

// --- TWParamBroker ---------------------------------------------------------------------------

void TWParamBroker::Init(TLinkbase* dbc, const QString& dwg, const QString& sheet, const TAttr* ubics,
                         const TAttr* funzs, TWLinkType linkType) {
  FDbc = dbc;
  // Without a connector the manager stays nil, and the methods that need the network test for that
  // before they use it.
  FWManager = dbc ? static_cast<TWManager*>(dbc->WireManager()) : nullptr;
  FDwg = dwg;
  FSheet = sheet;
  FLinkType = linkType;
  // Drops the pointers without freeing the nodes, so a list still wanted must be taken with
  // TakeOutDataList before Init runs again.
  FOutDataList = FOutData = nullptr;
  FUbics = AttrTagsToList(ubics);
  FFunzs = AttrTagsToList(funzs);
}

bool TWParamBroker::UseSheetUbiFun() const { return FWManager && FWManager->UseSheetUbiFun(); }

TAttr* TWParamBroker::TakeOutDataList() {
  TAttr* list = FOutDataList;
  // Head and last node are reset together. If the last node stayed set, the next AddOutData would
  // append to a chain that now belongs to the caller and the new record would never show up in
  // this broker's list.
  FOutDataList = FOutData = nullptr;
  return list;
}

QString TWParamBroker::SheetSortKey() const {
  // Yields an empty key when there is no connector or manager, since the sheet order depends on
  // the manager's two settings.
  if (!FDbc || !FWManager) return {};
  return qn::SheetSortKey(FDbc, FSheet, FDwg, FWManager->UseSheetUbiFun(), FWManager->OrderByDwg());
}

// Answers from the search that LoadingStart has just filled, not from the object itself. Without a
// wire each tag is empty. LIV, WLOC, WOUT, WFRW and WANG have no answer here and fall through to
// the empty text; the derived brokers supply those they know.
QString TWParamBroker::LoadParam(TWPointObject& obj, const QString& tag) {
  const TWSearchDataEntity& search = SearchData();
  const TWWire* wire = search.Wire;
  if (!wire) return {};
  const TWWireMarkData& md = wire->MarkData;
  const TQnEnt* ent = search.GetEntity();
  const TQnSheet* page = search.Sheet ? search.Sheet->QnSheet() : nullptr;
  // The constrained mark wins over the constraint, and that over the plain reference: with no
  // SiglaVincolata, Vincolo "A1" and Riferimento "7" the point shows "A1".
  if (tag == kTagVIN) return FirstNonEmpty({md.SiglaVincolata, md.Vincolo, md.Riferimento});
  if (tag == kTagUBI || tag == kTagFUN) {
    const bool ubi = tag == kTagUBI;
    // Once the wire has a constraint its own location and function count, even when they are
    // empty. The sheet's fields are used only for a wire without constraint, and only when the
    // manager's setting asks for them.
    if (!md.ConstraintID.isEmpty()) return ubi ? md.UbicVin : md.FunzVin;
    if (!UseSheetUbiFun() || !page) return {};
    return ubi ? FieldText(page->PageData.Ubicazione) : FieldText(page->PageData.Funzione);
  }
  if (tag == kTagDES) return ent ? GetDesRif(ent->FData) : QString();
  if (tag == kTagRIF) return md.Riferimento;
  if (tag == kTagWWID) return wire->ID();
  if (tag == kTagWIDE) return ent ? FieldText(ent->FData.IDE_RIF) : QString();
  if (tag == kTagWDWG) return ent ? FieldText(ent->FData.DWG_NOM) : QString();
  // Filled only for a wire that has returns; SavingEnd of the constraint broker takes a non-empty
  // WRIF as a reference to keep apart from the mark.
  if (tag == kTagWRIF) return wire->HasWireReturns() ? md.Riferimento : QString();
  if (tag == kTagWVIN) return md.Vincolo;
  if (tag == kTagWSIG) return md.SiglaVincolata;
  return {};
}

// Works on the first letter alone, so a new tag beginning with "W" is locked without further code,
// and an editable one must begin with another letter.
bool TWParamBroker::IsReadOnly(TWPointObject&, const QString& tag) { return tag.startsWith(u'W'); }

void TWParamBroker::GetParamList(TWPointObject&, const QString& tag, QStringList& list) {
  list.clear();
  if (tag == kTagUBI) list = FUbics;
  else if (tag == kTagFUN) list = FFunzs;
}

// Empty fields still write their separator, so a field is found by its position. Reference "A1" at
// 10, 2.5 with nothing else gives "A1¦¦¦¦¦¦¦10¦2.5¦": seven texts, then X and Y.
void TWParamBroker::AddOutData(const QString& reference, const QString& mark, const QString& location,
                               const QString& function, const QString& description, const QString& handle,
                               const QString& block, double x, double y) {
  QString text;
  for (const QString& field : {reference, mark, location, function, description, handle, block,
                               QString::number(x, 'g', 15), QString::number(y, 'g', 15)})
    text += field + QChar(0x00A6);
  // Table-library memory, zeroed: the host frees the list with the library's free call.
  auto* node = static_cast<TAttr*>(QnAllocMem(sizeof(TAttr)));
  if (!node) throw std::bad_alloc();
  // The zeroed Next is what ends the chain, as no later line sets it for the last node.
  std::memset(node, 0, sizeof(TAttr));
  AttrSetValue(*node, text);
  // The first record becomes the head; later ones hang on the last node, so the list keeps the
  // order of the calls without being walked.
  if (FOutData) FOutData->Next = node;
  else FOutDataList = node;
  FOutData = node;
}

// --- TWParamBrokerConstraint -----------------------------------------------------------------

void TWParamBrokerConstraint::Init(TLinkbase* dbc, const QString& dwg, const QString& sheet, const TAttr* ubics,
                                   const TAttr* funzs, TWLinkType linkType) {
  // The base must run first, because it sets the manager that the search object is built with. The
  // search exists only after this call, so no point may be loaded before it.
  TWParamBroker::Init(dbc, dwg, sheet, ubics, funzs, linkType);
  FSearchData = std::make_unique<TWSearchDataConstraint>(WireManager());
}

void TWParamBrokerConstraint::LoadingStart(TWPointObject& obj) {
  // One search object serves all points, so it is emptied first; otherwise a point that hits
  // nothing would show the wire of the point before.
  FSearchData->Clear();
  // A miss leaves a search without wire: the row shows empty.
  if (WireManager()) WireManager()->SearchDataFromPoint(*FSearchData, obj.Data, Sheet(), Dwg(), LinkType());
}

QString TWParamBrokerConstraint::LoadParam(TWPointObject& obj, const QString& tag) {
  QString value = TWParamBroker::LoadParam(obj, tag);
  // Here WLOC says whether the search found local constraints at the point. SavingEnd reads it
  // back to decide if the point needs a record of its own.
  if (tag == kTagWLOC) return FSearchData->LocalConstraints.empty() ? QStringLiteral("0") : QStringLiteral("1");
  if (tag == kTagLIV && LinkType() == ltWire && FSearchData->HeadNode && FSearchData->HeadNode->LevelRef)
    return FSearchData->HeadNode->LevelRef->Level;
  return value;
}

bool TWParamBrokerConstraint::IsReadOnly(TWPointObject& obj, const QString& tag) {
  // On a wire the level is locked as soon as the search has head edges. On a bus it stays
  // editable, since the test of the link type fails and LIV does not begin with "W".
  if (tag == kTagLIV) return LinkType() == ltWire && !FSearchData->HeadEdges.empty();
  return TWParamBroker::IsReadOnly(obj, tag);
}

void TWParamBrokerConstraint::GetParamList(TWPointObject& obj, const QString& tag, QStringList& list) {
  // The base call empties the list and fills it for UBI and FUN only, so for LIV the levels are
  // added to an empty list.
  TWParamBroker::GetParamList(obj, tag, list);
  const TWZone* zone = FSearchData->Zone;
  if (tag != kTagLIV || !zone) return;
  QStringList levels;
  if (LinkType() == ltWire && zone->Resolution) {
    // Heads without a level, with an empty one or with "?" offer nothing to choose. Several heads
    // may share a level, which is why the result goes through NaturalUnique.
    for (const auto& head : zone->Resolution->Heads)
      if (head->LevelRef && !head->LevelRef->Level.isEmpty() && head->LevelRef->Level != u"?")
        levels << head->LevelRef->Level;
  } else if (LinkType() == ltWireBus) {
    levels = zone->WireBusSignals;
  }
  list << NaturalUnique(levels);
}

// Turns the edited object into output records: at most one for the picked point, then one for each
// matching constraint already on the wire. It reads the values off the object, as the per-tag
// SaveParam does nothing in this broker.
void TWParamBrokerConstraint::SavingEnd(TWPointObject& obj) {
  const QString vin = obj.GetValue(kTagVIN), wsig = obj.GetValue(kTagWSIG), wrif = obj.GetValue(kTagWRIF),
                wvin = obj.GetValue(kTagWVIN), liv = obj.GetValue(kTagLIV);
  QString reference = vin, mark;
  // A wire with a constrained mark keeps its reference, and the typed text becomes the mark: VIN
  // "B2", WSIG "B1" and WVIN "7" give reference "7" and mark "B2".
  if (!vin.isEmpty() && !wsig.isEmpty()) {
    mark = vin;
    reference = FirstNonEmpty({wvin, wrif, vin});
  } else if (!vin.isEmpty() && !wrif.isEmpty() && wrif != vin) {
    // Without a constrained mark, a text that differs from the return reference is a mark as well:
    // VIN "L1" with WRIF "12" gives reference "12" and mark "L1". In the remaining cases VIN
    // itself is the reference and the mark stays empty.
    mark = vin;
    reference = wrif;
  }
  // The level joins the reference only when the user could edit it; a locked level was read from
  // the network and is left out of the text.
  const QString text = obj.GetReadOnly(kTagLIV) ? reference : JoinReturnMark(reference, QString(), liv);
  const bool ubiFun = UseSheetUbiFun();
  const QString location = ubiFun ? obj.GetValue(kTagUBI) : QString();
  const QString function = ubiFun ? obj.GetValue(kTagFUN) : QString();
  // The point gets its own record, without handle, unless both options are on and it already has a
  // local constraint. In that case the output is left to the loop over the wire's constraints.
  if (!(UpdateConstraintsOnWire && UpdateLocalConstraint && obj.GetValue(kTagWLOC).toInt() != 0))
    AddOutData(text, mark, location, function, {}, {}, {}, obj.Data.X, obj.Data.Y);
  if (!UpdateConstraintsOnWire || !WireManager()) return;

  // Searches again instead of using FSearchData, which holds only the point loaded last, while
  // saving goes through the objects after they have been loaded.
  TWSearchDataConstraint search(WireManager());
  if (!WireManager()->SearchDataFromPoint(search, obj.Data, Sheet(), Dwg(), LinkType()) || !search.Wire) return;
  QStringList zoneIDs;
  WireManager()->GetZonesOfWire(search.Wire->ID(), zoneIDs);
  std::vector<TWConstraint*> constraints;
  for (const QString& zoneID : zoneIDs) {
    const TWZone* zone = WireManager()->FindZone(zoneID);
    if (!zone) continue;
    zone->ExtractConstraints(constraints);
    for (const TWConstraint* c : constraints) {
      const TQnEnt* e = c->Entity();
      // Wire and bus constraints are told apart by the link type, so a bus dialog leaves those of
      // single wires alone.
      if (!e || !EntIsWireConstraint(e->FData, LinkType() == ltWireBus)) continue;
      // Only constraints of the current drawing get a record; the letter case of the drawing name
      // does not count.
      if (FieldText(e->FData.DWG_NOM).compare(Dwg(), Qt::CaseInsensitive) != 0) continue;
      QString own, hashPart, levelPart;
      // Each constraint keeps its own hash and level parts and only its reference is replaced. Its
      // handle and its own position go into the record, not those of the picked point.
      SplitReturnMark(FieldText(e->FData.SIG_RIF), own, hashPart, levelPart);
      AddOutData(JoinReturnMark(reference, hashPart, levelPart), mark, location, function, {},
                 FieldText(e->FData.IDE_RIF), {}, e->FData.x, e->FData.y);
    }
  }
}

// --- TWParamBrokerReturn --------------------------------------------------------------------

void TWParamBrokerReturn::Init(TLinkbase* dbc, const QString& dwg, const QString& sheet, const TAttr* ubics,
                               const TAttr* funzs, TWLinkType linkType) {
  // As in the constraint broker, the base call comes first because it provides the manager for the
  // search.
  TWParamBroker::Init(dbc, dwg, sheet, ubics, funzs, linkType);
  FSearchData = std::make_unique<TWSearchDataReturn>(WireManager());
}

void TWParamBrokerReturn::LoadingStart(TWPointObject& obj) {
  FSearchData->Clear();
  if (WireManager()) WireManager()->SearchDataFromPoint(*FSearchData, obj.Data, Sheet(), Dwg(), LinkType());
  // Moves the point onto the wire end found, so the record written in SavingEnd carries the
  // position of the end and not that of the pick. Without a node the point stays where it was.
  if (FSearchData->Node) obj.Data = FSearchData->Node->Pos;
}

QString TWParamBrokerReturn::LoadParam(TWPointObject& obj, const QString& tag) {
  const QString value = TWParamBroker::LoadParam(obj, tag);
  const TWSearchDataReturn& search = *FSearchData;
  // With an entity, RIF and LIV come from its mark: LIV is the hash part here, not the level part.
  // SavingEnd puts it back in the same place. Without an entity the base value stands, which for
  // LIV is empty.
  if (const TQnEnt* ent = search.GetEntity(); ent && (tag == kTagRIF || tag == kTagLIV)) {
    QString text, hashPart, levelPart;
    SplitReturnMark(FieldText(ent->FData.SIG_RIF), text, hashPart, levelPart);
    return tag == kTagRIF ? text : hashPart;
  }
  auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  // Where no wire end was found there is no free end either: no return goes there.
  if (tag == kTagWLOC) return flag(search.NoFreeNode || !search.Node);
  if (tag == kTagWOUT) return flag(search.OutputNode);
  if (tag == kTagWFRW) return flag(search.DirForward);
  if (tag == kTagWANG) return QString::number(search.Angle, 'g', 15);
  return value;
}

// Reads the texts that LoadParam wrote for WANG, WOUT and WFRW; an empty or unreadable flag counts
// as 0 and so as false.
void TWParamBrokerReturn::GetObjData(TWPointObject& obj, bool& horizontal, bool& outputNode, bool& dirForward) {
  horizontal = !IsVerticalAngle(obj.GetValue(kTagWANG).toDouble());
  outputNode = obj.GetValue(kTagWOUT).toInt() != 0;
  dirForward = obj.GetValue(kTagWFRW).toInt() != 0;
}

void TWParamBrokerReturn::SavingEnd(TWPointObject& obj) {
  // In this broker a WLOC other than 0 means that there is no free end, so the point gives no
  // record.
  if (obj.GetValue(kTagWLOC).toInt() != 0) return;
  bool horizontal, outputNode, dirForward;
  GetObjData(obj, horizontal, outputNode, dirForward);
  // LIV goes in as the hash part, matching what LoadParam took out of the mark, and the level part
  // is left empty.
  const QString reference = JoinReturnMark(obj.GetValue(kTagRIF), obj.GetValue(kTagLIV), QString());
  AddOutData(reference, {}, {}, {}, obj.GetValue(kTagDES), obj.GetValue(kTagWIDE),
             ReturnBlockName(BlockOuput, outputNode, BlockSuffix, horizontal), obj.Data.X, obj.Data.Y);
}

QString ReturnBlockName(bool outgoing, bool outputNode, const QString& suffix, bool horizontal) {
  // An incoming return off the output node of a vertical line, with suffix "_A", gives
  // "NARIF2_A_V".
  return (outgoing ? QStringLiteral("NPRIF") : QStringLiteral("NARIF")) +
         (outputNode ? QStringLiteral("1") : QStringLiteral("2")) + suffix +
         (horizontal ? QString() : QStringLiteral("_V"));
}

QStringList ReturnBlockSuffixes(const QString& folder) {
  TStringPaddedList suffixes;
  // Suffixes that differ only in letter case count as one, so "_a" and "_A" make a single entry.
  suffixes.SetCaseSensitive(false);
  for (QString name : QDir(folder).entryList({QStringLiteral("NPRIF1*.DWG")}, QDir::Files, QDir::Name)) {
    // Cuts the six characters of "NPRIF1" and the four of ".DWG": "NPRIF1_A_V.DWG" leaves "_A_V",
    // and without its ending "_A". "NPRIF1.DWG" and "NPRIF1_V.DWG" leave nothing and are skipped,
    // as the empty default is put in front anyway.
    name = name.mid(6, name.size() - 10);
    if (name.endsWith(QStringLiteral("_V"), Qt::CaseInsensitive)) name.chop(2);
    if (!name.isEmpty()) suffixes.Add(name);
  }
  QStringList out{QString()};
  for (int i = 0; i < suffixes.Count(); ++i) out << suffixes.GetKey(i);
  return out;
}

// --- objects and tree ------------------------------------------------------------------------

TWParamBroker* TWPointObject::Broker() const {
  // Asks the tree at each call instead of keeping a pointer, so a broker replaced in BrokerOfKind
  // is never used from here afterwards.
  auto* tree = static_cast<TWParamObjects*>(Owner());
  return tree ? tree->Broker() : nullptr;
}

void TWPointObject::LoadParam(TParam* param) {
  TWParamBroker* broker = Broker();
  if (!broker) return;
  const QString& tag = param->Tag();
  // On a reload the tag is unlocked before its new value is set; the lock is then decided afresh
  // by the broker.
  SetReadOnly(tag, false);
  SetValue(tag, broker->LoadParam(*this, tag));
  SetReadOnly(tag, broker->IsReadOnly(*this, tag));
  // The broker fills the object's own list of choices in place, passed by reference.
  broker->GetParamList(*this, tag, GetParamList(tag));
}

void TWPointObject::LoadParams() {
  // The search must run before the single parameters load, because the broker answers each tag
  // from its result.
  if (TWParamBroker* broker = Broker()) broker->LoadingStart(*this);
  TParamObject::LoadParams();
  if (TWParamBroker* broker = Broker()) broker->LoadingEnd(*this);
}

void TWPointObject::SaveParam(TParam* param) {
  // Locked tags are not handed to the broker one by one, yet their values stay readable on the
  // object for SavingEnd.
  if (TWParamBroker* broker = Broker(); broker && !GetReadOnly(param->Tag()))
    broker->SaveParam(*this, param->Tag(), GetValue(param->Tag()));
}

void TWPointObject::SaveParams() {
  TWParamBroker* broker = Broker();
  if (!broker) return;
  broker->SavingStart(*this);
  TParamObject::SaveParams();
  // Comes last because both brokers build their records here from the complete set of values.
  broker->SavingEnd(*this);
}

template <class T>
T* TWParamObjects::BrokerOfKind() {
  if (auto* broker = dynamic_cast<T*>(Broker())) return broker;
  auto broker = std::make_unique<T>();
  T* result = broker.get();
  // The type of the point is the key under which Broker() looks the broker up again. The plain
  // pointer is taken before the move, which empties the smart one. A new broker still needs its
  // Init before points are loaded.
  SetBroker(typeid(TGraphPoint), std::move(broker));
  return result;
}

TWParamBrokerConstraint* TWParamObjects::GetConstraintBroker() { return BrokerOfKind<TWParamBrokerConstraint>(); }
TWParamBrokerReturn* TWParamObjects::GetReturnBroker() { return BrokerOfKind<TWParamBrokerReturn>(); }

TWParamBroker* TWParamObjects::Broker() const { return dynamic_cast<TWParamBroker*>(TParamObjects::Broker(typeid(TGraphPoint))); }

void TWParamObjects::Init(const double* ptList, int ptCount) {
  Clear();
  // The first six are shown to the user and so come in the user's language.
  int n = 0;
  for (const auto& d : kDefinitions) Params().Add(d.Tag, n++ < 6 ? ResourceText(d.Description) : QString::fromUtf8(d.Description));
  // The count is of points, not of numbers: 3 points need 6 doubles. A nil list gives a tree with
  // its parameters defined but no objects.
  for (int i = 0; ptList && i < ptCount; ++i) {
    TParamObject* obj = AddObject(std::make_unique<TWPointObject>(this, TGraphPoint{ptList[2 * i], ptList[2 * i + 1]}));
    obj->LoadParams();
  }
}

}  // namespace qn
