// Compound index files: tags kept against a model, unique and descending tags, several
// tags in one file, reopening, bulk builds, two processes' views, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_tag.h"
#include "testsupport/qn_test_env.h"

using namespace xbase;

namespace {

// Each test passes a directory name of its own, so the index files of two tests never share a
// path.
std::string tempPath(const char* name) {
  return (qntest::freshDir(name) + "/index.cdx").toStdString();
}

// The expression is built from the name, and two tests depend on that: "NAME" gives "KEY_NAME",
// whose eight characters and NUL make the length 9 in the layout test, and the outside reader has
// to print "KEY_CODICE2". The tests hand their keys to the tag directly, so here the expression is
// only stored text.
CdxTagDef tagDef(const std::string& name, int keyLength, bool unique = false,
                 bool descending = false, const std::string& filter = {}) {
  CdxTagDef def;
  def.name = name;
  def.expression = "KEY_" + name;
  def.filter = filter;
  def.keyLength = keyLength;
  def.unique = unique;
  def.descending = descending;
  return def;
}

using Model = std::set<std::pair<std::string, uint32_t>>;

// Walks the tag from top to bottom and back, comparing with the model in tag order.
void expectSameOrder(CdxTag& tag, const Model& model, bool descending = false) {
  // The model sorts by key bytes and then by record number, which is the order an ascending tag
  // must keep. A descending tag is the exact reverse, so entries with equal keys come with their
  // highest record first.
  std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
  if (descending) std::reverse(want.begin(), want.end());
  std::vector<std::pair<std::string, uint32_t>> got;
  // The walk stops at any code other than kCdxOk, so a read error in mid-tag is not reported as
  // such: it shows up as too few entries in the size check below.
  for (int rc = tag.top(); rc == kCdxOk; rc = tag.next()) got.emplace_back(tag.key(), tag.recno());
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
  got.clear();
  for (int rc = tag.bottom(); rc == kCdxOk; rc = tag.prev()) got.emplace_back(tag.key(), tag.recno());
  std::reverse(got.begin(), got.end());
  EXPECT_TRUE(got == want);
}

}  // namespace

TEST(CdxKey, NumericAndDateKeysCompareLikeTheirValues) {
  const double values[] = {-1e300, -12345.5, -1, -0.25, 0, 1e-9, 0.25, 1, 2, 12345.5, 1e300};
  // The keys are compared as plain byte strings, just as the tree orders them, so the negative
  // values test that a larger magnitude sorts lower. The second check needs the conversion to lose
  // no bits, since it compares doubles exactly.
  for (size_t i = 0; i + 1 < std::size(values); ++i) {
    EXPECT_LT(cdxNumericKey(values[i]), cdxNumericKey(values[i + 1])) << values[i];
    EXPECT_EQ(cdxNumericFromKey(cdxNumericKey(values[i])), values[i]);
  }
  // The two zeros have different bit patterns but are equal as numbers. With two keys, a seek for
  // 0 would miss records stored under -0.
  EXPECT_EQ(cdxNumericKey(-0.0), cdxNumericKey(0.0));
  // 1.0 is 3F F0 followed by six zero bytes as a big-endian IEEE double; with the sign bit
  // flipped, 3F becomes BF, which puts positive values above negative ones. The length 8 is given
  // because the literal contains NULs.
  EXPECT_EQ(cdxNumericKey(1.0), std::string("\xBF\xF0\0\0\0\0\0\0", 8));
  EXPECT_EQ(cdxJulianDay(2000, 1, 1), 2451545);
  // 2023 is not a leap year, so the date does not exist, and an impossible date gives day 0
  // instead of rolling over to 1 March.
  EXPECT_EQ(cdxJulianDay(2023, 2, 29), 0);
  EXPECT_LT(cdxDateKey(cdxJulianDay(1999, 12, 31)), cdxDateKey(cdxJulianDay(2000, 1, 1)));
  EXPECT_EQ(cdxCharacterKey("AB", 4), "AB  ");
  EXPECT_EQ(cdxCharacterKey("ABCDEF", 4), "ABCD");
  EXPECT_EQ(cdxLogicalKey(true), "T");
}

// Random inserts (70%) and deletes of live entries against a model; then the tree must
// be valid and walk, seek and reopen as the model says.
static void runRandom(const char* dir, int keyLength, int operations) {
  const std::string path = tempPath(dir);
  std::unique_ptr<CdxFile> file;
  ASSERT_EQ(CdxFile::create(path, &file), kCdxOk);
  ASSERT_EQ(file->addTag(tagDef("CODE", keyLength)), kCdxOk);
  std::unique_ptr<CdxTag> tag;
  // The tag was added as "CODE" and is opened as "code": names are matched without regard to case.
  ASSERT_EQ(file->openTag("code", CdxKeyType::Character, &tag), kCdxOk);

  // The seed is fixed and the raw generator output is used, so every run makes the same sequence
  // and the operation number printed on a failure can be reached again.
  std::mt19937 rng(20261217);
  Model model;
  // Holds the same entries as the model, but in a vector, so that a random one can be picked by
  // index. Both must change together, or a later remove would ask for an entry the tag does not
  // have.
  std::vector<std::pair<std::string, uint32_t>> live;
  auto randomKey = [&] {
    // Few letters and blank tails: many shared prefixes, trailing blanks, duplicates.
    std::string key(1 + rng() % 12, ' ');
    // The sixth character is the blank, so blanks occur inside keys and at their ends as well as
    // in the padding.
    for (char& c : key) c = "ABCDE "[rng() % 6];
    // For 240-byte keys this puts 0 to 227 letters W in front of the 1 to 12 random characters.
    // The longest result is 239 characters, so cdxCharacterKey pads these keys and never cuts
    // them.
    if (keyLength > 12) key = std::string(static_cast<size_t>(rng() % (keyLength - 12)), 'W') + key;
    return key;
  };
  for (int op = 0; op < operations; ++op) {
    if (live.empty() || rng() % 10 < 7) {
      std::string key = cdxCharacterKey(randomKey(), keyLength);
      uint32_t recno = 1 + rng() % 5000000;
      // A pair that is already present is skipped. Otherwise live would list it twice, and the
      // second remove of it would fail. The skipped round still counts as an operation.
      if (!model.insert({key, recno}).second) continue;
      live.emplace_back(key, recno);
      ASSERT_EQ(tag->insert(key, recno), kCdxOk) << op;
    } else {
      size_t i = rng() % live.size();
      // Moving the chosen entry to the back makes its removal cheap. The pop has to come last,
      // because the tag and the model are both given live.back() first.
      std::swap(live[i], live.back());
      ASSERT_EQ(tag->remove(live.back().first, live.back().second), kCdxOk) << op;
      model.erase(live.back());
      live.pop_back();
    }
  }
  // The random keys use only A to E, W and blanks, so this key cannot be in the tag by chance.
  EXPECT_EQ(tag->remove("NOT THERE", 1), kCdxErrEntry);
  std::string report;
  uint64_t count = 0;
  ASSERT_EQ(tag->check(&report, &count), kCdxOk) << report;
  EXPECT_EQ(count, model.size());
  expectSameOrder(*tag, model);

  // Every live key is found on its first record; a missing key lands on the next one.
  std::map<std::string, uint32_t> firstRecord;
  // The model runs through equal keys by rising record number and emplace keeps what is already
  // there, so each key ends up with its lowest record, the one an ascending seek must land on.
  for (const auto& [key, recno] : model) firstRecord.emplace(key, recno);
  for (const auto& [key, recno] : firstRecord) {
    ASSERT_EQ(tag->seek(key), kCdxOk);
    ASSERT_EQ(tag->recno(), recno);
  }
  // The bare "ABC" sorts before every padded key that starts with it, so lower_bound gives the
  // first such key, or the next larger one if there is none. The seek key is shorter than the
  // tag's keys and matches as a prefix: kCdxOk in the first case, kCdxAfter in the second.
  auto after = model.lower_bound({"ABC", 0});
  if (after != model.end()) {
    EXPECT_EQ(tag->seek("ABC"), after->first.compare(0, 3, "ABC") == 0 ? kCdxOk : kCdxAfter);
    EXPECT_EQ(tag->key(), after->first);
  }
  EXPECT_EQ(tag->seek("ZZZ"), kCdxEof);

  // Deleting everything shrinks back to an empty root whose pages go to the free list.
  tag.reset();
  // The file object goes too, so the walk below has to be served from what was stored and not from
  // pages held in memory.
  file.reset();
  ASSERT_EQ(CdxFile::open(path, false, &file), kCdxOk);
  ASSERT_EQ(file->openTag("CODE", CdxKeyType::Character, &tag), kCdxOk);
  expectSameOrder(*tag, model);
  for (const auto& [key, recno] : model) ASSERT_EQ(tag->remove(key, recno), kCdxOk);
  EXPECT_EQ(tag->top(), kCdxEof);
  ASSERT_EQ(file->check(&report), kCdxOk) << report;
  // Taken when the tag is empty but the file still has all the pages it grew to. The 300 short
  // keys need far fewer pages than that, so any growth would mean that freed pages were not found
  // again.
  const uint64_t size = file->storage().size();
  for (uint32_t r = 1; r <= 300; ++r) ASSERT_EQ(tag->insert(std::to_string(r), r), kCdxOk);
  EXPECT_EQ(file->storage().size(), size);  // the freed pages were used again
  ASSERT_EQ(file->check(&report), kCdxOk) << report;
}

TEST(CdxTag, RandomInsertsAndDeletesMatchAModel) {
  // With seven inserts to three deletes, about 70000 - 30000 = 40000 entries are left at the end,
  // less the few repeated pairs.
  runRandom("random", 12, 100000);
}

TEST(CdxTag, RandomChangesOfLongestKeysMatchAModel) {
  // Two entries to an interior node: a deep tree, with splits and collapses at each level.
  runRandom("random240", kCdxMaxKeyLength, 6000);
}

TEST(CdxTag, UniqueTagsReportDuplicatesAndKeepTheFirst) {
  std::unique_ptr<CdxFile> file;
  ASSERT_EQ(CdxFile::create(tempPath("unique"), &file), kCdxOk);
  ASSERT_EQ(file->addTag(tagDef("U", 6, true)), kCdxOk);
  std::unique_ptr<CdxTag> tag;
  ASSERT_EQ(file->openTag("U", CdxKeyType::Character, &tag), kCdxOk);
  EXPECT_TRUE(tag->unique());
  EXPECT_EQ(tag->insert("ABC", 5), kCdxOk);
  // What counts is which entry came first, not which record is lower: record 5 keeps the key
  // although record 2 is smaller.
  EXPECT_EQ(tag->insert("ABC", 2), kCdxUnique);
  EXPECT_EQ(tag->insert("ABC", 5), kCdxOk);  // the same entry again changes nothing
  EXPECT_EQ(tag->insert("ABD", 2), kCdxOk);
  // The new key belongs to record 5, so the change is refused, and the old entry must still be
  // there, as the seek below shows. A replace that removed first and inserted afterwards would
  // lose it.
  EXPECT_EQ(tag->replace("ABD", "ABC", 2), kCdxUnique);
  EXPECT_EQ(tag->seek("ABD"), kCdxOk);
  EXPECT_EQ(tag->recno(), 2u);

  std::vector<CdxKeyEntry> entries;
  // The entries come in record order, which is not key order ("10" sorts before "2"), so build
  // cannot count on sorted input. There are 7000 different keys, 0 to 6999, so 20000 - 7000 =
  // 13000 entries are duplicates to leave out.
  for (uint32_t r = 1; r <= 20000; ++r) entries.push_back({cdxCharacterKey(std::to_string(r % 7000), 6), r});
  size_t leftOut = 0;
  ASSERT_EQ(tag->build(entries, &leftOut), kCdxOk);
  EXPECT_EQ(leftOut, 13000u);
  uint64_t count = 0;
  std::string report;
  ASSERT_EQ(tag->check(&report, &count), kCdxOk) << report;
  // Exactly the 7000 built keys: ABC and ABD from before are gone, so build replaces the contents
  // of the tag and does not add to them.
  EXPECT_EQ(count, 7000u);
  ASSERT_EQ(tag->seek("6999"), kCdxOk);
  // Records 6999 and 13999 both have this key, and the lower one is kept.
  EXPECT_EQ(tag->recno(), 6999u);
  ASSERT_EQ(tag->seek("0"), kCdxOk);
  EXPECT_EQ(tag->recno(), 7000u);  // the first record whose key is "0"
}

TEST(CdxTag, DescendingTagsWalkBackwardsAndSeekTheFirstMatchInTheirOrder) {
  std::unique_ptr<CdxFile> file;
  ASSERT_EQ(CdxFile::create(tempPath("descending"), &file), kCdxOk);
  ASSERT_EQ(file->addTag(tagDef("D", 8, false, true)), kCdxOk);
  std::unique_ptr<CdxTag> tag;
  ASSERT_EQ(file->openTag("D", CdxKeyType::Numeric, &tag), kCdxOk);
  EXPECT_TRUE(tag->descending());
  Model model;
  for (uint32_t r = 1; r <= 3000; ++r) {
    // The remainder runs from 0 to 999, so the keys run from -500 to 499 and each is held by three
    // records.
    const std::string key = cdxNumericKey(static_cast<double>(r % 1000) - 500.0);
    model.insert({key, r});
    ASSERT_EQ(tag->insert(key, r), kCdxOk);
  }
  expectSameOrder(*tag, model, true);
  // Key -200 is held by records 300, 1300, 2300: walking backwards the first is 2300.
  ASSERT_EQ(tag->seek(cdxNumericKey(-200)), kCdxOk);
  EXPECT_EQ(tag->recno(), 2300u);
  ASSERT_EQ(tag->next(), kCdxOk);
  EXPECT_EQ(tag->recno(), 1300u);
  // A missing key lands on the next smaller one, as the tag goes.
  ASSERT_EQ(tag->seek(cdxNumericKey(-199.5)), kCdxAfter);
  EXPECT_EQ(cdxNumericFromKey(tag->key()), -200.0);
  // Nothing in the tag is smaller than -500, so in descending order nothing follows -1000. The
  // next seek is the opposite end: 1000 is above all keys and lands on the top one, 499.
  EXPECT_EQ(tag->seek(cdxNumericKey(-1000)), kCdxEof);
  ASSERT_EQ(tag->seek(cdxNumericKey(1000)), kCdxAfter);
  EXPECT_EQ(cdxNumericFromKey(tag->key()), 499.0);

  // A shorter prefix lands on its first match walking backwards, too.
  std::unique_ptr<CdxTag> names;
  ASSERT_EQ(file->addTag(tagDef("NAMES", 6, false, true)), kCdxOk);
  ASSERT_EQ(file->openTag("NAMES", CdxKeyType::Character, &names), kCdxOk);
  // In tag order these are AC1, AB2, AB1, AA9. "AB" therefore meets AB2 first, "AAZ" falls between
  // AB1 and AA9 and lands on AA9, and "A0" lies beyond the end because '0' sorts below 'A'.
  const char* keys[] = {"AB1", "AB2", "AC1", "AA9"};
  for (uint32_t r = 0; r < 4; ++r) ASSERT_EQ(names->insert(keys[r], r + 1), kCdxOk);
  ASSERT_EQ(names->seek("AB"), kCdxOk);
  EXPECT_EQ(names->key(), "AB2   ");
  ASSERT_EQ(names->next(), kCdxOk);
  EXPECT_EQ(names->key(), "AB1   ");
  ASSERT_EQ(names->seek("AAZ"), kCdxAfter);
  EXPECT_EQ(names->key(), "AA9   ");
  EXPECT_EQ(names->seek("A0"), kCdxEof);

  ASSERT_EQ(tag->top(), kCdxOk);
  // Positions follow the order of the tag, not of the bytes: 0 is the top, here the highest key,
  // and 1 is the bottom.
  EXPECT_EQ(tag->position(), 0.0);
  ASSERT_EQ(tag->bottom(), kCdxOk);
  EXPECT_EQ(tag->position(), 1.0);
  // Positions are estimated from the tree's shape: a place set from a position read
  // comes back to the same entry, and the middle of the tag is roughly the middle.
  ASSERT_EQ(tag->positionSet(0.5), kCdxOk);
  // The keys span about 1000, so the tolerance of 250 accepts the middle half of the tag. The
  // estimate need not be closer than that.
  EXPECT_NEAR(cdxNumericFromKey(tag->key()), 0.0, 250.0);
  for (uint32_t r : {1u, 17u, 999u, 1500u, 2999u}) {
    // Three records share each key, so the key alone would not do: seekEntry is given the record
    // as well, and the position read back must tell the three apart.
    ASSERT_EQ(tag->seekEntry(cdxNumericKey(static_cast<double>(r % 1000) - 500.0), r), kCdxOk);
    const double p = tag->position();
    ASSERT_EQ(tag->positionSet(p), kCdxOk);
    EXPECT_EQ(tag->recno(), r) << p;
  }
  EXPECT_EQ(tag->positionSet(1.0), kCdxOk);
  EXPECT_EQ(tag->recno(), 1000u);  // key -500 (records 1000, 2000, 3000) ends the tag
}

TEST(CdxFile, SeveralTagsLiveInOneFileAndSurviveReopening) {
  const std::string path = tempPath("several");
  {
    std::unique_ptr<CdxFile> file;
    ASSERT_EQ(CdxFile::create(path, &file), kCdxOk);
    ASSERT_EQ(file->addTag(tagDef("TAG02", 30)), kCdxOk);
    ASSERT_EQ(file->addTag(tagDef("TAG01", 32, false, false, ".NOT. DELETED()")), kCdxOk);
    ASSERT_EQ(file->addTag(tagDef("TAG03", 8, true)), kCdxOk);
    // Clashes with TAG01, since names differ only if they differ by more than case.
    EXPECT_EQ(file->addTag(tagDef("tag01", 4)), kCdxErrTagInfo);
    // Names are kept as 10-byte keys in the directory, and this one has 12 characters.
    EXPECT_EQ(file->addTag(tagDef("TOOLONGNAME1", 4)), kCdxErrTagInfo);
    EXPECT_EQ(file->addTag(tagDef("WIDE", kCdxMaxKeyLength + 1)), kCdxErrTagInfo);
    // The name is free again: the refused call above must not have left WIDE in the directory.
    ASSERT_EQ(file->addTag(tagDef("WIDE", kCdxMaxKeyLength)), kCdxOk);
    for (const char* name : {"TAG01", "TAG02", "TAG03", "WIDE"}) {
      std::unique_ptr<CdxTag> tag;
      const bool numeric = std::string(name) == "TAG03";
      ASSERT_EQ(file->openTag(name, numeric ? CdxKeyType::Numeric : CdxKeyType::Character, &tag), kCdxOk);
      // A key one byte too long is refused, not cut. cdxCharacterKey does cut, so a caller who
      // wants that has to go through it first.
      EXPECT_EQ(tag->insert(std::string(static_cast<size_t>(tag->keyLength()) + 1, 'X'), 1), kCdxErrLength);
      for (uint32_t r = 1; r <= 2000; ++r) {
        // 7919 and 2000 have no common factor, so the 2000 records get 2000 different numbers in
        // scattered order: record 1 gets 1919, record 2 gets 1838. The inserts thus hit all parts
        // of the tree, while TAG03 is filled in rising order.
        std::string key = numeric ? cdxNumericKey(r) : std::string(name) + std::to_string(r * 7919 % 2000);
        ASSERT_EQ(tag->insert(key, r), kCdxOk);
      }
    }
    std::unique_ptr<CdxTag> wide;
    ASSERT_EQ(file->openTag("WIDE", CdxKeyType::Character, &wide), kCdxOk);
    // The 300 keys differ only in their last byte, which takes 26 values, so each key is held by
    // 11 or 12 records. Records from 5001 up stay clear of the 1 to 2000 used above.
    for (uint32_t r = 1; r <= 300; ++r)
      ASSERT_EQ(wide->insert(std::string(239, 'A') + char('A' + r % 26), 5000 + r), kCdxOk);
  }
  std::unique_ptr<CdxFile> file;
  ASSERT_EQ(CdxFile::open(path, true, &file), kCdxOk);
  std::vector<CdxTagInfo> tags;
  ASSERT_EQ(file->tags(&tags), kCdxOk);
  ASSERT_EQ(tags.size(), 4u);
  // Tags are listed by name and not in the order they were added: TAG02 was the first one added.
  EXPECT_EQ(tags[0].name, "TAG01");
  EXPECT_EQ(tags[0].expression, "KEY_TAG01");
  EXPECT_EQ(tags[0].filter, ".NOT. DELETED()");
  EXPECT_EQ(tags[0].keyLength, 32);
  EXPECT_EQ(tags[1].filter, "");
  EXPECT_TRUE(tags[2].unique);
  EXPECT_EQ(tags[3].name, "WIDE");
  std::string report;
  // The key type is not read from the file: openTag gets it from its caller, and check gets it for
  // each tag from this function.
  ASSERT_EQ(file->check(&report, [](const CdxTagInfo& t) {
              return t.name == "TAG03" ? CdxKeyType::Numeric : CdxKeyType::Character;
            }),
            kCdxOk)
      << report;
  std::unique_ptr<CdxTag> tag;
  ASSERT_EQ(file->openTag("TAG03", CdxKeyType::Numeric, &tag), kCdxOk);
  ASSERT_EQ(tag->seek(cdxNumericKey(1234)), kCdxOk);
  EXPECT_EQ(tag->recno(), 1234u);
  EXPECT_EQ(file->openTag("NOSUCH", CdxKeyType::Character, &tag), kCdxErrTagName);
}

TEST(CdxFile, RemovedTagsGiveTheirPagesBack) {
  std::unique_ptr<CdxFile> file;
  ASSERT_EQ(CdxFile::create(tempPath("remove"), &file), kCdxOk);
  ASSERT_EQ(file->addTag(tagDef("A", 20)), kCdxOk);
  ASSERT_EQ(file->addTag(tagDef("B", 20)), kCdxOk);
  std::unique_ptr<CdxTag> tag;
  ASSERT_EQ(file->openTag("A", CdxKeyType::Character, &tag), kCdxOk);
  std::vector<CdxKeyEntry> entries;
  for (uint32_t r = 1; r <= 5000; ++r) entries.push_back({std::to_string(r), r});
  ASSERT_EQ(tag->build(entries), kCdxOk);
  tag.reset();
  // The size is taken with A's tree in place. B then gets the same entries at the same key length
  // and needs as many pages, so it must fit in those that A gave back.
  const uint64_t size = file->storage().size();
  ASSERT_EQ(file->removeTag("a"), kCdxOk);
  EXPECT_EQ(file->removeTag("A"), kCdxErrTagName);
  ASSERT_EQ(file->openTag("B", CdxKeyType::Character, &tag), kCdxOk);
  ASSERT_EQ(tag->build(entries), kCdxOk);
  EXPECT_EQ(file->storage().size(), size);
  std::string report;
  EXPECT_EQ(file->check(&report), kCdxOk) << report;
}

TEST(CdxFile, ASecondOpenSeesChangesThroughTheChangeCounter) {
  const std::string path = tempPath("shared");
  std::unique_ptr<CdxFile> first, second;
  ASSERT_EQ(CdxFile::create(path, &first), kCdxOk);
  ASSERT_EQ(first->addTag(tagDef("K", 10)), kCdxOk);
  ASSERT_EQ(CdxFile::open(path, false, &second), kCdxOk);
  std::unique_ptr<CdxTag> a, b;
  ASSERT_EQ(first->openTag("K", CdxKeyType::Character, &a), kCdxOk);
  ASSERT_EQ(second->openTag("K", CdxKeyType::Character, &b), kCdxOk);
  for (uint32_t r = 1; r <= 10; ++r) ASSERT_EQ(a->insert("K" + std::to_string(r), r), kCdxOk);
  ASSERT_EQ(b->seek("K5"), kCdxOk);  // b's cache now holds the small tree
  for (uint32_t r = 11; r <= 4000; ++r) ASSERT_EQ(a->insert("K" + std::to_string(r), r), kCdxOk);
  ASSERT_EQ(a->remove("K6", 6), kCdxOk);
  ASSERT_EQ(b->next(), kCdxOk);  // finds its place again in the changed tree
  // The padding blank sorts before the digits, so the new K50 comes directly after K5. The old
  // tree had K6 there, so a stale page would show the wrong key.
  EXPECT_EQ(b->key(), cdxCharacterKey("K50", 10));
  ASSERT_EQ(b->seek("K3999"), kCdxOk);
  EXPECT_EQ(b->recno(), 3999u);
  // The blank in the seek key counts. K6 itself was removed but K60 exists, so plain "K6" would
  // match as a prefix, while "K6 " can only land on the key after it.
  EXPECT_EQ(b->seek("K6 "), kCdxAfter);
}

TEST(CdxFile, ChangesOfAnotherProcessAreSeen) {
  const std::string path = tempPath("process");
  std::unique_ptr<CdxFile> file;
  ASSERT_EQ(CdxFile::create(path, &file), kCdxOk);
  ASSERT_EQ(file->addTag(tagDef("K", 10)), kCdxOk);
  std::unique_ptr<CdxTag> tag;
  ASSERT_EQ(file->openTag("K", CdxKeyType::Character, &tag), kCdxOk);
  for (uint32_t r = 1; r <= 500; ++r) ASSERT_EQ(tag->insert("P" + std::to_string(r), r), kCdxOk);
  ASSERT_EQ(tag->seek("P250"), kCdxOk);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens the file afresh and leaves the inherited objects alone, so the parent's
    // cache can learn of the changes only through the file.
    std::unique_ptr<CdxFile> other;
    std::unique_ptr<CdxTag> t;
    int rc = CdxFile::open(path, false, &other);
    if (rc == kCdxOk) rc = other->openTag("K", CdxKeyType::Character, &t);
    for (uint32_t r = 1; rc == kCdxOk && r <= 500; ++r) rc = t->remove("P" + std::to_string(r), r);
    for (uint32_t r = 1; rc == kCdxOk && r <= 2000; ++r) rc = t->insert("Q" + std::to_string(r), r);
    // _exit runs no destructors and does not return into the test runner, which would otherwise go
    // on in both processes. The child's file object is never closed, so each change must have been
    // written by the time its call returned.
    _exit(rc == kCdxOk ? 0 : 1);
  }
  int status = 0;
  // The parent touches the index only after the child has ended, so this tests stale caches and
  // not simultaneous access.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tag->next(), kCdxOk);  // P250 is gone: the cursor lands on what follows it
  EXPECT_EQ(tag->key(), cdxCharacterKey("Q1", 10));
  EXPECT_EQ(tag->seek("P"), kCdxAfter);
  ASSERT_EQ(tag->seek("Q1999"), kCdxOk);
  EXPECT_EQ(tag->recno(), 1999u);
  std::string report;
  EXPECT_EQ(file->check(&report), kCdxOk) << report;
}

TEST(CdxFile, BytesFollowTheFoxProCompactLayout) {
  const std::string path = tempPath("layout");
  {
    std::unique_ptr<CdxFile> file;
    ASSERT_EQ(CdxFile::create(path, &file), kCdxOk);
    ASSERT_EQ(file->addTag(tagDef("NAME", 10, true, false, "X>1")), kCdxOk);
    std::unique_ptr<CdxTag> tag;
    ASSERT_EQ(file->openTag("NAME", CdxKeyType::Character, &tag), kCdxOk);
    ASSERT_EQ(tag->insert("ABC", 1), kCdxOk);
    ASSERT_EQ(tag->insert("ABD", 2), kCdxOk);
    ASSERT_EQ(tag->insert("B", 3), kCdxOk);
  }
  XFile f;
  ASSERT_TRUE(f.open(path, XFile::Mode::ReadOnly));
  std::string raw(static_cast<size_t>(f.size()), '\0');
  ASSERT_EQ(f.readAt(0, raw.data(), raw.size()), static_cast<long long>(raw.size()));
  // The cast to uint8_t comes first because char may be signed: 0xFF would otherwise widen to a
  // value with all upper bits set.
  auto u8 = [&](size_t at) { return static_cast<unsigned>(static_cast<uint8_t>(raw[at])); };
  auto le16 = [&](size_t at) { return u8(at) | (u8(at + 1) << 8); };
  auto le32 = [&](size_t at) { return le16(at) | (le16(at + 2) << 16); };

  // Directory header at 0, its root leaf right after it; one tag header after that.
  ASSERT_EQ(raw.size() % 512, 0u);
  EXPECT_EQ(le32(0), 1024u);
  // Offset 4 is the head of the list of free pages, and all ones means there is none. Nodes mark a
  // missing sibling in the same way.
  EXPECT_EQ(le32(4), 0xFFFFFFFFu);
  EXPECT_EQ(le16(12), 10u);
  EXPECT_EQ(u8(14), 0xE0u);
  EXPECT_EQ(u8(15), 1u);
  EXPECT_EQ(le16(502), 0u);
  EXPECT_EQ(le16(1024), 3u);        // root and leaf
  EXPECT_EQ(le16(1026), 1u);        // one tag
  EXPECT_EQ(le32(1028), 0xFFFFFFFFu);
  EXPECT_EQ(le32(1032), 0xFFFFFFFFu);
  const unsigned entryBytes = u8(1024 + 23);
  const unsigned recBits = u8(1024 + 20), dupBits = u8(1024 + 21);
  EXPECT_EQ(le32(1024 + 14), (1u << recBits) - 1);
  EXPECT_EQ(u8(1024 + 18), (1u << dupBits) - 1);
  // The three bit counts must fill the entry exactly. From the low end, an entry holds the record
  // number, the count of bytes shared with the key before, and the count of trailing blanks.
  EXPECT_EQ(recBits + dupBits + u8(1024 + 22), entryBytes * 8);
  uint64_t packed = 0;
  for (unsigned i = 0; i < entryBytes; ++i) packed |= uint64_t{u8(1024 + 24 + i)} << (8 * i);
  // In the directory, the record number of an entry is the file offset of that tag's header.
  const uint32_t tagHeader = static_cast<uint32_t>(packed & ((1u << recBits) - 1));
  const unsigned trail = static_cast<unsigned>(packed >> (recBits + dupBits));
  EXPECT_EQ(trail, 6u);  // "NAME" blank padded to 10
  // Key text is stored from the end of the page towards the front, while the entries grow up from
  // offset 24. The free space between them is 512 - 24 = 488 bytes, less one entry and the four
  // letters.
  EXPECT_EQ(raw.substr(1536 - 4, 4), "NAME");
  EXPECT_EQ(le16(1024 + 12), 488u - entryBytes - 4u);
  ASSERT_EQ(tagHeader % 512, 0u);

  // The tag header: key length, options unique + FOR + compact + compound, pool.
  const size_t h = tagHeader;
  EXPECT_EQ(le16(h + 12), 10u);
  // A plain tag has 0x60, as the outside reader test expects, so unique and FOR together add 0x09.
  EXPECT_EQ(u8(h + 14), 0x69u);
  EXPECT_EQ(u8(h + 15), 1u);
  EXPECT_EQ(le16(h + 502), 0u);
  EXPECT_EQ(le16(h + 508), 0u);
  EXPECT_EQ(le16(h + 510), 9u);  // "KEY_NAME" and its NUL
  // The filter follows the expression in the pool: it starts at 9, after "KEY_NAME" and its NUL,
  // and takes 4 bytes with its own NUL. That is why it is read at 512 + 9 = 521 below.
  EXPECT_EQ(le16(h + 504), 9u);
  EXPECT_EQ(le16(h + 506), 4u);
  EXPECT_EQ(std::string(raw.c_str() + h + 512), "KEY_NAME");
  EXPECT_EQ(std::string(raw.c_str() + h + 521), "X>1");

  // Its root leaf: three keys, "ABD" shares two bytes with "ABC", trailing blanks dropped.
  const size_t root = le32(h);
  EXPECT_EQ(le16(root), 3u);
  EXPECT_EQ(le16(root + 2), 3u);
  const unsigned eb = u8(root + 23), rb = u8(root + 20), db = u8(root + 21);
  auto entry = [&](unsigned i) {
    uint64_t v = 0;
    for (unsigned b = 0; b < eb; ++b) v |= uint64_t{u8(root + 24 + i * eb + b)} << (8 * b);
    return v;
  };
  EXPECT_EQ(entry(0) & ((1u << rb) - 1), 1u);
  EXPECT_EQ((entry(1) >> rb) & ((1u << db) - 1), 2u);  // duplicate bytes of "ABD"
  EXPECT_EQ(entry(2) >> (rb + db), 9u);                // trailing blanks of "B"
  EXPECT_EQ(raw.substr(root + 512 - 3, 3), "ABC");
  // Only the D of "ABD" is stored, since "AB" is shared, and it lies just in front of "ABC". The B
  // comes before that, so three keys take 3 + 1 + 1 = 5 bytes of text.
  EXPECT_EQ(raw.substr(root + 512 - 4, 1), "D");
  EXPECT_EQ(raw.substr(root + 512 - 5, 1), "B");
  EXPECT_EQ(le16(root + 12), 488u - 3 * eb - 5);

  // An interior node: full keys, then record number and child, both big-endian.
  std::unique_ptr<CdxFile> file;
  ASSERT_EQ(CdxFile::open(path, false, &file), kCdxOk);
  std::unique_ptr<CdxTag> tag;
  ASSERT_EQ(file->openTag("NAME", CdxKeyType::Character, &tag), kCdxOk);
  // These 390 different keys need at least one byte of text and one of entry each, 780 bytes in
  // all, which one leaf cannot hold. The root has to become an interior node.
  for (uint32_t r = 10; r < 400; ++r) ASSERT_EQ(tag->insert("K" + std::to_string(r), r), kCdxOk);
  uint8_t page[512];
  ASSERT_EQ(file->readPage(tagHeader, page), kCdxOk);
  // The top byte is widened before the shift, because as a plain int it could be shifted into the
  // sign bit.
  const uint32_t top = page[0] | (page[1] << 8) | (page[2] << 16) | (uint32_t{page[3]} << 24);
  ASSERT_EQ(file->readPage(top, page), kCdxOk);
  EXPECT_EQ(page[0] | (page[1] << 8), 1);  // root, not leaf
  const unsigned keys = page[2] | (page[3] << 8);
  ASSERT_GE(keys, 2u);
  // An entry takes 10 bytes of key, 4 of record number and 4 of child offset, 18 in all, after a
  // 12-byte node head.
  const uint8_t* last = page + 12 + (keys - 1) * 18;
  // An interior entry carries the last key below its child, so the final entry of the root holds
  // the highest key of the tag. As text that is K99, not K399.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last), 10), cdxCharacterKey("K99", 10));
  EXPECT_EQ((uint32_t{last[10]} << 24) | (last[11] << 16) | (last[12] << 8) | last[13], 99u);
  const uint32_t child = (uint32_t{last[14]} << 24) | (last[15] << 16) | (last[16] << 8) | last[17];
  ASSERT_EQ(file->readPage(child, page), kCdxOk);
  EXPECT_EQ(page[0] | (page[1] << 8), 2);  // a leaf
  // The last child is the rightmost leaf, so it has no right sibling.
  EXPECT_EQ(page[8] | (page[9] << 8) | (page[10] << 16) | (uint32_t{page[11]} << 24), 0xFFFFFFFFu);
}

// A reader written apart from the engine, from the published layout of compact index
// files: it finds the tag in the directory, goes down the leftmost branch, then reads
// every leaf along the sibling chain with the masks and bit counts each leaf declares.
static const char* kOutsideReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
def node(off, keylen):
    attr, n, left, right = struct.unpack_from('<HHII', data, off)
    out = []
    if attr & 2:
        recmask = struct.unpack_from('<I', data, off + 14)[0]
        dupmask, trailmask, recbits, dupbits, trailbits, size = data[off + 18:off + 24]
        pos, prev = off + 512, b''
        for i in range(n):
            v = int.from_bytes(data[off + 24 + i * size:off + 24 + (i + 1) * size], 'little')
            dup = (v >> recbits) & dupmask
            trail = (v >> (recbits + dupbits)) & trailmask
            stored = keylen - dup - trail
            pos -= stored
            key = prev[:dup] + data[pos:pos + stored] + b' ' * trail
            out.append((key, v & recmask, None))
            prev = key
    else:
        for i in range(n):
            e = off + 12 + i * (keylen + 8)
            rec, child = struct.unpack_from('>II', data, e + keylen)
            out.append((data[e:e + keylen], rec, child))
    return attr, right, out
root, = struct.unpack_from('<I', data, 0)
keylen, = struct.unpack_from('<H', data, 12)
attr, right, entries = node(root, keylen)
header = [rec for key, rec, child in entries if key.rstrip() == sys.argv[2].encode()][0]
root, = struct.unpack_from('<I', data, header)
keylen, = struct.unpack_from('<H', data, header + 12)
flags = data[header + 14]
exprlen, = struct.unpack_from('<H', data, header + 510)
expr = data[header + 512:header + 512 + exprlen - 1].decode()
print('tag', keylen, hex(flags), expr)
page = root
while True:
    attr, right, entries = node(page, keylen)
    if attr & 2:
        break
    page = entries[0][2]
while True:
    attr, right, entries = node(page, keylen)
    for key, rec, child in entries:
        print(key.decode().rstrip(), rec)
    if right == 0xFFFFFFFF:
        break
    page = right
)PY";

TEST(CdxFile, AReaderOfThePublishedLayoutReadsOurFiles) {
  const std::string dir = qntest::freshDir("outside").toStdString();
  const std::string path = dir + "/index.cdx";
  std::vector<std::string> want;
  {
    std::unique_ptr<CdxFile> file;
    ASSERT_EQ(CdxFile::create(path, &file), kCdxOk);
    // A second tag makes the reader pick the right directory entry by name.
    ASSERT_EQ(file->addTag(tagDef("ZETA", 4)), kCdxOk);
    ASSERT_EQ(file->addTag(tagDef("CODICE2", 32)), kCdxOk);
    std::unique_ptr<CdxTag> tag;
    ASSERT_EQ(file->openTag("CODICE2", CdxKeyType::Character, &tag), kCdxOk);
    Model model;
    for (uint32_t r = 1; r <= 5000; ++r) {
      // 7919 and 3000 have no common factor, so the number repeats only after 3000 records: record
      // 3001 gets the same one as record 1. The remainder by 3 repeats as well, so both have the
      // same full code, and 2000 codes are held by two records each.
      const std::string code = "ART-" + std::to_string(r * 7919 % 3000) + (r % 3 ? "" : " X");
      // The model keeps r while the tag gets r * 1000. The order is the same, and the factor is
      // applied when the expected lines are made.
      model.insert({cdxCharacterKey(code, 32), r});
      ASSERT_EQ(tag->insert(code, r * 1000), kCdxOk);  // record numbers of 23 bits
    }
    for (uint32_t r = 1; r <= 5000; r += 4) {
      // Must be the same formula as above, or the remove would not find its entry.
      const std::string code = "ART-" + std::to_string(r * 7919 % 3000) + (r % 3 ? "" : " X");
      model.erase({cdxCharacterKey(code, 32), r});
      ASSERT_EQ(tag->remove(code, r * 1000), kCdxOk);
    }
    want.push_back("tag 32 0x60 KEY_CODICE2");
    // The reader strips trailing blanks, so they are dropped here too. Each key starts with
    // "ART-", so a last non-blank character is always found.
    for (const auto& [key, r] : model)
      want.push_back(key.substr(0, key.find_last_not_of(' ') + 1) + " " + std::to_string(r * 1000));
  }
  const std::string script = dir + "/reader.py";
  FILE* out = fopen(script.c_str(), "w");
  ASSERT_NE(out, nullptr);
  fputs(kOutsideReader, out);
  fclose(out);
  FILE* pipe = popen(("python3 " + script + " " + path + " CODICE2").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> got;
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    got.push_back(text);
  }
  // The output has been read to its end by now. A Python error or a missing python3 gives a
  // non-zero status and fails here, before the lines are compared.
  ASSERT_EQ(pclose(pipe), 0);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
}

namespace {

// An index with one tag of enough keys for three levels, as bytes.
std::string sampleIndex() {
  auto storage = std::make_unique<CdxMemoryStorage>();
  // The file takes over the storage, so this pointer is the only way back to the bytes, and it may
  // be used only while the file object lives.
  CdxMemoryStorage* raw = storage.get();
  std::unique_ptr<CdxFile> file;
  // EXPECT is used throughout because the ASSERT macros return without a value, which a function
  // that returns a string does not allow.
  EXPECT_EQ(CdxFile::openStorage(std::move(storage), true, &file), kCdxOk);
  EXPECT_EQ(file->addTag(tagDef("T", 40)), kCdxOk);
  std::unique_ptr<CdxTag> tag;
  EXPECT_EQ(file->openTag("T", CdxKeyType::Character, &tag), kCdxOk);
  std::vector<CdxKeyEntry> entries;
  // The product wraps at 32 bits, and since the factor is odd, different records still get
  // different numbers. The keys are thus unique but in scattered order.
  for (uint32_t r = 1; r <= 3000; ++r) entries.push_back({"KEY" + std::to_string(r * 2654435761u), r});
  EXPECT_EQ(tag->build(entries), kCdxOk);
  return raw->bytes();
}

// Opens, walks both ways, seeks and checks; returns the first error met (or 0).
int openAndWalk(const std::string& bytes) {
  std::unique_ptr<CdxFile> file;
  int rc = CdxFile::openStorage(std::make_unique<CdxMemoryStorage>(bytes), false, &file);
  if (rc != kCdxOk) return rc;
  std::vector<CdxTagInfo> tags;
  if ((rc = file->tags(&tags)) != kCdxOk) return rc;
  // Only negative codes are errors; the end of a walk or a seek that lands on a later key is not.
  // Failures to open return at once, but those of the steps below are kept here, a later one
  // replacing an earlier one, so that all steps run on a damaged tag.
  int worst = kCdxOk;
  for (const CdxTagInfo& info : tags) {
    std::unique_ptr<CdxTag> tag;
    if ((rc = file->openTag(info.name, CdxKeyType::Character, &tag)) != kCdxOk) return rc;
    // The loop has no limit of its own: on a file whose leaves form a circle it ends only if the
    // tag notices that and returns an error.
    for (rc = tag->top(); rc == kCdxOk; rc = tag->next()) {}
    if (rc < 0) worst = rc;
    for (rc = tag->bottom(); rc == kCdxOk; rc = tag->prev()) {}
    if (rc < 0) worst = rc;
    if ((rc = tag->seek("KEY5")) < 0) worst = rc;
    if ((rc = tag->check(nullptr)) < 0) worst = rc;
  }
  return worst;
}

void putLe32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}
uint32_t getLe32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

TEST(CdxFile, DamagedFilesGiveErrorCodes) {
  const std::string good = sampleIndex();
  ASSERT_EQ(openAndWalk(good), kCdxOk);
  // Find the tag's leaves: header right after the directory root, leaves after that.
  const uint32_t tagHeader = 1536;
  const uint32_t root = getLe32(good, tagHeader);
  std::vector<uint32_t> leaves;
  // Pages are 512 bytes, and a first byte of 2 marks a leaf that is not the root. The leaves are
  // listed by place in the file.
  for (uint32_t p = 2560; p + 512 <= good.size(); p += 512)
    if (static_cast<uint8_t>(good[p]) == 2) leaves.push_back(p);
  ASSERT_GE(leaves.size(), 3u);

  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const std::vector<Case> cases = {
      {"truncated to the header", [](std::string& b) { b.resize(700); }},
      {"truncated mid tree", [](std::string& b) { b.resize(b.size() - 1300); }},
      {"empty file", [](std::string& b) { b.clear(); }},
      {"bad key length", [](std::string& b) { b[12] = 0; b[13] = 0x10; }},
      {"root outside the file", [&](std::string& b) { putLe32(b, tagHeader, 0x7FFFFE00); }},
      {"root not aligned", [&](std::string& b) { putLe32(b, tagHeader, root + 3); }},
      {"garbage root", [&](std::string& b) { std::fill_n(b.begin() + root, 512, '\xA5'); }},
      {"garbage leaf", [&](std::string& b) { std::fill_n(b.begin() + leaves[1] + 12, 500, '\x5A'); }},
      {"leaf count too big", [&](std::string& b) { b[leaves[1] + 2] = '\xFF'; b[leaves[1] + 3] = 0x7F; }},
      {"sibling loop", [&](std::string& b) {
         // Offset 8 of a node is its right sibling and offset 4 its left one. Both are changed, so
         // the circle is there for the forward and the backward walk.
         putLe32(b, leaves[2] + 8, leaves[0]);
         putLe32(b, leaves[0] + 4, leaves[2]);
       }},
      {"leaf links to itself", [&](std::string& b) { putLe32(b, leaves[1] + 8, leaves[1]); }},
      {"child loop", [&](std::string& b) {
         // Every child pointer of the root points back at the root.
         const unsigned n = static_cast<uint8_t>(b[root + 2]);
         for (unsigned i = 0; i < n; ++i) {
           // With 40-byte keys an entry is 48 bytes, and its child offset starts after the key and
           // the 4-byte record number, at 44. It is big-endian, so putLe32 cannot write it.
           const size_t at = root + 12 + i * 48 + 44;
           b[at] = static_cast<char>(root >> 24); b[at + 1] = static_cast<char>(root >> 16);
           b[at + 2] = static_cast<char>(root >> 8); b[at + 3] = static_cast<char>(root);
         }
       }},
      {"keys swapped between leaves", [&](std::string& b) {
         // Whole pages change places, sibling links included. Each page is still well formed by
         // itself, so only a comparison with its neighbours or its parent can show the damage.
         std::string first = b.substr(leaves[0], 512);
         std::copy(b.begin() + leaves[2], b.begin() + leaves[2] + 512, b.begin() + leaves[0]);
         std::copy(first.begin(), first.end(), b.begin() + leaves[2]);
       }},
      {"free list loop", [](std::string& b) {
         // The head of the free list is set to page 1024, and the first four bytes of that page
         // name it as its own successor. It is also the root of the directory, whose node type and
         // key count are overwritten by this.
         putLe32(b, 4, 1024);
         putLe32(b, 1024, 1024);
       }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    const int rc = openAndWalk(bytes);
    EXPECT_LT(rc, 0) << c.what;
    EXPECT_NE(rc, kCdxOk) << c.what;
  }
  // A damaged tag is rebuilt from scratch.
  std::string bytes = good;
  // Only the root of the tag is ruined. The directory and the tag header are intact, so both opens
  // succeed and the damage is met by check. build must then work without reading the old tree.
  std::fill_n(bytes.begin() + root, 512, '\xA5');
  std::unique_ptr<CdxFile> file;
  ASSERT_EQ(CdxFile::openStorage(std::make_unique<CdxMemoryStorage>(bytes), false, &file), kCdxOk);
  std::unique_ptr<CdxTag> tag;
  ASSERT_EQ(file->openTag("T", CdxKeyType::Character, &tag), kCdxOk);
  EXPECT_EQ(tag->check(nullptr), kCdxErrIndex);
  ASSERT_EQ(tag->build({{"A", 1}, {"B", 2}}), kCdxOk);
  EXPECT_EQ(tag->check(nullptr), kCdxOk);
}

TEST(CdxFile, AFailedWriteIsReported) {
  std::unique_ptr<CdxFile> file;
  ASSERT_EQ(CdxFile::create(tempPath("fault"), &file), kCdxOk);
  ASSERT_EQ(file->addTag(tagDef("K", 10)), kCdxOk);
  std::unique_ptr<CdxTag> tag;
  ASSERT_EQ(file->openTag("K", CdxKeyType::Character, &tag), kCdxOk);
  // The fault is set only after the file and the tag are ready, so it strikes the insert and not
  // the preparations.
  FileFaults::failWrite(1);
  EXPECT_EQ(tag->insert("A", 1), kCdxErrWrite);
  FileFaults::clear();
  // The seek must go to the file for this fault to be met; an answer from cached pages would hide
  // it.
  FileFaults::failRead(1);
  EXPECT_EQ(tag->seek("A"), kCdxErrRead);
  FileFaults::clear();
  // The same open tag has to work again after both faults, without being reopened.
  EXPECT_EQ(tag->insert("A", 1), kCdxOk);
  EXPECT_EQ(tag->seek("A"), kCdxOk);
}
