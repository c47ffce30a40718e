// The printing layer: the printer list, the PDF printer's device context in tenths of a
// millimetre with y upwards, its documents, pages and outlines (read back by the PDF tools),
// and recorded pictures played into a page.
#include "platform/win/print/printing.h"

#include "platform/win/process.h"

#include "qn_test_env.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The tests call the printing layer through its public functions and check the returned codes; the
// page test also runs pdfinfo, qpdf and pdftoppm on the finished file through this helper.
// Documents follow one order: context, StartDoc, then StartPage, drawing and EndPage per page,
// EndDoc, DeletePrinterDC. A tool that cannot run, exceeds 60 seconds or exits non-zero yields a
// "failed" text in place of its output, so a search in that text fails.
QString Tool(const QString& tool, const QStringList& arguments) {
  QByteArray out;
  if (!win::RunAndCapture(tool, arguments, 60000, &out)) return QStringLiteral("%1 failed").arg(tool);
  return QString::fromUtf8(out);
}

// Form, paper size and resolution keep their defaults, so the paper stays 210 x 297 and only the
// orientation turns the page.
win::DEVMODE A4Landscape(double left, double top) {
  win::DEVMODE mode;
  mode.Orientation = win::DMORIENT_LANDSCAPE;
  mode.OffsetLeftMm = left;
  mode.OffsetTopMm = top;
  return mode;
}

// The bookmark record as the viewer sends it.
QByteArray BookmarkRecord(const QByteArray& text) {
  // Four zero bytes are level 0 in either byte order. The terminator is appended explicitly so
  // that size() counts it: a 21-byte title gives a 26-byte record.
  QByteArray record(4, '\0');
  record += text;
  record += '\0';
  return record;
}

TEST(WinPrinting, ThePdfPrinterIsListedLast) {
  const QStringList names = win::PrinterNames();
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.last(), QString::fromLatin1(win::PDF_WRITER_PRINTER));
  EXPECT_EQ(win::CreatePrinterDC(QStringLiteral("Nessuna stampante così"), win::DEVMODE{}), 0u);
}

TEST(WinPrinting, CurrentPrinterNameIsThePrinterChosen) {
  win::TPrinter& printer = win::Printer();
  // Printer() returns a shared object, so the earlier choice is put back at the end for whatever
  // runs later in the process.
  const int before = printer.PrinterIndex();
  printer.SetPrinterIndex(int(printer.Printers().size()) - 1);
  EXPECT_EQ(win::CurrentPrinterName(), QString::fromLatin1(win::PDF_WRITER_PRINTER));
  printer.SetPrinterIndex(-1);
  EXPECT_EQ(win::CurrentPrinterName(), QString());
  printer.SetPrinterIndex(before);
}

TEST(WinPrinting, DeviceCapsInDevicePixels) {
  const win::HDC dc = win::CreatePrinterDC(QString::fromLatin1(win::PDF_WRITER_PRINTER), A4Landscape(4.2, 5));
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(win::GetDeviceCaps(dc, win::LOGPIXELSX), 600);
  // Landscape swaps the sides: 297 mm / 25.4 * 600 = 7015.7, rounded to 7016, and 210 mm gives
  // 4960.6, so 4961. The offsets round the same way: 4.2 mm is 99.2 and 5 mm is 118.1.
  EXPECT_EQ(win::GetDeviceCaps(dc, win::PHYSICALWIDTH), 7016);
  EXPECT_EQ(win::GetDeviceCaps(dc, win::PHYSICALHEIGHT), 4961);
  EXPECT_EQ(win::GetDeviceCaps(dc, win::PHYSICALOFFSETX), 99);
  EXPECT_EQ(win::GetDeviceCaps(dc, win::PHYSICALOFFSETY), 118);
  EXPECT_EQ(win::SetMapMode(dc, win::MM_LOMETRIC), win::MM_TEXT);
  EXPECT_TRUE(win::DeletePrinterDC(dc));
  // A deleted handle is still accepted as an argument and answers 0.
  EXPECT_EQ(win::GetDeviceCaps(dc, win::LOGPIXELSX), 0);
}

TEST(WinPrinting, PdfPrinterNeedsAWritableOutput) {
  const win::HDC dc = win::CreatePrinterDC(QString::fromLatin1(win::PDF_WRITER_PRINTER), A4Landscape(0, 0));
  EXPECT_EQ(win::StartDoc(dc, {QStringLiteral("Prova"), QString()}), -1);
  const QString missing = qntest::freshDir(QStringLiteral("nodir")) + QStringLiteral("/no/out.pdf");
  EXPECT_EQ(win::StartDoc(dc, {QStringLiteral("Prova"), missing}), -1);
  EXPECT_FALSE(QFile::exists(missing));
  // A document that is dropped leaves no file.
  const QString dropped = qntest::freshDir(QStringLiteral("dropped")) + QStringLiteral("/out.pdf");
  // The same context starts a document after two refused ones, so a failed StartDoc must not leave
  // it marked as started.
  ASSERT_EQ(win::StartDoc(dc, {QStringLiteral("Prova"), dropped}), 1);
  ASSERT_EQ(win::StartPage(dc), 1);
  // The page is still open here: AbortDoc has to work without a preceding EndPage.
  EXPECT_EQ(win::AbortDoc(dc), 1);
  EXPECT_FALSE(QFile::exists(dropped));
  win::DeletePrinterDC(dc);
}

// Two pages: a picture played in tenths of a millimetre with y upwards lands where it should,
// and each page's escape becomes its outline (UTF-8 titles kept).
TEST(WinPrinting, PagesPicturesAndOutlines) {
  const QString pdf = qntest::freshDir(QStringLiteral("doc")) + QStringLiteral("/doc.pdf");
  const win::HDC dc = win::CreatePrinterDC(QString::fromLatin1(win::PDF_WRITER_PRINTER), A4Landscape(0, 0));
  win::SetMapMode(dc, win::MM_LOMETRIC);
  ASSERT_EQ(win::StartDoc(dc, {QStringLiteral("Korvessa"), pdf}), 1);

  // A picture of 400 x 200 units, its upper half black, played into 100 x 50 mm at (20, -30) mm.
  const win::HDC recording = win::CreateEnhMetaFile(400, 200);
  {
    // The recording handle is a QPaintDevice address. The inner block ends the painter before
    // CloseEnhMetaFile takes the device over.
    QPainter painter(reinterpret_cast<QPaintDevice*>(recording));
    painter.fillRect(QRect(0, 0, 400, 100), Qt::black);
  }
  const win::HENHMETAFILE picture = win::CloseEnhMetaFile(recording);
  const QList<QByteArray> titles{"1 - Schema di potenza", "2 - Schéma ☃"};
  for (const QByteArray& title : titles) {
    ASSERT_EQ(win::StartPage(dc), 1);
    // Top -300 lies above bottom -800 because y grows upwards; 1000 x 500 units are 100 x 50 mm.
    // The picture is played once per page, so playing must not consume it.
    EXPECT_TRUE(win::PlayEnhMetaFile(dc, picture, win::RECT{200, -300, 1200, -800}));
    const QByteArray record = BookmarkRecord(title);
    EXPECT_EQ(win::Escape(dc, win::PDF_WRITER_BOOKMARK, int(record.size()), record.constData(), nullptr), 1);
    ASSERT_EQ(win::EndPage(dc), 1);
  }
  // The number before the colon is the page, the second one belongs to the title.
  EXPECT_EQ(win::PrinterBookmarks(dc), (QStringList{"1: 1 - Schema di potenza", "2: 2 - Schéma ☃"}));
  // The outlines reach the file only here, so the tools below must run after it.
  EXPECT_EQ(win::EndDoc(dc), 1);
  win::DeleteEnhMetaFile(picture);
  win::DeletePrinterDC(dc);

  const QString info = Tool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  // 297 mm is 841.9 points and 210 mm is 595.3, hence the pattern takes 841 or 842 with optional
  // decimals.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))) << info.toStdString();
  const QString json = Tool(QStringLiteral("qpdf"), {"--json", pdf});
  EXPECT_TRUE(json.contains(QStringLiteral("\"title\": \"1 - Schema di potenza\""))) << json.left(2000).toStdString();
  EXPECT_TRUE(json.contains(QStringLiteral("\"title\": \"2 - Schéma ☃\"")));

  // At 254 dpi a pixel is a tenth of a millimetre: black from x 200 to 1200, y 300 to 550.
  const QString base = qntest::freshDir(QStringLiteral("render")) + QStringLiteral("/page");
  // With -singlefile the image is named base plus ".png", without a page number. The tool's result
  // is not looked at; a failure shows as a null image below.
  Tool(QStringLiteral("pdftoppm"), {"-r", "254", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, base});
  const QImage page(base + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  // The limits 64 and 200 leave room for smoothing. The picture covers y 300 to 800, so 700 falls
  // in its unpainted lower half.
  EXPECT_LT(qGray(page.pixel(700, 420)), 64) << "inside the black half";
  EXPECT_GT(qGray(page.pixel(700, 700)), 200) << "the white half";
  EXPECT_GT(qGray(page.pixel(150, 420)), 200) << "left of the picture";
  EXPECT_GT(qGray(page.pixel(700, 250)), 200) << "above the picture";
}

TEST(WinPrinting, EscapesOtherPrintersDoNotKnow) {
  const win::HDC dc = win::CreatePrinterDC(QString::fromLatin1(win::PDF_WRITER_PRINTER), A4Landscape(0, 0));
  const QByteArray record = BookmarkRecord("x");
  // 0 stands for an escape that is not known and -1 for a known one that failed; the unknown code
  // gives 0 even though no page is started.
  EXPECT_EQ(win::Escape(dc, 251, int(record.size()), record.constData(), nullptr), 0);
  EXPECT_EQ(win::Escape(dc, win::PDF_WRITER_BOOKMARK, int(record.size()), record.constData(), nullptr), -1) << "no page";
  EXPECT_EQ(win::Escape(0, win::PDF_WRITER_BOOKMARK, int(record.size()), record.constData(), nullptr), 0);
  win::DeletePrinterDC(dc);
}

}  // namespace
