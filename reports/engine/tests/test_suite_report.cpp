// The suite report over a fresh installation: header, footer and frontispiece templates of the
// page setup, page-number texts, logos, the first bookmark and PDF output, read back per page
// by pdftotext.
#include "reports/engine/qn_report.h"
#include "reports/engine/report_printers.h"

#include "header_fixture_helpers.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "reports/headers/custom_band.h"

#include "common/forms/control_routines.h"
#include "common/settings/registry_routines.h"
#include "common/text/string_lists.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using namespace qn;
using namespace qn::reports;

namespace {

QString PageText(const QString& pdf, int page) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                        QString::number(page), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

int PdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
  p.waitForFinished(60000);
  return p.readAllStandardOutput().trimmed().toInt();
}

QString Rtf(const char* text) {
  return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 %1\\par}").arg(QLatin1String(text));
}

// The band's last control of kind T, nil when it has none.
template <class T>
const T* LastControl(const TQRBand& band) {
  const T* found = nullptr;
  for (const auto& control : band.Items())
    if (auto* c = dynamic_cast<const T*>(control.get())) found = c;
  return found;
}

// One record a page: each detail band is taller than half the page room.
struct Pages : TReportData {
  using TReportData::TReportData;
  int Count = 3, Left = 0;
  void Reset() override { Left = Count; }
  void Step(TQuickRep*, bool& more) override { more = Left-- > 0; }
};

struct SuiteReport : ::testing::Test {
  void SetUp() override { f = headertest::UseFreshInstallation(QStringLiteral("suitereport")); }

  QString Archive(const QString& name) {
    const QString file = f.Folder + QStringLiteral("/Template/Hdr/") + name;
    QDir().mkpath(QFileInfo(file).path());
    return file;
  }
  // A band template with one label holding `text`.
  void BandTemplate(const QString& name, const QString& text, bool firmLogo = false) {
    TCustomBand band;
    band.SetHeight(15);
    auto* label = band.New<TCBLabel>();
    label->Text = text;
    label->Top = 2;
    label->Left = 2;
    label->Width = 80;
    label->Font.Name = QStringLiteral("DejaVu Sans");
    label->Font.Size = 10;
    if (firmLogo) {
      auto* image = band.New<TCBImage>();
      image->UseCurrentFirmImage = true;
      image->Top = 8;
      image->Width = 20;
      image->Height = 5;
    }
    ASSERT_TRUE(band.SaveToFile(Archive(name)));
  }
  void Settings(const QByteArray& pageSetup, const QByteArray& more = QByteArray()) {
    qntest::writeFile(f.MainIni, "[Page Setup]\r\n" + pageSetup + "\r\n" + more);
  }
  std::unique_ptr<TQnReport> Report(int pages) {
    auto report = std::make_unique<TQnReport>(QStringLiteral("Elenco: cavi/morsetti"), f.Project,
                                              TPrinterOrientation::poPortrait);
    report->QRBandDetail->Height = 200;
    report->SetCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    report->AddLabel(5, 5, QStringLiteral("CORPO"), report->QRBandDetail);
    report->CreateReportData<Pages>()->Count = pages;
    return report;
  }

  headertest::TFixture f;
  win::ScriptedMessagePresenter boxes;
};

TEST_F(SuiteReport, PageNumbersFollowTheNumberingSettings) {
  BandTemplate(QStringLiteral("Num.header"), QStringLiteral("$10$"));
  Settings("Header=Num\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0");
  struct Case {
    int Inizia;
    bool Totale, ForzaTotale;
    int Forced;
    QStringList Expected;
  };
  const Case cases[] = {
      // The counted total runs on from the first number: "Pagina 7 di 3" would be no page of the set.
      {5, true, false, 0, {"Pagina 5 di 7", "Pagina 6 di 7", "Pagina 7 di 7"}},
      {1, false, true, 12, {"Pagina 1 di 12", "Pagina 2 di 12", "Pagina 3 di 12"}},
      {1, false, false, 0, {"Pagina 1", "Pagina 2", "Pagina 3"}},
  };
  for (const Case& c : cases) {
    auto report = Report(3);
    report->RecPagina.Inizia = c.Inizia;
    report->RecPagina.Totale = c.Totale;
    report->RecPagina.ForzaTotale = c.ForzaTotale;
    report->RecPagina.TotalePagine = c.Forced;
    QString pdf;
    ASSERT_TRUE(report->PrintPdf(pdf, QString(), 0, false));
    ASSERT_EQ(PdfPages(pdf), 3) << pdf.toStdString();
    for (int page = 1; page <= 3; ++page) {
      const QString text = PageText(pdf, page);
      EXPECT_TRUE(text.startsWith(c.Expected[page - 1])) << text.toStdString();
      if (!c.Totale && !c.ForzaTotale) {
        EXPECT_FALSE(text.contains(QStringLiteral(" di "))) << text.toStdString();
      }
    }
    if (c.ForzaTotale) {
      EXPECT_EQ(report->PageCount(), 12);  // fixed, never counted
    }
    QFile::remove(pdf);
  }
}

// The dictionary's English for the two words of the page text, as report texts.
void EnglishPageWords(char16_t* buffer, int language, int detail) {
  const QString text = QString::fromUtf16(buffer);
  QString english = text;
  if (language == 2 && detail == 1 && text == QStringLiteral("Pagina")) english = QStringLiteral("Page");
  if (language == 2 && detail == 1 && text == QStringLiteral("di")) english = QStringLiteral("of");
  // A language whose words hold "%1" and "%2": they are texts, printed as they stand.
  if (language == 4 && detail == 1 && text == QStringLiteral("Pagina")) english = QStringLiteral("P%2");
  if (language == 4 && detail == 1 && text == QStringLiteral("di")) english = QStringLiteral("/%1");
  for (qsizetype i = 0; i < english.size(); ++i) buffer[i] = english[i].unicode();
  buffer[english.size()] = 0;
}

TEST_F(SuiteReport, ThePageTextSpeaksTheReportLanguage) {
  BandTemplate(QStringLiteral("Num.header"), QStringLiteral("$10$"));
  for (const auto& [title, expected] : {std::pair<QByteArray, QString>{"3", "Page 1 of 3"}, {"5", "P%2 1 /%1 3"}}) {
    Settings("Header=Num\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0\r\nTitle=" + title);
    SetQnTranslateBinder([] { return &EnglishPageWords; });
    auto report = Report(3);
    report->RecPagina.Totale = true;
    QString pdf;
    ASSERT_TRUE(report->PrintPdf(pdf, QString(), 0, false));
    SetQnTranslateBinder(nullptr);
    EXPECT_TRUE(PageText(pdf, 1).startsWith(expected)) << PageText(pdf, 1).toStdString();
    QFile::remove(pdf);
  }
}

// Counted because the label prints it: without the switch it would print -1.
TEST_F(SuiteReport, APageCounterLabelGetsTheTotalWithoutTheTotalSwitch) {
  Settings("Header=Nessuno\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0");
  auto report = Report(2);
  report->RecPagina.Totale = false;
  report->AddLabel(5, 20, QStringLiteral("<$PAGE_NUMBER>/<$PAGE_COUNTER>"), report->QRBandDetail);
  QString pdf;
  ASSERT_TRUE(report->PrintPdf(pdf, QString(), 0, false));
  EXPECT_TRUE(PageText(pdf, 2).contains(QStringLiteral("2/2"))) << PageText(pdf, 2).toStdString();
}

TEST_F(SuiteReport, PdfNamesTheCleanedTitleInTheProjectFolderAndNeverDoublesTheControls) {
  BandTemplate(QStringLiteral("Num.header"), QStringLiteral("$10$"));
  Settings("Header=Num\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0");
  auto report = Report(1);
  report->Id = 77;
  TBookmarkList bookmarks;
  report->BookmarkList = &bookmarks;
  QString first;
  ASSERT_TRUE(report->PrintPdf(first, QString(), 0, false));
  EXPECT_EQ(first, f.Folder + QStringLiteral("/Impianto/Impianto_Folder/Reports/Pdf/Elenco cavimorsetti.pdf"));
  const size_t headerControls = report->QRBandHeader->Items().size();
  QString second;
  ASSERT_TRUE(report->PrintPdf(second, QString(), 0, false));
  EXPECT_EQ(second, f.Folder + QStringLiteral("/Impianto/Impianto_Folder/Reports/Pdf/Elenco cavimorsetti 01.pdf"));
  EXPECT_EQ(report->QRBandHeader->Items().size(), headerControls);
  EXPECT_EQ(PageText(second, 1).count(QStringLiteral("CORPO")), 1);
  ASSERT_EQ(bookmarks.Count(), 1);
  EXPECT_EQ(bookmarks.Strings(0), QStringLiteral("77"));
  EXPECT_EQ(bookmarks.Objects(0).Descrizione, QStringLiteral("Elenco: cavi/morsetti"));
  EXPECT_EQ(bookmarks.Objects(0).Pagina, 1);
  EXPECT_EQ(bookmarks.Objects(0).ParentIndex, -1);
}

TEST_F(SuiteReport, AnUnwritableFolderIsReportedAndGivesFalse) {
  Settings("Header=Nessuno\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0");
  qntest::writeFile(f.Folder + QStringLiteral("/Impianto/Impianto_Folder"), "a file where the folder goes");
  auto report = Report(1);
  boxes.clear();  // the page setup's printer check may have spoken
  QString pdf;
  EXPECT_FALSE(report->PrintPdf(pdf, QString(), 0, false));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Impossibile generare il file \"%1\", potrebbe essere bloccato da un "
                                                  "altro operatore.").arg(pdf));
}

TEST_F(SuiteReport, HeaderOffGivesAnEmptyHeaderBandAndCapitalRtfIsRichText) {
  BandTemplate(QStringLiteral("Num.header"), QStringLiteral("$10$"));
  // Found by its composed name "Caps_F.rtf" case-blind, so it is rich text as on Windows.
  qntest::writeFile(Archive(QStringLiteral("Caps_F.RTF")), Rtf("PIEDE MAIUSCOLO").toLatin1());
  Settings("Header=Num\r\nFooter=Caps\r\nFrontespizio=Nessuno\r\nTitleHeader=0\r\nPrintHeader=0");
  auto report = Report(1);
  report->Prepare();
  EXPECT_EQ(report->QRBandHeader->Height, 0);
  ASSERT_NE(report->HeaderPrint.GetQRRichView(report->QRBandFooter), nullptr);
  EXPECT_GT(report->QRBandFooter->Height, 0);
  // The footer's document height is kept while the report lives, and cleared with it.
  const QString heights = QStringLiteral("Software\\Norvane\\R12.2\\All Products\\Reports");
  EXPECT_GT(RegReadFloat(heights, QStringLiteral("FooterHeight"), 0), 0);
  report.reset();
  EXPECT_EQ(RegReadFloat(heights, QStringLiteral("FooterHeight"), -1), 0);
}

TEST_F(SuiteReport, AnRtfFrontispieceKeepsHeaderAndFooterOffItsPage) {
  BandTemplate(QStringLiteral("Num.header"), QStringLiteral("$10$"));
  qntest::writeFile(Archive(QStringLiteral("Piede_F.rtf")), Rtf("PIEDE $10$").toLatin1());
  qntest::writeFile(Archive(QStringLiteral("Front_R.rtf")), Rtf("FRONTESPIZIO").toLatin1());
  Settings("Header=Num\r\nFooter=Piede\r\nFrontespizio=Front\r\nTitleHeader=1");
  auto report = Report(2);
  report->RecPagina.Totale = false;
  QString pdf;
  ASSERT_TRUE(report->PrintPdf(pdf, QString(), 0, false));
  const QString one = PageText(pdf, 1), two = PageText(pdf, 2);
  EXPECT_TRUE(one.contains(QStringLiteral("FRONTESPIZIO"))) << one.toStdString();
  EXPECT_FALSE(one.contains(QStringLiteral("Pagina"))) << one.toStdString();
  EXPECT_FALSE(one.contains(QStringLiteral("PIEDE"))) << one.toStdString();
  EXPECT_FALSE(one.contains(QStringLiteral("CORPO"))) << one.toStdString();  // the frontispiece stands alone
  EXPECT_TRUE(two.contains(QStringLiteral("Pagina 2"))) << two.toStdString();
  EXPECT_TRUE(two.contains(QStringLiteral("PIEDE Pagina 2"))) << two.toStdString();
}

TEST_F(SuiteReport, AHeaderLabelKeepsTheTextAroundItsTitleTag) {
  BandTemplate(QStringLiteral("Tit.header"), QStringLiteral("Progetto: $01$"));
  Settings("Header=Tit\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0");
  auto report = Report(1);
  QString pdf;
  ASSERT_TRUE(report->PrintPdf(pdf, QString(), 0, false));
  const QString one = PageText(pdf, 1);
  EXPECT_TRUE(one.contains(QStringLiteral("Progetto: Elenco: cavi/morsetti"))) << one.toStdString();
}

TEST_F(SuiteReport, HeaderLabelsPrintInTheirFontColour) {
  TCustomBand band;
  band.SetHeight(15);
  auto* label = band.New<TCBLabel>();
  label->Text = QStringLiteral("ROSSO");
  label->Top = 2;
  label->Width = 80;
  label->Font.Color = 0x0000FF;  // red, as Windows keeps it
  ASSERT_TRUE(band.SaveToFile(Archive(QStringLiteral("Rosso.header"))));
  Settings("Header=Rosso\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0");
  auto report = Report(1);
  report->Prepare();
  const TQRLabel* printed = LastControl<TQRLabel>(*report->QRBandHeader);
  ASSERT_NE(printed, nullptr);
  EXPECT_EQ(printed->FontColor, 0x0000FF);
  EXPECT_EQ(WinColor(printed->FontColor), QColor(255, 0, 0));

  // The profile's body font gives the detail band its colour, which its labels take, with the
  // colour setting on only.
  for (const bool colour : {true, false}) {
    Settings("Header=Nessuno\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0\r\nBody.FontColor=32768\r\n"
             "Color=" + QByteArray(colour ? "1" : "0"));
    auto coloured = Report(1);
    EXPECT_EQ(coloured->QRBandDetail->FontColor, colour ? 32768 : 0) << colour;
  }
}

TEST_F(SuiteReport, ThePageSetupsWatermarkGoesToTheReport) {
  Settings("Header=Nessuno\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0\r\nPrintWatermark=1\r\n"
           "Watermark=Riservato");
  auto report = Report(1);
  QString pdf;
  ASSERT_TRUE(report->PrintPdf(pdf, QString(), 0, false));
  EXPECT_EQ(report->QuickRep()->Watermark, QStringLiteral("Riservato"));
  // The built-in watermarks as created: Tahoma 8, the light 3D colour, not rotated.
  EXPECT_EQ(report->QuickRep()->WatermarkFont.family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(report->QuickRep()->WatermarkFont.pointSize(), 8);
  EXPECT_EQ(report->QuickRep()->WatermarkColor, QColor(0xE3, 0xE3, 0xE3));
  EXPECT_EQ(report->QuickRep()->WatermarkAngle, 0);
  EXPECT_TRUE(PageText(pdf, 1).contains(QStringLiteral("Riservato")));

  // A stored watermark brings its own font, colour and angle.
  Settings("Header=Nessuno\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0\r\nPrintWatermark=1\r\n"
           "Watermark=Copia",
           "[WM-01]\r\nName=Copia\r\nAngle=30\r\nFontColor=255\r\nFontName=DejaVu Serif\r\nFontSize=40\r\n"
           "FontBold=1\r\n");
  report = Report(1);
  ASSERT_TRUE(report->PrintPdf(pdf, QString(), 0, false));
  const TQuickRep& printed = *report->QuickRep();
  EXPECT_EQ(printed.Watermark, QStringLiteral("Copia"));
  EXPECT_EQ(printed.WatermarkFont.family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(printed.WatermarkFont.pointSize(), 40);
  EXPECT_TRUE(printed.WatermarkFont.bold());
  EXPECT_EQ(printed.WatermarkColor, QColor(255, 0, 0));
  EXPECT_EQ(printed.WatermarkAngle, 30);
}

TEST_F(SuiteReport, TheFirmLogoIsLimitedToThePageOrToTheLogoWidth) {
  struct Case {
    double LogoMm;
    int LogoWidth;
    double Expected;
  };
  for (const Case c : {Case{300, 0, 175}, Case{100, 0, 100}, Case{100, 80, 80}}) {
    const QString logo = f.Folder + QStringLiteral("/logo.png");
    QImage image(ScreenMmToPixels(c.LogoMm), 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(logo));
    BandTemplate(QStringLiteral("Logo.header"), QStringLiteral("Ditta"), true);
    Settings("Header=Logo\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0\r\nLeft=15\r\nRight=15\r\n"
             "LogoWidth=" + QByteArray::number(c.LogoWidth),
             "[Firm]\r\nValid=1\r\nLogo=" + logo.toUtf8() + "\r\n");
    auto report = Report(1);
    report->Prepare();
    const TQRImage* printed = LastControl<TQRImage>(*report->QRBandHeader);
    ASSERT_NE(printed, nullptr);
    EXPECT_NEAR(printed->Width, c.Expected, 0.5) << c.LogoMm << " " << c.LogoWidth;
  }
}

}  // namespace

namespace {

TEST_F(SuiteReport, PrintingToThePdfPrinterAsksTheSaveHookAndTellsTheEnd) {
  Settings("Header=Nessuno\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0");
  TReportPdfSettings& pdf = ReportPdfSettings();
  QStringList offered, done;
  const QString chosen = f.Folder + QStringLiteral("/scelto.pdf");
  int answer = 0;
  pdf.SaveAsHook = [&](QString& name) {
    offered << name;
    name = chosen;
    return answer;
  };
  pdf.AfterPrintHook = [&](const QString& printer) {
    done << printer;
    return 0;
  };
  auto report = Report(1);
  report->QuickRep()->PrinterName = ReportPdfPrinter();
  ASSERT_FALSE(report->QuickRep()->PrinterName.isEmpty());
  EXPECT_FALSE(report->Print());  // the hook said no: nothing printed, no end
  EXPECT_TRUE(done.isEmpty());
  answer = 1;
  EXPECT_TRUE(report->Print());
  EXPECT_EQ(offered, QStringList({QStringLiteral("Elenco: cavi/morsetti"), QStringLiteral("Elenco: cavi/morsetti")}));
  EXPECT_EQ(done, QStringList{QStringLiteral("Norvane PDF Writer 6.0")});
  EXPECT_EQ(PdfPages(chosen), 1);
  // A PDF of a name already chosen goes past the dialog.
  offered.clear();
  QString named;
  ASSERT_TRUE(report->PrintPdf(named, QString(), 0, false));
  EXPECT_TRUE(offered.isEmpty());
  pdf.SaveAsHook = nullptr;
  pdf.AfterPrintHook = nullptr;
}

}  // namespace

namespace {

// A report designed elsewhere: its own title band with a frame, a detail band with a text and
// a before-print handler of its own.
class TDesignedReport : public TQnReport {
 public:
  TDesignedReport(const QString& project, const QStringList& vars, int* designedRuns)
      : TQnReport(TFormReport{}), FRuns(designedRuns) {
    CreateFormReport(QStringLiteral("Distinta: quadro"), project, TPrinterOrientation::poPortrait, &vars, &FTag);
  }
  TQRBand *DesignedTitle = nullptr, *DesignedDetail = nullptr;
  int FTag = 7;

 protected:
  std::unique_ptr<TQuickRep> CreateReport() override {
    auto designed = std::make_unique<TQuickRep>();
    DesignedTitle = designed->CreateBand(TQRBandKind::rbTitle);
    DesignedTitle->FrameTop = DesignedTitle->FrameLeft = DesignedTitle->FrameRight = DesignedTitle->FrameBottom = true;
    DesignedDetail = designed->CreateBand(TQRBandKind::rbDetail);
    DesignedDetail->Height = 200;
    auto* label = DesignedDetail->Add<TQRLabel>();
    label->Caption = QStringLiteral("DISEGNATO");
    label->Font = QFont(QStringLiteral("DejaVu Sans"), 12);
    label->SetBounds(10, 10, 80, 8);
    designed->BeforePrint = [this](TQuickRep*, bool&) { ++*FRuns; };
    return designed;
  }

 private:
  int* FRuns;
};

TEST_F(SuiteReport, ADesignedReportKeepsItsBandsAndGetsThePageSetup) {
  BandTemplate(QStringLiteral("Num.header"), QStringLiteral("$10$"));
  Settings("Header=Num\r\nFooter=Nessuno\r\nFrontespizio=Nessuno\r\nTitleHeader=0");
  int designedRuns = 0;
  const QStringList vars{QStringLiteral("CLIENTE=Acme")};
  TDesignedReport report(f.Project, vars, &designedRuns);
  EXPECT_EQ(report.QRBandTitle, report.DesignedTitle);
  EXPECT_EQ(report.QRBandDetail, report.DesignedDetail);
  EXPECT_FALSE(report.QRBandTitle->FrameTop || report.QRBandTitle->FrameLeft || report.QRBandTitle->FrameRight ||
               report.QRBandTitle->FrameBottom);
  ASSERT_NE(report.QRBandHeader, nullptr);
  ASSERT_NE(report.QRBandFooter, nullptr);
  ASSERT_NE(report.QRBandSummary, nullptr);
  EXPECT_FALSE(report.QRBandHeader->FrameBottom);
  EXPECT_EQ(report.VarList, vars);
  EXPECT_EQ(report.CustomData, &report.FTag);
  EXPECT_EQ(report.Title(), QStringLiteral("Distinta: quadro"));
  EXPECT_EQ(report.QuickRep()->LeftMargin, 10);  // no margins of the page setup
  report.CreateReportData<Pages>()->Count = 1;
  TBookmarkList bookmarks;
  report.BookmarkList = &bookmarks;
  report.Id = 45;
  QString pdf;
  ASSERT_TRUE(report.PrintPdf(pdf, QString(), 0, false));
  const QString one = PageText(pdf, 1);
  EXPECT_TRUE(one.contains(QStringLiteral("DISEGNATO"))) << one.toStdString();
  EXPECT_TRUE(one.contains(QStringLiteral("Pagina 1"))) << one.toStdString();
  EXPECT_GE(designedRuns, 1);
  ASSERT_EQ(bookmarks.Count(), 1);
  EXPECT_EQ(bookmarks.Strings(0), QStringLiteral("45"));
  EXPECT_EQ(bookmarks.Objects(0).Descrizione, QStringLiteral("Distinta: quadro"));
}

TEST(SuiteReportBands, AssignBandCopiesLabelsShapesAndImagesOnly) {
  TQuickRep quick;
  TQRBand* source = quick.CreateBand(TQRBandKind::rbPageHeader);
  TQRBand* target = quick.CreateBand(TQRBandKind::rbPageFooter);
  auto* label = source->Add<TQRLabel>();
  label->Caption = QStringLiteral("Quadro QG1");
  label->Alignment = Qt::AlignRight;
  label->AutoSize = false;
  label->AutoStretch = true;
  label->Color = 0x00FF00;
  label->Transparent = false;
  label->Font = QFont(QStringLiteral("DejaVu Serif"), 14);
  label->SetBounds(1, 2, 30, 6);
  auto* shape = source->Add<TQRShape>();
  shape->Name = QStringLiteral("Linea");
  shape->Shape = TQRShapeType::qrsHorLine;
  shape->PenColor = 0xFF;
  shape->PenWidth = 3;
  shape->BrushColor = 0xFF0000;
  shape->SetBounds(0, 9, 190, 1);
  auto* image = source->Add<TQRImage>();
  image->Picture = QImage(4, 3, QImage::Format_RGB32);
  image->Stretch = true;
  image->AutoSize = true;
  image->SetBounds(150, 1, 20, 8);
  source->Add<TQRMemo>()->Lines = QStringList{QStringLiteral("non copiato")};

  TQnReport::AssignBand(*source, *target);
  ASSERT_EQ(target->Items().size(), 3u);
  const auto* l = dynamic_cast<const TQRLabel*>(target->Items()[0].get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Caption, label->Caption);
  EXPECT_EQ(l->Alignment, Qt::AlignRight);
  EXPECT_FALSE(l->AutoSize);
  EXPECT_TRUE(l->AutoStretch);
  EXPECT_EQ(l->Color, 0x00FF00);
  EXPECT_FALSE(l->Transparent);
  EXPECT_EQ(l->Font, label->Font);
  EXPECT_EQ(QRectF(l->Left, l->Top, l->Width, l->Height), QRectF(1, 2, 30, 6));
  EXPECT_EQ(l->Parent, target);
  const auto* s = dynamic_cast<const TQRShape*>(target->Items()[1].get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name, QStringLiteral("Linea"));
  EXPECT_EQ(s->Shape, TQRShapeType::qrsHorLine);
  EXPECT_EQ(s->PenColor, 0xFF);
  EXPECT_EQ(s->PenWidth, 3);
  EXPECT_EQ(s->BrushColor, 0xFF0000);
  EXPECT_EQ(QRectF(s->Left, s->Top, s->Width, s->Height), QRectF(0, 9, 190, 1));
  const auto* i = dynamic_cast<const TQRImage*>(target->Items()[2].get());
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->Picture.size(), QSize(4, 3));
  EXPECT_TRUE(i->Stretch);
  EXPECT_TRUE(i->AutoSize);
  EXPECT_EQ(QRectF(i->Left, i->Top, i->Width, i->Height), QRectF(150, 1, 20, 8));
}

}  // namespace
