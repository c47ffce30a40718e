#include "platform/drawkit/dk_kept_geometry.h"

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <numeric>

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dk_text_metrics.h"

namespace dk {

namespace {

// Counts beyond these are broken data: the entity is drawn with what came before.
constexpr int kMaxMeshSide = 4096;
constexpr qsizetype kMaxFaceList = 1 << 24;

DkPoint3 add(const DkPoint3& a, const DkPoint3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
DkPoint3 sub(const DkPoint3& a, const DkPoint3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
DkPoint3 mul(const DkPoint3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
DkPoint3 mid(const DkPoint3& a, const DkPoint3& b) { return mul(add(a, b), 0.5); }

// A stroke in the entity's colour and linetype.
DkKeptStroke plain(std::vector<DkPoint3> points) {
  DkKeptStroke s;
  s.points = std::move(points);
  return s;
}

// A group's number, read without copies: these groups are read at every redraw. Anything
// but a number (after blanks) reads as 0, as QString::toDouble has it.
double real(const QString& v) {
  char buf[64];
  qsizetype n = 0;
  for (QChar c : v) {
    if (c == u' ' || c == u'\t') {
      if (n == 0) continue;
      break;
    }
    if (c.unicode() > 127 || n == qsizetype(sizeof buf)) return v.trimmed().toDouble();
    buf[n++] = char(c.unicode());
  }
  double out = 0;
  const char* begin = buf + (n > 0 && buf[0] == '+' ? 1 : 0);
  if (std::from_chars(begin, buf + n, out).ec != std::errc()) return 0;
  return std::isfinite(out) ? out : 0;
}
int integer(const QString& v) {
  const double d = real(v);
  return std::fabs(d) < 2e9 ? int(d) : 0;
}

// The point of groups (code, code + 10, code + 20) at index i of the groups, x at i.
DkPoint3 pointAt(const DkRawGroups& g, qsizetype i) {
  DkPoint3 p{real(g[i].second), 0, 0};
  const int code = g[i].first;
  for (qsizetype k = i + 1; k < g.size() && k <= i + 2; ++k) {
    if (g[k].first == code + 10) p.y = real(g[k].second);
    else if (g[k].first == code + 20) p.z = real(g[k].second);
  }
  return p;
}

// The first point of that code among the groups.
bool firstPoint(const DkRawGroups& g, int code, DkPoint3& p) {
  for (qsizetype i = 0; i < g.size(); ++i)
    if (g[i].first == code) {
      p = pointAt(g, i);
      return true;
    }
  return false;
}

int firstInt(const DkRawGroups& g, int code, int def) {
  for (const auto& [c, v] : g)
    if (c == code) return integer(v);
  return def;
}

// Points of a half circle from a to b around their middle, counter-clockwise, in `steps`.
std::vector<DkPoint3> halfCircle(const DkPoint3& a, const DkPoint3& b, double from, double to, int steps = 24) {
  const DkPoint3 c = mid(a, b);
  const double r = std::hypot(a.x - c.x, a.y - c.y);
  const double a0 = std::atan2(a.y - c.y, a.x - c.x);
  std::vector<DkPoint3> out;
  for (int s = 0; s <= steps; ++s) {
    const double t = a0 + kPi * (from + (to - from) * s / steps);
    out.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t), a.z});
  }
  return out;
}

// ---- multilines ----

using MlineStyle = DkMlineStyle;

// The style of a multiline: by its handle (340), else by name in the styles' dictionary.
bool mlineStyle(const DkDatabase* db, const DkRawGroups& g, MlineStyle& style, DkKeptStyles* styles) {
  if (!db) return false;
  QString handle, name;
  for (const auto& [c, v] : g) {
    if (c == 340) handle = v;
    else if (c == 2) name = v;
  }
  const QString key = handle + QLatin1Char('/') + name;
  if (styles)
    if (auto it = styles->mline.constFind(key); it != styles->mline.constEnd()) {
      style = *it;
      return !style.elements.empty();
    }
  const auto* obj = dynamic_cast<const DkRawObject*>(db->peek(handle.trimmed().toULongLong(nullptr, 16)));
  if ((!obj || obj->dxfName() != QLatin1String("MLINESTYLE")) && !name.isEmpty())
    if (const auto* dict = dynamic_cast<const DkDictionary*>(db->peek(db->namedObject(QStringLiteral("ACAD_MLINESTYLE")))))
      obj = dynamic_cast<const DkRawObject*>(db->peek(dict->getAt(name).handle));
  if (obj && obj->dxfName() == QLatin1String("MLINESTYLE"))
    for (const auto& [c, v] : obj->groups) {
      DkMlineStyle::Element* el = style.elements.empty() ? nullptr : &style.elements.back();
      switch (c) {
        case 70: style.flags = integer(v); break;
        case 49: style.elements.push_back({real(v)}); break;
        case 62: (el ? el->color : style.fillColor) = integer(v); break;
        case 420: (el ? el->trueColor : style.fillTrueColor) = integer(v) & 0xFFFFFF; break;
        case 6: if (el) el->linetype = v; break;
        default: break;
      }
    }
  if (styles) styles->mline.insert(key, style);
  return !style.elements.empty();
}

void mline(const DkDatabase* db, const DkRawGroups& g, DkKeptGeometry& out, DkKeptStyles* styles) {
  struct Vertex {
    DkPoint3 at, miter;
    std::vector<double> offsets;  // each element's first parameter: along the miter
  };
  std::vector<Vertex> vertices;
  for (qsizetype i = 0; i < g.size(); ++i) {
    const int c = g[i].first;
    if (c == 11) vertices.push_back({pointAt(g, i), {}, {}});
    else if (c == 13 && !vertices.empty()) vertices.back().miter = pointAt(g, i);
    else if (c == 74 && !vertices.empty()) vertices.back().offsets.push_back(std::nan(""));
    else if (c == 41 && !vertices.empty() && !vertices.back().offsets.empty() && std::isnan(vertices.back().offsets.back()))
      vertices.back().offsets.back() = real(g[i].second);
  }
  if (vertices.size() < 2) return;
  const int flags = firstInt(g, 71, 0);
  const bool closed = flags & 2;
  MlineStyle style;
  const bool styled = mlineStyle(db, g, style, styles);
  size_t count = vertices[0].offsets.size();
  for (const Vertex& v : vertices) count = std::min(count, v.offsets.size());
  if (styled) count = std::min(count, style.elements.size());
  if (count == 0) return;
  style.elements.resize(count);
  // Points of each element at each vertex (a missing parameter: on the vertex).
  std::vector<std::vector<DkPoint3>> at(vertices.size(), std::vector<DkPoint3>(count));
  for (size_t k = 0; k < vertices.size(); ++k)
    for (size_t e = 0; e < count; ++e) {
      const double o = std::isnan(vertices[k].offsets[e]) ? 0 : vertices[k].offsets[e];
      at[k][e] = add(vertices[k].at, mul(vertices[k].miter, o));
    }
  if (closed) at.push_back(at[0]);
  // Elements from the lowest offset to the highest.
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  auto offsetOf = [&](size_t e) { return styled ? style.elements[e].offset : (std::isnan(vertices[0].offsets[e]) ? 0 : vertices[0].offsets[e]); };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return offsetOf(a) < offsetOf(b); });
  const size_t bottom = order.front(), top = order.back();
  auto stroke = [&](std::vector<DkPoint3> pts, size_t e) {
    DkKeptStroke s;
    s.points = std::move(pts);
    if (styled) {
      s.colorIndex = style.elements[e].color;
      s.trueColor = style.elements[e].trueColor;
      s.linetype = style.elements[e].linetype;
    }
    out.strokes.push_back(std::move(s));
  };
  // A line across the elements (square cap, joint): each half in its outer element's colour.
  auto across = [&](const std::vector<DkPoint3>& m) {
    const DkPoint3 zero = mid(m[bottom], m[top]);
    stroke({m[top], zero}, top);
    stroke({m[bottom], zero}, bottom);
  };
  // Arcs between two elements' ends, half in each one's colour.
  auto arcs = [&](const std::vector<DkPoint3>& m, size_t from, size_t to) {
    stroke(halfCircle(m[from], m[to], 0, 0.5, 12), from);
    stroke(halfCircle(m[from], m[to], 0.5, 1, 12), to);
  };
  const int sf = styled ? style.flags : 0;
  if (sf & 1) {
    DkKeptFill fill;
    fill.colorIndex = style.fillColor;
    fill.trueColor = style.fillTrueColor;
    for (const auto& m : at) fill.outline.push_back(m[bottom]);
    if (!closed && (sf & 1024)) {
      const auto arc = halfCircle(at.back()[bottom], at.back()[top], 0, 1);
      fill.outline.insert(fill.outline.end(), arc.begin() + 1, arc.end() - 1);
    }
    for (auto it = at.rbegin(); it != at.rend(); ++it) fill.outline.push_back((*it)[top]);
    if (!closed && (sf & 64)) {
      const auto arc = halfCircle(at.front()[top], at.front()[bottom], 0, 1);
      fill.outline.insert(fill.outline.end(), arc.begin() + 1, arc.end() - 1);
    }
    out.fills.push_back(std::move(fill));
  }
  for (size_t e = 0; e < count; ++e) {
    std::vector<DkPoint3> pts;
    for (const auto& m : at) pts.push_back(m[e]);
    stroke(std::move(pts), e);
  }
  if (sf & 2)
    for (size_t k = closed ? 0 : 1; k + 1 < at.size(); ++k) across(at[k]);
  if (!closed && !(flags & 4)) {
    if (sf & 16) across(at.front());
    if (sf & 64) arcs(at.front(), top, bottom);
    for (size_t i = 1; (sf & 32) && i + 1 < count - i; ++i) arcs(at.front(), order[count - 1 - i], order[i]);
  }
  if (!closed && !(flags & 8)) {
    if (sf & 256) across(at.back());
    if (sf & 1024) arcs(at.back(), bottom, top);
    for (size_t i = 1; (sf & 512) && i + 1 < count - i; ++i) arcs(at.back(), order[i], order[count - 1 - i]);
  }
}

// ---- polylines and meshes ----

void polyline(const DkRawGroups& g, const std::vector<const DkRawEntity*>& sequence, DkKeptGeometry& out) {
  const int flags = firstInt(g, 70, 0);
  struct Vertex {
    DkPoint3 at;
    int flags = 0;
    int corners[4] = {0, 0, 0, 0};
  };
  std::vector<Vertex> vs;
  for (const DkRawEntity* v : sequence) {
    Vertex x;
    firstPoint(v->groups, 10, x.at);
    x.flags = firstInt(v->groups, 70, 0);
    for (int k = 0; k < 4; ++k) x.corners[k] = firstInt(v->groups, 71 + k, 0);
    vs.push_back(x);
  }
  if (flags & 64) {
    // A face mesh: its vertices, then faces naming up to four of them; a negative number
    // hides the edge that starts there.
    std::vector<DkPoint3> points;
    for (const Vertex& v : vs)
      if ((v.flags & 64) && (v.flags & 128)) points.push_back(v.at);
    for (const Vertex& v : vs) {
      if (!(v.flags & 128) || (v.flags & 64)) continue;
      std::vector<int> corners;
      for (int c : v.corners)
        if (c != 0) corners.push_back(c);
      for (size_t k = 0; k < corners.size(); ++k) {
        const int a = corners[k], b = corners[(k + 1) % corners.size()];
        if (a < 0 || corners.size() < 2) continue;
        const size_t ia = size_t(std::abs(a)) - 1, ib = size_t(std::abs(b)) - 1;
        if (ia < points.size() && ib < points.size()) out.strokes.push_back(plain({points[ia], points[ib]}));
      }
    }
    return;
  }
  if (flags & 16) {
    // A polygon mesh: M rows of N vertices, closed in either direction.
    std::vector<DkPoint3> points;
    for (const Vertex& v : vs) points.push_back(v.at);
    int m = firstInt(g, 71, 0), n = firstInt(g, 72, 0);
    // A smoothed surface lists its surface points (densities 73 and 74) instead.
    if (size_t(m) * size_t(n) != points.size()) m = firstInt(g, 73, 0), n = firstInt(g, 74, 0);
    if (m < 1 || n < 1 || m > kMaxMeshSide || n > kMaxMeshSide || size_t(m) * size_t(n) > points.size()) return;
    auto p = [&](int i, int j) { return points[size_t(i) * size_t(n) + size_t(j)]; };
    for (int i = 0; i < m; ++i) {
      DkKeptStroke row;
      for (int j = 0; j < n; ++j) row.points.push_back(p(i, j));
      if (flags & 32) row.points.push_back(p(i, 0));
      out.strokes.push_back(std::move(row));
    }
    for (int j = 0; j < n; ++j) {
      DkKeptStroke col;
      for (int i = 0; i < m; ++i) col.points.push_back(p(i, j));
      if (flags & 1) col.points.push_back(p(0, j));
      out.strokes.push_back(std::move(col));
    }
    return;
  }
  // A 3D polyline: its vertices, without the frame points of a spline-fit one.
  DkKeptStroke s;
  for (const Vertex& v : vs)
    if (!(v.flags & 16)) s.points.push_back(v.at);
  if ((flags & 1) && s.points.size() > 2) s.points.push_back(s.points.front());
  out.strokes.push_back(std::move(s));
}

void mesh(const DkRawGroups& g, DkKeptGeometry& out) {
  std::vector<DkPoint3> points;
  qsizetype i = 0;
  while (i < g.size() && g[i].first != 92) ++i;
  if (i == g.size()) return;
  const qsizetype count = std::clamp<qsizetype>(integer(g[i++].second), 0, kMaxFaceList);
  for (; i < g.size() && qsizetype(points.size()) < count; ++i)
    if (g[i].first == 10) points.push_back(pointAt(g, i));
  while (i < g.size() && g[i].first != 93) ++i;
  if (i == g.size()) return;
  const qsizetype size = std::clamp<qsizetype>(integer(g[i++].second), 0, kMaxFaceList);
  std::vector<int> list;
  for (; i < g.size() && g[i].first == 90 && qsizetype(list.size()) < size; ++i) list.push_back(integer(g[i].second));
  // Faces: a corner count, then the corners' vertex indices.
  for (size_t k = 0; k < list.size();) {
    const int n = list[k++];
    if (n < 1 || k + size_t(n) > list.size()) break;
    DkKeptStroke face;
    for (int c = 0; c <= n; ++c) {
      const int idx = list[k + size_t(c % n)];
      if (idx >= 0 && size_t(idx) < points.size()) face.points.push_back(points[size_t(idx)]);
    }
    k += size_t(n);
    if (face.points.size() >= 2) out.strokes.push_back(std::move(face));
  }
}

// ---- tolerances ----

// The geometric symbols of the GDT font, by the letters that stand for them.
QString gdtSymbols(const QString& letters) {
  static const QHash<QChar, QString> symbols = {
      {u'a', QStringLiteral("\u2220")}, {u'b', QStringLiteral("\u27C2")}, {u'c', QStringLiteral("\u23E5")},
      {u'd', QStringLiteral("\u2313")}, {u'e', QStringLiteral("\u25CB")}, {u'f', QStringLiteral("\u2225")},
      {u'g', QStringLiteral("\u232D")}, {u'h', QStringLiteral("\u2197")}, {u'i', QStringLiteral("\u232F")},
      {u'j', QStringLiteral("\u2295")}, {u'k', QStringLiteral("\u2312")}, {u'l', QStringLiteral("(L)")},
      {u'm', QStringLiteral("(M)")}, {u'n', QStringLiteral("\u2300")}, {u'p', QStringLiteral("(P)")},
      {u'r', QStringLiteral("\u25CE")}, {u's', QStringLiteral("(S)")}, {u't', QStringLiteral("\u2330")}};
  QString out;
  for (QChar c : letters) out += symbols.value(c.toLower(), QString(c));
  return out;
}

// A tolerance field's text: GDT letters as their symbols, other formatting left out.
QString toleranceField(QString s) {
  static const QRegularExpression gdt(QStringLiteral("\\{\\\\F[Gg][Dd][Tt];([^}]*)\\}"));
  QString out;
  qsizetype last = 0;
  for (auto it = gdt.globalMatch(s); it.hasNext();) {
    const auto m = it.next();
    out += s.mid(last, m.capturedStart() - last) + gdtSymbols(m.captured(1));
    last = m.capturedEnd();
  }
  out += s.mid(last);
  static const QRegularExpression codes(QStringLiteral("\\\\[A-Za-z][^;]*;|[{}]"));
  out.remove(codes);
  return out.replace(QLatin1String("%%c"), QStringLiteral("\u2300"), Qt::CaseInsensitive);
}

struct DimText {
  double height = 2.5, gap = 0.625;
  QString style = QStringLiteral("Standard");
};

// Text height, gap and text style of a dimension style (the header's when not given).
DimText dimText(const DkDatabase* db, const QString& name) {
  DimText t;
  double scale = 1;
  if (!db) return t;
  t.height = db->headerReal(QStringLiteral("$DIMTXT"), t.height);
  t.gap = db->headerReal(QStringLiteral("$DIMGAP"), t.height / 4);
  scale = db->headerReal(QStringLiteral("$DIMSCALE"), 1);
  auto& mdb = const_cast<DkDatabase&>(*db);
  if (DkSymbolTable* table = mdb.tableNamed(QStringLiteral("DIMSTYLE")))
    if (const auto* rec = dynamic_cast<const DkRawTableRecord*>(mdb.recordNamed(table->handle(), name)))
      for (const auto& [c, v] : rec->groups) {
        if (c == 140) t.height = real(v);
        else if (c == 147) t.gap = real(v);
        else if (c == 40) scale = real(v);
        else if (c == 340)
          if (const auto* style = dynamic_cast<const DkTextStyleTableRecord*>(db->peek(v.trimmed().toULongLong(nullptr, 16))))
            t.style = style->name();
      }
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  if (!(t.height > 0) || !std::isfinite(t.height)) t.height = 2.5;
  if (!(t.gap >= 0) || !std::isfinite(t.gap)) t.gap = 0;
  t.height *= scale;
  t.gap *= scale;
  return t;
}

// A feature control frame: rows (separated by ^J) of fields (separated by %%v), each in a box
// two text heights high; the first field of a row, the symbol, in a square box. The insertion
// point is the middle of the first row's left side; rows follow downwards.
void tolerance(const DkDatabase* db, const DkRawGroups& g, const DkTextMetrics& metrics, DkKeptGeometry& out) {
  DkPoint3 at, dir{1, 0, 0};
  firstPoint(g, 10, at);
  firstPoint(g, 11, dir);
  QString text, styleName = QStringLiteral("Standard");
  for (const auto& [c, v] : g) {
    if (c == 1) text = v;
    else if (c == 3) styleName = v;
  }
  const double len = std::hypot(dir.x, dir.y);
  if (!(len > 0) || !std::isfinite(len)) dir = {1, 0, 0};
  else dir = {dir.x / len, dir.y / len, 0};
  const DkPoint3 up{-dir.y, dir.x, 0};
  const DimText dt = dimText(db, styleName);
  const double h = dt.height, box = 2 * h;
  auto place = [&](double x, double y) { return add(at, add(mul(dir, x), mul(up, y))); };
  const QStringList rows = text.split(QStringLiteral("^J"));
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const double top = box / 2 - double(r) * box, bottom = top - box;
    const QStringList fields = rows[r].split(QStringLiteral("%%v"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    double x = 0;
    for (qsizetype f = 0; f < fields.size(); ++f) {
      const QString s = toleranceField(fields[f]);
      if (s.trimmed().isEmpty() && f > 0) continue;
      const double w = metrics.width(s, dt.style, h, 1);
      const double width = f == 0 ? box : std::max(box, w + 2 * dt.gap);
      out.strokes.push_back(plain({place(x, bottom), place(x + width, bottom), place(x + width, top), place(x, top), place(x, bottom)}));
      if (!s.trimmed().isEmpty()) {
        DkText t;
        t.text = s;
        t.height = h;
        t.style = dt.style;
        t.position = place(x + (width - w) / 2, bottom + (box - h) / 2);
        t.rotation = std::atan2(dir.y, dir.x);
        out.texts.push_back(std::move(t));
      }
      x += width;
    }
  }
}

// ---- wipeouts ----

void wipeout(const DkDatabase* db, const DkRawGroups& g, DkKeptGeometry& out) {
  DkPoint3 insert, u, v;
  double height = 1, width = 1;
  std::vector<DkPoint3> clip;
  for (qsizetype i = 0; i < g.size(); ++i) {
    switch (g[i].first) {
      case 10: insert = pointAt(g, i); break;
      case 11: u = pointAt(g, i); break;
      case 12: v = pointAt(g, i); break;
      case 13: width = real(g[i].second); break;
      case 23: height = real(g[i].second); break;
      case 14: clip.push_back(pointAt(g, i)); break;
      default: break;
    }
  }
  // Clip vertices are image pixels from the top left corner's (-0.5, -0.5); two of them are
  // opposite corners of a rectangle.
  if (clip.size() == 2) clip = {clip[0], {clip[1].x, clip[0].y, 0}, clip[1], {clip[0].x, clip[1].y, 0}};
  if (clip.size() < 3) clip = {{-0.5, -0.5, 0}, {width - 0.5, -0.5, 0}, {width - 0.5, height - 0.5, 0}, {-0.5, height - 0.5, 0}};
  const DkPoint3 origin = add(insert, sub(mul(u, 0.5), mul(v, 0.5)));
  DkKeptFill mask;
  mask.background = true;
  for (const DkPoint3& p : clip) mask.outline.push_back(add(origin, add(mul(u, p.x), mul(v, height - p.y))));
  if (!(mask.outline.front() == mask.outline.back())) mask.outline.push_back(mask.outline.front());
  if (!db || wipeoutFramesShown(*db)) out.strokes.push_back(plain(mask.outline));
  out.fills.push_back(std::move(mask));
}

}  // namespace

bool wipeoutFramesShown(const DkDatabase& db) {
  if (const auto* vars = dynamic_cast<const DkRawObject*>(db.peek(db.namedObject(QStringLiteral("ACAD_WIPEOUT_VARS")))))
    return firstInt(vars->groups, 70, 1) != 0;
  if (const auto* dict = dynamic_cast<const DkDictionary*>(db.peek(db.namedObject(QStringLiteral("AcDbVariableDictionary")))))
    if (const auto* var = dynamic_cast<const DkRawObject*>(db.peek(dict->getAt(QStringLiteral("WIPEOUTFRAME")).handle)))
      for (const auto& [c, v] : var->groups)
        if (c == 1) return integer(v) != 0;
  return true;
}

namespace {

// A picture kept with its entity: the groups it was made from (a share of them), the
// style's groups for a multiline, the frame setting for a wipeout.
struct KeptPicture {
  DkRawGroups groups, styleGroups;
  bool frames = false;
  std::shared_ptr<const DkKeptGeometry> geometry;
};

const DkRawGroups* mlineStyleGroups(const DkDatabase* db, const DkRawGroups& g) {
  if (!db) return nullptr;
  for (const auto& [c, v] : g)
    if (c == 340)
      if (const auto* obj = dynamic_cast<const DkRawObject*>(db->peek(v.trimmed().toULongLong(nullptr, 16)))) return &obj->groups;
  return nullptr;
}

}  // namespace

std::shared_ptr<const DkKeptGeometry> keptGeometryShared(const DkDatabase* db, const DkRawEntity& e,
                                                         const std::vector<const DkRawEntity*>& sequence,
                                                         const DkTextMetrics& metrics, DkKeptStyles* styles) {
  const QString type = e.dxfName();
  const bool mline = type == QLatin1String("MLINE"), wipe = type == QLatin1String("WIPEOUT");
  if (!mline && !wipe && type != QLatin1String("MESH") && type != QLatin1String("RAY") && type != QLatin1String("XLINE"))
    return std::make_shared<const DkKeptGeometry>(keptGeometry(db, e, sequence, metrics, styles));
  const DkRawGroups* style = mline ? mlineStyleGroups(db, e.groups) : nullptr;
  const bool frames = wipe && (!db || wipeoutFramesShown(*db));
  // A multiline whose style is found only by name is made anew: nothing tells of that
  // style's changes.
  const bool keep = !mline || style;
  auto kept = std::static_pointer_cast<const KeptPicture>(std::atomic_load(&e.pictureCache));
  if (keep && kept && kept->groups.constData() == e.groups.constData() && kept->groups.size() == e.groups.size() &&
      kept->frames == frames &&
      (!style || (kept->styleGroups.constData() == style->constData() && kept->styleGroups.size() == style->size())))
    return kept->geometry;
  auto picture = std::make_shared<KeptPicture>();
  picture->geometry = std::make_shared<const DkKeptGeometry>(keptGeometry(db, e, sequence, metrics, styles));
  if (!keep) return picture->geometry;
  picture->groups = e.groups;
  if (style) picture->styleGroups = *style;
  picture->frames = frames;
  std::atomic_store(&e.pictureCache, std::shared_ptr<const void>(picture));
  return picture->geometry;
}

DkKeptGeometry keptGeometry(const DkDatabase* db, const DkRawEntity& e, const std::vector<const DkRawEntity*>& sequence,
                            const DkTextMetrics& metrics, DkKeptStyles* styles) {
  DkKeptGeometry out;
  const QString type = e.dxfName();
  const DkRawGroups& g = e.groups;
  out.known = true;
  if (type == QLatin1String("MLINE")) {
    mline(db, g, out, styles);
  } else if (type == QLatin1String("RAY") || type == QLatin1String("XLINE")) {
    DkKeptUnbounded line;
    line.ray = type == QLatin1String("RAY");
    if (firstPoint(g, 10, line.base) && firstPoint(g, 11, line.direction)) out.unbounded.push_back(line);
  } else if (type == QLatin1String("POLYLINE")) {
    polyline(g, sequence, out);
  } else if (type == QLatin1String("MESH")) {
    mesh(g, out);
  } else if (type == QLatin1String("TOLERANCE")) {
    tolerance(db, g, metrics, out);
  } else if (type == QLatin1String("WIPEOUT")) {
    wipeout(db, g, out);
  } else {
    out.known = false;
  }
  return out;
}

}  // namespace dk
