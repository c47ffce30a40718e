// The drawing display settings dialog.
#include "viewer/dialogs/dwg_form_prop.h"

#include "common/forms/control_routines.h"
#include "common/messages/resource_text.h"
#include "common/forms/modal_script.h"
#include "viewer/engine/dwg_engine.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace plotview {
namespace {

std::function<void(TFormDwgProp&)>& DialogHook() {
  static std::function<void(TFormDwgProp&)> hook;
  return hook;
}

// COLORREF 0x00BBGGRR and back.
QColor FromColorRef(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
int32_t ToColorRef(const QColor& c) { return int32_t(uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16); }

constexpr int32_t kWhite = 16777215;

}  // namespace

TFormDwgProp::TFormDwgProp(QWidget* owner) : qn::TQnDlgForm(owner) {
  setWindowTitle(qn::ResourceText("Proprietà"));
  setFixedSize(384, 340);
  SetPosition(poScreenCenter);
  ChooseFolder = [](QWidget* dialogOwner, const QString& title, QString& folder) {
    return qn::SelectFolderDialog(win::WindowForWidget(dialogOwner), title, folder);
  };
  ChooseColor = [](QWidget* dialogOwner, QColor& colour) { return qn::ChooseColor(colour, dialogOwner); };

  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  layout->addWidget(Pages);

  // Each page opens with its icon and what it is about.
  auto heading = [this](QStyle::StandardPixmap icon, const QString& text, const QString& name) {
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setObjectName(name);
    picture->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
    row->addWidget(picture);
    row->addWidget(new QLabel(text), 1);
    return row;
  };
  auto* paths = new QWidget;
  auto* pathsLayout = new QVBoxLayout(paths);
  pathsLayout->addLayout(heading(QStyle::SP_DirIcon, qn::ResourceText("Impostazioni riguardanti la visualizzazione dei caratteri."),
                                 QStringLiteral("ImagePaths")));
  auto* fontLabel = new QLabel(qn::ResourceText("&Percorso di ricerca dei caratteri di AutoCAD (shx, ttf):"));
  EditPath = new QLineEdit;
  fontLabel->setBuddy(EditPath);
  pathsLayout->addWidget(fontLabel);
  pathsLayout->addWidget(EditPath);
  auto* buttons = new QHBoxLayout;
  auto* browse = new QPushButton(qn::ResourceText("&Sfoglia..."));
  auto* defaults = new QPushButton(qn::ResourceText("&Predefinito"));
  buttons->addStretch();
  buttons->addWidget(browse);
  buttons->addWidget(defaults);
  pathsLayout->addLayout(buttons);
  auto* note = new QLabel(qn::ResourceText("Utilizzare il pulsante Predefinito per recuperare il percorso dalle informazioni di sistema."));
  note->setWordWrap(true);
  pathsLayout->addWidget(note);
  pathsLayout->addStretch();
  Pages->addTab(paths, qn::ResourceText("Percorsi"));

  auto* colours = new QWidget;
  auto* coloursLayout = new QVBoxLayout(colours);
  coloursLayout->addLayout(heading(QStyle::SP_DesktopIcon, qn::ResourceText("Impostazioni riguardanti i colori del disegno."),
                                   QStringLiteral("ImageColours")));
  auto* group = new QGroupBox(qn::ResourceText("Colore di sfondo"));
  auto* groupLayout = new QHBoxLayout(group);
  ComboBoxBgMode = new QComboBox;
  ComboBoxBgMode->addItems({qn::ResourceText("Nero"), qn::ResourceText("Bianco"), qn::ResourceText("Personalizzato")});
  PanelColor = new QLabel;
  PanelColor->setFixedSize(33, 33);
  PanelColor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelColor->setAutoFillBackground(true);
  PanelColor->setCursor(Qt::PointingHandCursor);
  PanelColor->installEventFilter(this);
  groupLayout->addWidget(ComboBoxBgMode, 1);
  groupLayout->addWidget(PanelColor);
  coloursLayout->addWidget(group);
  coloursLayout->addStretch();
  Pages->addTab(colours, qn::ResourceText("Colori"));

  auto* bottom = new QHBoxLayout;
  ButtonOk = new QPushButton(qn::ResourceText("OK"));
  ButtonOk->setDefault(true);
  ButtonAnnulla = new QPushButton(qn::ResourceText("Annulla"));
  bottom->addStretch();
  bottom->addWidget(ButtonOk);
  bottom->addWidget(ButtonAnnulla);
  layout->addLayout(bottom);

  // FormCreate: the current mode (one without an item shows "Nero") and colour.
  const EngineSettings& s = Settings();
  ComboBoxBgMode->setCurrentIndex(s.BGMode >= 0 && s.BGMode <= 2 ? s.BGMode : 0);
  SetSwatch(FromColorRef(s.BGColor));
  Pages->setCurrentIndex(0);

  connect(browse, &QPushButton::clicked, this, [this] { ButtonSfogliaClick(); });
  connect(defaults, &QPushButton::clicked, this, [this] { ButtonDefaultClick(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(ComboBoxBgMode, &QComboBox::activated, this, [this] { ComboBoxBgModeChange(); });
}

bool TFormDwgProp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PanelColor && event->type() == QEvent::MouseButtonRelease) {
    PanelColorClick();
    return true;
  }
  return qn::TQnDlgForm::eventFilter(watched, event);
}

void TFormDwgProp::SetSwatch(const QColor& colour) {
  FColor = colour;
  QPalette palette = PanelColor->palette();
  palette.setColor(QPalette::Window, colour);
  PanelColor->setPalette(palette);
}

void TFormDwgProp::ButtonSfogliaClick() {
  QString folder = EditPath->text();
  if (!ChooseFolder(this, QStringLiteral("Seleziona il percorso desiderato:"), folder)) return;
  EditPath->setText(EditPath->text().isEmpty() ? folder : EditPath->text() + QLatin1Char(';') + folder);
}

void TFormDwgProp::ButtonDefaultClick() { EditPath->setText(DefaultFontDirs()); }

void TFormDwgProp::ChangeColor() {
  QColor colour = FColor;
  if (ChooseColor(this, colour)) SetSwatch(colour);
}

void TFormDwgProp::PanelColorClick() {
  QColor colour = FColor;
  if (!ChooseColor(this, colour)) return;
  SetSwatch(colour);
  ComboBoxBgMode->setCurrentIndex(2);
}

void TFormDwgProp::ComboBoxBgModeChange() {
  switch (ComboBoxBgMode->currentIndex()) {
    case 0:
      SetSwatch(Qt::black);
      break;
    case 1:
      SetSwatch(Qt::white);
      break;
    default:
      ChangeColor();
      break;
  }
}

void TFormDwgProp::ButtonOkClick() {
  EngineSettings& s = Settings();
  s.FontDir = EditPath->text();
  s.BGMode = ComboBoxBgMode->currentIndex();
  s.BGColor = ToColorRef(FColor);
  if (s.BGMode == 2 && s.BGColor == 0) s.BGMode = 0;
  if (s.BGMode == 2 && s.BGColor == kWhite) s.BGMode = 1;
  SaveEngineSettings();
  accept();
}

bool ShowDwgSettings(QWidget* owner) {
  TFormDwgProp* form = qn::NewForm<TFormDwgProp>(owner);
  form->EditPath->setText(Settings().FontDir);
  if (DialogHook()) DialogHook()(*form);
  const bool confirmed = qn::ExecModal(*form) == QDialog::Accepted;
  delete form;
  return confirmed;
}

void SetDwgSettingsHook(std::function<void(TFormDwgProp&)> hook) { DialogHook() = std::move(hook); }

}  // namespace plotview
