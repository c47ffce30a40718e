// File-name routines of the engine.
#include "engine/util/file_paths.h"

#include "common/text/text_routines.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace engine {
namespace {

bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

qsizetype LastSeparator(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (IsSeparator(path[i])) return i;
  return -1;
}

qsizetype LastSeparatorOrColon(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (IsSeparator(path[i]) || path[i] == QLatin1Char(':')) return i;
  return -1;
}

qsizetype ExtensionStart(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot > 0 && dot > LastSeparator(path) ? dot : -1;
}

// The leading components of a path, each with the separator that ends it ("a/", "b/", "f.dwg").
QStringList Components(const QString& path) {
  QStringList out;
  qsizetype start = 0;
  for (qsizetype i = 0; i < path.size(); ++i)
    if (IsSeparator(path[i])) {
      out << path.mid(start, i - start + 1);
      start = i + 1;
    }
  if (start < path.size()) out << path.mid(start);
  return out;
}

bool SameComponent(const QString& a, const QString& b) {
  const bool aFolder = !a.isEmpty() && IsSeparator(a.back()), bFolder = !b.isEmpty() && IsSeparator(b.back());
  return aFolder && bFolder && a.chopped(1).compare(b.chopped(1), Qt::CaseInsensitive) == 0;
}

QString Native(QString component) { return component.replace(QLatin1Char('\\'), QLatin1Char('/')); }

}  // namespace

bool FileExistsNonEmpty(const QString& path, bool removeEmpty) {
  const QFileInfo info(path);
  if (!info.exists() || info.isDir()) return false;
  if (removeEmpty && info.size() == 0) {
    QFile::remove(path);
    return false;
  }
  return true;
}

QString GetFileDir(const QString& path) {
  const qsizetype at = LastSeparatorOrColon(path);
  if (at < 0) return QString();
  if (path[at] == QLatin1Char(':')) return path;
  return path.left(at);
}

QString GetFileName(const QString& path) { return path.mid(LastSeparatorOrColon(path) + 1); }

QString GetFileTitle(const QString& path) { return GetFileName(path).chopped(GetFileExt(path).size()); }

QString GetFileExt(const QString& path) {
  const qsizetype dot = ExtensionStart(path);
  return dot < 0 ? QString() : path.mid(dot);
}

QString ReplaceFileExt(const QString& path, const QString& extension) {
  const qsizetype dot = ExtensionStart(path);
  return (dot < 0 ? path : path.left(dot)) + extension;
}

QString GetDrawingName(const QString& path) {
  const QString name = GetFileName(path);
  const QString ext = GetFileExt(name);
  if (ext.compare(QLatin1String(".dwg"), Qt::CaseInsensitive) == 0 || ext.compare(QLatin1String(".dxf"), Qt::CaseInsensitive) == 0)
    return name.chopped(ext.size());
  return name;
}

QString NewUuidString() { return qn::NewGuidHex().toLower(); }

QString MakeRelativePath(const QString& path, const QString& basePath) {
  QStringList rest = Components(path), base = Components(basePath);
  bool cut = false;
  while (!rest.isEmpty() && !base.isEmpty() && SameComponent(rest.front(), base.front())) {
    rest.removeFirst();
    base.removeFirst();
    cut = true;
  }
  if (!cut) return path;
  QString out = QStringLiteral("./");
  for (const QString& folder : base)
    if (IsSeparator(folder.back())) out += QStringLiteral("../");
  for (const QString& part : rest) out += Native(part);
  return out;
}

QString ResolveRelativePath(const QString& relativePath, const QString& baseFolder) {
  QStringList parts = Components(relativePath);
  auto isStep = [](const QString& part, const char* name) {
    return part.size() == qsizetype(qstrlen(name)) + 1 && part.startsWith(QLatin1String(name)) && IsSeparator(part.back());
  };
  if (parts.isEmpty() || !(isStep(parts.front(), ".") || isStep(parts.front(), ".."))) return relativePath;
  QString base = baseFolder;
  while (!base.isEmpty() && IsSeparator(base.back()) && base.size() > 1) base.chop(1);
  if (isStep(parts.front(), "..")) base = GetFileDir(base);
  parts.removeFirst();
  while (!parts.isEmpty() && isStep(parts.front(), "..")) {
    base = GetFileDir(base);
    parts.removeFirst();
  }
  QString out = base + QLatin1Char('/');
  for (const QString& part : parts) out += Native(part);
  return out;
}

bool IsPlainFileName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

}  // namespace engine
