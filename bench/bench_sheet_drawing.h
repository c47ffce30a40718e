// The drawing of a sheet set of `sheets` sheets of like content: each sheet a layer triple with
// its record (location and function from four locations and one function), a title block of
// six fields and twenty lines on its drawing layer.
#pragma once

#include <memory>

#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_tables.h"

namespace qn::bench {

// Builds a drawing in memory whose content per sheet stays the same as the number of sheets grows,
// so costs per sheet can be compared between sizes. Variables and location codes go in first, then
// the title block definition, and last the sheets that refer to them. The returned database
// belongs to the caller.
constexpr int kLinesPerSheet = 20;
// The sheet index bench prints the fields in this order, so reordering the tags changes the
// columns of its dump.
inline const char* const kTitleTags[] = {"FOG", "UBI_CAR", "FUN_CAR", "FOGPREC", "FOGSEG", "TOTFOG"};

inline std::unique_ptr<dk::DkDatabase> MakeSheetSetDrawing(int sheets) {
  auto db = dk::DkDatabase::create();
  db->setFileName(QStringLiteral("/bench/plant.dwg"));
  engine::SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("CART"), db.get());
  engine::SetDrawingVariable(QStringLiteral("UseSheetUbiFun"), 1, db.get());
  // Both %1 are replaced by the one arg call: l = 2 gives U;A2;Quadro;;;;2.
  for (int l = 1; l <= 4; ++l) engine::AddLocFuncCode(QStringLiteral("U;A%1;Quadro;;;;%1").arg(l), db.get());
  engine::AddLocFuncCode(QStringLiteral("F;F1;Macchina;;;;1"), db.get());
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(QStringLiteral("CART"));
  auto* table = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId cart = table->add(std::move(record));
  table->close();
  auto* block = db->open<dk::DkBlockTableRecord>(cart, dk::DkOpenMode::kForWrite);
  engine::AddLineToBlock(*block, {0, 0, 0}, {420, 0, 0});
  for (const char* tag : kTitleTags) {
    auto definition = std::make_unique<dk::DkAttributeDefinition>();
    definition->tag = QLatin1String(tag);
    block->appendEntity(std::move(definition));
  }
  block->close();
  for (int s = 1; s <= sheets; ++s) {
    const QString sheet = QString::number(s);
    engine::CreateSheetLayers(sheet, db.get());
    // The number restarts at 1 for each location: of 100 sheets each location takes 25, so sheet
    // 26 is number 1 of A2 and sheet 100 number 25 of A4. The count must be at least 4, since
    // sheets / 4 is a divisor, and a multiple of 4 to stop at A4.
    engine::SetSheetData(sheet, QString::number((s - 1) % (sheets / 4) + 1), QStringLiteral("A%1").arg((s - 1) / (sheets / 4) + 1),
                         QStringLiteral("F1"), 2, db.get());
    const QString layer = engine::MakeSheetLayerName(sheet, engine::slkDrawing);
    dk::DkObjectId reference;
    engine::InsertBlockReference(cart, {0, 0, 0}, reference, db.get(), 0, 1, layer);
    for (int i = 0; i < kLinesPerSheet; ++i) engine::CreateLineOnLayer({0, double(i), 0}, {100, double(i), 0}, -1, layer, {}, db.get());
  }
  return db;
}

}  // namespace qn::bench
