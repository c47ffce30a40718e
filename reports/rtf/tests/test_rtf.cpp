// RTF reader and writer: our own round trip, RTF that LibreOffice writes, our RTF read by
// LibreOffice and unrtf, malformed input, and the raw tab stops of the rich-edit record.
#include "reports/rtf/rich_edit_ext.h"
#include "reports/rtf/rtf_reader.h"
#include "reports/rtf/rtf_writer.h"

#include "platform/win/code_page.h"
#include "qn_test_print.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qn::rtf;

namespace {

QString RunTool(const QString& program, const QStringList& args, const QString& home = QString()) {
  QProcess p;
  if (!home.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    p.setProcessEnvironment(env);
  }
  p.start(program, args);
  p.waitForFinished(180000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

bool Have(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// A document with runs, colours, a centred paragraph, tab stops, a table and a PNG picture.
void BuildSample(QTextDocument& doc) {
  QTextCursor c(&doc);
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("DejaVu Sans")});
  plain.setFontPointSize(10);
  QTextCharFormat bold = plain;
  bold.setFontWeight(QFont::Bold);
  QTextCharFormat red = plain;
  red.setForeground(QColor(200, 0, 0));
  red.setFontItalic(true);
  c.insertText(QStringLiteral("Quadro elettrico "), plain);
  c.insertText(QStringLiteral("principale"), bold);
  c.insertText(QStringLiteral(" città € Ω {graffe} \\barra"), red);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  centred.setTabPositions({QTextOption::Tab(36, QTextOption::LeftTab), QTextOption::Tab(144, QTextOption::RightTab)});
  c.insertBlock(centred);
  c.insertText(QStringLiteral("Centrato\tcon\ttabulazioni"), plain);
  c.insertBlock(QTextBlockFormat());
  QTextTable* table = c.insertTable(2, 3);
  for (int r = 0; r < 2; ++r)
    for (int col = 0; col < 3; ++col) table->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("C%1%2").arg(r).arg(col), plain);
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral("Dopo la tabella"), plain);
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(QColor(0, 0, 255));
  doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo")), logo);
  QTextImageFormat image;
  image.setName(QStringLiteral("logo"));
  c.insertImage(image);
}

QTextTable* FirstTable(QTextDocument& doc) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (QTextTable* t = QTextCursor(b).currentTable()) return t;
  return nullptr;
}

QImage FirstImage(QTextDocument& doc) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        return doc.resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name())).value<QImage>();
  return QImage();
}

QString Words(QString text) {
  text.replace(QChar::Nbsp, QLatin1Char(' '));
  return text.simplified();
}

}  // namespace

TEST(Rtf, OurRoundTripKeepsTextFormatsTableAndPicture) {
  QTextDocument doc;
  BuildSample(doc);
  const QByteArray rtf = WriteRtf(doc);
  for (char c : rtf) ASSERT_LT(uchar(c), 0x80) << "RTF stays 7-bit";
  EXPECT_TRUE(rtf.contains("\\'e0"));   // à through Windows-1252
  EXPECT_TRUE(rtf.contains("\\'80"));   // €
  EXPECT_TRUE(rtf.contains("\\u937?"));  // Ω outside the code page
  QTextDocument back;
  ASSERT_TRUE(ReadRtf(rtf, back));
  EXPECT_EQ(Words(back.toPlainText()), Words(doc.toPlainText()));
  const QTextBlock first = back.begin();
  bool sawBold = false, sawRed = false;
  for (auto it = first.begin(); !it.atEnd(); ++it) {
    const QTextCharFormat f = it.fragment().charFormat();
    if (it.fragment().text() == QStringLiteral("principale")) sawBold = f.fontWeight() == QFont::Bold;
    if (it.fragment().text().contains(QStringLiteral("città"))) sawRed = f.foreground().color() == QColor(200, 0, 0) && f.fontItalic();
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 10);
  }
  EXPECT_TRUE(sawBold);
  EXPECT_TRUE(sawRed);
  const QTextBlockFormat centred = first.next().blockFormat();
  EXPECT_TRUE(centred.alignment() & Qt::AlignHCenter);
  ASSERT_EQ(centred.tabPositions().size(), 2);
  EXPECT_DOUBLE_EQ(centred.tabPositions()[1].position, 144);
  EXPECT_EQ(centred.tabPositions()[1].type, QTextOption::RightTab);
  QTextTable* table = FirstTable(back);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rows(), 2);
  EXPECT_EQ(table->columns(), 3);
  EXPECT_EQ(table->cellAt(1, 2).firstCursorPosition().block().text(), QStringLiteral("C12"));
  const QImage image = FirstImage(back);
  ASSERT_EQ(image.size(), QSize(40, 20));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 0, 255));
}

TEST(Rtf, ReadsWhatLibreOfficeWritesFromAnOdtFixture) {
  if (!Have(QStringLiteral("soffice"))) GTEST_SKIP() << "LibreOffice Writer is needed (scripts/setup)";
  QTemporaryDir dir;
  const QString odt = dir.filePath(QStringLiteral("quadro.odt"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QN_RTF_TEST_DATA "/quadro.odt"), odt));
  RunTool(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                                  QStringLiteral("--outdir"), dir.path(), odt}, dir.path());
  QFile file(dir.filePath(QStringLiteral("quadro.rtf")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "LibreOffice wrote no RTF";
  QTextDocument doc;
  ASSERT_TRUE(ReadRtf(file.readAll(), doc));
  const QString text = doc.toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Titolo del quadro")));
  EXPECT_TRUE(text.contains(QStringLiteral("città €")));
  // The heading keeps its style and its bold run; the text keeps its runs.
  const QTextBlock heading = doc.begin();
  EXPECT_EQ(heading.text(), QStringLiteral("Titolo del quadro"));
  EXPECT_EQ(heading.blockFormat().property(kStyleNameProperty).toString(), QStringLiteral("Heading 1"));
  EXPECT_EQ(heading.begin().fragment().charFormat().fontWeight(), QFont::Bold);
  QTextTable* table = FirstTable(doc);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rows(), 2);
  EXPECT_EQ(table->columns(), 2);
  EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("B2"));
  const QImage image = FirstImage(doc);
  ASSERT_EQ(image.size(), QSize(40, 20)) << doc.toHtml().toStdString();
  EXPECT_EQ(image.pixelColor(3, 3), QColor(200, 30, 30));
}

TEST(Rtf, OutsideReadersFindTheSameText) {
  QTextDocument doc;
  BuildSample(doc);
  QTemporaryDir dir;
  const QString rtf = dir.filePath(QStringLiteral("nostro.rtf"));
  QFile file(rtf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(WriteRtf(doc));
  file.close();
  const QString expected = Words(doc.toPlainText().remove(QChar::ObjectReplacementCharacter));
  bool checked = false;
  if (Have(QStringLiteral("unrtf"))) {
    // unrtf's text mode writes Windows-1252 and has no character beyond it.
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), rtf});
    p.waitForFinished(60000);
    const QString text = win::ansiToString(p.readAllStandardOutput());
    // unrtf starts with its own comment lines.
    QStringList body;
    for (const QString& line : text.split(QLatin1Char('\n')))
      if (!line.startsWith(QLatin1String("###")) && !line.startsWith(QLatin1String("-----"))) body << line;
    for (const QString& word : expected.split(QLatin1Char(' ')))
      // unrtf's text mode has only Latin-1: it misreads 0x80-0x9F and drops the rest.
      if (std::all_of(word.begin(), word.end(), [](QChar ch) { return ch.unicode() < 0x80 || ch.unicode() >= 0xA0; }) &&
          std::all_of(word.begin(), word.end(), [](QChar ch) { return ch.unicode() <= 0xFF; })) {
        EXPECT_TRUE(Words(body.join(QLatin1Char(' '))).contains(word)) << word.toStdString() << " in " << text.toStdString();
      }
    checked = true;
  }
  if (Have(QStringLiteral("soffice"))) {
    RunTool(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                                    QStringLiteral("--outdir"), dir.path(), rtf}, dir.path());
    QFile txt(dir.filePath(QStringLiteral("nostro.txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(txt.readAll());
    text.remove(QChar(0xFEFF));
    EXPECT_EQ(Words(text), expected);
    checked = true;
  }
  if (!checked) GTEST_SKIP() << "unrtf and LibreOffice are needed (scripts/setup)";
}

TEST(Rtf, MalformedInputReadsWhatItCan) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"{\\rtf1 Testo {\\b aperto", "Testo aperto"},
      {"{\\rtf1 Prima}} Dopo}", "Prima Dopo"},
      {"{\\rtf1 A{\\pict\\pngblip\\bin99999999 xx}B}", "A\xef\xbf\xbc"},
      {"{\\rtf1 \\'e8 \\'zz \\u-3 \\uc9 fine", "\xc3\xa8 "},
      {"{\\rtf1 \\fs-5 \\f99999999999 testo\\cell\\row\\cell fine}", "testo"},
      {"non RTF", "non RTF"},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    ReadRtf(QByteArray(c.rtf), doc);
    EXPECT_TRUE(doc.toPlainText().contains(QString::fromUtf8(c.text).trimmed())) << c.rtf << " -> " << doc.toPlainText().toStdString();
  }
}

TEST(Rtf, UndrawablePictureKeepsItsBytes) {
  QTextDocument doc;
  ReadRtf("{\\rtf1 {\\pict\\emfblip 0102abcd}}", doc);
  bool kept = false;
  for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
    if (it.fragment().charFormat().property(kKeptPictureProperty).toByteArray() == QByteArray::fromHex("0102abcd")) kept = true;
  EXPECT_TRUE(kept);
  // Written back as it came.
  EXPECT_TRUE(WriteRtf(doc).contains("{\\pict\\emfblip\n0102abcd\n}"));
}

TEST(Rtf, RichEditTabsKeepRawValues) {
  QTextEdit edit;
  TRichEditExt ext(&edit);
  EXPECT_FALSE(ext.AddTab(720));
  EXPECT_TRUE(ext.AddTab(720));
  EXPECT_TRUE(ext.Advanced());
  EXPECT_FALSE(ext.AddTab(1440));
  ext.ChangeTab(1, 2, 0);  // right-aligned, position kept
  EXPECT_EQ(ext.GetTabPosition(1), (2 << 24) | 1440);
  EXPECT_EQ(edit.textCursor().blockFormat().tabPositions().value(1).type, QTextOption::RightTab);
  ext.Remove(0);
  EXPECT_EQ(ext.TabCount(), 1);
  EXPECT_EQ(ext.GetTabPosition(0) & 0xFFFFFF, 1440);
  for (int i = 0; i < 40; ++i) ext.AddTab(100 * (i + 1) + 3);
  EXPECT_EQ(ext.TabCount(), TRichEditExt::kMaxTabs);
  ext.SetAlignment(3);
  EXPECT_EQ(ext.Alignment(), 3);
}

// The numbering goes onto the paragraph itself, and a change replaces the former one.
TEST(Rtf, RichEditNumberingNumbersTheParagraph) {
  QTextEdit edit;
  edit.setPlainText(QStringLiteral("voce"));
  TRichEditExt ext(&edit);
  EXPECT_EQ(ext.Numbering(), 0);
  for (uint16_t code : {2, 6, 1, 3}) {
    ext.SetNumbering(code);
    EXPECT_EQ(ext.Numbering(), code);
    ASSERT_NE(edit.textCursor().currentList(), nullptr);
    EXPECT_EQ(edit.document()->blockCount(), 1);
  }
  EXPECT_EQ(edit.textCursor().currentList()->format().style(), QTextListFormat::ListLowerAlpha);
  ext.SetNumbering(0);
  EXPECT_EQ(edit.textCursor().currentList(), nullptr);
  EXPECT_EQ(ext.Numbering(), 0);
}
