// Tables with index tags through the exports: tags built from definitions, tag lookups,
// seeks with whole and partial keys (ANSI and UTF-8 tables), progress of index rebuilds.
#include "tablekit_api.h"

#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QString Text(const tk_char16* text) { return QString::fromUtf16(text); }
std::u16string U16(const QString& text) { return text.toStdU16String(); }

const FIELD4INFO kFields[] = {
    {u"NAME", 'C', 10, 0, 0}, {u"QTY", 'N', 5, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {
    {u"BYNAME", u"UPPER(NAME)+STR(QTY,5)", nullptr, 0, 0},
    {u"BYQTY", u"QTY", u"QTY > 0", 0, 10},
    {nullptr, nullptr, nullptr, 0, 0}};

std::vector<std::pair<QString, int32_t>>& Progress() {
  static std::vector<std::pair<QString, int32_t>> calls;
  return calls;
}
void RecordProgress(const tk_char16* fileName, int32_t count) {
  Progress().emplace_back(fileName ? Text(fileName) : QStringLiteral("<nil>"), count);
}

class LocalIndexes : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_ENGINE();
    folder_ = qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  void TearDown() override {
    if (table_) TK(d4close)(&table_);
    TK(DbSetReindexEvent)(nullptr);
    TK(DbSetPackEvent)(nullptr);
  }
  int32_t Open(const char* file, const FIELD4INFO* fields, const TAG4INFO* tags, int32_t flags = 0) {
    const QString data = folder_ + u'/' + QString::fromLatin1(file) + QStringLiteral(".dbf");
    const QString index = folder_ + u'/' + QString::fromLatin1(file) + QStringLiteral(".cdx");
    return TK(DbOpenFile)(&table_, U16(data).c_str(), fields, U16(index).c_str(), tags, flags);
  }
  void Add(const char16_t* name, int32_t qty) {
    ASSERT_EQ(TK(d4appendStart)(table_, 0), 0);
    TK(DbAssign)(table_, u"NAME", name);
    TK(DbAssignInt)(table_, u"QTY", qty);
    ASSERT_EQ(TK(d4append)(table_), 0);
  }
  QString Name() {
    tk_char16 buffer[256];
    TK(DbStr)(table_, u"NAME", buffer);
    return Text(buffer);
  }
  // Opens the indexed table with three records, or skips while the engine builds no index.
  bool OpenFilled(const char* file, const FIELD4INFO* fields) {
    const int32_t result = Open(file, fields, kTags);
    if (result == -2) return false;
    EXPECT_EQ(result, 0);
    Add(u"Rossi", 3);
    Add(u"bianchi", 12);
    Add(u"Verdi", 7);
    return true;
  }

  QString folder_;
  DBDATA table_ = nullptr;
};

#define OPEN_FILLED_OR_SKIP(file, fields) \
  if (!OpenFilled(file, fields)) GTEST_SKIP() << "the engine builds no index yet"

TEST_F(LocalIndexes, DescribesTagsByPositionAndName) {
  OPEN_FILLED_OR_SKIP("tags", kFields);
  char name[64], expr[256], filter[256];
  int32_t unique = -1, descending = -1;
  ASSERT_EQ(TK(DbTagInfoEx)(table_, 2, name, expr, filter, &unique, &descending), 0);
  EXPECT_STREQ(name, "BYQTY");
  EXPECT_STREQ(expr, "QTY");
  EXPECT_STREQ(filter, "QTY > 0");
  EXPECT_EQ(descending, 10);
  std::strcpy(name, "BYNAME");
  ASSERT_EQ(TK(DbTagInfoEx)(table_, 0, name, expr, filter, &unique, &descending), 0);
  EXPECT_STREQ(expr, "UPPER(NAME)+STR(QTY,5)");
  EXPECT_STREQ(filter, "");
  std::strcpy(name, "byname");  // by name the comparison is exact
  EXPECT_EQ(TK(DbTagInfoEx)(table_, 0, name, expr, filter, &unique, &descending), -1);
  EXPECT_EQ(TK(DbTagInfoEx)(table_, 3, name, expr, filter, &unique, &descending), -1);

  // Adding a tag that exists refuses the whole list.
  const TAG4INFO again[] = {{u"BYNEW", u"NAME", nullptr, 0, 0}, {u"BYNAME", u"NAME", nullptr, 0, 0},
                            {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_EQ(TK(DbTagAdd)(table_, again), -310);
  std::strcpy(name, "BYNEW");
  EXPECT_EQ(TK(DbTagInfoEx)(table_, 0, name, expr, filter, &unique, &descending), -1);
}

TEST_F(LocalIndexes, SelectsTagsAndWarnsAboutUnknownOnes) {
  OPEN_FILLED_OR_SKIP("select", kFields);
  ASSERT_EQ(TK(d4tagSelect)(table_, u"BYNAME"), 0);
  EXPECT_STREQ(TK(d4tagSelected)(table_), "BYNAME");
  tk_char16 expr[256];
  ASSERT_EQ(TK(DbTagExpr)(table_, expr), 0);
  EXPECT_EQ(Text(expr), QStringLiteral("UPPER(NAME)+STR(QTY,5)"));
  ASSERT_EQ(TK(d4top)(table_), 0);
  EXPECT_EQ(Name(), QStringLiteral("bianchi"));
  tk_char16 key[1001];
  ASSERT_EQ(TK(DbParseTagExpr)(table_, key), 0);
  EXPECT_EQ(Text(key), QStringLiteral("BIANCHI      12"));

  tktest::TakeMessageBoxes();
  EXPECT_EQ(TK(d4tagSelect)(table_, u"NOTAG"), 80);
  const QStringList boxes = tktest::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.first().contains(QStringLiteral("[Database] Tag \"NOTAG\" not exists on index \"")))
      << boxes.first().toStdString();
  EXPECT_STREQ(TK(d4tagSelected)(table_), "BYNAME") << "the selection stays as it was";

  EXPECT_EQ(TK(d4tagSelect)(table_, nullptr), 0);
  EXPECT_EQ(TK(d4tagSelected)(table_), nullptr);
}

TEST_F(LocalIndexes, SeeksWholeAndPartialKeys) {
  OPEN_FILLED_OR_SKIP("seek", kFields);
  ASSERT_EQ(TK(d4tagSelect)(table_, u"BYNAME"), 0);
  EXPECT_EQ(TK(d4seekN)(table_, u"VERDI         7", 0), 0);
  EXPECT_EQ(Name(), QStringLiteral("Verdi"));
  EXPECT_EQ(TK(d4seekN)(table_, u"ROSxxx", 3), 0);  // only the first three characters
  EXPECT_EQ(Name(), QStringLiteral("Rossi"));
  EXPECT_NE(TK(d4seekN)(table_, u"ROSxxx", 0), 0);
  // A length beyond the key seeks the key itself, never past its end.
  EXPECT_EQ(TK(d4seekN)(table_, u"BIA", 40), 0);
  EXPECT_EQ(Name(), QStringLiteral("bianchi"));
}

TEST_F(LocalIndexes, FitsSeekKeysToUtf8Tables) {
  const FIELD4INFO fields[] = {
      {u"UTF8", 'C', 1, 0, 0}, {u"NAME", '8', 10, 0, 0}, {u"QTY", 'N', 5, 0, 0}, {nullptr, 0, 0, 0, 0}};
  // Keys of the raw field bytes: no case folding of UTF-8 by the engine is assumed.
  const TAG4INFO tags[] = {{u"BYNAME", u"NAME+STR(QTY,5)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  const int32_t result = Open("utf8", fields, tags);
  if (result == -2) GTEST_SKIP() << "the engine builds no index yet";
  ASSERT_EQ(result, 0);
  Add(u"Perché", 5);
  Add(u"ÀÈÌÒÙ€", 6);  // stored as its first five characters (ten bytes)
  ASSERT_EQ(TK(d4tagSelect)(table_, u"BYNAME"), 0);

  // "Perché" takes seven bytes: the key is fitted to the field's ten bytes.
  tk_char16 fitted[64];
  ASSERT_EQ(TK(DbFixKeyForUtf8)(table_, u"Perché        5", fitted), 0);
  EXPECT_EQ(Text(fitted), QStringLiteral("Perché       5"));
  EXPECT_EQ(TK(d4seekN)(table_, u"Perché        5", 0), 0);
  EXPECT_EQ(Name(), QStringLiteral("Perché"));
  // A character that does not fit whole is left out of the key, as it is of the field.
  ASSERT_EQ(TK(DbFixKeyForUtf8)(table_, u"ÀÈÌÒÙ€        6", fitted), 0);
  EXPECT_EQ(Text(fitted), QStringLiteral("ÀÈÌÒÙ    6"));
  EXPECT_EQ(TK(d4seekN)(table_, u"ÀÈÌÒÙ€        6", 0), 0);
  EXPECT_EQ(Name(), QStringLiteral("ÀÈÌÒÙ"));
  // A partial key: its characters in UTF-8.
  EXPECT_EQ(TK(d4seekN)(table_, u"ÀÈ", 2), 0);
  EXPECT_EQ(Name(), QStringLiteral("ÀÈÌÒÙ"));
}

TEST_F(LocalIndexes, OpensAnIndexNamedAfterTheOpen) {
  const QString data = folder_ + QStringLiteral("/late.dbf");
  ASSERT_EQ(TK(DbOpenFile)(&table_, U16(data).c_str(), kFields, u"", nullptr, 0), 0);
  Add(u"Rossi", 3);
  Add(u"Bianchi", 4);
  const QString index = folder_ + QStringLiteral("/late.cdx");
  const int32_t result = TK(DbOpenIndex)(table_, U16(QStringLiteral("<X>") + index).c_str(), kTags, 0);
  if (result == -2) GTEST_SKIP() << "the engine builds no index yet";
  ASSERT_EQ(result, 0);
  EXPECT_EQ(Text(TK(i4fileNameW)(table_)), index) << "the server part of an index name is dropped";
  ASSERT_EQ(TK(d4tagSelect)(table_, u"BYNAME"), 0);
  ASSERT_EQ(TK(d4top)(table_), 0);
  EXPECT_EQ(Name(), QStringLiteral("Bianchi"));
}

TEST_F(LocalIndexes, ReportsIndexRebuildsFromAThousandRecords) {
  ASSERT_EQ(TK(DbSetReindexEvent)(&RecordProgress), 0);
  // 999 records: nothing at the start, the end all the same.
  for (int count : {999, 1000}) {
    const char* file = count == 999 ? "r999" : "r1000";
    if (Open(file, kFields, nullptr) != 0) FAIL();
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(TK(d4appendStart)(table_, 0), 0);
      TK(DbAssignInt)(table_, u"QTY", i);
      ASSERT_EQ(TK(d4append)(table_), 0);
    }
    TK(d4close)(&table_);
    Progress().clear();
    const int32_t result = Open(file, kFields, kTags);
    if (result == -2) GTEST_SKIP() << "the engine builds no index yet";
    ASSERT_EQ(result, 0);
    const QString index = folder_ + u'/' + QString::fromLatin1(file) + QStringLiteral(".cdx");
    if (count == 999) {
      EXPECT_EQ(Progress(), (std::vector<std::pair<QString, int32_t>>{{QStringLiteral("<nil>"), 0}}));
    } else {
      EXPECT_EQ(Progress(), (std::vector<std::pair<QString, int32_t>>{{index, 1000}, {QStringLiteral("<nil>"), 0}}));
    }
    TK(d4close)(&table_);
  }
}

TEST_F(LocalIndexes, PacksAfterOpeningWithProgress) {
  ASSERT_EQ(Open("pack", kFields, nullptr), 0);
  for (int i = 0; i < 1001; ++i) {
    ASSERT_EQ(TK(d4appendStart)(table_, 0), 0);
    TK(DbAssignInt)(table_, u"QTY", i);
    ASSERT_EQ(TK(d4append)(table_), 0);
  }
  ASSERT_EQ(TK(d4go)(table_, 1), 0);
  ASSERT_EQ(TK(d4delete)(table_), 0);
  EXPECT_NE(TK(d4deleted)(table_), 0);
  ASSERT_EQ(TK(d4flush)(table_), 0);
  TK(d4close)(&table_);
  ASSERT_EQ(TK(DbSetPackEvent)(&RecordProgress), 0);
  Progress().clear();
  ASSERT_EQ(Open("pack", kFields, nullptr, DB_OPEN_PACK), 0);
  EXPECT_EQ(TK(d4recCount)(table_), 1000);
  ASSERT_EQ(Progress().size(), 2u);
  EXPECT_EQ(Progress()[0].second, 1001);
  EXPECT_EQ(Progress()[1], (std::pair<QString, int32_t>{QStringLiteral("<nil>"), 0}));
  EXPECT_EQ(TK(d4go)(table_, 0), 5) << "record 0 is refused without asking the engine";
}

}  // namespace
