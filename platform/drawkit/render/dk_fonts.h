// Fonts of drawings: one table from the font names of text styles (stroke fonts such as
// "romans" or "txt.shx", TrueType files such as "arial.ttf") to the installed fonts, the
// text height taken as capital height, and the database's text measuring with those fonts.
// A name with an installed stroke font (see DkStrokeFonts) gets a family of its own that
// no TrueType family spells ("lff:" and the name): drawn with that font's strokes, measured
// in its units.
#pragma once

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QFontMetricsF>
#include <functional>
#include <memory>

#include "platform/drawkit/dk_stroke_font.h"
#include "platform/drawkit/dk_text_metrics.h"

namespace dk {

class DkDatabase;

class DkFontTable {
 public:
  static DkFontTable& instance();

  // The installed family that draws a style's font (file name with or without folder and
  // extension, or a family name). A name that maps to nothing gives DejaVu Sans, said once
  // per name through the diagnostics sink.
  QString familyFor(const QString& fontName);
  // The stroke font of a family familyFor gave, or null for a TrueType family.
  const DkStrokeFont* strokeFont(const QString& family);
  // The reference font of a family: the size texts are laid out at before scaling.
  QFont referenceFont(const QString& family);
  // Capital height of the reference font, in its pixels (a stroke font's: in its units).
  double capHeight(const QString& family);
  // Advance of one line of text in reference pixels (a stroke font's units).
  double advance(const QString& family, const QString& text);
  // Width of one line of text up to its last character's right edge (the advance for a
  // TrueType family), in the same units.
  double width(const QString& family, const QString& text);

  // Where "said once" lines go (the engine points it at its debug log); default: Qt's log.
  void setDiagnosticsSink(std::function<void(const QString&)> sink);

  static constexpr int kReferencePixels = 100;

 private:
  DkFontTable() = default;
  QString resolve(const QString& fontName);
  QMutex mutex_;
  QHash<QString, QString> families_;  // lower-case name -> family
  QHash<QString, double> capHeights_;
  QHash<QString, std::shared_ptr<QFontMetricsF>> metrics_;  // reference metrics by family
  QHash<QString, const DkStrokeFont*> strokes_;  // stroke font by family
  QSet<QString> reported_;
  std::function<void(const QString&)> sink_;
};

// The family a text style of the database draws with ("Standard" when the style is missing).
QString styleFamily(const DkDatabase& db, const QString& style);

// Text widths measured with the installed fonts; the display installs it in a database.
class DkFontTextMetrics : public DkTextMetrics {
 public:
  explicit DkFontTextMetrics(const DkDatabase& db) : DkTextMetrics(db) {}
  double width(const QString& text, const QString& style, double height, double widthFactor) const override;
};

// Gives the database text measuring with the installed fonts (needs a Qt Gui application).
void useFontMetrics(DkDatabase& db);

}  // namespace dk
