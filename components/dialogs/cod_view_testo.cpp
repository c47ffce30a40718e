// The dictionary text style dialog and its export.
#include "components/dialogs/cod_view_testo.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/trees/text_list.h"
#include "components/common/archive_launchers.h"  // FieldText, SetFieldText
#include "components/entry/export_startup.h"
#include "controls/cedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace qn::partkit {

namespace {

constexpr int kTextChars = 256;

TCEditUpDown* NumberField(QWidget* parent) {
  auto* edit = new TCEditUpDown(parent);
  edit->SetDisplayFormat(QStringLiteral("#,###.##;(#,###.##);0"));
  // The range 0-100 bounds the up-down's steps only: a record's value beyond it (a rotation
  // of 270) is shown and goes back as it came, where a bounded edit would write 0 or 100.
  edit->SetMaxValue(0);
  edit->UpDown()->Min = 0;
  edit->UpDown()->Max = 100 * 100;  // in hundredths, the edit's two decimals
  return edit;
}

// A radio group of the names, its buttons numbered from 0.
QButtonGroup* RadioGroup(QWidget* owner, QVBoxLayout* layout, const QString& caption, const QStringList& names) {
  auto* box = new QGroupBox(caption, owner);
  auto* inner = new QVBoxLayout(box);
  auto* group = new QButtonGroup(owner);
  for (int i = 0; i < names.size(); ++i) {
    auto* button = new QRadioButton(names[i], box);
    group->addButton(button, i);
    inner->addWidget(button);
  }
  layout->addWidget(box);
  return group;
}

void Check(QButtonGroup* group, int id) {
  if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

}  // namespace

TFormCodViewTesto::TFormCodViewTesto(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("CodView dizionario"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QGroupBox(QStringLiteral("Testo"), this);
  auto* form = new QFormLayout(text);
  comboStile_ = new QComboBox(text);
  editAltezza_ = NumberField(text);
  editRotazione_ = NumberField(text);
  form->addRow(QStringLiteral("Stile"), comboStile_);
  form->addRow(QStringLiteral("Altezza"), editAltezza_);
  form->addRow(QStringLiteral("Rotazione"), editRotazione_);
  layout->addWidget(text);
  allineamento_ = RadioGroup(this, layout, QStringLiteral("Allineamento"), {"Sinistra", "Destra", "Centro"});
  carattere_ = RadioGroup(this, layout, QStringLiteral("Carattere"), {"Normale", "Tutto maiuscolo", "Tutto minuscolo"});
  auto* operations = new QGroupBox(QStringLiteral("Operazioni sul testo"), this);
  auto* opLayout = new QVBoxLayout(operations);
  checkSopralinea_ = new QCheckBox(QStringLiteral("Sopralinea"), operations);
  checkSottolinea_ = new QCheckBox(QStringLiteral("Sottolinea"), operations);
  opLayout->addWidget(checkSopralinea_);
  opLayout->addWidget(checkSottolinea_);
  layout->addWidget(operations);
  auto* buttons = new QDialogButtonBox(this);
  buttonOk_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TFormCodViewTesto::Initialize(const TRecCodView& record) {
  comboStile_->clear();
  for (const TAttr* node = record.ListaStili; node; node = node->Next) comboStile_->addItem(AttrValue(*node));
  const QString style = FieldText(record.Stile, kTextChars);
  int selected = -1;
  for (int i = 0; i < comboStile_->count(); ++i)
    if (comboStile_->itemText(i) == style) selected = i;  // the last of equal names
  comboStile_->setCurrentIndex(selected);
  editAltezza_->SetValue(record.Altezza);
  editRotazione_->SetValue(record.Rotazione);
  Check(allineamento_, record.Allineamento);
  Check(carattere_, record.Carattere);
  checkSopralinea_->setChecked(record.Operazioni == 1);
  checkSottolinea_->setChecked(record.Operazioni == 2);
}

void TFormCodViewTesto::Save(TRecCodView& record) const {
  if (comboStile_->currentIndex() >= 0) SetFieldText(record.Stile, kTextChars, comboStile_->currentText());
  record.Altezza = editAltezza_->Value();
  record.Rotazione = editRotazione_->Value();
  if (allineamento_->checkedId() >= 0) record.Allineamento = allineamento_->checkedId();
  if (carattere_->checkedId() >= 0) record.Carattere = carattere_->checkedId();
  record.Operazioni = checkSottolinea_->isChecked() ? 2 : checkSopralinea_->isChecked() ? 1 : 0;
}

int32_t ShowCodViewTesto(int32_t owner, TRecCodView* record) {
  if (!record || !EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
  InitExportCall();
  // The host passes its window in 32 bits: widened with its sign, as the host's own code does.
  StoreOwnerWindow(static_cast<win::HWND>(static_cast<intptr_t>(owner)));
  std::unique_ptr<TFormCodViewTesto> form(NewForm<TFormCodViewTesto>());
  form->Initialize(*record);
  if (qn::ExecModal(*form) != QDialog::Accepted) return 2;
  form->Save(*record);
  return 1;
}

}  // namespace qn::partkit
