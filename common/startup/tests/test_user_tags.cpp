// User tags: definitions in the main settings file, values in a job ini, in "Commessa.dat"
// and in an SQLite project file (checked with the sqlite3 tool).
#include "common/paths/path_table.h"
#include "common/startup/user_tags.h"
#include "platform/win/ini_file.h"
#include "platform/win/process.h"
#include "qn_test_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qn;

namespace {

QString UseFreshMainIni(const QString& name, const QByteArray& text) {
  const QString folder = qntest::freshDir(name);
  TPathTable t;
  t.CommonDir = folder;
  t.MainIniFile = folder + "/Dalvoro.ini";
  SetPaths(t);
  qntest::writeFile(t.MainIniFile, text);
  return folder;
}

QString Sqlite(const QString& file, const QString& sql) {
  QByteArray out;
  if (!win::RunAndCapture("sqlite3", {file, sql}, 30000, &out)) return "sqlite3 failed";
  return QString::fromUtf8(out).trimmed();
}

QStringList Values(const TDatiUtente& tags) {
  QStringList out;
  for (qsizetype i = 0; i < tags.Count(); ++i) out << tags.Tag(i)->Tag + "=" + tags.Tag(i)->Value;
  return out;
}

}  // namespace

TEST(UserTags, DefinitionsEndAtTheFirstGapAndSaveInIndexOrder) {
  const QString folder =
      UseFreshMainIni("tags", "[UserTags]\r\nU0=CLIENTE|Cliente finale\r\nU1=ORDINE\r\nU3=PERSO|mai letto\r\n");
  TDatiUtente tags(false, false);
  tags.LoadTags();
  ASSERT_EQ(tags.Count(), 2);
  EXPECT_EQ(tags.Tag(0)->Prompt, "Cliente finale");
  EXPECT_EQ(tags.Tag(1)->Prompt, "ORDINE");

  TDatiUtente fresh(false, false);
  fresh.AddTag("TRE", "Tre", 3);
  fresh.AddTag("UNO", "Uno", 1);
  fresh.AddTag("DUE", "Due", 2);
  EXPECT_EQ(fresh.AddTag("uno", "", 0), nullptr);  // names ignore case
  fresh.SaveTags();
  const QString main = folder + "/Dalvoro.ini";
  EXPECT_EQ(win::GetPrivateProfileString("UserTags", "U0", "", main), "UNO|Uno");
  EXPECT_EQ(win::GetPrivateProfileString("UserTags", "U2", "", main), "TRE|Tre");
  EXPECT_EQ(win::GetPrivateProfileString("UserTags", "U3", "-", main), "");
  tags.LoadTags();
  EXPECT_EQ(tags.Count(), 3);  // U3 now ends the list; the old U3 is gone with it
}

TEST(UserTags, ValuesFromJobIniAndCommessaDat) {
  const QString folder = UseFreshMainIni("values", "[UserTags]\r\nU0=NOTE|Note\r\n");
  const QString project = folder + "/Impianto/Impianto.dwg";
  QDir().mkpath(folder + "/Impianto");

  TDatiUtente tags(true, false);
  tags.LoadFromDat(project, "");  // nothing beside the project: all empty
  EXPECT_EQ(Values(tags), QStringList{"NOTE="});
  tags.SaveToDat(project, "");    // and nothing is written
  EXPECT_FALSE(QFile::exists(folder + "/Impianto/Commessa.ini"));

  QByteArray dat;
  for (int i = 1; i <= 14; ++i) dat += "riga " + QByteArray::number(i) + "\r\n";
  qntest::writeFile(folder + "/Impianto/Commessa.dat", dat);
  tags.LoadFromDat(project, "");
  EXPECT_EQ(Values(tags), QStringList{"NOTE="});  // 14 lines: no values
  qntest::writeFile(folder + "/Impianto/Commessa.dat", dat + "NOTE=dal file\r\nLOTTO=7\r\n");
  tags.LoadFromDat(project, "");
  EXPECT_EQ(Values(tags), QStringList({"LOTTO=7", "NOTE=dal file"}));
  EXPECT_EQ(tags.Tag(0)->Prompt, "LOTTO");
  // However long the job data above them, the lines from the 15th on are the values.
  const QByteArray wide = QByteArray(2 * 1024 * 1024, 'x') + "\r\n";
  qntest::writeFile(folder + "/Impianto/Commessa.dat", wide + dat + "NOTE=in fondo\r\n");
  tags.LoadFromDat(project, "");
  EXPECT_EQ(Values(tags), QStringList({"LOTTO=", "NOTE=in fondo"}));

  qntest::writeFile(folder + "/Impianto/Commessa.ini", "[UserTags]\r\nTAG0=NOTE=a=b\r\n");
  tags.LoadFromDat(project, "");
  EXPECT_EQ(Values(tags), QStringList({"LOTTO=", "NOTE=a=b"}));
  tags.AddValue("NOTE", "nuovo");
  tags.SaveToDat(project, "");
  EXPECT_EQ(win::GetPrivateProfileString("UserTags", "TAG1", "", folder + "/Impianto/Commessa.ini"), "NOTE=nuovo");
}

TEST(UserTags, ValuesInAnSqliteProjectFile) {
  const QString folder = UseFreshMainIni("sqlite", "[UserTags]\r\nU0=CLIENTE|Cliente\r\nU1=NOTE\r\n");
  const QString project = folder + "/Plant.upex";
  ASSERT_EQ(Sqlite(project, "create table UPE(ID integer);"), "");
  TDatiUtente tags(true, false);
  tags.LoadFromDat(project, "");
  tags.AddValue("CLIENTE", "Rossi & Figli");
  tags.AddValue("NOTE", "x=y");
  tags.SaveToDat(project, "");
  EXPECT_EQ(Sqlite(project, "select INI_KEY || '|' || INI_VAL from QNINI where INI_SEC='UserTags' order by INI_KEY;"),
            "TAG0|CLIENTE=Rossi & Figli\nTAG1|NOTE=x=y");

  TDatiUtente back(true, false);
  back.LoadFromDat(project, "");
  EXPECT_EQ(Values(back), QStringList({"CLIENTE=Rossi & Figli", "NOTE=x=y"}));
}
