// Reading review annotations into TQnPdfLink chains.
#include "pdf/annots/annotations_reader.h"

#include "common/text/text_routines.h"
#include "controls/acad_palette.h"
#include "pdf/convert/conversion.h"
#include "pdf/pack/pdfpack_annotations.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pdf {

namespace {

const QString kInfoMarker = QStringLiteral("Aboutbox¦");

// What the hidden sheet information of a page says.
struct TPage {
  QString Disegno, Foglio;
  double LeftMargin = 5.8, TopMargin = 17.8, RightMargin = 5.8, BottomMargin = 17.8;
};

double DotNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

// A page without the sheet information keeps the drawing of the last page that had it.
TPage ReadPageInfo(const std::vector<TAnnotationInfo>& annotations, const QString& lastDrawing) {
  TPage page;
  page.Disegno = lastDrawing;
  for (const TAnnotationInfo& a : annotations) {
    if (!a.contents.startsWith(kInfoMarker)) continue;
    const QStringList parts = a.contents.split(QChar(0x00A6));
    page.Disegno = parts.value(1);
    page.Foglio = parts.value(2);
    page.LeftMargin = DotNumber(parts.value(3));
    page.TopMargin = DotNumber(parts.value(4));
    page.RightMargin = DotNumber(parts.value(5));
    page.BottomMargin = DotNumber(parts.value(6));
    break;
  }
  return page;
}

const QStringList& Kinds() {
  static const QStringList kinds = {QStringLiteral("Highlight"), QStringLiteral("Text"), QStringLiteral("Circle"),
                                    QStringLiteral("Square"), QStringLiteral("FreeText"), QStringLiteral("Ink")};
  return kinds;
}

int HexPair(const QString& text, int from, int fallback) {
  bool ok = false;
  const int v = text.mid(from, 2).toInt(&ok, 16);
  return ok && text.mid(from, 2).size() == 2 ? v : fallback;
}

qn::TColor AnnotationColour(const TAnnotationInfo& a) {
  const qsizetype at = a.richText.indexOf(QLatin1String("color:#"));
  if (a.subtype != QLatin1String("Highlight") && at >= 0) {
    const QString hex = a.richText.mid(at + 7, 6);
    return qn::RGBColor(HexPair(hex, 0, 255), HexPair(hex, 2, 0), HexPair(hex, 4, 0));
  }
  if (a.colour.size() != 3) return qn::RGBColor(0, 0, 0);
  auto c = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return qn::RGBColor(c(a.colour[0]), c(a.colour[1]), c(a.colour[2]));
}

double FontSize(const QString& richText) {
  const qsizetype at = richText.indexOf(QLatin1String("font-size:"));
  if (at < 0) return 30;
  const qsizetype end = richText.indexOf(QLatin1String("pt"), at + 10);
  if (end < 0) return 30;
  bool ok = false;
  const int size = richText.mid(at + 10, end - at - 10).trimmed().toInt(&ok);
  return ok ? size : 30;
}

QString InkText(const TAnnotationInfo& a) {
  QString text;
  for (const auto& stroke : a.ink) {
    text += QStringLiteral("-1|-1|");
    for (const auto& [x, y] : stroke) text += qn::FloatToStrDot(x) + QLatin1Char('|') + qn::FloatToStrDot(y) + QLatin1Char('|');
  }
  return text;
}

char16_t* CopyText(const QString& text) {
  auto* copy = static_cast<char16_t*>(std::calloc(static_cast<size_t>(text.size()) + 1, sizeof(char16_t)));
  if (copy) std::memcpy(copy, text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t));
  return copy;
}

}  // namespace

QString PdfDateToIsoUtc(const QString& pdfDate) {
  QString d = pdfDate.trimmed();
  if (d.startsWith(QLatin1String("D:"))) d = d.mid(2);
  if (d.size() < 12) return QString();
  for (int i = 0; i < 12; ++i)
    if (!d[i].isDigit()) return QString();
  const QDate date(d.mid(0, 4).toInt(), d.mid(4, 2).toInt(), d.mid(6, 2).toInt());
  const QTime time(d.mid(8, 2).toInt(), d.mid(10, 2).toInt());
  if (!date.isValid() || !time.isValid()) return QString();
  qsizetype pos = 12;
  int seconds = 0;
  if (pos + 1 < d.size() && d[pos].isDigit() && d[pos + 1].isDigit()) {
    seconds = d.mid(pos, 2).toInt();
    pos += 2;
  }
  // The zone: Z, or +HH'mm' / -HH'mm'; none means the time is taken as UTC. The zone and the
  // seconds are read too: a local time labelled UTC as it stands would be off by its offset.
  int offset = 0;
  if (pos < d.size() && (d[pos] == u'+' || d[pos] == u'-')) {
    const int sign = d[pos] == u'-' ? -1 : 1;
    const QString zone = d.mid(pos + 1).remove(QLatin1Char('\''));
    bool okH = false, okM = true;
    const int hours = zone.mid(0, 2).toInt(&okH);
    const int minutes = zone.size() >= 4 ? zone.mid(2, 2).toInt(&okM) : 0;
    if (!okH || !okM || hours > 23 || minutes > 59) return QString();
    offset = sign * (hours * 3600 + minutes * 60);
  }
  QDateTime local(date, time.addSecs(std::min(seconds, 59)), QTimeZone(offset));
  if (!local.isValid()) return QString();
  return local.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

bool ReadAnnotations(const QString& fileName, TQnPdfLink*& first) {
  first = nullptr;
  PdfPack pack;
  if (pack.Load(fileName) != TLoadResult::Ok) return false;
  qn::TAcadPalette palette;
  TQnPdfLink* last = nullptr;
  QString lastDrawing;
  for (int p = 1; p <= pack.PageCount(); ++p) {
    TPageFrame frame;
    if (!PageFrame(pack, p, frame)) continue;
    const std::vector<TAnnotationInfo> annotations = PageAnnotations(pack, p);
    const TPage page = ReadPageInfo(annotations, lastDrawing);
    lastDrawing = page.Disegno;
    for (const TAnnotationInfo& a : annotations) {
      if ((a.flags & 3) != 0 || !Kinds().contains(a.subtype)) continue;
      auto* record = static_cast<TQnPdfLink*>(std::calloc(1, sizeof(TQnPdfLink)));
      if (!record) break;
      record->Page = p;
      SetFieldText(record->Bookmark, page.Disegno);
      SetFieldText(record->Ubicazione, page.Foglio);
      SetFieldText(record->Sigla, a.subtype);
      SetFieldText(record->Descrizione, a.contents);
      SetFieldText(record->Descrizione2, a.title);
      QString date = PdfDateToIsoUtc(a.date);
      if (date.isEmpty()) date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
      SetFieldText(record->tip_blo, date);
      record->minX = a.box.left;
      record->minY = a.box.top;
      record->maxX = a.box.left + a.box.width;
      record->maxY = a.box.top + a.box.height;
      record->PageMinX = page.LeftMargin;
      record->PageMinY = page.TopMargin;
      record->PageMaxX = frame.WidthMm() - page.RightMargin;
      record->PageMaxY = frame.HeightMm() - page.BottomMargin;
      record->FontSize = FontSize(a.richText);
      record->BorderWidth = a.hasBorderStyle ? a.borderWidth : 0;
      record->ColorIndex = palette.FindColorIndex(AnnotationColour(a));
      if (a.subtype == QLatin1String("Ink")) record->ExtraData = CopyText(InkText(a));
      if (last) last->Next = record;
      else first = record;
      last = record;
    }
  }
  return true;
}

void FreeAnnotations(TQnPdfLink*& first) {
  while (first) {
    TQnPdfLink* next = first->Next;
    std::free(first->ExtraData);
    std::free(first);
    first = next;
  }
}

}  // namespace pdf
