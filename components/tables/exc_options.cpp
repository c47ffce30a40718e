/*
 * Shows a modal dialog whose check boxes and radio buttons mirror values under one registry key.
 * The constructor builds the controls, loads the stored values into them and then works out which
 * are enabled; OK writes all the values back before closing, Annulla writes nothing. The Boolean
 * values go through one table that pairs a value name with its default and its control, so loading
 * and saving walk the same list, while the two radio choices are stored as numbers. RunExcOptions
 * is the way in: it checks the interface language, prepares the GUI host and turns the outcome of
 * the dialog into 1 or 0.
 */
#include "components/tables/exc_options.h"

#include "common/forms/accelerators.h"
#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/messages/ui_language.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "components/entry/export_startup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace qn::partkit {

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would stay private to this file.
const QString kExcOptionsKey = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\Exc");

namespace {

// The Boolean values with their defaults and controls.
struct TBoolOption {
  // Registry value name, used for both reading and writing. After a rename, what was stored under
  // the old name is no longer found.
  const char* name;
  bool defaultValue;
  // A pointer to member, so the table can be a constant that needs no form; LoadOptions and
  // SaveOptions bind it to their own instance with this->*.
  QCheckBox* TFormExcOptions::*control;
};
// A new Boolean option needs an entry here and a control created in the constructor ahead of
// LoadOptions, which dereferences the control of each entry.
constexpr TBoolOption kBoolOptions[] = {
    {"Schematics", false, &TFormExcOptions::CheckSchemi},
    {"WithSigla", false, &TFormExcOptions::CheckSigla},
    {"Grouped", false, &TFormExcOptions::CheckRaggruppa},
    {"Lines", false, &TFormExcOptions::CheckLinee},
    {"Terminals", false, &TFormExcOptions::CheckTerminali},
    {"UpeLayer", false, &TFormExcOptions::CheckUpeLayer},
    {"ZonaUbic", false, &TFormExcOptions::CheckZonaUbic},
    {"CheckCodes", true, &TFormExcOptions::CheckCodici},
    {"DescUbic", true, &TFormExcOptions::CheckDescUbic},
    {"StartPralix", true, &TFormExcOptions::CheckAvviaPralix},
    {"NoOverwrite", true, &TFormExcOptions::CheckNoOverwrite},
};

}  // namespace

TFormExcOptions::TFormExcOptions(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Estrazione dati computo Pralix"));
  auto* layout = new QVBoxLayout(this);

  auto* scope = new QGroupBox(ResourceText("Esporta"), this);
  auto* scopeLayout = new QVBoxLayout(scope);
  RadioDisegnoCorrente = new QRadioButton(ResourceText("&Disegno corrente"), scope);
  RadioTuttiDisegni = new QRadioButton(ResourceText("&Tutti i disegni dello schema"), scope);
  scopeLayout->addWidget(RadioDisegnoCorrente);
  scopeLayout->addWidget(RadioTuttiDisegni);
  layout->addWidget(scope);

  auto* lines = new QGroupBox(ResourceText("Unifilare e linee"), this);
  auto* linesLayout = new QVBoxLayout(lines);
  const auto box = [&](const char* caption) {
    auto* check = new QCheckBox(ResourceText(caption), lines);
    linesLayout->addWidget(check);
    return check;
  };
  // The 20 pixel indent shows that the control depends on the unindented box above it;
  // UpdateEnabling enforces that dependence.
  const auto indented = [&](QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->addSpacing(20);
    row->addWidget(widget);
    linesLayout->addLayout(row);
  };
  CheckSchemi = box("Estrazione d&ati dei quadri (schema unifilare)");
  CheckSigla = new QCheckBox(ResourceText("&Riporta la sigla componente nel campo note"), lines);
  indented(CheckSigla);
  CheckRaggruppa = new QCheckBox(ResourceText("Raggruppa i materiali per ubicazione"), lines);
  indented(CheckRaggruppa);
  CheckLinee = box("Estrazione da&ti delle linee di distribuzione");
  RadioLineeEtichette = new QRadioButton(ResourceText("Estrai dati &linee dalle etichette presenti"), lines);
  RadioLineeUtenzeSePresenti = new QRadioButton(ResourceText("Estrai dati dal file utenze se presenti sui disegni"), lines);
  RadioLineeUtenze = new QRadioButton(ResourceText("Estrai dati dal file &utenze"), lines);
  auto* modes = new QButtonGroup(this);
  for (QRadioButton* radio : {RadioLineeEtichette, RadioLineeUtenzeSePresenti, RadioLineeUtenze}) {
    modes->addButton(radio);
    indented(radio);
    // Bound to clicked, not toggled: setChecked in LoadOptions emits toggled only, so loading does
    // not run LineModeChosen and a stored UpeLayer value is shown as it was saved.
    connect(radio, &QRadioButton::clicked, this, [this] { LineModeChosen(); });
  }
  CheckTerminali = new QCheckBox(ResourceText("Estrai collegamenti &unipolari terminali"), lines);
  CheckUpeLayer = new QCheckBox(ResourceText("Estrai layer dal file &utenze"), lines);
  CheckZonaUbic = new QCheckBox(ResourceText("Utilizza zone e quadri come ubicazioni"), lines);
  for (QCheckBox* check : {CheckTerminali, CheckUpeLayer, CheckZonaUbic}) indented(check);
  layout->addWidget(lines);

  CheckCodici = new QCheckBox(ResourceText("Utilizza &eventuali codici di ricodifica"), this);
  CheckDescUbic = new QCheckBox(ResourceText("Utilizza le descrizioni delle ubicazioni"), this);
  CheckAvviaPralix = new QCheckBox(ResourceText("&Avvia Pralix al termine dell'operazione"), this);
  CheckNoOverwrite = new QCheckBox(ResourceText("Non sovrascrivere il computo se presente"), this);
  for (QCheckBox* check : {CheckCodici, CheckDescUbic, CheckAvviaPralix, CheckNoOverwrite}) layout->addWidget(check);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonOk = new QPushButton(ResourceText("OK"), this);
  ButtonAnnulla = new QPushButton(ResourceText("Annulla"), this);
  ButtonHelp = new QPushButton(ResourceText("&?"), this);
  ButtonOk->setDefault(true);
  for (QPushButton* button : {ButtonOk, ButtonAnnulla, ButtonHelp}) buttons->addWidget(button);
  layout->addLayout(buttons);

  // The options are saved before the dialog closes, so they are in the registry by the time
  // RunExcOptions returns 1.
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    SaveOptions();
    accept();
  });
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(6); });
  // These boxes decide the state of other controls. The line mode radios are not in the list
  // because LineModeChosen ends with the same update.
  for (QCheckBox* check : {CheckSchemi, CheckSigla, CheckRaggruppa, CheckLinee, CheckAvviaPralix})
    connect(check, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });

  LoadOptions();
  // Still needed after loading: toggled fires only for a box that changes, and LoadOptions sets
  // the line mode after the check boxes, without any signal that leads here.
  UpdateEnabling();
  AssignAccelerators(this, nullptr, false);
}

void TFormExcOptions::LoadOptions() {
  // 0 stands for the current drawing and 1 for all the drawings of the schema; 0 is also the
  // default.
  const int mode = RegReadInt(kExcOptionsKey, QStringLiteral("Mode"), 0, true);
  RadioDisegnoCorrente->setChecked(mode == 0);
  RadioTuttiDisegni->setChecked(mode == 1);
  for (const TBoolOption& option : kBoolOptions)
    (this->*option.control)->setChecked(RegReadBool(kExcOptionsKey, QString::fromLatin1(option.name), option.defaultValue));
  const int linesMode = RegReadInt(kExcOptionsKey, QStringLiteral("LinesMode"), 0, true);
  RadioLineeEtichette->setChecked(linesMode == 0);
  RadioLineeUtenzeSePresenti->setChecked(linesMode == 1);
  RadioLineeUtenze->setChecked(linesMode == 2);
}

// No value is skipped or corrected according to other options, so a greyed-out tick survives and
// is back when its parent box is ticked again.
void TFormExcOptions::SaveOptions() {
  RegWriteInt(kExcOptionsKey, QStringLiteral("Mode"), RadioTuttiDisegni->isChecked() ? 1 : 0);
  for (const TBoolOption& option : kBoolOptions)
    RegWriteBool(kExcOptionsKey, QString::fromLatin1(option.name), (this->*option.control)->isChecked());
  // Same numbering as in LoadOptions: labels 0, file if present 1, file 2.
  const int linesMode = RadioLineeEtichette->isChecked() ? 0 : RadioLineeUtenzeSePresenti->isChecked() ? 1 : 2;
  RegWriteInt(kExcOptionsKey, QStringLiteral("LinesMode"), linesMode);
}

// Changes only the enabled state and no tick, so it can run at any time and any number of times
// once the controls exist.
void TFormExcOptions::UpdateEnabling() {
  const bool schemi = CheckSchemi->isChecked();
  // The two options exclude each other: ticking one greys out the other until it is unticked
  // again.
  CheckSigla->setEnabled(schemi && !CheckRaggruppa->isChecked());
  CheckRaggruppa->setEnabled(schemi && !CheckSigla->isChecked());
  const bool linee = CheckLinee->isChecked();
  // The element type is spelled out because radio buttons and a check box have no common type that
  // the braces could deduce.
  for (QWidget* control : std::initializer_list<QWidget*>{RadioLineeEtichette, RadioLineeUtenzeSePresenti,
                                                          RadioLineeUtenze, CheckTerminali})
    control->setEnabled(linee);
  // Free only in the "if present" mode; in the other two, LineModeChosen dictates the tick.
  CheckUpeLayer->setEnabled(linee && RadioLineeUtenzeSePresenti->isChecked());
  CheckZonaUbic->setEnabled(linee && !RadioLineeEtichette->isChecked());
  CheckNoOverwrite->setEnabled(CheckAvviaPralix->isChecked());
}

// Labels clear the UpeLayer tick and the file mode sets it; the middle mode leaves it alone. Going
// from the file mode to the middle one therefore keeps the box ticked but lets the user untick it.
void TFormExcOptions::LineModeChosen() {
  if (RadioLineeEtichette->isChecked()) CheckUpeLayer->setChecked(false);
  if (RadioLineeUtenze->isChecked()) CheckUpeLayer->setChecked(true);
  UpdateEnabling();
}

int RunExcOptions(win::HWND owner) {
  if (IsBrazilianUi()) {
    AppMessageBox(ResourceText("Comando non disponibile."), win::MB_OK | win::MB_ICONWARNING);
    return 0;
  }
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 0;
  InitExportCall();
  // The owner is stored before the form is created and shown.
  StoreOwnerWindow(owner);
  std::unique_ptr<TFormExcOptions> form(NewForm<TFormExcOptions>());
  return qn::ExecModal(*form) == QDialog::Accepted ? 1 : 0;
}

}  // namespace qn::partkit
