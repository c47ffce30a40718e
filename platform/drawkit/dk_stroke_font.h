// CAD stroke fonts: the LFF files (plain text, one glyph per block of polylines) that stand
// in for the stroke fonts text styles name ("txt", "romans.shx", "isocp"...), their glyphs
// and the widths of texts drawn with them.
//
// An LFF file, as read here:
//   # LetterSpacing:     3        header comments; these three are read, others ignored
//   # WordSpacing:       6.75
//   # LineSpacingFactor: 1
//   [0041] A                      a glyph: its code point in hex ("[#0041]" too), a label
//   0,0;3,9;6,0                   a polyline: x,y points separated by ";"
//   0,0;2,9,A0.5                  ",A<bulge>" bends the segment that ends at that point
//   C0050                         the strokes of another glyph, drawn with this one's
// A blank line ends a glyph. The glyphs' capitals stand 9 units high on the baseline y = 0;
// a glyph advances by its rightmost ink plus the letter spacing, a space by the word spacing.
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/drawkit/dk_entities.h"

namespace dk {

struct DkStrokeGlyph {
  // Open polylines in font units; a vertex's bulge bends the segment leaving it, as in a
  // light-weight polyline.
  std::vector<std::vector<DkPolyVertex>> strokes;
  double left = 0, right = 0;  // ink extent along x (arcs included); 0, 0 for an empty glyph
};

class DkStrokeFont {
 public:
  static constexpr double kCapHeight = 9;

  // Reads an LFF file. Lines it cannot make sense of are skipped; a file without a single
  // glyph, or one that cannot be read, gives null and the reason in `error`.
  static std::unique_ptr<DkStrokeFont> read(const QString& path, QString* error = nullptr);
  static std::unique_ptr<DkStrokeFont> parse(const QByteArray& text, QString* error = nullptr);

  DkStrokeFont(const DkStrokeFont&) = delete;
  DkStrokeFont& operator=(const DkStrokeFont&) = delete;

  double letterSpacing() const { return letterSpacing_; }
  double wordSpacing() const { return wordSpacing_; }
  double lineSpacingFactor() const { return lineSpacingFactor_; }

  // The glyph a character is drawn with: its own, else the fallback font's (see
  // DkStrokeFonts), else the font's "?"; null when there is none of these (the character
  // then advances like a space).
  const DkStrokeGlyph* glyph(char32_t c) const;
  bool hasGlyph(char32_t c) const { return glyphs_.contains(c); }

  // Calls `place(glyph, x)` for each drawn character of one line of text with its pen
  // position in font units, and answers the line's advance (the last glyph's letter
  // spacing included, as the next text would follow it).
  template <typename Place>
  double layout(const QString& text, Place&& place) const;
  double advance(const QString& text) const {
    return layout(text, [](const DkStrokeGlyph&, double) {});
  }
  // From the pen's start to the right edge of the last glyph: the advance without the
  // letter spacing after it (a text ending in a space keeps its word spacing).
  double width(const QString& text) const;

 private:
  friend class DkStrokeFonts;
  DkStrokeFont() = default;
  static bool isBlank(char32_t c) { return c == U' ' || c == 0xA0; }  // advances by the word spacing
  double letterSpacing_ = 3, wordSpacing_ = 6.75, lineSpacingFactor_ = 1;
  QHash<char32_t, DkStrokeGlyph> glyphs_;  // by code point, references resolved
  // Where characters this font lacks are taken from, read at the first one missing (a large
  // file: most drawings never need it).
  bool hasFallback_ = false;
  mutable std::once_flag fallbackRead_;
  mutable std::shared_ptr<const DkStrokeFont> fallback_;  // may stay null
};

template <typename Place>
double DkStrokeFont::layout(const QString& text, Place&& place) const {
  double x = 0;
  for (char32_t c : text.toUcs4()) {
    if (isBlank(c)) {
      x += wordSpacing_;
      continue;
    }
    const DkStrokeGlyph* g = glyph(c);
    if (!g) {
      x += wordSpacing_;
      continue;
    }
    place(*g, x);
    x += g->right + letterSpacing_;
  }
  return x;
}

// The stroke fonts installed (Debian's librecad-data puts them in /usr/share/librecad/fonts),
// found by the names text styles give. A name without a folder and with no extension, ".shx"
// or ".lff" names the LFF file of that name; names with no file of their own are mapped:
//   txt -> standard          complex -> romanc          italic -> italicc
//   isocp, isocp2, isocp3, isoct, isoct2, isoct3, isocpeur, isocteur -> iso
//   gothic, gothice -> gothgbt   gothicg -> gothgrt   gothici -> gothitt
//   greek -> greekc          cyrillic -> cyrillic_ii   simplex8 -> simplex
// Any other name no file answers to (monotxt among them: no stroke font installed has fixed
// pitch) is left to the TrueType fonts. Characters a font lacks (the diameter sign in
// romand, say) are taken from the "unicode" stroke font when it is installed.
class DkStrokeFonts {
 public:
  static DkStrokeFonts& instance();
  // The font a style's font name draws with, read once; null when there is none.
  const DkStrokeFont* fontFor(const QString& fontName);
  // The folder the fonts are looked up in.
  static QString folder();

 private:
  friend class DkStrokeFont;  // reads the fallback font when a glyph is first missing
  DkStrokeFonts() = default;
  QMutex mutex_;
  QHash<QString, std::shared_ptr<const DkStrokeFont>> byName_;  // lower-case name -> font (null: none)
  QHash<QString, std::shared_ptr<const DkStrokeFont>> byFile_;  // file base name -> font read (null: none)
  // The font of an LFF file in the folder, read once. REQUIRES: mutex_ held.
  std::shared_ptr<const DkStrokeFont> fileFont(const QString& base);
  std::shared_ptr<const DkStrokeFont> fallbackFont();
};

}  // namespace dk
