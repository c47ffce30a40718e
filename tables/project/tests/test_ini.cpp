// Ini data kept in tables: TDbDataIniFile on an SQLite project file (rows checked with the
// sqlite3 tool), its refusal of the DBF form, TMemoIni on a memo, and the float, date and
// point helpers.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_ini.h"
#include "tables/project/db_open.h"

using namespace qn;

namespace {

QString Project(const char* name) {
  return qntest::freshDir(QString::fromLatin1(name)) + QStringLiteral("/Plant.upex");
}

TEST(DbDataIniFile, KeysAreRowsInNaturalOrderFoundInAnyCase) {
  const QString file = Project("ini_rows");
  {
    TDbDataIniFile ini(file);
    ini.WriteString(QStringLiteral("General"), QStringLiteral("Title"), QStringLiteral("Impianto"));
    for (const char* section : {"B", "A10", "A2"}) ini.WriteString(QString::fromLatin1(section), QStringLiteral("K"), QStringLiteral("v"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K10"), QStringLiteral("ten"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K2"), QStringLiteral("two"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K2"), QStringLiteral("due"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("GENERAL"), QStringLiteral("title"), QString()), QStringLiteral("Impianto"));
    QStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({"A2", "A10", "B", "General", "S"}));
    ini.ReadSectionValues(QStringLiteral("S"), list);
    EXPECT_EQ(list, QStringList({"K2=due", "K10=ten"}));
    EXPECT_TRUE(ini.TryUpdateFile());
  }
  EXPECT_EQ(ptest::Sqlite(file, QStringLiteral("select count(*) from QNINI where INI_SEC='S';")), QStringLiteral("2"));
  EXPECT_EQ(ptest::Sqlite(file, QStringLiteral("select INI_VAL from QNINI where INI_KEY='Title';")),
            QStringLiteral("Impianto"));

  TDbDataIniFile again(file);
  again.EraseSection(QStringLiteral("S"));
  again.DeleteKey(QStringLiteral("B"), QStringLiteral("K"));
  EXPECT_EQ(again.ReadString(QStringLiteral("S"), QStringLiteral("K2"), QStringLiteral("none")), QStringLiteral("none"));
  EXPECT_TRUE(again.TryUpdateFile());
  EXPECT_EQ(ptest::Sqlite(file, QStringLiteral("select count(*) from QNINI where INI_SEC in ('S','B');")),
            QStringLiteral("0"));
  EXPECT_EQ(ptest::Sqlite(file, QStringLiteral("select count(*) from QNINI;")), QStringLiteral("3"));
}

// Names longer than the 128-character columns are kept cut, and found again by the same
// names: a second write replaces the row, and the section reads and erases as one.
TEST(DbDataIniFile, NamesLongerThanTheirColumnsAreCutWhereStoredAndWhereSought) {
  const QString file = Project("ini_long_names");
  const QString section = QString(150, u'S'), key = QString(140, u'K');
  {
    TDbDataIniFile ini(file);
    ini.WriteString(section, key, QStringLiteral("one"));
    ini.WriteString(section, key, QStringLiteral("two"));
    EXPECT_EQ(ini.ReadString(section, key, QStringLiteral("none")), QStringLiteral("two"));
    QStringList keys;
    ini.ReadSection(section, keys);
    EXPECT_EQ(keys, QStringList({QString(128, u'K')}));
    EXPECT_TRUE(ini.TryUpdateFile());
  }
  EXPECT_EQ(ptest::Sqlite(file, QStringLiteral("select count(*), length(INI_SEC), length(INI_KEY) from QNINI;")),
            QStringLiteral("1|128|128"));
  TDbDataIniFile again(file);
  EXPECT_EQ(again.ReadString(section, key, QStringLiteral("none")), QStringLiteral("two"));
  again.EraseSection(section);
  EXPECT_TRUE(again.TryUpdateFile());
  EXPECT_EQ(ptest::Sqlite(file, QStringLiteral("select count(*) from QNINI;")), QStringLiteral("0"));
}

TEST(DbDataIniFile, BinaryValuesFloatsDatesAndPoints) {
  FormatSettings().DecimalSeparator = u',';
  TDbDataIniFile ini(Project("ini_values"));
  ini.WriteBinaryStream(QStringLiteral("Bin"), QStringLiteral("Data"), QByteArray("\x00\x01\x02", 3));
  QByteArray bytes("keep");
  EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("Bin"), QStringLiteral("Data"), &bytes), 3);
  EXPECT_EQ(bytes, QByteArray("\x00\x01\x02", 3));
  ini.WriteBinaryStream(QStringLiteral("Bin"), QStringLiteral("Empty"), QByteArray());
  bytes = "keep";
  EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("Bin"), QStringLiteral("Empty"), &bytes), 0);
  EXPECT_EQ(bytes, QByteArray("keep"));

  ini.WriteString(QStringLiteral("N"), QStringLiteral("Comma"), QStringLiteral("1,5"));
  EXPECT_EQ(IniReadFloatInv(ini, QStringLiteral("N"), QStringLiteral("Comma"), 7), 7.0);
  EXPECT_EQ(ini.ReadFloatLegacy(QStringLiteral("N"), QStringLiteral("Comma"), 7), 1.5);
  IniWriteFloatInv(ini, QStringLiteral("N"), QStringLiteral("Rate"), 1936.27);
  EXPECT_EQ(ini.ReadString(QStringLiteral("N"), QStringLiteral("Rate"), QString()), QStringLiteral("1936.27"));
  ini.WriteFloatLegacy(QStringLiteral("N"), QStringLiteral("Local"), 2.25);
  EXPECT_EQ(ini.ReadString(QStringLiteral("N"), QStringLiteral("Local"), QString()), QStringLiteral("2,25"));

  IniWriteDateSlash(ini, QStringLiteral("D"), QStringLiteral("Day"), DateToDateTime(QDate(2024, 3, 5)));
  EXPECT_EQ(ini.ReadString(QStringLiteral("D"), QStringLiteral("Day"), QString()), QStringLiteral("05/03/2024"));
  EXPECT_EQ(DateTimeToDate(IniReadDateSlash(ini, QStringLiteral("D"), QStringLiteral("Day"), 0)), QDate(2024, 3, 5));
  ini.WriteString(QStringLiteral("D"), QStringLiteral("Bad"), QStringLiteral("31/02/2024"));
  EXPECT_EQ(IniReadDateSlash(ini, QStringLiteral("D"), QStringLiteral("Bad"), 9), 9.0);

  ini.WriteString(QStringLiteral("P"), QStringLiteral("Origin_X"), QStringLiteral("10"));
  EXPECT_EQ(ini.ReadPointF(QStringLiteral("P"), QStringLiteral("Origin"), TPointF{1, 2}), (TPointF{10, 2}));
  ini.WritePointF(QStringLiteral("P"), QStringLiteral("End"), TPointF{0.5f, -3});
  EXPECT_EQ(ini.ReadPointF(QStringLiteral("P"), QStringLiteral("End")), (TPointF{0.5f, -3}));
  FormatSettings() = LocaleFormatSettings();
}

TEST(DbDataIniFile, AWriteThatFindsNoTableIsReportedNotLost) {
  win::ScriptedMessagePresenter boxes;
  const QString folder = qntest::freshDir(QStringLiteral("ini_unwritable"));
  // A folder where the database file cannot be created.
  TDbDataIniFile ini(folder + QStringLiteral("/missing/sub/Plant.upex"));
  ini.WriteString(QStringLiteral("General"), QStringLiteral("Title"), QStringLiteral("x"));
  EXPECT_FALSE(ini.TryUpdateFile());
  EXPECT_TRUE(ptest::Texts(boxes).join(u'\n').contains(QStringLiteral("Impossibile salvare le impostazioni")));
  // So is a key that could not be deleted there.
  TDbDataIniFile deleting(folder + QStringLiteral("/missing/sub/Plant.upex"));
  deleting.DeleteKey(QStringLiteral("General"), QStringLiteral("Title"));
  EXPECT_FALSE(deleting.TryUpdateFile());

  // The DBF form is refused once, with its reason, and nothing is written.
  boxes.clear();
  const QString dbf = folder + QStringLiteral("/settings.dbf");
  TDbDataIniFile plain(dbf);
  plain.SetServerName(QString());
  plain.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
  EXPECT_EQ(plain.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")), QStringLiteral("d"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("solo in un database SQLite")));
  EXPECT_FALSE(plain.TryUpdateFile());
  EXPECT_FALSE(QFileInfo::exists(dbf));
}

const FIELD4INFO kMemoFields[] = {{"NAME"_def, 'C', 10, 0, 0}, {"SETTINGS"_def, 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};

TEST(MemoIni, SavesOnlyAChangedText) {
  const QString folder = qntest::freshDir(QStringLiteral("memo_ini"));
  ptest::Table t(folder + QStringLiteral("/m.dbf"), kMemoFields);
  t.append({QStringLiteral("NAME=a")});
  ASSERT_EQ(d4top(t), 0);
  {
    TMemoIni empty(t, QStringLiteral("SETTINGS"));
    empty.WriteString(QStringLiteral("S"), QStringLiteral("K"), QString(), false);
    empty.SaveToMemo(t, QStringLiteral("SETTINGS"));
    EXPECT_EQ(DbfGetMemoBytes(t, QStringLiteral("SETTINGS")), QByteArray());
    empty.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("perché"), false);
    empty.SaveToMemo(t, QStringLiteral("SETTINGS"));
  }
  const QByteArray saved = DbfGetMemoBytes(t, QStringLiteral("SETTINGS"));
  EXPECT_TRUE(saved.contains("perch\xC3\xA9"));
  {
    // Loaded and saved without a change: the memo keeps its settings.
    TMemoIni loaded(t, QStringLiteral("SETTINGS"));
    EXPECT_EQ(loaded.ReadString(QStringLiteral("s"), QStringLiteral("k"), QString()), QStringLiteral("perché"));
    loaded.SaveToMemo(t, QStringLiteral("SETTINGS"));
  }
  EXPECT_EQ(DbfGetMemoBytes(t, QStringLiteral("SETTINGS")), saved);
  TMemoIni fromStream(saved);
  fromStream.UpdateFile();
  const QString copy = folder + QStringLiteral("/copy.ini");
  ASSERT_TRUE(fromStream.SaveToFile(copy));
  EXPECT_EQ(qntest::readFile(copy), fromStream.Stream());
}

}  // namespace
