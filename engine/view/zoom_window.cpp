// The rubber-band zoom and the zoom to a point. The band is drawn on the view's window
// by inverting every other pixel of its outline, as a dotted pen in XOR mode draws it, so
// that drawing the same band again gives the window back as it was.
#include "engine/editor/view_object.h"

#include "platform/win/device_context.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rounded half up: the floor, plus 1 from a fraction of one half.
int RoundHalfUp(double v) {
  const double f = std::floor(v);
  return int(f) + (v - f >= 0.5 ? 1 : 0);
}

// The outline start -> (start x, corner y) -> corner -> (corner x, start y) -> start, each
// pixel once.
std::vector<QPoint> BandOutline(int x0, int y0, int x1, int y1) {
  const int l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
  std::vector<QPoint> points;
  for (int x = l; x <= r; ++x) points.emplace_back(x, t);
  if (b == t) return points;
  for (int y = t + 1; y <= b; ++y) points.emplace_back(r, y);
  if (r == l) return points;
  for (int x = r - 1; x >= l; --x) points.emplace_back(x, b);
  for (int y = b - 1; y > t; --y) points.emplace_back(l, y);
  return points;
}

}  // namespace

void CDwg::XorZoomBand(quintptr dc, int32_t cornerX, int32_t cornerY) const {
  auto* device = reinterpret_cast<QPaintDevice*>(dc);
  if (!device || device->devType() != QInternal::Image) return;
  QImage& image = *static_cast<QImage*>(device);
  if (image.depth() != 32) return;
  const std::vector<QPoint> outline = BandOutline(zoomStart_[0], zoomStart_[1], cornerX, cornerY);
  for (size_t i = 0; i < outline.size(); i += 2) {
    const QPoint p = outline[i];
    if (!image.rect().contains(p)) continue;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(p.y()));
    line[p.x()] ^= 0x00FFFFFFu;  // colour inverted, alpha kept
  }
}

void CDwg::InitZoomRect(int32_t x, int32_t y) {
  zoomStart_[0] = x;
  zoomStart_[1] = y;
  zoomShown_ = 0;
}

void CDwg::DrawZoomRect(int32_t x, int32_t y, bool final) {
  const win::HDC dc = deviceWindow_ ? win::GetDC(deviceWindow_) : 0;
  if (zoomShown_) XorZoomBand(dc, zoomCorner_[0], zoomCorner_[1]);
  zoomCorner_[0] = x;
  zoomCorner_[1] = y;
  if (!final) {
    XorZoomBand(dc, x, y);
    zoomShown_ = 1;
  } else {
    // The band is gone from the screen however the zoom ends.
    zoomShown_ = 0;
  }
  if (dc) win::ReleaseDC(deviceWindow_, dc);
  if (!final || x == zoomStart_[0] || y == zoomStart_[1]) return;
  dk::DkGsView* view = FirstView();
  if (!view) return;
  const int left = std::min(zoomStart_[0], x), right = std::max(zoomStart_[0], x);
  const int top = std::min(zoomStart_[1], y), bottom = std::max(zoomStart_[1], y);
  const QRectF area = view->viewportRect();
  const int vl = RoundHalfUp(area.left()), vr = RoundHalfUp(area.right());
  const int vt = RoundHalfUp(area.top()), vb = RoundHalfUp(area.bottom());
  PanPixels((vl + vr) / 2 - (left + right) / 2, (vt + vb) / 2 - (top + bottom) / 2);
  view->zoom(std::min(double(vr - vl) / (right - left), double(vb - vt) / (bottom - top)));
  if (canvasMode_ == CanvasWindow) Redraw();
}

void CDwg::ZoomPosition(double x, double y) {
  dk::DkGsView* view = FirstView();
  if (!view) return;
  ZoomStep(0);
  ZoomStep(1);
  ZoomStep(1);
  CentreViewOn(*view, x, y);
  if (canvasMode_ == CanvasWindow) Redraw();
}

void CentreViewOn(dk::DkGsView& view, double x, double y) {
  // Moved in the view's plane only: the camera keeps its distance and direction.
  const dk::DkPoint3 target = view.target();
  dk::DkPoint3 shift = view.worldToEyeMatrix().applyVector({x - target.x, y - target.y, 0});
  shift.z = 0;
  view.dolly(shift);
}

}  // namespace engine
