// The layout run: the loop over the module's operations and the operations that are the
// engine's own (points, scales, messages), the others handed to the panel commands.
#include "engine/layout/dlayout.h"

#include "common/trees/text_list.h"
#include "engine/editor/command_input.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/layout/guides.h"
#include "engine/layout/layout_record.h"
#include "engine/schema/current_connector.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace engine {
namespace {

const QString kLayoutLibrary = QStringLiteral("Layoutmap122.dll");
constexpr int32_t kHostValueCode = 100;

// A text into a field of `chars` characters, cut so that the terminator always fits.
void SetField(uint16_t* field, size_t chars, const QString& text) {
  const size_t length = std::min(size_t(text.size()), chars - 1);
  std::memcpy(field, text.utf16(), length * sizeof(uint16_t));
  field[length] = 0;
}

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

// The module's request performed; the result it reads at 92. Unknown codes do nothing.
bool Perform(TLayoutRequest& request) {
  switch (request.Operation) {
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
    case loStoreScales:
      StoreScales(request);
      break;
    case loWaitEnter:
      WaitForEnter();
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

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
    const CDwg* view = CurrentDwg();
    request->HostValue = view ? view->Notify(kHostValueCode, 0) : 0;
  }
  const uintptr_t owner = uintptr_t(MessageOwnerWindow());
  return entry_(owner, request);
}

void ExecuteDLayout() {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  WriteLastPref(GetDrawingVariableText(QStringLiteral("CodCosProfile")));
  CDLayout module;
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
      request->Result = Perform(*request) ? 1 : 0;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace engine
