// Drawing files inserted into the current drawing.
#include "engine/macros/drawing_library.h"

#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/block_insertion.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_host_services.h"
#include "platform/drawkit/dk_operations.h"
#include "platform/drawkit/dk_tables.h"

#include "platform/win/message_presenter.h"

#include <QFileInfo>

namespace engine {

// Copies the model space of another drawing into the current one. InsertFile reads the file and
// settles the point, which is given by the caller, picked with a temporary preview block or,
// without dlPlace, left at the source's own base; InsertDatabase then makes the copy. On the way
// the source is changed in memory: its entities move to the current sheet's layers and its layers
// are purged before PrepareSource sees it. AfterInsert follows the copy.
dk::DkPoint3 InsertionBase(const dk::DkDatabase& db) {
  if (const dk::DkResBufChain* base = db.headerVariable(QStringLiteral("$INSBASE")); base && !base->empty())
    return base->front().point;
  return {};
}

namespace {

void SetInsertionBase(dk::DkDatabase& db, const dk::DkPoint3& point) {
  db.setHeaderVariable(QStringLiteral("$INSBASE"), {dk::DkResBuf::ofPoint(10, point)});
}

// The layer of the database, by name (exact), or null.
dk::DkLayerTableRecord* FindLayer(dk::DkDatabase& db, const QString& name) {
  return dynamic_cast<dk::DkLayerTableRecord*>(db.recordNamed(db.layerTableId().handle, name));
}

// The layer among the three whose prefix (two characters, letter case counts) the name has.
const QString* SheetLayerFor(const QString& layer, const QString (&names)[3]) {
  // Only the prefix decides, so the source's sheet number does not matter: with a D_ name in the
  // list, D_7 goes to that name, while d_7 and 0 match nothing and give null. The result points
  // into the caller's array.
  for (const QString& name : names)
    if (layer.size() >= 2 && QStringView(layer).left(2) == QStringView(name).left(2)) return &name;
  return nullptr;
}

// Returned by value, so callers loop over their own list while they open and change the entities.
// A model space that cannot be found gives an empty list.
std::vector<dk::DkObjectId> ModelSpaceIds(dk::DkDatabase& db) {
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db.peek(db.modelSpaceId().handle));
  return space ? space->entityIds() : std::vector<dk::DkObjectId>{};
}

}  // namespace

// The flag lives only for this call; the caller sees just the return value of ProcessDatabase.
bool CIteratorData::Run() {
  bool flag = false;
  return ProcessDatabase(CurrentDatabase(), flag);
}

bool CDrawingLibrary::InsertFile(QString& path, int flags, dk::DkPoint3* position, const QStringList* variants) {
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    // The path is put into the text first and the whole is printed through %ls, so a percent sign
    // in a file name is not taken for a format.
    CmdPrintf(L"%ls", LoadResString(675).replace(QLatin1String("%s"), path).toStdWString().c_str());
    return false;
  }
  std::unique_ptr<dk::DkDatabase> source;
  try {
    source = dk::hostServices().readFile(path);
  } catch (const std::exception&) {
    // A reader that throws and one that returns null both end at message 960 below.
    source.reset();
  }
  if (!source) {
    ShowResMessage(960, path, win::MB_OK | win::MB_ICONWARNING);
    return false;
  }
  // Without dlPlace the position is output only: it receives the source's base, and it is written
  // back even when nothing was inserted.
  if (!(flags & dlPlace)) {
    dk::DkPoint3 found;
    const bool done = InsertDatabase(source.get(), flags, found);
    if (position) *position = found;
    return done;
  }
  if (position) return InsertDatabase(source.get(), flags, *position);
  dk::DkPoint3 picked;
  int variantIndex = -1;
  switch (PlaceDrawingInteractive(source.get(), picked, variants, variantIndex)) {
    case 1:
      return InsertDatabase(source.get(), flags, picked);
    case 2:
      if (variants && variantIndex >= 0 && variantIndex < variants->size()) {
        source.reset();
        QString variant = variants->at(variantIndex);
        const bool done = InsertFile(variant, flags, nullptr, variants);
        if (done) path = variant;
        return done;
      }
      return false;
    default:
      return false;
  }
}

// Needs a current drawing. Works on the source in place, so the order of the steps below matters
// and the source is no longer as it was read.
bool CDrawingLibrary::InsertDatabase(dk::DkDatabase* source, int flags, dk::DkPoint3& position) {
  dk::DkDatabase* target = CurrentDatabase();
  if (!source || !target) return false;
  QString drawingLayer;
  try {
    if (!(flags & dlKeepLayers)) {
      QString sheet;
      // The mapping needs a sheet to map to; without one the insertion stops before the source is
      // touched.
      if (!GetCurrentSheetNumber(sheet, target) || sheet.isEmpty()) return false;
      if (FindLayer(*source, QStringLiteral("0")) && source->headerText(QStringLiteral("$CLAYER")) != QLatin1String("0"))
        source->setHeaderText(QStringLiteral("$CLAYER"), 8, QStringLiteral("0"));
      // Index 0 is drawing, 1 wires and 2 texts, here and in colourKeys; the two arrays must stay
      // in step.
      const QString names[3] = {MakeSheetLayerName(sheet, slkDrawing), MakeSheetLayerName(sheet, slkWires),
                                MakeSheetLayerName(sheet, slkTexts)};
      const char* colourKeys[3] = {"COLDRAW", "COLFILI", "COLTESTI"};
      for (int i = 0; i < 3; ++i)
        CreateLayer(names[i], int(GetDictDouble(QStringLiteral("QNVARS"), QString::fromLatin1(colourKeys[i]), 1, target)), target);
      // Runs after the layers exist in the target, since their colours are taken from there. A
      // layer the source already has keeps its own colour.
      for (const QString& name : names)
        if (!FindLayer(*source, name))
          if (const dk::DkLayerTableRecord* own = FindLayer(*target, name)) CreateLayer(name, own->colorIndex(), source);
      for (const dk::DkObjectId& id : ModelSpaceIds(*source)) {
        auto* entity = source->open<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
        if (const QString* layer = SheetLayerFor(entity->layer(), names); layer && FindLayer(*source, *layer)) entity->setLayer(*layer);
        // Attributes are reached through their block reference by handle, so their layers are
        // mapped separately from the reference's own.
        if (auto* reference = dynamic_cast<dk::DkBlockReference*>(entity))
          for (dk::DkHandle h : reference->attributes())
            if (auto* attribute = dynamic_cast<dk::DkEntity*>(source->peekMutable(h))) {
              const QString* layer = SheetLayerFor(attribute->layer(), names);
              if (!layer || !FindLayer(*source, *layer)) continue;
              attribute->upgradeOpen();
              attribute->setLayer(*layer);
              attribute->close();
            }
        entity->close();
      }
      drawingLayer = names[0];
    }
    // Has to follow the mapping: until the entities have moved, their old layers are still in use.
    PurgeLayers(source);
    PrepareSource(*source, drawingLayer);
    // Read after PrepareSource, so a base changed by the derived class counts.
    const dk::DkPoint3 base = InsertionBase(*source);
    dk::DkMatrix transform;
    // Moves the base onto the wanted point: base (10, 5) and position (110, 55) shift everything
    // by (100, 50). Z is not shifted.
    if (flags & dlPlace)
      transform = dk::DkMatrix::translation(position.x - base.x, position.y - base.y);
    else
      position = base;
    std::vector<dk::DkObjectId> created = dk::insertModelSpace(*target, *source, transform);
    std::vector<dk::DkObjectId> newIds(created.rbegin(), created.rend());
    // Called even when the copy produced nothing; the hook then gets an empty list and false.
    AfterInsert(*target, newIds, !newIds.empty(), position);
    return !newIds.empty();
  } catch (const dk::DkError& e) {
    CmdPrintf(L"\n%ls", e.message().toStdWString().c_str());
    return false;
  }
}

// Copies the source into a scratch database, inserts that as a temporary block and lets the user
// place it. Only the position of the placed reference is kept. The source itself stays unchanged,
// ready for InsertDatabase.
int CDrawingLibrary::PlaceDrawingInteractive(dk::DkDatabase* source, dk::DkPoint3& position, const QStringList* variants,
                                             int& variantIndex) {
  dk::DkDatabase* target = CurrentDatabase();
  if (!source || !target) return 0;
  int result = 0;
  dk::DkObjectId block;
  try {
    auto preview = dk::DkDatabase::create();
    preview->disableUndoRecording(true);
    dk::insertModelSpace(*preview, *source, dk::DkMatrix());
    // InsertDatabase later subtracts the source's base, so the preview must carry the same one for
    // the picked point to fit.
    SetInsertionBase(*preview, InsertionBase(*source));
    for (const dk::DkObjectId& id : ModelSpaceIds(*preview)) {
      auto* entity = preview->open<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
      // Puts the preview on layer 0 so that the purge below can drop the layers this empties,
      // rather than carry them into the current drawing.
      entity->setLayer(QStringLiteral("0"));
      if (auto* reference = dynamic_cast<dk::DkBlockReference*>(entity))
        for (dk::DkHandle h : reference->attributes())
          if (auto* attribute = dynamic_cast<dk::DkAttribute*>(preview->peekMutable(h))) {
            attribute->upgradeOpen();
            // Set on the preview's copy only; the attributes that are finally inserted keep their
            // flags.
            attribute->flags |= 1;
            attribute->setLayer(QStringLiteral("0"));
            attribute->close();
          }
      entity->close();
    }
    PurgeLayers(preview.get());
    // A fresh UUID as the name keeps the temporary block from clashing with a block of the
    // drawing.
    block = dk::insertBlock(*target, NewUuidString(), *preview);
    TInsertExtra extra;
    if (variants)
      for (const QString& variant : *variants) extra.names << GetFileTitle(variant);
    dk::DkObjectId reference;
    if (InsertBlockInteractive(block, reference, 18, 1, 1, 1, 1, 0, nullptr, {}, variants ? &extra : nullptr)) {
      // The reference served only to find the point. The result becomes 1 only once it has been
      // opened and its position read.
      if (auto* placed = OpenOrNull<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite)) {
        position = placed->position;
        placed->erase();
        placed->close();
        result = 1;
      }
    }
  } catch (const dk::DkError& e) {
    CmdPrintf(L"\n%ls", e.message().toStdWString().c_str());
  }
  // Stands after the try block, so the temporary definition is removed after a placement, a cancel
  // or a caught kit error alike.
  if (auto* definition = OpenOrNull<dk::DkBlockTableRecord>(block, dk::DkOpenMode::kForWrite)) {
    definition->erase();
    definition->close();
  }
  variantIndex = -1;  // the placement reports no chosen variant
  return result;
}

}  // namespace engine
