// The graphics device and its views, as the engine drives them: a device with a property
// dictionary, a logical palette, a background and a rectangle on its paint device; views
// with a camera (target, position, up, field, perspective, lens), dolly, zoom, extents,
// screen and projection transforms, clear colour, viewport borders and the drawables added
// to them (tracker previews) with the graphics model that tells of their changes.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/render/dk_palette.h"
#include "platform/drawkit/render/dk_renderer.h"

class QPainter;
class QPaintDevice;

namespace dk {

// A 4x4 matrix of doubles acting on column vectors (x, y, z, 1).
struct DkMatrix3d {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  DkMatrix3d operator*(const DkMatrix3d& o) const;
  DkPoint3 apply(const DkPoint3& p) const;        // a point (w divides)
  DkPoint3 applyVector(const DkPoint3& v) const;  // a vector (no translation)
  std::optional<DkMatrix3d> inverse() const;
};

// Drawing traits a drawable sets for its sub-entities.
struct DkGiSubEntityTraits {
  static constexpr int kFillAlways = 1;
  static constexpr int kFillNever = 2;
  int fillType = kFillAlways;
};

class DkGiGeometry {
 public:
  virtual ~DkGiGeometry() = default;
  // Draws a database entity (it need not be in a database: preview clones).
  virtual void draw(const DkEntity& entity) = 0;
  virtual void polyline(const std::vector<DkPoint3>& points) = 0;
};

class DkGiWorldDraw {
 public:
  virtual ~DkGiWorldDraw() = default;
  virtual DkGiSubEntityTraits& subEntityTraits() = 0;
  virtual DkGiGeometry& geometry() = 0;
};

class DkGiViewportDraw : public DkGiWorldDraw {};

// Something a view shows besides the database: a drag tracker's preview.
class DkGiDrawable {
 public:
  static constexpr uint32_t kDrawableIsInvisible = 16;
  virtual ~DkGiDrawable() = default;
  // Flags of the drawable; kDrawableIsInvisible hides it.
  virtual uint32_t setAttributes(DkGiSubEntityTraits& traits) = 0;
  // True when the drawing is complete (no viewport draw needed).
  virtual bool worldDraw(DkGiWorldDraw& wd) = 0;
  virtual void viewportDraw(DkGiViewportDraw& vd) {}
};

class DkGsView;
class DkGsDevice;

// Groups drawables of views; told when one changes, it has the views drawn again.
class DkGsModel {
 public:
  static constexpr int kInvalidateAll = 2;
  void setRenderType(int type) { renderType_ = type; }
  int renderType() const { return renderType_; }
  void onModified(DkGiDrawable* drawable, DkGiDrawable* parent = nullptr);
  void invalidate(int hint);
  int modifiedCount() const { return modified_; }

 private:
  friend class DkGsView;
  std::vector<DkGsView*> views_;
  int renderType_ = 0;
  int modified_ = 0;
};

class DkGsView {
 public:
  explicit DkGsView(DkGsDevice& device);
  ~DkGsView();
  DkGsView(const DkGsView&) = delete;
  DkGsView& operator=(const DkGsView&) = delete;

  DkGsDevice& device() const { return device_; }

  // What the view shows: a space (block record) of a database.
  void setSpace(DkDatabase* db, DkHandle block) { db_ = db; space_ = block; invalidate(); }
  DkDatabase* database() const { return db_; }
  DkHandle space() const { return space_; }
  void setFrozenLayers(const std::unordered_set<DkHandle>& layers) { frozen_ = layers; invalidate(); }
  const std::unordered_set<DkHandle>& frozenLayers() const { return frozen_; }

  // Camera.
  void setView(const DkPoint3& position, const DkPoint3& target, const DkPoint3& up, double fieldWidth,
               double fieldHeight, bool perspective = false);
  DkPoint3 position() const { return position_; }
  DkPoint3 target() const { return target_; }
  DkPoint3 upVector() const { return up_; }
  double fieldWidth() const { return fieldWidth_; }
  double fieldHeight() const { return fieldHeight_; }
  bool isPerspective() const { return perspective_; }
  double lensLength() const { return lensLength_; }
  void setLensLength(double length) { if (length > 0 && std::isfinite(length)) lensLength_ = length; invalidate(); }
  // Moves camera and target by a vector in eye coordinates (x right, y up, z toward the eye).
  void dolly(const DkPoint3& eyeVector);
  // Fields divided by the factor (2 shows things twice as large).
  void zoom(double factor);
  // Frames the box (world coordinates): the target at its centre, the fields its size.
  void zoomExtents(const DkPoint3& min, const DkPoint3& max);
  // Frames what the view shows, the fields enlarged by `margin` (1.02: 2% more).
  // False when the view shows nothing.
  bool zoomToExtents(double margin);
  // Extents of what the view shows, in view coordinates (drawing units, x right, y up on
  // the screen, the target at 0); invalid when nothing is shown.
  DkExtents viewExtents() const;

  // Eye to world; world to eye.
  DkMatrix3d eyeToWorldMatrix() const;
  DkMatrix3d worldToEyeMatrix() const;
  // Eye to normalised device coordinates (-1..1 across the device rectangle).
  DkMatrix3d projectionMatrix() const;
  // Normalised to device pixels (the device rectangle, with its own direction of y).
  DkMatrix3d screenMatrix() const;
  // World to device pixels for the drawing's plane.
  QTransform worldToDevice() const;

  // The device rectangle of this view; the device's whole rectangle unless set.
  void setViewport(const QRectF& deviceRect) { viewport_ = deviceRect; invalidate(); }
  QRectF viewportRect() const;
  // Clear colour: the palette background, or transparent (nothing cleared).
  void setClearColorTransparent(bool transparent) { clearTransparent_ = transparent; invalidate(); }
  void setClearColor(DkColorRef color) { clearTransparent_ = false; clearColor_ = color; invalidate(); }
  bool isClearTransparent() const { return clearTransparent_; }
  std::optional<DkColorRef> clearColor() const { return clearColor_; }

  void setViewportBorderVisibility(bool visible) { border_ = visible; invalidate(); }
  bool isViewportBorderVisible() const { return border_; }
  void setViewportBorderProperties(DkColorRef color, int width) { borderColor_ = color; borderWidth_ = std::max(1, width); }
  DkColorRef viewportBorderColor() const { return borderColor_; }

  // A view shown inside another's (a paper-space viewport): its rectangle follows the
  // parent view's camera.
  void setPaperRect(DkGsView* parent, const QRectF& paperRect) { parent_ = parent; paperRect_ = paperRect; }

  // Drawables: added with the model that groups them, erased when done.
  void add(DkGiDrawable* drawable, DkGsModel* model);
  bool erase(DkGiDrawable* drawable);
  size_t numDrawables() const { return drawables_.size(); }

  // Entities shown highlighted (selected): drawn once more over the picture, dashed.
  void highlight(DkHandle entity, bool on);
  bool isHighlighted(DkHandle entity) const;

  bool isValid() const { return valid_; }
  void invalidate();

  // Draws the view onto the painter (device pixels).
  void draw(QPainter& painter, const DkRenderStyle& style, bool drawDatabase, bool drawOverlay);

 private:
  friend class DkGsModel;
  friend class DkGsDevice;
  void eyeFrame(DkPoint3& x, DkPoint3& y, DkPoint3& z) const;
  void effectiveField(double& w, double& h) const;
  DkGsDevice& device_;
  DkDatabase* db_ = nullptr;
  DkHandle space_ = 0;
  std::unordered_set<DkHandle> frozen_;
  DkPoint3 position_{0, 0, 1}, target_{0, 0, 0}, up_{0, 1, 0};
  double fieldWidth_ = 1, fieldHeight_ = 1, lensLength_ = 50;
  bool perspective_ = false;
  std::optional<QRectF> viewport_;
  bool clearTransparent_ = false;
  std::optional<DkColorRef> clearColor_;
  bool border_ = false;
  DkColorRef borderColor_ = 0xFFFFFF;
  int borderWidth_ = 1;
  DkGsView* parent_ = nullptr;
  QRectF paperRect_;
  std::vector<std::pair<DkGiDrawable*, DkGsModel*>> drawables_;
  std::vector<DkHandle> highlighted_;  // in the order they were highlighted
  bool valid_ = false;
};

class DkGsDevice {
 public:
  DkGsDevice();
  ~DkGsDevice();
  DkGsDevice(const DkGsDevice&) = delete;
  DkGsDevice& operator=(const DkGsDevice&) = delete;

  // Properties: "WindowHWND" (a window handle), "WindowHDC" (our stand-in for a device
  // context: the address of a QPaintDevice), "DoubleBufferEnabled", "ClearScreen",
  // "RegenCoef".
  bool has(const QString& name) const { return properties_.count(name) != 0; }
  QVariant get(const QString& name) const;
  // Sets a property; false for a name the device does not have.
  bool put(const QString& name, const QVariant& value);

  void setLogicalPalette(const DkColorRef* colors, int count);
  const DkPalette& logicalPalette() const { return palette_; }
  void setBackgroundColor(DkColorRef color) { background_ = color; invalidate(); }
  DkColorRef backgroundColor() const { return background_; }
  void setMonochrome(bool on) { monochrome_ = on; invalidate(); }
  bool isMonochrome() const { return monochrome_; }
  void setLineWeightDisplay(bool on) { lineWeights_ = on; invalidate(); }
  bool lineWeightDisplay() const { return lineWeights_; }
  // Device pixels per millimetre, for line weights (the paint device's resolution when 0).
  void setPixelsPerMm(double v) { pixelsPerMm_ = v; }
  void setAntialiasing(bool on) { antialias_ = on; invalidate(); }

  // The device's rectangle, from two corners: a minimum (left, bottom) and a maximum
  // (right, top) give y growing downwards on the paint device, as windows have it.
  void onSize(const QPointF& min, const QPointF& max);
  QRectF deviceRect() const;  // normalised (left < right, top < bottom)
  QPointF sizeMin() const { return min_; }
  QPointF sizeMax() const { return max_; }

  DkGsView* createView();
  void addView(std::unique_ptr<DkGsView> view);
  int numViews() const { return int(views_.size()); }
  DkGsView* viewAt(int i) const { return i >= 0 && i < numViews() ? views_[size_t(i)].get() : nullptr; }
  void eraseAllViews() { views_.clear(); }
  std::unique_ptr<DkGsModel> createModel() { return std::make_unique<DkGsModel>(); }

  // Draws every view onto the bound paint device ("WindowHDC"), or asks the bound window
  // to repaint; 0 when done, 1 when there is nothing to draw on.
  int update();
  // Draws every view with the painter (a widget's paint event, an export).
  void paint(QPainter& painter);
  // The drawing needs drawing again; the cached picture is dropped.
  void invalidate();
  bool isValid() const { return valid_; }
  // Number of times the database was drawn (the cache serves the other updates).
  int regenCount() const { return regens_; }
  // What the last drawing of the database left out, over every view.
  const DkRenderReport& renderReport() const { return report_; }

  // Finds the widget of a window handle ("WindowHWND"); without it the handle is only kept.
  static void setWindowResolver(std::function<QWidget*(quintptr)> resolver);

 private:
  friend class DkGsView;
  friend class DkGsWidget;
  DkRenderStyle style(QPaintDevice* target) const;
  void paintInto(QPainter& painter, bool useCache);

  std::map<QString, QVariant> properties_;
  DkPalette palette_;
  DkColorRef background_ = 0;
  bool monochrome_ = false;
  bool lineWeights_ = false;
  bool antialias_ = true;
  double pixelsPerMm_ = 0;
  QPointF min_{0, 0}, max_{0, 0};
  std::vector<std::unique_ptr<DkGsView>> views_;
  QPointer<QWidget> widget_;  // the window showing the device, when a DkGsWidget
  QImage cache_;       // the drawn database, for double buffering
  bool valid_ = false;
  int regens_ = 0;
  DkRenderReport report_;
};

// Sets up the device's views for a layout of the database: model space gives one view;
// a paper-space layout gives its overall paper view first and one view per viewport
// (model space at the viewport's scale, with the viewport's frozen layers). `block` 0 takes
// the active layout ($TILEMODE 1: model space, else the paper space). Views of more than
// one show their viewport borders in palette colour 7, one pixel wide.
void setupLayoutViews(DkGsDevice& device, DkDatabase& db, DkHandle block = 0);

// A window showing a device: paints it in its paint events and binds itself as the
// device's window.
class DkGsWidget : public QWidget {
 public:
  explicit DkGsWidget(DkGsDevice* device, QWidget* parent = nullptr);
  DkGsDevice* device() const { return device_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  DkGsDevice* device_;
};

}  // namespace dk
