// Expansion of the path macros.
#include "common/paths/path_macros.h"

#include "common/paths/path_table.h"

namespace qn {

QString ReplaceFirstNoCase(const QString& text, const QString& macro, const QString& value) {
  const qsizetype at = text.indexOf(macro, 0, Qt::CaseInsensitive);
  if (at < 0 || macro.isEmpty()) return text;
  QString result = text;
  return result.replace(at, macro.size(), value);
}

QString ExpandPathMacros(const QString& text) {
  const TPathTable& paths = Paths();
  QString result = ReplaceFirstNoCase(text, QStringLiteral("$INSTALLDIR$"), paths.LocalCommonDir);
  result = ReplaceFirstNoCase(result, QStringLiteral("$COMMONDIR$"), paths.CommonDir);
  return ReplaceFirstNoCase(result, QStringLiteral("$WORKINGDIR$"), paths.WorkingDir);
}

QString ExpandDbPathMacros(const QString& path) {
  if (path.isEmpty()) return path;
  const TPathTable& paths = Paths();
  QString result = ReplaceFirstNoCase(path, QStringLiteral("*COMMONDIR"), paths.CommonDir);
  result = ReplaceFirstNoCase(result, QStringLiteral("*DATABASEDIR"), paths.DatabaseDir);
  result = ReplaceFirstNoCase(result, QStringLiteral("*DEFDIR"), paths.DefDir);
  return ReplaceFirstNoCase(result, QStringLiteral("*LIBDIR"), paths.LibDir);
}

}  // namespace qn
