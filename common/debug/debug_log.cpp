// Debug-log lines, each written with a single append.
#include "common/debug/debug_log.h"

#include "common/files/path_routines.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/text/format_settings.h"
#include "platform/win/file_names.h"
#include "platform/win/ticks.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace qn {
namespace {

const QString kAllProducts = QStringLiteral("Software\\Norvane\\R12.2\\All Products");

// The module's tick at the end of its previous line; 0 before the first.
std::atomic<uint32_t> lastLineTick{0};
std::function<uint32_t()> tickSource;  // tests only; set before any line is written

uint32_t ticks() { return tickSource ? tickSource() : win::GetTickCount(); }

}  // namespace

int32_t DebugEnabled() {
  return RegReadInt(kAllProducts, QStringLiteral("QnDebug"), 0, true);
}

QString DebugLogFileName() {
  const QString stored = RegReadStr(kAllProducts, QStringLiteral("QnDebugFile"), QString(), false);
  if (!stored.isEmpty()) return win::resolveExistingPath(stored);
  const QString common = Paths().CommonDir;
  if (common.isEmpty()) return QString();
  return AddSlash(common) + QStringLiteral("Debug/QnDebug.txt");
}

void WriteLogLine(const QString& text, const QString& fileName) {
  if (fileName.isEmpty()) return;
  const QString path = win::resolveExistingPath(fileName);
  QDir().mkpath(QFileInfo(path).absolutePath());
  TFormatSettings& settings = FormatSettings();
  settings.LongTimeFormat = QStringLiteral("hh:mm:ss");

  // O_APPEND puts every write at the end of the file at that moment, whoever else writes:
  // one write of the whole line is one append.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return;
  // The clock read once: a first line's time is 0 even when a tick passes meanwhile.
  const uint32_t tick = ticks();
  uint32_t last = lastLineTick.load();
  if (last == 0) last = tick;
  const QDateTime now = QDateTime::currentDateTime();
  const TDateTime day = static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(now.date()));
  const auto elapsed = static_cast<int32_t>(tick - last);  // modulo 2^32, read as signed
  const QString line = FormatShortDate(day, settings) + QLatin1Char(' ') + FormatLongTime(now.time(), settings) +
                       QStringLiteral(" (") + QString::number(elapsed) + QStringLiteral(") - ") + text +
                       QLatin1Char('\n');
  const QByteArray bytes = line.toUtf8();
  ssize_t written;
  do {
    written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
  } while (written < 0 && errno == EINTR);
  lastLineTick = ticks();
  ::close(fd);
}

void WriteLogLineLocked(const QString& text, const QString& fileName) {
  static std::mutex lock;  // made at first use, thread-safely; lives as long as the module
  const std::lock_guard<std::mutex> hold(lock);
  WriteLogLine(text, fileName);
}

void DebugMsg(const QString& text) { WriteLogLine(text, DebugLogFileName()); }

void SetLogTicksForTests(const std::function<uint32_t()>& source) {
  tickSource = source;
  lastLineTick = 0;
}

}  // namespace qn
