// Value classes of the wire network.
#include "connector/wire/wire_elements.h"

namespace qn {

// Copies, orders and sets up the small wire value objects. Each Assign accepts any position
// entity: the inherited position part goes through the base class in every case, the class's own
// fields follow only when a dynamic_cast finds the source to be of the same class.
void TWPin::Assign(const TEntityPos* source) {
  TEntityPos::Assign(source);
  const auto* pin = dynamic_cast<const TWPin*>(source);
  if (!pin) return;
  Tag = pin->Tag;
  Text = pin->Text;
  Key = pin->Key;
  PinType = pin->PinType;
  CblWayEndPoint = pin->CblWayEndPoint;
  Direction = pin->Direction;
  ExtraData = pin->ExtraData;
  CorrectPos = pin->CorrectPos;
  LinkIndex = pin->LinkIndex;
  WireLocked = pin->WireLocked;
  TerminalWithFConstraint = pin->TerminalWithFConstraint;
  Phase = pin->Phase;
  Connector = pin->Connector;
  // Reset even when this pin was paired before; a source that is no TWPin has returned above and
  // leaves both untouched.
  IOLinkWith = nullptr;
  LinkToTags = TSortedTagList();
}

TQnComparerRef<TWPin*> TWPin::GetCustomComparer() {
  return TQnComparer<TWPin*>::Construct(
      [](TWPin* const& a, TWPin* const& b) { return QString::compare(a->Key, b->Key, Qt::CaseSensitive); });
}

void TWLine::Assign(const TEntityPos* source) {
  if (const auto* line = dynamic_cast<const TWLine*>(source)) AssignLine(*line);
  else TEntityPos::Assign(source);
}

void TWLine::AssignLine(const TWLine& line) {
  TEntityPos::Assign(&line);
  LinkType = line.LinkType;
  LineLength = line.LineLength;
  SegmentIndex = line.SegmentIndex;
  Column = line.Column;
  Row = line.Row;
  HasMarkDistance = line.HasMarkDistance;
}

TWMarkRef::TWMarkRef() {
  // Set while the list is still empty, so no ID is placed under another order.
  SheetIDs.SetCaseSensitive(true);
  SheetIDs.SetUseLocale(false);
  SheetIDs.SetDuplicates(TDuplicates::dupIgnore);
  SheetIDs.SetSorted(true);
}

}  // namespace qn
