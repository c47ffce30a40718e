// The drawing frame on the real engine, offscreen: a drawing opens into the panel and shows
// what the drawing kit draws of it; the panel's input pans and zooms it; a damaged file
// opens nothing.
#include "viewer/frame/frm_dwg.h"

#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/render/dk_output.h"

#include "common/messages/resource_text.h"
#include "qn_box_log.h"
#include "qn_test_env.h"
#include "viewer_test_helpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using plotview::TFrmDwg;

QString Sample(const QString& name) { return QStringLiteral(QN_DWG_SAMPLES "/") + name; }

// The kit's picture of a drawing's extents for the panel, on the frame's black. The frame
// gives the engine the rectangle (0, 0, width, height), whose right and bottom edges count as
// pixels: one more column and row than the panel shows.
QImage KitPicture(const QString& path, QSize panel) {
  const QSize size = panel + QSize(1, 1);
  auto db = dk::readDrawingFile(path);
  if (!db) return {};
  dk::DkImageRequest request;
  request.size = size;
  request.background = 0;
  request.antialias = true;
  return dk::renderImage(*db, request).convertToFormat(QImage::Format_RGB32).copy(QRect(QPoint(0, 0), panel));
}

// The boxes of the open itself: those of sibling libraries the engine reaches for (the
// connector, the utilities), which a test build may not hold, are left out.
QStringList OwnBoxes(const QStringList& boxes) {
  QStringList own;
  for (const QString& box : boxes)
    if (!box.contains(QLatin1String("Impossibile trovare il modulo"))) own << box;
  return own;
}

struct ShownFrame {
  ShownFrame() {
    frame.resize(480, 400);
    frame.show();
    QCoreApplication::processEvents();
  }
  QImage panel() { return vwtest::Grab(*frame.Panel()); }
  TFrmDwg frame;
};

TEST(FrameTexts, CaptionsAndHintsComeThroughTheLanguage) {
  qn::SetResourceTranslator([](const QString& text) {
    return text == "Zoom estensioni" ? QStringLiteral("Zoom all") : text == "&Apri..." ? QStringLiteral("&Open...") : QString();
  });
  TFrmDwg frame;
  qn::SetResourceTranslator({});
  EXPECT_EQ(frame.Action("ActionZoomExt")->toolTip(), "Zoom all");
  EXPECT_EQ(frame.Action("ActionOpenFile")->text(), "&Open...");
  EXPECT_EQ(frame.Action("ActionOpenFile")->toolTip(), "Open");
}

TEST(FrameOnEngine, DrawingShowsAsTheKitDrawsItAndPans) {
  const QString path = Sample(QStringLiteral("example_2018.dwg"));
  if (!QFile::exists(path)) GTEST_SKIP() << "sample drawings missing";
  qntest::BoxLog boxes;
  ShownFrame shown;
  TFrmDwg& frame = shown.frame;
  frame.DoOpenFile(path);
  ASSERT_NE(frame.Dwg(), nullptr);
  EXPECT_EQ(win::GetWindowText(frame.PanelWindow()), QStringLiteral("DWG PANEL TARGET"));
  const QImage opened = shown.panel();
  vwtest::KeepPicture(opened, QStringLiteral("frame_example_2018.png"));
  const QImage kit = KitPicture(path, frame.Panel()->size());
  ASSERT_GT(vwtest::ColouredPixels(kit), 200) << "the drawing shows something";
  const int total = kit.width() * kit.height();
  EXPECT_LE(vwtest::PixelsWithoutNeighbour(opened, kit, 48), total / 200);
  EXPECT_LE(vwtest::PixelsWithoutNeighbour(kit, opened, 48), total / 200);

  // A pan drag of 30 right and 20 up sends PanDwg(30, -20): the engine moves the picture by
  // that many device pixels, so it follows the hand.
  frame.DoPan();
  vwtest::MouseDown(frame.Panel(), {200, 200});
  vwtest::MouseMove(frame.Panel(), {230, 180}, Qt::LeftButton);
  vwtest::MouseUp(frame.Panel(), {230, 180});
  const QImage panned = shown.panel();
  const int w = opened.width() - 30, h = opened.height() - 20;
  const int unmoved = vwtest::DifferentPixels(panned.copy(0, 0, w, h), opened.copy(0, 0, w, h), 48);
  const int moved = vwtest::DifferentPixels(panned.copy(30, 0, w, h), opened.copy(0, 20, w, h), 48);
  EXPECT_GT(unmoved, 500);
  EXPECT_LT(moved, unmoved / 4) << "the picture moved right by 30 and up by 20";

  // A middle double click frames the extents again.
  vwtest::Key(frame.Panel(), Qt::Key_Escape);
  vwtest::DoubleClick(frame.Panel(), {10, 10}, Qt::MiddleButton);
  EXPECT_LE(vwtest::DifferentPixels(shown.panel(), opened), total / 200);

  // The wheel zooms about the point and back.
  vwtest::Wheel(frame.Panel(), {240, 200}, 120);
  EXPECT_GT(vwtest::DifferentPixels(shown.panel(), opened), 100);
  frame.DoZoomExt();
  EXPECT_LE(vwtest::DifferentPixels(shown.panel(), opened), total / 200);
  EXPECT_TRUE(OwnBoxes(boxes.boxes).isEmpty()) << boxes.boxes.join(QLatin1Char('\n')).toStdString();
}

// The suite's own drawing of three sheets opens as the kit draws it.
TEST(FrameOnEngine, SheetsDrawingShowsAsTheKitDrawsIt) {
  const QString path = QStringLiteral(QN_VIEWER_TESTDATA "/sheets.dwg");
  qntest::BoxLog boxes;
  ShownFrame shown;
  shown.frame.DoOpenFile(path);
  ASSERT_NE(shown.frame.Dwg(), nullptr);
  EXPECT_EQ(win::GetWindowText(shown.frame.PanelWindow()), QStringLiteral("DWG PANEL TARGET"));
  const QImage opened = shown.panel();
  vwtest::KeepPicture(opened, QStringLiteral("frame_sheets.png"));
  const QImage kit = KitPicture(path, shown.frame.Panel()->size());
  ASSERT_GT(vwtest::ColouredPixels(kit), 200);
  EXPECT_LE(vwtest::PixelsWithoutNeighbour(opened, kit, 48), kit.width() * kit.height() / 200);
  EXPECT_LE(vwtest::PixelsWithoutNeighbour(kit, opened, 48), kit.width() * kit.height() / 200);
  EXPECT_TRUE(OwnBoxes(boxes.boxes).isEmpty()) << boxes.boxes.join(QLatin1Char('\n')).toStdString();
}

// What the screen holds of the panel (not a fresh paint of it) once the events already queued
// are handled.
QImage PanelOnScreen(TFrmDwg& frame) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QRect area(frame.Panel()->mapTo(&frame, QPoint(0, 0)), frame.Panel()->size());
  return frame.screen()->grabWindow(frame.winId(), area.x(), area.y(), area.width(), area.height()).toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Every change of the view reaches the screen in the turn of the event loop that follows it,
// as a real window shows it; closing the drawing leaves the panel's background.
TEST(FrameOnEngine, EveryViewChangeIsOnScreenAtOnce) {
  ShownFrame shown;
  TFrmDwg& frame = shown.frame;
  frame.DoOpenFile(QStringLiteral(QN_VIEWER_TESTDATA "/sheets.dwg"));
  ASSERT_NE(frame.Dwg(), nullptr);
  QImage before = PanelOnScreen(frame);
  ASSERT_GT(vwtest::ColouredPixels(before), 200) << "the drawing shows once opened";
  const QPoint middle(frame.Panel()->width() / 2, frame.Panel()->height() / 2);
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"wheel forward", [&] { vwtest::Wheel(frame.Panel(), middle, 120); }},
      {"wheel back", [&] { vwtest::Wheel(frame.Panel(), middle, -120); }},
      {"zoom in", [&] { frame.Action(QStringLiteral("ActionZoomIn"))->trigger(); }},
      {"zoom out", [&] { frame.Action(QStringLiteral("ActionZoomOut"))->trigger(); }},
      {"sheet 2 alone", [&] { frame.SwitchSheet(QStringLiteral("D_000002"), true); }},
      {"drawing closed", [&] { frame.DoCloseFile(true); }},
  };
  for (const auto& [name, step] : steps) {
    step();
    const QImage after = PanelOnScreen(frame);
    EXPECT_GT(vwtest::DifferentPixels(after, before), 100) << name;
    before = after;
  }
  const QRgb background = frame.Panel()->palette().window().color().rgb();
  EXPECT_EQ(before.pixel(middle), background);
  EXPECT_EQ(before.pixel(3, 3), background) << "nothing of the drawing is left";
}

// Answers the engine's requests one at a time: each step runs once the previous answer has
// been taken, from the event loop the waiting command runs.
void AnswerInTurn(std::vector<std::function<void()>> steps, size_t next = 0) {
  if (next >= steps.size()) return;
  QTimer::singleShot(20, [steps, next] {
    steps[next]();
    AnswerInTurn(steps, next + 1);
  });
}

// A LINE from the toolbar by two clicks and Enter; Ctrl+Z takes it away, Ctrl+Shift+Z brings
// it back.
TEST(FrameOnEngine, LineByClicksIsUndoneAndRedone) {
  ShownFrame shown;
  TFrmDwg& frame = shown.frame;
  frame.DoOpenFile(QStringLiteral(QN_VIEWER_TESTDATA "/sheets.dwg"));
  ASSERT_NE(frame.Dwg(), nullptr);
  const QImage before = shown.panel();
  QWidget* panel = frame.Panel();
  auto click = [panel](QPoint p) {
    return [panel, p] {
      vwtest::MouseMove(panel, p);
      vwtest::MouseDown(panel, p);
      vwtest::MouseUp(panel, p);
    };
  };
  // The command waits for its points inside the toolbar's call.
  // Two clicks in the free band between sheets 1 and 2, then Enter on the empty command line.
  AnswerInTurn({click({157, 12}), click({157, 240}), [&frame] { vwtest::Key(frame.CommandEdit(), Qt::Key_Return); }});
  frame.Action(QStringLiteral("ActionLINE"))->trigger();
  const QImage drawn = shown.panel();
  vwtest::KeepPicture(drawn, QStringLiteral("frame_line.png"));
  EXPECT_GT(vwtest::DifferentPixels(drawn, before), 150) << "the line shows";
  vwtest::Key(panel, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_LE(vwtest::DifferentPixels(shown.panel(), before), 10) << "undone";
  vwtest::Key(panel, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_LE(vwtest::DifferentPixels(shown.panel(), drawn), 10) << "redone";
}

TEST(FrameOnEngine, ZoomWindowShowsTheRectangle) {
  const QString path = Sample(QStringLiteral("example_2018.dwg"));
  if (!QFile::exists(path)) GTEST_SKIP() << "sample drawings missing";
  ShownFrame shown;
  shown.frame.DoOpenFile(path);
  ASSERT_NE(shown.frame.Dwg(), nullptr);
  const QImage opened = shown.panel();
  shown.frame.DoZoomExecute();
  vwtest::MouseDown(shown.frame.Panel(), {100, 100});
  vwtest::MouseMove(shown.frame.Panel(), {200, 180}, Qt::LeftButton);
  vwtest::MouseUp(shown.frame.Panel(), {220, 200});
  EXPECT_EQ(shown.frame.ZoomState(), plotview::kZoomArmed);
  EXPECT_GT(vwtest::DifferentPixels(shown.panel(), opened), 1000);
}

// A damaged file or one that is no drawing: the engine's message, no view.
TEST(FrameOnEngine, BadFilesOpenNothing) {
  const QString folder = qntest::freshDir(QStringLiteral("bad"));
  QByteArray damaged = qntest::readFile(Sample(QStringLiteral("example_2018.dwg")));
  if (damaged.isEmpty()) GTEST_SKIP() << "sample drawings missing";
  damaged.truncate(damaged.size() / 3);
  qntest::writeFile(folder + QStringLiteral("/rotto.dwg"), damaged);
  qntest::writeFile(folder + QStringLiteral("/testo.dwg"), "questo non e' un disegno\n");
  for (const QString& name : {QStringLiteral("/rotto.dwg"), QStringLiteral("/testo.dwg")}) {
    SCOPED_TRACE(name.toStdString());
    qntest::BoxLog boxes;
    ShownFrame shown;
    shown.frame.DoOpenFile(folder + name);
    EXPECT_EQ(shown.frame.Dwg(), nullptr);
    EXPECT_EQ(OwnBoxes(boxes.boxes).size(), 1) << boxes.boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(shown.frame.Action(QStringLiteral("ActionZoomExt"))->isEnabled());
    EXPECT_NE(win::GetWindowText(shown.frame.PanelWindow()), QStringLiteral("DWG PANEL TARGET"));
  }
}

}  // namespace
