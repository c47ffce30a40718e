// The flat exports of Drawcore122.so (include/drawcore.h). Nothing crosses them as an
// exception: a failure gives the export's failure value.
#include "drawcore.h"

#include "engine/editor/view_object.h"
#include "engine/util/editor_callbacks.h"

#include <QString>

#include <memory>

using engine::CDwg;

namespace {

CDwg* ViewOf(DcView* view) { return reinterpret_cast<CDwg*>(view); }
DcView* HandleOf(CDwg* view) { return reinterpret_cast<DcView*>(view); }

// The view set up, or (open failed, or no device) destroyed with no view current.
DcView* Finish(std::unique_ptr<CDwg> view) {
  if (view->IsValid()) return HandleOf(view.release());
  engine::DestroyView(view.release());
  engine::SetCurrentDwg(nullptr);
  return nullptr;
}

template <typename Body>
void Guarded(Body body) {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace

QN_EXPORT DcView* OpenDwg(const dc_char16* path, void* canvas, int32_t canvasMode, int32_t flags, void* userData,
                          DcNotifyFunction notify) {
  try {
    auto view = std::make_unique<CDwg>();
    view->AttachCanvas(reinterpret_cast<quintptr>(canvas), canvasMode, userData, notify);
    if (path && view->Open(QString::fromUtf16(path), flags)) view->FinishCanvas();
    return Finish(std::move(view));
  } catch (...) {
    engine::SetCurrentDwg(nullptr);
    return nullptr;
  }
}

QN_EXPORT DcView* LoadDwg(void* database, void* canvas, int32_t canvasMode, int32_t flags, void* userData,
                          DcNotifyFunction notify) {
  if (!database) return nullptr;
  std::unique_ptr<dk::DkDatabase> owned(static_cast<dk::DkDatabase*>(database));
  try {
    auto view = std::make_unique<CDwg>();
    view->Load(flags, std::move(owned));
    view->AttachCanvas(reinterpret_cast<quintptr>(canvas), canvasMode, userData, notify);
    view->FinishCanvas();
    return Finish(std::move(view));
  } catch (...) {
    engine::SetCurrentDwg(nullptr);
    return nullptr;
  }
}

QN_EXPORT void SetCanvasDwg(DcView* view, void* canvas, int32_t canvasMode) {
  if (view) Guarded([&] { ViewOf(view)->SetCanvas(reinterpret_cast<quintptr>(canvas), canvasMode); });
}

QN_EXPORT int32_t DrawDwg(DcView* view) {
  if (view) Guarded([&] { ViewOf(view)->Draw(); });
  return 0;
}

QN_EXPORT void UpdateDwg(DcView* view) {
  if (view) Guarded([&] { ViewOf(view)->Redraw(); });
}

QN_EXPORT void TargetRectDwg(DcView* view, DcRect* rect, int32_t op) {
  static_assert(sizeof(DcRect) == 16, "Windows' RECT");
  if (view && rect) Guarded([&] { ViewOf(view)->TargetRect(&rect->left, op); });
}

QN_EXPORT void UpdateInternalDwg(DcView* view, void* window, void* deviceContext, int32_t dx, int32_t dy) {
  if (view)
    Guarded([&] { ViewOf(view)->UpdateInternal(reinterpret_cast<quintptr>(window), reinterpret_cast<quintptr>(deviceContext), dx, dy); });
}

QN_EXPORT void PanDwg(DcView* view, int32_t dx, int32_t dy) {
  if (view) Guarded([&] {
    ViewOf(view)->PanPixels(dx, dy);
    ViewOf(view)->RefreshAfterCameraChange();
  });
}

QN_EXPORT void ZoomDwg(DcView* view, int32_t kind) {
  if (view) Guarded([&] {
    ViewOf(view)->ZoomStep(kind);
    ViewOf(view)->RefreshAfterCameraChange();
  });
}

QN_EXPORT int32_t GetViewSize(DcView* view, double* width, double* height) {
  int32_t result = 0;
  if (view) Guarded([&] { result = ViewOf(view)->MeasureView(width, height); });
  return result;
}

QN_EXPORT void SetBGMode(DcView* view, int32_t mode, DcColorRef colour) {
  if (view) Guarded([&] { ViewOf(view)->ApplyBGMode(mode, colour); });
}

QN_EXPORT void SetMonochrome(DcView* view, int32_t on) {
  if (view) Guarded([&] { ViewOf(view)->SetMonochrome(on != 0); });
}

QN_EXPORT void FreeDwg(DcView* view) {
  if (!view) return;
  if (engine::CurrentDwg() == ViewOf(view)) engine::SetCurrentDwg(nullptr);
  Guarded([&] { engine::DestroyView(ViewOf(view)); });
}

QN_EXPORT intptr_t QnEditorCallback(int32_t id, void* value, int32_t argument) {
  intptr_t result = 0;
  Guarded([&] { result = engine::CallEditorCallback(id, value, argument); });
  return result;
}
