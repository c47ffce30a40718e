// The property table behind the option dialogs: conversions by field type, ranges and
// lengths, rows and the edit copy, and its storage in CSV, ini files and the registry.
#include "common/qn_error.h"
#include "common/settings/registry_routines.h"
#include "common/text/format_settings.h"
#include "controls/acad_palette.h"
#include "controls/dodir_data.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qn;

namespace {

// The text a true smBool field reads as while YesNoBool is on. It also serves as input that
// SetValue takes for true.
const QString kYes = QStringLiteral("S\u00ec");

// Separators that differ from the dot, so that the module's settings visibly take part.
void ItalianSettings() {
  // The reference writes into the settings the conversions read, so the change stays in force
  // after this function returns.
  TFormatSettings& fs = FormatSettings();
  fs.DecimalSeparator = QLatin1Char(',');
  fs.ThousandSeparator = QLatin1Char('.');
  fs.DateSeparator = QLatin1Char('/');
  fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
}

// The name is used twice, for the directory and for the file in it. The bytes go to disk as given,
// so each caller decides the encoding and the line ends.
QString WriteFile(const QString& name, const QByteArray& bytes) {
  const QString path = qntest::freshDir(name) + "/" + name;
  qntest::writeFile(path, bytes);
  return path;
}

}  // namespace

// Each case defines one field F, stores a value through one setter and reads it back through all
// four getters, so a row of the table shows how a single stored value looks as text, bool, int and
// double.
TEST(DodirData, ConversionsByFieldType) {
  ItalianSettings();
  using Set = std::function<void(TDodirData&)>;
  // The bool rows fix what counts as true: the yes text, "True" with a capital, or a nonzero
  // number. "true" in small letters reads as false.
  const struct Case {
    TSMType type;
    // The format shapes the text of number fields and leaves their value alone, as 12345 with
    // "#,##0" reads "12.345" but still gives 12345. A string field stores the formatted text
    // itself: 1.25 with "0.0" becomes "1,3", and GetDouble then returns 1.3.
    const char* format;
    // A callable rather than a value, because the overload chosen (text, bool, int, double or
    // SetValueDate) is part of what a case tests.
    Set set;
    QString text;  // read as text
    // Number fields are true when not zero, even 1.5e-3, whose int is 0. String fields go by the
    // yes text, so "42" is false although its int is 42.
    bool b;
    // Fractions are cut, not rounded: 9.9 gives 9. A double beyond the int range stops at the
    // largest int, so 1.5e20 gives 2147483647. A date gives 0 here and its day number only as a
    // double.
    int i;
    // Text is read leniently: the characters around the number are dropped, so "a1,5" gives 1.5.
    // The smFloat case "2.5" shows that a dot also works as decimal point, although it is the
    // thousand separator here.
    double f;
  } cases[] = {
      {smBool, "", [](TDodirData& d) { d.SetValue("F", kYes); }, kYes, true, 1, 1.0},
      {smBool, "", [](TDodirData& d) { d.SetValue("F", "True"); }, kYes, true, 1, 1.0},
      {smBool, "", [](TDodirData& d) { d.SetValue("F", "7"); }, kYes, true, 1, 1.0},
      {smBool, "", [](TDodirData& d) { d.SetValue("F", "no"); }, "No", false, 0, 0.0},
      {smBool, "", [](TDodirData& d) { d.SetValue("F", "true"); }, "No", false, 0, 0.0},
      {smBool, "", [](TDodirData& d) { d.SetValue("F", "0"); }, "No", false, 0, 0.0},
      {smBool, "", [](TDodirData& d) { d.SetValue("F", ""); }, "No", false, 0, 0.0},
      {smBool, "", [](TDodirData& d) { d.SetValue("F", 3); }, kYes, true, 1, 1.0},
      {smBool, "", [](TDodirData& d) { d.SetValue("F", 0.5); }, kYes, true, 1, 1.0},
      {smBool, "", [](TDodirData& d) { d.SetValueDate("F", 40000.0); }, "No", false, 0, 0.0},
      {smInt, "", [](TDodirData& d) { d.SetValue("F", "x-12,7y"); }, "-12", true, -12, -12.0},
      {smInt, "", [](TDodirData& d) { d.SetValue("F", true); }, "1", true, 1, 1.0},
      {smInt, "", [](TDodirData& d) { d.SetValue("F", 9.9); }, "9", true, 9, 9.0},
      {smInt, "#,##0", [](TDodirData& d) { d.SetValue("F", 12345); }, "12.345", true, 12345, 12345.0},
      {smInt, "", [](TDodirData& d) { d.SetValueDate("F", 40000.0); }, "0", false, 0, 0.0},
      {smFloat, "0.00", [](TDodirData& d) { d.SetValue("F", "2.5"); }, "2,50", true, 2, 2.5},
      {smFloat, "0.00", [](TDodirData& d) { d.SetValue("F", "abc"); }, "0,00", false, 0, 0.0},
      {smFloat, "", [](TDodirData& d) { d.SetValue("F", 7); }, "7", true, 7, 7.0},
      {smFloat, "0.0E+00", [](TDodirData& d) { d.SetValue("F", 1.5e20); }, "1,5*10\u00b2\u2070", true, 2147483647,
       1.5e20},
      {smFloat, "0.0E+00", [](TDodirData& d) { d.SetValue("F", 1.5e-3); }, "0", true, 0, 1.5e-3},
      {smDate, "", [](TDodirData& d) { d.SetValue("F", "15/03/2024"); }, "15/03/2024", true, 0, 45366.0},
      {smDate, "", [](TDodirData& d) { d.SetValue("F", "not a date"); }, "", false, 0, 0.0},
      {smDate, "", [](TDodirData& d) { d.SetValue("F", 7); }, "", false, 0, 0.0},
      {smColor, "", [](TDodirData& d) { d.SetValue("F", 0x0000FF); }, "255", true, 255, 255.0},
      {smString, "", [](TDodirData& d) { d.SetValue("F", true); }, kYes, true, 0, 0.0},
      {smString, "", [](TDodirData& d) { d.SetValue("F", 42); }, "42", false, 42, 42.0},
      {smString, "0.0", [](TDodirData& d) { d.SetValue("F", 1.25); }, "1,3", false, 1, 1.3},
      {smString, "", [](TDodirData& d) { d.SetValue("F", "a1,5"); }, "a1,5", false, 1, 1.5},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new table for each case, since AddField is refused once a table holds a row.
    TDodirData data;
    data.AddField("F", c.type, 0, "", c.format, 0);
    c.set(data);
    const std::string where = "case " + std::to_string(n++);
    EXPECT_EQ(data.GetStr("F"), c.text) << where;
    EXPECT_EQ(data.GetBool("F"), c.b) << where;
    EXPECT_EQ(data.GetInt("F"), c.i) << where;
    EXPECT_DOUBLE_EQ(data.GetDouble("F"), c.f) << where;
  }

  TDodirData data;
  data.AddField("B", smBool, 0, "", "", 0);
  TSMField* zero = data.AddField("Z", smInt, 0, "", "", 0);
  // ZeroEmpty changes the text alone: the field reads as "" while GetInt still returns 0.
  zero->ZeroEmpty = true;
  data.SetValue("B", true);
  // Switched after the value was stored, which shows that the flag acts when the text is read: the
  // same true now gives "1".
  data.YesNoBool = false;
  EXPECT_EQ(data.GetStr("B"), "1");
  EXPECT_EQ(data.GetStr("Z"), "");
  EXPECT_EQ(data.GetInt("Z"), 0);
  // Names that are not defined change nothing and read as empty.
  data.SetValue("Missing", 5);
  EXPECT_EQ(data.GetStr("Missing"), "");
  // An undefined name reads as "" and yet does not compare equal to "".
  EXPECT_FALSE(data.CompareValue("Missing", ""));
  // Every setter clears the mixed-values mark.
  data.SetValueUndefined("Z", true);
  EXPECT_TRUE(data.IsValueUndefined("Z"));
  data.SetValue("Z", 0);
  EXPECT_FALSE(data.IsValueUndefined("Z"));
}

TEST(DodirData, RangesLengthsAndDefinitions) {
  TDodirData data;
  TSMField* in = data.AddField("I", smInt, 0, "", "", 0)->SetRange(0, 10);
  TSMField* ex = data.AddField("E", smInt, 0, "", "", 0);
  // False leaves the bound itself out. The highest value allowed is then 9 for an integer and 9.9
  // for a float, as the cases below show.
  ex->SetRangeMax(10, false);
  TSMField* fl = data.AddField("F", smFloat, 0, "", "", 0);
  fl->SetRangeMax(10, false);
  TSMField* both = data.AddField("B", smInt, 0, "", "", 0);
  both->SetRangeMin(5, true);
  both->SetRangeMax(3, true);  // a contradiction: only the lower bound acts in one call
  // The third argument is the longest text allowed, here three characters. The 0 of the next field
  // means no limit.
  TSMField* text = data.AddField("S", smString, 3, "", "", 0);
  TSMField* free = data.AddField("T", smString, 0, "", "", 0);
  EXPECT_EQ(data.AddField("s", smInt, 0, "", "", 0), nullptr);  // names are case-blind
  EXPECT_EQ(data.AddField("", smInt, 0, "", "", 0), nullptr);
  // An empty description falls back to the field's name.
  EXPECT_EQ(data.GetField("T")->Desc, "T");

  const struct {
    TSMField* field;
    double value;
    bool changed;
    double result;
  } cases[] = {{in, 12, true, 10}, {in, -1, true, 0}, {in, 10, false, 10}, {ex, 10, true, 9},
               {ex, 9, false, 9},  {fl, 10, true, 9.9}, {both, 1, true, 5}};
  for (const auto& c : cases) {
    // SetValue takes a value outside the range as it is; the bounds act only in
    // EvaluateNumericField.
    data.SetValue(c.field->Name, c.value);
    // Starts as the opposite of the expected answer, so the check passes only if the call writes
    // the flag in both directions.
    bool changed = !c.changed;
    c.field->EvaluateNumericField(data, changed);
    EXPECT_EQ(changed, c.changed) << c.field->Name.toStdString() << " " << c.value;
    EXPECT_DOUBLE_EQ(data.GetDouble(c.field->Name), c.result) << c.field->Name.toStdString() << " " << c.value;
  }

  data.SetValue("S", "ABCDE");
  data.SetValue("T", "ABCDE");
  bool changed = false;
  text->ControlStringLength(data, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(data.GetStr("S"), "ABC");
  changed = false;
  free->ControlStringLength(data, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(data.GetStr("T"), "ABCDE");

  // The first value access added a row: definitions are closed now.
  EXPECT_EQ(data.Count(), 1);
  // FAIL returns from the test when nothing is thrown, so the handler below runs only for the
  // expected error type.
  try {
    data.AddField("Late", smInt, 0, "", "", 0);
    FAIL() << "no error";
  } catch (const EQnError& e) {
    EXPECT_STREQ(e.what(), "Field added (Late) with non-empty data");
  }
}

TEST(DodirData, RowsAndTheEditCopy) {
  TDodirData data;
  data.AddGroup("G1");
  data.AddField("A", smString, 0, "Uno", "", 0);
  // AddGroup makes the new group current, so B lands in G2 while A stays in G1.
  data.AddGroup("G2");
  data.AddField("B", smInt, 0, "", "", 0)->IsDwgBlock = true;
  EXPECT_EQ(data.GetStr("A"), "");  // the first access makes the first row
  EXPECT_EQ(data.Count(), 1);
  data.SetValue("A", "old");
  data.SetEditMode(true);
  data.SetValue("A", "new");
  EXPECT_EQ(data.GetStr("A"), "new");
  // Leaving edit mode this way drops the copy. SaveEditRows, further down, writes it to the rows
  // and leaves edit mode itself.
  data.SetEditMode(false);
  EXPECT_EQ(data.GetStr("A"), "old");
  data.SetEditMode(true);
  data.SetValue("A", "new");
  data.SaveEditRows();
  EXPECT_FALSE(data.EditMode());
  EXPECT_EQ(data.GetStr("A"), "new");

  data.AddRow();
  EXPECT_EQ(data.CurRow(), 1);
  data.SetValue("A", "second");
  // Prev stops at the first row: the first call goes from 1 to 0, the second stays on 0.
  data.Prev();
  EXPECT_EQ(data.GetStr("A"), "new");
  data.Prev();
  EXPECT_EQ(data.CurRow(), 0);
  // With two rows, an index of 5 is ignored and the current row stays. An invalid group index
  // behaves differently below: it selects no group, -1.
  data.SetCurRow(5);
  EXPECT_EQ(data.CurRow(), 0);
  data.SetCurGroup(7);
  EXPECT_EQ(data.CurGroup(), -1);

  TDodirData copy;
  // With false the fields and groups are copied but no rows. The groups must come along because a
  // field holds its group as an index.
  copy.Assign(data, false);
  EXPECT_EQ(copy.FieldCount(), 2);
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.GroupDesc(copy.GetField("B")->Group), "G2");
  EXPECT_EQ(copy.GetField("A")->Desc, "Uno");
  EXPECT_TRUE(copy.GetField("B")->IsDwgBlock);
}

TEST(DodirData, CsvKeepsEmptyPiecesAndQuotes) {
  const QString path = WriteFile("values.csv",
                                 "X;Y;Z\r\nA;;C\r\n\"a;b\";\"x\"\"y\";3\r\n");
  TDodirData data;
  ASSERT_TRUE(data.LoadFromCsv(path));
  // The fields come from the heading line; the table had none before the load.
  ASSERT_EQ(data.FieldCount(), 3);
  ASSERT_EQ(data.Count(), 2);
  data.SetCurRow(0);
  EXPECT_EQ(data.GetStr("X"), "A");
  EXPECT_EQ(data.GetStr("Y"), "");
  EXPECT_EQ(data.GetStr("Z"), "C");
  data.SetCurRow(1);
  EXPECT_EQ(data.GetStr("X"), "a;b");
  EXPECT_EQ(data.GetStr("Y"), "x\"y");
  EXPECT_FALSE(data.LoadFromCsv(qntest::tempDir() + "/none.csv"));
  // A failed load also removes the fields of the load before it.
  EXPECT_EQ(data.FieldCount(), 0);
  EXPECT_FALSE(data.LoadFromCsv(WriteFile("empty.csv", "")));
  // A UTF-8 file announces itself; 8-bit text is the ANSI code page.
  ASSERT_TRUE(data.LoadFromCsv(WriteFile("bom.csv", "\xEF\xBB\xBFN\r\nperch\xC3\xA9\r\n")));
  EXPECT_EQ(data.GetStr("N"), "perch\u00e9");
  // E9 is the single byte for this letter in Windows-1252. A hex escape takes in all hex digits
  // that follow it, so the character after it must not be one.
  ASSERT_TRUE(data.LoadFromCsv(WriteFile("ansi.csv", "N\r\nperch\xE9\r\n")));
  EXPECT_EQ(data.GetStr("N"), "perch\u00e9");
}

// A heading that makes no field (empty, or taken already) leaves its column unread, and the
// columns after it keep their fields; a line with no value ends the rows.
TEST(DodirData, CsvColumnsStayWithTheirHeadingsAndABlankLineEndsTheRows) {
  const struct {
    const char* file;
    int fields, rows;
    // The three texts joined by a bar. A column without a field gives an empty piece, so "1||3"
    // proves that 3 stayed under Z and did not move to the second column.
    const char* values;  // X, Y, Z of the first row
  } cases[] = {
      {"X;;Z\r\n1;2;3\r\n", 2, 1, "1||3"},
      {"X;x;Z\r\n1;2;3\r\n", 2, 1, "1||3"},
      {"X;Y;Z\r\n1;2;3\r\n\r\n4;5;6\r\n", 3, 1, "1|2|3"},
      {"X;Y;Z\r\n1;2;3\r\n;;\r\n4;5;6\r\n", 3, 1, "1|2|3"},
      {"X;Y;Z\r\n;2;\r\n", 3, 1, "|2|"},
  };
  for (const auto& c : cases) {
    TDodirData data;
    ASSERT_TRUE(data.LoadFromCsv(WriteFile("columns.csv", c.file))) << c.file;
    EXPECT_EQ(data.FieldCount(), c.fields) << c.file;
    ASSERT_EQ(data.Count(), c.rows) << c.file;
    data.SetCurRow(0);
    EXPECT_EQ(QStringList({data.GetStr("X"), data.GetStr("Y"), data.GetStr("Z")}).join('|'), c.values) << c.file;
  }
}

TEST(DodirData, IniValuesAsConfigparserReadsThem) {
  TDodirData data;
  data.AddField("Name", smString, 0, "", "", 0);
  data.AddField("On", smBool, 0, "", "", 0);
  data.AddField("Qty", smInt, 0, "", "", 0);
  // The format would show two decimals, but the file receives the full 0.125.
  data.AddField("Ratio", smFloat, 0, "", "0.00", 0);
  data.AddField("Colour", smColor, 0, "", "", 0);
  data.AddField("Nothing", smNone, 0, "", "", 0);
  data.SetValue("Name", "Citt\u00e0");
  data.SetValue("On", true);
  data.SetValue("Qty", -3);
  data.SetValue("Ratio", 0.125);
  data.SetValue("Colour", int(RGBColor(250, 5, 5)));  // nearest CAD colour: red, 1
  const QString path = qntest::freshDir("ini") + "/options.ini";
  SaveToIni(data, path, "Opzioni", true);
  // FF FE is the byte order mark of UTF-16 little endian.
  EXPECT_TRUE(qntest::readFile(path).startsWith("\xFF\xFE"));
  EXPECT_EQ(qntest::iniReadByPython(path),
            "Opzioni/Colour=1\nOpzioni/Name=Citt\u00e0\nOpzioni/Nothing=\nOpzioni/On=1\nOpzioni/Qty=-3\n"
            "Opzioni/Ratio=0.125");

  TDodirData back;
  back.AddField("Name", smString, 0, "", "", 0);
  back.AddField("On", smBool, 0, "", "", 0);
  back.AddField("Qty", smInt, 0, "", "", 0);
  back.AddField("Ratio", smFloat, 0, "", "", 0);
  back.AddField("Colour", smColor, 0, "", "", 0);
  back.AddField("Absent", smString, 0, "", "", 0);
  back.SetValue("Absent", "kept");
  LoadFromIni(back, path, "Opzioni", true);
  EXPECT_EQ(back.GetStr("Name"), "Citt\u00e0");
  EXPECT_TRUE(back.GetBool("On"));
  EXPECT_EQ(back.GetInt("Qty"), -3);
  EXPECT_DOUBLE_EQ(back.GetDouble("Ratio"), 0.125);
  // The colour does not survive exactly: 250, 5, 5 was stored as palette index 1, which reads back
  // as pure red.
  EXPECT_EQ(back.GetInt("Colour"), int(RGBColor(255, 0, 0)));
  EXPECT_EQ(back.GetStr("Absent"), "kept");

  // A present empty key empties the value; ":-(" is what a missing key reads as.
  qntest::writeFile(path, "[Opzioni]\r\nName=\r\nQty=:-(\r\nColour=300\r\n");
  // A value other than the -3 loaded before, so that the check below can tell a kept value from a
  // stale one.
  back.SetValue("Qty", 9);
  // The file is now 8-bit text without a mark, and the loader reads this form too.
  LoadFromIni(back, path, "Opzioni", true);
  EXPECT_EQ(back.GetStr("Name"), "");
  EXPECT_EQ(back.GetInt("Qty"), 9);
  EXPECT_EQ(back.GetInt("Colour"), 0);  // beyond the palette: black
}

TEST(DodirData, CollapsedGroupsInTheRegistry) {
  const QString key = QStringLiteral("Software\\Norvane\\R12.2\\Tests\\DodirGroups");
  RegWriteStr(key, "GroupsStatus", QStringLiteral("3\u00a6x\u00a6-1\u00a612"));
  TDodirData data;
  data.RegKey = key;
  // Thirteen groups make 12 a valid index, and a two-digit one, which matters for the order
  // checked below.
  for (int g = 0; g < 13; ++g) {
    data.AddGroup(QStringLiteral("G%1").arg(g));
    data.AddField(QStringLiteral("F%1").arg(g), smString, 0, "", "", 0);
  }
  // Puts the next field in no group. Its index is -1, the same number as an entry in the stored
  // list, which must not collapse it.
  data.SetCurGroup(-1);
  data.AddField("Loose", smString, 0, "", "", 0);
  // Called after the definitions, because the stored group numbers are applied to the Expanded
  // flag of fields that exist.
  data.LoadGroupsStatus();
  for (const auto& f : data.Fields())
    EXPECT_EQ(f->Expanded, f->Group != 3 && f->Group != 12) << f->Name.toStdString();
  data.GetField("F5")->Expanded = false;
  data.SaveGroupsStatus();
  // The numbers are sorted as text, so 12 comes before 3. The unusable entries x and -1 are gone
  // after the save.
  EXPECT_EQ(RegReadStr(key, "GroupsStatus", "", false), QStringLiteral("12\u00a63\u00a65"));
  data.GetField("F3")->Expanded = true;
  data.SaveGroupsStatus();
  EXPECT_EQ(RegReadStr(key, "GroupsStatus", "", false), QStringLiteral("12\u00a65"));
}
