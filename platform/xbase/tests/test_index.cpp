// The table's index layer seen from inside the engine: builds with progress, clones and
// other handles kept current, UTF-16 keys and the per-tag key calls relations use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/cdx_key.h"
#include "platform/xbase/dbf_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_context.h"
#include "qn_test_env.h"

namespace {

using namespace xbase;

struct Closer {
  void operator()(Table* t) const {
    t->close();
    delete t;
  }
};
using TablePtr = std::unique_ptr<Table, Closer>;

char* N(const char* s) { return const_cast<char*>(s); }

const FIELD4INFO kFields[] = {
    {N("CODE"), 'C', 8, 0, 0}, {N("QTY"), 'N', 6, 0, 0}, {N("WNAME"), 'W', 12, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {
    {N("CODE"), "CODE", ".NOT. DELETED()", 0, 0},
    {N("QTY"), "QTY", nullptr, 0, 0},
    {N("WNAME"), "WNAME", nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

class Index : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString dir = qntest::freshDir("index");
    dbf_ = (dir + "/t.dbf").toStdString();
    cdx_ = (dir + "/t.itx").toStdString();  // any extension
    ctx_.errOff = 1;
    t_.reset(Table::create(ctx_, dbf_, kFields));
    ASSERT_TRUE(t_);
  }
  void add(const std::string& code, long qty, const std::u16string& name) {
    ASSERT_EQ(t_->appendStart(false), 0);
    t_->blank();
    t_->field("CODE")->assignBytes(code.data(), code.size());
    t_->field("QTY")->assignLong(qty);
    t_->field("WNAME")->assignUnicode(name.c_str());
    ASSERT_EQ(t_->append(), 0);
  }

  Context ctx_;
  TablePtr t_;
  std::string dbf_, cdx_;
};

TEST_F(Index, BuildsWithProgressAndKeepsClonesAndOtherHandlesCurrent) {
  for (int i = 0; i < 2500; ++i) add("C" + std::to_string(i % 700), i, u"n");
  std::vector<std::pair<long, long>> calls;
  auto progress = [](void* user, long done, long total) {
    static_cast<std::vector<std::pair<long, long>>*>(user)->emplace_back(done, total);
  };
  ASSERT_NE(t_->indexCreate(cdx_, kTags, progress, &calls), nullptr);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(2500L, 2500L));

  // A clone writes; the first handle's next seek sees it.
  TablePtr clone(t_->clone());
  ASSERT_TRUE(clone);
  ASSERT_NE(clone->index(), nullptr);
  ASSERT_EQ(clone->go(10), 0);
  clone->field("CODE")->assignBytes("ZZTOP", 5);
  clone->markChanged();
  ASSERT_EQ(clone->write(-1, false, true), 0);
  t_->selectTag(t_->tag("code"));
  EXPECT_EQ(t_->seek("ZZTOP"), r4success);
  EXPECT_EQ(t_->recNo(), 10);

  // A second opener of its own: its deletion drops the record from the filtered tag.
  TablePtr other(Table::open(ctx_, dbf_));
  ASSERT_TRUE(other);
  ASSERT_NE(other->indexOpen(cdx_), nullptr);
  ASSERT_EQ(other->go(10), 0);
  other->setDeleted(true);
  ASSERT_EQ(other->write(-1, false, true), 0);
  EXPECT_EQ(t_->seek("ZZTOP"), r4eof);
  // ... and its append enters every tag at once.
  ASSERT_EQ(other->appendStart(false), 0);
  other->blank();
  other->field("CODE")->assignBytes("ZZZ", 3);
  other->field("QTY")->assignLong(-5);
  ASSERT_EQ(other->append(), 0);
  EXPECT_EQ(t_->seek("ZZZ"), r4success);
  EXPECT_EQ(t_->recNo(), 2501);
  t_->selectTag(t_->tag("QTY"));
  ASSERT_EQ(t_->top(), 0);
  EXPECT_EQ(t_->recNo(), 2501) << "-5 is the smallest quantity";
}

TEST_F(Index, Utf16KeysAndTheKeysOfATag) {
  add("A", 3, u"Zoë");
  add("B", 1, u"Àbaco");
  add("C", 2, u"Zo");
  ASSERT_NE(t_->indexCreate(cdx_, kTags), nullptr);
  Tag* wide = t_->tag("WNAME");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->keyType(), ExprType::Wide);
  EXPECT_EQ(wide->keyLength(), 12);
  t_->selectTag(wide);
  const std::u16string zo = u"Zo";
  std::string raw(reinterpret_cast<const char*>(zo.c_str()), 2 * (zo.size() + 1));  // with its NUL
  EXPECT_EQ(t_->seek(raw), r4success);
  EXPECT_EQ(t_->recNo(), 3) << "\"Zo\" padded with blank units sorts before \"Zoë\"";
  ASSERT_EQ(t_->skip(1), 0);
  EXPECT_EQ(t_->recNo(), 1);

  std::string key;
  EXPECT_TRUE(t_->tagKey(wide, &key));
  EXPECT_EQ(key.size(), 12u);
  EXPECT_EQ(key.substr(6), std::string(6, ' ')) << "the field's bytes as stored";

  Tag* qty = t_->tag("QTY");
  ExprValue v;
  v.type = ExprType::Numeric;
  v.number = 2;
  EXPECT_EQ(qty->keyFromValue(v), cdxNumericKey(2));
  t_->selectTag(qty);
  EXPECT_EQ(t_->seek(qty->keyFromValue(v)), r4success);
  EXPECT_EQ(t_->recNo(), 3);
  v.type = ExprType::Character;
  EXPECT_EQ(qty->keyFromValue(v), "") << "a text value does not key a numeric tag";

  // Short wide keys are padded by whole units.
  std::string padded("A\0B", 3);
  cdxPadKey(padded, 8, CdxKeyType::Wide);
  EXPECT_EQ(padded, std::string("A\0B\0 \0 \0", 8));
}

TEST(IndexFileCaches, AnotherOpenerOfTheFileSeesEveryChangeAndCacheOnlyReadsAskForTheLock) {
  const std::string path = (qntest::freshDir("caches") + "/c.cdx").toStdString();
  std::unique_ptr<CdxFile> a, b;
  ASSERT_EQ(CdxFile::create(path, &a), kCdxOk);
  CdxTagDef def;
  def.name = "K";
  def.expression = "K";
  def.keyLength = 12;
  ASSERT_EQ(a->addTag(def), kCdxOk);
  ASSERT_EQ(CdxFile::open(path, false, &b), kCdxOk);
  std::unique_ptr<CdxTag> ta, tb;
  ASSERT_EQ(a->openTag("K", CdxKeyType::Character, &ta), kCdxOk);
  ASSERT_EQ(b->openTag("K", CdxKeyType::Character, &tb), kCdxOk);
  auto key = [](int i) { return "K" + std::to_string(i * 7919 % 5000); };
  for (int round = 0; round < 3; ++round) {
    // The one writes (splitting leaves and interior nodes), the other has its decoded
    // nodes from before and must still find every key.
    for (int i = round * 1500; i < (round + 1) * 1500; ++i) ASSERT_EQ(ta->insert(key(i), static_cast<uint32_t>(i + 1)), kCdxOk);
    for (int i = 0; i < (round + 1) * 1500; i += 7) {
      if (i < round * 1500 && i % 1500 < 300) continue;  // removed in an earlier round
      ASSERT_EQ(tb->seek(key(i)), kCdxOk) << key(i);
      EXPECT_EQ(tb->recno(), static_cast<uint32_t>(i + 1));
    }
    for (int i = round * 1500; i < round * 1500 + 300; ++i) ASSERT_EQ(ta->remove(key(i), static_cast<uint32_t>(i + 1)), kCdxOk);
    EXPECT_EQ(tb->seek(key(round * 1500 + 5)), kCdxAfter) << "a removed key is gone for the other opener";
  }
  std::string report;
  EXPECT_EQ(b->check(&report), kCdxOk) << report;

  // Cache-only: after the other opener's change the call asks for the lock instead of
  // reading, and keeps the cursor where it was for the retry.
  ASSERT_EQ(tb->seek(key(1600)), kCdxOk);
  const std::string before = tb->key();
  ASSERT_EQ(ta->insert("ZZZ", 99999), kCdxOk);
  b->setCacheOnly(true);
  EXPECT_EQ(tb->next(), kCdxNeedLock);
  b->setCacheOnly(false);
  EXPECT_EQ(tb->key(), before);
  EXPECT_EQ(tb->next(), kCdxOk);
  EXPECT_GT(tb->key(), before);
}

}  // namespace
