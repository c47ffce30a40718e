// The flat exports of Drawcore122.so (include/drawcore.h). Nothing crosses them as an
// exception: a failure gives the export's failure value.
#include "drawcore.h"

#include "engine/editor/command_line.h"
#include "engine/editor/view_object.h"
#include "engine/util/editor_callbacks.h"

#include <QString>

#include <memory>

using engine::CDwg;

namespace {

// The view of a handle; null for anything but a live view, so that a freed view is never
// touched.
CDwg* ViewOf(DcView* view) { return engine::IsLiveView(view) ? reinterpret_cast<CDwg*>(view) : nullptr; }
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
  if (CDwg* v = ViewOf(view)) Guarded([&] { v->SetCanvas(reinterpret_cast<quintptr>(canvas), canvasMode); });
}

QN_EXPORT int32_t DrawDwg(DcView* view) {
  if (CDwg* v = ViewOf(view)) Guarded([&] { v->Draw(); });
  return 0;
}

QN_EXPORT void UpdateDwg(DcView* view) {
  if (CDwg* v = ViewOf(view)) Guarded([&] { v->Redraw(); });
}

QN_EXPORT void TargetRectDwg(DcView* view, DcRect* rect, int32_t op) {
  static_assert(sizeof(DcRect) == 16, "Windows' RECT");
  if (CDwg* v = ViewOf(view); v && rect) Guarded([&] { v->TargetRect(&rect->left, op); });
}

QN_EXPORT void UpdateInternalDwg(DcView* view, void* window, void* deviceContext, int32_t dx, int32_t dy) {
  if (CDwg* v = ViewOf(view))
    Guarded([&] { v->UpdateInternal(reinterpret_cast<quintptr>(window), reinterpret_cast<quintptr>(deviceContext), dx, dy); });
}

QN_EXPORT void PanDwg(DcView* view, int32_t dx, int32_t dy) {
  if (CDwg* v = ViewOf(view)) Guarded([&] {
    v->PanPixels(dx, dy);
    v->RefreshAfterCameraChange();
  });
}

QN_EXPORT void ZoomDwg(DcView* view, int32_t kind) {
  if (CDwg* v = ViewOf(view)) Guarded([&] {
    v->ZoomStep(kind);
    v->RefreshAfterCameraChange();
  });
}

QN_EXPORT int32_t GetViewSize(DcView* view, double* width, double* height) {
  int32_t result = 0;
  if (CDwg* v = ViewOf(view)) Guarded([&] { result = v->MeasureView(width, height); });
  return result;
}

QN_EXPORT void SetBGMode(DcView* view, int32_t mode, DcColorRef colour) {
  if (CDwg* v = ViewOf(view)) Guarded([&] { v->ApplyBGMode(mode, colour); });
}

QN_EXPORT void SetMonochrome(DcView* view, int32_t on) {
  if (CDwg* v = ViewOf(view)) Guarded([&] { v->SetMonochrome(on != 0); });
}

QN_EXPORT int32_t DwgInteract(DcView* view, int32_t op, int32_t x, int32_t y, int32_t flags, const dc_char16* text) {
  try {
    engine::TViewUse use(view);
    CDwg* v = use.get();
    if (!v || !v->FirstView()) return 0;
    const QString line = text ? QString::fromUtf16(text) : QString();
    engine::TQnEditor& editor = v->Editor();
    try {
      switch (op) {
        case DC_OP_KEYDOWN: editor.OnKey(x, flags, line); break;
        case DC_OP_MOUSEMOVE: editor.OnMouseMove(x, y); break;
        case DC_OP_LBUTTONDOWN: editor.OnLeftButtonDown(x, y); break;
        case DC_OP_LBUTTONUP: editor.OnLeftButtonUp(); break;
        case DC_OP_LBUTTONDBLCLK: editor.OnLeftDoubleClick(); break;
        case DC_OP_ZOOM_IN: v->ZoomAbout(x, y, 2.0); break;
        case DC_OP_ZOOM_OUT: v->ZoomAbout(x, y, 0.5); break;
        case DC_OP_RUN_TEXT:
          if (!line.isEmpty()) v->RunInteractText(line);
          break;
        case DC_OP_VIEW_CONTEXT_A: v->SelectViewContext(true); break;
        case DC_OP_VIEW_CONTEXT_B: v->SelectViewContext(false); break;
        default: break;
      }
    } catch (...) {
      // The op was taken; what failed in it stays inside.
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

QN_EXPORT void DwgCommandExecute(const dc_char16* commandLine) {
  Guarded([&] {
    engine::TViewUse use(engine::CurrentDwg());
    if (CDwg* v = use.get()) engine::RunCommandLine(v->Editor(), commandLine ? QString::fromUtf16(commandLine) : QString(), true);
  });
}

QN_EXPORT void FreeDwg(DcView* view) {
  if (!view || !engine::IsLiveView(view)) return;
  if (engine::CurrentDwg() == ViewOf(view)) engine::SetCurrentDwg(nullptr);
  Guarded([&] { engine::DestroyView(ViewOf(view)); });
}

QN_EXPORT intptr_t QnEditorCallback(int32_t id, void* value, int32_t argument) {
  intptr_t result = 0;
  Guarded([&] { result = engine::CallEditorCallback(id, value, argument); });
  return result;
}
