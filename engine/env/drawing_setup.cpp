// The drawing set-up shared by every open.
#include "engine/env/drawing_setup.h"

#include "engine/env/engine_environment.h"
#include "engine/env/suite_paths.h"
#include "engine/util/engine_messages.h"

namespace engine {
namespace {

QString g_lastDrawingName;
dk::DkDatabase* g_currentDrxDb = nullptr;

using TQnGetInfo = int32_t (*)(int32_t kind, char16_t* buffer);
constexpr int kInfoChars = 256;

}  // namespace

void PrepareDrawingDatabase(const QString& drawingName) {
  InitEngineEnvironment();
  LoadSuitePaths();
  for (int32_t code = 1; code <= 3; ++code) {
    auto getInfo = GetLibraryProc<TQnGetInfo>(kToolbenchLibrary, QStringLiteral("QnGetInfo"));
    if (!getInfo) continue;
    char16_t text[kInfoChars] = {};
    getInfo(code, text);
  }
  if (!drawingName.isEmpty()) g_lastDrawingName = drawingName;
}

QString LastDrawingName() { return g_lastDrawingName; }

dk::DkDatabase* CurrentDrxDb() { return g_currentDrxDb; }
void SetCurrentDrxDb(dk::DkDatabase* database) { g_currentDrxDb = database; }

}  // namespace engine
