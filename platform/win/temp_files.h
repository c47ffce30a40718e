// Per-user temporary folder and temporary files. Files are always created with O_EXCL in a
// folder only this user can open, so no other user can put a file or link in their place.
#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace win {

// The user's temporary folder: $TMPDIR (else /tmp) + "/norvane-<uid>", created 0700 when
// missing. Empty when it cannot be made private (see EnsurePrivateDir).
QString UserTempDir();

// Makes `dir` a private folder of this user: created with mode 0700 when missing (its parent
// must exist); an existing entry must be a real folder, not a link, owned by this user, and
// its mode is narrowed to 0700. False, with a log line, when that cannot be ensured.
bool EnsurePrivateDir(const QString& dir);

// Creates `path` as a new file (mode 0600) and hands it out open for reading and writing;
// nullptr when anything already stands under that name (a file, or a link even to nowhere)
// or the folder refuses it.
std::unique_ptr<QFile> CreateNewFile(const QString& path);

// A new file in `dir` named `prefix` + random letters + `suffix`, created with
// O_CREAT|O_EXCL (never through an existing name or link) and mode 0600 and handed out open for reading and writing.
// nullptr when no file could be created. The file is not removed when closed.
std::unique_ptr<QFile> CreateTempFile(const QString& dir, const QString& prefix,
                                      const QString& suffix = QStringLiteral(".tmp"));

// The same, for callers that need a name (as GetTempFileName gives): the file is created as
// above and closed; the empty file stays, owned by this user, so the name cannot be taken
// by anyone else before the caller opens it. Empty on failure.
QString CreateTempFileName(const QString& dir, const QString& prefix,
                           const QString& suffix = QStringLiteral(".tmp"));

}  // namespace win
