// A small generic graph: items of type T with optional value objects, joined by at most one
// relation per pair of items, walked depth first in creation order; and a tree on top of it
// (edges from parent to child). The cloud file tree is its one user.
//
// No locks: a graph belongs to one thread at a time.
#pragma once

#include "common/collections/qn_dictionary.h"
#include "common/qn_error.h"

#include <QList>

#include <compare>
#include <functional>
#include <set>
#include <utility>

namespace qn::cloud {

enum TRBrowsingDirection { bdBoth = 0, bdDirect = 1, bdInverse = 2, bdDenied = 3 };

template <class T>
struct TRPair {
  T D0;
  T D1;
};

// What relations know of their graph: how items compare.
template <class T>
class TRGraphBase {
 public:
  virtual ~TRGraphBase() = default;
  // 0 when equal, negative when A sorts first.
  virtual int Compare(const T& A, const T& B) const = 0;
  virtual QList<T> GetRelated(const T& AData) const = 0;
};

template <class T>
class TRAtom {
 public:
  virtual ~TRAtom() = default;
  virtual void Assign(const TRAtom& ASource) { FOwner = ASource.FOwner; }
  TRGraphBase<T>* Owner() const { return FOwner; }
  void SetOwner(TRGraphBase<T>* AOwner) { FOwner = AOwner; }

 private:
  TRGraphBase<T>* FOwner = nullptr;  // the graph the atom belongs to
};

template <class T>
class TRRelation : public TRAtom<T> {
 public:
  TRRelation() = default;
  void Assign(const TRAtom<T>& ASource) override {
    TRAtom<T>::Assign(ASource);
    if (const auto* relation = dynamic_cast<const TRRelation*>(&ASource)) {
      Pair = relation->Pair;
      FDirection = relation->FDirection;
    }
  }
  virtual TRBrowsingDirection Direction() const { return FDirection; }
  virtual void SetDirection(TRBrowsingDirection Value) { FDirection = Value; }
  const T& D0() const { return Pair.D0; }
  const T& D1() const { return Pair.D1; }

  // The end that is not AData; raises when AData is neither end.
  T GetOther(const T& AData) const {
    if (Same(AData, Pair.D0)) return Pair.D1;
    if (Same(AData, Pair.D1)) return Pair.D0;
    throw EQnError(QStringLiteral("Value not in TRRelation!"));
  }

  // May the relation be walked starting from StartData? Backward swaps the one-way kinds.
  virtual bool CheckBrowsingDirection(const T& StartData, bool Backward) const {
    TRBrowsingDirection direction = Direction();
    if (Backward && direction == bdDirect) direction = bdInverse;
    else if (Backward && direction == bdInverse) direction = bdDirect;
    switch (direction) {
      case bdBoth: return true;
      case bdDirect: return Same(StartData, Pair.D0);
      case bdInverse: return Same(StartData, Pair.D1);
      case bdDenied: return false;
    }
    return false;
  }

  TRPair<T> Pair;

 protected:
  bool Same(const T& A, const T& B) const { return this->Owner() ? this->Owner()->Compare(A, B) == 0 : A == B; }
  TRBrowsingDirection FDirection = bdBoth;
};

// A tree edge runs from the parent (D0) to the child (D1).
template <class T>
class TRTreeEdge : public TRRelation<T> {
 public:
  TRTreeEdge() { this->FDirection = bdDirect; }
};

template <class T, class TValue, class TRelation>
class TRGraph : public TRGraphBase<T> {
 public:
  using TRCompareFunc = std::function<int(const T& A, const T& B)>;
  using TRBrowseProcEx =
      std::function<void(const T& AData, const T& Other, TRelation* Relation, int Level, bool& Skip, bool& Stop)>;
  using TRBrowseProc = std::function<void(const T& AData, const T& Other, TRelation* Relation, bool& Skip, bool& Stop)>;
  // One step of a walk.
  struct TRPathSegment {
    T Value;
    const TRelation* Relation;
  };

  TRGraph() : TRGraph(TRCompareFunc()) {}
  explicit TRGraph(TRCompareFunc ACompareFunc)
      : FCompareFunc(std::move(ACompareFunc)),
        FDataDict([this](const T& A, const T& B) { return Compare(A, B); }),
        FPair2Relation([this](const TRPair<T>& A, const TRPair<T>& B) { return ComparePairs(A, B); }),
        FData2Relation([this](const T& A, const T& B) { return Compare(A, B); }, true) {
    FPair2Relation.SetOwnsValueObjects(true);
  }
  ~TRGraph() override {
    FData2Relation.Clear();
    FPair2Relation.Clear();
    FDataDict.Clear();
  }
  TRGraph(const TRGraph&) = delete;
  TRGraph& operator=(const TRGraph&) = delete;

  int Compare(const T& A, const T& B) const override {
    if (FCompareFunc) return FCompareFunc(A, B);
    if constexpr (requires { A.compare(B); }) {
      const int c = A.compare(B);  // exact, case-sensitive for strings
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
      return A < B ? -1 : (B < A ? 1 : 0);
    }
  }

  const TQnDictionary<T, TValue*>& Data() const { return FDataDict; }
  // Every relation, in the order of the pair dictionary.
  QList<TRelation*> Relations() const {
    QList<TRelation*> all;
    for (TRelation* r : FPair2Relation.Values()) all.append(r);
    return all;
  }

  void Clear() {
    FData2Relation.Clear();
    FPair2Relation.Clear();
    FDataDict.Clear();
  }

  virtual void Add(const T& AData, TValue* AValue, bool ReplaceValueIfExists) {
    if (ReplaceValueIfExists) {
      FDataDict.AddOrSetValue(AData, AValue);
    } else if (!FDataDict.Exists(AData)) {
      FDataDict.Add(AData, AValue);
    }
  }
  bool IsAdded(const T& AData) const { return FDataDict.Exists(AData); }

  TRelation* Relate(const T& D0, const T& D1) {
    if (!FDataDict.Exists(D0)) FDataDict.Add(D0, nullptr);
    if (!FDataDict.Exists(D1)) FDataDict.Add(D1, nullptr);
    TRelation* existing = nullptr;
    if (FPair2Relation.FindValue(TRPair<T>{D0, D1}, existing)) return existing;
    auto* relation = new TRelation();
    relation->SetOwner(this);
    relation->Pair = TRPair<T>{D0, D1};
    FPair2Relation.Add(relation->Pair, relation);
    FData2Relation.Add(D0, relation);
    FData2Relation.Add(D1, relation);
    return relation;
  }

  // The relations of AData in creation order (a relation with itself comes twice).
  QList<TRelation*> GetRelations(const T& AData) const { return FData2Relation.FindValues(AData); }

  QList<T> GetRelated(const T& AData) const override {
    QList<T> related;
    for (TRelation* r : GetRelations(AData)) related.append(r->GetOther(AData));
    return related;
  }

  void Divide(const T& D0, const T& D1) {
    const TRPair<T> pair{D0, D1};
    TRelation* relation = nullptr;
    if (!FPair2Relation.FindValue(pair, relation)) return;
    RemoveEntry(relation->D0(), relation);
    RemoveEntry(relation->D1(), relation);
    int index;
    if (FPair2Relation.Find(pair, index)) FPair2Relation.Remove(index);
  }

  void Isolate(const T& AData, bool RemoveIt) {
    // The pairs are copied first: a relation of the item with itself is listed twice, and the
    // first Divide frees it.
    QList<TRPair<T>> pairs;
    for (const TRelation* r : GetRelations(AData)) pairs.append(r->Pair);
    for (const TRPair<T>& pair : pairs) Divide(pair.D0, pair.D1);
    if (RemoveIt) FDataDict.Delete(AData);
  }

  void Replace(const T& AOldData, const T& ANewData) {
    if (FDataDict.Exists(ANewData) || !FDataDict.Exists(AOldData)) return;
    FDataDict.Add(ANewData, nullptr);
    QList<TRPair<T>> pairs;
    for (TRelation* r : GetRelations(AOldData)) pairs.append(r->Pair);
    for (const TRPair<T>& p : pairs) {
      if (Compare(p.D0, AOldData) != 0) Relate(p.D0, ANewData);
      else Relate(ANewData, p.D1);
    }
    Isolate(AOldData, true);
  }

  virtual bool CheckRelationDirection(const TRelation* Relation, const T& AData, bool Backward) const {
    return Relation->CheckBrowsingDirection(AData, Backward);
  }

  void Browse(const T& StartValue, const TRBrowseProcEx& ABrowseProc, bool Backward) {
    TVisited visited(TSegmentLess{this});
    bool stop = false;
    BrowseInternal(StartValue, nullptr, 0, ABrowseProc, visited, Backward, stop);
  }
  void Browse(const T& StartValue, const TRBrowseProc& ABrowseProc, bool Backward) {
    Browse(
        StartValue,
        TRBrowseProcEx([&](const T& AData, const T& Other, TRelation* R, int, bool& Skip, bool& Stop) {
          ABrowseProc(AData, Other, R, Skip, Stop);
        }),
        Backward);
  }

 protected:
  TQnDictionary<T, TValue*>& DataDict() { return FDataDict; }

 private:
  struct TSegmentLess {
    const TRGraph* Graph;
    bool operator()(const TRPathSegment& A, const TRPathSegment& B) const {
      const int c = Graph->Compare(A.Value, B.Value);
      if (c != 0) return c < 0;
      return std::less<const TRelation*>()(A.Relation, B.Relation);
    }
  };
  using TVisited = std::set<TRPathSegment, TSegmentLess>;

  // Pairs compare without regard to their order.
  int ComparePairs(const TRPair<T>& A, const TRPair<T>& B) const {
    const bool swapA = Compare(A.D1, A.D0) < 0;
    const bool swapB = Compare(B.D1, B.D0) < 0;
    const T& a0 = swapA ? A.D1 : A.D0;
    const T& a1 = swapA ? A.D0 : A.D1;
    const T& b0 = swapB ? B.D1 : B.D0;
    const T& b1 = swapB ? B.D0 : B.D1;
    const int c = Compare(a0, b0);
    return c != 0 ? c : Compare(a1, b1);
  }

  // The entry of ARelation under AKey, searched from the key's last entry back.
  void RemoveEntry(const T& AKey, const TRelation* ARelation) {
    int index, count;
    if (!FData2Relation.Find(AKey, index, count)) return;
    for (int i = index + count - 1; i >= index; --i) {
      if (FData2Relation.GetValue(i) == ARelation) {
        FData2Relation.Remove(i);
        return;
      }
    }
  }

  void BrowseInternal(const T& AData, TRelation* ARelation, int Level, const TRBrowseProcEx& ABrowseProc,
                      TVisited& Visited, bool Backward, bool& Stop) {
    if (Stop) return;
    if (!Visited.insert(TRPathSegment{AData, ARelation}).second) return;
    for (TRelation* r : GetRelations(AData)) {
      if (r == ARelation) continue;
      if (!CheckRelationDirection(r, AData, Backward)) continue;
      if (!Visited.insert(TRPathSegment{AData, r}).second) continue;
      const T other = r->GetOther(AData);
      bool skip = false;
      ABrowseProc(AData, other, r, Level, skip, Stop);
      if (Stop) return;
      if (!skip) BrowseInternal(other, r, Level + 1, ABrowseProc, Visited, Backward, Stop);
      if (Stop) return;
    }
  }

  TRCompareFunc FCompareFunc;                           // replaces the default comparison when set
  TQnDictionary<T, TValue*> FDataDict;                  // item -> value object (owned when the subclass says)
  TQnDictionary<TRPair<T>, TRelation*> FPair2Relation;  // unordered pair -> relation, owning
  TQnDictionary<T, TRelation*> FData2Relation;          // item -> its relations, in creation order
};

template <class T, class TValue>
class TRTree : public TRGraph<T, TValue, TRTreeEdge<T>> {
 public:
  using Base = TRGraph<T, TValue, TRTreeEdge<T>>;
  using Base::Base;
  using TEdge = TRTreeEdge<T>;

  // The top of AData's chain of parents (AData itself when it has none).
  T Root(const T& AData) {
    T last = AData;
    this->Browse(
        AData, typename Base::TRBrowseProc([&](const T&, const T& Other, TEdge*, bool&, bool&) { last = Other; }),
        true);
    return last;
  }

  // Every item without a parent, in the data dictionary's order.
  QList<T> Roots() {
    QList<T> roots;
    const QList<T> items(this->Data().begin(), this->Data().end());
    for (const T& item : items) {
      bool stepped = false;
      this->Browse(
          item,
          typename Base::TRBrowseProc([&](const T&, const T&, TEdge*, bool&, bool& Stop) {
            stepped = true;
            Stop = true;
          }),
          true);
      if (!stepped) roots.append(item);
    }
    return roots;
  }

  bool Parent(const T& AData, T& ParentData) const {
    for (TEdge* r : this->GetRelations(AData)) {
      if (this->Compare(r->D1(), AData) == 0) {
        ParentData = r->D0();
        return true;
      }
    }
    return false;
  }

  QList<T> Children(const T& AData) const {
    QList<T> children;
    for (TEdge* r : this->GetRelations(AData))
      if (this->Compare(r->D0(), AData) == 0) children.append(r->D1());
    return children;
  }

  bool FindNode(const T& AData, TValue*& ANode) const {
    TValue* value = nullptr;
    if (!this->Data().FindValue(AData, value)) return false;
    ANode = value;
    return true;
  }

  // Removes every descendant of AData, and AData itself with IncludeStartData.
  void DeleteEdge(const T& AData, bool IncludeStartData) {
    TQnDictionary<T, bool> items([this](const T& A, const T& B) { return this->Compare(A, B); });
    this->Browse(
        AData,
        typename Base::TRBrowseProc([&](const T&, const T& Other, TEdge*, bool&, bool&) { items.Add(Other, true); }),
        false);
    if (IncludeStartData) items.Add(AData, true);
    const QList<T> keys(items.begin(), items.end());
    for (const T& item : keys) {
      if (!IncludeStartData && this->Compare(item, AData) == 0) continue;
      this->Isolate(item, true);
    }
  }
};

}  // namespace qn::cloud
