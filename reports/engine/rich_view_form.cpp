// Tag filling and measuring of rich-text templates.
#include "reports/engine/rich_view_form.h"

#include "reports/engine/report.h"
#include "reports/rtf/rtf_reader.h"
#include "reports/rtf/rtf_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace qn::reports {

namespace {

// Reads RTF templates into a QTextDocument, replaces the tags in them with values from a linked
// chain of labels, and turns the result back into RTF bytes. A report control is filled by
// producing that stream first, measuring it if the band has no height yet, and then reading it
// into the control's own document. RichViewEdit is the scratch document shared by the file loader
// and AddText; both clear it, so its content lasts until the next such call. Measuring prepares a
// throwaway report with a single detail band.
QString Utf16(const char16_t* text) { return QString::fromUtf16(text); }

QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TFormRichView::TFormRichView() { RichViewEdit.setDocumentMargin(0); }

void TFormRichView::LoadFile(const QString& fileName, const TEtichetta* etic, QByteArray& stream, bool bAllTags,
                             bool bDescrizioni) {
  // Emptied before the extension is tested, so a refused file leaves the editor blank.
  RichViewEdit.clear();
  if (!fileName.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive)) return;
  rtf::ReadRtf(ReadAll(fileName), RichViewEdit);
  ChangeTags(RichViewEdit, etic, bAllTags, bDescrizioni);
  stream = rtf::WriteRtf(RichViewEdit);
}

void TFormRichView::LoadFile(TQRRichText* control, const QString& fileName, const RSetupPagina& pagina,
                             double& bandHeight, bool landscape, const TEtichetta* etic) {
  // Must come before the load: ChangeTags can reach InsertPicture, which reads the margins and
  // logo width from this member and would otherwise size pictures by the previous setup.
  SetupPagina = pagina;
  QByteArray stream;
  LoadFile(fileName, etic, stream, false, false);
  // The measure is in tenths of a millimetre: 453 gives 45.3 + 2 = 47.3 mm.
  if (bandHeight == 0) bandHeight = TReportHeight().GetBandHeight(stream, landscape) / 10 + 2;
  if (control) rtf::ReadRtf(stream, control->Document);
}

void TFormRichView::ChangeTags(QTextDocument& rve, const TEtichetta* etic, bool bAll, bool bDescrizioni) {
  // Labels are applied in chain order, each over the whole document, so text inserted for one
  // label may contain the tag of a later one and is then filled too.
  for (const TEtichetta* e = etic; e; e = e->Next) {
    const QString tag = Utf16(e->Tag);
    if (tag.isEmpty()) continue;
    const QString value = e->ValueEx ? Utf16(e->ValueEx) : QString();
    QTextCursor found(&rve);
    for (;;) {
      // This search ignores case and looks inside one paragraph at a time, so a tag split over two
      // paragraphs is not matched. It resumes behind the inserted text, which keeps a value
      // containing its own tag from looping forever.
      found = rve.find(tag, found);
      if (found.isNull()) break;
      if (bDescrizioni) {
        found.insertText(QLatin1Char('<') + Utf16(e->Desc) + QLatin1Char('>'));
      } else if (tag == QLatin1String("$30$")) {
        found.removeSelectedText();
        if (value.endsWith(QLatin1String(".rtf")) && QFileInfo::exists(value)) {
          QTextDocument inserted;
          rtf::ReadRtf(ReadAll(value), inserted);
          found.insertFragment(QTextDocumentFragment(&inserted));
        }
      } else if (tag == QLatin1String("$57$") || tag == QLatin1String("$58$")) {
        InsertPicture(found, value);
      } else if (bAll || (tag != QLatin1String("$10$") && tag != QLatin1String("$01$"))) {
        found.insertText(value);
      }
      // The search goes on after this match, so every occurrence is handled once.
    }
  }
}

QTextTable* TFormRichView::ChangeTableTag(QTextDocument& rve, const QString& tag, const QString& value) {
  // The first occurrence decides: if it stands outside a table the answer is null, even when a
  // later one is inside.
  const QTextCursor found = rve.find(tag);
  if (found.isNull()) return nullptr;
  QTextTable* table = found.currentTable();
  if (!table) return nullptr;
  int noted = -1;
  // The scan covers the whole table, since the break leaves just the paragraph loop. With the tag
  // in rows 1 and 3, both are cleared and filling starts at row 3.
  for (int r = 0; r < table->rows(); ++r)
    for (int c = 0; c < table->columns(); ++c) {
      QTextTableCell cell = table->cellAt(r, c);
      for (auto it = cell.begin(); !it.atEnd(); ++it)
        if (it.currentBlock().text().contains(tag)) {
          QTextCursor clear(it.currentBlock());
          clear.select(QTextCursor::BlockUnderCursor);
          clear.movePosition(QTextCursor::StartOfBlock);
          // Selects the paragraph's text without its separator, so the cell keeps its paragraph.
          clear.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
          clear.removeSelectedText();
          noted = r;
          break;
        }
    }
  // The search above ignores case but contains() does not, so a tag in another case gets here with
  // no row noted.
  if (noted < 0) return table;
  int row = noted;
  // Splitting at the carriage return leaves the line feed of a "\r\n" pair at the start of the
  // next line, where it is removed.
  const QStringList lines = value.split(QLatin1Char('\r'));
  for (QString line : lines) {
    if (line.startsWith(QLatin1Char('\n'))) line.remove(0, 1);
    if (row >= table->rows()) table->insertRows(row, 1);
    const QStringList fields = line.split(QLatin1Char('|'));
    // A line with another number of fields writes nothing but still uses up its row.
    if (fields.size() == table->columns())
      for (int c = 0; c < table->columns(); ++c) {
        QTextCursor cell = table->cellAt(row, c).firstCursorPosition();
        cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cell.insertText(fields[c]);
      }
    ++row;
  }
  return table;
}

void TFormRichView::InsertPicture(QTextCursor& cursor, const QString& imageFile) {
  QImage image;
  if (!imageFile.isEmpty() && QFileInfo::exists(imageFile)) image = QImageReader(imageFile).read();
  if (image.isNull()) {
    cursor.removeSelectedText();
    return;
  }
  const QString name = QStringLiteral("logo:%1").arg(imageFile);
  cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
  const double p = PixelsPerInch;
  const double w = image.width() * 25.4 / p;
  const double r = double(image.width()) / image.height();
  const double available = 205 - SetupPagina.Left - SetupPagina.Right;
  double target = SetupPagina.LogoWidth;
  // With 185 mm available, a logo width of 40 stays 40 and one of 300 becomes 185. A width of 0
  // gives 185 for a wider picture; otherwise it stays 0 and no size is set, leaving the picture
  // its natural one.
  if ((SetupPagina.LogoWidth < 1 && w > available) || available < SetupPagina.LogoWidth) target = available;
  QTextImageFormat format;
  format.setName(name);
  format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
  if (target > 0) {
    // At 96 pixels per inch, 40 mm give 151 pixels; a 2:1 picture is then 76 high.
    format.setWidth(std::nearbyint(target * p / 25.4));
    format.setHeight(std::nearbyint(target * p / 25.4 / r));
  }
  cursor.insertImage(format);
}

QString TFormRichView::GetRvfText(const QByteArray& rvf) {
  QTextDocument doc;
  rtf::ReadRtf(rvf, doc);
  return doc.toPlainText();
}

QString TFormRichView::GetRvfText(const QString& fileRtf) {
  QFile file(fileRtf);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return GetRvfText(file.readAll());
}

void TFormRichView::AddText(TQRRichText* control, DBDATA dataSet, const QString& field, const QByteArray& stream,
                            const QFont* bandFont, int bandFontColor) {
  if (!control) return;
  const QByteArray source = dataSet ? DbfGetMemoBytes(dataSet, field) : stream;
  if (source.isEmpty()) return;
  RichViewEdit.clear();
  rtf::ReadRtf(source, RichViewEdit);
  QTextCursor cursor(&RichViewEdit);
  cursor.movePosition(QTextCursor::Start);
  // A cursor reports the format of the character before it, so it has to step over the first
  // character to see whether that is a picture.
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  if (cursor.charFormat().isImageFormat()) {
    cursor.movePosition(QTextCursor::Start);
    cursor.insertBlock();
  }
  Caret = QTextCursor(&RichViewEdit);
  Caret.movePosition(QTextCursor::End);
  if (RichViewEdit.isEmpty()) return;
  // Appended as paragraphs of their own after the control's text, then formatted there.
  QTextCursor added(&control->Document);
  added.movePosition(QTextCursor::End);
  // An empty control gets no new paragraph, which would leave a blank line on top.
  if (!control->Document.isEmpty()) added.insertBlock();
  const int start = added.position();
  added.insertFragment(QTextDocumentFragment(&RichViewEdit));
  added.setPosition(start, QTextCursor::KeepAnchor);
  QTextBlockFormat justified;
  justified.setAlignment(Qt::AlignJustify);
  added.mergeBlockFormat(justified);
  if (bandFont) {
    QTextCharFormat text;
    text.setFont(*bandFont);
    text.setForeground(WinColor(bandFontColor));
    added.mergeCharFormat(text);
  }
  control->Tag = 1;
}

bool TFormRichView::MoveCaretTop(QTextEdit* rve) {
  if (!rve) return true;
  QTextCursor cursor = rve->textCursor();
  cursor.movePosition(QTextCursor::Start);
  rve->setTextCursor(cursor);
  return true;
}

void TFormRichView::MoveCaretBottom() {
  Caret = QTextCursor(&RichViewEdit);
  Caret.movePosition(QTextCursor::End);
}

void TFormRichView::SetRvf(const QString& testo, QByteArray& rvf) {
  QTextDocument doc;
  doc.setPlainText(testo);
  rvf = rtf::WriteRtf(doc);
}

void TFormRichView::ResizeTables(double maxWidthCm) {
  if (maxWidthCm == 0) return;
  const double p = PixelsPerInch;
  for (QTextBlock b = RichViewEdit.begin(); b.isValid(); b = b.next()) {
    QTextCursor c(b);
    QTextTable* table = c.currentTable();
    // A table is handled at the first paragraph of its first cell and skipped at its other
    // paragraphs.
    if (!table || table->firstCursorPosition().block() != b) continue;
    // Each table's reduction starts from the given width, not from the previous table's.
    double width = maxWidthCm;
    // At 120 pixels per inch the factor is 0.75: 16 cm become 12 cm, then 567 pixels.
    if (p > 96) width = std::nearbyint(width * (1 - (p - 96) / 96));
    QTextTableFormat f = table->format();
    f.setWidth(QTextLength(QTextLength::FixedLength, std::nearbyint(width * p / 2.54)));
    table->setFormat(f);
  }
}

double TReportHeight::GetBandHeight(const QByteArray& stream, bool landscape) {
  bPrint = true;
  TReport report;
  report.QuickRep()->Landscape = landscape;
  // Answers true once and then false, so exactly one detail record is printed.
  report.QuickRep()->OnNeedData = [this](TQuickRep*, bool& more) {
    more = bPrint;
    bPrint = !bPrint;
  };
  TQRBand* band = report.AddBand(TBandType::btDetail, 1);
  band->OnCustomPrint = [this](TQRBand*, double heightMm) { FBandHeight = int(heightMm * 10); };
  report.SetMargins(0);
  TQRRichText* rich = report.AddRichView(QString(), 0, band, nullptr);
  rich->Height = band->Height;
  rich->AutoStretch = true;
  rtf::ReadRtf(stream, rich->Document);
  report.QuickRep()->Prepare();
  // On a single page the height caught by OnCustomPrint holds; from two pages on the page length
  // replaces it.
  if (report.QuickRep()->Pages().size() < 2) return FBandHeight;
  return report.QuickRep()->PageLength() * 10;
}

}  // namespace qn::reports
