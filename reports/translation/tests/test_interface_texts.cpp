// The interface-text list: made only for a foreign interface with its file present, written
// back only when changed, in the encoding it was read with.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "qn_test_env.h"
#include "reports/translation/interface_texts.h"

namespace {

// Checks when the list exists, when its file is rewritten and with which bytes. The fixture points
// the common files folder in the registry to a fresh directory, and does so before it asks for the
// file name, which is built from that folder. English() makes the interface foreign, without which
// no list is loaded. TearDown removes the list and the translator, because both belong to the
// module and would reach the next test.
struct InterfaceTexts : ::testing::Test {
  void SetUp() override {
    const QString common = qntest::freshDir("commonfiles");
    qn::RegWriteMachineStr("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir", common, false);
    QDir().mkpath(common + "/Norvane Shared");
    file = qn::InterfaceTextsFileName();
  }
  void TearDown() override {
    qn::SaveInterfaceTexts();
    qn::SetResourceTranslator({});
  }
  static void English() {
    qn::SetResourceTranslator([](const QString& text) { return text == QString::fromUtf8("Sì") ? "Yes" : QString(); });
  }
  QString file;
};

TEST_F(InterfaceTexts, NoListWithTheItalianInterfaceOrWithoutTheFile) {
  // The file is there, so only the Italian interface can explain the missing list; the second half
  // turns this round.
  qntest::writeFile(file, "Apri=Open\r\n");
  qn::LoadInterfaceTexts();
  EXPECT_EQ(qn::InterfaceTexts(), nullptr);
  QFile::remove(file);
  English();
  qn::LoadInterfaceTexts();
  EXPECT_EQ(qn::InterfaceTexts(), nullptr);
  // Marking and saving without a list must do nothing, least of all create the file.
  qn::MarkInterfaceTextsChanged();
  qn::SaveInterfaceTexts();
  EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(InterfaceTexts, AnUnchangedListIsNotWrittenBack) {
  English();
  const QByteArray bytes = "Apri=Open\r\nChiudi= \r\n";
  qntest::writeFile(file, bytes);
  QFile(file).setPermissions(QFileDevice::ReadOwner);
  qn::LoadInterfaceTexts();
  ASSERT_NE(qn::InterfaceTexts(), nullptr);
  // The blank after "Chiudi=" is the value of a text still to be translated, so loading must not
  // trim the lines.
  EXPECT_EQ(*qn::InterfaceTexts(), QStringList({"Apri=Open", "Chiudi= "}));
  const QDateTime written = QFileInfo(file).lastModified();
  qn::SaveInterfaceTexts();
  EXPECT_EQ(qn::InterfaceTexts(), nullptr);
  // An unchanged time stamp shows that the file was not even rewritten with the same bytes.
  EXPECT_EQ(QFileInfo(file).lastModified(), written);
  EXPECT_EQ(qntest::readFile(file), bytes);
}

TEST_F(InterfaceTexts, AChangedListIsWrittenInItsOwnEncoding) {
  English();
  // One file each in Ansi, UTF-8 and UTF-16. The last has 12 characters of two bytes, hence the
  // 24. Only the Ansi case gives the whole expected file; the others give just the byte order
  // mark.
  const struct {
    QByteArray bytes;  // the file as found
    QByteArray start;  // how the written file starts
  } cases[] = {{QByteArray("Citt\xE0=City\r\n"), QByteArray("Citt\xE0=City\r\nNuovo= \r\n")},
               {QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Città=City\r\n").toUtf8(), QByteArray("\xEF\xBB\xBF")},
               {QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"Città=City\r\n"), 24),
                QByteArray("\xFF\xFE", 2)}};
  for (const auto& c : cases) {
    qntest::writeFile(file, c.bytes);
    qn::LoadInterfaceTexts();
    ASSERT_NE(qn::InterfaceTexts(), nullptr);
    EXPECT_EQ(qn::InterfaceTexts()->value(0), QString::fromUtf8("Città=City"));
    qn::InterfaceTexts()->append("Nuovo= ");
    qn::MarkInterfaceTextsChanged();
    qn::SaveInterfaceTexts();
    EXPECT_TRUE(qntest::readFile(file).startsWith(c.start));
    English();
    // Loading again shows that both lines survived, which the comparison of the first bytes alone
    // cannot prove for the two Unicode files.
    qn::LoadInterfaceTexts();
    ASSERT_NE(qn::InterfaceTexts(), nullptr);
    EXPECT_EQ(*qn::InterfaceTexts(), QStringList({QString::fromUtf8("Città=City"), "Nuovo= "}));
    qn::SaveInterfaceTexts();
  }
}

}  // namespace
