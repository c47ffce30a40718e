// The CAD colour palette and its combo box: the colour table, the nearest-index search, the
// list items and what a choice in the list does.
#include "common/forms/modal_script.h"
#include "controls/acad_color_combo_box.h"
#include "controls_test_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using qn::RGBColor;
using qn::TAcadColorComboBox;
using qn::TAcadPalette;
using qn::TColor;

namespace {

int Red(TColor c) { return int(c & 0xFF); }
int Green(TColor c) { return int(c >> 8 & 0xFF); }
int Blue(TColor c) { return int(c >> 16 & 0xFF); }

}  // namespace

TEST(AcadPalette, TellingRowsAndTheRangeLimits) {
  const TAcadPalette palette;
  const struct {
    int index, r, g, b;
  } rows[] = {{0, 0, 0, 0},         {1, 255, 0, 0},       {7, 255, 255, 255},   {8, 128, 128, 128},
              {9, 192, 192, 192},   {10, 255, 0, 0},      {11, 255, 127, 127},  {13, 204, 102, 102},
              {20, 255, 63, 0},     {21, 255, 159, 127},  {22, 204, 51, 0},     {24, 153, 38, 0},
              {202, 153, 0, 204},   {250, 51, 51, 51},    {251, 91, 91, 91},    {252, 132, 132, 132},
              {253, 173, 173, 173}, {254, 214, 214, 214}, {255, 255, 255, 255}};
  for (const auto& row : rows) EXPECT_EQ(palette.GetColors(row.index), RGBColor(row.r, row.g, row.b)) << row.index;
  EXPECT_EQ(palette.GetColors(-1), 0u);
  EXPECT_EQ(palette.GetColors(256), 0u);
}

TEST(AcadPalette, EveryOddHueEntryIsHalfwayToItsLevelsGrey) {
  const TAcadPalette palette;
  const int levels[5] = {255, 204, 153, 127, 76};
  for (int index = 11; index <= 249; index += 2) {
    const TColor even = palette.GetColors(index - 1);
    const int grey = levels[(index - 10) % 10 / 2];
    EXPECT_EQ(palette.GetColors(index),
              RGBColor((Red(even) + grey) / 2, (Green(even) + grey) / 2, (Blue(even) + grey) / 2))
        << index;
    // The even entry is the saturated hue at that level.
    EXPECT_EQ(std::max({Red(even), Green(even), Blue(even)}), grey) << index - 1;
    EXPECT_EQ(std::min({Red(even), Green(even), Blue(even)}), 0) << index - 1;
  }
}

TEST(AcadPalette, NearestIndexTiesGoToTheLowest) {
  const TAcadPalette palette;
  EXPECT_EQ(palette.FindColorIndex(RGBColor(255, 255, 255)), 7);
  EXPECT_EQ(palette.FindColorIndex(RGBColor(128, 128, 128)), 8);
  EXPECT_EQ(palette.FindColorIndex(RGBColor(250, 5, 5)), 1);
  EXPECT_EQ(palette.FindColorIndex(RGBColor(0, 0, 0)), 0);
  EXPECT_EQ(palette.FindColorIndex(RGBColor(153, 0, 204)), 202);
}

TEST(AcadColorComboBox, ItemsAndValuesAsTheHostShowsThem) {
  TAcadColorComboBox box;
  const QStringList texts = {"Da layer", "Da blocco", "Rosso",       "Giallo",         "Verde", "Ciano",
                             "Blu",      "Magenta",   "Bianco/Nero", "Altri colori..."};
  ASSERT_EQ(box.count(), texts.size());
  for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(box.itemText(i), texts[i]);
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.ColorSelect(), 0);  // a new box shows "Da layer" and reads 0
  EXPECT_EQ(box.maxVisibleItems(), 20);

  const int values[9] = {256, 0, 1, 2, 3, 4, 5, 6, 7};
  for (int item = 0; item < 9; ++item) {
    box.ListSelectionChanged(item);
    EXPECT_EQ(box.ColorSelect(), values[item]) << item;
  }
  for (int value : {256, 0, 1, 5, 7}) {
    box.SetColorSelect(value);
    EXPECT_EQ(box.itemText(box.currentIndex()), texts[value == 256 ? 0 : value + 1]) << value;
  }
}

TEST(AcadColorComboBox, OutOfRangeValuesAreIgnoredAndOtherIndexesGetANumberItem) {
  TAcadColorComboBox box;
  box.SetColorSelect(3);
  box.SetColorSelect(257);
  box.SetColorSelect(-1);
  EXPECT_EQ(box.ColorSelect(), 3);
  EXPECT_EQ(box.count(), 10);

  box.SetColorSelect(8);
  ASSERT_EQ(box.count(), 11);
  EXPECT_EQ(box.itemText(10), "8");
  EXPECT_EQ(box.currentIndex(), 10);
  const QImage swatch = box.itemIcon(10).pixmap(16, 16).toImage();
  EXPECT_EQ(swatch.pixelColor(5, 5), QColor(128, 128, 128));  // the index's grey inside
  EXPECT_EQ(swatch.pixelColor(1, 1), QColor(Qt::black));      // the frame
  EXPECT_EQ(swatch.pixelColor(14, 14).alpha(), 0);             // the olive is transparent

  box.SetColorSelect(42);
  EXPECT_EQ(box.itemText(10), "42");
  EXPECT_EQ(box.count(), 11);
  box.SetColorSelect(7);
  EXPECT_EQ(box.count(), 10);
  EXPECT_EQ(box.currentText(), "Bianco/Nero");
}

TEST(AcadColorComboBox, OtherColoursThroughTheHandlerOrTheColourDialog) {
  TAcadColorComboBox box;
  box.show();
  int changes = 0;
  box.OnChangeColor = [&changes] { ++changes; };
  box.SetColorSelect(3);

  // The colour dialog cancelled: the value stays, the event fires once.
  qn::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  box.ListSelectionChanged(9);
  EXPECT_EQ(box.ColorSelect(), 3);
  EXPECT_EQ(box.currentText(), "Verde");
  EXPECT_EQ(changes, 1);

  // Confirmed with a colour: its nearest index.
  qn::OnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<QColorDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(204, 51, 0));
    dialog->accept();
  });
  box.ListSelectionChanged(9);
  EXPECT_EQ(box.ColorSelect(), 22);
  EXPECT_EQ(box.currentText(), "22");
  EXPECT_EQ(changes, 2);

  // A handler of its own takes the dialog's place.
  box.OnSelectColor = [](TAcadColorComboBox*, int& index) { index = 250; };
  box.ListSelectionChanged(9);
  EXPECT_EQ(box.ColorSelect(), 250);
  EXPECT_EQ(changes, 3);
  box.ListSelectionChanged(10);  // the number item itself only notifies
  EXPECT_EQ(box.ColorSelect(), 250);
  EXPECT_EQ(changes, 4);
  box.ListSelectionChanged(2);
  EXPECT_EQ(box.ColorSelect(), 1);
  EXPECT_EQ(box.count(), 10);
  EXPECT_EQ(changes, 5);
}

TEST(AcadColorComboBox, OnePaletteSharedUntilTheLastBoxGoes) {
  EXPECT_EQ(TAcadColorComboBox::SharedPalette(), nullptr);
  auto first = std::make_unique<TAcadColorComboBox>();
  TAcadPalette* palette = TAcadColorComboBox::SharedPalette();
  ASSERT_NE(palette, nullptr);
  auto second = std::make_unique<TAcadColorComboBox>();
  EXPECT_EQ(TAcadColorComboBox::SharedPalette(), palette);
  first.reset();
  EXPECT_EQ(TAcadColorComboBox::SharedPalette(), palette);
  second.reset();
  EXPECT_EQ(TAcadColorComboBox::SharedPalette(), nullptr);
}

TEST(AcadColorComboBox, TheDroppedListShowsTheFramedGlyphs) {
  QWidget form;
  form.resize(220, 60);
  auto* box = new TAcadColorComboBox(&form);
  box->setGeometry(10, 10, 200, 24);
  box->SetColorSelect(42);
  form.show();
  box->showPopup();
  ctltest::ProcessEvents(50);
  QWidget* popup = box->view()->window();
  ASSERT_TRUE(popup->isVisible());
  ctltest::SaveScreenshot(popup, "acad_color_combo_dropped");
  // The strip itself: eight black frames on the olive transparent colour.
  const QImage strip = TAcadColorComboBox::PictureStrip().toImage();
  ASSERT_EQ(strip.size(), QSize(128, 16));
  for (int image = 0; image < 8; ++image) {
    EXPECT_EQ(strip.pixelColor(image * 16 + 1, 1), QColor(Qt::black)) << image;
    EXPECT_EQ(strip.pixelColor(image * 16 + 15, 15), QColor(128, 128, 0)) << image;
  }
  EXPECT_EQ(strip.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(strip.pixelColor(4 * 16 + 5, 5), QColor(Qt::blue));
  // The red glyph is drawn in the list beside "Rosso".
  const QImage shot = ctltest::Grab(box->view()->viewport());
  const QRect rossoRow = box->view()->visualRect(box->model()->index(2, 0));
  EXPECT_GT(ctltest::CountColor(shot, rossoRow, QColor(Qt::red)), 50);
  box->hidePopup();
}
