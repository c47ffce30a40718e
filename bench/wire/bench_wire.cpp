// The wire manager's phase 0 (pins and sheet graphs of every sheet) on a generated project of
// 500 sheets and 5,000 wires, written as entity records: per sheet ten wires between
// terminals, a T branch on every other wire, returns at the sheet's edges that continue the
// wires on the next sheet, and constraint symbols on the lines.
//   Baseline: one plain union-find pass over the same segments, read from the same records
//     (ends within 0.1 and ends on a straight segment of the same link type join).
//   Phase0: the connector's wire manager building every sheet graph (BuildAll stopped after
//     phase 0); the x_baseline counter gives the ratio (goal: 5 at most).
// Both sides take the fastest of their passes, so that a pass slowed by other work on the
// machine does not decide the ratio; the time columns keep the means.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include "bench/bench_qt_main.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/managers.h"
#include "connector/wire/wire_manager.h"
#include "bench/wire/wire_bench_records.h"
#include "connector/wire/wire_basic.h"

using namespace qn;

namespace {

constexpr int kSheets = 500;
constexpr int kWiresPerSheet = 10;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using bench::TRecord;

// The generated project: its records in the order a host would send them.
class TProject : public bench::TRecordList {
 public:
  TProject() {
    for (int s = 0; s < kSheets; ++s) {
      const QString sheet = QString::number(s + 1);
      SetField(Add(QStringLiteral("Y%1").arg(s), QStringLiteral("Y"), sheet).Data.POS_RIF, QStringLiteral("D_") + sheet);
      for (int w = 0; w < kWiresPerSheet; ++w) {
        const double y = 20.0 * w;
        const QString id = QStringLiteral("%1_%2").arg(s).arg(w);
        // The wire: from the left edge (a return from the previous sheet) to a terminal.
        Line(QStringLiteral("W") + id, sheet, {0, y, 100, y});
        Symbol(QStringLiteral("R") + id, sheet, QStringLiteral("R"), 0, y, QStringLiteral("F") + id);
        PinAt(Symbol(QStringLiteral("M") + id, sheet, QStringLiteral("M"), 100, y, QStringLiteral("X1")), 100, y);
        Symbol(QStringLiteral("V") + id, sheet, QStringLiteral("V"), 50, y + 0.5, QStringLiteral("N") + id);
        // Every other wire has a T branch down to a component pin.
        if (w % 2 == 0) {
          Line(QStringLiteral("B") + id, sheet, {30, y, 30, y + 10, 30, y + 10, 40, y + 10});
          PinAt(Symbol(QStringLiteral("K") + id, sheet, QString(), 40, y + 10, QStringLiteral("K") + id), 40, y + 10);
        }
      }
    }
  }

 private:
  // A polyline through the points.
  void Line(const QString& key, const QString& sheet, std::vector<double> points) {
    TRecord& r = Add(key, QStringLiteral("W"), sheet);
    const size_t segments = points.size() / 2 - 1;
    auto* values = static_cast<double*>(std::malloc(sizeof(double) * 6 * segments));
    for (size_t i = 0; i < segments; ++i) {
      double* v = values + 6 * i;
      v[0] = points[2 * i];
      v[1] = points[2 * i + 1];
      v[2] = points[2 * i + 2];
      v[3] = points[2 * i + 3];
      v[4] = 0;
      v[5] = double(i);
    }
    SetEntValues(r.Data, values);
    r.Data.ValueCount = int32_t(6 * segments);
  }
  // A component with one pin "C1" there.
  static void PinAt(TRecord& r, double x, double y) {
    r.Data.HasSigla = 1;
    auto* values = static_cast<double*>(std::malloc(2 * sizeof(double)));
    values[0] = x;
    values[1] = y;
    SetEntValues(r.Data, values);
    r.Data.ValueCount = 2;
    ReplaceAllocStr(r.Data.TAG_RIF, QStringLiteral("C1"));
  }
  TRecord& Symbol(const QString& key, const QString& sheet, const QString& type, double x, double y,
                  const QString& sig) {
    TRecord& r = Add(key, QStringLiteral("S"), sheet);
    SetField(r.Data.TIP_BLO, type);
    SetField(r.Data.SIG_RIF, sig);
    r.Data.x = x;
    r.Data.y = y;
    return r;
  }

};

TProject& Project() {
  static TProject project;
  return project;
}

// A connector holding the project, with its wire manager switched on.
std::unique_ptr<TLinkbase> Load() {
  auto dbc = std::make_unique<TLinkbase>(QStringLiteral("BENCH"), nullptr);
  dbc->SetMarkDb(std::make_unique<TRecordingMarkDb>());
  alignas(8) static TWireParams params{};
  alignas(8) static RFiliSettings settings{};
  dbc->WireManager()->Init(true, false, 1.0, &params, &settings, nullptr, nullptr);
  // Records only, without the end of the batch: the analysis is what is measured.
  for (const auto& r : Project().Records) dbc->Update(&r->Data, DBC_QUERY, 0);
  return dbc;
}

// The baseline: segments of every wire line read from the records, joined per sheet and link
// type by a union-find over their ends.
struct TUnionFind {
  std::vector<int> Parent;
  int Find(int i) {
    while (Parent[size_t(i)] != i) i = Parent[size_t(i)] = Parent[size_t(Parent[size_t(i)])];
    return i;
  }
  void Join(int a, int b) { Parent[size_t(Find(a))] = Find(b); }
};

int UnionFindPass(const TProject& project) {
  struct TSeg {
    TGraphPoint A, B;
    bool Straight;
  };
  std::map<std::pair<QString, int>, std::vector<TSeg>> bySheet;  // (sheet, link code) -> segments
  for (const auto& r : project.Records) {
    const REntData& d = r->Data;
    if (!EntIsKindW(d)) continue;
    auto& segs = bySheet[{FieldText(d.FOG_RIF), d.HasSigla}];
    int counter = 0, index = 0;
    TGraphPoint a, b;
    double radius = 0;
    while (GetWirePointPair(d, counter, a, b, radius, index)) segs.push_back({a, b, radius == 0});
  }
  int components = 0;
  for (auto& [key, segs] : bySheet) {
    TUnionFind uf;
    uf.Parent.resize(segs.size());
    std::iota(uf.Parent.begin(), uf.Parent.end(), 0);
    // Ends by a 0.1 grid; an end joins the segments whose end or straight body is near it.
    std::multimap<std::pair<long, long>, int> ends;
    auto cell = [](const TGraphPoint& p) { return std::pair{std::lround(p.X * 10), std::lround(p.Y * 10)}; };
    for (size_t i = 0; i < segs.size(); ++i)
      for (const TGraphPoint& p : {segs[i].A, segs[i].B}) ends.emplace(cell(p), int(i));
    for (size_t i = 0; i < segs.size(); ++i)
      for (const TGraphPoint& p : {segs[i].A, segs[i].B}) {
        const auto [from, to] = ends.equal_range(cell(p));
        for (auto it = from; it != to; ++it) uf.Join(int(i), it->second);
        for (size_t j = 0; j < segs.size(); ++j)
          if (j != i && segs[j].Straight && DistToSegment(segs[j].A, segs[j].B, p) <= 0.1) uf.Join(int(i), int(j));
      }
    for (size_t i = 0; i < segs.size(); ++i) components += uf.Find(int(i)) == int(i);
  }
  return components;
}

double g_baseline = 0;

void BM_BaselineUnionFind(benchmark::State& state) {
  const TProject& project = Project();
  double fastest = 0;
  int components = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    components = UnionFindPass(project);
    const double seconds = SecondsSince(start);
    if (fastest == 0 || seconds < fastest) fastest = seconds;
  }
  g_baseline = fastest;
  state.counters["components"] = components;
  state.counters["fastest_ms"] = fastest * 1000;
}

void BM_Phase0AllSheets(benchmark::State& state) {
  double fastest = 0;
  int subZones = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dbc = Load();
    static_cast<TWManager*>(dbc->WireManager())->TestHooks().Phase0Only = true;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    dbc->WireManager()->BuildAll();
    const double seconds = SecondsSince(start);
    if (fastest == 0 || seconds < fastest) fastest = seconds;
    state.PauseTiming();
    subZones = static_cast<TWManager*>(dbc->WireManager())->SheetToSubZone().CountB();
    dbc.reset();
    state.ResumeTiming();
  }
  state.counters["sub_zones"] = subZones;
  state.counters["fastest_ms"] = fastest * 1000;
  if (g_baseline > 0) state.counters["x_baseline"] = fastest / g_baseline;
}

BENCHMARK(BM_BaselineUnionFind)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Phase0AllSheets)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

QN_BENCHMARK_MAIN_WITH_QT()
