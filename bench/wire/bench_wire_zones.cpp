// The whole wire analysis (BuildAll: sheet graphs, zones, wires and marks) of generated
// projects of 500 to 5,000 wires, ten per sheet, each wire continued on the next sheet through
// a pair of returns, against a plain union-find pass over the same segments and return pairs.
//   Baseline/N: the union-find pass of the project of N wires.
//   BuildAll/N: the connector's wire manager analysing it; x_baseline is the ratio to the
//     baseline of the same size (goal: 25 at most), x_500 the ratio to BuildAll/500 (goal
//     for 5,000: 12 at most).
//   RecordPass/N: one pass reading a few fields of every record BuildAll/N starts from; its
//     x_500 is what the machine's memory alone makes of the growth.
// Both sides take the fastest of their passes, so that a pass slowed by other work on the
// machine does not move the ratios.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QString>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include "bench/bench_qt_main.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "common/trees/text_list.h"
#include "connector/managers.h"
#include "connector/wire/wire_manager.h"
#include "bench/wire/wire_bench_records.h"

using namespace qn;

namespace {

constexpr int kWiresPerSheet = 10;

using bench::TRecord;

// Pairs the returns of the generated project: B of a row on sheet s with A of that row on s-1.
// As the connector's link manager does, the pairs are made when the records are loaded (Pair,
// outside the timed build), and the build asks for a return's link by a look-up of its entity
// (or of its ID).
class TChainLinks : public TRecordingLinkManager {
 public:
  explicit TChainLinks(TLinkbase* dbc) : FDbc(dbc) {}
  void Pair() {
    FLinks.clear();
    FLinksOf.clear();
    for (int i = 0; i < FDbc->Count(); ++i) {
      const QString id = FieldText(FDbc->Items(i)->FData.CID_RIF);
      if (!id.startsWith(u'A') && !id.startsWith(u'B')) continue;
      const QStringList parts = id.mid(1).split(u'_');
      const int sheet = parts[0].toInt(), row = parts[1].toInt();
      const bool isA = id.startsWith(u'A');
      const QString otherID = (isA ? QStringLiteral("B%1_%2") : QStringLiteral("A%1_%2")).arg(isA ? sheet + 1 : sheet - 1).arg(row);
      const TLink pair{isA, FDbc->Find(otherID, false)};
      FLinks.insert(id, pair);
      FLinksOf.insert(FDbc->Items(i), pair);
    }
  }
  bool GetReturnLink(const QString& returnID, TQnReturnLink& link) override {
    const auto at = FLinks.constFind(returnID);
    return at != FLinks.cend() && Tell(*at, link);
  }
  bool GetReturnLinkOf(TQnEnt* ret, TQnReturnLink& link) override {
    const auto at = FLinksOf.constFind(ret);
    return at != FLinksOf.cend() && Tell(*at, link);
  }

 private:
  struct TLink {
    bool Start;
    TQnEnt* Partner;
  };
  static bool Tell(const TLink& pair, TQnReturnLink& link) {
    link.Start = pair.Start;
    link.Forward = true;
    link.Linked.clear();
    if (pair.Partner) link.Linked.push_back(pair.Partner);
    return true;
  }
  TLinkbase* FDbc;
  QHash<QString, TLink> FLinks;
  QHash<const TQnEnt*, TLink> FLinksOf;
};

class TProject : public bench::TRecordList {
 public:
  explicit TProject(int wires) : Sheets(wires / kWiresPerSheet) {
    for (int s = 0; s < Sheets; ++s) {
      const QString sheet = QString::number(s + 1);
      TRecord& y = Add(QStringLiteral("Y%1").arg(s), QStringLiteral("Y"), sheet);
      SetField(y.Data.POS_RIF, QStringLiteral("D_") + sheet);
      for (int w = 0; w < kWiresPerSheet; ++w) {
        const double at = -20.0 * w;
        const QString id = QStringLiteral("%1_%2").arg(s).arg(w);
        TRecord& line = Add(QStringLiteral("W") + id, QStringLiteral("W"), sheet);
        auto* values = static_cast<double*>(std::malloc(sizeof(double) * 6));
        const double v[] = {0, at, 100, at, 0, 0};
        std::memcpy(values, v, sizeof v);
        SetEntValues(line.Data, values);
        line.Data.ValueCount = 6;
        if (s + 1 < Sheets) Symbol(QStringLiteral("A") + id, sheet, 100, at);
        if (s > 0) Symbol(QStringLiteral("B") + id, sheet, 0, at);
      }
    }
  }
  int Sheets;

 private:
  void Symbol(const QString& key, const QString& sheet, double x, double y) {
    TRecord& r = Add(key, QStringLiteral("S"), sheet);
    SetField(r.Data.TIP_BLO, QStringLiteral("R"));
    SetField(r.Data.SIG_RIF, QStringLiteral("X"));
    r.Data.x = x;
    r.Data.y = y;
  }
};

TProject& Project(int wires) {
  static std::map<int, std::unique_ptr<TProject>> projects;
  auto& p = projects[wires];
  if (!p) p = std::make_unique<TProject>(wires);
  return *p;
}

// Line ends on a 0.1 grid, plus the return pairs, joined by a union-find.
int UnionFindPass(const TProject& project) {
  std::vector<int> parent;
  auto find = [&](int i) {
    while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
  };
  std::map<std::tuple<QString, long, long>, int> ends;  // (sheet, x, y) -> segment
  std::map<QString, int> returns;                       // return ID -> segment
  int n = 0;
  for (const auto& r : project.Records) {
    const REntData& d = r->Data;
    const QString sheet = FieldText(d.FOG_RIF);
    if (EntIsKindW(d)) {
      parent.push_back(n);
      const double* v = static_cast<const double*>(EntValues(d));
      for (int e = 0; e < 2; ++e) {
        const auto key = std::make_tuple(sheet, std::lround(v[2 * e] * 10), std::lround(v[2 * e + 1] * 10));
        const auto [at, fresh] = ends.emplace(key, n);
        if (!fresh) parent[size_t(find(n))] = find(at->second);
      }
      ++n;
    } else if (d.TIP_BLO[0] == u'R') {
      const auto at = ends.find(std::make_tuple(sheet, std::lround(d.x * 10), std::lround(d.y * 10)));
      if (at != ends.end()) returns[FieldText(d.CID_RIF)] = at->second;
    }
  }
  for (const auto& [id, seg] : returns) {
    if (!id.startsWith(u'A')) continue;
    const QStringList parts = id.mid(1).split(u'_');
    const auto other = returns.find(QStringLiteral("B%1_%2").arg(parts[0].toInt() + 1).arg(parts[1]));
    if (other != returns.end()) parent[size_t(find(seg))] = find(other->second);
  }
  int components = 0;
  for (int i = 0; i < n; ++i) components += find(i) == i;
  return components;
}

std::map<int, double> g_baseline, g_buildAll, g_recordPass;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A connector holding the project's records, its wire manager set up and its returns paired,
// as BuildAll finds it.
std::unique_ptr<TLinkbase> LoadedConnector(const TProject& project) {
  auto dbc = std::make_unique<TLinkbase>(QStringLiteral("BENCH"), nullptr);
  dbc->SetMarkDb(std::make_unique<TRecordingMarkDb>());
  auto links = std::make_unique<TChainLinks>(dbc.get());
  TChainLinks* chain = links.get();
  dbc->SetLinkManager(std::move(links));
  alignas(8) static TWireParams params{};
  alignas(8) static RFiliSettings settings{};
  settings.Selection = 1;
  settings.NumeraFili = 1;
  settings.IniziaCon = 1;
  TAttr* sheets = nullptr;
  for (int s = 1; s <= project.Sheets; ++s) TextListAdd(sheets, QString::number(s), QStringLiteral("P.dwg"), QString::number(s));
  dbc->WireManager()->Init(true, false, 1.0, &params, &settings, sheets, nullptr);
  TextListFree(sheets);
  for (const auto& r : project.Records) dbc->Update(&r->Data, DBC_QUERY, 0);
  chain->Pair();
  return dbc;
}

void BM_Baseline(benchmark::State& state) {
  const TProject& project = Project(int(state.range(0)));
  double fastest = 0;
  int components = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    components = UnionFindPass(project);
    const double seconds = SecondsSince(start);
    if (fastest == 0 || seconds < fastest) fastest = seconds;
  }
  g_baseline[int(state.range(0))] = fastest;
  state.counters["components"] = components;
  state.counters["fastest_ms"] = fastest * 1000;
}

// Seconds of the fastest of the benchmark's passes, each on a connector loaded outside the
// timing; after is called on each, untimed, before it goes.
template <class Timed, class After>
double FastestOnLoaded(benchmark::State& state, const TProject& project, Timed timed, After after) {
  double fastest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dbc = LoadedConnector(project);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    timed(*dbc);
    const double seconds = SecondsSince(start);
    if (fastest == 0 || seconds < fastest) fastest = seconds;
    state.PauseTiming();
    after(*dbc);
    dbc.reset();
    state.ResumeTiming();
  }
  return fastest;
}

void BM_BuildAll(benchmark::State& state) {
  const int wires = int(state.range(0));
  int wireCount = 0;
  const double fastest = FastestOnLoaded(
      state, Project(wires), [](TLinkbase& dbc) { dbc.WireManager()->BuildAll(); },
      [&](TLinkbase& dbc) { wireCount = static_cast<TWManager*>(dbc.WireManager())->WireCount(); });
  g_buildAll[wires] = fastest;
  state.counters["wires"] = wireCount;
  state.counters["fastest_ms"] = fastest * 1000;
  if (g_baseline[wires] > 0) state.counters["x_baseline"] = fastest / g_baseline[wires];
  if (g_buildAll[500] > 0) state.counters["x_500"] = fastest / g_buildAll[500];
}

// The least any analysis does: each record the connector holds read once, in the order it
// holds them, at the fields that tell what the record is. Its x_500 is the growth the
// machine's memory gives a pass over these records, apart from any analysis.
void BM_RecordPass(benchmark::State& state) {
  const int wires = int(state.range(0));
  const double fastest = FastestOnLoaded(
      state, Project(wires),
      [](TLinkbase& dbc) {
        long sum = 0;
        for (int i = 0; i < dbc.Count(); ++i) {
          const REntData& d = dbc.Items(i)->FData;
          sum += d.ARE_SIM[0] + d.TIP_BLO[0] + d.FOG_RIF[0] + d.Erased + long(d.x);
        }
        benchmark::DoNotOptimize(sum);
      },
      [](TLinkbase&) {});
  g_recordPass[wires] = fastest;
  state.counters["fastest_us"] = fastest * 1e6;
  if (g_recordPass[500] > 0) state.counters["x_500"] = fastest / g_recordPass[500];
}

BENCHMARK(BM_Baseline)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BuildAll)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecordPass)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

QN_BENCHMARK_MAIN_WITH_QT()
