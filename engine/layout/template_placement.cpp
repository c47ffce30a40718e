// Template rows of the layout run.
#include "engine/layout/template_placement.h"

#include "engine/editor/command_input.h"
#include "engine/editor/entity_trackers.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/layout/layout_record.h"
#include "engine/layout/record_fields.h"
#include "engine/layout/template_texts.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/block_insertion.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/res_buf.h"
#include "engine/objects/unique_ids.h"
#include "engine/schema/current_connector.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_entities.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns layout requests into block references lined up along a row. ChooseArea sets the row's
// Start, End, Angle and RowLength for the placement mode and resets Offset; PlaceNextTemplate then
// inserts at Start plus Offset along Angle, advances Offset by the template's size and gap, and
// has the texts laid out. A template that overruns the row is erased and tried once more in a
// newly chosen area. RowMembers keeps the placed references until the row closes, because centring
// moves them together. The sizes and gaps read from a request are in real units and are divided by
// divisor_ before they meet drawing coordinates.
constexpr double kPi = 3.14159265358979323846;

// The first %s takes the first text and whatever %s remain take the second, or vanish when none is
// given. The result is printed as an argument of %ls, so a percent sign inside a block name is not
// read as a format.
void Print(int id, const QString& first = {}, const QString& second = {}) {
  QString text = LoadResString(id);
  const int at = text.indexOf(QLatin1String("%s"));
  if (at >= 0) text.replace(at, 2, first.left(255));
  text.replace(QLatin1String("%s"), second.left(255));
  CmdPrintf(L"%ls", text.toStdWString().c_str());
}


// The angle is not wrapped: 2 pi is not near 0, so callers compare against the four row angles 0,
// pi/2, pi and 3 pi/2.
bool Near(double angle, double value) { return std::fabs(angle - value) < 0.001; }

QString FoundName(const TLayoutRequest& request) { return FieldText(request.FoundBlock).toUpper(); }

// The whole name must match here, whereas IsSquareBox accepts a name that merely contains the
// box's.
bool IsGenericBox(const QString& name) {
  static const QStringList boxes{QStringLiteral("SAGOMA1"), QStringLiteral("SAGOMA2"), QStringLiteral("SAGOMA3"),
                                 QStringLiteral("SAGOMA4")};
  return boxes.contains(name.toUpper());
}

// SAGOMA2 and SAGOMA4 are square in plan: their Y follows X.
bool IsSquareBox(const QString& found) {
  return found.contains(QLatin1String("SAGOMA2")) || found.contains(QLatin1String("SAGOMA4"));
}

// The scale factors of a generic box; a side not given takes 1 / D rather than collapsing
// the box flat.
dk::DkPoint3 BoxScale(const TLayoutRequest& request, double divisor) {
  const double width = request.Width, height = request.Height, depth = request.Depth;
  dk::DkPoint3 scale;
  scale.x = width > 0 ? width / divisor : 1 / divisor;
  // A missing height follows X instead of taking 1 / D. With D = 10, width 200, height 0 and depth
  // 50 the scale is 20, 20, 5.
  scale.y = IsSquareBox(FoundName(request)) || height <= 0 ? scale.x : height / divisor;
  scale.z = depth > 0 ? depth / divisor : 1 / divisor;
  return scale;
}

// The caller must close the reference it gets; null when there is no drawing or the reference
// cannot be opened.
dk::DkBlockReference* OpenReference(const dk::DkObjectId& id) {
  dk::DkDatabase* db = CurrentDatabase();
  return db ? db->open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite) : nullptr;
}

void Move(const dk::DkObjectId& id, double dx, double dy) {
  if (dx == 0 && dy == 0) return;
  if (dk::DkBlockReference* reference = OpenReference(id)) {
    TransformEntity(*reference, dk::DkMatrix::translation(dx, dy));
    reference->close();
  }
}

// The position is filled as soon as the reference is found, even when its extents then fail and
// the result is false.
bool Extents(const dk::DkObjectId& id, dk::DkPoint3& minimum, dk::DkPoint3& maximum, dk::DkPoint3* position = nullptr) {
  dk::DkDatabase* db = CurrentDatabase();
  const auto* reference = db ? dynamic_cast<const dk::DkBlockReference*>(db->peek(id.handle)) : nullptr;
  if (!reference) return false;
  if (position) *position = reference->position;
  return GetEntityExtents(reference, minimum, maximum);
}

// The direction of a guide reduced to the row angle nearest to it.
double RowAngleOf(double angle) {
  // The double fmod brings negative angles into 0 to 2 pi as well: -pi/2 becomes 3 pi/2 and so
  // stays a downward row.
  angle = std::fmod(std::fmod(angle, 2 * kPi) + 2 * kPi, 2 * kPi);
  if (angle <= kPi / 4 || angle > 7 * kPi / 4) return 0;
  if (angle < 3 * kPi / 4) return kPi / 2;
  if (angle <= 5 * kPi / 4) return kPi;
  return 3 * kPi / 2;
}

// What takes room on a guide: a template (a reference with NOME and no layout record, or one
// of a negative type); guides, ducts and carpentry do not.
bool TakesRoomOnGuide(const dk::DkObjectId& id, const dk::DkBlockReference& reference) {
  CDbLayout record;
  if (record.ReadRecord(id) && record.TemplateType >= 0) return false;
  dk::DkAttribute* name = FindBlockAttribute(reference, QStringLiteral("NOME"), false);
  // The attribute is found open and has to be closed; after that only whether it existed matters.
  if (name) name->close();
  return name != nullptr;
}

// How far from the guide's end the template lies along the row direction: to its nearer edge,
// or, when its extents cannot be trusted, to its position less its X scale.
double DistanceFromEnd(const dk::DkBlockReference& reference, const dk::DkPoint3& end, double angle) {
  const dk::DkPoint3 s = reference.scale;
  dk::DkPoint3 minimum{}, maximum{};
  // Extents are used only when the three scale factors agree; otherwise the distance is estimated
  // from the insertion point.
  const bool uniform = std::fabs(s.x - s.y) < 1e-9 && std::fabs(s.x - s.z) < 1e-9;
  if (!uniform || !GetEntityExtents(&reference, minimum, maximum))
    return std::hypot(end.x - reference.position.x, end.y - reference.position.y) - s.x;
  // With the end at x = 500 and the template's right edge at 320, the distance is 180. It turns
  // negative when the template reaches past the end, which ChooseOnGuide evens out to 0.
  if (Near(angle, 0)) return end.x - maximum.x;
  if (Near(angle, kPi)) return minimum.x - end.x;
  if (Near(angle, kPi / 2)) return end.y - maximum.y;
  return minimum.y - end.y;
}

}  // namespace

double ScaleDivisor(const TLayoutRequest& request) {
  const double divisor = request.ScaleDivisor;
  // Zero, negative, infinite and NaN values all fall back to 10, since the result is used as a
  // divisor throughout.
  return std::isfinite(divisor) && divisor > 0 ? divisor : 10;
}

bool CTemplatePlacement::IsVertical() const { return Near(Angle, kPi / 2) || Near(Angle, 3 * kPi / 2); }

bool CTemplatePlacement::LoadTemplate(TLayoutRequest& request, dk::DkObjectId& block) {
  QString found = FieldText(request.FoundBlock);
  // Once a name has been found it is the only one tried, and ScaleTemplates keeps the value set
  // with it. Repeated calls for the same request therefore give the same block.
  if (!found.isEmpty()) return GetLibraryBlock(found, block);
  for (const uint16_t* field : {request.Block, request.AlternativeBlock}) {
    const QString name = FieldText(field);
    if (name.isEmpty()) continue;
    if (GetLibraryBlock(name, block)) {
      request.ScaleTemplates = IsGenericBox(name) ? 1 : 0;
      // A generic box has no size of its own to fall back on, so a missing width ends the search
      // here without trying the alternative block.
      if (request.ScaleTemplates && request.Width <= 0) {
        Print(413, FieldText(request.Name), name);
        return false;
      }
      SetField(request.FoundBlock, 256, name);
      return true;
    }
    // A name that cannot be loaded is reported and the alternative block gets its turn.
    Print(349, name);
  }
  return false;
}

bool CTemplatePlacement::PlaceTemplate(TLayoutRequest& request, dk::DkObjectId& reference) {
  dk::DkObjectId block;
  if (!LoadTemplate(request, block)) return false;
  dk::DkPoint3 point{Start.x + Offset * std::cos(Angle), Start.y + Offset * std::sin(Angle), Start.z};
  if (request.UseElevation) point.z = request.Elevation / divisor_;
  const bool box = request.ScaleTemplates != 0;
  if (!InsertBlockReference(block, point, reference, nullptr, Angle, box ? 0 : 1 / divisor_)) return false;
  dk::DkBlockReference* opened = OpenReference(reference);
  if (!opened) return false;
  // A box can need three different factors, so its scale is written after the insertion; other
  // templates are inserted with the uniform 1 / divisor_.
  if (box) opened->scale = BoxScale(request, divisor_);
  if (request.ColorIndex >= 0) opened->setColorIndex(request.ColorIndex);
  opened->close();
  if (request.IdMode == 0) {
    if (GetCurrentConnector()) ScanCurrentDrawingSchema();
    SetEntityUniqueId(reference, FieldText(request.UniqueId));
    if (GetCurrentConnector()) ScanCurrentDrawingSchema();
  }
  const QString name = FieldText(request.Name);
  // A group is a run of templates with the same name: K1, K1, K2 gives new, same, new. With
  // KeepTexts the template never opens a group and the key stays; with grid columns outside mode 3
  // the previous answer stands.
  if (request.KeepTexts) {
    newGroup_ = false;
  } else if (request.PlacementMode == 3 || request.GridColumns == 0) {
    newGroup_ = groupKey_ != name;
    groupKey_ = name;
  }
  if (request.PlacementMode == 3) grid_.Tag(reference);
  // Types -1 and -2 get no record. The types written here are negative, so TakesRoomOnGuide still
  // counts these templates as occupying a guide.
  if (request.TemplateType < -2) {
    CDbLayout record;
    record.TemplateType = request.TemplateType;
    record.WriteRecord(reference);
  }
  return true;
}

bool CTemplatePlacement::ChooseFreePoint(TLayoutRequest& request) {
  dk::DkObjectId block;
  // Loading comes first because it decides ScaleTemplates, on which the scale below depends.
  if (!LoadTemplate(request, block)) return false;
  Print(357);
  const double uniform = 1 / divisor_;
  // The same factors PlaceTemplate will use, so the block being dragged has the size of the final
  // one.
  const dk::DkPoint3 scale = request.ScaleTemplates ? BoxScale(request, divisor_) : dk::DkPoint3{uniform, uniform, uniform};
  dk::DkPoint3 point{};
  dk::DkObjectId reference;
  if (!InsertBlockInteractive(block, reference, ifDragPosition | ifDragRotation | 1, scale.x, scale.y, scale.z, scale.x, 0,
                              &point)) {
    Print(350, FieldText(request.Block));
    return false;
  }
  dk::DkDatabase* db = CurrentDatabase();
  const auto* placed = dynamic_cast<const dk::DkBlockReference*>(db->peek(reference.handle));
  // The dragged reference only serves to read a position and rotation. They must be taken before
  // it is erased; PlaceTemplate inserts the lasting one.
  if (placed) {
    Start = placed->position;
    Angle = placed->rotation;
  }
  EraseEntity(reference);
  return placed != nullptr;
}

bool CTemplatePlacement::ChooseAxis() {
  dk::DkPoint3 first, second;
  if (GetPointInput(nullptr, LoadResString(351), &first, false) != irReceived) return false;
  if (GetPointInput(&first, LoadResString(352), &second, false) != irReceived) return false;
  const double dx = second.x - first.x, dy = second.y - first.y;
  // The row follows the longer of the two distances. From (0,0) to (30,-80) it runs down with
  // length 80; two equal points give length 0.
  if (std::fabs(dx) >= std::fabs(dy)) {
    Angle = dx > 0 ? 0 : kPi;
    RowLength = std::fabs(dx);
  } else {
    Angle = dy > 0 ? kPi / 2 : 3 * kPi / 2;
    RowLength = std::fabs(dy);
  }
  Start = first;
  // The end stays as picked, possibly off the row's line; centring reads only its coordinate along
  // the row.
  End = second;
  return true;
}

bool CTemplatePlacement::ChooseGuideArea() {
  Print(183);
  dk::DkPoint3 first, second;
  if (GetPointInput(nullptr, LoadResString(353), &first, false) != irReceived) return false;
  if (GetPointInput(&first, LoadResString(354), &second, true) != irReceived) return false;
  // The row runs left to right at mid-height, in whatever order the corners were picked: (50,10)
  // and (10,30) give a row from (10,20) to (50,20).
  const double y = (first.y + second.y) / 2;
  Start = {std::min(first.x, second.x), y, first.z};
  End = {std::max(first.x, second.x), y, first.z};
  Angle = 0;
  RowLength = End.x - Start.x;
  return true;
}

// The row fills the free part at the guide's end, up to the nearest template already on it.
bool CTemplatePlacement::ChooseOnGuide() {
  Print(513);
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return false;
  const dk::DkBlockReference* guide = nullptr;
  dk::DkObjectId guideId;
  // The first selected reference whose block name begins with GUIDE_ is taken; the rest of the
  // selection is ignored.
  for (const dk::DkObjectId& id : SelectEntitiesOrNone(QStringLiteral(":S"), nullptr, nullptr,
                                         BuildResBuf(rtEntityType, u"INSERT", 2, u"GUIDE_*", 0))) {
    const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db->peek(id.handle));
    if (reference && GetBlockName(*reference, true).startsWith(QLatin1String("GUIDE_"), Qt::CaseInsensitive)) {
      guide = reference;
      guideId = id;
      break;
    }
  }
  if (!guide) return false;
  dk::DkPoint3 xAxis, yAxis;
  // The guide's rotation and position are relative to its own normal, so both are brought into
  // world coordinates before the direction is reduced to a row angle.
  dk::arbitraryAxes(guide->normal, xAxis, yAxis);
  const double c = std::cos(guide->rotation), s = std::sin(guide->rotation);
  const double angle = RowAngleOf(std::atan2(xAxis.y * c + yAxis.y * s, xAxis.x * c + yAxis.x * s));
  const dk::DkPoint3 position = dk::ocsToWorld(guide->normal).apply(guide->position);
  const bool alongX = Near(angle, 0) || Near(angle, kPi);
  dk::DkPoint3 minimum{}, maximum{};
  // Without extents the X scale stands in for the guide's length.
  const double length = GetEntityExtents(guide, minimum, maximum)
                            ? (alongX ? maximum.x - minimum.x : maximum.y - minimum.y)
                            : std::fabs(guide->scale.x);
  const dk::DkPoint3 direction{std::cos(angle), std::sin(angle), 0};
  const dk::DkPoint3 end{position.x + length * direction.x, position.y + length * direction.y, position.z};
  double free = length;
  const double corner1[3] = {position.x, position.y, position.z}, corner2[3] = {end.x, end.y, end.z};
  for (const dk::DkObjectId& id :
       SelectEntitiesOrNone(QStringLiteral("_C"), corner1, corner2, BuildResBuf(rtEntityType, u"INSERT", 0))) {
    const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db->peek(id.handle));
    // The guide lies in its own search window and would otherwise be tested as an obstacle.
    if (!reference || id.handle == guideId.handle || reference->isErased() || !TakesRoomOnGuide(id, *reference)) continue;
    // The template closest to the end sets the limit. On a guide of 500 with templates ending at
    // 120 and 320, the distances are 380 and 180, so the row starts at 320 with 180 free.
    free = std::min(free, DistanceFromEnd(*reference, end, angle));
  }
  free = std::isfinite(free) ? std::max(free, 0.0) : 0;
  Angle = angle;
  RowLength = free;
  End = end;
  Start = {end.x - free * direction.x, end.y - free * direction.y, position.z};
  return true;
}

// RowLength stays 0 in this mode, so the start suits PlaceWithTexts, which does not test the row's
// length. The entity's rotation is taken as it is, not reduced to a row angle.
bool CTemplatePlacement::ChooseEntity(const dk::DkObjectId& entity) {
  dk::DkDatabase* db = CurrentDatabase();
  const auto* reference = db ? dynamic_cast<const dk::DkBlockReference*>(db->peek(entity.handle)) : nullptr;
  if (!reference) return false;
  Start = reference->position;
  Angle = reference->rotation;
  return true;
}

bool CTemplatePlacement::ChooseArea(TLayoutRequest& request, const dk::DkObjectId& entity) {
  // The row being left must be centred before the fields below are reset, because CentreMember
  // reads Start, End, Angle and Offset. In a drawn grid the members were already centred when
  // placed, and a second pass would shift them again.
  if (!RowMembers.empty() && (request.CentreRow || request.PlacementMode == 3)) {
    if (!CentresInCell(request))
      for (const dk::DkObjectId& member : RowMembers) CentreMember(member);
    areaValid_ = false;
  }
  RowMembers.clear();
  divisor_ = ScaleDivisor(request);
  RowLength = 0;
  Angle = 0;
  // The row begins after the first gap, converted to drawing units; a gap of zero or less adds
  // nothing.
  Offset = request.FirstGap > 0 ? request.FirstGap / divisor_ : 0;
  Start = End = {};
  bool ready = true;
  switch (request.PlacementMode) {
    case 0:
      ready = ChooseFreePoint(request);
      break;
    case 1:
      ready = ChooseAxis();
      break;
    case 2:
      ready = ChooseGuideArea();
      break;
    case 3:
      ready = grid_.ChooseCell(request, divisor_, Start, End);
      RowLength = End.x - Start.x;
      break;
    case 4:
      ready = ChooseOnGuide();
      break;
    case 5:
      ready = ChooseEntity(entity);
      break;
    default:
      // An unlisted mode counts as ready, with Start at the origin and a length of 0.
      break;
  }
  areaValid_ = ready;
  return ready;
}

// Moves a member by half the space left between the current Offset and End. With Start.x 10,
// Offset 60 and End.x 100 along X, the shift is (100 - 70) / 2 = 15. Members centred together get
// the same shift, so their spacing is kept.
void CTemplatePlacement::CentreMember(const dk::DkObjectId& reference) const {
  if (IsVertical())
    Move(reference, 0, (End.y - (Start.y + Offset * std::sin(Angle))) / 2);
  else
    Move(reference, (End.x - (Start.x + Offset * std::cos(Angle))) / 2, 0);
}

// A new group begins at the insertion point, whatever lies behind it in the block.
void CTemplatePlacement::AlignNewGroup(const dk::DkObjectId& reference) const {
  if (!newGroup_) return;
  dk::DkPoint3 minimum{}, maximum{}, p{};
  if (!Extents(reference, minimum, maximum, &p)) return;
  // With the insertion point at x = 50 and geometry from 44, the block moves by 6. Geometry that
  // already begins ahead of the point is not pulled back, and an oblique angle matches no branch.
  if (Near(Angle, 0) && p.x > minimum.x)
    Move(reference, p.x - minimum.x, 0);
  else if (Near(Angle, kPi / 2) && p.y > minimum.y)
    Move(reference, 0, p.y - minimum.y);
  else if (Near(Angle, kPi) && maximum.x > p.x)
    Move(reference, p.x - maximum.x, 0);
  else if (Near(Angle, 3 * kPi / 2) && maximum.y > p.y)
    Move(reference, 0, p.y - maximum.y);
}

bool CTemplatePlacement::PlaceNextTemplate(TLayoutRequest& request, bool inNewArea) {
  // Refused before anything is inserted, so no stray reference is left when no cell is ready.
  if (request.PlacementMode == 3 && !grid_.CellReady()) return false;
  divisor_ = ScaleDivisor(request);
  dk::DkObjectId reference;
  if (!PlaceTemplate(request, reference)) return false;
  dk::DkPoint3 minimum{}, maximum{}, position{};
  if (!Extents(reference, minimum, maximum, &position)) return false;
  // Within a group only the part ahead of the insertion point counts as length. For geometry from
  // 44 to 70 inserted at 50, a follower takes 20, while the first of a group takes the full 26
  // because AlignNewGroup moves it clear.
  if (!newGroup_) {
    if (Near(Angle, 0))
      minimum.x = position.x;
    else if (Near(Angle, kPi))
      maximum.x = position.x;
    else if (Near(Angle, kPi / 2))
      minimum.y = position.y;
    else
      maximum.y = position.y;
  }
  const int mode = request.PlacementMode;
  if (!request.KeepTexts) {
    const bool alongX = Near(Angle, 0) || Near(Angle, kPi);
    Offset += alongX ? maximum.x - minimum.x : maximum.y - minimum.y;
    // The trailing gap is part of Offset and so also counts in the overrun test below.
    if (request.Gap > 0) Offset += request.Gap / divisor_;
    if (mode != 0 && mode != 4) AlignNewGroup(reference);
    // Free placement and grid cells have no length to overrun. The inNewArea flag limits the retry
    // to one, which stops endless recursion when a template is longer than any row chosen.
    if (Offset > RowLength && mode != 0 && mode != 3 && !inNewArea) {
      EraseEntity(reference);
      // The erased reference has not joined RowMembers yet, so closing the old row here does not
      // touch it. A cancelled choice ends the placement.
      if (!ChooseArea(request)) return false;
      return PlaceNextTemplate(request, true);
    }
  }
  LayOutTemplateTexts(request, reference, minimum, maximum, Angle);
  // Templates placed freely or on a guide stay out of the list and are therefore not centred when
  // the row ends.
  if (mode != 0 && mode != 4) RowMembers.push_back(reference);
  if (CentresInCell(request)) CentreMember(reference);
  if (request.RowEnd == 2) {
    if (request.CentreRow || mode == 3) {
      if (!CentresInCell(request))
        for (const dk::DkObjectId& member : RowMembers) CentreMember(member);
      // Tells the caller through AreaValid that the next template needs a new area. Outside grid
      // mode and without CentreRow the area stays valid, and the next template goes on from the
      // current Offset.
      areaValid_ = false;
    }
    grid_.ResetCounters();
    RowMembers.clear();
    if (CDwg* view = CurrentDwg()) view->Invalidate();
  }
  if (GetCurrentConnector()) ScanCurrentDrawingSchema();
  return true;
}

bool CTemplatePlacement::PlaceWithTexts(TLayoutRequest& request, bool alignAtStart) {
  divisor_ = ScaleDivisor(request);
  dk::DkObjectId reference;
  if (!PlaceTemplate(request, reference)) return false;
  if (alignAtStart) {
    // AlignNewGroup does nothing unless the flag is set, so it is forced here whatever
    // PlaceTemplate decided from the name.
    newGroup_ = true;
    AlignNewGroup(reference);
  }
  dk::DkPoint3 minimum{}, maximum{};
  // Measured after the alignment, so that the texts are placed around the template where it
  // finally stands.
  if (!Extents(reference, minimum, maximum)) return false;
  LayOutTemplateTexts(request, reference, minimum, maximum, Angle);
  return true;
}

}  // namespace engine
