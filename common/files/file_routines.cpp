// Temporary files, free names, library files and folder listings.
#include "common/files/file_routines.h"

#include "common/files/path_routines.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "platform/win/file_names.h"
#include "platform/win/temp_files.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qn {

QString AppTempDir() {
  const QString user = win::UserTempDir();
  if (user.isEmpty()) return QString();
  const QString dir = AddSlash(user) + QStringLiteral(".qn");
  return win::EnsurePrivateDir(dir) ? dir : QString();
}

QString NewTempFileName() {
  const QString dir = AppTempDir();
  return dir.isEmpty() ? QString() : win::CreateTempFileName(dir, QStringLiteral("Vov"));
}

bool FileIsFree(const QString& fileName) {
  const QString path = win::resolveExistingPath(fileName);
  if (!QFileInfo::exists(path)) return true;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  // No share modes here: a lock held through another open file stands for one.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  bool free = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
  if (free) {
    free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free) ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return free;
}

QString FindLibraryFile(const QString& fileName) {
  const TPathTable& paths = Paths();
  const QString folders[] = {paths.Lib0Dir, paths.LibMainDir, paths.Lib1Dir,
                             paths.Lib2Dir, paths.Lib3Dir,    paths.Lib4Dir,
                             paths.Lib5Dir, paths.Lib6Dir,    paths.Lib7Dir};
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    const QString candidate = win::resolveExistingPath(AddSlash(folder) + fileName);
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return QString();
}

QString NextFreeUntitledName(const QString& folder, const QString& extension) {
  const QString stem = AddSlash(folder) + ResourceText(QStringLiteral("Senza nome")) + QLatin1Char(' ');
  for (int n = 1;; ++n) {
    const QString name = stem + QString::number(n) + extension;
    if (!QFileInfo::exists(win::resolveExistingPath(name))) return name;
  }
}

void ListFiles(const QString& folder, QStringList& list, const QString& mask, bool recurse,
               bool foldersOnly) {
  const QString base = AddSlash(win::resolveExistingPath(folder));
  // "*.*" means every name on Windows, also names without a dot.
  const QString filter = mask.isEmpty() || mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
  QDirIterator it(base, {filter},
                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QFileInfo entry = it.fileInfo();
    const QString full = base + entry.fileName();
    if (entry.isDir()) {
      // A link to a folder may lead back up the tree: not descended into.
      if (recurse && !entry.isSymLink()) ListFiles(full, list, QStringLiteral("*.*"), true, false);
      if (foldersOnly) list << full;
    } else if (!foldersOnly) {
      list << full;
    }
  }
}

void ListFilesRecursive(const QString& folder, QStringList& list, const QString& mask) {
  ListFiles(folder, list, mask, true, false);
}

}  // namespace qn
