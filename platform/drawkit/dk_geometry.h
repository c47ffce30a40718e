// Plane geometry of the drawing kit: points, the affine transform entities are moved by, and
// extents boxes. Drawings here are flat (z is carried, never transformed).
#pragma once

#include <cmath>
#include <limits>

namespace dk {

struct DkPoint3 {
  double x = 0, y = 0, z = 0;
  friend bool operator==(const DkPoint3&, const DkPoint3&) = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct DkMatrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static DkMatrix translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static DkMatrix rotation(double angle, const DkPoint3& base = {});
  static DkMatrix scaling(double sx, double sy, const DkPoint3& base = {});
  // this applied after `first`
  DkMatrix operator*(const DkMatrix& first) const;
  DkPoint3 apply(const DkPoint3& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z}; }
  DkPoint3 applyVector(const DkPoint3& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, v.z}; }
  double determinant() const { return a * d - b * c; }
  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  // Keeps circles circles: a rotation, a uniform scale and perhaps a mirror.
  bool isConformal(double tol = 1e-12) const;
  double uniformScale() const { return std::sqrt(std::fabs(determinant())); }
};

// The object coordinate system of a planar entity from its normal (the arbitrary-axis rule):
// its x axis is Wy x N when N lies within 1/64 of the world Z axis, else Wz x N; its y axis is
// N x x. Both unit length; a zero normal counts as (0, 0, 1).
void arbitraryAxes(const DkPoint3& normal, DkPoint3& xAxis, DkPoint3& yAxis);
// Object coordinates to world coordinates seen along Z (the 2D part of the axes).
DkMatrix ocsToWorld(const DkPoint3& normal);
inline bool isDefaultNormal(const DkPoint3& n) { return n.x == 0 && n.y == 0 && n.z == 1; }

// An empty box until a point is added.
struct DkExtents {
  DkPoint3 min{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  DkPoint3 max{-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  bool isValid() const { return min.x <= max.x; }
  void add(const DkPoint3& p);
  void merge(const DkExtents& e);
};

constexpr double kPi = 3.14159265358979323846;
double normalizeAngle(double a);  // into [0, 2*pi)

}  // namespace dk
