// Extraction-file lines from arbitrary bytes (the ANSI code page), read in each layout by one
// parser as a file is: no layout, version 2.0 after its line, and an unknown version.
#include <cstddef>
#include <cstdint>

#include <QStringList>

#include "components/tables/measure_record.h"
#include "platform/win/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = win::ansiToString(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList lines = text.split(u'\n');
  for (const char* version : {"", "Id=2.0", "Id=9"}) {
    qn::partkit::TRecordDDMExt record;
    if (*version) record.ExcParse(QString::fromLatin1(version), false, 0, {}, nullptr);
    for (const QString& line : lines) {
      record.ResetForNextLine();
      record.ExcParse(line, size % 2 == 1, 0, {}, nullptr);
    }
  }
  return 0;
}
