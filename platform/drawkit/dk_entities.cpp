#include "dk_entities.h"

#include <algorithm>
#include <cmath>

#include "dk_curves.h"
#include "dk_database.h"
#include "dk_dxf.h"
#include "dk_kept_geometry.h"
#include "dk_text_metrics.h"

namespace dk {

namespace {

constexpr double kDeg = kPi / 180.0;

void transformRadiusEntity(DkPoint3& center, double& radius, const DkMatrix& m) {
  if (!m.isConformal())
    throw DkError(DkStatus::kNotApplicable, QStringLiteral("Trasformazione non applicabile"));
  center = m.apply(center);
  radius *= m.uniformScale();
}

// Arc points from a to b (counter-clockwise), enough for selection.
std::vector<DkPoint3> arcPoints(const DkPoint3& c, double r, double a, double b) {
  double sweep = normalizeAngle(b - a);
  if (sweep == 0) sweep = 2 * kPi;
  const int n = std::max(8, int(sweep / (kPi / 32)));
  std::vector<DkPoint3> pts;
  for (int i = 0; i <= n; ++i) {
    const double t = a + sweep * i / n;
    pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t), c.z});
  }
  return pts;
}

// Extents of an arc: its end points and the axis points its sweep passes.
DkExtents arcExtents(const DkPoint3& c, double r, double a, double b) {
  DkExtents e;
  a = normalizeAngle(a);
  double sweep = normalizeAngle(b - a);
  if (sweep == 0) sweep = 2 * kPi;
  e.add({c.x + r * std::cos(a), c.y + r * std::sin(a), c.z});
  e.add({c.x + r * std::cos(a + sweep), c.y + r * std::sin(a + sweep), c.z});
  for (int q = 0; q < 8; ++q) {
    const double ang = q * kPi / 2;
    if (normalizeAngle(ang - a) <= sweep) e.add({c.x + r * std::cos(ang), c.y + r * std::sin(ang), c.z});
  }
  return e;
}

DkExtents pointsExtents(const std::vector<std::vector<DkPoint3>>& lines) {
  DkExtents e;
  for (const auto& l : lines)
    for (const DkPoint3& p : l) e.add(p);
  return e;
}

// The arc of a polyline segment with a bulge: centre, radius and angles.
void bulgeArc(const DkPoint3& p1, const DkPoint3& p2, double bulge, DkPoint3& c, double& r, double& a1, double& a2) {
  const double theta = 4 * std::atan(bulge);
  const double dx = p2.x - p1.x, dy = p2.y - p1.y, chord = std::hypot(dx, dy);
  r = chord / (2 * std::sin(theta / 2));
  const double h = r * std::cos(theta / 2);  // centre from the chord's middle, signed
  const double mx = (p1.x + p2.x) / 2, my = (p1.y + p2.y) / 2;
  c = {mx - h * dy / chord, my + h * dx / chord, p1.z};
  r = std::fabs(r);
  a1 = std::atan2(p1.y - c.y, p1.x - c.x);
  a2 = std::atan2(p2.y - c.y, p2.x - c.x);
  if (bulge < 0) std::swap(a1, a2);
}

// Counts how deep references nest while their geometry is walked: a block that holds a
// reference to itself (a damaged drawing) would otherwise never end.
class NestingGuard {
 public:
  explicit NestingGuard(const QString& block) {
    if (++depth_ > kMaxDepth) {
      --depth_;
      throw DkError(DkStatus::kInvalidInput, QStringLiteral("Blocco %1 annidato in se stesso").arg(block));
    }
  }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  static constexpr int kMaxDepth = 64;
  static thread_local int depth_;
};
thread_local int NestingGuard::depth_ = 0;

}  // namespace

// ---- DkEntity ----

QString DkEntity::colorName() const {
  if (trueColor_ >= 0)
    return QStringLiteral("%1,%2,%3").arg((trueColor_ >> 16) & 255).arg((trueColor_ >> 8) & 255).arg(trueColor_ & 255);
  if (color_ == kColorByLayer) return QStringLiteral("BYLAYER");
  if (color_ == kColorByBlock) return QStringLiteral("BYBLOCK");
  return QString::number(color_);
}

void DkEntity::setPropertiesFrom(const DkEntity& o) {
  assertWriteEnabled();
  layer_ = o.layer_;
  linetype_ = o.linetype_;
  color_ = o.color_;
  trueColor_ = o.trueColor_;
  lineWeight_ = o.lineWeight_;
  ltscale_ = o.ltscale_;
  invisible_ = o.invisible_;
  transparency_ = o.transparency_;
}

std::unique_ptr<DkEntity> DkEntity::transformedCopy(const DkMatrix& m) const {
  std::unique_ptr<DkObject> c = cloneDetached();
  auto* e = static_cast<DkEntity*>(c.get());
  // The copy still sees the database (a reference finds its block there) without being in it.
  e->db_ = database();
  e->mode_ = DkOpenMode::kForWrite;
  e->transformBy(m);
  c.release();
  return std::unique_ptr<DkEntity>(e);
}

std::vector<std::vector<DkPoint3>> DkEntity::outline(const DkTextMetrics& metrics) const {
  DkExtents e = extents(metrics);
  if (!e.isValid()) return {};
  return {{e.min, {e.max.x, e.min.y, 0}, e.max, {e.min.x, e.max.y, 0}, e.min}};
}

std::vector<std::unique_ptr<DkEntity>> DkEntity::explode() const {
  throw DkError(DkStatus::kNotApplicable, QStringLiteral("L'oggetto non si può esplodere"));
}

void DkEntity::dxfOutFields(DkDxfOut& out) const {
  out.ascii(100, "AcDbEntity");
  if (paperSpace_) out.integer(67, 1);
  out.text(8, layer_);
  if (linetype_.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) != 0) out.text(6, linetype_);
  if (color_ != kColorByLayer) out.integer(62, color_);
  if (trueColor_ >= 0) out.integer(420, trueColor_);
  if (lineWeight_ != kLineWeightByLayer) out.integer(370, lineWeight_);
  if (ltscale_ != 1.0) out.real(48, ltscale_);
  if (invisible_) out.integer(60, 1);
  if (transparency_ != 0) out.integer(440, transparency_);
  dxfOutEntity(out);
}

bool DkEntity::dxfInField(const DkDxfGroup& g) {
  if (dxfInEntity(g)) return true;
  switch (g.code) {
    case 8: layer_ = g.text(); return true;
    case 6: linetype_ = g.text(); return true;
    case 62: color_ = int(g.integer()); return true;
    case 420: trueColor_ = int(g.integer()) & 0xFFFFFF; return true;
    case 370: lineWeight_ = int(g.integer()); return true;
    case 48: ltscale_ = g.real(); return true;
    case 60: invisible_ = g.integer() != 0; return true;
    case 440: transparency_ = int(g.integer()); return true;
    case 67: paperSpace_ = g.integer() != 0; return true;
    case 100: return true;
    default: return false;
  }
}

// ---- line ----

void DkLine::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  start = m.apply(start);
  end = m.apply(end);
}

DkExtents DkLine::extents(const DkTextMetrics&) const {
  DkExtents e;
  e.add(start);
  e.add(end);
  return e;
}

void DkLine::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbLine");
  if (thickness) out.real(39, thickness);
  out.point(10, start);
  out.point(11, end);
}

bool DkLine::dxfInEntity(const DkDxfGroup& g) {
  if (readPointGroup(g, 10, start) || readPointGroup(g, 11, end)) return true;
  switch (g.code) {
    case 39: thickness = g.real(); return true;
    default: return false;
  }
}

// ---- circle ----

void DkCircle::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  transformRadiusEntity(center, radius, m);
}

std::unique_ptr<DkEntity> DkCircle::transformedCopy(const DkMatrix& m) const {
  if (m.isConformal()) return DkEntity::transformedCopy(m);
  auto e = DkEllipse::fromConjugate(m.apply(center), m.applyVector({radius, 0, 0}), m.applyVector({0, radius, 0}), 0,
                                    2 * kPi);
  e->setPropertiesFrom(*this);
  return e;
}

DkExtents DkCircle::extents(const DkTextMetrics&) const {
  DkExtents e;
  e.add({center.x - radius, center.y - radius, center.z});
  e.add({center.x + radius, center.y + radius, center.z});
  return e;
}

std::vector<std::vector<DkPoint3>> DkCircle::outline(const DkTextMetrics&) const {
  return {arcPoints(center, radius, 0, 2 * kPi)};
}

void DkCircle::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbCircle");
  if (thickness) out.real(39, thickness);
  out.point(10, center);
  out.real(40, radius);
}

bool DkCircle::dxfInEntity(const DkDxfGroup& g) {
  if (readPointGroup(g, 10, center)) return true;
  switch (g.code) {
    case 40: radius = g.real(); return true;
    case 39: thickness = g.real(); return true;
    default: return false;
  }
}

// ---- arc ----

void DkArc::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  const DkPoint3 p1 = m.apply({center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle), 0});
  const DkPoint3 p2 = m.apply({center.x + radius * std::cos(endAngle), center.y + radius * std::sin(endAngle), 0});
  transformRadiusEntity(center, radius, m);
  double a1 = std::atan2(p1.y - center.y, p1.x - center.x), a2 = std::atan2(p2.y - center.y, p2.x - center.x);
  if (m.determinant() < 0) std::swap(a1, a2);  // a mirror turns the sweep round
  startAngle = normalizeAngle(a1);
  endAngle = normalizeAngle(a2);
}

std::unique_ptr<DkEntity> DkArc::transformedCopy(const DkMatrix& m) const {
  if (m.isConformal()) return DkEntity::transformedCopy(m);
  double end = endAngle;
  if (end <= startAngle) end += 2 * kPi;
  auto e = DkEllipse::fromConjugate(m.apply(center), m.applyVector({radius, 0, 0}), m.applyVector({0, radius, 0}),
                                    startAngle, end);
  e->setPropertiesFrom(*this);
  return e;
}

DkExtents DkArc::extents(const DkTextMetrics&) const { return arcExtents(center, radius, startAngle, endAngle); }

std::vector<std::vector<DkPoint3>> DkArc::outline(const DkTextMetrics&) const {
  return {arcPoints(center, radius, startAngle, endAngle)};
}

void DkArc::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbCircle");
  if (thickness) out.real(39, thickness);
  out.point(10, center);
  out.real(40, radius);
  out.ascii(100, "AcDbArc");
  out.real(50, startAngle / kDeg);
  out.real(51, endAngle / kDeg);
}

bool DkArc::dxfInEntity(const DkDxfGroup& g) {
  if (readPointGroup(g, 10, center)) return true;
  switch (g.code) {
    case 40: radius = g.real(); return true;
    case 39: thickness = g.real(); return true;
    case 50: startAngle = g.real() * kDeg; return true;
    case 51: endAngle = g.real() * kDeg; return true;
    default: return false;
  }
}

// ---- ellipse ----

DkPoint3 DkEllipse::pointAt(double t) const {
  const DkPoint3 minor{-majorAxis.y * ratio, majorAxis.x * ratio, 0};
  return {center.x + majorAxis.x * std::cos(t) + minor.x * std::sin(t),
          center.y + majorAxis.y * std::cos(t) + minor.y * std::sin(t), center.z};
}

std::unique_ptr<DkEllipse> DkEllipse::fromConjugate(const DkPoint3& c, const DkPoint3& u, const DkPoint3& v, double t0,
                                                   double t1) {
  // Principal axes: the parameter where |u cos t + v sin t| is largest.
  const double uu = u.x * u.x + u.y * u.y, vv = v.x * v.x + v.y * v.y, uv = u.x * v.x + u.y * v.y;
  const double s = 0.5 * std::atan2(2 * uv, uu - vv);
  DkPoint3 a{u.x * std::cos(s) + v.x * std::sin(s), u.y * std::cos(s) + v.y * std::sin(s), 0};
  DkPoint3 b{-u.x * std::sin(s) + v.x * std::cos(s), -u.y * std::sin(s) + v.y * std::cos(s), 0};
  // point(t) = c + a cos(t - s) + b sin(t - s)
  double shift = s;
  if (std::hypot(b.x, b.y) > std::hypot(a.x, a.y)) {  // b is the major axis
    const DkPoint3 na = b, nb{-a.x, -a.y, 0};
    a = na;
    b = nb;
    shift += kPi / 2;
  }
  auto e = std::make_unique<DkEllipse>();
  e->center = c;
  e->majorAxis = a;
  const double la = std::hypot(a.x, a.y);
  e->ratio = la > 0 ? std::hypot(b.x, b.y) / la : 1;
  const bool mirrored = (a.x * b.y - a.y * b.x) < 0;
  double p0 = t0 - shift, p1 = t1 - shift;
  if (mirrored) {  // the minor axis points the other way: run the parameter backwards
    std::swap(p0, p1);
    p0 = -p0;
    p1 = -p1;
  }
  const bool full = std::fabs(t1 - t0 - 2 * kPi) < 1e-12;
  e->startParam = full ? 0 : normalizeAngle(p0);
  e->endParam = full ? 2 * kPi : normalizeAngle(p1);
  if (!full && e->endParam == 0) e->endParam = 2 * kPi;
  return e;
}

void DkEllipse::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  const DkPoint3 minor{-majorAxis.y * ratio, majorAxis.x * ratio, 0};
  double end = endParam;
  if (end <= startParam) end += 2 * kPi;
  auto e = fromConjugate(m.apply(center), m.applyVector(majorAxis), m.applyVector(minor), startParam, end);
  center = e->center;
  majorAxis = e->majorAxis;
  ratio = e->ratio;
  startParam = e->startParam;
  endParam = e->endParam;
}

std::vector<std::vector<DkPoint3>> DkEllipse::outline(const DkTextMetrics&) const {
  double end = endParam;
  if (end <= startParam) end += 2 * kPi;
  std::vector<DkPoint3> pts;
  const int n = 128;
  for (int i = 0; i <= n; ++i) pts.push_back(pointAt(startParam + (end - startParam) * i / n));
  return {pts};
}

DkExtents DkEllipse::extents(const DkTextMetrics& metrics) const {
  // Exact: the end points and the parameters where x or y is extreme.
  DkExtents e;
  double end = endParam;
  if (end <= startParam) end += 2 * kPi;
  e.add(pointAt(startParam));
  e.add(pointAt(end));
  const DkPoint3 minor{-majorAxis.y * ratio, majorAxis.x * ratio, 0};
  for (double t0 : {std::atan2(minor.x, majorAxis.x), std::atan2(minor.y, majorAxis.y)})
    for (int k = -2; k <= 4; ++k) {
      const double t = t0 + k * kPi;
      if (t >= startParam && t <= end) e.add(pointAt(t));
    }
  return e;
}

void DkEllipse::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbEllipse");
  out.point(10, center);
  out.point(11, majorAxis);
  out.point(210, {0, 0, 1});
  out.real(40, ratio);
  out.real(41, startParam);
  out.real(42, endParam);
}

bool DkEllipse::dxfInEntity(const DkDxfGroup& g) {
  if (readPointGroup(g, 10, center) || readPointGroup(g, 11, majorAxis)) return true;
  switch (g.code) {
    case 210: case 220: case 230: return true;
    case 40: ratio = g.real(); return true;
    case 41: startParam = g.real(); return true;
    case 42: endParam = g.real(); return true;
    default: return false;
  }
}

// ---- lightweight polyline ----

void DkPolyline::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  const bool hasArcs = std::any_of(vertices.begin(), vertices.end(), [](const DkPolyVertex& v) { return v.bulge != 0; });
  if (hasArcs && !m.isConformal())
    throw DkError(DkStatus::kNotApplicable, QStringLiteral("Trasformazione non applicabile"));
  const double s = m.isConformal() ? m.uniformScale() : 1;
  for (DkPolyVertex& v : vertices) {
    v.point = m.apply(v.point);
    if (m.determinant() < 0) v.bulge = -v.bulge;
    v.startWidth *= s;
    v.endWidth *= s;
  }
  constantWidth *= s;
}

std::vector<std::vector<DkPoint3>> DkPolyline::outline(const DkTextMetrics&) const {
  std::vector<DkPoint3> pts;
  const size_t n = vertices.size();
  for (size_t i = 0; i < n; ++i) {
    const DkPolyVertex& v = vertices[i];
    const bool last = i + 1 == n;
    if (last && !closed) {
      pts.push_back(v.point);
      break;
    }
    const DkPoint3& next = vertices[last ? 0 : i + 1].point;
    if (v.bulge == 0) {
      pts.push_back(v.point);
      if (last) pts.push_back(next);
      continue;
    }
    DkPoint3 c;
    double r, a1, a2;
    bulgeArc(v.point, next, v.bulge, c, r, a1, a2);
    std::vector<DkPoint3> arc = arcPoints(c, r, a1, a2);
    if (v.bulge < 0) std::reverse(arc.begin(), arc.end());
    pts.insert(pts.end(), arc.begin(), arc.end());
  }
  return {pts};
}

DkExtents DkPolyline::extents(const DkTextMetrics&) const {
  DkExtents e;
  const size_t n = vertices.size();
  for (size_t i = 0; i < n; ++i) {
    const DkPolyVertex& v = vertices[i];
    e.add({v.point.x, v.point.y, elevation});
    if (v.bulge != 0 && (i + 1 < n || closed)) {
      DkPoint3 c;
      double r, a1, a2;
      bulgeArc(v.point, vertices[(i + 1) % n].point, v.bulge, c, r, a1, a2);
      e.merge(arcExtents(c, r, a1, a2));
    }
  }
  return e;
}

std::vector<std::unique_ptr<DkEntity>> DkPolyline::explode() const {
  std::vector<std::unique_ptr<DkEntity>> out;
  const size_t n = vertices.size();
  for (size_t i = 0; i + 1 < n || (closed && i < n && n > 1); ++i) {
    const DkPolyVertex& v = vertices[i];
    const DkPoint3& next = vertices[(i + 1) % n].point;
    if (v.bulge == 0) {
      auto l = std::make_unique<DkLine>();
      l->start = v.point;
      l->end = next;
      l->setPropertiesFrom(*this);
      out.push_back(std::move(l));
    } else {
      auto a = std::make_unique<DkArc>();
      bulgeArc(v.point, next, v.bulge, a->center, a->radius, a->startAngle, a->endAngle);
      a->startAngle = normalizeAngle(a->startAngle);
      a->endAngle = normalizeAngle(a->endAngle);
      a->setPropertiesFrom(*this);
      out.push_back(std::move(a));
    }
  }
  return out;
}

void DkPolyline::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbPolyline");
  out.integer(90, int64_t(vertices.size()));
  out.integer(70, closed ? 1 : 0);
  out.real(43, constantWidth);
  if (elevation) out.real(38, elevation);
  for (const DkPolyVertex& v : vertices) {
    out.point2d(10, v.point);
    if (v.startWidth || v.endWidth) {
      out.real(40, v.startWidth);
      out.real(41, v.endWidth);
    }
    if (v.bulge) out.real(42, v.bulge);
  }
}

bool DkPolyline::dxfInEntity(const DkDxfGroup& g) {
  switch (g.code) {
    case 90: vertices.reserve(size_t(std::clamp<int64_t>(g.integer(), 0, 1 << 20))); return true;
    case 70: closed = g.integer() & 1; return true;
    case 43: constantWidth = g.real(); return true;
    case 38: elevation = g.real(); return true;
    case 10: vertices.push_back({}); vertices.back().point.x = g.real(); return true;
    case 20: case 40: case 41: case 42:
      if (vertices.empty()) throw DkError(DkStatus::kDxfError, QStringLiteral("Vertice mancante alla riga %1 (codice di gruppo %2)").arg(g.line).arg(g.code));
      if (g.code == 20) vertices.back().point.y = g.real();
      else if (g.code == 40) vertices.back().startWidth = g.real();
      else if (g.code == 41) vertices.back().endWidth = g.real();
      else vertices.back().bulge = g.real();
      return true;
    default: return false;
  }
}

// ---- spline ----

void DkSpline::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  for (DkPoint3& p : controlPoints) p = m.apply(p);
  for (DkPoint3& p : fitPoints) p = m.apply(p);
}

std::vector<std::vector<DkPoint3>> DkSpline::outline(const DkTextMetrics&) const {
  // Without control points, the fit points are close enough to the curve through them.
  if (controlPoints.empty()) return {fitPoints};
  return {SplinePoints(degree, knots, controlPoints, weights)};
}

DkExtents DkSpline::extents(const DkTextMetrics&) const {
  // A B-spline lies inside the hull of its control points.
  return pointsExtents({controlPoints.empty() ? fitPoints : controlPoints});
}

void DkSpline::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbSpline");
  out.point(210, {0, 0, 1});
  out.integer(70, flags);
  out.integer(71, degree);
  out.integer(72, int64_t(knots.size()));
  out.integer(73, int64_t(controlPoints.size()));
  out.integer(74, int64_t(fitPoints.size()));
  out.real(42, knotTolerance);
  out.real(43, controlTolerance);
  if (!fitPoints.empty()) out.real(44, fitTolerance);
  for (double k : knots) out.real(40, k);
  if (!weights.empty())
    for (double w : weights) out.real(41, w);
  for (const DkPoint3& p : controlPoints) out.point(10, p);
  for (const DkPoint3& p : fitPoints) out.point(11, p);
}

bool DkSpline::dxfInEntity(const DkDxfGroup& g) {
  auto last = [&](std::vector<DkPoint3>& v) -> DkPoint3& {
    if (v.empty()) throw DkError(DkStatus::kDxfError, QStringLiteral("Punto mancante alla riga %1 (codice di gruppo %2)").arg(g.line).arg(g.code));
    return v.back();
  };
  switch (g.code) {
    case 210: case 220: case 230: case 72: case 73: case 74: case 12: case 22: case 32: case 13: case 23: case 33:
      return true;
    case 70: flags = int(g.integer()); return true;
    case 71: degree = int(g.integer()); return true;
    case 42: knotTolerance = g.real(); return true;
    case 43: controlTolerance = g.real(); return true;
    case 44: fitTolerance = g.real(); return true;
    case 40: knots.push_back(g.real()); return true;
    case 41: weights.push_back(g.real()); return true;
    case 10: controlPoints.push_back({g.real(), 0, 0}); return true;
    case 20: last(controlPoints).y = g.real(); return true;
    case 30: last(controlPoints).z = g.real(); return true;
    case 11: fitPoints.push_back({g.real(), 0, 0}); return true;
    case 21: last(fitPoints).y = g.real(); return true;
    case 31: last(fitPoints).z = g.real(); return true;
    default: return false;
  }
}

// ---- text ----

std::vector<DkPoint3> DkText::box(const DkTextMetrics& metrics) const {
  const double w = metrics.width(text, style, height, widthFactor);
  const bool useAlign = (hAlign != 0 || vAlign != 0) && hAlign != 3 && hAlign != 5;
  const DkPoint3 ref = useAlign ? alignPoint : position;
  double x0 = 0, y0 = 0, len = w;
  if (hAlign == 3 || hAlign == 5) len = std::hypot(alignPoint.x - position.x, alignPoint.y - position.y);
  if (hAlign == 1 || hAlign == 4) x0 = -w / 2;
  if (hAlign == 2) x0 = -w;
  if (hAlign == 4 && vAlign == 0) y0 = -height / 2;
  if (vAlign == 2) y0 = -height / 2;
  if (vAlign == 3) y0 = -height;
  const DkMatrix m = DkMatrix::translation(ref.x, ref.y) * DkMatrix::rotation(rotation);
  return {m.apply({x0, y0, ref.z}), m.apply({x0 + len, y0, ref.z}), m.apply({x0 + len, y0 + height, ref.z}),
          m.apply({x0, y0 + height, ref.z})};
}

void DkText::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  const DkPoint3 dir = m.applyVector({std::cos(rotation), std::sin(rotation), 0});
  const DkPoint3 up = m.applyVector({-std::sin(rotation), std::cos(rotation), 0});
  const double sx = std::hypot(dir.x, dir.y), sy = std::hypot(up.x, up.y);
  position = m.apply(position);
  alignPoint = m.apply(alignPoint);
  rotation = normalizeAngle(std::atan2(dir.y, dir.x));
  // After a mirror the text's up side lies clockwise of its direction: upside down.
  if (m.determinant() < 0) generation ^= 4;
  height *= sy;
  if (sy > 0) widthFactor *= sx / sy;
}

DkExtents DkText::extents(const DkTextMetrics& metrics) const {
  DkExtents e;
  for (const DkPoint3& p : box(metrics)) e.add(p);
  return e;
}

std::vector<std::vector<DkPoint3>> DkText::outline(const DkTextMetrics& metrics) const {
  std::vector<DkPoint3> b = box(metrics);
  b.push_back(b.front());
  return {b};
}

void DkText::dxfOutText(DkDxfOut& out) const {
  out.ascii(100, "AcDbText");
  out.point(10, position);
  out.real(40, height);
  out.text(1, text);
  if (rotation) out.real(50, rotation / kDeg);
  if (widthFactor != 1) out.real(41, widthFactor);
  if (oblique) out.real(51, oblique / kDeg);
  out.text(7, style);
  if (generation) out.integer(71, generation);
  if (hAlign) out.integer(72, hAlign);
  if (hAlign || vAlign) out.point(11, alignPoint);
  if (!isDefaultNormal(normal)) out.point(210, normal);
}

bool DkText::dxfInText(const DkDxfGroup& g) {
  if (readPointGroup(g, 10, position) || readPointGroup(g, 11, alignPoint) || readPointGroup(g, 210, normal)) return true;
  switch (g.code) {
    case 40: height = g.real(); return true;
    case 1: text = g.text(); return true;
    case 50: rotation = g.real() * kDeg; return true;
    case 41: widthFactor = g.real(); return true;
    case 51: oblique = g.real() * kDeg; return true;
    case 7: style = g.text(); return true;
    case 71: generation = int(g.integer()); return true;
    case 72: hAlign = int(g.integer()); return true;
    case 39: return true;
    default: return false;
  }
}

void DkText::dxfOutEntity(DkDxfOut& out) const {
  dxfOutText(out);
  out.ascii(100, "AcDbText");
  if (vAlign) out.integer(73, vAlign);
}

bool DkText::dxfInEntity(const DkDxfGroup& g) {
  if (g.code == 73) {
    vAlign = int(g.integer());
    return true;
  }
  return dxfInText(g);
}

// ---- attribute definition and attribute ----

QString DkAttributeText::multilineText() const {
  QString text;
  for (const auto& [code, value] : embeddedMText)
    if (code == 3 || code == 1) text += value;
  return text;
}

void DkAttributeText::setMultilineText(const QString& lines) {
  assertWriteEnabled();
  text = lines.section(QLatin1String("\\P"), 0, 0);
  auto num = [](double v) { return QString::number(v, 'g', 17); };
  DkRawGroups g{{10, num(position.x)}, {20, num(position.y)}, {30, num(position.z)}, {40, num(height)},
                {41, QStringLiteral("0.0")}, {46, QStringLiteral("0.0")}, {71, QStringLiteral("1")},
                {72, QStringLiteral("5")}};
  QString rest = lines;
  while (rest.size() > 250) {
    int cut = 250;
    if (rest.at(cut - 1).isHighSurrogate()) --cut;
    g.append({3, rest.left(cut)});
    rest = rest.mid(cut);
  }
  g.append({1, rest});
  g.append({7, style});
  g.append({11, num(std::cos(rotation))});
  g.append({21, num(std::sin(rotation))});
  g.append({31, QStringLiteral("0.0")});
  g.append({73, QStringLiteral("1")});
  g.append({44, QStringLiteral("1.0")});
  embeddedMText = g;
}

void DkAttributeText::dxfOutAttribute(DkDxfOut& out, std::string_view subclass, const QString* prompt) const {
  dxfOutText(out);
  out.ascii(100, subclass);
  if (!out.isR2000()) out.integer(280, 0);
  if (prompt) out.text(3, *prompt);
  out.text(2, tag);
  out.integer(70, flags);
  if (vAlign) out.integer(74, vAlign);
  if (embeddedMText.isEmpty() || out.isR2000()) return;
  out.ascii(101, "Embedded Object");
  for (const auto& [code, value] : embeddedMText) out.text(code, value);
}

bool DkAttributeText::dxfInAttribute(const DkDxfGroup& g, QString* prompt) {
  if (g.code == 101) {
    inEmbedded_ = true;
    return true;
  }
  if (inEmbedded_) {
    if (g.code == 1001) return false;  // extended data ends the embedded text
    embeddedMText.append({g.code, g.text()});
    return true;
  }
  switch (g.code) {
    case 3:
      if (!prompt) return false;
      *prompt = g.text();
      return true;
    case 2: tag = g.text(); return true;
    case 70: flags = int(g.integer()); return true;
    case 74: vAlign = int(g.integer()); return true;
    case 73: case 280: return true;
    default: return dxfInText(g);
  }
}

// ---- multiline text ----

void DkMText::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  const DkPoint3 d = m.applyVector(direction);
  const double s = std::sqrt(std::fabs(m.determinant()));
  location = m.apply(location);
  direction = d;
  height *= s;
  width *= s;
}

std::vector<std::vector<DkPoint3>> DkMText::outline(const DkTextMetrics& metrics) const {
  const QStringList lines = QString(text).replace(QLatin1String("\\P"), QLatin1String("\n")).split(QLatin1Char('\n'));
  double w = width;
  const double widthFactor = metrics.styleWidthFactor(style);
  for (const QString& l : lines) w = std::max(w, metrics.width(l, style, height, widthFactor));
  const double h = height * (1 + (lines.size() - 1) * 5.0 / 3.0 * lineSpacing);
  const int col = (attachment - 1) % 3, row = (attachment - 1) / 3;
  const double x0 = -w * col / 2, y0 = -h + h * row / 2;
  const DkMatrix m = DkMatrix::translation(location.x, location.y) * DkMatrix::rotation(std::atan2(direction.y, direction.x));
  return {{m.apply({x0, y0, 0}), m.apply({x0 + w, y0, 0}), m.apply({x0 + w, y0 + h, 0}), m.apply({x0, y0 + h, 0}),
           m.apply({x0, y0, 0})}};
}

DkExtents DkMText::extents(const DkTextMetrics& metrics) const { return pointsExtents(outline(metrics)); }

void DkMText::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbMText");
  out.point(10, location);
  out.real(40, height);
  out.real(41, width);
  out.integer(71, attachment);
  out.integer(72, 5);
  // Long texts go in pieces of 250 characters, the last one in group 1.
  QString rest = text;
  while (rest.size() > 250) {
    int cut = 250;
    if (rest.at(cut - 1).isHighSurrogate()) --cut;
    out.text(3, rest.left(cut));
    rest = rest.mid(cut);
  }
  out.text(1, rest);
  out.text(7, style);
  out.point(11, direction);
  if (lineSpacing != 1) {
    out.integer(73, 1);
    out.real(44, lineSpacing);
  }
}

bool DkMText::dxfInEntity(const DkDxfGroup& g) {
  if (readPointGroup(g, 10, location) || readPointGroup(g, 11, direction)) return true;
  switch (g.code) {
    case 50: {
      const double a = g.real() * kDeg;
      direction = {std::cos(a), std::sin(a), 0};
      return true;
    }
    case 40: height = g.real(); return true;
    case 41: width = g.real(); return true;
    case 44: lineSpacing = g.real(); return true;
    case 71: attachment = int(g.integer()); return true;
    case 3: text += g.text(); return true;
    case 1: text += g.text(); return true;
    case 7: style = g.text(); return true;
    case 72: case 73: case 42: case 43: case 46: case 210: case 220: case 230: return true;
    default: return false;
  }
}

// ---- block reference ----

DkMatrix DkBlockReference::blockTransform() const {
  DkPoint3 base;
  if (const DkDatabase* db = database())
    if (auto* btr = dynamic_cast<const DkBlockTableRecord*>(db->peek(block))) base = btr->origin;
  return ocsToWorld(normal) * DkMatrix::translation(position.x, position.y) * DkMatrix::rotation(rotation) *
         DkMatrix::scaling(scale.x, scale.y) * DkMatrix::translation(-base.x, -base.y);
}

void DkBlockReference::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  const DkPoint3 xdir = m.applyVector({std::cos(rotation) * scale.x, std::sin(rotation) * scale.x, 0});
  const DkPoint3 ydir = m.applyVector({-std::sin(rotation) * scale.y, std::cos(rotation) * scale.y, 0});
  if (std::fabs(xdir.x * ydir.x + xdir.y * ydir.y) > 1e-9 * (1 + std::hypot(xdir.x, xdir.y) * std::hypot(ydir.x, ydir.y)))
    throw DkError(DkStatus::kNotApplicable, QStringLiteral("Trasformazione non applicabile"));
  position = m.apply(position);
  // The block's x axis goes along xdir (scale x stays positive); y takes the side ydir is on.
  rotation = normalizeAngle(std::atan2(xdir.y, xdir.x));
  scale.x = std::hypot(xdir.x, xdir.y);
  scale.y = std::copysign(std::hypot(ydir.x, ydir.y), xdir.x * ydir.y - xdir.y * ydir.x);
  if (DkDatabase* db = database())
    for (DkHandle h : attributes_)
      if (auto* a = dynamic_cast<DkAttribute*>(db->peekMutable(h))) {
        a->mode_ = DkOpenMode::kForWrite;
        a->transformBy(m);
        a->mode_ = DkOpenMode::kNotOpen;
      }
}

DkExtents DkBlockReference::extentsOf(const DkTextMetrics& metrics, bool withAttributes, const DkDatabase* blocks) const {
  NestingGuard guard(blockName());
  DkExtents e;
  const DkDatabase* db = database() ? database() : blocks;
  if (!db) return e;
  auto* btr = dynamic_cast<const DkBlockTableRecord*>(db->peek(block));
  if (!btr) return e;
  const DkMatrix m = blockTransform();
  for (DkHandle h : btr->entities()) {
    auto* ent = dynamic_cast<const DkEntity*>(db->peek(h));
    if (!ent || ent->isErased() || dynamic_cast<const DkAttributeDefinition*>(ent)) continue;
    try {
      e.merge(ent->transformedCopy(m)->extents(metrics));
    } catch (const DkError& err) {
      if (err.status() != DkStatus::kNotApplicable) throw;
      // A kind that cannot take the transform: its outline, transformed point by point.
      e.merge(pointsExtents([&] {
        auto lines = ent->outline(metrics);
        for (auto& l : lines)
          for (auto& p : l) p = m.apply(p);
        return lines;
      }()));
    }
  }
  if (withAttributes)
    for (DkHandle h : attributes_)
      if (auto* a = dynamic_cast<const DkAttribute*>(db->peek(h)); a && !a->isErased() && !a->isInvisible())
        e.merge(a->extents(metrics));
  return e;
}

DkExtents DkBlockReference::extents(const DkTextMetrics& metrics) const { return extentsOf(metrics, true); }

std::vector<std::vector<DkPoint3>> DkBlockReference::outline(const DkTextMetrics& metrics) const {
  NestingGuard guard(blockName());
  std::vector<std::vector<DkPoint3>> out;
  const DkDatabase* db = database();
  if (!db) return out;
  for (auto& e : explode()) {
    auto lines = e->outline(metrics);
    out.insert(out.end(), lines.begin(), lines.end());
  }
  for (DkHandle h : attributes_)
    if (auto* a = dynamic_cast<const DkAttribute*>(db->peek(h)); a && !a->isErased() && !a->isInvisible()) {
      auto lines = a->outline(metrics);
      out.insert(out.end(), lines.begin(), lines.end());
    }
  return out;
}

std::vector<std::unique_ptr<DkEntity>> DkBlockReference::explode() const {
  std::vector<std::unique_ptr<DkEntity>> out;
  const DkDatabase* db = database();
  auto* btr = db ? dynamic_cast<const DkBlockTableRecord*>(db->peek(block)) : nullptr;
  if (!btr) throw DkError(DkStatus::kNullObjectId, QStringLiteral("Blocco inesistente"));
  const DkMatrix m = blockTransform();
  for (DkHandle h : btr->entities()) {
    auto* ent = dynamic_cast<const DkEntity*>(db->peek(h));
    if (!ent || ent->isErased()) continue;
    if (dynamic_cast<const DkAttributeDefinition*>(ent)) continue;  // their values live in the attributes
    std::unique_ptr<DkEntity> c = ent->transformedCopy(m);
    // "By block" properties take the reference's.
    if (c->layer() == QLatin1String("0")) c->layer_ = layer();
    if (c->colorIndex() == kColorByBlock && c->trueColor() < 0) { c->color_ = colorIndex(); c->trueColor_ = trueColor(); }
    if (c->linetype().compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0) c->linetype_ = linetype();
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<DkHandle*> DkBlockReference::referenceSlots() { return {&block}; }

QString DkBlockReference::blockName() const {
  const DkDatabase* db = database();
  auto* btr = db ? dynamic_cast<const DkBlockTableRecord*>(db->peek(block)) : nullptr;
  return btr ? btr->name() : blockNameRead;
}

QString DkBlockReference::effectiveName() const {
  const DkDatabase* db = database();
  auto* btr = db ? dynamic_cast<const DkBlockTableRecord*>(db->peek(block)) : nullptr;
  if (!btr) return blockNameRead;
  if (btr->isAnonymous())
    for (const DkResBuf& r : btr->xData(QStringLiteral("AcDbBlockRepBTag")))
      if (r.code == 1005)
        if (auto* dyn = dynamic_cast<const DkBlockTableRecord*>(db->peek(r.text.toULongLong(nullptr, 16))))
          return dyn->name();
  return btr->name();
}

std::vector<DkHandle> DkBlockReference::ownedHandles() const {
  std::vector<DkHandle> out = attributes_;
  if (seqEnd_) out.push_back(seqEnd_);
  return out;
}

DkObjectId DkBlockReference::appendAttribute(std::unique_ptr<DkAttribute> attribute) {
  assertWriteEnabled();
  DkDatabase* db = database();
  if (!db) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Riferimento non in un database"));
  attribute->layer_ = attribute->layer_.isEmpty() ? layer() : attribute->layer_;
  DkObjectId id = db->addObject(std::move(attribute), handle());
  attributes_.push_back(id.handle);
  if (!seqEnd_) {
    auto end = std::make_unique<DkSequenceEnd>();
    end->layer_ = layer();
    seqEnd_ = db->addObject(std::move(end), handle()).handle;
  }
  return id;
}

void DkBlockReference::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbBlockReference");
  if (!attributes_.empty()) out.integer(66, 1);
  out.text(2, blockName());
  out.point(10, position);
  if (scale.x != 1) out.real(41, scale.x);
  if (scale.y != 1) out.real(42, scale.y);
  if (scale.z != 1) out.real(43, scale.z);
  if (rotation) out.real(50, rotation / kDeg);
  if (!isDefaultNormal(normal)) out.point(210, normal);
}

bool DkBlockReference::dxfInEntity(const DkDxfGroup& g) {
  if (readPointGroup(g, 10, position) || readPointGroup(g, 210, normal)) return true;
  switch (g.code) {
    case 2: blockNameRead = g.text(); return true;
    case 41: scale.x = g.real(); return true;
    case 42: scale.y = g.real(); return true;
    case 43: scale.z = g.real(); return true;
    case 50: rotation = g.real() * kDeg; return true;
    case 66: case 70: case 71: case 44: case 45: return true;
    default: return false;
  }
}

// ---- sequence end ----

void DkSequenceEnd::transformBy(const DkMatrix&) {}
DkExtents DkSequenceEnd::extents(const DkTextMetrics&) const { return {}; }
void DkSequenceEnd::dxfOutEntity(DkDxfOut&) const {}
bool DkSequenceEnd::dxfInEntity(const DkDxfGroup&) { return false; }

// ---- hatch ----

void DkHatch::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  for (DkHatchLoop& l : loops) {
    if (!l.edges.isEmpty()) throw DkError(DkStatus::kNotApplicable, QStringLiteral("Trasformazione non applicabile"));
    for (DkPolyVertex& v : l.polyline) {
      v.point = m.apply(v.point);
      if (m.determinant() < 0) v.bulge = -v.bulge;
    }
  }
}

std::vector<std::vector<DkPoint3>> DkHatch::outline(const DkTextMetrics& metrics) const {
  std::vector<std::vector<DkPoint3>> out;
  for (const DkHatchLoop& l : loops) {
    DkPolyline p;
    p.vertices = l.polyline;
    p.closed = true;
    auto lines = p.outline(metrics);
    out.insert(out.end(), lines.begin(), lines.end());
  }
  return out;
}

DkExtents DkHatch::extents(const DkTextMetrics& metrics) const { return pointsExtents(outline(metrics)); }

void DkHatch::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbHatch");
  out.point(10, {0, 0, elevation});
  out.point(210, {0, 0, 1});
  out.text(2, pattern);
  out.integer(70, solid ? 1 : 0);
  out.integer(71, associative ? 1 : 0);
  out.integer(91, int64_t(loops.size()));
  for (const DkHatchLoop& l : loops) {
    out.integer(92, l.flags);
    if (l.flags & 2) {
      const bool bulges = std::any_of(l.polyline.begin(), l.polyline.end(), [](const DkPolyVertex& v) { return v.bulge != 0; });
      out.integer(72, bulges ? 1 : 0);
      out.integer(73, l.closed ? 1 : 0);
      out.integer(93, int64_t(l.polyline.size()));
      for (const DkPolyVertex& v : l.polyline) {
        out.point2d(10, v.point);
        if (bulges) out.real(42, v.bulge);
      }
    } else {
      // Fit data of spline edges came with R2010: an R2000 file keeps their control form.
      int kind = 0;
      for (const auto& [code, value] : l.edges) {
        if (code == 72) kind = value.toInt();
        const bool fit = kind == 4 && (code == 97 || (code >= 11 && code <= 13) || (code >= 21 && code <= 23));
        if (!fit || !out.isR2000()) out.text(code, value);
      }
    }
    out.integer(97, int64_t(l.sources.size()));
    for (DkHandle h : l.sources) out.handleAlways(330, h);
  }
  if (tail.isEmpty()) {
    out.integer(75, 1);
    out.integer(76, 1);
    out.integer(98, 0);
  }
  for (const auto& [code, value] : tail) out.text(code, value);
}

bool DkHatch::dxfInEntity(const DkDxfGroup& g) {
  auto fail = [&] {
    throw DkError(DkStatus::kDxfError, QStringLiteral("Contorno di tratteggio errato alla riga %1 (codice di gruppo %2)").arg(g.line).arg(g.code));
  };
  if (stage_ == 0) {
    switch (g.code) {
      case 10: case 20: return true;
      case 30: elevation = g.real(); return true;
      case 210: case 220: case 230: return true;
      case 2: pattern = g.text(); return true;
      case 70: solid = g.integer() != 0; return true;
      case 71: associative = g.integer() != 0; return true;
      case 91: stage_ = 1; return true;
      default: return false;
    }
  }
  if (stage_ == 1) {
    if (fitOrSources_) {
      // The 97 after a spline edge was its fit count when fit data or another edge or 97
      // follows; the count of boundary objects when they or the loop's end follow.
      fitOrSources_ = false;
      if (g.code == 330 || g.code == 92 || g.code == 75 || g.code == 1001 || loops.empty()) {
        if (!loops.empty() && !loops.back().edges.isEmpty()) loops.back().edges.removeLast();
      } else {
        sourcesLeft_ = 0;
      }
    }
    if (g.code == 92) {
      loops.push_back({});
      loops.back().flags = int(g.integer());
      edgesLeft_ = 0;
      splineFitOpen_ = false;
      return true;
    }
    if (loops.empty()) {
      if (g.code == 75 || g.code == 76 || g.code == 52 || g.code == 41 || g.code == 77 || g.code == 78 || g.code == 47 || g.code == 98 || g.code == 450 || g.code == 1001) {
        stage_ = 2;
        if (g.code == 1001) return false;
        tail.append({g.code, g.text()});
        return true;
      }
      fail();
    }
    DkHatchLoop& l = loops.back();
    if (sourcesLeft_ > 0 && g.code == 330) {
      l.sources.push_back(g.handle());
      --sourcesLeft_;
      return true;
    }
    if (g.code == 97) {
      sourcesLeft_ = int(std::clamp<int64_t>(g.integer(), 0, 1 << 20));
      if (!(l.flags & 2) && splineFitOpen_) {
        splineFitOpen_ = false;
        fitOrSources_ = true;
        l.edges.append({g.code, g.text()});
      }
      return true;
    }
    if (l.flags & 2) {
      switch (g.code) {
        case 72: return true;
        case 73: l.closed = g.integer() != 0; return true;
        case 93: return true;
        case 10: l.polyline.push_back({}); l.polyline.back().point.x = g.real(); return true;
        case 20: if (l.polyline.empty()) fail(); l.polyline.back().point.y = g.real(); return true;
        case 42: if (l.polyline.empty()) fail(); l.polyline.back().bulge = g.real(); return true;
        default: break;
      }
    } else if (g.code != 75 && g.code != 1001) {
      if (g.code == 72) splineFitOpen_ = g.integer() == 4;
      l.edges.append({g.code, g.text()});
      return true;
    }
    if (g.code == 1001) return false;
    stage_ = 2;
  }
  if (g.code == 1001) return false;
  tail.append({g.code, g.text()});
  return true;
}

// ---- raster image ----

void DkRasterImage::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  position = m.apply(position);
  u = m.applyVector(u);
  v = m.applyVector(v);
}

DkExtents DkRasterImage::extents(const DkTextMetrics&) const {
  DkExtents e;
  const double w = widthPixels, h = heightPixels;
  // The image's outer corners: pixel centres are half a pixel in.
  const DkPoint3 o{position.x, position.y, position.z};
  e.add(o);
  e.add({o.x + u.x * w, o.y + u.y * w, o.z});
  e.add({o.x + v.x * h, o.y + v.y * h, o.z});
  e.add({o.x + u.x * w + v.x * h, o.y + u.y * w + v.y * h, o.z});
  return e;
}

void DkRasterImage::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbRasterImage");
  out.integer(90, 0);
  out.point(10, position);
  out.point(11, u);
  out.point(12, v);
  out.point2d(13, {widthPixels, heightPixels, 0});
  out.handleAlways(340, imageDef);
  out.integer(70, display);
  out.integer(280, clipping);
  out.integer(281, brightness);
  out.integer(282, contrast);
  out.integer(283, fade);
  out.handle(360, imageDefReactor);
  for (const auto& [code, value] : clip) out.text(code, value);
}

bool DkRasterImage::dxfInEntity(const DkDxfGroup& g) {
  if (readPointGroup(g, 10, position) || readPointGroup(g, 11, u) || readPointGroup(g, 12, v)) return true;
  switch (g.code) {
    case 90: return true;
    case 13: widthPixels = g.real(); return true;
    case 23: heightPixels = g.real(); return true;
    case 340: imageDef = g.handle(); return true;
    case 360: imageDefReactor = g.handle(); return true;
    case 70: display = int(g.integer()); return true;
    case 280: clipping = int(g.integer()); return true;
    case 281: brightness = int(g.integer()); return true;
    case 282: contrast = int(g.integer()); return true;
    case 283: fade = int(g.integer()); return true;
    case 71: case 91: case 14: case 24: case 290:
      clip.append({g.code, g.text()});
      return true;
    default: return false;
  }
}

// ---- viewport ----

void DkViewport::transformBy(const DkMatrix& m) {
  assertWriteEnabled();
  center = m.apply(center);
  const double s = std::sqrt(std::fabs(m.determinant()));
  width *= s;
  height *= s;
}

DkExtents DkViewport::extents(const DkTextMetrics&) const {
  DkExtents e;
  e.add({center.x - width / 2, center.y - height / 2, center.z});
  e.add({center.x + width / 2, center.y + height / 2, center.z});
  return e;
}

void DkViewport::dxfOutEntity(DkDxfOut& out) const {
  out.ascii(100, "AcDbViewport");
  out.point(10, center);
  out.real(40, width);
  out.real(41, height);
  out.integer(68, status);
  out.integer(69, number);
  out.point2d(12, viewCenter);
  out.point(16, viewDirection);
  out.point(17, viewTarget);
  out.real(45, viewHeight);
  for (const auto& [code, value] : rest) out.text(code, value);
}

bool DkViewport::dxfInEntity(const DkDxfGroup& g) {
  if (readPointGroup(g, 10, center) || readPointGroup(g, 16, viewDirection) || readPointGroup(g, 17, viewTarget)) return true;
  switch (g.code) {
    case 40: width = g.real(); return true;
    case 41: height = g.real(); return true;
    case 68: status = int(g.integer()); return true;
    case 69: number = int(g.integer()); return true;
    case 12: viewCenter.x = g.real(); return true;
    case 22: viewCenter.y = g.real(); return true;
    case 45: viewHeight = g.real(); return true;
    case 8: case 6: case 62: case 420: case 370: case 48: case 60: case 67: case 100: case 1001: case 440:
      return false;  // the common groups
    default: rest.append({g.code, g.text()}); return true;
  }
}

namespace {
constexpr int kViewportFrozenLayer = 331;
}  // namespace

std::vector<DkHandle> DkViewport::frozenLayers() const {
  std::vector<DkHandle> out;
  for (const auto& [code, value] : rest)
    if (code == kViewportFrozenLayer) {
      bool ok = false;
      const DkHandle h = value.toULongLong(&ok, 16);
      if (ok && h) out.push_back(h);
    }
  return out;
}

bool DkViewport::isLayerFrozenInViewport(DkHandle layer) const {
  const std::vector<DkHandle> frozen = frozenLayers();
  return std::find(frozen.begin(), frozen.end(), layer) != frozen.end();
}

void DkViewport::freezeLayersInViewport(const std::vector<DkHandle>& layers) {
  assertWriteEnabled();
  std::vector<DkHandle> frozen = frozenLayers();
  for (DkHandle h : layers) {
    if (!h || std::find(frozen.begin(), frozen.end(), h) != frozen.end()) continue;
    frozen.push_back(h);
    rest.append({kViewportFrozenLayer, QString::number(h, 16).toUpper()});
  }
}

void DkViewport::thawLayersInViewport(const std::vector<DkHandle>& layers) {
  assertWriteEnabled();
  rest.removeIf([&](const QPair<int, QString>& group) {
    if (group.first != kViewportFrozenLayer) return false;
    bool ok = false;
    const DkHandle h = group.second.toULongLong(&ok, 16);
    return ok && std::find(layers.begin(), layers.end(), h) != layers.end();
  });
}

void DkViewport::setSetting(int code, const QString& value) {
  assertWriteEnabled();
  for (auto& group : rest)
    if (group.first == code) {
      group.second = value;
      return;
    }
  rest.append({code, value});
}

// ---- raw entity ----

namespace {

// The position of a kept POINT (groups 10, 20, 30): the one raw kind that moves and has extents.
bool rawPointPosition(const QString& type, const DkRawGroups& groups, DkPoint3& p) {
  if (type != QLatin1String("POINT")) return false;
  bool found = false;
  for (const auto& [code, value] : groups) {
    if (code == 10) p.x = value.toDouble(&found);
    else if (code == 20) p.y = value.toDouble();
    else if (code == 30) p.z = value.toDouble();
  }
  return found;
}

}  // namespace

void DkRawEntity::transformBy(const DkMatrix& m) {
  DkPoint3 p;
  if (!rawPointPosition(type_, groups, p))
    throw DkError(DkStatus::kNotApplicable, QStringLiteral("Trasformazione non applicabile a %1").arg(type_));
  assertWriteEnabled();
  const DkPoint3 moved = m.apply(p);
  for (auto& [code, value] : groups) {
    if (code == 10) value = QString::number(moved.x, 'g', 17);
    else if (code == 20) value = QString::number(moved.y, 'g', 17);
    else if (code == 30) value = QString::number(moved.z, 'g', 17);
  }
}

DkExtents DkRawEntity::extents(const DkTextMetrics& metrics) const {
  DkExtents e;
  DkPoint3 p;
  if (rawPointPosition(type_, groups, p)) {
    e.add(p);
  } else if (type_ == QLatin1String("VERTEX")) {
    // The vertices of 3D polylines and meshes give their extents; a face record has no point.
    int flags = 0;
    for (const auto& [code, value] : groups)
      if (code == 70) flags = value.trimmed().toInt();
    if ((flags & 128) && !(flags & 64)) return e;
    for (qsizetype i = 0; i + 1 < groups.size(); ++i)
      if (groups[i].first == 10) {
        p = {groups[i].second.toDouble(), groups[i + 1].second.toDouble(), 0};
        if (i + 2 < groups.size() && groups[i + 2].first == 30) p.z = groups[i + 2].second.toDouble();
        e.add(p);
        break;
      }
  } else {
    const auto g = keptGeometryShared(database(), *this, {}, metrics);
    for (const DkKeptStroke& s : g->strokes)
      for (const DkPoint3& q : s.points) e.add(q);
    for (const DkKeptFill& f : g->fills)
      for (const DkPoint3& q : f.outline) e.add(q);
    // Lines without end count by their base point.
    for (const DkKeptUnbounded& u : g->unbounded) e.add(u.base);
    for (const DkText& t : g->texts) e.merge(t.extents(metrics));
  }
  return e;
}

namespace {

// The subclass of an R12 entity kind kept as it came, which later files mark its groups
// with; null for the kinds without one here.
const char* r12Subclass(const QString& type) {
  if (type == QLatin1String("POINT")) return "AcDbPoint";
  if (type == QLatin1String("SOLID") || type == QLatin1String("TRACE")) return "AcDbTrace";
  if (type == QLatin1String("3DFACE")) return "AcDbFace";
  if (type == QLatin1String("SHAPE")) return "AcDbShape";
  return nullptr;
}

// A dimension's groups of its kind's subclass, after the common AcDbDimension ones.
bool isDimensionKindGroup(int code) {
  return (code >= 13 && code <= 16) || (code >= 23 && code <= 26) || (code >= 33 && code <= 36) || code == 40 ||
         code == 50 || code == 52;
}

void writeR12Dimension(DkDxfOut& out, const DkRawGroups& groups) {
  int kind = 0;
  for (const auto& [code, value] : groups)
    if (code == 70) kind = value.trimmed().toInt() & 7;
  out.ascii(100, "AcDbDimension");
  for (const auto& [code, value] : groups)
    if (!isDimensionKindGroup(code)) out.text(code, value);
  static const char* const kinds[] = {"AcDbAlignedDimension", "AcDbAlignedDimension", "AcDb2LineAngularDimension",
                                      "AcDbDiametricDimension", "AcDbRadialDimension", "AcDb3PointAngularDimension",
                                      "AcDbOrdinateDimension", "AcDbAlignedDimension"};
  out.ascii(100, kinds[kind]);
  for (const auto& [code, value] : groups)
    if (isDimensionKindGroup(code) && code != 50 && code != 52) out.text(code, value);
  if (kind == 0) out.ascii(100, "AcDbRotatedDimension");
  for (const auto& [code, value] : groups)
    if (code == 50 || code == 52) out.text(code, value);
}

}  // namespace

void DkRawEntity::dxfOutEntity(DkDxfOut& out) const {
  // Groups read from an R12 file have no subclass markers, which later files need.
  const bool marked = std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g.first == 100; });
  if (!marked && type_ == QLatin1String("DIMENSION")) return writeR12Dimension(out, groups);
  if (const char* subclass = marked ? nullptr : r12Subclass(type_)) out.ascii(100, subclass);
  for (const auto& [code, value] : groups) out.text(code, value);
}

bool DkRawEntity::dxfInEntity(const DkDxfGroup& g) {
  // Layer, colour and the rest of the common groups are still read by DkEntity.
  if (g.code == 8 || g.code == 62 || g.code == 6 || g.code == 370 || g.code == 420 || g.code == 60 || g.code == 48 ||
      g.code == 67 || g.code == 1001 || g.code == 440)
    return false;
  if (g.code == 100 && g.value == "AcDbEntity") return true;
  groups.append({g.code, g.text()});
  return true;
}

}  // namespace dk
