// The small value classes of the wire network: where a wire can end (a pin), a pair of
// connector pins, a drawn line with its link type, the lines of a sub-zone and a mark
// reference.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "common/collections/qn_comparer.h"
#include "common/text/string_list.h"
#include "connector/ent_record.h"
#include "connector/wire/graph_pool.h"
#include "connector/wire/wire_basic.h"
#include "connector/wire/wire_params.h"

namespace qn {

class TWPin : public TEntityPos {
 public:
  TWPin() = default;
  QN_WIRE_POOLED_OBJECT
  // The position fields and the pin's own data; IOLinkWith becomes null and LinkToTags is
  // emptied, not copied.
  void Assign(const TEntityPos* source) override;
  // Pins ordered by Key, ordinal and case-sensitive.
  static TQnComparerRef<TWPin*> GetCustomComparer();

  QString Tag, Text, Key;
  TWPinType PinType = ptNone;
  int CblWayEndPoint = -1;
  TWPin* IOLinkWith = nullptr;  // the paired input or output pin, not owned
  TWPinDirection Direction = pdNone;
  TQnPin* ExtraData = nullptr;  // the entity's pin record, not owned
  bool CorrectPos = false;
  int LinkIndex = 0;
  TSortedTagList LinkToTags;
  bool WireLocked = false;
  // Its entity is a terminal with an F in its constraint text: told once when the pin is
  // made, so that a sheet build need not read the record again.
  bool TerminalWithFConstraint = false;
  QString Phase, Connector;
};

// The odd and the even member of a pair of connector pins; not owned.
struct TWPinPair {
  TWPin* Pin1 = nullptr;
  TWPin* Pin2 = nullptr;
};

class TWLine : public TEntityPos {
 public:
  QN_WIRE_POOLED_OBJECT
  void Assign(const TEntityPos* source) override;
  // Assign from a line known as such: the sheet build copies lines by the thousand.
  void AssignLine(const TWLine& line);
  const TGraphPoint& FirstPoint() const { return PtPos; }
  bool IsBusLine() const { return LinkType == ltWireBus; }

  TWLinkType LinkType = ltNone;
  double LineLength = 0;
  int SegmentIndex = 0;  // the segment that carries the text
  QString Column, Row;
  bool HasMarkDistance = false;
};

struct TWLineGroup {
  QN_WIRE_POOLED_OBJECT
  // Its longest line made in `pool` too (null: the heap).
  explicit TWLineGroup(TWGraphPool* pool = nullptr) : LongestLine(new (pool) TWLine) {}
  std::unique_ptr<TWLine> LongestLine;
  std::vector<std::unique_ptr<TWLine>> MarkDistanceLines;
  bool HasMarkerConstraints = false;
};

class TWMarkRef {
 public:
  TWMarkRef();
  TQnEnt* Entity = nullptr;
  int LineCount = 0;
  TStringList SheetIDs;  // sorted, case-sensitive, ordinal, duplicates ignored
};

}  // namespace qn
