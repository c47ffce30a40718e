// The login and the rights check called as other modules call them: Toolbench122.so loaded
// with dlopen, its dialogs answered by script, and a host in C as a second process of the
// same session reading the login.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/mman.h>
#include <unistd.h>

#include "common/forms/modal_script.h"
#include "common/modules/module_lifetime.h"
#include "common/settings/registry_routines.h"
#include "platform/win/shared_block.h"
#include "qn_box_log.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "toolbench.h"
#include "toolbench_helpers.h"
#include "utilities/users/user_tables.h"

namespace {

const QString kRights0And31 = QStringLiteral("1") + QString(30, QLatin1Char('0')) + QStringLiteral("1");

// The login block of this test process only: set before the library maps it.
struct PrivateLoginBlock {
  PrivateLoginBlock() { ::setenv("QN_SHM_SCOPE", qPrintable(QStringLiteral("login%1").arg(::getpid())), 1); }
  ~PrivateLoginBlock() { ::shm_unlink(qPrintable(win::TSharedBlock::SystemName(QStringLiteral("QNPWD122")))); }
};

// The password as the outside editor stores it, byte by byte.
QByteArray Stored(const QByteArray& plain) {
  QByteArray out = plain;
  for (char& c : out)
    if (c != 0x30) c = char(c ^ 0x30);
  return out;
}

struct LoginTest : ::testing::Test {
  void SetUp() override {
    common = tbtest::UseFreshCommonFolder();
    database = common + "/Database";
    QDir().mkpath(database);
    QDir().mkpath(common + "/Def");
    tbtest::UseBuildAsInstallation();
    ASSERT_TRUE(tb.handle) << dlerror();
    passDialog = TB_BIND(tb, QnPassDialog);
    checkAccess = TB_BIND(tb, QnCheckAccess);
    ASSERT_TRUE(passDialog && checkAccess);
  }
  void TearDown() override { qn::ModuleUnloading(); }

  QString AdminFile() const { return common + "/Def/CommonU.pwd"; }

  void AddGroup(const QString& name, const QString& rights) const {
    DBDATA t = nullptr;
    void* companion = nullptr;
    ASSERT_TRUE(qn::DbfOpenFile(t, companion, qn::Def016FieldInfo, qn::Def016TagInfo, database + "/def016.dbf",
                                database + "/def016.cdx", 0));
    qn::DbfAppendBlank(t);
    qn::DbfSetStr(t, "NOM_GRP", name);
    qn::DbfSetStr(t, "RES_GRP", rights);
    EXPECT_EQ(d4append(t), 0);
    qn::DbfClose(t, companion);
  }

  void AddUser(const QString& name, const QString& password, const QString& group, const QString& state) const {
    DBDATA t = nullptr;
    void* companion = nullptr;
    ASSERT_TRUE(qn::DbfOpenFile(t, companion, qn::Def017FieldInfo, qn::Def017TagInfo, database + "/def017.dbf",
                                database + "/def017.cdx", 0));
    qn::TRecord017 user;
    user.NOM_USR = name;
    user.NOC_USR = name.toUpper();
    user.PWD_USR = password;
    user.GRP_USR = group;
    user.STS_USR = state;
    EXPECT_TRUE(qn::WriteUserRecord(t, user, -1));
    qn::DbfClose(t, companion);
  }

  // The standard archive of these tests: rossi in a group of bits 0 and 31, verdi in a group
  // that does not exist, bianchi who must change the password.
  void StandardArchive() const {
    AddGroup("Tecnici", kRights0And31);
    AddUser("rossi", "segreto", "Tecnici", "OK");
    AddUser("verdi", "x", "Nessuno", "OK");
    AddUser("bianchi", "vecchia", "Tecnici", "CHA");
  }

  // Answers the login dialog with user and password, then `more` (with the dialog still
  // shown when the login was refused); a dialog still shown is then cancelled.
  void AnswerLogin(const QString& user, const QString& password, std::function<void(QWidget*)> more = {}) {
    qn::OnNextModal([=, this](QWidget* dialog) {
      loginTitle = dialog->windowTitle();
      dialog->findChild<QLineEdit*>("EditUtente")->setText(user);
      dialog->findChild<QLineEdit*>("EditPassword")->setText(password);
      dialog->findChild<QPushButton*>("ButtonOk")->click();
      stillOpen = dialog->isVisible();
      if (more) more(dialog);
      if (dialog->isVisible()) dialog->findChild<QPushButton*>("ButtonAnnulla")->click();
    });
  }

  // Runs the host in C with the masks; its answers joined by blanks.
  QString SecondProcess(const QStringList& masks) const {
    QProcess host;
    host.start(qntest::binDir() + "/users_access_caller", QStringList{qntest::binDir() + "/Toolbench122.so"} + masks);
    if (!host.waitForFinished(60000) || host.exitCode() != 0) return "host failed: " + host.readAllStandardError();
    return QString::fromLatin1(host.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).join(' ');
  }

  PrivateLoginBlock privateBlock;
  tbtest::Toolbench tb;
  QString common, database;
  decltype(&QnPassDialog) passDialog = nullptr;
  decltype(&QnCheckAccess) checkAccess = nullptr;
  QString loginTitle;
  bool stillOpen = false;
};

TEST_F(LoginTest, ALoginInOneProcessGrantsItsGroupsBitsInAnother) {
  StandardArchive();
  qntest::BoxLog log;
  AnswerLogin("rossi", "segreto");
  EXPECT_EQ(passDialog(0), 1);
  EXPECT_EQ(loginTitle, "Richiesta informazioni d'accesso");
  EXPECT_EQ(SecondProcess({"1", "80000000", "2", "7FFFFFFE", "0"}), "1 1 0 0 0");
  EXPECT_EQ(qn::RegReadStr("Software\\Norvane\\R12.2\\All Products", "LastUser", QString(), false), "rossi");

  EXPECT_EQ(checkAccess(0, 1, 0), 0);
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes[0].contains(
      "L'utente corrente non possiede i diritti necessari per eseguire tale operazione."));
  EXPECT_EQ(checkAccess(0, 0, 0), 0);
  EXPECT_EQ(log.boxes.size(), 1);

  // The block is the user's own, opened by nobody else.
  const QFileInfo block("/dev/shm" + win::TSharedBlock::SystemName("QNPWD122"));
  EXPECT_EQ(block.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(LoginTest, RefusedLoginsKeepTheDialogOpen) {
  StandardArchive();
  struct Case {
    QString user, password, message;
  };
  const Case cases[] = {
      {"administrator", "", "[Attenzione] L'utente inserito non esiste, riprovare"},
      {"verdi", "x", "[Attenzione] L'utente inserito non esiste, riprovare"},
      {"rossi", "Segreto", "[Attenzione] La password digitata non è corretta, riprovare."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.toStdString());
    qntest::BoxLog log;
    AnswerLogin(c.user, c.password);
    EXPECT_EQ(passDialog(0), 2);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(log.boxes.size(), 1);
    EXPECT_TRUE(log.boxes[0].startsWith(c.message)) << log.boxes[0].toStdString();
    EXPECT_EQ(SecondProcess({"FFFFFFFF"}), "0");
  }
}

TEST_F(LoginTest, AUserWhoMustChangeThePasswordIsStoredWithTheNewOne) {
  StandardArchive();
  qntest::BoxLog log;
  QStringList changeBoxes;
  AnswerLogin("bianchi", "nuova", [&](QWidget*) {});
  // The change dialog opens inside the login's OK: answered first with a mismatch.
  qn::OnNextModal([&](QWidget* change) {
    EXPECT_EQ(change->windowTitle(), "Modifica password bianchi");
    EXPECT_EQ(change->findChild<QLineEdit*>("EditNuova")->text(), "nuova");
    change->findChild<QLineEdit*>("EditVecchia")->setText("vecchia");
    change->findChild<QLineEdit*>("EditConferma")->setText("nuovo");
    change->findChild<QPushButton*>("ButtonOk")->click();
    changeBoxes = log.boxes;
    EXPECT_TRUE(change->isVisible());
    change->findChild<QLineEdit*>("EditConferma")->setText("nuova");
    change->findChild<QPushButton*>("ButtonOk")->click();
  });
  EXPECT_EQ(passDialog(0), 1);
  ASSERT_EQ(changeBoxes.size(), 1);
  EXPECT_TRUE(changeBoxes[0].startsWith("[Attenzione] Le due password non coincidono."));
  EXPECT_EQ(SecondProcess({"80000000"}), "1");

  // An outside reader finds the new password in its stored form and the state "OK".
  const QString rows = tbtest::RunPython(
      "import sys, dbf\n"
      "t = dbf.Table(sys.argv[1], codepage='cp1252')\n"
      "t.open(dbf.READ_ONLY)\n"
      "for r in t:\n"
      "    if r.nom_usr.strip() == 'bianchi':\n"
      "        pwd = r.pwd_usr.encode('cp1252').rstrip(b' ')\n"
      "        sys.stdout.write(pwd.hex() + '|' + r.sts_usr.strip())\n"
      "t.close()\n",
      {database + "/def017.dbf"});
  EXPECT_EQ(rows, QString::fromLatin1(Stored("nuova").toHex()) + "|OK");
}

TEST_F(LoginTest, CancellingThePasswordChangeKeepsTheLoginOpenAndTheUserAsHeWas) {
  StandardArchive();
  const QByteArray before = qntest::readFile(database + "/def017.dbf");
  AnswerLogin("bianchi", "nuova");
  qn::OnNextModal([](QWidget* change) { change->findChild<QPushButton*>("ButtonAnnulla")->click(); });
  EXPECT_EQ(passDialog(0), 2);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(qntest::readFile(database + "/def017.dbf"), before);
  EXPECT_EQ(SecondProcess({"1"}), "0");
}

TEST_F(LoginTest, AMissingAdministratorFileIsCreatedAndAcceptsTheEmptyPassword) {
  StandardArchive();
  ASSERT_FALSE(QFile::exists(AdminFile()));
  // Nobody logged in and a login required: the check shows the login; cancelled, no rights.
  qn::OnNextModal([](QWidget* dialog) { dialog->findChild<QPushButton*>("ButtonAnnulla")->click(); });
  EXPECT_EQ(checkAccess(1, 0, 0), 0);

  // The administrator's login reads the file, so makes it; its empty password logs in as it
  // stands, and the file stays as it was made (only the outside editor sets a password).
  AnswerLogin("Administrator", "");
  EXPECT_EQ(passDialog(0), 1);
  QByteArray expected(4096, '\0');
  expected[10] = 'Y';
  EXPECT_EQ(qntest::readFile(AdminFile()), expected);
  EXPECT_EQ(SecondProcess({"80000000", "1"}), "1 1");
}

// With the quick login of the setting Spd the last user's password is filled in advance.
TEST_F(LoginTest, TheQuickLoginFillsInTheLastUsersPassword) {
  StandardArchive();
  QByteArray admin(4096, '\0');
  admin[10] = 'Y';
  admin.replace(100, 4, Stored("capo"));
  qntest::writeFile(AdminFile(), admin);
  const QString allProducts = QStringLiteral("Software\\Norvane\\R12.2\\All Products");
  const QString prototype = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\Prototype");
  struct Case {
    int spd;
    QString lastUser, shown;
  };
  const Case cases[] = {{0, "rossi", ""}, {1, "rossi", "segreto"}, {1, "Administrator", "capo"}, {1, "ignoto", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastUser.toStdString());
    qn::RegWriteInt(prototype, QStringLiteral("Spd"), c.spd);
    qn::RegWriteStr(allProducts, QStringLiteral("LastUser"), c.lastUser);
    QString shown = "not shown";
    qn::OnNextModal([&](QWidget* dialog) {
      shown = dialog->findChild<QLineEdit*>("EditPassword")->text();
      dialog->findChild<QPushButton*>("ButtonAnnulla")->click();
    });
    EXPECT_EQ(passDialog(0), 2);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(LoginTest, WithoutARequiredLoginEveryoneHasEveryRight) {
  QByteArray file(4096, '\0');
  file[10] = ' ';
  qntest::writeFile(AdminFile(), file);
  qntest::BoxLog log;
  EXPECT_EQ(checkAccess(int32_t(0x80000000u), 1, 0), 1);
  EXPECT_EQ(checkAccess(0x10, 1, 0), 1);
  EXPECT_TRUE(log.boxes.isEmpty());
  EXPECT_EQ(checkAccess(0, 0, 0), 0);
  // Nothing was written for the others.
  EXPECT_EQ(SecondProcess({"1"}), "1");
}

TEST_F(LoginTest, TheUserListStartsWithTheAdministrator) {
  StandardArchive();
  QStringList names;
  QString chosen;
  qn::OnNextModal([&](QWidget* dialog) {
    auto* user = dialog->findChild<QLineEdit*>("EditUtente");
    dialog->findChild<QLineEdit*>("EditPassword")->setText("typed");
    qn::OnNextModal([&](QWidget* list) {
      auto* rows = list->findChild<QTreeWidget*>("ListUsers");
      for (int i = 0; i < rows->topLevelItemCount(); ++i) names << rows->topLevelItem(i)->text(0);
      rows->setCurrentItem(rows->topLevelItem(2));
      tbtest::Screenshot(list, "users_list");
      list->findChild<QPushButton*>("ButtonOk")->click();
    });
    user->findChild<QToolButton*>()->click();
    chosen = user->text() + "/" + dialog->findChild<QLineEdit*>("EditPassword")->text();
    tbtest::Screenshot(dialog, "users_login");
    dialog->findChild<QPushButton*>("ButtonAnnulla")->click();
  });
  EXPECT_EQ(passDialog(0), 2);
  EXPECT_EQ(names, QStringList({"Administrator", "bianchi", "rossi", "verdi"}));
  EXPECT_EQ(chosen, "rossi/");
}

}  // namespace
