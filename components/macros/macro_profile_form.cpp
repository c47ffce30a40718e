#include "components/macros/macro_profile_form.h"

#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "components/dialogs/dialog_buttons.h"
#include "components/macros/macro.h"
#include "components/macros/macro_variant_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qn::macrolib {

namespace {

constexpr int kNameLength = 64;
constexpr int kDropDownRows = 24;

QComboBox* NewProfileBox(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setMaxVisibleItems(kDropDownRows);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(257);
  return box;
}

void SetEditable(QComboBox* box, bool editable) {
  box->setEditable(editable);
  if (editable) box->lineEdit()->setMaxLength(kNameLength);
}

}  // namespace

TFormMacroProfile::TFormMacroProfile(QWidget* owner) : TQnDlgForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout;
  layout->addLayout(fields);
  ComboBoxNOM_PRF = NewProfileBox(this);
  LabelNOM_PRF = new QLabel(ResourceText("&Nome configurazione:"), this);
  LabelNOM_PRF->setBuddy(ComboBoxNOM_PRF);
  fields->addWidget(LabelNOM_PRF, 0, 0);
  fields->addWidget(ComboBoxNOM_PRF, 0, 1);
  ComboBoxCOPY_PRF = NewProfileBox(this);
  LabelCOPY_PRF = new QLabel(ResourceText("&Copia da:"), this);
  LabelCOPY_PRF->setBuddy(ComboBoxCOPY_PRF);
  fields->addWidget(LabelCOPY_PRF, 1, 0);
  fields->addWidget(ComboBoxCOPY_PRF, 1, 1);
  const partkit::TOkCancelButtons buttons = partkit::AddDividedOkCancelRow(this, layout);
  ButtonOK = buttons.ok;
  ButtonCancel = buttons.cancel;
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
}

void TFormMacroProfile::Init(TMacro* AMacro, int Operation) {
  FMacro = AMacro;
  FOperation = Operation;
  const bool chooses = Operation == opRename || Operation == opDelete || Operation == opSelect;
  const bool hasSecond = Operation != opDelete && Operation != opSelect;
  switch (Operation) {
    case opRename: setWindowTitle(ResourceText("Rinomina configurazione")); break;
    case opDelete: setWindowTitle(ResourceText("Cancella configurazione")); break;
    case opSelect: setWindowTitle(ResourceText("Seleziona configurazione")); break;
    default: setWindowTitle(ResourceText("Nuova configurazione")); break;
  }
  SetEditable(ComboBoxNOM_PRF, !chooses);
  SetEditable(ComboBoxCOPY_PRF, Operation != opNew);
  LabelCOPY_PRF->setText(ResourceText(Operation == opRename ? "&Rinomina come:" : "&Copia da:"));

  ComboBoxNOM_PRF->clear();
  ComboBoxCOPY_PRF->clear();
  if (Operation == opNew) ComboBoxCOPY_PRF->addItem(ResourceText("[Nessuna]"), QString());
  if (FMacro)
    for (const auto& [key, profile] : FMacro->CompileIndexedDataList(mdtProfile)) {
      ComboBoxNOM_PRF->addItem(profile->DES_VAR, profile->NOM_VAR);
      ComboBoxCOPY_PRF->addItem(profile->DES_VAR, profile->NOM_VAR);
    }
  // A list shows its first item; a box where a name is typed starts empty.
  for (QComboBox* box : {ComboBoxNOM_PRF, ComboBoxCOPY_PRF}) {
    box->setCurrentIndex(box->isEditable() || box->count() == 0 ? -1 : 0);
    if (box->isEditable()) box->setEditText(QString());
  }

  LabelCOPY_PRF->setVisible(hasSecond);
  ComboBoxCOPY_PRF->setVisible(hasSecond);
  // Without the second row the dialog closes up to the name box.
  layout()->activate();
  setFixedSize(sizeHint());
}

void TFormMacroProfile::ButtonOKClick() {
  if (FOperation == opDelete || FOperation == opSelect) return accept();
  const QString name = AllTrim((FOperation == opRename ? ComboBoxCOPY_PRF : ComboBoxNOM_PRF)->currentText());
  const auto refuse = [this](const char* message) { RefuseInput(this, ComboBoxNOM_PRF, message); };
  if (name.isEmpty()) return refuse("Assegnare un nome alla configurazione.");
  if (FMacro)
    for (const auto& [key, profile] : FMacro->CompileIndexedDataList(mdtProfile))
      if (profile->DES_VAR.compare(name, Qt::CaseInsensitive) == 0)
        return refuse("Nome della configurazione già utilizzata nel macroblocco. Assegnare un nuovo nome.");
  accept();
}

bool TFormMacroProfile::GetResult(QString& PrID, QString& PrName, QString& PrIDCopy) const {
  const auto chosen = [](const QComboBox* box, QString& id, QString& name) {
    const int index = box->currentIndex();
    id = index >= 0 ? box->itemData(index).toString() : QString();
    name = index >= 0 ? box->itemText(index) : QString();
  };
  PrID.clear();
  PrName.clear();
  PrIDCopy.clear();
  QString ignored;
  switch (FOperation) {
    case opNew:
      PrName = AllTrim(ComboBoxNOM_PRF->currentText());
      chosen(ComboBoxCOPY_PRF, PrIDCopy, ignored);
      return !PrName.isEmpty();
    case opRename:
      chosen(ComboBoxNOM_PRF, PrID, ignored);
      PrName = AllTrim(ComboBoxCOPY_PRF->currentText());
      return !PrID.isEmpty() && !PrName.isEmpty();
    case opDelete:
    case opSelect:
      chosen(ComboBoxNOM_PRF, PrID, PrName);
      return !PrID.isEmpty();
    default: return false;
  }
}

}  // namespace qn::macrolib
