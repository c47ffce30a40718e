// The QR code generator dialog.
#include "office/qr/qr_generator_form.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/files/path_routines.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "office/qr/qr_code.h"
#include "tables/project/articles/company_table.h"

namespace qn {

QString QrImagesFolder() {
  if (Paths().ImagesDir.isEmpty()) return QString();  // no installation: no folder of ours
  const QString folder = AddSlash(AddSlash(Paths().ImagesDir) + QStringLiteral("Qr"));
  QDir().mkpath(folder);
  return folder;
}

QString NextQrImageName(const QString& folder) {
  QStringList names;
  for (const QString& file : QDir(folder).entryList({QStringLiteral("QRCODE_*")}, QDir::Files))
    names << QFileInfo(file).completeBaseName();
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return NaturalSortKey(a) < NaturalSortKey(b); });
  int next = 0;
  if (!names.isEmpty()) {
    bool ok = false;
    const int last = names.last().section(QLatin1Char('_'), 1, 1).section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (ok) next = last + 1;
  }
  return QStringLiteral("QRCODE_") + QString::number(next);
}

TFormQRGenerator::TFormQRGenerator(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Codice QR"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  auto* layout = new QVBoxLayout(this);
  auto* modes = new QGroupBox(ResourceText("Modalità"), this);
  auto* modesLayout = new QHBoxLayout(modes);
  Mode = new QButtonGroup(this);
  int id = 0;
  for (const char* text : {"Contatto", "Link", "E-mail"}) {
    auto* radio = new QRadioButton(ResourceText(text), modes);
    radio->setObjectName(QStringLiteral("Mode%1").arg(id));
    Mode->addButton(radio, id++);
    modesLayout->addWidget(radio);
  }
  Mode->button(0)->setChecked(true);
  layout->addWidget(modes);
  Panels = new QStackedWidget(this);
  auto* contact = new QWidget(Panels);
  new QFormLayout(contact);
  EditNome = AddField(contact, "EditNome", ResourceText("Nome:"), ResourceText("Nome"));
  EditCognome = AddField(contact, "EditCognome", ResourceText("Cognome:"), ResourceText("Cognome"));
  EditTelefono = AddField(contact, "EditTelefono", ResourceText("Telefono:"), ResourceText("Telefono"));
  EditEmail = AddField(contact, "EditEmail", ResourceText("E-mail:"), ResourceText("E-mail"));
  EditSocieta = AddField(contact, "EditSocieta", ResourceText("Società:"), ResourceText("Società"));
  EditIndirizzo = AddField(contact, "EditIndirizzo", ResourceText("Indirizzo:"), ResourceText("Indirizzo"));
  EditWeb = AddField(contact, "EditWeb", ResourceText("Indirizzo web:"), ResourceText("Indirizzo web"));
  auto* link = new QWidget(Panels);
  new QFormLayout(link);
  EditLink = AddField(link, "EditLink", ResourceText("Link:"), ResourceText("Link"));
  auto* mail = new QWidget(Panels);
  auto* mailForm = new QFormLayout(mail);
  EditTo = AddField(mail, "EditTo", ResourceText("E-mail:"), ResourceText("A..."));
  EditOggetto = AddField(mail, "EditOggetto", ResourceText("Oggetto:"), ResourceText("Oggetto"));
  EditTesto = new QPlainTextEdit(mail);
  EditTesto->setObjectName(QStringLiteral("EditTesto"));
  mailForm->addRow(ResourceText("Testo:"), EditTesto);
  connect(EditTesto, &QPlainTextEdit::textChanged, this, [this] { UpdateQrImage(); });
  Panels->addWidget(contact);
  Panels->addWidget(link);
  Panels->addWidget(mail);
  layout->addWidget(Panels);
  Preview = new QLabel(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setFixedSize(257, 249);
  Preview->setAlignment(Qt::AlignCenter);
  layout->addWidget(Preview, 0, Qt::AlignHCenter);
  auto* bottom = new QFormLayout;
  auto* sizeRow = new QHBoxLayout;
  TrackSize = new QSlider(Qt::Horizontal, this);
  TrackSize->setObjectName(QStringLiteral("TrackSize"));
  TrackSize->setRange(50, 200);
  TrackSize->setTickInterval(10);
  TrackSize->setTickPosition(QSlider::TicksBelow);
  TrackSize->setValue(100);
  EditSize = new QSpinBox(this);
  EditSize->setRange(50, 200);
  EditSize->setReadOnly(true);
  EditSize->setButtonSymbols(QAbstractSpinBox::NoButtons);
  EditSize->setValue(100);
  connect(TrackSize, &QSlider::valueChanged, EditSize, &QSpinBox::setValue);
  sizeRow->addWidget(TrackSize);
  sizeRow->addWidget(EditSize);
  bottom->addRow(ResourceText("Dimensioni:"), sizeRow);
  EditImageName = new QLineEdit(this);
  EditImageName->setObjectName(QStringLiteral("EditImageName"));
  EditImageName->setPlaceholderText(ResourceText("QRCODE_0"));
  // Characters that cannot stand in a file name are not taken; neither is pasting, which
  // would bring them in. The user's clipboard is left alone.
  EditImageName->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,./:<>\\\\|]*")), EditImageName));
  EditImageName->setContextMenuPolicy(Qt::NoContextMenu);
  EditImageName->installEventFilter(this);
  bottom->addRow(ResourceText("Nome immagine:"), EditImageName);
  layout->addLayout(bottom);
  auto* buttons = new QHBoxLayout;
  auto* save = new QPushButton(ResourceText("Salva"), this);
  save->setObjectName(QStringLiteral("ButtonSalva"));
  save->setDefault(true);
  auto* cancel = new QPushButton(ResourceText("Annulla"), this);
  cancel->setObjectName(QStringLiteral("ButtonAnnulla"));
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(save, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Mode, &QButtonGroup::idClicked, this, [this] { ModeChanged(); });
  Path = QrImagesFolder();
  UpdateQrImage();
  EditImageName->setText(Path.isEmpty() ? QStringLiteral("QRCODE_0") : NextQrImageName(Path));
}

QLineEdit* TFormQRGenerator::AddField(QWidget* panel, const char* name, const QString& label, const QString& hint) {
  auto* edit = new QLineEdit(panel);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setPlaceholderText(hint);
  static_cast<QFormLayout*>(panel->layout())->addRow(label, edit);
  connect(edit, &QLineEdit::textChanged, this, [this] { UpdateQrImage(); });
  return edit;
}

bool TFormQRGenerator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditImageName && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy) ||
        (key->key() == Qt::Key_Insert && key->modifiers() & Qt::ShiftModifier))
      return true;
  }
  return TQnDlgForm::eventFilter(watched, event);
}

void TFormQRGenerator::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  ModeChanged();
}

void TFormQRGenerator::ModeChanged() {
  Panels->setCurrentIndex(std::max(0, Mode->checkedId()));
  UpdateQrImage();
}

void TFormQRGenerator::FillFromCompany(const RDatiDitta& c) {
  EditLink->setText(c.Web);
  EditNome->setText(c.Representative);
  EditCognome->setText(c.LastName);
  EditTelefono->setText(c.Phone);
  EditSocieta->setText(c.Company);
  EditIndirizzo->setText(CompanyQrAddress(c.Address, c.Country, c.District, c.PostalCode, c.Nazione1));
  EditWeb->setText(c.Web);
  EditEmail->setText(c.Email);
  EditTo->setText(c.Email);
}

QString TFormQRGenerator::Payload() const {
  switch (Mode->checkedId()) {
    case 1: return EditLink->text();
    case 2: return MailPayload(EditTo->text(), EditOggetto->text(), EditTesto->toPlainText());
    default:
      return VCardPayload({EditNome->text(), EditCognome->text(), EditTelefono->text(), EditEmail->text(),
                           EditSocieta->text(), EditIndirizzo->text(), EditWeb->text()});
  }
}

void TFormQRGenerator::UpdateQrImage() {
  QRCodeBitmap = QrCodeImage(Payload(), 2);
  Preview->setPixmap(QRCodeBitmap.isNull() ? QPixmap()
                                           : QPixmap::fromImage(QRCodeBitmap.scaled(Preview->size(), Qt::KeepAspectRatio)));
}

QString TFormQRGenerator::GetQRFileName() const { return Path + EditImageName->text() + QStringLiteral(".jpg"); }

bool TFormQRGenerator::SavePicture() {
  QString name = EditImageName->text();
  while (name.endsWith(QLatin1Char(' '))) name.chop(1);
  if (name.isEmpty()) {
    EditImageName->setFocus();
    return false;
  }
  // Without a folder of ours the picture would land wherever the process happens to be, and
  // without a code there is nothing to save: both are said rather than passed over.
  if (Path.isEmpty()) {
    AppMessageBox(ResourceText("Cartella delle immagini QR non disponibile."), win::MB_ICONWARNING, win::WindowId(winId()));
    return false;
  }
  if (QRCodeBitmap.isNull()) {
    AppMessageBox(ResourceText("Impossibile generare il codice QR con i dati inseriti."), win::MB_ICONWARNING,
                  win::WindowId(winId()));
    return false;
  }
  const int side = TrackSize->value();
  QImage picture = QRCodeBitmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (picture.save(GetQRFileName(), "JPG")) return true;
  // A picture that could not be written is said: the dialog staying open would tell nothing.
  AppMessageBox(ResourceText("Impossibile salvare il file \"%s\".").replace(QStringLiteral("%s"), GetQRFileName()),
                win::MB_ICONWARNING, win::WindowId(winId()));
  return false;
}

void TFormQRGenerator::SaveClick() {
  const QString file = GetQRFileName();
  if (!Path.isEmpty() && !EditImageName->text().trimmed().isEmpty() && QFile::exists(file)) {
    const QString question = QStringLiteral("Il file \"%1\" già presente. Sovrascrivere?").arg(EditImageName->text() + QStringLiteral(".jpg"));
    if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONQUESTION, win::WindowId(winId())) != win::IDYES) return;
  }
  if (SavePicture()) accept();
}

}  // namespace qn
