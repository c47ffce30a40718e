// The runner of the hosts in C, and the reading of strace's log.
#include "qn_bare_host.h"

#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>

namespace qntest {
namespace {

// The calls that create, change or remove a name, or open a file for writing.
const char kTracedCalls[] =
    "trace=open,openat,openat2,creat,mkdir,mkdirat,unlink,unlinkat,rmdir,rename,renameat,renameat2,"
    "link,linkat,symlink,symlinkat,truncate";

bool Inside(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// One line of `strace -f -y` output: the paths it writes, made absolute against `cwd`.
QStringList WrittenPaths(const QString& line, const QString& cwd, QString& call) {
  static const QRegularExpression head(QStringLiteral(R"(^(?:\d+\s+)?(\w+)\((.*)$)"));
  const QRegularExpressionMatch m = head.match(line);
  if (!m.hasMatch()) return {};  // a resumed call: its start was read already
  call = m.captured(1);
  const QString args = m.captured(2);
  if (call.startsWith(QLatin1String("open")) &&
      !QRegularExpression(QStringLiteral("O_WRONLY|O_RDWR|O_CREAT|O_TRUNC")).match(args).hasMatch())
    return {};
  static const QRegularExpression token(QStringLiteral(R"re(AT_FDCWD|\d+<([^>]*)>|"((?:[^"\\]|\\.)*)")re"));
  QStringList paths;
  QString base = cwd;
  bool first = true;
  for (auto it = token.globalMatch(args); it.hasNext();) {
    const QRegularExpressionMatch t = it.next();
    if (t.captured(0) == QLatin1String("AT_FDCWD")) {
      base = cwd;
    } else if (t.capturedStart(1) >= 0) {
      base = t.captured(1);
    } else {
      const QString path = t.captured(2);
      // A symbolic link's target is only text.
      const bool target = first && call.startsWith(QLatin1String("symlink"));
      first = false;
      if (!target) paths << QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : base + QLatin1Char('/') + path);
      base = cwd;
    }
  }
  return paths;
}

QStringList StrayWrites(const QString& logFile, const QString& cwd) {
  QFile log(logFile);
  if (!log.open(QIODevice::ReadOnly)) return {QStringLiteral("no strace log")};
  const QStringList allowed{root(), QDir::cleanPath(binDir()), QStringLiteral("/dev"), QStringLiteral("/proc")};
  QStringList stray;
  for (const QByteArray& raw : log.readAll().split('\n')) {
    QString call;
    for (const QString& path : WrittenPaths(QString::fromUtf8(raw), cwd, call)) {
      bool ok = false;
      for (const QString& folder : allowed) ok = ok || Inside(path, folder);
      if (!ok) stray << call + QLatin1Char(' ') + path.left(200);
    }
  }
  return stray;
}

}  // namespace

TBareRun runBareHost(const QString& host, const QString& library, const QString& caseId, const QString& name,
                     TDisplay display, bool traced, const QString& workDir, int timeoutMs) {
  static std::atomic<int> runs{0};
  const int run = runs++;
  const QString cwd = workDir.isEmpty() ? freshDir(QStringLiteral("bare_host_%1").arg(run)) : workDir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  if (display == TDisplay::Offscreen) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (display == TDisplay::Unreachable) env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
  const QString runtime = root() + QStringLiteral("/runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  QString program = binDir() + QLatin1Char('/') + host;
  QStringList args{binDir() + QLatin1Char('/') + library, caseId, name};
  const QString logFile = root() + QStringLiteral("/strace_%1.log").arg(run);
  if (traced) {
    // The leak check cannot run under a tracer.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    args = QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-z"),
                       QStringLiteral("-s"), QStringLiteral("20000"), QStringLiteral("-e"), QLatin1String(kTracedCalls),
                       QStringLiteral("-o"), logFile, program} +
           args;
    program = QStringLiteral("strace");
  }
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(cwd);
  process.start(program, args);
  TBareRun result;
  result.workDir = cwd;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    result.errors = QStringLiteral("time-out; ");
  } else {
    result.ended = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
  }
  result.answer = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  result.errors += QString::fromUtf8(process.readAllStandardError()).right(3000);
  if (traced) result.strayWrites = StrayWrites(logFile, cwd);
  return result;
}

void expectAnswersWithEveryDisplay(const QString& host, const QString& library, const std::vector<TBareCase>& cases) {
  for (TDisplay display : {TDisplay::Offscreen, TDisplay::None, TDisplay::Unreachable})
    for (const TBareCase& c : cases) {
      const TBareRun run = runBareHost(host, library, QLatin1String(c.id), QLatin1String(c.name), display);
      SCOPED_TRACE(std::string(c.id) + " display " + std::to_string(int(display)) + ": " + describe(run).toStdString());
      EXPECT_TRUE(run.ended);
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.answer, QLatin1String(c.answer));
    }
}

QStringList badFileNames(const QString& extension) {
  return {QStringLiteral("<null>"),
          QString(),
          QStringLiteral("Missing") + extension,
          QStringLiteral("N").repeated(300 - int(extension.size())) + extension,
          QStringLiteral("N").repeated(10000 - int(extension.size())) + extension,
          QStringLiteral("../").repeated(40) + QStringLiteral("Escaped") + extension};
}

QString describe(const TBareRun& run) {
  return QStringLiteral("ended %1, exit %2, answer '%3', stray writes: %4\nstderr: %5")
      .arg(run.ended)
      .arg(run.exitCode)
      .arg(run.answer, run.strayWrites.join(QStringLiteral("; ")), run.errors);
}

}  // namespace qntest
