// QnDbConversion called as other modules call it: a program in C loads Toolbench122.so with
// dlopen; this test program, a second module with its own copy of the project tables, opens
// tables of an old .upex through RunDbConversion; the result is read back with sqlite3.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "common/paths/path_table.h"
#include "platform/win/message_presenter.h"
#include "qn_bare_host.h"
#include "qn_test_env.h"
#include "tables/project/db_conversion.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/upe_project.h"

using namespace qn;

namespace {

const FIELD4INFO kOldUpe[] = {{"RAG_UTE"_def, 'C', 20, 0, 0}, {"TEN_NOM"_def, 'N', 8, 1, 0},
                              {"SIS_UTE"_def, 'C', 10, 0, 0}, {"TATV_1"_def, 'C', 10, 0, 0},
                              {"DBF_VER"_def, 'C', 3, 0, 0},  {nullptr, 0, 0, 0, 0}};

// A project file of version 22 with two loads in their structure of that time.
QString MakeOldUpex(const QString& folder) {
  const QString file = folder + QStringLiteral("/Plant.upex");
  DBDATA table = nullptr;
  EXPECT_TRUE(DbfOpenSqliteTable(table, kOldUpe, nullptr, file, QStringLiteral("UPE"), 0));
  int n = 0;
  for (const char* system : {"Media", "Bassa"}) {
    EXPECT_EQ(DbfAppendBlank(table), 0);
    DbfSetStr(table, QStringLiteral("RAG_UTE"), QStringLiteral("L%1").arg(++n));
    DbfSetDouble(table, QStringLiteral("TEN_NOM"), n == 1 ? 15000 : 400);
    DbfSetStr(table, QStringLiteral("SIS_UTE"), QString::fromLatin1(system));
    DbfSetStr(table, QStringLiteral("TATV_1"), QStringLiteral("T%1").arg(n));
    DbfSetStr(table, QStringLiteral("DBF_VER"), QStringLiteral("022"));
    EXPECT_EQ(d4append(table), 0);
  }
  DbfClose(table);
  EXPECT_TRUE(WriteDbVersions(file, {22, 0}));
  return file;
}

QString Sqlite(const QString& file, const QString& query) {
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"), {file, query});
  sqlite.waitForFinished(60000);
  return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

void UseModulesFolder(const QString& folder) {
  TPathTable paths;
  paths.ModulesDir = folder;
  SetPaths(paths);
}

}  // namespace

TEST(DbConversionExports, AHostInCConvertsAnOldProjectFile) {
  const QString folder = qntest::freshDir(QStringLiteral("c_caller"));
  const QString file = MakeOldUpex(folder);
  const QString text = folder + QStringLiteral("/Text.upex");
  qntest::writeFile(text, "no database");
  QProcess caller;
  caller.start(qntest::binDir() + QStringLiteral("/utilities_dbconversion_caller"),
               {qntest::binDir() + QStringLiteral("/Toolbench122.so"), file, file, text});
  ASSERT_TRUE(caller.waitForFinished(60000));
  EXPECT_EQ(caller.exitCode(), 0) << caller.readAllStandardError().toStdString();
  // Converted from 22.0, then current; a file that is no database is refused, outputs untouched.
  EXPECT_EQ(QString::fromUtf8(caller.readAllStandardOutput()),
            QStringLiteral("1 22 0\n1 27 0\n0 -9 -9\nnil name 0\n"));
  EXPECT_EQ(Sqlite(file, QStringLiteral("pragma integrity_check;")), QStringLiteral("ok"));
  EXPECT_EQ(Sqlite(file, QStringLiteral("select RAG_UTE, TEN_URT, CON_INQ, CAV_SPD, DBF_VER, "
                                        "instr(cast(MEM_EXT as text), 'TATV_1=T' || substr(RAG_UTE, 2)) > 0 "
                                        "from UPE order by RECNO;")),
            QStringLiteral("L1|15000.0|1|0.3|027|1\nL2|400.0|0|0.3|027|1"));
  EXPECT_EQ(Sqlite(file, QStringLiteral("select MAX_VER || '.' || MIN_VER from QNVERSIONS order by RECNO;")),
            QStringLiteral("22.0\n27.0"));
  EXPECT_EQ(Sqlite(file, QStringLiteral("select count(*) from UQU;")), QStringLiteral("0"));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/BackupFiles/Plant[V22x0].upex")));
  EXPECT_EQ(qntest::readFile(text), QByteArray("no database"));
}

TEST(DbConversionExports, AHostWithoutQtApplicationIsAskedWithTheDefaultAnswer) {
  // The question before the conversion has nobody to answer it, on any display: its default
  // (convert) is taken, never a dialog that would hold the host.
  for (qntest::TDisplay display : {qntest::TDisplay::Offscreen, qntest::TDisplay::None}) {
    const QString file = MakeOldUpex(qntest::freshDir(QStringLiteral("asking_%1").arg(int(display))));
    const qntest::TBareRun run = qntest::runBareHost(QStringLiteral("toolbench_bare_host"), QStringLiteral("Toolbench122.so"),
                                                     QStringLiteral("db_conversion_asking"), file, display);
    EXPECT_TRUE(run.ended) << qntest::describe(run).toStdString();
    EXPECT_EQ(run.answer, QStringLiteral("12200")) << qntest::describe(run).toStdString();  // 1, from 22.0
    EXPECT_EQ(Sqlite(file, QStringLiteral("select count(*) from QNVERSIONS;")), QStringLiteral("2"));
  }
}

TEST(DbConversionExports, ASecondModuleOpensThroughTheLibrary) {
  UseModulesFolder(qntest::binDir());
  const QString folder = qntest::freshDir(QStringLiteral("second_module"));
  const QString file = MakeOldUpex(folder);
  DBDATA table = nullptr;
  TDbVersion previous;
  ASSERT_TRUE(DbfOpenSqliteTableConverted(table, UpeFieldInfo, UpeTagInfo, file, QStringLiteral("UPE"), previous, true));
  EXPECT_EQ(previous, TDbVersion(22, 0));
  ASSERT_EQ(d4top(table), 0);
  EXPECT_EQ(DbfGetStr(table, QStringLiteral("DBF_VER")), QStringLiteral("027"));
  EXPECT_DOUBLE_EQ(DbfGetDouble(table, QStringLiteral("TEN_URT")), 15000);
  DbfClose(table);

  // A new project: an empty UPE in a new B.upex and the ground-network drawing switched on.
  const QString project = folder + QStringLiteral("/New.upe");
  int version = 0;
  ASSERT_TRUE(OpenUpe(project, version, table, true));
  EXPECT_LT(version, 0);
  EXPECT_EQ(DbfCountRecords(table), 0);
  DbfClose(table);
  const QString upex = folder + QStringLiteral("/New.upex");
  EXPECT_EQ(Sqlite(upex, QStringLiteral("select INI_SEC, INI_KEY, INI_VAL from QNINI;")),
            QStringLiteral("Dati globali|AttivaDisegnoReteTerra|1"));
  EXPECT_EQ(Sqlite(upex, QStringLiteral("select MAX_VER || '.' || MIN_VER from QNVERSIONS;")), QStringLiteral("27.0"));
}

TEST(DbConversionExports, WithoutTheLibraryNothingIsOpened) {
  UseModulesFolder(qntest::freshDir(QStringLiteral("no_modules")));
  const QString folder = qntest::freshDir(QStringLiteral("no_library"));
  const QString file = MakeOldUpex(folder);
  const QByteArray before = qntest::readFile(file);
  win::ScriptedMessagePresenter presenter;
  DBDATA table = nullptr;
  TDbVersion previous;
  EXPECT_FALSE(DbfOpenSqliteTableConverted(table, UpeFieldInfo, UpeTagInfo, file, QStringLiteral("UPE"), previous, true));
  EXPECT_EQ(table, nullptr);
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_TRUE(presenter.shown()[0].text.endsWith(QStringLiteral(": file non trovato."))) << presenter.shown()[0].text.toStdString();
  EXPECT_EQ(presenter.shown()[1].text, QStringLiteral("Errore di conversione per %1.").arg(file));
  EXPECT_EQ(qntest::readFile(file), before);
}

TEST(DbConversionExports, CorrelatedFilesFromTheToolsModule) {
  QStringList list{QStringLiteral("stale")};
  UseModulesFolder(qntest::binDir() + QStringLiteral("/sidestubs"));
  EXPECT_TRUE(GetCorrelatedProjectFiles(QStringLiteral("/p/Plant.upex"), list));
  EXPECT_EQ(list, (QStringList{QStringLiteral("Plant.upe"), QStringLiteral("Plant_Folder/Reports/r.amp")}));
}

TEST(DbConversionExports, WithoutTheToolsModuleTheListIsEmpty) {
  QStringList list{QStringLiteral("stale")};
  UseModulesFolder(qntest::freshDir(QStringLiteral("no_tools")));
  win::ScriptedMessagePresenter presenter;
  EXPECT_FALSE(GetCorrelatedProjectFiles(QStringLiteral("/p/Plant.upex"), list));
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(presenter.shown().size(), 1u);
}
