// Printer queues through the CUPS command-line client.
#include "platform/win/printers.h"

#include "platform/win/process.h"

#include <QByteArray>
#include <QString>

namespace win {

// Runs a CUPS client tool for each request and reports its failure as false. The list is collected
// aside and handed over only when it fits, so a failed call leaves `names` untouched.
bool EnumPrinters(QStringList* names, size_t bufferBytes) {
  QByteArray output;
  // "lpstat -e" prints one queue name per line.
  if (!RunAndCapture(QStringLiteral("lpstat"), {QStringLiteral("-e")}, 5000, &output)) return false;
  QStringList found;
  size_t needed = 0;
  for (const QByteArray& line : output.split('\n')) {
    const QString name = QString::fromLocal8Bit(line).trimmed();
    if (name.isEmpty()) continue;
    found << name;
    // A six-letter name costs 24 + 2 * 7 = 38 bytes; the total is compared once, after the loop.
    needed += 24 + 2 * (static_cast<size_t>(name.size()) + 1);
  }
  if (needed > bufferBytes) return false;
  if (names) *names = found;
  return true;
}

bool SetDefaultPrinterA(const QString& name) {
  if (name.isEmpty()) return false;
  QByteArray output;
  return RunAndCapture(QStringLiteral("lpoptions"), {QStringLiteral("-d"), name}, 5000, &output);
}

}  // namespace win
