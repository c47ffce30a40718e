// Curve parameters against values worked out by hand: a 3-4-5 line, a quarter arc and one
// that wraps past 0, a circle off the origin, and polylines with a semicircle and a quarter
// bulge; B-splines by their known points.
#include "platform/drawkit/dk_curves.h"
#include "platform/drawkit/dk_entities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using dk::DkPoint3;
using dk::kPi;

void ExpectPoint(const DkPoint3& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-9) << what;
  EXPECT_NEAR(p.y, y, 1e-9) << what;
}

dk::DkPolyline Polyline(std::vector<std::pair<DkPoint3, double>> vertices, bool closed, double elevation = 0) {
  dk::DkPolyline p;
  for (auto& [point, bulge] : vertices) p.vertices.push_back({point, bulge});
  p.closed = closed;
  p.elevation = elevation;
  return p;
}

TEST(Curves, LineRunsByLength) {
  dk::DkLine line;
  line.start = {0, 0, 0};
  line.end = {3, 4, 0};
  double s = -1, e = -1, p = -1;
  ASSERT_TRUE(dk::CurveStartParam(line, s) && dk::CurveEndParam(line, e));
  EXPECT_EQ(s, 0);
  EXPECT_NEAR(e, 5, 1e-12);
  ASSERT_TRUE(dk::CurveParamAtPoint(line, {3, 4, 0}, p));
  EXPECT_NEAR(p, 5, 1e-12);
  ASSERT_TRUE(dk::CurveParamAtPoint(line, {-2, -1, 0}, p));  // beyond the ends: the nearer one
  EXPECT_NEAR(p, 0, 1e-12);
  DkPoint3 at, d;
  ASSERT_TRUE(dk::CurvePointAtParam(line, 2.5, at));
  ExpectPoint(at, 1.5, 2, "halfway");
  ASSERT_TRUE(dk::CurveFirstDerivative(line, 1, d));
  ExpectPoint(d, 0.6, 0.8, "unit direction");
  EXPECT_FALSE(dk::CurvePointAtParam(line, 5.5, at)) << "past the end";
  dk::DkLine point;  // no length: no parameters to give
  EXPECT_FALSE(dk::CurveFirstDerivative(point, 0, d));
}

TEST(Curves, ArcsAndCirclesRunByAngle) {
  dk::DkArc arc;
  arc.radius = 2;
  arc.startAngle = 0;
  arc.endAngle = kPi / 2;
  double e = 0, p = 0;
  ASSERT_TRUE(dk::CurveEndParam(arc, e));
  EXPECT_NEAR(e, kPi / 2, 1e-12);
  DkPoint3 at, d;
  ASSERT_TRUE(dk::CurvePointAtParam(arc, kPi / 4, at));
  ExpectPoint(at, std::sqrt(2.0), std::sqrt(2.0), "arc middle");
  ASSERT_TRUE(dk::CurveFirstDerivative(arc, kPi / 2, d));
  ExpectPoint(d, -2, 0, "arc end tangent");
  ASSERT_TRUE(dk::CurveParamAtPoint(arc, {0, 5, 0}, p));
  EXPECT_NEAR(p, kPi / 2, 1e-12);

  dk::DkArc wrapping;  // from 270° through 0 to 90°
  wrapping.radius = 1;
  wrapping.startAngle = 3 * kPi / 2;
  wrapping.endAngle = kPi / 2;
  ASSERT_TRUE(dk::CurveEndParam(wrapping, e));
  EXPECT_NEAR(e, 5 * kPi / 2, 1e-12);
  ASSERT_TRUE(dk::CurveParamAtPoint(wrapping, {1, 0, 0}, p));
  EXPECT_NEAR(p, 2 * kPi, 1e-12);

  dk::DkCircle circle;
  circle.center = {1, 1, 0};
  circle.radius = 1;
  ASSERT_TRUE(dk::CurveEndParam(circle, e));
  EXPECT_NEAR(e, 2 * kPi, 1e-12);
  ASSERT_TRUE(dk::CurveParamAtPoint(circle, {1, 2, 0}, p));
  EXPECT_NEAR(p, kPi / 2, 1e-12);
  ASSERT_TRUE(dk::CurveFirstDerivative(circle, 0, d));
  ExpectPoint(d, 0, 1, "circle tangent at 0");
}

TEST(Curves, PolylinesRunByVertexAndFollowTheirBulges) {
  // A semicircle below the chord (0,0)-(2,0), then straight up to (2,2).
  dk::DkPolyline p = Polyline({{{0, 0, 0}, 1}, {{2, 0, 0}, 0}, {{2, 2, 0}, 0}}, false, 3);
  double s = -1, e = -1, param = -1;
  ASSERT_TRUE(dk::CurveStartParam(p, s) && dk::CurveEndParam(p, e));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 2);
  DkPoint3 at, d;
  ASSERT_TRUE(dk::CurvePointAtParam(p, 0.5, at));
  ExpectPoint(at, 1, -1, "bottom of the semicircle");
  EXPECT_EQ(at.z, 3) << "at the elevation";
  ASSERT_TRUE(dk::CurveFirstDerivative(p, 0.5, d));
  ExpectPoint(d, kPi, 0, "radius times sweep, along +x");
  ASSERT_TRUE(dk::CurveFirstDerivative(p, 0, d));
  ExpectPoint(d, 0, -kPi, "leaving (0,0) downwards");
  ASSERT_TRUE(dk::CurveParamAtPoint(p, {1, -1.2, 0}, param));
  EXPECT_NEAR(param, 0.5, 1e-12);
  ASSERT_TRUE(dk::CurveParamAtPoint(p, {2.5, 1.5, 0}, param));
  EXPECT_NEAR(param, 1.75, 1e-12);
  ASSERT_TRUE(dk::CurvePointAtParam(p, 1.5, at));
  ExpectPoint(at, 2, 1, "straight segment");
  EXPECT_FALSE(dk::CurvePointAtParam(p, 2.5, at));
  p.closed = true;  // the closing segment counts
  ASSERT_TRUE(dk::CurveEndParam(p, e));
  EXPECT_EQ(e, 3);

  // A quarter turn about the origin: bulge tan(22.5°) from (1,0) to (0,1).
  dk::DkPolyline quarter = Polyline({{{1, 0, 0}, std::tan(kPi / 8)}, {{0, 1, 0}, 0}}, false);
  ASSERT_TRUE(dk::CurvePointAtParam(quarter, 0.5, at));
  ExpectPoint(at, std::sqrt(0.5), std::sqrt(0.5), "45 degrees");
  ASSERT_TRUE(dk::CurveFirstDerivative(quarter, 1, d));
  ExpectPoint(d, -kPi / 2, 0, "arriving at (0,1) towards -x");
  // A clockwise bulge turns the other way.
  dk::DkPolyline clockwise = Polyline({{{0, 1, 0}, -std::tan(kPi / 8)}, {{1, 0, 0}, 0}}, false);
  ASSERT_TRUE(dk::CurveFirstDerivative(clockwise, 0, d));
  ExpectPoint(d, kPi / 2, 0, "leaving (0,1) towards +x");
  ASSERT_TRUE(dk::CurveParamAtPoint(clockwise, {2, 2, 0}, param));
  EXPECT_NEAR(param, 0.5, 1e-12);

  dk::DkPolyline single = Polyline({{{1, 0, 0}, 0}}, false);
  EXPECT_FALSE(dk::CurveEndParam(single, e)) << "one vertex is no curve";
  dk::DkText text;
  EXPECT_FALSE(dk::CurveStartParam(text, s));
}

}  // namespace

// B-splines: a clamped cubic of four control points is their Bezier curve (its middle at
// (P0 + 3 P1 + 3 P2 + P3) / 8); a rational quadratic with the middle weight cos 45 degrees is a
// quarter circle; knots that do not fit the control points give a clamped uniform vector.
TEST(Curves, SplinesFollowTheirCurvesNotTheirControlPolygons) {
  const std::vector<DkPoint3> bezier = {{0, 0, 0}, {0, 4, 0}, {8, 4, 0}, {8, 0, 0}};
  const auto pts = dk::SplinePoints(3, {0, 0, 0, 0, 1, 1, 1, 1}, bezier, {}, 16);
  ASSERT_EQ(pts.size(), 17u);
  ExpectPoint(pts.front(), 0, 0, "start");
  ExpectPoint(pts[8], 4, 3, "middle");
  ExpectPoint(pts.back(), 8, 0, "end");
  const auto quarter = dk::SplinePoints(2, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, std::sqrt(0.5), 1}, 8);
  for (const DkPoint3& p : quarter) EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-9);
  const auto unfitting = dk::SplinePoints(3, {0, 1}, bezier, {}, 16);
  ASSERT_EQ(unfitting.size(), 17u);
  ExpectPoint(unfitting[8], 4, 3, "clamped uniform knots");
  // Too few control points for the degree: the control polygon itself.
  EXPECT_EQ(dk::SplinePoints(3, {}, {{0, 0, 0}, {1, 1, 0}}, {}, 16).size(), 2u);
}
