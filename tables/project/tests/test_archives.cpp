// The archive tables: every definition created with its tags and read back by an outside
// reader with its exact fields, unique tags, and the lookups by cable code, by device key and
// by module code.
#include <gtest/gtest.h>

#include <QDir>

#include "common/paths/path_table.h"
#include "platform/win/text_buffer.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/cable_table.h"
#include "tables/project/conductor_tables.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_info.h"
#include "tables/project/db_open.h"
#include "tables/project/ups_tables.h"

using namespace qn;

namespace {

QString Def(const TDefChar* text) {
  QString out;
  for (; text && *text; ++text) out += QChar(char16_t(*text));
  return out;
}

QString Text(const TRecordText& text) { return win::TextFromBuffer(text, kRecordTextSize); }

void UseDatabaseFolder(const QString& folder) {
  TPathTable paths;
  paths.CommonDir = folder;
  paths.DatabaseDir = folder;
  SetPaths(paths);
}

TEST(ArchiveTables, EveryDefinitionIsCreatedWithItsFieldsAndTags) {
  const QString folder = qntest::freshDir(QStringLiteral("archives_all"));
  UseDatabaseFolder(folder);
  const struct {
    const char* name;
    const FIELD4INFO* fields;
    const TAG4INFO* tags;
    int fieldCount;
  } tables[] = {{"db030.dbf", Db030FieldInfo, Db030TagInfo, 68},       {"def024.dbf", Def024FieldInfo, Def024TagInfo, 108},
                {"def034.dbf", Def034FieldInfo, Def034TagInfo, 41},    {"def011.dbf", Def011FieldInfo, Def011TagInfo, 31},
                {"def011awg.dbf", Def011awgFieldInfo, Def011awgTagInfo, 41}, {"def012.dbf", Def012FieldInfo, Def012TagInfo, 46},
                {"def013.dbf", Def013FieldInfo, Def013TagInfo, 11},    {"db050.dbf", Db050FieldInfo, Db050TagInfo, 53}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    const TDbInfo* info = FindDbInfo(QString::fromLatin1(t.name).toUpper());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->FieldInfo, t.fields);
    EXPECT_EQ(info->TagInfo, t.tags);
    DBDATA table = nullptr;
    ASSERT_EQ(OpenRegisteredTable(QString::fromLatin1(t.name), table, 0), 0);
    QString expectedFields;
    int count = 0;
    for (const FIELD4INFO* f = t.fields; f->name; ++f, ++count)
      expectedFields += QStringLiteral("%1 %2 %3 %4\n").arg(Def(f->name)).arg(QChar(f->atype)).arg(f->len).arg(f->dec);
    EXPECT_EQ(count, t.fieldCount);
    for (const TAG4INFO* tag = t.tags; tag->name; ++tag) {
      QByteArray name = Def(tag->name).toLatin1();
      name.resize(64);
      char expression[DB_MAX_EXPRESSION + 1] = {}, filter[DB_MAX_EXPRESSION + 1] = {};
      int32_t unique = -1, descending = -1;
      ASSERT_EQ(DbTagInfoEx(table, 0, name.data(), expression, filter, &unique, &descending), 0) << Def(tag->name).toStdString();
      EXPECT_EQ(QString::fromLatin1(expression).remove(u' ').toUpper(), Def(tag->expression).remove(u' ').toUpper());
      EXPECT_EQ(QString::fromLatin1(filter).remove(u' ').toUpper(), Def(tag->filter).remove(u' ').toUpper());
      EXPECT_EQ(unique != 0, tag->unique != 0) << Def(tag->name).toStdString();
    }
    DbfClose(table);
    const QString file = QDir(folder).filePath(QString::fromLatin1(t.name));
    EXPECT_EQ(ptest::Python(QStringLiteral("import sys, dbfread\n"
                                           "for f in dbfread.DBF(sys.argv[1]).fields:\n"
                                           "    print(f.name, f.type, f.length, f.decimal_count)\n"),
                            {file}),
              expectedFields);
  }
  SetPaths(TPathTable());
}

TEST(ArchiveTables, UniqueTagsHoldAKeyOnce) {
  const QString folder = qntest::freshDir(QStringLiteral("archives_unique"));
  UseDatabaseFolder(folder);
  DBDATA table = nullptr;
  ASSERT_EQ(OpenRegisteredTable(QStringLiteral("DB050.DBF"), table, 0), 0);
  for (const char* code : {"D1", "D2", "D3"}) {
    ASSERT_EQ(DbfAppendBlank(table), 0);
    DbfSetStr(table, QStringLiteral("COD_CAN"), QString::fromLatin1(code));
    DbfSetStr(table, QStringLiteral("COD_COS"), QStringLiteral("ABC"));
    DbfSetStr(table, QStringLiteral("CAR_CAN"), QStringLiteral("same"));
    d4append(table);
  }
  ASSERT_TRUE(DbfSelectTag(table, QStringLiteral("TAG04")));
  EXPECT_EQ(DbfCountRecords(table), 1);
  ASSERT_TRUE(DbfSelectTag(table, QStringLiteral("TAG16")));
  EXPECT_EQ(DbfCountRecords(table), 3);
  DbfClose(table);
  SetPaths(TPathTable());
}

TEST(ArchiveTables, CablesByCodeFollowTheDatabaseFolder) {
  const QString first = qntest::freshDir(QStringLiteral("cables_1")), second = qntest::freshDir(QStringLiteral("cables_2"));
  for (const auto& [folder, description] : {std::pair{first, QStringLiteral("primo")}, std::pair{second, QStringLiteral("secondo")}}) {
    DBDATA table = nullptr;
    void* index = nullptr;
    ASSERT_TRUE(d4open_db030_in(table, index, folder, 0));
    for (const char* code : {"FG7R", "FG7R-LONG"}) {
      ASSERT_EQ(DbfAppendBlank(table), 0);
      DbfSetStr(table, QStringLiteral("COD_CAV"), QString::fromLatin1(code));
      DbfSetStr(table, QStringLiteral("DES_CAV"), description);
      DbfSetDouble(table, QStringLiteral("SEZ_FIL"), 2.5);
      DbfSetInt(table, QStringLiteral("TEM_ARI"), 30);
      d4append(table);
    }
    DbfClose(table, index);
  }
  UseDatabaseFolder(first);
  TCableRecord cable{};
  ASSERT_TRUE(FindCable(QStringLiteral("FG7R"), cable, false));
  EXPECT_EQ(Text(cable.DES_CAV), QStringLiteral("primo"));
  EXPECT_EQ(cable.SEZ_FIL, 2.5);
  EXPECT_EQ(cable.TEM_ARI, 30.0);
  // The key is the code padded to the whole COD_CAV, as the seek of a cable record pads it:
  // a code that is only the beginning of a stored one finds nothing (a prefix seek would
  // give FG7 the row of FG7R, another cable), and neither does a longer one.
  EXPECT_FALSE(FindCable(QStringLiteral("FG7"), cable, true));
  EXPECT_FALSE(FindCable(QStringLiteral("FG7R-L"), cable, true));
  EXPECT_EQ(Text(cable.COD_CAV), QStringLiteral("FG7R")) << "kept";
  EXPECT_FALSE(FindCable(QStringLiteral("NONE"), cable, false));
  EXPECT_EQ(Text(cable.COD_CAV), QString());
  EXPECT_EQ(cable.SEZ_FIL, 0.0);
  UseDatabaseFolder(second);
  ASSERT_TRUE(FindCable(QStringLiteral("FG7R-LONG"), cable, false));
  EXPECT_EQ(Text(cable.DES_CAV), QStringLiteral("secondo"));
  CloseCableTable();
  SetPaths(TPathTable());
}

TEST(ArchiveTables, DevicesAndModulesByKey) {
  const QString folder = qntest::freshDir(QStringLiteral("ups"));
  UseDatabaseFolder(folder);
  {
    DBDATA table = nullptr;
    void* index = nullptr;
    ASSERT_TRUE(d4open_def024(table, index, 0));
    ASSERT_EQ(DbfAppendBlank(table), 0);
    DbfSetStr(table, QStringLiteral("CODICE2"), QStringLiteral("UPS-1"));
    DbfSetStr(table, QStringLiteral("DES_UPS"), QStringLiteral("Gruppo"));
    DbfSetDouble(table, QStringLiteral("POT_ST2"), 7.5);
    DbfSetStr(table, QStringLiteral("FUO_PRO"), QStringLiteral("T"));
    d4append(table);
    DbfClose(table, index);
    ASSERT_TRUE(d4open_def034(table, index));
    ASSERT_EQ(DbfAppendBlank(table), 0);
    DbfSetStr(table, QStringLiteral("COD_COS"), QStringLiteral("ABC"));
    DbfSetStr(table, QStringLiteral("SIG_COS"), QStringLiteral("PV-300"));
    DbfSetDouble(table, QStringLiteral("POT_ATT"), 300);
    d4append(table);
    DbfClose(table, index);
  }
  TUpsRecord ups{};
  ups.TIP_UPS = 42;
  EXPECT_TRUE(FindUpsRecord(QStringLiteral("UPS-1"), ups, QStringLiteral("TAG09"), false));
  EXPECT_EQ(ups.TIP_UPS, 42) << "without load the record is untouched";
  ASSERT_TRUE(FindUpsRecord(QStringLiteral("UPS-1"), ups, QStringLiteral("TAG09"), true));
  EXPECT_EQ(Text(ups.DES_UPS), QStringLiteral("Gruppo"));
  EXPECT_EQ(ups.POT_STR[1], 7.5);
  EXPECT_EQ(ups.FUO_PRO, 1);
  EXPECT_EQ(Text(ups.DAT_MOD), QString());
  EXPECT_FALSE(FindUpsRecord(QStringLiteral("UPS-2"), ups, QStringLiteral("TAG09"), true));

  TPanelRecord panel{};
  win::CopyTextToBuffer(panel.COD_COS, kRecordTextSize, u"ABCDEF");
  win::CopyTextToBuffer(panel.SIG_COS, kRecordTextSize, u"PV-300");
  ASSERT_TRUE(FindPanelRecord(panel, true));
  EXPECT_EQ(panel.POT_ATT, 300.0);
  EXPECT_EQ(Text(panel.DAT_MOD), QString()) << "no date stays empty";

  const struct {
    const char* name;
    int index;
    const char* result;
  } names[] = {{"POT_STR", 1, "POT_STR"}, {"POT_STR", 0, "POT_STR"}, {"COR_STR", 2, "COR_ST2"},
               {"POT_STR", 4, "POT_ST4"}, {"POT_STR", 12, "POT_ST12"}};
  for (const auto& n : names)
    EXPECT_EQ(NumberedFieldName(QString::fromLatin1(n.name), n.index), QString::fromLatin1(n.result));
  SetPaths(TPathTable());
}

}  // namespace
