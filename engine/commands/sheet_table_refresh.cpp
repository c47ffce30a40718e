// The refresh of a drawn table on a sheet.
#include "engine/commands/sheet_table_refresh.h"

#include "engine/editor/command_input.h"
#include "engine/env/drawing_setup.h"
#include "engine/tables/drawn_table.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/util/sort_string_array.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_tables.h"

#include <set>

namespace engine {
namespace {

constexpr int kAskRefresh = 979;

// The kind a TABRIF reference names in its QNTABIDDATA pair ID; 0 without one.
int TableKindOf(const dk::DkObjectId& reference) {
  for (const TXrecordListItem& item : ReadEntityXrecordList(reference, kTableIdData)) {
    if (item.tag.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0) return LeadingInteger(item.value);
  }
  return 0;
}

}  // namespace

int UpdateSheetTable(dk::DkPoint3& point, int tableKind, QString* sheet) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return win::IDNO;
  std::set<QString> sheetLayers;  // upper case; empty and unused without a sheet
  if (sheet) {
    if (sheet->isEmpty() && !GetCurrentSheetNumber(*sheet, db)) return win::IDNO;
    for (int kind : {slkDrawing, slkWires, slkTexts}) {
      const QString name = MakeSheetLayerName(*sheet, kind);
      if (!GetLayerId(name, db).isNull()) sheetLayers.insert(name.toUpper());
    }
  }
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
  if (!space) return win::IDNO;
  // Every entity's id is kept beside its key: the handles outlive the walk.
  std::vector<dk::DkObjectId> ids = space->entityIds();
  CSortStringArray allKeys(true);
  CSortStringArray wantedKeys(false);
  bool found = false;
  for (dk::DkObjectId& id : ids) {
    const auto* entity = dynamic_cast<const dk::DkEntity*>(db->peek(id.handle));
    if (!entity) continue;
    if (sheet && !sheetLayers.count(entity->layer().toUpper())) continue;
    QString key;
    if (!GetTableIdXData(*entity, key)) continue;
    allKeys.Add(key, &id);
    if (IsReferenceTable(*entity) && TableKindOf(id) == tableKind) {
      wantedKeys.Add(key, nullptr);
      point = static_cast<const dk::DkBlockReference*>(entity)->position;
      found = true;
    }
  }
  if (!found) return win::IDNO;
  const int answer = AskResMessage(kAskRefresh, win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
  if (answer == win::IDCANCEL) return win::IDCANCEL;
  if (answer != win::IDYES) return win::IDNO;
  for (int w = 0; w < wantedKeys.GetSize(); ++w) {
    const QString& key = wantedKeys.GetAt(w);
    int at = 0;
    if (!allKeys.Search(key, 0, allKeys.GetSize() - 1, at)) continue;
    for (; at < allKeys.GetSize() && allKeys.GetAt(at) == key; ++at) {
      const dk::DkObjectId& id = *static_cast<const dk::DkObjectId*>(allKeys.GetPointerAt(at));
      try {
        dk::DkObject* object = db->openObject(id, dk::DkOpenMode::kForWrite);
        if (!object) continue;
        object->erase();
        object->close();
      } catch (const dk::DkError&) {
        // an entity that cannot be opened stays
      }
    }
  }
  return win::IDYES;
}

bool AskTablePlace(dk::DkPoint3& point, int tableKind, QString* sheet) {
  switch (UpdateSheetTable(point, tableKind, sheet)) {
    case 6:
      break;
    case 7:
      if (GetPointInput(nullptr, LoadResString(978), &point, false) != irReceived) return false;
      break;
    default:
      return false;
  }
  point.z = 0;
  return true;
}

}  // namespace engine
