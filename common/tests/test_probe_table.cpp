// The flat hash tables' probing: keys kept across growth, default values for new entries,
// several entries per key, removal (one by one or by a sweep) with reuse of the removed slots,
// and the address and text-view tables built on it.
#include "common/collections/address_table.h"
#include "common/collections/probe_table.h"
#include "common/collections/text_view_table.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

using qn::TAddressTable;
using qn::TProbeTable;

// An entry whose hash the test chooses, so that entries collide where the test wants them.
struct TEntry {
  int Key = 0;  // 0: free (tables without removal)
  int Value = 0;
  size_t Hash = 0;
};

template <bool Removal>
struct TEntryTraits {
  static constexpr size_t kMinSlots = 16;
  static constexpr size_t kGrowth = Removal ? 4 : 2;
  static constexpr bool kRemoval = Removal;
  static bool Free(const TEntry& e) { return e.Key == 0; }
  static size_t Hash(const TEntry& e) { return e.Hash; }
};

using TKeepTable = TProbeTable<TEntry, TEntryTraits<false>>;
using TRemoveTable = TProbeTable<TEntry, TEntryTraits<true>>;
// Tables sit inside many zones and lists: one without removal is its array and count.
static_assert(sizeof(TKeepTable) == sizeof(std::vector<TEntry>) + sizeof(size_t));

auto KeyIs(int key) {
  return [key](const TEntry& e) { return e.Key == key; };
}
auto EntryIs(int key, int value) {
  return [key, value](const TEntry& e) { return e.Key == key && e.Value == value; };
}

TEST(ProbeTable, AddressTableKeepsKeysAcrossGrowthAndGivesNewKeysDefaults) {
  std::vector<int> keys(1000);
  TAddressTable<int, int> table;
  for (size_t i = 0; i < keys.size(); ++i) {
    int& value = table[&keys[i]];
    ASSERT_EQ(value, 0) << i;
    value = int(i) + 1;
  }
  ++table[&keys[7]];
  ASSERT_EQ(table.Count(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(*table.Find(&keys[i]), int(i) + (i == 7 ? 2 : 1)) << i;
  const int other = 0;
  EXPECT_EQ(table.Find(&other), nullptr);
  EXPECT_EQ(table.Find(nullptr), nullptr);

  TAddressTable<int, QString> texts;
  EXPECT_EQ(texts.Find(&keys[0]), nullptr);
  EXPECT_TRUE(texts[&keys[0]].isNull());
  EXPECT_EQ(texts.Count(), 1u);
}

// A returned value stays where it is while no key is added, and a reservation holds that many
// keys in place.
TEST(ProbeTable, ValuesStayPutUntilTheArrayGrows) {
  std::vector<int> keys(200);
  TAddressTable<int, int> table;
  table.Reserve(keys.size());
  int* first = &table[&keys[0]];
  *first = 5;
  for (size_t i = 1; i < keys.size(); ++i) table[&keys[i]] = int(i);
  EXPECT_EQ(first, table.Find(&keys[0]));
  // Asked again for keys it holds, a table at its growth limit does not move them.
  TAddressTable<int, int> full;
  for (size_t i = 0; i < 8; ++i) full[&keys[i]] = 1;  // 8 of 16 slots
  const int* held = full.Find(&keys[0]);
  for (size_t i = 0; i < 8; ++i) ++full[&keys[i]];
  EXPECT_EQ(held, full.Find(&keys[0]));
  EXPECT_EQ(*held, 2);

  TRemoveTable entries;
  entries.Reserve(100);
  TEntry* one = &entries.Add(1);
  *one = {1, 10, 1};
  for (int k = 2; k <= 100; ++k) entries.Add(size_t(k)) = {k, k, size_t(k)};
  EXPECT_EQ(one, entries.Find(1, KeyIs(1)));
}

TEST(ProbeTable, SeveralEntriesUnderOneKey) {
  TRemoveTable table;
  for (int value : {1, 2, 3}) table.Add(7) = {5, value, 7};
  table.Add(7) = {6, 9, 7};  // another key with the same hash
  EXPECT_EQ(table.Count(), 4u);
  for (int value : {1, 2, 3}) EXPECT_NE(table.Find(7, EntryIs(5, value)), nullptr) << value;
  EXPECT_EQ(table.Find(7, EntryIs(5, 9)), nullptr);
  std::multimap<int, int> walked;
  table.ForEach([&](const TEntry& e) { walked.emplace(e.Key, e.Value); });
  EXPECT_EQ(walked, (std::multimap<int, int>{{5, 1}, {5, 2}, {5, 3}, {6, 9}}));

  ASSERT_TRUE(table.Erase(7, EntryIs(5, 2)));
  EXPECT_FALSE(table.Erase(7, EntryIs(5, 2)));
  EXPECT_EQ(table.Find(7, EntryIs(5, 2)), nullptr);
  EXPECT_NE(table.Find(7, EntryIs(5, 3)), nullptr);
  EXPECT_NE(table.Find(7, EntryIs(6, 9)), nullptr);
  EXPECT_EQ(table.Count(), 3u);
}

// Entries colliding at the array's last slot wrap to its start; one removed from the middle
// of the run leaves the ones probed past it findable, and the next addition takes its slot.
TEST(ProbeTable, RemovedSlotIsReusedWithoutLosingEntriesPastIt) {
  TRemoveTable table;
  const size_t last = 15;  // the first array has 16 slots
  TEntry* at[4];
  for (int k = 1; k <= 4; ++k) {
    at[k - 1] = &table.Add(last);
    *at[k - 1] = {k, k * 10, last};
  }
  ASSERT_EQ(at[1], at[0] - 15);  // wrapped
  ASSERT_TRUE(table.Erase(last, KeyIs(2)));
  EXPECT_EQ(at[1]->Key, 0);  // emptied at once
  for (int k : {1, 3, 4}) {
    const TEntry* e = table.Find(last, KeyIs(k));
    ASSERT_NE(e, nullptr) << k;
    EXPECT_EQ(e->Value, k * 10);
  }
  TEntry& reused = table.Add(last);
  EXPECT_EQ(&reused, at[1]);
  reused = {5, 50, last};
  for (int k : {1, 3, 4, 5}) EXPECT_NE(table.Find(last, KeyIs(k)), nullptr) << k;
  EXPECT_EQ(table.Count(), 4u);

  // A new entry through FindOrAdd takes a removed slot too, with default values.
  ASSERT_TRUE(table.Erase(last, KeyIs(3)));
  int filled = 0;
  auto fill = [&](TEntry& e) {
    EXPECT_EQ(e.Value, 0);
    e.Key = 6;
    ++filled;
  };
  EXPECT_EQ(&table.FindOrAdd(last, KeyIs(6), fill), at[2]);
  EXPECT_EQ(&table.FindOrAdd(last, KeyIs(4), fill), at[3]);
  EXPECT_EQ(&table.FindOrAdd(last, KeyIs(6), fill), at[2]);
  EXPECT_EQ(filled, 1);
}

// Emptied, a table finds nothing and hands out default entries again.
TEST(ProbeTable, ClearLeavesNoTraceOfOldEntries) {
  TRemoveTable table;
  for (int k = 1; k <= 40; ++k) table.Add(size_t(k % 5)) = {k, k, size_t(k % 5)};
  table.Erase(1, KeyIs(1));
  table.Clear();
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_EQ(table.Find(2, KeyIs(2)), nullptr);
  int walked = 0;
  table.ForEach([&](const TEntry&) { ++walked; });
  EXPECT_EQ(walked, 0);
  const TEntry& fresh = table.Add(2);
  EXPECT_EQ(fresh.Key, 0);
  EXPECT_EQ(fresh.Value, 0);

  TKeepTable kept;
  for (int k = 1; k <= 40; ++k) kept.Add(size_t(k)) = {k, k, size_t(k)};
  kept.Release();
  EXPECT_EQ(kept.Find(3, KeyIs(3)), nullptr);
  kept.Add(3) = {3, 3, 3};
  EXPECT_NE(kept.Find(3, KeyIs(3)), nullptr);
}

// Random additions and removals over a few crowded hashes (wrapping at the array's end as it
// grows) against a reference: every look-up, walk and count agrees.
TEST(ProbeTable, AgreesWithAReferenceUnderChurn) {
  for (const size_t hashes : {size_t(3), size_t(64), size_t(1) << 40}) {
    SCOPED_TRACE(hashes);
    std::mt19937 random{unsigned(hashes)};
    auto hashOf = [&](int key) { return size_t(key) * 0x9e3779b97f4a7c15ULL % hashes + hashes - 1; };
    TRemoveTable table;
    std::multimap<int, int> reference;  // key -> value of each entry
    TKeepTable counts;                  // additions per key, one entry each
    std::map<int, int> referenceCounts;
    for (int step = 0; step < 4000; ++step) {
      const int key = int(random() % 300) + 1;
      const size_t hash = hashOf(key);
      if (random() % 3 != 0 || step < 200) {
        table.Add(hash) = {key, step, hash};
        reference.emplace(key, step);
        bool isNew = false;
        TEntry& e = counts.FindOrAdd(hash, KeyIs(key), [&](TEntry& fresh) {
          fresh = {key, 0, hash};
          isNew = true;
        });
        ASSERT_EQ(isNew, referenceCounts[key] == 0) << step;
        ++e.Value;
        ++referenceCounts[key];
      } else {
        const auto it = reference.find(key);
        if (it == reference.end()) {
          ASSERT_FALSE(table.Erase(hash, KeyIs(key))) << step;
          continue;
        }
        ASSERT_TRUE(table.Erase(hash, EntryIs(key, it->second))) << step;
        reference.erase(it);
      }
      ASSERT_EQ(table.Count(), reference.size()) << step;
    }
    // A sweep that removes every entry of an odd value leaves the others reachable.
    table.EraseIf([](TEntry& e) { return e.Value % 2 != 0; });
    std::erase_if(reference, [](const auto& entry) { return entry.second % 2 != 0; });
    ASSERT_EQ(table.Count(), reference.size());
    for (int key = 1; key <= 300; ++key) {
      for (auto r = reference.equal_range(key); r.first != r.second; ++r.first) {
        ASSERT_NE(table.Find(hashOf(key), EntryIs(key, r.first->second)), nullptr) << key;
      }
      if (!reference.count(key)) {
        EXPECT_EQ(table.Find(hashOf(key), KeyIs(key)), nullptr) << key;
      }
    }
    std::multimap<int, int> walked;
    table.ForEach([&](const TEntry& e) { walked.emplace(e.Key, e.Value); });
    EXPECT_TRUE(std::is_permutation(walked.begin(), walked.end(), reference.begin(), reference.end()));
    std::map<int, int> counted;
    counts.ForEach([&](const TEntry& e) { counted[e.Key] = e.Value; });
    EXPECT_EQ(counted, referenceCounts);
    EXPECT_EQ(counts.Count(), referenceCounts.size());
  }
}

}  // namespace

// Keys are exact texts: the hash passes over trailing spaces and the table must still tell
// such keys, and keys that differ in case, apart; every key is found again after growth.
TEST(ProbeTable, TextViewTableFindsExactKeysAcrossGrowth) {
  std::vector<QString> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(QStringLiteral("K%1").arg(i));
  keys.push_back(QStringLiteral("K1 "));
  keys.push_back(QStringLiteral("k1"));
  std::vector<int> values(keys.size());
  qn::TTextViewTable<int> table;
  for (size_t i = 0; i < keys.size(); ++i) {
    const size_t hash = table.Hash(keys[i]);
    ASSERT_EQ(table.Find(keys[i], hash), nullptr);
    table.Insert(keys[i], hash, &values[i]);
  }
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(table.Find(keys[i]), &values[i]) << keys[i].toStdString();
  EXPECT_EQ(table.Find(u"K1  "), nullptr);
  EXPECT_EQ(table.Find(u""), nullptr);
  table.Clear();
  EXPECT_EQ(table.Find(keys[0]), nullptr);
}
