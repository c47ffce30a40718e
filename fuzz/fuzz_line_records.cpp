// Line records of the single-line hand-off file from arbitrary UTF-16: the fields split
// within bounds, never more than ten, and quoted fields never grow past the input.
#include "engine/singleline/line_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
  const QStringList fields = engine::SplitLineRecordFields(text);
  if (fields.size() > 10) std::abort();
  qsizetype total = 0;
  for (const QString& field : fields) {
    total += field.size();
    if (field.contains(u'\r') || field.contains(u'\n')) std::abort();  // a line break ends the record
  }
  if (total > text.size()) std::abort();
  (void)engine::ParseLineRecord(text);
  return 0;
}
