// Stored Windows paths on a case-sensitive file system.
#include "platform/win/file_names.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dirent.h>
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

namespace {

// The entry of `folder` named `part` but for case, or an empty text. The folder is read
// once, unsorted and without a look at each entry: a project's folders hold thousands of
// files, and this is asked whenever a stored name is not found as written. Should several
// entries differ in case only, the first in plain order is taken.
QString FindFolded(const QString& folder, const QString& part) {
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return {};
  // Plain ASCII names are compared as they are read; any other is decoded first (a letter
  // outside ASCII, such as the Kelvin sign, can match an ASCII one ignoring case).
  const bool asciiPart = std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x80; });
  const auto asciiFoldedEqual = [&](const char* raw, size_t size) {
    if (size != size_t(part.size())) return false;
    for (size_t i = 0; i < size; ++i) {
      const char16_t a = char16_t(raw[i]), b = part[qsizetype(i)].unicode();
      if (a != b && ((a | 0x20) != (b | 0x20) || (a | 0x20) < u'a' || (a | 0x20) > u'z')) return false;
    }
    return true;
  };
  QString found;
  while (const dirent* entry = ::readdir(dir)) {
    const char* raw = entry->d_name;
    if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
    size_t size = 0;
    bool ascii = true;
    for (; raw[size]; ++size) ascii = ascii && static_cast<unsigned char>(raw[size]) < 0x80;
    ascii = ascii && asciiPart;
    QString name;
    if (ascii) {
      if (!asciiFoldedEqual(raw, size)) continue;
      name = QString::fromLatin1(raw, qsizetype(size));
    } else {
      name = QFile::decodeName(raw);
      if (name.compare(part, Qt::CaseInsensitive) != 0) continue;
    }
    if (found.isEmpty() || name < found) found = name;
  }
  ::closedir(dir);
  return found;
}

}  // namespace

QString resolveExistingPath(const QString& storedPath) {
  const QString native = nativePath(storedPath);
  if (native.isEmpty() || QFileInfo::exists(native)) return native;

  // Walk the path folder by folder; `prefix` is what exists so far, ending in "/" or empty.
  QString prefix = native.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    QString next = prefix + part;
    if (!QFileInfo::exists(next)) {
      const QString match = FindFolded(prefix.isEmpty() ? QStringLiteral(".") : prefix, part);
      if (match.isEmpty()) return native;
      next = prefix + match;
    }
    prefix = next + QLatin1Char('/');
  }
  return prefix.isEmpty() ? native : prefix.chopped(1);
}

}  // namespace win
