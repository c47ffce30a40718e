// DBF tables and their FPT memo files opened and read from arbitrary bytes: every record,
// every field as text, number and memo. The input is [2-byte DBF length][DBF][FPT].
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_context.h"

namespace {

const std::string& workDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzz_dbf_XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t dbfLen = static_cast<size_t>(data[0] | (data[1] << 8));
  data += 2;
  size -= 2;
  if (dbfLen > size) dbfLen = size;
  const std::string dbf = workDir() + "/t.dbf", fpt = workDir() + "/t.fpt";
  writeFile(dbf, data, dbfLen);
  writeFile(fpt, data + dbfLen, size - dbfLen);

  xbase::Context ctx;
  ctx.errOff = 1;
  ctx.readOnly = 1;
  ctx.lockAttempts = 1;
  xbase::Table* t = xbase::Table::open(ctx, dbf);
  if (!t) return 0;
  int records = 0;
  for (int rc = t->top(); rc == 0 && records < 1000; rc = t->skip(1), ++records) {
    for (int j = 1; j <= t->numFields(); ++j) {
      xbase::Field* f = t->fieldJ(j);
      f->str();
      f->asDouble();
      f->asLong();
      f->asTrue();
      if (f->isMemo()) f->memoText();
    }
    t->deleted();
  }
  t->bottom();
  t->skip(-1);
  t->close();
  delete t;
  return 0;
}
