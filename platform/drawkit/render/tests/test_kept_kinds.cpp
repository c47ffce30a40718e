// The kinds the kit keeps as their groups, drawn: for each, a drawing made by ezdxf
// (tests/ezdxf_kinds.py) is drawn by the kit and by ezdxf's drawing add-on over the same view
// and size, and the ink of the two pictures agrees. Then what the add-on does not show:
// invisible face edges, wipeout frames, the view's projection, and the render report of the
// kinds still without a picture.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/drawkit/tests/drawkit_helpers.h"

#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_kept_geometry.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/render/dk_gs.h"
#include "platform/drawkit/render/dk_output.h"
#include "render_helpers.h"

using namespace dk;
using namespace rtest;

namespace {

constexpr int kWidth = 800, kHeight = 600;  // pixels of both pictures of (0,0)-(200,150)

struct Pictures {
  QImage ours, theirs;
  DkRenderReport report;
};

// The drawing of `kind` by ezdxf: read and drawn by the kit, and ezdxf's picture of it.
Pictures drawBoth(const QString& kind, const QTemporaryDir& dir, std::unique_ptr<DkDatabase>* keep = nullptr) {
  const QString dxf = dir.filePath(kind + QStringLiteral(".dxf")), png = dir.filePath(kind + QStringLiteral("_ezdxf.png"));
  int rc = -1;
  const QByteArray out = run(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral(RENDER_TEST_DIR "/ezdxf_kinds.py"), kind, dxf, png,
                              QString::number(kWidth), QString::number(kHeight)},
                             &rc);
  EXPECT_EQ(rc, 0) << out.constData();
  Pictures pics;
  pics.theirs = QImage(png).convertToFormat(QImage::Format_RGB32);
  auto db = readDxfFile(dxf);
  DkImageRequest req;
  req.size = {kWidth, kHeight};
  req.window = std::make_pair(DkPoint3{0, 0, 0}, DkPoint3{200, 150, 0});
  pics.ours = renderImage(*db, req, &pics.report).convertToFormat(QImage::Format_RGB32);
  // QN_KEEP_PICTURES=folder keeps both pictures there, to look at them.
  if (const QString keepIn = qEnvironmentVariable("QN_KEEP_PICTURES"); !keepIn.isEmpty()) {
    pics.ours.save(QDir(keepIn).filePath(kind + QStringLiteral("_kit.png")));
    pics.theirs.save(QDir(keepIn).filePath(kind + QStringLiteral("_ezdxf.png")));
  }
  if (keep) *keep = std::move(db);
  return pics;
}

// ezdxf with its drawing add-on and matplotlib.
bool haveMatplotlib() {
  int rc = -1;
  run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import ezdxf.addons.drawing.matplotlib")}, &rc);
  return rc == 0;
}

}  // namespace

// The symmetric mean distance between the two pictures' ink: each drawn pixel's distance to
// the nearest drawn pixel of the other picture, averaged both ways. Two rasterisers of the
// same geometry differ by antialiasing and where a one-pixel line falls, which keeps the mean
// at about 0.1 to 0.5 pixels here; an element off by its spacing (at least 4 pixels), a
// cap or joint left out, or a boundary following its control polygon instead of the spline
// (5.4 pixels) lifts it over 1. Each pair was looked at (QN_KEEP_PICTURES=folder keeps
// them). Fonts differ a little (ezdxf draws texts through matplotlib): the tolerance's and
// the complex linetype's texts are allowed 1.2.
TEST(DrawkitRenderKeptKinds, EachKindDrawsAsEzdxfDrawsIt) {
  DK_OUTSIDE_MISSING(!haveMatplotlib(),
                     "python3-ezdxf or python3-matplotlib is not installed (scripts/setup)");
  QTemporaryDir dir;
  const struct {
    const char* kind;
    double limit;
  } cases[] = {{"mline", 1.0},    {"rays", 1.0},    {"polyline3d", 1.0},   {"polyface", 1.0}, {"polymesh", 1.0},
               {"mesh", 1.0},     {"wipeout", 1.0}, {"hatch_spline", 1.0}, {"tolerance", 1.2},
               {"linetype_text", 1.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const Pictures p = drawBoth(QString::fromLatin1(c.kind), dir);
    ASSERT_FALSE(p.theirs.isNull());
    EXPECT_GT(countInk(p.ours, 0xFFFFFF), 500) << "nothing drawn";
    const double ours = meanInkDistance(p.ours, p.theirs), theirs = meanInkDistance(p.theirs, p.ours);
    EXPECT_GE(ours, 0);
    EXPECT_GE(theirs, 0);
    EXPECT_LT((ours + theirs) / 2, c.limit) << "kit to ezdxf " << ours << ", ezdxf to kit " << theirs;
    EXPECT_TRUE(p.report.isEmpty()) << p.report.lines().join(QLatin1Char('\n')).toStdString();
  }
}

namespace {

std::unique_ptr<DkRawEntity> raw(const QString& type, const DkRawGroups& groups) {
  auto e = std::make_unique<DkRawEntity>(type);
  e->groups = groups;
  return e;
}

DkRawGroups point(int code, double x, double y, double z = 0) {
  return {{code, QString::number(x)}, {code + 10, QString::number(y)}, {code + 20, QString::number(z)}};
}

// Drawing units one to one onto pixels over (0,0)-(199,99), without antialiasing.
QImage plan(DkDatabase& db, DkRenderReport* report = nullptr) {
  DkImageRequest req;
  req.size = {200, 100};
  req.antialias = false;
  req.window = std::make_pair(DkPoint3{0, 0, 0}, DkPoint3{199, 99, 0});
  return renderImage(db, req, report).convertToFormat(QImage::Format_RGB32);
}

bool inkAt(const QImage& img, double x, double y) { return drawn(img.pixel(int(std::lround(x)), int(std::lround(99 - y)))); }

// A face mesh of one square face at (20,20)-(80,80); `hidden` makes the corner numbers of
// the given corners negative (the edge that starts there is invisible).
void squareFace(DkDatabase& db, std::initializer_list<int> hidden) {
  addEntity(db, raw(QStringLiteral("POLYLINE"), DkRawGroups{{70, QStringLiteral("64")}, {71, QStringLiteral("4")}, {72, QStringLiteral("1")}}));
  for (auto [x, y] : {std::pair{20, 20}, {80, 20}, {80, 80}, {20, 80}}) {
    DkRawGroups g = point(10, x, y);
    g.append({70, QStringLiteral("192")});
    addEntity(db, raw(QStringLiteral("VERTEX"), g));
  }
  DkRawGroups face = point(10, 0, 0);
  face.append({70, QStringLiteral("128")});
  for (int c = 1; c <= 4; ++c) {
    const bool h = std::find(hidden.begin(), hidden.end(), c) != hidden.end();
    face.append({70 + c, QString::number(h ? -c : c)});
  }
  addEntity(db, raw(QStringLiteral("VERTEX"), face));
  addEntity(db, raw(QStringLiteral("SEQEND"), {}));
}

}  // namespace

// A face's edge that starts at a negative corner number is not drawn; the others are.
TEST(DrawkitRenderKeptKinds, InvisibleEdgesOfFaceMeshesStayUndrawn) {
  auto db = DkDatabase::create();
  squareFace(*db, {2});  // the edge from corner 2 (80,20) to corner 3 (80,80)
  const QImage img = plan(*db);
  EXPECT_TRUE(inkAt(img, 50, 20));
  EXPECT_TRUE(inkAt(img, 50, 80));
  EXPECT_TRUE(inkAt(img, 20, 50));
  EXPECT_FALSE(inkAt(img, 80, 50));
  // The vertices give the mesh its extents.
  DkImageRequest req;
  req.size = {100, 100};
  req.margin = 1;
  const QRect box = inkBox(renderImage(*db, req), 0xFFFFFF);
  EXPECT_GT(box.width(), 90);
  EXPECT_GT(box.height(), 90);
}

// A wipeout hides what was drawn before it, not what comes after; its frame shows unless
// the drawing's wipeout variables turn frames off.
TEST(DrawkitRenderKeptKinds, WipeoutsMaskWhatCameBeforeAndShowTheirFrameAsTheDrawingSays) {
  auto db = DkDatabase::create();
  addEntity(*db, line(0, 50, 199, 50));
  // One image pixel the size of the box (40,20)-(120,80), its clip the whole image.
  DkRawGroups g = point(10, 40, 20);
  g += point(11, 80, 0);
  g += point(12, 0, 60);
  g.append({13, QStringLiteral("1")});
  g.append({23, QStringLiteral("1")});
  g.append({71, QStringLiteral("1")});
  g += point(14, -0.5, -0.5);
  g += point(14, 0.5, 0.5);
  addEntity(*db, raw(QStringLiteral("WIPEOUT"), g));
  addEntity(*db, line(60, 0, 60, 99));
  QImage img = plan(*db);
  EXPECT_TRUE(inkAt(img, 20, 50));
  EXPECT_FALSE(inkAt(img, 80, 50));   // under the wipeout
  EXPECT_TRUE(inkAt(img, 60, 50));    // drawn after it
  EXPECT_TRUE(inkAt(img, 90, 20.5));  // its frame (no wipeout variables: frames on)
  // Wipeout variables with frames off (group 70 0), as ezdxf writes them.
  auto* dict = db->open<DkDictionary>(db->namedObjectsDictionaryId(), DkOpenMode::kForWrite);
  auto vars = std::make_unique<DkRawObject>(QStringLiteral("WIPEOUTVARIABLES"));
  vars->groups = {{100, QStringLiteral("AcDbWipeoutVariables")}, {70, QStringLiteral("0")}};
  dict->setAt(QStringLiteral("ACAD_WIPEOUT_VARS"), std::move(vars));
  dict->close();
  EXPECT_FALSE(wipeoutFramesShown(*db));
  img = plan(*db);
  EXPECT_FALSE(inkAt(img, 90, 20.5));
  EXPECT_FALSE(inkAt(img, 80, 50));
}

// 3D polylines are drawn in the view's projection: seen from the front (looking along +y),
// a polyline rising in z is vertical on the screen.
TEST(DrawkitRenderKeptKinds, ThreeDPolylinesFollowTheViewsProjection) {
  auto db = DkDatabase::create();
  addEntity(*db, raw(QStringLiteral("POLYLINE"), DkRawGroups{{70, QStringLiteral("8")}}));
  for (auto [x, z] : {std::pair{50, 0}, {50, 80}, {150, 80}}) {
    DkRawGroups v = point(10, x, 30, z);
    v.append({70, QStringLiteral("32")});
    addEntity(*db, raw(QStringLiteral("VERTEX"), v));
  }
  addEntity(*db, raw(QStringLiteral("SEQEND"), {}));
  QImage img(200, 100, QImage::Format_RGB32);
  img.fill(Qt::white);
  DkGsDevice device;
  applyBackground(device, 0xFFFFFF, false);
  device.setAntialiasing(false);
  device.put(QStringLiteral("DoubleBufferEnabled"), false);
  device.onSize(QPointF(0, 99), QPointF(199, 0));
  DkGsView* view = device.createView();
  view->setSpace(db.get(), db->modelSpaceId().handle);
  // Eye in front (at -y), z up: x runs right, z up on the screen.
  view->setView({100, -500, 40}, {100, 30, 40}, {0, 0, 1}, 200, 100);
  QPainter painter(&img);
  device.paint(painter);
  painter.end();
  // Screen x = world x, screen y (up) = z - 40 + 50: (50,10) up to (50,90), across to (150,90).
  EXPECT_TRUE(inkAt(img, 50, 30));
  EXPECT_TRUE(inkAt(img, 50, 70));
  EXPECT_TRUE(inkAt(img, 100, 90) || inkAt(img, 100, 89));
  EXPECT_FALSE(inkAt(img, 100, 50));
  EXPECT_FALSE(inkAt(img, 100, 30));  // where a plan view would put the last segment
}

// Kinds without a picture are named with their counts, never passed over in silence; the
// others (arc dimensions and tables by their blocks among them) draw and are not named.
TEST(DrawkitRenderKeptKinds, UndrawnKindsAreNamedWithTheirCounts) {
  auto db = DkDatabase::create();
  addEntity(*db, raw(QStringLiteral("MULTILEADER"), {}));
  addEntity(*db, raw(QStringLiteral("MULTILEADER"), {}));
  addEntity(*db, raw(QStringLiteral("3DSOLID"), {}));
  squareFace(*db, {});
  // An arc dimension draws its block, as dimensions do.
  const DkObjectId dimBlock = addBlock(*db, QStringLiteral("*D1"));
  addEntity(*db, line(100, 90, 190, 90), dimBlock.handle);
  addEntity(*db, raw(QStringLiteral("ARC_DIMENSION"), DkRawGroups{{2, QStringLiteral("*D1")}}));
  // A table draws its block moved to its insertion point.
  const DkObjectId tableBlock = addBlock(*db, QStringLiteral("*T1"));
  addEntity(*db, line(0, 0, 50, 0), tableBlock.handle);
  DkRawGroups table = point(10, 100, 10);
  table.append({2, QStringLiteral("*T1")});
  addEntity(*db, raw(QStringLiteral("ACAD_TABLE"), table));
  DkRenderReport report;
  const QImage drawnKinds = plan(*db, &report);
  EXPECT_TRUE(inkAt(drawnKinds, 150, 90));
  EXPECT_TRUE(inkAt(drawnKinds, 125, 10));
  EXPECT_FALSE(inkAt(drawnKinds, 25, 0));
  report = {};
  plan(*db, &report);
  EXPECT_EQ(report.lines(), QStringList({QStringLiteral("3DSOLID: 1 non disegnati"), QStringLiteral("MULTILEADER: 2 non disegnati")}));
  DkRenderReport printed;
  QTemporaryDir dir;
  DkPdfRequest pdf;
  pdf.fileName = dir.filePath(QStringLiteral("k.pdf"));
  ASSERT_TRUE(exportPdf(*db, pdf, nullptr, &printed));
  EXPECT_EQ(printed.undrawn, report.undrawn);
}

namespace {

// A shape file of one shape, number 1 "QUADRO": a square of side 4 from its insertion point
// (vectors of length 4 east, north, west and south).
QString writeShapeFile(const QTemporaryDir& dir) {
  QByteArray b("AutoCAD-86 shapes 1.0\r\n\x1A", 24);
  const QByteArray def = QByteArray("QUADRO", 7) + QByteArray("\x40\x44\x48\x4C\x00", 5);
  auto le16 = [&](int v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  le16(1), le16(1), le16(1);  // first, last, count
  le16(1), le16(int(def.size()));
  b.append(def);
  const QString path = dir.filePath(QStringLiteral("quadri.shx"));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b);
  return path;
}

// A line across (10,50)-(190,50) of a linetype drawn 20, apart 20 with the shape where the
// gap ends, 14 back and 4 down at twice its size: a square (x0+26..x0+34) x (46..54) in each
// 40 of the line, from the text style naming `shapeFile`.
void shapedLine(DkDatabase& db, const QString& shapeFile) {
  auto* styles = db.open<DkSymbolTable>(db.textStyleTableId(), DkOpenMode::kForWrite);
  auto style = std::make_unique<DkTextStyleTableRecord>();
  style->setName(QStringLiteral("QUADRI_SHX"));
  style->setFlags(1);
  style->font = shapeFile;
  const DkHandle styleHandle = styles->add(std::move(style)).handle;
  styles->close();
  addLinetype(db, QStringLiteral("QUADRI"), {20, -20});
  auto* lt = static_cast<DkLinetypeTableRecord*>(db.recordNamed(db.linetypeTableId().handle, QStringLiteral("QUADRI")));
  lt->upgradeOpen();
  lt->complexParts = {{-1, {}}, {-1, {}}, {74, QStringLiteral("4")}, {75, QStringLiteral("1")},
                      {340, QString::number(styleHandle, 16)}, {46, QStringLiteral("2")}, {50, QStringLiteral("0")},
                      {44, QStringLiteral("-14")}, {45, QStringLiteral("-4")}};
  lt->close();
  auto l = line(10, 50, 190, 50);
  l->setLinetype(QStringLiteral("QUADRI"));
  addEntity(db, std::move(l));
}

}  // namespace

// Shapes of complex linetypes come from the shape file their text style names; without the
// file the dashes stay and the render report names what was missing.
TEST(DrawkitRenderKeptKinds, ComplexLinetypeShapesComeFromTheirShapeFile) {
  QTemporaryDir dir;
  {
    auto db = DkDatabase::create();
    shapedLine(*db, writeShapeFile(dir));
    DkRenderReport report;
    const QImage img = plan(*db, &report);
    EXPECT_TRUE(report.isEmpty()) << report.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(inkAt(img, 20, 50));  // a dash
    for (double x0 : {10.0, 50.0, 90.0}) {
      EXPECT_TRUE(inkAt(img, x0 + 30, 54)) << x0;  // the square's top
      EXPECT_TRUE(inkAt(img, x0 + 26, 50)) << x0;  // its left side, in the gap
      EXPECT_TRUE(inkAt(img, x0 + 34, 50)) << x0;
      EXPECT_FALSE(inkAt(img, x0 + 30, 50)) << x0;  // inside: the gap
    }
  }
  auto db = DkDatabase::create();
  shapedLine(*db, dir.filePath(QStringLiteral("assente.shx")));
  DkRenderReport report;
  const QImage img = plan(*db, &report);
  EXPECT_TRUE(inkAt(img, 20, 50));
  EXPECT_FALSE(inkAt(img, 36, 50));
  ASSERT_EQ(report.missing.size(), 1);
  EXPECT_TRUE(report.missing[0].contains(QStringLiteral("assente.shx"))) << report.missing[0].toStdString();
  EXPECT_TRUE(report.missing[0].contains(QStringLiteral("QUADRI")));
}
