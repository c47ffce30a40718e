// The panel parts table where the layout module is missing: run from a program folder that
// holds no layout module, TABQUADRO draws the titles and no row, and no symbol is numbered.
#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"
#include "engine/tests/project_table_writer.h"

#include "engine/commands/qn_commands_module.h"
#include "engine/editor/view_object.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/tables/drawn_table.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <gtest/gtest.h>

using dctest::NotifyLog;

namespace {

class PartsTableWithoutLayoutModule : public ::testing::Test, protected dctest::HostWindow {
 protected:
  static void SetUpTestSuite() {
    if (!dk::DkModuleRegistry::instance().loadModule(engine::kQnCommandsModule)) throw std::runtime_error("no command module");
    engine_test::UseFreshCommonFolder();
  }
  void SetUp() override {
    OpenHostWindow(500, 300, QStringLiteral("QnPartsTableHost"));
    log.ownerWindow = intptr_t(canvas);
    const QString folder = qntest::freshDir(QStringLiteral("partstable"));
    auto db = dk::DkDatabase::create();
    auto* layers = db->open<dk::DkSymbolTable>(db->layerTableId(), dk::DkOpenMode::kForWrite);
    auto layer = std::make_unique<dk::DkLayerTableRecord>();
    layer->setName(QStringLiteral("D_000001"));
    layers->add(std::move(layer));
    layers->close();
    auto* blocks = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
    for (const QString& name : {engine::kTableReferenceBlock, QStringLiteral("TPL")}) {
      auto definition = std::make_unique<dk::DkBlockTableRecord>();
      definition->setName(name);
      blocks->add(std::move(definition));
    }
    const dk::DkObjectId part = blocks->getAt(QStringLiteral("TPL"));
    blocks->close();
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = part.handle;
    reference->setLayer(QStringLiteral("D_000001"));
    auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
    const dk::DkObjectId id = space->appendEntity(std::move(reference));
    space->close();
    auto* opened = db->open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    auto nome = std::make_unique<dk::DkAttribute>();
    nome->tag = QStringLiteral("NOME");
    nome->text = QStringLiteral("K1");
    opened->appendAttribute(std::move(nome));
    opened->close();
    const QString path = folder + QStringLiteral("/quadro.dxf");
    dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
    view = OpenDwg(dctest::U(path).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log, &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    engine::SetCurrentLayer(QStringLiteral("D_000001"), &Db());
  }
  void TearDown() override { CloseHostWindow(); }

  dk::DkDatabase& Db() { return *reinterpret_cast<engine::CDwg*>(view)->Database(); }

  NotifyLog log;
};

TEST_F(PartsTableWithoutLayoutModule, TitlesOnly) {
  win::ScriptedMessagePresenter boxes;
  Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, QStringLiteral("20,200"));
  DwgInteract(view, DC_OP_KEYDOWN, engine::vkReturn, 0, 0, dctest::U(QStringLiteral("TABQUADRO")).c_str());
  while (win::DispatchNextMessage()) {
  }
  QStringList texts;
  int anchors = 0;
  QStringList partTags;
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
  for (const dk::DkObjectId& id : space->entityIds()) {
    const dk::DkObject* object = Db().peek(id.handle);
    if (const auto* text = dynamic_cast<const dk::DkText*>(object)) texts << text->text;
    const auto* reference = dynamic_cast<const dk::DkBlockReference*>(object);
    if (!reference) continue;
    if (reference->blockName() == engine::kTableReferenceBlock) {
      ++anchors;
      EXPECT_EQ(reference->position, (dk::DkPoint3{20, 200, 0}));
      continue;
    }
    for (dk::DkHandle h : reference->attributes()) {
      const auto* attribute = dynamic_cast<const dk::DkAttribute*>(Db().peek(h));
      partTags << attribute->tag + (attribute->isInvisible() ? QStringLiteral(" hidden") : QString());
    }
  }
  EXPECT_EQ(anchors, 1);
  EXPECT_EQ(texts, (QStringList{"Nr.", "Utenza", "Codice articolo", "Denominazione 1", "Denominazione 2"}));
  EXPECT_EQ(partTags, QStringList{"NOME"}) << "nothing numbered";
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Layoutmap122"))) << boxes.shown()[0].text.toStdString();
}

}  // namespace
