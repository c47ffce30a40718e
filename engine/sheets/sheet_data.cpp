// Sheet records, sheet references, title blocks and frame blocks.
#include "engine/sheets/sheet_data.h"

#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_tables.h"

#include <cstring>
#include <typeinfo>

namespace engine {
namespace {

constexpr int kFieldChars = DC_SHEET_TEXT_CHARS - 1;

dk::DkDatabase* Resolve(dk::DkDatabase* database) { return database ? database : CurrentDatabase(); }

bool FlagOf(const char* variable, dk::DkDatabase* db) { return GetDrawingVariable(QLatin1String(variable), 0, db) != 0; }

dk::DkObjectId SheetLayerId(const QString& sheet, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  return db ? GetLayerId(MakeSheetLayerName(sheet, slkDrawing), db) : dk::DkObjectId{};
}

// One frame block at the point on the layer; a name found nowhere is skipped.
void InsertNamedBlock(const QString& name, const dk::DkPoint3& point, const QString& layer, dk::DkDatabase* db) {
  if (name.isEmpty()) return;
  dk::DkObjectId block, reference;
  if (GetLibraryBlock(name, block, db)) InsertBlockReference(block, point, reference, db, 0, 1, layer);
}

}  // namespace

QString SheetField(const dc_char16* field) {
  size_t length = 0;
  while (length < DC_SHEET_TEXT_CHARS && field[length]) ++length;
  return QString::fromUtf16(field, static_cast<qsizetype>(length));
}

void SetSheetField(dc_char16* field, const QString& text) {
  const QString cut = text.left(kFieldChars);
  std::copy(cut.utf16(), cut.utf16() + cut.size(), field);
  field[cut.size()] = 0;
}

bool ReadSheetData(const dk::DkObjectId& layerId, TSheetData& out) {
  if (layerId.isNull()) {
    std::memset(&out, 0, sizeof out);
    return false;
  }
  dc_char16 drawingName[DC_SHEET_TEXT_CHARS] = {};
  GetDrawingName(drawingName, DC_SHEET_TEXT_CHARS, layerId.db);
  return ReadSheetData(layerId, out, SheetPads(layerId.db), drawingName);
}

bool ReadSheetData(const dk::DkObjectId& layerId, TSheetData& out, const TSheetPads& pads, const dc_char16* drawingName) {
  std::memset(&out, 0, sizeof out);
  const auto* layer = layerId.isNull() ? nullptr : dynamic_cast<const dk::DkLayerTableRecord*>(layerId.db->peek(layerId.handle));
  if (!layer) return false;
  const QString name = layer->name();
  SetSheetField(out.LayerName, name);
  QString number;
  if (!SheetNumberFromLayerName(name, number, pads.Digits, pads.Total)) number = name;
  SetSheetField(out.SheetNumber, number);
  std::memcpy(out.DrawingName, drawingName, sizeof out.DrawingName);
  dk::DkResBufChain items;
  if (dk::DkXrecord* record = GetEntityXrecord(layerId, kSheetRecord, dk::DkOpenMode::kForRead, false)) {
    items = record->data();
    record->close();
  }
  size_t next = 0;
  for (dc_char16* field : {out.SheetText, out.Location, out.Function}) {
    while (next < items.size() && items[next].code == 1002) ++next;
    if (next < items.size() && items[next].code == 1) SetSheetField(field, items[next++].text);
  }
  if (next < items.size() && items[next].code == 90) out.SheetCode = static_cast<int32_t>(items[next].integer);
  if (items.empty() || items.front().code != 1) std::memcpy(out.SheetText, out.SheetNumber, sizeof out.SheetText);
  return true;
}

bool ReadSheetDataByName(const QString& sheet, TSheetData& out, dk::DkDatabase* database) {
  const dk::DkObjectId layer = SheetLayerId(sheet, database);
  if (layer.isNull()) {
    std::memset(&out, 0, sizeof out);
    return false;
  }
  return ReadSheetData(layer, out);
}

bool WriteSheetData(const dk::DkObjectId& layerId, const TSheetData& data) {
  if (layerId.isNull() || !dynamic_cast<const dk::DkLayerTableRecord*>(layerId.db->peek(layerId.handle))) return false;
  dk::DkXrecord* record = GetEntityXrecord(layerId, kSheetRecord, dk::DkOpenMode::kForWrite, true);
  if (!record) return false;
  record->setData({dk::DkResBuf::ofText(1, SheetField(data.SheetText)), dk::DkResBuf::ofText(1, SheetField(data.Location)),
                   dk::DkResBuf::ofText(1, SheetField(data.Function)), dk::DkResBuf::ofInt(90, data.SheetCode)});
  record->close();
  return true;
}

bool WriteSheetDataByName(const QString& sheet, const TSheetData& data, dk::DkDatabase* database) {
  const dk::DkObjectId layer = SheetLayerId(sheet, database);
  return !layer.isNull() && WriteSheetData(layer, data);
}

bool SetSheetData(const QString& sheet, const QString& sheetText, const QString& location, const QString& function,
                  int sheetCode, dk::DkDatabase* database) {
  TSheetData data;
  std::memset(&data, 0, sizeof data);
  SetSheetField(data.SheetText, sheetText);
  SetSheetField(data.Location, location);
  SetSheetField(data.Function, function);
  data.SheetCode = sheetCode;
  return WriteSheetDataByName(sheet, data, database);
}

TSheetReferenceForm SheetReferenceForm(dk::DkDatabase* database, bool iec) {
  dk::DkDatabase* db = Resolve(database);
  return {FlagOf("UseSheetUbiFun", db), iec && FlagOf("CEIEN61082", db)};
}

QString FormatSheetReference(const QString& sheetNumber, const QString& sheetText, const QString& location,
                             const QString& function, const TSheetReferenceForm& form) {
  if (form.BySheetText) return MakeDesignation(sheetText, location, function, form.Iec);
  return MakeDesignation(sheetNumber, {}, {}, form.Iec);
}

QString FormatSheetReference(const QString& sheetNumber, const QString& sheetText, const QString& location,
                             const QString& function, dk::DkDatabase* database, bool iec) {
  return FormatSheetReference(sheetNumber, sheetText, location, function, SheetReferenceForm(database, iec));
}

QString GetSheetReferenceText(const QString& sheet, dk::DkDatabase* database) {
  TSheetData data;
  if (!ReadSheetDataByName(sheet, data, database)) return FormatSheetReference(sheet, sheet, {}, {}, database, false);
  return FormatSheetReference(SheetField(data.SheetNumber), SheetField(data.SheetText), SheetField(data.Location),
                              SheetField(data.Function), database, false);
}

TSheetTitleBlocks::TSheetTitleBlocks(dk::DkDatabase* database, const QString& onlyLayer) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return;
  const QString main = GetDrawingVariableText(QStringLiteral("NCART"), db);
  const QString alternative = GetDrawingVariableText(QStringLiteral("NCARTFR"), db);
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
  if (!space) return;
  // One layer's are what lies on that layer, not a walk of every sheet.
  const std::vector<dk::DkHandle> handles =
      onlyLayer.isEmpty() ? space->entities() : db->entitiesOnLayer(space->handle(), onlyLayer);
  for (dk::DkHandle handle : handles) {
    // Most of model space is no block reference: the cheaper test first.
    const dk::DkObject* object = db->peek(handle);
    if (!object || typeid(*object) != typeid(dk::DkBlockReference)) continue;
    const auto* reference = static_cast<const dk::DkBlockReference*>(object);
    if (reference->isErased() || !reference->isVisible()) continue;
    const dk::DkObjectId id{db, handle};
    const QString block = reference->blockName();
    const QString layer = reference->layer().toUpper();
    if (!main.isEmpty() && block.compare(main, Qt::CaseInsensitive) == 0) main_.try_emplace(layer, id);
    else if (!alternative.isEmpty() && block.compare(alternative, Qt::CaseInsensitive) == 0) alternative_.try_emplace(layer, id);
  }
}

dk::DkObjectId TSheetTitleBlocks::OnLayer(const QString& layer) const {
  const QString key = layer.toUpper();
  if (auto found = main_.find(key); found != main_.end()) return found->second;
  if (auto found = alternative_.find(key); found != alternative_.end()) return found->second;
  return {};
}

bool FindSheetTitleBlock(dk::DkObjectId& reference, const QString& sheet, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return false;
  QString layer;
  if (!sheet.isEmpty()) {
    layer = MakeSheetLayerName(sheet, slkDrawing);
  } else {
    const dk::DkObjectId current = CurrentSheetLayer(db);
    const auto* record = current.isNull() ? nullptr : dynamic_cast<const dk::DkLayerTableRecord*>(db->peek(current.handle));
    if (!record) return false;
    layer = record->name();
  }
  reference = TSheetTitleBlocks(db, layer).OnLayer(layer);
  return !reference.isNull();
}

void InsertSheetKindBlock(const QString& sheet, int kind, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return;
  double x = 0, y = 0;
  GetSheetOrigin(x, y, db);
  const QString layer = MakeSheetLayerName(sheet, slkDrawing);
  const auto text = [db](const char* variable) { return GetDrawingVariableText(QLatin1String(variable), db); };
  const auto at = [db, x, y](const char* dx, const char* dy) {
    return dk::DkPoint3{x + GetDrawingVariable(QLatin1String(dx), 0, db), y + GetDrawingVariable(QLatin1String(dy), 0, db), 0};
  };
  const dk::DkPoint3 origin{x, y, 0};
  switch (kind) {
    case 1: InsertNamedBlock(text("NFGLMLT"), origin, layer, db); break;
    case 2: InsertNamedBlock(text("NFGLAUX"), origin, layer, db); break;
    case 3: InsertNamedBlock(QStringLiteral("FG_MOR2"), origin, layer, db); break;
    case 4: InsertNamedBlock(text("CAVI_FOGLIO"), origin, layer, db); break;
    case 5: InsertNamedBlock(text("NFGLFRONT"), origin, layer, db); break;
    case 6:
      InsertNamedBlock(text("NFGLUNIF"), origin, layer, db);
      InsertNamedBlock(text("NBLKINT"), at("XTABINT", "YTABINT"), layer, db);
      break;
    case 7:
      InsertNamedBlock(text("NFGLUNIF"), origin, layer, db);
      InsertNamedBlock(text("NBLCTABTRR"), at("XTABTRR", "YTABTRR"), layer, db);
      break;
    case 8:
      InsertNamedBlock(FlagOf("CEI1743V", db) ? QStringLiteral("CEI1743V") : QStringLiteral("CEI1743"), origin, layer, db);
      break;
    case 10:
      InsertNamedBlock(text("NFGLUNIF"), origin, layer, db);
      InsertNamedBlock(text("NBLKINT1"), at("XTABINT1", "YTABINT1"), layer, db);
      break;
    default: break;  // kind 9 and others have no frame block
  }
}

void SetSheetCalcLimit(int kind, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return;
  double x = 0, y = 0;
  GetSheetOrigin(x, y, db);
  const auto height = [db](const char* variable) { return GetDrawingVariable(QLatin1String(variable), 0, db); };
  double offset = height("YSCHFUNZ");
  if (kind == 6) offset = height("YDESTABINT") + 10;
  else if (kind == 10) offset = height("YDESTABINT1") + 10;
  else if (kind == 7) offset = height("YDESTABTRR") + 10;
  SetDrawingVariable(QStringLiteral("YFINECAL"), y + offset, db);
}

}  // namespace engine
