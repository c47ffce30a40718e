// Parameter strings, marking parameters and their settings in Dalvoro.ini, read back by
// Python's configparser; two processes saving different sections at once.
#include "common/messages/resource_text.h"
#include <gtest/gtest.h>

#include "common/settings/ini_routines.h"
#include "connector/marks/param_string_parser.h"
#include "connector/sheets.h"
#include "mark_helpers.h"

using namespace qn;
using namespace qntest_mk;

namespace {

class TSampleParser : public TParamStringParserIndexed {
 public:
  TSampleParser() { InitParams(); }
  void InitParams() override {
    TParamStringParserIndexed::InitParams();
    AddParam(QStringLiteral("f"), QStringLiteral("Foglio"), true);
    AddParam(QStringLiteral("fam"), QStringLiteral("Famiglia"), true);
    AddParam(QStringLiteral("i"), QStringLiteral("Indice"), true);
    AddParam(QStringLiteral("fam"), QStringLiteral("ignored"), false);  // the first registration stays
    DefaultParamString = QStringLiteral("%fam%i");
  }
};

QString Values(const QString& p) {
  if (p == u"fam") return QStringLiteral("KF");
  if (p == u"i") return QStringLiteral("3");
  if (p == u"f") return QStringLiteral("12");
  return p;  // "%" stands for itself
}

QString Fresh(const QString& name) { return qntest::freshDir(name) + QStringLiteral("/Dalvoro.ini"); }

}  // namespace

TEST(ParamString, TokensCompositionAndReadableForm) {
  TSampleParser parser;
  const struct {
    const char* text;
    QStringList tokens;
    const char* parsed;
    const char* prompt;
  } cases[] = {
      {"%fam", {"", "fam"}, "KF", "<Famiglia>"},
      {"%fa", {"", "f", "a"}, "12a", "<Foglio>a"},            // the longest registered name wins
      {"%%i", {"", "%", "i"}, "%i", "<%>i"},
      {"abc", {"abc"}, "abc", "abc"},
      {"", {}, "", ""},
      {"K-%i", {"K-", "i"}, "K-3", "K-<Indice>"},             // no final literal after a parameter
      {"%x%fam", {"", "", "x", "fam"}, "xKF", "x<Famiglia>"}, // an unknown name loses its "%"
      {"a%", {"a", ""}, "a", "a"},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(parser.Tokenize(text), c.tokens) << c.text;
    EXPECT_EQ(parser.Parse(text, Values), QString::fromLatin1(c.parsed)) << c.text;
    EXPECT_EQ(parser.Prompt(text), QString::fromLatin1(c.prompt)) << c.text;
  }
  EXPECT_TRUE(parser.HasParam(QStringLiteral("%fam-%i"), QStringLiteral("i")));
  EXPECT_FALSE(parser.HasParam(QStringLiteral("%fami"), QStringLiteral("i")));
  EXPECT_EQ(parser.ParamPrompt(QStringLiteral("fam")), QStringLiteral("Famiglia"));
  EXPECT_EQ(parser.ParamPrompt(QStringLiteral("zz")), QStringLiteral("zz"));
  EXPECT_TRUE(parser.ParamVisible(QStringLiteral("zz")));

  // The cut at MaxLength.
  parser.SetMaxLength(34);
  EXPECT_EQ(parser.Parse(QString(40, u'x'), Values), QString(34, u'x'));
  // Another parameter character empties the cache.
  parser.SetParamChar(u'$');
  EXPECT_EQ(parser.Parse(QStringLiteral("$fam%i"), Values), QStringLiteral("KF%i"));
}

TEST(ParamString, ProfilesIndexAndIniStorage) {
  TSampleParser parser;
  EXPECT_TRUE(parser.AddStored(QStringLiteral("PREDEFINITO"), QStringLiteral("%f")));
  EXPECT_FALSE(parser.AddStored(QStringLiteral("Predefinito"), QStringLiteral("%fam")));
  EXPECT_FALSE(parser.AddStored(QStringLiteral("Vuoto"), QString()));
  EXPECT_TRUE(parser.RemoveStored(QStringLiteral("predefinito")));
  EXPECT_FALSE(parser.RemoveStored(QStringLiteral("predefinito")));

  const struct {
    int format, index;
    const char* text;
  } padded[] = {{2, 7, "07"}, {2, 123, "123"}, {0, 0, ""}, {0, 5, "5"}, {-1, 12, "12"}};
  for (const auto& p : padded) {
    parser.IndexPadFormat = p.format;
    EXPECT_EQ(parser.GetPaddedIndex(p.index), QString::fromLatin1(p.text)) << p.format << " " << p.index;
  }

  // An empty section: one profile "Predefinito" with the default string, in use.
  const QString file = Fresh(QStringLiteral("profiles"));
  parser.LoadFromIni(file, QStringLiteral("Marksingle"), QStringLiteral("Profile"));
  EXPECT_EQ(parser.StoredStrings(), QStringList{QStringLiteral("Predefinito\u00A6%fam%i")});
  EXPECT_EQ(parser.StoredName, QStringLiteral("Predefinito"));
  EXPECT_EQ(parser.ParamString, QStringLiteral("%fam%i"));
  EXPECT_EQ(parser.StartIndex, 1);
  EXPECT_EQ(parser.IndexPadFormat, 2);

  // Saving erases the section first; other sections stay.
  win::WritePrivateProfileString(QStringLiteral("Marksingle"), QStringLiteral("Stale"), QStringLiteral("1"), file);
  win::WritePrivateProfileString(QStringLiteral("Other"), QStringLiteral("Keep"), QStringLiteral("1"), file);
  parser.AddStored(QStringLiteral("Foglio"), QStringLiteral("%f-%i"));
  parser.StartIndex = 0;
  parser.SaveToIni(file, QStringLiteral("Marksingle"), QStringLiteral("Profile"));
  EXPECT_EQ(qntest::iniReadByPython(file),
            QStringLiteral("Marksingle/IndexPadFormat=2\nMarksingle/ParamString=%fam%i\n"
                           "Marksingle/Profile0=Predefinito\u00A6%fam%i\nMarksingle/Profile1=Foglio\u00A6%f-%i\n"
                           "Marksingle/StartIndex=0\nMarksingle/StoredName=Predefinito\nOther/Keep=1"));
  TSampleParser back;
  back.LoadFromIni(file, QStringLiteral("Marksingle"), QStringLiteral("Profile"));
  EXPECT_EQ(back.StoredStrings().size(), 2);
  EXPECT_EQ(back.StartIndex, 0);

  // The default profile's name is the interface's, translated with it.
  SetResourceTranslator([](const QString& builtIn) {
    return builtIn == QStringLiteral("Predefinito") ? QStringLiteral("Default") : QString();
  });
  TSampleParser translated;
  translated.LoadFromIni(Fresh(QStringLiteral("profiles-translated")), QStringLiteral("Marksingle"), QStringLiteral("Profile"));
  SetResourceTranslator({});
  EXPECT_EQ(translated.StoredName, QStringLiteral("Default"));
}

// ---- marking parameters ----

TEST(MarkParams, DefaultsCompiledKeysAndDecoding) {
  TQnMarkParams p(nullptr);
  EXPECT_EQ(p.Standard(), 3);
  EXPECT_EQ(p.MarkKey(), QStringLiteral("%fam%i"));
  EXPECT_EQ(p.MarkPrefix(), QStringLiteral("-"));
  EXPECT_EQ(p.MarkSeparator(), QStringLiteral("."));
  EXPECT_EQ(p.StartIndex(), 1);
  EXPECT_EQ(p.PadIndex(), 0);
  EXPECT_TRUE(p.MarkSheetIndex());
  EXPECT_TRUE(p.MarkRepeatedForPlantSymbols());
  EXPECT_FALSE(p.MarkTerminals());
  EXPECT_TRUE(p.Indexed());

  const char* const keys[][2] = {{"%con%i", "%fam%i"},
                                 {"%con%f%s%i", "%fam%f%s%i"},
                                 {"%con%f%s%c%i", "%fam%f%s%c%i"},
                                 {"%con%f%s%r%c%i", "%fam%f%s%r%c%i"},
                                 {"%con%f%c%r", "%fam%f%c%r"},
                                 {"%f%con%i", "%f%fam%i"},
                                 {"%p%con%i", "%p%fam%i"},
                                 {"%=%p%con%i", "%=%p%fam%i"},
                                 {"%=%+%p%con%i", "%=%+%p%fam%i"},
                                 {"%+%p%con%i", "%+%p%fam%i"}};
  for (int standard : {2, 0, 1, 3, 4}) {
    p.SetStandard(standard);
    for (int mode = 0; mode < 10; ++mode) {
      p.SetMode(mode);
      p.CompileMarkKey();
      EXPECT_EQ(p.MarkKey(), QString::fromLatin1(keys[mode][standard == 2 ? 0 : 1])) << standard << " " << mode;
    }
  }
  // Mode 10: the user key by name in any case; an unknown name gives "%fam%i".
  ASSERT_TRUE(p.AddUserKey(QStringLiteral("Mio"), QStringLiteral("%p%fam%s%i")));
  p.SetMode(10);
  p.SetUserName(QStringLiteral("MIO"));
  p.CompileMarkKey();
  EXPECT_EQ(p.MarkKey(), QStringLiteral("%p%fam%s%i"));
  p.SetUserName(QStringLiteral("Nessuno"));
  p.CompileMarkKey();
  EXPECT_EQ(p.MarkKey(), QStringLiteral("%fam%i"));

  // Setters store 0 out of range.
  p.SetStandard(5);
  p.SetSort(2);
  p.SetMode(11);
  p.SetMarkWithUbicFunz(3);
  EXPECT_EQ(p.Standard() + p.Sort() + p.Mode() + p.MarkWithUbicFunz(), 0);

  using TItems = std::vector<std::pair<QString, int>>;
  const struct {
    const char* key;
    TItems prefix, suffix;
    bool indexed, columnRow;
  } decoded[] = {
      {"%fam%f%s%i", {{"fam", 3}, {"f", 7}, {"s", 6}}, {}, true, false},
      {"%fam%f%c%r", {{"fam", 3}, {"f", 7}, {"c", 8}, {"r", 9}}, {}, false, true},
      {"%x%fam", {{"x", 0}, {"fam", 3}}, {}, false, false},
      {"100%%", {{"100", 0}, {"%", 0}}, {}, false, false},
      {"%fam%i-%i.%s", {{"fam", 3}}, {{"-", 0}, {".", 0}, {"s", 6}}, true, false},  // a second %i
      {"%fa", {{"f", 7}, {"a", 0}}, {}, false, false},
      {"%=%+%p%con%i", {{"=", 1}, {"+", 2}, {"p", 5}, {"con", 4}}, {}, true, false},
  };
  for (const auto& d : decoded) {
    p.SetMarkKey(QString::fromLatin1(d.key));
    p.DecodeMarkKey();
    EXPECT_EQ(p.PrefixItems(), d.prefix) << d.key;
    EXPECT_EQ(p.SuffixItems(), d.suffix) << d.key;
    EXPECT_EQ(p.Indexed(), d.indexed) << d.key;
    EXPECT_EQ(p.ColumnRow(), d.columnRow) << d.key;
  }
  p.SetMarkKey(QStringLiteral("%fam%f%s%i"));
  EXPECT_EQ(p.GetInfoText(), QStringLiteral("<Famiglia><Foglio><Separatore><Indice>"));
  // Texts are cut to 255 characters when stored.
  p.SetMarkPrefix(QString(300, u'p'));
  EXPECT_EQ(p.MarkPrefix().size(), 255);
}

TEST(MarkParams, ShareAndTheInitialisationState) {
  TQnMarkParams p(nullptr);
  int msg = -1;
  // Not yet validated: the reason once, then no more.
  EXPECT_FALSE(p.IsInitialized(msg));
  EXPECT_EQ(msg, 1);
  EXPECT_FALSE(p.IsInitialized(msg));
  EXPECT_EQ(msg, 0);
  TMarkParams r{};
  r.ParamsValidate = 1;
  EXPECT_TRUE(p.Share(&r, 2, QString()));
  EXPECT_TRUE(p.IsInitialized(msg));
  r.ParamsValidate = 0;
  EXPECT_TRUE(p.Share(&r, 2, QString()));
  EXPECT_FALSE(p.IsInitialized(msg));
  EXPECT_EQ(msg, 1);
  EXPECT_FALSE(p.IsValidatedForNewJob(QString()));

  // Copy out and in; a host text filling its whole array is cut to 255.
  ASSERT_TRUE(p.Share(&r, 1, QString()));
  EXPECT_EQ(r.Standard, 3);
  EXPECT_EQ(FieldText(r.MarkKey), QStringLiteral("%fam%i"));
  for (lb_char& c : r.MarkSeparator) c = u's';
  r.Mode = 4;
  SetField(r.MarkKey, QStringLiteral("%fam%c%i"));
  ASSERT_TRUE(p.Share(&r, 0, QString()));
  EXPECT_EQ(p.MarkSeparator().size(), 255);
  EXPECT_EQ(p.MarkKey(), QStringLiteral("%fam%c%i"));  // taken as it comes, not compiled
  EXPECT_TRUE(p.ColumnRow());
  EXPECT_FALSE(p.Share(nullptr, 1, QString()));
  EXPECT_FALSE(p.Share(nullptr, 2, QString()));
  EXPECT_FALSE(p.Share(&r, 3, QString()));
}

TEST(MarkParams, EntityInformationFamiliesAndPrefixes) {
  const QString folder = qntest::freshDir(QStringLiteral("info"));
  MakeMarkLibrary(folder);
  THost host(folder + QStringLiteral("/SCHEMA"));
  host.Dbc->MarkDb();
  TQnMarkDatabase& db = host.Db();
  db.Params()->SetEnableMarkForPlant(true);
  REntData locked = Sym("L", "REL", "K1", 1), plain = Sym("N", "REL", "K2", 2), term = Sym("T", "MOR", "X1", 3);
  SetField(locked.VIN_RIF, QStringLiteral("#K"));
  SetField(plain.VIN_RIF, QStringLiteral("NO_ANALISI"));
  REntData lamp = Sym("LAMP1", "LAMP", "H1", 4), other = Sym("REL1", "REL", "H2", 4);
  SetField(lamp.ARE_SIM, QStringLiteral("I"));
  SetField(lamp.VIN_RIF, QStringLiteral("H"));
  SetField(other.VIN_RIF, QStringLiteral("H"));
  SetField(plain.FUN_RIF, QStringLiteral("A1"));
  SetField(locked.FUN_RIF, QStringLiteral("=A1"));
  host.Batch({locked, plain, term, lamp, other}, 0);
  TQnMarkParams& p = *db.Params();
  auto info = [&](const char* key) { return p.Info(host.Dbc->Find(key, false)); };
  ASSERT_TRUE(info("L") && info("N") && info("T") && info("LAMP1") && info("REL1"));
  EXPECT_TRUE(info("L")->Locked);
  EXPECT_FALSE(info("L")->Contatto);
  EXPECT_EQ(info("L")->IEC_Char, u'K');
  EXPECT_FALSE(info("N")->Locked);
  EXPECT_EQ(info("N")->IEC_Char, u' ');
  EXPECT_TRUE(info("T")->Terminal);
  EXPECT_TRUE(info("LAMP1")->Lamp);
  EXPECT_LT(info("LAMP1")->SortKeyIEC, info("REL1")->SortKeyIEC);  // a lamp first at one position
  EXPECT_TRUE(p.IsLockedEntity(host.Dbc->Find("L", false), false));
  EXPECT_TRUE(p.IsLockedEntity(host.Dbc->Find("T", false), false));  // terminals unless MarkTerminals
  p.SetMarkTerminals(true);
  EXPECT_FALSE(p.IsLockedEntity(host.Dbc->Find("T", false), false));
  EXPECT_TRUE(p.IsLockedEntity(host.Dbc->Find("T", true), true));  // never during the reactions

  // Families: a terminal is "X" whatever its symbol says; functions with and without "=".
  p.SetMarkKey(QStringLiteral("%=%fam%i"));
  p.DecodeMarkKey();
  QString text;
  const struct {
    const char* key;
    const char* prefix;
  } prefixes[] = {{"N", "=A1K"}, {"L", "=A1K"}, {"T", "X"}};
  for (const auto& c : prefixes) {
    ASSERT_TRUE(p.GetPrefix(host.Dbc->Find(c.key, false), text, true)) << c.key;
    EXPECT_EQ(text, QString::fromLatin1(c.prefix)) << c.key;
  }
  EXPECT_FALSE(p.GetPrefix(nullptr, text, true));
  // Standard 7 (stored as read from a file) finds no family.
  TMarkParams r = p.Record();
  r.Standard = 7;
  p.Share(&r, 0, QString());
  EXPECT_EQ(p.Standard(), 7);
  EXPECT_FALSE(p.GetPrefix(host.Dbc->Find("N", false), text, true));
}

// ---- settings ----

TEST(MarkParams, EntityKindsByBlockType) {
  // Block types whole, not by their beginnings ("#" and "P" types apart), in either area.
  const struct {
    const char* area;
    const char* type;
    bool markable, main, terminal, lamp;
  } cases[] = {
      {"S", "", true, true, false, false},      {"S", "AP", true, true, false, false},
      {"S", "A", true, false, false, false},    {"S", "APX", false, false, false, false},
      {"S", "M", true, true, true, false},      {"S", "J", true, true, true, false},
      {"S", "MJ", false, false, false, false},  {"S", "PN", true, true, false, false},
      {"S", "PNX", true, false, false, false},  {"S", "#Q", true, true, false, false},
      {"S", "Z", false, false, false, false},   {"I", "17", false, false, false, true},
      {"I", "1", false, false, false, false},   {"I", "2", false, false, false, true},
      {"I", "M", false, true, false, false},
  };
  for (const auto& c : cases) {
    REntData e = Sym("E", "REL", "", 1);
    SetField(e.ARE_SIM, QString::fromLatin1(c.area));
    SetField(e.TIP_BLO, QString::fromLatin1(c.type));
    const QString at = QStringLiteral("%1/%2").arg(QLatin1String(c.area), QLatin1String(c.type));
    EXPECT_EQ(EntIsMarkable(e, false), c.markable) << qPrintable(at);
    EXPECT_EQ(EntIsMainSymbol(e), c.main) << qPrintable(at);
    EXPECT_EQ(EntIsTerminalOf(e), c.terminal) << qPrintable(at);
    EXPECT_EQ(EntIsLampOf(e), c.lamp) << qPrintable(at);
  }
}

TEST(MarkParams, SortKeysFollowEveryFieldTheyAreMadeOf) {
  const QString folder = qntest::freshDir(QStringLiteral("sortkeys"));
  MakeMarkLibrary(folder);
  THost host(folder + QStringLiteral("/SCHEMA"));
  TQnMarkDatabase& db = host.Db();
  REntData e = Sym("A", "REL", "K1", 1);
  host.Batch({e}, 0);
  // Each change, made on the record or the order setting, then checked again by a regeneration.
  const struct {
    const char* what;
    void (*change)(REntData&, TQnMarkParams&);
  } changes[] = {
      {"sheet", [](REntData& r, TQnMarkParams&) { SetField(r.FOG_RIF, QStringLiteral("12")); }},
      {"column", [](REntData& r, TQnMarkParams&) { SetField(r.COL_RIF, QStringLiteral("7")); }},
      {"row", [](REntData& r, TQnMarkParams&) { SetField(r.RIG_RIF, QStringLiteral("3")); }},
      {"column before", [](REntData& r, TQnMarkParams&) { SetField(r.COL_PRC, QStringLiteral("2")); }},
      {"row before", [](REntData& r, TQnMarkParams&) { SetField(r.RIG_PRC, QStringLiteral("5")); }},
      {"IEC letter", [](REntData& r, TQnMarkParams&) { SetField(r.VIN_RIF, QStringLiteral("B")); }},
      {"by row", [](REntData&, TQnMarkParams& p) { p.SetSort(1); }},
      {"plant area", [](REntData& r, TQnMarkParams& p) {
         p.SetEnableMarkForPlant(true);
         SetField(r.ARE_SIM, QStringLiteral("I"));
       }},
      {"back", [](REntData& r, TQnMarkParams&) { SetField(r.ARE_SIM, QStringLiteral("S")); }},
  };
  for (const auto& c : changes) {
    c.change(e, *db.Params());
    host.Batch({e}, 0);
    db.Regen(false, true);
    TQnEnt* ent = host.Dbc->Find(QStringLiteral("A"), false);
    const PQnEntMarkInfo info = db.Params()->Info(ent);
    ASSERT_TRUE(info) << c.what;
    const QString expected = QString(info->IEC_Char) + (info->Lamp ? u'0' : u'1') +
                             EntSortKey(ent, db.Params()->Sort() != 0, false, false);
    EXPECT_EQ(info->SortKeyIEC, expected) << c.what;
    EXPECT_EQ(info->SortKey, expected.mid(2)) << c.what;
  }
}

TEST(MarkSettings, WrittenAndReadBackByConfigparser) {
  const QString folder = qntest::freshDir(QStringLiteral("settings"));
  MakeMarkLibrary(folder);
  const QString file = Paths().MainIniFile;
  // A missing file gives the defaults.
  TQnMarkParams p(nullptr);
  p.Read(QString());
  EXPECT_EQ(p.Standard(), 3);
  EXPECT_EQ(p.MarkKey(), QStringLiteral("%fam%i"));
  p.SetStartIndex(0);
  p.SetMarkPrefix(QStringLiteral("="));
  p.AddUserKey(QStringLiteral("Mio"), QStringLiteral("%fam%s%i"));
  ASSERT_TRUE(p.Write(true, QStringLiteral("*")));
  p.SetPadIndex(3);
  ASSERT_TRUE(p.Write(true, QStringLiteral("P1")));
  const QString text = qntest::iniReadByPython(file);
  for (const char* line :
       {"Mark/Standard=3", "Mark/Mode=0", "Mark/Sort=0", "Mark/RegProgressive=0", "Mark/RegPadIndex=0",
        "Mark/RegTerminal=0", "Mark/RegPlc=0", "Mark/RegProgressiveSheet=1", "Mark/MarkWithUbicFunz=0",
        "Mark/RegRepeatedPlant=1", "Mark/RegPrefix==", "Mark/RegSeparator=.", "Mark/UserName=",
        "Mark.P1/RegPadIndex=3", "Registration/OldParams=1", "User Registration/User0=Mio\u00A6%fam%s%i"})
    EXPECT_TRUE(text.split(u'\n').contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();

  // A section holding Standard 7 is kept as read; a missing profile section gives defaults.
  win::WritePrivateProfileString(QStringLiteral("Mark.P2"), QStringLiteral("Standard"), QStringLiteral("7"), file);
  TQnMarkParams back(nullptr);
  back.Read(QStringLiteral("P2"));
  EXPECT_EQ(back.Standard(), 7);
  back.Read(QStringLiteral("P1"));
  EXPECT_EQ(back.PadIndex(), 3);
  EXPECT_EQ(back.StartIndex(), 0);
  back.Read(QStringLiteral("NONE"));
  EXPECT_EQ(back.StartIndex(), 1);
  EXPECT_EQ(back.UserKeys().StoredStrings(), QStringList{QStringLiteral("Mio\u00A6%fam%s%i")});
}

TEST(MarkSettings, OldUserKeysBecomeUserKeysOnce) {
  const QString folder = qntest::freshDir(QStringLiteral("oldkeys"));
  MakeMarkLibrary(folder);
  const QString file = Paths().MainIniFile;
  auto put = [&](const char* key, const QString& value) {
    win::WritePrivateProfileString(QStringLiteral("Registration"), QString::fromLatin1(key), value, file);
  };
  put("RegUser0", QStringLiteral("4 6"));
  put("RegMessage0", QStringLiteral("Relè"));
  put("RegUser1", QStringLiteral("3 4 7 8 99 x 10"));
  put("RegUser2", QStringLiteral("0"));
  TQnMarkParams p(nullptr);
  p.Read(QString());
  EXPECT_EQ(p.UserKeys().StoredStrings(),
            (QStringList{QStringLiteral("Relè\u00A6%fam%i"), QStringLiteral("<Utente 2>\u00A6%p%fam%s%f%i")}));
  ASSERT_TRUE(p.Write(false, QString()));
  // Removed by the user and saved: they do not come back from the old keys.
  p.RemoveUserKey(QStringLiteral("Relè"));
  p.RemoveUserKey(QStringLiteral("<utente 2>"));
  ASSERT_TRUE(p.Write(false, QString()));
  TQnMarkParams again(nullptr);
  again.Read(QString());
  EXPECT_TRUE(again.UserKeys().StoredStrings().isEmpty());
}

TEST(MarkSettings, TwoProcessesSavingDifferentSectionsLoseNeither) {
  const QString folder = qntest::freshDir(QStringLiteral("concurrent"));
  MakeMarkLibrary(folder);
  const QString file = Paths().MainIniFile;
  win::WritePrivateProfileString(QStringLiteral("Other"), QStringLiteral("Keep"), QStringLiteral("yes"), file);
  const int failed = qntest::runConcurrently(2, [](int i) {
    TQnMarkParams p(nullptr);
    for (int n = 1; n <= 40; ++n) {
      p.SetStartIndex(i * 1000 + n);
      if (!p.Write(true, QStringLiteral("W%1").arg(i))) return 1;
    }
    return 0;
  });
  EXPECT_EQ(failed, 0);
  const QStringList lines = qntest::iniReadByPython(file).split(u'\n');
  EXPECT_TRUE(lines.contains(QStringLiteral("Mark.W0/RegProgressive=40")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Mark.W1/RegProgressive=1040")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Other/Keep=yes")));
}
