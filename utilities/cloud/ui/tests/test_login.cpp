// Stored login and options of the cloud dialog: keep access, the forced prompt with the
// stored values, cancel, logout, the older scrambled password, nothing readable in the hive
// files, and the server address and link-days rules of the options.
#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/settings/protected_values.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "controls/dodir_data.h"
#include "qn_box_log.h"
#include "qn_test_env.h"
#include "utilities/cloud/ui/storage_options.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>

using namespace qn::cloud;

namespace {

const QString kKey = QStringLiteral("Software\\Norvane\\R12.2\\Toolbench\\Storage");
const QString kUser = QStringLiteral("mario.rossi@example.invalid");
const QString kPassword = QStringLiteral("pàss wörd:1");

struct Prompt {
  bool shown = false;
  QString user, password;
  bool keep = false;
  bool passwordFocused = false;
};

// Answers the next login prompt: records what it showed, then fills it (when `user` is not
// null) and confirms, or cancels.
void AnswerPrompt(Prompt* seen, const QString& user, const QString& password, bool keep, bool confirm) {
  qn::OnNextModal([=](QWidget* w) {
    seen->shown = true;
    auto* u = w->findChild<QLineEdit*>("EditUserName");
    auto* p = w->findChild<QLineEdit*>("EditPassword");
    auto* k = w->findChild<QCheckBox*>("CheckBoxStore");
    seen->user = u->text();
    seen->password = p->text();
    seen->keep = k->isChecked();
    seen->passwordFocused = w->focusWidget() == p;
    if (!confirm) {
      static_cast<QDialog*>(w)->reject();
      return;
    }
    u->setText(user);
    p->setText(password);
    k->setChecked(keep);
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == "OK") b->click();
  });
}

class CloudLogin : public ::testing::Test {
 protected:
  void Store(bool keep) {
    qn::RegWriteStr(kKey, "DX0", qn::ScrambleText(kUser));
    ASSERT_TRUE(qn::RegWriteProtectedStr(kKey, "DX1", kPassword));
    qn::RegWriteBool(kKey, "DX2", keep);
  }
  bool Request(int flag, QString& user, QString& password, int& result) {
    return RequestStorageLogin(kKey, flag, user, password, {}, result);
  }
  void TearDown() override { qn::RegWriteStr(kKey, "DX1", ""); }
};

TEST_F(CloudLogin, KeptAccessSkipsThePromptAndForcedPromptShowsStoredValues) {
  Store(true);
  QString user, password;
  int result = -1;
  EXPECT_TRUE(Request(lfNeeded, user, password, result));
  EXPECT_EQ(result, drNone);
  EXPECT_EQ(user, kUser);
  EXPECT_EQ(password, kPassword);

  Prompt seen;
  AnswerPrompt(&seen, "  luigi@example.invalid ", " nuova ", true, true);
  EXPECT_TRUE(Request(lfForced, user, password, result));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.user, kUser);
  EXPECT_EQ(seen.password, kPassword);
  EXPECT_TRUE(seen.keep);
  EXPECT_TRUE(seen.passwordFocused);
  EXPECT_EQ(result, drConfirmed);
  EXPECT_EQ(user, "luigi@example.invalid");  // trimmed
  EXPECT_EQ(password, "nuova");
  EXPECT_EQ(ReadStoredPassword(kKey), "nuova");
}

TEST_F(CloudLogin, CancelledPromptLogsInWithWhatIsStored) {
  Store(true);
  QString user, password;
  int result = -1;
  Prompt seen;
  AnswerPrompt(&seen, {}, {}, false, false);
  EXPECT_TRUE(Request(lfForced, user, password, result));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(result, drCancelled);
  EXPECT_EQ(user, kUser);
  EXPECT_EQ(password, kPassword);
  EXPECT_EQ(ReadStoredPassword(kKey), kPassword);  // nothing changed
  // Without a stored password a cancelled prompt is a no.
  qn::RegWriteStr(kKey, "DX1", QString());
  AnswerPrompt(&seen, {}, {}, false, false);
  EXPECT_FALSE(Request(lfForced, user, password, result));
  EXPECT_EQ(result, drCancelled);
}

TEST_F(CloudLogin, WithoutKeepAccessThePasswordIsNotStored) {
  qn::RegWriteStr(kKey, "DX0", qn::ScrambleText(kUser));
  QString user, password;
  int result = -1;
  Prompt seen;
  AnswerPrompt(&seen, kUser, kPassword, false, true);
  EXPECT_TRUE(Request(lfNeeded, user, password, result));
  EXPECT_EQ(seen.user, kUser);
  EXPECT_TRUE(seen.password.isEmpty());
  EXPECT_TRUE(seen.passwordFocused);
  EXPECT_EQ(qn::RegReadStr(kKey, "DX1", "?", false), "");
  EXPECT_FALSE(qn::RegReadBool(kKey, "DX2", true));
}

TEST_F(CloudLogin, LogoutForgetsOnlyThePassword) {
  Store(true);
  QString user, password;
  int result = -1;
  EXPECT_FALSE(Request(lfLogout, user, password, result));
  EXPECT_EQ(result, drNone);
  EXPECT_EQ(ReadStoredPassword(kKey), "");
  EXPECT_EQ(qn::ScrambleText(qn::RegReadStr(kKey, "DX0", "", false)), kUser);
  EXPECT_TRUE(qn::RegReadBool(kKey, "DX2", false));
  Prompt seen;
  AnswerPrompt(&seen, {}, {}, false, false);
  Request(lfNeeded, user, password, result);
  EXPECT_EQ(seen.user, kUser);
}

TEST_F(CloudLogin, OlderScrambledPasswordIsReadAndStoredProtectedAtTheNextLogin) {
  qn::RegWriteStr(kKey, "DX0", qn::ScrambleText(kUser));
  qn::RegWriteStr(kKey, "DX1", qn::ScrambleText(kPassword));
  qn::RegWriteBool(kKey, "DX2", false);
  EXPECT_EQ(ReadStoredPassword(kKey), kPassword);
  QString user, password;
  int result = -1;
  Prompt seen;
  AnswerPrompt(&seen, kUser, kPassword, true, true);
  EXPECT_TRUE(Request(lfNeeded, user, password, result));
  EXPECT_EQ(seen.password, kPassword);
  win::TRegistry reg(win::KEY_READ);
  reg.SetRootKey(win::HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
  EXPECT_EQ(reg.GetDataType("DX1"), win::RegType::Binary);
  EXPECT_EQ(ReadStoredPassword(kKey), kPassword);

  // No form of the password is in the hive files: clear, scrambled, MD5, Basic.
  const QByteArray md5 = QCryptographicHash::hash(kPassword.toUtf8(), QCryptographicHash::Md5).toHex();
  const QByteArray basic = (kUser + ":" + kPassword).toUtf8().toBase64();
  const QList<QByteArray> needles{kPassword.toUtf8(), md5, basic, QByteArray("ss w"),
                                  qn::ScrambleText(kPassword).toUtf8(),
                                  QByteArray(reinterpret_cast<const char*>(kPassword.utf16()), kPassword.size() * 2)};
  int files = 0;
  QDirIterator it(qntest::registryDir(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QByteArray bytes = qntest::readFile(it.next());
    ++files;
    for (const QByteArray& n : needles) EXPECT_FALSE(bytes.contains(n)) << it.filePath().toStdString();
  }
  EXPECT_GT(files, 0);
}

TEST(CloudOptions, ServerAddressAndDefaults) {
  const QString key = kKey + "\\Opzioni test";
  TStorageOptions o;
  EXPECT_EQ(o.ServerBaseUrl, TStorageOptions::DefaultServerBaseUrl());
  EXPECT_TRUE(o.SaveOnProjectPath);
  EXPECT_EQ(o.ProjectsBasePath, "Projects");
  EXPECT_EQ(o.FileLinkExpireCount, 365);
  EXPECT_FALSE(o.FileLinkWithEmail);
  EXPECT_FALSE(o.OpenAfterDownload);
  const struct {
    QString stored, saved, loaded;
  } cases[] = {
      {TStorageOptions::DefaultServerBaseUrl().toUpper(), "", TStorageOptions::DefaultServerBaseUrl()},
      {"https://altro.example.invalid/", "https://altro.example.invalid/", "https://altro.example.invalid/"},
  };
  for (const auto& c : cases) {
    o.ServerBaseUrl = c.stored;
    o.Save(key);
    EXPECT_EQ(qn::RegReadStr(key, "ServerBaseUrl", "?", false), c.saved);
    TStorageOptions back;
    back.Load(key);
    EXPECT_EQ(back.ServerBaseUrl, c.loaded);
  }
}

TEST(CloudOptions, DialogAddsTheSlashAndKeepsDaysInRange) {
  TStorageOptions o;
  qn::TDodirData data;
  o.FillDialogData(kKey, data);
  EXPECT_EQ(data.RegKey, kKey + "\\Options");
  EXPECT_FALSE(data.EditValue("FileLinkExpireCount", "0"));
  EXPECT_FALSE(data.EditValue("FileLinkExpireCount", "366"));
  EXPECT_TRUE(data.EditValue("FileLinkExpireCount", "30"));
  EXPECT_TRUE(data.EditValue("SaveOnProjectPath", "0"));
  EXPECT_FALSE(data.GetField("ProjectsBasePath")->Enabled);
  EXPECT_TRUE(data.EditValue("ServerBaseUrl", ""));
  EXPECT_FALSE(data.Validate());  // an empty address cannot leave the dialog
  EXPECT_TRUE(data.EditValue("ServerBaseUrl", "https://server.example.invalid"));
  EXPECT_TRUE(data.Validate());
  o.TakeDialogData(data);
  EXPECT_EQ(o.ServerBaseUrl, "https://server.example.invalid/");
  EXPECT_EQ(o.FileLinkExpireCount, 30);
  EXPECT_FALSE(o.SaveOnProjectPath);
  EXPECT_EQ(data.Caption, "ZE Deder");
  EXPECT_EQ(data.Title, "ZE Deder - Opzioni");
  // The defaults button puts the six defaults back into the fields.
  EXPECT_TRUE(data.DoDefault());
  EXPECT_EQ(data.GetStr("ServerBaseUrl"), TStorageOptions::DefaultServerBaseUrl());
  EXPECT_TRUE(data.GetBool("SaveOnProjectPath"));
  EXPECT_TRUE(data.GetField("ProjectsBasePath")->Enabled);
  EXPECT_EQ(data.GetStr("ProjectsBasePath"), "Projects");
  EXPECT_EQ(data.GetInt("FileLinkExpireCount"), 365);
  // The dialog itself, confirmed as it stands.
  qn::OnNextModal([](QWidget* w) {
    EXPECT_TRUE(w->grab().save(qntest::freshDir("shots") + "/cloud_options.png", "PNG"));
    static_cast<QDialog*>(w)->accept();
  });
  EXPECT_TRUE(o.ShowDialog(kKey));
}

// The service's link clicked with Shift held opens the information library's hidden form
// (when the library is there) and then goes on as a plain click.
TEST(CloudLoginLink, ShiftClickOpensTheHiddenFormOfTheInformationLibrary) {
  for (bool present : {false, true}) {  // once loaded, a library stays in the process
    qn::TPathTable paths = qn::Paths();
    paths.ModulesDir = present ? qntest::binDir() : qntest::freshDir(QStringLiteral("nomodules"));
    qn::SetPaths(paths);
    qntest::BoxLog boxes;
    QString hidden;
    qn::OnNextModal([&](QWidget* prompt) {
      auto* link = prompt->findChild<QLabel*>(QStringLiteral("LabelUrl"));
      ASSERT_NE(link, nullptr);
      QTest::keyPress(prompt->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
      if (present)
        qn::OnNextModal([&](QWidget* form) {
          hidden = form->windowTitle();
          static_cast<QDialog*>(form)->accept();
        });
      emit link->linkActivated(QStringLiteral("#"));
      QTest::keyRelease(prompt->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
      static_cast<QDialog*>(prompt)->reject();
    });
    QString user, password;
    int result = -1;
    RequestStorageLogin(kKey, lfForced, user, password, {}, result);
    EXPECT_EQ(result, drCancelled) << present;
    if (present) {
      EXPECT_EQ(hidden, QStringLiteral("22/06/2023"));
      EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join("|").toStdString();
    } else {
      EXPECT_TRUE(hidden.isEmpty());
      ASSERT_EQ(boxes.boxes.size(), 1) << boxes.boxes.join("|").toStdString();
      EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Aboutbox122.dll: file non trovato."))) << boxes.boxes[0].toStdString();
    }
  }
}

}  // namespace
