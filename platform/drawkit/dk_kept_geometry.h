// What the entity kinds kept as their groups look like, read from those groups as the DXF
// reference describes them: multilines from their styles (elements, caps, joints, fill),
// rays and construction lines, 3D polylines, polygon and face meshes, subdivision meshes,
// tolerances (frames and texts) and wipeouts. The display draws these pieces; the extents
// are theirs.
#pragma once

#include <QHash>
#include <memory>
#include <vector>

#include "platform/drawkit/dk_entities.h"

namespace dk {

class DkDatabase;

// A polyline in the entity's coordinates, with the colour and linetype of a multiline's
// element where it has its own.
struct DkKeptStroke {
  std::vector<DkPoint3> points;
  int colorIndex = -1;  // -1: the entity's colour; otherwise an index (0 by block, 256 by layer)
  int trueColor = -1;
  QString linetype;     // empty: the entity's linetype
};

// A closed area filled with a colour, or with the background (a wipeout's mask).
struct DkKeptFill {
  std::vector<DkPoint3> outline;
  int colorIndex = -1, trueColor = -1;
  bool background = false;
};

// A line without end (a construction line) or with one end (a ray), clipped by the display.
struct DkKeptUnbounded {
  DkPoint3 base, direction;
  bool ray = false;
};

struct DkKeptGeometry {
  bool known = false;  // the kind has a picture here
  std::vector<DkKeptFill> fills;  // drawn first, in order
  std::vector<DkKeptStroke> strokes;
  std::vector<DkText> texts;
  std::vector<DkKeptUnbounded> unbounded;
};

// A multiline style: its flags (fill, joints, caps), fill colour and elements.
struct DkMlineStyle {
  struct Element {
    double offset = 0;
    int color = 256, trueColor = -1;
    QString linetype = QStringLiteral("BYLAYER");
  };
  int flags = 0;
  int fillColor = 256, fillTrueColor = -1;
  std::vector<Element> elements;
};

// Styles read once for the many entities of one pass over a drawing (its styles do not
// change during it): multiline styles by the handle or name an entity gives.
struct DkKeptStyles {
  QHash<QString, DkMlineStyle> mline;  // an empty style: none found
};

// The picture of a kept entity. `sequence` holds the VERTEX entities that follow a POLYLINE
// in its block (empty for other kinds); `db` gives styles (multiline, dimension, text) and
// the wipeout frame setting, and may be null (then the defaults hold).
// `styles`, when given, keeps the styles read for the next entities.
DkKeptGeometry keptGeometry(const DkDatabase* db, const DkRawEntity& e, const std::vector<const DkRawEntity*>& sequence,
                            const DkTextMetrics& metrics, DkKeptStyles* styles = nullptr);

// The same, kept with the entity while its groups (and a multiline's style's) stay as they
// are, for the kinds whose picture depends on nothing else; `sequence` and texts make the
// others (polylines, tolerances) anew each time.
std::shared_ptr<const DkKeptGeometry> keptGeometryShared(const DkDatabase* db, const DkRawEntity& e,
                                                         const std::vector<const DkRawEntity*>& sequence,
                                                         const DkTextMetrics& metrics, DkKeptStyles* styles = nullptr);

// Whether the drawing shows wipeout frames: its wipeout variables (or the WIPEOUTFRAME
// dictionary variable) say so; on when neither is there.
bool wipeoutFramesShown(const DkDatabase& db);

}  // namespace dk
