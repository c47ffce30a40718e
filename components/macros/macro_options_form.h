// "Impostazioni avanzate" of the macro library: six on/off settings of inserting, copying and
// changing macros in a drawing, read and written in the registry only.
#pragma once

#include "common/forms/qn_dlg_form.h"

#include <QString>

class QCheckBox;

namespace qn::macrolib {

// The key under which "OperationWithRequest" always lies, whatever the dialog's key.
QString MacroSettingsKey();

class TFormMacroOptions : public TQnDlgForm {
 public:
  // `ARegKey`: the browser's library key. Reading writes the missing defaults (all true).
  explicit TFormMacroOptions(const QString& ARegKey, QWidget* owner = nullptr);

  QCheckBox* CheckBoxGroupMacro;
  QCheckBox* CheckBoxUbicFunzSheet;
  QCheckBox* CheckBoxMacroChange;
  QCheckBox* CheckBoxMacroChangeUser;
  QCheckBox* CheckBoxMacroEditOpWithRequest;
  QCheckBox* CheckBoxMacroCopyPasteEnabled;

 private:
  void UpdateEnabling();
  void WriteValues();

  QString FRegKey;
};

}  // namespace qn::macrolib
