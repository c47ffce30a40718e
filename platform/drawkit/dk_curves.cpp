// Curve parameters of lines, arcs, circles and light-weight polylines; points of B-splines.
#include "platform/drawkit/dk_curves.h"

#include "platform/drawkit/dk_entities.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dk {
namespace {

// Used as a length, as a squared length, as a bulge and as slack on parameters, so changing it
// shifts all of these limits together.
constexpr double kTolerance = 1e-10;

// One segment of a polyline: straight (bulge 0) or an arc swept by `sweep` radians.
struct TSegment {
  DkPoint3 from, to;
  double bulge = 0;
  // The centre, radius and angles are filled only for arcs; with bulge 0 they stay zero and must
  // not be read.
  DkPoint3 centre;
  double radius = 0, startAngle = 0, sweep = 0;
};

// Both ends are put at height z. A tiny bulge or chord is stored as exactly 0, which spares the
// divisions below and lets the other functions test bulge == 0 directly.
TSegment MakeSegment(const DkPoint3& from, const DkPoint3& to, double bulge, double z) {
  TSegment s;
  s.from = {from.x, from.y, z};
  s.to = {to.x, to.y, z};
  s.bulge = bulge;
  const double dx = to.x - from.x, dy = to.y - from.y, chord = std::hypot(dx, dy);
  if (std::fabs(bulge) < kTolerance || chord < kTolerance) {
    s.bulge = 0;
    return s;
  }
  // The centre lies on the chord's left normal, chord (1 - b²) / 4b from its middle.
  const double offset = chord * (1 - bulge * bulge) / (4 * bulge);
  // From (0,0) to (2,0) with bulge 1 the offset is 0, so the centre is (1,0), the radius 1, the
  // start angle π and the sweep π: a half circle running counter-clockwise through (1,-1). A
  // negative bulge puts the offset on the other side and makes the sweep negative.
  s.centre = {(from.x + to.x) / 2 - dy / chord * offset, (from.y + to.y) / 2 + dx / chord * offset, z};
  s.radius = std::hypot(from.x - s.centre.x, from.y - s.centre.y);
  s.startAngle = std::atan2(from.y - s.centre.y, from.x - s.centre.x);
  s.sweep = 4 * std::atan(bulge);
  return s;
}

DkPoint3 SegmentPoint(const TSegment& s, double t) {
  if (s.bulge == 0) return {s.from.x + (s.to.x - s.from.x) * t, s.from.y + (s.to.y - s.from.y) * t, s.from.z};
  const double a = s.startAngle + s.sweep * t;
  return {s.centre.x + s.radius * std::cos(a), s.centre.y + s.radius * std::sin(a), s.from.z};
}

// Derivative by the segment's own parameter (0 to 1).
DkPoint3 SegmentDerivative(const TSegment& s, double t) {
  if (s.bulge == 0) return {s.to.x - s.from.x, s.to.y - s.from.y, 0};
  const double a = s.startAngle + s.sweep * t;
  // The factor sweep comes from the chain rule, as the angle moves by sweep while t goes from 0 to
  // 1; its sign turns the tangent round on clockwise arcs.
  return {-s.radius * s.sweep * std::sin(a), s.radius * s.sweep * std::cos(a), 0};
}

// The segment's parameter of the point nearest to p.
double SegmentParamAt(const TSegment& s, const DkPoint3& p) {
  if (s.bulge == 0) {
    const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y, length2 = dx * dx + dy * dy;
    // This compares a squared length, so a segment shorter than 1e-5 counts as a point and answers
    // 0.
    if (length2 < kTolerance) return 0;
    return std::clamp(((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / length2, 0.0, 1.0);
  }
  double delta = std::atan2(p.y - s.centre.y, p.x - s.centre.x) - s.startAngle;
  // Measured in the sweep's own direction, into [0, 2π).
  if (s.sweep < 0) delta = -delta;
  delta = normalizeAngle(delta);
  const double sweep = std::fabs(s.sweep);
  // The division is sound because MakeSegment turns bulges below the tolerance into straight
  // segments, so an arc's sweep is not zero. With a sweep of π/2, a point π/4 past the start gives
  // 0.5.
  if (delta <= sweep) return delta / sweep;
  // Beyond the arc: the nearer end.
  return (2 * kPi - delta) < (delta - sweep) ? 0.0 : 1.0;
}

// Measured in plan; z is ignored.
double Distance(const DkPoint3& a, const DkPoint3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Three vertices make two segments when open and three when closed. A result of 0 is how the
// callers recognise a polyline without a curve.
size_t SegmentCount(const DkPolyline& p) {
  const size_t n = p.vertices.size();
  if (n < 2) return 0;
  return p.closed ? n : n - 1;
}

// The modulo joins the last vertex to the first for the closing segment. The bulge belongs to the
// vertex where the segment starts, and i must be below SegmentCount.
TSegment PolylineSegment(const DkPolyline& p, size_t i) {
  const size_t n = p.vertices.size();
  return MakeSegment(p.vertices[i].point, p.vertices[(i + 1) % n].point, p.vertices[i].bulge, p.elevation);
}

// The segment of a polyline parameter and the parameter within it; false outside the range.
bool LocateOnPolyline(const DkPolyline& p, double param, size_t& index, double& t) {
  const size_t count = SegmentCount(p);
  if (count == 0 || !std::isfinite(param) || param < -kTolerance || param > double(count) + kTolerance) return false;
  param = std::clamp(param, 0.0, double(count));
  // A whole parameter belongs to the segment that starts there, except at the very end: with three
  // segments, 2.0 gives index 2 and t 0, while 3.0 gives index 2 and t 1.
  index = std::min(size_t(param), count - 1);
  t = param - double(index);
  return true;
}

// An arc's end angle above its start one.
double ArcEnd(const DkArc& a) {
  // An arc from 3π/2 to π/2 ends at 5π/2, and equal angles make a full turn. Arc parameters are
  // therefore not reduced to one turn.
  double end = a.endAngle;
  while (end <= a.startAngle) end += 2 * kPi;
  return end;
}

}  // namespace

// Lines are measured by length in plan, circles and arcs by angle in radians, polylines by segment
// number plus the part within it. Other entities, and polylines of fewer than two vertices, answer
// false and leave param untouched.
bool CurveStartParam(const DkEntity& curve, double& param) {
  if (dynamic_cast<const DkLine*>(&curve) || dynamic_cast<const DkCircle*>(&curve)) {
    param = 0;
    return true;
  }
  if (auto* arc = dynamic_cast<const DkArc*>(&curve)) {
    param = arc->startAngle;
    return true;
  }
  if (auto* p = dynamic_cast<const DkPolyline*>(&curve); p && SegmentCount(*p)) {
    param = 0;
    return true;
  }
  return false;
}

bool CurveEndParam(const DkEntity& curve, double& param) {
  if (auto* line = dynamic_cast<const DkLine*>(&curve)) {
    param = std::hypot(line->end.x - line->start.x, line->end.y - line->start.y);
    return true;
  }
  if (dynamic_cast<const DkCircle*>(&curve)) {
    param = 2 * kPi;
    return true;
  }
  if (auto* arc = dynamic_cast<const DkArc*>(&curve)) {
    param = ArcEnd(*arc);
    return true;
  }
  if (auto* p = dynamic_cast<const DkPolyline*>(&curve); p && SegmentCount(*p)) {
    param = double(SegmentCount(*p));
    return true;
  }
  return false;
}

namespace {

// Whether the parameter lies on the curve; `end` its end parameter.
bool InRange(const DkEntity& curve, double param, double& end) {
  double start = 0;
  // NaN and infinity are refused first, and `end` is filled before the range test, so the callers
  // can reuse it as the line's length.
  if (!std::isfinite(param) || !CurveStartParam(curve, start) || !CurveEndParam(curve, end)) return false;
  return param >= start - kTolerance && param <= end + kTolerance;
}

}  // namespace

bool CurvePointAtParam(const DkEntity& curve, double param, DkPoint3& point) {
  double end = 0;
  if (!InRange(curve, param, end)) return false;
  if (auto* line = dynamic_cast<const DkLine*>(&curve)) {
    // A line that is a point in plan, such as a vertical one, has no usable parameter and would
    // divide by zero below.
    if (end < kTolerance) return false;
    const double t = param / end;
    point = {line->start.x + (line->end.x - line->start.x) * t, line->start.y + (line->end.y - line->start.y) * t,
             line->start.z + (line->end.z - line->start.z) * t};
    return true;
  }
  const DkPoint3* centre = nullptr;
  double radius = 0;
  if (auto* circle = dynamic_cast<const DkCircle*>(&curve)) centre = &circle->center, radius = circle->radius;
  if (auto* arc = dynamic_cast<const DkArc*>(&curve)) centre = &arc->center, radius = arc->radius;
  if (centre) {
    point = {centre->x + radius * std::cos(param), centre->y + radius * std::sin(param), centre->z};
    return true;
  }
  // InRange has let through only lines, circles, arcs and polylines, so this cast holds. A new
  // curve type added to the start and end functions needs its own branch here and in
  // CurveFirstDerivative, or the cast throws std::bad_cast.
  auto& p = dynamic_cast<const DkPolyline&>(curve);
  size_t index = 0;
  double t = 0;
  if (!LocateOnPolyline(p, param, index, t)) return false;
  point = SegmentPoint(PolylineSegment(p, index), t);
  return true;
}

bool CurveFirstDerivative(const DkEntity& curve, double param, DkPoint3& derivative) {
  double end = 0;
  if (!InRange(curve, param, end)) return false;
  if (auto* line = dynamic_cast<const DkLine*>(&curve)) {
    if (end < kTolerance) return false;
    // The vector has length 1 in plan, with z as the slope: from (0,0,0) to (3,4,10) it is (0.6,
    // 0.8, 2).
    derivative = {(line->end.x - line->start.x) / end, (line->end.y - line->start.y) / end,
                  (line->end.z - line->start.z) / end};
    return true;
  }
  // -1 marks a curve that is not circular, so that a radius of 0 still takes the circular branch.
  double radius = -1;
  if (auto* circle = dynamic_cast<const DkCircle*>(&curve)) radius = circle->radius;
  if (auto* arc = dynamic_cast<const DkArc*>(&curve)) radius = arc->radius;
  if (radius >= 0) {
    derivative = {-radius * std::sin(param), radius * std::cos(param), 0};
    return true;
  }
  auto& p = dynamic_cast<const DkPolyline&>(curve);
  size_t index = 0;
  double t = 0;
  if (!LocateOnPolyline(p, param, index, t)) return false;
  // At an inner vertex this is the direction of the segment that starts there, since
  // LocateOnPolyline picks that one.
  derivative = SegmentDerivative(PolylineSegment(p, index), t);
  return true;
}

// Gives the parameter of the curve's point nearest in plan; success does not mean that the point
// lies on the curve.
bool CurveParamAtPoint(const DkEntity& curve, const DkPoint3& point, double& param) {
  if (auto* line = dynamic_cast<const DkLine*>(&curve)) {
    const TSegment s = MakeSegment(line->start, line->end, 0, 0);
    // Scales the 0 to 1 share to the line's length: for (0,0) to (10,0), the point (4,3) gives 0.4
    // * 10 = 4.
    param = SegmentParamAt(s, point) * Distance(line->start, line->end);
    return true;
  }
  if (auto* circle = dynamic_cast<const DkCircle*>(&curve)) {
    param = normalizeAngle(std::atan2(point.y - circle->center.y, point.x - circle->center.x));
    return true;
  }
  if (auto* arc = dynamic_cast<const DkArc*>(&curve)) {
    const double a = arc->startAngle, sweep = ArcEnd(*arc) - a;
    // Measured from the start angle, so that a + delta stays within the range InRange accepts: on
    // an arc from 3π/2 to π/2, a point at angle 0 gives π/2 and the parameter 2π.
    const double delta = normalizeAngle(std::atan2(point.y - arc->center.y, point.x - arc->center.x) - a);
    if (delta <= sweep)
      param = a + delta;
    else
      param = (2 * kPi - delta) < (delta - sweep) ? a : a + sweep;
    return true;
  }
  auto* p = dynamic_cast<const DkPolyline*>(&curve);
  if (!p || !SegmentCount(*p)) return false;
  double best = -1;
  for (size_t i = 0; i < SegmentCount(*p); ++i) {
    const TSegment s = PolylineSegment(*p, i);
    const double t = SegmentParamAt(s, point);
    const double distance = Distance(SegmentPoint(s, t), point);
    // A later segment must be nearer by more than the tolerance, so ties keep the lower parameter:
    // the first vertex of a closed polyline gives 0 and not the segment count.
    if (best < 0 || distance < best - kTolerance) best = distance, param = double(i) + t;
  }
  return true;
}

std::vector<DkPoint3> SplinePoints(int degree, const std::vector<double>& knots, const std::vector<DkPoint3>& controls,
                                   const std::vector<double>& weights, int perSpan) {
  const size_t n = controls.size();
  // A degree or control count that does not fit yields the control points themselves as the
  // result.
  if (degree < 1 || degree > 25 || n < size_t(degree) + 1) return controls;
  const size_t p = size_t(degree);
  std::vector<double> u = knots;
  bool valid = u.size() == n + p + 1;
  for (size_t i = 1; valid && i < u.size(); ++i) valid = std::isfinite(u[i]) && u[i] >= u[i - 1];
  // The curve runs from u[p] to u[n]; if these are equal there is no span to draw, and the
  // replacement knots are used.
  if (valid) valid = u[n] > u[p];
  if (!valid) {
    // Clamped and uniform: the curve starts and ends on the end control points.
    u.assign(n + p + 1, 0);
    // Five controls of degree 3 get the knots 0 0 0 0 0.5 1 1 1 1.
    for (size_t i = p + 1; i < n; ++i) u[i] = double(i - p) / double(n - p);
    for (size_t i = n; i < u.size(); ++i) u[i] = 1;
  }
  const bool rational = weights.size() == n;
  perSpan = std::clamp(perSpan, 1, 256);
  // De Boor's algorithm in homogeneous coordinates.
  auto at = [&](size_t span, double t) {
    std::vector<std::array<double, 4>> d(p + 1);
    for (size_t j = 0; j <= p; ++j) {
      const DkPoint3& c = controls[span - p + j];
      // Weights count only when there is one per control point, and one that is not positive is
      // taken as 1.
      const double w = rational && weights[span - p + j] > 0 ? weights[span - p + j] : 1;
      d[j] = {c.x * w, c.y * w, c.z * w, w};
    }
    // j runs downwards because d[j - 1] must still hold the previous round's value when d[j] is
    // overwritten.
    for (size_t r = 1; r <= p; ++r)
      for (size_t j = p; j >= r; --j) {
        const size_t i = span - p + j;
        const double den = u[i + p + 1 - r] - u[i];
        // Repeated knots can make the interval empty; a = 0 then takes d[j - 1] instead of
        // dividing by zero.
        const double a = den > 0 ? (t - u[i]) / den : 0;
        for (int k = 0; k < 4; ++k) d[j][size_t(k)] = (1 - a) * d[j - 1][size_t(k)] + a * d[j][size_t(k)];
      }
    const auto& h = d[p];
    return h[3] != 0 ? DkPoint3{h[0] / h[3], h[1] / h[3], h[2] / h[3]} : DkPoint3{h[0], h[1], h[2]};
  };
  std::vector<DkPoint3> out;
  for (size_t span = p; span < n; ++span) {
    // Repeated knots make empty spans, which add no points.
    if (!(u[span + 1] > u[span])) continue;
    // Only the first span emits s = 0; a later one would repeat the parameter at which the span
    // before it ended. Two spans with perSpan 8 give 9 + 8 = 17 points.
    for (int s = out.empty() ? 0 : 1; s <= perSpan; ++s)
      out.push_back(at(span, u[span] + (u[span + 1] - u[span]) * s / perSpan));
  }
  return out;
}

}  // namespace dk
