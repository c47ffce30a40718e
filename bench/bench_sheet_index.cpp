// The sheet index of a schematic and the title fields it writes (sheet, location, function,
// neighbours and total of every title block) on drawings of 100, 400 and 1,600 sheets of like
// content: each sheet a layer triple with its record, a title block of six fields and twenty
// lines. Reported per sheet (which should not grow with the drawing: the title blocks are
// found in one pass) and over one walk of the drawing kit opening every model-space entity
// and its attributes (target: 3 at most).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench_qt_main.h"
#include "bench_drawing.h"
#include "bench_support.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_index.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_tables.h"

namespace {

constexpr int kLinesPerSheet = 20;
const char* const kTitleTags[] = {"FOG", "UBI_CAR", "FUN_CAR", "FOGPREC", "FOGSEG", "TOTFOG"};

std::unique_ptr<dk::DkDatabase> MakeDrawing(int sheets) {
  auto db = dk::DkDatabase::create();
  db->setFileName(QStringLiteral("/bench/plant.dwg"));
  engine::SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("CART"), db.get());
  engine::SetDrawingVariable(QStringLiteral("UseSheetUbiFun"), 1, db.get());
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
    engine::SetSheetData(sheet, QString::number((s - 1) % (sheets / 4) + 1), QStringLiteral("A%1").arg((s - 1) / (sheets / 4) + 1),
                         QStringLiteral("F1"), 2, db.get());
    const QString layer = engine::MakeSheetLayerName(sheet, engine::slkDrawing);
    dk::DkObjectId reference;
    engine::InsertBlockReference(cart, {0, 0, 0}, reference, db.get(), 0, 1, layer);
    for (int i = 0; i < kLinesPerSheet; ++i) engine::CreateLineOnLayer({0, double(i), 0}, {100, double(i), 0}, -1, layer, {}, db.get());
  }
  return db;
}

dk::DkDatabase& Drawing(int sheets) { return qn::bench::CachedDrawing<MakeDrawing>(sheets); }

// One walk of the kit over the same drawing: every model-space entity opened for read, and
// each attribute of a block reference.
double KitWalkSeconds(dk::DkDatabase& db) {
  double best = 1e30;
  for (int pass = 0; pass < 5; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForRead);
    size_t opened = 0;
    for (const dk::DkObjectId& id : space->entityIds()) {
      dk::DkEntity* entity = db.open<dk::DkEntity>(id, dk::DkOpenMode::kForRead);
      if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity)) {
        for (dk::DkHandle h : reference->attributes()) {
          db.open<dk::DkAttribute>(db.idOf(h), dk::DkOpenMode::kForRead)->close();
          ++opened;
        }
      }
      entity->close();
      ++opened;
    }
    space->close();
    benchmark::DoNotOptimize(opened);
    best = std::min(best, qn::bench::secondsSince(start));
  }
  return best;
}

void BM_SheetIndexAndTitleFields(benchmark::State& state) {
  const int sheets = static_cast<int>(state.range(0));
  dk::DkDatabase& db = Drawing(sheets);
  engine::SetCurrentDrxDb(&db);
  double best = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine::CSheetRefIndex index(&db);
    index.Load();
    benchmark::DoNotOptimize(index.WriteSheetTitleFields());
    best = std::min(best, qn::bench::secondsSince(start));
  }
  engine::SetCurrentDrxDb(nullptr);
  const double walk = KitWalkSeconds(db);
  state.counters["us_per_sheet"] = best * 1e6 / sheets;
  state.counters["walk_us_per_sheet"] = walk * 1e6 / sheets;
  state.counters["over_kit_walk"] = best / walk;
}
BENCHMARK(BM_SheetIndexAndTitleFields)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

QN_BENCHMARK_MAIN_WITH_QT()
