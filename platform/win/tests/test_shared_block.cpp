#include "platform/win/shared_block.h"
#include "qn_test_env.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

class SharedBlock : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("QN_SHM_SCOPE", QByteArray::number(::getpid()).constData(), 1); }
  void TearDown() override {
    for (const char* name : {"Blk", "Open", "Owned", "Small"})
      ::shm_unlink(win::TSharedBlock::SystemName(QString::fromLatin1(name)).toLocal8Bit().constData());
  }
  // An object made under the block's system name before the suite gets there.
  static void PreCreate(const char* name, mode_t mode, off_t size, uid_t owner) {
    const QByteArray system = win::TSharedBlock::SystemName(QString::fromLatin1(name)).toLocal8Bit();
    const int fd = ::shm_open(system.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ASSERT_EQ(::fchmod(fd, mode), 0);
    if (owner != ::geteuid()) {
      ASSERT_EQ(::fchown(fd, owner, owner), 0);
    }
    ::close(fd);
  }
};

}  // namespace

TEST_F(SharedBlock, CreatedPrivateAndSharedBetweenProcesses) {
  win::TSharedBlock block;
  ASSERT_TRUE(block.Open(QStringLiteral("Blk"), 1024));
  struct stat st {};
  const QString path = QStringLiteral("/dev/shm") + win::TSharedBlock::SystemName(QStringLiteral("Blk"));
  ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_size, 1024);
  EXPECT_EQ(win::TSharedBlock::SystemName(QStringLiteral("Blk%1%2")),
            QStringLiteral("/Blk%1%2.") + QString::number(::geteuid()) + u'.' + QString::number(::getpid()));
  EXPECT_EQ(block.Read(), QByteArray(1024, '\0'));  // a new block holds zeros

  // Another process opens the same block and writes; this one reads it.
  qntest::ChildHolder child([] {
    win::TSharedBlock other;
    if (!other.Open(QStringLiteral("Blk"), 1024)) return 1;
    return other.Write(QByteArray("from the child")) ? 0 : 2;
  });
  EXPECT_EQ(child.taken(), 0);
  EXPECT_TRUE(child.release());
  EXPECT_TRUE(block.Read().startsWith("from the child"));
  // Writes never pass the block's end.
  EXPECT_TRUE(block.Write(QByteArray(2000, 'x')));
  EXPECT_EQ(block.Read().size(), 1024);
}

TEST_F(SharedBlock, ForeignOrOpenObjectsGiveNoView) {
  PreCreate("Open", 0666, 1024, ::geteuid());
  PreCreate("Owned", 0600, 1024, 65534);
  PreCreate("Small", 0600, 16, ::geteuid());
  for (const char* name : {"Open", "Owned", "Small"}) {
    win::TSharedBlock block;
    EXPECT_FALSE(block.Open(QString::fromLatin1(name), 1024)) << name;
    EXPECT_FALSE(block.IsOpen());
    EXPECT_FALSE(block.Write(QByteArray("forged")));
    EXPECT_TRUE(block.Read().isEmpty());
  }
  win::TSharedBlock bad;
  EXPECT_FALSE(bad.Open(QStringLiteral("a/b"), 1024));
}
