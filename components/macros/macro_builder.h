// The schematic builder: it walks a list of generation steps, decides for each macro whether
// it is drawn already, on which sheet it goes, when a sheet is opened and which prefix macro
// comes first, and has the drawing side carry each decision out through the callback that
// side registered. Runs nested inside that side's call, on its thread.
#pragma once

#include "components/macros/macro_steps.h"
#include "qn_attr.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace qn::macrolib {

using TMacroBuilderCallbackFunc = int32_t (*)(void* Sender, int32_t Action, TAttr** ADataList);
using TNotifyProc = std::function<void(const QString&)>;
using TGetHandleFunc = std::function<intptr_t()>;
// Receives the last node of a source's data chain and may append nodes after it.
using TAppendDataProc = std::function<void(TAttr* LastNode)>;
// Receives one node of the results; a source takes only those of its own index.
using TProcessResultProc = std::function<void(const TAttr& Node)>;

// A source of data for the macros of a run (0 PLC, 1 auxiliary devices, 2 mark references):
// its profile goes to the drawing side before the steps, its results come back after them.
class TMacroExternalSource {
 public:
  TMacroExternalSource(int ASourceIndex, TAppendDataProc AAppendDataProc, TProcessResultProc AProcessResultProc);
  // The data chain: the index, the profile kept in [MacroSourceIndex_<index>] of the ini,
  // then what the append procedure adds. The caller frees it.
  TAttr* CompileData(const QString& AMacroIni) const;
  void ProcessResultData(const TAttr& ANode) const;
  int SourceIndex() const { return FSourceIndex; }

 private:
  int FSourceIndex;
  TAppendDataProc FAppendDataProc;
  TProcessResultProc FProcessResultProc;
};

class TMacroOperator {
 public:
  TMacroOperator(TMacroStepList* AStepList, TNotifyProc ANotifyProc, TGetHandleFunc AGetHandleFunc);
  virtual ~TMacroOperator() = default;
  TMacroOperator(const TMacroOperator&) = delete;
  TMacroOperator& operator=(const TMacroOperator&) = delete;

  void SetCallback(void* Sender, TMacroBuilderCallbackFunc ACallback);
  int32_t Callback(int32_t Action, TAttr** ADataList);
  void Notify(const QString& AMessage);
  intptr_t GetHandle() const;
  bool FreeChain(TAttr*& ADataList);
  virtual void StartBuild() {}

 protected:
  void* FCallbackSender = nullptr;
  TMacroBuilderCallbackFunc FCallback = nullptr;
  TNotifyProc FNotifyProc;
  TGetHandleFunc FGetHandleFunc;
  TMacroStepList* FStepList;  // not owned
};

// What a run has placed on each sheet.
struct TMacroSheet {
  QStringList IDs;
  double NextX = 0;
};

class TMacroSheets {
 public:
  TMacroSheet& GetSheet(const QString& ASheet) { return FSheets[ASheet]; }
  void RegisterMacro(const QString& ASheet, const QString& AMacroID) { GetSheet(ASheet).IDs << AMacroID; }
  void RegisterNextX(const QString& ASheet, const TMacroStep& AStep);
  bool HasMacroInSheet(const QString& ASheet, const QString& AMacroID) { return GetSheet(ASheet).IDs.contains(AMacroID); }
  bool EmptySheet(const QString& ASheet) { return GetSheet(ASheet).IDs.isEmpty(); }
  double GetNextX(const QString& ASheet) { return GetSheet(ASheet).NextX; }
  void Clear() { FSheets.clear(); }

 private:
  std::map<QString, TMacroSheet> FSheets;
};

class TMacroBuilder : public TMacroOperator {
 public:
  TMacroBuilder(TMacroStepList* AStepList, TNotifyProc ANotifyProc = {}, TGetHandleFunc AGetHandleFunc = {});
  ~TMacroBuilder() override;

  void SetDims(double XMin, double YMin, double XMax, double YMax);
  bool AutoSheetChanging = false;
  // Arms a run and writes its instruction; the drawing side runs it through StartBuild.
  void Build(int AOperation, bool DoSendCommandToAcad, std::function<void()> AFinalizeProc,
             std::function<void(bool, bool)> AAfterBuildProc = {}, std::function<void(int, int)> AStepIndexProc = {});
  void StartBuild() override;
  void AppendExternalSource(int ASourceIndex, TAppendDataProc AAppendDataProc, TProcessResultProc AProcessResultProc);
  void RemoveExternalSource(int ASourceIndex);
  // A step read from a macro data chain; nil for a nil chain. With OwnStep the list holds it,
  // else the caller frees it.
  TMacroStep* DeserializeMacroStep(TAttr* ADataList, int& Index, int& SortMode, bool& UseSheetUbiFun, TPointF& TopLeft,
                                   bool OwnStep);
  TMacroStep* DeserializeMacroStep(TAttr* ADataList, bool OwnStep);
  int Operation() const { return FOperation; }
  // The steps whose placement or variables write the drawing side refused in the last run.
  int FailedSteps() const { return FFailedSteps; }

 private:
  bool RunSteps();
  bool PlaceStep(TMacroStep& AStep, const TMacroStep* APrevious, bool AFirst, QString& ASheet, bool& ADbOpened);
  bool NewSheet(TMacroStep& AStep, QString& ASheet);
  int32_t SendStep(TMacroStep* AStep, int AOperation, int APass);
  TAttr* SerializeStep(const TMacroStep& AStep, int AOperation, int APass) const;
  void NotifyProgressRange(int ACount);
  void NotifyProgressStep(int AIndex);
  // The action with one node holding the number.
  void SendNumber(int32_t AAction, int AValue);

  int FOperation = 0;
  bool FUpdateOnly = false;
  std::function<void()> FFinalizeProc;
  std::function<void(bool, bool)> FAfterBuildProc;
  std::function<void(int, int)> FStepIndexProc;
  QString FMacroIni;
  std::map<int, std::unique_ptr<TMacroExternalSource>> FExtSources;
  TMacroSheets FMacroSheets;
  double FXMin = 0, FYMin = 0, FXMax = 0, FYMax = 0;
  std::vector<std::unique_ptr<TMacroStep>> FPrefixSteps;
  int FFailedSteps = 0;
};

// The builder whose Build ran last and whose StartBuild has not ended; nil when none.
TMacroBuilder* CurrentMacroBuilder();

}  // namespace qn::macrolib
