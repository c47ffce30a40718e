// What every wire class needs to place entities in a drawing: the order of positions (sheet,
// then rows or columns), a point store searched within a tolerance, entities with their
// position and the sorted list of them, the segment tests, the segments of a wire entity,
// the marks that constraint, return and wire-bus symbols carry in their tag, and the
// self-emptying lists through which the wire iterator hands out its results.
#pragma once

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <memory_resource>
#include <vector>

#include "common/collections/qn_key_list.h"
#include "connector/wire/graph_base.h"
#include "linkbase.h"

namespace qn {

class TQnEnt;

enum TGraphPointListSortMode { smTopBottomLeftRight = 0, smLeftRightTopBottom = 1 };

// -1, 0 or 1; equal when they differ by at most `delta` (a delta of 0 still allows the
// relative rounding of doubles, 1e-12). Inline: point searches call it for every key they pass.
inline int CompareValue(double a, double b, double delta) {
  const double eps = delta > 0 ? delta : std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  if (std::fabs(a - b) <= eps) return 0;
  return a < b ? -1 : 1;
}
// smLeftRightTopBottom: rows from the top, each left to right; smTopBottomLeftRight: columns
// from the left, each top to bottom.
int ComparePoints(const TGraphPoint& a, const TGraphPoint& b, TGraphPointListSortMode mode, double delta);

// Points by a major coordinate (X in mode 0, Y in mode 1) and a minor one, each with a data
// pointer; found within a square window.
class TGraphPointMatrix {
 public:
  TGraphPointMatrix() = default;
  // Its lists live in its own memory.
  TGraphPointMatrix(const TGraphPointMatrix&) = delete;
  TGraphPointMatrix& operator=(const TGraphPointMatrix&) = delete;
  void Clear();
  // REQUIRES: the mode is set before points are added.
  void SetSortMode(TGraphPointListSortMode mode) { FSortMode = mode; }
  TGraphPointListSortMode SortMode() const { return FSortMode; }
  void Add(const TGraphPoint& pt, void* data);
  // Some stored point within `delta` of `pt` in both coordinates (bounds included).
  bool Find(const TGraphPoint& pt, double delta) const;
  // `dataList` becomes the data of every point within the window; true when any.
  bool FindData(const TGraphPoint& pt, double delta, std::vector<void*>& dataList) const;
  // Ascending major, then minor key; false at the end.
  bool First();
  bool Next();
  TGraphPoint Get() const;
  void* GetData() const;

 private:
  using TPointList = std::pmr::multimap<double, void*>;  // minor key -> data, duplicates kept
  bool Window(const TGraphPoint& pt, double delta, std::vector<void*>* dataList) const;

  TGraphPointListSortMode FSortMode = smTopBottomLeftRight;
  // A matrix is filled, searched and dropped as a whole (a sheet build): its tree nodes come
  // from blocks of its own, given back together.
  std::pmr::monotonic_buffer_resource FMemory{4096};
  std::pmr::map<double, TPointList> FVector{&FMemory};  // exact major key -> its points
  std::pmr::map<double, TPointList>::const_iterator FMajor;
  TPointList::const_iterator FMinor;
  bool FIterating = false;
};

// An entity with its position in the drawing.
class TEntityPos {
 public:
  TEntityPos() = default;
  virtual ~TEntityPos() = default;
  TEntityPos(const TEntityPos&) = delete;
  TEntityPos& operator=(const TEntityPos&) = delete;
  virtual void Assign(const TEntityPos* source);
  void SetNull() { Entity = nullptr; }
  bool IsNull() const { return Entity == nullptr; }

  TQnEnt* Entity = nullptr;
  TGraphPoint PtPos;
  bool ForceOrderLRTB = false;  // row-wise whatever the list's mode
};

// By sheet (the connector's sheet sort key), then by position; two entries that both force
// row order compare row-wise.
int CompareEntityPos(const TEntityPos* a, const TEntityPos* b, bool useSheetUbiFun, bool orderByDwg,
                     TGraphPointListSortMode mode, double delta);

class TEntityPosList : public TQnKeyList<TEntityPos*> {
 public:
  explicit TEntityPosList(bool allowDuplicates = false) : TQnKeyList<TEntityPos*>(allowDuplicates) {}
  int CompareKeys(TEntityPos* const& a, TEntityPos* const& b) const override {
    return CompareEntityPos(a, b, UseSheetUbiFun, OrderByDwg, SortMode, Delta);
  }
  // Set before entries are added.
  bool UseSheetUbiFun = false;
  bool OrderByDwg = false;
  TGraphPointListSortMode SortMode = smLeftRightTopBottom;
  double Delta = 0;
};

// False for a vertical line (equal X values).
bool LineCoefficients(const TGraphPoint& a, const TGraphPoint& b, double& m, double& q);
// Tolerance 0.001. Crossing segments: Intersect with the crossing point. Collinear ones:
// Parallel, and Intersect when an end of B lies on A (no point given).
void SegmentsIntersect(const TGraphPoint& a1, const TGraphPoint& a2, const TGraphPoint& b1, const TGraphPoint& b2,
                       bool& parallel, bool& intersect, TGraphPoint* crossing = nullptr);
// Within [π/4, 3π/4] or [5π/4, 7π/4]; the angle is not reduced.
bool IsVerticalAngle(double angle);
bool EntIsWireConstraint(const REntData& e, bool includeWireBus);
// A cable constraint symbol ("VC") of the drawing named `dwg`, the name compared exactly.
bool EntIsCableConstraintOf(const REntData& e, const QString& dwg);

// "mark # part > level", the two parts in either order; all trimmed.
void SplitReturnMark(const QString& text, QString& mark, QString& hashPart, QString& levelPart);
QString JoinReturnMark(const QString& mark, const QString& hashPart, const QString& levelPart);
QString ReturnMarkText(const QString& text);
QString ReturnMarkLevel(const QString& text);
// "mark¦field2¦field3", the first field through SplitReturnMark.
void SplitReturnRecord(const QString& text, QString& mark, QString& hashPart, QString& levelPart, QString& field2,
                       QString& field3);
QString ReturnRecordLevel(const QString& text);

// Segment `counter` of a wire entity (six doubles each: start, end, radius, segment index);
// false when the array has no whole group there. `counter` moves on after a group.
bool GetWirePointPair(const REntData& e, int& counter, TGraphPoint& p1, TGraphPoint& p2, double& radius,
                      int& segmentIndex);
// The same of the record's `values` array of `count` doubles.
bool GetWirePointPair(const double* values, int count, int& counter, TGraphPoint& p1, TGraphPoint& p2,
                      double& radius, int& segmentIndex);
QString JoinTagAndPin(const QString& tag, const QString& pin, bool dotted);
bool WireHasIndRif(const REntData& e);

// A list whose enumerator empties it (freeing owned items) when it steps past the end.
template <class T>
class TIteratorList {
 public:
  class TIteratorEnumerator {
   public:
    explicit TIteratorEnumerator(TIteratorList* list) : FList(list) {}
    int Index() const { return FIndex; }
    // REQUIRES: 0 <= Index() < the list's count.
    T* Current() const { return FList->Items(FIndex); }
    bool MoveNext() {
      ++FIndex;
      if (FIndex >= FList->Count() && FList->ClearOnIterationEnd()) FList->Clear();
      return FIndex < FList->Count();
    }
    // The number of items when there is a first one, else 0.
    int Start() {
      FIndex = -1;
      const int count = FList->Count();
      return MoveNext() ? count : 0;
    }
    // The new index, or -1 past the end.
    int Next() { return MoveNext() ? FIndex : -1; }

   private:
    TIteratorList* FList;
    int FIndex = -1;
  };

  TIteratorList(bool ownsObjects, bool clearOnIterationEnd)
      : FOwnsObjects(ownsObjects), FClearOnIterationEnd(clearOnIterationEnd) {}
  ~TIteratorList() { Clear(); }
  TIteratorList(const TIteratorList&) = delete;
  TIteratorList& operator=(const TIteratorList&) = delete;

  void Add(T* item) { FItems.push_back(item); }
  int Count() const { return int(FItems.size()); }
  T* Items(int index) const { return FItems.at(size_t(index)); }
  void Clear() {
    std::vector<T*> items;
    items.swap(FItems);
    if (FOwnsObjects)
      for (T* item : items) delete item;
  }
  bool ClearOnIterationEnd() const { return FClearOnIterationEnd; }
  TIteratorEnumerator GetEnumerator() { return TIteratorEnumerator(this); }
  // The list's own enumerator.
  TIteratorEnumerator& Enum() {
    if (!FEnumerator) FEnumerator = std::make_unique<TIteratorEnumerator>(this);
    return *FEnumerator;
  }

 private:
  std::vector<T*> FItems;
  bool FOwnsObjects;
  bool FClearOnIterationEnd;
  std::unique_ptr<TIteratorEnumerator> FEnumerator;
};

}  // namespace qn
