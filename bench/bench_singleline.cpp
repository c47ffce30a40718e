// The single-line column layout over 100, 400 and 1,600 load lines in one run: each line one
// column with its body, description block, feeder line from the column before and a new
// sheet every six columns. Reported per line; the goal is the time per line at 1,600 within
// twice that at 100, measured in the same run.
#include <benchmark/benchmark.h>

#include <QDir>

#include <chrono>
#include <cstdlib>
#include <map>

#include "bench_engine_host.h"
#include "bench_support.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/column_layout.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"

namespace {

using namespace engine;

// Times the layout of a chain of load lines, each the child of the one before, in a fresh drawing
// per iteration. The hooks for the parts around the columns are replaced by stubs during the run
// and put back afterwards. Setup and counting stay outside the bench's own clock, which covers the
// layout loop alone. The time per line of each size is kept here between runs, so that the largest
// size can be set against the smallest.
std::map<int, double> g_perLine;

// A block of one line with attribute definitions R1 and S1, defined in the drawing.
void DefineBlock(dk::DkDatabase& db, const QString& name) {
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(name);
  auto* table = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
  // The table takes over the record, so from here on the block is reached through its id and
  // opened again to receive its entities.
  const dk::DkObjectId block = table->add(std::move(record));
  table->close();
  auto* definition = db.open<dk::DkBlockTableRecord>(block, dk::DkOpenMode::kForWrite);
  auto line = std::make_unique<dk::DkLine>();
  line->end = {0, -10, 0};
  definition->appendEntity(std::move(line));
  for (const char* tag : {"R1", "S1"}) {
    auto attribute = std::make_unique<dk::DkAttributeDefinition>();
    attribute->tag = QString::fromLatin1(tag);
    definition->appendEntity(std::move(attribute));
  }
  definition->close();
}

void BM_LayOutColumns(benchmark::State& state) {
  const int lines = int(state.range(0));
  const QString folder = QString::fromStdString(qn::bench::workPath("bench_singleline", "drawing"));
  QDir().mkpath(folder);
  TSingleLineSeams& seams = SingleLineSeams();
  // A full copy, because seams is a reference to the shared set and the assignments below
  // overwrite it for the whole process.
  const TSingleLineSeams saved = seams;
  seams.DrawAuxiliaryMacros = [](TSingleLineContext&) {};
  seams.PlaceMediumVoltageCell = [](TSingleLineContext&, TSingleLineItem&) { return false; };
  seams.DrawColumnSlot = [](TSingleLineContext&, TSingleLineItem&, int, int, dk::DkPoint3&) {};
  // Returning p.y unchanged tells the layout that the table took up no height.
  seams.DrawAnsiTable = [](TSingleLineContext&, TSingleLineItem&, const dk::DkPoint3& p) { return p.y; };
  seams.CollectAuxiliaryMacroRequests = [](TSingleLineContext&, TSingleLineItem&, const dk::DkPoint3&) {};
  seams.WriteLoadBlockTags = [](TSingleLineContext&, TSingleLineItem&, const dk::DkObjectId&) { return QString(); };
  seams.FillDescriptiveTable = [](TSingleLineContext&, TSingleLineItem&) { return QString(); };
  seams.DrawLineEnd = [](TSingleLineContext&, TSingleLineItem&, const dk::DkObjectId&) {};
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new database each time keeps the entities of one iteration from adding to the next.
    auto db = dk::DkDatabase::create();
    // The calls below that name no database depend on this one being current, so it is set before
    // them.
    SetCurrentDrxDb(db.get());
    PrepareDrawingDatabase(folder + QStringLiteral("/S%1.dwg").arg(lines));
    // The new drawing has no blocks yet; the names include the symbol code given to every item and
    // the description block named by NBLCDESCINT.
    for (const char* name : {"010101", "NPRIF1", "NARIF2", "DESC_BT"}) DefineBlock(*db, QString::fromLatin1(name));
    // The numbers fit six columns to a sheet: 120 + 6 x 50 = 420.
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"TABLUDISPX", "120"}, {"TABLUDISPY", "260"}, {"TABLUDISPCOL", "50"}, {"XMAX", "420"}, {"NBLCDESCINT", "DESC_BT"}})
      SetDrawingVariable(QString::fromLatin1(name), QString::fromLatin1(value));
    CreateNewSheet(6, QStringLiteral("1"), 0, QString(), QString());
    TSingleLineContext context;
    context.WithUbic = false;
    // The layout state lives outside this function, so without the reset a second iteration would
    // start from where the first ended.
    ResetSingleLineLayout();
    SingleLineLayout().P = {120, 260, 0};
    // One item more than there are lines, so that the index equals the record number; item 0 is
    // not laid out.
    std::vector<TSingleLineItem> items(size_t(lines) + 1);
    for (int n = 1; n <= lines; ++n) {
      TSingleLineItem& item = items[size_t(n)];
      item.SymbolCode[0] = QStringLiteral("010101");
      item.SIG_UTE = QStringLiteral("L%1").arg(n);
      item.Line.LineRecord = n;
      item.Line.LineParentRecord = n - 1;
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= lines; ++n) LayOutSingleLine(context, items[size_t(n)]);
    // Summed by hand, so the cost of pausing and resuming the benchmark timer does not enter the
    // time per line.
    seconds += qn::bench::secondsSince(start);
    state.PauseTiming();
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
    // What the run drew: a bench that draws nothing (its library not found) measures nothing.
    state.counters["entities"] = space ? double(space->entities().size()) : 0;
    // The drawing as DXF, for comparing what two builds draw (ezdxf_dump.py of each).
    if (const char* dump = getenv("QN_BENCH_SINGLELINE_DXF"))
      dk::writeDxfFile(*db, QStringLiteral("%1/S%2.dxf").arg(QString::fromLocal8Bit(dump)).arg(lines), dk::DkDxfVersion::kAC1027);
    // The database is destroyed at the end of this iteration, so the current pointer is cleared
    // first.
    SetCurrentDrxDb(nullptr);
    // The library expects a running timer when the loop ends. Freeing the items and the database
    // therefore counts in its reported time, but not in seconds.
    state.ResumeTiming();
  }
  seams = saved;
  // For example, 0.32 s over 2 iterations of 1,600 lines gives 100 us per line.
  g_perLine[lines] = seconds / double(state.iterations()) / lines;
  state.counters["us_per_line"] = g_perLine[lines] * 1e6;
  // Needs the run of 100 to have come first. If a filter left it out, count finds no entry and the
  // ratio is omitted instead of being divided by zero.
  if (lines == 1600 && g_perLine.count(100)) state.counters["ratio_1600_to_100"] = g_perLine[1600] / g_perLine[100];
}
BENCHMARK(BM_LayOutColumns)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  const std::string work = qn::bench::workPath("bench_singleline", "");
  const QString common = QString::fromStdString(work) + "common";
  QDir().mkpath(common);
  // The registry folder must be set before the two writes below, and both before the engine
  // starts, so that the run uses its own work folder.
  setenv("QN_REGISTRY_DIR", (work + "registry").c_str(), 1);
  qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), common, false);
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), common);
  return qn::bench::RunEngineBenchmarks(argc, argv, "bench_singleline");
}
