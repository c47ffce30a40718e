// The conductor colour dialog.
#include "components/common/select_color_form.h"

#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace qn::partkit {

namespace {

const QString kSiglaKey = QStringLiteral("Software\\Norvane\\R12.2\\Database\\Db230");
const QString kSiglaValue = QStringLiteral("Sigla");

// The standard chosen last in this process, for the next opening.
int g_lastStandard = 0;

}  // namespace

QStringList WireColorStandardNames() {
  return {ResourceText(QStringLiteral("CEI 16-6, IEC 757, CEI-UNEL 00722")), ResourceText(QStringLiteral("DIN 47100"))};
}

QStringList WireColorStandardCodes(int standard) {
  QStringList codes;
  if (standard == 0)
    for (const char* code : BasicWireColors) codes << QLatin1String(code);
  else if (standard == 1)
    for (const char* code : CoreColorSequence) codes << QLatin1String(code);
  return codes;
}

TFormSelectColor::TFormSelectColor(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Seleziona colore")));
  comboStandard_ = new QComboBox(this);
  comboStandard_->addItems(WireColorStandardNames());
  listColors_ = new QTreeWidget(this);
  listColors_->setRootIsDecorated(false);
  listColors_->setColumnCount(2);
  listColors_->setHeaderLabels({ResourceText(QStringLiteral("Sigla")), ResourceText(QStringLiteral("Colore"))});
  listColors_->header()->resizeSection(0, ScaleValue(100));
  listColors_->header()->resizeSection(1, ScaleValue(170));
  listColors_->setIconSize(QSize(16, 16));
  checkSigla_ = new QCheckBox(ResourceText(QStringLiteral("&Sigla")), this);
  checkSigla_->setChecked(RegReadBool(kSiglaKey, kSiglaValue, true));
  buttonOk_ = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  buttonOk_->setDefault(true);
  buttonAnnulla_ = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(checkSigla_);
  buttons->addStretch();
  buttons->addWidget(buttonOk_);
  buttons->addWidget(buttonAnnulla_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(comboStandard_);
  layout->addWidget(listColors_);
  layout->addLayout(buttons);
  resize(ScaleValue(330), ScaleValue(420));

  connect(comboStandard_, &QComboBox::currentIndexChanged, this, [this](int index) { FillStandard(index); });
  connect(buttonOk_, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(listColors_, &QTreeWidget::itemDoubleClicked, this, [this] { Confirm(); });
  connect(buttonAnnulla_, &QPushButton::clicked, this, &QDialog::reject);
  // An index out of range is ignored; the list is filled once in any case.
  if (g_lastStandard >= 0 && g_lastStandard < comboStandard_->count()) {
    const QSignalBlocker quiet(comboStandard_);
    comboStandard_->setCurrentIndex(g_lastStandard);
  }
  FillStandard(comboStandard_->currentIndex());
}

TFormSelectColor::~TFormSelectColor() = default;

void TFormSelectColor::FillStandard(int standard) {
  listColors_->setUpdatesEnabled(false);
  listColors_->clear();
  for (const QString& code : WireColorStandardCodes(standard)) {
    QString name;
    const int glyph = colors_.GetIndex(code, name, false);
    auto* row = new QTreeWidgetItem(listColors_, QStringList{code, name});
    if (glyph >= 0 && colors_.ImageList()) row->setIcon(0, colors_.ImageList()->Icon(glyph));
  }
  listColors_->setUpdatesEnabled(true);
  g_lastStandard = standard;
}

void TFormSelectColor::Confirm() {
  RegWriteBool(kSiglaKey, kSiglaValue, checkSigla_->isChecked());
  if (listColors_->currentItem() && listColors_->currentItem()->isSelected()) accept();
}

QString TFormSelectColor::ChosenText() const {
  const QTreeWidgetItem* row = listColors_->currentItem();
  if (!row || !row->isSelected()) return QString();
  return row->text(checkSigla_->isChecked() ? 0 : 1);
}

bool SelectWireColor(QString& result) {
  if (!FormsAvailable()) return false;
  auto form = std::unique_ptr<TFormSelectColor>(NewForm<TFormSelectColor>());
  if (qn::ExecModal(*form) != QDialog::Accepted) return false;
  const QString chosen = form->ChosenText();
  if (chosen.isEmpty()) return false;
  result = chosen;
  return true;
}

}  // namespace qn::partkit
