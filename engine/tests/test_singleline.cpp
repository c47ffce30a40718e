// The single-line run behind headless operation 4: the distribution dialog loop of a
// stand-in installation-data library, the settings and run options it reads, the supply data
// through a stand-in of the supply/load library's ini service, the line records, the
// supply/load links of drawn entities read back by ezdxf, and the attribute-chain routines.
#include "drawcore.h"

#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "engine/env/drawing_save.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/auxiliary_requests.h"
#include "engine/singleline/cable_formation.h"
#include "engine/singleline/column_body.h"
#include "engine/singleline/column_layout.h"
#include "engine/singleline/ansi_table.h"
#include "engine/singleline/descriptive_table.h"
#include "engine/singleline/device_slots.h"
#include "engine/singleline/line_ends.h"
#include "engine/singleline/mv_cells.h"
#include "engine/singleline/load_end_texts.h"
#include "engine/singleline/symbol_tags.h"
#include "engine/objects/block_attributes.h"
#include "engine/singleline/conductors.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_geometry.h"
#include "engine/singleline/board_sheet.h"
#include "engine/singleline/origin_table.h"
#include "engine/tables/drawn_table.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/singleline/protection_symbols.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/env/project_tables.h"
#include "engine/util/string_table.h"
#include "engine/singleline/line_record.h"
#include "engine/singleline/single_line_run.h"
#include "engine/singleline/supply_data.h"
#include "engine/singleline/text_extents.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/win/file_names.h"
#include "platform/win/ini_file.h"
#include "platform/win/library_loader.h"

#include "drawcore_host.h"
#include "tagged_block.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>

namespace {

using namespace engine;
using dctest::Sibling;

// The function-local static loads the stub on the first call and keeps that one object until the
// process ends, so what it records and any failure it was told to play outlive a test. SetUp
// therefore resets it, and a test that compares Calls() has to know which earlier calls are still
// in the log.
Sibling& Toolbench() {
  static Sibling stub(QN_TOOLBENCH_STUB);
  return stub;
}
// Callers get the object by reference and use its module member directly: the test that runs
// without this library frees the module and loads it again through that member. A copy of the
// object would go on holding the old module.
Sibling& Plantdesk() {
  static Sibling stub(QN_PLANTDESK_STUB);
  return stub;
}
Sibling& Sidetools() {
  static Sibling stub(QN_SIDETOOLS_STUB);
  return stub;
}

// Both lists have a deliberate gap. VLinee has Rec0, Rec1, Rec2 and Rec4, and the run counts three
// lines because reading stops at the missing Rec3; UBIC has keys 0, 1 and 3, so Q1 and Q2 are
// loaded and Q9 is not. Rec2 also quotes its first field, which has to parse as the number 2.
// Changing a record here changes the line counts expected in several tests.
const QByteArray kDrag =
    "[Drag]\r\nMultif=1\r\nWithUbic=0\r\nFromSheet=10\r\n"
    "[VLinee]\r\nRec0=0;0;1\r\nRec1=1;1;2;0;0;0;0;0;0;0\r\nRec2=\"2\";2;2\r\nRec4=2\r\n"
    "[UBIC]\r\n0=U;Q1;Quadro uno\r\n1=U;Q2;Quadro due\r\n3=U;Q9;Mai letto\r\n";

// What the drawing pieces saw while they ran: the ReactWire setting and the
// CommandListRequest of the main settings file.
QStringList g_seen;
// Reads the file afresh at each call, so the value is what another program would find at that
// moment. The default "none" keeps a deleted key apart from the 0 written during a run and from
// the 7 that SetUp put there.
QString CommandListRequest() {
  return win::GetPrivateProfileString(QStringLiteral("AutoCAD"), QStringLiteral("CommandListRequest"), QStringLiteral("none"),
                                      SuitePaths().MainIniFile);
}
// Stands in for a drawing piece and notes the state in the middle of the run. With ReactWire 1 and
// CommandListRequest 7 before the run, an entry such as "Rete 0 0" shows that both are switched to
// 0 while pieces draw; the tests then check separately that 1 and 7 are back. Returning true lets
// the run go on to the next line.
bool SeeAndDraw(TSingleLineContext&, TSingleLineItem& item) {
  g_seen << QStringLiteral("%1 %2 %3").arg(item.SIG_UTE).arg(EngineSettings().ReactWire).arg(CommandListRequest());
  return true;
}
// An exception is the one way out that passes no return statement of the run, so it shows whether
// the two settings are put back by something that also works while the stack unwinds.
bool ThrowWhileDrawing(TSingleLineContext&, TSingleLineItem&) { throw std::runtime_error("kit error"); }
// Returning false reports that the board's sheet could not be started, which ends the drawing part
// of the run early.
bool FailBoard(TSingleLineContext&, bool) { return false; }
// Adds to the same g_seen list as SeeAndDraw. A test that uses both gets one list in the order the
// run called them, and must count the word "board" rather than the entries.
bool CountBoard(TSingleLineContext&, bool) {
  g_seen << QStringLiteral("board");
  return true;
}
// Sets the voltage kind in the context and starts no sheet of its own, so what the run does
// afterwards depends on VoltageKind alone and not on the records of the table.
bool MediumVoltageBoard(TSingleLineContext& context, bool) {
  context.VoltageKind = 1;
  return true;
}

// A drawing of a job folder, current as the headless database; a common folder with the main
// settings file; the supply/load file Impianti/Prova.upex with two records and its ini.
class SingleLine : public ::testing::Test {
 protected:
  // The utilities library takes the suite's folders at its first call: one common folder
  // serves the whole process.
  static void SetUpTestSuite() {
    if (!common.isEmpty()) return;  // a suite built on this one keeps the folder
    // freshDir gives a folder for this process run, and the static member keeps its path for the
    // fixtures derived from this one, whose suites call this function again through inheritance.
    common = qntest::freshDir(QStringLiteral("common"));
    // The two registry values have to exist before LoadSuitePaths reads them. Written later, the
    // suite paths would be resolved without the test's common folder, and MainIniFile, which SetUp
    // writes through SuitePaths(), would lie somewhere else.
    qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), common, false);
    qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), common);
    LoadSuitePaths();
    Toolbench();
    Plantdesk();
    Sidetools();
  }
  void SetUp() override {
    // The settings file is written again before each test because many tests replace it.
    // CommandListRequest=7 is a value the run itself does not write, which makes its return
    // visible, and Mark=0 keeps the links of drawn loads out of the dialog; a test that wants them
    // rewrites the file without that key.
    qntest::writeFile(SuitePaths().MainIniFile, "[AutoCAD]\r\nCommandListRequest=7\r\n[Calculation]\r\nMark=0\r\n");
    job = qntest::freshDir(QStringLiteral("job"));
    db = dk::DkDatabase::create();
    // The database must be the current one before the next line, because PrepareDrawingDatabase
    // takes just a path, as the drawing variable functions take just names: they work on whichever
    // database is current.
    SetCurrentDrxDb(db.get());
    PrepareDrawingDatabase(job + QStringLiteral("/S1.dwg"));
    EngineSettings().DragIniFile = job + QStringLiteral("/DRAG01.INI");
    // Starts at 1 so that the 0 seen inside a run and the 1 expected afterwards are different
    // values. The setting is process-wide and would otherwise carry over what the previous test
    // left.
    EngineSettings().ReactWire = 1;
    // The calculation settings live in one module-wide record. Reading them after the file was
    // written drops what an earlier test assigned by hand, such as LeadIn 0 or another DeltaJump.
    ReadSingleLineCalcSettings();
    // The file chosen in the dialog is remembered beyond a run and is handed to the next dialog.
    // Without clearing it, the first dialog call of a test would show the previous test's path
    // where the expectations have an empty field.
    SingleLineUpeFile().clear();
    QDir().mkpath(job + QStringLiteral("/Impianti"));
    upe = job + QStringLiteral("/Impianti/Prova.upex");
    FillUpe({QStringLiteral("M1"), QStringLiteral("M2")});
    // The values are chosen so that each choice of the supply reader shows. The unprefixed keys
    // describe a single-phase supply with two different currents, 6 and 10, and the F2_ keys a
    // medium-voltage one without a name of its own, so a title or current taken from the wrong key
    // gives a different result.
    qntest::writeFile(job + QStringLiteral("/Impianti/Prova.ini"),
                      "[Dati globali]\r\nTipo fornitura=BASSA TENSIONE\r\nSistemaFornitura=1\r\nV2=400\r\n"
                      "bFornituraMonofase=1\r\nIctof_K1=6\r\nIccTri=10\r\nF2_IccTri=22\r\nF2_Tipo fornitura=MEDIA TENSIONE\r\n"
                      "NomeFornitura=Rete\r\n");
    SingleLineSeamCalls().clear();
    // The seams are a process-wide table of replaceable drawing pieces. The copy taken here,
    // before a test or a derived fixture replaces any, is what TearDown puts back, and
    // SingleLineSlots also uses it to undo the replacements of the fixture below it.
    saved = SingleLineSeams();
    g_seen.clear();
    for (Sibling* s : {&Toolbench(), &Plantdesk(), &Sidetools()}) s->Reset();
    // A null name cancels the order to fail a table's opening. The order sits in the stub and
    // would otherwise reach the next test, where an unrelated table would then not open.
    Toolbench().Proc<void (*)(const char*)>("StubFailOpen")(nullptr);
  }
  void TearDown() override {
    // Both steps concern state that outlives the fixture. The seams may point to a test's lambdas,
    // and the current database is a raw pointer into db, which the fixture frees after this
    // function; clearing it first keeps the engine from holding a pointer to a deleted drawing.
    SingleLineSeams() = saved;
    SetCurrentDrxDb(nullptr);
  }
  // Writes the table through the library's own functions instead of the engine's, so the data
  // under test does not depend on the code under test. Each record gets a RAG_UTE and nothing
  // else, which is why the loads of the plain runs show an empty SIG_UTE.
  void FillUpe(const QStringList& codes) {
    auto tablekit = win::LoadLibrary(QStringLiteral("Tablekit122.so"));
    auto open = Toolbench().Proc<int32_t (*)(const char16_t*, void**, const char16_t*, int32_t)>("QnDbOpen");
    auto appendStart = reinterpret_cast<int32_t (*)(void*, int32_t)>(win::GetProcAddress(tablekit, "d4appendStart"));
    auto append = reinterpret_cast<int32_t (*)(void*)>(win::GetProcAddress(tablekit, "d4append"));
    auto assign = reinterpret_cast<int32_t (*)(void*, const char16_t*, const char16_t*)>(win::GetProcAddress(tablekit, "DbAssign"));
    auto close = reinterpret_cast<int32_t (*)(void**)>(win::GetProcAddress(tablekit, "d4close"));
    void* table = nullptr;
    // ASSERT_EQ leaves this helper only; the calling SetUp or test goes on. A failure here is
    // reported, but the run that follows then works on a table without the records.
    ASSERT_EQ(open(u"PROJECT.UPE", &table, reinterpret_cast<const char16_t*>(upe.utf16()), 0), 0);
    for (const QString& code : codes) {
      // A record is made in three steps: appendStart begins it, assign fills its fields by name,
      // and append stores it. Assigning before appendStart would change the record the table
      // stands on instead of a new one.
      appendStart(table, 0);
      assign(table, u"RAG_UTE", reinterpret_cast<const char16_t*>(code.utf16()));
      append(table);
    }
    // The table has to be closed before a run, so that the records are stored and the run opens
    // the file itself. The call takes the address of the handle, not the handle.
    close(&table);
  }
  // Scripts the dialog and runs operation 4 through the export.
  int32_t Run(std::vector<int32_t> answers, const QByteArray& drag = kDrag, const QString& file = QString()) {
    // An empty file argument means the fixture's own table, so most tests name no file and get M1
    // and M2.
    const QString chosen = file.isEmpty() ? upe : file;
    Plantdesk().Proc<void (*)(const int32_t*, int32_t, const char*, const char*, const char16_t*)>("StubScript")(
        answers.data(), int32_t(answers.size()), EngineSettings().DragIniFile.toUtf8().constData(), drag.constData(),
        reinterpret_cast<const char16_t*>(chosen.utf16()));
    // Only the table stub is reset, after the script and just before the operation, so its log
    // begins with the run and leaves out the tables a test filled beforehand. The dialog's log is
    // kept: a test that runs the operation several times resets that one itself.
    Toolbench().Reset();
    // The export takes a pointer to writable UTF-16 text, hence a local string and not a literal.
    // It lives until the operation has returned.
    std::u16string text = u"OPS";
    return ::DrxOperation(db.get(), 4, text.data());
  }
  // The log gathers the dialog calls of all runs since the stub was last reset, one "dlg(...)"
  // entry per call, closed by a semicolon.
  QString Dialogs() const { return Plantdesk().Calls(); }
  int Count(const QString& calls, const QString& what) const { return int(calls.count(what)); }

  // One path for the whole process: the member is static and inline, so the fixtures derived from
  // this class share it, and its being non-empty is the sign that the setup was done.
  static inline QString common;
  QString job, upe;
  // Owns the drawing. The engine knows it by raw pointer through SetCurrentDrxDb, so replacing
  // this pointer has to be followed by naming the new database as current.
  std::unique_ptr<dk::DkDatabase> db;
  TSingleLineSeams saved;
};

TEST_F(SingleLine, SingleLineDialogLoopAnswersAndModes) {
  // Replacing the board and column pieces leaves the dialog loop and the choice of mode as the
  // parts under test; nothing needs a symbol library or a sheet.
  SingleLineSeams().StartBoardSheet = CountBoard;
  SingleLineSeams().DrawLoadColumn = [](TSingleLineContext&, TSingleLineItem&) {
    SingleLineSeamCalls() << QStringLiteral("DrawLoadColumn");
    return true;
  };
  // The four answers are taken one after the other: 1013 draws, 0 starts no run, 1015 reads
  // without drawing, and 1064 draws and ends the loop. The operation returns the last answer.
  const int32_t result = Run({1013, 0, 1015, 1064});
  EXPECT_EQ(result, 1064);
  const QStringList dialogs = Dialogs().split(u';', Qt::SkipEmptyParts);
  // Four answers give four calls of the dialog, and a fifth call closes it. The assertion stops
  // the test here, since the following lines index into the list.
  ASSERT_EQ(dialogs.size(), 5) << Dialogs().toStdString();
  EXPECT_EQ(dialogs[0], QStringLiteral("dlg(0,S1,OPS,,0,)"));
  EXPECT_EQ(dialogs[1], QStringLiteral("dlg(0,S1,OPS,%1,0,)").arg(upe)) << "the file the dialog chose comes back to it";
  // The closing call differs from the others in its first argument, 1, and passes null for the
  // texts and the chain that an open dialog receives.
  EXPECT_EQ(dialogs[4], QStringLiteral("dlg(1,S1,null,null,0,null)"));
  // The chosen path is kept in the drawing as well as in memory, so it is known after the drawing
  // was saved and opened again.
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("LASTUPE")), upe);
  // Modes 1, none, 2, 1: three runs open DEF008, the two drawing ones start a board.
  EXPECT_EQ(g_seen.count(QStringLiteral("board")), 2) << SingleLineSeamCalls().join(u'|').toStdString();
  // Two drawing runs with the three lines of kDrag each give 6 calls. The reading run in between
  // must add none, and neither must the answer 0.
  EXPECT_EQ(SingleLineSeamCalls().filter(QStringLiteral("DrawLoadColumn")).size(), 6);
  EXPECT_EQ(EngineSettings().ReactWire, 1);
  EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));
}

TEST_F(SingleLine, SingleLineDrawingRunReadsOnceAndShowsProgress) {
  SingleLineSeams().DrawLoadColumn = SeeAndDraw;
  EXPECT_EQ(Run({1064}), 1064);
  const QString tables = Toolbench().Calls();
  // The device catalogue is opened once for the run and not once per line. Three lines would
  // otherwise show three openings in the log.
  EXPECT_EQ(Count(tables, QStringLiteral("open(DEF008.DBF)")), 1) << tables.toStdString() << SingleLineSeamCalls().join(u'|').toStdString();
  // Progress begins with the number of lines, 3, then takes one step per line and ends with a
  // closing call. A line skipped or reported twice changes the number of middle calls. The log
  // must end so, which also shows that no table is opened after the last step.
  EXPECT_TRUE(tables.endsWith(QStringLiteral("prog(0,3);prog(1,0);prog(1,0);prog(1,0);prog(2,0);"))) << tables.toStdString();
  // The first line has record 0, the supply, whose tag is the name from the ini file, Rete. The
  // other two lines are M1 and M2, for which the table holds no SIG_UTE, so their part in front of
  // the settings is empty.
  EXPECT_EQ(g_seen, (QStringList{"Rete 0 0", " 0 0", " 0 0"})) << SingleLineSeamCalls().join(u'|').toStdString();
  QString sheet;
  ASSERT_TRUE(GetCurrentSheetNumber(sheet));
  EXPECT_EQ(sheet.trimmed(), QStringLiteral("10")) << "FromSheet names the first sheet";
  // The location codes up to the first missing key.
  TAttr* codes = nullptr;
  // The run has stored the codes of the hand-off file in the drawing; reading them back here goes
  // through the drawing and not through the file.
  LoadLocFuncCodes(codes, kLocationCodes);
  QStringList tags;
  for (TAttr* node = codes; node; node = node->Next) tags << qn::AttrTag(*node);
  // The chain belongs to the caller. The tags were copied into the list before, so the chain can
  // go, and sorting the list afterwards makes the comparison independent of the order in which the
  // chain is built.
  FreeAttrChain(&codes);
  tags.sort();
  EXPECT_EQ(tags, (QStringList{"Q1", "Q2"}));
  EXPECT_EQ(EngineSettings().ReactWire, 1);
  EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));
}

// The single-line layout of a run begins with the origin table due.
TEST_F(SingleLine, SingleLineLayoutBeginsWithTheOriginTableDue) {
  // A lambda that converts to a plain function pointer cannot capture, so the list it writes to
  // has to be static. It is emptied at the start because a static list keeps its entries when the
  // test is repeated in one process.
  static QStringList due;
  due.clear();
  SingleLineSeams().StartBoardSheet = CountBoard;
  // The replacement notes the flag and clears it, as a piece that drew the table would. The result
  // 1, 0, 0 over the three lines shows that the run sets the flag at its beginning and does not
  // set it again between lines.
  SingleLineSeams().LayOutSingleLine = [](TSingleLineContext&, TSingleLineItem&) {
    due << QString::number(SingleLineLayout().OriginTableDue);
    SingleLineLayout().OriginTableDue = false;
    return TLayOutResult::kDone;
  };
  QByteArray drag = kDrag;
  // Multif picks the layout: with 1 the run calls DrawLoadColumn per line, with 0 it calls
  // LayOutSingleLine, the piece replaced here. Without this change the list would stay empty.
  drag.replace("Multif=1", "Multif=0");
  EXPECT_EQ(Run({1064}, drag), 1064);
  EXPECT_EQ(due, (QStringList{"1", "0", "0"}));
}

// The first board takes the run option FromSheet for its title page whenever there is a title
// page, also when the option is empty (the sheet then comes after the last one).
TEST_F(SingleLine, SingleLineFirstBoardUsesFromSheetForItsTitlePage) {
  static QStringList used;
  // The setting is text in the ini file and the flag handed to the board piece is expected as the
  // same text, so the loop value serves both as input and as expected result.
  for (const char* titlePage : {"1", "0"}) {
    used.clear();
    qntest::writeFile(SuitePaths().MainIniFile,
                      QByteArray("[AutoCAD]\r\nCommandListRequest=7\r\n[Calculation]\r\nTitlePage=") + titlePage + "\r\n");
    // The flag is the piece's second argument. Noting it for each board and checking the first
    // entry alone leaves open what later boards receive.
    SingleLineSeams().StartBoardSheet = [](TSingleLineContext&, bool useFromSheet) {
      used << QString::number(useFromSheet);
      return true;
    };
    QByteArray drag = kDrag;
    // Both replacements are needed. A title page requires WithUbic, so with 0 the flag would be 0
    // in both passes, and the empty FromSheet shows that the flag follows the title page and not
    // the presence of a sheet number.
    drag.replace("WithUbic=0", "WithUbic=1").replace("FromSheet=10", "FromSheet=");
    EXPECT_EQ(Run({1064}, drag), 1064);
    // value(0) gives an empty text when no board was started, so such a run fails the comparison
    // instead of reading outside the list.
    EXPECT_EQ(used.value(0), QString::fromLatin1(titlePage)) << titlePage;
  }
}

// The board's voltage picks the sheet kind: the medium-voltage sheet carries the internal
// table NBLKINT1 where the low-voltage one carries NBLKINT.
TEST_F(SingleLine, SingleLineSheetKindByVoltage) {
  // The two names belong to no block of a library, so the engine reports them in a message box
  // when a sheet asks for them. The boxes therefore tell which variable the sheet was built from,
  // without looking into the drawing.
  SetDrawingVariable(QStringLiteral("NBLKINT"), QStringLiteral("TAB_BT"));
  SetDrawingVariable(QStringLiteral("NBLKINT1"), QStringLiteral("TAB_MT"));
  for (bool medium : {false, true}) {
    SCOPED_TRACE(medium ? "medium voltage" : "low voltage");
    // The order of the loop matters: the first pass uses the board piece the run normally has, and
    // the second replaces it for the rest of the test. With the passes swapped, the replacement
    // would still be in place for the low-voltage one.
    if (medium) SingleLineSeams().StartBoardSheet = MediumVoltageBoard;
    // The log is made inside the loop, so each pass checks its own boxes; one log around both
    // passes would hold both names after the second.
    dctest::BoxLog boxes;
    Run({1064});
    const QString shown = boxes.boxes.join(u'\n');
    // The two checks together ask for one name and not the other. A sheet that looked for both
    // table blocks, or for none, fails in one of them.
    EXPECT_EQ(shown.contains(QStringLiteral("TAB_MT")), medium) << shown.toStdString();
    EXPECT_EQ(shown.contains(QStringLiteral("TAB_BT")), !medium) << shown.toStdString();
  }
}

// With Mark on the dialog is handed the links of the loads already drawn, and the chain is
// freed after each answer (ASan tells a leak).
TEST_F(SingleLine, SingleLineDialogGetsTheDrawnLoads) {
  // The file is written without the Mark key, which leaves marking on, and the settings are read
  // again at once because SetUp had already read Mark=0 into the shared record.
  qntest::writeFile(SuitePaths().MainIniFile, "[AutoCAD]\r\nCommandListRequest=7\r\n");
  ReadSingleLineCalcSettings();
  const dk::DkObjectId block = MakeTaggedBlock(*db, QStringLiteral("UTENZA"));
  for (int n = 0; n < 2; ++n) {
    dk::DkObjectId reference;
    ASSERT_TRUE(InsertBlockReference(block, {}, reference, db.get(), 0, 1));
    // The link stored with the reference is what makes it a drawn load for the dialog; two plain
    // insertions of the block would not be counted. The call is given M0 and M1, and the codes
    // need not exist in the table.
    SetUpeLink(reference, QStringLiteral("M%1").arg(n), 18, upe, false);
  }
  EXPECT_EQ(Run({1061}), 1061);
  // The fifth argument in the log is the number of loads handed over, here 2. In the other tests
  // the same place shows 0, because Mark is off there.
  EXPECT_TRUE(Dialogs().startsWith(QStringLiteral("dlg(0,S1,OPS,,2,);"))) << Dialogs().toStdString();
}

TEST_F(SingleLine, SingleLineAnswersThatStopAtOnce) {
  for (int32_t answer : {2, 1061, 1062, 1063}) {
    // Run leaves the dialog's log alone, so it is emptied per answer. Otherwise the second pass
    // would count the calls of both runs, 4 instead of 2.
    Plantdesk().Reset();
    EXPECT_EQ(Run({answer}), answer);
    // One call asks, one call closes. No device catalogue is opened in between, which shows that
    // these answers end the loop before a run begins.
    EXPECT_EQ(Dialogs().count(QStringLiteral("dlg(")), 2) << answer;
    EXPECT_FALSE(Toolbench().Calls().contains(QStringLiteral("DEF008"))) << answer;
  }
}

TEST_F(SingleLine, SingleLineWithoutTheInstallationLibrary) {
  ASSERT_TRUE(win::FreeLibrary(Plantdesk().module));
  dctest::BoxLog boxes;
  std::u16string text = u"OPS";
  EXPECT_EQ(::DrxOperation(db.get(), 4, text.data()), 2);
  // Loaded again before the first assertion that can leave the test. Otherwise a failure would
  // hand the later tests a module that was freed, and every Proc lookup on it would fail.
  Plantdesk().module = win::LoadLibrary(QString::fromUtf8(QN_PLANTDESK_STUB));
  // One message and not several: the failed binding is reported once although the operation would
  // need more than one function of the library.
  ASSERT_EQ(boxes.boxes.size(), 1) << boxes.boxes.join(u'\n').toStdString();
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Plantdesk122"))) << boxes.boxes[0].toStdString();
}

// ReactWire and CommandListRequest come back however a run ends.
TEST_F(SingleLine, SingleLineSettingsRestoredOnEveryWayOut) {
  // The cases hold plain function pointers, so their lambdas capture nothing and receive the
  // fixture as an argument. Each arranges one way for a run to end early: a piece that reports
  // failure, a table that does not open, and an exception.
  struct TCase {
    const char* name;
    void (*arrange)(SingleLine&);
  } cases[] = {
      {"failed board", [](SingleLine&) { SingleLineSeams().StartBoardSheet = FailBoard; }},
      {"missing DEF008", [](SingleLine&) { Toolbench().Proc<void (*)(const char*)>("StubFailOpen")("DEF008.DBF"); }},
      {"throwing piece", [](SingleLine&) { SingleLineSeams().DrawLoadColumn = ThrowWhileDrawing; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs here again although the framework has called it, so each case begins with fresh
    // settings, seams and drawing. It has to come before arrange: it cancels an ordered opening
    // failure and would undo the second case.
    SetUp();
    c.arrange(*this);
    // 1013 begins the run that fails and 1061 would end the loop afterwards. The returned answer
    // is left unchecked, because the three cases are compared by the settings they leave and not
    // by how they end.
    Run({1013, 1061});
    EXPECT_EQ(EngineSettings().ReactWire, 1);
    EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));
    // Puts the seams back before the next SetUp copies them into saved. Without it, the failing
    // board of the first case would be saved as the normal one and would stay for the tests after
    // this.
    TearDown();
  }
}

TEST_F(SingleLine, SingleLineSettingsDefaultsAndScale) {
  ReadSingleLineCalcSettings();
  TSingleLineCalcSettings& s = SingleLineCalcSettings();
  EXPECT_EQ(s.DeltaTopLine, 10);
  EXPECT_EQ(s.DeltaLevel, 15);
  EXPECT_EQ(s.LeadIn, 1);
  EXPECT_EQ(s.Mark, 0);
  // The defaults of the two gaps depend on the kind of symbol library: a share of a length, such
  // as "20 %", for the new one and a fixed "15" for the old one. The members are texts for that
  // reason, and the setting has to be known before the settings are read.
  for (int32_t newLibrary : {1, 0}) {
    EngineSettings().NewLibrary = newLibrary;
    ReadSingleLineCalcSettings();
    EXPECT_EQ(s.DeltaJump, newLibrary ? QStringLiteral("20 %") : QStringLiteral("15"));
    EXPECT_EQ(s.DeltaJoint, newLibrary ? QStringLiteral("50 %") : QStringLiteral("15"));
  }
  {
    // The variable is set before the context is made, because the constructor reads it. The braces
    // end the context before the file is rewritten, so the second context below starts from the
    // new values and nothing of this one is mistaken for them.
    SetDrawingVariable(QStringLiteral("MODULO"), 10.0);
    TSingleLineContext context;
    EXPECT_EQ(context.Module, 10);
    // No scale factor is given, so module and symbol scale stay as they are in the drawing.
    // AltezzaPE is half the module, 5 for 10, and follows when the module is scaled.
    EXPECT_EQ(context.SymbolScale, 1);
    EXPECT_EQ(context.AltezzaPE, 5);
    EXPECT_TRUE(context.NetSwitchMode);
    EXPECT_EQ(context.CurrentBoard, QStringLiteral(":-("));
  }
  // The file sets a factor of 2 and one value of each awkward sort: a switch, a word where a
  // number belongs, and the marker bytes that stand for a missing key. The keys it omits must fall
  // back to their defaults.
  qntest::writeFile(SuitePaths().MainIniFile,
                    "[Calculation]\r\nMultifScale=2\r\nNetSwitchMode=1\r\nPerLivelli=1\r\nTitlePage=1\r\nLineaPE=x\r\n"
                    "DeltaTopLine=\xa7\xa7\r\n");
  SetDrawingVariable(QStringLiteral("MODULO"), 10.0);
  SetDrawingVariable(QStringLiteral("SCALASIM"), 1.0);
  {
    TSingleLineContext context;
    // MultifScale multiplies what the drawing gives: the module becomes 10 x 2 = 20, the symbol
    // scale 1 x 2 = 2, and AltezzaPE, half of the scaled module, 10.
    EXPECT_EQ(context.Module, 20);
    EXPECT_EQ(context.SymbolScale, 2);
    EXPECT_EQ(context.AltezzaPE, 10);
    // The member has the opposite sense of the key: 1 in the file gives false, and the absent key
    // gave true above.
    EXPECT_FALSE(context.NetSwitchMode);
    EXPECT_EQ(context.LineaPE, 0) << "a number that does not parse reads 0";
    // TitlePage=1 was already read from the settings file by the constructor. The run options come
    // from the hand-off file afterwards and can take the title page away again, so their reading
    // has to follow the constructor.
    qntest::writeFile(EngineSettings().DragIniFile, "[Drag]\r\nWithUbic=0\r\n");
    ReadSingleLineRunOptions(context);
    EXPECT_FALSE(context.TitlePage) << "no title page without WithUbic";
    qntest::writeFile(EngineSettings().DragIniFile, "[Drag]\r\nWithUbic=1\r\n");
    ReadSingleLineRunOptions(context);
    EXPECT_TRUE(context.TitlePage);
  }
  ReadSingleLineCalcSettings();
  EXPECT_EQ(s.DeltaTopLine, 10) << "the missing-key marker reads as missing";
  // A scale below zero cannot be used for drawing and is replaced by 1. The emptied file also
  // takes the factor 2 away, so the result is exactly the replacement value.
  SetDrawingVariable(QStringLiteral("SCALASIM"), -1.0);
  qntest::writeFile(SuitePaths().MainIniFile, "");
  TSingleLineContext context;
  EXPECT_EQ(context.SymbolScale, 1);
}

// No fixture is needed: the parser works on texts alone. The cases fix its rules: quotes protect a
// semicolon, a doubled quote stands for one, a line break ends the record, a closing separator
// opens no further field, the tenth field is the last, and an unclosed quote takes the rest.
TEST(SingleLineRecord, FieldsQuotesAndDefaults) {
  struct TCase {
    QString text;
    QStringList fields;
  } cases[] = {
      {QStringLiteral("1;\"a;b\";\"say \"\"hi\"\"\";4"), {"1", "a;b", "say \"hi\"", "4"}},
      {QStringLiteral("1;2\r\n3;4"), {"1", "2"}},
      {QStringLiteral(";;"), {"", ""}},
      {QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12"), {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {QStringLiteral("\"open"), {"open"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitLineRecordFields(c.text), c.fields) << c.text.toStdString();
  // Compare with the record further down: a field that is absent takes its default, which is 1 for
  // LineIndex, while a field that is there but holds no number gives 0.
  const TLineRecord empty = ParseLineRecord(QString());
  EXPECT_EQ(empty.LineRecord, 0);
  EXPECT_EQ(empty.LineIndex, 1) << "a missing LineIndex reads 1";
  // The second field, x, is the one that does not parse. The record has its full ten fields, and 2
  // occurs in the last of them only, so LineBusbar must come from the tenth place.
  const TLineRecord r = ParseLineRecord(QStringLiteral("7;x;3;0;3;1;5;6;1;2"));
  EXPECT_EQ(r.LineIndex, 0) << "a field that does not parse reads 0";
  EXPECT_EQ(r.LineRole, 3);
  EXPECT_EQ(r.LineBusbar, 2);
  // Texts of 10000 and 5000 digits exceed 32 bits by far. The results stop at the limits of the
  // type, with the sign kept, and do not wrap round to some small number that could pass for a
  // record.
  const TLineRecord big = ParseLineRecord(QString(10000, u'9') + QStringLiteral(";-") + QString(5000, u'9'));
  EXPECT_EQ(big.LineRecord, INT32_MAX);
  EXPECT_EQ(big.LineIndex, INT32_MIN);
}

TEST_F(SingleLine, SingleLineSupplyData) {
  TSupplyRun run;
  // Finds the ini file beside the table and decides whether the project is a slave. It must run
  // before ReadSupplyData, which takes the path and that decision from the same run record.
  ReadCountryAndSlaveKeys(run, upe);
  EXPECT_EQ(run.IniPath, job + QStringLiteral("/Impianti/Prova.ini"));
  EXPECT_FALSE(run.Slave);
  // Index 0 stands for the keys without a prefix. The file marks this supply as single-phase, so
  // V2 is the phase voltage, 400 / 1.732 = 230.9 and rounded 231, and the fault current comes from
  // Ictof_K1 = 6 and not from IccTri = 10.
  ReadSupplyData(run, 0);
  EXPECT_TRUE(run.Supply.Present);
  EXPECT_EQ(run.Supply.EarthingSystemText, QStringLiteral("TN"));
  EXPECT_EQ(run.Supply.V2, 231) << "400 / 1.732 rounded";
  EXPECT_EQ(run.Supply.IccTri, 6) << "single phase: the single-phase current";
  EXPECT_EQ(run.Supply.Title, QStringLiteral("Rete"));
  // Index 2 reads the keys that begin with F2_. There is no F2_NomeFornitura yet, so the title
  // falls back to a text for the supply's type.
  ReadSupplyData(run, 2);
  EXPECT_EQ(run.Supply.IccTri, 22) << "F2_IccTri";
  EXPECT_EQ(run.Supply.Type, 1);
  EXPECT_EQ(run.Supply.Title, QStringLiteral("Media tensione"));
  // Only a dot in the file name itself would begin an extension. The dot in the folder a.b is left
  // alone, and since "file" has none, .ini is appended to the whole path.
  EXPECT_EQ(UpeIniPath(QStringLiteral("C:\\a.b\\file")), QStringLiteral("C:\\a.b\\file.ini"));
  // A value as long as the service's buffer takes comes back cut to the title's 255 characters.
  QFile ini(run.IniPath);
  ASSERT_TRUE(ini.open(QIODevice::Append));
  // The line is appended to the end of the file and lands in the right section because [Dati
  // globali] is the last one there.
  ini.write("F2_NomeFornitura=" + QByteArray(2000, 'N') + "\r\n");
  ini.close();
  ReadSupplyData(run, 2);
  EXPECT_EQ(run.Supply.Title, QString(255, u'N'));

  // The drawn supply block's handle goes back to the supply's section.
  const dk::DkObjectId block = AppendToModelSpace(std::make_unique<dk::DkLine>());
  // Resets the log so that the write found below comes from this call. The entity is a plain line
  // and not a block: the handle is still written back, and the call still answers 5100.
  Sidetools().Reset();
  EXPECT_EQ(WriteSupplyBlockAttributes(run, block), 5100);
  // The handle is written in upper-case hexadecimal, the form DXF uses for handles, under the F2_
  // prefix of the supply read last.
  EXPECT_TRUE(Sidetools().Calls().contains(
      QStringLiteral("write(Dati globali,F2_TableId,%1)").arg(QString::number(block.handle, 16).toUpper())))
      << Sidetools().Calls().toStdString();

  // A slave project: the supply line is skipped and the title is the upstream tag.
  qntest::writeFile(job + QStringLiteral("/Impianti/Prova.ini"),
                    "[Slave0]\r\nRAG_UTE_OUT=Q0\r\nSIG_UTE_OUT=Monte\r\n[Dati globali]\r\nNomeFornitura=Rete\r\n");
  // Needed again after the file was replaced: Slave is kept in the run record, and ReadSupplyData
  // alone would go on with the earlier decision.
  ReadCountryAndSlaveKeys(run, upe);
  EXPECT_TRUE(run.Slave);
  ReadSupplyData(run, 0);
  EXPECT_EQ(run.Supply.Title, QStringLiteral("Monte"));
  SingleLineSeams().DrawLoadColumn = SeeAndDraw;
  // kDrag lists the supply and two loads. Now two pieces run instead of three, and neither carries
  // the supply's name.
  Run({1064});
  EXPECT_EQ(g_seen, (QStringList{" 0 0", " 0 0"})) << "no supply line";
}

// Modes 2 and 3 draw nothing yet store the supply in the drawing, as ezdxf finds it.
TEST_F(SingleLine, SingleLineSupplyReachesTheDrawing) {
  // Each answer needs a drawing of its own, since the dictionary left by the first would satisfy
  // the checks for the second. Hence SetUp and TearDown inside the loop.
  for (int32_t answer : {1015, 1035}) {
    SetUp();
    Run({answer, 1061});
    EXPECT_TRUE(SingleLineSeamCalls().filter(QStringLiteral("Draw")).isEmpty());
    const QString dxf = job + QStringLiteral("/S1.dxf");
    dk::writeDxfFile(*db, dxf, dk::DkDxfVersion::kAC1015);
    // An outside reader shows what is stored in the file and not what the engine believes it
    // stored. The script prints the text tags, code 1, of a few records in a fixed order, so the
    // whole output can be compared as one text.
    const QString out = dctest::RunPython(QStringLiteral("import ezdxf,sys\n"
                                                         "d=ezdxf.readfile(sys.argv[1]).rootdict['QNUPEFORNITURA']\n"
                                                         "for k in ('V2','Sistema','SistemaStr','UpeFileName','pot_tr1'):\n"
                                                         "  print(k, [t.value for t in d[k].tags if t.code==1])\n"),
                                          {dxf});
    // Numbers are stored as texts with six decimals, and the supply's file as a path relative to
    // the drawing's folder, written with "./" in front.
    EXPECT_EQ(out.toStdString(),
              "V2 ['231.000000']\nSistema ['1.000000']\nSistemaStr ['TN']\nUpeFileName ['./Impianti/Prova.ini']\n"
              "pot_tr1 ['0.000000']\n");
    TearDown();
  }
}

TEST_F(SingleLine, SingleLineLinksReadBackByEzdxf) {
  QDir().mkpath(job + QStringLiteral("/sub"));
  // The drawing is moved one folder below the job, so a relative path to the table has to climb
  // with ".." and a link stored relative to the wrong folder would show.
  PrepareDrawingDatabase(job + QStringLiteral("/sub/S2.dwg"));
  const auto line = [&] { return AppendToModelSpace(std::make_unique<dk::DkLine>()); };
  // The declarators are initialised from left to right, so the lines enter the model space in this
  // order. The script below prints them in the same order.
  const dk::DkObjectId linked = line(), absolute = line(), emptyCode = line(), codeOnly = line(), none = line();
  // The last argument says whether the path is taken as it stands. With false it is stored
  // relative to the drawing, with true unchanged, as the absolute path two lines on shows.
  SetUpeLink(linked, QStringLiteral("M1"), 10, upe, false);
  SetUpeLink(absolute, QStringLiteral("M2"), 40, QStringLiteral("/Dati/X.UPE"), true);
  SetUpeLink(emptyCode, QString(), 20, upe, false);
  // The three output variables are used for all lookups on purpose. A lookup that finds nothing
  // sets kind to -1, so the 10 of the previous link does not remain and pass for a result.
  QString code, path;
  int32_t kind = 0;
  EXPECT_TRUE(GetUpeLink(linked, code, kind, path));
  EXPECT_EQ(path, upe);
  EXPECT_EQ(kind, 10);
  EXPECT_FALSE(GetUpeLink(none, code, kind, path));
  EXPECT_EQ(kind, -1);
  // The link is in the file, as the output of ezdxf shows, yet it reads as no link because its
  // code is empty. Callers can therefore rely on a code when the answer is true.
  EXPECT_FALSE(GetUpeLink(emptyCode, code, kind, path));
  EXPECT_TRUE(GetUpeLink(absolute, code, kind, path));
  EXPECT_EQ(path, QStringLiteral("/Dati/X.UPE"));

  const QString dxf = job + QStringLiteral("/sub/S2.dxf");
  dk::writeDxfFile(*db, dxf, dk::DkDxfVersion::kAC1015);
  const QString out = dctest::RunPython(
      QStringLiteral("import ezdxf,sys\n"
                     "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                     "  if e.has_extension_dict and 'QNUPELINK' in e.get_extension_dict():\n"
                     "    print([(t.code, t.value) for t in e.get_extension_dict()['QNUPELINK'].tags])\n"),
      {dxf});
  // Each record holds three tags in order: the code, the kind under 90, and the path. The line
  // named codeOnly has no link yet and the last one gets none, so three rows come out of five
  // lines.
  EXPECT_EQ(out.toStdString(),
            "[(1, 'M1'), (90, 10), (1, './../Impianti/Prova.upex')]\n[(1, 'M2'), (90, 40), (1, '/Dati/X.UPE')]\n"
            "[(1, ''), (90, 20), (1, './../Impianti/Prova.upex')]\n")
      << "the stored path keeps its case";

  // Drawing and file move together: the relative link still resolves.
  const QString moved = qntest::freshDir(QStringLiteral("moved"));
  // The whole job folder moves, drawing and table together. From here on the member job names a
  // place that no longer exists, so the paths below are built from moved.
  QDir().rename(job, moved + QStringLiteral("/job"));
  // Tells the engine the drawing's new place. Relative links are resolved against it, and without
  // this call they would still be looked up in the old folder.
  PrepareDrawingDatabase(moved + QStringLiteral("/job/sub/S2.dwg"));
  EXPECT_TRUE(GetUpeLink(linked, code, kind, path));
  EXPECT_EQ(path, moved + QStringLiteral("/job/Impianti/Prova.upex"));

  // A link an earlier version stored in lower case finds the file under its own name.
  SetUpeLink(codeOnly, QStringLiteral("M3"), 30, QStringLiteral("../impianti/prova.upex"), true);
  // The stored text differs from the file in case only. The path returned carries the spelling
  // found on disk, which on a file system that tells cases apart is the one that opens.
  EXPECT_TRUE(GetUpeLink(codeOnly, code, kind, path));
  EXPECT_EQ(path, moved + QStringLiteral("/job/Impianti/Prova.upex"));
}

// The original chain is freed before the copy is read, so a copy that shared nodes or texts with
// it would read freed memory. The value of 300 characters shows that long values are copied whole.
TEST(SingleLineChains, CopyFindAndMeasure) {
  TAttr* chain = nullptr;
  qn::TextListAdd(chain, QStringLiteral("LONG"), QString(), QString(300, u'x'));
  qn::TextListAdd(chain, QStringLiteral("SIGLA"), QString(), QStringLiteral("K1"));
  TAttr* copy = CopyAttrChain(chain);
  // Takes the address of the head, since it also sets the head to null; the next line relies on
  // that.
  FreeAttrChain(&chain);
  EXPECT_EQ(chain, nullptr);
  ASSERT_TRUE(copy && copy->Next);
  EXPECT_EQ(qn::AttrValue(*copy->Next), QString(300, u'x'));
  // The tag was added in capitals and is found in small letters. A tag that is absent gives an
  // empty text, the same as a tag without a value.
  EXPECT_EQ(GetAttrValueNoCase(copy, QStringLiteral("sigla")), QStringLiteral("K1"));
  EXPECT_EQ(GetAttrValueNoCase(copy, QStringLiteral("none")), QString());
  FreeAttrChain(&copy);
  EXPECT_EQ(CopyAttrChain(nullptr), nullptr);
  // Measuring a text needs the styles of a drawing. With no current one the result is zero, and
  // the outputs start at 1 so that leaving them untouched would be noticed.
  SetCurrentDrxDb(nullptr);
  double width = 1, height = 1;
  TTextStyleMeasure style{QStringLiteral("STANDARD"), 2.5, 1};
  GetTextExtents(&style, QStringLiteral("abc"), width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

// DRAG01.INI comes from another program: long records and keys, control characters and
// non-numbers are read within bounds and the run ends normally.
TEST_F(SingleLine, SingleLineHandOffFromAnotherProgram) {
  // Builds fields far longer than any buffer would expect, with control characters and thousands
  // of empty fields behind them. The same text serves as a line record, while the section also
  // gets a key of 10000 characters and a record with an unclosed quote.
  const QByteArray junk = QByteArray(10000, '7') + ";\x01\x02;abc;" + QByteArray(10000, ';');
  const QByteArray drag = "[Drag]\r\nMultif=zz\r\nWithUbic=\x01\r\nFromSheet=" + QByteArray(10000, 'F') +
                          "\r\n[VLinee]\r\nRec0=" + junk + "\r\nRec1=\"\x7f;\r\nRec2=-5;3\r\n" + QByteArray(10000, 'K') +
                          "=1\r\n[UBIC]\r\n0=U;" + QByteArray(10000, 'U') + "\r\n";
  // The checks ask for a normal end and the settings put back, not for a certain picture: which of
  // these records becomes a column is left open.
  EXPECT_EQ(Run({1064}, drag), 1064);
  EXPECT_EQ(EngineSettings().ReactWire, 1);
  EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));

  // A table that does not open: nothing drawn, no setting changed.
  qntest::writeFile(job + QStringLiteral("/blocked"), "file");
  SingleLineSeamCalls().clear();
  // "blocked" is a plain file where the path needs a folder, so the table can neither be opened
  // nor created. The answer of the dialog is still returned.
  EXPECT_EQ(Run({1064}, kDrag, job + QStringLiteral("/blocked/Prova.upex")), 1064);
  EXPECT_TRUE(SingleLineSeamCalls().isEmpty()) << SingleLineSeamCalls().join(u'|').toStdString();
  EXPECT_FALSE(Toolbench().Calls().contains(QStringLiteral("DEF008")));
  EXPECT_EQ(CommandListRequest(), QStringLiteral("7"));
}

}  // namespace

namespace {

// The library loaded with dlopen by a host in C: without the installation-data library the
// binder's message shows and operation 4 answers 2.
TEST(SingleLineHost, WithoutTheInstallationLibrary) {
  // The host is a separate process, so nothing that this test program has loaded or set up can
  // help the library find its parts.
  QProcess host;
  host.start(QString::fromUtf8(QN_SINGLELINE_C_HOST), {});
  // The limit of two minutes turns a host that waits for an answer into a failed test and not into
  // a run that never ends.
  ASSERT_TRUE(host.waitForFinished(120000));
  const QString out = QString::fromUtf8(host.readAllStandardOutput());
  const QString err = QString::fromUtf8(host.readAllStandardError());
  EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
  // The exact output shows both steps of the host: the operation's answer 2 and then a release
  // that returns 0.
  EXPECT_EQ(out.toStdString(), "answer 2\nrelease 0\n");
  EXPECT_TRUE(err.contains(QStringLiteral("Impossibile trovare il modulo Plantdesk122.dll"))) << err.toStdString();
}


// ---- The load record reader, the device symbols and the cable formations ----

// The module's item and a second one, as the reader holds them: never on the stack.
TSingleLineItem& TestItem() {
  // There is one item for all tests, kept until the process ends. Its contents survive a test, so
  // TearDown clears it.
  static TSingleLineItem item;
  return item;
}
// Clears the shared item and returns it, not a new one. Every reference taken earlier shows the
// cleared or refilled item afterwards, so checks on one record have to be finished before the next
// is read.
TSingleLineItem& FreshItem() {
  TSingleLineItem& item = TestItem();
  item.Clear();
  return item;
}

using TFields = std::vector<std::pair<const char16_t*, QString>>;
// The constructor takes the fields alone or the fields with a memo, which lets the tests write
// records as nested lists. The fields keep their order, and some tests append to them or change
// one by its index before the table is filled.
struct TUpeRecord {
  TUpeRecord(TFields f, QByteArray m = QByteArray()) : fields(std::move(f)), memo(std::move(m)) {}
  TFields fields;
  QByteArray memo;  // MEM_EXT as stored
};

// Supply/load records and device catalogues written through the table library, read back
// by dbfread.
class SingleLineItemRead : public SingleLine {
 protected:
  void SetUp() override {
    // The base runs first: it resets the stubs and creates the job folder and the drawing that the
    // tables below are written for.
    SingleLine::SetUp();
    tablekit = win::LoadLibrary(QStringLiteral("Tablekit122.so"));
    dbOpen = Toolbench().Proc<decltype(dbOpen)>("QnDbOpen");
    // Casts each address to the declared type of the member it goes into, so the signatures stand
    // once, at the members. A name that the library lacks would leave a null pointer, which shows
    // at the first call.
    const auto bind = [&](auto& proc, const char* name) { proc = reinterpret_cast<std::decay_t<decltype(proc)>>(win::GetProcAddress(tablekit, name)); };
    bind(appendStart, "d4appendStart");
    bind(append, "d4append");
    bind(zap, "d4zap");
    bind(blank, "d4blank");
    bind(assign, "DbAssign");
    bind(close, "d4close");
    bind(field, "d4field");
    bind(memoAssign, "f4memoAssignN");
    bind(fileName, "d4fileName");
    // Selects one of the two symbol sets. The flag is process-wide; tests that switch to the other
    // set put it back to true at their end, and this line covers a test that left early.
    SingleLineErrataCorrige() = true;
  }
  void TearDown() override {
    // The tables are closed while the drawing and the folders still exist, and the item is cleared
    // since it can hold identifiers of blocks in the drawing that the base is about to give up.
    CloseSingleLineTable(loads);
    CloseSingleLineTable(SingleLineDeviceCatalogue());
    TestItem().Clear();
    SingleLine::TearDown();
  }
  // Empties the table and appends the records; the path of its file.
  QString Fill(const char16_t* name, const QString& file, const std::vector<TUpeRecord>& records) {
    void* table = nullptr;
    // EXPECT and not ASSERT, because the function returns a value; the next line takes over the
    // leaving. An empty file name passes null, and the library then chooses the place of the
    // table.
    EXPECT_EQ(dbOpen(name, &table, file.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(file.utf16()), 0), 0);
    if (!table) return QString();
    // Removes the records 1 to 1000000, that is the whole of these small tables, so the new ones
    // are numbered from 1. The tests address records by these numbers.
    zap(table, 1, 1000000);
    for (const TUpeRecord& record : records) {
      appendStart(table, 0);
      blank(table);  // the record starts empty, not as a copy of the last one
      for (const auto& [f, value] : record.fields) assign(table, f, reinterpret_cast<const char16_t*>(value.utf16()));
      // The memo is passed with its length, so texts that contain zero bytes reach the table
      // whole. An empty memo is not assigned at all.
      if (!record.memo.isEmpty()) memoAssign(field(table, u"MEM_EXT"), record.memo.constData(), uint32_t(record.memo.size()));
      append(table);
    }
    // A name that begins with "<" describes a table inside the project database and is kept as it
    // is. Anything else is a file, and its path is brought to the spelling found on disk so that
    // the Python reader can open it.
    const QString stored = QString::fromUtf8(fileName(table));
    const QString path = stored.startsWith(u'<') ? stored : win::resolveExistingPath(stored);
    // Closes after the name was copied into the string, since the pointer returned for it belongs
    // to the open table.
    close(&table);
    return path;
  }
  // The supply/load table of the records, open for reading.
  void OpenLoads(const std::vector<TUpeRecord>& records, const QString& file = QString()) {
    // The default is a file of its own and not the fixture's Prova.upex, so M1 and M2 do not shift
    // the record numbers.
    const QString path = file.isEmpty() ? job + QStringLiteral("/Impianti/Righe.upe") : file;
    upePath = Fill(u"PROJECT.UPE", path, records);
    loads = OpenSingleLineTable(QStringLiteral("PROJECT.UPE"), path);
    ASSERT_TRUE(loads);
  }
  TSingleLineItem& Read(int record, bool withUpstream = true) {
    // The result is the shared item again: a second Read replaces what the first returned.
    TSingleLineItem& item = FreshItem();
    EXPECT_TRUE(GoSingleLineRecord(loads, record));
    ReadSingleLineItem(loads, item, withUpstream);
    // Reading with withUpstream moves the table to the parent and to linked loads. The check makes
    // sure the reader came back, because a run goes on from the record the table stands on.
    EXPECT_EQ(CurrentSingleLineRecord(loads), record) << "back on its own record";
    return item;
  }
  // The records as an outside reader sees them, "FIELD=value" per field asked, one line per
  // record: dbfread for a DBF file, sqlite3 for a table of the project database.
  static QString ReadBack(const QString& path, const QString& fields) {
    // The script tells the two kinds of table apart by the form of the name: one that matches
    // "<FD|*SQLITE*|file>table" is read with sqlite3, anything else with dbfread. Both are printed
    // in the same form, so a test need not know where its table is stored.
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,re\n"
                                 "fields = sys.argv[2].split(',')\n"
                                 "m = re.match(r'<FD\\|\\*SQLITE\\*\\|(.*)>(\\w+)$', sys.argv[1])\n"
                                 "if m:\n"
                                 "  import sqlite3\n"
                                 "  rows = sqlite3.connect(m.group(1)).execute('SELECT ' + ','.join(fields) + ' FROM ' + m.group(2))\n"
                                 "  rows = [dict(zip(fields, r)) for r in rows]\n"
                                 "else:\n"
                                 "  import dbfread\n"
                                 "  rows = dbfread.DBF(sys.argv[1], char_decode_errors='replace', ignore_missing_memofile=True)\n"
                                 "for r in rows:\n"
                                 "  print(';'.join(f + '=' + str(r[f]).rstrip() for f in fields))\n"),
                  path, fields});
    // Error output is merged into the result, so a Python error appears in the failed comparison.
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAll()).trimmed();
  }

  win::HMODULE tablekit = nullptr;
  // The signatures have to match the library exactly: the members are called through plain
  // pointers, and neither the compiler nor the loader can compare them with the functions behind
  // them.
  int32_t (*dbOpen)(const char16_t*, void**, const char16_t*, int32_t) = nullptr;
  int32_t (*appendStart)(void*, int32_t) = nullptr;
  int32_t (*append)(void*) = nullptr;
  int32_t (*zap)(void*, int32_t, int32_t) = nullptr;
  int32_t (*blank)(void*) = nullptr;
  int32_t (*assign)(void*, const char16_t*, const char16_t*) = nullptr;
  int32_t (*close)(void**) = nullptr;
  void* (*field)(void*, const char16_t*) = nullptr;
  int32_t (*memoAssign)(void*, const char*, uint32_t) = nullptr;
  const char* (*fileName)(void*) = nullptr;
  // The open supply/load table of a test that called OpenLoads, otherwise null. TearDown closes
  // it, so a test need not, but one that starts a run over the same file closes it first.
  void* loads = nullptr;
  QString upePath;
};

TEST_F(SingleLineItemRead, FieldsSlotsAndTheRecordsIni) {
  // 300 characters exceed both limits checked below: the release text keeps 255 and the drawing
  // name 127, so each is cut at the size of its own member.
  const QByteArray longText(300, 'w');
  // The list counts from 0 and the entry's items from 1: index 9 is item 10, the label, and index
  // 29 item 30, the number. The ratio comes from items 11 and 13, since item 12 is empty.
  QList<QByteArray> tatv(30);
  tatv[0] = tatv[1] = "1";
  tatv[9] = "Etichetta";
  tatv[10] = "100";
  tatv[12] = "5";
  tatv[29] = "7";
  const QByteArray memo = "[Secondary laying]\r\nPOS_UT1=*3|2|\r\nPOS_UT2=5\r\n[TATV]\r\nTATV_1=" + tatv.join('|') + "|" +
                          "\r\n[Device]\r\nREL_EX1=" + longText + "\r\nDWG_AU1=" + longText + "\r\nCOD_AU20=K20\r\n";
  OpenLoads({{{{u"RAG_UTE", "L1"}, {u"SIG_UTE", "Q1"}, {u"PAD_UTE", "X9"}, {u"PAD_PAR", ""}, {u"TIP_PRO", "MT"},
               {u"NUM_POL", "4"}, {u"COD_CO5", "AB5"}, {u"COD_CO4", "AB4"}, {u"TIP_PR5", "C"}, {u"TIP_PR4", "T"},
               {u"SIG_SG5", "R5"}, {u"SIG_SG4", "R4"}, {u"COR_TA5", "25"}, {u"COR_TA4", "40"}, {u"CON_ATT", "3"},
               {u"TEN_NOM", "400"}, {u"COR_TER", "0"}, {u"COR_TAR", "16"}, {u"COR_NOM", "10"}, {u"CAL_AMP", "2"},
               {u"UTE_PEC", "PE1"}, {u"LAY_IMP", "L"}, {u"SIS_UTE", "TN-S"}, {u"TIP_CEL", "4"}, {u"ZON_UTE", "Z1"},
               {u"QUA_UTE", "Q2"}, {u"COD_COS", "ABB"}, {u"DES_UNO", QString(255, u'd')}, {u"DES_DUE", "due"}},
              memo},
             {{{u"RAG_UTE", "L2"}, {u"PAD_UTE", "L1"}, {u"PAD_PAR", "L9"}, {u"SIS_UTE", "media"}, {u"TIP_CEL", "4"},
               {u"CAL_AMP", "1"}, {u"UTE_PEC", "PE1"}, {u"LAY_IMP", "L"}, {u"CON_ATT", "1"}, {u"TEN_NOM", "230"},
               {u"COR_NOM", "10"}},
              QByteArray("\x00\xff\xfe[\x01\x02=\x80\r\n[TATV]\r\nTATV_1=", 25) + QByteArray(29, '|') + "\x00garbage"}});
  // Confirms through dbfread that the values are in the table before the reader is judged. Without
  // it a field the table lacks would look like an error of the reader.
  EXPECT_EQ(ReadBack(upePath, QStringLiteral("RAG_UTE,TIP_PR5,TIP_PR4,CAL_AMP")).toStdString(),
            "RAG_UTE=L1;TIP_PR5=C;TIP_PR4=T;CAL_AMP=2\nRAG_UTE=L2;TIP_PR5=;TIP_PR4=;CAL_AMP=1");

  // The digits of the field names and the slot numbers cross on purpose: slot 4 is read from the
  // names ending in 5 and slot 5 from those ending in 4. The record has different values in both
  // groups, so an exchange would be noticed.
  const TSingleLineItem& item = Read(1);
  EXPECT_EQ(item.Slot[3].Kind, QStringLiteral("C")) << "slot 4 from the fields ending in 5";
  EXPECT_EQ(item.Slot[3].MakerCode, QStringLiteral("AB5"));
  EXPECT_EQ(item.Slot[3].ReleaseModel, QStringLiteral("R5"));
  EXPECT_EQ(item.Slot[3].Rating, 25);
  EXPECT_EQ(item.Slot[4].Kind, QStringLiteral("T")) << "slot 5 from the fields ending in 4";
  EXPECT_EQ(item.Slot[4].MakerCode, QStringLiteral("AB4"));
  EXPECT_EQ(item.Slot[4].ReleaseModel, QString()) << "the fifth slot has no release";
  EXPECT_EQ(item.Slot[4].Rating, 40);
  EXPECT_EQ(item.Slot[0].Kind, QStringLiteral("MT"));
  EXPECT_EQ(item.Slot[0].Poles, QStringLiteral("4"));
  // The three currents are tried in the order COR_TER, COR_TAR, COR_NOM. Here COR_TER is 0, so
  // 1.732 x 400 x 16 = 11085 VA, given in kVA.
  EXPECT_NEAR(item.ApparentPower, 11.085, 0.001) << "sqrt 3 x 400 V x COR_TAR 16 A";
  EXPECT_EQ(item.LAY_IMP, QStringLiteral("PE1")) << "CAL_AMP 2 stores UTE_PEC";
  EXPECT_EQ(item.PAD_UTE, QStringLiteral("X9")) << "PAD_PAR empty";
  EXPECT_EQ(item.TIP_CEL, 0) << "read only for medium and high voltage";
  // The location text joins zone and board with their signs, +Z1 and .Q2, although the fields hold
  // plain names.
  EXPECT_EQ(item.LocationText, QStringLiteral("+Z1.Q2"));
  EXPECT_TRUE(item.DES_UNO.size() <= 127 && item.DES_UNO == QString(item.DES_UNO.size(), u'd')) << "a long table text cut";
  EXPECT_EQ(item.DES_DUE, QStringLiteral("due"));
  EXPECT_EQ(item.MakerName1, QStringLiteral("ABB")) << "no maker table entry: the code";
  // From "*3|2|" the star is taken off and kept as a flag, 3 and 2 fill the first two values, and
  // the missing third and fourth keep their defaults 0.8 and 1.5.
  EXPECT_TRUE(item.Laying[0].Starred);
  EXPECT_EQ(item.Laying[0].A, 3);
  EXPECT_EQ(item.Laying[0].B, 2);
  EXPECT_EQ(item.Laying[0].C, 0.8);
  EXPECT_EQ(item.Laying[0].D, 1.5);
  EXPECT_EQ(item.Laying[1].A, 100) << "\"5\" alone keeps the defaults";
  EXPECT_EQ(item.Laying[4].A, 100);
  EXPECT_EQ(item.Tatv[0].Enabled, 1);
  EXPECT_EQ(item.Tatv[0].Label, QStringLiteral("Etichetta"));
  EXPECT_EQ(item.Tatv[0].Ratio, QStringLiteral("100/5"));
  EXPECT_EQ(item.Tatv[0].Number, 7);
  EXPECT_EQ(item.Tatv[1].Enabled, 0);
  EXPECT_EQ(item.REL_EX1, QString::fromLatin1(longText.left(255))) << "ini texts cut at their member";
  EXPECT_EQ(item.Auxiliary[0].Drawing, QString::fromLatin1(longText.left(127)));
  EXPECT_EQ(item.Auxiliary[19].Code, QStringLiteral("K20"));
  // The parent X9 is not in the table, so the tag becomes the resource text for the supply and is
  // not left empty.
  EXPECT_EQ(item.ParentTag, LoadResString(253)) << "no upstream record";

  // second and item are the same object. The checks on record 1 end here, and any value of it that
  // still showed up below would mean that the item was not cleared between two reads.
  const TSingleLineItem& second = Read(2);
  EXPECT_EQ(second.PAD_UTE, QStringLiteral("L9")) << "PAD_PAR replaces PAD_UTE";
  EXPECT_EQ(second.TIP_CEL, 4) << "medium voltage, without case";
  EXPECT_EQ(second.LAY_IMP, QStringLiteral("L"));
  // One active conductor leaves out the factor 1.732: 230 x 10 = 2300 VA, or 2.3 kVA.
  EXPECT_NEAR(second.ApparentPower, 2.3, 1e-9) << "COR_NOM when COR_TER and COR_TAR are 0";
  EXPECT_EQ(second.Tatv[0].Enabled, 0) << "a memo of garbage gives the defaults";
  EXPECT_EQ(second.Laying[0].A, 100);
}

// The upstream load, and the loads UTE_FNC and UTE_PEC name; a linked load's own links are not
// followed.
TEST_F(SingleLineItemRead, UpstreamAndLinkedLoads) {
  // Covers the five fields that decide about the parent and the board. The links to other loads
  // are added to single records afterwards, so the list keeps one line per record.
  const auto load = [](const char* code, const char* tag, const char* parent, const char* zone, const char* board) {
    return TFields{{u"RAG_UTE", code}, {u"SIG_UTE", tag}, {u"PAD_UTE", parent}, {u"ZON_UTE", zone}, {u"QUA_UTE", board}};
  };
  std::vector<TUpeRecord> records = {
      {load("U1", "Q0", "-2", "Z1", "Q1")},                                        // 1: no upstream record
      {load("U2", "Q2", "U1", "Z1", "Q1")},                                        // 2: same board
      {load("U3", "Q3", "U1", "Z1", "Q5")},                                        // 3: another board
      {load("U4", "Q4", "U1", "Z1", "Q1")},                                        // 4: UTE_FNC -1, UTE_PEC U5
      {load("U5", "PE5", "U1", "Z1", "Q1")},                                       // 5: PE load without UTE_TER
      {load("U6", "PE6", "U1", "Z1", "Q1")},                                       // 6: PE load with both
      {load("U7", "Q7", "U1", "Z1", "Q1")},                                        // 7: UTE_FNC U8
      {load("U8", "F8", "U1", "Z1", "Q1")},                                        // 8: links on to U6
      {load("U9", "Q9", "U6", "Z1", "Q1")},                                        // 9: UTE_PEC U6
      {load("G10", "G10", "-2", "Z1", "Q1")},                                      // 10: the special supply
      {load("G11", "G11", "U1", "Z1", "Q1")}};                                     // 11: a generator below U1
  // Indexes count from 0 and records from 1, so records[3] is record 4. Its UTE_PEC names U5,
  // which has no UTE_TER, and the tag must stay empty; U6 has both fields and does give its tag.
  records[3].fields.insert(records[3].fields.end(), {{u"UTE_FNC", "-1"}, {u"UTE_PEC", "U5"}});
  records[5].fields.insert(records[5].fields.end(), {{u"UTE_TER", "1"}, {u"DIS_PEX", "1"}});
  records[6].fields.push_back({u"UTE_FNC", "U8"});
  records[7].fields.push_back({u"UTE_FNC", "U6"});
  records[8].fields.push_back({u"UTE_PEC", "U6"});
  // The two records have the same kind, 2 and 3, and differ in their parent alone. Only the one
  // with PAD_UTE -2 may count as the special case.
  for (int n : {9, 10}) records[n].fields.insert(records[n].fields.end(), {{u"TIP_UTE", "2"}, {u"TIP_TIP", "3"}});
  OpenLoads(records);
  ASSERT_TRUE(ReadBack(upePath, QStringLiteral("RAG_UTE,UTE_FNC")).contains(QStringLiteral("RAG_UTE=U7;UTE_FNC=U8")));

  // One row per record: the parent's tag, whether a new board begins, and the tags of the linked
  // loads. Records 2 and 3 share the parent U1 on board Q1; 2 lies on Q1 and begins no board, 3
  // lies on Q5 and begins one. A record without a parent begins one too.
  const struct {
    int record;
    const char* parent;
    bool newBoard;
    const char* functionTag;
    const char* peTag;
    bool special = false;
  } cases[] = {{1, "Fornitura", true, "", ""}, {2, "Q0", false, "", ""},      {3, "Q0", true, "", ""},
               {4, "Q0", false, "", ""},        {7, "Q0", false, "F8", ""},    {9, "PE6", false, "", "PE6"},
               {10, "Fornitura", true, "", "", true}, {11, "Q0", false, "", ""}};
  for (const auto& c : cases) {
    const TSingleLineItem& item = Read(c.record);
    EXPECT_EQ(item.IsKind2_3Minus2(), c.special) << c.record;
    EXPECT_EQ(item.ParentTag, QString::fromLatin1(c.parent)) << c.record;
    EXPECT_EQ(item.NewBoard, c.newBoard) << c.record;
    EXPECT_EQ(item.FunctionLoadTag, QString::fromLatin1(c.functionTag)) << c.record;
    EXPECT_EQ(item.PELoadTag, QString::fromLatin1(c.peTag)) << c.record;
  }
  // The linked load U8 read alone: its own link to U6 is not followed.
  TSingleLineItem& linked = FreshItem();
  // Read this way the load gets its own fields and nothing that needs a further lookup. That ends
  // a chain such as U7 to U8 to U6 after one step, and loads that name each other cannot run in a
  // circle.
  ASSERT_TRUE(ReadLinkedLoad(loads, QStringLiteral("U8"), linked));
  EXPECT_EQ(linked.SIG_UTE, QStringLiteral("F8"));
  EXPECT_EQ(linked.FunctionLoadTag, QString());
  EXPECT_EQ(linked.ParentTag, QString()) << "nor its upstream";
  // A code that is not found must leave the item as it was, so the caller can try a link without
  // saving the item first.
  EXPECT_FALSE(ReadLinkedLoad(loads, QStringLiteral("NONE"), linked));
  EXPECT_EQ(linked.SIG_UTE, QStringLiteral("F8")) << "untouched";
  // Without the upstream lookup: no parent tag.
  EXPECT_EQ(Read(2, false).ParentTag, QString());
}

// The device catalogue keys: the rating right-aligned in 20 with 4 decimals, the suffix in 4;
// a separate relay walks its "REL" records by the set current.
TEST_F(SingleLineItemRead, DeviceExecutionFromTheCatalogue) {
  // Three records cover the two kinds of search: one breaker found by a full key, and two relays
  // with equal keys that differ in their range, 40 to 50 and 10 to 30. The order is high before
  // low, so the first match by key alone would be the wrong one for a small current.
  const QString path = Fill(u"DEF008.DBF", QString(),
                            {{{{u"COD_COS", "ABB"}, {u"SER_COS", "S200"}, {u"SIG_COS", "S201"}, {u"NUM_POL", "2"},
                               {u"TIP_PRO", "MT"}, {u"COR_NOM", "16"}, {u"ANN_PRO", "3"}, {u"TIP_ESE", "2"}}},
                             {{{u"COD_COS", "ABB"}, {u"SER_COS", "RX"}, {u"SIG_COS", "RD1"}, {u"NUM_POL", "4"},
                               {u"TIP_PRO", "REL"}, {u"COR_TA1", "40"}, {u"COR_TA2", "50"}, {u"TIP_ESE", "5"}}},
                             {{{u"COD_COS", "ABB"}, {u"SER_COS", "RX"}, {u"SIG_COS", "RD1"}, {u"NUM_POL", "4"},
                               {u"TIP_PRO", "REL"}, {u"COR_TA1", "10"}, {u"COR_TA2", "30"}, {u"TIP_ESE", "1"}}}});
  EXPECT_EQ(ReadBack(path, QStringLiteral("SIG_COS,COR_NOM,ANN_PRO,TIP_ESE")).toStdString(),
            ("SIG_COS=S201;COR_NOM=16;ANN_PRO=3;TIP_ESE=2\nSIG_COS=RD1;COR_NOM=None;ANN_PRO=None;TIP_ESE=5\n"
             "SIG_COS=RD1;COR_NOM=None;ANN_PRO=None;TIP_ESE=1"));
  TSingleLineItem& item = FreshItem();
  TDeviceSlot& slot = item.Slot[1];
  slot.Kind = QStringLiteral("MT");
  slot.Poles = QStringLiteral("2");
  slot.MakerCode = QStringLiteral("ABB");
  slot.Series = QStringLiteral("S200");
  slot.Model = QStringLiteral("S201");
  slot.Rating = 16;
  slot.CatalogueSuffix = 3;
  // Starts from a value that no record gives. After the failed lookup it must be 0, which shows
  // that the result is cleared before the search and not after a hit only.
  slot.ExecutionType = 9;
  EXPECT_FALSE(LookupDeviceExecution(item, 1)) << "catalogue closed";
  EXPECT_EQ(slot.ExecutionType, 0);

  SingleLineDeviceCatalogue() = OpenSingleLineTable(QStringLiteral("DEF008.DBF"));
  ASSERT_TRUE(SingleLineDeviceCatalogue());
  // A suffix of 0 finds the record although its ANN_PRO is 3, while 4 finds nothing: zero leaves
  // the suffix out of the key. The rating 1.6 checks the alignment of the number in the key, as
  // its digits are also those of 16.
  const struct {
    double rating;
    int suffix;
    bool found;
  } keys[] = {{16, 3, true}, {16, 0, true}, {16, 4, false}, {17, 3, false}, {1.6, 3, false}};
  for (const auto& k : keys) {
    slot.Rating = k.rating;
    slot.CatalogueSuffix = k.suffix;
    EXPECT_EQ(LookupDeviceExecution(item, 1), k.found) << k.rating << " " << k.suffix;
    EXPECT_EQ(slot.ExecutionType, k.found ? 2 : 0);
  }
  // Without a kind there is no key to build, and the lookup gives up even though the other parts
  // of the slot still match a record.
  slot.Kind.clear();
  EXPECT_FALSE(LookupDeviceExecution(item, 1)) << "no kind";

  TDeviceSlot& first = item.Slot[0];
  // The relay of slot 1 is searched by other members than a device: model and maker of the
  // release, the series SER_SG1 and the poles of the item. The slot's own kind and series stay
  // empty, so a search by the usual key could not succeed.
  first.ReleaseModel = QStringLiteral("RD1");
  first.ReleaseMaker = QStringLiteral("ABB");
  item.SER_SG1 = QStringLiteral("RX");
  item.NUM_POL = QStringLiteral("4");
  // The current has to lie within the range of a record, limits included at the lower end: 10
  // finds the range 10 to 30, 45 the range 40 to 50, and 99 lies in neither.
  const struct {
    double current;
    bool found;
    int type;
  } relays[] = {{20, true, 1}, {45, true, 5}, {10, true, 1}, {99, false, 0}};
  for (const auto& r : relays) {
    item.COR_IS1 = r.current;
    EXPECT_EQ(LookupDeviceExecution(item, 0), r.found) << r.current;
    EXPECT_EQ(first.ExecutionType, r.type) << r.current;
    if (r.found) {
      // Later code reads more fields of the device from the table, so the cursor has to stand on
      // the record with the right range and not on the last one tried.
      EXPECT_EQ(GetFieldDouble(SingleLineDeviceCatalogue(), QStringLiteral("COR_TA1")), r.type == 1 ? 10 : 40) << "stays on the found record";
    }
  }
  // With a release that is part of the device the relay search is skipped, and the usual key fails
  // for want of a kind.
  item.REL_SG1 = 1;
  EXPECT_FALSE(LookupDeviceExecution(item, 0)) << "release not separate, slot 1 has no kind";
}

// A mode-2 run reads every listed record through the reader.
TEST_F(SingleLineItemRead, ReadingRunGivesTheItemsTheirFields) {
  // The table files left by SetUp are removed while the ini file stays, since it holds the supply
  // data. A fresh file makes the new records 1 and 2, the numbers kDrag refers to.
  for (const QFileInfo& file : QDir(job + QStringLiteral("/Impianti")).entryInfoList({QStringLiteral("Prova.*")}, QDir::Files))
    if (file.suffix() != QLatin1String("ini")) QFile::remove(file.filePath());
  OpenLoads({{{{u"RAG_UTE", "M1"}, {u"SIG_UTE", "QM1"}, {u"PAD_UTE", "-2"}, {u"ZON_UTE", "Z1"}, {u"TIP_PRO", "MT"}}},
             {{{u"RAG_UTE", "M2"}, {u"SIG_UTE", "QM2"}, {u"PAD_UTE", "M1"}, {u"ZON_UTE", "Z1"}, {u"QUA_UTE", "+Q2"},
               {u"TIP_PRO", "MT"}, {u"TIP_PR2", "C"}, {u"TIP_PR3", "T"}}}},
            upe);
  // The run opens the table itself. The handle of the fixture is given back first, and TearDown
  // may close it once more.
  CloseSingleLineTable(loads);
  static QStringList seen;
  seen.clear();
  // The replacement calls the original piece, which it can only reach through a static object
  // because it captures nothing. The copy comes from saved, not from the seams, which by then hold
  // the replacement.
  static TSingleLineSeams defaults;
  defaults = saved;
  SingleLineSeams().ReadItem = [](TSingleLineContext& context, TSingleLineItem& item, int mode) {
    // Reads the record first and notes it afterwards, as the texts are filled by the reader.
    // Passing the result on keeps the run's behaviour the same as without the replacement.
    const bool read = defaults.ReadItem(context, item, mode);
    seen << QStringLiteral("%1 %2 %3 %4 %5").arg(item.SIG_UTE, item.ParentTag, item.LocationText, item.TIP_PRO, item.SymbolCode[0]);
    return read;
  };
  Run({1015, 1061});
  // The first record has one device and keeps MT; the second has C and T in the next slots, and
  // its kind is put together as MT+C+T. The supply line does not appear, since it is not read as a
  // record.
  EXPECT_EQ(seen.join(u'|').toStdString(), "QM1 Fornitura +Z1 MT L408005|QM2 QM1 +Z1+Q2 MT+C+T L408005");
}

TEST(SingleLineItemTexts, LocationLayingAndInstrumentEntries) {
  // A point is put between zone and board only when the board brings no sign of its own: Q2
  // becomes .Q2 behind a zone, while +Q2 and .Q2 are joined as they are. Alone, either part gets a
  // plus.
  const char* const locations[][3] = {{"Z1", "Q2", "+Z1.Q2"}, {"", "Q2", "+Q2"}, {"Z1", "", "+Z1"},
                                      {"", "", ""},         {"Z1", "+Q2", "+Z1+Q2"}, {"Z1", ".Q2", "+Z1.Q2"}};
  for (const auto& l : locations)
    EXPECT_EQ(BuildLocationText(QString::fromLatin1(l[0]), QString::fromLatin1(l[1])), QString::fromLatin1(l[2])) << l[0] << l[1];

  // Three outcomes have to be kept apart: a text without a bar leaves the defaults, an item that
  // is no number reads 0, and items after the fourth are ignored. The star is recognised even when
  // nothing follows it.
  const struct {
    const char* text;
    int a, b;
    double c, d;
    bool starred;
  } layings[] = {{"*3|2|", 3, 2, 0.8, 1.5, true}, {"5", 100, 0, 0.8, 1.5, false}, {"", 100, 0, 0.8, 1.5, false},
                 {"1|2|0.7|2.5|9|", 1, 2, 0.7, 2.5, false}, {"x|y|", 0, 0, 0.8, 1.5, false}, {"*", 100, 0, 0.8, 1.5, true}};
  for (const auto& l : layings) {
    const TLayingValues v = ParseLayingValues(QString::fromLatin1(l.text));
    EXPECT_EQ(v.A, l.a) << l.text;
    EXPECT_EQ(v.B, l.b) << l.text;
    EXPECT_EQ(v.C, l.c) << l.text;
    EXPECT_EQ(v.D, l.d) << l.text;
    EXPECT_EQ(v.Starred, l.starred) << l.text;
  }

  // Items numbered from 1, each given by its number.
  const auto tatv = [](int count, const std::vector<std::pair<int, QString>>& items) {
    // Builds the text in the stored form, with a bar behind each item including the last. The
    // tests name the items they need, and the remaining ones are empty.
    QStringList parts;
    for (int n = 1; n <= count; ++n) parts << QString();
    for (const auto& [n, value] : items) parts[n - 1] = value;
    return parts.join(u'|') + u'|';
  };
  // An entry needs 30 items. With 29 it is taken as unset as a whole, so a label that is there
  // does not show, and neither does the enabled flag.
  EXPECT_EQ(ParseTatvEntry(tatv(29, {{1, "1"}, {2, "1"}, {10, "L"}})).Label, QString()) << "29 items";
  EXPECT_EQ(ParseTatvEntry(tatv(29, {{1, "1"}})).Enabled, 0);
  TTatvEntry e = ParseTatvEntry(tatv(30, {{1, "1"}, {2, "2"}, {10, "TA1"}, {11, "100"}, {13, "5"}, {18, "a18"}, {25, "b25"}, {30, "4"}}));
  EXPECT_EQ(e.Enabled, 1);
  EXPECT_EQ(e.Kind, 1);
  EXPECT_EQ(e.Ratio, QStringLiteral("100/5")) << "item 12 empty: item 13";
  EXPECT_EQ(e.Label, QStringLiteral("TA1"));
  EXPECT_EQ(e.TextA, QStringLiteral("a18"));
  EXPECT_EQ(e.TextB, QStringLiteral("b25"));
  EXPECT_EQ(e.Number, 4);
  // Items 11 to 13 are empty here, so the ratio comes from items 14 and 15, 20 and 1, and the 9 of
  // item 16 does not enter it.
  e = ParseTatvEntry(tatv(30, {{1, "0"}, {2, "3"}, {14, "20"}, {15, "1"}, {16, "9"}, {30, "x"}}));
  EXPECT_EQ(e.Kind, 0);
  EXPECT_EQ(e.Ratio, QStringLiteral("20/1"));
  EXPECT_EQ(e.Number, 0) << "not a number";
  // Dropping the final bar of an entry whose last item is empty leaves 29 items, which again
  // counts as unset. The bar at the end is thus part of the format.
  QString noFinalBar = tatv(30, {{1, "1"}});
  noFinalBar.chop(1);
  EXPECT_EQ(ParseTatvEntry(noFinalBar).Enabled, 0) << "an empty last piece is no item: 29";
  EXPECT_EQ(ParseTatvEntry(tatv(30, {{10, QString(300, u'x')}})).Label.size(), 127);
}

// The protection kinds of slot 1 and the following devices in both symbol sets.
TEST_F(SingleLine, SingleLineProtectionSymbols) {
  // Each case starts as a plain MT in a TN-S system and changes what it is about. setN picks the
  // symbol set, kind is the joined protection text, and symbols are those of the first three
  // slots. The description is a resource number, with -1 and -2 for texts joined from several
  // resources and 0 for none.
  const struct TCase {
    const char* name;
    bool setN;
    void (*setUp)(TSingleLineItem&);
    const char* kind;
    const char* symbols[3];
    int description;  // 0: none
  } cases[] = {
      {"MT D C", true, [](TSingleLineItem& i) { i.Slot[1].Kind = "D"; i.Slot[2].Kind = "C"; }, "MT+D+C", {"L408008", "", "071302A1"}, 608},
      {"MT D C set O", false, [](TSingleLineItem& i) { i.Slot[1].Kind = "D"; i.Slot[2].Kind = "C"; }, "MT+D+C", {"0713106", "", "071302A1"}, 608},
      {"MT C T", true, [](TSingleLineItem& i) { i.Slot[1].Kind = "C"; i.Slot[2].Kind = "T"; }, "MT+C+T", {"L408005", "071302A1", "071521"}, -1},
      {"MT release", true, [](TSingleLineItem& i) { i.Slot[0].ReleaseModel = "R"; }, "MT", {"L408013", "", ""}, 788},
      {"MT set O", false, [](TSingleLineItem&) {}, "MT", {"0713104", "", ""}, 788},
      {"MT cell", true, [](TSingleLineItem& i) { i.TIP_CEL = 1; }, "MT", {"071305", "", ""}, 788},
      {"T medium voltage", true, [](TSingleLineItem& i) { i.TIP_PRO = i.Slot[0].Kind = "T"; i.SIS_UTE = "Media"; }, "T", {"ANSIL", "", ""}, 785},
      {"T medium 67N", true, [](TSingleLineItem& i) { i.TIP_PRO = i.Slot[0].Kind = "T"; i.SIS_UTE = "alta"; i.PRO_67N = "x67N"; }, "T", {"ANSIL6", "", ""}, 785},
      {"MT relay set O", false, [](TSingleLineItem& i) { i.SIS_UTE = "Media"; }, "MT", {"ANSILI", "", ""}, 788},
      {"unknown", true, [](TSingleLineItem& i) { i.TIP_PRO = i.Slot[0].Kind = "ZZ"; i.Slot[1].Kind = "C"; }, "ZZ", {"071308", "", ""}, 0},
      {"empty", true, [](TSingleLineItem& i) { i.TIP_PRO = i.Slot[0].Kind = ""; }, "", {"010101", "", ""}, 792},
      {"D set O", false, [](TSingleLineItem& i) { i.TIP_PRO = i.Slot[0].Kind = "D"; i.Slot[0].ReleaseModel = "R"; }, "D", {"0713G", "", ""}, 787},
      {"IMS D", true, [](TSingleLineItem& i) { i.TIP_PRO = i.Slot[0].Kind = "IMS"; i.Slot[1].Kind = "D"; }, "IMS", {"L407009", "", ""}, 456},
      {"C TD", true, [](TSingleLineItem& i) { i.TIP_PRO = i.Slot[0].Kind = "C"; i.Slot[1].Kind = "TD"; }, "C+TD", {"071302A1", "L408006", ""}, -2},
      {"MS", true, [](TSingleLineItem& i) { i.TIP_PRO = i.Slot[0].Kind = "MS"; }, "MS", {"071310M1", "", ""}, 460},
  };
  for (const TCase& c : cases) {
    SingleLineErrataCorrige() = c.setN;
    TSingleLineItem& item = FreshItem();
    item.TIP_PRO = item.Slot[0].Kind = QStringLiteral("MT");
    item.SIS_UTE = QStringLiteral("TN-S");
    // Runs after the defaults were set, so a case can replace them. A kind is stored twice, in
    // TIP_PRO and in slot 1, and the cases that change it change both.
    c.setUp(item);
    ResolveDeviceSymbols(item);
    // TIP_PRO serves as input and as result: it comes in as the kind of the first device and
    // leaves with the kinds of the following devices joined on, such as MT+D+C.
    EXPECT_EQ(item.TIP_PRO, QString::fromLatin1(c.kind)) << c.name;
    // In the cases with D in the second slot, the residual-current part goes into the first
    // symbol, L408008, and its own slot stays empty.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(item.SymbolCode[s], QString::fromLatin1(c.symbols[s])) << c.name << " slot " << s;
    QString description = c.description > 0 ? LoadResString(c.description) : QString();
    if (c.description == -1) description = LoadResString(788) + " + " + LoadResString(1038) + " + " + LoadResString(1040);
    if (c.description == -2) description = LoadResString(782) + " + " + LoadResString(1075);
    EXPECT_EQ(item.Description, description) << c.name;
  }
  SingleLineErrataCorrige() = true;
  // The relays switched off in the settings: medium voltage keeps the plain symbols.
  qntest::writeFile(SuitePaths().MainIniFile, "[Calculation]\r\nProtezioni50_51_51N=0\r\n");
  TSingleLineItem& plain = FreshItem();
  // The same kind and system gave ANSIL with the relays on. With the setting at 0 the device gets
  // its plain symbol, so the setting is looked up when the symbols are resolved.
  plain.TIP_PRO = plain.Slot[0].Kind = QStringLiteral("T");
  plain.SIS_UTE = QStringLiteral("Media");
  ResolveDeviceSymbols(plain);
  EXPECT_EQ(plain.SymbolCode[0], QStringLiteral("071521"));
}

// A separate residual-current relay, the multiplicity, the conductor symbol and the starters.
TEST_F(SingleLine, SingleLineRelayConductorsAndStarters) {
  qntest::writeFile(SuitePaths().MainIniFile, "[Code]\r\nNoExtractCode=\r\n");
  SingleLineErrataCorrige() = true;
  TSingleLineItem& item = FreshItem();
  item.TIP_PRO = item.Slot[0].Kind = QStringLiteral("MTD");
  item.Slot[0].Code = QStringLiteral("Q1");
  item.Slot[1].Kind = QStringLiteral("C");
  item.Slot[1].Code = QStringLiteral("K1");
  item.Slot[1].ReleaseCode = QStringLiteral("R9");
  item.Slot[1].Rating = 16;
  item.NUM_CAR = 2;
  item.BOB_DIF = QStringLiteral("RD");
  // The separate relay needs a slot next to the device. Slot 2 moves to slot 3 with its kind,
  // rating and symbol, the relay's symbol takes its place, and the release code goes over to the
  // device's codes. With NUM_CAR 2, Q1 becomes Q1;R9;R9.
  ResolveDeviceSymbols(item);
  EXPECT_EQ(item.SymbolCode[2], QStringLiteral("071302A1")) << "slot 2 moved down with its symbol";
  EXPECT_EQ(item.Slot[2].Kind, QStringLiteral("C"));
  EXPECT_EQ(item.Slot[2].Rating, 16);
  EXPECT_EQ(item.SymbolCode[1], QStringLiteral("MT_D_RD"));
  EXPECT_EQ(item.SymbolCode[0], QStringLiteral("L408005"));
  EXPECT_EQ(item.Slot[0].Code, QStringLiteral("Q1;R9;R9")) << "the former release code NUM_CAR times";
  EXPECT_EQ(item.Slot[1].Code, QStringLiteral("|")) << "the no-extract marker";
  // The freed slot must not keep the 16 of the contactor, which now stands in slot 3. A rating
  // left here would be counted for the relay.
  EXPECT_EQ(item.Slot[1].Rating, 0);

  TSingleLineItem& huge = FreshItem();
  huge.TIP_PRO = huge.Slot[0].Kind = QStringLiteral("MTD");
  huge.Slot[1].ReleaseCode = QStringLiteral("R9");
  // Two thousand million repetitions check that the joining stops at the member's size. A loop
  // that built the text first and cut it afterwards would run out of time or memory.
  huge.NUM_CAR = 2000000000;
  huge.BOB_DIF = QStringLiteral("RD");
  ResolveDeviceSymbols(huge);
  EXPECT_EQ(huge.Slot[0].Code.size(), 127) << "cut at the member";

  TSingleLineItem& poles = FreshItem();
  poles.TIP_PRO = poles.Slot[0].Kind = QStringLiteral("MT");
  poles.Slot[0].Poles = QStringLiteral("1");
  poles.COL_UTE = 7;
  poles.CON_ATT = 3;
  poles.TCR_SGU = QStringLiteral("a=1 b=05");
  ResolveDeviceSymbols(poles);
  // The number of poles is 1 while the load has three active conductors, so the device is counted
  // three times; the next slot is empty and keeps 1.
  EXPECT_EQ(poles.PoleMultiplicity[0], 3);
  EXPECT_EQ(poles.PoleMultiplicity[1], 1);
  EXPECT_EQ(poles.ConductorSymbol, QStringLiteral("111105"));

  // The rows with a formation come first: there the text of the cable decides together with the
  // system. The rows without one go by the number of active conductors, the column code, and the
  // neutral and earth fields. The last two rows differ in the system alone and still give
  // different symbols.
  const struct {
    const char* formation;
    int active, column, neutral, earth;
    const char* system;
    const char* symbol;
  } conductors[] = {{"5G16", 3, 0, 0, 0, "TN-S", "111101-2"},    {"2X10", 2, 1, 0, 0, "TT", "111109"},
                    {"3G2.5", 2, 7, 0, 0, "TN-C", "111109"},      {"", 2, 7, 3, 1, "TN-S", "111101-7"},
                    {"", 2, 8, 3, 0, "TN-C", "111101-8"},          {"", 1, 2, 3, 0, "TN-C", "111101-5"},
                    {"", 3, 0, 0, 0, "TN-S", "111101-2"},          {"", 3, 0, 0, 0, "TT", "111109"}};
  for (const auto& c : conductors) {
    TSingleLineItem& line = FreshItem();
    line.TIP_PRO = line.Slot[0].Kind = QStringLiteral("MT");
    line.FOR_CAV = QString::fromLatin1(c.formation);
    line.CON_ATT = c.active;
    line.COL_UTE = c.column;
    line.DIS_NEU = c.neutral;
    line.UTE_TER = c.earth;
    line.SIS_UTE = QString::fromLatin1(c.system);
    ResolveDeviceSymbols(line);
    EXPECT_EQ(line.ConductorSymbol, QString::fromLatin1(c.symbol)) << c.formation << " " << c.system;
  }

  TSingleLineItem& motor = FreshItem();
  motor.TIP_UTE = motor.TIP_TIP = 2;
  motor.TIP_AVV = 2;
  motor.TIP_PRO = motor.Slot[0].Kind = QStringLiteral("MT");
  // With slots 2 to 5 taken there is no place for the starter, and the item must come out without
  // its symbol, not with one of the devices replaced.
  for (int s = 1; s < 5; ++s) motor.Slot[s].Kind = QStringLiteral("X");
  ResolveDeviceSymbols(motor);
  for (const QString& symbol : motor.SymbolCode) EXPECT_NE(symbol, QStringLiteral("SOFTSTRT")) << "no free slot";
  // The same item is used again, so what the first part resolved is cleared before the second
  // starter is described.
  motor.Clear();
  motor.TIP_UTE = motor.TIP_TIP = 2;
  motor.TIP_AVV = 3;
  motor.CUR_SG4 = QStringLiteral("1");
  motor.TIP_PRO = motor.Slot[0].Kind = QStringLiteral("MT");
  ResolveDeviceSymbols(motor);
  // The starter takes slot 2, the first free one, with the kind SS. It also widens the load by one
  // column through DWG_COL, which was not set in the input.
  EXPECT_EQ(motor.SymbolCode[1], QStringLiteral("SOFTSTRTB"));
  EXPECT_EQ(motor.Slot[1].Kind, QStringLiteral("SS"));
  EXPECT_EQ(motor.DWG_COL, 1);
}

TEST_F(SingleLine, SingleLineConvertersAndTransformers) {
  // One row per branch of the choice. The first nine are converters picked by PRE_UPS, the
  // transformer's type and VCC_TRF; the remaining ones are transformers picked by COL_TRF and
  // TWT_TRF. Where both are set, the converter wins. "special" says that the load takes a symbol
  // of its own instead of that of its protection.
  const struct {
    int ups, tipTrf, colTrf;
    double vcc;
    int preTrf, twt, rif;
    bool special;
    const char* symbol;
    const char* caption;  // "#" the transformer's resource
    bool neutral;
    const char* bank;
  } cases[] = {
      {1, 0, 0, 0, 0, 0, 0, true, "UPSOL", "UPS", false, ""},
      {1, 0, 0, 5, 0, 0, 0, true, "CONVACDC", "Inverter grid-connected", false, ""},
      {1, 0, 0, 4, 0, 0, 0, true, "CONVDCAC", "Conv DC/AC", false, ""},
      {1, 0, 0, 2.5, 0, 0, 0, true, "", "", false, ""},
      {1, 0, 1, 7, 0, 0, 0, true, "UPSOLBP", "UPS con bypass", false, ""},
      {1, 1, 0, 0, 0, 0, 0, true, "UPSLINT", "UPS line interactive", false, ""},
      {3, 9, 9, 9, 0, 0, 0, true, "BYPASS", "UPS separato", false, ""},
      {1, 0, 0, 1, 1, 0, 1, true, "CONVACAC", "Conv AC/AC", false, ""},  // UPS wins over transformer
      {2, 0, 0, 0, 0, 0, 0, false, "L408005", "", false, ""},
      {0, 0, 8, 0, 1, 0, 0, true, "060901", "#", false, ""},
      {0, 0, 5, 0, 1, 2, 0, true, "010101", "#", true, ""},
      {0, 0, 5, 0, 1, 0, 1, true, "060901DY", "#", true, "CARCAPTR"},
      {0, 0, 38, 0, 1, 1, 0, true, "060904", "#", false, ""},
      {0, 0, 21, 0, 1, 0, 0, true, "060901DD", "#", true, ""},
  };
  for (const auto& c : cases) {
    TSingleLineItem& item = FreshItem();
    item.TIP_PRO = item.Slot[0].Kind = QStringLiteral("MT");
    item.PRE_UPS = c.ups;
    item.TIP_TRF = c.tipTrf;
    item.COL_TRF = c.colTrf;
    item.VCC_TRF = c.vcc;
    item.PRE_TRF = c.preTrf;
    item.TWT_TRF = c.twt;
    item.PRE_RIF = c.rif;
    // The column code 5 and the neutral are the same in all rows, so the phase text L2-L3 must
    // come out equal for converters, transformers and plain loads.
    item.COL_UTE = 5;
    item.DIS_NEU = 3;
    ResolveDeviceSymbols(item);
    const std::string name = std::to_string(c.ups) + "/" + std::to_string(c.colTrf) + "/" + std::to_string(c.vcc);
    EXPECT_EQ(!item.ProtectedLoad, c.special) << name;
    EXPECT_EQ(item.SymbolCode[0], QString::fromLatin1(c.symbol)) << name;
    if (c.special) {
      EXPECT_EQ(item.Description, c.caption[0] == '#' ? LoadResString(308) : QString::fromLatin1(c.caption)) << name;
    }
    EXPECT_EQ(item.SecondaryNeutral, c.neutral) << name;
    EXPECT_EQ(item.SymbolCode[1], QString::fromLatin1(c.bank)) << name;
    EXPECT_EQ(item.PhaseConnection, QStringLiteral("L2-L3")) << name;
    // A special load gets no conductor symbol, an ordinary one does. The row with PRE_UPS 2 is the
    // ordinary one and keeps the protection symbol L408005.
    EXPECT_EQ(item.ConductorSymbol.isEmpty(), c.special) << name;
  }
}

TEST(SingleLineFormation, GroupsOfTheFormation) {
  // The texts are split into the groups for phase, neutral and PE. "3x95 + 1x50 + 1G50" gives one
  // to each; "3(2X240)+1G120" has two conductors of 240 per phase and no neutral. A single term
  // such as "5G16" serves all three, and "2X10" serves the neutral in TT but not in TN-S. The last
  // rows are broken texts, which still give a count of 1.
  const struct {
    const char* formation;
    int active;
    const char* system;
    const char* groups;  // phase count/conductor, neutral, PE
  } cases[] = {
      {"3x95 + 1x50 + 1G50", 3, "TN-S", "1 1x95|1 1x50|1 1G50"},
      {"5G16", 3, "TN-S", "1 1G16|1 1G16|1 1G16"},
      {"3(2X240)+1G120", 3, "TN-S", "2 1x240| |1 1G120"},
      {"2X10", 2, "TN-S", "1 1x10| | "},
      {"2X10", 2, "TT", "1 1x10|1 1x10| "},
      {"3G2.5", 2, "TN-S", "1 1G2.5| |1 1G2.5"},
      {"(3X95)", 3, "TN-S", "3 1x95| | "},
      {"  ", 3, "TN-S", " | | "},
      {"2.5", 1, "TN-S", "1 1x2.5|1 1x2.5|1 1x2.5"},
      {"4X16+1X10", 3, "TN-S", "1 1x16|1 1x16| "},
      {"5X16+1X10", 3, "TN-S", "1 1x16|1 1x16|1 1x10"},
      {"+++", 3, "TN-S", "1 1x0|1 1x0|1 1x0"},
      {"3X", 3, "TN-S", "1 1x| | "},
      {"(((", 3, "TN-S", "1 1x0| | "},
  };
  for (const auto& c : cases) {
    const TCableFormation f = SplitCableFormation(QString::fromLatin1(c.formation), c.active, QString::fromLatin1(c.system));
    const QString groups = QStringLiteral("%1 %2|%3 %4|%5 %6")
                               .arg(f.PhaseCount, f.PhaseConductor, f.NeutralCount, f.NeutralConductor, f.PECount, f.PEConductor);
    EXPECT_EQ(groups, QString::fromLatin1(c.groups)) << c.formation << " " << c.system;
  }
  int count = 0;
  QString conductor;
  // A term without a number in front is reported by false, yet count and conductor are filled with
  // the values for a single conductor, so the caller can go on with them.
  EXPECT_FALSE(ParseFormationTerm(QStringLiteral("X50"), count, conductor));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(conductor, QStringLiteral("1x50"));
  EXPECT_TRUE(ParseFormationTerm(QStringLiteral("5G16"), count, conductor));
  EXPECT_EQ(count, 5);
  // A digit run of 10000 characters does not fit a number. The count falls back to 1, and no
  // attempt is made to draw that many conductors.
  const TCableFormation big = SplitCableFormation(QString(10000, u'9') + QStringLiteral("X") + QString(10000, u'('), 3, QString());
  EXPECT_EQ(big.PhaseCount, QStringLiteral("1"));
}

// The sheet geometry from the drawing variables: defaults of a sheet with a table block,
// the widths that count as missing and the columns that fit.
TEST_F(SingleLine, SingleLineSheetGeometry) {
  // Each case lists the variables it sets and what the geometry has to be. The column counts agree
  // with the width up to X 420 divided by the column width and rounded up: from 135 with width 50
  // that is 5.7, so 6, from 0 it is 8.4, so 9, and from 120 with width 40 it is 7.5, so 8.
  struct TCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> vars;
    int newLibrary;
    double x0, width, top;
    int columns;
    bool written;
  } cases[] = {
      {"table DES_LU", {{"NBLKINT", "des_lu"}}, 1, 80, 20, 260, 17, true},
      {"new library", {{"NBLKINT", "TAB"}, {"LCOL", "50"}}, 1, 135, 50, 270, 6, true},
      {"old library", {{"NBLKINT", "TAB"}, {"LCOL", "50"}}, 0, 120, 50, 260, 6, true},
      {"no table block", {{"NBLKINT", ""}, {"TABLUDISPX", "0"}, {"TABLUDISPY", "0"}, {"LCOL", "50"}}, 0, 0, 50, 0, 9, false},
      {"given", {{"TABLUDISPX", "120"}, {"TABLUDISPY", "260"}, {"TABLUDISPCOL", "50"}, {"XMAX", "0"}}, 0, 120, 50, 260, 6, false},
      {"XMAX negative", {{"TABLUDISPX", "120"}, {"TABLUDISPCOL", "50"}, {"XMAX", "-5"}}, 0, 120, 50, 0, 6, false},
      {"width below one", {{"TABLUDISPX", "120"}, {"TABLUDISPCOL", "0.5"}, {"LCOL", "40"}}, 0, 120, 40, 0, 8, false},
      {"width and LCOL below one", {{"TABLUDISPX", "120"}, {"TABLUDISPCOL", "0.5"}, {"LCOL", "0.2"}}, 0, 120, 50, 0, 6, false},
  };
  // Keeps the setting under a local name that hides the fixture's member saved. The member holds
  // the seams and is still needed by TearDown.
  const int saved = EngineSettings().NewLibrary;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The variables live in the drawing, so each case gets a new one; what one case wrote would
    // otherwise count as given in the next. The new database is named as current right after the
    // old one was freed by the assignment.
    db = dk::DkDatabase::create();
    SetCurrentDrxDb(db.get());
    PrepareDrawingDatabase(job + QStringLiteral("/%1.dwg").arg(QString::fromLatin1(c.name).replace(u' ', u'_')));
    EngineSettings().NewLibrary = c.newLibrary;
    for (const auto& [name, value] : c.vars) SetDrawingVariable(QString::fromLatin1(name), QString::fromLatin1(value));
    TSingleLineGeometry geometry;
    // Load returns the axis of the first column, its start plus half a width: 80 + 20 / 2 = 90 in
    // the first case.
    EXPECT_EQ(geometry.Load(QString()), c.x0 + c.width / 2);
    EXPECT_EQ(geometry.ColumnStartX, c.x0);
    EXPECT_EQ(geometry.ColumnWidth, c.width);
    EXPECT_EQ(geometry.TopY, c.top);
    EXPECT_EQ(geometry.ColumnCount, c.columns);
    EXPECT_EQ(geometry.TopLineY, c.top + 10);
    if (!c.written && c.top == 0) {
      EXPECT_EQ(GetDrawingVariableText(QStringLiteral("TABLUDISPX")), QStringLiteral("%1").arg(c.x0)) << "nothing written back";
    }
    if (c.written) {
      // The default -1 tells a variable that was not written from one that holds 0. A column width
      // of 50 is written back as 0, other widths as they are.
      EXPECT_EQ(GetDrawingVariable(QStringLiteral("TABLUDISPCOL"), -1), c.width == 50 ? 0 : c.width);
    }
  }
  EngineSettings().NewLibrary = saved;
  // The medium-voltage record reads the variables with the suffix.
  SetDrawingVariable(QStringLiteral("TABLUDISPX1"), QStringLiteral("60"));
  TSingleLineGeometry medium;
  // The suffix is added to the variable names, so the two voltages of one drawing keep separate
  // geometries and TABLUDISPX1 does not disturb TABLUDISPX.
  medium.Load(QStringLiteral("1"));
  EXPECT_EQ(medium.ColumnStartX, 60);
}

// A symbol library written by ezdxf and turned into DWG by the drawing kit, its symbol rows
// in LIB001.ITA, a sheet geometry of six columns from X 120 and the drawing pieces of later
// parts standing in with identifiers of their own.
class SingleLineColumns : public SingleLineItemRead {
 protected:
  void SetUp() override {
    SingleLineItemRead::SetUp();
    // The library folder has to exist before the suite paths are loaded, since LibraryDir is taken
    // up at that moment. The check keeps this to the first test of the process, as the common
    // folder stays.
    if (SuitePaths().LibraryDir.isEmpty() || !QFileInfo::exists(SuitePaths().LibraryDir + QStringLiteral("LIB"))) {
      QDir().mkpath(common + QStringLiteral("/Library/LIB"));
      LoadSuitePaths();
    }
    // Writing and converting the blocks starts outside programs and takes time. The files remain
    // in the common folder, so once per process is enough.
    static bool written = false;
    if (!written) {
      WriteLibraryBlocks(QStringLiteral(QN_SINGLELINE_LIBRARY_SCRIPT), QStringLiteral("library"));
      written = true;
    }
    // Gives each symbol a length of 10 and a scale of 1. The heights expected in the tests rest on
    // that length: a body drawn at Y 260 ends at 250.
    std::vector<TUpeRecord> symbols;
    for (const char* code : {"080403", "060901", "010101", "Q01", "030202", "021503", "111102"})
      symbols.push_back({{{u"FUNZIONE", QString::fromLatin1(code)}, {u"SCALA", QStringLiteral("1")}, {u"LUNGHEZZA", QStringLiteral("10")}}});
    Fill(u"LIB001.ITA", QString(), symbols);
    // With the first column at 120, a width of 50 and XMAX 420 there is room for six columns, with
    // axes at 120, 170 and so on up to 370. The positions and the changes of sheet in the diagram
    // test follow from these numbers.
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"TABLUDISPX", "120"}, {"TABLUDISPY", "260"}, {"TABLUDISPCOL", "50"}, {"XMAX", "420"}, {"YMAX", "300"},
             {"NBLCDESCINT", "DESC_BT"}, {"YDESTABINT", "40"}, {"XTABINT", "10"}, {"YFINECAL", "100"}, {"MODULO", "10"}})
      SetDrawingVariable(QString::fromLatin1(name), QString::fromLatin1(value));
    // The two replacements return made-up identifiers, B- and T- with the load's tag, so a test
    // can see in the table which result went to which field. An empty text for a null block keeps
    // a load without a drawn body apart.
    SingleLineSeams().WriteLoadBlockTags = [](TSingleLineContext&, TSingleLineItem& item, const dk::DkObjectId& block) {
      return block.isNull() ? QString() : QStringLiteral("B-") + item.SIG_UTE;
    };
    SingleLineSeams().FillDescriptiveTable = [](TSingleLineContext&, TSingleLineItem& item) { return QStringLiteral("T-") + item.SIG_UTE; };
    // The layout is module-wide and keeps the positions of the last run, so a test starts from its
    // initial state and not from where an earlier one stopped drawing.
    ResetSingleLineLayout();
  }
  // The blocks a library script writes as DXF drawings, converted into the library folder.
  static void WriteLibraryBlocks(const QString& scriptPath, const QString& folder) {
    // The Python script writes the blocks as DXF files and prints nothing when all went well; any
    // output therefore counts as an error. Each file is then converted under its own base name,
    // which is the name the library finds it by.
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << scriptPath.toStdString();
    const QString dxf = qntest::freshDir(folder);
    const QString out = dctest::RunPython(QString::fromUtf8(script.readAll()), {dxf});
    ASSERT_TRUE(out.trimmed().isEmpty()) << out.toStdString();
    for (const QFileInfo& file : QDir(dxf).entryInfoList({QStringLiteral("*.dxf")})) {
      QProcess convert;
      convert.start(QStringLiteral(QN_DRAWKIT_CONVERT),
                    {file.filePath(), SuitePaths().LibraryDir + QStringLiteral("LIB/") + file.completeBaseName() + QStringLiteral(".dwg")});
      ASSERT_TRUE(convert.waitForFinished(60000));
      ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    }
  }
  // The drawing saved as DXF and summed up by ezdxf: one line per reference block (name,
  // layer, point, R1 and IK, link kind), per wire layer line count, and the sheet layers.
  QString Summary(const QString& name) {
    // Saves whatever database is current, which can be another than db after a test replaced it,
    // and remembers the file for the scripts that look closer at the same drawing.
    const QString dxf = job + QStringLiteral("/") + name + QStringLiteral(".dxf");
    dk::writeDxfFile(*CurrentDrxDb(), dxf, dk::DkDxfVersion::kAC1015);
    lastDxf = dxf;
    // Coordinates are rounded to two decimals and printed without trailing zeros, so they can be
    // compared as text. The link's kind is the second tag of its record, and an attribute that a
    // block lacks is printed as "-", unlike one that is empty.
    return dctest::RunPython(
        QStringLiteral("import ezdxf,sys\n"
                       "doc = ezdxf.readfile(sys.argv[1])\n"
                       "print('layers', ' '.join(sorted(l.dxf.name for l in doc.layers if l.dxf.name[:2] in ('D_', 'F_'))))\n"
                       "for e in doc.modelspace():\n"
                       "  if e.dxftype() == 'INSERT':\n"
                       "    a = {t.dxf.tag: t.dxf.text for t in e.attribs}\n"
                       "    kind = ''\n"
                       "    if e.has_extension_dict and 'QNUPELINK' in e.get_extension_dict():\n"
                       "      kind = ' link=%d' % e.get_extension_dict()['QNUPELINK'].tags[1].value\n"
                       "    print('%s %s %g %g R1=%s IK=%s%s' % (e.dxf.name, e.dxf.layer, round(e.dxf.insert.x, 2), round(e.dxf.insert.y, 2),"
                       " a.get('R1', '-'), a.get('IK', '-'), kind))\n"
                       "  elif e.dxftype() == 'TEXT':\n"
                       "    print('TEXT %s %s' % (e.dxf.layer, e.dxf.text))\n"
                       "  elif e.dxftype() == 'LINE':\n"
                       "    print('LINE %s %g %g %g %g %s' % (e.dxf.layer, round(e.dxf.start.x, 2), round(e.dxf.start.y, 2),"
                       " round(e.dxf.end.x, 2), round(e.dxf.end.y, 2), e.dxf.linetype))\n"),
        {dxf});
  }
  // Compares the beginning of the lines, so a name needs a blank after it where another name
  // begins alike.
  static QStringList Matching(const QString& summary, const QString& start) {
    QStringList found;
    for (const QString& line : summary.split(u'\n'))
      if (line.startsWith(start)) found << line;
    return found;
  }
  // The last saved drawing drawn by the drawing kit's converter into <name>.png; both kept as
  // singleline_<name> in the folder QN_KEEP_PICTURES names.
  void KeepPicture(const QString& name) {
    const QString png = job + QStringLiteral("/") + name + QStringLiteral(".png");
    QProcess convert;
    convert.start(QStringLiteral(QN_DRAWKIT_CONVERT), {lastDxf, png});
    ASSERT_TRUE(convert.waitForFinished(120000));
    EXPECT_TRUE(QFileInfo(png).size() > 0);
    const QString keep = qEnvironmentVariable("QN_KEEP_PICTURES");
    // Without the variable the picture was still made and checked; only the keeping is left out.
    if (keep.isEmpty()) return;
    const QString kept = keep + QStringLiteral("/singleline_") + name;
    // QFile::copy does not replace an existing file, so the picture of an earlier run has to be
    // removed for the new one to arrive.
    QFile::remove(kept + QStringLiteral(".png"));
    QFile::copy(png, kept + QStringLiteral(".png"));
    QFile::remove(kept + QStringLiteral(".dxf"));
    QFile::copy(lastDxf, kept + QStringLiteral(".dxf"));
  }
  void OpenSheet(const QString& sheet) {
    // Pieces called one by one need a sheet with its layers. The linetype is added behind it
    // because the PE lines are drawn in HIDDEN, which a new drawing does not hold.
    CreateNewSheet(6, sheet, 0, QString(), QString());
    AddHiddenLinetype();
  }
  static void AddHiddenLinetype() {
    dk::DkDatabase* drawing = CurrentDrxDb();
    auto* table = drawing->open<dk::DkSymbolTable>(drawing->linetypeTableId(), dk::DkOpenMode::kForWrite);
    // The check allows several calls on one drawing. The table is opened for writing and has to be
    // closed again before other code opens it.
    if (!table->has(QStringLiteral("HIDDEN"))) {
      auto record = std::make_unique<dk::DkLinetypeTableRecord>();
      record->setName(QStringLiteral("HIDDEN"));
      // A positive length is a dash and a negative one a gap.
      record->dashes = {6.35, -3.175};
      table->add(std::move(record));
    }
    table->close();
  }
  QString lastDxf;
};

// References, colours, terminal labels and the PE line.
TEST_F(SingleLineColumns, SingleLineConductors) {
  OpenSheet(QStringLiteral("1"));
  TSingleLineContext context;
  context.Module = 10;
  // Turns the PE line on, which the earth connection below needs. The terminal part of this test
  // turns it off again.
  context.LineaPE = 1;
  // Both ends ask for a reference, so the wire itself is shortened on either side. At a column
  // width of 50 the references stand 5 from the ends, at 105 and 145, and at 60 they stand 10 from
  // them, as the W60 pair shows.
  DrawConductorSegment(context, {100, 50, 0}, {150, 50, 0}, 3, kRefAtEnd | kRefAtStart, QStringLiteral("Q1-L1"), false);
  context.Geometry[0].ColumnWidth = 60;
  DrawConductorSegment(context, {100, 40, 0}, {150, 40, 0}, -1, kRefAtEnd | kRefAtStart, QStringLiteral("W60"), false);
  context.Geometry[0].ColumnWidth = 50;
  TSingleLineItem item;
  item.ConductorSymbol = QStringLiteral("111105");
  // The consumer's conductor symbol is changed by the connection from 111105 to 111108, so the
  // item is passed by pointer and is a result as well.
  item.POT_ASS = 2;  // a consumer takes the tap
  DrawEarthConnection(context, &item, {120, 0, 0}, 0);
  EXPECT_EQ(item.ConductorSymbol, QStringLiteral("111108"));
  const QString summary = Summary(QStringLiteral("conductors"));
  EXPECT_EQ(Matching(summary, QStringLiteral("NARIF2 ")),
            (QStringList{"NARIF2 D_000001 105 50 R1=Q1-L1 IK=-", "NARIF2 D_000001 110 40 R1=W60 IK=-"}))
      << summary.toStdString();
  EXPECT_EQ(Matching(summary, QStringLiteral("NPRIF1 ")),
            (QStringList{"NPRIF1 D_000001 145 50 R1=Q1-L1 IK=-", "NPRIF1 D_000001 140 40 R1=W60 IK=-"}));
  EXPECT_TRUE(summary.contains(QStringLiteral("LINE D_000001 105 50 145 50 ")));
  // The PE line at the sheet's YFINECAL + AltezzaPE (half a module), dashed, with the earth symbol at the
  // sheet's first column and the tap half a module right of the axis.
  EXPECT_TRUE(summary.contains(QStringLiteral("LINE D_000001 95 55 145 55 HIDDEN"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("021503 D_000001 95 55 ")));
  EXPECT_TRUE(summary.contains(QStringLiteral("LINE D_000001 125 55 125 40 HIDDEN")));
  EXPECT_TRUE(summary.contains(QStringLiteral("111102 D_000001 125 50 ")));

  // Colours by the section's two significant digits.
  context.DrawWireSections = 1;
  qn::TextListAdd(context.WireSections, QStringLiteral("9"), QString(), QStringLiteral("1.2e+02"));
  qn::TextListAdd(context.WireSections, QStringLiteral("5"), QString(), QStringLiteral("16"));
  qn::TextListAdd(context.WireSections, QStringLiteral("3"), QString(), QStringLiteral("1.5"));
  for (const auto& [section, colour] : std::vector<std::pair<double, int>>{{1.5, 3}, {16, 5}, {120, 9}, {2.5, 4}, {0, -1}}) {
    item.SEZ_FAS = section;
    EXPECT_EQ(GetConductorColour(context, item, 1), colour) << section;
  }
  // With the option off, the chain is left unread and the answer is -1, even though a matching
  // entry is still there.
  context.DrawWireSections = 0;
  EXPECT_EQ(GetConductorColour(context, item, 1), -1);

  // Labels: the counter in front, the counter alone, the name with a tag.
  context.TerminalsIndex = 1;
  SingleLineTerminalCounter() = 4;
  context.LineaPE = 0;
  TSingleLineItem load;
  load.DIS_NEU = 3;
  load.UTE_TER = load.DIS_PEX = 1;
  DrawTerminalGroup(context, load, {200, 200, 0});
  context.TerminalsIndex = 2;
  SingleLineTerminalCounter() = 0;
  // Taking the earth away leaves four terminals in the group, so no PE is labelled and the counter
  // moves by 4.
  load.UTE_TER = 0;
  DrawTerminalGroup(context, load, {250, 200, 0});
  // A column fed by the supply (no parent record to read) gets its incoming terminals too.
  context.Terminals = context.TerminalsGen = 1;
  load.Line.LineParentRecord = 0;
  // The incoming group goes on with 5 to 8. Outgoing and incoming terminals are thus numbered by
  // one counter over the sheet.
  DrawIncomingTerminals(context, load, {300, 200, 0}, 2);
  // The conductor number counts from 0, so 1 is named L2.
  EXPECT_EQ(ConductorName(1, QStringLiteral("Q1")), QStringLiteral("Q1-L2"));
  Summary(QStringLiteral("terminals"));
  const QString groups = dctest::RunPython(
      QStringLiteral("import ezdxf,sys\n"
                     "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('INSERT[name==\"030202\"]'):\n"
                     "  print(e.get_attrib_text('C1'))\n"),
      {lastDxf});
  EXPECT_EQ(groups.toStdString(), "5L1:5L2:5L3:5N:5PE\n1:2:3:4\n5:6:7:8\n");
}

// Gaps by per cent of the column width and symbol scale, links and their lead-in switch.
TEST_F(SingleLineColumns, SingleLineLinksAndReferences) {
  OpenSheet(QStringLiteral("1"));
  TSingleLineContext context;
  // 20 per cent of the column width of 50 is a gap of 10, and the reference stands at 110. With
  // the symbol scale 2 the gap doubles to 20 and the reference moves to 120.
  SingleLineCalcSettings().DeltaJump = QStringLiteral("20 %");
  DrawOutgoingReference(context, {100, 100, 0}, QStringLiteral("S1"), false);
  SetDrawingVariable(QStringLiteral("SCALASIM"), QStringLiteral("2"));
  DrawOutgoingReference(context, {100, 80, 0}, QStringLiteral("S2"), false);
  SetDrawingVariable(QStringLiteral("SCALASIM"), QStringLiteral("1"));
  // The ends are 0.05 apart, which is too short for a line: nothing at Y 100 from X 200 appears in
  // the list of wires below.
  DrawConnectionLine(context, {200, 100, 0}, {200.05, 100, 0});
  DrawConnectionLine(context, {200, 90, 0}, {250, 90, 0});
  // Ends at different heights are joined by three lines: level to 325, which is 15 before the end,
  // down to Y 60 and level to 340.
  DrawConnectionLine(context, {300, 90, 0}, {340, 60, 0});
  // With LeadIn at 0 the references and the links between columns are left out. The three calls
  // that follow must add nothing, which is why the references carry the text "none".
  SingleLineCalcSettings().LeadIn = 0;
  DrawOutgoingReference(context, {100, 60, 0}, QStringLiteral("none"), false);
  DrawIncomingReference(context, {100, 60, 0}, QStringLiteral("none"), false);
  DrawConnectionLine(context, {200, 40, 0}, {250, 30, 0});
  // The symbol is read before the body is drawn, since the body is built from the symbol read
  // last; DrawColumnBody is given no code.
  ASSERT_EQ(ReadLibrarySymbol(QStringLiteral("010101")), 0);
  SingleLineLayout().P = {170, 260, 0};
  dk::DkObjectId symbol, description;
  dk::DkPoint3 below;
  TSingleLineItem item;
  item.TIP_CEL = 1;
  // A cell with a switch in the second slot: the drawn block is recorded for that slot, and the
  // first one keeps a null identifier. Tags and handles written later go to the slot that holds
  // the block.
  item.Slot[1].Kind = QStringLiteral("IMS");
  EXPECT_EQ(DrawColumnBody(context, 0, symbol, description, below, &item, 0), 1);
  EXPECT_EQ(item.Slot[1].DrawnBlock, symbol);
  EXPECT_TRUE(item.Slot[0].DrawnBlock.isNull());
  // The point below the body is its insertion Y less the symbol's length, 260 - 10.
  EXPECT_EQ(below.y, 250);
  SingleLineCalcSettings().LeadIn = 1;
  const QString summary = Summary(QStringLiteral("links"));
  EXPECT_EQ(Matching(summary, QStringLiteral("NPRIF1 ")),
            (QStringList{"NPRIF1 D_000001 110 100 R1=S1 IK=-", "NPRIF1 D_000001 120 80 R1=S2 IK=-"}))
      << summary.toStdString();
  EXPECT_FALSE(summary.contains(QStringLiteral("none")));
  const QStringList wires = Matching(summary, QStringLiteral("LINE F_000001"));
  EXPECT_EQ(wires.join(u'|').toStdString(),
            "LINE F_000001 100 100 110 100 BYLAYER|LINE F_000001 100 80 120 80 BYLAYER|"
            "LINE F_000001 200 90 250 90 BYLAYER|LINE F_000001 300 90 325 90 BYLAYER|"
            "LINE F_000001 325 90 325 60 BYLAYER|LINE F_000001 325 60 340 60 BYLAYER")
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("010101 D_000001 170 260 ")));
  EXPECT_TRUE(summary.contains(QStringLiteral("DESC_BT D_000001 170 40 "))) << "the description block at Y1 + YDESTABINT";

  // The supply head: its outgoing reference names the supply's type, its text the fault current,
  // its symbol the voltage and frequency; the run's item is cleared first.
  context.Supply.Supply.TypeText = QStringLiteral("BASSA TENSIONE");
  context.Supply.Supply.IccTri = 6;
  context.Supply.Supply.V2 = 400;
  context.Supply.Supply.Frequency = 50;
  // Puts a tag into the run's own item so that its clearing can be seen; left in place, the
  // supply's symbol would be given the name of a load.
  SingleLineItem().SIG_UTE = QStringLiteral("W1");
  SingleLineLayout().P = {300, 200, 0};
  dk::DkPoint3 c, e;
  EXPECT_EQ(DrawSupplyHead(context, c, e, 0), 1);
  // The head takes one column, so the drawing position moves on by the column width from 300 to
  // 350.
  EXPECT_EQ(SingleLineLayout().P.x, 350);
  EXPECT_TRUE(SingleLineItem().SIG_UTE.isEmpty());
  const QString head = Summary(QStringLiteral("head"));
  EXPECT_TRUE(head.contains(QStringLiteral("NPRIF1 D_000001 310 50 R1=BASSA TENSIONE IK=-"))) << head.toStdString();
  EXPECT_TRUE(head.contains(QStringLiteral("021701H D_000001 300 160 R1=- IK=Ik=6 kA")));
  EXPECT_TRUE(head.contains(QStringLiteral("NARIF2 D_000001 290 210 R1=Fornitura IK=-")));
  const QString headSymbol = dctest::RunPython(
      QStringLiteral("import ezdxf,sys\n"
                     "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('INSERT[name==\"080403\"]'):\n"
                     "  print('%g %g %s' % (e.dxf.insert.x, e.dxf.insert.y, e.get_attrib_text('FUNZIONE')))\n"),
      {lastDxf});
  EXPECT_TRUE(headSymbol.contains(QStringLiteral("300 200 400V 50Hz"))) << headSymbol.toStdString();

  // A ring switch: its feeder, the parent's reference half a module on, the triangle and two
  // hidden lines under the body.
  AddHiddenLinetype();
  // The positions of the previous column, from which the ring's feeder is drawn, are taken from
  // the shared layout and not from the arguments.
  SingleLineLayout().E = {400, 50, 0};
  SingleLineLayout().C = {400, 270, 0};
  TSingleLineItem ring;
  DrawNetSwitchReference(context, ring, {350, 50, 0}, {400, 260, 0});
  // The triangle is 4 wide and 4 high with its centre at X 375, halfway between the columns at 350
  // and 400. The hidden line is cut there, ending at 374 and starting again at 376.
  const QString switched = Summary(QStringLiteral("ring"));
  EXPECT_TRUE(switched.contains(QStringLiteral("NARIF1 D_000001 405 270 R1= IK=-"))) << switched.toStdString();
  EXPECT_TRUE(switched.contains(QStringLiteral("LINE D_000001 373 254.5 377 254.5 BYLAYER")));
  EXPECT_TRUE(switched.contains(QStringLiteral("LINE D_000001 377 254.5 375 250.5 BYLAYER")));
  EXPECT_TRUE(switched.contains(QStringLiteral("LINE D_000001 349 252.5 374 252.5 HIDDEN")));
  EXPECT_TRUE(switched.contains(QStringLiteral("LINE D_000001 376 252.5 398.5 252.5 HIDDEN")));
  // Reads the settings back from the file, because the test changed the shared record by hand.
  ReadSingleLineCalcSettings();
}

// Operation 4 over an installation: a low-voltage supply, a feeder of board QA in zone Z1,
// board QB of zone Z2 with its main switch, three siblings and a line two junctions down, and
// board QC with loads of three columns, one moved to a new sheet, and one on a sheet of its own.
TEST_F(SingleLineColumns, SingleLineDiagramAcrossSheets) {
  qntest::writeFile(SuitePaths().MainIniFile,
                    "[AutoCAD]\r\nCommandListRequest=7\r\n[Calculation]\r\nMark=0\r\nTitlePage=1\r\nDeltaLevel=15\r\n");
  // Fills what the records have in common and lets single ones add fields, such as DWG_COL for the
  // columns a load takes beyond its own.
  const auto load = [](const char* code, const char* tag, const char* parent, const char* zone, const char* board,
                       std::vector<std::pair<const char16_t*, QString>> more = {}) {
    TFields fields{{u"RAG_UTE", QString::fromLatin1(code)}, {u"SIG_UTE", QString::fromLatin1(tag)},
                   {u"PAD_UTE", QString::fromLatin1(parent)}, {u"ZON_UTE", QString::fromLatin1(zone)},
                   {u"QUA_UTE", QString::fromLatin1(board)}, {u"TIP_UTE", QStringLiteral("1")}};
    fields.insert(fields.end(), more.begin(), more.end());
    return TUpeRecord(fields);
  };
  // A description of 10000 characters has to pass through the table, the item and the drawing
  // without upsetting the layout.
  const QString longText(10000, u'x');
  const std::vector<TUpeRecord> records = {
      load("F1", "FEED1", "-2", "Z1", "QA", {{u"TEN_NOM", QStringLiteral("400")}, {u"ICC_VLE", QStringLiteral("6")},
                                          {u"CAD_TET", QStringLiteral("2.35")}, {u"LUN_CAV", QStringLiteral("0.5")}}),
      load("M2", "MAIN2", "F1", "Z2", "QB"),
      load("L3", "B1", "M2", "Z2", "QB"),
      load("C31", "B11", "L3", "Z2", "QB"),
      load("C311", "B111", "C31", "Z2", "QB", {{u"DWG_COL", QStringLiteral("2")}}),
      load("L4", "B2", "M2", "Z2", "QB"),
      load("L5", "B3", "M2", "Z2", "QB", {{u"DES_UNO", longText}}),
      load("N1", "C1", "-2", "Z3", "QC"),
      load("N2", "C2", "N1", "Z3", "QC", {{u"DWG_COL", QStringLiteral("1")}}),
      load("N3", "C3", "N1", "Z3", "QC"),
      load("N4", "C4", "N1", "Z3", "QC", {{u"DWG_COL", QStringLiteral("2")}}),
      load("N5", "C5", "N1", "Z3", "QC", {{u"NEW_SHT", QStringLiteral("1")}}),
  };
  // A file of its own: records deleted from the fixture's file would keep their numbers.
  const QString diagram = job + QStringLiteral("/Impianti/Diagram.upex");
  // The supply data is looked up beside the table under its name, so the new table needs its own
  // copy of the ini file.
  QFile::copy(job + QStringLiteral("/Impianti/Prova.ini"), job + QStringLiteral("/Impianti/Diagram.ini"));
  const QString upeTable = Fill(u"PROJECT.UPE", diagram, records);
  // Gives board QB a description for its title; the other boards have no record there and get a
  // title without one.
  Fill(u"PROJECT.UQU", diagram,
       {TUpeRecord(TFields{{u"ZON_UTE", QStringLiteral("Z2")}, {u"QUA_UTE", QStringLiteral("QB")}, {u"DES_QUA", QString(300, u'q')}})});
  // The first field of a line is the record and the seventh its parent: Rec3 to Rec7 hang below
  // records 2, 3 and 4 as the PAD_UTE fields say. Rec8 names record 99, which the table lacks. It
  // has to be passed over without stopping the boards that follow.
  const QByteArray drag =
      "[Drag]\r\nMultif=0\r\nWithUbic=1\r\nFromSheet=1\r\n[VLinee]\r\n"
      "Rec0=0;0;1\r\n"
      "Rec1=1;1;1;0;0;0;0;0;0;0\r\n"
      "Rec2=2;1;1;0;0;0;1;0;0;0\r\n"
      "Rec3=3;1;3;0;0;0;2;0;0;0\r\n"
      "Rec4=4;1;2;0;0;0;3;0;0;0\r\n"
      "Rec5=5;1;1;0;0;0;4;0;0;0\r\n"
      "Rec6=6;2;3;0;0;0;2;0;0;0\r\n"
      "Rec7=7;3;3;0;0;0;2;0;0;0\r\n"
      "Rec8=99;1;1\r\n"
      "Rec9=8;1;1;0;0;0;0;0;0;0\r\n"
      "Rec10=9;1;4;0;0;0;8;0;0;0\r\n"
      "Rec11=10;2;4;0;0;0;8;0;0;0\r\n"
      "Rec12=11;3;4;0;0;0;8;0;0;0\r\n"
      "Rec13=12;4;4;0;0;0;8;0;0;0\r\n";
  dctest::BoxLog boxes;
  EXPECT_EQ(Run({1064}, drag, diagram), 1064);
  const QString summary = Summary(QStringLiteral("diagram"));
  const QStringList layers = Matching(summary, QStringLiteral("layers")).value(0).split(u' ');
  EXPECT_TRUE(layers.contains(QStringLiteral("D_000001")) && layers.contains(QStringLiteral("F_000001"))) << summary.toStdString();
  // The bodies, by their main symbol: tag, layer, axis, height.
  const QStringList bodies = Matching(summary, QStringLiteral("010101 "));
  QStringList where;
  for (const QString& line : bodies) where << line.section(u' ', 1, 3);
  // The heights show the levels: 260 for a feeder of the board, then 15 lower per junction, 245
  // and 230. DWG_COL 2 makes a load three columns wide. From 270 it fills the sheet up to 420, but
  // from 320 it would reach 470 and is moved to the next sheet.
  EXPECT_EQ(where.join(u'|').toStdString(),
            "D_000002 170 260|"                                      // the feeder beside the supply head
            "D_000004 120 260|D_000004 170 260|"                     // QB after its title page
            "D_000004 220 245|D_000004 270 230|"                     // one and two junctions down, three columns from 270
            "D_000005 120 260|D_000005 170 260|"                     // the sheet was full
            "D_000007 120 260|D_000007 170 260|D_000007 270 260|"    // QC after its title page
            "D_000008 120 260|"                                      // three columns from 320 moved
            "D_000009 120 260")                                      // a new sheet asked for
      << summary.toStdString() << SingleLineSeamCalls().join(u'|').toStdString();
  // The supply head with its references and fault current.
  EXPECT_TRUE(summary.contains(QStringLiteral("080403 D_000002 120 260 ")));
  EXPECT_TRUE(summary.contains(QStringLiteral("021701H D_000002 120 220 R1=- IK=Ik=6 kA")));
  EXPECT_TRUE(summary.contains(QStringLiteral("LINE F_000002 120 50 145 50 "))) << "the feeder line took the supply's reference";
  EXPECT_TRUE(summary.contains(QStringLiteral("NARIF2 D_000002 110 270 R1=Fornitura")));
  // Board QB arrives from F1; its siblings' junction reaches each column, the junction under
  // B1 runs on across the columns of B111.
  EXPECT_TRUE(summary.contains(QStringLiteral("NARIF2 D_000004 110 270 R1=FEED1"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("LINE F_000004 320 270 370 270 "))) << summary.toStdString();
  // The board goes on over the sheet's end, and the new sheet begins with a reference to the load
  // that feeds it, not to the one drawn last.
  EXPECT_TRUE(summary.contains(QStringLiteral("NARIF2 D_000005 110 270 R1=MAIN2")));
  // The origin table of QB: the feeding board's values, no length of 0.5 m.
  const QStringList origin = Matching(summary, QStringLiteral("TEXT D_000004 "));
  for (const char* text : {"Da zona", "Z1", "QA", "400 V", "6 kA", "2.35 %"})
    EXPECT_TRUE(origin.contains(QStringLiteral("TEXT D_000004 ") + QString::fromUtf8(text))) << text << origin.join(u'|').toStdString();
  EXPECT_FALSE(origin.join(u'|').contains(QStringLiteral("Lunghezza")));
  // Origin tables link with kind 20, title pages with kind 30.
  EXPECT_EQ(Matching(summary, QStringLiteral("TABRIF")).filter(QStringLiteral("link=20")).size(), 3) << summary.toStdString();
  EXPECT_EQ(Matching(summary, QStringLiteral("TITLEPAGE_UTE")).filter(QStringLiteral("link=30")).size(), 3);
  EXPECT_TRUE(summary.contains(QStringLiteral("TITLEPAGE_UTE D_000001 0 0 "))) << "FromSheet names the title sheet";
  EXPECT_TRUE(PendingSheetTitle().isEmpty()) << "the boards' titles end with the run";
  // The identifiers the later pieces gave, in the table as dbfread reads it.
  EXPECT_EQ(ReadBack(upeTable, QStringLiteral("RAG_UTE,IDE_INT,IDE_UTE")).split(u'\n').mid(0, 3),
            (QStringList{"RAG_UTE=F1;IDE_INT=B-FEED1;IDE_UTE=T-FEED1", "RAG_UTE=M2;IDE_INT=B-MAIN2;IDE_UTE=T-MAIN2",
                         "RAG_UTE=L3;IDE_INT=B-B1;IDE_UTE=T-B1"}));
  // The picture of the first sheet.
  KeepPicture(QStringLiteral("diagram"));
}

// Device slots, symbol tags, descriptive tables, protection settings and the protection-
// function table on a headless drawing, with the blocks of a second library script and the
// outside libraries' stand-ins recording what they were asked.
class SingleLineSlots : public SingleLineColumns {
 protected:
  void SetUp() override {
    SingleLineColumns::SetUp();
    // The fixture below put made-up identifiers in the place of two pieces. Here these pieces are
    // under test, so the original seams are restored from the copy taken at the very start.
    SingleLineSeams() = saved;
    // This function has a static flag of its own, so the second script runs once, after the first
    // one and into the same folder.
    static bool written = false;
    if (!written) {
      WriteLibraryBlocks(QStringLiteral(QN_SINGLELINE_SLOT_LIBRARY_SCRIPT), QStringLiteral("slotlibrary"));
      written = true;
    }
    std::vector<TUpeRecord> symbols;
    for (const char* code : {"080403", "060901", "010101", "Q01", "030202", "021503", "111102", "0713104", "07131044",
                             "072101-3", "ACAC42", "Z99", "QS1", "QS2", "060902"})
      symbols.push_back({{{u"FUNZIONE", QString::fromLatin1(code)}, {u"SCALA", QStringLiteral("1")}, {u"LUNGHEZZA", QStringLiteral("10")},
                          {u"PERCORSO", QStringLiteral("LIB\\")}}});
    // The two terminal symbols get no length, unlike the others.
    for (const char* code : {"L41721", "L41722"})
      symbols.push_back({{{u"FUNZIONE", QString::fromLatin1(code)}, {u"SCALA", QStringLiteral("1")}, {u"PERCORSO", QStringLiteral("LIB\\")}}});
    Fill(u"LIB001.ITA", QString(), symbols);
    // The catalogue is emptied so that no device left by an earlier test is found; tests that need
    // one fill it again.
    Fill(u"DEF008.DBF", QString(), {});
    OpenSheet(QStringLiteral("1"));
    // The context is a member and was made before SetUp ran, hence before the variables of the
    // sheet existed. Module and scale are therefore set by hand.
    context.Module = 10;
    context.SymbolScale = 1;
  }
  static Sibling& Recorddesk() {
    // Loaded at the first call and not with the others, and not reset by SetUp. The one test that
    // needs it calls this before the engine asks for the library.
    static Sibling stub(QN_RECORDDESK_STUB);
    return stub;
  }
  // The block of the library at the point, unscaled.
  dk::DkObjectId Insert(const char* name, const dk::DkPoint3& at) {
    dk::DkObjectId block, reference;
    // The result is the reference in the model space and not the block itself, as attributes and
    // links belong to the reference.
    EXPECT_TRUE(GetLibraryBlock(QString::fromLatin1(name), block)) << name;
    EXPECT_TRUE(InsertBlockReference(block, at, reference, nullptr, 0, 1)) << name;
    return reference;
  }
  // Every block reference of the saved drawing as ezdxf reads it: name, point, handle and its
  // attributes "TAG=text", a fit attribute's alignment and width factor after it.
  QStringList Inserts(const QString& name) {
    // Saves the drawing first and then reads the file just written. A call therefore shows the
    // state at that moment, and identifiers drawn later are not in an older list.
    Summary(name);
    return dctest::RunPython(
               QStringLiteral("import ezdxf,sys\n"
                              "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('INSERT'):\n"
                              "  parts = ['%s %g %g #%s' % (e.dxf.name, round(e.dxf.insert.x, 2), round(e.dxf.insert.y, 2), e.dxf.handle)]\n"
                              "  for a in e.attribs:\n"
                              "    t = '%s=%s' % (a.dxf.tag, a.dxf.text)\n"
                              "    if a.dxf.tag.startswith('FIT'): t += ' h%d w%g' % (a.dxf.halign, round(a.dxf.width, 2))\n"
                              "    if a.is_invisible: t += ' hidden'\n"
                              "    parts.append(t)\n"
                              "  print('\\t'.join(parts))\n"),
               {lastDxf})
        .split(u'\n', Qt::SkipEmptyParts);
  }
  static QString Find(const QStringList& inserts, const QString& start) {
    // Starts such as "QS1 200 " end in a blank so that 200 does not match 2000, and the first hit
    // wins when several blocks stand at one point.
    for (const QString& line : inserts)
      if (line.startsWith(start)) return line;
    return QString();
  }
  static QString Attribute(const QString& insert, const QString& tag) {
    for (const QString& part : insert.split(u'\t'))
      if (part.startsWith(tag + QLatin1Char('='))) return part.mid(tag.size() + 1);
    // The answer for an attribute that is not there differs from an empty text, which is a valid
    // and frequent result. What the script adds, such as " hidden" or the alignment, is part of
    // the value compared.
    return QStringLiteral("<none>");
  }
  TSingleLineContext context;
};

TEST_F(SingleLineSlots, SlotFormsAndCodeLists) {
  TSingleLineItem& item = FreshItem();
  struct TCase {
    const char* code;
    const char* poles;
    int ups, transformer, base, drawn;
    bool neutral;
    const char* drawn_code;
    bool box, nothing;
  } cases[] = {
      {"0713104", "3N", 0, 0, 4, 4, false, "07131044", false, false},
      {"0713104", "1", 0, 0, 2, 2, false, "0713104", false, false},
      {"072101", "1N", 0, 0, 3, 3, false, "072101-3", false, false},
      {"l408003", "3", 0, 0, 3, 3, false, "", false, true},
      {"Z99", "3", 0, 0, 3, 4, false, "Z99", true, false},
      {"CONVACAC", "3", 1, 0, 4, 2, false, "ACAC42", false, false},
      {"CONVACDC", "3", 3, 0, 4, 4, false, "-", true, false},
      {"060901", "3", 0, 1, 3, 3, true, "", true, false},
      {"060901", "3", 0, 1, 3, 3, false, "060902", false, false},
      {"060901DY", "3", 0, 1, 3, 3, true, "6091DYN", false, false},
  };
  // Works through the ways a code changes: a form for the number of poles, such as 07131044 for 3N
  // and 072101-3; a box where there is no form, as for Z99; nothing at all for an empty cell,
  // whose code is recognised in small letters as well; and converter forms that name both sides,
  // ACAC42 from 4 to 2 conductors.
  for (const TCase& c : cases) {
    item.Slot[0].Poles = QString::fromLatin1(c.poles);
    item.PRE_UPS = c.ups;
    item.PRE_TRF = c.transformer;
    item.SecondaryNeutral = c.neutral;
    const TSlotForm form = SubstituteSlotCode(item, QString::fromLatin1(c.code), c.base, c.drawn);
    EXPECT_EQ(form.Code, QString::fromLatin1(c.drawn_code)) << c.code << " " << c.poles;
    EXPECT_EQ(form.Box, c.box) << c.code;
    EXPECT_EQ(form.Nothing, c.nothing) << c.code;
  }

  // Lists never end in half a code, however many loads repeat it.
  QString list;
  // Sixty codes of 4 characters with separators are 299 characters. 51 codes take 51 x 5 - 1 =
  // 254, and one more would pass the limit, so the list is cut there between two codes.
  for (int n = 0; n < 60; ++n) AppendCodeItem(list, QStringLiteral("ABCD"));
  EXPECT_EQ(BoundCodeList(list), list.left(254));
  // A single code that is too long has no separator to cut at, and the list comes out empty, not
  // holding a piece of the code.
  EXPECT_EQ(BoundCodeList(QString(300, u'A')), QString());
  item.Slot[0].Code = QStringLiteral("AB");
  item.PoleMultiplicity[0] = 3;
  EXPECT_EQ(SlotCodeList(item, 1), QStringLiteral("AB;AB;AB"));
  // A multiplicity of 0 means the device is counted no time, so even a code that is set gives an
  // empty list.
  item.PoleMultiplicity[0] = 0;
  EXPECT_EQ(SlotCodeList(item, 1), QString());
  item.PoleMultiplicity[0] = 1;
  item.Slot[0].ReleaseCode = QStringLiteral("R");
  item.NUM_CAR = 2;
  // NUM_CAR repeats both the device's code and that of its release, the device's first. With 1000
  // repetitions the limit applies to the whole text, and the end has to be a complete code again.
  EXPECT_EQ(ColumnSlotCodeText(item, 0), QStringLiteral("AB;AB;R;R"));
  item.NUM_CAR = 1000;
  item.Slot[0].Code = QStringLiteral("0713104");
  const QString many = ColumnSlotCodeText(item, 0);
  EXPECT_LE(many.size(), 255);
  EXPECT_TRUE(many.endsWith(QStringLiteral(";0713104"))) << many.toStdString();
  qntest::writeFile(SuitePaths().MainIniFile, "[Code]\r\nNoExtractCode=X\r\n");
  item.NUM_CAR = 1;
  // The code begins with the marker X set in the file. The release code R is still in the slot and
  // is left out because of it.
  item.Slot[0].Code = QStringLiteral("X1");
  EXPECT_EQ(ColumnSlotCodeText(item, 0), QStringLiteral("X1")) << "the marker keeps the release codes out";

  // Fuses rate by COR_IS1 and count their links by the poles.
  item.Slot[0].Kind = QStringLiteral("PF");
  item.Slot[0].Rating = 100;
  item.Slot[0].ReleaseModel = QStringLiteral("gG");
  item.COR_IS1 = 63;
  item.NUM_POL = QStringLiteral("3N");
  QString text;
  EXPECT_EQ(GetProtectionRating(item, &text), 63);
  EXPECT_EQ(text, QStringLiteral("gG"));
  // The result is a side effect of asking for the rating: the three phases of 3N are stored as the
  // multiplicity of the fourth slot.
  EXPECT_EQ(item.PoleMultiplicity[3], 3);
  item.Slot[0].Kind = QStringLiteral("F");
  EXPECT_EQ(GetProtectionRating(item, &text), 100);
  EXPECT_EQ(text, QString());

  TTatvEntry entry{1, 0, 2, QStringLiteral("TA"), QStringLiteral("100/5"), QStringLiteral("5P10"), QStringLiteral("5")};
  // The number goes in front as 2x, then label and ratio, and the last text gets the unit VA. With
  // a number of 1 the factor is dropped, an empty label leaves no double blank, and the root sign
  // is written as V.
  EXPECT_EQ(FormatTatvEntry(entry), QStringLiteral("2xTA 100/5 5VA 5P10"));
  entry.Ratio = QStringLiteral("20000/√3");
  entry.Number = 1;
  entry.Label.clear();
  EXPECT_EQ(FormatTatvEntry(entry), QStringLiteral("20000/V3 5VA 5P10"));
  entry.Enabled = 0;
  EXPECT_EQ(FormatTatvEntry(entry), QString());
}

// A column's four slots one under the other: a multi-pole form, an empty cell that draws
// nothing, a box for a code without a form, and a device with its extra terminals.
TEST_F(SingleLineSlots, DeviceSlotsOfAMultiWireColumn) {
  TSingleLineItem& item = FreshItem();
  item.Record = 5;
  item.SIG_UTE = QStringLiteral("Q7");
  item.NUM_CAR = 1;
  item.NUM_POL = QStringLiteral("3N");
  item.Slot[0].Poles = QStringLiteral("3N");
  item.Slot[0].Code = QStringLiteral("AB");
  item.Slot[0].Rating = 16;
  item.PoleMultiplicity[0] = 3;
  item.SymbolCode[0] = QStringLiteral("0713104");
  item.SymbolCode[1] = QStringLiteral("L408003");
  item.SymbolCode[2] = QStringLiteral("Z99");
  item.SymbolCode[3] = QStringLiteral("072101");
  item.Slot[3].ExecutionType = 1;
  item.Slot[3].Code = QStringLiteral("CD");
  // Point and drop are passed by reference and carried from slot to slot. The loop has to go from
  // the top slot down, as each place follows from the heights of the ones before.
  dk::DkPoint3 point{100, 200, 0};
  double drop = 0;
  dk::DkObjectId drawn[4];
  for (int slot = 0; slot < 4; ++slot) DrawDeviceSlot(context, item, slot, 3, 4, point, drop, drawn[slot]);
  EXPECT_FALSE(drawn[0].isNull());
  EXPECT_TRUE(drawn[1].isNull()) << "an empty cell draws nothing";
  EXPECT_FALSE(drawn[2].isNull());
  EXPECT_FALSE(drawn[3].isNull());
  EXPECT_FALSE(item.IDE_INT.isEmpty());
  const QStringList inserts = Inserts(QStringLiteral("slots"));
  const QString first = Find(inserts, QStringLiteral("07131044 100 200 "));
  ASSERT_FALSE(first.isEmpty()) << inserts.join(u'\n').toStdString();
  // The identifier kept for the load is the handle of the first slot's block, and the later slots
  // do not replace it.
  EXPECT_TRUE(first.contains(QStringLiteral("#") + item.IDE_INT + QLatin1Char('\t'))) << first.toStdString();
  EXPECT_EQ(Attribute(first, QStringLiteral("CODICE2")), QStringLiteral("AB;AB;AB"));
  EXPECT_EQ(Attribute(first, QStringLiteral("FUNZIONE")), QStringLiteral("3Nx16 A"));
  EXPECT_EQ(Attribute(first, QStringLiteral("NOTE")), QStringLiteral("Q7"));
  EXPECT_EQ(Attribute(first, QStringLiteral("UBIC1")), QStringLiteral(" hidden"));
  // Slot 2 started half a module below slot 1's end and drew nothing, so the box starts half a
  // module further down: four modules wide, 4.5 high, its own symbol in the middle.
  EXPECT_FALSE(Find(inserts, QStringLiteral("BB")).isEmpty()) << inserts.join(u'\n').toStdString();
  EXPECT_FALSE(Find(inserts, QStringLiteral("Z99 115 175 ")).isEmpty()) << inserts.join(u'\n').toStdString();
  // Four upper terminals from 130 (the box's 45 below 180, half a module more), the device
  // 7.5 lower, and four lower ones below its length.
  for (int x : {100, 110, 120, 130}) {
    // The checks cover all four conductors, one module apart from the column's X, above and below
    // the device.
    EXPECT_FALSE(Find(inserts, QStringLiteral("L41722 %1 130 ").arg(x)).isEmpty()) << x << inserts.join(u'\n').toStdString();
    EXPECT_FALSE(Find(inserts, QStringLiteral("L41721 %1 105 ").arg(x)).isEmpty()) << x;
  }
  // From the terminals at 130 the device stands 7.5 lower, at 122.5. Its length of 10 and another
  // 7.5 lead to the lower terminals at 105.
  const QString last = Find(inserts, QStringLiteral("072101-3 100 122.5 "));
  ASSERT_FALSE(last.isEmpty()) << inserts.join(u'\n').toStdString();
  EXPECT_EQ(Attribute(last, QStringLiteral("STER")), QStringLiteral("L:Off"));
  EXPECT_EQ(Attribute(last, QStringLiteral("SMAG")), QStringLiteral("SI:Off"));
  EXPECT_EQ(Attribute(last, QStringLiteral("SDIF")), QStringLiteral("G:Off"));
  EXPECT_EQ(Attribute(last, QStringLiteral("CODICE2")), QStringLiteral("CD"));
  EXPECT_EQ(Attribute(last, QStringLiteral("NOTE")), QString()) << "further slots carry no tag";

  // Below the main symbol of a single-line column: five symbol scales down for two codes,
  // the lock marks the tag once.
  FreshItem();
  TSingleLineItem& column = TestItem();
  column.SIG_UTE = QStringLiteral("Q8");
  column.SymbolCode[0] = QStringLiteral("QS1");
  column.SymbolCode[1] = QStringLiteral("QS2");
  column.Slot[1].Code = QStringLiteral("EF");
  column.NUM_CAR = 2;
  column.FLG_LON = 1;
  column.COR_TER = 12.5;
  // The label is turned on just for the two drawings and off again at once, as the settings are
  // shared and the later checks expect the default.
  SingleLineCalcSettings().LockLabel = 1;
  dk::DkPoint3 below{200, 200, 0};
  DrawColumnSlot(below, column, 1);
  // Slot 3 has no symbol yet, so the call leaves the point alone: 200 less 5 for the gap and 10
  // for the symbol gives the 185 below.
  DrawColumnSlot(below, column, 2);
  SingleLineCalcSettings().LockLabel = 0;
  EXPECT_EQ(below.y, 185);
  column.SymbolCode[2] = column.SymbolCode[3] = QStringLiteral("QS1");
  DrawColumnSlot(below, column, 3);
  // From 185 the gap is 1 and the symbol 10 long.
  EXPECT_EQ(below.y, 174) << "one symbol scale down with four codes";
  const QString slot = Find(Inserts(QStringLiteral("column")), QStringLiteral("QS2 200 195 "));
  ASSERT_FALSE(slot.isEmpty());
  // The column form writes the load's tag, while in the multi-wire form further slots carry none.
  // The code appears twice because of NUM_CAR 2.
  EXPECT_EQ(Attribute(slot, QStringLiteral("SIGLA")), QStringLiteral("Q8"));
  EXPECT_EQ(Attribute(slot, QStringLiteral("VINCOLO")), QStringLiteral("#"));
  EXPECT_EQ(Attribute(slot, QStringLiteral("CODICE2")), QStringLiteral("EF;EF"));
  EXPECT_EQ(Attribute(slot, QStringLiteral("STER")), QStringLiteral("12.5 A"));
}

// The symbol texts of a load's first symbol, of a transformer and of a supply.
TEST_F(SingleLineSlots, SymbolTagsByTheSettings) {
  // The item is a converter and a transformer at once, which decides the first block; PRE_UPS is
  // then cleared so that the second one shows the transformer's own texts.
  TSingleLineItem& item = FreshItem();
  item.RAG_UTE = QStringLiteral("L1");
  item.SIG_UTE = QStringLiteral("T1");
  item.DIS_UNO = QStringLiteral("C1");
  item.PRE_TRF = 1;
  item.PRE_UPS = 1;
  item.COD_TRF = QStringLiteral("TR");
  item.POT_TRF = 630;
  item.TEN_NOM = 20000;
  item.TEV_STR = 400;
  item.NUM_CAR = 2;
  item.TIP_UTE = 2;
  item.TIP_TIP = 4;
  item.Slot[0].Code = QStringLiteral("AB");
  item.Slot[0].ReleaseCode = QStringLiteral("R");
  item.SymbolCode[1] = QStringLiteral("QS2");
  qntest::writeFile(SuitePaths().MainIniFile, "[Calculation]\r\nTagDes1= note \r\n");
  const dk::DkObjectId block = Insert("QS1", {100, 100, 0});
  QString id;
  // The identifier comes back in id and the table's path goes into the link, so the call needs
  // both besides the block and the item.
  WriteLoadBlockTags(block, item, id, upe);
  EXPECT_FALSE(id.isEmpty());
  item.PRE_UPS = 0;
  const dk::DkObjectId transformer = Insert("060902", {150, 100, 0});
  WriteLoadSymbolTags(transformer, item, true);
  WriteLoadCodeTags(transformer, item);
  // Location codes are switched on by a drawing variable. With them the circuit tag DIS_UNO is
  // dropped from the further symbol.
  SetDrawingVariable(QStringLiteral("UseUbiFun"), QStringLiteral("1"));
  const dk::DkObjectId further = Insert("QS2", {200, 100, 0});
  WriteLoadSymbolTags(further, item, false);
  // The second call on the same block shows that writing again changes nothing: the mark must not
  // be added a second time.
  WriteLoadSymbolTags(further, item, false);
  SetDrawingVariable(QStringLiteral("UseUbiFun"), QStringLiteral("0"));
  // The three supplies cover the forms of the text: voltage with frequency, voltage alone when the
  // frequency is 0, and nothing when the voltage is 0, whatever the frequency.
  const struct {
    double voltage, frequency;
    const char* text;
  } supplies[] = {{400, 50, "400V 50Hz"}, {24, 0, "24 V"}, {0, 50, ""}};
  double x = 250;
  for (const auto& s : supplies) {
    context.Supply.Supply.V2 = s.voltage;
    context.Supply.Supply.Frequency = s.frequency;
    const dk::DkObjectId supply = Insert("Z99", {x, 100, 0});
    // The first supply gets a code before the tags are written, and it has to be replaced by the
    // marker. The others start empty and must stay so.
    SetBlockAttribute(supply, QStringLiteral("CODICE2"), x == 250 ? QStringLiteral("K") : QString());
    WriteSupplyTags(context, supply);
    x += 50;
  }
  const QStringList inserts = Inserts(QStringLiteral("tags"));
  const QString first = Find(inserts, QStringLiteral("QS1 "));
  // A UPS and transformer at once: its code twice, the UPS texts; the description setting
  // " note " writes NOTE, after the size.
  EXPECT_EQ(Attribute(first, QStringLiteral("CODICE2")), QStringLiteral("AB;AB;R;R;TR;TR")) << first.toStdString();
  EXPECT_EQ(Attribute(first, QStringLiteral("NOTE")), QStringLiteral("630 kVA"));
  EXPECT_EQ(Attribute(first, QStringLiteral("FUNZ1")), QStringLiteral("C1"));
  EXPECT_EQ(Attribute(first, QStringLiteral("VINCOLO")), QStringLiteral("§"));
  const QString ratio = Find(inserts, QStringLiteral("060902 "));
  // The size of a transformer stands in FUNZIONE and its two voltages in NOTE; for the converter
  // above, the size went into NOTE.
  EXPECT_EQ(Attribute(ratio, QStringLiteral("NOTE")), QStringLiteral("20000/400 V")) << ratio.toStdString();
  EXPECT_EQ(Attribute(ratio, QStringLiteral("FUNZIONE")), QStringLiteral("630 kVA"));
  EXPECT_EQ(Attribute(ratio, QStringLiteral("CODICE2")), QStringLiteral("AB;AB;R;R;TR"));
  const QString next = Find(inserts, QStringLiteral("QS2 "));
  EXPECT_EQ(Attribute(next, QStringLiteral("FUNZ1")), QString()) << "the circuit tag dropped with location codes";
  EXPECT_EQ(Attribute(next, QStringLiteral("VINCOLO")), QStringLiteral("§")) << "one mark only";
  EXPECT_EQ(Attribute(Find(inserts, QStringLiteral("Z99 250 ")), QStringLiteral("FUNZIONE")), QStringLiteral("400V 50Hz"));
  EXPECT_EQ(Attribute(Find(inserts, QStringLiteral("Z99 250 ")), QStringLiteral("CODICE2")), QStringLiteral("|"));
  EXPECT_EQ(Attribute(Find(inserts, QStringLiteral("Z99 300 ")), QStringLiteral("FUNZIONE")), QStringLiteral("24 V"));
  EXPECT_EQ(Attribute(Find(inserts, QStringLiteral("Z99 300 ")), QStringLiteral("CODICE2")), QString());
  EXPECT_EQ(Attribute(Find(inserts, QStringLiteral("Z99 350 ")), QStringLiteral("FUNZIONE")), QString());
}

// Two descriptive tables: a three-phase load on a single-core cable, and a transformer with a
// cable left out; a block with PDIPRO keeps PDI empty.
TEST_F(SingleLineSlots, DescriptiveTableRows) {
  // The catalogue links the load's cable C1 to the order code K1 and to the description FG7, three
  // different texts, so a row shows which of them it took.
  Fill(u"DB030.DBF", QString(), {{{{u"COD_CAV", "C1"}, {u"CODICE2", "K1"}, {u"SIG_DES", "FG7"}}}});
  Plantdesk().Proc<void (*)(const char*, const char*)>("StubOutsideLaying")("61 a", "In tubo (aria)");
  TSingleLineItem& item = FreshItem();
  item.SIG_UTE = QStringLiteral("Q1");
  item.NUM_CAR = 1;
  item.TEN_NOM = 400;
  // The powers follow from these values: the apparent power is the root of 10² + 7.5² = 12.5 kVA,
  // and the total comes from the current, 1.732 x 400 x 25 = 17.3 kVA.
  item.POT_ASS = 10;
  item.POT_REA = 7.5;
  item.COE_UTI = 1;
  item.CON_ATT = 3;
  item.COR_SOV = 25;
  item.UNI_MUL = QStringLiteral("U");
  item.COD_CA1 = QStringLiteral("C1");
  // With a single-core cable the cores are counted one by one: three active conductors with three
  // in parallel make the code K1 appear nine times.
  item.NUM_FAS = 3;
  item.TIP_POS = 3;
  // Both voltage drops are given so that a mix-up shows: the table has to print 2.5, from CAD_TIN,
  // and not 9.
  item.CAD_TIN = 2.5;
  item.CAD_TEN = 9;
  item.BKP_MON = 1;
  item.PDI_BKP = 25;
  item.NOR_PD1 = QStringLiteral("ICU_C47");
  item.NUM_POL = QStringLiteral("3");
  item.Slot[0].Kind = QStringLiteral("F");
  item.Slot[0].Rating = 16;
  item.Slot[0].Model = QStringLiteral("gG16");
  item.Slot[0].Code = QStringLiteral("F16");
  item.Slot[1].ReleaseCode = QStringLiteral("R2");
  context.ResetAttributes = 0;
  // The path is needed for the link of the table to its record; the context made in SetUp holds
  // none.
  context.UpeFile = upe;
  const dk::DkObjectId load = Insert("DESC_FULL", {100, 100, 0});
  QString handle;
  FillDescriptiveTable(load, handle, context, item);
  EXPECT_FALSE(handle.isEmpty());

  TSingleLineItem transformer;
  transformer.SIG_UTE = QStringLiteral("Q%2");  // a tag is text, never a pattern: its "%2" stays
  transformer.NUM_CAR = 3;
  transformer.PRE_TRF = 1;
  transformer.POT_TRF = 630;
  transformer.TEN_NOM = 20000;
  transformer.TEV_STR = 400;
  transformer.VCC_TRF = 6;
  // The flag leaves the cable out although its code is set. The rows for code, type and length
  // must then be empty or hold the marker, without a look into the catalogue showing through.
  transformer.CAV_INQ = 1;
  transformer.COD_CA1 = QStringLiteral("C1");
  transformer.NUM_FAS = 1;
  transformer.Tatv[0] = {1, 0, 2, QStringLiteral("TA"), QStringLiteral("100/5"), QStringLiteral("5P10"), QStringLiteral("5")};
  transformer.Slot[0].Kind = QStringLiteral("T");
  transformer.Slot[0].Model = QStringLiteral("TR1");
  // The flag lets the current 80 appear as the setting, so the row RELTAR shows it and not a dash.
  transformer.FLG_LON = 1;
  transformer.COR_TER = 80;
  context.ResetAttributes = 1;
  const dk::DkObjectId second = Insert("DESC_FULL", {200, 100, 0});
  FillDescriptiveTable(second, transformer.IDE_UTE, context, transformer);
  TSingleLineItem breaking;
  // The block DESC_PDI has a row for the breaking capacity of the protection. The value goes
  // there, and the general row PDI must stay empty in the same block.
  breaking.POT_CA1 = 6;
  const dk::DkObjectId third = Insert("DESC_PDI", {300, 100, 0});
  FillDescriptiveTable(third, breaking.IDE_UTE, context, breaking);
  // Without the cable catalogue the cable rows fall back to the marker and the load's texts.
  Toolbench().Proc<void (*)(const char*)>("StubFailOpen")("DB030.DBF");
  item.TIP_CAV = QStringLiteral("FROR");
  const dk::DkObjectId uncatalogued = Insert("DESC_FULL", {400, 100, 0});
  FillDescriptiveTable(uncatalogued, item.IDE_UTE, context, item);
  // Cancels the failure before the remaining calls, so only the one block in between is filled
  // without a catalogue.
  Toolbench().Proc<void (*)(const char*)>("StubFailOpen")(nullptr);
  // An identifier that belongs to no entity. The handle text passed in has to come back unchanged,
  // so a load keeps the table it had.
  const dk::DkObjectId notBlock{CurrentDrxDb(), 999999};
  QString untouched = QStringLiteral("kept");
  FillDescriptiveTable(notBlock, untouched, context, item);
  EXPECT_EQ(untouched, QStringLiteral("kept"));

  // The supply's block is finished as a descriptive table is: its short Fit text is centred.
  const TSupplyRun supply;
  EXPECT_EQ(WriteSupplyBlockAttributes(supply, Insert("DESC_FULL", {500, 100, 0})), 5100);

  const QStringList inserts = Inserts(QStringLiteral("tables"));
  EXPECT_EQ(Attribute(Find(inserts, QStringLiteral("DESC_FULL 500 ")), QStringLiteral("FITAB")),
            QStringLiteral("AB h1 w0.81"));
  const QString a = Find(inserts, QStringLiteral("DESC_FULL 100 "));
  EXPECT_TRUE(a.contains(QStringLiteral("#") + handle + QLatin1Char('\t')));
  // Tag and expected text in pairs: a row without a value can be a dash, such as INTTIP, or an
  // empty text, such as DATTRF, and the two are told apart here. The fused device fills the FUS
  // rows and leaves the release rows at the dash.
  const std::pair<const char*, QString> rows[] = {
      {"SIGUTE", "Q1"}, {"VNOM", "400"}, {"POTNOM", "10"}, {"POTDIM", "10"}, {"POTAPP", "12.5"}, {"POTTOT", "17.3"},
      {"CODICE", "K1;K1;K1;K1;K1;K1;K1;K1;K1"}, {"TIPLIN", "FG7"}, {"NUMPOS", "3"}, {"TIPPOS", "In tubo 61"},
      {"CADTEN", "2.5"}, {"PDI", "25  (Bk)"}, {"NORPDI", "Icu-EN60947"}, {"INTNPO", "3"}, {"INTIN", "16"},
      {"INTPOL", "-"}, {"INTTIP", "-"}, {"RELTIP", "-"}, {"RELTAR", "-"}, {"FUSTAR", "16"}, {"FUSTIP", "gG16"},
      {"CODMAT", "F16 + R2"}, {"QUANT", "1"}, {"DATTRF", ""}, {"FITAB", "AB h1 w0.81"},
      {"FIT30", QString(30, u'X') + QStringLiteral(" h5 w1")}};
  // The tag of the row is added to a failure, which would otherwise show two texts without a
  // place.
  for (const auto& [tag, text] : rows) EXPECT_EQ(Attribute(a, QString::fromLatin1(tag)), text) << tag;
  const QString b = Find(inserts, QStringLiteral("DESC_FULL 200 "));
  // The same block for a transformer: voltages from 1000 V are written in kV, the number of loads
  // is added to the tag as (x3), and the ratio row joins size, voltages and per cent.
  const std::pair<const char*, QString> transformerRows[] = {
      {"SIGUTE", "Q%2 (x3)"}, {"VNOM", "20 kV"}, {"POTTOT", "630 kVA"}, {"CODICE", "|"}, {"TIPLIN", ""}, {"SEZLIN", ""},
      {"LUNLIN", ""}, {"NUMPOS", "-"}, {"TIPPOS", ""}, {"DATTRF", "630 kVA 20000/400 6%"},
      {"DAT_TA", "2xTA 100/5 5VA 5P10"}, {"RELTIP", "TR1"}, {"RELTAR", "80"}, {"NORPDI", "Ics-EN60898"},
      {"FUSTAR", ""}, {"CONTIP", ""}};
  for (const auto& [tag, text] : transformerRows) EXPECT_EQ(Attribute(b, QString::fromLatin1(tag)), text) << tag;
  const QString d = Find(inserts, QStringLiteral("DESC_FULL 400 "));
  EXPECT_EQ(Attribute(d, QStringLiteral("CODICE")), QStringLiteral("|"));
  EXPECT_EQ(Attribute(d, QStringLiteral("TIPLIN")), QStringLiteral("FROR"));
  const QString c = Find(inserts, QStringLiteral("DESC_PDI "));
  EXPECT_EQ(Attribute(c, QStringLiteral("PDIPRO")), QStringLiteral("6"));
  EXPECT_EQ(Attribute(c, QStringLiteral("PDI")), QString());
  // The laying text came from the outside library, which was asked with the load's own laying type
  // 3 and the unit U.
  EXPECT_TRUE(QString::fromUtf8(Plantdesk().Proc<const char* (*)()>("StubOutsideCalls")()).startsWith(QStringLiteral("posa(3,0,U);")));
}

// A bus coupler's table shows its switch from the device catalogue and nothing of the
// repeated line it stands in: no tag, no link to its record, its identifiers untouched.
TEST_F(SingleLineSlots, CouplerTableFromTheDeviceCatalogue) {
  Fill(u"DEF008.DBF", QString(),
       {{{{u"CODICE2", "CNJ1"}, {u"COD_COS", "ABB"}, {u"SIG_COS", "OT63"}, {u"NUM_POL", "3"}, {u"COR_NOM", "63"},
          {u"ICN_F98", "10"}}}});
  // The item carries a tag, a code and an identifier of its own, and none of them may reach the
  // coupler's table. The call is not even given the item, just the coupler's code.
  TSingleLineItem& item = FreshItem();
  item.RAG_UTE = QStringLiteral("R7");
  item.SIG_UTE = QStringLiteral("Q9");
  item.IDE_UTE = QStringLiteral("1F");
  item.COD_CNJ = QStringLiteral("CNJ1");
  context.UpeFile = upe;
  const dk::DkObjectId coupler = Insert("DESC_FULL", {100, 100, 0});
  FillCouplerDescriptiveTable(coupler, item.COD_CNJ, context);
  const dk::DkObjectId unknown = Insert("DESC_FULL", {200, 100, 0});
  // The second block is filled with a code the catalogue lacks, and must stay as it was inserted,
  // with its dash in the tag row.
  FillCouplerDescriptiveTable(unknown, QStringLiteral("NONE"), context);
  EXPECT_EQ(item.IDE_UTE, QStringLiteral("1F"));
  QString code, path;
  int32_t kind = 0;
  EXPECT_FALSE(GetUpeLink(coupler, code, kind, path)) << code.toStdString();
  const QStringList inserts = Inserts(QStringLiteral("coupler"));
  const QString drawn = Find(inserts, QStringLiteral("DESC_FULL 100 "));
  const std::pair<const char*, const char*> rows[] = {
      {"SIGUTE", ""}, {"INTNPO", "3"}, {"SZ_TIP", "OT63"}, {"INTPOL", "3x63"}, {"INTTIP", "OT63"}, {"QUANT", "1"}};
  for (const auto& [tag, text] : rows) EXPECT_EQ(Attribute(drawn, QString::fromLatin1(tag)), QString::fromLatin1(text)) << tag;
  EXPECT_EQ(Attribute(Find(inserts, QStringLiteral("DESC_FULL 200 ")), QStringLiteral("SIGUTE")), QStringLiteral("-"))
      << "a code the catalogue lacks writes nothing";
}

// Setting values relative to the base current or in A, ranges from the archive library.
TEST_F(SingleLineSlots, ProtectionSettingsAndRanges) {
  Recorddesk();
  // The one parameter is REL_SGA, which says whether the device's settings are given as a share of
  // the base current (T) or in A (F). Everything else is equal, so the cases differ by that field.
  const auto device = [](const char* relative) {
    return TUpeRecord{{{u"COD_COS", "ABB"}, {u"SER_COS", "T5"}, {u"SIG_COS", "T5N"}, {u"NUM_POL", "3"},
                       {u"TIP_PRO", "MT"}, {u"COR_NOM", "100"}, {u"REL_SGA", QString::fromLatin1(relative)},
                       {u"FLG_LLL", "1"}, {u"FLG_TLL", "T"}, {u"ESE_INT", "Fix"}}};
  };
  // The expected setting is COR_TER 80 in the form the device asks for: 80 / 100 = 0.8 of the
  // rating, 80 in A, or 80 / 63 = 1.27 once COR_IS1 is set and becomes the base. The calls show
  // the ranges being asked for between init(table) and init(null); if init answers 0, nothing more
  // is asked.
  struct TCase {
    const char* name;
    const char* relative;
    double is1;
    int32_t init;
    const char* regter;
    const char* te1;
    const char* calls;
  } cases[] = {
      {"relative", "T", 0, 1, "0.8", "0.4", "init(table);reg(1,);reg(8,);reg(32,);reg(1024,);reg(4,);init(null);"},
      {"absolute", "F", 0, 1, "80", "0.4 A", "init(table);reg(1,);reg(8,);reg(32,);reg(1024,);reg(4,);init(null);"},
      {"set current", "T", 63, 1, "1.27", "0.4", "init(table);reg(1,);reg(8,);reg(32,);reg(1024,);reg(4,);init(null);"},
      {"no ranges", "T", 0, 0, "0.8", "-", "init(table);"},
  };
  for (const TCase& c : cases) {
    // The table is filled while it is closed and then opened for the lookups. The loop closes it
    // again before its next pass fills it anew.
    Fill(u"DEF008.DBF", QString(), {device(c.relative)});
    SingleLineDeviceCatalogue() = OpenSingleLineTable(QStringLiteral("DEF008.DBF"));
    Recorddesk().Proc<void (*)(int32_t, const char*, const char*)>("StubOutsideRanges")(c.init, "0.4", "1");
    TSingleLineItem& item = FreshItem();
    TDeviceSlot& slot = item.Slot[0];
    slot.Kind = QStringLiteral("MT");
    slot.Poles = QStringLiteral("3");
    slot.MakerCode = QStringLiteral("ABB");
    slot.Series = QStringLiteral("T5");
    slot.Model = QStringLiteral("T5N");
    slot.Rating = 100;
    item.COR_IS1 = c.is1;
    item.COR_TER = 80;
    item.FLG_LON = 1;
    // The second slot is a copy with a model that the catalogue lacks. Its pass must neither write
    // nor ask the library again, which the list of calls would show.
    item.Slot[1] = slot;
    item.Slot[1].Model = QStringLiteral("absent");
    const dk::DkObjectId block = Insert("DESC_FULL", {100, 100, 0});
    for (int n = 0; n < 3; ++n) WriteProtectionSettingTags(block, item, n);
    CloseSingleLineTable(SingleLineDeviceCatalogue());
    const QString table = Find(Inserts(QStringLiteral("settings")), QStringLiteral("DESC_FULL "));
    EXPECT_EQ(Attribute(table, QStringLiteral("REGTER")), QString::fromLatin1(c.regter)) << c.name;
    EXPECT_EQ(Attribute(table, QStringLiteral("REGTE1")), QString::fromLatin1(c.te1)) << c.name;
    EXPECT_EQ(Attribute(table, QStringLiteral("ESEINT")), QStringLiteral("Fix")) << c.name;
    EXPECT_EQ(std::string(Recorddesk().Proc<const char* (*)()>("StubOutsideCalls")()), c.calls) << c.name;
    // All cases insert their block at the same point, so the old one is erased before the next.
    // Otherwise the search in the saved drawing would find the first case's table again.
    dk::DkEntity* erased = OpenOrNull<dk::DkEntity>(block, dk::DkOpenMode::kForWrite);
    ASSERT_TRUE(erased);
    erased->erase();
    erased->close();
  }

  // A later slot in the catalogue overwrites the first one's value.
  TUpeRecord absolute = device("F");
  // Field 2 is SIG_COS, the model, which makes the second record a device of its own beside T5N.
  absolute.fields[2].second = QStringLiteral("T5B");
  Fill(u"DEF008.DBF", QString(), {device("T"), absolute});
  SingleLineDeviceCatalogue() = OpenSingleLineTable(QStringLiteral("DEF008.DBF"));
  TSingleLineItem& item = FreshItem();
  item.Slot[0].Kind = item.Slot[1].Kind = QStringLiteral("MT");
  item.Slot[0].Poles = item.Slot[1].Poles = QStringLiteral("3");
  item.Slot[0].MakerCode = item.Slot[1].MakerCode = QStringLiteral("ABB");
  item.Slot[0].Series = item.Slot[1].Series = QStringLiteral("T5");
  item.Slot[0].Model = QStringLiteral("T5N");
  item.Slot[1].Model = QStringLiteral("T5B");
  item.Slot[0].Rating = item.Slot[1].Rating = 100;
  item.COR_TER = 80;
  item.FLG_LON = 1;
  const dk::DkObjectId block = Insert("DESC_FULL", {100, 100, 0});
  WriteProtectionSettingTags(block, item, 0);
  // The two calls are made one at a time so the value in between can be seen: 0.8 from the first
  // device, then 80 from the second, which gives its settings in A.
  EXPECT_EQ(GetAttributeText(block, QStringLiteral("REGTER")), QStringLiteral("0.8"));
  WriteProtectionSettingTags(block, item, 1);
  EXPECT_EQ(GetAttributeText(block, QStringLiteral("REGTER")), QStringLiteral("80"));
  CloseSingleLineTable(SingleLineDeviceCatalogue());
}

// The protection functions of a cell and the decoded ones; the load-end texts.
TEST_F(SingleLineSlots, ProtectionFunctionsAndLoadEndTexts) {
  TSingleLineItem& item = FreshItem();
  item.TIP_CEL = 1;
  item.Slot[0].Kind = QStringLiteral("C");
  item.Slot[1].Kind = QStringLiteral("MT");
  item.FLG_LON = item.FLG_SON = 1;
  item.COR_TER = 40;
  item.COR_MAG = 0;
  // The setting with a value gives 51=40 A. The one without, since COR_MAG is 0, is left out while
  // the first slot is a C, and listed as a bare 50= once the slot holds an M.
  EXPECT_EQ(AnsiEntryList(item), QStringLiteral("51=40 A|"));
  item.Slot[0].Kind = QStringLiteral("M");
  EXPECT_EQ(AnsiEntryList(item), QStringLiteral("50=|51=40 A|"));
  // The decoded functions come from the outside library for the text in REL_EX1. The log confirms
  // that this text is passed on as it is.
  Sidetools().Proc<void (*)(const char*)>("StubOutsideDecoded")("67N|67=12 A|");
  item.REL_EX1 = QStringLiteral("enc");
  dk::DkPoint3 at{100, 100, 0};
  DrawAnsiTable(item, at, 1, false);
  EXPECT_EQ(std::string(Sidetools().Proc<const char* (*)()>("StubOutsideCalls")()), "ansi(enc,4096,0);");
  // The point is moved by the call, 100 - 3 x 4, so a caller can go on drawing below the table.
  // Four entries are listed, but 67N without a value gets no block of its own.
  EXPECT_EQ(at.y, 88) << "three blocks of height 4";
  // A placed cell draws its table only when it asks for one, offset from the cell's point.
  TMediumVoltageCell& cell = MediumVoltageCell();
  SingleLineLayout().CellPoint = {500, 100, 0};
  cell.PosX = 20;
  cell.PosY = -10;
  cell.Scale = 1;
  cell.MVA_NSI = 0;
  DrawCellAnsiTable(item);
  cell.MVA_NSI = 1;
  cell.PosX = 40;
  DrawCellAnsiTable(item);
  // Empties the shared cell record so that later tests do not find a cell with an offset and a
  // scale.
  ResetMediumVoltageCells();
  // Without a cell the item's own settings no longer count, although the flags and the current of
  // 40 A are still set.
  item.TIP_CEL = 0;
  EXPECT_EQ(AnsiEntryList(item), QStringLiteral("67N|67=12 A|")) << "a low-voltage item lists only the decoded ones";

  Plantdesk().Proc<void (*)(const char*, const char*, const char*)>("StubOutsideArrester")("SPD-X", "25", "1.5");
  item.LocationText = QStringLiteral("+A1");
  const dk::DkObjectId arrester = Insert("QS1", {200, 100, 0});
  WriteSurgeArresterData(arrester, QStringLiteral("SPD1"), &item, 0, {}, {}, 0);
  // The values arrive as text from another program. "nan" parses as a number and 1e300 is out of
  // any sensible range, so both rows must end after their caption.
  Plantdesk().Proc<void (*)(const char*, const char*, const char*)>("StubOutsideArrester")("SPD-N", "nan", "1e300");
  const dk::DkObjectId odd = Insert("QS1", {250, 100, 0});
  // Here the item is null, which the writer accepts: the texts of the device itself are written,
  // and there is no location to add.
  WriteSurgeArresterData(odd, QStringLiteral("SPD2"), nullptr, 0, {}, {}, 0);
  item.NUM_CAR = 2;
  item.NUM_PAN = 12;
  item.POT_PAN = 400;
  item.SIG_PAN = QStringLiteral("PV-A");
  const dk::DkObjectId field = Insert("QS2", {300, 100, 0});
  // The three factors come out in the order loads, panels per load, power per panel: 2 x 12 x
  // 400Wp.
  WritePhotovoltaicData(field, item);
  item.POT_TRF = 50;
  item.GEN_AP0 = 20;
  item.GEN_AP1 = 30;
  item.COD_PAN = QStringLiteral("B1");
  const dk::DkObjectId storage = Insert("QS2", {350, 100, 0});
  WriteStorageData(storage, item);

  const QStringList inserts = Inserts(QStringLiteral("functions"));
  QStringList functions;
  // The tables carry no names of their own, so they are told apart by their place. The drawing
  // order is kept, with the three blocks from (100, 100) first.
  for (const QString& line : inserts)
    if (line.startsWith(QStringLiteral("ANSI_TAR ")))
      functions << line.section(u' ', 1, 2) + QLatin1Char(' ') + Attribute(line, QStringLiteral("ANSI")) + QLatin1Char('=') +
                       Attribute(line, QStringLiteral("TAR"));
  EXPECT_EQ(functions.mid(0, 3), (QStringList{"100 100 50=", "100 96 51=40 A", "100 92 67=12 A"}))
      << inserts.join(u'\n').toStdString();
  EXPECT_TRUE(functions.filter(QRegularExpression(QStringLiteral("^520 "))).isEmpty()) << "MVA_NSI 0 asks for none";
  EXPECT_EQ(functions.value(3).section(u' ', 0, 2), QStringLiteral("540 90 50=")) << functions.join(u'|').toStdString();
  const QString a = Find(inserts, QStringLiteral("QS1 200 "));
  EXPECT_EQ(Attribute(a, QStringLiteral("NOTE")), QStringLiteral("SPD-X"));
  EXPECT_EQ(Attribute(a, QStringLiteral("FUNZIONE")), QStringLiteral("Iimp: 25 kA"));
  EXPECT_EQ(Attribute(a, QStringLiteral("FUNZIONE2")), QStringLiteral("Up(Iimp): 1.5 kV"));
  EXPECT_EQ(Attribute(a, QStringLiteral("UBIC1")), QStringLiteral("+A1 hidden"));
  EXPECT_EQ(Attribute(a, QStringLiteral("CODICE2")), QStringLiteral("SPD1"));
  EXPECT_EQ(Attribute(a, QStringLiteral("VINCOLO")), QStringLiteral("§"));
  const QString b = Find(inserts, QStringLiteral("QS1 250 "));
  EXPECT_EQ(Attribute(b, QStringLiteral("FUNZIONE")), QStringLiteral("Iimp: ")) << "never nan";
  EXPECT_EQ(Attribute(b, QStringLiteral("FUNZIONE2")), QStringLiteral("Up(Iimp): "));
  EXPECT_EQ(Attribute(Find(inserts, QStringLiteral("QS2 300 ")), QStringLiteral("NOTE")), QStringLiteral("2 x 12 x 400Wp"));
  EXPECT_EQ(Attribute(Find(inserts, QStringLiteral("QS2 300 ")), QStringLiteral("FUNZIONE2")), QStringLiteral("PV-A"));
  const QString s = Find(inserts, QStringLiteral("QS2 350 "));
  EXPECT_EQ(Attribute(s, QStringLiteral("NOTE")), QStringLiteral("50 kVA"));
  EXPECT_EQ(Attribute(s, QStringLiteral("FUNZIONE")), QStringLiteral("20 kW/30 kW"));
  EXPECT_EQ(Attribute(s, QStringLiteral("CODICE2")), QStringLiteral("B1"));
}

// A drawing run over two loads: every column's body carries the load's tags, every
// descriptive table its rows, and the identifiers written back are the handles of both.
TEST_F(SingleLineSlots, DrawingRunFillsSlotsAndTables) {
  qntest::writeFile(SuitePaths().MainIniFile, "[AutoCAD]\r\nCommandListRequest=7\r\n[Calculation]\r\nMark=0\r\n");
  // The block with the full set of rows is chosen as the description block of the sheet, so the
  // run fills the same rows as the direct calls do.
  SetDrawingVariable(QStringLiteral("NBLCDESCINT"), QStringLiteral("DESC_FULL"));
  Fill(u"DB030.DBF", QString(), {{{{u"COD_CAV", "C1"}, {u"CODICE2", "K1"}, {u"SIG_DES", "FG7"}}}});
  const auto load = [](const char* code, const char* tag, const char* parent, const char* power) {
    return TUpeRecord(TFields{{u"RAG_UTE", QString::fromLatin1(code)}, {u"SIG_UTE", QString::fromLatin1(tag)},
                              {u"PAD_UTE", QString::fromLatin1(parent)}, {u"ZON_UTE", QStringLiteral("Z1")},
                              {u"QUA_UTE", QStringLiteral("QA")}, {u"TIP_UTE", QStringLiteral("1")},
                              {u"TEN_NOM", QStringLiteral("400")}, {u"POT_ASS", QString::fromLatin1(power)},
                              {u"COD_CA1", QStringLiteral("C1")}, {u"NUM_FAS", QStringLiteral("3")},
                              {u"NUM_CAR", QStringLiteral("1")}, {u"DES_UNO", QStringLiteral("Linea ") + QLatin1String(tag)}});
  };
  const QString diagram = job + QStringLiteral("/Impianti/Slots.upex");
  QFile::copy(job + QStringLiteral("/Impianti/Prova.ini"), job + QStringLiteral("/Impianti/Slots.ini"));
  // The feeder F1 hangs on the supply and M2 on F1, both on one board, so a single sheet takes
  // both columns.
  const QString upeTable = Fill(u"PROJECT.UPE", diagram, {load("F1", "FEED1", "-2", "0"), load("M2", "MAIN2", "F1", "12")});
  Fill(u"PROJECT.UQU", diagram, {TUpeRecord(TFields{{u"ZON_UTE", QStringLiteral("Z1")}, {u"QUA_UTE", QStringLiteral("QA")}})});
  const QByteArray drag =
      "[Drag]\r\nMultif=0\r\nWithUbic=1\r\nFromSheet=1\r\n[VLinee]\r\nRec0=0;0;1\r\n"
      "Rec1=1;1;1;0;0;0;0;0;0;0\r\nRec2=2;1;1;0;0;0;1;0;0;0\r\n";
  dctest::BoxLog boxes;
  EXPECT_EQ(Run({1064}, drag, diagram), 1064);
  Summary(QStringLiteral("run"));
  const QString drawn = dctest::RunPython(
      QStringLiteral("import ezdxf,sys\n"
                     "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('INSERT'):\n"
                     "  if e.dxf.name in ('010101', 'DESC_FULL'):\n"
                     "    print('%s=%s;%s;%s;%s' % (e.dxf.handle, e.dxf.name, e.get_attrib_text('SIGUTE'), e.get_attrib_text('NOTE'),"
                     " e.get_attrib_text('CODICE')))\n"),
      {lastDxf});
  // The handles printed by ezdxf are the keys and the rest of each line the value. The table's
  // identifiers can then be looked up directly, and one that belongs to no block gives an empty
  // text.
  QMap<QString, QString> byHandle;
  for (const QString& line : drawn.split(u'\n', Qt::SkipEmptyParts)) byHandle[line.section(u'=', 0, 0)] = line.section(u'=', 1);
  const QStringList ids = ReadBack(upeTable, QStringLiteral("RAG_UTE,IDE_INT,IDE_UTE")).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(ids.size(), 2) << drawn.toStdString();
  for (const QString& row : ids) {
    const QString tag = row.startsWith(QStringLiteral("RAG_UTE=F1")) ? QStringLiteral("FEED1") : QStringLiteral("MAIN2");
    // A row has the form RAG_UTE=..;IDE_INT=..;IDE_UTE=.., so the second part leads to the body
    // and the third to the descriptive table.
    const QString body = byHandle.value(row.section(u';', 1, 1).section(u'=', 1));
    const QString table = byHandle.value(row.section(u';', 2, 2).section(u'=', 1));
    // The body's block has none of the three attributes asked for, so empty fields are expected;
    // the check is about the handle leading to a block of that name.
    EXPECT_EQ(body, QStringLiteral("010101;;;")) << row.toStdString() << "\n" << drawn.toStdString();
    EXPECT_EQ(table, QStringLiteral("DESC_FULL;") + tag + QStringLiteral(";;K1;K1;K1")) << row.toStdString() << "\n" << drawn.toStdString();
  }
  // The sheet drawn by the drawing kit and, where LibreCAD is installed, printed by it.
  KeepPicture(QStringLiteral("slots"));
  const QString keep = qEnvironmentVariable("QN_KEEP_PICTURES");
  // LibreCAD prints the sheet (it leaves attribute texts out) and pdftoppm renders the page.
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/librecad")) || !QFileInfo::exists(QStringLiteral("/usr/bin/pdftoppm"))) return;
  const QString printed = qntest::freshDir(QStringLiteral("printed"));
  QProcess print;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The program has a user interface. The offscreen platform lets it run where there is no
  // display.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  print.setProcessEnvironment(environment);
  print.start(QStringLiteral("/usr/bin/librecad"), {QStringLiteral("dxf2pdf"), QStringLiteral("-a"), QStringLiteral("-t"), printed, lastDxf});
  ASSERT_TRUE(print.waitForFinished(120000));
  // The page is named after the drawing by the printing program, so the path is derived from the
  // DXF file's base name.
  const QString pdf = printed + QStringLiteral("/") + QFileInfo(lastDxf).completeBaseName() + QStringLiteral(".pdf");
  ASSERT_TRUE(QFileInfo(pdf).size() > 0) << print.readAllStandardError().toStdString();
  QProcess render;
  render.start(QStringLiteral("/usr/bin/pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                                     QStringLiteral("-singlefile"), pdf, printed + QStringLiteral("/page")});
  ASSERT_TRUE(render.waitForFinished(60000));
  EXPECT_TRUE(QFileInfo(printed + QStringLiteral("/page.png")).size() > 0);
  if (!keep.isEmpty()) {
    QFile::remove(keep + QStringLiteral("/singleline_slots_librecad.png"));
    QFile::copy(printed + QStringLiteral("/page.png"), keep + QStringLiteral("/singleline_slots_librecad.png"));
  }
}

// A board's start: its title from PROJECT.UQU cut to 255, the resource title without
// locations, the geometry by voltage; the supply's origin table by its rows.
TEST_F(SingleLineColumns, SingleLineBoardStartAndSupplyTable) {
  const QString file = job + QStringLiteral("/Impianti/Boards.upex");
  // The board's start and the origin table both read the supply data, so the new table gets its
  // ini file beside it.
  QFile::copy(job + QStringLiteral("/Impianti/Prova.ini"), job + QStringLiteral("/Impianti/Boards.ini"));
  Fill(u"PROJECT.UPE", file,
       {TUpeRecord(TFields{{u"RAG_UTE", QStringLiteral("M1")}, {u"ZON_UTE", QStringLiteral("Z")}, {u"QUA_UTE", QStringLiteral("Q")},
                           {u"SIS_UTE", QStringLiteral("media")}})});
  Fill(u"PROJECT.UQU", file,
       {TUpeRecord(TFields{{u"ZON_UTE", QStringLiteral("Z")}, {u"QUA_UTE", QStringLiteral("Q")}, {u"DES_QUA", QString(300, u'd')}})});
  for (bool medium : {false, true}) {
    SCOPED_TRACE(medium ? "with NBLKINT1" : "without NBLKINT1");
    // The load is a medium-voltage one in both passes. Only with a block named in NBLKINT1 does
    // the board become a medium-voltage sheet; with the variable empty the kind stays 0.
    SetDrawingVariable(QStringLiteral("NBLKINT1"), medium ? QStringLiteral("TAB_MT") : QString());
    TSingleLineContext context;
    context.LoadsTable = OpenSingleLineTable(QStringLiteral("PROJECT.UPE"), file);
    context.UquTable = OpenSingleLineTable(QStringLiteral("PROJECT.UQU"), file);
    // The board's record is found by zone and board together, which needs this index to be
    // selected first.
    SelectSingleLineTag(context.UquTable, QStringLiteral("TAG03"));
    // The current line is the supply and the next one is the load whose board is started. The
    // board is therefore read from the line ahead and not from the current one.
    context.Lines = {QStringLiteral("0;0;1"), QStringLiteral("1;1;1")};
    context.Multif = false;
    context.TitlePage = false;
    EXPECT_TRUE(StartBoardSheet(context, false));
    EXPECT_EQ(context.SheetTitle, QString(64, u'd')) << "the 64 characters the board table keeps of 300";
    EXPECT_EQ(context.VoltageKind, medium ? 1 : 0);
    EXPECT_EQ(context.CurrentBoard, QStringLiteral("Q"));
    // Without location work the records of the boards are not used, and the title is the same
    // general one for each sheet.
    context.WithUbic = false;
    EXPECT_TRUE(StartBoardSheet(context, false));
    EXPECT_EQ(context.SheetTitle, QStringLiteral("Schema unifilare"));
    // With no line ahead there is no board to start. The call still succeeds and leaves the title
    // alone, so a run does not fail at its end.
    context.Lines = {QStringLiteral("0;0;1")};
    context.SheetTitle = QStringLiteral("kept");
    EXPECT_TRUE(StartBoardSheet(context, false)) << "no load follows";
    EXPECT_EQ(context.SheetTitle, QStringLiteral("kept"));
  }
  // The title waits in a shared variable for the next sheet, and the sheets of a later test would
  // receive it.
  PendingSheetTitle().clear();

  // The supply's table: single-phase current, no earthing rows for zero values.
  TSingleLineContext context;
  context.LoadsTable = OpenSingleLineTable(QStringLiteral("PROJECT.UPE"), file);
  context.Supply.IniPath = UpeIniPath(file);
  CQnTableBase table;
  // A blank parent and an unknown one are refused before anything is written into the table, which
  // the empty list of rows confirms. The parent "-2" is the supply and takes its values from the
  // ini file.
  EXPECT_FALSE(DrawOriginTable(table, context, QStringLiteral("   "), 0));
  EXPECT_FALSE(DrawOriginTable(table, context, QStringLiteral("NONE"), 0));
  EXPECT_TRUE(table.RowTexts.isEmpty());
  EXPECT_TRUE(DrawOriginTable(table, context, QStringLiteral("-2"), 0));
  const QString rows = table.RowTexts.join(u'|');
  // The cells of a row are joined by a broken bar, so the trailing one belongs to the expected
  // text. The current is 6 and not 10, as the supply is single-phase.
  EXPECT_TRUE(rows.contains(QStringLiteral("Corrente Ik max¦6 kA¦"))) << rows.toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("Da quadro¦Rete¦")));
  EXPECT_TRUE(rows.contains(QStringLiteral("Sistema¦TN¦")));
  EXPECT_FALSE(rows.contains(QStringLiteral("terra impianto")));
  EXPECT_EQ(QString::fromUtf16(table.TableTitle), QStringLiteral("Tabella quadro di provenienza Rete"));

  // Drawn on its own, the table stores the origin table's kind with its options.
  dk::DkDatabase& drawing = *CurrentDrxDb();
  // Looks through the model space without opening entities for writing and collects the reference
  // tables that are not erased.
  const auto anchors = [&drawing] {
    std::vector<dk::DkObjectId> found;
    for (const dk::DkObjectId& id : dynamic_cast<const dk::DkBlockTableRecord*>(drawing.peek(drawing.modelSpaceId().handle))->entityIds())
      if (const auto* e = dynamic_cast<const dk::DkEntity*>(drawing.peek(id.handle)); e && !e->isErased() && IsReferenceTable(*e))
        found.push_back(id);
    return found;
  };
  // Other tables may already be on the sheet, so the new one is found by comparing the lists
  // before and after the call.
  const std::vector<dk::DkObjectId> before = anchors();
  EXPECT_TRUE(DrawOriginTable(context, QStringLiteral("-2"), 0));
  std::vector<dk::DkObjectId> added;
  for (const dk::DkObjectId& id : anchors())
    if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
  ASSERT_EQ(added.size(), 1u);
  CQnTableBase stored;
  // Reads the stored options back from the entity, which shows that the table could be drawn again
  // later with its kind and title.
  stored.LoadFromEntity(*dynamic_cast<const dk::DkEntity*>(drawing.peek(added[0].handle)));
  EXPECT_EQ(stored.TableId, u'-');
  EXPECT_EQ(QString::fromUtf16(stored.TableTitle), QStringLiteral("Tabella quadro di provenienza Rete"));
}

}  // namespace

// The conductors a load has and those drawn for it, by COL_UTE and the converters.
TEST(SingleLineConductorSet, CountsAndFlags) {
  // Gives the six fields and the flag that decide about the conductors, and the two results: those
  // the load has and those drawn. The four digits are the flags in order. COL_TRF is a character
  // code, so the cases with '%' and '&' are numbers written as characters.
  struct TCase {
    int COL_UTE, DIS_NEU, PRE_UPS, ISO_TRF, PRE_TRF;
    char COL_TRF;
    bool secondaryNeutral;
    int baseCount;
    const char* base;
    int drawnCount;
    const char* drawn;
  };
  const TCase cases[] = {
      {0, 3, 0, 0, 0, 0, false, 4, "1111", 4, "1111"}, {0, 2, 0, 0, 0, 0, false, 3, "1110", 3, "1110"},
      {1, 0, 0, 0, 0, 0, false, 2, "1001", 2, "1001"}, {2, 0, 0, 0, 0, 0, false, 2, "0101", 2, "0101"},
      {3, 0, 0, 0, 0, 0, false, 2, "0011", 2, "0011"}, {4, 0, 0, 0, 0, 0, false, 2, "1100", 2, "1100"},
      {5, 0, 0, 0, 0, 0, false, 2, "0110", 2, "0110"}, {6, 0, 0, 0, 0, 0, false, 2, "1010", 2, "1010"},
      {7, 0, 0, 0, 0, 0, false, 2, "1101", 2, "1101"}, {8, 0, 0, 0, 0, 0, false, 2, "0111", 2, "0111"},
      {9, 0, 0, 0, 0, 0, false, 2, "1011", 2, "1011"}, {12, 0, 0, 0, 0, 0, false, 2, "0000", 2, "0000"},
      {0, 2, 0, 0, 0, 0, true, 3, "1110", 4, "1111"},   // secondary neutral
      {1, 0, 1, 1, 0, 0, false, 2, "1001", 4, "1111"},  // converter to four conductors
      {1, 0, 3, 2, 0, 0, false, 2, "1001", 3, "1110"},  // to three
      {1, 0, 1, 0, 0, 0, false, 2, "1001", 2, "1001"},  // the same count keeps the flags
      {0, 3, 0, 0, 1, '%', false, 4, "1111", 2, "1100"}, {0, 3, 0, 0, 1, '&', false, 4, "1111", 2, "1100"},
      {0, 3, 0, 0, 1, 'D', false, 4, "1111", 4, "1111"},
  };
  for (const TCase& c : cases) {
    // A new item per case starts with all other fields at their defaults, so a flag cannot come
    // from the case before.
    TSingleLineItem item;
    item.COL_UTE = c.COL_UTE;
    item.DIS_NEU = c.DIS_NEU;
    item.PRE_UPS = c.PRE_UPS;
    item.ISO_TRF = c.ISO_TRF;
    item.PRE_TRF = c.PRE_TRF;
    item.COL_TRF = c.COL_TRF;
    item.SecondaryNeutral = c.secondaryNeutral;
    int base[4], drawn[4], drawnCount = 0;
    // Returns the load's own count and fills the rest through its arguments. The two sets differ
    // behind a converter: one that starts with "1001" and goes to four conductors is drawn as
    // "1111", while the same count on both sides keeps the flags.
    const int baseCount = item.GetConductorSet(base, drawnCount, drawn);
    QString baseText, drawnText;
    for (int i = 0; i < 4; ++i) {
      baseText += QString::number(base[i]);
      drawnText += QString::number(drawn[i]);
    }
    SCOPED_TRACE(testing::Message() << "COL_UTE " << c.COL_UTE << " PRE_UPS " << c.PRE_UPS << " COL_TRF " << c.COL_TRF);
    EXPECT_EQ(baseCount, c.baseCount);
    EXPECT_EQ(baseText.toStdString(), c.base);
    EXPECT_EQ(drawnCount, c.drawnCount);
    EXPECT_EQ(drawnText.toStdString(), c.drawn);
  }
}

// The load-end symbol by the kind of load and its conductors.
TEST(SingleLineLoadEnd, CodesByKindAndConductors) {
  // Rows go by kind, motor type, earth and number of conductors. A dash means that there is no
  // symbol for that kind on that number, such as a capacitor bank on two; the generic load has one
  // for each number tried here and reports itself through the flag.
  struct TCase {
    int TIP_UTE, TIP_TIP, TIP_MOT, UTE_TER, baseCount;
    const char* code;
    bool generic;
  };
  const TCase cases[] = {
      {1, 0, 0, 1, 3, "CARGEN4", true}, {1, 0, 0, 0, 4, "CARGEN4", true}, {1, 0, 0, 1, 4, "CARGEN4", true},
      {1, 0, 0, 0, 2, "CARGEN2", true}, {1, 0, 0, 0, 5, "CARGEN1", true},
      {2, 1, 0, 0, 2, "-", false},                                          // capacitor bank on two
      {2, 1, 0, 0, 3, "CARCAP1", false},
      {2, 3, 4, 0, 3, "-", false},                                          // battery on three
      {2, 3, 3, 0, 2, "NVBAT2P", false},
      {2, 3, 2, 0, 3, "060701", false}, {2, 3, 2, 0, 4, "060701", false},  // a motor of TIP_MOT 2 keeps its code
      {2, 3, 1, 0, 3, "060401G", false}, {2, 3, 1, 0, 2, "-", false},
      {2, 4, 0, 1, 3, "NVSPD3PT", false}, {2, 2, 0, 0, 4, "-", false}, {2, 0, 5, 0, 2, "CARFV2P", false},
  };
  for (const TCase& c : cases) {
    TSingleLineItem item;
    item.TIP_UTE = c.TIP_UTE;
    item.TIP_TIP = c.TIP_TIP;
    item.TIP_MOT = c.TIP_MOT;
    item.UTE_TER = c.UTE_TER;
    // Starts as false, and the check after the call shows that it becomes true for the generic
    // rows and no others.
    bool generic = false;
    SCOPED_TRACE(testing::Message() << c.TIP_UTE << "/" << c.TIP_TIP << "/" << c.TIP_MOT << " on " << c.baseCount);
    EXPECT_EQ(LoadEndCode(item, c.baseCount, &generic).toStdString(), c.code);
    EXPECT_EQ(generic, c.generic);
  }
  // Country 4 exchanges the fourth character of a conductor symbol, 111104 to 111B04. A text that
  // is too short to be such a code is returned unchanged, and so is the code for country 1.
  EXPECT_EQ(CountryConductorSymbol(QStringLiteral("111104"), 4), QStringLiteral("111B04"));
  EXPECT_EQ(CountryConductorSymbol(QStringLiteral("111104"), 1), QStringLiteral("111104"));
  EXPECT_EQ(CountryConductorSymbol(QStringLiteral("1111"), 4), QStringLiteral("1111"));
}

// Operation 4 in multi-wire mode over one board of five loads on sheets of four columns,
// saved as DXF and read back by ezdxf, the identifiers read back by dbfread.
TEST_F(SingleLineColumns, MultiWireColumnsAcrossSheets) {
  // XMAX 300 with columns of 50 leaves room for four, so the fifth load has to begin a second
  // sheet.
  SetDrawingVariable(QStringLiteral("XMAX"), QStringLiteral("300"));
  SetDrawingVariable(QStringLiteral("XSCHFUNZ"), QStringLiteral("20"));
  AddHiddenLinetype();
  const auto load = [](const char* code, const char* tag, std::vector<std::pair<const char16_t*, QString>> more) {
    TFields fields{{u"RAG_UTE", QString::fromLatin1(code)}, {u"SIG_UTE", QString::fromLatin1(tag)},
                   {u"PAD_UTE", QStringLiteral("-2")}, {u"ZON_UTE", QStringLiteral("Z1")},
                   {u"QUA_UTE", QStringLiteral("QA")}, {u"TIP_UTE", QStringLiteral("1")}};
    fields.insert(fields.end(), more.begin(), more.end());
    return TUpeRecord(fields);
  };
  // Each load stands for one case of the conductor set: four lines, three, a converter from two to
  // four, two, and a consumer with an earth. A also names supply number 7.
  const std::vector<TUpeRecord> records = {
      load("A", "WA", {{u"COL_UTE", QStringLiteral("0")}, {u"DIS_NEU", QStringLiteral("3")}, {u"NUM_FOR", QStringLiteral("7")}}),
      load("B", "WB", {{u"COL_UTE", QStringLiteral("0")}, {u"DIS_NEU", QStringLiteral("2")}}),
      load("C", "WC", {{u"COL_UTE", QStringLiteral("1")}, {u"PRE_UPS", QStringLiteral("1")}, {u"ISO_TRF", QStringLiteral("1")}}),
      load("D", "WD", {{u"COL_UTE", QStringLiteral("4")}}),
      load("E", "WE", {{u"COL_UTE", QStringLiteral("0")}, {u"DIS_NEU", QStringLiteral("2")}, {u"TIP_UTE", QStringLiteral("2")},
                       {u"POT_ASS", QStringLiteral("5")}, {u"UTE_TER", QStringLiteral("1")}, {u"DIS_PEX", QStringLiteral("1")}}),
  };
  const QString diagram = job + QStringLiteral("/Impianti/Multi.upex");
  QFile::copy(job + QStringLiteral("/Impianti/Prova.ini"), job + QStringLiteral("/Impianti/Multi.ini"));
  // A fed by supply number 7, the third supply; the others by the first.
  QFile ini(job + QStringLiteral("/Impianti/Multi.ini"));
  ASSERT_TRUE(ini.open(QIODevice::Append));
  // The keys are appended to the supply section at the end of the file. The number 7 belongs to
  // the F2_ group, whose title is Media tensione, while loads without a number go to the first
  // supply, Rete.
  ini.write("NumForniture=3\r\nF2_NumFornitura=7\r\n");
  ini.close();
  const QString upeTable = Fill(u"PROJECT.UPE", diagram, records);
  // D is a sub-feeder in the last column of its sheet.
  const QByteArray drag =
      "[Drag]\r\nMultif=1\r\nWithUbic=0\r\nFromSheet=1\r\n[VLinee]\r\n"
      "Rec0=1;1;5;1;0;0;0;0;0;0\r\n"
      "Rec1=2;2;5;1;0;0;0;0;0;0\r\n"
      "Rec2=3;3;5;1;0;0;0;0;0;0\r\n"
      "Rec3=4;4;5;1;2;0;0;0;0;0\r\n"
      "Rec4=5;5;5;1;0;0;0;0;0;0\r\n";
  // A sheet of kind 6 looks for the low-voltage table block, which the library lacks.
  SetDrawingVariable(QStringLiteral("NBLKINT"), QStringLiteral("TAB_BT"));
  dctest::BoxLog boxes;
  EXPECT_EQ(Run({1064}, drag, diagram), 1064);
  // One message per sheet that was made: the count of 2 confirms that five loads took two sheets.
  EXPECT_EQ(boxes.boxes.filter(QStringLiteral("TAB_BT")).size(), 2) << boxes.boxes.join(u'\n').toStdString();
  const QString summary = Summary(QStringLiteral("multiwire"));
  // The vertical conductors of each column of the first sheet: X and top Y.
  QMap<double, double> verticals;
  double rightmost = 0;
  for (const QString& line : Matching(summary, QStringLiteral("LINE F_000001 "))) {
    // Fields 2 to 5 of a line are the two end points. Lines of equal X are the vertical
    // conductors, and for each X the highest end is kept, which is where the conductor leaves its
    // feeding line.
    const QStringList f = line.split(u' ');
    const double x1 = f[2].toDouble(), y1 = f[3].toDouble(), x2 = f[4].toDouble(), y2 = f[5].toDouble();
    rightmost = std::max({rightmost, x1, x2});
    if (x1 == x2) verticals[x1] = std::max({verticals.value(x1, -1e9), y1, y2});
  }
  QStringList where;
  // The map is sorted by X, so the text lists the conductors from left to right without sorting
  // here.
  for (auto it = verticals.begin(); it != verticals.end(); ++it) where << QStringLiteral("%1@%2").arg(it.key()).arg(it.value());
  // Columns from 95, width 50, module 10, top line 270: four, three, a converter's four (the
  // two added from the device start 250, N fed at its rank) and two lines.
  EXPECT_EQ(where.join(u' ').toStdString(),
            "105@270 115@260 125@250 135@240 160@270 170@260 180@250 215@270 225@250 235@250 245@240 265@270 275@260")
      << summary.toStdString();
  EXPECT_LE(rightmost, 295) << "the sub-feeder in the last column does not reach a next column";
  // Loads fed straight by a supply name the supply of their number at their feeding stubs.
  const QStringList arriving = Matching(summary, QStringLiteral("NARIF2 D_000001 "));
  // Load A alone names the other supply, so exactly one reference carries that title for the first
  // conductor.
  EXPECT_TRUE(arriving.filter(QStringLiteral("R1=Media tensione-L1 ")).size() == 1) << arriving.join(u'\n').toStdString();
  EXPECT_FALSE(arriving.filter(QStringLiteral("R1=Rete-L1 ")).isEmpty()) << arriving.join(u'\n').toStdString();
  // The fifth load on a new sheet with its own PE line, dashed, between its references.
  EXPECT_TRUE(summary.contains(QStringLiteral("LINE F_000002 25 80 290 80 HIDDEN"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("LINE F_000001 25 80 290 80 HIDDEN")));
  // Its generic load on three conductors with an earth: CARGEN4 hung from the column bottom,
  // linked to the load, and the earth conductor down to the PE line.
  EXPECT_TRUE(summary.contains(QStringLiteral("CARGEN4 D_000002 110 40 R1=- IK=- link=10"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("LINE F_000002 140 40 140 80 HIDDEN"))) << summary.toStdString();
  // The descriptive tables' handles reached the table.
  const QStringList back = ReadBack(upeTable, QStringLiteral("RAG_UTE,IDE_INT,IDE_UTE")).split(u'\n');
  ASSERT_EQ(back.size(), 5);
  for (const QString& row : back) {
    EXPECT_FALSE(row.endsWith(QStringLiteral("IDE_UTE="))) << row.toStdString();
    // The converter's device has no multi-wire form in this library: no block tags.
    if (!row.startsWith(QStringLiteral("RAG_UTE=C;"))) {
      EXPECT_FALSE(row.contains(QStringLiteral("IDE_INT=;"))) << row.toStdString();
    }
  }
  // The picture is made and checked in any case and kept only when the variable names a folder;
  // the old files are removed first since copying does not replace them.
  const QString keep = qEnvironmentVariable("QN_KEEP_PICTURES");
  const QString png = job + QStringLiteral("/multiwire.png");
  QProcess convert;
  convert.start(QStringLiteral(QN_DRAWKIT_CONVERT), {lastDxf, png});
  ASSERT_TRUE(convert.waitForFinished(120000));
  EXPECT_TRUE(QFileInfo(png).size() > 0);
  if (!keep.isEmpty()) {
    for (const QString& name : {QStringLiteral("singleline_multiwire.png"), QStringLiteral("singleline_multiwire.dxf")})
      QFile::remove(keep + QStringLiteral("/") + name);
    QFile::copy(png, keep + QStringLiteral("/singleline_multiwire.png"));
    QFile::copy(lastDxf, keep + QStringLiteral("/singleline_multiwire.dxf"));
  }
}

// The ends of single-line columns by the kind of load, each at an end point of its own.
TEST_F(SingleLineColumns, LineEndsByKind) {
  OpenSheet(QStringLiteral("1"));
  std::vector<TUpeRecord> symbols;
  // A table of its own for this test: a symbol is given a length and a place for each end that is
  // expected below.
  for (const char* code : {"NPRIF1", "030202", "STORAGEDC", "111B04", "111104", "021505", "021505A", "CONVACAC", "060802U"})
    symbols.push_back({{{u"FUNZIONE", QString::fromLatin1(code)}, {u"PERCORSO", QStringLiteral("LIB\\")},
                        {u"SCALA", QStringLiteral("1")}, {u"LUNGHEZZA", QStringLiteral("10")}}});
  Fill(u"LIB001.ITA", QString(), symbols);
  const QString file = job + QStringLiteral("/Impianti/Ends.upex");
  QFile::copy(job + QStringLiteral("/Impianti/Prova.ini"), job + QStringLiteral("/Impianti/Ends.ini"));
  std::vector<TUpeRecord> loads;
  // Twelve records with the tags T1 to T12, so a reference shows by its text which record it was
  // taken from.
  for (int n = 1; n <= 12; ++n)
    loads.push_back(TUpeRecord(TFields{{u"RAG_UTE", QStringLiteral("R%1").arg(n)}, {u"SIG_UTE", QStringLiteral("T%1").arg(n)}}));
  Fill(u"PROJECT.UPE", file, loads);
  TSingleLineContext context;
  context.LoadsTable = OpenSingleLineTable(QStringLiteral("PROJECT.UPE"), file);
  context.Supply.Country = 4;
  context.WithUbic = true;
  context.Terminals = 0;
  ResetSingleLineLayout();
  ResetLineEnds();
  // Each end is drawn by itself: the item is cleared and named OWN, the caller's changes are
  // applied, and the end point goes into the shared layout. A different X per case makes the
  // symbols tell which case they belong to.
  const auto end = [&](double x, auto&& set) {
    TSingleLineItem& item = FreshItem();
    item.SIG_UTE = QStringLiteral("OWN");
    item.RAG_UTE = QStringLiteral("R1");
    set(item);
    SingleLineLayout().E = {x, 100, 0};
    DrawLineEnd(context, item, {});
  };
  // A reference to record 12 by its negative number.
  end(100, [](TSingleLineItem& item) { item.Line.LineReferenceRecord = -12; });
  // A storage of direct current, with its conductor symbol in the country's form.
  end(200, [](TSingleLineItem& item) {
    // The fields choose a storage, and UTE_MAG 1 is what makes it use direct current. The
    // conductor symbol is set by hand because the symbols are not resolved in this test.
    item.TIP_UTE = 2, item.TIP_TIP = 3, item.TIP_MOT = 7, item.UTE_MAG = 1;
    item.ConductorSymbol = QStringLiteral("111104");
  });
  // A busbar end without the triangle.
  end(300, [](TSingleLineItem& item) {
    item.TIP_UTE = 1, item.POT_ASS = 5;
    // The end of a busbar has its own earth symbol, 021505A, where an ordinary end has 021505.
    item.Line.LineBusbar = 1;
  });
  // A ring: outgoing, then arriving with the ring partner's tag, and after a reset outgoing again.
  for (double x : {400, 500}) end(x, [](TSingleLineItem& item) { item.UTE_ANE = QStringLiteral("R3"); });
  // Which side of a ring is drawn depends on whether a partner was drawn before, and that is
  // remembered between calls. The reset makes the same load outgoing again, as at the start of a
  // run.
  ResetLineEnds();
  end(600, [](TSingleLineItem& item) { item.UTE_ANE = QStringLiteral("R3"); });
  // The special supply draws no reference to its line's record, a generator below a board does.
  for (const auto& [x, parent] : std::vector<std::pair<double, const char*>>{{700, "-2"}, {800, "R1"}})
    end(x, [parent = parent](TSingleLineItem& item) {
      // Both loads have the same kind and the same reference record and differ in their parent.
      // With -2 it is the special supply, with R1 a generator.
      item.TIP_UTE = 2, item.TIP_TIP = 3, item.UTE_MAG = 1;
      item.PAD_UTE = QString::fromLatin1(parent);
      item.Line.LineReferenceRecord = -12;
    });
  // A converter fed through a transformer: its contactor stands a converter's length lower even
  // when the converter's drawing cannot be placed.
  end(900, [](TSingleLineItem& item) { item.TIP_UTE = 2, item.TIP_TIP = 2, item.TIP_AVV = 4, item.ISO_TRF = 1, item.UTE_MAG = 1; });
  const QString summary = Summary(QStringLiteral("line_ends"));
  EXPECT_EQ(Matching(summary, QStringLiteral("060802U D_")).join(u'|').section(u' ', 2, 3), QStringLiteral("900 125")) << summary.toStdString();
  const QStringList inserts = summary.split(u'\n').filter(QRegularExpression(QStringLiteral("^[0-9A-Z_]+ D_")));
  QStringList seen;
  // Brings each symbol into the form name@X and the text of R1, which leaves out the layer and the
  // height that are of no interest here.
  for (const QString& line : inserts) seen << line.section(u' ', 0, 0) + u'@' + line.section(u' ', 2, 2) + u' ' + line.section(u' ', 4, 4);
  const QString all = seen.join(u'|');
  EXPECT_TRUE(all.contains(QStringLiteral("NPRIF1@110 R1=T12"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("STORAGEDC@200 ")));
  EXPECT_TRUE(all.contains(QStringLiteral("111B04@200 ")));
  EXPECT_FALSE(all.contains(QStringLiteral("111104@"))) << "country 4 has its own conductor symbol";
  EXPECT_TRUE(all.contains(QStringLiteral("021505A@300 ")));
  EXPECT_TRUE(all.contains(QStringLiteral("NPRIF1@410 R1=(OWN)")));
  // The arriving end stands 10 to the left of its column and names the partner in brackets, while
  // the outgoing one stands 10 to the right and names the load itself.
  EXPECT_TRUE(all.contains(QStringLiteral("NARIF2@490 R1=(T3)"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("NPRIF1@610 R1=(OWN)"))) << "a run starts with the outgoing form";
  EXPECT_FALSE(all.contains(QStringLiteral("NPRIF1@710 "))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("NPRIF1@810 R1=T12"))) << all.toStdString();
}

// Auxiliary devices: merged and own macro requests, skipped slots, symbols, and the hand-over
// to the components library's stand-in, which sees the packed records.
TEST_F(SingleLineColumns, AuxiliaryMacroRequests) {
  // This stub belongs to the test and is loaded when the test begins. It is reset at once because
  // the next test uses the same library.
  static Sibling partkit(QN_PARTKIT_SINGLELINE_STUB);
  partkit.Reset();
  OpenSheet(QStringLiteral("1"));
  // The symbol gets a height of 5 for free-standing use, which is the distance the running point
  // moves below.
  Fill(u"LIB001.ITA", QString(),
       {TUpeRecord(TFields{{u"FUNZIONE", QStringLiteral("010101")}, {u"PERCORSO", QStringLiteral("LIB\\")},
                           {u"SCALA", QStringLiteral("1")}, {u"ALT_UNI", QStringLiteral("5")}})});
  TSingleLineContext context;
  context.UpeFile = upe;
  dk::DkObjectId main;
  ASSERT_TRUE(InsertLibrarySymbol(QStringLiteral("010101"), {50, 50, 0}, 0, 1, main));
  // The requests carry the tag of the main device, which is read from the drawn block and not from
  // the item; the two differ here, QM1 and U1.
  SetBlockAttribute(main, QStringLiteral("SIGLA"), QStringLiteral("QM1"));
  // Auxiliaries 1 to 3 agree in group, macro and variant and have to become one request with three
  // accessories. Number 4 has a symbol and a macro, number 5 a macro alone, and number 7 belongs
  // to the second slot, which holds no device.
  const auto fresh = [&]() -> TSingleLineItem& {
    TSingleLineItem& item = FreshItem();
    item.RAG_UTE = QStringLiteral("M1");
    item.SIG_UTE = QStringLiteral("U1");
    item.DES_UNO = QStringLiteral("Pompa");
    item.Slot[0].DrawnBlock = main;
    item.Slot[0].InsertPoint = {50, 50, 0};
    for (int o : {0, 1, 2}) item.Auxiliary[o] = {QString(), QStringLiteral("AC%1").arg(o), QStringLiteral("MAC_A"), QStringLiteral("G1"), QStringLiteral("V1")};
    item.Auxiliary[3] = {QStringLiteral("010101"), QStringLiteral("AUX4"), QStringLiteral("MAC_B"), QString(), QString()};
    item.Auxiliary[4] = {QString(), QString(), QStringLiteral("MAC_C"), QString(), QString()};
    item.Auxiliary[6] = {QStringLiteral("010101"), QStringLiteral("AUX7"), QStringLiteral("MAC_D"), QString(), QString()};
    return item;
  };
  dk::DkPoint3 point{100, 100, 0};
  CollectAuxiliaryMacroRequests(context, fresh(), point);
  EXPECT_EQ(point.y, 95) << "one free symbol took its height";
  QStringList requests;
  // Walks the queue through its links. The order is that of the auxiliaries, with the merged
  // request at the place of its first member.
  for (TMacroDrawRequestRec* r = MacroRequestQueue().Head; r; r = r->Next)
    requests << QString::fromUtf16(r->GroupKey) + u'|' + QString::fromUtf16(r->MacroID) + u'|' + QString::number(r->AccessoryCount);
  EXPECT_EQ(requests.join(u' ').toStdString(), "G1|MAC_A|3 |MAC_B|1 |MAC_C|1") << "auxiliary 7 of an empty slot 2 is skipped";
  const TMacroDrawRequestRec* first = MacroRequestQueue().Head;
  ASSERT_NE(first, nullptr);
  // The variables are numbered per accessory from 1: ACC3 is the third of the merged ones. They
  // are looked up without regard to case, as the spelling acc2.main_device shows.
  EXPECT_EQ(GetAttrValueNoCase(first->Variables, QStringLiteral("ACC3.RAGUTE")), QStringLiteral("M1"));
  EXPECT_EQ(GetAttrValueNoCase(first->Variables, QStringLiteral("acc2.main_device")), QStringLiteral("QM1"));
  EXPECT_EQ(GetAttrValueNoCase(first->Variables, QStringLiteral("ACC1.MAIN_IDERIF")), EntityHandleText(main));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(EntityHandleText(main)).hasMatch());
  // The table's path is stored relative to the drawing, like the links, so the request stays valid
  // when the job folder is moved.
  const QString relative = GetAttrValueNoCase(first->Variables, QStringLiteral("ACC1.FILUPE"));
  EXPECT_TRUE(relative.contains(QStringLiteral("Prova.upex")) && !relative.startsWith(u'/')) << relative.toStdString();
  const TMacroDrawRequestRec* second = first->Next;
  EXPECT_FALSE(GetAttrValueNoCase(second->Variables, QStringLiteral("ACC1.AUX_IDERIF")).isEmpty());

  // The hand-over: one build with the chain, the step IDs written back, the counter kept by
  // the module; the requests are gone afterwards and the next board hands nothing again.
  SingleLineTerminalCounter() = 7;
  // The counter is passed to the library and raised by one build. It is not reset between tests,
  // so its value is read first and no fixed number is expected.
  const int32_t counter = AuxiliaryMacroCounter();
  DrawAuxiliaryMacros(context);
  const QString calls = partkit.Calls();
  EXPECT_TRUE(calls.startsWith(QStringLiteral("build counter=%1 area=1 update=0\n").arg(counter))) << calls.toStdString();
  EXPECT_TRUE(calls.contains(QStringLiteral("request G1|MAC_A|V1|3\n")));
  EXPECT_TRUE(calls.contains(QStringLiteral("  ACC3.UNIT=U1\n")));
  EXPECT_TRUE(calls.contains(QStringLiteral("request |MAC_C||1\n")));
  EXPECT_EQ(AuxiliaryMacroCounter(), counter + 1);
  // The terminal counter was set to 7 before the call; a new count begins for the next board.
  EXPECT_EQ(SingleLineTerminalCounter(), 0);
  EXPECT_EQ(MacroRequestQueue().Head, nullptr);
  partkit.Reset();
  // A second call with an empty queue must not reach the library at all, so requests cannot be
  // drawn twice.
  DrawAuxiliaryMacros(context);
  EXPECT_TRUE(partkit.Calls().isEmpty()) << "requests handed over are not drawn again";

  // Without location work: symbols only, free ones marked "#".
  context.WithUbic = false;
  CollectAuxiliaryMacroRequests(context, fresh(), point);
  EXPECT_EQ(MacroRequestQueue().Head, nullptr);
  const QString summary = Summary(QStringLiteral("auxiliaries"));
  // Counts the main symbol and one free symbol from each of the two collections. The first
  // collection's symbol had a request and carries no mark; the second's has none and does.
  EXPECT_EQ(Matching(summary, QStringLiteral("010101 ")).size(), 3) << summary.toStdString();
  const QString dxf = lastDxf;
  const QString marks = dctest::RunPython(
      QStringLiteral("import ezdxf,sys\n"
                     "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('INSERT[name==\"010101\"]'):\n"
                     "  a = {t.dxf.tag: t.dxf.text for t in e.attribs}\n"
                     "  print(a.get('CODICE2', ''), a.get('VINCOLO', ''))\n"),
      {dxf});
  EXPECT_EQ(marks.count(u'#'), 1) << "only the symbol without a request is marked: " << marks.toStdString();
  // The queue is shared, and what a test leaves in it would be handed over by the next one.
  ResetMacroRequests();
}

// A medium-voltage cell from the cells and macros tables: the memo's variant and variables,
// the macro inserted with the project's variables as the cell allows, the connection and end
// points moved by the offsets, and its outline on a sheet of its own.
TEST_F(SingleLineColumns, MediumVoltageCellAndOutline) {
  static Sibling partkit(QN_PARTKIT_SINGLELINE_STUB);
  partkit.Reset();
  OpenSheet(QStringLiteral("1"));
  TUpeRecord cellRecord(TFields{{u"CLS_UID", QStringLiteral("CELL1")}, {u"CID_MAC", QStringLiteral("MACMT")},
                                {u"CODICE2", QStringLiteral("OUT1")}});
  // A row gives name, two switches and a value. The first switch at 0 takes the variable out; the
  // second at 1 keeps the cell's value, so FIX stays LIB, and at 0 the project's value replaces
  // it, so FREE becomes p2.
  cellRecord.memo = QStringLiteral("[MAC]\r\nVARIANT=V2\r\n[MAC_VAR]\r\nCount=3\r\nR0=OFF¦0¦0¦x\r\nR1=FIX¦1¦1¦LIB\r\nR2=FREE¦1¦0¦y\r\n").toUtf8();
  TUpeRecord badCell(TFields{{u"CLS_UID", QStringLiteral("BIG")}, {u"CID_MAC", QStringLiteral("MACMT")}});
  // The count exceeds 32 bits, so it cannot be used as a loop limit as it stands. The 10000 rows
  // that follow fill the cell up to its limit.
  QByteArray rows = "[MAC_VAR]\r\nCount=99999999999\r\n";
  for (int i = 0; i < 10000; ++i) rows += "R" + QByteArray::number(i) + "=V" + QByteArray::number(i) + "\r\n";
  badCell.memo = rows;
  TUpeRecord words(TFields{{u"CLS_UID", QStringLiteral("WORDS")}, {u"CID_MAC", QStringLiteral("MACMT")}});
  words.memo = "[MAC_VAR]\r\nCount=tre\r\n";
  Fill(u"DEF048.DBF", QString(), {cellRecord, badCell, words});
  TUpeRecord macro(TFields{{u"CID_MAC", QStringLiteral("MACMT")}});
  // The offsets of the macro are added to the cell's point: at (100, 200) the connection lies at
  // 200 + 10 = 210 and the end at 100 + 5 = 105 and 200 - 40 = 160.
  macro.memo = "[MV_CELLS]\r\nMVP_IN__X=0\r\nMVP_IN__Y=10\r\nMVP_OUT_X=5\r\nMVP_OUT_Y=-40\r\nMVA_SCL=1.5\r\n";
  Fill(u"DEF039.DBF", QString(), {macro});
  Fill(u"D_070.DBF", QString(),
       {TUpeRecord(TFields{{u"CODICE2", QStringLiteral("OUT1")}, {u"DWG_SAG", QStringLiteral("CARGEN4")}, {u"SCL_SAG", QStringLiteral("0")}})});

  const QString file = job + QStringLiteral("/Impianti/Cells.upex");
  QFile::copy(job + QStringLiteral("/Impianti/Prova.ini"), job + QStringLiteral("/Impianti/Cells.ini"));
  TUpeRecord load(TFields{{u"RAG_UTE", QStringLiteral("M1")}, {u"SIG_UTE", QStringLiteral("MT1")}});
  // The project gives values for the four rows and names FIX twice. Neither of the two may replace
  // the cell's fixed value.
  load.memo = QStringLiteral("[Cell]\r\nCELL_ID=CELL1\r\nVAR_CNT=4\r\nR0=OFF¦p0\r\nR1=FIX¦p1\r\nR2=FREE¦p2\r\nR3=FIX¦again\r\n").toUtf8();
  std::vector<TUpeRecord> loads{load};
  for (const char* id : {"BIG", "WORDS", "NONE"}) {
    loads.push_back(TUpeRecord(TFields{{u"RAG_UTE", QString::fromLatin1(id)}}));
    loads.back().memo = "[Cell]\r\nCELL_ID=" + QByteArray(id) + "\r\n";
  }
  Fill(u"PROJECT.UPE", file, loads);
  TSingleLineContext context;
  context.LoadsTable = OpenSingleLineTable(QStringLiteral("PROJECT.UPE"), file);
  // The cell and the list of outlines are shared, so the test starts by emptying them.
  ResetMediumVoltageCells();
  TSingleLineItem& item = FreshItem();
  ASSERT_TRUE(GoSingleLineRecord(context.LoadsTable, 1));
  ReadSingleLineItem(context.LoadsTable, item, false);
  // The record holds a cell, but TIP_CEL is 0 after reading because the load is not marked as
  // medium or high voltage. It is therefore set by hand for the second attempt.
  EXPECT_FALSE(PlaceMediumVoltageCell(context, item)) << "not a cell";
  item.TIP_CEL = 1;
  TSingleLineLayout& layout = SingleLineLayout();
  layout.CellPoint = {100, 200, 0};
  ASSERT_TRUE(PlaceMediumVoltageCell(context, item));
  const TMediumVoltageCell& cell = MediumVoltageCell();
  EXPECT_EQ(cell.Variant, QStringLiteral("V2"));
  EXPECT_EQ(cell.Scale, 1.5);
  EXPECT_EQ(layout.C.y, 210);
  EXPECT_EQ(layout.E.x, 105);
  EXPECT_EQ(layout.E.y, 160);
  const QString calls = partkit.Calls();
  EXPECT_TRUE(calls.contains(QStringLiteral("macro MACMT V2 100")) && calls.contains(QStringLiteral(" FIX=LIB")) &&
              calls.contains(QStringLiteral(" FREE=p2")))
      << calls.toStdString();
  EXPECT_FALSE(calls.contains(QStringLiteral("OFF="))) << "a disabled variable is not passed";
  // The outline of the placed cell waits in a list until the board is closed; here its code has
  // been noted and nothing of it drawn.
  EXPECT_EQ(OutlineList(), QStringList{QStringLiteral("OUT1")});

  // Memos of a runaway or wordy count are read within bounds.
  TMediumVoltageCell other;
  const auto lookUp = [&](int record) {
    // Reading a record clears TIP_CEL again, so it is set after the reading and before the lookup.
    GoSingleLineRecord(context.LoadsTable, record);
    ReadSingleLineItem(context.LoadsTable, item, false);
    item.TIP_CEL = 1;
    return LookupMediumVoltageCell(other, item);
  };
  EXPECT_TRUE(lookUp(2));
  ASSERT_EQ(int(other.Variables.size()), kMaxCellVariables);
  EXPECT_EQ(other.Variables.back().Name, QStringLiteral("V9999"));
  EXPECT_TRUE(lookUp(3));
  // The same cell object was filled with the rows of the record before. A count that is no number
  // has to leave it empty, not with the old variables.
  EXPECT_TRUE(other.Variables.empty());
  EXPECT_FALSE(lookUp(4)) << "a cell the table lacks is skipped";

  // The board closes with a request the components library answers with 0: nothing is built,
  // the outline sheet still follows with the outline of SCL_SAG 0 at 100 / 100 / L.
  SetDrawingVariable(QStringLiteral("X1"), QStringLiteral("0"));
  SetDrawingVariable(QStringLiteral("Y1"), QStringLiteral("0"));
  item.Auxiliary[0] = {QString(), QString(), QStringLiteral("MAC_X"), QString(), QString()};
  dk::DkPoint3 running{0, 0, 0};
  // Adds one request with a macro and no symbol, so that closing the board really asks the
  // library.
  CollectAuxiliaryMacroRequests(context, item, running);
  partkit.Proc<void (*)(int32_t)>("StubAnswer")(0);
  partkit.Reset();
  DrawAuxiliaryMacros(context);
  EXPECT_TRUE(partkit.Calls().contains(QStringLiteral("request |MAC_X||1"))) << partkit.Calls().toStdString();
  // The list is emptied once the outlines are drawn, even though the library had refused the
  // request.
  EXPECT_TRUE(OutlineList().isEmpty());
  const QString summary = Summary(QStringLiteral("outlines"));
  const QStringList outlines = Matching(summary, QStringLiteral("CARGEN4 "));
  ASSERT_EQ(outlines.size(), 1) << summary.toStdString();
  EXPECT_FALSE(outlines[0].contains(QStringLiteral(" D_000001 "))) << "on a sheet of its own: " << outlines[0].toStdString();
  const QString scale = dctest::RunPython(
      QStringLiteral("import ezdxf,sys\n"
                     "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('INSERT[name==\"CARGEN4\"]'):\n"
                     "  print(e.dxf.xscale)\n"),
      {lastDxf});
  EXPECT_DOUBLE_EQ(scale.trimmed().toDouble(), 1 / GetLayoutScale()) << "100 / 100 / L";
  // Clears the shared cell state for the tests that follow.
  ResetMediumVoltageCells();
}

// The request record the engine hands the components library, field by field.
TEST(SingleLineMacroRequest, RecordLayout) {
  // Four texts of 256 UTF-16 characters take 512 bytes each, so HasPosition starts at 2048. X
  // follows at 2052, which is no multiple of 8: the record is packed, without the gap a compiler
  // would put before a double. With two pointers of 8 bytes at the end the size is 2088. The
  // library reads the record by these offsets, so a new or reordered member breaks the exchange.
  EXPECT_EQ(sizeof(TMacroDrawRequestRec), 2088u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, GroupKey), 0u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, MacroID), 512u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, Variant), 1024u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, StepMacroID), 1536u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, HasPosition), 2048u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, X), 2052u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, Y), 2060u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, AccessoryCount), 2068u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, Variables), 2072u);
  EXPECT_EQ(offsetof(TMacroDrawRequestRec, Next), 2080u);
}
