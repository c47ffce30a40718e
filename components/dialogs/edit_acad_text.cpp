// The text and colour dialogs of the drawing engine.
#include "components/dialogs/edit_acad_text.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/settings/registry_routines.h"
#include "common/startup/runtime_init.h"
#include "common/trees/text_list.h"
#include "controls/acad_color_combo_box.h"
#include "platform/win/message_presenter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qn::partkit {

namespace {

// A number field shown as "#,##0.##" in the user's locale; the value keeps six decimals so
// that an existing text's height is not rounded by merely opening the dialog.
class TNumberEdit : public QDoubleSpinBox {
 public:
  explicit TNumberEdit(bool grouped, QWidget* parent) : QDoubleSpinBox(parent), grouped_(grouped) {
    setDecimals(6);
    setRange(0, 1e9);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
  }
  QString textFromValue(double value) const override {
    QLocale shown = locale();
    if (!grouped_) shown.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = shown.toString(value, 'f', 2);
    const QString point = shown.decimalPoint();
    while (text.endsWith(u'0') && text.contains(point)) text.chop(1);
    if (text.endsWith(point)) text.chop(point.size());
    return text;
  }

 private:
  bool grouped_;  // thousands separated ("#,##0.##") or not ("0.##")
};

QDialogButtonBox* OkCancelButtons(QDialog* dialog, QPushButton*& ok) {
  auto* buttons = new QDialogButtonBox(dialog);
  ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  ok->setDefault(true);
  return buttons;
}

// The list entry at `index`, or the first when the list has none there.
void SelectOrFirst(QComboBox* combo, int index) {
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
}

int ChainInt(TAttr* items, const QString& tag) { return TextListValue(items, tag).trimmed().toInt(); }

}  // namespace

TFormEditAcadText::TFormEditAcadText(QWidget* owner)
    : TQnDlgForm(owner),
      editText_(new QLineEdit(this)),
      editHeight_(new TNumberEdit(true, this)),
      editWFactor_(new TNumberEdit(false, this)),
      comboHMode_(new QComboBox(this)),
      comboVMode_(new QComboBox(this)),
      comboColor_(new TAcadColorComboBox(this)) {
  setWindowTitle(QStringLiteral("Testo"));
  comboHMode_->addItems({"Sinistra", "Centro", "Destra", "Allineato", "Mezzo", "Adatta"});
  comboVMode_->addItems({"Base", "Basso", "Mezzo", "Alto"});
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Tes&to:"), editText_);
  form->addRow(QStringLiteral("&Altezza del testo:"), editHeight_);
  form->addRow(QStringLiteral("&Fattore di larghezza:"), editWFactor_);
  form->addRow(QStringLiteral("Giustificazione &orizzontale:"), comboHMode_);
  form->addRow(QStringLiteral("Giustificazione &verticale:"), comboVMode_);
  form->addRow(QStringLiteral("&Colore:"), comboColor_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancelButtons(this, buttonOk_));
  connect(buttonOk_, &QPushButton::clicked, this, [this] { Confirm(); });
}

void TFormEditAcadText::Initialize(TAttr* items, bool isNew) {
  items_ = items;
  isNew_ = isNew;
  editText_->setText(TextListValue(items, QStringLiteral("TEXT")));
  double height = TextListFloat(items, QStringLiteral("HEIGHT"));
  double wfactor = TextListFloat(items, QStringLiteral("WFACT"));
  int hmode = ChainInt(items, QStringLiteral("HMODE"));
  int vmode = ChainInt(items, QStringLiteral("VMODE"));
  int color = ChainInt(items, QStringLiteral("COLOR"));
  if (isNew) {
    height = RegReadFloat(kEditAcadTextKey, QStringLiteral("HEIGHT"), height);
    wfactor = RegReadFloat(kEditAcadTextKey, QStringLiteral("WFACT"), wfactor);
    hmode = RegReadInt(kEditAcadTextKey, QStringLiteral("HMODE"), hmode, true);
    vmode = RegReadInt(kEditAcadTextKey, QStringLiteral("VMODE"), vmode, true);
    color = RegReadInt(kEditAcadTextKey, QStringLiteral("COLOR"), color, true);
  }
  editHeight_->setValue(height);
  editWFactor_->setValue(wfactor);
  SelectOrFirst(comboHMode_, hmode);
  SelectOrFirst(comboVMode_, vmode);
  comboColor_->SetColorSelect(color);
}

void TFormEditAcadText::Confirm() {
  if (editText_->text().trimmed().isEmpty()) {
    win::MessageBox(HandleOfWidget(this), QStringLiteral("Assegnare un valore al testo."), windowTitle(),
                    win::MB_OK | win::MB_ICONINFORMATION);
    editText_->setFocus();
    return;
  }
  TextListSetValue(items_, QStringLiteral("TEXT"), editText_->text());
  TextListSetFloat(items_, QStringLiteral("HEIGHT"), editHeight_->value());
  TextListSetFloat(items_, QStringLiteral("WFACT"), editWFactor_->value());
  TextListSetValue(items_, QStringLiteral("HMODE"), QString::number(comboHMode_->currentIndex()));
  TextListSetValue(items_, QStringLiteral("VMODE"), QString::number(comboVMode_->currentIndex()));
  TextListSetValue(items_, QStringLiteral("COLOR"), QString::number(comboColor_->ColorSelect()));
  if (isNew_) {
    RegWriteFloat(kEditAcadTextKey, QStringLiteral("HEIGHT"), editHeight_->value());
    RegWriteFloat(kEditAcadTextKey, QStringLiteral("WFACT"), editWFactor_->value());
    RegWriteInt(kEditAcadTextKey, QStringLiteral("HMODE"), comboHMode_->currentIndex());
    RegWriteInt(kEditAcadTextKey, QStringLiteral("VMODE"), comboVMode_->currentIndex());
    RegWriteInt(kEditAcadTextKey, QStringLiteral("COLOR"), comboColor_->ColorSelect());
  }
  accept();
}

TFormEditAcadColor::TFormEditAcadColor(int colorIndex, QWidget* owner)
    : TQnDlgForm(owner), comboColor_(new TAcadColorComboBox(this)) {
  setWindowTitle(QStringLiteral("Colore"));
  comboColor_->SetColorSelect(colorIndex);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Colore"), comboColor_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancelButtons(this, buttonOk_));
  connect(buttonOk_, &QPushButton::clicked, this, &QDialog::accept);
}

int32_t EditAcadText(win::HWND owner, TAttr* items, bool isNew) {
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
  InitRuntime(owner);
  std::unique_ptr<TFormEditAcadText> form(NewForm<TFormEditAcadText>());
  form->Initialize(items, isNew);
  return qn::ExecModal(*form) == QDialog::Accepted ? 1 : 2;
}

int32_t EditAcadColor(win::HWND owner, int32_t* colorIndex) {
  if (!colorIndex || !EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
  InitRuntime(owner);
  std::unique_ptr<TFormEditAcadColor> form(NewForm<TFormEditAcadColor>(*colorIndex));
  if (qn::ExecModal(*form) != QDialog::Accepted) return 2;
  *colorIndex = form->ComboColor()->ColorSelect();
  return 1;
}

}  // namespace qn::partkit
