// Our pictures against LibreCAD's of the same DXF files: LibreCAD prints the file to PDF
// (dxf2pdf), poppler rasterises it, and ours is drawn fitted to the same frame. Nearly every
// drawn pixel of each picture has a drawn pixel of the other within 2 pixels, and probe
// points keep their colour. The fixtures hold no text: LibreCAD draws texts in its own
// stroke fonts.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "platform/drawkit/tests/drawkit_helpers.h"

#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/render/dk_output.h"
#include "render_helpers.h"

using namespace dk;
using namespace rtest;

namespace {

constexpr double kW = 200, kH = 140;  // the frame of every fixture, drawing units (mm)

struct Probe {
  DkPoint3 at;
  QRgb color;  // the hue expected there
};

struct Fixture {
  const char* name;
  std::function<void(DkDatabase&)> build;
  std::vector<Probe> probes;
};

void frame(DkDatabase& db) {
  auto p = std::make_unique<DkPolyline>();
  p->vertices = {{{0, 0, 0}}, {{kW, 0, 0}}, {{kW, kH, 0}}, {{0, kH, 0}}};
  p->closed = true;
  addEntity(db, std::move(p));
}

std::unique_ptr<DkCircle> circle(double x, double y, double r, int color) {
  auto c = std::make_unique<DkCircle>();
  c->center = {x, y, 0};
  c->radius = r;
  c->setColorIndex(color);
  return c;
}

void geometry(DkDatabase& db) {
  frame(db);
  db.setHeaderInt(QStringLiteral("$INSUNITS"), 70, 4);
  addEntity(db, line(10, 10, 90, 60, QStringLiteral("0"), 1));
  addEntity(db, line(10, 60, 90, 10, QStringLiteral("0"), 3));
  addEntity(db, circle(140, 100, 25, 5));
  addEntity(db, circle(140, 100, 10, 7));
  auto a = std::make_unique<DkArc>();
  a->center = {50, 100};
  a->radius = 30;
  a->startAngle = 0.2;
  a->endAngle = 2.8;
  a->setColorIndex(6);
  addEntity(db, std::move(a));
  auto bulged = std::make_unique<DkPolyline>();
  bulged->vertices = {{{110, 20, 0}, 0.5, 0, 0}, {{150, 20, 0}, 0, 0, 0}, {{170, 50, 0}, -1, 0, 0}, {{190, 20, 0}, 0, 0, 0}};
  bulged->setColorIndex(4);
  addEntity(db, std::move(bulged));
  auto wide = std::make_unique<DkPolyline>();
  // LibreCAD prints polylines thin whatever their width: widths of up to a millimetre stay
  // within the 2 pixels of the comparison.
  wide->vertices = {{{10, 130, 0}, 0, 1, 1}, {{60, 130, 0}, 0, 1, 0.5}, {{100, 120, 0}, 0, 0, 0}};
  wide->setColorIndex(1);
  addEntity(db, std::move(wide));
  // LibreCAD draws DASHED with its own pattern, a little shorter than the file's: a short
  // line keeps the dashes from drifting apart.
  addLinetype(db, QStringLiteral("DASHED"), {12.7, -6.35});
  auto dashed = line(10, 75, 100, 75, QStringLiteral("0"), 2);
  dashed->setLinetype(QStringLiteral("DASHED"));
  addEntity(db, std::move(dashed));
}

void hatchesAndBlocks(DkDatabase& db) {
  frame(db);
  db.setHeaderInt(QStringLiteral("$INSUNITS"), 70, 4);
  auto h = std::make_unique<DkHatch>();
  DkHatchLoop loop;
  loop.flags = 2;
  loop.polyline = {{{20, 20, 0}}, {{80, 20, 0}}, {{80, 60, 0}, 0.4, 0, 0}, {{20, 60, 0}}};
  h->loops.push_back(loop);
  h->setColorIndex(1);
  addEntity(db, std::move(h));
  const DkObjectId blk = addBlock(db, QStringLiteral("SIMBOLO"));
  addEntity(db, line(0, 0, 20, 0, QStringLiteral("0"), kColorByBlock), blk.handle);
  addEntity(db, line(20, 0, 20, 10, QStringLiteral("0"), kColorByBlock), blk.handle);
  addEntity(db, circle(10, 5, 4, 3), blk.handle);
  auto bh = std::make_unique<DkHatch>();
  DkHatchLoop tri;
  tri.flags = 2;
  tri.polyline = {{{0, 2, 0}}, {{6, 2, 0}}, {{3, 8, 0}}};
  bh->loops.push_back(tri);
  bh->setColorIndex(kColorByBlock);
  addEntity(db, std::move(bh), blk.handle);
  struct Ref {
    double x, y, sx, sy, rot;
    int color;
  } refs[] = {{110, 20, 1, 1, 0, 5}, {120, 60, 2, 1.5, 0.5, 6}, {60, 90, 1.5, 1.5, -0.8, 5}, {150, 110, 1, 1, kPi / 2, 1}};
  for (const Ref& r : refs) {
    auto ref = std::make_unique<DkBlockReference>();
    ref->block = blk.handle;
    ref->position = {r.x, r.y, 0};
    ref->scale = {r.sx, r.sy, 1};
    ref->rotation = r.rot;
    ref->setColorIndex(r.color);
    addEntity(db, std::move(ref));
  }
}

QRect drawnBox(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (drawn(img.pixel(x, y))) box = box.united(QRect(x, y, 1, 1));
  return box;
}

// The colour near a point is of the expected hue: some pixel within 1 pixel is.
bool hasHue(const QImage& img, QPoint at, QRgb want) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint q = at + QPoint(dx, dy);
      if (!img.rect().contains(q)) continue;
      const QRgb p = img.pixel(q);
      auto near = [](int got, int exp) { return exp > 128 ? got > 150 : got < 110; };
      if (near(qRed(p), qRed(want)) && near(qGreen(p), qGreen(want)) && near(qBlue(p), qBlue(want))) return true;
    }
  return false;
}

}  // namespace

TEST(DrawkitRenderLibrecad, OurPicturesMatchLibrecadsOfTheSameFiles) {
  DK_OUTSIDE_MISSING(!haveProgram(QStringLiteral("librecad")) || !haveProgram(QStringLiteral("pdftoppm")),
                     "librecad or poppler-utils is not installed (scripts/setup)");
  const Fixture fixtures[] = {
      {"geometria", geometry, {{{140, 125, 0}, 0x0000FF}, {{140, 110, 0}, 0x000000}, {{30, 130, 0}, 0xFF0000}}},
      {"campiture", hatchesAndBlocks, {{{50, 40, 0}, 0xFF0000}, {{116, 25, 0}, 0x00FF00}, {{0, 70, 0}, 0x000000}}},
  };
  const QString keep = qEnvironmentVariable("QN_RENDER_DEBUG_DIR");
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    QTemporaryDir dir;
    auto db = DkDatabase::create();
    f.build(*db);
    const QString dxf = dir.filePath(QString::fromLatin1(f.name) + QStringLiteral(".dxf"));
    writeDxfFile(*db, dxf, DkDxfVersion::kAC1015);
    int rc = 0;
    const QByteArray log = run(QStringLiteral("librecad"), {QStringLiteral("dxf2pdf"), QStringLiteral("-a"), QStringLiteral("-p"),
                                                            QStringLiteral("210x150"), QStringLiteral("-t"), dir.path(), dxf},
                               &rc);
    const QString pdf = dir.filePath(QString::fromLatin1(f.name) + QStringLiteral(".pdf"));
    ASSERT_TRUE(QFile::exists(pdf)) << log.toStdString();
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-singlefile"),
                                     pdf, dir.filePath(QStringLiteral("librecad"))});
    const QImage theirs = QImage(dir.filePath(QStringLiteral("librecad.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(theirs.isNull());
    const QRect box = drawnBox(theirs);
    ASSERT_GT(box.width(), 300);
    // Ours: the frame filling an image of the size of LibreCAD's drawn box.
    DkImageRequest req;
    req.size = box.size();
    req.window = std::make_pair(DkPoint3{0, 0, 0}, DkPoint3{kW, kH, 0});
    req.lineWeights = true;
    req.antialias = false;
    req.background = 0xFFFFFF;
    const QImage ours = renderImage(*db, req).convertToFormat(QImage::Format_RGB32);
    if (!keep.isEmpty()) {
      theirs.save(QDir(keep).filePath(QString::fromLatin1(f.name) + QStringLiteral("-librecad.png")));
      ours.save(QDir(keep).filePath(QString::fromLatin1(f.name) + QStringLiteral("-ours.png")));
    }
    const QRect ourBox = drawnBox(ours);
    const QPoint offset = box.topLeft() - ourBox.topLeft();
    EXPECT_LT(unmatched(theirs, ours, offset), 0.02);
    EXPECT_LT(unmatched(ours, theirs, -offset), 0.02);
    const double sx = (ourBox.width() - 1) / kW, sy = (ourBox.height() - 1) / kH;
    for (const Probe& p : f.probes) {
      const QPoint o(ourBox.left() + int(std::lround(p.at.x * sx)), ourBox.bottom() - int(std::lround(p.at.y * sy)));
      SCOPED_TRACE(QStringLiteral("probe %1,%2").arg(p.at.x).arg(p.at.y).toStdString());
      EXPECT_TRUE(hasHue(ours, o, p.color));
      EXPECT_TRUE(hasHue(theirs, o + offset, p.color));
    }
  }
}
