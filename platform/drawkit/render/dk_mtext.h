// Multiline texts laid out for drawing: the inline codes read (paragraphs, height, width
// factor, oblique, colour, font, stacked fractions, special characters) and the lines
// broken at the text's width.
#pragma once

#include <QString>
#include <vector>

namespace dk {

struct DkMTextRun {
  QString text;
  QString family;
  double height = 0;         // capital height, drawing units
  double widthFactor = 1;
  double oblique = 0;        // radians
  int colorIndex = -1;       // -1: the entity's colour
  int trueColor = -1;
  double width = 0;          // advance in drawing units
};

struct DkMTextLine {
  std::vector<DkMTextRun> runs;
  double width = 0;  // up to the last character's right edge
  double baseline = 0;  // below the top of the text
};

struct DkMTextLayout {
  std::vector<DkMTextLine> lines;
  double width = 0, height = 0;
};

// The text without its codes, paragraphs as "\n".
QString plainMText(const QString& text);

// The plain text of each run between formatting codes, in order (paragraph ends left out):
// the fragments a caller may replace in the coded text without touching its codes.
std::vector<QString> mtextFragments(const QString& text);

// `widthFactor` is the text style's, which inline codes change.
DkMTextLayout layoutMText(const QString& text, const QString& family, double height, double width, double lineSpacing,
                          double widthFactor = 1);

}  // namespace dk
