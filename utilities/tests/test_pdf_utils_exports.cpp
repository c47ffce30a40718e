// PdfUtils as another module calls it: the codes it knows go to the PDF services library's
// save hook and through it to the printer driver; any other code does nothing.
#include "common/forms/modal_script.h"
#include "platform/pdfprinter/pdf_driver_config.h"
#include "toolbench.h"
#include "toolbench_helpers.h"

#include "qn_test_env.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(PdfUtilsExport, CodesReachThePdfLibraryAndUnknownCodesDoNothing) {
  tbtest::UseFreshCommonFolder(QStringLiteral("pdfutils"));
  tbtest::Toolbench tb;
  ASSERT_TRUE(tb.handle) << dlerror();
  auto pdfUtils = TB_BIND(tb, PdfUtils);
  ASSERT_TRUE(pdfUtils);
  char16_t name[261] = u"Elenco cavi.pdf";
  EXPECT_EQ(pdfUtils(0, 7, name), 0);
  EXPECT_EQ(std::u16string(name), u"Elenco cavi.pdf");
  EXPECT_EQ(pdfUtils(0, 0, nullptr), 0);
  EXPECT_EQ(pdfUtils(0, 1, name), 0);
  // Code 2 asks through the common dialogs; cancelled, the buffer keeps the proposed name.
  bool asked = false;
  qn::OnNextModal([&asked](QWidget* modal) {
    asked = true;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  EXPECT_EQ(pdfUtils(0, 2, name), 0);
  EXPECT_TRUE(asked);
  EXPECT_EQ(std::u16string(name), u"Elenco cavi.pdf");
  EXPECT_EQ(pdfUtils(0, 3, nullptr), 1);
  EXPECT_EQ(pdfUtils(0, 4, name), 1);
}

// A host in C, installed with the PDF services, the printer driver's interface library and a
// common-dialogs module whose PDF dialog a script answers.
class PdfUtilsFromC : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = qntest::freshDir(QStringLiteral("pdfutils-install"));
    ASSERT_TRUE(QFile::copy(qntest::binDir() + QStringLiteral("/utilities_pdfutils_caller"), install_ + QStringLiteral("/caller")));
    for (const char* module : {"Toolbench122.so", "Pagepress122.so", "CDINTF600_64.so"})
      ASSERT_TRUE(QFile::link(qntest::binDir() + QLatin1Char('/') + QLatin1String(module), install_ + QLatin1Char('/') + QLatin1String(module)));
    ASSERT_TRUE(QFile::link(QStringLiteral(QN_SCRIPTED_FILEPICKER), install_ + QStringLiteral("/Filepicker122.so")));
    log_ = install_ + QStringLiteral("/dialog.log");
  }

  // The caller's two lines: the answers, then the name code 2 left.
  QStringList Run(const QString& output, const QString& proposed, const QString& choice) {
    QProcess caller;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QN_SCRIPTED_DIALOG_LOG"), log_);
    env.insert(QStringLiteral("QN_SCRIPTED_DIALOG_CHOICE"), choice);
    caller.setProcessEnvironment(env);
    caller.start(install_ + QStringLiteral("/caller"), {output, proposed, install_ + QStringLiteral("/Toolbench122.so")});
    if (!caller.waitForFinished(120000) || caller.exitCode() != 0)
      return {QStringLiteral("failed: ") + QString::fromUtf8(caller.readAllStandardError()).right(2000)};
    return QString::fromUtf8(caller.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
  }

  QString install_, log_;
};

TEST_F(PdfUtilsFromC, CodesGoThroughThePdfServicesToThePrinterDriver) {
  const QString folder = qntest::freshDir(QStringLiteral("pdfutils-out"));
  const QString output = folder + QStringLiteral("/Distinta.pdf"), chosen = folder + QStringLiteral("/Schema QG1.pdf");
  // Code 2 cancelled: the buffer keeps its name, the driver the file code 1 gave it.
  EXPECT_EQ(Run(output, QStringLiteral("Elenco cavi.pdf"), QString()),
            QStringList({QStringLiteral("7:0 0:0 1:0 2:0 3:1 4:1"), QStringLiteral("Elenco cavi.pdf")}));
  EXPECT_EQ(pdfprinter::LoadPdfDriverConfig().FileName, output);
  EXPECT_EQ(QString::fromUtf8(qntest::readFile(log_)), QStringLiteral("Elenco cavi.pdf\nFile PDF|*.pdf\n1\npdf\n"));
  // Chosen: the buffer and the driver's default output receive it.
  QFile::remove(log_);
  EXPECT_EQ(Run(output, QStringLiteral("Elenco cavi.pdf"), chosen),
            QStringList({QStringLiteral("7:0 0:0 1:0 2:1 3:1 4:1"), chosen}));
  EXPECT_EQ(pdfprinter::LoadPdfDriverConfig().FileName, chosen);
  EXPECT_TRUE(qntest::readFile(log_).startsWith("Elenco cavi.pdf\n"));
}

}  // namespace
