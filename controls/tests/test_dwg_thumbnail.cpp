// DWG preview pictures: the sample drawings of every version read back by python3-pil,
// a light background turned dark, damaged image directories, and the switch that turns
// previews off.
#include "common/settings/registry_routines.h"
#include "controls/dwg_thumbnail.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qn;

namespace {

const QString kSamples = QStringLiteral(QN_DWG_SAMPLES);

// What python3-pil makes of a picture file: "width height mode" and, with `pixels`, the
// RGB bytes in hex.
QString PilRead(const QString& path, bool pixels) {
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c",
                "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
                "print(im.size[0], im.size[1], im.mode)\n"
                "if sys.argv[2] == '1': print(im.convert('RGB').tobytes().hex())",
                path, pixels ? "1" : "0"});
  EXPECT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

std::uint32_t U32(const QByteArray& b, int pos) {
  return std::uint8_t(b[pos]) | std::uint8_t(b[pos + 1]) << 8 | std::uint8_t(b[pos + 2]) << 16 |
         std::uint32_t(std::uint8_t(b[pos + 3])) << 24;
}

void Put32(QByteArray& b, int pos, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[pos + k] = char(v >> (8 * k) & 0xFF);
}

// A drawing stand-in with an image directory at 0x40: the given entries and their data.
QByteArray SyntheticDwg(const std::vector<std::pair<int, QByteArray>>& entries) {
  QByteArray dwg("AC1015", 6);
  dwg.append(QByteArray(0x40 - 6, '\0'));
  Put32(dwg, 13, 0x40);
  dwg.append(QByteArray(20, '\0'));
  dwg.append(char(entries.size()));
  int data = 0x40 + 21 + 9 * int(entries.size());
  QByteArray tail;
  for (const auto& [code, bytes] : entries) {
    dwg.append(char(code));
    QByteArray e(8, '\0');
    Put32(e, 0, std::uint32_t(data + tail.size()));
    Put32(e, 4, std::uint32_t(bytes.size()));
    dwg.append(e);
    tail.append(bytes);
  }
  return dwg.append(tail);
}

// A 4 x 2 device-independent bitmap, 24 bits: white background, one black, one red pixel.
QByteArray LightBitmap() {
  QByteArray dib(40, '\0');
  Put32(dib, 0, 40);
  Put32(dib, 4, 4);
  Put32(dib, 8, 2);
  dib[12] = 1;
  dib[14] = 24;
  Put32(dib, 20, 24);
  QByteArray rows;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      if (y == 1 && x == 1) rows.append("\x00\x00\x00", 3);       // black (top row: bottom-up)
      else if (y == 1 && x == 2) rows.append("\x00\x00\xFF", 3);  // red, BGR
      else rows.append("\xFF\xFF\xFF", 3);
    }
  return dib.append(rows);
}

}  // namespace

TEST(DwgPreview, SampleDrawingsOfEveryVersion) {
  const struct {
    const char* file;
    const char* format;
  } samples[] = {{"example_r13.dwg", "BMP"},  {"example_r14.dwg", "BMP"},  {"example_2000.dwg", "BMP"},
                 {"example_2004.dwg", "BMP"}, {"example_2007.dwg", "BMP"}, {"example_2010.dwg", "BMP"},
                 {"example_2013.dwg", "PNG"}, {"example_2018.dwg", "PNG"}};
  const QString out = qntest::freshDir("previews");
  for (const auto& s : samples) {
    SCOPED_TRACE(s.file);
    QByteArray bytes, format;
    ASSERT_TRUE(ReadDwgPreviewFile(kSamples + "/" + s.file, bytes, format));
    EXPECT_EQ(format, s.format);
    const QString path = out + "/" + s.file + (format == "BMP" ? ".bmp" : ".png");
    qntest::writeFile(path, bytes);
    QImage picture;
    ASSERT_TRUE(ReadDwgPreview(kSamples + "/" + s.file, picture));
    if (format == "BMP") {
      // The size python3-pil opens is the one the stored header gives.
      const int width = int(U32(bytes, 14 + 4)), height = int(U32(bytes, 14 + 8));
      EXPECT_EQ(PilRead(path, false).section(' ', 0, 1), QStringLiteral("%1 %2").arg(width).arg(height));
      EXPECT_EQ(picture.size(), QSize(width, height));
    } else {
      const QStringList pil = PilRead(path, true).split('\n');
      ASSERT_EQ(pil.size(), 2);
      const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
      EXPECT_EQ(pil[0].section(' ', 0, 1), QStringLiteral("%1 %2").arg(rgb.width()).arg(rgb.height()));
      QByteArray ours;
      for (int y = 0; y < rgb.height(); ++y)
        ours.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
      EXPECT_EQ(ours.toHex(), pil[1].toLatin1());
    }
  }
}

TEST(DwgPreview, LightBackgroundAndDamagedDirectories) {
  const QString dir = qntest::freshDir("synthetic");
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    qntest::writeFile(dir + "/" + name, bytes);
    return dir + "/" + name;
  };
  const QByteArray header(80, 'h');
  QImage picture;
  ASSERT_TRUE(ReadDwgPreview(write("light.dwg", SyntheticDwg({{1, header}, {2, LightBitmap()}, {3, "wmf"}})),
                             picture));
  ASSERT_EQ(picture.size(), QSize(4, 2));
  EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(1, 0), qRgb(255, 255, 255));
  EXPECT_EQ(picture.pixel(2, 0), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(3, 1), qRgb(0, 0, 0));

  QByteArray bytes, format;
  EXPECT_FALSE(ReadDwgPreviewBytes(SyntheticDwg({{1, header}, {3, "wmf"}, {2, LightBitmap()}}), bytes, format));
  EXPECT_FALSE(ReadDwgPreviewBytes(SyntheticDwg({{2, LightBitmap()}}), bytes, format));  // a single entry
  EXPECT_FALSE(ReadDwgPreviewBytes(SyntheticDwg({{1, header}, {5, "other"}}), bytes, format));

  const QByteArray good = SyntheticDwg({{1, header}, {2, LightBitmap()}});
  QByteArray badAddress = good, badCount = good, badEntry = good, badSize = good;
  Put32(badAddress, 13, 0x7FFFFFF0);
  badCount[0x40 + 20] = char(200);
  Put32(badEntry, 0x40 + 21 + 9 + 1, 0xFFFFFF00);
  Put32(badSize, 0x40 + 21 + 9 + 5, 0x10000000);
  for (const QByteArray& bad : {badAddress, badCount, badEntry, badSize, good.left(10), good.left(0x40 + 25)})
    EXPECT_FALSE(ReadDwgPreviewBytes(bad, bytes, format));
  EXPECT_FALSE(ReadDwgPreview(dir + "/missing.dwg", picture));
}

TEST(DwgPreview, ThumbnailControlAndTheSwitch) {
  const QString key = QStringLiteral("Software\\Norvane\\R12.2\\All Products");
  QWidget form;
  QWidget panel(&form);
  panel.resize(120, 90);
  TDwgThumbnail* thumb = CreateDwgThumbnail(&panel);
  ASSERT_NE(thumb, nullptr);
  EXPECT_TRUE(thumb->objectName().startsWith("DwgThumb"));
  EXPECT_TRUE(RegReadBool(key, "DwgPreview", false));  // written with its default
  panel.show();
  thumb->resize(120, 90);
  ASSERT_TRUE(LoadDwgThumbnail(kSamples + "/example_2000.dwg", thumb));
  const QSize shown = thumb->pixmap().size();
  EXPECT_TRUE(shown.width() == 120 || shown.height() == 90) << shown.width() << "x" << shown.height();
  EXPECT_FALSE(LoadDwgThumbnail(kSamples + "/example_r12.dxf", thumb));

  RegWriteBool(key, "DwgPreview", false);
  EXPECT_EQ(CreateDwgThumbnail(&panel), nullptr);
  RegWriteBool(key, "DwgPreview", true);
}
