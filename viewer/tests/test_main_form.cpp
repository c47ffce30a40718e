// The viewer on the real engine, components and PDF libraries: the main form's first start,
// the command line with its unattended conversion to PDF, and the menu's PDF export with a
// bookmark per sheet, each file checked by the PDF tools.
#include "viewer/form/form_qn_sheet.h"
#include "viewer/form/plotview_start.h"

#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "platform/win/process.h"

#include "qn_box_log.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"
#include "viewer_test_helpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using vwtest::Outlines;
using vwtest::PageText;
using vwtest::Tool;
using plotview::TFormQnSheet;

const QString kPdfExportKey = QStringLiteral("Software\\Norvane\\R12.2\\Drawcore\\PDFExport");

QString Sheets() { return QStringLiteral(QN_VIEWER_TESTDATA "/sheets.dwg"); }

// Pixels that are not white on a page rendered at 50 dpi: drawing, not an empty page.
int InkOnPage(const QString& pdf, int page) {
  const QString base = qntest::freshDir(QStringLiteral("render")) + QStringLiteral("/page");
  const QString n = QString::number(page);
  Tool(QStringLiteral("pdftoppm"), {"-r", "100", "-f", n, "-l", n, "-singlefile", "-png", pdf, base});
  const QImage image(base + QStringLiteral(".png"));
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 240;
  return ink;
}

// Answers the PDF options dialog: the options given, then OK.
void ConfirmPdfOptions(bool preview, bool selected = false) {
  qn::OnNextModal([preview, selected](QWidget* dialog) {
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
      if (box->text().contains(QLatin1String("Apri il PDF"))) box->setChecked(preview);
      if (box->text().contains(QLatin1String("selezionati"))) box->setChecked(selected);
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == QLatin1String("OK")) button->click();
  });
}

// Runs the event loop until the form is closed or `ms` have passed; true when closed.
bool WaitClosed(TFormQnSheet& form, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (form.isVisible() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return !form.isVisible();
}

void WaitOpened(TFormQnSheet& form, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!form.FrmDwg->Dwg() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString CopyOf(const QString& path, const QString& name) {
  const QString copy = qntest::freshDir(QStringLiteral("drawings")) + QLatin1Char('/') + name;
  QFile::copy(path, copy);
  return copy;
}

QStringList Headers(const QTreeWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->columnCount(); ++i) texts << list->headerItem()->text(i);
  return texts;
}

// ---- first start ----

TEST(ViewerMainForm, FirstStartShowsSheetNumberAndTitleAndStoresBoth) {
  const QString columns = QString::fromLatin1(plotview::PLOTVIEW_COLUMNS_KEY);
  {
    TFormQnSheet form;
    form.show();
    form.FrmDwg->DoOpenFile(Sheets());
    ASSERT_NE(form.FrmDwg->Dwg(), nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Korvessa - sheets.dwg"));
    EXPECT_EQ(Headers(form.ListView), (QStringList{"", "NUMERO FOGLIO", "TITOLO"}));
    ASSERT_EQ(form.ListView->topLevelItemCount(), 3);
    EXPECT_EQ(form.ListView->topLevelItem(0)->text(2), QStringLiteral("Schema di potenza"));
    EXPECT_EQ(form.ListView->topLevelItem(2)->text(0), QStringLiteral("3"));
    EXPECT_TRUE(form.ActionTrovaSigla->isEnabled());
    form.ListView->setColumnWidth(2, 180);
  }
  EXPECT_EQ(qn::RegReadStr(columns, QStringLiteral("FOG"), QString(), false), QStringLiteral("NUMERO FOGLIO;1;1;105"));
  EXPECT_EQ(qn::RegReadStr(columns, QStringLiteral("TITOLO"), QString(), false), QStringLiteral("TITOLO;1;2;180"));
  // The list's designed 200 of the window's 1024 pixels, kept from one start to the next.
  const QString settings = QString::fromLatin1(plotview::PLOTVIEW_SETTINGS_KEY);
  EXPECT_EQ(qn::RegReadInt(settings, QStringLiteral("Splitter"), 0, false), 195);
  { TFormQnSheet again; }
  EXPECT_EQ(qn::RegReadInt(settings, QStringLiteral("Splitter"), 0, false), 195);
  EXPECT_EQ(qn::RegReadStr(QStringLiteral("Software\\Norvane\\R12.2\\Plotview\\Settings\\Recent"), QStringLiteral("Recent_0"),
                           QString(), false),
            Sheets());
}

// K1 stands on sheet 2 of the sample: the engine is told to switch there; a tag the drawing
// lacks is said so.
TEST(ViewerMainForm, LocatingATagSwitchesToItsSheet) {
  qntest::BoxLog boxes;
  TFormQnSheet form;
  form.show();
  form.FrmDwg->DoOpenFile(Sheets());
  form.FrmDwg->CommandHistory()->clear();
  form.LocateSymbol(QStringLiteral("k1"));
  EXPECT_TRUE(form.FrmDwg->CommandHistory()->toPlainText().contains(QStringLiteral("CSHEET")))
      << form.FrmDwg->CommandHistory()->toPlainText().toStdString();
  EXPECT_TRUE(boxes.boxes.filter(QStringLiteral("Simbolo")).isEmpty());
  form.LocateSymbol(QStringLiteral("K99"));
  EXPECT_EQ(boxes.boxes.filter(QStringLiteral("Simbolo non rilevato nel disegno")).size(), 1);
}

// ---- the program ----

// Bands of rows in which the first column shows text: the sheet numbers of the list.
int NumberedRows(const QImage& shot, int top, int bottom) {
  int bands = 0;
  bool inText = false;
  for (int y = top; y < bottom; ++y) {
    const QRgb background = shot.pixel(34, y);
    bool text = false;
    for (int x = 2; x < 30 && !text; ++x) text = shot.pixel(x, y) != background;
    bands += text && !inText;
    inText = text;
  }
  return bands;
}

TEST(ViewerProgram, ScreenshotShowsTheListBesideTheFirstSheet) {
  const QString shot = qntest::freshDir(QStringLiteral("shot")) + QStringLiteral("/plotview.png");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PLOTVIEW_SCREENSHOT"), shot);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(qntest::binDir() + QStringLiteral("/plotview"), {Sheets()});
  ASSERT_TRUE(program.waitForFinished(90000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  const QImage image(shot);
  ASSERT_FALSE(image.isNull());
  vwtest::KeepPicture(image, QStringLiteral("plotview.png"));
  EXPECT_EQ(NumberedRows(image, 40, 300), 3);
  // The drawing right of the list: the first sheet's frame in its layer's colour.
  int drawn = 0;
  for (int y = 100; y < image.height() - 60; ++y)
    for (int x = 260; x < image.width(); ++x) drawn += (image.pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(drawn, 500);
}

// A drawing of another program holding only a multiline (made by ezdxf): the window shows it.
TEST(ViewerProgram, ScreenshotOfAMultilineDrawingShowsTheMultiline) {
  const QString dir = qntest::freshDir(QStringLiteral("mline"));
  const QString drawing = dir + QStringLiteral("/multilinea.dxf"), shot = dir + QStringLiteral("/plotview.png");
  QProcess make;
  make.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import ezdxf, sys\n"
                             "doc = ezdxf.new('R2010')\n"
                             "doc.modelspace().add_mline([(0, 0), (100, 0), (100, 60)], dxfattribs={'scale_factor': 10})\n"
                             "doc.saveas(sys.argv[1])\n"),
              drawing});
  ASSERT_TRUE(make.waitForFinished(60000));
  if (make.exitCode() != 0) GTEST_SKIP() << "python3-ezdxf is not installed (scripts/setup)";
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PLOTVIEW_SCREENSHOT"), shot);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(qntest::binDir() + QStringLiteral("/plotview"), {drawing});
  ASSERT_TRUE(program.waitForFinished(90000));
  EXPECT_EQ(program.exitCode(), 0);
  const QImage image(shot);
  ASSERT_FALSE(image.isNull());
  vwtest::KeepPicture(image, QStringLiteral("plotview_multilinea.png"));
  // The drawing area right of the list is no longer black and empty: the multiline's two
  // lines cross it.
  int drawn = 0;
  for (int y = 100; y < image.height() - 60; ++y)
    for (int x = 260; x < image.width(); ++x) drawn += (image.pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(drawn, 500);
}

// ---- the command line ----

TEST(ViewerCommandLine, ArgumentsReadLeftToRight) {
  struct {
    QStringList arguments;
    const char* drawing;
    const char* pdf;
  } cases[] = {
      {{"a.dwg", "b.dwg"}, "b.dwg", ""},
      {{"/pdf", "out.pdf", "x.dwg"}, "x.dwg", "out.pdf"},
      {{"x.dwg", "/PDF", "out.pdf"}, "x.dwg", "out.pdf"},
      {{"x.dwg", "/PDF"}, "/PDF", ""},
      {{"/PDF", "out.pdf"}, "", "out.pdf"},
      {{"/PDF", "a.pdf", "X.Dwg", "/Pdf", "b.pdf"}, "X.Dwg", "b.pdf"},
      {{}, "", ""},
  };
  for (const auto& c : cases) {
    const plotview::TCommandLine line = plotview::ParseCommandLine(c.arguments);
    EXPECT_EQ(line.DwgFileName, QString::fromLatin1(c.drawing)) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(line.PdfFileName, QString::fromLatin1(c.pdf)) << c.arguments.join(u' ').toStdString();
  }
}

TEST(ViewerCommandLine, TheLastDrawingOpens) {
  const QString a = CopyOf(Sheets(), QStringLiteral("a.dwg")), b = CopyOf(Sheets(), QStringLiteral("b.dwg"));
  auto form = plotview::StartPlotview({a, b});
  WaitOpened(*form);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Korvessa - b.dwg"));
  EXPECT_FALSE(WaitClosed(*form, 300)) << "no PDF path: it stays open";
}

TEST(ViewerCommandLine, PdfWithoutADrawingStaysOpenAndEmpty) {
  for (const QStringList& arguments : {QStringList{"x.dwg", "/PDF"}, QStringList{"/PDF", "out.pdf"}}) {
    auto form = plotview::StartPlotview(arguments);
    EXPECT_FALSE(WaitClosed(*form, 400)) << arguments.join(u' ').toStdString();
    EXPECT_EQ(form->FrmDwg->Dwg(), nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Korvessa"));
    EXPECT_EQ(form->ListView->topLevelItemCount(), 0);
  }
}

TEST(ViewerCommandLine, PdfConvertsEverySheetWithoutSheetBookmarksAndCloses) {
  qntest::RecordingOpen opener;
  const QString pdf = qntest::freshDir(QStringLiteral("out")) + QStringLiteral("/out.pdf");
  ConfirmPdfOptions(false);
  auto form = plotview::StartPlotview({"/PDF", pdf, Sheets()});
  ASSERT_TRUE(WaitClosed(*form, 60000));
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(Tool(QStringLiteral("qpdf"), {"--check", pdf}).contains(QLatin1String("No syntax or stream encoding errors")));
  // The conversion asks the sheet list for nothing, so it adds no sheet bookmarks.
  EXPECT_EQ(Outlines(pdf), QStringList());
  const QStringList titles{"Schema di potenza", "Schema ausiliari", "Morsettiere"};
  for (int page = 1; page <= 3; ++page) {
    EXPECT_TRUE(PageText(pdf, page).contains(titles[page - 1])) << page;
    EXPECT_GT(InkOnPage(pdf, page), 200) << page;
  }
}

TEST(ViewerCommandLine, UnattendedTheOptionsAreConfirmedAsGiven) {
  // Offscreen with no script waiting nobody can answer the options: the conversion the
  // command line asks for goes ahead with them as they stand, and nothing is left waiting.
  qntest::RecordingOpen opener;
  const QString pdf = qntest::freshDir(QStringLiteral("unattended")) + QStringLiteral("/out.pdf");
  ASSERT_FALSE(qn::ModalDialogAnswerable());
  auto form = plotview::StartPlotview({"/PDF", pdf, Sheets()});
  ASSERT_TRUE(WaitClosed(*form, 60000));
  ASSERT_TRUE(QFile::exists(pdf));
  for (int page = 1; page <= 3; ++page) EXPECT_GT(InkOnPage(pdf, page), 200) << page;
  EXPECT_FALSE(qn::ModalDialogAnswerable()) << "the answer was used";
}

TEST(ViewerCommandLine, ADamagedDrawingExportsNothingAndCloses) {
  const QString folder = qntest::freshDir(QStringLiteral("damaged"));
  const QString drawing = folder + QStringLiteral("/rotto.dwg");
  QByteArray bytes = qntest::readFile(Sheets());
  bytes.truncate(bytes.size() / 3);
  qntest::writeFile(drawing, bytes);
  qntest::BoxLog boxes;
  auto form = plotview::StartPlotview({drawing, "/PDF", folder + QStringLiteral("/rotto.pdf")});
  EXPECT_TRUE(WaitClosed(*form, 30000));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/rotto.pdf")));
}

TEST(ViewerCommandLine, AnUnwritableOutputFailsWithoutFileOrBookmarks) {
  const QString pdf = qntest::freshDir(QStringLiteral("nowhere")) + QStringLiteral("/missing/out.pdf");
  ConfirmPdfOptions(false);
  qntest::BoxLog boxes;
  auto form = plotview::StartPlotview({"/PDF", pdf, Sheets()});
  ASSERT_TRUE(WaitClosed(*form, 60000));
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(form->FrmDwg->CommandHistory()->toPlainText().contains(QStringLiteral("Esportazione PDF fallita.")));
}

// ---- the command line's conversion as a program, without a display ----

struct TProgramRun {
  bool ended = false;
  int exitCode = -1;
  QString errors;
};

// plotview run offscreen with the arguments, bounded: a dialog that waited for an answer
// would show as a run that never ends.
TProgramRun RunPlotview(const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(qntest::binDir() + QStringLiteral("/plotview"), arguments);
  TProgramRun run;
  run.ended = program.waitForFinished(120000);
  if (!run.ended) program.kill();
  program.waitForFinished();
  run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  run.errors = QString::fromLocal8Bit(program.readAllStandardError());
  return run;
}

TEST(ViewerProgram, PdfWithoutADisplayConvertsWithTheStoredOptions) {
  // Stored by an earlier confirmation: black and white off, the preview on (nobody to see it).
  qn::RegWriteInt(kPdfExportKey, QStringLiteral("Monochrome"), 0);
  qn::RegWriteInt(kPdfExportKey, QStringLiteral("Preview"), 1);
  const QString pdf = qntest::freshDir(QStringLiteral("program")) + QStringLiteral("/fogli.pdf");
  const TProgramRun run = RunPlotview({"/PDF", pdf, Sheets()});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(Tool(QStringLiteral("qpdf"), {"--check", pdf}).contains(QLatin1String("No syntax or stream encoding errors")));
  EXPECT_TRUE(Tool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
  EXPECT_TRUE(PageText(pdf, 1).contains(QLatin1String("Schema di potenza")));
  // A conversion to a given file asks the sheet list for nothing: no sheet bookmarks.
  EXPECT_TRUE(Outlines(pdf).isEmpty());
  // Confirmed unchanged: the options stay as stored, the file is the one given.
  EXPECT_EQ(qn::RegReadInt(kPdfExportKey, QStringLiteral("Monochrome"), -1, false), 0);
  EXPECT_EQ(qn::RegReadStr(kPdfExportKey, QStringLiteral("FileName"), QString(), false), pdf);
}

TEST(ViewerProgram, PdfWithoutADisplayFailsOnStandardError) {
  const QString folder = qntest::freshDir(QStringLiteral("program_fails"));
  struct {
    const char* what;
    QString drawing, pdf;
    const char* told;
  } const cases[] = {
      {"no drawing", folder + QStringLiteral("/assente.dwg"), folder + QStringLiteral("/a.pdf"),
       "Impossibile aprire il file \"%1/assente.dwg\": No such file or directory"},
      {"no folder for the PDF", Sheets(), folder + QStringLiteral("/manca/b.pdf"),
       "Impossibile scrivere il file \"%1/manca/b.pdf\": No such file or directory"},
  };
  for (const auto& c : cases) {
    const TProgramRun run = RunPlotview({c.drawing, "/PDF", c.pdf});
    ASSERT_TRUE(run.ended) << c.what;
    EXPECT_NE(run.exitCode, 0) << c.what;
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.told).arg(folder))) << c.what << ": " << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(c.pdf)) << c.what;
  }
}

// ---- the menu's export ----

// The sample copied into a fresh folder and opened: the export offers the PDF beside it.
struct OpenSheets {
  explicit OpenSheets(const QString& folder) : drawing(CopyOf(Sheets(), folder + QStringLiteral(".dwg"))) {
    form.show();
    form.FrmDwg->DoOpenFile(drawing);
  }
  QString pdf() const { return drawing.chopped(4) + QStringLiteral(".pdf"); }
  QString drawing;
  TFormQnSheet form;
};

TEST(ViewerPdfExport, BookmarksTakeTheListsTitlesOrTheSheetNumber) {
  qntest::RecordingOpen opener;
  OpenSheets open(QStringLiteral("menu"));
  ASSERT_EQ(open.form.ListView->topLevelItemCount(), 3);
  const QStringList titles{"A", "B;C|D", ""};
  for (int i = 0; i < 3; ++i) open.form.ListView->topLevelItem(i)->setText(2, titles[i]);
  const QString pdf = open.pdf();
  ConfirmPdfOptions(true);
  open.form.FrmDwg->Action(QStringLiteral("ActionExportPDF"))->trigger();
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(Outlines(pdf), (QStringList{"A>1", "B C D>2", "Foglio 3>3"}));
  EXPECT_EQ(opener.Opened(1), QStringList{pdf});
}

TEST(ViewerPdfExport, AnUntitledSheetsBookmarkWordComesThroughTheLanguage) {
  qn::SetResourceTranslator([](const QString& text) { return text == "Foglio" ? QStringLiteral("Sheet") : QString(); });
  const QString spec = plotview::PdfBookmarkSpec({{"3", ""}, {"4", "Quadro"}});
  qn::SetResourceTranslator({});
  EXPECT_EQ(spec, "Sheet 3;Quadro");
}

TEST(ViewerPdfExport, NoPreviewUnlessAsked) {
  qntest::RecordingOpen opener;
  OpenSheets open(QStringLiteral("quiet"));
  const QString pdf = open.pdf();
  ConfirmPdfOptions(false);
  open.form.FrmDwg->DoPDFExport(QString());
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(Outlines(pdf).size(), 3);
  EXPECT_TRUE(opener.Opened(0).isEmpty());
}

// The options dialog names the file before the export runs: a file from an earlier run is
// neither given bookmarks nor opened when this export wrote nothing.
TEST(ViewerPdfExport, AnOlderFileIsLeftAlone) {
  qntest::RecordingOpen opener;
  QString pdf;
  {
    OpenSheets open(QStringLiteral("older"));
    pdf = open.pdf();
    ConfirmPdfOptions(false);
    open.form.FrmDwg->DoPDFExport(QString());
  }
  ASSERT_TRUE(QFile::exists(pdf));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
  file.close();
  const QByteArray before = qntest::readFile(pdf);
  qn::RegWriteInt(kPdfExportKey, QStringLiteral("Preview"), 1);
  TFormQnSheet empty;  // no drawing: the export writes nothing
  empty.FrmDwg->DoPDFExport(QString());
  EXPECT_EQ(qntest::readFile(pdf), before);
  EXPECT_TRUE(opener.Opened(0).isEmpty());
}

}  // namespace
