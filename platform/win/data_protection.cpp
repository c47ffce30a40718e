// Per-user data protection: AES-256-GCM under a random master key kept in a file that only
// the user can open.
#include "platform/win/data_protection.h"

#include "platform/win/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {

constexpr unsigned char kVersion = 1;
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr int kHeaderSize = 1 + kNonceSize;

// The master key in memory; wiped when it goes out of scope.
struct MasterKey {
  unsigned char bytes[kKeySize] = {};
  MasterKey() = default;
  MasterKey(const MasterKey&) = delete;
  MasterKey& operator=(const MasterKey&) = delete;
  ~MasterKey() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// A file descriptor closed when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting a failed close (a write that did not reach the file).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;  // -1 when closed
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

unsigned char* bytesOf(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }
const unsigned char* bytesOf(const QByteArray& data) {
  return reinterpret_cast<const unsigned char*>(data.constData());
}

// A key folder that another user owns, or that others may enter, may have let the key be
// read or replaced: it is refused rather than repaired.
bool checkKeyDir(const QString& dir, QString* error) {
  struct stat st {};
  if (::lstat(QFile::encodeName(dir).constData(), &st) != 0)
    return fail(error, QStringLiteral("La cartella delle chiavi %1 non è accessibile: %2")
                           .arg(dir, systemError(errno)));
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
    return fail(error, QStringLiteral("La cartella delle chiavi %1 non è riservata all'utente")
                           .arg(dir));
  return true;
}

bool ensureKeyDir(const QString& dir, QString* error) {
  QDir().mkpath(QFileInfo(dir).absolutePath());
  if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
    return fail(error, QStringLiteral("La cartella delle chiavi %1 non può essere creata: %2")
                           .arg(dir, systemError(errno)));
  return checkKeyDir(dir, error);
}

enum class KeyState { Read, Missing, Unusable };

// Reads the key file; a link, a file of another owner, one others may read, or one of another
// size is unusable.
KeyState readKey(const QString& file, MasterKey* key, QString* error) {
  const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return KeyState::Missing;
    fail(error, QStringLiteral("Il file della chiave %1 non può essere letto: %2")
                    .arg(file, systemError(errno)));
    return KeyState::Unusable;
  }
  FileHandle handle(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0) {
    fail(error, QStringLiteral("Il file della chiave %1 non è riservato all'utente").arg(file));
    return KeyState::Unusable;
  }
  ssize_t got = 0;
  if (st.st_size == kKeySize) {
    while (got < kKeySize) {
      const ssize_t n = ::read(fd, key->bytes + got, size_t(kKeySize - got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += n;
    }
  }
  if (got != kKeySize) {
    fail(error, QStringLiteral("Il file della chiave %1 non è valido").arg(file));
    return KeyState::Unusable;
  }
  return KeyState::Read;
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Makes a new key and publishes it. It is written whole into a fresh private file first and
// then linked under the key's name: a reader never sees a partly written key, and when another
// process published its key first the link fails and that key is read and used instead.
KeyState createKey(const QString& dir, const QString& file, MasterKey* key, QString* error) {
  if (RAND_bytes(key->bytes, kKeySize) != 1) {
    fail(error, QStringLiteral("Impossibile generare la chiave di protezione"));
    return KeyState::Unusable;
  }
  QByteArray temp = QFile::encodeName(dir + QStringLiteral("/.key-XXXXXX"));
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // O_EXCL, mode 0600
  if (fd < 0) {
    fail(error, QStringLiteral("Il file della chiave %1 non può essere creato: %2")
                    .arg(file, systemError(errno)));
    return KeyState::Unusable;
  }
  FileHandle handle(fd);
  const bool written = writeAll(fd, key->bytes, kKeySize) && ::fsync(fd) == 0 && handle.close();
  const int linked = written ? ::link(temp.constData(), QFile::encodeName(file).constData()) : -1;
  const int linkError = written ? errno : EIO;
  ::unlink(temp.constData());
  if (linked == 0) return KeyState::Read;
  OPENSSL_cleanse(key->bytes, kKeySize);
  if (linkError == EEXIST) return readKey(file, key, error);
  fail(error, QStringLiteral("Il file della chiave %1 non può essere creato: %2")
                  .arg(file, systemError(linkError)));
  return KeyState::Unusable;
}

bool loadKey(bool mayCreate, MasterKey* key, QString* error) {
  const QString dir = dataProtectionKeyDir();
  const QString file = dataProtectionKeyFile();
  if (!(mayCreate ? ensureKeyDir(dir, error) : checkKeyDir(dir, error))) return false;
  KeyState state = readKey(file, key, error);
  if (state == KeyState::Missing) {
    if (!mayCreate)
      return fail(error, QStringLiteral("Manca la chiave di protezione %1").arg(file));
    state = createKey(dir, file, key, error);
  }
  return state == KeyState::Read;
}

}  // namespace

QString dataProtectionKeyDir() {
  const QString registry = QDir::cleanPath(QDir(registryDir()).absolutePath());
  return QFileInfo(registry).absolutePath() + QStringLiteral("/keys");
}

QString dataProtectionKeyFile() { return dataProtectionKeyDir() + QStringLiteral("/user.key"); }

bool protectForCurrentUser(const QByteArray& plain, QByteArray* blob, QString* error) {
  const QString failed = QStringLiteral("Impossibile proteggere i dati");
  if (plain.size() > INT_MAX - kHeaderSize - kTagSize) return fail(error, failed);
  MasterKey key;
  if (!loadKey(true, &key, error)) return false;

  QByteArray out(kHeaderSize + plain.size() + kTagSize, Qt::Uninitialized);
  unsigned char* p = bytesOf(out);
  p[0] = kVersion;
  if (RAND_bytes(p + 1, kNonceSize) != 1) return fail(error, failed);
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0;
  int tail = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, p + 1) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, p, 1) != 1 ||
      EVP_EncryptUpdate(ctx.get(), p + kHeaderSize, &len, bytesOf(plain), int(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), p + kHeaderSize + len, &tail) != 1 ||
      len + tail != plain.size() ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                          p + kHeaderSize + plain.size()) != 1)
    return fail(error, failed);
  *blob = out;
  return true;
}

bool unprotectForCurrentUser(const QByteArray& blob, QByteArray* plain, QString* error) {
  const QString invalid = QStringLiteral("Dati protetti non validi o alterati");
  if (blob.size() < kHeaderSize + kTagSize || static_cast<unsigned char>(blob[0]) != kVersion)
    return fail(error, invalid);
  MasterKey key;
  if (!loadKey(false, &key, error)) return false;

  const unsigned char* p = bytesOf(blob);
  const int size = int(blob.size()) - kHeaderSize - kTagSize;
  QByteArray out(size, Qt::Uninitialized);
  // The expected tag is handed over as a writable buffer in OpenSSL's interface.
  unsigned char tag[kTagSize];
  std::memcpy(tag, p + kHeaderSize + size, kTagSize);
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0;
  int tail = 0;
  const bool ok =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, p + 1) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, p, 1) == 1 &&
      EVP_DecryptUpdate(ctx.get(), bytesOf(out), &len, p + kHeaderSize, size) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), bytesOf(out) + len, &tail) == 1 && len + tail == size;
  if (!ok) {
    OPENSSL_cleanse(out.data(), size_t(out.size()));
    return fail(error, invalid);
  }
  *plain = out;
  return true;
}

}  // namespace win
