// The schema manager and the batch of one scan.
#include "engine/schema/schema_manager.h"

#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/objects/unique_ids.h"
#include "engine/sheets/location_codes.h"
#include "engine/singleline/attr_chain.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"

#include "platform/drawkit/dk_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

void PutField(char16_t* field, size_t width, const QString& text, size_t cut) {
  std::memset(field, 0, width * sizeof(char16_t));
  const size_t n = std::min({size_t(text.size()), cut, width});
  // constData, not utf16: a literal's text would be copied to gain a terminator not needed here.
  std::memcpy(field, text.constData(), n * sizeof(char16_t));
}

QString FieldText(const char16_t* field, size_t width) {
  size_t n = 0;
  while (n < width && field[n]) ++n;
  return QString::fromUtf16(field, qsizetype(n));
}

void FreeRecordParts(REntData& record) {
  for (lb_char** text : {&record.FOR_MAZ, &record.IND_RIF, &record.TAG_RIF, &record.PN2_RIF}) {
    std::free(*text);
    *text = nullptr;
  }
  for (TQnPin* pin = record.Pins; pin;) {
    TQnPin* next = pin->Next;
    TAttr* data = nullptr;
    std::memcpy(&data, &pin->Data, sizeof data);
    FreeAttrChain(&data);
    std::free(pin);
    pin = next;
  }
  record.Pins = nullptr;
  double* values = nullptr;
  std::memcpy(&values, &record.pValue, sizeof values);
  std::free(values);
  values = nullptr;
  std::memcpy(&record.pValue, &values, sizeof values);
  record.ValueCount = 0;
}

TQnSchemaBase::TQnSchemaBase(dk::DkDatabase* database) {
  if (dk::DkDatabase* db = database ? database : CurrentDatabase())
    EnsureRegApp(QString::fromUtf16(kUniqueIdApplication), db);
}

TQnSchemaBase::~TQnSchemaBase() { Clear(); }

CWireDataLoader& TQnSchemaBase::WireLoader() {
  if (!wireLoader_) wireLoader_ = std::make_unique<CWireDataLoader>();
  return *wireLoader_;
}

void TQnSchemaBase::Clear() {
  LocationIndex = CSortStringArray(false);
  FunctionIndex = CSortStringArray(false);
  FreeAttrChain(&LocationCodes);
  FreeAttrChain(&FunctionCodes);
  CodesLoaded = false;
}

void TQnSchemaBase::LoadDrawing(dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  char16_t name[256] = {};
  GetDrawingName(name, 256, db);
  LoadSheetFrameData(*SheetFrames.FindSheetFrame(QString::fromUtf16(name), true), db);
  static const char* const keys[5] = {"NMORSSTD", "NBLCMORS1", "NBLCMORS2", "NBLCMORS3", "NBLCMORS4"};
  const dk::DkDictionary* variables = GetNamedDictionary(kDrawingVariables, true, db);
  for (int i = 0; i < 5; ++i)
    TerminalBlockNames[i] = variables ? GetXrecordString(variables, QString::fromLatin1(keys[i])).left(63) : QString();
}

void TQnSchemaBase::LoadCodes(dk::DkDatabase* database) {
  Clear();
  LoadLocFuncCodes(LocationCodes, kLocationCodes, database);
  LoadLocFuncCodes(FunctionCodes, kFunctionCodes, database);
  for (TAttr* node = LocationCodes; node; node = node->Next)
    LocationIndex.Add(QString::fromUtf16(node->Tag), node);
  for (TAttr* node = FunctionCodes; node; node = node->Next)
    FunctionIndex.Add(QString::fromUtf16(node->Tag), node);
  CodesLoaded = true;
}

void TQnSchemaBase::FillRecord(REntData* record) {
  if (!record) return;
  int position = 0;
  if (LocationIndex.GetSize() &&
      LocationIndex.Search(FieldText(record->UBI_RIF), 0, LocationIndex.GetSize() - 1, position)) {
    const auto* entry = static_cast<const TAttr*>(LocationIndex.GetPointerAt(position));
    record->UBI_IDX = uint32_t(entry->Index);
    record->UBI_TIP = uint32_t(entry->Visible);
  } else {
    record->UBI_IDX = record->UBI_TIP = uint32_t(-1);
  }
  if (FunctionIndex.GetSize() &&
      FunctionIndex.Search(FieldText(record->FUN_RIF), 0, FunctionIndex.GetSize() - 1, position))
    record->FUN_IDX = uint32_t(static_cast<const TAttr*>(FunctionIndex.GetPointerAt(position))->Index);
  else
    record->FUN_IDX = uint32_t(-1);
}

int32_t SendRecord(TQnManagerBase& manager, void* connector, REntData* record, int32_t flags, int32_t counter) {
  using TDbcUpdate = int32_t (*)(void*, REntData*, int32_t, int32_t);
  if (!manager.DbcUpdate || !connector) return 0;
  return reinterpret_cast<TDbcUpdate>(manager.DbcUpdate)(connector, record, flags, counter);
}

void ScanModelSpaceForSchema(TQnManagerBase* manager, TQnSchemaBase* schema, void* connector, int32_t flags,
                             dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!manager || !schema || !connector || !db) return;
  schema->LoadDrawing(db);
  // The sheets stay as they are during the scan: their records are read once each.
  TSchemaScan scan(db);
  char16_t name[256] = {};
  GetDrawingName(name, 256, db);
  scan.DrawingName = QString::fromUtf16(name);
  scan.Frame = schema->SheetFrames.FindSheetFrame(scan.DrawingName.left(kDrawingNameChars), false);
  schema->Scan = &scan;
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
  int32_t counter = 0;
  if (space) {
    // A copy: a new identifier written during the walk must not move the list under it.
    const std::vector<dk::DkHandle> handles = space->entities();
    for (dk::DkHandle handle : handles) {
      const auto* entity = dynamic_cast<const dk::DkEntity*>(db->peek(handle));
      if (!entity || ((flags & dbcQuery) && entity->isErased())) continue;
      schema->UpdateEntity(*entity, flags, counter++, connector, *manager);
    }
  }
  schema->Scan = nullptr;
  SendRecord(*manager, connector, nullptr, flags | dbcEndBatch, 0);
}

void* TQnManagerBase::OpenDrawing(const QString& schemaPath, dk::DkDatabase* database) {
  TQnSchemaBase schema(database);
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db || !DbcCreate) return nullptr;
  using TDbcCreate = void* (*)(const char16_t*, void*);
  void* connector = reinterpret_cast<TDbcCreate>(DbcCreate)(reinterpret_cast<const char16_t*>(schemaPath.utf16()), nullptr);
  ScanModelSpaceForSchema(this, &schema, connector, dbcQuery, db);
  return connector;
}

}  // namespace engine
