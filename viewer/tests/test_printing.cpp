// Printing the sheets: the page geometry, the PDF printer's bookmark record, and print runs
// to the suite's PDF printer on the real engine, read back by the PDF tools.
#include "viewer/form/form_qn_sheet.h"
#include "viewer/print/form_stampa.h"
#include "viewer/print/print_sheets.h"

#include "common/forms/modal_script.h"
#include "platform/win/print/printing.h"
#include "platform/win/process.h"

#include "qn_box_log.h"
#include "qn_test_env.h"
#include "viewer_test_helpers.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vwtest::Outlines;
using vwtest::PageText;
using vwtest::Tool;
using plotview::TFormQnSheet;
using plotview::TPageGeometry;

// ---- geometry and the bookmark record ----

TEST(ViewerPrintGeometry, BorderAgainstThePrintableArea) {
  // Lengths are in tenths of a millimetre on a landscape A4 page, 2970 by 2100. The expected
  // margin is the larger of the border and the printer's offset in whole millimetres, and DX and
  // DY are what the margin adds to that offset. Border 10 with 4.2 mm at the left: the offset
  // counts as 4 mm, so MarginX is 100 and DX 60. Borders 0, -3 and 2 lie below both offsets, which
  // then become the margins. An offset of 12.5 mm counts as 12 and outweighs border 10: 120 and 0.
  struct {
    int border;
    double left, top;
    int marginX, marginY, dx, dy;
  } cases[] = {
      {10, 4.2, 5, 100, 100, 60, 50},
      {0, 4.2, 5, 40, 50, 0, 0},
      {-3, 4.2, 5, 40, 50, 0, 0},
      {2, 4.2, 5, 40, 50, 0, 0},
      {10, 12.5, 0, 120, 100, 0, 100},
  };
  for (const auto& c : cases) {
    win::DEVMODE mode;
    mode.Orientation = win::DMORIENT_LANDSCAPE;
    mode.OffsetLeftMm = c.left;
    mode.OffsetTopMm = c.top;
    // The offsets have to be in the mode before the context is made, because the geometry is
    // worked out from the context and the border alone.
    const win::HDC dc = win::CreatePrinterDC(QString::fromLatin1(win::PDF_WRITER_PRINTER), mode);
    const TPageGeometry g = plotview::PageGeometryOf(dc, c.border);
    win::DeletePrinterDC(dc);
    EXPECT_EQ(g.MarginX, c.marginX) << c.border << " " << c.left;
    EXPECT_EQ(g.MarginY, c.marginY) << c.border << " " << c.top;
    EXPECT_EQ(g.DX, c.dx) << c.border << " " << c.left;
    EXPECT_EQ(g.DY, c.dy) << c.border << " " << c.top;
    // The margin comes off both sides: a MarginX of 100 leaves 2770, a MarginY of 100 leaves 1900.
    EXPECT_EQ(g.Width, 2970 - 2 * c.marginX);
    EXPECT_EQ(g.Height, 2100 - 2 * c.marginY);
  }
  // Whole millimetres, halves to even: 2.5 mm is 2, 3.5 mm is 4.
  EXPECT_EQ(plotview::PageGeometry(1000, 1000, 25, 35, 254, 254, 0).DX, 0);
  // At 254 dots per inch a millimetre is 10 dots. The offset of 25 dots is 2.5 mm, kept as 2 and
  // turned back into 20 dots; with border 0 it makes up the whole margin.
  EXPECT_EQ(plotview::PageGeometry(1000, 1000, 25, 35, 254, 254, 0).MarginX, 20);
  EXPECT_EQ(plotview::PageGeometry(1000, 1000, 25, 35, 254, 254, 0).MarginY, 40);
}

TEST(ViewerPrintGeometry, BookmarkRecordIsUtf8WithinItsBytes) {
  // A record is a four-byte level, the text and one closing zero byte. Skipping 4 bytes and taking
  // 5 off the length leaves the text alone.
  auto textOf = [](const QByteArray& record) { return record.mid(4, record.size() - 5); };
  const QByteArray record = plotview::PdfWriterBookmarkRecord(0, QStringLiteral("1"), QStringLiteral("Schema di potenza"));
  int32_t level = -1;
  std::memcpy(&level, record.constData(), 4);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(textOf(record), QByteArray("1 - Schema di potenza"));
  EXPECT_EQ(record.size(), 21 + 5);
  EXPECT_EQ(record.back(), '\0');
  // A missing sheet number becomes a question mark, and the separator appears only when there is a
  // title.
  EXPECT_EQ(textOf(plotview::PdfWriterBookmarkRecord(0, QString(), QString())), QByteArray("?"));
  EXPECT_EQ(textOf(plotview::PdfWriterBookmarkRecord(0, QString(), QStringLiteral("Titolo"))), QByteArray("? - Titolo"));
  // Three-byte characters: 84 fit in 252 bytes, the 85th would pass 254.
  const QByteArray cut = textOf(plotview::PdfWriterBookmarkRecord(0, QString(100, QChar(0x7535)), QString()));
  EXPECT_EQ(cut.size(), 252);
  EXPECT_EQ(QString::fromUtf8(cut), QString(84, QChar(0x7535)));
  const QByteArray greek = textOf(plotview::PdfWriterBookmarkRecord(0, QStringLiteral("1"), QString(200, QChar(0x03A9))));
  // An omega takes two bytes, so the uncut text would need 4 + 400 = 404 bytes. A decoded text
  // that still ends in an omega was not cut inside a character.
  EXPECT_LE(greek.size(), 254);
  EXPECT_TRUE(QString::fromUtf8(greek).endsWith(QChar(0x03A9)));
}

// ---- print runs ----

// A copy of the sample open in a shown form, the PDF printer chosen with a printable area
// 4.2 and 5 mm from the page's corner.
struct ViewerPrintRun : ::testing::Test {
  // A fatal failure here, such as a list without its three rows, keeps the test body from running,
  // so the tests may index rows 0 to 2 without checking.
  void SetUp() override {
    folder = qntest::freshDir(QStringLiteral("print"));
    drawing = folder + QStringLiteral("/sheets.dwg");
    QFile::copy(QStringLiteral(QN_VIEWER_TESTDATA "/sheets.dwg"), drawing);
    win::TPrinter& printer = win::Printer();
    printer.SetPrinterIndex(int(printer.Printers().indexOf(QString::fromLatin1(win::PDF_WRITER_PRINTER))));
    printer.DevMode().OffsetLeftMm = 4.2;
    printer.DevMode().OffsetTopMm = 5;
    form.show();
    form.FrmDwg->DoOpenFile(drawing);
    ASSERT_EQ(form.ListView->topLevelItemCount(), 3);
  }
  // Answers the print dialog (selected sheets only or all) and the file dialog with `pdf`.
  void Print(bool onlySelected, const QString& pdf) {
    // Each script is registered before the call that opens its dialog, since that call does not
    // return until the dialog is answered. The file dialog opens from within the print button's
    // click, so its script is queued inside the first one.
    qn::OnNextModal([onlySelected, pdf](QWidget* modal) {
      auto* dialog = static_cast<plotview::TFormStampa*>(modal);
      dialog->CheckSelected->setChecked(onlySelected);
      qn::OnNextModal([pdf](QWidget* picker) {
        auto* files = qobject_cast<QFileDialog*>(picker);
        ASSERT_NE(files, nullptr);
        files->selectFile(pdf);
        // QFileDialog's accept is protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(files, "accept");
      });
      dialog->ButtonStampa->click();
    });
    form.PrintSheets();
  }
  QString folder, drawing;
  TFormQnSheet form;
};

TEST_F(ViewerPrintRun, EveryRowInListOrderWithItsBookmark) {
  // Two clicks on the sheet number column leave the list as 3, 2, 1, which tells list order from
  // the drawing's own order. Sheet 2 is the middle row in either direction.
  form.ColumnClick(0);
  form.ColumnClick(0);
  form.ListView->setCurrentItem(form.ListView->topLevelItem(1));  // sheet 2
  form.ChangeDwg();
  const QString pdf = folder + QStringLiteral("/stampa.pdf");
  Print(false, pdf);
  ASSERT_TRUE(QFile::exists(pdf));
  const QString info = Tool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  // Landscape A4 is 841.89 by 595.28 points; the pattern allows for a rounded or a cut width.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))) << info.toStdString();
  EXPECT_EQ(Outlines(pdf), (QStringList{"3 - Morsettiere>1", "2 - Schema ausiliari>2", "1 - Schema di potenza>3"}));
  // Correct bookmarks could still point at the wrong pages, so the text of the first and last page
  // is checked as well.
  EXPECT_TRUE(PageText(pdf, 1).contains(QStringLiteral("Morsettiere"))) << PageText(pdf, 1).toStdString();
  EXPECT_TRUE(PageText(pdf, 3).contains(QStringLiteral("Schema di potenza")));
  // The list shows the row it showed before, and the view its sheet.
  ASSERT_EQ(form.ListView->selectedItems().size(), 1);
  EXPECT_EQ(form.ListView->selectedItems().first()->text(0), QStringLiteral("2"));
  EXPECT_EQ(form.LastSheet, 1);
  EXPECT_EQ(form.StatusBarPos, 0);
}

TEST_F(ViewerPrintRun, OnlyTheSelectedRows) {
  form.ListView->topLevelItem(0)->setSelected(true);
  form.ListView->topLevelItem(2)->setSelected(true);
  const QString pdf = folder + QStringLiteral("/scelti.pdf");
  Print(true, pdf);
  ASSERT_TRUE(QFile::exists(pdf));
  // The number after ">" is the page in the PDF, not the sheet: sheet 3 is printed second and
  // lands on page 2.
  EXPECT_EQ(Outlines(pdf), (QStringList{"1 - Schema di potenza>1", "3 - Morsettiere>2"}));
}

TEST_F(ViewerPrintRun, ACancelledFileDialogPrintsNothing) {
  qn::OnNextModal([](QWidget* modal) {
    auto* dialog = static_cast<plotview::TFormStampa*>(modal);
    qn::OnNextModal([](QWidget* picker) { static_cast<QDialog*>(picker)->reject(); });
    dialog->ButtonStampa->click();
  });
  form.PrintSheets();
  // The folder is fresh and received only the drawing's copy, so a PDF in it could only come from
  // this run.
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

TEST(ViewerPrintDialog, WithoutAPrinterItSaysSo) {
  win::Printer().SetPrinterIndex(-1);
  // The log has to exist before the dialog: the message is expected from the constructor, as
  // nothing else is called on it.
  qntest::BoxLog boxes;
  plotview::TFormStampa dialog;
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("[Stampa] Nessuna stampante impostata."))) << boxes.boxes[0].toStdString();
}

TEST(ViewerPrintDialog, OptionsAreKeptOnPrint) {
  win::TPrinter& printer = win::Printer();
  printer.SetPrinterIndex(int(printer.Printers().indexOf(QString::fromLatin1(win::PDF_WRITER_PRINTER))));
  {
    plotview::TFormStampa dialog;
    // With the PDF printer chosen, printing to a file is not optional: the box is ticked and
    // locked.
    EXPECT_TRUE(dialog.CheckPrintToFile->isChecked());
    EXPECT_FALSE(dialog.CheckPrintToFile->isEnabled());
    EXPECT_TRUE(plotview::PrintToPdfWriter());
    EXPECT_EQ(dialog.EditBorder->value(), 10);
    EXPECT_TRUE(dialog.CheckThickness->isChecked());
    EXPECT_FALSE(dialog.CheckColor->isChecked());
    EXPECT_EQ(dialog.LabelOrientation->text(), QStringLiteral("Orientamento: Orizzontale"));
    // The settings page opens with an information picture beside its explanation.
    const QLabel* picture = dialog.findChild<QLabel*>(QStringLiteral("ImageInfo"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
    dialog.EditBorder->setValue(7);
    dialog.CheckColor->setChecked(true);
    // The handler is called directly, without running the dialog. The block then destroys the
    // dialog, so the 7 and the ticked colour box seen in the next one must have been stored.
    dialog.ButtonStampaClick();
  }
  plotview::TFormStampa again;
  EXPECT_EQ(again.EditBorder->value(), 7);
  EXPECT_TRUE(again.CheckColor->isChecked());
}

}  // namespace
