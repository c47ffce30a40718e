// The two small dialogs the drawing engine opens from its own commands: "Testo" edits one
// text entity through a chain of properties, "Colore" picks a CAD colour index.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "qn_attr.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace qn {
class TAcadColorComboBox;
}

namespace qn::partkit {

// Where the defaults of new texts are kept (HEIGHT, WFACT floats; HMODE, VMODE, COLOR).
inline const QString kEditAcadTextKey = QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\EditAcadText");

class TFormEditAcadText : public TQnDlgForm {
 public:
  explicit TFormEditAcadText(QWidget* owner = nullptr);

  // Loads the chain (kept by address until the dialog goes); a new text then takes the
  // stored defaults, each created from the chain's value when it does not exist yet.
  void Initialize(TAttr* items, bool isNew);

  QLineEdit* EditText() const { return editText_; }
  QDoubleSpinBox* EditHeight() const { return editHeight_; }
  QDoubleSpinBox* EditWFactor() const { return editWFactor_; }
  QComboBox* ComboHMode() const { return comboHMode_; }
  QComboBox* ComboVMode() const { return comboVMode_; }
  TAcadColorComboBox* ComboColor() const { return comboColor_; }
  QPushButton* ButtonOk() const { return buttonOk_; }

  // OK: a blank text is refused with a message and the dialog stays; else the chain's
  // existing nodes get the answers (a new text's also become the stored defaults).
  void Confirm();

 private:
  TAttr* items_ = nullptr;  // the caller's chain
  bool isNew_ = false;      // a text still to be created
  QLineEdit* editText_;
  QDoubleSpinBox* editHeight_;
  QDoubleSpinBox* editWFactor_;
  QComboBox* comboHMode_;
  QComboBox* comboVMode_;
  TAcadColorComboBox* comboColor_;
  QPushButton* buttonOk_;
};

class TFormEditAcadColor : public TQnDlgForm {
 public:
  explicit TFormEditAcadColor(int colorIndex, QWidget* owner = nullptr);
  TAcadColorComboBox* ComboColor() const { return comboColor_; }
  QPushButton* ButtonOk() const { return buttonOk_; }

 private:
  TAcadColorComboBox* comboColor_;
  QPushButton* buttonOk_;
};

// The exports' work: 1 OK, 2 cancel (a nil pointer or chain answers 2 at once).
int32_t EditAcadText(win::HWND owner, TAttr* items, bool isNew);
int32_t EditAcadColor(win::HWND owner, int32_t* colorIndex);

}  // namespace qn::partkit
