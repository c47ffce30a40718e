// Device contexts and bitmaps over QImage: one image per window, shown by its widget.
#include "platform/win/device_context.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace win {
namespace {

// What a window's device contexts draw on, and what of it waits for WM_PAINT.
struct Surface {
  QImage image;              // the client area's picture; null until a device context is taken
  QPointer<QWidget> widget;  // the widget that shows it
  QObject* painter = nullptr;  // the SurfacePainter on the widget, owned by it
  int inUse = 0;             // device contexts of the window not yet released
  QRegion invalid;           // the update region, waiting for WM_PAINT
  bool paintQueued = false;  // a WM_PAINT is on its way from the event loop
  bool painting = false;     // the window's WM_PAINT is running
};

struct DeviceContext {
  QImage image;           // what painting reaches: over the surface's or the bitmap's pixels
  HWND window = 0;        // the window of a window's device context
  HGDIOBJ selected = 0;   // the bitmap selected into a memory device context
};

struct Bitmap {
  QImage image;      // the picture, its pixels never shared (device contexts paint on them)
  HDC selectedIn = 0;  // the memory device context it is selected into
};

struct Tables {
  std::recursive_mutex mutex;
  std::map<HWND, Surface> surfaces;
  std::map<HDC, std::unique_ptr<DeviceContext>> contexts;
  std::map<HGDIOBJ, std::unique_ptr<Bitmap>> bitmaps;
};

Tables& State() {
  static Tables tables;
  return tables;
}

HDC HandleOf(DeviceContext* dc) { return reinterpret_cast<HDC>(static_cast<QPaintDevice*>(&dc->image)); }

// A QImage over pixels that another image owns (so that painting reaches them).
QImage Over(QImage& owner) {
  return QImage(owner.bits(), owner.width(), owner.height(), owner.bytesPerLine(), owner.format());
}

QImage OwnPixel() {
  QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
  one.fill(Qt::white);
  return one;
}

// The one road of a repaint, as on Windows: InvalidateRect adds to the window's update region
// and queues one WM_PAINT, which the event loop (or a wait for input) delivers after what is
// already waiting; the procedure draws through its device context, and its widget then shows
// the picture in Qt's next paint. Requests made before the WM_PAINT make one paint; one made
// during it waits for the next. A window whose widget is hidden keeps its region until it is
// shown. Qt's own paints (exposure, a resize) show the picture as it stands.
class SurfacePainter : public QObject {
 public:
  explicit SurfacePainter(HWND window, QObject* parent) : QObject(parent), window_(window) {}

  static QEvent::Type PaintKind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }

  bool event(QEvent* event) override {
    if (event->type() != PaintKind()) return QObject::event(event);
    SendPaint();
    return true;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    if (event->type() == QEvent::Show) {
      // A window coming on screen is invalid as a whole.
      Invalidate(window_, widget->rect());
      return false;
    }
    if (event->type() != QEvent::Paint) return false;
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    auto it = t.surfaces.find(window_);
    // A window that never took a device context is painted by its widget itself.
    if (it == t.surfaces.end() || it->second.image.isNull()) return false;
    QPainter painter(widget);
    painter.drawImage(0, 0, it->second.image);
    return true;
  }

  // Adds to the update region and queues the WM_PAINT, unless one is queued already or the
  // widget is hidden.
  static void Invalidate(HWND window, const QRect& area) {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    auto it = t.surfaces.find(window);
    if (it == t.surfaces.end() || area.isEmpty()) return;
    Surface& surface = it->second;
    surface.invalid += area;
    if (surface.paintQueued || !surface.widget || !surface.widget->isVisible()) return;
    surface.paintQueued = true;
    QCoreApplication::postEvent(surface.painter, new QEvent(PaintKind()), Qt::LowEventPriority);
  }

 private:
  // The queued WM_PAINT: the region is taken (validated) first, the procedure runs without the
  // lock, then the widget shows what it drew.
  void SendPaint() {
    Tables& t = State();
    QRegion region;
    QPointer<QWidget> widget;
    {
      std::lock_guard lock(t.mutex);
      auto it = t.surfaces.find(window_);
      if (it == t.surfaces.end()) return;
      Surface& surface = it->second;
      surface.paintQueued = false;
      if (surface.invalid.isEmpty() || !surface.widget || !surface.widget->isVisible()) return;
      region = std::exchange(surface.invalid, QRegion());
      widget = surface.widget;
      surface.painting = true;
    }
    SendMessage(window_, WM_PAINT, 0, 0);
    {
      std::lock_guard lock(t.mutex);
      if (auto it = t.surfaces.find(window_); it != t.surfaces.end()) it->second.painting = false;
    }
    if (widget) widget->update(region);
  }

  HWND window_;  // the window whose image this widget shows
};

void ForgetSurface(HWND window) {
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  // Device contexts still held draw on a pixel of their own from now on.
  for (auto& [handle, dc] : t.contexts)
    if (dc->window == window) dc->image = OwnPixel();
  t.surfaces.erase(window);
}

// The window's surface, made (with its painter on the widget) on first need; the caller holds
// the lock.
Surface& SurfaceOf(HWND window, QWidget* widget) {
  Tables& t = State();
  auto [it, made] = t.surfaces.try_emplace(window);
  if (made) {
    it->second.widget = widget;
    it->second.painter = new SurfacePainter(window, widget);
    widget->installEventFilter(it->second.painter);
    QObject::connect(widget, &QObject::destroyed, [window] { ForgetSurface(window); });
  }
  return it->second;
}

}  // namespace

HDC GetDC(HWND window) {
  QWidget* widget = WidgetForWindow(window, true);
  if (!widget) return 0;
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  Surface& surface = SurfaceOf(window, widget);
  const QSize size = widget->size().expandedTo(QSize(1, 1));
  if (surface.inUse == 0 && surface.image.size() != size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (!surface.image.isNull()) {
      QPainter keep(&image);
      keep.drawImage(0, 0, surface.image);
    }
    surface.image = image;
  }
  auto dc = std::make_unique<DeviceContext>();
  dc->window = window;
  dc->image = Over(surface.image);
  ++surface.inUse;
  const HDC handle = HandleOf(dc.get());
  t.contexts[handle] = std::move(dc);
  return handle;
}

int ReleaseDC(HWND window, HDC dc) {
  QPointer<QWidget> widget;
  {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    auto it = t.contexts.find(dc);
    if (it == t.contexts.end() || it->second->window == 0 || it->second->window != window) return 0;
    t.contexts.erase(it);
    auto s = t.surfaces.find(window);
    if (s != t.surfaces.end()) {
      --s->second.inUse;
      // Inside WM_PAINT the paint under way shows what was drawn.
      if (!s->second.painting) widget = s->second.widget;
    }
  }
  if (widget) widget->update();
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  auto dc = std::make_unique<DeviceContext>();
  dc->image = OwnPixel();
  const HDC handle = HandleOf(dc.get());
  t.contexts[handle] = std::move(dc);
  return handle;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  auto c = t.contexts.find(dc);
  auto b = t.bitmaps.find(object);
  if (c == t.contexts.end() || c->second->window != 0 || b == t.bitmaps.end()) return 0;
  DeviceContext& context = *c->second;
  Bitmap& bitmap = *b->second;
  if (bitmap.selectedIn != 0 && bitmap.selectedIn != dc) return 0;
  const HGDIOBJ previous = context.selected;
  if (previous == object) return previous;
  if (auto p = t.bitmaps.find(previous); p != t.bitmaps.end()) p->second->selectedIn = 0;
  bitmap.selectedIn = dc;
  context.selected = object;
  context.image = Over(bitmap.image);
  return previous;
}

bool DeleteDC(HDC dc) {
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  auto c = t.contexts.find(dc);
  if (c == t.contexts.end() || c->second->window != 0) return false;
  if (auto b = t.bitmaps.find(c->second->selected); b != t.bitmaps.end()) b->second->selectedIn = 0;
  t.contexts.erase(c);
  return true;
}

HWND WindowFromDC(HDC dc) {
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  auto c = t.contexts.find(dc);
  return c == t.contexts.end() ? 0 : c->second->window;
}

HBITMAP CreateBitmap(int width, int height) {
  if (width < 1 || height < 1 || width > 32768 || height > 32768) return 0;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  if (bitmap->image.isNull()) return 0;
  bitmap->image.fill(Qt::white);
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  const HBITMAP handle = reinterpret_cast<HBITMAP>(bitmap.get());
  t.bitmaps[handle] = std::move(bitmap);
  return handle;
}

bool DeleteObject(HGDIOBJ object) {
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  auto b = t.bitmaps.find(object);
  if (b == t.bitmaps.end() || b->second->selectedIn != 0) return false;
  t.bitmaps.erase(b);
  return true;
}

int GetObject(HGDIOBJ object, int size, void* out) {
  if (!out || size < int(sizeof(BITMAP))) return 0;
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  auto b = t.bitmaps.find(object);
  if (b == t.bitmaps.end()) return 0;
  QImage& image = b->second->image;
  BITMAP info;
  info.bmWidth = image.width();
  info.bmHeight = image.height();
  info.bmWidthBytes = int(image.bytesPerLine());
  info.bmBits = image.bits();
  std::memcpy(out, &info, sizeof info);
  return int(sizeof info);
}

QImage BitmapImage(HBITMAP bitmap) {
  Tables& t = State();
  std::lock_guard lock(t.mutex);
  auto b = t.bitmaps.find(bitmap);
  // A deep copy: sharing the pixels would move them away from the device contexts.
  return b == t.bitmaps.end() ? QImage() : b->second->image.copy();
}

bool GetClientRect(HWND window, RECT* rect) {
  QWidget* widget = WidgetForWindow(window, true);
  if (!widget || !rect) return false;
  *rect = RECT{0, 0, widget->width(), widget->height()};
  return true;
}

bool InvalidateRect(HWND window, const RECT* rect, bool) {
  if (!IsWindow(window)) return false;
  // A window without a widget is never shown: there is nothing to repaint.
  QWidget* widget = WidgetForWindow(window);
  if (!widget) return true;
  {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    SurfaceOf(window, widget);
  }
  SurfacePainter::Invalidate(window, rect ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                                          : widget->rect());
  return true;
}

}  // namespace win
