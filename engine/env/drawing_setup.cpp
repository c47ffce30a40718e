// The drawing set-up shared by every open.
#include "engine/env/drawing_setup.h"

#include "engine/editor/view_object.h"
#include "engine/env/engine_environment.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_utils.h"
#include "engine/tables/drawn_table.h"
#include "engine/util/library_blocks.h"
#include "engine/util/engine_messages.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/init_drawing_variables.h"

namespace engine {
namespace {

QString g_lastDrawingName;
dk::DkDatabase* g_currentDrxDb = nullptr;
QString g_setupConfigName;
QString g_structureVersions[3];  // QnGetInfo's answers for the kinds 1, 2 and 3

using TQnGetInfo = int32_t (*)(int32_t kind, char16_t* buffer);
constexpr int kInfoChars = 256;

// The job configuration: the section of the drawing-variable settings file.
QString JobConfigSection() {
  if (!g_setupConfigName.isEmpty()) return g_setupConfigName;
  std::unique_ptr<win::TRegistry> key = OpenSettingsKey(QStringLiteral("\\Ruzirede"), false);
  const QString name = ReadRegString(key.get(), QStringLiteral("Config"), QStringLiteral("<Default>"));
  return name.size() >= 260 ? QStringLiteral("<Default>") : name;
}

// The default terminal spacing: the symbol scale times the search distance of the analysis.
QString TerminalSpacingDefault(dk::DkDatabase* db) {
  QString search;
  const bool found = ReadIniString(SuitePaths().MainIniFile, QStringLiteral("Analisi"), QStringLiteral("Ricerca"), &search);
  double spacing = GetSymbolScale(db) * (found ? LeadingDouble(search) : 2.5);
  if (!(spacing > 0)) spacing = 2.5;
  return FormatFixed(spacing);
}

// A drawing the suite has not prepared yet gets every drawing variable from the settings.
void PrepareDrawingVariables(dk::DkDatabase* db) {
  if (!db || GetDrawingVariable(QStringLiteral("DICT_CONFIG"), 0, db) != 0) return;
  const QString section = JobConfigSection();
  const QString spacing = TerminalSpacingDefault(db);
  try {
    dk::DkDictionary* variables = GetNamedDictionary(kDrawingVariables, true, db);
    if (!variables) return;
    variables->upgradeOpen();
    InitDrawingVariables(variables, section, spacing);
    variables->downgradeOpen();
  } catch (const dk::DkError&) {
    return;
  }
  db->setHeaderReal(QStringLiteral("$LTSCALE"), 15);
  db->setHeaderInt(QStringLiteral("$INSUNITS"), 70, 4);
  // The point block comes from the symbol library when the library holds it. A library
  // without it is left unreported: nothing in the suite places that block, and a box on the
  // first set-up of every new drawing would only be noise.
  const QString point = QStringLiteral("PUNTO");
  dk::DkObjectId block;
  if (FindBlockDefinition(point, db).isNull() && !FindLibraryBlockPath(point).isEmpty()) GetLibraryBlock(point, block, db);
}

}  // namespace

void PrepareDrawingDatabase(const QString& drawingName, dk::DkDatabase* database) {
  InitEngineEnvironment();
  LoadSuitePaths();
  for (int32_t code = 1; code <= 3; ++code) {
    auto getInfo = GetLibraryProc<TQnGetInfo>(kToolbenchLibrary, QStringLiteral("QnGetInfo"));
    if (!getInfo) continue;
    char16_t text[kInfoChars] = {};
    if (getInfo(code, text)) g_structureVersions[code - 1] = QString::fromUtf16(text);
  }
  if (!drawingName.isEmpty()) g_lastDrawingName = drawingName;
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  PrepareDrawingVariables(db);
  UpdateTextStylesFromVars(db);
  for (const QString& application : {QStringLiteral("NorvaneUniqueId"), QStringLiteral("QnLayout"),
                                     QStringLiteral("QnLayoutParentIds")})
    EnsureRegApp(application, db);
}

QString ProjectStructureVersion(int kind) { return kind >= 1 && kind <= 3 ? g_structureVersions[kind - 1] : QString(); }

QString LastDrawingName() { return g_lastDrawingName; }
void PrepareLastDrawingName(const QString& name) {
  if (!name.isEmpty()) g_lastDrawingName = name;
}
void SetSetupConfigName(const QString& name) { g_setupConfigName = name; }

dk::DkDatabase* CurrentDrxDb() { return g_currentDrxDb; }
void SetCurrentDrxDb(dk::DkDatabase* database) { g_currentDrxDb = database; }

dk::DkDatabase* CurrentDatabase() {
  if (CDwg* view = CurrentDwg(); view && view->Database()) return view->Database();
  return g_currentDrxDb;
}

}  // namespace engine
