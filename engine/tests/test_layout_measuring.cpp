// Layout templates measured into the article archive, which dbfread reads back, and the
// panel library's dialogs of the layout run.
#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"
#include "engine/tests/project_table_writer.h"

#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/commands/qn_commands_module.h"
#include "engine/editor/view_object.h"
#include "engine/env/engine_settings.h"
#include "engine/layout/layout_insertions.h"
#include "engine/layout/panel_dialogs.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/win/window.h"
#include "engine/layout/template_measure.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/win/library_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The utilities library takes the suite's folders at its first call: one for the process.
void UseCommonFolderOnce() {
  // The folder is made by the initializer of a local static, so the first call in the process runs
  // it and later calls do nothing. Both suites of this program that need the folder call this from
  // SetUpTestSuite, and either may come first.
  static const QString common = engine_test::UseFreshCommonFolder();
}

// A case gets a database of its own, made current for the engine, and the table writer it inherits
// to fill a project archive and read it back. The chain belongs to the fixture: a case adds to it,
// and TearDown frees it even when an assertion ended the case early.
class TemplateMeasure : public ::testing::Test, protected engine_test::TProjectTableWriter {
 protected:
  static void SetUpTestSuite() { UseCommonFolderOnce(); }
  void SetUp() override {
    ASSERT_TRUE(Load());
    db = dk::DkDatabase::create();
    engine::SetCurrentDrxDb(db.get());
  }
  void TearDown() override {
    // The engine was given the bare pointer of db, and db itself is destroyed with the fixture,
    // after this function. Taking the current database back first keeps the engine from holding a
    // pointer to a destroyed one.
    engine::SetCurrentDrxDb(nullptr);
    qn::TextListFree(chain);
  }
  // A block drawn as one line from the origin to the corner.
  void AddBlock(const QString& name, const dk::DkPoint3& corner) {
    auto* blocks = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
    auto definition = std::make_unique<dk::DkBlockTableRecord>();
    definition->setName(name);
    // The definition is moved into the table, so the id returned here is the way back to it. The
    // table is closed before the block is opened through that id.
    const dk::DkObjectId id = blocks->add(std::move(definition));
    blocks->close();
    auto* block = db->open<dk::DkBlockTableRecord>(id, dk::DkOpenMode::kForWrite);
    auto line = std::make_unique<dk::DkLine>();
    // The line's start keeps its default, the origin, so the block's extents are the corner
    // itself: a corner of (40, 20, 5) has to be measured as 40 wide, 20 high and 5 deep.
    line->end = corner;
    block->appendEntity(std::move(line));
    block->close();
  }
  size_t ModelSpaceCount() {
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
    return space ? space->entityIds().size() : 0;
  }

  std::unique_ptr<dk::DkDatabase> db;
  TAttr* chain = nullptr;
};

// Widths to three decimals, a flat template without depth, every article of a template, and
// names that share their first 20 characters kept apart; an unknown block changes nothing and
// no measuring reference stays in the drawing.
TEST_F(TemplateMeasure, StoresTheSizesOfEachTemplatesArticles) {
  // Both names have 21 characters and differ in the last one alone. A lookup cut at 20 characters
  // would find the same block for both and give their articles the same sizes.
  const QString wide = QStringLiteral("MORSETTIERA_GRANDE_01");
  const QString deep = QStringLiteral("MORSETTIERA_GRANDE_02");
  // 120.00049 becomes 120.000 at three decimals and reads back as 120.0. The thickness of 0.5 is
  // expected as depth 0.0, while the 5 of the other block below is stored as it is.
  AddBlock(wide, {120.00049, 30, 0.5});
  AddBlock(deep, {40, 20, 5});
  // A1 and A3 share one template, so a single measuring has to reach two rows that do not follow
  // each other. A4 names a template the chain does not ask for and already has a width of 7: its
  // row must come back untouched.
  const QString path = Fill(u"D_070.DBF", {{{u"CODICE1", QStringLiteral("A1")}, {u"DWG_SAG", wide}},
                                           {{u"CODICE1", QStringLiteral("A2")}, {u"DWG_SAG", deep}},
                                           {{u"CODICE1", QStringLiteral("A3")}, {u"DWG_SAG", wide}},
                                           {{u"CODICE1", QStringLiteral("A4")}, {u"DWG_SAG", QStringLiteral("ALTRO")},
                                            {u"DIM_LAR", QStringLiteral("7")}}});
  ASSERT_FALSE(path.isEmpty());
  // TextListAdd puts a new node in front, so this unknown name, added first, ends up last in the
  // chain. That is why the prompts expected below are "1", "1" and then an empty one.
  qn::TextListAdd(chain, QString(), QString(), QStringLiteral("NON_ESISTE"));
  qn::TextListAdd(chain, QString(), QString(), deep);
  qn::TextListAdd(chain, QString(), QString(), wide);
  const size_t before = ModelSpaceCount();

  engine::MeasureLayoutTemplates(chain);

  EXPECT_EQ(ModelSpaceCount(), before);
  QStringList prompts;
  for (const TAttr* node = chain; node; node = node->Next) prompts << qn::AttrPrompt(*node);
  EXPECT_EQ(prompts, QStringList({"1", "1", ""}));
  EXPECT_EQ(ReadByDbfread(path, QStringLiteral("CODICE1,DIM_LAR,DIM_ALT,DIM_PRO")).toStdString(),
            "CODICE1=A1;DIM_LAR=120.0;DIM_ALT=30.0;DIM_PRO=0.0\n"
            "CODICE1=A2;DIM_LAR=40.0;DIM_ALT=20.0;DIM_PRO=5.0\n"
            "CODICE1=A3;DIM_LAR=120.0;DIM_ALT=30.0;DIM_PRO=0.0\n"
            "CODICE1=A4;DIM_LAR=7;DIM_ALT=None;DIM_PRO=None");
}

// The panel list gets the record's whole list text even when the module left it without
// terminator; the frames archive opens with no argument.
TEST(LayoutPanelDialogs, OpenWithTheRecordsText) {
  auto request = std::make_unique<TLayoutRequest>();
  std::memset(request.get(), 0, sizeof(TLayoutRequest));
  // With the whole array filled there is no terminating zero to stop at, and a reader looking for
  // one would run on into the fields that follow. The call noted by the library has to carry 512
  // letters and nothing more.
  for (uint16_t& c : request->Code2) c = u'P';
  engine::ShowLayoutPanelList(*request);
  engine::ShowLayoutFrames();
  win::HMODULE panel = win::LoadLibrary(QStringLiteral("Panelform122.so"));
  ASSERT_TRUE(panel);
  // StubCalls gives the calls noted so far in one text, so both dialogs have to be shown before it
  // is asked. The expected text also fixes their order.
  const auto calls = reinterpret_cast<const char16_t* (*)()>(win::GetProcAddress(panel, "StubCalls"));
  ASSERT_TRUE(calls);
  EXPECT_EQ(QString::fromUtf16(calls()),
            QStringLiteral("QnPanelList(%1);DbTelaiShowModal;").arg(QString(512, u'P')));
}

// A code the carpentry archive does not know: the module's template block is placed where
// the user says, at the record's scale correction.
class LayoutInsertions : public ::testing::Test, protected dctest::HostWindow {
 protected:
  static void SetUpTestSuite() {
    if (!dk::DkModuleRegistry::instance().loadModule(engine::kQnCommandsModule)) throw std::runtime_error("no command module");
    UseCommonFolderOnce();
  }
  void SetUp() override {
    engine_test::TProjectTableWriter writer;
    ASSERT_TRUE(writer.Load());
    // The archive holds one article with another code, so the search for NIENTE runs over a real
    // row and ends without a match instead of failing on a missing table.
    ASSERT_FALSE(writer.Fill(u"DEF027.DBF", {{{u"CODICE2", QStringLiteral("ALTRO")}}}).isEmpty());
    OpenHostWindow(500, 300, QStringLiteral("QnLayoutInsertHost"));
    log.ownerWindow = intptr_t(canvas);
    folder = qntest::freshDir(QStringLiteral("insertions"));
    auto db = dk::DkDatabase::create();
    auto frame = std::make_unique<dk::DkLine>();
    frame->end = {1000, 600, 0};
    auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
    space->appendEntity(std::move(frame));
    space->close();
    auto* blocks = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
    auto definition = std::make_unique<dk::DkBlockTableRecord>();
    // The block is defined but no reference to it is drawn. After the run, a single reference in
    // model space can therefore only be the one that the insertion placed.
    definition->setName(QStringLiteral("TPLX"));
    const dk::DkObjectId id = blocks->add(std::move(definition));
    blocks->close();
    auto* block = db->open<dk::DkBlockTableRecord>(id, dk::DkOpenMode::kForWrite);
    auto line = std::make_unique<dk::DkLine>();
    line->end = {20, 10, 0};
    block->appendEntity(std::move(line));
    block->close();
    const QString path = folder + QStringLiteral("/quadro.dxf");
    dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
    // The view reads the file just written and works on a database of its own. The ids taken while
    // building belong to the local db, which ends with this function, so a case looks things up
    // through Db() instead.
    view = OpenDwg(dctest::U(path).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log, &dctest::NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    engine::SetLayoutScale(1);
    engine::EngineSettings().DragIniFile = folder + QStringLiteral("/DRAG01.INI");
  }
  void TearDown() override {
    if (view) FreeDwg(view);
    CloseHostWindow();
  }
  dk::DkDatabase& Db() { return *reinterpret_cast<engine::CDwg*>(view)->Database(); }

  dctest::NotifyLog log;
  QString folder;
};

TEST_F(LayoutInsertions, UnknownArticleTakesTheTemplateBlock) {
  auto request = std::make_unique<TLayoutRequest>();
  std::memset(request.get(), 0, sizeof(TLayoutRequest));
  // The text is copied without its terminator. That works because the record was zeroed before,
  // and as long as the text is shorter than the field; the length counts 16-bit units, hence the
  // 2.
  const auto set = [](uint16_t* field, const char16_t* text) { std::memcpy(field, text, std::char_traits<char16_t>::length(text) * 2); };
  set(request->Code2, u"NIENTE");
  set(request->Block, u"TPLX");
  // With the layout scale set to 1 in SetUp, this value alone decides the scale of the reference,
  // expected as 2 below.
  request->Width = 2;
  // The answer is queued before the call, since the insertion asks for a point and does not return
  // until it has one. The Return key carries the typed coordinates with it.
  Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, QStringLiteral("300,300"));
  engine::InsertLayoutArticle(*request);
  std::vector<const dk::DkBlockReference*> placed;
  for (const dk::DkObjectId& id : dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle))->entityIds())
    if (const auto* r = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle)); r && !r->isErased()) placed.push_back(r);
  const QString lines = log.Texts(2).join(u'|');
  ASSERT_EQ(placed.size(), 1u) << lines.toStdString();
  EXPECT_NEAR(placed[0]->position.x, 300, 1e-9);
  EXPECT_NEAR(placed[0]->position.y, 300, 1e-9);
  EXPECT_NEAR(placed[0]->scale.x, 2, 1e-9) << "the record's scale correction";
  EXPECT_TRUE(lines.contains(QStringLiteral("NIENTE"))) << lines.toStdString();
}

}  // namespace
