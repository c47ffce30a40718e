// The SQL back end through Tablekit's exports on a SQLite file, beside the local engine
// through the same exports and bare SQLite (prepared statements) doing the same work in the
// same run: appends inside one transaction, seeks on an indexed text key and a walk in key
// order. The record count is QN_BENCH_SQL_RECORDS (default 1,000,000); Tablekit122.so is
// loaded from the program folder as a host loads it.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tablekit.h"

namespace {

long records() {
  static const long n = [] {
    const char* value = std::getenv("QN_BENCH_SQL_RECORDS");
    const long parsed = value ? std::atol(value) : 0;
    return parsed > 0 ? parsed : 1000000L;
  }();
  return n;
}
constexpr long kSeeks = 10000;

std::string programFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) std::abort();
  path[n] = 0;
  std::string folder(path);
  return folder.substr(0, folder.rfind('/'));
}

void* tablekitModule() {
  static void* handle = [] {
    void* h = ::dlopen((programFolder() + "/Tablekit122.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      std::fprintf(stderr, "%s\n", ::dlerror());
      std::abort();
    }
    return h;
  }();
  return handle;
}
void* symbol(const char* name) {
  void* fn = ::dlsym(tablekitModule(), name);
  if (!fn) {
    std::fprintf(stderr, "missing %s\n", name);
    std::abort();
  }
  return fn;
}
#define TK(name) reinterpret_cast<decltype(&::name)>(symbol(#name))

const std::string& workDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/bench_sql_XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}
std::u16string u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The two tables that Tablekit opens: a SQLite table and a DBF/CDX pair.
std::u16string tableName(bool sql) {
  return sql ? u16("<FD|*SQLITE*|" + workDir() + "/tablekit.db>BENCH") : u16(workDir() + "/bench.dbf");
}
std::u16string indexName(bool sql) { return sql ? std::u16string() : u16(workDir() + "/bench.cdx"); }

const FIELD4INFO kFields[] = {
    {u"ID", 'N', 10, 0, 0}, {u"CODE", 'C', 20, 0, 0}, {u"QTY", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{u"CODE", u"CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// The code of record i: a letter and 19 digits, scattered so that appends land all over the
// key order.
void code(long i, char* buf) {
  const uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
  std::snprintf(buf, 32, "%c%019llu", 'A' + static_cast<int>(h % 26),
                static_cast<unsigned long long>((h >> 7) % 10000000000000000000ULL));
}

uint64_t nextRandom(uint64_t& r) {
  r = r * 6364136223846793005ULL + 1442695040888963407ULL;
  return r;
}

// ---- Tablekit: the SQL back end (sql = true) and the local engine ------------------------

DBDATA tablekitOpen(bool sql, int32_t flags) {
  DBDATA t = nullptr;
  const std::u16string name = tableName(sql);
  const std::u16string index = indexName(sql);
  if (TK(DbOpenFile)(&t, name.c_str(), kFields, index.empty() ? nullptr : index.c_str(), kTags, flags) != 0)
    return nullptr;
  return t;
}

void TablekitAppend(benchmark::State& state, bool sql) {
  const auto appendStart = TK(d4appendStart);
  const auto append = TK(d4append);
  const auto assignLong = TK(f4assignLong);
  const auto assignN = TK(f4assignN);
  const auto assignDouble = TK(f4assignDouble);
  for (auto _ : state) {
    if (sql) std::remove((workDir() + "/tablekit.db").c_str());
    DBDATA t = tablekitOpen(sql, DB_OPEN_CREATE);
    if (!t) {
      state.SkipWithError("create failed");
      return;
    }
    DBFIELD id = TK(d4field)(t, u"ID");
    DBFIELD name = TK(d4field)(t, u"CODE");
    DBFIELD qty = TK(d4field)(t, u"QTY");
    // The engine has no transactions (the call answers -1); the SQL table takes one.
    const bool inTransaction = TK(DbStartTransaction)(t) == 0;
    char buf[32];
    for (long i = 1; i <= records(); ++i) {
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
    if (inTransaction) TK(DbCommitTransaction)(t, 0);
    if (TK(d4recCount)(t) != records()) state.SkipWithError("records missing after the appends");
    TK(d4close)(&t);
  }
  state.SetItemsProcessed(state.iterations() * records());
}

void TablekitSeek(benchmark::State& state, bool sql) {
  const auto seek = TK(d4seekN);
  DBDATA t = tablekitOpen(sql, 0);
  if (!t || TK(d4tagSelect)(t, u"CODE") != 0) {
    state.SkipWithError("run the append benchmark first");
    return;
  }
  char buf[32];
  char16_t key[32];
  for (auto _ : state) {
    uint64_t r = 12345;
    long found = 0;
    for (long n = 0; n < kSeeks; ++n) {
      code(long(nextRandom(r) % uint64_t(records())) + 1, buf);
      for (int k = 0; k < 21; ++k) key[k] = char16_t(buf[k]);
      if (seek(t, key, 0) == 0) ++found;
    }
    if (found != kSeeks) state.SkipWithError("a seek missed its key");
  }
  TK(d4close)(&t);
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

void TablekitOrderedWalk(benchmark::State& state, bool sql) {
  const auto top = TK(d4top);
  const auto skip = TK(d4skip);
  const auto str = TK(f4str);
  DBDATA t = tablekitOpen(sql, 0);
  if (!t || TK(d4tagSelect)(t, u"CODE") != 0) {
    state.SkipWithError("run the append benchmark first");
    return;
  }
  DBFIELD name = TK(d4field)(t, u"CODE");
  for (auto _ : state) {
    long n = 0;
    long sum = 0;
    for (int rc = top(t); rc == 0; rc = skip(t, 1)) {
      sum += str(name)[0];
      ++n;
    }
    benchmark::DoNotOptimize(sum);
    if (n != records()) state.SkipWithError("the walk missed records");
  }
  TK(d4close)(&t);
  state.SetItemsProcessed(state.iterations() * records());
}

void BM_SqlTablekitAppend(benchmark::State& state) { TablekitAppend(state, true); }
void BM_LocalTablekitAppend(benchmark::State& state) { TablekitAppend(state, false); }
void BM_SqlTablekitSeek(benchmark::State& state) { TablekitSeek(state, true); }
void BM_LocalTablekitSeek(benchmark::State& state) { TablekitSeek(state, false); }
void BM_SqlTablekitOrderedWalk(benchmark::State& state) { TablekitOrderedWalk(state, true); }
void BM_LocalTablekitOrderedWalk(benchmark::State& state) { TablekitOrderedWalk(state, false); }

// ---- Bare SQLite: the same table, index and work with prepared statements ----------------

std::string sqlitePath() { return workDir() + "/bare.db"; }

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void BM_BareSqliteAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::remove(sqlitePath().c_str());
    sqlite3* db = nullptr;
    sqlite3_open(sqlitePath().c_str(), &db);
    exec(db,
         "CREATE TABLE BENCH (RECNO INTEGER PRIMARY KEY, DELETED INTEGER DEFAULT 0, ID INTEGER, CODE TEXT, "
         "QTY REAL);"
         "CREATE INDEX BENCH_CODE ON BENCH (CODE);");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO BENCH (ID, CODE, QTY) VALUES (?, ?, ?);", -1, &insert, nullptr);
    exec(db, "BEGIN;");
    char buf[32];
    for (long i = 1; i <= records(); ++i) {
      code(i, buf);
      sqlite3_bind_int64(insert, 1, i);
      sqlite3_bind_text(insert, 2, buf, 20, SQLITE_STATIC);
      sqlite3_bind_double(insert, 3, static_cast<double>(i) / 4);
      if (sqlite3_step(insert) != SQLITE_DONE) {
        state.SkipWithError("insert failed");
        break;
      }
      sqlite3_reset(insert);
    }
    exec(db, "COMMIT;");
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * records());
}

void BM_BareSqliteSeek(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2(sqlitePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT RECNO, ID, CODE, QTY FROM BENCH WHERE CODE = ? ORDER BY CODE;", -1, &select,
                         nullptr) != SQLITE_OK) {
    state.SkipWithError("run the append benchmark first");
    sqlite3_close(db);
    return;
  }
  char buf[32];
  for (auto _ : state) {
    uint64_t r = 12345;
    long found = 0;
    for (long n = 0; n < kSeeks; ++n) {
      code(long(nextRandom(r) % uint64_t(records())) + 1, buf);
      sqlite3_bind_text(select, 1, buf, 20, SQLITE_STATIC);
      if (sqlite3_step(select) == SQLITE_ROW) ++found;
      sqlite3_reset(select);
    }
    if (found != kSeeks) state.SkipWithError("a seek missed its key");
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_BareSqliteOrderedWalk(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2(sqlitePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT RECNO, ID, CODE, QTY FROM BENCH ORDER BY CODE;", -1, &select, nullptr) !=
          SQLITE_OK) {
    state.SkipWithError("run the append benchmark first");
    sqlite3_close(db);
    return;
  }
  for (auto _ : state) {
    long n = 0;
    long sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      sum += sqlite3_column_text(select, 2)[0];
      ++n;
    }
    sqlite3_reset(select);
    benchmark::DoNotOptimize(sum);
    if (n != records()) state.SkipWithError("the walk missed records");
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * records());
}

// Appends first: the seeks and walks read what they wrote.
BENCHMARK(BM_SqlTablekitAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalTablekitAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlTablekitSeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalTablekitSeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteSeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlTablekitOrderedWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalTablekitOrderedWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteOrderedWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
