// The engine's view host in the test's own process: the application object's answers to the
// drawing kit (file search, password, progress), the kit that refuses to start, the open of
// a drawing with its graphics modules and viewport borders, the rubber-band zoom, the zoom
// to a point and the view actions of DwgInteract.
#include "drawcore.h"

#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/view/application.h"
#include "platform/drawkit/dk_kit.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/render/dk_fonts.h"
#include "platform/drawkit/render/dk_gs_module.h"
#include "platform/win/window.h"

#include "drawcore_host.h"
#include "qn_test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;

std::u16string U(const QString& text) { return dctest::U(text); }

// A box from (0, 0) to (10, 10) and a line far from it, in model space; a paper layout
// with two viewports, active when `paper` is "1".
const char* const kMakeDrawing = R"(import ezdxf, sys
doc = ezdxf.new('R2000')
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (10, 0), (10, 10), (0, 10)], close=True, dxfattribs={'color': 1})
msp.add_line((50, 50), (60, 50), dxfattribs={'color': 3})
layout = doc.layouts.get('Layout1')
layout.add_viewport(center=(100, 100), size=(80, 60), view_center_point=(5, 5), view_height=20)
layout.add_viewport(center=(200, 100), size=(80, 60), view_center_point=(55, 50), view_height=20)
doc.header['$TILEMODE'] = 0 if sys.argv[2] == '1' else 1
doc.saveas(sys.argv[1]))";

// The drawing above in a fresh folder; empty without ezdxf.
QString MakeDrawing(const QString& name, bool paper = false) {
  const QString path = qntest::freshDir(name) + QStringLiteral("/disegno.dxf");
  const QString out = dctest::RunPython(QLatin1String(kMakeDrawing), {path, paper ? QStringLiteral("1") : QStringLiteral("0")});
  return out.isEmpty() && QFile::exists(path) ? path : QString();
}

CDwg* ViewOf(DcView* view) { return reinterpret_cast<CDwg*>(view); }

// Where a drawing point shows on the device, in pixels.
QPointF DevicePoint(const dk::DkGsView& view, double x, double y) { return view.worldToDevice().map(QPointF(x, y)); }
// The drawing point under a device pixel.
QPointF DrawingPoint(const dk::DkGsView& view, double x, double y) {
  return view.worldToDevice().inverted().map(QPointF(x, y));
}

// ---- the application object's answers ----

TEST(HostServices, FontSearchByNameThenFoldersThenTheKit) {
  const QString home = qntest::freshDir(QStringLiteral("fonts"));
  for (const QString& dir : {QStringLiteral("/own"), QStringLiteral("/f1"), QStringLiteral("/f2"), QStringLiteral("/drawing")})
    QDir().mkpath(home + dir);
  for (const QString& file : {QStringLiteral("/own/romans.shx"), QStringLiteral("/f2/romans.shx"), QStringLiteral("/f1/isocp.shx"),
                              QStringLiteral("/f2/isocp.shx"), QStringLiteral("/f2/simplex.fnt"),
                              QStringLiteral("/drawing/arial.ttf"), QStringLiteral("/drawing/gdt")})
    qntest::writeFile(home + file, "font");
  auto db = dk::DkDatabase::create();
  db->setFileName(home + QStringLiteral("/drawing/schema.dwg"));
  CDrawcoreExApp& app = TheApp();
  const QStringList kept = app.searchPaths;
  app.searchPaths = {home + QStringLiteral("/f1/"), home + QStringLiteral("/f2/")};
  struct Case {
    QString name;
    QString found;  // below `home`; empty: nothing
  };
  const Case cases[] = {
      {home + QStringLiteral("/own/romans"), QStringLiteral("/own/romans.shx")},  // unchanged first, with ".shx"
      {QStringLiteral("romans"), QStringLiteral("/f2/romans.shx")},              // then each folder in order
      {QStringLiteral("isocp"), QStringLiteral("/f1/isocp.shx")},
      {QStringLiteral("simplex.fnt"), QStringLiteral("/f2/simplex.fnt")},         // a dot keeps the extension
      {QStringLiteral("arial.ttf"), QStringLiteral("/drawing/arial.ttf")},        // then the kit: beside the drawing
      {QStringLiteral("gdt"), QStringLiteral("/drawing/gdt")},                    // the kit searches the name as given
      {QStringLiteral("C:romans"), QString()},                                    // a drive skips the list
      {home + QStringLiteral("/nowhere/romans"), QString()},                      // so does an absolute path
      {QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString found = app.findFile(c.name, db.get(), dk::DkFindFileHint::kFontFile);
    EXPECT_EQ(found, c.found.isEmpty() ? QString() : home + c.found);
  }
  app.searchPaths = kept;
}

// A TrueType file a text style names is drawn with when the search finds it in a folder.
TEST(HostServices, TrueTypeFileFoundInAFolderIsDrawnWith) {
  const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
  if (!QFile::exists(source)) GTEST_SKIP() << "no DejaVu fonts";
  const QString folder = qntest::freshDir(QStringLiteral("ttf"));
  ASSERT_TRUE(QFile::copy(source, folder + QStringLiteral("/stilequadro.ttf")));
  CDrawcoreExApp& app = TheApp();
  const QStringList kept = app.searchPaths;
  app.searchPaths = {folder + QStringLiteral("/")};
  EXPECT_EQ(dk::DkFontTable::instance().familyFor(QStringLiteral("stilequadro.ttf")), QStringLiteral("DejaVu Serif"));
  app.searchPaths = kept;
}

std::vector<int> g_percents;
void RecordPercent(int32_t percent) { g_percents.push_back(percent); }

TEST(HostServices, MeterSendsEachPercentOnceAndZeroAtStop) {
  SetMeterFunction(&RecordPercent);
  CDrawcoreExApp& app = TheApp();
  g_percents.clear();
  app.setLimit(200);
  for (int i = 0; i < 200; ++i) app.meterProgress();
  app.stop();
  std::vector<int> expected;
  for (int p = 1; p <= 100; ++p) expected.push_back(p);
  expected.push_back(0);
  EXPECT_EQ(g_percents, expected);

  // Counting past the limit keeps a full meter; a limit of 0 sends nothing until stop.
  g_percents.clear();
  app.setLimit(2);
  for (int i = 0; i < 5; ++i) app.meterProgress();
  app.setLimit(0);
  app.meterProgress();
  app.stop();
  EXPECT_EQ(g_percents, (std::vector<int>{50, 100, 0}));
  SetMeterFunction(nullptr);
}

int g_passwordCalls = 0;
int32_t g_passwordAnswer = 1;
int32_t LongPassword(int32_t* length, char16_t* buffer) {
  ++g_passwordCalls;
  for (int i = 0; i < 256; ++i) buffer[i] = u'a' + char16_t(i % 26);
  *length = 300;
  return g_passwordAnswer;
}

TEST(HostServices, PasswordOfAtMost256Characters) {
  CDrawcoreExApp& app = TheApp();
  QString password = QStringLiteral("x");
  SetPwdFunction(nullptr);
  EXPECT_FALSE(app.getPassword(QStringLiteral("a.dwg"), false, password));
  SetPwdFunction(&LongPassword);
  g_passwordAnswer = 1;
  ASSERT_TRUE(app.getPassword(QStringLiteral("a.dwg"), false, password));
  EXPECT_EQ(password.size(), 256);
  EXPECT_TRUE(password.startsWith(QStringLiteral("abc")));
  g_passwordAnswer = 0;
  EXPECT_FALSE(app.getPassword(QStringLiteral("a.dwg"), false, password));
  SetPwdFunction(nullptr);
}

// ---- opening ----

TEST(ViewOpen, ProtectedDrawingAsksThePasswordOnceAndIsNotSetUp) {
  const QByteArray sample = qntest::readFile(dctest::Sample(QStringLiteral("example_2004.dwg")));
  if (sample.isEmpty()) GTEST_SKIP() << "sample drawings missing";
  QByteArray locked = sample;
  locked[0x18] = 1;
  const QString path = qntest::freshDir(QStringLiteral("locked")) + QStringLiteral("/protetto.dwg");
  qntest::writeFile(path, locked);
  SetPwdFunction(&LongPassword);
  for (int32_t answer : {0, 1}) {
    SCOPED_TRACE(answer);
    g_passwordAnswer = answer;
    g_passwordCalls = 0;
    SetCurrentDrxDb(nullptr);
    dctest::BoxLog boxes;
    EXPECT_EQ(OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(g_passwordCalls, 1);
    EXPECT_EQ(boxes.boxes, QStringList{QStringLiteral("[Errore] Disegno protetto da password. -> 1")});
    EXPECT_EQ(CurrentDrxDb(), nullptr) << "nothing was set up";
    EXPECT_EQ(CurrentDwg(), nullptr);
  }
  SetPwdFunction(nullptr);
}

// The graphics module of view context A follows the flags; B always has GDI. Each module
// counts the devices it made.
TEST(ViewOpen, GraphicsModuleByFlagsAndAModuleThatFails) {
  const QString path = MakeDrawing(QStringLiteral("flags"));
  if (path.isEmpty()) GTEST_SKIP() << "no ezdxf";
  // A fresh start of the kit: no module loaded yet.
  TheApp().ExitInstance();
  ASSERT_TRUE(TheApp().InitInstance());
  dk::DkModuleRegistry& registry = dk::DkModuleRegistry::instance();
  EXPECT_EQ(registry.staticModuleNames().mid(0, 18), StaticModuleNames());
  EXPECT_EQ(registry.loadModule(QStringLiteral("NessunModulo")), nullptr) << "an unknown name loads nothing";
  EXPECT_TRUE(registry.loadedModuleNames().isEmpty());
  auto made = [&](const char* name) {
    auto* module = dynamic_cast<dk::DkGsModule*>(registry.loadModule(QString::fromLatin1(name)));
    return module ? module->devicesMade() : -1;
  };

  DcView* view = OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 1, nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  const QStringList loaded = registry.loadedModuleNames();
  EXPECT_EQ(loaded.mid(0, 11), (QStringList{"ModelerGeometry", "GripPoints", "DbCommands", "ExCommands", "PlotSettingsValidator",
                                            "TD_PdfExport", "QnCommandsModule", "OdPrcModule", "OdPrcBaseExport",
                                            "OdDwg2PrcExport", "PdfPublish"}));
  EXPECT_EQ(loaded.mid(11), (QStringList{"WinGDI.gs", "WinOpenGL.txv", "WinDirectX.txv"})) << "OpenGL before DirectX";
  EXPECT_EQ(made(dk::kDirectXModule), 1);
  EXPECT_EQ(made(dk::kOpenGlModule), 0);
  EXPECT_EQ(made(dk::kGdiModule), 1) << "context B";
  EXPECT_EQ(ViewOf(view)->ActiveDevice(), ViewOf(view)->ViewContext(true).device.get());
  EXPECT_EQ(ViewOf(view)->ViewContext(true).module, registry.loadModule(QString::fromLatin1(dk::kDirectXModule)));
  // The graphics contexts: A's bound to the drawing, B's to none; both answer OLESTARTUP on
  // whatever the drawing says (off here).
  const dk::DkGiContextForDbDatabase* contextA = ViewOf(view)->ViewContext(true).giContext.get();
  ASSERT_NE(contextA, nullptr);
  EXPECT_EQ(contextA->database(), ViewOf(view)->Database());
  EXPECT_EQ(contextA->options() & 0xD2, 0x82u);
  EXPECT_EQ(ViewOf(view)->Database()->headerInt(QStringLiteral("$OLESTARTUP"), 0), 0);
  EXPECT_TRUE(contextA->oleStartup());
  EXPECT_TRUE(ViewOf(view)->ViewContext(false).giContext->oleStartup());
  EXPECT_EQ(ViewOf(view)->ViewContext(false).giContext->database(), nullptr);
  // A background set belongs to the context drawing then; the other keeps its own.
  SetBGMode(view, 1, 0);
  EXPECT_EQ(ViewOf(view)->ViewContext(true).background, 0xFFFFFFu);
  EXPECT_EQ(ViewOf(view)->ViewContext(false).background, 0u);
  ASSERT_EQ(DwgInteract(view, DC_OP_VIEW_CONTEXT_B, 0, 0, 0, nullptr), 1);
  SetBGMode(view, 2, 0x336699);
  EXPECT_EQ(ViewOf(view)->ViewContext(false).background, 0x336699u);
  EXPECT_EQ(ViewOf(view)->ViewContext(true).background, 0xFFFFFFu);
  FreeDwg(view);

  for (int flags : {0, 2}) {
    view = OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, flags, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    FreeDwg(view);
  }
  EXPECT_EQ(made(dk::kGdiModule), 5) << "flags other than 1 pick GDI";
  EXPECT_EQ(made(dk::kDirectXModule), 1);

  // A graphics module that does not load: no view, no message, no current drawing.
  DcView* other = OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  registry.setLoadFault(QString::fromLatin1(dk::kGdiModule), true);
  {
    dctest::BoxLog boxes;
    EXPECT_EQ(OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(CurrentDwg(), nullptr);
    auto db = dk::DkDatabase::create();
    EXPECT_EQ(LoadDwg(db.release(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr), nullptr);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join('\n').toStdString();
    // DirectX still draws view context A; only B has no device.
    DcView* directX = OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 1, nullptr, nullptr);
    ASSERT_NE(directX, nullptr);
    EXPECT_EQ(ViewOf(directX)->ViewContext(false).device, nullptr);
    EXPECT_EQ(DwgInteract(directX, DC_OP_VIEW_CONTEXT_B, 0, 0, 0, nullptr), 1);
    EXPECT_FALSE(ViewOf(directX)->IsValid()) << "B has no device";
    EXPECT_EQ(DwgInteract(directX, DC_OP_MOUSEMOVE, 5, 5, 0, nullptr), 0) << "no device, no views";
    EXPECT_EQ(DwgInteract(directX, DC_OP_VIEW_CONTEXT_A, 0, 0, 0, nullptr), 1) << "A can be had back";
    EXPECT_TRUE(ViewOf(directX)->IsValid());
    FreeDwg(directX);
  }
  registry.setLoadFault(QString::fromLatin1(dk::kGdiModule), false);
  FreeDwg(other);
}

// Loading the database the view already holds keeps it and builds the two contexts anew.
TEST(ViewOpen, LoadingTheViewsOwnDatabaseRebuildsOnlyTheContexts) {
  auto* gdi = dynamic_cast<dk::DkGsModule*>(dk::DkModuleRegistry::instance().loadModule(QString::fromLatin1(dk::kGdiModule)));
  ASSERT_NE(gdi, nullptr);
  auto db = dk::DkDatabase::create();
  dk::DkDatabase* raw = db.get();
  CDwg view;
  view.Load(0, std::move(db));
  const int made = gdi->devicesMade();
  view.Load(0, std::unique_ptr<dk::DkDatabase>(raw));
  EXPECT_EQ(view.Database(), raw);
  EXPECT_TRUE(view.IsValid());
  EXPECT_EQ(gdi->devicesMade(), made + 2);
}

// Borders show on every view when model space is active; in paper space on every view but
// the overall paper view. CSimpleDwg (the quick view's) opens without choosing a layout.
TEST(ViewOpen, ViewportBordersByTheActiveSpace) {
  for (bool paper : {false, true}) {
    SCOPED_TRACE(paper);
    const QString path = MakeDrawing(paper ? QStringLiteral("paper") : QStringLiteral("model"), paper);
    if (path.isEmpty()) GTEST_SKIP() << "no ezdxf";
    CSimpleDwg drawing;
    ASSERT_TRUE(drawing.Open(path, 0));
    for (bool contextA : {true, false}) {
      const dk::DkGsDevice* device = drawing.ViewContext(contextA).device.get();
      ASSERT_NE(device, nullptr);
      if (!paper) {
        ASSERT_EQ(device->numViews(), 1);
        EXPECT_FALSE(device->viewAt(0)->isViewportBorderVisible()) << "one view has no border";
        continue;
      }
      ASSERT_EQ(device->numViews(), 3) << "the paper view and two viewports";
      EXPECT_FALSE(device->viewAt(0)->isViewportBorderVisible());
      for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(device->viewAt(i)->isViewportBorderVisible()) << i;
        EXPECT_EQ(device->viewAt(i)->viewportBorderColor(), device->logicalPalette()[7]);
      }
    }
    EXPECT_EQ(CurrentDrxDb(), drawing.Database());
  }
  EXPECT_EQ(CurrentDrxDb(), nullptr) << "a drawing that goes is no longer current";
}

// ---- zoom window, zoom to a point, view actions ----

class ViewInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    path = MakeDrawing(QStringLiteral("window"));
    if (path.isEmpty()) GTEST_SKIP() << "no ezdxf";
    widget.resize(200, 100);
    widget.show();
    window = win::WindowForWidget(&widget);
    handle = OpenDwg(U(path).c_str(), reinterpret_cast<void*>(window), DC_CANVAS_WINDOW, 0, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    DrawDwg(handle);
  }
  void TearDown() override { FreeDwg(handle); }
  CDwg& view() { return *ViewOf(handle); }
  dk::DkGsView& first() { return *view().FirstView(); }
  QImage Grab() {
    QCoreApplication::processEvents();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QString path;
  QWidget widget;
  win::HWND window = 0;
  DcView* handle = nullptr;
};

TEST_F(ViewInWindow, RubberBandIsDrawnInXorAndAFlatOneZoomsNothing) {
  const QImage before = Grab();
  const dk::DkPoint3 target = first().target();
  const double field = first().fieldWidth();
  const DcPoint start{20, 20};
  InitZoomRect(handle, &start);
  const DcPoint corners[] = {{80, 60}, {120, 70}, {30, 90}};
  for (const DcPoint& corner : corners) {
    DrawZoomRect(handle, &corner, 0);
    const QImage shown = Grab();
    int changed = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) changed += shown.pixel(x, y) != before.pixel(x, y);
    // Every other pixel of the outline is inverted.
    const int outline = 2 * (std::abs(corner.x - start.x) + std::abs(corner.y - start.y));
    EXPECT_NEAR(changed, outline / 2, 2) << corner.x;
    EXPECT_TRUE(view().ZoomRectShown());
  }
  // Ended on the start's row: the band goes and the camera stays.
  const DcPoint flat{150, 20};
  DrawZoomRect(handle, &flat, 1);
  EXPECT_FALSE(view().ZoomRectShown());
  EXPECT_EQ(Grab(), before);
  EXPECT_EQ(first().target().x, target.x);
  EXPECT_EQ(first().target().y, target.y);
  EXPECT_EQ(first().fieldWidth(), field);
  // After the end the band is off the screen: the next move draws one band, erases none.
  DrawZoomRect(handle, &corners[0], 0);
  int changed = 0;
  const QImage again = Grab();
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) changed += again.pixel(x, y) != before.pixel(x, y);
  EXPECT_NEAR(changed, (80 - 20) + (60 - 20), 2);
  const DcPoint column{20, 80};
  DrawZoomRect(handle, &column, 1);
  EXPECT_EQ(Grab(), before);
}

TEST_F(ViewInWindow, BandAroundTheBoxFillsTheViewWithIt) {
  const QPointF a = DevicePoint(first(), 0, 0), b = DevicePoint(first(), 10, 10);
  const DcPoint start{int(std::lround(std::min(a.x(), b.x()))), int(std::lround(std::min(a.y(), b.y())))};
  const DcPoint corner{int(std::lround(std::max(a.x(), b.x()))), int(std::lround(std::max(a.y(), b.y())))};
  InitZoomRect(handle, &start);
  DrawZoomRect(handle, &corner, 0);
  DrawZoomRect(handle, &corner, 1);
  const QRectF area = first().viewportRect();
  const QRectF box = QRectF(DevicePoint(first(), 0, 0), DevicePoint(first(), 10, 10)).normalized();
  // The band's corners and centre are whole pixels: one pixel of it, zoomed, is the margin.
  const double onePixel = area.height() / (corner.y - start.y);
  EXPECT_NEAR(box.center().x(), area.center().x(), onePixel);
  EXPECT_NEAR(box.center().y(), area.center().y(), onePixel);
  EXPECT_NEAR(box.height(), area.height(), 3) << "the box fills the view's height";
  EXPECT_LE(box.width(), area.width() + 1);
  // The window shows the zoomed picture: the box's red outline from the top to the bottom.
  const QImage shown = Grab();
  int top = 100, bottom = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const QRgb p = shown.pixel(x, y);
      if (qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  EXPECT_LE(top, 4);
  EXPECT_GE(bottom, 95);
}

TEST_F(ViewInWindow, ZoomPositionCentresThePointAfterZoomingInByFour) {
  view().ZoomStep(0);
  const double field = first().fieldWidth();
  ZoomPosition(handle, 55, 50);
  EXPECT_NEAR(first().fieldWidth(), field / 4, 1e-9);
  EXPECT_NEAR(first().target().x, 55, 1e-9);
  EXPECT_NEAR(first().target().y, 50, 1e-9);
  const QPointF centre = DevicePoint(first(), 55, 50);
  EXPECT_NEAR(centre.x(), first().viewportRect().center().x(), 0.5);
  EXPECT_NEAR(centre.y(), first().viewportRect().center().y(), 0.5);
}

TEST_F(ViewInWindow, ZoomAboutThePointKeepsItUnderTheCursor) {
  struct Case {
    int op;
    int x, y;
    double factor;
  };
  const Case cases[] = {{DC_OP_ZOOM_IN, 150, 30, 2.0}, {DC_OP_ZOOM_OUT, 37, 81, 0.5}, {DC_OP_ZOOM_IN, 99, 49, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    const QPointF under = DrawingPoint(first(), c.x, c.y);
    const double field = first().fieldWidth();
    EXPECT_EQ(DwgInteract(handle, c.op, c.x, c.y, 0, nullptr), 1);
    const QPointF now = DevicePoint(first(), under.x(), under.y());
    EXPECT_NEAR(now.x(), c.x, 0.5 + 1e-9);
    EXPECT_NEAR(now.y(), c.y, 0.5 + 1e-9);
    EXPECT_NEAR(first().fieldWidth(), field / c.factor, 1e-9);
  }
}

TEST_F(ViewInWindow, ViewActionsSwitchBetweenContextsAAndB) {
  const TViewContext& a = view().ViewContext(true);
  const TViewContext& b = view().ViewContext(false);
  EXPECT_EQ(DwgInteract(handle, DC_OP_VIEW_CONTEXT_B, 0, 0, 0, nullptr), 1);
  EXPECT_EQ(view().ActiveDevice(), b.device.get());
  EXPECT_EQ(view().ActiveGiContext(), b.giContext.get());
  EXPECT_EQ(b.giContext->database(), view().Database());
  EXPECT_EQ(a.giContext->database(), nullptr);
  EXPECT_TRUE(view().IsValid());
  EXPECT_EQ(DwgInteract(handle, DC_OP_VIEW_CONTEXT_A, 0, 0, 0, nullptr), 1);
  EXPECT_EQ(view().ActiveDevice(), a.device.get());
  EXPECT_EQ(view().ActiveGiContext(), a.giContext.get());
  EXPECT_EQ(a.giContext->database(), view().Database());
  EXPECT_EQ(b.giContext->database(), nullptr);
}

// Handles of nothing, null points and long texts: the failure value, nothing touched.
TEST(ViewExports, BadInputGivesTheFailureValue) {
  int notAView = 0;
  auto* bogus = reinterpret_cast<DcView*>(&notAView);
  const DcPoint point{1, 1};
  for (DcView* view : {static_cast<DcView*>(nullptr), bogus}) {
    InitZoomRect(view, &point);
    DrawZoomRect(view, &point, 1);
    ZoomPosition(view, 1, 1);
    RegenDwg(view);
    SetTTFFonts(view, 1);
    EXPECT_EQ(GetViewSize(view, nullptr, nullptr), 0);
    EXPECT_EQ(DwgInteract(view, DC_OP_VIEW_CONTEXT_B, 0, 0, 0, nullptr), 0);
  }
  EXPECT_EQ(notAView, 0);
  const QString path = MakeDrawing(QStringLiteral("bad"));
  if (path.isEmpty()) GTEST_SKIP() << "no ezdxf";
  DcView* view = OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  InitZoomRect(view, nullptr);
  DrawZoomRect(view, nullptr, 1);
  DrawZoomRect(view, &point, 0);  // no window: nothing drawn, nothing broken
  EXPECT_TRUE(ViewOf(view)->ZoomRectShown());
  FreeDwg(view);
  dctest::BoxLog boxes;
  const QString longPath = QStringLiteral("/") + QString(10000, QLatin1Char('x'));
  EXPECT_EQ(OpenDwg(U(longPath).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(boxes.boxes.size(), 1);
}

QStringList g_warnings;
void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) g_warnings << text;
}

// An error of the kit inside an export (here a graphics module of the wrong kind) is logged
// and the export answers its failure value.
TEST(ViewExports, AKitErrorIsLoggedAndAnswersTheFailureValue) {
  const QString path = MakeDrawing(QStringLiteral("wrongclass"));
  if (path.isEmpty()) GTEST_SKIP() << "no ezdxf";
  dk::DkModuleRegistry& registry = dk::DkModuleRegistry::instance();
  registry.unloadAll();
  registry.registerStaticModule(QString::fromLatin1(dk::kGdiModule),
                                [](const QString& name) { return std::make_unique<dk::DkRxModule>(name); });
  g_warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(&RecordWarning);
  dctest::BoxLog boxes;
  EXPECT_EQ(OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr), nullptr);
  qInstallMessageHandler(previous);
  EXPECT_EQ(CurrentDwg(), nullptr);
  EXPECT_EQ(CurrentDrxDb(), nullptr);
  ASSERT_EQ(g_warnings.size(), 1);
  EXPECT_TRUE(g_warnings[0].startsWith(QStringLiteral("Drawcore OpenDwg: WinGDI.gs is no graphics module"))) << g_warnings[0].toStdString();
  dk::registerGraphicsModules();
  registry.unloadAll();
  DcView* view = OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr);
  EXPECT_NE(view, nullptr);
  FreeDwg(view);
}

// A kit that refuses to start: one box, then every export answers its failure value.
TEST(KitStart, RefusedKitShowsOneBoxAndTheExportsRefuse) {
  const QString path = MakeDrawing(QStringLiteral("refused"));
  TheApp().ExitInstance();
  dk::setKitStartFault(true);
  {
    dctest::BoxLog boxes;
    EXPECT_FALSE(TheApp().InitInstance());
    EXPECT_EQ(boxes.boxes, QStringList{QStringLiteral("[] DWGdirect Initialization error -> 1")});
    EXPECT_FALSE(dk::kitInitialized());
    if (!path.isEmpty()) {
      EXPECT_EQ(OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr), nullptr);
    }
    EXPECT_EQ(LoadDwg(dk::DkDatabase::create().release(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(QnEditorCallback(48, nullptr, 0), 0);
    EXPECT_EQ(DrawDwg(nullptr), 0);
    SetMeterFunction(&RecordPercent);
    EXPECT_EQ(TheApp().meterFunction, nullptr);
    EXPECT_EQ(boxes.boxes.size(), 1) << "shown once";
  }
  dk::setKitStartFault(false);
  ASSERT_TRUE(TheApp().InitInstance());
  if (!path.isEmpty()) {
    DcView* view = OpenDwg(U(path).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr);
    EXPECT_NE(view, nullptr);
    FreeDwg(view);
  }
}

}  // namespace
