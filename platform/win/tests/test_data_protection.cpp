// Per-user data protection: round trips, refused blobs, the private master key file, and two
// processes creating the key at once.
#include "platform/win/data_protection.h"
#include "platform/win/registry.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

using namespace win;

namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Each test gets its own registry folder, so its own key folder beside it.
class DataProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qgetenv("QN_REGISTRY_DIR");
    useProfile("profile");
  }
  void TearDown() override { qputenv("QN_REGISTRY_DIR", saved_); }

  void useProfile(const QString& name) {
    const QString base = qntest::freshDir(name);
    qputenv("QN_REGISTRY_DIR", QFile::encodeName(base + "/registry"));
  }

  QByteArray protect(const QByteArray& plain) {
    QByteArray blob;
    QString error;
    EXPECT_TRUE(protectForCurrentUser(plain, &blob, &error)) << error.toStdString();
    return blob;
  }

  QByteArray saved_;
};

TEST_F(DataProtectionTest, RoundTripsAnyData) {
  const QByteArray cases[] = {
      QByteArray(),
      "segreto",
      QByteArray("\0a\0b\xff", 5),
      QString::fromUtf8("pàsswörd €").toUtf8(),
      QByteArray(100000, 'x'),
  };
  for (const QByteArray& plain : cases) {
    const QByteArray blob = protect(plain);
    EXPECT_EQ(blob.size(), 1 + 12 + plain.size() + 16);
    EXPECT_EQ(blob.at(0), 1);
    if (plain.size() >= 4) {
      EXPECT_FALSE(blob.contains(plain));
    }
    QByteArray back = "untouched";
    QString error;
    EXPECT_TRUE(unprotectForCurrentUser(blob, &back, &error)) << error.toStdString();
    EXPECT_EQ(back, plain);
  }
  // A fresh nonce each time: the same data never gives the same blob.
  EXPECT_NE(protect("segreto"), protect("segreto"));
}

TEST_F(DataProtectionTest, AlteredOrTruncatedBlobsAreRefused) {
  const QByteArray blob = protect("la password del server");
  const QByteArray keep = "untouched";
  QByteArray plain = keep;
  QString error;
  // Every single changed bit of version, nonce, data and tag.
  for (int i = 0; i < blob.size(); ++i) {
    for (int bit : {0x01, 0x80}) {
      QByteArray bad = blob;
      bad[i] = char(bad[i] ^ bit);
      EXPECT_FALSE(unprotectForCurrentUser(bad, &plain, &error)) << "byte " << i;
    }
  }
  for (int size = 0; size < blob.size(); ++size)
    EXPECT_FALSE(unprotectForCurrentUser(blob.left(size), &plain, &error)) << "size " << size;
  EXPECT_FALSE(unprotectForCurrentUser(blob + '\0', &plain, &error));
  EXPECT_EQ(plain, keep);
  EXPECT_EQ(error, "Dati protetti non validi o alterati");
  EXPECT_TRUE(unprotectForCurrentUser(blob, &plain, &error));
}

TEST_F(DataProtectionTest, BlobsOfAnotherKeyAreRefused) {
  const QByteArray blob = protect("segreto");
  useProfile("other");  // another profile: its own key, made on first use
  const QByteArray other = protect("segreto");
  QByteArray plain;
  EXPECT_FALSE(unprotectForCurrentUser(blob, &plain));
  EXPECT_TRUE(unprotectForCurrentUser(other, &plain));
  // The same profile with its key file replaced.
  QFile key(dataProtectionKeyFile());
  ASSERT_TRUE(key.open(QIODevice::ReadWrite));
  QByteArray bytes = key.readAll();
  bytes[0] = char(bytes[0] ^ 1);
  ASSERT_TRUE(key.seek(0));
  ASSERT_EQ(key.write(bytes), 32);
  key.close();
  EXPECT_FALSE(unprotectForCurrentUser(other, &plain));
}

TEST_F(DataProtectionTest, KeyIsAPrivateFileInAPrivateFolder) {
  const QString dir = dataProtectionKeyDir();
  EXPECT_EQ(dir, QDir::cleanPath(qntest::root() + "/t/profile/keys"));
  QByteArray plain;
  QString error;
  // Reading never creates a key.
  EXPECT_FALSE(unprotectForCurrentUser(QByteArray(40, '\1'), &plain, &error));
  EXPECT_FALSE(QFile::exists(dir));
  protect("x");
  EXPECT_EQ(modeOf(dir), 0700u);
  EXPECT_EQ(modeOf(dataProtectionKeyFile()), 0600u);
  EXPECT_EQ(QFileInfo(dataProtectionKeyFile()).size(), 32);
  EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"user.key"});
}

// A key that others could have read or replaced is refused, and left as it is.
TEST_F(DataProtectionTest, UnsafeKeysAreRefused) {
  const QByteArray blob = protect("segreto");
  const QString dir = dataProtectionKeyDir();
  const QString file = dataProtectionKeyFile();
  const QByteArray key = [&] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  const QByteArray nativeDir = QFile::encodeName(dir);
  const QByteArray nativeFile = QFile::encodeName(file);

  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::function<void()> mend;
  };
  const Case cases[] = {
      {"file readable by the group", [&] { ::chmod(nativeFile, 0640); }, [&] { ::chmod(nativeFile, 0600); }},
      {"file readable by all", [&] { ::chmod(nativeFile, 0644); }, [&] { ::chmod(nativeFile, 0600); }},
      {"folder open to others", [&] { ::chmod(nativeDir, 0755); }, [&] { ::chmod(nativeDir, 0700); }},
      {"file is a link",
       [&] {
         QFile::rename(file, dir + "/real.key");
         QFile::link(dir + "/real.key", file);
       },
       [&] {
         QFile::remove(file);
         QFile::rename(dir + "/real.key", file);
       }},
      {"file of another size",
       [&] {
         QFile f(file);
         f.open(QIODevice::Append);
         f.write("x");
       },
       [&] { ::truncate(nativeFile, 32); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    QByteArray plain;
    QByteArray again;
    QString error;
    EXPECT_FALSE(unprotectForCurrentUser(blob, &plain, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(protectForCurrentUser("nuovo", &again, &error));
    EXPECT_TRUE(again.isEmpty());
    c.mend();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), key);  // never replaced
    EXPECT_TRUE(unprotectForCurrentUser(blob, &plain, &error)) << error.toStdString();
  }
}

// Processes that start at once on a profile without a key all end up with the one key: each
// one's blob is read back by the others.
TEST_F(DataProtectionTest, ProcessesCreatingTheKeyAtOnceShareIt) {
  constexpr int kRounds = 4;
  constexpr int kProcesses = 8;
  for (int round = 0; round < kRounds; ++round) {
    useProfile(QStringLiteral("race%1").arg(round));
    const QString out = qntest::freshDir(QStringLiteral("race%1-out").arg(round));
    const int failed = qntest::runConcurrently(kProcesses, [&](int p) {
      QByteArray blob;
      if (!protectForCurrentUser(QByteArray("figlio ") + QByteArray::number(p), &blob)) return 1;
      QFile f(out + QStringLiteral("/%1").arg(p));
      return f.open(QIODevice::WriteOnly) && f.write(blob) == blob.size() && f.flush() ? 0 : 2;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(QDir(dataProtectionKeyDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"user.key"});
    for (int p = 0; p < kProcesses; ++p) {
      QFile f(out + QStringLiteral("/%1").arg(p));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      QByteArray plain;
      EXPECT_TRUE(unprotectForCurrentUser(f.readAll(), &plain)) << "process " << p;
      EXPECT_EQ(plain, QByteArray("figlio ") + QByteArray::number(p));
    }
  }
}

}  // namespace
