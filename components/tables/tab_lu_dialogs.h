// The lines-and-users table's dialogs: the choice of the table block among the sections of
// Unif.ini, and the modeless editor beside the drawing, which turns the user's commands into
// operation codes in the host's record.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/tables/tab_lu.h"

#include <QHash>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qn {
class TCEdit;
}

namespace qn::partkit {

class TFormTabLuEdit : public TQnDlgForm {
 public:
  explicit TFormTabLuEdit(QWidget* owner = nullptr);
  ~TFormTabLuEdit() override;

  // Makes `TabLuPar` the record in use for the editor's whole life and shows its blocks and
  // points.
  void Init(PTabLu TabLuPar);
  // Visibility and prompts from the record's AttrList; unknown tags become extra rows.
  void CheckList();
  // The column width from the record, and a collapsed editor restored.
  void UpdateCtrls();
  // The list refilled in catalogue order with the rows whose description holds the search
  // text (letters a-z without case).
  void UpdateListView();

  // The commands. Without a selected row the row commands do nothing.
  void RowAction(TTabLuOperation code);  // show, hide, move, centre, locate
  void CreateTitle();
  void LayerAction(TTabLuOperation code);  // table or descriptions layer
  void PickWidth();
  // Checks the block names, asks when `confirm`, fills the record, writes Unif.ini and
  // reports code 12; false when refused.
  bool SaveSettings(bool confirm);

  void Collapse();
  void Restore();
  bool IsMinimized() const { return FIsMinimized; }
  bool SomethingChanged() const { return FSomethingChanged; }
  const TTabLuRows& MainList() const { return FMainList; }
  PTabLu Record() const { return TabLu; }
  // Escape closes the editor as its close box does.
  void reject() override;

  QLineEdit* ButtonedEditSearch = nullptr;
  QTreeWidget* ListView = nullptr;
  QWidget* Body = nullptr;  // everything below the caption
  QAction *ActionShowAttr = nullptr, *ActionHideAttr = nullptr, *ActionMove = nullptr, *ActionCenter = nullptr,
          *ActionCreateTitle = nullptr, *ActionHide = nullptr, *ActionLayerTable = nullptr,
          *ActionLayerDesc = nullptr, *ActionLocate = nullptr, *ActionHelp = nullptr, *TBSave = nullptr,
          *TBClose = nullptr;
  QLineEdit *EditTabLu = nullptr, *EditDesLu = nullptr;
  TCEdit *CEditTabLuX = nullptr, *CEditTabLuY = nullptr, *CEditDesLuX = nullptr, *CEditDesLuY = nullptr,
         *CEditColWidth = nullptr;
  QToolButton* SpeedWidth = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void WndProc(TMessage& message) override;

 private:
  void BuildDesign();
  // The first row of the tag (case counts); a new row with only the tag when none.
  TTabLuRow* FindOrAddRow(const QString& tag, QHash<QString, TTabLuRow*>& byTag);
  TTabLuRow* SelectedRow() const;
  void ShowRow(QTreeWidgetItem* item, const TTabLuRow& row) const;
  void UpdateActions();
  void SortByColumn(int column);
  void NotifyHost();
  // The user's close: asks, may save; false keeps the editor open.
  bool ConfirmClose();

  bool FSomethingChanged = false;  // changes not saved yet
  bool FIsMinimized = false;       // collapsed to its caption
  int LastHeight = 0;              // the height before collapsing
  PTabLu TabLu = nullptr;          // the host's record, not owned
  TTabLuRows FMainList;            // the catalogue and the block's further attributes
  int FSortColumn = -1;            // the column last sorted by
};

class TFormSelectTabLu : public TQnDlgForm {
 public:
  // Lists the sections of Unif.ini upper-cased; with none it says so and only Annulla works.
  explicit TFormSelectTabLu(QWidget* owner = nullptr);
  // Keeps the record and selects its block when listed.
  void SetForm(PTabLu ParTabLu);

  QLabel* LabelHint = nullptr;
  QComboBox* ComboBoxTabLu = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonAnnulla = nullptr, *ButtonHelp = nullptr;

 private:
  void ButtonOKClick();

  PTabLu TabLu = nullptr;  // the host's record
};

// The editor of the process, or nullptr.
TFormTabLuEdit* TabLuEditor();

// QnTabLuDialog without its exception guard.
int32_t TabLuDialog(partkit_hwnd owner, PTabLu params);

}  // namespace qn::partkit
