#include "utilities/dictionaries/ui/form_trad.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/text/text_routines.h"

namespace qn {

TFormTrad::TFormTrad() {
  setWindowTitle(ResourceText("Traduzione"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(ResourceText("Selezionare le lingue per la traduzione dei testi."), this), 0, 0, 1, 2);
  from_ = new QComboBox(this);
  to_ = new QComboBox(this);
  layout->addWidget(new QLabel(ResourceText("Da"), this), 1, 0);
  layout->addWidget(from_, 1, 1);
  layout->addWidget(new QLabel(ResourceText("a"), this), 2, 0);
  layout->addWidget(to_, 2, 1);
  auto* ok = new QPushButton(ResourceText("Esegui..."), this);
  auto* cancel = new QPushButton(ResourceText("Annulla"), this);
  layout->addWidget(ok, 3, 0);
  layout->addWidget(cancel, 3, 1);
  connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormTrad::Init(const QStringList& names) {
  from_->clear();
  to_->clear();
  from_->addItems(names);
  to_->addItems(names);
  const int from = RegReadInt(kFormTradSettingsKey, "FromIdx", 0, true);
  const int to = RegReadInt(kFormTradSettingsKey, "ToIdx", 1, true);
  from_->setCurrentIndex(from >= 0 && from < names.size() ? from : 0);
  to_->setCurrentIndex(to >= 0 && to < names.size() ? to : 1);
}

void TFormTrad::Confirm() {
  RegWriteInt(kFormTradSettingsKey, "FromIdx", from_->currentIndex());
  RegWriteInt(kFormTradSettingsKey, "ToIdx", to_->currentIndex());
  if (from_->currentIndex() == to_->currentIndex()) {
    AppMessageBox(ResourceText("La lingua di destinazione della traduzione deve essere diversa dalla lingua di origine."),
                  win::MB_OK | win::MB_ICONWARNING, Handle());
    return;
  }
  accept();
}

bool SelectTranslation(const QString& names, int& fromIndex, int& toIndex) {
  QStringList list;
  for (QString rest = names; !rest.isEmpty();) list << CutToken(rest, QChar(u'\u00A6'));
  TFormTrad form;
  form.Init(list);
  if (qn::ExecModal(form) != QDialog::Accepted) return false;
  fromIndex = form.FromBox()->currentIndex();
  toIndex = form.ToBox()->currentIndex();
  return true;
}

}  // namespace qn
