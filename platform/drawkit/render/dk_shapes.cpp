#include "platform/drawkit/render/dk_shapes.h"

#include <QFile>
#include <cmath>

#include "platform/drawkit/dk_geometry.h"

namespace dk {

namespace {

// The 16 directions of a vector byte: a square around the origin, counter-clockwise from east.
constexpr double kDirections[16][2] = {{1, 0},   {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1},
                                       {-1, 1},  {-1, 0.5},  {-1, 0},  {-1, -0.5}, {-1, -1}, {-0.5, -1},
                                       {0, -1},  {0.5, -1},  {1, -1},  {1, -0.5}};

uint16_t le16(const QByteArray& b, qsizetype at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

}  // namespace

std::shared_ptr<const DkShapeFile> DkShapeFile::load(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > (64 << 20)) return nullptr;
  const QByteArray b = f.readAll();
  const QByteArray magic("AutoCAD-86 shapes 1.");
  if (!b.startsWith(magic)) return nullptr;
  const qsizetype head = b.indexOf('\x1A');
  if (head < 0 || head + 7 > b.size()) return nullptr;
  qsizetype at = head + 1 + 4;  // first and last numbers
  const int count = le16(b, at);
  at += 2;
  if (at + qsizetype(count) * 4 > b.size()) return nullptr;
  auto file = std::make_shared<DkShapeFile>();
  qsizetype def = at + qsizetype(count) * 4;
  for (int i = 0; i < count; ++i, at += 4) {
    const int number = le16(b, at), length = le16(b, at + 2);
    if (def + length > b.size()) return nullptr;
    const QByteArray bytes = b.mid(def, length);
    const qsizetype name = bytes.indexOf('\0');
    if (name >= 0) file->defs_.insert(number, bytes.mid(name + 1));
    def += length;
  }
  return file;
}

std::vector<std::vector<QPointF>> DkShapeFile::strokes(int number) const {
  std::vector<std::vector<QPointF>> out;
  QPointF at(0, 0);
  bool down = true;
  double scale = 1;
  draw(number, out, at, down, scale, 0);
  return out;
}

void DkShapeFile::draw(int number, std::vector<std::vector<QPointF>>& out, QPointF& at, bool& down, double& scale,
                       int depth) const {
  // Subshapes nested deeper than this are a cycle in a broken file.
  if (depth > 8 || !defs_.contains(number)) return;
  const QByteArray s = defs_.value(number);
  std::vector<QPointF> stack;
  qsizetype i = 0;
  auto next = [&]() -> int { return i < s.size() ? uint8_t(s[i++]) : 0; };
  auto signedNext = [&]() -> int { return int(int8_t(uint8_t(next()))); };
  bool skip = false;  // the command after a 14: vertical text only
  auto moveTo = [&](const QPointF& to) {
    if (!skip) {
      if (down) {
        if (out.empty() || out.back().empty() || out.back().back() != at) out.push_back({at});
        out.back().push_back(to);
      }
      at = to;
    }
  };
  auto arc = [&](const QPointF& centre, double r, double a0, double sweep) {
    const int steps = std::max(2, int(std::fabs(sweep) / (kPi / 16)));
    for (int k = 1; k <= steps; ++k) {
      const double t = a0 + sweep * k / steps;
      moveTo(centre + QPointF(r * std::cos(t), r * std::sin(t)));
    }
  };
  auto bulgeTo = [&](double dx, double dy, int bulge) {
    const QPointF to = at + QPointF(dx, dy) * scale;
    if (bulge == 0) return moveTo(to);
    const double b = std::clamp(bulge, -127, 127) / 127.0;
    const double chord = std::hypot(dx, dy) * scale, sweep = 4 * std::atan(b);
    if (chord == 0) return;
    const double r = chord / (2 * std::sin(std::fabs(sweep) / 2));
    const QPointF m = (at + to) / 2, n(-(to.y() - at.y()) / chord, (to.x() - at.x()) / chord);
    const QPointF centre = m + n * (r * std::cos(std::fabs(sweep) / 2) * (b > 0 ? 1 : -1));
    arc(centre, r, std::atan2(at.y() - centre.y(), at.x() - centre.x()), sweep);
    at = skip ? at : to;
  };
  while (i < s.size()) {
    const int code = next();
    const bool vertical = code == 14;
    if (code == 0) break;
    if (code > 15) {
      const double len = (code >> 4) * scale;
      const double* d = kDirections[code & 15];
      moveTo(at + QPointF(d[0] * len, d[1] * len));
    } else {
      switch (code) {
        case 1: if (!skip) down = true; break;
        case 2: if (!skip) down = false; break;
        case 3: { const int f = next(); if (!skip && f) scale /= f; break; }
        case 4: { const int f = next(); if (!skip && f) scale *= f; break; }
        case 5: if (!skip && stack.size() < 16) stack.push_back(at); break;
        case 6:
          if (!skip && !stack.empty()) {
            at = stack.back();
            stack.pop_back();
          }
          break;
        case 7: { const int sub = next(); if (!skip) draw(sub, out, at, down, scale, depth + 1); break; }
        case 8: { const int dx = signedNext(), dy = signedNext(); moveTo(at + QPointF(dx, dy) * scale); break; }
        case 9:
          while (i < s.size()) {
            const int dx = signedNext(), dy = signedNext();
            if (dx == 0 && dy == 0) break;
            moveTo(at + QPointF(dx, dy) * scale);
          }
          break;
        case 10: {  // radius, then (sign: clockwise) start octant and octant count (0: all)
          const double r = next() * scale;
          const int oct = signedNext();
          const int start = (std::abs(oct) >> 4) & 7, n = std::abs(oct) & 15;
          const double a0 = start * kPi / 4, sweep = (n ? n : 8) * kPi / 4 * (oct < 0 ? -1 : 1);
          const QPointF centre = at - QPointF(r * std::cos(a0), r * std::sin(a0));
          arc(centre, r, a0, sweep);
          break;
        }
        case 11: {  // start and end offsets (256ths of an octant), radius, octants as for 10
          const int startOff = next(), endOff = next();
          const double r = ((next() << 8) | next()) * scale;
          const int oct = signedNext();
          const int start = (std::abs(oct) >> 4) & 7, n = std::abs(oct) & 15;
          const double dir = oct < 0 ? -1 : 1;
          const double a0 = (start * 45 + dir * startOff * 45.0 / 256) * kPi / 180;
          const double a1 = ((start + dir * ((n ? n : 8) - (endOff ? 1 : 0))) * 45 + dir * endOff * 45.0 / 256) * kPi / 180;
          const QPointF centre = at - QPointF(r * std::cos(a0), r * std::sin(a0));
          arc(centre, r, a0, a1 - a0);
          break;
        }
        case 12: { const int dx = signedNext(), dy = signedNext(), bulge = signedNext(); bulgeTo(dx, dy, bulge); break; }
        case 13:
          while (i < s.size()) {
            const int dx = signedNext(), dy = signedNext();
            if (dx == 0 && dy == 0) break;
            bulgeTo(dx, dy, signedNext());
          }
          break;
        default: break;
      }
    }
    skip = vertical;
  }
}

}  // namespace dk
