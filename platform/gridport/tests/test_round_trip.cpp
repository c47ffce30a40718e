// Workbooks of other programs through Gridport and back: made by openpyxl (every feature a
// user's workbook may hold, workbooks.py) and by LibreOffice, opened, saved unchanged and
// saved after a change, then compared with the original through openpyxl part by part and
// converted by LibreOffice. Values Gridport gives of them (booleans, errors, escaped texts,
// dates of the 1904 system) are checked through the exports, as a caller reads them.
#include "gridport.h"
#include "gridport_helpers.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

QString Take(const char16_t* text) {
  const QString copy = text ? QString::fromUtf16(text) : QStringLiteral("<null>");
  XlsFreeString(text);
  return copy;
}

QString Script() { return qntest::sourceDir() + QStringLiteral("/platform/gridport/tests/workbooks.py"); }

QString Workbooks(const QStringList& arguments) {
  return gptest::RunPython(QStringLiteral("import runpy, sys\nsys.argv = sys.argv[1:]\nrunpy.run_path(sys.argv[0], run_name='__main__')\n"),
                           QStringList{Script()} + arguments);
}

QString Openpyxl(const QString& file, const QString& body) {
  return gptest::RunPython(QStringLiteral("import sys, zipfile, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n") + body, {file});
}

// The folder of the generated workbooks, made once for every case.
const QString& Fixtures() {
  static const QString dir = [] {
    const QString d = qntest::freshDir(QStringLiteral("workbooks"));
    const QString made = Workbooks({QStringLiteral("make"), d});
    EXPECT_EQ(made, "") << made.toStdString();
    return d;
  }();
  return dir;
}

QString Source(const QString& name) {
  const QString dir = Fixtures();
  if (name.startsWith(QLatin1String("lo:"))) {
    // LibreOffice's own .xlsx of the fixture.
    const QString out = qntest::freshDir(QStringLiteral("lo-") + name.mid(3).section('.', 0, 0));
    return gptest::ConvertWithOffice(dir + '/' + name.mid(3), QStringLiteral("xlsx"), out);
  }
  return dir + '/' + name;
}

struct Case {
  const char* name;
  const char* what;
  const char* source;                  // a fixture, "lo:" for LibreOffice's .xlsx of it
  QStringList unequalCells;            // cells openpyxl itself reads differently before and after
  std::function<void(XlsHandle)> change;
  QStringList changedCells;
  const char* afterChange;             // openpyxl script printing what the change gave
  const char* expected;
};

void SetText(XlsHandle book, int row, int col, const char16_t* text) { XlsSetCellValue(book, row, col, text); }

const Case kCases[] = {
    {"OpenpyxlFeatures", "openpyxl's workbook of every feature", "features.xlsx",
     // openpyxl leaves escapes of inline texts as they are but replaces those of shared ones.
     {"Dati!A9"},
     [](XlsHandle b) {
       SetText(b, 2, 2, u"cambiato");         // a text with a comment
       XlsSetCellValueDouble(b, 2, 3, 99);    // the shared formula's first cell
       XlsSetCellColor(b, 3, 2, 0x00FF00);    // a look changed: a style appended
       XlsSetCellColor(b, 1, 1, 0x0000FF);    // beside a theme colour, which stays one
     },
     {"Dati!B2", "Dati!C2", "Dati!B3", "Dati!A1"},
     "ws = wb['Dati']\n"
     "print(ws['B2'].value, ws['C2'].value, ws['C3'].value, ws['C6'].value, ws['B3'].fill.fgColor.rgb, ws['B3'].hyperlink.target)\n"
     "print(ws['B2'].comment.text, ws['A1'].font.color.theme, ws['A1'].font.b, ws['A1'].fill.fgColor.rgb, ws['B1'].fill.fgColor.theme)\n"
     "z = zipfile.ZipFile(sys.argv[1])\n"
     "print('<b/>' in z.read('xl/sharedStrings.xml').decode(), 'xl/calcChain.xml' in z.namelist())",
     "cambiato 99 =A3*2 =A6*2 FF00FF00 https://example.com/pagina\n"
     "Nota di prova 1 True FFFF0000 4\n"
     "True False"},
    {"LibreOfficeFeatures", "LibreOffice's workbook of every feature", "lo:features.xlsx", {},
     [](XlsHandle b) {
       SetText(b, 2, 2, u"cambiato");
       XlsSetCellValueDouble(b, 3, 7, 5);  // a formula cell becomes a number
     },
     {"Dati!B2", "Dati!G3"},
     "ws = wb['Dati']\nprint(ws['B2'].value, ws['G3'].value, ws['C2'].value, ws['G2'].value)",
     "cambiato 5 =A2*2 =SUM(A2:A6*C2:C6)"},
    {"LibreOfficeCsvTable", "LibreOffice's workbook of a CSV table", "lo:table.csv", {},
     [](XlsHandle b) { SetText(b, 2, 2, u"TRUE"); },  // a text that looks like a boolean stays a text
     {"table!B2"},
     "ws = wb.active\nprint(repr(ws['B2'].value), ws['C2'].value, ws['B3'].value)",
     "'TRUE' 12.5 Cavo, 3x1.5"},
    // Its sheet is read in pieces: rows that straddle them come whole.
    {"LargeSheet", "a sheet of 8,000 rows", "large.xlsx", {},
     [](XlsHandle b) { SetText(b, 4321, 2, u"cambiato"); },
     {"Dati!B4321"},
     "ws = wb.active\nprint(ws.max_row, ws['B4321'].value, ws['B4322'].value, ws['C8000'].value)",
     "8000 cambiato Voce 4322 =A8000*2"},
    // Dates, times of day and durations of a 1904 workbook keep their values whether the save
    // changes a date or only a text beside them.
    {"Dates1904", "openpyxl's workbook of the 1904 date system", "dates1904.xlsx", {},
     [](XlsHandle b) { XlsSetCellValueDouble(b, 1, 1, 2463); },  // 28 September 1906
     {"Dati!A1"},
     "ws = wb.active\nprint(wb.epoch.year, ws['A1'].value, ws['A2'].value, ws['A3'].value, ws['A4'].value, ws['A5'].value, ws['A6'].value)",
     "1904 1906-09-28 00:00:00 1000 2016-01-01 00:00:00 2016-01-01 18:45:00 10:30:00 1 day, 6:15:00"},
    {"LibreOfficeDates1904", "LibreOffice's workbook of the 1904 date system", "lo:dates1904.xlsx", {},
     [](XlsHandle b) { SetText(b, 6, 2, u"cambiato"); },
     {"Dati!B6"},
     "ws = wb.active\nprint(wb.epoch.year, ws['A1'].value, ws['A3'].value, ws['A4'].value, ws['A5'].value, ws['B6'].value)",
     "1904 1906-09-27 00:00:00 2016-01-01 00:00:00 2016-01-01 18:45:00 10:30:00 cambiato"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, OpenSaveAndChangeKeepWhatTheWorkbookHad) {
  const Case& c = GetParam();
  const QString source = Source(QString::fromLatin1(c.source));
  ASSERT_TRUE(QFileInfo::exists(source)) << c.what;
  const QString dir = qntest::freshDir(QStringLiteral("round-trip"));

  // Saved unchanged: the same workbook.
  const QString same = dir + "/same.xlsx";
  XlsHandle book = XlsCreate(1);
  XlsOpen(book, U(source));
  ASSERT_EQ(XlsLastError(book), XLS_OK) << c.what;
  XlsSave(book, U(same));
  ASSERT_EQ(XlsLastError(book), XLS_OK) << c.what;
  XlsDestroy(book);
  EXPECT_EQ(Workbooks(QStringList{QStringLiteral("compare"), source, same} + c.unequalCells).toStdString(), "same") << c.what;

  // One change: only the cells changed differ.
  const QString changed = dir + "/changed.xlsx";
  book = XlsCreate(1);
  XlsOpen(book, U(source));
  c.change(book);
  XlsSave(book, U(changed));
  ASSERT_EQ(XlsLastError(book), XLS_OK) << c.what;
  XlsDestroy(book);
  EXPECT_EQ(Workbooks(QStringList{QStringLiteral("compare"), source, changed} + c.unequalCells + c.changedCells).toStdString(), "same")
      << c.what;
  EXPECT_EQ(Openpyxl(changed, QString::fromUtf8(c.afterChange)).toStdString(), c.expected) << c.what;

  // And LibreOffice takes both, to its own format and back.
  for (const QString& saved : {same, changed}) {
    const QString ods = gptest::ConvertWithOffice(saved, QStringLiteral("ods"), qntest::freshDir(QStringLiteral("ods")));
    EXPECT_FALSE(ods.isEmpty()) << c.what;
    EXPECT_GT(QFileInfo(ods).size(), 0) << c.what;
    const QString back = gptest::ConvertWithOffice(ods, QStringLiteral("xlsx"), qntest::freshDir(QStringLiteral("back")));
    EXPECT_GT(QFileInfo(back).size(), 0) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Workbooks, RoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RoundTripValues, BooleansErrorsEscapesAndDatesReadAsTheSpreadsheetShowsThem) {
  XlsHandle book = XlsCreate(1);
  XlsOpen(book, U(Fixtures() + "/features.xlsx"));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  EXPECT_EQ(Take(XlsGetCellValue(book, 2, 4)), "FALSE");
  EXPECT_EQ(Take(XlsGetCellValue(book, 3, 4)), "TRUE");
  EXPECT_EQ(XlsGetCellValueDouble(book, 3, 4), 1);
  EXPECT_EQ(XlsGetCellValueDouble(book, 2, 4), 0);
  EXPECT_EQ(Take(XlsGetCellValue(book, 2, 5)), "#DIV/0!");
  EXPECT_EQ(Take(XlsGetCellValue(book, 8, 1)), "Grassetto e corsivo");
  EXPECT_EQ(Take(XlsGetCellValue(book, 9, 1)), QString::fromUtf16(u"a\u0001b _x0000_ c\r"));
  EXPECT_EQ(Take(XlsGetCellFormatString(book, 2, 6)), "dd/mm/yyyy hh:mm");
  // Any text through a save and back, control characters and escape look-alikes included.
  const QString texts[] = {QString::fromUtf16(u"tab\there\u0002\u001F"), QStringLiteral("_x0041_ e _x005F_"),
                           QStringLiteral("  spazi  "), QString::fromUtf16(u"riga\r\nnuova \uFFFF")};
  for (int i = 0; i < 4; ++i) XlsSetCellValue(book, 20 + i, 1, U(texts[i]));
  const QString file = qntest::freshDir("texts") + "/texts.xlsx";
  XlsSave(book, U(file));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  XlsDestroy(book);
  book = XlsCreate(1);
  XlsOpen(book, U(file));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Take(XlsGetCellValue(book, 20 + i, 1)), texts[i]) << i;
  EXPECT_EQ(Take(XlsGetCellValue(book, 3, 4)), "TRUE");
  XlsDestroy(book);

  // The 1904 system's serial 1000 is 27 September 1906: 2462 for a caller; a plain number stays.
  book = XlsCreate(1);
  XlsOpen(book, U(Fixtures() + "/dates1904.xlsx"));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  EXPECT_EQ(XlsGetCellValueDouble(book, 1, 1), 2462);
  EXPECT_EQ(Take(XlsGetCellValue(book, 1, 1)), "2462");
  EXPECT_EQ(XlsGetCellValueDouble(book, 2, 1), 1000);
  XlsDestroy(book);

  // A styles part without cell formats takes the first ones made here.
  book = XlsCreate(1);
  XlsOpen(book, U(Fixtures() + "/noformats.xlsx"));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  XlsSetCellColor(book, 2, 2, 0x0000FF);
  const QString styled = qntest::freshDir("noformats") + "/styled.xlsx";
  XlsSave(book, U(styled));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  XlsDestroy(book);
  EXPECT_EQ(Openpyxl(styled, "ws = wb.active\nprint(ws['B2'].value, ws['B2'].fill.fgColor.rgb)").toStdString(), "testo FFFF0000");
}

TEST(RoundTripRefusals, UnreadableFilesAndFailedSavesLeaveEverythingAsItWas) {
  const QString dir = qntest::freshDir("refusals");
  XlsHandle book = XlsCreate(1);
  XlsSetCellValue(book, 1, 1, u"mio");
  // A password-protected workbook: refused, the caller's workbook as it was.
  XlsOpen(book, U(Fixtures() + "/encrypted.xlsx"));
  EXPECT_EQ(XlsLastError(book), XLS_ERR_FORMAT);
  EXPECT_EQ(Take(XlsGetCellValue(book, 1, 1)), "mio");

  // A save that cannot replace the file (read-only) leaves it whole, and nothing beside it.
  const QString file = dir + "/bloccato.xlsx";
  qntest::writeFile(file, "contenuto di prima");
  ::chmod(QFile::encodeName(file).constData(), 0444);
  XlsSave(book, U(file));
  EXPECT_EQ(XlsLastError(book), XLS_ERR_WRITE);
  EXPECT_EQ(qntest::readFile(file), "contenuto di prima");
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
  XlsDestroy(book);
}

}  // namespace
