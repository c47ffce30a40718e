// The CAD colour combo box.
#include "controls/acad_color_combo_box.h"

#include "common/messages/resource_text.h"

#include <QPainter>
#include <QPixmap>

namespace qn {

namespace {

// Shows a CAD colour index as a list item and turns a chosen item back into an index. The list has
// ten fixed items; an eleventh, with number and swatch, exists only while the index is 8 to 255. A
// choice in the list goes through ListSelectionChanged, which applies it and then notifies, while
// a value set by code only redraws. All boxes share one palette, which lives as long as at least
// one box does.
constexpr int kImageSize = 16;
constexpr int kOtherColoursItem = 9;
constexpr int kNumberItem = 10;
const QColor kTransparent(128, 128, 0);  // the olive background of the pictures

TAcadPalette* sharedPalette = nullptr;
int liveBoxes = 0;

// The lowest byte is red, then green, then blue: 0x0000FF is pure red.
QColor ToQColor(TColor color) { return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF)); }

QIcon MaskedIcon(const QPixmap& picture) {
  QPixmap masked = picture;
  masked.setMask(picture.createMaskFromColor(kTransparent, Qt::MaskInColor));
  return QIcon(masked);
}

}  // namespace

QPixmap TAcadColorComboBox::PictureStrip() {
  QPixmap strip(8 * kImageSize, kImageSize);
  strip.fill(kTransparent);
  QPainter painter(&strip);
  const QColor fills[6] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
  for (int image = 0; image < 8; ++image) {
    const QRect frame(image * kImageSize + 1, 1, 12, 12);
    painter.fillRect(frame, Qt::black);
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    if (image < 6) {
      painter.fillRect(inside, fills[image]);
    } else if (image == 6) {
      // Only the left half turns white; the right half keeps the black of the frame, which gives
      // the picture for white/black.
      painter.fillRect(inside.adjusted(0, 0, -inside.width() / 2, 0), Qt::white);
    } else {
      // By layer, by block and other colours: four small quarters of colour.
      const int half = inside.width() / 2;
      painter.fillRect(QRect(inside.left(), inside.top(), half, half), Qt::red);
      painter.fillRect(QRect(inside.left() + half, inside.top(), inside.width() - half, half), Qt::green);
      painter.fillRect(QRect(inside.left(), inside.top() + half, half, inside.height() - half), Qt::blue);
      painter.fillRect(QRect(inside.left() + half, inside.top() + half, inside.width() - half, inside.height() - half),
                       Qt::yellow);
    }
  }
  return strip;
}

TAcadPalette* TAcadColorComboBox::SharedPalette() { return sharedPalette; }

TAcadColorComboBox::TAcadColorComboBox(QWidget* parent) : QComboBox(parent) {
  // The first box makes the palette and the last one to go deletes it, so constructor and
  // destructor must keep the count in step.
  if (liveBoxes++ == 0) sharedPalette = new TAcadPalette;
  setMaxVisibleItems(20);
  setIconSize(QSize(kImageSize, kImageSize));
  const QPixmap strip = PictureStrip();
  const auto image = [&strip](int n) { return MaskedIcon(strip.copy(n * kImageSize, 0, kImageSize, kImageSize)); };
  const struct {
    const char* text;
    int picture;
  } items[] = {{"Da layer", 7}, {"Da blocco", 7}, {"Rosso", 0},   {"Giallo", 1},          {"Verde", 2},
               {"Ciano", 3},    {"Blu", 4},       {"Magenta", 5}, {"Bianco/Nero", 6}, {"Altri colori...", 7}};
  for (const auto& item : items) addItem(image(item.picture), ResourceText(QString::fromUtf8(item.text)));
  setCurrentIndex(0);
  // The activated signal comes only from the user's choice, so the setCurrentIndex calls in
  // UpdateDisplay do not lead back into the handler.
  connect(this, &QComboBox::activated, this, [this](int item) { ListSelectionChanged(item); });
}

TAcadColorComboBox::~TAcadColorComboBox() {
  OnChangeColor = nullptr;
  OnSelectColor = nullptr;
  if (--liveBoxes == 0) {
    delete sharedPalette;
    sharedPalette = nullptr;
  }
}

void TAcadColorComboBox::SetColorSelect(int value) {
  if (value == Selezione || value < 0 || value > 256) return;
  Selezione = value;
  UpdateDisplay();
}

void TAcadColorComboBox::UpdateDisplay() {
  // The old number item goes first, so that the new swatch, added at the end, lands on index 10
  // again.
  if (count() > kNumberItem) removeItem(kNumberItem);
  if (Selezione == 0) {
    setCurrentIndex(1);
  } else if (Selezione == 256) {
    setCurrentIndex(0);
  } else if (Selezione <= 7) {
    // Colours 1 to 7 follow the two "by" items: red, index 1, is item 2.
    setCurrentIndex(Selezione + 1);
  } else {
    SetSwatch(Selezione);
    setCurrentIndex(kNumberItem);
  }
  update();
}

void TAcadColorComboBox::SetSwatch(int value) {
  QPixmap swatch(kImageSize, kImageSize);
  swatch.fill(kTransparent);
  QPainter painter(&swatch);
  painter.fillRect(QRect(1, 1, 10, 10), Qt::black);
  painter.fillRect(QRect(2, 2, 8, 8), ToQColor(sharedPalette->GetColors(value)));
  // Painting ends before the pixmap is read to make its mask.
  painter.end();
  addItem(MaskedIcon(swatch), QString::number(value));
}

void TAcadColorComboBox::ListSelectionChanged(int item) {
  // Fired once whatever the choice does, also when a handler of it throws.
  try {
    ApplyListChoice(item);
  } catch (...) {
    if (OnChangeColor) OnChangeColor();
    throw;
  }
  if (OnChangeColor) OnChangeColor();
}

void TAcadColorComboBox::ApplyListChoice(int item) {
  // The number item stands for the index already selected, so there is nothing to change.
  if (item == kNumberItem) return;
  if (item == kOtherColoursItem) {
    if (OnSelectColor) {
      OnSelectColor(this, Selezione);
    } else {
      int chosen = Selezione;
      if (sharedPalette->ColorDialogExecute(window(), chosen)) Selezione = chosen;
    }
    // Needed after a cancelled dialog too: it moves the list from "Altri colori..." back to the
    // item of the current index.
    UpdateDisplay();
    return;
  }
  if (item < 0 || item > 8) return;
  // The reverse of UpdateDisplay: item 0 gives 256, item 1 gives 0 and item 4 gives 3, green.
  Selezione = item == 0 ? 256 : item - 1;
  if (count() > kNumberItem) removeItem(kNumberItem);
}

}  // namespace qn
