// Slides from arbitrary bytes, drawn plainly, on the screen background and justified:
// drawing never reads beyond the bytes, never crashes, and gives the size asked for.
#include "controls/slide.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  qn::CSlide slide;
  const QImage plain = slide.Slide2Bmp(bytes, 64, 48);
  if (!plain.isNull() && plain.size() != QSize(64, 48)) std::abort();
  (void)slide.Slide2HBmp(bytes, 0, 40);
  slide.Monochrome = true;
  (void)slide.Slide2BmpJustify(bytes, 40, 30, false);
  (void)slide.Slide2BmpJustify(bytes, 40, 30, true);
  return 0;
}
