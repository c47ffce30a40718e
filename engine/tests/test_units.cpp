// The engine's inner routines, called in the test's own process on its own copy of the
// units: file names, registry and ini access, the settings record, the suite folders, the
// environment with the language module, messages and binding, the editor-callback table and
// the view object's palette, background, flags and repaint requests.
#include "drawcore.h"

#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/startup/language_module.h"
#include "engine/editor/view_object.h"
#include "engine/env/engine_environment.h"
#include "engine/env/engine_settings.h"
#include "engine/env/suite_paths.h"
#include "engine/util/editor_callbacks.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"
#include "engine/view/application.h"
#include "platform/win/device_context.h"
#include "platform/win/ini_file.h"
#include "platform/win/library_loader.h"
#include "platform/win/message_presenter.h"
#include "platform/win/shared_block.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace engine;

const QString kAllProducts = QStringLiteral("Software\\Norvane\\R12.2\\All Products");
const QString kCadProducts = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products");

// Every test starts without the suite's keys, with the machine data folder in a fresh folder.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const QString& key : {kAllProducts, kCadProducts, QStringLiteral("Software\\Norvane\\R12.2\\Last")}) {
      win::TRegistry reg;
      reg.DeleteKey(key);
    }
    win::TRegistry machine;
    machine.SetRootKey(win::HKEY_LOCAL_MACHINE);
    machine.DeleteKey(QStringLiteral("Software\\Norvane"));
    machineData = qntest::freshDir(QStringLiteral("machine"));
    qn::RegWriteMachineStr(kAllProducts, QStringLiteral("MachineDataDir"), machineData, false);
  }
  static void WriteMachine(const QString& key, const QString& name, const QString& value) {
    qn::RegWriteMachineStr(key, name, value, false);
  }
  QString machineData;
};

// ---- file names ----

TEST(EngineFilePaths, PartsOfPathsWithEitherSeparator) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* title;
    const char* ext;
  };
  const Case cases[] = {
      {"c:\\dir.old\\file", "c:\\dir.old", "file", "file", ""},
      {"c:\\dir\\.profile", "c:\\dir", ".profile", "", ".profile"},
      {".profile", "", ".profile", ".profile", ""},
      {"c:\\file.dwg", "c:", "file.dwg", "file", ".dwg"},
      {"file.dwg", "", "file.dwg", "file", ".dwg"},
      {"c:file.dwg", "c:file.dwg", "file.dwg", "file", ".dwg"},
      {"/home/u/Progetti/Plan.DWG", "/home/u/Progetti", "Plan.DWG", "Plan", ".DWG"},
      {"/home/u/dir.old/file", "/home/u/dir.old", "file", "file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(GetFileDir(path), QString::fromUtf8(c.dir));
    EXPECT_EQ(GetFileName(path), QString::fromUtf8(c.name));
    EXPECT_EQ(GetFileTitle(path), QString::fromUtf8(c.title));
    EXPECT_EQ(GetFileExt(path), QString::fromUtf8(c.ext));
  }
  EXPECT_EQ(GetDrawingName(QStringLiteral("c:\\x\\Plan.DWG")), QStringLiteral("Plan"));
  EXPECT_EQ(GetDrawingName(QStringLiteral("/x/plan.dxf")), QStringLiteral("plan"));
  EXPECT_EQ(GetDrawingName(QStringLiteral("c:\\x\\plan.bak")), QStringLiteral("plan.bak"));
  EXPECT_EQ(ReplaceFileExt(QStringLiteral("c:\\x\\plan"), QStringLiteral(".sch")), QStringLiteral("c:\\x\\plan.sch"));
  EXPECT_EQ(ReplaceFileExt(QStringLiteral("/x/plan.dwg")), QStringLiteral("/x/plan"));
  const QString uuid = NewUuidString();
  EXPECT_EQ(uuid.size(), 32);
  EXPECT_EQ(uuid, uuid.toLower());
  EXPECT_NE(uuid, NewUuidString());
}

TEST(EngineFilePaths, RelativePathsKeepTheirCaseAndComeBack) {
  EXPECT_EQ(MakeRelativePath(QStringLiteral("C:\\A\\X\\F.DWG"), QStringLiteral("c:\\a\\b\\g.dwg")), QStringLiteral("./../X/F.DWG"));
  EXPECT_EQ(MakeRelativePath(QStringLiteral("c:\\a\\f.dwg"), QStringLiteral("c:\\a\\g.dwg")), QStringLiteral("./f.dwg"));
  EXPECT_EQ(MakeRelativePath(QStringLiteral("d:\\f.dwg"), QStringLiteral("c:\\a\\g.dwg")), QStringLiteral("d:\\f.dwg"));
  EXPECT_EQ(MakeRelativePath(QStringLiteral("/Home/Job/Sheets/F.dwg"), QStringLiteral("/home/job/Plan.dwg")), QStringLiteral("./Sheets/F.dwg"));

  EXPECT_EQ(ResolveRelativePath(QStringLiteral(".\\..\\x\\f.dwg"), QStringLiteral("c:\\a\\b")), QStringLiteral("c:\\a/x/f.dwg"));
  EXPECT_EQ(ResolveRelativePath(QStringLiteral("./f.dwg"), QStringLiteral("/a/b")), QStringLiteral("/a/b/f.dwg"));
  EXPECT_EQ(ResolveRelativePath(QStringLiteral("..\\f.dwg"), QStringLiteral("/a/b")), QStringLiteral("/a/f.dwg"));
  EXPECT_EQ(ResolveRelativePath(QStringLiteral("f.dwg"), QStringLiteral("/a/b")), QStringLiteral("f.dwg"));

  const QString base = QStringLiteral("/Work/Job/Plan.dwg");
  for (const QString& path : {QStringLiteral("/Work/Job/Sheets/F1.dwg"), QStringLiteral("/work/Other/F2.DWG"), QStringLiteral("/WORK/job/f3.dwg")}) {
    const QString relative = MakeRelativePath(path, base);
    EXPECT_EQ(ResolveRelativePath(relative, GetFileDir(base)).compare(path, Qt::CaseInsensitive), 0) << relative.toStdString();
  }
}

TEST(EngineFilePaths, EmptyFilesCountAsMissingWhenAsked) {
  const QString file = qntest::freshDir(QStringLiteral("empty")) + QStringLiteral("/vuoto.dwg");
  qntest::writeFile(file, QByteArray());
  EXPECT_TRUE(FileExistsNonEmpty(file, false));
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_FALSE(FileExistsNonEmpty(file, true));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(FileExistsNonEmpty(file, false));
}

// ---- registry and ini ----

TEST_F(EngineTest, SettingsKeysStringValuesAndIniValues) {
  {
    auto pref = OpenSettingsKey(QStringLiteral("\\Last\\Pref"), false);
    ASSERT_TRUE(pref);
  }
  win::TRegistry check;
  EXPECT_TRUE(check.KeyExists(QStringLiteral("Software\\Norvane\\R12.2\\Last\\Pref")));
  WriteLastPref(QStringLiteral("CX-12"));
  EXPECT_EQ(qn::RegReadStr(QStringLiteral("Software\\Norvane\\R12.2\\Last\\Pref"), QStringLiteral("CodCos"), QString(), false),
            QStringLiteral("CX-12"));

  WriteMachine(kAllProducts, QStringLiteral("Corto"), QStringLiteral("abc"));
  WriteMachine(kAllProducts, QStringLiteral("Lungo"), QString(259, QLatin1Char('x')));
  WriteMachine(kAllProducts, QStringLiteral("Limite"), QString(258, QLatin1Char('y')));
  auto machine = OpenSettingsKey(kAllProducts, true);
  ASSERT_TRUE(machine);
  EXPECT_EQ(ReadRegString(machine.get(), QStringLiteral("Corto"), QStringLiteral("d")), QStringLiteral("abc"));
  EXPECT_EQ(ReadRegString(machine.get(), QStringLiteral("Lungo"), QStringLiteral("d")), QStringLiteral("d")) << "520 bytes";
  EXPECT_EQ(ReadRegString(machine.get(), QStringLiteral("Limite"), QStringLiteral("d")).size(), 258);
  EXPECT_EQ(ReadRegString(machine.get(), QStringLiteral("Manca"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_THROW(machine->WriteString(QStringLiteral("X"), QStringLiteral("y")), win::ERegistryException) << "read-only";
  EXPECT_FALSE(OpenSettingsKey(QStringLiteral("Software\\Nessuno"), true)) << "the machine's keys are not created";

  const QString ini = qntest::freshDir(QStringLiteral("ini")) + QStringLiteral("/Prova.ini");
  const QString text = QStringLiteral("\uFEFF[S]\r\nVuoto=\r\nSegno=\u00A7\u00A7\r\nLungo=") + QString(300, QLatin1Char('z')) + QStringLiteral("\r\n");
  qntest::writeFile(ini, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
  QString out = QStringLiteral("prima");
  EXPECT_TRUE(ReadIniString(ini, QStringLiteral("S"), QStringLiteral("Vuoto"), &out, QStringLiteral("def")));
  EXPECT_EQ(out, QString());
  EXPECT_FALSE(ReadIniString(ini, QStringLiteral("S"), QStringLiteral("Segno"), &out, QStringLiteral("def")));
  EXPECT_EQ(out, QStringLiteral("def"));
  EXPECT_TRUE(ReadIniString(ini, QStringLiteral("S"), QStringLiteral("Lungo"), &out));
  EXPECT_EQ(out.size(), 255);
  // The caller's buffer as its own default; the file found whatever the case of its name.
  out = QStringLiteral("mio");
  EXPECT_FALSE(ReadIniString(ini.toUpper().replace(qntest::root().toUpper(), qntest::root()), QStringLiteral("S"),
                             QStringLiteral("Manca"), &out, out));
  EXPECT_EQ(out, QStringLiteral("mio"));
  EXPECT_TRUE(ReadIniString(QFileInfo(ini).path() + QStringLiteral("/PROVA.INI"), QStringLiteral("s"), QStringLiteral("vuoto"), &out));

  EXPECT_EQ(LeadingInteger(QStringLiteral("  -42abc")), -42);
  EXPECT_EQ(LeadingInteger(QStringLiteral("abc")), 0);
  EXPECT_EQ(LeadingInteger(QStringLiteral("99999999999")), INT32_MAX);
}

// ---- settings record and suite folders ----

TEST_F(EngineTest, SettingsRecordDefaultsAndOddValues) {
  TQnEngineSettings s;
  ReadEngineSettings(s);
  for (int32_t v : {s.DbcEnabled, s.NewLibrary, s.ReactLayout, s.ReactAssiemi, s.ReactCxr, s.ReactMark, s.ReactLinkWire,
                    s.ReactWire, s.AutoBreak, s.OsnapReset, s.NodiAuto, s.LocalCacheSetup, s.VincoliDDa,
                    s.EnableDblClickEvent, s.FastMenu, s.OldDbcUpdate, int32_t(s.SymbolAutoConnections),
                    int32_t(s.AutoBreakForNoSetupSymbols), int32_t(s.HackingPasteClip)})
    EXPECT_EQ(v, 1);
  for (int32_t v : {s.CommaSeparator, s.QnDebug, s.LocalSettings, s.DodirWireSelect, s.AutomaticWires, s.ReferenceTagOption})
    EXPECT_EQ(v, 0);
  win::TRegistry reg;
  EXPECT_TRUE(reg.KeyExists(kAllProducts));
  EXPECT_TRUE(reg.KeyExists(kCadProducts));

  ASSERT_TRUE(reg.OpenKey(kCadProducts, false));
  reg.WriteInteger(QStringLiteral("OldDbcUpdate"), 0);
  reg.WriteInteger(QStringLiteral("SymbolAutoConnections"), 5);
  reg.WriteInt64(QStringLiteral("ReactWire"), 0);
  reg.WriteInteger(QStringLiteral("LocalSettings"), 1);
  ReadEngineSettings(s);
  EXPECT_EQ(s.OldDbcUpdate, 1);
  EXPECT_EQ(s.SymbolAutoConnections, 1);
  EXPECT_EQ(s.ReactWire, 1) << "an 8-byte value gives the default";
  EXPECT_EQ(s.LocalSettings, 1);
  EXPECT_EQ(s.SchxMode, 0) << "the ini fields wait for the main settings file";
}

TEST_F(EngineTest, SuiteFoldersAndTheMainSettingsFile) {
  EngineSettings() = TQnEngineSettings();
  const QString local = qntest::freshDir(QStringLiteral("localcommon"));
  EngineSettings().LocalCommonDir = local + QLatin1Char('/');
  LoadSuitePaths();
  EXPECT_EQ(SuitePaths().CommonDir, local + QLatin1Char('/'));
  EXPECT_EQ(SuitePaths().DataBaseDir, local);
  EXPECT_EQ(SuitePaths().LibraryDir, local + QStringLiteral("/Library/"));
  EXPECT_EQ(SuitePaths().LibMacroDir, local + QStringLiteral("/Library/LibMacro/"));
  EXPECT_EQ(SuitePaths().MainIniFile, local + QStringLiteral("/DALVORO.INI"));
  EXPECT_EQ(SuitePaths().SetupIniFile, local + QStringLiteral("/Def/Setup.ini"));

  // A stored Windows folder, a settings file whose name has another case, the old library.
  const QString data = qntest::freshDir(QStringLiteral("Data"));
  qntest::writeFile(data + QStringLiteral("/Dalvoro.ini"),
                    "[Reserved]\r\nSchxMode=abc\r\n[Code]\r\nUsrTag1=SIGLA\r\nUsrTag2=\r\nUsrAdd3=2\r\n[Calculation]\r\nBlockExtentsLay0=1\r\n");
  QDir().mkpath(data + QStringLiteral("/DEF"));
  qntest::writeFile(data + QStringLiteral("/DEF/CONFIG.INI"), "[x]\r\n");
  qn::RegWriteStr(kAllProducts, QStringLiteral("CommonDir"), QStringLiteral("D:") + QString(data).replace('/', '\\'));
  qn::RegWriteStr(kAllProducts, QStringLiteral("LibraryDir"), QString(300, QLatin1Char('l')));
  qn::RegWriteInt(kAllProducts, QStringLiteral("NewLibrary"), 0);
  LoadSuitePaths();
  EXPECT_EQ(SuitePaths().CommonDir, data + QLatin1Char('/'));
  EXPECT_EQ(SuitePaths().LibraryDir, local + QStringLiteral("/Library/")) << "300 characters count as missing";
  EXPECT_EQ(SuitePaths().MainIniFile, data + QStringLiteral("/Dalvoro.ini"));
  EXPECT_EQ(SuitePaths().SetupIniFile, data + QStringLiteral("/DEF/CONFIG.INI"));
  const TQnEngineSettings& s = EngineSettings();
  EXPECT_EQ(s.SchxMode, 0);
  EXPECT_EQ(s.UseNote, 0);
  EXPECT_EQ(s.UserTags[0], QStringLiteral("SIGLA"));
  EXPECT_EQ(s.UserTags[1], QString()) << "present and empty";
  EXPECT_EQ(s.UserTags[2], QStringLiteral("USER_TAG3"));
  EXPECT_EQ(s.UserTagDescriptions[3], QStringLiteral("Desc. etichetta utente 4"));
  EXPECT_EQ(s.UserTagAdd[2], 1);
  EXPECT_EQ(s.UserTagAdd[0], 0);
  EXPECT_EQ(s.BlockExtentsLay0, 1);

  EXPECT_EQ(CompareSettingsKey(), QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\Exc"));
  EXPECT_EQ(ComparisonTempFile(data), data + QStringLiteral("/Tmp.exc"));

  // Callback 88 reloads the folders with argument 2 only.
  qn::RegWriteStr(kAllProducts, QStringLiteral("CommonDir"), local);
  EXPECT_EQ(QnEditorCallback(88, nullptr, 1), 0);
  EXPECT_EQ(SuitePaths().CommonDir, data + QLatin1Char('/'));
  EXPECT_EQ(QnEditorCallback(88, nullptr, 2), 0);
  EXPECT_EQ(SuitePaths().CommonDir, local + QLatin1Char('/'));
}

// ---- environment and language module ----

TEST_F(EngineTest, EnvironmentFoldersOfTheHostAndTheInstallation) {
  InitEngineEnvironment();
  const TQnEngineSettings& s = EngineSettings();
  const QString host = QFileInfo(win::ProgramFilePath()).path();
  EXPECT_EQ(s.HostDir, host + QLatin1Char('/'));
  EXPECT_EQ(s.SuiteDir, QFileInfo(host).path() + QLatin1Char('/'));
  EXPECT_EQ(s.KitCode, QStringLiteral("ODA"));
  EXPECT_TRUE(s.UserDataDir.endsWith(QStringLiteral("/Norvane/2026.it/Voltrane/ODA/"))) << s.UserDataDir.toStdString();
  EXPECT_TRUE(QFileInfo(s.UserDataDir).isDir());
  // No LocalCommonDir value: the machine data folder's Norvane/R2026/Common.
  EXPECT_EQ(s.LocalCommonDir, machineData + QStringLiteral("/Norvane/R2026/Common/"));
  EXPECT_TRUE(QFileInfo(s.LocalCommonDir).isDir());
  EXPECT_EQ(s.DragIniFile, s.LocalCommonDir + QStringLiteral("DRAG01.INI"));

  const QString stored = qntest::freshDir(QStringLiteral("LocalData"));
  WriteMachine(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"),
               QString(stored).replace('/', '\\').toUpper().replace(qntest::root().toUpper().replace('/', '\\'),
                                                                    QString(qntest::root()).replace('/', '\\')) + QStringLiteral("\\"));
  qntest::writeFile(stored + QStringLiteral("/Drag01.ini"), "[General]\r\nAzione=12\r\n");
  InitEngineEnvironment();
  EXPECT_EQ(s.LocalCommonDir, stored + QLatin1Char('/')) << "found ignoring case, one separator";
  EXPECT_EQ(s.DragIniFile, stored + QStringLiteral("/Drag01.ini"));
  EXPECT_EQ(ReadInstructionValue(QStringLiteral("Azione")), QStringLiteral("12"));
  EXPECT_EQ(ReadInstructionValue(QStringLiteral("Manca")), QString());

  WriteMachine(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), stored + QStringLiteral("/manca"));
  InitEngineEnvironment();
  EXPECT_EQ(s.LocalCommonDir, machineData + QStringLiteral("/Norvane/R2026/Common/"));

  // The user data folder follows the language of the string table.
  qn::SetResourceTranslator([](const QString& text) { return text == QStringLiteral("Sì") ? QStringLiteral("Yes") : QString(); });
  InitEngineEnvironment();
  EXPECT_TRUE(s.UserDataDir.endsWith(QStringLiteral("/2026.en/Voltrane/ODA/")));
  qn::SetResourceTranslator([](const QString& text) { return text == QStringLiteral("Sì") ? QStringLiteral("Oui") : QString(); });
  InitEngineEnvironment();
  EXPECT_TRUE(s.UserDataDir.endsWith(QStringLiteral("/2026.it/Voltrane/ODA/")));
  qn::SetResourceTranslator({});

  const QString blocked = qntest::freshDir(QStringLiteral("blocked")) + QStringLiteral("/file");
  qntest::writeFile(blocked, "x");
  EXPECT_FALSE(ForceDirectories(blocked + QStringLiteral("/sub/dir")));
  EXPECT_TRUE(ForceDirectories(qntest::freshDir(QStringLiteral("force")) + QStringLiteral("/a/b/c")));
}

TEST_F(EngineTest, TranslationsKeepTheirPlaceholders) {
  // Localization empty on the machine, "fr" for the user.
  WriteMachine(kAllProducts, QStringLiteral("Localization"), QString());
  qn::RegWriteStr(kAllProducts, QStringLiteral("Localization"), QStringLiteral("fr"));
  EXPECT_EQ(ReadLocalization(), QStringLiteral("fr"));
  qn::RegWriteStr(kAllProducts, QStringLiteral("Localization"), QStringLiteral("../fr"));
  EXPECT_EQ(ReadLocalization(), QString()) << "a plain folder name only";

  const QString file = qntest::freshDir(QStringLiteral("lng")) + QStringLiteral("/Host.lng");
  qntest::writeFile(file, QStringLiteral(R"({"Sì": "Yes", "Blocco %s non trovato in libreria.": "Block %s not found.",
                    "Punto di ingresso alla funzione \"%s\" non trovato.": "Entry %d missing."})").toUtf8());
  ASSERT_TRUE(qn::LoadLanguageFile(file));
  EXPECT_EQ(GetResourceLanguage(), 1);
  EXPECT_EQ(LoadResString(227), QStringLiteral("Block %s not found."));
  EXPECT_EQ(LoadResString(693), BuiltInString(693)) << "a translation reading other arguments is not used";
  // A damaged module leaves the texts in force.
  qntest::writeFile(file, "{ damaged");
  EXPECT_FALSE(qn::LoadLanguageFile(file));
  EXPECT_EQ(LoadResString(227), QStringLiteral("Block %s not found."));
  qn::SetResourceTranslator({});
}

// ---- messages and binding ----

TEST_F(EngineTest, BoxesOwnersCaptionsAndBinding) {
  win::ScriptedMessagePresenter presenter;
  SetCurrentDwg(nullptr);
  SetCachedHostWindow(0);
  ShowError(QStringLiteral("uno"));
  SetCachedHostWindow(4242);
  ShowResMessage(227, QStringLiteral("MOTORE"), win::MB_OK | win::MB_ICONERROR);
  AskResMessage(106, win::MB_YESNO);
  {
    CDwg view;  // current, without a notify function: no owner even with a host window
    SetCurrentDwg(&view);
    ShowError(QStringLiteral("due"));
    SetCurrentDwg(nullptr);
  }
  ASSERT_EQ(presenter.shown().size(), 4u);
  EXPECT_EQ(presenter.shown()[0].owner, 0u);
  EXPECT_EQ(presenter.shown()[0].caption, QStringLiteral("Errore"));
  EXPECT_EQ(presenter.shown()[0].icon(), win::MB_ICONEXCLAMATION);
  EXPECT_EQ(presenter.shown()[1].owner, 4242u);
  EXPECT_EQ(presenter.shown()[1].text, QStringLiteral("Blocco MOTORE non trovato in libreria."));
  EXPECT_FALSE(presenter.shown()[1].caption.isEmpty()) << "the product title, never an empty caption";
  EXPECT_EQ(presenter.shown()[1].caption, EngineTitleText());
  EXPECT_EQ(presenter.shown()[2].buttons(), win::MB_YESNO);
  EXPECT_EQ(presenter.shown()[3].owner, 0u);
  presenter.clear();

  // Binding: a function the library lacks shows 693 at every call; a missing library 307.
  EXPECT_NE(GetLibraryProc(kToolbenchLibrary, QStringLiteral("QnGetInfo")), nullptr);
  EXPECT_EQ(GetLibraryProc(kToolbenchLibrary, QStringLiteral("QnNessuna")), nullptr);
  EXPECT_EQ(GetLibraryProc(kToolbenchLibrary, QStringLiteral("QnNessuna")), nullptr);
  EXPECT_EQ(GetLibraryProc(QStringLiteral("Manca122.dll"), QStringLiteral("QnGetInfo")), nullptr);
  EXPECT_EQ(GetLibraryProc(QStringLiteral("../bin/Toolbench122.dll"), QStringLiteral("QnGetInfo")), nullptr) << "program folder only";
  ASSERT_EQ(presenter.shown().size(), 4u);
  EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("Punto di ingresso alla funzione \"QnNessuna\" non trovato."));
  EXPECT_EQ(presenter.shown()[1].text, presenter.shown()[0].text);
  EXPECT_EQ(presenter.shown()[2].text,
            QStringLiteral("Impossibile trovare il modulo Manca122.dll nei percorsi predefiniti di sistema."));
  EXPECT_EQ(presenter.shown()[2].icon(), win::MB_ICONERROR);
  SetCachedHostWindow(0);
}

TEST(EngineMessages, LanguageByTheWordForYes) {
  const std::pair<const char*, int> cases[] = {{"Oui", 2}, {"Yes", 1}, {"Sim", 3}, {"yes", 0}, {"Sì", 0}, {"Ja", 0}};
  for (const auto& [yes, language] : cases) {
    const QString word = QString::fromUtf8(yes);
    qn::SetResourceTranslator([word](const QString& text) { return text == QStringLiteral("Sì") ? word : QString(); });
    EXPECT_EQ(GetResourceLanguage(), language) << yes;
  }
  qn::SetResourceTranslator({});
  EXPECT_EQ(FormatPlaceholders(QStringLiteral("%s ha %d%% di %.2f")), QStringList({"%s", "%d", "%.2f"}));
  EXPECT_EQ(LoadResString(1125), QStringLiteral("Disegno protetto da password."));
  EXPECT_EQ(LoadResString(99999), QString());
  for (int id : {105, 227, 239, 307, 314, 693, 975, 1049, 1125, 1158, 1169}) EXPECT_FALSE(BuiltInString(id).isEmpty()) << id;
}

// The named blocks made at load: private to the user, of 1,024 bytes.
TEST(EngineLoad, SharedBlocksArePrivateToTheUser) {
  for (const char* name : {"QNSelvanto", "QNTesrin"}) {
    const QFileInfo block(QStringLiteral("/dev/shm") + win::TSharedBlock::SystemName(QString::fromLatin1(name)));
    ASSERT_TRUE(block.exists()) << name;
    EXPECT_EQ(block.size(), 1024);
    EXPECT_EQ(block.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0) << name;
  }
}

TEST(EngineCallbacks, TheTableHoldsTheLoadTimeIds) {
  for (int id : {88, 48, 44, 47, 94, 74, 96, 93, 95}) EXPECT_TRUE(HasEditorCallback(id)) << id;
  EXPECT_FALSE(HasEditorCallback(1));
  EXPECT_EQ(QnEditorCallback(1, nullptr, 0), 0);
  {
    TEditorCallbackRegistration extra({{500, [](int32_t id, void*, int32_t argument) -> intptr_t { return id + argument; }}});
    EXPECT_EQ(QnEditorCallback(500, nullptr, 3), 503);
  }
  EXPECT_TRUE(HasEditorCallback(88)) << "the load-time registrations hold the table";
}

// ---- the view object ----

struct ViewFixture : ::testing::Test {
  void SetUp() override {
    auto db = dk::DkDatabase::create();
    db->setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, 1);
    view = std::make_unique<CDwg>();
    view->Load(0, std::move(db));
    ASSERT_TRUE(view->IsValid());
  }
  dk::DkGsDevice& device() { return *view->ActiveDevice(); }
  std::unique_ptr<CDwg> view;
};

TEST_F(ViewFixture, BackgroundModesAndPalettes) {
  struct Case {
    int mode;
    dk::DkColorRef colour;
    dk::DkColorRef background;
    bool clearScreen;
    bool transparent;
  };
  const Case cases[] = {
      {0, 0x123456, 0x000000, true, false}, {1, 0, 0xFFFFFF, true, false},     {2, 0x00FF0000, 0x00FF0000, true, false},
      {2, 0x0000FF00, 0x0000FF00, true, false}, {3, 0x123456, 0xFFFFFFFF, false, true}, {5, 0x123456, 0xFFFFFFFF, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    view->ApplyBGMode(c.mode, c.colour);
    EXPECT_EQ(view->BackgroundColour(), c.background);
    EXPECT_EQ(device().backgroundColor(), c.background);
    EXPECT_EQ(device().get(QStringLiteral("ClearScreen")).toBool(), c.clearScreen);
    EXPECT_EQ(device().logicalPalette()[0], c.background);
    EXPECT_EQ(view->FirstView()->isClearTransparent(), c.transparent);
    if (!c.transparent) {
      EXPECT_EQ(view->FirstView()->clearColor().value_or(1), c.background);
    }
  }
  // Light or dark palette: entry 7 black on a light background, white on a dark one.
  view->ApplyBGMode(2, 0x00800000);
  EXPECT_EQ(device().logicalPalette()[7], 0x000000u);
  view->ApplyBGMode(2, 0x007F7F7F);
  EXPECT_EQ(device().logicalPalette()[7], 0xFFFFFFu);

  view->SetMonochrome(true);
  EXPECT_EQ(device().logicalPalette()[0], 0xFFFFFFu);
  for (int i = 1; i < 256; ++i) ASSERT_EQ(device().logicalPalette()[size_t(i)], 0u) << i;
  EXPECT_EQ(device().backgroundColor(), 0xFFFFFFu);
  // The background comes back with the colours, rather than staying white.
  view->SetMonochrome(false);
  EXPECT_EQ(device().backgroundColor(), 0x007F7F7Fu);
}

TEST_F(ViewFixture, ViewFlagsCanvasModesAndRepaintRequests) {
  struct Log {
    QStringList flags;
    static intptr_t Notify(void* data, int32_t code, intptr_t argument) {
      if (code == 5) static_cast<Log*>(data)->flags << QString::fromUtf16(reinterpret_cast<const char16_t*>(argument));
      return 0;
    }
  } log;
  view->SetHostLink(&log, &Log::Notify);
  TheApp().osmode = 1;
  view->SetCanvas(0, 4321);
  EXPECT_EQ(view->CanvasMode(), 4321) << "an unlisted mode is stored";
  TheApp().osmode = 0;
  TheApp().dgnosnap = 1;
  view->SetCanvas(0, CanvasDC);
  TheApp().dgnosnap = 0;
  EXPECT_EQ(log.flags, QStringList({"6", "5"}));

  int paints = 0;
  win::WindowCreateParams params;
  params.proc = [&paints](win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
    if (m == win::WM_PAINT) ++paints;
    return win::DefWindowProc(w, m, wp, lp);
  };
  const win::HWND window = win::CreateWindow(params);
  QWidget* widget = win::WidgetForWindow(window, true);
  ASSERT_NE(widget, nullptr);
  widget->resize(40, 30);
  widget->show();
  const win::HDC dc = win::GetDC(window);
  view->SetCanvas(dc, CanvasDoubleBuffered);
  EXPECT_EQ(device().get(QStringLiteral("WindowHDC")).value<quintptr>(), dc);
  EXPECT_TRUE(device().get(QStringLiteral("DoubleBufferEnabled")).toBool());
  int32_t rect[4] = {0, 0, 39, 29};
  view->TargetRect(rect, 1);
  EXPECT_EQ(device().deviceRect(), QRectF(0, 0, 39, 29)) << "2412 resizes at once";
  int32_t other[4] = {0, 0, 9, 9};
  view->TargetRect(other, 2);
  view->TargetRect(other, 0);
  EXPECT_EQ(other[2], 39);
  view->Redraw();
  EXPECT_EQ(device().get(QStringLiteral("WindowHDC")).value<quintptr>(), dc) << "2412 keeps the host's device context";
  EXPECT_EQ(device().deviceRect(), QRectF(0, 0, 39, 29));
  view->Invalidate();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 1);
  view->SetCanvas(dc, CanvasDC);
  view->Invalidate();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 1) << "other modes leave the repaint to the host";
  view.reset();
  EXPECT_EQ(win::ReleaseDC(window, dc), 1);
  win::DestroyWindow(window);
}

TEST(EngineViews, CurrentDrawingFollowsOpenAndFree) {
  const QString path = QStringLiteral(QN_DWG_SAMPLES "/example_2018.dwg");
  if (!QFile::exists(path)) GTEST_SKIP() << "sample drawings missing";
  win::ScriptedMessagePresenter presenter;
  const std::u16string p = path.toStdU16String();
  DcView* first = OpenDwg(p.c_str(), nullptr, 0, 0, nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(reinterpret_cast<DcView*>(CurrentDwg()), first);
  const std::u16string missing = QStringLiteral("/nessuno/manca.dwg").toStdU16String();
  auto owner = [](void*, int32_t code, intptr_t) -> intptr_t { return code == 1 ? 55 : 0; };
  EXPECT_EQ(OpenDwg(missing.c_str(), nullptr, 0, 0, nullptr, owner), nullptr);
  EXPECT_EQ(CurrentDwg(), nullptr) << "a failed open leaves no current drawing";
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].owner, 55u) << "owned by the window of code 1";
  EXPECT_EQ(presenter.shown()[0].caption, QStringLiteral("Errore"));
  DcView* second = OpenDwg(p.c_str(), nullptr, 0, 0, nullptr, nullptr);
  EXPECT_EQ(reinterpret_cast<DcView*>(CurrentDwg()), second);
  FreeDwg(first);
  EXPECT_EQ(reinterpret_cast<DcView*>(CurrentDwg()), second);
  FreeDwg(second);
  EXPECT_EQ(CurrentDwg(), nullptr);

  // A database the host holds: the view takes it over, asks code 1 once and becomes current.
  int parentAsked = 0;
  auto notify = [](void* data, int32_t code, intptr_t) -> intptr_t {
    if (code == 1) ++*static_cast<int*>(data);
    return 0;
  };
  DcView* loaded = LoadDwg(dk::DkDatabase::create().release(), nullptr, CanvasDC, 0, &parentAsked, notify);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(parentAsked, 1);
  EXPECT_EQ(reinterpret_cast<DcView*>(CurrentDwg()), loaded);
  FreeDwg(loaded);
  EXPECT_EQ(CurrentDwg(), nullptr);
}

// The layout "Model" becomes current where the drawing has one; without it the current
// layout stays.
TEST(EngineViews, ModelLayoutBecomesCurrent) {
  for (bool withModel : {true, false}) {
    auto db = dk::DkDatabase::create();
    db->setHeaderInt(QStringLiteral("$TILEMODE"), 70, 0);
    if (!withModel) {
      auto* layouts = db->open<dk::DkDictionary>(db->idOf(db->namedObject(QStringLiteral("ACAD_LAYOUT"))), dk::DkOpenMode::kForWrite);
      layouts->remove(QStringLiteral("Model"));
      layouts->close();
    }
    DcView* view = LoadDwg(db.release(), nullptr, CanvasDC, 0, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(CurrentDwg()->Database()->headerInt(QStringLiteral("$TILEMODE"), -1), withModel ? 1 : 0);
    EXPECT_EQ(CurrentDwg()->FirstView()->space(), withModel ? CurrentDwg()->Database()->modelSpaceId().handle
                                                            : CurrentDwg()->Database()->paperSpaceId().handle);
    FreeDwg(view);
  }
}

}  // namespace
