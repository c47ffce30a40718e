// The updater programs (stand-ins that record their arguments), the data-version check, the
// update schedule with an injected clock, the registry backup, and the per-user values.
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/settings/updater.h"
#include "common/settings/user_values.h"
#include "platform/win/ini_file.h"
#include "platform/win/message_presenter.h"
#include "platform/win/registry.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qn;

namespace {

const QString kUpdate = "Software\\Norvane\\R12.2\\QnUpdate";

struct Install {
  QString modules, shared, common, calls;
};

// An installation with blanks in its path, a common folder with its main settings file.
Install MakeInstall(const QString& name) {
  Install i;
  const QString root = qntest::freshDir(name) + "/Program Files/Norvane R12";
  i.modules = root + "/Bin";
  i.shared = root + "/Shared";
  i.common = root + "/Common";
  i.calls = qntest::freshDir(name + "calls") + "/calls.txt";
  for (const QString& f : {i.modules, i.shared, i.common}) QDir().mkpath(f);
  TPathTable t;
  t.ModulesDir = i.modules;
  t.InstallRootFound = true;
  t.DeriveInstallFolders();
  t.CommonDir = t.LocalCommonDir = i.common;
  t.DeriveIniFiles(false);
  SetPaths(t);
  return i;
}

// A stand-in program that appends its path and arguments, one line per start.
void MakeProgram(const QString& path, const QString& calls) {
  qntest::writeFile(path, ("#!/bin/sh\nprintf '%s|%s\\n' \"$0\" \"$*\" >> '" + calls + "'\n").toUtf8());
  ::chmod(QFile::encodeName(path).constData(), 0755);
}

// The lines the stand-ins wrote, waiting (generously) for `count` of them.
QStringList Calls(const Install& i, int count) {
  for (int waited = 0; waited < 30000; waited += 50) {
    const QStringList lines = QString::fromUtf8(qntest::readFile(i.calls)).split('\n', Qt::SkipEmptyParts);
    if (lines.size() >= count) return lines;
    QThread::msleep(50);
  }
  return QString::fromUtf8(qntest::readFile(i.calls)).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST(Updater, ProgramsStartFromTheInstallationQuotedAndOnlyWhenTrusted) {
  const Install i = MakeInstall("updater");
  RunUpdater(true);  // none installed: nothing
  MakeProgram(i.modules + "/Patchrun", i.calls);
  RunUpdater(true);  // not in Shared: the one in Bin
  EXPECT_EQ(Calls(i, 1), QStringList{i.modules + "/Patchrun|/notify"});
  MakeProgram(i.shared + "/Patchrun", i.calls);
  MakeProgram(i.shared + "/Duzidura", i.calls);
  RunUpdater(false);
  RunDuzidura(true);
  const QStringList calls = Calls(i, 3);
  ASSERT_EQ(calls.size(), 3);
  EXPECT_TRUE(calls.contains(i.shared + "/Patchrun|"));
  EXPECT_TRUE(calls.contains(i.shared + "/Duzidura|/check"));

  // A program others may replace, or any program after the fallback root, is not started.
  ::chmod(QFile::encodeName(i.shared + "/Duzidura").constData(), 0757);
  EXPECT_FALSE(IsTrustedInstallFile(i.shared + "/Duzidura"));
  ::chmod(QFile::encodeName(i.shared).constData(), 0777);
  EXPECT_FALSE(IsTrustedInstallFile(i.shared + "/Patchrun"));
  ::chmod(QFile::encodeName(i.shared).constData(), 0755);
  EXPECT_TRUE(IsTrustedInstallFile(i.shared + "/Patchrun"));
  TPathTable fallback = Paths();
  fallback.InstallRootFound = false;
  SetPaths(fallback);
  EXPECT_FALSE(IsTrustedInstallFile(i.shared + "/Patchrun"));
}

TEST(Updater, DataVersionAndTheFirstStartCheck) {
  const Install i = MakeInstall("version");
  win::ScriptedMessagePresenter presenter;
  EXPECT_FALSE(CheckDataVersion(i.common, false));
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text, "Il percorso \"" + i.common +
                                           "\" non contiene archivi Norvane utilizzabili da questa versione.\rFile "
                                           "mancante: \"" + i.common + "/Version.inf\"");
  EXPECT_EQ(presenter.shown()[0].icon(), win::MB_ICONERROR);
  qntest::writeFile(i.common + "/Version.inf", "DbName=Plant\r\nDatabaseId=R12.1\r\n");
  EXPECT_FALSE(CheckDataVersion(i.common, false));
  EXPECT_TRUE(presenter.shown()[1].text.endsWith(
      "La versione del file \"" + i.common + "/Version.inf\" non contiene l'identificativo di versione (\"DatabaseId=R12.2\")"));
  qntest::writeFile(i.common + "/Version.inf", "DbName=Plant\r\nDatabaseId=R12.2\r\nDatabaseLib=1\r\n");
  EXPECT_TRUE(CheckDataVersion(i.common, false));
  // The marker counts wherever it stands in the file.
  qntest::writeFile(i.common + "/Version.inf", "Note=" + QByteArray(128 * 1024, 'x') + "\r\nDatabaseId=R12.2\r\n");
  EXPECT_TRUE(CheckDataVersion(i.common, false));
  EXPECT_EQ(presenter.shown().size(), 2u);
  EXPECT_TRUE(CheckDataVersion(i.shared, true));
  EXPECT_EQ(qntest::readFile(i.shared + "/Version.inf"), "DatabaseId=R12.2\r\n");

  // The first-start check: once, then marked done.
  MakeProgram(i.shared + "/Duzidura", i.calls);
  CheckDuziduraOnce();  // no main settings file yet: nothing
  qntest::writeFile(Paths().MainIniFile, "[Reserved]\r\nCheckDuzidura=1\r\n");
  CheckDuziduraOnce();  // already done: nothing
  qntest::writeFile(Paths().MainIniFile, "[Reserved]\r\nCheckDuzidura=0\r\n");
  CheckDuziduraOnce();
  EXPECT_EQ(Calls(i, 1), QStringList{i.shared + "/Duzidura|/check"});
  EXPECT_EQ(win::GetPrivateProfileString("Reserved", "CheckDuzidura", "", Paths().MainIniFile), "1");
}

TEST(Updater, ScheduleStartsTheClockThenRunsByCheckTime) {
  const Install i = MakeInstall("schedule");
  MakeProgram(i.shared + "/Patchrun", i.calls);
  const double now = 46000.5;
  SetUpdateClockForTests([now] { return now; });
  ScheduledUpdateCheck();
  EXPECT_EQ(RegReadFloat(kUpdate, "LastExecute", -1), now);
  EXPECT_EQ(RegReadFloat(kUpdate, "LastExecuteNotify", -1), now);
  EXPECT_EQ(RegReadInt(kUpdate, "CheckTime", -1, false), 2);
  ScheduledUpdateCheck();  // once per process
  EXPECT_TRUE(qntest::readFile(i.calls).isEmpty());

  const struct {
    int checkTime;
    double lastExecute, lastNotify;
    const char* call;
    double expectedExecute, expectedNotify;
  } cases[] = {
      {2, now - 8, now - 3, "", now, now - 3},          // weekly and due: without /notify
      {2, now - 6, now - 3, "/notify", now - 6, now},   // not due: the daily notice
      {0, now - 90, now - 2, "/notify", now - 90, now}, // schedule off: only the notice
      {0, now - 90, now - 0.5, nullptr, now - 90, now - 0.5},
      {1, now - 1.5, now - 0.5, "", now, now - 0.5},
      {3, now - 29, now - 0.5, nullptr, now - 29, now - 0.5},
  };
  int expectedCalls = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.checkTime);
    RegWriteInt(kUpdate, "CheckTime", c.checkTime);
    RegWriteFloat(kUpdate, "LastExecute", c.lastExecute);
    RegWriteFloat(kUpdate, "LastExecuteNotify", c.lastNotify);
    SetUpdateClockForTests([now] { return now; });
    ScheduledUpdateCheck();
    EXPECT_EQ(RegReadFloat(kUpdate, "LastExecute", -1), c.expectedExecute);
    EXPECT_EQ(RegReadFloat(kUpdate, "LastExecuteNotify", -1), c.expectedNotify);
    if (c.call) {
      const QStringList calls = Calls(i, ++expectedCalls);
      ASSERT_EQ(calls.size(), expectedCalls);
      EXPECT_EQ(calls.last(), i.shared + "/Patchrun|" + c.call);
    }
  }
  SetUpdateClockForTests({});
}

TEST(Updater, RegistryBackupIsImportedWholeOrNotAtAll) {
  const Install i = MakeInstall("backup");
  EXPECT_EQ(RegBackupFileName(), i.shared + "/RegBackup.reg");
  EXPECT_FALSE(ImportRegBackup());  // no file
  // A file with a broken line after good ones changes nothing.
  qntest::writeFile(RegBackupFileName(),
                    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Norvane\\R12.2]\r\n"
                    "\"LocalCommonDir\"=\"/srv/Common\"\r\n\"Broken\"=dword:zz\r\n");
  EXPECT_FALSE(ImportRegBackup());
  EXPECT_FALSE(RegKeyExists("Software\\Norvane", win::HKEY_LOCAL_MACHINE));
  qntest::writeFile(RegBackupFileName(),
                    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Norvane\\R12.2]\r\n"
                    "\"LocalCommonDir\"=\"/srv/Common\"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Norvane\\R12.2\\QnUpdate]\r\n"
                    "\"CheckTime\"=dword:00000003\r\n");
  // Writable by others: refused.
  ::chmod(QFile::encodeName(RegBackupFileName()).constData(), 0666);
  CheckMakerKey();
  EXPECT_FALSE(RegKeyExists("Software\\Norvane", win::HKEY_LOCAL_MACHINE));
  ::chmod(QFile::encodeName(RegBackupFileName()).constData(), 0644);
  CheckMakerKey();
  EXPECT_EQ(RegReadMachineStr("Software\\Norvane\\R12.2", "LocalCommonDir", "", false), "/srv/Common");
  EXPECT_EQ(RegReadInt(kUpdate, "CheckTime", 0, false), 3);
}

TEST(UserValues, CountersProxyAndScramble) {
  IncUsageCounter("Stampa");
  EXPECT_EQ(RegReadLastInt("Counters", "Stampa", 0), 1);
  IncUsageCounter("Stampa");
  EXPECT_EQ(RegReadLastInt("Counters", "Stampa", 0), 2);
  EXPECT_EQ(RegReadUserInt("Report", "Colonne", 4), 4);  // created with its default
  EXPECT_EQ(RegReadInt("Software\\Norvane\\R12.2\\User\\Report", "Colonne", 0, false), 4);

  TProxyData proxy;
  proxy.Load("Software\\Norvane\\R12.2\\Download");
  EXPECT_FALSE(proxy.UseProxy);
  EXPECT_TRUE(proxy.ProxyAddress.isEmpty());
  proxy.UseProxy = true;
  proxy.ProxyAddress = "proxy.lan";
  proxy.ProxyPort = "3128";
  proxy.ProxyPassword = "pr0xy-Pass";
  proxy.Save("Software\\Norvane\\R12.2\\Download");
  EXPECT_EQ(proxy.GetUrl("http://"), "http://proxy.lan");
  proxy.ProxyAddress = "http://proxy.lan";
  EXPECT_EQ(proxy.GetUrl("http://"), "http://proxy.lan");
  TProxyData back;
  back.Load("Software\\Norvane\\R12.2\\Download");
  EXPECT_TRUE(back.UseProxy);
  EXPECT_EQ(back.ProxyPassword, "pr0xy-Pass");
  const QByteArray hive = qntest::readFile(win::hiveFilePath(win::HKEY_CURRENT_USER));
  EXPECT_FALSE(hive.contains("pr0xy"));
  // A password an older version stored in the clear is still read.
  RegWriteStr("Software\\Norvane\\R12.2\\Old", "ProxyPassword", "in chiaro");
  back.Load("Software\\Norvane\\R12.2\\Old");
  EXPECT_EQ(back.ProxyPassword, "in chiaro");

  for (const QString& text : {QString("utente@example.com"), QString("pässwörd €\U0001F600"), QString()}) {
    const QString scrambled = ScrambleText(text);
    EXPECT_EQ(scrambled.size(), text.size());
    if (!text.isEmpty()) {
      EXPECT_NE(scrambled, text);
    }
    EXPECT_FALSE(scrambled.contains(QChar(0)));
    EXPECT_EQ(ScrambleText(scrambled), text);
  }
  // The key is a setting.
  const QString before = ScrambleText("utente");
  RegWriteMachineStr("Software\\Norvane\\R12.2\\All Products", "ScrambleKey", "altra chiave", false);
  EXPECT_NE(ScrambleText("utente"), before);
  EXPECT_EQ(ScrambleText(ScrambleText("utente")), "utente");
}
