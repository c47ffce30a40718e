// The schema file path of the current drawing.
#include "engine/sheets/schema_file.h"

#include "engine/env/drawing_save.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/util/file_paths.h"
#include "engine/vars/drawing_variables.h"

namespace engine {
namespace {

constexpr int kPathChars = 259;  // a path buffer of 260 units with its terminator

}  // namespace

QString GetSchemaFilePath(const QString& extension) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return {};
  // A drawing not yet on disk has the name the host gave it (its last drawing path).
  const QString drawing = db->fileName().isEmpty() ? CurrentDrawingFileName() : db->fileName();
  QString schema = GetDrawingVariableText(QStringLiteral("SCHEMA"), db);
  if (schema.isEmpty()) {
    schema = GetFileTitle(drawing);
    if (schema.isEmpty()) schema = QStringLiteral("SCHEMA");
    SetDrawingVariable(QStringLiteral("SCHEMA"), schema, db);
  }
  // A drawing never saved has no folder: its schema goes to the engine's user data folder,
  // never to the file-system root.
  QString folder = GetFileDir(drawing);
  if (folder.isEmpty()) folder = EngineSettings().UserDataDir;
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  if (folder.isEmpty()) return {};
  const QString path = folder + QLatin1Char('/') + schema + extension;
  // A path cut short would name another file: refused.
  return path.size() > kPathChars ? QString() : path;
}

}  // namespace engine
