// Whole sheets renamed, and the host's sheet list imposed on a drawing through operation 8.
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/headless/headless_db.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_frame.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/single_line_item.h"
#include "engine/singleline/upe_link.h"
#include "common/trees/text_list.h"
#include "engine/util/library_blocks.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_tables.h"

#include "qn_box_log.h"
#include "qn_test_env.h"
#include "tagged_block.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Each test gets an empty drawing in memory, made the current one, holding only the title block
// definition its sheets need. The helpers fall into two groups: Sheet, Draw and MakeBlock put
// things in, while HasLayer, Title and Record read back the three places where a sheet leaves its
// trace.
class SheetList : public ::testing::Test {
 protected:
  // CreateNewSheet and RenameSheet take no database argument, so the drawing has to be made
  // current here before a test uses them. NCART then names the block that is looked up as title
  // block. If the final check fails, gtest does not run the test body.
  void SetUp() override {
    db_ = dk::DkDatabase::create();
    db_->setFileName(QStringLiteral("/prj/plant.dwg"));
    SetCurrentDrxDb(db_.get());
    // The slash is added by hand because freshDir returns a path without one, as the ini path in
    // InstructionList shows.
    EngineSettings().UserDataDir = qntest::freshDir(QStringLiteral("userdata")) + QLatin1Char('/');
    MakeBlock(QStringLiteral("CART"), {"TITOLO"});
    ASSERT_TRUE(SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("CART"), db_.get()));
  }
  // Runs before db_ is destroyed, so the engine is not left with a pointer to a freed drawing.
  // Setting it to null twice is harmless, which RenameSheet relies on.
  void TearDown() override { SetCurrentDrxDb(nullptr); }

  dk::DkObjectId MakeBlock(const QString& name, const QStringList& tags = {}) { return MakeTaggedBlock(*db_, name, tags); }
  // A sheet as the host's drawings have it: layers, record, title block with its title.
  void Sheet(const QString& sheet, const QString& location, const QString& title = {}) {
    // A fatal check in a helper leaves only the helper: the test records the failure and carries
    // on without this sheet.
    ASSERT_TRUE(CreateNewSheet(1, sheet, 0, location, QString()));
    dk::DkObjectId reference;
    ASSERT_TRUE(FindSheetTitleBlock(reference, sheet, db_.get()));
    // The default title carries the original sheet text, so after a renumbering "Foglio 9" found
    // on sheet 4 tells which sheet went there.
    SetBlockAttribute(reference, QStringLiteral("TITOLO"), title.isEmpty() ? QStringLiteral("Foglio ") + sheet : title);
  }
  bool HasLayer(const QString& name) { return !GetLayerId(name, db_.get()).isNull(); }
  // A sheet without a title block gives a null string, so a comparison with an expected title
  // fails with a message and nothing is read through an unset id.
  QString Title(const QString& sheet) {
    dk::DkObjectId reference;
    return FindSheetTitleBlock(reference, sheet, db_.get()) ? GetAttributeText(reference, QStringLiteral("TITOLO")) : QString();
  }
  // EXPECT is used because gtest's fatal checks cannot stand in a function that returns a value.
  // The sheet name goes into the message since many tests call this several times.
  TSheetData Record(const QString& sheet) {
    TSheetData data;
    EXPECT_TRUE(ReadSheetDataByName(sheet, data, db_.get())) << qPrintable(sheet);
    return data;
  }
  // Operation 8, then operation 7 with a buffer of the answer's length plus one.
  QString Sync(const QString& text) {
    // The operation takes a writable pointer and no length, so the text is copied into a string
    // whose terminator marks its end.
    std::u16string in = text.toStdU16String();
    const int32_t length = DrxOperation(db_.get(), drxSyncSheets, in.data());
    // Filled with '#' so that the check on the last unit proves the terminator was really written
    // there. The answer "B2¦Foglio 10¦3¦B1¦Foglio 9¦4¦" has 29 units, so its buffer has 30 and the
    // terminator must be at index 29; an empty answer still needs one unit.
    std::u16string out(size_t(length) + 1, u'#');
    DrxOperation(db_.get(), drxGetResult, out.data());
    EXPECT_EQ(out.back(), u'\0');
    return QString::fromStdU16String(out.substr(0, size_t(length)));
  }
  // Puts a line on the sheet's wire layer, so a test can follow drawn entities as well as the
  // title block.
  void Draw(const QString& sheet) {
    ASSERT_FALSE(CreateLineOnLayer({0, 0, 0}, {5, 5, 0}, 7, MakeSheetLayerName(sheet, slkWires), QString(), db_.get()).isNull());
  }

  std::unique_ptr<dk::DkDatabase> db_;
};

// Goes through the outcomes of a rename: a target with empty layers is taken over, a target with
// entities is refused, and a source equal to the target or without layers counts as success with
// no change.
TEST_F(SheetList, RenameSheet) {
  Sheet(QStringLiteral("5"), QStringLiteral("A1"));
  // Sheet 6 gets layers but no entities. Existing layer names alone must not block the rename;
  // only something drawn on them does.
  CreateSheetLayers(QStringLiteral("6"), db_.get());
  ASSERT_TRUE(RenameSheet(QStringLiteral("5"), QStringLiteral("6")));
  EXPECT_FALSE(HasLayer(QStringLiteral("D_000005")));
  EXPECT_EQ(Title(QStringLiteral("6")), QStringLiteral("Foglio 5")) << "the entities travel with their layers";
  EXPECT_EQ(SheetField(Record(QStringLiteral("6")).Location), QStringLiteral("A1")) << "so does the record";

  Sheet(QStringLiteral("7"), QStringLiteral("A2"));
  // A refusal must leave both sides whole, so the next two checks look at the source's layer and
  // at the target's title.
  EXPECT_FALSE(RenameSheet(QStringLiteral("6"), QStringLiteral("7"))) << "sheet 7 is drawn on";
  EXPECT_TRUE(HasLayer(QStringLiteral("D_000006")));
  EXPECT_EQ(Title(QStringLiteral("7")), QStringLiteral("Foglio 7"));

  // Layer names pad the sheet text with zeros to six characters, so "7" and "007" both give
  // D_000007. Without this case a sheet would be refused because it is drawn on by itself.
  EXPECT_TRUE(RenameSheet(QStringLiteral("7"), QStringLiteral("007"))) << "the same layers: nothing to do";
  EXPECT_EQ(Title(QStringLiteral("7")), QStringLiteral("Foglio 7"));
  EXPECT_TRUE(RenameSheet(QStringLiteral("40"), QStringLiteral("41"))) << "no layers, nothing changes";
  EXPECT_FALSE(HasLayer(QStringLiteral("D_000041")));
  // Sheet 6 still exists in db_ and nothing holds 8, so the lack of a current drawing is the only
  // reason left for the false.
  SetCurrentDrxDb(nullptr);
  EXPECT_FALSE(RenameSheet(QStringLiteral("6"), QStringLiteral("8")));
}

// The host's text is a file name followed by triplets of location, title and sheet, all separated
// by ¦. The answer lists the sheets the host did not name, in the same triplets but each closed by
// a separator. The stored "+A1" must be matched by the host's "A1".
TEST_F(SheetList, HostListRenumbersAndReportsTheRest) {
  Sheet(QStringLiteral("1"), QStringLiteral("+A1"));
  Sheet(QStringLiteral("2"), QStringLiteral("A2"));
  Sheet(QStringLiteral("9"), QStringLiteral("B1"));
  Sheet(QStringLiteral("10"), QStringLiteral("B2"));
  // Sheets 1 and 2 keep their numbers and only get new titles. The two left over go on from 2:
  // compared as plain text "10" sorts before "9", so sheet 10 becomes 3 and sheet 9 becomes 4.
  // Comparing the padded layer names would give the opposite order.
  EXPECT_EQ(Sync(QStringLiteral("plant.upe¦A1¦Title one¦1¦A2¦Title two¦2")),
            QStringLiteral("B2¦Foglio 10¦3¦B1¦Foglio 9¦4¦"))
      << "10 before 9 in ordinal order; sheets already on their number keep it";
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("LASTUPE"), db_.get()), QStringLiteral("plant.upe"));
  EXPECT_EQ(Title(QStringLiteral("1")), QStringLiteral("Title one"));
  EXPECT_EQ(Title(QStringLiteral("4")), QStringLiteral("Foglio 9"));
  EXPECT_FALSE(HasLayer(QStringLiteral("D_000009")));
  EXPECT_FALSE(HasLayer(QStringLiteral("D_000010")));
  // Moving the layers is not enough: the record holds the sheet text too and must be rewritten to
  // 3, while location B2 stays with the sheet.
  const TSheetData moved = Record(QStringLiteral("3"));
  EXPECT_EQ(SheetField(moved.SheetText), QStringLiteral("3"));
  EXPECT_EQ(SheetField(moved.Location), QStringLiteral("B2"));
  EXPECT_EQ(SheetField(moved.Function), QString());
  EXPECT_EQ(moved.SheetCode, 5);

  // Works on what the first call left behind, so it also shows that the new titles and numbers
  // were stored in the drawing and not just reported.
  EXPECT_EQ(Sync(QStringLiteral("other.upe")), QStringLiteral("+A1¦Title one¦1¦A2¦Title two¦2¦B2¦Foglio 10¦3¦B1¦Foglio 9¦4¦"))
      << "only the first field: every sheet, numbers unchanged, the location as stored";
}

// Combines an exchange of two numbers, a temporary name already in use, a location the drawing
// does not have and a location with two sheets.
TEST_F(SheetList, NewLocationsAndTakenNumbers) {
  Sheet(QStringLiteral("1"), QStringLiteral("A1"));
  Sheet(QStringLiteral("2"), QStringLiteral("A2"));
  // A sheet text need not be a number. This one occupies Z2, the name that moving sheet 2 aside
  // would otherwise take.
  Sheet(QStringLiteral("Z2"), QStringLiteral("A3"));
  Sheet(QStringLiteral("3"), QStringLiteral("A1"), QStringLiteral("second of A1"));
  // A2 takes sheet 1's number: sheet 1 moves to Z1; A1 takes 2: ZZ2 since Z2 is taken.
  EXPECT_EQ(Sync(QStringLiteral("¦A2¦Due¦1¦A1¦Uno¦2¦C1¦Nuovo¦7")), QStringLiteral("A3¦Foglio Z2¦8¦"))
      << "the second sheet of A1 neither takes part nor is listed";
  // After the exchange the former sheet 2 is sheet 1: title from the host, location A2 from its
  // own record.
  EXPECT_EQ(Title(QStringLiteral("1")), QStringLiteral("Due"));
  EXPECT_EQ(SheetField(Record(QStringLiteral("1")).Location), QStringLiteral("A2"));
  EXPECT_EQ(SheetField(Record(QStringLiteral("2")).Location), QStringLiteral("A1"));
  EXPECT_FALSE(HasLayer(QStringLiteral("D_000ZZ2"))) << "moved aside, then on to its number";
  EXPECT_EQ(Title(QStringLiteral("7")), QStringLiteral("Nuovo")) << "a free number for a new location: a new sheet";
  EXPECT_EQ(Record(QStringLiteral("7")).SheetCode, 5);
  EXPECT_EQ(Title(QStringLiteral("3")), QStringLiteral("second of A1"));
  // The unnamed sheet of A3 loses its text Z2 and follows the host's last number, 7.
  EXPECT_EQ(Title(QStringLiteral("8")), QStringLiteral("Foglio Z2"));
}

// Sheet 5 belongs to A1 as its second sheet, takes no part in the list and so is not moved aside.
// The rename of sheet 2 to 5 is refused, the host's title T is not applied, and the two sheets of
// A1 and A2 left over are numbered from 6, past the refused 5.
TEST_F(SheetList, RefusedRenamesLeaveTheListTrue) {
  Sheet(QStringLiteral("1"), QStringLiteral("A1"));
  Sheet(QStringLiteral("2"), QStringLiteral("A2"));
  Sheet(QStringLiteral("5"), QStringLiteral("A1"));  // a second sheet of A1, drawn on
  Draw(QStringLiteral("5"));
  // Sheet 5 is drawn on: A2's sheet cannot take its number, and comes back as unmentioned.
  EXPECT_EQ(Sync(QStringLiteral("¦A2¦T¦5")), QStringLiteral("A1¦Foglio 1¦6¦A2¦Foglio 2¦7¦"));
  EXPECT_EQ(Title(QStringLiteral("5")), QStringLiteral("Foglio 5"));
  EXPECT_EQ(Title(QStringLiteral("7")), QStringLiteral("Foglio 2"));
  EXPECT_EQ(SheetField(Record(QStringLiteral("5")).Location), QStringLiteral("A1"));
  EXPECT_FALSE(HasLayer(QStringLiteral("D_000002")));
}

TEST_F(SheetList, BadHostTexts) {
  Sheet(QStringLiteral("1"), QStringLiteral("A1"));
  // Seven separators give an empty file name, two triplets of empty fields and one loose field.
  // With no number named, counting of the remaining sheets starts at 1, where A1 already is.
  EXPECT_EQ(Sync(QStringLiteral("¦¦¦¦¦¦¦")), QStringLiteral("A1¦Foglio 1¦1¦")) << "no sheet text names no sheet";
  EXPECT_TRUE(HasLayer(QStringLiteral("D_000001")));
  const QString longTitle(300, QLatin1Char('t'));
  // File name and title are 300 characters each and are both cut to 255. The sheet itself is still
  // recognised, so nothing is left to report.
  EXPECT_EQ(Sync(QString(300, QLatin1Char('u')) + QStringLiteral("¦A1¦") + longTitle + QStringLiteral("¦1")), QString());
  EXPECT_EQ(Title(QStringLiteral("1")), longTitle.left(255));
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("LASTUPE"), db_.get()).size(), 255);
  QString many;
  // One arg call fills both %1 markers, so the triplets run from "¦L2¦¦2" to "¦L301¦¦301" with
  // empty titles. None of these locations exists, so 300 sheets are made, and A1's sheet moves
  // from 1 to 302.
  for (int i = 0; i < 300; ++i) many += QStringLiteral("¦L%1¦¦%1").arg(i + 2);
  EXPECT_EQ(Sync(many), QStringLiteral("A1¦") + longTitle.left(255) + QStringLiteral("¦302¦")) << "every named sheet made, the rest follows";
  EXPECT_TRUE(HasLayer(QStringLiteral("D_000301")));
}

// Ten thousand triplets over three drawn sheets: the numbers 1 to 4 go round, holders are
// moved aside and back again and again; the last triplet of each location holds, nothing is
// left aside and what was drawn moved with its sheet.
TEST_F(SheetList, TenThousandTripletsOverThreeLocations) {
  for (const char* sheet : {"1", "2", "3"}) {
    Sheet(QLatin1String(sheet), QStringLiteral("A") + QLatin1String(sheet));
    Draw(QLatin1String(sheet));
  }
  QString text = QStringLiteral("plant.upe");
  // The last three rounds decide the result. For i = 9999 the location is A1 and the number 69993
  // % 4 + 1 = 2; for 9998 it is A3 on 3; for 9997 it is A2 on 4. The table of expected pairs below
  // follows from this.
  for (int i = 0; i < 10000; ++i) text += QStringLiteral("¦A%1¦T%2¦%3").arg(i % 3 + 1).arg(i).arg(i * 7 % 4 + 1);
  EXPECT_EQ(Sync(text), QString()) << "every sheet was named";
  QStringList lineLayers;
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db_->peek(db_->modelSpaceId().handle));
  // Only the lines made by Draw are in model space, so their layers show where each sheet's
  // drawing ended up.
  for (const dk::DkObjectId& id : space->entityIds())
    if (const auto* line = dynamic_cast<const dk::DkLine*>(db_->peek(id.handle))) lineLayers << line->layer();
  const std::pair<const char*, const char*> last[] = {{"2", "A1"}, {"3", "A3"}, {"4", "A2"}};
  for (const auto& [sheet, location] : last) {
    EXPECT_EQ(SheetField(Record(QLatin1String(sheet)).Location), QLatin1String(location)) << sheet;
    EXPECT_TRUE(lineLayers.contains(MakeSheetLayerName(QLatin1String(sheet), slkWires))) << sheet;
  }
  EXPECT_EQ(Title(QStringLiteral("2")), QStringLiteral("T9999"));
  EXPECT_EQ(Title(QStringLiteral("4")), QStringLiteral("T9997"));
  QStringList sheetLayers;
  const auto* layers = dynamic_cast<const dk::DkSymbolTable*>(db_->peek(db_->layerTableId().handle));
  for (const dk::DkObjectId& id : layers->recordIds())
    if (const auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(db_->peek(id.handle)); IsSheetLayerName(layer->name()))
      sheetLayers << layer->name();
  // Sorted so that the comparison does not depend on the order of the layer table. Three sheets
  // with the prefixes D, F and T make nine names; a sheet left under a temporary name, or an old
  // layer of sheet 1, would add to them.
  sheetLayers.sort();
  EXPECT_EQ(sheetLayers, (QStringList{"D_000002", "D_000003", "D_000004", "F_000002", "F_000003", "F_000004", "T_000002",
                                      "T_000003", "T_000004"}));
}

}  // namespace

namespace {

using namespace engine;

// Adds nothing to the fixture; the derived class just gives these tests a suite name of their own.
class SheetContents : public SheetList {};

// One vector is reused for all calls and compared whole each time, so the test also proves that
// every call replaces the earlier contents. The results come in the order the entities were
// inserted, not in the order of the layer arguments.
TEST_F(SheetContents, CollectSheetEntities) {
  const dk::DkObjectId frame = MakeBlock(QStringLiteral("FG_MOR2"), {});
  const dk::DkObjectId mark = MakeBlock(QStringLiteral("MARK_REV"), {});
  const dk::DkObjectId other = MakeBlock(QStringLiteral("ALTRO"), {});
  const QString wires = MakeSheetLayerName(QStringLiteral("1"), slkWires);
  const QString texts = MakeSheetLayerName(QStringLiteral("1"), slkTexts);
  const QString drawing = MakeSheetLayerName(QStringLiteral("1"), slkDrawing);
  CreateSheetLayers(QStringLiteral("1"), db_.get());
  dk::DkObjectId a, b, c;
  ASSERT_TRUE(InsertBlockReference(frame, {}, a, db_.get(), 0, 1, drawing));
  ASSERT_TRUE(InsertBlockReference(mark, {}, b, db_.get(), 0, 1, drawing));
  ASSERT_TRUE(InsertBlockReference(other, {}, c, db_.get(), 0, 1, texts));
  const dk::DkObjectId line = CreateLineOnLayer({0, 0, 0}, {1, 1, 0}, 7, wires, QString(), db_.get());
  const dk::DkObjectId onZero = CreateLineOnLayer({0, 0, 0}, {1, 1, 0}, 7, QStringLiteral("0"), QString(), db_.get());
  // Lies on a wire layer of another sheet; its id is not kept because it must not turn up in any
  // result.
  CreateLineOnLayer({0, 0, 0}, {1, 1, 0}, 7, MakeSheetLayerName(QStringLiteral("2"), slkWires), QString(), db_.get());

  std::vector<dk::DkObjectId> ids;
  TSheetEntityFilter filter;
  ASSERT_TRUE(CollectSheetEntities(filter, ids, wires, texts, drawing, db_.get()));
  EXPECT_EQ(ids, (std::vector<dk::DkObjectId>{c, line})) << "frame references left out with no names listed";
  filter.WithLayerZero = true;
  // The name goes into the third slot with the first two left unset, so the search must not stop
  // at an empty slot. The lower case checks that block names match regardless of case.
  filter.LeftOutBlocks[2] = QStringLiteral("altro");
  CollectSheetEntities(filter, ids, wires, texts, drawing, db_.get());
  EXPECT_EQ(ids, (std::vector<dk::DkObjectId>{line, onZero}));
  // Overrides both the built-in frame names and the list of left out blocks: a, b and c all return
  // although "altro" is still listed.
  filter.AllReferences = true;
  CollectSheetEntities(filter, ids, wires, texts, drawing, db_.get());
  EXPECT_EQ(ids, (std::vector<dk::DkObjectId>{a, b, c, line, onZero}));
  filter.WithLayerZero = false;
  EXPECT_FALSE(CollectSheetEntities(filter, ids, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), db_.get()));
  EXPECT_TRUE(ids.empty());
}

TEST_F(SheetContents, InstructionList) {
  const QString dir = qntest::freshDir(QStringLiteral("common"));
  EngineSettings().DragIniFile = dir + QStringLiteral("/DRAG01.INI");
  QFile ini(EngineSettings().DragIniFile);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Numbering breaks off at S2, which ends the reading, so S3 is not reached. S1 has no D1 and
  // must give an empty prompt, not that of its neighbour.
  ini.write("[General]\nS0=1\nD0=PLANT\nS1=2A\nS3=9\nD3=OTHER\n");
  ini.close();
  TAttr* chain = nullptr;
  ReadInstructionList(chain, true);
  ASSERT_EQ(qn::TextListCount(chain), 2) << "S3 is never read";
  // Nodes come out in reverse: the last entry read is the head of the chain.
  EXPECT_EQ(qn::AttrTag(*chain), QStringLiteral("2A"));
  EXPECT_EQ(qn::AttrPrompt(*chain), QString());
  EXPECT_EQ(qn::AttrTag(*chain->Next), QStringLiteral("1"));
  EXPECT_EQ(qn::AttrPrompt(*chain->Next), QStringLiteral("PLANT"));
  EXPECT_EQ(qn::AttrValue(*chain->Next), QStringLiteral("1"));
  EXPECT_EQ(chain->Index, -1);
  EXPECT_EQ(chain->Visible, 1);
  qn::TextListFree(chain);

  Sheet(QStringLiteral("4"), QStringLiteral("A1"));
  // With false the nodes come from the sheets in the drawing. The ini file has no sheet 4, so this
  // node cannot be from there.
  ReadInstructionList(chain, false);
  ASSERT_EQ(qn::TextListCount(chain), 1);
  EXPECT_EQ(qn::AttrTag(*chain), QStringLiteral("4"));
  EXPECT_EQ(qn::AttrPrompt(*chain), QStringLiteral("PLANT"));
  qn::TextListFree(chain);
}

// A reference gets in by two routes: its block name together with a SIGUTE attribute, or a link of
// certain kinds, whatever its block is called.
TEST_F(SheetContents, LoadReferences) {
  const dk::DkObjectId described = MakeBlock(QStringLiteral("DES_LU"), {"SIGUTE"});
  const dk::DkObjectId bare = MakeBlock(QStringLiteral("DES_LU3"), {});
  const dk::DkObjectId own = MakeBlock(QStringLiteral("MIODES"), {"SIGUTE"});
  const dk::DkObjectId linked = MakeBlock(QStringLiteral("UTENZA"), {});
  // Adds the drawing's own block name to the accepted ones; it is stored in lower case and must
  // still match MIODES.
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("NBLCDESTRR"), QStringLiteral("miodes"), db_.get()));
  CreateSheetLayers(QStringLiteral("3"), db_.get());
  const QString layer = MakeSheetLayerName(QStringLiteral("3"), slkDrawing);
  dk::DkObjectId r1, r2, r3, hidden;
  ASSERT_TRUE(InsertBlockReference(described, {}, r1, db_.get(), 0, 1, layer));
  SetBlockAttribute(r1, QStringLiteral("SIGUTE"), QStringLiteral("M1"));
  ASSERT_TRUE(InsertBlockReference(bare, {}, r2, db_.get(), 0, 1, layer));
  ASSERT_TRUE(InsertBlockReference(own, {}, r3, db_.get(), 0, 1, layer));
  SetBlockAttribute(r3, QStringLiteral("SIGUTE"), QStringLiteral("M3"));
  ASSERT_TRUE(InsertBlockReference(described, {}, hidden, db_.get(), 0, 1, layer));
  // The invisible reference has a value of its own, so it would show up as H if visibility were
  // ignored.
  SetBlockAttribute(hidden, QStringLiteral("SIGUTE"), QStringLiteral("H"));
  auto* entity = db_->open<dk::DkEntity>(hidden, dk::DkOpenMode::kForWrite);
  entity->setVisible(false);
  entity->close();
  std::vector<std::pair<int32_t, QString>> expected;
  // UTENZA has neither an accepted name nor SIGUTE, so the link alone decides: kinds 0, 18 and 40
  // give a node, 7 does not.
  for (int32_t kind : {0, 18, 40, 7}) {
    dk::DkObjectId r;
    ASSERT_TRUE(InsertBlockReference(linked, {}, r, db_.get(), 0, 1, layer));
    SetUpeLink(r, QStringLiteral("U%1").arg(kind), kind, QStringLiteral("/prj/plant.upe"), true);
  }
  TAttr* chain = nullptr;
  CollectLoadReferences(db_.get(), chain);
  QStringList values;
  for (TAttr* node = chain; node; node = node->Next) values << qn::AttrValue(*node);
  EXPECT_EQ(values, (QStringList{"RagUte=U40", "RagUte=U18", "RagUte=U0", "M3", "M1"}))
      << "no SIGUTE, an invisible reference and link number 7 give no node";
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(qn::AttrPrompt(*chain), QStringLiteral("3"));
  const QString lastTag = qn::AttrTag(*chain->Next->Next->Next->Next);
  // Four steps from the head reach the fifth and last node, which belongs to r1, the first
  // reference inserted. Its tag is the reference's handle in upper-case hexadecimal.
  EXPECT_EQ(lastTag, QString::number(r1.handle, 16).toUpper());
  qn::TextListFree(chain);
}

TEST(SingleLineItem, Tests) {
  TSingleLineItem item;
  EXPECT_FALSE(item.HasBothRefs());
  item.FirstRef = 4;
  EXPECT_FALSE(item.HasBothRefs());
  // A negative reference counts as set, so the method must not test for values above zero.
  item.SecondRef = -1;
  EXPECT_TRUE(item.HasBothRefs());
  item.TIP_UTE = 2;
  item.TIP_TIP = 3;
  // The code must equal "-2" exactly: a longer code, a missing sign and a leading space each have
  // to fail.
  for (const auto& [code, result] : std::vector<std::pair<QString, bool>>{{"-2", true}, {"-20", false}, {"2", false}, {" -2", false}}) {
    item.PAD_UTE = code;
    EXPECT_EQ(item.IsKind2_3Minus2(), result) << qPrintable(code);
  }
  // Back to the accepted combination, then one field at a time is changed. TIP_TIP returns to 3
  // before TIP_UTE changes, so that each false has a single cause.
  item.PAD_UTE = QStringLiteral("-2");
  item.TIP_TIP = 4;
  EXPECT_FALSE(item.IsKind2_3Minus2());
  item.TIP_TIP = 3;
  item.TIP_UTE = 1;
  EXPECT_FALSE(item.IsKind2_3Minus2());
}

}  // namespace

namespace {

using namespace engine;

// The strip and the frame list their tags in a different order, and the frame has one more, so
// texts copied by position would land in the wrong attribute.
TEST_F(SheetContents, FrameBlockTakesTheStripTexts) {
  const dk::DkObjectId strip = MakeBlock(QStringLiteral("MORSKAT"), {"COMMESSA", "NOTA_MK"});
  MakeBlock(QStringLiteral("CARTA3"), {"NOTA_MK", "COMMESSA", "ALTRO"});
  dk::DkObjectId reference;
  ASSERT_TRUE(InsertBlockReference(strip, {}, reference, db_.get(), 0, 1, QStringLiteral("0")));
  SetBlockAttribute(reference, QStringLiteral("COMMESSA"), QStringLiteral("J-12"));
  SetBlockAttribute(reference, QStringLiteral("NOTA_MK"), QStringLiteral("Rossi"));
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("SCALASIM"), 2.5, db_.get()));
  const dk::DkPoint3 corner{405, 15, 0};
  ASSERT_TRUE(InsertFrameBlock(QStringLiteral("CARTA3"), &corner));
  dk::DkBlockReference* frame = FindBlockReferenceOnLayer(QStringLiteral("CARTA3"), db_.get(), QStringLiteral("BORDO"));
  ASSERT_NE(frame, nullptr);
  // The id is taken while the reference is open, because the attribute checks come after it is
  // closed.
  const dk::DkObjectId id = frame->objectId();
  EXPECT_EQ(frame->position, (dk::DkPoint3{405, 15, 0}));
  EXPECT_EQ(frame->scale.x, GetSymbolScale(db_.get()));
  frame->close();
  EXPECT_EQ(GetAttributeText(id, QStringLiteral("COMMESSA")), QStringLiteral("J-12"));
  EXPECT_EQ(GetAttributeText(id, QStringLiteral("NOTA_MK")), QStringLiteral("Rossi"));
  EXPECT_FALSE(GetLayerId(QStringLiteral("DRAW"), db_.get()).isNull());
}

// The sheets library missing from the program folder: its message, the answer 0 and the
// request untouched.
TEST_F(SheetContents, SheetsDialogWithoutItsLibrary) {
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("CART_PL1"), QStringLiteral("CARTA3"), db_.get()));
  qntest::BoxLog boxes;
  // The braces zero the request, so the check on TitleBlock1 at the end can tell whether the call
  // wrote to it.
  TSheetCreationRequest request{};
  EXPECT_EQ(CreateSheetsExternal(request), 0);
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Impossibile trovare il modulo Sheetdesk122.dll nei percorsi predefiniti di sistema.")))
      << boxes.boxes[0].toStdString();
  EXPECT_EQ(request.TitleBlock1[0], u'\0');
}

}  // namespace

namespace {

using namespace engine;

// Returns the script's output, or a text starting with "python failed", which callers test for. A
// process that cannot start or runs over two minutes ends there too, since waitForFinished then
// returns false. Arguments reach the script from sys.argv[1] on.
QString RunPython(const QString& script, const QStringList& args) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
  if (!python.waitForFinished(120000) || python.exitCode() != 0)
    return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput());
}

// Sheets 1, 2, 9 and 10 of locations +A1, A2, B1 and B2, each with its title block.
const char* const kHostDrawing = R"(import ezdxf, sys
doc = ezdxf.new('R2010')
block = doc.blocks.new('CART')
block.add_attdef('TITOLO', (0, 0))
msp = doc.modelspace()
for sheet, location in [('000001', '+A1'), ('000002', 'A2'), ('000009', 'B1'), ('000010', 'B2')]:
    for prefix in 'DFT':
        doc.layers.add(prefix + '_' + sheet)
    record = doc.layers.get('D_' + sheet).new_extension_dict().add_xrecord('QNLAYER')
    record.reset([(1, sheet.lstrip('0')), (1, location), (1, ''), (90, 0)])
    msp.add_blockref('CART', (0, 0), dxfattribs={'layer': 'D_' + sheet}).add_attrib('TITOLO', 'Title of ' + sheet.lstrip('0'))
doc.header['$CLAYER'] = 'D_000001'
doc.saveas(sys.argv[1]))";

// Prints one line for each sheet layer, one for each block reference and one for LASTUPE, so the
// test can search for whole lines. A D_ layer is followed by its record joined with bars: text,
// location, function and code, as in "D_000003 3|B2||5".
const char* const kHostReadBack = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
for layer in sorted(doc.layers, key=lambda l: l.dxf.name):
    if layer.dxf.name[1:2] == '_':
        line = layer.dxf.name
        if layer.dxf.name.startswith('D_'):
            record = layer.get_extension_dict()['QNLAYER']
            line += ' ' + '|'.join(str(value) for code, value in record.tags)
        print(line)
for reference in doc.modelspace().query('INSERT'):
    print(reference.dxf.layer, reference.get_attrib_text('TITOLO'))
print(doc.rootdict['QNVARS']['LASTUPE'].tags)
)";

// Runs the same list as HostListRenumbersAndReportsTheRest, but on a drawing written by another
// program and read back by it, so the layers, records and variables must hold up in the file as
// well as in memory.
TEST(SheetListEndToEnd, HostListOnASavedDrawing) {
  if (RunPython(QStringLiteral("import ezdxf"), {}).startsWith(QStringLiteral("python failed"))) GTEST_SKIP() << "ezdxf is missing";
  const QString dir = qntest::freshDir(QStringLiteral("hostlist"));
  const QString drawing = dir + QStringLiteral("/plant.dxf"), saved = dir + QStringLiteral("/saved.dxf");
  // The script prints nothing, so an empty result means success and any failure shows its message.
  ASSERT_EQ(RunPython(QLatin1String(kHostDrawing), {drawing}), QString());
  dk::DkDatabase* db = DrxCreateDb(nullptr, drawing);
  ASSERT_NE(db, nullptr);
  // The Python drawing does not set NCART, and the title blocks are found through the block name
  // it holds.
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("CART"), db));
  std::u16string in = u"plant.upe¦A1¦Title one¦1¦A2¦Title two¦2";
  const int32_t length = DrxOperation(db, drxSyncSheets, in.data());
  std::u16string out(size_t(length) + 1, u'#');
  DrxOperation(db, drxGetResult, out.data());
  EXPECT_EQ(QString::fromStdU16String(out.substr(0, size_t(length))), QStringLiteral("B2¦Title of 10¦3¦B1¦Title of 9¦4¦"));
  // Written as DXF here: operation 1 writes DWG, which ezdxf does not read.
  dk::writeDxfFile(*db, saved, dk::DkDxfVersion::kAC1027);
  // Comes after the file is written; db must not be used past this point.
  DrxOperation(db, drxRelease, nullptr);
  const QString read = RunPython(QLatin1String(kHostReadBack), {saved});
  // Sheets 1 and 2 kept their numbers and their code 0, while the renumbered ones have 5. The
  // location stays "+A1" as stored, although the host wrote A1.
  for (const char* line : {"D_000001 1|+A1||0", "D_000002 2|A2||0", "D_000003 3|B2||5", "D_000004 4|B1||5", "F_000003", "T_000004",
                           "D_000001 Title one", "D_000003 Title of 10", "D_000004 Title of 9"})
    EXPECT_TRUE(read.contains(QLatin1String(line))) << line << "\n" << read.toStdString();
  EXPECT_FALSE(read.contains(QLatin1String("D_000009"))) << read.toStdString();
  EXPECT_TRUE(read.contains(QLatin1String("plant.upe"))) << read.toStdString();
}

}  // namespace
