// Versioned opening of table files written by an outside tool (python3-dbf): conversion of an
// older file with a backup, every code of the version check with its messages and answers,
// files that must be left alone, and the rebuild, reindex and pack of a table file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/db_convert.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/db_version.h"

using namespace qn;

namespace {

const FIELD4INFO kCurrent[] = {{"DBF_VER"_def, 'C', 3, 0, 0},
                               {"CODE"_def, 'C', 10, 0, 0},
                               {"NEWF"_def, 'C', 8, 0, 0},
                               {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"TAG01"_def, "CODE"_def, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// A FoxPro table written by python3-dbf: rows "version|code|number|deleted(0/1)".
void WriteFixture(const QString& path, const QStringList& rows) {
  ptest::Python(QStringLiteral("import sys, dbf\n"
                               "t = dbf.Table(sys.argv[1], 'DBF_VER C(3); CODE C(10); OLDF N(5,0)', "
                               "dbf_type='vfp', codepage='cp1252')\n"
                               "t.open(dbf.READ_WRITE)\n"
                               "for row in sys.argv[2:]:\n"
                               "    v, c, n, d = row.split('|')\n"
                               "    t.append((v, c, int(n)))\n"
                               "    if d == '1':\n"
                               "        dbf.delete(t[-1])\n"
                               "t.close()\n"),
                QStringList{path} + rows);
}

// The records as python3-dbfread reads them: "DBF_VER|CODE|NEWF" lines.
QStringList ReadBack(const QString& path) {
  return ptest::Python(QStringLiteral("import sys, dbfread\n"
                                      "for r in dbfread.DBF(sys.argv[1]):\n"
                                      "    print('%s|%s|%s' % (r['DBF_VER'], r['CODE'], r['NEWF']))\n"),
                       {path})
      .split(u'\n', Qt::SkipEmptyParts);
}

class Versions : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    data_ = folder_ + QStringLiteral("/d_970.dbf");
    index_ = folder_ + QStringLiteral("/d_970.cdx");
  }
  QString Backup(const char* name) const { return folder_ + QStringLiteral("/BackupFiles/") + QString::fromLatin1(name); }
  bool OpenVersioned(int& code, int* perRecord = nullptr, int* after = nullptr, QString* stored = nullptr) {
    DBDATA table = nullptr;
    void* companion = nullptr;
    const bool opened = DbfOpenVersioned(
        table, companion, kCurrent, kTags, data_, index_, QStringLiteral("024"),
        [&](const QString& version, DBDATA source, DBDATA dest) {
          if (stored) *stored = version;
          DbfSetStr(dest, QStringLiteral("NEWF"), QStringLiteral("n%1").arg(DbfGetInt(source, QStringLiteral("OLDF"))));
          if (perRecord) ++*perRecord;
        },
        code,
        [&](const QString&, DBDATA) {
          if (after) ++*after;
        });
    DbfClose(table);
    return opened;
  }
  QString folder_, data_, index_;
  win::ScriptedMessagePresenter boxes_;
};

TEST_F(Versions, AnOlderFileIsBackedUpAndItsLiveRowsConverted) {
  WriteFixture(data_, {"011|A|1|0", "011|B|2|1", "011|C|3|0"});
  int code = 0, perRecord = 0, after = 0;
  QString stored;
  ASSERT_TRUE(OpenVersioned(code, &perRecord, &after, &stored));
  EXPECT_EQ(stored, QStringLiteral("011"));
  EXPECT_EQ(code, DbfVersionOlder);
  EXPECT_EQ(perRecord, 2);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(ReadBack(data_), QStringList({"024|A|n1", "024|C|n3"}));
  EXPECT_TRUE(QFileInfo::exists(Backup("d_970_V011.dbf")));
  EXPECT_TRUE(QFileInfo::exists(index_));

  // A second conversion never replaces the first backup.
  const QByteArray firstBackup = qntest::readFile(Backup("d_970_V011.dbf"));
  QFile::remove(data_);
  QFile::remove(index_);
  WriteFixture(data_, {"011|X|9|0"});
  ASSERT_TRUE(OpenVersioned(code));
  EXPECT_EQ(qntest::readFile(Backup("d_970_V011.dbf")), firstBackup);
  EXPECT_TRUE(QFileInfo::exists(Backup("d_970_V011_1.dbf")));
  EXPECT_EQ(ReadBack(data_), QStringList({"024|X|n9"}));
}

// A backup name is the file's own name and a number: a name holding "%1" or "%2" keeps them.
TEST_F(Versions, BackupNamesKeepTheFilesOwnName) {
  const QString dir = qntest::freshDir(QStringLiteral("backup_names"));
  const struct {
    const char* name;
    const char* free;
  } cases[] = {{"d_970.dbf", "d_970_1.dbf"}, {"d_%1%2.dbf", "d_%1%2_1.dbf"}, {"Q%2", "Q%2_1"}, {"%2%1.%1", "%2%1_1.%1"}};
  for (const auto& c : cases) {
    const QString name = dir + u'/' + QString::fromUtf8(c.name);
    EXPECT_EQ(FreeBackupName(name), name) << "a name not taken is itself";
    qntest::writeFile(name, "x");
    EXPECT_EQ(FreeBackupName(name), dir + u'/' + QString::fromUtf8(c.free)) << c.name;
  }
}

TEST_F(Versions, EveryCodeWithItsMessagesAndAnswers) {
  const QString question = QStringLiteral(
      "Il file \"d_970.dbf\" è stato salvato con una versione più recente del programma.\nConvertire il file alla "
      "versione corrente?\nATTENZIONE: l'operazione potrebbe provocare una perdita di dati.");
  const struct {
    const char* name;
    QStringList rows;      // empty: an empty table
    int answer;            // scripted answer, 0 for none
    int code;              // expected code
    bool opens;            // DbfOpenVersioned answers true
    const char* backup;    // expected backup file, or nullptr
  } cases[] = {
      {"same", {"024|A|1|0"}, 0, DbfVersionSame, true, nullptr},
      {"empty", {}, 0, DbfVersionEmpty, true, nullptr},
      {"older", {"011|A|1|0"}, 0, DbfVersionOlder, true, "d_970_V011.dbf"},
      {"no version", {"|A|1|0"}, 0, DbfVersionOlder, true, "d_970_OLD.dbf"},
      {"newer, yes", {"030|A|1|0"}, win::IDYES, DbfVersionAccepted, true, "d_970_V030.dbf"},
      {"newer, no", {"030|A|1|0"}, win::IDNO, DbfVersionRefused, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
    boxes_.clear();
    if (c.rows.isEmpty()) {
      ptest::Table(data_, kCurrent, kTags, index_).close();
    } else {
      WriteFixture(data_, c.rows);
    }
    const QByteArray before = qntest::readFile(data_);
    if (c.answer) boxes_.queueAnswer(c.answer);
    int code = 99;
    EXPECT_EQ(OpenVersioned(code), c.opens);
    EXPECT_EQ(code, c.code);
    if (c.answer) {
      ASSERT_EQ(boxes_.shown().size(), 1u);
      EXPECT_EQ(boxes_.shown()[0].text, question);
      EXPECT_EQ(boxes_.shown()[0].buttons(), win::MB_YESNO);
    }
    if (c.backup) {
      EXPECT_TRUE(QFileInfo::exists(Backup(c.backup)));
      EXPECT_EQ(ReadBack(data_).value(0).left(4), QStringLiteral("024|"));
    }
    if (!c.opens) {
      EXPECT_EQ(qntest::readFile(data_), before);
    }
  }

  // Without asking, a newer file is refused with an error.
  boxes_.clear();
  QString version = QStringLiteral("024");
  EXPECT_EQ(DbfCheckVersion(data_, version, false), DbfVersionRefused);
  EXPECT_EQ(version, QStringLiteral("030"));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, QStringLiteral("Il file \"d_970.dbf\" è stato salvato con una versione più recente "
                                                   "del programma. Impossibile aprire il file."));
  EXPECT_EQ(DbfFileVersionCompare(folder_ + QStringLiteral("/none.dbf"), version), DbfVersionNoFile);
}

TEST_F(Versions, UnreadableFilesAreReportedAndLeftAlone) {
  WriteFixture(data_, {"011|A|1|0", "011|B|2|0", "011|C|3|0"});
  const QByteArray whole = qntest::readFile(data_);
  const struct {
    const char* name;
    QByteArray bytes;
    const char* told;
  } cases[] = {
      {"garbage", QByteArray(700, '\x7f'), "Impossibile aprire il file"},
      {"truncated in the header", whole.left(40), "Impossibile aprire il file"},
      // Read part-way through the conversion: the original comes back.
      {"truncated in the records", whole.left(whole.size() - 25),
       "Si è verificato un errore di lettura durante la conversione del file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
    qntest::writeFile(data_, c.bytes);
    boxes_.clear();
    int code = 0;
    EXPECT_FALSE(OpenVersioned(code));
    EXPECT_EQ(qntest::readFile(data_), c.bytes) << "the file is left as it was";
    EXPECT_FALSE(boxes_.shown().empty()) << "the user is told";
    EXPECT_TRUE(ptest::Texts(boxes_).join(u'\n').contains(QString::fromUtf8(c.told)));
    EXPECT_FALSE(QFileInfo::exists(Backup("d_970_V011.dbf")) && !QFileInfo::exists(data_));
  }
}

TEST_F(Versions, ATableAnotherProgramHoldsIsLeftAlone) {
  WriteFixture(data_, {"011|A|1|0"});
  const QByteArray before = qntest::readFile(data_);
  DBDATA held = nullptr;
  qntest::ChildHolder holder(
      [&] {
        return DbOpenFile(&held, reinterpret_cast<const char16_t*>(data_.utf16()), nullptr, nullptr, nullptr,
                          DB_OPEN_EXCLUSIVE);
      },
      [&] { d4close(&held); });
  ASSERT_EQ(holder.taken(), 0);
  int code = 0;
  EXPECT_FALSE(OpenVersioned(code));
  EXPECT_EQ(code, DbfVersionNoFile);
  EXPECT_FALSE(QFileInfo::exists(Backup("d_970_V011.dbf")));
  // The index cannot be rebuilt and the file cannot be opened: not a success.
  EXPECT_FALSE(DbfReindexFile(data_, index_, kTags));
  EXPECT_FALSE(DbfPackFile(data_, index_, kTags));
  ASSERT_TRUE(holder.release());
  EXPECT_EQ(qntest::readFile(data_), before);
  EXPECT_TRUE(OpenVersioned(code));
  EXPECT_EQ(code, DbfVersionOlder);
}

// A table unit's converter: adapts each copied record.
class TestConvert : public TDbfConvert {
 public:
  void ConvertRecord(const QString& sourceDbfVer, DBDATA dest, DBDATA source) const override {
    DbfSetStr(dest, QStringLiteral("NEWF"), sourceDbfVer + u'-' + QString::number(DbfGetInt(source, QStringLiteral("OLDF"))));
  }
};

TEST_F(Versions, TheConverterBacksUpAndCopiesLiveRecords) {
  WriteFixture(data_, {"011|A|1|0", "011|B|2|1", "011|C|3|0"});
  qntest::writeFile(index_, "old index");
  QDir().mkpath(folder_ + QStringLiteral("/BackupFiles"));
  qntest::writeFile(Backup("d_970_V011.dbf"), "an earlier backup");
  const TestConvert converter;
  QString data = data_, index = index_;
  ASSERT_TRUE(converter.Backup(QStringLiteral("011"), data, index));
  EXPECT_EQ(data, Backup("d_970_V011_1.dbf"));
  EXPECT_TRUE(index.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(index_));
  EXPECT_EQ(qntest::readFile(Backup("d_970_V011.dbf")), QByteArray("an earlier backup"));

  DBDATA source = nullptr;
  ASSERT_TRUE(DbfOpenPlain(data, source));
  ptest::Table fresh(data_, kCurrent, kTags, index_);
  ASSERT_TRUE(converter.Convert(QStringLiteral("011"), QStringLiteral("024"), source, fresh));
  DbfClose(source);
  fresh.close();
  EXPECT_EQ(ReadBack(data_), QStringList({"024|A|011-1", "024|C|011-3"}));
}

std::vector<int> g_events;
void RecordEvent(const tk_char16* fileName, int32_t count) { g_events.push_back(fileName ? count : -100); }

TEST_F(Versions, RebuildReindexAndPack) {
  const FIELD4INFO wide[] = {{"CODE"_def, 'C', 10, 0, 0}, {"NOTE"_def, 'W', 40, 0, 0}, {nullptr, 0, 0, 0, 0}};
  {
    ptest::Table t(data_, wide, kTags, index_);
    for (const char* code : {"A", "B", "C"}) t.append({QStringLiteral("CODE=") + QString::fromLatin1(code), QStringLiteral("NOTE=è")});
    ASSERT_EQ(d4top(t), 0);
    d4delete(t);
  }
  const QString target = folder_ + QStringLiteral("/rebuilt.dbf");
  ASSERT_TRUE(DbfRebuildFile(data_, target));
  EXPECT_EQ(ptest::Python(QStringLiteral("import sys, dbfread\n"
                                         "t = dbfread.DBF(sys.argv[1], encoding='cp1252')\n"
                                         "print(';'.join('%s %s %d' % (f.name, f.type, f.length) for f in t.fields))\n"
                                         "print(len(list(t)))\n"),
                          {target})
                .trimmed(),
            QStringLiteral("CODE C 10;NOTE C 40\n2"));

  SetModuleReindexEvent(RecordEvent);
  g_events.clear();
  EXPECT_TRUE(DbfReindexFile(data_, index_, kTags));
  EXPECT_TRUE(DbfReindexFile(folder_ + QStringLiteral("/missing.dbf"), QString(), kTags));
  qntest::writeFile(folder_ + QStringLiteral("/garbage.dbf"), QByteArray(300, 'x'));
  EXPECT_FALSE(DbfReindexFile(folder_ + QStringLiteral("/garbage.dbf"), QString(), kTags));
  EXPECT_TRUE(DbfPackFile(data_, index_, kTags));
  EXPECT_FALSE(DbfPackFile(folder_ + QStringLiteral("/missing.dbf"), QString(), kTags));
  SetModuleReindexEvent(nullptr);
  DBDATA packed = nullptr;
  ASSERT_TRUE(DbfOpenPlain(data_, packed));
  EXPECT_EQ(d4recCount(packed), 2);
  DbfClose(packed);
  EXPECT_FALSE(g_events.empty()) << "the reindex and pack opens report their progress";
}

}  // namespace
