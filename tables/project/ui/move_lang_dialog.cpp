// The language-pair form and the routine that runs it.
#include "tables/project/ui/move_lang_dialog.h"

#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "tables/project/language_codes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qn {

TFormMoveLang::TFormMoveLang(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Traduttore")));
  LabelTitle = new QLabel(ResourceText(QStringLiteral("Sposta tutti i testi")), this);
  ComboBoxDaLingua = new QComboBox(this);
  ComboBoxDaLingua->setObjectName(QStringLiteral("ComboBoxDaLingua"));
  ComboBoxALingua = new QComboBox(this);
  ComboBoxALingua->setObjectName(QStringLiteral("ComboBoxALingua"));
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

  auto* fields = new QFormLayout;
  fields->addRow(ResourceText(QStringLiteral("Da lingua")), ComboBoxDaLingua);
  fields->addRow(ResourceText(QStringLiteral("A Lingua")), ComboBoxALingua);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelTitle);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  SetBorderStyle(bsDialog);
  connect(ButtonOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormMoveLang::FillLanguages(qint32 fromLang, qint32 toLang) {
  for (auto [box, id] : {std::pair{ComboBoxDaLingua, fromLang}, std::pair{ComboBoxALingua, toLang}}) {
    box->clear();
    if (LanguageCodes)
      for (qsizetype i = 0; i < LanguageCodes->Count(); ++i)
        box->addItem(LanguageCodes->Items(i)->LanguageName, LanguageCodes->Items(i)->LanguageId);
    box->setCurrentIndex(box->findData(id));
  }
}

qint32 TFormMoveLang::SelectedId(const QComboBox* box) {
  return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

void TFormMoveLang::OkClick() {
  if (SelectedId(ComboBoxDaLingua) == SelectedId(ComboBoxALingua)) {
    AppMessageBox(ResourceText(QStringLiteral("Selezionare lingue diverse.")), win::MB_ICONWARNING);
    return;
  }
  accept();
}

bool ShowMoveLangDialog(const TLanguageCodes& Codes, qint32& FromLang, qint32& ToLang) {
  std::unique_ptr<TFormMoveLang> form(NewForm<TFormMoveLang>());
  form->LanguageCodes = &Codes;
  form->FillLanguages(FromLang, ToLang);
  const bool ok = qn::ExecModal(*form) == QDialog::Accepted;
  // The boxes are read back whatever the answer: the caller acts only on OK.
  FromLang = TFormMoveLang::SelectedId(form->ComboBoxDaLingua);
  if (form->ComboBoxALingua->currentIndex() >= 0) ToLang = TFormMoveLang::SelectedId(form->ComboBoxALingua);
  return ok;
}

}  // namespace qn
