// The two-way pair collections: both sides kept in step, answered from either side.
#include "common/collections/qn_pairs.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <random>
#include <set>

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using TTextPairs = qn::TQnPairsDictionary<QString, void*, QString, void*>;
using TSimple = qn::TQnSimplePairs<QString, QString>;

int p1, p2, q1, q2, q3;  // the values: only their addresses matter

// Every key of a side with its related keys, as "key:r1,r2".
template <class Side>
QStringList Dump(const Side& side) {
  QStringList out;
  for (int i = 0; i < side.Count(); ++i) {
    QStringList related;
    for (const QString& r : side.GetValue(i)->Pairs) related << r;
    out << side.GetKey(i) + ":" + related.join(",");
  }
  return out;
}

// Both sides tell the same relation.
void ExpectInStep(const TTextPairs& d) {
  for (int i = 0; i < d.KeysA().Count(); ++i)
    for (const QString& b : d.KeysA().GetValue(i)->Pairs)
      EXPECT_TRUE(d.KeysB().PairExists(b, d.KeysA().GetKey(i))) << d.KeysA().GetKey(i).toStdString() << "-" << b.toStdString();
  for (int i = 0; i < d.KeysB().Count(); ++i)
    for (const QString& a : d.KeysB().GetValue(i)->Pairs)
      EXPECT_TRUE(d.Exists(a, d.KeysB().GetKey(i)));
}

TEST(QnPairs, EditsKeepBothSidesInStep) {
  const struct {
    const char* name;
    std::function<void(TTextPairs&)> act;
    QStringList sideA, sideB;
  } cases[] = {
      {"keys sorted, first value kept",
       [](TTextPairs& d) {
         d.Add("b", "x", &p1, &q1);
         d.Add("a", "x", &p2, &q2);
       },
       {"a:x", "b:x"}, {"x:a,b"}},
      {"the same pair twice is one pair",
       [](TTextPairs& d) {
         d.Add("a", "x", &p1, &q1);
         d.Add("a", "x", &p1, &q1);
       },
       {"a:x"}, {"x:a"}},
      {"removing the only pair empties both sides",
       [](TTextPairs& d) {
         d.Add("a", "x", &p1, &q1);
         d.Remove("a", "x");
       },
       {}, {}},
      {"removing a pair that is not there",
       [](TTextPairs& d) {
         d.Add("a", "x", &p1, &q1);
         d.Remove("a", "y");
         d.Remove("z", "x");
       },
       {"a:x"}, {"x:a"}},
      {"RemoveA drops other-side keys left alone",
       [](TTextPairs& d) {
         d.Add("a", "x", &p1, &q1);
         d.Add("a", "y", &p1, &q2);
         d.Add("b", "x", &p2, &q1);
         d.RemoveA("a");
       },
       {"b:x"}, {"x:b"}},
      {"RemoveB mirrors it",
       [](TTextPairs& d) {
         d.Add("a", "x", &p1, &q1);
         d.Add("b", "x", &p2, &q1);
         d.Add("b", "y", &p2, &q2);
         d.RemoveB("x");
       },
       {"b:y"}, {"y:b"}},
      {"RemoveA of a missing key", [](TTextPairs& d) { d.Add("a", "x", &p1, &q1); d.RemoveA("x"); }, {"a:x"}, {"x:a"}},
      {"a key without pairs stays until removed",
       [](TTextPairs& d) {
         d.AddA("k", &p1);
         d.AddB("m", &q1);
         d.Add("k", "x", &p2, &q2);
       },
       {"k:x"}, {"m:", "x:k"}},
      {"a key passed from the collection itself",
       [](TTextPairs& d) {
         d.Add("a", "x", &p1, &q1);
         d.Add("b", "x", &p2, &q1);
         d.Remove(d.KeysA().GetKey(0), d.KeysB().GetKey(0));
         d.RemoveA(d.KeysA().GetKey(0));
       },
       {}, {}},
      {"Clear", [](TTextPairs& d) { d.Add("a", "x", &p1, &q1); d.AddA("b", &p2); d.Clear(); }, {}, {}},
  };
  for (const auto& c : cases) {
    TTextPairs d;
    c.act(d);
    EXPECT_EQ(Dump(d.KeysA()), c.sideA) << c.name;
    EXPECT_EQ(Dump(d.KeysB()), c.sideB) << c.name;
    ExpectInStep(d);
  }
}

TEST(QnPairs, ValuesAreTheFirstGiven) {
  TSimple d;
  d.Add("b", "x", &p1, &q1);
  d.Add("a", "x", &p2, &q2);
  d.Add("a", "y", &p1, &q3);
  void* value = nullptr;
  EXPECT_TRUE(d.FindValueB("x", value));
  EXPECT_EQ(value, &q1);
  EXPECT_TRUE(d.FindValueA("a", value));
  EXPECT_EQ(value, &p2);
  EXPECT_FALSE(d.FindValueA("z", value));
  EXPECT_EQ(d.GetValueA(1), &p1);  // "b"
  EXPECT_EQ(d.GetValueB(1), &q3);  // "y"

  d.AddA("k", &p1);
  EXPECT_EQ(d.FindRelatedToACount("k"), 0);
  EXPECT_TRUE(d.FindValueA("k", value));
  EXPECT_EQ(value, &p1);
  EXPECT_EQ(d.FindRelatedToACount("a"), 2);
  EXPECT_EQ(d.FindRelatedToBCount("x"), 2);
  EXPECT_EQ(d.FindRelatedToACount("none"), 0);

  // The other side's values of the related keys, in order.
  QList<void*> values{&p1};
  EXPECT_TRUE(d.FindValuesRelatedToA("a", values));
  EXPECT_EQ(values, QList<void*>({&q1, &q3}));
  EXPECT_TRUE(d.FindValuesRelatedToB("x", values));
  EXPECT_EQ(values, QList<void*>({&p2, &p1}));
  EXPECT_FALSE(d.FindValuesRelatedToA("z", values));
  EXPECT_EQ(values.size(), 2) << "untouched";

  const struct { const char* key; int index; bool found; void* value; } cases[] = {
      {"a", 0, true, &q1}, {"a", 1, true, &q3}, {"a", 2, false, nullptr}, {"a", -1, false, nullptr},
      {"k", 0, false, nullptr}, {"z", 0, false, nullptr},
  };
  for (const auto& c : cases) {
    void* v = nullptr;
    EXPECT_EQ(d.FindValueRelatedToA(c.key, c.index, v), c.found) << c.key << c.index;
    EXPECT_EQ(v, c.value) << c.key << c.index;
  }
}

TEST(QnPairs, RelatedKeysByPositionAndByKey) {
  TSimple d;
  for (const char* b : {"z", "x", "y"}) d.Add("a", b);
  d.Add("b", "x");

  QStringList keys;
  d.GetRelatedToA(0, keys, false);
  EXPECT_EQ(keys, QStringList({"x", "y", "z"}));
  d.GetRelatedToB(0, keys, true);
  EXPECT_EQ(keys, QStringList({"x", "y", "z", "a", "b"}));

  QStringList two{"p", "q"};
  EXPECT_TRUE(d.FindRelatedToA("a", two, true));
  EXPECT_EQ(two, QStringList({"p", "q", "x", "y", "z"}));
  EXPECT_TRUE(d.FindRelatedToA("b", two, false));
  EXPECT_EQ(two, QStringList({"x"}));
  EXPECT_FALSE(d.FindRelatedToA("none", two, false));
  EXPECT_EQ(two, QStringList({"x"})) << "untouched";
  EXPECT_TRUE(d.FindRelatedToB("x", two));
  EXPECT_EQ(two, QStringList({"a", "b"}));

  const struct { int indexA, indexB; bool found; const char* key; } byPosition[] = {
      {0, 0, true, "x"}, {0, 2, true, "z"}, {0, 3, false, "-"}, {0, -1, false, "-"}, {1, 0, true, "x"}, {2, 0, false, "-"},
  };
  for (const auto& c : byPosition) {
    QString key = "-";
    EXPECT_EQ(d.GetRelatedToA(c.indexA, c.indexB, key), c.found) << c.indexA << "," << c.indexB;
    EXPECT_EQ(key, QString(c.key)) << c.indexA << "," << c.indexB;
  }
  const struct { const char* keyA; int index; bool found; const char* key; } byKey[] = {
      {"a", 1, true, "y"}, {"a", 3, false, "-"}, {"b", 0, true, "x"}, {"c", 0, false, "-"},
  };
  for (const auto& c : byKey) {
    QString key = "-";
    EXPECT_EQ(d.FindRelatedToA(c.keyA, c.index, key), c.found) << c.keyA << c.index;
    EXPECT_EQ(key, QString(c.key)) << c.keyA << c.index;
  }
  QString keyA;
  EXPECT_TRUE(d.FindRelatedToB("x", 1, keyA));
  EXPECT_EQ(keyA, "b");
  EXPECT_TRUE(d.GetRelatedToB(1, 0, keyA));  // "y"
  EXPECT_EQ(keyA, "a");
  EXPECT_EQ(d.KeysA().GetRelatedAtIndex(0, 2), "z");
}

// Random edits against a plain model of the relation; both sides answer for it at every step.
TEST(QnPairs, ManyRandomEditsMatchAModel) {
  std::mt19937 random(4143);
  qn::TQnSimplePairs<int, QString> d;
  std::set<std::pair<int, QString>> model;
  auto keyB = [&] { return QString("n%1").arg(random() % 300); };
  for (int step = 0; step < 30000; ++step) {
    const int a = int(random() % 400);
    switch (random() % 16) {
      case 0: {
        d.RemoveA(a);
        std::erase_if(model, [a](const auto& p) { return p.first == a; });
        break;
      }
      case 1: {
        const QString b = keyB();
        d.RemoveB(b);
        std::erase_if(model, [&b](const auto& p) { return p.second == b; });
        break;
      }
      case 2: case 3: case 4: case 5: {
        const QString b = keyB();
        d.Remove(a, b);
        model.erase({a, b});
        break;
      }
      default: {
        const QString b = keyB();
        d.Add(a, b);
        model.insert({a, b});
      }
    }
  }
  ASSERT_GT(model.size(), 1000u);
  std::map<int, QStringList> byA;
  std::map<QString, QList<int>> byB;
  for (const auto& [a, b] : model) {
    byA[a] << b;
    byB[b] << a;
  }
  ASSERT_EQ(d.KeysA().Count(), int(byA.size()));
  ASSERT_EQ(d.KeysB().Count(), int(byB.size()));
  for (const auto& [a, bs] : byA) {
    QStringList related;
    EXPECT_TRUE(d.FindRelatedToA(a, related));
    QStringList sorted = bs;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(related, sorted) << a;
  }
  for (const auto& [b, as] : byB) {
    QList<int> related;
    EXPECT_TRUE(d.FindRelatedToB(b, related));
    EXPECT_EQ(related, as) << b.toStdString();
  }
}

// Object keys: pair data is the collection's, the key objects stay the caller's; with the
// class comparer switched on, keys are ordered by it.
struct TNode {
  explicit TNode(int AIndex) : Index(AIndex) {}
  int Index;
  static qn::TQnComparerRef<TNode*> GetCustomComparer() {
    return qn::TQnComparer<TNode*>::Construct([](TNode* l, TNode* r) { return l->Index - r->Index; });
  }
};

TEST(QnPairs, ObjectKeysByClassComparerOrIdentity) {
  TNode n2(2), n1(1), n3(3);
  TNode other1(1);
  qn::TQnSimplePairs<QString, TNode*> byClass(true);
  qn::TQnSimplePairs<QString, TNode*> byIdentity(false);
  for (TNode* n : {&n2, &n1, &n3}) {
    byClass.Add("id", n);
    byIdentity.Add("id", n);
  }
  QList<TNode*> nodes;
  EXPECT_TRUE(byClass.FindRelatedToA("id", nodes));
  EXPECT_EQ(nodes, QList<TNode*>({&n1, &n2, &n3}));
  QStringList ids;
  EXPECT_TRUE(byClass.FindRelatedToB(&other1, ids)) << "an equal node by the class comparer";
  EXPECT_FALSE(byIdentity.FindRelatedToB(&other1, ids));
  byClass.RemoveB(&other1);
  EXPECT_EQ(byClass.FindRelatedToACount("id"), 2);
  byIdentity.RemoveA("id");
  EXPECT_EQ(byIdentity.KeysB().Count(), 0);
}

}  // namespace
