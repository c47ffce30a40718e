// Conversion set-up, UPE link renaming and the correlated-database export of a drawing.
#include "engine/exchange/drawing_exchange.h"

#include "engine/env/connector_manager.h"
#include "engine/env/drawing_setup.h"
#include "engine/exchange/exc_collector.h"
#include "engine/objects/entity_utils.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/view/dwg_write.h"
#include "engine/view/export_guard.h"

#include "platform/drawkit/dk_host_services.h"
#include "platform/drawkit/dk_tables.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace engine {
namespace {

// Frames a view for a conversion, renames the loads-file links of a drawing and exports a
// drawing's items through the utilities library. Framing and renaming work on a drawing that is
// already loaded, the view's own or the current one. The export reads its drawing from disk and
// makes it the current headless one while the call runs. Two small guard types undo what the
// export sets up, on a return as well as on an exception.
constexpr int kDwgVersion2004 = 25;

// The headless drawing of a call, the one before it given back at its end.
class TCurrentDrxDbScope {
 public:
  // The previous drawing is remembered in the initializer, before the body replaces it, so scopes
  // can be nested.
  explicit TCurrentDrxDbScope(dk::DkDatabase* database) : previous_(CurrentDrxDb()) { SetCurrentDrxDb(database); }
  ~TCurrentDrxDbScope() { SetCurrentDrxDb(previous_); }
  TCurrentDrxDbScope(const TCurrentDrxDbScope&) = delete;
  TCurrentDrxDbScope& operator=(const TCurrentDrxDbScope&) = delete;

 private:
  dk::DkDatabase* previous_;
};

// What a call holds of the export until it returns, however it returns.
struct TExportHeld {
  ~TExportHeld() {
    using TDbcDestroy = void (*)(void*);
    if (connector && TheConnectorManager().DbcDestroy) reinterpret_cast<TDbcDestroy>(TheConnectorManager().DbcDestroy)(connector);
    FreeAttrChain(&terminals);
  }
  void* connector = nullptr;
  TAttr* terminals = nullptr;
};

// A file nobody may write is the user's "read-only" file: not replaced, whoever runs the
// program (the folder would let the new file be renamed over it).
bool MarkedReadOnly(const QString& path) {
  const QFileInfo file(path);
  // One write permission, whether for owner, group or others, is enough to count as writable. A
  // path that names no file is not marked, so a drawing without a file name passes here and is
  // refused in ChangeUpeRefs.
  return file.exists() && !(file.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

}  // namespace

void PrepareForConversion(CDwg* view, int32_t a, int32_t b, int32_t c, double d, bool makeAttDefsInvisible) {
  // Written as !(d > 0) so that a NaN is turned away too; d <= 0 would let it through.
  if (!view || a < 1 || b < 1 || c < 1 || !(d > 0)) return;
  dk::DkDatabase* db = view->Database();
  if (!db) return;
  dk::DkExtents box;
  for (const dk::DkObjectId& id : ModelSpaceEntityIds(*db)) {
    auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForRead);
    if (!entity) continue;
    if (entity->isVisible()) {
      // A definition hidden here takes the first branch and so adds nothing to the box, just like
      // entities that were invisible before.
      if (makeAttDefsInvisible && dynamic_cast<dk::DkAttributeDefinition*>(entity)) {
        entity->upgradeOpen();
        entity->setVisible(false);
      } else if (dk::DkPoint3 minimum, maximum; GetEntityExtents(entity, minimum, maximum)) {
        box.add(minimum);
        box.add(maximum);
      }
    }
    entity->close();
  }
  dk::DkGsView* camera = view->FirstView();
  if (!box.isValid() || !camera) return;
  camera->zoomToExtents(1.0);
  const double width = box.max.x - box.min.x, height = box.max.y - box.min.y;
  // The larger ratio decides, so the whole box fits. A box of 200 by 100 with a = b = 100 gives s
  // = 1 / max(2, 1) = 0.5; with c = 50 and d = 10 the factor is 50 / (0.5 * 10) = 10. For a single
  // point s is infinite and the factor 0, which the test below skips.
  const double s = 1 / std::max(width / a, height / b);
  const double factor = c / (s * d);
  // A box without width and height (one point) has no scale to frame: it is only centred.
  if (std::isfinite(factor) && factor > 0) camera->zoom(factor);
  CentreViewOn(*camera, (box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2);
  if (view->CanvasMode() == CanvasWindow) view->Redraw();
}

void ChangeUpeRefsInDrawing(const QString& oldPath, const QString& newPath) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  for (const dk::DkObjectId& id : ModelSpaceEntityIds(*db)) {
    QString code, path;
    int32_t kind = -1;
    if (!GetUpeLink(id, code, kind, path)) continue;
    // The extension starts at the last dot after the last separator: C:\Proj.old\Loads has none.
    if (ReplaceFileExt(path).compare(oldPath, Qt::CaseInsensitive) != 0) continue;
    // Both paths come without extension and the link keeps its own: with old path C:\P\Loads and
    // new path C:\P\Feed, a link to C:\P\Loads.upe becomes C:\P\Feed.upe. Code and kind go back as
    // they were read.
    SetUpeLink(id, code, kind, newPath + GetFileExt(path), false);
  }
}

int32_t ChangeUpeRefs(const QString& oldPath, const QString& newPath) {
  // The links change in memory before the file is looked at, so a result of 0 tells only that
  // nothing was saved, not that the loaded drawing is unchanged.
  ChangeUpeRefsInDrawing(oldPath, newPath);
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return 0;
  const QString file = db->fileName();
  if (MarkedReadOnly(file)) {
    LogExportError("ChangeUpeRefs", QStringLiteral("Il file %1 è di sola lettura.").arg(file));
    return 0;
  }
  try {
    // Thrown so that a nameless drawing takes the same way out as a failed write: logged, then 0.
    if (file.isEmpty()) throw dk::DkError(dk::DkStatus::kFileError, QStringLiteral("Il disegno non ha un nome di file."));
    WriteDwgFile(*db, file, kDwgVersion2004);
  } catch (const std::exception& e) {
    LogExportError("ChangeUpeRefs", QString::fromLocal8Bit(e.what()));
    return 0;
  }
  return 1;
}

int32_t CmdExportCorrelatedDb(void* owner, const QString& drawingPath) {
  SetCachedHostWindow(reinterpret_cast<win::WindowId>(owner));
  if (drawingPath.isEmpty() || !QFileInfo(drawingPath).isFile()) return 0;
  std::unique_ptr<dk::DkDatabase> db;
  try {
    db = dk::hostServices().readFile(drawingPath);
  } catch (const std::exception& e) {
    LogExportError("CmdExportCorrelatedDb", QString::fromLocal8Bit(e.what()));
    return 0;
  }
  if (!db) return 0;
  if (db->fileName().isEmpty()) db->setFileName(drawingPath);
  // Declared after db and therefore destroyed before it: the earlier drawing is current again by
  // the time this one is freed.
  TCurrentDrxDbScope current(db.get());
  const QString scratch = QFileInfo(drawingPath).absolutePath() + QStringLiteral("/Tmp.exc");
  // WriteExcFile appends, so lines of an earlier export would stay in front of the new ones if the
  // old file were kept.
  QFile::remove(scratch);
  WriteExcFile(scratch, *db);
  // Declared before the terminals and the connector are fetched, so an exception from either still
  // releases what is held. It also goes before the drawing the connector was opened on.
  TExportHeld held;
  CollectTerminalCodes(*db, held.terminals);
  const QString schema = ReplaceFileExt(drawingPath, QStringLiteral(".sch"));
  held.connector = TheConnectorManager().OpenDrawing(schema, db.get());
  using TQnExportCorrelatedDb = int32_t (*)(uintptr_t owner, const char16_t* schema, void* connector, void* terminals,
                                            int32_t fileOnly, int32_t noDialog);
  if (auto exportDb = GetLibraryProc<TQnExportCorrelatedDb>(kToolbenchLibrary, QStringLiteral("QnExportCorrelatedDb")))
    exportDb(MessageOwnerWindow(), reinterpret_cast<const char16_t*>(schema.utf16()), held.connector, held.terminals, 1, 1);
  return 1;
}

}  // namespace engine
