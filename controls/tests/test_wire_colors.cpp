// Wire colour codes: normalisation, colours, descriptions, the glyph cache and the bands.
#include "controls/color_manager.h"

#include "common/forms/image_lists.h"
#include "controls_test_helpers.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace qn;

TEST(WireColors, CodesNormaliseToOneGlyph) {
  TColorManager colors;
  QString desc;
  // The first lookup makes the glyph and fills desc. The spellings below must find this same
  // index, which is why one cached glyph is left at the end.
  const int index = colors.GetIndex(QStringLiteral("GNYE"), desc, false);
  ASSERT_GE(index, 0);
  EXPECT_EQ(desc, QStringLiteral("Verde/Giallo"));
  for (const char* code : {"gnye", "GN/YE", " gn/ye2 "}) {
    QString again;
    EXPECT_EQ(colors.GetIndex(QString::fromLatin1(code), again, false), index) << code;
    EXPECT_EQ(again, QStringLiteral("Verde/Giallo"));
  }
  EXPECT_EQ(colors.CachedCount(), 1);
  // The values hold red in the low byte: 0x00FFFF is yellow here, and 0x0000FF further down is
  // plain red.
  EXPECT_EQ(colors.GetColors(QStringLiteral("gnye")), (TColorArray{0x00CE00, 0x00FFFF}));

  struct Case {
    const char* code;
    const char* normalised;
  } cases[] = {{" bk1 ", "BK"}, {"123", "123"}, {"{X}RD", "RD"}, {"BK²", "BK"}, {"  ", ""}, {"WH//BN", "WH//BN"}};
  // Trailing digits go, but a code made of digits alone stays as it is. A part in braces and a
  // superscript digit go too, while a double slash survives. The codes are read as UTF-8 because
  // of the superscript.
  for (const Case& c : cases) {
    QString normalised;
    TColorManager::SplitColorCode(QString::fromUtf8(c.code), &normalised);
    EXPECT_EQ(normalised, QString::fromUtf8(c.normalised)) << c.code;
  }
  EXPECT_EQ(colors.GetColorDesc(QStringLiteral("WH//BN")), QStringLiteral("Bianco/Marrone"));
  EXPECT_EQ(colors.GetColorDesc(QStringLiteral("123")), QStringLiteral("123"));
  // An unknown part keeps its place in the array as 0, which is black, while an empty code gives
  // no colours at all.
  EXPECT_EQ(colors.GetColors(QStringLiteral("RD/XX")), (TColorArray{0x0000FF, 0}));
  EXPECT_TRUE(colors.GetColors(QString()).empty());
}

TEST(WireColors, UnknownCodesAreCachedNowhere) {
  TColorManager colors;
  // The second round repeats the failed lookups, so a failure stored by the first round would show
  // up. desc starts as "x" to prove that a failed lookup empties it.
  for (int round = 0; round < 2; ++round) {
    QString desc = QStringLiteral("x");
    EXPECT_EQ(colors.GetIndex(QStringLiteral("XX/RD"), desc, false), -1);
    EXPECT_TRUE(desc.isEmpty());
    EXPECT_EQ(colors.GetIndex(QStringLiteral("RD/GN/BU/BK"), desc, false), -1);  // four parts
    EXPECT_EQ(colors.GetIndex(QStringLiteral(""), desc, false), -1);
  }
  EXPECT_EQ(colors.CachedCount(), 0);
  EXPECT_EQ(colors.ImageList()->Count(), 0);

  // Right- and left-hand ends are one glyph for squares, two for wire ends.
  QString desc;
  EXPECT_EQ(colors.GetIndex(QStringLiteral("RD"), desc, true), colors.GetIndex(QStringLiteral("RD"), desc, false));
  // Changing the drawing mode must drop the square already cached for RD, because the new glyphs
  // are 32 pixels wide.
  colors.SetDrawBitmaps(true);
  EXPECT_EQ(colors.CachedCount(), 0);
  EXPECT_EQ(colors.ImageList()->Width(), 32);
  EXPECT_NE(colors.GetIndex(QStringLiteral("RD"), desc, true), colors.GetIndex(QStringLiteral("RD"), desc, false));
  // The two RD ends took indexes 0 and 1, so the next glyph gets 2. In square mode an unknown code
  // gives -1 instead.
  EXPECT_EQ(colors.GetIndex(QStringLiteral("XX"), desc, false), 2);  // a wire end is always made, black
}

TEST(WireColors, GlyphPixels) {
  TColorManager colors;
  QString desc;
  const int red = colors.GetIndex(QStringLiteral("RD"), desc, false);
  const QImage square = colors.ImageList()->Image(red);
  EXPECT_EQ(square.size(), QSize(16, 16));
  EXPECT_EQ(QColor(square.pixel(7, 7)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(square.pixel(0, 0)), QColor(Qt::black));      // the frame
  EXPECT_EQ(QColor(square.pixel(15, 15)), QColor(128, 128, 128));  // the shadow
  // The mask is nonzero where the glyph is transparent; 0xFF picks one channel and leaves the
  // alpha out.
  EXPECT_NE(colors.ImageList()->Mask(red).pixel(0, 15) & 0xFF, 0u);  // bottom-left is transparent

  const int two = colors.GetIndex(QStringLiteral("GN/YE"), desc, false);
  const QImage diagonal = colors.ImageList()->Image(two);
  EXPECT_EQ(QColor(diagonal.pixel(3, 3)), QColor(0, 206, 0));      // first colour upper left
  EXPECT_EQ(QColor(diagonal.pixel(12, 12)), QColor(255, 255, 0));  // second lower right

  const int shield = colors.GetIndex(QStringLiteral("sch"), desc, false);
  EXPECT_EQ(desc, QStringLiteral("Schermatura"));
  const QImage chequer = colors.ImageList()->Image(shield);
  // Neighbours in a row differ and diagonal neighbours match, so the squares of the chequer are
  // one pixel wide.
  EXPECT_EQ(QColor(chequer.pixel(1, 1)), QColor(192, 192, 192));
  EXPECT_EQ(QColor(chequer.pixel(2, 1)), QColor(Qt::black));
  EXPECT_EQ(QColor(chequer.pixel(2, 2)), QColor(192, 192, 192));

  // Bands: two halves, three thirds, and black for four parts or an unknown one.
  struct Case {
    QStringList parts;
    // With two parts the second band starts at row 6. With three, the bands are 4 rows high, so
    // rows 0, 6 and 11 fall in the first, second and third.
    std::vector<QColor> rows;  // at y = 0, 6, 11 of a 12-high area
  } cases[] = {
      {{"RD", "BU"}, {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 0, 255)}},
      {{"RD", "BU", "WH"}, {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 255, 255)}},
      {{"RD", "BU", "WH", "BK"}, {QColor(Qt::black), QColor(Qt::black), QColor(Qt::black)}},
      {{"RD", "ZZ"}, {QColor(Qt::black), QColor(Qt::black), QColor(Qt::black)}},
  };
  for (const Case& c : cases) {
    QImage area(20, 12, QImage::Format_RGB32);
    // Green is in none of the expected rows, so a row left unpainted fails the test.
    area.fill(Qt::green);
    QString bandDesc = QStringLiteral("kept");
    {
      // The painter ends with this block, before the pixels are read.
      QPainter p(&area);
      TColorManager::FillColorBands(c.parts, area.rect(), p, bandDesc);
    }
    EXPECT_EQ(QColor(area.pixel(5, 0)), c.rows[0]) << c.parts.join('/').toStdString();
    EXPECT_EQ(QColor(area.pixel(5, 6)), c.rows[1]) << c.parts.join('/').toStdString();
    EXPECT_EQ(QColor(area.pixel(5, 11)), c.rows[2]) << c.parts.join('/').toStdString();
    if (c.parts.size() > 3 || c.parts.contains("ZZ")) {
      // When the bands fall back to black, the caller's description stays untouched.
      EXPECT_EQ(bandDesc, QStringLiteral("kept"));
    }
  }
  EXPECT_EQ(std::size(BasicWireColors), 13u);
  EXPECT_STREQ(CoreColorSequence[60], "BK/WH");
}

TEST(WireColors, AWireDrawnAcrossARectangle) {
  TColorManager colors;
  QImage canvas(40, 24, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    colors.FillRect(QStringLiteral("RD/BU"), canvas.rect(), p);
  }
  // A 12-pixel strip across the whole width, on rows 2 to 13 of the centred 16-pixel piece
  // (as the colours of the wire-end glyphs): red above, blue below.
  const int top = (24 - 16) / 2 + 2;
  // top is 6, so red starts at row 6 and blue ends at row 17; rows 5 and 18 must already be
  // different. The canvas is 40 wide, more than a 32-pixel wire end, and x covers both edges and
  // the middle.
  for (int x : {0, 20, 39}) {
    EXPECT_NE(QColor(canvas.pixel(x, top - 1)), QColor(255, 0, 0)) << x;
    EXPECT_EQ(QColor(canvas.pixel(x, top)), QColor(255, 0, 0)) << x;
    EXPECT_EQ(QColor(canvas.pixel(x, top + 11)), QColor(0, 0, 255)) << x;
    EXPECT_NE(QColor(canvas.pixel(x, top + 12)), QColor(0, 0, 255)) << x;
  }
  EXPECT_EQ(QColor(canvas.pixel(20, 0)), QColor(Qt::white));  // the piece of wire is transparent around
}
