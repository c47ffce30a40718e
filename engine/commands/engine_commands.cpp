// The bodies of the engine's own commands: sheets, saving, the hand-off actions, the
// commands bound in sibling libraries, the random selection test and the layer dialog.
#include "engine/commands/engine_commands.h"

#include "common/forms/modal_script.h"
#include "engine/layout/dlayout.h"
#include "engine/objects/block_insertion.h"
#include "engine/commands/sheet_frame_command.h"
#include "engine/commands/ui/layers_dialog.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_save.h"
#include "engine/env/drawing_setup.h"
#include "engine/layout/guides.h"
#include "engine/layout/panel_structure.h"
#include "engine/layout/parts_table.h"
#include "engine/pdf3d/publish_context.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/ground_net.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"
#include "platform/drawkit/dk_tables.h"

#include "common/forms/gui_host.h"
#include "common/forms/owner_window.h"

#include <QWindow>

#include <cstdint>
#include <cstdlib>

namespace engine::commands {
namespace {

constexpr int kFileSaved = 982;
constexpr int kFileNotSaved = 983;
constexpr int kGroundNetTableKind = 74;
const QString kPanelformLibrary = QStringLiteral("Panelform122.dll");

// The current drawing's command arguments; none without a current drawing.
QStringList CommandArguments() {
  CDwg* view = CurrentDwg();
  return view ? view->CommandArguments() : QStringList();
}

// The full regeneration after sheets were shown, hidden or erased.
void RefreshView(CDwg& view) {
  if (dk::DkGsDevice* device = view.ActiveDevice()) {
    device->invalidate();
    for (int i = 0; i < device->numViews(); ++i) device->viewAt(i)->invalidate();
  }
  view.Invalidate();
}

void PutResString(int id) { CmdPrintf(L"%ls", LoadResString(id).toStdWString().c_str()); }

}  // namespace

void SaveCurrentDrawing() {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  PutResString(SaveDatabase(*db, QString()) ? kFileSaved : kFileNotSaved);
}

void CmdTEST(dk::DkDbCommandContext&) {}

void CmdCARP(dk::DkDbCommandContext&) {
  WriteLastPref(GetDrawingVariableText(QStringLiteral("CodCosProfile")));
  using TDb027Show = int32_t (*)(uintptr_t ownerWindow, int32_t mode);
  if (auto show = GetLibraryProc<TDb027Show>(kPanelformLibrary, QStringLiteral("Db027Show")))
    show(uintptr_t(MessageOwnerWindow()), 1);
}

void CmdNCV7(dk::DkDbCommandContext&) { DragSymbolsFromIni(); }

void CmdDRAGCMD(dk::DkDbCommandContext&) {
  const QString action = ReadInstructionValue(QStringLiteral("Action"));
  if (action.compare(QStringLiteral("InsStruttura"), Qt::CaseInsensitive) == 0) {
    SendPanelStructure();
  } else if (action.compare(QStringLiteral("UpeUtils"), Qt::CaseInsensitive) == 0) {
    UpeUtilsDrag01();
  } else if (action.compare(QStringLiteral("GroundNetTable"), Qt::CaseInsensitive) == 0) {
    CQnTableBase table;
    table.TableId = kGroundNetTableKind;
    DrawGroundNetTable(table);
  }
}

void CmdDGUIDE(dk::DkDbCommandContext&) { InsertGuideOrDuct(1); }
void CmdDCANAL(dk::DkDbCommandContext&) { InsertGuideOrDuct(2); }
void CmdSCAN(dk::DkDbCommandContext&) { ScanGuidesAndDucts(); }
void CmdDLAYOUT(dk::DkDbCommandContext&) { ExecuteDLayout(); }
void CmdSAVE(dk::DkDbCommandContext&) { SaveCurrentDrawing(); }
void CmdQSAVE(dk::DkDbCommandContext&) { SaveCurrentDrawing(); }

void CmdCSHEET(dk::DkDbCommandContext&) {
  CDwg* view = CurrentDwg();
  const QStringList arguments = CommandArguments();
  if (!view || !view->Database() || arguments.size() < 2) return;
  SwitchToSheet(arguments[0], view->Database(), LeadingInteger(arguments[1]) != 0);
  RefreshView(*view);
}

void CmdDELSHEET(dk::DkDbCommandContext&) {
  CDwg* view = CurrentDwg();
  const QStringList arguments = CommandArguments();
  dk::DkDatabase* db = view ? view->Database() : nullptr;
  if (!db || arguments.isEmpty()) return;
  std::vector<dk::DkObjectId> layers;
  for (const QString& sheet : arguments) {
    for (int kind : {slkDrawing, slkWires, slkTexts}) {
      const dk::DkObjectId id = GetLayerId(MakeSheetLayerName(sheet, kind), db);
      if (!id.isNull()) layers.push_back(id);
    }
  }
  SetCurrentLayer(QStringLiteral("0"), db);
  EraseLayersWithEntities(layers, *db);
  RefreshView(*view);
}

void CmdSAGOME(dk::DkDbCommandContext&) {
  using TQnSagome = int32_t (*)(uintptr_t ownerWindow);
  if (auto sagome = GetLibraryProc<TQnSagome>(kPanelformLibrary, QStringLiteral("QnSagome")))
    sagome(uintptr_t(MessageOwnerWindow()));
}

void CmdTABQUADRO(dk::DkDbCommandContext&) {
  CQnTableBase table;
  table.TableId = kLayoutPartsTableKind;
  DrawLayoutPartsTable(table);
}

void CmdSETAMB(dk::DkDbCommandContext&) { EditDrawingSettings(); }

void CmdPDF3DPARAMS(dk::DkDbCommandContext&) { EditPdf3DParams(); }

void CmdCREASQUA(dk::DkDbCommandContext&) { CreateSheetsWithFrame(); }

void CmdTEST1(dk::DkDbCommandContext& context) {
  dk::DkDatabase* db = context.database() ? context.database() : CurrentDatabase();
  if (!db || !CurrentDwg()) return;  // the selection goes to the current drawing's editor
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
  if (!space) return;
  auto set = std::make_shared<dk::DkSelectionSet>(db);
  for (const dk::DkObjectId& id : space->entityIds()) {
    if (std::rand() % 10 <= 3) set->append(id);
  }
  context.setPickfirstSelectionSet(set);
}

void CmdLAYERS(dk::DkDbCommandContext&) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db || !qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return;
  TLayersDialog dialog(*db);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (const win::WindowId owner = MessageOwnerWindow()) {
    dialog.winId();
    if (QWindow* window = qn::QWindowOfHandle(owner); window && dialog.windowHandle())
      dialog.windowHandle()->setTransientParent(window);
  }
  qn::ExecModal(dialog);
}

}  // namespace engine::commands
