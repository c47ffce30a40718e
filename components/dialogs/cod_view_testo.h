// "CodView dizionario": the appearance of a dictionary text code the CAD host writes into
// the drawing (style, height, rotation, alignment, letter case, overline or underline).
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "partkit.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace qn {
class TCEditUpDown;
}

namespace qn::partkit {

class TFormCodViewTesto : public TQnDlgForm {
 public:
  explicit TFormCodViewTesto(QWidget* owner = nullptr);

  void Initialize(const TRecCodView& record);
  // The fields into the record; a record style that matched no entry, with none chosen
  // since, stays as it was.
  void Save(TRecCodView& record) const;

  QComboBox* ComboStile() const { return comboStile_; }
  TCEditUpDown* EditAltezza() const { return editAltezza_; }
  TCEditUpDown* EditRotazione() const { return editRotazione_; }
  QButtonGroup* Allineamento() const { return allineamento_; }
  QButtonGroup* Carattere() const { return carattere_; }
  QCheckBox* CheckSopralinea() const { return checkSopralinea_; }
  QCheckBox* CheckSottolinea() const { return checkSottolinea_; }
  QPushButton* ButtonOk() const { return buttonOk_; }

 private:
  QComboBox* comboStile_;
  TCEditUpDown *editAltezza_, *editRotazione_;
  QButtonGroup *allineamento_, *carattere_;
  QCheckBox *checkSopralinea_, *checkSottolinea_;
  QPushButton* buttonOk_;
};

// CodViewTesto: 1 OK (the record written), 2 cancel or a nil record.
int32_t ShowCodViewTesto(int32_t owner, TRecCodView* record);

}  // namespace qn::partkit
