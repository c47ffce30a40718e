// The text and number routines, as tables of cases; number texts under both decimal
// conventions (point and comma).
#include "common/text/text_routines.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "common/text/string_list.h"

using namespace qn;

// Texts in failure messages as text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Runs a test under a chosen decimal convention and puts the module's settings back.
class DecimalConvention : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = FormatSettings(); }
  void TearDown() override { FormatSettings() = saved_; }
  static void usePoint() {
    FormatSettings().DecimalSeparator = QLatin1Char('.');
    FormatSettings().ThousandSeparator = QLatin1Char(',');
  }
  static void useComma() {
    FormatSettings().DecimalSeparator = QLatin1Char(',');
    FormatSettings().ThousandSeparator = QLatin1Char('.');
  }

 private:
  TFormatSettings saved_;
};

struct Conv {
  bool comma;  // the local decimal separator is ","
  const char* text;
  double value;
};

}  // namespace

TEST(NaturalSortKey, RunsArePaddedToSix) {
  const struct { const char16_t* text; const char16_t* key; } cases[] = {
      {u"", u""},
      {u"QF12A", u"QF        12A     "},
      {u"A1234567", u"A     1234567"},
      {u"123456", u"123456"},
      {u"K2", u"K          2"},
      {u"7", u"     7"},
      {u"a1b2", u"a          1b          2"},  // every unit a run: each filled to six
      {u"DESCRIZIONE", u"DESCRIZIONE"},
      {u"\u00c47\u0663", u"\u00c4          7\u0663     "},  // non-ASCII digits are no digits here
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(NaturalSortKey(text), QString::fromUtf16(c.key)) << text.toStdString();
    // Built in place after what the key holds already.
    TKeyText built;
    built.Append(QStringView(u"#"));
    AppendNaturalSortKey(built, text);
    EXPECT_EQ(built.View(), u'#' + QString::fromUtf16(c.key)) << text.toStdString();
  }
}

TEST(NaturalSortKey, KeyTextIsCutOrFilledWithSpaces) {
  TKeyText key;
  key.Append(QStringView(u"ABCDEF"));
  key.Resize(3);
  EXPECT_EQ(key.View(), u"ABC");
  key.Resize(6);
  EXPECT_EQ(key.View(), u"ABC   ");
  key.AppendSpaces(-2);  // nothing
  key.Append(QChar(u'x'));
  EXPECT_EQ(key.View(), u"ABC   x");
  key.Resize(300);  // beyond the room kept in place
  EXPECT_EQ(key.View(), (QStringLiteral("ABC   x") + QString(293, u' ')));
  key.Clear();
  EXPECT_EQ(key.size(), 0);
}

TEST(NaturalSortKey, KeysOrderNumbersByValue) {
  const char* ordered[] = {"K1", "K2", "K10", "K100", "KA", "KA2", "KB", "QF2A", "QF10"};
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_LT(NaturalSortKey(ordered[i]), NaturalSortKey(ordered[i + 1])) << ordered[i] << " / " << ordered[i + 1];
  }
}

TEST_F(DecimalConvention, StrToFloatLocalDropsThousandsOfTheLocalConvention) {
  const Conv cases[] = {
      {false, "1,234.5", 1234.5}, {false, " 2.5 ", 2.5},     {false, "1.234,5", 1.2345},
      {false, "abc", 0},          {false, "", 0},            {false, "-3", -3},
      {true, "1.234,5", 1234.5},  {true, " 2,5 ", 2.5},      {true, "1,234.5", 1.2345},
      {true, "1e3", 1000},        {true, "12 kg", 0},
  };
  for (const Conv& c : cases) {
    c.comma ? useComma() : usePoint();
    EXPECT_DOUBLE_EQ(StrToFloatLocal(c.text), c.value) << c.text << (c.comma ? " (comma)" : " (point)");
  }
}

TEST_F(DecimalConvention, StrToFloatAnySepReadsBothSeparators) {
  for (bool comma : {false, true}) {
    comma ? useComma() : usePoint();
    EXPECT_DOUBLE_EQ(StrToFloatAnySep("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep("  -0,25 "), -0.25);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep("1.234,5"), 0);  // two separators: no number
    EXPECT_DOUBLE_EQ(StrToFloatAnySep(""), 0);
  }
}

TEST_F(DecimalConvention, StrToFloatFilteredKeepsDigitsAndSigns) {
  const Conv cases[] = {
      {false, "12,5 kg", 12.5}, {false, "L. -3.75", 0},  // ".-3.75" has two separators
      {false, "-3.75 m", -3.75}, {false, "x", 0},          {false, "1 000", 1000},
      {true, "12,5 kg", 12.5},  {true, "12.5", 12.5},      {true, "[2]", 2},
  };
  for (const Conv& c : cases) {
    c.comma ? useComma() : usePoint();
    EXPECT_DOUBLE_EQ(StrToFloatFiltered(c.text), c.value) << c.text;
  }
}

TEST_F(DecimalConvention, ExtractNumberLooseTakesTheFirstSeparatorOnly) {
  usePoint();
  EXPECT_DOUBLE_EQ(ExtractNumberLoose("a-1.2.3b", true), -1.23);
  EXPECT_DOUBLE_EQ(ExtractNumberLoose("a-1.2.3b", false), 123);
  EXPECT_DOUBLE_EQ(ExtractNumberLoose("abc", true), 0);
  EXPECT_DOUBLE_EQ(ExtractNumberLoose("1-2", true), 0);  // still no number: 0, no exception
  useComma();
  EXPECT_DOUBLE_EQ(ExtractNumberLoose("L. 1,5,0", true), 1.5);
  EXPECT_DOUBLE_EQ(ExtractNumberLoose("1.5", true), 15);  // "." is no separator here
}

TEST_F(DecimalConvention, CleanNumberTextMakesTypedAmountsConvertible) {
  const struct { bool comma; const char* text; const char* clean; } cases[] = {
      {true, "-12-3,4,5", "-1234,5"}, {true, "1.234,50 \u20ac", "1234,50"}, {true, "-", "0"},
      {true, ",", "0"},               {true, "", "0"},                      {true, "12-", "12"},
      {false, "-12-3.4.5", "-1234.5"}, {false, "1,234.50", "1234.50"},     {false, ".", "0"},
      {false, "abc", "0"},             {false, "--5", "-5"},                {false, "5", "5"},
  };
  for (const auto& c : cases) {
    c.comma ? useComma() : usePoint();
    EXPECT_EQ(CleanNumberText(QString::fromUtf8(c.text)), QString(c.clean)) << c.text;
  }
}

TEST_F(DecimalConvention, IsNumberTextAllowsOneSignAndOneSeparator) {
  const struct { bool comma; const char* text; bool number; } cases[] = {
      {false, "", true},          {false, "1,234.5", true}, {false, "1.2.3", false},
      {false, "1-2-3", false},    {false, "+ 12_3", true},  {false, "12-", true},
      {false, "+-1", false},      {false, "1a", false},     {false, "1,2,3", true},
      {true, "1.234,5", true},    {true, "1,2,3", false},   {true, "1.2.3", true},
      {true, "1-2-3", false},     {true, "\xe2\x82\xac 5", false},
  };
  for (const auto& c : cases) {
    c.comma ? useComma() : usePoint();
    EXPECT_EQ(IsNumberText(QString::fromUtf8(c.text)), c.number) << c.text << (c.comma ? " (comma)" : " (point)");
  }
}

TEST_F(DecimalConvention, DotConversionsIgnoreTheLocalConvention) {
  for (bool comma : {false, true}) {
    comma ? useComma() : usePoint();
    EXPECT_DOUBLE_EQ(StrToFloatDot("1.5", -1), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatDot("1,5", -1), -1);
    EXPECT_DOUBLE_EQ(StrToFloatDot("-2.5E3", -1), -2500);
    EXPECT_DOUBLE_EQ(StrToFloatDot("", -1), -1);
    EXPECT_DOUBLE_EQ(StrToFloatDot("1.", -1), 1);
    EXPECT_DOUBLE_EQ(StrToFloatDot("1e", -1), -1);
    EXPECT_EQ(DotFormatSettings().DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(DotFormatSettings().ThousandSeparator, QLatin1Char(','));
  }
}

TEST_F(DecimalConvention, FloatToStrDotIsGeneralFormatWith15Digits) {
  const struct { double value; const char* text; } cases[] = {
      {0, "0"},
      {1.5, "1.5"},
      {100, "100"},
      {-2.25, "-2.25"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {1e14, "100000000000000"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {123456789012345678.0, "1.23456789012346E17"},
  };
  useComma();
  for (const auto& c : cases) EXPECT_EQ(FloatToStrDot(c.value), QString(c.text)) << c.text;
}

TEST(RoundDecimals, TheBiasIsAddedThenHalvesGoAwayFromZero) {
  // value + 0.00000001: positive halves go up, negative halves are just above their half.
  const struct { double value; int decimals; double rounded; } cases[] = {
      {2.5, 0, 3},         {-2.5, 0, -2},       {0.5, 0, 1},         {-0.5, 0, 0},
      {2.4, 0, 2},         {-2.4, 0, -2},       {-2.6, 0, -3},       {1.005, 2, 1.01},
      {-1.005, 2, -1.0},   {1.2345, 3, 1.235},  {-1.2345, 3, -1.234}, {2.675, 2, 2.68},
      {-2.675, 2, -2.67},  {-2.6751, 2, -2.68}, {0, 2, 0},           {123.456, -1, 120},
      {1e300, 2, 1e300},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(RoundDecimals(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
  }
  EXPECT_FALSE(std::signbit(RoundDecimals(-0.4, 0)));  // shown as 0, not -0
}

TEST(FixedWidth, NumbersRightAlignedAndNeverCut) {
  const struct { double value; int width; int decimals; const char* text; } floats[] = {
      {3.14159, 8, 2, "    3.14"}, {-1.005, 0, 2, "-1.01"}, {12345.678, 3, 1, "12345.7"},
      {0.5, 3, 0, "  1"},          {-0.001, 6, 2, "  0.00"}, {2.5, 5, 3, "2.500"},
  };
  for (const auto& c : floats) EXPECT_EQ(StrFloatWidth(c.value, c.width, c.decimals), QString(c.text)) << c.text;
  EXPECT_EQ(StrIntWidth(42, 5), "   42");
  EXPECT_EQ(StrIntWidth(-123456, 3), "-123456");
  EXPECT_EQ(StrIntWidth(0, 0), "0");
}

TEST(Padding, FillCutAndReplicate) {
  const struct { const char* what; QString got; const char* want; } cases[] = {
      {"PadRight cut", PadRight("ABCDEF", 4), "ABCD"},
      {"PadRight fill", PadRight("AB", 4), "AB  "},
      {"PadRight 0", PadRight("AB", 0), ""},
      {"PadLeft long", PadLeft("ABCDEF", 4), "ABCDEF"},
      {"PadLeft fill", PadLeft("AB", 4), "  AB"},
      {"ZeroPad", ZeroPad("7", 3), "007"},
      {"ZeroPad long", ZeroPad("1234", 3), "1234"},
      {"Replicate", Replicate('*', 3), "***"},
      {"Replicate 0", Replicate('*', 0), ""},
      {"Replicate -1", Replicate('*', -1), ""},
      {"Space", Space(2), "  "},
      {"TrimTrailingSpaces", TrimTrailingSpaces(" a \t "), " a \t"},
      {"RTrim", RTrim(" a \t\r\n "), " a"},
      {"AllTrim", AllTrim("\t a b \n"), "a b"},
      {"AllTrim blanks", AllTrim("   "), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, QString(c.want)) << c.what;
}

TEST(Tokens, ReplaceCutAndAppend) {
  EXPECT_EQ(ReplaceAll("aaa", "aa", "a"), "aa");  // replaced text is not searched again
  EXPECT_EQ(ReplaceAll("abab", "ab", "ba"), "baba");
  EXPECT_EQ(ReplaceAll("ABC", "b", "x"), "ABC");
  EXPECT_EQ(ReplaceAll("", "x", "y"), "");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_TRUE(StartsWithStr("Quadro", ""));
  EXPECT_TRUE(StartsWithStr("Quadro", "Qua"));
  EXPECT_FALSE(StartsWithStr("Quadro", "qua"));

  const struct { const char* source; const char* separator; const char* token; const char* rest; } cuts[] = {
      {"a;b;c", ";", "a", "b;c"},
      {"abc", ";", "abc", ""},
      {";x", ";", "", "x"},
      {"", ";", "", ""},
      {"a, b, c", ", ", "a", "b, c"},
      {"a,b", ", ", "a,b", ""},
      {"a, b", "", "a, b", ""},
  };
  for (const auto& c : cuts) {
    QString source = c.source;
    const QString sep = c.separator;
    const QString token = sep.size() == 1 ? CutToken(source, sep[0]) : CutTokenStr(source, sep);
    EXPECT_EQ(token, QString(c.token)) << c.source;
    EXPECT_EQ(source, QString(c.rest)) << c.source;
  }

  QString joined;
  AppendWithSeparator(joined, "a", ',', true);
  AppendWithSeparator(joined, "b", ',', false);
  EXPECT_EQ(joined, "a,b");
  QString tokens;
  AppendToken(tokens, "a", ';');
  AppendToken(tokens, "b", ';');
  EXPECT_EQ(tokens, "a;b;");
}

TEST(SameTextIgnoringCase, AgreesWithQtsCaseBlindCompare) {
  const char16_t* const pairs[][2] = {
      {u"RECNO", u"recno"}, {u"RecNo", u"RECNO"}, {u"", u""},        {u"A", u""},
      {u"CODE", u"CODA"},   {u"@", u"`"},         {u"[", u"{"},      {u"_DEL", u"_del"},
      {u"K1", u"\u212A1"},  {u"\u00C9TAT", u"\u00E9tat"}, {u"Stra\u00DFe", u"STRASSE"}, {u"x\u00C9", u"X\u00E8"},
  };
  for (const auto& [a, b] : pairs) {
    const QString x = QString::fromUtf16(a), y = QString::fromUtf16(b);
    const bool qt = x.size() == y.size() && x.compare(y, Qt::CaseInsensitive) == 0;
    EXPECT_EQ(SameTextIgnoringCase(x, y), qt) << x.toStdString() << " / " << y.toStdString();
    EXPECT_EQ(SameTextIgnoringCase(y, x), qt) << y.toStdString() << " / " << x.toStdString();
  }
}

TEST(SplitQuoted, FieldsQuotesAndEmptyFields) {
  const struct { const char* line; bool keepEmpty; QStringList fields; } cases[] = {
      {R"(a;"b;c";"d""e")", false, {"a", "b;c", "d\"e"}},
      {"a;;b", false, {"a", "b"}},
      {"a;;b", true, {"a", "", "b"}},
      {"a;b;", false, {"a", "b"}},
      {"a;b;", true, {"a", "b"}},
      {"", true, {""}},
      {"", false, {}},
      {";", true, {""}},
      {R"("x"y;z)", false, {"xy", "z"}},         // the closing quote ends quoting only
      {R"("open;x)", false, {"open;x"}},         // an unclosed quote runs to the end
      {R"("";a)", true, {"", "a"}},
      {"a;b\r\nc", false, {"a", "bc"}},          // the line break pair is removed
      {"a; b ", false, {"a", " b "}},
  };
  for (const auto& c : cases) {
    QStringList list{"stale"};
    SplitQuoted(c.line, list, ';', c.keepEmpty);
    EXPECT_EQ(list, c.fields) << c.line << (c.keepEmpty ? " (keep empty)" : "");
  }
  TStringList sl;
  sl.Add("stale");
  SplitQuoted("1,\"2,3\"", sl, ',', false);
  EXPECT_EQ(sl.ToStringList(), QStringList({"1", "2,3"}));
}

TEST(NumberTests, DigitsAndIntegers) {
  const struct { const char* text; bool digits; } digitCases[] = {
      {"", false}, {"0123", true}, {"12 ", false}, {"-1", false}, {"\xd9\xa3", false}};
  for (const auto& c : digitCases) EXPECT_EQ(IsDigitsOnly(QString::fromUtf8(c.text)), c.digits) << c.text;
  const struct { const char* text; int def; int value; } ints[] = {
      {" 42 ", 0, 42}, {"-5", 0, -5}, {"4 2", -1, -1}, {"", 7, 7}, {"99999999999", -1, -1}, {"1.5", -1, -1}};
  for (const auto& c : ints) EXPECT_EQ(StrToIntTrim(c.text, c.def), c.value) << c.text;
}

TEST_F(DecimalConvention, DatesInTheLocalShortFormat) {
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().DateSeparator = '/';
  EXPECT_EQ(DateToStrOrEmpty(0), "");
  EXPECT_EQ(DateToStrOrEmpty(45000), "15/03/2023");
  EXPECT_EQ(DateToStrOrEmpty(45000.75), "15/03/2023");
  EXPECT_EQ(DateToStrOrEmpty(1), "31/12/1899");
  EXPECT_EQ(DateToStrOrEmpty(-1.25), "29/12/1899");  // before day 0 the fraction is the time
  FormatSettings().ShortDateFormat = "d/m/yy";
  FormatSettings().DateSeparator = '.';
  EXPECT_EQ(DateToStrOrEmpty(45000), "15.3.23");
}

TEST(SmallHelpers, CaptionsQuotesAndGuids) {
  EXPECT_EQ(StripCaption("Salva con nome...", false), "Salva con nome");
  EXPECT_EQ(StripCaption("&File:", true), "File");
  EXPECT_EQ(StripCaption("&File:", false), "&File");
  EXPECT_EQ(StripCaption("Apri.", false), "Apri");
  EXPECT_EQ(StripCaption("Fine..", false), "Fine.");
  EXPECT_EQ(QuotesToBlanks("a \"b\""), "a  b ");
  const QString a = NewGuidHex();
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, NewGuidHex());
}

TEST(SmallHelpers, SeededGuidsRepeat) {
  SeedNewGuidHex(42);
  const QString first = NewGuidHex(), second = NewGuidHex();
  SeedNewGuidHex(42);
  EXPECT_EQ(NewGuidHex(), first);
  EXPECT_EQ(NewGuidHex(), second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(first).hasMatch()) << first.toStdString();
  // The two draws of the source, high first, as 32 upper-case digits: seeded orders stay.
  std::mt19937_64 source(42);
  const quint64 high = source(), low = source();
  EXPECT_EQ(first, QStringLiteral("%1%2")
                       .arg(high, 16, 16, QLatin1Char('0'))
                       .arg(low, 16, 16, QLatin1Char('0'))
                       .toUpper());
  // The fast draws follow the seed too, and leave it when it is taken away.
  SeedNewGuidHex(42);
  EXPECT_EQ(NewFastGuidHex(), first);
  EXPECT_EQ(NewFastGuidHex(), second);
  SeedNewGuidHex(0);
  EXPECT_NE(NewGuidHex(), NewGuidHex());
  EXPECT_NE(NewGuidHex(), first);
  const QString fast = NewFastGuidHex();
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(fast).hasMatch()) << fast.toStdString();
  EXPECT_NE(fast, first);
  EXPECT_NE(fast, NewFastGuidHex());
}

TEST(SmallHelpers, FastGuidsAreUniqueAndFollowASeededSource) {
  // Unique across threads, each of which seeds its own generator.
  std::vector<QString> ids;
  std::mutex lock;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      std::vector<QString> mine;
      for (int i = 0; i < 5000; ++i) mine.push_back(NewFastGuidHex());
      std::lock_guard guard(lock);
      ids.insert(ids.end(), mine.begin(), mine.end());
    });
  for (std::thread& t : threads) t.join();
  const QRegularExpression form("^[0-9A-F]{32}$");
  for (const QString& id : ids) ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  // Seeded, both kinds draw from the one source, in the order asked.
  SeedNewGuidHex(7);
  const QString a = NewGuidHex(), b = NewFastGuidHex(), c = NewGuidHex();
  SeedNewGuidHex(7);
  EXPECT_EQ(NewFastGuidHex(), a);
  EXPECT_EQ(NewGuidHex(), b);
  EXPECT_EQ(NewFastGuidHex(), c);
  SeedNewGuidHex(0);
  EXPECT_NE(NewFastGuidHex(), a);
}

TEST(FindPrefix, ExactOrNeighbourStartingWithTheText) {
  TStringList list;
  list.SetUseLocale(false);
  list.SetSorted(true);
  for (const char* s : {"GAMMA", "ALFA", "BETONE", "BETA"}) list.Add(s);
  const struct { const char* text; bool found; qsizetype index; } cases[] = {
      {"ALFA", true, 0}, {"BET", true, 1}, {"beto", true, 2}, {"A", true, 0},
      {"GAMMAX", false, 4}, {"C", false, 3}, {"", true, 0},
  };
  for (const auto& c : cases) {
    qsizetype index = -1;
    EXPECT_EQ(FindPrefix(list, c.text, index), c.found) << c.text;
    EXPECT_EQ(index, c.index) << c.text;
  }
  list.SetCaseSensitive(true);  // then "beto" sorts after every upper-case item
  qsizetype index = -1;
  EXPECT_FALSE(FindPrefix(list, "beto", index));
}
