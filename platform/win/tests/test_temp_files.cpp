#include "platform/win/global_memory.h"
#include "platform/win/temp_files.h"
#include "platform/win/ticks.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode & 07777;
}

// Points $TMPDIR at a fresh folder for one test.
class TempDirScope {
 public:
  explicit TempDirScope(const QString& dir) : old_(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(dir)); }
  ~TempDirScope() { qputenv("TMPDIR", old_); }
 private:
  QByteArray old_;
};

}  // namespace

TEST(TempFiles, UserFolderIsPrivateAndOwned) {
  const QString base = qntest::freshDir("tmpbase");
  TempDirScope scope(base);
  const QString dir = win::UserTempDir();
  EXPECT_EQ(dir, base + QStringLiteral("/norvane-%1").arg(::geteuid()));
  EXPECT_EQ(modeOf(dir), 0700u);

  // An existing folder of ours with a wider mode is narrowed.
  ::chmod(QFile::encodeName(dir).constData(), 0755);
  EXPECT_EQ(win::UserTempDir(), dir);
  EXPECT_EQ(modeOf(dir), 0700u);
}

TEST(TempFiles, PlantedLinkOrForeignFolderIsRefused) {
  const QString base = qntest::freshDir("planted");
  const QString elsewhere = qntest::freshDir("elsewhere");
  const QString name = base + QStringLiteral("/norvane-%1").arg(::geteuid());
  ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(name).constData()), 0);
  {
    TempDirScope scope(base);
    EXPECT_TRUE(win::UserTempDir().isEmpty());
  }
  if (::geteuid() == 0) {
    // A folder owned by someone else (only root can make one here).
    const QString foreign = qntest::freshDir("foreign");
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    EXPECT_FALSE(win::EnsurePrivateDir(foreign));
  }
}

TEST(TempFiles, FilesAreCreatedExclusivelyWithPrivateMode) {
  const QString dir = qntest::freshDir("excl");
  ASSERT_TRUE(win::EnsurePrivateDir(dir));
  std::set<QString> names;
  for (int i = 0; i < 20; ++i) {
    auto file = win::CreateTempFile(dir, "Vov");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isOpen());
    EXPECT_TRUE(QFileInfo(file->fileName()).fileName().startsWith("Vov"));
    EXPECT_TRUE(file->fileName().endsWith(".tmp"));
    EXPECT_EQ(modeOf(file->fileName()), 0600u);
    EXPECT_EQ(file->write("abc"), 3);
    names.insert(file->fileName());
  }
  EXPECT_EQ(names.size(), 20u);

  const QString name = win::CreateTempFileName(dir, "Vov");
  ASSERT_FALSE(name.isEmpty());
  EXPECT_TRUE(QFileInfo(name).isFile());  // the name is held by a file of ours
  EXPECT_EQ(QFileInfo(name).size(), 0);
  EXPECT_TRUE(win::CreateTempFileName(dir + "/missing", "Vov").isEmpty());
}

TEST(Ticks, MonotonicMilliseconds) {
  const uint64_t start = win::GetTickCount64();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const uint64_t elapsed = win::GetTickCount64() - start;
  EXPECT_GE(elapsed, 30u);
  EXPECT_LT(elapsed, 5000u);
  EXPECT_EQ(static_cast<uint32_t>(win::GetTickCount64()) - win::GetTickCount(), 0u);
}

TEST(GlobalMemory, BlocksAreReachedOnlyThroughLiveHandles) {
  const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, 4);
  ASSERT_NE(block, 0u);
  auto* bytes = static_cast<char*>(win::GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  std::memcpy(bytes, "abcd", 4);
  EXPECT_EQ(win::GlobalReAlloc(block, 8, win::GMEM_MOVEABLE), 0u);  // locked: refused
  win::GlobalUnlock(block);
  EXPECT_EQ(win::GlobalReAlloc(block, 8, win::GMEM_MOVEABLE), block);
  EXPECT_EQ(win::GlobalSize(block), 8u);
  EXPECT_EQ(std::memcmp(win::GlobalLock(block), "abcd", 4), 0);
  win::GlobalUnlock(block);
  EXPECT_EQ(win::GlobalFree(block), 0u);
  EXPECT_EQ(win::GlobalLock(block), nullptr);  // freed: refused, not dereferenced
  EXPECT_EQ(win::GlobalFree(block), block);
}

TEST(TempFiles, NewFileNeverOpensWhatIsAlreadyThere) {
  const QString dir = qntest::freshDir("newfile");
  // An existing file keeps its content.
  QFile existing(dir + "/Vovtaken.tmp");
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("theirs");
  existing.close();
  EXPECT_EQ(win::CreateNewFile(existing.fileName()), nullptr);
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), "theirs");

  // A planted link, even to a file that does not exist yet, is not followed.
  const QString target = dir + "/target";
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                      QFile::encodeName(dir + "/Vovlink.tmp").constData()), 0);
  EXPECT_EQ(win::CreateNewFile(dir + "/Vovlink.tmp"), nullptr);
  EXPECT_FALSE(QFileInfo::exists(target));

  auto fresh = win::CreateNewFile(dir + "/Vovnew.tmp");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->fileName(), dir + "/Vovnew.tmp");
  EXPECT_EQ(modeOf(fresh->fileName()), 0600u);
}
