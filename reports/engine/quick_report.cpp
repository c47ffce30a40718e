// The banded report engine: controls drawing themselves and the pagination of the header.
#include "reports/engine/quick_report.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <algorithm>
#include <cmath>

namespace qn::reports {

// The lowest byte is red, so 0x0000FF gives pure red and 0xFF0000 pure blue. clNone must be tested
// first: its low three bytes are all 0xFF, and the masks would turn it into white.
QColor WinColor(int value) {
  if (value == clNone) return QColor(Qt::transparent);
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

// A 96 DPI device for measuring text as the screen shows it.
const QImage& Screen96() {
  // Built once, at the first call. 96 / 0.0254 rounds to 3780 dots per metre.
  static const QImage image = [] {
    QImage i(1, 1, QImage::Format_ARGB32);
    i.setDotsPerMeterX(qRound(96 / 0.0254));
    i.setDotsPerMeterY(qRound(96 / 0.0254));
    return i;
  }();
  return image;
}

// The page pictures record at 96 DPI; fonts keep their point sizes.
constexpr double kPictureDpi = 96.0;

// Reduces an alignment to one horizontal flag: right wins over centre, and everything else,
// justify included, becomes left. Vertical flags are dropped because the callers add AlignTop
// themselves.
int HorizontalFlags(Qt::Alignment alignment) {
  if (alignment & Qt::AlignRight) return Qt::AlignRight;
  if (alignment & Qt::AlignHCenter) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

// The left margin is absent here because DrawBand has already moved the painter by it. `bandTop`
// can be negative when a later slice of a tall band is drawn.
QRectF ControlRect(const TQRPrintContext& c, const TQRPrintable& p, double bandTop, double height) {
  return QRectF(c.px(p.Left), c.px(bandTop + p.Top), c.px(p.Width), c.px(height));
}

}  // namespace

double TextHeightPx96(const QFont& font, const QString& text) {
  // A text's height is its font's line height, as the screen's TextHeight answers it.
  Q_UNUSED(text);
  // Binding the font to the 96 DPI image resolves its point size there, whatever device prints
  // later: 12 points become 16 pixels of font size, and the line height follows from that.
  return QFontMetricsF(QFont(font, &Screen96()), &Screen96()).height();
}

void TQRLabel::Print(const TQRPrintContext& c, double bandTop, double height) {
  QString text = Caption;
  // The handler changes a copy, so Caption keeps its tags for the next page or the next Prepare.
  if (OnPrint) OnPrint(this, text);
  // An empty label still goes on when it is opaque and coloured, since its background has to be
  // filled.
  if (text.isEmpty() && (Transparent || Color == clNone)) return;
  // Controls set the painter's font, pen and brush they need and leave them: saving and
  // restoring the state around each would cost a graphics-state pair per control in the PDF.
  QPainter& p = *c.Painter;
  p.setFont(Font);
  QFontMetricsF fm(Font, p.device());
  double widthMm = Width;
  // AutoSize only widens the box, towards the right from Left; a text shorter than Width keeps the
  // full width, so right and centre alignment still refer to the designed box.
  if (AutoSize) widthMm = std::max(Width, fm.horizontalAdvance(text) / c.PxPerMm);
  QRectF r(c.px(Left), c.px(bandTop + Top), c.px(widthMm), std::max(c.px(Height), fm.height()));
  if (!Transparent && Color != clNone) p.fillRect(r, WinColor(Color));
  p.setPen(WinColor(FontColor));
  int flags = HorizontalFlags(Alignment) | Qt::AlignTop | (AutoStretch ? Qt::TextWordWrap : 0);
  p.drawText(r, flags, text);
}

int TQRMemo::LineCount(double widthMm) const {
  QFontMetricsF fm(QFont(Font, &Screen96()), &Screen96());
  const double widthPx = widthMm / MmPerPx96;
  int count = 0;
  for (const QString& line : Lines) {
    // An empty line, or any line without word wrap, takes exactly one printed line and needs no
    // measuring.
    if (!WordWrap || line.isEmpty()) { ++count; continue; }
    QRectF r = fm.boundingRect(QRectF(0, 0, widthPx, 1e6), Qt::TextWordWrap, line);
    // The wrapped height over the line height gives the lines: 48 pixels at 16 a line make 3.
    // Rounding absorbs small differences in the metrics, and a line never counts for less than
    // one.
    count += std::max(1, int(std::lround(r.height() / fm.height())));
  }
  return count;
}

double TQRMemo::PrintHeight(double) const {
  if (!AutoStretch) return Height;
  const double lineMm = TextHeightPx96(Font, QStringLiteral("A")) * MmPerPx96;
  return std::max(Height, LineCount(Width) * lineMm);
}

void TQRMemo::Print(const TQRPrintContext& c, double bandTop, double height) {
  if (Lines.isEmpty()) return;
  QPainter& p = *c.Painter;
  p.setFont(Font);
  p.setPen(Qt::black);
  // drawText keeps to the rectangle by itself; a clip path per memo would only cost.
  QRectF r = ControlRect(c, *this, bandTop, AutoStretch ? PrintHeight(0) : height);
  // FullJustify overrides Alignment.
  int flags = (FullJustify ? Qt::AlignJustify : HorizontalFlags(Alignment)) | Qt::AlignTop |
              (WordWrap ? Qt::TextWordWrap : 0);
  p.drawText(r, flags, Lines.join(QLatin1Char('\n')));
}

void TQRImage::Print(const TQRPrintContext& c, double bandTop, double height) {
  if (Picture.isNull()) return;
  QRectF r = ControlRect(c, *this, bandTop, height);
  QRectF target = r;
  if (!Stretch) {
    // Unstretched, a picture pixel counts as 1/96 inch, so 96 pixels print 25.4 mm wide. The
    // control's size does not limit this, and a larger picture reaches beyond the control.
    QSizeF natural(c.px(Picture.width() * MmPerPx96), c.px(Picture.height() * MmPerPx96));
    target = QRectF(r.topLeft(), natural);
  } else {
    // Stretched into the control, keeping the picture's proportions when centred.
    if (Center) {
      // A 200 x 100 picture in a 100 x 100 box becomes 100 x 50, placed in the middle. Without
      // Center the target stays the whole box and the proportions follow it.
      QSizeF s = QSizeF(Picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
      target = QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
  }
  if (Center && !Stretch) target.moveCenter(r.center());
  c.Painter->drawImage(target, Picture);
}

void TQRShape::Print(const TQRPrintContext& c, double bandTop, double height) {
  QPainter& p = *c.Painter;
  QRectF r = ControlRect(c, *this, bandTop, height);
  // Pen widths are in units of the page picture, 1/96 inch, and at least 1. With clNone as the pen
  // colour only the brush shows, so the line shapes draw nothing.
  QPen pen = PenColor == clNone ? QPen(Qt::NoPen) : QPen(WinColor(PenColor), std::max(1, PenWidth));
  p.setPen(pen);
  p.setBrush(BrushColor == clNone ? QBrush(Qt::NoBrush) : QBrush(WinColor(BrushColor)));
  switch (Shape) {
    case TQRShapeType::qrsRectangle: p.drawRect(r); break;
    case TQRShapeType::qrsCircle: p.drawEllipse(r); break;
    case TQRShapeType::qrsVertLine: p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom())); break;
    case TQRShapeType::qrsHorLine: p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())); break;
    case TQRShapeType::qrsTopAndBottom:
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.bottomLeft(), r.bottomRight());
      break;
    case TQRShapeType::qrsRightAndLeft:
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.drawLine(r.topRight(), r.bottomRight());
      break;
  }
}

// Clock values are read at each call, so they can differ between pages of one run. The page number
// is that of the page being recorded; the total is not known at that point.
QString TQRSysData::PrintedText(const TQRPrintContext& c) const {
  QString value;
  switch (Data) {
    case TQRSysDataType::qrsTime: value = QTime::currentTime().toString(QStringLiteral("HH:mm")); break;
    case TQRSysDataType::qrsDate: value = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); break;
    case TQRSysDataType::qrsDateTime:
      value = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
      break;
    case TQRSysDataType::qrsPageNumber: value = QString::number(c.PageNumber); break;
    case TQRSysDataType::qrsReportTitle: value = c.Report ? c.Report->ReportTitle : QString(); break;
  }
  return Text + value;
}

void TQRSysData::Print(const TQRPrintContext& c, double bandTop, double) {
  QPainter& p = *c.Painter;
  p.save();
  p.setFont(Font);
  p.setPen(Qt::black);
  // Drawing at a point places the baseline there; adding the ascent makes Top the upper edge of
  // the text. Width and Height play no part.
  p.drawText(QPointF(c.px(Left), c.px(bandTop + Top) + QFontMetricsF(Font, p.device()).ascent()), PrintedText(c));
  p.restore();
}

// The document's default margin would indent the text and add to the height measured for
// stretching.
TQRRichText::TQRRichText() { Document.setDocumentMargin(0); }

double TQRRichText::DocumentHeight() const {
  // Laid out at the picture's resolution so that measure and print agree.
  QTextDocument& doc = const_cast<QTextDocument&>(Document);
  // Setting the width lays the document out again, which is why the const is cast away. Width goes
  // to picture units and the resulting height comes back to millimetres by the same factor.
  doc.setTextWidth(Width * TQuickRep::PicturePxPerMm());
  return doc.size().height() / TQuickRep::PicturePxPerMm();
}

double TQRRichText::PrintHeight(double) const { return AutoStretch ? std::max(Height, DocumentHeight()) : Height; }

void TQRRichText::Print(const TQRPrintContext& c, double bandTop, double height) {
  QPainter& p = *c.Painter;
  p.save();
  QRectF r = ControlRect(c, *this, bandTop, height);
  if (Color != clNone) p.fillRect(r, WinColor(Color));
  Document.setTextWidth(r.width());
  // The layout draws from the origin, so the painter is moved to the control. The save and restore
  // around this keep the shift and the clip from reaching the controls that follow.
  p.translate(r.topLeft());
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, 0, r.width(), r.height());
  p.setClipRect(context.clip);
  Document.documentLayout()->draw(&p, context);
  p.restore();
}

void TQRChart::Print(const TQRPrintContext& c, double bandTop, double height) {
  QPainter& p = *c.Painter;
  p.save();
  QRectF r = ControlRect(c, *this, bandTop, height);
  p.setPen(QPen(Qt::black, 1));
  p.setFont(Font);
  QFontMetricsF fm(Font, p.device());
  // Leaves one and a half text lines at the left and bottom for the axis titles and half a line at
  // the top and right. With lines of 16 units that is 24 and 8.
  QRectF plot = r.adjusted(fm.height() * 1.5, fm.height() * 0.5, -fm.height() * 0.5, -fm.height() * 1.5);
  p.drawRect(plot);
  p.drawText(QRectF(plot.left(), plot.bottom(), plot.width(), fm.height() * 1.5), Qt::AlignCenter, BottomAxisTitle);
  // The origin goes to the left edge at the plot's mid-height. After the turn x runs up the page
  // and y to the right, so a box starting at minus half the plot's height centres the title beside
  // it.
  p.translate(r.left(), plot.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), fm.height() * 1.5), Qt::AlignCenter, LeftAxisTitle);
  p.restore();
}

double TQRBand::Width() const { return Report->UsableWidth(); }

double TQRBand::PrintHeight() const {
  double height = Height;
  for (const auto& control : Controls) {
    if (!control->Enabled) continue;
    const double h = control->PrintHeight(Width());
    // Only a control that stretched can raise the band. In a band of 10, a memo at Top 6 grown
    // from 5 to 12 gives 18, while an unstretched control at Top 8 with Height 5 leaves it at 10.
    if (h != control->Height) height = std::max(height, control->Top + h);
  }
  return height;
}

TQuickRep::TQuickRep() = default;
TQuickRep::~TQuickRep() = default;

double TQuickRep::PicturePxPerMm() { return kPictureDpi / 25.4; }

TQRBand* TQuickRep::CreateBand(TQRBandKind kind) {
  const bool single = kind == TQRBandKind::rbTitle || kind == TQRBandKind::rbPageHeader ||
                      kind == TQRBandKind::rbSummary || kind == TQRBandKind::rbPageFooter;
  if (single)
    if (TQRBand* existing = Band(kind)) return existing;
  // Bands are held by pointer, so those handed out stay valid when the list grows. Several detail
  // bands can be created, but Prepare prints the first one found.
  FBands.push_back(std::make_unique<TQRBand>(kind, this));
  return FBands.back().get();
}

// An existing child is returned as it stands, with its Enabled unchanged. Calling this on the
// child lengthens the chain. Children are listed in FBands too, but print only through their
// parent.
TQRBand* TQuickRep::EnsureChild(TQRBand* parent) {
  if (!parent->ChildBand) {
    FBands.push_back(std::make_unique<TQRBand>(TQRBandKind::rbChild, this));
    parent->ChildBand = FBands.back().get();
    parent->ChildBand->ParentBand = parent;
  }
  return parent->ChildBand;
}

TQRBand* TQuickRep::Band(TQRBandKind kind) const {
  for (const auto& band : FBands)
    if (band->Kind == kind) return band.get();
  return nullptr;
}

std::vector<TQRBand*> TQuickRep::Bands() const {
  std::vector<TQRBand*> out;
  for (const auto& band : FBands) out.push_back(band.get());
  return out;
}

// The page being recorded. Picture and Painter refer to an element of FPages, which may move when
// the list grows, so EndPage must finish the painter before StartPage adds the next page.
struct TQuickRep::PageRun {
  std::unique_ptr<QPainter> Painter;
  QPicture* Picture = nullptr;
  double Bottom = 0;  // lowest millimetre a band may reach on this page
  bool Open = false;
};

void TQuickRep::StartPage(PageRun& run) {
  FPages.emplace_back();
  run.Picture = &FPages.back();
  // Fixed page bounds, so that replay maps the whole sheet and not only what was drawn.
  run.Picture->setBoundingRect(QRect(0, 0, qRound(PageWidth() * PicturePxPerMm()), qRound(PageLength() * PicturePxPerMm())));
  run.Painter = std::make_unique<QPainter>(run.Picture);
  run.Painter->setRenderHint(QPainter::Antialiasing);
  run.Open = true;
  ++FPageNumber;
  FCurrentY = TopMargin;
  if (!Watermark.isEmpty()) {
    QPainter& p = *run.Painter;
    p.save();
    p.setFont(WatermarkFont);
    p.setPen(WatermarkColor);
    const QPointF centre(PageWidth() * PicturePxPerMm() / 2, PageLength() * PicturePxPerMm() / 2);
    p.translate(centre);
    // Positive angles turn clockwise in Qt, hence the minus sign.
    p.rotate(-WatermarkAngle);
    QFontMetricsF fm(WatermarkFont, p.device());
    p.drawText(QPointF(-fm.horizontalAdvance(Watermark) / 2, fm.ascent() / 2), Watermark);
    p.restore();
  }
  TQRBand* footer = Band(TQRBandKind::rbPageFooter);
  // A 297 mm page with a bottom margin of 10 and a footer of 15 lets bands reach 272. The footer
  // counts with its fixed Height, and a disabled one frees its room.
  run.Bottom = PageLength() - BottomMargin - (footer && footer->Enabled ? footer->Height : 0);
  // Runs before the header and title print, so a handler can still change them; the room for this
  // page's footer is already fixed.
  if (OnStartPage) OnStartPage(this);
  TQRBand* header = Band(TQRBandKind::rbPageHeader);
  if (header && (FPageNumber > 1 || FirstPageHeader)) PrintBandChain(run, header);
  if (FPageNumber == 1)
    if (TQRBand* title = Band(TQRBandKind::rbTitle)) PrintBandChain(run, title);
}

void TQuickRep::EndPage(PageRun& run, bool lastPage) {
  if (!run.Open) return;
  TQRBand* footer = Band(TQRBandKind::rbPageFooter);
  if (footer && footer->Enabled && (!lastPage || LastPageFooter)) {
    bool print = true;
    if (footer->BeforePrint) footer->BeforePrint(footer, print);
    // A footer refused by its handler leaves its reserved room blank.
    if (print) {
      const double top = PageLength() - BottomMargin - footer->Height;
      // Drawn at a fixed place without PrintBand, so it neither moves FCurrentY nor breaks the
      // page, and child bands of the footer are not printed.
      DrawBand(run, footer, top, footer->Height, 0);
      if (footer->OnCustomPrint) footer->OnCustomPrint(footer, footer->Height);
    }
    if (footer->AfterPrint) footer->AfterPrint(footer, print);
  }
  run.Painter->end();
  run.Painter.reset();
  run.Open = false;
}

void TQuickRep::DrawBand(PageRun& run, TQRBand* band, double top, double height, double sliceOffset) {
  TQRPrintContext context;
  context.Painter = run.Painter.get();
  context.PxPerMm = PicturePxPerMm();
  context.PageNumber = FPageNumber;
  context.Report = this;
  QPainter& p = *run.Painter;
  // True for any slice of a band cut across pages, and for a footer whose stretched controls need
  // more than its Height.
  const bool clipped = sliceOffset > 0 || height < band->PrintHeight() - 1e-9;
  if (clipped) p.save();
  p.translate(context.px(LeftMargin), 0);
  const QRectF bandRect(0, context.px(top), context.px(band->Width()), context.px(height));
  // Only a band printed in slices needs cutting at the page's room.
  if (clipped) p.setClipRect(bandRect.adjusted(-2, -2, 2, 2));
  for (const auto& control : band->Items()) {
    if (!control->Enabled) continue;
    // Each slice draws all the controls, shifted up by what earlier pages showed: at top 20 with
    // 250 already printed, the band's origin lies at -230 and the clip shows the rest.
    control->Print(context, top - sliceOffset, control->PrintHeight(band->Width()));
  }
  // The frame follows the slice, so a band cut in two gets its borders on both pieces.
  if (band->FrameTop || band->FrameBottom || band->FrameLeft || band->FrameRight) {
    p.setPen(QPen(WinColor(band->FrameColor), std::max(1, band->FrameWidth)));
    if (band->FrameTop) p.drawLine(bandRect.topLeft(), bandRect.topRight());
    if (band->FrameBottom) p.drawLine(bandRect.bottomLeft(), bandRect.bottomRight());
    if (band->FrameLeft) p.drawLine(bandRect.topLeft(), bandRect.bottomLeft());
    if (band->FrameRight) p.drawLine(bandRect.topRight(), bandRect.bottomRight());
  }
  // Without a saved state the margin shift is undone by hand, which requires the controls to leave
  // the painter's transformation as they found it.
  if (clipped) p.restore();
  else p.translate(-context.px(LeftMargin), 0);
}

bool TQuickRep::PrintBand(PageRun& run, TQRBand* band) {
  bool print = band->Enabled;
  if (print && band->BeforePrint) band->BeforePrint(band, print);
  if (!print) {
    if (band->AfterPrint) band->AfterPrint(band, false);
    return false;
  }
  // Measured after BeforePrint, because the handler may change texts or heights.
  const double height = band->PrintHeight();
  const bool pageBand = band->Kind == TQRBandKind::rbPageHeader || band->Kind == TQRBandKind::rbTitle;
  // Header and title never break the page: StartPage itself prints them and would call itself
  // again. At the top margin there is no break either, as a new page would offer no more room.
  if (!pageBand && FCurrentY + height > run.Bottom + 1e-9 && FCurrentY > TopMargin + 1e-9) {
    EndPage(run, false);
    StartPage(run);
  }
  double printed = 0;
  while (true) {
    const double room = run.Bottom - FCurrentY;
    // A band of 400 mm with 277 mm of room on each page prints as slices of 277 and 123.
    const double slice = std::min(height - printed, std::max(room, 0.0));
    DrawBand(run, band, FCurrentY, slice, printed);
    printed += slice;
    FCurrentY += slice;
    // The test for no room ends the loop when a page has nothing left to offer, as when the header
    // fills it; otherwise pages would be added without end.
    if (printed >= height - 1e-9 || pageBand || room <= 0) break;
    EndPage(run, false);
    StartPage(run);
  }
  // The handler gets the whole height, even when the last slice is only part of it.
  if (band->OnCustomPrint) band->OnCustomPrint(band, height);
  if (band->AfterPrint) band->AfterPrint(band, true);
  return true;
}

bool TQuickRep::PrintBandChain(PageRun& run, TQRBand* band) {
  if (!PrintBand(run, band)) return false;
  // The first child that does not print ends the chain, yet the result stays true because the
  // parent printed.
  for (TQRBand* child = band->ChildBand; child; child = child->ChildBand)
    if (!PrintBand(run, child)) break;
  return true;
}

void TQuickRep::Prepare() {
  FPages.clear();
  FPageNumber = 0;
  bool printReport = true;
  if (BeforePrint) BeforePrint(this, printReport);
  // A cancelled report has no pages and gets no AfterPrint.
  if (!printReport) return;
  PageRun run;
  StartPage(run);
  TQRBand* detail = Band(TQRBandKind::rbDetail);
  auto printRecord = [&] {
    if (detail) PrintBandChain(run, detail);
    // Sub-details print even when the detail band was skipped. Handlers must not create bands
    // here, since that could move the list being walked.
    for (const auto& band : FBands)
      if (band->Kind == TQRBandKind::rbSubDetail) PrintBandChain(run, band.get());
  };
  if (OnNeedData) {
    for (;;) {
      // Starts false, so a handler that leaves it alone ends the records. It is asked before the
      // first record too; an immediate false still gives a page with title and summary.
      bool more = false;
      OnNeedData(this, more);
      if (!more) break;
      printRecord();
    }
  } else {
    printRecord();
  }
  if (TQRBand* summary = Band(TQRBandKind::rbSummary)) PrintBandChain(run, summary);
  EndPage(run, true);
  FPageNumber = 0;
  if (AfterPrint) AfterPrint(this);
}

void TQuickRep::PlayPage(QPainter& painter, int index, const QRectF& target) const {
  if (index < 0 || index >= int(FPages.size())) return;
  painter.save();
  painter.translate(target.topLeft());
  // Replay scales the recorded coordinates by the device's resolution over the picture's
  // already; only what the target adds to that remains.
  const QPicture& page = FPages[size_t(index)];
  const double dpiX = double(painter.device()->logicalDpiX()) / page.logicalDpiX();
  const double dpiY = double(painter.device()->logicalDpiY()) / page.logicalDpiY();
  // On a 1200 DPI device and a 96 DPI picture, replay already enlarges 12.5 times; a target of the
  // full sheet leaves a scale of 1, half the sheet 0.5.
  painter.scale(target.width() / (PageWidth() * PicturePxPerMm()) / dpiX,
                target.height() / (PageLength() * PicturePxPerMm()) / dpiY);
  painter.drawPicture(0, 0, page);
  painter.restore();
}

bool TQuickRep::PlayPages(QPagedPaintDevice& device) const {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QRectF target(0, 0, device.width(), device.height());
  for (size_t i = 0; i < FPages.size(); ++i) {
    // The device opens with its first page ready, so a new one is requested from the second on.
    if (i > 0 && !device.newPage()) return false;
    PlayPage(painter, int(i), target);
  }
  return painter.end();
}

}  // namespace qn::reports
