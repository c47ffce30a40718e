// Text measuring for extents and selection. Texts of styles that name an installed stroke
// font are measured with that font's glyphs; others, by default, from the height alone. The
// display layer gives one that measures the rest with the real TrueType fonts.
#pragma once

#include <QString>

namespace dk {

class DkDatabase;
class DkStrokeFont;

class DkTextMetrics {
 public:
  DkTextMetrics() = default;
  // Finds the styles' fonts in `db`. REQUIRES: db outlives this.
  explicit DkTextMetrics(const DkDatabase& db) : db_(&db) {}
  virtual ~DkTextMetrics() = default;
  // Width of one line of text at the height and width factor, in drawing units: from the
  // start of the text to the right edge of its last character.
  virtual double width(const QString& text, const QString& style, double height, double widthFactor) const;
  // The width factor a style gives texts without one of their own (multiline texts): 1
  // without a drawing or a style.
  double styleWidthFactor(const QString& style) const;

 protected:
  const DkDatabase* db_ = nullptr;  // the drawing whose text styles are looked up; may be null
};

class DkTextStyleTableRecord;
// The record of a text style ("Standard" when the style is missing), or null.
const DkTextStyleTableRecord* styleRecord(const DkDatabase& db, const QString& style);
// The font a text style names ("txt" when neither the style nor "Standard" is there).
QString styleFontName(const DkDatabase& db, const QString& style);
// The stroke font a text style draws with, or null.
const DkStrokeFont* styleStrokeFont(const DkDatabase& db, const QString& style);

// TEXT control codes made plain: %%d degree, %%p plus-minus, %%c diameter, %%% percent,
// %%nnn a character code; %%u and %%o (underline and overline switches) dropped.
QString plainTextOf(const QString& text);

}  // namespace dk
