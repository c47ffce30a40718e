// The wire graph of one sheet: its drawn lines turned into sub-zones (connected pieces of one
// link type), with the pins of components, the wire returns and the constraint symbols
// attached, the junctions classified (which edges at a node conduct to which), the nearby
// sub-zones grouped, and lookups from lines, returns and pins to their sub-zones.
//
// Walks over the sub-zones run in sub-zone ID order (fresh GUIDs), so ties that keep the
// first candidate depend on that order; tests seed the GUID source.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/text/text_hash.h"
#include "connector/wire/double_keys.h"
#include "connector/wire/wire_basic.h"
#include "connector/wire/wire_graph.h"

namespace qn {

class TQnEnt;
class TQnSheet;
class TWManager;

// What the sheet build reads of an entity's record, read in one go while the record's lines
// are in cache: records are large, and a project's do not stay in cache until its sheets are
// built.
struct TWEntityFacts {
  enum TKind : uint8_t { ekOther, ekLine, ekReturn, ekConstraint, ekExtDir };
  TKind Kind = ekOther;
  bool Erased = false;
  // Of lines: the mark distance, a mark text (POS_RIF), a note text or a host that may give
  // one, the link type, colour and segment values.
  bool HasIndRif = false;
  bool HasMark = false;
  bool HasNote = false;
  // The narrow fields together: a build lists one of these for every entity of a project.
  uint16_t ColorIndex = 0;
  TWLinkType LinkType = ltWire;
  int ValueCount = 0;
  const double* Values = nullptr;  // the record's own array
  TGraphPoint Pos;                 // of symbols
};
TWEntityFacts ReadEntityFacts(const REntData& d);

// An entity of the connector's sheet with the pins the model keeps for it (nil: none).
struct TWSheetMember {
  TQnEnt* Ent;
  const std::vector<std::unique_ptr<TWPin>>* Pins;
  TWEntityFacts Facts;
};

class TWSheet {
 public:
  explicit TWSheet(TWManager* owner);
  ~TWSheet();
  TWSheet(const TWSheet&) = delete;
  TWSheet& operator=(const TWSheet&) = delete;

  void Clear();
  // Rebuilds the sheet graph from the connector sheet's entities; nothing after Clear
  // without a manager or sheet. `members`, when given, lists every entity of the sheet in
  // key order with its pins; else the sheet's own set is sorted and the pins looked up.
  void Analyze(TQnSheet* sheet, const std::vector<TWSheetMember>* members = nullptr);

  TQnSheet* QnSheet() const { return FSh; }
  // The key the manager holds the sheet under (FOG_RIF¦DWG_NOM); null until it is held.
  const QString& Key() const { return FKey; }
  void SetKey(const QString& key) { FKey = key; }
  TGraphPointListSortMode SortPointMode() const { return FSortPointMode; }
  bool ForceOrderLRTB() const { return FForceOrderLRTB; }
  double GetReturnRadius() const;

  // Sub-zones in ID order.
  int Count() const { return int(FSubZones.size()); }
  const std::map<QString, std::unique_ptr<TWSubZoneGraph>>& SubZones() const { return FSubZones; }
  TWSubZoneGraph* GetItems(int index) const;
  // The edges of all its sub-zones.
  size_t EdgeCount() const;
  TWSubZoneGraph* Find(const QString& subZoneID) const;
  TWSubZoneNode* FindReturnNode(const QString& cidRif) const;
  bool FindPinNodes(const QString& pinKey, std::vector<TWSubZoneNode*>& nodes) const;
  bool FindPinNodes(const QString& cidRif, const QString& tag, std::vector<TWSubZoneNode*>& nodes) const;
  int GetSubZonesOfPin(const QString& pinKey, QStringList& subZoneIDs) const;
  int GetSubZonesOfPin(const QString& entityID, const QString& tag, QStringList& subZoneIDs) const;
  TWSubZoneGraph* GetSubZoneOfLine(const QString& cidRif) const;
  TWSubZoneGraph* GetSubZoneOfReturn(const QString& cidRif) const;
  bool GetSubZoneLines(const QString& subZoneID, QStringList& lineIDs) const;
  bool GetSubZoneReturns(const QString& subZoneID, QStringList& returnIDs) const;
  int LinesCount() const { return FLineToSubZone.CountA(); }
  int ReturnsCount() const { return int(OrderedReturns().size()); }
  TQnEnt* GetLines(int index) const { return static_cast<TQnEnt*>(FLineToSubZone.GetDataA(index)); }
  TQnEnt* GetReturns(int index) const { return OrderedReturns()[size_t(index)].second; }
  const TWLine* GetLongestLine(const QString& lineEntityID) const;
  int LineGroupsCount() const { return int(FLineGroups.size()); }
  int LongestLinesCount() const { return LineGroupsCount(); }
  TWLineGroup* GetLineGroups(int index) const { return FLineGroups[size_t(index)].get(); }
  const TWLine* GetLongestLines(int index) const { return FLineGroups[size_t(index)]->LongestLine.get(); }
  // The sub-zone itself and those near it; with `extended`, the whole closure.
  void GetProximityList(const QString& subZoneID, QStringList& proximityList, bool extended) const;
  const TQnKeyList<TQnEnt*>& NotAssignedConstraints() const { return FNotAssignedConstraints; }
  const TDoubleKeys& SubZoneProximity() const { return FSubZoneProximity; }

 private:
  struct TBuild;
  TWSubZoneGraph* NewSubZone(TWLinkType linkType);
  TWSubZoneEdge* AddLineEdge(TWSubZoneGraph* graph, TWSubZoneNode* n1, TWSubZoneNode* n2, TQnEnt* entity,
                             int segmentIndex, double radius);
  void AttachLineEntity(TWSubZoneEdge* edge, TQnEnt* entity);
  // Relates each line to the sub-zones whose edges carry it, once no sub-zone merges any more.
  void RelateLines();
  TWSubZoneGraph* MergeSubZones(TWSubZoneNode* n1, TWSubZoneNode* n2, bool& merged);
  void AttachPin(TWPin* pin, TWSubZoneNode* node);
  void AttachReturn(TQnEnt* ret, TWSubZoneNode* node);
  void AddConstraint(TWConstraint* constraint, TWSubZoneEdge* edge);
  void AddEntityConstraint(TQnEnt* entity, TWSubZoneEdge* edge);
  void AddPinConstraint(TWPin* pin, TWSubZoneEdge* edge);
  void BuildSubZones(const std::vector<TWSheetMember>* members);
  void AddSegment(TBuild& build, TQnEnt* entity, const TWEntityFacts& facts, const TGraphPoint& p1,
                  const TGraphPoint& p2, double radius, int segmentIndex);
  void AttachPinsAndSplitLines(TBuild& build, TWLinkType linkType);
  void AttachReturns(TBuild& build);
  void AttachConstraints(TBuild& build);
  void AnalyzeJunctions();
  bool ClassifyNode(TWSubZoneNode* node);
  void RegisterPinNodes(TWSubZoneGraph* subZone, TWSubZoneNode* node);
  void BuildLineGroups();
  void TestProximity(TWSubZoneGraph* z1, TWSubZoneGraph* z2);

  TWManager* FOwner;                             // not owned
  TWGraphPool* FGraphPool = new TWGraphPool;     // its sub-zones with their nodes, edges and lines; released
  TQnSheet* FSh = nullptr;                       // the connector's sheet
  QString FKey;
  TGraphPointListSortMode FSortPointMode;
  bool FForceOrderLRTB = false;
  std::map<QString, std::unique_ptr<TWSubZoneGraph>> FSubZones;  // by ID
  TDoubleKeys FLineToSubZone;                    // line ID - sub-zone ID, filled at the end of the build
  // The attached returns by ID, put in ID order when first asked for by position: their
  // sub-zones are their nodes' (FReturnNodeList), which the walks read instead.
  mutable std::vector<std::pair<QString, TQnEnt*>> FReturns;
  mutable bool FReturnsOrdered = true;
  const std::vector<std::pair<QString, TQnEnt*>>& OrderedReturns() const;
  // Pin key -> node, put in key order (a key's nodes as registered) once the junctions are
  // analysed: a sheet's pins are registered once and then only looked up.
  std::vector<std::pair<QString, TWSubZoneNode*>> FPinNodeList;
  // Return ID -> its node, the last given for an ID, in ID order once the returns are
  // attached: one array rather than a hash node per return; after the build the junction
  // pass moves a few returns to new nodes, and the rest only looks them up.
  std::vector<std::pair<QString, TWSubZoneNode*>> FReturnNodeList;
  bool FReturnNodesOrdered = true;
  void OrderReturnNodes();
  TWConstraintList FConstraintList{true};        // owns every constraint of the sheet
  TQnKeyList<TQnEnt*> FNotAssignedConstraints;
  TDoubleKeys FSubZoneProximity;
  std::vector<std::unique_ptr<TWLineGroup>> FLineGroups;
  const TQnEnt* FLastLineEntity = nullptr;  // the line entity of the last edge made, and its ID
  QString FLastLineID;
};

// Link types from a wire line's link code (HasSigla): 2 bundle, 3 cable, 4 bus, else wire.
TWLinkType LineLinkType(const REntData& e);
bool PinFitsLinkType(TWLinkType linkType, TWPinType pinType);

}  // namespace qn
