// The earth network in a window: requests written as the supply/load library writes them and
// run by DRAGCMD with typed picks; the records read back by ezdxf; the walk and the pick
// through the editor-callback export; the earth-network table from a rows file.
#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"

#include "engine/editor/qn_editor.h"
#include "engine/editor/view_object.h"
#include "engine/env/engine_settings.h"
#include "engine/env/shared_blocks.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/singleline/ground_net.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/tables/drawn_table.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/win/library_loader.h"
#include "platform/win/temp_files.h"

#include "project_table_writer.h"
#include "tagged_block.h"
#include "qn_box_log.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <sys/mman.h>
#include <unistd.h>
#include <functional>

using dctest::NotifyLog;

// Texts in the failure messages.
inline std::ostream& operator<<(std::ostream& os, const QString& text) { return os << text.toStdString(); }

namespace {

constexpr double kPi = 3.14159265358979323846;

// Loaded on the first call and kept for the rest of the process, since nothing here frees it. The
// log read and cleared by the two helpers below therefore carries over from one test to the next
// unless it is reset.
win::HMODULE Sidetools() {
  static win::HMODULE module = win::LoadLibrary(QString::fromUtf8(QN_SIDETOOLS_STUB));
  return module;
}
// Gives the stub's log as text. When the export can't be found the answer is "no stub", not an
// empty string, so a test that expects silence fails instead of passing by accident.
QString SidetoolsCalls() {
  auto calls = reinterpret_cast<const char* (*)()>(win::GetProcAddress(Sidetools(), "StubCalls"));
  return calls ? QString::fromUtf8(calls()) : QStringLiteral("no stub");
}
// Tests call this between requests to tell the notices of one request from those of the one
// before.
void ResetSidetools() { reinterpret_cast<void (*)()>(win::GetProcAddress(Sidetools(), "StubReset"))(); }

// The attributes of the ROD test block. A request's Name ends up in SIGLAC, its Code in CODICE2C
// and its Desc in NOTEC, which the symbol and text-refresh tests check.
const QStringList kSymbolTags = {QStringLiteral("SIGLAC"), QStringLiteral("CODICE2C"), QStringLiteral("NOTEC"),
                                 QStringLiteral("LUN_CAV")};

// Gives each test a new project with two loads and a new drawing open in a window. Tests post
// their typed answers first and then run the request, because the command has already finished
// when Request returns and the results are read straight after it.
class GroundNet : public ::testing::Test, protected dctest::HostWindow, protected engine_test::TProjectTableWriter {
 protected:
  // Runs before the first SetUp of the suite. The static keeps the common folder to one per
  // process, even if the suite is set up again in a repeated run.
  static void SetUpTestSuite() {
    static const QString common = engine_test::UseFreshCommonFolder();
    (void)common;
    ASSERT_NE(Sidetools(), nullptr);
  }
  void SetUp() override {
    ASSERT_TRUE(Load());
    dir = qntest::freshDir(QStringLiteral("groundnet"));
    upe = dir + QStringLiteral("/Prova.upex");
    void* table = nullptr;
    ASSERT_EQ(dbOpen(u"PROJECT.UPE", &table, reinterpret_cast<const char16_t*>(upe.utf16()), 0), 0);
    // Rows for the load codes that RagUte can name: Request writes M1, and the child-process test
    // writes M2.
    for (const char16_t* code : {u"M1", u"M2"}) {
      appendStart(table, 0);
      assign(table, u"RAG_UTE", code);
      assign(table, u"SIG_UTE", code);
      append(table);
    }
    close(&table);
    // The row for the ROD symbol, with scale 1, so that inserted blocks keep the size they were
    // defined with.
    Fill(u"LIB001.ITA", {{{u"FUNZIONE", QStringLiteral("ROD")}, {u"SCALA", QStringLiteral("1")}}});
    OpenHostWindow(500, 300, QStringLiteral("QnGroundNetHost"));
    log.ownerWindow = intptr_t(canvas);
    const QString drawing = dir + QStringLiteral("/rete.dxf");
    // The drawing is built in memory and written out because OpenDwg takes a path. The blocks have
    // to be defined before the write: the requests and Insert refer to them by name.
    auto db = dk::DkDatabase::create();
    MakeTaggedBlock(*db, QStringLiteral("ROD"), kSymbolTags);
    MakeTaggedBlock(*db, QStringLiteral("GN_LINK_IN"), {QStringLiteral("SIGLAC")});
    MakeTaggedBlock(*db, QStringLiteral("GN_LINK_OUT"), {QStringLiteral("SIGLAC")});
    MakeTaggedBlock(*db, engine::kTableReferenceBlock, {});
    dk::writeDxfFile(*db, drawing, dk::DkDxfVersion::kAC1015);
    // The log's address is passed along with its callback, so the log is a member of the fixture
    // and lives as long as the test does. The pick test later searches it for the command-line
    // message.
    view = OpenDwg(dctest::U(drawing).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log,
                   &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    // This is the file Request writes, so each test has its own request file in its own folder.
    engine::EngineSettings().DragIniFile = dir + QStringLiteral("/DRAG01.INI");
    // Done last, so that each test starts with an empty log although the stub module stays loaded
    // between tests.
    ResetSidetools();
  }
  void TearDown() override { CloseHostWindow(); }

  // The view handle is the engine's own drawing object, so tests see the live database that the
  // commands change, not a copy.
  dk::DkDatabase& Db() { return *reinterpret_cast<engine::CDwg*>(view)->Database(); }
  // One Return event carries the whole text, so a point such as "100,0" arrives as a single
  // answer.
  void Type(const QString& text) { Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, text); }
  // Ends a prompt that keeps asking for points, or cancels a placement, depending on what the
  // request is asking for at that moment.
  void Esc() { Post(DC_OP_KEYDOWN, engine::vkEscape); }
  // The request as the supply/load library writes it, then DRAGCMD.
  void Request(const QList<std::pair<QString, QString>>& keys, bool withLoad = true) {
    QByteArray text = "[General]\r\nAction=upeutils\r\n";  // the action in any case
    // Without the load the request has neither a project path nor a load code. The tests for link
    // blocks, text refresh, selection and release leave them out.
    if (withLoad) text += "FileUpe=" + upe.toUtf8() + "\r\nRagUte=M1\r\n";
    for (const auto& [key, value] : keys) text += key.toUtf8() + "=" + value.toUtf8() + "\r\n";
    qntest::writeFile(engine::EngineSettings().DragIniFile, text);
    // Any answers the command will ask for must have been posted before this call.
    DwgInteract(view, 1028, 0, 0, 0, dctest::U(QStringLiteral("DRAGCMD")).c_str());
  }
  // Returned by value, so a loop over Entities() can erase objects while it walks its own list of
  // ids.
  std::vector<dk::DkObjectId> Entities() { return engine::ModelSpaceEntityIds(Db()); }
  // Collects the objects of one type in model-space order, which several tests compare directly.
  // The pointers lead into the live database, so the tests collect again after each request
  // instead of keeping an old list.
  template <class T>
  std::vector<const T*> All() {
    std::vector<const T*> out;
    for (const dk::DkObjectId& id : Entities())
      if (const auto* e = dynamic_cast<const T*>(Db().peek(id.handle))) out.push_back(e);
    return out;
  }
  // "ID TYPE" of the entity's record; empty without one.
  QString Record(const dk::DkObjectId& id) {
    // For example, ID "E1" with type 2 gives "E1 2". No load is asked for, so there is none to
    // release afterwards; the child request further down shows the form with a load.
    QString elementId;
    int32_t type = 0;
    return engine::ReadGroundNetData(id, elementId, type, nullptr) ? elementId + u' ' + QString::number(type) : QString();
  }
  QString Record(const dk::DkObject* o) { return Record(Db().idOf(o->handle())); }
  // Places a block directly, without a request, so it carries no network record until the test
  // writes one. Some tests rely on this to have a block that is outside the network.
  dk::DkObjectId Insert(const QString& block, dk::DkPoint3 at) {
    dk::DkObjectId reference;
    engine::InsertBlockReference(engine::FindBlockDefinition(block, &Db()), at, reference, &Db(), 0, 1);
    return reference;
  }
  // Ownership passes to the database, so the entity must be complete before the call; afterwards
  // it is reached through the returned id.
  template <class T>
  dk::DkObjectId Append(std::unique_ptr<T> entity) {
    return engine::AppendToModelSpace(std::move(entity), &Db());
  }
  // Writes the live database to DXF and lets a Python script read it from sys.argv[1], so the
  // saved records are checked by a reader other than the engine.
  QString SaveAndDump(const QString& script) {
    const QString saved = dir + QStringLiteral("/saved.dxf");
    dk::writeDxfFile(Db(), saved, dk::DkDxfVersion::kAC1015);
    return dctest::RunPython(script, {saved});
  }
  // Zooms and redraws first, then lets Qt handle the pending events, so that the grabbed picture
  // shows the current drawing. With QN_KEEP_SHOTS set, a second copy goes to that folder for
  // looking at by eye.
  QImage Shot(const QString& name) {
    ZoomDwg(view, 0);
    DrawDwg(view);
    QCoreApplication::processEvents();
    const QImage shot = widget.grab().toImage();
    shot.save(dir + u'/' + name);
    if (const char* keep = std::getenv("QN_KEEP_SHOTS")) shot.save(QString::fromLocal8Bit(keep) + u'/' + name);
    return shot;
  }

  NotifyLog log;
  // dir is the test's own folder for the drawing, the request file and the pictures; upe is the
  // path of the project inside it, which requests pass as FileUpe.
  QString dir, upe;
};

// Both conditions are needed: only a missing Python module lets the test be skipped. Any other
// script error goes on to the comparison and fails there, with its text in the message. The caller
// does the skipping, because GTEST_SKIP returns from the function it stands in.
bool SkipWithoutEzdxf(const QString& out) {
  return out.startsWith(QStringLiteral("python failed")) && out.contains(QStringLiteral("No module named"));
}

// ---- drawing elements ----

TEST_F(GroundNet, MeshIsPlacedWithItsLinesAndEveryObjectCarriesTheRecord) {
  Type(QStringLiteral("1000,2000"));  // the placement point
  // Sizes are in metres and the drawing is in millimetres, so 20 by 10 becomes 20000 by 10000
  // centred on the typed point. The counts include the outline's sides: 4 across 20000 leaves two
  // inner lines, 20000/3 apart, at -3333.3 and 3333.3, and 3 across 10000 leaves one at 0. With
  // the closed outline that makes four polylines.
  Request({{"Op", "1078"}, {"SubOp", "1"}, {"ID", "E1"}, {"Type", "2"}, {"Disp_T", "15"}, {"Disp_lb", "20"},
           {"Disp_LA", "10"}, {"Disp_NA", "4"}, {"Disp_NB", "3"}, {"ColorIndex", "3"}, {"LayerName", "TERRA"}});
  const auto polylines = All<dk::DkPolyline>();
  ASSERT_EQ(polylines.size(), 4u);
  QStringList shapes;
  for (const dk::DkPolyline* p : polylines) {
    QStringList points;
    // Points are taken relative to the placement point 1000,2000, so the expected shape is
    // symmetrical about 0,0; one decimal is enough to hide rounding in the thirds.
    for (const dk::DkPolyVertex& v : p->vertices)
      points << QString::asprintf("%.1f,%.1f", v.point.x - 1000, v.point.y - 2000);
    shapes << points.join(u' ') + (p->closed ? QStringLiteral(" closed") : QString());
    EXPECT_EQ(p->layer(), QStringLiteral("TERRA"));
    EXPECT_EQ(p->colorIndex(), 3);
    EXPECT_EQ(Record(p), QStringLiteral("E1 2"));
  }
  EXPECT_EQ(shapes, (QStringList{"-10000.0,-5000.0 10000.0,-5000.0 10000.0,5000.0 -10000.0,5000.0 closed",
                                 "-3333.3,-5000.0 -3333.3,5000.0", "3333.3,-5000.0 3333.3,5000.0",
                                 "-10000.0,0.0 10000.0,0.0"}));
  EXPECT_TRUE(engine::LayerExists(QStringLiteral("TERRA"), Db())) << "SubOp 1 makes the element's layer";
  // The library was told, and walked the network inside that call.
  const QString calls = SidetoolsCalls();
  EXPECT_TRUE(calls.startsWith(QStringLiteral("notice 1 text 0 window 1 other 0\n"))) << calls;
  // The leading newline counts only lines that begin with "entry". The notice is the first line of
  // the log, so no entry is lost by it.
  EXPECT_EQ(calls.count(QStringLiteral("\nentry ")), 7) << "the outline's four sides and three lines\n" << calls;
  EXPECT_TRUE(calls.endsWith(QStringLiteral("end\n"))) << calls;

  const QImage shot = Shot(QStringLiteral("mesh.png"));
  // A rough check that something is visible: pixels brighter than grey level 40 count as drawn,
  // which supposes a dark background. It doesn't depend on exactly how the lines are rendered.
  int lit = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) lit += qGray(shot.pixel(x, y)) > 40;
  EXPECT_GT(lit, 500) << "the mesh is drawn";

  const QString out = SaveAndDump(QStringLiteral(
      "import ezdxf, sys\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for e in doc.modelspace():\n"
      "    x = e.get_extension_dict().dictionary.get('GROUNDNET')\n"
      "    print(e.dxftype(), e.has_xdata('VOLTRANE_RM1'), [(c, v) for c, v in x.tags if c in (1, 2, 3)])\n"));
  if (SkipWithoutEzdxf(out)) GTEST_SKIP() << "no ezdxf";
  // Each value in the record takes three tags: its name under code 1, an empty text under 2 and
  // the value under 3. M1 is the RagUte that Request wrote. The outline and the three inner lines
  // must carry the same record, hence four equal lines.
  const QString line = QStringLiteral("LWPOLYLINE True [(1, 'RAGUTE'), (2, ''), (3, 'M1'), (1, 'TYPE'), (2, ''), (3, '2'), (1, 'ID'), (2, ''), (3, 'E1')]\n");
  EXPECT_EQ(out, line.repeated(4));
}

// The same mesh as above, but with a symbol and a number of electrodes. The blocks are compared in
// drawing order, so the order of placement is part of what is tested.
TEST_F(GroundNet, ElectrodesGoOnTheCornersThenTheFirstInnerLine) {
  for (const int count : {4, 6}) {
    // Clears the blocks of the previous count; otherwise the list for 6 would begin with the four
    // from the first round.
    for (const dk::DkObjectId& id : Entities()) engine::EraseEntity(id);
    Type(QStringLiteral("0,0"));
    Request({{"Op", "1078"}, {"SubOp", "2"}, {"ID", "M"}, {"Type", "2"}, {"Disp_T", "16"}, {"Disp_lb", "20"},
             {"Disp_LA", "10"}, {"Disp_NA", "4"}, {"Disp_NB", "3"}, {"Symbol", "ROD"}, {"Name", "D1"},
             {"Disp_D", QString::number(count)}});
    QStringList at;
    for (const dk::DkBlockReference* r : All<dk::DkBlockReference>()) {
      at << QString::asprintf("%.1f,%.1f", r->position.x, r->position.y);
      EXPECT_EQ(engine::GetAttributeText(Db().idOf(r->handle()), QStringLiteral("SIGLAC")), QStringLiteral("D1"));
      EXPECT_EQ(Record(r), QStringLiteral("M 6")) << "a block drawn for the element is marked as a block";
    }
    // The corners run counter-clockwise from the lower left. With 6, the two left over go on the
    // ends of the inner line nearest the left side, at -10000 + 20000/3 = -3333.3.
    QStringList expected{"-10000.0,-5000.0", "10000.0,-5000.0", "10000.0,5000.0", "-10000.0,5000.0"};
    if (count == 6) expected << "-3333.3,-5000.0" << "-3333.3,5000.0";
    EXPECT_EQ(at, expected) << count;
  }
}

// Kind 6 draws three spokes 120 degrees apart, starting at 90; kind 7 draws four, 90 degrees
// apart, starting at 45. The order of drawing is compared as well as the angles.
TEST_F(GroundNet, SpokesStartAtTheirFirstAngle) {
  struct Case {
    const char* kind;
    QStringList angles;
  } cases[] = {{"6", {"90", "210", "330"}}, {"7", {"45", "135", "225", "315"}}};
  for (const Case& c : cases) {
    for (const dk::DkObjectId& id : Entities()) engine::EraseEntity(id);
    Type(QStringLiteral("0,0"));
    Request({{"Op", "1078"}, {"SubOp", "2"}, {"ID", "S"}, {"Type", "2"}, {"Disp_T", c.kind}, {"Disp_l", "0.5"}});
    QStringList angles;
    for (const dk::DkPolyline* p : All<dk::DkPolyline>()) {
      // The element is placed at 0,0, so the distance of the second vertex from the origin is the
      // length of the spoke.
      const dk::DkPoint3 end = p->vertices.at(1).point;
      EXPECT_NEAR(std::hypot(end.x, end.y), 500, 1e-9) << "0.5 m in a millimetre drawing";
      // atan2 answers between -180 and 180 degrees, so a spoke at 210 comes out as -150 and is
      // moved up by 360. Rounding to whole degrees removes the floating-point remainder before the
      // texts are compared.
      double a = std::atan2(end.y, end.x) * 180 / kPi;
      if (a < 0) a += 360;
      angles << QString::number(std::lround(a));
    }
    EXPECT_EQ(angles, c.angles) << c.kind;
  }
}

// Half a metre is 500 with unit 1, 50 with unit 2 and 0.5 with unit 3. A variable that was never
// set counts as millimetres, while one set to an empty text counts as metres. The unset case has
// to stay first, because the loop never removes the variable once it has been written.
TEST_F(GroundNet, MetresFollowTheDrawingUnit) {
  const struct {
    const char* unit;
    double units;
  } cases[] = {{nullptr, 500}, {"1", 500}, {"2", 50}, {"3", 0.5}, {"", 0.5}};
  for (const auto& c : cases) {
    if (c.unit) engine::SetDrawingVariable(QStringLiteral("UNITAMIS"), QString::fromLatin1(c.unit), &Db());
    EXPECT_DOUBLE_EQ(engine::MetresToDrawingUnits(0.5), c.units) << (c.unit ? c.unit : "unset");
  }
}

// Kind 12 has no shape and a cancelled placement draws nothing: both ask for conductor
// points next. A conductor at -0.5 m starting on a rod at 0 gets a vertical join.
TEST_F(GroundNet, ConductorsAfterNoShapeOrACancelledOneAndTheirJoins) {
  const dk::DkObjectId rod = Insert(QStringLiteral("ROD"), {0, 0, 0});
  engine::WriteGroundNetData(rod, QStringLiteral("R"), 1, nullptr);
  // Kind 12 asks for no placement point, so these two are already the conductor's vertices, and
  // the Esc ends the list of points.
  Type(QStringLiteral("0,0"));
  Type(QStringLiteral("100,0"));
  Esc();
  // No layer of its own: the join goes on the drawing's current layer.
  engine::CreateLayer(QStringLiteral("SCAVO"), 7, &Db());
  engine::SetCurrentLayer(QStringLiteral("SCAVO"), &Db());
  Request({{"Op", "1078"}, {"SubOp", "2"}, {"ID", "C1"}, {"Type", "2"}, {"Disp_T", "12"}, {"Elev", "-0.5"}});
  auto conductors = All<dk::DkPolyline>();
  ASSERT_EQ(conductors.size(), 1u);
  EXPECT_EQ(conductors[0]->elevation, -500);
  EXPECT_EQ(conductors[0]->vertices.size(), 2u);
  auto lines = All<dk::DkLine>();
  ASSERT_EQ(lines.size(), 1u) << "a join at the rod only";
  EXPECT_EQ(lines[0]->start.z, -500);
  EXPECT_EQ(lines[0]->end.z, 0);
  EXPECT_EQ(lines[0]->layer(), QStringLiteral("SCAVO"));
  EXPECT_EQ(Record(lines[0]), QStringLiteral("C1 2"));
  EXPECT_EQ(Record(conductors[0]), QStringLiteral("C1 2"));

  // Cancelled placement, then the conductor; drawn at zero: no join.
  for (const dk::DkPolyline* p : conductors) engine::EraseEntity(Db().idOf(p->handle()));
  engine::EraseEntity(Db().idOf(lines[0]->handle()));
  // This first Esc answers the placement prompt of the ring; the two points and the second Esc
  // then belong to the conductor.
  Esc();
  Type(QStringLiteral("0,0"));
  Type(QStringLiteral("0,100"));
  Esc();
  Request({{"Op", "1078"}, {"SubOp", "2"}, {"ID", "C2"}, {"Type", "2"}, {"Disp_T", "10"}, {"Disp_RA", "1"},
           {"Elev", "-0.5"}, {"DrawElev0", "1"}});
  conductors = All<dk::DkPolyline>();
  ASSERT_EQ(conductors.size(), 1u);
  // DrawElev0 wins over Elev, so the conductor lies at the rod's own height and there is no gap
  // for a join to fill.
  EXPECT_EQ(conductors[0]->elevation, 0) << "drawn at zero";
  EXPECT_TRUE(All<dk::DkLine>().empty());
  EXPECT_TRUE(All<dk::DkCircle>().empty()) << "the ring was not placed";
}

// With Type 1 the request goes on asking for points and inserts one symbol for each until Esc, so
// the two points typed give two blocks. The elevation of -0.8 m becomes -800 in this millimetre
// drawing.
TEST_F(GroundNet, SymbolsRepeatWhileTypeIsOneAtTheElevation) {
  Type(QStringLiteral("10,10"));
  Type(QStringLiteral("40,10"));
  Esc();
  Request({{"Op", "1079"}, {"SubOp", "2"}, {"ID", "P"}, {"Type", "1"}, {"Symbol", "ROD"}, {"Name", "PZ"},
           {"Code", "C-01"}, {"Desc", "Picchetto"}, {"Elev", "-0.8"}});
  const auto references = All<dk::DkBlockReference>();
  ASSERT_EQ(references.size(), 2u);
  for (const dk::DkBlockReference* r : references) {
    EXPECT_EQ(r->position.z, -800);
    // Without this check a block that had lost its attributes would pass, since the loop below
    // would have nothing to look at.
    ASSERT_FALSE(r->attributes().empty());
    // Attribute texts are objects with positions of their own, so raising or lowering the block
    // reference alone would leave them behind at 0.
    for (dk::DkHandle h : r->attributes()) {
      const auto* text = dynamic_cast<const dk::DkAttribute*>(Db().peek(h));
      ASSERT_TRUE(text);
      EXPECT_EQ(text->position.z, -800) << "the texts go with the block";
    }
    const dk::DkObjectId id = Db().idOf(r->handle());
    EXPECT_EQ(engine::GetAttributeText(id, QStringLiteral("SIGLAC")), QStringLiteral("PZ"));
    EXPECT_EQ(engine::GetAttributeText(id, QStringLiteral("CODICE2C")), QStringLiteral("C-01"));
    EXPECT_EQ(engine::GetAttributeText(id, QStringLiteral("NOTEC")), QStringLiteral("Picchetto"));
    EXPECT_EQ(Record(r), QStringLiteral("P 1"));
  }
  EXPECT_TRUE(SidetoolsCalls().startsWith(QStringLiteral("notice 1"))) << SidetoolsCalls();
}

// ---- link blocks, text refresh, release ----

TEST_F(GroundNet, LinkBlocksTurnAlongTheCurveAtTheNearerEnd) {
  qntest::BoxLog boxes;
  auto line = std::make_unique<dk::DkLine>();
  line->start = {0, 0, 0};
  line->end = {100, 0, 0};
  line->setColorIndex(5);
  Append(std::move(line));
  auto arc = std::make_unique<dk::DkPolyline>();
  // A bulge of 1 makes the first segment a semicircle. It runs counter-clockwise from 0,-100 to
  // 100,-100 about the centre 50,-100 with radius 50, so it passes below the centre and arrives at
  // its end going straight up.
  arc->vertices = {{{0, -100, 0}, 1}, {{100, -100, 0}, 0}};
  Append(std::move(arc));
  // The rotation follows the direction in which the curve leaves the chosen end: SubOp 1 takes 90
  // degrees off it and SubOp 0 adds 90. At the line's right end that direction is 0, giving -90 or
  // 90. At its left end it is 180, and 180 + 90 = 270 is the same as -90. At the semicircle's end
  // it is 90, so SubOp 1 gives 0.
  struct Case {
    const char* pick;
    const char* subOp;
    const char* block;
    double x, y, rotation;
  } cases[] = {{"90,0", "1", "GN_LINK_OUT", 100, 0, -kPi / 2},
               {"90,0", "0", "GN_LINK_IN", 100, 0, kPi / 2},
               {"50,0", "0", "GN_LINK_IN", 0, 0, -kPi / 2},  // exactly halfway: the start
               {"97.553,-115.451", "1", "GN_LINK_OUT", 100, -100, 0}};  // the semicircle's end goes up
  for (const Case& c : cases) {
    const size_t before = All<dk::DkBlockReference>().size();
    ResetSidetools();
    Type(QString::fromLatin1(c.pick));
    Request({{"Op", "1081"}, {"SubOp", c.subOp}}, false);
    const auto references = All<dk::DkBlockReference>();
    ASSERT_EQ(references.size(), before + 1) << c.pick;
    // New references are appended to model space, so the last one is the block this request
    // inserted.
    const dk::DkBlockReference* r = references.back();
    EXPECT_EQ(r->blockName(), QString::fromLatin1(c.block));
    EXPECT_NEAR(r->position.x, c.x, 1e-6) << c.pick;
    EXPECT_NEAR(r->position.y, c.y, 1e-6) << c.pick;
    // Compares the angles modulo a full turn, so that 270 and -90 degrees count as equal.
    EXPECT_NEAR(std::remainder(r->rotation - c.rotation, 2 * kPi), 0, 1e-9) << c.pick << " " << r->rotation;
    // Only the picks on the straight line have y = 0, and only that line was given a colour of its
    // own.
    if (c.y == 0) {
      EXPECT_EQ(r->colorIndex(), 5) << "the line's colour";
    }
    EXPECT_TRUE(SidetoolsCalls().startsWith(QStringLiteral("notice 1"))) << SidetoolsCalls();
  }
  // A cancelled pick inserts nothing and tells nobody.
  ResetSidetools();
  Esc();
  Request({{"Op", "1081"}, {"SubOp", "1"}}, false);
  // Still the four blocks from the cases above.
  EXPECT_EQ(All<dk::DkBlockReference>().size(), 4u);
  EXPECT_EQ(SidetoolsCalls(), QString());
}

TEST_F(GroundNet, TextRefreshUsesTheFirstDescriptionOfEachIdUntilARepeat) {
  std::map<QString, dk::DkObjectId> blocks;
  double x = 0;
  for (const char* id : {"A", "B", "C"}) {
    blocks[QString::fromLatin1(id)] = Insert(QStringLiteral("ROD"), {x += 20, 0, 0});
    engine::WriteGroundNetData(blocks[QString::fromLatin1(id)], QString::fromLatin1(id), 1, nullptr);
  }
  // ID2 repeats A, which ends the list after B. So A keeps NA and never becomes N2, and C in ID3
  // isn't reached. B comes with a name only.
  Request({{"Op", "1084"}, {"ID", "A"}, {"Name", "NA"}, {"Code", "KA"}, {"Desc", "DA"}, {"ID1", "B"}, {"Name1", "NB"},
           {"ID2", "A"}, {"Name2", "N2"}, {"ID3", "C"}, {"Name3", "NC"}},
          false);
  EXPECT_EQ(engine::GetAttributeText(blocks["A"], QStringLiteral("SIGLAC")), QStringLiteral("NA"));
  EXPECT_EQ(engine::GetAttributeText(blocks["A"], QStringLiteral("CODICE2C")), QStringLiteral("KA"));
  EXPECT_EQ(engine::GetAttributeText(blocks["A"], QStringLiteral("NOTEC")), QStringLiteral("DA"));
  EXPECT_EQ(engine::GetAttributeText(blocks["B"], QStringLiteral("SIGLAC")), QStringLiteral("NB"));
  EXPECT_EQ(engine::GetAttributeText(blocks["C"], QStringLiteral("SIGLAC")), QString()) << "C comes after the repeat";
  EXPECT_EQ(SidetoolsCalls(), QString()) << "no notice";
}

TEST_F(GroundNet, ReleaseTakesEveryListedHandleAndSelectionMarksThem) {
  const dk::DkObjectId marked = Insert(QStringLiteral("ROD"), {0, 0, 0});
  const dk::DkObjectId plain = Insert(QStringLiteral("ROD"), {20, 0, 0});
  engine::WriteGroundNetData(marked, QStringLiteral("A"), 1, nullptr);
  // Requests name objects by their handle in upper-case hexadecimal, the same form the pick writes
  // into IdeRif.
  auto handle = [](const dk::DkObjectId& id) { return QString::number(qulonglong(id.handle), 16).toUpper(); };
  // The plain block is listed ahead of the marked one, although it was inserted later, to show
  // that the selection follows the request and not the drawing. Selecting needs no network record
  // and sends no notice.
  Request({{"Op", "1080"}, {"IdeRif0", handle(plain)}, {"IdeRif1", "FFFFFF"}, {"IdeRif2", handle(marked)}}, false);
  const auto selected = reinterpret_cast<engine::CDwg*>(view)->Editor().WorkingSelectionSet()->ids();
  EXPECT_EQ(selected, (std::vector<dk::DkObjectId>{plain, marked})) << "in list order, the unknown handle skipped";
  EXPECT_EQ(SidetoolsCalls(), QString());

  // The list holds a text that is no hexadecimal number, an object without a record and a gap at
  // IdeRif3. None of them may keep the marked block from losing its record.
  Request({{"Op", "1085"}, {"IdeRif0", handle(marked)}, {"IdeRif1", "zz"}, {"IdeRif2", handle(plain)}, {"IdeRif4", "1"}},
          false);
  EXPECT_EQ(Record(marked), QString());
  EXPECT_TRUE(SidetoolsCalls().startsWith(QStringLiteral("notice 1"))) << SidetoolsCalls();
}

// ---- bad requests ----

TEST_F(GroundNet, UnknownOperationsAndBadKeys) {
  qntest::BoxLog boxes;
  // A null pointer stands for a request with no Op key at all. The list type is spelled out
  // because null and string literals have no common type that the loop could deduce.
  for (const char* op : std::initializer_list<const char*>{nullptr, "abc", "1082", "0"}) {
    boxes.boxes.clear();
    ResetSidetools();
    QList<std::pair<QString, QString>> keys;
    if (op) keys << std::pair<QString, QString>{"Op", op};
    Request(keys);
    // The message shows the number as read: a missing Op and "abc" both read as 0, just like a
    // real "0", while 1082 is a number but names no operation.
    const QString number = op && QByteArray(op) == "1082" ? QStringLiteral("1082") : QStringLiteral("0");
    ASSERT_EQ(boxes.boxes.size(), 1) << (op ? op : "none");
    EXPECT_TRUE(boxes.boxes[0].startsWith(QStringLiteral("[Errore] UpeUtilsDrag01: unknown operation ") + number))
        << boxes.boxes[0];
    EXPECT_EQ(SidetoolsCalls(), QString());
  }
  // A load code of 10,000 characters names no load: nothing is drawn, nobody is told.
  boxes.boxes.clear();
  // Written by hand because Request puts in M1 as the load code. The ID is overlong too, and the
  // width is negative.
  qntest::writeFile(engine::EngineSettings().DragIniFile,
                    "[General]\r\nAction=UpeUtils\r\nOp=1078\r\nSubOp=2\r\nFileUpe=" + upe.toUtf8() +
                        "\r\nRagUte=" + QByteArray(10000, 'K') + "\r\nID=" + QByteArray(10000, 'I') +
                        "\r\nType=2\r\nDisp_T=15\r\nDisp_lb=-20\r\nDisp_LA=10\r\n");
  DwgInteract(view, 1028, 0, 0, 0, dctest::U(QStringLiteral("DRAGCMD")).c_str());
  EXPECT_TRUE(Entities().empty());
  EXPECT_EQ(SidetoolsCalls(), QString());
  // With M1 again a negative size gives no mesh, and the element becomes a conductor.
  Type(QStringLiteral("0,0"));
  Type(QStringLiteral("10,0"));
  Esc();
  Request({{"Op", "1078"}, {"SubOp", "2"}, {"ID", QString(10000, u'I')}, {"Type", "2"}, {"Disp_T", "15"},
           {"Disp_lb", "-20"}, {"Disp_LA", "10"}});
  // The mesh would have been one or more closed shapes; instead there is one polyline through the
  // two typed points.
  const auto conductors = All<dk::DkPolyline>();
  ASSERT_EQ(conductors.size(), 1u);
  EXPECT_EQ(conductors[0]->vertices.size(), 2u);
  // Of the 10,000 characters of the ID the first 255 are kept.
  EXPECT_EQ(Record(conductors[0]), QString(255, u'I') + QStringLiteral(" 2")) << "the key read within its bounds";
}

// ---- the callbacks ----

struct TList {
  TList(std::initializer_list<const char*> names) {
    for (auto it = std::rbegin(names); it != std::rend(names); ++it) qn::TextListAdd(head, QString::fromLatin1(*it), {}, {});
  }
  ~TList() { qn::TextListFree(head); }
  QString operator[](const char* name) { return qn::TextListValue(head, QString::fromLatin1(name)); }
  TAttr* head = nullptr;
};

TEST_F(GroundNet, TheWalkHandsOutEntriesAndRenamesCopies) {
  auto line = [this](dk::DkPoint3 a, dk::DkPoint3 b) {
    auto l = std::make_unique<dk::DkLine>();
    l->start = a;
    l->end = b;
    return Append(std::move(l));
  };
  // Two lines with the same ID stand for an element that the user has copied. The copy also rises
  // to 1.5 at its end, so that Z1 shows which line an entry describes.
  const dk::DkObjectId first = line({0, 0, 0}, {10, 0, 0}), copy = line({0, 5, 0}, {10, 5, 1.5});
  engine::WriteGroundNetData(first, QStringLiteral("A"), 0, nullptr);
  engine::WriteGroundNetData(copy, QStringLiteral("A"), 0, nullptr);
  // Two symbols may share an ID, since one request can place several, so they must not be taken
  // for copies.
  for (double x : {30.0, 50.0}) engine::WriteGroundNetData(Insert(QStringLiteral("ROD"), {x, 0, 0}), QStringLiteral("S"), 1, nullptr);
  // Gets no record: the walk still has to report it, and does so with an empty ID and type 5.
  const dk::DkObjectId link = Insert(QStringLiteral("GN_LINK_IN"), {70, 0, 0});
  auto p = std::make_unique<dk::DkPolyline>();
  p->vertices = {{{0, 20, 0}}, {{10, 20, 0}}, {{10, 30, 0}}, {{0, 30, 0}}};
  const dk::DkObjectId open = Append(std::move(p));
  engine::WriteGroundNetData(open, QStringLiteral("P"), 4, nullptr);
  line({0, 90, 0}, {1, 90, 0});  // not in the network

  TList list{"IdeRif", "ID", "CloneID", "Type", "BlkName", "X0", "Y0", "Z0", "X1", "Z1", "H0", "H1"};
  std::vector<QStringList> entries;
  // The walk answers 0 after its last entry. The limit of 20 lies well above the 8 expected and
  // keeps a walk that never ends from hanging the test.
  for (int32_t i = 0; i < 20; ++i) {
    const intptr_t result = QnEditorCallback(93, &list.head, i);
    if (!result) break;
    // The values are copied out at once, because the next call fills the same list again.
    entries.push_back({list["ID"], list["CloneID"], list["Type"], list["BlkName"], list["X0"], list["Z1"], list["H0"] + list["H1"]});
  }
  // Two lines, two symbols, one link block and the three sides of the open polyline make 8; the
  // line without a record isn't counted.
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0], (QStringList{"A", "", "0", "", "0.000000", "0.000000", "11"}));
  // The second line gets a new ID, and CloneID tells the caller which ID it was copied from. The
  // new ID is written to the drawing as well, which is why the second walk further down finds no
  // copy.
  const QString newId = entries[1][0];
  EXPECT_EQ(newId.size(), 32);
  EXPECT_EQ(entries[1].mid(1), (QStringList{"A", "0", "", "0.000000", "1.500000", "11"})) << "the copy";
  EXPECT_EQ(Record(copy), newId + QStringLiteral(" 0")) << "kept in the drawing";
  EXPECT_EQ(entries[2][0], QStringLiteral("S"));
  EXPECT_EQ(entries[3][1], QString()) << "symbols of one ID are no copies";
  EXPECT_EQ(entries[4].mid(0, 4), (QStringList{"", "", "5", "GN_LINK_IN"}));
  EXPECT_EQ(entries[4][4], QStringLiteral("70.000000")) << "its extents";
  // H0 and H1 mark the free ends. The first side of the polyline has one at its start, the last at
  // its end and the middle side has none, while a single line has both.
  EXPECT_EQ((QStringList{entries[5][6], entries[6][6], entries[7][6]}), (QStringList{"10", "00", "01"}));
  // Python's UUID parser accepts only 32 hexadecimal digits, and hex returns them in lower case,
  // hence the toLower.
  const QString uuid = dctest::RunPython(QStringLiteral("import uuid, sys\nprint(uuid.UUID(sys.argv[1]).hex)"), {newId});
  EXPECT_EQ(uuid.trimmed(), newId.toLower());

  // A second walk reports no copy; a new walk with index 0 restarts; null lists answer 0.
  QStringList clones;
  for (int32_t i = 0; QnEditorCallback(93, &list.head, i); ++i) clones << list["CloneID"];
  EXPECT_EQ(clones.join(QString()), QString());
  EXPECT_EQ(QnEditorCallback(93, nullptr, 0), 0);
  TAttr* none = nullptr;
  EXPECT_EQ(QnEditorCallback(93, &none, 0), 0);
  EXPECT_EQ(QnEditorCallback(95, nullptr, 0), 0);
  EXPECT_EQ(QnEditorCallback(95, &none, 0), 0);
  (void)link;
}

TEST_F(GroundNet, ThePickFillsItsThreeValuesOrSaysTheObjectIsNotInTheNetwork) {
  const dk::DkObjectId rod = Insert(QStringLiteral("ROD"), {0, 0, 0});
  engine::WriteGroundNetData(rod, QStringLiteral("R9"), 1, nullptr);
  // This block has no record. It is the object for the second pick, which has to find something
  // and still refuse it.
  Insert(QStringLiteral("ROD"), {100, 0, 0});
  TList list{"IdeRif", "ID", "Type", "X0"};
  Type(QStringLiteral("0,0"));
  EXPECT_EQ(QnEditorCallback(95, &list.head, 0), 1);
  EXPECT_EQ(list["IdeRif"], QString::number(qulonglong(rod.handle), 16).toUpper());
  EXPECT_EQ(list["ID"], QStringLiteral("R9"));
  EXPECT_EQ(list["Type"], QStringLiteral("1"));
  // A new list, so that a value left over from the first pick can't be mistaken for an answer to
  // the second.
  TList other{"IdeRif", "ID"};
  Type(QStringLiteral("100,0"));
  EXPECT_EQ(QnEditorCallback(95, &other.head, 0), 0);
  EXPECT_EQ(other["ID"], QString());
  bool said = false;
  // The refusal reaches the user only as text sent through the notify callback, so the test looks
  // through everything that was logged.
  for (const auto& [code, text] : log.calls) said |= text.contains(QStringLiteral("non appartiene alla rete di terra"));
  EXPECT_TRUE(said) << "string 1167 on the command line";
}

// ---- the table ----

TEST_F(GroundNet, TableFromTheRowsFileIsDrawnAndTheFileDeleted) {
  qntest::BoxLog boxes;
  // Lies in the user's temporary folder, one of the places from which the engine deletes the rows
  // file after reading. The process number keeps test runs at the same time apart.
  const QString rows = win::UserTempDir() + QStringLiteral("/righe_%1.txt").arg(QCoreApplication::applicationPid());
  // The test never writes the rows file itself: it is made during the run from these variables, so
  // changing the text between two runs changes the table.
  qputenv("QN_GN_ROWS_FILE", rows.toLocal8Bit());
  // One line for each row, with five cells parted by ¦ in the order of the headings checked below:
  // type, name, code, description, and quantity or length.
  qputenv("QN_GN_ROWS_TEXT", QByteArray("Corda¦T1¦C50¦Rame nudo¦120 m\nPicchetto¦P1¦PZ¦Acciaio¦4"));
  qputenv("QN_GN_ROWS_ANSWER", "1");
  auto run = [this] {
    qntest::writeFile(engine::EngineSettings().DragIniFile, "[General]\r\nAction=GROUNDNETTABLE\r\n");
    DwgInteract(view, 1028, 0, 0, 0, dctest::U(QStringLiteral("DRAGCMD")).c_str());
  };
  // Cell texts can be of either text type, so both are gathered.
  auto texts = [this] {
    QStringList out;
    for (const dk::DkText* t : All<dk::DkText>()) out << t->text;
    for (const dk::DkMText* t : All<dk::DkMText>()) out << t->text;
    return out;
  };
  // The table's own data is stored on its reference block. Reading it back from there shows that
  // the title and the table's number, 74, were kept with the drawing.
  auto Title = [this] {
    for (const dk::DkBlockReference* r : All<dk::DkBlockReference>())
      if (r->blockName() == engine::kTableReferenceBlock) {
        engine::CQnTableBase stored;
        stored.LoadFromEntity(*r);
        return QString::fromUtf16(stored.TableTitle) + QStringLiteral(" ") + QString::number(stored.TableId);
      }
    return QString();
  };
  Type(QStringLiteral("20,200"));
  run();
  EXPECT_FALSE(QFile::exists(rows)) << "the rows file is deleted";
  QStringList drawn = texts();
  for (const char* t : {"Tipo", "Nome", "Codice", "Descrizione", "Quantità/Lunghezza", "Corda", "Rame nudo", "120 m", "Acciaio"})
    EXPECT_TRUE(drawn.contains(QString::fromUtf8(t))) << t << "\n" << drawn.join(u'|').toStdString();
  EXPECT_TRUE(SidetoolsCalls().contains(QStringLiteral("rows "))) << SidetoolsCalls();
  EXPECT_EQ(Title(), QStringLiteral("Rete di terra 74"));
  Shot(QStringLiteral("table.png"));

  // An existing table is updated in place (yes is the default answer), without a point.
  qputenv("QN_GN_ROWS_TEXT", QByteArray("Dispersore¦D1¦DX¦Zincato¦2"));
  run();
  drawn = texts();
  EXPECT_TRUE(drawn.contains(QStringLiteral("Dispersore")));
  EXPECT_FALSE(drawn.contains(QStringLiteral("Corda"))) << "the old table went";
  // One heading row means one table: the new one has replaced the old and wasn't drawn beside it.
  EXPECT_EQ(drawn.count(QStringLiteral("Tipo")), 1);

  // An empty file is deleted and draws nothing; a file outside the user's folders is read and left.
  for (const dk::DkObjectId& id : Entities()) engine::EraseEntity(id);
  qputenv("QN_GN_ROWS_TEXT", QByteArray());
  Type(QStringLiteral("20,200"));
  run();
  EXPECT_TRUE(texts().isEmpty());
  const QString outside = dir + QStringLiteral("/righe.txt");
  qputenv("QN_GN_ROWS_FILE", outside.toLocal8Bit());
  qputenv("QN_GN_ROWS_TEXT", QByteArray("Corda¦T1¦C50¦Rame¦1 m"));
  Type(QStringLiteral("20,200"));
  run();
  EXPECT_TRUE(texts().contains(QStringLiteral("Rame")));
  EXPECT_TRUE(QFile::exists(outside)) << "a file elsewhere is left";
  EXPECT_FALSE(engine::MayDeleteRowsFile(QStringLiteral("/etc/passwd")));
  qunsetenv("QN_GN_ROWS_FILE");
}

}  // namespace

namespace {

// ---- two engine processes ----

// One request of a child process ($QN_GN_CHILD 1: with the load code M2; 2: without one).
TEST_F(GroundNet, DISABLED_ChildRequest) {
  // The DISABLED_ prefix keeps this out of normal runs; the parent test below starts it by name in
  // a process of its own. SetUp runs in each child, so nothing but the shared block links the two
  // steps.
  const QByteArray step = qgetenv("QN_GN_CHILD");
  if (step == "1") {
    // The request lists no handles, so it selects nothing. It is sent only for its load code,
    // which has to be left behind in the shared block.
    QByteArray text = "[General]\r\nAction=UpeUtils\r\nOp=1080\r\nFileUpe=" + upe.toUtf8() + "\r\nRagUte=M2\r\n";
    qntest::writeFile(engine::EngineSettings().DragIniFile, text);
    DwgInteract(view, 1028, 0, 0, 0, dctest::U(QStringLiteral("DRAGCMD")).c_str());
  } else {
    Type(QStringLiteral("0,0"));
    Type(QStringLiteral("10,0"));
    Esc();
    // There is no RagUte here, so the load written into the conductor's record can only come from
    // the step before.
    qntest::writeFile(engine::EngineSettings().DragIniFile,
                      "[General]\r\nAction=UpeUtils\r\nOp=1078\r\nSubOp=2\r\nID=K\r\nFileUpe=" + upe.toUtf8() + "\r\n");
    DwgInteract(view, 1028, 0, 0, 0, dctest::U(QStringLiteral("DRAGCMD")).c_str());
    for (const dk::DkPolyline* p : All<dk::DkPolyline>()) {
      QString id;
      int32_t type = 0;
      engine::TGroundNetLoad load;
      // With a load passed in, the read also fills in the load's data, which must be released
      // after use.
      engine::ReadGroundNetData(Db().idOf(p->handle()), id, type, &load);
      // The parent looks for this line in the child's output, so the two texts must stay the same.
      std::printf("child-load %s\n", load.RAG_UTE.toUtf8().constData());
      engine::ReleaseGroundNetLoad(load);
    }
  }
}

// The load code of a request stays in the shared block for the next request, even one made
// in another engine process.
TEST(GroundNetProcesses, ARequestWithoutCodeWorksOnTheLoadOfAnEarlierProcess) {
  // Both children get the same scope, so they share one block. The process number in it keeps that
  // block apart from those of other engine or test processes on the machine.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QN_SHM_SCOPE"), QStringLiteral("gn%1").arg(QCoreApplication::applicationPid()));
  QString output;
  for (const char* step : {"1", "2"}) {
    QProcess child;
    env.insert(QStringLiteral("QN_GN_CHILD"), QString::fromLatin1(step));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test program with just the child test. The second child starts only after the
    // first has ended, so the load code has to outlive the process that wrote it.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GroundNet.DISABLED_ChildRequest"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(120000));
    // Overwritten in each round, so after the loop it holds the output of the second child.
    output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output;
  }
  // The exit code alone wouldn't be enough: a child whose filter matched no test, or that drew no
  // conductor, could also end with 0.
  EXPECT_TRUE(output.contains(QStringLiteral("child-load M2\n"))) << output;
  // The name has to match the one the engine builds from the user's number and the scope: for user
  // 1000 and process 4321 it ends in ".1000.gn4321". POSIX shared memory stays after its last
  // process has ended, so the test removes it.
  const QByteArray name = "/QNSelvanto." + QByteArray::number(uint(geteuid())) + "." + env.value(QStringLiteral("QN_SHM_SCOPE")).toLatin1();
  shm_unlink(name.constData());
}

}  // namespace
