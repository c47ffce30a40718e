#include "components/dialogs/remove_constraints.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/radio_group.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "components/dialogs/dialog_buttons.h"
#include "components/entry/export_startup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qn::partkit {

namespace {

// The record's flags in the order of the check boxes.
constexpr std::array<int32_t REliminaVin::*, TFormRimuvoiVincoli::kFlagCount> kFlags = {
    &REliminaVin::FiliVinUt,  &REliminaVin::FiliVinAuto, &REliminaVin::FiliCavo,   &REliminaVin::SiglaVinUt,
    &REliminaVin::SiglaVinAuto, &REliminaVin::ContattoBobina, &REliminaVin::PinFilo, &REliminaVin::FiloPin,
    &REliminaVin::NoAnalisi,  &REliminaVin::NrMorsetto,  &REliminaVin::Revisioni,  &REliminaVin::MacroBlock};

struct TGroup {
  const char* title;
  int first, count;  // the group's boxes among kFlags
};
constexpr TGroup kGroups[] = {{"Fili", 0, 3}, {"Siglatura", 3, 3}, {"Schema", 6, 6}};
constexpr const char* kCaptions[TFormRimuvoiVincoli::kFlagCount] = {
    "Vincoli utente", "Vincoli automatici", "Vincoli e marcatori conduttori cavo",
    "Vincoli utente", "Vincoli automatici", "Contatto comanda bobina",
    "Pin morsetto = filo", "Filo = Pin morsetto", "Esclusione dall'analisi schema",
    "Numero morsetto", "Revisioni dei fogli", "Macroblocchi parametrici"};

}  // namespace

TFormRimuvoiVincoli::TFormRimuvoiVincoli(REliminaVin* flags, QWidget* owner) : TQnDlgForm(owner), flags_(flags) {
  setWindowTitle(ResourceText("Rimuovi vincoli disegno"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  for (const TGroup& group : kGroups) {
    auto* box = new QGroupBox(ResourceText(group.title), this);
    auto* column = new QVBoxLayout(box);
    for (int i = group.first; i < group.first + group.count; ++i) {
      Boxes[i] = new QCheckBox(ResourceText(kCaptions[i]), box);
      Boxes[i]->setChecked(flags_->*kFlags[i] != 0);
      column->addWidget(Boxes[i]);
    }
    layout->addWidget(box);
  }
  RadioSelection = new TRadioGroup(this);
  RadioSelection->setTitle(ResourceText("Selezione"));
  RadioSelection->SetItems(
      {ResourceText("Foglio corrente"), ResourceText("Disegno corrente"), ResourceText("Tutto lo schema")});
  RadioSelection->SetItemIndex(flags_->Selection);
  layout->addWidget(RadioSelection);

  ButtonSelectAll = new QPushButton(ResourceText("&Seleziona tutto"), this);
  QPushButton* ok = AddOkCancelRow(this, layout, ButtonSelectAll).ok;

  connect(ButtonSelectAll, &QPushButton::clicked, this, [this] { SelectAllClicked(); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClicked(); });
}

TFormRimuvoiVincoli::~TFormRimuvoiVincoli() {
  for (int i = 0; i < kFlagCount; ++i) flags_->*kFlags[i] = Boxes[i]->isChecked() ? 1 : 0;
  flags_->Selection = RadioSelection->ItemIndex();
}

void TFormRimuvoiVincoli::OkClicked() {
  if (std::none_of(Boxes.begin(), Boxes.end(), [](const QCheckBox* box) { return box->isChecked(); })) {
    AppMessageBox(ResourceText("Nessuna casella di spunta selezionata."), win::MB_OK | win::MB_ICONINFORMATION,
                  Handle());
    return;
  }
  accept();
}

void TFormRimuvoiVincoli::SelectAllClicked() {
  for (QCheckBox* box : Boxes) box->setChecked(true);
}

int RunRimuoviVincoli(quintptr owner, REliminaVin* flags) {
  if (!flags) return 0;
  StoreOwnerWindow(owner);
  LoadPathsFromInstallRoot();
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 0;
  std::unique_ptr<TFormRimuvoiVincoli> dialog(NewForm<TFormRimuvoiVincoli>(flags));
  return qn::ExecModal(*dialog) == QDialog::Accepted ? 1 : 0;
}

}  // namespace qn::partkit
