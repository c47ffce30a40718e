/*
 * Draws a drawing's blocks and entities onto a QPainter. drawBlock and drawEntity drop the
 * remembered painter state and pass entities to drawIn, which resolves layer, colour, width and
 * linetype into a pen and picks a drawing method by kind. A Context carries the transform and the
 * inherited properties down through nested references. Fonts, layers, linetypes and glyph paths
 * are cached, and so are the transform, pen and font last set; code that changes the painter
 * directly must restore it or clear those records. Kinds that cannot be drawn are counted in a
 * report.
 */
#include "dk_renderer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

#include "platform/drawkit/dk_curves.h"
#include "platform/drawkit/dk_kept_geometry.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/render/dk_fonts.h"
#include "platform/drawkit/render/dk_mtext.h"
#include "platform/drawkit/render/dk_shapes.h"
#include "platform/drawkit/dk_host_services.h"
#include "platform/win/file_names.h"

namespace dk {

// Counts of the same kind add up, while a missing item already listed is not repeated: 2 of a kind
// merged into 3 give 5, but the same line twice stays one line.
void DkRenderReport::merge(const DkRenderReport& other) {
  for (const auto& [kind, count] : other.undrawn) undrawn[kind] += count;
  for (const QString& line : other.missing)
    if (!missing.contains(line)) missing << line;
}

// The counted kinds come first, one line for each, and the missing items follow in the order they
// were added.
QStringList DkRenderReport::lines() const {
  QStringList out;
  for (const auto& [kind, count] : undrawn) out << QStringLiteral("%1: %2 non disegnati").arg(kind).arg(count);
  return out + missing;
}

namespace {

// Coordinates beyond this are treated as broken data and the entity is skipped.
constexpr double kMaxCoordinate = 1e12;
// A linetype whose pattern is shorter than this on the device is drawn continuous.
constexpr double kMinPatternPixels = 3;
// Dashes drawn for one entity at most; beyond that it is drawn continuous.
constexpr int kMaxDashes = 200000;

// NaN and infinities fail the first test. The limit itself is excluded, so exactly 1e12 is already
// rejected.
bool finite(double v) { return std::isfinite(v) && std::fabs(v) < kMaxCoordinate; }
// z is not looked at, since plan drawing needs x and y alone; drawKept, which projects z, tests it
// separately.
bool finite(const DkPoint3& p) { return finite(p.x) && finite(p.y); }

// Painters whose output keeps texts as texts: a PDF, or a picture that may be played into one.
bool keepsTextSearchable(const QPainter& p) {
  // The engine is null on a painter that has not begun, so the pointer is tested before its type
  // is read.
  const QPaintEngine* engine = p.paintEngine();
  return engine && (engine->type() == QPaintEngine::Pdf || engine->type() == QPaintEngine::Picture);
}

// Qt maps a point as x' = a*x + c*y + tx and y' = b*x + d*y + ty, so b and c must not change
// places here.
QTransform toQt(const DkMatrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

// The determinant is the area factor and its root one mean length factor: scales of 2 and 8 give
// 4. The absolute value lets mirrored transforms count like unmirrored ones.
double transformScale(const QTransform& xf) { return std::sqrt(std::fabs(xf.determinant())); }

// Line weights in hundredths of a millimetre; the default counts as 0.25 mm.
double lineWeightMm(int lw) { return lw >= 0 ? lw / 100.0 : 0.25; }

// Adds an arc of the circle (c, r) from angle a1 turning by `sweep` (radians, counter-
// clockwise positive) to the path, starting with a line to its first point.
void addArc(QPainterPath& path, double cx, double cy, double r, double a1, double sweep, bool move) {
  const QPointF start(cx + r * std::cos(a1), cy + r * std::sin(a1));
  if (move) path.moveTo(start);
  else path.lineTo(start);
  // Qt measures its angles with y down: the drawing's angles change sign.
  path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -a1 * 180 / kPi, -sweep * 180 / kPi);
}

// Finds centre, radius, start angle and turn of the arc from a to b; the bulge is the tangent of a
// quarter of the turn, positive counter-clockwise. From (0,0) to (2,0) a bulge of 1 gives half a
// turn, radius 1 and centre (1,0); 0.4142 gives a quarter turn, radius 1.414 and centre (1,1). The
// ends must differ and the bulge must not be zero, because the chord and the sine are divisors;
// the callers test both first.
void bulgeArc(const QPointF& a, const QPointF& b, double bulge, double& cx, double& cy, double& r, double& a1,
              double& sweep) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double chord = std::hypot(dx, dy);
  sweep = 4 * std::atan(bulge);
  r = chord / (2 * std::sin(std::fabs(sweep) / 2));
  // The centre lies off the chord's midpoint: to the left for a positive bulge of less than a
  // half turn, to the right for more (the cosine turns negative).
  const double h = r * std::cos(std::fabs(sweep) / 2) * (bulge > 0 ? 1 : -1);
  const double mx = (a.x() + b.x()) / 2, my = (a.y() + b.y()) / 2;
  cx = mx - dy / chord * h;
  cy = my + dx / chord * h;
  a1 = std::atan2(a.y() - cy, a.x() - cx);
}

QString lower(const QString& s) { return s.toLower(); }

}  // namespace

// Stands where DkKeptStyles is a complete type, which the unique_ptr needs to delete it.
DkRenderer::~DkRenderer() = default;

DkRenderer::DkRenderer(const DkDatabase& db, const DkRenderStyle& style)
    : db_(db), style_(style), keptStyles_(std::make_unique<DkKeptStyles>()) {
  ltscale_ = db.headerReal(QStringLiteral("$LTSCALE"), 1.0);
  // Written as a negation so that NaN falls back to 1 too. The factor multiplies the dash lengths
  // of named linetypes, so zero would wipe out the patterns.
  if (!(ltscale_ > 0) || !std::isfinite(ltscale_)) ltscale_ = 1;
}

DkRenderer::Kind DkRenderer::kindOf(const DkEntity& e) {
  // The kind of each class found once: a chain of dynamic casts per entity costs more than
  // drawing a line.
  thread_local std::vector<std::pair<const std::type_info*, Kind>> known;
  // Types are compared by address. A class met through a second type_info object merely gets
  // another entry with the same answer.
  const std::type_info& type = typeid(e);
  for (const auto& [t, k] : known)
    if (t == &type) return k;
  Kind k = Kind::kOther;
  // DkAttributeText must be tested before DkText: it is a DkText as well and would otherwise be
  // drawn without the attribute rules. A class that no cast matches keeps kOther and is drawn by
  // its outline.
  if (dynamic_cast<const DkLine*>(&e)) k = Kind::kLine;
  else if (dynamic_cast<const DkCircle*>(&e)) k = Kind::kCircle;
  else if (dynamic_cast<const DkArc*>(&e)) k = Kind::kArc;
  else if (dynamic_cast<const DkPolyline*>(&e)) k = Kind::kPolyline;
  else if (dynamic_cast<const DkAttributeText*>(&e)) k = Kind::kAttribute;
  else if (dynamic_cast<const DkText*>(&e)) k = Kind::kText;
  else if (dynamic_cast<const DkMText*>(&e)) k = Kind::kMText;
  else if (dynamic_cast<const DkHatch*>(&e)) k = Kind::kHatch;
  else if (dynamic_cast<const DkRasterImage*>(&e)) k = Kind::kImage;
  else if (dynamic_cast<const DkViewport*>(&e)) k = Kind::kViewport;
  else if (dynamic_cast<const DkRawEntity*>(&e)) k = Kind::kRaw;
  else if (dynamic_cast<const DkBlockReference*>(&e)) k = Kind::kReference;
  else if (dynamic_cast<const DkSequenceEnd*>(&e)) k = Kind::kSeqEnd;
  known.emplace_back(&type, k);
  return k;
}

// Builds a family's record on first use. capHeight is the divisor that turns text heights into
// scales, and a non-null stroke font makes drawTextLine draw strokes instead of Qt text.
const DkRenderer::StyleFont& DkRenderer::familyFont(const QString& family) {
  auto it = familyFonts_.find(family);
  if (it == familyFonts_.end()) {
    StyleFont f;
    f.family = family;
    f.font = DkFontTable::instance().referenceFont(family);
    f.capHeight = DkFontTable::instance().capHeight(family);
    f.stroke = DkFontTable::instance().strokeFont(family);
    it = familyFonts_.insert(family, f);
  }
  return *it;
}

// The style's family is looked up once per style name; the entry is a copy of the family's record,
// so styles of one family draw alike.
const DkRenderer::StyleFont& DkRenderer::styleFont(const QString& style) {
  auto it = styleFonts_.find(style);
  if (it == styleFonts_.end()) it = styleFonts_.insert(style, familyFont(styleFamily(db_, style)));
  return *it;
}

// The shortcut holds only while fontSet_ names the font the painter really has. That is why
// drawBlock, drawEntity and the end of a pattern hatch clear it.
void DkRenderer::applyFont(QPainter& p, const StyleFont& f) {
  if (fontSet_ == f.family) return;
  p.setFont(f.font);
  fontSet_ = f.family;
}

// The key is the glyph's address, so glyphs must stay where they are as long as the cache is used.
// The path is in font units without size or place, so one path serves texts of different heights.
// A stroke needs at least one vertex, as its front is read without a test.
const QPainterPath& DkRenderer::glyphPath(const DkStrokeGlyph& g) {
  auto it = glyphPaths_.constFind(&g);
  if (it != glyphPaths_.constEnd()) return *it;
  QPainterPath path;
  for (const std::vector<DkPolyVertex>& stroke : g.strokes) {
    path.moveTo(stroke.front().point.x, stroke.front().point.y);
    for (size_t i = 1; i < stroke.size(); ++i) {
      const QPointF a(stroke[i - 1].point.x, stroke[i - 1].point.y), b(stroke[i].point.x, stroke[i].point.y);
      // The bulge belongs to the segment's first vertex. Coinciding points go straight as well,
      // because bulgeArc divides by the distance between them.
      if (stroke[i - 1].bulge == 0 || a == b) {
        path.lineTo(b);
        continue;
      }
      double cx, cy, r, a1, sweep;
      bulgeArc(a, b, stroke[i - 1].bulge, cx, cy, r, a1, sweep);
      addArc(path, cx, cy, r, a1, sweep, false);
    }
  }
  return *glyphPaths_.insert(&g, path);
}

// Draws one line of text from the origin of the current transform, which the caller has set up to
// take the font's own units, baseline on y = 0. TrueType fonts go to Qt as text; stroke fonts are
// drawn glyph by glyph with the current pen.
void DkRenderer::drawTextLine(QPainter& p, const StyleFont& f, const QString& text) {
  if (!f.stroke) {
    applyFont(p, f);
    p.drawText(QPointF(0, 0), text);
    return;
  }
  const QTransform line = p.transform();
  const double advance = f.stroke->layout(text, [&](const DkStrokeGlyph& g, double x) {
    if (g.strokes.empty()) return;
    // The shift stands on the left so that it applies first, in font units, before the line's own
    // scale and rotation.
    p.setTransform(QTransform::fromTranslate(x, 0) * line);
    p.strokePath(glyphPath(g), p.pen());
  });
  // The glyphs moved the painter without going through setTransform, so the transform that
  // currentXf_ records has to come back.
  p.setTransform(line);
  // A PDF keeps the text searchable: drawn again unseen, as wide as the strokes. A recorded
  // picture gets it too, for the PDF it may be played into (a printed page is one).
  if (keepsTextSearchable(p) && advance > 0) {
    const StyleFont& hidden = familyFont(DkFontTable::instance().familyFor(QStringLiteral("DejaVu Sans")));
    const double hiddenAdvance = DkFontTable::instance().advance(hidden.family, text);
    // A stroke font cannot be written as text, and a width of zero cannot be divided by, so the
    // searchable copy is left out in both cases.
    if (hidden.stroke || !(hiddenAdvance > 0)) return;
    const QTransform keep = p.transform();
    const QPen pen = p.pen();
    // Strokes 60 wide over a hidden text 80 wide give a horizontal factor of 0.75. The vertical
    // factor is negative because y runs up in stroke fonts and down in Qt's text.
    p.setTransform(QTransform::fromScale(advance / hiddenAdvance, -f.capHeight / hidden.capHeight) * keep);
    p.setPen(QPen(QColor(0, 0, 0, 0)));
    applyFont(p, hidden);
    p.drawText(QPointF(0, 0), text);
    // The pen was changed without applyPen, so the old one returns to keep penColor_ and penWidth_
    // true. The font may stay changed: applyFont has noted it in fontSet_.
    p.setPen(pen);
    p.setTransform(keep);
  }
}

// Returned as a set, so that asking for a layer's handle does not walk the viewport's list.
std::unordered_set<DkHandle> DkRenderer::viewportFrozenLayers(const DkViewport& vp) {
  const std::vector<DkHandle> frozen = vp.frozenLayers();
  return {frozen.begin(), frozen.end()};
}

// Keeps the last answer, which spares the hash lookup while entities in a row share a layer name.
const DkRenderer::LayerInfo* DkRenderer::layerOf(const QString& name) const {
  if (lastLayer_ && name == lastLayerName_) return lastLayer_;
  lastLayerName_ = name;
  lastLayer_ = layerOfUncached(name);
  return lastLayer_;
}

// Works in two steps: byName_ holds names as entities spell them and layers_ holds them in lower
// case, so "Walls" and "WALLS" reach the same info. The table is read while layers_ is empty, so
// viewportFrozen_ has to be filled before that to have an effect.
const DkRenderer::LayerInfo* DkRenderer::layerOfUncached(const QString& name) const {
  auto hit = byName_.constFind(name);
  if (hit != byName_.constEnd()) return *hit;
  if (layers_.isEmpty()) {
    const auto* table = db_.table(db_.layerTableId().handle);
    if (table)
      for (DkHandle h : table->records()) {
        const auto* rec = dynamic_cast<const DkLayerTableRecord*>(db_.peek(h));
        if (!rec || rec->isErased()) continue;
        LayerInfo info;
        info.handle = h;
        info.off = rec->isOff();
        // Frozen in the whole drawing or just in the viewport counts the same. Hidden is stronger
        // than off: it also stops a reference on the layer, with everything its block holds.
        info.hidden = rec->isFrozen() || viewportFrozen_.count(h);
        info.colorIndex = rec->colorIndex();
        info.trueColor = rec->trueColor();
        info.linetype = rec->linetype();
        info.lineWeight = rec->lineWeight();
        layers_.insert(lower(rec->name()), info);
      }
  }
  auto it = layers_.constFind(lower(name));
  const LayerInfo* info = nullptr;
  if (it != layers_.constEnd()) {
    info = &*it;
  } else {
    // An entity on a layer missing from the table: drawn as on a default layer.
    LayerInfo missing;
    missing.linetype = QStringLiteral("Continuous");
    info = &*layers_.insert(lower(name), missing);
  }
  byName_.insert(name, info);
  return info;
}

// Monochrome comes before everything else, then a true colour of 0 or more, then the palette. The
// alpha byte is added here, so 0xFF0000 becomes opaque red; an index outside 1 to 255 is drawn as
// 7.
QColor DkRenderer::colorOf(int index, int trueColor) const {
  if (style_.monochrome) return Qt::black;
  if (trueColor >= 0) return QColor(QRgb(0xFF000000u | uint32_t(trueColor)));
  if (index < 1 || index > 255) index = 7;
  return colorFromRef(style_.palette[size_t(index)]);
}

// Resolves ByLayer and ByBlock against the effective layer and the context. False means that
// nothing is to be drawn, and `layerOut` is left untouched when a hidden layer is the reason, so
// callers must check the result before they use it.
bool DkRenderer::entityPen(const DkEntity& e, const Context& ctx, Pen& pen, const LayerInfo** layerOut, bool reference) {
  const LayerInfo* layer = layerOf(e.layer());
  // Layer "0" inside a block stands for the reference's layer.
  const bool onZero = ctx.depth > 0 && ctx.layer && e.layer() == QLatin1String("0");
  const LayerInfo* eff = onZero ? ctx.layer : layer;
  // Both layers count: an entity on a frozen layer "0" stays hidden even though it takes its looks
  // from the reference's layer.
  if (layer->hidden || eff->hidden) return false;
  *layerOut = eff;
  const bool off = eff->off;
  int index = e.colorIndex(), tc = e.trueColor();
  // The layer is asked only when the entity has no true colour of its own, and its true colour
  // then comes along with its index.
  if (tc < 0 && index == kColorByLayer) {
    index = eff->colorIndex;
    tc = eff->trueColor;
  }
  // ByBlock takes the enclosing reference's resolved colour; where the context holds none, colour
  // 7 stands in.
  pen.color = tc < 0 && index == kColorByBlock ? (ctx.blockColor.isValid() ? ctx.blockColor : colorOf(7, -1)) : colorOf(index, tc);
  int lw = e.lineWeight();
  if (lw == kLineWeightByLayer) lw = eff->lineWeight;
  else if (lw == -2) lw = ctx.lineWeight;  // by block
  // A weight of 50 at 10 pixels per millimetre is 0.5 mm and gives 5 pixels; thin weights are
  // raised to 1 pixel. With lineweights off the width is 0, which applyPen turns into Qt's
  // thinnest line.
  pen.width = style_.lineWeights ? std::max(1.0, lineWeightMm(lw) * style_.pixelsPerMm) : 0;
  QString lt = e.linetype();
  if (lt.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0) lt = eff->linetype;
  else if (lt.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0) lt = ctx.linetype;
  // Dashes are measured in the units of the space being drawn, so the block's scale is divided
  // out. With the other factors at 1, a dash of 6 in a block scaled by 2 becomes 3 block units and
  // shows again as 6 in the drawing.
  setLinetype(pen, lt, ltscale_ * e.linetypeScale() / ctx.unitScale);
  // An entity on a layer that is off is not drawn, but a reference on it still shows what
  // its block holds on other layers.
  return !off || reference;
}

// Looks a linetype up by its lower-case name and keeps the result. A name without a record is kept
// too, with no dashes, and so draws continuous without another search.
const DkRenderer::Linetype& DkRenderer::linetypeOf(const QString& lt) {
  const QString key = lower(lt);
  auto it = linetypes_.constFind(key);
  if (it != linetypes_.constEnd()) return *it;
  Linetype type;
  const auto* rec = key == QLatin1String("continuous") || key.isEmpty()
                        ? nullptr
                        : dynamic_cast<const DkLinetypeTableRecord*>(const_cast<DkDatabase&>(db_).recordNamed(db_.linetypeTableId().handle, lt));
  if (rec) {
    type.dashes = rec->dashes;
    // The shapes and texts: after each dash's marker (-1), its element's groups.
    int dash = -1;
    LinetypeMark mark;
    int kind = 0;
    // Closes the element being read. Of the flags in group 74, bit 1 means an absolute rotation, 2
    // a text and 4 a shape; without text or shape there is no mark. markOfDash leads from a dash
    // to its mark or to -1: three dashes with a text on the second give {-1, 0, -1}.
    auto finish = [&]() {
      if (dash < 0 || !(kind & 6)) return;
      mark.text = kind & 2;
      mark.absolute = kind & 1;
      if (type.markOfDash.empty()) type.markOfDash.assign(type.dashes.size(), -1);
      if (size_t(dash) < type.markOfDash.size()) {
        type.markOfDash[size_t(dash)] = int(type.marks.size());
        type.marks.push_back(mark);
      }
    };
    const DkTextStyleTableRecord* style = nullptr;
    for (const auto& [code, value] : rec->complexParts) {
      switch (code) {
        // A marker closes the element before it and clears the state for the next, so the last
        // element depends on the finish() after the loop.
        case -1: finish(); ++dash; mark = {}; kind = 0; style = nullptr; break;
        case 74: kind = value.toInt(); break;
        case 75: mark.shape = value.toInt(); break;
        case 340:
          // The value is a handle in hexadecimal: "1A" is 26.
          style = dynamic_cast<const DkTextStyleTableRecord*>(db_.peek(value.trimmed().toULongLong(nullptr, 16)));
          if (style) mark.style = style->name();
          // A shape file is looked for only when the flags ask for a shape, so group 74 has to
          // come before this one. Without the file the dashes still draw and the report gets one
          // line for it.
          if (style && (kind & 4)) {
            // The shape file the style names: where the host finds it, else beside the drawing.
            QString path = hostServices().findFile(style->font, &db_, DkFindFileHint::kCompiledShapeFile);
            if (path.isEmpty() && !db_.fileName().isEmpty())
              path = win::resolveExistingPath(QFileInfo(db_.fileName()).dir().filePath(style->font));
            if (QFileInfo(path).isFile()) mark.shapes = DkShapeFile::load(path);
            if (!mark.shapes) {
              const QString line = QStringLiteral("File di forme %1 non trovato (tipo di linea %2): disegnati i soli tratti")
                                       .arg(style->font, rec->name());
              if (!report_.missing.contains(line)) report_.missing << line;
            }
          }
          // A style of a fixed height sets the text's height, scaled by S.
          if (style && style->height > 0) mark.size = style->height * mark.size;
          break;
        // Sets the size, multiplied by the style's fixed height if the style is already known; if
        // the style comes later, case 340 multiplies instead. A scale of 0.5 and a height of 4
        // give 2 in either order.
        case 46: mark.size = value.toDouble() * (style && style->height > 0 ? style->height : 1); break;
        case 50: mark.rotation = value.toDouble() * kPi / 180; break;
        case 44: mark.dx = value.toDouble(); break;
        case 45: mark.dy = value.toDouble(); break;
        case 9: mark.string = value; break;
        default: break;
      }
    }
    finish();
  }
  return *linetypes_.insert(key, type);
}

// An empty or continuous name leaves the dashes empty, which the drawing methods take as a plain
// stroke. The dashes are stored already scaled, while the marks keep their unscaled sizes and need
// patternScale later.
void DkRenderer::setLinetype(Pen& pen, const QString& lt, double scale) {
  pen.dashes.clear();
  pen.linetype = nullptr;
  pen.patternScale = scale;
  if (lt.isEmpty() || lt.compare(QLatin1String("Continuous"), Qt::CaseInsensitive) == 0) return;
  const Linetype& type = linetypeOf(lt);
  for (double d : type.dashes) pen.dashes.push_back(d * scale);
  // Set only for types that have marks; strokePolyline collects mark positions whenever this
  // pointer is there.
  if (!type.marks.empty()) pen.linetype = &type;
}

// Each entry of `at` pairs a dash's index with a line from the mark's position to a point one unit
// further along the stroke, so the difference of its ends is the direction.
void DkRenderer::drawMarks(QPainter& p, const std::vector<std::pair<size_t, QLineF>>& at, const Pen& pen,
                           const Context& ctx) {
  bool moved = false;
  for (const auto& [dash, where] : at) {
    const int index = pen.linetype->markOfDash[dash % pen.linetype->markOfDash.size()];
    if (index < 0) continue;
    const LinetypeMark& m = pen.linetype->marks[size_t(index)];
    const QPointF dir = where.p2() - where.p1(), nrm(-dir.y(), dir.x());
    const double s = pen.patternScale;
    // dx moves the mark along the stroke and dy to its left, both scaled like the dashes.
    const QPointF origin = where.p1() + dir * (m.dx * s) + nrm * (m.dy * s);
    // A mark turned by 45 degrees on a stroke running at 30 ends up at 75; with the absolute flag
    // it stays at 45.
    const double angle = m.rotation + (m.absolute ? 0 : std::atan2(dir.y(), dir.x()));
    if (m.text) {
      // A temporary text in the coordinates of the stroke lets drawText do the work. It leaves its
      // own transform in the painter, which `moved` remembers.
      DkText t;
      t.text = m.string;
      t.style = m.style;
      t.height = m.size * s;
      t.position = {origin.x(), origin.y(), 0};
      t.rotation = angle;
      drawText(p, t, pen, ctx);
      moved = true;
    } else if (m.shapes) {
      // The shape's points are in the context's coordinates, so a transform left by an earlier
      // text mark has to go first.
      if (moved) setTransform(p, ctx.xf), moved = false;
      // QTransform applies these calls from last to first: the shape is scaled, then turned, then
      // moved to its origin.
      const QTransform place = QTransform().translate(origin.x(), origin.y()).rotateRadians(angle).scale(m.size * s, m.size * s);
      for (const auto& stroke : m.shapes->strokes(m.shape)) {
        QPolygonF poly;
        for (const QPointF& q : stroke) poly << place.map(q);
        p.drawPolyline(poly);
      }
    }
  }
  if (moved) setTransform(p, ctx.xf);
}

// Skips the call when the painter already has this transform. xfSet_ is false after the painter's
// state was reset or restored, when currentXf_ no longer says what the painter holds.
void DkRenderer::setTransform(QPainter& p, const QTransform& xf) {
  if (xfSet_ && xf == currentXf_) return;
  p.setTransform(xf);
  currentXf_ = xf;
  xfSet_ = true;
}

// A cosmetic pen has its width in device pixels, so a block's scale does not thicken its lines.
// penWidth_ of -1 matches no pen that entityPen makes, which is how other methods force the pen to
// be set again.
void DkRenderer::applyPen(QPainter& p, const Pen& pen) {
  if (pen.color == penColor_ && pen.width == penWidth_) return;
  QPen qpen(pen.color);
  qpen.setCosmetic(true);
  // Round caps and joins are kept for pens wider than one pixel, where flat ends would leave
  // notches at the corners.
  qpen.setWidthF(pen.width > 1 ? pen.width : (style_.lineWeights ? 1 : 0));
  qpen.setCapStyle(pen.width > 1 ? Qt::RoundCap : Qt::FlatCap);
  qpen.setJoinStyle(pen.width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
  // Comes after the normal settings because it overrides them: a highlighted line is dashed and at
  // least 2 pixels wide.
  if (style_.highlight) {
    qpen.setWidthF(std::max(2.0, pen.width));
    qpen.setStyle(Qt::DashLine);
  }
  p.setPen(qpen);
  penColor_ = pen.color;
  penWidth_ = pen.width;
}

// The painter may be a different one or may have changed since the last call, so the remembered
// transform, pen and font are dropped before anything is drawn.
void DkRenderer::drawBlock(QPainter& p, DkHandle block, const QTransform& worldToDevice) {
  xfSet_ = false;
  penWidth_ = -1;
  fontSet_.clear();
  p.setRenderHint(QPainter::Antialiasing, style_.antialias);
  p.setBrush(Qt::NoBrush);
  Context ctx;
  ctx.xf = worldToDevice;
  ctx.zDevice = depthDevice_;
  drawBlockContents(p, block, ctx);
}

// Needs the same reset as drawBlock. No block walk sets sequence_ here, so a raw polyline drawn
// this way gets its vertices through sequenceOf.
void DkRenderer::drawEntity(QPainter& p, const DkEntity& e, const QTransform& worldToDevice) {
  xfSet_ = false;
  penWidth_ = -1;
  fontSet_.clear();
  p.setRenderHint(QPainter::Antialiasing, style_.antialias);
  p.setBrush(Qt::NoBrush);
  Context ctx;
  ctx.xf = worldToDevice;
  ctx.zDevice = depthDevice_;
  drawIn(p, e, ctx);
}

namespace {

// The entity an object is, or null; the answer per class is found once.
const DkEntity* asEntity(const DkObject* o) {
  if (!o) return nullptr;
  thread_local std::vector<std::pair<const std::type_info*, bool>> known;
  const std::type_info& type = typeid(*o);
  for (const auto& [t, is] : known)
    if (t == &type) return is ? static_cast<const DkEntity*>(o) : nullptr;
  // The dynamic cast proves the class once; after that the static cast is valid for other objects
  // of exactly the same class.
  const bool is = dynamic_cast<const DkEntity*>(o) != nullptr;
  known.emplace_back(&type, is);
  return is ? static_cast<const DkEntity*>(o) : nullptr;
}

}  // namespace

// Draws in the order of the block's list, so later entities cover earlier ones. Erased and
// invisible entities are passed over, and a handle that is not a block record draws nothing.
void DkRenderer::drawBlockContents(QPainter& p, DkHandle block, const Context& ctx) {
  const auto* btr = dynamic_cast<const DkBlockTableRecord*>(db_.peek(block));
  if (!btr) return;
  const std::vector<DkHandle>& entities = btr->entities();
  std::vector<const DkRawEntity*> sequence;
  for (size_t i = 0; i < entities.size(); ++i) {
    const DkEntity* e = asEntity(db_.peek(entities[i]));
    if (!e || e->isErased() || !e->isVisible()) continue;
    if (kindOf(*e) == Kind::kRaw && e->dxfName() == QLatin1String("POLYLINE")) {
      // A 3D polyline or mesh kept as it came: its vertices follow it.
      sequence.clear();
      for (size_t k = i + 1; k < entities.size(); ++k) {
        const auto* v = dynamic_cast<const DkRawEntity*>(db_.peek(entities[k]));
        // The run of vertices ends at the first entity of another kind.
        if (!v || v->dxfName() != QLatin1String("VERTEX")) break;
        sequence.push_back(v);
      }
      // drawRaw reads the vertices from here. The pointer is cleared right after, so that no other
      // raw entity takes them for its own; the walk still meets the VERTEX entities, and drawRaw
      // passes over them.
      sequence_ = &sequence;
      drawIn(p, *e, ctx);
      sequence_ = nullptr;
      continue;
    }
    drawIn(p, *e, ctx);
  }
}

// Finds the polyline in its owner's list and collects the VERTEX entities directly behind it. The
// result is empty when the owner is not a block record or does not list the polyline.
std::vector<const DkRawEntity*> DkRenderer::sequenceOf(const DkRawEntity& polyline) const {
  std::vector<const DkRawEntity*> out;
  const auto* btr = dynamic_cast<const DkBlockTableRecord*>(db_.peek(polyline.ownerHandle()));
  if (!btr) return out;
  const std::vector<DkHandle>& entities = btr->entities();
  auto it = std::find(entities.begin(), entities.end(), polyline.handle());
  if (it == entities.end()) return out;
  for (++it; it != entities.end(); ++it) {
    const auto* v = dynamic_cast<const DkRawEntity*>(db_.peek(*it));
    if (!v || v->dxfName() != QLatin1String("VERTEX")) break;
    out.push_back(v);
  }
  return out;
}

void DkRenderer::drawIn(QPainter& p, const DkEntity& e, const Context& ctx) {
  const Kind kind = kindOf(e);
  Pen pen;
  const LayerInfo* layer = nullptr;
  // The pen comes first because resolving it also decides whether the entity shows at all. The
  // last argument lets a reference on an off layer through.
  if (!entityPen(e, ctx, pen, &layer, kind == Kind::kReference)) return;
  if (kind == Kind::kReference) {
    drawReference(p, static_cast<const DkBlockReference&>(e), pen, layer, ctx);
    return;
  }
  if (layer->off) return;
  // The direct Qt calls below depend on this transform and pen, and so do the texts, which set no
  // pen of their own.
  setTransform(p, ctx.xf);
  applyPen(p, pen);
  switch (kind) {
    case Kind::kLine: {
      const auto* l = static_cast<const DkLine*>(&e);
      if (!finite(l->start) || !finite(l->end)) return;
      const QPointF a(l->start.x, l->start.y), b(l->end.x, l->end.y);
      // The linetype is not part of the QPen, so a dashed line has to be cut into pieces by
      // strokePolyline.
      if (pen.dashes.empty()) p.drawLine(a, b);
      else strokePolyline(p, QPolygonF({a, b}), pen, ctx);
      break;
    }
    case Kind::kCircle: {
      const auto* c = static_cast<const DkCircle*>(&e);
      if (!finite(c->center) || !finite(c->radius) || c->radius <= 0) return;
      if (pen.dashes.empty()) {
        p.drawEllipse(QPointF(c->center.x, c->center.y), c->radius, c->radius);
      } else {
        QPainterPath path;
        // The path starts at angle 0, so the pattern begins at the circle's rightmost point.
        addArc(path, c->center.x, c->center.y, c->radius, 0, 2 * kPi, true);
        strokePath(p, path, pen, ctx);
      }
      break;
    }
    case Kind::kArc: {
      const auto* a = static_cast<const DkArc*>(&e);
      if (!finite(a->center) || !finite(a->radius) || a->radius <= 0 || !std::isfinite(a->startAngle) ||
          !std::isfinite(a->endAngle))
        return;
      double sweep = normalizeAngle(a->endAngle - a->startAngle);
      // Equal start and end angles stand for a whole circle, not for an empty arc.
      if (sweep == 0) sweep = 2 * kPi;
      QPainterPath path;
      addArc(path, a->center.x, a->center.y, a->radius, a->startAngle, sweep, true);
      strokePath(p, path, pen, ctx);
      break;
    }
    case Kind::kPolyline:
      drawPolyline(p, static_cast<const DkPolyline&>(e), pen, ctx);
      break;
    case Kind::kAttribute: {
      // Attribute definitions show their tag where they stand outside a block; inside one
      // only constant ones show. Invisible attributes are not drawn.
      const auto* t = static_cast<const DkAttributeText*>(&e);
      if (t->isInvisible()) return;
      if (dynamic_cast<const DkAttributeDefinition*>(t)) {
        if (ctx.depth > 0 && !(t->flags & 2)) return;
        if (!(t->flags & 2)) {
          // A copy as plain text keeps the definition's place, style and alignment while the tag
          // replaces its text.
          DkText tag(*t);
          tag.text = t->tag;
          drawText(p, tag, pen, ctx);
          return;
        }
      }
      if (t->isMultiline()) {
        DkMText m;
        m.location = t->position;
        m.height = t->height;
        m.text = t->multilineText();
        m.style = t->style;
        m.direction = {std::cos(t->rotation), std::sin(t->rotation), 0};
        // In drawMText's numbering 7 is bottom left: (7 - 1) % 3 is column 0 and (7 - 1) / 3 is
        // row 2.
        m.attachment = 7;
        drawMText(p, m, pen, ctx);
      } else {
        drawText(p, *t, pen, ctx);
      }
      break;
    }
    case Kind::kText:
      drawText(p, static_cast<const DkText&>(e), pen, ctx);
      break;
    case Kind::kMText:
      drawMText(p, static_cast<const DkMText&>(e), pen, ctx);
      break;
    case Kind::kHatch:
      drawHatch(p, static_cast<const DkHatch&>(e), pen, ctx);
      break;
    case Kind::kImage:
      drawImage(p, static_cast<const DkRasterImage&>(e), pen, ctx);
      break;
    case Kind::kViewport:  // viewports are views of their own (the device's)
    case Kind::kSeqEnd:
    case Kind::kReference:
      break;
    case Kind::kRaw:
      drawRaw(p, static_cast<const DkRawEntity&>(e), pen, layer, ctx);
      break;
    case Kind::kOther:
      // Ellipses, splines and any other kind: their outline.
      for (const auto& line : e.outline(db_.textMetrics())) {
        QPolygonF poly;
        for (const DkPoint3& pt : line) {
          // A broken point ends the whole entity; outlines before it have already been drawn.
          if (!finite(pt)) return;
          poly << QPointF(pt.x, pt.y);
        }
        strokePolyline(p, poly, pen, ctx);
      }
      break;
  }
}

// Builds the context for the block's contents. The reference's own colour, linetype and weight are
// resolved here first, so ByBlock inside finds final values even through several levels of
// references.
void DkRenderer::drawReference(QPainter& p, const DkBlockReference& r, const Pen& pen, const LayerInfo* layer,
                               const Context& ctx) {
  // References nested deeper than this are a cycle in a broken file.
  if (ctx.depth > 32) return;
  if (!finite(r.position) || !finite(r.scale.x) || !finite(r.scale.y) || !std::isfinite(r.rotation)) return;
  // A zero scale would flatten the block and make unitScale zero, which entityPen divides by.
  if (r.scale.x == 0 || r.scale.y == 0) return;
  Context inner = ctx;
  inner.depth = ctx.depth + 1;
  // The effective layer is passed on, not the one written in the reference, so layer "0" works
  // through nested blocks. If that layer is off, the block's layer "0" entities do not show
  // either.
  inner.layer = layer;
  inner.blockColor = pen.color;
  QString lt = r.linetype();
  if (lt.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0) lt = layer->linetype;
  else if (lt.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0) lt = ctx.linetype;
  inner.linetype = lt;
  int lw = r.lineWeight();
  if (lw == kLineWeightByLayer) lw = layer->lineWeight;
  else if (lw == -2) lw = ctx.lineWeight;
  inner.lineWeight = lw;
  const DkMatrix m = r.blockTransform();
  // Qt applies the left factor first: from the block to the space around it, then from there to
  // the device.
  inner.xf = toQt(m) * ctx.xf;
  // Nested scales multiply: a reference scaled by 3 inside one scaled by 2 gives 6.
  inner.unitScale = ctx.unitScale * std::sqrt(std::fabs(m.determinant()));
  // A unit along the block's z is the reference's z scale of the drawing's.
  inner.zDevice = ctx.zDevice * r.scale.z;
  if (!(inner.unitScale > 0)) return;
  drawBlockContents(p, r.block, inner);
  // The attributes stand in drawing coordinates, with the reference's properties for
  // their ByBlock ones.
  Context attrs = inner;
  // Transform and unit scale come from outside the block, while depth and layer stay the inner
  // ones, so an attribute on layer "0" takes the reference's layer.
  attrs.xf = ctx.xf;
  attrs.unitScale = ctx.unitScale;
  for (DkHandle h : r.attributes()) {
    const auto* a = dynamic_cast<const DkAttribute*>(db_.peek(h));
    if (a && !a->isErased() && a->isVisible()) drawIn(p, *a, attrs);
  }
}

// Without dashes Qt strokes the true curve. With dashes the path is flattened and each subpath
// walked separately, so the pattern starts anew on every one.
void DkRenderer::strokePath(QPainter& p, const QPainterPath& path, const Pen& pen, const Context& ctx) {
  if (pen.dashes.empty()) {
    p.strokePath(path, p.pen());
    return;
  }
  for (const QPolygonF& poly : path.toSubpathPolygons()) strokePolyline(p, poly, pen, ctx);
}

// Draws points in the context's coordinates as one stroke. The painter must already have the
// transform in ctx.xf and the pen set, because the pixel tests use the first and the Qt calls use
// both.
void DkRenderer::strokePolyline(QPainter& p, const QPolygonF& points, const Pen& pen, const Context& ctx) {
  if (points.size() < 2) return;
  double pattern = 0;
  for (double d : pen.dashes) pattern += std::fabs(d);
  const double devScale = transformScale(ctx.xf);
  double total = 0;
  for (qsizetype i = 1; i < points.size(); ++i) total += QLineF(points[i - 1], points[i]).length();
  // Falls back to a continuous line when the pattern is too small or the pieces too many: a length
  // of 1,000,000 with a pattern 2 long in 4 elements would need 2,000,000 pieces, above the limit.
  // The last test is negated so that NaN ends here too.
  if (pen.dashes.empty() || !std::isfinite(pattern) || pattern * devScale < kMinPatternPixels ||
      !(total / pattern * double(pen.dashes.size()) <= kMaxDashes)) {
    p.drawPolyline(points);
    return;
  }
  // Walk the polyline through the pattern: positive dashes drawn, negative gaps, zero dots;
  // where an element with a shape or text ends, its mark (position and unit direction).
  QVector<QLineF> dashes;
  std::vector<std::pair<size_t, QLineF>> marks;
  auto ended = [&](size_t dash, const QPointF& at, const QPointF& dir) {
    if (pen.linetype) marks.emplace_back(dash, QLineF(at, at + dir));
  };
  size_t k = 0;
  // What is left of element k carries over from one segment to the next, so the pattern runs on
  // round corners. Dashes {2, -1} over 7 units draw 0 to 2, 3 to 5 and 6 to 7.
  double left = std::fabs(pen.dashes[0]);
  const double dot = 0.5 / devScale;  // a dot is half a pixel long
  for (qsizetype i = 1; i < points.size(); ++i) {
    QPointF a = points[i - 1];
    const QPointF b = points[i];
    double seg = QLineF(a, b).length();
    if (seg == 0) continue;
    const QPointF dir = (b - a) / seg;
    while (seg > 0) {
      const double d = pen.dashes[k];
      const double step = std::min(left, seg);
      const QPointF next = a + dir * step;
      if (d > 0) dashes << QLineF(a, next);
      else if (d == 0 && left == std::fabs(d)) dashes << QLineF(a, a + dir * dot);
      a = next;
      seg -= step;
      left -= step;
      // Repeated subtraction leaves tiny remainders, so an element counts as used up slightly
      // before zero. Without the tolerance such remainders would become extra pieces.
      if (left <= 1e-12) {
        ended(k, a, dir);
        k = (k + 1) % pen.dashes.size();
        left = std::fabs(pen.dashes[k]);
        // A dot takes no distance, so it is drawn at once and the walk moves on to the element
        // after it.
        if (pen.dashes[k] == 0) {
          dashes << QLineF(a, a + dir * dot);
          ended(k, a, dir);
          k = (k + 1) % pen.dashes.size();
          left = std::fabs(pen.dashes[k]);
        }
      }
    }
  }
  // The dashes go out in one call before the marks, because a text mark changes the transform that
  // they need.
  p.drawLines(dashes);
  if (!marks.empty()) drawMarks(p, marks, pen, ctx);
}

void DkRenderer::drawPolyline(QPainter& p, const DkPolyline& pl, const Pen& pen, const Context& ctx) {
  const size_t n = pl.vertices.size();
  if (n == 0) return;
  for (const DkPolyVertex& v : pl.vertices)
    if (!finite(v.point) || !std::isfinite(v.bulge) || !std::isfinite(v.startWidth) || !std::isfinite(v.endWidth)) return;
  // A closed polyline has one segment more, from the last vertex back to the first; the modulo in
  // segmentPoints makes that step.
  const size_t segments = pl.closed ? n : n - 1;
  bool wide = pl.constantWidth > 0;
  for (const DkPolyVertex& v : pl.vertices) wide = wide || v.startWidth > 0 || v.endWidth > 0;
  // The centre line of each segment as points, for the plain stroke and the wide outline.
  auto segmentPoints = [&](size_t i, QPolygonF& out) {
    const DkPolyVertex& v = pl.vertices[i];
    const DkPolyVertex& w = pl.vertices[(i + 1) % n];
    const QPointF a(v.point.x, v.point.y), b(w.point.x, w.point.y);
    if (v.bulge == 0 || a == b) {
      out << a << b;
      return;
    }
    double cx, cy, r, a1, sweep;
    bulgeArc(a, b, v.bulge, cx, cy, r, a1, sweep);
    // The steps grow with the turn and with the root of the radius in pixels: a quarter turn at
    // 100 pixels gives 1.57 * 10, so 15 steps. The clamp keeps tiny arcs round enough and huge
    // ones affordable.
    const int steps = std::clamp(int(std::fabs(sweep) * std::sqrt(std::max(1.0, r * transformScale(ctx.xf)))), 4, 256);
    // Points by turning one step at a time: one sine and cosine per arc.
    const double c = std::cos(sweep / steps), sn = std::sin(sweep / steps);
    double dx = a.x() - cx, dy = a.y() - cy;
    out << a;
    for (int s = 1; s < steps; ++s) {
      const double nx = dx * c - dy * sn;
      dy = dx * sn + dy * c;
      dx = nx;
      out << QPointF(cx + dx, cy + dy);
    }
    // The exact vertex closes the arc instead of a turned point, so rounding opens no gap to the
    // next segment.
    out << b;
  };
  if (!wide || style_.outlinesOnly) {
    if (n == 1) {
      p.drawPoint(QPointF(pl.vertices[0].point.x, pl.vertices[0].point.y));
      return;
    }
    QPolygonF all;
    for (size_t i = 0; i < segments; ++i) {
      QPolygonF seg;
      segmentPoints(i, seg);
      // Neighbouring segments share a vertex, which is kept once. Joining them into one polygon
      // lets the dashes run on through the vertices.
      if (!all.isEmpty()) seg.removeFirst();
      all << seg;
    }
    strokePolyline(p, all, pen, ctx);
    return;
  }
  // Wide segments are filled bands; the widths change linearly along each segment.
  QPainterPath band;
  // The quads overlap at bends. They all turn the same way, so winding fill keeps the overlaps
  // solid where the odd-even rule would leave holes.
  band.setFillRule(Qt::WindingFill);
  for (size_t i = 0; i < segments; ++i) {
    const DkPolyVertex& v = pl.vertices[i];
    const double w0 = pl.constantWidth > 0 ? pl.constantWidth : v.startWidth;
    const double w1 = pl.constantWidth > 0 ? pl.constantWidth : v.endWidth;
    QPolygonF pts;
    segmentPoints(i, pts);
    double length = 0;
    for (qsizetype j = 1; j < pts.size(); ++j) length += QLineF(pts[j - 1], pts[j]).length();
    // A segment without length has no direction, and its length is a divisor below.
    if (length == 0) continue;
    double at = 0;
    for (qsizetype j = 1; j < pts.size(); ++j) {
      const QLineF l(pts[j - 1], pts[j]);
      const double len = l.length();
      if (len == 0) continue;
      // The widths follow the distance covered: from 0 to 10 over 20 units, the band is 2.5 wide
      // after 5 units. A constant width makes both ends equal.
      const double wa = w0 + (w1 - w0) * at / length, wb = w0 + (w1 - w0) * (at + len) / length;
      at += len;
      const QPointF nrm(-l.dy() / len, l.dx() / len);
      QPolygonF quad({l.p1() + nrm * wa / 2, l.p2() + nrm * wb / 2, l.p2() - nrm * wb / 2, l.p1() - nrm * wa / 2});
      band.addPolygon(quad);
      band.closeSubpath();
    }
  }
  p.fillPath(band, pen.color);
}

// Places a single line of text and leaves the glyphs to drawTextLine. The colour is that of the
// painter's current pen, so the caller must have applied it, and the painter keeps the text's
// transform afterwards.
void DkRenderer::drawText(QPainter& p, const DkText& t, const Pen& pen, const Context& ctx) {
  if (!finite(t.position) || !finite(t.alignPoint) || !finite(t.height) || !(t.height > 0) || !std::isfinite(t.rotation) ||
      !std::isfinite(t.widthFactor) || !std::isfinite(t.oblique))
    return;
  const QString text = plainTextOf(t.text);
  if (text.isEmpty()) return;
  const StyleFont& font = styleFont(t.style);
  const double cap = font.capHeight;
  double height = t.height, wf = t.widthFactor > 0 ? t.widthFactor : 1, rot = t.rotation;
  // The width is needed only to place texts not aligned at their start.
  double w = 0;
  // Mirrored text needs its width as well, to be turned about its own box. A text without width is
  // dropped here, which also protects the divisions by w below.
  if (t.hAlign != 0 || t.vAlign != 0 || (t.generation & 2)) {
    const double advance = DkFontTable::instance().width(font.family, text);
    if (advance <= 0) return;
    w = advance * height / cap * wf;
  }
  DkPoint3 ref = t.position;
  double x0 = 0, y0 = 0;
  if (t.hAlign == 3 || t.hAlign == 5) {
    const double len = std::hypot(t.alignPoint.x - t.position.x, t.alignPoint.y - t.position.y);
    if (len > 0) {
      // Aligned and fitted texts run from position to alignPoint, and this direction replaces the
      // stored rotation. A text 40 wide between points 20 apart gets half its height when aligned
      // and half its width factor when fitted.
      rot = std::atan2(t.alignPoint.y - t.position.y, t.alignPoint.x - t.position.x);
      if (t.hAlign == 3) height *= len / w;  // aligned: the height follows the width
      else wf *= len / w;                     // fit: the width factor does
      w = len;
    }
  } else if (t.hAlign != 0 || t.vAlign != 0) {
    // The other alignments hang on alignPoint instead of position. x0 and y0 then shift the text
    // in its own turned frame, not along the drawing's axes.
    ref = t.alignPoint;
    if (t.hAlign == 1 || t.hAlign == 4) x0 = -w / 2;
    if (t.hAlign == 2) x0 = -w;
  }
  if (t.hAlign == 4 && t.vAlign == 0) y0 = -height / 2;
  else if (t.vAlign == 1) y0 = height * 0.3;  // the descenders' depth
  else if (t.vAlign == 2) y0 = -height / 2;
  else if (t.vAlign == 3) y0 = -height;
  const double s = height / cap;
  QTransform xf = ctx.xf;
  xf.translate(ref.x, ref.y);
  if (rot != 0) xf.rotateRadians(rot);
  // Mirrors inside the text's own box: x becomes w - x, so the text keeps its place. The
  // upside-down case below does the same with the height.
  if (t.generation & 2) xf.scale(-1, 1), xf.translate(-w, 0);
  if (t.generation & 4) xf.scale(1, -1), xf.translate(0, -height);
  if (x0 != 0 || y0 != 0) xf.translate(x0, y0);
  // Reference font units to text units (TrueType's y runs down), slanted by the oblique angle.
  QTransform glyphs = QTransform::fromScale(s * wf, font.stroke ? s : -s);
  // The slant follows the scaling, when y already runs up in text units: at 45 degrees a point 2
  // above the baseline moves 2 to the right.
  if (t.oblique != 0) glyphs *= QTransform(1, 0, std::tan(t.oblique), 1, 0, 0);
  xf = glyphs * xf;
  if (!std::isfinite(xf.m11()) || !std::isfinite(xf.m22()) || transformScale(xf) == 0) return;
  setTransform(p, xf);
  drawTextLine(p, font, text);
}

void DkRenderer::drawMText(QPainter& p, const DkMText& t, const Pen& pen, const Context& ctx) {
  if (!finite(t.location) || !finite(t.height) || !(t.height > 0) || !finite(t.width) || !finite(t.direction) ||
      !std::isfinite(t.lineSpacing))
    return;
  // The style's width factor applies; its oblique angle does not yet, as the style records
  // hold it in degrees when read from a file and in radians when the engine makes them.
  const DkMTextLayout layout = layoutMText(t.text, styleFamily(db_, t.style), t.height, t.width, t.lineSpacing,
                                           db_.textMetrics().styleWidthFactor(t.style));
  if (layout.lines.empty()) return;
  // The attachments 1 to 9 read row by row from top left, so 5 gives column 1 and row 1, the
  // centre. Values outside are taken as the nearest end.
  const int col = (std::clamp(t.attachment, 1, 9) - 1) % 3, row = (std::clamp(t.attachment, 1, 9) - 1) / 3;
  // Lines are placed in the text's own width when it has one, else in the widest line.
  const double boxW = t.width > 0 ? t.width : layout.width;
  // Moves the box so that its attachment point lands on the location. The lines run down from the
  // top, so a lower attachment needs an upward shift.
  const double x0 = -boxW * col / 2;
  const double y0 = row == 0 ? 0 : row == 1 ? layout.height / 2 : layout.height;
  QTransform base = ctx.xf;
  base.translate(t.location.x, t.location.y);
  base.rotateRadians(std::atan2(t.direction.y, t.direction.x));
  base.translate(x0, y0);
  penWidth_ = -1;
  for (const DkMTextLine& line : layout.lines) {
    double x = col == 0 ? 0 : col == 1 ? (boxW - line.width) / 2 : boxW - line.width;
    for (const DkMTextRun& run : line.runs) {
      const StyleFont& font = familyFont(run.family);
      const double cap = font.capHeight;
      const double s = run.height / cap;
      QTransform xf = base;
      xf.translate(x, -line.baseline);
      xf = QTransform::fromScale(s * run.widthFactor, font.stroke ? s : -s) * QTransform(1, 0, std::tan(run.oblique), 1, 0, 0) * xf;
      // The run's width is added before the test below, so that a run left out still takes up its
      // space.
      x += run.width;
      if (run.text.isEmpty() || transformScale(xf) == 0 || !std::isfinite(xf.m11())) continue;
      setTransform(p, xf);
      Pen runPen = pen;
      // A run's own colour replaces the entity's for this run only, as runPen is copied afresh
      // each time.
      if (!style_.monochrome && (run.colorIndex > 0 || run.trueColor >= 0)) runPen.color = colorOf(run.colorIndex, run.trueColor);
      applyPen(p, runPen);
      drawTextLine(p, font, run.text);
    }
  }
}

namespace {

// A hatch loop given as edges (lines, arcs, elliptic arcs, splines) added to a path.
void addEdgeLoop(QPainterPath& path, const DkRawGroups& g) {
  qsizetype i = 0;
  // Takes a value only if the wanted code comes next and then steps on; an absent group gives the
  // default and leaves the position alone. The calls therefore have to follow the order in which
  // the groups are stored.
  auto num = [&](int code, double def = 0) {
    if (i < g.size() && g[i].first == code) return g[i++].second.toDouble();
    return def;
  };
  bool first = true;
  while (i < g.size()) {
    // Groups between edges are skipped until the next 72, which opens an edge with its type.
    if (g[i].first != 72) {
      ++i;
      continue;
    }
    const int type = g[i++].second.toInt();
    if (type == 1) {
      const double x1 = num(10), y1 = num(20), x2 = num(11), y2 = num(21);
      if (first) path.moveTo(x1, y1);
      else path.lineTo(x1, y1);
      path.lineTo(x2, y2);
    } else if (type == 2) {
      const double cx = num(10), cy = num(20), r = num(40), a = num(50), b = num(51);
      const bool ccw = num(73, 1) != 0;
      double a1 = a * kPi / 180, a2 = b * kPi / 180;
      double sweep = normalizeAngle(a2 - a1);
      if (sweep == 0) sweep = 2 * kPi;
      // Clockwise edges store their angles mirrored: 0 to 90 means from 0 down to -90, so the
      // start and the turn both change sign.
      if (!ccw) {
        a1 = -a1;
        sweep = -sweep;
      }
      if (r > 0 && std::isfinite(r)) addArc(path, cx, cy, r, a1, sweep, first);
    } else if (type == 3) {
      const double cx = num(10), cy = num(20), mx = num(11), my = num(21), ratio = num(40, 1);
      double t0 = num(50) * kPi / 180, t1 = num(51) * kPi / 180;
      const bool ccw = num(73, 1) != 0;
      double sweep = normalizeAngle(t1 - t0);
      if (sweep == 0) sweep = 2 * kPi;
      if (!ccw) {
        t0 = -t0;
        sweep = -sweep;
      }
      // The minor axis is the major one turned by a quarter and shortened: (4, 0) with a ratio of
      // 0.5 gives (0, 2).
      const double vx = -my * ratio, vy = mx * ratio;
      for (int s = 0; s <= 64; ++s) {
        const double t = t0 + sweep * s / 64;
        const QPointF pt(cx + mx * std::cos(t) + vx * std::sin(t), cy + my * std::cos(t) + vy * std::sin(t));
        if (first && s == 0) path.moveTo(pt);
        else path.lineTo(pt);
      }
    } else if (type == 4) {
      // A B-spline: degree, knots, control points with their weights; fit data (after a
      // 97) only when no control points came.
      int degree = 3;
      std::vector<double> knots, weights;
      std::vector<DkPoint3> controls, fits;
      // Reads until the next edge begins. Within a spline 40 is a knot, not the radius or ratio it
      // is for arcs, so these groups need a loop of their own.
      while (i < g.size() && g[i].first != 72) {
        const int code = g[i].first;
        const double v = g[i].second.toDouble();
        if (code == 94) degree = int(v);
        else if (code == 40) knots.push_back(v);
        else if (code == 42) weights.push_back(v);
        else if ((code == 10 || code == 11) && i + 1 < g.size() && g[i + 1].first == code + 10)
          (code == 10 ? controls : fits).push_back({v, g[++i].second.toDouble(), 0});
        else if (code == 97 && fits.empty() && i + 1 < g.size() && g[i + 1].first != 11)
          break;  // the boundary objects' count: the loop's edges are done
        ++i;
      }
      const std::vector<DkPoint3> pts = controls.empty() ? fits : SplinePoints(degree, knots, controls, weights, 32);
      for (size_t k = 0; k < pts.size(); ++k) {
        const QPointF pt(pts[k].x, pts[k].y);
        if (first && k == 0) path.moveTo(pt);
        else path.lineTo(pt);
      }
    }
    first = false;
  }
  path.closeSubpath();
}

// One family of parallel lines: the angle in radians, a base point, the offset from one line to
// the next, and the dashes, where positive is drawn, negative a gap and zero a dot.
struct PatternLine {
  double angle = 0, bx = 0, by = 0, ox = 0, oy = 0;
  std::vector<double> dashes;
};

// Group 53 opens a family and the other codes fill the one opened last, so values that come before
// the first 53 are dropped.
std::vector<PatternLine> patternLines(const DkRawGroups& tail) {
  std::vector<PatternLine> lines;
  for (const auto& [code, value] : tail) {
    const double v = value.toDouble();
    switch (code) {
      case 53: lines.push_back({}); lines.back().angle = v * kPi / 180; break;
      case 43: if (!lines.empty()) lines.back().bx = v; break;
      case 44: if (!lines.empty()) lines.back().by = v; break;
      case 45: if (!lines.empty()) lines.back().ox = v; break;
      case 46: if (!lines.empty()) lines.back().oy = v; break;
      case 49: if (!lines.empty()) lines.back().dashes.push_back(v); break;
      default: break;
    }
  }
  return lines;
}

}  // namespace

// Joins the loops into one path and then outlines it, fills it or covers it with the pattern's
// lines. A broken vertex in a polyline loop drops the whole hatch, since a boundary with a part
// missing would fill the wrong area.
void DkRenderer::drawHatch(QPainter& p, const DkHatch& h, const Pen& pen, const Context& ctx) {
  QPainterPath path;
  // A loop inside another becomes a hole under this rule, and a loop inside that is filled again.
  path.setFillRule(Qt::OddEvenFill);
  for (const DkHatchLoop& loop : h.loops) {
    if (loop.flags & 2) {
      const size_t n = loop.polyline.size();
      if (n < 2) continue;
      for (const DkPolyVertex& v : loop.polyline)
        if (!finite(v.point) || !std::isfinite(v.bulge)) return;
      path.moveTo(loop.polyline[0].point.x, loop.polyline[0].point.y);
      for (size_t i = 0; i < n; ++i) {
        const DkPolyVertex& v = loop.polyline[i];
        const DkPolyVertex& w = loop.polyline[(i + 1) % n];
        const QPointF a(v.point.x, v.point.y), b(w.point.x, w.point.y);
        if (v.bulge == 0 || a == b) {
          path.lineTo(b);
        } else {
          double cx, cy, r, a1, sweep;
          bulgeArc(a, b, v.bulge, cx, cy, r, a1, sweep);
          addArc(path, cx, cy, r, a1, sweep, false);
        }
      }
      path.closeSubpath();
    } else {
      addEdgeLoop(path, loop.edges);
    }
  }
  const QRectF box = path.boundingRect();
  // Also catches broken values from edge loops, whose coordinates are for the most part not tested
  // while they are read.
  if (path.isEmpty() || !finite(box.left()) || !finite(box.right()) || !finite(box.top()) || !finite(box.bottom())) return;
  if (style_.outlinesOnly) {
    p.strokePath(path, p.pen());
    return;
  }
  if (h.solid || h.pattern.compare(QLatin1String("SOLID"), Qt::CaseInsensitive) == 0) {
    p.fillPath(path, pen.color);
    return;
  }
  // A pattern: its line families clipped to the boundary.
  const std::vector<PatternLine> lines = patternLines(h.tail);
  const double devScale = transformScale(ctx.xf);
  // The clip must end with this hatch, so the painter's state is saved here and restored after the
  // lines.
  p.save();
  p.setClipPath(path, Qt::IntersectClip);
  const double diag = std::hypot(box.width(), box.height());
  const QPointF centre = box.center();
  for (const PatternLine& pl : lines) {
    const QPointF dir(std::cos(pl.angle), std::sin(pl.angle));
    const QPointF nrm(-dir.y(), dir.x());
    // The spacing between the family's lines, across them.
    const double spacing = std::fabs(pl.ox * nrm.x() + pl.oy * nrm.y());
    if (!(spacing > 0) || !std::isfinite(spacing)) continue;
    if (spacing * devScale < 1.5) {
      // Denser than the device shows: the area is as good as filled.
      p.fillPath(path, pen.color);
      break;
    }
    const double along = pl.ox * dir.x() + pl.oy * dir.y();  // shift of each next line along it
    const QPointF base(pl.bx, pl.by);
    // The centre's distance from the base line gives the range of lines that can cross the box:
    // with c0 = 50, a diagonal of 20 and a spacing of 10, k runs from 3 to 7.
    const double c0 = (centre - base).x() * nrm.x() + (centre - base).y() * nrm.y();
    const long long k0 = std::llround((c0 - diag) / spacing), k1 = std::llround((c0 + diag) / spacing);
    // Caps the work for a huge area under a fine pattern; it is filled instead.
    if (k1 - k0 > 20000) {
      p.fillPath(path, pen.color);
      break;
    }
    Pen linePen = pen;
    linePen.dashes = pl.dashes;
    // The entity's linetype has marks that belong to its own dashes, not to the pattern's, so it
    // is taken out.
    linePen.linetype = nullptr;
    for (long long k = k0; k <= k1; ++k) {
      const QPointF origin = base + nrm * (double(k) * spacing) + dir * (double(k) * along);
      // The line through `origin`, long enough to cross the box, starting on the pattern.
      const double t0 = ((centre - origin).x() * dir.x() + (centre - origin).y() * dir.y()) - diag;
      double start = t0;
      double period = 0;
      for (double d : pl.dashes) period += std::fabs(d);
      // Steps back to a whole number of periods so that the dashes keep their phase to the origin
      // wherever the box lies: -7.3 with a period of 2 starts at -8. The extra piece falls under
      // the clip.
      if (period > 0) start = std::floor(t0 / period) * period;
      const QPointF a = origin + dir * start, b = origin + dir * (t0 + 2 * diag);
      strokePolyline(p, QPolygonF({a, b}), linePen, ctx);
    }
  }
  p.restore();
  // restore() brought back the transform, pen and font from before save(), which the renderer's
  // records do not know. They are cleared and the entity's own transform and pen set again.
  xfSet_ = false;
  penWidth_ = -1;
  fontSet_.clear();
  setTransform(p, ctx.xf);
  applyPen(p, pen);
}

void DkRenderer::drawImage(QPainter& p, const DkRasterImage& img, const Pen& pen, const Context& ctx) {
  if (!finite(img.position) || !finite(img.u) || !finite(img.v) || !finite(img.widthPixels) || !finite(img.heightPixels))
    return;
  const double w = img.widthPixels, h = img.heightPixels;
  const QPointF o(img.position.x, img.position.y), u(img.u.x, img.u.y), v(img.v.x, img.v.y);
  // u and v are the steps of one pixel along the picture's sides, so w and h times them span the
  // frame; the first corner is repeated to close it.
  const QPolygonF frame({o, o + u * w, o + u * w + v * h, o + v * h, o});
  // The image file: group 1 of its IMAGEDEF, as stored, else beside the drawing.
  QString file;
  if (const auto* def = dynamic_cast<const DkRawObject*>(db_.peek(img.imageDef)))
    for (const auto& [code, value] : def->groups)
      if (code == 1) file = value;
  QImage image;
  if (!file.isEmpty()) {
    QString path = win::resolveExistingPath(file);
    // If the stored path leads nowhere, its file name alone is tried in the drawing's folder.
    if (!QFileInfo::exists(path) && !db_.fileName().isEmpty())
      path = win::resolveExistingPath(QFileInfo(db_.fileName()).dir().filePath(QFileInfo(win::nativePath(file)).fileName()));
    if (QFileInfo(path).isFile()) image.load(path);
  }
  if (image.isNull() || w <= 0 || h <= 0 || style_.outlinesOnly) {
    // A missing picture still shows where it belongs.
    p.drawPolyline(frame);
    return;
  }
  // Image pixels (column, row from the top) to drawing units.
  const QTransform pix(u.x() * w / image.width(), u.y() * w / image.width(), -v.x() * h / image.height(),
                       -v.y() * h / image.height(), o.x() + v.x() * h, o.y() + v.y() * h);
  // One bit per pixel leaves pure black and white; the second conversion gives a colour format
  // again for drawing.
  if (style_.monochrome) image = image.convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_RGB32);
  // pix goes by the file's real size: with widthPixels 100, u 0.5 long and a file 200 wide, a file
  // pixel spans 0.25 units. Rows start at o + v * h and run against v, as the file's first row is
  // the top one.
  setTransform(p, pix * ctx.xf);
  p.drawImage(QPointF(0, 0), image);
  setTransform(p, ctx.xf);
  Q_UNUSED(pen);
}

void DkRenderer::drawRaw(QPainter& p, const DkRawEntity& e, const Pen& pen, const LayerInfo* layer, const Context& ctx) {
  const QString type = e.dxfName();
  if (type == QLatin1String("VERTEX") || type == QLatin1String("SEQEND")) return;  // drawn with their polyline
  {
    // A polyline drawn on its own (not in its block's walk) finds its vertices itself.
    std::vector<const DkRawEntity*> found;
    if (!sequence_ && type == QLatin1String("POLYLINE")) found = sequenceOf(e);
    // Prepared geometry has precedence; the code below handles the entities for which it is not
    // known. A polyline's vertices come from the block walk when there is one, else from the
    // search above.
    const auto g = keptGeometryShared(&db_, e, sequence_ ? *sequence_ : found, db_.textMetrics(), keptStyles_.get());
    if (g->known) {
      drawKept(p, *g, e, pen, layer, ctx);
      return;
    }
  }
  // Reads the point whose x has `code` and whose y has code + 10, as in 10 and 20. Both must be
  // present and finite; if a code comes again, the later value counts.
  auto point = [&](int code, QPointF& out) {
    bool gotX = false, gotY = false;
    for (const auto& [c, value] : e.groups) {
      if (c == code) out.setX(value.toDouble()), gotX = true;
      else if (c == code + 10) out.setY(value.toDouble()), gotY = true;
    }
    return gotX && gotY && finite(out.x()) && finite(out.y());
  };
  if (type == QLatin1String("SOLID") || type == QLatin1String("TRACE") || type == QLatin1String("3DFACE")) {
    QPointF a, b, c, d;
    if (!point(10, a) || !point(11, b) || !point(12, c)) return;
    // Without a fourth corner the third is used twice, which gives a triangle.
    if (!point(13, d)) d = c;
    // Solids list their corners in a Z order; faces go round.
    const QPolygonF poly = type == QLatin1String("3DFACE") ? QPolygonF({a, b, c, d, a}) : QPolygonF({a, b, d, c, a});
    if (type == QLatin1String("3DFACE") || style_.outlinesOnly) {
      p.drawPolyline(poly);
    } else {
      QPainterPath path;
      path.addPolygon(poly);
      p.fillPath(path, pen.color);
    }
  } else if (type == QLatin1String("POINT")) {
    QPointF a;
    if (point(10, a)) p.drawPoint(a);
  } else if (type == QLatin1String("DIMENSION") || type == QLatin1String("ARC_DIMENSION") ||
             type == QLatin1String("LARGE_RADIAL_DIMENSION") || type == QLatin1String("ACAD_TABLE")) {
    // A dimension's picture is its anonymous block, in drawing coordinates; a table's is its
    // block moved to the table's insertion point (its first point).
    QPointF at;
    if (type == QLatin1String("ACAD_TABLE")) {
      qsizetype i = 0;
      while (i + 1 < e.groups.size() && !(e.groups[i].first == 10 && e.groups[i + 1].first == 20)) ++i;
      if (i + 1 >= e.groups.size()) return;
      at = QPointF(e.groups[i].second.toDouble(), e.groups[i + 1].second.toDouble());
      if (!finite(at.x()) || !finite(at.y())) return;
    }
    // The first group 2 names the block. Its contents are drawn one level deeper, with this
    // entity's colour for ByBlock, and the depth limit stops blocks that contain themselves.
    for (const auto& [c, value] : e.groups)
      if (c == 2) {
        const auto* rec = const_cast<DkDatabase&>(db_).recordNamed(db_.blockTableId().handle, value);
        if (rec && ctx.depth < 32) {
          Context inner = ctx;
          inner.depth = ctx.depth + 1;
          inner.blockColor = pen.color;
          inner.xf = QTransform::fromTranslate(at.x(), at.y()) * ctx.xf;
          drawBlockContents(p, rec->handle(), inner);
        }
        break;
      }
  } else if (type == QLatin1String("LEADER")) {
    QPolygonF poly;
    for (qsizetype i = 0; i + 1 < e.groups.size(); ++i)
      if (e.groups[i].first == 10 && e.groups[i + 1].first == 20)
        poly << QPointF(e.groups[i].second.toDouble(), e.groups[i + 1].second.toDouble());
    strokePolyline(p, poly, pen, ctx);
  } else {
    // Other kinds are counted by name, and the report lists them as not drawn.
    ++report_.undrawn[type];
  }
}

// Draws prepared pieces in the order fills, continuous and dashed strokes, endless lines, texts.
// Fills come first so that masks do not cover the entity's own strokes.
void DkRenderer::drawKept(QPainter& p, const DkKeptGeometry& g, const DkEntity& e, const Pen& pen, const LayerInfo* layer,
                          const Context& ctx) {
  // The pieces are drawn in device pixels: x and y through the block's transform, z the
  // view's way (nothing in a plan view), so that any view projects them.
  Context dev = ctx;
  // The points are already mapped, so strokePolyline must see a scale of 1 and the painter an
  // identity transform; mapping them twice would misplace them.
  dev.xf = QTransform();
  // The length in pixels of one unit along the block's x axis; dash lengths are multiplied by it.
  const double pixelsPerUnit = std::hypot(ctx.xf.m11(), ctx.xf.m12());
  auto device = [&](const DkPoint3& q) { return ctx.xf.map(QPointF(q.x, q.y)) + ctx.zDevice * q.z; };
  auto polygonOf = [&](const std::vector<DkPoint3>& pts, QPolygonF& out) {
    out.clear();
    out.reserve(qsizetype(pts.size()));
    for (const DkPoint3& q : pts) {
      if (!finite(q) || !std::isfinite(q.z)) return false;
      out << device(q);
    }
    return true;
  };
  // Dash lengths from drawing units to pixels; shapes and texts of complex linetypes are
  // left out of these pieces (the device's y runs down).
  auto onDevice = [&](Pen in) {
    for (double& d : in.dashes) d *= pixelsPerUnit;
    in.linetype = nullptr;
    return in;
  };
  // A piece's own colour: by layer the entity's layer's, by block the entity's.
  auto colorFor = [&](int index, int trueColor) {
    if (trueColor >= 0) return colorOf(index, trueColor);
    if (index < 0 || index == kColorByBlock) return pen.color;
    if (index == kColorByLayer) return colorOf(layer->colorIndex, layer->trueColor);
    return colorOf(index, -1);
  };
  setTransform(p, dev.xf);
  // A member serves as the buffer, so its memory is used again from piece to piece.
  QPolygonF& poly = keptPoints_;
  for (const DkKeptFill& f : g.fills) {
    if (!polygonOf(f.outline, poly) || poly.size() < 3) continue;
    if (style_.outlinesOnly || style_.highlight) {
      // Previews and highlighting show where a fill or mask lies, not what it hides.
      if (!f.background) p.drawPolyline(poly);
      continue;
    }
    p.setPen(Qt::NoPen);
    // A background fill has the palette's first colour and so hides what was drawn before it.
    p.setBrush(f.background ? colorFromRef(style_.palette[0]) : colorFor(f.colorIndex, f.trueColor));
    p.drawPolygon(poly);
    p.setBrush(Qt::NoBrush);
    penWidth_ = -1;  // the pen is to be set again
  }
  const Pen own0 = onDevice(pen);
  // Continuous pieces are drawn as one batch of segments per colour: a multiline's elements
  // alternate colours, and a pen change per piece costs more than its drawing.
  auto& batches = keptBatches_;
  for (auto& b : batches) b.second.erase(b.second.begin(), b.second.end());  // keeps the room
  // Finds the batch by colour or adds one. The reference is good until the next call, because
  // adding a batch may move the others.
  auto batch = [&](const Pen& pn) -> QVector<QLineF>& {
    for (auto& b : batches)
      if (b.first.color == pn.color) return b.second;
    batches.emplace_back(pn, QVector<QLineF>());
    return batches.back().second;
  };
  for (const DkKeptStroke& s : g.strokes) {
    if (!polygonOf(s.points, poly) || poly.size() < 2) continue;
    Pen own = own0;
    // A piece with a colour or linetype of its own starts again from the unscaled pen, since own0
    // is already in pixels and onDevice must scale the dashes just once. A ByBlock linetype leaves
    // the entity's dashes as they are.
    if (s.colorIndex >= 0 || !s.linetype.isEmpty()) {
      own = pen;
      own.color = colorFor(s.colorIndex, s.trueColor);
      if (s.linetype.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0)
        setLinetype(own, layer->linetype, ltscale_ * e.linetypeScale() / ctx.unitScale);
      else if (!s.linetype.isEmpty() && s.linetype.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) != 0)
        setLinetype(own, s.linetype, ltscale_ * e.linetypeScale() / ctx.unitScale);
      own = onDevice(own);
    }
    if (own.dashes.empty()) {
      QVector<QLineF>& lines = batch(own);
      for (qsizetype i = 1; i < poly.size(); ++i) lines << QLineF(poly[i - 1], poly[i]);
      continue;
    }
    // Dashed pieces are drawn at once, each with its own pattern, so they lie below the continuous
    // ones drawn from the batches.
    applyPen(p, own);
    strokePolyline(p, poly, own, dev);
  }
  for (auto& [pn, lines] : batches) {
    if (lines.isEmpty()) continue;
    applyPen(p, pn);
    p.drawLines(lines);
  }
  // Few colours come again and again: the batches stay for the next entity, up to a few.
  if (batches.size() > 8) batches.clear();
  applyPen(p, own0);
  if (!g.unbounded.empty() && p.device()) {
    // Lines without end are drawn across what the device shows (Liang and Barsky's clip).
    const QRectF shown(0, 0, p.device()->width(), p.device()->height());
    for (const DkKeptUnbounded& u : g.unbounded) {
      if (!finite(u.base) || !finite(u.direction)) continue;
      const QPointF b = device(u.base);
      // The direction is the difference of two mapped points, which drops the translation. It is
      // zero for a line seen end on, and that line is skipped.
      const QPointF d = device({u.base.x + u.direction.x, u.base.y + u.direction.y, u.base.z + u.direction.z}) - b;
      if (!std::isfinite(d.x()) || !std::isfinite(d.y()) || (d.x() == 0 && d.y() == 0)) continue;
      double t0 = u.ray ? 0 : -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
      const double dir[4] = {-d.x(), d.x(), -d.y(), d.y()};
      const double room[4] = {b.x() - shown.left(), shown.right() - b.x(), b.y() - shown.top(), shown.bottom() - b.y()};
      bool inside = true;
      // Narrows t0 and t1 at each side of the device. With b at (50, 20), d = (1, 0) and 100 by 80
      // pixels they become -50 and 50, so the line runs from x = 0 to 100; a ray starts at 0
      // instead. A line parallel to a side stays only if it lies within it.
      for (int k = 0; k < 4 && inside; ++k) {
        if (dir[k] == 0) inside = room[k] >= 0;
        else if (dir[k] < 0) t0 = std::max(t0, room[k] / dir[k]);
        else t1 = std::min(t1, room[k] / dir[k]);
      }
      if (inside && t0 < t1 && std::isfinite(t0) && std::isfinite(t1))
        strokePolyline(p, QPolygonF({b + d * t0, b + d * t1}), own0, dev);
    }
  }
  // The texts are in the block's coordinates, not in pixels, so the transform and the entity's pen
  // return before drawText is called.
  setTransform(p, ctx.xf);
  applyPen(p, pen);
  for (const DkText& t : g.texts) drawText(p, t, pen, ctx);
}

}  // namespace dk
