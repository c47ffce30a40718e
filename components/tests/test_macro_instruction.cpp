// The macro instruction: drag01.ini decoded from UTF-16 and read by Python's configparser
// (in file order), written under an Italian locale too, and the commands that reach the CAD
// host stand-in, which records them; a hand-off file that cannot be written sends nothing.
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "components/macros/macro_instruction.h"
#include "components/macros/macro_library_services.h"
#include "components_test_helpers.h"
#include "platform/win/ini_file.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace qn::macrolib;

namespace {

// The common folder of the hand-off file and the macro library folder.
QString FreshFolders(const char* name) {
  const QString dir = qntest::freshDir(name);
  qn::TPathTable paths = qn::Paths();
  paths.LocalCommonDir = dir;
  paths.LibMacroDir = dir + "/LibMacro";
  qn::SetPaths(paths);
  return dir;
}

// "section/key=value" lines in file order, as configparser reads the UTF-16 file.
QStringList ReadByPython(const QString& path) {
  QProcess python;
  python.start("python3", {"-c",
                           "import configparser, sys\n"
                           "c = configparser.ConfigParser(interpolation=None)\n"
                           "c.optionxform = str\n"
                           "c.read(sys.argv[1], encoding='utf-16')\n"
                           "sys.stdout.buffer.write('\\n'.join(s + '/' + k + '=' + v for s in c.sections() "
                           "for k, v in c[s].items()).encode('utf-8'))\n",
                           path});
  python.waitForFinished(20000);
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
}

// A macro with two profiles (the second the default), a profiled variable without a value
// for it, and variants of indexes 2, 0 and 1.
void FillSample(TMacro& macro) {
  macro.CID_MAC = "ID";
  macro.NOM_MAC = "MOTORE";
  macro.TIP_MAC = 0;
  macro.TIT_FOG = {"T0", "T1", "T2", "T3"};
  macro.POS_HOR = 12.5;
  macro.POS_VER = -3;
  macro.POS_ABS = true;
  macro.END_PAG = true;
  macro.REV_MAC = 4;
  macro.TIP_IMP = 1;
  macro.NUM_REF = 1;
  macro.AddData(mdtProfile, "PRF1")->DES_VAR = "Primo";
  macro.AddData(mdtProfile, "PRF2")->MAS_TER = 1;
  TMacroData* profiled = macro.AddData(mdtVariable, "B_PROF");
  profiled->SetProfiledVariable(true);
  profiled->VAL_VAR = "not for the default profile";
  profiled->SetValue("PRF1", "first");
  TMacroData* plain = macro.AddData(mdtVariable, "A_PLAIN");
  plain->VAL_VAR = "plain";
  plain->TIP_VAR = 1;
  TMacroData* given = macro.AddData(mdtVariable, "C_GIVEN");
  given->SetProfiledVariable(true);
  given->SetValue("PRF2", "from profile");
  for (auto [name, index] : {std::pair{"V2", 2}, std::pair{"V0", 0}, std::pair{"V1", 1}})
    macro.AddData(mdtVariant, name)->IND_VAR = index;
  macro.LoadTypedVars();
}

}  // namespace

// Runs the golden case in a program of its own under the Italian locale, whose decimal
// separator is a comma.
TEST(MacroInstruction, GoldenFileUnderAnItalianLocale) {
  const parttest::TProgramRun run = parttest::RunInLocale(
      QCoreApplication::applicationFilePath(),
      {"--gtest_also_run_disabled_tests", "--gtest_filter=MacroInstruction.DISABLED_GoldenFile"}, "it_IT.UTF-8");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

TEST(MacroInstruction, DISABLED_GoldenFile) {
  ASSERT_EQ(QLocale::system().decimalPoint(), ",");
  const QString dir = FreshFolders("golden");
  TMacro macro;
  FillSample(macro);
  const std::map<QString, QString> values{{"C_GIVEN", "given"}, {"UNDEFINED", "x"}};
  WriteMacroInstruction(17, "file.dwg", &macro, false, &values);
  QStringList lines = ReadByPython(dir + "/drag01.ini");
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(QRegularExpression("^Drag/Time=-?\\d+$").match(lines.takeFirst()).hasMatch());
  const QString variant = dir + "/LibMacro/";
  QStringList expected{"General/Action=MacroLibrary", "General/Operation=17", "General/FileName=file.dwg",
                       "General/MacroID=ID", "General/MacroName=MOTORE", "General/Title=T0", "General/Title1=T1",
                       "General/Title2=T2", "General/Title3=T3", "General/X=12.5", "General/Y=-3", "General/Abs=1",
                       "General/NewPage=0", "General/EndPage=1", "General/Revision=4", "General/MacroType=1",
                       "Variables/Name_0=#PROFILE", "Variables/Value_0=PRF2", "Variables/VarType_0=0"};
  // Variables in name order: the predefined and typed ones among them.
  QStringList names{"#SECTION", "#WCOLOR", "ACC1.AUX_DEVICE", "ACC1.AUX_IDERIF", "ACC1.DESC", "ACC1.FILUPE",
                    "ACC1.LOCATION", "ACC1.MAIN_DEVICE", "ACC1.MAIN_IDERIF", "ACC1.RAGUTE", "ACC1.UNIT",
                    "A_PLAIN", "B_PROF", "C_GIVEN"};
  for (int i = 0; i < names.size(); ++i) {
    const QString value = names[i] == "A_PLAIN" ? "plain" : names[i] == "C_GIVEN" ? "given" : QString();
    expected << QStringLiteral("Variables/Name_%1=%2").arg(i + 1).arg(names[i])
             << QStringLiteral("Variables/Value_%1=%2").arg(i + 1).arg(value)
             << QStringLiteral("Variables/VarType_%1=%2").arg(i + 1).arg(names[i] == "A_PLAIN" ? 1 : 0);
  }
  expected << "Variants/Name_0=" + variant + "V1.dwg" << "Variants/Name_1=" + variant + "V2.dwg"
           << "Variants/Name_2=" + variant + "V0.dwg";
  EXPECT_EQ(lines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

  // Without profiles the variables start at 0; without a macro three keys.
  TMacro plain;
  plain.AddData(mdtVariable, "V")->VAL_VAR = "v";
  WriteMacroInstruction(5, QString(), &plain, false, nullptr);
  lines = ReadByPython(dir + "/drag01.ini");
  EXPECT_TRUE(lines.contains("Variables/Name_0=#SECTION"));
  EXPECT_TRUE(lines.contains("Variables/Value_2=v"));
  WriteMacroInstruction(4, QString(), nullptr, false, nullptr);
  lines = ReadByPython(dir + "/drag01.ini");
  lines.removeFirst();
  EXPECT_EQ(lines, (QStringList{"General/Action=MacroLibrary", "General/Operation=4", "General/FileName="}));
}

TEST(MacroInstruction, CommandsReachTheCadHost) {
  const QString dir = FreshFolders("cadhost");
  const QString record = dir + "/record.txt";
  QProcess host;
  host.start(qntest::binDir() + "/cadhost", {"--quit-on-eof", "--record", record});
  ASSERT_TRUE(host.waitForStarted(10000));
  QElapsedTimer timer;
  timer.start();
  while (!host.canReadLine() && timer.elapsed() < 20000) host.waitForReadyRead(200);
  const QRegularExpressionMatch ready = QRegularExpression("^READY (\\d+)").match(host.readLine());
  ASSERT_TRUE(ready.hasMatch()) << host.readAllStandardError().toStdString();
  const win::WindowId previous = qn::HandleDll();
  qn::SetHandleDll(win::WindowId(ready.captured(1).toULongLong()));

  TMacro macro;
  FillSample(macro);
  const std::vector<int> sent{0, 1, 14, 2, 13, 3, 4, 5, 10, 11, 12, 15};
  for (int operation : sent) WriteMacroInstruction(operation, QString(), &macro, true, nullptr);
  for (int operation : {16, 17}) WriteMacroInstruction(operation, QString(), &macro, true, nullptr);
  // Through the seam: a hand-off file that cannot be written fails and sends nothing. (The
  // common folder is a plain file: unwritable even for a test run as root.)
  qntest::writeFile(dir + "/plain", "x");
  qn::TPathTable paths = qn::Paths();
  paths.LocalCommonDir = dir + "/plain";
  qn::SetPaths(paths);
  {
    win::ScriptedMessagePresenter boxes;
    std::unique_ptr<qn::macros::TMacro> seamMacro = LibraryMacroServices().NewMacro();
    EXPECT_FALSE(LibraryMacroServices().WriteMacroInstruction(3, QString(), *seamMacro, true, {}));
  }
  EXPECT_THROW(WriteMacroInstruction(0, QString(), &macro, true, nullptr), win::EIniFileError);

  QStringList commands;
  timer.restart();
  while (timer.elapsed() < 20000) {
    commands.clear();
    for (const QString& line : QString::fromUtf8(qntest::readFile(record)).split(u'\n')) {
      if (!line.startsWith("COPYDATA")) continue;
      const QByteArray bytes = QByteArray::fromHex(line.section("bytes=", 1).toLatin1());
      commands << QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2 - 1);
    }
    if (commands.size() >= int(sent.size())) break;
    QThread::msleep(50);
  }
  QThread::msleep(300);  // anything sent after the last expected line would show now
  commands.clear();
  for (const QString& line : QString::fromUtf8(qntest::readFile(record)).split(u'\n')) {
    if (!line.startsWith("COPYDATA")) continue;
    const QByteArray bytes = QByteArray::fromHex(line.section("bytes=", 1).toLatin1());
    commands << QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2 - 1);
  }
  host.closeWriteChannel();
  if (!host.waitForFinished(20000)) host.kill();
  qn::SetHandleDll(previous);
  const QString app = "_DRAGAPP\r", cmd = "\x1b\x1b_DRAGCMD\r", cancel = "\x1b\x1b";
  QStringList expected{cancel + app, cancel + app, cancel + app, app, app};
  for (int i = 0; i < 7; ++i) expected << cmd;
  const auto readable = [](QStringList lines) {
    return lines.join(u'|').replace(u'\x1b', "ESC").replace(u'\r', "CR").toStdString();
  };
  EXPECT_EQ(readable(commands), readable(expected));
}
