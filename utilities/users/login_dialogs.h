// The login dialog, its list of users and the change-password dialog. The tables are opened
// and closed inside each handler and never stay open.
#pragma once

#include <QString>

#include "common/forms/qn_dlg_form.h"
#include "utilities/users/user_tables.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qn {

class TSEdit;

// Asks a new password for the user: true with NewPassword set when confirmed. Starts with
// the proposed password in the new-password field.
bool ChangePasswordDialog(QWidget* owner, const QString& userName, const QString& oldPassword,
                          QString& newPassword);

class TFormModificaPassword : public TQnDlgForm {
 public:
  TFormModificaPassword(QWidget* owner, const QString& userName, const QString& oldPassword,
                        const QString& proposed);
  QString NewPassword() const;

 private:
  void OkClick();
  QString FOldPassword;
  QLineEdit* EditVecchia;
  QLineEdit* EditNuova;
  QLineEdit* EditConferma;
};

class TFormUsersRes : public TQnDlgForm {
 public:
  explicit TFormUsersRes(QWidget* owner = nullptr);
  // The chosen user; valid after "OK".
  const TRecord017* Selected() const;

 private:
  void FillUsersList(DBDATA users);
  TListRec017 FUsers;
  QTreeWidget* ListUsers;
  QPushButton* ButtonOk;
};

class TFormPass : public TQnDlgForm {
 public:
  explicit TFormPass(QWidget* owner = nullptr);

  // The login being built.
  QString Utente, Password, Restrizioni, Status;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OkClick();
  void UpdateOk();
  void ChooseUser();
  TSEdit* EditUtente;
  QLineEdit* EditPassword;
  QPushButton* ButtonOk;
};

}  // namespace qn
