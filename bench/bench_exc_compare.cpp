// The comparison of two extraction files of version 2.0 (50,000 and 200,000 lines, a tenth
// of them changed, added or removed) beside a baseline in the same run that reads both
// files, splits every line at '¦' and sorts the keys. Each comparison reports its time over
// the baseline of the same size (target: 3 at most), and the two sizes show the growth.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "bench_qt_main.h"
#include "bench_support.h"
#include "components/tables/exc_compare.h"
#include "platform/win/code_page.h"

namespace {

const QChar kBar = u'\u00A6';

QString Line(long i, long quantity, const char* article) {
  return QStringList{"I", QString("SYM%1").arg(i % 97), QString("ID%1").arg(i), QString::number(quantity),
                     QString("Layer %1").arg(i % 13), QString("Locale %1").arg(i % 211), "", article, "1", "Base",
                     QString("/prj/D%1.dwg").arg(i % 7), "", "Descrizione dell'articolo", "nr", "", "1"}
      .join(kBar);
}

struct TPair {
  std::string older, newer;
};

const TPair& Files(long lines) {
  static std::map<long, TPair> files;
  auto found = files.find(lines);
  if (found != files.end()) return found->second;
  QString older = "Id=2.0\n", newer = "Id=2.0\n";
  for (long i = 0; i < lines; ++i) {
    older += Line(i, 1 + i % 5, "ART") + u'\n';
    const long kind = i % 40;
    if (kind == 1) continue;  // removed
    newer += Line(i, kind == 2 ? 9 : 1 + i % 5, kind == 3 ? "ART2" : "ART") + u'\n';
    if (kind == 4) newer += Line(i + lines, 1, "ART") + u'\n';  // added
  }
  TPair pair{qn::bench::workPath("bench_exc", "old" + std::to_string(lines) + ".exc"),
             qn::bench::workPath("bench_exc", "new" + std::to_string(lines) + ".exc")};
  for (const auto& [path, text] : {std::pair{pair.older, older}, std::pair{pair.newer, newer}}) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(win::stringToAnsi(text));
  }
  return files.emplace(lines, pair).first->second;
}

std::map<long, double> g_baseline;

void BM_ReadSplitSort(benchmark::State& state) {
  const TPair& files = Files(state.range(0));
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const std::string& path : {files.older, files.newer}) {
      QStringList lines;
      qn::partkit::ReadExcLines(QString::fromStdString(path), lines);
      std::vector<QString> keys;
      keys.reserve(size_t(lines.size()));
      for (const QString& line : lines) {
        const QStringList fields = line.split(kBar);
        keys.push_back(fields.value(10) + fields.value(4) + fields.value(5) + fields.value(2) + fields.value(1));
      }
      std::sort(keys.begin(), keys.end());
      benchmark::DoNotOptimize(keys.data());
    }
  }
  g_baseline[state.range(0)] = qn::bench::secondsSince(start) / double(state.iterations());
}

void BM_ExcCompare(benchmark::State& state) {
  const TPair& files = Files(state.range(0));
  const QString output = QString::fromStdString(qn::bench::workPath("bench_exc", "var.exc"));
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        qn::partkit::ExcCompare(QString::fromStdString(files.older), QString::fromStdString(files.newer), output));
  state.counters["x_baseline"] = qn::bench::secondsSince(start) / double(state.iterations()) / g_baseline[state.range(0)];
}

}  // namespace

BENCHMARK(BM_ReadSplitSort)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExcCompare)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

QN_BENCHMARK_MAIN_WITH_QT()
