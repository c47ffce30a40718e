// The sheet the wire add-on tests pick points on, as entity records of "A.dwg", sheet "1":
// - a wire along y = 0 from 0 to 30 with the constraint V1 "W7" at (5, 0) and the return R1
//   at its right end, linked to R2 on sheet "1" of "B.dwg", whose line carries the
//   constraint V3 "W7" of that drawing;
// - a T of lines at y = 20 (branch down to (10, 30)) between terminals, with the level
//   constraint V2 "W9#2>1" on its right arm at (15, 20);
// - terminals in series along y = -50 with a loop back below them: every point there lies
//   where the wire branches;
// - the free line L4 from (50, 0) to (60, 0).
#pragma once

#include "common/trees/text_list.h"
#include "wire_host_helpers.h"

namespace qntest_wiredialogs {

using qntest_wire::TRec;

// A record as the host reads it: the nine fields joined, each ended by "¦".
inline QString Rec(std::initializer_list<QString> fields) {
  QString text;
  for (const QString& f : fields) text += f + QChar(0x00A6);
  return text;
}

// The values of a list of records, in order.
inline QStringList Texts(const TAttr* list) {
  QStringList out;
  for (const TAttr* a = list; a; a = a->Next) out << qn::AttrValue(*a);
  return out;
}

inline std::vector<TRec> AddOnSheet() {
  using namespace qntest_wire;
  auto T = [](const QString& key, double x, double y) {
    return Component(key, x, y, {{QStringLiteral("C1"), x, y, {}}});
  };
  const QString b = QStringLiteral("B.dwg"), one = QStringLiteral("1");
  return {SheetRec(one), SheetRec(one, b),
          Line("L1", {{0, 0, 30, 0}}), Symbol("V1", "V", 5, 0, "W7"), Symbol("R1", "R", 30, 0, "X1"),
          Line("M1", {{0, 0, 10, 0}}, one, 0, b), Symbol("R2", "R", 0, 0, "X1", one, b),
          Symbol("V3", "V", 5, 0, "W7", one, b),
          Line("L2", {{0, 20, 10, 20}}), Line("L3", {{10, 20, 20, 20}}), Line("L5", {{10, 20, 10, 30}}),
          T("A2", 0, 20), T("B2", 10, 20), T("C2", 20, 20), T("D2", 10, 30), Symbol("V2", "V", 15, 20, "W9#2>1"),
          Line("N1", {{0, -50, 10, -50}}), Line("N2", {{10, -50, 20, -50}}), Line("N3", {{20, -50, 30, -50}}),
          Line("N4", {{0, -50, 0, -60}, {0, -60, 30, -60}, {30, -60, 30, -50}}),
          T("A3", 0, -50), T("B3", 10, -50), T("C3", 20, -50), T("D3", 30, -50),
          Line("L4", {{50, 0, 60, 0}})};
}

}  // namespace qntest_wiredialogs
