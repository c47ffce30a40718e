// The message list form.
#include "pdf/merge/form_messages.h"

#include "common/forms/gui_host.h"
#include "common/forms/accelerators.h"
#include "common/forms/modal_script.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pdf {

TFormMessages::TFormMessages() {
  setObjectName(QStringLiteral("FormMessages"));
  SetBorderStyle(bsSizeToolWin);
  SetPosition(poOwnerFormCenter);
  setWindowTitle(QStringLiteral("Norvane"));
  resize(489, 196);
  setMinimumSize(ScaleValue(200), ScaleValue(200));
  auto* layout = new QVBoxLayout(this);
  LabelHint = new QLabel(this);
  LabelHint->setWordWrap(true);
  ListView = new QListWidget(this);
  ButtonCopia = new QPushButton(QStringLiteral("Copia"), this);
  ButtonAnnulla = new QPushButton(QStringLiteral("Chiudi"), this);
  // "Chiudi" stands in the middle of the form: the space after it matches "Copia" before it.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addWidget(ButtonCopia);
  buttons->addStretch();
  buttons->addWidget(ButtonAnnulla);
  buttons->addStretch();
  buttons->addSpacing(ButtonCopia->sizeHint().width());
  layout->addWidget(LabelHint);
  layout->addWidget(ListView, 1);
  layout->addLayout(buttons);
  qn::AssignAccelerators(this, nullptr, false);
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonCopia, &QPushButton::clicked, this, [this] { ButtonCopiaClick(); });
}

void TFormMessages::Fill(const QString& title, const QStringList& items) {
  LabelHint->setText(title);
  const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (const QString& text : items) {
    auto* item = new QListWidgetItem(icon, text, ListView);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
}

void TFormMessages::ButtonCopiaClick() {
  QStringList lines;
  for (int i = 0; i < ListView->count(); ++i) lines << ListView->item(i)->text();
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

bool ShowMessageList(const QString& title, const QStringList& items) {
  if (items.isEmpty() || !qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return false;
  std::unique_ptr<TFormMessages> form(qn::NewForm<TFormMessages>());
  form->Fill(title, items);
  qn::ExecModal(*form);
  return true;
}

}  // namespace pdf
