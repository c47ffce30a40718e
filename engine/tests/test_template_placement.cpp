// Template rows of the layout run: the module asks for templates one by one, the engine lines
// them up along the axis the user typed, against the module's scripted stand-in.
#include "engine/tests/layout_module_stand_in.h"
#include "engine/tests/layout_test_window.h"
#include "engine/tests/project_table_writer.h"
#include "engine/tests/tagged_block.h"

#include "engine/commands/qn_commands_module.h"
#include "engine/editor/view_object.h"
#include "engine/layout/record_fields.h"
#include "engine/layout/template_placement.h"
#include "engine/tables/drawn_table.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

using dctest::NotifyLog;

using dctest::Layoutmap;
using dctest::Script;
using dctest::Steps;
using dctest::Value;

namespace {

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

class TemplatePlacement : public dctest::LayoutTestWindow {
 protected:
  void SetUp() override {
    auto db = dk::DkDatabase::create();
    // The template and a generic box of unit size.
    AddBlock(*db, QStringLiteral("TPL"), {20, 10, 0});
    AddBlock(*db, QStringLiteral("SAGOMA1"), {1, 1, 0});
    AddLine(*db, {-50, -50, 0}, {150, 100, 0});
    OpenDrawing(*db, QStringLiteral("placement"), QStringLiteral("quadro.dxf"), QStringLiteral("QnTemplatePlacementHost"));
    Script() = TLayoutStubScript();
  }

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
  // A layout run with the input typed once it waits for it.
  void Run(std::function<void()> input) { LayoutTestWindow::Run(QStringLiteral("DLAYOUT"), std::move(input)); }
  static std::vector<double> Xs(const std::vector<dk::DkPoint3>& points) {
    std::vector<double> out;
    for (const dk::DkPoint3& p : points) out.push_back(std::round(p.x * 1000) / 1000);
    return out;
  }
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

// Templates whose geometry starts half a unit behind their insertion point: one of the same
// NOME as the previous goes on from its insertion side, one of a new NOME is moved to begin
// where its place begins.
TEST_F(TemplatePlacement, EqualNamesGoOnAndANewNameIsAligned) {
  AddBlock(Db(), QStringLiteral("OFS"), {15, 10, 0}, {-5, 0, 0});
  auto request = Request(1);
  engine::SetField(request->Block, 256, QStringLiteral("OFS"));
  request->ScaleDivisor = 10;
  engine::CTemplatePlacement placement;
  placement.RowLength = 100;
  placement.End = {100, 0, 0};
  for (const char* name : {"K1", "K1", "K2"}) {
    engine::SetField(request->Name, 256, QString::fromLatin1(name));
    ASSERT_TRUE(placement.PlaceNextTemplate(*request));
  }
  EXPECT_EQ(Xs(Placed()), (std::vector<double>{0.5, 2, 4}));
}

// A divisor that is no positive number counts as 10: templates at 1 / 10, never at 0 or NaN.
TEST_F(TemplatePlacement, DivisorThatIsNoPositiveNumberCountsAsTen) {
  for (const double divisor : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(divisor);
    auto request = Request(7);
    request->ScaleDivisor = divisor;
    engine::CTemplatePlacement placement;
    ASSERT_TRUE(placement.ChooseArea(*request));
    ASSERT_TRUE(placement.PlaceNextTemplate(*request));
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(space->entityIds().back().handle));
    ASSERT_NE(reference, nullptr);
    EXPECT_DOUBLE_EQ(reference->scale.x, 0.1);
  }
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

#include "engine/env/engine_settings.h"
#include "engine/layout/record_fields.h"
#include "engine/layout/template_texts.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/singleline/upe_link.h"

#include <QDir>

#include <cmath>

// The texts of placed templates: values, visibility and places of the tags, the fitted NOME,
// the group, the parent ids and the loads-file link.
namespace {

constexpr double kHalfTurn = 3.14159265358979323846;

const dk::DkAttribute* TemplateAttribute(dk::DkDatabase& db, const dk::DkObjectId& reference, const char* tag) {
  const auto* placed = dynamic_cast<const dk::DkBlockReference*>(db.peek(reference.handle));
  if (!placed) return nullptr;
  for (dk::DkHandle handle : placed->attributes()) {
    const auto* attribute = dynamic_cast<const dk::DkAttribute*>(db.peek(handle));
    if (attribute && attribute->tag == QLatin1String(tag)) return attribute;
  }
  return nullptr;
}

dk::DkObjectId LastReference(dk::DkDatabase& db) {
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db.peek(db.modelSpaceId().handle));
  const std::vector<dk::DkObjectId> ids = space->entityIds();
  for (auto it = ids.rbegin(); it != ids.rend(); ++it)
    if (dynamic_cast<const dk::DkBlockReference*>(db.peek(it->handle))) return *it;
  return {};
}

void SetText(uint16_t* field, const char16_t* text) { engine::SetField(field, 256, QString::fromUtf16(text)); }

// A plain template at the origin named "ABCDE" at height 5.
dk::DkObjectId NamedTemplate(TLayoutRequest& request) {
  dk::DkObjectId reference;
  EXPECT_TRUE(engine::InsertBlockReference(engine::FindBlockDefinition(QStringLiteral("TPL")), {0, 0, 0}, reference));
  SetText(request.Name, u"ABCDE");
  request.NameTextHeight = 5;
  return reference;
}

// Mode 1 shrinks the height to 95 % of the template over the text's length (a template half
// as long as the text: 47.5 %); 0 gives the record's height; 3 keeps the attribute's own;
// other modes fit the text across 95 % of the template around its anchor. No height, or a
// template without length, changes nothing.
TEST_F(TemplatePlacement, NameTextFitsTheTemplate) {
  double text = 0;  // the name's length at height 5, as the drawing measures it
  {
    auto request = Request(1);
    const dk::DkObjectId reference = NamedTemplate(*request);
    engine::LayOutTemplateTexts(*request, reference, {0, 0, 0}, {1, 1, 0}, 0);
    dk::DkPoint3 low{}, high{};
    ASSERT_TRUE(engine::GetEntityExtents(TemplateAttribute(Db(), reference, "NOME"), low, high));
    text = high.x - low.x;
    ASSERT_GT(text, 0);
  }
  struct TCase {
    int32_t Mode;
    double Height;
    double Length;  // of the template, in lengths of the text
    double ExpectedHeight;
    int ExpectedAlign;
  };
  const double added = 2;  // the height of an attribute the engine adds
  for (const TCase& c : {TCase{1, 5, 0.5, 5 * 0.475, 0}, TCase{0, 5, 0.5, 5, 0}, TCase{3, 5, 0.5, added, 0},
                         TCase{2, 5, 0.5, 5, 5}, TCase{1, 5, 0, 5, 0}, TCase{2, 5, 0, 5, 0}, TCase{1, 5, 2, 5, 0},
                         TCase{0, std::nan(""), 0.5, added, 0}, TCase{1, -1, 0.5, added, 0}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " height " << c.Height << " length " << c.Length);
    auto request = Request(1);
    const dk::DkObjectId reference = NamedTemplate(*request);
    request->NameFit = c.Mode;
    request->NameTextHeight = c.Height;
    const double length = c.Length * text;
    engine::LayOutTemplateTexts(*request, reference, {0, 0, 0}, {length, 1, 0}, 0);
    const dk::DkAttribute* name = TemplateAttribute(Db(), reference, "NOME");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, QStringLiteral("ABCDE"));
    EXPECT_NEAR(name->height, c.ExpectedHeight, 1e-9);
    EXPECT_EQ(name->hAlign, c.ExpectedAlign);
    if (c.ExpectedAlign == 5) {
      EXPECT_NEAR(name->position.x, -0.475 * length, 1e-9);
      EXPECT_NEAR(name->alignPoint.x, 0.475 * length, 1e-9);
    }
  }
}

// A generic box 2 by 2 in a horizontal and in a vertical row, with the NewLibrary setting:
// each tag beside the box at its multiple of the height, centred along the row, hidden as the
// record says (NOME hidden by 64, the descriptions shown, CODICE2 always hidden).
TEST_F(TemplatePlacement, TagsLineUpBesideTheBox) {
  struct TCase {
    double Angle;
    const char* Tag;
    double X, Y;
    bool Hidden;
    int Vertical;
  };
  const double up = kHalfTurn / 2;
  const TCase cases[] = {
      {0, "NOME", 1, 2.5, true, 1},        {0, "FUNZ1", 1, 5.5, true, 1},     {0, "UBIC1", 1, 4, true, 1},
      {0, "CROSS_REF", 1, 4, true, 1},     {0, "DESC1", 1, -0.75, false, 3},  {0, "DESC2", 1, -1.5, false, 3},
      {0, "NOTE", 1, -1.5, false, 3},      {0, "CODICE2", 1, -2.25, true, 3}, {up, "NOME", -2.5, 1, true, 1},
      {up, "FUNZ1", -5.5, 1, true, 1},     {up, "UBIC1", -4, 1, true, 1},     {up, "CROSS_REF", -4, 1, true, 1},
      {up, "DESC1", 0.75, 1, false, 3},    {up, "DESC2", 1.5, 1, false, 3},   {up, "NOTE", 1.5, 1, false, 3},
      {up, "CODICE2", 2.25, 1, true, 3},
  };
  engine::TQnEngineSettings& settings = engine::EngineSettings();
  const int32_t newLibrary = settings.NewLibrary;
  settings.NewLibrary = 1;
  for (double angle : {0.0, up}) {
    auto request = Request(1);
    const char16_t box[] = u"SAGOMA1";
    std::memcpy(request->Block, box, sizeof box);
    request->Operation = 8;
    request->Width = 20;
    request->NameTextHeight = 1;
    request->DescriptionTextHeight = 0.5;
    request->NameVisible = 1;
    SetText(request->Name, u"K1");
    SetText(request->Function, u"F");
    SetText(request->Location, u"U");
    SetText(request->Description1, u"Contattore");
    SetText(request->Code2, u"A12");
    engine::CTemplatePlacement placement;
    placement.RowLength = 100;
    placement.Angle = angle;
    ASSERT_TRUE(placement.PlaceNextTemplate(*request));
    const dk::DkObjectId reference = LastReference(Db());
    for (const TCase& c : cases) {
      if (c.Angle != angle) continue;
      SCOPED_TRACE(testing::Message() << c.Tag << " at " << angle);
      const dk::DkAttribute* attribute = TemplateAttribute(Db(), reference, c.Tag);
      ASSERT_NE(attribute, nullptr);
      EXPECT_NEAR(attribute->alignPoint.x, c.X, 1e-9);
      EXPECT_NEAR(attribute->alignPoint.y, c.Y, 1e-9);
      EXPECT_EQ(attribute->isInvisible(), c.Hidden);
      EXPECT_EQ(attribute->vAlign, c.Vertical);
      EXPECT_EQ(attribute->hAlign, 1);
      EXPECT_EQ(attribute->colorIndex(), 2);
    }
    EXPECT_EQ(TemplateAttribute(Db(), reference, "CODICE2")->text, QStringLiteral("A12"));
    EXPECT_EQ(TemplateAttribute(Db(), reference, "DESC1")->text, QStringLiteral("Contattore"));
    EXPECT_NEAR(TemplateAttribute(Db(), reference, "NOME")->height, 1, 1e-9);
    EXPECT_NEAR(TemplateAttribute(Db(), reference, "DESC2")->height, 0.5, 1e-9);
  }
  settings.NewLibrary = newLibrary;
}

// Outside the article operation a plain template gets its values but keeps its texts where
// its block put them, and has no CODICE2, DESC1 or DESC2 of its own; without function and
// location it gets no FUNZ1 and UBIC1; an unterminated name is cut at 255 characters.
TEST_F(TemplatePlacement, PlainTemplateTakesItsValuesInPlace) {
  auto request = Request(1);
  const dk::DkObjectId reference = NamedTemplate(*request);
  for (uint16_t& c : request->Name) c = u'N';
  SetText(request->Note, u"nota");
  engine::LayOutTemplateTexts(*request, reference, {0, 0, 0}, {2, 1, 0}, 0);
  const dk::DkAttribute* name = TemplateAttribute(Db(), reference, "NOME");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, QString(255, u'N'));
  EXPECT_EQ(name->hAlign, 0);
  EXPECT_DOUBLE_EQ(name->position.y, 0);
  ASSERT_NE(TemplateAttribute(Db(), reference, "NOTE"), nullptr);
  EXPECT_EQ(TemplateAttribute(Db(), reference, "NOTE")->text, QStringLiteral("nota"));
  EXPECT_NE(TemplateAttribute(Db(), reference, "CROSS_REF"), nullptr);
  for (const char* tag : {"FUNZ1", "UBIC1", "DESC1", "DESC2", "CODICE2", "GRUPPO"})
    EXPECT_EQ(TemplateAttribute(Db(), reference, tag), nullptr) << tag;
}

// The name of SAGOMA3 stays in the middle of the box at its own height; an additional tag of
// the settings takes its value and nothing else; keeping the texts sets the values alone.
TEST_F(TemplatePlacement, MiddleNameExtraTagsAndKeptTexts) {
  engine::TQnEngineSettings& settings = engine::EngineSettings();
  const int32_t newLibrary = settings.NewLibrary;
  settings.NewLibrary = 1;
  AddBlock(Db(), QStringLiteral("SAGOMA3"), {1, 1, 0});
  auto request = Request(1);
  const char16_t box[] = u"SAGOMA3";
  std::memcpy(request->Block, box, sizeof box);
  request->Width = request->Height = 20;
  request->NameTextHeight = 1;
  SetText(request->Name, u"K1");
  engine::CTemplatePlacement placement;
  placement.RowLength = 100;
  ASSERT_TRUE(placement.PlaceNextTemplate(*request));
  const dk::DkAttribute* name = TemplateAttribute(Db(), LastReference(Db()), "NOME");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->vAlign, 2);
  EXPECT_NEAR(name->alignPoint.x, 1, 1e-9);
  EXPECT_NEAR(name->alignPoint.y, 0, 1e-9);
  settings.NewLibrary = newLibrary;

  settings.UserTags[2] = QStringLiteral("MIO");
  auto plain = Request(1);
  const dk::DkObjectId reference = NamedTemplate(*plain);
  {
    auto* opened = Db().open<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite);
    engine::AddAttributeToReference(*opened, QStringLiteral("mio"), QString(), false);
    opened->close();
  }
  SetText(plain->ExtraTags[2], u"valore");
  SetText(plain->Note, u"nota");
  plain->KeepTexts = 1;
  engine::LayOutTemplateTexts(*plain, reference, {0, 0, 0}, {1, 1, 0}, 0);
  settings.UserTags[2].clear();
  const dk::DkAttribute* extra = TemplateAttribute(Db(), reference, "mio");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->text, QStringLiteral("valore"));
  const dk::DkAttribute* note = TemplateAttribute(Db(), reference, "NOTE");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text, QStringLiteral("nota"));
  EXPECT_TRUE(note->isInvisible()) << "kept texts keep their visibility";
  EXPECT_NEAR(TemplateAttribute(Db(), reference, "NOME")->height, 2, 1e-9) << "and their height";
}

// A layout run: the group and the module's parent ids of chain A, in chain order, as an
// outside reader finds them in the saved drawing.
TEST_F(TemplatePlacement, GroupAndParentIdsAreSaved) {
  TLayoutStubStep step = Template(0);
  std::strcpy(step.Related[0], "P1");
  std::strcpy(step.Related[1], "P2");
  step.SetText(offsetof(TLayoutRequest, Group), u"G7");
  Steps({step});
  Run([&] {
    Type(QStringLiteral("0,0"));
    Type(QStringLiteral("100,0"));
  });
  ASSERT_EQ(Placed().size(), 1u);
  const QString out = ReadSaved(QStringLiteral("import ezdxf, sys\n"
                                               "doc = ezdxf.readfile(sys.argv[1])\n"
                                               "for e in doc.modelspace().query('INSERT'):\n"
                                               "    print(e.get_attrib_text('GRUPPO'), e.get_attrib_text('NOME'))\n"
                                               "    print([(t.code, t.value) for t in e.get_xdata('QnLayoutParentIds')])\n"
                                               "print(len(doc.audit().errors))\n"),
                                QStringLiteral("saved.dxf"));
  EXPECT_EQ(out.trimmed(), QStringLiteral("G7 K1\n"
                                          "[(1000, 'P1'), (1000, 'P2')]\n"
                                          "0"));
}

// Id mode 3 links the template to the load named before the first separator, in the file
// named up to the next one, kept relative to the drawing's folder.
TEST_F(TemplatePlacement, LoadsFileLinkFromTheIdText) {
  auto request = Request(1);
  request->IdMode = 3;
  const QString file = folder + QStringLiteral("/Impianti/Prova.upex");
  engine::SetField(request->UniqueId, 256, QStringLiteral("M12\u00A6") + file + QStringLiteral("\u00A6resto"));
  engine::CTemplatePlacement placement;
  placement.RowLength = 100;
  ASSERT_TRUE(placement.PlaceNextTemplate(*request));
  const dk::DkObjectId reference = LastReference(Db());
  QString code, path;
  int32_t kind = 0;
  ASSERT_TRUE(engine::GetUpeLink(reference, code, kind, path));
  EXPECT_EQ(code, QStringLiteral("M12"));
  EXPECT_EQ(kind, -1);
  EXPECT_EQ(QDir::cleanPath(path), QDir::cleanPath(file));
  dk::DkXrecord* record = engine::GetEntityXrecord(reference, QStringLiteral("QNUPELINK"), dk::DkOpenMode::kForRead, false);
  ASSERT_NE(record, nullptr);
  const dk::DkResBufChain data = record->data();
  record->close();
  ASSERT_EQ(data.size(), 3u);
  EXPECT_FALSE(data[2].text.contains(folder)) << data[2].text.toStdString();
}

}  // namespace

namespace {

// Control-panel grids and guides: the drawing gains what they need (the grid table's anchor
// block, the HIDDEN linetype, a guide and templates already placed), picks are clicks.
class GridAndGuidePlacement : public TemplatePlacement {
 protected:
  void AddGridBlocks() {
    MakeTableAnchorBlock(Db());
    auto* linetypes = Db().open<dk::DkSymbolTable>(Db().linetypeTableId(), dk::DkOpenMode::kForWrite);
    if (!linetypes->has(QStringLiteral("HIDDEN"))) {
      auto hidden = std::make_unique<dk::DkLinetypeTableRecord>();
      hidden->setName(QStringLiteral("HIDDEN"));
      hidden->dashes = {6.35, -3.175};
      linetypes->add(std::move(hidden));
    }
    linetypes->close();
  }
  // A reference of TPL or of a guide 100 long drawn along its X axis; with a name it has NOME.
  dk::DkObjectId AddReference(const QString& block, const dk::DkPoint3& at, double rotation, double scale,
                              const char* name = nullptr) {
    AddBlock(Db(), block, {100, 0, 0});
    const dk::DkObjectId id = LayoutTestWindow::AddReference(Db(), block, QStringLiteral("0"), at, {{"NOME", name}});
    auto* opened = Db().open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    opened->rotation = rotation;
    opened->scale = {scale, scale, scale};
    opened->close();
    return id;
  }
  // The live references of the block: position and rotation, rounded.
  QStringList References(const QString& block) {
    QStringList out;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const dk::DkObjectId& id : space->entityIds()) {
      const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle));
      if (reference && !reference->isErased() && reference->blockName() == block)
        out << QString::asprintf("%g,%g %g", std::round(reference->position.x * 1000) / 1000,
                                 std::round(reference->position.y * 1000) / 1000, std::round(reference->rotation * 1000) / 1000);
    }
    return out;
  }
  // Model space as ezdxf reads it back: outlines, texts and references, each with its table id.
  QStringList ReadBack() {
    const QString script = QStringLiteral(
        "import sys, ezdxf\n"
        "def tab(e):\n"
        "  return ' '.join(v for c, v in e.get_xdata('QN_TABID') if c == 1000) if e.has_xdata('QN_TABID') else '-'\n"
        "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
        "  t = e.dxftype()\n"
        "  if t == 'LWPOLYLINE':\n"
        "    pts = ' '.join('%g,%g' % (p[0], p[1]) for p in e.get_points('xy'))\n"
        "    print('outline %s %s %s %s' % (e.dxf.linetype, 'closed' if e.closed else 'open', pts, tab(e)))\n"
        "  elif t == 'TEXT':\n"
        "    print('text %s %g,%g %g %s' % (e.dxf.text, e.dxf.insert.x, e.dxf.insert.y, e.dxf.height, tab(e)))\n"
        "  elif t == 'INSERT':\n"
        "    print('insert %s %g,%g %s' % (e.dxf.name, e.dxf.insert.x, e.dxf.insert.y, tab(e)))\n");
    return ReadSaved(script, QStringLiteral("read_back.dxf")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};

// A template in the grid of 3 columns and 2 rows of cells 40 x 20 (4 x 2 drawing units at
// D = 10), in the cell given, no gap.
TLayoutStubStep GridTemplate(int32_t operation, int32_t column, int32_t row) {
  TLayoutStubStep step = Template(operation);
  step.Mode = 3;
  step.Gap = 0;
  step.Set(offsetof(TLayoutRequest, GridColumns), int32_t(3))
      .Set(offsetof(TLayoutRequest, GridRows), int32_t(2))
      .Set(offsetof(TLayoutRequest, CellWidth), 40.0)
      .Set(offsetof(TLayoutRequest, CellHeight), 20.0)
      .Set(offsetof(TLayoutRequest, CellColumn), column)
      .Set(offsetof(TLayoutRequest, CellRow), row)
      .Set(offsetof(TLayoutRequest, SpanColumns), int32_t(1))
      .Set(offsetof(TLayoutRequest, SpanRows), int32_t(1));
  return step;
}

// 44 = 2: the outline of 3 x 4 by 2 x 2 dragged to the typed origin stays, HIDDEN, with the
// location text; the grid's table (kind 'H', named after the location, titled by the module)
// is anchored there and its id goes to the record; the templates sit centred in their cells,
// tagged with the table. A new grid asked with 44 = 1 takes the old anchor's place without a
// drag, leaves no outline and replaces the table.
TEST_F(GridAndGuidePlacement, DrawnGridKeepsItsOutlineAndTable) {
  AddGridBlocks();
  TLayoutStubStep keepOutline{0, 7};
  keepOutline.Set(offsetof(TLayoutRequest, NewGrid), int32_t(2))
      .SetText(offsetof(TLayoutRequest, Location), u"Q1")
      .SetText(offsetof(TLayoutRequest, GridTitle), u"Quadro A")
      .Set(offsetof(TLayoutRequest, TitleTextHeight), 2.5);
  TLayoutStubStep replace{0, 7};
  replace.Set(offsetof(TLayoutRequest, NewGrid), int32_t(1));
  Steps({keepOutline, GridTemplate(0, 0, 0), GridTemplate(0, 1, 1), replace, GridTemplate(0, 0, 0)});
  Run([&] { Type(QStringLiteral("10,50")); });
  ASSERT_EQ(Script().Calls, 6);
  const TLayoutRequest& first = Script().Seen[2];
  EXPECT_EQ(int32_t(first.Result), 1);
  EXPECT_EQ(int32_t(first.NewGrid), 0);
  EXPECT_DOUBLE_EQ(double(first.GridX), 10);
  EXPECT_DOUBLE_EQ(double(first.GridY), 50);
  const QString firstId = engine::FieldText(first.GridTableId);
  const QString secondId = engine::FieldText(Script().Seen[5].GridTableId);
  ASSERT_FALSE(firstId.isEmpty());
  ASSERT_FALSE(secondId.isEmpty());
  EXPECT_NE(firstId, secondId);
  EXPECT_EQ(int32_t(Script().Seen[5].Result), 1);

  // In drawing order; the first anchor and the second outline are gone.
  EXPECT_EQ(ReadBack(), (QStringList{
                            QStringLiteral("outline HIDDEN closed 10,50 22,50 22,46 10,46 ") + firstId,
                            QStringLiteral("text Q1 10,50 2.5 ") + firstId,
                            QStringLiteral("insert TPL 11,49 ") + firstId,
                            QStringLiteral("insert TPL 15,47 ") + firstId,
                            QStringLiteral("insert TABRIF 10,50 ") + secondId,
                            QStringLiteral("insert TPL 11,49 ") + secondId,
                        }));

  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
  int anchors = 0;
  for (const dk::DkObjectId& id : space->entityIds()) {
    const auto* entity = dynamic_cast<const dk::DkEntity*>(Db().peek(id.handle));
    if (!entity || entity->isErased() || !engine::IsReferenceTable(*entity)) continue;
    ++anchors;
    engine::CQnTableBase table;
    table.LoadFromEntity(*entity);
    EXPECT_EQ(table.TableId, 'H');
    EXPECT_EQ(QString::fromUtf16(table.UserString), QStringLiteral("Pannello di comando Q1"));
    EXPECT_EQ(QString::fromUtf16(table.TableTitle), QStringLiteral("Quadro A"));
  }
  EXPECT_EQ(anchors, 1);
}

// The grid's drag cancelled (Escape): the request fails, nothing of the grid stays, and the template the
// module asks next in the same grid is not placed either.
TEST_F(GridAndGuidePlacement, CancelledGridDrawsAndPlacesNothing) {
  AddGridBlocks();
  TLayoutStubStep newGrid{0, 7};
  newGrid.Set(offsetof(TLayoutRequest, NewGrid), int32_t(2));
  Steps({newGrid, GridTemplate(0, 0, 0), GridTemplate(1, 0, 0)});
  Run([&] { Post(DC_OP_KEYDOWN, engine::vkEscape); });
  ASSERT_EQ(Script().Calls, 4);
  EXPECT_EQ(int32_t(Script().Seen[2].Result), 0);
  EXPECT_TRUE(engine::FieldText(Script().Seen[3].GridTableId).isEmpty());
  EXPECT_EQ(ReadBack(), QStringList());
}

// Without a drawn grid the cells follow each other at the sizes the record holds (40 x 20,
// not over D: the cell picked in the drawing): 3 x 2 fills (0,0), (1,0), (2,0), (0,1), (1,1),
// (2,1), each template centred in its cell when the next cell is chosen or the row ends; a row
// end starts again at the first cell.
TEST_F(GridAndGuidePlacement, CellsFollowEachOtherWithoutATable) {
  auto request = Request(3);
  request->ScaleDivisor = 10;
  request->GridColumns = 3;
  request->GridRows = 2;
  request->CellWidth = 40;
  request->CellHeight = 20;
  engine::CTemplatePlacement placement;
  for (int cell = 0; cell < 7; ++cell) {
    request->RowEnd = cell == 5 ? 2 : 0;
    ASSERT_TRUE(placement.ChooseArea(*request)) << cell;
    ASSERT_TRUE(placement.PlaceNextTemplate(*request)) << cell;
  }
  EXPECT_EQ(References(QStringLiteral("TPL")),
            (QStringList{"19,-10 0", "59,-10 0", "99,-10 0", "19,-30 0", "59,-30 0", "99,-30 0", "0,-10 0"}));
}

// Grid counts and cell sizes that are no usable numbers: the cell is refused and no template
// joins the one already placed, neither by a new cell nor in the refused one.
TEST_F(GridAndGuidePlacement, UnusableGridPlacesNothingMore) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* What;
    std::function<void(TLayoutRequest&)> Spoil;
  };
  const TCase cases[] = {
      {"columns 0", [](TLayoutRequest& r) { r.GridColumns = 0; }},
      {"columns -5", [](TLayoutRequest& r) { r.GridColumns = -5; }},
      {"width 0", [](TLayoutRequest& r) { r.CellWidth = 0; }},
      {"width -5", [](TLayoutRequest& r) { r.CellWidth = -5; }},
      {"width NaN", [nan](TLayoutRequest& r) { r.CellWidth = nan; }},
      {"height NaN", [nan](TLayoutRequest& r) { r.CellHeight = nan; }},
      {"height infinite", [](TLayoutRequest& r) { r.CellHeight = std::numeric_limits<double>::infinity(); }},
      {"new grid of 0 rows", [](TLayoutRequest& r) { r.NewGrid = 1, r.GridRows = 0; }},
      {"new grid of -5 columns", [](TLayoutRequest& r) { r.NewGrid = 1, r.GridColumns = -5; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const size_t before = References(QStringLiteral("TPL")).size();
    auto request = Request(3);
    request->GridColumns = 3;
    request->GridRows = 2;
    request->CellWidth = 40;
    request->CellHeight = 20;
    engine::CTemplatePlacement placement;
    ASSERT_TRUE(placement.ChooseArea(*request));
    ASSERT_TRUE(placement.PlaceNextTemplate(*request));
    c.Spoil(*request);
    EXPECT_FALSE(placement.ChooseArea(*request));
    EXPECT_FALSE(placement.PlaceNextTemplate(*request));
    EXPECT_EQ(References(QStringLiteral("TPL")).size(), before + 1);
  }
}

// On a guide 100 long the row takes the free part at the guide's end: up to the template
// already on it (0 to 2), so the new ones go to 2 and 5; a guide turned by 2 rad runs up
// (pi / 2) and takes its templates turned so, from its free start.
TEST_F(GridAndGuidePlacement, TemplatesFillTheFreeEndOfAGuide) {
  struct TCase {
    double Rotation;
    bool Occupied;
    dk::DkPoint3 Click;
    QStringList Expected;
  };
  const double up = std::round(3.14159265358979 / 2 * 1000) / 1000;
  const double rise = 100 * std::sin(2.0);
  for (const TCase& c : {TCase{0, true, {50, 20, 0}, {"2,20 0", "5,20 0"}},
                         TCase{2.0, false, {-20.807, 20 + rise / 2, 0},
                               {QString::asprintf("0,20 %g", up), QString::asprintf("0,23 %g", up)}}}) {
    SCOPED_TRACE(c.Rotation);
    TearDown();
    SetUp();
    AddReference(QStringLiteral("GUIDE_35"), {0, 20, 0}, c.Rotation, 1);
    if (c.Occupied) AddReference(QStringLiteral("TPL"), {0, 20, 0}, 0, 0.1, "K0");
    DrawDwg(view);
    TLayoutStubStep first = Template(0), next = Template(1);
    first.Mode = next.Mode = 4;
    Steps({first, next});
    Run([&] { Click(c.Click.x, c.Click.y); });
    ASSERT_EQ(Script().Calls, 3);
    EXPECT_EQ(int32_t(Script().Seen[1].Result), 1);
    QStringList placed = References(QStringLiteral("TPL"));
    if (c.Occupied) placed.removeFirst();
    EXPECT_EQ(placed, c.Expected);
  }
}

}  // namespace
