// The inspector's list filled from a connector of 5,000 entities (4,000 shown, sorted by
// mark) beside a bare walk of the same entities through DbcGetEntityIndex that reads the
// ten texts a list row shows. The fill reports its time over the walk's (target: 10 at
// most).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "bench_widgets_main.h"
#include "connector/ent_record.h"
#include "connector/ui/inspector.h"
#include "linkbase.h"

using namespace qn;

namespace {

void* Connector() {
  static void* dbc = [] {
    void* d = DbcCreate(u"Bench", nullptr);
    for (int i = 0; i < 5000; ++i) {
      REntData e;
      std::memset(&e, 0, sizeof e);
      SetField(e.CID_RIF, QStringLiteral("E%1").arg(i, 5, 10, QChar(u'0')));
      SetField(e.SIG_RIF, QStringLiteral("K%1").arg((i * 7919) % 5000));
      SetField(e.ARE_SIM, QStringLiteral("S"));
      SetField(e.TIP_BLO, QStringLiteral("AP"));
      SetField(e.FOG_RIF, QString::number(i / 50));
      SetField(e.DWG_NOM, QStringLiteral("Impianto.dwg"));
      SetField(e._DES_RIF, QStringLiteral("Contattore ausiliario %1").arg(i));
      SetField(e.UBI_RIF, QStringLiteral("QE1"));
      DbcUpdate(d, &e, 0, 0);
    }
    return d;
  }();
  return dbc;
}

double g_walk = 0;

void BM_BareWalk(benchmark::State& state) {
  void* dbc = Connector();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    qsizetype chars = 0;
    for (int i = 0, n = DbcCount(dbc); i < n; ++i) {
      const REntData* e = DbcGetEntityIndex(dbc, i);
      if (e->Erased) continue;
      for (const QString& text : {FieldText(e->SIG_RIF), FieldText(e->_DES_RIF), FieldText(e->_DE2_RIF),
                                  FieldText(e->POS_RIF), FieldText(e->UBI_RIF), FieldText(e->FUN_RIF),
                                  FieldText(e->NOM_BLK), FieldText(e->CODICE2), FieldText(e->CODICE1),
                                  FieldText(e->SIG_PEI)})
        chars += text.size();
    }
    benchmark::DoNotOptimize(chars);
  }
  g_walk = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
}

void BM_InspectorFill(benchmark::State& state) {
  void* dbc = Connector();
  DbcInspector(nullptr, dbc);
  TFormInspector* form = InspectorForm();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) form->FillList();
  const double fill = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
  state.counters["listed"] = form->ListCount();
  if (g_walk > 0) state.counters["fill_over_walk"] = fill / g_walk;
  delete form;
}

BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorFill)->Unit(benchmark::kMillisecond);

}  // namespace

QN_BENCHMARK_MAIN_WITH_WIDGETS()
