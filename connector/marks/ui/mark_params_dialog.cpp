// The advanced marking options.
#include "connector/marks/ui/mark_params_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/forms/modal_script.h"
#include "common/forms/radio_group.h"
#include "common/messages/resource_text.h"
#include "connector/marks/mark_params.h"

namespace qn {

TFormMarkParams::TFormMarkParams(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Opzioni avanzate")));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  EditPrefix = new QLineEdit(this);
  EditSeparator = new QLineEdit(this);
  ComboBoxPad = new QComboBox(this);
  ComboBoxPad->addItems({QStringLiteral("-"), QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("001"),
                         QStringLiteral("0001")});
  form->addRow(ResourceText(QStringLiteral("&Prefisso:")), EditPrefix);
  form->addRow(ResourceText(QStringLiteral("&Separatore:")), EditSeparator);
  form->addRow(ResourceText(QStringLiteral("&Formato indice:")), ComboBoxPad);
  layout->addLayout(form);
  CheckBoxTerminals = new QCheckBox(ResourceText(QStringLiteral("Sigla &morsetti e connettori")), this);
  CheckBoxPLC = new QCheckBox(ResourceText(QStringLiteral("Sigla unità &PLC")), this);
  CheckBoxSheet = new QCheckBox(ResourceText(QStringLiteral("Utilizza un indice progressivo per &foglio")), this);
  CheckBoxRepeatedPlant =
      new QCheckBox(ResourceText(QStringLiteral("Mantieni le sigle ripetute nei simboli di &impianti")), this);
  for (QCheckBox* box : {CheckBoxTerminals, CheckBoxPLC, CheckBoxSheet, CheckBoxRepeatedPlant}) layout->addWidget(box);
  RadioGroupUbicFunz = new TRadioGroup(this);
  RadioGroupUbicFunz->setTitle(ResourceText(QStringLiteral(
      "Nel caso sia attiva la terna \"Sigla+Ubicazione+Funzione\" per la gestione dei fogli di schema:")));
  RadioGroupUbicFunz->SetItems(
      {ResourceText(QStringLiteral("Rappresenta il parametro [Foglio] nella forma estesa \"=Funzione+Ubicazione-Foglio\"")),
       ResourceText(QStringLiteral("Ometti funzione ed ubicazione del foglio se uguali a quelle del simbolo siglato")),
       ResourceText(QStringLiteral("Ometti sempre funzione ed ubicazione del foglio"))});
  layout->addWidget(RadioGroupUbicFunz);
  auto* row = new QHBoxLayout;
  row->addStretch();
  ButtonOk = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  row->addWidget(ButtonOk);
  row->addWidget(ButtonCancel);
  layout->addLayout(row);
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    Apply();
    accept();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormMarkParams::Init(TQnMarkParams* params) {
  FParams = params;
  EditPrefix->setText(params->MarkPrefix());
  EditSeparator->setText(params->MarkSeparator());
  const int pad = params->PadIndex();
  ComboBoxPad->setCurrentIndex(pad >= 0 && pad < ComboBoxPad->count() ? pad : 0);
  CheckBoxTerminals->setChecked(params->MarkTerminals());
  CheckBoxPLC->setChecked(params->MarkPLC());
  CheckBoxSheet->setChecked(params->MarkSheetIndex());
  CheckBoxRepeatedPlant->setChecked(params->MarkRepeatedForPlantSymbols());
  const int ubic = params->MarkWithUbicFunz();
  RadioGroupUbicFunz->SetItemIndex(ubic >= 0 && ubic < RadioGroupUbicFunz->Count() ? ubic : 0);
}

void TFormMarkParams::Apply() {
  if (!FParams) return;
  FParams->SetMarkPrefix(EditPrefix->text());
  FParams->SetMarkSeparator(EditSeparator->text());
  FParams->SetPadIndex(ComboBoxPad->currentIndex() >= 0 ? ComboBoxPad->currentIndex() : 0);
  FParams->SetMarkTerminals(CheckBoxTerminals->isChecked());
  FParams->SetMarkPLC(CheckBoxPLC->isChecked());
  FParams->SetMarkSheetIndex(CheckBoxSheet->isChecked());
  FParams->SetMarkRepeatedForPlantSymbols(CheckBoxRepeatedPlant->isChecked());
  FParams->SetMarkWithUbicFunz(RadioGroupUbicFunz->ItemIndex());
}

bool ShowMarkParams(TQnMarkParams& params) {
  auto* form = NewForm<TFormMarkParams>();
  form->Init(&params);
  const bool ok = qn::ExecModal(*form) == QDialog::Accepted;
  delete form;
  return ok;
}

}  // namespace qn
