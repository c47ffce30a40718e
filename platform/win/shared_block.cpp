// Named shared-memory blocks (POSIX shm).
#include "platform/win/shared_block.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace win {

namespace {

// Holds a lock on the object for one copy.
class TBlockLock {
 public:
  TBlockLock(int fd, int operation) : fd_(fd) {
    while (::flock(fd_, operation) != 0 && errno == EINTR) {
    }
  }
  ~TBlockLock() { ::flock(fd_, LOCK_UN); }
  TBlockLock(const TBlockLock&) = delete;
  TBlockLock& operator=(const TBlockLock&) = delete;

 private:
  int fd_;
};

// An object made by someone else is trusted only when it is ours, private and whole.
bool Trusted(int fd, size_t size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0 || !S_ISREG(st.st_mode)) return false;
  // Our own object that its maker left before giving it its size: give it the size now.
  if (st.st_size == 0) return ::ftruncate(fd, off_t(size)) == 0;
  return size_t(st.st_size) == size;
}

}  // namespace

QString TSharedBlock::SystemName(const QString& name) {
  QString result = QStringLiteral("/%1.%2").arg(name, QString::number(::geteuid()));
  const char* scope = std::getenv("QN_SHM_SCOPE");
  if (scope && *scope) result += u'.' + QString::fromLocal8Bit(scope).replace(u'/', u'_');
  return result;
}

bool TSharedBlock::Open(const QString& name, size_t size) {
  Close();
  if (name.isEmpty() || name.contains(u'/') || size == 0) return false;
  const QByteArray systemName = SystemName(name).toLocal8Bit();
  int fd = ::shm_open(systemName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // The umask may have narrowed the mode further; it never widens it.
    if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, off_t(size)) != 0) {
      ::close(fd);
      return false;
    }
  } else {
    if (errno != EEXIST) return false;
    fd = ::shm_open(systemName.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) return false;
    if (!Trusted(fd, size)) {
      ::close(fd);
      return false;
    }
  }
  void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  view_ = view;
  size_ = size;
  return true;
}

void TSharedBlock::Close() {
  if (view_) ::munmap(view_, size_);
  if (fd_ >= 0) ::close(fd_);
  view_ = nullptr;
  fd_ = -1;
  size_ = 0;
}

bool TSharedBlock::Write(const QByteArray& bytes) {
  if (!view_) return false;
  TBlockLock lock(fd_, LOCK_EX);
  std::memcpy(view_, bytes.constData(), std::min(size_t(bytes.size()), size_));
  return true;
}

QByteArray TSharedBlock::Read() const {
  if (!view_) return {};
  TBlockLock lock(fd_, LOCK_SH);
  return QByteArray(static_cast<const char*>(view_), qsizetype(size_));
}

}  // namespace win
