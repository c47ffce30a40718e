#include "components/macros/macro_options_form.h"

#include "common/settings/registry_routines.h"
#include "components/dialogs/dialog_buttons.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qn::macrolib {

QString MacroSettingsKey() { return QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Macro"); }

namespace {

struct TOption {
  QCheckBox* TFormMacroOptions::*box;
  const char* caption;
  const char* value;
  bool macrosKey;  // under the macros key rather than the dialog's
};

const TOption kOptions[] = {
    {&TFormMacroOptions::CheckBoxGroupMacro, "&Crea un gruppo con gli oggetti del macroblocco inserito", "GroupMacroblock", false},
    {&TFormMacroOptions::CheckBoxUbicFunzSheet, "Assegna ai macroblocchi inseriti ubicazione e funzione del foglio",
     "UbicFunzSheet", false},
    {&TFormMacroOptions::CheckBoxMacroChange, "Consenti il taglio automatico di fili appartenenti ad un macroblocco",
     "MacroChange", false},
    {&TFormMacroOptions::CheckBoxMacroChangeUser, "Richiedi conferma per consentire il taglio dei fili", "MacroChangeUser",
     false},
    {&TFormMacroOptions::CheckBoxMacroEditOpWithRequest,
     "Richiedi conferma per eseguire le operazioni dalla finestra \"Dati macroblocco\"", "OperationWithRequest", true},
    {&TFormMacroOptions::CheckBoxMacroCopyPasteEnabled, "Consenti le operazioni di copia e incolla macroblocchi nel disegno",
     "CopyPasteEnabled", false},
};

}  // namespace

TFormMacroOptions::TFormMacroOptions(const QString& ARegKey, QWidget* owner) : TQnDlgForm(owner), FRegKey(ARegKey) {
  setWindowTitle(QStringLiteral("Impostazioni avanzate"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  auto* layout = new QVBoxLayout(this);
  for (const TOption& option : kOptions) {
    auto* box = new QCheckBox(QString::fromUtf8(option.caption), this);
    this->*option.box = box;
    box->setChecked(RegReadBool(option.macrosKey ? MacroSettingsKey() : FRegKey, QString::fromLatin1(option.value), true));
    if (option.box == &TFormMacroOptions::CheckBoxMacroChangeUser) {
      // The confirmation belongs to the wire cut: indented under it.
      auto* row = new QHBoxLayout;
      row->addSpacing(16);
      row->addWidget(box);
      layout->addLayout(row);
    } else {
      layout->addWidget(box);
    }
  }
  const partkit::TOkCancelButtons buttons = partkit::AddDividedOkCancelRow(this, layout);
  connect(CheckBoxMacroChange, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    WriteValues();
    accept();
  });
  UpdateEnabling();
}

void TFormMacroOptions::UpdateEnabling() { CheckBoxMacroChangeUser->setEnabled(CheckBoxMacroChange->isChecked()); }

void TFormMacroOptions::WriteValues() {
  for (const TOption& option : kOptions)
    RegWriteBool(option.macrosKey ? MacroSettingsKey() : FRegKey, QString::fromLatin1(option.value),
                 (this->*option.box)->isChecked());
}

}  // namespace qn::macrolib
