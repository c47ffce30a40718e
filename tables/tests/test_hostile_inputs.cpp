// Hostile texts from a caller through the exports: nil, empty, over-long and invalid UTF-16
// names, keys and expressions give the documented codes and cut results, never a crash or
// a write past a buffer.
#include "tablekit_api.h"

#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <string>
#include <vector>

namespace {

QString Text(const tk_char16* text) { return QString::fromUtf16(text); }
std::u16string U16(const QString& text) { return text.toStdU16String(); }

struct Hostile {
  const char* label;
  std::u16string text;  // the caller's text
  bool nil;             // passed as a nil pointer instead
};

std::vector<Hostile> HostileTexts() {
  return {
      {"nil", u"", true},
      {"empty", u"", false},
      {"unknown", u"NOSUCHNAME", false},
      {"one over the longest name", std::u16string(DB_MAX_NAME_IN + 1, u'N'), false},
      {"100000 characters", std::u16string(100000, u'Q'), false},
      {"lone high surrogate", std::u16string(1, char16_t(0xD800)), false},
      {"lone low surrogate inside", u"NA" + std::u16string(1, char16_t(0xDC00)) + u"ME", false},
      {"pair cut by the limit", std::u16string(DB_MAX_KEY - 1, u'K') + u"\U0001F600\U0001F600", false},
      {"blanks and controls", u"  \t\r\n ", false},
      {"quotes and brackets", u"'\"[(<>)]\".AND.", false},
      {"deep nesting", std::u16string(5000, u'(') + u"QTY" + std::u16string(5000, u')'), false},
      {"unterminated literal", u"NAME = 'abc", false},
  };
}

const FIELD4INFO kFields[] = {{"NAME", 'C', 10, 0, 0}, {"QTY", 'N', 5, 0, 0}, {"WIDE", 'W', 20, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"BYNAME", "UPPER(NAME)", nullptr, 0, 0}, {"BYQTY", "QTY", nullptr, 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

class HostileInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_ENGINE();
    folder_ = qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ASSERT_EQ(TK(DbOpenFile)(&table_, U16(folder_ + QStringLiteral("/h.dbf")).c_str(), kFields,
                             U16(folder_ + QStringLiteral("/h.cdx")).c_str(), kTags, 0),
              0);
    for (const char16_t* name : {u"Alfa", u"Beta", u"Gamma"}) {
      ASSERT_EQ(TK(d4appendStart)(table_, 0), 0);
      TK(DbAssign)(table_, u"NAME", name);
      TK(DbAssignInt)(table_, u"QTY", 7);
      ASSERT_EQ(TK(d4append)(table_), 0);
    }
    tktest::TakeMessageBoxes();
  }
  void TearDown() override {
    if (table_) TK(d4close)(&table_);
  }
  bool OnARecordOrEof() {
    const int32_t recNo = TK(d4recNo)(table_);
    return recNo >= 0 && recNo <= TK(d4recCount)(table_) + 1;
  }

  QString folder_;
  DBDATA table_ = nullptr;
};

TEST_F(HostileInputs, FieldNamesGiveTheUnknownFieldAnswers) {
  for (const Hostile& h : HostileTexts()) {
    SCOPED_TRACE(h.label);
    const tk_char16* name = h.nil ? nullptr : h.text.c_str();
    EXPECT_EQ(TK(d4field)(table_, name), nullptr);
    // One unit past the documented 256 would show a write beyond the buffer.
    std::vector<tk_char16> buffer(DB_MAX_STR + 2, u'#');
    EXPECT_EQ(TK(DbStr)(table_, name, buffer.data()), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[DB_MAX_STR + 1], u'#');
    EXPECT_EQ(TK(DbWideStr)(table_, name, buffer.data()), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(TK(DbInt)(table_, name), 0);
    EXPECT_EQ(TK(DbDouble)(table_, name), 0.0);
    EXPECT_EQ(TK(DbAssign)(table_, name, u"x"), 0);
    EXPECT_EQ(TK(DbAssignWide)(table_, name, u"x"), 0);
    EXPECT_EQ(TK(DbAssignInt)(table_, name, 1), 0);
    EXPECT_EQ(TK(DbAssignDouble)(table_, name, 1.0), 0);
    // By name the buffer is the caller's text; it is left as it was on a failure.
    std::u16string inOut = h.text;
    int32_t type = -1, width = -1, decimals = -1;
    EXPECT_EQ(TK(DbFieldInfo)(table_, -1, h.nil ? nullptr : inOut.data(), &type, &width, &decimals), -1);
    EXPECT_EQ(inOut, h.text);
  }
  // The record did not change.
  tk_char16 buffer[DB_MAX_STR + 1];
  TK(DbStr)(table_, u"NAME", buffer);
  EXPECT_EQ(Text(buffer), QStringLiteral("Gamma"));
}

TEST_F(HostileInputs, TagNamesAreUnknownAndTheirWarningIsCut) {
  for (const Hostile& h : HostileTexts()) {
    SCOPED_TRACE(h.label);
    const tk_char16* name = h.nil ? nullptr : h.text.c_str();
    const int32_t result = TK(d4tagSelect)(table_, name);
    if (h.nil || h.text.empty()) {
      EXPECT_EQ(result, 0) << "nil or empty selects the record order";
      EXPECT_EQ(TK(d4tagSelected)(table_), nullptr);
      continue;
    }
    EXPECT_EQ(result, DB_TAG_NOT_FOUND);
    const QStringList boxes = tktest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("[Database] Tag \"")));
    EXPECT_LT(boxes.first().size(), DB_MAX_NAME_IN + 200) << "the name in the warning is cut";
    // 8-bit names in the tag description calls: unknown, -1; the outputs are untouched.
    std::string name8 = QString::fromStdU16String(h.text).toStdString();
    char expr[DB_MAX_EXPRESSION + 1] = "keep";
    std::vector<char> nameBuffer(name8.begin(), name8.end());
    nameBuffer.push_back(0);
    EXPECT_EQ(TK(DbTagInfoEx)(table_, 0, nameBuffer.data(), expr, nullptr, nullptr, nullptr), -1);
    EXPECT_STREQ(expr, "keep");
    EXPECT_EQ(TK(DbTagInfo)(table_, -1, nameBuffer.data(), expr, nullptr), -1);
  }
}

TEST_F(HostileInputs, SeekKeysOfAnyShapeLeaveTheTableUsable) {
  ASSERT_EQ(TK(d4tagSelect)(table_, u"BYNAME"), 0);
  for (const Hostile& h : HostileTexts()) {
    SCOPED_TRACE(h.label);
    const tk_char16* key = h.nil ? nullptr : h.text.c_str();
    for (int32_t length : {0, -5, 3, 1000000}) {
      TK(d4seekN)(table_, key, length);
      EXPECT_TRUE(OnARecordOrEof());
      TK(d4seekNextN)(table_, key, length);
      EXPECT_TRUE(OnARecordOrEof());
      TK(d4seekNW)(table_, key, length);
      EXPECT_TRUE(OnARecordOrEof());
      const std::string key8 = QString::fromStdU16String(h.text).toStdString();
      TK(d4seek8N)(table_, h.nil ? nullptr : key8.c_str(), length);
      EXPECT_TRUE(OnARecordOrEof());
      TK(d4seekNext8N)(table_, h.nil ? nullptr : key8.c_str(), length);
      EXPECT_TRUE(OnARecordOrEof());
    }
    // The whole key comes back, into a buffer the caller sized for it.
    std::vector<tk_char16> buffer(h.text.size() + 2, u'#');
    EXPECT_EQ(TK(DbFixKeyForUtf8)(table_, key, buffer.data()), 0) << "an ANSI table keeps the key";
    EXPECT_EQ(Text(buffer.data()), h.nil ? QString() : QString::fromStdU16String(h.text));
    EXPECT_EQ(buffer[h.text.size() + 1], u'#');
  }
  // Still seeks what it holds.
  EXPECT_EQ(TK(d4seekN)(table_, u"BETA", 0), 0);
  tk_char16 buffer[DB_MAX_STR + 1];
  TK(DbStr)(table_, u"NAME", buffer);
  EXPECT_EQ(Text(buffer), QStringLiteral("Beta"));
}

TEST_F(HostileInputs, ExpressionsAndQueriesThatDoNotParseAreRefused) {
  ASSERT_EQ(TK(d4top)(table_), 0);
  for (const Hostile& h : HostileTexts()) {
    SCOPED_TRACE(h.label);
    const tk_char16* text = h.nil ? nullptr : h.text.c_str();
    EXPECT_EQ(TK(DbExprTrue)(table_, text), -1);
    DBRELATE relation = TK(relate4init)(table_);
    ASSERT_NE(relation, nullptr);
    const int32_t query = TK(relate4querySet)(relation, text);
    const int32_t sort = TK(relate4sortSet)(relation, text);
    if (h.nil || h.text.empty()) {
      EXPECT_EQ(query, 0) << "no query: every record";
      EXPECT_EQ(sort, 0);
    } else if (h.text.find_first_not_of(u" \t\r\n") != std::u16string::npos) {
      EXPECT_NE(query, 0);
      EXPECT_NE(sort, 0);
    }
    // The walk answers (rows, or an error code) and ends.
    int rows = 0;
    for (int code = TK(relate4top)(relation); code == 0 && rows < 10; code = TK(relate4skip)(relation, 1)) ++rows;
    EXPECT_LE(rows, 3);
    EXPECT_EQ(TK(relate4free)(relation), 0);
  }
  EXPECT_NE(TK(DbExprTrue)(table_, u"QTY = 7"), -1);
}

TEST_F(HostileInputs, TableNamesThatNameNothingOpenNothing) {
  const struct {
    const char* label;
    std::u16string name;
    bool nil;
    int32_t expected;
  } cases[] = {
      {"nil", u"", true, DB_NOT_OPENED},
      {"empty", u"", false, DB_NOT_OPENED},
      {"missing file", U16(folder_ + QStringLiteral("/none.dbf")), false, DB_NOT_OPENED},
      {"100000 characters", U16(folder_ + u'/') + std::u16string(100000, u'x'), false, DB_NOT_OPENED},
      {"lone surrogate", U16(folder_ + u'/') + std::u16string(1, char16_t(0xD800)) + u".dbf", false, DB_NOT_OPENED},
      {"unknown connection type", u"<ZZ|srv|db>tab", false, DB_NOT_OFFERED},
      {"lower-case fd", u"<fd|srv|db>tab", false, DB_NOT_OFFERED},
      {"bracket without end", U16(folder_ + QStringLiteral("/<open.dbf")), false, DB_NOT_OPENED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DBDATA table = nullptr;
    // No field definitions: nothing may be created.
    EXPECT_EQ(TK(DbOpenFile)(&table, c.nil ? nullptr : c.name.c_str(), nullptr, c.nil ? nullptr : c.name.c_str(),
                             nullptr, 0),
              c.expected);
    EXPECT_EQ(table, nullptr);
  }
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files).size(), 2) << "only h.dbf and h.cdx";
}

TEST_F(HostileInputs, LongValuesAreCutToTheirFieldAndBuffer) {
  ASSERT_EQ(TK(d4go)(table_, 1), 0);
  const std::u16string longText(100000, u'Z');
  EXPECT_EQ(TK(DbAssign)(table_, u"NAME", longText.c_str()), 0);
  EXPECT_EQ(TK(DbAssignWide)(table_, u"WIDE", longText.c_str()), 0);
  std::vector<tk_char16> buffer(DB_MAX_STR + 2, u'#');
  TK(DbStr)(table_, u"NAME", buffer.data());
  EXPECT_EQ(Text(buffer.data()), QString(10, u'Z'));
  TK(DbWideStr)(table_, u"WIDE", buffer.data());
  EXPECT_EQ(Text(buffer.data()), QString(10, u'Z')) << "20 bytes hold 10 UTF-16 units";
  // Invalid UTF-16 goes in as a replacement, not as half a character.
  const std::u16string broken = u"A" + std::u16string(1, char16_t(0xD800)) + u"B";
  EXPECT_EQ(TK(DbAssign)(table_, u"NAME", broken.c_str()), 0);
  TK(DbStr)(table_, u"NAME", buffer.data());
  EXPECT_EQ(Text(buffer.data()).size(), 3);
  EXPECT_FALSE(Text(buffer.data()).at(1).isSurrogate());
}

}  // namespace

// Handles the library did not issue, or freed, or of another kind, are refused with each
// export's failure answer; the live table beside them is untouched.
TEST_F(HostileInputs, HandlesNotLiveAreRefused) {
  DBDATA freedTable = nullptr;
  ASSERT_EQ(TK(DbOpenFile)(&freedTable, U16(folder_ + QStringLiteral("/f.dbf")).c_str(), kFields, nullptr, nullptr,
                           DB_OPEN_CREATE),
            0);
  DBFIELD freedField = TK(d4field)(freedTable, u"NAME");
  DBRELATE freedRelation = TK(relate4init)(freedTable);
  ASSERT_TRUE(freedField && freedRelation);
  // Used first, so that the library has them among the handles it found live lately.
  EXPECT_EQ(TK(f4len)(freedField), 10);
  EXPECT_EQ(TK(d4recCount)(freedTable), 0);
  EXPECT_EQ(TK(relate4eof)(freedRelation), 1);
  EXPECT_EQ(TK(relate4free)(freedRelation), 0);
  DBDATA closing = freedTable;
  EXPECT_EQ(TK(d4close)(&closing), 0);
  ASSERT_EQ(TK(d4top)(table_), 0);
  const int32_t recNo = TK(d4recNo)(table_);
  DBFIELD liveField = TK(d4field)(table_, u"NAME");
  ASSERT_TRUE(liveField);
  EXPECT_EQ(TK(f4len)(liveField), 10);
  int made[4] = {0};
  struct TBad {
    const char* label;
    void* handle;
  } const bad[] = {{"nil", nullptr},
                   {"freed table", freedTable},
                   {"freed field", freedField},
                   {"freed relation", freedRelation},
                   {"made up", made},
                   // A live handle of another kind.
                   {"field as table", liveField},
                   {"table as field", table_}};
  for (const TBad& b : bad) {
    SCOPED_TRACE(b.label);
    const auto table = static_cast<DBDATA>(b.handle);
    const auto field = static_cast<DBFIELD>(b.handle);
    const auto relation = static_cast<DBRELATE>(b.handle);
    if (b.handle != table_) {
      EXPECT_EQ(TK(d4top)(table), -1);
      EXPECT_EQ(TK(d4skip)(table, 1), -1);
      EXPECT_EQ(TK(d4recCount)(table), 0);
      EXPECT_EQ(TK(d4eof)(table), 1);
      EXPECT_EQ(TK(DbType)(table), -1);
      EXPECT_EQ(TK(DbErrorCode)(table), -1);
      EXPECT_EQ(TK(d4openClone)(table), nullptr);
      EXPECT_EQ(TK(d4field)(table, u"NAME"), nullptr);
      EXPECT_EQ(TK(relate4init)(table), nullptr);
      EXPECT_EQ(TK(DbAssign)(table, u"NAME", u"Rotto"), -1);
      EXPECT_STREQ(TK(d4fileName)(table), "");
      tk_char16 buffer[DB_MAX_STR + 1] = {u'x', 0};
      EXPECT_EQ(TK(DbStr)(table, u"NAME", buffer), -1);
      EXPECT_EQ(TK(DbFixKeyForUtf8)(table, u"Alfa", buffer), DB_FIX_KEY_FAILED);
      EXPECT_EQ(buffer[0], u'x') << "the buffer is not written";
      EXPECT_EQ(TK(DbBatchCopy)(table_, table), -1);
      EXPECT_EQ(TK(relate4createSlave)(relation, table_, "NAME", "BYNAME", 0), nullptr);
      DBDATA variable = table;
      EXPECT_EQ(TK(d4close)(&variable), 0);
      EXPECT_EQ(variable, table) << "a variable not holding a live table is left as it is";
    }
    if (b.handle != liveField) {
      EXPECT_STREQ(TK(f4str)(field), "");
      EXPECT_EQ(TK(f4ptr)(field), nullptr);
      EXPECT_EQ(TK(f4len)(field), 0);
      EXPECT_EQ(TK(f4assignLong)(field, 5), -1);
      EXPECT_EQ(TK(f4assignN)(field, "Rotto", 5), -1);
    }
    EXPECT_EQ(TK(relate4top)(relation), -1);
    EXPECT_EQ(TK(relate4querySet)(relation, u"QTY > 1"), -1);
    EXPECT_EQ(TK(relate4free)(relation), 0);
  }
  EXPECT_EQ(TK(d4recNo)(table_), recNo);
  EXPECT_EQ(TK(d4recCount)(table_), 3);
  EXPECT_EQ(QString::fromLatin1(TK(f4str)(liveField)).trimmed(), QStringLiteral("Alfa"));
  EXPECT_TRUE(tktest::TakeMessageBoxes().isEmpty());
}
