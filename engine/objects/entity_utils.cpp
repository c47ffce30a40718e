// Entity, block and layer utilities of the engine.
#include "engine/objects/entity_utils.h"

#include "engine/env/drawing_setup.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/vars/drawing_variables.h"
#include "engine/view/dwg_write.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/util/library_blocks.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_operations.h"
#include "platform/drawkit/dwg/dk_dwg.h"

#include <QFileInfo>

namespace engine {

namespace {
dk::DkDatabase* Resolve(dk::DkDatabase* database) { return database ? database : CurrentDatabase(); }
}  // namespace

dk::DkObjectId AppendToModelSpace(std::unique_ptr<dk::DkEntity> entity, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db || !entity) return {};
  auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
  dk::DkObjectId id;
  try {
    id = space->appendEntity(std::move(entity));
  } catch (...) {
    space->close();
    throw;
  }
  space->close();
  return id;
}

std::vector<dk::DkObjectId> ModelSpaceEntityIds(dk::DkDatabase& database) {
  auto* space = OpenOrNull<dk::DkBlockTableRecord>(database.modelSpaceId(), dk::DkOpenMode::kForRead);
  if (!space) return {};
  std::vector<dk::DkObjectId> ids = space->entityIds();
  space->close();
  return ids;
}

bool EraseEntity(const dk::DkObjectId& id) {
  if (id.isNull()) return false;
  const dk::DkObject* object = id.db->peek(id.handle);
  if (!object) return false;
  if (object->isErased()) return true;
  try {
    dk::DkObject* opened = id.db->openObject(id, dk::DkOpenMode::kForWrite);
    opened->erase();
    opened->close();
  } catch (const dk::DkError&) {
    return false;
  }
  return true;
}

bool GetEntityArrayExtents(const std::vector<const dk::DkEntity*>& entities, dk::DkDatabase* database, dk::DkPoint3& minimum,
                           dk::DkPoint3& maximum) {
  dk::DkDatabase* db = Resolve(database);
  dk::DkExtents all;
  for (const dk::DkEntity* entity : entities) {
    if (!entity) continue;
    static const dk::DkTextMetrics plainMetrics;
    const dk::DkDatabase* home = entity->database() ? entity->database() : db;
    const dk::DkTextMetrics& metrics = home ? home->textMetrics() : plainMetrics;
    try {
      if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity))
        all.merge(reference->extentsOf(metrics, true, db));
      else
        all.merge(entity->extents(metrics));
    } catch (const dk::DkError&) {
      // A kind without extents adds nothing.
    }
  }
  if (!all.isValid()) return false;
  minimum = all.min;
  maximum = all.max;
  return true;
}

QString BlockNameFromPath(const QString& path) {
  QString name = GetFileName(path);
  if (name.endsWith(QStringLiteral(".dwg"), Qt::CaseInsensitive) || name.endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive))
    name.chop(4);
  return name;
}

dk::DkObjectId FindBlockDefinition(const QString& name, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db || name.isEmpty()) return {};
  const auto* table = db->table(db->blockTableId().handle);
  return table ? table->getAt(name) : dk::DkObjectId{};
}

bool InsertBlockFromDwgFile(const QString& path, dk::DkObjectId& block, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return false;
  std::unique_ptr<dk::DkDatabase> side;
  try {
    side = dk::readDrawingFile(path);
  } catch (const dk::DkError&) {
    return false;
  }
  if (!side) return false;
  block = dk::insertBlock(*db, BlockNameFromPath(path), *side);
  return !block.isNull();
}

bool GetLibraryBlock(const QString& name, dk::DkObjectId& block, dk::DkDatabase* database) {
  const QString given = name.left(255);
  block = FindBlockDefinition(BlockNameFromPath(given), database);
  if (!block.isNull()) return true;
  // A drawing file is taken by its full path only: a bare or relative name would depend on
  // the folder the program happens to run in.
  QString file = QFileInfo(given).isAbsolute() ? given : QString();
  if (!file.isEmpty() && !QFileInfo(file).isFile()) {
    const int slash = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot > slash) file.truncate(dot);
    file += QStringLiteral(".dwg");
  }
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    // Only a plain name reaches the library folders.
    if (BlockNameFromPath(given) != given || FindLibraryBlockFile(given, file) != 0) {
      ShowError(LoadResString(227).replace(QStringLiteral("%s"), given));
      return false;
    }
  }
  return InsertBlockFromDwgFile(file, block, database);
}

void AddAttributesFromDefinition(dk::DkBlockReference& reference, const dk::DkObjectId& block, const dk::DkMatrix* matrix) {
  const auto* definition = OpenOrNull<dk::DkBlockTableRecord>(block, dk::DkOpenMode::kForRead);
  if (!definition) return;
  const std::vector<dk::DkHandle> entities = definition->entities();
  const_cast<dk::DkBlockTableRecord*>(definition)->close();
  for (dk::DkHandle h : entities) {
    const auto* attdef = dynamic_cast<const dk::DkAttributeDefinition*>(block.db->peek(h));
    if (attdef && !attdef->isErased()) AppendAttributeFromDefinition(reference, *attdef, matrix);
  }
}

void AddAttributesAsPlaced(dk::DkBlockReference& reference) {
  dk::DkDatabase* db = reference.database();
  if (!db) return;
  const dk::DkMatrix turn = reference.blockTransform() * dk::DkMatrix::translation(-reference.position.x, -reference.position.y);
  AddAttributesFromDefinition(reference, db->idOf(reference.block), &turn);
}

bool GetEntityExtents(const dk::DkEntity* entity, dk::DkPoint3& minimum, dk::DkPoint3& maximum) {
  if (!entity) return false;
  static const dk::DkTextMetrics plainMetrics;
  const dk::DkDatabase* db = entity->database();
  const dk::DkTextMetrics& metrics = db ? db->textMetrics() : plainMetrics;
  dk::DkExtents extents;
  try {
    const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity);
    // The block's geometry alone: the same as hiding the visible attributes for the while.
    extents = reference && db ? reference->extentsOf(metrics, false) : entity->extents(metrics);
  } catch (const dk::DkError&) {
    return false;
  }
  if (!extents.isValid()) return false;
  minimum = extents.min;
  maximum = extents.max;
  return true;
}

void SetEntityLinetype(dk::DkEntity& entity, bool hidden, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  entity.setLinetype(QStringLiteral("Continuous"));
  const dk::DkSymbolTable* linetypes = db ? db->table(db->linetypeTableId().handle) : nullptr;
  if (hidden && linetypes && linetypes->has(QStringLiteral("HIDDEN"))) entity.setLinetype(QStringLiteral("HIDDEN"));
}

void SetWindowsColour(dk::DkEntity& entity, uint32_t colour) {
  if (colour == 0 || colour == 0xFFFFFF) {
    entity.setColorIndex(7);
  } else if (colour == 0xFFFFFFE0u) {
    entity.setColorIndex(dk::kColorByBlock);
  } else {
    const int red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    entity.setTrueColor((red << 16) | (green << 8) | blue);
  }
}

bool CreateSolidHatch(dk::DkObjectId& boundary, dk::DkObjectId& hatch, uint32_t colour, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return false;
  auto* source = OpenOrNull<dk::DkEntity>(boundary, dk::DkOpenMode::kForWrite);
  if (!source) return false;
  std::vector<std::vector<dk::DkPoint3>> outline;
  try {
    outline = source->outline(db->textMetrics());
  } catch (const dk::DkError&) {
  }
  if (outline.empty() || outline.front().size() < 3) {
    source->close();
    return false;
  }
  auto fill = std::make_unique<dk::DkHatch>();
  fill->pattern = QStringLiteral("SOLID");
  fill->solid = true;
  fill->associative = false;
  // On the boundary's layer: a fill on the kit's default layer would belong to no sheet, and
  // would stay in sight when another sheet is shown.
  fill->setLayer(source->layer());
  SetWindowsColour(*fill, colour);
  dk::DkHatchLoop loop;
  loop.flags = 1 | 2;  // external, polyline
  std::vector<dk::DkPoint3> points = outline.front();
  if (points.size() > 3 && points.front() == points.back()) points.pop_back();
  for (const dk::DkPoint3& p : points) loop.polyline.push_back({p});
  loop.closed = true;
  fill->loops.push_back(loop);
  std::unique_ptr<dk::DkObject> copy = source->cloneDetached();
  source->close();
  hatch = AppendToModelSpace(std::move(fill), db);
  // The boundary follows the hatch, so that it is drawn over the fill.
  auto* entityCopy = dynamic_cast<dk::DkEntity*>(copy.get());
  if (!entityCopy) return true;
  copy.release();
  const dk::DkObjectId moved = AppendToModelSpace(std::unique_ptr<dk::DkEntity>(entityCopy), db);
  EraseEntity(boundary);
  boundary = moved;
  return true;
}

bool ExportEntitiesToDwg(const std::vector<dk::DkObjectId>& ids, const dk::DkPoint3& base, const QString& path,
                         dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return false;
  std::unique_ptr<dk::DkDatabase> exported = dk::wblock(*db, ids, base);
  if (!exported) return false;
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(exported->peek(exported->modelSpaceId().handle));
  for (const dk::DkObjectId& id : space ? space->entityIds() : std::vector<dk::DkObjectId>{}) {
    auto* entity = exported->open<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
    entity->setLayer(QStringLiteral("0"));
    entity->close();
  }
  QString name = path.mid(std::max({path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')),
                                    path.lastIndexOf(QLatin1Char(':'))}) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return false;
  const dk::DkObjectId block = dk::insertBlock(*db, name, *exported);
  if (block.isNull()) return false;
  WriteDwgFile(*exported, path, 23);
  for (const dk::DkObjectId& id : ids) EraseEntity(id);
  return true;
}

bool InsertBlockReference(const dk::DkObjectId& block, const dk::DkPoint3& point, dk::DkObjectId& reference,
                          dk::DkDatabase* database, double rotation, double scale, const QString& layer) {
  dk::DkDatabase* db = Resolve(database);
  if (!db || block.isNull()) return false;
  if (scale == -1) scale = GetSymbolScale(db);
  auto made = std::make_unique<dk::DkBlockReference>();
  made->block = block.handle;
  made->position = point;
  const QString current = db->headerText(QStringLiteral("$CLAYER"), QStringLiteral("0"));
  if (layer.isEmpty()) made->setLayer(current);
  else if (LayerExists(layer, *db)) made->setLayer(layer);
  reference = AppendToModelSpace(std::move(made), db);
  if (reference.isNull()) return false;
  auto* opened = db->open<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite);
  AddAttributesFromDefinition(*opened, block);
  if (scale != 0) opened->transformBy(dk::DkMatrix::scaling(scale, scale, point));
  opened->transformBy(dk::DkMatrix::rotation(rotation, point));
  opened->close();
  return true;
}

bool LayerExists(const QString& name, dk::DkDatabase& database) {
  const dk::DkSymbolTable* layers = database.table(database.layerTableId().handle);
  return layers && layers->has(name);
}

void CreateLayer(const QString& name, int colour, dk::DkDatabase* database) {
  dk::DkDatabase* db = Resolve(database);
  if (!db) return;
  auto layer = std::make_unique<dk::DkLayerTableRecord>();
  try {
    layer->setName(name);
    if (colour != 0 && colour != 256) layer->setColorIndex(colour);
    auto* table = db->open<dk::DkSymbolTable>(db->layerTableId(), dk::DkOpenMode::kForWrite);
    try {
      table->add(std::move(layer));
    } catch (const dk::DkError&) {
      // a name already taken: the layer is there
    }
    table->close();
  } catch (const dk::DkError&) {
  }
}

}  // namespace engine
