// The schematic generator window: builds or updates the drawing from the spreadsheet
// project, rebuilds or updates the project from the macros the CAD finds in the drawing,
// composes new projects in the step-list editor and checks the drawing's macros for
// expired revisions. It owns the step list, the project and the builder; the CAD feeds it
// through the macro dispatcher (the drawing data, the macros of a scan, the progress
// callback and debug lines). The docked variant holds the same window inside a host pane.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/common/docking.h"
#include "components/macros/macro_builder.h"
#include "components/macros/macro_picker.h"
#include "components/macros/macro_steps.h"
#include "qn_attr.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QToolButton;
class QWidget;

namespace qn::macrolib {

class TQnRichMenu;
// Its header's cell alignments clash with the list controls' of the same names.
class TMacroXlsIO;

// The CAD's data chain, by position: 1 the per-sheet location and function switch (a whole
// number, not 0 on; any other text off), 2-5 XMin, YMin, XMax, YMax ('.' decimals, 0 when
// not a number), then the wire cross-sections (into SectionList when given). The area starts
// at 0; the switch keeps its value for an empty chain.
void ReadCadData(TAttr* Chain, bool& UseSheetUbiFun, double& XMin, double& YMin, double& XMax, double& YMax,
                 QStringList* SectionList);

// The settings key of the window.
QString MacroGeneratorRegKey();

class TFormMacroGenerator : public TQnDlgStdForm {
 public:
  // With a parent window the form is a borderless child of it; without, a free-standing
  // window freed when the user closes it.
  explicit TFormMacroGenerator(win::HWND AParentWnd = 0);
  ~TFormMacroGenerator() override;

  void Init(TAttr* ADataListFromCAD);
  // One macro of a scan of the drawing; nil ends the scan and runs its final operation.
  void LoadMacroFromDwg(TAttr* ADataList);
  // Appends to the log when it is shown.
  void DoNotifyDebug(const QString& AMessage);
  void SetCallback(void* Sender, TMacroBuilderCallbackFunc ACallback);
  // Writes the instruction of the build; the CAD runs its steps later.
  void BuildDWG(int Operation, bool DoSendCommandToAcad, std::function<void()> AFinalizeProc);
  // Imports the project and builds (new identifiers written back) or updates the drawing.
  void BuildDWG(bool UpdateOnly);
  void StartBuild();
  void AppendExternalSource(int ASourceIndex, TAppendDataProc AAppendDataProc, TProcessResultProc AProcessResultProc);
  // Asks the CAD for the drawing's macros; `FinalOperation` 0 rebuilds the project, 1
  // updates it, 2 makes a new one in the editor, 3 checks revisions.
  void StartScan(int FinalOperation);

  TMacroStepList& StepList() { return *FStepList; }
  TMacroXlsIO& XlsIO() { return *FXlsIO; }
  TMacroBuilder& Builder() { return *FBuilder; }
  bool UseSheetUbiFun() const { return FUseSheetUbiFun; }
  QRectF Area() const { return QRectF(FXMin, FYMin, FXMax - FXMin, FYMax - FYMin); }
  const QStringList& SectionList() const { return FSectionList; }
  // Whether the PLC source is registered on the builder.
  bool PlcSourceRegistered() const { return FPlcRegistered; }

  // The pickers of the step-list editor; empty: the library browser's.
  TMacroPickerFactory Pickers;

  QScrollArea* ScrollBox;
  QToolButton* SBBuildDWG;
  QToolButton* SBUpdateDWG;
  QToolButton* SBReloadXls;
  QToolButton* SBUpdateXls;
  QToolButton* SBProject;
  QToolButton* SBProjectEx;
  QToolButton* SBUtilities;
  QToolButton* SBHelp;
  QFrame* Shape1;
  QFrame* Shape2;
  QProgressBar* ProgressBar;
  QWidget* PanelLog;
  QLabel* LabelLog;
  QPlainTextEdit* MemoLog;
  QMenu* PopupMenuUtilities;
  QMenu* PopupMenuStepList;
  QAction* ActionBuildDwg;
  QAction* ActionUpdateDwg;
  QAction* ActionLoadFromDwg;
  QAction* ActionUpdateXls;
  QAction* ActionXlsMode;
  QAction* ActionCreateXls;
  QAction* ActionCreateXlsFromXls;
  QAction* ActionCreateXlsFromDwg;
  QAction* ActionCleanMemo;
  QAction* ActionEnablePlc;
  QAction* ActionProfilePlc;
  QAction* ActionCheckRevision;
  QAction* MnEaster;

 private:
  void CreateDesign();
  void CreateActions();
  void ScrollBoxResize();
  void Notify(const QString& AMessage);
  bool EditSteps(bool RevisionChecking);
  // Runs an operation of the project; false, and the error in the log, when it raises.
  bool RunProject(const std::function<bool()>& AOperation);
  void EnablePlcChanged(bool Save);
  void CreateXls();
  void CreateXlsFromXls();
  void StepIndex(int Index, int Count);
  void EndScan();
  void RunFinalOperation();
  void ShowEasterEgg();

  win::HWND FParentWnd;
  QString FRegKey;
  std::unique_ptr<TMacroStepList> FStepList;
  std::unique_ptr<TMacroXlsIO> FXlsIO;
  std::unique_ptr<TMacroBuilder> FBuilder;
  std::multimap<QString, TMacroStep*> FFromCADList;  // sort key -> step of the scan, duplicates kept
  int FLoadMacroFinalOperation = 0;
  bool FUseSheetUbiFun = false;
  double FXMin = 0, FYMin = 0, FXMax = 0, FYMax = 0;
  QStringList FSectionList;
  bool FPlcRegistered = false;
  TQnRichMenu* FRichMenu = nullptr;  // child of the form
};

class TFormMacroGeneratorDocked : public partkit::TDockedForm {
 public:
  explicit TFormMacroGeneratorDocked(QWidget* owner = nullptr);
  ~TFormMacroGeneratorDocked() override;

  // Makes the child window once, then hands it the CAD's data and shows it.
  void Init(TAttr* pAcadData);
  TFormMacroGenerator* ChildForm() const { return FChildForm; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormResize();

  TFormMacroGenerator* FChildForm = nullptr;  // a child widget of this form
};

}  // namespace qn::macrolib
