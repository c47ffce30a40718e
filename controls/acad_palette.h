// The CAD colour index (0 by block, 256 by layer, 1 to 255 palette colours) mapped to RGB and
// back, with the colour dialog that picks an index by its nearest colour.
#pragma once

#include <QtGlobal>

#include <array>
#include <memory>

class QColorDialog;
class QWidget;

namespace qn {

// A colour as the suite stores it: red in the low byte, then green, then blue (0x00BBGGRR).
using TColor = quint32;
constexpr TColor RGBColor(int red, int green, int blue) {
  return TColor(red & 0xFF) | TColor(green & 0xFF) << 8 | TColor(blue & 0xFF) << 16;
}

class TAcadPalette {
 public:
  TAcadPalette();
  ~TAcadPalette();
  TAcadPalette(const TAcadPalette&) = delete;
  TAcadPalette& operator=(const TAcadPalette&) = delete;

  // The entry of the index; black outside 0..255.
  TColor GetColors(int index) const;
  // The entry nearest to the colour (squared RGB distance); ties go to the lowest index.
  int FindColorIndex(TColor color) const;
  // Shows the colour dialog (kept between calls, so it remembers the last choice and the
  // custom colours); on OK `colorIndex` gets the nearest index and the result is true,
  // otherwise `colorIndex` is left alone.
  bool ColorDialogExecute(QWidget* parent, int& colorIndex);

 private:
  std::array<TColor, 256> FPalette;            // index -> colour
  std::unique_ptr<QColorDialog> FColorDialog;  // made at first use
};

}  // namespace qn
