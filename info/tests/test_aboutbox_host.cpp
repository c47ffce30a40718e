// The library as its callers load it: a C host without a Qt application, and a host that
// loads it with dlopen and calls QnAboutBox and GetFilesInfo, answered by a script; the
// windows' screenshots go to the test folder.
#include "aboutbox.h"

#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "platform/win/atom_table.h"
#include "platform/win/registry.h"
#include "testsupport/qn_bare_host.h"
#include "testsupport/qn_box_log.h"
#include "testsupport/qn_test_env.h"
#include "testsupport/qn_test_print.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QElapsedTimer>
#include <QWindow>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using TQnAboutBox = void (*)(uint64_t, void*, void*, const char16_t*);
using TGetFilesInfo = int32_t (*)(uint64_t);

TEST(AboutboxCHost, ExportsHoldInAHostWithoutQt) {
  qntest::expectAnswersWithEveryDisplay("info_c_host", "Aboutbox122.so",
                                        {{"about", "Korvessa", "0"}, {"about", "<null>", "0"}, {"files", "<null>", "1"},
                                         {"egg", "EasterEgg2009", "0"}, {"egg", "EasterEgg2014", "0"},
                                         {"egg", "EasterEgg2015", "0"}, {"egg", "EasterEgg2017", "0"},
                                         {"egg", "EasterEgg2018", "0"}, {"egg", "EasterEgg2020", "0"},
                                         {"egg", "EasterEgg2021", "0"}, {"egg", "EasterEgg2023", "0"},
                                         {"egg", "EasterEgg2024", "0"}, {"egg", "EasterEgg2026", "0"}});
}

class AboutboxLoaded : public ::testing::Test {
 protected:
  void SetUp() override {
    library = dlopen(QN_ABOUTBOX_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << dlerror();
    about = reinterpret_cast<TQnAboutBox>(dlsym(library, "QnAboutBox"));
    filesInfo = reinterpret_cast<TGetFilesInfo>(dlsym(library, "GetFilesInfo"));
    ASSERT_TRUE(about && filesInfo);
  }
  void TearDown() override {
    if (library) dlclose(library);
  }
  QStringList labels(QWidget* w) {
    QStringList out;
    for (QLabel* label : w->findChildren<QLabel*>()) out << label->text();
    return out;
  }
  void *library = nullptr;
  TQnAboutBox about = nullptr;
  TGetFilesInfo filesInfo = nullptr;
};

TEST_F(AboutboxLoaded, BoxShowsTitleVersionCopyrightAndUser) {
  // The user's data only in the 32-bit view of the machine hive.
  win::TRegistry registry(win::KEY_ALL_ACCESS | win::KEY_WOW64_32KEY);
  registry.SetRootKey(win::RegRoot::LocalMachine);
  ASSERT_TRUE(registry.OpenKey("Software\\Norvane\\R12.2", true));
  registry.WriteString("Name", "Mario Rossi");
  registry.WriteString("Company", "Rossi Impianti");
  void* stamped = dlopen(QN_INFO_FIXTURES "/Stamped122.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(stamped);
  QStringList shown;
  const QString shot = qntest::freshDir("screens") + "/about.png";
  qn::OnNextModal([&](QWidget* box) {
    shown = labels(box);
    box->grab().save(shot);
    static_cast<QDialog*>(box)->accept();
  });
  QIcon icon(QPixmap(32, 32));
  about(0, stamped, &icon, u"Korvessa");
  dlclose(stamped);
  EXPECT_TRUE(shown.contains("Korvessa")) << shown.join("|").toStdString();
  EXPECT_TRUE(shown.contains("Versione 2026 - 12.2.0.15 (64 bit)")) << shown.join("|").toStdString();
  EXPECT_TRUE(shown.contains("Copyright (C) 2026 Prova Srl"));
  EXPECT_TRUE(shown.contains("Mario Rossi\nRossi Impianti"));
  EXPECT_TRUE(QFile::exists(shot));
}

TEST_F(AboutboxLoaded, WithoutNoteOrUserTheBoxShowsTheNoticeAndTwoEmptyLines) {
  for (quint32 view : {0u, win::KEY_WOW64_32KEY}) {
    win::TRegistry registry(win::KEY_ALL_ACCESS | view);
    registry.SetRootKey(win::RegRoot::LocalMachine);
    registry.DeleteKey("Software\\Norvane\\R12.2");
  }
  const QString hive = qntest::registryDir();
  const auto snapshot = [&] {
    QStringList files;
    // The hints' switch is created in the user's hive; the machine's stays as it was.
    for (const QString& name : QDir(hive).entryList({"HKEY_LOCAL_MACHINE*"}, QDir::Files)) files << name + ":" + qntest::readFile(hive + "/" + name).toHex();
    return files;
  };
  const QStringList before = snapshot();
  void* unstamped = dlopen(QN_INFO_FIXTURES "/Linkbase122.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(unstamped);
  QStringList shown;
  qn::OnNextModal([&](QWidget* box) {
    shown = labels(box);
    static_cast<QDialog*>(box)->accept();
  });
  about(0, unstamped, nullptr, u"Korvessa");
  dlclose(unstamped);
  EXPECT_TRUE(shown.contains("\n")) << shown.join("|").toStdString();
  EXPECT_TRUE(shown.contains("Versione 2026 - (64 bit)")) << shown.join("|").toStdString();
  EXPECT_TRUE(shown.contains("Copyright (C) Norvane Srl. Tutti i diritti riservati."));
  EXPECT_EQ(snapshot(), before);  // nothing written
}

TEST_F(AboutboxLoaded, FilesInfoListsTheInstallationAndCopies) {
  const QString root = qntest::freshDir("install");
  const std::vector<win::ATOM> atoms = {win::AddAtom("QNSelvanto"), win::AddAtom("QNSelvanto=" + root)};
  qntest::writeFile(root + "/Korvessa.exe", QByteArray(2048, 'x'));
  qntest::BoxLog log;
  int rows = -1;
  const QString shot = qntest::freshDir("screens") + "/info.png";
  qn::OnNextModal([&](QWidget* form) {
    auto lists = form->findChildren<QTreeWidget*>();
    for (QTreeWidget* list : lists)
      if (list->columnCount() == 5) rows = list->topLevelItemCount();
    form->grab().save(shot);
    for (QPushButton* button : form->findChildren<QPushButton*>())
      if (button->text() == "C&opia") button->click();
    static_cast<QDialog*>(form)->accept();
  });
  EXPECT_EQ(filesInfo(0), 1);
  for (win::ATOM atom : atoms) win::DeleteAtom(atom);
  EXPECT_EQ(rows, 1 + 45);
  EXPECT_TRUE(QFile::exists(root + "/Aboutbox.txt"));
  EXPECT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes.join("|").contains(QString("salvato nella directory \"%1\"").arg(root))) << log.boxes.join("|").toStdString();
  EXPECT_EQ(QApplication::clipboard()->text().toLatin1(), qntest::readFile(root + "/Aboutbox.txt"));
}

TEST_F(AboutboxLoaded, FilesInfoStaysAboveTheWindowWithTheFocus) {
  QWidget work;
  work.show();
  work.activateWindow();
  QElapsedTimer waited;
  waited.start();
  while (QGuiApplication::focusWindow() != work.windowHandle() && waited.elapsed() < 5000) QApplication::processEvents();
  ASSERT_EQ(QGuiApplication::focusWindow(), work.windowHandle());
  QWindow* above = nullptr;
  qn::OnNextModal([&](QWidget* form) {
    above = form->windowHandle()->transientParent();
    static_cast<QDialog*>(form)->accept();
  });
  EXPECT_EQ(filesInfo(0), 1);
  EXPECT_EQ(above, work.windowHandle());
}

TEST_F(AboutboxLoaded, EachHiddenFormIsModalOverTheOwnerWithItsWindow) {
  QWidget caller;
  caller.resize(300, 200);
  caller.show();
  const uint64_t owner = qn::HandleOfWidget(&caller);
  const struct {
    const char* name;
    const char* caption;
    bool borderless;
    bool maximised;
  } cases[] = {
      {"EasterEgg2014", "18/06/2014", true, true},  {"EasterEgg2015", "16/06/2015", false, true},
      {"EasterEgg2017", "16/06/2016", false, true}, {"EasterEgg2018", "28/06/2017", false, true},
      {"EasterEgg2020", "20/06/2019", false, true}, {"EasterEgg2021", "02/07/2020", false, true},
      {"EasterEgg2023", "06/07/2022", true, true},  {"EasterEgg2024", "22/06/2023", true, true},
      {"EasterEgg2009", "Norvane", true, false},    {"EasterEgg2026", "", true, true},
  };
  const QString screens = qntest::binDir() + "/../test-output/info";
  QDir().mkpath(screens);
  for (const auto& c : cases) {
    using TEgg = void (*)(uint64_t);
    auto egg = reinterpret_cast<TEgg>(dlsym(library, c.name));
    ASSERT_TRUE(egg) << c.name;
    for (uint64_t given : {owner, uint64_t(0)}) {
      bool shown = false, modal = false;
      QString caption;
      Qt::WindowFlags flags;
      Qt::WindowStates state;
      QWindow* above = nullptr;
      qn::OnNextModal([&](QWidget* form) {
        shown = true;
        modal = form->isModal();
        caption = form->windowTitle();
        flags = form->windowFlags();
        state = form->windowState();
        above = form->windowHandle()->transientParent();
        if (given) form->grab().save(screens + "/" + c.name + ".png");
        static_cast<QDialog*>(form)->accept();
      });
      egg(given);
      ASSERT_TRUE(shown) << c.name;
      EXPECT_TRUE(modal) << c.name;
      EXPECT_EQ(caption, c.caption) << c.name;
      EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.borderless) << c.name;
      EXPECT_EQ(state.testFlag(Qt::WindowMaximized), c.maximised) << c.name;
      EXPECT_EQ(above, given ? caller.windowHandle() : nullptr) << c.name;
    }
  }
}

}  // namespace
