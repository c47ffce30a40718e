// Tab 0 of the macro library browser filled from 1,000 and 5,000 macros (rows gathered,
// headers loaded, tree rows made and sorted) beside a walk in the same run that reads the
// same header fields into the same macro objects without rows. Each fill reports its time
// over the walk of the same size (target: 3 at most); the two sizes show the growth.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "common/paths/path_table.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_library_filter.h"
#include "components/macros/macro_library_tree.h"
#include "tables/project/db_fields.h"

using namespace qn::macrolib;

namespace {

// A library of `count` macros in 20 categories of 5 sub-categories, in a folder of its own.
void UseLibrary(long count) {
  static std::map<long, QString> folders;
  auto found = folders.find(count);
  if (found == folders.end()) {
    const QString dir = QString::fromStdString(qn::bench::workPath("bench_maclib", "lib" + std::to_string(count)));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    qn::TPathTable paths = qn::Paths();
    paths.DatabaseDir = dir;
    qn::SetPaths(paths);
    TMacroDatabase database;
    for (long i = 0; i < count; ++i) {
      TMacro macro;
      macro.NOM_MAC = QStringLiteral("M%1").arg(i);
      macro.DES_MAC = QStringLiteral("Macroblocco numero %1").arg(i);
      macro.NOM_CAT = QStringLiteral("Categoria %1").arg(i % 20);
      macro.SUB_CAT = QStringLiteral("Sotto %1").arg(i % 5);
      macro.TIP_MAC = 0;
      macro.AddData(mdtVariant, "V1");
      database.Save(&macro);
    }
    found = folders.emplace(count, dir).first;
  }
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = found->second;
  qn::SetPaths(paths);
}

std::map<long, double> g_walk;

void BM_Tag04Walk(benchmark::State& state) {
  UseLibrary(state.range(0));
  TMacroDatabase database;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<std::unique_ptr<TMacro>> macros;
    DBDATA table = database.Db039;
    qn::DbfSelectTag(table, QStringLiteral("TAG04"));
    std::vector<int> records;
    for (int rc = qn::DbfSeek(table, QStringLiteral(" 0")); rc == 0; rc = qn::DbfSeekNext(table, QStringLiteral(" 0")))
      records.push_back(d4recNo(table));
    for (int record : records) {
      d4go(table, record);
      benchmark::DoNotOptimize(qn::DbfGetStr(table, QStringLiteral("NOM_MAC")));
      benchmark::DoNotOptimize(qn::DbfGetStr(table, QStringLiteral("DES_MAC")));
      benchmark::DoNotOptimize(qn::DbfGetInt(table, QStringLiteral("TIP_IMP")));
      auto macro = std::make_unique<TMacro>();
      if (database.Load(macro.get(), true, false)) macros.push_back(std::move(macro));
    }
    if (long(macros.size()) != state.range(0)) state.SkipWithError("walk lost macros");
  }
  g_walk[state.range(0)] = qn::bench::secondsSince(start) / double(state.iterations());
}

void BM_FillTab0(benchmark::State& state) {
  UseLibrary(state.range(0));
  TMacroDatabase database;
  qn::TQnListView lv;
  TMacroLibraryTree rows(&lv);
  TMacroLibraryFilter filter;
  filter.Reset();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rows.Clear();
    rows.Tree().BeginUpdate();
    for (auto& macro : LoadLibraryTab(database, filter, TLibraryTabLoad{})) rows.AddMacroItem(std::move(macro));
    rows.Tree().EndUpdate(true);
    rows.Sort();
    if (rows.MacroCount() != state.range(0)) state.SkipWithError("fill lost macros");
  }
  state.counters["x_walk"] = qn::bench::secondsSince(start) / double(state.iterations()) / g_walk[state.range(0)];
}

}  // namespace

BENCHMARK(BM_Tag04Walk)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillTab0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
