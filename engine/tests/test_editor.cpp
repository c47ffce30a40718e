// The interactive editor as a host drives it: a DXF drawing opened into a window with
// OpenDwg, the host's input handed over with DwgInteract from the host's own window
// procedure, commands that ask for points inside the nested message loop, the command line
// with its reactor, selection and command-line output of the engine's commands.
#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"

#include "engine/editor/command_input.h"
#include "engine/editor/command_line.h"
#include "engine/objects/res_buf.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_save.h"
#include "engine/view/application.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/editor/dk_command_stack.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using dctest::NotifyLog;
using engine::TQnEditor;

namespace {

// What the test commands saw.
struct CommandLog {
  // Appended in the order things happen, so a test can compare the whole list and catch a wrong
  // order as well as a missing entry.
  QStringList events;
  std::vector<dk::DkPoint3> points;
  // This field, keywords and tracker are inputs rather than records: a test sets them before it
  // starts a command, and AskPoint hands them to getPoint.
  int pointOptions = 0;
  QString keywords;
  // Borrowed, not owned. A test may point it at a tracker on its own stack; the next SetUp drops
  // the pointer through clear().
  dk::DkEdPointTracker* tracker = nullptr;
  QStringList arguments;
  // Resets the inputs for AskPoint too, so options, keywords or a tracker have to be set after a
  // clear, not before it.
  void clear() { *this = CommandLog(); }
};
// Global because the registered commands are lambdas without captures that outlive any single
// test; SetUp empties it before each one.
CommandLog g_commands;

dk::DkDatabase& Db(dk::DkDbCommandContext& c) { return *c.database(); }

// Ownership of the line passes to the model space, and only the id comes back. The space is opened
// for write and closed again here, so a caller holds nothing open; that open is also what a
// database reactor is told of.
dk::DkObjectId AddLine(dk::DkDatabase& db, dk::DkPoint3 a, dk::DkPoint3 b) {
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  auto line = std::make_unique<dk::DkLine>();
  line->start = a;
  line->end = b;
  const dk::DkObjectId id = space->appendEntity(std::move(line));
  space->close();
  return id;
}

// A point is recorded only when getPoint returns one. Both exceptions are noted and then thrown
// on: the command stack has to see them, since taking back a cancelled command's changes depends
// on the exception leaving the command.
void AskPoint(dk::DkDbCommandContext& c) {
  try {
    g_commands.points.push_back(c.userIO()->getPoint(QStringLiteral("Indicare un punto: "), g_commands.pointOptions, nullptr,
                                                     g_commands.keywords, g_commands.tracker));
  } catch (const dk::DkEdCancel&) {
    g_commands.events << QStringLiteral("cancel");
    throw;
  } catch (const dk::DkEdOtherInput& other) {
    g_commands.events << QStringLiteral("other ") + other.text();
    throw;
  }
}

// The test's commands, in a group of their own on the kit's command stack.
void RegisterTestCommands() {
  // SetUp runs for every test while the command stack is one instance for the process, so the
  // guard keeps the commands from being added again with each test.
  static bool done = false;
  if (done) return;
  done = true;
  auto add = [](const char* name, std::function<void(dk::DkDbCommandContext&)> run) {
    dk::DkEdCommandStack::instance().addCommand(
        std::make_shared<dk::DkEdCommand>(dk::DkEdCommand{QStringLiteral("QNTEST"), QString::fromLatin1(name), {}, 0, std::move(run)}));
  };
  add("TESTPT", [](dk::DkDbCommandContext& c) {
    g_commands.events << QStringLiteral("TESTPT");
    AskPoint(c);
  });
  // Changes the drawing first and asks afterwards, so that an Esc at the request finds something
  // to take back.
  add("TESTADD", [](dk::DkDbCommandContext& c) {
    AddLine(Db(c), {0, 0, 0}, {10, 10, 0});
    AskPoint(c);
  });
  // One change and no request: the command completes by itself and leaves a single step for undo
  // and redo.
  add("TESTLINE", [](dk::DkDbCommandContext& c) { AddLine(Db(c), {5, 5, 0}, {15, 5, 0}); });
  // The line is already in the drawing when the error is thrown, so a test can tell a rollback
  // from a command that did nothing.
  add("TESTFAIL", [](dk::DkDbCommandContext& c) {
    AddLine(Db(c), {0, 0, 0}, {20, 20, 0});
    throw dk::DkError(dk::DkStatus::kInvalidInput, QStringLiteral("Guasto di prova"));
  });
  // Puts a newly made set in place as the pick-first set. A new set left behind by a command is
  // treated differently from one left untouched, which
  // CommandLinesRunOneWordAndSettleTheWorkingSet compares.
  add("TESTPICK", [](dk::DkDbCommandContext& c) {
    auto set = std::make_shared<dk::DkSelectionSet>(c.database());
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db(c).peek(Db(c).modelSpaceId().handle));
    set->append(space->entityIds().front());
    c.setPickfirstSelectionSet(set);
  });
  add("TESTNOTHING", [](dk::DkDbCommandContext&) { g_commands.events << QStringLiteral("TESTNOTHING"); });
  add("STEXTPF", [](dk::DkDbCommandContext&) { g_commands.events << QStringLiteral("STEXTPF"); });
  add("DDAPF", [](dk::DkDbCommandContext&) { g_commands.events << QStringLiteral("DDAPF"); });
  // Copies the arguments while the command is still running, through the current drawing, because
  // the command context is not where they are kept.
  add("CSHEET", [](dk::DkDbCommandContext&) {
    g_commands.events << QStringLiteral("CSHEET");
    g_commands.arguments = engine::CurrentDwg()->CommandArguments();
  });
}

// A drawing of 100 x 50 units: two lines from the origin, a circle and a text.
QString WriteFixture() {
  // The positions matter to the tests that click. The circle reaches from x = 40 to 60 and y = 15
  // to 35, so (60, 25) lies on its edge, (30, 30) hits nothing, and a short fence across the
  // bottom line at x = 50 stays clear of it.
  auto db = dk::DkDatabase::create();
  AddLine(*db, {0, 0, 0}, {100, 0, 0});
  AddLine(*db, {0, 0, 0}, {0, 50, 0});
  auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
  auto circle = std::make_unique<dk::DkCircle>();
  circle->center = {50, 25, 0};
  circle->radius = 10;
  space->appendEntity(std::move(circle));
  auto text = std::make_unique<dk::DkText>();
  text->position = {70, 40, 0};
  text->height = 5;
  text->text = QStringLiteral("K1");
  space->appendEntity(std::move(text));
  space->close();
  // The drawing goes through a DXF file because OpenDwg takes a path, so every test on the window
  // also depends on writing and reading this file.
  const QString path = qntest::freshDir(QStringLiteral("editor")) + QStringLiteral("/schema.dxf");
  dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
  return path;
}

// Each test gets a new window, drawing and log. Post, PostAt and PostCall queue work that is
// dispatched once a request runs its message loop; Interact and Enter call DwgInteract at once and
// return when it is done. Answers to a request are therefore queued before the call that opens the
// request.
class Host : public ::testing::Test, protected dctest::HostWindow {
 protected:
  void SetUp() override {
    RegisterTestCommands();
    g_commands.clear();
    // These settings and the input state belong to the application, not to the drawing, so a value
    // left by an earlier test would carry over into this one.
    engine::TheApp().osmode = 0;
    engine::TheApp().dgnosnap = 0;
    engine::TheApp().pickfirst = 1;
    engine::ResetInputState();
    OpenHostWindow(200, 100, QStringLiteral("QnTestHost"));
    log.ownerWindow = intptr_t(canvas);
    // The log is registered as the receiver of the view's notifications here, so it must outlive
    // the view's last notification.
    view = OpenDwg(dctest::U(WriteFixture()).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log,
                   &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    // Opening and drawing may already have notified the host. Emptying the log here lets the tests
    // compare complete lists and exact counts of what they cause themselves.
    log.calls.clear();
  }
  void TearDown() override { CloseHostWindow(); }

  // The host's handle is the drawing object seen through another type, so this and the helpers
  // built on it hold only while the view is alive.
  engine::CDwg& Dwg() { return *reinterpret_cast<engine::CDwg*>(view); }
  TQnEditor& Editor() { return Dwg().Editor(); }
  dk::DkDatabase& Database() { return *Dwg().Database(); }
  // Rounds to whole pixels, as a mouse would report them. A point sent this way and mapped back is
  // therefore slightly off, which is why clicked coordinates are compared with a tolerance of 0.5
  // units.
  QPoint Pixel(double x, double y) {
    const QPointF p = Dwg().FirstView()->worldToDevice().map(QPointF(x, y));
    return {qRound(p.x()), qRound(p.y())};
  }
  void PostAt(int op, double x, double y) {
    const QPoint p = Pixel(x, y);
    Post(op, p.x(), p.y());
  }
  // Returns DwgInteract's answer: 1 when the view took the input, even for an unknown operation,
  // and 0 when the handle is not a live view.
  int Interact(int op, int x = 0, int y = 0, int flags = 0, const QString& text = {}) {
    return DwgInteract(view, op, x, y, flags, dctest::U(text).c_str());
  }
  // Sends a whole line with the Return key. To an idle editor it is a command line; the same
  // message posted ahead of a request becomes the answer to that request.
  int Enter(const QString& line) { return Interact(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, line); }
  // Looks at the model space without opening it, so counting does not itself touch the undo state
  // or the reactors.
  size_t ModelEntities() {
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Database().peek(Database().modelSpaceId().handle));
    return space->entityIds().size();
  }

  // Notifications are told apart by code. In these tests 2 carries prompts, echoes and messages, 3
  // the command line as it was entered, 5 the flags of the drawing aids and 6 the cursor position.
  NotifyLog log;
};

}  // namespace

// The main road: the cursor reported, a command typed, its point request answered by a
// click; Esc cancels another, whose line is taken back.
TEST_F(Host, MovesCommandsClicksAndEscInTheWindow) {
  const QPoint p = Pixel(20, 10);
  EXPECT_EQ(Interact(DC_OP_MOUSEMOVE, p.x(), p.y()), 1);
  // The second move to the same pixel is accepted but not reported again: one text under code 6
  // for two moves.
  EXPECT_EQ(Interact(DC_OP_MOUSEMOVE, p.x(), p.y()), 1);
  ASSERT_EQ(log.Texts(6).size(), 1);
  // The expected text is computed from the rounded pixel, not from (20, 10), since the pixel is
  // all the view ever gets to see.
  const QPointF at = Dwg().FirstView()->worldToDevice().inverted().map(QPointF(p));
  EXPECT_EQ(log.Texts(6).front(), QString::asprintf("%.2f, %.2f", at.x(), at.y()));
  EXPECT_TRUE(log.Texts(6).front().startsWith(QStringLiteral("19.")) || log.Texts(6).front().startsWith(QStringLiteral("20.")));

  log.calls.clear();
  // Both inputs wait in the queue until testpt asks for its point; the request's own loop then
  // takes the move and lets the click answer it.
  PostAt(DC_OP_MOUSEMOVE, 30, 20);
  PostAt(DC_OP_LBUTTONDOWN, 30, 20);
  EXPECT_EQ(Enter(QStringLiteral("testpt")), 1);
  ASSERT_EQ(g_commands.points.size(), 1u);
  EXPECT_NEAR(g_commands.points[0].x, 30, 0.5);
  EXPECT_NEAR(g_commands.points[0].y, 20, 0.5);
  const QStringList prompts = log.Texts(2);
  ASSERT_GE(prompts.size(), 2);
  // The echo and code 3 keep the case in which the line was typed, although the command is
  // registered as TESTPT.
  EXPECT_EQ(prompts[0], QStringLiteral("Command: testpt"));
  EXPECT_EQ(prompts[1], QStringLiteral("Indicare un punto: "));
  EXPECT_EQ(log.Texts(3), QStringList{QStringLiteral("testpt")});
  EXPECT_EQ(log.Count(6), 1) << "the move inside the request";

  // A line appended, then Esc at its point request: nothing stays.
  const size_t before = ModelEntities();
  // Queued before the command starts, so it is the first input TESTADD's request sees, by which
  // time the line has been appended.
  Post(DC_OP_KEYDOWN, engine::vkEscape);
  Enter(QStringLiteral("TESTADD"));
  EXPECT_EQ(g_commands.events.last(), QStringLiteral("cancel"));
  EXPECT_EQ(ModelEntities(), before);
  EXPECT_EQ(Editor().InputMode(), TQnEditor::imIdle);
  // The input routines answer -5002 for Esc.
  Post(DC_OP_KEYDOWN, engine::vkEscape);
  // Preset to a recognisable value, to show that a cancelled request leaves the caller's point as
  // it was.
  dk::DkPoint3 out{7, 7, 7};
  EXPECT_EQ(engine::GetPointInput(nullptr, QStringLiteral("P: "), &out, false), engine::irCancelled);
  EXPECT_EQ(out, (dk::DkPoint3{7, 7, 7}));
}

TEST_F(Host, CommandExecuteRunsOnTheCurrentDrawingWithEcho) {
  DwgCommandExecute(u"TESTNOTHING");
  EXPECT_EQ(g_commands.events, QStringList{QStringLiteral("TESTNOTHING")});
  EXPECT_EQ(log.Texts(2), QStringList{QStringLiteral("Command: TESTNOTHING")});
  EXPECT_EQ(log.Texts(3), QStringList{QStringLiteral("TESTNOTHING")});
  // Null text has to be accepted without running anything; the case after it does the same with
  // valid text but no current drawing, and there not even a notification may come.
  DwgCommandExecute(nullptr);
  engine::SetCurrentDwg(nullptr);
  log.calls.clear();
  DwgCommandExecute(u"TESTNOTHING");
  EXPECT_TRUE(log.calls.empty());
  engine::SetCurrentDwg(&Dwg());
}

namespace {

// A preview line from the base point to the cursor, as a tracker the view shows.
struct RubberLine : dk::DkEdPointTracker, dk::DkGiDrawable {
  // One object in two roles. As tracker it receives the cursor and puts itself into the view or
  // takes it out; as drawable it is asked for its picture. The view holds it by plain pointer, so
  // it has to be removed before it is destroyed.
  dk::DkPoint3 base, current;
  dk::DkGsModel model;
  void setValue(const dk::DkPoint3& p) override {
    current = p;
    // Storing the point changes nothing on the screen by itself; the model has to be told that the
    // drawable is out of date before it is drawn anew.
    model.onModified(this);
  }
  int addDrawables(dk::DkGsView& view) override {
    view.add(this, &model);
    return 1;
  }
  // Erases by the same pointer that addDrawables added. The test's last check, that the view holds
  // no drawables, relies on this pairing.
  void removeDrawables(dk::DkGsView& view) override { view.erase(this); }
  uint32_t setAttributes(dk::DkGiSubEntityTraits&) override { return 0; }
  // Draws through a temporary line on each call, so the preview never becomes an entity of the
  // drawing and leaves nothing to undo.
  bool worldDraw(dk::DkGiWorldDraw& wd) override {
    dk::DkLine line;
    line.start = base;
    line.end = current;
    wd.geometry().draw(line);
    return true;
  }
};

}  // namespace

// The picture a user sees: the bottom line picked (highlighted), a tracker's preview line
// following the cursor. Kept as a PNG for a look (QN_KEEP_PICTURES names a folder).
TEST_F(Host, PickedEntityHighlightedAndTrackerPreviewShown) {
  // Draws, lets pending paint events run, then grabs the widget. The common pixel format makes the
  // comparison of two pictures one of their pixels alone.
  auto grab = [&] {
    DrawDwg(view);
    QCoreApplication::processEvents();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage plain = grab();
  const QPoint onBottom = Pixel(60, 0);
  // Device y grows downwards, so minus 2 aims two pixels above the line: near enough to pick it
  // without hitting it exactly.
  Interact(DC_OP_LBUTTONDOWN, onBottom.x(), onBottom.y() - 2);
  ASSERT_EQ(Editor().WorkingSelectionSet()->numEntities(), 1u);
  const QImage picked = grab();
  EXPECT_NE(picked, plain);

  RubberLine tracker;
  tracker.base = {10, 10, 0};
  g_commands.tracker = &tracker;
  QImage preview;
  // The three queued steps run in this order inside TESTPT's request: the move feeds the tracker,
  // the picture is taken while the preview is showing, and Esc ends the request. Taken after the
  // command, the picture would show no preview.
  PostAt(DC_OP_MOUSEMOVE, 80, 35);
  PostCall([&] { preview = grab(); });
  Post(DC_OP_KEYDOWN, engine::vkEscape);
  Interact(DC_OP_RUN_TEXT, 0, 0, 0, QStringLiteral("TESTPT¦0"));
  EXPECT_NEAR(tracker.current.x, 80, 0.5);
  EXPECT_NE(preview, picked);
  const QString keep = qEnvironmentVariable("QN_KEEP_PICTURES", qntest::freshDir(QStringLiteral("pictures")));
  preview.save(keep + QStringLiteral("/editor_preview.png"));
  picked.save(keep + QStringLiteral("/editor_picked.png"));
  EXPECT_EQ(Dwg().FirstView()->numDrawables(), 0u) << "the tracker leaves with its request";
}

TEST_F(Host, PromptsReportTheirLastLineAndTextsAnswerPointRequestsAsOtherInput) {
  // Code 2 gets only what follows the last line break, whereas LastPrompt keeps the whole text,
  // leading break included.
  Editor().PutString(QStringLiteral("\nPrima riga\nSeconda riga"));
  EXPECT_EQ(log.Texts(2), QStringList{QStringLiteral("Seconda riga")});
  EXPECT_EQ(Editor().LastPrompt(), QStringLiteral("\nPrima riga\nSeconda riga"));

  Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, QStringLiteral("10,20"));
  try {
    // Asked of the editor directly, a typed text is not parsed as coordinates but thrown to the
    // caller, who decides what it means.
    Editor().getPoint(QStringLiteral("P: "), 0, nullptr);
    ADD_FAILURE() << "the text answers as other input";
  } catch (const dk::DkEdOtherInput& other) {
    EXPECT_EQ(other.text(), QStringLiteral("10,20"));
  }
  // Through the command's typed input the same text is the point (10, 20).
  Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, QStringLiteral("10,20"));
  // Here the request goes through the command context's userIO, which turns the same text into
  // coordinates, so AskPoint records a point and no "other" event.
  Enter(QStringLiteral("TESTPT"));
  ASSERT_EQ(g_commands.points.size(), 1u);
  EXPECT_EQ(g_commands.points[0], (dk::DkPoint3{10, 20, 0}));
}

// A point asked while a text is asked: the inner request is answered, the outer one takes
// up again with the state the inner one left (a given point: the outer text request gives
// the text given last).
TEST_F(Host, RequestsNestAndTheOuterOneResumes) {
  dk::DkPoint3 innerPoint;
  // Runs from inside the loop of the getString below, so the outer request is already open when
  // the inner one starts.
  PostCall([&] {
    EXPECT_EQ(Editor().InputMode(), TQnEditor::imText);
    PostAt(DC_OP_LBUTTONDOWN, 40, 30);
    innerPoint = Editor().getPoint(QStringLiteral("Interno: "), 0, nullptr);
    // On return the inner request has put back the outer one's mode and prompt. Without that,
    // later input would be handled as if a point were still wanted.
    EXPECT_EQ(Editor().InputMode(), TQnEditor::imText);
    EXPECT_EQ(Editor().LastPrompt(), QStringLiteral("Testo: "));
  });
  // Empty because no text was ever given: the click that answered the inner request also ends the
  // outer one.
  EXPECT_EQ(Editor().getString(QStringLiteral("Testo: ")), QString());
  EXPECT_NEAR(innerPoint.x, 40, 0.5);
  // The outer prompt is restored for LastPrompt but not sent to the host a second time.
  EXPECT_EQ(log.Texts(2), (QStringList{"Testo: ", "Interno: "}));
  EXPECT_EQ(Editor().InputMode(), TQnEditor::imIdle);
  EXPECT_EQ(Editor().LastPrompt(), QString());
}

TEST_F(Host, GridSnapAndOrthoFilterThePoint) {
  engine::TheApp().dgnosnap = 1;
  // The grid step is 5 and the nearest grid point wins: 12.4 / 5 = 2.48 gives 10, and -7.6 / 5 =
  // -1.52 gives -10. Cutting off towards zero would give -5 for the second.
  dk::DkPoint3 p{12.4, -7.6, 0};
  Editor().FilterPoint(p);
  EXPECT_EQ(p, (dk::DkPoint3{10, -10, 0}));
  // A click goes through the same filter: a point on the grid.
  PostAt(DC_OP_LBUTTONDOWN, 12.4, -7.6);
  Enter(QStringLiteral("TESTPT"));
  ASSERT_EQ(g_commands.points.size(), 1u);
  // Asks only for a multiple of 5, not for 10 and -10. The click passes through a whole pixel, and
  // 12.4 and -7.6 lie so close to the midpoints 12.5 and -7.5 that rounding may tip them to the
  // neighbouring grid point.
  EXPECT_EQ(std::fmod(g_commands.points[0].x, 5.0), 0);
  EXPECT_EQ(std::fmod(g_commands.points[0].y, 5.0), 0);
  engine::TheApp().dgnosnap = 0;

  // Ortho applies to requests whose options ask for it, from the last point.
  Database().setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, 1);
  // Ortho measures from this point. At the origin the offsets are simply the coordinates: (3, 8)
  // has the larger y part and loses x, giving (0, 8); for (8, 8) the parts are equal and x is
  // kept, giving (8, 0).
  Editor().CommandContext()->setLastPoint({0, 0, 0});
  g_commands.pointOptions = TQnEditor::kOrthoA;
  std::vector<dk::DkPoint3> filtered;
  // The filter has to be called while TESTPT's request is open, as the request's options decide
  // whether ortho applies. The Esc at the end of the callback then closes the request.
  PostCall([&] {
    for (dk::DkPoint3 q : {dk::DkPoint3{3, 8, 0}, dk::DkPoint3{8, 8, 0}}) {
      Editor().FilterPoint(q);
      filtered.push_back(q);
    }
    Post(DC_OP_KEYDOWN, engine::vkEscape);
  });
  Interact(DC_OP_RUN_TEXT, 0, 0, 0, QStringLiteral("TESTPT¦0"));
  EXPECT_EQ(filtered, (std::vector<dk::DkPoint3>{{0, 8, 0}, {8, 0, 0}}));
  dk::DkPoint3 free{3, 8, 0};
  Editor().FilterPoint(free);  // no request: no ortho
  EXPECT_EQ(free, (dk::DkPoint3{3, 8, 0}));
}

TEST_F(Host, DrawingAidsToggleAndReportTheViewFlags) {
  // 4133 is 4096 + 37. The first F3 takes osmode to 0 and the second brings back 37, so the 4096
  // part does not survive being switched off and on.
  engine::TheApp().osmode = 4133;
  Interact(DC_OP_KEYDOWN, engine::vkF3);
  EXPECT_EQ(engine::TheApp().osmode, 0);
  Interact(DC_OP_KEYDOWN, engine::vkF3);
  EXPECT_EQ(engine::TheApp().osmode, 37);
  Interact(DC_OP_KEYDOWN, engine::vkF8);
  Interact(DC_OP_KEYDOWN, engine::vkF9);
  Interact(DC_OP_KEYDOWN, engine::vkF7);
  // Each key sends the new sum of flags. F3 off gives 0 and F3 on gives 2; F8 adds 4 for 6, F9
  // adds 1 for 7, and F7 adds 8 for 15.
  EXPECT_EQ(log.Texts(5), (QStringList{"0", "2", "6", "7", "15"}));
  engine::TheApp().osmode = 0;
  engine::TheApp().dgnosnap = 0;
}

TEST_F(Host, ZUndoesAndRedoesTheLastCommand) {
  const size_t before = ModelEntities();
  DwgCommandExecute(u"TESTLINE");
  EXPECT_EQ(ModelEntities(), before + 1);
  // The last argument chooses the direction: flags 0 undoes and flags 1 redoes. The count shows
  // that one step takes back the whole command.
  Interact(DC_OP_KEYDOWN, engine::vkZ, 0, 0);
  EXPECT_EQ(ModelEntities(), before);
  Interact(DC_OP_KEYDOWN, engine::vkZ, 0, 1);
  EXPECT_EQ(ModelEntities(), before + 1);
  Interact(DC_OP_KEYDOWN, engine::vkZ, 0, 1);  // nothing more to redo
  EXPECT_EQ(ModelEntities(), before + 1);
}

TEST_F(Host, EscWhenIdleUnselectsAndDeleteErasesWithPickFirst) {
  Interact(DC_OP_KEYDOWN, engine::vkEscape);
  // Esc outside a request has no one to throw to; it leaves the cancelled state behind instead.
  EXPECT_EQ(Editor().InputState(), TQnEditor::isCancelled);
  const QPoint onLeft = Pixel(0, 30);
  // Two pixels beside the left line, far from its ends, so that only this line is within reach.
  Interact(DC_OP_LBUTTONDOWN, onLeft.x() + 2, onLeft.y());
  ASSERT_EQ(Editor().WorkingSelectionSet()->numEntities(), 1u);
  const dk::DkObjectId picked = Editor().WorkingSelectionSet()->ids().front();
  EXPECT_TRUE(Dwg().FirstView()->isHighlighted(picked.handle));
  Interact(DC_OP_KEYDOWN, engine::vkEscape);
  EXPECT_TRUE(Editor().WorkingSelectionSet()->isEmpty());
  EXPECT_FALSE(Dwg().FirstView()->isHighlighted(picked.handle));
  // Removing the highlight has to make the device invalid, or the entity would go on looking
  // selected until something else caused a redraw.
  EXPECT_FALSE(Dwg().ActiveDevice()->isValid()) << "redrawn";

  // With pickfirst at 0 the click still fills the working set, but Delete does nothing and sends
  // no command line. Once pickfirst is 1, the second Delete erases that same line without a
  // further click.
  engine::TheApp().pickfirst = 0;
  Interact(DC_OP_LBUTTONDOWN, onLeft.x() + 2, onLeft.y());
  Interact(DC_OP_KEYDOWN, engine::vkDelete);
  EXPECT_FALSE(Database().peek(picked.handle)->isErased());
  EXPECT_EQ(log.Count(3), 0);
  engine::TheApp().pickfirst = 1;
  Interact(DC_OP_KEYDOWN, engine::vkDelete);
  // An erased entity can still be reached by its handle and only carries a mark, so the check asks
  // for the mark, not for a missing object.
  EXPECT_TRUE(Database().peek(picked.handle)->isErased());
  // Delete goes through the command line as "erase", with echo and code 3 like typed input.
  EXPECT_EQ(log.Texts(3), QStringList{QStringLiteral("erase")});
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("Command: erase")));
}

TEST_F(Host, DoubleClickRunsTheEditCommandAndCancelsThePendingRequest) {
  // Waits in the queue until TESTPT asks for its point. The edit command then runs inside that
  // request, and the request is cancelled afterwards, which gives the order TESTPT, DDAPF, cancel.
  Post(DC_OP_LBUTTONDBLCLK);
  Enter(QStringLiteral("TESTPT"));
  EXPECT_EQ(g_commands.events, (QStringList{"TESTPT", "DDAPF", "cancel"}));
  EXPECT_FALSE(log.Texts(2).contains(QStringLiteral("Command: DDAPF"))) << "no echo";

  // One text selected: "STEXTPF".
  g_commands.clear();
  const QPoint onText = Pixel(72, 41);
  Interact(DC_OP_LBUTTONDOWN, onText.x(), onText.y());
  ASSERT_EQ(Editor().WorkingSelectionSet()->numEntities(), 1u);
  // Nothing is pending this time, so the edit command runs directly. The selection decides its
  // name: DDAPF ran above with nothing selected, STEXTPF runs for a single text.
  Interact(DC_OP_LBUTTONDBLCLK);
  EXPECT_EQ(g_commands.events, QStringList{QStringLiteral("STEXTPF")});
}

TEST_F(Host, CommandLinesRunOneWordAndSettleTheWorkingSet) {
  // The leading underscore is dropped to find the command, while code 3 reports the line with it.
  Enter(QStringLiteral("_TESTNOTHING"));
  EXPECT_EQ(g_commands.events, QStringList{QStringLiteral("TESTNOTHING")});
  EXPECT_EQ(log.Texts(3), QStringList{QStringLiteral("_TESTNOTHING")});

  // Two words: nothing runs, the selection goes, code 3 still comes.
  const QPoint onLeft = Pixel(0, 30);
  Interact(DC_OP_LBUTTONDOWN, onLeft.x() + 2, onLeft.y());
  ASSERT_FALSE(Editor().WorkingSelectionSet()->isEmpty());
  g_commands.clear();
  log.calls.clear();
  // The blank makes the line more than a command name. It is not split into command and argument,
  // and without a command there is no echo under code 2.
  Enter(QStringLiteral("TESTNOTHING 1,2"));
  EXPECT_TRUE(g_commands.events.isEmpty());
  EXPECT_TRUE(Editor().WorkingSelectionSet()->isEmpty());
  EXPECT_EQ(log.Texts(3), QStringList{QStringLiteral("TESTNOTHING 1,2")});
  EXPECT_TRUE(log.Texts(2).isEmpty());

  log.calls.clear();
  Enter(QStringLiteral("nonesiste"));
  // The echo shows the line as typed, the message the name in capitals as it was looked up.
  EXPECT_EQ(log.Texts(2), (QStringList{"Command: nonesiste", "Comando sconosciuto \"NONESISTE\"."}));
  EXPECT_EQ(log.Texts(3), QStringList{QStringLiteral("nonesiste")});
  log.calls.clear();
  Enter(QStringLiteral("_"));
  EXPECT_EQ(log.Texts(2), (QStringList{"Command: ", "Comando sconosciuto \"\"."})) << "an empty name is unknown too";
  EXPECT_EQ(log.Texts(3), QStringList{QStringLiteral("_")});

  // A failing command is taken back and says why.
  const size_t before = ModelEntities();
  log.calls.clear();
  Enter(QStringLiteral("TESTFAIL"));
  // The line TESTFAIL appended before throwing is gone again.
  EXPECT_EQ(ModelEntities(), before);
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("Guasto di prova")));
  // Undo recording has to be on again after the rollback, otherwise later commands could no longer
  // be taken back.
  EXPECT_FALSE(Database().isUndoRecordingDisabled());

  // A command leaving a new pick-first set makes it the highlighted working set; one that
  // leaves it as it was ends with the working set emptied.
  Enter(QStringLiteral("TESTPICK"));
  ASSERT_EQ(Editor().WorkingSelectionSet()->numEntities(), 1u);
  // The working set and the highlight in the view are kept in step: what the command put into the
  // pick-first set is shown as selected without any click.
  EXPECT_TRUE(Dwg().FirstView()->isHighlighted(Editor().WorkingSelectionSet()->ids().front().handle));
  Enter(QStringLiteral("TESTNOTHING"));
  EXPECT_TRUE(Editor().WorkingSelectionSet()->isEmpty());
}

// After every command line the camera is written into the drawing's "*Active" viewport,
// leaving nothing to undo.
TEST_F(Host, CommandLinesWriteTheViewBackIntoTheDrawing) {
  ZoomDwg(view, 1);
  DwgCommandExecute(u"TESTNOTHING");
  const dk::DkSymbolTable* vports = Database().tableNamed(QStringLiteral("VPORT"));
  ASSERT_NE(vports, nullptr);
  const auto* active = dynamic_cast<const dk::DkRawTableRecord*>(Database().peek(vports->getAt(QStringLiteral("*Active")).handle));
  ASSERT_NE(active, nullptr);
  // Returns the first value stored under a DXF group code, or -1 when there is none. It reads the
  // live record on each call, so the calls after the second command see what that command wrote.
  auto group = [&](int code) {
    for (const auto& g : active->groups)
      if (g.first == code) return g.second.toDouble();
    return -1.0;
  };
  dk::DkGsView* camera = Dwg().FirstView();
  EXPECT_DOUBLE_EQ(group(40), camera->fieldHeight());
  // Groups 12 and 22 are the view centre in the viewport's own axes. They can be compared with the
  // camera's target directly because this is an unturned plan view, where those axes match the
  // world's.
  EXPECT_DOUBLE_EQ(group(12), camera->target().x);
  EXPECT_DOUBLE_EQ(group(22), camera->target().y);
  // Group 36 is the z part of the view direction; 1 means looking straight down.
  EXPECT_DOUBLE_EQ(group(36), 1);
  // Bit 1 of the view mode in group 71 stands for perspective and must be clear for a parallel
  // view.
  EXPECT_EQ(int(group(71)) & 1, 0);
  EXPECT_FALSE(Database().hasUndo());
  // A perspective view sets the view mode's perspective bit; the other bits stay.
  const int otherBits = int(group(71)) & ~1;
  // Only the final argument differs from the present camera, so a change in group 71 can come from
  // the projection alone.
  camera->setView(camera->position(), camera->target(), camera->upVector(), camera->fieldWidth(), camera->fieldHeight(), true);
  DwgCommandExecute(u"TESTNOTHING");
  EXPECT_EQ(int(group(71)), otherBits | 1);
  EXPECT_FALSE(Database().hasUndo());
  // A working set stored as something else is an error the command line reports.
  Editor().CommandContext()->setArbitraryData(dk::DkExEditorObject::kWorkingSelectionSet, 5);
  log.calls.clear();
  DwgCommandExecute(u"TESTNOTHING");
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("Tipo di oggetto errato")));
  // Taken out again so that the wrong type does not stay behind as the working set.
  Editor().CommandContext()->setArbitraryData(dk::DkExEditorObject::kWorkingSelectionSet, {});
}

// The view's up vector reaches the drawing as the "*Active" viewport's twist, which ezdxf reads
// back from the drawing saved as DXF; for a plan view ezdxf's own viewport transform turns the
// world's x axis onto the paper by that twist the way this view shows it on the screen. The
// view centre, taken along the axes that ezdxf's arbitrary-axis frame turned by the twist
// gives, lands on the camera's line of sight.
TEST_F(Host, CommandLinesWriteTheViewsTwistIntoTheDrawing) {
  // The direction points from the target to the camera, and the twist is in degrees. Looking
  // straight down, an up vector of (0.5, 0.866) leans 30 degrees clockwise from y and gives 30; an
  // up vector of -x is a quarter turn the other way and gives 270.
  struct Case {
    dk::DkPoint3 direction, up;
    double twist;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}, 0},          {{0, 0, 1}, {0.5, std::sqrt(0.75), 0}, 30},
      {{0, 0, 1}, {-1, 0, 0}, 270},       {{0, -1, 0}, {0, 0, 1}, 0},
      {{0, -1, 0}, {s, 0, s}, 45},        {{1, -1, 1}, {-1, 1, 2}, 0},
  };
  dk::DkGsView* camera = Dwg().FirstView();
  const QString dir = qntest::freshDir(QStringLiteral("twist"));
  for (const Case& c : cases) {
    // The target is lifted to z = 3 because a target on the world's xy plane could hide an error
    // in the part of the centre that comes from its height.
    const dk::DkPoint3 target{camera->target().x, camera->target().y, 3};
    camera->setView({target.x + c.direction.x, target.y + c.direction.y, target.z + c.direction.z}, target, c.up,
                    camera->fieldWidth(), camera->fieldHeight());
    // The command itself does nothing; it is run because a finished command line is what writes
    // the camera into the drawing.
    DwgCommandExecute(u"TESTNOTHING");
    const QString path = dir + QStringLiteral("/twist.dxf");
    dk::writeDxfFile(Database(), path, dk::DkDxfVersion::kAC1027);
    // Five numbers come back: the stored twist, the angle at which ezdxf shows the world's x axis,
    // and the view centre in world coordinates as x, y and z.
    const QStringList read =
        dctest::RunPython(QStringLiteral("import sys, math, ezdxf\n"
                                         "d = ezdxf.readfile(sys.argv[1])\n"
                                         "t = d.viewports.get('*Active')[0].dxf.view_twist\n"
                                         "vp = ezdxf.new().layout().add_viewport((0, 0), (10, 10), (0, 0), 10)\n"
                                         "vp.dxf.view_twist_angle = t\n"
                                         "x = vp.get_transformation_matrix().transform_direction((1, 0, 0))\n"
                                         "print(t, math.degrees(math.atan2(x.y, x.x)) % 360, end=' ')\n"
                                         "v = d.viewports.get('*Active')[0].dxf\n"
                                         "ocs, a = ezdxf.math.OCS(v.direction), math.radians(t)\n"
                                         "X = ocs.ux * math.cos(a) - ocs.uy * math.sin(a)\n"
                                         "Y = ocs.ux * math.sin(a) + ocs.uy * math.cos(a)\n"
                                         "c = ezdxf.math.Vec3(v.target) + X * v.center[0] + Y * v.center[1]\n"
                                         "print(c.x, c.y, c.z)\n"),
                          {path})
            .split(' ');
    // Stops the test before the list is indexed, and prints what the script gave, so that a failed
    // Python run can be recognised as such.
    ASSERT_EQ(read.size(), 5) << read.join(' ').toStdString();
    const dk::DkPoint3 off{read[2].toDouble() - target.x, read[3].toDouble() - target.y, read[4].toDouble() - target.z};
    const dk::DkPoint3 d = c.direction;
    // Cross product of the offset from the target with the view direction. It is zero exactly when
    // the offset runs along the line of sight, so the centre may differ from the target in depth
    // but not sideways.
    const dk::DkPoint3 across{off.y * d.z - off.z * d.y, off.z * d.x - off.x * d.z, off.x * d.y - off.y * d.x};
    EXPECT_NEAR(std::hypot(across.x, across.y, across.z), 0, 1e-6) << read.join(' ').toStdString();
    EXPECT_NEAR(read[0].toDouble(), c.twist, 1e-9) << "direction " << c.direction.x << "," << c.direction.y;
    // Only in plan views is the angle of the x axis compared. In the tilted cases the layout
    // viewport, which is given just the twist, would be looking from another direction.
    if (c.direction.x == 0 && c.direction.y == 0) {
      const dk::DkPoint3 worldX = camera->worldToEyeMatrix().applyVector({1, 0, 0});
      // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder brings it to the
      // script's range, so -90 becomes 270.
      EXPECT_NEAR(std::fmod(std::atan2(worldX.y, worldX.x) * 180 / dk::kPi + 360, 360), read[1].toDouble(), 1e-9)
          << read.join(QLatin1Char(' ')).toStdString();
    }
  }
  EXPECT_FALSE(Database().hasUndo());
}

// Zooming a drawing's "*Active" viewport to the extents frames them in the viewport's own
// turned axes about its own target: read back by ezdxf, the centre lies on the extents'
// centre and the height spans the extents as the turned view shows them.
TEST(DrawcoreViewport, ZoomToExtentsFollowsTheViewportsTwistAndTarget) {
  auto db = dk::DkDatabase::create();
  // The extents are 100 by 10 with their centre at (50, 5), so width and height cannot be mistaken
  // for each other.
  AddLine(*db, {0, 0, 0}, {100, 10, 0});
  const dk::DkSymbolTable* vports = db->tableNamed(QStringLiteral("VPORT"));
  auto* active = dynamic_cast<dk::DkRawTableRecord*>(db->peekMutable(vports->getAt(QStringLiteral("*Active")).handle));
  ASSERT_NE(active, nullptr);
  // Edits the raw record in place: twist 90 in group 51, target (5, 5) in 17 and 27, and aspect
  // ratio 2 in 41. With the quarter turn the 100 units decide the height, which gives 102 with the
  // 2 percent margin; ignoring the twist, width 100 at aspect 2 would need a height of only 50
  // before the margin.
  for (auto& g : active->groups) {
    if (g.first == 51) g.second = QStringLiteral("90.0");
    if (g.first == 17 || g.first == 27) g.second = QStringLiteral("5.0");
    if (g.first == 41) g.second = QStringLiteral("2.0");
  }
  ASSERT_TRUE(engine::ZoomDbExtents(db.get()));
  const QString path = qntest::freshDir(QStringLiteral("zoomed")) + QStringLiteral("/zoomed.dxf");
  dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1027);
  const QStringList read =
      dctest::RunPython(QStringLiteral("import sys, math, ezdxf\n"
                                       "v = ezdxf.readfile(sys.argv[1]).viewports.get('*Active')[0].dxf\n"
                                       "ocs, a = ezdxf.math.OCS(v.direction), math.radians(v.view_twist)\n"
                                       "X = ocs.ux * math.cos(a) - ocs.uy * math.sin(a)\n"
                                       "Y = ocs.ux * math.sin(a) + ocs.uy * math.cos(a)\n"
                                       "c = ezdxf.math.Vec3(v.target) + X * v.center[0] + Y * v.center[1]\n"
                                       "print(c.x, c.y, v.height)\n"),
                        {path})
          .split(' ');
  ASSERT_EQ(read.size(), 3) << read.join(' ').toStdString();
  // The script adds the target to the turned centre, so (50, 5) comes out only if the target (5,
  // 5) was subtracted when the centre was computed.
  EXPECT_NEAR(read[0].toDouble(), 50, 1e-6);
  EXPECT_NEAR(read[1].toDouble(), 5, 1e-6);
  // Turned a quarter, the 100 units along x stand upright on the screen.
  EXPECT_NEAR(read[2].toDouble(), 100 * 1.02, 1e-6);
}

// Counts the opens for change it is told of.
struct OpenCounter : dk::DkDatabaseReactor {
  int opened = 0;
  // Counts without looking at the object, as the test compares only how often two counters were
  // told.
  void objectOpenedForModify(const dk::DkObject&) override { ++opened; }
};

TEST(DrawcoreCmdReactor, LeavesTheDatabaseAtTheFirstChange) {
  auto db = dk::DkDatabase::create();
  // Made without a user input object, since nothing in this test asks for input.
  dk::DkDbCommandContext context(nullptr, db.get());
  OpenCounter before, after;
  db->addReactor(&before);
  {
    // Nested runs: both reactors leave the list while the database walks it.
    engine::CmdReactor outer(context);
    engine::CmdReactor inner(context);
    // Added last, so it stands behind both command reactors in the list, while the other counter
    // stands in front of them.
    db->addReactor(&after);
    EXPECT_FALSE(outer.Modified());
    // The first open for change makes both reactors note it and leave the list in the middle of
    // the walk. If the walk lost its place, the counter behind them would miss an open or be told
    // one twice, and the two counts would differ.
    AddLine(*db, {0, 0, 0}, {1, 1, 0});
    EXPECT_TRUE(outer.Modified());
    EXPECT_TRUE(inner.Modified());
    EXPECT_GT(before.opened, 0);
    EXPECT_EQ(after.opened, before.opened) << "a reactor behind them is told each open once";
  }
  // Both are gone now; a change after them must not reach them.
  AddLine(*db, {0, 0, 0}, {2, 2, 0});
  EXPECT_EQ(after.opened, before.opened);
  // The counters are destroyed before the database, being declared after it, so they have to be
  // taken off its list first.
  db->removeReactor(&after);
  db->removeReactor(&before);
}

TEST_F(Host, InteractionTextsSplitIntoNameEchoAndArguments) {
  // The parts are the name, the echo switch and the arguments. A 0 suppresses the echo, so code 2
  // stays silent; "3" and "1" are left as arguments.
  Interact(DC_OP_RUN_TEXT, 0, 0, 0, QStringLiteral("CSHEET¦0¦3¦1"));
  EXPECT_EQ(g_commands.events, QStringList{QStringLiteral("CSHEET")});
  EXPECT_EQ(g_commands.arguments, (QStringList{"3", "1"}));
  EXPECT_TRUE(log.Texts(2).isEmpty()) << "no echo";
  EXPECT_EQ(Dwg().CommandName(), QString());

  g_commands.clear();
  // An empty switch counts as echo wanted, and no arguments follow.
  Interact(DC_OP_RUN_TEXT, 0, 0, 0, QStringLiteral("CSHEET¦"));
  EXPECT_EQ(g_commands.events, QStringList{QStringLiteral("CSHEET")});
  EXPECT_TRUE(g_commands.arguments.isEmpty());
  EXPECT_EQ(log.Texts(2), QStringList{QStringLiteral("Command: CSHEET")});

  Interact(DC_OP_RUN_TEXT, 0, 0, 0, QStringLiteral("CSHEET¦1¦A¦¦B¦"));
  // An empty part between two separators is kept as an empty argument, but the separator at the
  // end does not add another one.
  EXPECT_EQ(g_commands.arguments, (QStringList{"A", "", "B"}));
  g_commands.clear();
  log.calls.clear();
  Interact(DC_OP_RUN_TEXT, 0, 0, 0, QStringLiteral("¦0¦X"));
  EXPECT_TRUE(g_commands.events.isEmpty());
  EXPECT_TRUE(log.calls.empty());
  // A text without a name is dropped before its arguments are stored, so "X" never arrives and the
  // list of the previous command is still there.
  EXPECT_EQ(Dwg().CommandArguments(), (QStringList{"A", "", "B"}));
}

TEST_F(Host, AnyInteractionTextOrCommandLineRunsNothingHarmful) {
  const QString huge(10000, QLatin1Char('A'));
  const QString texts[] = {QStringLiteral("¦¦¦"), QStringLiteral("\x01\x02\x7f"), huge, huge + QStringLiteral("¦0¦") + huge,
                           QStringLiteral("_"), QStringLiteral("\t"), QStringLiteral("TESTNOTHING\r\n")};
  // Each text goes through all three entrances. The last one would show up in the events if the
  // line end were trimmed away; as it stands, it matches no command.
  for (const QString& text : texts) {
    EXPECT_EQ(Interact(DC_OP_RUN_TEXT, 0, 0, 0, text), 1);
    EXPECT_EQ(Enter(text), 1);
    DwgCommandExecute(dctest::U(text).c_str());
  }
  EXPECT_TRUE(g_commands.events.isEmpty());
  EXPECT_EQ(Interact(999), 1);
  EXPECT_EQ(DwgInteract(nullptr, DC_OP_MOUSEMOVE, 1, 1, 0, nullptr), 0);
  // The address of something that is no view at all: the answer 0 has to come from comparing the
  // handle with the known views, as there is no drawing to read behind it.
  int notAView = 0;
  EXPECT_EQ(DwgInteract(reinterpret_cast<DcView*>(&notAView), DC_OP_KEYDOWN, 13, 0, 0, u"TESTNOTHING"), 0);
}

// The host frees the view from inside a request: the request unwinds with cancel, the view
// goes once it has, and nothing reaches the host after the free.
TEST_F(Host, AViewFreedDuringARequestGoesOnceTheRequestUnwinds) {
  PostCall([&] {
    // Called from within TESTPT's request, whose frames still use the view. The drawing stops
    // being the current one at once, but the object has to stay until those frames have unwound.
    FreeDwg(view);
    EXPECT_TRUE(engine::IsLiveView(view)) << "kept while its request waits";
    EXPECT_EQ(engine::CurrentDwg(), nullptr);
    // Emptied after the free, so the later check sees just what would reach the host from then on,
    // including the unwinding of the request.
    log.calls.clear();
  });
  Enter(QStringLiteral("TESTPT"));
  EXPECT_EQ(g_commands.events, (QStringList{"TESTPT", "cancel"}));
  EXPECT_FALSE(engine::IsLiveView(view));
  EXPECT_TRUE(log.calls.empty());
  // The handle is now stale, and the call has to recognise that without running the command.
  EXPECT_EQ(Interact(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, QStringLiteral("TESTNOTHING")), 0);
  FreeDwg(view);  // once more: nothing
  view = nullptr;
}

TEST_F(Host, SelectionByModeWithFilters) {
  std::vector<dk::DkObjectId> ids;
  const double c1[3] = {-5, -5, 0}, c2[3] = {5, 60, 0};
  // The mode is accepted in small letters and with an underscore. The box runs along the left line
  // and covers the start of the bottom one, and crossing is enough for both.
  EXPECT_EQ(engine::SelectEntities(QStringLiteral("_c"), c1, c2, nullptr, ids), engine::rcDone);
  EXPECT_EQ(ids.size(), 2u) << "both lines from the origin";
  // An unknown mode also empties the result list, which still held the two lines from the call
  // before.
  EXPECT_EQ(engine::SelectEntities(QStringLiteral("X"), c1, c2, nullptr, ids), engine::rcNothing);
  EXPECT_TRUE(ids.empty());

  // Entity-type filters: the kit's own in "C", by cloning in "I".
  engine::TResBuf* circles = engine::NewResBuf(engine::rtEntityType);
  // Six letters and the closing zero. OwnsText hands the array to the node, so freeing the list
  // frees the text as well; it must therefore come from new[].
  circles->resval.rstring = new char16_t[7]{u'C', u'I', u'R', u'C', u'L', u'E', 0};
  circles->OwnsText = 1;
  const double all1[3] = {-10, -10, 0}, all2[3] = {120, 60, 0};
  EXPECT_EQ(engine::SelectEntities(QStringLiteral("C"), all1, all2, circles, ids), engine::rcDone);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(Database().peek(ids[0].handle)->dxfName(), QStringLiteral("CIRCLE"));
  EXPECT_EQ(engine::SelectEntities(QStringLiteral("C"), all1, all2, nullptr, ids), engine::rcDone);
  auto pickfirst = std::make_shared<dk::DkSelectionSet>(&Database());
  for (const auto& id : ids) pickfirst->append(id);
  Editor().CommandContext()->setPickfirstSelectionSet(pickfirst);
  // "I" takes the pick-first set, so no points are needed. Its four members are the two lines, the
  // circle and the text.
  EXPECT_EQ(engine::SelectEntities(QStringLiteral("i"), nullptr, nullptr, nullptr, ids), engine::rcDone);
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(engine::SelectEntities(QStringLiteral("I"), nullptr, nullptr, circles, ids), engine::rcDone);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(Database().peek(ids[0].handle)->dxfName(), QStringLiteral("CIRCLE"));

  // Fences: one point selects nothing, other nodes are skipped, two points cross.
  engine::TResBuf* fence = engine::NewResBuf(engine::rtPoint2);
  // A single point makes no segment. With the second point the fence runs from (50, -5) to (50, 5)
  // and crosses the bottom line at (50, 0), while the circle begins only at y = 15.
  fence->resval.rpoint[0] = 50;
  fence->resval.rpoint[1] = -5;
  EXPECT_EQ(engine::SelectEntities(QStringLiteral("F"), fence, nullptr, nullptr, ids), engine::rcNothing);
  engine::TResBuf* other = engine::NewResBuf(engine::rtReal, fence);
  other->resval.rreal = 1;
  engine::TResBuf* end = engine::NewResBuf(engine::rtPoint2, other);
  end->resval.rpoint[0] = 50;
  end->resval.rpoint[1] = 5;
  EXPECT_EQ(engine::SelectEntities(QStringLiteral("f"), fence, nullptr, nullptr, ids), engine::rcDone);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(Database().peek(ids[0].handle)->dxfName(), QStringLiteral("LINE"));

  // ":S" and "" ask the user: a pick on the circle (and Enter for the many).
  PostAt(DC_OP_LBUTTONDOWN, 60, 25);
  EXPECT_EQ(engine::SelectEntities(QStringLiteral(":s"), nullptr, nullptr, nullptr, ids), engine::rcDone);
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("Selezione oggetto")));
  // Queued for one open selection: a pick on the circle, a pick near the bottom line, and an empty
  // Return that ends it.
  PostAt(DC_OP_LBUTTONDOWN, 60, 25);
  PostAt(DC_OP_LBUTTONDOWN, 30, 0.5);
  Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, QString());
  EXPECT_EQ(engine::SelectEntities(QString(), nullptr, nullptr, circles, ids), engine::rcDone);
  EXPECT_EQ(ids.size(), 1u) << "the line left out by the filter";
  Post(DC_OP_KEYDOWN, engine::vkEscape);
  // Here Esc leaves as an exception, unlike the point and keyword routines, which turn it into a
  // return code.
  EXPECT_THROW(engine::SelectEntities(QString(), nullptr, nullptr, nullptr, ids), dk::DkEdCancel);

  dk::DkObjectId picked;
  dk::DkPoint3 at;
  PostAt(DC_OP_LBUTTONDOWN, 60, 25);
  EXPECT_EQ(engine::SelectEntityAtPoint(QStringLiteral("Oggetto: "), &picked, &at), engine::rcDone);
  EXPECT_EQ(Database().peek(picked.handle)->dxfName(), QStringLiteral("CIRCLE"));
  PostAt(DC_OP_LBUTTONDOWN, 30, 30);
  // The click at (30, 30) hits nothing, and a miss is answered with the same code as a cancelled
  // pick.
  EXPECT_EQ(engine::SelectEntityAtPoint(QStringLiteral("Oggetto: "), &picked, &at), engine::rcCancelled);
  // The filter was passed to several calls and is still the caller's, so it is freed here. Freeing
  // the fence takes the two nodes linked behind it along.
  engine::FreeResBufList(circles);
  engine::FreeResBufList(fence);
}

TEST_F(Host, CommandLineOutputIsCutAndNeedsADrawing) {
  EXPECT_EQ(engine::CmdPrintf(L"%ls: %d", L"Fili", 12), engine::rcDone);
  EXPECT_EQ(log.Texts(2), QStringList{QStringLiteral("Fili: 12")});
  const std::wstring longText(2000, L'x');
  EXPECT_EQ(engine::CmdPrintf(L"%ls", longText.c_str()), engine::rcDone);
  // Longer output is cut at 1023 characters and still answered with rcDone, so a caller does not
  // learn of the loss.
  EXPECT_EQ(log.Texts(2).last().size(), 1023);
  engine::SetCurrentDwg(nullptr);
  log.calls.clear();
  // Without a current drawing the answers differ by routine: rcNothing for output and selection by
  // mode, rcCancelled for the single pick, irNoInput for the input routines. Null output pointers
  // are accepted on this path, and no prompt is sent.
  EXPECT_EQ(engine::CmdPrintf(L"%d", 1), engine::rcNothing);
  std::vector<dk::DkObjectId> ids;
  EXPECT_EQ(engine::SelectEntities(QStringLiteral("C"), nullptr, nullptr, nullptr, ids), engine::rcNothing);
  EXPECT_EQ(engine::SelectEntityAtPoint(QString(), nullptr, nullptr), engine::rcCancelled);
  EXPECT_EQ(engine::GetPointInput(nullptr, QString(), nullptr, false), engine::irNoInput);
  EXPECT_EQ(engine::GetStringInput(QString(), nullptr, 0), engine::irNoInput);
  EXPECT_TRUE(log.calls.empty());
  engine::SetCurrentDwg(&Dwg());
}

TEST_F(Host, InputRoutinesAnswerTheirCodes) {
  engine::InputState().keywordList = QStringLiteral("Alto Basso");
  // The keyword is matched regardless of case, and lastKeyword receives the spelling from the
  // list: "basso" becomes "Basso".
  Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, QStringLiteral("basso"));
  EXPECT_EQ(engine::GetPointInput(nullptr, QStringLiteral("P: "), nullptr, false), engine::irKeyword);
  EXPECT_EQ(engine::InputState().lastKeyword, QStringLiteral("Basso"));

  // Filled with question marks so that a missing terminator would show. Three units hold two
  // letters and the closing zero, which leaves "Ba" of "Basso".
  char16_t small[3] = {u'?', u'?', u'?'};
  Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, QStringLiteral("BASSO"));
  EXPECT_EQ(engine::GetKeywordInput(QStringLiteral("K: "), small, 3), engine::irReceived);
  EXPECT_EQ(QString::fromUtf16(small), QStringLiteral("Ba"));
  Post(DC_OP_KEYDOWN, engine::vkEscape);
  EXPECT_EQ(engine::GetKeywordInput(QStringLiteral("K: "), small, 3), engine::irCancelled);
  engine::ResetInputState();
  log.calls.clear();
  // The reset has removed the keyword list, and with nothing to choose from the routine returns
  // before it prompts or waits.
  EXPECT_EQ(engine::GetKeywordInput(QStringLiteral("K: "), small, 3), engine::irNothingAsked);
  EXPECT_TRUE(log.calls.empty()) << "no prompt";

  char16_t text[8] = {};
  Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, QStringLiteral("morsettiera"));
  EXPECT_EQ(engine::GetStringInput(QStringLiteral("T: "), text, 8), engine::irReceived);
  // Eight units hold seven characters and the zero, so "morsettiera" is cut after "morsett".
  EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("morsett"));

  // Options 132 and 136 with a base point and flags 32.
  engine::InputState().flags = 32;
  const dk::DkPoint3 base{1, 1, 0};
  for (const auto& [second, options] : {std::pair{false, 132}, std::pair{true, 136}}) {
    int seen = -1;
    // The options exist only while the request is open, so they are read from inside its loop,
    // before the click that ends it is queued. The start value -1 would show that the callback
    // never ran.
    PostCall([&, &seen = seen] {
      seen = Editor().PointOptions();
      PostAt(DC_OP_LBUTTONDOWN, 20, 20);
    });
    dk::DkPoint3 out;
    EXPECT_EQ(engine::GetPointInput(&base, QStringLiteral("P: "), &out, second), engine::irReceived);
    EXPECT_EQ(seen, options);
  }
  dk::DkPoint3 moved;
  EXPECT_TRUE(engine::TranslatePoint({1, 2, 3}, &moved, {10, 20, 30}));
  EXPECT_EQ(moved, (dk::DkPoint3{11, 22, 33}));
}

TEST_F(Host, ResultBuffersConvertByValueKind) {
  // Catches the message boxes of the conversions, so that they can be counted here.
  dctest::BoxLog boxes;
  const dk::DkResBufChain chain{dk::DkResBuf::ofText(1, QStringLiteral("testo")), dk::DkResBuf::ofReal(40, 2.5),
                                dk::DkResBuf::ofInt(70, 3), dk::DkResBuf::ofInt(90, 70000),
                                dk::DkResBuf::ofPoint(10, {1, 2, 3}), dk::DkResBuf::ofText(330, QStringLiteral("1F"))};
  engine::TResBuf* list = engine::ResBufFromOd(chain);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(QString::fromUtf16(list->resval.rstring), QStringLiteral("testo"));
  EXPECT_EQ(list->Next->resval.rreal, 2.5);
  EXPECT_EQ(list->Next->Next->resval.rint, 3);
  EXPECT_EQ(list->Next->Next->Next->resval.rlong, 70000);
  EXPECT_EQ(list->Next->Next->Next->Next->resval.rpoint[2], 3);
  const engine::TResBuf* name = list->Next->Next->Next->Next->Next;
  // The handle in group 330 has no conversion to an entity name. Its node still stands in the
  // list, with a zero name, and one box reports it.
  EXPECT_EQ(name->RestType, 330);
  EXPECT_EQ(name->resval.rlname[0], 0);
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("[Errore] Restype: 5006 (?" "?)"))) << boxes.boxes[0].toStdString();

  const dk::DkResBufChain back = engine::ResBufToOd(list);
  // The way back is stricter: six nodes give five, because the entity name is left out and a
  // second box appears. The order of the others is kept.
  EXPECT_EQ(back.size(), 5u) << "the entity name left out";
  EXPECT_EQ(boxes.boxes.size(), 2);
  EXPECT_EQ(back[0], chain[0]);
  EXPECT_EQ(back[4].point, (dk::DkPoint3{1, 2, 3}));
  engine::FreeResBufList(list);
  EXPECT_EQ(engine::ResBufFromOd({}), nullptr);

  // Filters: 5020 is group 0, 1001 gets its -3 marker, a binary group gives no chain.
  engine::TResBuf* filter = engine::NewTextResBuf(engine::rtEntityType, QStringLiteral("LINE"));
  engine::TResBuf* app = engine::NewTextResBuf(1001, QStringLiteral("QN"), filter);
  const auto converted = engine::FilterToOd(filter);
  ASSERT_TRUE(converted);
  // Two nodes become three, since the marker is put in just before the application name.
  ASSERT_EQ(converted->size(), 3u);
  EXPECT_EQ((*converted)[0], dk::DkResBuf::ofText(0, QStringLiteral("LINE")));
  EXPECT_EQ((*converted)[1].code, -3);
  EXPECT_EQ((*converted)[2], dk::DkResBuf::ofText(1001, QStringLiteral("QN")));
  // Linked behind the application name, this one node is enough to reject the whole filter: no
  // partial chain is returned, and the reason goes to the command line.
  engine::NewResBuf(310, app);
  log.calls.clear();
  EXPECT_FALSE(engine::FilterToOd(filter));
  ASSERT_EQ(log.Texts(2).size(), 1);
  EXPECT_TRUE(log.Texts(2)[0].startsWith(QStringLiteral("Dxf error code: "))) << log.Texts(2)[0].toStdString();
  EXPECT_TRUE(log.Texts(2)[0].endsWith(QStringLiteral(", type: 310")));
  engine::FreeResBufList(filter);
}
