// Headless drawing databases and their operations.
#include "engine/headless/headless_db.h"

#include "engine/macros/macro_generator.h"
#include "engine/macros/macro_library.h"
#include "engine/objects/entity_primitives.h"

#include "engine/env/drawing_save.h"
#include "engine/env/drawing_setup.h"
#include "engine/editor/view_object.h"
#include "engine/schema/mark_update.h"
#include "engine/sheets/sheet_index.h"
#include "engine/sheets/sheet_list_sync.h"
#include "engine/singleline/single_line_run.h"
#include "engine/util/engine_messages.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"

#include "platform/drawkit/dk_host_services.h"

#include <QFileInfo>

#include <cstring>

namespace engine {
namespace {

QString g_resultText;

void SetExternalParameter(dk::DkDatabase* db, const QString& text) {
  try {
    if (dk::DkDictionary* variables = GetNamedDictionary(kDrawingVariables, true, db)) {
      variables->upgradeOpen();
      SetXrecordString(variables, QStringLiteral("EXTERNAL_PARAMETER"), text);
      variables->downgradeOpen();
    }
  } catch (const dk::DkError&) {
  }
}

QString TextArgument(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

}  // namespace

TDrxOperationSeams& DrxOperationSeams() {
  static TDrxOperationSeams seams = [] {
    TDrxOperationSeams built;
    built.SingleLine = RunSingleLineGenerator;
    built.SetMacroVariable = SetMacroVariableInAllInstances;
    built.InsertMacro = InsertLibraryMacroOnFirstSheet;
    return built;
  }();
  return seams;
}

std::unique_ptr<dk::DkDatabase> OpenOrCreateDatabase(const QString& path) {
  if (!path.isEmpty() && QFileInfo::exists(path)) {
    std::unique_ptr<dk::DkDatabase> db = dk::hostServices().readFile(path);
    if (db && db->fileName().isEmpty()) db->setFileName(path);
    return db;
  }
  return dk::DkDatabase::create();
}

dk::DkDatabase* DrxCreateDb(void* owner, const QString& path) {
  // The owner of message boxes while no view exists.
  if (owner) SetCachedHostWindow(reinterpret_cast<win::WindowId>(owner));
  std::unique_ptr<dk::DkDatabase> db;
  try {
    db = OpenOrCreateDatabase(path);
  } catch (const std::exception&) {
    // A damaged or protected file: the host gets no database and the current one stays.
    return nullptr;
  }
  if (!db) return nullptr;
  SetCurrentDrxDb(db.get());
  if (!path.isEmpty()) PrepareLastDrawingName(path);
  return db.release();
}

int32_t DrxOperation(dk::DkDatabase* database, int32_t code, char16_t* text) {
  if (database) SetCurrentDrxDb(database);
  dk::DkDatabase* current = database ? database : CurrentDatabase();
  const TDrxOperationSeams& seams = DrxOperationSeams();
  switch (code) {
    case drxSetUp:
      PrepareDrawingDatabase(TextArgument(text), current);
      return 0;
    case drxSave:
      if (!database) return 0;
      SetExternalParameter(database, QString());
      SaveDatabase(*database, TextArgument(text));
      return 0;
    case drxShowDiagnostics:
      ShowModelSpaceLayers(current);
      ShowLayerList(current);
      return 0;
    case drxRelease:
      if (!database) return 0;
      if (CurrentDrxDb() == database) SetCurrentDrxDb(nullptr);
      delete database;
      return 0;
    case drxSingleLine:
      return seams.SingleLine ? seams.SingleLine(TextArgument(text)) : 0;
    case drxSetConfig:
      SetSetupConfigName(TextArgument(text));
      return 0;
    case drxUpdateSheetRefs:
      if (!current) return 0;
      {
        CSheetRefIndex index(current);
        index.Load();
        index.WriteSheetTitleFields();
      }
      UpdateMarksFromLinkbase();
      return 0;
    case drxGetResult:
      // The host sizes its buffer from operation 8's answer: the text and its terminator.
      if (text) std::memcpy(text, g_resultText.utf16(), size_t(g_resultText.size() + 1) * sizeof(char16_t));
      return 0;
    case drxSyncSheets:
      g_resultText.clear();
      SyncSheetList(database, TextArgument(text), g_resultText);
      return int32_t(g_resultText.size());
    case drxQueryUndo: {
      if (!current || !text) return 0;
      const QString query = QString::fromUtf16(text);
      if (query == QLatin1String("HASUNDO")) return current->hasUndo() ? 1 : 0;
      if (query == QLatin1String("HASREDO")) return current->hasRedo() ? 1 : 0;
      return 0;
    }
    case drxSetExternalParameter:
      SetExternalParameter(current, TextArgument(text));
      return 0;
    case drxInsertMacro:
      return seams.InsertMacro ? seams.InsertMacro(TextArgument(text)) : 0;
    case drxSetMacroVariable:
      return seams.SetMacroVariable ? seams.SetMacroVariable(TextArgument(text)) : 0;
    default:
      return 0;
  }
}

}  // namespace engine
