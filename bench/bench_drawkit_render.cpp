// The drawing display on a 100,000-entity drawing (lines, arcs, polylines with arcs, texts,
// references with two attributes) zoomed to its extents into a 1920 x 1080 image, beside
// the same primitives drawn with QPainter straight from prepared arrays. The ratio display /
// plain is reported as a counter of the plain run.
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <chrono>
#include <cmath>

#include "bench_drawing.h"
#include "bench_gui_main.h"
#include "bench_support.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/render/dk_fonts.h"
#include "platform/drawkit/render/dk_gs.h"
#include "platform/drawkit/render/dk_output.h"

using namespace dk;

namespace {

constexpr int kEntities = 100000;
const QSize kSize(1920, 1080);
double gDisplaySeconds = 0;  // the best display pass, for the ratio

DkDatabase& drawing() {
  static std::unique_ptr<DkDatabase> db = [] {
    auto d = qn::bench::MakeBenchDrawing(kEntities);
    useFontMetrics(*d);
    return d;
  }();
  return *db;
}

// The world-to-device transform of the display's view zoomed to the extents.
QTransform extentsTransform() {
  DkGsDevice device;
  device.onSize(QPointF(0, kSize.height() - 1), QPointF(kSize.width() - 1, 0));
  setupLayoutViews(device, drawing());
  return device.viewAt(0)->worldToDevice();
}

void BM_DisplayRedraw(benchmark::State& state) {
  DkDatabase& db = drawing();
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  DkGsDevice device;
  applyBackground(device, 0, false);
  device.put(QStringLiteral("DoubleBufferEnabled"), false);
  device.onSize(QPointF(0, kSize.height() - 1), QPointF(kSize.width() - 1, 0));
  setupLayoutViews(device, db);
  device.put(QStringLiteral("WindowHDC"), QVariant::fromValue(quintptr(static_cast<QPaintDevice*>(&image))));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    device.update();
    const double s = qn::bench::secondsSince(start);
    if (gDisplaySeconds == 0 || s < gDisplaySeconds) gDisplaySeconds = s;
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_DisplayRedraw)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same primitives, prepared once: lines, arc paths, polyline points, text transforms (and
// the strokes of texts of a stroke font).
void BM_PlainQPainter(benchmark::State& state) {
  DkDatabase& db = drawing();
  const QTransform xf = extentsTransform();
  std::vector<QLineF> lines;
  std::vector<QPainterPath> arcs;
  std::vector<QPolygonF> polylines;
  std::vector<std::pair<QTransform, QString>> texts;
  // Texts of a stroke font: their strokes as one path each, in font units.
  std::vector<std::pair<QTransform, QPainterPath>> strokeTexts;
  const QString family = styleFamily(db, QStringLiteral("Standard"));
  const double cap = DkFontTable::instance().capHeight(family);
  const DkStrokeFont* stroke = DkFontTable::instance().strokeFont(family);
  auto addText = [&](const DkText& t) {
    const double s = t.height / cap;
    QTransform m = xf;
    m.translate(t.position.x, t.position.y);
    if (!stroke) {
      texts.emplace_back(QTransform::fromScale(s, -s) * m, t.text);
      return;
    }
    QPainterPath path;
    stroke->layout(t.text, [&](const DkStrokeGlyph& g, double x) {
      for (const auto& vertices : g.strokes) {
        DkPolyline pl;
        pl.vertices = vertices;
        QPolygonF poly;
        for (const auto& line : pl.outline(db.textMetrics()))
          for (const DkPoint3& pt : line) poly << QPointF(pt.x + x, pt.y);
        path.addPolygon(poly);
      }
    });
    strokeTexts.emplace_back(QTransform::fromScale(s, s) * m, path);
  };
  const auto* ms = dynamic_cast<const DkBlockTableRecord*>(db.peek(db.modelSpaceId().handle));
  for (DkHandle h : ms->entities()) {
    const DkObject* o = db.peek(h);
    if (auto* l = dynamic_cast<const DkLine*>(o)) {
      lines.emplace_back(l->start.x, l->start.y, l->end.x, l->end.y);
    } else if (auto* a = dynamic_cast<const DkArc*>(o)) {
      QPainterPath p;
      const double r = a->radius;
      p.moveTo(a->center.x + r * std::cos(a->startAngle), a->center.y + r * std::sin(a->startAngle));
      p.arcTo(QRectF(a->center.x - r, a->center.y - r, 2 * r, 2 * r), -a->startAngle * 180 / kPi,
              -(a->endAngle - a->startAngle) * 180 / kPi);
      arcs.push_back(p);
    } else if (auto* pl = dynamic_cast<const DkPolyline*>(o)) {
      QPolygonF poly;
      for (const auto& line : pl->outline(db.textMetrics()))
        for (const DkPoint3& pt : line) poly << QPointF(pt.x, pt.y);
      polylines.push_back(poly);
    } else if (auto* t = dynamic_cast<const DkText*>(o)) {
      addText(*t);
    } else if (auto* r = dynamic_cast<const DkBlockReference*>(o)) {
      const DkMatrix m = r->blockTransform();
      const auto* btr = dynamic_cast<const DkBlockTableRecord*>(db.peek(r->block));
      for (DkHandle e : btr->entities())
        if (auto* l = dynamic_cast<const DkLine*>(db.peek(e))) {
          const DkPoint3 a = m.apply(l->start), b = m.apply(l->end);
          lines.emplace_back(a.x, a.y, b.x, b.y);
        }
      for (DkHandle at : r->attributes())
        if (auto* t = dynamic_cast<const DkText*>(db.peek(at))) addText(*t);
    }
  }
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  const QFont font = DkFontTable::instance().referenceFont(family);
  double best = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::white);
    pen.setCosmetic(true);
    pen.setWidth(0);
    p.setPen(pen);
    p.setTransform(xf);
    for (const QLineF& l : lines) p.drawLine(l);
    for (const QPainterPath& a : arcs) p.strokePath(a, pen);
    for (const QPolygonF& pl : polylines) p.drawPolyline(pl);
    p.setFont(font);
    for (const auto& [m, text] : texts) {
      p.setTransform(m);
      p.drawText(QPointF(0, 0), text);
    }
    for (const auto& [m, path] : strokeTexts) {
      p.setTransform(m);
      p.strokePath(path, pen);
    }
    p.end();
    const double s = qn::bench::secondsSince(start);
    if (best == 0 || s < best) best = s;
  }
  if (best > 0 && gDisplaySeconds > 0) state.counters["ratio"] = gDisplaySeconds / best;
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_PlainQPainter)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

QN_BENCHMARK_MAIN_WITH_GUI()
