// The schematic builder's run: sources, sheets, placements, the variables pass and the
// results, every exchange through the drawing side's callback.
#include "components/macros/macro_builder.h"

#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_owner.h"
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/common/macro_table_routines.h"
#include "components/entry/macro_dispatcher.h"
#include "components/macros/macro_instruction.h"
#include "platform/win/ini_file.h"
#include "platform/win/message_presenter.h"

#include <cmath>

namespace qn::macrolib {

using qn::partkit::AppendAttr;
using qn::partkit::NewAttr;
using qn::partkit::SetAttrText;

namespace {

// The builder whose run is under way, not owned. Build sets it; StartBuild and the destructor
// reset it, each only if it still points to their own builder, so a later builder is not unset by
// an earlier one.
TMacroBuilder* g_current = nullptr;

// A chain built front to back.
class TChainBuilder {
 public:
  // Returns the new node so that the caller can set further fields on it, or null when it could
  // not be made, in which case the chain stays as it was. The first node is made separately
  // because there is no tail to append to.
  TAttr* Add(const QString& value, const QString& tag = {}) {
    if (!FLast) {
      FHead = NewAttr();
      if (!FHead) return nullptr;
      SetAttrText(FHead->Tag, tag);
      AttrSetValue(*FHead, value);
      FLast = FHead;
    } else if (TAttr* next = AppendAttr(FLast, tag, value)) {
      FLast = next;
    } else {
      return nullptr;
    }
    return FLast;
  }
  TAttr* Head() const { return FHead; }
  TAttr* Last() const { return FLast; }
  // Hands the chain over to the caller, who must free it. Both pointers are reset so that the
  // destructor does not free it as well.
  TAttr* Take() {
    TAttr* head = FHead;
    FHead = FLast = nullptr;
    return head;
  }
  ~TChainBuilder() { TextListFree(FHead); }

 private:
  TAttr* FHead = nullptr;
  TAttr* FLast = nullptr;
};

// The value of the node, and the node moves on; empty at the end of the chain.
QString NextChainValue(TAttr*& ANode) {
  if (!ANode) return QString();
  const QString value = AttrValue(*ANode);
  ANode = ANode->Next;
  return value;
}

// Text that is not a whole number counts as 0: " 12 " gives 12, while "12a" and the empty text of
// an ended chain give 0.
int ToInt(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

TMacroBuilder* CurrentMacroBuilder() { return g_current; }

// ---- external sources ----

TMacroExternalSource::TMacroExternalSource(int ASourceIndex, TAppendDataProc AAppendDataProc,
                                           TProcessResultProc AProcessResultProc)
    : FSourceIndex(ASourceIndex),
      FAppendDataProc(std::move(AAppendDataProc)),
      FProcessResultProc(std::move(AProcessResultProc)) {}

// The chain starts with the source's index, then comes its profile data from the ini file, then
// whatever the append procedure adds. The caller frees it with TextListFree.
TAttr* TMacroExternalSource::CompileData(const QString& AMacroIni) const {
  TAttr* head = NewAttr();
  if (!head) return nullptr;
  AttrSetValue(*head, QString::number(FSourceIndex));
  head->Next = qn::partkit::CompileProfileDataFromIni(AMacroIni, QString::number(FSourceIndex));
  // The profile data may be of any length, so the real tail is looked up for the procedure to
  // append to.
  TAttr* last = head;
  while (last->Next) last = last->Next;
  if (FAppendDataProc) FAppendDataProc(last);
  return head;
}

void TMacroExternalSource::ProcessResultData(const TAttr& ANode) const {
  // Every source is offered every result node, and the node's Index picks the one it is meant for.
  if (ANode.Index == FSourceIndex && FProcessResultProc) FProcessResultProc(ANode);
}

// ---- the operator ----

TMacroOperator::TMacroOperator(TMacroStepList* AStepList, TNotifyProc ANotifyProc, TGetHandleFunc AGetHandleFunc)
    : FNotifyProc(std::move(ANotifyProc)), FGetHandleFunc(std::move(AGetHandleFunc)), FStepList(AStepList) {}

// A null callback drops the sender too. Callback needs both, so either one being null turns the
// exchange off.
void TMacroOperator::SetCallback(void* Sender, TMacroBuilderCallbackFunc ACallback) {
  FCallbackSender = ACallback ? Sender : nullptr;
  FCallback = ACallback;
}

// With no callback set the answer is 0, which callers treat like a refusal. The callback may
// replace the pointer in ADataList with a chain of its own.
int32_t TMacroOperator::Callback(int32_t Action, TAttr** ADataList) {
  if (!FCallbackSender || !FCallback) return 0;
  return FCallback(FCallbackSender, Action, ADataList);
}

// The local listener is told first and whatever happens next; the drawing side then gets the same
// text as action 7.
void TMacroOperator::Notify(const QString& AMessage) {
  if (FNotifyProc) FNotifyProc(AMessage);
  TAttr* node = NewAttr();
  if (!node) return;
  AttrSetValue(*node, AMessage);
  // The callback gets a copy of the pointer because it may overwrite it, and the node made here
  // must still be found to be freed.
  TAttr* sent = node;
  Callback(7, &sent);
  TextListFree(node);
}

intptr_t TMacroOperator::GetHandle() const {
  return FGetHandleFunc ? FGetHandleFunc() : intptr_t(ModuleOwnerWindow());
}

// For chains made by the drawing side, which are given back to it through action 2; chains made
// here go to TextListFree instead. The pointer is reset whatever the answer, so it cannot be used
// again.
bool TMacroOperator::FreeChain(TAttr*& ADataList) {
  const bool freed = Callback(2, &ADataList) != 0;
  ADataList = nullptr;
  return freed;
}

// ---- sheets ----

void TMacroSheets::RegisterNextX(const QString& ASheet, const TMacroStep& AStep) {
  // The right edge only ever grows. If the sheet stands at 120, a step at 80 with an offset of 30
  // reaches 110 and leaves it at 120; the offset counts only when SET_HOR is on.
  double x = AStep.Pt.X;
  if (AStep.Macro && AStep.Macro->SET_HOR) x += AStep.Macro->OFF_HOR;
  TMacroSheet& sheet = GetSheet(ASheet);
  sheet.NextX = std::max(sheet.NextX, x);
}

// ---- the builder ----

TMacroBuilder::TMacroBuilder(TMacroStepList* AStepList, TNotifyProc ANotifyProc, TGetHandleFunc AGetHandleFunc)
    : TMacroOperator(AStepList, std::move(ANotifyProc), std::move(AGetHandleFunc)), FMacroIni(Paths().MainIniFile) {}

TMacroBuilder::~TMacroBuilder() {
  if (g_current == this) g_current = nullptr;
}

// FXMax is the limit PlaceStep measures against when sheets change automatically, so it has to be
// set before the run.
void TMacroBuilder::SetDims(double XMin, double YMin, double XMax, double YMax) {
  FXMin = XMin;
  FYMin = YMin;
  FXMax = XMax;
  FYMax = YMax;
}

void TMacroBuilder::AppendExternalSource(int ASourceIndex, TAppendDataProc AAppendDataProc,
                                         TProcessResultProc AProcessResultProc) {
  // The first source registered for an index stays; to replace it, call RemoveExternalSource
  // first.
  if (FExtSources.count(ASourceIndex)) return;
  FExtSources[ASourceIndex] =
      std::make_unique<TMacroExternalSource>(ASourceIndex, std::move(AAppendDataProc), std::move(AProcessResultProc));
}

void TMacroBuilder::RemoveExternalSource(int ASourceIndex) { FExtSources.erase(ASourceIndex); }

// Places nothing itself: it keeps the operation and the procedures and writes the instruction. The
// steps run when StartBuild is called, so the step list and the callback must still be in place by
// then.
void TMacroBuilder::Build(int AOperation, bool DoSendCommandToAcad, std::function<void()> AFinalizeProc,
                          std::function<void(bool, bool)> AAfterBuildProc, std::function<void(int, int)> AStepIndexProc) {
  g_current = this;
  FOperation = AOperation;
  // Operations 10 and 15 change the messages and what the after-build procedure is told; the steps
  // go through the same passes.
  FUpdateOnly = AOperation == 10 || AOperation == 15;
  FFinalizeProc = std::move(AFinalizeProc);
  FAfterBuildProc = std::move(AAfterBuildProc);
  FStepIndexProc = std::move(AStepIndexProc);
  Notify(ResourceText(FUpdateOnly ? "Duziduramento dello schema in corso..." : "Generazione dello schema in corso..."));
  try {
    WriteMacroInstruction(FOperation, QString(), nullptr, DoSendCommandToAcad, nullptr);
  } catch (const win::EIniFileError&) {
    // The drawing side then finds no instruction of this run and starts nothing.
  }
}

// Finalizes whether the run succeeded, stopped early or had no callback to run with.
void TMacroBuilder::StartBuild() {
  if (FCallbackSender && FCallback) RunSteps();
  // The procedure is moved to a local, so it outlives the builder it may free. The member is then
  // emptied explicitly, because a moved-from std::function has no specified content.
  std::function<void()> finalize = std::move(FFinalizeProc);
  FFinalizeProc = nullptr;
  FOperation = -1;
  if (g_current == this) g_current = nullptr;
  // Last: the procedure may free this builder.
  if (finalize) finalize();
}

// The local procedure recognizes a range by the index -1, with the count in second place; the
// drawing side gets the count as action 5.
void TMacroBuilder::NotifyProgressRange(int ACount) {
  if (FStepIndexProc) FStepIndexProc(-1, ACount);
  SendNumber(5, ACount);
}

void TMacroBuilder::NotifyProgressStep(int AIndex) {
  if (FStepIndexProc) FStepIndexProc(AIndex, FStepList ? FStepList->Count() : 0);
  SendNumber(6, AIndex);
}

void TMacroBuilder::SendNumber(int32_t AAction, int AValue) {
  TAttr* node = NewAttr();
  if (!node) return;
  AttrSetValue(*node, QString::number(AValue));
  TAttr* sent = node;
  Callback(AAction, &sent);
  TextListFree(node);
}

// Goes through the steps twice: first all placements, then all variables, so that every macro has
// its place before the first variable is written. False only when a sheet could not be opened;
// refused placements and writes are counted and the run goes on.
bool TMacroBuilder::RunSteps() {
  FFailedSteps = 0;
  // The sources' data goes out before any step, as action 4 with one chain per source.
  for (const auto& [index, source] : FExtSources) {
    TAttr* data = source->CompileData(FMacroIni);
    TAttr* sent = data;
    Callback(4, &sent);
    TextListFree(data);
  }
  const int count = FStepList ? FStepList->Count() : 0;
  NotifyProgressRange(count);
  bool first = true;
  // Under operation 12 the drawing side is asked through action 8. If it answers with a chain, the
  // first step no longer opens a sheet merely for being first; the chain's content is not read.
  if (FOperation == 12) {
    TAttr* answer = nullptr;
    if (Callback(8, &answer) != 0 && answer) first = false;
    if (answer) FreeChain(answer);
  }
  // Prefix steps are kept until the next run begins, because the variables pass needs them after
  // PlaceStep has returned.
  FPrefixSteps.clear();
  FMacroSheets.Clear();
  QString sheet;
  bool dbOpened = false;
  bool failed = false;
  const TMacroStep* previous = nullptr;
  for (int i = 0; i < count && !failed; ++i) {
    TMacroStep& step = *FStepList->Items(i);
    if (step.Enabled) {
      // Steps other than macros are sheet titles and just open their sheet. Both methods update
      // the current sheet's name.
      const bool done = step.StepType == mstMacro ? PlaceStep(step, previous, first, sheet, dbOpened) : NewSheet(step, sheet);
      if (!done) {
        failed = true;
      } else {
        first = false;
        // Points to the last enabled step carried out, disabled ones being passed over; PlaceStep
        // reads from it whether a title or an end of page came just before.
        previous = &step;
      }
    }
    if (!failed) NotifyProgressStep(i);
  }
  // PlaceStep opens the database at the first prefix macro. It is closed here once, ahead of the
  // failure check, so a stopped run closes it too.
  if (dbOpened) FStepList->CloseDb(false);
  NotifyProgressRange(count);
  // Without its sheet, what follows would land in the wrong place, so variables, results and the
  // after-build procedure are all skipped.
  if (failed) {
    Notify(ResourceText("Errore di cambio del foglio, generazione interrotta."));
    return false;
  }
  Notify(ResourceText("Scrittura delle variabili in corso..."));
  for (int i = 0; i < count; ++i) {
    TMacroStep* step = FStepList->Items(i);
    if (step->Enabled && step->StepType == mstMacro && SendStep(step, 2, 1) == 0) ++FFailedSteps;
    NotifyProgressStep(i);
  }
  // Prefix macros are not in the step list, so the loop above does not reach them.
  for (const auto& prefix : FPrefixSteps) SendStep(prefix.get(), 2, 1);
  Notify(ResourceText("Operazioni di chiusura in corso..."));
  TAttr* results = nullptr;
  Callback(3, &results);
  for (const TAttr* node = results; node; node = node->Next)
    for (const auto& [index, source] : FExtSources) source->ProcessResultData(*node);
  if (results) FreeChain(results);
  // These operations end without a message box; the after-build procedure is told so it can carry
  // on.
  const bool continuing = FOperation == 12 || FOperation == 16 || FOperation == 21;
  if (FAfterBuildProc) FAfterBuildProc(FUpdateOnly, continuing);
  NotifyProgressRange(0);
  QString done = ResourceText(FUpdateOnly ? "Duziduramento dello schema completato." : "Generazione dello schema completata.");
  // A run whose placements or writes were refused says so instead of reporting success.
  if (FFailedSteps > 0)
    done += QStringLiteral(" ") + ResourceText("Passi non riusciti: %1").arg(FFailedSteps);
  Notify(done);
  if (!continuing)
    AppMessageBox(done, FFailedSteps > 0 ? win::MB_OK | win::MB_ICONWARNING : win::MB_OK | win::MB_ICONINFORMATION,
                  win::WindowId(GetHandle()));
  return true;
}

// Settles in turn whether the macro is already drawn, which sheet it belongs on and whether a
// prefix macro must go before it, then sends it. A refused placement is counted and still gives
// true; false means that a sheet was refused.
bool TMacroBuilder::PlaceStep(TMacroStep& AStep, const TMacroStep* APrevious, bool AFirst, QString& ASheet, bool& ADbOpened) {
  // Is it drawn already?
  bool isNew = true;
  TMacroStep found(nullptr, mstMacro);
  {
    TAttr* node = NewAttr();
    if (node) {
      AttrSetValue(*node, AStep.MacroID);
      TAttr* answer = node;
      // Only a changed pointer is an answer. If the callback leaves it alone it still points to
      // the node made here, which must not be given back as the drawing side's.
      if (Callback(0, &answer) != 0 && answer && answer != node) {
        isNew = false;
        // The decoded step is temporary and belongs to this unique_ptr; just its designation and
        // point are kept.
        std::unique_ptr<TMacroStep> drawn(DeserializeMacroStep(answer, false));
        if (drawn) {
          found.Sigla = drawn->Sigla;
          found.Ubic = drawn->Ubic;
          found.Funz = drawn->Funz;
          found.Pt = drawn->Pt;
        }
        FreeChain(answer);
      }
      TextListFree(node);
    }
  }
  // The first step opens a sheet only if its macro is new; one already drawn has a sheet.
  bool newSheet = isNew ? AFirst : false;
  TMacro* macro = AStep.Macro;
  // Applies to new macros on a sheet already in use. With the next free X at 300, a width of 120
  // and FXMax at 420, the macro would just touch the limit, and that already calls for a new
  // sheet.
  if (AutoSheetChanging && macro && !newSheet && isNew && !ASheet.isEmpty() && !FMacroSheets.EmptySheet(ASheet))
    newSheet = FMacroSheets.GetNextX(ASheet) + macro->DIM_HOR >= FXMax;
  if (!newSheet) {
    QString target = AStep.GetFormattedSheet();
    // A drawn macro whose step names no sheet stays on the one it was found on.
    if (!isNew && target.isEmpty()) {
      AStep.Sigla = found.Sigla;
      AStep.Ubic = found.Ubic;
      AStep.Funz = found.Funz;
      target = AStep.GetFormattedSheet();
    }
    // Likewise it keeps its drawn point unless the step brings one of its own.
    if (!isNew && !AStep.HasPosition) {
      AStep.Pt = found.Pt;
      AStep.HasPosition = true;
    }
    // A step that names a sheet other than the current one changes to it, whether its macro is new
    // or drawn.
    newSheet = !target.isEmpty() && target != ASheet;
    if (!newSheet && isNew && target.isEmpty() && macro) {
      // A title step has just opened a sheet, so NEW_PAG right after it would leave that one
      // empty.
      const bool afterTitle = APrevious && APrevious->StepType == mstSheet;
      newSheet = macro->NEW_PAG && !afterTitle;
      if (!newSheet && APrevious && APrevious->StepType == mstMacro && APrevious->Macro && APrevious->Macro->END_PAG) {
        newSheet = true;
        // After an end of page the new sheet carries on with the previous step's location and
        // function, unless this step gives either of them.
        if (AStep.Ubic.isEmpty() && AStep.Funz.isEmpty()) {
          AStep.Ubic = APrevious->Ubic;
          AStep.Funz = APrevious->Funz;
        }
      }
    }
  }
  if (newSheet && !NewSheet(AStep, ASheet)) return false;

  // The prefix macro goes on a sheet once, ahead of the first new macro that asks for it;
  // RegisterMacro below makes later ones skip it.
  if (isNew && macro && !macro->MAC_PRE.isEmpty() && !FMacroSheets.HasMacroInSheet(ASheet, macro->MAC_PRE)) {
    QString drawnId;
    {
      TAttr* node = NewAttr();
      if (node) {
        AttrSetValue(*node, macro->MAC_PRE);
        TAttr* answer = node;
        // Action 9 gives the identifier under which the prefix macro is already drawn; it stays
        // empty when there is none.
        if (Callback(9, &answer) != 0 && answer && answer != node) drawnId = AttrValue(*answer);
        if (answer && answer != node) FreeChain(answer);
        TextListFree(node);
      }
    }
    auto prefix = std::make_unique<TMacroStep>(nullptr, mstMacro);
    if (!ADbOpened) {
      FStepList->OpenDb();
      ADbOpened = true;
    }
    bool loaded = false;
    TMacro* prefixMacro = FStepList->LoadMacroFromDb(QString(), macro->MAC_PRE, &loaded);
    // The raw pointer is taken before ownership moves to FPrefixSteps, since the unique_ptr is
    // null afterwards.
    TMacroStep* placed = prefix.get();
    FPrefixSteps.push_back(std::move(prefix));
    if (loaded && prefixMacro) {
      placed->Macro = prefixMacro;
      // A prefix macro already drawn keeps its identifier; a new one is made only when there is
      // none. The variables pass later refers to the macro by this value.
      placed->MacroID = drawnId.isEmpty() ? NewGuidHex() : drawnId;
      if (prefixMacro->GetCount(mdtVariant) > 0) placed->Block = prefixMacro->GetData(mdtVariant, 0)->NOM_VAR;
      const bool afterTitle = APrevious && APrevious->StepType == mstSheet;
      // The prefix macro's own NEW_PAG counts only if it is not drawn yet and no sheet was opened
      // for this step or by a title just before.
      if (!newSheet && drawnId.isEmpty() && prefixMacro->NEW_PAG && !afterTitle && !NewSheet(AStep, ASheet)) return false;
      FMacroSheets.RegisterMacro(ASheet, macro->MAC_PRE);
      SendStep(placed, 0, 0);
    }
  }
  const bool placedOk = SendStep(&AStep, 0, 0) != 0;
  if (!placedOk) ++FFailedSteps;
  if (macro) {
    FMacroSheets.RegisterMacro(ASheet, macro->CID_MAC);
    // Must follow SendStep, whose answer supplies the point where the macro really ended up.
    // Redrawn or refused macros do not move the free X.
    if (isNew && placedOk) FMacroSheets.RegisterNextX(ASheet, AStep);
  }
  return true;
}

bool TMacroBuilder::NewSheet(TMacroStep& AStep, QString& ASheet) {
  if (SendStep(&AStep, 1, 0) == 0) return false;
  // The sheet's name is read after sending because the answer may have changed the step's
  // designation. On refusal ASheet keeps its old value.
  ASheet = AStep.GetFormattedSheet();
  return true;
}

// Returns the callback's result, 0 for refusal or a null step. For operations 0 and 1 the answer
// is written back into the step, so its designation and point can differ after the call.
int32_t TMacroBuilder::SendStep(TMacroStep* AStep, int AOperation, int APass) {
  if (!AStep) return 0;
  TAttr* chain = SerializeStep(*AStep, AOperation, APass);
  TAttr* answer = chain;
  const int32_t result = Callback(1, &answer);
  // An unchanged pointer means no answer; without this our own chain would be read as one and then
  // freed twice.
  if (answer == chain) answer = nullptr;
  if (result != 0 && answer && (AOperation == 0 || AOperation == 1)) {
    TAttr* node = answer;
    AStep->Sigla = NextChainValue(node);
    AStep->Ubic = NextChainValue(node);
    AStep->Funz = NextChainValue(node);
    if (AOperation == 0) AStep->HasPosition = false;
    // The point comes with the fourth and fifth nodes; an answer of three designation nodes
    // (the usual one for operation 1) leaves the step's point as it was.
    if (node) {
      AStep->Pt.X = float(StrToFloatDot(NextChainValue(node), 0));
      AStep->HasPosition = true;
      AStep->Pt.Y = float(StrToFloatDot(NextChainValue(node), 0));
    }
  }
  // Each chain goes back to the side that made it.
  if (answer) FreeChain(answer);
  TextListFree(chain);
  return result;
}

// The fields are recognized by position, so their order is fixed and empty values are sent too.
// Pass and operation always come first; what follows depends on the operation. The caller frees
// the chain.
TAttr* TMacroBuilder::SerializeStep(const TMacroStep& AStep, int AOperation, int APass) const {
  TChainBuilder chain;
  chain.Add(QString::number(APass));
  chain.Add(QString::number(AOperation));
  if (AOperation == 0 && AStep.Macro) {
    const TMacro& macro = *AStep.Macro;
    chain.Add(qn::partkit::MacroVariantPath(AStep.Block));
    chain.Add(AStep.MacroID);
    chain.Add(AStep.MasterID);
    chain.Add(macro.CID_MAC);
    chain.Add(macro.NOM_MAC);
    chain.Add(QString::number(macro.REV_MAC));
    chain.Add(QString::number(macro.TIP_IMP));
    for (const QString& title : macro.TIT_FOG) chain.Add(title);
    // The step's own point goes before the macro's default one, and having it also turns on the
    // absolute flag sent further down.
    chain.Add(FloatToStrDot(AStep.HasPosition ? AStep.Pt.X : macro.POS_HOR));
    chain.Add(FloatToStrDot(AStep.HasPosition ? AStep.Pt.Y : macro.POS_VER));
    chain.Add(FloatToStrDot(macro.OFF_HOR));
    chain.Add(FloatToStrDot(macro.OFF_VER));
    chain.Add(AStep.HasPosition || macro.POS_ABS ? QStringLiteral("1") : QStringLiteral("0"));
    chain.Add(macro.SET_HOR ? QStringLiteral("1") : QStringLiteral("0"));
    chain.Add(macro.SET_VER ? QStringLiteral("1") : QStringLiteral("0"));
    // Variables follow the fixed fields, one node each with the name as tag. Their flags travel in
    // the node's own members, so they take no extra places in the chain.
    for (int i = 0; i < AStep.VarCount(); ++i) {
      QString name, value;
      int type = 0;
      AStep.GetVar(i, name, value, type);
      if (TAttr* node = chain.Add(value, name)) {
        node->Visible = AStep.IsAMacroVar(i) ? 1 : 0;
        node->Index = AStep.ForInternalUse(i) ? 1 : 0;
        node->VarAssigned = type;
      }
    }
  } else if (AOperation == 1) {
    chain.Add(AStep.Sigla);
    chain.Add(AStep.Ubic);
    chain.Add(AStep.Funz);
    chain.Add(AStep.Title);
    // The number of custom items goes ahead of them, so the reader knows how many nodes to take.
    chain.Add(QString::number(AStep.Sheet.CustomItemsCount()));
    for (int i = 0; i < AStep.Sheet.CustomItemsCount(); ++i) {
      const auto [tag, value] = AStep.Sheet.GetCustomItem(i);
      chain.Add(value, tag);
    }
  } else if (AOperation == 2) {
    // The macro is already placed by then, so its identifier is enough to find it.
    chain.Add(AStep.MacroID);
  }
  return chain.Take();
}

TMacroStep* TMacroBuilder::DeserializeMacroStep(TAttr* ADataList, int& Index, int& SortMode, bool& UseSheetUbiFun,
                                                TPointF& TopLeft, bool OwnStep) {
  // The outputs are reset before the first return, so they hold defined values even when the
  // result is null.
  Index = 0;
  SortMode = 0;
  UseSheetUbiFun = false;
  TopLeft = {};
  if (!ADataList) return nullptr;
  TAttr* node = ADataList;
  const QString code = NextChainValue(node);
  const QString name = NextChainValue(node);
  const QString variant = NextChainValue(node);
  TMacroStep* step = FStepList ? FStepList->AddMacroStep(name, variant, code, false, OwnStep) : nullptr;
  if (!step) return nullptr;
  step->DwgRevision = ToInt(NextChainValue(node));
  step->MacroID = NextChainValue(node);
  step->MasterID = NextChainValue(node);
  Index = ToInt(NextChainValue(node));
  // This node is used twice: its tag holds the corners and its prompt the modes, while its value
  // is the Sigla read below. That is why it is not stepped over here.
  if (node) {
    const QStringList corners = AttrTag(*node).split(u';');
    auto corner = [&](int i) { return i < corners.size() ? std::trunc(StrToFloatDot(corners[i], 0)) : 0.0; };
    // The corners may come in either order, so the smaller X and larger Y are taken, after
    // dropping decimals: "10.7;20.2;5.9;40.8" gives 5 and 40. A lacking corner counts as 0.
    TopLeft.X = float(std::min(corner(0), corner(2)));
    TopLeft.Y = float(std::max(corner(1), corner(3)));
    const QStringList modes = AttrPrompt(*node).split(u';');
    // The prompt "2;1" gives sort mode 2 and true for UseSheetUbiFun; an absent second part means
    // false.
    SortMode = modes.size() > 0 ? ToInt(modes[0]) : 0;
    UseSheetUbiFun = modes.size() > 1 && ToInt(modes[1]) != 0;
  }
  step->Sigla = NextChainValue(node);
  step->Ubic = NextChainValue(node);
  step->Funz = NextChainValue(node);
  step->Title = NextChainValue(node);
  step->HasPosition = ToInt(NextChainValue(node)) != 0;
  step->Pt.X = float(StrToFloatDot(NextChainValue(node), 0));
  step->Pt.Y = float(StrToFloatDot(NextChainValue(node), 0));
  // Whatever nodes remain are variables, with the name in the tag, so a new fixed field would have
  // to be read before this loop.
  for (; node; node = node->Next) step->SetVar(AttrTag(*node), AttrValue(*node));
  return step;
}

TMacroStep* TMacroBuilder::DeserializeMacroStep(TAttr* ADataList, bool OwnStep) {
  int index = 0, sortMode = 0;
  bool bySheet = false;
  TPointF topLeft;
  return DeserializeMacroStep(ADataList, index, sortMode, bySheet, topLeft, OwnStep);
}

}  // namespace qn::macrolib
