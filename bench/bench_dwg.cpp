// Reading and writing the largest sample DWG drawing of another program (R2000), and writing
// it as R2000 and as R2004, beside the DXF of the same drawing read and written, in one run.
// The "ratio" counters are each DWG pass's time over its DXF twin's.
#include <QByteArray>
#include <QFile>

#include "bench_support.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dwg/dk_dwg.h"

using namespace dk;

namespace {

double gDxfReadSeconds = 0, gDxfWriteSeconds = 0;  // the best DXF passes, for the ratios

QByteArray sample(const char* name) {
  QFile f(QStringLiteral(QN_DWG_SAMPLES "/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
const QByteArray& dwgBytes() {
  static const QByteArray bytes = sample("example_2000.dwg");
  return bytes;
}
const QByteArray& dxfBytes() {
  static const QByteArray bytes = sample("example_2000.dxf");
  return bytes;
}

// Times one pass per iteration; the best time goes to `best`.
template <class Pass>
void timed(benchmark::State& state, double& best, Pass pass) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (best == 0 || s < best) best = s;
  }
}

void BM_DxfRead(benchmark::State& state) {
  if (dxfBytes().isEmpty()) return state.SkipWithError("the sample drawings are missing (../shared/testdata/dwg)");
  timed(state, gDxfReadSeconds, [] { benchmark::DoNotOptimize(readDxf(dxfBytes())); });
  state.SetBytesProcessed(state.iterations() * dxfBytes().size());
}
BENCHMARK(BM_DxfRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DwgRead(benchmark::State& state) {
  if (dwgBytes().isEmpty()) return state.SkipWithError("the sample drawings are missing (../shared/testdata/dwg)");
  double best = 0;
  timed(state, best, [] { benchmark::DoNotOptimize(readDwg(dwgBytes())); });
  state.SetBytesProcessed(state.iterations() * dwgBytes().size());
  if (gDxfReadSeconds > 0) state.counters["ratio"] = best / gDxfReadSeconds;
}
BENCHMARK(BM_DwgRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DxfWrite(benchmark::State& state) {
  if (dwgBytes().isEmpty()) return state.SkipWithError("the sample drawings are missing (../shared/testdata/dwg)");
  auto db = readDwg(dwgBytes());
  timed(state, gDxfWriteSeconds, [&] { benchmark::DoNotOptimize(writeDxf(*db, DkDxfVersion::kAC1015)); });
}
BENCHMARK(BM_DxfWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DwgWrite(benchmark::State& state) {
  if (dwgBytes().isEmpty()) return state.SkipWithError("the sample drawings are missing (../shared/testdata/dwg)");
  auto db = readDwg(dwgBytes());
  const auto version = static_cast<DkDwgVersion>(state.range(0));
  double best = 0;
  timed(state, best, [&] { benchmark::DoNotOptimize(writeDwg(*db, version)); });
  if (gDxfWriteSeconds > 0) state.counters["ratio"] = best / gDxfWriteSeconds;
}
BENCHMARK(BM_DwgWrite)
    ->Arg(static_cast<int>(DkDwgVersion::kAC1015))
    ->Arg(static_cast<int>(DkDwgVersion::kAC1018))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
