// Legacy binary workbooks (.xls) read from arbitrary bytes: a damaged compound file (sector
// chains that loop or leave the file, huge counts, a directory whose links loop) or damaged
// records must fail the read, never crash, hang or read past the bytes. What reads is walked
// cell by cell as the procedures show it.
#include "platform/gridport/gp_xls.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gridport::Workbook book;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!gridport::ReadXlsBytes(bytes, book)) return 0;
  if (book.sheets.empty()) __builtin_trap();
  qsizetype shown = 0;
  for (const gridport::Sheet& sheet : book.sheets) {
    for (const auto& cells : sheet.rows)
      for (const gridport::Cell& cell : cells) {
        if (cell.style < 0 || cell.style >= static_cast<int>(book.styles.size())) __builtin_trap();
        shown += gridport::CellText(cell).size();
      }
  }
  return shown < 0;
}
