// Reading the largest sample DXF drawing of another program against a pass that only splits
// the same file into its groups (lines, group codes, values: the least any reader does), in
// the same run. The read's "ratio" counter is its time over the split's.
#include <QByteArray>
#include <QFile>
#include <charconv>
#include <cstring>

#include "bench_support.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_group_codes.h"

using namespace dk;

namespace {

double gSplitSeconds = 0;  // the best split, for the ratio

// The largest DXF file among the sample drawings, read once.
const QByteArray& sampleBytes() {
  static const QByteArray bytes = [] {
    QFile f(QStringLiteral(QN_DWG_SAMPLES "/example_2000.dxf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  return bytes;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && uchar(s.back()) <= ' ') s.remove_suffix(1);
  while (!s.empty() && uchar(s.front()) <= ' ') s.remove_prefix(1);
  return s;
}

// Every group's code parsed and checked, its value line found and trimmed.
long splitGroups(const QByteArray& file) {
  const char* p = file.constData();
  const char* end = p + file.size();
  long groups = 0;
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    const std::string_view codeText = trimmed(std::string_view(p, size_t((nl ? nl : end) - p)));
    p = nl ? nl + 1 : end;
    int code = 0;
    std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    std::string_view value(p, size_t((nl ? nl : end) - p));
    if (dxfValueType(code) != DkValueType::kString) value = trimmed(value);
    benchmark::DoNotOptimize(value);
    p = nl ? nl + 1 : end;
    ++groups;
  }
  return groups;
}

void BM_DxfSplitIntoGroups(benchmark::State& state) {
  const QByteArray& file = sampleBytes();
  if (file.isEmpty()) return state.SkipWithError("the sample drawings are missing (../shared/testdata/dwg)");
  long groups = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    groups = splitGroups(file);
    const double s = qn::bench::secondsSince(start);
    if (gSplitSeconds == 0 || s < gSplitSeconds) gSplitSeconds = s;
  }
  state.counters["groups"] = double(groups);
  state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}
BENCHMARK(BM_DxfSplitIntoGroups)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DxfRead(benchmark::State& state) {
  const QByteArray& file = sampleBytes();
  if (file.isEmpty()) return state.SkipWithError("the sample drawings are missing (../shared/testdata/dwg)");
  double best = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto db = readDxf(file);
    const double s = qn::bench::secondsSince(start);
    benchmark::DoNotOptimize(db.get());
    if (best == 0 || s < best) best = s;
  }
  if (gSplitSeconds > 0) state.counters["ratio"] = best / gSplitSeconds;
  state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}
BENCHMARK(BM_DxfRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
