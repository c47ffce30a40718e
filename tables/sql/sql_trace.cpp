// The SQL trace file and its registry switch.
#include "tables/sql/sql_trace.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>
#include <QRegularExpression>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/registry.h"
#include "platform/win/temp_files.h"

namespace qn {

namespace {

// The process-wide monitor, nil when off. A plain pointer: the back end frees it from a static
// destructor at exit, which may run after a static of this file had been destroyed.
TSqlTraceMonitor* gMonitor = nullptr;

// Opens the trace file for appending without following a link; it must be a regular file
// of this user. The folder is private, so nobody else can place anything under the name.
std::unique_ptr<QFile> OpenTraceFile(const QString& fileName) {
  const QByteArray path = QFile::encodeName(fileName);
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    ::close(fd);
    return nullptr;
  }
  auto file = std::make_unique<QFile>();
  if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return nullptr;
  }
  return file;
}

bool TraceSwitchOn() {
  win::TRegistry registry(win::KEY_READ);
  registry.SetRootKey(win::HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly(QStringLiteral("Software\\Norvane\\CBServers"))) return false;
  if (!registry.ValueExists(QStringLiteral("DebugFireDAC"))) return false;
  try {
    return registry.ReadInteger(QStringLiteral("DebugFireDAC")) != 0;
  } catch (const win::ERegistryException&) {
    return false;
  }
}

}  // namespace

TSqlTraceMonitor::TSqlTraceMonitor(std::unique_ptr<QFile> file) : FFile(std::move(file)) {}

TSqlTraceMonitor::~TSqlTraceMonitor() = default;

TSqlTraceMonitor* TSqlTraceMonitor::Instance() { return gMonitor; }

QString TSqlTraceMonitor::TraceFileName() {
  const QString dir = win::UserTempDir();
  if (dir.isEmpty()) return {};
  return QDir(dir).filePath(QStringLiteral("TraceFDConnection.txt"));
}

void TSqlTraceMonitor::InitTrace() {
  if (gMonitor || !TraceSwitchOn()) return;
  const QString fileName = TraceFileName();
  if (fileName.isEmpty()) return;
  std::unique_ptr<QFile> file = OpenTraceFile(fileName);
  if (!file) return;
  gMonitor = new TSqlTraceMonitor(std::move(file));
}

void TSqlTraceMonitor::FreeTrace() { delete std::exchange(gMonitor, nullptr); }

void TSqlTraceMonitor::Trace(const QString& kind, const QString& text) {
  if (!FTracing) return;
  const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + u' ' +
                       kind + u' ' + MaskPasswords(text) + u'\n';
  QMutexLocker locker(&FLock);
  FFile->write(line.toUtf8());
  FFile->flush();
}

void TSqlTraceMonitor::TraceConnect(const QString& serverName, const QStringList& params) {
  QStringList masked;
  for (const QString& param : params) {
    // In a parameter list the whole value is the password, ";" and all.
    const QString name = param.section(u'=', 0, 0).trimmed();
    if (param.contains(u'=') && (name.compare(u"Password", Qt::CaseInsensitive) == 0 ||
                                 name.compare(u"PWD", Qt::CaseInsensitive) == 0))
      masked << name + QStringLiteral("=***");
    else
      masked << MaskPasswords(param);
  }
  Trace(QStringLiteral("Connect"), QStringLiteral("[%1] %2").arg(serverName, masked.join(u';')));
}

void TSqlTraceMonitor::TraceStatement(TSqlDialect dialect, const TSqlStatement& statement) {
  Trace(QStringLiteral("Statement"), InlineStatement(dialect, statement));
}

void TSqlTraceMonitor::TraceError(const QString& message) { Trace(QStringLiteral("Error"), message); }

QString MaskPasswords(const QString& text) {
  static const QRegularExpression re(QStringLiteral("\\b(password|pwd)(\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}?|[^;\\r\\n]*)"),
                                     QRegularExpression::CaseInsensitiveOption);
  QString out = text;
  out.replace(re, QStringLiteral("\\1\\2***"));
  return out;
}

}  // namespace qn
