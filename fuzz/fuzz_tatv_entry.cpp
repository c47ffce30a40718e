// Instrument-transformer entries and laying texts of a load from arbitrary UTF-16: an entry
// is off with empty texts under 30 items, and no text is longer than the item's members.
#include "engine/singleline/load_record_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
  const engine::TTatvEntry entry = engine::ParseTatvEntry(text);
  if (text.count(u'|') < 29 && (entry.Enabled || !entry.Label.isEmpty() || !entry.Ratio.isEmpty())) std::abort();
  for (const QString* member : {&entry.Label, &entry.Ratio, &entry.TextA, &entry.TextB})
    if (member->size() > engine::kItemTextChars) std::abort();
  const engine::TLayingValues laying = engine::ParseLayingValues(text);
  if (!text.contains(u'|') && (laying.A != 100 || laying.B != 0)) std::abort();
  return 0;
}
