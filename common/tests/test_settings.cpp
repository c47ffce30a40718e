// The registry and ini routines of every module, called as the modules call them.
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "platform/win/file_attributes.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qn;

namespace {

// SetUp deletes the hive file of the current user, so this key does not exist when a test starts;
// the checks that nothing was created rest on that.
const QString kKey = QStringLiteral("Software\\Norvane\\R12.2\\Prove");

// The key is opened with the create flag off, so asking never brings the key into being, and a
// missing key counts as a missing value.
bool valueExists(const QString& key, const QString& name) {
  win::TRegistry reg(win::KEY_READ);
  return reg.OpenKey(key, false) && reg.ValueExists(name);
}

// The path table set through SetPaths is shared by the whole process, so it is filled before each
// test and put back to an empty one after it. The hive files are removed first because a value
// left by one test would be read by the next in place of the default.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(win::hiveFilePath(win::HKEY_CURRENT_USER));
    QFile::remove(win::hiveFilePath(win::HKEY_LOCAL_MACHINE));
    dir_ = qntest::freshDir("settings");
    TPathTable paths;
    paths.CommonDir = dir_ + "/Comune";
    paths.DefDir = paths.CommonDir + "/Def";
    paths.MainIniFile = paths.CommonDir + "/Dalvoro.ini";
    // Making DefDir also makes CommonDir, its parent. The main ini file is named but not created,
    // which the first check of NamedIniSettings needs.
    QDir().mkpath(paths.DefDir);
    SetPaths(paths);
  }
  void TearDown() override { SetPaths(TPathTable()); }

  QString dir_;
  // googletest builds a new fixture object for each test, so the list of shown boxes starts empty
  // and a test can expect exactly one.
  win::ScriptedMessagePresenter boxes_;
};

}  // namespace

TEST_F(SettingsTest, RegReadIntCreatesOnlyWhenAllowed) {
  EXPECT_EQ(RegReadInt(kKey, "Valore", 7, false), 7);
  EXPECT_FALSE(RegKeyExists(kKey));  // nothing created
  EXPECT_EQ(RegReadInt(kKey, "Valore", 7, true), 7);
  EXPECT_TRUE(valueExists(kKey, "Valore"));
  // The default passed here differs from the stored 7, so a reader that gave back its default
  // would be noticed.
  EXPECT_EQ(RegReadInt(kKey, "Valore", 99, false), 7);  // now the stored value
  RegWriteInt(kKey, "Valore", -5);
  // The name is written in lower case on purpose: value names are found ignoring case. The -5 also
  // shows that the sign survives storage as a 32-bit dword.
  EXPECT_EQ(RegReadInt(kKey, "valore", 0, false), -5);
}

TEST_F(SettingsTest, ReadersCreateMissingValuesWithTheirDefaults) {
  // The bool and float readers take no create flag and write a missing value by themselves; the
  // string reader does so just when its last argument is true, hence "Str" exists below and
  // "NonCreata" does not.
  EXPECT_TRUE(RegReadBool(kKey, "Bool", true));
  EXPECT_DOUBLE_EQ(RegReadFloat(kKey, "Float", 2.5), 2.5);
  EXPECT_EQ(RegReadStr(kKey, "Str", "abc", true), "abc");
  EXPECT_EQ(RegReadStr(kKey, "NonCreata", "x", false), "x");
  win::TRegistry reg(win::KEY_READ);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.GetDataType("Bool"), win::RegType::DWord);
  EXPECT_EQ(reg.ReadInteger("Bool"), 1);
  EXPECT_EQ(reg.GetDataType("Float"), win::RegType::Binary);
  // A float is kept as the eight raw bytes of a double, not as text, so it reads back bit for bit
  // and does not depend on the decimal separator.
  EXPECT_EQ(reg.GetDataSize("Float"), 8);
  EXPECT_EQ(reg.GetDataType("Str"), win::RegType::String);
  EXPECT_FALSE(reg.ValueExists("NonCreata"));
  // The call has to come before the next check: reading the flag is what creates its value, under
  // the Tesrin key and not under kKey.
  EXPECT_EQ(QnEnigmaFlag(), 0);
  EXPECT_TRUE(valueExists("Software\\Norvane\\R12.2\\Tesrin", "QnEnigma"));
}

TEST_F(SettingsTest, ValuesReadBackWithTheirType) {
  RegWriteInt(kKey, "Int", 123456);
  RegWriteStr(kKey, "Str", QStringLiteral("Quadro è"));
  RegWriteFloat(kKey, "Float", -0.1);
  RegWriteBool(kKey, "Bool", false);
  EXPECT_EQ(RegReadInt(kKey, "Int", 0, false), 123456);
  EXPECT_EQ(RegReadStr(kKey, "Str", "", false), QStringLiteral("Quadro è"));
  // An exact comparison is right here, since the bytes of the double are stored without rounding.
  EXPECT_EQ(RegReadFloat(kKey, "Float", 0), -0.1);
  EXPECT_FALSE(RegReadBool(kKey, "Bool", true));
  const QString text = QString::fromUtf8(qntest::readFile(win::hiveFilePath(win::HKEY_CURRENT_USER)));
  // 123456 is 0x0001E240, written as eight hex digits. The float line below is the double -0.1,
  // 0xBFB999999999999A, with its lowest byte first. These texts pin the file format, so changing
  // the hive writer breaks them even if values still read back.
  EXPECT_TRUE(text.contains("\"Int\"=dword:0001e240"));
  EXPECT_TRUE(text.contains(QStringLiteral("\"Str\"=\"Quadro è\"")));
  EXPECT_TRUE(text.contains("\"Float\"=hex:9a,99,99,99,99,99,b9,bf"));
}

TEST_F(SettingsTest, ValuesOfAnotherTypeGiveTheDefault) {
  RegWriteStr(kKey, "Testo", "1");
  RegWriteInt(kKey, "Numero", 1);
  // The same text "1" is read with both defaults and each comes back, so the string is not
  // converted to a bool. With a single default, a conversion could pass unnoticed.
  EXPECT_FALSE(RegReadBool(kKey, "Testo", false));
  EXPECT_TRUE(RegReadBool(kKey, "Testo", true));
  // The create flag is on, yet it applies to missing values: one of another type is not replaced
  // by the default, as the last check of this test confirms.
  EXPECT_EQ(RegReadInt(kKey, "Testo", 9, true), 9);
  EXPECT_EQ(RegReadStr(kKey, "Numero", "d", true), "d");
  EXPECT_EQ(RegReadFloat(kKey, "Numero", 1.5), 1.5);
  // The readers leave the stored value alone.
  win::TRegistry reg(win::KEY_READ);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.ReadString("Testo"), "1");
}

TEST_F(SettingsTest, BrokenHiveGivesDefaultsAndIsNotRewritten) {
  // "zz" is not a hex number, so the hive cannot be parsed. The key line above it is well formed,
  // which matters for the RegKeyExists check further down.
  const QByteArray broken("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software]\r\n\"X\"=dword:zz\r\n");
  const QString hive = win::hiveFilePath(win::HKEY_CURRENT_USER);
  qntest::writeFile(hive, broken);
  // Creating is allowed here, but the readers must not save into a hive they failed to load: that
  // would replace the user's whole file with a single value.
  EXPECT_EQ(RegReadInt(kKey, "Valore", 4, true), 4);
  EXPECT_TRUE(RegReadBool(kKey, "B", true));
  EXPECT_EQ(RegReadStr(kKey, "S", "s", true), "s");
  EXPECT_EQ(RegReadFloat(kKey, "F", 3.0), 3.0);
  RegWriteInt(kKey, "Valore", 1);  // ignored, as every error of these routines
  // The file does name the Software key before the bad line, so a false here means the hive is
  // rejected as a whole and not read up to the error.
  EXPECT_FALSE(RegKeyExists("Software"));
  EXPECT_EQ(qntest::readFile(hive), broken);
}

TEST_F(SettingsTest, MachineStringsAndThe32BitView) {
  // The key is missing from the machine hive, and that gives the default without an exception.
  EXPECT_EQ(RegReadMachineStr("Software\\Norvane\\R12.2", "Path", "def", true), "def");
  RegWriteMachineStr("Software\\Norvane\\R12.2", "Solo32", "a", true);
  // Opens the 32-bit view of the machine hive directly, to place a value that the ordinary view
  // must not show. The root is set before OpenKey because the path is taken relative to it.
  win::TRegistry reg(win::KEY_ALL_ACCESS | win::KEY_WOW64_32KEY);
  reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\R12.2", true));
  reg.WriteString("Vista32", "b");
  // For the reader the last argument picks the 32-bit view. False finds "Solo32" but not
  // "Vista32", which was put in that view above; true finds "Vista32".
  EXPECT_EQ(RegReadMachineStr("Software\\Norvane\\R12.2", "Solo32", "", false), "a");
  EXPECT_EQ(RegReadMachineStr("Software\\Norvane\\R12.2", "Vista32", "def", false), "def");
  EXPECT_EQ(RegReadMachineStr("Software\\Norvane\\R12.2", "Vista32", "def", true), "b");
  // The same path exists under one root and not under the other, so the root argument really
  // selects the hive.
  EXPECT_TRUE(RegKeyExists("Software\\Norvane\\R12.2", win::HKEY_LOCAL_MACHINE));
  EXPECT_FALSE(RegKeyExists("Software\\Norvane\\R12.2", win::HKEY_CURRENT_USER));
  // A value of another type is the caller's error here.
  reg.WriteInteger("Numero", 1);
  EXPECT_THROW(RegReadMachineStr("Software\\Norvane\\R12.2", "Numero", "", true), win::ERegistryException);
}

TEST_F(SettingsTest, IniReadStrOfMissingFileIsEmpty) {
  const QString file = dir_ + "/manca.ini";
  // A missing file gives an empty string and ignores the default, whereas a missing key in an
  // existing file gives the default. Callers can't count on their default until the file exists.
  EXPECT_EQ(IniReadStr(file, "S", "K", "default"), QString());
  qntest::writeFile(file, "[S]\r\nK=\"v\"\r\n");
  // Section and key match ignoring case, and the quotes around the value are taken off.
  EXPECT_EQ(IniReadStr(file, "s", "k", "default"), "v");
  EXPECT_EQ(IniReadStr(file, "S", "Altra", "default"), "default");
}

TEST_F(SettingsTest, CreateIniStartsWithByteOrderMarkAndPythonReadsIt) {
  const QString file = dir_ + "/nuovo.ini";
  auto ini = CreateIni(file);
  // The mark is on disk as soon as CreateIni returns, before any value is written.
  ASSERT_TRUE(qntest::readFile(file).startsWith("\xFF\xFE"));
  ini->WriteString("Generale", "Nome", QStringLiteral("Quadro è"));
  ini->WriteInteger("Generale", "N", 3);
  // FreeIni takes the pointer by reference and clears it. The file is read again after this call,
  // so the values must be on disk by then, still behind the byte-order mark.
  FreeIni(ini);
  EXPECT_EQ(ini, nullptr);
  ASSERT_TRUE(qntest::readFile(file).startsWith("\xFF\xFE"));
  QProcess python;
  // An independent reader checks the encoding: Python's utf-16 codec takes the byte order from the
  // mark. The script writes UTF-8 bytes straight to the output buffer, so the result doesn't
  // depend on the locale of the machine.
  python.start("python3", {"-c",
                           "import configparser,sys\n"
                           "c=configparser.ConfigParser()\n"
                           "c.read(sys.argv[1],encoding='utf-16')\n"
                           "sys.stdout.buffer.write((c['Generale']['nome']+'|'+c['Generale']['n']).encode())\n",
                           file});
  ASSERT_TRUE(python.waitForFinished(20000));
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), QStringLiteral("Quadro è|3"))
      << python.readAllStandardError().toStdString();
}

TEST_F(SettingsTest, CreateMemIniWritesUtf16) {
  const QString file = dir_ + "/vecchio.ini";
  qntest::writeFile(file, "[S]\r\nK=\xE8\r\n");  // an 8-bit file of an older build
  auto ini = CreateMemIni(file);
  // The byte E8 is not valid UTF-8 at this place, so the file is read as 8-bit text, where it
  // stands for è.
  EXPECT_EQ(ini->ReadString("S", "K", ""), QStringLiteral("è"));
  ini->WriteString("S", "J", "1");
  EXPECT_TRUE(IniUpdateFile(*ini));
  QByteArray expected("\xFF\xFE");
  const QString text = QStringLiteral("[S]\r\nK=è\r\nJ=1\r\n");
  // size() counts UTF-16 units, so the byte length is twice that. The units are copied in memory
  // order, which agrees with the FF FE mark on a little-endian machine.
  expected.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  EXPECT_EQ(qntest::readFile(file), expected);
}

TEST_F(SettingsTest, IniWriteStrOnReadOnlyFileShowsTheLockedMessage) {
  const QString file = dir_ + "/ro.ini";
  qntest::writeFile(file, "[S]\r\nK=1\r\n");
  ::chmod(QFile::encodeName(file).constData(), 0444);
  EXPECT_FALSE(IniWriteStr(file, "S", "K", "2"));
  // One failed write shows one box. Its text is made of three parts parted by a carriage return:
  // the hint, the file name and the system error.
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text,
            "Il file potrebbe essere in sola lettura o bloccato da un altro operatore.\r" + file + "\rAccesso negato.");
  EXPECT_EQ(boxes_.shown()[0].icon(), win::MB_ICONERROR);
  EXPECT_EQ(qntest::readFile(file), QByteArray("[S]\r\nK=1\r\n"));
  // The file does not exist yet, so this also shows that a write creates it.
  EXPECT_TRUE(IniWriteStr(dir_ + "/rw.ini", "S", "K", "2"));
  EXPECT_EQ(IniReadStr(dir_ + "/rw.ini", "S", "K", ""), "2");
}

TEST_F(SettingsTest, IniUpdateFileWritesReadOnlyFileAndKeepsItReadOnly) {
  const QString file = dir_ + "/ro.ini";
  qntest::writeFile(file, "[S]\r\nK=1\r\n");
  ::chmod(QFile::encodeName(file).constData(), 0444);
  ASSERT_TRUE(win::SetFileAttributes(file, win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN));
  // Built directly and not through CreateMemIni, the object keeps the 8-bit form of the file: the
  // bytes expected below carry no byte-order mark.
  TMemIniFile ini(file);
  ini.WriteString("S", "K", "2");
  EXPECT_TRUE(IniUpdateFile(ini));
  EXPECT_EQ(qntest::readFile(file), QByteArray("[S]\r\nK=2\r\n"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  // The write had to get past the read-only mode, so the mode and both attributes are checked
  // afterwards: lifting them without putting them back would leave the file unprotected.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(win::GetFileAttributes(file), win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN);
  // A file that could not be read is not overwritten; the error is shown.
  qntest::writeFile(dir_ + "/bin.ini", QByteArray("\xFF\xFEx", 3));
  // The file is a UTF-16 mark followed by one byte, half a character, so it can't be decoded. The
  // constructor does not throw; the failure comes out at IniUpdateFile, which would otherwise
  // overwrite unread content.
  TMemIniFile bad(dir_ + "/bin.ini");
  bad.WriteString("S", "K", "1");
  // The owner handle is shared by the process, so it is set just for this call and returned to 0
  // at once.
  SetHandleDll(0x4242);
  EXPECT_FALSE(IniUpdateFile(bad));
  SetHandleDll(0);
  // One box in the whole test also means that the successful update of the read-only file above
  // showed none.
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].owner, 0x4242u);  // the module's owner window
  EXPECT_EQ(qntest::readFile(dir_ + "/bin.ini"), QByteArray("\xFF\xFEx", 3));
}

TEST_F(SettingsTest, CopyIniSectionWithPrefixAndSkipEmpty) {
  // The braces matter: with round brackets around QString() the line would declare a function. The
  // empty name gives an ini held in memory with no file behind it.
  TMemIniFile source{QString()};
  source.SetStrings({"[Sez]", "A=1", "B=", "=senza nome"});
  {
    TMemIniFile target{QString()};
    // An empty target section means the same name as the source. "B=" is dropped by the flag and
    // the line without a key name is not copied, so just A arrives, as "Old_A".
    CopyIniSection(source, target, "Sez", "", "Old_", CopyIniSkipEmpty);
    QStringList lines;
    target.ReadSectionValues("Sez", lines);
    EXPECT_EQ(lines, QStringList({"Old_A=1"}));
  }
  {
    TMemIniFile target{QString()};
    // Without the flag the empty value is copied too, but the line without a name is still left
    // out.
    CopyIniSection(source, target, "Sez", "Altra", "Old_", 0);
    QStringList lines;
    target.ReadSectionValues("Altra", lines);
    EXPECT_EQ(lines, QStringList({"Old_A=1", "Old_B="}));
  }
}

TEST_F(SettingsTest, WriteMissingIniDefaultsKeepsOrOverwrites) {
  TMemIniFile source{QString()};
  source.SetStrings({"[A]", "X=nuovo", "Y=2", "[B]", "Z=3"});
  const QString file = dir_ + "/target.ini";
  qntest::writeFile(file, "[A]\r\nX=vecchio\r\n");
  {
    TMemIniFile target(file);
    // With false, X keeps "vecchio" while Y and the whole section B are added. The checks below
    // read the file itself, so the result must be on disk when this block ends.
    WriteMissingIniDefaults(source, target, false);
  }
  EXPECT_EQ(IniReadStr(file, "A", "X", ""), "vecchio");
  EXPECT_EQ(IniReadStr(file, "A", "Y", ""), "2");
  EXPECT_EQ(IniReadStr(file, "B", "Z", ""), "3");
  // With true the source wins, so X becomes "nuovo". The value is read from disk while this object
  // is still alive, so here nothing may wait for its destruction.
  TIniFile target(file);
  WriteMissingIniDefaults(source, target, true);
  EXPECT_EQ(IniReadStr(file, "A", "X", ""), "nuovo");
}

TEST_F(SettingsTest, NamedIniSettings) {
  EXPECT_EQ(NoExtractCodes(), "|");  // no main settings file
  qntest::writeFile(Paths().MainIniFile, "[Code]\r\nNoExtractCode=\r\n");
  // An empty value counts like a missing file: the result is a lone separator, never an empty
  // string. The next write is seen by the next call, so the value isn't cached.
  EXPECT_EQ(NoExtractCodes(), "|");
  qntest::writeFile(Paths().MainIniFile, "[Code]\r\nNoExtractCode=|A1|B2|\r\n");
  EXPECT_EQ(NoExtractCodes(), "|A1|B2|");

  EXPECT_EQ(SettingsIniName(), Paths().DefDir + "/Settings.ini");
  EXPECT_EQ(CommonDocsDir(false, ""), Paths().CommonDir + "/Docs");
  EXPECT_EQ(CommonImagesDir(true, "/base/"), "/base/Images");
  qntest::writeFile(SettingsIniName(), "[General]\r\nCommonDocs=D:\\Archivio\\Documenti\\\r\nCommonImages=/srv/img/\r\n");
  // A Windows path in the settings is turned into a local one: the drive goes, backslashes become
  // slashes and the final separator is cut, so "D:\Archivio\Documenti\" gives
  // "/Archivio/Documenti".
  EXPECT_EQ(CommonDocsDir(false, ""), "/Archivio/Documenti");
  EXPECT_EQ(CommonImagesDir(false, ""), "/srv/img");
  // True passes over the configured folder. With an empty base the result falls back to CommonDir,
  // and with "/base/" above it is built on that base.
  EXPECT_EQ(CommonDocsDir(true, ""), Paths().CommonDir + "/Docs");

  const QString project = dir_ + "/Impianto.upe";
  // The flags live in an .inf file beside the project, with the same base name. While it is
  // missing, each flag asked for is false and the vector still has one entry per key.
  EXPECT_FALSE(UsesLocationFunctions(project));
  EXPECT_EQ(ProjectInfBools(project, {"UseUbiFun", "UseSheetUbiFun"}), std::vector<bool>(2, false));
  qntest::writeFile(dir_ + "/Impianto.inf", "[Global]\r\nUseUbiFun=1\r\nUseSheetUbiFun=0\r\nORDERBYDWG=1\r\n");
  EXPECT_TRUE(UsesLocationFunctions(project));
  EXPECT_FALSE(UsesSheetLocationFunctions(project));
  EXPECT_TRUE(ProjectInfBool(dir_ + "/IMPIANTO.UPE", "useubifun"));  // found ignoring case
  // Several keys of one file, each in its place.
  EXPECT_EQ(ProjectInfBools(project, {"ORDERBYDWG", "UseSheetUbiFun", "Missing", "UseUbiFun"}),
            (std::vector<bool>{true, false, false, true}));
}
