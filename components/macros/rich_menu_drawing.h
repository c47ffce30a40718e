// The drawn look of the rich menus: bold captions with a line of explanation (the hint)
// under them, separators with a hint as section titles, the selected item a rounded box with
// a grey gradient. Measures and drawing on any painter, so that a menu style and the tests
// share them.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

namespace qn::macrolib {

// Steps bands from top to bottom (direction 0) or left to right (1), band k of start + (end -
// start) / Steps * k; false for fewer than one step.
bool FillGradient(QPainter& painter, const QRect& rect, int steps, const QColor& from, const QColor& to, int direction);

struct TRichMenuItem {
  QString Caption;  // "-" for a separator
  QString Hint;
  QString ShortCut;
  bool Enabled = true;
  bool Checked = false;
  bool ImageBand = false;  // the menu has images or checkable items
  bool IsSeparator() const { return Caption == QLatin1String("-"); }
  // The hint, empty when it only repeats the caption.
  QString ShownHint() const;
};

// The check mark drawn in the band of a checked item (16 x 16).
const QPixmap& MenuCheckIcon();
QSize MeasureRichMenuItem(const TRichMenuItem& item, const QFont& font);
// `image`, the item's own, is drawn in the band.
void DrawRichMenuItem(QPainter& painter, const QRect& rect, const TRichMenuItem& item, bool selected, const QFont& font,
                      const QIcon& image = {});

}  // namespace qn::macrolib
