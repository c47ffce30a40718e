// The rich menus' look: gradient bands, measures of items and separators, and items drawn
// onto an image and probed.
#include "components/macros/rich_menu_drawing.h"

#include "components_test_helpers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

using namespace qn::macrolib;

namespace {

// The image starts black, so a pixel that the drawing leaves out reads as black and fails the
// probes, which expect light greys or the icon's red.
QImage Drawn(const TRichMenuItem& item, bool selected, QSize size, const QIcon& icon = {}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  DrawRichMenuItem(painter, image.rect(), item, selected, QApplication::font(), icon);
  return image;
}

QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

}  // namespace

TEST(RichMenuDrawing, GradientBands) {
  QImage image(10, 512, QImage::Format_RGB32);
  QPainter painter(&image);
  // A band count of 0 is refused with false. The same call with 256 bands must answer true.
  EXPECT_FALSE(FillGradient(painter, image.rect(), 0, QColor(224, 224, 224), QColor(192, 192, 192), 0));
  // 512 rows in 256 bands make two rows a band. Row 255 lies in band 255 / 2 + 1 = 128, so its
  // grey is 224 - 32 * 128 / 256 = 208, and row 511 lies in band 256, which reaches the end colour
  // 192.
  ASSERT_TRUE(FillGradient(painter, image.rect(), 256, QColor(224, 224, 224), QColor(192, 192, 192), 0));
  painter.end();
  EXPECT_EQ(image.pixel(5, 0), Rgb(224, 224, 224)) << "band 1: 224 + round(-32 / 256)";
  EXPECT_EQ(image.pixel(5, 511), Rgb(192, 192, 192));
  EXPECT_EQ(image.pixel(5, 255), Rgb(208, 208, 208)) << "band 128 of two rows each";
  QImage wide(256, 4, QImage::Format_RGB32);
  QPainter across(&wide);
  // The last argument 1 turns the gradient sideways, here one column a band. Column 0 is already
  // band 1, so its red is 255 / 256 rounded to 1 and not the start colour 0.
  FillGradient(across, wide.rect(), 256, QColor(0, 0, 0), QColor(255, 0, 0), 1);
  across.end();
  EXPECT_EQ(wide.pixel(0, 1), Rgb(1, 0, 0));
  EXPECT_EQ(wide.pixel(255, 1), Rgb(255, 0, 0));
}

TEST(RichMenuDrawing, MeasuresAndProbes) {
  const QFont font = QApplication::font();
  QFont boldFont = font;
  boldFont.setBold(true);
  const int hc = QFontMetrics(boldFont).height();
  // The last three values are Enabled, Checked and ImageBand. The caption "-" makes the item a
  // separator.
  TRichMenuItem separator{"-", "", "", true, false, false};
  EXPECT_EQ(MeasureRichMenuItem(separator, font), QSize(10, 4));
  // With a hint the separator becomes a heading: it is measured in bold and takes the height of a
  // text line plus 8 instead of the bare 4.
  separator.Hint = "Inserimento";
  EXPECT_EQ(MeasureRichMenuItem(separator, font),
            QSize(QFontMetrics(boldFont).horizontalAdvance("Inserimento") + 14, hc + 8));

  // The hint equals the caption once "&" and the dots are left out, so it would say the same thing
  // twice and is dropped, together with its line.
  TRichMenuItem same{"&Apri libreria...", "Apri libreria", "", true, false, false};
  EXPECT_EQ(same.ShownHint(), QString());
  EXPECT_EQ(MeasureRichMenuItem(same, font).height(), hc + 8) << "one line only";
  TRichMenuItem item{"&Inserisci macroblocco", "Inserisce il macroblocco nel disegno", "Ctrl+I", true, false, true};
  const QSize size = MeasureRichMenuItem(item, font);
  EXPECT_EQ(size.height(), hc + QFontMetrics(font).height() + 8);
  EXPECT_GE(size.width(), QFontMetrics(font).horizontalAdvance(item.Hint) + 8 + 26);

  // The 20 extra pixels leave room at the right of the texts, so the probes near that edge meet
  // background and not a letter.
  const QSize box(size.width() + 20, size.height());
  const QImage plain = Drawn(item, false, box);
  EXPECT_EQ(plain.pixel(box.width() - 3, box.height() - 2), Rgb(250, 250, 250));
  EXPECT_EQ(plain.pixel(10, box.height() / 2), Rgb(222, 222, 222)) << "the image band";
  EXPECT_EQ(plain.pixel(26, box.height() / 2), Rgb(176, 176, 176));
  const QImage selected = Drawn(item, true, box);
  // Row 2 is near the start of the highlight gradient and row hc + 3 near its end. Bounds are used
  // and not exact greys, because hc depends on the font.
  const QRgb top = selected.pixel(box.width() - 6, 2), middle = selected.pixel(box.width() - 6, hc + 3);
  EXPECT_GE(qRed(top), 216);
  EXPECT_LE(qRed(middle), 196) << "224 to 192 down to the hint";
  EXPECT_EQ(selected.pixel(box.width() / 2, 0), Rgb(176, 176, 176)) << "the outline";
  item.Enabled = false;
  EXPECT_EQ(Drawn(item, true, box).pixel(box.width() - 6, hc + 3), Rgb(250, 250, 250)) << "never highlighted";

  // A bare separator with an image band: x = 40 is right of the band, where rows 1 to 3 differ in
  // colour, and x = 10 is inside it.
  QImage lines = Drawn(TRichMenuItem{"-", "", "", true, false, true}, false, QSize(60, 4));
  EXPECT_EQ(lines.pixel(40, 1), Rgb(200, 200, 200));
  EXPECT_EQ(lines.pixel(40, 2), Rgb(176, 176, 176));
  EXPECT_EQ(lines.pixel(40, 3), Rgb(250, 250, 250));
  EXPECT_EQ(lines.pixel(10, 0), Rgb(222, 222, 222));

  QLabel shot;
  shot.setPixmap(QPixmap::fromImage(Drawn(TRichMenuItem{"&Inserisci macroblocco", "Inserisce il macroblocco", "Ctrl+I",
                                                        true, false, true},
                                           true, box)));
  shot.resize(box);
  parttest::Screenshot(&shot, "rich_item");
}

TEST(RichMenuDrawing, TheCheckAndTheImageInTheBand) {
  const QFont font = QApplication::font();
  TRichMenuItem item{"Generico", "", "", true, false, true};
  const QSize box = MeasureRichMenuItem(item, font) + QSize(20, 0);
  // The darkest pixel of the band's picture place (4, 2) to (20, 18).
  const auto darkest = [](const QImage& image) {
    int least = 255;
    // The test on the height keeps the scan inside the image when the font makes the item lower
    // than 18 rows.
    for (int y = 2; y < 18 && y < image.height(); ++y)
      for (int x = 4; x < 20; ++x) least = std::min(least, qGray(image.pixel(x, y)));
    return least;
  };
  EXPECT_EQ(darkest(Drawn(item, false, box)), 222) << "unchecked: the band only";
  item.Checked = true;
  const QImage checked = Drawn(item, false, box);
  EXPECT_LT(darkest(checked), 120) << "the check mark";
  item.Checked = false;
  QPixmap red(16, 16);
  red.fill(QColor(255, 0, 0));
  EXPECT_EQ(Drawn(item, false, box, QIcon(red)).pixel(10, 8), Rgb(255, 0, 0)) << "the item's image";
  item.ImageBand = false;
  const QImage bare = Drawn(item, false, box);
  item.Checked = true;
  // The whole images are compared: without the band neither the check nor the icon may change a
  // single pixel.
  EXPECT_EQ(Drawn(item, false, box, QIcon(red)), bare) << "no band: no picture";
  QLabel shot;
  shot.setPixmap(QPixmap::fromImage(checked));
  shot.resize(box);
  parttest::Screenshot(&shot, "rich_checked_item");
}
