// The macro data model: lists, sort keys, indexing, profile values and typed variables.
#include "components/macros/macro.h"

#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "components/common/macro_table_routines.h"

#include <algorithm>

namespace qn::macros {

// The first letter sets three groups: negative indexes (A), then positive ones (B), then unindexed
// items (C). Within a group the padded number decides, then the natural key of the name. Index 12
// gives B and 12 padded to four places. The number is widened to 64 bits before negation, because
// the smallest int has no positive counterpart.
QString MacroSortKey(const QString& Name, int Index) {
  QString key;
  // A letter and four blanks, the same width as a letter with a number padded to four, so the name
  // starts at the same place in the key.
  if (Index == 0) key = QStringLiteral("C    ");
  else key = (Index < 0 ? u'A' : u'B') + PadLeft(QString::number(Index < 0 ? -qint64(Index) : qint64(Index)), 4);
  AppendNaturalSortKey(key, Name);
  return key;
}

}  // namespace qn::macros

namespace qn::macrolib {

namespace {

// The predefined variables of every macro; their descriptions are the built-in ones.
constexpr const char16_t* kPredefinedVariables[] = {u"#SECTION", u"#WCOLOR"};

// One row from which LoadTypedVars makes a variable for each accessory: the name gets the
// accessory's prefix, the description goes through ResourceText, and InternalUse is copied to the
// item.
struct TTypedVariable {
  const char16_t* Name;
  const char16_t* Description;
  bool InternalUse;
};
// English descriptions are fixed, Italian ones are translated.
constexpr TTypedVariable kTypedVariables[] = {
    {u"RAGUTE", u"ID unit", true},           {u"FILUPE", u"UPE file path", true},
    {u"UNIT", u"Sigla utenza", false},       {u"DESC", u"Descrizione", false},
    {u"LOCATION", u"Quadro", false},         {u"MAIN_IDERIF", u"Handle device", true},
    {u"MAIN_DEVICE", u"Sigla dispositivo", false}, {u"AUX_IDERIF", u"Handle accessory", true},
    {u"AUX_DEVICE", u"Sigla accessorio", false}};

// Compares the keys alone and never the pointers, so items with equal keys count as equal and the
// stable sort can keep their order.
bool KeyLess(const std::pair<QString, TMacroData*>& a, const std::pair<QString, TMacroData*>& b) {
  return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
}

// The items with their sort keys, stably sorted (equal keys keep list order).
std::vector<std::pair<QString, TMacroData*>> SortedByKey(const std::vector<TMacroData*>& items) {
  // Keys are computed once per item before sorting, not at each comparison. They are also a
  // snapshot: a caller may change IND_VAR while walking the result without disturbing the order.
  std::vector<std::pair<QString, TMacroData*>> keyed;
  keyed.reserve(items.size());
  for (TMacroData* item : items) keyed.emplace_back(item->GetSortKey(), item);
  std::stable_sort(keyed.begin(), keyed.end(), KeyLess);
  return keyed;
}

}  // namespace

// ---- TMacroData ----

void TMacroData::Assign(const TMacroData& Source) {
  // Copying DataType and NOM_VAR does not refile the item. TMacro files items by type and name, so
  // an item already in a list must not receive another type or name this way; ChangeDataName is
  // the way to rename it.
  DataType = Source.DataType;
  NOM_VAR = Source.NOM_VAR;
  DES_VAR = Source.DES_VAR;
  IND_VAR = Source.IND_VAR;
  CID_SUB = Source.CID_SUB;
  NOM_SUB = Source.NOM_SUB;
  NUM_SUB = Source.NUM_SUB;
  PRF_SUB = Source.PRF_SUB;
  MAS_TER = Source.MAS_TER;
  VAR_PRO = Source.VAR_PRO;
  TIP_VAR = Source.TIP_VAR;
  VAL_VAR = Source.VAL_VAR;
  ProfileValues = Source.ProfileValues;
  Stored = Source.Stored;
  InternalUse = Source.InternalUse;
}

QString TMacroData::GetValue(const QString& PrfID) const {
  const auto found = ProfileValues.find(PrfID);
  return found == ProfileValues.end() ? QString() : found->second;
}

void TMacroData::SetProfiledVariable(bool Value) {
  if (DataType != mdtVariable) return;
  // The other bits of VAR_PRO are kept: 6 becomes 7 when set and 6 again when cleared.
  VAR_PRO = Value ? (VAR_PRO | 1) : (VAR_PRO & ~1);
}

// ---- TMacro: lists ----

TMacro::TDataList& TMacro::List(int DataType) const { return FMainDict[DataType]; }

// Source has to be another macro, because Clear empties this one before anything is read from
// Source. The items are deep copies, so the two macros share no TMacroData.
void TMacro::Assign(const TMacro& Source) {
  Clear();
  NOM_MAC = Source.NOM_MAC;
  CID_MAC = Source.CID_MAC;
  TIP_MAC = Source.TIP_MAC;
  DES_MAC = Source.DES_MAC;
  NOM_CAT = Source.NOM_CAT;
  SUB_CAT = Source.SUB_CAT;
  REV_MAC = Source.REV_MAC;
  POS_HOR = Source.POS_HOR;
  POS_VER = Source.POS_VER;
  DIM_HOR = Source.DIM_HOR;
  DIM_VER = Source.DIM_VER;
  SET_HOR = Source.SET_HOR;
  OFF_HOR = Source.OFF_HOR;
  SET_VER = Source.SET_VER;
  OFF_VER = Source.OFF_VER;
  POS_ABS = Source.POS_ABS;
  NEW_PAG = Source.NEW_PAG;
  END_PAG = Source.END_PAG;
  TIT_FOG = Source.TIT_FOG;
  TIP_FOG = Source.TIP_FOG;
  CAT_FOG = Source.CAT_FOG;
  MAC_PRE = Source.MAC_PRE;
  TIP_IMP = Source.TIP_IMP;
  SUB_IMP = Source.SUB_IMP;
  DIS_COM = Source.DIS_COM;
  NUM_REF = Source.NUM_REF;
  NOM_BLK = Source.NOM_BLK;
  COD_ACC = Source.COD_ACC;
  SEZ_PRO = Source.SEZ_PRO;
  MVP_COL = Source.MVP_COL;
  MVP_IN_ = Source.MVP_IN_;
  MVP_OUT = Source.MVP_OUT;
  MVA_NSI = Source.MVA_NSI;
  MVA_POS = Source.MVA_POS;
  MVA_SCL = Source.MVA_SCL;
  for (const auto& [type, sourceList] : Source.FMainDict) {
    TDataList& own = List(type);
    // Clear has just put the predefined variables back, and Source's list brings its own. Without
    // this the multimap would hold both copies of each.
    own.clear();
    for (const auto& [name, item] : sourceList) {
      auto copy = std::make_unique<TMacroData>();
      copy->Assign(*item);
      own.emplace(name, std::move(copy));
    }
  }
  FPartialLoaded = Source.FPartialLoaded;
}

void TMacro::Clear() {
  const QString keptId = CID_MAC;
  NOM_MAC.clear();
  // Neither single macro nor group, so LoadTypedVars adds nothing until a type has been set.
  TIP_MAC = -1;
  DES_MAC.clear();
  NOM_CAT.clear();
  SUB_CAT.clear();
  REV_MAC = 0;
  POS_HOR = POS_VER = DIM_HOR = DIM_VER = 0;
  SET_HOR = false;
  OFF_HOR = 0;
  SET_VER = false;
  OFF_VER = 0;
  POS_ABS = NEW_PAG = END_PAG = false;
  TIT_FOG = {};
  TIP_FOG.clear();
  CAT_FOG = 0;
  MAC_PRE.clear();
  TIP_IMP = SUB_IMP = 0;
  DIS_COM.clear();
  NUM_REF = 1;
  NOM_BLK.clear();
  COD_ACC.clear();
  SEZ_PRO = false;
  MVP_COL = 1;
  MVP_IN_ = MVP_OUT = MVA_POS = TPointF();
  MVA_NSI = 1;
  MVA_SCL = 1.0;
  CID_MAC = keptId;
  ClearDataLists();
}

void TMacro::ClearDataLists() {
  // Destroys the items, so pointers obtained earlier from AddData, GetData or FindData are invalid
  // from here on.
  FMainDict.clear();
  for (const char16_t* name : kPredefinedVariables) {
    TMacroData* variable = AddData(mdtVariable, QString::fromUtf16(name));
    partkit::ParseMacroVariableDefinition(variable->NOM_VAR, variable->DES_VAR);
    // The negative index gives these variables an A key, ahead of everything else, and ResetIndex
    // passes over them.
    variable->IND_VAR = -1;
    variable->Stored = false;
  }
  FPartialLoaded = false;
}

// Names are unique in every list but that of the group members. Elsewhere an existing item comes
// back unchanged with ItAlreadyExists true, so the caller decides whether to overwrite it. The
// macro owns the item, and the pointer holds until the item is removed or the lists are cleared.
TMacroData* TMacro::AddData(int DataType, const QString& Name, bool& ItAlreadyExists) {
  TDataList& list = List(DataType);
  if (DataType != mdtGroupMember) {
    const auto found = list.find(Name);
    if (found != list.end()) {
      ItAlreadyExists = true;
      return found->second.get();
    }
  }
  ItAlreadyExists = false;
  auto item = std::make_unique<TMacroData>();
  item->DataType = DataType;
  item->NOM_VAR = Name;
  // A repeated name goes after the others of that name.
  return list.emplace_hint(list.upper_bound(Name), Name, std::move(item))->second.get();
}

TMacroData* TMacro::AddData(int DataType, const QString& Name) {
  bool exists = false;
  return AddData(DataType, Name, exists);
}

// Removes one entry at most. Where group members share a name, use the overload taking the item to
// choose which of them goes.
bool TMacro::RemoveData(int DataType, const QString& Name) {
  TDataList& list = List(DataType);
  const auto found = list.find(Name);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

bool TMacro::RemoveData(int DataType, const TMacroData* Data) {
  // Compared by identity only: an item no longer in the list is never read.
  TDataList& list = List(DataType);
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->second.get() != Data) continue;
    list.erase(it);
    return true;
  }
  return false;
}

// Steps through the map from its start, so the cost grows with Index; to visit a whole list,
// GetVariables or CompileIndexedDataList is cheaper than a loop over this.
TMacroData* TMacro::GetData(int DataType, int Index) const {
  TDataList& list = List(DataType);
  return std::next(list.begin(), Index)->second.get();
}

// Asking for a type that has no list yet creates an empty one and gives 0.
int TMacro::GetCount(int DataType) const { return int(List(DataType).size()); }

// The name must match exactly, case included; null when there is no such item.
TMacroData* TMacro::FindData(int DataType, const QString& Name) const {
  TDataList& list = List(DataType);
  const auto found = list.find(Name);
  return found == list.end() ? nullptr : found->second.get();
}

// True also when the name is already the wanted one. False, with nothing changed, for a null item,
// a name in use or an item that is not filed in this macro.
bool TMacro::ChangeDataName(TMacroData* Data, const QString& NewName) {
  if (!Data) return false;
  if (Data->NOM_VAR == NewName) return true;
  TDataList& list = List(Data->DataType);
  // A name in use is refused in every list, the group members' too, although AddData lets names
  // repeat there.
  if (list.count(NewName) != 0) return false;
  const auto first = list.find(Data->NOM_VAR);
  // The entry found must be Data itself; a different item of the same name is left alone.
  if (first == list.end() || first->second.get() != Data) return false;
  // A map key cannot be changed in place, so the item is lifted out, its entry erased and the item
  // filed again under the new name. The object itself does not move, so callers' pointers to it
  // stay valid.
  std::unique_ptr<TMacroData> moved = std::move(first->second);
  list.erase(first);
  moved->NOM_VAR = NewName;
  list.emplace_hint(list.upper_bound(NewName), NewName, std::move(moved));
  return true;
}

// ---- TMacro: indexing ----

std::vector<TMacroData*> TMacro::IndexableItems(int DataType) const {
  std::vector<TMacroData*> items;
  for (const auto& [name, item] : List(DataType))
    if (!item->IsSpecial() && item->Stored) items.push_back(item.get());
  return items;
}

// Takes in special and unstored items too, unlike the indexing methods, which go through
// IndexableItems.
std::vector<std::pair<QString, TMacroData*>> TMacro::CompileIndexedDataList(int DataType) const {
  std::vector<TMacroData*> items;
  for (const auto& [name, item] : List(DataType)) items.push_back(item.get());
  return SortedByKey(items);
}

QStringList TMacro::CompileIndexedStrings(int DataType) const {
  QStringList names;
  for (const auto& [key, item] : CompileIndexedDataList(DataType)) names << item->NOM_VAR;
  return names;
}

// Either sets the indexes to 0 or renumbers from 1 without gaps, in the present sort order. With a
// at 0, b at 2 and c at 5, b becomes 1, c becomes 2 and a, unindexed until now, comes last with 3.
void TMacro::ResetIndex(int DataType, bool ClearIndex) {
  std::vector<TMacroData*> items;
  for (TMacroData* item : IndexableItems(DataType))
    if (item->IND_VAR >= 0) items.push_back(item);
  if (ClearIndex) {
    for (TMacroData* item : items) item->IND_VAR = 0;
    return;
  }
  int next = 1;
  for (const auto& [key, item] : SortedByKey(items)) item->IND_VAR = next++;
}

// Continues the numbering only if all the other countable items are numbered. Others at 1, 2 and 5
// give 6; others at 1 and 0 give 0, and so does having no others, which leaves the item unindexed.
void TMacro::AssignNextIndex(TMacroData* Data) const {
  if (!Data) return;
  int largest = 0;
  for (const TMacroData* item : IndexableItems(Data->DataType)) {
    if (item == Data) continue;
    if (item->IND_VAR <= 0) {
      Data->IND_VAR = 0;
      return;
    }
    largest = std::max(largest, item->IND_VAR);
  }
  Data->IND_VAR = largest > 0 ? largest + 1 : 0;
}

// One unindexed item makes the answer false, and so does a list with nothing to count. Negative
// indexes neither help nor hinder.
bool TMacro::IsIndexed(int DataType) const {
  bool any = false;
  for (const TMacroData* item : IndexableItems(DataType)) {
    if (item->IND_VAR < 0) continue;
    if (item->IND_VAR == 0) return false;
    any = true;
  }
  return any;
}

// Sorts by the plain number, so unindexed variables come before the numbered ones, whereas the
// sort key puts them last: indexes 2, 0 and -1 come out as -1, 0, 2.
std::vector<TMacroData*> TMacro::GetVariables(bool WithSpecial) const {
  std::vector<TMacroData*> variables;
  for (const auto& [name, item] : List(mdtVariable))
    if (WithSpecial || !item->IsSpecial()) variables.push_back(item.get());
  std::stable_sort(variables.begin(), variables.end(),
                   [](const TMacroData* a, const TMacroData* b) { return a->IND_VAR < b->IND_VAR; });
  return variables;
}

// ---- TMacro: profiles ----

bool TMacro::SetProfileValue(const QString& PrfID, const QString& Variable, const QString& Value) {
  TMacroData* variable = FindData(mdtVariable, Variable);
  // The profiled flag is checked here because TMacroData::SetValue stores without looking at it.
  // An unknown variable is refused and not created.
  if (!variable || !variable->ProfiledVariable()) return false;
  variable->SetValue(PrfID, Value);
  return true;
}

// An unknown variable and one with no value for this profile both give an empty text.
QString TMacro::GetProfileValue(const QString& PrfID, const QString& Variable) const {
  const TMacroData* variable = FindData(mdtVariable, Variable);
  return variable ? variable->GetValue(PrfID) : QString();
}

// The first profile in name order with a non-zero MAS_TER wins if several have one; empty when
// none has.
QString TMacro::GetDefaultProfileID() const {
  for (const auto& [name, profile] : List(mdtProfile))
    if (profile->MAS_TER != 0) return profile->NOM_VAR;
  return QString();
}

// The first predefined variable present answers for both, which holds as long as the flag is
// changed through SetPredefiniedVariablesProfiled, since that sets them together.
bool TMacro::PredefiniedVariablesProfiled() const {
  for (const char16_t* name : kPredefinedVariables)
    if (const TMacroData* variable = FindData(mdtVariable, QString::fromUtf16(name)))
      return variable->ProfiledVariable();
  return false;
}

void TMacro::SetPredefiniedVariablesProfiled(bool Value) {
  for (const char16_t* name : kPredefinedVariables)
    if (TMacroData* variable = FindData(mdtVariable, QString::fromUtf16(name)))
      variable->SetProfiledVariable(Value);
}

// ---- TMacro: typed variables ----

void TMacro::LoadTypedVars() {
  // Applies to single macros of use type 1 alone; the type fields must therefore be set before the
  // call.
  if (TIP_MAC != 0 || TIP_IMP != 1) return;
  // A NUM_REF of 0 or less still gives one accessory. With NUM_REF 2 the names run through both
  // the ACC1. and the ACC2. series.
  for (int accessory = 1; accessory <= std::max(NUM_REF, 1); ++accessory) {
    for (const TTypedVariable& typed : kTypedVariables) {
      const QString name = GetTypedVarName(accessory, QString::fromUtf16(typed.Name));
      // A variable already there keeps its description, index and flags, so calling this again
      // adds only what is lacking.
      if (FindData(mdtVariable, name)) continue;
      TMacroData* variable = AddData(mdtVariable, name);
      const QString description = ResourceText(QString::fromUtf16(typed.Description));
      variable->DES_VAR = description.isEmpty() ? QString() : QStringLiteral("(%1) %2").arg(accessory).arg(description);
      variable->Stored = false;
      variable->InternalUse = typed.InternalUse;
      // Unstored items are not counted when the next index is sought, so all the variables added
      // here get the same one: 4 after stored variables numbered 1 to 3. Name order then separates
      // them.
      AssignNextIndex(variable);
    }
  }
}

// Use type 1 gives names such as ACC2.UNIT, any other type 2.UNIT. TIP_IMP is read at the time of
// the call, so changing it later makes the same arguments yield another name.
QString TMacro::GetTypedVarName(int Index, const QString& Name) const {
  const QString prefix = TIP_IMP == 1 ? QStringLiteral("ACC") : QString();
  return QStringLiteral("%1%2.%3").arg(prefix).arg(Index).arg(Name);
}

}  // namespace qn::macrolib
