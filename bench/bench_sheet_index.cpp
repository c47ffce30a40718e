// The sheet index of a schematic and the title fields it writes (sheet, location, function,
// neighbours and total of every title block) on drawings of 100, 400 and 1,600 sheets of like
// content: each sheet a layer triple with its record, a title block of six fields and twenty
// lines. Reported per sheet (which should not grow with the drawing: the title blocks are
// found in one pass) and over one walk of the drawing kit opening every model-space entity
// and its attributes (target: 3 at most).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include <QFile>
#include <QTextStream>

#include "bench_qt_main.h"
#include "bench_drawing.h"
#include "bench_sheet_drawing.h"
#include "bench_support.h"
#include "engine/objects/block_attributes.h"
#include "engine/sheets/sheet_index.h"
#include "platform/drawkit/dk_dxf.h"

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
  // The records in index order and the fields written, as text, and the drawing as DXF, for
  // comparing what two builds make.
  if (const char* dump = std::getenv("QN_BENCH_SHEET_INDEX_DUMP")) {
    const QString base = QStringLiteral("%1/S%2").arg(QString::fromLocal8Bit(dump)).arg(sheets);
    QFile file(base + QStringLiteral(".txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      QTextStream out(&file);
      engine::CSheetRefIndex index(&db);
      index.Load();
      for (int i = 0; i < index.Count(); ++i) {
        const TSheetData& sheet = index.At(i);
        const QString layer = engine::SheetField(sheet.LayerName);
        out << layer << '|' << engine::SheetField(sheet.SheetNumber) << '|' << engine::SheetField(sheet.SheetText) << '|'
            << engine::SheetField(sheet.Location) << '|' << engine::SheetField(sheet.Function) << '|'
            << engine::SheetField(sheet.DrawingName) << '|' << sheet.SheetCode;
        const dk::DkObjectId block = engine::TSheetTitleBlocks(&db, layer).OnLayer(layer);
        for (const char* tag : qn::bench::kTitleTags) out << '|' << engine::GetAttributeText(block, QLatin1String(tag));
        out << '\n';
      }
    }
    dk::writeDxfFile(db, base + QStringLiteral(".dxf"), dk::DkDxfVersion::kAC1027);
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
