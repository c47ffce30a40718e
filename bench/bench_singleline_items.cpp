// The single-line generator's record reader on lists of 400 and 1,600 loads, as a mode-2 run
// reads them (each record with its memo, its upstream load and its catalogue rows), beside a
// pass in the same run that does the bare table work of the same records: seek, every field
// read, the memo opened and freed, the upstream record sought and the DEF008 rows sought.
// Reported per load (near-linear) and as the reader over the bare pass (target: 2 at most).
#include <benchmark/benchmark.h>

#include <QDir>

#include <chrono>
#include <map>

#include "bench_engine_host.h"
#include "bench_support.h"
#include "engine/env/suite_paths.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/singleline/protection_symbols.h"
#include "engine/singleline/single_line_tables.h"
#include "platform/win/library_loader.h"

namespace {

using namespace engine;

const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

template <typename F>
F Proc(const char* library, const char* name) {
  static win::HMODULE toolbench = win::LoadLibrary(QStringLiteral("Toolbench122.so"));
  static win::HMODULE tablekit = win::LoadLibrary(QStringLiteral("Tablekit122.so"));
  return reinterpret_cast<F>(win::GetProcAddress(QByteArray(library) == "toolbench" ? toolbench : tablekit, name));
}

// The fields the bare pass reads: those of the record and of its five slots.
QStringList FieldNames(void* table) {
  QStringList names;
  auto fieldCount = Proc<int32_t (*)(void*)>("tablekit", "d4numFields");
  auto fieldInfo = Proc<int32_t (*)(void*, int32_t, char16_t*, int32_t*, int32_t*, int32_t*)>("tablekit", "DbFieldInfo");
  if (!fieldCount || !fieldInfo) return names;
  for (int32_t i = 0; i < fieldCount(table); ++i) {
    char16_t name[512] = {};
    int32_t type = 0, width = 0, decimals = 0;
    fieldInfo(table, i, name, &type, &width, &decimals);
    if (type != 'M') names << QString::fromUtf16(name);
  }
  return names;
}

struct TLoads {
  QString file;
  void* table = nullptr;
  int count = 0;
};

std::map<int, TLoads> made;  // by list size, closed when the benchmarks end

// A supply/load file of `count` loads, each under the one before, with a memo and slots.
TLoads& Loads(int count) {
  TLoads& loads = made[count];
  if (loads.table) return loads;
  loads.count = count;
  loads.file = QString::fromStdString(qn::bench::workPath("bench_singleline_items", "loads")) + QString::number(count) + ".upe";
  auto open = Proc<int32_t (*)(const char16_t*, void**, const char16_t*, int32_t)>("toolbench", "QnDbOpen");
  auto appendStart = Proc<int32_t (*)(void*, int32_t)>("tablekit", "d4appendStart");
  auto blank = Proc<int32_t (*)(void*)>("tablekit", "d4blank");
  auto append = Proc<int32_t (*)(void*)>("tablekit", "d4append");
  auto assign = Proc<int32_t (*)(void*, const char16_t*, const char16_t*)>("tablekit", "DbAssign");
  auto field = Proc<void* (*)(void*, const char16_t*)>("tablekit", "d4field");
  auto memo = Proc<int32_t (*)(void*, const char*, uint32_t)>("tablekit", "f4memoAssignN");
  auto close = Proc<int32_t (*)(void**)>("tablekit", "d4close");
  void* table = nullptr;
  if (open(u"PROJECT.UPE", &table, U(loads.file), 0) != 0) return loads;
  const QByteArray ini = "[Secondary laying]\r\nPOS_UT1=*3|2|\r\n[TATV]\r\nTATV_1=1|1||||||||TA|100||5|||||||||||||||||7|\r\n"
                         "[Device]\r\nREL_EX1=X\r\nDWG_AU1=AUX\r\n";
  for (int i = 1; i <= count; ++i) {
    appendStart(table, 0);
    blank(table);
    const auto set = [&](const char16_t* name, const QString& value) { assign(table, name, U(value)); };
    set(u"RAG_UTE", QStringLiteral("L%1").arg(i));
    set(u"SIG_UTE", QStringLiteral("Q%1").arg(i));
    set(u"PAD_UTE", i == 1 ? QStringLiteral("-2") : QStringLiteral("L%1").arg(i - 1));
    set(u"ZON_UTE", QStringLiteral("Z1"));
    set(u"QUA_UTE", QStringLiteral("Q%1").arg(i / 20));
    set(u"TIP_PRO", QStringLiteral("MT"));
    set(u"TIP_PR2", QStringLiteral("D"));
    set(u"TIP_PR3", QStringLiteral("C"));
    set(u"COD_COS", QStringLiteral("ABB"));
    set(u"SER_COS", QStringLiteral("S200"));
    set(u"SIG_COS", QStringLiteral("S201"));
    set(u"NUM_POL", QStringLiteral("2"));
    set(u"COR_TAR", QStringLiteral("16"));
    set(u"DES_COS", QStringLiteral("Costruttore"));
    set(u"FOR_CAV", QStringLiteral("3X95+1X50+1G50"));
    memo(field(table, u"MEM_EXT"), ini.constData(), uint32_t(ini.size()));
    append(table);
  }
  close(&table);
  loads.table = OpenSingleLineTable(QStringLiteral("PROJECT.UPE"), loads.file);
  return loads;
}

void OpenCatalogue() {
  if (SingleLineDeviceCatalogue()) return;
  SingleLineDeviceCatalogue() = OpenSingleLineTable(QStringLiteral("DEF008.DBF"));
}

std::map<int, double> g_barePass;  // seconds of one bare pass, by list size

// The bare table work of the same records.
void BM_BareTableWork(benchmark::State& state) {
  TLoads& loads = Loads(int(state.range(0)));
  OpenCatalogue();
  auto str = Proc<int32_t (*)(void*, const char16_t*, char16_t*)>("tablekit", "DbStr");
  auto memIni = Proc<void* (*)(int32_t, void*, const void*, const char16_t*, const char16_t*)>("toolbench", "QnMemIni");
  auto seek = Proc<int32_t (*)(void*, const char16_t*, int32_t)>("tablekit", "d4seekN");
  auto select = Proc<int32_t (*)(void*, const char16_t*)>("tablekit", "d4tagSelect");
  const QStringList names = FieldNames(loads.table);
  std::vector<std::u16string> fields;
  for (const QString& name : names) fields.push_back(name.toStdU16String());
  char16_t buffer[256];
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    size_t total = 0;
    for (int i = 1; i <= loads.count; ++i) {
      GoSingleLineRecord(loads.table, i);
      for (const std::u16string& name : fields) {
        str(loads.table, name.c_str(), buffer);
        total += buffer[0];
      }
      void* ini = memIni(1, nullptr, loads.table, u"MEM_EXT", nullptr);
      memIni(3, ini, u"TATV", u"TATV_1", nullptr);
      memIni(2, ini, nullptr, nullptr, nullptr);
      select(loads.table, u"TAG01");
      const QString parent = QStringLiteral("L%1").arg(i - 1).leftJustified(20, u' ');
      seek(loads.table, U(parent), 0);
      str(loads.table, u"SIG_UTE", buffer);
      GoSingleLineRecord(loads.table, i);
      select(SingleLineDeviceCatalogue(), u"TAG09");
      for (int slot = 0; slot < 3; ++slot) seek(SingleLineDeviceCatalogue(), u"ABBS200", 7);
    }
    benchmark::DoNotOptimize(total);
  }
  g_barePass[loads.count] = qn::bench::secondsSince(start) / double(state.iterations());
  state.counters["us_per_load"] = g_barePass[loads.count] * 1e6 / loads.count;
}

// The reader over every record, as the run's reading mode calls it.
void BM_ReadLoadItems(benchmark::State& state) {
  TLoads& loads = Loads(int(state.range(0)));
  OpenCatalogue();
  static TSingleLineItem item;  // too large for the stack, as in the run
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 1; i <= loads.count; ++i) {
      GoSingleLineRecord(loads.table, i);
      ReadSingleLineItem(loads.table, item, true);
    }
    benchmark::DoNotOptimize(item.SymbolCode[0].size());
  }
  const double pass = qn::bench::secondsSince(start) / double(state.iterations());
  state.counters["us_per_load"] = pass * 1e6 / loads.count;
  if (g_barePass[loads.count] > 0) state.counters["x_bare"] = pass / g_barePass[loads.count];
}

BENCHMARK(BM_BareTableWork)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLoadItems)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string work = qn::bench::workPath("bench_singleline_items", "");
  const QString common = QString::fromStdString(work) + "common";
  QDir().mkpath(common);
  setenv("QN_REGISTRY_DIR", (work + "registry").c_str(), 1);
  qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), common, false);
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), common);
  const int result = qn::bench::RunEngineBenchmarks(argc, argv, "bench_singleline_items");
  for (auto& [count, loads] : made) CloseSingleLineTable(loads.table);
  CloseSingleLineTable(SingleLineDeviceCatalogue());
  return result;
}
