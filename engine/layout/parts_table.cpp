// The panel parts table, its rows from the layout module's records of the current sheet.
#include "engine/layout/parts_table.h"

#include "common/trees/text_list.h"
#include "engine/commands/sheet_table_refresh.h"
#include "engine/editor/command_input.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/layout/dlayout.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/block_attributes.h"
#include "engine/schema/current_connector.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_entities.h"
#include "panel_records.h"
#include "qn_attr.h"

#include <cstring>

namespace engine {
namespace {


QString FieldValue(const TAttr* chain, const QString& tag) {
  for (const TAttr* node = chain; node; node = node->Next)
    if (qn::AttrTag(*node).compare(tag, Qt::CaseInsensitive) == 0) return qn::AttrValue(*node);
  return {};
}

// The definition node of the item-number column; null when the table defines no columns.
TAttr* ItemNumberColumn(CQnTableBase& table) {
  for (TAttr* node = table.Columns; node; node = node->Next)
    if (qn::AttrValue(*node) == QLatin1String("ID")) return node;
  return nullptr;
}

// The part's symbol: the block reference of the record's IDERIF handle; null when not found.
dk::DkObjectId ReferenceOfHandle(dk::DkDatabase& db, const QString& text) {
  bool ok = false;
  const dk::DkHandle handle = text.toULongLong(&ok, 16);
  const dk::DkObject* object = ok ? db.peek(handle) : nullptr;
  if (!object || object->isErased() || !dynamic_cast<const dk::DkBlockReference*>(object)) return {};
  return dk::DkObjectId{&db, handle};
}

// NUMBER gets the item number; a symbol without it gains it and its NOME is hidden.
void WriteItemNumber(dk::DkDatabase& db, const dk::DkObjectId& id, const QString& number) {
  if (SetBlockAttribute(id, QStringLiteral("NUMBER"), number)) return;
  if (auto* reference = db.open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite)) {
    AddNumberAttribute(*reference, number, 0);
    reference->close();
  }
  SetAttributeInvisible(id, QStringLiteral("NOME"), true);
}

void SetText(char16_t (&field)[256], const QString& text) {
  const qsizetype length = std::min<qsizetype>(text.size(), 255);
  std::memcpy(field, text.utf16(), size_t(length) * sizeof(char16_t));
  field[length] = 0;
}

}  // namespace

void DrawLayoutPartsTable(CQnTableBase& table) {
  if (GetCurrentConnector()) ScanCurrentDrawingSchema();
  const std::pair<const char*, int> columns[] = {{"ID", 976}, {"SIG", 481}, {"COD", 977}, {"DES1", 578}, {"DES2", 579}};
  int number = 0;
  for (const auto& [key, caption] : columns) table.DefineColumn(QString::fromLatin1(key), LoadResString(caption), ++number, 0);
  // The item-number column carries flag 2 on its definition node. Nothing in the table reads a
  // column node's Index, and the anchor's storage keeps only number, title and key, so the
  // flag lives as long as this table object.
  if (TAttr* idColumn = ItemNumberColumn(table)) idColumn->Index = 2;

  // Only a table of the kind on the current sheet is offered for replacing.
  QString sheetText;
  dk::DkPoint3 point;
  if (!AskTablePlace(point, table.TableId, &sheetText)) return;
  SetText(table.lf_stile, QStringLiteral("ALT0"));
  table.lf_altez = 2.5;
  table.TableColor = 2;
  table.FontColor = 4;
  table.InsertPoint = point;

  dk::DkDatabase* db = CurrentDatabase();
  if (!db || (sheetText.isEmpty() && !GetCurrentSheetNumber(sheetText, db))) return;
  const int32_t sheet = sheetText.trimmed().toInt();

  table.Clear();
  if (auto extract = GetLibraryProc<TDbcLayoutExtractData>(kLayoutLibrary, QStringLiteral("DbcLayoutExtractData"))) {
    const intptr_t hostValue = LayoutHostValue();
    void* connector = GetCurrentConnector();
    const uintptr_t owner = uintptr_t(MessageOwnerWindow());
    TLayoutPartRecord* chain = nullptr;
    extract(owner, 0, &chain, sheet, connector, hostValue);
    const TAttr* idColumn = ItemNumberColumn(table);
    const bool numbering = idColumn && qn::AttrTag(*idColumn).toInt() > 0;
    for (const TLayoutPartRecord* record = chain; record; record = record->Next) {
      const TAttr* fields = record->Fields;
      if (numbering) {
        const dk::DkObjectId reference = ReferenceOfHandle(*db, FieldValue(fields, QStringLiteral("IDERIF")));
        if (!reference.isNull()) WriteItemNumber(*db, reference, FieldValue(fields, QStringLiteral("ID")));
      }
      table.AddRecordRow(fields);
    }
    extract(owner, 1, &chain, 0, connector, 0);
  }
  dk::DkPoint3 upperLeft, lowerRight;
  table.Draw(upperLeft, lowerRight);
}

}  // namespace engine
