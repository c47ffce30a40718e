// DXF drawings from arbitrary bytes: reading never crashes or hangs, a malformed file gives
// the kit's error, and what reads writes back to a file that reads to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_dxf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::unique_ptr<dk::DkDatabase> db;
  try {
    db = dk::readDxf(bytes);
  } catch (const dk::DkError&) {
    return 0;
  }
  for (dk::DkDxfVersion v : {dk::DkDxfVersion::kAC1015, dk::DkDxfVersion::kAC1027}) {
    const QByteArray text = dk::writeDxf(*db, v);
    std::unique_ptr<dk::DkDatabase> again;
    try {
      again = dk::readDxf(text);
    } catch (const dk::DkError& e) {
      std::fprintf(stderr, "our own output does not read: %s\n", e.what());
      std::abort();  // our own output must read
    }
    if (dk::writeDxf(*again, v) != text) std::abort();  // and write back unchanged
  }
  return 0;
}
