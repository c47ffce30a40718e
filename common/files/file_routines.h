// Files and folders of the suite: its temporary folder and files, free names, symbol files
// in the library folders, folder listings.
#pragma once

#include <QString>
#include <QStringList>

namespace qn {

// The suite's temporary folder: the user's private temporary folder + "/.qn", created 0700
// when missing; empty when no private folder can be had.
QString AppTempDir();

// A new empty file "Vov....tmp" in AppTempDir(), created exclusively and left in place for
// the caller, who uses and removes it; empty on failure.
QString NewTempFileName();

// False only when the file exists and cannot be had for reading and writing on its own:
// it cannot be opened so, or another open file holds a lock on it.
bool FileIsFree(const QString& fileName);

// The full name of `fileName` in the first library folder that holds it (Lib0, Lib, Lib1 ..
// Lib5, Lib6, Lib7 of the path table), its case ignored; empty when none does.
QString FindLibraryFile(const QString& fileName);

// The first "<folder>/Senza nome <n><extension>" (n = 1, 2, ...; the words translated) that
// does not exist.
QString NextFreeUntitledName(const QString& folder, const QString& extension);

// Adds to `list` the full paths of the entries of `folder` that match `mask` (Windows
// wildcards, case ignored), in the order the file system gives them. A subfolder: with
// `recurse` every file below it at any depth is added (no folders; folder links are not
// followed), with `foldersOnly` its own path. A file: added unless `foldersOnly`.
void ListFiles(const QString& folder, QStringList& list, const QString& mask, bool recurse,
               bool foldersOnly);
// Every file matching `mask` in `folder` and every file below its subfolders.
void ListFilesRecursive(const QString& folder, QStringList& list, const QString& mask);

}  // namespace qn
