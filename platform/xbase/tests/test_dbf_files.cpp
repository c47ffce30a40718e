// Damaged DBF and FPT files and injected I/O faults: every one gives an error code,
// never a crash, a hang or a changed file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <cstring>
#include <memory>
#include <string>

#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_context.h"
#include "qn_test_env.h"

namespace {

using xbase::Context;
using xbase::FileFaults;
using xbase::Table;

struct Closer {
  void operator()(Table* t) const {
    t->close();
    delete t;
  }
};
using TablePtr = std::unique_ptr<Table, Closer>;

const FIELD4INFO kDefs[] = {
    {const_cast<char*>("NAME"), 'C', 10, 0, 0},
    {const_cast<char*>("NOTE"), 'M', 10, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

QByteArray readAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void writeAll(const std::string& path, const QByteArray& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class DbfFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.errOff = 1;
    ctx.lockAttempts = 1;
    dir = qntest::freshDir(QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name())).toStdString();
    path = dir + "/t.dbf";
    memoPath = dir + "/t.fpt";
    TablePtr t(Table::create(ctx, path, kDefs));
    ASSERT_TRUE(t);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(t->appendStart(false), 0);
      t->blank();
      t->field("NAME")->assignBytes("abc", 3);
      t->field("NOTE")->memoAssign("memo text", 9);
      ASSERT_EQ(t->append(), 0);
    }
  }
  void TearDown() override { FileFaults::clear(); }

  // Opening `bytes` as the data file fails with a code and leaves the file as it was.
  void expectRefused(const QByteArray& bytes, const char* what) {
    writeAll(path, bytes);
    ctx.errorCode(0);
    TablePtr t(Table::open(ctx, path));
    EXPECT_FALSE(t) << what;
    EXPECT_LT(ctx.errorCode(0), 0) << what;
    EXPECT_EQ(readAll(path), bytes) << what;
  }

  Context ctx;
  std::string dir, path, memoPath;
};

TEST_F(DbfFiles, DamagedDataHeadersAreRefused) {
  const QByteArray good = readAll(path);
  auto patched = [&](int offset, std::initializer_list<unsigned char> bytes) {
    QByteArray b = good;
    int i = offset;
    for (unsigned char c : bytes) b[i++] = static_cast<char>(c);
    return b;
  };
  expectRefused(QByteArray(), "empty");
  expectRefused(good.left(10), "shorter than the fixed header");
  expectRefused(good.left(40), "cut inside the field descriptors");
  expectRefused(patched(0, {0x47}), "unknown version");
  expectRefused(patched(8, {0xFF, 0xFF}), "header longer than the file");
  expectRefused(patched(8, {0x10, 0x00}), "header shorter than one descriptor");
  expectRefused(patched(10, {0x00, 0x00}), "record length 0");
  expectRefused(patched(10, {0x05, 0x00}), "fields wider than the record");
  expectRefused(patched(32 + 11, {'Z'}), "unknown field type");
  expectRefused(patched(32 + 16, {0}), "field of width 0");
  expectRefused(patched(32, {'N', 'O', 'T', 'E', 0}), "two fields of one name");
  expectRefused(patched(96, {'X'}), "no terminator");
}

TEST_F(DbfFiles, GarbageNeverOpensNorCrashes) {
  QRandomGenerator rng(20261217);
  for (int round = 0; round < 200; ++round) {
    QByteArray b(static_cast<int>(rng.bounded(1, 400)), '\0');
    for (auto& c : b) c = static_cast<char>(rng.bounded(256));
    if (round % 2) b[0] = 0x03;  // get past the version check now and then
    writeAll(path, b);
    TablePtr t(Table::open(ctx, path));
    if (t) {
      // A header that happens to be well formed: reading it must still be safe.
      for (int rc = t->top(); rc == 0; rc = t->skip(1))
        for (int j = 1; j <= t->numFields(); ++j) t->fieldJ(j)->str();
    }
    EXPECT_EQ(readAll(path), b);
  }
}

TEST_F(DbfFiles, DamagedMemoFilesGiveErrorsNotCrashes) {
  const QByteArray memo = readAll(memoPath);
  // Missing memo file: the table does not open.
  QFile::remove(QString::fromStdString(memoPath));
  EXPECT_FALSE(TablePtr(Table::open(ctx, path)));
  EXPECT_EQ(ctx.errorCode(0), e4memo);
  writeAll(memoPath, memo.left(100));
  EXPECT_FALSE(TablePtr(Table::open(ctx, path)));
  EXPECT_EQ(ctx.errorCode(0), e4memo);
  // A memo whose length runs past the end of the file, and a block past the end.
  QByteArray longMemo = memo;
  const int blockSize = static_cast<unsigned char>(memo[6]) << 8 | static_cast<unsigned char>(memo[7]);
  const int firstMemo = (512 + blockSize - 1) / blockSize * blockSize;
  longMemo[firstMemo + 4] = '\x7F';  // length 0x7F......: far beyond the file
  writeAll(memoPath, longMemo);
  TablePtr t(Table::open(ctx, path));
  ASSERT_TRUE(t);
  ASSERT_EQ(t->top(), 0);
  EXPECT_EQ(t->field("NOTE")->memoText(), "");
  EXPECT_EQ(ctx.errorCode(0), e4memo);
  ASSERT_EQ(t->go(2), 0);
  std::memcpy(t->field("NOTE")->ptr(), "  99999999", 10);  // a block past the end
  EXPECT_EQ(t->field("NOTE")->memoText(), "");
  EXPECT_EQ(ctx.errorCode(0), e4memo);
}

TEST_F(DbfFiles, InjectedFaultsFailTheCallAndKeepTheTable) {
  TablePtr t(Table::open(ctx, path));
  ASSERT_TRUE(t);
  ASSERT_EQ(t->recCount(), 3);
  // A failed append write: the count does not move.
  ASSERT_EQ(t->appendStart(false), 0);
  t->field("NAME")->assignBytes("lost", 4);
  FileFaults::failWrite(1);
  EXPECT_EQ(t->append(), e4write);
  EXPECT_EQ(t->recCount(), 3);
  // A torn record write is reported; the record reads back whole after a good write.
  ASSERT_EQ(t->go(2), 0);
  t->field("NAME")->assignBytes("torn", 4);
  FileFaults::failWrite(1, FileFaults::Kind::Short);
  EXPECT_EQ(t->write(2, true, true), e4write);
  EXPECT_EQ(t->write(2, true, true), 0);
  ASSERT_EQ(t->go(1), 0);
  ASSERT_EQ(t->go(2), 0);
  EXPECT_EQ(std::string(t->field("NAME")->str()), "torn      ");
  // A failed or short read: e4read, and the cursor says it lost its place.
  FileFaults::failRead(1);
  EXPECT_EQ(t->go(3), e4read);
  EXPECT_EQ(t->recNo(), -1);
  FileFaults::failRead(1, FileFaults::Kind::Short);
  EXPECT_EQ(t->go(3), e4read);
  EXPECT_EQ(t->go(3), 0);
  // A failed memo write leaves the record as it was.
  t->field("NOTE")->memoAssign("new memo", 8);
  FileFaults::failWrite(1);
  EXPECT_LT(t->write(3, true, true), 0);
  TablePtr again(Table::open(ctx, path));
  ASSERT_TRUE(again);
  ASSERT_EQ(again->go(3), 0);
  EXPECT_EQ(again->field("NOTE")->memoText(), "memo text");
  t.reset();
  // Faults while opening: no table, no crash.
  again.reset();
  FileFaults::failRead(1);
  EXPECT_FALSE(TablePtr(Table::open(ctx, path)));
  FileFaults::failRead(2, FileFaults::Kind::Short);
  EXPECT_FALSE(TablePtr(Table::open(ctx, path)));
}

TEST_F(DbfFiles, TablesGrowPast2GiBOnlyWithLargeFilesOn) {
  // A sparse table whose next record would end past 2 GiB.
  TablePtr t(Table::open(ctx, path));
  ASSERT_TRUE(t);
  const uint32_t width = t->header().recordLen, headerLen = t->header().headerLen;
  const uint32_t count = static_cast<uint32_t>(((uint64_t{1} << 31) - headerLen) / width);
  t.reset();
  {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(static_cast<qint64>(headerLen + uint64_t{count} * width + 1)));
    const char bytes[4] = {char(count & 0xFF), char(count >> 8 & 0xFF), char(count >> 16 & 0xFF), char(count >> 24)};
    f.seek(4);
    f.write(bytes, 4);
  }
  t.reset(Table::open(ctx, path));
  ASSERT_TRUE(t);
  ASSERT_EQ(t->recCount(), static_cast<long>(count));
  ASSERT_EQ(t->appendStart(false), 0);
  EXPECT_EQ(t->append(), e4write);
  EXPECT_EQ(t->recCount(), static_cast<long>(count));
  ctx.largeFiles = true;
  ASSERT_EQ(t->appendStart(false), 0);
  EXPECT_EQ(t->append(), 0);
  EXPECT_EQ(t->recCount(), static_cast<long>(count) + 1);
}

}  // namespace
