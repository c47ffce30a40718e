// Layout templates measured into the article archive, which dbfread reads back, and the
// panel library's dialogs of the layout run.
#include "engine/tests/project_table_writer.h"

#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/layout/panel_dialogs.h"
#include "engine/layout/template_measure.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/win/library_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class TemplateMeasure : public ::testing::Test, protected engine_test::TProjectTableWriter {
 protected:
  static void SetUpTestSuite() { engine_test::UseFreshCommonFolder(); }
  void SetUp() override {
    ASSERT_TRUE(Load());
    db = dk::DkDatabase::create();
    engine::SetCurrentDrxDb(db.get());
  }
  void TearDown() override {
    engine::SetCurrentDrxDb(nullptr);
    qn::TextListFree(chain);
  }
  // A block drawn as one line from the origin to the corner.
  void AddBlock(const QString& name, const dk::DkPoint3& corner) {
    auto* blocks = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
    auto definition = std::make_unique<dk::DkBlockTableRecord>();
    definition->setName(name);
    const dk::DkObjectId id = blocks->add(std::move(definition));
    blocks->close();
    auto* block = db->open<dk::DkBlockTableRecord>(id, dk::DkOpenMode::kForWrite);
    auto line = std::make_unique<dk::DkLine>();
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
  const QString wide = QStringLiteral("MORSETTIERA_GRANDE_01");
  const QString deep = QStringLiteral("MORSETTIERA_GRANDE_02");
  AddBlock(wide, {120.00049, 30, 0.5});
  AddBlock(deep, {40, 20, 5});
  const QString path = Fill(u"D_070.DBF", {{{u"CODICE1", QStringLiteral("A1")}, {u"DWG_SAG", wide}},
                                           {{u"CODICE1", QStringLiteral("A2")}, {u"DWG_SAG", deep}},
                                           {{u"CODICE1", QStringLiteral("A3")}, {u"DWG_SAG", wide}},
                                           {{u"CODICE1", QStringLiteral("A4")}, {u"DWG_SAG", QStringLiteral("ALTRO")},
                                            {u"DIM_LAR", QStringLiteral("7")}}});
  ASSERT_FALSE(path.isEmpty());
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
  for (uint16_t& c : request->Code2) c = u'P';
  engine::ShowLayoutPanelList(*request);
  engine::ShowLayoutFrames();
  win::HMODULE panel = win::LoadLibrary(QStringLiteral("Panelform122.so"));
  ASSERT_TRUE(panel);
  const auto calls = reinterpret_cast<const char16_t* (*)()>(win::GetProcAddress(panel, "StubCalls"));
  ASSERT_TRUE(calls);
  EXPECT_EQ(QString::fromUtf16(calls()),
            QStringLiteral("QnPanelList(%1);DbTelaiShowModal;").arg(QString(512, u'P')));
}

}  // namespace
