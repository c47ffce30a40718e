// "Variabile di macroblocco": edits one variable of a macro (kind, name, description,
// default, profiled flag) and offers the variable names used anywhere in the library.
//
// Usage (EditMacroVariable does this through the macro services):
//   std::unique_ptr<TFormMacroVariable> form(NewForm<TFormMacroVariable>());
//   form->Init(name, description, value, kind, profiled, nameCheck, profileDisabled);
//   if (qn::ExecModal(*form) == QDialog::Accepted) ... read ComboBoxTIP_VAR, ComboBoxNOM_VAR, ...
#pragma once

#include "common/forms/modal_script.h"
#include "common/forms/qn_dlg_form.h"
#include "components/macros/macro_services.h"

#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qn::macrolib {

using qn::macros::TEditMacroVariableQueryClose;

class TFormMacroVariable : public TQnDlgForm {
 public:
  explicit TFormMacroVariable(QWidget* owner = nullptr);

  // `ATIP_VAR` 0 text, 1 visibility (others show a text variable); `AQueryClose` may be
  // empty; with `ProfileDisabled` the profiled box is greyed and left as it is.
  void Init(const QString& ANOM_VAR, const QString& ADES_VAR, const QString& AVAL_VAR, int ATIP_VAR,
            bool AProfiledVariable, TEditMacroVariableQueryClose AQueryClose, bool ProfileDisabled);

  QLabel* LabelTIP_VAR;
  QComboBox* ComboBoxTIP_VAR;
  QLabel* LabelNOM_VAR;
  QComboBox* ComboBoxNOM_VAR;
  QLabel* LabelDES_VAR;
  QLineEdit* EditDES_VAR;
  QLabel* LabelVAL_VAR;
  QLineEdit* EditVAL_VAR;
  QCheckBox* CheckBoxVAL_VAR;
  QCheckBox* CheckBoxVAR_PRO;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

 private:
  void KindChange();
  void ButtonOKClick();

  QStringList FDescs;  // of the offered names, at their positions in the name box
  TEditMacroVariableQueryClose FQueryClose;
};

// The dialog behind the macro services' NewMacroVariableForm; nullptr where no modal dialog
// can be shown.
std::unique_ptr<qn::macros::TMacroVariableForm> NewMacroVariableDialog();

}  // namespace qn::macrolib
