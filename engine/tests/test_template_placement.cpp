// Template rows of the layout run: the module asks for templates one by one, the engine lines
// them up along the axis the user typed, against the module's scripted stand-in.
#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"
#include "engine/tests/layout_module_script.h"
#include "engine/tests/project_table_writer.h"

#include "engine/commands/qn_commands_module.h"
#include "engine/editor/view_object.h"
#include "engine/layout/template_placement.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstring>
#include <functional>
#include <tuple>

using dctest::NotifyLog;

namespace {

dctest::Sibling& Layoutmap() {
  static dctest::Sibling stub(QN_LAYOUTMAP_STUB);
  return stub;
}
TLayoutStubScript& Script() { return *Layoutmap().Proc<TLayoutStubScript* (*)()>("LayoutStubScript")(); }

// A template request: 20 wide and 10 high in real units, its insertion point its left edge,
// D = 10 and a gap of 10.
TLayoutStubStep Template(int32_t operation, const char* name = "K1", int32_t rowEnd = 0, int32_t centre = 0) {
  TLayoutStubStep step{0, operation};
  step.Place = true;
  step.Mode = 1;
  step.Divisor = 10;
  step.Gap = 10;
  step.RowEnd = rowEnd;
  step.CentreRow = centre;
  std::strcpy(step.Block, "TPL");
  std::strncpy(step.Name, name, 31);
  return step;
}

class TemplatePlacement : public ::testing::Test, protected dctest::HostWindow {
 protected:
  static void SetUpTestSuite() {
    if (!dk::DkModuleRegistry::instance().loadModule(engine::kQnCommandsModule)) throw std::runtime_error("no command module");
    engine_test::UseFreshCommonFolder();
  }
  void SetUp() override {
    OpenHostWindow(500, 300, QStringLiteral("QnTemplatePlacementHost"));
    log.ownerWindow = intptr_t(canvas);
    folder = qntest::freshDir(QStringLiteral("placement"));
    auto db = dk::DkDatabase::create();
    // The template and a generic box of unit size.
    for (const auto& [name, x, y] : {std::tuple{"TPL", 20.0, 10.0}, std::tuple{"SAGOMA1", 1.0, 1.0}}) {
      auto* blocks = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
      auto definition = std::make_unique<dk::DkBlockTableRecord>();
      definition->setName(QString::fromLatin1(name));
      const dk::DkObjectId blockId = blocks->add(std::move(definition));
      blocks->close();
      auto* btr = db->open<dk::DkBlockTableRecord>(blockId, dk::DkOpenMode::kForWrite);
      auto edge = std::make_unique<dk::DkLine>();
      edge->end = {x, y, 0};
      btr->appendEntity(std::move(edge));
      btr->close();
    }
    auto frame = std::make_unique<dk::DkLine>();
    frame->start = {-50, -50, 0};
    frame->end = {150, 100, 0};
    auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
    space->appendEntity(std::move(frame));
    space->close();
    const QString path = folder + QStringLiteral("/quadro.dxf");
    dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
    view = OpenDwg(dctest::U(path).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log, &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    Script() = TLayoutStubScript();
  }
  void TearDown() override {
    CloseHostWindow();
  }

  dk::DkDatabase& Db() { return *reinterpret_cast<engine::CDwg*>(view)->Database(); }
  // Insertion points of the live template references, in drawing order.
  std::vector<dk::DkPoint3> Placed() {
    std::vector<dk::DkPoint3> out;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const dk::DkObjectId& id : space->entityIds()) {
      const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle));
      if (reference && !reference->isErased()) out.push_back(reference->position);
    }
    return out;
  }
  void Steps(std::initializer_list<TLayoutStubStep> steps) {
    for (const TLayoutStubStep& step : steps) Script().Steps[Script().StepCount++] = step;
  }
  void Type(const QString& text) { Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, text); }
  void Run(std::function<void()> input) {
    QTimer::singleShot(0, [input] { input(); });
    DwgInteract(view, DC_OP_KEYDOWN, engine::vkReturn, 0, 0, dctest::U(QStringLiteral("DLAYOUT")).c_str());
    while (win::DispatchNextMessage()) {
    }
  }
  static std::vector<double> Xs(const std::vector<dk::DkPoint3>& points) {
    std::vector<double> out;
    for (const dk::DkPoint3& p : points) out.push_back(std::round(p.x * 1000) / 1000);
    return out;
  }

  NotifyLog log;
  QString folder;
};

// Templates 2 drawing units long with a gap of 1 follow each other every 3 units along the
// axis, scaled by 1 / D; the same axis typed from right to left grows the row to the left.
TEST_F(TemplatePlacement, TemplatesFollowEachOtherAlongTheAxis) {
  struct TCase {
    const char* First;
    const char* Second;
    std::vector<double> Expected;
  };
  for (const TCase& c : {TCase{"0,0", "100,0", {0, 3, 6}}, TCase{"100,0", "0,0", {100, 97, 94}}}) {
    SCOPED_TRACE(c.First);
    TearDown();
    SetUp();
    Steps({Template(0), Template(1), Template(1)});
    Run([&] {
      Type(QString::fromLatin1(c.First));
      Type(QString::fromLatin1(c.Second));
    });
    ASSERT_EQ(Script().Calls, 4);
    EXPECT_EQ(int32_t(Script().Seen[1].Result), 1);
    EXPECT_EQ(Xs(Placed()), c.Expected);
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const dk::DkObjectId& id : space->entityIds())
      if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle))) {
        EXPECT_DOUBLE_EQ(reference->scale.x, 0.1);
      }
  }
}

// The row end with centring moves the row by half the length left free; a template that no
// longer fits is erased and goes to the start of the next axis.
TEST_F(TemplatePlacement, RowEndCentresAndAFullRowAsksForANewAxis) {
  Steps({Template(0), Template(1, "K1", 2, 1)});
  Run([&] {
    Type(QStringLiteral("0,0"));
    Type(QStringLiteral("100,0"));
  });
  EXPECT_EQ(Xs(Placed()), (std::vector<double>{47, 50}));
  TearDown();
  SetUp();
  Steps({Template(0), Template(1), Template(1), Template(1)});
  Run([&] {
    Type(QStringLiteral("0,0"));
    Type(QStringLiteral("10,0"));
    Type(QStringLiteral("0,50"));
    Type(QStringLiteral("100,50"));
  });
  const std::vector<dk::DkPoint3> placed = Placed();
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(Xs(placed), (std::vector<double>{0, 3, 6, 0}));
  EXPECT_DOUBLE_EQ(placed[3].y, 50);
}

// An axis not given fails the request: the module reads 0 at the result.
TEST_F(TemplatePlacement, CancelledAxisReportsFailure) {
  Steps({Template(0), {0, 20}});
  Run([&] { Type(QString()); });
  ASSERT_EQ(Script().Calls, 3);
  EXPECT_EQ(int32_t(Script().Seen[1].Result), 0);
  EXPECT_TRUE(Placed().empty());
}

// A zeroed record asking for the template TPL in the mode, colour unchanged, no unique id.
std::unique_ptr<TLayoutRequest> Request(int32_t mode) {
  auto request = std::make_unique<TLayoutRequest>();
  std::memset(request.get(), 0, sizeof(TLayoutRequest));
  request->PlacementMode = mode;
  request->ColorIndex = -1;
  request->IdMode = 1;
  const char16_t block[] = u"TPL";
  std::memcpy(request->Block, block, sizeof block);
  return request;
}

// The placement itself on an area already chosen: the record's templates along a row of 100
// at offsets 0, 3, 6; a row end with centring moves them by half of the 91 left free.
TEST_F(TemplatePlacement, RowOfTemplatesAndItsCentring) {
  auto request = Request(1);
  request->ScaleDivisor = 10;
  request->Gap = 10;
  engine::CTemplatePlacement placement;
  placement.RowLength = 100;
  placement.End = {100, 0, 0};
  ASSERT_TRUE(placement.PlaceNextTemplate(*request));
  ASSERT_TRUE(placement.PlaceNextTemplate(*request));
  EXPECT_EQ(Xs(Placed()), (std::vector<double>{0, 3}));
  request->RowEnd = 2;
  request->CentreRow = 1;
  ASSERT_TRUE(placement.PlaceNextTemplate(*request));
  EXPECT_EQ(Xs(Placed()), (std::vector<double>{45.5, 48.5, 51.5}));
  EXPECT_TRUE(placement.RowMembers.empty());
}

// A mode whose area has no length (at an entity, unknown codes) takes the template in the
// fresh area instead of asking for areas without end.
TEST_F(TemplatePlacement, AreaWithoutLengthKeepsTheTemplate) {
  auto request = Request(7);
  engine::CTemplatePlacement placement;
  ASSERT_TRUE(placement.ChooseArea(*request));
  ASSERT_TRUE(placement.PlaceNextTemplate(*request));
  EXPECT_EQ(Placed().size(), 1u);
}

// A generic box takes its sizes over D; without a height it is square, and without a depth
// it keeps a Z of 1 / D rather than lying flat.
TEST_F(TemplatePlacement, GenericBoxTakesItsSizes) {
  auto request = Request(1);
  const char16_t box[] = u"sagoma1";
  std::memcpy(request->Block, box, sizeof box);
  request->Width = 20;
  engine::CTemplatePlacement placement;
  placement.RowLength = 100;
  ASSERT_TRUE(placement.PlaceNextTemplate(*request));
  EXPECT_EQ(int32_t(request->ScaleTemplates), 1);
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
  const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(space->entityIds().back().handle));
  ASSERT_NE(reference, nullptr);
  EXPECT_DOUBLE_EQ(reference->scale.x, 2);
  EXPECT_DOUBLE_EQ(reference->scale.y, 2);
  EXPECT_DOUBLE_EQ(reference->scale.z, 0.1);
}

}  // namespace
