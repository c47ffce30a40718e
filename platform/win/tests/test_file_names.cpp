#include "platform/win/file_names.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(FileNames, StoredWindowsPathsBecomeNative) {
  const struct { const char* stored; const char* native; } cases[] = {
      {"C:\\Dati\\Progetto\\d_020.dbf", "/Dati/Progetto/d_020.dbf"},
      {"c:/Dati/Progetto/d_020.dbf", "/Dati/Progetto/d_020.dbf"},
      {"Dati\\\\Progetto/d_020.dbf", "Dati/Progetto/d_020.dbf"},
      {"D:", "/"},
      {"/home/user/d_020.dbf", "/home/user/d_020.dbf"},
      {"\\\\server\\share\\x.dbf", "//server/share/x.dbf"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(win::nativePath(c.stored), QString(c.native)) << c.stored;
}

TEST(FileNames, FileIsFoundIgnoringCaseOnce) {
  const QString dir = qntest::freshDir("case");
  QDir().mkpath(dir + "/Progetto");
  QFile f(dir + "/Progetto/D_020.DBF");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  EXPECT_EQ(win::resolveExistingPath(dir + "\\progetto\\d_020.dbf"), dir + "/Progetto/D_020.DBF");
  EXPECT_EQ(win::resolveExistingPath(dir + "/Progetto/D_020.DBF"), dir + "/Progetto/D_020.DBF");
  // Nothing matches: the caller gets the name it asked for, to create it.
  EXPECT_EQ(win::resolveExistingPath(dir + "/progetto/new.dbf"), dir + "/progetto/new.dbf");
}

TEST(FileNames, NamesDifferingInCaseOnlyResolveToOneOfThemAlways) {
  const QString dir = qntest::freshDir("case_twins");
  for (const char16_t* name : {u"prog.inf", u"Prog.inf", u"PROG.INF", u".Prog.Inf", u"kelvin.txt", u"\u00C0rea.dbf"}) {
    QFile f(dir + "/" + QString::fromUtf16(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The first in plain order (upper case before lower case); a hidden entry is found too.
  EXPECT_EQ(win::resolveExistingPath(dir + "/PROG.inf"), dir + "/PROG.INF");
  EXPECT_EQ(win::resolveExistingPath(dir + "/.prog.inf"), dir + "/.Prog.Inf");
  // Letters outside ASCII, on either side.
  EXPECT_EQ(win::resolveExistingPath(dir + QString::fromUtf16(u"/\u212Aelvin.TXT")), dir + "/kelvin.txt");
  EXPECT_EQ(win::resolveExistingPath(dir + QString::fromUtf16(u"/\u00E0REA.DBF")), dir + QString::fromUtf16(u"/\u00C0rea.dbf"));
  // A relative name is looked for in the working folder.
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir));
  EXPECT_EQ(win::resolveExistingPath("prog.INF"), "PROG.INF");
  QDir::setCurrent(here);
}
