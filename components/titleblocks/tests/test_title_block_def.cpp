// The definition file: its bytes as the drawing engine and outside tools read them, what
// loads back, the 8-bit and malformed files, failed writes and names that are not names.
#include "common/paths/path_table.h"
#include "common/qn_error.h"
#include "components/titleblocks/title_block_def.h"
#include "qn_test_env.h"
#include "titleblock_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

using namespace qn::partkit;
using State = TTitleBlockAttrState;

// The arguments follow the column order of the file (tag, size, description), while the struct
// takes the description before the size. A flag of 1 marks the group attribute.
TTitleBlockEntry Entry(const char* tag, const char* size, const char* description, State state, int flag = 0) {
  return {QString::fromUtf8(tag), QString::fromUtf8(description), QString::fromUtf8(size), state, flag};
}

// The tests format entries to bytes, parse bytes back, and go through real files in a fresh
// definitions folder. Expected bytes are written out in full, since other programs read the same
// columns and a change that merely survives its own round trip could still break them.
class TitleBlockDef : public ::testing::Test {
 protected:
  void SetUp() override { tbtest::UseFreshFolders(QStringLiteral("def")); }
};

// Column 1 holds the mark, column 2 a G for the group, columns 3-22 the tag, 23-32 the size, and
// the description starts at 33. FOG is a sheet tag and gets R although its state is Present, an
// empty size still fills its ten blanks, and the 11-digit size is cut to 10.
TEST_F(TitleBlockDef, LinesInTheFixedColumnsWithMarkAndCrLf) {
  const QByteArray bytes = FormatDefText({Entry("DITTA", "50", "Ragione sociale", State::Present),
                                          Entry("NUMERO", "", "Disegno n°", State::Group, 1),
                                          Entry("FOG", "64", "Foglio", State::Present),
                                          Entry("NOTE", "12345678901", "", State::Absent)});
  EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF"
                              "P DITTA               50        Ragione sociale\r\n"
                              "PGNUMERO                        Disegno n\xC2\xB0\r\n"
                              "R FOG                 64        Foglio\r\n"
                              "A NOTE                1234567890\r\n"));
  // Without entries the text is the byte-order mark alone, which is also what a new title block's
  // file contains.
  EXPECT_EQ(FormatDefText({}), QByteArray("\xEF\xBB\xBF"));
}

TEST_F(TitleBlockDef, WhatASavedFileLoadsBackAs) {
  const QString file = DefFileName(QStringLiteral("CART1"));
  // Two of these entries cannot come back as they were saved: FOG, because R does not record its
  // state, and CLIENTE, because of its trailing blanks.
  const QList<TTitleBlockEntry> saved = {Entry("DITTA", "50", "Ragione sociale", State::Present),
                                         Entry("NUMERO", "30", "  rientrato", State::Group, 1),
                                         Entry("FOG", "64", "Foglio", State::Present),
                                         Entry("CLIENTE", "", "Cliente   ", State::Absent)};
  SaveDefFile(file, saved);
  EXPECT_EQ(tbtest::FileKind(file), QStringLiteral("Unicode text, UTF-8 (with BOM) text, with CRLF line terminators"));
  // An outside converter decodes the file as a second opinion on the encoding: iconv ends with a
  // nonzero code on bytes that are not valid UTF-8.
  QProcess iconv;
  iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                        QStringLiteral("UTF-16"), file});
  ASSERT_TRUE(iconv.waitForFinished(10000));
  EXPECT_EQ(iconv.exitCode(), 0);

  const TTitleBlockDef loaded = LoadDefFile(file);
  // Gruppo is not stored separately; it is taken from the line marked with G.
  EXPECT_EQ(loaded.Gruppo, QStringLiteral("NUMERO"));
  // A sheet tag comes back absent, descriptions without trailing blanks; leading ones stay.
  EXPECT_EQ(loaded.Entries, (QList<TTitleBlockEntry>{Entry("DITTA", "50", "Ragione sociale", State::Present),
                                                     Entry("NUMERO", "30", "  rientrato", State::Group, 1),
                                                     Entry("FOG", "64", "Foglio", State::Absent),
                                                     Entry("CLIENTE", "", "Cliente", State::Absent)}));
}

TEST_F(TitleBlockDef, KindsAndLineEndsAsTheyCome) {
  // The rows cover blank lines, which give no entry, marks in either case, and CR, LF and CRLF
  // mixed in one file. A second column other than G is ignored, so "pxB" is a present B. With two
  // G lines both entries keep the flag and Gruppo takes the last. The UTF-16 row states its length
  // of 6 because its bytes contain zeros.
  struct Case {
    QByteArray bytes;
    QList<TTitleBlockEntry> entries;
    QString gruppo;
  } cases[] = {
      {"\xEF\xBB\xBF\r\n   \r\n\t\r\n", {}, {}},
      {"", {}, {}},
      {"\xEF\xBB\xBFpgA\r\npxB\nRrC\rAAD", {Entry("A", "", "", State::Group, 1), Entry("B", "", "", State::Present),
                                           Entry("C", "", "", State::Absent), Entry("D", "", "", State::Absent)},
       "A"},
      {"\xEF\xBB\xBFPGONE\r\nPGTWO\r\n", {Entry("ONE", "", "", State::Group, 1), Entry("TWO", "", "", State::Group, 1)},
       "TWO"},
      // No byte-order mark: Windows-1252.
      {"P CITTA               20        Citt\xE0 \x80", {Entry("CITTA", "20", "Città €", State::Present)}, {}},
      {QByteArray("\xFF\xFE") + QByteArray("P\0 \0X\0", 6), {Entry("X", "", "", State::Present)}, {}},
      {"P", {Entry("", "", "", State::Present)}, {}},
  };
  // Failures print the bytes in hexadecimal, since several rows contain control characters or
  // bytes that are not valid text.
  for (const Case& c : cases) {
    const TTitleBlockDef def = ParseDefText(c.bytes);
    EXPECT_EQ(def.Entries, c.entries) << c.bytes.toHex().toStdString();
    EXPECT_EQ(def.Gruppo, c.gruppo) << c.bytes.toHex().toStdString();
  }
}

TEST_F(TitleBlockDef, GarbageAndLongLinesLoadAsFarAsTheirColumnsGo) {
  QByteArray garbage;
  // 37 is odd, so each run of 256 steps passes through all the byte values once, and 4096 bytes
  // hold 16 such runs. The input is the same each time, so a failure can be repeated.
  for (int i = 0; i < 4096; ++i) garbage.append(char((i * 37 + 11) % 256));
  const TTitleBlockDef fromGarbage = ParseDefText(garbage);
  EXPECT_FALSE(fromGarbage.Entries.isEmpty());

  // After the two mark columns the 10000 letters split into 20 for the tag, 10 for the size and
  // 9970 for the description. On the second line the blank tag is trimmed to nothing, but the
  // blanks leading the description stay.
  const QByteArray longLine = "\xEF\xBB\xBFP " + QByteArray(10000, 'T') + "\r\nA " + QByteArray(10000, ' ') + "x";
  const TTitleBlockDef def = ParseDefText(longLine);
  ASSERT_EQ(def.Entries.size(), 2);
  EXPECT_EQ(def.Entries[0].Tag, QString(20, u'T'));
  EXPECT_EQ(def.Entries[0].Size, QString(10, u'T'));
  EXPECT_EQ(def.Entries[0].Description.size(), 10000 - 30);
  EXPECT_EQ(def.Entries[1].Tag, QString());
  EXPECT_EQ(def.Entries[1].Description, QString(10000 - 30, u' ') + u'x');
}

// Tags of the predefined list longer than 10 characters: Partkit keeps 20, the engine's
// columns 3-12 keep the first 10.
TEST_F(TitleBlockDef, LongTagsAsBothReadersSeeThem) {
  const QByteArray bytes =
      FormatDefText({Entry("DISEGNATORE", "50", "Disegnato da", State::Present),
                     Entry("CONTROLLATO", "50", "Controllato da", State::Present),
                     Entry("REV_CONTROL", "50", "Controllato da", State::Present),
                     Entry("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "50", "", State::Present)});
  const QList<QByteArray> lines = bytes.mid(3).split('\n');
  const char* engineTags[] = {"DISEGNATOR", "CONTROLLAT", "REV_CONTRO", "ABCDEFGHIJ"};
  // Offset 2 with length 10 is columns 3-12. The tags must still differ there, or the engine could
  // not tell them apart.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].mid(2, 10), QByteArray(engineTags[i])) << i;
  const TTitleBlockDef def = ParseDefText(bytes);
  EXPECT_EQ(def.Entries[0].Tag, QStringLiteral("DISEGNATORE"));
  // The 26 letters are cut to the 20 of the tag column, A to T, and do not run into the size.
  EXPECT_EQ(def.Entries[3].Tag, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
}

TEST_F(TitleBlockDef, FailedWriteKeepsTheOldFileAndSaysWhy) {
  const QString file = DefFileName(QStringLiteral("CART1"));
  SaveDefFile(file, {Entry("DITTA", "50", "Ragione sociale", State::Present)});
  const QByteArray before = qntest::readFile(file);
  // The file is made read-only after its bytes are kept, so the second save fails with an old
  // content to compare.
  QFile::setPermissions(file, QFile::ReadOwner);
  // A try block instead of EXPECT_THROW, because the text of the error is checked too. ADD_FAILURE
  // is reached only when nothing was thrown.
  try {
    SaveDefFile(file, {});
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const qn::EQnError& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Impossibile scrivere il file"))) << error.what();
  }
  EXPECT_EQ(qntest::readFile(file), before);
  // The folder does not exist: saving reports that as an error and does not create it.
  EXPECT_THROW(SaveDefFile(qn::Paths().DefDir + QStringLiteral("/nocartella/CART2.def"), {}), qn::EQnError);
}

TEST_F(TitleBlockDef, NamesBecomeFilesOfTheirFolderOnly) {
  // A name with either kind of slash is refused, and so is one with two dots anywhere, even
  // "a..b". DefFileName throws for them, so no path is ever built from such a name.
  for (const char* name : {"", "../CART1", "sub/CART1", "sub\\CART1", "..", "a..b"}) {
    EXPECT_FALSE(IsSafeTitleBlockName(QString::fromUtf8(name))) << name;
    EXPECT_THROW(DefFileName(QString::fromUtf8(name)), qn::EQnError) << name;
  }
  // A file written on a system that ignores case is found under any case.
  qntest::writeFile(qn::Paths().DefDir + QStringLiteral("/Cart7.DEF"), "\xEF\xBB\xBFP DITTA\r\n");
  // The path comes back with the spelling found on disk, extension included, so saving again would
  // reach the same file and not add one beside it.
  EXPECT_EQ(DefFileName(QStringLiteral("CART7")), qn::Paths().DefDir + QStringLiteral("/Cart7.DEF"));
  EXPECT_EQ(LoadDefFile(DefFileName(QStringLiteral("cart7"))).Entries.size(), 1);
  // A definition that does not exist loads as an empty one and is no error; new title blocks rely
  // on this.
  EXPECT_TRUE(LoadDefFile(DefFileName(QStringLiteral("NONE"))).Entries.isEmpty());
  // The drawing lies in the library folder, not beside its definition.
  EXPECT_EQ(BlockDrawingFileName(QStringLiteral("CART1")), qn::Paths().LibMainDir + QStringLiteral("/CART1.dwg"));
}

}  // namespace
