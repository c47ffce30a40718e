// Slide pictures drawn into images.
#include "controls/slide.h"

#include "common/messages/app_message_box.h"
#include "common/text/text_routines.h"

#include <QFile>
#include <QPainter>
#include <QPolygon>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kHeaderSize = 31;
constexpr int kMaxFillVertices = 20;
constexpr std::int64_t kSlbHeaderSize = 32;
constexpr int kSlbEntrySize = 36;
constexpr int kSlbNameSize = 32;

// Reads the slide's bytes; every read past the end reports it instead of reading on.
class TSlideReader {
 public:
  explicit TSlideReader(const QByteArray& buffer) : data_(buffer) {
    const int test = Byte(29) | Byte(30) << 8;
    bigEndian_ = test == 0x3412;
    valid_ = test == 0x1234 || test == 0x3412;
  }
  bool Valid() const { return valid_; }
  int Size() const { return int(data_.size()); }
  int Byte(int pos) const { return pos >= 0 && pos < data_.size() ? std::uint8_t(data_[pos]) : 0; }
  int SignedByte(int pos) const { return std::int8_t(std::uint8_t(Byte(pos))); }
  int Word(int pos) const { return bigEndian_ ? Byte(pos) << 8 | Byte(pos + 1) : Byte(pos) | Byte(pos + 1) << 8; }
  int SignedWord(int pos) const { return std::int16_t(std::uint16_t(Word(pos))); }
  bool Has(int pos, int count) const { return pos >= 0 && count >= 0 && pos + count <= data_.size(); }

 private:
  const QByteArray& data_;
  bool bigEndian_ = false;
  bool valid_ = false;
};

// What a walk over the records reports: lines from point to point, polygons, colours.
struct TSlideSink {
  virtual ~TSlideSink() = default;
  virtual void Line(QPoint from, QPoint to) = 0;
  virtual void Fill(const QPolygon& polygon) = 0;
  virtual void Colour(int index) = 0;
  // Every fill vertex read, whether or not its polygon comes to be filled.
  virtual void Vertex(QPoint) {}
};

// Walks the records from the header on; the end of the buffer ends it as the end-of-file
// record does.
void WalkRecords(const TSlideReader& r, TSlideSink& sink) {
  if (!r.Valid()) return;
  QPoint last(0, 0);
  QPolygon fill;
  int pos = kHeaderSize;
  while (r.Has(pos, 2)) {
    const int word = r.Word(pos);
    const int kind = word >> 8;
    const int low = std::int8_t(std::uint8_t(word & 0xFF));
    pos += 2;
    if (kind <= 0x7F) {
      if (!r.Has(pos, 6)) return;
      const QPoint from(word, r.Word(pos));
      const QPoint to(r.Word(pos + 2), r.Word(pos + 4));
      pos += 6;
      sink.Line(from, to);
      last = from;
    } else if (kind == 0xFB) {
      if (!r.Has(pos, 3)) return;
      const QPoint from = last + QPoint(low, r.SignedByte(pos));
      const QPoint to = last + QPoint(r.SignedByte(pos + 1), r.SignedByte(pos + 2));
      pos += 3;
      sink.Line(from, to);
      last = from;
    } else if (kind == 0xFC) {
      return;
    } else if (kind == 0xFD) {
      if (!r.Has(pos, 4)) return;
      const int x = r.SignedWord(pos);
      const int y = r.SignedWord(pos + 2);
      pos += 4;
      if (y >= 0) {
        sink.Vertex(QPoint(x, y));
        if (fill.size() < kMaxFillVertices) fill << QPoint(x, y);
      } else {
        if (fill.size() >= 2) sink.Fill(fill);
        fill.clear();
      }
    } else if (kind == 0xFE) {
      if (!r.Has(pos, 1)) return;
      const QPoint to = last + QPoint(low, r.SignedByte(pos));
      pos += 1;
      sink.Line(last, to);
      last = to;
    } else if (kind == 0xFF) {
      sink.Colour(word & 0xFF);
    }
  }
}

// The extent of every point the records name, fill vertices included, colours ignored.
struct TExtentSink : TSlideSink {
  int xMin = 32767, yMin = 32767, xMax = -32768, yMax = -32768;
  void Grow(QPoint p) {
    xMin = std::min(xMin, p.x());
    xMax = std::max(xMax, p.x());
    yMin = std::min(yMin, p.y());
    yMax = std::max(yMax, p.y());
  }
  void Line(QPoint from, QPoint to) override {
    Grow(from);
    Grow(to);
  }
  void Fill(const QPolygon&) override {}
  void Vertex(QPoint p) override { Grow(p); }
  void Colour(int) override {}
  bool Empty() const { return xMax < xMin || yMax < yMin; }
};

// Draws into the image: slide points mapped by scale and origin, lines without their end
// pixel, polygons filled alternately.
struct TDrawSink : TSlideSink {
  QImage& image;
  bool monochrome;
  double sx, sy;
  double xStart, yStart;
  QPoint shift;  // subtracted from every point (the justified form)
  QRgb colour;

  TDrawSink(QImage& target, bool mono) : image(target), monochrome(mono), colour(qRgb(0, 0, 0)) {}

  QPoint Map(QPoint p) const {
    p -= shift;
    return QPoint(int(std::lround(xStart + p.x() * sx)), int(std::lround(yStart - p.y() * sy)));
  }
  void Plot(int x, int y) {
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) image.setPixel(x, y, colour);
  }
  // Cuts the segment to a frame one pixel wider than the image on every side, so that a
  // slide scaled far beyond the image does not walk millions of pixels off it; an end that
  // was cut lies outside the image, where leaving it out changes nothing.
  bool Clip(QPoint& a, QPoint& b) const {
    const double x0 = a.x(), y0 = a.y(), dx = b.x() - x0, dy = b.y() - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + 2, image.width() + 1 - x0, y0 + 2, image.height() + 1 - y0};
    for (int k = 0; k < 4; ++k) {
      if (p[k] == 0) {
        if (q[k] < 0) return false;
        continue;
      }
      const double t = q[k] / p[k];
      if (p[k] < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      if (t0 > t1) return false;
    }
    const QPoint start(int(std::lround(x0 + t0 * dx)), int(std::lround(y0 + t0 * dy)));
    if (t1 < 1) b = QPoint(int(std::lround(x0 + t1 * dx)), int(std::lround(y0 + t1 * dy)));
    a = start;
    return true;
  }
  void Line(QPoint from, QPoint to) override {
    QPoint a = Map(from);
    QPoint b = Map(to);
    if (!Clip(a, b)) return;
    // Bresenham, the last pixel left out as a device line leaves it.
    const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    const int stepX = a.x() < b.x() ? 1 : -1, stepY = a.y() < b.y() ? 1 : -1;
    int error = dx + dy;
    while (a != b) {
      Plot(a.x(), a.y());
      const int e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        a.rx() += stepX;
      }
      if (e2 <= dx) {
        error += dx;
        a.ry() += stepY;
      }
    }
  }
  void Fill(const QPolygon& polygon) override {
    QPolygon mapped;
    for (const QPoint& p : polygon) mapped << Map(p);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colour));
    painter.drawPolygon(mapped, Qt::OddEvenFill);
  }
  void Colour(int index) override { colour = monochrome ? qRgb(0, 0, 0) : CSlide::SlideColor(index); }
};

}  // namespace

QRgb CSlide::SlideColor(int index) {
  static const std::array<QRgb, 256> table = [] {
    std::array<QRgb, 256> t{};
    const QRgb base[10] = {qRgb(192, 192, 192), qRgb(255, 0, 0),     qRgb(255, 255, 0), qRgb(0, 255, 0),
                           qRgb(0, 255, 255),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(255, 255, 255),
                           qRgb(65, 65, 65),    qRgb(128, 128, 128)};
    for (int i = 0; i < 10; ++i) t[std::size_t(i)] = base[i];
    // The colour wheel: 24 hues 15 degrees apart, five brightness levels each with a light
    // variant two thirds of the way to the level's brightness.
    const double levels[5] = {255, 189, 129, 104, 79};
    for (int i = 10; i < 250; ++i) {
      const int hue = (i - 10) / 10 * 15;
      const double v = levels[(i - 10) % 10 / 2];
      const bool light = (i - 10) % 2 == 1;
      const double f = (hue % 60) / 60.0;
      double rgb[3];
      switch (hue / 60) {
        case 0: rgb[0] = v, rgb[1] = v * f, rgb[2] = 0; break;
        case 1: rgb[0] = v * (1 - f), rgb[1] = v, rgb[2] = 0; break;
        case 2: rgb[0] = 0, rgb[1] = v, rgb[2] = v * f; break;
        case 3: rgb[0] = 0, rgb[1] = v * (1 - f), rgb[2] = v; break;
        case 4: rgb[0] = v * f, rgb[1] = 0, rgb[2] = v; break;
        default: rgb[0] = v, rgb[1] = 0, rgb[2] = v * (1 - f); break;
      }
      int c[3];
      for (int k = 0; k < 3; ++k) c[k] = light ? int(std::lround(v - (v - rgb[k]) / 3)) : int(rgb[k]);
      t[std::size_t(i)] = qRgb(c[0], c[1], c[2]);
    }
    const int greys[5] = {51, 80, 105, 130, 190};
    for (int i = 0; i < 5; ++i) t[std::size_t(250 + i)] = qRgb(greys[i], greys[i], greys[i]);
    t[255] = qRgb(255, 255, 255);
    return t;
  }();
  return table[std::size_t(index & 0xFF)];
}

QImage CSlide::Draw(const QByteArray& buffer, int x, int y, QRgb background, bool justify, bool stretch) {
  if (buffer.size() < kHeaderSize) return QImage();
  const TSlideReader reader(buffer);
  int width = reader.Word(19), height = reader.Word(21);
  TExtentSink extent;
  if (justify) {
    WalkRecords(reader, extent);
    if (extent.Empty()) return QImage();
    width = extent.xMax - extent.xMin + 1;
    height = extent.yMax - extent.yMin + 1;
  }
  if (width <= 0 || height <= 0 || (x <= 0 && y <= 0) || x < 0 || y < 0) return QImage();
  if (x == 0) x = int(qint64(width) * y / height);
  if (y == 0) y = int(qint64(height) * x / width);
  if (x <= 0 || y <= 0 || qint64(x) * y > 16LL * 1024 * 1024) return QImage();  // a picture, not a poster

  QImage image(x, y, QImage::Format_RGB32);
  image.fill(Monochrome ? qRgb(255, 255, 255) : background);
  TDrawSink sink(image, Monochrome);
  const double sx = double(x) / width, sy = double(y) / height;
  const int yTop = justify ? y - 1 : y;
  if (justify && stretch) {
    sink.sx = sx, sink.sy = sy, sink.xStart = 0, sink.yStart = yTop;
  } else if (sx > sy) {
    sink.sx = sink.sy = sy;
    sink.yStart = yTop;
    sink.xStart = (x - int(std::lround(width * sy))) / 2;
  } else {
    sink.sx = sink.sy = sx;
    sink.xStart = 0;
    sink.yStart = yTop - (y - int(std::lround(height * sx))) / 2;
  }
  if (justify) sink.shift = QPoint(extent.xMin, extent.yMin);
  WalkRecords(reader, sink);
  return image;
}

QImage CSlide::Slide2Bmp(const QByteArray& buffer, int x, int y) {
  return Draw(buffer, x, y, qRgb(0, 0, 0), false, false);
}

QImage CSlide::Slide2HBmp(const QByteArray& buffer, int x, int y) {
  return Draw(buffer, x, y, qRgb(0x14, 0x14, 0x14), false, false);
}

QImage CSlide::Slide2BmpJustify(const QByteArray& buffer, int x, int y, bool stretch) {
  return Draw(buffer, x, y, qRgb(0, 0, 0), true, stretch);
}

QByteArray CSlide::ReadAt(int fileHandle, std::int64_t pos, std::int64_t length) {
  if (fileHandle < 0 || pos < 0 || length <= 0 || length > 64LL * 1024 * 1024) return QByteArray();
  QByteArray buffer(qsizetype(length + 20), '\0');  // zeroed beyond the slide
  const ssize_t got = pread(fileHandle, buffer.data(), std::size_t(length), off_t(pos));
  if (got < 0) return QByteArray();
  buffer.truncate(qsizetype(got));
  return buffer;
}

QImage CSlide::GetSlide(int fileHandle, std::int64_t pos, std::int64_t length, int x, int y) {
  const QByteArray buffer = ReadAt(fileHandle, pos, length);
  return buffer.isEmpty() ? QImage() : Slide2Bmp(buffer, x, y);
}

QImage CSlide::GetSlideHandle(int fileHandle, std::int64_t pos, std::int64_t length, int x, int y) {
  const QByteArray buffer = ReadAt(fileHandle, pos, length);
  return buffer.isEmpty() ? QImage() : Slide2HBmp(buffer, x, y);
}

QImage CSlide::GetSlideJustify(int fileHandle, std::int64_t pos, std::int64_t length, int x, int y, bool stretch) {
  const QByteArray buffer = ReadAt(fileHandle, pos, length);
  return buffer.isEmpty() ? QImage() : Slide2BmpJustify(buffer, x, y, stretch);
}

QImage CSlide::LoadSlide(const QString& sldFile, int x, int y) {
  QFile file(sldFile);
  if (!file.open(QIODevice::ReadOnly)) return QImage();
  const QByteArray buffer = file.readAll();
  if (buffer.size() != file.size()) return QImage();
  return Slide2Bmp(buffer, x, y);
}

std::optional<std::vector<TSlideEntry>> CSlide::GetList(const QString& slbName) {
  QFile file(slbName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  std::vector<TSlideEntry> list;
  list.reserve(200);
  if (!file.seek(kSlbHeaderSize)) return list;
  for (;;) {
    const QByteArray entry = file.read(kSlbEntrySize);
    if (entry.size() < kSlbEntrySize || entry[0] == '\0') break;
    const QByteArray name = entry.left(kSlbNameSize);
    const qsizetype nul = name.indexOf('\0');
    const auto* p = reinterpret_cast<const std::uint8_t*>(entry.constData() + kSlbNameSize);
    const std::int64_t offset = std::int64_t(p[0]) | std::int64_t(p[1]) << 8 | std::int64_t(p[2]) << 16 |
                                std::int64_t(p[3]) << 24;
    list.push_back({QString::fromLatin1(nul < 0 ? name : name.left(nul)), offset});
  }
  list.push_back({QString(), file.size()});
  return list;
}

QImage CSlide::LoadSlideFromSlbXY(const QString& fileName, const QString& sldName, int width, int height) {
  const auto list = GetList(fileName);
  if (!list) return QImage();
  const std::int64_t fileSize = list->back().Offset;
  for (std::size_t k = 0; k + 1 < list->size(); ++k) {
    if (AllTrim((*list)[k].Name) != sldName) continue;
    // The directory is outside input: a slide must lie inside the file and end where the
    // next one starts, or there is no picture.
    const std::int64_t start = (*list)[k].Offset;
    const std::int64_t end = (*list)[k + 1].Offset;
    if (start < kSlbHeaderSize || end < start || end > fileSize) return QImage();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    try {
      return GetSlide(file.handle(), start, end - start, width, height);
    } catch (const std::exception& e) {
      AppMessageBox(QString::fromUtf8(e.what()), win::MB_ICONERROR);
      return QImage();
    }
  }
  return QImage();
}

}  // namespace qn
