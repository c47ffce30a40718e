// The sorted dictionary, its array, key lists and sorted lists: order, groups of equal keys,
// ownership of objects, comparers and growth.
#include "common/collections/dyn_array.h"
#include "common/collections/qn_dictionary.h"
#include "common/collections/qn_key_list.h"
#include "common/collections/qn_sort_list.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using qn::TDynArray;
using qn::TQnDictionary;
using TTextDict = TQnDictionary<QString, int>;

// An object whose live instances are counted, so a test sees what was freed; the sanitizer
// build reports a leak or a double free on its own.
struct TTracked {
  explicit TTracked(int AId = 0) : Id(AId) { ++Live; }
  ~TTracked() { --Live; }
  TTracked(const TTracked&) = delete;
  TTracked& operator=(const TTracked&) = delete;
  int Id;
  static inline int Live = 0;
};

class QnTrackedObjects : public ::testing::Test {
 protected:
  void SetUp() override { TTracked::Live = 0; }
  void TearDown() override { EXPECT_EQ(TTracked::Live, 0) << "objects left alive"; }
};

QStringList Keys(const TTextDict& d) {
  QStringList keys;
  for (const QString& key : d) keys << key;
  return keys;
}

QList<int> ValuesOf(const TTextDict& d) {
  QList<int> values;
  for (int value : d.Values()) values << value;
  return values;
}

// Keys in order and every group's DCount/DIndex as the dictionary promises them.
template <class K, class V>
void ExpectWellFormed(const TQnDictionary<K, V>& d) {
  for (int i = 0; i < d.Count();) {
    const int n = d.Items(i).DCount;
    ASSERT_GE(n, 1) << "at " << i;
    ASSERT_EQ(d.Items(i).DIndex, 0) << "at " << i;
    ASSERT_LE(i + n, d.Count());
    for (int j = 1; j < n; ++j) {
      ASSERT_EQ(d.CompareKeys(d.GetKey(i), d.GetKey(i + j)), 0) << "at " << i + j;
      ASSERT_EQ(d.Items(i + j).DIndex, j) << "at " << i + j;
      ASSERT_EQ(d.Items(i + j).DCount, 1) << "at " << i + j;
    }
    if (i + n < d.Count()) {
      ASSERT_LT(d.CompareKeys(d.GetKey(i), d.GetKey(i + n)), 0) << "at " << i + n;
    }
    if (!d.DuplicateAllowed()) {
      ASSERT_EQ(n, 1);
    }
    i += n;
  }
}

// ---------------------------------------------------------------- TDynArray

TEST(QnDynArray, CapacityStartsAt16AndGrowsByHalf) {
  TDynArray<int> a;
  EXPECT_EQ(a.Capacity(), 0);
  std::vector<int> seen;
  for (int i = 0; i < 200; ++i) {
    a.Add(i);
    if (seen.empty() || seen.back() != a.Capacity()) seen.push_back(a.Capacity());
  }
  EXPECT_EQ(seen, (std::vector<int>{16, 24, 36, 54, 81, 121, 181, 271}));

  const struct { int asked, count, expected; } cases[] = {
      {0, 0, 16}, {5, 3, 16}, {100, 3, 100}, {2, 40, 40},
  };
  for (const auto& c : cases) {
    TDynArray<int> b;
    for (int i = 0; i < c.count; ++i) b.Add(i);
    b.SetCapacity(c.asked);
    EXPECT_EQ(b.Capacity(), c.expected) << c.asked << "/" << c.count;
    EXPECT_EQ(b.Count(), c.count);
  }
}

// The same edits on a relocatable element type (moved as bytes) and on one that is not.
template <class T>
class QnDynArrayEdits : public ::testing::Test {};
using DynArrayTypes = ::testing::Types<QString, std::string>;
TYPED_TEST_SUITE(QnDynArrayEdits, DynArrayTypes);

template <class T>
T Text(const char* s) {
  return T(s);
}

template <class T>
QString Joined(const TDynArray<T>& a) {
  QString s;
  for (const T& x : a) {
    if constexpr (std::is_same_v<T, QString>)
      s += x;
    else
      s += QString::fromStdString(x);
  }
  return s;
}

TYPED_TEST(QnDynArrayEdits, InsertDeleteMove) {
  const struct {
    const char* name;
    std::function<void(TDynArray<TypeParam>&)> edit;
    const char* expected;
  } cases[] = {
      {"insert at front", [](auto& a) { a.Insert(0, Text<TypeParam>("x")); }, "xabcdef"},
      {"insert in middle", [](auto& a) { a.Insert(3, Text<TypeParam>("x")); }, "abcxdef"},
      {"insert at end", [](auto& a) { a.Insert(6, Text<TypeParam>("x")); }, "abcdefx"},
      {"insert default", [](auto& a) { a.Insert(2); }, "abcdef"},
      {"delete first", [](auto& a) { a.Delete(0); }, "bcdef"},
      {"delete run", [](auto& a) { a.Delete(1, 3); }, "aef"},
      {"delete tail", [](auto& a) { a.Delete(4, 2); }, "abcd"},
      {"delete nothing", [](auto& a) { a.Delete(6, 0); }, "abcdef"},
      {"move run up", [](auto& a) { a.Move(0, 2, 2); }, "cdabef"},
      {"move run down", [](auto& a) { a.Move(3, -3, 3); }, "defabc"},
      {"move one to end", [](auto& a) { a.Move(0, 5, 1); }, "bcdefa"},
      {"clear", [](auto& a) { a.Clear(); }, ""},
  };
  for (const auto& c : cases) {
    TDynArray<TypeParam> a;
    for (const char* s : {"a", "b", "c", "d", "e", "f"}) a.Add(Text<TypeParam>(s));
    c.edit(a);
    EXPECT_EQ(Joined(a), QString(c.expected)) << c.name;
  }
}

TYPED_TEST(QnDynArrayEdits, BadRangesChangeNothing) {
  const struct {
    const char* name;
    std::function<void(TDynArray<TypeParam>&)> edit;
  } cases[] = {
      {"insert past end", [](auto& a) { a.Insert(4, Text<TypeParam>("x")); }},
      {"insert before start", [](auto& a) { a.Insert(-1, Text<TypeParam>("x")); }},
      {"delete past end", [](auto& a) { a.Delete(2, 2); }},
      {"move out of the array", [](auto& a) { a.Move(1, 2, 1); }},
      {"move before start", [](auto& a) { a.Move(0, -1, 1); }},
  };
  for (const auto& c : cases) {
    TDynArray<TypeParam> a;
    for (const char* s : {"a", "b", "c"}) a.Add(Text<TypeParam>(s));
    EXPECT_THROW(c.edit(a), std::out_of_range) << c.name;
    EXPECT_EQ(Joined(a), QString("abc")) << c.name;
  }
}

TYPED_TEST(QnDynArrayEdits, CopiesAreIndependentAndSumsConcatenate) {
  TDynArray<TypeParam> a;
  for (int i = 0; i < 40; ++i) a.Add(Text<TypeParam>(i % 2 ? "a" : "b"));
  TDynArray<TypeParam> copy = a;
  copy.Delete(0, 39);
  EXPECT_EQ(a.Count(), 40);
  EXPECT_EQ(Joined(copy), QString("a"));
  TDynArray<TypeParam> sum = copy + copy + a;
  EXPECT_EQ(sum.Count(), 42);
  copy = sum;
  copy = std::move(a);
  EXPECT_EQ(copy.Count(), 40);
}

TEST(QnDynArray, QuickFindGivesFirstEqualOrInsertPosition) {
  TDynArray<int> a;
  for (int x : {1, 3, 3, 3, 7}) a.Add(x);
  const auto cmp = [](int l, int r) { return l < r ? -1 : (l > r ? 1 : 0); };
  const struct { int value; bool found; int index; } cases[] = {
      {0, false, 0}, {1, true, 0}, {2, false, 1}, {3, true, 1}, {5, false, 4}, {7, true, 4}, {9, false, 5},
  };
  for (const auto& c : cases) {
    int index = -1;
    EXPECT_EQ(a.QuickFind(c.value, index, cmp), c.found) << c.value;
    EXPECT_EQ(index, c.index) << c.value;
  }
  TDynArray<int> empty;
  int index = -1;
  EXPECT_FALSE(empty.QuickFind(1, index, cmp));
  EXPECT_EQ(index, 0);
}

// ---------------------------------------------------------------- order and search

TEST(QnDictionary, KeepsKeyOrderAndFindsInsertPositions) {
  TTextDict d;
  d.Add("C", 3);
  d.Add("A", 1);
  d.Add("B", 2);
  EXPECT_EQ(Keys(d), QStringList({"A", "B", "C"}));
  EXPECT_EQ(ValuesOf(d), QList<int>({1, 2, 3}));

  const struct { const char* key; bool found; int index; } cases[] = {
      {"A", true, 0}, {"AB", false, 1}, {"B", true, 1}, {"C", true, 2},
      {"0", false, 0}, {"D", false, 3}, {"a", false, 3},  // ordinal: lower case after upper
  };
  for (const auto& c : cases) {
    int index = -1;
    EXPECT_EQ(d.Find(c.key, index), c.found) << c.key;
    EXPECT_EQ(index, c.index) << c.key;
    EXPECT_EQ(d.Exists(c.key), c.found) << c.key;
  }
  int index = -1;
  EXPECT_FALSE(TTextDict().Find("A", index));
  EXPECT_EQ(index, 0);
}

TEST(QnDictionary, WithoutDuplicatesTheFirstValueStays) {
  TTextDict d;
  EXPECT_EQ(d.Add("B", 1), 0);
  EXPECT_EQ(d.Add("A", 2), 0);
  EXPECT_EQ(d.Add("B", 3), 1);
  EXPECT_EQ(d.Add("B", 4), 1);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.Get("B", -1), 1);
  EXPECT_EQ(d.Get("Z", -1), -1);
  EXPECT_EQ(d.FindValues("B"), QList<int>({1}));
  EXPECT_EQ(d.FindValues("Z"), QList<int>());
  int value = 0;
  EXPECT_FALSE(d.FindValue("Z", value));
  EXPECT_EQ(value, 0);

  d.AddOrSetValue("B", 5);
  d.AddOrSetValue("C", 6);
  EXPECT_EQ(Keys(d), QStringList({"A", "B", "C"}));
  EXPECT_EQ(ValuesOf(d), QList<int>({2, 5, 6}));
  ExpectWellFormed(d);
}

TEST(QnDictionary, EqualKeysStayTogetherInInsertionOrder) {
  TTextDict d(true);
  const std::pair<const char*, int> adds[] = {{"B", 10}, {"A", 1}, {"C", 30}, {"A", 2}, {"B", 20}, {"A", 3}};
  for (const auto& [key, value] : adds) d.Add(key, value);
  EXPECT_EQ(Keys(d), QStringList({"A", "A", "A", "B", "B", "C"}));
  EXPECT_EQ(ValuesOf(d), QList<int>({1, 2, 3, 10, 20, 30}));
  ExpectWellFormed(d);
  EXPECT_EQ(d.Items(0).DCount, 3);
  EXPECT_EQ(d.Items(1).DIndex, 1);
  EXPECT_EQ(d.Items(2).DIndex, 2);

  int index = -1, count = -1, value = 0;
  EXPECT_TRUE(d.Find("A", index, count));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(d.Find("B", index, count));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(d.Find("AA", index, count));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(d.FindValue("A", value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(d.FindValues("A"), QList<int>({1, 2, 3}));
  QList<int> list{99};
  EXPECT_FALSE(d.FindValues("Z", list));
  EXPECT_TRUE(list.isEmpty());

  // A new equal key goes behind its group; the position returned is its own.
  EXPECT_EQ(d.Add("A", 4), 3);
  EXPECT_EQ(d.FindValues("A"), QList<int>({1, 2, 3, 4}));
  // AddOrSetValue changes the first item of the group only.
  d.AddOrSetValue("B", 11);
  EXPECT_EQ(d.FindValues("B"), QList<int>({11, 20}));
  ExpectWellFormed(d);
}

TEST(QnDictionary, RemovingFromAGroupKeepsItWhole) {
  // A group of three between two single keys; each case removes one position.
  const struct { int position; QList<int> values; QList<int> group; } cases[] = {
      {0, {1, 2, 3, 20}, {1, 2, 3}},  // a single key before the group
      {1, {0, 2, 3, 20}, {2, 3}},     // the group's first: the next becomes first
      {2, {0, 1, 3, 20}, {1, 3}},
      {3, {0, 1, 2, 20}, {1, 2}},     // the group's last
      {4, {0, 1, 2, 3}, {1, 2, 3}},
      {5, {0, 1, 2, 3, 20}, {1, 2, 3}},   // outside: nothing
      {-1, {0, 1, 2, 3, 20}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    TTextDict d(true);
    for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{{"A", 0}, {"B", 1}, {"B", 2}, {"B", 3}, {"C", 20}})
      d.Add(key, value);
    d.Remove(c.position);
    EXPECT_EQ(ValuesOf(d), c.values) << c.position;
    EXPECT_EQ(d.FindValues("B"), c.group) << c.position;
    ExpectWellFormed(d);
  }
}

TEST(QnDictionary, DeleteRemovesTheWholeGroup) {
  TTextDict d(true);
  for (int i = 0; i < 5; ++i) d.Add("K", i);
  d.Add("A", 0);
  d.Add("Z", 0);
  EXPECT_TRUE(d.Delete("K"));
  EXPECT_FALSE(d.Delete("K"));
  EXPECT_EQ(Keys(d), QStringList({"A", "Z"}));
  // A key that is the dictionary's own (a reference into it) is safe to pass.
  EXPECT_TRUE(d.Delete(d.GetKey(0)));
  EXPECT_EQ(Keys(d), QStringList({"Z"}));
}

TEST(QnDictionary, SwitchingDuplicatesOffEmptiesIt) {
  TTextDict d(false);
  d.Add("A", 1);
  d.SetDuplicateAllowed(true);
  EXPECT_EQ(d.Count(), 1);
  d.Add("A", 2);
  d.SetDuplicateAllowed(true);
  EXPECT_EQ(d.Count(), 2);
  d.SetDuplicateAllowed(false);
  EXPECT_EQ(d.Count(), 0);
  EXPECT_FALSE(d.DuplicateAllowed());
}

TEST(QnDictionary, UniqueIterationVisitsEveryDistinctKeyOnce) {
  TTextDict d(true);
  for (const char* key : {"C", "A", "C", "B", "C", "A"}) d.Add(key, 0);
  struct Group { int index, count; bool operator==(const Group&) const = default; };
  std::vector<Group> groups;
  int index = -1, count = -1;
  d.StartIteratorUnique();
  while (d.StepIteratorUnique(index, count)) groups.push_back({index, count});
  EXPECT_EQ(groups, (std::vector<Group>{{0, 2}, {2, 1}, {3, 3}}));
  EXPECT_FALSE(d.StepIteratorUnique(index, count));
  d.StartIteratorUnique();
  EXPECT_TRUE(d.StepIteratorUnique(index, count));
  EXPECT_EQ(index, 0);

  TTextDict empty(true);
  empty.StartIteratorUnique();
  EXPECT_FALSE(empty.StepIteratorUnique(index, count));
}

TEST(QnDictionary, EnumeratorsWalkKeysAndValuesInOrder) {
  TTextDict d(true);
  d.Add("b", 2);
  d.Add("a", 1);
  d.Add("b", 3);
  QStringList keys;
  auto keyEnum = d.GetEnumerator();
  while (keyEnum.MoveNext()) keys << keyEnum.Current();
  EXPECT_EQ(keys, QStringList({"a", "b", "b"}));
  QList<int> values;
  auto valueEnum = d.AsValue().GetEnumerator();
  while (valueEnum.MoveNext()) values << valueEnum.Current();
  EXPECT_EQ(values, QList<int>({1, 2, 3}));
  EXPECT_FALSE(valueEnum.MoveNext());

  TTextDict empty;
  EXPECT_FALSE(empty.GetEnumerator().MoveNext());
  EXPECT_TRUE(empty.begin() == empty.end());
}

TEST(QnDictionary, AppendAndAssign) {
  TTextDict source(true);
  source.Add("b", 2);
  source.Add("a", 1);
  source.Add("b", 3);

  TTextDict target(false);
  target.Add("c", 9);
  target.Append(source);  // no duplicates here: the second "b" is not added
  EXPECT_EQ(Keys(target), QStringList({"a", "b", "c"}));
  target.Assign(source);  // options and items of the source
  EXPECT_TRUE(target.DuplicateAllowed());
  EXPECT_EQ(Keys(target), QStringList({"a", "b", "b"}));
  EXPECT_EQ(ValuesOf(target), QList<int>({1, 2, 3}));
  target.Assign(target);
  EXPECT_EQ(target.Count(), 3);
  target.Append(target);  // its own items once more, behind their groups
  EXPECT_EQ(ValuesOf(target), QList<int>({1, 1, 2, 3, 2, 3}));
  ExpectWellFormed(target);
}

// ---------------------------------------------------------------- ownership

using QnDictionaryOwnership = QnTrackedObjects;

TEST_F(QnDictionaryOwnership, OwnedValuesAreFreedWhenTheyGo) {
  using TObjDict = TQnDictionary<QString, TTracked*>;
  // A value replaced in place stays alive: its caller may still hold it, and frees it.
  TTracked* replaced = nullptr;
  const struct {
    const char* name;
    std::function<void(TObjDict&)> act;
    int alive;  // of the three added, and any added by the case
  } cases[] = {
      {"Remove frees", [](TObjDict& d) { d.Remove(0); }, 2},
      {"Remove keeping the object", [](TObjDict& d) { delete d.GetValue(0); d.Remove(0, true); }, 2},
      {"Delete frees the group", [](TObjDict& d) { d.Delete("B"); }, 1},
      {"Delete of a missing key", [](TObjDict& d) { d.Delete("Z"); }, 3},
      {"AddOrSetValue keeps the replaced value",
       [&](TObjDict& d) { replaced = d.GetValue(0); d.AddOrSetValue("A", new TTracked(9)); }, 4},
      {"AddOrSetValue with the same object", [](TObjDict& d) { d.AddOrSetValue("A", d.GetValue(0)); }, 3},
      {"SetValue keeps the replaced value", [&](TObjDict& d) { replaced = d.GetValue(1); d.SetValue(1, new TTracked(9)); }, 4},
      {"SetValue nil", [&](TObjDict& d) { replaced = d.GetValue(1); d.SetValue(1, nullptr); }, 3},
      {"Clear frees all", [](TObjDict& d) { d.Clear(); }, 0},
      {"switching duplicates off frees all", [](TObjDict& d) { d.SetDuplicateAllowed(false); }, 0},
  };
  for (const auto& c : cases) {
    {
      TObjDict d(true);
      d.SetOwnsValueObjects(true);
      d.Add("A", new TTracked(1));
      d.Add("B", new TTracked(2));
      d.Add("B", new TTracked(3));
      c.act(d);
      EXPECT_EQ(TTracked::Live, c.alive) << c.name;
      ExpectWellFormed(d);
    }
    delete replaced;
    replaced = nullptr;
    EXPECT_EQ(TTracked::Live, 0) << c.name << ": the dictionary frees the rest when it goes";
  }
}

TEST_F(QnDictionaryOwnership, OwnershipFollowsTheFlagsAtRemoval) {
  using TObjDict = TQnDictionary<TTracked*, TTracked*>;
  auto* key = new TTracked(1);
  auto* value = new TTracked(2);
  {
    TObjDict d;
    d.Add(key, value);
    d.SetOwnsKeyObjects(true);  // keys now, values stay the caller's
    d.Remove(0);
    EXPECT_EQ(TTracked::Live, 1);
  }
  delete value;

  // Not owning: the dictionary frees nothing.
  auto* a = new TTracked(1);
  {
    TQnDictionary<QString, TTracked*> d;
    d.Add("a", a);
    d.AddOrSetValue("a", a);
  }
  EXPECT_EQ(TTracked::Live, 1);
  delete a;

  // Keys and values both owned, freed by the destructor.
  {
    TObjDict d(true);
    d.SetOwnsKeyObjects(true);
    d.SetOwnsValueObjects(true);
    for (int i = 0; i < 50; ++i) d.Add(new TTracked(i), new TTracked(i));
    EXPECT_EQ(TTracked::Live, 100);
  }
}

TEST_F(QnDictionaryOwnership, ARefusedKeyStaysTheCallers) {
  TQnDictionary<QString, TTracked*> d;
  d.SetOwnsValueObjects(true);
  d.Add("a", new TTracked(1));
  auto* second = new TTracked(2);
  EXPECT_EQ(d.Add("a", second), 0);
  EXPECT_EQ(d.GetValue(0)->Id, 1);
  delete second;  // not stored, so not the dictionary's
}

// A subclass's hooks run for removals and clears, before anything is freed.
class TLoggingDict : public TQnDictionary<QString, TTracked*> {
 public:
  TLoggingDict() { SetOwnsValueObjects(true); }
  ~TLoggingDict() override { Clear(); }
  QStringList Log;

 protected:
  void BeforeRemove(int Index, bool NoDiposeObjects) override {
    Log << QString("remove %1 %2 alive %3").arg(Index).arg(NoDiposeObjects).arg(TTracked::Live);
  }
  void BeforeClear() override { Log << QString("clear %1").arg(Count()); }
};

TEST_F(QnDictionaryOwnership, HooksRunFirst) {
  TLoggingDict d;
  d.Add("a", new TTracked(1));
  d.Add("b", new TTracked(2));
  d.Remove(1);
  d.Remove(7);
  d.Clear();
  EXPECT_EQ(d.Log, QStringList({"remove 1 0 alive 2", "remove 7 0 alive 1", "clear 1"}));
}

// ---------------------------------------------------------------- comparers

int ByLength(const QString& l, const QString& r) { return int(l.size()) - int(r.size()); }

TEST(QnDictionaryComparers, CompareFunctionsDecideTheOrder) {
  // Lite function: by length only, so equal lengths are equal keys.
  TTextDict lite(&ByLength, true);
  for (const char* key : {"ccc", "a", "bb", "x"}) lite.Add(key, 0);
  EXPECT_EQ(Keys(lite), QStringList({"a", "x", "bb", "ccc"}));

  // Function object: case-insensitive text.
  TTextDict noCase([](const QString& l, const QString& r) { return QString::compare(l, r, Qt::CaseInsensitive); });
  noCase.Add("Beta", 1);
  noCase.Add("alpha", 2);
  noCase.Add("BETA", 3);
  EXPECT_EQ(Keys(noCase), QStringList({"alpha", "Beta"}));
  EXPECT_EQ(noCase.Get("beta", 0), 1);

  // Extended function: by length; on equal length it may hand over to the comparer.
  const struct { bool defer; QStringList keys; } cases[] = {
      {false, {"b", "bb"}},            // "a" equals "b": not added
      {true, {"a", "b", "bb"}},        // the default comparer tells them apart
  };
  for (const auto& c : cases) {
    TTextDict ex([defer = c.defer](const QString& l, const QString& r, bool& useComparer) {
      useComparer = defer;
      return ByLength(l, r);
    });
    for (const char* key : {"b", "bb", "a"}) ex.Add(key, 0);
    EXPECT_EQ(Keys(ex), c.keys) << c.defer;
  }
}

TEST(QnDictionaryComparers, CustomComparerAndTheDefault) {
  TTextDict d;
  EXPECT_EQ(d.CustomComparer(), nullptr);
  auto reverse = qn::TQnComparer<QString>::Construct([](const QString& l, const QString& r) { return QString::compare(r, l); });
  d.SetCustomComparer(reverse);
  for (const char* key : {"a", "c", "b"}) d.Add(key, 0);
  EXPECT_EQ(Keys(d), QStringList({"c", "b", "a"}));
  d.Clear();
  d.SetCustomComparer(nullptr);
  for (const char* key : {"a", "c", "b"}) d.Add(key, 0);
  EXPECT_EQ(Keys(d), QStringList({"a", "b", "c"}));

  // Numbers by value, also negative ones.
  TQnDictionary<int, int> numbers;
  for (int k : {10, -5, 3, 0, -20}) numbers.Add(k, k);
  QList<int> keys;
  for (int k : numbers) keys << k;
  EXPECT_EQ(keys, QList<int>({-20, -5, 0, 3, 10}));
}

// A subclass that orders tags by the number behind their first letter, then as text.
class TTagList : public qn::TQnKeyList<QString> {
 public:
  int CompareKeys(const QString& Left, const QString& Right) const override {
    const int byNumber = Left.mid(1).toInt() - Right.mid(1).toInt();
    return byNumber != 0 ? byNumber : TQnKeyList<QString>::CompareKeys(Left, Right);
  }
};

// A record key with no operators of its own and an override that orders it.
struct TCell {
  double X, Y;
};
class TCellDict : public TQnDictionary<TCell, int> {
 public:
  int CompareKeys(const TCell& Left, const TCell& Right) const override {
    return Left.Y != Right.Y ? (Left.Y < Right.Y ? -1 : 1) : (Left.X < Right.X ? -1 : (Left.X > Right.X ? 1 : 0));
  }
};

TEST(QnDictionaryComparers, SubclassComparisonIsUsedBySearches) {
  TTagList tags;
  for (const char* tag : {"X10", "K2", "X2", "A10", "B1"}) tags.Add(tag);
  EXPECT_EQ(QStringList(tags.begin(), tags.end()), QStringList({"B1", "K2", "X2", "A10", "X10"}));
  EXPECT_TRUE(tags.Exists("X2"));
  EXPECT_FALSE(tags.Exists("X3"));

  TCellDict cells;
  cells.Add({2, 1}, 1);
  cells.Add({1, 2}, 2);
  cells.Add({1, 1}, 3);
  EXPECT_EQ(QList<int>(cells.Values().begin(), cells.Values().end()), QList<int>({3, 1, 2}));
  EXPECT_EQ(cells.Get({1, 2}, 0), 2);
}

// Key classes that register their comparer.
struct TPart {
  explicit TPart(int ACode) : Code(ACode) {}
  virtual ~TPart() = default;
  int Code;
  static inline int Searches = 0;
  static qn::TQnComparerRef<TPart*> GetCustomComparer() {
    ++Searches;
    return qn::TQnComparer<TPart*>::Construct([](TPart* l, TPart* r) { return l->Code - r->Code; });
  }
};
struct TSubPart : TPart {
  using TPart::TPart;
};
struct TBrokenKey {
  int Code = 0;
  static qn::TQnComparerRef<TBrokenKey*> GetCustomComparer() { throw std::runtime_error("no comparer"); }
};

TEST(QnDictionaryComparers, ClassComparersComeFromTheRegistryOnce) {
  TPart p3(3), p1(1), p2(2);
  TQnDictionary<TPart*, int> byClass(false, true);
  TQnDictionary<TPart*, int> byClassAgain(false, true);
  TQnDictionary<TPart*, int> byIdentity(false, false);
  for (TPart* p : {&p3, &p1, &p2}) {
    byClass.Add(p, p->Code);
    byIdentity.Add(p, p->Code);
  }
  QList<int> codes;
  for (int code : byClass.Values()) codes << code;
  EXPECT_EQ(codes, QList<int>({1, 2, 3}));
  TPart other(2);
  EXPECT_TRUE(byClass.Exists(&other));    // same code: equal keys
  EXPECT_FALSE(byIdentity.Exists(&other));  // another object
  EXPECT_EQ(TPart::Searches, 1) << "the class's function runs once per key type";
  byClassAgain.Add(&p1, 1);

  // A derived class is ordered by its base's comparer.
  TSubPart s2(2), s1(1);
  TQnDictionary<TSubPart*, int> sub(false, true);
  sub.Add(&s2, 2);
  sub.Add(&s1, 1);
  EXPECT_EQ(sub.GetKey(0), &s1);

  // A throwing class function leaves the class with the identity order.
  TBrokenKey b1, b2;
  TQnDictionary<TBrokenKey*, int> broken(false, true);
  broken.Add(&b1, 1);
  broken.Add(&b2, 2);
  EXPECT_EQ(broken.Count(), 2);
  EXPECT_EQ(qn::ClassCustomComparer<TBrokenKey*>(), nullptr);
  EXPECT_EQ(qn::ClassCustomComparer<int>(), nullptr);
}

// ---------------------------------------------------------------- growth

TEST(QnDictionaryGrowth, CapacityStartsAt16AtTheFirstAddition) {
  TTextDict d;
  EXPECT_EQ(d.Capacity(), 0);
  std::vector<int> seen;
  for (int i = 0; i < 60; ++i) {
    d.Add(QString::number(i), i);
    if (seen.empty() || seen.back() != d.Capacity()) seen.push_back(d.Capacity());
  }
  EXPECT_EQ(seen, (std::vector<int>{16, 24, 36, 54, 81}));
  d.SetCapacity(10);
  EXPECT_EQ(d.Capacity(), 60);
}

TEST(QnDictionaryGrowth, ManyThousandsOfKeysMatchAModel) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> keys(0, 4999);
  TTextDict d(true);
  std::map<QString, QList<int>> model;
  for (int i = 0; i < 24000; ++i) {
    const QString key = QString("K%1").arg(keys(random));
    d.Add(key, i);
    model[key].append(i);
  }
  // Remove a third of the items, from random places in their groups.
  for (int i = 0; i < 8000; ++i) {
    const int index = int(random() % unsigned(d.Count()));
    const QString key = d.GetKey(index);
    const int place = d.Items(index).DIndex;
    model[key].removeAt(place);
    if (model[key].isEmpty()) model.erase(key);
    d.Remove(index);
  }
  ASSERT_EQ(d.Count(), 16000);
  ExpectWellFormed(d);

  int groups = 0, index = 0, count = 0;
  d.StartIteratorUnique();
  auto expected = model.begin();
  while (d.StepIteratorUnique(index, count)) {
    ASSERT_NE(expected, model.end());
    ASSERT_EQ(d.GetKey(index), expected->first);
    ASSERT_EQ(d.FindValues(expected->first), expected->second);
    ++groups;
    ++expected;
  }
  EXPECT_EQ(groups, int(model.size()));
}

TEST_F(QnTrackedObjects, ManyOwnedValuesReplacedAndRemoved) {
  TQnDictionary<int, TTracked*> d;
  d.SetOwnsValueObjects(true);
  for (int i = 0; i < 20000; ++i) d.Add((i * 7919) % 20000, new TTracked(i));
  for (int i = 0; i < 20000; i += 2) {
    TTracked* replaced = d.Get(i, nullptr);  // the caller's to free once replaced
    d.AddOrSetValue(i, new TTracked(-i));
    delete replaced;
  }
  for (int i = 0; i < 20000; i += 4) d.Delete(i);
  EXPECT_EQ(TTracked::Live, 15000);
  EXPECT_EQ(d.GetKey(0), 1);
  EXPECT_EQ(d.GetValue(1)->Id, -2);
  ExpectWellFormed(d);
}

// ---------------------------------------------------------------- key list and sorted list

TEST(QnKeyList, KeysCarryTheirData) {
  int x = 1, y = 2;
  qn::TQnKeyList<QString> list;
  EXPECT_EQ(list.Add("b", &y), 0);
  EXPECT_EQ(list.Add("a", &x), 0);
  EXPECT_EQ(list.Add("c"), 2);
  EXPECT_EQ(list.GetXData(0), &x);
  EXPECT_EQ(list.GetXData(2), nullptr);
  list.SetXData(2, &y);
  EXPECT_EQ(list.GetXData(2), &y);
  EXPECT_TRUE(list.Exists("c"));
}

TEST(QnSortList, InsertsBeforeEqualsAndFindsTheFirst) {
  qn::TQnSortList<int> list;
  for (int x : {3, 1, 2, 2}) list.Add(x);
  EXPECT_EQ(QList<int>(list.begin(), list.end()), QList<int>({1, 2, 2, 3}));
  const struct { int value, found, added; } cases[] = {
      {2, 1, 1}, {0, -1, 0}, {1, 0, 0}, {3, 3, 3}, {4, -1, 4},
  };
  for (const auto& c : cases) {
    qn::TQnSortList<int> l;
    for (int x : {1, 2, 2, 3}) l.Add(x);
    EXPECT_EQ(l.Find(c.value), c.found) << c.value;
    EXPECT_EQ(l.Add(c.value), c.added) << c.value;
  }
  qn::TQnSortList<int> empty;
  EXPECT_EQ(empty.Find(1), -1);
  EXPECT_EQ(empty.Add(1), 0);
}

TEST_F(QnTrackedObjects, SortListOwningFreesItsElements) {
  auto byId = [](TTracked* const& l, TTracked* const& r) { return l->Id - r->Id; };
  {
    qn::TQnSortList<TTracked*> list(byId, true);
    for (int id : {5, 1, 3}) list.Add(new TTracked(id));
    EXPECT_EQ(list[0]->Id, 1);
    TTracked probe(3);
    EXPECT_EQ(list.Find(&probe), 1);
    list.Delete(1);
    list.Delete(9);
    EXPECT_EQ(TTracked::Live, 3);  // two in the list, the probe
    list.Clear();
    EXPECT_EQ(TTracked::Live, 1);
    list.Add(new TTracked(7));
  }
  EXPECT_EQ(TTracked::Live, 0);
  TTracked kept(1);
  {
    qn::TQnSortList<TTracked*> list(byId, false);
    list.Add(&kept);
  }
  EXPECT_EQ(TTracked::Live, 1);
}

}  // namespace
