// Opens a compound index from arbitrary bytes through a table (a fixed small one) and
// walks, seeks and changes it in tag order: a damaged index must end in an error code,
// never a crash or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/xbase/dbf_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_context.h"

using namespace xbase;

namespace {

char* N(const char* s) { return const_cast<char*>(s); }

const FIELD4INFO kFields[] = {
    {N("K1"), 'C', 10, 0, 0}, {N("K2"), 'N', 6, 0, 0}, {N("W1"), 'W', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};

// The folder holding the table, made once per process with 40 records.
const std::string& folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzz_index_walkXXXXXX";
    std::string d = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    Context ctx;
    ctx.errOff = 1;
    Table* t = Table::create(ctx, d + "/t.dbf", kFields);
    if (t) {
      for (int i = 0; i < 40; ++i) {
        t->appendStart(false);
        t->blank();
        const std::string k = "K" + std::to_string(i * 7 % 13);
        t->field("K1")->assignBytes(k.data(), k.size());
        t->field("K2")->assignLong(i * 37 % 101 - 50);
        t->field("W1")->assignUnicode(u"wide");
        if (i % 5 == 0) t->setDeleted(true);
        t->append();
      }
      // The seed corpus: a well-formed index over this table when asked for.
      if (const char* seed = std::getenv("FUZZ_INDEX_WALK_SEED")) {
        const TAG4INFO tags[] = {{N("K1"), "K1", ".NOT. DELETED()", 0, 0},
                                 {N("K2"), "K2", nullptr, 0, r4descending},
                                 {N("KK"), "STR(K2,6)+K1", nullptr, r4uniqueContinue, 0},
                                 {N("W1"), "W1", nullptr, 0, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};
        t->indexCreate(seed, tags);
      }
      t->close();
      delete t;
    }
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = folder();
  const std::string cdx = dir + "/t.cdx";
  if (FILE* f = std::fopen(cdx.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  Context ctx;
  ctx.errOff = 1;
  ctx.timeoutSeconds = 1;
  Table* t = Table::open(ctx, dir + "/t.dbf");
  if (!t) return 0;
  if (Index* index = t->indexOpen(cdx)) {
    for (const auto& tag : index->tags()) {
      t->selectTag(tag.get());
      int steps = 0;
      for (int rc = t->top(); rc == 0 && steps < 10000; rc = t->skip(1)) ++steps;
      for (int rc = t->bottom(); rc == 0 && steps < 20000; rc = t->skip(-1)) ++steps;
      t->seek("K1");
      t->seekNext("K1");
      t->seekDouble(3);
      t->positionSet(0.5);
      t->position();
      // A change through a damaged tag must stop at an error as well.
      if (t->go(3) == 0) {
        t->field("K1")->assignBytes("K99", 3);
        t->markChanged();
        t->write(-1, false, true);
      }
    }
  }
  t->close();
  delete t;
  return 0;
}
