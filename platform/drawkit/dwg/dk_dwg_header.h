// The header variables of a DWG (R13 to R2018): their order and types in the header section,
// the values a new drawing has, and the handles the writer fills in.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>

#include "dk_dwg_bits.h"

namespace dk::dwg {

// Value types of the header variables: B, BS, BL, BD, TV, handle, colour, 3BD, 2RD.
enum class DwgVarType { kB, kBS, kBL, kBLL, kBD, kRC, kTV, kH, kCMC, k3BD, k2RD };

struct DwgHeaderVar {
  DwgVarType type;
  const char* name;  // "$NAME" for named variables; unnamed ones as the format calls them
  double def;        // the value of a new drawing (numbers); handles come from the writer
  int handleCode;    // for handles: the reference code written
  int from = 1012, to = 9999;  // the versions (AC numbers) that have it
};

// Every header variable of R13 to R2018 in file order, with the versions that have it.
const std::vector<DwgHeaderVar>& dwgHeaderVars();

// Writes the header variables of a version (its AC number, 1015 or 1018); `handle(name)`
// gives the handle of a handle variable (0 for none), `real(name, def)` the value of a number,
// `point(name, out)` (when given) the value of a point variable the drawing holds.
void writeDwgHeader(DwgBitWriter& w, int version, const std::function<uint64_t(const char*)>& handle,
                    const std::function<double(const char*, double)>& real,
                    const std::function<bool(const char*, DkPoint3&)>& point = {});

// Reads R2000 header variables: numbers and handles by name.
struct DwgHeaderValues {
  std::map<QString, double> numbers;
  std::map<QString, uint64_t> handles;
  std::map<QString, QByteArray> texts;  // in the drawing's code page
  std::map<QString, DkPoint3> points;
  size_t endBit = 0;  // where the last variable ended
};
DwgHeaderValues readDwgR2000Header(DwgBitReader& r);
// The header variables of a version from R13 (1012) to R2018 (1032). From R2007 the texts
// are in a stream of their own at the end of the data and the handles follow the data; the
// data's size in bits comes first.
DwgHeaderValues readDwgHeader(DwgBitReader& r, int version);

}  // namespace dk::dwg
