// Private temporary folders and O_EXCL temporary files.
#include "platform/win/temp_files.h"

#include <QDebug>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {

QString randomLetters(int count) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString out;
  for (int i = 0; i < count; ++i)
    out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
  return out;
}

// A new file opened exclusively (O_CREAT|O_EXCL: an existing name or link is never opened);
// nullptr when every attempt collided or the folder refuses it.
std::unique_ptr<QFile> createExclusive(const QString& dir, const QString& prefix, const QString& suffix) {
  if (dir.isEmpty()) return nullptr;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString candidate = dir + QLatin1Char('/') + prefix + randomLetters(8) + suffix;
    if (auto file = CreateNewFile(candidate)) return file;
    const QFileInfo taken(candidate);
    if (!taken.exists() && !taken.isSymLink()) {
      qWarning().noquote() << "cannot create a temporary file in" << dir;
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<QFile> CreateNewFile(const QString& path) {
  auto file = std::make_unique<QFile>(path);
  // NewOnly is O_CREAT|O_EXCL: an existing file, or a link even to nowhere, makes it fail.
  if (!file->open(QIODevice::ReadWrite | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
    return nullptr;
  return file;
}

bool EnsurePrivateDir(const QString& dir) {
  if (dir.isEmpty()) return false;
  const QByteArray name = QFile::encodeName(dir);
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
    qWarning().noquote() << "cannot create the folder" << dir << ":" << std::strerror(errno);
    return false;
  }
  // Check the entry itself (not what a link points to) through a descriptor, so the checks
  // and the chmod apply to the same folder.
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    qWarning().noquote() << "the temporary folder" << dir << "is not a folder of its own";
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  if (!ok) qWarning().noquote() << "the temporary folder" << dir << "is not private to this user";
  return ok;
}

QString UserTempDir() {
  const char* base = std::getenv("TMPDIR");
  QString root = QFile::decodeName(base && *base ? base : "/tmp");
  while (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
  const QString dir = root + QStringLiteral("/norvane-%1").arg(::geteuid());
  return EnsurePrivateDir(dir) ? dir : QString();
}

std::unique_ptr<QFile> CreateTempFile(const QString& dir, const QString& prefix, const QString& suffix) {
  return createExclusive(dir, prefix, suffix);
}

QString CreateTempFileName(const QString& dir, const QString& prefix, const QString& suffix) {
  const std::unique_ptr<QFile> file = createExclusive(dir, prefix, suffix);
  return file ? file->fileName() : QString();
}

}  // namespace win
