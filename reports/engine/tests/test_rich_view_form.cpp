// The rich-text workbench: tags filled from a label chain, table rows from a tag, logos sized
// by the page setup, table widths.
#include "reports/engine/rich_view_form.h"
#include "reports/engine/quick_report.h"

#include "reports/rtf/rtf_reader.h"
#include "reports/rtf/rtf_writer.h"

#include "qn_test_print.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextTable>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace qn::reports;
namespace rtf = qn::rtf;

namespace {

// A label chain built in memory, as the document-label list lays it out.
class LabelChain {
 public:
  void Add(const QString& tag, const QString& desc, const QString& value) {
    auto label = std::make_unique<TEtichetta>();
    std::memset(label.get(), 0, sizeof(TEtichetta));
    Copy(tag, label->Tag);
    Copy(desc, label->Desc);
    FValues.push_back(std::make_unique<std::u16string>(value.toStdU16String()));
    label->ValueEx = FValues.back()->data();
    if (!FLabels.empty()) FLabels.back()->Next = label.get();
    FLabels.push_back(std::move(label));
  }
  const TEtichetta* First() const { return FLabels.empty() ? nullptr : FLabels.front().get(); }

 private:
  static void Copy(const QString& text, char16_t* out) {
    const std::u16string s = text.toStdU16String();
    std::memcpy(out, s.data(), std::min<size_t>(s.size(), QN_ETICHETTA_TEXT - 1) * 2);
  }
  std::vector<std::unique_ptr<TEtichetta>> FLabels;
  std::vector<std::unique_ptr<std::u16string>> FValues;
};

QString WriteTemplate(const QTemporaryDir& dir, const QString& name, const QByteArray& rtf) {
  const QString file = dir.filePath(name);
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  f.write(rtf);
  return file;
}

}  // namespace

TEST(RichViewForm, TagsKeepOrFillOrDescribe) {
  QTemporaryDir dir;
  const QString file = WriteTemplate(dir, QStringLiteral("testata_H.RTF"),
                                     "{\\rtf1\\ansi Titolo: $01$ - Cliente: $02$ - ancora $02$\\par}");
  LabelChain chain;
  chain.Add(QStringLiteral("$01$"), QStringLiteral("Titolo"), QStringLiteral("Schema unifilare"));
  chain.Add(QStringLiteral("$02$"), QStringLiteral("Cliente"), QStringLiteral("Rossi"));
  TFormRichView form;
  QByteArray stream;
  form.LoadFile(file, chain.First(), stream, false, false);
  EXPECT_EQ(TFormRichView::GetRvfText(stream), QStringLiteral("Titolo: $01$ - Cliente: Rossi - ancora Rossi"));
  form.LoadFile(file, chain.First(), stream, true, false);
  EXPECT_EQ(TFormRichView::GetRvfText(stream), QStringLiteral("Titolo: Schema unifilare - Cliente: Rossi - ancora Rossi"));
  form.LoadFile(file, chain.First(), stream, false, true);
  EXPECT_EQ(TFormRichView::GetRvfText(stream), QStringLiteral("Titolo: <Titolo> - Cliente: <Cliente> - ancora <Cliente>"));
  // Another extension leaves the stream as it was.
  QByteArray untouched("prima");
  form.LoadFile(dir.filePath(QStringLiteral("modello.doc")), chain.First(), untouched, false, false);
  EXPECT_EQ(untouched, QByteArray("prima"));
}

TEST(RichViewForm, LogoTakesTheLogoWidth) {
  QTemporaryDir dir;
  QImage logo(400, 200, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  const QString logoFile = dir.filePath(QStringLiteral("logo.png"));
  ASSERT_TRUE(logo.save(logoFile));
  const QString file = WriteTemplate(dir, QStringLiteral("t_H.rtf"), "{\\rtf1 Logo: $57$ fine}");
  LabelChain chain;
  chain.Add(QStringLiteral("$57$"), QStringLiteral("Logo"), logoFile);
  struct Case {
    int logoWidth;
    QSize expected;  // (0, 0): the natural size
  };
  for (const Case& c : {Case{40, QSize(151, 76)}, Case{0, QSize(0, 0)}, Case{500, QSize(661, 331)}}) {
    qn::RSetupPagina pagina;
    pagina.Left = pagina.Right = 15;
    pagina.LogoWidth = c.logoWidth;
    TFormRichView form;
    double bandHeight = 1;
    form.LoadFile(nullptr, file, pagina, bandHeight, false, nullptr);
    QTextCursor cursor = form.RichViewEdit.find(QStringLiteral("$57$"));
    ASSERT_FALSE(cursor.isNull());
    form.InsertPicture(cursor, logoFile);
    QSize got;
    for (auto it = form.RichViewEdit.begin().begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) {
        const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
        got = QSize(int(f.width()), int(f.height()));
      }
    EXPECT_EQ(got, c.expected) << c.logoWidth;
  }
  // A missing picture removes the tag and inserts nothing.
  TFormRichView form;
  rtf::ReadRtf("{\\rtf1 a $58$ b}", form.RichViewEdit);
  QTextCursor cursor = form.RichViewEdit.find(QStringLiteral("$58$"));
  form.InsertPicture(cursor, dir.filePath(QStringLiteral("manca.png")));
  EXPECT_EQ(form.RichViewEdit.toPlainText(), QStringLiteral("a  b"));
}

TEST(RichViewForm, TableTagFillsRowsOfTheRightWidth) {
  TFormRichView form;
  rtf::ReadRtf("{\\rtf1 Elenco\\par\\trowd\\cellx1000\\cellx2000\\cellx3000"
               "\\pard\\intbl Sigla\\cell Descrizione\\cell Q.ta\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl $RIGHE$\\cell\\cell\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl x\\cell y\\cell z\\cell\\row\\pard Fine\\par}",
               form.RichViewEdit);
  QTextTable* table = form.ChangeTableTag(form.RichViewEdit, QStringLiteral("$RIGHE$"),
                                          QStringLiteral("K1|Contattore|2\rK2|Relè"));
  ASSERT_NE(table, nullptr);
  auto text = [&](int r, int c) { return table->cellAt(r, c).firstCursorPosition().block().text(); };
  EXPECT_EQ(text(1, 0), QStringLiteral("K1"));
  EXPECT_EQ(text(1, 1), QStringLiteral("Contattore"));
  EXPECT_EQ(text(1, 2), QStringLiteral("2"));
  EXPECT_EQ(text(2, 0), QStringLiteral("x"));  // consumed by the two-field line, unchanged
  EXPECT_EQ(table->rows(), 3);
  EXPECT_EQ(form.ChangeTableTag(form.RichViewEdit, QStringLiteral("$NESSUNO$"), QStringLiteral("a|b|c")), nullptr);
}

TEST(RichViewForm, TableWidthsStartFromTheGivenWidthEachTime) {
  TFormRichView form;
  form.PixelsPerInch = 120;
  rtf::ReadRtf("{\\rtf1 \\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard tra\\par"
               "\\trowd\\cellx1000\\pard\\intbl b\\cell\\row\\pard fine}",
               form.RichViewEdit);
  form.ResizeTables(10);
  std::vector<double> widths;
  for (QTextBlock b = form.RichViewEdit.begin(); b.isValid(); b = b.next())
    if (QTextTable* t = QTextCursor(b).currentTable(); t && t->firstCursorPosition().block() == b)
      widths.push_back(t->format().width().rawValue());
  // round(10 x (1 - 24/96)) = 8 cm at 120 DPI: round(8 x 120 / 2.54) = 378 px, for both tables.
  EXPECT_EQ(widths, (std::vector<double>{378, 378}));
}

TEST(RichViewForm, PlainTextInAndOut) {
  QByteArray rvf;
  TFormRichView::SetRvf(QStringLiteral("riga uno\nriga due"), rvf);
  EXPECT_EQ(TFormRichView::GetRvfText(rvf), QStringLiteral("riga uno\nriga due"));
}

namespace {

// A document appended to a control: after the control's own text, justified, in the band's
// font; the plain text of an RTF file; the caret of an editor, or of none.
TEST(RichViewForm, AppendedDocumentsAndPlainTextOfAFile) {
  using namespace qn::reports;
  TFormRichView form;
  TQRRichText control;
  control.Document.setPlainText(QStringLiteral("Prima"));
  const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Seconda riga\\par}";
  const QFont band(QStringLiteral("DejaVu Serif"), 9);
  form.AddText(&control, nullptr, QString(), QByteArray(), &band, 0x0000FF);
  EXPECT_EQ(control.Tag, 0);  // nothing to append
  form.AddText(&control, nullptr, QString(), rtf, &band, 0x0000FF);
  EXPECT_EQ(control.Tag, 1);
  EXPECT_TRUE(control.Document.toPlainText().startsWith(QStringLiteral("Prima")));
  EXPECT_TRUE(control.Document.toPlainText().contains(QStringLiteral("Seconda riga")));
  const QTextBlock appended = control.Document.findBlock(int(control.Document.toPlainText().indexOf(QStringLiteral("Seconda"))));
  EXPECT_EQ(appended.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  EXPECT_EQ(appended.begin().fragment().charFormat().font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(appended.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));

  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("nota.rtf")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(rtf);
  file.close();
  EXPECT_EQ(TFormRichView::GetRvfText(file.fileName()).trimmed(), QStringLiteral("Seconda riga"));
  EXPECT_TRUE(TFormRichView::GetRvfText(dir.filePath(QStringLiteral("manca.rtf"))).isEmpty());
  EXPECT_TRUE(TFormRichView::MoveCaretTop(nullptr));
}

}  // namespace
