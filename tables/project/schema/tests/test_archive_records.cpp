// Archive and project tags on real records, as the engine finds them and as XBase::Index
// reads their key order: unique tags keep a duplicate in the table and out of the tag, tag
// filters, "*" entries of the curve tables, pins in pin order; the openers' file names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "schema_test_helpers.h"
#include "tables/project/archive_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_info.h"
#include "tables/project/db_open.h"
#include "tables/project/family_images.h"
#include "tables/project/schema/project_layouts.h"

using namespace qn;
using schematest::ReadKeyOrder;

namespace {

class ArchiveRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    schematest::UseFolders(folder_);
  }
  void TearDown() override { SetPaths(TPathTable()); }

  // Appends records ("NAME=value" pairs) to an open table; deletes those marked "*DELETED".
  static void Append(DBDATA table, const QList<QStringList>& records) {
    for (const QStringList& r : records) {
      ASSERT_EQ(DbfAppendBlank(table), 0);
      bool deleted = false;
      for (const QString& a : r) {
        if (a == u"*DELETED") {
          deleted = true;
          continue;
        }
        const qsizetype eq = a.indexOf(u'=');
        const QString name = a.left(eq), value = a.mid(eq + 1);
        bool number = false;
        const double n = value.toDouble(&number);
        if (number && DbfGetStr(table, name).isEmpty() && name != u"NUM_POL") DbfSetDouble(table, name, n);
        else DbfSetStr(table, name, value);
      }
      ASSERT_EQ(d4append(table), 0);
      if (deleted) d4delete(table);
    }
  }

  QString File(const char* name) const { return folder_ + u'/' + QLatin1String(name); }

  QString folder_;
  win::ScriptedMessagePresenter boxes_;
};

TEST_F(ArchiveRecords, TagsHoldWhatTheirUniqueFlagAndFilterAllow) {
  DBDATA t = nullptr;
  void* c = nullptr;
  // Unique 25: the duplicate stays in the table, out of the tag.
  ASSERT_TRUE(OpenDef008(t, c, 0));
  Append(t, {{"COD_COS=ABB", "SIG_COS=S200"}, {"COD_COS=ABB", "SIG_COS=S201"}, {"COD_COS=BTI", "SIG_COS=S202"}});
  EXPECT_EQ(d4recCount(t), 3);
  DbfClose(t);
  EXPECT_EQ(ReadKeyOrder(File("def008.dbf"), File("def008.cdx"), "TAG06"), QList<int>({1, 3}));
  EXPECT_EQ(ReadKeyOrder(File("def008.dbf"), File("def008.cdx"), "TAG07"), QList<int>({1, 2, 3}));

  // Component groups: groups only in TAG01, components only in TAG03 and TAG05.
  ASSERT_EQ(OpenRegisteredTable(QStringLiteral("DEF029.DBF"), t, 0), 0);
  Append(t, {{"TIP_REC=0", "COD_GRP=G1"},
             {"TIP_REC=1", "COD_GRP=G1", "COD_COM=C2", "ORD_COM=2"},
             {"TIP_REC=1", "COD_GRP=G1", "COD_COM=C1", "ORD_COM=1"},
             {"TIP_REC=1", "COD_GRP=G1", "COD_COM=C0", "ORD_COM=0", "*DELETED"}});
  DbfClose(t);
  const QString d029 = File("def029.dbf"), x029 = File("def029.cdx");
  EXPECT_EQ(ReadKeyOrder(d029, x029, "TAG01"), QList<int>({1}));
  EXPECT_EQ(ReadKeyOrder(d029, x029, "TAG03"), QList<int>({3, 2}));
  EXPECT_EQ(ReadKeyOrder(d029, x029, "TAG05"), QList<int>({3, 2}));
  EXPECT_EQ(ReadKeyOrder(d029, x029, "TAG02"), QList<int>({1, 2, 3}));

  // db260: each pair of MOD_MOR and COD_CAT once.
  ASSERT_TRUE(OpenDb260Default(t, c, 0));
  Append(t, {{"COD_MOR=M1", "MOD_MOR=1", "COD_CAT=A"}, {"COD_MOR=M2", "MOD_MOR=1", "COD_CAT=A"},
             {"COD_MOR=M3", "MOD_MOR=2", "COD_CAT=A"}});
  DbfClose(t);
  EXPECT_EQ(ReadKeyOrder(File("db260.dbf"), File("db260.cdx"), "TAG09"), QList<int>({1, 3}));

  // The PLC table's filters compare TIP_OPE with ten blanks.
  const QString plc = folder_ + QStringLiteral("/P.plc");
  const TProjectTableDefinition* d = FindProjectTableDefinition(QStringLiteral(".plc"));
  ASSERT_TRUE(OpenTableChecked(t, d->Fields, d->Tags, plc, folder_ + QStringLiteral("/P.plx"), 0));
  Append(t, {{"SIG_PLC=PLC1", "TIP_OPE="}, {"SIG_PLC=PLC1", "TIP_OPE=DI"}});
  DbfClose(t);
  EXPECT_EQ(ReadKeyOrder(plc, folder_ + QStringLiteral("/P.plx"), "TAG01"), QList<int>({1}));
  EXPECT_EQ(ReadKeyOrder(plc, folder_ + QStringLiteral("/P.plx"), "TAG06"), QList<int>({2}));
  EXPECT_EQ(ReadKeyOrder(plc, folder_ + QStringLiteral("/P.plx"), "TAG04"), QList<int>({1, 2}));
}

TEST_F(ArchiveRecords, StarEntriesAndPinsAreFoundByTheirKeys) {
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenDef026(t, c));
  Append(t, {{"COD_COS=ABB", "SER_COS=S200", "SIG_COS=S201", "COR_NOM=10", "CUR_SGA=C"},
             {"COD_COS=ABB", "SER_COS=S200", "SIG_COS=*", "COR_NOM=10", "CUR_SGA=C"}});
  ASSERT_TRUE(DbfSelectTag(t, QStringLiteral("TAG01")));
  ASSERT_EQ(DbfSeek(t, PadRight(QStringLiteral("ABB"), 3) + PadRight(QStringLiteral("S200"), 30) + u'*' +
                           QString(39, u' ')),
            0);
  EXPECT_EQ(d4recNo(t), 2);
  DbfClose(t);

  ASSERT_TRUE(OpenDef006(t, c, 0));
  Append(t, {{"COD_PLC=M1", "NUM_PIN=3", "SIG_PIN=C"}, {"COD_PLC=M2", "NUM_PIN=1", "SIG_PIN=X"},
             {"COD_PLC=M1", "NUM_PIN=1", "SIG_PIN=A"}, {"COD_PLC=M1", "NUM_PIN=12", "SIG_PIN=D"},
             {"COD_PLC=M1", "NUM_PIN=2", "SIG_PIN=B"}});
  ASSERT_TRUE(DbfSelectTag(t, QStringLiteral("TAG01")));
  const QString key = PadRight(QStringLiteral("M1"), 32);
  QString pins;
  for (int rc = DbfSeek(t, key); rc == 0; rc = DbfSeekNext(t, key)) pins += DbfGetStr(t, QStringLiteral("SIG_PIN"));
  EXPECT_EQ(pins, QStringLiteral("ABCD"));
  DbfClose(t);
  EXPECT_EQ(ReadKeyOrder(File("def006.dbf"), File("def006.cdx"), "TAG01"), QList<int>({3, 5, 1, 4, 2}));
}

TEST_F(ArchiveRecords, OpenersKeepTheirFileNamesAndRefusePathsTooLongToKeep) {
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenLib001FIn(t, c, folder_ + u'\\', 0));
  DbfClose(t);
  EXPECT_TRUE(KeptTableFiles("Lib001F.ita").value(0).endsWith(QStringLiteral("\\\\Lib001F.ita")));
  EXPECT_TRUE(QFileInfo::exists(File("Lib001F.itx")));
  ASSERT_TRUE(OpenDef008In(t, c, folder_, 0));
  DbfClose(t);
  EXPECT_EQ(KeptTableFiles("def008.dbf"), QStringList({File("def008.dbf"), File("def008.cdx")}));

  const QString deep = folder_ + u'/' + QString(130, u'd') + u'/' + QString(130, u'e');
  ASSERT_TRUE(QDir().mkpath(deep));
  EXPECT_FALSE(OpenDb261(t, c, deep, 0));
  EXPECT_EQ(t, nullptr);
  ASSERT_EQ(ptest::Texts(boxes_).size(), 1);
  EXPECT_TRUE(ptest::Texts(boxes_)[0].startsWith(QStringLiteral("Error accessing file: ")));
  EXPECT_TRUE(QDir(deep).isEmpty());

  // A database folder that is a server prefix takes the names as they are.
  TPathTable paths = Paths();
  paths.DatabaseDir = QStringLiteral("<FD|*SQLITE*|") + folder_ + QStringLiteral("/Archivi.db>");
  SetPaths(paths);
  for (auto open : {&OpenDef008, &OpenDef00799}) {
    if (open(t, c, 0)) DbfClose(t, c);
  }
  EXPECT_EQ(KeptTableFiles("def008.dbf").value(0), paths.DatabaseDir + QStringLiteral("def008.dbf"));
  EXPECT_EQ(KeptTableFiles("def00799.dbf").value(0), paths.DatabaseDir + QStringLiteral("def00799.dbf"));
}

}  // namespace

TEST(FamilyImages, BlockAndSymbolKindListsHoldTheirImages) {
  EXPECT_EQ(BlockKindImages()->Count(), 18);
  EXPECT_EQ(SymbolKindImages()->Count(), 10);
  // The bottom-left colour is transparent: the corner is masked, the middle is not.
  EXPECT_NE(qGray(BlockKindImages()->Mask(0).pixel(0, 15)), 0);
  EXPECT_EQ(qGray(BlockKindImages()->Mask(0).pixel(8, 8)), 0);
  RebuildFamilyImages();
  EXPECT_EQ(BlockKindImages()->Count(), 18);
}
