// Slide pictures on SLD and SLB files written here from the slide format: sizes and
// proportions, colours, lines and fills, byte order, library look-up and damaged files.
#include "controls/slide.h"
#include "qn_test_env.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using qn::CSlide;

namespace {

// A slide file: the new-format header, then the records as words (in the file's byte
// order) and raw bytes, then the end-of-file record.
class TSlideWriter {
 public:
  TSlideWriter(int width, int height, bool bigEndian = false) : big_(bigEndian) {
    bytes_ = QByteArray("AutoCAD Slide\r\n\x1a", 16);
    bytes_.append('\0');
    bytes_.append(char(0x56));
    bytes_.append(char(2));
    Word(width);
    Word(height);
    bytes_.append(QByteArray(4, '\0'));
    Word(0);
    Word(0x1234);
  }
  TSlideWriter& Word(int w) {
    const char lo = char(w & 0xFF), hi = char(w >> 8 & 0xFF);
    if (big_) bytes_.append(hi).append(lo);
    else bytes_.append(lo).append(hi);
    return *this;
  }
  TSlideWriter& Byte(int b) {
    bytes_.append(char(b));
    return *this;
  }
  TSlideWriter& Vector(int x1, int y1, int x2, int y2) { return Word(x1).Word(y1).Word(x2).Word(y2); }
  TSlideWriter& Colour(int index) { return Word(0xFF00 | index); }
  TSlideWriter& FillEdge() { return Word(0xFD00).Word(0).Word(0xFFFF); }
  TSlideWriter& Vertex(int x, int y) { return Word(0xFD00).Word(x).Word(y); }
  QByteArray End() const { return QByteArray(bytes_).append(big_ ? "\xFC\x00" : "\x00\xFC", 2); }
  QByteArray Open() const { return bytes_; }  // no end record: the buffer's end ends it

 private:
  QByteArray bytes_;
  bool big_;
};

// A polygon over the whole slide space, in the given colour.
QByteArray FilledSlide(int width, int height, int colour) {
  TSlideWriter w(width, height);
  w.Colour(colour).FillEdge().Vertex(0, 0).Vertex(width, 0).Vertex(width, height).Vertex(0, height).FillEdge();
  return w.End();
}

int CountPixels(const QImage& image, QRgb colour, QRect rect = QRect()) {
  if (rect.isNull()) rect = image.rect();
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

}  // namespace

TEST(Slide, SizeAndProportions) {
  CSlide slide;
  const QByteArray filled = FilledSlide(400, 300, 1);
  const QImage full = slide.Slide2Bmp(filled, 80, 60);
  ASSERT_EQ(full.size(), QSize(80, 60));
  EXPECT_EQ(CountPixels(full, qRgb(255, 0, 0)), 80 * 60);

  const QImage square = slide.Slide2Bmp(filled, 80, 80);
  ASSERT_EQ(square.size(), QSize(80, 80));
  EXPECT_EQ(CountPixels(square, qRgb(255, 0, 0), QRect(0, 10, 80, 60)), 80 * 60);
  EXPECT_EQ(CountPixels(square, kBlack, QRect(0, 0, 80, 10)), 80 * 10);
  EXPECT_EQ(CountPixels(square, kBlack, QRect(0, 70, 80, 10)), 80 * 10);

  EXPECT_EQ(slide.Slide2Bmp(filled, 0, 60).size(), QSize(80, 60));
  EXPECT_EQ(slide.Slide2Bmp(filled, 80, 0).size(), QSize(80, 60));
  EXPECT_TRUE(slide.Slide2Bmp(filled, 0, 0).isNull());
  EXPECT_TRUE(slide.Slide2Bmp(FilledSlide(0, 300, 1), 80, 60).isNull());
}

TEST(Slide, ColoursLinesAndFills) {
  CSlide slide;
  const struct {
    int index;
    QRgb rgb;
  } colours[] = {{7, kWhite}, {255, kWhite}, {0, qRgb(192, 192, 192)}, {1, qRgb(255, 0, 0)},
                 {8, qRgb(65, 65, 65)}, {11, qRgb(255, 170, 170)}, {250, qRgb(51, 51, 51)},
                 {254, qRgb(190, 190, 190)}};
  for (const auto& c : colours) {
    const QImage image = slide.Slide2Bmp(FilledSlide(100, 100, c.index), 10, 10);
    EXPECT_EQ(image.pixel(5, 5), c.rgb) << c.index;
  }
  slide.Monochrome = true;
  const QImage mono = slide.Slide2Bmp(TSlideWriter(100, 100).Colour(1).Vector(0, 50, 99, 50).End(), 100, 100);
  EXPECT_EQ(CountPixels(mono, kBlack), 99);
  EXPECT_EQ(CountPixels(mono, kWhite), 100 * 100 - 99);
  slide.Monochrome = false;

  // A line from (0,50) to (10,50): ten pixels, the end pixel not set.
  const QImage line = slide.Slide2Bmp(TSlideWriter(100, 100).Colour(7).Vector(0, 50, 10, 50).End(), 100, 100);
  EXPECT_EQ(CountPixels(line, kWhite), 10);
  EXPECT_EQ(line.pixel(0, 50), kWhite);
  EXPECT_EQ(line.pixel(9, 50), kWhite);
  EXPECT_EQ(line.pixel(10, 50), kBlack);

  // Offset and common-endpoint vectors walk on from the last point.
  TSlideWriter walk(100, 100);
  walk.Colour(7).Vector(20, 20, 20, 20);  // last point (20,20), nothing drawn
  walk.Word(0xFB00 | 0x05).Byte(0).Byte(10).Byte(0);  // from (25,20) to (30,20)
  walk.Word(0xFE00 | 0x0A).Byte(0);                   // from (25,20) to (35,20)
  const QImage walked = slide.Slide2Bmp(walk.End(), 100, 100);
  EXPECT_EQ(CountPixels(walked, kWhite), 10);
  EXPECT_EQ(walked.pixel(25, 80), kWhite);
  EXPECT_EQ(walked.pixel(34, 80), kWhite);
  EXPECT_EQ(walked.pixel(35, 80), kBlack);

  TSlideWriter empty(100, 100);
  empty.Colour(7).FillEdge().FillEdge();
  EXPECT_EQ(CountPixels(slide.Slide2Bmp(empty.End(), 50, 50), kBlack), 50 * 50);
}

TEST(Slide, ByteOrderAndDamagedSlides) {
  CSlide slide;
  TSlideWriter little(200, 100), big(200, 100, true);
  for (TSlideWriter* w : {&little, &big}) {
    w->Colour(3).Vector(0, 0, 199, 99).Colour(5).FillEdge().Vertex(10, 10).Vertex(60, 10).Vertex(60, 60).FillEdge();
  }
  const QImage a = slide.Slide2Bmp(little.End(), 100, 50);
  const QImage b = slide.Slide2Bmp(big.End(), 100, 50);
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a, b);
  EXPECT_GT(CountPixels(a, qRgb(0, 0, 255)), 100);

  QByteArray garbage = little.End();
  garbage[29] = 0x55;
  garbage[30] = 0x66;
  EXPECT_EQ(CountPixels(slide.Slide2Bmp(garbage, 100, 50), kBlack), 100 * 50);
  // Cut anywhere: whatever is whole is drawn, nothing is read beyond the bytes.
  const QByteArray whole = little.Open();
  for (int len = 0; len < whole.size(); ++len) {
    const QImage cut = slide.Slide2Bmp(whole.left(len), 100, 50);
    if (len < 31) {
      EXPECT_TRUE(cut.isNull()) << len;
    }
  }
  // A slide scaled far past the picture draws what falls inside, without walking the rest.
  const QImage huge = slide.Slide2Bmp(TSlideWriter(1, 1).Colour(7).Vector(0, 1, 32767, 1).End(), 2000, 2000);
  EXPECT_EQ(CountPixels(huge, kWhite, QRect(0, 0, 2000, 1)), 2000);
  // The justified form draws the extent only: a line alone fills the width.
  const QImage justified =
      slide.Slide2BmpJustify(TSlideWriter(1000, 1000).Colour(7).Vector(100, 500, 300, 500).End(), 50, 10, true);
  ASSERT_EQ(justified.size(), QSize(50, 10));
  EXPECT_EQ(CountPixels(justified, kWhite), 50);
  // A fill vertex counts for the extent even when no polygon is filled with it: the line
  // then takes half the width.
  const QImage widened = slide.Slide2BmpJustify(
      TSlideWriter(1000, 1000).Colour(7).Vector(100, 500, 300, 500).FillEdge().Vertex(500, 500).FillEdge().End(), 50,
      10, true);
  EXPECT_NEAR(CountPixels(widened, kWhite), 25, 1);
}

// The wheel's full hues and the seven basic colours agree with ezdxf's default table; its
// other entries follow the slide table of the later releases, which ezdxf does not carry.
TEST(Slide, PaletteAgreesWithEzdxfOnTheSharedEntries) {
  QProcess python;
  python.start("/usr/bin/python3", {"-c", "from ezdxf.colors import DXF_DEFAULT_COLORS as T\n"
                                          "print(' '.join(str(v) for v in T))"});
  ASSERT_TRUE(python.waitForFinished(60000));
  const QStringList table = QString::fromUtf8(python.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
  ASSERT_EQ(table.size(), 256);
  std::vector<int> shared{1, 2, 3, 4, 5, 6, 7};
  for (int i = 10; i < 250; i += 10) shared.push_back(i);
  for (int i : shared) EXPECT_EQ(CSlide::SlideColor(i) & 0xFFFFFF, table[i].toUInt()) << i;
}

TEST(Slide, LibraryDirectoryAndBadOffsets) {
  const QByteArray one = FilledSlide(400, 300, 1), two = FilledSlide(400, 300, 3);
  const auto library = [&](std::int32_t secondOffset) {
    QByteArray slb("AutoCAD Slide Library 1.0\r\n\x1a", 28);
    slb.append(QByteArray(32 - slb.size(), '\0'));
    const std::int32_t first = 32 + 3 * 36;
    const auto entry = [&](const QByteArray& name, std::int32_t offset) {
      QByteArray e = name;
      e.append(QByteArray(32 - e.size(), '\0'));
      for (int k = 0; k < 4; ++k) e.append(char(offset >> (8 * k) & 0xFF));
      slb.append(e);
    };
    entry("ABC   ", first);
    entry("DEF", secondOffset < 0 ? first + std::int32_t(one.size()) : secondOffset);
    entry(QByteArray(), 0);
    slb.append(one).append(two);
    const QString path = qntest::freshDir("slb") + "/symbols.slb";
    qntest::writeFile(path, slb);
    return path;
  };
  CSlide slide;
  const QString good = library(-1);
  const auto list = CSlide::GetList(good);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ(list->back().Name, "");
  EXPECT_EQ(list->back().Offset, QFile(good).size());
  EXPECT_EQ(CountPixels(slide.LoadSlideFromSlb(good, "ABC"), qRgb(255, 0, 0)), 80 * 60);
  EXPECT_EQ(CountPixels(slide.LoadSlideFromSlb(good, "DEF"), qRgb(0, 255, 0)), 80 * 60);
  EXPECT_TRUE(slide.LoadSlideFromSlb(good, "abc").isNull());
  EXPECT_TRUE(slide.LoadSlideFromSlb(good, "XYZ").isNull());
  EXPECT_FALSE(CSlide::GetList(qntest::tempDir() + "/none.slb"));

  // The first slide would end before it starts, or the second lies past the end.
  for (std::int32_t bad : {40, 0x7FFFFFF0}) {
    const QString path = library(bad);
    EXPECT_TRUE(slide.LoadSlideFromSlb(path, "ABC").isNull()) << bad;
    EXPECT_TRUE(slide.LoadSlideFromSlb(path, "DEF").isNull()) << bad;
  }

  const QString sld = qntest::freshDir("sld") + "/one.sld";
  qntest::writeFile(sld, one);
  EXPECT_EQ(slide.LoadSlide(sld, 40, 30).size(), QSize(40, 30));
  const int fd = ::open(QFile::encodeName(good).constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(slide.GetSlide(fd, 32 + 3 * 36, one.size(), 80, 60).pixel(40, 30), qRgb(255, 0, 0));
  // On the screen's background, as Slide2HBmp draws it.
  const QImage onScreen = slide.GetSlideHandle(fd, 32 + 3 * 36, one.size(), 80, 60);
  EXPECT_EQ(onScreen, slide.Slide2HBmp(one, 80, 60));
  EXPECT_TRUE(slide.GetSlideHandle(fd, 1 << 30, 64, 80, 60).isNull());
  ::close(fd);
}
