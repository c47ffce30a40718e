// The engine's share of the sheet cross-reference update: the records of every model-space
// component and wire made and handed to the connector's update procedure (a tap that takes
// them and does nothing, so the connector's own work is left out), on drawings of 1,000,
// 4,000 and 16,000 components with as many wires, 50 of each per sheet. Reported per
// component (which should not grow with the drawing) and over one walk of the drawing kit
// reading every model-space entity's attributes and extended data (target: 3 at most).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench_qt_main.h"
#include "bench_drawing.h"
#include "bench_support.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/unique_ids.h"
#include "engine/schema/schema_manager.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_tables.h"

namespace {

constexpr int kPerSheet = 50;
const char* const kTags[] = {"CODICE2", "SIGLA", "UBIC1", "FUNZ1", "DESC1", "C1", "C2", "D1"};

std::unique_ptr<dk::DkDatabase> MakeDrawing(int components) {
  auto db = dk::DkDatabase::create();
  db->setFileName(QStringLiteral("/bench/plant.dwg"));
  engine::SetDrawingVariable(QStringLiteral("POSCOL"), QStringLiteral("2"), db.get());
  engine::SetDrawingVariable(QStringLiteral("LCOL"), 40, db.get());
  engine::SetDrawingVariable(QStringLiteral("LRIGA"), 50, db.get());
  engine::SetDrawingVariable(QStringLiteral("YRIF"), 300, db.get());
  engine::EnsureRegApp(QString::fromUtf16(engine::kUniqueIdApplication), db.get());
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(QStringLiteral("RELE"));
  auto* table = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId block = table->add(std::move(record));
  table->close();
  for (int c = 0; c < components; ++c) {
    const QString sheet = QString::number(c / kPerSheet + 1);
    if (c % kPerSheet == 0) engine::CreateSheetLayers(sheet, db.get());
    const dk::DkPoint3 at{double(c % 10) * 40 + 5, double(c % kPerSheet / 10) * 50 + 20, 0};
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = block.handle;
    reference->position = at;
    reference->setLayer(engine::MakeSheetLayerName(sheet, engine::slkDrawing));
    const dk::DkObjectId id = engine::AppendToModelSpace(std::move(reference), db.get());
    auto* opened = db->open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    for (const char* tag : kTags) {
      auto attribute = std::make_unique<dk::DkAttribute>();
      attribute->tag = QLatin1String(tag);
      attribute->text = QStringLiteral("%1%2").arg(QLatin1String(tag)).arg(c);
      opened->appendAttribute(std::move(attribute));
    }
    opened->close();
    auto line = std::make_unique<dk::DkLine>();
    line->start = at;
    line->end = {at.x + 30, at.y, 0};
    line->setLayer(engine::MakeSheetLayerName(sheet, engine::slkWires));
    engine::AppendToModelSpace(std::move(line), db.get());
  }
  return db;
}

dk::DkDatabase& Drawing(int components) { return qn::bench::CachedDrawing<MakeDrawing>(components); }

int32_t TakeRecord(void*, REntData* record, int32_t, int32_t) {
  benchmark::DoNotOptimize(record);
  return 0;
}

// One walk of the kit: every model-space entity opened, its attributes and extended data read.
double KitWalkSeconds(dk::DkDatabase& db) {
  double best = 1e30;
  for (int pass = 0; pass < 3; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForRead);
    size_t read = 0;
    for (const dk::DkObjectId& id : space->entityIds()) {
      dk::DkEntity* entity = db.open<dk::DkEntity>(id, dk::DkOpenMode::kForRead);
      read += entity->xData().size();
      if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity))
        for (dk::DkHandle h : reference->attributes()) {
          auto* attribute = db.open<dk::DkAttribute>(db.idOf(h), dk::DkOpenMode::kForRead);
          read += size_t(attribute->text.size());
          attribute->close();
        }
      entity->close();
    }
    space->close();
    benchmark::DoNotOptimize(read);
    best = std::min(best, qn::bench::secondsSince(start));
  }
  return best;
}

void BM_SchemaFeed(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  dk::DkDatabase& db = Drawing(components);
  engine::SetCurrentDrxDb(&db);
  engine::TQnManagerBase manager;
  manager.DbcUpdate = reinterpret_cast<void*>(&TakeRecord);
  {
    // The identifiers are made once, as the first update of a drawing does.
    engine::TQnSchemaBase schema(&db);
    engine::ScanModelSpaceForSchema(&manager, &schema, &manager, engine::dbcQuery, &db);
  }
  double best = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine::TQnSchemaBase schema(&db);
    engine::ScanModelSpaceForSchema(&manager, &schema, &manager, engine::dbcQuery, &db);
    best = std::min(best, qn::bench::secondsSince(start));
  }
  engine::SetCurrentDrxDb(nullptr);
  const double walk = KitWalkSeconds(db);
  state.counters["us_per_component"] = best * 1e6 / components;
  state.counters["walk_us_per_component"] = walk * 1e6 / components;
  state.counters["over_kit_walk"] = best / walk;
}
BENCHMARK(BM_SchemaFeed)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

QN_BENCHMARK_MAIN_WITH_QT()
