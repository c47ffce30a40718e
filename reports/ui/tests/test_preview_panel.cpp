// The band layout panel at 96 DPI: millimetres and pixels both ways, the grid snap, dragging
// (kept inside the sheet, centred texts only vertically, Shift moving the other selected
// texts), the ruler numbers, the panel listed once per band; a screenshot of grid and rulers.
#include <gtest/gtest.h>

#include "qn_test_env.h"
#include "reports/ui/preview_panel.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>

using namespace qn;

namespace {

struct Fixture {
  TCustomBand band;
  TPreviewPanel panel;
  Fixture() {
    panel.Dpi = 96;
    panel.resize(800, 200);
    band.SetHeight(40);
    RenderBand(band, panel);
  }
  TEntityControl* Add(TCBEntity* entity, double left, double top) {
    entity->Left = left;
    entity->Top = top;
    entity->AnchorsLR = entity->AnchorsLR == TAnchorsLR::akNone ? TAnchorsLR::akLeft : entity->AnchorsLR;
    RenderBand(band, panel);
    return panel.ControlOf(entity);
  }
};

void Mouse(QWidget* target, QEvent::Type type, QPoint panelPoint, Qt::KeyboardModifiers modifiers = {}) {
  const QPointF local = target->mapFromParent(panelPoint);
  QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
  QApplication::sendEvent(target, &event);
}

void Drag(TEntityControl* control, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
  Mouse(control, QEvent::MouseButtonPress, from, modifiers);
  Mouse(control, QEvent::MouseMove, to, modifiers);
  Mouse(control, QEvent::MouseButtonRelease, to, modifiers);
}

}  // namespace

TEST(PreviewPanel, MillimetresAndPixels) {
  Fixture f;
  EXPECT_EQ(f.panel.Mm2Pixel(10), 38);
  EXPECT_EQ(f.panel.Pixel2MM(38), 10);
  EXPECT_EQ(f.panel.Pixel2MM(1), 0);
  EXPECT_EQ(f.panel.Pixel2MM(2), 1);
  f.panel.UpdateHeight();
  EXPECT_EQ(f.panel.height(), f.panel.Mm2Pixel(40));
}

TEST(PreviewPanel, SnapToTheGrid) {
  Fixture f;
  f.panel.SetSnap(5);
  EXPECT_EQ(f.band.Snap, 5);
  // 8 mm and 7 mm at 100 %, 7.5 mm at 200 %.
  EXPECT_EQ(f.panel.SnapToGrid(30), 10);
  EXPECT_EQ(f.panel.SnapToGrid(26), 5);
  f.band.Zoom = 200;
  EXPECT_EQ(f.panel.Pixel2MM(57), 7.5);
  EXPECT_EQ(f.panel.SnapToGrid(57), 5);
  f.panel.SetSnap(0);
  EXPECT_EQ(f.panel.PointInGrid({13, 17}), QPoint(13, 17));
}

TEST(PreviewPanel, DraggingPicturesAndTexts) {
  Fixture f;
  f.panel.SetSnap(1);
  auto* image = f.band.New<TCBImage>();
  image->Width = image->Height = 20;
  TEntityControl* picture = f.Add(image, 150, 5);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->geometry(), QRect(f.panel.Mm2Pixel(150), f.panel.Mm2Pixel(5), 76, 76));
  // Past the right edge: it stays where it last was inside the sheet.
  const QPoint grip = picture->geometry().center();
  Drag(picture, grip, grip + QPoint(f.panel.Mm2Pixel(100), 0));
  EXPECT_EQ(image->Left, 150);
  EXPECT_LE(picture->geometry().right(), f.panel.Mm2Pixel(210));
  Drag(picture, grip, grip + QPoint(f.panel.Mm2Pixel(20), 0));
  EXPECT_EQ(image->Left, 170);
  EXPECT_EQ(image->Top, 5);

  // A centred text follows the mouse only vertically.
  auto* centred = f.band.New<TCBLabel>();
  centred->Text = QStringLiteral("Centrato");
  centred->AnchorsLR = TAnchorsLR::akCenter;
  TEntityControl* centre = f.Add(centred, 0, 5);
  const int x = centre->x();
  const double top = centred->Top;
  const QPoint from = centre->geometry().center();
  Drag(centre, from, from + QPoint(f.panel.Mm2Pixel(30), f.panel.Mm2Pixel(10)));
  EXPECT_EQ(centre->x(), x);
  EXPECT_NEAR(centred->Top, top + 10, 1);
}

TEST(PreviewPanel, ShiftDragMovesTheOtherSelectedTexts) {
  Fixture f;
  f.panel.SetSnap(1);
  std::vector<TCBLabel*> labels;
  std::vector<TEntityControl*> controls;
  for (int i = 0; i < 3; ++i) {
    labels.push_back(f.band.New<TCBLabel>());
    labels.back()->Text = QStringLiteral("Testo %1").arg(i);
  }
  for (int i = 0; i < 3; ++i) controls.push_back(f.Add(labels[size_t(i)], 10 + 40 * i, 5));
  controls.clear();
  for (TCBLabel* label : labels) controls.push_back(f.panel.ControlOf(label));
  for (TCBLabel* label : labels) f.band.Select(label, false);
  const QPoint from = controls[0]->geometry().topLeft() + QPoint(2, 2);
  Drag(controls[0], from, from + QPoint(f.panel.Mm2Pixel(7), f.panel.Mm2Pixel(4)), Qt::ShiftModifier);
  EXPECT_EQ(labels[0]->Left, 17);
  EXPECT_EQ(labels[0]->Top, 9);
  EXPECT_EQ(labels[1]->Left, 57);
  EXPECT_EQ(labels[1]->Top, 9);
  EXPECT_EQ(labels[2]->Left, 97);
  EXPECT_EQ(labels[2]->Top, 9);
  EXPECT_EQ(f.band.SelCount(), 3);
}

// Whichever edges each text's left and top count from, the others follow the dragged one on
// screen; a centred text keeps its place across.
TEST(PreviewPanel, ShiftDragMovesTheOthersTheSameWayWhateverTheirAnchors) {
  using LR = TAnchorsLR;
  struct Case { uint8_t dragged, other; LR draggedLR, otherLR; };
  for (const Case c : {Case{0, 0, LR::akLeft, LR::akLeft}, Case{0, 1, LR::akLeft, LR::akLeft},
                       Case{1, 0, LR::akLeft, LR::akLeft}, Case{1, 1, LR::akLeft, LR::akLeft},
                       Case{0, 0, LR::akLeft, LR::akRight}, Case{0, 0, LR::akRight, LR::akLeft},
                       Case{0, 0, LR::akRight, LR::akRight}, Case{0, 0, LR::akLeft, LR::akCenter}}) {
    SCOPED_TRACE(testing::Message() << "dragged " << int(c.dragged) << "/" << int(c.draggedLR) << " other "
                                    << int(c.other) << "/" << int(c.otherLR));
    Fixture f;
    f.panel.SetSnap(1);
    auto* dragged = f.band.New<TCBLabel>();
    auto* other = f.band.New<TCBLabel>();
    dragged->Text = QStringLiteral("Trascinato");
    other->Text = QStringLiteral("Altro");
    dragged->Anchors = c.dragged;
    other->Anchors = c.other;
    dragged->AnchorsLR = c.draggedLR;
    other->AnchorsLR = c.otherLR;
    f.Add(dragged, c.draggedLR == LR::akRight ? 120 : 10, 15);
    f.Add(other, 80, 15);
    TEntityControl* control = f.panel.ControlOf(dragged);
    TEntityControl* otherControl = f.panel.ControlOf(other);
    const int draggedX = control->x(), draggedY = control->y();
    const int otherX = otherControl->x(), otherY = otherControl->y();
    const double otherLeft = other->Left;
    f.band.Select(dragged, false);
    f.band.Select(other, false);
    const QPoint from = control->geometry().topLeft() + QPoint(2, 2);
    Drag(control, from, from + QPoint(f.panel.Mm2Pixel(6), f.panel.Mm2Pixel(4)), Qt::ShiftModifier);
    const int across = c.otherLR == LR::akRight ? -6 : c.otherLR == LR::akCenter ? 0 : 6;
    EXPECT_EQ(other->Left, otherLeft + across);
    EXPECT_EQ(other->Top, c.other ? 11 : 19);
    EXPECT_GT(control->x(), draggedX);
    EXPECT_GT(control->y(), draggedY);
    EXPECT_NEAR(otherControl->x() - otherX, c.otherLR == LR::akCenter ? 0 : control->x() - draggedX, 1);
    // The dragged control stays at its snapped pixel place, the others at their millimetres.
    EXPECT_NEAR(otherControl->y() - otherY, control->y() - draggedY, 2);
  }
}

// The company logo: a firm without a logo shows the built-in picture; a picture adjusted to
// its natural size takes it at the band's zoom, one not adjusted keeps the entity's size.
TEST(PreviewPanel, CompanyLogoAndPictureSizes) {
  Fixture f;
  auto* logo = f.band.New<TCBImage>();
  logo->UseCurrentFirmImage = true;
  logo->Width = logo->Height = 10;
  f.Add(logo, 5, 5);
  EXPECT_EQ(logo->Picture.Data, TCBImage::NoLogo().Data);
  EXPECT_EQ(logo->Picture.Format, QByteArray("PNG"));
  EXPECT_EQ(logo->Width, 32);  // 120 x 60 pixels at 96 DPI
  EXPECT_EQ(logo->Height, 16);

  const QString file = qntest::tempDir() + QStringLiteral("/logo.png");
  QImage picture(76, 38, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(file));
  f.band.Zoom = 200;
  TEntityControl* control = f.panel.ControlOf(logo);
  ASSERT_TRUE(control->LoadImage(file));
  EXPECT_EQ(control->size(), QSize(f.panel.Mm2Pixel(20), f.panel.Mm2Pixel(10)));  // 152 x 76 read back in mm
  EXPECT_EQ(logo->Width, 20);
  EXPECT_EQ(logo->Height, 10);

  logo->ImageAdjust = false;
  logo->Width = logo->Height = 30;
  ASSERT_TRUE(control->LoadImage(QStringLiteral("/nonexistent/logo.png")));
  EXPECT_EQ(logo->Picture.Data, TCBImage::NoLogo().Data);
  EXPECT_EQ(control->size(), QSize(f.panel.Mm2Pixel(30), f.panel.Mm2Pixel(30)));
  EXPECT_EQ(logo->Width, 30);

  // A file that is no picture changes nothing.
  qntest::writeFile(file, "testo");
  EXPECT_FALSE(control->LoadImage(file));
  EXPECT_EQ(logo->Picture.Data, TCBImage::NoLogo().Data);
}

TEST(PreviewPanel, RulersGridAndThePanelList) {
  TCustomBand band;
  band.SetHeight(30);
  band.Snap = 5;
  QWidget page;
  TPreviewPanel& top = *new TPreviewPanel(&page);
  TPreviewPanel& left = *new TPreviewPanel(&page);
  TPreviewPanel& strip = *new TPreviewPanel(&page);
  for (TPreviewPanel* p : {&top, &left, &strip}) p->Dpi = 96;
  top.ShowRuler = true;
  top.SetShowGrid(false);
  top.AxisRuler = TAxis::axVertical;
  left.ShowRuler = true;
  left.SetShowGrid(false);
  left.AxisRuler = TAxis::axHorizontal;
  auto* label = band.New<TCBLabel>();
  label->Text = QStringLiteral("Intestazione $02$");
  label->AnchorsLR = TAnchorsLR::akLeft;
  label->Left = 20;
  label->Top = 10;
  for (TPreviewPanel* p : {&top, &left, &strip}) RenderBand(band, *p);
  RenderBand(band, strip);
  EXPECT_EQ(BandPanels(band).size(), 3u);
  band.Select(label, true);

  page.setStyleSheet(QStringLiteral("background: white"));
  page.resize(left.Mm2Pixel(10) + top.Mm2Pixel(210), top.Mm2Pixel(10) + strip.Mm2Pixel(30));
  top.setFixedSize(top.Mm2Pixel(210), top.Mm2Pixel(10));
  top.move(left.Mm2Pixel(10), 0);
  left.setFixedSize(left.Mm2Pixel(10), left.Mm2Pixel(40));
  left.move(0, 0);
  left.SetOffSet(10);
  strip.setGeometry(left.Mm2Pixel(10), top.Mm2Pixel(10), top.Mm2Pixel(210), strip.Mm2Pixel(30));
  const QImage shot = page.grab().toImage();
  const QString shots = qntest::binDir() + QStringLiteral("/../test-output/reports_ui");
  QDir().mkpath(shots);
  shot.save(shots + QStringLiteral("/layout_panel.png"), "PNG");

  ASSERT_FALSE(top.RulerNumbers.empty());
  for (int n : top.RulerNumbers) EXPECT_EQ(n % 5, 0);
  EXPECT_EQ(top.RulerNumbers.back(), 210);
  for (int n : left.RulerNumbers) EXPECT_EQ(n % 5, 0);
  // The grid's silver lines are on the strip, the rulers' black ticks above it.
  const QPoint stripOrigin = strip.geometry().topLeft();
  EXPECT_EQ(shot.pixelColor(stripOrigin + QPoint(strip.Mm2Pixel(5), strip.Mm2Pixel(27))), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(shot.pixelColor(top.geometry().bottomLeft() + QPoint(top.Mm2Pixel(50), -2)), QColor(Qt::black));
}
