// One batch of a drawing's electrical entities into the connector: the catalogue a scan
// needs (frame data, terminal block names, location and function codes), the record of each
// model-space entity and the walk that sends them.
#pragma once

#include "engine/env/connector_manager.h"
#include "engine/schema/wire_loader.h"
#include "engine/sheets/cross_reference.h"
#include "engine/util/sort_string_array.h"
#include "linkbase.h"

#include "platform/drawkit/dk_entities.h"

#include <QString>

#include <memory>

namespace engine {

// The connector's DbcUpdate flags.
enum TDbcUpdateFlags : int32_t {
  dbcNotify = 0x01,
  dbcQuery = 0x02,
  dbcForceMark = 0x08,
  dbcEndBatch = 0x10,
};

constexpr size_t kDrawingNameChars = 67;  // of a record's DWG_NOM

// What every record of one model-space scan shares, read once when the scan starts: the
// drawing's cross-reference values, its name as the records carry it and its frame.
struct TSchemaScan {
  explicit TSchemaScan(dk::DkDatabase* database) : CrossRefs(database) {}
  TCrossRefCache CrossRefs;
  QString DrawingName;                // GetDrawingName's, at most 255 characters
  const TSheetFrame* Frame = nullptr;  // the frame kept under the record's DWG_NOM, if any
};

// The catalogue of one scan; lives on the caller's stack.
class TQnSchemaBase : public TLinkbaseQuery {
 public:
  // Registers the unique-identifier application in the database (none: the current one).
  explicit TQnSchemaBase(dk::DkDatabase* database = nullptr);
  virtual ~TQnSchemaBase();
  TQnSchemaBase(const TQnSchemaBase&) = delete;
  TQnSchemaBase& operator=(const TQnSchemaBase&) = delete;

  // The frame data of the drawing (kept per drawing name, refreshed) and its terminal block
  // names.
  virtual void LoadDrawing(dk::DkDatabase* database);
  // UBI_IDX, UBI_TIP and FUN_IDX from the record's codes (-1 when not listed).
  virtual void FillRecord(REntData* record);

  // The drawing's location and function codes and their indexes, read again.
  void LoadCodes(dk::DkDatabase* database);
  // Drops the code lists (frames stay).
  void Clear();
  // Makes the record of one entity and sends it (one step of the batch): 1 when the entity's
  // identifier was made or replaced, else 0.
  int UpdateEntity(const dk::DkEntity& entity, int32_t flags, int32_t counter, void* connector,
                   TQnManagerBase& manager);

  TAttr* LocationCodes = nullptr;
  TAttr* FunctionCodes = nullptr;
  CSortStringArray LocationIndex{false};
  CSortStringArray FunctionIndex{false};
  bool CodesLoaded = false;
  TSheetFrames SheetFrames;
  // The scan's shared values, kept while a model-space scan runs (null outside).
  TSchemaScan* Scan = nullptr;
  QString TerminalBlockNames[5];  // NMORSSTD, NBLCMORS1 .. NBLCMORS4, 63 characters at most

  // The loader of every wire of the scan, made at the first one.
  CWireDataLoader& WireLoader();

 private:
  std::unique_ptr<CWireDataLoader> wireLoader_;
};

// Sends every model-space entity of the database (none: the current drawing) to the
// connector with the flags, then ends the batch. Erased entities only without the query bit.
void ScanModelSpaceForSchema(TQnManagerBase* manager, TQnSchemaBase* schema, void* connector, int32_t flags,
                             dk::DkDatabase* database);

// The connector's DbcUpdate, checked: 0 when it is not bound.
int32_t SendRecord(TQnManagerBase& manager, void* connector, REntData* record, int32_t flags, int32_t counter);

// Writes `text` into a record field of `width` units, at most `cut` characters; a text that
// fills the field has no terminator.
void PutField(char16_t* field, size_t width, const QString& text, size_t cut);
template <size_t N>
void PutField(char16_t (&field)[N], const QString& text, size_t cut = N - 1) {
  PutField(field, N, text, cut);
}
QString FieldText(const char16_t* field, size_t width);
template <size_t N>
QString FieldText(const char16_t (&field)[N]) {
  return FieldText(field, N);
}
// The field's text up to its terminator, viewed in place.
template <size_t N>
QStringView FieldView(const char16_t (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return QStringView(field, qsizetype(n));
}

// The record's owned parts freed and cleared.
void FreeRecordParts(REntData& record);

}  // namespace engine
