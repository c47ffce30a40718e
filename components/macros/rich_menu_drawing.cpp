/*
 * Measures and paints one menu item on any painter. Both routines take the hint from ShownHint,
 * captions in bold and the same margins, so a change to a margin in one must be made in the other
 * or texts get cut. Painting goes from back to front: background, band, selection box, texts, then
 * image and check mark. The painter's state is saved on entry and restored on both ways out.
 */
#include "components/macros/rich_menu_drawing.h"

#include "common/text/text_routines.h"

#include <QFontMetrics>
#include <QPainterPath>

#include <cmath>

namespace qn::macrolib {

namespace {

constexpr int kBand = 26;  // width of the image band

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

void DrawImageBand(QPainter& painter, const QRect& rect) {
  painter.fillRect(QRect(rect.left(), rect.top(), kBand, rect.height()), QColor(222, 222, 222));
  painter.setPen(QColor(176, 176, 176));
  painter.drawLine(rect.left() + kBand, rect.top(), rect.left() + kBand, rect.bottom());
}

}  // namespace

bool FillGradient(QPainter& painter, const QRect& rect, int steps, const QColor& from, const QColor& to, int direction) {
  if (steps < 1) return false;
  const int size = direction == 0 ? rect.height() : rect.width();
  // Interpolates one colour channel: from 224 to 192 in 256 steps, band 128 gets 224 - 16 = 208.
  // Band 1 is already one step away from the start colour, and the last band has exactly the end
  // colour.
  const auto channel = [&](int a, int b, int k) { return a + int(std::lround(double(b - a) / steps * k)); };
  for (int k = 1; k <= steps; ++k) {
    // Both edges are rounded from the same formula, so the end of one band is the start of the
    // next, without gaps or overlaps. A size of 10 in 4 steps has its edges at 0, 3, 5, 8 and 10.
    const int start = int(std::lround(double(size) / steps * (k - 1)));
    const int end = int(std::lround(double(size) / steps * k));
    // With more steps than pixels, as with 256 steps over a menu item, many bands round to no
    // height and are skipped.
    if (end <= start) continue;
    const QColor colour(channel(from.red(), to.red(), k), channel(from.green(), to.green(), k),
                        channel(from.blue(), to.blue(), k));
    const QRect band = direction == 0 ? QRect(rect.left(), rect.top() + start, rect.width(), end - start)
                                      : QRect(rect.left() + start, rect.top(), end - start, rect.height());
    painter.fillRect(band, colour);
  }
  return true;
}

QString TRichMenuItem::ShownHint() const {
  // Both texts pass through StripCaption first, so a difference that it removes does not make the
  // hint worth showing.
  return StripCaption(Hint, true) == StripCaption(Caption, true) ? QString() : Hint;
}

QSize MeasureRichMenuItem(const TRichMenuItem& item, const QFont& font) {
  const QFontMetrics bold(Bold(font));
  const QString hint = item.ShownHint();
  if (item.IsSeparator()) {
    if (hint.isEmpty()) return {10, 4};
    // A section title is drawn in bold, so it is measured in bold as well.
    return {bold.horizontalAdvance(hint) + 14, bold.height() + 8};
  }
  int wc = bold.horizontalAdvance(item.Caption);
  if (!item.ShortCut.isEmpty()) wc += bold.horizontalAdvance(item.ShortCut) + 8;
  const QFontMetrics normal(font);
  const int hh = hint.isEmpty() ? 0 : normal.height();
  const int wh = hint.isEmpty() ? 0 : normal.horizontalAdvance(hint);
  // The wider of the two lines decides. A caption of 80 with a shortcut of 40 needs 128; under it
  // a hint of 150, in a menu with a band, makes 150 + 8 + 26 = 184, and drawing takes off 34
  // again, which leaves the hint its 150.
  return {std::max(wc, wh) + 8 + (item.ImageBand ? kBand : 0), bold.height() + hh + 8};
}

void DrawRichMenuItem(QPainter& painter, const QRect& rect, const TRichMenuItem& item, bool selected, const QFont& font,
                      const QIcon& image) {
  painter.save();
  const QString hint = item.ShownHint();
  const QFont bold = Bold(font);
  const QColor hintColour(96, 96, 128);
  if (item.IsSeparator()) {
    painter.fillRect(rect, QColor(200, 200, 200));
    painter.setPen(QColor(176, 176, 176));
    painter.drawLine(rect.left(), rect.bottom() - 1, rect.right(), rect.bottom() - 1);
    painter.setPen(QColor(250, 250, 250));
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    if (!hint.isEmpty()) {
      painter.setFont(bold);
      painter.setPen(hintColour);
      // A title runs across the place of the band, which is drawn only for separators without a
      // hint.
      const QRect text = rect.adjusted(item.ImageBand ? 10 : 4, 0, -4, 0);
      painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, hint);
    } else if (item.ImageBand) {
      DrawImageBand(painter, rect);
    }
    painter.restore();
    return;
  }
  const int hc = QFontMetrics(bold).height();
  painter.fillRect(rect, QColor(250, 250, 250));
  if (item.ImageBand) DrawImageBand(painter, rect);
  if (selected && item.Enabled) {
    QPainterPath box;
    box.addRoundedRect(QRectF(rect), 4, 4);  // corners of 8 across
    // The gradients fill plain rectangles; the clip cuts them to the rounded corners. It is lifted
    // again before the outline and the texts are drawn.
    painter.setClipPath(box);
    const QColor light(224, 224, 224), dark(192, 192, 192);
    if (!hint.isEmpty()) {
      const QRect top(rect.left(), rect.top(), rect.width(), hc + 4);
      FillGradient(painter, top, 256, light, dark, 0);
      // The lower part begins one row below the upper, since QRect::bottom() is the last row
      // inside. With the item at 0, 38 high, and a bold height of 16, the upper part covers rows 0
      // to 19 and the lower one the remaining 18.
      FillGradient(painter, QRect(rect.left(), top.bottom() + 1, rect.width(), rect.bottom() - top.bottom()), 256, dark,
                   light, 0);
    } else {
      FillGradient(painter, rect, 256, light, dark, 0);
    }
    painter.setClipping(false);
    painter.setPen(QColor(176, 176, 176));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond its rectangle to the right and below, hence the
    // smaller box.
    painter.drawRoundedRect(QRectF(rect).adjusted(0, 0, -1, -1), 4, 4);
  }
  const QColor disabled(216, 197, 222);
  const QRect text(rect.left() + (item.ImageBand ? 30 : 4), rect.top() + 2, rect.width() - (item.ImageBand ? 34 : 8),
                   rect.height() - 2);
  painter.setFont(bold);
  painter.setPen(item.Enabled ? QColor(0, 21, 110) : disabled);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, item.Caption);
  if (!item.ShortCut.isEmpty()) painter.drawText(text, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, item.ShortCut);
  if (!hint.isEmpty()) {
    painter.setFont(font);
    painter.setPen(item.Enabled ? hintColour : disabled);
    painter.drawText(text.adjusted(0, hc + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, hint);
  }
  if (item.ImageBand) {
    const QPoint at(rect.left() + 4, rect.top() + 2);
    if (!image.isNull()) painter.drawPixmap(at, image.pixmap(16, 16, item.Enabled ? QIcon::Normal : QIcon::Disabled));
    // Drawn after the image and at the same place, so on an item with both the mark lies on top.
    if (item.Checked) painter.drawPixmap(at, MenuCheckIcon());
  }
  painter.restore();
}

const QPixmap& MenuCheckIcon() {
  // Built on the first call and not at program start, because a QPixmap needs the running
  // application object. The reference stays valid for later calls.
  static const QPixmap icon = [] {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 21, 110), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(3.5, 8.5), QPointF(6.5, 11.5), QPointF(12.5, 4.5)}));
    return pixmap;
  }();
  return icon;
}

}  // namespace qn::macrolib
