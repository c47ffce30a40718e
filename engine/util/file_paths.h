// The engine's file-name routines. Paths may come from Windows (stored in drawings and
// settings): "\" and "/" both separate folders, and a drive colon counts as a separator where
// said. Every routine gives a new text; names are compared without regard to case.
#pragma once

#include <QString>

namespace engine {

// True when the file exists; with `removeEmpty` an empty file is removed and gives false.
bool FileExistsNonEmpty(const QString& path, bool removeEmpty);
// The text before the last separator; a path whose last separator is a drive colon stays
// whole; no separator gives an empty text.
QString GetFileDir(const QString& path);
// A name taken from a drawing, a hand-off file or a dialog that stays one file name when
// pasted into a path: not empty, no separator, no "..".
bool IsPlainFileName(const QString& name);
// The text after the last separator or colon (the whole path without one).
QString GetFileName(const QString& path);
// The file name without its extension.
QString GetFileTitle(const QString& path);
// From the last dot after the last separator, the dot included; empty when none (a dot at the
// path's first position starts no extension).
QString GetFileExt(const QString& path);
// The path without its extension, then `extension` as given.
QString ReplaceFileExt(const QString& path, const QString& extension = QString());
// The file name, without ".dwg" or ".dxf" (any case); another extension stays.
QString GetDrawingName(const QString& path);
// 32 lower-case hexadecimal digits of a new unique identifier.
QString NewUuidString();
// The path relative to the folder of `basePath`: "./", one "../" per folder to climb, then
// the rest; the path itself when the two share no leading folder. Folders are compared
// without case, but the path keeps its own case (file names are case-sensitive here, so a
// lower-cased path could name another file or none) and its separators become "/".
QString MakeRelativePath(const QString& path, const QString& basePath);
// The path that a relative path ("./" or "../", with either separator) names from
// `baseFolder`; any other path unchanged.
QString ResolveRelativePath(const QString& relativePath, const QString& baseFolder);

}  // namespace engine
