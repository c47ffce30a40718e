// Relations through the engine's C interface: a customer master with an exact slave (its
// town) and a scan slave (its orders), queries over both, sorts, moves, do-all and free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xbase_test_support.h"

namespace {

std::string text(DATA4* d, const char* name) {
  std::string s = f4str(d4field(d, name));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Row {
  std::vector<const char*> values;  // one per field, in field order
};

// Creates `file` in `dir` with `fields`, appends `rows` and builds `tags` when given.
DATA4* makeTable(CODE4* c, const std::string& dir, const char* file, const FIELD4INFO* fields,
                 const std::vector<Row>& rows, const TAG4INFO* tags) {
  const std::string path = dir + "/" + file;
  DATA4* d = d4create(c, path.c_str(), fields, nullptr);
  EXPECT_NE(d, nullptr) << file << ": " << code4errorCode(c, 0);
  if (!d) return nullptr;
  for (const Row& row : rows) {
    EXPECT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    for (size_t i = 0; i < row.values.size(); ++i) f4assign(d4field(d, fields[i].name), row.values[i]);
    EXPECT_EQ(d4append(d), 0);
  }
  if (tags) {
    std::string cdx = path.substr(0, path.size() - 4) + ".cdx";
    EXPECT_NE(i4create(d, cdx.c_str(), tags), nullptr) << file << ": " << code4errorCode(c, 0);
  }
  return d;
}

#define NAME_OF(s) const_cast<char*>(s)

const FIELD4INFO kCustFields[] = {
    {NAME_OF("CODE"), 'C', 4, 0, 0}, {NAME_OF("NAME"), 'C', 10, 0, 0}, {NAME_OF("CITY"), 'C', 3, 0, 0},
    {nullptr, 0, 0, 0, 0}};
const FIELD4INFO kTownFields[] = {
    {NAME_OF("TCODE"), 'C', 3, 0, 0}, {NAME_OF("TNAME"), 'C', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
const FIELD4INFO kOrderFields[] = {
    {NAME_OF("CUST"), 'C', 4, 0, 0}, {NAME_OF("ITEM"), 'C', 10, 0, 0}, {NAME_OF("QTY"), 'N', 5, 0, 0},
    {nullptr, 0, 0, 0, 0}};

const TAG4INFO kCustTags[] = {{NAME_OF("NAME"), "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
const TAG4INFO kTownTags[] = {{NAME_OF("TCODE"), "TCODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
const TAG4INFO kOrderTags[] = {{NAME_OF("CUST"), "CUST", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// Verdi lives in a town the town table does not have and has no orders.
class Relate : public ::testing::Test {
 protected:
  void SetUp() override {
    c = xbtest::backEndContext();
    dir = qntest::freshDir("relate").toStdString();
    cust = makeTable(c, dir, "cust.dbf", kCustFields,
                     {{{"C001", "Rossi", "MIL"}}, {{"C002", "Bianchi", "ROM"}}, {{"C003", "Verdi", "NAP"}},
                      {{"C004", "Neri", "MIL"}}},
                     kCustTags);
    town = makeTable(c, dir, "town.dbf", kTownFields, {{{"ROM", "Roma"}}, {{"MIL", "Milano"}}}, kTownTags);
    orders = makeTable(c, dir, "orders.dbf", kOrderFields,
                       {{{"C004", "Viti", "10"}}, {{"C001", "Cavi", "5"}}, {{"C002", "Fusibili", "7"}},
                        {{"C001", "Prese", "3"}}, {{"C004", "Spine", "1"}}},
                       kOrderTags);
    ASSERT_TRUE(cust && town && orders);
    r = relate4init(cust);
    ASSERT_NE(r, nullptr);
    townRel = relate4createSlave(r, town, "CITY", d4tag(town, "TCODE"));
    ASSERT_NE(townRel, nullptr) << code4errorCode(c, 0);
    ordersRel = relate4createSlave(r, orders, "CODE", d4tag(orders, "CUST"));
    ASSERT_NE(ordersRel, nullptr) << code4errorCode(c, 0);
    EXPECT_EQ(relate4type(townRel, relate4exact), relate4exact);  // the default
    EXPECT_EQ(relate4type(ordersRel, relate4scan), relate4exact);
  }
  void TearDown() override {
    relate4free(r, 0);
    code4initUndo(c);
  }

  // The composite row: master NAME / town TNAME / order ITEM.
  std::string row() { return text(cust, "NAME") + "/" + text(town, "TNAME") + "/" + text(orders, "ITEM"); }

  std::vector<std::string> walk() {
    std::vector<std::string> rows;
    int rc = relate4top(r);
    for (; rc == 0; rc = relate4skip(r, 1)) rows.push_back(row());
    EXPECT_EQ(rc, r4eof);
    EXPECT_EQ(relate4eof(r), 1);
    return rows;
  }

  CODE4* c = nullptr;
  std::string dir;
  DATA4* cust = nullptr;
  DATA4* town = nullptr;
  DATA4* orders = nullptr;
  RELATE4* r = nullptr;
  RELATE4* townRel = nullptr;
  RELATE4* ordersRel = nullptr;
};

TEST_F(Relate, ScanSlaveRecordsAreRowsOfTheirOwnAndMissingSlavesAreBlank) {
  EXPECT_EQ(walk(), (std::vector<std::string>{"Rossi/Milano/Cavi", "Rossi/Milano/Prese", "Bianchi/Roma/Fusibili",
                                              "Verdi//", "Neri/Milano/Viti", "Neri/Milano/Spine"}));
  // Past the last row every table stands at end of file.
  EXPECT_EQ(d4eof(cust), 1);
  EXPECT_EQ(d4eof(orders), 1);
  // A slave with no match is at end of file on a blank record, not on a stale one.
  ASSERT_EQ(relate4top(r), 0);
  ASSERT_EQ(relate4skip(r, 3), 0);
  EXPECT_EQ(text(cust, "NAME"), "Verdi");
  EXPECT_EQ(d4eof(orders), 1);
  EXPECT_EQ(text(orders, "ITEM"), "");
  EXPECT_EQ(d4eof(town), 1);
  ASSERT_EQ(relate4skip(r, 1), 0);
  EXPECT_EQ(d4recNoLow(town), 2);
}

TEST_F(Relate, QueriesAndSortsSelectAndOrderTheCompositeRows) {
  const struct {
    const char* query;
    const char* sort;
    std::vector<std::string> rows;
  } cases[] = {
      {"TOWN->TNAME = 'Milano' .AND. ORDERS->QTY > 2", "",
       {"Rossi/Milano/Cavi", "Rossi/Milano/Prese", "Neri/Milano/Viti"}},
      {"CITY = 'MIL'", "", {"Rossi/Milano/Cavi", "Rossi/Milano/Prese", "Neri/Milano/Viti", "Neri/Milano/Spine"}},
      {"orders->item = 'S' .OR. NAME = 'Verdi'", "", {"Verdi//", "Neri/Milano/Spine"}},
      {"", "NAME",
       {"Bianchi/Roma/Fusibili", "Neri/Milano/Viti", "Neri/Milano/Spine", "Rossi/Milano/Cavi",
        "Rossi/Milano/Prese", "Verdi//"}},
      {"ORDERS->QTY > 0", "ORDERS->QTY",
       {"Neri/Milano/Spine", "Rossi/Milano/Prese", "Rossi/Milano/Cavi", "Bianchi/Roma/Fusibili",
        "Neri/Milano/Viti"}},
      {"CUST->CODE >= 'C002'", "TOWN->TNAME + NAME",
       {"Verdi//", "Neri/Milano/Viti", "Neri/Milano/Spine", "Bianchi/Roma/Fusibili"}},
      {"NAME = 'Nobody'", "NAME", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.query) + " | " + k.sort);
    ASSERT_EQ(relate4querySet(r, k.query), 0);
    ASSERT_EQ(relate4sortSet(r, k.sort), 0);
    EXPECT_EQ(walk(), k.rows);
  }
}

TEST_F(Relate, SkipsForwardsAndBackwardsFromTopAndBottom) {
  ASSERT_EQ(relate4querySet(r, "CITY = 'MIL'"), 0);
  ASSERT_EQ(relate4top(r), 0);
  // Backwards needs skipping enabled; nothing moves without it.
  EXPECT_EQ(relate4skip(r, -1), e4info);
  EXPECT_EQ(row(), "Rossi/Milano/Cavi");
  ASSERT_EQ(relate4skipEnable(r, 1), 0);

  ASSERT_EQ(relate4bottom(r), 0);
  EXPECT_EQ(row(), "Neri/Milano/Spine");
  EXPECT_EQ(relate4eof(r), 0);
  ASSERT_EQ(relate4skip(r, -2), 0);
  EXPECT_EQ(row(), "Rossi/Milano/Prese");
  ASSERT_EQ(relate4skip(r, 1), 0);
  EXPECT_EQ(row(), "Neri/Milano/Viti");
  // Before the first row: r4bof, on the first row.
  EXPECT_EQ(relate4skip(r, -10), r4bof);
  EXPECT_EQ(row(), "Rossi/Milano/Cavi");
  EXPECT_EQ(relate4skip(r, 3), 0);
  EXPECT_EQ(row(), "Neri/Milano/Spine");
  EXPECT_EQ(relate4skip(r, 1), r4eof);
  EXPECT_EQ(relate4eof(r), 1);
  // From end of file one row back is the last row.
  EXPECT_EQ(relate4skip(r, -1), 0);
  EXPECT_EQ(row(), "Neri/Milano/Spine");

  // The same walk backwards, from the bottom.
  std::vector<std::string> back;
  int rc = relate4bottom(r);
  for (; rc == 0; rc = relate4skip(r, -1)) back.push_back(row());
  EXPECT_EQ(rc, r4bof);
  EXPECT_EQ(back, (std::vector<std::string>{"Neri/Milano/Spine", "Neri/Milano/Viti", "Rossi/Milano/Prese",
                                            "Rossi/Milano/Cavi"}));
}

TEST_F(Relate, EmptyResultsAndSkipsBeforeTop) {
  EXPECT_EQ(relate4eof(r), 1);
  EXPECT_EQ(relate4skip(r, 1), e4info);  // no position yet
  ASSERT_EQ(relate4querySet(r, ".F."), 0);
  EXPECT_EQ(relate4top(r), r4eof);
  EXPECT_EQ(relate4bottom(r), r4eof);
  EXPECT_EQ(relate4eof(r), 1);
  EXPECT_EQ(d4eof(cust), 1);
  EXPECT_EQ(relate4skip(r, 1), r4eof);
}

TEST_F(Relate, DoAllPositionsTheSlavesForTheMastersRecord) {
  ASSERT_EQ(d4goLow(cust, 4, 1), 0);
  ASSERT_EQ(relate4doAll(r), 0);
  EXPECT_EQ(row(), "Neri/Milano/Viti");  // a scan slave stands on its first match
  ASSERT_EQ(d4goLow(cust, 3, 1), 0);
  ASSERT_EQ(relate4doAll(ordersRel), 0);  // any node acts for the whole relation
  EXPECT_EQ(row(), "Verdi//");
  EXPECT_EQ(d4eof(town), 1);
  ASSERT_EQ(d4goLow(cust, 2, 1), 0);
  ASSERT_EQ(relate4doAll(r), 0);
  EXPECT_EQ(row(), "Bianchi/Roma/Fusibili");
}

TEST_F(Relate, ApproximateSlavesTakeTheNextGreaterKey) {
  ASSERT_EQ(relate4querySet(r, "NAME = 'Verdi'"), 0);
  ASSERT_EQ(relate4top(r), 0);
  EXPECT_EQ(row(), "Verdi//");
  EXPECT_EQ(relate4type(townRel, relate4approx), relate4exact);
  ASSERT_EQ(relate4top(r), 0);
  EXPECT_EQ(row(), "Verdi/Roma/");  // NAP: ROM follows
  EXPECT_EQ(relate4type(townRel, 12345), e4parm);
}

TEST_F(Relate, AMasterWithASelectedTagIsWalkedInTagOrder) {
  d4tagSelectP(cust, d4tag(cust, "NAME"));
  ASSERT_EQ(relate4querySet(r, "NAME <> 'Verdi'"), 0);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Bianchi/Roma/Fusibili", "Neri/Milano/Viti", "Neri/Milano/Spine",
                                              "Rossi/Milano/Cavi", "Rossi/Milano/Prese"}));
  // A sort overrides the tag.
  ASSERT_EQ(relate4sortSet(r, "CODE"), 0);
  EXPECT_EQ(walk().front(), "Rossi/Milano/Cavi");
  d4tagSelectP(cust, nullptr);
}

TEST_F(Relate, BadQueriesAndSortsAreRefusedAndKeepThePreviousOne) {
  ASSERT_EQ(relate4querySet(r, "CITY = 'ROM'"), 0);
  for (const char* bad : {"NAME = ", "NAME = 'Rossi", "NOFIELD = 1", "NAME + 1 > 2", "NAME", "((CITY = 'X'",
                          "CITY = 'ROM' .AND.", "UNKNOWNFN(NAME)", "\x01\x02\xff"}) {
    SCOPED_TRACE(bad);
    code4errorCode(c, 0);
    EXPECT_EQ(relate4querySet(r, bad), e4expr);
    EXPECT_EQ(code4errorCode(c, 0), e4expr);
  }
  EXPECT_EQ(relate4sortSet(r, "NAME +"), e4expr);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Bianchi/Roma/Fusibili"}));

  // An alias that no table of the relation has is known only when the relation is walked.
  ASSERT_EQ(relate4querySet(r, "NOTABLE->X = 1"), 0);
  EXPECT_EQ(relate4top(r), e4expr);
  EXPECT_EQ(relate4eof(r), 1);
}

TEST_F(Relate, ArbitraryQueryTextNeverCrashes) {
  // Pieces of xBase text thrown together: every outcome must be 0 or e4expr, and a query
  // that was accepted must walk (or report e4expr for an alias it cannot find).
  const char* pieces[] = {"NAME", "CITY", "TOWN->", "ORDERS->QTY", "X->", "->", "(", ")", "'M", "'MIL'",
                          "\"", "[", "]", ".AND.", ".OR.", ".NOT.", ".T.", "=", "<>", "<", "+", "-", "*",
                          "/", "$", "1", "1.5", ",", "UPPER(", "STR(", "DTOS(", " ", "\xff", "."};
  unsigned seed = 12345;
  for (int round = 0; round < 400; ++round) {
    std::string query;
    const int n = 1 + round % 9;
    for (int k = 0; k < n; ++k) {
      seed = seed * 1103515245u + 12345u;
      query += pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
    }
    SCOPED_TRACE(query);
    const int set = relate4querySet(r, query.c_str());
    ASSERT_TRUE(set == 0 || set == e4expr) << set;
    const int sorted = relate4sortSet(r, query.c_str());
    ASSERT_TRUE(sorted == 0 || sorted == e4expr) << sorted;
    const int top = relate4top(r);
    ASSERT_TRUE(top == 0 || top == r4eof || top == e4expr) << top;
  }
}

TEST_F(Relate, BadSlavesAndHandlesAreRefused) {
  EXPECT_EQ(relate4createSlave(r, town, "NOFIELD", d4tag(town, "TCODE")), nullptr);
  EXPECT_EQ(relate4createSlave(r, town, "CITY", d4tag(town, "TCODE")), nullptr);  // already a slave
  EXPECT_EQ(relate4createSlave(r, cust, "CODE", nullptr), nullptr);              // the master itself
  EXPECT_EQ(relate4createSlave(r, town, nullptr, nullptr), nullptr);
  EXPECT_EQ(relate4createSlave(nullptr, town, "CITY", nullptr), nullptr);
  EXPECT_EQ(relate4init(nullptr), nullptr);
  for (RELATE4* none : {static_cast<RELATE4*>(nullptr), reinterpret_cast<RELATE4*>(cust)}) {
    EXPECT_EQ(relate4top(none), e4parm);
    EXPECT_EQ(relate4skip(none, 1), e4parm);
    EXPECT_EQ(relate4querySet(none, ".T."), e4parm);
    EXPECT_EQ(relate4doAll(none), e4parm);
  }
  EXPECT_EQ(relate4free(nullptr, 0), 0);
}

TEST_F(Relate, FreeingASlaveDropsItFromTheRows) {
  ASSERT_EQ(relate4free(ordersRel, 0), 0);
  EXPECT_EQ(relate4top(ordersRel), e4parm);  // the freed handle is refused
  ASSERT_EQ(relate4querySet(r, "TOWN->TNAME = 'Milano'"), 0);
  EXPECT_EQ(walk().size(), 2u);
  // The table itself stays open.
  EXPECT_EQ(d4recCountDo(orders), 5);
}

TEST_F(Relate, RetainedRowsAreReusedUntilTheQueryChanges) {
  ASSERT_EQ(relate4querySet(r, "CITY = 'MIL'"), 0);
  EXPECT_EQ(walk().size(), 4u);
  ASSERT_EQ(relate4retain(r, 1), 0);
  ASSERT_EQ(d4appendStart(orders, 0), 0);
  d4blank(orders);
  f4assign(d4field(orders, "CUST"), "C001");
  f4assign(d4field(orders, "ITEM"), "Tubi");
  ASSERT_EQ(d4append(orders), 0);
  EXPECT_EQ(walk().size(), 4u);  // the rows of the last walk
  ASSERT_EQ(relate4retain(r, 0), 0);
  EXPECT_EQ(walk().size(), 5u);  // walked again: the new order joins
  ASSERT_EQ(relate4retain(r, 1), 0);
  ASSERT_EQ(relate4querySet(r, "CITY = 'ROM'"), 0);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Bianchi/Roma/Fusibili"}));
}

TEST_F(Relate, SlavesOfSlavesAndAliasesInMasterExpressions) {
  const FIELD4INFO itemFields[] = {
      {NAME_OF("ITEM"), 'C', 10, 0, 0}, {NAME_OF("PRICE"), 'N', 6, 2, 0}, {nullptr, 0, 0, 0, 0}};
  const TAG4INFO itemTags[] = {{NAME_OF("ITEM"), "UPPER(ITEM)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  DATA4* items = makeTable(c, dir, "items.dbf", itemFields,
                           {{{"CAVI", "1.50"}}, {{"PRESE", "4.00"}}, {{"VITI", "0.10"}}}, itemTags);
  ASSERT_NE(items, nullptr);
  // The master expression reads the parent's record through its alias.
  RELATE4* itemRel = relate4createSlave(ordersRel, items, "UPPER(ORDERS->ITEM)", d4tag(items, "ITEM"));
  ASSERT_NE(itemRel, nullptr) << code4errorCode(c, 0);
  ASSERT_EQ(relate4querySet(r, "ITEMS->PRICE > 1"), 0);
  ASSERT_EQ(relate4sortSet(r, "ITEMS->PRICE"), 0);
  std::vector<std::string> rows;
  for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) rows.push_back(row() + "/" + text(items, "PRICE"));
  EXPECT_EQ(rows, (std::vector<std::string>{"Rossi/Milano/Cavi/  1.50", "Rossi/Milano/Prese/  4.00"}));
  // Freeing the middle slave takes its own slave with it; a query naming it fails.
  ASSERT_EQ(relate4free(ordersRel, 0), 0);
  EXPECT_EQ(relate4top(itemRel), e4parm);
  EXPECT_EQ(relate4top(r), e4expr);
  ASSERT_EQ(relate4querySet(r, ""), 0);
  EXPECT_EQ(relate4top(r), e4expr);  // the sort still names it
  ASSERT_EQ(relate4sortSet(r, ""), 0);
  EXPECT_EQ(relate4top(r), 0);
  d4close(items);
}

TEST(RelateFree, FreeWithCloseFilesClosesEveryTableOfTheRelation) {
  CODE4* c = xbtest::backEndContext();
  const std::string dir = qntest::freshDir("relatefree").toStdString();
  DATA4* cust = makeTable(c, dir, "cust.dbf", kCustFields, {{{"C001", "Rossi", "MIL"}}}, nullptr);
  DATA4* town = makeTable(c, dir, "town.dbf", kTownFields, {{{"MIL", "Milano"}}}, kTownTags);
  ASSERT_TRUE(cust && town);
  RELATE4* r = relate4init(cust);
  ASSERT_NE(relate4createSlave(r, town, "CITY", d4tag(town, "TCODE")), nullptr);
  ASSERT_EQ(relate4top(r), 0);
  EXPECT_EQ(text(town, "TNAME"), "Milano");
  EXPECT_EQ(relate4free(r, 1), 0);
  // Both files can be opened exclusively again: nothing holds them any more.
  code4accessMode(c, OPEN4DENY_RW);
  for (const char* file : {"cust.dbf", "town.dbf"}) {
    DATA4* d = d4open(c, (dir + "/" + file).c_str());
    EXPECT_NE(d, nullptr) << file;
    if (d) d4close(d);
  }
  code4initUndo(c);
}

TEST(RelateFree, SlavesFoundByRecordNumberWithoutATag) {
  CODE4* c = xbtest::backEndContext();
  const std::string dir = qntest::freshDir("relaterecno").toStdString();
  const FIELD4INFO master[] = {{NAME_OF("REF"), 'N', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
  DATA4* m = makeTable(c, dir, "m.dbf", master, {{{"2"}}, {{"9"}}, {{"1"}}}, nullptr);
  DATA4* town = makeTable(c, dir, "town.dbf", kTownFields, {{{"ROM", "Roma"}}, {{"MIL", "Milano"}}}, nullptr);
  ASSERT_TRUE(m && town);
  RELATE4* r = relate4init(m);
  ASSERT_NE(relate4createSlave(r, town, "REF", nullptr), nullptr);
  EXPECT_EQ(relate4createSlave(r, town, "'X'", nullptr), nullptr);  // not a record number
  std::vector<std::string> names;
  for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) names.push_back(text(town, "TNAME"));
  EXPECT_EQ(names, (std::vector<std::string>{"Milano", "", "Roma"}));
  EXPECT_EQ(relate4free(r, 0), 0);
  code4initUndo(c);
}

TEST(RelateSort, WideTextSortsByCharacterAndNumbersByValue) {
  CODE4* c = xbtest::backEndContext();
  const std::string dir = qntest::freshDir("relatesort").toStdString();
  const FIELD4INFO fields[] = {
      {NAME_OF("W"), 'W', 4, 0, 0}, {NAME_OF("N"), 'N', 8, 2, 0}, {NAME_OF("D"), 'D', 8, 0, 0},
      {nullptr, 0, 0, 0, 0}};
  DATA4* d = d4create(c, (dir + "/w.dbf").c_str(), fields, nullptr);
  ASSERT_NE(d, nullptr);
  const struct {
    const char16_t* w;
    double n;
    const char* date;
  } rows[] = {{u"\u0100", -2.5, "20240101"}, {u"A", 10, "19991231"}, {u"\u00ff", -10, ""}, {u"B", 0, "20000101"}};
  for (const auto& row : rows) {
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    f4assignUnicode(d4field(d, "W"), row.w);
    f4assignDouble(d4field(d, "N"), row.n);
    f4assign(d4field(d, "D"), row.date);
    ASSERT_EQ(d4append(d), 0);
  }
  RELATE4* r = relate4init(d);
  const struct {
    const char* sort;
    std::vector<long> recNos;
  } cases[] = {{"W", {2, 4, 3, 1}}, {"N", {3, 1, 4, 2}}, {"D", {3, 2, 4, 1}}, {"DTOS(D) + STR(N, 8, 2)", {3, 2, 4, 1}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sort);
    ASSERT_EQ(relate4sortSet(r, k.sort), 0);
    std::vector<long> recNos;
    for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) recNos.push_back(d4recNoLow(d));
    EXPECT_EQ(recNos, k.recNos);
  }
  relate4free(r, 1);
  code4initUndo(c);
}

}  // namespace
