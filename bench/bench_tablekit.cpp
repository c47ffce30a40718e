// The table library's flat exports against the bare engine on the same work, side by side
// in one run, over 1,000,000 records: appends, sequential reads, field reads and writes
// (the work of bench_dbf), then indexed appends, 100,000 seeks and a walk in key order
// (the work of bench_index). Tablekit122.so and Dbfcore65.so are loaded from the program
// folder as a host loads them; the library's overhead is the ratio of each Tablekit
// benchmark to its Engine twin.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tablekit.h"

namespace {

constexpr long kRecords = 1000000;
constexpr long kSeeks = 100000;

// ---- Loading the two modules -----------------------------------------------------------

std::string programFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) std::abort();
  path[n] = 0;
  std::string folder(path);
  return folder.substr(0, folder.rfind('/'));
}

void* module(const char* name) {
  void* handle = ::dlopen((programFolder() + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "%s\n", ::dlerror());
    std::abort();
  }
  return handle;
}

void* tablekitModule() {
  static void* handle = module("Tablekit122.so");
  return handle;
}
void* engineModule() {
  static void* handle = module("Dbfcore65.so");
  return handle;
}
void* symbol(void* handle, const char* name) {
  void* fn = ::dlsym(handle, name);
  if (!fn) {
    std::fprintf(stderr, "missing %s\n", name);
    std::abort();
  }
  return fn;
}

// A Tablekit export, typed by its declaration in tablekit.h.
#define TK(name) reinterpret_cast<decltype(&::name)>(symbol(tablekitModule(), #name))

// The engine's C interface (include/dbfcore.h shares the exports' names, so it is
// declared here for the few calls this program makes).
#pragma pack(push, 4)
struct EngineField {
  const char* name;
  int16_t type;
  uint16_t len, dec, nulls;
};
struct EngineTag {
  const char* name;
  const char* expression;
  const char* filter;
  int16_t unique;
  uint16_t descending;
};
#pragma pack(pop)
static_assert(sizeof(EngineField) == 16 && sizeof(EngineTag) == 28, "the engine's record layouts");

struct Engine {
  using H = void*;
  H (*code4initP)();
  int (*code4errOff)(H, int);
  int (*code4safety)(H, int);
  int (*code4lockAttempts)(H, int);
  H (*d4create)(H, const char*, const EngineField*, const EngineTag*);
  H (*d4open)(H, const char*);
  int (*d4close)(H);
  H (*d4field)(H, const char*);
  int (*d4appendStart)(H, int);
  int (*d4append)(H);
  int (*d4top)(H);
  int (*d4skip)(H, long);
  long (*d4recNoLow)(H);
  int (*d4writeLow)(H, long, int, int);
  int (*d4seek)(H, const char*);
  H (*d4tag)(H, const char*);
  void (*d4tagSelectP)(H, H);
  H (*i4create)(H, const char*, const EngineTag*);
  H (*i4open)(H, const char*);
  void (*f4assignLong)(H, long);
  void (*f4assignN)(H, const char*, unsigned);
  void (*f4assignDouble)(H, double);
  int (*f4double2)(H, double*);
  const char* (*f4str)(H);
};

#define BIND(name) e.name = reinterpret_cast<decltype(e.name)>(symbol(engineModule(), #name))
const Engine& engine() {
  static const Engine instance = [] {
    Engine e{};
    BIND(code4initP);
    BIND(code4errOff);
    BIND(code4safety);
    BIND(code4lockAttempts);
    BIND(d4create);
    BIND(d4open);
    BIND(d4close);
    BIND(d4field);
    BIND(d4appendStart);
    BIND(d4append);
    BIND(d4top);
    BIND(d4skip);
    BIND(d4recNoLow);
    BIND(d4writeLow);
    BIND(d4seek);
    BIND(d4tag);
    BIND(d4tagSelectP);
    BIND(i4create);
    BIND(i4open);
    BIND(f4assignLong);
    BIND(f4assignN);
    BIND(f4assignDouble);
    BIND(f4double2);
    BIND(f4str);
    return e;
  }();
  return instance;
}
#undef BIND

void* context() {
  static void* c = [] {
    void* ctx = engine().code4initP();
    engine().code4errOff(ctx, 1);
    engine().code4safety(ctx, 0);
    engine().code4lockAttempts(ctx, 2);
    return ctx;
  }();
  return c;
}

// ---- Files and definitions ------------------------------------------------------------

const std::string& workDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/bench_tablekit_XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}
std::string path(const char* side, const char* ext) { return workDir() + "/" + side + ext; }
std::u16string path16(const char* side, const char* ext) {
  const std::string p = path(side, ext);
  return std::u16string(p.begin(), p.end());
}

const EngineField kEngineFields[] = {
    {"ID", 'N', 10, 0, 0}, {"CODE", 'C', 20, 0, 0}, {"QTY", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
const EngineTag kEngineTags[] = {{"CODE", "CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
const FIELD4INFO kFields[] = {
    {u"ID", 'N', 10, 0, 0}, {u"CODE", 'C', 20, 0, 0}, {u"QTY", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{u"CODE", u"CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// The code of record i: a letter and 19 digits, scattered so that appends land all over
// the tag (as in bench_index).
void code(long i, char* buf) {
  const uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
  std::snprintf(buf, 32, "%c%019llu", 'A' + static_cast<int>(h % 26),
                static_cast<unsigned long long>((h >> 7) % 10000000000000000000ULL));
}

// ---- Appends: the plain table (bench_dbf) and the indexed one (bench_index) --------------

void EngineAppend(benchmark::State& state, bool indexed) {
  const Engine& e = engine();
  const char* side = indexed ? "engine_indexed" : "engine";
  for (auto _ : state) {
    void* d = e.d4create(context(), path(side, ".dbf").c_str(), kEngineFields, nullptr);
    if (!d || (indexed && !e.i4create(d, path(side, ".cdx").c_str(), kEngineTags))) {
      state.SkipWithError("create failed");
      return;
    }
    void* id = e.d4field(d, "ID");
    void* name = e.d4field(d, "CODE");
    void* qty = e.d4field(d, "QTY");
    char buf[32];
    for (long i = 1; i <= kRecords; ++i) {
      code(i, buf);
      e.d4appendStart(d, 0);
      e.f4assignLong(id, i);
      e.f4assignN(name, buf, 20);
      e.f4assignDouble(qty, static_cast<double>(i) / 4);
      if (e.d4append(d) != 0) {
        state.SkipWithError("append failed");
        break;
      }
    }
    e.d4close(d);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void TablekitAppend(benchmark::State& state, bool indexed) {
  const auto open = TK(DbOpenFile);
  const auto close = TK(d4close);
  const auto field = TK(d4field);
  const auto appendStart = TK(d4appendStart);
  const auto append = TK(d4append);
  const auto assignLong = TK(f4assignLong);
  const auto assignN = TK(f4assignN);
  const auto assignDouble = TK(f4assignDouble);
  const char* side = indexed ? "tablekit_indexed" : "tablekit";
  for (auto _ : state) {
    DBDATA t = nullptr;
    if (open(&t, path16(side, ".dbf").c_str(), kFields, indexed ? path16(side, ".cdx").c_str() : u"",
             indexed ? kTags : nullptr, DB_OPEN_CREATE) != 0) {
      state.SkipWithError("create failed");
      return;
    }
    DBFIELD id = field(t, u"ID");
    DBFIELD name = field(t, u"CODE");
    DBFIELD qty = field(t, u"QTY");
    char buf[32];
    for (long i = 1; i <= kRecords; ++i) {
      code(i, buf);
      appendStart(t, 0);
      assignLong(id, int32_t(i));
      assignN(name, buf, 20);
      assignDouble(qty, static_cast<double>(i) / 4);
      if (append(t) != 0) {
        state.SkipWithError("append failed");
        break;
      }
    }
    close(&t);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_EngineAppend(benchmark::State& state) { EngineAppend(state, false); }
void BM_TablekitAppend(benchmark::State& state) { TablekitAppend(state, false); }
void BM_EngineIndexedAppend(benchmark::State& state) { EngineAppend(state, true); }
void BM_TablekitIndexedAppend(benchmark::State& state) { TablekitAppend(state, true); }

// ---- Reads and writes on the plain table ------------------------------------------------

void* engineOpen(const char* side, bool indexed) {
  const Engine& e = engine();
  void* d = e.d4open(context(), path(side, ".dbf").c_str());
  if (d && indexed) {
    if (!e.i4open(d, path(side, ".cdx").c_str())) {
      e.d4close(d);
      return nullptr;
    }
    e.d4tagSelectP(d, e.d4tag(d, "CODE"));
  }
  return d;
}

DBDATA tablekitOpen(const char* side, bool indexed) {
  DBDATA t = nullptr;
  if (TK(DbOpenFile)(&t, path16(side, ".dbf").c_str(), nullptr, indexed ? path16(side, ".cdx").c_str() : u"",
                     nullptr, 0) != 0)
    return nullptr;
  if (indexed && TK(d4tagSelect)(t, u"CODE") != 0) TK(d4close)(&t);
  return t;
}

void BM_EngineSequentialRead(benchmark::State& state) {
  const Engine& e = engine();
  void* d = engineOpen("engine", false);
  if (!d) { state.SkipWithError("run the append benchmark first"); return; }
  for (auto _ : state) {
    long n = 0;
    for (int rc = e.d4top(d); rc == 0; rc = e.d4skip(d, 1)) ++n;
    if (n != kRecords) state.SkipWithError("the walk missed records");
  }
  e.d4close(d);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_TablekitSequentialRead(benchmark::State& state) {
  const auto top = TK(d4top);
  const auto skip = TK(d4skip);
  DBDATA t = tablekitOpen("tablekit", false);
  if (!t) { state.SkipWithError("run the append benchmark first"); return; }
  for (auto _ : state) {
    long n = 0;
    for (int rc = top(t); rc == 0; rc = skip(t, 1)) ++n;
    if (n != kRecords) state.SkipWithError("the walk missed records");
  }
  TK(d4close)(&t);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_EngineFieldRead(benchmark::State& state) {
  const Engine& e = engine();
  void* d = engineOpen("engine", false);
  if (!d) { state.SkipWithError("run the append benchmark first"); return; }
  void* name = e.d4field(d, "CODE");
  void* qty = e.d4field(d, "QTY");
  for (auto _ : state) {
    double sum = 0;
    for (int rc = e.d4top(d); rc == 0; rc = e.d4skip(d, 1)) {
      double v = 0;
      e.f4double2(qty, &v);
      sum += v + static_cast<double>(e.f4str(name)[0]);
    }
    benchmark::DoNotOptimize(sum);
  }
  e.d4close(d);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_TablekitFieldRead(benchmark::State& state) {
  const auto top = TK(d4top);
  const auto skip = TK(d4skip);
  const auto asDouble = TK(f4double);
  const auto str = TK(f4str);
  DBDATA t = tablekitOpen("tablekit", false);
  if (!t) { state.SkipWithError("run the append benchmark first"); return; }
  DBFIELD name = TK(d4field)(t, u"CODE");
  DBFIELD qty = TK(d4field)(t, u"QTY");
  for (auto _ : state) {
    double sum = 0;
    for (int rc = top(t); rc == 0; rc = skip(t, 1)) sum += asDouble(qty) + static_cast<double>(str(name)[0]);
    benchmark::DoNotOptimize(sum);
  }
  TK(d4close)(&t);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// d4write locks the record it writes (d4writeLow with doLock 1): the engine side does
// the same.
void BM_EngineFieldWrite(benchmark::State& state) {
  const Engine& e = engine();
  void* d = engineOpen("engine", false);
  if (!d) { state.SkipWithError("run the append benchmark first"); return; }
  void* qty = e.d4field(d, "QTY");
  for (auto _ : state) {
    for (int rc = e.d4top(d); rc == 0; rc = e.d4skip(d, 1)) {
      e.f4assignDouble(qty, 1.5);
      e.d4writeLow(d, e.d4recNoLow(d), 0, 1);
    }
  }
  e.d4close(d);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_TablekitFieldWrite(benchmark::State& state) {
  const auto top = TK(d4top);
  const auto skip = TK(d4skip);
  const auto assignDouble = TK(f4assignDouble);
  const auto write = TK(d4write);
  const auto recNo = TK(d4recNo);
  DBDATA t = tablekitOpen("tablekit", false);
  if (!t) { state.SkipWithError("run the append benchmark first"); return; }
  DBFIELD qty = TK(d4field)(t, u"QTY");
  for (auto _ : state) {
    for (int rc = top(t); rc == 0; rc = skip(t, 1)) {
      assignDouble(qty, 1.5);
      write(t, recNo(t));
    }
  }
  TK(d4close)(&t);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// ---- Seeks and the walk in key order on the indexed table ---------------------------------

uint64_t nextRandom(uint64_t& r) {
  r = r * 6364136223846793005ULL + 1442695040888963407ULL;
  return r;
}

void BM_EngineSeek(benchmark::State& state) {
  const Engine& e = engine();
  void* d = engineOpen("engine_indexed", true);
  if (!d) { state.SkipWithError("run the indexed append benchmark first"); return; }
  char buf[32];
  for (auto _ : state) {
    uint64_t r = 12345;
    long found = 0;
    for (long n = 0; n < kSeeks; ++n) {
      code(1 + static_cast<long>((nextRandom(r) >> 33) % kRecords), buf);
      found += e.d4seek(d, buf) == 0;
    }
    if (found != kSeeks) state.SkipWithError("a key was not found");
  }
  e.d4close(d);
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

// The 8-bit seek the calling modules bind by name.
void BM_TablekitSeek8(benchmark::State& state) {
  const auto seek = TK(d4seek8N);
  DBDATA t = tablekitOpen("tablekit_indexed", true);
  if (!t) { state.SkipWithError("run the indexed append benchmark first"); return; }
  char buf[32];
  for (auto _ : state) {
    uint64_t r = 12345;
    long found = 0;
    for (long n = 0; n < kSeeks; ++n) {
      code(1 + static_cast<long>((nextRandom(r) >> 33) % kRecords), buf);
      found += seek(t, buf, 0) == 0;
    }
    if (found != kSeeks) state.SkipWithError("a key was not found");
  }
  TK(d4close)(&t);
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

// The UTF-16 seek most callers use: the key is converted to the code page on the way.
void BM_TablekitSeekUtf16(benchmark::State& state) {
  const auto seek = TK(d4seekN);
  DBDATA t = tablekitOpen("tablekit_indexed", true);
  if (!t) { state.SkipWithError("run the indexed append benchmark first"); return; }
  char buf[32];
  char16_t key[32];
  for (auto _ : state) {
    uint64_t r = 12345;
    long found = 0;
    for (long n = 0; n < kSeeks; ++n) {
      code(1 + static_cast<long>((nextRandom(r) >> 33) % kRecords), buf);
      for (int i = 0; i < 21; ++i) key[i] = char16_t(static_cast<unsigned char>(buf[i]));
      found += seek(t, key, 0) == 0;
    }
    if (found != kSeeks) state.SkipWithError("a key was not found");
  }
  TK(d4close)(&t);
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_EngineWalkInKeyOrder(benchmark::State& state) {
  const Engine& e = engine();
  void* d = engineOpen("engine_indexed", true);
  if (!d) { state.SkipWithError("run the indexed append benchmark first"); return; }
  for (auto _ : state) {
    long n = 0;
    for (int rc = e.d4top(d); rc == 0; rc = e.d4skip(d, 1)) ++n;
    if (n != kRecords) state.SkipWithError("the walk missed records");
  }
  e.d4close(d);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_TablekitWalkInKeyOrder(benchmark::State& state) {
  const auto top = TK(d4top);
  const auto skip = TK(d4skip);
  DBDATA t = tablekitOpen("tablekit_indexed", true);
  if (!t) { state.SkipWithError("run the indexed append benchmark first"); return; }
  for (auto _ : state) {
    long n = 0;
    for (int rc = top(t); rc == 0; rc = skip(t, 1)) ++n;
    if (n != kRecords) state.SkipWithError("the walk missed records");
  }
  TK(d4close)(&t);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

}  // namespace

BENCHMARK(BM_EngineAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablekitAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSequentialRead)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablekitSequentialRead)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFieldRead)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablekitFieldRead)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFieldWrite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablekitFieldWrite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineIndexedAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablekitIndexedAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSeek)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablekitSeek8)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablekitSeekUtf16)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineWalkInKeyOrder)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablekitWalkInKeyOrder)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
