// The print dialog.
#include "viewer/print/form_stampa.h"

#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/modules/module_loader.h"
#include "common/settings/registry_routines.h"
#include "platform/win/library_loader.h"
#include "platform/win/print/printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace plotview {
namespace {
bool g_printToPdfWriter = false;
}

bool PrintToPdfWriter() { return g_printToPdfWriter; }

void InitPdfWriter() {
  win::HMODULE module = qn::LoadModule(QStringLiteral("Pagepress122.dll"));
  if (!module) return;
  if (auto init = reinterpret_cast<int32_t (*)()>(win::GetProcAddress(module, "QnPdfInit"))) init();
}

TFormStampa::TFormStampa(QWidget* owner) : qn::TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Stampa"));
  FRegKey = QString::fromLatin1(PLOTVIEW_PRINT_KEY);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  auto* explanation = new QHBoxLayout;
  auto* picture = new QLabel;
  picture->setObjectName(QStringLiteral("ImageInfo"));
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
  explanation->addWidget(picture);
  explanation->addWidget(new QLabel(QStringLiteral("Selezionare le opzioni di stampa desiderate.")), 1);
  pageLayout->addLayout(explanation);
  auto* printer = new QGroupBox(QStringLiteral("Stampante"));
  auto* printerLayout = new QGridLayout(printer);
  LabelPrinter = new QLabel;
  LabelPaper = new QLabel;
  LabelPort = new QLabel;
  LabelOrientation = new QLabel;
  printerLayout->addWidget(LabelPrinter, 0, 0, 1, 2);
  printerLayout->addWidget(LabelPaper, 1, 0);
  printerLayout->addWidget(LabelPort, 1, 1);
  printerLayout->addWidget(LabelOrientation, 2, 0);
  CheckPrintToFile = new QCheckBox(QStringLiteral("S&tampa su file"));
  ButtonSetup = new QPushButton(QStringLiteral("S&etup"));
  printerLayout->addWidget(CheckPrintToFile, 3, 0);
  printerLayout->addWidget(ButtonSetup, 3, 1);
  pageLayout->addWidget(printer);
  auto* options = new QGroupBox(QStringLiteral("Opzioni"));
  auto* optionsLayout = new QGridLayout(options);
  CheckSelected = new QCheckBox(QStringLiteral("Stampa &fogli selezionati"));
  CheckColor = new QCheckBox(QStringLiteral("Stampa a &colori"));
  auto* borderLabel = new QLabel(QStringLiteral("&Bordo (mm):"));
  EditBorder = new QSpinBox;
  EditBorder->setRange(0, 200);
  borderLabel->setBuddy(EditBorder);
  CheckThickness = new QCheckBox(QStringLiteral("Stampa con s&pessori di linea"));
  optionsLayout->addWidget(CheckSelected, 0, 0);
  optionsLayout->addWidget(CheckColor, 1, 0);
  optionsLayout->addWidget(borderLabel, 0, 1);
  optionsLayout->addWidget(EditBorder, 0, 2);
  optionsLayout->addWidget(CheckThickness, 1, 1, 1, 2);
  pageLayout->addWidget(options);
  pages->addTab(page, QStringLiteral("Impostazioni"));
  layout->addWidget(pages);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonStampa = new QPushButton(QStringLiteral("&Stampa"));
  ButtonStampa->setDefault(true);
  ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"));
  buttons->addWidget(ButtonStampa);
  buttons->addWidget(ButtonAnnulla);
  layout->addLayout(buttons);
  connect(ButtonStampa, &QPushButton::clicked, this, [this] { ButtonStampaClick(); });
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonSetup, &QPushButton::clicked, this, [this] { ButtonSetupClick(); });
  SetPosition(poScreenCenter);

  CheckColor->setChecked(qn::RegReadBool(FRegKey, QStringLiteral("PrintColor"), false));
  CheckThickness->setChecked(qn::RegReadBool(FRegKey, QStringLiteral("PrintThickness"), true));
  EditBorder->setValue(qn::RegReadInt(FRegKey, QStringLiteral("BorderWidth"), 10, true));
  qn::RegWriteBool(FRegKey, QStringLiteral("PrintColor"), CheckColor->isChecked());
  qn::RegWriteBool(FRegKey, QStringLiteral("PrintThickness"), CheckThickness->isChecked());
  win::Printer().SetOrientationLandscape(true);
  UpdateForm();
}

void TFormStampa::UpdateForm() {
  try {
    win::TPrinter& printer = win::Printer();
    const QString name = printer.PrinterName();
    const win::DEVMODE& mode = printer.DevMode();
    LabelOrientation->setText(QStringLiteral("Orientamento: %1")
                                  .arg(mode.Orientation == win::DMORIENT_LANDSCAPE ? QStringLiteral("Orizzontale")
                                                                                   : QStringLiteral("Verticale")));
    LabelPrinter->setText(QStringLiteral("Stampante: %1").arg(name));
    LabelPaper->setText(QStringLiteral("Supporto: %1").arg(mode.FormName));
    LabelPort->setText(QStringLiteral("Porta: %1").arg(printer.Port()));
    g_printToPdfWriter = name.contains(QLatin1String(win::PDF_WRITER_PRINTER));
    CheckPrintToFile->setChecked(g_printToPdfWriter);
    CheckPrintToFile->setEnabled(!g_printToPdfWriter);
    if (g_printToPdfWriter) InitPdfWriter();
  } catch (const std::exception&) {
    qn::AppMessageBox(QStringLiteral("Nessuna stampante impostata."), win::MB_ICONWARNING, win::WindowForWidget(this), windowTitle());
  }
}

void TFormStampa::ButtonStampaClick() {
  qn::RegWriteBool(FRegKey, QStringLiteral("PrintColor"), CheckColor->isChecked());
  qn::RegWriteBool(FRegKey, QStringLiteral("PrintThickness"), CheckThickness->isChecked());
  qn::RegWriteInt(FRegKey, QStringLiteral("BorderWidth"), EditBorder->value());
  accept();
}

void TFormStampa::ButtonSetupClick() {
  QDialog setup(this);
  setup.setWindowTitle(QStringLiteral("Impostazione stampa"));
  auto* layout = new QVBoxLayout(&setup);
  auto* printers = new QComboBox(&setup);
  printers->addItems(win::Printer().Printers());
  printers->setCurrentIndex(win::Printer().PrinterIndex());
  layout->addWidget(printers);
  auto* landscape = new QRadioButton(QStringLiteral("Orizzontale"), &setup);
  auto* portrait = new QRadioButton(QStringLiteral("Verticale"), &setup);
  (win::Printer().DevMode().Orientation == win::DMORIENT_LANDSCAPE ? landscape : portrait)->setChecked(true);
  layout->addWidget(landscape);
  layout->addWidget(portrait);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &setup);
  box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
  connect(box, &QDialogButtonBox::accepted, &setup, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &setup, &QDialog::reject);
  layout->addWidget(box);
  if (qn::ExecModal(setup) != QDialog::Accepted) return;
  win::Printer().SetPrinterIndex(printers->currentIndex());
  win::Printer().SetOrientationLandscape(landscape->isChecked());
  UpdateForm();
}

}  // namespace plotview
