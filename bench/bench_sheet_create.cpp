// New sheets made one after another, as a list of locations makes them (each sheet its layer
// triple, its sheet kind, its title block filled and switched to), on drawings growing to 100,
// 1,000 and 10,000 sheets. Reported per sheet; the goal is the time per sheet at 10,000
// within 1.3 times that at 100, measured in the same run.
#include <benchmark/benchmark.h>

#include <QDir>

#include <chrono>
#include <cstdlib>
#include <map>

#include "bench_engine_host.h"
#include "bench_support.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_primitives.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"

namespace {

std::map<int, double> g_perSheet;

// A title block of one line with the fields a new sheet fills.
void DefineTitleBlock(dk::DkDatabase& db) {
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(QStringLiteral("CART"));
  auto* table = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId block = table->add(std::move(record));
  table->close();
  auto* definition = db.open<dk::DkBlockTableRecord>(block, dk::DkOpenMode::kForWrite);
  engine::AddLineToBlock(*definition, {0, 0, 0}, {420, 0, 0});
  for (const char* tag : {"FOG", "UBI_CAR", "FUN_CAR", "TITOLO"}) {
    auto attribute = std::make_unique<dk::DkAttributeDefinition>();
    attribute->tag = QString::fromLatin1(tag);
    definition->appendEntity(std::move(attribute));
  }
  definition->close();
}

void BM_CreateSheets(benchmark::State& state) {
  const int sheets = int(state.range(0));
  const QString folder = QString::fromStdString(qn::bench::workPath("bench_sheet_create", "drawing"));
  QDir().mkpath(folder);
  double seconds = 0;
  size_t entities = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = dk::DkDatabase::create();
    engine::SetCurrentDrxDb(db.get());
    engine::PrepareDrawingDatabase(folder + QStringLiteral("/S%1.dwg").arg(sheets));
    DefineTitleBlock(*db);
    engine::SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("CART"));
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int s = 1; s <= sheets; ++s)
      engine::CreateNewSheet(0, QString::number(s), 0, QStringLiteral("A%1").arg(s % 40 + 1), QStringLiteral("F1"));
    seconds += qn::bench::secondsSince(start);
    state.PauseTiming();
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
    entities = space ? space->entities().size() : 0;
    // The drawing as DXF, for comparing what two builds make (ezdxf_dump.py of each).
    if (const char* dump = getenv("QN_BENCH_SHEET_CREATE_DXF"))
      dk::writeDxfFile(*db, QStringLiteral("%1/S%2.dxf").arg(QString::fromLocal8Bit(dump)).arg(sheets), dk::DkDxfVersion::kAC1027);
    engine::SetCurrentDrxDb(nullptr);
    state.ResumeTiming();
  }
  g_perSheet[sheets] = seconds / double(state.iterations()) / sheets;
  // What the run made: a run that made nothing measures nothing.
  state.counters["entities"] = double(entities);
  state.counters["us_per_sheet"] = g_perSheet[sheets] * 1e6;
  if (sheets == 10000 && g_perSheet.count(100)) state.counters["ratio_10000_to_100"] = g_perSheet[10000] / g_perSheet[100];
}
BENCHMARK(BM_CreateSheets)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  const std::string work = qn::bench::workPath("bench_sheet_create", "");
  const QString common = QString::fromStdString(work) + "common";
  QDir().mkpath(common);
  setenv("QN_REGISTRY_DIR", (work + "registry").c_str(), 1);
  qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), common, false);
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), common);
  return qn::bench::RunEngineBenchmarks(argc, argv, "bench_sheet_create");
}
