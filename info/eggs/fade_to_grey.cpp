#include "info/eggs/fade_to_grey.h"

#include <algorithm>
#include <cmath>

namespace qn::info {
namespace {

// The default rounding mode rounds half to even.
int RoundEven(double value) { return int(std::nearbyint(value)); }

}  // namespace

QRgb FadePixel(QRgb pixel, int level) {
  const int grey = RoundEven(0.3 * qRed(pixel) + 0.59 * qGreen(pixel) + 0.11 * qBlue(pixel)) & 0xFF;
  const int greyPart = RoundEven(grey / 256.0 * (level + 1));
  // Both halves rounded up can pass 255 by one: a channel stays 8 bits without wrapping.
  const auto channel = [&](int c) { return std::min(255, RoundEven(c / 256.0 * (255 - level)) + greyPart); };
  return qRgba(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)), qAlpha(pixel));
}

void FadeToGrey(QImage& bitmap, int level) {
  if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32)
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < bitmap.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    for (int x = 0; x < bitmap.width(); ++x) line[x] = FadePixel(line[x], level);
  }
}

}  // namespace qn::info
