// The project set's tables opened by logical name: names, creation, conversions of older
// files, the cable-list fill, files of another letter case, and the faults that must leave
// a file alone (held by another process, unreadable, garbage, a path too long to keep).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "common/debug/debug_log.h"
#include "common/paths/path_table.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "schema_test_helpers.h"
#include "tables/project/cable_table.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/schema/project_layouts.h"
#include "tables/project/schema/project_opener.h"

using namespace qn;

namespace {

class ProjectOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    schematest::UseFolders(folder_);
    project_ = folder_ + QStringLiteral("/Impianto.sch");
  }
  void TearDown() override {
    CloseCableTable();
    SetPaths(TPathTable());
  }

  // A table file of the project written at `version` with the given records.
  void Write(const char* ext, const QString& version, const QList<QStringList>& records) {
    const TProjectTableDefinition* d = FindProjectTableDefinition(QLatin1String(ext));
    ASSERT_NE(d, nullptr);
    ptest::Table table(ProjectFileName(project_, QLatin1String(d->DataExt)), d->Fields, d->Tags,
                       ProjectFileName(project_, QLatin1String(d->IndexExt)));
    for (const QStringList& r : records) table.append(QStringList(r) << QStringLiteral("DBF_VER=") + version);
  }

  // Every record of the opened table: the named fields joined by "|".
  static QStringList Rows(DBDATA table, const QStringList& fields) {
    QStringList rows;
    DbfSelectTag(table, QString());
    for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
      QStringList values;
      for (const QString& f : fields) values << DbfGetStr(table, f).trimmed();
      rows << values.join(u'|');
    }
    return rows;
  }

  int Open(const char* name, DBDATA& table, int flags = 0) {
    return OpenProjectTable(QLatin1String(name), table, project_, flags);
  }

  QString folder_, project_;
  win::ScriptedMessagePresenter boxes_;
};

TEST_F(ProjectOpener, NamesCompareExactlyAndUnknownOnesAreLoggedAndShown) {
  DBDATA table = nullptr;
  EXPECT_EQ(Open("project.cpj", table), ProjectTableNotOpened);
  EXPECT_EQ(table, nullptr);
  ASSERT_EQ(ptest::Texts(boxes_).size(), 1);
  EXPECT_EQ(ptest::Texts(boxes_)[0],
            QStringLiteral("Benvenuti nella gestione centralizzata di apertura progetti. Apertura tabella "
                           "\"project.cpj\" non implementata. Richiedere assistenza al supporto tecnico."));
  QFile log(DebugLogFileName());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("DbOpenProject: project.cpj"));
  EXPECT_FALSE(QFileInfo::exists(folder_ + QStringLiteral("/Impianto.cpj")));

  // The real name opens, created empty; the flags change nothing; .icc comes with its .icx.
  for (int flags : {0, DB_OPEN_CREATE | DB_OPEN_EXCLUSIVE}) {
    ASSERT_EQ(Open("PROJECT.CPJ", table, flags), 0);
    d4close(&table);
    ASSERT_EQ(Open("PROJECT.ICC", table, flags), 0);
    d4close(&table);
  }
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/Impianto.cpj")));
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/Impianto.icx")));
  EXPECT_EQ(OpenProjectTable(QStringLiteral("PROJECT.LTB"), table, QString(), 0), ProjectTableNotOpened);
  EXPECT_EQ(ptest::Texts(boxes_).size(), 1);
}

TEST_F(ProjectOpener, ProfileNamesOpenTheProjectProfileAndItsQueries) {
  DBDATA table = nullptr;
  ASSERT_EQ(Open("PROJECT.UPE", table), 0);
  d4close(&table);
  ASSERT_EQ(Open("PROJECT.UQU", table), 0);
  d4close(&table);
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/Impianto.upex")));
  ASSERT_EQ(OpenProjectTable(QStringLiteral("PROJECT.PRF"), table, folder_ + QStringLiteral("/Tipo.prf"), 0), 0);
  d4close(&table);
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/Tipo.prf")));
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/Tipo.prx")));
  EXPECT_TRUE(ptest::Texts(boxes_).isEmpty());
}

TEST_F(ProjectOpener, TheBillOfMaterialsOfAProjectLiesBesideItsFile) {
  // The project file (here a drawing's schema) is data of its own: the table never opens it.
  QFile schema(project_);
  ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
  schema.write("schema");
  schema.close();
  DBDATA table = nullptr;
  ASSERT_EQ(Open("PROJECT.DST", table), 0);
  qn::DbfAppendBlank(table);
  qn::DbfSetStr(table, QStringLiteral("SIG_RIF"), QStringLiteral("K1"));
  d4append(table);
  d4close(&table);
  QFile kept(project_);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("schema"));
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/Impianto.dsx")));
  ASSERT_EQ(Open("PROJECT.DST", table), 0);
  EXPECT_EQ(Rows(table, {QStringLiteral("SIG_RIF")}), QStringList{QStringLiteral("K1")});
  d4close(&table);
}

TEST_F(ProjectOpener, CableListWhereNothingCanBeCreatedFailsWithTheNameCheck) {
  // A "folder" that is a file: nothing can be created in it, whoever runs the test.
  const QString locked = folder_ + QStringLiteral("/notafolder");
  QFile file(locked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  DBDATA table = nullptr;
  EXPECT_EQ(OpenProjectTable(QStringLiteral("PROJECT.CPJ"), table, locked + QStringLiteral("/P.sch"), 0),
            ProjectTableNotOpened);
  EXPECT_FALSE(ptest::Texts(boxes_).isEmpty());
  if (table) d4close(&table);
  EXPECT_EQ(QFileInfo(locked).size(), 0);
}

TEST_F(ProjectOpener, OlderFilesAreConvertedWithTheirSteps) {
  Write(".plc", QStringLiteral("011"),
        {{QStringLiteral("SIG_PLC=A"), QStringLiteral("GRP_COM=")}, {QStringLiteral("SIG_PLC=B"), QStringLiteral("GRP_COM=4")},
         {QStringLiteral("SIG_PLC=C"), QStringLiteral("GRP_COM=0.0")}, {QStringLiteral("SIG_PLC=D"), QStringLiteral("GRP_COM=7.2")}});
  Write(".TBL", QStringLiteral("014"), {{QStringLiteral("SIG_MOR=X1"), QStringLiteral("GRP_MOR=12")}});
  DBDATA table = nullptr;
  ASSERT_EQ(Open("PROJECT.PLC", table), 0);
  EXPECT_EQ(Rows(table, {QStringLiteral("GRP_COM"), QStringLiteral("DBF_VER")}),
            QStringList({"1.1|016", "4.1|016", "-1.-1|016", "7.2|016"}));
  d4close(&table);
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/BackupFiles/Impianto_V011.plc")));
  ASSERT_EQ(Open("PROJECT.TBL", table), 0);
  ASSERT_EQ(d4top(table), 0);
  EXPECT_EQ(DbfGetStr(table, QStringLiteral("GRP_MOR")), QStringLiteral("        12"));
  d4close(&table);

  // At the current version nothing is copied again.
  const QStringList backups = QDir(folder_ + QStringLiteral("/BackupFiles")).entryList(QDir::Files);
  ASSERT_EQ(Open("PROJECT.PLC", table), 0);
  d4close(&table);
  EXPECT_EQ(QDir(folder_ + QStringLiteral("/BackupFiles")).entryList(QDir::Files), backups);

  // A table of connections of version 006 gets the second descriptions of its zones.
  Write(".clm", QStringLiteral("006"),
        {{QStringLiteral("TIP_REC=1"), QStringLiteral("UBI_ZN1=L1"), QStringLiteral("SIG_ZN1=Q1"),
          QStringLiteral("GRP_ZN1=G1"), QStringLiteral("DES_ZN2=Quadro")},
         {QStringLiteral("TIP_REC=0"), QStringLiteral("UBI_ZN1=L1"), QStringLiteral("SIG_ZN1=Q1"),
          QStringLiteral("TIP_ZN1=A"), QStringLiteral("GRP_ZN1=G1"), QStringLiteral("UBI_ZN2=L1"),
          QStringLiteral("SIG_ZN2=Q1"), QStringLiteral("TIP_ZN2=A"), QStringLiteral("GRP_ZN2=G2")}});
  ASSERT_EQ(Open("PROJECT.CLM", table), 0);
  EXPECT_EQ(Rows(table, {QStringLiteral("TIP_REC"), QStringLiteral("DE2_ZN1"), QStringLiteral("DE2_ZN2")}),
            QStringList({"1||", "0|Quadro|"}));
  d4close(&table);
  EXPECT_TRUE(ptest::Texts(boxes_).isEmpty());
}

TEST_F(ProjectOpener, ConversionStepsOfGroupCodes) {
  const struct {
    const char* text;
    int first, second;
  } cases[] = {{"", 1, 1}, {"3", 3, 1}, {"2.5", 2, 5}, {"0", 0, 1}, {"x.0", 1, 0}, {"a.b", 1, 1}};
  for (const auto& c : cases) {
    int first = -9, second = -9;
    SplitGroupCode(QLatin1String(c.text), first, second);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

TEST_F(ProjectOpener, ALowerCaseProjectIsFoundAndNewFilesTakeTheirOwnSpelling) {
  project_ = folder_ + QStringLiteral("/impianto.sch");
  {
    ptest::Table old(folder_ + QStringLiteral("/impianto.tbl"), TblFieldInfo, TblTagInfo,
                     folder_ + QStringLiteral("/impianto.tbx"));
    old.append({QStringLiteral("SIG_MOR=X1"), QStringLiteral("DBF_VER=015")});
  }
  DBDATA table = nullptr;
  ASSERT_EQ(Open("PROJECT.TBL", table), 0);
  EXPECT_EQ(DbfCountRecords(table), 1);
  d4close(&table);
  ASSERT_EQ(Open("PROJECT.LTB", table), 0);
  d4close(&table);
  QStringList names = QDir(folder_).entryList(QDir::Files);
  names.sort();
  EXPECT_EQ(names, QStringList({"impianto.LTB", "impianto.LTX", "impianto.tbl", "impianto.tbx"}));
}

TEST_F(ProjectOpener, ANewCableListIsFilledFromTheTerminals) {
  {
    DBDATA types = nullptr;
    void* index = nullptr;
    ASSERT_TRUE(d4open_db030(types, index, 0));
    ASSERT_EQ(DbfAppendBlank(types), 0);
    DbfSetStr(types, QStringLiteral("COD_CAV"), QStringLiteral("CT"));
    DbfSetStr(types, QStringLiteral("DES_CAV"), QStringLiteral("Cavo tripolare"));
    DbfSetInt(types, QStringLiteral("NUM_FAS"), 3);
    DbfSetInt(types, QStringLiteral("NUM_NEU"), 1);
    DbfSetInt(types, QStringLiteral("NUM_PEX"), 1);
    DbfSetDouble(types, QStringLiteral("SEZ_FIL"), 2.5);
    d4append(types);
    DbfClose(types);
  }
  Write(".TBL", QStringLiteral("015"),
        {{QStringLiteral("SIG_CAV=W1"), QStringLiteral("COD_CAV=CT"), QStringLiteral("FIL_CAV=1")},
         {QStringLiteral("SIG_CAV=W1"), QStringLiteral("COD_CAV=CT"), QStringLiteral("FIL_CAV=2")},
         {QStringLiteral("SIG_CAV=W1"), QStringLiteral("COD_CAV=CT")},
         {QStringLiteral("SIG_CAV=W9"), QStringLiteral("COD_CAV=CT")}});
  DBDATA table = nullptr;
  ASSERT_EQ(Open("PROJECT.TBL", table), 0);
  d4go(table, 4);
  d4delete(table);
  d4close(&table);
  // The fill runs in every locale with "." in the section.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  ASSERT_EQ(Open("PROJECT.CPJ", table), 0);
  QLocale::setDefault(previous);
  EXPECT_EQ(Rows(table, {"SIG_CAV", "COD_CAV", "NUM_FIL", "DES_CAV", "SEZ_FIL", "CID_REC", "DBF_VER"}),
            QStringList({"W1|CT|2/5|Cavo tripolare|2.5||012"}));
  d4close(&table);
  // An existing list is left as it is.
  ASSERT_EQ(Open("PROJECT.CPJ", table), 0);
  EXPECT_EQ(DbfCountRecords(table), 1);
  d4close(&table);
}

TEST_F(ProjectOpener, NewCablesStartBlankWhateverRecordTheSearchStoppedAt) {
  Write(".TBL", QStringLiteral("015"), {{QStringLiteral("SIG_CAV=W1"), QStringLiteral("COD_CAV=XX")}});
  Write(".cpj", QStringLiteral("012"),
        {{QStringLiteral("SIG_CAV=W5"), QStringLiteral("CID_REC=ABC"), QStringLiteral("REV_CAV=R2"),
          QStringLiteral("NUM_FIL=9/9")}});
  DBDATA terminals = nullptr, cables = nullptr;
  void* index = nullptr;
  ASSERT_TRUE(OpenTblTable(project_, terminals, index));
  DbfClose(terminals);
  ASSERT_TRUE(OpenCpjTable(project_, cables, index));
  FillCableList(cables);
  DbfSelectTag(cables, QStringLiteral("TAG01"));
  EXPECT_EQ(Rows(cables, {"SIG_CAV", "COD_CAV", "CID_REC", "REV_CAV", "NUM_FIL", "DBF_VER"}),
            QStringList({"W5||ABC|R2|9/9|012", "W1|XX||||012"}));
  d4close(&cables);
}

TEST_F(ProjectOpener, AFileHeldByAnotherProcessIsReportedAndLeftAlone) {
  Write(".plc", QStringLiteral("011"), {{QStringLiteral("SIG_PLC=A")}});
  const QString file = folder_ + QStringLiteral("/Impianto.plc");
  const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  QProcess holder;
  holder.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import fcntl, sys\nf = open(sys.argv[1], 'r+b')\nfcntl.lockf(f, fcntl.LOCK_EX)\n"
                               "print('locked', flush=True)\nsys.stdin.read()\n"),
                file});
  ASSERT_TRUE(holder.waitForReadyRead(30000));
  DBDATA table = nullptr;
  EXPECT_EQ(Open("PROJECT.PLC", table), ProjectTableNotOpened);
  EXPECT_FALSE(ptest::Texts(boxes_).isEmpty());
  holder.closeWriteChannel();
  holder.waitForFinished(30000);
  QFile after(file);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

TEST_F(ProjectOpener, AReadOrWriteFaultDuringTheConversionLeavesTheFileAsItWas) {
  Write(".plc", QStringLiteral("011"), {{QStringLiteral("SIG_PLC=A")}, {QStringLiteral("SIG_PLC=B")}});
  const QString file = folder_ + QStringLiteral("/Impianto.plc");
  const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  const schematest::TTestFault fault = schematest::TestFault();
  ASSERT_NE(fault, nullptr);
  for (int kind : {schematest::kReadFails, schematest::kWriteFails}) {
    bool sawFailure = false;
    for (int nth = 1; nth <= 200; ++nth) {
      boxes_.clear();
      ASSERT_EQ(fault(kind, nth), 0);
      DBDATA table = nullptr;
      const int rc = Open("PROJECT.PLC", table);
      fault(schematest::kFaultNone, 1);
      if (rc == 0) {
        d4close(&table);
        break;  // the fault came after the conversion
      }
      sawFailure = true;
      QFile now(file);
      ASSERT_TRUE(now.open(QIODevice::ReadOnly)) << kind << " " << nth;
      EXPECT_EQ(now.readAll(), before) << kind << " " << nth;
    }
    EXPECT_TRUE(sawFailure) << kind;
    // Back to the older file for the next kind of fault.
    QDir(folder_ + QStringLiteral("/BackupFiles")).removeRecursively();
    QFile::remove(file);
    QFile::remove(folder_ + QStringLiteral("/Impianto.plx"));
    QFile restored(file);
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    restored.write(before);
  }
}

TEST_F(ProjectOpener, ZoneRecordsAreFoundByIdentifierOrByLocationAndTag) {
  const TProjectTableDefinition* d = FindProjectTableDefinition(QStringLiteral(".clm"));
  ptest::Table clm(folder_ + QStringLiteral("/Z.clm"), d->Fields, d->Tags, folder_ + QStringLiteral("/Z.clx"));
  clm.append({"TIP_REC=1", "CID_ZN1=CID7", "UBI_ZN1=L1", "SIG_ZN1=X1", "FUN_ZN1=F1", "GRP_ZN1=G1", "DES_ZN2=first"});
  clm.append({"TIP_REC=0", "CID_ZN1=CID7", "UBI_ZN1=L1", "SIG_ZN1=X1"});
  const struct {
    const char *tip, *mor, *cid, *ubi, *sig, *grp;
    bool found;
  } cases[] = {{"M", "X", "CID7", "", "", "", true},     {"m", "c", "CID7", "", "", "", false},
               {"M", "C", "", "L1", "X1", "", true},      {"A", "", "", "L1", "X1", "G1", true},
               {"A", "", "", "L1", "X1", "G2", false},    {"B", "", "", "L1", "X1", "G2", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(FindZoneRecord(QLatin1String(c.sig), QLatin1String(c.ubi), QStringLiteral("F9"), QLatin1String(c.grp),
                             QLatin1String(c.tip), QLatin1String(c.mor), QLatin1String(c.cid), false, clm),
              c.found)
        << c.tip << c.mor << c.grp;
  }
  // With the function compared, only an equal function matches.
  EXPECT_FALSE(FindZoneRecord("X1", "L1", "F9", "", "B", "", "", true, clm));
  EXPECT_TRUE(FindZoneRecord("X1", "L1", "F1", "", "B", "", "", true, clm));
  EXPECT_EQ(DbfGetStr(clm, QStringLiteral("DES_ZN2")), QStringLiteral("first"));
}

TEST_F(ProjectOpener, GarbageAndTooLongPathsGiveTheMessageAndNeverOpen) {
  for (const QByteArray& bytes : {QByteArray("not a table at all"), QByteArray(40, '\x03')}) {
    QFile garbage(folder_ + QStringLiteral("/Impianto.icc"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write(bytes);
    garbage.close();
    boxes_.clear();
    DBDATA table = nullptr;
    EXPECT_EQ(Open("PROJECT.ICC", table), ProjectTableNotOpened);
    EXPECT_FALSE(ptest::Texts(boxes_).isEmpty());
    ASSERT_TRUE(garbage.open(QIODevice::ReadOnly));
    EXPECT_EQ(garbage.readAll(), bytes);
  }
  const QString deep = folder_ + u'/' + QString(120, u'd') + u'/' + QString(120, u'e');
  ASSERT_TRUE(QDir().mkpath(deep));
  boxes_.clear();
  DBDATA table = nullptr;
  EXPECT_EQ(OpenProjectTable(QStringLiteral("PROJECT.TBL"), table, deep + QStringLiteral("/Impianto.sch"), 0),
            ProjectTableNotOpened);
  ASSERT_FALSE(ptest::Texts(boxes_).isEmpty());
  EXPECT_TRUE(ptest::Texts(boxes_)[0].startsWith(QStringLiteral("Error accessing file: ")));
  EXPECT_TRUE(QDir(deep).isEmpty());
}

}  // namespace
