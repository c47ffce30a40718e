// The SQL back end through Tablekit's exports, beside the bare client doing the same work in
// the same run: appends inside one transaction, seeks on an indexed text key and a walk in
// key order. On a SQLite file the bare side is SQLite's own interface (prepared statements);
// on the MariaDB and Firebird servers of scripts/services (when $QN_TEST_SERVICES_ENV names
// their settings) it is Qt SQL with prepared statements. The local engine through the same
// exports runs beside them for reference. Each row runs at two sizes, a tenth of
// QN_BENCH_SQL_RECORDS and QN_BENCH_SQL_RECORDS (default 1,000,000), so that the cost per
// record at both can be compared. Tablekit122.so is loaded from the program folder as a
// host loads it.
//
// The SQLite appends run three passes in one run, each from an empty table in the same file
// (the one before dropped outside the time, so that both sides reuse the freed pages alike),
// and report the fastest pass: at 100,000 records a pass is short enough for the page cache
// of a busy machine to decide a single one. Both sides write with the same settings
// (rollback journal, normal syncs).
//
// The seeks on SQLite (and the local engine's) run ten passes of 10,000 seeks and report the
// fastest, for every side alike: on a busy machine the mean of a run swung by more than the
// growth from 100,000 to 1,000,000 records. A pass draws new keys, carrying on one random
// sequence, so that every side seeks the same keys; the first pass starts on a page cache
// that holds what ran before (an empty one on the bare side, the records' count on the back
// end's), and the fastest pass leaves that out.
// Drawing new keys or repeating a pass's keys costs the same: at 1,000,000 records the
// seeks' pages are twice SQLite's page cache, and either way about 0.9 of the 7 pages a seek
// reads is not in it. The bare side reads every row of a key, as the back end does and as
// the servers' bare sides do (a key may match several records).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QVariant>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "platform/win/data_protection.h"
#include "platform/win/registry.h"
#include "tablekit.h"

namespace {

using namespace qn::bench;

long largeCount() {
  static const long n = [] {
    const char* value = std::getenv("QN_BENCH_SQL_RECORDS");
    const long parsed = value ? std::atol(value) : 0;
    return parsed > 0 ? parsed : 1000000L;
  }();
  return n;
}
constexpr long kSeeks = 10000;

std::string file(const std::string& name) { return workPath("bench_sql", name); }

// ---- The back ends -------------------------------------------------------------------------

enum class Db { SQLite, MariaDB, Firebird };

// A database server of scripts/services, from the settings file it wrote.
struct Server {
  QString host, port, user, password, database;
};
bool serverSettings(const char* kind, Server& out) {
  QFile env(qEnvironmentVariable("QN_TEST_SERVICES_ENV"));
  if (!env.open(QIODevice::ReadOnly)) return false;
  QMap<QString, QString> values;
  for (const QByteArray& line : env.readAll().split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
  }
  auto get = [&](const char* name) { return values.value(QStringLiteral("QN_TEST_%1_%2").arg(QLatin1String(kind), QLatin1String(name))); };
  out = {get("HOST"), get("PORT"), get("USER"), get("PASSWORD"), get("DATABASE")};
  return !out.port.isEmpty() && get("UNAVAILABLE").isEmpty();
}
const char* kindOf(Db db) { return db == Db::MariaDB ? "MYSQL" : "FIREBIRD"; }

// The server entry of the registry that Tablekit connects through, written as a user
// configures one (into the benchmark's own registry folder, set before the library loads).
bool configureServer(Db db) {
  Server s;
  if (!serverSettings(kindOf(db), s)) return false;
  win::TRegistry registry;
  registry.SetRootKey(win::HKEY_CURRENT_USER);
  if (!registry.OpenKey(QStringLiteral("Software\\Norvane\\CBServers\\<QNBENCH%1>").arg(QLatin1String(kindOf(db))), true))
    return false;
  registry.WriteString(QStringLiteral("ServerId"), s.host);
  registry.WriteString(QStringLiteral("ProcessId"), s.port);
  registry.WriteString(QStringLiteral("ServerType"), QLatin1String(kindOf(db)));
  registry.WriteString(QStringLiteral("UserName"), s.user);
  QByteArray blob;
  QString error;
  if (!win::protectForCurrentUser(s.password.toUtf8(), &blob, &error)) return false;
  registry.WriteBinaryData(QStringLiteral("Password"), blob);
  return true;
}

// Table names unique to this run and size, so that runs on the same servers never meet.
std::string tableStem(const char* side, long records) {
  return std::string(side) + "P" + std::to_string(::getpid()) + "N" + std::to_string(records);
}

std::u16string tablekitName(Db db, long records) {
  const std::string table = tableStem("TK", records);
  if (db == Db::SQLite) return toU16("<FD|*SQLITE*|" + file("tablekit" + std::to_string(records) + ".db") + ">" + table);
  Server s;
  serverSettings(kindOf(db), s);
  return toU16("<FD|QNBENCH" + std::string(kindOf(db)) + "|" + s.database.toStdString() + ">" + table);
}

const FIELD4INFO kFields[] = {
    {"ID", 'N', 10, 0, 0}, {"CODE", 'C', 20, 0, 0}, {"QTY", 'N', 12, 2, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"CODE", "CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// ---- Tablekit: the SQL back end and the local engine -------------------------------------

DBDATA tablekitOpen(const std::u16string& name, const std::u16string& index, int32_t flags) {
  DBDATA t = nullptr;
  if (TK(DbOpenFile)(&t, name.c_str(), kFields, index.empty() ? nullptr : index.c_str(), kTags, flags) != 0)
    return nullptr;
  return t;
}

constexpr int kAppendPasses = 3;  // the SQLite appends: the fastest of these counts

// Runs `passes` passes of pass() per iteration and reports the fastest as its time; before
// each pass after the first, clear() runs outside the time.
template <class Clear, class Pass>
void fastestPasses(benchmark::State& state, int passes, Clear clear, Pass pass) {
  for (auto _ : state) {
    double fastest = 0;
    for (int n = 0; n < passes; ++n) {
      if (n > 0) clear();
      const auto start = std::chrono::steady_clock::now();
      pass();
      const double seconds = secondsSince(start);
      if (n == 0 || seconds < fastest) fastest = seconds;
    }
    state.SetIterationTime(fastest);
  }
}

constexpr int kSeekPasses = 10;  // the SQLite seeks: the fastest of these counts

// Runs `passes` passes of kSeeks seeks per iteration and reports the fastest as its time.
// Each pass draws new keys, carrying on the sequence, which starts again at every
// iteration so that every side draws the same keys.
template <class Seek>
void seekFastest(benchmark::State& state, int passes, Seek seek) {
  const long records = state.range(0);
  uint64_t r = 12345;
  int pass = 0;
  fastestPasses(state, passes, [] {}, [&] {
    if (pass++ % passes == 0) r = 12345;
    char buf[32];
    long found = 0;
    for (long n = 0; n < kSeeks; ++n) {
      recordCode(randomRecord(r, records), buf);
      found += seek(static_cast<const char*>(buf)) ? 1 : 0;
    }
    if (found != kSeeks) state.SkipWithError("a key was not found");
  });
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

void tablekitAppend(benchmark::State& state, const std::u16string& name, const std::u16string& index,
                    int passes = 1) {
  const long records = state.range(0);
  const auto appendStart = TK(d4appendStart);
  const auto append = TK(d4append);
  const auto assignLong = TK(f4assignLong);
  const auto assignN = TK(f4assignN);
  const auto assignDouble = TK(f4assignDouble);
  // The last pass's records are dropped outside the time.
  auto clear = [&] {
    DBDATA old = tablekitOpen(name, index, DB_OPEN_CREATE);
    if (old) TK(d4close)(&old);
  };
  fastestPasses(state, passes, clear, [&] {
    DBDATA t = tablekitOpen(name, index, DB_OPEN_CREATE);
    if (!t) {
      state.SkipWithError("create failed");
      return;
    }
    DBFIELD id = TK(d4field)(t, u"ID");
    DBFIELD code = TK(d4field)(t, u"CODE");
    DBFIELD qty = TK(d4field)(t, u"QTY");
    // The engine has no transactions (the call answers -1); a SQL table takes one.
    const bool inTransaction = TK(DbStartTransaction)(t) == 0;
    appendRecords(state, records, [&](long i, const char* text) {
      appendStart(t, 0);
      assignLong(id, int32_t(i));
      assignN(code, text, 20);
      assignDouble(qty, static_cast<double>(i) / 4);
      return append(t) == 0;
    });
    if (inTransaction) TK(DbCommitTransaction)(t, 0);
    if (TK(d4recCount)(t) != records) state.SkipWithError("records missing after the appends");
    TK(d4close)(&t);
  });
  state.SetItemsProcessed(state.iterations() * records);
}

void tablekitSeek(benchmark::State& state, const std::u16string& name, const std::u16string& index, int passes = 1) {
  const long records = state.range(0);
  const auto seek = TK(d4seekN);
  DBDATA t = tablekitOpen(name, index, DB_OPEN_NO_CREATE);
  if (!t || TK(d4tagSelect)(t, u"CODE") != 0 || TK(d4recCount)(t) != records) {
    state.SkipWithError("run the append benchmark first");
    if (t) TK(d4close)(&t);
    return;
  }
  char16_t key[32];
  seekFastest(state, passes, [&](const char* code) {
    widenCode(code, key);
    return seek(t, key, 0) == 0;
  });
  TK(d4close)(&t);
}

void tablekitWalk(benchmark::State& state, const std::u16string& name, const std::u16string& index) {
  const long records = state.range(0);
  const auto top = TK(d4top);
  const auto skip = TK(d4skip);
  const auto str = TK(f4str);
  DBDATA t = tablekitOpen(name, index, DB_OPEN_NO_CREATE);
  if (!t || TK(d4tagSelect)(t, u"CODE") != 0) {
    state.SkipWithError("run the append benchmark first");
    if (t) TK(d4close)(&t);
    return;
  }
  DBFIELD code = TK(d4field)(t, u"CODE");
  for (auto _ : state) {
    long n = 0;
    long sum = 0;
    for (int rc = top(t); rc == 0; rc = skip(t, 1)) {
      sum += str(code)[0];
      ++n;
    }
    benchmark::DoNotOptimize(sum);
    if (n != records) state.SkipWithError("the walk missed records");
  }
  TK(d4close)(&t);
  state.SetItemsProcessed(state.iterations() * records);
}

std::u16string localName(long records) { return toU16(file("bench" + std::to_string(records) + ".dbf")); }
std::u16string localIndex(long records) { return toU16(file("bench" + std::to_string(records) + ".cdx")); }

void BM_SqliteTablekitAppend(benchmark::State& s) {
  tablekitAppend(s, tablekitName(Db::SQLite, s.range(0)), {}, kAppendPasses);
}
void BM_SqliteTablekitSeek(benchmark::State& s) {
  tablekitSeek(s, tablekitName(Db::SQLite, s.range(0)), {}, kSeekPasses);
}
void BM_SqliteTablekitOrderedWalk(benchmark::State& s) { tablekitWalk(s, tablekitName(Db::SQLite, s.range(0)), {}); }
void BM_LocalTablekitAppend(benchmark::State& s) { tablekitAppend(s, localName(s.range(0)), localIndex(s.range(0))); }
void BM_LocalTablekitSeek(benchmark::State& s) {
  tablekitSeek(s, localName(s.range(0)), localIndex(s.range(0)), kSeekPasses);
}
void BM_LocalTablekitOrderedWalk(benchmark::State& s) { tablekitWalk(s, localName(s.range(0)), localIndex(s.range(0))); }
void BM_MariaDbTablekitAppend(benchmark::State& s) { tablekitAppend(s, tablekitName(Db::MariaDB, s.range(0)), {}); }
void BM_MariaDbTablekitSeek(benchmark::State& s) { tablekitSeek(s, tablekitName(Db::MariaDB, s.range(0)), {}); }
void BM_FirebirdTablekitAppend(benchmark::State& s) { tablekitAppend(s, tablekitName(Db::Firebird, s.range(0)), {}); }
void BM_FirebirdTablekitSeek(benchmark::State& s) { tablekitSeek(s, tablekitName(Db::Firebird, s.range(0)), {}); }

// ---- Bare SQLite: the same table, index and work with prepared statements ----------------

std::string sqlitePath(long records) { return file("bare" + std::to_string(records) + ".db"); }

// The settings the SQL back end gives its SQLite connections.
constexpr const char* kBackEndSettings =
    "PRAGMA synchronous = NORMAL; PRAGMA locking_mode = NORMAL; PRAGMA journal_mode = DELETE; "
    "PRAGMA cache_size = 10000;";

// The database the appends wrote, with the back end's settings; null before they ran.
sqlite3* openWritten(long records) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(sqlitePath(records).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, kBackEndSettings, nullptr, nullptr, nullptr) == SQLITE_OK)
    return db;
  sqlite3_close(db);
  return nullptr;
}

void BM_BareSqliteAppend(benchmark::State& state) {
  const long records = state.range(0);
  std::remove(sqlitePath(records).c_str());
  auto clear = [records] {
    SqliteDb old(openWritten(records));
    exec(old, "DROP TABLE BENCH;");
  };
  fastestPasses(state, kAppendPasses, clear, [&] {
    sqlite3* handle = nullptr;
    sqlite3_open(sqlitePath(records).c_str(), &handle);
    SqliteDb db(handle);
    exec(db, "PRAGMA encoding = 'UTF-8';");
    exec(db, kBackEndSettings);
    // The very table the SQL back end makes for these definitions: its emulation columns,
    // the numbered key, and an index on DELETED, LOCKED and each key column.
    exec(db,
         "CREATE TABLE BENCH (RECNO INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, DELETED INTEGER DEFAULT 0 NOT "
         "NULL, LOCKED INTEGER DEFAULT 0 NOT NULL, ID INTEGER, CODE CHAR(20), QTY REAL);"
         "CREATE INDEX BENCH_00 ON BENCH (CODE);"
         "CREATE INDEX BENCH_01 ON BENCH (DELETED);"
         "CREATE INDEX BENCH_02 ON BENCH (LOCKED);");
    SqliteStatement insert(db, "INSERT INTO BENCH (DELETED, LOCKED, ID, CODE, QTY) VALUES (0, 0, ?, ?, ?);");
    exec(db, "BEGIN;");
    appendRecords(state, records, [&insert](long i, const char* code) {
      sqlite3_bind_int64(insert, 1, i);
      sqlite3_bind_text(insert, 2, code, 20, SQLITE_STATIC);
      sqlite3_bind_double(insert, 3, static_cast<double>(i) / 4);
      if (sqlite3_step(insert) != SQLITE_DONE) return false;
      sqlite3_reset(insert);
      return true;
    });
    exec(db, "COMMIT;");
  });
  state.SetItemsProcessed(state.iterations() * records);
}

void BM_BareSqliteSeek(benchmark::State& state) {
  const long records = state.range(0);
  SqliteDb db(openWritten(records));
  SqliteStatement select(db, "SELECT * FROM BENCH WHERE CODE = ? ORDER BY CODE;");
  if (!select.ok()) {
    state.SkipWithError("run the append benchmark first");
    return;
  }
  // Every row of the key is read, as the back end reads them (a key may match several).
  seekFastest(state, kSeekPasses, [&select](const char* code) {
    sqlite3_bind_text(select, 1, code, 20, SQLITE_STATIC);
    const bool found = sqlite3_step(select) == SQLITE_ROW;
    while (found && sqlite3_step(select) == SQLITE_ROW) {
    }
    sqlite3_reset(select);
    return found;
  });
}

void BM_BareSqliteOrderedWalk(benchmark::State& state) {
  const long records = state.range(0);
  SqliteDb db(openWritten(records));
  SqliteStatement select(db, "SELECT * FROM BENCH ORDER BY CODE;");
  if (!select.ok()) {
    state.SkipWithError("run the append benchmark first");
    return;
  }
  for (auto _ : state) {
    long n = 0;
    long sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      sum += sqlite3_column_text(select, 4)[0];
      ++n;
    }
    sqlite3_reset(select);
    benchmark::DoNotOptimize(sum);
    if (n != records) state.SkipWithError("the walk missed records");
  }
  state.SetItemsProcessed(state.iterations() * records);
}

// ---- The bare client on the servers: Qt SQL with prepared statements ---------------------

// A Qt connection to the server; invalid when it is not configured or does not open.
QSqlDatabase bareServer(Db db) {
  const QString name = QLatin1String(kindOf(db));
  if (QSqlDatabase::contains(name)) return QSqlDatabase::database(name);
  Server s;
  if (!serverSettings(kindOf(db), s)) return {};
  QSqlDatabase c = QSqlDatabase::addDatabase(db == Db::MariaDB ? QStringLiteral("QMYSQL") : QStringLiteral("QIBASE"), name);
  c.setHostName(s.host);
  c.setPort(s.port.toInt());
  c.setUserName(s.user);
  c.setPassword(s.password);
  c.setDatabaseName(s.database);
  if (db == Db::Firebird) c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
  if (!c.open()) return {};
  return c;
}

bool run(QSqlDatabase& c, const QString& text) {
  QSqlQuery q(c);
  return q.exec(text);
}

// The table the SQL back end makes on that server for these definitions.
bool createBareTable(Db db, QSqlDatabase& c, const QString& t) {
  if (db == Db::MariaDB) {
    return run(c, QStringLiteral("CREATE TABLE `%1` (`RECNO` INTEGER NOT NULL AUTO_INCREMENT, `DELETED` INTEGER DEFAULT 0 "
                                 "NOT NULL, `LOCKED` INTEGER DEFAULT 0 NOT NULL, `ID` BIGINT, `CODE` CHAR(20), `QTY` REAL, "
                                 "PRIMARY KEY (`RECNO`), INDEX (`CODE`), INDEX (`DELETED`), INDEX (`LOCKED`))")
                      .arg(t));
  }
  return run(c, QStringLiteral("CREATE TABLE \"%1\" (\"RECNO\" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                               "\"DELETED\" INTEGER DEFAULT 0 NOT NULL, \"LOCKED\" INTEGER DEFAULT 0 NOT NULL, \"ID\" "
                               "BIGINT, \"CODE\" CHAR(20), \"QTY\" DOUBLE PRECISION)")
                    .arg(t)) &&
         run(c, QStringLiteral("CREATE INDEX \"%1_00\" ON \"%1\" (\"CODE\")").arg(t)) &&
         run(c, QStringLiteral("CREATE INDEX \"%1_01\" ON \"%1\" (\"DELETED\")").arg(t)) &&
         run(c, QStringLiteral("CREATE INDEX \"%1_02\" ON \"%1\" (\"LOCKED\")").arg(t));
}

QString quoted(Db db, const QString& t) { return db == Db::MariaDB ? u'`' + t + u'`' : u'"' + t + u'"'; }

void bareServerAppend(benchmark::State& state, Db db) {
  const long records = state.range(0);
  QSqlDatabase c = bareServer(db);
  const QString t = QString::fromStdString(tableStem("QT", records));
  if (!c.isOpen() || !createBareTable(db, c, t)) {
    state.SkipWithError("the server is not available");
    return;
  }
  for (auto _ : state) {
    c.transaction();
    QSqlQuery insert(c);
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                       .arg(quoted(db, t), quoted(db, QStringLiteral("DELETED")), quoted(db, QStringLiteral("LOCKED")),
                            quoted(db, QStringLiteral("ID")), quoted(db, QStringLiteral("CODE")),
                            quoted(db, QStringLiteral("QTY"))));
    appendRecords(state, records, [&](long i, const char* code) {
      insert.bindValue(0, 0);
      insert.bindValue(1, 0);
      insert.bindValue(2, qlonglong(i));
      insert.bindValue(3, QString::fromLatin1(code, 20));
      insert.bindValue(4, static_cast<double>(i) / 4);
      if (insert.exec()) return true;
      std::fprintf(stderr, "record %ld: %s\n", i, qPrintable(insert.lastError().text()));
      return false;
    });
    insert.finish();
    c.commit();
  }
  state.SetItemsProcessed(state.iterations() * records);
}

void bareServerSeek(benchmark::State& state, Db db) {
  const long records = state.range(0);
  QSqlDatabase c = bareServer(db);
  const QString t = QString::fromStdString(tableStem("QT", records));
  QSqlQuery select(c);
  select.setForwardOnly(true);
  if (!c.isOpen() ||
      !select.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %2 ASC").arg(quoted(db, t), quoted(db, QStringLiteral("CODE"))))) {
    state.SkipWithError("run the append benchmark first");
    return;
  }
  seekFastest(state, 1, [&](const char* code) {
    select.bindValue(0, QString::fromLatin1(code, 20));
    bool found = select.exec() && select.next();
    while (found && select.next()) {
    }
    select.finish();
    return found;
  });
}

void BM_MariaDbBareQtAppend(benchmark::State& s) { bareServerAppend(s, Db::MariaDB); }
void BM_MariaDbBareQtSeek(benchmark::State& s) { bareServerSeek(s, Db::MariaDB); }
void BM_FirebirdBareQtAppend(benchmark::State& s) { bareServerAppend(s, Db::Firebird); }
void BM_FirebirdBareQtSeek(benchmark::State& s) { bareServerSeek(s, Db::Firebird); }

// Removes what a run made on the servers.
void dropServerTables() {
  for (Db db : {Db::MariaDB, Db::Firebird}) {
    QSqlDatabase c = bareServer(db);
    if (!c.isOpen()) continue;
    for (long records : {largeCount() / 10, largeCount()}) {
      for (const char* side : {"QT", "TK"}) {
        const QString t = QString::fromStdString(tableStem(side, records));
        run(c, QStringLiteral("DROP TABLE %1").arg(quoted(db, t)));
        run(c, QStringLiteral("DROP TABLE %1").arg(quoted(db, t + QStringLiteral("_DBF"))));
        run(c, QStringLiteral("DROP TABLE %1").arg(quoted(db, t + QStringLiteral("_CDX"))));
      }
    }
  }
}

void sizes(benchmark::internal::Benchmark* b) { b->Arg(largeCount() / 10)->Arg(largeCount()); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The servers' entries go into a registry of the benchmark's own, before Tablekit loads.
  qputenv("QN_REGISTRY_DIR", QByteArray::fromStdString(file("registry")));
  const bool servers = configureServer(Db::MariaDB) | configureServer(Db::Firebird);
  benchmark::Initialize(&argc, argv);
  // Appends first: the seeks and walks read what they wrote.
  BENCHMARK(BM_SqliteTablekitAppend)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
  BENCHMARK(BM_BareSqliteAppend)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
  BENCHMARK(BM_LocalTablekitAppend)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  BENCHMARK(BM_SqliteTablekitSeek)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
  BENCHMARK(BM_BareSqliteSeek)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
  BENCHMARK(BM_LocalTablekitSeek)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
  BENCHMARK(BM_SqliteTablekitOrderedWalk)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
  BENCHMARK(BM_BareSqliteOrderedWalk)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
  BENCHMARK(BM_LocalTablekitOrderedWalk)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
  if (servers) {
    BENCHMARK(BM_MariaDbTablekitAppend)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(BM_MariaDbBareQtAppend)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(BM_MariaDbTablekitSeek)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
    BENCHMARK(BM_MariaDbBareQtSeek)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
    BENCHMARK(BM_FirebirdTablekitAppend)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(BM_FirebirdBareQtAppend)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(BM_FirebirdTablekitSeek)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
    BENCHMARK(BM_FirebirdBareQtSeek)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (servers) dropServerTables();
  for (const char* kind : {"MYSQL", "FIREBIRD"}) QSqlDatabase::removeDatabase(QLatin1String(kind));
  return 0;
}
