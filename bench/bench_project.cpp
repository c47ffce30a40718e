// The whole motor-starter project of project_demo (from the program folder, as a user runs
// it): one starter of three sheets, and ten starters of thirty sheets and ten times the
// components, in the same run. The counter "ratio" of the large run is its best time over
// the small one's; the goal is at most 12.
#include "bench_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>

namespace {

std::map<int, double> gBestSeconds;  // best run per number of starters

std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, n > 0 ? size_t(n) : 0);
  return exe.substr(0, exe.rfind('/'));
}

// project_demo into a fresh folder with `copies` starters, its output dropped; true on exit 0.
bool RunProject(int copies) {
  const std::string demo = ProgramFolder() + "/project_demo";
  const std::string out = qn::bench::workPath("bench_project", "starters" + std::to_string(copies));
  const std::string count = std::to_string(copies);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1), ::dup2(null, 2);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(demo.c_str(), demo.c_str(), out.c_str(), "--copies", count.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Project(benchmark::State& state) {
  const int copies = int(state.range(0));
  double best = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunProject(copies)) {
      state.SkipWithError("project_demo failed");
      return;
    }
    const double seconds = qn::bench::secondsSince(start);
    state.SetIterationTime(seconds);
    best = std::min(best, seconds);
  }
  // The best over every repetition so far: one slow repetition of the small run does not
  // make the large one look cheap.
  auto [slot, fresh] = gBestSeconds.try_emplace(copies, best);
  if (!fresh) slot->second = std::min(slot->second, best);
  state.counters["sheets"] = copies * 3;
  if (copies > 1 && gBestSeconds.count(1)) state.counters["ratio"] = best / gBestSeconds[1];
}
BENCHMARK(BM_Project)->Arg(1)->Arg(10)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
