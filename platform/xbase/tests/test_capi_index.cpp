// Compound indexes through the C interface, as the table library's back end calls it:
// tags of the project's shapes, seeks and their result codes, unique and descending tags,
// upkeep on every change, tag information, damaged files and their rebuild.
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "index_check.h"
#include "xbase_test_support.h"

namespace {

char* N(const char* s) { return const_cast<char*>(s); }

// Fields of the shapes the project's tables key on.
const FIELD4INFO kFields[] = {
    {N("CODICE2"), 'C', 20, 0, 0}, {N("DSB_COD"), 'C', 10, 0, 0}, {N("TIP_DSB"), 'C', 2, 0, 0},
    {N("COD_LNG"), 'N', 4, 0, 0},  {N("COD_DIT"), 'N', 6, 0, 0},  {N("DESC"), 'C', 30, 0, 0},
    {N("KEY_ITA"), 'W', 20, 0, 0}, {N("FLG_DES"), 'L', 1, 0, 0},  {N("DATA"), 'D', 8, 0, 0},
    {N("PREZZO"), 'N', 10, 2, 0},  {nullptr, 0, 0, 0, 0},
};

// The key expressions and filters the project's tables use, one tag each.
const TAG4INFO kTags[] = {
    {N("TAG01"), "CODICE2", ".NOT. DELETED()", 0, 0},
    {N("TAG02"), "CODICE2+TIP_DSB+STR(COD_LNG,4)", ".NOT. DELETED()", 0, 0},
    {N("TAG03"), "STR(COD_DIT,6,0)", ".NOT. DELETED()", 0, 0},
    {N("TAG04"), "UPPER(DESC)", nullptr, 0, 0},
    {N("TAG05"), "CODICE2+DSB_COD", nullptr, r4uniqueContinue, 0},
    {N("TAG06"), "DSB_COD+CODICE2", ".NOT. DELETED()", 0, 0},
    {N("TAG07"), "KEY_ITA", ".NOT. DELETED()", 0, 0},
    {N("TAG08"), "PREZZO", nullptr, 0, r4descending},
    {N("TAG09"), "DATA", nullptr, 0, 0},
    {N("TAG10"), "FLG_DES", nullptr, 0, 0},
    {N("TAG11"), "STR(COD_LNG,4)", ".NOT. DELETED()", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class CapiIndex : public ::testing::Test {
 protected:
  void SetUp() override { c_ = xbtest::backEndContext(); }
  void TearDown() override {
    if (d_) d4close(d_);
    code4initUndo(c_);
  }

  // A fresh table with kTags in <name>.cdx.
  void create(const char* name, const TAG4INFO* tags = kTags) {
    dbf_ = xbtest::freshPath(name, "t.dbf");
    cdx_ = dbf_.substr(0, dbf_.size() - 4) + ".cdx";
    d_ = d4create(c_, dbf_.c_str(), kFields, nullptr);
    ASSERT_NE(d_, nullptr);
    index_ = i4create(d_, cdx_.c_str(), tags);
    ASSERT_NE(index_, nullptr) << code4errorCode(c_, 0);
  }

  void setRecord(int i, std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string code = "C" + std::to_string(pick(60));
    f4assign(d4field(d_, "CODICE2"), code.c_str());
    f4assign(d4field(d_, "DSB_COD"), ("D" + std::to_string(pick(5))).c_str());
    f4assign(d4field(d_, "TIP_DSB"), pick(2) ? "AB" : "ZZ");
    f4assignLong(d4field(d_, "COD_LNG"), pick(3) - 1);
    f4assignLong(d4field(d_, "COD_DIT"), pick(500) - 100);
    f4assign(d4field(d_, "DESC"), ((pick(2) ? "alpha " : "Beta ") + std::to_string(i)).c_str());
    f4assignUnicode(d4field(d_, "KEY_ITA"), (u"Perché " + wide(std::to_string(pick(40)))).c_str());
    f4assign(d4field(d_, "FLG_DES"), pick(2) ? "T" : "F");
    char date[48];
    std::snprintf(date, sizeof date, "20%02d%02d%02d", pick(30), 1 + pick(12), 1 + pick(28));
    f4assign(d4field(d_, "DATA"), pick(10) ? date : "        ");
    f4assignDouble(d4field(d_, "PREZZO"), (pick(20001) - 10000) / 100.0);
  }

  void fill(int count, unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(d4appendStart(d_, 0), 0);
      d4blank(d_);
      setRecord(i, rng);
      ASSERT_EQ(d4append(d_), 0);
    }
  }

  void checkAll(const std::string& label) {
    for (const TAG4INFO* t = kTags; t->name; ++t) xbtest::checkTag(d_, t->name, label, t->descending != 0);
  }

  std::string str(const char* field) {
    std::string s = f4str(d4field(d_, field));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  CODE4* c_ = nullptr;
  DATA4* d_ = nullptr;
  INDEX4* index_ = nullptr;
  std::string dbf_, cdx_;
};

TEST_F(CapiIndex, EveryProjectTagShapeStaysCurrentThroughEveryKindOfChange) {
  create("shapes");
  fill(300, 1);
  checkAll("appended");
  // Rebuilt from the records, the tags list the same.
  ASSERT_NE(i4create(d_, cdx_.c_str(), kTags), nullptr);
  checkAll("built");

  std::mt19937 rng(7);
  for (int i = 0; i < 400; ++i) {
    const long rec = 1 + static_cast<long>(rng() % 300);
    ASSERT_EQ(d4goLow(d_, rec, 1), 0);
    switch (rng() % 4) {
      case 0: d4delete(d_); break;
      case 1: d4recall(d_); break;
      default: setRecord(1000 + i, rng); break;
    }
    ASSERT_EQ(d4writeLow(d_, -1, 0, 1), 0);
  }
  checkAll("changed");
  ASSERT_EQ(d4pack(d_), 0);
  checkAll("packed");
  ASSERT_EQ(d4zap(d_, 10, 40), 0);
  checkAll("zapped");

  // Another handle opening the same files sees it all.
  d4close(d_);
  d_ = d4open(c_, dbf_.c_str());
  ASSERT_NE(d_, nullptr);
  ASSERT_NE(i4open(d_, cdx_.c_str()), nullptr);
  checkAll("reopened");
}

TEST_F(CapiIndex, SeeksAnswerFoundAfterAndEndOfFileOnTheFirstMatchInTagOrder) {
  create("seek");
  for (const char* code : {"BETA", "ALFA", "GAMMA", "ALFA", "DELTA"}) {
    ASSERT_EQ(d4appendStart(d_, 0), 0);
    d4blank(d_);
    f4assign(d4field(d_, "CODICE2"), code);
    ASSERT_EQ(d4append(d_), 0);
  }
  d4tagSelectP(d_, d4tag(d_, "TAG01"));
  ASSERT_STREQ(t4alias(d4tagSelected(d_)), "TAG01");
  EXPECT_EQ(d4seek(d_, "ALFA"), r4success);
  EXPECT_EQ(d4recNoLow(d_), 2) << "the first ALFA in tag order";
  EXPECT_EQ(d4seekNext(d_, "ALFA"), r4success);
  EXPECT_EQ(d4recNoLow(d_), 4);
  EXPECT_EQ(d4seekNext(d_, "ALFA"), r4after);
  EXPECT_EQ(str("CODICE2"), "BETA");
  EXPECT_EQ(d4seekN(d_, "GAMxx", 3), r4success);
  EXPECT_EQ(str("CODICE2"), "GAMMA");
  EXPECT_EQ(d4seek(d_, "C"), r4after);
  EXPECT_EQ(str("CODICE2"), "DELTA");
  EXPECT_EQ(d4seek(d_, "ZETA"), r4eof);
  EXPECT_NE(d4eof(d_), 0);
  EXPECT_EQ(d4seek(d_, ""), r4success) << "an empty key matches the first record";
  EXPECT_EQ(str("CODICE2"), "ALFA");

  // Skips, top and bottom follow the tag.
  ASSERT_EQ(d4bottom(d_), 0);
  EXPECT_EQ(str("CODICE2"), "GAMMA");
  ASSERT_EQ(d4skip(d_, -2), 0);
  EXPECT_EQ(str("CODICE2"), "BETA");
  EXPECT_EQ(d4skip(d_, -10), r4bof);
  EXPECT_EQ(str("CODICE2"), "ALFA");
  EXPECT_EQ(d4skip(d_, 10), r4eof);
  ASSERT_EQ(d4skip(d_, -1), 0) << "back from the end of file is the last record";
  EXPECT_EQ(str("CODICE2"), "GAMMA");

  // A deleted record leaves the .NOT. DELETED() tag as soon as the deletion is written.
  ASSERT_EQ(d4seek(d_, "BETA"), r4success);
  d4delete(d_);
  ASSERT_EQ(d4writeLow(d_, -1, 0, 1), 0);
  EXPECT_EQ(d4seek(d_, "BETA"), r4after);
  // The skip from a record the tag does not hold goes on from its place.
  ASSERT_EQ(d4goLow(d_, 1, 1), 0);
  ASSERT_EQ(d4skip(d_, 1), 0);
  EXPECT_EQ(str("CODICE2"), "DELTA");

  // Numbers and dates: by value, d4seek reading the text of the value.
  d4tagSelectP(d_, d4tag(d_, "TAG08"));  // PREZZO, descending
  ASSERT_EQ(d4goLow(d_, 3, 1), 0);
  f4assignDouble(d4field(d_, "PREZZO"), -2.5);
  ASSERT_EQ(d4writeLow(d_, -1, 0, 1), 0);
  ASSERT_EQ(d4goLow(d_, 5, 1), 0);
  f4assignDouble(d4field(d_, "PREZZO"), 10);
  ASSERT_EQ(d4writeLow(d_, -1, 0, 1), 0);
  ASSERT_EQ(d4top(d_), 0);
  EXPECT_EQ(d4recNoLow(d_), 5) << "descending: the greatest first";
  EXPECT_EQ(d4seekDouble(d_, -2.5), r4success);
  EXPECT_EQ(d4recNoLow(d_), 3);
  EXPECT_EQ(d4seek(d_, "10.00"), r4success);
  EXPECT_EQ(d4recNoLow(d_), 5);
  EXPECT_EQ(d4seekDouble(d_, 5), r4after);
  EXPECT_EQ(d4seekDouble(d_, -100), r4eof);

  d4tagSelectP(d_, d4tag(d_, "TAG09"));  // DATA
  ASSERT_EQ(d4goLow(d_, 2, 1), 0);
  f4assign(d4field(d_, "DATA"), "20240229");
  ASSERT_EQ(d4writeLow(d_, -1, 0, 1), 0);
  EXPECT_EQ(d4seek(d_, "20240229"), r4success);
  EXPECT_EQ(d4recNoLow(d_), 2);
  EXPECT_EQ(d4seekDouble(d_, 2460370.0), r4success) << "the julian day of 29 February 2024";

  // UTF-16 keys: raw bytes, the terminating NUL unit as the back end sends it.
  d4tagSelectP(d_, d4tag(d_, "TAG07"));
  ASSERT_EQ(d4goLow(d_, 4, 1), 0);
  f4assignUnicode(d4field(d_, "KEY_ITA"), u"Perché");
  ASSERT_EQ(d4writeLow(d_, -1, 0, 1), 0);
  const std::u16string key = u"Perché";
  EXPECT_EQ(d4seekN(d_, reinterpret_cast<const char*>(key.c_str()), static_cast<short>(2 * (key.size() + 1))), r4success);
  EXPECT_EQ(d4recNoLow(d_), 4);
  EXPECT_EQ(d4seekN(d_, reinterpret_cast<const char*>(u"Per"), 6), r4success);
  EXPECT_EQ(d4recNoLow(d_), 4);
  EXPECT_EQ(d4seekN(d_, reinterpret_cast<const char*>(u"Perche"), 14), r4after);

  // No tag: natural order, and a seek uses the default (first) tag.
  d4tagSelectP(d_, nullptr);
  EXPECT_EQ(d4tagSelected(d_), nullptr);
  ASSERT_EQ(d4top(d_), 0);
  EXPECT_EQ(d4recNoLow(d_), 1);
  EXPECT_STREQ(t4alias(d4tagDefault(d_)), "TAG01");
  EXPECT_EQ(d4seek(d_, "GAMMA"), r4success);
  EXPECT_EQ(d4recNoLow(d_), 3);
}

TEST_F(CapiIndex, UniqueCodesLeaveOutOrRefuseDuplicates) {
  const TAG4INFO tags[] = {
      {N("KEEP"), "CODICE2", nullptr, r4uniqueContinue, 0},
      {N("REFUSE"), "DSB_COD", nullptr, r4unique, 0},
      {nullptr, nullptr, nullptr, 0, 0},
  };
  create("unique", tags);
  auto add = [&](const char* code, const char* dsb) {
    EXPECT_EQ(d4appendStart(d_, 0), 0);
    d4blank(d_);
    f4assign(d4field(d_, "CODICE2"), code);
    f4assign(d4field(d_, "DSB_COD"), dsb);
    return d4append(d_);
  };
  EXPECT_EQ(add("A", "1"), 0);
  EXPECT_EQ(add("A", "2"), 0) << "25: the record is added, its key left out";
  EXPECT_EQ(add("B", "1"), r4unique) << "20: the duplicate is refused";
  EXPECT_EQ(d4recCountDo(d_), 2);
  code4errorCode(c_, 0);
  ASSERT_EQ(d4goLow(d_, 2, 1), 0);
  f4assign(d4field(d_, "DSB_COD"), "1");
  EXPECT_EQ(d4writeLow(d_, -1, 0, 1), r4unique);
  EXPECT_EQ(str("DSB_COD"), "2") << "the refused change is dropped, the record as stored";
  d4tagSelectP(d_, d4tag(d_, "KEEP"));
  int n = 0;
  for (int rc = d4top(d_); rc == 0; rc = d4skip(d_, 1)) ++n;
  EXPECT_EQ(n, 1);
  EXPECT_EQ(t4unique(d4tag(d_, "KEEP")), r4uniqueContinue);
  EXPECT_EQ(t4unique(d4tag(d_, "REFUSE")), r4unique);
  // The codes survive a reopen.
  d4close(d_);
  d_ = d4open(c_, dbf_.c_str());
  ASSERT_NE(i4open(d_, cdx_.c_str()), nullptr);
  EXPECT_EQ(t4unique(d4tag(d_, "REFUSE")), r4unique);
  EXPECT_EQ(t4unique(d4tag(d_, "KEEP")), r4uniqueContinue);
}

TEST_F(CapiIndex, TagInformationAndAddedTags) {
  create("info");
  fill(50, 3);
  TAG4INFO* info = i4tagInfo(index_);
  ASSERT_NE(info, nullptr);
  // The records are packed (28 bytes): copied out before their pointers are used.
  struct Info {
    std::string name, expression;
    const char* filter;
    int unique, descending;
  };
  std::vector<Info> tags;
  for (int k = 0;; ++k) {
    TAG4INFO t;
    std::memcpy(&t, reinterpret_cast<const char*>(info) + k * sizeof(TAG4INFO), sizeof t);
    char* name;
    const char* expression;
    const char* filter;
    std::memcpy(&name, &t.name, sizeof name);
    std::memcpy(&expression, &t.expression, sizeof expression);
    std::memcpy(&filter, &t.filter, sizeof filter);
    if (!name) break;
    tags.push_back(Info{name, expression, filter, t.unique, t.descending});
  }
  ASSERT_EQ(tags.size(), 11u);
  EXPECT_EQ(tags[1].name, "TAG02");
  EXPECT_EQ(tags[1].expression, "CODICE2+TIP_DSB+STR(COD_LNG,4)");
  EXPECT_STREQ(tags[1].filter, ".NOT. DELETED()");
  EXPECT_EQ(tags[3].filter, nullptr);
  EXPECT_EQ(tags[4].unique, r4uniqueContinue);
  EXPECT_EQ(tags[7].descending, r4descending);
  u4freeDefault(info);

  TAG4* tag = d4tag(d_, "tag04");
  ASSERT_NE(tag, nullptr) << "names are found without regard to case";
  EXPECT_STREQ(t4exprCB(tag), "UPPER(DESC)");
  EXPECT_EQ(t4filterCB(tag), nullptr);
  EXPECT_EQ(d4tag(d_, "NOSUCH"), nullptr);

  const TAG4INFO added[] = {{N("BYDESC"), "DESC", "FLG_DES", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  ASSERT_EQ(i4tagAdd(index_, added), 0);
  xbtest::checkTag(d_, "BYDESC", "added");
  EXPECT_EQ(i4tagAdd(index_, added), e4tagInfo) << "a name already used";
  code4errorCode(c_, 0);

  // Keys longer than the index holds, and bad expressions, are refused with a code.
  const TAG4INFO tooLong[] = {{N("LONG"), "DESC+DESC+DESC+DESC+DESC+DESC+DESC+DESC+DESC", nullptr, 0, 0},
                              {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_EQ(i4tagAdd(index_, tooLong), e4tagInfo);
  const TAG4INFO badExpr[] = {{N("BAD"), "NOFIELD+1", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_EQ(i4tagAdd(index_, badExpr), e4expr);
  const TAG4INFO badName[] = {{N("1BAD"), "DESC", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_EQ(i4tagAdd(index_, badName), e4tagInfo);
  EXPECT_EQ(d4tag(d_, "LONG"), nullptr);
  code4errorCode(c_, 0);
  // One index file a handle: another one is refused while this one is open.
  EXPECT_EQ(i4create(d_, (cdx_ + "2").c_str(), kTags), nullptr);
  EXPECT_EQ(code4errorCode(c_, 0), e4notSupported);
  d4close(d_);
  d_ = d4open(c_, dbf_.c_str());
  ASSERT_NE(d_, nullptr);
  EXPECT_EQ(i4create(d_, (cdx_ + "2").c_str(), tooLong), nullptr);
  EXPECT_EQ(code4errorCode(c_, 0), e4tagInfo);
}

TEST_F(CapiIndex, TagsCreatedWithTheTableAndPositions) {
  const std::string path = xbtest::freshPath("withtable", "p.dbf");
  d_ = d4create(c_, path.c_str(), kFields, kTags);
  ASSERT_NE(d_, nullptr);
  fill(100, 5);
  d4tagSelectP(d_, d4tag(d_, "TAG04"));
  ASSERT_EQ(d4positionSet(d_, 0.0), 0);
  const std::string first = str("DESC");
  double pos = -1;
  ASSERT_EQ(d4position2(d_, &pos), 0);
  EXPECT_DOUBLE_EQ(pos, 0.0);
  ASSERT_EQ(d4positionSet(d_, 1.0), 0);
  ASSERT_EQ(d4position2(d_, &pos), 0);
  EXPECT_DOUBLE_EQ(pos, 1.0);
  ASSERT_EQ(d4top(d_), 0);
  EXPECT_EQ(str("DESC"), first);
  EXPECT_EQ(d4tagSync(d_, d4tagSelected(d_)), 0);
  checkAll("created with the table");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path.substr(0, path.size() - 4) + ".cdx")));
}

TEST_F(CapiIndex, ADamagedIndexGivesCodesNeverACrashAndARebuildRestoresIt) {
  create("damaged");
  fill(2000, 9);
  d4close(d_);
  d_ = nullptr;
  QFile f(QString::fromStdString(cdx_));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  f.close();
  std::mt19937 rng(11);
  auto walkAll = [&](DATA4* d) {
    for (const TAG4INFO* t = kTags; t->name; ++t) {
      TAG4* tag = d4tag(d, t->name);
      if (!tag) continue;
      d4tagSelectP(d, tag);
      int steps = 0;
      for (int rc = d4top(d); rc == 0 && steps < 5000; rc = d4skip(d, 1)) ++steps;
      EXPECT_LT(steps, 5000) << "a walk must end";
      d4seek(d, "C1");
      d4bottom(d);
      d4skip(d, -3);
    }
  };
  for (int round = 0; round < 40; ++round) {
    QByteArray bad = good;
    if (round % 4 == 0) {
      bad.truncate(static_cast<int>(rng() % static_cast<unsigned>(good.size())));
    } else {
      const int page = 2 + static_cast<int>(rng() % static_cast<unsigned>(good.size() / 512 - 2));
      for (int i = 0; i < 40; ++i) bad[page * 512 + static_cast<int>(rng() % 512)] = static_cast<char>(rng());
    }
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bad);
    f.close();
    DATA4* d = d4open(c_, dbf_.c_str());
    ASSERT_NE(d, nullptr);
    if (i4open(d, cdx_.c_str())) walkAll(d);
    code4errorCode(c_, 0);
    d4close(d);
  }
  // Truncated: the open reports a code.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(good.left(700));
  f.close();
  d_ = d4open(c_, dbf_.c_str());
  EXPECT_EQ(i4open(d_, cdx_.c_str()), nullptr);
  EXPECT_LT(code4errorCode(c_, 0), 0);
  // Rebuilt from the definitions, it is whole again.
  ASSERT_NE(i4create(d_, cdx_.c_str(), kTags), nullptr);
  checkAll("rebuilt");
}

}  // namespace
