// The conductor colour dialog "Seleziona colore": the codes of one of two colour-code
// standards with their glyphs and names; the choice comes back as the code or the name.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "controls/color_manager.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

namespace qn::partkit {

// The standards, in the order the dialog offers them: the 13 basic codes of "CEI 16-6, IEC
// 757, CEI-UNEL 00722" and the 61 of "DIN 47100" in the standard's sequence.
QStringList WireColorStandardNames();
QStringList WireColorStandardCodes(int standard);

class TFormSelectColor : public TQnDlgForm {
 public:
  explicit TFormSelectColor(QWidget* owner = nullptr);
  ~TFormSelectColor() override;

  QComboBox* ComboStandard() const { return comboStandard_; }
  QTreeWidget* ListColors() const { return listColors_; }
  QCheckBox* CheckSigla() const { return checkSigla_; }
  QPushButton* ButtonOk() const { return buttonOk_; }
  QPushButton* ButtonAnnulla() const { return buttonAnnulla_; }

  // The selected row's code when "&Sigla" is ticked, else its colour name; empty without a
  // selected row.
  QString ChosenText() const;

 private:
  void FillStandard(int standard);
  void Confirm();

  TColorManager colors_;  // the glyphs and names of the codes
  QComboBox* comboStandard_;
  QTreeWidget* listColors_;
  QCheckBox* checkSigla_;
  QPushButton* buttonOk_;
  QPushButton* buttonAnnulla_;
};

// Shows the dialog modally; true and the code or name on OK with a row selected.
bool SelectWireColor(QString& result);

}  // namespace qn::partkit
