// The flat exports of Drawcore122.so (include/drawcore.h). Nothing crosses them as an
// exception: a failure gives the export's failure value.
#include "drawcore.h"

#include "common/modules/common_dialogs.h"
#include "engine/editor/command_line.h"
#include "engine/editor/view_object.h"
#include "engine/exchange/drawing_exchange.h"
#include "engine/exchange/qx_export.h"
#include "engine/pdf3d/pdf_publish_utils.h"
#include "engine/sheets/sheet_data.h"
#include "engine/util/editor_callbacks.h"
#include "engine/view/application.h"
#include "engine/view/export_guard.h"
#include "engine/view/layer_enum.h"
#include "engine/view/quick_view.h"
#include "engine/view/title_blocks.h"
#include "engine/view/view_variables.h"

#include <QString>

#include <cstdint>
#include "engine/headless/headless_db.h"

#include <cstring>
#include <memory>
#include <optional>

using engine::CDwg;

namespace {

// While the debug module is loaded, an error that stops at an export shows its stack.
const qn::TDebugLibraryLifetime g_debugLibrary;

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

}  // namespace

QN_EXPORT DcView* OpenDwg(const dc_char16* path, void* canvas, int32_t canvasMode, int32_t flags, void* userData,
                          DcNotifyFunction notify) {
  DcView* opened = engine::GuardExport("OpenDwg", static_cast<DcView*>(nullptr), [&] {
    auto view = std::make_unique<CDwg>();
    view->AttachCanvas(reinterpret_cast<quintptr>(canvas), canvasMode, userData, notify);
    if (path && view->Open(QString::fromUtf16(path), flags)) view->FinishCanvas();
    return Finish(std::move(view));
  });
  if (!opened) engine::SetCurrentDwg(nullptr);
  return opened;
}

QN_EXPORT DcView* LoadDwg(void* database, void* canvas, int32_t canvasMode, int32_t flags, void* userData,
                          DcNotifyFunction notify) {
  if (!database) return nullptr;
  std::unique_ptr<dk::DkDatabase> owned(static_cast<dk::DkDatabase*>(database));
  DcView* loaded = engine::GuardExport("LoadDwg", static_cast<DcView*>(nullptr), [&] {
    auto view = std::make_unique<CDwg>();
    view->Load(flags, std::move(owned));
    view->AttachCanvas(reinterpret_cast<quintptr>(canvas), canvasMode, userData, notify);
    view->FinishCanvas();
    return Finish(std::move(view));
  });
  if (!loaded) engine::SetCurrentDwg(nullptr);
  return loaded;
}

QN_EXPORT void SetCanvasDwg(DcView* view, void* canvas, int32_t canvasMode) {
  engine::GuardExport("SetCanvasDwg", [&] {
    if (CDwg* v = ViewOf(view)) v->SetCanvas(reinterpret_cast<quintptr>(canvas), canvasMode);
  });
}

QN_EXPORT int32_t DrawDwg(DcView* view) {
  engine::GuardExport("DrawDwg", [&] {
    if (CDwg* v = ViewOf(view)) v->Draw();
  });
  return 0;
}

QN_EXPORT void UpdateDwg(DcView* view) {
  engine::GuardExport("UpdateDwg", [&] {
    if (CDwg* v = ViewOf(view)) v->Redraw();
  });
}

QN_EXPORT void TargetRectDwg(DcView* view, DcRect* rect, int32_t op) {
  static_assert(sizeof(DcRect) == 16, "Windows' RECT");
  engine::GuardExport("TargetRectDwg", [&] {
    if (CDwg* v = ViewOf(view); v && rect) v->TargetRect(&rect->left, op);
  });
}

QN_EXPORT void UpdateInternalDwg(DcView* view, void* window, void* deviceContext, int32_t dx, int32_t dy) {
  engine::GuardExport("UpdateInternalDwg", [&] {
    if (CDwg* v = ViewOf(view))
      v->UpdateInternal(reinterpret_cast<quintptr>(window), reinterpret_cast<quintptr>(deviceContext), dx, dy);
  });
}

QN_EXPORT void PanDwg(DcView* view, int32_t dx, int32_t dy) {
  engine::GuardExport("PanDwg", [&] {
    if (CDwg* v = ViewOf(view)) {
      v->PanPixels(dx, dy);
      v->RefreshAfterCameraChange();
    }
  });
}

QN_EXPORT void ZoomDwg(DcView* view, int32_t kind) {
  engine::GuardExport("ZoomDwg", [&] {
    if (CDwg* v = ViewOf(view)) {
      v->ZoomStep(kind);
      v->RefreshAfterCameraChange();
    }
  });
}

QN_EXPORT int32_t GetViewSize(DcView* view, double* width, double* height) {
  return engine::GuardExport("GetViewSize", 0, [&] {
    CDwg* v = ViewOf(view);
    return v ? v->MeasureView(width, height) : 0;
  });
}

QN_EXPORT void SetBGMode(DcView* view, int32_t mode, DcColorRef colour) {
  engine::GuardExport("SetBGMode", [&] {
    if (CDwg* v = ViewOf(view)) v->ApplyBGMode(mode, colour);
  });
}

QN_EXPORT void SetMonochrome(DcView* view, int32_t on) {
  engine::GuardExport("SetMonochrome", [&] {
    if (CDwg* v = ViewOf(view)) v->SetMonochrome(on != 0);
  });
}

QN_EXPORT void InitZoomRect(DcView* view, const DcPoint* start) {
  static_assert(sizeof(DcPoint) == 8, "Windows' POINT");
  engine::GuardExport("InitZoomRect", [&] {
    if (CDwg* v = ViewOf(view); v && start) v->InitZoomRect(start->x, start->y);
  });
}

QN_EXPORT void DrawZoomRect(DcView* view, const DcPoint* corner, int32_t final) {
  engine::GuardExport("DrawZoomRect", [&] {
    if (CDwg* v = ViewOf(view); v && corner) v->DrawZoomRect(corner->x, corner->y, final != 0);
  });
}

QN_EXPORT void ZoomPosition(DcView* view, double x, double y) {
  engine::GuardExport("ZoomPosition", [&] {
    if (CDwg* v = ViewOf(view)) v->ZoomPosition(x, y);
  });
}

QN_EXPORT void RegenDwg(DcView*) {}

QN_EXPORT void SetTTFFonts(DcView*, int32_t) {}

QN_EXPORT void SetMeterFunction(DcMeterFunction meter) {
  engine::GuardExport("SetMeterFunction", [&] { engine::TheApp().meterFunction = meter; });
}

QN_EXPORT void SetPwdFunction(DcPasswordFunction password) {
  engine::GuardExport("SetPwdFunction", [&] { engine::TheApp().passwordFunction = password; });
}

QN_EXPORT int32_t DwgInteract(DcView* view, int32_t op, int32_t x, int32_t y, int32_t flags, const dc_char16* text) {
  return engine::GuardExport("DwgInteract", 0, [&] {
    engine::TViewUse use(view);
    CDwg* v = use.get();
    if (!v) return 0;
    // A switch of the view context needs no device: a context without one can be left again.
    if (op == DC_OP_VIEW_CONTEXT_A || op == DC_OP_VIEW_CONTEXT_B) {
      v->SelectViewContext(op == DC_OP_VIEW_CONTEXT_A);
      return 1;
    }
    if (!v->FirstView()) return 0;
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
        default: break;
      }
    } catch (const std::exception& e) {
      // The op was taken; what failed in it is logged.
      engine::LogExportError("DwgInteract", QString::fromLocal8Bit(e.what()));
      qn::CheckException(e);
    }
    return 1;
  });
}

QN_EXPORT void DwgCommandExecute(const dc_char16* commandLine) {
  engine::GuardExport("DwgCommandExecute", [&] {
    engine::TViewUse use(engine::CurrentDwg());
    if (CDwg* v = use.get()) engine::RunCommandLine(v->Editor(), commandLine ? QString::fromUtf16(commandLine) : QString(), true);
  });
}

QN_EXPORT void FreeDwg(DcView* view) {
  if (!view || !engine::IsLiveView(view)) return;
  if (engine::CurrentDwg() == ViewOf(view)) engine::SetCurrentDwg(nullptr);
  engine::GuardExport("FreeDwg", [&] { engine::DestroyView(ViewOf(view)); });
}

QN_EXPORT intptr_t QnEditorCallback(int32_t id, void* value, int32_t argument) {
  return engine::GuardExport("QnEditorCallback", intptr_t(0), [&] { return engine::CallEditorCallback(id, value, argument); });
}

// ---- Drawing variables, layers and search paths ----

namespace {

constexpr int kHostText = 256;  // a host's text buffer: 255 characters and the terminator
// The name GetEnumLayer gave last; the host reads it until the next call.
dc_char16 g_enumLayerName[kHostText];

QString HostText(const dc_char16* text) { return text ? QString::fromUtf16(text) : QString(); }
void ToHost(dc_char16* out, const QString& text) { qn::CopyToBuffer(out, kHostText, text); }
// The database of a live view, or null.
dk::DkDatabase* DatabaseOf(DcView* view) {
  CDwg* v = ViewOf(view);
  return v ? v->Database() : nullptr;
}

}  // namespace

QN_EXPORT void GetQnVar(DcView* view, const dc_char16* name, dc_char16* out) {
  if (!out) return;
  out[0] = 0;
  engine::GuardExport("GetQnVar", [&] {
    if (dk::DkDatabase* db = DatabaseOf(view); db && name) ToHost(out, engine::ReadQnVar(*db, HostText(name)));
  });
}

QN_EXPORT void GetSchema(DcView* view, dc_char16* out) { GetQnVar(view, u"SCHEMA", out); }

QN_EXPORT void StartLayerEnum(DcView* view) {
  if (CDwg* v = ViewOf(view)) v->SetLayerEnumIndex(0);
}

QN_EXPORT int32_t GetLayersCount(DcView* view) {
  return engine::GuardExport("GetLayersCount", 0, [&] {
    dk::DkDatabase* db = DatabaseOf(view);
    return db ? engine::CountLayers(*db) : 0;
  });
}

QN_EXPORT const dc_char16* GetEnumLayer(DcView* view, int32_t* on, int32_t* frozen, int32_t* stored, int32_t* locked) {
  g_enumLayerName[0] = 0;
  engine::GuardExport("GetEnumLayer", [&] {
    CDwg* v = ViewOf(view);
    if (!v || !v->Database()) return;
    const int32_t position = v->LayerEnumIndex();
    if (position < INT32_MAX) v->SetLayerEnumIndex(position + 1);
    const std::optional<engine::TLayerState> layer = engine::LayerAt(*v->Database(), position);
    if (!layer) return;
    if (on) *on = layer->on ? 1 : 0;
    if (frozen) *frozen = layer->frozen ? 1 : 0;
    if (stored) *stored = 1;  // every record the walk reaches is stored in the drawing
    if (locked) *locked = layer->locked ? 1 : 0;
    ToHost(g_enumLayerName, layer->name);
  });
  return g_enumLayerName;
}

QN_EXPORT int32_t SetLayerByName(DcView* view, const dc_char16* name, int32_t on, int32_t frozen, int32_t,
                                 int32_t locked) {
  return engine::GuardExport("SetLayerByName", 0, [&] {
    dk::DkDatabase* db = DatabaseOf(view);
    if (!db) return 0;
    if (name) engine::SetLayerState(*db, HostText(name), on != 0, frozen == 1, locked == 1);
    return 1;
  });
}

QN_EXPORT void ShowLineWeight(DcView* view, int32_t on) {
  engine::GuardExport("ShowLineWeight", [&] {
    if (CDwg* v = ViewOf(view)) engine::ShowLineWeight(*v, on != 0);
  });
}

QN_EXPORT void SetFontsDir(const dc_char16* folder) {
  engine::GuardExport("SetFontsDir", [&] { engine::AddSearchPath(HostText(folder)); });
}

QN_EXPORT void SetPlotStylesDir(const dc_char16* folder) { SetFontsDir(folder); }

// ---- Title blocks and sheets ----

QN_EXPORT int32_t FindCart(DcView* view, DcTitleBlockFunction fn) {
  return engine::GuardExport("FindCart", 0, [&] {
    dk::DkDatabase* db = DatabaseOf(view);
    if (!db) return 0;
    const bool found = engine::FindTitleBlocks(*db, [&](int block, const engine::TTitleBlockField& field) {
      if (!fn) return;
      dc_char16 tag[kHostText], prompt[kHostText], value[kHostText];
      ToHost(tag, field.tag);
      ToHost(prompt, field.prompt);
      ToHost(value, field.value);
      fn(block, tag, prompt, value);
    });
    return found ? 1 : 0;
  });
}

QN_EXPORT int32_t DwgCart(int32_t kind, dc_char16* out) {
  if (const QString* name = engine::TitleBlockName(kind); name && out) ToHost(out, *name);
  return 1;
}

QN_EXPORT int32_t GetSheetType(DcView* view, DcSheetTypeFunction fn) {
  return engine::GuardExport("GetSheetType", 0, [&] {
    dk::DkDatabase* db = DatabaseOf(view);
    if (!db) return 0;
    engine::ClassifySheets(*db, [&](int kind, const QString& layer) {
      if (!fn) return;
      dc_char16 name[kHostText];
      ToHost(name, layer);
      fn(kind, name);
    });
    return 1;
  });
}

QN_EXPORT int32_t FindReferenceSigla(DcView* view, const dc_char16* tag, dc_char16* layerOut, double* x, double* y,
                                     double* z) {
  return engine::GuardExport("FindReferenceSigla", 0, [&] {
    dk::DkDatabase* db = DatabaseOf(view);
    engine::TSiglaReference found;
    if (!db || !tag || !engine::FindReferenceSigla(*db, HostText(tag), found)) return 0;
    if (layerOut) ToHost(layerOut, found.layer);
    if (x) *x = found.position.x;
    if (y) *y = found.position.y;
    if (z) *z = found.position.z;
    return 1;
  });
}

QN_EXPORT int32_t GetSheetData(DcView* view, const dc_char16* sheet, TSheetData* out) {
  // The kit's errors stay here: the host gets 0.
  return engine::GuardExport("GetSheetData", 0, [&] {
    if (out) std::memset(out, 0, sizeof *out);
    dk::DkDatabase* db = DatabaseOf(view);
    if (!db || !sheet || !out) return 0;
    return engine::ReadSheetDataByName(HostText(sheet), *out, db) ? 1 : 0;
  });
}

QN_EXPORT int32_t IsMultiFg(void) { return 1; }

// ---- Quick view ----

QN_EXPORT DcQuickView* TestDwg(const dc_char16* path) {
  return engine::GuardExport("TestDwg", static_cast<DcQuickView*>(nullptr), [&] {
    return path ? reinterpret_cast<DcQuickView*>(engine::OpenQuickView(HostText(path))) : nullptr;
  });
}

QN_EXPORT int32_t TestDwgResize(DcQuickView* view, void* deviceContext, const DcRect* rect) {
  engine::GuardExport("TestDwgResize", [&] {
    if (!engine::IsLiveQuickView(view)) return;
    auto* quick = reinterpret_cast<engine::CSimpleDwg*>(view);
    if (!deviceContext) engine::DestroyQuickView(quick);
    else if (rect) engine::PaintQuickView(*quick, reinterpret_cast<quintptr>(deviceContext), &rect->left);
  });
  return 0;
}

// ---- 3D PDF publishing ----

QN_EXPORT int32_t PdfPublishUtils(TPdfPublishRequest* request, void*, void*, void*) {
  return engine::GuardExport("PdfPublishUtils", 0, [&] { return engine::PdfPublishStep(request); });
}

QN_EXPORT void* DrxCreateDb(void* owner, const dc_char16* path) {
  const QString name = path ? QString::fromUtf16(path) : QString();
  return engine::GuardExport("DrxCreateDb", static_cast<void*>(nullptr), [&] { return static_cast<void*>(engine::DrxCreateDb(owner, name)); });
}

QN_EXPORT int32_t DrxOperation(void* database, int32_t code, dc_char16* text) {
  return engine::GuardExport("DrxOperation", int32_t(0), [&] {
    return engine::DrxOperation(static_cast<dk::DkDatabase*>(database), code, text);
  });
}

// ---- Shape export, conversion set-up, UPE renaming, correlated export ----

QN_EXPORT void QxCallback(TQxRecord* record) {
  engine::GuardExport("QxCallback", [&] { engine::QxCallback(record); });
}

QN_EXPORT void PrepareForConversion(DcView* view, int32_t a, int32_t b, int32_t c, double d, int32_t makeAttDefsInvisible) {
  engine::GuardExport("PrepareForConversion", [&] {
    engine::TViewUse use(view);
    engine::PrepareForConversion(use.get(), a, b, c, d, makeAttDefsInvisible != 0);
  });
}

QN_EXPORT int32_t ChangeUpeRefs(DcView*, const dc_char16* oldName, const dc_char16* newName) {
  // The renaming works on the current drawing, whichever view is passed.
  return engine::GuardExport("ChangeUpeRefs", int32_t(0), [&] {
    return engine::ChangeUpeRefs(HostText(oldName), HostText(newName));
  });
}

QN_EXPORT int32_t CmdExportCorrelatedDb(void* owner, const dc_char16* drawingPath) {
  return engine::GuardExport("CmdExportCorrelatedDb", int32_t(0), [&] {
    return engine::CmdExportCorrelatedDb(owner, HostText(drawingPath));
  });
}
