// The library's entry as other modules meet it: the module information and its caller
// check, the set-up done once, CloseDll, the tables registered by name, the ini handles,
// the registry keys and the frontispiece switch. Each test is a process of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <QWidget>

#include <vector>

#include "common/paths/install_root.h"
#include "common/settings/registry_routines.h"
#include "platform/win/atom_table.h"
#include "platform/win/registry.h"
#include "common/forms/modal_script.h"
#include "toolbench.h"
#include "toolbench_helpers.h"

namespace {

using tbtest::Toolbench;
using tbtest::U16;

const QString kUpdateKey = QStringLiteral("Software\\Norvane\\R12.2\\QnUpdate");

// A caller buffer with guard characters behind it.
struct GuardedBuffer {
  explicit GuardedBuffer(int size) : size(size), chars(size_t(size) + 8, u'\xAAAA') {}
  char16_t* data() { return chars.data(); }
  QString text() const { return QString::fromUtf16(chars.data()); }
  bool guardsIntact() const {
    for (size_t i = size_t(size); i < chars.size(); ++i)
      if (chars[i] != u'\xAAAA') return false;
    return true;
  }
  int size;
  std::vector<char16_t> chars;
};

bool MachineFoldersMade() { return !QDir(qntest::root() + "/t/machine").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot); }

TEST(EntryExports, InfoGivesTheVersionTextOfEachProjectFileKind) {
  Toolbench tb;
  auto getInfo = TB_BIND(tb, QnGetInfo);
  ASSERT_TRUE(getInfo) << dlerror();
  tbtest::UseFreshCommonFolder();
  const struct {
    int kind;
    const char* text;
    int result;
  } cases[] = {{1, "024", 1}, {2, "016", 1}, {3, "014", 1}, {4, "006", 1}, {5, "009", 1},
               {0, "", 0},    {6, "", 0},    {7, "", 0},    {-1, "", 0}};
  for (const auto& c : cases) {
    GuardedBuffer buffer(TB_TEXT_BUFFER_CHARS);
    EXPECT_EQ(getInfo(c.kind, buffer.data()), c.result) << c.kind;
    EXPECT_EQ(buffer.text(), QString::fromLatin1(c.text)) << c.kind;
    EXPECT_TRUE(buffer.guardsIntact());
  }
  EXPECT_EQ(getInfo(1, nullptr), 0);
}

TEST(EntryExports, InfoAskedByTheEngineDerivesNoPathsAndChecksNoUpdate) {
  Toolbench tb;
  auto getInfo = TB_BIND(tb, QnGetInfo);
  ASSERT_TRUE(getInfo) << dlerror();
  tbtest::UseFreshCommonFolder();
  const QString stubs = qntest::binDir() + "/cadstubs";
  ASSERT_NE(win::AddAtom(qn::ROOT_MARKER_ATOM), 0);
  ASSERT_NE(win::AddAtom(qn::ROOT_ATOM_PREFIX + stubs), 0);
  void* engine = dlopen(qPrintable(stubs + "/Drawcore122.so"), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(engine, nullptr) << dlerror();
  auto callGetInfo = reinterpret_cast<int (*)(decltype(&QnGetInfo))>(dlsym(engine, "StubCallQnGetInfo"));
  ASSERT_TRUE(callGetInfo);
  EXPECT_EQ(callGetInfo(getInfo), 1);
  EXPECT_FALSE(MachineFoldersMade());
  EXPECT_FALSE(qn::RegKeyExists(kUpdateKey));
  // The engine stays the caller for the process: a later call from here does no more.
  char16_t buffer[TB_TEXT_BUFFER_CHARS];
  EXPECT_EQ(getInfo(2, buffer), 1);
  EXPECT_FALSE(MachineFoldersMade());
  EXPECT_FALSE(qn::RegKeyExists(kUpdateKey));
}

TEST(EntryExports, InfoAskedByAnotherModuleSetsUpAndChecksForUpdatesOncePerProcess) {
  Toolbench tb;
  auto getInfo = TB_BIND(tb, QnGetInfo);
  ASSERT_TRUE(getInfo) << dlerror();
  tbtest::UseFreshCommonFolder();
  char16_t buffer[TB_TEXT_BUFFER_CHARS];
  EXPECT_EQ(getInfo(1, buffer), 1);
  EXPECT_TRUE(MachineFoldersMade());
  // The first check only stamps its dates.
  EXPECT_NE(qn::RegReadFloat(kUpdateKey, "LastExecute", 0), 0);
  {
    win::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\" + kUpdateKey, false));
    ASSERT_TRUE(registry.DeleteValue("LastExecute"));
  }
  EXPECT_EQ(getInfo(1, buffer), 1);
  win::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey("\\" + kUpdateKey, false));
  EXPECT_FALSE(registry.ValueExists("LastExecute"));
}

// The settings file the library writes, wherever its set-up put it.
QStringList MainIniFiles() {
  QStringList found;
  QDirIterator it(qntest::root() + "/t", {"Dalvoro.ini"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  return found;
}

TEST(EntryExports, FrontispieceSwitchHandsBackThePreviousValueAndTheSetUpRunsOnce) {
  Toolbench tb;
  auto select = TB_BIND(tb, QnSelectFrontespizio);
  ASSERT_TRUE(select) << dlerror();
  tbtest::UseFreshCommonFolder();
  uint8_t flag = 0;
  EXPECT_EQ(select(0, &flag), 0);
  EXPECT_EQ(flag, 1);  // the default
  const QStringList files = MainIniFiles();
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(qntest::iniReadByPython(files[0]), "Page Setup/TitleHeader=0");
  // A second call does not derive the folders again, even when the settings say otherwise.
  tbtest::UseFreshCommonFolder("elsewhere");
  flag = 1;
  EXPECT_EQ(select(0, &flag), 0);
  EXPECT_EQ(flag, 0);  // what the first call wrote
  EXPECT_EQ(MainIniFiles(), files);
  EXPECT_EQ(qntest::iniReadByPython(files[0]), "Page Setup/TitleHeader=1");
  EXPECT_EQ(select(0, nullptr), 0);
}

TEST(EntryExports, CloseDllWithNothingCachedOrTwiceDoesNothing) {
  Toolbench tb;
  auto closeDll = TB_BIND(tb, CloseDll);
  auto getInfo = TB_BIND(tb, QnGetInfo);
  ASSERT_TRUE(closeDll && getInfo) << dlerror();
  closeDll();
  closeDll();
  tbtest::UseFreshCommonFolder();
  char16_t buffer[TB_TEXT_BUFFER_CHARS];
  EXPECT_EQ(getInfo(3, buffer), 1);
  closeDll();
  closeDll();
  EXPECT_EQ(QString::fromUtf16(buffer), "014");
}

TEST(EntryExports, TheEnginesTablesOpenByNameInAFreshProcess) {
  Toolbench tb;
  auto dbOpen = TB_BIND(tb, QnDbOpen);
  auto close = tb.get<int32_t (*)(DBDATA*)>("d4close");
  ASSERT_TRUE(dbOpen && close) << dlerror();
  const QString common = tbtest::UseFreshCommonFolder();
  // The first call of the process: the two tables of this library are made from their
  // definitions in the database folder.
  for (const char* name : {"DEF031.DBF", "DEF048.DBF"}) {
    DBDATA table = nullptr;
    ASSERT_EQ(dbOpen(U16(name), &table, nullptr, 0), 0) << name;
    ASSERT_NE(table, nullptr);
    close(&table);
  }
  const QString script = QStringLiteral(
      "import dbf,sys\n"
      "for path in sys.argv[1:]:\n"
      "  t = dbf.Table(path)\n"
      "  t.open()\n"
      "  print(';'.join(t.structure()).upper())\n"
      "  t.close()\n");
  EXPECT_EQ(tbtest::RunPython(script, {common + "/Database/Def031.dbf", common + "/Database/def048.dbf"}),
            "UTF8 N(1,0);POSIZIONE N(5,0);MESSAGGIO C(80);LARGHEZZA N(5,0);ALTEZZA N(5,0);SINOMARG N(1,0);"
            "MARGINE N(5,0);BORDO N(5,0);PIEGATURA N(1,0);SETUP N(1,0);COLSQUAD N(5,0);COLBORDO N(5,0);"
            "DISPOSIZ N(1,0);FORMATO N(5,0);SQUADR N(5,0);SCALADIS N(10,4);SCALASIM N(10,4);UM N(5,0)\n"
            "UTF8 N(1,0);CLS_UID C(32);COD_COS C(3);SER_COS C(30);SIG_COS C(40);DES_BRV C(64);TIP_CEL N(3,0);"
            "CID_MAC C(32);CODICE2 C(32);SET_PRF L;DAT_MOD D;MEM_EXT M\n");
  // Every registered table the engine opens by name.
  for (const char* name : {"DB030.DBF", "DB050.DBF", "DEF008.DBF", "DEF027.DBF", "DEF029.DBF", "DEF031.DBF",
                           "DEF039.DBF", "DEF048.DBF", "D_020.DBF", "D_070.DBF", "D_071.DBF", "LIB001.ITA"}) {
    DBDATA table = nullptr;
    EXPECT_EQ(dbOpen(U16(name), &table, nullptr, 0), 0) << name;
    if (table) close(&table);
  }
  DBDATA table = nullptr;
  EXPECT_EQ(dbOpen(U16("DEF999.DBF"), &table, nullptr, 0), 70);
  EXPECT_EQ(table, nullptr);
}

TEST(EntryExports, MemoryIniByItsOps) {
  Toolbench tb;
  auto memIni = TB_BIND(tb, QnMemIni);
  ASSERT_TRUE(memIni) << dlerror();
  auto text = [](void* value) { return value ? QString::fromUtf16(static_cast<const char16_t*>(value)) : "<nil>"; };
  void* ini = memIni(0, nullptr, U16("[Cell]\r\nCELL_ID=7\r\n[Other]\r\nA=1\r\n"), nullptr, nullptr);
  ASSERT_NE(ini, nullptr);
  void* value = memIni(3, ini, U16("Cell"), U16("CELL_ID"), nullptr);
  EXPECT_EQ(text(value), "7");
  // An empty value is not written: the key keeps its value.
  EXPECT_EQ(memIni(5, ini, U16("Cell"), U16("CELL_ID"), U16("")), nullptr);
  EXPECT_EQ(memIni(5, ini, U16("Cell"), U16("CELL_ID"), nullptr), nullptr);
  EXPECT_EQ(text(memIni(3, ini, U16("Cell"), U16("CELL_ID"), nullptr)), "7");
  // The text handed out stays valid until the next call on the handle.
  void* first = memIni(3, ini, U16("Other"), U16("A"), nullptr);
  const QString copied = text(first);
  EXPECT_EQ(copied, "1");
  EXPECT_EQ(memIni(5, ini, U16("Other"), U16("B"), U16("two")), nullptr);
  EXPECT_EQ(text(memIni(3, ini, U16("Other"), U16("B"), nullptr)), "two");
  EXPECT_EQ(memIni(4, ini, U16("Other"), nullptr, nullptr), nullptr);
  EXPECT_EQ(text(memIni(3, ini, U16("Other"), U16("B"), nullptr)), "");
  EXPECT_EQ(text(memIni(3, ini, nullptr, nullptr, nullptr)), "");
  // Unknown ops and nil handles do nothing.
  EXPECT_EQ(memIni(9, ini, nullptr, nullptr, nullptr), nullptr);
  for (int op : {2, 3, 4, 5, 6}) EXPECT_EQ(memIni(op, nullptr, U16("Cell"), U16("X"), U16("Y")), nullptr);
  EXPECT_EQ(memIni(2, ini, nullptr, nullptr, nullptr), nullptr);
}

TEST(EntryExports, IniHandlesFreedOrOfTheOtherKindAreRefused) {
  Toolbench tb;
  auto memIni = TB_BIND(tb, QnMemIni);
  auto fileIni = TB_BIND(tb, QnFileIni);
  ASSERT_TRUE(memIni && fileIni) << dlerror();
  const QString file = qntest::freshDir("ini_kinds") + "/a.ini";
  qntest::writeFile(file, "[A]\nB=1\n");
  void* memory = memIni(0, nullptr, U16("[A]\r\nB=2\r\n"), nullptr, nullptr);
  void* onDisk = fileIni(1, nullptr, U16(file), nullptr, nullptr);
  ASSERT_TRUE(memory && onDisk);
  int madeUp[8] = {0};
  // Each kind refuses the other's handles and made-up ones: nothing is read or written.
  for (int op : {3, 4, 5, 2}) {
    EXPECT_EQ(memIni(op, onDisk, U16("A"), U16("B"), U16("x")), nullptr);
    EXPECT_EQ(memIni(op, madeUp, U16("A"), U16("B"), U16("x")), nullptr);
    EXPECT_EQ(fileIni(op, memory, U16("A"), U16("B"), U16("x")), nullptr);
    EXPECT_EQ(fileIni(op, madeUp, U16("A"), U16("B"), U16("x")), nullptr);
  }
  EXPECT_EQ(QString::fromUtf16(static_cast<const char16_t*>(memIni(3, memory, U16("A"), U16("B"), nullptr))), "2");
  EXPECT_EQ(memIni(2, memory, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(fileIni(2, onDisk, nullptr, nullptr, nullptr), nullptr);
  // Freed: every op refuses them, a second free included.
  for (int op : {3, 4, 5, 2}) {
    EXPECT_EQ(memIni(op, memory, U16("A"), U16("B"), U16("x")), nullptr);
    EXPECT_EQ(fileIni(op, onDisk, U16("A"), U16("B"), U16("x")), nullptr);
  }
  EXPECT_EQ(qntest::readFile(file), "[A]\nB=1\n");
}

TEST(EntryExports, FileIniKeepsTheFilesEncodingAndSavesOnlyWhenChanged) {
  Toolbench tb;
  auto fileIni = TB_BIND(tb, QnFileIni);
  ASSERT_TRUE(fileIni) << dlerror();
  const QString folder = qntest::freshDir("ini");
  const QString utf16 = folder + "/wide.ini";
  QByteArray bytes("\xFF\xFE", 2);
  const QString content = QString::fromUtf8("[Gen]\r\nNome=Città\r\n");
  bytes += QByteArray(reinterpret_cast<const char*>(content.utf16()), content.size() * 2);
  qntest::writeFile(utf16, bytes);
  void* ini = fileIni(1, nullptr, U16(utf16), nullptr, nullptr);
  ASSERT_NE(ini, nullptr);
  EXPECT_EQ(QString::fromUtf16(static_cast<const char16_t*>(fileIni(3, ini, U16("Gen"), U16("Nome"), nullptr))),
            QString::fromUtf8("Città"));
  EXPECT_EQ(QString::fromUtf16(static_cast<const char16_t*>(fileIni(3, ini, U16("Gen"), U16("Altro"), U16("def")))),
            "def");
  EXPECT_EQ(fileIni(5, ini, U16("Gen"), U16("Altro"), U16("€uro")), nullptr);
  EXPECT_EQ(fileIni(2, ini, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(qntest::readFile(utf16).startsWith("\xFF\xFE"));
  EXPECT_EQ(qntest::iniReadByPython(utf16, "utf-16"), QString::fromUtf8("Gen/Altro=€uro\nGen/Nome=Città"));

  // Unchanged: the file is not written again.
  const QString plain = folder + "/plain.ini";
  qntest::writeFile(plain, "[A]\nB=1\n");
  const QDateTime written = QFileInfo(plain).lastModified();
  QFile(plain).setPermissions(QFileDevice::ReadOwner);
  ini = fileIni(1, nullptr, U16(plain), nullptr, nullptr);
  EXPECT_EQ(fileIni(4, nullptr, U16("A"), nullptr, nullptr), nullptr);
  EXPECT_EQ(fileIni(7, ini, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(fileIni(2, ini, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(QFileInfo(plain).lastModified(), written);
  EXPECT_EQ(qntest::readFile(plain), "[A]\nB=1\n");
}

TEST(EntryExports, DeleteKeyRemovesOnlyTheSuitesKeysAndTheCadMenuKeys) {
  Toolbench tb;
  auto deleteKey = TB_BIND(tb, QnDeleteKey);
  auto voltrane = TB_BIND(tb, DeleteKeyMenuVoltrane);
  auto brevix = TB_BIND(tb, DeleteKeyMenuBrevix);
  ASSERT_TRUE(deleteKey && voltrane && brevix) << dlerror();
  const QString menus = "Software\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:409\\Profiles\\Voltrane2026\\Menus";
  const QString lt = "Software\\Autodesk\\AutoCAD LT\\R8\\ACLT-1:410\\Profiles\\<<profilo senza nome>>\\Menus";
  for (const QString& key : {QString("Software\\Norvane\\R12.2\\Toolbench\\Old"), QString("Software\\Norvane\\R12.2"),
                             QString("Software\\Other\\Program"), menus + "\\Group1", menus, lt})
    qn::RegWriteInt(key, "Probe", 1);
  const struct {
    QString key;
    int existsAfter;  // the probe value's key still there
  } cases[] = {{"Software\\Other\\Program", 1},
               {"Software\\Norvane\\R12.2\\..\\..\\Other\\Program", 1},
               {"Software\\Norvane\\R12.2", 1},
               {"software\\norvane\\r12.2\\toolbench\\old", 0},
               {menus + "\\Group1", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(deleteKey(U16(c.key)), 0);
    const QString probe = c.key.contains("..") ? "Software\\Other\\Program" : c.key;
    EXPECT_EQ(qn::RegKeyExists(probe), c.existsAfter != 0) << c.key.toStdString();
  }
  EXPECT_EQ(deleteKey(nullptr), 0);
  EXPECT_EQ(deleteKey(U16("")), 0);
  EXPECT_EQ(voltrane(), 0);
  EXPECT_FALSE(qn::RegKeyExists(menus));
  EXPECT_TRUE(qn::RegKeyExists(lt));
  EXPECT_EQ(brevix(), 0);
  EXPECT_FALSE(qn::RegKeyExists(lt));
  EXPECT_EQ(brevix(), 0);  // nothing left: still 0
  EXPECT_TRUE(qn::RegKeyExists("Software\\Norvane\\R12.2"));
}

TEST(EntryExports, ManufacturerCodeNormalisedInItsBuffer) {
  Toolbench tb;
  auto check = TB_BIND(tb, QnCheckCOD_COS);
  ASSERT_TRUE(check) << dlerror();
  GuardedBuffer buffer(TB_TEXT_BUFFER_CHARS);
  const QString code = QString(300, u'x');
  std::copy(code.utf16(), code.utf16() + TB_TEXT_BUFFER_CHARS - 1, buffer.data());
  buffer.data()[TB_TEXT_BUFFER_CHARS - 1] = 0;
  check(buffer.data());
  EXPECT_TRUE(buffer.guardsIntact());
  check(nullptr);
}

}  // namespace

namespace {

TEST(EntryExports, HelpOpensWithTheViewerGivenTheFileAsOneArgument) {
  Toolbench tb;
  auto help = TB_BIND(tb, QnTesrinHelp);
  ASSERT_TRUE(help) << dlerror();
  tbtest::UseFreshCommonFolder();
  // An installation whose path has blanks and a shell's special characters.
  const QString modules = qntest::freshDir("inst all;$(x)/bin");
  ASSERT_NE(win::AddAtom(qn::ROOT_MARKER_ATOM), 0);
  ASSERT_NE(win::AddAtom(qn::ROOT_ATOM_PREFIX + modules), 0);
  const QString seen = qntest::freshDir("viewer") + "/seen.txt";
  const QString viewer = qntest::root() + "/t/viewer/viewer.sh";
  qntest::writeFile(viewer, ("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + seen + "'\n").toUtf8());
  QFile(viewer).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qn::RegWriteStr("Software\\Norvane\\R12.2\\Toolbench", "HelpViewer", viewer);
  help();
  for (int i = 0; i < 200 && !QFileInfo::exists(seen); ++i) QThread::msleep(20);
  QThread::msleep(50);
  EXPECT_EQ(QString::fromUtf8(qntest::readFile(seen)), "1|" + qntest::root() + "/t/inst all;$(x)/Help/Tesrin.chm");
}

TEST(EntryExports, TheArticleCardOutlivesCloseDllUntilAskedToGo) {
  Toolbench tb;
  auto card = TB_BIND(tb, QnChi6);
  auto closeDll = TB_BIND(tb, CloseDll);
  ASSERT_TRUE(card && closeDll) << dlerror();
  tbtest::UseFreshCommonFolder();
  auto cards = [] {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->windowTitle() == "Informazioni articolo") ++count;
    return count;
  };
  EXPECT_EQ(card(0, nullptr, 1), 1);
  EXPECT_EQ(cards(), 1);
  EXPECT_EQ(card(0, nullptr, 1), 1);  // the same card again
  EXPECT_EQ(cards(), 1);
  // The user closes the card: it is hidden, and the next call shows it again.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == "Informazioni articolo") widget->close();
  EXPECT_EQ(cards(), 0);
  EXPECT_EQ(card(0, nullptr, 1), 1);
  EXPECT_EQ(cards(), 1);
  closeDll();
  EXPECT_EQ(cards(), 1);
  EXPECT_EQ(card(0, nullptr, 0), 1);
  EXPECT_EQ(cards(), 0);
  EXPECT_EQ(card(0, nullptr, 0), 1);
}

TEST(EntryExports, AChosenPictureGoesOnTheClipboard) {
  Toolbench tb;
  auto select = TB_BIND(tb, QnSelectImageFile);
  ASSERT_TRUE(select) << dlerror();
  tbtest::UseFreshCommonFolder();
  const QString folder = qntest::freshDir("pictures");
  QImage picture(12, 7, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + "/logo.png"));
  qntest::writeFile(folder + "/broken.png", "not a picture");
  QString title;
  for (const char* name : {"logo.png", "broken.png", ""}) {
    QApplication::clipboard()->clear();
    qn::OnNextModal([&, name](QWidget* window) {
      auto* dialog = static_cast<QFileDialog*>(window);
      title = dialog->windowTitle();
      if (*name == 0) return dialog->reject();
      dialog->selectFile(folder + "/" + name);
      static_cast<QDialog*>(dialog)->accept();
    });
    const int32_t result = select(0, nullptr, U16(folder));
    EXPECT_EQ(result, QString(name) == "logo.png" ? 1 : 0) << name;
    EXPECT_EQ(title, "Selezionare un'immagine");
    const QImage got = QApplication::clipboard()->image();
    EXPECT_EQ(got.isNull() ? QSize() : got.size(), result ? QSize(12, 7) : QSize()) << name;
  }
}

}  // namespace
