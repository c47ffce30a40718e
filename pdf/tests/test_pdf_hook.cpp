// The printer-driver hook itself: events of a print job run by the stand-in driver on its
// own thread, the stamped temporary names, and the end of a document.
#include "common/pdf/pdf_hook.h"
#include "common/qn_error.h"
#include "pdf_test_helpers.h"
#include "testsupport/qn_test_env.h"

#include "platform/win/temp_files.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

using namespace pdftest;

namespace {

// The job sends from the driver's own thread, so this thread has to keep dispatching while it
// polls, or the queued events would not arrive. The last processEvents, after wait(), delivers
// what was posted between the final poll and the end of the job.
void RunJob(int pages) {
  auto run = StubSym<void (*)(int)>("CDINTF600_64.so", "FakeDriverRunJob");
  auto running = StubSym<int (*)()>("CDINTF600_64.so", "FakeDriverJobRunning");
  auto wait = StubSym<void (*)()>("CDINTF600_64.so", "FakeDriverWaitJob");
  run(pages);
  while (running()) {
    QApplication::processEvents();
    QThread::msleep(2);
  }
  wait();
  QApplication::processEvents();
}

// A fixed clock makes the stamp in temporary names predictable: 7 March, 14:05:09 becomes
// 0307-140509.
QDateTime March7() { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); }

}  // namespace

TEST(PdfHook, OnlyPageEventsReachTheCallbackWindowOnTheHooksThread) {
  Install();
  qn::TPdfHook hook;
  ASSERT_TRUE(hook.Init());
  struct Seen {
    std::vector<std::pair<int, win::LPARAM>> messages;
    bool otherThread = false;
  } seen;
  win::WindowCreateParams params;
  params.className = "CallbackWindow";
  params.proc = [&](win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
    if (m == hook.MsgId()) {
      // The low 16 bits of wp hold the event code and the bits above them the job id: event 6 of
      // job 9 arrives as 9 * 65536 + 6 = 589830.
      seen.messages.emplace_back(static_cast<int>(wp & 0xFFFF), lp);
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) seen.otherThread = true;
      EXPECT_EQ(wp >> 16, 9u);  // the job id travels along
    }
    return win::DefWindowProc(w, m, wp, lp);
  };
  const win::HWND callback = win::CreateWindow(params);
  hook.SetCallbackWindow(callback);
  RunJob(2);
  // Two pages give a 6 and a 7 each, with the page number in lp. The exact comparison also proves
  // that the enable event, which CurrentDc() below depends on, was not passed on to this window.
  EXPECT_EQ(seen.messages, (std::vector<std::pair<int, win::LPARAM>>{{6, 1}, {7, 1}, {6, 2}, {7, 2}}));
  EXPECT_FALSE(seen.otherThread);
  EXPECT_EQ(hook.CurrentDc(), 4242);  // from the enable event
  EXPECT_EQ(hook.GetDocumentTitle(3), "Job 3");
  win::DestroyWindow(callback);
}

TEST(PdfHook, DriverSettingsWriteThroughAndMarginsAreReadBack) {
  Install();
  qn::TPdfHook hook;
  hook.SetResolution(300);  // no driver yet: kept only
  hook.SetHorizontalMargin(5);
  EXPECT_EQ(hook.Resolution(), 300);
  EXPECT_EQ(hook.HorizontalMargin(), 5);
  ASSERT_TRUE(hook.Init());
  // Init replaces the 300 kept above with the hook's own default.
  EXPECT_EQ(hook.Resolution(), 1200);
  EXPECT_EQ(hook.Orientation(), 2);
  auto calls = StubSym<const char16_t* (*)()>("CDINTF600_64.so", "FakeDriverCalls");
  // Cleared after Init, so that the list compared below holds only the calls made from here on.
  StubSym<void (*)()>("CDINTF600_64.so", "FakeDriverClear")();
  hook.SetResolution(600);
  hook.SetOrientation(1);
  hook.SetJpegLevel(7);
  hook.SetHorizontalMargin(12);
  hook.SetVerticalMargin(3);
  EXPECT_EQ(hook.HorizontalMargin(), 11);  // the driver's own value
  EXPECT_EQ(hook.VerticalMargin(), 13);
  EXPECT_EQ(hook.JpegLevel(), 7);
  const QString h = QString::number(hook.Handle());
  // One SetJpegLevel(7) makes two driver calls, compression on and then the level. The two margin
  // getters each ask the driver, while JpegLevel() leaves no call in the list and so answers from
  // the hook's kept value.
  EXPECT_EQ(QString::fromUtf16(calls()),
            QStringList({"SetResolution(" + h + ",600)", "SetOrientation(" + h + ",1)", "SetJPEGCompression(" + h + ",1)",
                         "SetJPegLevel(" + h + ",7)", "SetHorizontalMargin(" + h + ",12)", "SetVerticalMargin(" + h + ",3)",
                         "GetHorizontalMargin(" + h + ")", "GetVerticalMargin(" + h + ")"})
                .join('\n'));
}

TEST(PdfHook, SetDefaultPrinterAsksThePrintSystemAndRaisesItsRefusal) {
  // A print system that takes only the PDF printer as the default.
  const QString dir = qntest::freshDir("lpoptions");
  QFile tool(dir + "/lpoptions");
  ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
  // The script logs its arguments beside itself, and its last command sets the exit status: 0 only
  // when the second argument is the PDF printer's name.
  tool.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/calls\"\n[ \"$2\" = \"Norvane PDF Writer 6.0\" ]\n");
  tool.close();
  tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // The folder goes first so that this lpoptions is found before an installed one; the old path
  // stays because the script itself needs dirname.
  qputenv("PATH", QFile::encodeName(dir) + ":" + path);
  EXPECT_NO_THROW(qn::SetDefaultPrinter("Norvane PDF Writer 6.0"));
  EXPECT_THROW(qn::SetDefaultPrinter("Manca"), qn::EQnError);
  qputenv("PATH", path);
  QFile calls(dir + "/calls");
  ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
  // Both requests reached the tool, so the exception for "Manca" comes from its exit status and
  // not from an earlier check.
  EXPECT_EQ(calls.readAll(), QByteArray("-d Norvane PDF Writer 6.0\n-d Manca\n"));
}

TEST(PdfHook, TemporaryNamesFollowTheExampleAndNeverOverwrite) {
  qn::SetPdfHookClockForTests(March7);
  const QString first = qn::TempPdfFileName("Stampa interna");
  EXPECT_EQ(first, win::UserTempDir() + "/0307-140509-Stampa interna.pdf");
  // A year later the same minute comes round: the old file stays, the name moves on.
  qntest::writeFile(first, "%PDF-1.4 di un anno fa");
  const QString second = qn::TempPdfFileName("Stampa interna");
  EXPECT_EQ(second, win::UserTempDir() + "/0307-140509-Stampa interna-2.pdf");
  EXPECT_EQ(qntest::readFile(first), "%PDF-1.4 di un anno fa");
  // Each of the nine characters between the letters becomes one underscore.
  EXPECT_EQ(qn::TempPdfFileName("a/b*c\\d|e<f>g:h\"i?j"),
            win::UserTempDir() + "/0307-140509-a_b_c_d_e_f_g_h_i_j.pdf");
  // Keeps the fixed clock from carrying over into later tests.
  qn::SetPdfHookClockForTests({});
}

TEST(PdfHook, AutomaticModeNamesEachDocumentAndShowsItWhenDone) {
  Install();
  qn::SetPdfHookClockForTests(March7);
  qn::TPdfHook hook;
  ASSERT_TRUE(hook.Init());
  RunJob(1);  // mode amNone, not shown: the end of the document does nothing
  EXPECT_EQ(Opened(), "");
  EXPECT_EQ(hook.DefaultFileName(), qntest::homeDir() + "/Documents/Norvane.pdf");

  hook.SetAutomaticMode(qn::amFolvera);
  RunJob(1);
  const QString named = win::UserTempDir() + "/0307-140509-Stampa interna.pdf";
  EXPECT_EQ(hook.DefaultFileName(), named);
  // The folder may be shown some time after the job has ended, so this polls for up to 300 * 10 ms
  // = 3 s and stops at the first record.
  for (int i = 0; i < 300 && Opened().isEmpty(); ++i) QThread::msleep(10);
  EXPECT_EQ(Opened(), win::UserTempDir() + "\n");  // its folder is shown
  qn::SetPdfHookClockForTests({});
}
