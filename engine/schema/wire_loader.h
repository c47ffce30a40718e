// A wire's electrical data: the extended data "QN_C" (colour, description, command flag,
// sections, note) and "QN_NF" (name, user texts, tag, alias, codes, pins, number, lists,
// revision), and the cable way, cable or bus it belongs to; with the curve's end points.
#pragma once

#include "engine/objects/xdata_record.h"

#include "platform/drawkit/dk_entities.h"

#include <vector>

namespace engine {

class CWireDataLoader : public CQnXData {
 public:
  // Registers "QN_C" and "QN_NF" in the current drawing.
  CWireDataLoader();
  // True when the entity is a line, arc or polyline of positive length.
  bool ReadValues(const dk::DkEntity& entity, const TResBuf* first) override;
  void WriteValues(const dk::DkEntity& entity, TResBuf*& tail) override;
  // The numbers of Sections, one per "¦"-ended part.
  std::vector<double> GetSectionValues() const;

  int32_t Revision = 0;
  QString WireName, TagList, ValueList, Tag, Alias, Location, Function, PinText;
  int32_t Number = 0;
  QString BusName, UserText1, UserText2;
  dk::DkPoint3 StartPoint, EndPoint, MidPoint;
  double Length = 0;
  bool IsPolyline = false;
  QString LayerName;  // the layer by name: the kit's entities name their layer, and the record wants the name
  int16_t ColourIndex = 0;
  QString ColourName, Description;
  int32_t CommandFlag = 1;
  QString Sections, Note;
  bool IsCableWay = false, IsCable = false, IsWireBus = false;
};

// One straight or arc piece of a wire.
struct TWireSegment {
  dk::DkPoint3 start, end;
  double radius = 0;
  int index = 0;
};
// A line's or arc's one segment, an open polyline's segments; none for anything else.
std::vector<TWireSegment> WireSegments(const dk::DkEntity& entity);

}  // namespace engine
