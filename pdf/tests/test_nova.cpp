// The virtual printer: the options written through a recording options object, the wait
// for a locked target, the wait for the driver's "file saved", and the silent installer.
#include "pagepress.h"
#include "pdf_test_helpers.h"
#include "testsupport/qn_test_env.h"

#include "platform/win/message_presenter.h"
#include "platform/win/window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <thread>

using namespace pdftest;

namespace {

using NovaOpProc = int32_t (*)(int32_t, const char16_t*);

QStringList NovaCalls() {
  return QString::fromUtf16(StubSym<const char16_t* (*)()>("NovaOptions.so", "FakeNovaCalls")()).split('\n');
}
void ClearNovaCalls() { StubSym<void (*)()>("NovaOptions.so", "FakeNovaClear")(); }

QString Script(const QString& path, const QString& body) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(("#!/bin/sh\n" + body).toUtf8());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

}  // namespace

TEST(Nova, SetUpWritesTheProfileInOrder) {
  auto op = Sym<NovaOpProc>("NovaOp");
  ASSERT_TRUE(op);
  EXPECT_EQ(op(2, nullptr), 0);  // no options object yet
  EXPECT_EQ(op(3, nullptr), 0);
  EXPECT_EQ(op(1, nullptr), 1);
  const QString temp = QDir::toNativeSeparators(qntest::tempDir());
  const QStringList common{
      "LoadProfile(Norvane Profile,0)",
      "Text Document Title= (Norvane Profile,0)",
      "Text Document Subject= (Norvane Profile,0)",
      "Text Document Author= (Norvane Profile,0)",
      "Text Document Creator=Norvane (Norvane Profile,0)",
      "Text Document Keywords= (Norvane Profile,0)",
      "Number Document Page Layout=1 (Norvane Profile,0)",
      "Number Document Page Mode=1 (Norvane Profile,0)",
      "Number Document Page Number=1 (Norvane Profile,0)",
      "Number Document Page Magnification=4 (Norvane Profile,0)",
      "Number Document Magnification Percent=60 (Norvane Profile,0)",
      "Number Save Local=1 (Norvane Profile,0)",
      "Number Save Use Advanced Dialog=1 (Norvane Profile,0)",
      "Number Save Use Folder Ask=3 (Norvane Profile,0)"};
  QStringList calls = NovaCalls();
  ASSERT_GE(calls.size(), 4);
  EXPECT_EQ(calls.mid(0, 2), (QStringList{"Create({E6A9C970-1A75-4DEB-946B-EBC7F101F7D7})", "Initialize(qnPDF)"}));
  EXPECT_EQ(calls.mid(2, common.size()), common);
  // The per-user temporary folder, never a fixed "C:\temp".
  const QString tempFolder = calls.value(2 + common.size()).section('=', 1).section(" (", 0, 0);
  EXPECT_TRUE(tempFolder.endsWith("/.qn")) << tempFolder.toStdString();
  EXPECT_EQ(calls.mid(2 + common.size() + 1),
            (QStringList{"Text Save File Ask=[N][C] (Norvane Profile,0)", "Text Save Folder=" + tempFolder + " (Norvane Profile,0)",
                         "Text Save File=[N] (Norvane Profile,0)", "Number File Conflict Strategy=5 (Norvane Profile,0)",
                         "Number Post Save Open=0 (Norvane Profile,0)", "Number Prompt Save Dialog=1 (Norvane Profile,0)",
                         "SetActiveProfile(Norvane Profile,0)", "RegisterEventWindow"}));

  // With a target: its own title, folder and name; a missing file is free at once.
  ClearNovaCalls();
  const QString out = qntest::freshDir("Out");
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(op(1, U(out + "/A.pdf").c_str()), 1);
  EXPECT_LT(clock.elapsed(), 400);
  calls = NovaCalls();
  EXPECT_EQ(calls.first(), "LoadProfile(Norvane Profile,0)");  // the object is reused
  EXPECT_TRUE(calls.contains("Text Document Title=A (Norvane Profile,0)"));
  EXPECT_TRUE(calls.contains("Number Prompt Save Dialog=0 (Norvane Profile,0)"));
  EXPECT_TRUE(calls.contains("Text Save Folder=" + out + "/ (Norvane Profile,0)"));
  EXPECT_TRUE(calls.contains("Text Save File=A.pdf (Norvane Profile,0)"));

  QElapsedTimer quick;
  quick.start();
  EXPECT_EQ(op(3, nullptr), 0);  // right after set-up: saved already counts, so no wait
  EXPECT_LT(quick.elapsed(), 400);
  EXPECT_EQ(op(5, nullptr), 0);
  ClearNovaCalls();
  EXPECT_EQ(op(4, nullptr), 0);
  EXPECT_EQ(op(4, nullptr), 0);  // harmless the second time
  EXPECT_EQ(NovaCalls(), (QStringList{"UnRegisterEventWindow", "Release"}));
}

TEST(Nova, AnOptionsObjectThatFailsToStartGivesZero) {
  auto op = Sym<NovaOpProc>("NovaOp");
  StubSym<void (*)(int)>("NovaOptions.so", "FakeNovaFailInit")(5);
  EXPECT_EQ(op(1, nullptr), 0);
  EXPECT_EQ(op(2, nullptr), 0);
}

TEST(Nova, ALockedTargetAsksRetryOrCancel) {
  auto op = Sym<NovaOpProc>("NovaOp");
  const QString target = qntest::freshDir("bloccato") + "/Schema.pdf";
  qntest::writeFile(target, "%PDF-1.4");
  ASSERT_EQ(op(1, U(target).c_str()), 1);
  {
    // Another process holds the file: the question comes, and unattended it gives up.
    qntest::ChildHolder holder([&] {
      const int fd = ::open(QFile::encodeName(target).constData(), O_RDWR);
      return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
    });
    ASSERT_EQ(holder.taken(), 1);
    BoxLog log;
    EXPECT_EQ(op(2, nullptr), 0);
    EXPECT_EQ(log.boxes, QStringList{"[Norvane] Il file \"" + target + "\" risulta bloccato da un altro processo. -> 2"});
  }
  BoxLog log;
  EXPECT_EQ(op(2, nullptr), 1);  // free again
  EXPECT_TRUE(log.boxes.isEmpty());
}

TEST(Nova, TheSaveWaitEndsWithTheDriversMessageOrGivesUpAfterFiveSeconds) {
  auto op = Sym<NovaOpProc>("NovaOp");
  ASSERT_EQ(op(1, nullptr), 1);
  ASSERT_EQ(op(2, nullptr), 1);  // no target: free; "saved" cleared
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(op(3, nullptr), 0);  // nothing came
  EXPECT_GE(clock.elapsed(), 4500);

  ASSERT_EQ(op(2, nullptr), 1);
  const auto window = static_cast<win::HWND>(StubSym<uint64_t (*)()>("NovaOptions.so", "FakeNovaWindow")());
  ASSERT_TRUE(win::IsWindow(window));
  std::thread driver([window] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    win::PostMessage(window, win::RegisterWindowMessage("NOVAPDF2_FILESAVED"), 0, 0);
  });
  clock.restart();
  EXPECT_EQ(op(3, nullptr), 0);  // the wait ends with the message, the answer stays 0
  EXPECT_LT(clock.elapsed(), 4500);
  driver.join();
}

TEST(Nova, InstallReportsWhatTheInstallerDid) {
  auto install = Sym<int32_t (*)()>("NovaInstall");
  const QString dir = Install();
  const QString tools = qntest::freshDir("lpstat");
  Script(tools + "/lpstat", "[ -f '" + tools + "/printers' ] && cat '" + tools + "/printers'\nexit 0\n");
  qputenv("PATH", (tools + ":" + qgetenv("PATH")).toLocal8Bit());
  struct Case {
    const char* body;
    int result;
    bool message;
  } cases[] = {
      {"echo \"$PWD|$*\" > '%1/args'\necho qnPDF > '%1/printers'\nexit 0\n", 1, false},
      {"rm -f '%1/printers'\nexit 3\n", 0, true},           // the installer failed
      {"echo altra > '%1/printers'\nexit 0\n", 0, true},     // no printer left behind
  };
  for (const auto& c : cases) {
    Script(dir + "/novapk", QString::fromUtf8(c.body).arg(tools));
    BoxLog log;
    EXPECT_EQ(install(), c.result) << c.body;
    EXPECT_EQ(log.boxes, c.message ? QStringList{"[Norvane] Installazione della stampante \"qnPDF\" non riuscita. -> 1"}
                                   : QStringList());
  }
  EXPECT_EQ(QString::fromUtf8(qntest::readFile(tools + "/args")).trimmed(),
            dir + "|/silent /nocancel /norestart /printername=qnPDF");
}
