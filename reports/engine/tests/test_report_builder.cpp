// The report builder: bands and their chain, labels, columns, images, parameter labels, page
// tags and the page count.
#include "reports/engine/report.h"

#include "common/qn_error.h"
#include "platform/win/message_presenter.h"
#include "qn_test_print.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qn::reports;

namespace {

// A data source of `count` records.
class CountingData : public TReportData {
 public:
  using TReportData::TReportData;
  // Puts the counter back, so a second pass over the same source, such as printing after a page
  // count, gets its records again.
  void Reset() override { FStep = 0; }
  void Step(TQuickRep*, bool& more) override {
    if (ThrowOnStep) throw std::runtime_error("lettura interrotta");
    // The counter is compared before it grows: a Count of 2 answers true, true, false, and a Count
    // of 0 gives no record.
    more = FStep++ < Count;
  }
  int Count = 1;
  bool ThrowOnStep = false;
  int FStep = 0;
};

// The text the labels printed, page by page, caught as they print.
QStringList PrintedTexts(TQRLabel* label, QStringList* sink) {
  // The handler already on the label is kept and runs first, so the sink receives the text after
  // that handler has changed it. The sink is held by pointer and must outlive the printing. The
  // returned list is a copy taken before anything prints, so callers read the sink instead.
  auto previous = label->OnPrint;
  label->OnPrint = [previous, sink](TQRLabel* l, QString& text) {
    if (previous) previous(l, text);
    sink->append(text);
  };
  return *sink;
}

}  // namespace

TEST(ReportBuilder, TwoDetailBandsMakeADetailAndItsChild) {
  TReport report;
  TQRBand* detail = report.AddBand(TBandType::btDetail, 10);
  TQRBand* child = report.AddBand(TBandType::btDetail, 5);
  EXPECT_EQ(detail->Kind, TQRBandKind::rbDetail);
  // A second detail band does not become a second detail: it is turned into a child hanging from
  // the first.
  EXPECT_EQ(child->Kind, TQRBandKind::rbChild);
  EXPECT_EQ(detail->ChildBand, child);
  EXPECT_EQ(report.GetBand(1), child);
  // Band numbers start at 0, and one past the end answers null, unlike GetColumn, which throws.
  EXPECT_EQ(report.GetBand(2), nullptr);
  EXPECT_DOUBLE_EQ(child->Height, 5);
}

TEST(ReportBuilder, LabelIsAsHighAsTheLetterAAt96Dpi) {
  TReport report;
  QFont font(QStringLiteral("DejaVu Sans"), 10);
  report.SetCurrentFont(font);
  TQRLabel* label = report.AddLabel(3, 4, QStringLiteral("Testo"), nullptr);
  // The height is measured in pixels at 96 per inch and converted to millimetres: 16 pixels would
  // be 4.23 mm. The bounds below catch a wrong unit, since 10 points are about 3.5 mm.
  EXPECT_NEAR(label->Height, TextHeightPx96(font, QStringLiteral("A")) * 25.4 / 96, 1e-9);
  EXPECT_GT(label->Height, 3.0);
  EXPECT_LT(label->Height, 7.0);
  // A label added without a band lands on the body band, which is created for it.
  EXPECT_EQ(label->Parent, report.BodyBand());
}

TEST(ReportBuilder, ParameterLabelPrintsItsValueOnceTheSourceSteps) {
  TReport report;
  TQRLabel* label = report.AddLabel(0, 0, QStringLiteral("<$CLIENTE>"), nullptr);
  // Caption, parameter and look-up spell the name in three different cases, so the match has to
  // ignore case. A name that no label carries raises out_of_range instead of answering null.
  report.Params << QStringLiteral("<$cliente>=Rossi Impianti");
  auto* data = report.CreateReportData<CountingData>();
  data->Count = 1;
  EXPECT_EQ(report.GetParamLabelFromCaption(QStringLiteral("<$Cliente>")), label);
  EXPECT_THROW(report.GetParamLabelFromCaption(QStringLiteral("<$ALTRO>")), std::out_of_range);
  report.Prepare();
  EXPECT_EQ(label->Caption, QStringLiteral("Rossi Impianti"));
}

TEST(ReportBuilder, AReportHandedInPrintsAgainAfterItsBuilderIsGone) {
  TQuickRep quick;
  {
    // The builder works on a TQuickRep it does not own and is destroyed at the end of the block.
    // The second Prepare passes only if the label's page tag and the data source still work
    // without the builder.
    TReport report(&quick);
    report.AddLabel(0, 0, QStringLiteral("Pagina <$PAGE_NUMBER>"), nullptr);
    report.CreateReportData<CountingData>()->Count = 2;
    report.Prepare();
  }
  quick.Prepare();
  EXPECT_FALSE(quick.Pages().empty());
}

TEST(ReportBuilder, ColumnsShareTheRoomLeft) {
  TReport report;  // A4 portrait, margins 5
  report.SetColumnNumber(3);
  report.GetColumn(0)->SetWidth(40);
  // A width of 0 asks for a share of what is left: 210 - 2 x 5 = 200 mm, less the fixed 40, is
  // 160, so the two open columns get 80 each.
  report.GetColumn(1)->SetWidth(0);
  report.GetColumn(2)->SetWidth(0);
  EXPECT_DOUBLE_EQ(report.GetColumn(1)->Width(), 80);
  EXPECT_DOUBLE_EQ(report.GetColumn(2)->Width(), 80);
  EXPECT_DOUBLE_EQ(report.GetColumn(0)->Left(), 0);
  EXPECT_DOUBLE_EQ(report.GetColumn(1)->Left(), 40);
  EXPECT_DOUBLE_EQ(report.GetColumn(2)->Left(), 120);
  EXPECT_THROW(report.GetColumn(3), std::out_of_range);
}

TEST(ReportBuilder, ColumnLabelTakesTheColumnsPlace) {
  TReport report;
  report.SetColumnNumber(2);
  report.GetColumn(0)->SetWidth(50);
  report.GetColumn(1)->Alignment = Qt::AlignRight;
  TQRBand* band = report.AddBand(TBandType::btDetail, 10);
  TQRLabel* label = report.AddLabel(2.5, QStringLiteral("Codice"), band, report.GetColumn(1), nullptr);
  // Column 1 starts at 50 and the label 2 mm further in. Its width is cut by the same 2 mm, so its
  // right edge stays on the column's edge.
  EXPECT_DOUBLE_EQ(label->Left, 52);
  EXPECT_DOUBLE_EQ(label->Width, report.GetColumn(1)->Width() - 2);
  EXPECT_EQ(label->Tag, 2);  // 2.5 rounds to the even neighbour
  EXPECT_EQ(label->Alignment, Qt::AlignRight);
}

TEST(ReportBuilder, ImageKeepsThePicturesProportions) {
  TReport report;
  TQRBand* band = report.AddBand(TBandType::btDetail, 30);
  band->Report->PaperWidth = 210;
  report.SetMargins(5);  // band width 200
  QImage picture(100, 50, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // A negative left position counts from the band's right edge: 200 - 30 = 170. A height of 0 is
  // worked out from the picture: 20 x 50 / 100 = 10.
  TQRImage* image = report.AddImage(&picture, -30, 0, 20, 0, band, false);
  EXPECT_DOUBLE_EQ(image->Left, 170);
  EXPECT_DOUBLE_EQ(image->Width, 20);
  EXPECT_DOUBLE_EQ(image->Height, 10);  // the picture's 2:1, not a square: a square would distort it
  EXPECT_FALSE(image->Stretch);         // placed in its box, not stretched over it
  // With neither width nor height given there is no box to fit, so the image takes its natural
  // size.
  TQRImage* natural = report.AddImage(&picture, 0, 0, 0, 0, band, false);
  EXPECT_TRUE(natural->AutoSize);
}

// A rich view's file goes through the rich-text form: an RTF file is read, another is not.
TEST(ReportBuilder, ARichViewReadsOnlyRichTextFiles) {
  QTemporaryDir dir;
  TReport report;
  TQRBand* band = report.AddBand(TBandType::btDetail, 20);
  // Both files get the same RTF bytes, so the extension alone decides the outcome. Each QFile is
  // closed at the end of its round, which puts the bytes on disk before the rich views read them.
  for (const char* name : {"nota.rtf", "nota.txt"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi Nota del quadro}");
  }
  EXPECT_EQ(report.AddRichView(dir.filePath(QStringLiteral("nota.rtf")), 0, band, nullptr)->Document.toPlainText().trimmed(),
            QStringLiteral("Nota del quadro"));
  EXPECT_TRUE(report.AddRichView(dir.filePath(QStringLiteral("nota.txt")), 0, band, nullptr)->Document.toPlainText().isEmpty());
}

TEST(ReportBuilder, MissingImageWarnsAndUnreadableImageRaises) {
  TReport report;  // before the presenter: loading the page setup may speak of printers
  win::ScriptedMessagePresenter presenter;
  report.AddImage(QStringLiteral("/nessuna/cartella/logo.png"), 0, 0, 10, 10, nullptr);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("Il file \"/nessuna/cartella/logo.png\" non esiste."));
  EXPECT_EQ(presenter.shown()[0].icon(), win::MB_ICONWARNING);
  EXPECT_EQ(report.BodyBand(), nullptr);  // nothing added

  QTemporaryDir dir;
  const QString broken = dir.filePath(QStringLiteral("rotto.png"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The bytes begin with the PNG signature but hold no picture data, so the file exists and fails
  // only on decoding.
  file.write("\x89PNG\r\n\x1a\nnon un'immagine");
  // Closing writes out the buffered bytes; AddImage opens the file by name.
  file.close();
  EXPECT_THROW(report.AddImage(broken, 0, 0, 10, 10, nullptr), qn::EQnError);
  EXPECT_EQ(report.AddRichEdit(dir.filePath(QStringLiteral("manca.rtf")), nullptr), nullptr);
  // One message for the missing image and one for the missing RTF file; the unreadable picture
  // raised its exception without showing a message.
  EXPECT_EQ(presenter.shown().size(), 2u);
}

TEST(ReportBuilder, PageTagsPrintNumberAndTotalCountedOnce) {
  TReport report;
  TQRBand* header = report.AddBand(TBandType::btHeader, 10);
  TQRLabel* tags = report.AddLabel(0, 0, QStringLiteral("Pagina <$PAGE_NUMBER> di <$PAGE_COUNTER>"), header);
  EXPECT_TRUE(report.PageCountNeeded());
  TQRBand* detail = report.AddBand(TBandType::btDetail, 90);
  Q_UNUSED(detail);
  auto* data = report.CreateReportData<CountingData>();
  data->Count = 10;  // 10 x 90 mm on 287 mm of room less the header: 3 a page, 4 pages

  int prepares = 0;
  bool boxSeen = false;
  // Page 1 starts once in a pass, so counting it counts the passes. The waiting box has to be
  // looked for here, in the middle of a pass, because it is meant to be seen while pages are being
  // prepared.
  report.QuickRep()->OnStartPage = [&](TQuickRep* q) {
    if (q->PageNumber() != 1) return;
    ++prepares;
    for (QWidget* w : QApplication::topLevelWidgets())
      for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Preparazione stampa in corso. Attendere...") && w->isVisible()) boxSeen = true;
  };
  QStringList printed;
  PrintedTexts(tags, &printed);
  report.CountPagesWhenNeeded();
  EXPECT_EQ(report.PageCount(), 4);
  EXPECT_TRUE(boxSeen);
  // Drops the texts of the counting pass, so the list below holds the four pages of the real print
  // alone.
  printed.clear();
  report.CountPagesWhenNeeded();  // counted once only
  report.QuickRep()->Prepare();
  // One pass for the first count and one for Prepare; a third would mean that the repeated count
  // ran again.
  EXPECT_EQ(prepares, 2);
  ASSERT_EQ(report.QuickRep()->Pages().size(), 4u);
  ASSERT_EQ(printed.size(), 4);
  EXPECT_EQ(printed[1], QStringLiteral("Pagina 2 di 4"));
}

TEST(ReportBuilder, FailedPageCountPrintsNoTotal) {
  TReport report;
  win::ScriptedMessagePresenter presenter;
  TQRLabel* tags = report.AddLabel(0, 0, QStringLiteral("<$PAGE_NUMBER>/<$PAGE_COUNTER>"), nullptr);
  auto* data = report.CreateReportData<CountingData>();
  data->ThrowOnStep = true;
  // The exception from the source does not leave this call: it ends as one message with the
  // exception's text, and the page count stays 0.
  report.CountPagesWhenNeeded();
  EXPECT_EQ(report.PageCount(), 0);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("lettura interrotta"));
  // The same source now works again, so the report can be printed after the failed count.
  data->ThrowOnStep = false;
  data->Count = 1;
  QStringList printed;
  PrintedTexts(tags, &printed);
  report.QuickRep()->Prepare();
  ASSERT_EQ(printed.size(), 1);
  // No total rather than a total of 0: a count that failed knows no number of pages, and "1/0"
  // would print a wrong one.
  EXPECT_EQ(printed[0], QStringLiteral("1/"));
}

TEST(ReportBuilder, PaginationKeepsFooterRoomAndFirstPageRules) {
  TReport report;
  TQRBand* header = report.AddBand(TBandType::btHeader, 10);
  TQRBand* title = report.AddBand(TBandType::btTitle, 20);
  TQRBand* footer = report.AddBand(TBandType::btFooter, 15);
  report.AddBand(TBandType::btDetail, 50);
  TQRBand* summary = report.AddBand(TBandType::btSummary, 5);
  // Takes the header off page 1, which is why the expected list starts with the title and shows
  // the header on page 2 only.
  report.QuickRep()->FirstPageHeader = false;
  std::vector<std::pair<int, QString>> order;
  auto track = [&](TQRBand* band, const QString& name) {
    // The name is captured by value because the parameter refers to a temporary that is gone when
    // the band prints. Bands that report printed as false are left out of the list.
    band->AfterPrint = [&, name](TQRBand*, bool printed) {
      if (printed) order.emplace_back(report.QuickRep()->PageNumber(), name);
    };
  };
  track(header, QStringLiteral("header"));
  track(title, QStringLiteral("title"));
  track(footer, QStringLiteral("footer"));
  track(summary, QStringLiteral("summary"));
  auto* data = report.CreateReportData<CountingData>();
  data->Count = 6;  // page 1: 287 - 15 footer - 20 title = 252: 5 details; page 2: header, 1 detail
  report.QuickRep()->Prepare();
  ASSERT_EQ(report.QuickRep()->Pages().size(), 2u);
  const std::vector<std::pair<int, QString>> expected{
      {1, "title"}, {1, "footer"}, {2, "header"}, {2, "summary"}, {2, "footer"}};
  // The summary follows the last detail, and the footer closes the page after it.
  EXPECT_EQ(order, expected);
}

TEST(ReportBuilder, BandTallerThanAPagePrintsInSlices) {
  TReport report;
  TQRBand* band = report.AddBand(TBandType::btDetail, 600);
  double printedHeight = 0;
  band->OnCustomPrint = [&](TQRBand*, double h) { printedHeight = h; };
  report.QuickRep()->Prepare();
  // The 600 mm are spread as 287 + 287 + 26. No data source is set, and the detail band still
  // prints once.
  EXPECT_EQ(report.QuickRep()->Pages().size(), 3u);  // 287 mm of room a page
  // The handler is given the height of the whole band, not that of one slice.
  EXPECT_DOUBLE_EQ(printedHeight, 600);
}

TEST(ReportBuilder, LabelFindTakesTheLastBandWithAMatch) {
  TReport report;
  TQRBand* first = report.AddBand(TBandType::btDetail, 10);
  TQRBand* second = report.AddBand(TBandType::btDetail, 10);
  report.AddLabel(0, 0, QStringLiteral("a"), first);
  TQRLabel* expected = report.AddLabel(0, 0, QStringLiteral("b"), second);
  report.AddLabel(0, 5, QStringLiteral("c"), second);
  auto* data = report.CreateReportData<CountingData>();
  // An empty name matches any label. The answer is "b": the last band wins over the first, but
  // within that band the first label wins over "c".
  EXPECT_EQ(data->LabelFind(QString()), expected);
  EXPECT_EQ(data->LabelFind(QStringLiteral("nessuno")), nullptr);
  EXPECT_EQ(data->ImageFind(QString()), nullptr);
}

TEST(ReportBuilder, RichTextPreviewPreparesOneRecordAndRichEditFillsParameters) {
  TReport report;
  TQuickRep* prepared = report.Prepare(QByteArray("{\\rtf1 Anteprima del modello\\par}"));
  // The preview of bare RTF bytes is prepared in landscape without being asked to.
  EXPECT_TRUE(prepared->Landscape);
  ASSERT_EQ(prepared->Pages().size(), 1u);
  auto* rich = dynamic_cast<TQRRichText*>(report.BodyBand()->Items().back().get());
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(rich->Document.toPlainText(), QStringLiteral("Anteprima del modello"));

  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("nota.rtf")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\\rtf1 Cliente: <#CLIENTE>, commessa <#Commessa><#ignoto>.}");
  file.close();
  TReport other;
  // Two names differ only in case, and the tag has to take "C-12", not "no". The tag without a
  // parameter disappears from the text.
  other.Params << QStringLiteral("CLIENTE=Bianchi") << QStringLiteral("Commessa=C-12") << QStringLiteral("commessa=no");
  TQRRichText* edit = other.AddRichEdit(file.fileName(), nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->AutoStretch);
  EXPECT_EQ(edit->Document.toPlainText(), QStringLiteral("Cliente: Bianchi, commessa C-12."));
}
