// Cost of xBase expressions per record: a typical tag key and a filter, evaluated over an
// in-memory table (one iteration is one record), and the parse of a long tag expression.
#include <benchmark/benchmark.h>

#include "platform/xbase/expr_parser.h"
#include "platform/xbase/tests/expr_fake_table.h"

namespace {

using xbase::testing::FakeTable;

void fill(FakeTable& table) {
  table.addField("NAME", 'C', 30);
  table.addField("CODE", 'N', 8);
  table.addField("PRICE", 'N', 20, 5);
  table.addField("DATE", 'D', 8);
  for (int i = 0; i < 1000; ++i) {
    table.appendBlank();
    table.setRaw("NAME", "name " + std::to_string(i * 7919 % 1000));
    table.setRaw("CODE", std::to_string(1000 + i));
    table.setRaw("PRICE", std::to_string(i) + ".12345");
    table.setRaw("DATE", "2024010" + std::to_string(1 + i % 9));
  }
}

void runKey(benchmark::State& state, const char* text) {
  FakeTable table("BIG");
  fill(table);
  auto parsed = xbase::parseExpression(table, text);
  if (!parsed.expression) {
    state.SkipWithError(parsed.message.c_str());
    return;
  }
  std::string key;
  int rec = 0;
  for (auto _ : state) {
    table.go(1 + rec);
    rec = rec == 999 ? 0 : rec + 1;
    parsed.expression->evaluateKey(key);
    benchmark::DoNotOptimize(key.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_KeyUpperName(benchmark::State& state) { runKey(state, "UPPER(NAME)"); }
void BM_KeyDtosStr(benchmark::State& state) { runKey(state, "UPPER(NAME)+DTOS(DATE)+STR(CODE,8)"); }
void BM_KeyStrDecimals(benchmark::State& state) { runKey(state, "STR(PRICE,20,4)+STR(CODE,11,0)"); }
void BM_Filter(benchmark::State& state) { runKey(state, ".NOT. DELETED() .AND. (CODE >= 1500) .AND. NAME = 'name 1'"); }

void BM_ParseLongTag(benchmark::State& state) {
  FakeTable table("BIG");
  fill(table);
  for (auto _ : state) {
    auto parsed = xbase::parseExpression(
        table, "STR(PRICE,10,4)+STR(CODE,2,0)+STR(CODE,2,0)+NAME+STR(PRICE,8,1)+DTOS(DATE)+UPPER(NAME)");
    benchmark::DoNotOptimize(parsed.expression.get());
  }
}

BENCHMARK(BM_KeyUpperName);
BENCHMARK(BM_KeyDtosStr);
BENCHMARK(BM_KeyStrDecimals);
BENCHMARK(BM_Filter);
BENCHMARK(BM_ParseLongTag);

}  // namespace

BENCHMARK_MAIN();
