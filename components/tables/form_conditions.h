// The "Ricerca avanzata" dialog: one grid row per condition (type, comparison, value, the
// buttons "Aggiungi" and "Rimuovi"), the match mode and the case setting. A thin view over
// TConditionsEditor.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/tables/conditions.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace qn {
class TExtGridView;
class TExtendedGrid;
class TImageList;
}  // namespace qn

namespace qn::partkit {

class TFormConditions : public TQnDlgForm {
 public:
  explicit TFormConditions(QWidget* owner = nullptr);
  ~TFormConditions() override;

  // False without a set or without types; otherwise the working copy is shown.
  bool Init(TConditions* conditions, const QString& regKey);
  TConditionsEditor& Editor() { return editor_; }

  // The cell buttons' action on grid row `row` (button 0 "Aggiungi", 1 "Rimuovi").
  void CellButtonClick(int buttonId, int row);
  void ButtonClearClick();
  void ButtonOKClick();

  TExtGridView* osAdvDbGrid = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QCheckBox* CheckBoxCaseSensitive = nullptr;
  QPushButton* ButtonClear = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

 private:
  void RefillGrid();
  void SetupRow(int row);
  void MatchModeClicked();
  QString PlacementKey() const;

  TConditionsEditor editor_;
  TExtendedGrid* FExGrid = nullptr;
  TImageList* ImageList = nullptr;
  QString FRegKey;
  bool filling_ = false;  // the grid is being filled: its edits are not the user's
};

}  // namespace qn::partkit
