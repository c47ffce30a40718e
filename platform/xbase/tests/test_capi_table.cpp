// Tables through the engine's C interface, as the table library's back end calls it:
// create, fields of every type, navigation, appends, deletion, pack, zap, settings.
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <string>
#include <vector>

#include "xbase_test_support.h"

namespace {

std::string fieldText(DATA4* d, const char* name) {
  std::string s = f4str(d4field(d, name));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

double fieldDouble(DATA4* d, const char* name) {
  double v = -1;
  f4double2(d4field(d, name), &v);
  return v;
}

class DbfTable : public ::testing::Test {
 protected:
  void SetUp() override { c = xbtest::backEndContext(); }
  void TearDown() override { code4initUndo(c); }
  DATA4* createAllTypes(const QString& dir) {
    path = xbtest::freshPath(dir, "all.dbf");
    DATA4* d = d4create(c, path.c_str(), xbtest::kAllTypes, nullptr);
    EXPECT_NE(d, nullptr) << code4errorCode(c, 0);
    return d;
  }
  CODE4* c = nullptr;
  std::string path;
};

TEST_F(DbfTable, EveryFieldTypeRoundTripsThroughAReopen) {
  DATA4* d = createAllTypes("types");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4appendStart(d, 0), 0);
  d4blank(d);
  f4assign(d4field(d, "NAME"), "Rossi");
  f4assignDouble(d4field(d, "QTY"), 12.345);
  f4assignDouble(d4field(d, "RATE"), -0.00005);
  f4assign(d4field(d, "BORN"), "20240229");
  f4assign(d4field(d, "OK"), "T");
  const std::string memo(10000, 'm');
  ASSERT_EQ(f4memoAssignN(d4field(d, "NOTE"), memo.data(), static_cast<unsigned>(memo.size())), 0);
  f4assignUnicode(d4field(d, "WIDE"), u"Città €");
  f4assignLong(d4field(d, "COUNT"), -123456);
  f4assignDouble(d4field(d, "PRICE"), 2.5e-3);
  ASSERT_EQ(d4append(d), 0);
  EXPECT_EQ(d4recNoLow(d), 1);
  ASSERT_EQ(d4close(d), 0);

  d = d4open(c, path.c_str());
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4numFields(d), 9);
  ASSERT_EQ(d4top(d), 0);
  EXPECT_EQ(fieldText(d, "NAME"), "Rossi");
  EXPECT_EQ(std::string(f4str(d4field(d, "QTY"))), "     12.35");  // half away from zero
  EXPECT_EQ(std::string(f4str(d4field(d, "RATE"))), "     -0.0001");
  EXPECT_DOUBLE_EQ(fieldDouble(d, "QTY"), 12.35);
  EXPECT_EQ(fieldText(d, "BORN"), "20240229");
  EXPECT_EQ(f4true(d4field(d, "OK")), 1);
  EXPECT_EQ(f4memoLen(d4field(d, "NOTE")), 10000u);
  EXPECT_EQ(std::string(f4memoStr(d4field(d, "NOTE"))), memo);
  const char16_t expected[] = u"Città €";
  EXPECT_EQ(std::memcmp(f4ptr(d4field(d, "WIDE")), expected, 14), 0);
  EXPECT_EQ(std::string(f4ptr(d4field(d, "WIDE")) + 14, 6), std::string(6, ' '));
  EXPECT_EQ(f4long(d4field(d, "COUNT")), -123456);
  EXPECT_DOUBLE_EQ(fieldDouble(d, "PRICE"), 2.5e-3);
  FIELD4* q = d4field(d, "QTY");
  EXPECT_EQ(f4type(q), 'N');
  EXPECT_EQ(f4len(q), 10u);
  EXPECT_EQ(f4decimals(q), 2);
  EXPECT_STREQ(f4name(d4fieldJ(d, 1)), "NAME");
  const FIELD4INFO* info = d4fieldInfo(d);
  EXPECT_STREQ(info[8].name, "PRICE");
  EXPECT_EQ(info[9].name, nullptr);
  // The I and B fields make it a Visual FoxPro table: memo references take 4 bytes.
  EXPECT_EQ(d4recWidthLow(d), 1u + 20 + 10 + 12 + 8 + 1 + 4 + 20 + 4 + 8);
  d4close(d);
}

TEST_F(DbfTable, NumbersAreRightAlignedRoundedAndStarredOnOverflow) {
  const FIELD4INFO defs[] = {{const_cast<char*>("N"), 'N', 6, 2, 0}, {nullptr, 0, 0, 0, 0}};
  DATA4* d = d4create(c, xbtest::freshPath("numbers", "n.dbf").c_str(), defs, nullptr);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4appendStart(d, 0), 0);
  FIELD4* n = d4field(d, "N");
  const struct { double value; const char* text; } cases[] = {
      {1.005, "  1.01"}, {-1.005, " -1.01"}, {0.125, "  0.13"}, {2.5, "  2.50"}, {999.99, "999.99"},
      {999.995, "******"}, {-99.99, "-99.99"}, {-999.99, "******"}, {0, "  0.00"}, {-0.001, "  0.00"},
  };
  for (const auto& k : cases) {
    f4assignDouble(n, k.value);
    EXPECT_EQ(std::string(f4ptr(n), 6), k.text) << k.value;
  }
  f4assignLong(n, 42);
  EXPECT_EQ(std::string(f4ptr(n), 6), " 42.00");
  f4assign(n, "7.5");
  EXPECT_EQ(std::string(f4ptr(n), 6), "   7.5");
  f4assign(n, "1234567");
  EXPECT_EQ(std::string(f4ptr(n), 6), "******");
  d4close(d);
}

TEST_F(DbfTable, TextIsPaddedOrCutAndWideTextKeepsSurrogatePairsWhole) {
  DATA4* d = createAllTypes("text");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4appendStart(d, 0), 0);
  d4blank(d);
  FIELD4* name = d4field(d, "NAME");
  f4assignN(name, "abc\0def", 7);
  EXPECT_EQ(std::string(f4ptr(name), 20), std::string("abc\0def", 7) + std::string(13, ' '));
  f4assign(name, "0123456789012345678901234");
  EXPECT_EQ(std::string(f4ptr(name), 20), "01234567890123456789");
  // 9 units fit, the 10th would be half a pair: the pair goes as a whole.
  FIELD4* wide = d4field(d, "WIDE");
  f4assignUnicode(wide, u"123456789\U0001F600");
  EXPECT_EQ(std::string(f4ptr(wide) + 18, 2), "  ");
  d4close(d);
}

TEST_F(DbfTable, NavigationReportsEofBofAndMissingRecords) {
  DATA4* d = createAllTypes("nav");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d4top(d), r4eof);
  EXPECT_EQ(d4eof(d), 1);
  EXPECT_EQ(d4bottom(d), r4eof);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    f4assignLong(d4field(d, "COUNT"), i);
    ASSERT_EQ(d4append(d), 0);
  }
  EXPECT_EQ(d4recCountDo(d), 3);
  EXPECT_EQ(d4top(d), 0);
  EXPECT_EQ(d4skip(d, -1), r4bof);
  EXPECT_EQ(d4bof(d), 1);
  EXPECT_EQ(d4recNoLow(d), 1);
  EXPECT_EQ(d4skip(d, 2), 0);
  EXPECT_EQ(f4long(d4field(d, "COUNT")), 3);
  EXPECT_EQ(d4skip(d, 1), r4eof);
  EXPECT_EQ(d4eof(d), 1);
  EXPECT_EQ(d4recNoLow(d), 4);
  EXPECT_EQ(d4skip(d, -1), 0);
  EXPECT_EQ(d4recNoLow(d), 3);
  EXPECT_EQ(d4goLow(d, 2, 1), 0);
  EXPECT_EQ(f4long(d4field(d, "COUNT")), 2);
  EXPECT_EQ(d4goLow(d, 4, 1), r4entry);
  EXPECT_EQ(d4goLow(d, 0, 1), r4entry);
  EXPECT_EQ(d4goEof(d), r4eof);
  double pos = -1;
  EXPECT_EQ(d4position2(d, &pos), 0);
  EXPECT_EQ(pos, 1.0);
  EXPECT_EQ(d4positionSet(d, 0.5), 0);
  EXPECT_EQ(d4recNoLow(d), 2);
  d4position2(d, &pos);
  EXPECT_EQ(pos, 0.5);
  d4close(d);
}

TEST_F(DbfTable, AppendKeepsTheBufferUnlessBlankedAndMovesWriteChanges) {
  DATA4* d = createAllTypes("append");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4appendStart(d, 0), 0);
  d4blank(d);
  f4assign(d4field(d, "NAME"), "first");
  f4memoAssignN(d4field(d, "NOTE"), "memo one", 8);
  ASSERT_EQ(d4append(d), 0);
  // A second append starts from the first record's values; memos only when asked for.
  ASSERT_EQ(d4appendStart(d, 0), 0);
  ASSERT_EQ(d4append(d), 0);
  ASSERT_EQ(d4goLow(d, 1, 1), 0);
  ASSERT_EQ(d4appendStart(d, 1), 0);
  ASSERT_EQ(d4append(d), 0);
  ASSERT_EQ(d4goLow(d, 2, 1), 0);
  EXPECT_EQ(fieldText(d, "NAME"), "first");
  EXPECT_EQ(f4memoLen(d4field(d, "NOTE")), 0u);
  ASSERT_EQ(d4goLow(d, 3, 1), 0);
  EXPECT_EQ(std::string(f4memoStr(d4field(d, "NOTE"))), "memo one");
  // A changed record is written when the cursor leaves it.
  f4assign(d4field(d, "NAME"), "changed");
  f4memoAssignN(d4field(d, "NOTE"), "", 0);
  d4delete(d);
  ASSERT_EQ(d4top(d), 0);
  ASSERT_EQ(d4goLow(d, 3, 1), 0);
  EXPECT_EQ(fieldText(d, "NAME"), "changed");
  EXPECT_EQ(f4memoLen(d4field(d, "NOTE")), 0u);
  EXPECT_EQ(d4deleted(d), 1);
  d4recall(d);
  EXPECT_EQ(d4writeLow(d, 3, 0, 1), 0);
  ASSERT_EQ(d4goLow(d, 1, 1), 0);
  ASSERT_EQ(d4goLow(d, 3, 1), 0);
  EXPECT_EQ(d4deleted(d), 0);
  EXPECT_EQ(d4append(d), e4append);  // no append started
  d4close(d);
}

TEST_F(DbfTable, PackZapAndMemoCompressKeepTheLiveRecords) {
  DATA4* d = createAllTypes("pack");
  ASSERT_NE(d, nullptr);
  for (int i = 1; i <= 10; ++i) {
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    f4assignLong(d4field(d, "COUNT"), i);
    const std::string memo = "note " + std::to_string(i) + std::string(2000, 'x');
    f4memoAssignN(d4field(d, "NOTE"), memo.data(), static_cast<unsigned>(memo.size()));
    if (i % 2 == 0) d4delete(d);
    ASSERT_EQ(d4append(d), 0);
  }
  ASSERT_EQ(d4pack(d), 0);
  EXPECT_EQ(d4recCountDo(d), 5);
  const std::string fpt = path.substr(0, path.size() - 3) + "fpt";
  const qint64 before = QFile(QString::fromStdString(fpt)).size();
  ASSERT_EQ(d4memoCompress(d), 0);
  EXPECT_LT(QFile(QString::fromStdString(fpt)).size(), before);
  std::vector<long> seen;
  for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
    seen.push_back(f4long(d4field(d, "COUNT")));
    EXPECT_EQ(std::string(f4memoStr(d4field(d, "NOTE"))), "note " + std::to_string(seen.back()) + std::string(2000, 'x'));
  }
  EXPECT_EQ(seen, (std::vector<long>{1, 3, 5, 7, 9}));
  ASSERT_EQ(d4zap(d, 2, 3), 0);
  seen.clear();
  for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) seen.push_back(f4long(d4field(d, "COUNT")));
  EXPECT_EQ(seen, (std::vector<long>{1, 7, 9}));
  ASSERT_EQ(d4zap(d, 1, 1000000000), 0);
  EXPECT_EQ(d4recCountDo(d), 0);
  EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 1 + [&] {
    // header only, then the end-of-file byte
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    const QByteArray h = f.read(12);
    return static_cast<unsigned char>(h[8]) | static_cast<unsigned char>(h[9]) << 8;
  }());
  d4close(d);
}

TEST_F(DbfTable, InvalidDefinitionsAreRefusedWithACode) {
  const std::string p = xbtest::freshPath("invalid", "bad.dbf");
  const struct { FIELD4INFO def; int code; } cases[] = {
      {{const_cast<char*>("A"), 'C', 0, 0, 0}, e4fieldLen},
      {{const_cast<char*>("A"), 'Z', 5, 0, 0}, e4fieldType},
      {{const_cast<char*>("A"), 'N', 30, 0, 0}, e4fieldLen},
      {{const_cast<char*>("A B"), 'C', 5, 0, 0}, e4fieldName},
      {{const_cast<char*>("THIRTYTHREE_CHARACTERS_LONG_NAME_"), 'C', 5, 0, 0}, e4fieldName},
  };
  for (const auto& k : cases) {
    const FIELD4INFO defs[] = {k.def, {nullptr, 0, 0, 0, 0}};
    EXPECT_EQ(d4create(c, p.c_str(), defs, nullptr), nullptr);
    EXPECT_EQ(code4errorCode(c, 0), k.code) << k.def.name << " " << char(k.def.type);
    EXPECT_EQ(code4errorCode(c, 0), 0);  // the call reset it
    EXPECT_FALSE(QFile::exists(QString::fromStdString(p)));
  }
  const FIELD4INFO dup[] = {{const_cast<char*>("A"), 'C', 5, 0, 0}, {const_cast<char*>("a"), 'C', 5, 0, 0}, {nullptr, 0, 0, 0, 0}};
  EXPECT_EQ(d4create(c, p.c_str(), dup, nullptr), nullptr);
  EXPECT_EQ(code4errorCode(c, 0), e4fieldName);
}

TEST_F(DbfTable, WideDefinitionsUseTheLevel7HeaderAndReadBackExactly) {
  // More than 255 fields, names of up to 32 characters that share their first 10.
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("ARC_FIELD_NUMBER_" + std::to_string(i));
  names.push_back("A_NAME_OF_EXACTLY_THIRTY_TWO_CHR");
  std::vector<FIELD4INFO> defs;
  for (auto& n : names) defs.push_back({n.data(), 'N', 6, 1, 0});
  defs.push_back({nullptr, 0, 0, 0, 0});
  const std::string p = xbtest::freshPath("level7", "upe.dbf");
  DATA4* d = d4create(c, p.c_str(), defs.data(), nullptr);
  ASSERT_NE(d, nullptr) << code4errorCode(c, 0);
  ASSERT_EQ(d4appendStart(d, 0), 0);
  d4blank(d);
  f4assignDouble(d4field(d, "ARC_FIELD_NUMBER_299"), 12.3);
  ASSERT_EQ(d4append(d), 0);
  d4close(d);
  d = d4open(c, p.c_str());
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4numFields(d), 301);
  for (int j = 1; j <= 301; ++j) EXPECT_EQ(std::string(f4name(d4fieldJ(d, j))), names[static_cast<size_t>(j - 1)]);
  ASSERT_EQ(d4top(d), 0);
  EXPECT_EQ(std::string(f4str(d4field(d, "ARC_FIELD_NUMBER_299"))), "  12.3");
  d4close(d);
}

TEST_F(DbfTable, SettingsApplyAtEachOpenAndErrorsGoToTheCallback) {
  DATA4* d = createAllTypes("settings");
  ASSERT_NE(d, nullptr);
  d4close(d);
  // Read-only: the open succeeds, every write is refused.
  EXPECT_EQ(code4readOnly(c, 1), 0);
  d = d4open(c, path.c_str());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d4appendStart(d, 0), e4write);
  d4close(d);
  code4readOnly(c, 0);
  // Safety on: an existing file is not overwritten.
  code4safety(c, 1);
  EXPECT_EQ(d4create(c, path.c_str(), xbtest::kAllTypes, nullptr), nullptr);
  EXPECT_EQ(code4errorCode(c, 0), r4noCreate);
  code4safety(c, 0);
  // A missing file: quiet r4noOpen with errOpen off; reported with errors on.
  const std::string missing = path + ".missing";
  EXPECT_EQ(d4open(c, missing.c_str()), nullptr);
  EXPECT_EQ(code4errorCode(c, 0), r4noOpen);
  std::vector<int> reported;
  code4errorCallbackSet(c, [](void* user, int code, const char*) { static_cast<std::vector<int>*>(user)->push_back(code); }, &reported);
  code4errOff(c, 0);
  code4errOpen(c, 1);
  EXPECT_EQ(d4open(c, missing.c_str()), nullptr);
  EXPECT_EQ(reported, std::vector<int>{r4noOpen});
  code4errOff(c, 1);
  EXPECT_EQ(d4open(c, missing.c_str()), nullptr);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(code4accessMode(c, 2), 0);
  EXPECT_EQ(code4accessMode(c, 0), 2);
}

TEST_F(DbfTable, AccessModesAndRecordLocksBetweenTwoHandles) {
  DATA4* d = createAllTypes("modes");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4appendStart(d, 0), 0);
  ASSERT_EQ(d4append(d), 0);
  code4lockAttempts(c, 1);
  code4timeoutSet(c, 1);
  DATA4* second = d4open(c, path.c_str());
  ASSERT_NE(second, nullptr);
  // The whole-file lock keeps the other opener's appends out; pack needs the table alone.
  EXPECT_EQ(d4lockAllInternal(d, 1), 0);
  ASSERT_EQ(d4appendStart(second, 0), 0);
  EXPECT_EQ(d4append(second), e4lock);
  EXPECT_EQ(d4unlock(d), 0);
  EXPECT_EQ(d4recCountDo(d), 1);
  EXPECT_EQ(d4pack(d), r4locked);
  EXPECT_EQ(d4lockInternal(d, 1, 1, 1), 0);
  EXPECT_EQ(d4lockInternal(second, 1, 1, 1), r4locked);
  EXPECT_EQ(d4lockAllInternal(second, 1), r4locked);
  EXPECT_EQ(d4goLow(second, 1, 1), 0);
  f4assign(d4field(second, "NAME"), "blocked");
  EXPECT_EQ(d4writeLow(second, 1, 0, 1), r4locked);
  EXPECT_EQ(d4unlock(d), 0);
  EXPECT_EQ(d4writeLow(second, 1, 0, 1), 0);
  EXPECT_EQ(d4unlock(second), 0);
  // Exclusive needs the table alone; an exclusive opener keeps others out.
  code4accessMode(c, OPEN4DENY_RW);
  EXPECT_EQ(d4open(c, path.c_str()), nullptr);
  d4close(second);
  d4close(d);
  DATA4* alone = d4open(c, path.c_str());
  ASSERT_NE(alone, nullptr);
  DATA4* clone = d4openClone(alone);
  ASSERT_NE(clone, nullptr);  // a clone shares its opener's locks
  code4accessMode(c, OPEN4DENY_NONE);
  EXPECT_EQ(d4open(c, path.c_str()), nullptr);
  d4close(clone);
  d4close(alone);
  // Others read-only: a reader may join, a writer may not.
  code4accessMode(c, OPEN4DENY_WRITE);
  DATA4* denier = d4open(c, path.c_str());
  ASSERT_NE(denier, nullptr);
  code4accessMode(c, OPEN4DENY_NONE);
  EXPECT_EQ(d4open(c, path.c_str()), nullptr);
  code4readOnly(c, 1);
  DATA4* reader = d4open(c, path.c_str());
  EXPECT_NE(reader, nullptr);
  d4close(reader);
  d4close(denier);
}

TEST_F(DbfTable, CountIsReadFromTheFileSoOtherHandlesSeeAppendsAtOnce) {
  DATA4* d = createAllTypes("count");
  ASSERT_NE(d, nullptr);
  DATA4* other = d4open(c, path.c_str());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(d4recCountDo(other), 0);
  ASSERT_EQ(d4appendStart(d, 0), 0);
  f4assign(d4field(d, "NAME"), "seen");
  ASSERT_EQ(d4append(d), 0);
  EXPECT_EQ(d4recCountDo(other), 1);
  EXPECT_EQ(d4bottom(other), 0);
  EXPECT_EQ(fieldText(other, "NAME"), "seen");
  d4close(other);
  d4close(d);
}

TEST_F(DbfTable, ExpressionsEvaluateOnTheCurrentRecord) {
  DATA4* d = createAllTypes("expr");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4appendStart(d, 0), 0);
  d4blank(d);
  f4assign(d4field(d, "NAME"), "Rossi");
  f4assignDouble(d4field(d, "QTY"), 3);
  ASSERT_EQ(d4append(d), 0);
  EXPR4* e = expr4parseLow(d, "UPPER(NAME)", nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(expr4typeCB(e), 'C');
  EXPECT_EQ(std::string(expr4str(e)), "ROSSI" + std::string(15, ' '));
  char* text = nullptr;
  EXPECT_EQ(expr4vary(e, &text), 20);
  expr4freeCB(e);
  e = expr4parseLow(d, "QTY > 2 .AND. .NOT. DELETED()", nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(expr4true(e), 1);
  expr4freeCB(e);
  EXPECT_EQ(expr4parseLow(d, "NOSUCHFIELD + 1", nullptr), nullptr);
  EXPECT_EQ(code4errorCode(c, 0), e4expr);
  d4close(d);
}

TEST_F(DbfTable, TestControlArmsOneFaultOfTheFileLayer) {
  EXPECT_EQ(code4testFault(99, 1), e4parm);
  EXPECT_EQ(code4testFault(code4testFaultReadFail, 0), e4parm);
  DATA4* d = createAllTypes("testfault");
  ASSERT_NE(d, nullptr);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(d4appendStart(d, 0), 0);
    ASSERT_EQ(d4append(d), 0);
  }
  // The next read fails once, and the cursor is known to have lost its place.
  ASSERT_EQ(code4testFault(code4testFaultReadFail, 1), 0);
  EXPECT_EQ(d4goLow(d, 2, 1), e4read);
  EXPECT_EQ(d4recNoLow(d), -1);
  code4errorCode(c, 0);
  EXPECT_EQ(d4goLow(d, 2, 1), 0);
  // Armed and disarmed again, nothing happens.
  ASSERT_EQ(code4testFault(code4testFaultReadFail, 1), 0);
  ASSERT_EQ(code4testFault(code4testFaultNone, 0), 0);
  EXPECT_EQ(d4goLow(d, 3, 1), 0);
  d4close(d);
}

}  // namespace
