// The profile ("configurazione") dialog of the macro editor: a name for a new profile (and
// one to copy its values from), a profile and its new name, or a profile to delete or to
// make the default.
//
// Usage:
//   std::unique_ptr<TFormMacroProfile> form(NewForm<TFormMacroProfile>());
//   form->Init(&macro, TFormMacroProfile::opRename);
//   QString id, name, copyFrom;
//   if (qn::ExecModal(*form) == QDialog::Accepted && form->GetResult(id, name, copyFrom)) ...
#pragma once

#include "common/forms/modal_script.h"
#include "common/forms/qn_dlg_form.h"

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace qn::macrolib {

class TMacro;

class TFormMacroProfile : public TQnDlgForm {
 public:
  // Any other operation behaves as a new profile whose "copy from" box is editable.
  enum TOperation { opNew = 0, opRename = 1, opDelete = 2, opSelect = 3 };

  explicit TFormMacroProfile(QWidget* owner = nullptr);

  // `AMacro` (not owned) offers its profiles.
  void Init(TMacro* AMacro, int Operation);
  // After OK: new: "", the name, the profile to copy from ("" for none); rename: the
  // profile, its new name, ""; delete and select: the chosen profile and its name, "".
  // False when incomplete, and for any other operation.
  bool GetResult(QString& PrID, QString& PrName, QString& PrIDCopy) const;

  QLabel* LabelNOM_PRF;
  QComboBox* ComboBoxNOM_PRF;
  QLabel* LabelCOPY_PRF;
  QComboBox* ComboBoxCOPY_PRF;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

 private:
  void ButtonOKClick();

  TMacro* FMacro = nullptr;
  int FOperation = opNew;
};

}  // namespace qn::macrolib
