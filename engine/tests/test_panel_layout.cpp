// The panel layout as a user runs it in a window: the layout record and the parent ids read
// back by ezdxf, the shared panel tables, the "DbLayout" request of the hand-off file over a
// carpentry archive and structures written through the table libraries, guides and ducts
// placed with typed points under a stand-in of the symbol library's guide dialog, the
// structure hand-off to a stand-in of the panel-frame module, and the load records.
#include "engine/tests/layout_test_window.h"
#include "engine/tests/panel_stub_script.h"
#include "engine/tests/project_table_writer.h"

#include "common/settings/registry_routines.h"
#include "engine/commands/qn_commands_module.h"
#include "engine/editor/view_object.h"
#include "engine/env/engine_settings.h"
#include "engine/layout/guides.h"
#include "engine/layout/layout_record.h"
#include "engine/layout/load_rows.h"
#include "engine/layout/panel_structure.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_geometry.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/win/ini_file.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>

using dctest::NotifyLog;
using engine_test::TProjectTableWriter;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The stub is a function-local static: it is set up on the first call and then shared by every
// later test in the process. What one test writes into its script is still there for the next one,
// which is why SetUp puts the script back to its defaults.
dctest::Sibling& Symshelf() {
  static dctest::Sibling stub(QN_SYMSHELF_STUB);
  return stub;
}
// Looks up the stub's exported PanelStubScript function and dereferences the pointer it returns.
// The result is a reference into the stub's own record, so flags set here reach the stub and its
// counters can be read back later. The stub has to export that function; nothing here checks for a
// null.
TPanelStubScript& Script(dctest::Sibling& sibling) { return *sibling.Proc<TPanelStubScript* (*)()>("PanelStubScript")(); }

// Hands the entity over to model space and gives back the id it got there. The space is closed
// before returning, so the caller can open the new entity, or the space itself, straight away.
template <class T>
dk::DkObjectId Add(dk::DkDatabase& db, std::unique_ptr<T> entity) {
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId id = space->appendEntity(std::move(entity));
  space->close();
  return id;
}

// A unit block of lines with attribute definitions of the tags.
void DefineBlock(dk::DkDatabase& db, const QString& name, const QStringList& tags) {
  auto* blocks = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(name);
  // The record goes into the block table still empty. Its id is then used to open it again for
  // writing, and the lines and attribute definitions are appended to the record that already
  // belongs to the database.
  const dk::DkObjectId id = blocks->add(std::move(record));
  blocks->close();
  auto* btr = db.open<dk::DkBlockTableRecord>(id, dk::DkOpenMode::kForWrite);
  // Four edges close the square from (0,0) to (1,1). With sides of 1, the scale factors of a
  // reference are its size in drawing units: a scale of {600, 35, 7.5} is a guide 600 long and 35
  // wide.
  for (const auto& [a, b] : {std::pair<dk::DkPoint3, dk::DkPoint3>{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}},
                             {{0, 1, 0}, {0, 0, 0}}}) {
    auto line = std::make_unique<dk::DkLine>();
    line->start = a;
    line->end = b;
    btr->appendEntity(std::move(line));
  }
  for (const QString& tag : tags) {
    auto definition = std::make_unique<dk::DkAttributeDefinition>();
    definition->tag = tag;
    definition->height = 1;
    btr->appendEntity(std::move(definition));
  }
  btr->close();
}

// Builds the sheet in a database of its own and returns the path of the DXF file. The fixture
// opens that file in the window, so blocks and layers reach the tests through a real read of the
// drawing.
QString WriteDrawing(const QString& folder) {
  auto db = dk::DkDatabase::create();
  auto* layers = db->open<dk::DkSymbolTable>(db->layerTableId(), dk::DkOpenMode::kForWrite);
  for (const char* name : {"D_000001", "F_000001", "T_000001"}) {
    auto layer = std::make_unique<dk::DkLayerTableRecord>();
    layer->setName(QString::fromLatin1(name));
    layers->add(std::move(layer));
  }
  layers->close();
  // These blocks define DESC and NOME alone. Attributes such as CODICE, QUANTITA or CODICE2 that
  // the tests read from a placed reference were therefore added by the code under test. MANCANTE,
  // named by the article BOX0, is left out on purpose of the missing-block case.
  for (const char* name : {"GUIDE_01", "CANAL_01", "SAGOMA1", "CARP_0", "CARP_1", "QUANT0Q1"})
    DefineBlock(*db, QString::fromLatin1(name), {QStringLiteral("DESC"), QStringLiteral("NOME")});
  // One line out to (1000,600) gives the sheet something to show. Scripts that query LINE entities
  // meet it too, and pass over it because it carries no extended data.
  auto frame = std::make_unique<dk::DkLine>();
  frame->end = {1000, 600, 0};
  Add(*db, std::move(frame));
  const QString path = folder + QStringLiteral("/quadro.dxf");
  dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
  return path;
}

// The separator as an 8-bit hand-off file holds it.
const QByteArray kSep("\xA6");

// The carpentry archive and the structures of every test.
void FillPanelTables() {
  // The ASSERT macros below leave this function alone, not the suite set-up that called it. If
  // writing a table fails, the tests still run and fail in their own way, so look for the first
  // failure reported here.
  TProjectTableWriter writer;
  ASSERT_TRUE(writer.Load());
  // LUNGO is padded with L to 32 characters and 8 digits follow, 40 in all. The archive row
  // further down stores the first 32, while the request of ArticlesOfTheRequest asks for all 40,
  // so the article is found only if the lookup cuts the code.
  const QString code40 = QStringLiteral("LUNGO").leftJustified(32, QLatin1Char('L')) + QStringLiteral("12345678");
  // Every field of every record: a new record starts as a copy of the one before.
  const auto article = [](const QString& code, const char* type, const char* block, const char* description, const char* width,
                          const char* height, const char* depth, const char* correction = "1") {
    // COR_SCL is "1" unless a row passes something else. BOX3 passes "2", which is how its width
    // of 40 becomes a scale of 80 on the sheet.
    return TProjectTableWriter::TRecord{{u"CODICE2", code},
                                        {u"TIP_SAG", QLatin1String(type)},
                                        {u"DWG_SAG", QLatin1String(block)},
                                        {u"DES_SAG", QLatin1String(description)},
                                        {u"DIM_LAR", QLatin1String(width)},
                                        {u"DIM_ALT", QLatin1String(height)},
                                        {u"DIM_PRO", QLatin1String(depth)},
                                        {u"COR_SCL", QLatin1String(correction)}};
  };
  // The rows differ by the path they take. G600 brings its own length and G0 has none, so it must
  // be asked for. TPL has a template block, BOX0 names a block the drawing lacks, and BOX3 names
  // none. NOTPL1 and NOTPL2 are handed back without a template, NOTPL2 also with sizes that are no
  // numbers ("abc", "nan").
  const QString file = writer.Fill(u"DEF027.DBF", {article("G600", "6", "", "", "600", "35", "7.5"),
                                                   article("G0", "6", "", "", "0", "35", "7.5"),
                                                   article("TPL", "2", "SAGOMA1", "Piastra", "10", "10", "1"),
                                                   article("BOX0", "0", "MANCANTE", "", "100", "200", "50"),
                                                   article("BOX3", "3", "", "", "40", "20", "10", "2"),
                                                   article("NOTPL1", "0", "", "Primo", "10", "0", "0"),
                                                   article("NOTPL2", "0", "", "Secondo", "abc", "nan", "5"),
                                                   article(code40.left(32), "2", "SAGOMA1", "Lungo", "1", "1", "1")});
  ASSERT_FALSE(file.isEmpty());
  // The table is read back by a separate reader, so a mistake in the writer shows here and not as
  // a puzzling failure of the lookup in some later test.
  const QString rows = TProjectTableWriter::ReadByDbfread(file, QStringLiteral("CODICE2,TIP_SAG,DIM_LAR"));
  EXPECT_TRUE(rows.startsWith(QStringLiteral("CODICE2=G600;TIP_SAG=6;DIM_LAR=600"))) << rows.toStdString();
  const auto member = [](const char* type, const char* order, const char* automatic, const char* dx, const char* dy,
                         const char* code, const char* length, const char* writeCode) {
    // Every row belongs to the structure S1 and has no DELTA_Z and no rotation, so the tests below
    // depend on the X and Y offsets, the length and the two flags.
    return TProjectTableWriter::TRecord{{u"TIP_REC", QLatin1String(type)},     {u"COD_GRP", QStringLiteral("S1")},
                                        {u"ORD_COM", QLatin1String(order)},    {u"INS_AUT", QLatin1String(automatic)},
                                        {u"DELTA_X", QLatin1String(dx)},       {u"DELTA_Y", QLatin1String(dy)},
                                        {u"DELTA_Z", QStringLiteral("0")},     {u"ANG_ROT", QStringLiteral("0")},
                                        {u"COD_COM", QLatin1String(code)},     {u"GUI_LEN", QLatin1String(length)},
                                        {u"INS_COD", QLatin1String(writeCode)}};
  };
  // S1 is a main article TPL (TIP_REC 0) with three members: two G600 guides placed by themselves
  // (INS_AUT 1) at offsets (100,0) and (0,50) with lengths 300 and 200, and one TPL that asks for
  // its point. The first guide is the one row with INS_COD 1, so it alone gets its code written.
  ASSERT_FALSE(writer
                   .Fill(u"DEF029.DBF", {member("0", "0", "0", "0", "0", "TPL", "0", "0"), member("1", "1", "1", "100", "0", "G600", "300", "1"),
                                         member("1", "2", "1", "0", "50", "G600", "200", "0"), member("1", "3", "0", "0", "0", "TPL", "0", "0")})
                   .isEmpty());
}

// Fixture of the tests that need a window. The tables are written once for the suite; each test
// then gets a newly written drawing. Input is queued first with Type, Click, Move, PostCall and
// Esc, and the command started afterwards consumes it in that order. A test must therefore queue
// exactly as many answers as its command has prompts, because a missing or extra one shifts all
// that follow.
class PanelLayout : public dctest::LayoutTestWindow {
 protected:
  // This static function hides the one of the base class, so the base set-up has to be called by
  // name, and before the tables are filled.
  static void SetUpTestSuite() {
    LayoutTestWindow::SetUpTestSuite();
    FillPanelTables();
  }
  // The layout scale, the hand-off path and the stub's script live outside the fixture object and
  // outlast a test. They are set again here because some tests change them, for example to a
  // layout scale of 2.
  void SetUp() override {
    OpenWindow(QStringLiteral("panel"), QStringLiteral("QnPanelTestHost"));
    OpenView(WriteDrawing(folder));
    engine::SetLayoutScale(1);
    // The hand-off file lies in the test's own folder, so a request, or what an article load hands
    // back, does not mix with that of a file elsewhere.
    engine::EngineSettings().DragIniFile = folder + QStringLiteral("/DRAG01.INI");
    Script(Symshelf()) = TPanelStubScript();
  }

  // Typed input, beside the template type of a reference below.
  using LayoutTestWindow::Type;
  // Ends the placing loop of InsertGuideOrDuct, which otherwise goes on asking for the next guide.
  // Queue it after the last pair of points.
  void Esc() { Post(DC_OP_KEYDOWN, engine::vkEscape); }
  // A window from left to right around the sheet, clicked at corners where nothing lies.
  void SelectAllByWindow() {
    Click(5, 580);
    Click(990, 5);
    // The two clicks give the window's corners; the empty input then ends the selection prompt, so
    // the command goes on with what was caught.
    Type(QString());
  }
  // Takes drawing coordinates and turns them into device pixels through the first view's
  // transformation. Rounding makes the cursor exact to a pixel at best, so use it to drag, and
  // Type for points whose coordinates are checked.
  void Move(double x, double y) {
    const QPointF p = Dwg().FirstView()->worldToDevice().map(QPointF(x, y));
    Post(DC_OP_MOUSEMOVE, qRound(p.x()), qRound(p.y()));
  }
  // Collects the references of a block that are not erased, ignoring the case of its name, in the
  // order model space lists its entities. The tests index the result by order of placement. The
  // pointers come from a peek without opening, so fetch the list again after a command has changed
  // the drawing.
  std::vector<const dk::DkBlockReference*> References(const QString& block) {
    std::vector<const dk::DkBlockReference*> out;
    for (const dk::DkObjectId& id : engine::ModelSpaceEntityIds(Db()))
      if (const auto* r = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle)))
        if (!r->isErased() && r->blockName().compare(block, Qt::CaseInsensitive) == 0) out.push_back(r);
    return out;
  }
  QString Attribute(const dk::DkBlockReference* r, const char* tag) { return engine::GetAttributeText(r->objectId(), QLatin1String(tag)); }
  // Compares the tag exactly, case included, and returns null if the reference has no such
  // attribute. Many checks dereference the result at once, so a missing attribute there ends in a
  // crash instead of a failed expectation.
  const dk::DkAttribute* AttributeEntity(const dk::DkBlockReference* r, const char* tag) {
    for (dk::DkHandle h : r->attributes())
      if (const auto* a = dynamic_cast<const dk::DkAttribute*>(Db().peek(h)); a && a->tag == QLatin1String(tag)) return a;
    return nullptr;
  }
  // Overload of the typed-input Type, told apart by its argument. The result of ReadRecord is not
  // looked at: a record that cannot be read leaves TemplateType at -1, as the first test below
  // shows.
  int Type(const dk::DkBlockReference* r) {
    engine::CDbLayout record;
    record.ReadRecord(r->objectId());
    return record.TemplateType;
  }
  // The log keeps growing during a test. Clear log.calls just before the step of interest, or
  // messages of earlier steps are counted too.
  QStringList CommandLine() const { return log.Texts(2); }
  // Writes to the same name each time, so a second call in one test replaces the first file.
  QString Save() {
    const QString path = folder + QStringLiteral("/saved.dxf");
    dk::writeDxfFile(Db(), path, dk::DkDxfVersion::kAC1015);
    return path;
  }
  // Takes bytes and not a QString, so the separator stays the single byte A6 in the file. The text
  // follows the section header directly; a caller can append further sections, as
  // ArticlesOfTheRequest does.
  void WriteRequest(const QByteArray& section) {
    qntest::writeFile(engine::EngineSettings().DragIniFile, "[DbLayout]\r\n" + section);
  }

};

// ---- records ----

TEST_F(PanelLayout, LayoutRecordAndParentIdsReadBackByEzdxf) {
  auto line = std::make_unique<dk::DkLine>();
  const dk::DkObjectId first = Add(Db(), std::move(line));
  const dk::DkObjectId second = Add(Db(), std::make_unique<dk::DkLine>());
  engine::CDbLayout layout;
  layout.TemplateType = 6;
  ASSERT_TRUE(layout.WriteRecord(first));
  layout.TemplateType = 7;
  ASSERT_TRUE(layout.WriteRecord(first)) << "rewriting replaces";
  const auto* entity = dynamic_cast<const dk::DkEntity*>(Db().peek(first.handle));
  // Two items are the 1001 application name and one 1070 value. Had the second write added to the
  // first, there would be more.
  EXPECT_EQ(entity->xData(QStringLiteral("QnLayout")).size(), 2u);

  // A text first value: no layout object.
  engine::EnsureRegApp(QStringLiteral("QnLayout"), &Db());
  // The application name is registered before the data is set, since extended data in a DXF file
  // has to name an entry of the APPID table. The value is then written as a string (1000) where
  // the record uses an integer (1070).
  auto* other = Db().open<dk::DkEntity>(second, dk::DkOpenMode::kForWrite);
  other->setXData({dk::DkResBuf::ofText(1001, QStringLiteral("QnLayout")), dk::DkResBuf::ofText(1000, QStringLiteral("6"))});
  other->close();
  engine::CDbLayout read;
  EXPECT_FALSE(read.ReadRecord(second));
  // A failed read leaves the template type at -1, which differs from the valid type 0 used
  // elsewhere in these tests.
  EXPECT_EQ(read.TemplateType, -1);
  EXPECT_TRUE(read.ReadRecord(first));
  EXPECT_EQ(read.TemplateType, 7);

  engine::CDbLayoutParentIds parents;
  // The ids are deliberately out of alphabetical order: the comparison below fails if writing or
  // reading sorts them.
  parents.ParentIds = {QStringLiteral("P3"), QStringLiteral("P1"), QStringLiteral("P2")};
  // The second line now carries two applications. Writing the parent ids must leave its QnLayout
  // data alone, which the script below confirms by printing both.
  parents.WriteRecord(second);
  engine::CDbLayoutParentIds back;
  ASSERT_TRUE(back.ReadXData(second));
  EXPECT_EQ(back.ParentIds, parents.ParentIds);

  // The saved file is read by a library that shares no code with the engine. It prints the data in
  // entity order and last the number of errors its audit finds, which has to be 0.
  const QString out = dctest::RunPython(QStringLiteral("import ezdxf, sys\n"
                                                       "doc = ezdxf.readfile(sys.argv[1])\n"
                                                       "for e in doc.modelspace().query('LINE'):\n"
                                                       "    for app in ('QnLayout', 'QnLayoutParentIds'):\n"
                                                       "        if e.has_xdata(app): print(app, [(t.code, t.value) for t in e.get_xdata(app)])\n"
                                                       "print(len(doc.audit().errors))\n"),
                                        {Save()});
  EXPECT_EQ(out.trimmed(), QStringLiteral("QnLayout [(1070, 7)]\n"
                                          "QnLayout [(1000, '6')]\n"
                                          "QnLayoutParentIds [(1000, 'P3'), (1000, 'P1'), (1000, 'P2')]\n"
                                          "0"));
}

// Nested users share one open table; the outermost release closes it.
TEST_F(PanelLayout, PanelTablesAreSharedByNestedUsers) {
  engine::TNDatabase& archive = engine::Def027Table();
  ASSERT_TRUE(engine::OpenPanelTable(archive));
  // The pointer is kept to show that the second open reuses the table: the count goes to 2 while
  // the pointer stays the same. The first release then lowers the count without closing, and the
  // second one clears the pointer.
  void* table = archive.Table;
  ASSERT_TRUE(engine::OpenPanelTable(archive));
  EXPECT_EQ(archive.UseCount, 2);
  EXPECT_EQ(archive.Table, table);
  engine::ReleasePanelTable(archive);
  EXPECT_EQ(archive.Table, table) << "still open for the outer user";
  engine::ReleasePanelTable(archive);
  EXPECT_EQ(archive.UseCount, 0);
  EXPECT_EQ(archive.Table, nullptr);

  // A table that does not open is left unopened, without a word: its step is skipped.
  engine::TNDatabase missing{QStringLiteral("NOTABLE.DBF")};
  // Cleared so that the search for the table's name covers just the failed open that follows.
  log.calls.clear();
  EXPECT_FALSE(engine::OpenPanelTable(missing));
  EXPECT_EQ(missing.UseCount, 0);
  EXPECT_TRUE(CommandLine().filter(QStringLiteral("NOTABLE.DBF")).isEmpty()) << CommandLine().join(u'|').toStdString();
}

// ---- guide texts ----

TEST_F(PanelLayout, AnnotationGivesSizesLengthAndReadingAngle) {
  // DESC is width x depth x length and QUANTITA the length divided by 1000, both after the layout
  // scale. A scale of {300, 15, 2} at layout scale 2 gives 30x4x600 and 0.600; a depth of 7.5 at
  // scale 1 is written as 8. The reading angle turns by pi where the text would stand on its head,
  // so a guide at pi reads at 0.
  struct Case {
    dk::DkPoint3 scale;
    double rotation, layoutScale;
    const char *desc, *quantity;
    double reading;
    dk::DkPoint3 normal{0, 0, 1};
  } cases[] = {
      {{600, 35, 7.5}, 0, 1, "35x8x600", "0.600", 0},
      {{600, 35, 7.5}, kPi, 1, "35x8x600", "0.600", 0},
      {{300, 15, 2}, kPi / 2, 2, "30x4x600", "0.600", kPi / 2},
      {{100, -15, 2}, 0, 1, "15x2x100", "0.100", 0},  // upside down: read from the other side
      {{100, 15, 2}, kPi / 4, 1, "15x2x100", "0.100", 7 * kPi / 4, {0, 0, -1}},  // its normal down
  };
  for (const Case& c : cases) {
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = engine::FindBlockDefinition(QStringLiteral("GUIDE_01"), &Db()).handle;
    reference->position = {100, 100, 0};
    reference->scale = c.scale;
    reference->rotation = c.rotation;
    reference->normal = c.normal;
    const dk::DkObjectId id = Add(Db(), std::move(reference));
    auto* opened = Db().open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    // The reference was added without attributes. They are created from the open entity, and it is
    // closed again before AnnotateGuides gets it by id.
    engine::AddAttributesAsPlaced(*opened);
    opened->close();
    // The arguments are the text height, the layout scale and the number to write; the checks
    // below find them again as the height 3 of DESC and the text of NOME.
    engine::AnnotateGuides({id}, 3, c.layoutScale, QStringLiteral("7"));
    const auto* r = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle));
    EXPECT_EQ(Attribute(r, "DESC"), QLatin1String(c.desc));
    EXPECT_EQ(Attribute(r, "QUANTITA"), QLatin1String(c.quantity));
    EXPECT_EQ(Attribute(r, "NOME"), QStringLiteral("7"));
    EXPECT_NEAR(AttributeEntity(r, "DESC")->rotation, c.reading, 1e-9) << c.desc;
    EXPECT_EQ(AttributeEntity(r, "DESC")->height, 3);
    // A guide counts as upside down when its width is mirrored or its normal points down, but not
    // both in these cases. The number then changes from right-aligned (2) to left-aligned (0).
    const bool down = c.scale.y < 0 || c.normal.z < 0;
    EXPECT_EQ(AttributeEntity(r, "NOME")->hAlign, down ? 0 : 2);
    EXPECT_EQ(AttributeEntity(r, "DESC")->normal.z, 1) << "read from above";
    if (c.normal.z < 0) {
      // Mid point along the axis seen from above: x mirrored, (100,100) + 50 (-cos, sin) of 45 degrees.
      EXPECT_NEAR(AttributeEntity(r, "DESC")->position.x, -100 - 50 * std::cos(kPi / 4), 1e-9);
      // With the normal down, the point (100,100) lies at (-100,100) in the drawing. The guide is
      // 100 long, so its middle is 50 along the axis, 35.36 each way at 45 degrees: (-135.36,
      // 135.36). The axis seen from above runs at 3/4 pi, which turned by pi gives the reading
      // angle 7/4 pi of the table.
      EXPECT_NEAR(AttributeEntity(r, "DESC")->position.y, 100 + 50 * std::sin(kPi / 4), 1e-9);
    }
  }
  // A guide on a side wall turned a quarter: its axis leaves the drawing's plane, and the mid
  // point is half its length up that axis.
  auto wall = std::make_unique<dk::DkBlockReference>();
  wall->block = engine::FindBlockDefinition(QStringLiteral("GUIDE_01"), &Db()).handle;
  wall->position = {100, 100, 0};
  wall->scale = {200, 15, 2};
  wall->rotation = kPi / 2;
  // For the normal (1,0,0) the arbitrary axis rule gives X = (0,1,0) and Y = (0,0,1). Turned by a
  // quarter, the guide runs along Y, straight up.
  wall->normal = {1, 0, 0};
  const dk::DkObjectId id = Add(Db(), std::move(wall));
  auto* opened = Db().open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
  engine::AddAttributesAsPlaced(*opened);
  opened->close();
  engine::AnnotateGuides({id}, 3, 1, QStringLiteral("8"));
  // The position is in the reference's own axes: (100,100,0) there is (0,100,100) in the drawing.
  // Half the length of 200 along the Y axis then puts the middle at (0,100,200), which a
  // calculation in the XY plane alone would miss.
  const dk::DkPoint3 p = dk::ocsToWorld({1, 0, 0}).apply({100, 100, 0});
  dk::DkPoint3 xAxis, yAxis;
  dk::arbitraryAxes({1, 0, 0}, xAxis, yAxis);
  const dk::DkPoint3 middle = AttributeEntity(dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle)), "DESC")->position;
  EXPECT_NEAR(middle.x, p.x + 100 * yAxis.x, 1e-9);
  EXPECT_NEAR(middle.y, p.y + 100 * yAxis.y, 1e-9);
  EXPECT_NEAR(middle.z, p.z + 100 * yAxis.z, 1e-9);
  EXPECT_NEAR(std::fabs(yAxis.z), 1, 1e-9) << "the axis runs up the wall";
}

// What a dialog writes back is bounded and checked before use.
TEST_F(PanelLayout, GuideRecordTakesBackOnlySaneValues) {
  TGuideData record;
  engine::InitGuideData(record);
  EXPECT_EQ(record.Alignment, 1);
  EXPECT_EQ(record.Width, 15);
  EXPECT_EQ(record.Depth, 2);
  EXPECT_EQ(record.TextHeight, 2) << "no setting";
  // Fills the array to its last element, so no terminator is left. After the check the text has
  // 255 characters, the last place being given back to the terminator.
  for (uint16_t& c : record.Name) c = u'Z';
  // Each value is bad in a different way. NaN fails every ordered comparison, so a plain test for
  // "not positive" lets it through; infinity passes a test for "greater than zero". Width, depth
  // and text height fall back to their defaults, the fixed length to 0, which means there is none.
  record.Width = std::nan("");
  record.Depth = -3;
  record.FixedLength = INFINITY;
  record.TextHeight = 0;
  engine::SanitizeGuideData(record);
  EXPECT_EQ(engine::GuideText(record.Name).size(), 255);
  EXPECT_EQ(record.Width, 15);
  EXPECT_EQ(record.Depth, 2);
  EXPECT_EQ(record.FixedLength, 0);
  EXPECT_EQ(record.TextHeight, 2);
}

// Texts without terminator, NaN, negative and endless sizes from the dialog.
TEST_F(PanelLayout, BadValuesFromTheDialogAreNotUsed) {
  Symshelf();
  // Set before the command starts, because the stub writes its bad values once the dialog is
  // shown. The points are ordinary, so whatever is wrong in the placed guide comes from the
  // record.
  Script(Symshelf()).WriteBadValues = true;
  Type(QStringLiteral("100,100"));
  Type(QStringLiteral("400,100"));
  Esc();
  engine::InsertGuideOrDuct(1);
  const auto guides = References(QStringLiteral("GUIDE_01"));
  ASSERT_EQ(guides.size(), 1u);
  EXPECT_EQ(guides[0]->scale.y, 15);
  EXPECT_EQ(guides[0]->scale.z, 2);
  EXPECT_NEAR(guides[0]->scale.x, 300, 1e-9) << "an endless fixed length is none";
  EXPECT_EQ(Attribute(guides[0], "CODICE"), QString(255, u'Z'));
  EXPECT_EQ(AttributeEntity(guides[0], "DESC")->height, 2) << "the setting's height";
}

// ---- DGUIDE, DCANAL, SCAN ----

TEST_F(PanelLayout, GuidesPlacedUnderTheDialogUntilCancelled) {
  Symshelf();
  // Ortho starts off, so the 1 seen during the command and the 0 afterwards can each come about
  // only by the command switching it on and putting it back.
  Db().setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, 0);
  // Stays at -1 if the posted call does not run, which the check against 1 then reports.
  int orthoDuring = -1;
  // First guide: 600 long to the right; the dialog then widens the next one.
  Type(QStringLiteral("100,100"));
  Move(400, 100);
  // Queued between the two points of the first guide, so it runs while the command is still
  // waiting for the end point.
  PostCall([&] { orthoDuring = Db().headerInt(QStringLiteral("$ORTHOMODE"), 0); });
  Type(QStringLiteral("700,100"));
  // Runs after the first guide is finished and before the second one starts. The width of 35 must
  // show on the second guide and not on the first, which keeps 15. Record is tested for null
  // because it is set just while the dialog is open; then a wrong order fails an expectation
  // instead of crashing.
  PostCall([&] {
    if (TGuideData* record = Script(Symshelf()).Record) record->Width = 35;
  });
  // Second: drawn right to left, turned by pi.
  Type(QStringLiteral("700,300"));
  Type(QStringLiteral("400,300"));
  PostCall([&] {
    if (TGuideData* record = Script(Symshelf()).Record) record->FixedLength = 250;
  });
  // Third: the fixed length, the cursor only turns it.
  Type(QStringLiteral("100,400"));
  // This point is 500 away from the start, yet the guide has to come out 250 long: with a fixed
  // length the second point gives the direction alone, here pi/2.
  Type(QStringLiteral("100,900"));
  Esc();
  engine::InsertGuideOrDuct(1);
  const auto guides = References(QStringLiteral("GUIDE_01"));
  ASSERT_EQ(guides.size(), 3u);
  EXPECT_EQ(orthoDuring, 1);
  EXPECT_EQ(Db().headerInt(QStringLiteral("$ORTHOMODE"), 0), 0) << "restored after the cancel";
  const TPanelStubScript& script = Script(Symshelf());
  // One dialog serves all three guides; it is not opened again for each.
  EXPECT_EQ(script.DialogShown, 1);
  EXPECT_EQ(script.DialogClosed, 1);
  EXPECT_EQ(script.FirstSeen.Alignment, 1);
  EXPECT_EQ(script.FirstSeen.Width, 15);
  EXPECT_EQ(script.FirstSeen.LayoutScale, 1);
  EXPECT_EQ(script.Record, nullptr) << "closed with null";

  EXPECT_NEAR(guides[0]->scale.x, 600, 1e-9);
  EXPECT_EQ(guides[0]->scale.y, 15);
  EXPECT_EQ(Attribute(guides[0], "DESC"), QStringLiteral("15x2x600"));
  EXPECT_EQ(Attribute(guides[0], "QUANTITA"), QStringLiteral("0.600"));
  EXPECT_EQ(guides[1]->scale.y, 35) << "the width the dialog wrote";
  // Drawn from x 700 to x 400, the guide keeps its direction of pi, while its text is turned back
  // to be readable.
  EXPECT_NEAR(guides[1]->rotation, kPi, 1e-9);
  EXPECT_NEAR(AttributeEntity(guides[1], "DESC")->rotation, 0, 1e-9) << "read at angle 0";
  EXPECT_NEAR(guides[2]->scale.x, 250, 1e-9) << "fixed length";
  EXPECT_NEAR(guides[2]->rotation, kPi / 2, 1e-9) << "turned by the cursor";
  EXPECT_NE(AttributeEntity(guides[0], "CODICE"), nullptr);
}

// Places three ducts of 200, 300 and 400 in one run of the command, then selects them all for
// SCAN. SCAN stretches the first of the selection to the point given and writes the texts of the
// whole selection anew.
TEST_F(PanelLayout, DuctsUseTheDefaultBlockAndScanStretchesTheFirst) {
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\QnDbcEx\\Layout"), QStringLiteral("CanalBlock"), QString());
  Type(QStringLiteral("0,0"));
  Type(QStringLiteral("200,0"));
  Type(QStringLiteral("0,100"));
  Type(QStringLiteral("300,100"));
  Type(QStringLiteral("0,200"));
  Type(QStringLiteral("400,200"));
  Esc();
  engine::InsertGuideOrDuct(2);
  auto ducts = References(QStringLiteral("CANAL_01"));
  ASSERT_EQ(ducts.size(), 3u);
  // The points were typed at y 0 and the duct is 15 wide, so its insertion point moves up by 15 /
  // 2 = 7.5.
  EXPECT_NEAR(ducts[0]->position.y, 7.5, 1e-9) << "duct shifted by half its width";

  // SCAN on all three: the first stretched to 500, every one re-annotated.
  std::vector<dk::DkObjectId> ids;
  for (const auto* d : ducts) {
    ids.push_back(d->objectId());
    auto* r = Db().open<dk::DkBlockReference>(d->objectId(), dk::DkOpenMode::kForWrite);
    // A marker text that no annotation produces. If it is gone after SCAN, the attribute was
    // rewritten, even for the ducts whose length did not change.
    engine::SetAttributeText(*r, QStringLiteral("QUANTITA"), QStringLiteral("vecchio"));
    r->close();
  }
  auto set = std::make_shared<dk::DkSelectionSet>(&Db());
  // The order matters: the duct appended first is the one SCAN stretches.
  for (const auto& id : ids) set->append(id);
  Dwg().Editor().Core().setWorkingSSet(set);
  // The first duct starts at (0,7.5) after its shift, so a point on the same height makes it
  // exactly 500 long.
  Type(QStringLiteral("500,7.5"));
  Run(QStringLiteral("SCAN"));
  // Fetched again, since the earlier list was taken before the command changed the ducts.
  ducts = References(QStringLiteral("CANAL_01"));
  EXPECT_NEAR(ducts[0]->scale.x, 500, 1e-6);
  EXPECT_NEAR(ducts[1]->scale.x, 300, 1e-9);
  for (const auto* d : ducts) EXPECT_NE(Attribute(d, "QUANTITA"), QStringLiteral("vecchio"));
  EXPECT_EQ(Attribute(ducts[0], "QUANTITA"), QStringLiteral("0.500"));
}

// ---- articles and structures ----

TEST_F(PanelLayout, ArticlesOfTheRequest) {
  // Keys are read from 0 upwards until one is missing: 10 is not there, so 11 is not reached. The
  // part before the separator names the article to look up, the part after it the code to write,
  // so key 2 places TPL and writes B7.
  WriteRequest("0=G600\r\n1=G0\r\n2=TPL" + kSep + "B7\r\n3=BOX0\r\n4=BOX3\r\n5=NOTPL1\r\n6=NOTPL2\r\n7=NIENTE\r\n"
               "8=LUNGOLLLLLLLLLLLLLLLLLLLLLLLLLLL12345678\r\n9=TPL" + kSep + "\r\n11=G600\r\n"
               // A hand-back of an earlier drag still in the file.
               "[drag]\r\nSelected=2\r\n[db070-0]\r\nCODICE2=VECCHIO\r\n[db070-1]\r\nCODICE2=VECCHIO\r\n");
  // Eight answers for ten entries. G0 takes two, while NOTPL1 and NOTPL2 have no template to place
  // and NIENTE is not in the archive, so these three ask for nothing. Changing the request means
  // changing this list in step.
  Type(QStringLiteral("50,50"));                               // G600: the point only
  Type(QStringLiteral("50,100"));                              // G0: the point
  Type(QStringLiteral("50,400"));                              // and the length, upwards
  Type(QStringLiteral("300,300"));                             // TPL
  Type(QStringLiteral("500,300"));                             // BOX0 as CARP_0
  Type(QStringLiteral("700,300"));                             // BOX3 as CARP_1
  Type(QStringLiteral("800,300"));                             // the 40-character code
  Type(QStringLiteral("900,300"));                             // TPL again
  // The messages are cleared here and collected right after loading, so the texts checked below
  // stem from this request.
  log.calls.clear();
  EXPECT_TRUE(engine::LoadLayoutSettings(engine::EngineSettings().DragIniFile));
  const QString lines = CommandLine().join(u'|');

  const auto guides = References(QStringLiteral("GUIDE_01"));
  ASSERT_EQ(guides.size(), 2u) << "key 11 is after the gap";
  EXPECT_NEAR(guides[0]->scale.x, 600, 1e-9);
  EXPECT_NEAR(guides[0]->rotation, 0, 1e-9);
  // G0 has no length in the archive; it comes from the two points, (50,100) to (50,400), that is
  // 300 long and turned by pi/2.
  EXPECT_NEAR(guides[1]->scale.x, 300, 1e-9);
  EXPECT_NEAR(guides[1]->rotation, kPi / 2, 1e-9);
  EXPECT_EQ(Attribute(guides[0], "CODICE"), QStringLiteral("G600"));

  const auto templates = References(QStringLiteral("SAGOMA1"));
  // In order of placement: key 2, the 40-character code of key 8, and key 9.
  ASSERT_EQ(templates.size(), 3u) << lines.toStdString();
  EXPECT_EQ(Attribute(templates[0], "CODICE2"), QStringLiteral("B7"));
  EXPECT_EQ(Attribute(templates[0], "DESC2"), QStringLiteral("Piastra"));
  EXPECT_NE(AttributeEntity(templates[0], "DESC1"), nullptr);
  EXPECT_EQ(Type(templates[0]), 2);
  EXPECT_EQ(Attribute(templates[1], "DESC2"), QStringLiteral("Lungo")) << "looked up by its first 32 characters";
  EXPECT_EQ(Attribute(templates[2], "CODICE2"), QStringLiteral("TPL")) << "A and the separator alone write A";

  const auto box0 = References(QStringLiteral("CARP_0"));
  ASSERT_EQ(box0.size(), 1u);
  // The named block is missing from the drawing, so the unit block CARP_0 stands in and is
  // stretched to the article's own 100 x 200 x 50. A message names the missing block, but the
  // article is still placed.
  EXPECT_EQ(box0[0]->scale.x, 100);
  EXPECT_EQ(box0[0]->scale.y, 200);
  EXPECT_EQ(box0[0]->scale.z, 50);
  EXPECT_EQ(Type(box0[0]), 0);
  const auto box3 = References(QStringLiteral("CARP_1"));
  ASSERT_EQ(box3.size(), 1u);
  // 40 from the archive times the COR_SCL of 2.
  EXPECT_EQ(box3[0]->scale.x, 80) << "times the scale correction";
  EXPECT_TRUE(lines.contains(QStringLiteral("La sagoma di carpenteria MANCANTE non è presente in libreria simboli")));
  EXPECT_TRUE(lines.contains(QStringLiteral("L'articolo di carpenteria BOX3 non ha una sagoma definita")));
  EXPECT_TRUE(lines.contains(QStringLiteral("L'articolo di carpenteria NOTPL2 ha una o più dimensioni non definite"))) << "not numbers";
  EXPECT_TRUE(lines.contains(QStringLiteral("Articolo NIENTE non trovato in archivio carpenteria")));

  // Both articles without template are handed back, each in its own section, from the first
  // section on: what an earlier drag left is replaced, not added to.
  const QString ini = engine::EngineSettings().DragIniFile;
  // The old file also said 2, so this count alone proves little. That the old sections were
  // replaced is shown by their CODICE2, which read VECCHIO before.
  EXPECT_EQ(win::GetPrivateProfileString(QStringLiteral("drag"), QStringLiteral("Selected"), QString(), ini), QStringLiteral("2"));
  EXPECT_EQ(win::GetPrivateProfileString(QStringLiteral("db070-0"), QStringLiteral("CODICE2"), QString(), ini), QStringLiteral("NOTPL1"));
  EXPECT_EQ(win::GetPrivateProfileString(QStringLiteral("db070-1"), QStringLiteral("CODICE2"), QString(), ini), QStringLiteral("NOTPL2"));
  EXPECT_EQ(win::GetPrivateProfileString(QStringLiteral("db070-1"), QStringLiteral("DES_ART"), QString(), ini), QStringLiteral("Secondo"));
  EXPECT_EQ(win::GetPrivateProfileString(QStringLiteral("db070-1"), QStringLiteral("UNI_MIS"), QString(), ini), QStringLiteral("PCE"));
  EXPECT_TRUE(lines.contains(QStringLiteral("Articolo con codice NOTPL2 privo di sagoma.")));
  EXPECT_FALSE(lines.contains(QStringLiteral("VECCHIO")));
  // Loading releases the table as often as it opens it, even with an article that was not found
  // along the way.
  EXPECT_EQ(engine::Def027Table().UseCount, 0) << "closed at the end";
  EXPECT_EQ(engine::Def027Table().Table, nullptr);
}

TEST_F(PanelLayout, StructuresPlaceTheirMembersAndNumberGuidesAgain) {
  engine::SetLayoutScale(2);
  // With Structures=1 the keys name structures and not articles. S1 is requested twice, and each
  // time the main article and the interactive member take one point, while the two guides place
  // themselves.
  WriteRequest("Structures=1\r\nNumberGuide=1\r\n0=S1\r\n1=S1\r\n");
  Type(QStringLiteral("100,100"));  // main article of the first
  Type(QStringLiteral("300,300"));  // its interactive member
  Type(QStringLiteral("500,100"));  // main article of the second
  Type(QStringLiteral("700,300"));
  engine::LoadLayoutSettings(engine::EngineSettings().DragIniFile);
  const auto templates = References(QStringLiteral("SAGOMA1"));
  // Two for each structure: the main article and the member that asks for its point.
  ASSERT_EQ(templates.size(), 4u);
  EXPECT_EQ(Attribute(templates[1], "CODICE2"), QString()) << "member without the write-code flag";
  const auto guides = References(QStringLiteral("GUIDE_01"));
  ASSERT_EQ(guides.size(), 4u);
  // The offset is divided by the layout scale and added to the main article's point: 100 + 100 / 2
  // = 150 in x, and for the second guide 100 + 50 / 2 = 125 in y.
  EXPECT_NEAR(guides[0]->position.x, 150, 1e-9) << "DELTA by the layout scale";
  EXPECT_NEAR(guides[1]->position.y, 125, 1e-9);
  // The member's length of 300 is used, divided by the scale of 2, and not the 600 that the
  // archive gives for G600.
  EXPECT_NEAR(guides[0]->scale.x, 150, 1e-9) << "GUI_LEN in real units";
  EXPECT_EQ(Attribute(guides[0], "CODICE"), QStringLiteral("G600"));
  EXPECT_EQ(Attribute(guides[1], "CODICE"), QString());
  QStringList names;
  for (const auto* g : guides) names << Attribute(g, "NOME");
  // The numbers start again at 1 for the second structure instead of running on to 3 and 4.
  EXPECT_EQ(names, (QStringList{"1", "2", "1", "2"}));
  EXPECT_EQ(engine::Def029Table().UseCount, 0);
}

// ---- structure hand-off ----

TEST_F(PanelLayout, StructureHandOffSendsTheSelectedParts) {
  engine::SetLayoutScale(2);
  // Builds a reference by hand with just the attributes listed, so a test decides which codes are
  // there. The layout record is written when asked for, after the reference has been closed.
  const auto place = [&](const char* block, dk::DkPoint3 at, double length, std::vector<std::pair<const char*, const char*>> attributes,
                         bool record) {
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = engine::FindBlockDefinition(QLatin1String(block), &Db()).handle;
    reference->position = at;
    reference->scale = {length, 15, 2};
    const dk::DkObjectId id = Add(Db(), std::move(reference));
    auto* r = Db().open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    for (const auto& [tag, value] : attributes) {
      auto attribute = std::make_unique<dk::DkAttribute>();
      attribute->tag = QLatin1String(tag);
      attribute->text = QLatin1String(value);
      attribute->position = at;
      r->appendAttribute(std::move(attribute));
    }
    r->close();
    if (record) {
      engine::CDbLayout layout;
      layout.TemplateType = 6;
      layout.WriteRecord(id);
    }
  };
  place("GUIDE_01", {10, 20, 0}, 600, {{"CODICE", "G1"}}, true);
  place("QUANT0Q1", {30, 40, 0}, 1, {{"CODICE", " A12 "}}, false);
  // Not sent, although it holds a CODICE: the blank CODICE2 beside it is what sets it apart from
  // the part above.
  place("QUANT0Q1", {50, 60, 0}, 1, {{"CODICE2", "  "}, {"CODICE", "X"}}, false);
  place("SAGOMA1", {70, 60, 0}, 1, {{"CODICE2", "NOREC"}}, false);  // neither a record nor a pattern

  // Written once for both runs below, so the first, which cannot send anything, must leave the
  // request in place for the second.
  qntest::writeFile(engine::EngineSettings().DragIniFile, "[General]\r\nAction=InsStruttura\r\n");
  // Without the panel-frame module: nothing is sent, the loader says so.
  {
    qntest::BoxLog boxes;
    SelectAllByWindow();
    Run(QStringLiteral("DRAGCMD"));
    EXPECT_EQ(boxes.boxes.filter(QStringLiteral("Panelform122")).size(), 1) << boxes.boxes.join(u'|').toStdString();
  }
  // Created only now, because the run above needs the module to be absent. The script is taken
  // from this stub and starts with no calls counted.
  dctest::Sibling panelform(QN_PANELFORM_STUB);
  TPanelStubScript& script = Script(panelform);
  log.calls.clear();
  SelectAllByWindow();
  Run(QStringLiteral("DRAGCMD"));
  EXPECT_TRUE(CommandLine().join(u'|').contains(QStringLiteral("Selezionare i componenti della struttura di carpenteria:")));
  ASSERT_EQ(script.StructureCalls, 1);
  // Two of the four placed parts: the guide with a layout record, and the QUANT0Q1 block that has
  // a code but no record. The frame line of the sheet is caught by the window as well and is not
  // sent.
  ASSERT_EQ(script.ItemCount, 2);
  EXPECT_EQ(engine::GuideText(script.Items[0].Code), QStringLiteral("G1"));
  // Lengths and positions go out in real units, multiplied by the layout scale of 2: 600 becomes
  // 1200, and (10,20) becomes (20,40).
  EXPECT_EQ(script.Items[0].Length, 1200);
  EXPECT_EQ(script.Items[0].X, 20);
  EXPECT_EQ(script.Items[0].Y, 40);
  // The code was stored as " A12 "; the blanks around it are removed before sending.
  EXPECT_EQ(engine::GuideText(script.Items[1].Code), QStringLiteral("A12"));
}

// The records as a sibling written in C sees them.
TEST(PanelRecords, CallerInC) {
  QProcess host;
  host.start(QStringLiteral(QN_PANEL_C_HOST), {QStringLiteral(QN_SYMSHELF_STUB), QStringLiteral(QN_PANELFORM_STUB)});
  // False also when the host could not be started or runs longer than 30 seconds, so the exit code
  // and the output are read only from a process that has ended.
  ASSERT_TRUE(host.waitForFinished(30000));
  EXPECT_EQ(host.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()).trimmed(), QStringLiteral("1616 1072 560 552"));
}

// ---- load records ----

TEST_F(PanelLayout, LoadRecordsOnLinkedSymbols) {
  const dk::DkObjectId symbol = Add(Db(), std::make_unique<dk::DkLine>());
  engine::TSingleLineLoad load;
  load.RAG_UTE = QStringLiteral("U12");
  load.SIG_UTE = QStringLiteral("M1");
  load.DIS_UNO = QStringLiteral("Q1");
  load.FOR_CAV = QStringLiteral("3G2.5");
  load.SIS_UTE = QStringLiteral("TN-S");
  // The numbers are chosen to show how each column is written: 400.7 is cut to 400, 15.6 is
  // rounded to 16, 7.26 becomes 7.3, and 0.9 and 1 get two decimals.
  load.TEN_NOM = 400.7;
  load.NUM_POL = QStringLiteral("3F+N");
  load.COR_NOM = 15.6;
  load.POT_ASS = 7.26;
  load.COS_FII = 0.9;
  load.Coefficient = 1;
  load.COL_UTE = 4;
  load.IND_MIN = QStringLiteral("1.5");
  load.DES_UNO = QStringLiteral("Motore");
  load.LUN_CAV = 25;
  load.COE_ADA = 0.8;
  load.COE_COR = 1.1;
  load.LUN_BLO = 3;
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string, because the pointer from setlocale may no longer be valid after the next
  // call to it.
  const std::string saved = previous ? previous : "C";
  // Under a decimal comma, plain C formatting would give 7,3 instead of 7.3. If the system lacks
  // this locale, setlocale changes nothing and the text is simply checked under the current one.
  std::setlocale(LC_NUMERIC, "it_IT.UTF-8");  // a comma locale where the system has one
  const QString text = engine::LoadRowText(load);
  // Put back before the first check, so a failed expectation cannot leave the rest of the process
  // with a decimal comma.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, QStringLiteral("|TN-S|400|3F+N|16|7.3|0.90|1.00|0|||0|||1.5||9||0|0||X|Motore||"));
  // 24 bars separate 25 columns. Empty ones keep their place, as readers count columns by
  // position.
  EXPECT_EQ(text.count(u'|'), 24);
  load.COL_UTE = 7;
  // Column 16, counted from 0, depends on COL_UTE: 4 gave 9 in the text above, and 7 gives 0.
  EXPECT_EQ(engine::LoadRowText(load).section(u'|', 16, 16), QStringLiteral("0"));
  EXPECT_EQ(engine::LoadRowApplication(load), QStringLiteral("VOLTRANE_RU12"));

  QDir().mkpath(folder + QStringLiteral("/Impianti"));
  // The path leads to a folder beside the drawing's. It is stored relative to the drawing and with
  // backslashes, as the check on group 3 below expects; the file itself is not created here.
  const QString loads = QDir(folder).absoluteFilePath(QStringLiteral("../") + QFileInfo(folder).fileName() + QStringLiteral("-imp/Prova.upex"));
  engine::WriteLoadRowXData({symbol}, load, QDir::cleanPath(loads));
  load.SIG_UTE = QStringLiteral("M2");
  // The second write for the same RAG_UTE has to replace the first: M2 must be found in the record
  // and M1 must be gone.
  engine::WriteLoadRowXData({symbol}, load, QDir::cleanPath(loads));
  const auto* entity = dynamic_cast<const dk::DkEntity*>(Db().peek(symbol.handle));
  EXPECT_EQ(entity->xData(QStringLiteral("VOLTRANE_RU12")).size(), 2u) << "one 1001/1071 item";
  // Extended data holds just a marker; the load's values lie in an extension dictionary entry of
  // the same name. The script prints both, turning the point of group 10 into a plain tuple so
  // that its text can be compared.
  const QString out = dctest::RunPython(
      QStringLiteral("import ezdxf, sys\n"
                     "doc = ezdxf.readfile(sys.argv[1])\n"
                     "e = [l for l in doc.modelspace().query('LINE') if l.has_xdata('VOLTRANE_RU12')][0]\n"
                     "print([(t.code, t.value) for t in e.get_xdata('VOLTRANE_RU12')])\n"
                     "x = e.get_extension_dict()['VOLTRANE_RU12']\n"
                     "print([(c, tuple(v) if c == 10 else v) for c, v in x.tags])\n"
                     "print(len(doc.audit().errors))\n"),
      {Save()});
  const QStringList lines = out.trimmed().split(u'\n');
  ASSERT_EQ(lines.size(), 3) << out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("[(1071, 0)]"));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("(1, 'M2')")) && !lines[1].contains(QStringLiteral("'M1'"))) << lines[1].toStdString();
  // Three separate numbers share one point: LUN_CAV 25, COE_ADA 0.8 and COE_COR 1.1 stand as its
  // x, y and z.
  EXPECT_TRUE(lines[1].contains(QStringLiteral("(10, (25.0, 0.8, 1.1))"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(QStringLiteral("(3, '..\\\\") + QFileInfo(folder).fileName() + QStringLiteral("-imp\\\\Prova.upex')")))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(QStringLiteral("(90, 3)")));
  EXPECT_EQ(lines[2], QStringLiteral("0"));

  // One removal takes every load application; the dictionary entries stay.
  load.RAG_UTE = QStringLiteral("U1");
  // Two more loads on the same symbol, whose names U1 and U2 sit beside U12, so the removal has
  // several applications to find on one entity.
  engine::WriteLoadRowXData({symbol}, load);
  load.RAG_UTE = QStringLiteral("U2");
  engine::WriteLoadRowXData({symbol}, load);
  engine::EnsureRegApp(QStringLiteral("QnLayout"), &Db());
  engine::CDbLayout keep;
  keep.TemplateType = 0;
  // Extended data of another application, there to show that the removal takes the load
  // applications and leaves the rest.
  keep.WriteRecord(symbol);
  EXPECT_TRUE(engine::RemoveLoadRowXData(std::vector<dk::DkObjectId>{symbol}));
  for (const char* app : {"VOLTRANE_RU1", "VOLTRANE_RU2", "VOLTRANE_RU12"})
    EXPECT_TRUE(entity->xData(QLatin1String(app)).empty()) << app;
  EXPECT_FALSE(entity->xData(QStringLiteral("QnLayout")).empty());
  EXPECT_NE(engine::GetEntityXrecord(symbol, QStringLiteral("VOLTRANE_RU1"), dk::DkOpenMode::kNotOpen, false), nullptr);
  // Nothing is left to remove, so the second call reports false.
  EXPECT_FALSE(engine::RemoveLoadRowXData(symbol));
}

// ---- seen ----

TEST_F(PanelLayout, PanelSheetSavedAuditedAndDrawn) {
  WriteRequest("0=TPL\r\n1=BOX0\r\n");
  // One point for each article: TPL, then BOX0, which comes in as CARP_0 because its block is
  // missing.
  Type(QStringLiteral("200,300"));
  Type(QStringLiteral("500,300"));
  engine::LoadLayoutSettings(engine::EngineSettings().DragIniFile);
  // A guide and a duct, both 800 long, from two runs of the command; each run needs its own Esc.
  Type(QStringLiteral("100,100"));
  Type(QStringLiteral("900,100"));
  Esc();
  engine::InsertGuideOrDuct(1);
  Type(QStringLiteral("100,500"));
  Type(QStringLiteral("900,500"));
  Esc();
  engine::InsertGuideOrDuct(2);
  const QString dxf = Save();
  const QString out = dctest::RunPython(QStringLiteral("import ezdxf, sys\n"
                                                       "doc = ezdxf.readfile(sys.argv[1])\n"
                                                       "refs = doc.modelspace().query('INSERT')\n"
                                                       "print(sorted(r.dxf.name for r in refs))\n"
                                                       "print(sorted(a.dxf.text for r in refs for a in r.attribs if a.dxf.tag == 'DESC'))\n"
                                                       "print(len(doc.audit().errors))\n"),
                                        {dxf});
  // One reference of each kind and four DESC texts, one for each. The two with a size belong to
  // the guide and the duct, with the default width 15 and depth 2.
  EXPECT_EQ(out.trimmed(), QStringLiteral("['CANAL_01', 'CARP_0', 'GUIDE_01', 'SAGOMA1']\n"
                                          "['', '', '15x2x800', '15x2x800']\n"
                                          "0"))
      << out.toStdString();
  const QString seen = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("seen"));
  QDir().mkpath(seen);
  const QString png = seen + QStringLiteral("/panel_sheet.png");
  // A picture from an earlier run is deleted first; otherwise a converter that writes nothing
  // would still pass the load below.
  QFile::remove(png);
  // execute gives a negative value when the converter cannot be started or crashes, so 0 stands
  // for a normal end.
  ASSERT_EQ(QProcess::execute(QStringLiteral(QN_DRAWKIT_CONVERT), {dxf, png}), 0);
  QImage image;
  // This shows that the file is a readable image. What is drawn on it is not compared; the picture
  // stays in the folder to be looked at.
  ASSERT_TRUE(image.load(png));
  EXPECT_GT(image.width(), 0);
}

}  // namespace
