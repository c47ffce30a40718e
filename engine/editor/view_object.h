// The view object: one open drawing shown through the drawing kit's graphics devices.
// `CSimpleDwg` is a drawing without a canvas (its database and two view contexts, each with
// a layout device); `CDwg` adds the canvas it paints on, the host's notify function, the
// background and palette state and the command arguments of the host's interaction text.
// The exports (include/drawcore.h) create views and call the operations below.
#pragma once

#include "engine/editor/qn_editor.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/render/dk_gs.h"
#include "platform/drawkit/render/dk_gs_module.h"
#include "platform/win/message_presenter.h"
#include "partkit.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace engine {

// fn(userData, code, argument): the host's notify function (codes below).
using TDwgNotify = intptr_t (*)(void* userData, int32_t code, intptr_t argument);

enum TDwgNotifyCode : int32_t {
  ncParentWindow = 1,
  ncPrompt = 2,
  ncCommandEnded = 3,
  ncDrawingSaved = 4,
  ncViewFlags = 5,
  ncCursorPosition = 6,
};

enum TCanvasMode : int32_t {
  CanvasWindow = 2408,
  CanvasBitmap = 2409,
  CanvasDC = 2410,
  CanvasDeviceWindow = 2411,
  CanvasDoubleBuffered = 2412,
};

// The engine's graphics context: embedded objects are always drawn through their servers,
// whatever the drawing's OLESTARTUP says.
class QnGiContextForDbDatabase : public dk::DkGiContextForDbDatabase {
 public:
  bool oleStartup() const override { return true; }
};

// One display context: the database it shows, its graphics module, graphics context and
// layout device.
struct TViewContext {
  dk::DkDatabase* database = nullptr;           // not owned: the view owns the database
  dk::DkColorRef background = 0;                // the colour its palette is made for
  dk::DkGsModule* module = nullptr;             // the kit's (modules stay loaded), null when none
  std::unique_ptr<dk::DkGiContextForDbDatabase> giContext;
  std::unique_ptr<dk::DkGsDevice> device;       // the layout device, null when none
  // Releases device, module and graphics context, in that order.
  void Release();
};

class CSimpleDwg {
 public:
  CSimpleDwg() = default;
  virtual ~CSimpleDwg();
  CSimpleDwg(const CSimpleDwg&) = delete;
  CSimpleDwg& operator=(const CSimpleDwg&) = delete;

  // The redraw request of the drawing; nothing here.
  virtual void Invalidate() {}

  // Reads the drawing file and loads it. False (after the error box) when it cannot be read.
  bool Open(const QString& path, int flags);
  // Takes over `database` when given (and other than the view's), then builds both view
  // contexts; context A becomes the active one.
  void Load(int flags, std::unique_ptr<dk::DkDatabase> database);

  // True when the active view context has a device.
  bool IsValid() const { return device_ != nullptr; }
  dk::DkDatabase* Database() const { return database_.get(); }
  dk::DkGsDevice* ActiveDevice() const { return device_; }
  dk::DkGsView* FirstView() const { return device_ ? device_->viewAt(0) : nullptr; }
  dk::DkGiContextForDbDatabase* ActiveGiContext() const { return giContext_; }
  // View context A (the one shown after open) or B (the GDI one, for printing).
  const TViewContext& ViewContext(bool contextA) const { return contextA ? contextA_ : contextB_; }

  // Binds the device to a window and/or a device context, pans by (dx, dy) pixels and
  // updates the device; the update's result.
  int UpdateInternal(quintptr window, quintptr deviceContext, int dx, int dy);
  // kind 0 extents with margin 1.02, 1 zoom in by 2, 2 zoom out by 2, others nothing.
  void ZoomStep(int kind);
  // Zooms to the extents, then gives the size of the view's extents in drawing units; 1.
  int MeasureView(double* width, double* height);
  // Moves the first view's camera so that the picture moves by (dx, dy) device pixels.
  void PanPixels(int dx, int dy);

  // The host's notify function with its user data; 0 without one, or once the host freed
  // the view.
  intptr_t Notify(int32_t code, intptr_t argument) const;
  // The host freed the view while requests of its editor were waiting: the view lives on,
  // silent, until they have unwound.
  bool FreeRequested() const { return freeRequested_; }
  // The answer to notify code 1 (the owner of boxes and dialogs); 0 without a notify function.
  win::WindowId ParentWindow() const { return win::WindowId(Notify(ncParentWindow, 0)); }

  void SetHostLink(void* userData, TDwgNotify notify) { userData_ = userData; notify_ = notify; }
  // The owner of the boxes of an open: the answer to code 1 that the canvas set-up got.
  void SetOpenOwner(win::WindowId owner) { openOwner_ = owner; }

 protected:
  void SetUpViewContext(TViewContext& context, dk::DkDatabase* database, int flags);
  win::WindowId OpenOwner() const;
  // Makes the layout "Model" current where the drawing has one, and shows it.
  void SelectModelLayout();

  dk::DkColorRef background_ = 0;        // COLORREF; 0xFFFFFFFF when the mode sets none
  int32_t targetRect_[4] = {0, 0, 0, 0};  // left, top, right, bottom (device pixels)
  std::unique_ptr<dk::DkDatabase> database_;
  TViewContext contextA_, contextB_;
  dk::DkGsDevice* device_ = nullptr;     // the active context's device
  dk::DkGiContextForDbDatabase* giContext_ = nullptr;  // the active context's graphics context
  void* userData_ = nullptr;             // handed back to the notify function
  TDwgNotify notify_ = nullptr;
  win::WindowId openOwner_ = 0;          // with a notify function, the owner of Open's boxes
  bool freeRequested_ = false;           // FreeDwg came while requests were waiting
};

class CDwg : public CSimpleDwg {
 public:
  CDwg();
  ~CDwg() override;

  void Invalidate() override;

  // The canvas set-up of an open or load: stores canvas, mode and host link, asks notify
  // code 1 once and records the answer as the host window.
  void AttachCanvas(quintptr canvas, int32_t mode, void* userData, TDwgNotify notify);
  // After a successful open or load: the mode's own set-up, the layout "Model", and the view
  // becomes the current drawing.
  void FinishCanvas();
  // Binds a canvas of a mode, then sends code 5 with the view flags.
  void SetCanvas(quintptr canvas, int32_t mode);
  // The view flags: 1 snap, 2 object snap, 4 ortho, 8 line weights.
  int ViewFlags() const;

  // Draws into the canvas; the device's update result.
  int Redraw();
  // Takes the target rectangle from the canvas (window client area, bitmap size), then Redraw.
  void Draw();
  // The refresh after a camera change: 2408 redraws, 2412 asks the window for a paint.
  void RefreshAfterCameraChange();
  // op 1 sets the target rectangle (2412 resizes the device at once), op 0 reads it.
  void TargetRect(int32_t* rect, int op);

  void ApplyBGMode(int mode, dk::DkColorRef colour);
  void SetMonochrome(bool on) { monochrome_ = on ? 1 : 0; RefreshPalette(); }
  void RefreshPalette();

  TQnEditor& Editor() { return editor_; }
  // Zooms by the factor keeping the drawing point under (x, y) there, then Invalidate.
  void ZoomAbout(int x, int y, double factor);
  // Makes view context A (or B) the active one: its device and graphics context current, the
  // other context's graphics context bound to no drawing.
  void SelectViewContext(bool contextA);

  // The rubber-band zoom: the host starts it on button down, moves it (final false) and
  // ends it (final true), which zooms to the rectangle unless it has no width or height.
  void InitZoomRect(int32_t x, int32_t y);
  void DrawZoomRect(int32_t x, int32_t y, bool final);
  bool ZoomRectShown() const { return zoomShown_ != 0; }
  // Frames the extents, zooms in by 4 and centres the view on the drawing point (x, y).
  void ZoomPosition(double x, double y);
  // The host's interaction text: command name, echo flag and arguments separated by "¦".
  void RunInteractText(const QString& text);
  const QStringList& CommandArguments() const { return commandArguments_; }
  const QString& CommandName() const { return commandName_; }

  // Exports that may run commands hold the view (TViewUse) so that a FreeDwg from inside a
  // nested request only marks it; the last holder destroys it.
  void Hold() { ++holds_; }
  bool Held() const { return holds_ > 0; }
  // False when the view was destroyed.
  bool Release();
  void RequestFree();

  int32_t CanvasMode() const { return canvasMode_; }
  quintptr Canvas() const { return canvas_; }
  const int32_t* TargetRectangle() const { return targetRect_; }
  dk::DkColorRef BackgroundColour() const { return background_; }
  int32_t BackgroundMode() const { return backgroundMode_; }
  // The table position of the next layer the host's layer enumeration gives.
  int32_t LayerEnumIndex() const { return layerEnumIndex_; }
  void SetLayerEnumIndex(int32_t index) { layerEnumIndex_ = index; }
  // The options of the last sheet PDF export, offered again at the next one; zero at first.
  TDWG2PDFParams& PdfExportParams() { return pdfExportParams_; }

 private:
  void ResizeDevice();

  // Draws (or, drawn again, erases) the band from the start to the corner on the window.
  void XorZoomBand(quintptr dc, int32_t cornerX, int32_t cornerY) const;

  int32_t zoomStart_[2] = {0, 0};   // first corner of the rubber band
  int32_t zoomCorner_[2] = {0, 0};  // last corner drawn
  int32_t zoomShown_ = 0;           // 1 while a band is on the screen
  int32_t monochrome_ = 0;
  quintptr canvas_ = 0;         // window, bitmap or device context, by the mode
  quintptr deviceWindow_ = 0;   // the window of modes 2408 and 2411
  int32_t canvasMode_ = 0;
  int32_t backgroundMode_ = 0;  // 0 black, 1 white, 2 a colour, 3 transparent
  QString commandName_;         // of the last interaction text, while its command runs
  QStringList commandArguments_;  // of the last interaction text, kept until the next
  int holds_ = 0;               // exports running on the view now
  int32_t layerEnumIndex_ = 0;  // positions count, not records: it survives table edits
  TDWG2PDFParams pdfExportParams_{};
  TQnEditor editor_;            // declared last: torn down first
};

// The view an export is called with, held for the call; null for a view that is not live
// (never made, or destroyed).
class TViewUse {
 public:
  explicit TViewUse(void* handle);
  ~TViewUse();
  TViewUse(const TViewUse&) = delete;
  TViewUse& operator=(const TViewUse&) = delete;
  CDwg* get() const { return view_; }

 private:
  CDwg* view_;
};
// True for a view made and not yet destroyed.
bool IsLiveView(const void* handle);

// Moves the view's camera in its plane so that the drawing point (x, y) is at its centre.
void CentreViewOn(dk::DkGsView& view, double x, double y);

// The current drawing: the view last set up, or null.
CDwg* CurrentDwg();
void SetCurrentDwg(CDwg* view);
// The owner of boxes when no drawing is current: the answer to code 1 at the last set-up.
win::WindowId CachedHostWindow();
void SetCachedHostWindow(win::WindowId window);

// What a view is destroyed with: the connector of the current drawing goes, the current
// drawing is cleared when it is this view (and, by the view's own teardown, the current
// headless database when it is this view's). A view
// an export holds is only marked (RequestFree); the last holder destroys it.
void DestroyView(CDwg* view);

}  // namespace engine
