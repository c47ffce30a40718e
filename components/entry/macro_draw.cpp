// The draw procedure of QnDrawMacroForAuxiliaries and QnDrawMacroForPLC: the requests become
// the steps of a build that the CAD then runs through MacroUtils operation 7.
#include "components/entry/macro_dispatcher.h"

#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"
#include "components/macros/macro_services.h"

#include <cstring>
#include <map>
#include <memory>

namespace qn::partkit {

using namespace qn::macros;

namespace {

// What a build started here owns while it runs: its step list, its builder and, for the
// auxiliaries, the caller's counter. Kept in the MacroBuild slot: the builder's finalize,
// CloseDll or a newer build frees it, and from then on nothing of it is touched.
struct TBuildClosure {
  std::unique_ptr<TMacroStepList> steps;
  std::unique_ptr<TMacroBuilder> builder;
  int32_t* counter = nullptr;  // the caller's running number, only while the build runs
};

TBuildClosure* RunningClosure() { return KeptFormAs<TBuildClosure>(TKeptFormSlot::MacroBuild); }

// The counter of the running build started for `closure`; nullptr once it ended.
int32_t* LiveCounter(const TBuildClosure* closure) {
  return closure && RunningClosure() == closure ? closure->counter : nullptr;
}

QString TextOf(const qn_attr_char* text) { return QString::fromUtf16(text); }

void WriteText(qn_attr_char (&field)[PARTKIT_MACRO_TEXT_CHARS], const QString& text) {
  const qsizetype count = std::min<qsizetype>(text.size(), PARTKIT_MACRO_TEXT_CHARS - 1);
  std::memcpy(field, text.utf16(), size_t(count) * sizeof(qn_attr_char));
  field[count] = 0;
}

// Nodes 1-4 of the sheet-area chain: minimum X, minimum Y, maximum X, maximum Y.
void SetSheetArea(TMacroBuilder& builder, TAttr* sheetArea) {
  double dims[4] = {0, 0, 0, 0};
  TAttr* node = sheetArea ? sheetArea->Next : nullptr;
  for (double& dim : dims) {
    if (!node) break;
    dim = StrToFloatDot(AttrValue(*node), 0);
    node = node->Next;
  }
  builder.SetDims(dims[0], dims[1], dims[2], dims[3]);
}

using TStepProc = std::function<void(TMacroStep& step)>;

int32_t DrawMacroForExternal(win::HWND owner, int operation, TAttr* sheetArea, TMacroDrawRequestRec* requests,
                             const TStepProc& perStep, const std::vector<TMacroExternalSourceDefRec>& sources,
                             int32_t* counter, const std::shared_ptr<const TBuildClosure*>& closureOfBuild) {
  StoreOwnerWindow(owner);
  InitExportCall();
  if (!requests) return 0;
  auto closure = std::make_unique<TBuildClosure>();
  closure->steps = MacroServices().NewMacroStepList(true);
  if (!closure->steps) return 0;
  closure->builder = MacroServices().NewMacroBuilder(*closure->steps);
  if (!closure->builder) return 0;
  closure->counter = counter;
  TMacroBuilder& builder = *closure->builder;
  TMacroStepList& steps = *closure->steps;
  SetSheetArea(builder, sheetArea);
  builder.SetAutoSheetChange(true);

  steps.Clear();
  steps.OpenDb();
  std::map<QString, int> groupOfPrefix;
  for (TMacroDrawRequestRec* request = requests; request; request = request->Next) {
    TMacroStep* step = steps.AddMacroStep(QString(), TextOf(request->Variant), TextOf(request->MacroID), true, true);
    if (!step) continue;
    const QString stepId = TextOf(request->StepMacroID);
    if (!stepId.isEmpty()) step->SetMacroID(stepId);
    else WriteText(request->StepMacroID, step->MacroID());
    TMacro& macro = step->Macro();
    for (int i = 0; i < macro.GetCount(MacroVariables); ++i) step->SetVar(macro.GetData(MacroVariables, i)->NOM_VAR(), QString());
    step->SetHasPosition(request->HasPosition != 0);
    step->SetPt(float(request->X), float(request->Y));
    for (TAttr* variable = request->Variables; variable; variable = variable->Next)
      step->SetVar(AttrTag(*variable), AttrValue(*variable));
    if (perStep) perStep(*step);
    QString prefix = macro.MAC_PRE();
    if (prefix.isEmpty()) prefix = QStringLiteral("~~~");
    const auto found = groupOfPrefix.try_emplace(prefix, int(groupOfPrefix.size())).first;
    step->SetIndex(found->second);
  }
  steps.CloseDb();
  steps.IndexSort();
  for (const TMacroExternalSourceDefRec& source : sources)
    builder.AppendExternalSource(source.SourceIndex, source.AppendDataProc, source.ProcessResultProc);

  // The closure takes the MacroBuild slot (ending an earlier build still there) before the
  // build can finalize.
  TBuildClosure* kept = closure.release();
  KeepForm(TKeptFormSlot::MacroBuild, kept, [](void* form) { delete static_cast<TBuildClosure*>(form); });
  if (closureOfBuild) *closureOfBuild = kept;
  const bool started = builder.Build(operation, false, [kept] {
    if (RunningClosure() == kept) FreeKeptForm(TKeptFormSlot::MacroBuild);
  });
  if (!started && RunningClosure() == kept) FreeKeptForm(TKeptFormSlot::MacroBuild);
  return started ? 1 : 0;
}

// Numbers the auxiliary devices of a step whose reference is set and whose device is not.
void NumberAuxiliaryDevices(TMacroStep& step, int32_t& counter) {
  static const std::pair<QString, QString> kPairs[] = {
      {QStringLiteral("AUX_IDERIF"), QStringLiteral("AUX_DEVICE")},
      {QStringLiteral("MAIN_IDERIF"), QStringLiteral("MAIN_DEVICE")}};
  const int accessories = step.Macro().NUM_REF();
  for (int i = 1; i <= accessories; ++i) {
    for (const auto& [reference, device] : kPairs) {
      const QString deviceName = TMacro::GetTypedVarName(i, device);
      if (step.GetVar(TMacro::GetTypedVarName(i, reference)).isEmpty() || !step.GetVar(deviceName).isEmpty())
        continue;
      ++counter;
      step.SetVar(deviceName, QStringLiteral("KAUX#%1").arg(counter));
    }
  }
}

}  // namespace

int32_t DrawMacroForPLC(win::HWND owner, TAttr* sheetArea, TMacroDrawRequestRec* requests, bool update) {
  TMacroExternalSourceDefRec plc;
  plc.SourceIndex = 0;
  return DrawMacroForExternal(owner, update ? 10 : 21, sheetArea, requests, {}, {plc}, nullptr, nullptr);
}

int32_t DrawMacroForAuxiliaries(win::HWND owner, TAttr* sheetArea, TMacroDrawRequestRec* requests, bool update,
                                int32_t* counter) {
  const QString counterTag = QStringLiteral("MARK_REF_COUNTER");
  // The procedures run while the CAD continues the build, after this call: they reach the
  // counter only through the closure of the build that is still running.
  auto closureOfBuild = std::make_shared<const TBuildClosure*>(nullptr);
  TMacroExternalSourceDefRec aux1;
  aux1.SourceIndex = 1;
  TMacroExternalSourceDefRec aux2;
  aux2.SourceIndex = 2;
  aux2.AppendDataProc = [closureOfBuild, counterTag](TAttr* lastNode) {
    if (int32_t* live = LiveCounter(*closureOfBuild)) AppendAttrInt(lastNode, counterTag, *live);
  };
  aux2.ProcessResultProc = [closureOfBuild, counterTag](const TAttr& node) {
    int32_t* live = LiveCounter(*closureOfBuild);
    if (!live || AttrTag(node) != counterTag) return;
    bool isNumber = false;
    const int value = AttrValue(node).trimmed().toInt(&isNumber);
    *live = isNumber ? value : 0;
  };
  // The steps are numbered during this call, while the caller's counter is certainly alive.
  int32_t scratch = 0;
  int32_t& running = counter ? *counter : scratch;
  const TStepProc perStep = [&running](TMacroStep& step) { NumberAuxiliaryDevices(step, running); };
  return DrawMacroForExternal(owner, update ? 10 : 16, sheetArea, requests, perStep, {aux1, aux2}, counter,
                              closureOfBuild);
}

}  // namespace qn::partkit
