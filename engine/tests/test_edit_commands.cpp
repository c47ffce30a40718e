// The editing commands as a user runs them in a window: typed on the command line, their
// point and selection requests answered by the host's clicks and typed coordinates, their
// dialogs answered by scripted stand-ins of the components and sheet libraries. The drag
// trackers and the placement they serve are checked on their own first.
#include "engine/tests/dialog_stubs.h"
#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"
#include "engine/tests/tagged_block.h"

#include "common/settings/registry_routines.h"
#include "engine/commands/edit_commands.h"
#include "engine/commands/qn_commands_module.h"
#include "engine/editor/command_line.h"
#include "engine/editor/entity_trackers.h"
#include "engine/editor/guide_jig.h"
#include "engine/editor/view_object.h"
#include "engine/env/engine_settings.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/block_insertion.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_frame.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "engine/view/application.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/editor/dk_command_stack.h"
#include "platform/win/window.h"

#include "qn_test_env.h"
#include "tablekit.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using dctest::NotifyLog;

namespace {

// Used throughout to turn the engine's radians into the degrees the expectations are written in.
constexpr double kPi = 3.14159265358979323846;

// The scripts of the two dialog stand-ins of this program's folder.
TDialogScript& Script(const char* library) {
  // dlopen hands back the same handle for a library that is already loaded, so repeated calls
  // reach one script object per library. The handle is not closed, which keeps the returned
  // reference valid for the rest of the run.
  void* module = dlopen((QStringLiteral(QN_COMMANDS_FOLDER "/") + QLatin1String(library) + QStringLiteral(".so")).toUtf8().constData(),
                        RTLD_NOW);
  // A library that did not load and one without the DialogScript function both leave get null, so
  // the single check below covers both cases.
  auto get = reinterpret_cast<TDialogScript* (*)()>(module ? dlsym(module, "DialogScript") : nullptr);
  if (!get) throw std::runtime_error("no dialog stand-in");
  return *get();
}
TDialogScript& Partkit() { return Script("Partkit122"); }
TDialogScript& Sheetdesk() { return Script("Sheetdesk122"); }

// The commands under test come with the engine's command module, as a view loads it.
void LoadCommandModule() {
  // SetUp calls this before each test, so when several tests share a process, loadModule has to
  // report success for a module that is already loaded.
  if (!dk::DkModuleRegistry::instance().loadModule(engine::kQnCommandsModule)) throw std::runtime_error("no command module");
}

// Takes ownership of the entity and returns its id in db. When called from a build callback, that
// id belongs to the database being written to the file, not to the one opened later, so the tests
// carry over just its handle, through Pick and Get.
template <class T>
dk::DkObjectId Add(dk::DkDatabase& db, std::unique_ptr<T> entity) {
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId id = space->appendEntity(std::move(entity));
  space->close();
  return id;
}
// The default colour 256 means "by layer", so a test that looks for a kept or changed colour
// passes an explicit index instead.
std::unique_ptr<dk::DkLine> Line(dk::DkPoint3 a, dk::DkPoint3 b, int colour = 256) {
  auto line = std::make_unique<dk::DkLine>();
  line->start = a;
  line->end = b;
  line->setColorIndex(colour);
  return line;
}
std::unique_ptr<dk::DkCircle> Circle(dk::DkPoint3 c, double r) {
  auto circle = std::make_unique<dk::DkCircle>();
  circle->center = c;
  circle->radius = r;
  return circle;
}

// A drawing of 100 x 60 units with a sheet's layers; `build` adds what a test needs.
QString WriteDrawing(const std::function<void(dk::DkDatabase&)>& build) {
  // Builds the drawing in a database of its own and saves it, so the tests work on a drawing that
  // went through the DXF writer and the engine's normal opening. build runs last, on top of the
  // layers and the two border lines.
  auto db = dk::DkDatabase::create();
  auto* layers = db->open<dk::DkSymbolTable>(db->layerTableId(), dk::DkOpenMode::kForWrite);
  for (const char* name : {"D_000001", "F_000001", "T_000001"}) {
    auto layer = std::make_unique<dk::DkLayerTableRecord>();
    layer->setName(QString::fromLatin1(name));
    layers->add(std::move(layer));
  }
  layers->close();
  // These two lines along the lower and left edges span the 100 x 60 units. They count in the
  // model: with one entity added by build, Model().size() is 3.
  Add(*db, Line({0, 0, 0}, {100, 0, 0}));
  Add(*db, Line({0, 0, 0}, {0, 60, 0}));
  build(*db);
  const QString path = qntest::freshDir(QStringLiteral("commands")) + QStringLiteral("/schema.dxf");
  // The handles must survive the writing and reading of this file, since the tests find their
  // entities in the opened drawing by the handles that build obtained.
  dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
  return path;
}

// Fixture for commands that wait for input. A test first posts the clicks, typed text and keys, in
// the order the command will ask for them, and then starts the command with Run or a direct engine
// call, whose requests take that input from the message queue. The results are read straight from
// the database behind the view.
class EditCommands : public ::testing::Test, protected dctest::HostWindow {
 protected:
  // The dialog scripts and the application settings outlive a single test, so they are reset here.
  // Otherwise the replies and call counts of one test would leak into the next.
  void SetUp() override {
    LoadCommandModule();
    Partkit() = TDialogScript();
    Sheetdesk() = TDialogScript();
    engine::TheApp().osmode = 0;
    engine::TheApp().dgnosnap = 0;
    engine::TheApp().pickfirst = 1;
    OpenHostWindow(400, 240, QStringLiteral("QnEditTestHost"));
    log.ownerWindow = intptr_t(canvas);
  }
  // Writes the drawing, opens it in the host canvas and draws it once. The default build adds
  // nothing, leaving the two border lines.
  void Open(const std::function<void(dk::DkDatabase&)>& build = [](dk::DkDatabase&) {}) {
    view = OpenDwg(dctest::U(WriteDrawing(build)).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log,
                   &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    // Emptied after the opening and the first drawing, so the texts a test counts come from its
    // own commands.
    log.calls.clear();
  }
  void TearDown() override { CloseHostWindow(); }

  // The handle returned by OpenDwg is used as the address of the engine's own drawing object,
  // which lets the tests look behind the exported functions.
  engine::CDwg& Dwg() { return *reinterpret_cast<engine::CDwg*>(view); }
  engine::TQnEditor& Editor() { return Dwg().Editor(); }
  dk::DkDatabase& Db() { return *Dwg().Database(); }
  // The result is rounded to whole pixels, so a click is exact only to about a pixel. The tests
  // therefore click to pick entities and type the coordinates wherever a result is compared to
  // 1e-9.
  QPoint Pixel(double x, double y) {
    const QPointF p = Dwg().FirstView()->worldToDevice().map(QPointF(x, y));
    return {qRound(p.x()), qRound(p.y())};
  }
  // The move comes before the press, as with a real mouse, so the cursor already stands at the
  // pixel when the button goes down.
  void Click(double x, double y) {
    const QPoint p = Pixel(x, y);
    Post(DC_OP_MOUSEMOVE, p.x(), p.y());
    Post(DC_OP_LBUTTONDOWN, p.x(), p.y());
  }
  void Move(double x, double y) {
    const QPoint p = Pixel(x, y);
    Post(DC_OP_MOUSEMOVE, p.x(), p.y());
  }
  // Text and Return travel in one message. An empty text is a bare Return: it ends a selection, or
  // accepts the default a request offers.
  void Type(const QString& text) { Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, text); }
  void Esc() { Post(DC_OP_KEYDOWN, engine::vkEscape); }
  // The command line is sent directly instead of being posted, so input queued before this call is
  // still waiting when the command makes its first request.
  void Run(const QString& command) {
    DwgInteract(view, DC_OP_KEYDOWN, engine::vkReturn, 0, 0, dctest::U(command).c_str());
    // Whatever the command did not consume is dispatched here, so it cannot answer a request of
    // the next command.
    while (win::DispatchNextMessage()) {
    }
  }
  // Makes the entities (by the handles they had in the file) the pick-first selection of the
  // next command.
  void Pick(const std::vector<dk::DkObjectId>& ids) {
    // The ids are looked up again by handle because those obtained in build refer to another
    // database. The tests call this anew before each command that should start with a selection.
    auto set = std::make_shared<dk::DkSelectionSet>(&Db());
    for (const auto& id : ids) set->append(Db().idOf(id.handle));
    Editor().Core().setWorkingSSet(set);
  }
  // Reads the entities without opening them, in the order model space lists them. Several tests
  // rely on that order: the originals come first and the newest entity is at the back.
  std::vector<const dk::DkEntity*> Model() {
    std::vector<const dk::DkEntity*> out;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const auto& id : space->entityIds()) out.push_back(dynamic_cast<const dk::DkEntity*>(Db().peek(id.handle)));
    return out;
  }
  // Filters by dynamic_cast, so entities of classes derived from T are returned too. The order of
  // Model() is kept.
  template <class T>
  std::vector<const T*> ModelOf() {
    std::vector<const T*> out;
    for (const dk::DkEntity* e : Model())
      if (const auto* t = dynamic_cast<const T*>(e)) out.push_back(t);
    return out;
  }
  // Gives null when the object with this handle is not a T. The callers dereference the result
  // directly, so they must ask for the type the entity really has.
  template <class T>
  const T* Get(const dk::DkObjectId& id) {
    return dynamic_cast<const T*>(Db().peek(id.handle));
  }
  // Draws and lets pending events run before grabbing, so the picture shows the current state. The
  // fixed pixel format makes two grabs comparable pixel by pixel.
  QImage Grab() {
    DrawDwg(view);
    QCoreApplication::processEvents();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  NotifyLog log;
};

// Compares x and y only. Where the height matters, as with the raised guide, the test checks z
// itself.
void ExpectPoint(const dk::DkPoint3& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-9) << what;
  EXPECT_NEAR(p.y, y, 1e-9) << what;
}

}  // namespace

// ---- trackers ----

TEST(DragTrackers, RotationTurnsFromTheCursorTowardsTheBase) {
  // The angle is the direction from the cursor to the base, from 0 up to 360 degrees. For the
  // cursor (0,-10) the direction to the origin is (0,10), which is 90 degrees; for (0,10) it is
  // (0,-10), expected as 270 and not as -90.
  const struct {
    dk::DkPoint3 cursor;
    double degrees;
  } cases[] = {{{-10, 0, 0}, 0}, {{10, 0, 0}, 180}, {{0, -10, 0}, 90}, {{0, 10, 0}, 270}};
  for (const auto& c : cases) EXPECT_NEAR(engine::RotationAngle({0, 0, 0}, c.cursor) * 180 / kPi, c.degrees, 1e-9);

  // The preview clone of a line from (0,0) to (10,0) turned by the cursor at (0,-10).
  dk::DkLine line;
  // The line has an end of (10,0), so a quarter turn about the origin must bring it to (0,10). Its
  // colour is set to show that the clone carries it over.
  line.end = {10, 0, 0};
  line.setColorIndex(8);
  engine::TEntitiesTrackerToRotation tracker;
  tracker.AttachEntities({&line}, {0, 0, 0});
  dk::DkGiSubEntityTraits traits;
  EXPECT_EQ(tracker.setAttributes(traits), dk::DkGiDrawable::kDrawableIsInvisible) << "nothing to show before a point";
  // The first value is what makes the tracker visible: the call above, made before it, returns the
  // invisible flag, and the one after it returns 0.
  tracker.setValue({0, -10, 0});
  ASSERT_EQ(tracker.Clones().size(), 1u);
  const auto* clone = dynamic_cast<const dk::DkLine*>(tracker.Clones()[0].get());
  ExpectPoint(clone->end, 0, 10, "turned by 90 degrees");
  EXPECT_EQ(clone->colorIndex(), 8);
  EXPECT_EQ(tracker.setAttributes(traits), 0u);
  EXPECT_EQ(traits.fillType, dk::DkGiSubEntityTraits::kFillNever) << "outlines only";
  ExpectPoint(line.end, 10, 0, "the source stays");
}

TEST(DragTrackers, ScalingFollowsTheGoverningExtentAndNeverGoesBelowATenth) {
  // The box is 20 wide and 10 high. The cursor (30,5) gives 30/20 = 1.5, (1,30) gives 30/10 = 3
  // and (-40,-5) gives 40/20 = 2, since the sign of the offset does not count. For (1,0.5) the
  // quotient is 0.05, which is raised to 0.1.
  dk::DkExtents box;
  box.add({0, 0, 0});
  box.add({20, 10, 0});
  const struct {
    dk::DkPoint3 cursor;
    double factor;
  } cases[] = {{{30, 5, 0}, 1.5}, {{1, 30, 0}, 3.0}, {{1, 0.5, 0}, 0.1}, {{-40, -5, 0}, 2.0}, {{0, -5, 0}, 0.5}};
  for (const auto& c : cases) {
    const dk::DkMatrix m = engine::ScalingMatrix({0, 0, 0}, c.cursor, box);
    // m.a and m.d are the horizontal and vertical factors. Both must equal the expected one, as
    // the scaling is uniform.
    EXPECT_NEAR(m.a, c.factor, 1e-12) << c.cursor.x << "," << c.cursor.y;
    EXPECT_NEAR(m.d, c.factor, 1e-12);
  }
  // A flat row of entities scales horizontally, never vertically.
  dk::DkExtents flat;
  // With no height there is nothing to divide a vertical offset by, so the cursor (1,30) must
  // leave the identity. The cursor (40,1) lies mainly to the side and gives 40/20 = 2.
  flat.add({0, 0, 0});
  flat.add({20, 0, 0});
  EXPECT_TRUE(engine::ScalingMatrix({0, 0, 0}, {1, 30, 0}, flat).isIdentity());
  EXPECT_NEAR(engine::ScalingMatrix({0, 0, 0}, {40, 1, 0}, flat).a, 2.0, 1e-12);
  // Extents to which no point was added have no size at all, and must give the identity instead of
  // a division by zero.
  EXPECT_TRUE(engine::ScalingMatrix({0, 0, 0}, {40, 1, 0}, dk::DkExtents()).isIdentity());
}

// ---- placement ----

TEST_F(EditCommands, DragSetsAreMovedFromTheOriginOrPlacedOrDiscarded) {
  Open();
  // The count before any set is placed, so that the end of the test can tell how many sets were
  // really appended.
  const size_t before = Model().size();
  // A fresh set is needed for each call, because DragEntities empties the one it is given. The
  // base point (40,20) lies away from the line, so moved and unmoved results differ.
  auto makeSet = [] {
    engine::TDragSet set;
    set.entities.push_back(Line({0, 0, 0}, {5, 0, 0}));
    set.basePoint = {40, 20, 0};
    return set;
  };
  std::vector<dk::DkObjectId> ids;
  // Nothing asked: the origin-relative set goes to the base point, on the sheet's layer.
  engine::TDragSet set = makeSet();
  set.originRelative = true;
  // The first two flags ask for a move and for a turn. With none set, the call makes no request
  // and needs no queued input.
  ASSERT_TRUE(engine::DragEntities(set, ids, false, false, false));
  ASSERT_EQ(ids.size(), 1u);
  ExpectPoint(Get<dk::DkLine>(ids[0])->start, 40, 20, "moved from the origin");
  EXPECT_EQ(Get<dk::DkLine>(ids[0])->layer(), QStringLiteral("D_000001"));
  EXPECT_TRUE(set.entities.empty());

  // Without the flag and without steps the set is appended where it is.
  set = makeSet();
  // ids is refilled by each call, so ids[0] is the line just placed and not the one from the call
  // before.
  ASSERT_TRUE(engine::DragEntities(set, ids, false, false, false));
  ExpectPoint(Get<dk::DkLine>(ids[0])->start, 0, 0, "not moved");

  // Dragged with the flag: drawn about the origin, the set lands at the point given.
  set = makeSet();
  // With the flag, the entities are taken as drawn about the origin and land at the typed (70,30).
  // A plain move from the base (40,20) would have put the start at (30,10).
  set.originRelative = true;
  Type(QStringLiteral("70,30"));
  ASSERT_TRUE(engine::DragEntities(set, ids, true, false, false));
  ExpectPoint(Get<dk::DkLine>(ids[0])->start, 70, 30, "at the point, not at point - base");

  // Moved, then turned: the turn is about the point the move ended at.
  set = makeSet();
  // The base at the origin makes the first point the whole displacement: the line goes to
  // (10,10)-(15,10). The second point (10,0) lies below the new base, a quarter turn, which
  // carries the end to (10,15).
  set.basePoint = {0, 0, 0};
  Type(QStringLiteral("10,10"));
  Type(QStringLiteral("10,0"));
  ASSERT_TRUE(engine::DragEntities(set, ids, true, true, false));
  ExpectPoint(Get<dk::DkLine>(ids[0])->start, 10, 10, "");
  EXPECT_NEAR(Get<dk::DkLine>(ids[0])->end.x, 10, 1e-9);
  EXPECT_NEAR(Get<dk::DkLine>(ids[0])->end.y, 15, 1e-9) << "turned by 90 degrees about (10, 10)";

  // Esc at the second request: nothing is appended.
  set = makeSet();
  // The first request is answered and only the second one is cancelled, so a move that was already
  // accepted must be dropped as well.
  Type(QStringLiteral("50,30"));
  Esc();
  EXPECT_FALSE(engine::DragEntities(set, ids, true, true, false));
  EXPECT_TRUE(ids.empty());
  EXPECT_TRUE(set.entities.empty());
  // Four calls above succeeded with one line each, and the cancelled one added nothing.
  EXPECT_EQ(Model().size(), before + 4);
  EXPECT_EQ(Dwg().FirstView()->numDrawables(), 0u) << "no preview left in the view";
}

// ---- ROTATE, SCALE ----

TEST_F(EditCommands, RotateShowsGreyOutlinesWhileWaitingAndTurnsTheSelection) {
  dk::DkObjectId line;
  Open([&](dk::DkDatabase& db) { line = Add(db, Line({20, 20, 0}, {60, 20, 0}, 1)); });
  // Taken before the command, as the reference that the preview picture is compared with.
  const QImage plain = Grab();
  Click(40, 20);
  Type(QString());    // the selection ends
  Type(QStringLiteral("20,20"));  // base point
  Move(20, -10);      // the cursor below the base: a quarter turn
  QImage preview;
  size_t previewClones = 0;
  int previewColour = -1;
  // The tracker exists only while the command waits for the turn. The call is queued between the
  // cursor move and the typed point, so it runs inside that wait and copies what it sees for the
  // checks after Run.
  PostCall([&] {
    preview = Grab();
    previewClones = Dwg().FirstView()->numDrawables();
    if (auto* tracker = dynamic_cast<engine::TEntitiesTrackerBase*>(Editor().Core().tracker()); tracker && !tracker->Clones().empty())
      previewColour = tracker->Clones()[0]->colorIndex();
  });
  Type(QStringLiteral("20,-10"));
  // The input queued above is consumed in here: the pick, the end of the selection, the base
  // point, the cursor move, the inspection and the final point.
  Run(QStringLiteral("ROTATE"));

  EXPECT_EQ(previewClones, 1u);
  EXPECT_EQ(previewColour, 8) << "grey clones";
  // A loose threshold: the clone must visibly change the picture, without tying the test to exact
  // pixels.
  EXPECT_GT(dctest::DifferentPixels(preview, plain), 20);
  // The picture is saved for looking at. QN_KEEP_PICTURES names a folder that replaces the fresh
  // test directory.
  const QString keep = qEnvironmentVariable("QN_KEEP_PICTURES", qntest::freshDir(QStringLiteral("pictures")));
  preview.save(keep + QStringLiteral("/rotate_preview.png"));
  const auto* turned = Get<dk::DkLine>(line);
  // The end lay 40 to the right of the base (20,20), so after a quarter turn it lies 40 above it,
  // at (20,60).
  ExpectPoint(turned->end, 20, 60, "a quarter turn about (20, 20)");
  EXPECT_EQ(turned->colorIndex(), 1) << "the entity keeps its colour";
  for (const dk::DkEntity* e : Model()) EXPECT_NE(e->colorIndex(), 8) << "no clone stays";
  // The two border lines and the turned line: the entity was changed in place, not replaced by an
  // additional copy.
  EXPECT_EQ(Model().size(), 3u);
  EXPECT_EQ(Dwg().FirstView()->numDrawables(), 0u);
}

TEST_F(EditCommands, RotateOnNothingOrCancelledChangesNothing) {
  dk::DkObjectId line;
  Open([&](dk::DkDatabase& db) { line = Add(db, Line({20, 20, 0}, {60, 20, 0})); });
  Type(QString());  // an empty selection
  Run(QStringLiteral("ROTATE"));
  // An empty selection must not leave an undo step with changes in it either, so either there is
  // no undo at all or its record is empty.
  EXPECT_FALSE(Db().hasUndo() && Db().undoRecordHasChanges());
  Click(40, 20);
  Type(QString());
  Esc();  // at the base point
  Run(QStringLiteral("ROTATE"));
  ExpectPoint(Get<dk::DkLine>(line)->end, 60, 20, "unchanged");
  // The selection is made again because the cancelled command ended with its own. This time the
  // base point is accepted and the turn is refused.
  Click(40, 20);
  Type(QString());
  Type(QStringLiteral("20,20"));
  Esc();  // at the turn
  Run(QStringLiteral("ROTATE"));
  ExpectPoint(Get<dk::DkLine>(line)->end, 60, 20, "unchanged");
  EXPECT_EQ(Model().size(), 3u);
}

TEST_F(EditCommands, ScaleMakesTheExtentSpanTheCursor) {
  dk::DkObjectId line;
  Open([&](dk::DkDatabase& db) { line = Add(db, Line({20, 20, 0}, {40, 20, 0})); });
  Click(30, 20);
  Type(QString());
  Type(QStringLiteral("20,20"));
  Type(QStringLiteral("80,21"));  // 60 to the right of a line 20 long: three times
  Run(QStringLiteral("SCALE"));
  // The factor 3 is applied about the base (20,20): the end goes from 20 + 20 to 20 + 3 * 20 = 80.
  // The one unit upwards in the typed point has no effect.
  ExpectPoint(Get<dk::DkLine>(line)->end, 80, 20, "");
}

// ---- COPY ----

TEST_F(EditCommands, CopyPlacesCopiesFromTheCentreUntilEsc) {
  dk::DkObjectId circle;
  Open([&](dk::DkDatabase& db) { circle = Add(db, Circle({10, 10, 0}, 5)); });
  // The circle is hit on its outline, 5 to the right of its centre, and not at the centre itself.
  Click(15, 10);
  Type(QString());
  Type(QStringLiteral("40,10"));
  // The offered default is the centre of the selection, (10,10), so this copy lands exactly on the
  // original and shows up in the count and the list of centres only.
  Type(QString());  // the default: the base point itself
  Type(QStringLiteral("70,50"));
  Esc();
  Run(QStringLiteral("COPY"));
  std::vector<dk::DkPoint3> centres;
  for (const auto* c : ModelOf<dk::DkCircle>()) centres.push_back(c->center);
  // The original and three copies. Esc ends the series of requests but keeps the copies already
  // placed.
  ASSERT_EQ(centres.size(), 4u);
  ExpectPoint(centres[0], 10, 10, "the original");
  ExpectPoint(centres[1], 40, 10, "first copy");
  ExpectPoint(centres[2], 10, 10, "the offered base point (10, 10)");
  ExpectPoint(centres[3], 70, 50, "third copy");
  // The clones shown while dragging are grey, colour 8. Neither the original nor the copies placed
  // may have taken that colour.
  EXPECT_EQ(Get<dk::DkCircle>(circle)->colorIndex(), 256);
  for (const auto* c : ModelOf<dk::DkCircle>()) EXPECT_NE(c->colorIndex(), 8);
}

// ---- INSERT ----

namespace {

// A block drawing: a line 10 long and an attribute definition.
void WriteBlockDrawing(const QString& path) {
  auto db = dk::DkDatabase::create();
  // The length of 10 is what a scale picked on screen is divided by. Together with the next line
  // it also makes two lines, the number an exploded insertion adds.
  Add(*db, Line({0, 0, 0}, {10, 0, 0}));
  Add(*db, Line({0, 0, 0}, {0, 4, 0}));
  auto definition = std::make_unique<dk::DkAttributeDefinition>();
  definition->tag = QStringLiteral("SIGLA");
  definition->text = QStringLiteral("K1");
  definition->position = {0, 5, 0};
  Add(*db, std::move(definition));
  QDir().mkpath(QFileInfo(path).path());
  // The extension chooses the format, so one helper serves the tests with full paths to DXF files
  // and those with DWG files of the library.
  if (path.endsWith(QStringLiteral(".dwg")))
    dk::writeDwgFile(*db, path);
  else
    dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
}

TInsertBlock Record(const QString& name, int flag, double angle = 0, double scale = 1, dk::DkPoint3 at = {30, 20, 0}) {
  TInsertBlock r{};
  // The record was zeroed, so the copied name is followed by a terminator. Two bytes are copied
  // per UTF-16 unit, and at most 259 units.
  std::memcpy(r.BlockName, name.utf16(), size_t(std::min<qsizetype>(name.size(), 259)) * 2);
  r.Flag = flag;
  r.Position[0] = at.x;
  r.Position[1] = at.y;
  r.Position[2] = at.z;
  // The angle is in radians, as the quarter turn given as kPi / 2 shows.
  r.Angle = angle;
  r.Scale = scale;
  return r;
}

}  // namespace

TEST_F(EditCommands, InsertPlacesTheChosenBlockWithItsScaleAngleAndExplosion) {
  const QString blockFile = qntest::freshDir(QStringLiteral("blocks")) + QStringLiteral("/RELE.dxf");
  WriteBlockDrawing(blockFile);
  Open();
  struct Case {
    const char* what;
    TInsertBlock record;
    double scale, degrees;
  } cases[] = {
      {"a small scale is raised to 0.1", Record(blockFile, 0, 0, 0.05), 0.1, 0},
      {"a quarter turn", Record(blockFile, 0, kPi / 2, 1), 1, 90},
  };
  // Both cases insert the same file at the default position (30,20). The newest reference is the
  // last in model space, so back() is the one the case placed.
  for (const Case& c : cases) {
    Partkit().insertReply = c.record;
    Run(QStringLiteral("INSERT"));
    const auto references = ModelOf<dk::DkBlockReference>();
    ASSERT_FALSE(references.empty()) << c.what;
    const dk::DkBlockReference* r = references.back();
    EXPECT_EQ(r->blockName(), QStringLiteral("RELE")) << c.what;
    EXPECT_NEAR(r->scale.x, c.scale, 1e-12) << c.what;
    EXPECT_NEAR(r->rotation * 180 / kPi, c.degrees, 1e-9) << c.what;
    ExpectPoint(r->position, 30, 20, c.what);
    // The file holds an attribute definition, and each inserted reference must get an attribute of
    // its own from it.
    ASSERT_EQ(r->attributes().size(), 1u) << c.what;
  }
  EXPECT_EQ(ModelOf<dk::DkBlockReference>().size(), 2u);

  // Exploded: the block's lines in model space, no reference.
  const size_t lines = ModelOf<dk::DkLine>().size();
  // The bare name suffices here, as the insertions from the file left the block RELE in the
  // drawing.
  Partkit().insertReply = Record(QStringLiteral("RELE"), PARTKIT_INSERT_EXPLODE);
  Run(QStringLiteral("INSERT"));
  EXPECT_EQ(ModelOf<dk::DkBlockReference>().size(), 2u);
  // The two lines of the block arrive in model space as separate entities.
  EXPECT_EQ(ModelOf<dk::DkLine>().size(), lines + 2);

  // Picked on screen: the point, then the turn with grey clones.
  Partkit().insertReply = Record(QStringLiteral("RELE"), PARTKIT_INSERT_PICK_POINT | PARTKIT_INSERT_PICK_ROTATION, 1.0, 2);
  // This answers the request for the insertion point. The cursor then moves below it, so the
  // preview already shows a turn when the colours are collected.
  Type(QStringLiteral("60,40"));
  Move(60, 30);
  // The block's attribute turns grey with it.
  std::vector<int> previewColours;
  // Copies the colours while the request for the turn is open, since the tracker and its clones do
  // not outlast it. Without a tracker the list stays empty and the comparison after Run fails.
  PostCall([&] {
    if (auto* tracker = dynamic_cast<engine::TEntitiesTrackerBase*>(Editor().Core().tracker()))
      for (const auto& clone : tracker->Clones()) previewColours.push_back(clone->colorIndex());
  });
  Type(QStringLiteral("60,30"));  // below: a quarter turn
  Run(QStringLiteral("INSERT"));
  EXPECT_EQ(previewColours, (std::vector<int>{8, 8})) << "the reference and its attribute";
  const dk::DkBlockReference* picked = ModelOf<dk::DkBlockReference>().back();
  ExpectPoint(picked->position, 60, 40, "picked");
  // The record carried an angle of 1.0 radian, but the turn was picked, so the picked 90 degrees
  // count. The scale was not asked for, so the record's 2 still applies.
  EXPECT_NEAR(picked->rotation * 180 / kPi, 90, 1e-9) << "the record's angle is not used";
  EXPECT_NEAR(picked->scale.x, 2, 1e-12);
  ExpectPoint(engine::LastInsertionPoint(), 60, 40, "kept for the next insertion");
  for (const dk::DkEntity* e : Model()) EXPECT_NE(e->colorIndex(), 8);

  // The scale picked on screen: the block's 10 units span the cursor's 20.
  Partkit().insertReply = Record(QStringLiteral("RELE"), PARTKIT_INSERT_PICK_SCALE, 0, 7);
  // The typed point lies 20 to the right of the record's position (30,20). The block is 10 wide,
  // so the factor is 20/10 = 2, in place of the record's 7.
  Type(QStringLiteral("50,21"));
  Run(QStringLiteral("INSERT"));
  const dk::DkBlockReference* scaled = ModelOf<dk::DkBlockReference>().back();
  EXPECT_NEAR(scaled->scale.x, 2, 1e-12) << "the record's scale is not used";
  ExpectPoint(scaled->position, 30, 20, "at the record's position");
  // One dialog per INSERT: two cases, the explosion, the point with the turn, and the scale.
  EXPECT_EQ(Partkit().insertCalls, 5);
}

TEST_F(EditCommands, InsertFindsLibraryBlocksAndRefusesBadRecords) {
  Open();  // the set-up of the drawing computes the suite's folders
  ASSERT_FALSE(engine::SuitePaths().CommonDir.isEmpty());
  // The block lies in a numbered subfolder of the library, and the command must find it from the
  // bare name MOTORE.
  WriteBlockDrawing(engine::SuitePaths().CommonDir + QStringLiteral("LIBRARY/LIB0/MOTORE.dwg"));
  dctest::BoxLog boxes;
  // Names that would leave the library folders are not looked up there.
  for (const char* name : {"../LIBRARY/LIB0/MOTORE", "LIB0/MOTORE", "..\\MOTORE"}) {
    // Each of these would lead to an existing or outside file if the name were simply joined to a
    // library folder, so the refusal must come from the separators and dots in the name itself.
    Partkit().insertReply = Record(QString::fromLatin1(name), 0);
    Run(QStringLiteral("INSERT"));
  }
  EXPECT_TRUE(ModelOf<dk::DkBlockReference>().empty());
  ASSERT_EQ(boxes.boxes.size(), 3) << "each reported as not in the library";
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("non trovato in libreria"))) << boxes.boxes[0].toStdString();
  // Emptied so that the check after the bad records sees only their messages.
  boxes.boxes.clear();

  Partkit().insertReply = Record(QStringLiteral("MOTORE"), 0);
  Run(QStringLiteral("INSERT"));
  ASSERT_EQ(ModelOf<dk::DkBlockReference>().size(), 1u) << "from the library folder";
  EXPECT_EQ(ModelOf<dk::DkBlockReference>()[0]->blockName(), QStringLiteral("MOTORE"));

  // Replaces each zero in the name buffer, so the name has no terminator anywhere and a reader
  // that relies on one would run past the end.
  TInsertBlock unterminated = Record(QStringLiteral("MOTORE"), 0);
  for (char16_t& c : unterminated.BlockName)
    if (c == 0) c = u'X';
  TInsertBlock nanAngle = Record(QStringLiteral("MOTORE"), 0, std::nan(""));
  // A finite value that is far out of range: testing for NaN and infinity alone would let this
  // record and the huge scale through.
  TInsertBlock hugeAngle = Record(QStringLiteral("MOTORE"), 0, 1e300);
  TInsertBlock hugeScale = Record(QStringLiteral("MOTORE"), 0, 0, 1e300);
  TInsertBlock infiniteScale = Record(QStringLiteral("MOTORE"), 0, 0, HUGE_VAL);
  TInsertBlock nanPoint = Record(QStringLiteral("MOTORE"), 0, 0, 1, {std::nan(""), 0, 0});
  for (const TInsertBlock& bad : {unterminated, nanAngle, hugeAngle, hugeScale, infiniteScale, nanPoint}) {
    Partkit().insertReply = bad;
    Run(QStringLiteral("INSERT"));
  }
  EXPECT_EQ(ModelOf<dk::DkBlockReference>().size(), 1u) << "bad records insert nothing";
  // Records with unusable values are dropped silently, unlike a well-formed name that is not
  // found, which is reported in a message box.
  EXPECT_TRUE(boxes.boxes.isEmpty());

  // A full path: the file itself, or the same path as a DWG file.
  const QString folder = qntest::freshDir(QStringLiteral("full"));
  WriteBlockDrawing(folder + QStringLiteral("/QUADRO.dwg"));
  // The record names a DXF file that does not exist. Only QUADRO.dwg was written, so the insertion
  // proves that the same path is tried with the other extension.
  Partkit().insertReply = Record(folder + QStringLiteral("/QUADRO.dxf"), 0);
  Run(QStringLiteral("INSERT"));
  ASSERT_EQ(ModelOf<dk::DkBlockReference>().size(), 2u);
  EXPECT_EQ(ModelOf<dk::DkBlockReference>()[1]->blockName(), QStringLiteral("QUADRO"));

  // A cancelled dialog inserts nothing.
  Partkit().insertAnswer = 2;
  Run(QStringLiteral("INSERT"));
  EXPECT_EQ(ModelOf<dk::DkBlockReference>().size(), 2u);
}

// ---- STEXT, STEXTPF, CCOLOR ----

TEST_F(EditCommands, NewTextStartsFromTheDefaultsAtAPointAndTakesTheStyle) {
  dk::DkObjectId a, b;
  Open([&](dk::DkDatabase& db) {
    a = Add(db, Line({10, 40, 0}, {20, 40, 0}));
    b = Add(db, Line({10, 50, 0}, {20, 50, 0}));
  });
  // The height is given with a lower-case tag on purpose: the answers must be matched to their
  // tags without regard to case.
  Partkit().textEdits = {{u"TEXT", u"K12"}, {u"height", u"4.5"}, {u"COLOR", u"3"}};
  Pick({a, b});  // two entities: ignored
  Type(QStringLiteral("50,30"));
  Run(QStringLiteral("STEXT"));
  EXPECT_EQ(Partkit().textIsNew, 1);
  // The values go to the dialog as text, numbers with six decimals, and in this order. These are
  // the defaults for a new text, taken from no entity.
  const TDialogScript::Pairs expected = {{u"COLOR", u"7"},        {u"VMODE", u"0"},         {u"HMODE", u"0"},
                                         {u"WFACT", u"0.810000"}, {u"HEIGHT", u"2.500000"}, {u"TEXT", u""}};
  EXPECT_EQ(Partkit().textSeen, expected);
  const auto texts = ModelOf<dk::DkText>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, QStringLiteral("K12"));
  EXPECT_EQ(texts[0]->height, 4.5) << "the tag in lower case counts";
  // WFACT was not edited, so the default 0.81 shown in the dialog must come back unchanged.
  EXPECT_EQ(texts[0]->widthFactor, 0.81);
  EXPECT_EQ(texts[0]->colorIndex(), 3);
  EXPECT_EQ(texts[0]->style.toUpper(), QStringLiteral("STANDARD")) << "no SIMPLEX in this drawing";
  ExpectPoint(texts[0]->position, 50, 30, "");
  // The prompt proves that the text's position was asked for, which happens only for a new text.
  EXPECT_NE(log.Texts(2).indexOf(QStringLiteral("Selezionare il punto base:")), -1);
}

TEST_F(EditCommands, PickedTextIsEditedFromItsAlignmentPoint) {
  dk::DkObjectId centred;
  Open([&](dk::DkDatabase& db) {
    // The style SIMPLEX exists in this drawing, in contrast to the test above, so the new text at
    // the end can take it.
    auto style = std::make_unique<dk::DkTextStyleTableRecord>();
    style->setName(QStringLiteral("SIMPLEX"));
    db.open<dk::DkSymbolTable>(db.textStyleTableId(), dk::DkOpenMode::kForWrite)->add(std::move(style));
    auto text = std::make_unique<dk::DkText>();
    text->text = QStringLiteral("X1");
    // The two points differ on purpose. The text is aligned horizontally, so its place is governed
    // by the alignment point, and the test can tell which of the two was written back.
    text->position = {40, 30, 0};
    text->alignPoint = {45, 31, 0};
    text->hAlign = 1;
    text->height = 3;
    text->setColorIndex(2);
    centred = Add(db, std::move(text));
  });
  // Nothing picked: STEXTPF shows nothing.
  Run(QStringLiteral("STEXTPF"));
  EXPECT_EQ(Partkit().textCalls, 0);

  // Setting HMODE to 0 removes the alignment. The text is then placed by its insertion point
  // alone, which must therefore take over (45,31).
  Partkit().textEdits = {{u"TEXT", u"X2"}, {u"HMODE", u"0"}};
  Pick({centred});
  Run(QStringLiteral("STEXTPF"));
  EXPECT_EQ(Partkit().textIsNew, 0);
  const TDialogScript::Pairs expected = {{u"COLOR", u"2"},        {u"VMODE", u"0"},         {u"HMODE", u"1"},
                                         {u"WFACT", u"1.000000"}, {u"HEIGHT", u"3.000000"}, {u"TEXT", u"X1"}};
  EXPECT_EQ(Partkit().textSeen, expected);
  const auto* text = Get<dk::DkText>(centred);
  EXPECT_EQ(text->text, QStringLiteral("X2"));
  ExpectPoint(text->position, 45, 31, "the alignment point written back as the insertion point");
  EXPECT_EQ(text->hAlign, 0);

  // A cancelled dialog changes nothing; a new text takes SIMPLEX.
  Partkit().textAnswer = 0;
  Pick({centred});
  Run(QStringLiteral("STEXT"));
  EXPECT_EQ(Get<dk::DkText>(centred)->text, QStringLiteral("X2"));
  Partkit().textAnswer = 1;
  // Nothing is picked now, so STEXT makes a second text instead of editing the first, and asks for
  // its position.
  Type(QStringLiteral("10,10"));
  Run(QStringLiteral("STEXT"));
  ASSERT_EQ(ModelOf<dk::DkText>().size(), 2u);
  EXPECT_EQ(ModelOf<dk::DkText>()[1]->style, QStringLiteral("SIMPLEX"));
}

TEST_F(EditCommands, ColourOffersTheFirstEntitysColourAndAppliesTheAnswerToAll) {
  dk::DkObjectId a, b;
  Open([&](dk::DkDatabase& db) {
    a = Add(db, Line({10, 40, 0}, {20, 40, 0}, 1));
    b = Add(db, Line({10, 50, 0}, {20, 50, 0}, 5));
  });
  Partkit().colourReply = 4;
  Pick({a, b});
  Run(QStringLiteral("CCOLOR"));
  // The two lines have the colours 1 and 5. The dialog is offered that of the first one in the
  // selection.
  EXPECT_EQ(Partkit().colourSeen, 1);
  EXPECT_EQ(Get<dk::DkLine>(a)->colorIndex(), 4);
  EXPECT_EQ(Get<dk::DkLine>(b)->colorIndex(), 4);
  // Nothing picked: the user selects; cancelled, nothing changes.
  Partkit().colourAnswer = 0;
  // The selection set by Pick served the previous command only, so CCOLOR has to ask, and the
  // click on the second line answers it.
  Click(15, 50);
  Type(QString());
  Run(QStringLiteral("CCOLOR"));
  EXPECT_EQ(Partkit().colourCalls, 2);
  EXPECT_EQ(Get<dk::DkLine>(b)->colorIndex(), 4);
}

// ---- DDA, DDAPF ----

namespace {

// A block "RELE" with the attribute definitions of `tags`, and a reference of it at `at`
// whose attributes hold `values` (tag and text).
dk::DkObjectId AddBlockReference(dk::DkDatabase& db, const QString& blockName, dk::DkPoint3 at,
                                 const std::vector<std::pair<QString, QString>>& values) {
  // Looks for the block by name first, so two references with the same name share one definition
  // and no duplicate is created.
  const auto* table = db.table(db.blockTableId().handle);
  dk::DkObjectId block = table->getAt(blockName);
  if (block.isNull()) {
    auto record = std::make_unique<dk::DkBlockTableRecord>();
    record->setName(blockName);
    block = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite)->add(std::move(record));
    auto* btr = db.open<dk::DkBlockTableRecord>(block, dk::DkOpenMode::kForWrite);
    // The definition holds just this line, which also gives the tests something to click on: a
    // reference at (20,40) is hit at (25,40). The attributes are put on the reference alone.
    btr->appendEntity(Line({0, 0, 0}, {10, 0, 0}));
    btr->close();
  }
  auto reference = std::make_unique<dk::DkBlockReference>();
  reference->block = block.handle;
  reference->position = at;
  // The reference is added to model space before its attributes, and is then opened again by id so
  // that they can be appended to it.
  const dk::DkObjectId id = Add(db, std::move(reference));
  auto* opened = db.open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
  for (const auto& [tag, value] : values) {
    auto attribute = std::make_unique<dk::DkAttribute>();
    attribute->tag = tag;
    attribute->text = value;
    attribute->position = at;
    opened->appendAttribute(std::move(attribute));
  }
  opened->close();
  return id;
}

// Tags are compared exactly, including case. A missing tag gives "(none)", which a test can tell
// from an attribute with an empty text. The handle must be that of a block reference, as the cast
// is not checked.
QString AttributeOf(dk::DkDatabase& db, dk::DkHandle reference, const QString& tag) {
  const auto* r = dynamic_cast<const dk::DkBlockReference*>(db.peek(reference));
  for (dk::DkHandle h : r->attributes())
    if (const auto* a = dynamic_cast<const dk::DkAttribute*>(db.peek(h)); a && a->tag == tag) return a->text;
  return QStringLiteral("(none)");
}

// Reads a value at any byte offset, copying it because the offset need not be aligned for T.
// Outside the buffer it gives zero, so the size has to be checked before an expected zero means
// anything.
template <typename T>
T At(const std::vector<unsigned char>& bytes, size_t offset) {
  T v{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
  return v;
}

}  // namespace

TEST(AttributeCaptions, SuiteTagsComTagsAndUserTags) {
  // The settings are shared by the whole program, so the user tag is entered here and its name is
  // cleared again at the end of the test.
  engine::EngineSettings().UserTags[1] = QStringLiteral("MIO");
  engine::EngineSettings().UserTagDescriptions[1] = QStringLiteral("Campo mio");
  const struct {
    const char* tag;
    const char16_t* caption;
  } cases[] = {
      {"COM12", u"Comando 12"}, {"COMANDO", u"Comando ANDO"}, {"com1", u"prima"},  {"SIGRIF", u"Sigla"},
      {"C_QUANTITA", u"Quantit\u00e0"}, {"MIO", u"Campo mio"},   {"ALTRO", u"prima"}, {"sigrif", u"prima"},
  };
  // What follows COM is appended to "Comando", whether it is a number or not: COMANDO becomes
  // "Comando ANDO". The comparison respects case, so com1 and sigrif are unknown tags and keep the
  // prompt they had.
  for (const auto& c : cases) {
    TAttr node{};
    // The node was zeroed, so the copied characters are followed by a terminator. The same holds
    // for the prompt, whose 10 bytes are the five characters of "prima".
    std::memcpy(node.Tag, QString::fromLatin1(c.tag).utf16(), std::strlen(c.tag) * 2);
    std::memcpy(node.Prompt, u"prima", 10);
    engine::SetAttrPromptFromTag(node);
    EXPECT_EQ(QString::fromUtf16(node.Prompt), QString::fromUtf16(c.caption)) << c.tag;
  }
  engine::EngineSettings().UserTags[1].clear();
}

TEST_F(EditCommands, DdaEditsOnePickedReferenceAndRetriesOnEmptySpace) {
  dk::DkObjectId plain, relay;
  Open([&](dk::DkDatabase& db) {
    // One reference without attributes and one with two, placed apart so that a click reaches one
    // of them at a time.
    plain = AddBlockReference(db, QStringLiteral("VUOTO"), {60, 40, 0}, {});
    relay = AddBlockReference(db, QStringLiteral("RELE"), {20, 40, 0}, {{QStringLiteral("COM12"), QStringLiteral("1")},
                                                                          {QStringLiteral("SIGRIF"), QStringLiteral("K1")}});
  });
  // The drawing without its drawing variables (the set-up of an open gives it some).
  auto* root = Db().open<dk::DkDictionary>(Db().namedObjectsDictionaryId(), dk::DkOpenMode::kForWrite);
  // Without this dictionary the editor must be given the defaults of the variables, which the
  // checks of the context further down expect.
  root->remove(QStringLiteral("QNVARS"));
  root->close();
  // DDAPF with nothing picked does nothing.
  Run(QStringLiteral("DDAPF"));
  EXPECT_EQ(Sheetdesk().attrCalls, 0);
  // DDAPF works on a selection made beforehand and does not ask for a reference when there is
  // none.
  EXPECT_TRUE(log.Texts(2).filter(QStringLiteral("Selezionare riferimento")).isEmpty());

  // The drawing's location and function codes go to the editor with the context.
  engine::AddLocFuncCode(QStringLiteral("U;+A1;Quadro A"), &Db());
  // The first field tells the kind: the code behind U must reach the editor in its list of
  // locations, the one behind F in its list of functions. The second field is the code itself.
  engine::AddLocFuncCode(QStringLiteral("F;=F1;Comandi"), &Db());
  // DDA asks for a reference: empty space first, then the relay.
  Sheetdesk().attrEdits = {{u"SIGRIF", u"K7"}};
  Click(40, 55);
  // Hits the line of the relay's block, which runs from (20,40) to (30,40). The click before it
  // hits nothing, so the command must ask again instead of ending.
  Click(25, 40);
  Run(QStringLiteral("DDA"));
  // One prompt for each try, with a single report of nothing found between them.
  EXPECT_EQ(log.Texts(2).filter(QStringLiteral("Selezionare riferimento di blocco:")).size(), 2);
  EXPECT_EQ(log.Texts(2).filter(QStringLiteral("Nessun oggetto trovato.")).size(), 1);
  ASSERT_EQ(Sheetdesk().attrCalls, 1);
  EXPECT_EQ(Sheetdesk().attrBlockName, u"RELE");
  const TDialogScript::Pairs seen = {{u"COM12", u"1"}, {u"SIGRIF", u"K1"}};
  EXPECT_EQ(Sheetdesk().attrSeen, seen);
  // The captions follow from the tags, by the same rules that the test of the captions checks:
  // COM12 gives "Comando 12" and SIGRIF gives "Sigla".
  EXPECT_EQ(Sheetdesk().attrPrompts, (std::vector<std::u16string>{u"Comando 12", u"Sigla"}));
  EXPECT_EQ(AttributeOf(Db(), relay.handle, QStringLiteral("SIGRIF")), QStringLiteral("K7"));

  // The editing context: 584 bytes; a drawing without drawing variables gives their defaults.
  const auto& context = Sheetdesk().attrContext;
  // This has to stop the test, because At gives zero beyond the end, and most of the values
  // expected below are zero.
  ASSERT_EQ(context.size(), 584u);
  EXPECT_EQ(At<int32_t>(context, 560), 0) << "USEUBIFUN";
  EXPECT_EQ(At<int32_t>(context, 564), 0);
  EXPECT_EQ(At<int32_t>(context, 568), 0);
  EXPECT_EQ(At<int32_t>(context, 572), -1) << "DICT_INDEX";
  EXPECT_EQ(At<int32_t>(context, 580), 0) << "block attributes";
  EXPECT_EQ(At<uint64_t>(context, 552), 0u);
  ASSERT_EQ(Sheetdesk().attrLocations.size(), 1u);
  EXPECT_EQ(Sheetdesk().attrLocations[0].first, u"+A1");
  ASSERT_EQ(Sheetdesk().attrFunctions.size(), 1u);
  EXPECT_EQ(Sheetdesk().attrFunctions[0].first, u"=F1");

  // A reference without attributes ends the command with string 106; Esc ends it at once.
  Click(65, 40);
  Run(QStringLiteral("DDA"));
  EXPECT_EQ(log.Texts(2).filter(QStringLiteral("Il blocco non possiede attributi modificabili.")).size(), 1);
  // A single Esc is enough, since the command ends on it instead of asking again as it does after
  // a click on empty space.
  Esc();
  Run(QStringLiteral("DDA"));
  // Still the one call made for the relay: neither the reference without attributes nor the
  // cancelled request opened the editor.
  EXPECT_EQ(Sheetdesk().attrCalls, 1);
  // The same for one reference picked first.
  Pick({plain});
  Run(QStringLiteral("DDAPF"));
  // The log has not been emptied since the DDA above, so the count of 2 is one message from each
  // command.
  EXPECT_EQ(log.Texts(2).filter(QStringLiteral("Il blocco non possiede attributi modificabili.")).size(), 2);
  EXPECT_EQ(Sheetdesk().attrCalls, 1);

  // A cancelled editor writes nothing.
  Sheetdesk().attrAnswer = 0;
  // A value different from the stored K7, so a write in spite of the cancelled editor would be
  // noticed.
  Sheetdesk().attrEdits = {{u"SIGRIF", u"K9"}};
  Pick({relay});
  Run(QStringLiteral("DDAPF"));
  EXPECT_EQ(Sheetdesk().attrCalls, 2);
  EXPECT_EQ(AttributeOf(Db(), relay.handle, QStringLiteral("SIGRIF")), QStringLiteral("K7"));
}

TEST_F(EditCommands, SelectionsShowDifferingValuesAsVariedAndKeepThem) {
  dk::DkObjectId first, second, other;
  Open([&](dk::DkDatabase& db) {
    // The references are built to cover three cases: A differs between them, B is equal, and C
    // exists on the first one only.
    first = AddBlockReference(db, QStringLiteral("RELE"), {20, 40, 0}, {{QStringLiteral("A"), QStringLiteral("1")},
                                                                         {QStringLiteral("B"), QStringLiteral("X")},
                                                                         {QStringLiteral("C"), QStringLiteral("solo")}});
    second = AddBlockReference(db, QStringLiteral("RELE"), {60, 40, 0}, {{QStringLiteral("A"), QStringLiteral("2")},
                                                                          {QStringLiteral("B"), QStringLiteral("X")}});
    other = AddBlockReference(db, QStringLiteral("ALTRO"), {60, 20, 0}, {{QStringLiteral("Z"), QStringLiteral("0")}});
  });
  // The drawing's cable profile is published for the editor.
  dk::DkDictionary* variables = engine::GetNamedDictionary(QStringLiteral("QNVARS"), true, &Db());
  // The dictionary has to be open for writing before the record is stored, and closed again before
  // the command reads it.
  variables->upgradeOpen();
  ASSERT_TRUE(engine::SetXrecordString(variables, QStringLiteral("CodCosProfile"), QStringLiteral("FG7R")));
  variables->close();
  Sheetdesk().attrEdits = {{u"B", u"Y"}};
  Pick({first, second});
  Run(QStringLiteral("DDAPF"));
  // The command passes the profile on through this registry value, so it must be there once the
  // command has run.
  EXPECT_EQ(qn::RegReadStr(QStringLiteral("Software\\Norvane\\R12.2\\Last\\Pref"), QStringLiteral("CodCos"), QString(), false),
            QStringLiteral("FG7R"));
  ASSERT_EQ(Sheetdesk().attrCalls, 1);
  // With several references there is no single block to name, so the editor gets a null name.
  EXPECT_TRUE(Sheetdesk().attrBlockNameNull);
  const TDialogScript::Pairs merged = {{u"A", u"<vari>"}, {u"B", u"X"}};
  EXPECT_EQ(Sheetdesk().attrSeen, merged) << "only the tags both have";
  // The editor returned "<vari>" for A unchanged. That placeholder must not be written, so both
  // references keep their own values, while the edited B reaches both.
  EXPECT_EQ(AttributeOf(Db(), first.handle, QStringLiteral("A")), QStringLiteral("1"));
  EXPECT_EQ(AttributeOf(Db(), second.handle, QStringLiteral("A")), QStringLiteral("2"));
  EXPECT_EQ(AttributeOf(Db(), first.handle, QStringLiteral("B")), QStringLiteral("Y"));
  EXPECT_EQ(AttributeOf(Db(), second.handle, QStringLiteral("B")), QStringLiteral("Y"));
  EXPECT_EQ(AttributeOf(Db(), first.handle, QStringLiteral("C")), QStringLiteral("solo"));

  // No tag in common: string 304, no editor.
  dctest::BoxLog boxes;
  Pick({first, other});
  Run(QStringLiteral("DDAPF"));
  // The selection shares no tag, so the command reports it in a message box and the editor is not
  // called a second time.
  EXPECT_EQ(Sheetdesk().attrCalls, 1);
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Non vi sono attributi modificabili comuni"))) << boxes.boxes[0].toStdString();
}

// ---- guide jig ----

namespace {

// The preview of a new guide at the origin for the cursor point.
std::unique_ptr<dk::DkBlockReference> Preview(engine::TGuideRecord& record, dk::DkPoint3& normal, dk::DkPoint3 cursor,
                                              bool existing = false, double rotation = 0) {
  // Runs one update of the guide tracker without a drawing or a window. The record and the normal
  // are passed by reference because the update changes them, and the tests read these changes
  // afterwards.
  dk::DkBlockReference source;
  source.rotation = rotation;
  engine::TGuideTracker tracker(record, normal, true, existing);
  tracker.AttachEntities({&source}, {0, 0, 0});
  tracker.setValue(cursor);
  auto* clone = dynamic_cast<dk::DkBlockReference*>(tracker.Clones().at(0).get());
  // The clone belongs to the tracker, which is destroyed on return, so the caller gets a detached
  // copy of its own.
  return std::unique_ptr<dk::DkBlockReference>(static_cast<dk::DkBlockReference*>(clone->cloneDetached().release()));
}

}  // namespace

TEST(GuideJig, TheGuideStretchesToTheCursorOrKeepsItsFixedLength) {
  dk::DkPoint3 normal{0, 0, 1};
  engine::TGuideRecord record;
  // A fixed length overrides the distance to the cursor: at (10,10) the guide turns to 45 degrees
  // but stays 300 long.
  record.fixedLength = 300;
  auto fixed = Preview(record, normal, {10, 10, 0});
  EXPECT_DOUBLE_EQ(fixed->scale.x, 300);
  EXPECT_NEAR(fixed->rotation * 180 / kPi, 45, 1e-9) << "it only turns";
  // Zero means no fixed length, so the guide reaches to the cursor: (30,40) is 50 away from the
  // origin. The cross sizes 15 and 2 are the record's defaults.
  record.fixedLength = 0;
  auto follows = Preview(record, normal, {30, 40, 0});
  EXPECT_NEAR(follows->scale.x, 50, 1e-9);
  EXPECT_DOUBLE_EQ(follows->scale.y, 15);
  EXPECT_DOUBLE_EQ(follows->scale.z, 2);
  EXPECT_EQ(follows->colorIndex(), 1);
  // A cross size of zero would flatten the block, so the factor falls back to 1.
  record.sizeY = 0;
  EXPECT_DOUBLE_EQ(Preview(record, normal, {30, 0, 0})->scale.y, 1) << "never a factor of 0";
  record.sizeY = 15;
  // The unit scale cancels out for the length, which was measured on the drawing and stays 50. The
  // cross size comes from the record and is divided by it: 15/10 = 1.5.
  record.unitScale = 10;
  EXPECT_NEAR(Preview(record, normal, {30, 40, 0})->scale.x, 50, 1e-9) << "the cursor length in units, divided back";
  EXPECT_DOUBLE_EQ(Preview(record, normal, {30, 40, 0})->scale.y, 1.5);
}

TEST(GuideJig, AlignmentsLieOnEitherSideOrCentredAndTheNormalFlipsOnce) {
  // The guide is 15 wide and runs along x, so half its width, 7.5, is the shift to either side,
  // and 1 leaves it centred. The value 5, outside the range, is treated like 2.
  dk::DkPoint3 normal{0, 0, 1};
  engine::TGuideRecord record;
  const struct {
    int alignment;
    double y;
  } cases[] = {{0, -7.5}, {1, 0}, {2, 7.5}, {5, 7.5}};
  for (const auto& c : cases) {
    record.alignment = c.alignment;
    EXPECT_DOUBLE_EQ(Preview(record, normal, {100, 0, 0})->position.y, c.y) << c.alignment;
  }
  record.alignment = 1;
  // Both flag bits ask for a reversal. The update clears them after turning the normal from 1 to
  // -1, so the second preview with the same record must not turn it back.
  record.flags = 3;
  auto down = Preview(record, normal, {100, 0, 0});
  EXPECT_EQ(normal.z, -1) << "reversed once";
  EXPECT_EQ(record.flags, 0) << "the bits are cleared by the update";
  EXPECT_LT(down->scale.y, 0) << "upside down";
  Preview(record, normal, {100, 0, 0});
  EXPECT_EQ(normal.z, -1) << "not again";
}

TEST(GuideJig, AnExistingGuideHalfATurnAwayIsFlippedNotTurned) {
  // The existing guide points along x. A cursor at (-100,0) is exactly opposite and reverses it,
  // while (100,100) is 45 degrees off and leaves the angle at 0. A new guide would turn to the
  // cursor instead.
  dk::DkPoint3 normal{0, 0, 1};
  engine::TGuideRecord record;
  EXPECT_NEAR(Preview(record, normal, {-100, 0, 0}, true)->rotation, kPi, 1e-9) << "180 degrees away: flipped";
  EXPECT_NEAR(Preview(record, normal, {100, 100, 0}, true)->rotation, 0, 1e-9) << "45 degrees away: kept";
  auto kept = Preview(record, normal, {100, 0, 0}, true);
  EXPECT_DOUBLE_EQ(kept->scale.y, 1) << "an existing guide keeps its cross size";
  EXPECT_EQ(kept->colorIndex(), 256) << "and its colour";
}

TEST_F(EditCommands, GuidesArePlacedByPointAndExtentOrFromStoredValues) {
  Open([](dk::DkDatabase& db) {
    auto record = std::make_unique<dk::DkBlockTableRecord>();
    record->setName(QStringLiteral("GUIDE_35"));
    const dk::DkObjectId block = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite)->add(std::move(record));
    auto* btr = db.open<dk::DkBlockTableRecord>(block, dk::DkOpenMode::kForWrite);
    // The block is one unit long and one unit wide about its axis, so the scale factors of a
    // reference are the guide's length and width directly.
    btr->appendEntity(Line({0, -0.5, 0}, {1, -0.5, 0}));
    btr->appendEntity(Line({0, 0.5, 0}, {1, 0.5, 0}));
    btr->close();
  });
  const dk::DkObjectId block = engine::FindBlockDefinition(QStringLiteral("GUIDE_35"), &Db());
  ASSERT_FALSE(block.isNull());
  engine::QnGuideJig jig;
  // Added to the height of a guide placed by hand. The last part of the test shows that stored
  // values are used as they are.
  jig.record.elevation = 4;
  Type(QStringLiteral("10,10"));
  Move(60, 10);
  size_t previewShown = 0;
  // Runs while the jig waits for the extent, the one time its preview is in the view.
  PostCall([&] { previewShown = Dwg().FirstView()->numDrawables(); });
  Type(QStringLiteral("110,10"));
  // With true, the jig asks for the start point and the extent. With false, it takes the start
  // point, the length and the angle that it holds.
  ASSERT_TRUE(jig.Insert(block, true));
  EXPECT_EQ(previewShown, 1u);
  ASSERT_EQ(jig.placedIds.size(), 1u);
  const auto* guide = Get<dk::DkBlockReference>(jig.placedIds[0]);
  ExpectPoint(guide->position, 10, 10, "");
  EXPECT_EQ(guide->position.z, 4) << "raised by the elevation";
  // The extent (110,10) lies 100 to the right of the start (10,10).
  EXPECT_NEAR(guide->scale.x, 100, 1e-9);
  EXPECT_EQ(guide->scale.y, 15);
  EXPECT_EQ(guide->colorIndex(), 1);
  EXPECT_EQ(guide->layer(), QStringLiteral("D_000001"));
  EXPECT_EQ(log.Texts(2).filter(QStringLiteral("Estensione guida:")).size(), 1);

  // Esc at the extent: nothing appended.
  const size_t before = Model().size();
  Type(QStringLiteral("10,30"));
  Esc();
  // The start point was accepted, but no reference may reach the drawing until the extent is given
  // as well.
  EXPECT_FALSE(jig.Insert(block, true));
  EXPECT_EQ(Model().size(), before);
  EXPECT_EQ(Dwg().FirstView()->numDrawables(), 0u);

  // From the stored values, nothing asked.
  jig.startPoint = {50, 50, 0};
  // Zero until now, which let the length follow the cursor. Without a cursor it has to come from
  // here.
  jig.record.fixedLength = 40;
  jig.storedAngle = kPi / 2;
  ASSERT_TRUE(jig.Insert(block, false));
  const auto* stored = Get<dk::DkBlockReference>(jig.placedIds.back());
  EXPECT_NEAR(stored->rotation * 180 / kPi, 90, 1e-9);
  EXPECT_NEAR(stored->scale.x, 40, 1e-9);
  ExpectPoint(stored->position, 50, 50, "");
  EXPECT_EQ(stored->position.z, 0) << "raised only when placed by hand";
}

// The frame block placed by the user: the regional message table's prompt (or its error line
// when the table is missing), placed and turned by two points, on BORDO at the symbol scale,
// the strip's texts copied, then its attributes edited; Esc and a block found nowhere insert
// nothing.
TEST_F(EditCommands, FrameBlockPlacedByTheUser) {
  Open([](dk::DkDatabase& db) {
    // The frame block gets its definition only, without a reference. The MORSKAT reference is the
    // strip whose text "Acme" must turn up in the frame's attribute with the same tag.
    MakeTaggedBlock(db, QStringLiteral("CARTA3"), {QStringLiteral("NOTA_MK"), QStringLiteral("DATA")});
    AddBlockReference(db, QStringLiteral("MORSKAT"), {0, 50, 0}, {{QStringLiteral("NOTA_MK"), QStringLiteral("Acme")}});
  });
  // A fresh folder holds no message table, so the first insertion must report this and still go
  // on.
  engine::EngineSettings().UserDataDir = qntest::freshDir(QStringLiteral("userdata")) + QLatin1Char('/');
  engine::SetDrawingUnitsAndScale(1, 2, QStringLiteral("1"));
  // Collects the frames anew on each use and leaves out the MORSKAT reference, which is a block
  // reference too.
  const auto references = [&] {
    std::vector<const dk::DkBlockReference*> out;
    for (const auto* r : ModelOf<dk::DkBlockReference>())
      if (r->blockName() == QLatin1String("CARTA3")) out.push_back(r);
    return out;
  };

  Sheetdesk().attrEdits = {{u"DATA", u"oggi"}};
  Type(QStringLiteral("60,10"));
  // The second point lies to the left of the first. As with the drag trackers, the angle runs from
  // the second point to the first, so this is a turn by 0.
  Type(QStringLiteral("50,10"));
  ASSERT_TRUE(engine::InsertFrameBlock(QStringLiteral("CARTA3"), nullptr));
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("ERR:069 - Database region.msg non trovato (e_msg)")))
      << log.Texts(2).join('|').toStdString();
  ASSERT_EQ(references().size(), 1u);
  const dk::DkBlockReference* frame = references()[0];
  ExpectPoint(frame->position, 60, 10, "placed by the first point");
  EXPECT_NEAR(frame->rotation, 0, 1e-9) << "the second point left of the first turns by 0";
  // The scale of 2 was set with the drawing units above and applies to all three axes.
  EXPECT_EQ(frame->scale, (dk::DkPoint3{2, 2, 2}));
  EXPECT_EQ(frame->layer(), QStringLiteral("BORDO"));
  EXPECT_EQ(AttributeOf(Db(), frame->handle(), QStringLiteral("NOTA_MK")), QStringLiteral("Acme"));
  ASSERT_EQ(Sheetdesk().attrCalls, 1);
  EXPECT_EQ(Sheetdesk().attrBlockName, u"CARTA3");
  // NOTA_MK already holds the strip's text when the editor opens, so the copying has to come
  // before the editing.
  const TDialogScript::Pairs seen = {{u"NOTA_MK", u"Acme"}, {u"DATA", u""}};
  EXPECT_EQ(Sheetdesk().attrSeen, seen) << "edited after the strip's texts came in";
  EXPECT_EQ(AttributeOf(Db(), frame->handle(), QStringLiteral("DATA")), QStringLiteral("oggi"));

  // The table's eighth record gives the prompt, followed by a blank.
  const QString file = engine::EngineSettings().UserDataDir + QStringLiteral("Region.msg");
  // One column per language; the test expects the prompt from ITA. The entry with the null name
  // ends the list.
  const FIELD4INFO fields[] = {{"ITA", 'C', 80, 0, 0}, {"ENG", 'C', 80, 0, 0}, {nullptr, 0, 0, 0, 0}};
  DBDATA table = nullptr;
  ASSERT_EQ(DbOpenFile(&table, reinterpret_cast<const tk_char16*>(file.utf16()), fields, nullptr, nullptr, DB_OPEN_CREATE), 0);
  // Nine records, so that the eighth is neither the first nor the last: a reader that takes the
  // wrong one finds "messaggio" and its number instead of the prompt.
  for (int record = 1; record <= 9; ++record) {
    d4appendStart(table, 0);
    const QString ita = record == 8 ? QStringLiteral("Inserire il cartiglio:") : QStringLiteral("messaggio %1").arg(record);
    DbAssign(table, u"ITA", reinterpret_cast<const tk_char16*>(ita.utf16()));
    DbAssign(table, u"ENG", u"Insert the title block:");
    ASSERT_EQ(d4append(table), 0);
  }
  // The table is closed before the engine opens the same file to read the prompt.
  d4close(&table);
  log.calls.clear();
  Type(QStringLiteral("80,20"));
  // The second point lies below the first, which is a turn by 90 degrees.
  Type(QStringLiteral("80,10"));
  ASSERT_TRUE(engine::InsertFrameBlock(QStringLiteral("CARTA3"), nullptr));
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("Inserire il cartiglio: "))) << log.Texts(2).join('|').toStdString();
  ASSERT_EQ(references().size(), 2u);
  EXPECT_NEAR(references()[1]->rotation, kPi / 2, 1e-9) << "the second point below the first turns by 90";
  EXPECT_EQ(Sheetdesk().attrCalls, 2);

  // Esc: nothing inserted, nothing edited; a block found nowhere: no prompt either.
  Esc();
  // The queued Esc answers the first request. The call returns false, and the counts at the end
  // show that no frame was added and the editor stayed closed.
  EXPECT_FALSE(engine::InsertFrameBlock(QStringLiteral("CARTA3"), nullptr));
  log.calls.clear();
  EXPECT_FALSE(engine::InsertFrameBlock(QStringLiteral("NESSUNO"), nullptr));
  // The log was emptied just before, so a count of zero proves that the block is looked up before
  // the user is asked for anything.
  EXPECT_EQ(log.Count(2), 0) << log.Texts(2).join('|').toStdString();
  EXPECT_EQ(references().size(), 2u);
  EXPECT_EQ(Sheetdesk().attrCalls, 2);
}
