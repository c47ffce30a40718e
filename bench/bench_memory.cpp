// What the machine's memory gives a pass that must wait for each read: one read at a time
// along a random cycle through every cache line of a working set of 1 to 256 MB, on small
// (4 KB) and on large (2 MB) pages. ns_per_read shows where the caches end and what a read
// that misses them costs, address translation included; the ratios of the connector's
// benchmarks, whose passes touch tens of megabytes against a baseline that stays in cache,
// follow these figures rather than their own code.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr size_t kLine = 64;
constexpr size_t kLargePage = size_t(2) << 20;

// A mapping on a large-page boundary, asked for large pages or kept to small ones.
class TArea {
 public:
  TArea(size_t bytes, bool large) : FBytes(bytes + kLargePage) {
    FRaw = mmap(nullptr, FBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (FRaw == MAP_FAILED) {
      FRaw = nullptr;
      return;
    }
    const auto at = (reinterpret_cast<uintptr_t>(FRaw) + kLargePage - 1) & ~(kLargePage - 1);
    FData = reinterpret_cast<char*>(at);
    madvise(FData, bytes, large ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  }
  ~TArea() {
    if (FRaw) munmap(FRaw, FBytes);
  }
  TArea(const TArea&) = delete;
  TArea& operator=(const TArea&) = delete;
  char* Data() const { return FData; }

 private:
  size_t FBytes;
  void* FRaw = nullptr;
  char* FData = nullptr;
};

void BM_PointerChase(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0)) << 20;
  const bool large = state.range(1) != 0;
  TArea area(bytes, large);
  if (!area.Data()) {
    state.SkipWithError("no memory for the working set");
    return;
  }
  // Each line holds the offset of the next one of a single cycle through all of them.
  const size_t lines = bytes / kLine;
  std::vector<size_t> order(lines);
  std::iota(order.begin(), order.end(), size_t(0));
  std::shuffle(order.begin() + 1, order.end(), std::mt19937_64(1));
  for (size_t i = 0; i < lines; ++i)
    *reinterpret_cast<size_t*>(area.Data() + order[i] * kLine) = order[(i + 1) % lines] * kLine;
  constexpr long kReads = 1000000;
  double fastest = 0;
  size_t at = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < kReads; ++i) at = *reinterpret_cast<const size_t*>(area.Data() + at);
    benchmark::DoNotOptimize(at);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (fastest == 0 || ns < fastest) fastest = ns;
  }
  state.counters["ns_per_read"] = fastest / kReads;
}

void WorkingSets(benchmark::internal::Benchmark* b) {
  for (const long large : {0, 1})
    for (const long mb : {1, 2, 4, 8, 16, 32, 64, 256}) b->Args({mb, large});
}

BENCHMARK(BM_PointerChase)->Apply(WorkingSets)->ArgNames({"MB", "large"})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
