// The CAD colour index table and the nearest-colour search.
#include "controls/acad_palette.h"
#include "common/forms/modal_script.h"

#include <QColorDialog>

namespace qn {

namespace {

// Indexes 10..249: 24 hues 15 degrees apart, each at five brightness levels; the even
// entry is the saturated hue, the odd one halfway (rounded down) to the level's grey.
void FillHueGroups(std::array<TColor, 256>& palette) {
  static constexpr int kLevels[5] = {255, 204, 153, 127, 76};
  for (int group = 0; group < 24; ++group) {
    // Each sector holds one channel at full level and moves a second one up or down, while the
    // third stays 0.
    const int sector = group / 4;  // 60 degrees each
    const int step = group % 4;    // quarters of a sector
    for (int level = 0; level < 5; ++level) {
      const int v = kLevels[level];
      // Whole-number division rounds down: at level 255 and step 1 rising is 63 and falling 191.
      const int rising = v * step / 4;
      const int falling = v * (4 - step) / 4;
      int r = 0, g = 0, b = 0;
      switch (sector) {
        case 0: r = v, g = rising; break;
        case 1: r = falling, g = v; break;
        case 2: g = v, b = rising; break;
        case 3: g = falling, b = v; break;
        case 4: r = rising, b = v; break;
        default: r = v, b = falling; break;
      }
      // Group 1 at level 0 fills 20 with (255, 63, 0) and 21 with (255, 159, 127); the last pair,
      // group 23 at level 4, is 248 and 249.
      const int index = 10 + group * 10 + level * 2;
      palette[size_t(index)] = RGBColor(r, g, b);
      palette[size_t(index + 1)] = RGBColor((r + v) / 2, (g + v) / 2, (b + v) / 2);
    }
  }
}

}  // namespace

TAcadPalette::TAcadPalette() {
  static constexpr TColor kBasic[10] = {
      RGBColor(0, 0, 0),       RGBColor(255, 0, 0),     RGBColor(255, 255, 0),   RGBColor(0, 255, 0),
      RGBColor(0, 255, 255),   RGBColor(0, 0, 255),     RGBColor(255, 0, 255),   RGBColor(255, 255, 255),
      RGBColor(128, 128, 128), RGBColor(192, 192, 192)};
  // The ten basic colours, the 240 hue entries and the six greys from 250 on fill the 256 places
  // without gap or overlap.
  for (int i = 0; i < 10; ++i) FPalette[size_t(i)] = kBasic[i];
  FillHueGroups(FPalette);
  static constexpr int kGreys[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) FPalette[size_t(250 + i)] = RGBColor(kGreys[i], kGreys[i], kGreys[i]);
}

TAcadPalette::~TAcadPalette() = default;

TColor TAcadPalette::GetColors(int index) const {
  // An index outside the table, such as 256 for by layer, gives black.
  return index < 0 || index > 255 ? 0 : FPalette[size_t(index)];
}

int TAcadPalette::FindColorIndex(TColor color) const {
  const int red = int(color & 0xFF), green = int(color >> 8 & 0xFF), blue = int(color >> 16 & 0xFF);
  int best = -1;
  long bestDistance = 0;
  for (int i = 0; i < int(FPalette.size()); ++i) {
    const TColor entry = FPalette[size_t(i)];
    const long dr = red - int(entry & 0xFF), dg = green - int(entry >> 8 & 0xFF), db = blue - int(entry >> 16 & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    // Only a smaller distance replaces the best one, so among equal entries the lowest index wins:
    // pure red gives 1, although 10 is the same colour. The result is always 0 to 255.
    if (best < 0 || distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

bool TAcadPalette::ColorDialogExecute(QWidget* parent, int& colorIndex) {
  if (!FColorDialog) FColorDialog = std::make_unique<QColorDialog>();
  // Qt::Dialog keeps it a window of its own; a plain child would be drawn inside the parent.
  FColorDialog->setParent(parent, FColorDialog->windowFlags() | Qt::Dialog);
  const TColor current = GetColors(colorIndex);
  FColorDialog->setCurrentColor(QColor(int(current & 0xFF), int(current >> 8 & 0xFF), int(current >> 16 & 0xFF)));
  const bool chosen = qn::ExecModal(*FColorDialog) == QDialog::Accepted;
  // Detached again because the palette owns the dialog: as a child it would be deleted together
  // with the parent window.
  FColorDialog->setParent(nullptr, FColorDialog->windowFlags());
  // On cancel the caller's index stays untouched.
  if (!chosen) return false;
  const QColor picked = FColorDialog->selectedColor();
  // The dialog allows free colours, so the pick is brought to the nearest palette entry and may
  // differ slightly from it.
  colorIndex = FindColorIndex(RGBColor(picked.red(), picked.green(), picked.blue()));
  return true;
}

}  // namespace qn
