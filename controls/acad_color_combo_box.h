// A drop-down list that shows and picks a CAD colour index as the CAD host does: by layer, by
// block, the seven basic colours, "Altri colori..." and, while one is chosen, the number of
// any other index with its swatch.
#pragma once

#include "controls/acad_palette.h"

#include <QComboBox>

#include <functional>

namespace qn {

class TAcadColorComboBox : public QComboBox {
 public:
  // Replaces the palette's colour dialog for "Altri colori...": may change the index.
  using TSelectColorEvent = std::function<void(TAcadColorComboBox* sender, int& colorIndex)>;

  explicit TAcadColorComboBox(QWidget* parent = nullptr);
  ~TAcadColorComboBox() override;

  int ColorSelect() const { return Selezione; }
  // Taken only when it differs from the current value and lies in 0..256.
  void SetColorSelect(int value);

  // Fired once after every change of the selection made in the list.
  std::function<void()> OnChangeColor;
  TSelectColorEvent OnSelectColor;

  // What a choice of list item `item` does (the list's own change handler).
  void ListSelectionChanged(int item);

  // The palette shared by every colour combo box of the module, while one exists.
  static TAcadPalette* SharedPalette();
  // The eight pictures of the list (16 x 16 each, olive as the transparent colour).
  static QPixmap PictureStrip();

 private:
  void ApplyListChoice(int item);
  void UpdateDisplay();
  void SetSwatch(int value);

  int Selezione = 0;  // 256 by layer, 0 by block, 1..255 palette colour
};

}  // namespace qn
