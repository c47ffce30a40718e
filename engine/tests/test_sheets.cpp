// The sheets of a schematic on drawings of the test's own: sheet layer names and numbers, the
// next sheet text, the current sheet, sheet records and references, frame and title blocks,
// location and function codes with their designations, cross-reference texts in both
// layouts, the sheet index with the title fields, the schema path and new sheets; end to end
// on an ezdxf-made drawing of three sheets read through the exports, by a C host at the
// record's offsets, with the saved title fields and records read back by ezdxf.
#include "drawcore.h"

#include "common/trees/text_list.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/sheets/cross_reference.h"
#include "engine/sheets/drawing_language.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/schema_file.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_index.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/attr_chain.h"
#include "engine/util/library_blocks.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/win/library_loader.h"
#include "platform/win/message_presenter.h"

#include "drawcore_host.h"
#include "qn_test_env.h"
#include "tagged_block.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using namespace engine;

class Sheets : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = dk::DkDatabase::create();
    db_->setFileName(QStringLiteral("/prj/plant.dwg"));
    SetCurrentDrxDb(db_.get());
  }
  // The current drawing is a plain pointer to what db_ owns. gtest calls TearDown before it
  // destroys the fixture, so the pointer is dropped while the database still exists.
  void TearDown() override { SetCurrentDrxDb(nullptr); }

  dk::DkDatabase& Db() { return *db_; }

  // The assertion sits in a void helper, so a failure ends the helper and marks the test as
  // failed, but the test body runs on. An int argument such as Var(name, 3) takes the double
  // overload below; quoted values in QStringLiteral take this one, which is how tests store texts
  // that are no numbers.
  void Var(const QString& name, const QString& text) { ASSERT_TRUE(SetDrawingVariable(name, text, &Db())); }
  void Var(const QString& name, double value) { ASSERT_TRUE(SetDrawingVariable(name, value, &Db())); }

  // A sheet with its layers and, when given, its record.
  void Sheet(const QString& sheet, const QString& text = {}, const QString& location = {}, const QString& function = {},
             int code = 0) {
    // Layers come first, since SetSheetData fails on a sheet that has none. A record is written
    // when at least one of the three texts is given; a code on its own is ignored. Sheet("7")
    // therefore leaves a sheet without a record, which the fallback tests rely on.
    CreateSheetLayers(sheet, &Db());
    if (!text.isEmpty() || !location.isEmpty() || !function.isEmpty()) {
      ASSERT_TRUE(SetSheetData(sheet, text, location, function, code, &Db()));
    }
  }

  dk::DkObjectId Layer(const QString& name) { return GetLayerId(name, &Db()); }
  const dk::DkLayerTableRecord* LayerRecord(const QString& name) {
    return dynamic_cast<const dk::DkLayerTableRecord*>(Db().peek(Layer(name).handle));
  }
  // The layer must exist already, as the opened pointer is used unchecked. The close ends the
  // write access before the code under test looks at the layer.
  void Freeze(const QString& name, bool frozen) {
    auto* layer = Db().open<dk::DkLayerTableRecord>(Layer(name), dk::DkOpenMode::kForWrite);
    layer->setIsFrozen(frozen);
    layer->close();
  }
  // Writes raw items past SetSheetData, so a test can store records that SetSheetData would not
  // produce. The last argument has the record made when the layer has none yet, and setData
  // replaces the earlier items as a whole, so successive calls do not add up.
  void SetRecordItems(const QString& layer, const dk::DkResBufChain& items) {
    dk::DkXrecord* record = GetEntityXrecord(Layer(layer), kSheetRecord, dk::DkOpenMode::kForWrite, true);
    ASSERT_NE(record, nullptr);
    record->setData(items);
    record->close();
  }

  dk::DkObjectId MakeBlock(const QString& name, const QStringList& tags = {}) { return MakeTaggedBlock(Db(), name, tags); }
  // A failed insertion is reported here but does not stop the test; the caller then gets the id as
  // it was left.
  dk::DkObjectId Insert(const dk::DkObjectId& block, const QString& layer, const dk::DkPoint3& at = {}) {
    dk::DkObjectId reference;
    EXPECT_TRUE(InsertBlockReference(block, at, reference, &Db(), 0, 0, layer));
    return reference;
  }
  // Block name, layer, insertion point and scale of every model-space reference, in order.
  std::vector<std::tuple<QString, QString, dk::DkPoint3, double>> References() {
    std::vector<std::tuple<QString, QString, dk::DkPoint3, double>> out;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    // The order of the space's id list is kept, so expected lists must name blocks in the order
    // they were inserted. Erased references are passed over, which lets a test clear the space and
    // compare again. Entities that are no block references, such as lines, drop out through the
    // cast.
    for (const dk::DkObjectId& id : space->entityIds())
      if (const auto* r = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle)); r && !r->isErased())
        out.emplace_back(r->blockName(), r->layer(), r->position, r->scale.x);
    return out;
  }

  std::unique_ptr<dk::DkDatabase> db_;
};

QString Field(const dc_char16* field) { return SheetField(field); }

// ---- sheet layer names and numbers ----

TEST_F(Sheets, LayerNamesAndSheetNumbers) {
  // Kind 1 gives F_, 2 gives T_, 3 and also 0 give D_. The sheet is trimmed, cut to its first six
  // characters and filled with zeros on the left: " 12 " becomes 12 and then 000012, while 1234567
  // loses its 7. Each good name is thus eight characters long.
  const struct {
    const char* sheet;
    int kind;
    const char* layer;
  } names[] = {{"1234567", 3, "D_123456"}, {"1234567", 1, "F_123456"}, {"1234567", 2, "T_123456"}, {" 12 ", 3, "D_000012"},
               {"12A", 3, "D_00012A"},     {"P5", 0, "D_0000P5"}};
  for (const auto& c : names) EXPECT_EQ(MakeSheetLayerName(QLatin1String(c.sheet), c.kind), QLatin1String(c.layer)) << c.sheet;
  EXPECT_EQ(MakeSheetLayerName(QString(300, QLatin1Char('9')), 3), QStringLiteral("D_999999")) << "300 characters: six reach the name";

  // The two numbers are a width for the numeral and one for the whole text. D_00012A first loses
  // its zeros to 12A; width 3 turns the numeral 12 into 012, giving 012A, and a total of 6 fills
  // that to 00012A. D_000000 must leave one 0, not an empty text. The return value only tells
  // whether the text had the layer form; the number is set in both cases, and a width of 20 still
  // yields seven characters.
  const struct {
    const char* text;
    int digits, total;
    const char* number;
    bool layerForm;
  } numbers[] = {{"D_00012A", 0, 0, "12A", true},   {"D_00012A", 3, 0, "012A", true}, {"D_00012A", 3, 6, "00012A", true},
                 {"D_000012", 0, 0, "12", true},    {"D_000000", 0, 0, "0", true},    {"ABCDEFGH", 0, 0, "ABCDEFGH", false},
                 {"ABC", 3, 0, "000ABC", false},   {"P5", 3, 0, "P5", false},        {"7", 20, 0, "0000007", false}};
  for (const auto& c : numbers) {
    QString out;
    EXPECT_EQ(SheetNumberFromLayerName(QLatin1String(c.text), out, c.digits, c.total), c.layerForm) << c.text;
    EXPECT_EQ(out, QLatin1String(c.number)) << c.text << " " << c.digits << " " << c.total;
  }

  // The sheet of an entity: from the layer's third character, never its eighth skipped.
  const dk::DkObjectId block = MakeBlock(QStringLiteral("K"));
  // Eight characters make a layer count as a sheet layer here; the prefix is not looked at, so
  // ABCDEFGH yields CDEFGH, whereas the one character of 0 and the nine of LONGLAYER yield
  // nothing. Leading zeros go, except that six zeros leave 0.
  for (const auto& [layer, sheet] : {std::pair{"ABCDEFGH", "CDEFGH"}, {"D_000000", "0"}, {"D_000012", "12"}, {"0", ""}, {"LONGLAYER", ""}}) {
    CreateLayer(QLatin1String(layer), 0, &Db());
    EXPECT_EQ(GetEntitySheet(Insert(block, QLatin1String(layer))), QLatin1String(sheet)) << layer;
  }
  EXPECT_EQ(GetEntitySheet({}), QString());
}

TEST_F(Sheets, NextSheetTextAndLetters) {
  // The last run of digits is counted on and keeps its width: 009 gives 010, and 1.9 gives 1.10,
  // not 2.0. When the text ends in a letter, the letter moves instead and the numeral stays, so
  // 12A reports 12 for both numbers. In 12A1 the final 1 is the number, not the 12. The table also
  // fixes that "-" gives 1 and still reports lettered.
  const struct {
    const char* sheet;
    const char* next;
    int number, following;
    bool lettered;
  } cases[] = {{"", "1", 1, 1, false},       {"9", "10", 9, 10, false},       {"009", "010", 9, 10, false},
               {"99", "100", 99, 100, false}, {"P5", "P6", 5, 6, false},       {"1.9", "1.10", 9, 10, false},
               {"12A", "12B", 12, 12, true},  {"12z", "12AA", 12, 12, true},   {"12A1", "12A2", 1, 2, false},
               {"B", "C", 0, 0, true},        {"-", "1", 0, 0, true}};
  for (const auto& c : cases) {
    // Start values that no row expects, with the flag set to the opposite of the wanted one, so an
    // output the function forgets to write fails the comparison.
    int number = -7, next = -7;
    bool lettered = !c.lettered;
    EXPECT_EQ(NextSheetText(QLatin1String(c.sheet), &number, &next, &lettered, &Db()), QLatin1String(c.next)) << c.sheet;
    EXPECT_EQ(number, c.number) << c.sheet;
    EXPECT_EQ(next, c.following) << c.sheet;
    EXPECT_EQ(lettered, c.lettered) << c.sheet;
  }
  // The digit width fills the numeral, both widths the first sheet.
  Var(QStringLiteral("SHEETPAD"), 3);
  EXPECT_EQ(NextSheetText(QStringLiteral("9"), nullptr, nullptr, nullptr, &Db()), QStringLiteral("010"));
  Var(QStringLiteral("TOTALPAD"), 5);
  // SHEETPAD is still 3 here. The first sheet 1 becomes 001 by it and 00001 by TOTALPAD 5.
  EXPECT_EQ(NextSheetText(QString(), nullptr, nullptr, nullptr, &Db()), QStringLiteral("00001"));
  Var(QStringLiteral("SHEETPAD"), QStringLiteral("tre"));
  Var(QStringLiteral("TOTALPAD"), QStringLiteral("x"));
  EXPECT_EQ(NextSheetText(QString(), nullptr, nullptr, nullptr, &Db()), QStringLiteral("1")) << "pads that are no numbers count 0";

  // Long texts: any run of digits counts on, the result fits 255 characters.
  int next = 0;
  const QString digits(300, QLatin1Char('9'));
  // Counting on 300 nines gives a 1 and 300 zeros, of which the first 255 characters stay: the 1
  // and 254 zeros. The numeric output cannot hold that value and stops at the largest int instead
  // of wrapping round. With 300 letters Z the carry gives 301 letters A, cut to 255 in the same
  // way.
  const QString after = NextSheetText(digits, nullptr, &next, nullptr, &Db());
  EXPECT_EQ(after, QStringLiteral("1") + QString(254, QLatin1Char('0')));
  EXPECT_EQ(next, std::numeric_limits<int>::max());
  EXPECT_EQ(NextSheetText(QString(300, QLatin1Char('Z')), nullptr, nullptr, nullptr, &Db()), QString(255, QLatin1Char('A')));

  // Letters count like a numeral without a zero: AZ carries into BA, and ZZ grows to AAA. Lower
  // case is raised, so b gives C. A text with anything but the letters A to Z, or an empty one,
  // starts again at A. The first std::pair fixes the element type; the plain braces after it
  // depend on it.
  for (const auto& [letters, next] : {std::pair{"A", "B"}, {"Z", "AA"}, {"AZ", "BA"}, {"ZZ", "AAA"}, {"", "A"}, {"A1", "A"},
                                       {"é", "A"}, {"b", "C"}}) {
    EXPECT_EQ(NextLetterSuffix(QString::fromUtf8(letters)), QLatin1String(next)) << letters;
  }
}

TEST_F(Sheets, CurrentSheetLayerAndTheCurrentSheet) {
  QString number;
  // Nothing but layer 0 exists yet, so there is no sheet to find and no layer to make current.
  // Both calls must fail before the sheets below are created.
  EXPECT_FALSE(GetCurrentSheetNumber(number, &Db()));
  EXPECT_FALSE(SetCurrentSheetLayer(slkTexts, &Db()));
  Var(QStringLiteral("COLDRAW"), 3);
  Var(QStringLiteral("COLFILI"), 5);
  Sheet(QStringLiteral("3"));
  Sheet(QStringLiteral("5"));
  ASSERT_NE(LayerRecord(QStringLiteral("D_000003")), nullptr);
  EXPECT_EQ(LayerRecord(QStringLiteral("D_000003"))->colorIndex(), 3);
  EXPECT_EQ(LayerRecord(QStringLiteral("F_000003"))->colorIndex(), 5);
  EXPECT_EQ(LayerRecord(QStringLiteral("T_000003"))->colorIndex(), 1) << "COLTESTI unset: colour 1";
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("0")) << "no layer made current";

  // The current layer is no sheet layer: the first sheet layer not frozen tells the sheet.
  Freeze(QStringLiteral("D_000003"), true);
  Freeze(QStringLiteral("F_000003"), true);
  // The three layers of sheet 3 must be frozen together. With one of them left thawed the search
  // would stop there and answer 3 instead of 5.
  Freeze(QStringLiteral("T_000003"), true);
  ASSERT_TRUE(GetCurrentSheetNumber(number, &Db()));
  EXPECT_EQ(number, QStringLiteral("5"));
  EXPECT_TRUE(SetCurrentSheetLayer(slkTexts, &Db()));
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("T_000005"));
  EXPECT_TRUE(SetCurrentSheetLayer(slkWires, &Db()));
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("F_000005"));

  // Wire numbers in the tiled layout go to NUM_FILI; a missing layer changes nothing.
  Var(QStringLiteral("MODALITA"), QStringLiteral("1"));
  // NUM_FILI does not exist at this point: the call still reports success and the current layer
  // stays F_000005. Once the layer is created, the same call makes it current and thaws it,
  // although it was frozen just before.
  EXPECT_TRUE(SetCurrentSheetLayer(slkWires, &Db()));
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("F_000005"));
  CreateLayer(QStringLiteral("NUM_FILI"), 0, &Db());
  Freeze(QStringLiteral("NUM_FILI"), true);
  EXPECT_TRUE(SetCurrentSheetLayer(slkWires, &Db()));
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("NUM_FILI"));
  EXPECT_FALSE(LayerRecord(QStringLiteral("NUM_FILI"))->isFrozen());

  // An empty sheet text names the current sheet's layers.
  EXPECT_EQ(MakeSheetLayerName(QString(), slkDrawing), QStringLiteral("D_000005"));
}

// ---- sheet records and references ----

TEST_F(Sheets, SheetRecordsWrittenAndRead) {
  TSheetData data;
  EXPECT_FALSE(ReadSheetDataByName(QStringLiteral("4"), data, &Db()));
  EXPECT_FALSE(SetSheetData(QStringLiteral("4"), QStringLiteral("x"), {}, {}, 0, &Db())) << "no layer, no record";
  EXPECT_FALSE(WriteSheetData({}, data));

  // The signs in +A2 and =F1 are stored as given; they are not stripped on writing or reading. The
  // number and the layer name come from the layer, the drawing name from the file name in
  // capitals, and the other fields from the record.
  Sheet(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("+A2"), QStringLiteral("=F1"), 5);
  ASSERT_TRUE(ReadSheetDataByName(QStringLiteral("12"), data, &Db()));
  EXPECT_EQ(Field(data.SheetText), QStringLiteral("3"));
  EXPECT_EQ(Field(data.Location), QStringLiteral("+A2"));
  EXPECT_EQ(Field(data.Function), QStringLiteral("=F1"));
  EXPECT_EQ(Field(data.SheetNumber), QStringLiteral("12"));
  EXPECT_EQ(Field(data.LayerName), QStringLiteral("D_000012"));
  EXPECT_EQ(Field(data.DrawingName), QStringLiteral("PLANT"));
  EXPECT_EQ(data.SheetCode, 5);
  const dk::DkXrecord* stored = GetEntityXrecord(Layer(QStringLiteral("D_000012")), kSheetRecord, dk::DkOpenMode::kForRead, false);
  ASSERT_NE(stored, nullptr);
  // The stored form is fixed at four items: three texts and then the sheet code under group code
  // 90. Other readers of the drawing depend on that order, as the end-to-end test checks with
  // 1,1,1,90.
  ASSERT_EQ(stored->data().size(), 4u);
  EXPECT_EQ(stored->data()[3].code, 90);

  // Without a record, or a record whose first item is no text: the sheet text is the number.
  Var(QStringLiteral("SHEETPAD"), 3);
  Sheet(QStringLiteral("7"));
  ASSERT_TRUE(ReadSheetDataByName(QStringLiteral("7"), data, &Db()));
  EXPECT_EQ(Field(data.SheetText), QStringLiteral("007"));
  EXPECT_EQ(Field(data.SheetNumber), QStringLiteral("007"));
  EXPECT_EQ(Field(data.Location), QString());
  // Reading goes by position and group code. A record that does not begin with a text falls back
  // to the padded number 007, and its later texts are not used, though a leading 90 still gives
  // the code. After the first text a foreign item is passed over: a, 1002, b, 90 gives location b
  // and code 9. A fourth text where the code should stand leaves the code 0.
  const struct {
    dk::DkResBufChain items;
    const char *text, *location, *function;
    int code;
  } records[] = {
      {{dk::DkResBuf::ofInt(90, 4), dk::DkResBuf::ofText(1, "late")}, "007", "", "", 4},
      {{dk::DkResBuf::ofText(1002, "{"), dk::DkResBuf::ofText(1, "a")}, "007", "", "", 0},
      {{dk::DkResBuf::ofText(1, "a"), dk::DkResBuf::ofText(1002, "{"), dk::DkResBuf::ofText(1, "b"), dk::DkResBuf::ofInt(90, 9)}, "a", "b", "", 9},
      {{dk::DkResBuf::ofText(1, "a")}, "a", "", "", 0},
      {{dk::DkResBuf::ofText(1, "a"), dk::DkResBuf::ofText(1, "b"), dk::DkResBuf::ofText(1, "c"), dk::DkResBuf::ofText(1, "d"),
        dk::DkResBuf::ofInt(90, 2)}, "a", "b", "c", 0},
      {{dk::DkResBuf::ofText(1, "a"), dk::DkResBuf::ofReal(40, 2)}, "a", "", "", 0},
      {{}, "007", "", "", 0},
  };
  // data is not reset between the rows, so a field the read leaves alone would show the previous
  // row's value. The row with code 9 is followed by one that expects 0 for this reason.
  for (const auto& c : records) {
    SetRecordItems(QStringLiteral("D_000007"), c.items);
    ASSERT_TRUE(ReadSheetDataByName(QStringLiteral("7"), data, &Db()));
    EXPECT_EQ(Field(data.SheetText), QLatin1String(c.text)) << c.items.size();
    EXPECT_EQ(Field(data.Location), QLatin1String(c.location)) << c.items.size();
    EXPECT_EQ(Field(data.Function), QLatin1String(c.function)) << c.items.size();
    EXPECT_EQ(data.SheetCode, c.code) << c.items.size();
  }

  // Texts of 300 characters are cut to the record's 255.
  ASSERT_TRUE(SetSheetData(QStringLiteral("7"), QString(300, QLatin1Char('s')), QString(300, QLatin1Char('l')), {}, 2, &Db()));
  ASSERT_TRUE(ReadSheetDataByName(QStringLiteral("7"), data, &Db()));
  EXPECT_EQ(Field(data.SheetText), QString(255, QLatin1Char('s')));
  EXPECT_EQ(Field(data.Location), QString(255, QLatin1Char('l')));
  EXPECT_EQ(data.Reserved, 0);

  // A D_ layer that is no sheet layer keeps its name as the number.
  CreateLayer(QStringLiteral("D_X"), 0, &Db());
  ASSERT_TRUE(ReadSheetData(Layer(QStringLiteral("D_X")), data));
  EXPECT_EQ(Field(data.SheetNumber), QStringLiteral("D_X"));
  EXPECT_FALSE(ReadSheetData({}, data));
}

TEST_F(Sheets, SheetReferences) {
  // With UseSheetUbiFun 1 the reference is function, location and sheet text; with 0 it is the
  // bare sheet number. The slash form needs both the caller's flag and CEIEN61082: either one
  // alone gives =F1+A2-3 or 12. Signs already present are not doubled, so /3, +A2 and =F1 give the
  // same result as the bare texts. Without location and function the sheet text stands alone, with
  // no dash before it.
  const struct {
    const char *number, *text, *location, *function;
    int ubiFun, iecVariable;
    bool iec;
    const char* reference;
  } cases[] = {{"12", "3", "A2", "F1", 1, 0, false, "=F1+A2-3"}, {"12", "3", "A2", "F1", 1, 1, true, "=F1+A2/3"},
               {"12", "3", "A2", "F1", 1, 1, false, "=F1+A2-3"}, {"12", "3", "A2", "F1", 0, 0, false, "12"},
               {"12", "3", "A2", "F1", 0, 1, true, "/12"},        {"12", "3", "A2", "F1", 0, 0, true, "12"},
               {"12", "/3", "+A2", "=F1", 1, 1, true, "=F1+A2/3"}, {"12", "3", "", "", 1, 0, false, "3"}};
  for (const auto& c : cases) {
    Var(QStringLiteral("UseSheetUbiFun"), c.ubiFun);
    Var(QStringLiteral("CEIEN61082"), c.iecVariable);
    EXPECT_EQ(FormatSheetReference(QLatin1String(c.number), QLatin1String(c.text), QLatin1String(c.location),
                                   QLatin1String(c.function), &Db(), c.iec),
              QLatin1String(c.reference))
        << c.reference;
  }
  // The dash before the tag appears only after a location or a function, so K3 alone stays K3,
  // while the slash is written even then. A tag that brings its own dash keeps one, and an empty
  // tag leaves no separator at the end.
  for (const auto& [tag, location, function, slash, designation] :
       {std::tuple{"K3", "A2", "F1", false, "=F1+A2-K3"}, {"K3", "A2", "F1", true, "=F1+A2/K3"}, {"K3", "", "", false, "K3"},
        {"K3", "", "", true, "/K3"}, {"-K3", "+A2", "", false, "+A2-K3"}, {"", "A2", "F1", true, "=F1+A2"}}) {
    EXPECT_EQ(MakeDesignation(QLatin1String(tag), QLatin1String(location), QLatin1String(function), slash), QLatin1String(designation));
  }

  // Both variables are on, so a slash would appear if GetSheetReferenceText passed on the IEC
  // request. The dash in =F2+A1-2 shows that it does not.
  Var(QStringLiteral("UseSheetUbiFun"), 1);
  Var(QStringLiteral("CEIEN61082"), 1);
  Sheet(QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("A1"), QStringLiteral("F2"));
  EXPECT_EQ(GetSheetReferenceText(QStringLiteral("4"), &Db()), QStringLiteral("=F2+A1-2")) << "never the IEC form";
  EXPECT_EQ(GetSheetReferenceText(QStringLiteral("9"), &Db()), QStringLiteral("9")) << "no sheet: the text itself";
}

// ---- frame and title blocks, library blocks ----

TEST_F(Sheets, FrameBlocksOfTheSheetKinds) {
  for (const char* name : {"MULTI", "UNIF", "INT", "TRR", "CEI1743", "CEI1743V", "FG_MOR2"}) MakeBlock(QLatin1String(name));
  Sheet(QStringLiteral("2"));
  // X1 and Y1 place the frame at 100, 50. XTABINT and YTABINT are offsets from there, not
  // positions: the INT block of kind 6 lands at 110, 70. The other variables hold block names, and
  // a kind whose variable is unset inserts nothing for that part.
  Var(QStringLiteral("X1"), 100);
  Var(QStringLiteral("Y1"), 50);
  Var(QStringLiteral("NFGLMLT"), QStringLiteral("MULTI"));
  Var(QStringLiteral("NFGLUNIF"), QStringLiteral("UNIF"));
  Var(QStringLiteral("NBLKINT"), QStringLiteral("INT"));
  Var(QStringLiteral("XTABINT"), 10);
  Var(QStringLiteral("YTABINT"), 20);
  Var(QStringLiteral("NBLCTABTRR"), QStringLiteral("TRR"));
  Var(QStringLiteral("YDESTABINT"), 30);
  using Row = std::tuple<QString, QString, dk::DkPoint3, double>;
  const QString layer = QStringLiteral("D_000002");
  // Kinds 3 and 8 use fixed block names that no variable here supplies. Kinds 6 and 7 insert the
  // frame first and the table block second, and the comparison holds them to that order. Kind 10
  // still gets its frame when its table block is not named; 9 and the unknown 42 insert nothing.
  const struct {
    int kind;
    std::vector<Row> inserted;
  } cases[] = {{1, {{"MULTI", layer, {100, 50, 0}, 1}}},
               {2, {}},  // NFGLAUX unset
               {3, {{"FG_MOR2", layer, {100, 50, 0}, 1}}},
               {6, {{"UNIF", layer, {100, 50, 0}, 1}, {"INT", layer, {110, 70, 0}, 1}}},
               {7, {{"UNIF", layer, {100, 50, 0}, 1}, {"TRR", layer, {100, 50, 0}, 1}}},
               {8, {{"CEI1743", layer, {100, 50, 0}, 1}}},
               {9, {}},
               {10, {{"UNIF", layer, {100, 50, 0}, 1}}},  // NBLKINT1 unset
               {42, {}}};
  for (const auto& c : cases) {
    // The ids are copied into a vector before the first one is erased, so the loop does not walk
    // the space's own list while it is being changed. Each kind then starts on an empty model
    // space.
    for (const auto& id : [&] {
           std::vector<dk::DkObjectId> ids;
           const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
           for (const dk::DkObjectId& e : space->entityIds()) ids.push_back(e);
           return ids;
         }())
      EraseEntity(id);
    InsertSheetKindBlock(QStringLiteral("2"), c.kind, &Db());
    EXPECT_EQ(References(), c.inserted) << "kind " << c.kind;
  }
  Var(QStringLiteral("CEI1743V"), 1);
  InsertSheetKindBlock(QStringLiteral("2"), 8, &Db());
  EXPECT_EQ(std::get<0>(References().back()), QStringLiteral("CEI1743V"));

  // The calculation limit of each kind.
  Var(QStringLiteral("YDESTABINT1"), 40);
  Var(QStringLiteral("YDESTABTRR"), 60);
  Var(QStringLiteral("YSCHFUNZ"), 5);
  // The limit builds on Y1, which is 50. Kind 6 gives 50 + 30 + 10 = 90 with YDESTABINT, kind 10
  // gives 50 + 40 + 10 = 100 with YDESTABINT1, and kind 7 gives 50 + 60 + 10 = 120 with
  // YDESTABTRR. Kinds 1 and 9 have no table and get 50 + 5 from YSCHFUNZ.
  for (const auto& [kind, limit] : {std::pair{6, 90.0}, {10, 100.0}, {7, 120.0}, {1, 55.0}, {9, 55.0}}) {
    SetSheetCalcLimit(kind, &Db());
    EXPECT_EQ(GetDrawingVariableText(QStringLiteral("YFINECAL"), &Db()), FormatFixed(limit)) << kind;
  }
}

TEST_F(Sheets, TitleBlockOfASheet) {
  const dk::DkObjectId main = MakeBlock(QStringLiteral("CART"));
  const dk::DkObjectId alternative = MakeBlock(QStringLiteral("CARTFR"));
  Sheet(QStringLiteral("1"));
  Sheet(QStringLiteral("2"));
  dk::DkObjectId found;
  EXPECT_FALSE(FindSheetTitleBlock(found, QStringLiteral("1"), &Db())) << "no names set";
  // The name is set in lower case and one insertion below uses the layer d_000001, so the search
  // has to match blocks and layers without regard to case.
  Var(QStringLiteral("NCART"), QStringLiteral("cart"));
  Var(QStringLiteral("NCARTFR"), QStringLiteral("CARTFR"));
  // The alternative block is inserted first on purpose. A search that simply took the first title
  // block of the sheet would return this one, and the check below would fail. Of the two CART
  // references that follow, the earlier must win.
  const dk::DkObjectId second = Insert(alternative, QStringLiteral("D_000001"));
  const dk::DkObjectId first = Insert(main, QStringLiteral("d_000001"));
  Insert(main, QStringLiteral("D_000001"));
  const dk::DkObjectId onTwo = Insert(alternative, QStringLiteral("D_000002"));
  ASSERT_TRUE(FindSheetTitleBlock(found, QStringLiteral("1"), &Db()));
  EXPECT_EQ(found, first) << "NCART before NCARTFR, the first one met";
  ASSERT_TRUE(FindSheetTitleBlock(found, QStringLiteral("2"), &Db()));
  EXPECT_EQ(found, onTwo);
  EXPECT_FALSE(FindSheetTitleBlock(found, QStringLiteral("3"), &Db()));
  // Makes sheet 1 the current one, so that the empty sheet text in the next call has a sheet to
  // stand for.
  SwitchToSheet(QStringLiteral("1"), &Db(), false);
  ASSERT_TRUE(FindSheetTitleBlock(found, QString(), &Db()));
  EXPECT_EQ(found, first);
  (void)second;
}

TEST_F(Sheets, LibraryBlockFilesInTheirOrder) {
  const QString local = qntest::freshDir(QStringLiteral("common"));
  // The setting has to be in place before LoadSuitePaths, and it ends in a slash because folder
  // names are appended to these paths without one. Settings belong to the process, not to the
  // drawing: TearDown does not put them back, so a test that depends on one sets it itself.
  EngineSettings().LocalCommonDir = local + QLatin1Char('/');
  LoadSuitePaths();
  const TSuitePaths& paths = SuitePaths();
  ASSERT_FALSE(paths.CommonDir.isEmpty());
  // The list is in search order, and the loop below depends on that. The texts in stored run
  // parallel to it: they are what PERCORSO of the symbol record must hold, the folder relative to
  // its library with a backslash. A folder added to one list needs its partner in the other at the
  // same place.
  const QStringList folders = {paths.CommonDir + "LIBRARY/LIB0/", paths.CommonDir + "LIBRARY/LIB6/",
                               paths.CommonDir + "LIBRARY/LIB7/", paths.LibraryDir + "LIB/",
                               paths.LibraryDir + "LIB1/",        paths.LibraryDir + "LIB2/",
                               paths.LibraryDir + "LIB3/",        paths.LibraryDir + "LIB4/",
                               paths.LibraryDir + "LIB5/"};
  const QStringList stored = {"LIB0\\", "LIB6\\", "LIB7\\", "LIB\\", "LIB1\\", "LIB2\\", "LIB3\\", "LIB4\\", "LIB5\\"};
  for (const QString& folder : folders) {
    QDir().mkpath(folder);
    qntest::writeFile(folder + QStringLiteral("RELE.dwg"), "x");
  }
  // Each folder answers while the folders before it lack the file.
  QString path;
  for (int i = 0; i < folders.size(); ++i) {
    // 0 means found and 1 not found. Each round removes the file that was just answered, so in the
    // next round the next folder is the first one that still has it. After the last round there is
    // nothing left, and the path must come back empty rather than keep the previous answer.
    ASSERT_EQ(FindLibraryBlockFile(QStringLiteral("RELE"), path), 0) << i;
    EXPECT_EQ(path, folders[i] + QStringLiteral("RELE.dwg"));
    EXPECT_EQ(SymbolRecord().PERCORSO, stored[i]);
    QFile::remove(folders[i] + QStringLiteral("RELE.dwg"));
  }
  EXPECT_EQ(FindLibraryBlockFile(QStringLiteral("RELE"), path), 1);
  EXPECT_TRUE(path.isEmpty());
  // A block in the drawing comes before every file.
  qntest::writeFile(folders[0] + QStringLiteral("RELE.dwg"), "x");
  MakeBlock(QStringLiteral("RELE"));
  // For a block of the drawing the path is the bare name, without folder or extension, even though
  // the first folder has the file again.
  ASSERT_EQ(FindLibraryBlockFile(QStringLiteral("RELE"), path), 0);
  EXPECT_EQ(path, QStringLiteral("RELE"));
  // Names that would leave the library folders are refused.
  qntest::writeFile(paths.CommonDir + QStringLiteral("LIBRARY/OUT.dwg"), "x");
  // OUT.dwg was written just above the library folders, so "../OUT" does point at an existing
  // file. The 1 therefore comes from refusing the name, not from a file that is missing.
  for (const char* name : {"../OUT", "..\\OUT", "LIB0/../../OUT", "/etc/passwd", "..", ""})
    EXPECT_EQ(FindLibraryBlockFile(QLatin1String(name), path), 1) << name;
}

// ---- location and function codes ----

TEST_F(Sheets, CodeKeysEscapedAndReadBack) {
  // A special character becomes $ and its two hexadecimal digits, so "." is $2E. The $ itself must
  // be escaped too, as $24: otherwise the code "$2E" and the code "." would share one key, and
  // reading back could not tell them apart.
  const std::pair<const char*, const char*> keys[] = {{"A.1/B", "A$2E1$2FB"}, {"=A1", "$3DA1"}, {"+<>\\", "$2B$3C$3E$5C"},
                                                      {"$2E", "$242E"},       {"A$B", "A$24B"}, {"Q1", "Q1"}};
  for (const auto& [code, key] : keys) {
    EXPECT_EQ(EscapeCodeKey(QLatin1String(code)), QLatin1String(key)) << code;
    EXPECT_EQ(UnescapeCodeKey(QLatin1String(key)), QLatin1String(code)) << key;
  }
  EXPECT_EQ(UnescapeCodeKey(QStringLiteral("A$2E1")), QStringLiteral("A.1")) << "keys without $24 read as before";

  // The text is kind, code, then the value that is stored under the escaped code. Kind U goes to
  // the locations, and F as well as the small u to the functions. The line end after Main panel is
  // dropped. Q2 meets the entry q2: it replaces the value and keeps the old spelling. U without a
  // code stores nothing.
  AddLocFuncCode(QStringLiteral("U;A.1/B;Quadro 1;;;;3;;2"), &Db());
  AddLocFuncCode(QStringLiteral("U;$2E;Dollaro"), &Db());
  AddLocFuncCode(QStringLiteral("U;=A1;Main panel\n"), &Db());
  AddLocFuncCode(QStringLiteral("U;q2;Quadro 2"), &Db());
  AddLocFuncCode(QStringLiteral("U;Q2;Quadro due;x;;;y;;z"), &Db());
  AddLocFuncCode(QStringLiteral("F;A1;x"), &Db());
  AddLocFuncCode(QStringLiteral("u;A2;y"), &Db());
  AddLocFuncCode(QStringLiteral("U"), &Db());
  dk::DkDictionary* locations = GetNamedDictionary(kLocationCodes, false, &Db());
  ASSERT_NE(locations, nullptr);
  EXPECT_EQ(GetXrecordString(locations, QStringLiteral("A$2E1$2FB")), QStringLiteral("Quadro 1;;;;3;;2"));
  EXPECT_EQ(GetXrecordString(locations, QStringLiteral("$3DA1")), QStringLiteral("Main panel"));
  // An opened dictionary is closed again before the codes are loaded from it below.
  locations->close();
  dk::DkDictionary* functions = GetNamedDictionary(kFunctionCodes, false, &Db());
  ASSERT_NE(functions, nullptr);
  EXPECT_EQ(GetXrecordString(functions, QStringLiteral("A1")), QStringLiteral("x"));
  EXPECT_EQ(GetXrecordString(functions, QStringLiteral("A2")), QStringLiteral("y")) << "kind u is not U";
  functions->close();

  TAttr* chain = nullptr;
  LoadLocFuncCodes(chain, kLocationCodes, &Db());
  struct Node {
    QString tag, value, prompt;
    int index, visible;
    bool operator==(const Node&) const = default;
  };
  const auto print = [](const std::vector<Node>& list) {
    QStringList out;
    for (const Node& n : list) out << QStringLiteral("%1|%2|%3|%4|%5").arg(n.tag, n.value, n.prompt).arg(n.index).arg(n.visible);
    return out.join(QLatin1Char(' ')).toStdString();
  };
  std::vector<Node> nodes;
  for (const TAttr* n = chain; n; n = n->Next)
    nodes.push_back({qn::AttrTag(*n), qn::AttrValue(*n), qn::AttrPrompt(*n), n->Index, n->Visible});
  // The first field of a stored text becomes the value and the rest the prompt. From "Quadro
  // 1;;;;3;;2" the fifth field gives index 3 and the seventh gives visible 2. A field that is
  // there but no number reads 0, as y and z do for q2; a missing index reads -1, so it can be told
  // from a bad one. The update of q2 did not move its entry, which is still the newest.
  const std::vector<Node> expected = {{"q2", "Quadro due", "x;;;y;;z", 0, 0},
                                      {"=A1", "Main panel", "", -1, 0},
                                      {"$2E", "Dollaro", "", -1, 0},
                                      {"A.1/B", "Quadro 1", ";;;3;;2", 3, 2}};
  EXPECT_EQ(nodes, expected) << "the last entry first; Q2 updates q2; an empty code is not stored: " << print(nodes);
  // chain still points at the list loaded above. A dictionary that does not exist must reset it to
  // null instead of leaving the old entries in place.
  LoadLocFuncCodes(chain, QStringLiteral("QNNESSUNO"), &Db());
  EXPECT_EQ(chain, nullptr);
  FreeAttrChain(&chain);
}

TEST_F(Sheets, TextStylesAndExtents) {
  // A deliberately invalid pointer: ListTextStyles must treat its argument as output alone. If it
  // followed or freed the incoming value, the test would crash here.
  TAttr* styles = reinterpret_cast<TAttr*>(0x1);
  EXPECT_TRUE(ListTextStyles(styles));
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(qn::AttrTag(*styles), QStringLiteral("Standard"));
  EXPECT_EQ(qn::AttrValue(*styles), QStringLiteral("0.000000;1.000000"));
  FreeAttrChain(&styles);

  dk::DkPoint3 minimum{}, maximum{};
  EXPECT_FALSE(GetModelSpaceExtents(minimum, maximum, &Db()));
  const dk::DkObjectId a = CreateLine({0, 0, 0}, {10, 5, 0}, &Db());
  const dk::DkObjectId b = CreateLine({-3, 2, 0}, {4, 20, 0}, &Db());
  auto* hidden = Db().open<dk::DkEntity>(b, dk::DkOpenMode::kForWrite);
  hidden->setVisible(false);
  hidden->close();
  ASSERT_TRUE(GetModelSpaceExtents(minimum, maximum, &Db()));
  EXPECT_EQ(maximum.y, 5) << "invisible entities are left out";
  // Given ids directly, the function counts the hidden line too: its x of -3 and y of 20 appear
  // here but not in the model-space extents above. The empty id in the list is skipped and does
  // not spoil the result.
  ASSERT_TRUE(GetEntitiesExtents({a, b, {}}, minimum, maximum));
  EXPECT_EQ(minimum.x, -3);
  EXPECT_EQ(maximum.y, 20);
  auto* away = Db().open<dk::DkEntity>(a, dk::DkOpenMode::kForWrite);
  away->setVisible(false);
  away->close();
  EXPECT_FALSE(GetModelSpaceExtents(minimum, maximum, &Db())) << "only invisible entities";
}

// ---- cross-reference texts ----

class CrossReferences : public Sheets {
 protected:
  // The base SetUp must run first, because Sheet writes into the database it creates. The frame is
  // filled by hand instead of from variables: 420 / 42 gives 10 columns and 300 / 50 gives 6 rows,
  // both just within one-digit labels. Sheet 12 gets layers but no record, so its text falls back
  // to the number.
  void SetUp() override {
    Sheets::SetUp();
    frame.RefX = 0;
    frame.RefY = 280;
    frame.ColumnWidth = 42;
    frame.RowHeight = 50;
    frame.SheetWidth = 420;
    frame.SheetHeight = 300;
    Sheet(QStringLiteral("12"));
  }
  // The zone style is written into the shared frame and stays there. Changes a test makes to the
  // frame's sizes also persist, so later calls in the same test see the widths set before them.
  TCrossRefText At(const dk::DkPoint3& point, const char* style, const QString& sheet = QStringLiteral("D_000012")) {
    frame.ZonePosition = QLatin1String(style);
    TCrossRefText out;
    MakeCrossRefText(point, sheet, &frame, out, &Db());
    return out;
  }
  TSheetFrame frame;
};

TEST_F(CrossReferences, OrdinaryLayout) {
  // The column is (100 - 0) / 42 = 2.38, so column 2 with 38 percent. The row is (280 - 200) / 50
  // = 1.6, so row 1, which is letter B; its percent text is expected as 59. Style 2 joins row
  // letter and column number, counted from 0, to B2.
  const TCrossRefText two = At({100, 200, 0}, "2");
  EXPECT_EQ(two.ColumnPercent, QStringLiteral("38"));
  EXPECT_EQ(two.RowPercent, QStringLiteral("59"));
  EXPECT_EQ(two.SheetNumber, QStringLiteral("12"));
  EXPECT_EQ(two.Zone, QStringLiteral("B2"));
  EXPECT_EQ(two.CrossReference, QStringLiteral("12/B2"));
  EXPECT_EQ(two.RowLabel, QStringLiteral("B"));
  EXPECT_EQ(two.ColumnLabel, QStringLiteral("2"));
  EXPECT_EQ(two.SheetText, QStringLiteral("12")) << "a sheet layer without a record";

  // Style 10 swaps the roles: the row is a number counted from 1, so row 1 reads 2, and column 2
  // becomes the letter C. Style 4 leaves the sheet out, and the reference is the zone alone.
  const TCrossRefText ten = At({100, 200, 0}, "10");
  EXPECT_EQ(ten.Zone, QStringLiteral("2C"));
  EXPECT_EQ(ten.RowLabel, QStringLiteral("2"));
  EXPECT_EQ(ten.ColumnLabel, QStringLiteral("C"));
  const TCrossRefText four = At({100, 200, 0}, "4");
  EXPECT_EQ(four.CrossReference, QStringLiteral("2"));
  EXPECT_EQ(four.Zone, QStringLiteral("2"));

  // Styles 1 and 3 give the column number alone, 8 and 9 the column as a letter, 6 and 7 a small
  // row letter. A style that is empty, 0, out of range or no number has no zone, so the reference
  // is the sheet without a slash. The row and column labels are filled in even then.
  const struct {
    const char* style;
    const char *zone, *reference, *row, *column;
  } styles[] = {{"", "", "12", "B", "2"},        {"0", "", "12", "B", "2"},       {"1", "2", "12/2", "B", "2"},
                {"3", "2", "12/2", "2", "2"},     {"5", "B2", "12/B2", "B", "2"},  {"6", "b2", "12/b2", "b", "2"},
                {"7", "b2", "12/b2", "b", "2"},   {"8", "C", "12/C", "B", "C"},    {"9", "C", "12/C", "B", "C"},
                {"11", "", "12", "B", "2"},       {"-1", "", "12", "B", "2"},      {"x", "", "12", "B", "2"}};
  for (const auto& c : styles) {
    const TCrossRefText out = At({100, 200, 0}, c.style);
    EXPECT_EQ(out.Zone, QLatin1String(c.zone)) << c.style;
    EXPECT_EQ(out.CrossReference, QLatin1String(c.reference)) << c.style;
    EXPECT_EQ(out.RowLabel, QLatin1String(c.row)) << c.style;
    EXPECT_EQ(out.ColumnLabel, QLatin1String(c.column)) << c.style;
  }

  // The IEC form: /12 and "." before the zone.
  Var(QStringLiteral("CEIEN61082"), 1);
  EXPECT_EQ(At({100, 200, 0}, "2").CrossReference, QStringLiteral("/12.B2"));
  Var(QStringLiteral("CEIEN61082"), 0);

  // The sheet's record gives text, location and function; with UseSheetUbiFun the reference.
  ASSERT_TRUE(SetSheetData(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("A2"), QStringLiteral("F1"), 0, &Db()));
  // The sheet text 3 of the record now takes the place of the number 12, with function and
  // location before it. Both variables go back to 0 afterwards, since the checks that follow
  // expect the plain form.
  Var(QStringLiteral("UseSheetUbiFun"), 1);
  const TCrossRefText recorded = At({100, 200, 0}, "2");
  EXPECT_EQ(recorded.Location, QStringLiteral("A2"));
  EXPECT_EQ(recorded.CrossReference, QStringLiteral("=F1+A2-3/B2"));
  Var(QStringLiteral("UseSheetUbiFun"), 0);

  // Rows: above the grid, far below it, letters past the table.
  EXPECT_EQ(At({100, 280.05, 0}, "2").Zone, QStringLiteral("A2"));
  EXPECT_EQ(At({100, 281, 0}, "2").Zone, QStringLiteral("A2")) << "above the grid: row 0";
  // The depth is 99 * 50 + 1 = 4951, and 4951 / 50 is 99.02, so row 99 counts as out of range. In
  // the next checks 1301 / 50 is 26.02: row 26 has no letter after Z and prints "?", while the
  // numeric style still gives 27.
  EXPECT_EQ(At({100, 280 - 99 * 50 - 1, 0}, "2").Zone, QStringLiteral("A2")) << "row 99 or more: row 0";
  EXPECT_EQ(At({100, 280 - 26 * 50 - 1, 0}, "2").Zone, QStringLiteral("?2")) << "row 26";
  EXPECT_EQ(At({100, 280 - 26 * 50 - 1, 0}, "10").Zone, QStringLiteral("27C"));
  // More than 10 columns: one-digit numbers get a zero.
  frame.ColumnWidth = 20;
  // 420 / 20 makes 21 columns, and x 100 falls in column 5, written 05. Letters need no such
  // filling.
  EXPECT_EQ(At({100, 200, 0}, "2").Zone, QStringLiteral("B05"));
  // Not a sheet layer: the text itself is the sheet.
  EXPECT_EQ(At({100, 200, 0}, "2", QStringLiteral("P5")).CrossReference, QStringLiteral("P5/B05"));
  // 10 rows or more: two-digit row labels.
  frame.RowHeight = 10;
  // 300 / 10 makes 30 rows. The point lies 5 below the reference, half a row, so it is row 0 and
  // is labelled 01. The column width of 20 is still set, hence column 5 and the letter F in the
  // next check.
  EXPECT_EQ(At({100, 275, 0}, "3").RowLabel, QStringLiteral("01"));
  EXPECT_EQ(At({100, 275, 0}, "10").Zone, QStringLiteral("01F"));

  // A frame of 0 column width or row height: column and row 0, no division by zero.
  frame.ColumnWidth = 0;
  // With both sizes 0 there is nothing to divide by, and labels and percents must still come out.
  // The percent keeps its width of two characters with a blank in front.
  frame.RowHeight = 0;
  const TCrossRefText zero = At({100, 200, 0}, "2");
  EXPECT_EQ(zero.Zone, QStringLiteral("A0"));
  EXPECT_EQ(zero.ColumnPercent, QStringLiteral(" 0"));
  EXPECT_EQ(zero.RowPercent, QStringLiteral(" 0"));
  EXPECT_EQ(At({100, 200, 0}, "10").Zone, QStringLiteral("1A")) << "9 rows without a row height";

  // No frame: nothing changes.
  TCrossRefText untouched;
  // A mark that shows whether the output is touched: without a frame it must not even be cleared.
  untouched.CrossReference = QStringLiteral("keep");
  MakeCrossRefText({100, 200, 0}, QStringLiteral("D_000012"), nullptr, untouched, &Db());
  EXPECT_EQ(untouched.CrossReference, QStringLiteral("keep"));
}

// One cache for the references of many entities: each sheet answers with its own record, in
// any order, and a cache of another drawing is not taken for this one.
TEST_F(CrossReferences, ACacheForManyReferences) {
  Sheet(QStringLiteral("13"), QStringLiteral("S13"), QStringLiteral("A3"), QStringLiteral("F3"));
  ASSERT_TRUE(SetSheetData(QStringLiteral("12"), QStringLiteral("S12"), QStringLiteral("A2"), QStringLiteral("F2"), 0, &Db()));
  Var(QStringLiteral("UseSheetUbiFun"), 1);
  Var(QStringLiteral("CEIEN61082"), 1);
  frame.ZonePosition = QStringLiteral("2");
  // The cache is tied to the drawing it is made for, and it is handed to MakeCrossRefText as an
  // optional last argument. Cached and direct results are compared field by field, so the cache
  // may save reads but must not change an answer.
  TCrossRefCache cache(&Db());
  // Sheet 12 comes back after 13, which would catch a cache that keeps the last sheet's record for
  // the next one. Sheet 99 has neither layer nor record and must give the same fallback with the
  // cache as without it.
  for (const char* sheet : {"D_000012", "D_000013", "D_000012", "D_000099"}) {
    TCrossRefText cached, direct;
    MakeCrossRefText({100, 200, 0}, QLatin1String(sheet), &frame, cached, &Db(), &cache);
    MakeCrossRefText({100, 200, 0}, QLatin1String(sheet), &frame, direct, &Db());
    EXPECT_EQ(cached.CrossReference, direct.CrossReference) << sheet;
    EXPECT_EQ(cached.SheetText + cached.Location + cached.Function, direct.SheetText + direct.Location + direct.Function)
        << sheet;
  }
  TCrossRefText thirteen;
  MakeCrossRefText({100, 200, 0}, QStringLiteral("D_000013"), &frame, thirteen, &Db(), &cache);
  EXPECT_EQ(thirteen.CrossReference, QStringLiteral("=F3+A3/S13.B2"));

  auto other = dk::DkDatabase::create();
  // The other drawing is empty. If its cache were used for sheet 12, the function F2, location A2
  // and text S12 could not appear in the reference.
  TCrossRefCache elsewhere(other.get());
  TCrossRefText out;
  MakeCrossRefText({100, 200, 0}, QStringLiteral("D_000012"), &frame, out, &Db(), &elsewhere);
  EXPECT_EQ(out.CrossReference, QStringLiteral("=F2+A2/S12.B2"));
}

TEST_F(CrossReferences, TiledLayout) {
  frame.Mode = QStringLiteral("1");
  frame.ZoneNumbering = QStringLiteral("1");
  frame.SheetWidth = 420;
  frame.SheetHeight = 297;
  // Each tile is 420 by 297: x 500 lies in the second column, y -300 in the second row. The
  // numbers do not run along a row: the third column of the first row, 1000 / 420 = 2.38, is sheet
  // 5, because 3 and 4 belong to the second row.
  const std::pair<dk::DkPoint3, const char*> points[] = {{{100, -10, 0}, "1"},  {{500, -10, 0}, "2"},  {{100, -300, 0}, "3"},
                                                         {{500, -300, 0}, "4"}, {{1000, -10, 0}, "5"}, {{100, 700, 0}, "9"}};
  for (const auto& [point, sheet] : points) {
    // The default layer D_000012 is passed, yet the sheet comes from the position. Record fields
    // stay empty in this layout, and style 0 adds no zone.
    const TCrossRefText out = At(point, "0");
    EXPECT_EQ(out.SheetNumber, QLatin1String(sheet)) << point.x << "," << point.y;
    EXPECT_EQ(out.CrossReference, QLatin1String(sheet));
    EXPECT_TRUE(out.Zone.isEmpty() && out.SheetText.isEmpty() && out.Location.isEmpty() && out.Function.isEmpty());
  }
  // An empty numbering switches the tiles from numbers to letters: the fifth is E and the ninth I.
  // The zone is still the column, 100 / 42 = 2, so style 1 gives I/2.
  frame.ZoneNumbering.clear();
  EXPECT_EQ(At({1000, -10, 0}, "0").SheetNumber, QStringLiteral("E")) << "sheets in letters";
  EXPECT_EQ(At({100, 700, 0}, "1").CrossReference, QStringLiteral("I/2"));
  EXPECT_EQ(At({100, 700, 0}, "4").CrossReference, QStringLiteral("2"));
  // A difference from the ordinary layout, where a two-character style such as 11 still gives the
  // sheet. Here it leaves the whole reference empty.
  EXPECT_EQ(At({100, 700, 0}, "12").CrossReference, QString()) << "not one character";
  frame.ColumnWidth = 0;
  frame.RowHeight = 0;
  EXPECT_EQ(At({100, -10, 0}, "1").CrossReference, QStringLiteral("A/0"));
}

TEST_F(CrossReferences, FrameDataFromTheDrawing) {
  TSheetFrame loaded;
  // None of the variables is set yet, so these are the defaults: a sheet of 420 by 300 and, for
  // columns and rows, 1 rather than 0.
  LoadSheetFrameData(loaded, &Db());
  EXPECT_EQ(loaded.DrawingName, QStringLiteral("PLANT"));
  EXPECT_EQ(loaded.SheetWidth, 420);
  EXPECT_EQ(loaded.SheetHeight, 300);
  EXPECT_EQ(loaded.ColumnWidth, 1);
  EXPECT_EQ(loaded.RowHeight, 1);
  EXPECT_EQ(loaded.SheetPad, 0);
  Var(QStringLiteral("XMAX"), -5);
  Var(QStringLiteral("YMAX"), 594);
  Var(QStringLiteral("XRIF"), 10);
  Var(QStringLiteral("YRIF"), 280);
  Var(QStringLiteral("LCOL"), 42);
  // A row height that is set but no number reads 0, not the default 1 of an unset one. Code that
  // divides by it has to cope with 0, as the cross-reference texts do.
  Var(QStringLiteral("LRIGA"), QStringLiteral("nessuno"));
  Var(QStringLiteral("SHEETPAD"), QStringLiteral("3.9"));
  Var(QStringLiteral("POSCOL"), QString(300, QLatin1Char('2')));
  Var(QStringLiteral("MODALITA"), QStringLiteral("1"));
  // The same structure is loaded a second time, so values of the first load must be replaced. 3.9
  // is cut to 3, not rounded, and the 300 characters of POSCOL are shortened to 127.
  LoadSheetFrameData(loaded, &Db());
  EXPECT_EQ(loaded.SheetWidth, 420) << "0 or below: the default";
  EXPECT_EQ(loaded.SheetHeight, 594);
  EXPECT_EQ(loaded.RefX, 10);
  EXPECT_EQ(loaded.ColumnWidth, 42);
  EXPECT_EQ(loaded.RowHeight, 0) << "no number reads 0";
  EXPECT_EQ(loaded.SheetPad, 3);
  EXPECT_EQ(loaded.ZonePosition.size(), 127);
  EXPECT_EQ(loaded.Mode, QStringLiteral("1"));
  Var(QStringLiteral("SHEETPAD"), 1e30);
  LoadSheetFrameData(loaded, &Db());
  EXPECT_EQ(loaded.SheetPad, std::numeric_limits<int32_t>::max()) << "kept inside 32 bits";

  TSheetFrames frames;
  EXPECT_EQ(frames.FindSheetFrame(QStringLiteral("PLANT"), false), nullptr);
  // The flag asks for the frame to be made when it is not found. A new one holds zeros, not the
  // defaults of LoadSheetFrameData, so it has to be loaded before use. The second lookup must
  // return the same object, not a copy.
  TSheetFrame* made = frames.FindSheetFrame(QStringLiteral("PLANT"), true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->SheetWidth, 0) << "made zeroed";
  EXPECT_EQ(frames.FindSheetFrame(QStringLiteral("PLANT"), false), made);
}

// ---- the sheet index ----

std::vector<QString> Order(const CSheetRefIndex& index) {
  std::vector<QString> out;
  for (int i = 0; i < index.Count(); ++i) out.push_back(SheetField(index.At(i).SheetText));
  return out;
}

TEST_F(Sheets, IndexOrder) {
  // Created out of order, so the index has to sort. A plain text comparison would put 10 before 2.
  for (const char* sheet : {"10", "2", "1"}) Sheet(QLatin1String(sheet));
  CreateLayer(QStringLiteral("D_X"), 0, &Db());
  CSheetRefIndex index(&Db());
  index.Load();
  EXPECT_EQ(Order(index), (std::vector<QString>{"1", "2", "10", "D_X"})) << "natural order; a D_ layer of another form too";
  TSheetData probe;
  // The probe is cleared first so that the fields not set below hold no stray values. The number
  // and the drawing name are enough to find a sheet; the result is its position counted from 0, so
  // sheet 2 is at 1, and -1 means not found.
  std::memset(&probe, 0, sizeof probe);
  SetSheetField(probe.SheetNumber, QStringLiteral("2"));
  SetSheetField(probe.DrawingName, QStringLiteral("PLANT"));
  EXPECT_EQ(index.FindSheet(probe), 1);
  SetSheetField(probe.DrawingName, QStringLiteral("plant"));
  EXPECT_EQ(index.FindSheet(probe), -1) << "exact comparison";

  Var(QStringLiteral("ORD_BY_DWG"), 1);
  CSheetRefIndex byDrawing(&Db());
  byDrawing.Load();
  EXPECT_TRUE(byDrawing.OrdByDwg);
  EXPECT_EQ(Order(byDrawing), Order(index)) << "one drawing keeps its order";
  // If the second Load added to what was there, the count would be 8.
  byDrawing.Load();
  EXPECT_EQ(byDrawing.Count(), 4) << "a second Load clears first";
}

TEST_F(Sheets, IndexByLocationAndFunction) {
  // The fifth field of the stored value is the order: 2 for A1, 1 for A2 and 1 for F1. F0 and B9
  // are used by sheets below but have no code entry, so they have no order.
  Var(QStringLiteral("UseSheetUbiFun"), 1);
  AddLocFuncCode(QStringLiteral("U;A1;Quadro;;;;2"), &Db());
  AddLocFuncCode(QStringLiteral("U;A2;Quadro;;;;1"), &Db());
  AddLocFuncCode(QStringLiteral("F;F1;Macchina;;;;1"), &Db());
  Sheet(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("F1"));
  Sheet(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("A2"), QStringLiteral("F1"));
  Sheet(QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("B9"), QStringLiteral("F1"));
  Sheet(QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("A2"), QStringLiteral("F1"));
  Sheet(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("F0"));
  Sheet(QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("F1"));  // same key as sheet 1
  CSheetRefIndex index(&Db());
  index.Load();
  // The sheet numbers are collected instead of the texts, because the texts repeat here. Function
  // is compared first, then location, then sheet text: 5 has F0, 3 has B9, 2 and 4 share A2 with
  // texts 1 and 2, and 1 has A1. Sheet 6 repeats the key of sheet 1 and is left out, so the index
  // holds 5 of the 6 sheets.
  std::vector<QString> numbers;
  for (int i = 0; i < index.Count(); ++i) numbers.push_back(SheetField(index.At(i).SheetNumber));
  EXPECT_EQ(numbers, (std::vector<QString>{"5", "3", "2", "4", "1"}))
      << "a function without order first, then the location without order, then A2 (1) and A1 (2); a repeated key once";
  EXPECT_EQ(index.LocationOrder.size(), 2u);
  EXPECT_EQ(qn::AttrTag(*index.LocationOrder[0]), QStringLiteral("A2"));
  // The order is set right-aligned in eight characters and followed by "~". Without an order the
  // eight are blanks, which sort before digits, so unordered codes come first; the alignment puts
  // 2 before 12, which a plain text comparison would not.
  EXPECT_EQ(MakeCodeSortKey(-1, QStringLiteral("B9")).left(9), QStringLiteral("        ~"));
  EXPECT_EQ(MakeCodeSortKey(12, QStringLiteral("B9")).left(9), QStringLiteral("      12~"));
}

TEST_F(Sheets, TitleFieldsAndRelativeReferences) {
  const dk::DkObjectId cart = MakeBlock(QStringLiteral("CART"), {"FOG", "UBI_CAR", "FUN_CAR", "FOGPREC", "FOGSEG", "TOTFOG"});
  Var(QStringLiteral("NCART"), QStringLiteral("CART"));
  Sheet(QStringLiteral("1"));
  const dk::DkObjectId only = Insert(cart, QStringLiteral("D_000001"));
  // Old texts are planted in the neighbour fields. With a single sheet there is no previous or
  // next one, and the fields must be emptied, not left alone.
  SetBlockAttribute(only, QStringLiteral("FOGPREC"), QStringLiteral("old"));
  SetBlockAttribute(only, QStringLiteral("FOGSEG"), QStringLiteral("old"));
  {
    // This index lives in its own block and sees one sheet. Sheets added further down are not in
    // it, so a second index is built and loaded after they exist.
    CSheetRefIndex index(&Db());
    index.Load();
    EXPECT_TRUE(index.WriteSheetTitleFields());
  }
  EXPECT_EQ(GetAttributeText(only, QStringLiteral("FOGPREC")), QString());
  EXPECT_EQ(GetAttributeText(only, QStringLiteral("FOGSEG")), QString());
  EXPECT_EQ(GetAttributeText(only, QStringLiteral("TOTFOG")), QStringLiteral("1"));
  EXPECT_EQ(GetAttributeText(only, QStringLiteral("FOG")), QStringLiteral("1"));

  Var(QStringLiteral("UseSheetUbiFun"), 1);
  SetSheetData(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("F1"), 0, &Db());
  Sheet(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("A1"), QStringLiteral("F1"));
  Sheet(QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("A2"), QStringLiteral("F1"));
  Sheet(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("F2"));
  Sheet(QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("A1"), QStringLiteral("F3"));  // no title block
  AddLocFuncCode(QStringLiteral("U;A1;;;;;1"), &Db());
  AddLocFuncCode(QStringLiteral("U;A2;;;;;2"), &Db());
  // arg replaces both marks %1 with the same number, giving F;F1;;;;;1 and so on, which orders the
  // functions F1, F2, F3.
  for (int f = 1; f <= 3; ++f) AddLocFuncCode(QStringLiteral("F;F%1;;;;;%1").arg(f), &Db());
  std::vector<dk::DkObjectId> blocks = {only};
  for (const char* layer : {"D_000002", "D_000003", "D_000004"}) blocks.push_back(Insert(cart, QLatin1String(layer)));
  CSheetRefIndex index(&Db());
  index.Load();
  ASSERT_EQ(index.Count(), 5);
  ASSERT_TRUE(index.WriteSheetTitleFields());
  const QStringList tags = {"FOG", "UBI_CAR", "FUN_CAR", "FOGPREC", "FOGSEG", "TOTFOG"};
  // The order is sheets 1, 2, 3, 4, 5. A neighbour is named relative to the sheet that shows it:
  // from sheet 1 to 2 function and location agree, so 2 is enough; from 2 to 3 the location
  // changes, giving +A2-1; from 3 to 4 the function changes, giving the full =F2+A1-1. Sheet 5 has
  // no title block, yet it counts in the total and appears as the next sheet of 4.
  const std::vector<QStringList> expected = {{"1", "A1", "F1", "", "2", "5"},
                                             {"2", "A1", "F1", "1", "+A2-1", "5"},
                                             {"1", "A2", "F1", "+A1-2", "=F2+A1-1", "5"},
                                             {"1", "A1", "F2", "=F1+A2-1", "=F3+A1-9", "5"}};
  for (size_t i = 0; i < blocks.size(); ++i) {
    QStringList fields;
    for (const QString& tag : tags) fields << GetAttributeText(blocks[i], tag);
    EXPECT_EQ(fields, expected[i]) << i;
  }

  // Seen from another sheet: a shared function and location are dropped.
  Var(QStringLiteral("CEIEN61082"), 1);
  // The last two texts are the location and function of the sheet one looks from. Signs are
  // ignored in the comparison, so +A2 equals A2. Equal location under another function is not
  // dropped: =F1+A2-3 stays complete, since a location alone would be read within the wrong
  // function.
  EXPECT_EQ(RelativeSheetReference("12", "3", "A2", "F1", "A2", "F1", &Db(), true), QStringLiteral("/3"));
  EXPECT_EQ(RelativeSheetReference("12", "3", "+A2", "=F1", "A2", "F1", &Db(), false), QStringLiteral("3"));
  EXPECT_EQ(RelativeSheetReference("12", "3", "A2", "F1", "A3", "=F1", &Db(), false), QStringLiteral("+A2-3"));
  EXPECT_EQ(RelativeSheetReference("12", "3", "A2", "F1", "A2", "F2", &Db(), false), QStringLiteral("=F1+A2-3"));
  // Sheet 3 is in location A2 of function F1. Seen from there, a sheet in A1 of F1 needs its
  // location but not its function.
  SwitchToSheet(QStringLiteral("3"), &Db(), false);
  EXPECT_EQ(CurrentRelativeSheetReference("1", "1", "A1", "F1"), QStringLiteral("+A1/1"));
  Var(QStringLiteral("UseSheetUbiFun"), 0);
  EXPECT_EQ(RelativeSheetReference("12", "3", "A2", "F1", "A3", "F2", &Db(), false), QStringLiteral("12"));

  // The array is filled beforehand to show that fields beyond the given ones are emptied. The
  // function sets five fields in each call, and a sixth part is dropped.
  QString fields[5] = {"x", "x", "x", "x", "x"};
  SplitBrokenBarFields(QString::fromUtf8("a¦b"), fields);
  EXPECT_EQ(QStringList(std::begin(fields), std::end(fields)), QStringList({"a", "b", "", "", ""}));
  SplitBrokenBarFields(QString::fromUtf8("1¦2¦3¦4¦5¦6"), fields);
  EXPECT_EQ(QStringList(std::begin(fields), std::end(fields)), QStringList({"1", "2", "3", "4", "5"}));
}

// ---- schema path and new sheets ----

TEST_F(Sheets, SchemaFilePath) {
  // The variable SCHEMA was not set, so the name is taken from the drawing's file name, and the
  // call also stores it in SCHEMA as the next check shows. Folder, name and the given extension
  // make the path.
  EXPECT_EQ(GetSchemaFilePath(QStringLiteral(".sch")), QStringLiteral("/prj/plant.sch"));
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("SCHEMA"), &Db()), QStringLiteral("plant"));

  // Never saved: the user data folder, not the root.
  const QString data = qntest::freshDir(QStringLiteral("userdata"));
  EngineSettings().UserDataDir = data + QLatin1Char('/');
  auto unsaved = dk::DkDatabase::create();
  SetCurrentDrxDb(unsaved.get());
  EXPECT_EQ(GetSchemaFilePath(QStringLiteral(".sch")), data + QStringLiteral("/SCHEMA.sch"));

  // A path longer than 259 characters is refused, not cut.
  unsaved->setFileName(QStringLiteral("/") + QString(250, QLatin1Char('p')) + QStringLiteral("/plant.dwg"));
  // The variable is emptied so that the name comes from the new file name again. The path is 1 +
  // 250 + 1 + 5 = 257 characters: .sch makes it 261 and the result is empty, while without an
  // extension it still fits.
  SetDrawingVariable(QStringLiteral("SCHEMA"), QString(), unsaved.get());
  EXPECT_EQ(GetSchemaFilePath(QStringLiteral(".sch")), QString());
  EXPECT_EQ(GetSchemaFilePath(QStringLiteral("")), QStringLiteral("/") + QString(250, QLatin1Char('p')) + QStringLiteral("/plant"));
  // unsaved is destroyed at the end of this body, before TearDown runs, so the current drawing
  // must not point at it any longer.
  SetCurrentDrxDb(db_.get());
}

TEST_F(Sheets, NewSheets) {
  const QString data = qntest::freshDir(QStringLiteral("userdata"));
  EngineSettings().UserDataDir = data + QLatin1Char('/');
  // Kind 9 brings no frame block, as the table of kinds above shows, and no title block is named
  // yet. These first sheets therefore leave the model space empty, which the comparison of
  // references further down needs.
  ASSERT_TRUE(CreateNewSheet(9, QString(), 0, {}, {}));
  TSheetData record;
  ASSERT_TRUE(ReadSheetDataByName(QStringLiteral("1"), record, &Db())) << "an empty drawing gets sheet 1";
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("D_000001"));
  for (const char* sheet : {"2", "3", "4"}) ASSERT_TRUE(CreateNewSheet(9, QLatin1String(sheet), 2, QStringLiteral("A1"), QStringLiteral("F1")));
  // An empty sheet asks for the next one: 4 is current from the loop, so this makes 5. Its record
  // is written although its texts are empty, so the sheet text reads empty and does not fall back
  // to the number.
  ASSERT_TRUE(CreateNewSheet(9, QString(), 3, {}, {}));
  ASSERT_TRUE(ReadSheetDataByName(QStringLiteral("5"), record, &Db()));
  EXPECT_EQ(Field(record.SheetText), QString()) << "the text given, none";
  EXPECT_EQ(record.SheetCode, 3);
  ASSERT_TRUE(ReadSheetDataByName(QStringLiteral("4"), record, &Db()));
  EXPECT_EQ(Field(record.Location), QStringLiteral("A1"));
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("D_000005"));

  // The title block at XCART, YCART, scale 1 for SCCART -2, with the pending title.
  MakeBlock(QStringLiteral("CART"), {"TITOLO", "FOG"});
  // The blocks are made only now, after the other sheets, so the two references expected below can
  // come from nothing but the next call.
  MakeBlock(QStringLiteral("MULTI"));
  Var(QStringLiteral("NCART"), QStringLiteral("CART"));
  Var(QStringLiteral("NFGLMLT"), QStringLiteral("MULTI"));
  Var(QStringLiteral("XCART"), 300);
  Var(QStringLiteral("YCART"), 10);
  Var(QStringLiteral("SCCART"), -2);
  Var(QStringLiteral("YSCHFUNZ"), 33);
  // The pending title is shared state outside the drawing. It is set before the sheet is made,
  // copied into TITOLO of the new title block, and cleared by the test so that later sheets do not
  // receive it.
  PendingSheetTitle() = QStringLiteral("Potenza");
  ASSERT_TRUE(CreateNewSheet(1, QStringLiteral("3"), 0, {}, {}));
  PendingSheetTitle().clear();
  using Row = std::tuple<QString, QString, dk::DkPoint3, double>;
  // X1 and Y1 are unset, so the frame stands at 0, 0. For the same reason the calculation limit
  // checked below is YSCHFUNZ alone: 0 + 33.
  EXPECT_EQ(References(), (std::vector<Row>{{"MULTI", "D_000003", {0, 0, 0}, 1}, {"CART", "D_000003", {300, 10, 0}, 1}}))
      << "an existing sheet gets its blocks again";
  dk::DkObjectId title;
  ASSERT_TRUE(FindSheetTitleBlock(title, QStringLiteral("3"), &Db()));
  EXPECT_EQ(GetAttributeText(title, QStringLiteral("TITOLO")), QStringLiteral("Potenza"));
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("YFINECAL"), &Db()), FormatFixed(33));
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("D_000003"));
}

// ---- the drawing language ----

TEST_F(Sheets, DrawingLanguageThroughTheUtilitiesLibrary) {
  // The utilities library of the program folder answers codes it knows.
  Var(QStringLiteral("LINGUA"), QStringLiteral("it"));
  // Collects the messages the engine would show, so it has to exist before GetDrawingLanguage is
  // called. The test also expects that there are none.
  win::ScriptedMessagePresenter presenter;
  using TLangId = int32_t (*)(const char16_t*);
  const win::HMODULE toolbench = win::LoadLibrary(win::ProgramFolder() + QStringLiteral("/Toolbench122.so"));
  ASSERT_NE(toolbench, nullptr);
  auto langId = reinterpret_cast<TLangId>(win::GetProcAddress(toolbench, "QnGetReportLangId"));
  ASSERT_NE(langId, nullptr);
  // The expected value is asked from the library itself, so the test does not depend on the
  // numbers it uses. The lookup is case-sensitive: small "it" must not get the value 1.
  EXPECT_EQ(GetDrawingLanguage(), langId(u"it"));
  EXPECT_NE(GetDrawingLanguage(), 1) << "\"it\" is not \"IT\"";
  EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(Sheets, DrawingLanguageWithoutTheFunction) {
  const win::HMODULE stub = win::LoadLibrary(QStringLiteral(QN_TRANSLATE_STUB));
  ASSERT_NE(stub, nullptr);
  // The engine finds the utilities library by its module name. If the real one was loaded earlier
  // in the same process, for instance by the test before this one, the name does not lead to the
  // stub and the missing function cannot be tested. To run for real, this test needs a process in
  // which the stub comes first.
  if (win::GetModuleHandle(QStringLiteral("Toolbench122.dll")) != stub) GTEST_SKIP() << "another utilities library is loaded";
  win::ScriptedMessagePresenter presenter;
  Var(QStringLiteral("LINGUA"), QStringLiteral("it"));
  // Without the function the language falls back to 0, and the user is told once, with exactly
  // this text.
  EXPECT_EQ(GetDrawingLanguage(), 0);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("Punto di ingresso alla funzione \"QnGetReportLangId\" non trovato."));
}

// ---- end to end through the exports ----

// Three sheets (1 and 2 in location A1, 10 in A2, all of function F1; identified by location,
// function and sheet text), title blocks CART on the first two and CARTFR on the third,
// whose fields still hold "old".
const char* const kSheetsDrawing = R"(import ezdxf, sys
doc = ezdxf.new('R2000')
qn = doc.rootdict.add_new_dict('QNVARS')
for key, value in [('DICT_CONFIG', '1'), ('NCART', 'CART'), ('NCARTFR', 'CARTFR'), ('UseSheetUbiFun', '1')]:
    qn.add_xrecord(key).reset([(1, value)])
ubic = doc.rootdict.add_new_dict('QNUBIC')
ubic.add_xrecord('A1').reset([(1, 'Quadro 1;;;;1')])
ubic.add_xrecord('A2').reset([(1, 'Quadro 2;;;;2')])
doc.rootdict.add_new_dict('QNFUNZ').add_xrecord('F1').reset([(1, 'Macchina;;;;1')])
tags = ['FOG', 'UBI_CAR', 'FUN_CAR', 'FOGPREC', 'FOGSEG', 'TOTFOG']
for name in ['CART', 'CARTFR']:
    block = doc.blocks.new(name)
    block.add_line((0, 0), (100, 0))
    for i, tag in enumerate(tags):
        block.add_attdef(tag, (0, i * 5), dxfattribs={'prompt': tag.lower()})
msp = doc.modelspace()
for sheet, text, location, code, name in [('000010', '1', 'A2', 3, 'CARTFR'), ('000001', '1', 'A1', 2, 'CART'),
                                          ('000002', '2', 'A1', 2, 'CART')]:
    for prefix in 'DFT':
        doc.layers.add(prefix + '_' + sheet)
    record = doc.layers.get('D_' + sheet).new_extension_dict().add_xrecord('QNLAYER')
    record.reset([(1, text), (1, location), (1, 'F1'), (90, code)])
    reference = msp.add_blockref(name, (0, 0), dxfattribs={'layer': 'D_' + sheet})
    for tag in tags:
        reference.add_attrib(tag, 'old')
doc.saveas(sys.argv[1]))";

// Every title block's attributes and every sheet record's group codes, as ezdxf reads them.
const char* const kReadBack = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
for reference in doc.modelspace().query('INSERT'):
    print(reference.dxf.layer, ';'.join(a.dxf.tag + '=' + a.dxf.text for a in reference.attribs))
for layer in doc.layers:
    if layer.dxf.name.startswith('D_'):
        record = layer.get_extension_dict()['QNLAYER']
        print(layer.dxf.name, ','.join(str(code) for code, value in record.tags))
)";

// The callback is a plain function without an argument for the caller's own data, so its results
// go to a global map: block number to "tag=value" texts in the order they are reported. A test
// clears it before each use.
std::map<int, QStringList> g_titleBlocks;
void CollectField(int32_t block, const dc_char16* tag, const dc_char16*, const dc_char16* value) {
  g_titleBlocks[block] << QString::fromUtf16(tag) + QLatin1Char('=') + QString::fromUtf16(value);
}

// These tests go through the exported functions on a real file, so this fixture does not build on
// Sheets and sets no current drawing. Each test gets the drawing written anew by ezdxf.
class SheetsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // ezdxf may be absent on a machine; then the tests are skipped, not failed. A skip in SetUp
    // also keeps the test body from running. The script prints nothing when it works, so any
    // output at all makes the assertion below fail.
    if (dctest::RunPython(QStringLiteral("import ezdxf"), {}).startsWith(QStringLiteral("python failed")))
      GTEST_SKIP() << "ezdxf is missing";
    dir = qntest::freshDir(QStringLiteral("sheets"));
    drawing = dir + QStringLiteral("/sheets.dxf");
    ASSERT_EQ(dctest::RunPython(QLatin1String(kSheetsDrawing), {drawing}), QString());
  }
  QString dir, drawing;
};

TEST_F(SheetsEndToEnd, SheetRecordsReadByACHost) {
  QProcess host;
  // The reader is a separate program built as C, so the exported record is checked from outside
  // C++. The last two arguments are sheets that do not exist: 99, and a number of 300 characters,
  // longer than a record field holds.
  host.start(QStringLiteral(QN_SHEET_C_HOST), {drawing, "1", "2", "10", "99", QString(300, QLatin1Char('1'))});
  ASSERT_TRUE(host.waitForFinished(120000));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  // Each line starts with the function's return value, then sheet text, location, function,
  // number, layer, drawing name and code. For an unknown sheet the return value is 0 and the
  // fields are empty, not left from the sheet before.
  EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()),
            QStringLiteral("1 1|A1|F1|1|D_000001|SHEETS|2|end\n"
                           "1 2|A1|F1|2|D_000002|SHEETS|2|end\n"
                           "1 1|A2|F1|10|D_000010|SHEETS|3|end\n"
                           "0 ||||||0|end\n"
                           "0 ||||||0|end\n"
                           "null 0\n"));
}

TEST_F(SheetsEndToEnd, TitleFieldsWrittenAndReported) {
  DcView* view = OpenDwg(reinterpret_cast<const dc_char16*>(drawing.utf16()), nullptr, 0, 0, nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  dk::DkDatabase* db = reinterpret_cast<CDwg*>(view)->Database();
  {
    // No drawing is given, so the index works on the current one, which must be the drawing just
    // opened. The block ends the index before FreeDwg releases that drawing.
    CSheetRefIndex index;
    index.Load();
    ASSERT_EQ(index.Count(), 3);
    EXPECT_TRUE(index.WriteSheetTitleFields());
  }
  g_titleBlocks.clear();
  // The return value tells success, not the number of blocks: three are reported and it is still
  // 1.
  EXPECT_EQ(FindCart(view, CollectField), 1);
  // Blocks are numbered in the order they stand in the drawing, where sheet 10 was inserted first.
  // The neighbours follow the index instead: 1 and 2 in A1, then 10 in A2. So block 0 has a
  // previous sheet, +A1-2, and no next one.
  const std::map<int, QStringList> expected = {
      {0, {"Layer=D_000010", "FOG=1", "UBI_CAR=A2", "FUN_CAR=F1", "FOGPREC=+A1-2", "FOGSEG=", "TOTFOG=3"}},
      {1, {"Layer=D_000001", "FOG=1", "UBI_CAR=A1", "FUN_CAR=F1", "FOGPREC=", "FOGSEG=2", "TOTFOG=3"}},
      {2, {"Layer=D_000002", "FOG=2", "UBI_CAR=A1", "FUN_CAR=F1", "FOGPREC=1", "FOGSEG=+A2-1", "TOTFOG=3"}}};
  EXPECT_EQ(g_titleBlocks, expected);

  // Saved, ezdxf reads the fields and each record's items 1, 1, 1, 90.
  const QString saved = dir + QStringLiteral("/saved.dxf");
  // The saving has to come before FreeDwg, because db is the view's own database and must not be
  // used afterwards. The format is R2000, the same that the source drawing was made in.
  dk::writeDxfFile(*db, saved, dk::DkDxfVersion::kAC1015);
  FreeDwg(view);
  const QStringList lines = dctest::RunPython(QLatin1String(kReadBack), {saved}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines, QStringList({"D_000010 FOG=1;UBI_CAR=A2;FUN_CAR=F1;FOGPREC=+A1-2;FOGSEG=;TOTFOG=3",
                                "D_000001 FOG=1;UBI_CAR=A1;FUN_CAR=F1;FOGPREC=;FOGSEG=2;TOTFOG=3",
                                "D_000002 FOG=2;UBI_CAR=A1;FUN_CAR=F1;FOGPREC=1;FOGSEG=+A2-1;TOTFOG=3",
                                "D_000010 1,1,1,90", "D_000001 1,1,1,90", "D_000002 1,1,1,90"}));
}

TEST(SheetData, ADrawingWithoutItsVariables) {
  // QNVARS that is no dictionary: the pads take their defaults, the record is read.
  auto database = dk::DkDatabase::create();
  // The layer is created without a record, so the sheet text can only come from the layer's
  // number.
  CreateLayer(QStringLiteral("D_000001"), 0, database.get());
  auto* root = database->open<dk::DkDictionary>(database->namedObjectsDictionaryId(), dk::DkOpenMode::kForWrite);
  root->setAt(QStringLiteral("QNVARS"), std::make_unique<dk::DkXrecord>());
  root->close();
  // release hands the database over to the view; FreeDwg at the end frees it, and the unique_ptr
  // no longer does.
  DcView* view = LoadDwg(database.release(), nullptr, 0, 0, nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  TSheetData out;
  // The record is filled with a visible character, so bytes the call does not write would show up.
  // A successful call must clear Reserved as well, and a failed one must not leave the old content
  // in the caller's record.
  std::memset(&out, '#', sizeof out);
  EXPECT_EQ(GetSheetData(view, u"1", &out), 1);
  EXPECT_EQ(SheetField(out.SheetText), QStringLiteral("1"));
  EXPECT_EQ(out.Reserved, 0);
  std::memset(&out, '#', sizeof out);
  EXPECT_EQ(GetSheetData(view, u"2", &out), 0);
  EXPECT_EQ(out.SheetNumber[0], 0) << "cleared";
  FreeDwg(view);
}

}  // namespace
