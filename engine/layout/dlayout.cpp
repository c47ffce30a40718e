// The layout run: the loop over the module's operations and the operations that are the
// engine's own (points, scales, messages), the others handed to the panel commands.
#include "engine/layout/dlayout.h"

#include "common/trees/text_list.h"
#include "engine/editor/command_input.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/layout/control_panel_grid.h"
#include "engine/layout/guides.h"
#include "engine/layout/layout_insertions.h"
#include "engine/layout/layout_locations.h"
#include "engine/layout/layout_record.h"
#include "engine/layout/panel_dialogs.h"
#include "engine/layout/parts_table.h"
#include "engine/layout/template_measure.h"
#include "engine/layout/template_placement.h"
#include "engine/layout/record_fields.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/unique_ids.h"
#include "engine/schema/current_connector.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"
#include "engine/singleline/upe_link.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace engine {
namespace {

constexpr int32_t kHostValueCode = 100;

void Invalidate() {
  if (CDwg* view = CurrentDwg()) view->Invalidate();
}

void Print(int textId) { CmdPrintf(L"%ls", LoadResString(textId).toStdWString().c_str()); }

// Operation 5: the cell is the rectangle of two points; its sides go to the record.
bool AskCellSize(TLayoutRequest& request) {
  Print(356);
  dk::DkPoint3 first, second;
  if (GetPointInput(nullptr, LoadResString(353), &first, false) != irReceived) return false;
  if (GetPointInput(&first, LoadResString(354), &second, true) != irReceived) return false;
  request.CellWidth = std::fabs(second.x - first.x);
  request.CellHeight = std::fabs(second.y - first.y);
  return true;
}

bool AskGridPoint(TLayoutRequest& request) {
  dk::DkPoint3 point;
  if (GetPointInput(nullptr, LoadResString(355), &point, false) != irReceived) return false;
  request.GridX = point.x;
  request.GridY = point.y;
  return true;
}

void StoreScales(const TLayoutRequest& request) {
  const double sheetScale = request.SheetScale;
  SetLayoutScale(request.LayoutScale, &sheetScale);
}

// The type a block reference is reported with: its record's, else 6 for a guide and -2 for a
// block with a NOME attribute; false when it is not reported.
bool ReportedType(const dk::DkObjectId& id, const dk::DkBlockReference& reference, int32_t& type) {
  CDbLayout record;
  if (record.ReadRecord(id) && record.TemplateType != ltNone) {
    type = record.TemplateType;
    return true;
  }
  if (reference.blockName().startsWith(QLatin1String("GUIDE_"))) {
    type = ltGuide;
    return true;
  }
  TAttr* attributes = ReadBlockAttributes(&reference, 0);
  bool hasName = false;
  for (const TAttr* node = attributes; node && !hasName; node = node->Next)
    hasName = QString::fromUtf16(node->Tag) == QLatin1String("NOME");
  qn::TextListFree(attributes);
  if (hasName) type = -2;
  return hasName;
}

// The extents the module gets: with the visible attribute texts, unless the reference is scaled
// unevenly, when its texts would not stand where its geometry does and the block alone is
// measured (as though its visible attributes were hidden for the while).
void ReportedExtents(const dk::DkBlockReference& reference, dk::DkPoint3& minimum, dk::DkPoint3& maximum) {
  const dk::DkPoint3 scale = reference.scale;
  if (scale.x != scale.y || scale.x != scale.z)
    GetEntityExtents(&reference, minimum, maximum);
  else
    GetEntityArrayExtents({&reference}, CurrentDatabase(), minimum, maximum);
}

// Report 22 of one reference: its data, extents, unique id and attributes (chain B), headed
// by its loads-file link when it has one.
void ReportEntity(CDLayout& module, TLayoutRequest& request, const dk::DkObjectId& id, const dk::DkBlockReference& reference,
                  int32_t type) {
  request.Operation = loReportEntity;
  request.TemplateType = type;
  SetField(request.Block, 256, reference.blockName());
  SetField(request.Handle, 256, QString::number(id.handle, 16).toUpper());
  request.Rotation = reference.rotation;
  const dk::DkPoint3 at = reference.position;
  request.Point[0] = at.x;
  request.Point[1] = at.y;
  request.Point[2] = at.z;
  dk::DkPoint3 minimum{}, maximum{};
  ReportedExtents(reference, minimum, maximum);
  request.Minimum[0] = minimum.x;
  request.Minimum[1] = minimum.y;
  request.Minimum[2] = minimum.z;
  request.Maximum[0] = maximum.x;
  request.Maximum[1] = maximum.y;
  request.Maximum[2] = maximum.z;
  QString uniqueId;
  GetEntityUniqueId(id, uniqueId, nullptr, false);
  SetField(request.EntityId, 256, uniqueId);
  TAttr* chain = ReadBlockAttributes(&reference, 0);
  QString linkName, linkPath;
  int32_t linkIndex = 0;
  // Pushed in front one after the other: the index ends up first.
  if (GetUpeLink(id, linkName, linkIndex, linkPath)) {
    qn::TextListAdd(chain, QStringLiteral("RAG_UTE"), QString(), linkName);
    qn::TextListAdd(chain, QStringLiteral("FIL_UPE"), QString(), linkPath);
    qn::TextListAdd(chain, QStringLiteral("LNK_UTE"), QString(), QString::asprintf("%d", linkIndex));
  }
  request.ChainB = chain;
  module.Call(&request, false);
  qn::TextListFree(chain);
  request.ChainB = nullptr;
}

// Operation 21: every layout object of the current sheet reported to the module.
void ExportSheet(CDLayout& module, TLayoutRequest& request) {
  dk::DkDatabase* db = CurrentDatabase();
  const dk::DkObjectId layerId = CurrentSheetLayer(db);
  const auto* layer = layerId.isNull() ? nullptr : dynamic_cast<const dk::DkLayerTableRecord*>(db->peek(layerId.handle));
  if (!layer) return;
  const QString layerName = layer->name();
  request.Operation = loReportExportStart;
  module.Call(&request, true);
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
  if (!space) return;
  CSheetGridTables grids;
  for (const dk::DkObjectId& id : space->entityIds()) {
    const auto* entity = dynamic_cast<const dk::DkEntity*>(db->peek(id.handle));
    if (!entity || entity->isErased() || entity->layer().compare(layerName, Qt::CaseInsensitive) != 0) continue;
    int32_t type = ltNone;
    if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity); reference && ReportedType(id, *reference, type))
      ReportEntity(module, request, id, *reference, type);
    grids.Collect(id, *entity);
  }
  grids.Report(request, [&module](TLayoutRequest& report) { module.Call(&report, false); });
}

// The entity of the record's hexadecimal handle; null when the text names none (or an object
// that is no entity: a table or a block definition is never erased on the module's word).
dk::DkObjectId EntityOfHandle(const TLayoutRequest& request) {
  dk::DkDatabase* db = CurrentDatabase();
  bool ok = false;
  const dk::DkHandle handle = FieldText(request.Handle).toULongLong(&ok, 16);
  const auto* entity = ok && db ? dynamic_cast<const dk::DkEntity*>(db->peek(handle)) : nullptr;
  if (!entity || entity->isErased()) return {};
  return dk::DkObjectId{db, handle};
}

// The numbers a change places by: a NaN or an endless value from the module places nothing.
bool ChangeNumbersValid(const TLayoutRequest& request, bool atRowStart) {
  const double firstGap = request.FirstGap, gap = request.Gap, elevation = request.Elevation;
  if (request.UseElevation && !std::isfinite(elevation)) return false;
  if (!atRowStart) return !std::isinf(firstGap);
  const double rotation = request.Rotation;
  const double x = request.Point[0], y = request.Point[1], z = request.Point[2];
  return !std::isinf(gap) && std::isfinite(rotation) && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// Code 26: a template at the row start the module gives, as far along the row as the value at
// 148 says: in this exchange the module gives it in drawing units, so it is not divided by
// the scale divisor as the gap between a row's templates is. The replaced entity goes only
// once the new one stands, so that a template that cannot be placed loses nothing.
void ReplaceAtRowStart(CTemplatePlacement& placement, TLayoutRequest& request, const dk::DkObjectId& replaced) {
  if (!ChangeNumbersValid(request, true)) return;
  const double offset = request.Gap;
  placement.Start = {request.Point[0], request.Point[1], request.Point[2]};
  placement.Angle = request.Rotation;
  placement.Offset = std::isnan(offset) ? 0 : offset;
  if (placement.PlaceWithTexts(request, true) && !replaced.isNull()) EraseEntity(replaced);
  Invalidate();
}

// Code 27: a template where the replaced entity stands, turned as it was; without one the user
// places it freely. As for code 26 the replaced entity goes only once the new template stands,
// so a template that cannot be placed, or a placement the user cancels, loses nothing.
void ReplaceAtEntity(CTemplatePlacement& placement, TLayoutRequest& request, const dk::DkObjectId& replaced) {
  if (!ChangeNumbersValid(request, false)) return;
  request.PlacementMode = replaced.isNull() ? 0 : 5;
  if (!placement.ChooseArea(request, replaced)) return;
  if (placement.PlaceWithTexts(request) && !replaced.isNull()) EraseEntity(replaced);
}

// Operation 24: the module hands its changes one by one (report 25 asks for the next) until it
// answers 0 or says no more follow. Unknown change codes do nothing.
void ApplyChanges(CDLayout& module, TLayoutRequest& request, CTemplatePlacement& placement) {
  request.Name[0] = 0;  // the group key
  placement.ClearGroupKey();
  for (;;) {
    request.Operation = loNextChange;
    if (module.Call(&request, false) == 0 || !request.Result) break;
    switch (request.Operation) {
      case loReplaceAtRowStart:
        ReplaceAtRowStart(placement, request, EntityOfHandle(request));
        break;
      case loReplaceAtEntity:
        ReplaceAtEntity(placement, request, EntityOfHandle(request));
        break;
      case loEraseChange:
        if (const dk::DkObjectId entity = EntityOfHandle(request); !entity.isNull()) EraseEntity(entity);
        break;
      default:
        break;
    }
  }
  if (GetCurrentConnector()) ScanCurrentDrawingSchema();
  Invalidate();
}

// Operation 0: a new area unless the module keeps a valid one, then the next template.
bool ChooseAndPlace(CTemplatePlacement& placement, TLayoutRequest& request) {
  if (!request.KeepArea || !placement.AreaValid() || request.PlacementMode == 0) {
    if (!placement.ChooseArea(request)) return false;
    placement.ClearGroupKey();
  }
  return placement.PlaceNextTemplate(request);
}

// The module's request performed; the result it reads at 92. Unknown codes do nothing.
bool Perform(CDLayout& module, TLayoutRequest& request, CTemplatePlacement& placement) {
  switch (request.Operation) {
    case loChooseAndPlace:
      return ChooseAndPlace(placement, request);
    case loPlace:
      placement.PlaceNextTemplate(request);
      break;
    case loGridPoint:
      AskGridPoint(request);
      break;
    case loCellSize:
      AskCellSize(request);
      break;
    case loUnavailable:
      Print(974);
      break;
    case loDucts:
      InsertGuideOrDuct(2);
      break;
    case loScanGuides:
      ScanGuidesAndDucts();
      request.Operation = loStoreScales;
      break;
    case loGuides:
      InsertGuideOrDuct(1);
      request.Operation = loStoreScales;
      break;
    case loInsertArticle:
      InsertLayoutArticle(request);
      break;
    case loInsertStructure:
      InsertLayoutStructure(request);
      request.Operation = loStoreScales;
      break;
    case loPanelList:
      ShowLayoutPanelList(request);
      request.Operation = loStoreScales;
      break;
    case loPanelFrames:
      ShowLayoutFrames();
      request.Operation = loStoreScales;
      break;
    case loMeasureTemplates:
      MeasureLayoutTemplates(request.ChainA);
      break;
    case loStoreScales:
      StoreScales(request);
      break;
    case loExportSheet:
      ExportSheet(module, request);
      request.Operation = loExportDone;
      break;
    case loApplyChanges:
      ApplyChanges(module, request, placement);
      request.Operation = loStoreScales;
      break;
    case loLocationsFromSymbols:
    case loLocationsFromTemplate:
      LocationsFromLayout(request, request.Operation == loLocationsFromTemplate ? 1 : 0);
      if (GetCurrentConnector()) ScanCurrentDrawingSchema();
      request.Operation = loStoreScales;
      break;
    case loPartsTable: {
      CQnTableBase table;
      table.TableId = kLayoutPartsTableKind;
      DrawLayoutPartsTable(table);
      break;
    }
    case loWaitEnter:
      WaitForEnter();
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

intptr_t LayoutHostValue() {
  const CDwg* view = CurrentDwg();
  return view ? view->Notify(kHostValueCode, 0) : 0;
}

CDLayout::CDLayout() { BindLibraryProc(entry_, kLayoutLibrary, "DbcLayout"); }

void FreeLayoutChains(TLayoutRequest& request) {
  // The packed record's pointers are not aligned: go through locals.
  TAttr* locations = request.Locations;
  TAttr* functions = request.Functions;
  qn::TextListFree(locations);
  qn::TextListFree(functions);
  request.Locations = nullptr;
  request.Functions = nullptr;
}

int32_t CDLayout::Call(TLayoutRequest* request, bool refresh) {
  if (!request || !entry_) return loEndRun;
  if (refresh) {
    dk::DkDatabase* db = CurrentDatabase();
    TAttr* locations = request->Locations;
    TAttr* functions = request->Functions;
    LoadLocFuncCodes(locations, kLocationCodes, db);
    LoadLocFuncCodes(functions, kFunctionCodes, db);
    request->Locations = locations;
    request->Functions = functions;
    double sheetScale = 0;
    request->LayoutScale = GetLayoutScale(db, &sheetScale);
    request->SheetScale = sheetScale;
    request->EffectiveScale = sheetScale > 0 ? sheetScale : request->LayoutScale;
    SetField(request->LoadsFile, 261, GetUpeFileName());
    TSheetData sheet{};
    const dk::DkObjectId layer = CurrentSheetLayer(db);
    const bool haveSheet = !layer.isNull() && ReadSheetData(layer, sheet);
    SetField(request->SheetFunction, 256, haveSheet ? QString::fromUtf16(sheet.Function) : QString());
    request->HostValue = LayoutHostValue();
  }
  const uintptr_t owner = uintptr_t(MessageOwnerWindow());
  return entry_(owner, request);
}

void ExecuteDLayout() {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  WriteLastPref(GetDrawingVariableText(QStringLiteral("CodCosProfile")));
  CDLayout module;
  CTemplatePlacement placement;
  // Some 12 KB, kept off the stack; the module may hold its address for the whole run.
  auto request = std::make_unique<TLayoutRequest>();
  std::memset(request.get(), 0, sizeof(TLayoutRequest));
  request->Operation = loStoreScales;
  request->Connector = GetCurrentConnector();
  request->Self = request.get();
  const int orthoMode = db->headerInt(QStringLiteral("$ORTHOMODE"), 0);
  const auto finish = [&] {
    db->setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, orthoMode);
    FreeLayoutChains(*request);
  };
  try {
    for (;;) {
      if (request->Connector) ScanCurrentDrawingSchema();
      Invalidate();
      if (module.Call(request.get(), true) == loEndRun) break;
      db->setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, 1);
      request->Result = Perform(module, *request, placement) ? 1 : 0;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace engine
