// The login dialog, the user list and the change-password dialog.
#include "utilities/users/login_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "controls/sedit.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

namespace qn {

namespace {

const QString kAllProductsKey = QStringLiteral("Software\\Norvane\\R12.2\\All Products");

QLineEdit* PasswordEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(kPasswordWidth);
  return edit;
}

void Warn(QWidget* owner, const QString& text) {
  AppMessageBox(text, win::MB_OK | win::MB_ICONWARNING, owner ? win::WindowId(owner->winId()) : 0,
                QStringLiteral("Attenzione"));
}

// Both tables open, or neither.
struct TUserTables {
  DBDATA Groups = nullptr, Users = nullptr;
  void *GroupsCompanion = nullptr, *UsersCompanion = nullptr;
  bool Open() {
    if (!OpenGroupsTable(Groups, GroupsCompanion, 0)) return false;
    if (OpenUsersTable(Users, UsersCompanion, 0)) return true;
    DbfClose(Groups, GroupsCompanion);
    return false;
  }
  ~TUserTables() {
    DbfClose(Users, UsersCompanion);
    DbfClose(Groups, GroupsCompanion);
  }
};

}  // namespace

// ---- Change password ------------------------------------------------------------------

TFormModificaPassword::TFormModificaPassword(QWidget* owner, const QString& userName, const QString& oldPassword,
                                             const QString& proposed)
    : TQnDlgForm(owner), FOldPassword(oldPassword) {
  setWindowTitle(QStringLiteral("Modifica password ") + userName);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Immettere una nuova password per l'utente"), this));
  auto* name = new QLabel(userName, this);
  name->setObjectName(QStringLiteral("LabelUser"));
  layout->addWidget(name);
  auto* form = new QFormLayout;
  EditVecchia = PasswordEdit(this, "EditVecchia");
  EditNuova = PasswordEdit(this, "EditNuova");
  EditConferma = PasswordEdit(this, "EditConferma");
  form->addRow(QStringLiteral("&Vecchia password:"), EditVecchia);
  form->addRow(QStringLiteral("&Nuova password:"), EditNuova);
  form->addRow(QStringLiteral("&Conferma password:"), EditConferma);
  layout->addLayout(form);
  if (oldPassword.isEmpty()) {
    EditVecchia->setEnabled(false);
    EditVecchia->setStyleSheet(QStringLiteral("background-color: palette(button);"));
  }
  EditNuova->setText(proposed);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ButtonAnnulla"));
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  SetBorderStyle(bsDialog);
  EditConferma->setFocus();
}

void TFormModificaPassword::OkClick() {
  if (EditVecchia->text() != FOldPassword) {
    Warn(this, QStringLiteral("La password inserita non è corretta."));
    EditVecchia->setFocus();
    return;
  }
  if (EditNuova->text() != EditConferma->text()) {
    Warn(this, QStringLiteral("Le due password non coincidono."));
    EditConferma->setFocus();
    return;
  }
  accept();
}

QString TFormModificaPassword::NewPassword() const { return EditNuova->text(); }

bool ChangePasswordDialog(QWidget* owner, const QString& userName, const QString& oldPassword,
                          QString& newPassword) {
  std::unique_ptr<TFormModificaPassword> form(NewForm<TFormModificaPassword>(owner, userName, oldPassword, newPassword));
  if (qn::ExecModal(*form) != QDialog::Accepted) return false;
  newPassword = form->NewPassword();
  return true;
}

// ---- User list ------------------------------------------------------------------------

TFormUsersRes::TFormUsersRes(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Utenti disponibili"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Selezionare un utente:"), this));
  ListUsers = new QTreeWidget(this);
  ListUsers->setObjectName(QStringLiteral("ListUsers"));
  ListUsers->setHeaderLabels({QStringLiteral("Utenti")});
  ListUsers->setRootIsDecorated(false);
  ListUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(ListUsers);
  auto* buttons = new QDialogButtonBox(this);
  ButtonOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setEnabled(false);
  buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ListUsers, &QTreeWidget::itemSelectionChanged, this,
          [this] { ButtonOk->setEnabled(Selected() != nullptr); });
  connect(ListUsers, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (Selected()) accept();
  });
  layout->addWidget(buttons);
  TUserTables tables;
  if (tables.Open()) FillUsersList(tables.Users);
}

void TFormUsersRes::FillUsersList(DBDATA users) {
  FUsers.clear();
  ListUsers->clear();
  TRecord017 admin;
  admin.NOM_USR = QString::fromUtf16(kAdministratorName);
  admin.NOC_USR = ReadAdminFullName();
  admin.PWD_USR = ReadAdminPassword();
  admin.EMA_USR = ReadAdminEmail();
  admin.DES_USR = QStringLiteral("Supervisore");
  admin.STS_USR = QStringLiteral("OK");
  FUsers.push_back(admin);
  if (DbfSelectTag(users, QStringLiteral("TAG01"))) {
    for (int rc = d4top(users); rc == 0 && !d4eof(users); rc = d4skip(users, 1)) {
      TRecord017 record;
      ReadUserRecord(users, record);
      FUsers.push_back(record);
    }
  }
  for (size_t i = 0; i < FUsers.size(); ++i) {
    FUsers[i].ListIndex = int(i);
    auto* item = new QTreeWidgetItem(ListUsers, {FUsers[i].NOM_USR});
    item->setIcon(0, style()->standardIcon(i == 0 ? QStyle::SP_ComputerIcon : QStyle::SP_DirHomeIcon));
  }
}

const TRecord017* TFormUsersRes::Selected() const {
  const QList<QTreeWidgetItem*> items = ListUsers->selectedItems();
  if (items.isEmpty()) return nullptr;
  const int row = ListUsers->indexOfTopLevelItem(items.first());
  return row >= 0 && size_t(row) < FUsers.size() ? &FUsers[size_t(row)] : nullptr;
}

// ---- Login ----------------------------------------------------------------------------

TFormPass::TFormPass(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Richiesta informazioni d'accesso"));
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Immettere nome utente e password"), this));
  layout->addWidget(new QLabel(QStringLiteral("per accedere al servizio richiesto."), this));
  auto* form = new QFormLayout;
  EditUtente = new TSEdit(this);
  EditUtente->setObjectName(QStringLiteral("EditUtente"));
  EditPassword = PasswordEdit(this, "EditPassword");
  form->addRow(QStringLiteral("&Utente:"), EditUtente);
  form->addRow(QStringLiteral("&Password:"), EditPassword);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  ButtonOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonOk->setEnabled(false);
  buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ButtonAnnulla"));
  connect(ButtonOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  SetBorderStyle(bsDialog);
  connect(EditUtente, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  EditUtente->OnEClick = [this](TSEdit*) { ChooseUser(); };
  // Without the users' tables the dialog starts empty; the opener has reported why.
  TUserTables tables;
  if (tables.Open()) {
    EditUtente->setText(RegReadStr(kAllProductsKey, QStringLiteral("LastUser"), QString(), true));
    // The quick login: the last user's password is filled in advance.
    if (RegReadInt(SuiteRegKey() + QStringLiteral("\\CAD Products\\Prototype"), QStringLiteral("Spd"), 0, true) != 0) {
      const QString name = EditUtente->text();
      if (name == QString::fromUtf16(kAdministratorName)) {
        EditPassword->setText(ReadAdminPassword());
      } else {
        TRecord017 user;
        user.NOM_USR = name;
        int recNo = -1;
        if (FindUser(tables.Users, user, recNo)) EditPassword->setText(user.PWD_USR);
      }
    }
  }
  UpdateOk();
}

void TFormPass::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  if (!EditUtente->text().isEmpty()) QTimer::singleShot(0, EditPassword, [this] { EditPassword->setFocus(); });
}

void TFormPass::UpdateOk() { ButtonOk->setEnabled(!EditUtente->text().trimmed().isEmpty()); }

void TFormPass::ChooseUser() {
  std::unique_ptr<TFormUsersRes> list(NewForm<TFormUsersRes>(this));
  if (qn::ExecModal(*list) != QDialog::Accepted || !list->Selected()) return;
  EditUtente->setText(list->Selected()->NOM_USR);
  EditPassword->clear();
}

void TFormPass::OkClick() {
  TUserTables tables;
  if (!tables.Open()) return;
  const QString typedUser = EditUtente->text();
  if (typedUser != QString::fromUtf16(kAdministratorName)) {
    TRecord017 user;
    user.NOM_USR = typedUser;
    TRecord016 group;
    int userRecNo = -1, groupRecNo = -1;
    bool found = FindUser(tables.Users, user, userRecNo);
    if (found) {
      group.NOM_GRP = user.GRP_USR;
      found = FindGroup(tables.Groups, group, groupRecNo);
    }
    if (!found) {
      Warn(this, QStringLiteral("L'utente inserito non esiste, riprovare"));
      EditUtente->clear();
      EditPassword->clear();
      EditUtente->setFocus();
      return;
    }
    Restrizioni = group.RES_GRP;
    Utente = user.NOM_USR;
    Password = user.PWD_USR;
    Status = user.STS_USR;
    if (Status == QLatin1String("CHA")) {
      QString newPassword = EditPassword->text();
      if (!ChangePasswordDialog(this, Utente, user.PWD_USR, newPassword)) return;
      user.PWD_USR = newPassword;
      user.STS_USR = QStringLiteral("OK");
      Password = newPassword;
      Status = user.STS_USR;
      EditPassword->setText(newPassword);
      // A new password that was not stored would be asked for again at the next login: said,
      // and the login waits.
      if (!WriteUserRecord(tables.Users, user, userRecNo)) {
        Warn(this, QStringLiteral("Impossibile salvare la nuova password."));
        return;
      }
    }
  } else {
    Restrizioni = QString(32, QLatin1Char('1'));
    Utente = typedUser;
    // An empty administrator password is accepted as it stands: the administrator file is
    // kept by the outside editor of users, never written by the login.
    Password = ReadAdminPassword();
  }
  if (Password != EditPassword->text()) {
    Warn(this, QStringLiteral("La password digitata non è corretta, riprovare."));
    EditPassword->clear();
    EditPassword->setFocus();
    return;
  }
  WriteLoginBlock(typedUser + QLatin1Char('|') + Restrizioni);
  RegWriteStr(kAllProductsKey, QStringLiteral("LastUser"), typedUser);
  accept();
}

}  // namespace qn
