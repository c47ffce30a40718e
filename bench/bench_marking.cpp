// The numbering cycle on a project of symbols kept as project tables (one record per symbol,
// one per sheet) read through the table library: coils with their contacts, terminals,
// locked marks, IEC letters and new unmarked coils, so that every path of the cycle runs.
//   Baseline: one ordered pass over both tables reading the fields a host needs.
//   Load: the same pass feeding each record to the connector's batch update with notify
//     (the code behind DbcUpdate), the end of the batch and every reaction pulled; the
//     x_baseline counter gives the ratio (goal: 3 at most).
//   Insert: one relay inserted in the middle, its batch and reactions; x_load gives its share
//     of the full load (goal: under 0.05).
//   Growth: the load at 2,500 to 20,000 symbols; us_per_symbol (of the fastest of five loads) shows
//     near-linear cost, and x_2500 its ratio to that at 2,500 (goal: 1.5 at most).
//   Mark info: the drawing engine's marking call (DbcGetMarkInfo, no window, no request,
//     ForceReplace 1, lists released) on the loaded project; x_baseline against the ordered
//     pass (goal: 3 at most).
//   Links: return symbols paired across 2,000 sheets, loaded in full (flag 0x40) at 1,000 to
//     8,000 returns (us_per_return shows near-linear cost), and a notifying batch that
//     changes one of 4,000 returns (x_full_load: goal under 0.05).
// The marking's ratios (x_baseline, x_load) compare the fastest passes of both sides, so that a
// pass slowed by other work on the machine does not decide them; the time columns keep the means.
// Marks are numbered per sheet ("%fam%f%s%i", the marking type of large projects).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "common/paths/path_table.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/wire/wire_manager.h"
#include "linkbase.h"
#include "platform/win/ini_file.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

using namespace qn;

namespace {

const FIELD4INFO kSymbolFields[] = {
    {"CID_RIF"_def, 'C', 20, 0, 0}, {"NOM_BLK"_def, 'C', 12, 0, 0}, {"SIG_RIF"_def, 'C', 20, 0, 0},
    {"FOG_RIF"_def, 'C', 8, 0, 0},  {"DWG_NOM"_def, 'C', 20, 0, 0}, {"COL_RIF"_def, 'C', 3, 0, 0},
    {"RIG_RIF"_def, 'C', 3, 0, 0},  {"VIN_RIF"_def, 'C', 10, 0, 0}, {"TIP_BLO"_def, 'C', 3, 0, 0},
    {"POS_RIF"_def, 'C', 20, 0, 0}, {nullptr, 0, 0, 0, 0}};
const FIELD4INFO kSheetFields[] = {{"CID_RIF"_def, 'C', 20, 0, 0}, {"FOG_RIF"_def, 'C', 8, 0, 0},
                                   {"DWG_NOM"_def, 'C', 20, 0, 0}, {"SIG_RIF"_def, 'C', 20, 0, 0},
                                   {nullptr, 0, 0, 0, 0}};
const QString kSymbolNames[] = {"CID_RIF", "NOM_BLK", "SIG_RIF", "FOG_RIF", "DWG_NOM",
                                "COL_RIF", "RIG_RIF", "VIN_RIF", "TIP_BLO", "POS_RIF"};
const QString kSheetNames[] = {"CID_RIF", "FOG_RIF", "DWG_NOM", "SIG_RIF"};

// The host's symbol data: coils, contacts and terminals. Answered in place, as a host does
// for every record stored: its own cost is not the connector's.
int32_t HostSymbols(RSymbolData* data, int32_t action) {
  if (action != 0 || !data) return 1;
  const bool coil = FieldIs(data->NOM_BLK, u"REL"), contact = FieldIs(data->NOM_BLK, u"CONT"),
             terminal = FieldIs(data->NOM_BLK, u"MOR");
  if (!coil && !contact && !terminal) return 0;
  for (int s = 0; s < 5; ++s) SetField(data->FAM_SIG[s][1], terminal ? QStringView(u"X") : QStringView(u"K"));
  data->TIP_SIM = coil ? 1 : contact ? 2 : 0;
  SetField(data->TIP_BLO, contact ? QStringView(u"C") : terminal ? QStringView(u"M") : QStringView());
  return 1;
}

struct TProject {
  DBDATA Symbols = nullptr, Sheets = nullptr;
  long SymbolCount = 0, SheetCount = 0;
};

// Five symbols a sheet: a coil, its contact, a terminal, a coil with an IEC letter, and a
// locked coil; every seventh sheet's first coil (and its contact) still unmarked.
TProject& Project(long symbols) {
  static std::map<long, TProject> projects;
  TProject& p = projects[symbols];
  if (p.Symbols) return p;
  const QString folder = QString::fromStdString(bench::workPath("bench_marking", std::to_string(symbols)));
  QDir().mkpath(folder);
  OpenTableChecked(p.Sheets, kSheetFields, nullptr, folder + QStringLiteral("/sheets.dbf"), QString(), DB_OPEN_CREATE);
  OpenTableChecked(p.Symbols, kSymbolFields, nullptr, folder + QStringLiteral("/symbols.dbf"), QString(),
                   DB_OPEN_CREATE);
  p.SymbolCount = symbols;
  p.SheetCount = symbols / 5;
  for (long s = 1; s <= p.SheetCount; ++s) {
    const QString sheet = QString::number(s);
    DbfAppendBlank(p.Sheets);
    DbfSetStr(p.Sheets, kSheetNames[0], QStringLiteral("S%1").arg(s));
    DbfSetStr(p.Sheets, kSheetNames[1], sheet);
    DbfSetStr(p.Sheets, kSheetNames[2], QStringLiteral("D.dwg"));
    DbfSetStr(p.Sheets, kSheetNames[3], sheet);
    d4append(p.Sheets);
    const bool unmarked = s % 7 == 0;
    const struct {
      const char* block;
      const char* mark;
      const char* vin;
      int col;
    } row[] = {{"REL", unmarked ? "" : "K%1.1", "", 1},
               {"CONT", unmarked ? "" : "K%1.1", "", 4},
               {"MOR", "X%1.1", "", 6},
               {"REL", "K%1.2", "A", 2},
               {"REL", "K%1.3", "#", 3}};
    for (int k = 0; k < 5; ++k) {
      DbfAppendBlank(p.Symbols);
      DbfSetStr(p.Symbols, kSymbolNames[0], QStringLiteral("E%1").arg((s - 1) * 5 + k));
      DbfSetStr(p.Symbols, kSymbolNames[1], QString::fromLatin1(row[k].block));
      const QString mark = QString::fromLatin1(row[k].mark);
      DbfSetStr(p.Symbols, kSymbolNames[2], mark.isEmpty() ? mark : mark.arg(s));
      DbfSetStr(p.Symbols, kSymbolNames[3], sheet);
      DbfSetStr(p.Symbols, kSymbolNames[4], QStringLiteral("D.dwg"));
      DbfSetStr(p.Symbols, kSymbolNames[5], QString::number(row[k].col));
      DbfSetStr(p.Symbols, kSymbolNames[6], QStringLiteral("1"));
      DbfSetStr(p.Symbols, kSymbolNames[7], QString::fromLatin1(row[k].vin));
      DbfSetStr(p.Symbols, kSymbolNames[8], QString::fromLatin1(k == 2 ? "M" : ""));
      DbfSetStr(p.Symbols, kSymbolNames[9], sheet + u'.' + QString::number(row[k].col));
      d4append(p.Symbols);
    }
  }
  d4flush(p.Sheets);
  d4flush(p.Symbols);
  return p;
}

// The ordered pass: every sheet, then every symbol, handing each record's fields to visit.
template <class Visit>
long Pass(TProject& p, Visit visit) {
  long n = 0;
  for (int rc = d4top(p.Sheets); rc == 0; rc = d4skip(p.Sheets, 1), ++n) {
    REntData e;
    std::memset(&e, 0, sizeof e);
    SetField(e.CID_RIF, DbfGetStr(p.Sheets, kSheetNames[0]));
    SetField(e.FOG_RIF, DbfGetStr(p.Sheets, kSheetNames[1]));
    SetField(e.DWG_NOM, DbfGetStr(p.Sheets, kSheetNames[2]));
    SetField(e.SIG_RIF, DbfGetStr(p.Sheets, kSheetNames[3]));
    SetField(e.ARE_SIM, QStringLiteral("Y"));
    SetField(e.POS_RIF, QStringLiteral("D_1"));
    visit(e);
  }
  for (int rc = d4top(p.Symbols); rc == 0; rc = d4skip(p.Symbols, 1), ++n) {
    REntData e;
    std::memset(&e, 0, sizeof e);
    SetField(e.CID_RIF, DbfGetStr(p.Symbols, kSymbolNames[0]));
    SetField(e.NOM_BLK, DbfGetStr(p.Symbols, kSymbolNames[1]));
    SetField(e.SIG_RIF, DbfGetStr(p.Symbols, kSymbolNames[2]));
    SetField(e.FOG_RIF, DbfGetStr(p.Symbols, kSymbolNames[3]));
    SetField(e.DWG_NOM, DbfGetStr(p.Symbols, kSymbolNames[4]));
    SetField(e.COL_RIF, DbfGetStr(p.Symbols, kSymbolNames[5]));
    SetField(e.RIG_RIF, DbfGetStr(p.Symbols, kSymbolNames[6]));
    SetField(e.VIN_RIF, DbfGetStr(p.Symbols, kSymbolNames[7]));
    SetField(e.TIP_BLO, DbfGetStr(p.Symbols, kSymbolNames[8]));
    SetField(e.POS_RIF, DbfGetStr(p.Symbols, kSymbolNames[9]));
    SetField(e.ARE_SIM, QStringLiteral("S"));
    e.HasSigla = 1;
    visit(e);
  }
  return n;
}

// Pulls every reaction; the number of mark reactions.
long Drain(TLinkbase& dbc) {
  long marks = 0;
  int type = 0;
  REntData *before = nullptr, *parent = nullptr, *child = nullptr;
  while (dbc.ExtractReaction(type, before, parent, child))
    if (type == DBC_REACT_MARK) ++marks;
  return marks;
}

std::unique_ptr<TLinkbase> Load(TProject& p, long& marks) {
  auto dbc = std::make_unique<TLinkbase>(QStringLiteral("BENCH"), HostSymbols);
  Pass(p, [&](const REntData& e) { dbc->Update(&e, DBC_NOTIFY, 0); });
  dbc->Update(nullptr, DBC_NOTIFY | DBC_END_UPDATE, 0);
  marks = Drain(*dbc);
  return dbc;
}

double g_baseline = 0;    // seconds of the fastest baseline pass at 10,000 symbols
double g_load = 0;        // seconds of the fastest load at 10,000 symbols
constexpr long kSymbols = 10000;

void BM_BaselinePass(benchmark::State& state) {
  TProject& p = Project(kSymbols);
  double fastest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    long chars = 0;
    Pass(p, [&](const REntData& e) { chars += e.CID_RIF[0] + e.SIG_RIF[0]; });
    benchmark::DoNotOptimize(chars);
    const double one = bench::secondsSince(start);
    if (fastest == 0 || one < fastest) fastest = one;
  }
  g_baseline = fastest;
  state.counters["fastest_ms"] = fastest * 1000;
  state.SetItemsProcessed(state.iterations() * (p.SymbolCount + p.SheetCount));
}

// Seconds of the loads of one benchmark, each connector freed outside the timing; fastest,
// when given, receives the seconds of the fastest load.
double TimedLoads(benchmark::State& state, TProject& p, long& marks, double* fastest = nullptr) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto dbc = Load(p, marks);
    const double one = bench::secondsSince(start);
    seconds += one;
    if (fastest && (*fastest == 0 || one < *fastest)) *fastest = one;
    state.PauseTiming();
    dbc.reset();
    state.ResumeTiming();
  }
  return seconds / double(state.iterations());
}

void BM_LoadThroughUpdate(benchmark::State& state) {
  TProject& p = Project(kSymbols);
  long marks = 0;
  TimedLoads(state, p, marks, &g_load);
  state.counters["mark_reactions"] = double(marks);
  state.counters["fastest_ms"] = g_load * 1000;
  if (g_baseline > 0) state.counters["x_baseline"] = g_load / g_baseline;
  state.SetItemsProcessed(state.iterations() * (p.SymbolCount + p.SheetCount));
}

void BM_InsertOneRelay(benchmark::State& state) {
  TProject& p = Project(kSymbols);
  long marks = 0;
  double fastest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dbc = Load(p, marks);
    // The load's wire update runs on after it, holding the connector: not the insert's cost.
    if (auto* wires = dynamic_cast<TWManager*>(dbc->WireManager())) wires->WaitForUpdateThread();
    REntData e;
    std::memset(&e, 0, sizeof e);
    const QString sheet = QString::number(p.SheetCount / 2);
    SetField(e.CID_RIF, QStringLiteral("NEW"));
    SetField(e.NOM_BLK, QStringLiteral("REL"));
    SetField(e.ARE_SIM, QStringLiteral("S"));
    SetField(e.FOG_RIF, sheet);
    SetField(e.DWG_NOM, QStringLiteral("D.dwg"));
    SetField(e.COL_RIF, QStringLiteral("1"));
    SetField(e.RIG_RIF, QStringLiteral("0"));
    e.HasSigla = 1;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    dbc->Update(&e, DBC_NOTIFY, 0);
    dbc->Update(nullptr, DBC_NOTIFY | DBC_END_UPDATE, 0);
    marks = Drain(*dbc);
    const double one = bench::secondsSince(start);
    if (fastest == 0 || one < fastest) fastest = one;
    state.PauseTiming();
    dbc.reset();
    state.ResumeTiming();
  }
  state.counters["mark_reactions"] = double(marks);
  if (g_load > 0) state.counters["x_load"] = fastest / g_load;
}

std::map<long, double> g_perSymbol;  // microseconds per symbol of the fastest load, by size

void BM_LoadGrowth(benchmark::State& state) {
  TProject& p = Project(state.range(0));
  long marks = 0;
  double fastest = 0;
  TimedLoads(state, p, marks, &fastest);
  const double perSymbol = fastest / double(p.SymbolCount) * 1e6;
  g_perSymbol[p.SymbolCount] = perSymbol;
  state.counters["us_per_symbol"] = perSymbol;
  if (const auto first = g_perSymbol.find(2500); first != g_perSymbol.end() && p.SymbolCount != 2500)
    state.counters["x_2500"] = perSymbol / first->second;
}

void BM_GetMarkInfo(benchmark::State& state) {
  TProject& p = Project(kSymbols);
  long marks = 0;
  auto dbc = Load(p, marks);
  // As for the relay insert: the wire update the load left running holds the connector, and
  // waiting for it is not the marking's cost.
  if (auto* wires = dynamic_cast<TWManager*>(dbc->WireManager())) wires->WaitForUpdateThread();
  double fastest = 0;
  int32_t count = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TMarkInfoRec *list = nullptr, *messages = nullptr;
    DbcGetMarkInfo(nullptr, dbc.get(), &list, nullptr, &messages, &count, 1);
    DbcGetMarkInfo(nullptr, nullptr, &list, nullptr, &messages, nullptr, 0);
    const double one = bench::secondsSince(start);
    if (fastest == 0 || one < fastest) fastest = one;
  }
  state.counters["marks"] = double(count);
  state.counters["fastest_ms"] = fastest * 1000;
  if (g_baseline > 0) state.counters["x_baseline"] = fastest / g_baseline;
}

// `returns` return symbols in pairs: the departure of pair i on sheet i % 2000 + 1, its
// arrival on the next sheet.
std::vector<REntData> Returns(long returns) {
  std::vector<REntData> out;
  out.reserve(size_t(returns));
  for (long i = 0; i < returns; ++i) {
    const long pair = i / 2, sheet = (pair % 2000) + 1 + (i % 2);
    REntData e;
    std::memset(&e, 0, sizeof e);
    SetField(e.CID_RIF, QStringLiteral("R%1").arg(i));
    SetField(e.ARE_SIM, QStringLiteral("S"));
    SetField(e.TIP_BLO, QStringLiteral("R"));
    SetField(e.NOM_BLK, i % 2 ? QStringLiteral("NARIF2") : QStringLiteral("NPRIF1"));
    SetField(e.SIG_RIF, QStringLiteral("W%1").arg(pair));
    SetField(e.FOG_RIF, QString::number(sheet));
    SetField(e.DWG_NOM, QStringLiteral("D.dwg"));
    SetField(e.COL_RIF, QString::number(1 + pair % 40));
    SetField(e.RIG_RIF, QString::number(1 + pair / 40 % 20));
    out.push_back(e);
  }
  return out;
}

double LinkLoad(TLinkbase& dbc, const std::vector<REntData>& records) {
  const auto start = std::chrono::steady_clock::now();
  for (const REntData& e : records) dbc.Update(&e, DBC_NOTIFY | DBC_NO_SHEET_EVENTS, 0);
  dbc.Update(nullptr, DBC_NOTIFY | DBC_NO_SHEET_EVENTS | DBC_END_UPDATE, 0);
  Drain(dbc);
  return bench::secondsSince(start);
}

double g_linkLoad = 0;  // seconds of one full link load of 4,000 returns

void BM_LinkLoad(benchmark::State& state) {
  const std::vector<REntData> records = Returns(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dbc = std::make_unique<TLinkbase>(QStringLiteral("LINKS"), nullptr);
    state.ResumeTiming();
    seconds += LinkLoad(*dbc, records);
    state.PauseTiming();
    dbc.reset();
    state.ResumeTiming();
  }
  seconds /= double(state.iterations());
  if (state.range(0) == 4000) g_linkLoad = seconds;
  state.counters["us_per_return"] = seconds / double(records.size()) * 1e6;
}

void BM_LinkBatchOneReturn(benchmark::State& state) {
  std::vector<REntData> records = Returns(4000);
  auto dbc = std::make_unique<TLinkbase>(QStringLiteral("LINKS"), nullptr);
  const double full = LinkLoad(*dbc, records);
  REntData& moved = records[2001];
  double seconds = 0;
  long reactions = 0;
  for (auto _ : state) {
    SetField(moved.SIG_RIF, FieldText(moved.SIG_RIF) == u"W1000" ? QStringLiteral("W7") : QStringLiteral("W1000"));
    const auto start = std::chrono::steady_clock::now();
    dbc->Update(&moved, DBC_NOTIFY, 0);
    dbc->Update(nullptr, DBC_NOTIFY | DBC_END_UPDATE, 0);
    int type = 0;
    REntData *before = nullptr, *parent = nullptr, *child = nullptr;
    for (reactions = 0; dbc->ExtractReaction(type, before, parent, child);)
      if (type == DBC_REACT_LINK) ++reactions;
    seconds += bench::secondsSince(start);
  }
  state.counters["link_reactions"] = double(reactions);
  state.counters["x_full_load"] = seconds / double(state.iterations()) / (g_linkLoad > 0 ? g_linkLoad : full);
}

BENCHMARK(BM_BaselinePass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadThroughUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InsertOneRelay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadGrowth)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GetMarkInfo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LinkLoad)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LinkBatchOneReturn)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  InitLinkbaseGlobals();
  // Settings of their own: numbering per sheet.
  TPathTable paths = Paths();
  paths.MainIniFile = QString::fromStdString(bench::workPath("bench_marking", "Dalvoro.ini"));
  SetPaths(paths);
  win::WritePrivateProfileString(QStringLiteral("Mark"), QStringLiteral("Mode"), QStringLiteral("1"), paths.MainIniFile);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
