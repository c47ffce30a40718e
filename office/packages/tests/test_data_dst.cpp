// Bill-of-materials packages: opening a missing, empty, locked or sound ".tab" package,
// saving with a backup and bare names in name order, the structure upgrade that leaves a
// matching table alone and keeps the records of one it rebuilds, and the copy of article
// records from the main database with and without ForceAll.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "common/files/file_routines.h"
#include "common/files/locked_file.h"
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "office/packages/data_dst.h"
#include "office/qn_zip.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/schema/dst_tables.h"

using namespace qn;

namespace {

using TOpener = bool (*)(DBDATA&, void*&, int, const QString&);

// Appends records ("FIELD=value" pairs) to a table of `folder`, created when missing.
void AddRecords(TOpener open, const QString& folder, const std::vector<QStringList>& records) {
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(open(t, c, 0, folder));
  for (const QStringList& record : records) {
    ASSERT_EQ(DbfAppendBlank(t), 0);
    for (const QString& pair : record) {
      const qsizetype eq = pair.indexOf(u'=');
      DbfSetStr(t, pair.left(eq), pair.mid(eq + 1));
    }
    d4append(t);
  }
  DbfClose(t, c);
}

// The live records of a table read by python3-dbf: "CODICE2[/DSB_COD]" per record, sorted.
QString ReadCodes(const QString& file, bool withComponent = false) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys, dbf\nt = dbf.Table(sys.argv[1]); t.open()\n"
                          "out = sorted(r.codice2.strip() + ('/' + r.dsb_cod.strip() if sys.argv[2] == '1' else '') "
                          "for r in t if not dbf.is_deleted(r))\nprint(' '.join(out))"),
           file, withComponent ? QStringLiteral("1") : QStringLiteral("0")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError());
}

QStringList ZipNames(const QString& archive) {
  TQnZip zip;
  QStringList names;
  if (zip.OpenZipFile(archive) != 0) return {QStringLiteral("not a zip")};
  for (int i = 0; i < zip.GetTotalFiles(); ++i) names << zip.GetStoredName(i);
  zip.CloseZipFile();
  return names;
}

int WorkFolders() { return int(QDir(AppTempDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

}  // namespace

TEST(DataDst, OpeningPackages) {
  const QString dir = qntest::freshDir(QStringLiteral("dst_open"));
  win::ScriptedMessagePresenter boxes;

  // Missing: an empty work folder.
  {
    TDataDst dst;
    EXPECT_EQ(dst.InitProject(dir + QStringLiteral("/nuova.tab"), 1, 0), 0);
    EXPECT_TRUE(QFileInfo(dst.Path).isDir());
    EXPECT_TRUE(QDir(dst.Path).isEmpty());
    EXPECT_EQ(dst.FileNameDst, dst.Path + QStringLiteral("/~WORK.DST"));
    EXPECT_EQ(dst.FileNameDsx, dst.Path + QStringLiteral("/~WORK.dsx"));
    const QString work = dst.Path;
    dst.DeleteAll();
    EXPECT_FALSE(QFileInfo::exists(work));
  }
  TDataDst untitled;
  EXPECT_EQ(untitled.InitProject(QString(), 1, 0), 0);
  EXPECT_EQ(untitled.ProjectName, QStringLiteral("Nuova distinta"));
  EXPECT_FALSE(untitled.Titled);
  untitled.DeleteAll();

  // Empty: the extraction error, no work folder left, -1.
  const QString empty = dir + QStringLiteral("/vuota.tab");
  ASSERT_TRUE(WriteEmptyArchive(empty));
  const int before = WorkFolders();
  {
    TDataDst dst;
    EXPECT_EQ(dst.InitProject(empty, 1, 0), -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Verificare il file \"%1\". Si sono verificati errori nell'estrazione del pacchetto.").arg(empty));
    EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONERROR);
    EXPECT_TRUE(dst.Path.isEmpty());
    EXPECT_FALSE(QFile::exists(LockCompanionName(empty)));
  }
  EXPECT_EQ(WorkFolders(), before);
  boxes.clear();

  // A sound package that another process has open: the retry question; Cancel gives -1.
  const QString src = dir + QStringLiteral("/src");
  QDir().mkpath(src);
  AddRecords(OpenD070, src, {{"CODICE2=A1", "DESC=Relè"}});
  const QString tab = dir + QStringLiteral("/lista.tab");
  {
    TQnZip zip;
    ASSERT_EQ(zip.CreateNewZip(tab), 0);
    zip.OrderFile(src + QStringLiteral("/d_070.dbf"), QString());
    zip.CompressFiles();
    ASSERT_EQ(zip.CloseZipFile(), 0);
  }
  {
    qntest::ChildHolder other([&] {
      static win::FileHandle held;
      held = OpenOwnerLockFile(tab, nullptr);
      return held.valid() ? 1 : 0;
    });
    ASSERT_EQ(other.taken(), 1);
    TDataDst dst;
    boxes.queueAnswer(win::IDRETRY);
    boxes.queueAnswer(win::IDCANCEL);
    EXPECT_EQ(dst.InitProject(tab, 1, 0), -1);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Il file \"%1\"\rè in sola lettura o bloccato da un altro operatore.\rChiudere Grelmo e "
                             "comandi CAD relativi alla lista preliminare (sinottici).")
                  .arg(tab));
    EXPECT_EQ(boxes.shown()[0].buttons(), win::MB_RETRYCANCEL);
    // Flag 4: no lock taken, the package unpacked all the same.
    TDataDst unlocked;
    EXPECT_EQ(unlocked.InitProject(tab, 1, 4), 0);
    EXPECT_EQ(ReadCodes(unlocked.Path + QStringLiteral("/d_070.dbf")), QStringLiteral("A1"));
    unlocked.DeleteAll();
    EXPECT_TRUE(other.release());
  }
  boxes.clear();

  // Free again: locked while open, released by DeleteAll; the tables brought up to date.
  TDataDst dst;
  ASSERT_EQ(dst.InitProject(tab, 1, 0), 0);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(QFile::exists(LockCompanionName(tab)));
  EXPECT_TRUE(QFile::exists(dst.Path + QStringLiteral("/d_070.cdx")));
  dst.DeleteAll();
  EXPECT_FALSE(QFile::exists(LockCompanionName(tab)));
}

TEST(DataDst, SaveAsKeepsBackupAndNames) {
  const QString dir = qntest::freshDir(QStringLiteral("dst_save"));
  win::ScriptedMessagePresenter boxes;
  const QString tab = dir + QStringLiteral("/lista.tab");
  qntest::writeFile(tab, "previous");
  TDataDst dst;
  ASSERT_EQ(dst.InitProject(tab, 1, 2), 0);  // flag 2: not unpacked
  AddRecords(OpenD070, dst.Path, {{"CODICE2=A1"}});
  AddRecords(OpenD071, dst.Path, {{"CODICE2=A1"}});
  ASSERT_TRUE(dst.OpenDb());
  qntest::writeFile(dst.Path + QStringLiteral("/~WORK.ini"), "[x]\r\n");
  dst.Modified = true;
  ASSERT_TRUE(dst.SaveAs(tab));
  EXPECT_FALSE(dst.Modified);
  EXPECT_EQ(qntest::readFile(tab + QStringLiteral(".bak")), QByteArray("previous"));
  // No d_080 in the folder: none in the package.
  EXPECT_EQ(ZipNames(tab), (QStringList{"d_070.cdx", "d_070.dbf", "d_071.cdx", "d_071.dbf", "DstExt.cdx",
                                        "DstExt.dbf", "~WORK.ini"}));
  // Saved again: the first package is now the backup, read back whole.
  ASSERT_TRUE(dst.Save());
  EXPECT_EQ(ZipNames(tab + QStringLiteral(".bak")), ZipNames(tab));
  dst.DeleteAll();

  TDataDst plain;
  ASSERT_EQ(plain.InitProject(dir + QStringLiteral("/lista.dst"), 0, 0), 0);
  EXPECT_FALSE(plain.SaveAs(dir + QStringLiteral("/altro.tab")));
  EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/altro.tab")));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(DataDst, TableUpgrade) {
  const QString dir = qntest::freshDir(QStringLiteral("dst_upgrade"));
  const FIELD4INFO wanted[] = {{"CODICE2", 'C', 32, 0, 0}, {"DESC", 'C', 20, 0, 0}, {"QTA", 'N', 10, 2, 0},
                               {nullptr, 0, 0, 0, 0}};
  // Differs only by a UTF-8 text field where the definition says "C": left as it is.
  const FIELD4INFO utf8[] = {{"codice2", '8', 32, 0, 0}, {"DESC", 'C', 20, 0, 0}, {"QTA", 'N', 10, 2, 0},
                             {nullptr, 0, 0, 0, 0}};
  const QString same = dir + QStringLiteral("/same.dbf");
  {
    DBDATA t = nullptr;
    void* c = nullptr;
    ASSERT_TRUE(DbfOpenFile(t, c, utf8, nullptr, same, QString(), DB_OPEN_CREATE));
    EXPECT_TRUE(TableMatchesDefinition(t, wanted));
    DbfClose(t, c);
  }
  const QByteArray before = qntest::readFile(same);
  EXPECT_TRUE(UpgradeTableStructure(same, wanted, dir + QStringLiteral("/same.cdx")));
  EXPECT_EQ(qntest::readFile(same), before);

  // An older layout: rebuilt, live records kept by field name, deleted ones dropped.
  const FIELD4INFO older[] = {{"CODICE2", 'C', 32, 0, 0}, {"OLDONLY", 'C', 5, 0, 0}, {nullptr, 0, 0, 0, 0}};
  const QString file = dir + QStringLiteral("/old.dbf");
  {
    DBDATA t = nullptr;
    void* c = nullptr;
    ASSERT_TRUE(DbfOpenFile(t, c, older, nullptr, file, QString(), DB_OPEN_CREATE));
    for (const char* code : {"K1", "GONE", "K2"}) {
      DbfAppendBlank(t);
      DbfSetStr(t, QStringLiteral("CODICE2"), QLatin1String(code));
      DbfSetStr(t, QStringLiteral("OLDONLY"), QStringLiteral("x"));
      d4append(t);
    }
    d4go(t, 2);
    d4delete(t);
    DbfClose(t, c);
  }
  EXPECT_TRUE(UpgradeTableStructure(file, wanted, dir + QStringLiteral("/old.cdx")));
  EXPECT_EQ(ReadCodes(file), QStringLiteral("K1 K2"));
  DBDATA t = nullptr;
  ASSERT_TRUE(DbfOpenPlain(file, t));
  EXPECT_TRUE(TableMatchesDefinition(t, wanted));
  DbfClose(t);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), (QStringList{"old.dbf", "same.dbf"}));
}

TEST(DataDst, CheckCodice2CopiesArticles) {
  const QString dir = qntest::freshDir(QStringLiteral("dst_codes"));
  win::ScriptedMessagePresenter boxes;
  const QString main = dir + QStringLiteral("/db");
  QDir().mkpath(main);
  AddRecords(OpenD070, main, {{"CODICE2=KIT", "DESC=nuovo kit"}, {"CODICE2=C1"}, {"CODICE2=C2"}, {"CODICE2=X"}});
  AddRecords(OpenD071, main, {{"CODICE2=KIT"}, {"CODICE2=C2"}});
  AddRecords(OpenD080, main, {{"CODICE2=KIT", "DSB_COD=C1"}, {"CODICE2=KIT", "DSB_COD=C2"}});

  TDataDst dst;
  ASSERT_EQ(dst.InitProject(dir + QStringLiteral("/lista.tab"), 1, 0), 0);
  AddRecords(OpenD070, dst.Path, {{"CODICE2=KIT", "DESC=vecchio kit"}});
  AddRecords(OpenD080, dst.Path, {{"CODICE2=KIT", "DSB_COD=OLD"}});
  DBDATA ext = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenDstExtTable(dst.Path, ext, c));
  DbfClose(ext, c);

  // Without ForceAll a code the package has is left as it is; a missing one is copied.
  dst.CheckCodice2(QStringLiteral("KIT;X[2];NOTINDB"), false, main);
  EXPECT_EQ(ReadCodes(dst.Path + QStringLiteral("/d_070.dbf")), QStringLiteral("KIT X"));
  {
    DBDATA t = nullptr;
    void* tc = nullptr;
    ASSERT_TRUE(OpenD070(t, tc, 0, dst.Path));
    d4tagSelect(t, u"TAG02");
    EXPECT_EQ(DbfSeek(t, PadRight(QStringLiteral("KIT"), kCodiceWidth)), 0);
    EXPECT_EQ(DbfGetStr(t, QStringLiteral("DESC")).trimmed(), QStringLiteral("vecchio kit"));
    DbfClose(t, tc);
  }
  // Extension records for the listed codes the main database holds.
  EXPECT_EQ(ReadCodes(dst.Path + QStringLiteral("/DstExt.dbf")), QStringLiteral("KIT X"));

  // ForceAll: the kit's components come from the main database, with their own articles.
  dst.CheckCodice2(QStringLiteral("KIT"), true, main);
  EXPECT_EQ(ReadCodes(dst.Path + QStringLiteral("/d_080.dbf"), true), QStringLiteral("KIT/C1 KIT/C2"));
  EXPECT_EQ(ReadCodes(dst.Path + QStringLiteral("/d_070.dbf")), QStringLiteral("C1 C2 KIT X"));
  EXPECT_EQ(ReadCodes(dst.Path + QStringLiteral("/d_071.dbf")), QStringLiteral("C2 KIT"));
  EXPECT_EQ(ReadCodes(dst.Path + QStringLiteral("/DstExt.dbf")), QStringLiteral("KIT X"));  // no repeats
  dst.DeleteAll();
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(DataDst, TheAnsiCopyIsMadeOnlyWhenTheSettingsAskForIt) {
  const QString dir = qntest::freshDir(QStringLiteral("dst_ansi"));
  const QString project = dir + QStringLiteral("/lista");
  TDataDst dst;
  ASSERT_EQ(dst.InitProject(project, 0, 1), 0);
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenDstTable(dst.FileNameDst, dst.FileNameDsx, t, c, false, QString()));
  ASSERT_EQ(AppendDstRecord(t), 0);
  DbfSetStr(t, QStringLiteral("CODICE2"), QStringLiteral("ART-1"));
  d4append(t);
  DbfClose(t, c);
  const QString copy = project + QStringLiteral(".dbf");
  const TPathTable kept = Paths();
  TPathTable paths = kept;
  paths.MainIniFile = dir + QStringLiteral("/Dalvoro.ini");
  SetPaths(paths);
  dst.ConvertToAnsiDbf();
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_FALSE(QFile::exists(paths.MainIniFile));  // reading the setting creates no file
  qntest::writeFile(paths.MainIniFile, "[Code]\r\nCreateDbf=0\r\n");
  dst.ConvertToAnsiDbf();
  EXPECT_FALSE(QFile::exists(copy));
  qntest::writeFile(paths.MainIniFile, "[Code]\r\nCreateDbf=1\r\n");
  dst.ConvertToAnsiDbf();
  EXPECT_EQ(ReadCodes(copy), QStringLiteral("ART-1"));
  SetPaths(kept);
}
