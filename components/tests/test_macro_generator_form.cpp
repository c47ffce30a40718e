// The schematic generator window over a real macro library and spreadsheet files (file
// mode, read back by openpyxl): the CAD's data, the usage counters, scans of the drawing
// sorted into sheets, the final operations and their messages, the PLC switch kept between
// openings, the docked window reached by the dispatcher, and grabs of both windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "answer_file_dialog.h"
#include "common/cad/drag_ini.h"
#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/entry/kept_forms.h"
#include "components/entry/macro_dispatcher.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_generator_form.h"
#include "components/macros/macro_library_services.h"
#include "components/macros/macro_step_list_form.h"
#include "components/macros/macro_xls_io.h"
#include "components_test_helpers.h"
#include "gridport_helpers.h"
#include "platform/win/message_presenter.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"

using namespace qn::macrolib;

// Sits in the global namespace because googletest finds the printer by argument-dependent lookup
// on QString; without it a failed comparison would show the string's raw contents instead of its
// text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using gptest::ScreensDir;

// A chain of nodes with these values, in order.
TAttr* Chain(const QStringList& values) {
  // An empty list gives back a null head, which the tests use as the chain with no data. Otherwise
  // the caller owns the nodes and frees them with TextListFree.
  TAttr* head = nullptr;
  TAttr* last = nullptr;
  for (const QString& value : values) {
    TAttr* node = qn::partkit::NewAttr();
    qn::AttrSetValue(*node, value);
    (last ? last->Next : head) = node;
    last = node;
  }
  return head;
}

// A macro of the drawing as the CAD reports it: identifier, name, variant, revision, copy
// identifier, master, index, then (with the extent and sort modes) sheet, location,
// function, title, position and the variables.
TAttr* MacroChain(const QString& name, int revision, const QString& copyId, int index, const QString& corners,
                  const QString& sheet, const QString& title, const QString& var) {
  TAttr* chain = Chain({QString(), name, QString(), QString::number(revision), copyId, QString(), QString::number(index),
                        sheet, QString(), QString(), title, "1", "10", "20"});
  TAttr* eighth = chain;
  // Seven steps from the first node reach the eighth, whose value is the sheet. That node carries
  // more than its value: the corners go in its tag and the sort modes in its prompt.
  for (int i = 0; i < 7; ++i) eighth = eighth->Next;
  qn::partkit::SetAttrText(eighth->Tag, corners);
  qn::partkit::SetAttrText(eighth->Prompt, "0;0");
  TAttr* last = eighth;
  while (last->Next) last = last->Next;
  // The variable has to follow the fourteen values read by position, so it is appended at the
  // tail. Its name CORR matches the variable of the library macro that SetUp saves.
  qn::partkit::AppendAttr(last, "CORR", var);
  return chain;
}

// Runs the body with ws bound to the active worksheet and returns what it prints. The file is thus
// judged by a reader independent of the code that wrote it.
std::string Openpyxl(const QString& file, const QString& body) {
  return gptest::RunPython(QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n") + body,
                           {file})
      .toStdString();
}

// The operation of the instruction last written for the CAD.
QString WrittenOperation() { return qn::IniReadStr(qn::DragIniFileName(), "General", "Operation", QString()); }

// What the user does in the step-list editor once it shows.
void OnModalEditor(std::function<void(TFormMacroStepList*)> act) {
  // The second function picks the window: a file dialog or message that shows first is not taken
  // for the editor. Arm this before the call that opens the editor, because a modal window holds
  // that call until it is closed.
  qn::OnNextModal([act](QWidget* modal) { act(dynamic_cast<TFormMacroStepList*>(modal)); },
                  [](QWidget* modal) { return dynamic_cast<TFormMacroStepList*>(modal) != nullptr; });
}

// Gives each test a database directory holding one macro, MOTORE, and collects the messages shown.
// The tests then play the CAD by handing chains to the window, and the user by queuing answers for
// the dialogs ahead of the call that opens them.
class MacroGeneratorForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from the current table and changes only three entries, so the other paths keep their
    // values.
    qn::TPathTable paths = qn::Paths();
    dir = qntest::freshDir("generator");
    paths.DatabaseDir = dir;
    paths.LocalCommonDir = dir;
    paths.MainIniFile = dir + "/Dalvoro.ini";
    qn::SetPaths(paths);
    TMacro motor;
    motor.NOM_MAC = "MOTORE";
    motor.TIP_MAC = 0;
    // The revision that scanned copies are measured against: copies at 2 are current, copies at 1
    // are expired.
    motor.REV_MAC = 2;
    motor.AddData(mdtVariant, "A");
    motor.AddData(mdtVariable, "CORR")->VAL_VAR = "10";
    TMacroDatabase database;
    // A failed assertion in SetUp makes googletest skip the test body, so no test runs against a
    // library without its macro.
    ASSERT_TRUE(database.Save(&motor));
  }
  // The debug switch lives in the registry and would outlast the test that set it. TearDown runs
  // even when an assertion stopped the body early, so the next test starts with the switch off.
  void TearDown() override { qn::RegWriteInt("Software\\Norvane\\R12.2\\All Products", "QnDebug", 0); }

  // A free-standing window in file mode, on a drawing area of 420 by 297.
  TFormMacroGenerator* NewWindow() {
    auto* form = new TFormMacroGenerator;
    // Mode 2 works on files picked in a dialog, which the tests can answer; mode 1, used by one
    // test below, looks for a running Excel.
    form->XlsIO().SetXlsMode(2);
    // The factory hands back a null picker, so these windows work without one.
    form->Pickers = [](QWidget*, const TMacroLibraryFilter&, bool) { return std::unique_ptr<TMacroPicker>(); };
    // By position: the by-sheet flag, the left and lower bounds, the right and upper bounds, then
    // a wire section. The chain still belongs to this method after Init, which is why it is freed
    // here.
    TAttr* data = Chain({"0", "0", "0", "420", "297", "2.5"});
    form->Init(data);
    qn::TextListFree(data);
    return form;
  }

  // Reports the copies M1 and M2 on sheet A and M3 on sheet B, out of order, then the end.
  void ScanSheets(TFormMacroGenerator& form, int revision = 2) {
    // M1 has the lower index but lies further right than M2 (90 against 0), and it is reported
    // last. The order M1, M2 can therefore come neither from the order of arrival nor from the
    // horizontal position, only from the index.
    const struct {
      const char* id;
      int index;
      const char* corners;
      const char* sheet;
      const char* value;
    } copies[] = {{"M3", 1, "0;50;10;40", "B", "30"}, {"M2", 2, "0;50;10;40", "A", "20"}, {"M1", 1, "90;50;100;40", "A", "10"}};
    for (const auto& copy : copies) {
      TAttr* chain = MacroChain("MOTORE", revision, copy.id, copy.index, copy.corners, copy.sheet, "Titolo " + QString(copy.sheet), copy.value);
      form.LoadMacroFromDwg(chain);
      qn::TextListFree(chain);
    }
    // The null chain closes the scan, and the final operation runs inside this call. Editor
    // actions, file names and message answers must be queued before ScanSheets is called.
    form.LoadMacroFromDwg(nullptr);
  }

  // The texts pile up over the whole test until boxes.clear(), so a comparison with a one-item
  // list also proves that no earlier step showed a message.
  QStringList Shown() const {
    QStringList texts;
    for (const auto& box : boxes.shown()) texts << box.text;
    return texts;
  }

  QString dir;
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
};

}  // namespace

TEST(MacroGeneratorCadData, TheChainIsReadByPosition) {
  // The odd starting values, 9 and "old", make it visible if a call leaves a result untouched
  // instead of setting it.
  bool bySheet = true;
  double x0 = 9, y0 = 9, x1 = 9, y1 = 9;
  QStringList sections{"old"};
  // Only "1" turns the flag on, so "sì" gives false. Text that is not a number with a decimal
  // point reads as 0, as "x" and "1,5" do, and so does a missing value: {"sì", "x", "1,5", "10"}
  // gives 0, 0, 10, 0. An empty chain keeps the flag as it was but still clears the numbers and
  // the sections.
  const struct {
    QStringList values;
    bool before, bySheet;
    double x0, y0, x1, y1;
    QStringList sections;
  } cases[] = {
      {{"1", "5.5", "-2", "420", "297", "2.5", "4"}, false, true, 5.5, -2, 420, 297, {"2.5 mm²", "4 mm²"}},
      {{"0", "0", "0", "841", "594"}, true, false, 0, 0, 841, 594, {}},
      {{"sì", "x", "1,5", "10"}, true, false, 0, 0, 10, 0, {}},
      {{}, true, true, 0, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    // The flag is set against the expected result where the chain should change it, and equal to
    // it in the empty case, where it should be kept.
    bySheet = c.before;
    TAttr* chain = Chain(c.values);
    ReadCadData(chain, bySheet, x0, y0, x1, y1, &sections);
    qn::TextListFree(chain);
    EXPECT_EQ(bySheet, c.bySheet) << c.values.join('|').toStdString();
    EXPECT_EQ(QList<double>({x0, y0, x1, y1}), QList<double>({c.x0, c.y0, c.x1, c.y1})) << c.values.join('|').toStdString();
    EXPECT_EQ(sections, c.sections);
  }
}

TEST_F(MacroGeneratorForm, TheButtonsCountTheirUseAndAFailedReadSendsNothing) {
  qn::RegWriteInt("Software\\Norvane\\R12.2\\All Products", "QnDebug", 1);
  TFormMacroGenerator* form = NewWindow();
  form->show();
  EXPECT_EQ(form->windowTitle(), "Kestrova");
  EXPECT_EQ(form->SBBuildDWG->defaultAction()->text(), "&Genera lo schema da progetto Excel");
  EXPECT_EQ(form->ActionXlsMode->statusTip(), "Scegli se lavorare \"on line\" con Excel o per selezione del file *.xls");
  EXPECT_EQ(form->Area(), QRectF(0, 0, 420, 297));
  EXPECT_EQ(form->SectionList(), QStringList{"2.5 mm²"});
  ASSERT_TRUE(form->MemoLog->isVisible()) << "the log shows in debug mode";

  // The counters are kept in the registry and may already hold a count, so the test compares with
  // the value read just before and not with a fixed number.
  const qint32 before = qn::RegReadLastInt("Counters", "KestrovaBuild", 0);
  // A marker none of the expected operations uses: if it is still there after the click, no
  // instruction was written over it.
  qn::IniWriteStr(qn::DragIniFileName(), "General", "Operation", "99");
  // Queued before the click, since the dialog opens and closes while the click is being handled.
  sptest::CancelNextFileDialog();
  QTest::mouseClick(form->SBBuildDWG, Qt::LeftButton);
  EXPECT_EQ(qn::RegReadLastInt("Counters", "KestrovaBuild", 0), before + 1);
  EXPECT_EQ(form->MemoLog->toPlainText(),
            "Lettura del file di progetto in corso...\nLettura del file di progetto annullata.");
  EXPECT_EQ(WrittenOperation(), "99") << "nothing was sent to the CAD";

  for (const char* counter : {"KestrovaUpdate", "KestrovaSaveXls", "KestrovaUpdateXls"}) {
    const qint32 count = qn::RegReadLastInt("Counters", counter, 0);
    // Only the update of the drawing asks for a file straight away; the other two actions begin by
    // scanning the drawing, so no dialog answer is queued for them.
    if (QString(counter) == "KestrovaUpdate") sptest::CancelNextFileDialog();
    QAction* action = QString(counter) == "KestrovaUpdate"    ? form->ActionUpdateDwg
                      : QString(counter) == "KestrovaSaveXls" ? form->ActionLoadFromDwg
                                                              : form->ActionUpdateXls;
    action->trigger();
    EXPECT_EQ(qn::RegReadLastInt("Counters", counter, 0), count + 1) << counter;
  }
  // The cancelled update leaves the marker 99 alone; the scans started by the last two actions
  // replace it with 11.
  EXPECT_EQ(WrittenOperation(), "11") << "a scan asks the CAD for the drawing's macros";
  form->close();
}

TEST_F(MacroGeneratorForm, AScanOfSheetsAABGivesSheetChangesAndANewProjectWithoutSheetData) {
  TFormMacroGenerator* form = NewWindow();
  form->StartScan(2);
  // Filled while the editor is open, because its rows are read inside the callback, and compared
  // only after ScanSheets has returned.
  QStringList inEditor;
  const QString file = dir + "/nuovo.xlsx";
  OnModalEditor([&](TFormMacroStepList* editor) {
    for (int row = 0; row < editor->RowCount(); ++row) {
      const TMacroStep* step = editor->RowStep(row);
      // A macro step shows its own sheet code between the brackets and "pos" if it has a position.
      // The expected "M1 []" therefore says that both were dropped and that the sheet now comes
      // from the #SH row above.
      inEditor << (step->StepType == mstSheet ? "#SH " + step->Sigla + " " + step->Title
                                              : step->MacroID + " [" + step->Sigla + "]" + (step->HasPosition ? " pos" : ""));
    }
    // The file name must be waiting before OK is clicked, as confirming the editor leads on to the
    // save dialog.
    sptest::AnswerNextFileDialog(file);
    editor->ButtonOK->click();
  });
  ScanSheets(*form);
  EXPECT_EQ(inEditor, (QStringList{"#SH A Titolo A", "M1 []", "M2 []", "#SH B Titolo B", "M3 []"}))
      << "within a sheet by index, then by position";
  // Data rows start at row 3. The columns read are A, B, E, H and J, with empty cells printed as
  // nothing, so "MOTORE|M1|||" is a macro row with no sheet data of its own.
  EXPECT_EQ(Openpyxl(file, "for r in range(3, ws.max_row + 1):\n"
                           "  print('|'.join('' if ws.cell(r, c).value is None else str(ws.cell(r, c).value) for c in (1, 2, 5, 8, 10)))\n"),
            "#SH||A|Titolo A|\nMOTORE|M1|||\nMOTORE|M2|||\n#SH||B|Titolo B|\nMOTORE|M3|||");
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join('\n').toStdString();
  form->close();
}

TEST_F(MacroGeneratorForm, OperationCompletedAfterAnUpdateButNotAfterARebuildInFileMode) {
  TFormMacroGenerator* form = NewWindow();
  const QString file = dir + "/progetto.xlsx";
  form->StartScan(0);
  sptest::AnswerNextFileDialog(file);
  ScanSheets(*form);
  EXPECT_TRUE(Shown().isEmpty()) << "a rebuild in file mode says nothing";
  // Row 3 holds the first sheet change, so M1 is on row 4. Unlike the new project of the previous
  // test, column E of the macro row still carries its sheet, A.
  EXPECT_EQ(Openpyxl(file, "print(ws['E4'].value, ws['B4'].value, ws['O4'].value)"), "A M1 10")
      << "a rebuild keeps the sheet data of the macros";

  // The drawing's values changed: the update writes them into the rows of the identifiers.
  form->StartScan(1);
  sptest::AnswerNextFileDialog(file);
  // M2 comes before M1 and both claim index 1, so neither order nor index could put the values
  // right; only the identifier leads each one to its row.
  for (const auto& [id, value] : {std::pair{"M2", "25"}, std::pair{"M1", "15"}}) {
    TAttr* chain = MacroChain("MOTORE", 2, id, 1, "0;0;1;1", "A", "", value);
    form->LoadMacroFromDwg(chain);
    qn::TextListFree(chain);
  }
  form->LoadMacroFromDwg(nullptr);
  // The list was not cleared after the rebuild, so the single text belongs to the update alone.
  EXPECT_EQ(Shown(), QStringList{"Operazione completata."});
  // The rows are 4 for M1, 5 for M2, 6 for the change to sheet B and 7 for M3. M1 goes from 10 to
  // 15 and M2 from 20 to 25, while M3 was not reported this time and keeps its 30.
  EXPECT_EQ(Openpyxl(file, "print(ws['O4'].value, ws['O5'].value, ws['O7'].value)"), "15 25 30");
  form->close();
}

TEST_F(MacroGeneratorForm, ARevisionCheckWithNothingExpiredSaysSoAndBuildsNothing) {
  TFormMacroGenerator* form = NewWindow();
  form->StartScan(3);
  ScanSheets(*form, 2);
  EXPECT_EQ(Shown(), QStringList{"Nessun macroblocco da sostituire."});
  // 11 is the request for the scan itself; its being there still shows that no instruction
  // followed it.
  EXPECT_EQ(WrittenOperation(), "11");

  // Copies drawn at revision 1 of a macro now at 2: listed ticked; the user confirms.
  boxes.clear();
  // The answer to the confirmation is queued along with the editor action below, as both are
  // needed within the one ScanSheets call.
  boxes.queueAnswer(win::IDYES);
  form->StartScan(3);
  int rows = -1;
  OnModalEditor([&](TFormMacroStepList* editor) {
    rows = editor->RowCount();
    editor->ButtonOK->click();
  });
  ScanSheets(*form, 1);
  // Three rows for three copies: this list has no sheet-change rows, unlike the five rows the same
  // scan gives for a new project.
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(Shown(), QStringList{"Macroblocchi in revisione: 3. Avviare la procedura di sostituzione?"});
  // The request to scan, 11, has been replaced by the instruction for the substitution, which
  // needs both the editor's OK and the Yes.
  EXPECT_EQ(WrittenOperation(), "15");
  form->close();
}

TEST_F(MacroGeneratorForm, InApplicationModeWithoutExcelTheBuildStopsWithItsMessage) {
  qn::RegWriteInt("Software\\Norvane\\R12.2\\All Products", "QnDebug", 1);
  TFormMacroGenerator* form = NewWindow();
  // Overrides the file mode set by NewWindow. No file dialog answer is queued, since the build
  // ends at the message before asking for anything.
  form->XlsIO().SetXlsMode(1);
  qn::IniWriteStr(qn::DragIniFileName(), "General", "Operation", "99");
  form->ActionBuildDwg->trigger();
  EXPECT_EQ(Shown(), QStringList{"Non è attiva alcuna finestra di Excel da cui importare i dati."});
  EXPECT_TRUE(form->MemoLog->toPlainText().endsWith("Lettura del file di progetto annullata."));
  EXPECT_EQ(WrittenOperation(), "99");
  form->close();
}

// A new project: a cancelled file dialog goes back to the editor with the steps kept; the
// second confirmation writes the file.
TEST_F(MacroGeneratorForm, ANewProjectIsAskedAgainUntilItsFileIsWritten) {
  TFormMacroGenerator* form = NewWindow();
  // A leftover step from earlier work, there to prove that creating a project clears the list
  // before the editor opens.
  form->StepList().AddSheetStep()->Sigla = "old";
  const QString file = dir + "/creato.xlsx";
  int shown = 0;
  // Declared ahead of the first action because that one refers to it. It holds references to shown
  // and file, which stay alive since both editors run within the trigger call below.
  std::function<void(TFormMacroStepList*)> second = [&](TFormMacroStepList* editor) {
    ++shown;
    EXPECT_EQ(editor->RowCount(), 1) << "the step added the first time is kept";
    sptest::AnswerNextFileDialog(file);
    editor->ButtonOK->click();
  };
  OnModalEditor([&](TFormMacroStepList* editor) {
    ++shown;
    EXPECT_EQ(editor->RowCount(), 0) << "a new project starts empty";
    editor->ActionSheet->trigger();
    sptest::CancelNextFileDialog();
    // An action serves one window only, so the second is armed from inside the first, before the
    // OK that leads to the cancelled dialog and the reopened editor.
    OnModalEditor(second);
    editor->ButtonOK->click();
  });
  form->ActionCreateXls->trigger();
  // The trigger returns only once the file is written, so by now the editor must have been seen
  // twice: once before the cancelled dialog and once after.
  EXPECT_EQ(shown, 2);
  // One step gives one row: row 3, the first data row, is also the last.
  EXPECT_EQ(Openpyxl(file, "print(ws.max_row, ws['A3'].value)"), "3 #SH");
  form->close();
}

TEST_F(MacroGeneratorForm, ThePlcSwitchTurnedOffStaysOffAndIsNotWrittenAtStart) {
  const QString key = MacroGeneratorRegKey();
  qn::RegWriteBool(key, "EnablePlc", true);
  TFormMacroGenerator* form = NewWindow();
  EXPECT_TRUE(form->ActionEnablePlc->isChecked());
  EXPECT_TRUE(form->PlcSourceRegistered());
  form->ActionEnablePlc->trigger();
  EXPECT_FALSE(form->PlcSourceRegistered());
  form->close();
  // The default passed is the opposite of the expected value, so a missing entry would fail the
  // test; the false must really have been stored. The last check of this test does the same with a
  // default of false.
  EXPECT_FALSE(qn::RegReadBool(key, "EnablePlc", true));

  form = NewWindow();
  EXPECT_FALSE(form->ActionEnablePlc->isChecked());
  EXPECT_FALSE(form->PlcSourceRegistered());
  form->close();
  // Opening reads the switch and never stores it: a value set meanwhile stays.
  qn::RegWriteBool(key, "EnablePlc", true);
  form = NewWindow();
  // setChecked emits toggled but not triggered, which comes from a user's click or trigger(). The
  // switch changes here without the user's action, and the stored value must stay true.
  form->ActionEnablePlc->setChecked(false);
  delete form;
  EXPECT_TRUE(qn::RegReadBool(key, "EnablePlc", false));
}

// The dispatcher reaches the docked generator when no free-standing one is open.
TEST_F(MacroGeneratorForm, TheDockedWindowTakesTheCadDataAndTheDispatchersLines) {
  qn::RegWriteInt("Software\\Norvane\\R12.2\\All Products", "QnDebug", 1);
  qn::macros::SetMacroServices(&LibraryMacroServices());
  QWidget pane;
  pane.resize(300, 520);
  pane.show();
  const win::HWND paneWindow = win::WindowForWidget(&pane);
  TAttr* data = Chain({"1", "0", "0", "841", "594", "4"});
  const win::HWND handle = qn::partkit::GetMacroGeneratorDocked(paneWindow, data);
  ASSERT_NE(handle, 0u);
  // A second request for the same pane gives the handle already made and does not build another
  // window.
  EXPECT_EQ(qn::partkit::GetMacroGeneratorDocked(paneWindow, data), handle) << "made once";
  qn::TextListFree(data);
  auto* docked = qn::partkit::KeptFormAs<qn::macros::TMacroGeneratorForm>(qn::partkit::TKeptFormSlot::MacroGeneratorDocked);
  ASSERT_NE(docked, nullptr);
  // The slot knows the form by its interface, so the real widget is looked up among the children
  // of the pane it was docked in.
  auto* form = pane.findChild<TFormMacroGeneratorDocked*>();
  ASSERT_NE(form, nullptr);
  TFormMacroGenerator* child = form->ChildForm();
  ASSERT_NE(child, nullptr);
  // Follows from the first value of the chain, "1"; the next four give the area of 841 by 594.
  EXPECT_TRUE(child->UseSheetUbiFun());
  EXPECT_EQ(child->Area(), QRectF(0, 0, 841, 594));

  qn::partkit::UndockForm(form);  // the slot is told
  // With the slot empty, the next request has to build a new window, so the form must be looked up
  // again: the earlier pointer is no longer the docked one.
  EXPECT_EQ(qn::partkit::KeptForm(qn::partkit::TKeptFormSlot::MacroGeneratorDocked), nullptr);
  data = Chain({"0"});
  ASSERT_NE(qn::partkit::GetMacroGeneratorDocked(paneWindow, data), 0u);
  qn::TextListFree(data);
  form = pane.findChild<TFormMacroGeneratorDocked*>();
  ASSERT_NE(form, nullptr);
  // The buffer has the full fixed size of the interface and is filled with zeros, so the 16-bit
  // text copied to its start stays terminated.
  std::vector<char16_t> text(PARTKIT_MACROUTILS_TEXT_CHARS, 0);
  const std::u16string line = u"Riga del CAD";
  std::copy(line.begin(), line.end(), text.begin());
  // Operation 9 carries a line of text for the log; with no free-standing window open it must land
  // in the docked one.
  EXPECT_EQ(qn::partkit::RunMacroOperation(0, nullptr, 9, reinterpret_cast<qn_attr_char*>(text.data()), nullptr), 1);
  EXPECT_EQ(form->ChildForm()->MemoLog->toPlainText(), "Riga del CAD");
  TAttr* none = nullptr;
  // Operation 6 carries a macro chain by address. A null chain inside it is the end of the scan,
  // the same signal that ScanSheets gives directly.
  EXPECT_EQ(qn::partkit::RunMacroOperation(0, nullptr, 6, nullptr, &none), 1) << "the end of an empty scan";
  qn::partkit::FreeKeptForm(qn::partkit::TKeptFormSlot::MacroGeneratorDocked);
  EXPECT_EQ(pane.findChild<TFormMacroGeneratorDocked*>(), nullptr);
  // The services are a global setting, so they are taken out again for the tests that follow.
  qn::macros::SetMacroServices(nullptr);
}

// Pictures for a person: the free-standing window, the same with the log of debug mode, and
// the window docked in a pane.
TEST_F(MacroGeneratorForm, BothWindowsAreGrabbed) {
  const QString screens = ScreensDir();
  TFormMacroGenerator* form = NewWindow();
  form->resize(280, 380);
  form->show();
  // Lets pending layout and paint events run, so that the picture and the positions checked below
  // are the final ones.
  QApplication::processEvents();
  const QImage plain = form->grab().toImage();
  ASSERT_TRUE(plain.save(screens + "/macro_generator.png"));
  EXPECT_FALSE(form->PanelLog->isVisible());
  // QRect::right() is the last pixel inside the button, hence the extra 1: a right edge of 99 and
  // a left edge of 102 leave 2 free pixels, the least accepted.
  EXPECT_GE(form->SBProjectEx->geometry().left() - form->SBProject->geometry().right() - 1, 2);
  EXPECT_EQ(form->SBBuildDWG->geometry().left(), form->ScaleValue(8));
  form->close();

  qn::RegWriteInt("Software\\Norvane\\R12.2\\All Products", "QnDebug", 1);
  QWidget pane;
  pane.resize(300, 560);
  pane.show();
  auto* docked = new TFormMacroGeneratorDocked;
  const win::HWND handle = qn::partkit::DockFormIntoHost(win::WindowForWidget(&pane), docked);
  win::RECT bounds{0, 0, 300, 560};  // the pane tells where the form goes
  // SendMessage returns after the message has been handled, so pointing it at a local rectangle is
  // enough.
  win::SendMessage(handle, qn::partkit::DOCK_MSG_BOUNDS, 0, reinterpret_cast<win::LPARAM>(&bounds));
  TAttr* data = Chain({"0", "0", "0", "420", "297"});
  docked->Init(data);
  qn::TextListFree(data);
  docked->ChildForm()->DoNotifyDebug("Rilevato macroblocco: MOTORE, foglio: A.");
  QApplication::processEvents();
  // The inner window fills the whole area given in the bounds message, with no margin left around
  // it.
  EXPECT_EQ(docked->ChildForm()->geometry(), QRect(0, 0, 300, 560));
  EXPECT_EQ(docked->ChildForm()->ScrollBox->geometry().top(), 0);
  ASSERT_TRUE(pane.grab().toImage().save(screens + "/macro_generator_docked.png"));
  // Undocked while the pane still exists, before it goes out of scope at the end of the test.
  qn::partkit::UndockForm(docked);
}

// Runs a separate C program that is given the path of the library, so the chain layout is
// exercised from outside C++. The exit code alone could hide an early stop, so the output must
// also end with "done".
TEST(MacroGeneratorDocked, AHostInCDocksItWithAChainBuiltAtItsOffsets) {
  const parttest::TProgramRun host =
      parttest::RunInLocale(qntest::binDir() + "/components_macro_generator_c_host",
                            {qntest::binDir() + "/Partkit122.so"}, "C.UTF-8", {"QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(host.exitCode, 0) << host.output.toStdString() << host.errors.toStdString();
  EXPECT_TRUE(host.output.endsWith("done\n")) << host.output.toStdString();
}
