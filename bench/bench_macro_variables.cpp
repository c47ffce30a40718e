// Headless operation 12 (one variable set in every macro instance of the drawing and every
// instance evaluated again) on drawings of 500 and 2,000 instances of a ten-entity macro: an
// attribute "Q<N>", a text and an mtext reading N, a circle shown by V, five lines and the
// base point. Reported per instance (near-linear: the index is built in one pass) and over a
// pass in the same run that opens every entity, reads MACRO_DATA, MACRO_VAR and MACRO_ATTR
// and writes MACRO_VAR back (target: 3 at most). The template parser is the components
// library's, found beside the program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench_qt_main.h"
#include "bench_drawing.h"
#include "bench_support.h"
#include "engine/env/drawing_setup.h"
#include "engine/macros/macro_attr.h"
#include "engine/macros/macro_library.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"

namespace {

using namespace engine;

void Mark(const dk::DkObjectId& id, const CMacroBlock& block, const QString& macroText) {
  auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
  WriteMacroBlockRecords(*entity, block);
  if (!macroText.isEmpty()) SetMacroAttr(*entity, macroText);
  entity->close();
}

std::unique_ptr<dk::DkDatabase> MakeDrawing(int instances) {
  auto db = dk::DkDatabase::create();
  CreateSheetLayers(QStringLiteral("1"), db.get());
  const QString d = MakeSheetLayerName(QStringLiteral("1"), slkDrawing), f = MakeSheetLayerName(QStringLiteral("1"), slkWires);
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(QStringLiteral("QBLK"));
  auto* table = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId symbol = table->add(std::move(record));
  table->close();
  auto* btr = db->open<dk::DkBlockTableRecord>(symbol, dk::DkOpenMode::kForWrite);
  auto definition = std::make_unique<dk::DkAttributeDefinition>();
  definition->tag = QStringLiteral("SIGLA");
  btr->appendEntity(std::move(definition));
  btr->close();
  for (int i = 0; i < instances; ++i) {
    CMacroBlock block;
    block.InstanceId = QStringLiteral("%1").arg(i, 32, 10, QLatin1Char('0'));
    block.MacroID = QStringLiteral("M1");
    block.MacroName = QStringLiteral("MOTORE");
    block.SetVar(QStringLiteral("N"), QStringLiteral("1"), 0, false);
    block.SetVar(QStringLiteral("V"), QStringLiteral("1"), 1, false);
    const double x = (i % 50) * 40, y = (i / 50) * 40;
    dk::DkObjectId reference;
    InsertBlockReference(symbol, {x, y, 0}, reference, db.get(), 0, 1, d);
    Mark(reference, block, {});
    for (dk::DkHandle h : dynamic_cast<const dk::DkBlockReference*>(db->peek(reference.handle))->attributes()) Mark(db->idOf(h), block, QStringLiteral("Q<N>"));
    auto text = std::make_unique<dk::DkText>();
    text->position = {x, y + 5, 0};
    text->setLayer(d);
    Mark(AppendToModelSpace(std::move(text), db.get()), block, QStringLiteral("<N> A"));
    auto mtext = std::make_unique<dk::DkMText>();
    mtext->location = {x, y + 10, 0};
    mtext->setLayer(d);
    Mark(AppendToModelSpace(std::move(mtext), db.get()), block, QStringLiteral("{\\C1;<N>} kW"));
    auto circle = std::make_unique<dk::DkCircle>();
    circle->center = {x + 20, y, 0};
    circle->radius = 3;
    circle->setLayer(d);
    const dk::DkObjectId bound = AppendToModelSpace(std::move(circle), db.get());
    Mark(bound, block, {});
    auto* c = OpenOrNull<dk::DkEntity>(bound, dk::DkOpenMode::kForWrite);
    SetMacroVisibility(*c, QStringLiteral("V"), true, 256, 0);
    c->close();
    for (int l = 0; l < 5; ++l) {
      auto line = std::make_unique<dk::DkLine>();
      line->start = {x, y + l, 0};
      line->end = {x + 30, y + l, 0};
      line->setLayer(l == 0 ? f : d);
      Mark(AppendToModelSpace(std::move(line), db.get()), block, {});
    }
    auto point = std::make_unique<dk::DkRawEntity>(QStringLiteral("POINT"));
    point->groups = {{100, QStringLiteral("AcDbPoint")}, {10, QString::number(x)}, {20, QString::number(y)}, {30, QStringLiteral("0")}};
    point->setLayer(d);
    const dk::DkObjectId base = AppendToModelSpace(std::move(point), db.get());
    Mark(base, block, {});
    auto* p = OpenOrNull<dk::DkEntity>(base, dk::DkOpenMode::kForWrite);
    WriteMacroRecord(*p, kMacroBase, {dk::DkResBuf::ofInt(90, 1)});
    p->close();
  }
  return db;
}

dk::DkDatabase& Drawing(int instances) { return qn::bench::CachedDrawing<MakeDrawing>(instances); }

// Every entity opened, its three records read and MACRO_VAR written back.
double RecordPassSeconds(dk::DkDatabase& db) {
  double best = 1e30;
  for (int pass = 0; pass < 3; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForRead);
    size_t read = 0;
    for (const dk::DkObjectId& id : space->entityIds()) {
      auto* entity = db.open<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
      for (const QString& key : {kMacroData, kMacroVar, kMacroAttr})
        if (const dk::DkResBufChain* chain = ReadMacroRecord(*entity, key)) read += chain->size();
      if (const dk::DkResBufChain* vars = ReadMacroRecord(*entity, kMacroVar)) {
        const dk::DkResBufChain copy = *vars;
        auto* dictionary = db.open<dk::DkDictionary>(entity->extensionDictionary(), dk::DkOpenMode::kForRead);
        auto* record = db.open<dk::DkXrecord>(dictionary->getAt(kMacroVar), dk::DkOpenMode::kForWrite);
        dictionary->close();
        record->setData(copy);
        record->close();
      }
      entity->close();
    }
    space->close();
    benchmark::DoNotOptimize(read);
    best = std::min(best, qn::bench::secondsSince(start));
  }
  return best;
}

void BM_SetMacroVariable(benchmark::State& state) {
  const int instances = static_cast<int>(state.range(0));
  dk::DkDatabase& db = Drawing(instances);
  SetCurrentDrxDb(&db);
  const QString bar = QString(QChar(0x00A6));
  double best = 1e30;
  int round = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SetMacroVariableInAllInstances(QStringLiteral("N") + bar + QString::number(++round)));
    best = std::min(best, qn::bench::secondsSince(start));
  }
  SetCurrentDrxDb(nullptr);
  const double pass = RecordPassSeconds(db);
  state.counters["us_per_instance"] = best * 1e6 / instances;
  state.counters["pass_us_per_instance"] = pass * 1e6 / instances;
  state.counters["over_record_pass"] = best / pass;
}
BENCHMARK(BM_SetMacroVariable)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

QN_BENCHMARK_MAIN_WITH_QT()
