// Compound indexes against SQLite on the same work over 1,000,000 records keyed by a
// 20-character code: appends with index upkeep, 100,000 random seeks of existing keys, a
// full walk in key order and a filtered scan (the codes of one leading letter, about 1 in
// 26, found through the index). The DBF side goes through the C interface as a host does;
// SQLite uses an indexed table, prepared statements and one transaction for the appends.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "dbfcore.h"

namespace {

constexpr long kRecords = 1000000;
constexpr long kSeeks = 100000;

const std::string& workDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/bench_index_XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

const FIELD4INFO kDefs[] = {
    {const_cast<char*>("ID"), 'N', 10, 0, 0},
    {const_cast<char*>("CODE"), 'C', 20, 0, 0},
    {const_cast<char*>("QTY"), 'N', 12, 2, 0},
    {nullptr, 0, 0, 0, 0},
};
const TAG4INFO kTags[] = {{const_cast<char*>("CODE"), "CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// The code of record i: a letter and 19 digits, scattered so that appends land all over
// the tag.
std::string code(long i) {
  const uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%019llu", 'A' + static_cast<int>(h % 26),
                static_cast<unsigned long long>((h >> 7) % 10000000000000000000ULL));
  return buf;
}

CODE4* context() {
  static CODE4* c = [] {
    CODE4* ctx = code4initP();
    code4errOff(ctx, 1);
    code4safety(ctx, 0);
    code4lockAttempts(ctx, 2);
    return ctx;
  }();
  return c;
}

std::string dbfPath() { return workDir() + "/bench.dbf"; }
std::string cdxPath() { return workDir() + "/bench.cdx"; }
std::string sqlitePath() { return workDir() + "/bench.sqlite"; }

DATA4* openIndexed() {
  DATA4* d = d4open(context(), dbfPath().c_str());
  if (!d) return nullptr;
  if (!i4open(d, cdxPath().c_str())) {
    d4close(d);
    return nullptr;
  }
  d4tagSelectP(d, d4tag(d, "CODE"));
  return d;
}

// ---- DBF

void BM_DbfIndexedAppend(benchmark::State& state) {
  for (auto _ : state) {
    DATA4* d = d4create(context(), dbfPath().c_str(), kDefs, nullptr);
    if (!d || !i4create(d, cdxPath().c_str(), kTags)) {
      state.SkipWithError("create failed");
      return;
    }
    FIELD4* id = d4field(d, "ID");
    FIELD4* name = d4field(d, "CODE");
    FIELD4* qty = d4field(d, "QTY");
    for (long i = 1; i <= kRecords; ++i) {
      d4appendStart(d, 0);
      f4assignLong(id, i);
      f4assign(name, code(i).c_str());
      f4assignDouble(qty, static_cast<double>(i) / 4);
      if (d4append(d) != 0) {
        state.SkipWithError("append failed");
        break;
      }
    }
    d4close(d);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_DbfSeek(benchmark::State& state) {
  DATA4* d = openIndexed();
  if (!d) { state.SkipWithError("run the append benchmark first"); return; }
  for (auto _ : state) {
    uint64_t r = 12345;
    long found = 0;
    for (long n = 0; n < kSeeks; ++n) {
      r = r * 6364136223846793005ULL + 1442695040888963407ULL;
      found += d4seek(d, code(1 + static_cast<long>((r >> 33) % kRecords)).c_str()) == r4success;
    }
    if (found != kSeeks) state.SkipWithError("a key was not found");
  }
  d4close(d);
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_DbfWalkInKeyOrder(benchmark::State& state) {
  DATA4* d = openIndexed();
  if (!d) { state.SkipWithError("run the append benchmark first"); return; }
  for (auto _ : state) {
    long n = 0;
    for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) ++n;
    if (n != kRecords) state.SkipWithError("the walk missed records");
  }
  d4close(d);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_DbfFilteredScan(benchmark::State& state) {
  DATA4* d = openIndexed();
  if (!d) { state.SkipWithError("run the append benchmark first"); return; }
  FIELD4* name = d4field(d, "CODE");
  long n = 0;
  for (auto _ : state) {
    n = 0;
    for (int rc = d4seek(d, "C"); rc == 0 && f4ptr(name)[0] == 'C'; rc = d4skip(d, 1)) ++n;
    benchmark::DoNotOptimize(n);
  }
  d4close(d);
  state.SetItemsProcessed(state.iterations() * n);
}

// ---- SQLite

sqlite3* openSqlite() {
  sqlite3* db = nullptr;
  if (sqlite3_open(sqlitePath().c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  return db;
}

void BM_SqliteIndexedAppend(benchmark::State& state) {
  for (auto _ : state) {
    ::unlink(sqlitePath().c_str());
    sqlite3* db = openSqlite();
    sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, code TEXT, qty REAL);"
                     "CREATE INDEX t_code ON t(code); BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(id, code, qty) VALUES (?, ?, ?)", -1, &st, nullptr);
    for (long i = 1; i <= kRecords; ++i) {
      const std::string c = code(i);
      sqlite3_bind_int64(st, 1, i);
      sqlite3_bind_text(st, 2, c.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, static_cast<double>(i) / 4);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_SqliteSeek(benchmark::State& state) {
  sqlite3* db = openSqlite();
  sqlite3_stmt* st = nullptr;
  // The first row at or after the key, as a seek lands.
  sqlite3_prepare_v2(db, "SELECT id, code, qty FROM t WHERE code >= ? ORDER BY code LIMIT 1", -1, &st, nullptr);
  for (auto _ : state) {
    uint64_t r = 12345;
    long found = 0;
    for (long n = 0; n < kSeeks; ++n) {
      r = r * 6364136223846793005ULL + 1442695040888963407ULL;
      const std::string c = code(1 + static_cast<long>((r >> 33) % kRecords));
      sqlite3_bind_text(st, 1, c.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) found += std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), c.c_str()) == 0;
      sqlite3_reset(st);
    }
    if (found != kSeeks) state.SkipWithError("a key was not found");
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_SqliteWalkInKeyOrder(benchmark::State& state) {
  sqlite3* db = openSqlite();
  sqlite3_stmt* st = nullptr;
  // The whole row, as the DBF walk reads each record.
  sqlite3_prepare_v2(db, "SELECT id, code, qty FROM t ORDER BY code", -1, &st, nullptr);
  for (auto _ : state) {
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++n;
    sqlite3_reset(st);
    if (n != kRecords) state.SkipWithError("the walk missed rows");
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_SqliteFilteredScan(benchmark::State& state) {
  sqlite3* db = openSqlite();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, code, qty FROM t WHERE code >= 'C' AND code < 'D' ORDER BY code", -1, &st, nullptr);
  long n = 0;
  for (auto _ : state) {
    n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++n;
    sqlite3_reset(st);
    benchmark::DoNotOptimize(n);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_DbfIndexedAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteIndexedAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbfSeek)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteSeek)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbfWalkInKeyOrder)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteWalkInKeyOrder)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbfFilteredScan)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFilteredScan)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
