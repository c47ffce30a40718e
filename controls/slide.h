// Slide pictures: a slide file (SLD), a slide of a slide library (SLB) or slide bytes kept
// in a table memo, drawn into an image of a requested size.
//
// Slide file, new-format header (level 2), two-byte values in the byte order the test
// number gives:
//   0  17  identification text        19  2  high x dot (width of the slide space)
//   17  1  type                       21  2  high y dot (height)
//   18  1  level                      23  4  aspect ratio
//   27  2  hardware fill              29  2  test number 0x1234 (0x3412: big-endian file)
//   31     records, each a two-byte word whose high byte tells the kind:
//          00-7F vector (from x; then from y, to x, to y)   FB offset vector (dx1 in the
//          low byte, then signed bytes dy1 dx2 dy2)   FC end of file   FD solid fill (x, y
//          signed; y < 0 starts or ends a polygon)   FE common-endpoint vector (dx low,
//          then a signed dy)   FF new colour (low byte)   80-FA reserved, no content.
// Slide library: a 32-byte header, then 36-byte entries (name, 32 bytes NUL-padded; offset,
// 4 bytes little-endian) up to an entry whose name starts with NUL.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace qn {

struct TSlideEntry {
  QString Name;         // as stored, padding included; empty for the closing entry
  std::int64_t Offset;  // of the slide in the library; the closing entry holds the file size
};

class CSlide {
 public:
  bool Monochrome = false;  // black on white

  // The directory of a library, closed by an entry with an empty name and the file size;
  // nothing when the file does not open.
  static std::optional<std::vector<TSlideEntry>> GetList(const QString& slbName);

  // The slide in `buffer` (header included) drawn into X by Y pixels; a zero X or Y follows
  // from the other by the slide's proportions. Null when the slide has no width or height,
  // or both sizes are 0.
  QImage Slide2Bmp(const QByteArray& buffer, int x, int y);
  // The same on the screen's dark background (white when monochrome).
  QImage Slide2HBmp(const QByteArray& buffer, int x, int y);
  // The drawn extent of the slide instead of its header space; with `stretch` it fills the
  // image in both directions independently.
  QImage Slide2BmpJustify(const QByteArray& buffer, int x, int y, bool stretch);

  // `length` bytes at `pos` of an open file; null when they cannot be read.
  QImage GetSlide(int fileHandle, std::int64_t pos, std::int64_t length, int x, int y);
  // The same drawn as Slide2HBmp draws, on the screen's background.
  QImage GetSlideHandle(int fileHandle, std::int64_t pos, std::int64_t length, int x, int y);
  QImage GetSlideJustify(int fileHandle, std::int64_t pos, std::int64_t length, int x, int y, bool stretch);
  QImage LoadSlide(const QString& sldFile, int x, int y);
  // The slide named `sldName` (stored name with blanks trimmed, compared exactly) of a
  // library; null when the library, the name or a sound directory entry is missing.
  QImage LoadSlideFromSlbXY(const QString& fileName, const QString& sldName, int width, int height);
  QImage LoadSlideFromSlb(const QString& fileName, const QString& sldName) {
    return LoadSlideFromSlbXY(fileName, sldName, 80, 60);
  }

  // The RGB colour of a colour index on a slide (monochrome aside).
  static QRgb SlideColor(int index);

 private:
  QImage Draw(const QByteArray& buffer, int x, int y, QRgb background, bool justify, bool stretch);
  static QByteArray ReadAt(int fileHandle, std::int64_t pos, std::int64_t length);
};

}  // namespace qn
