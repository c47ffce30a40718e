// A block definition for the tests: a line and one attribute definition per tag (prompt = tag).
#pragma once

#include "engine/objects/entity_primitives.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_tables.h"

#include <QStringList>

#include <memory>

inline dk::DkObjectId MakeTaggedBlock(dk::DkDatabase& db, const QString& name, const QStringList& tags = {}) {
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(name);
  auto* table = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId id = table->add(std::move(record));
  table->close();
  auto* block = db.open<dk::DkBlockTableRecord>(id, dk::DkOpenMode::kForWrite);
  engine::AddLineToBlock(*block, {0, 0, 0}, {10, 5, 0});
  for (const QString& tag : tags) {
    auto definition = std::make_unique<dk::DkAttributeDefinition>();
    definition->tag = tag;
    definition->prompt = tag;
    block->appendEntity(std::move(definition));
  }
  block->close();
  return id;
}

// The empty block a drawn table's anchor is a reference of (TABRIF), made when missing.
inline void MakeTableAnchorBlock(dk::DkDatabase& db) {
  auto* table = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
  if (table->getAt(QStringLiteral("TABRIF")).isNull()) {
    auto record = std::make_unique<dk::DkBlockTableRecord>();
    record->setName(QStringLiteral("TABRIF"));
    table->add(std::move(record));
  }
  table->close();
}
