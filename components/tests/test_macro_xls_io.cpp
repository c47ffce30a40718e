// The spreadsheet project of a schematic in file mode over a macro library made through
// Tablekit122.so: exports read back by openpyxl and LibreOffice (CSV, a copy saved as .ods
// and again as .xlsx, a PDF rendered by pdftoppm), worksheets made by openpyxl imported case
// by case, updates written back, and the failures that must leave the step list alone.
#include "answer_file_dialog.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "components/macros/macro_xls_io.h"
#include "gridport_helpers.h"
#include "platform/win/message_presenter.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qn::macrolib;

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using gptest::ScreensDir;

// The body is Python that prints from ws, the active sheet. The result is a std::string so that a
// failed comparison prints readable text.
std::string Openpyxl(const QString& file, const QString& body) {
  return gptest::RunPython(QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n") + body,
                           {file})
      .toStdString();
}

// A worksheet written by openpyxl, one list of cell texts per row from row 1 (empty texts
// leave the cell empty; "=F" is text, as a designation).
void WriteSheet(const QString& file, const QList<QStringList>& rows) {
  // The rows travel as one JSON argument, so quotes and accented letters need no escaping in the
  // script. An empty row writes nothing but still advances the row number, which is how gaps are
  // made.
  QJsonArray json;
  for (const QStringList& row : rows) json.append(QJsonArray::fromStringList(row));
  // The cell type is set after the value because openpyxl takes a text that begins with "=" for a
  // formula.
  const QString out = gptest::RunPython(
      QStringLiteral("import sys, json, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nws.title = 'Progetto'\n"
                     "for r, row in enumerate(json.loads(sys.argv[2]), 1):\n"
                     "  for c, text in enumerate(row, 1):\n"
                     "    if text:\n"
                     "      cell = ws.cell(r, c, text)\n"
                     "      cell.data_type = 's'\n"
                     "wb.save(sys.argv[1])\nprint('ok')\n"),
      {file, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact))});
  // A failure here leaves only this helper; the calling test goes on with whatever file there is.
  ASSERT_EQ(out, "ok");
}

// One line per step, with what the worksheet carries.
QStringList Dump(const TMacroStepList& list) {
  // The field order is fixed: name, variant, identifier, master, on or off, the four sheet texts,
  // position, variables, then the sheet's own items in brackets. For example
  // "MOTORE|B|M1||on|1|+U|=F||1.5,2|CORR=25" has no master and no title.
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i) {
    const TMacroStep* s = list.Items(i);
    // The step type is tested first, so a sheet change prints as "#SH" whatever its macro pointer
    // holds; another step without a macro prints as "?".
    QString line = s->StepType == mstSheet ? QStringLiteral("#SH") : (s->Macro ? s->Macro->NOM_MAC : QStringLiteral("?"));
    // A sheet change's identifier is made anew and never written.
    line += QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8")
                .arg(s->Block, s->StepType == mstSheet ? QString() : s->MacroID, s->MasterID, s->Enabled ? "on" : "off", s->Sigla, s->Ubic, s->Funz, s->Title);
    // A dash marks a step without a position, so it differs from a step placed at 0. Whole numbers
    // print without decimals: 10.5 and 20 give "10.5,20".
    line += s->HasPosition ? QStringLiteral("|%1,%2").arg(s->Pt.X).arg(s->Pt.Y) : QStringLiteral("|-");
    for (int v = 0; v < s->VarCount(); ++v) {
      QString name, value;
      int type = 0;
      s->GetVar(v, name, value, type);
      // Both texts go into a single arg call, so a "%1" inside a name is not taken for a marker
      // when the value is filled in.
      line += QStringLiteral("|%1=%2").arg(name, value);
    }
    for (int c = 0; c < s->Sheet.CustomItemsCount(); ++c)
      line += QStringLiteral("|[%1=%2]").arg(s->Sheet.GetCustomItem(c).first, s->Sheet.GetCustomItem(c).second);
    lines << line;
  }
  return lines;
}

// The order matters: the import cases cut this list after the eighth tag to insert extra columns,
// and add variable tags at the end.
const QStringList kTags = {"<$NOM_MAC>", "<$CID_BLO>", "<$ROW_MAS>", "<$DIS_MAC>", "<$SIG_RIF>", "<$UBI_RIF>",
                           "<$FUN_RIF>", "<$TIT_RIF>", "<$NOM_VAR>", "<$POS_HOR>", "<$POS_VER>"};
// Matches kTags index by index; for instance index 1 is "ID macroblocco" here and <$CID_BLO>
// there. The cases without a column remove indexes 1, 2 and 3, so a new title must be added to
// both lists at the same place.
const QStringList kTitles = {"Macroblocco",   "ID macroblocco",  "Riga macroblocco master", "Disabilitato",
                             "Sigla foglio",  "Ubicazione foglio", "Funzione foglio",       "Titolo foglio",
                             "Variante",      "X",                "Y"};

// Gives the tests a library with two macros, MOTORE and LAMPADA, and an empty project folder.
// Messages reach a test by two ways: texts passed to the callback collect in notified, while
// message boxes collect in boxes.
class MacroXlsIO : public ::testing::Test {
 protected:
  void SetUp() override {
    qn::TPathTable paths = qn::Paths();
    // The database folder has to be set before the macros are saved at the end of SetUp, so that
    // they go into a fresh library.
    paths.DatabaseDir = qntest::freshDir("library");
    qn::SetPaths(paths);
    dir = qntest::freshDir("project");
    TMacro motor;
    motor.NOM_MAC = "MOTORE";
    motor.TIP_MAC = 0;
    // B is added before A but has the higher sort number. The drop-down list therefore shows A,B,
    // and a motor imported without a variant gets A.
    motor.AddData(mdtVariant, "B")->IND_VAR = 2;
    motor.AddData(mdtVariant, "A")->IND_VAR = 1;
    TMacroData* current = motor.AddData(mdtVariable, "CORR");
    // The description becomes the column title, "Corrente"; COL below has none, so its column is
    // titled with its name.
    current->DES_VAR = "Corrente";
    current->IND_VAR = 1;
    current->VAL_VAR = "10";
    TMacroData* profiled = motor.AddData(mdtVariable, "P");
    // A profiled variable takes its value from the chosen profile. P is profiled in the only macro
    // that has it, so the exported worksheet has no column for it.
    profiled->SetProfiledVariable(true);
    profiled->IND_VAR = 2;
    // The worksheet shows profiles by description and the steps hold them by identifier: "Profilo"
    // in a cell is PRF in a step.
    motor.AddData(mdtProfile, "PRF")->DES_VAR = "Profilo";
    motor.AddData(mdtProfile, "PRG")->DES_VAR = "Grande";
    // Only PRF gives P a value, so choosing PRG leaves P empty.
    motor.SetProfileValue("PRF", "P", "p of profile");
    TMacro lamp;
    lamp.NOM_MAC = "LAMPADA";
    lamp.TIP_MAC = 0;
    lamp.AddData(mdtVariant, "L");
    lamp.AddData(mdtVariable, "COL")->VAL_VAR = "rosso";
    lamp.AddData(mdtVariable, "CORR")->SetProfiledVariable(true);  // profiled here: grey in its column
    TMacroDatabase database;
    // The steps of the tests find their macros in the library by name, so a failed save ends the
    // test here.
    ASSERT_TRUE(database.Save(&motor));
    ASSERT_TRUE(database.Save(&lamp));
  }

  // A sheet change, a motor with a position, profile and current, a disabled lamp whose
  // master is the motor and which carries a variable of its own.
  void FillProject(TMacroStepList& list) {
    TMacroStep* sheet = list.AddSheetStep();
    sheet->Sigla = "1";
    sheet->Ubic = "+Q1";
    sheet->Title = "Potenza";
    TMacroStep* motor = list.AddMacroStep("MOTORE", "B", QString(), false, true);
    // The defaults come first, or they would overwrite the values set below: CORR starts at 10 and
    // ends at 16.
    motor->SetDefaultValues();
    motor->SetVarProfileByID("PRF");
    motor->SetVar("CORR", "16");
    // The library macro does not declare this special variable, yet it has a column of its own in
    // the worksheet.
    motor->SetVar("#SECTION", "4");
    motor->Sigla = "1";
    motor->Funz = "=M";
    motor->HasPosition = true;
    motor->Pt.X = 10.5;
    motor->Pt.Y = 20;
    // Fixed identifiers let the expected texts name them. This one is set before the lamp copies
    // it as its master.
    motor->MacroID = "AAAA0000000000000000000000000001";
    // With no variant named, the lamp gets its only one, L, as the exported row shows.
    TMacroStep* lamp = list.AddMacroStep("LAMPADA", QString(), QString(), false, true);
    lamp->SetDefaultValues();
    // LAMPADA does not declare EXTRA, so the export has to add a column for it; the accented
    // letter also tests the encoding on the way out and back.
    lamp->SetVar("EXTRA", "sì");
    lamp->Enabled = false;
    lamp->MacroID = "AAAA0000000000000000000000000002";
    lamp->MasterID = motor->MacroID;
  }

  // Returns the path even when the export fails, since ASSERT cannot be used in a function that
  // returns a value. Callers check EXEC_OK before they read the file.
  QString ExportTo(TMacroStepList& list, const QString& name) {
    const QString file = dir + '/' + name;
    TMacroXlsIO io(&list, [this](const QString& text) { notified << text; }, nullptr);
    // Mode 2 works on a file chosen in a dialog; mode 1, used in one test below, looks for an open
    // spreadsheet window.
    io.SetXlsMode(2);
    // The answer must be waiting before Export runs, because the dialog opens inside that call.
    sptest::AnswerNextFileDialog(file);
    EXEC_OK = io.Export();
    return file;
  }

  // A new TMacroXlsIO is made for the call, so nothing carries over from an earlier export except
  // the file. With regen, missing and repeated identifiers are replaced and written back to the
  // worksheet.
  bool ImportFrom(TMacroStepList& list, const QString& file, bool regen = false) {
    TMacroXlsIO io(&list, [this](const QString& text) { notified << text; }, nullptr);
    io.SetXlsMode(2);
    sptest::AnswerNextFileDialog(file);
    return io.Import(regen);
  }

  QString dir;
  QStringList notified;
  // The result of the latest ExportTo call, overwritten by the next one.
  bool EXEC_OK = false;
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
};

}  // namespace

TEST_F(MacroXlsIO, ExportLaysOutTitlesTagsColoursAndFormats) {
  // Three readings of one file. The colour C2C2C2 marks cells that do not apply to their row: P4
  // is COL on the motor, O5 is CORR on the lamp, and B3 is the identifier of a sheet change. The
  // lamp has no profiles, so L5 gets no drop-down list.
  TMacroStepList list;
  FillProject(list);
  // Passed by address, so it is declared outside the block to outlive the exporter that uses it.
  QStringList sections{"1 mm²", "2.5 mm²"};
  const QString file = dir + "/progetto.xlsx";
  {
    // ExportTo does not fit here: the section list has to be set on the same object before Export.
    TMacroXlsIO io(&list, [this](const QString& text) { notified << text; }, nullptr);
    io.SetXlsMode(2);
    io.SetSectionList(&sections);
    sptest::AnswerNextFileDialog(file);
    ASSERT_TRUE(io.Export());
  }
  EXPECT_EQ(opened.Opened(1), QStringList{file}) << "the new project is opened for the user";
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(notified.isEmpty());

  // The 17 columns are the 11 fixed ones, the three special variables, then CORR, COL and EXTRA.
  // Titles are in row 1, tags in row 2 and steps from row 3. The lamp's master is written as the
  // row number 4, not as the motor's identifier, and the section 4 gets its unit, "4 mm²".
  EXPECT_EQ(Openpyxl(file, "print(ws.max_row, ws.max_column)\n"
                           "for r in (1, 2, 3, 4, 5):\n"
                           "  print('|'.join('' if c.value is None else str(c.value) for c in ws[r]))\n"),
            "5 17\n"
            "Macroblocco|ID macroblocco|Riga macroblocco master|Disabilitato|Sigla foglio|Ubicazione foglio|"
            "Funzione foglio|Titolo foglio|Variante|X|Y|Configurazione|Sezione dei fili|Colore dei fili|Corrente|COL|EXTRA\n"
            "<$NOM_MAC>|<$CID_BLO>|<$ROW_MAS>|<$DIS_MAC>|<$SIG_RIF>|<$UBI_RIF>|<$FUN_RIF>|<$TIT_RIF>|<$NOM_VAR>|"
            "<$POS_HOR>|<$POS_VER>|<$#PROFILE>|<$#SECTION>|<$#WCOLOR>|<$CORR>|<$COL>|<$EXTRA>\n"
            "#SH||||1|+Q1||Potenza|||||||||\n"
            "MOTORE|AAAA0000000000000000000000000001|||1||=M||B|10.5|20|Profilo|4 mm²||16||\n"
            "LAMPADA|AAAA0000000000000000000000000002|4|X|||||L|||||||rosso|sì")
      << "the motor's row is 4; no placeholder left";

  // Fills: main, fixed, variable, disabled, not applicable; formats, fonts, borders, turns.
  EXPECT_EQ(Openpyxl(file, "f = lambda c: ws[c].fill.fgColor.rgb[-6:]\n"
                           "print(f('A1'), f('D1'), f('L1'), f('A4'), f('E4'), f('O4'), f('P4'), f('A5'), f('O5'), f('P5'), f('B3'), f('E3'))\n"
                           "print(ws['A1'].number_format, ws['P2'].number_format, ws['O4'].number_format, ws['E3'].number_format, ws['A4'].number_format)\n"
                           "for c in ('A1', 'B2', 'C4'):\n"
                           "  x = ws[c]\n"
                           "  print(x.font.name, x.font.sz, x.font.b, x.font.color.rgb[-6:] if x.font.color is not None else None)\n"
                           "x = ws['F4'].border\n"
                           "print(x.left.style, x.right.style, x.top.style, x.bottom.style, getattr(x.left.color, 'rgb', '000000')[-6:])\n"
                           "print(ws['A1'].alignment.textRotation, ws['B1'].alignment.textRotation, ws['P2'].alignment.textRotation, ws['C1'].alignment.horizontal, ws['C1'].alignment.vertical or 'bottom')\n"),
            "B7D4F3 FFFBF0 C7DFC7 B7D4F3 FFFBF0 C7DFC7 C2C2C2 F7F7F7 C2C2C2 F7F7F7 C2C2C2 FFFBF0\n"
            "@ @ @ @ General\n"
            "Calibri 11.0 True 000000\n"
            "Calibri 11.0 True 000000\n"
            "Calibri 11.0 False 000000\n"
            "thin thin thin thin 000000\n"
            "0 90 90 center bottom")
      << "the lamp's current is profiled: grey, also in a disabled row";

  // Widths, the hidden tag row and the drop-down lists.
  EXPECT_EQ(Openpyxl(file, "from openpyxl.utils import get_column_letter as L\n"
                           "d = ws.column_dimensions\n"
                           "w = [d[L(c)].width if L(c) in d else None for c in range(1, 18)]\n"
                           "print(w[1] == 0 or d['B'].hidden, all(x is not None and x >= 6 for i, x in enumerate(w) if i != 1))\n"
                           "print(ws.row_dimensions[2].height == 0 or ws.row_dimensions[2].hidden)\n"
                           "for v in sorted(ws.data_validations.dataValidation, key=lambda v: str(v.sqref)):\n"
                           "  print(v.type, v.sqref, v.formula1)\n"),
            "True True\nTrue\n"
            "list I4 \"A,B\"\nlist I5 \"L\"\nlist L4 \"Profilo,Grande\"\nlist M4 \"1 mm²,2.5 mm²\"\nlist M5 \"1 mm²,2.5 mm²\"")
      << "the variants and profiles by sort key";
}

TEST_F(MacroXlsIO, AnEmptyListGivesTheHeaderAlone) {
  TMacroStepList list;
  const QString file = ExportTo(list, "vuoto.xlsx");
  ASSERT_TRUE(EXEC_OK);
  // The 11 fixed and three special columns are present even without a step, so the last one is N,
  // the fourteenth.
  EXPECT_EQ(Openpyxl(file, "print(ws.max_row, ws.max_column, ws['N1'].value, ws['N2'].value, ws['N2'].border.bottom.style)"),
            "2 14 Colore dei fili <$#WCOLOR> thin");
}

TEST_F(MacroXlsIO, InDebugModeTheIdentifiersAndTagsStayVisible) {
  // The setting lives outside the test, so it is put back right after the export and before the
  // first assertion that could end the test.
  qn::RegWriteInt("Software\\Norvane\\R12.2\\All Products", "QnDebug", 1);
  TMacroStepList list;
  list.AddMacroStep("LAMPADA", QString(), QString(), false, true);
  const QString file = ExportTo(list, "debug.xlsx");
  qn::RegWriteInt("Software\\Norvane\\R12.2\\All Products", "QnDebug", 0);
  ASSERT_TRUE(EXEC_OK);
  // Without debug mode column B has width 0 or is hidden, and so is row 2. Here B is wide enough
  // to read and the tag row has no height of its own.
  EXPECT_EQ(Openpyxl(file, "print(ws.column_dimensions['B'].width > 6, ws.row_dimensions[2].height)"), "True None");
}

TEST_F(MacroXlsIO, AMasterThatIsTheStepItselfIsReportedAndLeftOut) {
  TMacroStepList list;
  TMacroStep* motor = list.AddMacroStep("MOTORE", QString(), QString(), false, true);
  // The step names itself as its master, which would put its own row number, 3, into column C.
  motor->MasterID = motor->MacroID;
  const QString file = ExportTo(list, "master.xlsx");
  ASSERT_TRUE(EXEC_OK);
  // The fault is reported through the callback and the export still succeeds, with the master cell
  // left empty.
  EXPECT_EQ(notified, QStringList{"Errore ID macroblocco uguale ID master: " + motor->MacroID});
  EXPECT_EQ(Openpyxl(file, "print(ws['C3'].value)"), "None");
}

// Export, import and LibreOffice: the CSV shows the rows as written; a copy saved as .ods
// and again as .xlsx, as a user of Calc would, imports to the same list.
TEST_F(MacroXlsIO, TheProjectSurvivesLibreOfficeAndImportsToTheSameList) {
  TMacroStepList list;
  FillProject(list);
  const QString file = ExportTo(list, "progetto.xlsx");
  ASSERT_TRUE(EXEC_OK);

  // The numbers in the filter select comma as separator, double quote as text delimiter and UTF-8
  // as encoding, which the decoding below relies on.
  const QString csv = gptest::ConvertWithOffice(file, "csv:Text - txt - csv (StarCalc):44,34,76", dir + "/csv");
  ASSERT_FALSE(csv.isEmpty());
  // Trimming removes the last line break, which would otherwise add a sixth, empty line.
  const QStringList csvLines = QString::fromUtf8(qntest::readFile(csv)).trimmed().split('\n');
  ASSERT_EQ(csvLines.size(), 5);
  EXPECT_TRUE(csvLines[0].startsWith("Macroblocco,ID macroblocco,Riga macroblocco master,Disabilitato,")) << csvLines[0].toStdString();
  EXPECT_EQ(csvLines[3].toStdString(), "MOTORE,AAAA0000000000000000000000000001,,,1,,=M,,B,10.5,20,Profilo,4 mm²,,16,,");
  EXPECT_EQ(csvLines[4].toStdString(), "LAMPADA,AAAA0000000000000000000000000002,4,X,,,,,L,,,,,,,rosso,sì");

  TMacroStepList direct;
  ASSERT_TRUE(ImportFrom(direct, file));
  // The import through Calc is compared with this first import, not with the exported list,
  // because an import also adds variables from the columns of other macros: the motor gets an
  // empty COL and EXTRA.
  const QStringList expected = Dump(direct);
  ASSERT_EQ(expected.size(), 3);
  // The cell texts turn back into stored values: "Profilo" into PRF, which also fills P, and "4
  // mm²" into 4.
  EXPECT_EQ(expected[1].toStdString(),
            "MOTORE|B|AAAA0000000000000000000000000001||on|1||=M||10.5,20|#PROFILE=PRF|#SECTION=4|#WCOLOR=|COL=|CORR=16|EXTRA=|P=p of profile");
  // The master cell holds 4, the motor's row, and comes back as the motor's identifier.
  EXPECT_EQ(expected[2].toStdString(),
            "LAMPADA|L|AAAA0000000000000000000000000002|AAAA0000000000000000000000000001|off|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=|EXTRA=sì")
      << "the lamp's profiled current column is left alone";
  // Rows count from 1, so with titles and tags above, step 0 is row 3 and step 1 is row 4. The row
  // and file recorded here are what a later update after a build works from, without a dialog.
  EXPECT_EQ(direct.Items(1)->XlsRowNumber, 4);
  EXPECT_EQ(direct.Items(1)->XlsFileName, file);

  // The converted copies go to folders of their own, which keeps the second .xlsx apart from the
  // exported one.
  const QString ods = gptest::ConvertWithOffice(file, "ods", dir + "/ods");
  ASSERT_FALSE(ods.isEmpty());
  const QString again = gptest::ConvertWithOffice(ods, "xlsx", dir + "/again");
  ASSERT_FALSE(again.isEmpty());
  TMacroStepList viaCalc;
  ASSERT_TRUE(ImportFrom(viaCalc, again));
  EXPECT_EQ(Dump(viaCalc), expected);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MacroXlsIO, ThePdfOfTheProjectShowsItsColours) {
  TMacroStepList list;
  FillProject(list);
  const QString file = ExportTo(list, "stampa.xlsx");
  ASSERT_TRUE(EXEC_OK);
  const QString pdf = gptest::ConvertWithOffice(file, "pdf", dir + "/pdf");
  ASSERT_FALSE(pdf.isEmpty());
  // The name has no extension because pdftoppm adds .png itself; with -singlefile it renders one
  // page and adds no page number.
  const QString png = ScreensDir() + "/macro_xls_project";
  QProcess render;
  render.start("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf, png});
  ASSERT_TRUE(render.waitForFinished(60000));
  ASSERT_EQ(render.exitCode(), 0);
  const QImage image(png + ".png");
  ASSERT_FALSE(image.isNull());
  // The two colours are the fills B7D4F3 and C2C2C2 in decimal. The match is exact, so blended
  // pixels at the edges of text and borders are not counted; the limit of 50 only asks for a
  // clearly visible area.
  int main = 0, grey = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c == QColor(183, 212, 243)) ++main;
      if (c == QColor(194, 194, 194)) ++grey;
    }
  EXPECT_GT(main, 50) << "the main columns' blue";
  EXPECT_GT(grey, 50) << "the not-applicable grey";
}

// Worksheets as users make them, one case each.
TEST_F(MacroXlsIO, ImportCases) {
  // Adds the profile as column 12 and the current as column 13, so a row needs 13 cells to set
  // both.
  const QStringList tagRow = kTags + QStringList{"<$#PROFILE>", "<$CORR>"};
  // None of these matches a known title, so a correct import can only have found its columns by
  // the tags in row 2.
  QStringList english = {"Macro", "Id", "Master", "Off", "Sheet", "Place", "Function", "Title", "Variant", "X", "Y", "Profile", "Current"};
  // Turns a braced list into a QStringList explicitly, so the nested lists of the cases below are
  // not ambiguous.
  auto row = [](std::initializer_list<QString> cells) { return QStringList(cells); };
  struct TCase {
    const char* name;
    QList<QStringList> rows;
    // A case that sets this also goes through the checks at the end of the loop, which need
    // identifiers in rows 3 to 5 and a third step whose master is the second.
    bool regen;
    bool ok;
    QStringList steps;  // Dump, identifiers of 32 digits shown as "new"
    // Callback texts come first, then message boxes, in the order the loop joins them.
    QStringList messages;
  };
  const QStringList blank;
  // Titles, tags and the motor fill rows 1 to 3, the 19 blanks rows 4 to 22, and the lamp row 23,
  // which must still be found.
  QList<QStringList> gap19{english, tagRow, row({"MOTORE", "M1"})};
  for (int i = 0; i < 19; ++i) gap19 << blank;
  gap19 << row({"LAMPADA", "L1"});
  QList<QStringList> gap20 = gap19;
  // One more blank right after the motor makes 20 in a row, so reading ends before the lamp, now
  // in row 24.
  gap20.insert(3, blank);
  QStringList noDisabled = kTitles;
  // The disabled column may be absent: its case imports with the steps enabled. The identifier and
  // master columns are required, and without either the import is refused with a message naming
  // the column.
  noDisabled.removeAt(3);
  QStringList noId = kTitles, noMaster = kTitles;
  noId.removeAt(1);
  noMaster.removeAt(2);
  // With tags the data starts in row 3, with titles alone in row 2. In the case of masters by row,
  // L1 names row 3 and gets M1, while L2 stands in row 5 and names itself, so it is reported and
  // has no master. With new identifiers, L9 names row 7, below its own row, and still gets M7. For
  // positions, X alone gives none, while a text in X beside a number in Y reads as 0.
  const std::vector<TCase> cases = {
      {"tags whatever row 1 says; a profiled variable's cell is left alone",
       {english, tagRow, row({"MOTORE", "M1", "", "", "1", "+U", "=F", "", "B", "1.5", "2", "Grande", "25"}),
        row({"LAMPADA", "L1", "", "", "", "", "", "", "", "", "", "", "99"})},
       false, true,
       {"MOTORE|B|M1||on|1|+U|=F||1.5,2|#PROFILE=PRG|#SECTION=|#WCOLOR=|CORR=25|P=",
        "LAMPADA|L|L1||on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR="},
       {}},
      {"titles: Configurazione is a variable",
       {kTitles + QStringList{"Configurazione", "CORR"}, row({"MOTORE", "M1", "", "", "", "", "", "", "", "", "", "Profilo", "7"})},
       false, true, {"MOTORE|A|M1||on|||||-|#SECTION=|#WCOLOR=|CORR=7|Configurazione=Profilo|P="}, {}},
      {"without DIS_MAC",
       {noDisabled + QStringList{"COL"}, row({"LAMPADA", "L1", "", "", "", "", "", "L", "", "", "blu"})},
       false, true, {"LAMPADA|L|L1||on|||||-|#SECTION=|#WCOLOR=|COL=blu|CORR="}, {}},
      {"without CID_BLO", {noId, row({"MOTORE"})}, false, false, {},
       {"Non sono stati rilevati i seguenti campi principali: ID macroblocco. Impossibile proseguire."}},
      {"without ROW_MAS", {noMaster, row({"MOTORE"})}, false, false, {},
       {"Non sono stati rilevati i seguenti campi principali: Riga macroblocco master. Impossibile proseguire."}},
      {"19 empty rows are skipped", gap19, false, true,
       {"MOTORE|A|M1||on|||||-|#SECTION=|#WCOLOR=|CORR=|P=", "LAMPADA|L|L1||on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR="}, {}},
      {"the 20th ends", gap20, false, true, {"MOTORE|A|M1||on|||||-|#SECTION=|#WCOLOR=|CORR=|P="}, {}},
      {"// disables, DIS_MAC words",
       {kTitles, row({"//LAMPADA", "1"}), row({"LAMPADA", "2", "", "0"}), row({"LAMPADA", "3", "", "N"}),
        row({"LAMPADA", "4", "", "no"}), row({"LAMPADA", "5", "", "1"}), row({"LAMPADA", "6", "", "Sì"}),
        row({"LAMPADA", "7", "", "yes"}), row({"LAMPADA", "8", "", "x"})},
       false, true,
       {"LAMPADA|L|1||off|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=", "LAMPADA|L|2||on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=",
        "LAMPADA|L|3||on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=", "LAMPADA|L|4||on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=",
        "LAMPADA|L|5||off|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=", "LAMPADA|L|6||off|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=",
        "LAMPADA|L|7||off|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=", "LAMPADA|L|8||off|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR="},
       {}},
      {"positions: only X, text, numbers",
       {kTitles, row({"LAMPADA", "1", "", "", "", "", "", "", "", "5"}), row({"LAMPADA", "2", "x", "", "", "", "", "", "", "a", "3"}),
        row({"LAMPADA", "3", "", "", "", "", "", "", "", "-1.25", "4"})},
       false, true,
       {"LAMPADA|L|1||on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=", "LAMPADA|L|2||on|||||0,3|#SECTION=|#WCOLOR=|COL=rosso|CORR=",
        "LAMPADA|L|3||on|||||-1.25,4|#SECTION=|#WCOLOR=|COL=rosso|CORR="},
       {}},
      {"masters by row without new identifiers",
       {english, tagRow, row({"MOTORE", "M1"}), row({"LAMPADA", "L1", "3"}), row({"LAMPADA", "L2", "5"})}, false, true,
       {"MOTORE|A|M1||on|||||-|#SECTION=|#WCOLOR=|CORR=|P=", "LAMPADA|L|L1|M1|on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=",
        "LAMPADA|L|L2||on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR="},
       {"Errore ID macroblocco MASTER alla riga 5"}},
      {"new identifiers for repeated and missing ones",
       {english, tagRow, row({"MOTORE", "M1"}), row({"MOTORE", "M1"}), row({"LAMPADA", "", "4"}), row({"LAMPADA", "L9", "7"}),
        row({"MOTORE", "M7"})},
       true, true,
       {"MOTORE|A|M1||on|||||-|#SECTION=|#WCOLOR=|CORR=|P=", "MOTORE|A|new||on|||||-|#SECTION=|#WCOLOR=|CORR=|P=",
        "LAMPADA|L|new|new|on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=",
        "LAMPADA|L|L9|M7|on|||||-|#SECTION=|#WCOLOR=|COL=rosso|CORR=",
        "MOTORE|A|M7||on|||||-|#SECTION=|#WCOLOR=|CORR=|P="},
       {}},
      {"a sheet row's extra columns",
       {QStringList(kTags.mid(0, 8)) + QStringList{"<$CLIENTE>", "<$DATA>"} + kTags.mid(8) + QStringList{"<$COL>"},
        kTags.mid(0, 8) + QStringList{"<$CLIENTE>", "<$DATA>"} + kTags.mid(8) + QStringList{"<$COL>"},
        row({"#SH", "", "", "", "2", "+A", "=B", "Comandi", "ACME", "2026"}),
        row({"LAMPADA", "L1", "", "", "2", "", "", "", "", "", "L", "", "", "verde"})},
       false, true,
       {"#SH||||on|2|+A|=B|Comandi|-|[CLIENTE=ACME]|[DATA=2026]",
        "LAMPADA|L|L1||on|2||||-|#SECTION=|#WCOLOR=|COL=verde|CORR="},
       {}},
      {"an unknown macro is a placeholder", {kTitles, row({"NESSUNO", "N1", "", "", "", "", "", "", "V"})}, false, true,
       {"NESSUNO|V|N1||on|||||-|#SECTION=|#WCOLOR="}, {}},
  };
  // Matches only whole words of 32 upper-case hexadecimal digits, so the short identifiers typed
  // in the cases, such as M1, stay visible.
  const QRegularExpression newId("\\b[0-9A-F]{32}\\b");
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir + QStringLiteral("/caso%1.xlsx").arg(++n);
    WriteSheet(file, c.rows);
    TMacroStepList list;
    // A step is already there, so an accepted worksheet must replace the list and a refused one
    // must leave it.
    list.AddSheetStep()->Title = "before";
    // Both collections belong to the fixture and would carry messages from one case into the next.
    notified.clear();
    boxes.clear();
    EXPECT_EQ(ImportFrom(list, file, c.regen), c.ok);
    QStringList messages = notified;
    for (const auto& box : boxes.shown()) messages << box.text;
    EXPECT_EQ(messages, c.messages);
    if (!c.ok) {
      EXPECT_EQ(Dump(list), QStringList{"#SH||||on||||before|-"}) << "a refused worksheet leaves the list";
      continue;
    }
    QStringList steps = Dump(list);
    // New identifiers differ from run to run, so they are masked. This also hides whether a master
    // matches the right one, which is checked below on the unmasked list.
    for (QString& line : steps) line.replace(newId, "new");
    EXPECT_EQ(steps, c.steps);
    if (!c.regen) continue;
    // The new identifiers are in the file, and the master follows the regenerated one.
    EXPECT_EQ(list.Items(2)->MasterID, list.Items(1)->MacroID);
    // Cells B3 to B5 belong to steps 0 to 2: the first M1 keeps its identifier, while the repeated
    // and the missing one got new ones.
    EXPECT_EQ(Openpyxl(file, "print(ws['B3'].value, ws['B4'].value, ws['B5'].value)"),
              QStringLiteral("M1 %1 %2").arg(list.Items(1)->MacroID, list.Items(2)->MacroID).toStdString());
  }
}

TEST_F(MacroXlsIO, AFailedConnectionOrBadFileLeavesTheList) {
  TMacroStepList list;
  FillProject(list);
  const QStringList before = Dump(list);
  {
    // One object serves three attempts, so a cancelled dialog must not spoil the next call.
    TMacroXlsIO io(&list, nullptr, nullptr);
    io.SetXlsMode(2);
    sptest::CancelNextFileDialog();
    EXPECT_FALSE(io.Import(false));
    EXPECT_EQ(Dump(list), before) << "a cancelled file dialog";

    // Mode 1 needs a running spreadsheet application. Without one, Import shows a message while
    // Export fails silently, which is why the boxes are cleared between the two.
    io.SetXlsMode(1);
    boxes.clear();
    EXPECT_FALSE(io.Import(false));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Non è attiva alcuna finestra di Excel da cui importare i dati.");
    EXPECT_EQ(Dump(list), before) << "no spreadsheet application";
    boxes.clear();
    EXPECT_FALSE(io.Export()) << "nothing to export into";
    EXPECT_TRUE(boxes.shown().empty());
  }

  // A real project cut short, and one whose workbook lists no sheet.
  const QString good = ExportTo(list, "buono.xlsx");
  ASSERT_TRUE(EXEC_OK);
  const QByteArray bytes = qntest::readFile(good);
  const QString cut = dir + "/tagliato.xlsx";
  // A ZIP archive keeps its directory at the end, so the first half of an .xlsx cannot be opened
  // as an archive.
  qntest::writeFile(cut, bytes.left(bytes.size() / 2));
  const QString sheetless = dir + "/senza_fogli.xlsx";
  // This copy stays a valid archive with all its parts; only the list of sheets in the workbook is
  // emptied, so the failure comes later than with the cut file. The S flag lets the pattern run
  // across line breaks.
  ASSERT_EQ(gptest::RunPython("import sys, zipfile, re\n"
                              "src = zipfile.ZipFile(sys.argv[1]); dst = zipfile.ZipFile(sys.argv[2], 'w')\n"
                              "for item in src.infolist():\n"
                              "  data = src.read(item.filename)\n"
                              "  if item.filename == 'xl/workbook.xml': data = re.sub(rb'<sheets>.*</sheets>', b'<sheets/>', data, flags=re.S)\n"
                              "  dst.writestr(item, data)\n"
                              "dst.close(); print('ok')\n",
                              {good, sheetless}),
            "ok");
  for (const QString& file : {cut, sheetless}) {
    SCOPED_TRACE(file.toStdString());
    boxes.clear();
    // New identifiers are asked for because that is the import that writes to the file, so a
    // failure must stop it before both the list and the file change.
    EXPECT_FALSE(ImportFrom(list, file, true));
    EXPECT_EQ(Dump(list), before);
    EXPECT_EQ(qntest::readFile(file).isEmpty(), false) << "the bad file stays as it was";
  }
  // Compared byte for byte with the half that was written.
  EXPECT_EQ(qntest::readFile(cut), bytes.left(bytes.size() / 2));
}

TEST_F(MacroXlsIO, UpdatesWriteBackByIdentifierAndRow) {
  TMacroStepList list;
  FillProject(list);
  const QString file = ExportTo(list, "aggiorna.xlsx");
  ASSERT_TRUE(EXEC_OK);

  // The drawing's macros: the motor with other values, and one the project does not have.
  TMacroStepList drawing;
  // Has variant A where the worksheet has B. The identifier set next ties it to row 4, and the
  // variant cell there must stay B.
  TMacroStep* motor = drawing.AddMacroStep("MOTORE", "A", QString(), false, true);
  motor->MacroID = "AAAA0000000000000000000000000001";
  // PRG has to reach the worksheet as its description, "Grande", and the section 6 below as "6
  // mm²".
  motor->SetVarProfileByID("PRG");
  motor->SetVar("CORR", "32");
  motor->SetVar("#SECTION", "6");
  // This variable bears the name of a fixed column's tag; cell I4 must keep the variant and not
  // take this text.
  motor->SetVar("NOM_VAR", "not a fixed cell");
  // Its identifier is not among those in the worksheet, so its 99 must not end up in the motor's
  // row.
  TMacroStep* stranger = drawing.AddMacroStep("MOTORE", "A", QString(), false, true);
  stranger->SetVar("CORR", "99");
  {
    TMacroXlsIO io(&drawing, nullptr, nullptr);
    io.SetXlsMode(2);
    sptest::AnswerNextFileDialog(file);
    ASSERT_TRUE(io.Update());
  }
  EXPECT_EQ(Openpyxl(file, "print('|'.join('' if c.value is None else str(c.value) for c in ws[4]))"),
            "MOTORE|AAAA0000000000000000000000000001|||1||=M||B|10.5|20|Grande|6 mm²||32||")
      << "variables written, fixed cells kept";

  // After a build: the imported steps with the sheet and position the build gave them.
  TMacroStepList imported;
  // This import records the file and the row in the steps, and the update after the build depends
  // on both.
  ASSERT_TRUE(ImportFrom(imported, file));
  imported.Items(0)->Sigla = "7";
  imported.Items(1)->Sigla = "7";
  imported.Items(1)->Ubic = "+Q7";
  imported.Items(1)->Pt.X = 100;
  imported.Items(1)->Pt.Y = 50.25;
  // The lamp was imported as disabled, so the update passes over it and E5 stays empty.
  imported.Items(2)->Sigla = "disabled: not written";
  {
    TMacroXlsIO io(&imported, nullptr, nullptr);
    io.SetXlsMode(2);
    // No dialog answer is prepared, because the path comes from the imported steps.
    ASSERT_TRUE(io.UpdateUbicFunzAfterBuild()) << "the file recorded in the steps: no dialog";
  }
  // Only the 11 fixed columns are read. Sheet, place and position follow the steps, and the
  // function =M, which was not changed, is still there.
  EXPECT_EQ(Openpyxl(file, "for r in (3, 4, 5): print('|'.join('' if c.value is None else str(c.value) for c in ws[r][:11]))"),
            "#SH||||7|+Q1||Potenza|||\n"
            "MOTORE|AAAA0000000000000000000000000001|||7|+Q7|=M||B|100|50.25\n"
            "LAMPADA|AAAA0000000000000000000000000002|4|X|||||L||");
  TMacroStepList none;
  TMacroXlsIO io(&none, nullptr, nullptr);
  // With no step there is no recorded file to update; the call returns false without a message.
  EXPECT_FALSE(io.UpdateUbicFunzAfterBuild());
  EXPECT_TRUE(boxes.shown().empty());
}
