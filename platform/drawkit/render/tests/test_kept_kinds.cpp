// The kinds the kit keeps as their groups, drawn: for each, a drawing made by ezdxf
// (tests/ezdxf_kinds.py) is drawn by the kit and by ezdxf's drawing add-on over the same view
// and size, and the ink of the two pictures agrees. Then what the add-on does not show:
// invisible face edges, wipeout frames, the view's projection, and the render report of the
// kinds still without a picture.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/drawkit/tests/drawkit_helpers.h"

#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_kept_geometry.h"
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
// them). Fonts differ a little (ezdxf draws texts through matplotlib): the tolerance's
// texts are allowed 1.2.
TEST(DrawkitRenderKeptKinds, EachKindDrawsAsEzdxfDrawsIt) {
  DK_OUTSIDE_MISSING(!haveMatplotlib(),
                     "python3-ezdxf or python3-matplotlib is not installed (scripts/setup)");
  QTemporaryDir dir;
  const struct {
    const char* kind;
    double limit;
  } cases[] = {{"mline", 1.0},    {"rays", 1.0},    {"polyline3d", 1.0},   {"polyface", 1.0}, {"polymesh", 1.0},
               {"mesh", 1.0},     {"wipeout", 1.0}, {"hatch_spline", 1.0}, {"tolerance", 1.2}};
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
