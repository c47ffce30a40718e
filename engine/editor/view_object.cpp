// View object operations on the drawing kit's devices and views.
#include "engine/editor/view_object.h"

#include "engine/editor/command_line.h"
#include "engine/env/connector_manager.h"
#include "engine/env/drawing_setup.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/view/application.h"
#include "platform/drawkit/render/dk_output.h"
#include "platform/win/device_context.h"

#include <QGuiApplication>

#include <cmath>
#include <unordered_set>

namespace engine {
namespace {

// Keeps the current drawing, the set of live views and the operations that bind a view to a canvas
// and paint it. AttachCanvas stores the canvas and host link before a load, and FinishCanvas then
// picks the device, starts the editor and makes the view current. Draw measures the canvas into
// the target rectangle, and Redraw binds a device context, updates the device and unbinds it.
// Lifetime runs through TViewUse: DestroyView on a held view only marks it, and the last Release
// destroys it.
CDwg* g_currentDwg = nullptr;
win::WindowId g_cachedHostWindow = 0;

// The views made and not destroyed: an export given anything else touches nothing.
std::unordered_set<const void*>& LiveViews() {
  // Holds addresses only, so a handle from the host can be looked up without being dereferenced.
  static std::unordered_set<const void*> views;
  return views;
}

constexpr dk::DkColorRef kNoColour = 0xFFFFFFFF;
constexpr QChar kFieldSeparator(0x00A6);  // "¦"
constexpr double kExtentsMargin = 1.02;

}  // namespace

CDwg* CurrentDwg() { return g_currentDwg; }
void SetCurrentDwg(CDwg* view) { g_currentDwg = view; }
win::WindowId CachedHostWindow() { return g_cachedHostWindow; }
void SetCachedHostWindow(win::WindowId window) { g_cachedHostWindow = window; }

// ---- CSimpleDwg ----

CSimpleDwg::~CSimpleDwg() {
  // However the drawing goes (freed, a failed open, an error), it is no longer the current one.
  if (database_ && CurrentDrxDb() == database_.get()) SetCurrentDrxDb(nullptr);
  // These two point into a view context, so they are cleared before the contexts release what they
  // own. The database goes last, since the contexts keep plain pointers to it.
  device_ = nullptr;
  giContext_ = nullptr;
  contextB_.Release();
  contextA_.Release();
  database_.reset();
}

void CSimpleDwg::SelectModelLayout() {
  if (!database_) return;
  const auto* named = dynamic_cast<const dk::DkDictionary*>(database_->peek(database_->namedObjectsDictionaryId().handle));
  const auto* layouts = named ? dynamic_cast<const dk::DkDictionary*>(database_->peek(named->getAt(QStringLiteral("ACAD_LAYOUT")).handle)) : nullptr;
  if (!layouts || !layouts->getAt(QStringLiteral("Model")).handle) return;
  // A drawing without the variable counts as already showing the model, so neither the header nor
  // the views are touched.
  if (database_->headerInt(QStringLiteral("$TILEMODE"), 1) == 1) return;
  database_->setHeaderInt(QStringLiteral("$TILEMODE"), 70, 1);
  // Both contexts display the same database, so each one with a device gets its views set up again
  // for the new layout.
  for (TViewContext* context : {&contextA_, &contextB_})
    if (context->device) dk::setupLayoutViews(*context->device, *database_);
}

int CSimpleDwg::UpdateInternal(quintptr window, quintptr deviceContext, int dx, int dy) {
  if (!device_) return 1;
  if (window) {
    // Properties are put only where the device reports having them; a device without this one is
    // passed over silently.
    if (device_->has(QStringLiteral("WindowHWND"))) device_->put(QStringLiteral("WindowHWND"), QVariant::fromValue(window));
    if (device_->has(QStringLiteral("DoubleBufferEnabled"))) device_->put(QStringLiteral("DoubleBufferEnabled"), true);
  }
  if (deviceContext) {
    if (device_->has(QStringLiteral("WindowHDC"))) device_->put(QStringLiteral("WindowHDC"), QVariant::fromValue(deviceContext));
    if (device_->has(QStringLiteral("DoubleBufferEnabled"))) device_->put(QStringLiteral("DoubleBufferEnabled"), true);
  }
  // Panning comes before the update, so that one update shows the moved picture.
  if (dx || dy) PanPixels(dx, dy);
  return QGuiApplication::instance() ? device_->update() : 1;
}

void CSimpleDwg::ZoomStep(int kind) {
  dk::DkGsView* view = FirstView();
  if (!view) return;
  switch (kind) {
    case 0: view->zoomToExtents(kExtentsMargin); break;
    case 1: view->zoom(2.0); break;
    case 2: view->zoom(0.5); break;
    default: break;
  }
}

// Not a pure query: the zoom to extents stays in effect on the view. With no view or invalid
// extents both sizes are 0, and the result is still 1.
int CSimpleDwg::MeasureView(double* width, double* height) {
  dk::DkGsView* view = FirstView();
  double w = 0, h = 0;
  if (view) {
    view->zoomToExtents(kExtentsMargin);
    const dk::DkExtents e = view->viewExtents();
    if (e.isValid()) {
      w = e.max.x - e.min.x;
      h = e.max.y - e.min.y;
    }
  }
  if (width) *width = w;
  if (height) *height = h;
  return 1;
}

void CSimpleDwg::PanPixels(int dx, int dy) {
  dk::DkGsView* view = FirstView();
  if (!view) return;
  // The inverse takes device pixels back to eye space. Dolly moves the camera, hence the negated
  // offsets: dx = 10 shifts the camera ten pixels' worth to the left and the picture ten to the
  // right. A matrix without an inverse means no pan.
  const auto toEye = (view->screenMatrix() * view->projectionMatrix()).inverse();
  if (!toEye) return;
  view->dolly(toEye->applyVector({-double(dx), -double(dy), 0}));
}

// The stored owner counts only with a notify function; otherwise the general message owner is
// used.
win::WindowId CSimpleDwg::OpenOwner() const { return notify_ ? openOwner_ : MessageOwnerWindow(); }

intptr_t CSimpleDwg::Notify(int32_t code, intptr_t argument) const {
  return notify_ && !freeRequested_ ? notify_(userData_, code, argument) : 0;
}

// ---- CDwg ----

CDwg::CDwg() { LiveViews().insert(this); }

CDwg::~CDwg() {
  LiveViews().erase(this);
  if (CurrentDwg() == this) SetCurrentDwg(nullptr);
  // Done here because the base destructor, which releases the device and database the editor was
  // given, runs after this one.
  editor_.Teardown();
}

void CDwg::Invalidate() {
  // The host's window paints the view in its WM_PAINT (UpdateDwg); several requests before it
  // paints make one paint.
  if (canvasMode_ == CanvasDoubleBuffered) win::InvalidateRect(win::WindowFromDC(canvas_), nullptr, false);
}

void CDwg::AttachCanvas(quintptr canvas, int32_t mode, void* userData, TDwgNotify notify) {
  canvas_ = canvas;
  canvasMode_ = mode;
  // Must precede ParentWindow, which asks its question through the notify function stored here.
  SetHostLink(userData, notify);
  const win::WindowId parent = notify ? ParentWindow() : 0;
  SetOpenOwner(parent);
  // Without a notify function this stores 0, replacing the window cached by an earlier set-up.
  SetCachedHostWindow(parent);
}

void CDwg::FinishCanvas() {
  // Window mode only records the window, as Redraw fetches its own device context. Double-buffered
  // mode goes through SetCanvas, which binds the context to the device and sends the view flags.
  if (canvasMode_ == CanvasWindow) deviceWindow_ = canvas_;
  else if (canvasMode_ == CanvasDoubleBuffered) SetCanvas(canvas_, CanvasDoubleBuffered);
  SelectModelLayout();
  device_ = contextA_.device.get();
  // Set up here rather than at load: only a view on a canvas takes input, so the quick
  // view, which is drawn and never edited, goes without an editor.
  editor_.Initialise(this, database_.get(), device_);
  SetCurrentDwg(this);
}

// Example: "LINE¦0¦a¦b¦" gives the name LINE, no echo and the arguments a and b. An empty flag, as
// in "LINE¦¦a", keeps the echo on.
void CDwg::RunInteractText(const QString& text) {
  const qsizetype first = text.indexOf(kFieldSeparator);
  commandName_ = first < 0 ? text : text.left(first);
  // An empty name returns before the arguments are replaced, so those of the previous text remain.
  if (commandName_.isEmpty()) return;
  QStringList rest = first < 0 ? QStringList() : text.mid(first + 1).split(kFieldSeparator);
  bool echo = true;
  if (!rest.isEmpty()) {
    const QString flag = rest.takeFirst();
    if (!flag.isEmpty()) echo = LeadingInteger(flag) != 0;
  }
  // A separator at the very end adds no empty argument.
  if (!rest.isEmpty() && rest.last().isEmpty()) rest.removeLast();
  // Stored before the command runs, so that it can read them through CommandArguments. Afterwards
  // only the name is cleared.
  commandArguments_ = rest;
  RunCommandLine(editor_, commandName_, echo);
  commandName_.clear();
}

void CDwg::ZoomAbout(int x, int y, double factor) {
  const int cx = (targetRect_[0] + targetRect_[2]) / 2, cy = (targetRect_[1] + targetRect_[3]) / 2;
  // Brings the point to the centre, about which the zoom works, and afterwards back. In a target
  // of 0 to 800 by 0 to 600, the point (500, 300) is panned by -100, zoomed, then panned by +100.
  PanPixels(cx - x, cy - y);
  if (dk::DkGsView* view = FirstView()) view->zoom(factor);
  PanPixels(x - cx, y - cy);
  Invalidate();
}

bool CDwg::Release() {
  // With two holds and a free requested, the first release leaves one hold and returns true; the
  // second reaches 0, so DestroyView finds the view unheld and deletes it. After false the object
  // must not be touched.
  if (--holds_ > 0 || !freeRequested_) return true;
  DestroyView(this);
  return false;
}

void CDwg::RequestFree() {
  freeRequested_ = true;
  // Cancels the editor's input so that waiting requests can unwind to the last Release.
  editor_.SetInputState(TQnEditor::isCancelled);
  if (CurrentDwg() == this) SetCurrentDwg(nullptr);
}

// The handle is checked against the live set before it is used as a view. A view already marked
// for freeing also gives null, so no new hold can prolong its life.
TViewUse::TViewUse(void* handle) : view_(IsLiveView(handle) ? static_cast<CDwg*>(handle) : nullptr) {
  if (view_ && view_->FreeRequested()) view_ = nullptr;
  if (view_) view_->Hold();
}

TViewUse::~TViewUse() {
  if (view_) view_->Release();
}

bool IsLiveView(const void* handle) { return handle && LiveViews().count(handle) != 0; }

void CDwg::SetCanvas(quintptr canvas, int32_t mode) {
  canvasMode_ = mode;
  switch (mode) {
    case CanvasWindow: {
      canvas_ = canvas;
      win::RECT client;
      if (win::GetClientRect(canvas, &client)) {
        targetRect_[0] = client.left;
        targetRect_[1] = client.top;
        targetRect_[2] = client.right;
        targetRect_[3] = client.bottom;
      }
      break;
    }
    case CanvasBitmap:
    case CanvasDC: canvas_ = canvas; break;
    case CanvasDeviceWindow:
      // This mode keeps its window apart and leaves `canvas_` as it was.
      deviceWindow_ = canvas;
      if (device_ && device_->has(QStringLiteral("WindowHWND"))) device_->put(QStringLiteral("WindowHWND"), QVariant::fromValue(canvas));
      break;
    case CanvasDoubleBuffered:
      canvas_ = canvas;
      if (device_ && device_->has(QStringLiteral("WindowHDC"))) device_->put(QStringLiteral("WindowHDC"), QVariant::fromValue(canvas));
      if (device_ && device_->has(QStringLiteral("DoubleBufferEnabled"))) device_->put(QStringLiteral("DoubleBufferEnabled"), true);
      break;
    default: break;
  }
  // The argument points at the flags as decimal UTF-16 text, held by a temporary that lasts only
  // for this call; a host that needs it later must copy it.
  Notify(ncViewFlags, intptr_t(QString::number(ViewFlags()).utf16()));
}

// Adds independent bits: object snap and ortho alone give 2 + 4 = 6. The last two come from the
// drawing's header and stay 0 without a database.
int CDwg::ViewFlags() const {
  const CDrawcoreExApp& app = TheApp();
  int flags = 0;
  if (app.dgnosnap) flags |= 1;
  if (app.osmode) flags |= 2;
  if (database_ && database_->headerInt(QStringLiteral("$ORTHOMODE"), 0)) flags |= 4;
  if (database_ && database_->headerInt(QStringLiteral("$LWDISPLAY"), 0)) flags |= 8;
  return flags;
}

void CDwg::ResizeDevice() {
  // Passes the lower left corner, then the upper right: a target of {0, 0, 799, 599} gives (0,
  // 599) and (799, 0). The device must exist; callers check that.
  device_->onSize(QPointF(targetRect_[0], targetRect_[3]), QPointF(targetRect_[2], targetRect_[1]));
}

int CDwg::Redraw() {
  // Painting needs the GUI application's fonts: a host without one gets nothing drawn.
  if (!device_ || !QGuiApplication::instance()) return 1;
  win::HDC dc = 0;
  switch (canvasMode_) {
    case CanvasWindow: dc = win::GetDC(canvas_); break;
    case CanvasBitmap:
      // A bitmap can be drawn on only while selected into a memory device context, so one is made
      // for this paint.
      dc = win::CreateCompatibleDC(0);
      win::SelectObject(dc, canvas_);
      break;
    case CanvasDC: dc = canvas_; break;
    default: break;
  }
  // Only the modes that have a device context of their own bind it and resize: mode 2411
  // has none, and binding a null one would take the device off the host's window.
  const bool ownCanvas = canvasMode_ == CanvasWindow || canvasMode_ == CanvasBitmap || canvasMode_ == CanvasDC;
  if (ownCanvas) {
    device_->put(QStringLiteral("WindowHDC"), QVariant::fromValue(quintptr(dc)));
    device_->put(QStringLiteral("DoubleBufferEnabled"), false);
    ResizeDevice();
  }
  const int result = device_->update();
  // Unbound before the context is released or deleted below, so that the device does not keep a
  // dead handle. A context supplied by the host (CanvasDC) is unbound but never released here.
  if (ownCanvas) device_->put(QStringLiteral("WindowHDC"), QVariant::fromValue(quintptr(0)));
  if (canvasMode_ == CanvasWindow) win::ReleaseDC(canvas_, dc);
  else if (canvasMode_ == CanvasBitmap) win::DeleteDC(dc);
  return result;
}

void CDwg::Draw() {
  if (canvasMode_ == CanvasWindow) {
    win::RECT client;
    if (win::GetClientRect(canvas_, &client)) {
      targetRect_[0] = client.left;
      targetRect_[1] = client.top;
      // A client rectangle's right and bottom lie one past the last pixel, so a window 800 wide
      // gives 799. If the query fails, the previous rectangle stays and Redraw still runs.
      targetRect_[2] = client.right - 1;
      targetRect_[3] = client.bottom - 1;
    }
  } else if (canvasMode_ == CanvasBitmap) {
    win::BITMAP info;
    if (win::GetObject(canvas_, int(sizeof info), &info)) {
      targetRect_[0] = 0;
      targetRect_[1] = 0;
      targetRect_[2] = info.bmWidth - 1;
      targetRect_[3] = info.bmHeight - 1;
    }
  }
  Redraw();
}

void CDwg::RefreshAfterCameraChange() {
  // Invalidate acts only in double-buffered mode, so the bitmap, device context and device window
  // modes get no refresh here.
  if (canvasMode_ == CanvasWindow) Redraw();
  else Invalidate();
}

void CDwg::TargetRect(int32_t* rect, int op) {
  if (!rect) return;
  if (op == 1) {
    for (int i = 0; i < 4; ++i) targetRect_[i] = rect[i];
    // Redraw does not resize the device in this mode, so a new rectangle must reach it here. The
    // other modes only store it, and those with their own canvas apply it at the next Redraw.
    if (canvasMode_ == CanvasDoubleBuffered && device_) ResizeDevice();
  } else if (op == 0) {
    for (int i = 0; i < 4; ++i) rect[i] = targetRect_[i];
  }
}

void CDwg::ApplyBGMode(int mode, dk::DkColorRef colour) {
  backgroundMode_ = mode;
  // Mode 0 gives black, 1 white, 2 the caller's colour; every other mode stores kNoColour and
  // ignores `colour`. Mode and colour are kept even without a device.
  background_ = mode == 0 ? 0 : mode == 1 ? 0xFFFFFF : mode == 2 ? colour : kNoColour;
  // The colour belongs to the context drawing now; the other keeps its own.
  for (TViewContext* context : {&contextA_, &contextB_})
    if (device_ && context->device.get() == device_) context->background = background_;
  if (!device_) return;
  if (device_->has(QStringLiteral("ClearScreen"))) device_->put(QStringLiteral("ClearScreen"), mode != 3);
  device_->setBackgroundColor(background_);
  // Must come before the clear colour is set, which is read from entry 0 of the refreshed palette.
  RefreshPalette();
  if (dk::DkGsView* view = FirstView()) {
    if (mode == 3) view->setClearColorTransparent(true);
    else view->setClearColor(device_->logicalPalette()[0]);
  }
}

void CDwg::RefreshPalette() {
  // The background comes back with the colours when monochrome is turned off.
  if (!device_) return;
  // `background_` itself is not changed by monochrome, so turning that off needs no saved copy.
  dk::applyBackground(*device_, background_, monochrome_ != 0);
  // A view cleared with the palette's background follows the palette.
  if (dk::DkGsView* view = FirstView(); view && !view->isClearTransparent() && view->clearColor())
    view->setClearColor(device_->logicalPalette()[0]);
}

// ---- destruction ----

void DestroyView(CDwg* view) {
  if (!view) return;
  // A holder further up the call stack still uses the view, so it is only marked; its last Release
  // calls this function again with no hold left.
  if (view->Held()) {
    view->RequestFree();
    return;
  }
  // The connector goes first, while the view and its database still exist.
  TheConnectorManager().DestroyConnector();
  if (CurrentDwg() == view) SetCurrentDwg(nullptr);
  delete view;
}

}  // namespace engine
