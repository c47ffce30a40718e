// The display of the kinds kept as their groups: a 100,000-entity drawing of lines in which
// one entity in twenty is a multiline (three vertices, two elements, joints and square caps),
// a subdivision mesh (two faces) or a wipeout, drawn into a 1920 x 1080 image, beside the same
// drawing with each of those entities replaced by one line, in the same run. The ratio kept /
// lines is a counter of the lines run.
#include <QImage>
#include <chrono>

#include "bench_gui_main.h"
#include "bench_support.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/render/dk_gs.h"
#include "platform/drawkit/render/dk_output.h"

using namespace dk;

namespace {

constexpr int kEntities = 100000;
// One entity in this many is a multiline, a mesh or a wipeout in turn: 5,000 of them, as a
// drawing of many sheets with their title blocks' wipeouts and a few 3D parts holds.
constexpr int kEvery = 20;
const QSize kSize(1920, 1080);
double gKeptSeconds = 0;  // the best pass of the drawing with the kept kinds

QString num(double v) { return QString::number(v, 'g', 12); }

void point(DkRawGroups& g, int code, double x, double y) {
  g.append({code, num(x)});
  g.append({code + 10, num(y)});
  g.append({code + 20, QStringLiteral("0")});
}

// The multiline style "BENCH": two elements half a unit either side, joints, square caps.
DkHandle addStyle(DkDatabase& db) {
  auto style = std::make_unique<DkRawObject>(QStringLiteral("MLINESTYLE"));
  style->groups = {{100, QStringLiteral("AcDbMlineStyle")}, {2, QStringLiteral("BENCH")}, {70, QStringLiteral("274")},
                   {3, QString()}, {62, QStringLiteral("256")}, {51, QStringLiteral("90")}, {52, QStringLiteral("90")},
                   {71, QStringLiteral("2")}, {49, QStringLiteral("0.5")}, {62, QStringLiteral("1")},
                   {6, QStringLiteral("BYLAYER")}, {49, QStringLiteral("-0.5")}, {62, QStringLiteral("5")},
                   {6, QStringLiteral("BYLAYER")}};
  return db.addObject(std::move(style), db.namedObjectsDictionaryId().handle).handle;
}

std::unique_ptr<DkEntity> keptAt(int kind, double x, double y, DkHandle style) {
  auto e = std::make_unique<DkRawEntity>(QString::fromLatin1(kind == 0 ? "MLINE" : kind == 1 ? "MESH" : "WIPEOUT"));
  DkRawGroups& g = e->groups;
  if (kind == 0) {
    g = {{2, QStringLiteral("BENCH")}, {340, QString::number(style, 16)}, {40, QStringLiteral("1")},
         {70, QStringLiteral("1")}, {71, QStringLiteral("1")}, {72, QStringLiteral("3")}, {73, QStringLiteral("2")}};
    point(g, 10, x, y);
    const double vx[3] = {x, x + 3, x + 3}, vy[3] = {y, y, y + 3};
    const double mx[3] = {0, -0.7071, -1}, my[3] = {1, 0.7071, 0};
    for (int k = 0; k < 3; ++k) {
      point(g, 11, vx[k], vy[k]);
      point(g, 12, k < 2 ? (k == 0 ? 1 : 0) : 0, k < 2 ? (k == 0 ? 0 : 1) : 1);
      point(g, 13, mx[k], my[k]);
      for (double o : {0.5, -0.5}) {
        g.append({74, QStringLiteral("1")});
        g.append({41, num(o / (k == 1 ? 0.7071 : 1))});
        g.append({75, QStringLiteral("0")});
      }
    }
  } else if (kind == 1) {
    g = {{100, QStringLiteral("AcDbSubDMesh")}, {71, QStringLiteral("2")}, {72, QStringLiteral("0")},
         {91, QStringLiteral("0")}, {92, QStringLiteral("6")}};
    for (auto [dx, dy] : {std::pair{0, 0}, {2, 0}, {4, 0}, {0, 2}, {2, 2}, {4, 2}}) point(g, 10, x + dx, y + dy);
    g.append({93, QStringLiteral("10")});
    for (int v : {4, 0, 1, 4, 3, 4, 1, 2, 5, 4}) g.append({90, QString::number(v)});
  } else {
    point(g, 10, x, y);
    point(g, 11, 3, 0);
    point(g, 12, 0, 3);
    g.append({13, QStringLiteral("1")});
    g.append({23, QStringLiteral("1")});
    g.append({71, QStringLiteral("1")});
    point(g, 14, -0.5, -0.5);
    point(g, 14, 0.5, 0.5);
  }
  return e;
}

// The drawing: lines on a 300 x 300 grid of 4-unit cells; one entity in kEvery one of the
// kept kinds in turn (or, with `lines`, one line in its place).
std::unique_ptr<DkDatabase> makeDrawing(bool lines) {
  auto db = DkDatabase::create();
  db->disableUndoRecording(true);
  const DkHandle style = addStyle(*db);
  auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForWrite);
  for (int i = 0; i < kEntities; ++i) {
    const double x = (i % 300) * 4.0, y = (i / 300 % 300) * 4.0;
    if (i % kEvery == kEvery - 1 && !lines) {
      ms->appendEntity(keptAt(i / kEvery % 3, x, y, style));
    } else {
      auto l = std::make_unique<DkLine>();
      l->start = {x, y, 0};
      l->end = {x + 3, y + (i % 7) * 0.4, 0};
      ms->appendEntity(std::move(l));
    }
  }
  ms->close();
  return db;
}

double drawOnce(DkDatabase& db, QImage& image) {
  DkGsDevice device;
  applyBackground(device, 0, false);
  device.put(QStringLiteral("DoubleBufferEnabled"), false);
  device.onSize(QPointF(0, kSize.height() - 1), QPointF(kSize.width() - 1, 0));
  setupLayoutViews(device, db);
  // The same view for both drawings: the grid's box.
  device.viewAt(0)->zoomExtents({0, 0, 0}, {1200, 1200, 0});
  device.put(QStringLiteral("WindowHDC"), QVariant::fromValue(quintptr(static_cast<QPaintDevice*>(&image))));
  const auto start = std::chrono::steady_clock::now();
  device.update();
  return qn::bench::secondsSince(start);
}

void BM_KeptKinds(benchmark::State& state) {
  static auto db = makeDrawing(false);
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    const double s = drawOnce(*db, image);
    if (gKeptSeconds == 0 || s < gKeptSeconds) gKeptSeconds = s;
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_KeptKinds)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LinesInstead(benchmark::State& state) {
  static auto db = makeDrawing(true);
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  double best = 0;
  for (auto _ : state) {
    const double s = drawOnce(*db, image);
    if (best == 0 || s < best) best = s;
  }
  if (best > 0 && gKeptSeconds > 0) state.counters["ratio"] = gKeptSeconds / best;
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_LinesInstead)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

QN_BENCHMARK_MAIN_WITH_GUI()
