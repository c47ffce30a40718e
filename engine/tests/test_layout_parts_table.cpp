// The panel parts table where the layout module is missing: run from a program folder that
// holds no layout module, TABQUADRO draws the titles and no row, and no symbol is numbered.
#include "engine/tests/layout_test_window.h"

#include "engine/sheets/sheet_layers.h"
#include "engine/tables/drawn_table.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/win/message_presenter.h"

namespace {

class PartsTableWithoutLayoutModule : public dctest::LayoutTestWindow {
 protected:
  void SetUp() override {
    auto db = dk::DkDatabase::create();
    AddLayers(*db, {"D_000001"});
    // The definition of the table's reference block is in the drawing beforehand; the run is
    // expected to place one reference of it where the user puts the table.
    AddBlock(*db, engine::kTableReferenceBlock);
    AddReference(*db, QStringLiteral("TPL"), QStringLiteral("D_000001"), {100, 50, 0}, {{"NOME", "K1"}});
    OpenDrawing(*db, QStringLiteral("partstable"), QStringLiteral("quadro.dxf"), QStringLiteral("QnPartsTableHost"));
    // This works on the view's database, so it has to follow OpenDrawing; the local db was only
    // the source of the file.
    engine::SetCurrentLayer(QStringLiteral("D_000001"), &Db());
  }
};

TEST_F(PartsTableWithoutLayoutModule, TitlesOnly) {
  // The presenter collects the message boxes while it lives, so it must exist before the command
  // runs. One box is expected, and it has to name the missing module.
  win::ScriptedMessagePresenter boxes;
  Run(QStringLiteral("TABQUADRO"), [this] { Type(QStringLiteral("20,200")); });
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
      // The anchor stands exactly at the typed point, 20,200. It is skipped afterwards, so that
      // its own attributes do not mix with those of the part.
      EXPECT_EQ(reference->position, (dk::DkPoint3{20, 200, 0}));
      continue;
    }
    for (dk::DkHandle h : reference->attributes()) {
      const auto* attribute = dynamic_cast<const dk::DkAttribute*>(Db().peek(h));
      // An invisible attribute is listed with " hidden" behind its tag. A number given to the
      // symbol as a further attribute, shown or hidden, would lengthen the list, so a list of NOME
      // alone means that nothing was added.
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
