// Report output checked by outside readers: PDF through qpdf, poppler and pypdf, the printed
// height of rich text, paper through a CUPS queue, and the preview window.
#include "common/forms/modal_script.h"
#include "reports/engine/report.h"
#include "reports/engine/report_preview.h"
#include "reports/engine/report_printers.h"
#include "reports/engine/report_table.h"
#include "reports/engine/rich_view_form.h"
#include "reports/rtf/rtf_reader.h"
#include "reports/rtf/rtf_writer.h"

#include "qn_test_print.h"
#include "qn_test_servers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace qn::reports;

namespace {

// Renders reports to PDF, to a print queue and to the preview window, and judges the results from
// outside: command-line tools run as child processes and their output is searched for page counts,
// sizes, fonts and text. Tests whose tools or print server are absent are skipped. The PDF check
// and the preview test share one sample list with a table, a logo and a watermark, whose fixed
// measures in millimetres are the basis for the expected page numbers and pixel positions. Output
// files go to temporary folders that are removed with the test.
struct ToolRun {
  int Code = -1;
  QString Out;
};

ToolRun Tool(const QString& program, const QStringList& args) {
  QProcess p;
  // Error output is merged into the normal output, so a failing expectation that prints Out also
  // shows the tool's complaint.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  ToolRun r;
  // A program that cannot start or runs longer than two minutes leaves Code at -1 and Out empty,
  // which no successful run gives for Code.
  if (!p.waitForFinished(120000)) return r;
  r.Code = p.exitCode();
  r.Out = QString::fromUtf8(p.readAll());
  return r;
}

bool Have(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// A three-page list: header with the page tags, a 3 x 3 table with a span on each record, a
// logo and a watermark.
void BuildList(TReport& report, const QString& logoFile, int records) {
  report.QuickRep()->ReportTitle = QStringLiteral("Elenco morsetti");
  report.QuickRep()->Watermark = QStringLiteral("BOZZA");
  report.SetCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  TQRBand* header = report.AddBand(TBandType::btHeader, 15);
  header->FrameBottom = true;
  report.AddLabel(2, 2, QStringLiteral("Elenco morsetti - pagina <$PAGE_NUMBER> di <$PAGE_COUNTER>"), header);
  report.AddImage(logoFile, -42, 1, 40, 0, header);
  TQRBand* detail = report.AddBand(TBandType::btDetail, 30);
  TReportTable* table = report.AddTable(detail);
  table->SetRowCount(3);
  table->SetColCount(3);
  // Three columns of 60 mm and three rows of 8 mm make 180 x 24 mm, which fits the 200 mm wide and
  // 30 mm high band.
  table->SetDefaultColWidth(60);
  table->SetDefaultRowHeight(8);
  table->BorderColor = clBlack;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetValue(QStringLiteral("Morsetto %1.%2").arg(r).arg(c));
  table->Cells(0, 0)->SetExpandCols(2);
  report.RenderTables();
  struct Records : TReportData {
    using TReportData::TReportData;
    int Left = 0, Count = 0;
    // Step counts Left down, so it has to be refilled at the start of a pass; otherwise printing
    // after the page count would find no records. Count is set after the source is created, and
    // Left takes it over here.
    void Reset() override { Left = Count; }
    void Step(TQuickRep*, bool& more) override { more = Left-- > 0; }
  };
  report.CreateReportData<Records>()->Count = records;
}

QString MakeLogo(const QTemporaryDir& dir) {
  QImage logo(400, 200, QImage::Format_RGB32);
  // One flat colour without red and with much blue, so single pixels of the rendered page are
  // enough to recognise the logo.
  logo.fill(QColor(0, 90, 200));
  const QString file = dir.filePath(QStringLiteral("logo.png"));
  logo.save(file);
  return file;
}

}  // namespace

TEST(ReportOutput, PdfPassesTheOutsideChecks) {
  if (!Have(QStringLiteral("qpdf")) || !Have(QStringLiteral("pdfinfo")) || !Have(QStringLiteral("pdftoppm")))
    GTEST_SKIP() << "qpdf and poppler-utils are needed (scripts/setup)";
  QTemporaryDir dir;
  TReport report;
  report.Pagina.PDFA = true;
  BuildList(report, MakeLogo(dir), 24);  // 24 x 30 mm: 9 a page on 272 mm, 3 pages
  // The folder "sub" does not exist yet; RenderPdf has to create it.
  const QString pdf = dir.filePath(QStringLiteral("sub/elenco.pdf"));
  ASSERT_TRUE(report.RenderPdf(pdf));

  const ToolRun check = Tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
  EXPECT_EQ(check.Code, 0) << check.Out.toStdString();
  const ToolRun info = Tool(QStringLiteral("pdfinfo"), {pdf});
  // The line break after the 3 keeps a count such as 30 from matching.
  EXPECT_TRUE(info.Out.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.Out.toStdString();
  // A4 is about 595.3 x 841.9 points; the pattern also accepts sizes rounded to the next point.
  EXPECT_TRUE(info.Out.contains(QRegularExpression(QStringLiteral("Page size:\\s+59[56][.0-9]* x 84[12][.0-9]* pts"))))
      << info.Out.toStdString();
  const ToolRun fonts = Tool(QStringLiteral("pdffonts"), {pdf});
  // The first two lines of pdffonts are the column titles and a rule. Each remaining line is a
  // font and must show a "yes" in one of its columns.
  const QStringList fontLines = fonts.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
  ASSERT_FALSE(fontLines.isEmpty()) << fonts.Out.toStdString();
  for (const QString& line : fontLines) EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();
  if (Have(QStringLiteral("pdftotext"))) {
    // Reads page 2 alone, so the page tags must have been filled for that page and its own records
    // must be on it.
    const ToolRun text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                        QStringLiteral("2"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.Out.contains(QStringLiteral("pagina 2 di 3"))) << text.Out.toStdString();
    EXPECT_TRUE(text.Out.contains(QStringLiteral("Morsetto 2.1")));
  }
  // Prints the document's XMP metadata, where PDF/A files state their part and conformance level.
  // The patterns below accept the values both as XML elements and as attributes. A missing pypdf
  // counts as a failure here, not as a skip.
  const ToolRun pypdf = Tool(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys,pypdf;r=pypdf.PdfReader(sys.argv[1]);"
                                         "print(r.trailer['/Root']['/Metadata'].get_object().get_data().decode())"),
                          pdf});
  if (pypdf.Out.contains(QStringLiteral("No module named")))
    ADD_FAILURE() << "python3-pypdf is needed (scripts/setup)";
  else
    EXPECT_TRUE(pypdf.Out.contains(QRegularExpression(QStringLiteral("pdfaid:part(>|=\"|=')1"))) &&
                pypdf.Out.contains(QRegularExpression(QStringLiteral("pdfaid:conformance(>|=\"|=')B"))))
        << pypdf.Out.toStdString();

  // Page 1 as a picture: the header frame, the table lines, the logo and the watermark.
  const QString png = dir.filePath(QStringLiteral("pagina"));
  // At 50 dots per inch an A4 page is about 413 pixels wide, roughly 2 pixels per millimetre.
  ASSERT_EQ(Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), pdf, png}).Code, 0);
  // pdftoppm adds the page number to the given name, with one digit because the document has fewer
  // than ten pages.
  const QImage page(png + QStringLiteral("-1.png"));
  ASSERT_FALSE(page.isNull());
  if (const QByteArray keep = qgetenv("QN_KEEP_REPORT_PICTURE"); !keep.isEmpty()) page.save(QString::fromLocal8Bit(keep));
  const double pxPerMm = page.width() / 210.0;
  // Takes millimetres from the corner of the sheet, not of the print area, so the callers add the
  // 5 mm margin themselves.
  auto at = [&](double xMm, double yMm) { return page.pixelColor(int(xMm * pxPerMm), int(yMm * pxPerMm)); };
  // The logo (blue) at the header's right edge: 40 mm wide from x = 5 + 200 - 42.
  EXPECT_GT(at(5 + 200 - 42 + 20, 1 + 5 + 5).blue(), 150);
  EXPECT_LT(at(5 + 200 - 42 + 20, 1 + 5 + 5).red(), 60);
  // A vertical table line at the table's left edge, inside the first record (below the header).
  int dark = 0;
  // Checks 18 heights from 22 to 39 mm. At each one a dark pixel between 4 and 6 mm is enough, as
  // rounding may move the thin line to either side of 5 mm; the break counts a height once.
  for (double y = 5 + 15 + 2; y < 5 + 15 + 20; y += 1)
    for (double x = 4; x <= 6; x += 0.25)
      if (at(x, y).lightness() < 128) {
        ++dark;
        break;
      }
  EXPECT_GT(dark, 10);
  // The watermark's grey in the middle of the page.
  int grey = 0;
  for (int x = page.width() / 3; x < page.width() * 2 / 3; ++x) {
    // Follows the page's diagonal through its middle third, which crosses the watermark wherever
    // its letters fall.
    const QColor c = page.pixelColor(x, x * page.height() / page.width());
    // Close red and blue values of medium brightness mean grey, which excludes the white paper,
    // the black text and the blue logo.
    if (c.red() > 170 && c.red() < 230 && std::abs(c.red() - c.blue()) < 10) ++grey;
  }
  EXPECT_GT(grey, 0);
}

TEST(ReportOutput, LandscapePdfShowsItsOrientation) {
  if (!Have(QStringLiteral("pdfinfo"))) GTEST_SKIP() << "poppler-utils is needed (scripts/setup)";
  QTemporaryDir dir;
  TReport report;
  report.QuickRep()->Landscape = true;
  report.AddLabel(10, 10, QStringLiteral("Orizzontale"), nullptr);
  const QString pdf = dir.filePath(QStringLiteral("orizzontale.pdf"));
  ASSERT_TRUE(report.RenderPdf(pdf));
  const ToolRun info = Tool(QStringLiteral("pdfinfo"), {pdf});
  // The same A4 sides as in portrait, but with the long one first.
  EXPECT_TRUE(info.Out.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12][.0-9]* x 59[56][.0-9]* pts"))))
      << info.Out.toStdString();
}

TEST(ReportOutput, RenderPdfAnswersFalseWhenThePagesDidNotReachTheFile) {
  QTemporaryDir dir;
  TReport report;
  report.AddLabel(10, 10, QStringLiteral("Testo"), nullptr);
  // An existing "file" that cannot be deleted (a folder with content).
  const QString stuck = dir.filePath(QStringLiteral("bloccato.pdf"));
  // The content inside the folder keeps it from being removed to make room for the PDF.
  ASSERT_TRUE(QDir().mkpath(stuck + QStringLiteral("/dentro")));
  EXPECT_FALSE(report.RenderPdf(stuck));
  // A folder that cannot be made (below a file).
  QFile plain(dir.filePath(QStringLiteral("semplice")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  EXPECT_FALSE(report.RenderPdf(dir.filePath(QStringLiteral("semplice/uscita.pdf"))));
  // A folder where no file can be created.
  EXPECT_FALSE(report.RenderPdf(QStringLiteral("/proc/self/uscita.pdf")));
  // The same report must still succeed after the three failures, so a failed attempt may leave
  // nothing behind that blocks the next.
  EXPECT_TRUE(report.RenderPdf(dir.filePath(QStringLiteral("giusto.pdf"))));
}

TEST(ReportOutput, BandHeightOfRichTextMatchesThePrintedText) {
  if (!Have(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is needed (scripts/setup)";
  QTextDocument doc;
  QTextCursor cursor(&doc);
  QTextCharFormat f;
  f.setFontFamilies({QStringLiteral("DejaVu Sans")});
  f.setFontPointSize(11);
  for (int i = 0; i < 12; ++i) {
    // No break before the first line, so the document has exactly 12 paragraphs and no blank one
    // on top.
    if (i) cursor.insertBlock();
    cursor.insertText(QStringLiteral("Riga %1 della descrizione del quadro elettrico").arg(i + 1), f);
  }
  const QByteArray stream = qn::rtf::WriteRtf(doc);
  const double tenths = TReportHeight().GetBandHeight(stream, false);
  EXPECT_GT(tenths, 100);
  // Below 2970 tenths, the height of an A4 page, so the value is a real measurement and not the
  // whole-page answer.
  EXPECT_LT(tenths, 2970);

  // The same document printed at the page top: its last line's bottom in the PDF.
  QTemporaryDir dir;
  TReport report;
  // Repeats the set-up of the measurement: no margins, a 1 mm band and a rich text that stretches.
  // With the text starting at the top of the sheet, the lower edge of its last line equals its
  // height.
  report.SetMargins(0);
  TQRBand* band = report.AddBand(TBandType::btDetail, 1);
  TQRRichText* rich = report.AddRichView(QString(), 0, band, nullptr);
  rich->AutoStretch = true;
  rich->Left = 0;
  rich->Width = 210;
  qn::rtf::ReadRtf(stream, rich->Document);
  const QString pdf = dir.filePath(QStringLiteral("ricco.pdf"));
  ASSERT_TRUE(report.RenderPdf(pdf));
  const ToolRun bbox = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  double yMax = 0;
  static const QRegularExpression word(QStringLiteral("yMax=\"([0-9.]+)\""));
  // The largest yMax of the words is the bottom of the last line, in points from the top of the
  // page; 72 points are 25.4 mm.
  for (auto it = word.globalMatch(bbox.Out); it.hasNext();) yMax = std::max(yMax, it.next().captured(1).toDouble());
  const double textBottomMm = yMax * 25.4 / 72;
  EXPECT_NEAR(tenths / 10.0, textBottomMm, 1.0) << bbox.Out.right(400).toStdString();

  for (int i = 0; i < 80; ++i) {
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Riga aggiunta %1").arg(i), f);
  }
  // With 92 lines of 11 points the text needs at least 357 mm, more than the 297 of a page, so the
  // whole page is answered.
  EXPECT_DOUBLE_EQ(TReportHeight().GetBandHeight(qn::rtf::WriteRtf(doc), false), 2970);
}

TEST(ReportOutput, PrintToTheLoopbackQueueGivesTheSameText) {
  qntest::TestServer cups;
  QString reason;
  if (!qntest::testServer(QStringLiteral("CUPS"), cups, reason)) GTEST_SKIP() << reason.toStdString();
  if (!Have(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is needed (scripts/setup)";
  // Before the print system is first asked: the queue list comes from this server.
  qputenv("CUPS_SERVER", QStringLiteral("%1:%2").arg(cups.host, cups.port).toLocal8Bit());
  const QString queue = cups.database;
  ASSERT_TRUE(ReportPrinterNames().contains(queue)) << ReportPrinterNames().join(QLatin1Char(',')).toStdString();
  TReport report;
  report.QuickRep()->PrinterName = queue;
  // The process number tells this run's job from those of earlier or parallel runs in the same
  // folder.
  const QString marker = QStringLiteral("Stampa di prova %1").arg(QCoreApplication::applicationPid());
  report.QuickRep()->ReportTitle = marker;
  report.SetCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  report.AddLabel(10, 10, marker, nullptr);
  ASSERT_TRUE(report.Print());
  // Each job becomes a file; other tests may print there too, so look for our text.
  bool found = false;
  // Waits up to 300 rounds of 100 ms, since the queue writes the file after Print has returned. A
  // file that is not complete yet is simply read again in the next round.
  for (int i = 0; i < 300 && !found; ++i) {
    QThread::msleep(100);
    for (const QString& file : QDir(cups.dataDir).entryList({QStringLiteral("job-*.pdf")}, QDir::Files))
      found = found || Tool(QStringLiteral("pdftotext"), {QDir(cups.dataDir).filePath(file), QStringLiteral("-")}).Out.contains(marker);
  }
  EXPECT_TRUE(found) << "no PDF with the text in " << cups.dataDir.toStdString();
}

TEST(ReportOutput, PreviewShowsPagesZoomsAndDisablesOtherWindows) {
  QMainWindow other;
  other.show();
  TReport report;
  QTemporaryDir dir;
  BuildList(report, MakeLogo(dir), 20);
  bool otherDisabled = false;
  int pages = 0, pageAfterNext = -1;
  double zoomAfter = 0;
  // Set before Preview is called, because that call does not return until the window is closed.
  // What can be seen only while the window is open is stored in variables and checked afterwards.
  qn::OnNextModal([&](QWidget* modal) {
    otherDisabled = !other.isEnabled();
    if (auto* preview = dynamic_cast<TReportPreview*>(modal)) {
      pages = preview->PageCountShown();
      preview->findChild<QPushButton*>(QStringLiteral("NextPage"))->click();
      pageAfterNext = preview->PageIndex();
      preview->findChild<QPushButton*>(QStringLiteral("ZoomIn"))->click();
      zoomAfter = preview->Zoom();
      if (const QByteArray keep = qgetenv("QN_KEEP_PREVIEW_PICTURE"); !keep.isEmpty())
        preview->grab().save(QString::fromLocal8Bit(keep));
      // Closes the window; without it Preview would go on waiting.
      preview->accept();
    }
  });
  report.Preview();
  EXPECT_TRUE(otherDisabled);
  // The other window must be usable again once the preview is closed.
  EXPECT_TRUE(other.isEnabled());
  // 20 records at 9 a page fill two pages and put 2 on the third.
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(pageAfterNext, 1);
  EXPECT_DOUBLE_EQ(zoomAfter, 1.25);
  EXPECT_EQ(report.PageCount(), 3);
}
