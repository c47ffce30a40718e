// The table setup dialog: a view over TSetupTabella, kept alive between the host's calls.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/tables/setup_tabella.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace qn {
class TAcadColorComboBox;
class TCEdit;
class TFrameColumnsEdit;
class TRadioGroup;
}  // namespace qn

namespace qn::partkit {

class TFormSetupTabella : public TQnDlgForm {
 public:
  explicit TFormSetupTabella(QWidget* owner = nullptr);
  ~TFormSetupTabella() override;

  // False when nothing is to be shown (Rendering).
  bool Setup(RTableOptions* options, bool light);
  TSetupTabella& Logic() { return logic_; }

  // The buttons' and menu items' steps, for the view and for tests.
  void ButtonOkClick();
  void ExportCsvClick();
  void ExportXlsClick();
  void ProfileChanged(int item);
  void SaveProfileClick();
  void DeleteProfileClick();
  void ResetClick();
  void OptionsClick();

  QComboBox* ComboBoxStyles = nullptr;
  TCEdit* CEditTextHeight = nullptr;
  TCEdit* CEditRows = nullptr;
  QCheckBox* CheckBoxRowsAuto = nullptr;
  TCEdit* CEditDist = nullptr;
  QComboBox* ComboBoxCols = nullptr;
  TCEdit* CEditColOffset = nullptr;
  TAcadColorComboBox* AcadColorComboBoxTable = nullptr;
  TAcadColorComboBox* AcadColorComboBoxTitle = nullptr;
  TAcadColorComboBox* AcadColorComboBoxText = nullptr;
  QCheckBox* CheckBoxTitle = nullptr;
  QLineEdit* EditTitle = nullptr;
  QCheckBox* CheckBoxTitleCentered = nullptr;
  QCheckBox* CheckBoxMinWidth = nullptr;
  TCEdit* CEditMinWidth = nullptr;
  QComboBox* ComboBoxAlign = nullptr;
  QLabel* LabelLayer = nullptr;
  QComboBox* ComboBoxLayer = nullptr;
  QCheckBox* CheckBoxOnlyCVPort = nullptr;
  QCheckBox* CheckBoxAutoPos = nullptr;
  TCEdit* CEditPosX = nullptr;
  TCEdit* CEditPosY = nullptr;
  TRadioGroup* RadioGroupChar = nullptr;
  TRadioGroup* RadioGroupSelection = nullptr;
  QCheckBox* CheckBoxFilter = nullptr;
  QPushButton* ButtonOpzioni = nullptr;
  QToolButton* ButtonExport = nullptr;
  QAction* MenuExportCsv = nullptr;
  QAction* MenuExportXls = nullptr;
  TFrameColumnsEdit* FrmColEdit = nullptr;
  QComboBox* ComboBoxProfili = nullptr;
  QAction* ActionSave = nullptr;
  QAction* ActionDelete = nullptr;
  QAction* ActionReset = nullptr;
  QToolBar* ToolBarFogli = nullptr;
  QToolButton* SpeedButtonLarghezzaColonne = nullptr;
  QToolButton* SpeedButtonAltRighe = nullptr;
  QToolButton* SpeedButtonPosizione = nullptr;
  QToolButton* SpeedButtonMinWidth = nullptr;
  QToolButton* SpeedButtonColOffset = nullptr;

 protected:
  void reject() override;

 private:
  // `full` also refills the style list, rows, columns, alignment, case and the chooser.
  void FillControls(bool full);
  void FillProfiles();
  void StyleStep();
  void TitleStep();
  void TitleClick();
  void ReadPending();
  void FillSelection();
  // Closes with a pick or sheet result after taking the live values.
  void CloseWith(int result);

  TSetupTabella logic_;
  bool settingsData_ = false;
};

}  // namespace qn::partkit
