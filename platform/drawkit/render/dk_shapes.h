// Compiled shape files (.shx): the shapes complex linetypes place along their lines, read as
// polylines in shape units.
//
// The file: the text "AutoCAD-86 shapes 1.0" (or 1.1), CR LF and 0x1A; three 16-bit little-
// endian numbers (first shape number, last shape number, shape count); per shape its number
// and the byte length of its definition (two 16-bit numbers); then the definitions in that
// order, each its name ending with a 0 byte and its shape bytes ending with a 0 byte. A shape
// byte is a vector (length in the high four bits, one of 16 directions in the low four) or,
// with a length of 0, a command: 1 pen down, 2 pen up, 3 and 4 divide and multiply the
// lengths by the next byte, 5 and 6 push and pop the position, 7 a subshape, 8 and 9 one or
// more (dx, dy) displacements, 10 an octant arc, 11 a fractional arc, 12 and 13 one or more
// arcs by displacement and bulge, 14 the next command only for vertical text (skipped).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

namespace dk {

class DkShapeFile {
 public:
  // The shapes of a file; null when it is missing or not a shape file.
  static std::shared_ptr<const DkShapeFile> load(const QString& path);
  // The strokes of a shape in shape units, from its insertion point; empty for an unknown
  // number.
  std::vector<std::vector<QPointF>> strokes(int number) const;
  bool has(int number) const { return defs_.contains(number); }

 private:
  void draw(int number, std::vector<std::vector<QPointF>>& out, QPointF& at, bool& down, double& scale, int depth) const;
  QHash<int, QByteArray> defs_;  // shape bytes by number, the name left out
};

}  // namespace dk
