// The drawing's project: the job data that title blocks show (job ini, REVIS.INI, the older
// COMMESSA.DAT, the loads/supply project's ini), the filling of a placed title block, read
// back from the saved drawing by the outside DWG readers.
#include "drawcore.h"

#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "engine/env/drawing_save.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/editor/view_object.h"
#include "engine/sheets/schema_file.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/job_title_data.h"
#include "engine/vars/project_binding.h"
#include "engine/vars/title_block_fill.h"
#include "engine/view/application.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/tests/dwg_helpers.h"
#include "platform/win/library_loader.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"

#include "drawcore_host.h"

#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace engine;

// Registry key whose CommonDir value tells LoadSuitePaths where the common folder is.
const QString kAllProducts = QStringLiteral("Software\\Norvane\\R12.2\\All Products");

using dctest::Sibling;
// Built on the first call and kept for the whole run, so the calls it has recorded carry over from
// test to test until Reset(). The two accessors below work the same way.
Sibling& Sidetools() {
  static Sibling stub(QN_SIDETOOLS_STUB);
  return stub;
}
Sibling& Plantdesk() {
  static Sibling stub(QN_PLANTDESK_STUB);
  return stub;
}
Sibling& Toolbench() {
  static Sibling stub(QN_TOOLBENCH_STUB);
  return stub;
}

// A drawing of a job folder, current as the headless database, with a common folder whose
// main settings file holds the firm.
class JobData : public ::testing::Test {
 protected:
  // The order matters: CommonDir has to be in the registry before LoadSuitePaths runs, because
  // SuitePaths().MainIniFile is then the file written here. The drawing gets its name inside the
  // job folder, which is where WriteJob puts the job files.
  void SetUp() override {
    common = qntest::freshDir(QStringLiteral("common"));
    qn::RegWriteStr(kAllProducts, QStringLiteral("CommonDir"), common);
    LoadSuitePaths();
    qntest::writeFile(SuitePaths().MainIniFile,
                      "[Firm]\r\nCompany=Studio Main\r\nCountry=Torino\r\nPhone=011\r\n"
                      "[Customer]\r\nCompany=Cliente Main\r\nUser=mainuser\r\n");
    job = qntest::freshDir(QStringLiteral("job"));
    db = dk::DkDatabase::create();
    SetCurrentDrxDb(db.get());
    PrepareDrawingDatabase(job + QStringLiteral("/S1.dwg"));
    Sidetools().Reset();
  }
  // The current database is a plain pointer to the one `db` owns. It is cleared here because the
  // fixture's members are destroyed right after, and the pointer would otherwise outlive the
  // database.
  void TearDown() override { SetCurrentDrxDb(nullptr); }
  void WriteJob(const QString& name, const QByteArray& text) { qntest::writeFile(job + u'/' + name, text); }
  QString common, job;
  std::unique_ptr<dk::DkDatabase> db;
};

// Built around edge cases: the value of TAG0 has a second "=", TAG1 has none, and TAG3 is absent
// so that TAG4 lies past a gap. Firm carries a Valid key and Customer does not, so the two
// sections are treated differently.
const QByteArray kJobIni =
    "[Commessa]\r\nCommessa=J-100\r\nTitolo=Impianto elettrico\r\nLuogo=Milano\r\nResponsabile=Rossi\r\n"
    "Data=12/03/2026\r\nOperatore=Bianchi\r\nCliente=ACME\r\nEsecutore=Elettro srl\r\n"
    "[UserTags]\r\nTAG0=A=1=2\r\nTAG1=NOEQUALS\r\nTAG2=B=2\r\nTAG4=C=4\r\n"
    "[Firm]\r\nValid=0\r\nCompany=Studio Job\r\nCountry=Bergamo\r\nUser=jobuser\r\nPassword=secret\r\n"
    "[Customer]\r\nCompany=Ignored\r\n";

// Both job files are present with different numbers, J-100 and OLD, so the values below also show
// which one wins.
TEST_F(JobData, JobIniFillsTheRecordWithoutTheOldJobFile) {
  WriteJob(QStringLiteral("Commessa.ini"), kJobIni);
  WriteJob(QStringLiteral("COMMESSA.DAT"), "OLD\nold title\n");
  TJobTitleData data;
  TUserTags tags;
  // 0 means job data was found. With neither file in the folder the answer is 1, as
  // OldJobFileLineByLine checks.
  EXPECT_EQ(data.LoadJobData(&tags), 0);
  EXPECT_EQ(data.Commessa, QStringLiteral("J-100"));
  EXPECT_EQ(data.Titolo, QStringLiteral("Impianto elettrico"));
  EXPECT_EQ(data.Operatore, QStringLiteral("Bianchi"));
  EXPECT_EQ(data.TitleDate, QStringLiteral("12/03/2026"));
  EXPECT_TRUE(data.ProductTitle.endsWith(QStringLiteral("  R. 2026"))) << data.ProductTitle.toStdString();
  EXPECT_TRUE(data.Spare.isEmpty());
  // The folder has no revis.ini, so the revision fields must come out empty.
  for (const QString* rev : {&data.RevIndice, &data.RevData, &data.RevDescrizione, &data.RevApprovato})
    EXPECT_TRUE(rev->isEmpty());
  // Valid of any value makes the job ini's own section count; without it the main file's.
  EXPECT_EQ(data.Firm[kCompany], QStringLiteral("Studio Job"));
  EXPECT_EQ(data.Firm[kCountry], QStringLiteral("Bergamo"));
  EXPECT_EQ(data.Firm[kUser], QStringLiteral("jobuser"));
  // The sections are not merged key by key: the main file's Phone=011 does not fill the gap in the
  // job's Firm.
  EXPECT_TRUE(data.Firm[kPhone].isEmpty());
  // The job's Customer section has a Company too, but no Valid key, so the main file's section is
  // used.
  EXPECT_EQ(data.Customer[kCompany], QStringLiteral("Cliente Main"));
  EXPECT_TRUE(data.Manufacturer[kCompany].isEmpty());
  // TAG0 and TAG1 read (TAG1 without "=" skipped), the list ends at the missing TAG3.
  EXPECT_EQ(tags, (TUserTags{{QStringLiteral("B"), QStringLiteral("2")}, {QStringLiteral("A"), QStringLiteral("1=2")}}));
  data.Firm.Clear();
  EXPECT_TRUE(data.Firm[kPassword].isEmpty());
}

TEST_F(JobData, RevisionOfTheActiveEntry) {
  WriteJob(QStringLiteral("Commessa.ini"), kJobIni);
  // Pairs of the Active value and the Indice expected. Active=2 picks [Rev-2] and so "B"; a
  // leading blank is tolerated. Zero, a negative number, a word and an empty value all select no
  // revision, and the load still returns 0.
  const std::pair<const char*, const char*> cases[] = {{"2", "B"}, {" 1", "A"}, {"0", ""}, {"x", ""}, {"-1", ""}, {"", ""}};
  for (const auto& [active, index] : cases) {
    WriteJob(QStringLiteral("revis.ini"), QByteArray("[Files]\r\nActive=") + active +
                                              "\r\n[Rev-1]\r\nIndice=A\r\nData=01/01/2026\r\n"
                                              "[Rev-2]\r\nIndice=B\r\nDescrizione=Seconda emissione\r\nApprovato=Verdi\r\n");
    // A new record in each round, so an index left by the round before cannot pass for a result.
    TJobTitleData data;
    EXPECT_EQ(data.LoadJobData(nullptr), 0);
    EXPECT_EQ(data.RevIndice, QString::fromLatin1(index)) << active;
    if (QByteArray(index) == "B") {
      EXPECT_EQ(data.RevDescrizione, QStringLiteral("Seconda emissione"));
      EXPECT_EQ(data.RevApprovato, QStringLiteral("Verdi"));
      // [Rev-1] does have a Data key, so an empty RevData also shows that nothing is borrowed from
      // another entry.
      EXPECT_TRUE(data.RevData.isEmpty()) << "a key missing in the active entry is empty";
    }
  }
}

TEST_F(JobData, OldJobFileLineByLine) {
  // One record serves all the loads of this test, so each load must also replace what the one
  // before left.
  TJobTitleData data;
  EXPECT_EQ(data.LoadJobData(nullptr), 1) << "no job data at all";
  // A return of 1 does not mean an untouched record: the firm is still filled from the main
  // settings file.
  EXPECT_EQ(data.Firm[kCompany], QStringLiteral("Studio Main"));
  EXPECT_EQ(data.Firm[kCountry], QStringLiteral("Torino"));
  EXPECT_TRUE(data.Firm[kPhone].isEmpty()) << "only Company and Country from the main settings file";

  // Line ends are mixed on purpose, CR LF and then LF alone, and the last line has none. The lines
  // fill Commessa, Titolo, Cliente, Luogo and Responsabile in that order, and those after the end
  // of the file stay empty.
  WriteJob(QStringLiteral("COMMESSA.DAT"), "J-5\r\nTitolo\nCliente\nLuogo\nResponsabile");
  EXPECT_EQ(data.LoadJobData(nullptr), 0);
  EXPECT_EQ(data.Commessa, QStringLiteral("J-5"));
  EXPECT_EQ(data.Responsabile, QStringLiteral("Responsabile"));
  EXPECT_TRUE(data.Data.isEmpty());
  EXPECT_TRUE(data.TitleDate.isEmpty()) << "the title date comes from a job section only";

  // Lines are cut to 127 characters; one over 1,023 goes on as the next line.
  QByteArray lines = QByteArray(200, 'a') + "\n" + QByteArray(1500, 'b') + "\n";
  // The 1,500 b's are read as 1,023 and then 477, so they take the second and third places and
  // push the rest down by one. L3 is therefore the fourth line read (Luogo), L10 the eleventh
  // (Spare) and L13 the fourteenth (Operatore).
  for (int n = 3; n <= 13; ++n) lines += "L" + QByteArray::number(n) + "\n";
  // User tags start after the fourteenth line. The first line without "=" ends the list, so Z=9 is
  // not read, whereas in the ini a TAGn without "=" is merely skipped.
  lines += "X=1\nY=2=3\nno tag\nZ=9\n";
  WriteJob(QStringLiteral("COMMESSA.DAT"), lines);
  TUserTags tags;
  EXPECT_EQ(data.LoadJobData(&tags), 0);
  EXPECT_EQ(data.Commessa, QString(127, u'a'));
  EXPECT_EQ(data.Titolo, QString(127, u'b'));
  EXPECT_EQ(data.Cliente, QString(127, u'b')) << "the rest of the long line";
  EXPECT_EQ(data.Luogo, QStringLiteral("L3"));
  EXPECT_EQ(data.Spare, QStringLiteral("L10"));
  EXPECT_EQ(data.Operatore, QStringLiteral("L13"));
  EXPECT_EQ(tags, (TUserTags{{QStringLiteral("Y"), QStringLiteral("2=3")}, {QStringLiteral("X"), QStringLiteral("1")}}));

  // Binary bytes: texts up to the first zero byte, nothing else changed.
  WriteJob(QStringLiteral("COMMESSA.DAT"), QByteArray("J\0\x01\xff\n\x7f\x80", 8));
  EXPECT_EQ(data.LoadJobData(nullptr), 0);
  EXPECT_EQ(data.Commessa, QStringLiteral("J"));
  // The length 8 takes in the literal's own closing zero. The second line is thus the bytes 7F, 80
  // and 00; it ends at the zero, and the two bytes before it give one character each.
  EXPECT_EQ(data.Titolo.size(), 2);
}

TEST_F(JobData, ProjectIniReplacesTheJobData) {
  // With the main settings file gone, the sections checked below can come only from the job's ini
  // or the project's.
  QFile::remove(SuitePaths().MainIniFile);
  WriteJob(QStringLiteral("Commessa.ini"), kJobIni);
  WriteJob(QStringLiteral("Prova.ini"), "[Progetto]\r\nProgetto=P-7\r\nTitolo=Dal progetto\r\n"
                                        "[UserTags]\r\nTAG0=C=9\r\n[Manufacturer]\r\nCompany=Costruttore\r\n");
  TJobTitleData data;
  TUserTags tags;
  EXPECT_EQ(data.LoadJobAndProjectData(&tags), 0) << "without LASTUPE only the job's data";
  // No project is named yet, so the service that opens project inis must not be called at all.
  EXPECT_EQ(Sidetools().Calls(), QString());
  // LASTUPE names the .upex, but what is read is the .ini of the same name beside it: Prova.upex
  // leads to Prova.ini. The .upex itself need not exist.
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("LASTUPE"), job + QStringLiteral("/Prova.upex")));
  EXPECT_EQ(data.LoadJobAndProjectData(&tags), 0);
  EXPECT_EQ(data.Commessa, QStringLiteral("P-7"));
  EXPECT_EQ(data.Titolo, QStringLiteral("Dal progetto"));
  EXPECT_EQ(data.Cliente, QStringLiteral("ACME")) << "a key the project lacks keeps the job's";
  EXPECT_EQ(data.Firm[kCompany], QStringLiteral("Studio Job"));
  // Unlike the Firm section of the job ini, the project's Manufacturer section counts without a
  // Valid key.
  EXPECT_EQ(data.Manufacturer[kCompany], QStringLiteral("Costruttore"));
  // The project's tag is added to the job's two rather than replacing them, and it stands in
  // front.
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags.front(), (std::pair{QStringLiteral("C"), QStringLiteral("9")}));
  // Both the path opened and the pairing are checked: one open, followed by one close.
  EXPECT_EQ(Sidetools().Calls(), QStringLiteral("open(%1/Prova.ini);close;").arg(job));

  // One the service refuses to open: nothing is read through, or closed on, what it left.
  WriteJob(QStringLiteral("Rifiutato.ini"), "[Progetto]\r\nProgetto=P-9\r\n");
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("LASTUPE"), job + QStringLiteral("/Rifiutato.upex")));
  Sidetools().Reset();
  EXPECT_EQ(data.LoadJobAndProjectData(nullptr), 0);
  // The P-7 of the earlier load must not linger: a load starts again from the job data, even when
  // the project cannot be opened.
  EXPECT_EQ(data.Commessa, QStringLiteral("J-100"));
  // The attempt to open is recorded, but no close follows, since there is nothing open to close.
  EXPECT_EQ(Sidetools().Calls(), QStringLiteral("open(%1/Rifiutato.ini);").arg(job));

  // A project ini that does not exist: the job data stays.
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("LASTUPE"), job + QStringLiteral("/Altro.upe")));
  EXPECT_EQ(data.LoadJobAndProjectData(nullptr), 0);
  EXPECT_EQ(data.Commessa, QStringLiteral("J-100"));
}

// A title block CART6 placed with attributes of the tags given, in model space.
dk::DkObjectId PlaceTitleBlock(dk::DkDatabase& db, const QStringList& tags) {
  // Each object opened for writing is closed before the next one is opened. The block record must
  // be in the table before the reference is made, because the reference stores the record's
  // handle.
  auto* blocks = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(QStringLiteral("CART6"));
  const dk::DkObjectId block = blocks->add(std::move(record));
  blocks->close();
  auto reference = std::make_unique<dk::DkBlockReference>();
  reference->block = block.handle;
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId placed = space->appendEntity(std::move(reference));
  space->close();
  auto* opened = db.open<dk::DkBlockReference>(placed, dk::DkOpenMode::kForWrite);
  double y = 0;
  // Every attribute starts as "old", so one the filling leaves alone can be told from one it sets
  // to empty. They are stacked downwards, the first at y = -5, the second at -10 and so on.
  for (const QString& tag : tags) {
    auto attribute = std::make_unique<dk::DkAttribute>();
    attribute->tag = tag;
    attribute->text = QStringLiteral("old");
    attribute->height = 2.5;
    attribute->position = {0, y -= 5, 0};
    opened->appendAttribute(std::move(attribute));
  }
  opened->close();
  return placed;
}

// Collects the texts by tag, reading through peek without opening the objects. `placed` must be a
// block reference of `db`. The keys are case sensitive, so TITOLO and titolo stay apart; of two
// attributes with the same tag the later one would win.
std::map<QString, QString> AttributeTexts(dk::DkDatabase& db, dk::DkObjectId placed) {
  std::map<QString, QString> texts;
  const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db.peek(placed.handle));
  for (dk::DkHandle h : reference->attributes())
    if (const auto* attribute = dynamic_cast<const dk::DkAttribute*>(db.peek(h))) texts[attribute->tag] = attribute->text;
  return texts;
}

TEST_F(JobData, TitleBlockFilledAndReadBackByOutsideReaders) {
  WriteJob(QStringLiteral("Commessa.ini"), kJobIni);
  WriteJob(QStringLiteral("REVIS.INI"), "[Files]\r\nActive=1\r\n[Rev-1]\r\nIndice=R1\r\nEmesso=Neri\r\n");
  // UNITAMIS is not set yet, so the first filling also shows the default unit: "1:50  mm".
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("SCALADIS"), 50.0));
  const QStringList tags = {"STUDIO",   "INDIRIZZO", "CITTA",    "DATA",       "IMPIANTO", "TITOLO",  "titolo",
                            "TITOLO2",  "SCALA_1",   "MYSCALA",  "CLIENTE",    "DISEGN",   "SOFTWARE", "FILE",
                            "REV_INDICE", "REV_EMESSO", "DIT_ESE", "A",        "B",        "OTHER"};
  const dk::DkObjectId placed = PlaceTitleBlock(*db, tags);
  FillTitleBlockFields(placed, 0, QString());
  std::map<QString, QString> texts = AttributeTexts(*db, placed);
  // Fixed tags match by exact case, hence "titolo" keeps "old", and so does TITOLO2. The scale
  // goes to any of these tags that contains SCALA. A and B are not fixed tags but come from the
  // job's user tags. FILE is emptied, not left alone. SOFTWARE is compared with itself here, as
  // only its ending is checked, on its own, below.
  const std::map<QString, QString> expected = {
      {"STUDIO", "Studio Job"},  {"INDIRIZZO", "Bergamo"}, {"CITTA", "Bergamo"},
      {"DATA", "12/03/2026"},    {"IMPIANTO", "J-100"},    {"TITOLO", "Impianto elettrico"},
      {"titolo", "old"},         {"TITOLO2", "old"},       {"SCALA_1", "1:50  mm"},
      {"MYSCALA", "1:50  mm"},   {"CLIENTE", "ACME"},      {"DISEGN", "Bianchi"},
      {"SOFTWARE", texts["SOFTWARE"]}, {"FILE", ""},       {"REV_INDICE", "R1"},
      {"REV_EMESSO", "Neri"},    {"DIT_ESE", "Elettro srl"}, {"A", "1=2"},
      {"B", "2"},                {"OTHER", "old"}};
  EXPECT_EQ(texts, expected);
  EXPECT_TRUE(texts["SOFTWARE"].endsWith(QStringLiteral("  R. 2026")));

  // A given title replaces the job's, an empty one keeps it; UNITAMIS 2.7 counts as 2 (cm).
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("UNITAMIS"), QStringLiteral("2.7")));
  FillTitleBlockFields(placed, 0, QStringLiteral("Quadro generale"));
  // Filling the same block again overwrites the texts of the previous filling, so a change of
  // title, scale or unit needs no new block.
  texts = AttributeTexts(*db, placed);
  EXPECT_EQ(texts["TITOLO"], QStringLiteral("Quadro generale"));
  EXPECT_EQ(texts["SCALA_1"], QStringLiteral("1:50  cm"));
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("UNITAMIS"), QStringLiteral("3")));
  FillTitleBlockFields(placed, 0, QString());
  texts = AttributeTexts(*db, placed);
  EXPECT_EQ(texts["TITOLO"], QStringLiteral("Impianto elettrico"));
  EXPECT_EQ(texts["MYSCALA"], QStringLiteral("1:50  m"));
  FillTitleBlockFields({}, 0, QString());  // no block: nothing to do

  const QString saved = job + QStringLiteral("/S1.dwg");
  ASSERT_TRUE(SaveDatabase(*db, saved));
  // The saved file is read into a second database, so the check does not depend on anything still
  // in memory. Ids belong to one database, while handles are kept in the file: idOf turns the old
  // handle into an id of the new database.
  std::unique_ptr<dk::DkDatabase> again = dk::readDrawingFile(saved);
  ASSERT_TRUE(again);
  EXPECT_EQ(AttributeTexts(*again, again->idOf(placed.handle))["STUDIO"], QStringLiteral("Studio Job"));
  // GTEST_SKIP leaves the test at this point, so the checks above have run even on a machine
  // without the outside readers.
  if (!dktest::haveDwgOracles()) GTEST_SKIP() << "the outside DWG readers are not installed";
  QString why;
  const QByteArray json = dktest::runDwgOracle(QStringLiteral("libredwg_read.mjs"), saved, &why);
  ASSERT_FALSE(json.isEmpty()) << why.toStdString();
  // These are the texts of the last filling: unit 3 (metres) and the job's own title, not "Quadro
  // generale".
  for (const char* text : {"Studio Job", "Bergamo", "1:50  m", "Impianto elettrico", "Elettro srl", "1=2"})
    EXPECT_TRUE(json.contains(text)) << "libredwg misses " << text;
  // libdxfrw carries no attributes into the DXF it makes: it reads the file and its title block.
  const QByteArray dxf = dktest::runDwgOracle(QStringLiteral("libdxfrw_dxf.mjs"), saved, &why);
  ASSERT_FALSE(dxf.isEmpty()) << why.toStdString();
  EXPECT_TRUE(dxf.contains("CART6"));
}

// ---- the drawing's project file, the settings dialog and the editor callbacks ----

// The host's own window messages: an input to hand to DwgInteract, or a call to make.
constexpr win::UINT kHostInput = win::WM_USER + 1;
constexpr win::UINT kHostCall = win::WM_USER + 2;
// Travels as a heap pointer in wParam, and the window procedure that receives it frees it. For a
// key, `x` holds the key code.
struct HostInput {
  int op, x, y;
};

// A drawing S1 in Lavori/Schemi, open in a window, with the text style ALT3; the host hands
// the posted clicks to the view while a command waits for them.
class ProjectHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::TheApp().KitReady());
    Sidetools().Reset();
    Plantdesk().Reset();
    Toolbench().Reset();
    root = qntest::freshDir(QStringLiteral("lavori"));
    schemi = root + QStringLiteral("/Lavori/Schemi");
    impianti = root + QStringLiteral("/Lavori/Impianti");
    QDir().mkpath(schemi);
    QDir().mkpath(impianti);
    auto db = dk::DkDatabase::create();
    auto* styles = db->open<dk::DkSymbolTable>(db->textStyleTableId(), dk::DkOpenMode::kForWrite);
    auto style = std::make_unique<dk::DkTextStyleTableRecord>();
    style->setName(QStringLiteral("ALT3"));
    styles->add(std::move(style));
    styles->close();
    drawing = schemi + QStringLiteral("/S1.dwg");
    // Written by the DXF writer although the name ends in .dwg; OpenDwg below has to accept it as
    // it is.
    dk::writeDxfFile(*db, drawing, dk::DkDxfVersion::kAC1015);

    widget.resize(200, 100);
    widget.show();
    canvas = win::WindowForWidget(&widget);
    log.ownerWindow = intptr_t(canvas);
    win::WindowCreateParams params;
    params.className = QStringLiteral("QnProjectHost");
    // The unique_ptr takes the posted object over before `closing` is looked at. Messages still
    // queued at the end are therefore freed without reaching the view.
    params.proc = [this](win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM) -> win::LRESULT {
      if (message == kHostInput) {
        std::unique_ptr<HostInput> in(reinterpret_cast<HostInput*>(wParam));
        if (!closing) DwgInteract(view, in->op, in->x, in->y, 0, u"");
      } else if (message == kHostCall) {
        std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(wParam));
        if (!closing) (*call)();
      }
      return 0;
    };
    input = win::CreateWindow(params);
    view = OpenDwg(dctest::U(drawing).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log,
                   &dctest::NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    // Drops the notices of opening and drawing, so that a test finds only its own prompts in the
    // log.
    log.calls.clear();
  }
  void TearDown() override {
    // The order matters. `closing` turns the queued messages into plain deletions, then the queue
    // is drained while the input window still exists, and only then is the view freed. Freeing it
    // first would let a leftover click reach a dead view.
    closing = true;
    while (win::DispatchNextMessage()) {
    }
    FreeDwg(view);
    win::DestroyWindow(input);
  }
  // The DcView handle given to hosts is the engine's CDwg underneath.
  engine::CDwg& Dwg() { return *reinterpret_cast<engine::CDwg*>(view); }
  void ClickAt(double x, double y) {
    // Takes world coordinates and posts the nearest device pixel. The click is queued, not handled
    // at once: it is delivered when messages are next dispatched, and clicks arrive in the order
    // they were posted.
    const QPointF p = Dwg().FirstView()->worldToDevice().map(QPointF(x, y));
    win::PostMessage(input, kHostInput, win::WPARAM(new HostInput{DC_OP_LBUTTONDOWN, qRound(p.x()), qRound(p.y())}), 0);
  }
  // Where a click at the world point lands: on the device's whole pixel.
  QPointF ClickedPoint(double x, double y) {
    // Goes to the device, rounds as ClickAt does, and comes back. Expected distances must be
    // computed from these points, because the rounding moves a click slightly off the world point
    // asked for.
    const QTransform toDevice = Dwg().FirstView()->worldToDevice();
    const QPointF p = toDevice.map(QPointF(x, y));
    return toDevice.inverted().map(QPointF(qRound(p.x()), qRound(p.y())));
  }
  void Escape() { win::PostMessage(input, kHostInput, win::WPARAM(new HostInput{DC_OP_KEYDOWN, 27, 0}), 0); }
  QString InfFile() const { return schemi + QStringLiteral("/S1.inf"); }
  // Editor callback `id` on a one-node chain whose value is `value`; the value it leaves.
  QString Callback(int32_t id, const QString& value = QString()) {
    // The callback gets the address of the head and edits the chain in place. The answer is copied
    // out before the chain is freed, and the free uses the head as the callback left it.
    TAttr* head = nullptr;
    qn::TextListAdd(head, QStringLiteral("V"), QString(), value);
    EXPECT_EQ(QnEditorCallback(id, &head, 0), 0);
    const QString answer = qn::AttrValue(*head);
    qn::TextListFree(head);
    return answer;
  }

  QString root, schemi, impianti, drawing;
  QWidget widget;
  win::HWND canvas = 0, input = 0;
  dctest::NotifyLog log;
  DcView* view = nullptr;
  bool closing = false;
};

TEST_F(ProjectHost, ProjectFileOfTheInformationFile) {
  EXPECT_EQ(GetSchemaFilePath(QStringLiteral(".sch")), schemi + QStringLiteral("/S1.sch"));
  EXPECT_EQ(GetUpeFileName(), schemi + QStringLiteral("/S1.upex")) << "no information file";
  // The key FileName is there, but in another section, so it must not count.
  qntest::writeFile(InfFile(), "[Altro]\r\nFileName=x.upex\r\n");
  EXPECT_EQ(GetUpeFileName(), schemi + QStringLiteral("/S1.upex")) << "no section Upe";
  // A stored path is relative to the drawing's folder, and both kinds of slash are understood:
  // from Lavori/Schemi, "..\Impianti" leads to Lavori/Impianti.
  for (const char* stored : {"..\\Impianti\\Prova.upex", "../Impianti/Prova.upex"}) {
    qntest::writeFile(InfFile(), QByteArray("[Upe]\r\nFileName=") + stored + "\r\n");
    EXPECT_EQ(GetUpeFileName(), impianti + QStringLiteral("/Prova.upex")) << stored;
  }

  QFile::remove(InfFile());
  // With no information file present, storing the name creates it. The path is written relative to
  // the drawing with forward slashes, and is read back by an independent ini parser.
  SetUpeFileName(impianti + QStringLiteral("/Prova.upex"));
  EXPECT_EQ(qntest::iniReadByPython(InfFile()), QStringLiteral("Upe/FileName=./../Impianti/Prova.upex"));
  EXPECT_EQ(GetUpeFileName(), impianti + QStringLiteral("/Prova.upex"));
  // Callback 94 stores the chain's value as the project file and leaves that value in the chain;
  // 96 answers with the drawing's path.
  EXPECT_EQ(Callback(94, schemi + QStringLiteral("/Locale.upe")), schemi + QStringLiteral("/Locale.upe"));
  EXPECT_EQ(GetUpeFileName(), schemi + QStringLiteral("/Locale.upe"));
  EXPECT_EQ(Callback(96), drawing);
  // A null chain address and an empty chain are both accepted and answered with 0.
  EXPECT_EQ(QnEditorCallback(96, nullptr, 0), 0);
  TAttr* none = nullptr;
  EXPECT_EQ(QnEditorCallback(44, &none, 0), 0);
}

TEST_F(ProjectHost, ProjectFileChosenWhenItIsMissing) {
  const QString missing = schemi + QStringLiteral("/S1.upex");
  // Callback 44 replaces the incoming "old" with the default path and asks nothing. Callback 47,
  // used below, asks the user when the file is missing.
  EXPECT_EQ(Callback(44, QStringLiteral("old")), missing) << "without asking: the missing file's path";
  EXPECT_EQ(Plantdesk().Calls(), QString());

  auto choose = Plantdesk().Proc<void (*)(const char16_t*)>("StubChoose");
  // Sets the answer the stub's selection will give; an empty one stands for cancelling. After a
  // cancel the value comes back empty and no information file is written.
  choose(u"");
  EXPECT_EQ(Callback(47, QStringLiteral("old")), QString()) << "the user cancels";
  EXPECT_EQ(Plantdesk().Calls(), QStringLiteral("select(%1/S1.sch,%2);").arg(schemi, missing));
  EXPECT_FALSE(QFile::exists(InfFile()));

  const QString chosen = impianti + QStringLiteral("/Scelto.upex");
  // Starts with country 1, so the change to 4 further down can be seen in the file as well as in
  // the recorded calls.
  qntest::writeFile(impianti + QStringLiteral("/Scelto.ini"), "[StandardIEC]\r\nID_Country=1\r\n");
  choose(reinterpret_cast<const char16_t*>(chosen.utf16()));
  EXPECT_EQ(Callback(47), chosen);
  EXPECT_EQ(GetUpeFileName(), chosen) << "the choice is stored";
  EXPECT_EQ(Sidetools().Calls(), QString()) << "the Italian string table leaves the project's ini alone";

  // The Brazilian string table marks the project's ini for its country.
  QFile::remove(InfFile());
  qn::SetResourceTranslator([](const QString& text) { return text == QStringLiteral("S\u00ec") ? QStringLiteral("Sim") : QString(); });
  // The information file was removed just before, so the earlier choice is forgotten and the
  // question is asked again. The stub still gives the same answer.
  EXPECT_EQ(Callback(47), chosen);
  // The translator is global, so it is put back before anything else runs.
  qn::SetResourceTranslator({});
  EXPECT_EQ(Sidetools().Calls(), QStringLiteral("open(%1/Scelto.ini);write(StandardIEC,ID_Country,4);close;").arg(impianti));
  EXPECT_EQ(qntest::iniReadByPython(impianti + QStringLiteral("/Scelto.ini"), QStringLiteral("latin-1")),
            QStringLiteral("StandardIEC/ID_Country=4"));

  // An existing .upe beside the missing .upex needs no question.
  QFile::remove(InfFile());
  Plantdesk().Reset();
  qntest::writeFile(schemi + QStringLiteral("/S1.upe"), "");
  EXPECT_TRUE(ProjectProfileExists(schemi + QStringLiteral("/S1.dwg")));
  // The answer is the .upex path even though only S1.upe exists.
  EXPECT_EQ(Callback(47), missing);
  EXPECT_EQ(Plantdesk().Calls(), QString());
  // Either extension alone is enough for ProjectProfileExists; once both files are gone the answer
  // is false.
  qntest::writeFile(schemi + QStringLiteral("/S1.upex"), "");
  QFile::remove(schemi + QStringLiteral("/S1.upe"));
  EXPECT_TRUE(ProjectProfileExists(schemi + QStringLiteral("/S1.dwg")));
  QFile::remove(schemi + QStringLiteral("/S1.upex"));
  EXPECT_FALSE(ProjectProfileExists(schemi + QStringLiteral("/S1.dwg")));
}

TEST_F(ProjectHost, SetambMeasuresAndAppliesTheSettings) {
  auto script = Toolbench().Proc<void (*)(const char*, const char16_t*, const char16_t*, const char16_t*)>("StubScriptDialog");
  // One digit for each showing of the dialog: 4 asks for a measurement, after which the dialog
  // opens again, and 1 accepts. "441" thus gives two measurements and an acceptance, three
  // showings in all. The other texts are the values entered: UNITAMIS 1, SCALASIM 2 and SCALADIS
  // 50.
  script("441", u"1", u"2", u"50");
  // The first measurement is given two points, the second is cancelled at its second point.
  ClickAt(0, 0);
  ClickAt(30, 40);
  ClickAt(10, 10);
  Escape();
  // Returns only when the whole command is over, so all the clicks and the Escape had to be queued
  // beforehand. The command takes them while it waits for points.
  EXPECT_EQ(DwgInteract(view, 1028, 0, 0, 0, u"SETAMB"), 1);
  const QStringList calls = Toolbench().Calls().split(u';', Qt::SkipEmptyParts);
  ASSERT_EQ(calls.size(), 3) << Toolbench().Calls().toStdString() << log.Texts(2).join(u'|').toStdString();
  EXPECT_EQ(calls[0], QStringLiteral("dialog(V=,OP=,UNITAMIS=1,SCALASIM=1.000000,SCALADIS=1.000000)"));
  const QPointF a = ClickedPoint(0, 0), b = ClickedPoint(30, 40);
  // The ideal distance is 50 (sides of 30 and 40), but rounding to pixels shifts it a little. The
  // exact text is therefore computed from the rounded points, and only its start is compared with
  // "50.0".
  const QString distance = QString::asprintf("%f", std::hypot(b.x() - a.x(), b.y() - a.y()));
  EXPECT_TRUE(distance.startsWith(QStringLiteral("50.0"))) << distance.toStdString();
  EXPECT_EQ(calls[1], QStringLiteral("dialog(V=%1,OP=MEASURE,UNITAMIS=1,SCALASIM=1.000000,SCALADIS=1.000000)").arg(distance));
  EXPECT_EQ(calls[2], calls[1]) << "a cancelled measurement leaves V as it was";
  const QStringList prompts = log.Texts(2);
  EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("Specificare il primo punto: "))) << prompts.join(u'|').toStdString();
  EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("Specificare il secondo punto: ")));

  dk::DkDatabase& db = *Dwg().Database();
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("SCALADIS"), &db), QStringLiteral("50.000000"));
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("SCALASIM"), &db), QStringLiteral("2.000000"));
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("UNITAMIS"), &db), QStringLiteral("1"));
  const auto* styles = dynamic_cast<const dk::DkSymbolTable*>(db.peek(db.textStyleTableId().handle));
  const auto* alt3 = dynamic_cast<const dk::DkTextStyleTableRecord*>(db.peek(styles->getAt(QStringLiteral("ALT3")).handle));
  ASSERT_NE(alt3, nullptr);
  // Accepting the settings also resizes the text style: 150 is 3 times the new scale of 50.
  EXPECT_EQ(alt3->height, 150);
  EXPECT_EQ(Callback(74), QStringLiteral("50.000000"));

  // Cancelled: nothing changes.
  Toolbench().Reset();
  // Digit 0 cancels. The values offered differ from the stored ones, so any that slipped through
  // would show.
  script("0", u"3", u"9", u"9");
  EXPECT_EQ(EditDrawingSettings(), 1);
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("SCALADIS"), &db), QStringLiteral("50.000000"));
  // The dialog opens with the values now stored in the drawing, and with V and OP empty again: the
  // earlier measurement is not remembered.
  EXPECT_EQ(Toolbench().Calls(), QStringLiteral("dialog(V=,OP=,UNITAMIS=1,SCALASIM=2.000000,SCALADIS=50.000000);"));
}

// The project tables with a utilities library that lacks QnDbOpen (the stand-in here): the
// binding message, and each read answers as without its table.
TEST_F(ProjectHost, ProjectTablesWithoutQnDbOpen) {
  // Collects the messages instead of showing them, so the test does not stop at a dialog.
  win::ScriptedMessagePresenter presenter;
  EXPECT_EQ(GetCodeDescription(QStringLiteral("ABCD")), QStringLiteral("ABCD")) << "the code as given";
  // A leftover from an earlier read, so that the zeroing is visible: a failed read must not leave
  // the previous symbol's data behind.
  SymbolRecord().FUNZIONE = QStringLiteral("old");
  EXPECT_EQ(ReadLibrarySymbol(QStringLiteral("KM01")), 1);
  EXPECT_TRUE(SymbolRecord().FUNZIONE.isEmpty()) << "the record is zeroed";
  // Deliberately neither null nor a real table: the failed open has to overwrite it with null.
  void* table = reinterpret_cast<void*>(1);
  EXPECT_FALSE(OpenProjectUpeTable(table, impianti + QStringLiteral("/Prova.upex"), false));
  EXPECT_EQ(table, nullptr);
  // Three calls, three messages: the missing entry point is reported on each attempt, not just the
  // first.
  ASSERT_EQ(presenter.shown().size(), 3u);
  EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("Punto di ingresso alla funzione \"QnDbOpen\" non trovato."));
}

}  // namespace
