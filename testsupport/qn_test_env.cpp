// Fresh per-process test environment: no test ever sees the user's real registry or home.
#include "qn_test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

namespace qntest {
namespace {

QString g_root;

QString subDir(const char* name) {
  const QString path = g_root + "/" + name;
  QDir().mkpath(path);
  ::chmod(QFile::encodeName(path).constData(), 0700);
  return path;
}

void setEnv(const char* name, const QString& value) {
  ::setenv(name, QFile::encodeName(value).constData(), 1);
}

}  // namespace

QString root() { return g_root; }
QString homeDir() { return subDir("home"); }
QString registryDir() { return subDir("registry"); }
QString tempDir() { return subDir("tmp"); }

QString freshDir(const QString& name) {
  QString path = g_root + "/t/" + name;
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

QString iniReadByPython(const QString& path, const QString& encoding) {
  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import configparser,sys\n"
                               "c=configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform=str\n"
                               "c.read(sys.argv[1],encoding=sys.argv[2])\n"
                               "out=[s+'/'+k+'='+v for s in c.sections() for k,v in c[s].items()]\n"
                               "sys.stdout.buffer.write('\\n'.join(sorted(out)).encode('utf-8'))\n"),
                path, encoding});
  if (!python.waitForFinished(20000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput());
}

QString sourceDir() { return QStringLiteral(QN_TEST_SOURCE_DIR); }

QString binDir() { return QStringLiteral(QN_TEST_BINARY_DIR "/bin"); }

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write the test file " + path.toStdString());
}

int runConcurrently(int count, const std::function<int(int)>& child) {
  int gate[2];
  if (::pipe(gate) != 0) return count;
  std::vector<pid_t> children;
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid < 0) {
      ++failed;
      continue;
    }
    if (pid == 0) {
      ::close(gate[1]);
      char c;
      while (::read(gate[0], &c, 1) > 0) {
      }
      ::_exit(child(i));  // no destructors after fork: a child flushes what it writes
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // opens the gate for all at once
  for (pid_t pid : children) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}

ChildHolder::ChildHolder(const std::function<int()>& take, const std::function<void()>& give) {
  int report[2], gate[2];
  if (::pipe(report) != 0) return;
  if (::pipe(gate) != 0) {
    ::close(report[0]);
    ::close(report[1]);
    return;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ::close(gate[1]);
    const int result = take();
    const ssize_t sent = ::write(report[1], &result, sizeof result);
    char c;
    while (::read(gate[0], &c, 1) > 0) {
    }
    if (give) give();
    ::_exit(sent == sizeof result ? 0 : 1);  // no destructors after fork
  }
  ::close(report[1]);
  ::close(gate[0]);
  if (pid < 0) {
    ::close(report[0]);
    ::close(gate[1]);
    return;
  }
  pid_ = pid;
  releaseFd_ = gate[1];
  int result = -1;
  if (::read(report[0], &result, sizeof result) == sizeof result) taken_ = result;
  ::close(report[0]);
}

ChildHolder::~ChildHolder() { release(); }

bool ChildHolder::release() {
  if (pid_ < 0) return false;
  ::close(releaseFd_);
  int status = 0;
  const bool ok = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  pid_ = -1;
  releaseFd_ = -1;
  return ok;
}

void setUpProcessEnvironment() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/qntest-XXXXXX";
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed for the test folder");
  g_root = QString::fromLocal8Bit(templ.c_str());
  setEnv("HOME", homeDir());
  setEnv("XDG_CONFIG_HOME", homeDir() + "/.config");
  setEnv("XDG_CACHE_HOME", homeDir() + "/.cache");
  setEnv("QN_REGISTRY_DIR", registryDir());
  setEnv("TMPDIR", tempDir());
}

void tearDownProcessEnvironment() {
  if (g_root.isEmpty() || std::getenv("QN_KEEP_TEST_DIR")) return;
  QDir(g_root).removeRecursively();
}

}  // namespace qntest
