// Path macros in stored settings and table paths, expanded with the module's current path
// table. Each macro is replaced at its first occurrence only, ignoring case.
#pragma once

#include <QString>

namespace qn {

// `text` with the first occurrence of `macro` (ignoring case) replaced by `value`.
QString ReplaceFirstNoCase(const QString& text, const QString& macro, const QString& value);

// Settings: "$INSTALLDIR$" -> LocalCommonDir, "$COMMONDIR$" -> CommonDir,
// "$WORKINGDIR$" -> WorkingDir.
QString ExpandPathMacros(const QString& text);

// Table paths: "*COMMONDIR" -> CommonDir, "*DATABASEDIR" -> DatabaseDir, "*DEFDIR" -> DefDir,
// "*LIBDIR" -> LibDir, in that order. No separator is added or removed: the stored paths carry
// their own ("*DATABASEDIR\d_070.dbf"); the file layer reads both separators.
QString ExpandDbPathMacros(const QString& path);

}  // namespace qn
