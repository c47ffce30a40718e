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
#include "bench_sheet_drawing.h"
#include "bench_support.h"
#include "engine/sheets/sheet_index.h"

namespace {

dk::DkDatabase& Drawing(int sheets) { return qn::bench::CachedDrawing<qn::bench::MakeSheetSetDrawing>(sheets); }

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
