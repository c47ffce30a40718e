// The zip service: a new archive is valid on disk before any entry, stored names are unique
// ignoring case (queued or already in the archive), wildcard queueing keeps subfolders in
// the names, and an archive that cannot be written is reported as such.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "office/qn_zip.h"
#include "qn_test_env.h"

using namespace qn;

TEST(Zip, NewArchivesQueueAndNames) {
  const QString dir = qntest::freshDir(QStringLiteral("zip_names"));
  const QString archive = dir + QStringLiteral("/a.zip");
  TQnZip zip;
  ASSERT_EQ(zip.CreateNewZip(archive), 0);
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))"),
                archive});
  python.waitForFinished(60000);
  EXPECT_EQ(python.readAllStandardOutput(), QByteArray("0\n"));  // empty but valid

  QDir().mkpath(dir + QStringLiteral("/src/sub"));
  qntest::writeFile(dir + QStringLiteral("/src/one.txt"), "1");
  qntest::writeFile(dir + QStringLiteral("/src/sub/two.txt"), "2");
  EXPECT_EQ(zip.OrderFile(dir + QStringLiteral("/src/one.txt"), QStringLiteral("One.TXT")), 0);
  EXPECT_EQ(zip.OrderFile(dir + QStringLiteral("/src/one.txt"), QStringLiteral("one.txt")), -1);
  EXPECT_EQ(zip.OrderFile(dir + QStringLiteral("/src/missing.txt"), QString()), -1);
  EXPECT_EQ(zip.OrderFile(dir + QStringLiteral("/src/one.txt"), QStringLiteral("../x.txt")), -1);
  zip.OrderByWildcards(dir + QStringLiteral("/src/sub/*.txt"), dir + QStringLiteral("/src"), true);
  EXPECT_EQ(zip.GetOrderedFiles(), 2);
  EXPECT_EQ(zip.GetOrderedBytes(), 2);
  EXPECT_EQ(zip.CompressFiles(), 0);
  EXPECT_EQ(zip.CloseZipFile(), 0);

  ASSERT_EQ(zip.OpenZipFile(archive), 0);
  EXPECT_EQ(zip.GetTotalFiles(), 2);
  EXPECT_EQ(zip.GetStoredName(0), QStringLiteral("One.TXT"));
  EXPECT_EQ(zip.GetStoredName(1), QStringLiteral("sub/two.txt"));
  EXPECT_EQ(zip.GetFilePath(1), QStringLiteral("sub/"));
  int files = 0;
  qint64 bytes = 0;
  EXPECT_TRUE(zip.GetRunTimeInfo(files, bytes));
  EXPECT_EQ(files, 2);
  EXPECT_EQ(bytes, 2);
  EXPECT_EQ(zip.DeleteFiles(), -1);
  EXPECT_EQ(zip.GetLastOperResult(0), QStringLiteral("Bad function!"));
  EXPECT_EQ(zip.OrderFile(dir + QStringLiteral("/src/one.txt"), QStringLiteral("one.txt")), -1);  // in the archive
  zip.CloseZipFile();

  // Not a zip archive; a folder that cannot take the archive.
  qntest::writeFile(dir + QStringLiteral("/bad.zip"), "not a zip");
  EXPECT_EQ(zip.OpenZipFile(dir + QStringLiteral("/bad.zip")), -1);
  const QString locked = dir + QStringLiteral("/locked");
  QDir().mkpath(locked);
  ASSERT_EQ(zip.OpenZipFile(locked + QStringLiteral("/c.zip")), 0);
  zip.OrderFile(dir + QStringLiteral("/src/one.txt"), QString());
  zip.CompressFiles();
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
  const bool root = QFile(locked + QStringLiteral("/probe")).open(QIODevice::WriteOnly);
  if (!root) EXPECT_EQ(zip.CloseZipFile(), -1);
  else zip.CloseZipFile();
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
