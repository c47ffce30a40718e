#include "platform/win/process.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A child that reports its arguments, folder and process group as JSON on standard output.
const char* kReport =
    "import sys, os, json\n"
    "print(json.dumps({'args': sys.argv[1:], 'cwd': os.getcwd(),"
    " 'own_group': os.getpgrp() == os.getpid()}))\n";

QJsonObject runReport(const QStringList& arguments) {
  QByteArray output;
  EXPECT_TRUE(win::RunAndCapture("python3", QStringList{"-c", kReport} + arguments, 10000, &output));
  return QJsonDocument::fromJson(output).object();
}

}  // namespace

TEST(Process, ArgumentsReachTheProgramLiterally) {
  const QString dir = qntest::freshDir("literal");
  const QStringList arguments = {
      "Progetto uno; rm -rf " + dir,
      "$(touch " + dir + "/pwned)",
      "`touch " + dir + "/pwned2`",
      "a \"quoted\" \\ name",
      "*.dbf",
      "",
  };
  const QJsonObject report = runReport(arguments);
  QStringList got;
  for (const QJsonValue& v : report["args"].toArray()) got << v.toString();
  EXPECT_EQ(got, arguments);
  EXPECT_FALSE(QFileInfo::exists(dir + "/pwned"));
  EXPECT_FALSE(QFileInfo::exists(dir + "/pwned2"));
  EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST(Process, StartsInItsFolderAndGroupWithoutOurDescriptors) {
  const QString dir = qntest::freshDir("work folder");
  const QString out = dir + "/report.txt";
  // A descriptor of ours without close-on-exec must not reach the child.
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::dup2(fd, 57), 57);
  const QString script = QString(
      "import os, sys\n"
      "try:\n    os.fstat(57); inherited = 'yes'\nexcept OSError:\n    inherited = 'no'\n"
      "open(sys.argv[1], 'w').write(os.getcwd() + '|' + str(os.getpgrp() == os.getpid()) + '|' + inherited)\n");
  win::Process process;
  ASSERT_TRUE(win::StartProcess("python3", {"-c", script, out}, dir, &process));
  ASSERT_TRUE(process.wait(10000));
  EXPECT_EQ(process.exitCode(), 0);
  ::close(57);
  ::close(fd);
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), QDir(dir).canonicalPath() + "|True|no");
}

TEST(Process, WaitHonoursItsTimeout) {
  win::Process process;
  ASSERT_TRUE(win::StartProcess("sleep", {"5"}, QString(), &process));
  EXPECT_FALSE(process.wait(50));
  EXPECT_EQ(process.exitCode(), win::STILL_ACTIVE);
  ::kill(process.pid(), SIGTERM);
  EXPECT_TRUE(process.wait(-1));
  EXPECT_EQ(process.exitCode(), 128 + SIGTERM);

  win::Process failing;
  ASSERT_TRUE(win::StartProcess("sh", {"-c", "exit 3"}, QString(), &failing));
  EXPECT_TRUE(failing.wait(10000));
  EXPECT_EQ(failing.exitCode(), 3);
}

TEST(Process, MissingProgramIsReportedAsFailure) {
  win::Process process;
  EXPECT_FALSE(win::StartProcess("no-such-program-here", {}, QString(), &process));
  EXPECT_FALSE(process.valid());
  EXPECT_FALSE(win::StartProcess(qntest::root() + "/missing/prog", {}, QString(), &process));
  EXPECT_FALSE(win::StartProcess("sh", {}, qntest::root() + "/missing-folder", &process));
}

TEST(Process, WindowsCommandLinesSplitWithoutInterpretation) {
  const struct { const char* line; QStringList words; } cases[] = {
      {"Patchrun.exe /silent", {"Patchrun.exe", "/silent"}},
      {"\"C:\\Program Files\\Norvane\\Patchrun.exe\" \"a b;c\" $(x)",
       {"C:\\Program Files\\Norvane\\Patchrun.exe", "a b;c", "$(x)"}},
      {"prog a\\\\b \"c\\\"d\" e\\\\\\\"f", {"prog", "a\\\\b", "c\"d", "e\\\"f"}},
      {"prog \"\" x", {"prog", "", "x"}},
      {"  prog   spaced\targs  ", {"prog", "spaced", "args"}},
      {"C:\\dir\\prog.exe \"ends with slash\\\\\"", {"C:\\dir\\prog.exe", "ends with slash\\"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(win::SplitCommandLine(c.line), c.words) << c.line;
}

TEST(Process, ClosingARunningChildLeavesNoZombie) {
  pid_t pid;
  {
    win::Process process;
    ASSERT_TRUE(win::StartProcess("sleep", {"0.2"}, QString(), &process));
    pid = process.pid();
  }  // closed while running
  // Reaped once it ends: its /proc entry goes away (a zombie would keep it).
  for (int i = 0; i < 500 && QFileInfo::exists(QString("/proc/%1").arg(pid)); ++i) ::usleep(10 * 1000);
  EXPECT_FALSE(QFileInfo::exists(QString("/proc/%1").arg(pid)));
}
