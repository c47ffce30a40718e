// Symbols on wires in a window: wires cut at boxes and at inserted symbols, box blocks and
// wire lines, the earth conductor and the wire pick answered by typed points, the
// interactive insertion and the location and function a symbol takes from its sheet.
#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"

#include "engine/editor/command_line.h"
#include "engine/editor/command_input.h"
#include "engine/editor/view_object.h"
#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/block_insertion.h"
#include "engine/objects/box_block.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/pending_services.h"
#include "engine/objects/symbol_wires.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/wire_sections.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"

#include "common/cad/drag_ini.h"
#include "common/paths/path_table.h"
#include "engine/env/engine_settings.h"

#include "qn_test_env.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using dctest::NotifyLog;

namespace {

// Ownership of the entity moves into the database on append, so a caller keeps only the returned
// id. The model space opened for writing is closed again before returning, so calls can follow one
// another freely.
template <class T>
dk::DkObjectId Add(dk::DkDatabase& db, std::unique_ptr<T> entity) {
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId id = space->appendEntity(std::move(entity));
  space->close();
  return id;
}
std::unique_ptr<dk::DkLine> Line(dk::DkPoint3 a, dk::DkPoint3 b) {
  auto line = std::make_unique<dk::DkLine>();
  line->start = a;
  line->end = b;
  return line;
}
// A block of a 10 x 10 square with attribute definitions of the tags.
void AddBlock(dk::DkDatabase& db, const QString& name, const QStringList& tags) {
  // The record is added to the block table first and opened again through its id, so its entities
  // are appended to a block that already belongs to the database.
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(name);
  auto* table = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId block = table->add(std::move(record));
  table->close();
  auto* btr = db.open<dk::DkBlockTableRecord>(block, dk::DkOpenMode::kForWrite);
  // Two edges, the bottom and the right one, already give extents of 0 to 10 on both axes. The
  // tests that cut wires at the extents of K count on exactly that size.
  btr->appendEntity(Line({0, 0, 0}, {10, 0, 0}));
  btr->appendEntity(Line({10, 0, 0}, {10, 10, 0}));
  // Each definition sits at (1, 1) in the block. The interactive insertion test derives its
  // expected x of 82 from this: 80 plus 1 scaled by 2.
  for (const QString& tag : tags) {
    auto definition = std::make_unique<dk::DkAttributeDefinition>();
    definition->tag = tag;
    definition->position = {1, 1, 0};
    btr->appendEntity(std::move(definition));
  }
  btr->close();
}

// Builds the drawing in memory and saves it as DXF in a fresh directory, so the tests work on a
// drawing that went through the file reader. The sheet layers are added before the callback runs,
// so it can place entities on them.
QString WriteDrawing(bool sheetLayers, const std::function<void(dk::DkDatabase&)>& build) {
  auto db = dk::DkDatabase::create();
  if (sheetLayers) {
    auto* layers = db->open<dk::DkSymbolTable>(db->layerTableId(), dk::DkOpenMode::kForWrite);
    for (const char* name : {"D_000001", "F_000001", "T_000001"}) {
      auto layer = std::make_unique<dk::DkLayerTableRecord>();
      layer->setName(QString::fromLatin1(name));
      layers->add(std::move(layer));
    }
    layers->close();
  }
  build(*db);
  const QString path = qntest::freshDir(QStringLiteral("symbolwires")) + QStringLiteral("/schema.dxf");
  dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
  return path;
}

// Fixture that hosts a drawing view in a window. SetUp makes only the window; each test calls Open
// itself, because the drawing's content and layers differ from test to test.
class SymbolWires : public ::testing::Test, protected dctest::HostWindow {
 protected:
  void SetUp() override {
    OpenHostWindow(400, 240, QStringLiteral("QnSymbolWiresHost"));
    log.ownerWindow = intptr_t(canvas);
    // The symbol record is shared by all callers, so it is emptied here; otherwise pole counts or
    // flags set by one test would decide the cuts of the next.
    engine::SymbolRecord() = {};
  }
  // Writes the drawing, opens it in the canvas window, draws it once and leaves the view in the
  // fixture. The assertion inside returns from this helper only, not from the calling test.
  void Open(const std::function<void(dk::DkDatabase&)>& build = [](dk::DkDatabase&) {}, bool sheetLayers = true) {
    view = OpenDwg(dctest::U(WriteDrawing(sheetLayers, build)).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW,
                   0, &log, &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    // Messages logged while opening and drawing are dropped, so a test sees only what its own
    // commands send.
    log.calls.clear();
  }
  void TearDown() override { CloseHostWindow(); }

  // The view handle of the C interface is the engine's CDwg object itself, so the tests reach the
  // live database behind the window. It must not be called while view is null.
  dk::DkDatabase& Db() { return *reinterpret_cast<engine::CDwg*>(view)->Database(); }
  // Sends a whole answer as one Return key event that carries the text. Tests post their answers
  // before they call the command that reads them, in the order of its prompts.
  void Type(const QString& text) { Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, text); }
  void Esc() { Post(DC_OP_KEYDOWN, engine::vkEscape); }
  // Takes world coordinates and maps them with the view's current transform. Rounding to whole
  // pixels means the picked point can differ slightly from the one given, so tests compare clicked
  // positions with a tolerance.
  void Click(double x, double y) {
    const QPointF p = reinterpret_cast<engine::CDwg*>(view)->FirstView()->worldToDevice().map(QPointF(x, y));
    Post(DC_OP_MOUSEMOVE, qRound(p.x()), qRound(p.y()));
    Post(DC_OP_LBUTTONDOWN, qRound(p.x()), qRound(p.y()));
  }
  // Finds the model-space references of one block by its name, in drawing order. The pointers
  // belong to the database and are for reading only.
  std::vector<const dk::DkBlockReference*> References(const QString& block) {
    std::vector<const dk::DkBlockReference*> out;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const auto& id : space->entityIds())
      if (const auto* r = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle)); r && r->blockName() == block)
        out.push_back(r);
    return out;
  }
  // The cast keeps plain lines only. A polyline or a block reference is not counted, and neither
  // are lines inside block definitions, since only model space is walked.
  std::vector<const dk::DkLine*> Lines() {
    std::vector<const dk::DkLine*> out;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const auto& id : space->entityIds())
      if (const auto* line = dynamic_cast<const dk::DkLine*>(Db().peek(id.handle))) out.push_back(line);
    return out;
  }
  // The lines as "x1,y1-x2,y2", in model-space order.
  QStringList LineTexts() {
    QStringList out;
    for (const dk::DkLine* l : Lines())
      out << QStringLiteral("%1,%2-%3,%4").arg(l->start.x).arg(l->start.y).arg(l->end.x).arg(l->end.y);
    return out;
  }
  // Looks up by handle alone. That lets an id noted while the drawing was being built find the
  // same entity after the drawing was saved and opened again. A null result means no such entity
  // or one of another type.
  template <class T>
  const T* Get(const dk::DkObjectId& id) {
    return dynamic_cast<const T*>(Db().peek(id.handle));
  }

  NotifyLog log;
};

// ---- line breaking ----

TEST_F(SymbolWires, LinesAreCutBetweenTwoEdgesOrShortenedAtOne) {
  // The box used below spans x -5 to 5 and y 4 to 6. A line through it leaves two pieces that keep
  // the line's direction: drawn from 20 down to 0 it becomes 20 to 6 and 4 to 0. A line starting
  // inside at y 5 has its start moved to the edge at 4.
  const struct {
    dk::DkPoint3 start, end;
    QStringList expected;
  } cases[] = {
      {{0, 0, 0}, {0, 20, 0}, {"0,0-0,4", "0,6-0,20"}},
      {{0, 20, 0}, {0, 0, 0}, {"0,20-0,6", "0,4-0,0"}},
      {{0, 20, 0}, {0, 5, 0}, {"0,20-0,6"}},  // ends inside: shortened to the edge it crosses
      {{0, 5, 0}, {0, -10, 0}, {"0,4-0,-10"}},
      {{20, 0, 0}, {20, 20, 0}, {"20,0-20,20"}},  // crosses nothing
  };
  for (const auto& c : cases) {
    Open();
    const dk::DkObjectId id = Add(Db(), Line(c.start, c.end));
    // The corners are given as top left, top right, bottom left and bottom right.
    engine::BreakLinesAtBox({id}, {-5, 6, 0}, {5, 6, 0}, {-5, 4, 0}, {5, 4, 0});
    EXPECT_EQ(LineTexts(), c.expected) << c.start.y << " to " << c.end.y;
    // Each case needs a drawing of its own, because LineTexts lists every line in model space and
    // would otherwise include the pieces of the case before. The pointer is cleared so that
    // nothing uses the freed view.
    FreeDwg(view);
    view = nullptr;
  }
  // A polyline crossing the box is never cut.
  Open();
  auto polyline = std::make_unique<dk::DkPolyline>();
  // The same path as the first case, where a plain line is cut in two, so only the entity type
  // makes the difference.
  polyline->vertices = {{{0, 0, 0}}, {{0, 20, 0}}};
  const dk::DkObjectId id = Add(Db(), std::move(polyline));
  engine::BreakLinesAtBox({id}, {-5, 6, 0}, {5, 6, 0}, {-5, 4, 0}, {5, 4, 0});
  EXPECT_EQ(Get<dk::DkPolyline>(id)->vertices.size(), 2u);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SymbolWires, InsertedSymbolsCutAtTheirPolesOrTheirExtents) {
  Open([](dk::DkDatabase& db) {
    AddBlock(db, QStringLiteral("K"), {});
    Add(db, Line({100, 0, 0}, {100, 100, 0}));   // a vertical wire at the first pole
    Add(db, Line({110, 0, 0}, {110, 100, 0}));   // at the last pole
    Add(db, Line({111, 0, 0}, {111, 100, 0}));   // beside the box
    Add(db, Line({80, 50, 0}, {130, 50, 0}));    // a horizontal wire on the symbol's top edge
  });
  engine::TQnSymbolRecord& symbol = engine::SymbolRecord();
  // Three poles at a pitch of 5 from x 100 reach x 110, and the length of 10 reaches down from y
  // 50 to y 40. Wires at 100 and 110 therefore lose y 40 to 50, while the wire at 111 lies just
  // outside.
  symbol.TAGLI = 3;
  symbol.PASSO = 5;
  symbol.LUNGHEZZA = 10;
  symbol.DIREZIONE = QStringLiteral("0");
  // No reference is passed, so the box can come only from the insertion point and the symbol
  // record.
  engine::BreakLinesAtEntityAndPoint({}, {100, 50, 0}, 1);
  // The order matters: a cut wire keeps its place in model space with its first piece, and the
  // second pieces are appended at the end. With direction 0 the horizontal wire at y 50 stays
  // whole although it touches the box.
  EXPECT_EQ(LineTexts(), (QStringList{"100,0-100,40", "110,0-110,40", "111,0-111,100", "80,50-130,50", "100,50-100,100",
                                      "110,50-110,100"}));

  // Both directions: the horizontal wire is cut too, between x 100 and 110 (one pole).
  symbol.DIREZIONE = QStringLiteral("2");
  // With a pitch of 0 the poles add no width, so the gap of 10 in the horizontal wire matches
  // LUNGHEZZA, which is still 10.
  symbol.PASSO = 0;
  symbol.TAGLI = 1;
  engine::BreakLinesAtEntityAndPoint({}, {100, 50, 0}, 1);
  EXPECT_TRUE(LineTexts().contains(QStringLiteral("80,50-100,50")));
  EXPECT_TRUE(LineTexts().contains(QStringLiteral("110,50-130,50")));

  // TAG_AUT 1: the block's extents, whatever the poles say.
  symbol = {};
  symbol.TAG_AUT = 1;
  // K placed at (200, 0) covers x 200 to 210 and y 0 to 10. The wire at x 205 runs from -20 to 30,
  // so -20 to 0 stays under its old id and 10 to 30 becomes a new line.
  const dk::DkObjectId line = Add(Db(), Line({205, -20, 0}, {205, 30, 0}));
  dk::DkObjectId reference;
  ASSERT_TRUE(engine::InsertBlockReference(engine::FindBlockDefinition(QStringLiteral("K"), &Db()), {200, 0, 0}, reference,
                                           &Db(), 0, 1));
  engine::BreakLinesAtEntityAndPoint(reference, {200, 0, 0}, 1);
  EXPECT_EQ(Get<dk::DkLine>(line)->end.y, 0);
  EXPECT_TRUE(LineTexts().contains(QStringLiteral("205,10-205,30")));
}

TEST_F(SymbolWires, TheCurrentLibrarySymbolIsInsertedOnTheSheetAndCutsTheWires) {
  dk::DkObjectId wire;
  Open([&wire](dk::DkDatabase& db) {
    AddBlock(db, QStringLiteral("K"), {});
    wire = Add(db, Line({45, 40, 0}, {45, 80, 0}));
  });
  // The block K is already defined in the drawing, so the symbol can be placed without a library
  // file behind the path.
  engine::TQnSymbolRecord& symbol = engine::SymbolRecord();
  symbol.PERCORSO = QStringLiteral("LIB\\");
  symbol.FUNZIONE = QStringLiteral("K");
  symbol.SCALA = 1;
  symbol.ROTAZIONE = 90;
  symbol.TAG_AUT = 1;
  dk::DkObjectId reference;
  ASSERT_TRUE(engine::InsertSymbolBlock({50, 50, 0}, reference));
  const auto* placed = Get<dk::DkBlockReference>(reference);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->layer(), QStringLiteral("D_000001"));
  // The record holds the rotation in degrees, the placed reference in radians.
  EXPECT_NEAR(placed->rotation, dk::kPi / 2, 1e-9);
  // Turned by 90 degrees the square spans x 40..50 and y 50..60: the wire loses that part.
  EXPECT_DOUBLE_EQ(Get<dk::DkLine>(wire)->end.y, 50);
  EXPECT_TRUE(LineTexts().contains(QStringLiteral("45,60-45,80")));

  // The record of the panel layout.
  engine::TBlockRefData data;
  ASSERT_TRUE(engine::ReadBlockRefData(placed, data));
  EXPECT_EQ(QString::fromUtf16(data.BlockName), QStringLiteral("K"));
  EXPECT_EQ(QString::fromUtf16(data.LayerName), QStringLiteral("D_000001"));
  EXPECT_EQ(QString::fromUtf16(data.ColorName), QStringLiteral("BYLAYER"));
  EXPECT_EQ(data.Position[0], 50);
  // The same structure still holds the values read just before, so the empty name afterwards shows
  // that a failed read clears it instead of leaving the old block's data.
  EXPECT_FALSE(engine::ReadBlockRefData(nullptr, data));
  EXPECT_EQ(data.BlockName[0], 0);

  // ESP_SIM: inserted, but no id comes back; a symbol the library lacks inserts nothing.
  symbol.ESP_SIM = 1;
  symbol.TAG_AUT = 0;
  // The variable still holds the id of the first symbol, so the null id below shows that the call
  // resets it.
  EXPECT_TRUE(engine::InsertSymbolBlock({150, 50, 0}, reference));
  EXPECT_TRUE(reference.isNull());
  // The failing insertion below aims at (45, 70), in the middle of the wire piece left from y 60
  // to 80. A cut made before the block was found missing would raise this count.
  const size_t lines = Lines().size();
  symbol.FUNZIONE = QStringLiteral("NOBLOCK");
  dctest::BoxLog boxes;
  EXPECT_FALSE(engine::InsertSymbolBlock({45, 70, 0}, reference));
  EXPECT_EQ(Lines().size(), lines);
}

// ---- box blocks and wire lines ----

TEST_F(SymbolWires, BoxBlocksTakeTheNextFreeNameAndTheItemAttributes) {
  Open([](dk::DkDatabase& db) {
    AddBlock(db, QStringLiteral("BB1"), {});
    Add(db, Line({5, -10, 0}, {5, 30, 0}));
  });
  dk::DkObjectId first, second;
  // BB1 is taken by the block in the file, so numbering goes on with BB2 and BB3. The two boxes
  // are given by opposite corners and cover the same area, x 0 to 20 and y 0 to 10.
  ASSERT_TRUE(engine::MakeBoxBlock({0, 0, 1}, {20, 10, 2}, &first));
  ASSERT_TRUE(engine::MakeBoxBlock({20, 10, 0}, {0, 0, 0}, &second));
  EXPECT_EQ(Get<dk::DkBlockReference>(first)->blockName(), QStringLiteral("BB2"));
  EXPECT_EQ(Get<dk::DkBlockReference>(second)->blockName(), QStringLiteral("BB3"));

  const auto* box = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Get<dk::DkBlockReference>(first)->block));
  QStringList tags;
  std::vector<const dk::DkLine*> edges;
  for (dk::DkHandle h : box->entities()) {
    if (const auto* d = dynamic_cast<const dk::DkAttributeDefinition*>(Db().peek(h))) {
      tags << d->tag;
      EXPECT_EQ(d->style, QStringLiteral("SIMPLEX"));
      EXPECT_DOUBLE_EQ(d->widthFactor, 0.81);
      if (d->tag == QLatin1String("SIGLA")) {
        // In this box of 20 by 10 the text lands at (8.125, 9.875), just below the top edge.
        EXPECT_DOUBLE_EQ(d->position.x, 10 - 1.875);
        EXPECT_DOUBLE_EQ(d->position.y, 8 + 1.875);
        EXPECT_EQ(d->vAlign, 2);
        EXPECT_FALSE(d->isInvisible());
        EXPECT_EQ(d->prompt, QStringLiteral("Sigla"));
      }
      if (d->tag == QLatin1String("ALIAS")) {
        EXPECT_TRUE(d->isInvisible());
      }
    } else if (const auto* l = dynamic_cast<const dk::DkLine*>(Db().peek(h))) {
      edges.push_back(l);
    }
  }
  // The tags are collected in the order of the block's entities, so this checks the order of the
  // attributes as well as their presence.
  EXPECT_EQ(tags, (QStringList{"SIGLA", "ALIAS", "FUNZ1", "UBIC1", "UBIC", "VINCOLO", "NOTE", "FUNZIONE", "FUNZIONE2",
                               "CODICE1", "CODICE2"}));
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[0]->start.z, 1) << "the first corner's z on the lower edge";
  EXPECT_EQ(edges[2]->start.z, 2);

  // Given from top right to bottom left, the box and its texts mirror.
  const auto* mirrored = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Get<dk::DkBlockReference>(second)->block));
  for (dk::DkHandle h : mirrored->entities())
    if (const auto* d = dynamic_cast<const dk::DkAttributeDefinition*>(Db().peek(h)); d && d->tag == QLatin1String("NOTE")) {
      // The box was started at its top right corner, so its own x runs from -20 to 0. Three units
      // in from the left edge is -17.
      EXPECT_DOUBLE_EQ(d->position.x, -20 + 3);
    }
  // The wire through the boxes is cut at their edges.
  EXPECT_TRUE(LineTexts().contains(QStringLiteral("5,-10-5,0")));
  EXPECT_TRUE(LineTexts().contains(QStringLiteral("5,10-5,30")));
}

TEST_F(SymbolWires, WireLinesGoOnTheSheetWiresLayerOrNowhere) {
  Open();
  // The caller names no layer; the line has to find the sheet's wire layer by itself.
  engine::CreateWireLine({0, 0, 0}, {10, 0, 0});
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]->layer(), QStringLiteral("F_000001"));
  EXPECT_EQ(Lines()[0]->colorIndex(), dk::kColorByLayer);
  FreeDwg(view);
  view = nullptr;
  // Without the sheet layers there is no wire layer, and the line is left out rather than put on
  // another layer.
  Open([](dk::DkDatabase&) {}, false);
  engine::CreateWireLine({0, 0, 0}, {10, 0, 0});
  EXPECT_TRUE(Lines().empty());
}

// ---- earth conductor and wire pick ----

TEST_F(SymbolWires, EarthConductorClosesAfterThreeVerticesAndRestoresItsLayer) {
  Open([](dk::DkDatabase& db) {
    auto* layers = db.open<dk::DkSymbolTable>(db.layerTableId(), dk::DkOpenMode::kForWrite);
    auto layer = std::make_unique<dk::DkLayerTableRecord>();
    layer->setName(QStringLiteral("TERRA"));
    // The layer starts frozen and locked, so drawing on it has to lift both states for a while and
    // put them back on every way out, cancelling included.
    layer->setIsFrozen(true);
    layer->setIsLocked(true);
    layers->add(std::move(layer));
    layers->close();
  });
  // Reads the layer afresh on each call, so the checks see its state after the command and not a
  // copy taken before.
  auto layerState = [this] {
    const auto* l = dynamic_cast<const dk::DkLayerTableRecord*>(Db().peek(engine::GetLayerId(QStringLiteral("TERRA"), &Db()).handle));
    return std::make_pair(l->isFrozen(), l->isLocked());
  };
  // Typing the first point again ends the input and is not stored as a vertex. After two vertices
  // the polyline stays open; after three it is closed, so four typed points give three vertices.
  const struct {
    QStringList typed;
    size_t vertices;
    bool closed;
  } cases[] = {{{"0,0", "10,0", "0,0"}, 2, false}, {{"0,0", "10,0", "10,10", "0,0"}, 3, true}};
  for (const auto& c : cases) {
    for (const QString& t : c.typed) Type(t);
    dk::DkObjectId polyline;
    dk::DkPoint3 first, last;
    const dk::DkObjectId id = engine::DrawEarthConductor(polyline, first, last, 3, false, 0, 0.5, QStringLiteral("TERRA"));
    ASSERT_FALSE(id.isNull());
    const auto* made = Get<dk::DkPolyline>(id);
    EXPECT_EQ(made->vertices.size(), c.vertices);
    EXPECT_EQ(made->closed, c.closed);
    EXPECT_EQ(made->layer(), QStringLiteral("TERRA"));
    EXPECT_EQ(made->constantWidth, 0.5);
    EXPECT_EQ(layerState(), std::make_pair(true, true)) << "frozen and locked again";
  }
  // A cancelled first point makes nothing, and a cancel later keeps what was drawn.
  Esc();
  dk::DkObjectId polyline;
  dk::DkPoint3 first, last;
  // The queued Esc answers the very first prompt, so there is no vertex to keep and the id is
  // null.
  EXPECT_TRUE(engine::DrawEarthConductor(polyline, first, last, 3, false, 0, 0, QStringLiteral("TERRA")).isNull());
  Type(QStringLiteral("0,0"));
  Type(QStringLiteral("5,5"));
  Esc();
  const dk::DkObjectId kept = engine::DrawEarthConductor(polyline, first, last, 3, false, 0, 0, QStringLiteral("TERRA"));
  EXPECT_EQ(Get<dk::DkPolyline>(kept)->vertices.size(), 2u);
  EXPECT_EQ(last.x, 5);
  // The layer state is checked after both cancelled runs, as they leave the command by other ways
  // than a finished polyline.
  EXPECT_EQ(layerState(), std::make_pair(true, true));
}

TEST_F(SymbolWires, WirePickTakesTheLineAtThePointTheFenceOrTheKeyword) {
  dk::DkObjectId vertical;
  Open([&vertical](dk::DkDatabase& db) {
    vertical = Add(db, Line({50, 0, 0}, {50, 60, 0}));
    Add(db, Line({70, 0, 0}, {70, 60, 0}));
  });
  std::vector<dk::DkObjectId> ids;
  std::vector<dk::DkPoint3> points;
  dk::DkPoint3 first, second;
  // The point lies half a unit beside the wire at x 50, so the pick has to accept a near miss. The
  // wire at x 70 is too far away to be taken.
  Type(QStringLiteral("50.5,30"));
  EXPECT_EQ(engine::SelectLinesFromPoint(ids, points, first, second), engine::irReceived);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0].handle, vertical.handle);

  // The ids are emptied here between picks, while the points are not: the checks on their first
  // entry and their count hold only because each pick starts that list anew.
  ids.clear();
  Type(QStringLiteral("10,30"));
  Type(QStringLiteral("Singolo"));
  EXPECT_EQ(engine::SelectLinesFromPoint(ids, points, first, second), engine::irReceived);
  ASSERT_EQ(ids.size(), 1u);
  // The keyword returns the bare point: a single null id stands where a line's id would be, so a
  // caller has to test the id before opening it.
  EXPECT_TRUE(ids[0].isNull());
  EXPECT_EQ(points.at(0).x, 10);

  // A fence crossing nothing asks again; the next one crosses both wires.
  ids.clear();
  // The wires stand at x 50 and 70. The fence from 10 to 20 reaches neither, the one from 10 to 90
  // crosses both.
  Type(QStringLiteral("10,30"));
  Type(QStringLiteral("20,30"));
  Type(QStringLiteral("10,20"));
  Type(QStringLiteral("90,20"));
  EXPECT_EQ(engine::SelectLinesFromPoint(ids, points, first, second), engine::irReceived);
  EXPECT_EQ(ids.size(), 2u);
  ASSERT_EQ(points.size(), 2u);
  // The crossings are at x 50 and 70. Comparing their sum of 120 leaves the order of the two wires
  // open.
  EXPECT_NEAR(points[0].x + points[1].x, 120, 1e-9);

  Esc();
  EXPECT_EQ(engine::SelectLinesFromPoint(ids, points, first, second), engine::irCancelled);
}

// ---- interactive insertion ----

TEST_F(SymbolWires, InteractiveInsertionPromptsTurnsLaterAndKeepsZ) {
  Open([](dk::DkDatabase& db) {
    AddBlock(db, QStringLiteral("K"), {QStringLiteral("SIGLA")});
    AddBlock(db, QStringLiteral("K2"), {});
  });
  const dk::DkObjectId block = engine::FindBlockDefinition(QStringLiteral("K"), &Db());
  dk::DkObjectId reference;
  dk::DkPoint3 point{30, 20, 7};
  // Not dragged: placed at the point; the caller's z comes back.
  ASSERT_TRUE(engine::InsertBlockInteractive(block, reference, 0x08, 1, -1, -1, -1, 45, &point));
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("Punto di inserimento:"))) << log.Texts(2).join(QLatin1Char('|')).toStdString();
  EXPECT_NEAR(Get<dk::DkBlockReference>(reference)->rotation, dk::kPi / 4, 1e-9);
  EXPECT_EQ(point.z, 7);
  EXPECT_NE(engine::FindBlockAttribute(*Get<dk::DkBlockReference>(reference), QStringLiteral("SIGLA"), false), nullptr);

  // 0x04: the given rotation is not applied before the user turns it.
  Type(QStringLiteral("40,20"));
  Type(QStringLiteral("30,20"));
  ASSERT_TRUE(engine::InsertBlockInteractive(block, reference, 0x06, 1, -1, -1, -1, 90, &point));
  EXPECT_NEAR(Get<dk::DkBlockReference>(reference)->rotation, 0, 1e-9) << "the cursor left of the base turns by 0";
  EXPECT_EQ(point.x, 40);

  // The extra record's second block goes with the first.
  engine::TInsertExtra extra{QStringLiteral("K2"), {QStringLiteral("A")}};
  dk::DkPoint3 at{60, 20, 0};
  ASSERT_TRUE(engine::InsertBlockInteractive(block, reference, 0, 1, -1, -1, -1, 0, &at, {}, &extra));
  int atSixty = 0;
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
  // The earlier symbols of this test stand at x 30 and 40, so only the two blocks of this call are
  // counted at 60.
  for (const auto& id : space->entityIds())
    if (const auto* r = Get<dk::DkBlockReference>(id); r && r->position.x == 60) ++atSixty;
  EXPECT_EQ(atSixty, 2);

  // An attribute scale of its own places and sizes the attributes; 0x20 keeps the z reached.
  dk::DkPoint3 raised{80, 20, 5};
  ASSERT_TRUE(engine::InsertBlockInteractive(block, reference, 0x20, 1, -1, -1, 2, 0, &raised));
  auto* opened = Db().open<dk::DkBlockReference>(reference, dk::DkOpenMode::kForRead);
  const dk::DkAttribute* sigla = engine::FindBlockAttribute(*opened, QStringLiteral("SIGLA"), false);
  ASSERT_NE(sigla, nullptr);
  EXPECT_NEAR(sigla->position.x, 82, 1e-9) << "the definition at (1, 1) scaled by 2";
  // AddBlock gives its definitions no height, so the 5 is the default text height multiplied by
  // the attribute scale of 2.
  EXPECT_NEAR(sigla->height, 5, 1e-9);
  opened->close();
  EXPECT_EQ(raised.z, 0) << "the placed z, not the caller's";

    // Esc appends nothing.
  const size_t count = space->entityIds().size();
  Esc();
  EXPECT_FALSE(engine::InsertBlockInteractive(block, reference, 0x12, 1, -1, -1, -1, 0, &point));
  EXPECT_EQ(space->entityIds().size(), count);
}

TEST_F(SymbolWires, LocationAndFunctionComeFromTheSheetTitleBlock) {
  Open([](dk::DkDatabase& db) {
    AddBlock(db, QStringLiteral("CART"), {QStringLiteral("UBI_CAR"), QStringLiteral("FUN_CAR")});
    AddBlock(db, QStringLiteral("K"), {QStringLiteral("UBIC1"), QStringLiteral("FUNZ1")});
  });
  // This variable names the block that counts as the sheet's title block, so it has to be set
  // before a symbol looks up its location and function.
  engine::SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("CART"));
  dk::DkObjectId title;
  ASSERT_TRUE(engine::InsertBlockReference(engine::FindBlockDefinition(QStringLiteral("CART"), &Db()), {0, 0, 0}, title, &Db(),
                                           0, 1, QStringLiteral("D_000001")));
  engine::SetBlockAttribute(title, QStringLiteral("UBI_CAR"), QStringLiteral("+A1"));
  engine::SetBlockAttribute(title, QStringLiteral("FUN_CAR"), QStringLiteral("=F2"));
  auto symbol = [this] {
    dk::DkObjectId reference;
    engine::InsertBlockReference(engine::FindBlockDefinition(QStringLiteral("K"), &Db()), {50, 50, 0}, reference, &Db(), 0, 1,
                                 QStringLiteral("D_000001"));
    return reference;
  };
  // A list of two numbers in EDI_MUL leaves both attributes empty, while 12 without a separator
  // fills them like an empty value. The last case shows that a location already present is kept
  // and only the empty function is filled.
  const struct {
    const char* ediMul;
    const char* location;  // before
    const char* expectedLocation;
    const char* expectedFunction;
  } cases[] = {{"", "", "+A1", "=F2"}, {"1;2", "", "", ""}, {"12", "", "+A1", "=F2"}, {"", "+X", "+X", "=F2"}};
  for (const auto& c : cases) {
    engine::SetDrawingVariable(QStringLiteral("EDI_MUL"), QString::fromLatin1(c.ediMul));
    const dk::DkObjectId reference = symbol();
    engine::SetBlockAttribute(reference, QStringLiteral("UBIC1"), QString::fromLatin1(c.location));
    engine::EnsureLocationFunctionAttributes(reference, false);
    EXPECT_EQ(engine::GetAttributeText(reference, QStringLiteral("UBIC1")), QString::fromLatin1(c.expectedLocation)) << c.ediMul;
    EXPECT_EQ(engine::GetAttributeText(reference, QStringLiteral("FUNZ1")), QString::fromLatin1(c.expectedFunction)) << c.ediMul;
  }
  // With the add flag a reference without the two attributes gets them.
  dk::DkObjectId bare;
  // A reference of CART serves here because its block defines neither UBIC1 nor FUNZ1, so finding
  // them later proves they were added.
  engine::InsertBlockReference(engine::FindBlockDefinition(QStringLiteral("CART"), &Db()), {80, 50, 0}, bare, &Db(), 0, 1,
                               QStringLiteral("D_000001"));
  // With the variable naming another block, the new reference counts as an ordinary one and not as
  // a second title block.
  engine::SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("NONE"));
  engine::EnsureLocationFunctionAttributes(bare, true);
  auto* opened = Db().open<dk::DkBlockReference>(bare, dk::DkOpenMode::kForRead);
  EXPECT_NE(engine::FindBlockAttribute(*opened, QStringLiteral("UBIC1"), false), nullptr);
  EXPECT_NE(engine::FindBlockAttribute(*opened, QStringLiteral("FUNZ1"), false), nullptr);
  opened->close();
}

// ---- symbols of the hand-off file ----

// A drawing whose sheet has a title block with a location and a function, a symbol "SYM" of
// its own and a library symbol in a drawing file of its own.
class DragSymbols : public SymbolWires {
 protected:
  void SetUp() override {
    SymbolWires::SetUp();
    dir = qntest::freshDir(QStringLiteral("dragsymbols"));
    // The whole path table is copied and one directory replaced, so the other paths stay valid.
    // This happens before the name of the hand-off file is asked for.
    qn::TPathTable paths = qn::Paths();
    paths.LocalCommonDir = dir;
    qn::SetPaths(paths);
    auto library = dk::DkDatabase::create();
    // A block that nothing refers to; the symbol itself is the content of the library drawing's
    // model space, and takes its block name LIBSYM from the file name.
    AddBlock(*library, QStringLiteral("UNUSED"), {});
    auto* space = library->open<dk::DkBlockTableRecord>(library->modelSpaceId(), dk::DkOpenMode::kForWrite);
    auto circle = std::make_unique<dk::DkCircle>();
    circle->radius = 4;
    space->appendEntity(std::move(circle));
    for (const char* tag : {"UBIC1", "FUNZ1"}) {
      auto definition = std::make_unique<dk::DkAttributeDefinition>();
      definition->tag = QString::fromLatin1(tag);
      space->appendEntity(std::move(definition));
    }
    space->close();
    libraryFile = dir + QStringLiteral("/LIBSYM.dxf");
    dk::writeDxfFile(*library, libraryFile, dk::DkDxfVersion::kAC1015);
    Open([](dk::DkDatabase& db) {
      AddBlock(db, QStringLiteral("CART"), {QStringLiteral("UBI_CAR"), QStringLiteral("FUN_CAR")});
      AddBlock(db, QStringLiteral("SYM"), {QStringLiteral("UBIC1"), QStringLiteral("FUNZ1")});
    });
    // The view's set-up reads the engine settings: the hand-off file is named after it.
    engine::EngineSettings().DragIniFile = qn::DragIniFileName();
    engine::SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("CART"));
    // With a symbol scale of 2 and a layout scale of 4, a plain symbol is placed at 2 and one that
    // uses the layout scale at 2 / 4 = 0.5.
    engine::SetDrawingVariable(QStringLiteral("SCALASIM"), 2.0);
    engine::SetDrawingVariable(QStringLiteral("LAYOUTSCALE"), 4.0);
    dk::DkObjectId title;
    engine::InsertBlockReference(engine::FindBlockDefinition(QStringLiteral("CART"), &Db()), {0, 0, 0}, title, &Db(), 0, 1,
                                 QStringLiteral("D_000001"));
    engine::SetBlockAttribute(title, QStringLiteral("UBI_CAR"), QStringLiteral("+A1"));
    engine::SetBlockAttribute(title, QStringLiteral("FUN_CAR"), QStringLiteral("=F2"));
  }
  // The request as the runtime's hand-off writer makes it: `selected` and a section per
  // entry of key=value pairs.
  void WriteRequest(int selected, const std::vector<std::vector<std::pair<QString, QString>>>& sections) {
    // The count is written as given and not derived from the sections, so a test can make the two
    // disagree.
    auto ini = qn::NewDragIniSelected(selected);
    for (size_t i = 0; i < sections.size(); ++i)
      for (const auto& [key, value] : sections[i]) ini->WriteString(QStringLiteral("dwg-%1").arg(i), key, value);
    // The file has to be written out before the engine is called, as the engine reads the request
    // from disk.
    qn::FlushAndFreeIni(ini);
  }
  QString dir, libraryFile;
};

TEST_F(DragSymbols, BothSymbolsArePlacedByClicksScaledAndFilledFromTheSheet) {
  WriteRequest(2, {{{"Simbolo", libraryFile}, {"Scala", "-2"}, {"Descrizione", "Lampada"}},
                   {{"Simbolo", "SYM"}, {"UseLayoutScale", "1"}}});
  // Another window takes the focus first; otherwise the check on the active window would hold
  // without the command doing anything.
  QWidget other;
  other.show();
  other.activateWindow();
  QCoreApplication::processEvents();
  // Both clicks wait in the queue when the command starts and are used in section order: the
  // library symbol at x 30, then SYM at x 70.
  Click(30, 30);
  Click(70, 30);
  engine::DragSymbolsFromIni();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &widget) << "the owner window came to the front";

  const auto library = References(QStringLiteral("LIBSYM"));
  const auto own = References(QStringLiteral("SYM"));
  ASSERT_EQ(library.size(), 1u);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_NEAR(library[0]->position.x, 30, 0.5);
  EXPECT_NEAR(own[0]->position.x, 70, 0.5);
  EXPECT_DOUBLE_EQ(library[0]->scale.x, 2) << "a scale of -2 counts as 1, times the symbol scale";
  EXPECT_DOUBLE_EQ(own[0]->scale.x, 0.5) << "the symbol scale over the layout scale";
  EXPECT_EQ(library[0]->layer(), QStringLiteral("D_000001"));
  for (const auto* r : {library[0], own[0]}) {
    EXPECT_EQ(engine::GetAttributeText(Db().idOf(r->handle()), QStringLiteral("UBIC1")), QStringLiteral("+A1"));
    EXPECT_EQ(engine::GetAttributeText(Db().idOf(r->handle()), QStringLiteral("FUNZ1")), QStringLiteral("=F2"));
    auto* opened = Db().open<dk::DkBlockReference>(Db().idOf(r->handle()), dk::DkOpenMode::kForRead);
    // The filled attributes carry their text but are not shown on the sheet.
    EXPECT_TRUE(engine::FindBlockAttribute(*opened, QStringLiteral("UBIC1"), false)->isInvisible());
    opened->close();
  }

  ZoomDwg(view, 0);
  DrawDwg(view);
  QCoreApplication::processEvents();
  const QImage shot = widget.grab().toImage();
  int lit = 0;
  // Counts pixels brighter than 64 of 255, which works because the drawing area is darker than
  // that.
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) lit += qGray(shot.pixel(x, y)) > 64;
  EXPECT_GT(lit, 300) << "the placed symbols are drawn";
  const QString image = dir + QStringLiteral("/placed.png");
  EXPECT_TRUE(shot.save(image));
  if (const char* keep = std::getenv("QN_KEEP_SHOTS")) shot.save(QString::fromLocal8Bit(keep) + QStringLiteral("/placed.png"));

  const QString saved = dir + QStringLiteral("/saved.dxf");
  dk::writeDxfFile(Db(), saved, dk::DkDxfVersion::kAC1015);
  // The saved drawing is read by a separate DXF library, so an error shared by the engine's own
  // writer and reader would still show. The title block is passed over because it lacks the two
  // tags.
  const QString script = QStringLiteral(
      "import ezdxf, sys\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for e in doc.modelspace().query('INSERT'):\n"
      "    if e.dxf.name == 'CART': continue\n"
      "    a = {x.dxf.tag: (x.dxf.text, x.is_invisible) for x in e.attribs}\n"
      "    print(e.dxf.name, round(e.dxf.xscale, 3), e.dxf.layer, a['UBIC1'], a['FUNZ1'])\n");
  const QString out = dctest::RunPython(script, {saved});
  // Only a missing Python module skips the test, and by then the other checks have run. Any other
  // Python failure ends up in the comparison below and fails it.
  if (out.startsWith(QStringLiteral("python failed")) && out.contains(QStringLiteral("No module named"))) GTEST_SKIP() << "no ezdxf";
  EXPECT_EQ(out, QStringLiteral("LIBSYM 2.0 D_000001 ('+A1', True) ('=F2', True)\n"
                                "SYM 0.5 D_000001 ('+A1', True) ('=F2', True)\n"));
}

TEST_F(DragSymbols, RequestsWithoutSymbolsOrWithBadValuesInsertOnlyWhatTheyName) {
  const size_t before = References(QStringLiteral("SYM")).size();
  // Nothing selected, or a count that is no count: nothing happens, the owner stays behind.
  QWidget other;
  other.show();
  other.activateWindow();
  QCoreApplication::processEvents();
  // The empty entry leaves the 0 written by WriteRequest in place; the others overwrite it with
  // their text. The file names a valid symbol each time, so only the count can stop the insertion.
  for (const char* selected : {"", "0", "-5"}) {
    WriteRequest(0, {{{"Simbolo", "SYM"}}});
    if (*selected) qn::IniWriteStr(qn::DragIniFileName(), QStringLiteral("Drag"), QStringLiteral("Selected"), QLatin1String(selected));
    engine::DragSymbolsFromIni();
    QCoreApplication::processEvents();
    EXPECT_EQ(References(QStringLiteral("SYM")).size(), before) << selected;
    EXPECT_EQ(QApplication::activeWindow(), &other) << selected;
  }
  // A large count over missing sections, a symbol naming no block and bad scales: the
  // symbols named are inserted at scale 1, the rest skipped.
  dctest::BoxLog boxes;
  // The count covers 100000 sections but only 0, 3 and 7 exist. The missing ones and the unknown
  // block use up no click, so two clicks are enough for the two SYM symbols.
  auto ini = qn::NewDragIniSelected(100000);
  ini->WriteString(QStringLiteral("dwg-0"), QStringLiteral("Simbolo"), QStringLiteral("NOBLOCK"));
  ini->WriteString(QStringLiteral("dwg-3"), QStringLiteral("Simbolo"), QStringLiteral("SYM"));
  ini->WriteString(QStringLiteral("dwg-3"), QStringLiteral("Scala"), QStringLiteral("abc"));
  ini->WriteString(QStringLiteral("dwg-7"), QStringLiteral("Simbolo"), QStringLiteral("SYM"));
  // This text can be read as a number, unlike abc above, so it tests the value itself and not just
  // the conversion.
  ini->WriteString(QStringLiteral("dwg-7"), QStringLiteral("Scala"), QStringLiteral("nan"));
  qn::FlushAndFreeIni(ini);
  Click(20, 20);
  Click(40, 20);
  engine::DragSymbolsFromIni();
  const auto placed = References(QStringLiteral("SYM"));
  ASSERT_EQ(placed.size(), before + 2);
  // A scale counted as 1 times the symbol scale of 2 gives 2.
  for (const auto* r : placed) EXPECT_DOUBLE_EQ(r->scale.x, 2) << "bad scales count as 1";

  // A panel-layout request goes to the layout and inserts nothing.
  WriteRequest(1, {{{"Simbolo", "SYM"}}});
  engine::PendingServiceCalls().clear();
  // Written after WriteRequest, because that call makes the request file anew. The request still
  // names SYM, so only this entry keeps the symbol from being inserted.
  qn::IniWriteStr(qn::DragIniFileName(), QStringLiteral("DbLayout"), QStringLiteral("Mode"), QStringLiteral("1"));
  engine::DragSymbolsFromIni();
  EXPECT_EQ(References(QStringLiteral("SYM")).size(), before + 2);
  EXPECT_TRUE(engine::PendingServiceCalls().isEmpty());
}

// ---- wire sections ----

TEST(WireSectionRounding, ThreeDecimalsAsPrinted) {
  // Printed with three decimals, -0.0004 becomes -0.000 and keeps its sign. Since -0.0 equals 0.0
  // in a comparison, the sign bit has to be checked separately.
  double point[2] = {1.23456, -0.0004};
  EXPECT_EQ(engine::RoundXYTo3Decimals(point), 0.0);
  EXPECT_DOUBLE_EQ(point[0], 1.235);
  EXPECT_TRUE(std::signbit(point[1])) << "a negative zero";
}

}  // namespace
