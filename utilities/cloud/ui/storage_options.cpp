// Options, stored login and prompts of the cloud files dialog.
#include "utilities/cloud/ui/storage_options.h"

#include "common/files/program_routines.h"
#include "common/forms/modal_script.h"
#include "common/forms/qn_dlg_form.h"
#include "common/messages/app_message_box.h"
#include "common/messages/ui_language.h"
#include "common/modules/module_loader.h"
#include "common/forms/owner_window.h"
#include "common/settings/protected_values.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "controls/dodir_data.h"
#include "utilities/cloud/storage/acronis_storage.h"

#include <QApplication>
#include <QStyle>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qn::cloud {

namespace {

const QString kTitle = QStringLiteral("ZE Deder");

// The login prompt: user, password, keep access, the service's page and the options.
class TFormStorageLogin : public TQnDlgForm {
 public:
  explicit TFormStorageLogin(std::function<void()> onOptionsClick) : FOnOptionsClick(std::move(onOptionsClick)) {
    setObjectName(QStringLiteral("FormStorageLogin"));
    setWindowTitle(QStringLiteral("Accedi a") + QLatin1Char(' ') + kTitle);
    auto* grid = new QGridLayout;
    LabelUserName = new QLabel(QStringLiteral("&Login:"));
    EditUserName = new QLineEdit;
    EditUserName->setObjectName(QStringLiteral("EditUserName"));
    LabelPassword = new QLabel(QStringLiteral("&Password:"));
    EditPassword = new QLineEdit;
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    LabelUserName->setBuddy(EditUserName);
    LabelPassword->setBuddy(EditPassword);
    CheckBoxStore = new QCheckBox(QStringLiteral("&Mantieni accesso"));
    CheckBoxStore->setObjectName(QStringLiteral("CheckBoxStore"));
    LabelUrl = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(QStringLiteral("Attiva il servizio") + ' ' + kTitle));
    LabelUrl->setObjectName(QStringLiteral("LabelUrl"));
    LabelUrl->setCursor(Qt::PointingHandCursor);
    SBParams = new QToolButton;
    SBParams->setObjectName(QStringLiteral("SBParams"));
    SBParams->setAutoRaise(true);
    SBParams->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    LabelParams = new QLabel(QStringLiteral("Opzioni di ") + kTitle);
    grid->addWidget(LabelUserName, 0, 0);
    grid->addWidget(EditUserName, 0, 1);
    grid->addWidget(LabelPassword, 1, 0);
    grid->addWidget(EditPassword, 1, 1);
    grid->addWidget(CheckBoxStore, 2, 1);
    grid->addWidget(LabelUrl, 3, 1);
    auto* params = new QHBoxLayout;
    params->addWidget(SBParams);
    params->addWidget(LabelParams);
    params->addStretch();
    grid->addLayout(params, 4, 1);
    ButtonOk = new QPushButton(QStringLiteral("OK"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Annulla"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(win::IDCANCEL); });
    connect(LabelUrl, &QLabel::linkActivated, this, [this] { LabelUrlClick(); });
    connect(SBParams, &QToolButton::clicked, this, [this] {
      if (FOnOptionsClick) FOnOptionsClick();
    });
    OnShow = [this] {
      if (!EditUserName->text().trimmed().isEmpty()) EditPassword->setFocus();
    };
  }

  void ButtonOkClick() {
    if (EditUserName->text().trimmed().isEmpty() || EditPassword->text().trimmed().isEmpty()) {
      AppMessageBox(QStringLiteral("Nome utente e password devono essere compilati."), win::MB_ICONINFORMATION,
                    static_cast<win::WindowId>(winId()));
      return;
    }
    done(win::IDOK);
  }

  void LabelUrlClick() {
    if (QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
      using TEasterEgg = void (*)(win::WindowId);
      if (auto egg = GetLibProc<TEasterEgg>(QStringLiteral("Aboutbox122.dll"), "EasterEgg2024")) egg(HandleDll());
    }
    const QString url = CustomerAreaUrl();
    if (!url.isEmpty()) RunDocument(url, 1);
  }

  QLabel *LabelUserName, *LabelPassword, *LabelUrl, *LabelParams;
  QLineEdit *EditUserName, *EditPassword;
  QCheckBox* CheckBoxStore;
  QToolButton* SBParams;
  QPushButton *ButtonOk, *ButtonCancel;
  std::function<void()> FOnOptionsClick;
};

class TFormStorageInput : public TQnDlgForm {
 public:
  TFormStorageInput() {
    setObjectName(QStringLiteral("FormStorageInput"));
    setWindowTitle(kTitle);
    LabelName = new QLabel(QStringLiteral("&Nome:"));
    EditName = new QLineEdit;
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setMinimumWidth(300);
    LabelName->setBuddy(EditName);
    auto* bevel = new QFrame;
    bevel->setFrameShape(QFrame::HLine);
    ButtonOk = new QPushButton(QStringLiteral("OK"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Annulla"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelName);
    layout->addWidget(EditName);
    layout->addWidget(bevel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    connect(ButtonOk, &QPushButton::clicked, this, [this] {
      if (EditName->text().trimmed().isEmpty()) {
        AppMessageBox(QStringLiteral("Nome non valido."), win::MB_ICONINFORMATION, static_cast<win::WindowId>(winId()));
        EditName->setFocus();
        return;
      }
      done(win::IDOK);
    });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(win::IDCANCEL); });
  }
  QLabel* LabelName;
  QLineEdit* EditName;
  QPushButton *ButtonOk, *ButtonCancel;
};

}  // namespace

QString TStorageOptions::DefaultServerBaseUrl() { return QString::fromLatin1(TAcronisStorage::kDefaultBaseUrl); }

QString TStorageOptions::DefaultOpenDocumentTypes() {
  return QStringLiteral("pdf;dwg;dxf;schx;zip;txt;csv;png;jpg;jpeg;bmp;tif;tiff;doc;docx;xls;xlsx;odt;ods");
}

void TStorageOptions::Load(const QString& RegKey) {
  *this = TStorageOptions();
  ServerBaseUrl = RegReadStr(RegKey, QStringLiteral("ServerBaseUrl"), QString(), true);
  if (ServerBaseUrl.isEmpty()) ServerBaseUrl = DefaultServerBaseUrl();
  SaveOnProjectPath = RegReadBool(RegKey, QStringLiteral("SaveOnProjectPath"), SaveOnProjectPath);
  ProjectsBasePath = RegReadStr(RegKey, QStringLiteral("ProjectsBasePath"), ProjectsBasePath, true);
  FileLinkExpireCount = RegReadInt(RegKey, QStringLiteral("FileLinkExpireCount"), FileLinkExpireCount, true);
  FileLinkWithEmail = RegReadBool(RegKey, QStringLiteral("FileLinkWithEmail"), FileLinkWithEmail);
  OpenAfterDownload = RegReadBool(RegKey, QStringLiteral("OpenAfterDownload"), OpenAfterDownload);
  OpenDocumentTypes = RegReadStr(RegKey, QStringLiteral("OpenDocumentTypes"), OpenDocumentTypes, true);
}

void TStorageOptions::Save(const QString& RegKey) const {
  const bool isDefault = ServerBaseUrl.compare(DefaultServerBaseUrl(), Qt::CaseInsensitive) == 0;
  RegWriteStr(RegKey, QStringLiteral("ServerBaseUrl"), isDefault ? QString() : ServerBaseUrl);
  RegWriteBool(RegKey, QStringLiteral("SaveOnProjectPath"), SaveOnProjectPath);
  RegWriteStr(RegKey, QStringLiteral("ProjectsBasePath"), ProjectsBasePath);
  RegWriteInt(RegKey, QStringLiteral("FileLinkExpireCount"), FileLinkExpireCount);
  RegWriteBool(RegKey, QStringLiteral("FileLinkWithEmail"), FileLinkWithEmail);
  RegWriteBool(RegKey, QStringLiteral("OpenAfterDownload"), OpenAfterDownload);
  RegWriteStr(RegKey, QStringLiteral("OpenDocumentTypes"), OpenDocumentTypes);
}

namespace {

// The six options into the dialog's fields.
void SetOptionValues(TDodirData& data, const TStorageOptions& o) {
  data.SetValue(QStringLiteral("ServerBaseUrl"), o.ServerBaseUrl);
  data.SetValue(QStringLiteral("SaveOnProjectPath"), o.SaveOnProjectPath);
  data.SetValue(QStringLiteral("ProjectsBasePath"), o.ProjectsBasePath);
  data.SetValue(QStringLiteral("FileLinkExpireCount"), static_cast<int>(o.FileLinkExpireCount));
  data.SetValue(QStringLiteral("FileLinkWithEmail"), o.FileLinkWithEmail);
  data.SetValue(QStringLiteral("OpenAfterDownload"), o.OpenAfterDownload);
  data.GetField(QStringLiteral("ProjectsBasePath"))->Enabled = o.SaveOnProjectPath;
}

}  // namespace

bool TStorageOptions::ShowDialog(const QString& RegKey) {
  TDodirData data;
  FillDialogData(RegKey, data);
  if (!ShowDodirDataDialog(data)) return false;
  TakeDialogData(data);
  return true;
}

void TStorageOptions::FillDialogData(const QString& RegKey, TDodirData& data) const {
  data.Caption = kTitle;
  data.Title = kTitle + QStringLiteral(" - ") + QStringLiteral("Opzioni");
  data.HintEnabled = true;
  data.RegKey = RegKey + QStringLiteral("\\Options");
  data.AddField(QStringLiteral("ServerBaseUrl"), smString, 255, QStringLiteral("Url server Acronis"), QString(), 0);
  data.AddField(QStringLiteral("SaveOnProjectPath"), smBool, 0, QStringLiteral("Salva i progetti nelle cartelle commessa"),
                QString(), 0);
  data.AddField(QStringLiteral("ProjectsBasePath"), smString, 255, QStringLiteral("Cartella comune per i progetti"),
                QString(), 0);
  data.AddField(QStringLiteral("FileLinkExpireCount"), smInt, 3, QStringLiteral("Giorni di validità collegamento a file"),
                QString(), 0)
      ->SetRange(1, 365);
  data.AddField(QStringLiteral("FileLinkWithEmail"), smBool, 0,
                QStringLiteral("Condividi il collegamento a file via email"), QString(), 0);
  data.AddField(QStringLiteral("OpenAfterDownload"), smBool, 0, QStringLiteral("Apri il file al termine del download"),
                QString(), 0);
  SetOptionValues(data, *this);
  data.OnChangeData = [](TDodirData& d, const QString& field, TSMChangeDataStatus, bool& changed) {
    if (field != QStringLiteral("SaveOnProjectPath")) return;
    d.GetField(QStringLiteral("ProjectsBasePath"))->Enabled = d.GetBool(field);
    changed = true;
  };
  data.OnValidateData = [](TDodirData& d, bool& valid) {
    valid = !d.GetStr(QStringLiteral("ServerBaseUrl")).trimmed().isEmpty();
  };
  data.OnDefaultClick = [](TDodirData& d, bool& changed) {
    SetOptionValues(d, TStorageOptions());
    changed = true;
  };
}

void TStorageOptions::TakeDialogData(TDodirData& data) {
  ServerBaseUrl = data.GetStr(QStringLiteral("ServerBaseUrl")).trimmed();
  if (!ServerBaseUrl.isEmpty() && !ServerBaseUrl.endsWith(QLatin1Char('/'))) ServerBaseUrl += QLatin1Char('/');
  SaveOnProjectPath = data.GetBool(QStringLiteral("SaveOnProjectPath"));
  ProjectsBasePath = data.GetStr(QStringLiteral("ProjectsBasePath"));
  FileLinkExpireCount = std::clamp(data.GetInt(QStringLiteral("FileLinkExpireCount")), 1, 365);
  FileLinkWithEmail = data.GetBool(QStringLiteral("FileLinkWithEmail"));
  OpenAfterDownload = data.GetBool(QStringLiteral("OpenAfterDownload"));
}

QString ReadStoredPassword(const QString& RegKey) {
  win::TRegistry reg(win::KEY_READ);
  reg.SetRootKey(win::HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(RegKey) || !reg.ValueExists(QStringLiteral("DX1"))) return QString();
  // Older settings kept the password scrambled in a text value; ours is a protected blob.
  if (reg.GetDataType(QStringLiteral("DX1")) == win::RegType::Binary)
    return ReadProtectedValue(reg, QStringLiteral("DX1"), QString());
  QString legacy;
  try {
    legacy = reg.ReadString(QStringLiteral("DX1"));
  } catch (...) {
    return QString();
  }
  return legacy.isEmpty() ? QString() : ScrambleText(legacy);
}

bool RequestStorageLogin(const QString& RegKey, int Flag, QString& UserName, QString& Password,
                         const std::function<void()>& OnOptionsClick, int& DialogResult) {
  DialogResult = drNone;
  if (Flag == lfLogout) {
    RegWriteStr(RegKey, QStringLiteral("DX1"), QString());
    return false;
  }
  UserName = ScrambleText(RegReadStr(RegKey, QStringLiteral("DX0"), QString(), false));
  Password = ReadStoredPassword(RegKey);
  const bool keep = RegReadBool(RegKey, QStringLiteral("DX2"), false);
  if (keep && Flag != lfForced && !UserName.isEmpty() && !Password.isEmpty()) return true;

  TFormStorageLogin form(OnOptionsClick);
  form.AfterConstruction();
  form.EditUserName->setText(UserName);
  form.EditPassword->setText(Password);
  form.CheckBoxStore->setChecked(keep);
  if (qn::ExecModal(form) != win::IDOK) {
    // Cancelled: the storage logs in with what was stored, when both are there.
    DialogResult = drCancelled;
    return !UserName.isEmpty() && !Password.isEmpty();
  }
  UserName = form.EditUserName->text().trimmed();
  Password = form.EditPassword->text().trimmed();
  RegWriteStr(RegKey, QStringLiteral("DX0"), ScrambleText(UserName));
  if (form.CheckBoxStore->isChecked()) RegWriteProtectedStr(RegKey, QStringLiteral("DX1"), Password);
  else RegWriteStr(RegKey, QStringLiteral("DX1"), QString());
  RegWriteBool(RegKey, QStringLiteral("DX2"), form.CheckBoxStore->isChecked());
  DialogResult = drConfirmed;
  return true;
}

bool InputStorageName(const QString& ACaption, QString& AName) {
  TFormStorageInput form;
  form.AfterConstruction();
  if (!ACaption.isEmpty()) form.setWindowTitle(form.windowTitle() + QStringLiteral(" - ") + ACaption);
  form.EditName->setText(AName);
  if (qn::ExecModal(form) != win::IDOK) return false;
  AName = form.EditName->text().trimmed();
  return true;
}

QString CustomerAreaUrl() {
  QString site = RegReadStr(QStringLiteral("Software\\Norvane\\R12.2\\Toolbench\\Storage"),
                            QStringLiteral("CustomerSite"), QString(), false)
                     .trimmed();
  if (site.isEmpty()) return QString();
  while (site.endsWith(QLatin1Char('/'))) site.chop(1);
  const QString path = IsBrazilianUi() ? QStringLiteral("/br/area-clienti/user_cloud.php")
                       : IsForeignUi() ? QStringLiteral("/en/area-clienti/user_cloud.php")
                                       : QStringLiteral("/area-clienti/user_cloud.php");
  return site + path;
}

}  // namespace qn::cloud
