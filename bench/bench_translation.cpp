// Report-title translation: 100,000 translations of 1,000 texts already cached beside a
// QHash lookup of the same cache keys, and 1,000 first translations of texts stored in d_051
// (each a seek and a read) beside Tablekit seeks of the same keys with the same read.
#include <benchmark/benchmark.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include "bench_qt_main.h"
#include "bench_support.h"
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "reports/translation/translate_manager.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/language_tables.h"

namespace {

using namespace qn;

constexpr int kTexts = 1000;
constexpr int kHits = 100000;

// Report titles of a few words, different from their first letters on.
const QStringList& Titles() {
  static const QStringList titles = [] {
    QStringList list;
    for (int i = 0; i < kTexts; ++i) list << QStringLiteral("%1 elenco materiali quadro %2").arg(i * 7919 % 10007).arg(i);
    return list;
  }();
  return titles;
}

// d_051 with a row and an English translation for every title, made once.
void MakeTables() {
  static const bool made = [] {
    const QString folder = QString::fromStdString(qn::bench::workPath("bench_translation", ""));
    TPathTable paths = Paths();
    paths.DatabaseDir = folder;
    SetPaths(paths);
    DBDATA table = nullptr;
    void* companion = nullptr;
    if (!OpenD051(table, companion, 0)) std::abort();
    for (const QString& title : Titles()) {
      DbfAppendBlank(table);
      DbfSetStr(table, QStringLiteral("KEY_ITA"), title);
      DbfSetStr(table, QStringLiteral("FLG_DES"), QStringLiteral("1"));
      DbfSetStr(table, QStringLiteral("LNG_001"), title);
      DbfSetStr(table, QStringLiteral("LNG_002"), QStringLiteral("EN ") + title);
      d4append(table);
    }
    DbfClose(table);
    return true;
  }();
  (void)made;
}

void BM_TranslateCacheHits(benchmark::State& state) {
  MakeTables();
  TTranslateManager manager;
  for (const QString& title : Titles()) manager.Translate(title, 2, 0);
  for (auto _ : state)
    for (int i = 0; i < kHits; ++i) benchmark::DoNotOptimize(manager.Translate(Titles()[i % kTexts], 2, 0));
  state.SetItemsProcessed(state.iterations() * kHits);
}
BENCHMARK(BM_TranslateCacheHits)->Unit(benchmark::kMillisecond);

void BM_QHashLookups(benchmark::State& state) {
  QHash<QString, QString> hash;
  for (const QString& title : Titles()) hash.insert(QStringLiteral("0") + title, QStringLiteral("EN ") + title);
  for (auto _ : state)
    for (int i = 0; i < kHits; ++i) benchmark::DoNotOptimize(hash.value(QStringLiteral("0") + Titles()[i % kTexts]));
  state.SetItemsProcessed(state.iterations() * kHits);
}
BENCHMARK(BM_QHashLookups)->Unit(benchmark::kMillisecond);

void BM_TranslateFirstTimes(benchmark::State& state) {
  MakeTables();
  TTranslateManager manager;
  manager.Translate(Titles()[0], 2, 0);  // the tables open once per manager
  for (auto _ : state) {
    manager.Clear();
    for (const QString& title : Titles()) benchmark::DoNotOptimize(manager.Translate(title, 2, 0));
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_TranslateFirstTimes)->Unit(benchmark::kMillisecond);

void BM_TablekitSeeks(benchmark::State& state) {
  MakeTables();
  DBDATA table = nullptr;
  void* companion = nullptr;
  if (!OpenD051(table, companion, 0)) std::abort();
  DbfSelectTag(table, QStringLiteral("TAG_ITA"));
  for (auto _ : state)
    for (const QString& title : Titles()) {
      if (DbfSeek(table, PadRight(HashLongText(title), kLanguageKeyWidth) + QStringLiteral("1")) == 0)
        benchmark::DoNotOptimize(DbfGetStr(table, QStringLiteral("LNG_002")));
    }
  state.SetItemsProcessed(state.iterations() * kTexts);
  DbfClose(table);
}
BENCHMARK(BM_TablekitSeeks)->Unit(benchmark::kMillisecond);

}  // namespace

QN_BENCHMARK_MAIN_WITH_QT()
