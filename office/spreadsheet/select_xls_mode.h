// The choice of the spreadsheet back end for an exchange started in mode 0, remembered per
// user under Software\Norvane\R12.2\Plc ImportMode and preselected the next time.
#pragma once

#include "common/forms/qn_dlg_form.h"

class QPushButton;

namespace qn {

class TRadioGroup;

inline constexpr char XLS_MODE_KEY[] = "Software\\Norvane\\R12.2\\Plc";
inline constexpr char XLS_MODE_VALUE[] = "ImportMode";

class TFormSelectXlsMode : public TQnDlgForm {
 public:
  // Preselects the stored choice (1, written at once, when nothing is stored).
  explicit TFormSelectXlsMode(QWidget* owner = nullptr);

  // Preselects `mode`; the choice is then not stored.
  void Init(int mode);
  // The selected item's mode; 1 when none is selected.
  int GetMode() const;
  // Stores the choice when the form was not preset; called however the dialog closed.
  void SaveChoice();

  TRadioGroup* RadioGroupMode = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonCancel = nullptr;

 private:
  void SelectByMode(int mode);

  bool FSaveData = false;  // the choice is stored on OK
};

// Shows the dialog (preset with `mode` when it is 0 or more); on OK `mode` becomes the
// chosen one and true is returned.
bool SelectXlsMode(int& mode);

}  // namespace qn
