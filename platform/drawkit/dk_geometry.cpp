#include "dk_geometry.h"

#include <algorithm>

namespace dk {

DkMatrix DkMatrix::rotation(double angle, const DkPoint3& base) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  return DkMatrix::translation(base.x, base.y) * DkMatrix{cs, sn, -sn, cs, 0, 0} * DkMatrix::translation(-base.x, -base.y);
}

DkMatrix DkMatrix::scaling(double sx, double sy, const DkPoint3& base) {
  return DkMatrix::translation(base.x, base.y) * DkMatrix{sx, 0, 0, sy, 0, 0} * DkMatrix::translation(-base.x, -base.y);
}

DkMatrix DkMatrix::operator*(const DkMatrix& f) const {
  return {a * f.a + c * f.b, b * f.a + d * f.b, a * f.c + c * f.d, b * f.c + d * f.d, a * f.tx + c * f.ty + tx,
          b * f.tx + d * f.ty + ty};
}

bool DkMatrix::isConformal(double tol) const {
  // columns of equal length and perpendicular
  const double l1 = a * a + b * b, l2 = c * c + d * d;
  return std::fabs(l1 - l2) <= tol * std::max(1.0, l1) && std::fabs(a * c + b * d) <= tol * std::max(1.0, l1);
}

void DkExtents::add(const DkPoint3& p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void DkExtents::merge(const DkExtents& e) {
  if (!e.isValid()) return;
  add(e.min);
  add(e.max);
}

double normalizeAngle(double a) {
  a = std::fmod(a, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  return a;
}

void arbitraryAxes(const DkPoint3& normal, DkPoint3& xAxis, DkPoint3& yAxis) {
  DkPoint3 n = normal;
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!(length > 0) || !std::isfinite(length)) n = {0, 0, 1};
  else n = {n.x / length, n.y / length, n.z / length};
  const auto cross = [](const DkPoint3& u, const DkPoint3& v) {
    return DkPoint3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  };
  const double limit = 1.0 / 64;
  xAxis = std::fabs(n.x) < limit && std::fabs(n.y) < limit ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
  const double xLength = std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y + xAxis.z * xAxis.z);
  xAxis = {xAxis.x / xLength, xAxis.y / xLength, xAxis.z / xLength};
  yAxis = cross(n, xAxis);
}

DkMatrix ocsToWorld(const DkPoint3& normal) {
  if (isDefaultNormal(normal)) return {};
  DkPoint3 x, y;
  arbitraryAxes(normal, x, y);
  return {x.x, x.y, y.x, y.y, 0, 0};
}

}  // namespace dk
