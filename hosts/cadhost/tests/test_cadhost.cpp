// End to end: the cadhost program receives the libraries' commands: its own queue drained
// after start, and command lines from a second program named Cmdhost, in the order sent,
// also through the saved host window; a host that died or hangs holds the sender up no
// longer than the time-out.
#include "common/settings/registry_routines.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <csignal>

namespace {

// A running cadhost with its record file; ends when the test closes its input.
class CadHost {
 public:
  explicit CadHost(const QStringList& args) : record_(qntest::freshDir("cadhost") + "/record.txt") {
    process_.start(qntest::binDir() + "/cadhost", QStringList{"--quit-on-eof", "--record", record_} + args);
    if (!process_.waitForStarted(10000)) return;
    QElapsedTimer timer;
    timer.start();
    while (!process_.canReadLine() && timer.elapsed() < 20000) process_.waitForReadyRead(200);
    const QRegularExpressionMatch ready = QRegularExpression("^READY (\\d+)").match(process_.readLine());
    if (ready.hasMatch()) window_ = ready.captured(1);
  }
  ~CadHost() { Close(); }

  const QString& Window() const { return window_; }
  qint64 Pid() const { return process_.processId(); }
  void Close() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(20000)) process_.kill();
  }
  // The record's lines that start with one of the prefixes, once `last` is among them (or
  // after 20 s), or at once without `last`.
  QStringList Lines(const QStringList& prefixes, const QString& last = QString()) const {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
      QStringList lines;
      for (const QString& line : QString::fromUtf8(qntest::readFile(record_)).split('\n'))
        for (const QString& prefix : prefixes)
          if (line.startsWith(prefix)) lines << line;
      if (last.isEmpty() || lines.contains(last) || timer.elapsed() > 20000) return lines;
      QThread::msleep(50);
    }
  }
  QString Stderr() { return QString::fromUtf8(process_.readAllStandardError()); }

 private:
  QString record_;   // the file the host records into
  QProcess process_;
  QString window_;   // its main window, as printed
};

// Runs the Cmdhost test program; its exit code, -1 when it did not end in time. `queuedMs`:
// how long its calls took.
int RunCmdhost(const QStringList& args, qint64* elapsedMs = nullptr, qint64* queuedMs = nullptr) {
  QProcess cmdhost;
  QElapsedTimer timer;
  timer.start();
  cmdhost.start(qntest::binDir() + "/cadstubs/Cmdhost", args);
  const bool ended = cmdhost.waitForFinished(60000);
  if (elapsedMs) *elapsedMs = timer.elapsed();
  if (!ended) cmdhost.kill();
  const QRegularExpressionMatch queued = QRegularExpression("QUEUED (\\d+)").match(cmdhost.readAllStandardOutput());
  if (queuedMs) *queuedMs = queued.hasMatch() ? queued.captured(1).toLongLong() : -1;
  return ended && cmdhost.exitStatus() == QProcess::NormalExit ? cmdhost.exitCode() : -1;
}

class CadHostEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hand-off file's folder, for the host and the libraries it loads.
    qn::RegWriteMachineStr("Software\\Norvane\\R12.2", "LocalCommonDir", qntest::freshDir("common"), false);
  }
};

TEST_F(CadHostEndToEnd, TheHostDrainsItsQueueInOrder) {
  CadHost host({"--schedule", "_LINE", "--schedule", "_ZOOM E", "--schedule", "_REGEN", "--start"});
  ASSERT_FALSE(host.Window().isEmpty()) << host.Stderr().toStdString();
  EXPECT_EQ(host.Lines({"COMMAND", "CALLBACK", "NEXT"}, "NEXT 0"),
            (QStringList{"COMMAND _DRAGCMD", "CALLBACK _LINE", "CALLBACK _ZOOM E", "CALLBACK _REGEN", "NEXT 0"}));
  // The pull command: ESC ESC "_DRAGCMD" CR and the terminator in UTF-16, and the window
  // was activated.
  const QStringList copies = host.Lines({"COPYDATA", "ACTIVATE"}, "ACTIVATE");
  ASSERT_EQ(copies.size(), 2) << copies.join('|').toStdString();
  EXPECT_EQ(copies[0], "COPYDATA dwData=1 cbData=24 wParam=0 bytes=1b001b005f00440052004100470043004d0044000d000000");
  EXPECT_EQ(copies[1], "ACTIVATE");
}

TEST_F(CadHostEndToEnd, CommandsFromCmdhostArriveInTheOrderSent) {
  CadHost host({});
  ASSERT_FALSE(host.Window().isEmpty()) << host.Stderr().toStdString();
  constexpr int kCommands = 40;
  ASSERT_EQ(RunCmdhost({host.Window(), QString::number(kCommands)}), 0);
  QStringList expected;
  for (int i = 1; i <= kCommands; ++i) expected << QString("COMMAND CMD%1").arg(i);
  EXPECT_EQ(host.Lines({"COMMAND"}, expected.last()), expected);
  const QStringList copies = host.Lines({"COPYDATA"});
  ASSERT_FALSE(copies.isEmpty());
  EXPECT_EQ(copies[0], "COPYDATA dwData=1 cbData=12 wParam=0 bytes=43004d00440031000d000000");
}

TEST_F(CadHostEndToEnd, ASavedHostWindowTakesTheCommandsOfCmdhost) {
  CadHost host({"--ansi"});
  ASSERT_FALSE(host.Window().isEmpty()) << host.Stderr().toStdString();
  // Cmdhost's own form is the target; the saved host window is the CAD's.
  ASSERT_EQ(RunCmdhost({"0", "2", "10000", host.Window()}), 0);
  EXPECT_EQ(host.Lines({"COMMAND"}, "COMMAND CMD2"), (QStringList{"COMMAND CMD1", "COMMAND CMD2"}));
  const QStringList copies = host.Lines({"COPYDATA"});
  ASSERT_FALSE(copies.isEmpty());
  EXPECT_EQ(copies[0], "COPYDATA dwData=1 cbData=6 wParam=0 bytes=434d44310d00");  // ANSI
}

TEST_F(CadHostEndToEnd, ADeadOrHungHostHoldsTheSenderNoLongerThanTheTimeOut) {
  QString window;
  {
    CadHost dead({});
    window = dead.Window();
    ASSERT_FALSE(window.isEmpty());
  }
  qint64 elapsed = 0;
  EXPECT_EQ(RunCmdhost({window, "3", "10000"}, &elapsed), 0);
  EXPECT_LT(elapsed, 10000);  // refused at once, not waited for

  CadHost hung({});
  ASSERT_FALSE(hung.Window().isEmpty());
  ASSERT_EQ(::kill(pid_t(hung.Pid()), SIGSTOP), 0);
  qint64 queued = 0;
  EXPECT_EQ(RunCmdhost({hung.Window(), "2", "300"}, &elapsed, &queued), 0);
  ::kill(pid_t(hung.Pid()), SIGCONT);
  EXPECT_LT(elapsed, 10000);
  EXPECT_GE(elapsed, 600);                   // each command waited for its time-out ...
  EXPECT_TRUE(queued >= 0 && queued < 300);  // ... on the sender thread, not the caller's
  EXPECT_TRUE(hung.Lines({"COMMAND"}).isEmpty());  // nothing half delivered later
}

}  // namespace
