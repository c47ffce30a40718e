// Zones and wires of the wire model. A zone is the set of sub-zones, on any sheets, that
// carry one potential: sub-zones joined by pairs of wire returns that the link manager pairs.
// A wire is a set of zones that the drawing presents as one wire (sub-zones near each other
// on a sheet) and receives one mark.
//
// Joining walks with an explicit stack, not recursion: a chain of thousands of sheets joined
// by returns must not exhaust the thread's stack.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/collections/address_table.h"
#include "common/collections/probe_table.h"
#include "common/text/text_hash.h"
#include "connector/wire/wire_elements.h"
#include "connector/wire/wire_graph.h"
#include "connector/wire/wire_mark_parser.h"
#include "connector/wire/wire_resolve.h"

namespace qn {

class TQnEnt;
class TWManager;

// One join of two sub-zones, from the start side to the other: through a pair of returns, a
// pair of wire-bus end points (their symbols) or a pair of cable conductors (their cables).
struct TWReturnEdge {
  TQnEnt* Return1 = nullptr;
  TQnEnt* Return2 = nullptr;
  TWSubZoneNode* Node1 = nullptr;
  TWSubZoneNode* Node2 = nullptr;
  bool DirForward = true;
  // The nodes' sub-zones, noted as the join is made: the zone's data then reads neither node.
  TWSubZoneGraph* Sub1 = nullptr;
  TWSubZoneGraph* Sub2 = nullptr;
};

// The sort key of each sheet key, found once for all the zones of one analysis rather than
// once per join: the sheets do not change meanwhile.
struct TWSheetKeyMemo {
  std::unordered_map<QString, QString, TTextHash> SortKeys;
};

// The sub-zones of a zone by ID, walked in ID order. A zone is filled while it is analysed and
// read afterwards: the sub-zones are appended and put in order when first read, one array
// rather than a tree of nodes for a zone of thousands of sub-zones. No sub-zone is added while
// the list is walked.
class TWSubZoneList {
 public:
  using value_type = std::pair<QString, TWSubZoneGraph*>;
  using const_iterator = std::vector<value_type>::const_iterator;
  // Adds the sub-zone under its ID; false when it is held already (an ID names one sub-zone).
  bool Add(TWSubZoneGraph* z);
  size_t size() const { return FItems.size(); }
  bool empty() const { return FItems.empty(); }
  size_t count(const QString& id) const;
  const_iterator begin() const {
    Sort();
    return FItems.cbegin();
  }
  const_iterator end() const {
    Sort();
    return FItems.cend();
  }
  // The sub-zones in the order the analysis reached them: the nodes of the zone's return graph.
  const std::vector<TWSubZoneGraph*>& InAnalysisOrder() const { return FInOrder; }

 private:
  void Sort() const;
  std::vector<TWSubZoneGraph*> FInOrder;
  mutable std::vector<value_type> FItems;
  mutable bool FSorted = true;
  TAddressTable<TWSubZoneGraph, bool> FHeld;
};

// The frames of zone walks, kept by an analysis from one zone to the next: a walk across
// thousands of sheets stacks thousands of frames, whose room and link lists are then not made
// again for every zone.
class TWZoneWalk {
 public:
  TWZoneWalk();
  ~TWZoneWalk();
  TWZoneWalk(const TWZoneWalk&) = delete;
  TWZoneWalk& operator=(const TWZoneWalk&) = delete;

 private:
  friend class TWZone;
  struct TFrame;
  // The return pairs a walk joined, both directions, by entity (one entity per key); only
  // asked whether it holds a pair. One flat array: a zone over thousands of sheets joins
  // thousands.
  class TReturnPairs {
   public:
    bool Contains(const TQnEnt* a, const TQnEnt* b) const {
      return FTable.Find(Hash(a, b), [&](const TSlot& s) { return s.A == a && s.B == b; }) != nullptr;
    }
    // False when the pair is held already. Neither entity is nil.
    bool Add(const TQnEnt* a, const TQnEnt* b) {
      bool fresh = false;
      FTable.FindOrAdd(
          Hash(a, b), [&](const TSlot& s) { return s.A == a && s.B == b; },
          [&](TSlot& s) {
            s = {a, b};
            fresh = true;
          });
      return fresh;
    }
    size_t size() const { return FTable.Count(); }
    // Empty for the next walk. The array keeps its room while this walk filled a fair share
    // of it, so that emptying it costs about what filling it did; else it goes.
    void Reset() {
      const size_t count = FTable.Count();
      if (count == 0) return;
      FRoom = std::max(FRoom, count);
      if (8 * count >= FRoom) {
        FTable.Clear();
      } else {
        FTable.Release();
        FRoom = 0;
      }
    }

   private:
    struct TSlot {
      const TQnEnt* A = nullptr;  // nil: free
      const TQnEnt* B = nullptr;
    };
    static size_t Hash(const TQnEnt* a, const TQnEnt* b) {
      uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(a)) * 0x9e3779b97f4a7c15ULL;
      h ^= uint64_t(reinterpret_cast<uintptr_t>(b)) + (h >> 29);
      h *= 0xff51afd7ed558ccdULL;
      return size_t(h ^ (h >> 32));
    }
    struct TTraits {
      static constexpr size_t kMinSlots = 16;
      static constexpr size_t kGrowth = 2;
      static constexpr bool kRemoval = false;
      static bool Free(const TSlot& s) { return !s.A; }
      static size_t Hash(const TSlot& s) { return TReturnPairs::Hash(s.A, s.B); }
    };
    TProbeTable<TSlot, TTraits> FTable;
    size_t FRoom = 0;  // the most pairs held since the array was last let go
  };
  std::vector<TFrame> FFrames;  // the first FDepth in use
  size_t FDepth = 0;
  TReturnPairs FPairs;
};

class TWZone {
 public:
  explicit TWZone(TWManager* owner);
  const QString& ID() const { return FID; }

  // Gathers every sub-zone joined to `start` through returns, wire buses and cables, depth
  // first; `walk`, when given, lends its frames.
  void Analyze(TWSubZoneGraph* start, TWZoneWalk* walk = nullptr);
  // Start sheet, direction, link type, level flag, first line and marks found on the lines.
  void SetZoneData(TWSheetKeyMemo* memo = nullptr);
  // The constraints of its sub-zones, in ID order.
  void ExtractConstraints(std::vector<TWConstraint*>& list) const;
  // The sub-zones with paired input and output pins, in ID order.
  std::vector<TWSubZoneGraph*> PairedPinSubZones() const;
  // Whether a sub-zone has pins linked to other pins.
  bool AnyLinkedPins() const;
  // The phases of its sub-zones' pins and line notes, added to `phaseList` (natural order,
  // each once); the list's count.
  int AddAssignedPhases(TStringPaddedList& phaseList) const;
  // The same into a cleared list.
  int GetAssignedPhases(TStringPaddedList& phaseList) const;
  // Builds the head graph and the link graphs; nothing for a zone resolved already.
  void Resolve(bool logDebug);

  TWSubZoneList SubZones;
  std::vector<TWReturnEdge> ReturnEdges;        // in order of joining
  // Joined wire-bus end points (entity IDs), in series and through a parallel link edge, and
  // joined cable conductors (pin keys): both directions, each with the node on its first
  // key's side.
  using TJoinPairs = std::map<std::pair<QString, QString>, TWSubZoneNode*>;
  TJoinPairs WBEndPointPairs, WBEndPointPairsParallel, CableConductorPairs;
  // The nodes joined to `key` in `pairs`.
  static std::vector<TWSubZoneNode*> PartnerNodes(const TJoinPairs& pairs, const QString& key);
  TWLinkType LinkType = ltNone;
  bool ZoneHasLevelRef = false;
  QString StartSheetKey;
  std::vector<QString> SheetKeys;  // of its sub-zones, in key order, each once
  int ReturnDir = 0;  // 1 forward, -1 backward, 0 undecided
  std::unique_ptr<TWLine> FirstLine;
  std::map<QString, std::unique_ptr<TWMarkRef>> ExsistingMarksOnSheet;
  QStringList WireBusSignals;  // of a wire-bus zone's end points: sorted, each once
  bool ZoneResolved = false;
  std::unique_ptr<TWZoneResolution> Resolution;  // made by Resolve

 private:
  friend class TWZoneWalk;  // its frames hold joins
  // The sheet key the manager relates the sub-zone to.
  QString RelatedSheetKey(const TWSubZoneGraph* subZone) const;
  struct TJoin;
  void CollectJoins(TWSubZoneGraph* z, std::vector<TJoin>& joins);
  // Makes the join when its pair is new; the sub-zones it reaches, for Analyze to walk.
  std::vector<TWSubZoneGraph*> Join(const TJoin& join, bool& groupOpen);
  TWManager* FOwner;
  QString FID;
  // What the later phases ask of the sub-zones, gathered by SetZoneData while they are at hand:
  // in a large project a later walk of them waits on memory at each. A zone's sub-zones do not
  // change while it lives (a sheet built again drops the zones over it).
  struct TGathered {
    std::vector<TWConstraint*> Constraints;
    std::vector<TWSubZoneGraph*> PairedPinSubZones;
    bool AnyLinkedPins = false;
  };
  std::optional<TGathered> FGathered;
};

class TWWire {
 public:
  explicit TWWire(TWManager* owner);
  const QString& ID() const { return FID; }
  void ClearMarkData();
  // Gathers the zone and its neighbours, then the start sheet's first line.
  void LoadGraph(TWZone* zone);
  // The constraint's location and function whenever the mark carries a constraint (even
  // empty ones), else the sheet's.
  QString GetUbic() const;
  QString GetFunz() const;
  // Whether a sub-zone of its zones holds a return.
  bool HasWireReturns() const;
  // The phases assigned on its zones, into a cleared list (natural order, each once); the
  // list's count.
  int GetAssignedPhases(TStringPaddedList& phaseList) const;

  std::vector<TWZone*> Zones;  // in order of gathering
  TWLinkType LinkType = ltNone;
  std::map<QString, std::unique_ptr<TWMarkRef>> ExsistingMarksOnWire;
  std::unique_ptr<TWLine> FirstLine;
  TWZone* FirstZone = nullptr;
  QString StartSheetKey;
  std::vector<QString> SheetKeys;  // of its zones, in key order, each once
  std::map<QString, TWPin*> PinInputs, PinOutputs;  // paired pins of its sub-zones, by pin key
  TWWire* ParentWire = nullptr;  // the wire that feeds this one through a device, not owned
  TWPin* ParentPin = nullptr;    // the device's input pin on ParentWire
  bool Error = false;
  // The constraint that fixed its mark is a wire-bus end point for its link type: the mark
  // is the bus's, and meeting it on another wire is no repeat.
  bool LockedByWireBusEndPoint = false;
  int Position = -1;
  TWWireMarkData MarkData;

 private:
  TWManager* FOwner;
  QString FID;
};

// The numbering state of one sheet: its first index and the first and last wire numbered on
// it with the default format.
struct TWSheetInfo {
  bool FirstIndexAssigned = false;
  int FirstIndex = 0;
  QString PriorSheet;  // key of the analysed sheet before this one; empty for none
  TWWire* First = nullptr;
  TWWire* Last = nullptr;
};

void MergeMarkRefs(std::map<QString, std::unique_ptr<TWMarkRef>>& into,
                   const std::map<QString, std::unique_ptr<TWMarkRef>>& from, const QString& sheetKey);

}  // namespace qn
