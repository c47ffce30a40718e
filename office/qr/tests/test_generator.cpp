// QR codes: the generator dialog called as other modules call it (Toolbench122.so loaded
// with dlopen, answered by script) and the bitmap block of QnManageQR, every picture read
// back by zbarimg; the payloads on this program's own copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "common/forms/modal_script.h"
#include "common/modules/module_lifetime.h"
#include "office/qr/qr_code.h"
#include "office/qr/qr_generator_form.h"
#include "platform/win/message_presenter.h"
#include "qn_box_log.h"
#include "toolbench.h"
#include "toolbench_helpers.h"

namespace {

// What zbarimg reads in the picture (raw symbol data), or "zbarimg failed".
QString Decoded(const QString& file) {
  QProcess zbar;
  zbar.start("zbarimg", {"--raw", "-q", "-Sbinary", file});
  if (!zbar.waitForFinished(60000) || zbar.exitCode() != 0) return "zbarimg failed";
  QByteArray out = zbar.readAllStandardOutput();
  if (out.endsWith('\n')) out.chop(1);
  return QString::fromUtf8(out);
}

struct QrTest : ::testing::Test {
  void SetUp() override {
    common = tbtest::UseFreshCommonFolder();
    qrFolder = common + "/Images/Qr";
    tbtest::UseBuildAsInstallation();
    ASSERT_TRUE(tb.handle) << dlerror();
    generator = TB_BIND(tb, QnQRGenerator);
    manage = TB_BIND(tb, QnManageQR);
    ASSERT_TRUE(generator && manage);
  }
  void TearDown() override { qn::ModuleUnloading(); }
  tbtest::Toolbench tb;
  QString common, qrFolder;
  decltype(&QnQRGenerator) generator = nullptr;
  decltype(&QnManageQR) manage = nullptr;
};

TEST_F(QrTest, ManageQrGivesABitmapBlockThatDecodesAndIsFreedByTheSecondCall) {
  const QString text = QStringLiteral("Norvane R12.2; quadro 3, è");
  void* block = nullptr;
  int32_t size = -1;
  ASSERT_EQ(manage(tbtest::U16(text), &block, &size), 1);
  ASSERT_TRUE(block);
  ASSERT_GT(size, 54);
  const QByteArray bmp(static_cast<const char*>(block), size);
  EXPECT_TRUE(bmp.startsWith("BM"));
  EXPECT_EQ(static_cast<const char*>(block)[size], '\0');
  // Two pixels a module and a quiet zone of one module: the first two rows and columns white.
  const QImage image = QImage::fromData(bmp, "BMP");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), image.height());
  EXPECT_EQ(image.width() % 2, 0);
  bool quiet = true;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < image.width(); ++j) quiet = quiet && image.pixel(i, j) == 0xffffffff && image.pixel(j, i) == 0xffffffff;
  EXPECT_TRUE(quiet);
  EXPECT_EQ(image.pixel(2, 2), 0xff000000u);  // the finder pattern's corner
  // Read back on a wider white ground, as a host places it on its page.
  QImage ground(image.width() + 16, image.height() + 16, QImage::Format_RGB32);
  ground.fill(Qt::white);
  QPainter(&ground).drawImage(8, 8, image);
  const QString file = qntest::freshDir("manage") + "/code.png";
  ASSERT_TRUE(ground.save(file));
  EXPECT_EQ(Decoded(file), text);

  void* again = nullptr;
  int32_t againSize = 0;
  ASSERT_EQ(manage(tbtest::U16(text), &again, &againSize), 1);
  EXPECT_EQ(QByteArray(static_cast<const char*>(again), againSize), bmp);

  EXPECT_EQ(manage(nullptr, &block, &size), 1);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(size, 0);
  manage(nullptr, &again, &againSize);

  void* none = nullptr;
  size = 7;
  EXPECT_EQ(manage(u"", &none, &size), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(size, 0);
}

TEST_F(QrTest, SaveWritesAJpegOfTheChosenSideThatDecodesToThePayload) {
  QDir().mkpath(qrFolder);
  qntest::writeFile(qrFolder + "/QRCODE_9.jpg", "x");
  qntest::writeFile(qrFolder + "/QRCODE_10.jpg", "x");
  QString offered, afterEmpty;
  bool openAfterEmpty = false;
  qn::OnNextModal([&](QWidget* dialog) {
    auto* name = dialog->findChild<QLineEdit*>("EditImageName");
    offered = name->text();
    dialog->findChild<QRadioButton*>("Mode1")->click();
    dialog->findChild<QLineEdit*>("EditLink")->setText("https://www.norvane.example/quadri?id=7");
    dialog->findChild<QSlider*>("TrackSize")->setValue(150);
    name->setText("");
    dialog->findChild<QPushButton*>("ButtonSalva")->click();
    openAfterEmpty = dialog->isVisible();
    name->setText(offered);
    tbtest::Screenshot(dialog, "qr_generator");
    dialog->findChild<QPushButton*>("ButtonSalva")->click();
  });
  tb_char16 fileName[261] = {};
  ASSERT_EQ(generator(0, nullptr, fileName), 1);
  EXPECT_EQ(offered, "QRCODE_11");
  EXPECT_TRUE(openAfterEmpty);
  const QString saved = QString::fromUtf16(fileName);
  EXPECT_EQ(QFileInfo(saved).canonicalFilePath(), QFileInfo(qrFolder + "/QRCODE_11.jpg").canonicalFilePath());
  const QByteArray bytes = qntest::readFile(saved);
  EXPECT_TRUE(bytes.startsWith("\xff\xd8"));
  const QString size = tbtest::RunPython("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                         "sys.stdout.write('%s %dx%d' % (im.format, im.width, im.height))\n",
                                         {saved});
  EXPECT_EQ(size, "JPEG 150x150");
  EXPECT_EQ(Decoded(saved), "https://www.norvane.example/quadri?id=7");

  // A taken name asks first (answered with its default, Yes).
  qntest::BoxLog log;
  qn::OnNextModal([&](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("EditImageName")->setText("QRCODE_11");
    dialog->findChild<QRadioButton*>("Mode1")->click();
    dialog->findChild<QLineEdit*>("EditLink")->setText("altro");
    dialog->findChild<QPushButton*>("ButtonSalva")->click();
  });
  EXPECT_EQ(generator(0, nullptr, fileName), 1);
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes[0].contains("Il file \"QRCODE_11.jpg\" già presente. Sovrascrivere?")) << log.boxes[0].toStdString();
  EXPECT_EQ(Decoded(saved), "altro");

  // Cancelled: the caller's buffer is left as it was.
  qn::OnNextModal([](QWidget* dialog) { dialog->findChild<QPushButton*>("ButtonAnnulla")->click(); });
  tb_char16 untouched[261] = {u'x', 0};
  EXPECT_EQ(generator(0, nullptr, untouched), 0);
  EXPECT_EQ(untouched[0], u'x');
}

TEST_F(QrTest, TheImageNameRefusesPastingAndLeavesTheClipboardAlone) {
  QString name, clipboard;
  qn::OnNextModal([&](QWidget* dialog) {
    QApplication::clipboard()->setText("a/b");
    auto* edit = dialog->findChild<QLineEdit*>("EditImageName");
    edit->setFocus();
    edit->clear();
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(edit, &paste);
    for (const char* typed : {"A", "/", ".", "1"}) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
      QApplication::sendEvent(edit, &key);
    }
    name = edit->text();
    clipboard = QApplication::clipboard()->text();
    dialog->findChild<QPushButton*>("ButtonAnnulla")->click();
  });
  tb_char16 fileName[261] = {};
  EXPECT_EQ(generator(0, nullptr, fileName), 0);
  EXPECT_EQ(name, "A1");
  EXPECT_EQ(clipboard, "a/b");
}

TEST_F(QrTest, TheCadEntryFillsTheDialogFromTheProjectsFirm) {
  const QString project = qntest::freshDir("cadjob") + "/impianto.dwg";
  qntest::writeFile(project.chopped(4) + ".ini",
                    "[Firm]\r\nCompany=Neri srl\r\nRepresentative=Anna\r\nWeb=https://neri.example\r\nValid=1\r\n");
  QString company, link;
  qn::OnNextModal([&](QWidget* dialog) {
    company = dialog->findChild<QLineEdit*>("EditSocieta")->text();
    link = dialog->findChild<QLineEdit*>("EditLink")->text();
    dialog->findChild<QPushButton*>("ButtonAnnulla")->click();
  });
  auto cad = TB_BIND(tb, QnQRGeneratorCAD);
  ASSERT_TRUE(cad);
  tb_char16 fileName[261] = {};
  EXPECT_EQ(cad(0, tbtest::U16(project), fileName), 0);
  EXPECT_EQ(company, "Neri srl");
  EXPECT_EQ(link, "https://neri.example");
}

// On this program's own copy, whose boxes a script answers.
TEST(QrSave, WithoutACodeOrAFolderNothingIsSavedAndTheUserIsTold) {
  win::ScriptedMessagePresenter boxes;
  const QString folder = qntest::freshDir("qrsave") + "/";
  const QString current = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder));
  struct Case {
    const char* Link;
    const char* Folder;  // under `folder`; null: none
  };
  // No code; no folder; a folder that is not there, so the picture cannot be written.
  for (const Case c : {Case{"", "Qr/"}, Case{"https://neri.example", nullptr}, Case{"https://neri.example", "Manca/Qr/"}}) {
    qn::TFormQRGenerator form;
    form.Path = c.Folder ? folder + c.Folder : QString();
    QDir().mkpath(folder + "Qr");
    form.show();
    form.findChild<QRadioButton*>("Mode1")->click();
    form.findChild<QLineEdit*>("EditLink")->setText(c.Link);
    form.findChild<QLineEdit*>("EditImageName")->setText("QRCODE_0");
    boxes.clear();
    form.findChild<QPushButton*>("ButtonSalva")->click();
    EXPECT_EQ(boxes.shown().size(), 1u) << c.Link;
    EXPECT_NE(form.result(), QDialog::Accepted) << c.Link;
    EXPECT_TRUE(QDir(folder + "Qr").entryList(QDir::Files).isEmpty()) << c.Link;
    EXPECT_FALSE(QFile::exists(folder + "QRCODE_0.jpg")) << c.Link;
    EXPECT_FALSE(QFile::exists(folder + "Manca")) << c.Link;
  }
  QDir::setCurrent(current);
}

// Escaped, and the address in its parts, so that a ";" or "," typed in a text does not shift
// or cut what the code's readers show (see qr_code.h).
TEST(QrPayloads, ContactAndMailTextsAreEscapedAndTheAddressFillsItsParts) {
  const QString card = qn::VCardPayload({"Anna", "Neri", "+39 02 1", "a@b.it", "Neri, Bianchi; soci",
                                         qn::CompanyQrAddress("Via Roma 1", "Milano", "MI", "20100", "IT"),
                                         "https://neri.example"});
  EXPECT_EQ(card,
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Neri;Anna\r\nFN:Anna Neri\r\nORG:Neri\\, Bianchi\\; soci\r\n"
            "ADR:;;Via Roma 1;Milano;MI;20100;IT\r\nTEL;CELL:+39 02 1\r\nEMAIL;WORK;INTERNET:a@b.it\r\n"
            "URL:https://neri.example\r\nEND:VCARD");
  EXPECT_EQ(qn::MailPayload("a@b.it", "Offerta: 3;4", "Riga 1\\2"),
            "MATMSG:TO:\r\na@b.it;\r\nSUB:\r\nOfferta\\: 3\\;4;\r\nBODY:\r\nRiga 1\\\\2;");
  EXPECT_TRUE(qn::QrCodeImage("").isNull());
}

}  // namespace
