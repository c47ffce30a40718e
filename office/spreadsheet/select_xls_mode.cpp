#include "office/spreadsheet/select_xls_mode.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/radio_group.h"
#include "common/settings/registry_routines.h"
#include "common/text/text_routines.h"

#include <QPushButton>

namespace qn {

namespace {

// The items in their order, each with its mode.
const struct { const char* caption; int mode; } kModes[] = {
    {"Microsoft Excel", 1},
    {"OpenOffice (LibreOffice) Calc", 4},
    {"Foglio di calcolo (*.xls, *.xlsx)", 2},
};

}  // namespace

TFormSelectXlsMode::TFormSelectXlsMode(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Seleziona modalità di interfaccia"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  setFixedSize(266, 154);
  RadioGroupMode = new TRadioGroup(this);
  RadioGroupMode->setObjectName(QStringLiteral("RadioGroupMode"));
  RadioGroupMode->setTitle(StripCaption(QStringLiteral("&Modalità:"), true));
  RadioGroupMode->setGeometry(8, 8, 249, 105);
  QStringList captions;
  for (const auto& item : kModes) captions << QString::fromUtf8(item.caption);
  RadioGroupMode->SetItems(captions);
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setGeometry(104, 120, 75, 25);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Annulla"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  ButtonCancel->setGeometry(182, 120, 75, 25);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  SelectByMode(RegReadInt(QString::fromLatin1(XLS_MODE_KEY), QString::fromLatin1(XLS_MODE_VALUE), 1, true));
  FSaveData = true;
}

void TFormSelectXlsMode::SelectByMode(int mode) {
  int index = 0;
  for (int i = 0; i < static_cast<int>(std::size(kModes)); ++i)
    if (kModes[i].mode == mode) index = i;
  RadioGroupMode->SetItemIndex(index);
}

void TFormSelectXlsMode::Init(int mode) {
  FSaveData = false;
  SelectByMode(mode);
}

int TFormSelectXlsMode::GetMode() const {
  const int index = RadioGroupMode->ItemIndex();
  return index >= 0 && index < static_cast<int>(std::size(kModes)) ? kModes[index].mode : 1;
}

void TFormSelectXlsMode::SaveChoice() {
  if (FSaveData) RegWriteInt(QString::fromLatin1(XLS_MODE_KEY), QString::fromLatin1(XLS_MODE_VALUE), GetMode());
}

bool SelectXlsMode(int& mode) {
  // Without an application that can show and close the choice, it counts as cancelled.
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
  TFormSelectXlsMode form;
  if (mode >= 0) form.Init(mode);
  const bool chosen = qn::ExecModal(form) == QDialog::Accepted;
  // Without a preset the shown choice is remembered however the dialog closed.
  form.SaveChoice();
  if (!chosen) return false;
  mode = form.GetMode();
  return true;
}

}  // namespace qn
