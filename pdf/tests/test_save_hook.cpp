// The save-hook exports against a stand-in of the printer driver's interface library, and
// the module's load and unload.
#include "common/forms/modal_script.h"
#include "pagepress.h"
#include "pdf_test_helpers.h"
#include "testsupport/qn_test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QThread>
#include <QTimer>

#include "platform/win/window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xmmintrin.h>

using namespace pdftest;

namespace {

QString DriverCalls() {
  auto calls = StubSym<const char16_t* (*)()>("CDINTF600_64.so", "FakeDriverCalls");
  return calls ? QString::fromUtf16(calls()) : QString("no stand-in");
}
void ClearDriverCalls() { StubSym<void (*)()>("CDINTF600_64.so", "FakeDriverClear")(); }

struct Notified {
  std::vector<std::pair<int, intptr_t>> events;
  bool otherThread = false;
};
void OnNotify(int32_t code, intptr_t param, void* data) {
  auto* notified = static_cast<Notified*>(data);
  notified->events.emplace_back(code, param);
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) notified->otherThread = true;
}
void OtherNotify(int32_t, intptr_t, void*) {}

}  // namespace

TEST(SaveHook, InitOpensTheDriverOnceWithTheSuitesDefaults) {
  auto init = Sym<int32_t (*)()>("QnPdfInit");
  ASSERT_TRUE(init);
  EXPECT_EQ(init(), 1);
  const QString documents = qntest::homeDir() + "/Documents/Norvane.pdf";
  const QString expected = QStringList{
      // The set-up is made by opening the driver once, then it is opened for good.
      "PDFDriverInit(Norvane PDF Writer 6.0)", "DriverEnd(78)", "DriverInit(Norvane PDF Writer 6.0)",
      "SetVerticalMargin(77,0)", "SetHorizontalMargin(77,0)", "SetDefaultFileNameW(77," + documents + ")",
      "SetFileNameOptions(77,135)", "SetPaperSize(77,9)", "SetOrientation(77,2)", "SetFontEmbedding(77,1)",
      // PDF/A on when the setting is missing: the bits 0x30 added to the driver's 0x41.
      "GetImageOptions(77)", "SetImageOptions(77,113)", "SetResolution(77,1200)",
      "SendMessagesTo(77,TQnPdfHookForm)", "SetFileNameOptions(77,167)", "SetDefaultConfigEx(77)",
      // The check of the broadcast switch.
      "GetImageOptions(77)", "SetImageOptions(77,113)", "SetFileNameOptions(77,135)"}.join('\n');
  EXPECT_EQ(DriverCalls(), expected);
  ClearDriverCalls();
  EXPECT_EQ(init(), 1);  // not opened again
  EXPECT_EQ(DriverCalls(), "GetImageOptions(77)\nSetImageOptions(77,113)\nSetFileNameOptions(77,135)");
}

TEST(SaveHook, NotifyFlagsChooseWhatIsReplaced) {
  auto setNotify = Sym<int32_t (*)(TPdfNotifyEvent, void*, int32_t)>("QnPdfSetNotify");
  auto init = Sym<int32_t (*)()>("QnPdfInit");
  ASSERT_EQ(init(), 1);
  Notified first, second;
  struct Case {
    TPdfNotifyEvent callback;
    void* data;
    int flags;
    bool delivered;           // a page event reaches OnNotify
    Notified* expectedData;   // with this user data
  } cases[] = {
      {OnNotify, &first, 3, true, &first},
      {OtherNotify, &second, 0, true, &first},   // nothing replaced
      {OnNotify, &second, 2, true, &second},     // only the user data
      {OtherNotify, &first, 1, false, nullptr},  // only the callback
      {nullptr, nullptr, 1, false, nullptr},     // nil clears it
  };
  auto runJob = StubSym<void (*)(int)>("CDINTF600_64.so", "FakeDriverRunJob");
  auto waitJob = StubSym<void (*)()>("CDINTF600_64.so", "FakeDriverWaitJob");
  auto jobRunning = StubSym<int (*)()>("CDINTF600_64.so", "FakeDriverJobRunning");
  for (const auto& c : cases) {
    first.events.clear();
    second.events.clear();
    EXPECT_EQ(setNotify(c.callback, c.data, c.flags), 1);
    runJob(1);
    // The job sends from its own thread; the events arrive while this thread dispatches.
    while (jobRunning()) {
      QApplication::processEvents();
      QThread::msleep(2);
    }
    waitJob();
    if (c.delivered) {
      // Page start and end only, on the thread that opened the driver.
      EXPECT_EQ(c.expectedData->events, (std::vector<std::pair<int, intptr_t>>{{6, 1}, {7, 1}}));
      EXPECT_FALSE(c.expectedData->otherThread);
    } else {
      EXPECT_TRUE(first.events.empty() && second.events.empty());
    }
  }
}

TEST(SaveHook, FileNamesReachTheDriver) {
  auto setFileName = Sym<int32_t (*)(const char16_t*)>("QnPdfSetFileName");
  auto saveAs = Sym<int32_t (*)(char16_t*, TPdfAskFileName)>("QnPdfSaveAs");
  EXPECT_EQ(setFileName(u"/dati/Schema.pdf"), 0);
  EXPECT_TRUE(DriverCalls().contains("SetDefaultFileNameW(77,/dati/Schema.pdf)\nGetImageOptions(77)"));
  EXPECT_TRUE(DriverCalls().endsWith("SetFileNameOptions(77,135)\nSetDefaultConfigEx(77)"));

  // The callback's answer is the result; with 0 the driver's name stays.
  static int asked = 0;
  auto five = [](char16_t* name) -> int32_t {
    ++asked;
    std::u16string chosen = u"/dati/Scelto.pdf";
    std::copy(chosen.begin(), chosen.end() + 1, name);
    return 5;
  };
  auto cancel = [](char16_t*) -> int32_t {
    ++asked;
    return 0;
  };
  char16_t buffer[PP_FILE_NAME_CHARS] = u"/dati/Proposto.pdf";
  ClearDriverCalls();
  EXPECT_EQ(saveAs(buffer, five), 5);
  EXPECT_EQ(QString::fromUtf16(buffer), "/dati/Scelto.pdf");
  EXPECT_TRUE(DriverCalls().startsWith("SetDefaultFileNameW(77,/dati/Scelto.pdf)"));
  ClearDriverCalls();
  EXPECT_EQ(saveAs(buffer, cancel), 0);
  EXPECT_FALSE(DriverCalls().contains("SetDefaultFileNameW"));
  EXPECT_EQ(asked, 2);
}

TEST(SaveHook, OwnDialogWithoutProposedNameAndRefusingLongPaths) {
  auto saveAs = Sym<int32_t (*)(char16_t*, TPdfAskFileName)>("QnPdfSaveAs");
  const QString dir = qntest::freshDir("scelta");
  const QString deep = dir + "/" + QString(130, 'a') + "/" + QString(130, 'b');
  QDir().mkpath(deep);
  struct Case {
    QString choose;
    int result;
  } cases[] = {{dir + "/uscita.pdf", 1}, {deep + "/lungo.pdf", 0}, {QString(), 0}};
  for (const auto& c : cases) {
    QString proposed = "unset";
    QString title;
    qn::OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      proposed = dialog->selectedFiles().value(0);
      if (c.choose.isEmpty()) {
        dialog->reject();
      } else {
        dialog->selectFile(c.choose);
        static_cast<QDialog*>(dialog)->accept();
      }
    });
    char16_t buffer[PP_FILE_NAME_CHARS] = {};
    BoxLog log;
    EXPECT_EQ(saveAs(buffer, nullptr), c.result);
    EXPECT_EQ(log.boxes.size(), c.choose.size() > 260 ? 1 : 0);
    EXPECT_EQ(title, "Seleziona il file da salvare");
    EXPECT_FALSE(proposed.endsWith(".pdf"));  // no proposed name
    EXPECT_EQ(QString::fromUtf16(buffer), c.result ? c.choose : QString());
  }
}

TEST(SaveHook, BookmarksAndLinksBeforeInitAnswerZeroThenReachTheDriver) {
  auto bookmark = Sym<intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t)>("QnPdfSetBookmark");
  auto link = Sym<intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t)>("QnPdfSetHyperLink");
  EXPECT_EQ(bookmark(1, 2, 3, 4), 0);
  EXPECT_EQ(link(1, 2, 3, 4), 0);
  ASSERT_EQ(Sym<int32_t (*)()>("QnPdfInit")(), 1);
  EXPECT_EQ(bookmark(1, 2, 3, 4), 10);
  EXPECT_EQ(link(1, 2, 3, 4), 24);
  EXPECT_TRUE(DriverCalls().endsWith("SetBookmark(1,2,3,4)\nSetHyperLink(1,2,3,4)"));
}

TEST(SaveHook, ConcatenateFilesGivesMinusOneAndKeepsEveryCharacterOfTheNames) {
  auto concatenate = Sym<int32_t (*)(const char16_t*, const char16_t*, const char16_t*)>("QnConcatenateFiles");
  const QString dir = qntest::freshDir("unisci");
  // Characters no ANSI code page holds: each must name its own file.
  const QString first = dir + "/Ωmega schema.pdf", second = dir + "/配電盤.pdf", output = dir + "/Unito €.pdf";
  MakePdf(first, 2);
  MakePdf(second, 3);
  EXPECT_EQ(concatenate(U(first).c_str(), U(second).c_str(), U(output).c_str()), -1);
  QString check;
  EXPECT_EQ(RunTool("qpdf", {"--check", output}, &check), 0) << check.toStdString();
  QString pages;
  RunTool("qpdf", {"--show-npages", output}, &pages);
  EXPECT_EQ(pages.trimmed(), "5");
  EXPECT_TRUE(DriverCalls().endsWith("ConcatenateFiles(77," + first + "," + second + "," + output + ")"));
  // A source that does not load: 0.
  EXPECT_EQ(concatenate(U(dir + "/manca.pdf").c_str(), U(second).c_str(), U(output).c_str()), 0);
}

TEST(SaveHook, LoadingMasksFloatingPointExceptionsAndUnloadingFreesTheHookFirst) {
  Install();
  // A process of its own that loads the module, opens the driver and the virtual printer's
  // options object, and ends: the module's unload runs at its exit.
  auto child = []() -> int {
    _mm_setcsr(0x1F80 | 0x8000);  // flush-to-zero on: the load sets the plain mask
    void* module = dlopen(QFile::encodeName(Install() + "/Pagepress122.so").constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return 31;
    if (_mm_getcsr() != 0x1F80u) return 32;
    auto init = reinterpret_cast<int32_t (*)()>(dlsym(module, "QnPdfInit"));
    auto novaOp = reinterpret_cast<int32_t (*)(int32_t, const char16_t*)>(dlsym(module, "NovaOp"));
    if (init() != 1 || novaOp(1, nullptr) != 1) return 33;
    if (win::FindWindow("TQnPdfHookForm", QString()) == 0) return 34;
    std::exit(0);
  };
  const pid_t pid = fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The child's checks fail with codes from 31; the leak checker, which finds leftovers of
  // a process ended this way, may end it with 1 after the unload ran.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_LE(WEXITSTATUS(status), 1);
  EXPECT_EQ(QString::fromUtf8(qntest::readFile(qntest::root() + "/record.txt")),
            "driver unloaded\nUnRegisterEventWindow\nRelease\n");
}
