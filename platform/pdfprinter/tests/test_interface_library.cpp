// The driver's interface library as the PDF services load it (dlopen from the program folder):
// the printer it opens, the default set-up it keeps for the PDF printer, which then writes a
// document that names no file there, and the joins of PDF files, read back by qpdf and pdftotext.
#include "platform/pdfprinter/pdf_driver_config.h"
#include "platform/win/print/printing.h"
#include "platform/win/process.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

struct Interface {
  void* handle = nullptr;
  intptr_t (*DriverInit)(const char*) = nullptr;
  intptr_t (*PDFDriverInit)(const char*) = nullptr;
  int32_t (*DriverEnd)(intptr_t) = nullptr;
  int32_t (*SetOrientation)(intptr_t, int32_t) = nullptr;
  int32_t (*SetFileNameOptions)(intptr_t, int32_t) = nullptr;
  int32_t (*SetImageOptions)(intptr_t, int32_t) = nullptr;
  int32_t (*GetImageOptions)(intptr_t) = nullptr;
  int32_t (*SetDefaultFileNameW)(intptr_t, const char16_t*) = nullptr;
  int32_t (*SendMessagesTo)(intptr_t, const char*) = nullptr;
  int32_t (*SetDefaultConfigEx)(intptr_t) = nullptr;
  int32_t (*ConcatenateFiles)(intptr_t, const char*, const char*, const char*) = nullptr;
  int32_t (*GetLastErrorMsg)(intptr_t, char*) = nullptr;

  Interface() {
    handle = dlopen(QFile::encodeName(qntest::binDir() + QStringLiteral("/CDINTF600_64.so")).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    Bind("DriverInit", DriverInit);
    Bind("PDFDriverInit", PDFDriverInit);
    Bind("DriverEnd", DriverEnd);
    Bind("SetOrientation", SetOrientation);
    Bind("SetFileNameOptions", SetFileNameOptions);
    Bind("SetImageOptions", SetImageOptions);
    Bind("GetImageOptions", GetImageOptions);
    Bind("SetDefaultFileNameW", SetDefaultFileNameW);
    Bind("SendMessagesTo", SendMessagesTo);
    Bind("SetDefaultConfigEx", SetDefaultConfigEx);
    Bind("ConcatenateFiles", ConcatenateFiles);
    Bind("GetLastErrorMsg", GetLastErrorMsg);
  }
  ~Interface() {
    if (handle) dlclose(handle);
  }
  template <typename F>
  void Bind(const char* name, F& entry) {
    entry = reinterpret_cast<F>(dlsym(handle, name));
  }
};

QString Tool(const QString& tool, const QStringList& arguments) {
  QByteArray out;
  if (!win::RunAndCapture(tool, arguments, 60000, &out)) return QStringLiteral("%1 failed").arg(tool);
  return QString::fromUtf8(out).trimmed();
}

// A PDF of `pages` pages, each saying "<word> <n>".
void WritePdf(const QString& path, const QString& word, int pages) {
  QPdfWriter writer(path);
  QPainter painter(&writer);
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) writer.newPage();
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 24));
    painter.drawText(400, 800, QStringLiteral("%1 %2").arg(word).arg(p));
  }
}

TEST(PdfPrinterInterface, OpensOnlyThePdfPrinterAndSetsItUpOnce) {
  Interface cd;
  ASSERT_TRUE(cd.handle) << dlerror();
  ASSERT_TRUE(cd.DriverInit && cd.PDFDriverInit && cd.GetLastErrorMsg);
  const QByteArray printer(pdfprinter::PDF_DRIVER_PRINTER);
  char error[256] = {};
  if (!pdfprinter::PdfDriverSetUp()) {
    EXPECT_EQ(cd.DriverInit(printer.constData()), 0);
    cd.GetLastErrorMsg(0, error);
    EXPECT_STREQ(error, "The printer is not set up");
  }
  EXPECT_EQ(cd.PDFDriverInit("Laser del piano terra"), 0);
  cd.GetLastErrorMsg(0, error);
  EXPECT_STREQ(error, "Printer \"Laser del piano terra\" is not a PDF printer");
  const intptr_t once = cd.PDFDriverInit(printer.constData());
  ASSERT_NE(once, 0);
  EXPECT_TRUE(pdfprinter::PdfDriverSetUp());
  EXPECT_EQ(cd.DriverEnd(once), 1);
  EXPECT_EQ(cd.DriverEnd(once), 0);
  const intptr_t h = cd.DriverInit(printer.constData());
  ASSERT_NE(h, 0);
  EXPECT_EQ(cd.SetOrientation(h + 1000, 2), 0);
  EXPECT_EQ(cd.DriverEnd(h), 1);
}

TEST(PdfPrinterInterface, TheDefaultSetUpIsWhatThePrinterWritesTo) {
  Interface cd;
  ASSERT_TRUE(cd.handle) << dlerror();
  const intptr_t h = cd.PDFDriverInit(pdfprinter::PDF_DRIVER_PRINTER);
  ASSERT_NE(h, 0);
  // Options wait for SetDefaultConfigEx; the file name is the default at once.
  const QString output = qntest::freshDir(QStringLiteral("driver-output")) + QStringLiteral("/Distinta quadro è.pdf");
  EXPECT_EQ(cd.SetOrientation(h, 2), 1);
  EXPECT_EQ(cd.SetFileNameOptions(h, 167), 1);
  EXPECT_EQ(cd.SetImageOptions(h, cd.GetImageOptions(h) | 0x30), 1);
  EXPECT_EQ(cd.SendMessagesTo(h, "TQnPdfHookForm"), 1);
  EXPECT_EQ(cd.SetDefaultFileNameW(h, reinterpret_cast<const char16_t*>(output.utf16())), 1);
  EXPECT_EQ(pdfprinter::LoadPdfDriverConfig().FileName, output);
  EXPECT_NE(pdfprinter::LoadPdfDriverConfig().Orientation, 2);
  EXPECT_EQ(cd.SetDefaultConfigEx(h), 1);
  const pdfprinter::TPdfDriverConfig stored = pdfprinter::LoadPdfDriverConfig();
  EXPECT_EQ(stored.Orientation, 2);
  EXPECT_EQ(stored.FileNameOptions, 167);
  EXPECT_EQ(stored.ImageOptions & 0x30, 0x30);
  EXPECT_EQ(stored.MessagesTo, QStringLiteral("TQnPdfHookForm"));
  cd.DriverEnd(h);

  const win::HDC dc = win::CreatePrinterDC(QString::fromLatin1(win::PDF_WRITER_PRINTER), win::DEVMODE{});
  ASSERT_NE(dc, 0u);
  ASSERT_EQ(win::StartDoc(dc, {QStringLiteral("Distinta"), QString()}), 1);
  ASSERT_EQ(win::StartPage(dc), 1);
  win::PrinterPainter(dc)->drawText(QPointF(200, 400), QStringLiteral("Quadro generale"));
  win::EndPage(dc);
  ASSERT_GT(win::EndDoc(dc), 0);
  win::DeletePrinterDC(dc);
  EXPECT_EQ(Tool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), output}), QStringLiteral("1"));
  EXPECT_TRUE(Tool(QStringLiteral("pdftotext"), {output, QStringLiteral("-")}).contains(QStringLiteral("Quadro generale")));
}

TEST(PdfPrinterInterface, JoinsFilesOntoTheFirstAndKeepsItWhenAJoinFails) {
  Interface cd;
  ASSERT_TRUE(cd.handle) << dlerror();
  const intptr_t h = cd.PDFDriverInit(pdfprinter::PDF_DRIVER_PRINTER);
  ASSERT_NE(h, 0);
  const QString dir = qntest::freshDir(QStringLiteral("joins"));
  const QString output = dir + QStringLiteral("/uscita.pdf"), manual = dir + QStringLiteral("/manuale.pdf");
  WritePdf(output, QStringLiteral("Scheda"), 2);
  WritePdf(manual, QStringLiteral("Manuale"), 3);
  const QByteArray out = QFile::encodeName(output), add = QFile::encodeName(manual);
  ASSERT_EQ(cd.ConcatenateFiles(h, out.constData(), add.constData(), out.constData()), 1);
  EXPECT_EQ(Tool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), output}), QStringLiteral("5"));
  const QString text = Tool(QStringLiteral("pdftotext"), {output, QStringLiteral("-")});
  EXPECT_LT(text.indexOf(QStringLiteral("Scheda 2")), text.indexOf(QStringLiteral("Manuale 1"))) << text.toStdString();

  const QByteArray before = qntest::readFile(output);
  const QByteArray missing = QFile::encodeName(dir + QStringLiteral("/assente.pdf"));
  EXPECT_EQ(cd.ConcatenateFiles(h, out.constData(), missing.constData(), out.constData()), 0);
  EXPECT_EQ(qntest::readFile(output), before);
  qntest::writeFile(manual, "non è un PDF");
  EXPECT_EQ(cd.ConcatenateFiles(h, out.constData(), add.constData(), out.constData()), 0);
  EXPECT_EQ(qntest::readFile(output), before);
  char error[256] = {};
  EXPECT_GT(cd.GetLastErrorMsg(h, error), 0);
  EXPECT_EQ(cd.ConcatenateFiles(h + 1000, out.constData(), add.constData(), out.constData()), 0);
  cd.DriverEnd(h);
}

TEST(PdfPrinterInterface, ThePrinterSendsTheDriversEventsToTheWindowsItWasTold) {
  Interface cd;
  ASSERT_TRUE(cd.handle) << dlerror();
  const intptr_t h = cd.PDFDriverInit(pdfprinter::PDF_DRIVER_PRINTER);
  ASSERT_NE(h, 0);
  const QString output = qntest::freshDir(QStringLiteral("driver-events")) + QStringLiteral("/eventi.pdf");
  cd.SetDefaultFileNameW(h, reinterpret_cast<const char16_t*>(output.utf16()));
  cd.SendMessagesTo(h, "TQnPdfEventsProbe");
  cd.SetDefaultConfigEx(h);
  cd.DriverEnd(h);
  const win::UINT message = win::RegisterWindowMessage(QStringLiteral("PDF Driver Event"));
  QStringList seen;
  win::WindowCreateParams params;
  params.className = QStringLiteral("TQnPdfEventsProbe");
  params.proc = [&](win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
    if (m != message) return win::DefWindowProc(w, m, wp, lp);
    if ((wp >> 16) == 0) seen << QStringLiteral("no job");
    seen << QStringLiteral("%1:%2").arg(wp & 0xFFFF).arg(lp);
    return 1;
  };
  const win::HWND probe = win::CreateWindow(params);
  ASSERT_NE(probe, 0u);
  const win::HDC dc = win::CreatePrinterDC(QString::fromLatin1(win::PDF_WRITER_PRINTER), win::DEVMODE{});
  ASSERT_EQ(win::StartDoc(dc, {QStringLiteral("Eventi"), QString()}), 1);
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(win::StartPage(dc), 1);
    win::EndPage(dc);
  }
  ASSERT_GT(win::EndDoc(dc), 0);
  win::DeletePrinterDC(dc);
  win::DestroyWindow(probe);
  ASSERT_EQ(seen.size(), 10) << seen.join(u' ').toStdString();
  EXPECT_EQ(seen.mid(0, 2), QStringList({QStringLiteral("5:0"), QStringLiteral("13:0")}));
  EXPECT_EQ(seen[2], QStringLiteral("15:%1").arg(dc));  // the document's device context
  EXPECT_EQ(seen.mid(3), QStringList({"6:1", "7:1", "6:2", "7:2", "8:0", "12:0", "14:0"}));
}

}  // namespace
