#include "common/files/program_routines.h"
#include "platform/win/registry.h"
#include "qn_test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qn;

namespace {

// A stand-in for a desktop program: writes its arguments, one per line, to `out`.
QString fakeProgram(const QString& dir, const QString& name, const QString& out) {
  QDir().mkpath(dir);
  const QString path = dir + "/" + name;
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'\n").toUtf8());
  f.close();
  ::chmod(QFile::encodeName(path).constData(), 0755);
  return path;
}

QString readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

// Puts `dir` first on PATH for one test.
class PathScope {
 public:
  explicit PathScope(const QString& dir) : old_(qgetenv("PATH")) {
    qputenv("PATH", QFile::encodeName(dir) + ":" + old_);
  }
  ~PathScope() { qputenv("PATH", old_); }
 private:
  QByteArray old_;
};

}  // namespace

TEST(Programs, FileNamesWithShellCharactersAreNotInterpreted) {
  const QString dir = qntest::freshDir("prog dir");
  const QString out = dir + "/args.txt";
  const QString program = fakeProgram(dir + "/bin", "report", out);
  const QString hostile = dir + "/Progetto; touch " + dir + "/pwned $(touch " + dir + "/pwned2).dwg";

  win::Process process;
  ASSERT_TRUE(StartProgramEx(program, {hostile, "*"}, dir, process));
  ASSERT_TRUE(process.wait(10000));
  EXPECT_EQ(readAll(out), hostile + "\n*\n");
  EXPECT_FALSE(QFileInfo::exists(dir + "/pwned"));
  EXPECT_FALSE(QFileInfo::exists(dir + "/pwned2"));

  // A stored command line: quotes group, nothing else is interpreted.
  QFile::remove(out);
  win::Process second;
  ASSERT_TRUE(StartProgramEx("\"" + program + "\" \"a b;c\" $(x) `y`", QString(), second));
  ASSERT_TRUE(second.wait(10000));
  EXPECT_EQ(readAll(out), "a b;c\n$(x)\n`y`\n");

  EXPECT_FALSE(StartProgram(dir + "/missing.exe", {}, QString()));
  EXPECT_FALSE(StartProgram(QString(), QString()));
}

TEST(Programs, StoredProgramPathIsFoundIgnoringCase) {
  const QString dir = qntest::freshDir("Stored");
  const QString out = dir + "/out.txt";
  fakeProgram(dir + "/Bin", "Patchrun", out);
  win::Process process;
  ASSERT_TRUE(StartProgramEx(dir + "\\bin\\PATCHRUN /silent", dir, process));
  ASSERT_TRUE(process.wait(10000));
  EXPECT_EQ(readAll(out), "/silent\n");
}

TEST(Programs, WaitShellExecuteOpensTheDocumentAndWaits) {
  const QString dir = qntest::freshDir("shell");
  const QString out = dir + "/opened.txt";
  fakeProgram(dir + "/bin", "xdg-open", out);
  PathScope path(dir + "/bin");
  const QString document = dir + "/Distinta $(x).pdf";
  QFile(document).open(QIODevice::WriteOnly);

  WaitShellExecute("open", document);
  EXPECT_EQ(readAll(out), document + "\n");  // written before it returned

  QFile::remove(out);
  WaitShellExecute("print", document);  // no desktop verb for it: nothing runs
  EXPECT_FALSE(QFileInfo::exists(out));

  // The file manager opens the folder with the file selected.
  const QString asked = dir + "/asked.txt";
  fakeProgram(dir + "/bin", "dbus-send", asked);
  QFile::remove(out);
  ShowInExplorer(0, dir + "/missing.pdf");  // a missing file shows nothing
  EXPECT_EQ(readAll(asked), "<missing>");
  ShowInExplorer(0, document);
  EXPECT_EQ(readAll(asked).split(QLatin1Char(10)).mid(5, 3).join('|'),
            "org.freedesktop.FileManager1.ShowItems|array:string:" +
                QString::fromLatin1(QUrl::fromLocalFile(document).toEncoded()) + "|string:");
  EXPECT_EQ(readAll(out), "<missing>");
  // Without a file manager that answers, the browser shows the folder.
  QFile refusing(dir + "/bin/dbus-send");
  ASSERT_TRUE(refusing.open(QIODevice::WriteOnly | QIODevice::Truncate));
  refusing.write("#!/bin/sh\nexit 1\n");
  refusing.close();
  ShowInExplorer(0, document);
  // Not waited for: give the browser stand-in a moment to write.
  for (int i = 0; i < 500 && readAll(out) != dir + "\n"; ++i) QThread::msleep(10);
  EXPECT_EQ(readAll(out), dir + "\n");
}

TEST(Programs, RegisterFileTypeWritesTheOpenCommand) {
  RegisterFileType(".upe", "Norvane.Progetto", "/opt/norvane/bin/plotview", false);
  RegisterFileType(".upx", "Norvane.Altro", QString(), false);

  win::TRegistry registry(win::KEY_READ);
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Classes\\.upe"));
  EXPECT_EQ(registry.ReadString(""), "Norvane.Progetto");
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Classes\\Norvane.Progetto\\shell\\open\\command"));
  EXPECT_EQ(registry.ReadString(""), "\"/opt/norvane/bin/plotview\" \"%1\"");
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Classes\\Norvane.Altro\\shell\\open\\command"));
  EXPECT_EQ(registry.ReadString(""), "\"" + QCoreApplication::applicationFilePath() + "\" \"%1\"");
}

TEST(Programs, RunDocumentStartsProgramsAndOpensTheRest) {
  const QString dir = qntest::freshDir("rundoc");
  const QString opened = dir + "/opened.txt";
  fakeProgram(dir + "/bin", "xdg-open", opened);
  PathScope path(dir + "/bin");
  const QString started = dir + "/started.txt";
  const QString program = fakeProgram(dir + "/prog", "Report", started);
  const QString document = dir + "/Schema 1.pdf";
  QFile(document).open(QIODevice::WriteOnly);

  // Not waited for: give the stand-ins a moment to write.
  auto settle = [](const QString& file, const QString& expected) {
    for (int i = 0; i < 500 && readAll(file) != expected; ++i) QThread::msleep(10);
    return readAll(file);
  };
  RunDocument(program, 1);
  EXPECT_EQ(settle(started, ""), "");  // started itself, without arguments
  RunDocument(document, 1);
  EXPECT_EQ(settle(opened, document + "\n"), document + "\n");
  RunDocument("https://example.invalid/area-clienti/user_cloud.php", 1);
  EXPECT_EQ(settle(opened, "https://example.invalid/area-clienti/user_cloud.php\n"),
            "https://example.invalid/area-clienti/user_cloud.php\n");
  // A stored Windows path is a file, not an address with the scheme "c".
  RunDocument("C:" + QString(document).replace('/', '\\'), 1);
  EXPECT_EQ(settle(opened, document + "\n"), document + "\n");
}

TEST(Programs, RunElevatedWaitsWhileEventsFlow) {
  const QString dir = qntest::freshDir("elevated");
  const QString out = dir + "/args.txt";
  const QString program = fakeProgram(dir + "/bin", "reg", out);
  bool eventSeen = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { eventSeen = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(RunElevated(0, program, "IMPORT \"" + dir + "/Reg Backup.reg\"", true, true, false));
  EXPECT_EQ(readAll(out), "IMPORT\n" + dir + "/Reg Backup.reg\n");  // ended before it returned
  EXPECT_TRUE(eventSeen);
  EXPECT_FALSE(RunElevated(0, dir + "/missing", "", true, false, true));
}
