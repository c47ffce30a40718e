// Parses arbitrary text as an xBase expression over a small table of every field type and
// evaluates what parses: bad input must end in an error result, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xbase/expr_parser.h"
#include "platform/xbase/tests/expr_fake_table.h"

using xbase::testing::FakeTable;

namespace {

FakeTable& table() {
  static FakeTable* t = [] {
    auto* master = new FakeTable("CLI");
    master->addField("NAME", 'C', 10);
    master->addField("CODE", 'N', 5);
    master->addField("PRICE", 'N', 10, 2);
    master->addField("DATE", 'D', 8);
    master->addField("FLAG", 'L', 1);
    master->addField("QTY", 'I', 4);
    master->addField("WNAME", 'W', 8);
    master->addField("NOTES", 'M', 10);
    master->appendBlank();
    master->setRaw("NAME", "Rossi");
    master->setRaw("CODE", "   42");
    master->setRaw("PRICE", "  -12.50");
    master->setRaw("DATE", "20240229");
    master->setRaw("FLAG", "T");
    master->setInt32("QTY", -7);
    master->setRaw("WNAME", std::string("A\0b\0", 4));
    master->setMemo("note");
    auto* related = new FakeTable("ORD");
    related->addField("TOTAL", 'N', 8, 1);
    related->appendBlank();
    related->setRaw("TOTAL", "  150.5");
    master->addRelated(*related);
    return master;
  }();
  return *t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  xbase::ExprParseResult r = xbase::parseExpression(table(), text);
  if (!r.expression) return 0;
  std::string key;
  r.expression->evaluateKey(key);
  if (static_cast<int>(key.size()) != r.expression->length()) __builtin_trap();
  r.expression->isTrue();
  return 0;
}
