/*
 * Draws the spaces of a drawing database, and previews laid over them, onto a paint device through
 * one or more views. A view's camera and field become three matrices (world to eye, eye to
 * normalised, normalised to pixels) that collapse into one 2D transform for the renderer. The
 * device paints in two passes: the database, normally into a cached image that every view shares,
 * then highlights, drawables and borders straight onto the target. Camera and style changes drop
 * that image, while changes to drawables or highlights only mark their view, so the costly pass is
 * reused. The device needs its size before anything is painted, and setupLayoutViews then builds
 * the views of a layout.
 */
#include "dk_gs.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/render/dk_fonts.h"

namespace dk {

namespace {

DkPoint3 sub(const DkPoint3& a, const DkPoint3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
DkPoint3 plus(const DkPoint3& a, const DkPoint3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
DkPoint3 cross(const DkPoint3& a, const DkPoint3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const DkPoint3& a, const DkPoint3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Fails on a zero, overflowing or NaN length and leaves v as it was, so callers can put a fallback
// direction in its place. The negated comparison is what catches NaN.
bool normalize(DkPoint3& v) {
  const double l = std::sqrt(dot(v, v));
  if (!(l > 1e-300) || !std::isfinite(l)) return false;
  v = {v.x / l, v.y / l, v.z / l};
  return true;
}
bool finitePoint(const DkPoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Built on first use, so setting a resolver does not depend on the order in which static objects
// are initialised. One resolver serves all devices.
std::function<QWidget*(quintptr)>& windowResolver() {
  static std::function<QWidget*(quintptr)> resolver;
  return resolver;
}

// Extents of the visible entities of a space.
DkExtents spaceExtents(DkDatabase& db, DkHandle block, const std::unordered_set<DkHandle>& frozen) {
  DkExtents e;
  const auto* btr = dynamic_cast<const DkBlockTableRecord*>(db.peek(block));
  if (!btr) return e;
  // Layer lookups are remembered by name, since many entities share a layer. A name without a
  // record counts as shown.
  QHash<QString, bool> hidden;
  auto layerHidden = [&](const QString& name) {
    auto it = hidden.constFind(name);
    if (it != hidden.constEnd()) return *it;
    const auto* rec = dynamic_cast<const DkLayerTableRecord*>(db.recordNamed(db.layerTableId().handle, name));
    const bool h = rec && (rec->isFrozen() || rec->isOff() || frozen.count(rec->handle()));
    hidden.insert(name, h);
    return h;
  };
  for (DkHandle h : btr->entities()) {
    const auto* ent = dynamic_cast<const DkEntity*>(db.peek(h));
    // Viewports are left out here; setupLayoutViews adds the paper rectangles of those it shows.
    if (!ent || ent->isErased() || !ent->isVisible() || dynamic_cast<const DkViewport*>(ent)) continue;
    // A block reference counts even on a hidden layer, because its contents can stand on layers of
    // their own.
    if (layerHidden(ent->layer()) && !dynamic_cast<const DkBlockReference*>(ent)) continue;
    try {
      const DkExtents x = ent->extents(db.textMetrics());
      // One stray coordinate would stretch the frame until the rest of the drawing vanished, so
      // boxes reaching 1e12 in x or y are ignored; z only has to be finite.
      if (x.isValid() && finitePoint(x.min) && finitePoint(x.max) && std::fabs(x.min.x) < 1e12 &&
          std::fabs(x.max.x) < 1e12 && std::fabs(x.min.y) < 1e12 && std::fabs(x.max.y) < 1e12)
        e.merge(x);
    } catch (const DkError&) {
      // An entity without extents takes no room.
    }
  }
  return e;
}

}  // namespace

// ---- matrix ----

DkMatrix3d DkMatrix3d::operator*(const DkMatrix3d& o) const {
  // With column vectors the right-hand matrix acts first: (a * b).apply(p) equals
  // a.apply(b.apply(p)), up to rounding. The identity that r starts with is overwritten cell by
  // cell.
  DkMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

DkPoint3 DkMatrix3d::apply(const DkPoint3& p) const {
  const double x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
  const double y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
  const double z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
  const double w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // With w at 0 there is no finite point to divide out, so the undivided coordinates are returned.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

DkPoint3 DkMatrix3d::applyVector(const DkPoint3& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

std::optional<DkMatrix3d> DkMatrix3d::inverse() const {
  // Gauss-Jordan with partial pivoting.
  double a[4][8];
  // The left half holds the matrix and the right half the identity; the row steps that turn the
  // left half into the identity turn the right half into the inverse.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? m[i][j] : (j - 4 == i ? 1 : 0);
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // No usable pivot in this column means the matrix is singular and has no inverse.
    if (std::fabs(a[pivot][c]) < 1e-300) return std::nullopt;
    for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
    const double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r)
      if (r != c) {
        // The factor is copied first, because the loop overwrites a[r][c] on its way along the
        // row.
        const double f = a[r][c];
        for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
      }
  }
  DkMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = a[i][j + 4];
  return r;
}

// ---- model ----

void DkGsModel::onModified(DkGiDrawable*, DkGiDrawable*) {
  // Only the views' own flags are cleared. The device keeps its cached database picture, so a
  // moving preview costs just an overlay pass.
  ++modified_;
  for (DkGsView* v : views_) v->valid_ = false;
}

// Any hint marks the views; kInvalidateAll also drops their devices' cached pictures, which makes
// the database be drawn again.
void DkGsModel::invalidate(int hint) {
  for (DkGsView* v : views_) {
    v->valid_ = false;
    if (hint == kInvalidateAll) v->device_.invalidate();
  }
}

// ---- view ----

DkGsView::DkGsView(DkGsDevice& device) : device_(device) {}

// Takes the view out of its models, which would otherwise call into a dead view. The models must
// therefore still exist when the view goes.
DkGsView::~DkGsView() {
  for (auto& [d, model] : drawables_)
    if (model) std::erase(model->views_, this);
}

// Builds a right-handed set of unit axes with z pointing from the target to the camera. Position
// (0,0,1), target at the origin and up (0,1,0) give x = (1,0,0) and y = (0,1,0). An up vector
// along the line of sight gives no x, so world y is tried and then world x is taken.
void DkGsView::eyeFrame(DkPoint3& x, DkPoint3& y, DkPoint3& z) const {
  z = sub(position_, target_);
  if (!normalize(z)) z = {0, 0, 1};
  x = cross(up_, z);
  if (!normalize(x)) {
    x = cross({0, 1, 0}, z);
    if (!normalize(x)) x = {1, 0, 0};
  }
  // Needs no normalising: z and x are already unit vectors at right angles.
  y = cross(z, x);
}

void DkGsView::setView(const DkPoint3& position, const DkPoint3& target, const DkPoint3& up, double fieldWidth,
                       double fieldHeight, bool perspective) {
  // A non-finite point rejects the whole call, whereas a bad field size below only keeps the old
  // size and lets the rest through.
  if (!finitePoint(position) || !finitePoint(target) || !finitePoint(up)) return;
  position_ = position;
  target_ = target;
  up_ = up;
  if (fieldWidth > 0 && std::isfinite(fieldWidth)) fieldWidth_ = fieldWidth;
  if (fieldHeight > 0 && std::isfinite(fieldHeight)) fieldHeight_ = fieldHeight;
  perspective_ = perspective;
  invalidate();
}

void DkGsView::dolly(const DkPoint3& v) {
  if (!finitePoint(v)) return;
  // Position and target move by the same world vector, so the direction of view and the distance
  // stay the same.
  const DkPoint3 d = eyeToWorldMatrix().applyVector(v);
  position_ = plus(position_, d);
  target_ = plus(target_, d);
  invalidate();
}

void DkGsView::zoom(double factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  fieldWidth_ /= factor;
  fieldHeight_ /= factor;
  invalidate();
}

void DkGsView::zoomExtents(const DkPoint3& min, const DkPoint3& max) {
  if (!finitePoint(min) || !finitePoint(max)) return;
  const DkMatrix3d toEye = worldToEyeMatrix();
  DkExtents e;
  // The three bits of i pick the corner: i = 5 takes max.x, min.y and max.z. All eight are needed
  // because a turned camera can put any of them at the edge of the screen.
  for (int i = 0; i < 8; ++i)
    e.add(toEye.apply({i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z}));
  // Eye coordinates have the target at their origin, so this centre is also the offset to move by.
  // Its z of 0 keeps the move within the view plane.
  const DkPoint3 centre{(e.min.x + e.max.x) / 2, (e.min.y + e.max.y) / 2, 0};
  const DkPoint3 d = eyeToWorldMatrix().applyVector(centre);
  // Taken before the target moves, so that the camera can be put back at the same distance and
  // direction.
  const DkPoint3 dir = sub(position_, target_);
  target_ = plus(target_, d);
  position_ = plus(target_, dir);
  double w = e.max.x - e.min.x, h = e.max.y - e.min.y;
  // A box flat in one direction still needs a field: the other side, or one unit.
  if (!(w > 0) && !(h > 0)) w = h = 1;
  if (!(w > 0)) w = h;
  if (!(h > 0)) h = w;
  fieldWidth_ = w;
  fieldHeight_ = h;
  invalidate();
}

DkExtents DkGsView::viewExtents() const {
  DkExtents out;
  if (!db_) return out;
  const DkExtents e = spaceExtents(*db_, space_, frozen_);
  if (!e.isValid()) return out;
  const DkMatrix3d toEye = worldToEyeMatrix();
  // The box is turned by its corners, so in a rotated view the result encloses the content but can
  // be larger than it.
  for (int i = 0; i < 8; ++i)
    out.add(toEye.apply({i & 1 ? e.max.x : e.min.x, i & 2 ? e.max.y : e.min.y, i & 4 ? e.max.z : e.min.z}));
  return out;
}

bool DkGsView::zoomToExtents(double margin) {
  if (!db_) return false;
  const DkExtents e = spaceExtents(*db_, space_, frozen_);
  if (!e.isValid()) return false;
  zoomExtents(e.min, e.max);
  if (margin > 0 && std::isfinite(margin)) {
    // Applied after framing, because zoomExtents sets both fields anew; a width of 100 with a
    // margin of 1.02 becomes 102.
    fieldWidth_ *= margin;
    fieldHeight_ *= margin;
  }
  return true;
}

// The axes form the rows, and the last column moves the target to the origin. The camera's
// position matters only through its direction from the target.
DkMatrix3d DkGsView::worldToEyeMatrix() const {
  DkPoint3 x, y, z;
  eyeFrame(x, y, z);
  DkMatrix3d m;
  const DkPoint3 axes[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    m.m[i][0] = axes[i].x;
    m.m[i][1] = axes[i].y;
    m.m[i][2] = axes[i].z;
    m.m[i][3] = -dot(axes[i], target_);
  }
  return m;
}

// The inverse of worldToEyeMatrix without a general inversion: a rotation is undone by its
// transpose, so the axes become columns, and the target is added back.
DkMatrix3d DkGsView::eyeToWorldMatrix() const {
  DkPoint3 x, y, z;
  eyeFrame(x, y, z);
  DkMatrix3d m;
  const DkPoint3 axes[3] = {x, y, z};
  for (int j = 0; j < 3; ++j) {
    m.m[0][j] = j == 0 ? axes[0].x : j == 1 ? axes[1].x : axes[2].x;
    m.m[1][j] = j == 0 ? axes[0].y : j == 1 ? axes[1].y : axes[2].y;
    m.m[2][j] = j == 0 ? axes[0].z : j == 1 ? axes[1].z : axes[2].z;
  }
  m.m[0][3] = target_.x;
  m.m[1][3] = target_.y;
  m.m[2][3] = target_.z;
  return m;
}

// A paper rectangle wins over a set viewport, and that over the whole device. The paper case asks
// the parent's transform on each call, so it follows the parent's zoom at once and needs the
// parent alive; normalising undoes the flip in y.
QRectF DkGsView::viewportRect() const {
  if (parent_) {
    const QTransform xf = parent_->worldToDevice();
    return xf.mapRect(paperRect_).normalized();
  }
  if (viewport_) return viewport_->normalized();
  return device_.deviceRect();
}

// Keeps one scale for x and y by growing a side, never cutting one. A 10 by 10 field in a 200 by
// 100 rectangle becomes 20 by 10, and a 40 by 10 field becomes 40 by 20.
void DkGsView::effectiveField(double& w, double& h) const {
  const QRectF r = viewportRect();
  w = fieldWidth_;
  h = fieldHeight_;
  if (r.width() <= 0 || r.height() <= 0) return;
  // The field is fitted into the device rectangle: the other side grows to its shape.
  if (w / h > r.width() / r.height()) h = w * r.height() / r.width();
  else w = h * r.width() / r.height();
}

DkMatrix3d DkGsView::projectionMatrix() const {
  double w, h;
  effectiveField(w, h);
  // The eye origin is the centre of the view, so x from -w/2 to w/2 lands on -1 to 1. Depth passes
  // through unchanged.
  DkMatrix3d m;
  m.m[0][0] = 2 / w;
  m.m[1][1] = 2 / h;
  return m;
}

DkMatrix3d DkGsView::screenMatrix() const {
  const QRectF r = viewportRect();
  // The view's corners in the device's own direction of y.
  const bool flipped = device_.min_.y() > device_.max_.y() || (device_.min_.y() == device_.max_.y());
  const double x0 = r.left(), x1 = r.right();
  // y0 is where the lower edge of the view lands, y1 the upper. With corners (0,99) and (199,0) y
  // is flipped: y0 = 99 and y1 = 0, so the scale is -49.5, the offset 49.5, and normalised y of 1
  // falls on pixel row 0.
  const double y0 = flipped ? r.bottom() : r.top(), y1 = flipped ? r.top() : r.bottom();
  DkMatrix3d m;
  m.m[0][0] = (x1 - x0) / 2;
  m.m[0][3] = (x0 + x1) / 2;
  m.m[1][1] = (y1 - y0) / 2;
  m.m[1][3] = (y0 + y1) / 2;
  return m;
}

QTransform DkGsView::worldToDevice() const {
  // Read from right to left: world, eye, normalised, pixels.
  const DkMatrix3d m = screenMatrix() * projectionMatrix() * worldToEyeMatrix();
  // QTransform multiplies row vectors, so the 2 by 2 part is passed transposed. The column for
  // world z is dropped, which makes this exact for points at z = 0 only.
  return QTransform(m.m[0][0], m.m[1][0], m.m[0][1], m.m[1][1], m.m[0][3], m.m[1][3]);
}

// Both pointers are borrowed and must outlive their stay in the view. The view is listed once in a
// model however many drawables share it.
void DkGsView::add(DkGiDrawable* drawable, DkGsModel* model) {
  if (!drawable) return;
  drawables_.emplace_back(drawable, model);
  if (model && std::find(model->views_.begin(), model->views_.end(), this) == model->views_.end())
    model->views_.push_back(this);
  valid_ = false;
}

bool DkGsView::erase(DkGiDrawable* drawable) {
  auto it = std::find_if(drawables_.begin(), drawables_.end(), [&](const auto& d) { return d.first == drawable; });
  if (it == drawables_.end()) return false;
  DkGsModel* model = it->second;
  drawables_.erase(it);
  // The model forgets the view only when its last drawable here has gone; the others still need
  // its change notices.
  if (model && std::none_of(drawables_.begin(), drawables_.end(), [&](const auto& d) { return d.second == model; }))
    std::erase(model->views_, this);
  valid_ = false;
  return true;
}

// The cached picture holds all views together, so a change in one of them drops it for the whole
// device.
void DkGsView::invalidate() {
  valid_ = false;
  device_.invalidate();
}

namespace {

// Drawables draw through the renderer of the view.
class RendererWorldDraw : public DkGiViewportDraw, public DkGiGeometry {
 public:
  // Keeps references to the painter, database and style, so it may live only as long as the draw
  // call that made it.
  RendererWorldDraw(QPainter& p, const DkDatabase& db, const DkRenderStyle& style, const QTransform& xf)
      : painter_(p), db_(db), style_(style), xf_(xf) {}
  DkGiSubEntityTraits& subEntityTraits() override { return traits_; }
  DkGiGeometry& geometry() override { return *this; }
  void draw(const DkEntity& e) override {
    // Works on a copy, since the style is shared with the other drawables. The fill trait is read
    // at each call, so a drawable may change it between two entities.
    DkRenderStyle s = style_;
    s.outlinesOnly = traits_.fillType == DkGiSubEntityTraits::kFillNever;
    DkRenderer r(db_, s);
    r.drawEntity(painter_, e, xf_);
  }
  void polyline(const std::vector<DkPoint3>& points) override {
    QPolygonF poly;
    for (const DkPoint3& p : points) poly << QPointF(p.x, p.y);
    painter_.setTransform(xf_);
    painter_.drawPolyline(poly);
  }
  DkGiSubEntityTraits traits_;

 private:
  QPainter& painter_;
  const DkDatabase& db_;
  const DkRenderStyle& style_;
  QTransform xf_;
};

}  // namespace

// The database pass and the overlay pass are asked for separately, so that the first can go into
// the cache and the second over it.
void DkGsView::draw(QPainter& painter, const DkRenderStyle& style, bool drawDatabase, bool drawOverlay) {
  const QRectF rect = viewportRect();
  if (!(rect.width() > 0) || !(rect.height() > 0) || !std::isfinite(rect.left()) || !std::isfinite(rect.right()))
    return;
  const QTransform xf = worldToDevice();
  if (!std::isfinite(xf.m11()) || !std::isfinite(xf.m22()) || !std::isfinite(xf.dx()) || !std::isfinite(xf.dy())) return;
  painter.save();
  painter.resetTransform();
  // Pixels of the view: its rectangle with both corners in.
  const QRectF area = QRectF(rect.toAlignedRect()).adjusted(0, 0, 1, 1);
  // Intersecting keeps a clip the caller has already set, such as the exposed part of a window.
  painter.setClipRect(area, Qt::IntersectClip);
  if (drawDatabase) {
    // The view's own clear colour comes first, then palette entry 0. A transparent view paints
    // nothing here, so what lies beneath shows through.
    const bool clear = device_.get(QStringLiteral("ClearScreen")).toBool();
    if (clear && !clearTransparent_)
      painter.fillRect(area, colorFromRef(clearColor_.value_or(device_.palette_[0])));
    if (db_ && space_) {
      DkRenderer renderer(*db_, style);
      renderer.setFrozenLayers(frozen_);
      const DkMatrix3d m = screenMatrix() * projectionMatrix() * worldToEyeMatrix();
      // The 2D transform cannot carry height, so the renderer is told separately how far one unit
      // of world z shifts a point on the device.
      renderer.setDepthDirection(QPointF(m.m[0][2], m.m[1][2]));
      renderer.drawBlock(painter, space_, xf);
      // Merged rather than assigned, because the views draw in turn; paintInto empties the report
      // before the first one.
      device_.report_.merge(renderer.report());
    }
  }
  if (drawOverlay && db_) {
    if (!highlighted_.empty()) {
      DkRenderStyle dashed = style;
      dashed.highlight = true;
      DkRenderer renderer(*db_, dashed);
      painter.save();  // the dashed pen stays with the highlighting
      // Highlights are kept as handles and looked up at each drawing, so an entity erased since
      // then is simply skipped.
      for (DkHandle h : highlighted_)
        if (const auto* e = dynamic_cast<const DkEntity*>(db_->peek(h)); e && !e->isErased()) renderer.drawEntity(painter, *e, xf);
      painter.restore();
    }
    for (auto& [drawable, model] : drawables_) {
      // A new one for each drawable, so fill traits do not carry over to the next.
      RendererWorldDraw wd(painter, *db_, style, xf);
      // Must come before worldDraw: it fills in the traits that the drawing reads, as well as
      // telling whether to draw at all.
      if (drawable->setAttributes(wd.traits_) & DkGiDrawable::kDrawableIsInvisible) continue;
      if (!drawable->worldDraw(wd)) drawable->viewportDraw(wd);
    }
    if (border_) {
      // The rectangle is already in device pixels, while the drawables may have left their world
      // transform on the painter.
      painter.resetTransform();
      QPen pen(colorFromRef(style.monochrome ? 0 : borderColor_));
      pen.setCosmetic(true);
      pen.setWidth(borderWidth_);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.drawRect(rect);
    }
    // The view counts as valid only after an overlay pass, since its flag stands for drawables and
    // highlights too.
    valid_ = true;
  }
  painter.restore();
}

void DkGsView::highlight(DkHandle entity, bool on) {
  const auto it = std::find(highlighted_.begin(), highlighted_.end(), entity);
  // Asking for the state an entity already has changes nothing, so the list holds no duplicates.
  if (on == (it != highlighted_.end())) return;
  if (on) highlighted_.push_back(entity);
  else highlighted_.erase(it);
  valid_ = false;
}

bool DkGsView::isHighlighted(DkHandle entity) const {
  return std::find(highlighted_.begin(), highlighted_.end(), entity) != highlighted_.end();
}

// ---- device ----

DkGsDevice::DkGsDevice() : palette_(standardPalette(false)) {
  // The names entered here are the whole dictionary: put refuses any other.
  properties_[QStringLiteral("WindowHWND")] = QVariant::fromValue<quintptr>(0);
  properties_[QStringLiteral("WindowHDC")] = QVariant::fromValue<quintptr>(0);
  properties_[QStringLiteral("DoubleBufferEnabled")] = true;
  properties_[QStringLiteral("ClearScreen")] = true;
  properties_[QStringLiteral("RegenCoef")] = 1.0;
}

DkGsDevice::~DkGsDevice() = default;

void DkGsDevice::setWindowResolver(std::function<QWidget*(quintptr)> resolver) { windowResolver() = std::move(resolver); }

QVariant DkGsDevice::get(const QString& name) const {
  auto it = properties_.find(name);
  // An unknown name gives an invalid QVariant, which converts to false or 0.
  return it == properties_.end() ? QVariant() : it->second;
}

bool DkGsDevice::put(const QString& name, const QVariant& value) {
  auto it = properties_.find(name);
  if (it == properties_.end()) return false;
  const bool changed = it->second != value;
  it->second = value;
  // Binding another window or device context keeps the picture; clearing changes it.
  if (changed && (name == QLatin1String("ClearScreen") || name == QLatin1String("RegenCoef"))) invalidate();
  return true;
}

void DkGsDevice::setLogicalPalette(const DkColorRef* colors, int count) {
  // Entries past 256 are ignored, and a shorter list leaves the remaining colours as they were.
  for (int i = 0; i < 256 && i < count && colors; ++i) palette_[size_t(i)] = colors[i];
  invalidate();
}

void DkGsDevice::onSize(const QPointF& min, const QPointF& max) {
  // The corners are stored as given, not normalised, because their order in y tells screenMatrix
  // which way is up.
  min_ = min;
  max_ = max;
  invalidate();
}

QRectF DkGsDevice::deviceRect() const { return QRectF(min_, max_).normalized(); }

DkGsView* DkGsDevice::createView() {
  // The device owns the view. The returned pointer survives further views being added, but not
  // eraseAllViews.
  views_.push_back(std::make_unique<DkGsView>(*this));
  invalidate();
  return views_.back().get();
}

void DkGsDevice::addView(std::unique_ptr<DkGsView> view) {
  // A view is tied by reference to the device it was built with, so one belonging to another
  // device is not taken and is destroyed on return.
  if (view && &view->device_ == this) views_.push_back(std::move(view));
  invalidate();
}

void DkGsDevice::invalidate() {
  valid_ = false;
  cache_ = QImage();
}

DkRenderStyle DkGsDevice::style(QPaintDevice* target) const {
  DkRenderStyle s;
  s.palette = palette_;
  s.monochrome = monochrome_;
  s.lineWeights = lineWeights_;
  s.antialias = antialias_;
  // A set value wins, then the target's resolution; without a target 96 dots per inch are assumed,
  // about 3.78 pixels per millimetre.
  s.pixelsPerMm = pixelsPerMm_ > 0 ? pixelsPerMm_ : (target ? target->logicalDpiX() / 25.4 : 96 / 25.4);
  return s;
}

void DkGsDevice::paintInto(QPainter& painter, bool useCache) {
  const QRectF r = deviceRect();
  if (!(r.width() > 0) || !(r.height() > 0)) return;
  const DkRenderStyle s = style(painter.device());
  if (useCache) {
    // The image starts at device (0,0) rather than at the rectangle's corner, so views draw with
    // the same coordinates as on the target. A right edge of 199 needs 200 columns.
    const QSize size(int(std::ceil(r.right())) + 1, int(std::ceil(r.bottom())) + 1);
    if (!valid_ || cache_.size() != size) {
      // A picture this large is drawn directly instead of being held in memory.
      if (size.width() > 16384 || size.height() > 16384) {
        useCache = false;
      } else {
        cache_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // New QImage memory is uninitialised, and transparent views leave it showing.
        cache_.fill(Qt::transparent);
        QPainter cp(&cache_);
        report_ = {};
        for (auto& v : views_) v->draw(cp, s, true, false);
        ++regens_;
        valid_ = true;
      }
    }
    if (useCache) painter.drawImage(QPointF(0, 0), cache_);
  }
  if (!useCache) {
    report_ = {};
    for (auto& v : views_) v->draw(painter, s, true, false);
    ++regens_;
    valid_ = true;
  }
  // Runs at every paint, cached or not, so previews and highlights are never baked into the cached
  // picture.
  for (auto& v : views_) v->draw(painter, s, false, true);
}

void DkGsDevice::paint(QPainter& painter) {
  paintInto(painter, get(QStringLiteral("DoubleBufferEnabled")).toBool());
}

int DkGsDevice::update() {
  // The property holds the address of a QPaintDevice as a number, so that object must still be
  // alive here. It takes precedence over any window.
  auto* target = reinterpret_cast<QPaintDevice*>(get(QStringLiteral("WindowHDC")).value<quintptr>());
  if (target) {
    QPainter painter(target);
    if (!painter.isActive()) return 1;
    paint(painter);
    return 0;
  }
  QWidget* w = widget_;
  const quintptr hwnd = get(QStringLiteral("WindowHWND")).value<quintptr>();
  // The device's own widget comes first; the resolver is asked only for a bare window handle.
  if (!w && hwnd && windowResolver()) w = windowResolver()(hwnd);
  if (w) {
    // This only queues a paint event, so 0 here means the repaint was requested, not that it has
    // happened.
    w->update();
    return 0;
  }
  return 1;
}

void setupLayoutViews(DkGsDevice& device, DkDatabase& db, DkHandle block) {
  // Fonts must be in place before the framing below, since text extents depend on the measuring.
  // The type check keeps a database that already has it from being set up again.
  if (QGuiApplication::instance() && !dynamic_cast<const DkFontTextMetrics*>(&db.textMetrics())) useFontMetrics(db);
  if (!block)
    block = db.headerInt(QStringLiteral("$TILEMODE"), 1) ? db.modelSpaceId().handle : db.paperSpaceId().handle;
  // Pointers to the device's earlier views are dead from here on.
  device.eraseAllViews();
  // Created first, so it is painted first and the viewport views come out on top of the paper.
  DkGsView* main = device.createView();
  main->setSpace(&db, block);
  if (block == db.modelSpaceId().handle) {
    main->zoomToExtents(1.02);
    return;
  }
  // A paper space: the paper's limits and what stands on it.
  const auto* btr = dynamic_cast<const DkBlockTableRecord*>(db.peek(block));
  DkExtents paper;
  if (btr) {
    if (const auto* layout = dynamic_cast<const DkLayout*>(db.peek(btr->layout))) {
      paper.add(layout->limMin);
      paper.add(layout->limMax);
    }
    // Gathered beforehand, because recognising the overall viewport takes both the first one and
    // their number.
    std::vector<const DkViewport*> viewports;
    for (DkHandle h : btr->entities())
      if (const auto* vp = dynamic_cast<const DkViewport*>(db.peek(h)); vp && !vp->isErased()) viewports.push_back(vp);
    for (const DkViewport* vp : viewports) {
      // The overall paper viewport is not a view of the model.
      if (vp->status == 0 || (vp->number == 1 && vp == viewports.front() && viewports.size() > 1)) continue;
      // These values divide or scale the field below; a zero or NaN among them would leave no
      // usable view.
      if (!(vp->width > 0) || !(vp->height > 0) || !(vp->viewHeight > 0)) continue;
      DkGsView* v = device.createView();
      v->setSpace(&db, db.modelSpaceId().handle);
      v->setFrozenLayers(DkRenderer::viewportFrozenLayers(*vp));
      DkPoint3 dir = vp->viewDirection;
      if (!normalize(dir)) dir = {0, 0, 1};
      const DkPoint3 target{vp->viewTarget.x + vp->viewCenter.x, vp->viewTarget.y + vp->viewCenter.y, vp->viewTarget.z};
      // Only the direction from target to camera counts, so one unit of distance will do. The
      // field has the viewport's shape: a view height of 50 in a 200 by 100 viewport gives a width
      // of 100.
      v->setView(plus(target, dir), target, {0, 1, 0}, vp->viewHeight * vp->width / vp->height, vp->viewHeight);
      // The rectangle is mapped through the paper view when drawing, so it does not matter that
      // this view is framed only later.
      v->setPaperRect(main, QRectF(vp->center.x - vp->width / 2, vp->center.y - vp->height / 2, vp->width, vp->height));
      paper.add({vp->center.x - vp->width / 2, vp->center.y - vp->height / 2, 0});
      paper.add({vp->center.x + vp->width / 2, vp->center.y + vp->height / 2, 0});
    }
  }
  const DkExtents content = spaceExtents(db, block, {});
  if (content.isValid()) paper.merge(content);
  if (paper.isValid()) {
    main->zoomExtents(paper.min, paper.max);
    // Dividing the fields by 1/1.02 widens them by 2%, the same margin as model space gets.
    main->zoom(1 / 1.02);
  }
  if (device.numViews() > 1)
    for (int i = 1; i < device.numViews(); ++i) {
      device.viewAt(i)->setViewportBorderVisibility(true);
      device.viewAt(i)->setViewportBorderProperties(device.logicalPalette()[7], 1);
    }
}

// ---- widget ----

DkGsWidget::DkGsWidget(DkGsDevice* device, QWidget* parent) : QWidget(parent), device_(device) {
  // The device holds the widget through a QPointer, which clears itself when the widget is
  // destroyed; the widget's own pointer is plain, so the device has to outlive its paint and
  // resize events.
  device_->widget_ = this;
  // Qt then skips filling the background before each paint event, and the pixels come from the
  // device's drawing alone.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void DkGsWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  device_->paint(p);
}

void DkGsWidget::resizeEvent(QResizeEvent* event) {
  const QSize s = event->size();
  // The corners are the outermost pixels, with the lower left first: 200 by 100 gives (0,99) and
  // (199,0), which makes the drawing's y point up on screen.
  device_->onSize(QPointF(0, s.height() - 1), QPointF(s.width() - 1, 0));
}

}  // namespace dk
