// DWG image directories from arbitrary bytes: the preview reader never reads beyond the
// file, and whatever it hands out lies inside it.
#include "controls/dwg_thumbnail.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray dwg(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QByteArray bytes, format;
  if (!qn::ReadDwgPreviewBytes(dwg, bytes, format)) return 0;
  if (format == "PNG" && bytes.size() > dwg.size()) std::abort();
  if (format == "BMP" && bytes.size() > dwg.size() + 14) std::abort();
  (void)QImage::fromData(bytes, format.constData());
  return 0;
}
