// The step-list editor: the user composes the steps of a schematic (sheet changes, macros and
// whole macro groups picked from the library), copies, pastes, moves and disables them, with
// an optional check that marks the macros running past a sheet's drawing area. In revision
// mode it lists only the steps whose macro the library holds in a newer revision, ticked, and
// keeps the ticked ones. It edits a private copy and gives it back only on OK.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/macros/macro_picker.h"
#include "components/macros/macro_steps.h"
#include "components/tables/conditions.h"

#include <QString>

#include <memory>
#include <set>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace qn {
class TCaptureProc;
class TQnListView;
class TListItem;
}  // namespace qn

namespace qn::macrolib {

class TFormMacroStepList : public TQnDlgForm {
 public:
  // `APickers` makes the macro and the group picker, each once, at its first use.
  TFormMacroStepList(bool RevisionChecking, TMacroPickerFactory APickers, QWidget* owner = nullptr);
  ~TFormMacroStepList() override;

  void Init(bool UseSheetUbiFun, double XMin, double YMin, double XMax, double YMax);
  // A copy of every step (in revision mode of the expired ones, all ticked), numbered 1, 2, ...
  void Load(const TMacroStepList& AStepList);
  // The steps of the rows in view order (in revision mode the ticked ones), Index from 0.
  void Save(TMacroStepList& AStepList);
  // The group's steps before the selected row; whether any was inserted.
  bool InsertMacroGroup(const QString& AGroupID);
  // Marks the enabled, not absolute macros that run past the right or bottom edge.
  void CheckDimensions();

  // What the rows show, in view order.
  int RowCount() const { return int(FRows.size()); }
  // REQUIRES 0 <= Row < RowCount() for the three below.
  TMacroStep* RowStep(int Row) const { return FRows[size_t(Row)]; }
  bool RowTicked(int Row) const { return FTicked.count(FRows[size_t(Row)]) > 0; }
  bool RowOverSized(int Row) const { return size_t(Row) < FOverSized.size() && FOverSized[size_t(Row)]; }
  void SetRowTicked(int Row, bool Ticked);
  // A click on a row's check box, as the mouse gives it.
  void ClickCheckBox(int Row);
  // Sorts a revision list by a column as a click on its header does.
  void SortByColumn(int Column);
  bool Modified() const { return FModified; }

  TQnListView* ListView;
  QToolBar* ToolBar;
  QToolButton* TBAppend;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  QAction* ActionSheet;
  QAction* ActionMacro;
  QAction* ActionMacroGroup;
  QAction* ActionRemove;
  QAction* ActionCopy;
  QAction* ActionPaste;
  QAction* ActionUp;
  QAction* ActionDown;
  QAction* ActionDisable;
  QAction* ActionCheckDims;
  QAction* ActionSelectAll;
  QAction* ActionHelp;
  QAction* ActionFind;
  QMenu* PopupMenu;

 protected:
  // Closing a modified list other than by OK asks first.
  void done(int r) override;

 private:
  void CreateActions();
  void InsertStepItem(TMacroStep* Step, TMacroStep* BeforeStep, bool Renumber);
  void RefreshView();
  void FillItem(TListItem* Item, TMacroStep* Step) const;
  void SortRows();
  void RenumberByView();
  std::vector<int> SelectedRows() const;
  TMacroStep* SelectedStep() const;
  void MoveSelection(int Direction);
  void DragDrop(int Kind, QWidget* WidgetAtXY, int X, int Y);
  // The selected rows, in their order, before row Target (at the end past the last row).
  void MoveSelectedTo(int Target);
  void ListViewChange();
  void SetAppendAction(QAction* Action);
  // Shows the picker of single macros (0) or groups (1), made at its first use.
  bool Pick(std::unique_ptr<TMacroPicker>& Picker, int TipMac, TMacroPick& Chosen);
  void DoAddSheet();
  void DoAddMacro();
  void DoAddMacroGroup();
  void DoRemove();
  void DoCopy();
  void DoPaste();
  void DoDisable();
  void DoCheckDims();
  void DoFind();
  void DrawCell(TListItem* Item, int Column, const QRect& Rect, bool& DefaultDrawing);

  QString FRegKey;
  QString FFindRegKey;
  TMacroStepList FStepList;              // the private copy; removed rows keep their steps here
  std::vector<TMacroStep*> FRows;        // the steps of the rows, in view order
  std::vector<TMacroStep*> FCopyList;    // copied steps, not owned
  double FXMin = 0, FYMin = 0, FXMax = 0, FYMax = 0;
  bool FUseSheetUbiFun = false;
  bool FRevisionChecking;
  std::vector<bool> FOverSized;          // one per row
  bool FModified = false;
  std::set<TMacroStep*> FTicked;         // revision mode: the rows to keep
  int FSortColumn = 0;                   // revision mode: the column the rows are sorted by
  TMacroPickerFactory FPickers;
  std::unique_ptr<TCaptureProc> FLVDragMng;  // reordering by drag and drop, outside revision mode
  int FDragIndex = -1;                         // the row the dragged rows would land before
  int FDragY = 0;                              // where the drop line stands
  bool FDragLine = false;
  std::unique_ptr<TMacroPicker> FMacroLib;
  std::unique_ptr<TMacroPicker> FMacroGroupLib;
  partkit::TConditions FFindRevConditions;
};

// Edits the list in the dialog; true and the list replaced on OK, else false and the list as
// it was.
bool EditStepList(TMacroStepList& AStepList, bool UseSheetUbiFun, double XMin, double YMin, double XMax, double YMax,
                  bool RevisionChecking, const TMacroPickerFactory& APickers);
// The same with the library browser's pickers.
bool EditStepList(TMacroStepList& AStepList, bool UseSheetUbiFun, double XMin, double YMin, double XMax, double YMax,
                  bool RevisionChecking);
// Appends the steps of a macro group without showing the dialog; whether the list is then
// not empty (false, list untouched, for an unknown group).
bool AddMacroGroupSteps(TMacroStepList& AStepList, const QString& AGroupID);

}  // namespace qn::macrolib
