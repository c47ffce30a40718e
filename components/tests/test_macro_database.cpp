// The macro library tables through Tablekit122.so: macros saved and loaded back on the DBF
// files (read back by python3-dbfread) and on the SQLite back end, header-only saves, rows
// reused and deleted, the profile values with their end marker, group links, and tables
// that do not open.
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "components/macros/macro_database.h"
#include "components_test_helpers.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "tables/project/archive_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qn::macrolib;

namespace {

// The database folder of the module's path table: a fresh folder, or an SQLite file in one.
QString FreshDatabase(const char* name, bool sqlite) {
  // Has to run before a TMacroDatabase is created, since the database opens its tables where the
  // path table points at that moment. Only DatabaseDir is changed; the other paths keep their
  // values. The folder is returned so that a test can reach the files themselves.
  const QString dir = qntest::freshDir(name);
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = sqlite ? QStringLiteral("<FD|*SQLITE*|%1/library.sqlite>").arg(dir) : dir;
  qn::SetPaths(paths);
  return dir;
}

using parttest::Python;

// A macro of every kind of list: 3 variants, 4 variables (2 profiled), two members of one
// variant, 3 profiles (the second the default).
void FillSample(TMacro& macro) {
  macro.NOM_MAC = "MOTORE";
  macro.TIP_MAC = 0;
  macro.DES_MAC = "Avviamento diretto";
  macro.NOM_CAT = "Motori";
  macro.SUB_CAT = "Diretti";
  macro.REV_MAC = 3;
  // The fractions here and below are exact in binary and fit the four decimals of the columns, so
  // they come back from the tables without rounding and can be compared as text.
  macro.POS_HOR = 12.5;
  macro.POS_VER = -4.25;
  macro.DIM_HOR = 100;
  macro.DIM_VER = 50;
  macro.SET_HOR = true;
  macro.OFF_HOR = 2.5;
  macro.OFF_VER = 1;
  macro.POS_ABS = true;
  macro.END_PAG = true;
  // The third title is empty on purpose: the four have to keep their places, so "Note" must come
  // back as the fourth and not move up.
  macro.TIT_FOG = {"Potenza", "Comando", "", "Note"};
  macro.MAC_PRE = "PRE";
  macro.TIP_IMP = 2;
  macro.SUB_IMP = 1;
  macro.DIS_COM = "A|B";
  macro.NUM_REF = 2;
  macro.NOM_BLK = "BLK";
  macro.COD_ACC = "ACC";
  macro.MVP_COL = 3;
  macro.MVP_IN_ = {1.5f, -2};
  macro.MVP_OUT = {3, 4.25f};
  // A macro without stored cell settings reads 1 here. The 0 therefore shows that a stored zero is
  // kept and not taken for a missing value.
  macro.MVA_NSI = 0;
  macro.MVA_POS = {7, 8};
  macro.MVA_SCL = 2.5;
  // The indexes run against the order of adding, 2, 1, 0, so a load that sorted by IND_VAR or
  // filled it from the position would show up in the comparison.
  for (auto [name, index] : {std::pair{"VA", 2}, std::pair{"VB", 1}, std::pair{"VC", 0}})
    macro.AddData(mdtVariant, name)->IND_VAR = index;
  for (auto [name, profiled] : {std::pair{"P1", true}, std::pair{"P2", true}, std::pair{"T1", false},
                                std::pair{"T2", false}}) {
    TMacroData* variable = macro.AddData(mdtVariable, name);
    variable->DES_VAR = QStringLiteral("Variabile %1").arg(name);
    variable->VAL_VAR = QStringLiteral("default %1").arg(name);
    variable->TIP_VAR = profiled ? 0 : 1;
    variable->SetProfiledVariable(profiled);
  }
  for (int i = 0; i < 2; ++i) {
    // Both members carry the name VA, so members cannot be told apart by NOM_VAR; CID_SUB, NOM_SUB
    // and NUM_SUB make the difference.
    TMacroData* member = macro.AddData(mdtGroupMember, "VA");
    member->CID_SUB = QStringLiteral("SUB%1").arg(i);
    member->NOM_SUB = QStringLiteral("Membro %1").arg(i);
    member->NUM_SUB = i + 1;
    member->PRF_SUB = "PRF";
    member->MAS_TER = i == 0 ? 1 : 0;
  }
  for (int i = 0; i < 3; ++i) {
    TMacroData* profile = macro.AddData(mdtProfile, QStringLiteral("PROFILE%1").arg(i));
    profile->DES_VAR = QStringLiteral("Profilo %1").arg(i);
    profile->IND_VAR = i + 1;
    profile->MAS_TER = i == 1 ? 1 : 0;
  }
  // Two profiled variables in three profiles make six values, and only these two are set. The
  // other four are stored empty, which covers values that were never given.
  macro.SetProfileValue("PROFILE0", "P1", "uno");
  macro.SetProfileValue("PROFILE2", "P2", "due");
}

// Everything a macro holds, as text, for comparisons.
QStringList DescribeLines(const TMacro& m) {
  QStringList lines{QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(m.NOM_MAC, m.CID_MAC).arg(m.TIP_MAC).arg(m.DES_MAC, m.NOM_CAT,
                                                                                             m.SUB_CAT).arg(m.REV_MAC),
                    QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                        .arg(m.POS_HOR)
                        .arg(m.POS_VER)
                        .arg(m.DIM_HOR)
                        .arg(m.DIM_VER)
                        .arg(m.SET_HOR)
                        .arg(m.OFF_HOR)
                        .arg(m.SET_VER)
                        .arg(m.OFF_VER)
                        .arg(m.POS_ABS),
                    QStringLiteral("%1 %2 %3|%4|%5|%6|%7").arg(m.NEW_PAG).arg(m.END_PAG).arg(m.TIT_FOG[0], m.TIT_FOG[1],
                                                                                               m.TIT_FOG[2], m.TIT_FOG[3], m.MAC_PRE),
                    QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(m.TIP_IMP).arg(m.SUB_IMP).arg(m.DIS_COM).arg(m.NUM_REF).arg(
                        m.NOM_BLK, m.COD_ACC).arg(m.SEZ_PRO),
                    QStringLiteral("%1 %2,%3 %4,%5 %6 %7,%8 %9")
                        .arg(m.MVP_COL)
                        .arg(m.MVP_IN_.X)
                        .arg(m.MVP_IN_.Y)
                        .arg(m.MVP_OUT.X)
                        .arg(m.MVP_OUT.Y)
                        .arg(m.MVA_NSI)
                        .arg(m.MVA_POS.X)
                        .arg(m.MVA_POS.Y)
                        .arg(m.MVA_SCL)};
  // Relies on the list types being consecutive numbers from mdtVariant to mdtProfile. Entries are
  // written in list order, so a changed order counts as a difference.
  for (int type = mdtVariant; type <= mdtProfile; ++type) {
    for (int i = 0; i < m.GetCount(type); ++i) {
      const TMacroData* d = m.GetData(type, i);
      QString line = QStringLiteral("%1:%2|%3|%4|%5|%6|%7|%8|%9")
                         .arg(type)
                         .arg(d->NOM_VAR, d->DES_VAR)
                         .arg(d->IND_VAR)
                         .arg(d->CID_SUB, d->NOM_SUB)
                         .arg(d->NUM_SUB)
                         .arg(d->PRF_SUB)
                         .arg(d->MAS_TER);
      line += QStringLiteral("|%1|%2|%3").arg(d->VAR_PRO).arg(d->TIP_VAR).arg(d->VAL_VAR);
      // A profile without a value and one stored empty read the same.
      for (const auto& [profile, value] : d->ProfileValues)
        if (!value.isEmpty()) line += QStringLiteral("|%1=%2").arg(profile, value);
      lines << line;
    }
  }
  return lines;
}

// One string with line breaks, so a failed comparison prints the differing lines in readable form.
std::string Describe(const TMacro& m) { return DescribeLines(m).join(u'\n').toStdString(); }

// Every row of a table, deleted ones marked, in record order.
QStringList Rows(DBDATA table, const QStringList& fields) {
  // Goes by record number, from 1 to the record count, and not by a tag, so deleted rows are seen
  // too and a row rewritten in place keeps its position in the result. It moves the current record
  // of the table: seek again before reading from it.
  QStringList rows;
  for (int record = 1; record <= d4recCount(table); ++record) {
    d4go(table, record);
    QString row = d4deleted(table) ? QStringLiteral("*") : QString();
    for (const QString& field : fields) row += qn::DbfGetStr(table, field) + u'|';
    rows << row;
  }
  return rows;
}
// How many live rows the key begins on the tag.
int CountKey(DBDATA table, const QString& tag, const QString& key) {
  // The key may be shorter than the tag's: every row that begins with it counts. Seek and SeekNext
  // return 0 as long as a row matches, and the loop ends at the first other code.
  qn::DbfSelectTag(table, tag);
  int count = 0;
  for (int rc = qn::DbfSeek(table, key); rc == 0; rc = qn::DbfSeekNext(table, key)) ++count;
  return count;
}

// CID_PRF, NOM_VAR and VAL_VAR of row `n` of the macro's profile values.
QString Row044(DBDATA table, const QString& id, int n) {
  // The tag joins the identifier, filled up to 32 characters, with the row number right-aligned in
  // 4, so row 5 is looked up as "   5". The fixed width keeps row 1 from matching row 10.
  // "missing" means no such row, whereas the end marker exists and reads "||".
  qn::DbfSelectTag(table, "TAG01");
  if (qn::DbfSeek(table, qn::PadRight(id, 32) + qn::PadLeft(QString::number(n), 4)) != 0) return "missing";
  return qn::DbfGetStr(table, "CID_PRF") + u'|' + qn::DbfGetStr(table, "NOM_VAR") + u'|' + qn::DbfGetStr(table, "VAL_VAR");
}
const QStringList k040Fields{"CID_MAC", "TIP_REC", "NOM_VAR", "DES_VAR", "VAL_VAR", "IND_VAR", "CID_SUB"};
const QStringList k044Fields{"CID_MAC", "REC_IDX", "CID_PRF", "NOM_VAR", "VAL_VAR"};

// The parameter chooses the back end, true for SQLite, and is passed on to FreshDatabase. What the
// two do differently is checked under GetParam().
class MacroDatabase : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(MacroDatabase, SavesAndLoadsBackEqual) {
  FreshDatabase("roundtrip", GetParam());
  TMacro macro;
  FillSample(macro);
  // Has to come before the value below: #SECTION is one of the predefined variables, and SEZ_PRO
  // is what marks them as profiled in the saved macro.
  macro.SetPredefiniedVariablesProfiled(true);
  macro.SetProfileValue("PROFILE1", "#SECTION", "2.5");
  {
    // This database is closed at the end of the block and a second one does the loading, so the
    // macro has to come from the files and not from anything the first one kept.
    TMacroDatabase database;
    ASSERT_TRUE(database.Save(&macro));
    EXPECT_EQ(macro.CID_MAC.size(), 32);
    EXPECT_TRUE(macro.SEZ_PRO);
  }
  TMacroDatabase database;
  TMacro loaded;
  ASSERT_TRUE(database.LoadByID(macro.CID_MAC, &loaded, false));
  EXPECT_FALSE(loaded.PartialLoaded());
  EXPECT_EQ(Describe(loaded), Describe(macro));
  EXPECT_EQ(loaded.GetProfileValue("PROFILE1", "#SECTION"), "2.5") << "the predefined ones are profiled by SEZ_PRO";
  EXPECT_EQ(loaded.GetProfileValue("PROFILE1", "P1"), QString()) << "a value never set reads empty";
  // Saved again and loaded: the same, SEZ_PRO still set.
  ASSERT_TRUE(database.Save(&loaded));
  TMacro again;
  // Loaded by name and type this time, after a second save, so both ways of finding a macro have
  // to lead to the same content.
  ASSERT_TRUE(database.LoadByName("MOTORE", 0, &again, false));
  EXPECT_EQ(Describe(again), Describe(macro));
  EXPECT_EQ(database.GetMacroDesc(macro.CID_MAC), "MOTORE Avviamento diretto");
  EXPECT_EQ(database.GetMacroDesc("NONE"), QString());
}

// One database and one macro go through the steps in sequence: a full save, a header-only save, a
// save with fewer rows, a refused save and the removal. Each step counts on the rows the earlier
// ones left, so the order matters.
TEST_P(MacroDatabase, RewritesRowsInPlace) {
  FreshDatabase("rewrite", GetParam());
  TMacroDatabase database;
  TMacro macro;
  FillSample(macro);
  for (const char* name : {"VD", "VE"}) macro.AddData(mdtVariant, name);
  // Three profiled variables and three profiles: Def044 rows 0 to 8, the marker at 9.
  macro.FindData(mdtVariable, "T1")->SetProfiledVariable(true);
  ASSERT_TRUE(database.Save(&macro));
  const int rows040 = d4recCount(database.Db040);
  // Three profiled variables times three profiles are nine values, plus the end marker.
  ASSERT_EQ(d4recCount(database.Db044), 10);

  // A header-only load and save leaves the list rows as they were.
  const QStringList before040 = Rows(database.Db040, k040Fields);
  const QStringList before044 = Rows(database.Db044, k044Fields);
  TMacro header;
  qn::DbfSelectTag(database.Db039, "TAG03");
  ASSERT_EQ(qn::DbfSeek(database.Db039, macro.CID_MAC), 0);
  // Load reads the record the table stands on, so the seek above has to come first. The first
  // false leaves the lists unread and sets PartialLoaded.
  ASSERT_TRUE(database.Load(&header, false, false));
  EXPECT_TRUE(header.PartialLoaded());
  EXPECT_EQ(header.GetCount(mdtVariant), 0);
  header.DES_MAC = "Nuova descrizione";
  // The lists of this macro are empty because they were not read, not because it has none. Save
  // must tell the two apart by PartialLoaded; taking them as they are would delete all list rows
  // of the macro.
  ASSERT_TRUE(database.Save(&header));
  EXPECT_EQ(Rows(database.Db040, k040Fields), before040);
  EXPECT_EQ(Rows(database.Db044, k044Fields), before044);
  EXPECT_EQ(database.GetMacroDesc(macro.CID_MAC), "MOTORE Nuova descrizione");

  // 3 variants over 5 rows: 3 rewritten, 2 deleted, none added; two profiled variables give
  // rows 0 to 5 and the marker at 6, rows 7 to 9 stay and are not read.
  macro.RemoveData(mdtVariant, QStringLiteral("VD"));
  macro.RemoveData(mdtVariant, QStringLiteral("VE"));
  macro.FindData(mdtVariable, "T1")->SetProfiledVariable(false);
  // A value given to a variable that is no longer profiled. It must not reach the table; the check
  // after loading finds T1 without any values.
  macro.FindData(mdtVariable, "T1")->SetValue("PROFILE0", "not stored");
  ASSERT_TRUE(database.Save(&macro));
  // Checked on the DBF files only, where a deleted row keeps its record and is merely marked. The
  // count stays the same because the three variants left reuse rows of the old five.
  if (!GetParam()) {
    EXPECT_EQ(d4recCount(database.Db040), rows040);
    EXPECT_EQ(Rows(database.Db040, k040Fields).filter(QRegularExpression("^\\*")).size(), 2);
  }
  // The key goes on with the record type in two places, " 0" for the variants, so the rows of
  // variables, members and profiles with the same identifier are not counted.
  EXPECT_EQ(CountKey(database.Db040, "TAG01", qn::PadRight(macro.CID_MAC, 32) + " 0"), 3);
  // Six values and the marker rewrite rows 0 to 6. Nothing is added and the three rows behind them
  // are not deleted, so the ten remain.
  EXPECT_EQ(d4recCount(database.Db044), 10);
  // The values run variable by variable, each through all profiles: P2 is the second variable and
  // PROFILE2 the third profile, so the row is 1 * 3 + 2 = 5. In the earlier save T1 had rows 6 to
  // 8, and its row for PROFILE1 was 2 * 3 + 1 = 7.
  EXPECT_EQ(Row044(database.Db044, macro.CID_MAC, 5), "PROFILE2|P2|due");
  EXPECT_EQ(Row044(database.Db044, macro.CID_MAC, 6), "||");
  EXPECT_EQ(Row044(database.Db044, macro.CID_MAC, 7), "PROFILE1|T1|") << "an old row after the marker stays";
  TMacro loaded;
  ASSERT_TRUE(database.LoadByID(macro.CID_MAC, &loaded, false));
  EXPECT_EQ(loaded.GetCount(mdtVariant), 3);
  // Reading stops at the marker in row 6. Without that stop the old T1 rows at 7 and 8 would be
  // read back as values of this macro.
  EXPECT_TRUE(loaded.FindData(mdtVariable, "T1")->ProfileValues.empty());
  EXPECT_EQ(loaded.GetProfileValue("PROFILE2", "P2"), "due");

  // No profiled variable: only the marker, at 0.
  TMacro plain;
  plain.NOM_MAC = "PLAIN";
  plain.TIP_MAC = 0;
  // Zero profiled variables times one profile is zero values, so the marker takes row 0 and is the
  // only row under this identifier.
  plain.AddData(mdtVariable, "T");
  plain.AddData(mdtProfile, "PR");
  ASSERT_TRUE(database.Save(&plain));
  qn::DbfSelectTag(database.Db044, "TAG01");
  ASSERT_EQ(qn::DbfSeek(database.Db044, plain.CID_MAC), 0);
  EXPECT_EQ(qn::DbfGetInt(database.Db044, "REC_IDX"), 0);
  EXPECT_EQ(qn::DbfGetStr(database.Db044, "CID_PRF"), QString());
  EXPECT_NE(qn::DbfSeekNext(database.Db044, plain.CID_MAC), 0);

  // 100 profiled variables in 100 profiles is one value more than four digits number:
  // refused whole, the header included, rather than wrapping onto the first rows.
  TMacro large;
  large.NOM_MAC = "LARGE";
  large.TIP_MAC = 0;
  // The 10000 values would take the numbers 0 to 9999 and leave 10000 for the marker, which does
  // not fit the four digits of REC_IDX.
  for (int i = 0; i < 100; ++i) {
    large.AddData(mdtVariable, QStringLiteral("V%1").arg(i))->SetProfiledVariable(true);
    large.AddData(mdtProfile, QStringLiteral("PR%1").arg(i));
  }
  EXPECT_EQ(TMacroDatabase::ProfileValueCount(large), 10000);
  const int rows039 = d4recCount(database.Db039), rows044 = d4recCount(database.Db044);
  EXPECT_FALSE(database.Save(&large));
  // The count is checked before anything is written: neither the header table nor the values table
  // has grown, so no half-saved macro is left behind.
  EXPECT_EQ(d4recCount(database.Db039), rows039);
  EXPECT_EQ(d4recCount(database.Db044), rows044);
  large.AddData(mdtVariable, QStringLiteral("UNPROFILED"));
  large.RemoveData(mdtProfile, QStringLiteral("PR99"));
  EXPECT_EQ(TMacroDatabase::ProfileValueCount(large), 9900) << "unprofiled variables store no values";

  // Remove: the Def039 and Def040 rows, not the Def044 ones; an unknown identifier is fine.
  EXPECT_TRUE(database.Remove(macro.CID_MAC));
  EXPECT_FALSE(database.LoadByID(macro.CID_MAC, &loaded, false));
  qn::DbfSelectTag(database.Db040, "TAG01");
  EXPECT_NE(qn::DbfSeek(database.Db040, macro.CID_MAC), 0);
  // All ten rows are still there, the marker and the old ones included. Loading starts from the
  // header, which is gone, so they are not reached by way of this macro.
  EXPECT_EQ(Rows(database.Db044, k044Fields).filter(macro.CID_MAC).size(), 10);
  EXPECT_TRUE(database.Remove("NOT-THERE"));
}

TEST_P(MacroDatabase, GroupsAndLinks) {
  FreshDatabase("groups", GetParam());
  TMacroDatabase database;
  // The single macro and the group share a name and differ only in type, so a lookup by name has
  // to look at TIP_MAC as well.
  TMacro single, group, member;
  single.NOM_MAC = group.NOM_MAC = "SAME";
  single.TIP_MAC = 0;
  group.TIP_MAC = 1;
  member.NOM_MAC = "MEMBER";
  member.TIP_MAC = 0;
  // The single macros are saved before the group because the members below need the identifiers
  // that Save hands out.
  ASSERT_TRUE(database.Save(&single));
  ASSERT_TRUE(database.Save(&member));
  TMacroData* byId = group.AddData(mdtGroupMember, "V");
  byId->CID_SUB = member.CID_MAC;
  byId->NOM_SUB = "OLD NAME";
  TMacroData* byName = group.AddData(mdtGroupMember, "V");
  // The identifier leads nowhere, so the name has to decide. SAME is also the name of the group
  // itself, and the link must go to the single macro.
  byName->CID_SUB = "GONE";
  byName->NOM_SUB = "SAME";
  TMacroData* lost = group.AddData(mdtGroupMember, "W");
  lost->CID_SUB = "GONE";
  lost->NOM_SUB = "NOBODY";
  ASSERT_TRUE(database.Save(&group));

  TMacro loaded;
  ASSERT_TRUE(database.LoadByName("SAME", 1, &loaded, false));
  EXPECT_EQ(loaded.TIP_MAC, 1) << "type 1 finds the group only";
  EXPECT_EQ(loaded.CID_MAC, group.CID_MAC);
  EXPECT_EQ(loaded.GetData(mdtGroupMember, 0)->NOM_SUB, "OLD NAME") << "no links updated unless asked";
  ASSERT_TRUE(database.LoadByName("SAME", 0, &loaded, false));
  EXPECT_EQ(loaded.CID_MAC, single.CID_MAC);
  EXPECT_FALSE(database.LoadByName("MEMBER", 1, &loaded, false));

  // The last argument asks for the links to be updated. The identifier is tried first and
  // refreshes the stored name, then the name is tried and replaces the identifier. A member found
  // by neither keeps what it had.
  ASSERT_TRUE(database.LoadByID(group.CID_MAC, &loaded, true));
  ASSERT_EQ(loaded.GetCount(mdtGroupMember), 3);
  EXPECT_EQ(loaded.GetData(mdtGroupMember, 0)->NOM_SUB, "MEMBER") << "relinked by identifier";
  EXPECT_EQ(loaded.GetData(mdtGroupMember, 1)->CID_SUB, single.CID_MAC) << "then by name";
  EXPECT_EQ(loaded.GetData(mdtGroupMember, 2)->CID_SUB, "GONE");
}

// Runs each TEST_P once per back end and names the instances Dbf and Sqlite instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(BackEnds, MacroDatabase, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Dbf"; });

// Reads the files with an independent library, so the layout of the tables is checked and not just
// the agreement of Save and Load with each other. Only the DBF back end writes files that dbfread
// can read.
TEST(MacroDatabaseFiles, ReadByDbfread) {
  const QString dir = FreshDatabase("dbfread", false);
  TMacro macro;
  FillSample(macro);
  macro.AddData(mdtVariant, "VD");
  macro.AddData(mdtVariant, "VE");
  // Longer than their columns on purpose: 70 characters for the 64 of NOM_MAC, and below it 130
  // for the 128 of VAL_VAR. Both are cut and the save still succeeds.
  macro.NOM_MAC = QString(70, u'N');
  macro.FindData(mdtVariable, "P1")->VAL_VAR = QString(130, u'v');
  {
    TMacroDatabase database;
    ASSERT_TRUE(database.Save(&macro));
    macro.RemoveData(mdtVariant, QStringLiteral("VD"));
    macro.RemoveData(mdtVariant, QStringLiteral("VE"));
    // The second save has two variants fewer, which leaves two deleted rows in Def040 for dbfread
    // to count.
    ASSERT_TRUE(database.Save(&macro));
    TMacro loaded;
    ASSERT_TRUE(database.LoadByID(macro.CID_MAC, &loaded, false));
    EXPECT_EQ(loaded.NOM_MAC, QString(64, u'N')) << "cut at the column's width";
    EXPECT_EQ(loaded.FindData(mdtVariable, "P1")->VAL_VAR, QString(128, u'v'));
  }
  // Two lines per table, the columns as name:type:length:decimals and then the number of deleted
  // rows. Three tables give six lines: the columns are at 0, 2 and 4, the deleted counts at 1, 3
  // and 5.
  const QString layout = parttest::Python(
      "import sys, dbfread\n"
      "for name in sys.argv[1:]:\n"
      "  t = dbfread.DBF(name, encoding='utf-8', load=True)\n"
      "  print(' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))\n"
      "  print(len(t.deleted))\n",
      {dir + "/Def039.dbf", dir + "/Def040.dbf", dir + "/Def044.dbf"});
  const QStringList lines = layout.split(u'\n');
  ASSERT_EQ(lines.size(), 6) << layout.toStdString();
  EXPECT_EQ(lines[0],
            "UTF8:N:1:0 NOM_MAC:C:64:0 CID_MAC:C:32:0 TIP_MAC:N:2:0 DES_MAC:C:64:0 NOM_CAT:C:64:0 SUB_CAT:C:64:0 "
            "REV_MAC:N:4:0 POS_HOR:N:16:4 POS_VER:N:16:4 DIM_HOR:N:16:4 DIM_VER:N:16:4 DI1_HOR:N:16:4 DI1_VER:N:16:4 "
            "SET_HOR:N:1:0 OFF_HOR:N:16:4 SET_VER:N:1:0 OFF_VER:N:16:4 POS_ABS:N:1:0 NEW_PAG:N:1:0 END_PAG:N:1:0 "
            "TIT_FOG:C:64:0 TIT_FO1:C:64:0 TIT_FO2:C:64:0 TIT_FO3:C:64:0 MAC_PRE:C:32:0 TIP_IMP:N:2:0 DIS_COM:C:100:0 "
            "NUM_REF:N:2:0 NOM_BLK:C:32:0 COD_ACC:C:32:0 SEZ_PRO:N:1:0 SUB_IMP:N:2:0 MEM_EXT:M:10:0 DAT_MOD:D:8:0");
  EXPECT_EQ(lines[2],
            "UTF8:N:1:0 NOM_MAC:C:64:0 CID_MAC:C:32:0 TIP_REC:N:2:0 TIP_VAR:N:4:0 NOM_VAR:C:64:0 DES_VAR:C:64:0 "
            "VAL_VAR:C:128:0 IND_VAR:N:4:0 CID_SUB:C:32:0 NOM_SUB:C:64:0 NUM_SUB:N:8:0 PRF_SUB:C:32:0 MAS_TER:N:2:0 "
            "VAR_PRO:N:8:0");
  EXPECT_EQ(lines[3], "2") << "the two variants dropped";
  EXPECT_EQ(lines[4],
            "UTF8:N:1:0 NOM_MAC:C:64:0 CID_MAC:C:32:0 NOM_PRF:C:64:0 CID_PRF:C:32:0 REC_IDX:N:4:0 NOM_VAR:C:64:0 "
            "VAL_VAR:C:128:0");
  // Takes the first live header row. The memo may start with a byte order mark, which is stripped
  // before printing so that the text begins with its content.
  const QString header = parttest::Python(
      "import sys, datetime, dbfread\n"
      "r = next(iter(dbfread.DBF(sys.argv[1], encoding='utf-8')))\n"
      "print(r['DAT_MOD'] == datetime.date.today(), r['POS_HOR'], r['TIP_IMP'])\n"
      "print(r['MEM_EXT'].lstrip('\\ufeff'))\n",
      {dir + "/Def039.dbf"});
  EXPECT_TRUE(header.startsWith("True 12.5 2\n")) << header.toStdString();
  EXPECT_TRUE(header.contains("[MV_CELLS]")) << header.toStdString();
  // The coordinates get _X or _Y behind the field name. MVP_IN_ already ends in an underscore,
  // hence the two in MVP_IN__X.
  for (const char* key : {"MVP_COL=3", "MVP_IN__X=1.5", "MVP_IN__Y=-2", "MVP_OUT_Y=4.25", "MVA_NSI=0", "MVA_SCL=2.5"})
    EXPECT_TRUE(header.contains(QString::fromLatin1(key))) << key << "\n" << header.toStdString();
}

TEST(MacroDatabaseFiles, EmptyExtensionAndTablesThatDoNotOpen) {
  const QString dir = FreshDatabase("broken", false);
  {
    DBDATA table = nullptr;
    void* companion = nullptr;
    ASSERT_TRUE(qn::OpenDef039(table, companion));
    // Writes a header row by hand with the identifier alone, so its extension memo stays empty,
    // which a save by TMacroDatabase would not produce.
    ASSERT_EQ(qn::DbfAppendBlank(table), 0);
    qn::DbfSetStr(table, "CID_MAC", "BLANK");
    d4append(table);
    qn::DbfClose(table, companion);
  }
  {
    TMacroDatabase database;
    TMacro macro;
    ASSERT_TRUE(database.LoadByID("BLANK", &macro, false));
    // With no stored settings the column count, MVA_NSI and the scale fall back to 1 and the
    // points to 0, 0.
    EXPECT_EQ(macro.MVP_COL, 1);
    EXPECT_EQ(macro.MVA_NSI, 1);
    EXPECT_EQ(macro.MVA_SCL, 1.0);
    EXPECT_EQ(macro.MVP_IN_, qn::TPointF());
    EXPECT_EQ(macro.MVA_POS, qn::TPointF());
  }
  // A Def040 cut short does not open (the table library reports why), and nothing is
  // written into the other tables.
  QFile cut(dir + "/Def040.dbf");
  ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
  // Twenty bytes are fewer than the 32 a DBF header needs at the least, so the file cannot be
  // opened as a table.
  ASSERT_TRUE(cut.resize(20));
  cut.close();
  // Has to exist before the database is created: it takes the place of real message boxes, which
  // would hold up the test, and records what was shown for the last check.
  win::ScriptedMessagePresenter boxes;
  TMacroDatabase database;
  // Creating the database does not fail as a whole. The table that did not open is left null and
  // the others are usable, so each operation has to check for itself.
  ASSERT_EQ(database.Db040, nullptr);
  ASSERT_NE(database.Db039, nullptr);
  const int headers = d4recCount(database.Db039);
  const int values = d4recCount(database.Db044);
  TMacro macro;
  FillSample(macro);
  // Def039 is open, and a save that started with it would leave a header without lists. The
  // missing Def040 has to refuse the save before the first write; the record counts below confirm
  // it.
  EXPECT_FALSE(database.Save(&macro));
  EXPECT_FALSE(database.Remove("BLANK"));
  EXPECT_FALSE(database.LoadByID("BLANK", &macro, false));
  // FillSample had set the name to MOTORE. A failed load empties the macro it was given, so a
  // caller cannot go on with the earlier content by mistake.
  EXPECT_EQ(macro.NOM_MAC, QString()) << "cleared";
  EXPECT_EQ(d4recCount(database.Db039), headers);
  EXPECT_EQ(d4recCount(database.Db044), values);
  EXPECT_FALSE(database.Save(nullptr));
  EXPECT_TRUE(boxes.shown().empty()) << "the macro library adds no message of its own";
}
