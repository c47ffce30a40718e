// Stored Windows paths on a case-sensitive file system.
#include "platform/win/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace win {

QString nativePath(const QString& storedPath) {
  QString path = storedPath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // "C:" at the start, followed by a separator or the end: a drive letter we drop.
  if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() &&
      (path.size() == 2 || path[2] == QLatin1Char('/'))) {
    path.remove(0, 2);
    if (path.isEmpty()) path = QStringLiteral("/");
  }
  // UNC "//server/share" keeps its leading pair, everything else folds.
  const bool unc = path.startsWith(QLatin1String("//"));
  static const QRegularExpression repeated(QStringLiteral("/{2,}"));
  path.replace(repeated, QStringLiteral("/"));
  if (unc) path.prepend(QLatin1Char('/'));
  return path;
}

QString resolveExistingPath(const QString& storedPath) {
  const QString native = nativePath(storedPath);
  if (native.isEmpty() || QFileInfo::exists(native)) return native;

  // Walk the path folder by folder; `prefix` is what exists so far, ending in "/" or empty.
  QString prefix = native.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    QString next = prefix + part;
    if (!QFileInfo::exists(next)) {
      const QDir dir(prefix.isEmpty() ? QStringLiteral(".") : prefix);
      const QStringList entries =
          dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& entry) {
        return entry.compare(part, Qt::CaseInsensitive) == 0;
      });
      if (match == entries.end()) return native;
      next = prefix + *match;
    }
    prefix = next + QLatin1Char('/');
  }
  return prefix.isEmpty() ? native : prefix.chopped(1);
}

}  // namespace win
