// Share-link dialog, QR code and balloon hint.
#include "utilities/cloud/ui/storage_link.h"

#include "common/files/program_routines.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/forms/qn_dlg_form.h"
#include "common/messages/app_message_box.h"
#include "controls/cedit_updown.h"

#include <qrencode.h>

#include <QApplication>
#include <QStyle>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace qn::cloud {

namespace {

const QString kTitle = QStringLiteral("ZE Deder");
constexpr int kModule = 2;  // pixels per module
constexpr int kQuiet = 4;   // modules of white around the symbol

double UtcDayNumber(const QDateTime& when) {
  return when.toMSecsSinceEpoch() / 86400000.0 + 25569.0;
}

// Puts text on the clipboard and tells whether it is there now.
bool CopyText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(text);
  return clipboard->text() == text;
}

class TFormStorageLink : public TQnDlgForm {
 public:
  TFormStorageLink() {
    setObjectName(QStringLiteral("FormStorageLink"));
    setWindowTitle(kTitle);
    ButtonGenerateLink = new QPushButton(QStringLiteral("Genera Link"));
    ButtonGenerateLink->setObjectName(QStringLiteral("ButtonGenerateLink"));
    QFont bold = ButtonGenerateLink->font();
    bold.setBold(true);
    ButtonGenerateLink->setFont(bold);
    ButtonGenerateLink->setIcon(style()->standardIcon(QStyle::SP_CommandLink));
    LinkLabel = new QLabel;
    LinkLabel->setObjectName(QStringLiteral("LinkLabel"));
    LinkLabel->setTextFormat(Qt::RichText);
    LinkLabel->hide();
    SpeedButtonCopiaLink = new QToolButton;
    SpeedButtonCopiaLink->setObjectName(QStringLiteral("SpeedButtonCopiaLink"));
    SpeedButtonCopiaLink->setAutoRaise(true);
    SpeedButtonCopiaLink->setToolTip(QStringLiteral("Copia link negli appunti."));
    SpeedButtonCopiaLink->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SpeedButtonCopiaLink->hide();
    GroupBox = new QGroupBox(QStringLiteral("Impostazioni E-Mail"));
    auto* grid = new QGridLayout(GroupBox);
    LabelGiorni = new QLabel(QStringLiteral("Giorni di validità collegamento a file:"));
    CEditUpDown = new TCEditUpDown;
    CEditUpDown->setObjectName(QStringLiteral("CEditUpDown"));
    CEditUpDown->SetDecimalPlaces(0);  // whole days
    CEditUpDown->SetMinValue(1);
    CEditUpDown->SetMaxValue(365);
    CheckBoxEmail = new QCheckBox(QStringLiteral("Invia link tramite E-Mail"));
    CheckBoxEmail->setObjectName(QStringLiteral("CheckBoxEmail"));
    LabelEmail = new QLabel(QStringLiteral("Inoltra il collegamento all'indirizzo &email:"));
    EditEmail = new QLineEdit;
    EditEmail->setObjectName(QStringLiteral("EditEmail"));
    LabelEmail->setBuddy(EditEmail);
    LabelMsg = new QLabel(QStringLiteral("&Messaggio email (facoltativo):"));
    MemoMsg = new QPlainTextEdit;
    MemoMsg->setObjectName(QStringLiteral("MemoMsg"));
    MemoMsg->setMaximumHeight(70);
    LabelMsg->setBuddy(MemoMsg);
    grid->addWidget(LabelGiorni, 0, 0);
    grid->addWidget(CEditUpDown, 0, 1);
    grid->addWidget(CheckBoxEmail, 1, 0, 1, 2);
    grid->addWidget(LabelEmail, 2, 0, 1, 2);
    grid->addWidget(EditEmail, 3, 0, 1, 2);
    grid->addWidget(LabelMsg, 4, 0, 1, 2);
    grid->addWidget(MemoMsg, 5, 0, 1, 2);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(150, 150);
    Image1->setAlignment(Qt::AlignCenter);
    ButtonCopiaQR = new QPushButton(QStringLiteral("&Copia"));
    ButtonSalvaQr = new QPushButton(QStringLiteral("Salva"));
    ButtonOk = new QPushButton(QStringLiteral("C&hiudi"));
    ButtonOk->setDefault(true);

    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(LinkLabel);
    linkRow->addSpacing(5);
    linkRow->addWidget(SpeedButtonCopiaLink);
    linkRow->addStretch();
    auto* qrButtons = new QVBoxLayout;
    qrButtons->addWidget(ButtonCopiaQR);
    qrButtons->addWidget(ButtonSalvaQr);
    qrButtons->addStretch();
    auto* qrRow = new QHBoxLayout;
    qrRow->addWidget(Image1, 1);
    qrRow->addLayout(qrButtons);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ButtonOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ButtonGenerateLink);
    layout->addLayout(linkRow);
    layout->addWidget(GroupBox);
    layout->addLayout(qrRow);
    layout->addLayout(bottom);

    connect(ButtonGenerateLink, &QPushButton::clicked, this, [this] { GenerateLink(); });
    connect(CheckBoxEmail, &QCheckBox::toggled, this, [this] { CheckBoxEmailClick(); });
    connect(EditEmail, &QLineEdit::textChanged, this, [this] {
      LabelMsg->setEnabled(!EditEmail->text().trimmed().isEmpty());
      MemoMsg->setEnabled(LabelMsg->isEnabled());
    });
    connect(ButtonCopiaQR, &QPushButton::clicked, this, [this] { ButtonCopiaQRClick(); });
    connect(ButtonSalvaQr, &QPushButton::clicked, this, [this] { ButtonSalvaQrClick(); });
    // The copy buttons say so when the clipboard did not take the data: "copied" would
    // otherwise be shown for a copy that never happened.
    connect(SpeedButtonCopiaLink, &QToolButton::clicked, this, [this] {
      const QString link = FLink.isEmpty() ? LinkLabel->text() : FLink;
      Info(CopyText(link) ? QStringLiteral("Link copiato negli appunti.")
                          : QStringLiteral("Impossibile copiare il link negli appunti."));
    });
    connect(LinkLabel, &QLabel::linkActivated, this, [](const QString& link) { RunDocument(link, 1); });
    connect(ButtonOk, &QPushButton::clicked, this, [this] { done(win::IDOK); });
  }

  void Init(TAcronisStorage* storage, TStorageOptions* options, const QString& nodeID) {
    FStorage = storage;
    FOptions = options;
    FNodeID = nodeID;
    CheckBoxEmail->setChecked(FOptions->FileLinkWithEmail);
    CEditUpDown->SetValue(FOptions->FileLinkExpireCount);
    CheckBoxEmailClick();
  }

  // "C&hiudi" is also the cancel button: Esc closes with OK as it does.
  void reject() override { done(win::IDOK); }

  void done(int r) override {
    if (FOptions) {
      FOptions->FileLinkWithEmail = CheckBoxEmail->isChecked();
      FOptions->FileLinkExpireCount = static_cast<int>(CEditUpDown->Value());
    }
    TQnDlgForm::done(r);
  }

  void CheckBoxEmailClick() {
    const bool on = CheckBoxEmail->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(LabelEmail), static_cast<QWidget*>(EditEmail),
                       static_cast<QWidget*>(LabelMsg), static_cast<QWidget*>(MemoMsg)})
      w->setEnabled(on);
  }

  void Info(const QString& text) {
    AppMessageBox(text, win::MB_ICONINFORMATION, static_cast<win::WindowId>(winId()));
  }

  void GenerateLink() {
    QPointer<TFormStorageLink> self(this);
    FStorage->GetFileLinks(FNodeID, [self](const QList<TAcronisStorage::TAcFileLink>& links) {
      if (self) self->LinksArrived(links);
    });
  }

  void LinksArrived(const QList<TAcronisStorage::TAcFileLink>& links) {
    if (!links.isEmpty() && LinkStillValid(links.first(), QDateTime::currentDateTimeUtc()) &&
        AppMessageBox(QStringLiteral("Link valido già presente, caricarlo?"), win::MB_YESNO | win::MB_ICONQUESTION,
                      static_cast<win::WindowId>(winId())) == win::IDYES) {
      ShowLink(links.first().Url);
      return;
    }
    QString address;
    if (CheckBoxEmail->isChecked()) {
      address = EditEmail->text().trimmed();
      if (address.isEmpty()) {
        Info(QStringLiteral("Assegnare un indirizzo email valido."));
        EditEmail->setFocus();
        return;
      }
    }
    QPointer<TFormStorageLink> self(this);
    FStorage->CreateFileLink(FNodeID, address, MemoMsg->toPlainText(), static_cast<int>(CEditUpDown->Value()),
                             [self](bool success, const QString& url) {
                               if (!self) return;
                               if (success) self->ShowLink(url);
                               else
                                 AppMessageBox(QStringLiteral("Errore nella creazione del collegamento al file."),
                                               win::MB_ICONERROR, HandleDll());
                             });
  }

  void ShowLink(const QString& url) {
    const bool copied = CopyText(url);
    FQr = MakeQrImage(url);
    Image1->setPixmap(QPixmap::fromImage(FQr).scaled(Image1->size(), Qt::KeepAspectRatio));
    FLink = url;
    LinkLabel->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
    LinkLabel->show();
    SpeedButtonCopiaLink->show();
    // The module's message box rather than a task dialog: it also tells when the clipboard
    // refused the link, and a run without a user logs it and goes on.
    AppMessageBox((copied ? QStringLiteral("Collegamento copiato negli appunti")
                          : QStringLiteral("Impossibile copiare il collegamento negli appunti")) +
                      QStringLiteral("\n\n") + url,
                  win::MB_OK | (copied ? win::MB_ICONINFORMATION : win::MB_ICONWARNING), HandleDll());
  }

  void ButtonCopiaQRClick() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    bool copied = false;
    if (clipboard && !FQr.isNull()) {
      clipboard->setImage(FQr);
      copied = !clipboard->image().isNull();
    }
    Info(copied ? QStringLiteral("Qrcode copiato negli appunti.")
                : QStringLiteral("Impossibile copiare il Qrcode negli appunti."));
  }

  void ButtonSalvaQrClick() {
    QFileDialog dialog(this, kTitle, QString(), QStringLiteral("Image files (*.png)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString name = QrPngFileName(dialog.selectedFiles().first());
    if (FQr.isNull() || !FQr.save(name, "PNG"))
      AppMessageBox(QStringLiteral("Impossibile salvare il Qrcode in \"%1\".").arg(name), win::MB_ICONWARNING,
                    static_cast<win::WindowId>(winId()));
  }

  TAcronisStorage* FStorage = nullptr;
  TStorageOptions* FOptions = nullptr;
  QString FNodeID, FLink;
  QImage FQr;
  QPushButton *ButtonGenerateLink, *ButtonCopiaQR, *ButtonSalvaQr, *ButtonOk;
  QLabel *LinkLabel, *LabelGiorni, *LabelEmail, *LabelMsg, *Image1;
  QToolButton* SpeedButtonCopiaLink;
  QGroupBox* GroupBox;
  TCEditUpDown* CEditUpDown;
  QCheckBox* CheckBoxEmail;
  QLineEdit* EditEmail;
  QPlainTextEdit* MemoMsg;
};

QPointer<TMyBalloonHint> gCurrentHint;

// The module's last hint goes with the module, while the application is still there to free it.
const struct TCurrentHintRelease {
  ~TCurrentHintRelease() {
    if (QCoreApplication::instance() && gCurrentHint) delete gCurrentHint.data();
  }
} gCurrentHintRelease;

}  // namespace

QImage MakeQrImage(const QString& text) {
  const QByteArray data = text.toUtf8();
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0,
                        QR_ECLEVEL_L),
      &QRcode_free);
  if (!code) return QImage();
  const int modules = code->width + 2 * kQuiet;
  QImage image(modules * kModule, modules * kModule, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int row = 0; row < code->width; ++row)
    for (int col = 0; col < code->width; ++col)
      if (code->data[row * code->width + col] & 1)
        painter.fillRect((col + kQuiet) * kModule, (row + kQuiet) * kModule, kModule, kModule, Qt::black);
  return image;
}

// The service's dates are UTC: compared with the local clock a link would count as valid,
// or as expired, for as many hours as the local offset.
bool LinkStillValid(const TAcronisStorage::TAcFileLink& link, const QDateTime& nowUtc) {
  const double now = UtcDayNumber(nowUtc);
  return (link.Expired == 0 || link.Expired > now) && (link.Deleted == 0 || link.Deleted > now);
}

// A name that already ends in ".png" keeps it: "qr.png" is not saved as "qr.png.png".
QString QrPngFileName(const QString& chosen) {
  return chosen.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".png");
}

void ShowStorageLink(TAcronisStorage* AStorage, TStorageOptions* AOptions, const QString& ANodeID,
                     const QString& AFileName) {
  TFormStorageLink form;
  form.AfterConstruction();
  form.Init(AStorage, AOptions, ANodeID);
  form.setWindowTitle(kTitle + QStringLiteral(" - ") + QStringLiteral("Collegamento a \"%1\"").arg(AFileName));
  qn::ExecModal(form);
}

// ---- balloon hint ----------------------------------------------------------------------

TMyBalloonHint::TMyBalloonHint(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("CloudHint"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setStyleSheet(QStringLiteral("#CloudHint{background:#ffffe1;border:1px solid #767676;}"));
  FImage = new QLabel;
  FTitle = new QLabel;
  QFont bold = FTitle->font();
  bold.setBold(true);
  FTitle->setFont(bold);
  FDescription = new QLabel;
  auto* texts = new QVBoxLayout;
  texts->addWidget(FTitle);
  texts->addWidget(FDescription);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(FImage, 0, Qt::AlignTop);
  layout->addLayout(texts);
  FImage->hide();
  FTimer = new QTimer(this);
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, [this] {
    hide();
    deleteLater();
  });
}

TMyBalloonHint::~TMyBalloonHint() {
  if (gCurrentHint == this) gCurrentHint = nullptr;
}

void TMyBalloonHint::AssignImages(const QList<QPixmap>& images, int index) {
  if (images.isEmpty() || index < 0 || index >= images.size()) {
    FImage->hide();
    return;
  }
  FImage->setPixmap(images[index]);
  FImage->show();
}

void TMyBalloonHint::SetTexts(const QString& title, const QString& description) {
  FTitle->setText(title);
  FDescription->setText(description);
}

QString TMyBalloonHint::Title() const { return FTitle->text(); }
QString TMyBalloonHint::Description() const { return FDescription->text(); }

void TMyBalloonHint::Show(const QPoint& bottomRight) {
  adjustSize();
  int w = width();
  if (w <= 0) w = ScaleByScreenPpi(150);
  // Its bottom edge stands above the point: a hint below the work area's corner would be
  // off the screen.
  move(bottomRight.x() - w, bottomRight.y() - height() - ScaleByScreenPpi(8));
  show();
  if (FDelay > 0) FTimer->start(FDelay);
  // A short wait, then the pending work, so that the hint is painted at once.
  QThread::msleep(100);
  QCoreApplication::processEvents();
}

TMyBalloonHint* CurrentCloudHint() { return gCurrentHint.data(); }

void ShowCloudHint(const QString& Title, const QString& Description, const QList<QPixmap>& Images, int Index,
                   QScreen* screen) {
  delete gCurrentHint.data();
  auto* hint = new TMyBalloonHint;
  gCurrentHint = hint;
  hint->AssignImages(Images, Index);
  hint->SetTexts(Title, Description);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  hint->Show(area.bottomRight());
}

}  // namespace qn::cloud
