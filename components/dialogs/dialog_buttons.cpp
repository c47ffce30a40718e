#include "components/dialogs/dialog_buttons.h"

#include "common/messages/resource_text.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QPushButton>

namespace qn::partkit {

TOkCancelButtons AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton* leading) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(ResourceText("OK"), dialog);
  auto* cancel = new QPushButton(ResourceText("Annulla"), dialog);
  ok->setDefault(true);
  if (leading) row->addWidget(leading);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return {ok, cancel};
}

TOkCancelButtons AddDividedOkCancelRow(QDialog* dialog, QBoxLayout* layout) {
  auto* divider = new QFrame(dialog);
  divider->setFrameShape(QFrame::HLine);
  layout->addWidget(divider);
  return AddOkCancelRow(dialog, layout);
}

}  // namespace qn::partkit
