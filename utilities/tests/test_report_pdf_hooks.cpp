// The report engine's PDF hooks as this module installs them: a report printed to the PDF
// printer ("Salva PDF" in its preview) offers its title, without the characters a file name
// cannot hold, in the common-dialogs module's PDF dialog, through the PDF services and the
// printer driver's interface library; the file chosen is written and offered for opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include "common/forms/modal_script.h"
#include "platform/pdfprinter/pdf_driver_config.h"
#include "platform/win/message_presenter.h"
#include "platform/win/process.h"
#include "qn_test_env.h"
#include "reports/engine/report.h"
#include "reports/engine/report_preview.h"
#include "reports/engine/report_printers.h"
#include "toolbench_helpers.h"
#include "utilities/pdf_save_hooks.h"

using namespace qn::reports;

namespace {

QString Tool(const QString& tool, const QStringList& arguments) {
  QByteArray out;
  if (!win::RunAndCapture(tool, arguments, 60000, &out)) return QStringLiteral("%1 failed").arg(tool);
  return QString::fromUtf8(out).trimmed();
}

// Answers the next file dialog with `choose` (empty: cancels), keeping the name it offered.
void AnswerNextFileDialog(QString* offered, const QString& choose) {
  qn::OnNextModal(
      [offered, choose](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        const QStringList selected = dialog->selectedFiles();
        *offered = selected.isEmpty() ? QString() : QFileInfo(selected.first()).fileName();
        if (choose.isEmpty()) {
          dialog->reject();
        } else {
          dialog->selectFile(choose);
          static_cast<QDialog*>(dialog)->accept();
        }
      },
      [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; });
}

TEST(ReportPdfHooks, SalvaPdfAsksThroughTheDialogWritesTheFileAndOffersToOpenIt) {
  tbtest::UseFreshCommonFolder(QStringLiteral("reportpdf"));
  tbtest::UseBuildAsInstallation();
  ASSERT_EQ(ReportPdfSettings().PrinterName, QStringLiteral("Norvane PDF Writer 6.0"));
  ASSERT_TRUE(ReportPdfSettings().SaveAsHook);

  TReport report;
  report.QuickRep()->ReportTitle = QStringLiteral("Quadro: QG1/morsetti");
  TQRBand* band = report.AddBand(TBandType::btDetail, 20);
  report.AddLabel(10, 5, QStringLiteral("Morsettiera X1"), band);
  TReportPreview preview(&report);

  win::ScriptedMessagePresenter boxes;
  const QString chosen = qntest::freshDir(QStringLiteral("salva-pdf")) + QStringLiteral("/Morsetti QG1.pdf");
  QString offered;
  // Cancelled: nothing written, nothing asked.
  AnswerNextFileDialog(&offered, QString());
  EXPECT_FALSE(preview.SavePdfCommand());
  EXPECT_EQ(offered, QStringLiteral("Quadro QG1morsetti.pdf"));
  EXPECT_TRUE(boxes.shown().empty());

  boxes.queueAnswer(win::IDNO);
  AnswerNextFileDialog(&offered, chosen);
  ASSERT_TRUE(preview.SavePdfCommand());
  EXPECT_EQ(Tool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), chosen}), QStringLiteral("1"));
  EXPECT_TRUE(Tool(QStringLiteral("pdftotext"), {chosen, QStringLiteral("-")}).contains(QStringLiteral("Morsettiera X1")));
  // The driver keeps the file chosen as its default output.
  EXPECT_EQ(pdfprinter::LoadPdfDriverConfig().FileName, chosen);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Elaborazione terminata. Aprire il file \"%1\"?").arg(chosen));
  EXPECT_EQ(boxes.shown()[0].flags, 8260u);

  // The same file gone before the end of the next print: not offered.
  ASSERT_TRUE(QFile::remove(chosen));
  boxes.clear();
  EXPECT_EQ(qn::ReportPdfDone(QStringLiteral("Norvane PDF Writer 6.0")), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(ReportPdfHooks, AFileGoneBeforeTheEndIsNotOffered) {
  win::ScriptedMessagePresenter boxes;
  EXPECT_EQ(qn::ReportPdfDone(QStringLiteral("Norvane PDF Writer 6.0")), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
