// Draws the entities of a drawing with QPainter on any paint device (widget, image, PDF
// writer): layers on, off and frozen, colours by index, layer, block or true colour through
// a 256-entry palette, monochrome, linetypes, line weights, hatches, raster images and texts
// drawn as real text or with the strokes of their stroke font (a PDF keeps both searchable).
#pragma once

#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QTransform>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_stroke_font.h"
#include "platform/drawkit/render/dk_palette.h"

class QPainter;

namespace dk {

struct DkRenderStyle {
  DkPalette palette = standardPalette(true);  // entry 0 is the background
  bool monochrome = false;                    // every colour black (on white)
  bool lineWeights = false;                   // line weights drawn in millimetres
  double pixelsPerMm = 96 / 25.4;             // of the paint device, for line weights
  bool outlinesOnly = false;                  // no fills (previews)
  bool antialias = true;
  bool highlight = false;                     // dashed, two pixels wide (selected entities)
};

// What a drawing left undrawn: kinds of entity without a picture, with their counts, and
// files it names that were not found (shape files of linetypes).
struct DkRenderReport {
  std::map<QString, int> undrawn;  // by kind
  QStringList missing;             // one line each, in the order met
  bool isEmpty() const { return undrawn.empty() && missing.isEmpty(); }
  void merge(const DkRenderReport& other);
  // One line per kind and per missing file (Italian), for the user.
  QStringList lines() const;
};

struct DkKeptGeometry;
struct DkKeptStyles;
class DkShapeFile;

class DkRenderer {
 public:
  DkRenderer(const DkDatabase& db, const DkRenderStyle& style);
  ~DkRenderer();

  // Layers hidden besides those off or frozen (a viewport's own frozen layers).
  void setFrozenLayers(const std::unordered_set<DkHandle>& layers) { viewportFrozen_ = layers; }
  // Where one drawing unit along z goes on the device (nothing in a plan view): 3D
  // polylines and meshes are drawn in the view's projection.
  void setDepthDirection(const QPointF& device) { depthDevice_ = device; }
  // What the draws so far left out.
  const DkRenderReport& report() const { return report_; }

  // Draws the entities of a block record (model or paper space) in drawing order;
  // `worldToDevice` maps drawing units to the painter's device.
  void drawBlock(QPainter& p, DkHandle block, const QTransform& worldToDevice);
  // Draws one entity as if it stood in model space (previews of entities not in a space).
  void drawEntity(QPainter& p, const DkEntity& e, const QTransform& worldToDevice);

  // The layer table's record handles of the layers a viewport freezes (its 331 groups).
  static std::unordered_set<DkHandle> viewportFrozenLayers(const DkViewport& vp);

 private:
  struct LayerInfo {
    DkHandle handle = 0;
    bool hidden = false;   // frozen in the drawing or in the viewport
    bool off = false;
    int colorIndex = 7;
    int trueColor = -1;
    QString linetype;
    int lineWeight = -3;
  };
  // What a block reference hands down to its entities.
  struct Context {
    QTransform xf;              // block coordinates to device
    double unitScale = 1;       // drawing units per block unit (for dash lengths)
    const LayerInfo* layer = nullptr;  // the reference's layer (for layer 0 and ByBlock)
    QColor blockColor;          // the reference's colour (ByBlock)
    QString linetype;           // the reference's linetype (ByBlock)
    int lineWeight = -3;
    int depth = 0;
    QPointF zDevice;            // where one unit along the block's z goes on the device
  };
  // A shape or text a complex linetype places where one of its elements ends.
  struct LinetypeMark {
    bool text = false;
    QString string, style;                     // a text and its style
    std::shared_ptr<const DkShapeFile> shapes;  // a shape: its file (null: missing, nothing drawn) and number
    int shape = 0;
    double size = 1, rotation = 0, dx = 0, dy = 0;  // pattern units, radians
    bool absolute = false;                          // rotation from the x axis, not the line
  };
  struct Linetype {
    std::vector<double> dashes;
    std::vector<int> markOfDash;  // index into marks per dash, -1 none; empty: no marks
    std::vector<LinetypeMark> marks;
  };
  struct Pen {
    QColor color;
    double width = 0;  // device pixels, 0 = thin
    std::vector<double> dashes;  // drawing units, empty = continuous
    const Linetype* linetype = nullptr;  // its marks, when it has some
    double patternScale = 1;             // drawing units per pattern unit
  };

  enum class Kind { kLine, kCircle, kArc, kPolyline, kAttribute, kText, kMText, kHatch, kImage, kViewport, kRaw,
                    kReference, kSeqEnd, kOther };
  static Kind kindOf(const DkEntity& e);
  const LayerInfo* layerOf(const QString& name) const;
  const LayerInfo* layerOfUncached(const QString& name) const;
  // The family of a text style and its reference font and capital height, cached.
  struct StyleFont {
    QString family;
    QFont font;
    double capHeight = 1;
    const DkStrokeFont* stroke = nullptr;  // drawn with strokes, not with `font`
  };
  const StyleFont& styleFont(const QString& style);
  const StyleFont& familyFont(const QString& family);
  void applyFont(QPainter& p, const StyleFont& f);
  // One line of text at the painter's transform from the font's reference units (y down
  // for TrueType, y up for stroke fonts) to the device, in the painter's pen.
  void drawTextLine(QPainter& p, const StyleFont& f, const QString& text);
  const QPainterPath& glyphPath(const DkStrokeGlyph& g);
  bool entityPen(const DkEntity& e, const Context& ctx, Pen& pen, const LayerInfo** layer, bool reference);
  void drawIn(QPainter& p, const DkEntity& e, const Context& ctx);
  void applyPen(QPainter& p, const Pen& pen);
  void setTransform(QPainter& p, const QTransform& xf);
  void strokePath(QPainter& p, const QPainterPath& path, const Pen& pen, const Context& ctx);
  void strokePolyline(QPainter& p, const QPolygonF& points, const Pen& pen, const Context& ctx);
  void drawText(QPainter& p, const DkText& t, const Pen& pen, const Context& ctx);
  void drawMText(QPainter& p, const DkMText& t, const Pen& pen, const Context& ctx);
  void drawHatch(QPainter& p, const DkHatch& h, const Pen& pen, const Context& ctx);
  void drawImage(QPainter& p, const DkRasterImage& img, const Pen& pen, const Context& ctx);
  void drawRaw(QPainter& p, const DkRawEntity& e, const Pen& pen, const LayerInfo* layer, const Context& ctx);
  void drawKept(QPainter& p, const DkKeptGeometry& g, const DkEntity& e, const Pen& pen, const LayerInfo* layer,
                const Context& ctx);
  // The linetype of that name (empty for continuous), its shapes' files looked up once.
  const Linetype& linetypeOf(const QString& name);
  // Sets the pen's dashes and marks for the linetype at that pattern scale.
  void setLinetype(Pen& pen, const QString& name, double scale);
  void drawMarks(QPainter& p, const std::vector<std::pair<size_t, QLineF>>& at, const Pen& pen, const Context& ctx);
  // The VERTEX entities after a POLYLINE kept as it came, in its block.
  std::vector<const DkRawEntity*> sequenceOf(const DkRawEntity& polyline) const;
  void drawPolyline(QPainter& p, const DkPolyline& pl, const Pen& pen, const Context& ctx);
  void drawReference(QPainter& p, const DkBlockReference& r, const Pen& pen, const LayerInfo* layer, const Context& ctx);
  void drawBlockContents(QPainter& p, DkHandle block, const Context& ctx);
  QColor colorOf(int index, int trueColor) const;

  const DkDatabase& db_;
  DkRenderStyle style_;
  double ltscale_ = 1;
  std::unordered_set<DkHandle> viewportFrozen_;
  QPointF depthDevice_;
  DkRenderReport report_;
  std::unique_ptr<DkKeptStyles> keptStyles_;  // styles of the kept kinds read in this pass
  // Buffers of the kept kinds' pieces, kept between entities: device points, segments by pen.
  QPolygonF keptPoints_;
  std::vector<std::pair<Pen, QVector<QLineF>>> keptBatches_;
  // The vertices of the POLYLINE being drawn, when its block's walk found them.
  const std::vector<const DkRawEntity*>* sequence_ = nullptr;
  mutable QHash<QString, LayerInfo> layers_;           // by lower-case name
  mutable QHash<QString, const LayerInfo*> byName_;    // by the name as written
  QHash<QString, Linetype> linetypes_;  // by lower-case name
  mutable QString lastLayerName_;
  mutable const LayerInfo* lastLayer_ = nullptr;
  QHash<QString, StyleFont> styleFonts_;   // by style name
  QHash<QString, StyleFont> familyFonts_;  // by family
  QString fontSet_;                        // the family last given to the painter, empty: none
  QHash<const DkStrokeGlyph*, QPainterPath> glyphPaths_;  // stroke glyphs as paths, in font units
  bool layersLoaded_ = false;
  // Painter state last set, to skip repeated changes.
  QTransform currentXf_;
  bool xfSet_ = false;
  QColor penColor_;
  double penWidth_ = -1;
  bool brushSet_ = false;
};

}  // namespace dk
