// The dodir-macro panel: the variables of the macro whose graphic variant the entity
// selected in the CAD drawing belongs to, edited at once in every library macro that has
// that variant. The property panel (ordinary variables) lives without border in a window of
// the host's attribute editor; the tool window (visibility variables) is a normal window.
// Both ask the host through its property callback, send it window messages, and hand
// visibility and PLC operations over in drag01.ini.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/macro.h"
#include "partkit.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace qn {
class TListItem;
class TQnListView;
}  // namespace qn

namespace qn::macrolib {

using TPropEditorCallback = partkit_prop_callback;

// Host callback operations of the panel.
constexpr int32_t kDodirFreeChain = 0;
constexpr int32_t kDodirReturnChain = 6;
constexpr int32_t kDodirSectionChain = 16;
constexpr int32_t kDodirOwnerWindow = 22;
constexpr int32_t kDodirCadReady = 45;
constexpr int32_t kDodirBlockName = 54;
constexpr int32_t kDodirDrawingTexts = 55;
constexpr int32_t kDodirMacroID = 83;
constexpr int32_t kDodirVisibilityStates = 84;
constexpr int32_t kDodirVisibilityRequest = 85;
// Window messages between the panel and the host (WM_USER + 100, + 101, + 1).
constexpr win::UINT kDodirAssignOrResult = 1124;
constexpr win::UINT kDodirCheckAttributes = 1125;
constexpr win::UINT kDodirSelectionChanged = 1025;
// The capacity of message 1124's name buffer, terminator included.
constexpr int kDodirNameBufferChars = 256;

// One row of the list: the same variable in every macro of the panel, or a special row.
struct TMVarObj {
  std::vector<TMacroData*> Variables;  // not owned: items of the panel's macros
  QString SpecialName;
  QString SpecialDesc;
  int SpecialIndex = 0;

  int GetVarType() const { return Variables.empty() ? 0 : Variables.front()->TIP_VAR; }
  bool IsEditable() const;
};

// One PLC hand-off pair: the profile field's name and the variable's name.
struct TKeyValue {
  QString Key;
  QString Value;
};

class TFormDodirMacro : public TQnDlgStdForm {
 public:
  explicit TFormDodirMacro(QWidget* owner = nullptr);
  ~TFormDodirMacro() override;

  void Init(int VarType, bool LoadCtrlsDim);
  void CompileLV();
  void UpdateLV();
  // The host's selection changed (message 1025).
  void PropertiesUpdate() { Init(0, false); }

  TPropEditorCallback FCallback = nullptr;
  win::HWND FDDatteWnd = 0;

  // Actions by what they do (the list's row gives their target).
  void ActionNewExecute();
  void ActionModifyExecute();
  void ActionCopyExecute();
  void ActionDeleteExecute();
  void ActionAssignExecute();
  void ActionCheckAttrsExecute();
  void ActionCopyVarExecute();
  void ActionEditMacroExecute();
  void ActionUpdateVariablesExecute();
  void ActionPLCCompleteVariablesExecute();
  void ActionPLCSetVariablesExecute();
  // The result of the host's attribute check: a chain of the block's attributes.
  void AttrCheckResult(const TAttr* chain);

  // For the tests and the tool bar.
  TQnListView* ListView = nullptr;
  QToolBar* ToolBar = nullptr;
  QMenu* PopupMenu = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusText = nullptr;  // the status bar's first panel
  QAction *ActionEditMacro, *ActionNew, *ActionModify, *ActionCopy, *ActionDelete, *TBSepPLC,
      *ActionPLCCompleteVariables, *ActionPLCProfile, *ActionPLCSetVariables, *TBSepText, *ActionAssign,
      *ActionCheckAttrs, *TBSepVis1, *ActionVisibilityCmd, *ActionAssignVisibility, *ActionRemoveVisibility,
      *ActionHighlight, *TBSepVis2, *ActionShow, *ActionHide, *ActionShowAll, *ActionHideAll, *ActionShadow,
      *ActionCopyVar, *ActionUpdateVariables, *ActionHelp;

  int VarType() const { return FVarType; }
  const std::map<QString, std::unique_ptr<TMacro>>& Macros() const { return FMacros; }
  const QString& MacroID() const { return FMacroID; }
  // The object a row stands for.
  TMVarObj* RowObject(const TListItem* item) const;
  static QString RegKey();  // "Software\Norvane\R12.2\Partkit\Macro\DodirProp"

 protected:
  void WndProc(TMessage& message) override;
  // Saves the tool window's columns, placement and shadow mode.
  void SaveToolSettings();

 private:
  bool CadReady();
  void ShowVariableRow(TListItem* item);
  int CompareRows(const TListItem* a, const TListItem* b) const;
  void ListViewChange();
  void LoadVisibilityStates();
  void RebuildColumns();
  TListItem* AddRow(TMVarObj* object);
  std::vector<TListItem*> SelectedItems() const;
  TMVarObj* SingleSelected() const;
  bool GetSelectedVariableName(QString& name, int varType) const;
  bool CheckVariableName(win::HWND sender, const QString& name);
  // A variable of that name in every macro, saved; the new row's object.
  TMVarObj* CreateVariable(const QString& name, const QString& description, const QString& value, int type,
                           bool profiled);
  void SaveAllMacros();
  // The variable dialog as a creation, then the variable made in every macro with its row.
  void NewVariableFromDialog(partkit::TMacroVariableFields& fields);
  void SendMacroOperation(int Operation, const QString& Value, int Data, const std::vector<TKeyValue>& Pairs);
  // The profile's field name of each variable name it maps.
  std::map<QString, QString> PLCProfileMap() const;
  void RemoveVisibilityObjects();
  const TMacro* CurrentMacro() const;

  std::map<QString, std::unique_ptr<TMacro>> FMacros;
  QString FMacroID;
  std::map<QString, std::unique_ptr<TMVarObj>> FVariables;
  QString FPrevNOM_VAR;
  bool FIsAModify = false;
  TMVarObj FVarMaster;
  TMVarObj FVarCounter;
  int FVarType = 0;
  std::map<QString, bool> FVisDict;
};

class TFormDodirMacroTool : public TFormDodirMacro {
 public:
  explicit TFormDodirMacroTool(QWidget* owner = nullptr);
  ~TFormDodirMacroTool() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// The module's current panel and tool window (nil when there is none).
TFormDodirMacro* CurrentDodirPanel();
TFormDodirMacroTool* CurrentDodirTool();
// Recompiles the current panel and tool window, skipping `Form`.
void RefreshMacroPanels(TFormDodirMacro* Form);

// The bodies of the exports.
partkit_hwnd PropDodirMacroBody(partkit_hwnd ParentWnd, partkit_hwnd DDatteWnd, TPropEditorCallback Callback);
void DodirMacroShowBody(int32_t VarType, TPropEditorCallback Callback);

}  // namespace qn::macrolib
