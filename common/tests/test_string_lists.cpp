// String-list factories, counted lists, key hash, display numbers, the natural-order
// dictionary and the translation seam.
#include "common/text/string_lists.h"

#include <gtest/gtest.h>

#include "common/qn_error.h"
#include "common/text/string_padded_list.h"

using namespace qn;

// Texts in failure messages as text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// An object that tells when it is freed.
struct Tracked {
  // The counter belongs to the test and has to outlive the object, because the destructor writes
  // to it. Tests therefore declare it before the list that may free the object.
  explicit Tracked(int* freed) : freed_(freed) {}
  ~Tracked() { ++*freed_; }
  int* freed_;
};

// FormatSettings() hands out a reference to settings shared by the process. A test that leaves ','
// as separator would change number texts in later tests, so the whole structure is saved and put
// back.
class WithSettings : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = FormatSettings(); }
  void TearDown() override { FormatSettings() = saved_; }

 private:
  TFormatSettings saved_;
};

}  // namespace

TEST(CountedLists, StripCountSuffix) {
  // The first bracket pair is taken out wherever it stands, so "A[2]x[3]" gives "Ax[3]" and 2.
  // Point and comma both work as decimal separator. Zero, a negative number or a non-number still
  // loses its brackets but counts as 1; brackets that don't form a pair stay in the text.
  const struct { const char* text; const char* stripped; double count; } cases[] = {
      {"code[3]", "code", 3},   {"X]3[", "X]3[", 1},    {"A[2.5]", "A", 2.5}, {"A[2,5]", "A", 2.5},
      {"[4]B", "B", 4},         {"A[0]", "A", 1},       {"A[x]", "A", 1},     {"A[-2]", "A", 1},
      {"plain", "plain", 1},    {"A[2]x[3]", "Ax[3]", 2}, {"A[", "A[", 1},    {"", "", 1},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a call that leaves the count unset fails, even for a
    // text without a suffix.
    double count = -7;
    EXPECT_EQ(StripCountSuffix(c.text, count), QString(c.stripped)) << c.text;
    EXPECT_DOUBLE_EQ(count, c.count) << c.text;
    EXPECT_EQ(StripCount(c.text), QString(c.stripped)) << c.text;
  }
}

TEST(CountedLists, SplitCountedListRepeatsItems) {
  TStringList list;
  // 2.5 becomes two whole copies and a third for the rest. The object slot of that last copy holds
  // the fraction in hundredths, 50, while 0 marks a whole item.
  SplitCountedList("A[2.5];B", list, true, true, true);
  ASSERT_EQ(list.ToStringList(), QStringList({"A", "A", "A", "B"}));
  EXPECT_EQ(ObjectToInt(list.Objects(0)), 0);
  EXPECT_EQ(ObjectToInt(list.Objects(2)), 50);
  EXPECT_EQ(ObjectToInt(list.Objects(3)), 0);

  // The last argument decides on duplicates: with false the second A is dropped. The four items of
  // the call before are gone, so the list was cleared first.
  SplitCountedList("A;A;B", list, true, true, false);
  EXPECT_EQ(list.ToStringList(), QStringList({"A", "B"}));

  SplitCountedList("C[2];A", list, false, false, true);  // appended, counts left in the text
  EXPECT_EQ(list.ToStringList(), QStringList({"A", "B", "C[2]", "A"}));

  // 1.15 minus 1 is slightly less than 0.15 in binary, so cutting it off after multiplying by 100
  // would give 14. A count below one, as in E[0.5], yields a single entry that holds just the
  // fraction.
  SplitCountedList("D[1.15];E[0.5]", list, true, true, true);
  ASSERT_EQ(list.ToStringList(), QStringList({"D", "D", "E"}));
  EXPECT_EQ(ObjectToInt(list.Objects(1)), 15);  // the hundredths as written
  EXPECT_EQ(ObjectToInt(list.Objects(2)), 50);

  SplitCountedList("", list, true, true, true);
  // An empty text gives an empty list, not a list with one empty item.
  EXPECT_EQ(list.Count(), 0);

  // A count from the data beyond any quantity, even beyond a 64-bit counter, is held to the
  // limit; without duplicates it still adds one.
  for (const QString& text : {QStringLiteral("X[100000000000]"), QStringLiteral("X[99999999999999999999999]"),
                              "X[1" + QString(300, u'0') + "]"}) {
    // The second count, about 1e23, and the third, 1e300, don't fit a 64-bit integer though both
    // fit a double, so the limit has to be applied before converting. The copies all stay whole:
    // the last one carries no fraction.
    SplitCountedList(text, list, true, true, true);
    EXPECT_EQ(list.Count(), kMaxCountedCopies) << text.toStdString();
    EXPECT_EQ(ObjectToInt(list.Objects(list.Count() - 1)), 0) << text.toStdString();
    SplitCountedList(text, list, true, true, false);
    EXPECT_EQ(list.ToStringList(), QStringList({"X"})) << text.toStdString();
  }
}

TEST(TextHash, RotateAndXor) {
  // For each UTF-16 unit the hash is rotated left by two bits and XORed with the unit. For "AB",
  // 0x41 rotated is 0x104, and XOR 0x42 gives 0x146. After 16 characters the first bits come round
  // again, which the long text covers. The last case has a unit above 0xFF, so whole units count,
  // not bytes.
  const struct { const char16_t* text; const char* hash; } cases[] = {
      {u"", "00000000"},
      {u"A", "00000041"},
      {u"AB", "00000146"},
      {u"Quadro elettrico generale QEG-01 piano terra", "01A78074"},  // bits wrap around
      {u"\u00e0\u00e9\u20ac", "00002D08"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextHash(QString::fromUtf16(c.text)), QString(c.hash));
}

TEST_F(WithSettings, FormatFloatAutoInBothConventions) {
  // Decimals shrink as the number grows: three below 1, two below 10, one below 100, none from
  // 1000 on, with trailing zeros dropped. 1.005 gives 1.01 though its binary value lies just under
  // it, so halves are rounded as written. A negative number that rounds to zero loses its sign.
  const struct { double value; const char* point; const char* comma; } cases[] = {
      {0, "0", "0"},           {0.5, "0.5", "0,5"},         {12.34, "12.3", "12,3"},
      {1500.7, "1501", "1501"}, {-12.35, "-12.4", "-12,4"}, {1.005, "1.01", "1,01"},
      {0.00049, "0", "0"},      {-0.0004, "0", "0"},        {999.96, "1000", "1000"},
      {2, "2", "2"},            {0.1234, "0.123", "0,123"}, {-1000.5, "-1001", "-1001"},
  };
  for (const auto& c : cases) {
    // The separator is read from the shared settings at each call, so it must be set before
    // formatting.
    FormatSettings().DecimalSeparator = '.';
    EXPECT_EQ(FormatFloatAuto(c.value), QString(c.point)) << c.value;
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(FormatFloatAuto(c.value), QString(c.comma)) << c.value;
  }
}

TEST(Exponents, SuperscriptDigits) {
  // An exponent of 1 gives nothing, since a power of one isn't shown, but a 1 within "12" or "10"
  // stays. Other characters are skipped, so "a2b" gives just the 2. Superscript 1, 2 and 3 lie
  // outside the U+2070 block of the other digits, so adding an offset to the digit is not enough.
  const struct { const char* text; const char16_t* superscript; } cases[] = {
      {"3", u"\u00b3"}, {"12", u"\u00b9\u00b2"}, {"1", u""}, {"10", u"\u00b9\u2070"},
      {"a2b", u"\u00b2"}, {"", u""}, {"456789", u"\u2074\u2075\u2076\u2077\u2078\u2079"},
  };
  for (const auto& c : cases) EXPECT_EQ(SuperscriptDigits(c.text), QString::fromUtf16(c.superscript)) << c.text;
}

TEST(Exponents, FormatExponent) {
  // The exponent comes back without plus sign and leading zeros. With append off the text ends at
  // "*10" and the caller gets the "3" to draw by itself. A unit after the number stays behind the
  // superscript. A zero exponent leaves the text as it is and empties the exponent.
  const struct { const char* text; bool append; const char16_t* result; const char* exponent; } cases[] = {
      {"1.5E+03", true, u"1.5*10\u00b3", "3"},
      {"2E+12", true, u"2*10\u00b9\u00b2", "12"},
      {"1.5E+00", true, u"1.5E+00", ""},
      {"1.5E-03", true, u"0", "-3"},
      {"1.5E+01", true, u"1.5*10", "1"},             // 10 to the power 1: no exponent shown
      {"1.5E+03", false, u"1.5*10", "3"},
      {"3E+05 kW", true, u"3*10\u2075 kW", "5"},
      {"1E+100", true, u"1*10\u00b9\u2070\u2070", "100"},  // three digits stay whole
      {"1.5E-00", true, u"1.5E-00", ""},
      {"12.5", true, u"12.5", "keep"},               // no exponent: left alone
  };
  for (const auto& c : cases) {
    // The preset tells two outcomes apart: a text without an exponent leaves the argument
    // untouched, a zero exponent clears it.
    QString exponent = "keep";
    EXPECT_EQ(FormatExponent(c.text, exponent, c.append), QString::fromUtf16(c.result)) << c.text;
    EXPECT_EQ(exponent, QString(c.exponent)) << c.text;
  }
}

TEST(StringListFactories, SortedListOptions) {
  int freed = 0;
  {
    // The arguments are, in order, duplicates allowed, case-sensitive, and owning the objects. The
    // order expected below, Alfa, alfa2, beta, comes from comparing without case.
    std::unique_ptr<TStringList> list = NewSortedStringList(false, false, true);
    EXPECT_TRUE(list->Sorted());
    EXPECT_FALSE(list->UseLocale());
    // The list owns its objects, so nobody else may delete these. Delete(0) below frees the one of
    // "Alfa", and the end of the block frees the one of "beta".
    list->AddObject("beta", new Tracked(&freed));
    list->AddObject("Alfa", new Tracked(&freed));
    EXPECT_EQ(list->Add("ALFA"), 0);  // ignored duplicate: the index of the one there
    list->Add("alfa2");
    EXPECT_EQ(list->ToStringList(), QStringList({"Alfa", "alfa2", "beta"}));
    list->Delete(0);
    EXPECT_EQ(freed, 1);
  }
  EXPECT_EQ(freed, 2);  // the owning list freed the rest

  std::unique_ptr<TStringList> dups = NewSortedStringList(true, true, false);
  for (const char* s : {"b", "B", "a", "b"}) dups->Add(s);
  EXPECT_EQ(dups->ToStringList(), QStringList({"B", "a", "b", "b"}));  // ordinal, case-sensitive

  // Freed on request even when the list does not own them; plain values are left alone.
  freed = 0;
  auto notOwning = NewSortedStringList(false, true, false);
  notOwning->AddObject("x", new Tracked(&freed));
  // The slot holds the number 50 itself, not an address. Deleting it as an object would crash, so
  // FreeListObjects has to tell the two apart.
  notOwning->AddObject("y", IntToObject(50));
  // False empties the list but keeps it for further use; true, as in the later call, also destroys
  // it and clears the caller's pointer.
  FreeListObjects(notOwning, false);
  EXPECT_EQ(freed, 1);
  ASSERT_TRUE(notOwning);
  EXPECT_EQ(notOwning->Count(), 0);
  FreeListObjects(notOwning, true);
  EXPECT_FALSE(notOwning);

  TStringList refusing;
  refusing.SetSorted(true);
  refusing.SetDuplicates(TDuplicates::dupError);
  refusing.Add("a");
  EXPECT_THROW(refusing.Add("a"), EQnError);
  // "b" is no duplicate: the insert is refused because a sorted list chooses the position itself,
  // and a caller's index could break the order its search relies on.
  EXPECT_THROW(refusing.Insert(0, "b"), EQnError);
}

TEST(StringListFactories, DelimitedLists) {
  std::unique_ptr<TStringList> list = NewDelimitedStringList(false, ';', '"');
  EXPECT_TRUE(list->StrictDelimiter());
  list->Add("a b");
  list->Add("c;d");
  list->Add("e\"f");
  // An item is quoted when it contains the delimiter or a quote, and inner quotes are doubled. The
  // space in "a b" needs no quoting because the strict delimiter keeps spaces from splitting
  // items.
  EXPECT_EQ(list->DelimitedText(), R"(a b;"c;d";"e""f")");
  list->SetDelimitedText(R"(x y;"p;q";"r""s";)");
  // A delimiter at the end leaves an empty last item, unlike the trailing separator of
  // TStringPaddedList's comma text.
  EXPECT_EQ(list->ToStringList(), QStringList({"x y", "p;q", "r\"s", ""}));

  TStringList plain;
  // Sets up a list the caller already has. Without a quote character a quote is ordinary text, so
  // the delimiter between the quotes splits too.
  NewDelimitedList(plain, '|', true);
  EXPECT_TRUE(plain.QuoteChar().isNull());
  plain.SetDelimitedText("b|\"a|c\"");
  EXPECT_EQ(plain.ToStringList(), QStringList({"\"a", "b", "c\""}));  // no quoting, sorted
  EXPECT_EQ(plain.DelimitedText(), "\"a|b|c\"");
}

TEST(StringPaddedList, NaturalOrderAndCase) {
  TStringPaddedList list;
  EXPECT_TRUE(list.CaseSensitive());
  for (const char* k : {"X10", "X2", "x1"}) list.Add(k);
  // Digits compare by their number, so X2 comes before X10, which plain text order would reverse.
  EXPECT_EQ(list.CommaText(), "X2;X10;x1;");  // case-sensitive: upper case first

  // The keys are stored in the order of the old comparison, and searching them with another one
  // would miss entries, so a change drops them all.
  list.SetCaseSensitive(false);
  EXPECT_EQ(list.Count(), 0);  // a new comparison clears
  for (const char* k : {"X10", "X2", "x1", "X1"}) list.Add(k);
  EXPECT_EQ(list.CommaText(), "x1;X2;X10;");  // X1 equals x1 and is not added again
  EXPECT_TRUE(list.Exists("x10"));
  int index = -1;
  EXPECT_FALSE(list.Find("X3", index));
  // For a missing key, Find gives the place where it would go: in x1, X2, X10 the key X3 belongs
  // at index 2.
  EXPECT_EQ(index, 2);
  list.SetCaseSensitive(false);  // same value: kept
  EXPECT_EQ(list.Count(), 3);
}

TEST(StringPaddedList, CommaTextAndStrings) {
  TStringPaddedList list;
  list.SetCommaText("QF10;QF2;;KM1;");
  EXPECT_EQ(list.Count(), 4);  // the empty piece is an empty key, the trailing ";" adds none
  // The separator follows each key, so the empty key, sorted first, shows as the leading ";".
  EXPECT_EQ(list.CommaText(), ";KM1;QF2;QF10;");
  list.SetCommaSeparator(',');
  EXPECT_EQ(list.CommaText(), ",KM1,QF2,QF10,");
  // Setting the text replaces the earlier keys, and the new separator is now used for splitting as
  // well as joining.
  list.SetCommaText("b,a");
  TStringList& strings = list.AsStrings();
  EXPECT_EQ(strings.ToStringList(), QStringList({"a", "b"}));
  list.Add("a10");
  list.Add("a9");
  // The returned list belongs to the object and a further call fills it again, so the reference
  // taken earlier sees the added keys. Callers who need the old content must copy it.
  EXPECT_EQ(&list.AsStrings(), &strings);  // the same list, refilled
  EXPECT_EQ(strings.ToStringList(), QStringList({"a", "a9", "a10", "b"}));
  list.SetCommaText("");
  // An empty text means no keys. Had it been taken as one empty key, the result would be a lone
  // separator.
  EXPECT_EQ(list.CommaText(), "");
}

TEST(StringPaddedList, DuplicatesAndValues) {
  TStringPaddedDictionary<int> dict(true);
  dict.Add("B2", 1);
  dict.Add("B10", 2);
  dict.Add("B2", 3);
  ASSERT_EQ(dict.Count(), 3);
  EXPECT_EQ(dict.GetKey(0), "B2");
  EXPECT_EQ(dict.GetValue(0), 1);
  EXPECT_EQ(dict.GetValue(1), 3);  // behind its equal, in insertion order
  EXPECT_EQ(dict.GetKey(2), "B10");
  // Delete removes all entries with an equal key: both B2 go at once, three entries become one,
  // and a second call finds nothing.
  EXPECT_TRUE(dict.Delete("B2"));
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_FALSE(dict.Delete("B2"));
}

namespace {

int gTranslateCalls = 0;
int gLastDetail = -1;
int gLastLength = -1;

// Works in place, as the entry's signature demands: the text is read up to its zero and the result
// overwrites it. The cut at 255 leaves room for the closing zero in a buffer of 256 units, the
// least a caller must provide.
void fakeQnTranslate(char16_t* buffer, int language, int detail) {
  ++gTranslateCalls;
  gLastDetail = detail;
  gLastLength = 0;
  while (buffer[gLastLength] != 0) ++gLastLength;
  const QString prefix = QStringLiteral("[%1]").arg(language);
  // fromUtf16 copies the text, so the buffer can be overwritten below without spoiling the source.
  QString out = prefix + QString::fromUtf16(buffer);
  out.truncate(255);
  for (qsizetype i = 0; i < out.size(); ++i) buffer[i] = out[i].unicode();
  buffer[out.size()] = 0;
}

}  // namespace

TEST(TranslateText, ThroughTheBoundEntry) {
  SetQnTranslateBinder(nullptr);
  EXPECT_EQ(TranslateText("Detail", "Quadro", 2), "Quadro");  // nothing bound: unchanged

  int binds = 0;
  // The lambda refers to a local variable, so the binder must be cleared before the test returns;
  // the last line does that.
  SetQnTranslateBinder([&binds]() -> QnTranslateProc {
    ++binds;
    return &fakeQnTranslate;
  });
  gTranslateCalls = 0;
  EXPECT_EQ(TranslateText("Detail", "Quadro", 2), "[2]Quadro");
  // The kind "Detail" reaches the entry as 1 and "Title" as 0.
  EXPECT_EQ(gLastDetail, 1);
  EXPECT_EQ(TranslateText("Title", "Quadro", 3), "[3]Quadro");
  EXPECT_EQ(gLastDetail, 0);
  EXPECT_EQ(TranslateText("Detail", "Quadro", 0), "Quadro");
  EXPECT_EQ(TranslateText("Detail", "", 2), "");
  // Language 0 and an empty text come back without calling the entry, so four requests make two
  // calls.
  EXPECT_EQ(gTranslateCalls, 2);
  EXPECT_EQ(binds, 1);  // bound once, kept

  const QString longText(300, 'x');
  const QString translated = TranslateText("Detail", longText, 1);
  // The 300 characters are cut to 255 before the entry sees them. Its "[1]" then pushes the last
  // three out, so the result again has 255.
  EXPECT_EQ(gLastLength, 255);
  EXPECT_EQ(translated.size(), 255);
  SetQnTranslateBinder(nullptr);
}
