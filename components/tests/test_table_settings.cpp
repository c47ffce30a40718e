// Report books and table settings in Dalvoro.ini and the registry, read back by Python's
// configparser and by the registry routines.
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/tables/report_books.h"
#include "components/tables/table_settings.h"
#include "qn_test_env.h"
#include "qn_test_print.h"
#include "table_record_helpers.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

using namespace qn::partkit;
using parttest::TTableRecord;

namespace {

// Entries come back as lines of the form section/key=value, which is what the tests below search
// for.
QString Ini(const QString& ini) { return qntest::iniReadByPython(ini); }

// Takes the first definitions in their fixed order. GetByIndex returns null past the last of the
// 27 and is dereferenced here, so entries must not exceed 27.
TRuzUdidavBook BookOf(int entries, const QString& clsId) {
  TRuzUdidavBook book;
  const TRuzUdidavDefList defs;
  for (int i = 0; i < entries; ++i) book.AddReport(*defs.GetByIndex(i));
  book.ClsId = clsId;
  book.Desc = "Libro " + clsId;
  return book;
}

}  // namespace

TEST(ReportBooks, DefinitionsInTheirFixedOrder) {
  const TRuzUdidavDefList defs;
  ASSERT_EQ(defs.Count(), 27);
  EXPECT_EQ(defs.GetByIndex(6)->Desc, "Elenco connettori");
  EXPECT_EQ(defs.GetByIndex(17)->Desc, QString::fromUtf8("Lista quantità unitarie"));
  // A SubId of -1 asks by TabId alone: 46 leads to the definition whose SubId is 201. GetTitle
  // below gets a real pair and gives an empty text for an unknown one.
  EXPECT_EQ(defs.Get(46, -1)->SubId, 201);
  EXPECT_EQ(defs.GetTitle(33, 1), "Elenco connettori");
  EXPECT_EQ(defs.GetTitle(33, 2), "");
  EXPECT_EQ(defs.GetByIndex(27), nullptr);
}

TEST(ReportBooks, AShorterSaveLeavesTheStaleKeysBehindTheEnd) {
  const QString ini = parttest::FreshMainIni("books");
  TRuzUdidavBook eight = BookOf(8, "B1");
  // Makes the longer book differ in an entry that both saves write: the 1 read back at the end
  // shows that the second save replaced it.
  eight.Get(2)->Data.Enabled = 0;
  ASSERT_TRUE(eight.Save());
  EXPECT_FALSE(eight.Modified());
  TRuzUdidavBook five = BookOf(5, "B1");
  ASSERT_TRUE(five.Save());
  const QString stored = Ini(ini);
  // Five entries fill the numbers 0 to 4, and TabId.5=0 marks the end. TabId.7 is left from the
  // book of eight, but loading stops at the 0 and never reaches it.
  EXPECT_TRUE(stored.contains("RuzUdidavs.B1/TabId.5=0\n")) << stored.toStdString();
  EXPECT_TRUE(stored.contains("RuzUdidavs.B1/TabId.7=29\n")) << stored.toStdString();
  EXPECT_TRUE(stored.contains("RuzUdidavs/RuzUdidavs.B1=Libro B1")) << stored.toStdString();

  TRuzUdidavBook loaded;
  ASSERT_TRUE(loaded.Load("B1"));
  EXPECT_EQ(loaded.Count(), 5);
  EXPECT_EQ(loaded.Desc, "Libro B1");
  EXPECT_EQ(loaded.Get(2)->Data.Enabled, 1);
  EXPECT_EQ(FieldText(loaded.Get(4)->Data.TableTitle), "Elenco fili");
  EXPECT_FALSE(loaded.Modified());

  // A missing first entry, an unknown pair (dropped) and a profile title looked up.
  QFile::remove(ini);
  qntest::writeFile(ini,
                    "[RuzUdidavs]\r\nRuzUdidavs.E=Vuoto\r\nRuzUdidavs.X=Misto\r\n"
                    "[RuzUdidavs.X]\r\nTabId.0=33\r\nSubId.0=9\r\nTabId.1=12\r\nProfileId.1=P1\r\nTabId.2=0\r\n"
                    "[CadTables]\r\nTab.12.P1=Mio profilo\r\n");
  // Book E has a title in the listing but no section of its own: loading still succeeds, with the
  // title and no entries.
  TRuzUdidavBook empty;
  ASSERT_TRUE(empty.Load("E"));
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.Desc, "Vuoto");
  TRuzUdidavBook mixed;
  ASSERT_TRUE(mixed.Load("X"));
  // Of the entries before TabId.2=0, the pair 33 and 9 has no definition and is dropped. TabId 12
  // stays, and moves up to index 0. Its title comes from Tab.12.P1 in [CadTables].
  ASSERT_EQ(mixed.Count(), 1);
  EXPECT_EQ(mixed.Get(0)->Data.Enabled, 1);
  EXPECT_EQ(FieldText(mixed.Get(0)->Data.ProfileTitle), "Mio profilo");
}

TEST(ReportBooks, ThePresetKeepsItsOwnSectionOnlyAndIsListedFirst) {
  const QString ini = parttest::FreshMainIni("preset");
  TRuzUdidavBook preset = BookOf(2, PRESET_BOOK_CLSID);
  ASSERT_TRUE(preset.Save());
  TRuzUdidavBook other = BookOf(1, "C2");
  other.Desc = "Quadro Elettrico";
  ASSERT_TRUE(other.Save());
  const QString stored = Ini(ini);
  EXPECT_FALSE(stored.contains(QString("RuzUdidavs/RuzUdidavs.") + PRESET_BOOK_CLSID)) << stored.toStdString();
  // Its entries are stored like those of another book, with the end mark after two of them; what
  // it lacks is the title line in [RuzUdidavs].
  EXPECT_TRUE(stored.contains(QString("RuzUdidavs.") + PRESET_BOOK_CLSID + "/TabId.2=0")) << stored.toStdString();

  TRuzUdidavBookList list;
  list.Load();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Get(0)->IsPreset());
  EXPECT_EQ(list.Get(0)->Desc, "Predefinito");
  // The title is found whatever its case, but an accented letter is a different one: the search
  // below ends in null.
  EXPECT_EQ(list.FindByDesc("quadro ELETTRICO"), list.Get(1));
  EXPECT_EQ(list.FindByDesc(QString::fromUtf8("Quadro Elettricò")), nullptr);

  // Takes the book out of the list and out of the file, where neither its section nor its title
  // line remains. A null book is ignored.
  list.DeleteProfile(list.Get(1));
  list.DeleteProfile(nullptr);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(Ini(ini).contains("C2"));
}

TEST(ReportBooks, ProfileTitlesByKind) {
  const QString ini = parttest::FreshMainIni("titles");
  const TRuzUdidavDefList defs;
  // No file exists yet: 46 has a fixed title whatever the identifier, 29 falls back to "Standard"
  // for a missing first name, and the unknown 99 gives an empty text.
  EXPECT_EQ(defs.GetProfileTitle(46, "x"), "<Profilo di tabelle multifoglio corrente>");
  EXPECT_EQ(defs.GetProfileTitle(29, ""), "Standard");
  EXPECT_EQ(defs.GetProfileTitle(99, ""), "");
  // The profile lists are numbered differently: two begin with a key without a number and go on
  // with 1, while [ProfiliTabelleMorsettiera] begins at 1. [CablesLaying] has no first name here,
  // so C0 becomes "Standard".
  qntest::writeFile(ini,
                    "[TerminalBlock]\r\nTerProfileName=Base\r\nID=T0\r\nTerProfileName1=Doppio\r\nID1=T1\r\n"
                    "[ProfiliTabelleMorsettiera]\r\nTAB_NAME_1=Prima\r\nID1=M1\r\nTAB_NAME_2=Seconda\r\nID2=M2\r\n"
                    "[CablesLaying]\r\nID=C0\r\nCablesProfileName1=Lungo\r\nID1=C1\r\n"
                    "[CadTables]\r\nTab.4.F1=Fogli A3\r\n");
  EXPECT_EQ(defs.GetProfileTitle(29, "T1"), "Doppio");
  EXPECT_EQ(defs.GetProfileTitle(29, ""), "");
  EXPECT_EQ(defs.GetProfileTitle(49, "M2"), "Seconda");
  EXPECT_EQ(defs.GetProfileTitle(50, "C0"), "Standard");
  EXPECT_EQ(defs.GetProfileTitle(50, "C1"), "Lungo");
  EXPECT_EQ(defs.GetProfileTitle(4, "F1"), "Fogli A3");
  EXPECT_EQ(defs.GetProfileTitle(4, "F2"), "");
  // Only a missing first name is "Standard": an empty one ends the list as any other.
  qntest::writeFile(ini, "[TerminalBlock]\r\nTerProfileName=\r\nID=\r\n");
  // The empty ID would match the empty identifier asked for, but the list has already ended at the
  // empty name.
  EXPECT_EQ(defs.GetProfileTitle(29, ""), "");
  // The cable-laying list takes an empty first name for "Standard" too, and goes on.
  qntest::writeFile(ini, "[CablesLaying]\r\nCablesProfileName=\r\nID=C0\r\nCablesProfileName1=Lungo\r\nID1=C1\r\n");
  EXPECT_EQ(defs.GetProfileTitle(50, "C0"), "Standard");
  EXPECT_EQ(defs.GetProfileTitle(50, "C1"), "Lungo");
}

TEST(ReportBooks, NoIdentifierWritesNothingAndGarbageLoadsEmpty) {
  const QString ini = parttest::FreshMainIni("garbage");
  TRuzUdidavBook book = BookOf(3, "");
  EXPECT_FALSE(book.Save());
  EXPECT_FALSE(QFile::exists(ini));
  // The length is given because the third byte is a zero, at which a plain C string would end.
  qntest::writeFile(ini, QByteArray("\xff\xfe\x00\x01garbage=[[\n\x00\x00\x00", 16));
  TRuzUdidavBookList list;
  list.Load();
  EXPECT_EQ(list.Count(), 1);
  TRuzUdidavBook loaded;
  // Load returns true although nothing is stored for B1, so its result doesn't tell whether the
  // book exists; here the count of 0 does.
  EXPECT_TRUE(loaded.Load("B1"));
  EXPECT_EQ(loaded.Count(), 0);
  EXPECT_TRUE(ReadTableProfiles(12).empty());
}

TEST(TableTitles, SplitAndScale) {
  const QString sep(QChar(0x00A6));
  const struct {
    QString text, title;
    double width;
    QString halved;
  } cases[] = {
      {"Sigla" + sep + "25.5", "Sigla", 25.5, "Sigla" + sep + "12.75"},
      {"Sigla", "Sigla", 0, "Sigla"},
      {"Sigla" + sep + "abc", "Sigla", 0, "Sigla"},
      {"Sigla" + sep + "0", "Sigla", 0, "Sigla"},
      {"A" + sep + "30" + sep + "x", "A", 0, "A"},
  };
  // The number after the separator is the width, scaled with the title: 25.5 by 0.5 gives 12.75. A
  // rest that isn't a number, such as "abc" or "30¦x", counts as 0, and scaling then drops it
  // together with its separator.
  for (const auto& c : cases) {
    QString title;
    // Starts at -1, so that a 0 can only come from SplitTitleWidth itself.
    double width = -1;
    SplitTitleWidth(c.text, title, width);
    EXPECT_EQ(title, c.title);
    EXPECT_DOUBLE_EQ(width, c.width) << c.text.toStdString();
    EXPECT_EQ(ScaleTitleWidth(c.text, 0.5), c.halved);
  }
}

TEST(TableSettings, AProfileStoresUnscaledValuesAndItsColumns) {
  const QString ini = parttest::FreshMainIni("profile");
  const QString sep(QChar(0x00A6));
  TTableRecord table({"SIGLA|1|Sigla", "DESC|2|Descrizione", "NOTE||Note", "QTA|4|Q.ta"});
  // The columns as the host passed them, in a chain of their own: saving compares the titles with
  // these, so they must not change along with the table's. The chain is detached from copy to
  // outlive it, and is freed at the end of the test.
  TAttr* initial = nullptr;
  {
    TTableRecord copy({"SIGLA|1|Sigla", "DESC|2|Descrizione", "NOTE||Note", "QTA|4|Q.ta"});
    initial = copy.o.Columns;
    copy.o.Columns = nullptr;
  }
  // Lengths are stored divided by the scale: 125 / 50 = 2.5 for the text height, 250 / 50 = 5 for
  // the row height, 100 / 50 = 2 for the offset and 1500 / 50 = 30 for the title's width. MinWidth
  // stays 7.
  table.o.Scale = 50;
  table.o.lf_altez = 125;
  table.o.lf_dist = 250;
  table.o.MinWidth = 7;
  table.o.ColOffset = 100;
  table.o.LanguageID = 3;
  SetFieldText(table.o.SettingsLayer, "TABELLE");
  SetAttrText(table.Column("DESC")->Prompt, "Descrizione lunga" + sep + "1500");
  TTableSettings settings(table.o, initial);
  TTableProfile profile{"Mio", "P1"};
  settings.SaveTableProfile(&profile);
  const QString stored = Ini(ini);
  for (const char* line : {"CadTables/Tab.12.P1=Mio", "Tab.12.P1/TextHeight=2.5", "Tab.12.P1/RowHeight=5",
                           "Tab.12.P1/MinWidth=7", "Tab.12.P1/ColOffset=2", "Tab.12.P1/1=SIGLA",
                           "Tab.12.P1/2=DESC", "Tab.12.P1/4=QTA", "Tab.12.P1/5=", "Tab.12.P1/SettingsLayer=TABELLE"})
    EXPECT_TRUE(stored.contains(QString(line) + "\n") || stored.endsWith(line)) << line << "\n" << stored.toStdString();
  EXPECT_TRUE(stored.contains(QString("Tab.12.P1/DESC.3=Descrizione lunga") + sep + "30")) << stored.toStdString();
  // No column has position 3, so no key is written for it. SIGLA has no title key because its
  // title is still the host's; DESC.3 above carries the LanguageID as its suffix.
  EXPECT_FALSE(stored.contains("Tab.12.P1/3=")) << stored.toStdString();
  EXPECT_FALSE(stored.contains("SIGLA.3")) << stored.toStdString();

  // Loaded at scale 20: heights follow the scale, the minimum width does not; the positions
  // are read up to the first number without a field, so the gap at 3 ends them.
  TTableRecord other({"SIGLA||Sigla", "DESC||Descrizione", "NOTE|1|Note", "QTA||Q.ta"});
  // At scale 20 the stored 2.5 becomes 50, the offset 2 becomes 40 and the title's width 30
  // becomes 600.
  other.o.Scale = 20;
  other.o.LanguageID = 3;
  SetFieldText(other.o.SettingsLayer, "OLD");
  other.o.OnlyCVPort = 1;
  TTableSettings(other.o, nullptr).LoadTableProfile(&profile);
  EXPECT_DOUBLE_EQ(other.o.lf_altez, 50);
  EXPECT_DOUBLE_EQ(other.o.MinWidth, 7);
  EXPECT_DOUBLE_EQ(other.o.ColOffset, 40);
  EXPECT_EQ(FieldText(other.o.SettingsLayer), "TABELLE");
  EXPECT_EQ(other.o.OnlyCVPort, 0);
  EXPECT_EQ(other.Tag("SIGLA"), "1");
  EXPECT_EQ(other.Tag("DESC"), "2");
  // NOTE came with position 1 and loses it: loading replaces the host's positions instead of
  // adding to them. QTA is stored at 4, behind the gap, and gets none.
  EXPECT_EQ(other.Tag("NOTE"), "");
  EXPECT_EQ(other.Tag("QTA"), "");
  EXPECT_EQ(other.Prompt("DESC"), "Descrizione lunga" + sep + "600");

  // With ReadOnly 2 the host's positions stay, the stored titles still apply.
  TTableRecord sheets({"SIGLA||Sigla", "DESC|1|Descrizione"});
  sheets.o.ReadOnly = 2;
  sheets.o.LanguageID = 3;
  TTableSettings(sheets.o, nullptr).LoadTableProfile(&profile);
  EXPECT_EQ(sheets.Tag("SIGLA"), "");
  EXPECT_EQ(sheets.Tag("DESC"), "1");
  EXPECT_TRUE(sheets.Prompt("DESC").startsWith("Descrizione lunga"));

  // The title back as the host passed it removes the stored one.
  SetAttrText(table.Column("DESC")->Prompt, "Descrizione");
  settings.SaveTableProfile(&profile);
  EXPECT_FALSE(Ini(ini).contains("DESC.3"));
  settings.DeleteTableProfile(&profile);
  // Neither the section nor the profile's line in [CadTables] is left, as both contain this text.
  EXPECT_FALSE(Ini(ini).contains("Tab.12.P1"));
  qn::TextListFree(initial);
}

TEST(TableSettings, AKeyNamingAMissingFieldEndsThePositions) {
  const QString ini = parttest::FreshMainIni("missing");
  qntest::writeFile(ini, "[CadTables]\r\nTab.12.P=P\r\n[Tab.12.P]\r\n1=A\r\n2=B\r\n3=GONE\r\n4=C\r\n5=\r\n");
  TTableRecord table({"A||a", "B||b", "C|9|c"});
  TTableProfile profile{"P", "P"};
  TTableSettings(table.o, nullptr).LoadTableProfile(&profile);
  EXPECT_EQ(table.Tag("A"), "1");
  EXPECT_EQ(table.Tag("B"), "2");
  // C loses its own 9 and doesn't get the 4 stored for it, since reading stopped at GONE.
  EXPECT_EQ(table.Tag("C"), "");
  const TTableProfiles profiles = ReadTableProfiles(12);
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0]->ClsId, "P");
}

TEST(TableSettings, RegistryHoldsBinaryDoublesAndAZeroScaleCountsAsOne) {
  parttest::FreshMainIni("registry");
  const QString key = TableRegKey(12);
  TTableRecord table({"A|1|a", "B|2|b"});
  TTableRecord initial({"A|1|a", "B|2|b"});
  // With 0 taken as 1, the 3.5 is stored unchanged, and the row height stays finite where a
  // division by 0 would not.
  table.o.Scale = 0;
  table.o.lf_altez = 3.5;
  table.o.lf_view = 2;
  table.o.OnlySetup = 0;
  TTableProfile profile{"R", "R1"};
  TTableSettings(table.o, initial.o.Columns).SaveTableSettings(&profile);
  EXPECT_EQ(qn::RegReadInt(key, "Ok", 0, false), 1);
  EXPECT_DOUBLE_EQ(qn::RegReadFloat(key, "TextHeight", -1), 3.5);
  EXPECT_EQ(qn::RegReadInt(key, "Selection", -1, false), 2);
  EXPECT_EQ(qn::RegReadStr(key, "Profile", "", false), "R1");
  EXPECT_EQ(FieldText(table.o.ProfileId), "R1");
  // The default "?" tells an empty value from a missing one: key 3 exists and ends the two
  // positions. "absent" below shows the reverse, that no title was stored for the unchanged column
  // A.
  EXPECT_EQ(qn::RegReadStr(key, "3", "?", false), "");
  EXPECT_TRUE(std::isfinite(qn::RegReadFloat(key, "RowHeight", -1)));
  EXPECT_EQ(qn::RegReadStr(key, "A.0", "absent", false), "absent");

  // Read back with NrCols defaulting to 0, the positions from the registry and the profile
  // named by the registry.
  TTableRecord fresh({"A||a", "B||b"});
  fresh.o.NrColumns = 5;
  EXPECT_EQ(TTableSettings(fresh.o, nullptr).LoadTableSettings(), "R1");
  EXPECT_DOUBLE_EQ(fresh.o.lf_altez, 3.5);
  EXPECT_EQ(fresh.o.NrColumns, 0);
  EXPECT_EQ(fresh.Tag("B"), "2");

  // An identifier longer than the record's field is cut at 63 characters.
  TTableProfile longProfile{"L", QString(100, QLatin1Char('F'))};
  TTableSettings(fresh.o, nullptr).SaveTableSettings(&longProfile);
  EXPECT_EQ(FieldText(fresh.o.ProfileId), QString(63, QLatin1Char('F')));

  // Auto: nothing is read.
  TTableRecord automatic({"A||a"});
  automatic.o.Auto = 1;
  // A value set beforehand, so that its survival shows that the 3.5 in the registry was not read.
  automatic.o.lf_altez = 9;
  EXPECT_EQ(TTableSettings(automatic.o, nullptr).LoadTableSettings(), "");
  EXPECT_DOUBLE_EQ(automatic.o.lf_altez, 9);
  EXPECT_EQ(automatic.Tag("A"), "");
}
