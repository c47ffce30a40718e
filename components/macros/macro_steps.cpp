// Generation steps and the list that loads their macros.
#include "components/macros/macro_steps.h"

#include "common/text/text_routines.h"
#include "connector/designations.h"

#include <algorithm>

namespace qn::macrolib {

namespace {
// The chosen profile is kept among the step's variables under this name; its value is the
// profile's NOM_VAR, not the name shown to the user.
const QString kProfileVar = QStringLiteral("#PROFILE");
}

// ---- TMacroStep ----

TMacroStep::TMacroStep(TMacroStepList* AOwner, int AStepType) : FOwner(AOwner) {
  // Clear sets StepType back to mstMacro, so the type asked for must be stored after it.
  Clear();
  StepType = AStepType;
}

void TMacroStep::Clear() {
  FVariables.clear();
  StepType = mstMacro;
  Index = 0;
  Sigla.clear();
  Ubic.clear();
  Funz.clear();
  Title.clear();
  Macro = nullptr;
  Block.clear();
  MacroID = NewGuidHex();
  MasterID.clear();
  HasPosition = false;
  Pt = TPointF();
  Enabled = true;
  DwgRevision = -1;
  Sheet.Clear();
}

// ASource must be another step, since Clear runs before anything is read from it. The variables
// are copied whole instead of through SetVar, so their flags and types come along even when no
// macro can be resolved here.
void TMacroStep::Assign(const TMacroStep& ASource) {
  Clear();
  StepType = ASource.StepType;
  Index = ASource.Index;
  Sigla = ASource.Sigla;
  Ubic = ASource.Ubic;
  Funz = ASource.Funz;
  Title = ASource.Title;
  Block = ASource.Block;
  MacroID = ASource.MacroID;
  MasterID = ASource.MasterID;
  HasPosition = ASource.HasPosition;
  Pt = ASource.Pt;
  Enabled = ASource.Enabled;
  DwgRevision = ASource.DwgRevision;
  Sheet = ASource.Sheet;
  FVariables = ASource.FVariables;
  // The source's Macro belongs to the source's list and would dangle once that list is cleared, so
  // this step takes its own list's macro of the same name. Without an owner the step ends up with
  // no macro.
  Macro = ASource.Macro && FOwner ? FOwner->LoadMacroFromDb(ASource.Macro->NOM_MAC, QString()) : nullptr;
}

// The flags and the type are worked out only when the name is first set; later calls change just
// the value. Macro should therefore be assigned before the variables: a name set while Macro is
// null gets MacroVar false and VarType 0, and keeps them.
void TMacroStep::SetVar(const QString& VarName, const QString& Value) {
  auto found = FVariables.find(VarName);
  if (found == FVariables.end()) {
    TMacroStepVar variable;
    variable.Name = VarName;
    const TMacroData* defined = Macro ? Macro->FindData(mdtVariable, VarName) : nullptr;
    variable.MacroVar = defined || VarName == kProfileVar;
    variable.InternalUse = defined && defined->InternalUse;
    variable.VarType = defined ? defined->TIP_VAR : 0;
    found = FVariables.emplace(VarName, variable).first;
  }
  found->second.Value = Value;
}

// An unknown name and a variable set to empty text give the same result.
QString TMacroStep::GetVar(const QString& VarName) const {
  const auto found = FVariables.find(VarName);
  return found == FVariables.end() ? QString() : found->second.Value;
}

void TMacroStep::GetVar(int Index, QString& VarName, QString& VarValue, int& VarType) const {
  const TMacroStepVar& variable = VarAt(Index);
  VarName = variable.Name;
  VarValue = variable.Value;
  VarType = variable.VarType;
}

bool TMacroStep::IsAMacroVar(int Index) const { return VarAt(Index).MacroVar; }

bool TMacroStep::ForInternalUse(int Index) const { return VarAt(Index).InternalUse; }

QString TMacroStep::GetVarProfileName() const {
  if (!Macro) return QString();
  const QString id = GetVar(kProfileVar);
  if (id.isEmpty()) return QString();
  const TMacroData* profile = Macro->FindData(mdtProfile, id);
  return profile ? profile->DES_VAR : QString();
}

// Either fails with nothing changed, or overwrites the profiled variables with their values for
// this profile; the other variables keep theirs.
bool TMacroStep::SetVarProfileByID(const QString& APrID) {
  if (!Macro || APrID.isEmpty() || !Macro->FindData(mdtProfile, APrID)) return false;
  for (int i = 0; i < Macro->GetCount(mdtVariable); ++i) {
    const TMacroData* variable = Macro->GetData(mdtVariable, i);
    if (variable->ProfiledVariable()) SetVar(variable->NOM_VAR, variable->GetValue(APrID));
  }
  SetVar(kProfileVar, APrID);
  return true;
}

// In a profile row DES_VAR is the shown name and NOM_VAR the identifier. When two profiles share a
// name, the first one is taken.
bool TMacroStep::SetVarProfileByName(const QString& APrName) {
  if (!Macro) return false;
  for (int i = 0; i < Macro->GetCount(mdtProfile); ++i) {
    const TMacroData* profile = Macro->GetData(mdtProfile, i);
    if (profile->DES_VAR == APrName) return SetVarProfileByID(profile->NOM_VAR);
  }
  return false;
}

// Values already set are overwritten too, so it has to run before a profile or single values are
// applied.
void TMacroStep::SetDefaultValues() {
  if (!Macro) return;
  for (int i = 0; i < Macro->GetCount(mdtVariable); ++i) {
    const TMacroData* variable = Macro->GetData(mdtVariable, i);
    SetVar(variable->NOM_VAR, variable->VAL_VAR);
  }
}

// A DwgRevision of -1, the default, means no revision is recorded and never counts as expired.
// With REV_MAC 3, a step at 2 is expired and one at 3 is not.
bool TMacroStep::RevisionExpired() const {
  return StepType == mstMacro && DwgRevision >= 0 && Macro && DwgRevision < Macro->REV_MAC;
}

QString TMacroStep::GetFormattedSheet() const {
  if (Sigla.isEmpty()) return QString();
  return ComposeDesignation(Sigla, Ubic, Funz, false);
}

// ---- TMacroStepList ----

TMacroStepList::~TMacroStepList() {
  CloseDb(true);
  Clear();
}

void TMacroStepList::Clear() {
  // These maps hold bare pointers into FMacros, so they are emptied together with it.
  FMacroIDs.clear();
  FMacroNames.clear();
  FMacroFound.clear();
  // The steps refer to the macros: they go first.
  FItems.clear();
  FMacros.clear();
}

// The list takes ownership. The returned pointer stays valid as the vector grows, because only the
// unique_ptrs move, not the steps.
TMacroStep* TMacroStepList::Add(std::unique_ptr<TMacroStep> Step) {
  FItems.push_back(std::move(Step));
  return FItems.back().get();
}

// Calls nest, and each needs its CloseDb. A caller that holds the database open around many loads
// keeps one connection: the pair inside LoadMacroFromDb only takes the counter from 1 to 2 and
// back.
void TMacroStepList::OpenDb() {
  if (!FMDb) {
    FMDb = std::make_unique<TMacroDatabase>();
    FMDbCounter = 0;
  }
  ++FMDbCounter;
}

void TMacroStepList::CloseDb(bool ForceClose) {
  --FMDbCounter;
  // An unmatched close would leave the counter at -1; it is put back to 0 so that the next OpenDb
  // starts evenly.
  if (ForceClose || FMDbCounter <= 0) {
    FMDb.reset();
    FMDbCounter = 0;
  }
}

// Looks in the cache by identifier, then by name, and only then in the database. Failed loads are
// cached as well, so a missing macro is not searched again until Clear.
TMacro* TMacroStepList::LoadMacroFromDb(const QString& ANOM_MAC, const QString& ACID_MAC, bool* Found) {
  TMacro* known = nullptr;
  if (!ACID_MAC.isEmpty()) {
    const auto byId = FMacroIDs.find(ACID_MAC);
    if (byId != FMacroIDs.end()) known = byId->second;
  }
  if (!known && !ANOM_MAC.isEmpty()) {
    const auto byName = FMacroNames.find(ANOM_MAC);
    if (byName != FMacroNames.end()) known = byName->second;
  }
  if (known) {
    if (Found) *Found = FMacroFound[known];
    return known;
  }
  auto macro = std::make_unique<TMacro>();
  OpenDb();
  bool loaded = !ACID_MAC.isEmpty() && FMDb->LoadByID(ACID_MAC, macro.get(), true);
  // The name is tried when there is no identifier or the library does not load it.
  if (!loaded) loaded = FMDb->LoadByName(ANOM_MAC, 0, macro.get(), true);
  if (!loaded) {
    // A placeholder that keeps the step's reference.
    macro->Clear();
    macro->CID_MAC = ACID_MAC;
    macro->NOM_MAC = ANOM_MAC;
  }
  CloseDb(false);
  TMacro* result = macro.get();
  // emplace leaves an existing entry alone, so the first macro under a key stays. Placeholders
  // without an identifier share the empty key, which the lookup above skips.
  FMacroIDs.emplace(result->CID_MAC, result);
  FMacroNames.emplace(result->NOM_MAC, result);
  FMacroFound[result] = loaded;
  FMacros.push_back(std::move(macro));
  if (Found) *Found = loaded;
  return result;
}

// The macros must travel with the steps, whose Macro pointers refer to them. The owners are then
// set anew, because Assign loads through FOwner.
void TMacroStepList::SwapSteps(TMacroStepList& Source) {
  FItems.swap(Source.FItems);
  FMacros.swap(Source.FMacros);
  FMacroIDs.swap(Source.FMacroIDs);
  FMacroNames.swap(Source.FMacroNames);
  FMacroFound.swap(Source.FMacroFound);
  for (const auto& step : FItems) step->FOwner = this;
  for (const auto& step : Source.FItems) step->FOwner = &Source;
}

TMacroStep* TMacroStepList::AddSheetStep() { return Add(std::make_unique<TMacroStep>(this, mstSheet)); }

TMacroStep* TMacroStepList::AddMacroStep(const QString& ANOM_MAC, const QString& ANOM_VAR, const QString& ACID_MAC,
                                         bool CheckVariantExists, bool OwnStep, bool* Found) {
  TMacro* macro = LoadMacroFromDb(ANOM_MAC, ACID_MAC, Found);
  macro->LoadTypedVars();
  auto step = std::make_unique<TMacroStep>(this, mstMacro);
  QString variant = ANOM_VAR;
  if (CheckVariantExists && !macro->FindData(mdtVariant, variant)) variant.clear();
  // The strict comparison keeps the first of equal indexes: for IND_VAR 3, 1, 1 the second variant
  // wins. A macro without variants leaves Block empty.
  if (variant.isEmpty()) {
    const TMacroData* lowest = nullptr;
    for (int i = 0; i < macro->GetCount(mdtVariant); ++i) {
      const TMacroData* candidate = macro->GetData(mdtVariant, i);
      if (!lowest || candidate->IND_VAR < lowest->IND_VAR) lowest = candidate;
    }
    if (lowest) variant = lowest->NOM_VAR;
  }
  step->Block = variant;
  step->Macro = macro;
  // The caller must delete this step, but its Macro still belongs to this list, so it must not be
  // used after the list is cleared or destroyed.
  if (!OwnStep) return step.release();
  return Add(std::move(step));
}

// The copy keeps the source's MacroID, MasterID and Index; RegenMacroID and IndexSort are there to
// renew them.
TMacroStep* TMacroStepList::AppendACopy(const TMacroStep& ASource) {
  auto step = std::make_unique<TMacroStep>(this, ASource.StepType);
  step->Assign(ASource);
  return Add(std::move(step));
}

// Two passes, since a step may come before its master: the first notes the old identifiers and
// gives new ones, the second translates the links. If A goes from 1 to X, a step with MasterID 1
// gets X; a master that is not in the list leaves the link empty.
void TMacroStepList::RegenMacroID() {
  std::map<QString, TMacroStep*> byOldId;
  for (const auto& step : FItems) {
    if (step->StepType != mstMacro) continue;
    byOldId.emplace(step->MacroID, step.get());
    step->MacroID = NewGuidHex();
  }
  for (const auto& [oldId, step] : byOldId) {
    if (step->MasterID.isEmpty()) continue;
    const auto master = byOldId.find(step->MasterID);
    step->MasterID = master == byOldId.end() ? QString() : master->second->MacroID;
  }
}

void TMacroStepList::IndexSort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const std::unique_ptr<TMacroStep>& a, const std::unique_ptr<TMacroStep>& b) {
                     return a->Index < b->Index;
                   });
  // Gaps and repeats disappear: 2, 2, 5 become 0, 1, 2.
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->Index = int(i);
}

}  // namespace qn::macrolib
