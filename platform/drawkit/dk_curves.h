// Curve parameters of the drawing kit's curves: where a parameter starts and ends, the
// parameter of a point on the curve, the point of a parameter and the first derivative
// there. Lines run from 0 to their length, arcs and circles by angle in radians, and
// light-weight polylines by vertex index (segment i from i to i + 1, bulges followed by
// angle). Each answers false for an entity that is no such curve or a degenerate one.
// B-splines (spline entities, spline edges of hatch boundaries) are evaluated as points.
#pragma once

#include <vector>

#include "platform/drawkit/dk_geometry.h"

namespace dk {

class DkEntity;

bool CurveStartParam(const DkEntity& curve, double& param);
bool CurveEndParam(const DkEntity& curve, double& param);
// The parameter of the curve's point nearest to `point` (in plan).
bool CurveParamAtPoint(const DkEntity& curve, const DkPoint3& point, double& param);
// A parameter outside the curve's range is refused.
bool CurvePointAtParam(const DkEntity& curve, double param, DkPoint3& point);
bool CurveFirstDerivative(const DkEntity& curve, double param, DkPoint3& derivative);

// Points along the B-spline of the degree, knot vector and control points (rational when
// one weight per control point is given), `perSpan` points in each knot span, from its
// first point to its last. Knots that do not fit the control points are replaced by a
// clamped uniform vector; fewer control points than degree + 1 give the control polygon.
std::vector<DkPoint3> SplinePoints(int degree, const std::vector<double>& knots, const std::vector<DkPoint3>& controls,
                                   const std::vector<double>& weights, int perSpan = 16);

}  // namespace dk
