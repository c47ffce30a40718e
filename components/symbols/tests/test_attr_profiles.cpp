// The attribute profile file: what loads from it, what a save leaves of other profiles, the
// job user tags, the separator inside texts, files of other locales, garbage and a failed
// write; Python's configparser reads back what we write.
#include "common/paths/path_table.h"
#include "components/symbols/attr_profiles.h"
#include "platform/win/ini_file.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstring>

namespace {

using namespace qn::partkit;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

class AttrProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = qntest::freshDir(QStringLiteral("profiles"));
    qn::TPathTable paths = qn::Paths();
    paths.CommonDir = root_;
    paths.MainIniFile = root_ + QStringLiteral("/Dalvoro.ini");
    qn::SetPaths(paths);
    QDir().mkpath(root_ + QStringLiteral("/Template"));
    file_ = root_ + QStringLiteral("/Template/AttrProfiles.ini");
  }
  void WriteProfileFile(const char* utf8) const {
    QFile out(file_);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("\xEF\xBB\xBF");
    out.write(utf8);
  }
  static QStringList Tags(const TAttrProfile& profile) {
    QStringList tags;
    for (int i = 0; i < profile.Count(); ++i) tags << AttrExText(profile.Items(i)->Tag);
    return tags;
  }
  QString root_, file_;
};

TEST_F(AttrProfiles, RecordLayoutAsTheHostSeesIt) {
  EXPECT_EQ(sizeof(TAttrEx), 3108u);
  EXPECT_EQ(offsetof(TAttrEx, Height), 28u);
  EXPECT_EQ(offsetof(TAttrEx, Style), 1572u);
  EXPECT_EQ(sizeof(TInsertBlock), 564u);
  EXPECT_EQ(offsetof(TInsertBlock, Scale), 556u);
}

TEST_F(AttrProfiles, LoadsFieldsSectionsAndDefaults) {
  WriteProfileFile(
      "[MOTORE]\nName=Motore\nDesc=Motori trifase\nFixed=1\n"
      "ATTR_0=3\xC2\xA6" "1\xC2\xA6" "2\xC2\xA6" "7\xC2\xA6" "5\xC2\xA6" "2,5\xC2\xA6TAG\xC2\xA6" "Sigla\xC2\xA6M1\xC2\xA6STANDARD\n"
      "ATTR_1=\nattr_2=1\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "1\xC2\xA6LOWER\n"
      "[Senza nome]\nDesc=niente\n");
  TAttrProfiles profiles(file_);
  profiles.Load();
  EXPECT_TRUE(profiles.Loaded());
  ASSERT_EQ(profiles.Count(), 2);
  // A section without Name loads with an empty name, which sorts first.
  EXPECT_EQ(profiles.Items(0)->Name, QString());
  EXPECT_EQ(profiles.Items(0)->Desc, Text("niente"));
  TAttrProfile* motor = profiles.Find(Text("MOTORE"));
  ASSERT_NE(motor, nullptr);
  EXPECT_TRUE(motor->Fixed);
  // Empty values and keys not in capitals give no record.
  ASSERT_EQ(motor->Count(), 1);
  const TAttrEx& attr = *motor->Items(0);
  EXPECT_EQ(attr.Index, 3);
  EXPECT_EQ(attr.HAlign, 1);
  EXPECT_EQ(attr.VAlign, 2);
  EXPECT_EQ(attr.Color, 7);
  EXPECT_EQ(attr.Invisible, -1);
  EXPECT_DOUBLE_EQ(double(attr.Height), 2.5);  // a comma written by another locale
  EXPECT_EQ(AttrExText(attr.Tag), Text("TAG"));
  EXPECT_EQ(AttrExText(attr.Prompt), Text("Sigla"));
  EXPECT_EQ(AttrExText(attr.Value), Text("M1"));
  EXPECT_EQ(AttrExText(attr.Style), Text("STANDARD"));
  EXPECT_EQ(AttrExText(attr.Handle), QString());
}

TEST_F(AttrProfiles, RenameErasesTheOldSectionOnly) {
  WriteProfileFile("; a comment\n[A]\nName=A\nDesc=first\n[B]\nName=B\nDesc=second\nExtra=kept\n");
  TAttrProfiles profiles(file_);
  profiles.Load();
  TAttrProfile* a = profiles.Find(Text("a"));
  ASSERT_NE(a, nullptr);
  a->Name = Text("Z");
  profiles.Save(a, Text("A"));
  EXPECT_EQ(profiles.Items(1), a);  // filed again under its new name

  win::TMemIniFile ini(file_);
  QStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections, (QStringList{Text("B"), Text("Z")}));
  EXPECT_EQ(ini.ReadString(Text("B"), Text("Extra"), QString()), Text("kept"));
  EXPECT_EQ(ini.ReadString(Text("Z"), Text("Desc"), QString()), Text("first"));
}

TEST_F(AttrProfiles, SameTagTwiceSurvivesSaveAndLoadAndDeleteTakesTheOneGiven) {
  TAttrProfiles profiles(file_);
  auto owned = std::make_unique<TAttrProfile>();
  TAttrProfile* profile = owned.get();
  profile->Name = Text("Doppio");
  profiles.Add(std::move(owned));
  PAttrEx first = NewAttrEx(), second = NewAttrEx(), other = NewAttrEx();
  SetAttrExText(first->Tag, Text("SIGLA"));
  SetAttrExText(first->Value, Text("uno"));
  SetAttrExText(second->Tag, Text("sigla"));
  SetAttrExText(second->Value, Text("due"));
  SetAttrExText(other->Tag, Text("A"));
  profile->Add(first);
  profile->Add(other);
  EXPECT_EQ(profile->Add(second), 2);  // after its equal
  int at = -1;
  EXPECT_TRUE(profile->Find(Text("Sigla"), at));
  EXPECT_EQ(at, 1);
  // Accented letters compare without regard to case as well.
  PAttrEx city = NewAttrEx();
  SetAttrExText(city->Tag, Text("CITTÀ"));
  profile->Add(city);
  EXPECT_TRUE(profile->Find(Text("Città"), at));
  EXPECT_EQ(profile->Items(at), city);
  EXPECT_EQ(profiles.Find(Text("DOPPIO")), profile);
  profile->Delete(city);
  profiles.Save();

  TAttrProfiles loaded(file_);
  loaded.Load();
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(Tags(*loaded.Items(0)), (QStringList{Text("A"), Text("SIGLA"), Text("sigla")}));

  profile->Delete(second);
  EXPECT_EQ(Tags(*profile), (QStringList{Text("A"), Text("SIGLA")}));
  profile->Delete(nullptr);
  profile->Delete(NewAttrEx());  // not in the list: freed all the same
  EXPECT_EQ(profile->Count(), 2);
}

TEST_F(AttrProfiles, FixedProfileGainsTheMissingUserTags) {
  QFile settings(qn::Paths().MainIniFile);
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[Code]\nUsrTag1=CLIENTE\nUsrDsc1=Cliente finale\nUsrTag2=sigla\nUsrTag3=LOTTO\n"
                 "UsrTag4=NOTA\nUsrDsc4=Nota\n");
  settings.close();
  WriteProfileFile("[P]\nName=P\nFixed=1\nUserTags=1\nATTR_0=4\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "1\xC2\xA6SIGLA\n"
                   "ATTR_1=9\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "1\xC2\xA6X\n"
                   "[Q]\nName=Q\nUserTags=1\n");
  TAttrProfiles profiles(file_);
  profiles.Load();
  TAttrProfile* fixed = profiles.Find(Text("P"));
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(Tags(*fixed), (QStringList{Text("CLIENTE"), Text("LOTTO"), Text("NOTA"), Text("SIGLA"), Text("X")}));
  struct Expected {
    const char* tag;
    int index;
    const char* prompt;
  };
  for (const Expected& e : {Expected{"CLIENTE", 10, "Cliente finale"}, Expected{"LOTTO", 11, "LOTTO"},
                            Expected{"NOTA", 12, "Nota"}}) {
    int at = 0;
    ASSERT_TRUE(fixed->Find(Text(e.tag), at)) << e.tag;
    const TAttrEx& attr = *fixed->Items(at);
    EXPECT_EQ(attr.Index, e.index) << e.tag;
    EXPECT_EQ(AttrExText(attr.Prompt), Text(e.prompt));
    EXPECT_EQ(attr.HAlign, 2);
    EXPECT_EQ(attr.VAlign, 3);
    EXPECT_EQ(attr.Color, 2);
    EXPECT_DOUBLE_EQ(double(attr.Height), 2.0);
    EXPECT_EQ(AttrExText(attr.Style), Text("SIMPLEX"));
    EXPECT_EQ(AttrExText(attr.Value), QString());
    EXPECT_EQ(attr.Invisible, 0);
  }
  EXPECT_EQ(profiles.Find(Text("Q"))->Count(), 0);  // not fixed: no user tags
}

TEST_F(AttrProfiles, SeparatorInsideAPromptShiftsTheFollowingFields) {
  WriteProfileFile("[P]\nName=P\nATTR_0=1\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "2.5\xC2\xA6T\xC2\xA6"
                   "prima\xC2\xA6" "dopo\xC2\xA6" "STILE\xC2\xA6" "oltre\n");
  TAttrProfiles profiles(file_);
  profiles.Load();
  const TAttrEx& attr = *profiles.Find(Text("P"))->Items(0);
  EXPECT_EQ(AttrExText(attr.Prompt), Text("prima"));
  EXPECT_EQ(AttrExText(attr.Value), Text("dopo"));
  EXPECT_EQ(AttrExText(attr.Style), Text("STILE"));
  EXPECT_EQ(WithoutAttrSeparator(Text("a\xC2\xA6" "b")), Text("ab"));
}

TEST_F(AttrProfiles, HeightIsWrittenWithADotAndConfigparserReadsTheFile) {
  TAttrProfiles profiles(file_);
  auto profile = std::make_unique<TAttrProfile>();
  profile->Name = Text("Città");
  profile->Desc = Text("Descrizione è");
  PAttrEx attr = NewAttrEx();
  attr->Index = 1;
  attr->Invisible = 1;  // any non-zero stays invisible, stored as -1
  attr->Height = 3.25;
  SetAttrExText(attr->Tag, Text("TAG"));
  SetAttrExText(attr->Style, Text("SIMPLEX"));
  profile->Add(attr);
  profiles.Add(std::move(profile));
  profiles.Save();

  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import configparser,sys\n"
                               "raw=open(sys.argv[1],'rb').read()\n"
                               "enc='utf-16' if raw[:2] in (b'\\xff\\xfe',b'\\xfe\\xff') else 'utf-8-sig'\n"
                               "c=configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform=str\n"
                               "c.read_string(raw.decode(enc))\n"
                               "s=c['Città']\n"
                               "sys.stdout.buffer.write('|'.join([s['Name'],s['Desc'],s['Fixed'],s['ATTR_0']]).encode('utf-8'))\n"),
                file_});
  ASSERT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
            Text("Città|Descrizione è|0|1\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6-1\xC2\xA6" "3.25\xC2\xA6TAG\xC2\xA6\xC2\xA6\xC2\xA6SIMPLEX"));
}

TEST_F(AttrProfiles, GarbageLongTextsAndFailedWrites) {
  const QString longText(400, QChar(u'x'));
  QByteArray garbage = "[G]\nName=G\nATTR_0=abc\xC2\xA6zz\xC2\xA6\xC2\xA6\xC2\xA6\xC2\xA6nope\xC2\xA6";
  garbage += longText.toUtf8() + "\n=\n[\nATTR_1\n[H\nATTR_2=\xC2\xA6\xC2\xA6\xC2\xA6\n";
  WriteProfileFile(garbage.constData());
  TAttrProfiles profiles(file_);
  profiles.Load();
  TAttrProfile* g = profiles.Find(Text("G"));
  ASSERT_NE(g, nullptr);
  ASSERT_GE(g->Count(), 1);
  const TAttrEx& attr = *g->Items(0);
  EXPECT_EQ(attr.Index, 0);
  EXPECT_EQ(double(attr.Height), 0.0);
  EXPECT_EQ(AttrExText(attr.Tag).size(), 255);  // cut, terminated
  EXPECT_EQ(attr.Tag[255], 0);

  // A folder that does not exist: the write error reaches the caller, nothing half-written.
  TAttrProfiles nowhere(root_ + QStringLiteral("/missing/AttrProfiles.ini"));
  auto profile = std::make_unique<TAttrProfile>();
  profile->Name = Text("N");
  nowhere.Add(std::move(profile));
  EXPECT_THROW(nowhere.Save(), win::EIniFileError);
  EXPECT_THROW(nowhere.Delete(nowhere.Items(0)), win::EIniFileError);
  EXPECT_EQ(nowhere.Count(), 1);
  EXPECT_FALSE(nowhere.Items(0)->Deleted);
}

TEST_F(AttrProfiles, DeleteErasesTheSection) {
  WriteProfileFile("[A]\nName=A\n[B]\nName=B\n");
  TAttrProfiles profiles(file_);
  profiles.Load();
  profiles.Delete(profiles.Find(Text("A")));
  EXPECT_EQ(profiles.Count(), 1);
  win::TMemIniFile ini(file_);
  QStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections, QStringList{Text("B")});
}

}  // namespace
