// The panel parts table, its rows from the layout module's records of the current sheet.
#include "engine/layout/parts_table.h"

#include "engine/commands/sheet_table_refresh.h"
#include "engine/editor/command_input.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/block_attributes.h"
#include "engine/schema/current_connector.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_entities.h"
#include "qn_attr.h"

#include <cstring>

namespace engine {
namespace {

const QString kLayoutLibrary = QStringLiteral("Layoutmap122.dll");
constexpr int32_t kHostValueCode = 100;
// The module's record: its field chain at byte 1024, the next record at byte 1060.
constexpr size_t kRecordFieldsOffset = 1024;
constexpr size_t kRecordNextOffset = 1060;

using TDbcLayoutExtractData = int32_t (*)(uintptr_t parentWindow, int32_t mode, void** chain, int32_t sheet,
                                          void* connector, int32_t hostValue);

// A pointer kept at a byte offset of the module's record (not aligned: copied out).
template <class T>
T* PointerAt(const void* record, size_t offset) {
  T* pointer = nullptr;
  std::memcpy(&pointer, static_cast<const char*>(record) + offset, sizeof pointer);
  return pointer;
}

QString FieldValue(const TAttr* chain, const QString& tag) {
  for (const TAttr* node = chain; node; node = node->Next)
    if (QString::fromUtf16(node->Tag).compare(tag, Qt::CaseInsensitive) == 0) return QString::fromUtf16(node->GetValue());
  return {};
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
  // The item-number column is flagged on its definition node (the newest, so the last defined
  // is first: look it up by key).
  for (TAttr* node = table.Columns; node; node = node->Next)
    if (QString::fromUtf16(node->GetValue()) == QLatin1String("ID")) node->Index = 2;

  dk::DkPoint3 point;
  if (!AskTablePlace(point, table.TableId)) return;
  SetText(table.lf_stile, QStringLiteral("ALT0"));
  table.lf_altez = 2.5;
  table.TableColor = 2;
  table.FontColor = 4;
  table.InsertPoint = point;

  QString sheetText;
  dk::DkDatabase* db = CurrentDatabase();
  if (!db || !GetCurrentSheetNumber(sheetText, db)) return;
  const int32_t sheet = sheetText.trimmed().toInt();

  table.Clear();
  if (auto extract = GetLibraryProc<TDbcLayoutExtractData>(kLayoutLibrary, QStringLiteral("DbcLayoutExtractData"))) {
    const CDwg* view = CurrentDwg();
    const int32_t hostValue = view ? view->Notify(kHostValueCode, 0) : 0;
    void* connector = GetCurrentConnector();
    const uintptr_t owner = uintptr_t(MessageOwnerWindow());
    void* chain = nullptr;
    extract(owner, 0, &chain, sheet, connector, hostValue);
    const TAttr* idColumn = nullptr;
    for (const TAttr* node = table.Columns; node; node = node->Next)
      if (QString::fromUtf16(node->GetValue()) == QLatin1String("ID")) idColumn = node;
    const bool numbering = idColumn && QString::fromUtf16(idColumn->Tag).toInt() > 0;
    for (const void* record = chain; record; record = PointerAt<const void>(record, kRecordNextOffset)) {
      const TAttr* fields = PointerAt<const TAttr>(record, kRecordFieldsOffset);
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
