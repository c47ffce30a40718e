// Child processes over posix_spawn: no shell, arguments passed as a list.
#include "platform/win/process.h"

#include "platform/win/ticks.h"

#include <QDebug>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts children through one spawn routine and follows them in two ways. StartProcess hands the
// pid to a Process, which polls, keeps the exit code and sees to it that the child is reaped;
// RunAndCapture keeps the child to itself, reads its output through a pipe and waits for its end.
// OpenDocument and ShowItemInFolder are built on these two. A pid may be reaped only once, so a
// Process has a single owner and is moved.
extern char** environ;

namespace win {
namespace {

// A signal death maps to 128 plus its number, as shells do: signal 9 gives 137.
int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return STILL_ACTIVE;
}

// Spawns the child; `stdoutFd` >= 0 becomes its standard output. Returns the pid or -1.
pid_t spawn(const QString& program, const QStringList& arguments, const QString& workingDir,
            int stdoutFd) {
  if (program.isEmpty()) return -1;
  std::vector<QByteArray> storage;
  storage.push_back(QFile::encodeName(program));
  for (const QString& argument : arguments) storage.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  // argv points into the arrays in `storage`, which must therefore live until the spawn call has
  // returned.
  for (QByteArray& item : storage) argv.push_back(item.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray dir = QFile::encodeName(workingDir);
  if (!workingDir.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
  // File actions run in the order added: the duplication has to come before the closing from 3 up,
  // which would otherwise take the pipe end away first.
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  // Nothing but the standard descriptors reaches the child (tables, locks, sockets stay ours).
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  // Blocked and ignored signals would survive the exec, so both are reset. Group 0 gives the child
  // its own process group, out of reach of terminal signals sent to ours. Each setting takes
  // effect only through its flag below.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const bool onPath = !program.contains(QLatin1Char('/'));
  const int rc = onPath ? ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ)
                        : ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    qInfo().noquote() << "cannot start" << program << ":" << std::strerror(rc);
    return -1;
  }
  return pid;
}

}  // namespace

Process::~Process() { close(); }

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), ended_(other.ended_), exitCode_(other.exitCode_) {
  // Without this the source's destructor would wait for a child it no longer owns.
  other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    close();
    pid_ = other.pid_;
    ended_ = other.ended_;
    exitCode_ = other.exitCode_;
    other.pid_ = -1;
  }
  return *this;
}

// Negative waits without limit, 0 looks once, and a positive time polls every 5 ms. False means
// still running; an object without a child counts as ended.
bool Process::wait(int timeoutMs) {
  if (!valid()) return true;
  const uint64_t deadline = GetTickCount64() + static_cast<uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
  while (!ended_) {
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, timeoutMs < 0 ? 0 : WNOHANG);
    if (got == pid_) {
      // Remembered because a second waitpid on a reaped pid would fail.
      ended_ = true;
      exitCode_ = exitCodeOf(status);
      break;
    }
    if (got < 0 && errno != EINTR) {  // reaped elsewhere: nothing more to learn
      ended_ = true;
      break;
    }
    if (timeoutMs >= 0) {
      if (GetTickCount64() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return true;
}

int Process::exitCode() {
  wait(0);
  return exitCode_;
}

// Lets go of the child without killing it.
void Process::close() {
  if (!valid()) return;
  if (!wait(0)) {
    // A running child must still be reaped when it ends, or it stays a zombie.
    const pid_t pid = pid_;
    // The pid is captured by value, since the thread may outlive this object.
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  pid_ = -1;
  ended_ = false;
  exitCode_ = STILL_ACTIVE;
}

bool StartProcess(const QString& program, const QStringList& arguments, const QString& workingDir,
                  Process* process) {
  const pid_t pid = spawn(program, arguments, workingDir, -1);
  if (pid <= 0) return false;
  Process started;
  started.pid_ = pid;
  // Without a receiver, `started` is closed on return and the child runs on.
  if (process) *process = std::move(started);
  return true;
}

QStringList SplitCommandLine(const QString& commandLine) {
  QStringList result;
  const qsizetype n = commandLine.size();
  qsizetype i = 0;
  auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (i < n) {
    while (i < n && isBlank(commandLine[i])) ++i;
    if (i >= n) break;
    QString argument;
    bool quoted = false;
    // The first word follows its own rule: in "C:\My Apps\a.exe" the quotes vanish and the
    // backslashes stay.
    const bool first = result.isEmpty();
    while (i < n && (quoted || !isBlank(commandLine[i]))) {
      const QChar c = commandLine[i];
      if (first) {
        // The program name: quotes group, backslashes are plain characters.
        if (c == QLatin1Char('"')) quoted = !quoted;
        else argument += c;
        ++i;
        continue;
      }
      if (c == QLatin1Char('\\')) {
        qsizetype slashes = 0;
        while (i < n && commandLine[i] == QLatin1Char('\\')) ++slashes, ++i;
        if (i < n && commandLine[i] == QLatin1Char('"')) {
          argument += QString(slashes / 2, QLatin1Char('\\'));
          // Before a quote, backslashes pair up: three give one backslash and a literal quote; two
          // give one, and the quote is left for the next round to toggle quoting.
          if (slashes % 2) {
            argument += QLatin1Char('"');
            ++i;
          }
        } else {
          argument += QString(slashes, QLatin1Char('\\'));
        }
      } else if (c == QLatin1Char('"')) {
        if (quoted && i + 1 < n && commandLine[i + 1] == QLatin1Char('"')) {
          argument += QLatin1Char('"');  // "" inside quotes stands for one quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += c;
        ++i;
      }
    }
    // An empty pair of quotes arrives here as an empty argument and is kept.
    result << argument;
  }
  return result;
}

bool OpenDocument(const QString& path, Process* process) {
  // True tells only that xdg-open was started.
  return StartProcess(QStringLiteral("xdg-open"), {path}, QString(), process);
}

bool ShowItemInFolder(const QString& path) {
  // dbus-send separates the items of an array at commas.
  const QString uri = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded().replace(',', "%2C"));
  QByteArray reply;
  // With --print-reply dbus-send waits for the answer, so a refused call shows in its exit status.
  return RunAndCapture(QStringLiteral("dbus-send"),
                       {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                        QStringLiteral("--dest=org.freedesktop.FileManager1"), QStringLiteral("--type=method_call"),
                        QStringLiteral("/org/freedesktop/FileManager1"),
                        QStringLiteral("org.freedesktop.FileManager1.ShowItems"), QStringLiteral("array:string:") + uri,
                        QStringLiteral("string:")},
                       5000, &reply);
}

bool RunAndCapture(const QString& program, const QStringList& arguments, int timeoutMs,
                   QByteArray* output) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  // The child holds the write end as its output. Our copy is closed right after, or read would
  // never see the end of the data.
  const pid_t pid = spawn(program, arguments, QString(), pipeFds[1]);
  ::close(pipeFds[1]);
  if (pid <= 0) {
    ::close(pipeFds[0]);
    return false;
  }
  QByteArray data;
  const uint64_t deadline = GetTickCount64() + static_cast<uint64_t>(timeoutMs);
  bool timedOut = false;
  for (;;) {
    const uint64_t now = GetTickCount64();
    if (now >= deadline) {
      timedOut = true;
      break;
    }
    pollfd pfd{pipeFds[0], POLLIN, 0};
    // Only the time left is waited for, so the limit covers the whole output, not each piece.
    const int ready = ::poll(&pfd, 1, static_cast<int>(deadline - now));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = true;
      break;
    }
    char buffer[4096];
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    data.append(buffer, got);
  }
  ::close(pipeFds[0]);
  // The kill comes before the blocking waitpid, which could otherwise hang on a child that does
  // not finish.
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Output read so far is handed over even when the result is false.
  if (output) *output = data;
  return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace win
