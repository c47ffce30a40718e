// The drawing entities: common properties (layer, colour, linetype, lineweight,
// visibility), transform, extents, outline for selection, explode, and each kind's data.
// Angles are radians here; DXF files hold degrees.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

#include "dk_geometry.h"
#include "dk_object.h"

namespace dk {

class DkTextMetrics;

// Colour index 0 is "by block", 256 "by layer"; a true colour (0x00RRGGBB) overrides it.
constexpr int kColorByBlock = 0;
constexpr int kColorByLayer = 256;
constexpr int kLineWeightByLayer = -1;

// Groups kept as they came, written back unchanged.
using DkRawGroups = QList<QPair<int, QString>>;

class DkEntity : public DkObject {
 public:
  QString layer() const { return layer_; }
  void setLayer(const QString& name) { assertWriteEnabled(); layer_ = name; }
  int colorIndex() const { return color_; }
  void setColorIndex(int index) { assertWriteEnabled(); color_ = index; trueColor_ = -1; }
  int trueColor() const { return trueColor_; }  // -1 when none
  void setTrueColor(int rgb) { assertWriteEnabled(); trueColor_ = rgb; }
  QString linetype() const { return linetype_; }
  void setLinetype(const QString& name) { assertWriteEnabled(); linetype_ = name; }
  int lineWeight() const { return lineWeight_; }
  void setLineWeight(int lw) { assertWriteEnabled(); lineWeight_ = lw; }
  double linetypeScale() const { return ltscale_; }
  void setLinetypeScale(double scale) { assertWriteEnabled(); ltscale_ = scale; }
  // The packed transparency (DXF group 440): 0 by layer, 0x01000000 by block, 0x02000000
  // plus an alpha of 0 (clear) to 255 (opaque) by alpha.
  int transparency() const { return transparency_; }
  void setTransparency(int packed) { assertWriteEnabled(); transparency_ = packed; }
  bool isVisible() const { return !invisible_; }
  void setVisible(bool v) { assertWriteEnabled(); invisible_ = !v; }
  // The colour's name: "BYLAYER", "BYBLOCK", the index, or "R,G,B" for a true colour.
  QString colorName() const;
  // Copies layer, colour, linetype, lineweight and visibility of another entity.
  void setPropertiesFrom(const DkEntity& other);

  // Moves the entity; kNotApplicable when this kind cannot take the transform (a circle
  // scaled unevenly: transformedCopy() gives an ellipse then).
  virtual void transformBy(const DkMatrix& m) = 0;
  virtual std::unique_ptr<DkEntity> transformedCopy(const DkMatrix& m) const;
  virtual DkExtents extents(const DkTextMetrics& metrics) const = 0;
  // Polylines on the geometry, for crossing, fence and pick selection.
  virtual std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const;
  // The simpler entities the entity is made of; kNotApplicable for kinds that have none.
  virtual std::vector<std::unique_ptr<DkEntity>> explode() const;

  void dxfOutFields(DkDxfOut& out) const override;
  bool dxfInField(const DkDxfGroup& g) override;

 protected:
  DkEntity() = default;
  DkEntity(const DkEntity&) = default;
  virtual void dxfOutEntity(DkDxfOut& out) const = 0;
  virtual bool dxfInEntity(const DkDxfGroup& g) = 0;

 private:
  friend class DkBlockReference;
  friend class DkDxfReader;
  QString layer_ = QStringLiteral("0");
  QString linetype_ = QStringLiteral("ByLayer");
  int color_ = kColorByLayer;
  int trueColor_ = -1;
  int lineWeight_ = kLineWeightByLayer;
  double ltscale_ = 1.0;
  bool invisible_ = false;
  int transparency_ = 0;
  bool paperSpace_ = false;  // group 67, as the file said
};

#define DK_ENTITY_BODY(Type, Name)                                                    \
 public:                                                                              \
  QString dxfName() const override { return QStringLiteral(Name); }                   \
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<Type>(*this); } \
  void transformBy(const DkMatrix& m) override;                                       \
  DkExtents extents(const DkTextMetrics& metrics) const override;                     \
                                                                                      \
 protected:                                                                           \
  void dxfOutEntity(DkDxfOut& out) const override;                                    \
  bool dxfInEntity(const DkDxfGroup& g) override;                                     \
                                                                                      \
 public:

class DkLine : public DkEntity {
  DK_ENTITY_BODY(DkLine, "LINE")
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics&) const override { return {{start, end}}; }
  DkPoint3 start, end;
  double thickness = 0;
};

class DkCircle : public DkEntity {
  DK_ENTITY_BODY(DkCircle, "CIRCLE")
  std::unique_ptr<DkEntity> transformedCopy(const DkMatrix& m) const override;
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const override;
  DkPoint3 center;
  double radius = 0;
  double thickness = 0;
};

class DkArc : public DkEntity {
  DK_ENTITY_BODY(DkArc, "ARC")
  std::unique_ptr<DkEntity> transformedCopy(const DkMatrix& m) const override;
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const override;
  DkPoint3 center;
  double radius = 0;
  double startAngle = 0, endAngle = 0;  // counter-clockwise from start to end
  double thickness = 0;
};

class DkEllipse : public DkEntity {
  DK_ENTITY_BODY(DkEllipse, "ELLIPSE")
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const override;
  DkPoint3 pointAt(double param) const;
  // The ellipse through the given centre with conjugate half-diameters u and v, from
  // parameter t0 to t1 (u at 0, v at pi/2).
  static std::unique_ptr<DkEllipse> fromConjugate(const DkPoint3& c, const DkPoint3& u, const DkPoint3& v, double t0,
                                                  double t1);
  DkPoint3 center;
  DkPoint3 majorAxis{1, 0, 0};  // from the centre
  double ratio = 1;             // minor / major
  double startParam = 0, endParam = 2 * kPi;
};

struct DkPolyVertex {
  DkPoint3 point;
  double bulge = 0;
  double startWidth = 0, endWidth = 0;
  friend bool operator==(const DkPolyVertex&, const DkPolyVertex&) = default;
};

class DkPolyline : public DkEntity {
  DK_ENTITY_BODY(DkPolyline, "LWPOLYLINE")
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const override;
  std::vector<std::unique_ptr<DkEntity>> explode() const override;
  std::vector<DkPolyVertex> vertices;
  bool closed = false;
  double constantWidth = 0;
  double elevation = 0;
};

class DkSpline : public DkEntity {
  DK_ENTITY_BODY(DkSpline, "SPLINE")
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const override;
  int flags = 8;  // planar
  int degree = 3;
  std::vector<double> knots, weights;
  std::vector<DkPoint3> controlPoints, fitPoints;
  double knotTolerance = 1e-10, controlTolerance = 1e-10, fitTolerance = 1e-10;
};

// Horizontal alignment 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit; vertical
// 0 baseline, 1 bottom, 2 middle, 3 top.
class DkText : public DkEntity {
  DK_ENTITY_BODY(DkText, "TEXT")
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const override;
  // The four corners of the text's box: left-bottom, right-bottom, right-top, left-top.
  std::vector<DkPoint3> box(const DkTextMetrics& metrics) const;
  DkPoint3 position, alignPoint;
  double height = 2.5, rotation = 0, widthFactor = 1, oblique = 0;
  QString text, style = QStringLiteral("Standard");
  int hAlign = 0, vAlign = 0;
  int generation = 0;  // 2 backward, 4 upside down
  DkPoint3 normal{0, 0, 1};  // the plane's normal (210); position and rotation are in its coordinates

 protected:
  void dxfOutText(DkDxfOut& out) const;
  bool dxfInText(const DkDxfGroup& g);
};

class DkMText : public DkEntity {
  DK_ENTITY_BODY(DkMText, "MTEXT")
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const override;
  DkPoint3 location;
  DkPoint3 direction{1, 0, 0};
  double height = 2.5, width = 0, lineSpacing = 1;
  int attachment = 1;  // 1 top left .. 9 bottom right
  QString text, style = QStringLiteral("Standard");
};

// An attribute definition of a block: a text with a tag and a prompt.
// What attribute definitions and attributes share: a text with a tag and flags, and a
// multi-line form, an embedded multiline text written in AC1027 files (AC1015 files keep its
// first line, group 1).
class DkAttributeText : public DkText {
 public:
  bool isInvisible() const { return flags & 1; }
  bool isMultiline() const { return !embeddedMText.isEmpty(); }
  QString multilineText() const;
  // Lines separated by "\\P"; the first one is the single-line text too.
  void setMultilineText(const QString& lines);
  QString tag;
  int flags = 0;              // 1 invisible, 2 constant, 4 verify, 8 preset
  DkRawGroups embeddedMText;  // the multi-line form as it came or was made

 protected:
  // The attribute's groups after the text's, under the class marker `subclass`.
  void dxfOutAttribute(DkDxfOut& out, std::string_view subclass, const QString* prompt) const;
  bool dxfInAttribute(const DkDxfGroup& g, QString* prompt);

 private:
  bool inEmbedded_ = false;  // reading: the embedded text's groups follow
};

// An attribute definition of a block, with its prompt.
class DkAttributeDefinition : public DkAttributeText {
 public:
  QString dxfName() const override { return QStringLiteral("ATTDEF"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkAttributeDefinition>(*this); }
  QString prompt;

 protected:
  void dxfOutEntity(DkDxfOut& out) const override { dxfOutAttribute(out, "AcDbAttributeDefinition", &prompt); }
  bool dxfInEntity(const DkDxfGroup& g) override { return dxfInAttribute(g, &prompt); }
};

// The value of an attribute of one block reference.
class DkAttribute : public DkAttributeText {
 public:
  QString dxfName() const override { return QStringLiteral("ATTRIB"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkAttribute>(*this); }

 protected:
  void dxfOutEntity(DkDxfOut& out) const override { dxfOutAttribute(out, "AcDbAttribute", nullptr); }
  bool dxfInEntity(const DkDxfGroup& g) override { return dxfInAttribute(g, nullptr); }
};

class DkBlockReference : public DkEntity {
  DK_ENTITY_BODY(DkBlockReference, "INSERT")
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const override;
  std::vector<std::unique_ptr<DkEntity>> explode() const override;
  std::vector<DkHandle*> referenceSlots() override;
  // Block to reference: the transform from the block's coordinates to the drawing's.
  DkMatrix blockTransform() const;
  // Extents of the block's entities without the attributes, or with them. A reference not
  // in a database (a preview clone) takes its block from `blocks`.
  DkExtents extentsOf(const DkTextMetrics& metrics, bool withAttributes, const DkDatabase* blocks = nullptr) const;
  // The block's name; for an anonymous block made from a dynamic block, that block's name.
  QString effectiveName() const;
  QString blockName() const;
  // Adds an attribute owned by this reference (the reference open for write).
  DkObjectId appendAttribute(std::unique_ptr<DkAttribute> attribute);
  const std::vector<DkHandle>& attributes() const { return attributes_; }
  std::vector<DkHandle> ownedHandles() const override;

  DkHandle block = 0;  // the block table record
  DkPoint3 position;
  DkPoint3 scale{1, 1, 1};
  double rotation = 0;
  DkPoint3 normal{0, 0, 1};  // the plane's normal (210); position and rotation are in its coordinates
  QString blockNameRead;  // the name in the file, until the block is resolved

 protected:
  void detachChildren() override { attributes_.clear(); seqEnd_ = 0; }

 private:
  friend class DkDatabase;
  friend class DkDxfReader;
  friend class DkDxfWriter;
  std::vector<DkHandle> attributes_;  // owned attributes in order
  DkHandle seqEnd_ = 0;               // the SEQEND that closes them in a file
};

// Sequence end: closes the attributes of a reference (and vertices of old polylines).
class DkSequenceEnd : public DkEntity {
  DK_ENTITY_BODY(DkSequenceEnd, "SEQEND")
};

struct DkHatchLoop {
  int flags = 1;                         // 2 polyline
  std::vector<DkPolyVertex> polyline;    // when a polyline loop
  bool closed = true;
  DkRawGroups edges;                     // an edge loop's groups after its 92, as they came
  std::vector<DkHandle> sources;         // boundary objects (330)
};

class DkHatch : public DkEntity {
  DK_ENTITY_BODY(DkHatch, "HATCH")
  std::vector<std::vector<DkPoint3>> outline(const DkTextMetrics& metrics) const override;
  bool isSolid() const { return solid; }
  QString pattern = QStringLiteral("SOLID");
  bool solid = true;
  bool associative = false;
  double elevation = 0;
  std::vector<DkHatchLoop> loops;
  DkRawGroups tail;  // style, pattern definition, seeds and the rest, as they came

 private:
  int stage_ = 0;       // reading: 0 head, 1 loops, 2 tail
  int edgesLeft_ = 0;   // reading: edges or vertices of the current loop still to come
  int sourcesLeft_ = 0;
  // Reading: a spline edge may end with its fit data, which starts with a 97 like the
  // boundary objects after the edges; what follows that 97 says which it was.
  bool splineFitOpen_ = false, fitOrSources_ = false;
};

class DkRasterImage : public DkEntity {
  DK_ENTITY_BODY(DkRasterImage, "IMAGE")
  std::vector<DkHandle*> referenceSlots() override { return {&imageDef, &imageDefReactor}; }
  DkPoint3 position, u{1, 0, 0}, v{0, 1, 0};
  double widthPixels = 1, heightPixels = 1;
  DkHandle imageDef = 0, imageDefReactor = 0;
  int display = 7, clipping = 0, brightness = 50, contrast = 50, fade = 0;
  DkRawGroups clip;  // clip boundary type and vertices, as they came
};

class DkViewport : public DkEntity {
  DK_ENTITY_BODY(DkViewport, "VIEWPORT")
  DkPoint3 center;
  double width = 0, height = 0;
  int status = 1, number = 1;
  DkPoint3 viewCenter, viewTarget, viewDirection{0, 0, 1};
  double viewHeight = 1;
  DkRawGroups rest;  // the many view settings, as they came

  // Layers frozen in this viewport only (its 331 groups), the drawing's own state untouched.
  std::vector<DkHandle> frozenLayers() const;
  bool isLayerFrozenInViewport(DkHandle layer) const;
  void freezeLayersInViewport(const std::vector<DkHandle>& layers);
  void thawLayersInViewport(const std::vector<DkHandle>& layers);
  // A view setting kept among `rest` (170 shade plot mode, ...): the first group of that
  // code gets the value, or one is added.
  void setSetting(int code, const QString& value);
};

// An entity of a kind this kit does not model, kept as it came.
class DkRawEntity : public DkEntity {
 public:
  explicit DkRawEntity(const QString& type) : type_(type) {}
  QString dxfName() const override { return type_; }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkRawEntity>(*this); }
  void transformBy(const DkMatrix& m) override;
  DkExtents extents(const DkTextMetrics& metrics) const override;
  DkRawGroups groups;
  // The display's picture of the groups (dk_kept_geometry.h), kept with a share of them: a
  // change to them detaches them from it, and it is made again.
  mutable std::shared_ptr<const void> pictureCache;

 protected:
  void dxfOutEntity(DkDxfOut& out) const override;
  bool dxfInEntity(const DkDxfGroup& g) override;

 private:
  QString type_;
};

}  // namespace dk
