#include "common/files/file_routines.h"
#include "common/files/global_stream.h"
#include "common/files/path_routines.h"
#include "common/paths/path_table.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qn;

namespace {

void touch(const QString& path, const QByteArray& content = "x") {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

QString sorted(QStringList list, const QString& base) {
  for (QString& item : list) item.remove(0, base.size());
  list.sort();
  return list.join(',');
}

}  // namespace

TEST(PathRoutines, BuildingAndSplitting) {
  const struct { const char* path; const char* parent; } parents[] = {
      {"C:\\a\\b", "C:\\a"}, {"C:\\a\\", "C:\\a"}, {"/srv/Common/Lib", "/srv/Common"},
      {"/srv", ""},          {"\\x", ""},          {"name", ""}, {"", ""},
      {"C:/a\\b/c", "C:/a\\b"},
  };
  for (const auto& c : parents) EXPECT_EQ(ParentPath(c.path), QString(c.parent)) << c.path;

  EXPECT_EQ(AddSlash("/srv"), "/srv/");
  EXPECT_EQ(AddSlash("/srv/"), "/srv/");
  EXPECT_EQ(AddSlash("C:\\x\\"), "C:\\x\\");
  EXPECT_EQ(DelSlash("/srv//"), "/srv");
  EXPECT_EQ(DelSlash("C:\\x\\"), "C:\\x");
  EXPECT_EQ(DelSlash("/"), "/");

  EXPECT_EQ(ExtractFileNameNoExt("C:\\Dati\\Progetto\\d_020.dbf"), "d_020");
  EXPECT_EQ(ExtractFileNameNoExt("/a/b/schema.old.dwg"), "schema.old");
  EXPECT_EQ(ExtractFileNameNoExt("/a/b/noext"), "noext");

  EXPECT_EQ(ValidFileNameChars("a\\b/c:d*e?f\"g<h>i|j"), "abcdefghij");
}

TEST(PathRoutines, DriveTypes) {
  EXPECT_EQ(PathDriveType("\\\\server\\share\\x"), DRIVE_REMOTE);
  EXPECT_EQ(PathDriveType(""), DRIVE_UNKNOWN);
  EXPECT_EQ(PathDriveType(" C "), DRIVE_UNKNOWN);
  const int local = PathDriveType(qntest::root());
  EXPECT_TRUE(local == DRIVE_FIXED || local == DRIVE_RAMDISK) << local;
}

TEST(PathRoutines, FileNameCharactersAreCheckedWithTheMessage) {
  win::ScriptedMessagePresenter script;
  EXPECT_TRUE(CheckFileNameChars("Schema 01.dwg", true));
  EXPECT_FALSE(CheckFileNameChars("a?b", false));
  EXPECT_TRUE(script.shown().empty());
  EXPECT_FALSE(CheckFileNameChars("a|b", true, 77));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Non sono permessi i seguenti caratteri:\n"
                                    "                    \\ / : * ? \" < > |");
  EXPECT_EQ(script.shown()[0].icon(), win::MB_ICONERROR);
  EXPECT_EQ(script.shown()[0].owner, 77u);
}

TEST(CheckTargetFileName, ExistingFiles) {
  const QString dir = qntest::freshDir("target");
  const QString file = dir + "/Schema.dwg";
  touch(file, "keep");
  win::ScriptedMessagePresenter script;

  // Neither flag: accepted at once, nothing created or asked.
  EXPECT_TRUE(CheckTargetFileName(file, false, false));
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"Schema.dwg"});

  // Asked and refused: the file stays.
  script.queueAnswer(win::IDNO);
  EXPECT_FALSE(CheckTargetFileName(file, true, false));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text,
            "Il file \"" + file + "\" è già presente nel percorso indicato. Sovrascrivere?");
  EXPECT_EQ(script.shown()[0].flags & 0xFF, win::MB_ICONQUESTION | win::MB_YESNO);
  EXPECT_TRUE(QFileInfo::exists(file));

  // Refused without asking.
  script.clear();
  EXPECT_FALSE(CheckTargetFileName(file, false, true));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Il file Schema.dwg esiste già. Inserire un altro nome.");
  EXPECT_EQ(script.shown()[0].icon(), win::MB_ICONWARNING);

  // Asked and accepted: deleted; a name that differs only in case is the same file.
  script.clear();
  script.queueAnswer(win::IDYES);
  EXPECT_TRUE(CheckTargetFileName(dir + "/SCHEMA.DWG", true, false));
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
}

TEST(CheckTargetFileName, NewNames) {
  const QString dir = qntest::freshDir("newtarget");
  win::ScriptedMessagePresenter script;

  EXPECT_TRUE(CheckTargetFileName(dir + "/nuovo.dwg", true, true));
  EXPECT_TRUE(script.shown().empty());
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());  // the probe file is gone again

  EXPECT_FALSE(CheckTargetFileName(dir + "/a*b.dwg", true, true));
  EXPECT_EQ(script.shown().back().text.left(39), "Non sono permessi i seguenti caratteri:");

  const QString longName = dir + "/" + QString(256 - dir.size(), 'x');
  EXPECT_FALSE(CheckTargetFileName(longName, false, false));
  EXPECT_EQ(script.shown().back().text, "Percorso o nome del file troppo lunghi.");
  EXPECT_TRUE(script.shown().back().flags & win::MB_TASKMODAL);
  EXPECT_EQ(script.shown().back().caption, "Norvane");

  EXPECT_FALSE(CheckTargetFileName(dir + "/manca/x.dwg", true, false));
  EXPECT_EQ(script.shown().back().text, "Percorso non valido.");

  EXPECT_FALSE(CheckTargetFileName(dir + "/manca/x.dwg", false, false));
  EXPECT_EQ(script.shown().back().text, "Impossibile accedere al file \"" + dir + "/manca/x.dwg\".");
  EXPECT_EQ(script.shown().back().icon(), win::MB_ICONERROR);
}

TEST(FileRoutines, NextFreeUntitledName) {
  const QString dir = qntest::freshDir("untitled");
  EXPECT_EQ(NextFreeUntitledName(dir, ".dwg"), dir + "/Senza nome 1.dwg");
  touch(dir + "/Senza nome 1.dwg");
  touch(dir + "/senza NOME 2.DWG");  // the same name to the system
  touch(dir + "/Senza nome 3.pdf");
  EXPECT_EQ(NextFreeUntitledName(dir, ".dwg"), dir + "/Senza nome 3.dwg");
}

TEST(FileRoutines, ListFiles) {
  const QString dir = qntest::freshDir("list");
  touch(dir + "/a.DWG");
  touch(dir + "/b.pdf");
  touch(dir + "/noext");
  touch(dir + "/Sub1/c.dwg");
  touch(dir + "/Sub1/Deep/d.txt");
  QDir().mkpath(dir + "/Sub2");
  ::symlink(QFile::encodeName(dir).constData(), QFile::encodeName(dir + "/Sub2/loop").constData());

  QStringList list;
  ListFiles(dir, list, "*.*", false, true);
  EXPECT_EQ(sorted(list, dir), "/Sub1,/Sub2");

  list.clear();
  ListFiles(dir, list, "*.*", false, false);
  EXPECT_EQ(sorted(list, dir), "/a.DWG,/b.pdf,/noext");

  list.clear();
  ListFiles(dir, list, "*.dwg", false, false);  // masks ignore case
  EXPECT_EQ(sorted(list, dir), "/a.DWG");

  list.clear();
  ListFilesRecursive(dir, list, "*.*");  // a link back up the tree is not followed
  EXPECT_EQ(sorted(list, dir), "/Sub1/Deep/d.txt,/Sub1/c.dwg,/a.DWG,/b.pdf,/noext");
}

TEST(FileRoutines, FileIsFree) {
  const QString dir = qntest::freshDir("free");
  EXPECT_TRUE(FileIsFree(dir + "/missing.dbf"));
  touch(dir + "/d_070.dbf");
  EXPECT_TRUE(FileIsFree(dir + "/d_070.dbf"));

  // Another open file holding a lock, as a table in use does.
  const int fd = ::open(QFile::encodeName(dir + "/d_070.dbf").constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_FALSE(FileIsFree(dir + "/D_070.DBF"));
  ::close(fd);
  EXPECT_TRUE(FileIsFree(dir + "/d_070.dbf"));

  if (::geteuid() != 0) {  // root opens any file
    ::chmod(QFile::encodeName(dir + "/d_070.dbf").constData(), 0400);
    EXPECT_FALSE(FileIsFree(dir + "/d_070.dbf"));
  }
}

TEST(FileRoutines, FindLibraryFileSearchesTheFoldersInOrder) {
  const QString common = qntest::freshDir("libs");
  TPathTable t;
  t.CommonDir = common;
  t.DatabaseRoot = common;
  t.DeriveLibraryRoot(true);
  t.DeriveLibraryFolders(true, false);
  SetPaths(t);
  touch(t.Lib2Dir + "/RELAY.dwg");
  touch(t.Lib6Dir + "/relay.dwg");
  touch(t.Lib7Dir + "/lamp.dwg");
  EXPECT_EQ(FindLibraryFile("relay.dwg"), t.Lib2Dir + "/RELAY.dwg");
  EXPECT_EQ(FindLibraryFile("LAMP.DWG"), t.Lib7Dir + "/lamp.dwg");
  EXPECT_EQ(FindLibraryFile("missing.dwg"), QString());
  SetPaths(TPathTable());
}

TEST(FileRoutines, TemporaryFolderAndNames) {
  const QString dir = AppTempDir();
  ASSERT_FALSE(dir.isEmpty());
  EXPECT_EQ(dir, qntest::tempDir() + QStringLiteral("/norvane-%1/.qn").arg(::geteuid()));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(dir).path()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const QString a = NewTempFileName();
  const QString b = NewTempFileName();
  ASSERT_FALSE(a.isEmpty());
  EXPECT_NE(a, b);
  EXPECT_EQ(QFileInfo(a).path(), dir);
  EXPECT_TRUE(QFileInfo(a).fileName().startsWith("Vov"));
  // The name is held by an empty file of ours until the caller uses it.
  EXPECT_TRUE(QFileInfo(a).isFile());
  EXPECT_EQ(QFileInfo(a).size(), 0);
  ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(GlobalStream, RoundTripThroughAMovableBlock) {
  QBuffer empty;
  EXPECT_EQ(StreamToGlobal(&empty, 0), 0u);
  EXPECT_EQ(StreamToGlobal(nullptr, 0), 0u);

  QBuffer source;
  source.open(QIODevice::ReadWrite);
  source.write("righe di distinta");
  win::HGLOBAL block = StreamToGlobal(&source, 0);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(source.pos(), 0);
  EXPECT_EQ(win::GlobalSize(block), 17u);

  QBuffer target;
  target.open(QIODevice::ReadWrite);
  target.write("old content that is longer");
  ASSERT_TRUE(GlobalToStream(block, &target));
  EXPECT_EQ(target.data(), "righe di distinta");
  EXPECT_EQ(target.pos(), 0);

  // Reusing the block for a shorter stream resizes it.
  QBuffer shorter;
  shorter.open(QIODevice::ReadWrite);
  shorter.write("abc");
  EXPECT_EQ(StreamToGlobal(&shorter, block), block);
  EXPECT_EQ(win::GlobalSize(block), 3u);

  FreeGlobalHandle(block);
  EXPECT_EQ(block, 0u);
  EXPECT_FALSE(GlobalToStream(block, &target));
  FreeGlobalHandle(block);  // nothing to free: harmless
}
