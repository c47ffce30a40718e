// DDA and DDAPF: the attributes of one block reference, or those a selection of references
// has in common, edited in the sheet library's attribute editor.
#include "engine/commands/edit_commands.h"

#include "common/modules/common_dialogs.h"
#include "common/trees/text_list.h"
#include "drawcore.h"
#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/schema/current_connector.h"
#include "engine/sheets/drawing_language.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/schema_file.h"
#include "engine/util/engine_messages.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"
#include "engine/vars/wire_sections.h"

#include <cmath>
#include <cstring>

namespace engine::commands {

namespace {

const QString kSheetdeskLibrary = QStringLiteral("Sheetdesk122.dll");
const QString kDrawingVariables = QStringLiteral("QNVARS");

int32_t DrawingVariable(const QString& key, double defaultValue, dk::DkDatabase* db) {
  const double v = GetDictDouble(kDrawingVariables, key, defaultValue, db);
  return std::isfinite(v) && std::fabs(v) < 2147483648.0 ? int32_t(std::trunc(v)) : int32_t(defaultValue);
}

// The context of the editor for the current drawing; all 0 (and an empty path) without one.
// The lists it holds are freed by FreeContextLists.
void BuildContext(DcAttrEditContext& context, int32_t mode) {
  std::memset(&context, 0, sizeof context);
  context.UserInt = mode;
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  qn::CopyToBuffer(context.SchFilename, 260, GetSchemaFilePath(QStringLiteral(".SCH")));
  // The record is packed: its fields bind to no reference.
  TAttr *locations = nullptr, *functions = nullptr, *sections = nullptr;
  LoadLocFuncCodes(locations, QStringLiteral("QNUBIC"), db);
  LoadLocFuncCodes(functions, QStringLiteral("QNFUNZ"), db);
  ReadWireSectionList(sections);
  context.UbicList = locations;
  context.FunzList = functions;
  context.SezList = sections;
  context.Dbc = GetCurrentConnector();
  context.UseUbifun = DrawingVariable(QStringLiteral("USEUBIFUN"), 0, db);
  context.UseSheetUbiFun = DrawingVariable(QStringLiteral("UseSheetUbiFun"), 0, db) != 0 ? 1 : 0;
  context.OrderByDwg = DrawingVariable(QStringLiteral("ORD_BY_DWG"), 0, db) != 0 ? 1 : 0;
  context.DictIndex = DrawingVariable(QStringLiteral("DICT_INDEX"), -1, db);
  context.LangId = GetDrawingLanguage();
}

void FreeContextLists(DcAttrEditContext& context) {
  for (TAttr* head : {context.UbicList, context.FunzList, context.SezList}) qn::TextListFree(head);
  context.UbicList = context.FunzList = context.SezList = nullptr;
}

}  // namespace

bool ShowAttributeEditor(const QString* blockName, TAttr* list, int32_t mode) {
  DcAttrEditContext context;
  BuildContext(context, mode);
  SaveCableProfilePref();
  using TQnDdatteEx = int32_t (*)(uintptr_t owner, const char16_t* blockName, TAttr* list, DcAttrEditContext* context);
  auto editor = GetLibraryProc<TQnDdatteEx>(kSheetdeskLibrary, QStringLiteral("QnDdatteEx"));
  bool confirmed = false;
  if (editor) confirmed = editor(uintptr_t(MessageOwnerWindow()), blockName ? reinterpret_cast<const char16_t*>(blockName->utf16()) : nullptr, list, &context) != 0;
  FreeContextLists(context);
  return confirmed;
}

namespace {

bool EditAttributeList(const dk::DkObjectId& reference, TAttr* list) {
  QString name = LoadResString(267);
  if (!reference.isNull())
    if (const auto* r = dynamic_cast<const dk::DkBlockReference*>(reference.db->peek(reference.handle))) name = GetBlockName(*r, true);
  return ShowAttributeEditor(&name, list, 0);
}

TAttr* ReadReferenceAttributes(const dk::DkObjectId& id) {
  dk::DkBlockReference* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForRead);
  if (!reference) return nullptr;  // counts as a reference without attributes
  TAttr* list = ReadBlockAttributes(reference, raReadPrompts | raReadParameters);
  reference->close();
  return list;
}

void WriteReferenceAttributes(const dk::DkObjectId& id, const TAttr* list, bool byIndex, int options) {
  dk::DkBlockReference* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
  if (!reference) return;
  WriteBlockAttributes(*reference, list, byIndex, options);
  reference->close();
}

// Edits the list of one reference and writes it back when confirmed.
bool EditReadList(const dk::DkObjectId& id, TAttr*& list) {
  const bool confirmed = EditAttributeList(id, list);
  if (confirmed) WriteReferenceAttributes(id, list, true, waWriteVisibility);
  qn::TextListFree(list);
  return confirmed;
}

bool EditSelectionAttributes(const std::vector<dk::DkObjectId>& ids) {
  if (ids.empty()) return false;
  if (ids.size() == 1) return EditBlockAttributes(ids[0]);
  TAttr* list = nullptr;
  for (const dk::DkObjectId& id : ids) {
    if (!list)
      list = ReadReferenceAttributes(id);
    else
      MergeBlockAttributes(id, list);
  }
  if (!list) {
    AskResMessage(304, win::MB_OK | win::MB_ICONINFORMATION);
    return false;
  }
  const bool confirmed = ShowAttributeEditor(nullptr, list, 0);
  if (confirmed)
    for (const dk::DkObjectId& id : ids) WriteReferenceAttributes(id, list, false, waKeepVaried | waWriteVisibility);
  qn::TextListFree(list);
  return confirmed;
}

// One reference's attributes edited; string 106 on the command line when it has none.
void EditOneReference(const dk::DkObjectId& id) {
  TAttr* list = ReadReferenceAttributes(id);
  if (!list) {
    CmdPrintf(L"%ls", LoadResString(106).toStdWString().c_str());
    return;
  }
  EditReadList(id, list);
}

void AttributeEditCommand(bool pickFirstOnly) {
  std::vector<dk::DkObjectId> ids;
  SelectEntities(QStringLiteral("_I"), nullptr, nullptr, nullptr, ids);
  if (ids.size() > 1) {
    EditSelectionAttributes(ids);
    return;
  }
  if (ids.size() == 1) {
    EditOneReference(ids[0]);
    return;
  }
  if (pickFirstOnly) return;
  dk::DkObjectId picked;
  for (;;) {
    bool nothingFound = false;
    if (SelectEntityAtPoint(LoadResString(105), &picked, nullptr, &nothingFound) == rcDone) break;
    if (!nothingFound) return;
    CmdPrintf(L"%ls", LoadResString(107).toStdWString().c_str());
  }
  EditOneReference(picked);
}

}  // namespace

bool EditBlockAttributes(const dk::DkObjectId& id) {
  TAttr* list = ReadReferenceAttributes(id);
  return list && EditReadList(id, list);
}

void CmdDDA(dk::DkDbCommandContext&) { AttributeEditCommand(false); }

void CmdDDAPF(dk::DkDbCommandContext&) { AttributeEditCommand(true); }

}  // namespace engine::commands
