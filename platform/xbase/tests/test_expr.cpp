// xBase expressions over a small in-memory table: values and declared lengths of the key,
// filter and query expressions the tables use, parse errors, index keys and deep inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <vector>

#include "platform/xbase/cdx_key.h"
#include "platform/xbase/expr_parser.h"
#include "platform/xbase/tests/expr_fake_table.h"

namespace xbase {
namespace {

using testing::FakeTable;

// Puts a zero byte after each character, which is little-endian UTF-16 as long as the input is
// plain ASCII. The result is twice as long in bytes: "Abc " becomes 8 bytes and exactly fills the
// WNAME field set up below.
std::string wide(const std::string& ascii) {
  std::string out;
  for (const char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// A value as one readable string: texts as they are (Wide prefixed "W:"), numbers in
// shortest form, dates as "D:YYYYMMDD", logicals as .T./.F.
std::string show(const ExprValue& v) {
  // Each case returns by itself and there is no default, so the "?" after the switch is reached
  // only by a type that is none of the listed enumerators.
  switch (v.type) {
    case ExprType::Character: return v.text;
    case ExprType::Wide: {
      std::string out = "W:";
      // Walks the text two bytes at a time. Testing i + 1 against the size skips an odd last byte
      // and copes with empty text, where size() - 1 would wrap around. A character whose high byte
      // is not zero shows as '?', which is why the '\xE8\x80' row expects "W:\xE8?Abc ": 0x80 is
      // U+20AC in Windows-1252.
      for (std::size_t i = 0; i + 1 < v.text.size(); i += 2)
        out.push_back(v.text[i + 1] == '\0' ? v.text[i] : '?');
      return out;
    }
    case ExprType::Numeric: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, v.number);
      // to_chars writes no terminating zero, so the string has to be cut at r.ptr. Its shortest
      // round-trip form is what lets the tables say "25" or "-12.5" with no trailing zeros.
      return std::string(buf, r.ptr);
    }
    case ExprType::Date: {
      // Day number 0 stands for a blank date and has to be caught before calendarDate, which would
      // otherwise be asked for a day that the tests treat as no date at all.
      if (v.number == 0) return "D:blank";
      int y, m, d;
      calendarDate(static_cast<long>(v.number), y, m, d);
      char buf[32];
      std::snprintf(buf, sizeof buf, "D:%04d%02d%02d", y, m, d);
      return buf;
    }
    case ExprType::Logical: return v.logical ? ".T." : ".F.";
  }
  return "?";
}

class ExprTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The widths here feed straight into the expected lengths and column offsets of the tests, so
    // changing one means reworking those rows. UPPER(NAME)+STR(CODE,5), for instance, is declared
    // as 10 + 5 = 15.
    table_.addField("NAME", 'C', 10);
    table_.addField("CODE", 'N', 5);
    table_.addField("PRICE", 'N', 10, 2);
    table_.addField("DATE", 'D', 8);
    table_.addField("FLAG", 'L', 1);
    table_.addField("QTY", 'I', 4);
    // The width of a Wide field counts bytes, so 8 holds four characters.
    table_.addField("WNAME", 'W', 8);
    table_.addField("NOTES", 'M', 10);
    // A field with the same name as the NOT operator, so that the parser has to tell them apart by
    // position: "NOT NOT" is the operator applied to this field and gives .T. because the field
    // holds F.
    table_.addField("NOT", 'L', 1);
    table_.appendBlank();
    table_.setRaw("NAME", "Rossi");
    table_.setRaw("CODE", "   42");
    table_.setRaw("PRICE", "    -12.50");
    table_.setRaw("DATE", "20240229");
    table_.setRaw("FLAG", "T");
    table_.setInt32("QTY", -7);
    table_.setRaw("WNAME", wide("Abc "));
    table_.setMemo("first note");
    table_.setRaw("NOT", "F");
    table_.appendBlank();  // record 2: all blank, deleted
    table_.setDeleted(true);
    // appendBlank leaves the new record current, as the setRaw calls after it rely on. Without
    // this step back, the tests would start on the blank, deleted record 2 instead of the filled
    // one.
    table_.go(1);

    // TOTAL and CLIENT exist only in this second table and NAME only in the first, so ORD->TOTAL
    // resolves while ORD->NAME is an unknown field.
    orders_.addField("TOTAL", 'N', 8, 1);
    orders_.addField("CLIENT", 'C', 6);
    orders_.appendBlank();
    orders_.setRaw("TOTAL", "   150.5");
    orders_.setRaw("CLIENT", "ROSSI");
    table_.addRelated(orders_);
  }

  // Uses EXPECT because the ASSERT macros can only be used in functions returning void. A failed
  // parse is therefore recorded with its message and the pointer still goes back to the caller, so
  // tests that go on with it check it with ASSERT_TRUE first.
  std::unique_ptr<Expression> parse(const std::string& text) {
    ExprParseResult r = parseExpression(table_, text);
    EXPECT_EQ(r.error, ExprError::None) << text << ": " << r.message;
    return std::move(r.expression);
  }

  // The alias given here is what an expression may write before "->", in either case. CLI->CODE
  // thus reaches the table's own field and ord->CLIENT the related one.
  FakeTable table_{"CLI"};
  FakeTable orders_{"ORD"};
};

// The length is a property of the parsed expression and the value may be shorter: TRIM(NAME)
// declares 10 but yields the 5 characters "Rossi". For Wide results it counts bytes, so
// LEFT(WNAME,2) declares 4. The value is written in the form that show() gives.
struct ValueCase {
  const char* expr;
  ExprType type;
  int length;  // declared length (texts), 8 numbers/dates, 1 logicals
  std::string value;
};

// Some rows pin down less obvious rules. NAME-'X' moves the trailing blanks of NAME behind the X
// and keeps the full length of 11. NAME > 'Ro' is false because only two characters are compared
// and they are equal, so >= is true. CODE=42.OR.CODE=1.5.AND..F. is true only if .AND. binds
// tighter than .OR., and it also needs the number scanner to leave the dot after 42 to the
// operator. DATE-60 from 29 February, the 60th day of 2024, lands on 31 December 2023.
TEST_F(ExprTest, ValuesTypesAndLengths) {
  const ValueCase cases[] = {
      // Fields and the tag keys the tables use.
      {"NAME", ExprType::Character, 10, "Rossi     "},
      {"name", ExprType::Character, 10, "Rossi     "},
      {"UPPER(NAME)", ExprType::Character, 10, "ROSSI     "},
      {"LOWER(NAME)", ExprType::Character, 10, "rossi     "},
      {"STR(CODE,5)", ExprType::Character, 5, "   42"},
      {"STR(CODE)", ExprType::Character, 10, "        42"},
      {"STR(CODE,6,0)", ExprType::Character, 6, "    42"},
      {"STR(PRICE,10,2)", ExprType::Character, 10, "    -12.50"},
      {"STR(PRICE,20,4)", ExprType::Character, 20, "            -12.5000"},
      {"DTOS(DATE)", ExprType::Character, 8, "20240229"},
      {"DTOC(DATE)", ExprType::Character, 8, "02/29/24"},
      {"UPPER(NAME)+STR(CODE,5)", ExprType::Character, 15, "ROSSI        42"},
      {"DTOS(DATE)+STR(CODE,5)", ExprType::Character, 13, "20240229   42"},
      {"STR(CODE,11,0) + NAME + STR(QTY,11,0)", ExprType::Character, 32, "         42Rossi              -7"},
      {"UPPER(LEFT(NAME,200))", ExprType::Character, 10, "ROSSI     "},
      {"LEFT(NAME,3)", ExprType::Character, 3, "Ros"},
      {"RIGHT(NAME,3)", ExprType::Character, 3, "   "},
      {"RIGHT(TRIM(NAME),3)", ExprType::Character, 3, "ssi"},
      {"SUBSTR(NAME,2,3)", ExprType::Character, 3, "oss"},
      {"SUBSTR(NAME,4)", ExprType::Character, 7, "si     "},
      {"SUBSTR(NAME,20,2)", ExprType::Character, 0, ""},
      {"TRIM(NAME)", ExprType::Character, 10, "Rossi"},
      {"RTRIM(NAME)+'|'", ExprType::Character, 11, "Rossi|"},
      {"LTRIM(STR(CODE,5))", ExprType::Character, 5, "42"},
      {"ALLTRIM('  a b  ')", ExprType::Character, 7, "a b"},
      {"NAME-'X'", ExprType::Character, 11, "RossiX     "},
      {"NAME+'X'", ExprType::Character, 11, "Rossi     X"},
      {"SPACE(3)+'x'", ExprType::Character, 4, "   x"},
      {"PADL('ab',4)", ExprType::Character, 4, "  ab"},
      {"PADR('ab',4,'*')", ExprType::Character, 4, "ab**"},
      {"PADL('abcdef',3)", ExprType::Character, 3, "abc"},
      {"IIF(FLAG, 'yes', 'no')", ExprType::Character, 3, "yes"},
      {"IIF(CODE > 50, 1, 2)", ExprType::Numeric, 8, "2"},
      {"\"it's\"+[x]", ExprType::Character, 5, "it'sx"},
      // STR's rounding and overflow.
      {"STR(2.675,5,2)", ExprType::Character, 5, " 2.68"},
      {"STR(-0.001,6,2)", ExprType::Character, 6, "  0.00"},
      {"STR(PRICE,4,2)", ExprType::Character, 4, "****"},
      {"STR(1.005,4,2)", ExprType::Character, 4, "1.01"},
      {"STR(123456,3)", ExprType::Character, 3, "***"},
      {"STR(1/0,4)", ExprType::Character, 4, "****"},
      // Numbers and dates.
      {"CODE", ExprType::Numeric, 8, "42"},
      {"PRICE", ExprType::Numeric, 8, "-12.5"},
      {"QTY*2", ExprType::Numeric, 8, "-14"},
      {"2+3*4", ExprType::Numeric, 8, "14"},
      {"10-2-3", ExprType::Numeric, 8, "5"},
      {"(CODE + 8) * 2 / 4", ExprType::Numeric, 8, "25"},
      {"-CODE", ExprType::Numeric, 8, "-42"},
      {"- -CODE", ExprType::Numeric, 8, "42"},
      {"1.5*2", ExprType::Numeric, 8, "3"},
      {"(1.)*2", ExprType::Numeric, 8, "2"},
      {".5+1", ExprType::Numeric, 8, "1.5"},
      {"VAL('  12.5abc')", ExprType::Numeric, 8, "12.5"},
      {"VAL(STR(CODE,5))+1", ExprType::Numeric, 8, "43"},
      {"VAL('')", ExprType::Numeric, 8, "0"},
      {"RECNO()", ExprType::Numeric, 8, "1"},
      {"DATE", ExprType::Date, 8, "D:20240229"},
      {"DATE+1", ExprType::Date, 8, "D:20240301"},
      {"1+DATE", ExprType::Date, 8, "D:20240301"},
      {"DATE-60", ExprType::Date, 8, "D:20231231"},
      {"DATE-CTOD('02/01/2024')", ExprType::Numeric, 8, "28"},
      {"CTOD('12/31/99')", ExprType::Date, 8, "D:19991231"},
      {"CTOD('01/02/26')", ExprType::Date, 8, "D:20260102"},
      {"CTOD('02/30/2024')", ExprType::Date, 8, "D:blank"},
      {"CTOD('rubbish')", ExprType::Date, 8, "D:blank"},
      {"DTOS(CTOD(''))", ExprType::Character, 8, "        "},
      {"DTOS(DATE+99999999999999999999)", ExprType::Character, 8, "        "},
      {"DTOC(DATE-0/0)", ExprType::Character, 8, "  /  /  "},
      {"DTOS(CTOD('')+1)", ExprType::Character, 8, "        "},
      {"LEFT(NAME, (CODE-CODE)/0)", ExprType::Character, 10, ""},
      {"SUBSTR(NAME, -CODE, CODE/0)", ExprType::Character, 10, "Rossi     "},
      {"RIGHT(NAME, CODE)", ExprType::Character, 10, "Rossi     "},
      // Comparisons: "=" stops at the end of the right side (SET EXACT OFF), "==" is exact.
      {"NAME = 'Ros'", ExprType::Logical, 1, ".T."},
      {"NAME = ''", ExprType::Logical, 1, ".T."},
      {"NAME = 'Rossi     '", ExprType::Logical, 1, ".T."},
      {"NAME = 'Rossi      x'", ExprType::Logical, 1, ".F."},
      {"'Ros' = NAME", ExprType::Logical, 1, ".F."},
      {"'Rossi' = 'Rossi   '", ExprType::Logical, 1, ".F."},
      {"'' = 'ab'", ExprType::Logical, 1, ".F."},
      {"'ab' < 'ab '", ExprType::Logical, 1, ".T."},
      {"NAME == 'Rossi'", ExprType::Logical, 1, ".F."},
      {"NAME == 'Rossi     '", ExprType::Logical, 1, ".T."},
      {"NAME <> 'X'", ExprType::Logical, 1, ".T."},
      {"NAME # 'Rossi'", ExprType::Logical, 1, ".F."},
      {"NAME != 'Ro'", ExprType::Logical, 1, ".F."},
      {"NAME > 'Ro'", ExprType::Logical, 1, ".F."},
      {"NAME >= 'Ro'", ExprType::Logical, 1, ".T."},
      {"NAME < 'S'", ExprType::Logical, 1, ".T."},
      {"NAME <= 'Q'", ExprType::Logical, 1, ".F."},
      {"'oss' $ NAME", ExprType::Logical, 1, ".T."},
      {"'x' $ NAME", ExprType::Logical, 1, ".F."},
      {"'note' $ NOTES", ExprType::Logical, 1, ".T."},
      {"CODE > 40 .AND. CODE < 50", ExprType::Logical, 1, ".T."},
      {"CODE = 42 .OR. .F.", ExprType::Logical, 1, ".T."},
      {"CODE=42.AND.FLAG", ExprType::Logical, 1, ".T."},
      {"CODE=42 AND FLAG", ExprType::Logical, 1, ".T."},
      {"CODE=1 OR .t.", ExprType::Logical, 1, ".T."},
      {".F. .OR. .T. .AND. .F.", ExprType::Logical, 1, ".F."},
      {"(.F. .OR. .T.) .AND. .T.", ExprType::Logical, 1, ".T."},
      {".NOT. DELETED()", ExprType::Logical, 1, ".T."},
      {".NOT.DELETED().AND.(CODE = 42)", ExprType::Logical, 1, ".T."},
      {"NOT DELETED()", ExprType::Logical, 1, ".T."},
      // The blank-free form the table library gives for UTF-8 tables.
      {"NAME='Ro'.AND.(CODE>1)", ExprType::Logical, 1, ".T."},
      {"(NAME='Ro').AND.(PRICE<1.5).AND..NOT.DELETED()", ExprType::Logical, 1, ".T."},
      {"CODE=42.OR.CODE=1.5.AND..F.", ExprType::Logical, 1, ".T."},
      {"!DELETED()", ExprType::Logical, 1, ".T."},
      {"NOT", ExprType::Logical, 1, ".F."},  // a field called NOT
      {"NOT NOT", ExprType::Logical, 1, ".T."},
      {"NOT .AND. FLAG", ExprType::Logical, 1, ".F."},
      {"DATE > CTOD('01/01/2024')", ExprType::Logical, 1, ".T."},
      {"FLAG = .Y.", ExprType::Logical, 1, ".T."},
      {"FLAG <> .N.", ExprType::Logical, 1, ".T."},
      {"PRICE < -12.4", ExprType::Logical, 1, ".T."},
      // Wide fields stay wide; character operands join them.
      {"WNAME", ExprType::Wide, 8, "W:Abc "},
      {"UPPER(WNAME)", ExprType::Wide, 8, "W:ABC "},
      {"WNAME + 'x'", ExprType::Wide, 10, "W:Abc x"},
      {"TRIM(WNAME) - 'x'", ExprType::Wide, 10, "W:Abcx"},
      {"WNAME = 'Ab'", ExprType::Logical, 1, ".T."},
      {"LEFT(WNAME,2)", ExprType::Wide, 4, "W:Ab"},
      // Character text joins Wide text as UTF-8 when it is UTF-8, else as Windows-1252.
      {"'\xC3\xA8' + WNAME", ExprType::Wide, 12, "W:\xE8" "Abc "},
      {"'\xE8\x80' + WNAME", ExprType::Wide, 12, "W:\xE8?" "Abc "},
      {"SUBSTR(WNAME,2,1)", ExprType::Wide, 2, "W:b"},
      // Related tables and our own alias.
      {"ORD->TOTAL * 2", ExprType::Numeric, 8, "301"},
      {"ord->CLIENT = UPPER(TRIM(NAME))", ExprType::Logical, 1, ".T."},
      {"CLI->CODE", ExprType::Numeric, 8, "42"},
  };
  for (const ValueCase& c : cases) {
    // Adds the expression to the report of any failure in this round, since the checks below would
    // otherwise not tell which row broke.
    SCOPED_TRACE(c.expr);
    auto e = parse(c.expr);
    // Stops the whole test at the first row that does not parse, because the checks after it
    // dereference the pointer.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), c.type);
    EXPECT_EQ(e->length(), c.length);
    EXPECT_EQ(show(e->evaluate()), c.value);
    // A second evaluation reuses the slots and gives the same value.
    EXPECT_EQ(show(e->evaluate()), c.value);
  }
}

// The three expressions are parsed once, on record 1, and must read whatever record is current at
// each evaluation. On record 2 the key is 8 blanks for the empty date followed by "    0", 13
// characters in all.
TEST_F(ExprTest, FollowsTheCurrentRecord) {
  auto key = parse("DTOS(DATE)+STR(CODE,5)");
  auto filter = parse(".NOT. DELETED() .AND. CODE = 0");
  auto recno = parse("RECNO()");
  EXPECT_EQ(show(key->evaluate()), "20240229   42");
  EXPECT_FALSE(filter->isTrue());
  table_.go(2);  // blank and deleted
  EXPECT_EQ(show(key->evaluate()), "            0");
  // CODE is 0 here, so only the deletion mark makes the filter false; on record 1 the mark was
  // clear and CODE = 42 made it false. Between them the two checks show that either half can
  // reject a record.
  EXPECT_FALSE(filter->isTrue());
  EXPECT_EQ(show(recno->evaluate()), "2");
  // Clearing the mark on the current record has to show at once, with no new parse and no move to
  // another record.
  table_.setDeleted(false);
  EXPECT_TRUE(filter->isTrue());
  EXPECT_FALSE(parse("STR(CODE,5)")->isTrue());  // not a logical expression
}

// The position is a zero-based offset into the text. A wrong operand pair is reported at its
// operator (4 in NAME+CODE), a bad argument at the function's name (0 in UPPER(CODE)), an unknown
// field at its own first letter (5 in ORD->NAME) and a missing operand at the end of the text (5
// in NAME+).
struct ErrorCase {
  const char* expr;
  ExprError error;
  int position;
};

// Some arguments have to be settled while parsing because they fix the declared length: STR
// refuses a field as its width, and a width of 0. LEFT(NAME, 0/0) is refused here since its count
// is a constant, while LEFT(NAME, (CODE-CODE)/0) in the values test depends on a field, so it
// parses, declares 10 and evaluates to empty text.
TEST_F(ExprTest, ErrorsAreReportedNotThrown) {
  const ErrorCase cases[] = {
      {"", ExprError::Empty, 0},
      {"   ", ExprError::Empty, 0},
      {"NOPE", ExprError::UnknownField, 0},
      {"NAME+NOPE", ExprError::UnknownField, 5},
      {"XX->NAME", ExprError::UnknownField, 0},
      {"ORD->NAME", ExprError::UnknownField, 5},
      {"ORD->", ExprError::Syntax, 5},
      {"FOO(NAME)", ExprError::UnknownFunction, 0},
      {"NAME+", ExprError::Syntax, 5},
      {"(NAME", ExprError::Syntax, 5},
      {"NAME)", ExprError::Syntax, 4},
      {"UPPER(NAME", ExprError::Syntax, 10},
      {"STR(CODE,)", ExprError::Syntax, 9},
      {"NAME NAME", ExprError::Syntax, 5},
      {"'abc", ExprError::Unterminated, 0},
      {"NAME = \"abc", ExprError::Unterminated, 7},
      {"NAME @ 1", ExprError::Syntax, 5},
      {".FOO.", ExprError::Syntax, 0},
      {"CODE .AND", ExprError::Syntax, 5},
      {"NAME+CODE", ExprError::TypeMismatch, 4},
      {"NAME = 1", ExprError::TypeMismatch, 5},
      {"CODE $ NAME", ExprError::TypeMismatch, 5},
      {"UPPER(CODE)", ExprError::TypeMismatch, 0},
      {"DTOS(NAME)", ExprError::TypeMismatch, 0},
      {"STR(CODE,NAME)", ExprError::TypeMismatch, 0},
      {"STR(CODE,CODE)", ExprError::TypeMismatch, 0},
      {"STR(CODE,0)", ExprError::TypeMismatch, 0},
      {"CODE .AND. FLAG", ExprError::TypeMismatch, 5},
      {".NOT. CODE", ExprError::TypeMismatch, 0},
      {"-NAME", ExprError::TypeMismatch, 0},
      {"IIF(CODE, 1, 2)", ExprError::TypeMismatch, 0},
      {"IIF(FLAG, 1, 'a')", ExprError::TypeMismatch, 0},
      {"NAME * 2", ExprError::TypeMismatch, 5},
      {"DATE + DATE", ExprError::TypeMismatch, 5},
      {"STR()", ExprError::ArgumentCount, 0},
      {"DELETED(1)", ExprError::ArgumentCount, 0},
      {"SUBSTR(NAME)", ExprError::ArgumentCount, 0},
      {"SPACE(140000)", ExprError::TooComplex, 0},
      {"LEFT(NAME, 0/0)", ExprError::TooComplex, 0},
      {"SUBSTR(NAME, 1, 99999999999999999999)", ExprError::TooComplex, 0},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.expr);
    ExprParseResult r = parseExpression(table_, c.expr);
    // A failed parse hands back no partial expression, so callers can test the pointer alone.
    EXPECT_FALSE(r.expression);
    EXPECT_EQ(r.error, c.error) << r.message;
    EXPECT_EQ(r.position, c.position) << r.message;
    EXPECT_FALSE(r.message.empty());
  }
  // The wording is compared exactly here, with the field name as typed; a new message text in the
  // parser needs a change here too.
  ExprParseResult r = parseExpression(table_, "UPPER(NOME)");
  EXPECT_EQ(r.message, "unknown field NOME");
}

// Each text is well formed, so TooComplex is the only right answer, and each grows in its own way:
// nested parentheses, a long operator chain, an ever wider result, two kinds of stacked prefix
// operators and nested calls. A parser that recursed without a limit could run out of stack on the
// nested ones.
TEST_F(ExprTest, HugeAndDeepInputsFailCleanly) {
  const std::size_t n = 50000;
  const std::string deepParens = std::string(n, '(') + "CODE" + std::string(n, ')');
  const std::string longChain = [&] {
    std::string s = "CODE";
    for (std::size_t i = 0; i < n; ++i) s += "+1";
    return s;
  }();
  std::string longConcat = "NAME";
  // With the first NAME this makes 10,001 terms of 10 characters, a declared length of 100,010 if
  // it were accepted.
  for (int i = 0; i < 10000; ++i) longConcat += "+NAME";
  std::string manyNots;
  for (std::size_t i = 0; i < n; ++i) manyNots += ".NOT.";
  manyNots += "FLAG";
  const std::string manyMinus = std::string(n, '-') + "1";
  std::string nestedCalls;
  for (int i = 0; i < 5000; ++i) nestedCalls += "UPPER(";
  nestedCalls += "NAME" + std::string(5000, ')');
  for (const std::string& text : {deepParens, longChain, longConcat, manyNots, manyMinus, nestedCalls}) {
    ExprParseResult r = parseExpression(table_, text);
    EXPECT_FALSE(r.expression);
    EXPECT_EQ(r.error, ExprError::TooComplex) << r.message;
  }
  // Realistic depths still parse.
  EXPECT_TRUE(parse(std::string(50, '(') + "CODE" + std::string(50, ')')));
  // One term plus 60 more gives 61 terms of width 2, hence the expected length of 122. It guards
  // the other side of the limits, so that tightening them does not shut out long but ordinary
  // keys.
  std::string tag = "STR(CODE,2,0)";
  for (int i = 0; i < 60; ++i) tag += "+STR(CODE,2,0)";
  auto e = parse(tag);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->length(), 122);
}

// Random token soup: whatever parses must also evaluate, and nothing may crash (the test
// build runs with the address and undefined-behaviour checkers).
TEST_F(ExprTest, RandomInputNeverCrashes) {
  // Several pieces open a call without closing it and others mix types, so many texts are expected
  // to fail; the interesting ones are those that happen to parse.
  const char* const pieces[] = {"NAME", "CODE", "PRICE", "DATE", "FLAG", "WNAME", "NOTES", "ORD->TOTAL",
                                "UPPER(", "STR(", "SUBSTR(", "LEFT(", "IIF(", "DTOS(", "CTOD(", "VAL(",
                                "PADL(", "TRIM(", "DELETED()", "RECNO()", "(", ")", ",", "+", "-", "*", "/",
                                "=", "==", "<>", "<", ">=", "$", ".AND.", ".OR.", ".NOT.", ".T.", "'a '",
                                "\"\"", "0", "1", "-3", "2.5", "99999999999999999999", "'12/31/99'", " ", "NOT ", "!"};
  // A small generator with a fixed seed yields the same 20,000 texts on every run, so a failure
  // can be repeated. Unsigned arithmetic makes the overflow well defined, and the shift drops the
  // low bits, which repeat after short cycles in this kind of generator. The argument n must not
  // be 0.
  std::uint32_t seed = 12345;
  auto rnd = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  int parsed = 0;
  std::string key;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const auto count = 1 + rnd(12);
    for (std::uint32_t k = 0; k < count; ++k) text += pieces[rnd(std::size(pieces))];
    ExprParseResult r = parseExpression(table_, text);
    if (!r.expression) {
      // A missing expression together with error None would leave the caller with no reason for
      // the failure.
      EXPECT_NE(r.error, ExprError::None) << text;
      continue;
    }
    ++parsed;
    r.expression->evaluateKey(key);
    // The key string is shared by all rounds, so this also shows that evaluateKey replaces what an
    // earlier and perhaps longer key left behind.
    EXPECT_EQ(static_cast<int>(key.size()), r.expression->length()) << text;
  }
  // Keeps the test from passing emptily: if the parser refused nearly everything, the key checks
  // above would hardly run.
  EXPECT_GT(parsed, 100);
}

// Index keys need a fixed width, so evaluateKey fills up what evaluate leaves short: "Rossi" gets
// five blanks to reach 10. Wide keys are filled with two-byte blanks, taking the 6 bytes of the
// trimmed WNAME back to 8.
TEST_F(ExprTest, KeysArePaddedToTheDeclaredLength) {
  std::string key;
  parse("TRIM(NAME)")->evaluateKey(key);
  EXPECT_EQ(key, "Rossi     ");
  parse("UPPER(NAME)+STR(CODE,5)")->evaluateKey(key);
  EXPECT_EQ(key, "ROSSI        42");
  parse("TRIM(WNAME)")->evaluateKey(key);
  EXPECT_EQ(key, wide("Abc "));
  parse("FLAG")->evaluateKey(key);
  EXPECT_EQ(key, "T");
  parse("DATE")->evaluateKey(key);
  ASSERT_EQ(key.size(), 8u);
  // A bare date gives the binary 8-byte date key and not the YYYYMMDD text that DTOS would
  // produce. The literal day number also ties the calendar to a known date, which the round trip
  // in the next test cannot do by itself.
  EXPECT_EQ(key, cdxDateKey(2460370));  // 29 February 2024
}

TEST(ExprDates, CalendarDateInvertsJulianDays) {
  // Steps of 997 days take about 3,660 samples over years 1 to 9999; as 997 is prime and no
  // multiple of a week, month or year, they fall on varied days and months.
  for (long jd = cdxJulianDay(1, 1, 1); jd < cdxJulianDay(9999, 12, 31); jd += 997) {
    int y, m, d;
    calendarDate(jd, y, m, d);
    EXPECT_EQ(cdxJulianDay(y, m, d), jd);
  }
}

// A million tag keys: each evaluation reuses its slots, so the loop is a plain walk of the
// records (figures are in bench/bench_expr.cpp).
TEST(ExprVolume, MillionKeysOfATypicalTag) {
  FakeTable table("BIG");
  table.addField("NAME", 'C', 30);
  table.addField("CODE", 'N', 8);
  table.addField("DATE", 'D', 8);
  // Record i holds code 1000 + i, from 1000 to 1099, and a day from 1 to 9. The day must stay a
  // single digit because it completes the eight-character date text "2024010".
  for (int i = 0; i < 100; ++i) {
    table.appendBlank();
    table.setRaw("NAME", "name " + std::to_string(i));
    table.setRaw("CODE", std::to_string(1000 + i));
    table.setRaw("DATE", "2024010" + std::to_string(1 + i % 9));
  }
  ExprParseResult r = parseExpression(table, "UPPER(NAME)+DTOS(DATE)+STR(CODE,8)");
  ASSERT_TRUE(r.expression);
  auto filter = parseExpression(table, ".NOT. DELETED() .AND. CODE >= 1050").expression;
  ASSERT_TRUE(filter);
  std::string key;
  long matches = 0;
  std::size_t sum = 0;
  for (int i = 0; i < 1000000; ++i) {
    // Record numbers start at 1, so the remainder 0 to 99 is shifted to 1 to 100.
    table.go(1 + i % 100);
    r.expression->evaluateKey(key);
    // Offset 5 is the first digit after "NAME ", so every key adds at least the code of '0' and
    // the sum depends on the keys really being built.
    sum += static_cast<unsigned char>(key[5]);
    matches += filter->isTrue();
  }
  // The three parts are 30 + 8 + 8 characters wide.
  EXPECT_EQ(key.size(), 46u);
  // No record is deleted, so the code decides: 50 of the 100 records have 1050 or more, and the
  // loop visits each record 10,000 times.
  EXPECT_EQ(matches, 500000);
  EXPECT_GT(sum, 0u);
}

}  // namespace
}  // namespace xbase
