// Support files of a load project kept in the table QNSUPPORT of the project file.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "common/qn_error.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/support_files.h"

using namespace qn;

TEST(SupportFiles, NamesAndOlderFolders) {
  EXPECT_EQ(TUtSupportFiles::GetName(1), QStringLiteral("LoadProfile"));
  EXPECT_EQ(TUtSupportFiles::GetName(8), QStringLiteral("Reports"));
  EXPECT_EQ(TUtSupportFiles::GetName(11), QStringLiteral("Terra"));
  EXPECT_EQ(TUtSupportFiles::GetName(0), QString());
  EXPECT_EQ(TUtSupportFiles::GetName(12), QString());
  EXPECT_EQ(TUtSupportFiles::GetPath(8, QStringLiteral("/A/B.upex"), false), QStringLiteral("/A/B_Folder/Reports/"));
  EXPECT_EQ(TUtSupportFiles::GetPath(3, QStringLiteral("/A/B.upex"), false),
            QStringLiteral("/A/B_Folder/Folder_Curves/"));
  const QString folder = qntest::freshDir(QStringLiteral("support_paths"));
  const TUtSupportFiles files(folder + QStringLiteral("/P.upe"));
  const QString path = files.GetPath(5, true);
  EXPECT_EQ(path, folder + QStringLiteral("/P_Folder/Folder_Photo/"));
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(SupportFiles, AFunctionIsNeeded) {
  try {
    TUtSupportFiles files{TUtSupportFiles::TUtSupportGetProjectFileFunc()};
    FAIL() << "no error";
  } catch (const EQnError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("QN Support files init error."));
  }
}

TEST(SupportFiles, IterateVisitsEveryKindButLumavo) {
  TUtSupportFiles files(QStringLiteral("/nowhere/P.upex"));
  QList<int> kinds;
  files.IterateOverAll([&](TUtSupportFiles&, int kind) { kinds << kind; });
  EXPECT_EQ(kinds, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
}

TEST(SupportFiles, StreamsTextsAndFilesRoundTrip) {
  const QString folder = qntest::freshDir(QStringLiteral("support_round_trip"));
  // The project file may change under a long-lived object.
  QString project = folder + QStringLiteral("/P.upex");
  TUtSupportFiles files([&] { return project; });

  QByteArray big(5 * 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < big.size(); ++i) big[i] = char(QRandomGenerator::global()->bounded(256));
  ASSERT_TRUE(files.Save(&big, 6, QStringLiteral("Big.bin")));
  QByteArray back;
  ASSERT_TRUE(files.Load(&back, 6, QStringLiteral("Big.bin")));
  EXPECT_EQ(back, big);
  EXPECT_EQ(ptest::Sqlite(project, QStringLiteral("select INI_SEC, INI_KEY, length(INI_BIN) from QNSUPPORT;")),
            QStringLiteral("Analysis|Big.bin|5242880"));

  const QStringList lines{QStringLiteral("prima riga è"), QStringLiteral("seconda")};
  ASSERT_TRUE(files.Save(&lines, 1, QStringLiteral("Profile.txt")));
  QStringList linesBack;
  ASSERT_TRUE(files.Load(&linesBack, 1, QStringLiteral("Profile.txt")));
  EXPECT_EQ(linesBack, lines);

  const QString outside = folder + QStringLiteral("/out.bin");
  ASSERT_TRUE(files.Load(outside, 6, QStringLiteral("Big.bin")));
  EXPECT_EQ(qntest::readFile(outside), big);
  ASSERT_TRUE(files.Save(outside, 7, QStringLiteral("Copy.bin")));
  EXPECT_TRUE(files.Exists(7, QStringLiteral("Copy.bin")));
  EXPECT_TRUE(files.PathExists(7));
  EXPECT_FALSE(files.PathExists(2));
  EXPECT_FALSE(files.Save(folder + QStringLiteral("/missing.bin"), 7, QStringLiteral("X")));
  EXPECT_FALSE(files.Save(static_cast<QByteArray*>(nullptr), 7, QStringLiteral("X")));

  // A file that is not there is no empty file: nothing is read, nothing is made.
  QByteArray untouched("keep");
  EXPECT_FALSE(files.Load(&untouched, 6, QStringLiteral("Nope.bin")));
  EXPECT_EQ(untouched, QByteArray("keep"));
  EXPECT_FALSE(files.Load(folder + QStringLiteral("/nope.bin"), 6, QStringLiteral("Nope.bin")));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/nope.bin")));
  // ... and a file of the user's under that name stays as it was.
  qntest::writeFile(outside, QByteArray("user's own"));
  EXPECT_FALSE(files.Load(outside, 6, QStringLiteral("Nope.bin")));
  EXPECT_EQ(qntest::readFile(outside), QByteArray("user's own"));
  ASSERT_TRUE(files.Load(outside, 1, QStringLiteral("Profile.txt")));
  EXPECT_TRUE(qntest::readFile(outside).startsWith("prima riga"));

  EXPECT_TRUE(files.Delete(7, QStringLiteral("Copy.bin")));
  EXPECT_FALSE(files.Exists(7, QStringLiteral("Copy.bin")));
  EXPECT_TRUE(files.Delete(7, QStringLiteral("Copy.bin")));  // gone already

  project = folder + QStringLiteral("/Other.upex");
  EXPECT_FALSE(files.Exists(6, QStringLiteral("Big.bin")));
}

TEST(SupportFiles, ListsAndCopies) {
  const QString folder = qntest::freshDir(QStringLiteral("support_copies"));
  const TUtSupportFiles source(folder + QStringLiteral("/A.upex"));
  const TUtSupportFiles target(folder + QStringLiteral("/B.upex"));
  for (const char* name : {"Report.PDF", "Report.txt", "Other.pdf"}) {
    const QByteArray bytes(name);
    ASSERT_TRUE(source.Save(&bytes, 8, QString::fromLatin1(name)));
  }
  QStringList list;
  EXPECT_EQ(source.GetList(list, 8, QStringLiteral(".pdf")), 2);
  EXPECT_EQ(list, (QStringList{QStringLiteral("Other.pdf"), QStringLiteral("Report.PDF")}));
  EXPECT_EQ(source.GetList(list, 8, QString()), 3);

  EXPECT_TRUE(target.Copy(source, 8, QStringLiteral("Report.txt"), false));
  EXPECT_FALSE(target.Copy(source, 8, QStringLiteral("Report.txt"), true));
  // A file the source does not have makes no empty file here.
  EXPECT_FALSE(target.Copy(source, 8, QStringLiteral("Missing.txt"), false));
  EXPECT_FALSE(target.Exists(8, QStringLiteral("Missing.txt")));

  EXPECT_EQ(target.CopyPath(source, 8, QStringLiteral(".pdf"), true), 2);
  EXPECT_EQ(target.CopyPath(source, 8, QString(), true), 0);
  QByteArray bytes;
  ASSERT_TRUE(target.Load(&bytes, 8, QStringLiteral("Report.PDF")));
  EXPECT_EQ(bytes, QByteArray("Report.PDF"));
}
