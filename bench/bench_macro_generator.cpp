// A generated schematic of 100 and 400 macros over 10 and 40 sheets: the engine's generator
// opening each sheet and placing each macro as the builder's steps ask, beside inserting the
// same macros with InsertMacroReported on the same sheets in the same run (target: within 2x),
// reported per macro (near-linear from 100 to 400).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include "bench_qt_main.h"
#include "bench_support.h"
#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/macros/macro_generator.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"

namespace {

using namespace engine;

// A macro of a text, five lines and a circle on sheet 7's layers.
QString WriteMacro(const QString& folder) {
  auto db = dk::DkDatabase::create();
  CreateSheetLayers(QStringLiteral("7"), db.get());
  const QString d = MakeSheetLayerName(QStringLiteral("7"), slkDrawing);
  for (int i = 0; i < 5; ++i) {
    auto line = std::make_unique<dk::DkLine>();
    line->start = {0, double(i) * 4, 0};
    line->end = {30, double(i) * 4, 0};
    line->setLayer(d);
    AppendToModelSpace(std::move(line), db.get());
  }
  auto circle = std::make_unique<dk::DkCircle>();
  circle->center = {15, 30, 0};
  circle->radius = 5;
  circle->setLayer(d);
  AppendToModelSpace(std::move(circle), db.get());
  auto text = std::make_unique<dk::DkText>();
  text->text = QStringLiteral("M");
  text->setLayer(d);
  AppendToModelSpace(std::move(text), db.get());
  const QString path = folder + QStringLiteral("/M.dwg");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(dk::writeDwg(*db, dk::DkDwgVersion::kAC1018));
  return path;
}

TAttr* Chain(const QStringList& values) {
  TAttr* head = nullptr;
  for (const QString& value : values) qn::TextListAdd(head, QString(), QString(), value);
  qn::TextListReverse(head);
  return head;
}

int32_t Send(CMacroGenerator& generator, const QStringList& values) {
  TAttr* chain = Chain(values);
  TAttr* answer = chain;
  const int32_t result = generator.HandleCallback(1, &answer);
  if (answer) generator.HandleCallback(2, &answer);
  qn::TextListFree(chain);
  return result;
}

double GeneratorSeconds(const QString& macro, int macros, int sheets) {
  auto db = dk::DkDatabase::create();
  SetCurrentDrxDb(db.get());
  const auto start = std::chrono::steady_clock::now();
  {
    CMacroGenerator generator;
    const int perSheet = macros / sheets;
    for (int s = 0; s < sheets; ++s) {
      Send(generator, {QStringLiteral("0"), QStringLiteral("1"), QString::number(s + 1), QString(), QString(), QString(), QStringLiteral("0")});
      for (int i = 0; i < perSheet; ++i)
        Send(generator, {QStringLiteral("0"), QStringLiteral("0"), macro, QStringLiteral("S%1_%2").arg(s).arg(i), QString(),
                         QStringLiteral("M1"), QStringLiteral("M"), QStringLiteral("0"), QStringLiteral("0"), QString(), QString(),
                         QString(), QString(), QString::number(10 + i * 40), QStringLiteral("100"), QStringLiteral("0"),
                         QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")});
    }
  }
  const double seconds = qn::bench::secondsSince(start);
  SetCurrentDrxDb(nullptr);
  return seconds;
}

double DirectSeconds(const QString& macro, int macros, int sheets) {
  auto db = dk::DkDatabase::create();
  SetCurrentDrxDb(db.get());
  const auto start = std::chrono::steady_clock::now();
  {
    CMacroLibrary library;
    const int perSheet = macros / sheets;
    for (int s = 0; s < sheets; ++s) {
      CreateNewSheet(0, QString::number(s + 1), 0, QString(), QString());
      for (int i = 0; i < perSheet; ++i) {
        CMacroBlock block;
        block.InstanceId = QStringLiteral("S%1_%2").arg(s).arg(i);
        block.MacroID = QStringLiteral("M1");
        block.MacroName = QStringLiteral("M");
        block.BlockName = QStringLiteral("M");
        library.InsertMacroReported(macro, &block, {10.0 + i * 40, 100, 0});
      }
    }
  }
  const double seconds = qn::bench::secondsSince(start);
  SetCurrentDrxDb(nullptr);
  return seconds;
}

void BM_GenerateSchematic(benchmark::State& state) {
  const int macros = static_cast<int>(state.range(0)), sheets = static_cast<int>(state.range(1));
  QTemporaryDir dir;
  const QString macro = WriteMacro(dir.path());
  double best = 1e30, direct = 1e30;
  for (auto _ : state) {
    best = std::min(best, GeneratorSeconds(macro, macros, sheets));
    direct = std::min(direct, DirectSeconds(macro, macros, sheets));
  }
  state.counters["us_per_macro"] = best * 1e6 / macros;
  state.counters["direct_us_per_macro"] = direct * 1e6 / macros;
  state.counters["over_direct"] = best / direct;
}
BENCHMARK(BM_GenerateSchematic)->Args({100, 10})->Args({400, 40})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

QN_BENCHMARK_MAIN_WITH_QT()
