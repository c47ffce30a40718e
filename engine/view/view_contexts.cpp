// A view's drawing and its two view contexts: reading the file through the kit's host
// services, taking over a database, loading the kit modules the engine uses, and building
// each context's graphics context, graphics module and layout device.
#include "engine/editor/view_object.h"

#include "engine/env/drawing_setup.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_host_services.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/win/file_names.h"

namespace engine {
namespace {

// The kit modules a loaded drawing needs, loaded by name; one that does not load is skipped.
const QStringList& DrawingModules() {
  static const QStringList names = {
      QStringLiteral("ModelerGeometry"), QStringLiteral("GripPoints"),       QStringLiteral("DbCommands"),
      QStringLiteral("ExCommands"),      QStringLiteral("PlotSettingsValidator"), QStringLiteral("TD_PdfExport"),
      QStringLiteral("QnCommandsModule"), QStringLiteral("OdPrcModule"),     QStringLiteral("OdPrcBaseExport"),
      QStringLiteral("OdDwg2PrcExport"), QStringLiteral("PdfPublish"),
  };
  return names;
}

constexpr int32_t kGripObjLimit = 1000;
// The graphics context's options besides the graphics-system model: 0x80 on, 0x40 and 0x10 off.
constexpr uint32_t kContextOptionsOn = 0x80;
constexpr uint32_t kContextOptionsOff = 0x40 | 0x10;
constexpr int kBorderColourIndex = 7;

// The graphics module of a view context: flags 1 the DirectX one (the OpenGL one loaded
// first), any other flags GDI. Null when it does not load; a module of another kind is the
// kit's wrong-class error.
dk::DkGsModule* LoadGraphicsModule(int flags) {
  dk::DkModuleRegistry& registry = dk::DkModuleRegistry::instance();
  const char* name = dk::kGdiModule;
  if (flags == 1) {
    registry.loadModule(QString::fromLatin1(dk::kOpenGlModule));
    name = dk::kDirectXModule;
  }
  dk::DkRxModule* module = registry.loadModule(QString::fromLatin1(name));
  if (!module) return nullptr;
  auto* graphics = dynamic_cast<dk::DkGsModule*>(module);
  if (!graphics) throw dk::DkError(dk::DkStatus::kWrongObjectType, QStringLiteral("%1 is no graphics module").arg(QString::fromLatin1(name)));
  return graphics;
}

}  // namespace

void TViewContext::Release() {
  device.reset();
  module = nullptr;
  giContext.reset();
}

bool CSimpleDwg::Open(const QString& path, int flags) {
  std::unique_ptr<dk::DkDatabase> read;
  try {
    read = dk::hostServices().readFile(win::resolveExistingPath(path));
  } catch (const dk::DkError& e) {
    ShowError(e.status() == dk::DkStatus::kDwgProtected ? LoadResString(1125) : e.message(), OpenOwner());
    return false;
  } catch (const std::exception& e) {
    ShowError(QString::fromLocal8Bit(e.what()), OpenOwner());
    return false;
  }
  if (!read) return false;
  device_ = nullptr;
  giContext_ = nullptr;
  contextA_.Release();
  contextB_.Release();
  database_ = std::move(read);
  SetCurrentDrxDb(database_.get());
  PrepareDrawingDatabase(path, database_.get());
  Load(flags, nullptr);
  return true;
}

void CSimpleDwg::Load(int flags, std::unique_ptr<dk::DkDatabase> database) {
  if (database && database.get() != database_.get()) {
    device_ = nullptr;
    giContext_ = nullptr;
    contextA_.Release();
    contextB_.Release();
    database_ = std::move(database);
  } else {
    // The view already holds it: the caller's reference is the view's.
    (void)database.release();
  }
  dk::hostServices().setGripObjLimit(kGripObjLimit);
  dk::DkModuleRegistry& registry = dk::DkModuleRegistry::instance();
  for (const QString& name : DrawingModules()) registry.loadModule(name);
  SetUpViewContext(contextB_, database_.get(), 0);
  SetUpViewContext(contextA_, database_.get(), flags);
  // Context B is kept aside (for printing) until it is made the active one.
  if (contextB_.giContext) contextB_.giContext->setDatabase(nullptr);
  device_ = contextA_.device.get();
  giContext_ = contextA_.giContext.get();
}

void CSimpleDwg::SetUpViewContext(TViewContext& context, dk::DkDatabase* database, int flags) {
  context.database = database;
  context.Release();
  context.giContext = std::make_unique<QnGiContextForDbDatabase>();
  context.giContext->setDatabase(database);
  context.giContext->setOptions((dk::DkGiContextForDbDatabase::kGsModelOn | kContextOptionsOn) & ~kContextOptionsOff);
  context.module = LoadGraphicsModule(flags);
  if (!context.module || !database) return;
  auto device = context.module->createDevice();
  dk::setupLayoutViews(*device, *database);
  dk::DkPalette palette = dk::standardPaletteFor(context.background);
  palette[0] = context.background;
  device->setLogicalPalette(palette.data(), 256);
  device->setBackgroundColor(context.background);
  // Viewport borders: on every view in model space; in paper space on every view but the
  // overall paper view, which comes first.
  const int views = device->numViews();
  if (views > 1) {
    const int first = database->headerInt(QStringLiteral("$TILEMODE"), 1) ? 0 : 1;
    for (int i = 0; i < views; ++i) {
      dk::DkGsView* view = device->viewAt(i);
      const bool border = i >= first;
      view->setViewportBorderVisibility(border);
      if (border) view->setViewportBorderProperties(device->logicalPalette()[kBorderColourIndex], 1);
    }
  }
  context.device = std::move(device);
}

void CDwg::SelectViewContext(bool contextA) {
  TViewContext& chosen = contextA ? contextA_ : contextB_;
  TViewContext& other = contextA ? contextB_ : contextA_;
  if (other.giContext) other.giContext->setDatabase(nullptr);
  if (chosen.giContext) chosen.giContext->setDatabase(database_.get());
  giContext_ = chosen.giContext.get();
  device_ = chosen.device.get();
  if (device_) device_->invalidate();
}

}  // namespace engine
