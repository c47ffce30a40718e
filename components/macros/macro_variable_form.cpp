/*
 * Builds the modal dialog that edits one macro variable and adapts it to the interface through
 * which the entry layer drives it. The caller fills the fields with Init, runs ShowModal and, if
 * that returns true, reads the result back from the widgets through the getters. The variable's
 * kind decides which of two default-value fields is shown, and OK closes the dialog only once the
 * name passes its checks. Nothing is stored in the library here; saving is left to the caller.
 */
#include "components/macros/macro_variable_form.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "components/dialogs/dialog_buttons.h"
#include "components/macros/macro.h"
#include "components/macros/macro_variant_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qn::macrolib {

namespace {

// Both limits also cut text set by Init, because QLineEdit applies its maximum length to setText
// as well as to typing.
constexpr int kNameLength = 64;
constexpr int kDefaultLength = 128;
constexpr int kDropDownRows = 24;
// Both the type's value in ATIP_VAR and its row in the type box.
constexpr int kVisibilityKind = 1;

}  // namespace

TFormMacroVariable::TFormMacroVariable(QWidget* owner) : TQnDlgForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  setWindowTitle(ResourceText("Variabile di macroblocco"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  layout->addLayout(fields);

  ComboBoxTIP_VAR = new QComboBox(this);
  // The row number is the type itself, set by Init and returned by TypeIndex, so the order of
  // these entries must stay.
  ComboBoxTIP_VAR->addItems({ResourceText("Variabile testo"), ResourceText("Variabile di visibilità")});
  LabelTIP_VAR = new QLabel(ResourceText("&Tipo:"), this);
  fields->addRow(LabelTIP_VAR, ComboBoxTIP_VAR);

  ComboBoxNOM_VAR = new QComboBox(this);
  ComboBoxNOM_VAR->setEditable(true);
  // Without this, Enter would add a typed name to the list, and the rows would no longer match
  // FDescs.
  ComboBoxNOM_VAR->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxNOM_VAR->setMaxVisibleItems(kDropDownRows);
  ComboBoxNOM_VAR->lineEdit()->setMaxLength(kNameLength);
  ComboBoxNOM_VAR->setMinimumWidth(257);
  LabelNOM_VAR = new QLabel(ResourceText("&Nome:"), this);
  fields->addRow(LabelNOM_VAR, ComboBoxNOM_VAR);

  EditDES_VAR = new QLineEdit(this);
  EditDES_VAR->setMaxLength(kNameLength);
  LabelDES_VAR = new QLabel(ResourceText("&Descrizione:"), this);
  fields->addRow(LabelDES_VAR, EditDES_VAR);

  EditVAL_VAR = new QLineEdit(this);
  EditVAL_VAR->setMaxLength(kDefaultLength);
  LabelVAL_VAR = new QLabel(ResourceText("&Predefinito:"), this);
  fields->addRow(LabelVAL_VAR, EditVAL_VAR);
  CheckBoxVAL_VAR = new QCheckBox(ResourceText("Visibile (valore &predefinito)"), this);
  fields->addRow(QString(), CheckBoxVAL_VAR);
  CheckBoxVAR_PRO = new QCheckBox(ResourceText("Variabile di &configurazione"), this);
  fields->addRow(QString(), CheckBoxVAR_PRO);

  const partkit::TOkCancelButtons buttons = partkit::AddDividedOkCancelRow(this, layout);
  ButtonOK = buttons.ok;
  ButtonCancel = buttons.cancel;
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ComboBoxTIP_VAR, &QComboBox::currentIndexChanged, this, [this] { KindChange(); });
  // A name picked from the list brings the description it has in the library. Closing the
  // dialog takes the focus from the name box, which then reports its library name as picked:
  // once accepted, the description the user pressed OK on stays.
  connect(ComboBoxNOM_VAR, &QComboBox::activated, this, [this](int index) {
    if (result() == QDialog::Accepted) return;
    // activated comes from user action only, so filling the box in Init does not overwrite the
    // description given there.
    if (index >= 0 && index < FDescs.size()) EditDES_VAR->setText(FDescs[index]);
  });
  // QFormLayout sets no buddy for labels passed as widgets; without one the "&" letters would not
  // move the focus.
  LabelTIP_VAR->setBuddy(ComboBoxTIP_VAR);
  LabelNOM_VAR->setBuddy(ComboBoxNOM_VAR);
  LabelDES_VAR->setBuddy(EditDES_VAR);
  LabelVAL_VAR->setBuddy(EditVAL_VAR);
  // The first entry became current before the signal was connected, so the fields are matched to
  // it here.
  KindChange();
}

void TFormMacroVariable::Init(const QString& ANOM_VAR, const QString& ADES_VAR, const QString& AVAL_VAR,
                              int ATIP_VAR, bool AProfiledVariable, TEditMacroVariableQueryClose AQueryClose,
                              bool ProfileDisabled) {
  FQueryClose = std::move(AQueryClose);
  // Names and descriptions are parallel lists, cleared and filled together.
  ComboBoxNOM_VAR->clear();
  FDescs.clear();
  for (const auto& [name, description] : LibraryDataNames(mdtVariable)) {
    ComboBoxNOM_VAR->addItem(name);
    FDescs << description;
  }
  // Adding the first item makes it current. Deselecting also empties the edit text, so it must
  // come before the name is set.
  ComboBoxNOM_VAR->setCurrentIndex(-1);
  ComboBoxNOM_VAR->setEditText(ANOM_VAR);
  EditDES_VAR->setText(ADES_VAR);
  EditVAL_VAR->setText(AVAL_VAR);
  // Both default fields are filled whatever the type. "1" and " -2 " tick the box; "0", empty text
  // and words do not.
  bool isNumber = false;
  const double value = AVAL_VAR.trimmed().toDouble(&isNumber);
  CheckBoxVAL_VAR->setChecked(isNumber && value != 0);
  // When profiles are disabled, AProfiledVariable is not used; callers can ask ProfileEnabled
  // before reading the tick.
  if (ProfileDisabled) CheckBoxVAR_PRO->setEnabled(false);
  else CheckBoxVAR_PRO->setChecked(AProfiledVariable);
  // A type other than the two offered is shown as text: 5 becomes 0.
  ComboBoxTIP_VAR->setCurrentIndex(ATIP_VAR == 0 || ATIP_VAR == kVisibilityKind ? ATIP_VAR : 0);
  // The change signal is not sent when the index stays the same, hence the direct call.
  KindChange();
}

// The hidden field keeps its value, so switching the type back and forth loses nothing.
void TFormMacroVariable::KindChange() {
  const bool visibility = ComboBoxTIP_VAR->currentIndex() == kVisibilityKind;
  CheckBoxVAL_VAR->setVisible(visibility);
  EditVAL_VAR->setVisible(!visibility);
  LabelVAL_VAR->setVisible(!visibility);
}

// The checks and FQueryClose get the trimmed name, while the box keeps the text as typed.
void TFormMacroVariable::ButtonOKClick() {
  const QString name = AllTrim(ComboBoxNOM_VAR->currentText());
  const auto refuse = [this](const char* message) { RefuseInput(this, ComboBoxNOM_VAR, message); };
  if (name.isEmpty()) return refuse("Assegnare un nome alla variabile.");
  // Steps store their profile as "#PROFILE" among the variables, so a user's name must not be able
  // to collide with it.
  if (name.startsWith(u'#')) return refuse("Il carattere \"#\" è riservato alle varibili speciali.");
  // The callback may veto the name; the dialog then stays open with no message from here. Without
  // a callback the name is accepted.
  if (FQueryClose && !FQueryClose(Handle(), name)) {
    ComboBoxNOM_VAR->setFocus();
    return;
  }
  accept();
}

namespace {

// The dialog as the entry layer's EditMacroVariable drives it.
class TMacroVariableDialog : public qn::macros::TMacroVariableForm {
 public:
  TMacroVariableDialog() : FForm(NewForm<TFormMacroVariable>()) {}

  void Init(const QString& name, const QString& description, const QString& defaultValue, int type, bool profiled,
            TEditMacroVariableQueryClose queryClose, bool profileDisabled) override {
    FForm->Init(name, description, defaultValue, type, profiled, std::move(queryClose), profileDisabled);
  }
  // Locking only stops the user; TypeIndex still returns the type set by Init.
  void LockType() override {
    FForm->LabelTIP_VAR->setEnabled(false);
    FForm->ComboBoxTIP_VAR->setEnabled(false);
  }
  bool ShowModal() override { return qn::ExecModal(*FForm) == QDialog::Accepted; }
  int TypeIndex() const override { return FForm->ComboBoxTIP_VAR->currentIndex(); }
  QString NameText() const override { return FForm->ComboBoxNOM_VAR->currentText(); }
  QString DescriptionText() const override { return FForm->EditDES_VAR->text(); }
  QString DefaultText() const override { return FForm->EditVAL_VAR->text(); }
  // DefaultText and DefaultChecked both answer for either type, so the caller picks one by
  // TypeIndex.
  bool DefaultChecked() const override { return FForm->CheckBoxVAL_VAR->isChecked(); }
  bool ProfileEnabled() const override { return FForm->CheckBoxVAR_PRO->isEnabled(); }
  bool ProfileChecked() const override { return FForm->CheckBoxVAR_PRO->isChecked(); }

 private:
  // Owned here and kept after the dialog closes, which is what lets the getters read the widgets
  // afterwards.
  std::unique_ptr<TFormMacroVariable> FForm;
};

}  // namespace

// The result may be null, so callers must check it before use.
std::unique_ptr<qn::macros::TMacroVariableForm> NewMacroVariableDialog() {
  // Without a display there is no one to answer a modal dialog: it is missing.
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return nullptr;
  return std::make_unique<TMacroVariableDialog>();
}

}  // namespace qn::macrolib
